// Solar storage: properties, location, tank losses, the monthly solar balance
// and the checks.
#include "uElemSolarStock.h"

#include "uCoreServices.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"

#include "libraries/uGlazings.h"
#include "libraries/uMeteos.h"
#include "zones/uElemZone.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"
#include "uPropertyCaption.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

// Implements the solar storage element: its location as a link to a zone of the building, the
// tank's loss coefficient from its cylinder geometry, and a monthly balance against demand. The
// link is resolved from the name read after loading, kept for restore while in a trash, and
// mirrored into Against_P and Against_S through LocationChanged. ComputeMonthlyBalance sums the
// yield of every collector child of the building that has a type, takes off the tank losses and
// settles the rest against demand and the stored energy; stored is in and out, so successive calls
// carry the tank's energy on.
HV_DEFINE_ELEMENT_CLASS(TElemSolarStock, TElemSystem)
HV_DEFINE_PROPERTIES(TElemSolarStock, TElemSystem, TELEMSOLARSTOCK_PROPS)

namespace {

// Converts W per day into MJ: 86400 s times 1e-6 MJ per J.
constexpr double kMJPerWattDay = 0.0864;
// Against_P of a tank inside a zone of the building.
constexpr int kInsideZone = 3;

bool IsOfKind(const TElement* e, TElementType kind)
{
    // A null element is of no kind.
    return e && TElemZone::ClassIsOfKind(&e->ElementClass(), kind);
}

bool IsZone(const TElement* e) { return IsOfKind(e, eltElemZone); }

// Month before and after, across the year end.
int PreviousMonth(int m) { return m == 1 ? 12 : m - 1; }
// Wraps the year: PreviousMonth(1) is 12 and NextMonth(12) is 1.
int NextMonth(int m) { return m == 12 ? 1 : m + 1; }

// What the balance needs of one collector for the months p, m, n.
struct TCollectorTerms {
    // Index 0, 1 and 2 hold the previous, current and next month.
    std::array<double, 3> Plane{};   // irradiation on its plane [MJ/m2]
    double NetArea = 0;              // unshaded area without frame [m2]
    double A = 0;                    // slope of the efficiency curve
    double B = 0;                    // intercept
};

} // namespace

// ---- Location -------------------------------------------------------------------------

TElement* TElemSolarStock::BuildingElement() const
{
    // A real element takes its own tree's root when that is a building; a model, or a root of
    // another class, falls back to the core's building.
    if (!IsModel()) {
        auto* root = const_cast<TElement*>(Root());
        if (root->IsA<TElemBuilding>())
            return root;
    }
    TCoreServices* core = Core();
    return core ? core->Building() : nullptr;
}

void TElemSolarStock::GetZoneList(TElementNameList& list) const
{
    list.clear();
    TElement* building = BuildingElement();
    if (!building)
        return;
    // Only direct zone children of the building, never the storage itself.
    for (TElement* c : building->Children())
        if (c != this && IsZone(c))
            list.append(qMakePair(c->Name(), c));
}

bool TElemSolarStock::CanLinkTo(const TElement* element) const
{
    if (!element)
        return false;
    TElementNameList list;
    GetZoneList(list);
    // Only a zone listed by GetZoneList can be linked.
    for (const auto& entry : list)
        if (entry.second == element)
            return true;
    return false;
}

void TElemSolarStock::LocationChanged(TElement* zone)
{
    if (zone) {
        // A zone location forces the inside kind and clears Against_S, marking the element
        // modified and notifying.
        if (GetAgainst_P() != kInsideZone)
            SetAgainst_P(kInsideZone, false, true, true);
        if (GetAgainst_S() != 0)
            SetAgainst_S(0, false, true, true);
        zone->RefreshEditor();
    } else if (GetAgainst_P() == kInsideZone) {
        SetAgainst_P(0, false, true, true);
        SetAgainst_S(0, false, true, true);
    }
    RefreshEditor();
}

TElement* TElemSolarStock::SetLinkByName(const QString& name)
{
    return TElemSystem::SetLinkByName(name);
}

TElement* TElemSolarStock::SetLink(TElement* element)
{
    TElement* result = TElemSystem::SetLink(element);
    // LocationChanged gets the link's result, so a link that yields nullptr clears an inside
    // location.
    LocationChanged(result);
    return result;
}

bool TElemSolarStock::BelongsToZone(const TElement* zone) const
{
    const TElement* location = Link();
    // Only a zone location can answer; no link gives false.
    return IsZone(location) && location->BelongsToZone(zone);
}

void TElemSolarStock::AfterLoadTree(const TLoadContext& context)
{
    const QString nameRead = TakeLinkNameRead();
    const QString name = ElementNameText(nameRead);
    TElement* target = name.isEmpty() ? nullptr : ResolveLinkName(nameRead, context);
    TElement* root = name.trimmed().isEmpty() ? nullptr : Root();
    // A name found in the tree but not resolvable as a target still counts as named, which
    // triggers the reset below.
    const bool named = target || (root && FindLinkNamed(root, name));
    // The link is restored only while Against_P says inside; other kinds ignore the name read.
    if (named && GetAgainst_P() == kInsideZone) {
        if (target) {
            SetLink(target);
        } else {
            // Clearing both values leaves no inside kind without its zone.
            ParseValue(piAgainst_P, QStringLiteral("0"));
            ParseValue(piAgainst_S, QStringLiteral("0"));
        }
    }
    TElemSystem::AfterLoadTree(context);
}

void TElemSolarStock::AfterLoadTrash(const TLoadContext& context)
{
    // The location waits for the restore, as before the save.
    if (const QString name = TakeLinkNameRead(); !IsModel() && !name.isEmpty())
        KeepLinkToRestoreNamed(name, context);
    TElemSystem::AfterLoadTrash(context);
}

bool TElemSolarStock::AcceptsLinkToRestore(const TElement* element) const
{
    // A zone of its building, in a trash or not (GetZoneList, the trash aside).
    return element && element != this && !IsModel() && IsZone(element) && BuildingElement()
           && element->Parent() == BuildingElement();
}

bool TElemSolarStock::LocationTemperature(int month, double& t)
{
    TElement* location = Link();
    // Heated zones give their internal temperature, other zones their own monthly one; any other
    // location leaves t unchanged and returns false.
    if (IsOfKind(location, eltElemZoneHeated)) {
        if (auto* heated = dynamic_cast<TElemZoneHeated*>(location)) {
            t = heated->GetInternalTemperature(month, true);
            return true;
        }
    }
    if (IsOfKind(location, eltElemZoneOther)) {
        if (auto* other = dynamic_cast<TElemZoneOther*>(location)) {
            t = other->GetTemperature(month);
            return true;
        }
    }
    return false;
}

// ---- Tank -------------------------------------------------------------------------------

double TElemSolarStock::GetRadius() const
{
    const double depth = GetDepth();
    const double volume = GetVolume_net();
    // From V = pi r2 d with Depth as the cylinder's height. Example: 0.3 m3 and depth 1.5 m give r
    // = sqrt(0.3 / (pi * 1.5)) = about 0.252 m.
    return depth > 0 && volume > 0 ? std::sqrt(volume / (std::numbers::pi * depth)) : 0;
}

double TElemSolarStock::GetOuterDiameter() const
{
    // The insulation thickness is added on both sides; no depth gives 0.
    return GetDepth() > 0 ? 2 * (GetRadius() + GetThickness()) : 0;
}

double TElemSolarStock::HeatTransferCoefficient()
{
    if (IsModel())
        return 0;
    const double d = GetDepth();
    const double t = GetThickness();
    const double r = GetRadius();
    double ua = 0;
    // The two end discs, then the cylinder wall (the wall term carries the
    // factor r / (t + r) of the established method).
    if (d > 0 && t > 0 && r > 0)
        ua = GetConductivity() * 2 * std::numbers::pi * r
             * (r / t + d / ((t + r) * std::log((t + r) / r)));
    // Conv_Augm raises the loss coefficient by its fraction.
    return ua * (1 + GetConv_Augm());
}

// ---- Solar balance ------------------------------------------------------------------------

void TElemSolarStock::ComputeMonthlyBalance(int month, int mode, double& stored, double& losses,
                                            double& storageChange, double& collectorYield,
                                            double& tankTemperature, double demand,
                                            double& solarUsed)
{
    // A month outside 1..12 throws before any output is touched.
    if (month < 1 || month > 12)
        throw EConvertError(QStringLiteral("Mois %1 hors de 1..12").arg(month));

    const int months[3] = {PreviousMonth(month), month, NextMonth(month)};
    const double tMin = GetT_Min();
    const double capacity = GetVolume_net() * kWaterHeatCapacity;
    // The most energy the tank holds is that of its water between T_Min and T_Max.
    const double qMax = (GetT_Max() - tMin) * capacity;
    const double offset = SolarStockPeriodOffset(mode);
    const double ua = HeatTransferCoefficient();
    const double days = MonthDayCount(month);
    // Without water the tank holds nothing: its temperature stays at T_Min.
    const auto tankAt = [&](double energy) { return capacity > 0 ? tMin + energy / capacity : tMin; };

    const TMeteo* meteo = RequireBuildingMeteo(this);
    std::array<double, 3> te{};
    std::array<double, 3> tz{};
    bool located = true;
    for (int i = 0; i < 3; ++i) {
        te[i] = meteo->Te_Mth[static_cast<std::size_t>(months[i])];
        // One month without a location temperature makes the whole month unlocated, and then no
        // tank loss is counted.
        located = located && LocationTemperature(months[i], tz[i]);
    }

    QList<TCollectorTerms> collectors;
    if (TElement* building = BuildingElement()) {
        for (TElement* c : building->Children()) {
            auto* collector = c->IsA<TElemSolarCaptor>() ? static_cast<TElemSolarCaptor*>(c) : nullptr;
            if (!collector)
                continue;
            const TGlazing* type = collector->GetCollectorType();
            // A collector without a type adds no yield and no area here.
            if (!type)
                continue;   // no efficiency curve: no yield
            TCollectorTerms terms;
            for (int i = 0; i < 3; ++i)
                terms.Plane[static_cast<std::size_t>(i)] =
                    MonthlyPlaneRadiation(collector, months[i], collector->GetOrientation(),
                                          collector->GetIncline());
            // Example: 4 m2, a shaded fraction 0.2 and a frame fraction 0.3 give 4 * 0.8 * 0.7 =
            // 2.24 m2.
            terms.NetArea = collector->GetArea_B() * (1 - collector->ShadingLoss(month))
                            * (1 - collector->GetFrm_Fraction());
            // The type's Gg and U serve as slope and intercept of the efficiency curve.
            terms.A = type->Gg;
            terms.B = type->U;
            collectors.append(terms);
        }
    }

    collectorYield = 0;
    double loss = 0;
    const double tTank = tankAt(stored);
    // Tank and collector temperatures come from the energy stored at the start and stay fixed
    // through the three thirds.
    const double tCollector = tTank + offset;
    for (int third = 1; third <= 3; ++third) {
        const double tOut = MonthThirdValue(month, third, 0, te[0], te[1], te[2]);
        if (located) {
            const double tLocation = MonthThirdValue(month, third, 0, tz[0], tz[1], tz[2]);
            // Each third loses ua times the difference for a third of the days. Example: ua 1 W/K,
            // 40 K and 30 days give 1 * 40 * 10 * 0.0864 = 34.56 MJ.
            loss += ua * (tTank - tLocation) * days / 3 * kMJPerWattDay;
        }
        for (const TCollectorTerms& c : collectors) {
            const double irradiation =
                MonthThirdValue(month, third, 1, c.Plane[0], c.Plane[1], c.Plane[2]);
            // A non-positive or NaN irradiation adds nothing.
            if (!(irradiation > 0))
                continue;
            double eta = 1;
            if (tOut < tCollector)
                eta = std::min(1.0, std::max(0.0, c.A * std::log10(irradiation / (tCollector - tOut)) + c.B));
            collectorYield += eta * irradiation * c.NetArea;
        }
    }

    // Losses come off the store before the balance, so it may go negative here.
    stored -= loss;
    const double deficit = demand - collectorYield;
    solarUsed = collectorYield;
    storageChange = 0;
    if (deficit <= 0) {
        // The collectors cover the demand; the surplus goes into the tank.
        solarUsed = demand;
        // stored - deficit is stored plus the surplus; beyond qMax the excess is dropped.
        if (stored - deficit >= qMax) {
            storageChange = qMax - stored;
            stored = qMax;
        } else {
            storageChange = -deficit;
            stored -= deficit;
        }
    } else if (stored > 0) {
        // The tank makes up what it can of the rest.
        if (deficit >= stored) {
            solarUsed += stored;
            storageChange = -stored;
            stored = 0;
        } else {
            solarUsed += deficit;
            stored -= deficit;
            storageChange = -deficit;
        }
    }
    losses = loss;
    // A store made negative by the losses ends at 0.
    stored = std::min(qMax, stored);
    if (!(stored > 0))
        stored = 0;
    tankTemperature = tankAt(stored);
}

void TElemSolarStock::GetSummary(double& tMin, double& tMax, double& volume,
                                 double& collectorArea) const
{
    tMin = GetT_Min();
    tMax = GetT_Max();
    volume = GetVolume_net();
    collectorArea = 0;
    // Sums the area of every collector child, whether it has a type or not, without the
    // multiplier.
    if (TElement* building = BuildingElement())
        for (TElement* c : building->Children())
            if (c->IsA<TElemSolarCaptor>())
                collectorArea += static_cast<TElemSolarCaptor*>(c)->GetArea_B();
}

// ---- Element interface ----------------------------------------------------------------

bool TElemSolarStock::ReadLegacyProperty(const QString& key, const QString& value)
{
    if (TElemSystem::ReadLegacyProperty(key, value))
        return true;
    // Against_P and Against_S have their own legacy keys.
    if (ReadLegacyAgainst(piAgainst_P, piAgainst_S, key, value))
        return true;
    const QString k = LowerAscii(key);
    if (k == QLatin1String("elem_adj") || k == QLatin1String("zone_adj")) {
        // Both keys only note the name; AfterLoadTree resolves it.
        NoteLinkNameRead(value, false);
        return true;
    }
    return false;
}

void TElemSolarStock::WriteHeader(const QString& indent, TBlockWriter& file)
{
    TElemSystem::WriteHeader(indent, file);
    if (IsZone(Link()))
        WriteKeyValue(file, QStringLiteral("elem_adj"), indent, Link()->Name());
    else if (!Link() && LinkToRestore() && WithinTrash())
        WriteKeyValue(file, QStringLiteral("elem_adj"), indent, LinkToRestore()->Name());
}

void TElemSolarStock::CopyPropertiesTo(TElement* destination) const
{
    TElemSystem::CopyPropertiesTo(destination);
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemSystem::kPropEnd, kPropEnd);
}

QString TElemSolarStock::EditorFormClass() const { return QStringLiteral("TfmItemSolarStock"); }

QString TElemSolarStock::DefaultName() const
{
    return TranslateText(QStringLiteral("SolarStock"), QStringLiteral("Stock"));
}

int TElemSolarStock::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    // Order: formed figures, T_Max, Thickness, Volume_net, then the location.
    if (CheckFigureLimit(*this, !(GetT_Max() > 0), QStringLiteral("T_Max"), GetT_Max(), 0, false, failed, errors))
        return 1;
    // The message names the insulation thickness, so that is what it guards.
    if (CheckFigureLimit(*this, !(GetThickness() > 0), QStringLiteral("Thickness"), GetThickness(), 0, false, failed,
                         errors))
        return 1;
    if (CheckFigureLimit(*this, !(GetVolume_net() > 0), QStringLiteral("Volume_net"), GetVolume_net(), 0, false, failed,
                         errors))
        return 1;
    // A location kind without its zone (a name in the file that no longer
    // exists) chooses no location either.
    const bool noZone = !IsModel() && !IsZone(Link());
    if (CheckMessage(GetAgainst_P() < 1 || noZone, failed, errors, QStringLiteral("StdAgainst_P"),
                     QStringLiteral("Pas choisi l'emplacement (la zone dans laquelle le stock se trouve) dans %s")))
        return 1;
    return failed ? 1 : 0;
}
