#pragma once
// TfmItemSolarCaptor: the editor of a solar collector: area, frame fraction,
// orientation and tilt, the collector type from the glazing library and the
// shading; under the SBEM calculation only the multiplier and the hot-water
// system the collector feeds, besides area, orientation and tilt.
#include "ufmItem.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TfrShadow;
class TGlazingCombo;
class TNumericEdit;

class TfmItemSolarCaptor : public TfmItem {
    Q_OBJECT
public:
    explicit TfmItemSolarCaptor(QWidget* parent = nullptr);

    void SetElement(TElement* element) override;
    void LoadFromElement() override;
    void UpdateControls() override;

    QTabWidget* paCli = nullptr;
    QWidget* ts__General = nullptr;
    QWidget* ts__Shadow = nullptr;
    TfrShadow* fr__Shadow = nullptr;
    TGlazingCombo* lcGlz_Type = nullptr;
    QPushButton* bbSearchGlz = nullptr;
    QPushButton* bbShowGlazing = nullptr;
    TNumericEdit* enArea_B = nullptr;
    TNumericEdit* enFrm_Fraction = nullptr;
    TNumericEdit* enOrientation = nullptr;
    QPushButton* buRosevent = nullptr;
    TNumericEdit* enIncline = nullptr;
    QLabel* la__NbObjectsSES = nullptr;
    TNumericEdit* enMultiplier = nullptr;
    QLabel* la__SBEMSESDHW = nullptr;
    QComboBox* cbSBEMSESDHW = nullptr;

private:
    void FillDHWSystems();
    QList<QWidget*> m_notSBEM;   // hidden under the SBEM calculation
};
