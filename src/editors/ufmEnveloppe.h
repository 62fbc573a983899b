#pragma once
// TfmEnveloppe: the editor window of the envelope surfaces (roofs, walls,
// floors). It edits the geometry, the U value (fixed, or from the layers of
// the wall-layer editor), the thermal bridge, the radiative balance, the
// situation of the surface with the data of each situation and the SBEM heat
// capacities, and shows the derived values and the comfort warnings. Its
// inventory page lists the items of the surface.
//
// Two departures from the plain editor protocol: loading repairs a situation
// that no longer fits (written with mark modified and notify), and a change of
// the situation updates every open editor.
#include "ufmElementContainer.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TElemEnveloppe;
class TNumericEdit;

class TfmEnveloppe : public TfmElementContainer {
    Q_OBJECT
public:
    explicit TfmEnveloppe(QWidget* parent = nullptr);

    void FormCreate() override;
    void DefinePalettes() override;
    void LoadFromElement() override;
    void UpdateControls() override;

    TElemEnveloppe* Surface() const;
    // Why b of a surface, or of the surface an item lies in, is not formed
    // (its tooltip on the fields drawn from it, which stay empty); empty
    // once it is formed.
    static QString ReductionFactorNotFormedText(const TElement* e);

    // ---- Handlers with logic ----
    void rb__against_EnveloppeClick(int tag);
    void cbZone_AdjChange();
    void cbFloor_adjChange();
    void cb__AgainstNotHeated_EnveloppeChange();
    void enU_Value1Change();
    void rg__U_ValueClick();
    void bbEditMaterialsClick();
    void buRoseventClick();

    // The compass picker: given the current orientation in whole degrees,
    // returns true with the chosen orientation. The compass dialog unless
    // another picker is installed (nullptr brings the dialog back).
    using OrientationPicker = std::function<bool(int current, double& chosen)>;
    static void SetOrientationPicker(OrientationPicker picker);

    // ---- Components ----
    QWidget* ts__General = nullptr;
    QWidget* ts__Situation = nullptr;
    QLabel* la__Orientation = nullptr;
    TNumericEdit* enOrientation = nullptr;
    QToolButton* buRosevent = nullptr;
    TNumericEdit* enIncline = nullptr;
    TNumericEdit* enArea_B = nullptr;
    TNumericEdit* enRemainingArea = nullptr;
    QCheckBox* ck__B_Radiatif = nullptr;
    QLabel* la__Emissivity = nullptr;
    TNumericEdit* enEmissivity = nullptr;
    TNumericEdit* enAbsorption = nullptr;
    QGroupBox* gb__ThermalBridge = nullptr;
    TNumericEdit* enLength1 = nullptr;
    TNumericEdit* enU_Value_Lin = nullptr;
    QLabel* la__Type_ThermalBriges = nullptr;
    QComboBox* cbType_ThermalBriges = nullptr;
    QGroupBox* gb__Information = nullptr;
    TNumericEdit* enUxbxarea = nullptr;
    QGroupBox* gb__U_Value = nullptr;
    QRadioButton* rg__U_ValueFixed = nullptr;
    QRadioButton* rg__U_ValueCalc = nullptr;
    TNumericEdit* enU_Value1 = nullptr;
    TNumericEdit* enU_Value1Calc = nullptr;
    QToolButton* bbEditMaterials = nullptr;
    QLabel* im__SIA180 = nullptr;
    QLabel* imUNICheck = nullptr;
    QLabel* laU_ValueRefusal = nullptr;   // why the calculation refuses the fixed U
    QLabel* laCm1 = nullptr;
    QLabel* laCm2 = nullptr;
    QLabel* laCm1Unit = nullptr;
    QLabel* laCm2Unit = nullptr;
    TNumericEdit* enCm1 = nullptr;
    TNumericEdit* enCm2 = nullptr;
    TNumericEdit* enCm1Calc = nullptr;
    QCheckBox* ckSBEMMetal_Cladding = nullptr;

    QGroupBox* gbAgainst = nullptr;
    QRadioButton* rb__against_0_Enveloppe = nullptr;
    QRadioButton* rb__against_1_Enveloppe = nullptr;
    QRadioButton* rb__against_2_Enveloppe = nullptr;
    QRadioButton* rb__against_3_Enveloppe = nullptr;
    QRadioButton* rb__against_4_Enveloppe = nullptr;
    QComboBox* cb__AgainstNotHeated_Enveloppe = nullptr;
    QComboBox* cbZone_Adj = nullptr;
    // What stands beside the buttons: the zone or floor the surface waits
    // for in the trash, a zone not chosen yet, an adjacent element lost;
    // hidden when the buttons say it all.
    QLabel* laSituationState = nullptr;
    TNumericEdit* enTemp_Adj = nullptr;
    TNumericEdit* enb_mean = nullptr;
    QTabWidget* pcAgainst = nullptr;
    QWidget* tsAgainstEarth = nullptr;
    QWidget* tsAgainstZone = nullptr;
    TNumericEdit* enDepth = nullptr;
    TNumericEdit* enPerimeter = nullptr;
    QLabel* la__Perimeter = nullptr;
    TNumericEdit* enThickness = nullptr;
    QLabel* la__Thickness = nullptr;
    QComboBox* cbFloor_adj = nullptr;
    QLabel* la__Floor_adj = nullptr;
    QCheckBox* ck__GroundCalc = nullptr;
    QGroupBox* gb__AirRenewWithZone = nullptr;
    QRadioButton* rb__Air_Change1 = nullptr;
    QRadioButton* rb__Air_Change2 = nullptr;
    TNumericEdit* enSAir_Change_Day = nullptr;
    TNumericEdit* enSAir_Change_Night = nullptr;
    TNumericEdit* enSAir_Change_Min = nullptr;
    TNumericEdit* enSAir_Change_Mean = nullptr;

    // The situation and the values shown in its lists and fields.
    QString PropertyValueText(int property) const override;
    // The neighbouring building's button as a caption (no closing colon),
    // and its temperature with the unit, as the window shows them.
    QString NeighbourCaption() const;
    QString TemperatureText() const;

protected:
    // The zone and floor lists follow renamed, added and deleted elements.
    void RefreshElementLists() override;

private:
    // A field written with its number (Value), not the displayed number.
    void BindValue(TNumericEdit* edit, const QString& key);
    QRadioButton* AgainstButton(int tag) const;
    // The situation's button and list items from the surface's adjacency and link.
    void SelectSituation();
    void UpdateWarnings(int family);
    static QString SituationStateText(const TElemEnveloppe* s);
    // On a model: asks before its adjacency against unlinks instances;
    // true to go on (also when none is unlinked).
    bool ConfirmModelAdjacency(int against);
    // Links the surface to the zone or floor chosen in its list.
    void ChooseLink(TElement* target);

    QList<QPair<TNumericEdit*, QString>> m_valueFields;
    QList<QWidget*> m_sbemOnly;
    double m_shownLayerU = -1;   // the U of the layers as shown, -1 without layers
    QList<QWidget*> m_emissivityControls;
};

// Every open element editor updates its dependent controls.
void UpdateAllElementEditors();

// Enters the envelope editor, the two thermal-bridge editors in the registry
// of editor classes. Calling it again changes nothing.
void RegisterEnvelopeEditors();
