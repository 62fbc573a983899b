// Particular surface, and the construction and parent-surface terms that the
// other opaque items share with it.
#include "uElemItemPartSurf.h"
#include "uChoice.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "uSBEMCustom.h"

#include "envelope/uElemEnveloppe.h"
#include "libraries/uComposites.h"
#include "libraries/uMaterials.h"
#include "libraries/uMaterialsDef.h"
#include "libraries/uMeteos.h"
#include "zones/uElemZoneOther.h"
#include "uPropertyCaption.h"

#include <cmath>
#include <numbers>

HV_DEFINE_ELEMENT_CLASS(TElemItemPartSurf, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemPartSurf, TElemItem, TELEMITEMPARTSURF_PROPS)

namespace {

// Heat-flow direction of the layer calculation from the surface kind.
int HeatFlowOf(int surfaceKind)
{
    // The surface-kind codes 1 and 2 select upward and downward flow; any other kind is computed
    // with horizontal flow.
    switch (surfaceKind) {
    case 1: return hfUpward;
    case 2: return hfDownward;
    default: return hfHorizontal;
    }
}

// SBEM wall TYPE list and envelope types.
const char* const kSBEMWallTypes[5] = {"Exterior", "Strongly ventilated spaces",
                                       "Unheated adjoining space", "Conditioned adjoining space",
                                       "Underground"};
// Index 0 is unused. WriteWallObject picks entries 1 to 3 by the boundary kind, and also entry 3
// for a steep kind-1 surface.
const char* const kSBEMEnvelopeTypes[4] = {"", "Roof", "Floor or Ceiling", "Wall"};

} // namespace

// ---- Accessors --------------------------------------------------------------------------

Variant ItemListValue(const TElement& e, int index)
{
    // A stored list that is not an array, or that is empty, falls back to the property's default
    // value.
    const Variant& def = e.PropertyInfo(index).Default;
    const Variant v = e.GetList(index, def);
    return v.isArray() && v.count() > 0 ? v : def;
}

// ---- Layered construction -----------------------------------------------------------------

bool TItemConstruction::IsCalculated() const
{
    return ItemPropertyValue<pkInt>(m_item, m_ix.Calculated) != 0;
}

// Returns −1 when there is no material library or no layers. A negative result from ComputeUValue
// passes through unrounded. Any other result is rounded to two decimals, so 0.2349 becomes 0.23.
double TItemConstruction::ComputeLayerU() const
{
    const TMaterialList* library = EnvelopeMaterialLibrary();
    if (!library)
        return -1;
    TMaterialsDef layers = TMaterialsDef::CreateFromVariants(
        *library, ItemListValue(m_item, m_ix.Types), ItemListValue(m_item, m_ix.Widths));
    if (layers.Count() == 0)
        return -1;
    TWallProfile profile;
    const double u = layers.ComputeUValue(
        m_item.ParentAgainst(), HeatFlowOf(m_item.SurfaceKind()),
        ItemPropertyValue<pkReal>(m_item, m_ix.TempInt), ItemPropertyValue<pkReal>(m_item, m_ix.TempExt),
        ItemPropertyValue<pkReal>(m_item, m_ix.HRInt), ItemPropertyValue<pkReal>(m_item, m_ix.HRExt),
        profile, ItemPropertyValue<pkInt>(m_item, m_ix.Ventilated) != 0);
    return u < 0 ? u : RoundDecimals(u, 2);
}

// zeroSpecHeat is cleared first, so callers see nullptr unless GetInnerHeatCapacity sets it.
double TItemConstruction::ComputeLayerCm(TMaterial*& zeroSpecHeat) const
{
    zeroSpecHeat = nullptr;
    const TMaterialList* library = EnvelopeMaterialLibrary();
    if (!library)
        return -1;
    const TMaterialsDef layers = TMaterialsDef::CreateFromVariants(
        *library, ItemListValue(m_item, m_ix.Types), ItemListValue(m_item, m_ix.Widths));
    if (layers.Count() == 0)
        return -1;
    return layers.GetInnerHeatCapacity(zeroSpecHeat);
}

double TItemConstruction::GetUValue() const
{
    // For a calculated construction without library or layers this returns −1. OwnU maps that to
    // 0.
    return IsCalculated() ? ComputeLayerU() : ItemPropertyValue<pkReal>(m_item, m_ix.UValue);
}

double TItemConstruction::GetCmValue() const
{
    TMaterial* zeroSpecHeat = nullptr;
    if (IsCalculated())
        return ComputeLayerCm(zeroSpecHeat);
    // A negative slot index means the item has no Cm property, and it gives 0.
    return m_ix.Cm >= 0 ? ItemPropertyValue<pkReal>(m_item, m_ix.Cm) : 0;
}

double TItemConstruction::GetCm2Value() const
{
    TMaterial* zeroSpecHeat = nullptr;
    if (IsCalculated())
        return ComputeLayerCm(zeroSpecHeat);
    return m_ix.Cm2 >= 0 ? ItemPropertyValue<pkReal>(m_item, m_ix.Cm2) : 0;
}

double TItemConstruction::OwnU() const
{
    if (!IsCalculated())
        return ItemPropertyValue<pkReal>(m_item, m_ix.UValue);
    const double u = ComputeLayerU();
    // Only exactly −1 becomes 0; any other negative layer result is returned as it is.
    return u == -1 ? 0 : u;
}

void TItemConstruction::GetMaterialEditInfo(TMaterialEditInfo& info) const
{
    const TMaterialList* library = EnvelopeMaterialLibrary();
    // Without a library the editor gets empty sections, but the humidity and temperature figures
    // are still filled.
    info.Sections = library ? library->VariantsToMatSections(ItemListValue(m_item, m_ix.Types),
                                                             ItemListValue(m_item, m_ix.Widths))
                            : TMatSections();
    info.RHi = ItemPropertyValue<pkReal>(m_item, m_ix.HRInt);
    info.RHe = ItemPropertyValue<pkReal>(m_item, m_ix.HRExt);
    info.Ti = ItemPropertyValue<pkReal>(m_item, m_ix.TempInt);
    info.Te = ItemPropertyValue<pkReal>(m_item, m_ix.TempExt);
}

void TItemConstruction::SetMaterialEditInfo(const TMaterialEditInfo& info)
{
    Variant ids;
    Variant widths;
    MatSectionsToVariants(info.Sections, ids, widths);
    m_item.SetValue(m_ix.Types, ids, false, false, false);
    m_item.SetValue(m_ix.Widths, widths, false, false, false);
    m_item.SetValue(m_ix.HRInt, info.RHi, false, false, false);
    m_item.SetValue(m_ix.HRExt, info.RHe, false, false, false);
    m_item.SetValue(m_ix.TempInt, info.Ti, false, false, false);
    // Only this last write passes true for the two trailing flags, so their effect happens once,
    // after all six values are in place.
    m_item.SetValue(m_ix.TempExt, info.Te, false, true, true);
}

void TItemConstruction::GetConstructionModelName(QString& name) const
{
    name.clear();
    const TElement* model = m_item.Model();
    if (!model)
        return;
    // A negative index counts as inherited, so a missing Cm or metal-cladding slot does not stop
    // the model's name from being used.
    const auto inherited = [this](int index) { return index < 0 || m_item.Cell(index).Inherited; };
    // The model's name is reported only when U, Cm and metal cladding all still come from the
    // model; otherwise the name stays empty.
    if (inherited(m_ix.UValue) && inherited(m_ix.Cm) && inherited(m_ix.MetalCladding))
        name = model->Name();
}

bool TItemConstruction::CheckU(bool& failed, QStringList* errors) const
{
    // A calculated construction fails only when the layer U could not be computed (−1). A fixed U
    // must be greater than 0.
    if (IsCalculated())
        return CheckLayerU(m_item, ComputeLayerU() == -1, failed, errors);
    const double u = ItemPropertyValue<pkReal>(m_item, m_ix.UValue);
    return CheckFigureLimit(m_item, u <= 0, m_item.PropertyInfo(m_ix.UValue).Key, u, 0, false, failed, errors);
}

void TItemConstruction::RepairLayerInheritance()
{
    // Own types paired with inherited widths are reset to a null value, so the two parallel lists
    // no longer come from different sources.
    if (m_item.Model() && m_item.Cell(m_ix.Widths).Inherited && !m_item.Cell(m_ix.Types).Inherited)
        m_item.SetValue(m_ix.Types, Variant::Null(), true, true, false);
}

void TItemConstruction::CollectMaterialNames(QStringList& list) const
{
    const TMaterialList* library = EnvelopeMaterialLibrary();
    if (!library)
        return;
    const TMaterialsDef layers = TMaterialsDef::CreateFromVariants(
        *library, ItemListValue(m_item, m_ix.Types), ItemListValue(m_item, m_ix.Widths));
    QList<QPair<QString, TMaterial*>> materials;
    layers.CollectMaterials(materials);
    // Empty names and names already in the list are skipped, so each material appears once.
    for (const auto& m : materials)
        if (!m.first.isEmpty() && !list.contains(m.first))
            list.append(m.first);
}

void TItemConstruction::MigrateMaterialNames()
{
    const TDrelProperty& cell = m_item.Cell(m_ix.Types);
    // An inherited Types cell of an item with a model is the model's, and it is left alone.
    if (m_item.Model() && cell.Inherited)
        return;
    const TMaterialList* library = EnvelopeMaterialLibrary();
    // A list of a single entry is left as it is.
    if (!library || !cell.Value.isArray() || cell.Value.count() < 2)
        return;
    Variant list = cell.Value;
    for (int i = 0; i < list.count(); ++i) {
        const QString entry = TrimBlanks(list.at(i).toText());
        // Entries longer than five characters are not numbers to migrate. For example, "2001" is
        // looked up, "1200" or "abc" stays as it is, and a match is replaced by the library
        // material's uqID.
        if (entry.isEmpty() || entry.size() > 5)
            continue;
        bool ok = false;
        const int number = entry.toInt(&ok, 10);
        // An entry that is no whole number is no old material number.
        if (!ok || number <= 1550)
            continue;
        if (const TMaterial* m = library->FindByOldName(entry))
            list[i] = Variant(m->uqID);
    }
    // The list is written back even when no entry changed.
    m_item.SetValue(m_ix.Types, list, false, false, false);
}

// ---- Parent-surface terms ---------------------------------------------------------------------

namespace itemterms {

TElemEnveloppe* ParentEnvelope(const TElement& item)
{
    // By the element class rather than a cast: every item asks for its
    // surface several times a month.
    TElement* parent = item.Parent();
    // Returns nullptr when the item has no parent or its parent is not an envelope.
    return parent && parent->IsA<TElemEnveloppe>() ? static_cast<TElemEnveloppe*>(parent) : nullptr;
}

bool IsOfKind(const TElement* element, TElementType kind)
{
    if (!element)
        return false;
    // Walks the class chain from the element's own class up through every ancestor, so an element
    // counts as each kind it derives from.
    for (const TElementClass* c = &element->ElementClass(); c; c = c->Parent)
        if (c->Type == kind)
            return true;
    return false;
}

TElementType ParentSurfaceKind(const TElement& item)
{
    const TElement* parent = item.Parent();
    // The first of roof, walls and floor that the parent matches wins; any other parent gives
    // eltElement.
    for (const TElementType kind : {eltElemEnvRoof, eltElemEnvWalls, eltElemEnvFloor})
        if (IsOfKind(parent, kind))
            return kind;
    return eltElement;
}

const TElemBuilding* ItemBuilding(const TElement& element)
{
    // A non-model element uses its own root when that root is a building. A model, or any other
    // root, falls back to the core's building, which may be nullptr.
    if (!element.IsModel())
        if (auto* b = dynamic_cast<const TElemBuilding*>(element.Root()))
            return b;
    const TCoreServices* core = Core();
    return core ? dynamic_cast<const TElemBuilding*>(core->Building()) : nullptr;
}

const TMeteo* ItemMeteo(const TElement& item)
{
    return BuildingMeteo(&item);
}

double VariationU(const TElemItem& item)
{
    const TEnvelopeVariation& variation = EnvelopeVariation();
    // Returns 0 when the variation is inactive or the item does not face the exterior. A nonzero
    // result replaces the item's own U in UsedU.
    if (!variation.Active || item.ParentAgainst() != agExterior)
        return 0;
    // An item follows its surface: only the surfaces of heated zones take
    // the variation (those of an unheated space keep their own U).
    if (!item.Parent() || !IsOfKind(item.Parent()->Parent(), eltElemZoneHeated))
        return 0;
    // The imposed U depends on the surface the item sits on. An item whose parent is not a roof,
    // walls or floor gets 0, so it keeps its own U.
    switch (ParentSurfaceKind(item)) {
    case eltElemEnvRoof: return variation.URoofs;
    case eltElemEnvWalls: return variation.UWalls;
    case eltElemEnvFloor: return variation.UFloors;
    default: return 0;
    }
}

double SurfaceLoss(TElemEnveloppe& envelope, int month, TElement* zone, double hb)
{
    const double days = MonthDayCount(month);
    const double ti = envelope.GetZoneTemperature(month, zone);
    const double te = envelope.GetAdjacentTemperature(month, zone);
    // For example, ti = 20, te = 0, 31 days and hb = 10 W/K give 20 × 31 × 10 W·days, converted to
    // MJ by kMJPerWattDay. A negative difference gives a negative loss.
    return (ti - te) * days * hb * kMJPerWattDay;
}

double ParentPlaneRadiation(const TElemItem& item, int month)
{
    return MonthlyPlaneRadiation(&item, month, item.ParentOrientation(), item.ParentIncline());
}

double SunspaceGain(TElemItem& item, int month, double area, double absorption, double u, double b)
{
    TElemEnveloppe* envelope = ParentEnvelope(item);
    // Gains through a sunspace need a surface facing a zone, a climate, and a linked zone that is
    // a sunspace or a double skin. The sunspace g must also be nonzero; otherwise the result is 0.
    if (!envelope || item.ParentAgainstForGains() != agZone || !ItemMeteo(item))
        return 0;
    const TElement* link = envelope->Link();
    if (!IsOfKind(link, eltElemZoneSerre) && !IsOfKind(link, eltElemZoneDblSkin))
        return 0;
    const double g = envelope->GetSunspaceG();
    if (g == 0)
        return 0;
    const double s = envelope->GetSunspaceShading(month);
    const double f = envelope->GetSunspaceFrameFraction();
    const double c = envelope->GetSunspaceCurtainFraction();
    const double radiation = ParentPlaneRadiation(item, month);
    // The absorbed share is 0.1 × u + (1 − 0.1 × u) × (1 − b). For example, u = 0.5 and b = 0.8
    // give 0.05 + 0.95 × 0.2 = 0.24.
    return g * (1 - s) * (1 - f) * (1 - c) * area * absorption * (0.1 * u + (1 - 0.1 * u) * (1 - b))
           * radiation;
}

bool CheckBridge(const TElement& item, const QString& lengthKey, double length, double psi, bool& failed,
                 QStringList* errors)
{
    // A negative length is reported first. The half-filled pair of length and psi is checked only
    // when the length is not negative.
    return CheckFigureLimit(item, length < 0, lengthKey, length, 0, true, failed, errors)
           || item.CheckMessage(
        !(length < 0) && HalfFilled(length, psi), failed, errors, QStringLiteral("StdLength1"),
        QStringLiteral(u"Pont thermique semi-rempli (manque la longueur ou le coefficient) dans %s"));
}

int FamilyOfType(int calcType)
{
    // Returns −1 for a calc type outside the NormFamilies table.
    return calcType >= 0 && calcType < NormTypeCount ? NormFamilies[calcType] : -1;
}

void WriteWallObject(TElemItem& item, TElement* context, TSBEMDataWriterCustom& writer, bool& goOn,
                     const TWallObject& wall)
{
    TElement* found = item.Envelope();
    auto* envelope = dynamic_cast<TElemEnveloppe*>(found);
    const int k = envelope ? envelope->BoundaryKind(context) : 0;
    // Only boundary kinds 1 to 3 are written. Without an envelope, or with another kind, goOn is
    // cleared and nothing is written.
    if (!envelope || k < 1 || k > 3) {
        goOn = false;
        return;
    }
    writer.BeginObject(12, &item, QString());
    const int typeIndex = envelope->GetSBEMTypeIndex();
    // The SBEM type index must lie in 0..4, the bounds of kSBEMWallTypes. Outside them
    // EConvertError is thrown after BeginObject has been called.
    if (typeIndex < 0 || typeIndex > 4)
        throw EConvertError(QStringLiteral("%1 : TYPE %2 (0..4)").arg(item.Name(), QString::number(typeIndex)));
    writer.WriteString(QStringLiteral("TYPE"), QString::fromLatin1(kSBEMWallTypes[typeIndex]), false);
    const double incline = envelope->GetIncline();
    // A kind-1 surface inclined at 70° or more is written as a wall. A flatter one is written as a
    // roof, with FLAT-ROOF true only at an incline of exactly 0.
    if (k == 1 && incline >= 70) {
        writer.WriteString(QStringLiteral("TYPE-ENV"), QString::fromLatin1(kSBEMEnvelopeTypes[3]), false);
    } else if (k == 1) {
        writer.WriteString(QStringLiteral("TYPE-ENV"), QString::fromLatin1(kSBEMEnvelopeTypes[1]), false);
        writer.WriteBool(QStringLiteral("FLAT-ROOF"), incline == 0);
    } else {
        writer.WriteString(QStringLiteral("TYPE-ENV"), QString::fromLatin1(kSBEMEnvelopeTypes[k]), false);
    }
    writer.WriteFloat(QStringLiteral("AREA"), wall.Area);
    QString orientation;
    // Kinds 1 and 2 are written as "Horizontal", including a steep kind-1 surface written as a
    // wall. Kind 3 takes the envelope's orientation.
    if (k == 1 || k == 2)
        orientation = QStringLiteral("Horizontal");
    else
        writer.OrientationName(orientation, envelope->GetOrientation());
    writer.WriteString(QStringLiteral("ORIENTATION"), orientation, false);
    QString reference;
    writer.AddConstruction(&item, wall.ConstructionName, reference, wall.U, wall.Cm1, wall.Cm2,
                           wall.MetalCladding);
    writer.WriteString(QStringLiteral("CONSTRUCTION"), reference, true);
    if (wall.WriteAbsorption)
        writer.WriteFloat(QStringLiteral("ABSORP-COEFF"), wall.Absorption);
    writer.WriteInt(QStringLiteral("MULTIPLIER"), 1);
    writer.EndObject();
    // The thermal-bridge object is written only when both psi and length are nonzero.
    if (wall.Psi != 0 && wall.Length != 0) {
        writer.BeginObject(13, &item, QStringLiteral("TM"));
        writer.WriteFloat(QStringLiteral("PSI"), wall.Psi);
        writer.WriteFloat(QStringLiteral("L"), wall.Length);
        writer.WriteInt(QStringLiteral("MULTIPLIER"), 1);
        writer.EndObject();
    }
}

} // namespace itemterms

using namespace itemterms;

// ---- The layered items ----------------------------------------------------------------

bool TElemItemLayered::CheckEngineCm(bool& failed, QStringList* errors)
{
    const bool calculated = Construction().IsCalculated();
    const double cm = GetCmValue();
    // A calculated construction whose heat capacity could not be computed (negative) is not
    // checked here.
    if (calculated && cm < 0)
        return false;
    return CheckCm(*this, !calculated, cm, failed, errors);
}

bool TElemItemLayered::CalculationReads(int index, int calcType) const
{
    const TItemConstructionIndex& ix = ConstructionIndex();
    const bool calculated = GetInt(ix.Calculated, 0) != 0;
    // Cm and Cm2 are read only by calc type 6, and only for a fixed construction. The humidity
    // figures are never read by the calculation. The design temperatures are read only when the U
    // comes from the layers.
    if (index == ix.Cm || index == ix.Cm2)
        return calcType == 6 && !calculated;
    if (index == ix.HRInt || index == ix.HRExt)
        return false;
    if (index == ix.TempInt || index == ix.TempExt)
        return calculated;
    return TElemItem::CalculationReads(index, calcType);
}

void TElemItemLayered::AfterLoadTree(const TLoadContext& context)
{
    Construction().RepairLayerInheritance();
    TElemItem::AfterLoadTree(context);
}

void TElemItemLayered::CollectMaterialNames(QStringList& list, bool activeOnly)
{
    Construction().CollectMaterialNames(list);
    TElemItem::CollectMaterialNames(list, activeOnly);
}

void TElemItemLayered::MigrateMaterialNames()
{
    Construction().MigrateMaterialNames();
    TElemItem::MigrateMaterialNames();
}

double TElemItemLayered::MonthlyRoofLoss(int month, TElement* zone)
{
    // Each of these three routes MonthlyLoss into the balance of exactly one surface kind; the
    // other two get 0 for this item.
    return ParentSurfaceKind(*this) == eltElemEnvRoof ? MonthlyLoss(month, zone) : 0;
}

double TElemItemLayered::MonthlyWallLoss(int month, TElement* zone)
{
    return ParentSurfaceKind(*this) == eltElemEnvWalls ? MonthlyLoss(month, zone) : 0;
}

double TElemItemLayered::MonthlyFloorLoss(int month, TElement* zone)
{
    return ParentSurfaceKind(*this) == eltElemEnvFloor ? MonthlyLoss(month, zone) : 0;
}

TWallObject TElemItemLayered::WallObjectStart()
{
    TWallObject wall;
    wall.Area = GetArea_B();
    wall.U = GetUValue();
    wall.Cm1 = GetCmValue();
    wall.Cm2 = GetCm2Value();
    // IsChosen is applied to the metal-cladding slot. GetConstructionModelName leaves the name
    // empty unless U, Cm and cladding are all inherited.
    wall.MetalCladding = IsChosen(*this, ConstructionIndex().MetalCladding);
    GetConstructionModelName(wall.ConstructionName);
    return wall;
}

// ---- Particular surface ---------------------------------------------------------------

void TElemItemPartSurf::CopyPropertiesTo(TElement* destination) const
{
    TElemItem::CopyPropertiesTo(destination);
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemItem::kPropEnd, kPropEnd);
}

QString TElemItemPartSurf::EditorFormClass() const { return QStringLiteral("TfmItemPartSurf"); }

QString TElemItemPartSurf::DefaultName() const
{
    return TranslateText(QStringLiteral("PartSurf"), QStringLiteral(u"Surface particulière"));
}

int TElemItemPartSurf::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    const int family = FamilyOfType(calcType);
    // Calc type 6 also checks the heat capacity and requires a positive absorption.
    if (calcType == 6) {
        if (CheckEngineCm(failed, errors))
            return 1;
        if (CheckFigureLimit(*this, GetAbsorption() <= 0, QStringLiteral("Absorption"), GetAbsorption(), 0, false,
                             failed, errors))
            return 1;
    }
    // A heating element needs, under SIA, a positive maximum temperature. Under CEN or Italy it
    // needs the inner U and the relative power to be both set or both unset.
    if (GetHeating_Elem() != 0) {
        if (family == nfSIA
            && CheckFigureLimit(*this, GetHeat_Max_Temp() <= 0, QStringLiteral("Heat_Max_Temp"), GetHeat_Max_Temp(), 0,
                                false, failed, errors))
            return 1;
        if ((family == nfCEN || family == nfItaly)
            && CheckMessage((GetU_Value_ElemInt() > 0) != (GetElemHtg_RelPWr() > 0), failed, errors,
                            QStringLiteral("StdU_Value_Elemint"),
                            QStringLiteral(u"Gradient ou transmission de chaleur semi-rempli dans %s")))
            return 1;
    }
    if (CheckFigureLimit(*this, GetArea_B() <= 0, QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    if (Construction().CheckU(failed, errors))
        return 1;
    if (CheckBridge(*this, QStringLiteral("Length"), GetLength(), GetU_Value_Lin(), failed, errors))
        return 1;
    return failed ? 1 : 0;
}

void TElemItemPartSurf::WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn)
{
    TWallObject wall = WallObjectStart();
    // Absorption is written only when B_Radiatif is chosen.
    wall.WriteAbsorption = IsChosen(*this, piB_Radiatif);
    wall.Absorption = GetAbsorption();
    wall.Psi = GetU_Value_Lin();
    wall.Length = GetLength();
    WriteWallObject(*this, context, writer, goOn, wall);
}

double TElemItemPartSurf::HeatTransferCoefficient()
{
    // A negative cached value means H is not yet computed. H is the U actually used over ItemArea
    // plus the linear bridge Length × U_Value_Lin.
    if (CachedH() < 0)
        SetCachedH(UsedU() * ItemArea() + GetLength() * GetU_Value_Lin());
    return CachedH();
}

double TElemItemPartSurf::HPerArea()
{
    const double area = ItemArea();
    return area > 0 ? HeatTransferCoefficient() / area : 0;
}

double TElemItemPartSurf::UsedU()
{
    if (IsModel())
        return 0;
    // A model gives 0. A nonzero imposed U from the envelope variation wins over the
    // construction's own U.
    const double imposed = VariationU(*this);
    if (imposed != 0)
        return imposed;
    return Construction().OwnU();
}

double TElemItemPartSurf::GroundReduction()
{
    // The envelope is used without a null test; ReductionFactor calls this only after finding the
    // envelope.
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    const bool isFloor = ParentSurfaceKind(*this) == eltElemEnvFloor;
    const double u = HPerArea();
    const double area = ItemArea();
    if (envelope->GetGroundCalc() != 0) {
        // With the surface's own ground calculation, GroundReductionFactor gets the depth, area,
        // perimeter and H per area. If neither u nor area is positive, the result is 0.
        if (u > 0 || area > 0)
            return GroundReductionFactor(isFloor, envelope->GetDepth(), area,
                                         envelope->GetPerimeter(), u);
        return 0;
    }
    // Ground terms of EN ISO 13370.
    const double z = envelope->GetDepth();
    const double p = envelope->GetPerimeter();
    const double w = envelope->GetThickness();
    const TElemBuilding* building = ItemBuilding(*this);
    const double lambda = building ? building->GetSoil_Cond() : 0;
    // Each of a non-positive u, a negative depth, a non-positive area, or a missing building or
    // soil conductivity gives 0.
    if (u <= 0 || z < 0 || area <= 0 || lambda <= 0)
        return 0;
    constexpr double pi = std::numbers::pi;
    double hg = 0;
    if (isFloor) {
        // Without an exposed perimeter the characteristic dimension is
        // unbounded and the ground term tends to 0.
        if (p <= 0)
            return 0;
        const double bPrime = 2 * area / p;
        const double dt = (1 / u + 0.04) * lambda + w;
        // Example for a floor: A = 100, P = 40, u = 0.5, λ = 2, w = 0.3, z = 0. Then B′ = 5, dt =
        // 2.04 × 2 + 0.3 = 4.38, and since 5 > 4.38, hg = 400 × ln(15.708/4.38 + 1)/(15.708 +
        // 4.38) ≈ 30.3.
        if (bPrime > z / 2 + dt) {
            hg = 2 * lambda * area * std::log(pi * bPrime / (z / 2 + dt) + 1) / (z / 2 + pi * bPrime + dt);
        } else {
            const double k = (pi / 2 + 0.5) / std::log(pi + 1) - 1;
            hg = lambda * area / (z / 2 + k * bPrime + dt);
        }
    } else {
        const double dw = (1 / u + 0.04) * lambda;
        // With a non-negative thickness this is dw itself.
        const double dt = std::min(dw + w, dw);
        if (z == 0)
            hg = 3 * lambda * area / dw / pi;
        else
            hg = 2 * lambda * area * (1 + (dt / 2) / (z + dt)) * std::log(z / dw + 1) / pi / z;
    }
    // The ground term is returned as a fraction of the item's own H. In the floor example it is
    // 30.3/(100 × 0.5) ≈ 0.61.
    return hg != 0 ? hg / (area * u) : 0;
}

double TElemItemPartSurf::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    if (!envelope)
        return 1;
    switch (envelope->GetAgainst_P()) {
    case agGround:
        return GroundReduction();
    case agUnheated:
        // An unheated space takes 0.7 for Against_S code 4, 0.8 for code 7, and 0.9 for every
        // other code.
        switch (envelope->GetAgainst_S()) {
        case 4: return 0.7;
        case 7: return 0.8;
        default: return 0.9;
        }
    case agZone: {
        TElement* link = envelope->Link();
        // A surface facing a zone takes 0 without a linked zone, 1 for a heated zone, and the
        // other zone's own monthly factor for a TElemZoneOther. Any other linked zone gives 0.
        if (!link)
            return 0;
        if (IsOfKind(link, eltElemZoneHeated))
            return 1;
        if (auto* other = dynamic_cast<TElemZoneOther*>(link))
            return other->GetReductionFactor(envelope, month);
        return 0;
    }
    default:
        return 1;
    }
}

double TElemItemPartSurf::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    if (!envelope || !ItemMeteo(*this))
        return 0;
    const double days = MonthDayCount(month);
    double ti = envelope->GetZoneTemperature(month, zone);
    double te = envelope->GetAdjacentTemperature(month, zone);
    const double b = ReductionFactor(month);
    double dH = 0;
    if (GetHeating_Elem() != 0) {
        const TElemBuilding* building = ItemBuilding(*this);
        const int family = building ? building->NormFamily() : nfSIA;
        if (family == nfSIA) {
            // Under SIA the side facing the heating element is moved halfway to the heating
            // temperature: the inside when IsWithin(zone) holds, the outside otherwise.
            if (zone && IsWithin(zone))
                ti = (GetHeat_Max_Temp() + ti) / 2;
            else
                te = (GetHeat_Max_Temp() + te) / 2;
        } else if (family == nfCEN || family == nfItaly) {
            const double ub = b * HPerArea();
            const double uInt = GetU_Value_ElemInt();
            const double ri = uInt != 0 ? 1 / uInt : 0;
            // Example: b = 1 and H/A = 0.4 give ub = 0.4. With inner U = 2, ri = 0.5, and dH = P ×
            // 0.5/(2.5 − 0.5) = 0.25 × P, where P is the relative power. Nothing is added unless
            // the element's U is below the inner U.
            if (ub > 0 && HPerArea() < uInt && 1 / ub - ri > 0)
                dH = GetElemHtg_RelPWr() * ri / (1 / ub - ri);
        }
    }
    const double hb = HeatTransferCoefficient() * b + dH;
    double loss = (ti - te) * days * hb * kMJPerWattDay;
    if (IsChosen(*this, piB_Radiatif) && ParentAgainstForGains() == agExterior) {
        const double radiation = ParentPlaneRadiation(*this, month);
        // The sky term shrinks with tilt: at an incline of 0 it is emissivity × 50 W/m² per day,
        // and at 180° it is 0. The whole radiative term is weighted by 0.04 × hb and subtracted
        // only for a radiative item facing the exterior.
        const double sky = GetEmissivity() * 5 * (1 - ParentIncline() / 180) * 10 * days * kMJPerWattDay;
        loss -= 0.04 * hb * (GetAbsorption() * radiation - sky);
    }
    return loss;
}

double TElemItemPartSurf::MonthlySolarGain(int month)
{
    // The station is tested before b: the reduction factor of a sunspace
    // needs its climate.
    if (IsModel() || !IsChosen(*this, piB_Radiatif) || !ItemMeteo(*this))
        return 0;
    return SunspaceGain(*this, month, ItemArea(), GetAbsorption(), HPerArea(), ReductionFactor(month));
}

QString TElemItemPartSurf::SIACode()
{
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    const int heating = GetHeating_Elem();
    // Only heating codes 0 and 1, and adjacency categories 1 and 2, have an SIA code.
    if (!envelope || (heating != 0 && heating != 1))
        return QString();
    const int category = envelope->AdjacencyCategory();
    if (category != 1 && category != 2)
        return QString();
    QString letter;
    switch (ParentSurfaceKind(*this)) {
    case eltElemEnvFloor: letter = QStringLiteral("C"); break;
    case eltElemEnvRoof: letter = QStringLiteral("A"); break;
    case eltElemEnvWalls: letter = QStringLiteral("B"); break;
    default: return QString();
    }
    // The digit is category + 2 × heating. For example, a heated wall in category 2 gives "B4",
    // and an unheated floor in category 1 gives "C1".
    return letter + QString::number(category + 2 * heating);
}

double TElemItemPartSurf::ItemU()
{
    const double area = GetArea_B();
    // U plus the bridge spread over the gross area. For example, U = 0.3, L = 10, psi = 0.1 and A
    // = 50 give 0.32. The result is 0 without area.
    return area > 0 ? GetUValue() + GetLength() * GetU_Value_Lin() / area : 0;
}
