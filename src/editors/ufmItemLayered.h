#pragma once
// TfmItemLayered: what the editors of particular surfaces, roller-shutter
// boxes, doors and transparent-insulation walls share: the area, the U value
// fixed or computed from a layer composition (edited in the wall-layer
// editor), the linear thermal bridge, the item's global U and U x b x area,
// and under the SBEM calculation the thermal mass and metal cladding.
#include "ufmItem.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TNumericEdit;
class TElemItem;
class TMaterial;
struct TMaterialEditInfo;

class TfmItemLayered : public TfmItem {
    Q_OBJECT
public:
    // suffix: "2" for the bridge fields of the transparent-insulation wall.
    TfmItemLayered(bool withCm, const QString& bridgeSuffix, QWidget* parent = nullptr);

    void LoadFromElement() override;
    void UpdateControls() override;

    TNumericEdit* enArea_B = nullptr;
    QGroupBox* gb__U_Value = nullptr;
    QRadioButton* rg__Fixe__u_value = nullptr;
    QRadioButton* rg__Calculated__u_value = nullptr;
    TNumericEdit* enU_Value1 = nullptr;
    TNumericEdit* enU_Value1Calc = nullptr;
    QPushButton* bbEditMaterials = nullptr;
    // The warning mark beside the fixed U (its comfort remark in the editors
    // that make one) and the line under the field; both say when the
    // calculation refuses the fixed U.
    QLabel* im__SIA180 = nullptr;
    QLabel* laU_ValueRefusal = nullptr;
    QGroupBox* gb__ThermalBridge = nullptr;
    TNumericEdit* enLength = nullptr;         // enLength1 / enLength2
    TNumericEdit* enU_Value_Lin = nullptr;    // enU_Value_Lin / enU_Value_Lin2
    QLabel* laType_ThermalBriges = nullptr;
    QComboBox* cbType_ThermalBriges = nullptr;
    QLabel* laCoeffKGlobal = nullptr;
    TNumericEdit* encoeff_k_global = nullptr;
    QLabel* laCoeffKGlobalUnit = nullptr;
    QLabel* la_Uxbxarea = nullptr;
    TNumericEdit* enUxbxarea = nullptr;
    // U x b x A of the item, or empty with the reason as tooltip while its
    // wall's b is not formed.
    void ShowUxbxArea(TElemItem* item);
    QLabel* laUxbxareaUnit = nullptr;
    QGroupBox* gbCM = nullptr;
    TNumericEdit* enCm1 = nullptr;
    TNumericEdit* enCm1Calc = nullptr;
    TNumericEdit* enCm2 = nullptr;
    QCheckBox* cbMetalCladding = nullptr;

    // Norm family of the building (0 SIA 380/1, 1 EN 13790, 2 Italy, 3 SBEM).
    int Family() const;
    // The U of the layers as the field shows it; -1 when there are no layers
    // (the field is then empty).
    double ShownLayerU() const { return m_shownLayerU; }
    // The fixed U is one the calculation refuses: the mark says so, in place
    // of a remark on comfort.
    bool URefused() const { return m_uRefused; }
    // The item's U is formed: fixed, or computed from layers. Without it
    // the figures worked out from it (global U, U x b x area) show "–".
    bool UFormed() const { return m_uFormed; }
    static void ShowNotFormed(TNumericEdit* field);

protected:
    // The layer composition of the element.
    virtual double LayerU() = 0;
    virtual double LayerCm() = 0;
    virtual void GetInfo(TMaterialEditInfo& info) = 0;
    virtual void SetInfo(const TMaterialEditInfo& info) = 0;
    // Whether the layer editor's composition is stored after the U choice
    // (roller-shutter box) or before it.
    virtual bool StoreEditedCompositionLast() const { return false; }
    // Whether the U value is written as displayed (else the full value).
    virtual bool WriteAsDisplayed() const { return true; }

    // The grid of the first page where the derived editors add their rows,
    // and its next free row.
    QGridLayout* Grid() const { return m_grid; }
    int NextRow() { return m_row++; }
    TElemItem* Item() const;
    int Prop(const char* key) const;
    void WriteInt(const char* key, int value);
    void WriteReal(const char* key, double value);
    // Result displays hidden for a model element.
    QList<QWidget*> resultControls;

private:
    void UChoiceChange();
    void EditMaterials();
    QGridLayout* m_grid = nullptr;
    int m_row = 0;
    double m_shownLayerU = -1;
    bool m_uRefused = false;
    bool m_uFormed = true;
};

// The layer operations of an item class that has them (all four kinds).
template <class T> class TfmItemLayeredOf : public TfmItemLayered {
public:
    using TfmItemLayered::TfmItemLayered;

protected:
    T* Typed() const { return dynamic_cast<T*>(Element()); }
    double LayerU() override
    {
        T* e = Typed();
        return e ? e->ComputeLayerU() : -1;
    }
    double LayerCm() override
    {
        T* e = Typed();
        if (!e)
            return 0;
        TMaterial* zero = nullptr;
        if constexpr (requires { e->ComputeLayerCm(zero); })
            return e->ComputeLayerCm(zero);
        else
            return 0;
    }
    void GetInfo(TMaterialEditInfo& info) override
    {
        if (T* e = Typed())
            e->GetMaterialEditInfo(info);
    }
    void SetInfo(const TMaterialEditInfo& info) override
    {
        if (T* e = Typed())
            e->SetMaterialEditInfo(info);
    }
};
