#pragma once
// The transparent-insulation wall: a piece of a wall covered outside by a
// translucent insulation of the glazing library in a frame, in front of an
// absorbing wall with a fixed or layer U. The sun reaches the zone through
// the absorbing wall; the insulation is shaded like a window (constant,
// mobile by irradiance, or geometric). Unknown to SBEM: no SBEM object.
#include "uElemItemPartSurf.h"

class TGlazing;
class TGlazingList;

// The glazing library that the transparent-insulation walls look their
// glazing up in (owned by the main data module, which sets it when it creates
// it; nullptr while none is set: a glazing read from a file is then none).
void SetIsolatedWallGlazingLibrary(const TGlazingList* glazings);
const TGlazingList* IsolatedWallGlazingLibrary();

// The library glazing that stands in for an identity the library does not hold.
inline constexpr const char* kStandInGlazingId = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";

// The 29 properties in declaration and file order (after Area_B). P: getter
// and setter; G: getter only (U_Value_2 is only read, kept, copied, written).
#define TELEMITEMISOLATEDWALL_LIST(P, G)                                               \
    P(Absorption, "Absorption", pkReal, "0.9", 0, ukBounded, 0.05)                   \
    P(Frm_Fraction2, "Frm_Fraction2", pkReal, "0.3", 0, ukBounded, 0.05)             \
    P(Frm_U_Value2, "Frm_U_Value2", pkReal, "1.9", 0, ukRelative, 0.1)               \
    P(Length2, "Length2", pkReal, "0", 0, ukRelative, 0.05)                          \
    P(Shading, "Shading", pkInt, "1", 0, ukNone, 0)                                  \
    P(shd_DeltaH, "shd_DeltaH", pkReal, "0", 0, ukNone, 0)                           \
    P(Shd_DeltaLFin, "Shd_DeltaLFin", pkReal, "0", 0, ukNone, 0)                     \
    P(Shd_DeltaRFin, "Shd_DeltaRFin", pkReal, "0", 0, ukNone, 0)                     \
    P(Shd_Factor, "Shd_Factor", pkReal, "0.2", 0, ukBounded, 0.05)                   \
    P(Shd_Factor_Max, "Shd_Factor_Max", pkReal, "0", 0, ukBounded, 0.05)             \
    P(Shd_Factor_Min, "Shd_Factor_Min", pkReal, "0", 0, ukBounded, 0.05)             \
    P(Shd_horizonAngle, "Shd_horizonAngle", pkReal, "0", 0, ukNone, 0)               \
    P(Shd_LFinLength, "Shd_LFinLength", pkReal, "0", 0, ukNone, 0)                   \
    P(Shd_OverhangLength, "Shd_OverhangLength", pkReal, "0", 0, ukNone, 0)           \
    P(Shd_RFinLength, "Shd_RFinLength", pkReal, "0", 0, ukNone, 0)                   \
    P(Shd_WinHeight, "Shd_WinHeight", pkReal, "0", 0, ukNone, 0)                     \
    P(Shd_WinWidth, "Shd_WinWidth", pkReal, "0", 0, ukNone, 0)                       \
    P(Type_ThermalBriges, "Type_ThermalBriges", pkInt, "1", 0, ukNone, 0)            \
    P(U_Element_calculated, "U_Element_calculated", pkInt, "0", 0, ukNone, 0)        \
    P(U_Element_HRExt, "U_Element_HRExt", pkReal, "0.7", 0, ukNone, 0)               \
    P(U_Element_HRInt, "U_Element_HRInt", pkReal, "0.5", 0, ukNone, 0)               \
    P(U_Element_TempExt, "U_Element_TempExt", pkReal, "-10", 0, ukNone, 0)           \
    P(U_Element_TempInt, "U_Element_TempInt", pkReal, "20", 0, ukNone, 0)            \
    P(U_Element_Type, "U_Element_Type", pkTextList, "", 0, ukNone, 0)                \
    P(U_Element_Width, "U_Element_Width", pkRealList, "0", 0, ukNone, 0)             \
    P(U_Value_Lin2, "U_Value_Lin2", pkReal, "0", 0, ukRelative, 0.1)                 \
    P(U_Value, "U_Value", pkReal, "1", 0, ukRelative, 0.1)                           \
    G(U_Value_2, "U_Value_2", pkReal, "0", 0, ukRelative, 0.1)                       \
    P(VentilatedWall, "VentilatedWall", pkInt, "0", 0, ukNone, 0)

#define TELEMITEMISOLATEDWALL_PROPS(P) TELEMITEMISOLATEDWALL_LIST(P, P)

class TElemItemIsolatedWall : public TElemItem {
    HV_ELEMENT_CLASS(TElemItemIsolatedWall, TElemItem, eltElemItemIsolatedWall)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMISOLATEDWALL_PROPS)

public:
    TELEMITEMISOLATEDWALL_LIST(HV_ITEM_GETSET_, HV_ITEM_GET_)

    // ---- Glazing (the translucent insulation) ----
    // The own glazing, or the model's while it is inherited (none without
    // a model).
    TGlazing* GetGlazing() const;
    bool GlazingInherited() const { return m_glazingInherited; }
    void SetGlazing(TGlazing* glazing, bool inherit, bool setModified, bool notify);

    // ---- Construction of the absorbing wall (no heat capacity) ----
    double ComputeLayerU() { return Construction().ComputeLayerU(); }
    double GetUValue() { return Construction().GetUValue(); }
    void GetMaterialEditInfo(TMaterialEditInfo& info) { Construction().GetMaterialEditInfo(info); }
    void SetMaterialEditInfo(const TMaterialEditInfo& info) { Construction().SetMaterialEditInfo(info); }
    TItemConstruction Construction();

    // U shown by the editor: mode 2 from the absorbing surface to outside,
    // any other mode from inside to outside; 0 without glazing or area.
    double ComputeCombinedU(int mode);
    // Shaded fraction from the horizon, overhang and fins (3 decimals).
    double ComputeGeometricShading();
    // Mean of ShadingLoss over the twelve months.
    double GetMeanShadingFactor();
    // The g shown in the reports' window table: none for this item.
    double GetG() const { return 0; }

    // ---- Overrides of the element interface ----
    void InitData(bool inherit) override;
    void InitInstance(TElement* parent) override;
    // "glz_type2" after the item base's older keys.
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    // "glz_type2": "." while inherited, else the glazing's identity.
    void WriteHeader(const QString& indent, TBlockWriter& file) override;
    void CopyPropertiesTo(TElement* destination) const override;
    // The effective glazing as the destination's own.
    void CopyDataTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void AfterLoadTree(const TLoadContext& context) override;
    void CollectGlazingNames(QStringList& list, bool activeOnly) override;
    void CollectMaterialNames(QStringList& list, bool activeOnly) override;
    double MonthlyWallLoss(int month, TElement* zone) override;
    double HeatTransferCoefficient() override;      // [W/K], not cached
    double HPerArea() override;
    double ReductionFactor(int month) override;     // the parent surface's
    double UsedU() override;                        // U of the insulation with its frame
    double MonthlyLoss(int month, TElement* zone) override;     // [MJ]
    double MonthlySolarGain(int month) override;                // = MonthlyTransparentGain
    double MonthlyTransparentGain(int month) override;          // [MJ]
    double ShadingLoss(int month) override;
    void MigrateMaterialNames() override;
    QString SIACode() override;

protected:
    TElemItemIsolatedWall() = default;

private:
    TGlazing* m_glazing = nullptr;
    bool m_glazingInherited = false;
};
