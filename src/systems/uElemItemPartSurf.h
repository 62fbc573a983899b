#pragma once
// The particular surface: an opaque piece of a roof, wall or floor whose
// construction differs from the rest of its surface (own fixed or layer U and
// heat capacity, an optional embedded heating element, an optional thermal
// bridge, an optional radiative balance of its outer face).
//
// This unit also holds what the roller-shutter box, the door and the
// transparent-insulation wall share with it: the accessor generator of the
// item properties, the layered construction over an item's own construction
// properties (TItemConstruction) and the terms that every item asks of its
// parent surface (temperatures, variation U, sunspace gain, SBEM WALL object).
#include "uElemItem.h"

class TElemBuilding;
class TElemEnveloppe;
class TMaterial;
class TMeteo;
struct TMaterialEditInfo;

// ---- Accessors of item properties -----------------------------------------------------

template <TPropertyKind K> struct TItemPropValue;
template <> struct TItemPropValue<pkInt> { using Type = int; };
template <> struct TItemPropValue<pkReal> { using Type = double; };
template <> struct TItemPropValue<pkRealList> { using Type = Variant; };
template <> struct TItemPropValue<pkTextList> { using Type = Variant; };

// The getter rule with the declared default as fallback. A list that is null,
// empty or not a list gives the declared default (one empty identity or one
// thickness 0).
template <TPropertyKind K> typename TItemPropValue<K>::Type ItemPropertyValue(const TElement& e, int index);
template <> inline int ItemPropertyValue<pkInt>(const TElement& e, int index)
{
    return e.GetInt(index, e.PropertyInfo(index).Default.toInt());
}
template <> inline double ItemPropertyValue<pkReal>(const TElement& e, int index)
{
    return e.GetFloat(index, e.PropertyInfo(index).Default.toReal());
}
Variant ItemListValue(const TElement& e, int index);
template <> inline Variant ItemPropertyValue<pkRealList>(const TElement& e, int index)
{
    return ItemListValue(e, index);
}
template <> inline Variant ItemPropertyValue<pkTextList>(const TElement& e, int index)
{
    return ItemListValue(e, index);
}

// Getter Get<Ident> and setter Set<Ident> (value, inherit, mark modified,
// notify) of one line of a property list; HV_ITEM_GET_ gives the getter only.
#define HV_ITEM_GET_(ident, key, kind, def, norms, unc, spread) \
    TItemPropValue<kind>::Type Get##ident() const { return ItemPropertyValue<kind>(*this, pi##ident); }
#define HV_ITEM_GETSET_(ident, key, kind, def, norms, unc, spread)                       \
    HV_ITEM_GET_(ident, key, kind, def, norms, unc, spread)                              \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify) \
    { SetValue(pi##ident, value, inherit, setModified, notify); }

// ---- Layered construction of an item ---------------------------------------------------

// Indices of an item class's construction properties; -1 for those the class
// does not have (the transparent-insulation wall has no heat capacity).
struct TItemConstructionIndex {
    int Calculated;      // U_Element_calculated
    int UValue;          // U_Value
    int Cm;
    int Cm2;
    int MetalCladding;   // SBEMMETAL_CLADDING
    int Types;           // U_Element_Type
    int Widths;          // U_Element_Width
    int Ventilated;      // VentilatedWall
    int HRInt;
    int HRExt;
    int TempInt;
    int TempExt;
};

// The construction operations over one item's properties. The layer list is
// built from the material library that the surfaces read
// (EnvelopeMaterialLibrary); without a library an item has no layer.
class TItemConstruction {
public:
    TItemConstruction(TElemItem& item, const TItemConstructionIndex& index)
        : m_item(item), m_ix(index) {}

    // U of the layers (2 decimals) with the parent surface's adjacency and
    // heat-flow direction and the item's conditions; -1 without a layer.
    double ComputeLayerU() const;
    // Inner heat capacity of the layers [kJ/(m2 K)]; -1 without a layer.
    double ComputeLayerCm(TMaterial*& zeroSpecHeat) const;
    // Layer values when the construction is calculated, else U_Value, Cm, Cm2
    // (a calculated construction without layers gives -1).
    double GetUValue() const;
    double GetCmValue() const;
    double GetCm2Value() const;
    // U_Value, or the layer U (0 without a layer) when calculated.
    double OwnU() const;
    bool IsCalculated() const;
    void GetMaterialEditInfo(TMaterialEditInfo& info) const;
    // One change notification for the whole edit (on the last value).
    void SetMaterialEditInfo(const TMaterialEditInfo& info);
    // The model's name when U_Value, Cm and SBEMMETAL_CLADDING are all
    // inherited from a model; else empty.
    void GetConstructionModelName(QString& name) const;
    // The checks of the U: without layers when calculated, U_Value 0 when
    // fixed. True when the checks must end (a failure without error list).
    bool CheckU(bool& failed, QStringList* errors) const;
    // Load repair: layer thicknesses inherited but identities not: the
    // identities are made inherited too (marked modified, no notification).
    void RepairLayerInheritance();
    // The identities of the layer materials (and of the layers of
    // composites), each once.
    void CollectMaterialNames(QStringList& list) const;
    // Old material numbers (whole numbers above 1550, at most 5 characters)
    // of an own list of two or more layers become the materials' identities;
    // other entries stay as they are.
    void MigrateMaterialNames();

private:
    TElemItem& m_item;
    TItemConstructionIndex m_ix;
};

// ---- What items ask of their parent surface ------------------------------------------------

namespace itemterms {

constexpr double kMJPerWattDay = 0.0864;

// The parent when it is an envelope surface, else nullptr.
TElemEnveloppe* ParentEnvelope(const TElement& item);
// The kind of the parent surface's class (eltElemEnvRoof, eltElemEnvWalls,
// eltElemEnvFloor or a class derived from one of them); eltElement when the
// parent is none of them.
TElementType ParentSurfaceKind(const TElement& item);
// The class of element is the class of that kind or derives from it.
bool IsOfKind(const TElement* element, TElementType kind);
// The building of the item: its root building, or for a model or an item
// outside a building the current project's (nullptr without one).
const TElemBuilding* ItemBuilding(const TElement& item);
// The station of the item's building; nullptr when the climate library does
// not hold it (the building's check reports a missing station).
const TMeteo* ItemMeteo(const TElement& item);
// The variation U imposed on the parent's kind while the variation is
// active and the parent lies against the exterior; 0 otherwise.
double VariationU(const TElemItem& item);
// (Ti - Te) x days x hb x 0.0864 [MJ] with the zone and adjacent
// temperatures of the item's envelope surface (the caller has found the
// surface and the station).
double SurfaceLoss(TElemEnveloppe& envelope, int month, TElement* zone, double hb);
// Gain through a sunspace or double-skin facade in front of the parent
// surface [MJ]: only with the parent against such a zone; 0 without station.
double SunspaceGain(TElemItem& item, int month, double area, double absorption, double u, double b);
// Irradiation of the month on the parent's plane [MJ/m2] (station required).
double ParentPlaneRadiation(const TElemItem& item, int month);
// Exactly one of the two values is not 0.
inline bool HalfFilled(double a, double b) { return (a != 0) != (b != 0); }
// The check of a half-filled thermal bridge (length without coefficient or
// the reverse), after a negative length. True when the checks must end.
bool CheckBridge(const TElement& item, const QString& lengthKey, double length, double psi, bool& failed,
                 QStringList* errors);
// The family of a calculation type, -1 outside 0..6.
int FamilyOfType(int calcType);

// The WALL object of an opaque item (and its WALL-TM-BRIDGE object when psi
// and the length are both non-zero). goOn becomes false and nothing is
// written when the item lies in no surface or the surface does not bound the
// context zone.
struct TWallObject {
    double Area = 0;
    double U = 0;
    double Cm1 = 0;
    double Cm2 = 0;
    bool MetalCladding = false;
    QString ConstructionName;   // requested construction name
    bool WriteAbsorption = false;
    double Absorption = 0;
    double Psi = 0;
    double Length = 0;
};
void WriteWallObject(TElemItem& item, TElement* context, TSBEMDataWriterCustom& writer,
                     bool& goOn, const TWallObject& wall);

} // namespace itemterms

// ---- The layered items ----------------------------------------------------------------

// The construction properties of an item class, by their indexes.
template <class Item>
const TItemConstructionIndex& ItemConstructionIndex()
{
    static const TItemConstructionIndex index{
        Item::piU_Element_calculated, Item::piU_Value,         Item::piCm,
        Item::piCm2,                  Item::piSBEMMETAL_CLADDING, Item::piU_Element_Type,
        Item::piU_Element_Width,      Item::piVentilatedWall,  Item::piU_Element_HRInt,
        Item::piU_Element_HRExt,      Item::piU_Element_TempInt, Item::piU_Element_TempExt};
    return index;
}

// An opaque item with its own fixed or layer U set into a roof, wall or floor:
// the particular surface, the roller-shutter box and the door. Each keeps its
// own kind, keys and file format and names where its construction properties
// are; this class gives them what they share: the construction over those
// properties, the layer repair after loading, the material names, the loss
// counted by the parent surface's kind and the start of the SBEM WALL object.
class TElemItemLayered : public TElemItem {
public:
    // ---- Construction ----
    TItemConstruction Construction() { return TItemConstruction(*this, ConstructionIndex()); }
    double ComputeLayerU() { return Construction().ComputeLayerU(); }
    double ComputeLayerCm(TMaterial*& zeroSpecHeat) { return Construction().ComputeLayerCm(zeroSpecHeat); }
    double GetUValue() { return Construction().GetUValue(); }
    double GetCmValue() { return Construction().GetCmValue(); }
    double GetCm2Value() { return Construction().GetCm2Value(); }
    void GetMaterialEditInfo(TMaterialEditInfo& info) { Construction().GetMaterialEditInfo(info); }
    void SetMaterialEditInfo(const TMaterialEditInfo& info) { Construction().SetMaterialEditInfo(info); }
    void GetConstructionModelName(QString& name) { Construction().GetConstructionModelName(name); }

    // ---- Overrides of the element interface ----
    // The heat capacities go to the engine alone, entered when the U is
    // fixed; the layer conditions enter the layer U (the temperatures, for
    // its air layers) when it is calculated; the humidities enter no figure.
    bool CalculationReads(int index, int calcType) const override;
    void AfterLoadTree(const TLoadContext& context) override;
    void CollectMaterialNames(QStringList& list, bool activeOnly) override;
    void MigrateMaterialNames() override;
    // The item's loss counts with the losses of its parent surface's kind.
    double MonthlyRoofLoss(int month, TElement* zone) override;
    double MonthlyWallLoss(int month, TElement* zone) override;
    double MonthlyFloorLoss(int month, TElement* zone) override;

protected:
    TElemItemLayered() = default;
    virtual const TItemConstructionIndex& ConstructionIndex() const = 0;
    // The WALL object with the item's area, U, heat capacities, metal cladding
    // and construction name.
    itemterms::TWallObject WallObjectStart();
    // The heat capacity the engine gets (> 0); a calculated one without
    // layers is told once, by the U's line. True when the check must stop.
    bool CheckEngineCm(bool& failed, QStringList* errors);
};

// ---- The particular surface -----------------------------------------------------------

// The 22 properties in declaration and file order (after Area_B).
#define TELEMITEMPARTSURF_PROPS(P)                                                   \
    P(Absorption, "Absorption", pkReal, "0.7", 0, ukBounded, 0.05)                   \
    P(B_Radiatif, "B_Radiatif", pkInt, "0", 0, ukNone, 0)                            \
    P(Cm, "Cm", pkReal, "50", 0, ukNone, 0)                                          \
    P(Cm2, "Cm2", pkReal, "50", 64, ukNone, 0)                                       \
    P(ElemHtg_RelPWr, "ElemHtg_RelPWr", pkReal, "4", 0, ukRelative, 0.2)             \
    P(Emissivity, "Emissivity", pkReal, "0", 0, ukBounded, 0.05)                     \
    P(Heat_Max_Temp, "Heat_Max_Temp", pkReal, "45", 0, ukNormal, 1)                  \
    P(Heating_Elem, "Heating_Elem", pkInt, "1", 0, ukNone, 0)                        \
    P(Length, "Length", pkReal, "0", 0, ukRelative, 0.05)                            \
    P(SBEMMETAL_CLADDING, "SBEMMETAL_CLADDING", pkInt, "0", 64, ukNone, 0)           \
    P(Type_ThermalBriges, "Type_ThermalBriges", pkInt, "2", 0, ukNone, 0)            \
    P(U_Element_calculated, "U_Element_calculated", pkInt, "0", 0, ukNone, 0)        \
    P(U_Element_HRExt, "U_Element_HRExt", pkReal, "0.7", 0, ukNone, 0)               \
    P(U_Element_HRInt, "U_Element_HRInt", pkReal, "0.5", 0, ukNone, 0)               \
    P(U_Element_TempExt, "U_Element_TempExt", pkReal, "-10", 0, ukNone, 0)           \
    P(U_Element_TempInt, "U_Element_TempInt", pkReal, "20", 0, ukNone, 0)            \
    P(U_Element_Type, "U_Element_Type", pkTextList, "", 0, ukNone, 0)                \
    P(U_Element_Width, "U_Element_Width", pkRealList, "0", 0, ukNone, 0)             \
    P(U_Value_ElemInt, "U_Value_ElemInt", pkReal, "10", 0, ukRelative, 0.1)          \
    P(U_Value_Lin, "U_Value_Lin", pkReal, "0", 0, ukRelative, 0.1)                   \
    P(U_Value, "U_Value", pkReal, "0.3", 0, ukRelative, 0.1)                         \
    P(VentilatedWall, "VentilatedWall", pkInt, "0", 0, ukNone, 0)

class TElemItemPartSurf : public TElemItemLayered {
    HV_ELEMENT_CLASS(TElemItemPartSurf, TElemItem, eltElemItemPartSurf)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMPARTSURF_PROPS)

public:
    TELEMITEMPARTSURF_PROPS(HV_ITEM_GETSET_)

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    double HeatTransferCoefficient() override;      // [W/K], cached until ResetResult
    double HPerArea() override;
    double ReductionFactor(int month) override;
    double UsedU() override;
    double MonthlyLoss(int month, TElement* zone) override;     // [MJ]
    double MonthlySolarGain(int month) override;                // [MJ]
    QString SIACode() override;
    double ItemU() override;

protected:
    TElemItemPartSurf() = default;
    const TItemConstructionIndex& ConstructionIndex() const override
    {
        return ItemConstructionIndex<TElemItemPartSurf>();
    }

private:
    double GroundReduction();
};
