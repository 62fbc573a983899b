#pragma once
// The roller-shutter box: the box of a roller shutter built into a wall or
// roof, an opaque item with its own fixed or layer U and heat capacity and a
// linear thermal bridge along it; no solar gain, no radiative balance, and it
// keeps its own U in the variation of the energy-balance window.
#include "uElemItemPartSurf.h"
#include "envelope/uLaterMonths.h"

// The 15 properties in declaration and file order (after Area_B).
#define TELEMITEMSTOREBOX_PROPS(P)                                                   \
    P(Cm, "Cm", pkReal, "50", 0, ukNone, 0)                                          \
    P(Cm2, "Cm2", pkReal, "50", 64, ukNone, 0)                                       \
    P(Length, "Length", pkReal, "0", 0, ukRelative, 0.05)                            \
    P(SBEMMETAL_CLADDING, "SBEMMETAL_CLADDING", pkInt, "0", 64, ukNone, 0)           \
    P(Type_ThermalBriges, "Type_ThermalBriges", pkInt, "4", 0, ukNone, 0)            \
    P(U_Element_calculated, "U_Element_calculated", pkInt, "0", 0, ukNone, 0)        \
    P(U_Element_HRExt, "U_Element_HRExt", pkReal, "0.7", 0, ukNone, 0)               \
    P(U_Element_HRInt, "U_Element_HRInt", pkReal, "0.5", 0, ukNone, 0)               \
    P(U_Element_TempExt, "U_Element_TempExt", pkReal, "-10", 0, ukNone, 0)           \
    P(U_Element_TempInt, "U_Element_TempInt", pkReal, "20", 0, ukNone, 0)            \
    P(U_Element_Type, "U_Element_Type", pkTextList, "", 0, ukNone, 0)                \
    P(U_Element_Width, "U_Element_Width", pkRealList, "0", 0, ukNone, 0)             \
    P(U_Value_Lin, "U_Value_Lin", pkReal, "0", 0, ukRelative, 0.1)                   \
    P(U_Value, "U_Value", pkReal, "2", 0, ukRelative, 0.1)                           \
    P(VentilatedWall, "VentilatedWall", pkInt, "0", 0, ukNone, 0)

class TElemItemStoreBox : public TElemItemLayered, public IParentSurfaceLossItem {
    HV_ELEMENT_CLASS(TElemItemStoreBox, TElemItem, eltElemItemStoreBox)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMSTOREBOX_PROPS)

public:
    TELEMITEMSTOREBOX_PROPS(HV_ITEM_GETSET_)

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    double HeatTransferCoefficient() override;      // [W/K], cached until ResetResult
    double HPerArea() override;
    double UsedU() override;
    double ReductionFactor(int month) override;     // the parent surface's
    double MonthlyLoss(int month, TElement* zone) override;     // [MJ]
    double MonthlySolarGain(int month) override;                // always 0
    QString SIACode() override;
    double ItemU() override;
    const TElementClass& ParentSurfaceLossClass() const override { return StaticClass(); }

protected:
    TElemItemStoreBox() = default;
    const TItemConstructionIndex& ConstructionIndex() const override
    {
        return ItemConstructionIndex<TElemItemStoreBox>();
    }
};
