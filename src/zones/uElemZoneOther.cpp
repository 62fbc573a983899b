// Unheated zones: temperature of the space and reduction factor of the
// surfaces that border it.
#include "uElemZoneOther.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"

#include "envelope/uElemEnveloppe.h"
#include "libraries/uMeteos.h"
#include "uPropertyCaption.h"

#include <algorithm>
#include <cmath>

namespace {
// Air_Change "1" selects the fixed day and night rates in OutdoorAirRate, VentilationH and
// CheckDescribed; any other value selects the monthly varying rate built from the mean and minimum
// rates.
const TZoneDefault kOtherDefaults[] = {
    {"Air_Change", "1"},        {"SAir_Change_Day", "0.5"},   {"SAir_Change_Mean", "0.5"},
    {"SAir_Change_Min", "0.5"}, {"SAir_Change_Night", "0.5"},
};

// Returns false for a null element, so callers can pass any list entry without checking it first.
bool IsOfKind(const TElement* element, TElementType kind)
{
    return element && TElemZone::ClassIsOfKind(&element->ElementClass(), kind);
}

// A non-model element whose root is a building answers that building; models, or roots of another
// type, fall back to the core's building; with no core the result is null, and callers then use
// their defaults.
const TElemBuilding* BuildingOf(const TElement* element)
{
    if (element && !element->IsModel())
        if (auto* b = dynamic_cast<const TElemBuilding*>(element->Root()))
            return b;
    TCoreServices* core = Core();
    return core ? dynamic_cast<const TElemBuilding*>(core->Building()) : nullptr;
}

// One watt over a day is 86 400 J, that is 0.0864 MJ; GetTemperature divides the monthly gains in
// MJ by days × this to get a mean power in W.
constexpr double kMJPerWattDay = 0.0864;
} // namespace

HV_DEFINE_ELEMENT_CLASS(TElemZoneOther, TElemZone)
HV_DEFINE_ZONE_PROPERTIES(TElemZoneOther, kOtherDefaults, TELEMZONEOTHER_PROPS)

HV_DEFINE_ELEMENT_CLASS(TElemZoneRoof, TElemZoneOther)
HV_DEFINE_ELEMENT_CLASS(TElemZoneSerre, TElemZoneOther)
HV_DEFINE_ELEMENT_CLASS(TElemZoneNotHeated, TElemZoneOther)
HV_DEFINE_ELEMENT_CLASS(TElemZoneDblSkin, TElemZoneOther)
HV_DEFINE_ELEMENT_CLASS(TElemZoneBassment, TElemZoneOther)

// ---- Element interface ------------------------------------------------------------------

bool TElemZoneOther::ReadLegacyProperty(const QString& key, const QString& value)
{
    // The zone base gets the first chance at every key; only keys it leaves unhandled reach the
    // two area names below.
    if (TElemZone::ReadLegacyProperty(key, value))
        return true;
    // Keys are matched after ASCII lowercasing, so "Area" and "AREA" both fill Area_E.
    const QString k = LowerAscii(key);
    if (k == QLatin1String("area")) {
        ParseValue(piArea_E, value);
        return true;
    }
    if (k == QLatin1String("g_area")) {
        ParseValue(piArea_B, value);
        return true;
    }
    return false;
}

void TElemZoneOther::CopyPropertiesTo(TElement* destination) const
{
    TElemZone::CopyPropertiesTo(destination);
    // The base copy has already run with the null destination; only the two figures of this class
    // are skipped.
    if (!destination)
        return;
    destination->SetValue(piArea_B, GetArea_B(), pkReal);
    destination->SetValue(piVolume_net, GetVolume_net(), pkReal);
}

QString TElemZoneOther::EditorFormClass() const { return QStringLiteral("TfmZoneOther"); }

QString TElemZoneOther::DefaultName() const
{
    return TranslateText(QStringLiteral("ZoneOther"), QStringLiteral(u"Zone autre que chauffée"));
}

int TElemZoneOther::CheckNorm(int calcType, QStringList* errors) const
{
    // Only calculation type 6 is refused; every other type passes here with 0.
    if (calcType != 6)
        return 0;
    TCoreServices* core = Core();
    // Without a core, the message names the type from the norm table instead of the current
    // calculation label.
    const QString label = core ? core->CalcTypeLabel() : NormText(6).NormName;
    bool failed = false;
    CheckMessageFmt(true, failed, errors, QStringLiteral("UnknownElementForNorm"),
                    QStringLiteral("La norme %s ne connait pas les éléments de type %s"),
                    {Variant(label), Variant(DefaultName())});
    return 1;
}

int TElemZoneOther::Check(int calcType, QStringList* errors)
{
    if (CheckNorm(calcType, errors) != 0)
        return 1;
    bool failed = false;
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    // The test !(x > 0) also flags a NaN area; a failed area ends the check before the volume is
    // looked at.
    if (CheckFigureLimit(*this, !(GetArea_B() > 0), QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    // Unlike the area, a failed volume does not stop the check; it only leaves failed set for the
    // final result.
    CheckFigureLimit(*this, !(GetVolume_net() > 0), QStringLiteral("Volume_net"), GetVolume_net(), 0, false, failed,
                     errors);
    return failed ? 1 : 0;
}

int TElemZoneOther::CheckDescribed(QStringList* errors) const
{
    // What depends on the zone: the surfaces of other zones that take their
    // reduction factor from it, and a solar storage that loses its heat to it.
    const QList<TElement*> linked = SurfacesLinkedFromOtherZones();
    // Only distinct, non-model solar stores that refer to this zone count; duplicate referrers are
    // skipped.
    QList<TElement*> stores;
    for (TElement* r : Referrers())
        if (IsOfKind(r, eltElemSolarStock) && !r->IsModel() && !stores.contains(r))
            stores.append(r);
    // A zone that no surface and no store depends on passes without any of the checks below.
    if (linked.isEmpty() && stores.isEmpty())
        return 0;
    bool ownSurface = false;
    // Only direct children are searched, so an envelope nested deeper does not count as the zone's
    // own surface.
    for (const TElement* c : Children())
        ownSurface = ownSurface || IsOfKind(c, eltElemEnveloppe);
    bool failed = false;
    if (CheckMessage(!ownSurface, failed, errors, QStringLiteral("ZoneOtherNoEnvelope"),
                     QStringLiteral(u"Aucune paroi, aucun sol ni aucun toit dans %s")))
        return 1;
    if (CheckFigureLimit(*this, !(GetArea_B() > 0), QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    if (CheckFigureLimit(*this, !(GetVolume_net() > 0), QStringLiteral("Volume_net"), GetVolume_net(), 0, false, failed,
                         errors))
        return 1;
    // The figures of its window that its balance reads: the hours of use
    // within a day, the other figures not negative; the day and night rates
    // with the rate fixed by day and night, else the mean and the minimum.
    constexpr double none = HUGE_VAL;
    // Air_Change decides which pair of rates is checked, matching the pair OutdoorAirRate and
    // VentilationH read; the unused pair is ignored even if it is negative.
    const bool fixedRate = GetAir_Change() == 1;
    const struct {
        int property;
        TFigureRange range;
        bool read;
    } figures[] = {
        {piPeople, {0, true, none}, true},
        {piOcc_People, {0, true, 24}, true},
        {piEl_Cons, {0, true, none}, true},
        {piSAir_Change_Day, {0, true, none}, fixedRate},
        {piSAir_Change_Night, {0, true, none}, fixedRate},
        {piSAir_Change_Mean, {0, true, none}, !fixedRate},
        {piSAir_Change_Min, {0, true, none}, !fixedRate},
    };
    for (const auto& f : figures) {
        const Variant held = EffectiveValue(f.property);
        // Values that are not numbers are skipped rather than reported.
        if (f.read && held.isNumber()
            && CheckFigureRange(*this, PropertyInfo(f.property).Key, held.toReal(), f.range, failed, errors))
            return 1;
    }
    // The explanations of what depends on the zone are added only when some check set failed
    // without asking to stop.
    if (!failed)
        return 0;
    if (!linked.isEmpty()) {
        QStringList names;
        for (const TElement* surface : linked)
            names.append(NameWithZone(surface));
        CheckMessageFmt(true, failed, errors, QStringLiteral("ZoneOtherLinked"),
                        QStringLiteral(u"%1\u00a0: les éléments liés à cette zone (%2) prennent d'elle leur facteur de "
                                       u"réduction b\u00a0; le calcul attend que la zone soit décrite"),
                        {Variant(Name()), Variant(names.join(QStringLiteral(", ")))});
    }
    for (const TElement* store : stores)
        CheckMessageFmt(true, failed, errors, QStringLiteral("ZoneOtherStore"),
                        QStringLiteral(u"%1\u00a0: le stock solaire «\u00a0%2\u00a0» perd sa chaleur vers cette zone, "
                                       u"dont il prend la température\u00a0; le calcul attend que la zone soit décrite"),
                        {Variant(Name()), Variant(store->Name())});
    return 1;
}

void TElemZoneOther::AfterLoadTree(const TLoadContext& context)
{
    try {
        // Older files hold air changes per hour n; volume × n / area turns them into a rate per m²
        // of floor, e.g. 300 m³ × 0.5 / 100 m² = 1.5 m³/(h m²).
        const double area = GetArea_B();
        if (area > 0) {
            const double volume = GetVolume_net();
            const struct {
                double n;
                int index;
            } rows[] = {{LegacyAirChangeDay(), piSAir_Change_Day},
                        {LegacyAirChangeMin(), piSAir_Change_Min},
                        {LegacyAirChangeMean(), piSAir_Change_Mean},
                        {LegacyAirChangeNight(), piSAir_Change_Night}};
            for (const auto& row : rows)
                if (row.n > 0)
                    SetValue(row.index, volume * row.n / area, false, false, false);
        }
    } catch (...) {
        // A failed conversion keeps the rates as read.
    }
    // The base runs after the conversion, whether or not the conversion threw.
    TElemZone::AfterLoadTree(context);
}

bool TElemZoneOther::BelongsToZone(const TElement* zone) const
{
    if (!zone)
        return false;
    // True as soon as one child of the given zone is one that ExcludesElement names; a null zone
    // or one without children gives false.
    for (const TElement* c : zone->Children())
        if (ExcludesElement(c))
            return true;
    return false;
}

// ---- Ventilation and gains ---------------------------------------------------------------

double TElemZoneOther::MonthlyVaryingRate(int month) const
{
    const double mean = GetSAir_Change_Mean();
    // A mean not above 0.00005 (NaN included) or a month outside 0..12 gives 0 before the climate
    // data is looked up.
    if (!(mean > 0.00005) || month < 0 || month > 12)
        return 0;
    const TMeteo* meteo = BuildingMeteo(this);
    if (!meteo)
        return 0;
    // Colder months lower the rate, warmer ones raise it, e.g. mean 0.5, annual Te 9 °C, month Te
    // 1 °C gives 0.5 − 8/28 ≈ 0.214, which is raised to the minimum if that is higher.
    return std::max(GetSAir_Change_Min(),
                    mean - (meteo->GetAnnualMeanTe() - meteo->Te_Mth[static_cast<std::size_t>(month)]) / 28);
}

double TElemZoneOther::OutdoorAirRate(int month) const
{
    if (GetAir_Change() == 1) {
        const double hours = GetOcc_People();
        // Example: day 0.5, night 0.2, 10 hours of use gives (5 + 2.8) / 24 ≈ 0.325; the month
        // plays no part in this mode.
        return (GetSAir_Change_Day() * hours + GetSAir_Change_Night() * (24 - hours)) / 24;
    }
    return MonthlyVaryingRate(month);
}

double TElemZoneOther::VentilationH(int month, double altitude) const
{
    const double area = GetArea_B();
    const double hours = GetOcc_People();
    double day = 0;
    double night = 0;
    if (GetAir_Change() == 1) {
        day = GetSAir_Change_Day() * area;
        night = GetSAir_Change_Night() * area;
    } else {
        day = night = area * MonthlyVaryingRate(month);
    }
    // In both modes this equals area × OutdoorAirRate(month) × AirHeatCapacity(altitude); the day
    // and night split only changes the result in fixed mode.
    return (day * hours + night * (24 - hours)) / 24 * AirHeatCapacity(altitude);
}

double TElemZoneOther::BuildingAltitude() const
{
    const TElemBuilding* building = BuildingOf(this);
    return building ? building->GetAltitude() : 0;
}

double TElemZoneOther::CalculationAltitude() const
{
    const TElemBuilding* building = BuildingOf(this);
    if (!building)
        return 0;
    try {
        // A calculation altitude that throws EHelvora falls back to the building's own Altitude
        // property, so the ventilation coefficient gets a value.
        return building->CalculationAltitude();
    } catch (const EHelvora&) {
        // The ventilation coefficient never fails: without the station the
        // altitude property stands.
        return building->GetAltitude();
    }
}

double TElemZoneOther::MonthlyAirFlow(int month) { return OutdoorAirRate(month); }

double TElemZoneOther::GetVentilationH(int month) { return VentilationH(month, BuildingAltitude()); }

double TElemZoneOther::GetPeopleGains(int month)
{
    // Example: 2 people, 8 hours, 30 days gives 2 × 8 × 30 × 90 × 0.0036 = 155.52 MJ.
    return GetPeople() * GetOcc_People() * MonthDayCount(month) * 90 * 0.0036;
}

double TElemZoneOther::GetElectricGains(int month)
{
    const TElemBuilding* building = BuildingOf(this);
    // Without a building the family defaults to nfSIA, hence the factor 0.8.
    const int family = building ? building->NormFamily() : nfSIA;
    const double f = family == nfCEN || family == nfItaly ? 0.7 : 0.8;
    // The yearly figure is spread by days, e.g. 20 × 100 m² × 0.8 × 31 / 365 ≈ 135.9 MJ for a
    // 31-day month.
    return GetEl_Cons() * GetArea_B() * f * MonthDayCount(month) / 365;
}

// ---- Reduction factor and temperature ------------------------------------------------------

double TElemZoneOther::GetReductionFactor(TElement*, int month)
{
    QList<TElement*> list;
    CollectDescendants(list);
    // The ventilation coefficient is the starting point of Hue, so a zone with no surfaces of its
    // own still has an outdoor side.
    double hue = GetVentilationH(month);
    double hiu = 0;
    for (TElement* e : list) {
        if (!IsOfKind(e, eltElemEnveloppe))
            continue;
        auto* surface = dynamic_cast<TElemEnveloppe*>(e);
        if (!surface)
            continue;
        // Collected surfaces inside this zone add their b-weighted Hb to the outdoor side; the
        // others are the heated zones' surfaces toward it and add their full H.
        if (surface->IsWithin(this))
            hue += surface->GetMonthlyHb(month);
        else
            hiu += surface->GetTotalH();
    }
    // Example: ventilation 20, own Hb 30, linked H 50 gives 50/100 = 0.5; a zone that exchanges
    // nothing answers 0 rather than dividing by zero.
    return hiu + hue == 0 ? 0 : hue / (hiu + hue);
}

double TElemZoneOther::GetTemperature(int month)
{
    const double days = MonthDayCount(month);
    // The station is fetched before the guard is set, so a failure here leaves the re-entrancy
    // flag as it was.
    const double te = RequireBuildingMeteo(this)->Te_Mth[static_cast<std::size_t>(month)];

    // Asked again from inside the balance (an item's gain that depends on
    // this temperature): the balance without those gains, which asks nothing
    // back.
    const bool withItemGains = !m_computingTemperature;
    struct TGuard {
        bool& flag;
        bool previous;
        ~TGuard() { flag = previous; }
    } guard{m_computingTemperature, m_computingTemperature};
    m_computingTemperature = true;

    QList<TElement*> list;
    CollectDescendants(list);
    const double hv = GetVentilationH(month);
    double hOut = hv;
    double qOut = hv * te;
    double hIn = 0;
    double qIn = 0;
    double gains = GetPeopleGains(month) + GetElectricGains(month);
    for (TElement* e : list) {
        const bool within = e->IsWithin(this);
        if (IsOfKind(e, eltElemItemWindow) || IsOfKind(e, eltElemItemWinColl)
            || IsOfKind(e, eltElemItemIsolatedWall)) {
            if (within && withItemGains)
                gains += e->MonthlySolarGain(month);
            // Windows, window collectors and transparent-insulation walls add gains only; they
            // never add to the conductances.
            continue;
        }
        if (!IsOfKind(e, eltElemEnveloppe))
            continue;
        auto* surface = dynamic_cast<TElemEnveloppe*>(e);
        if (!surface)
            continue;
        // Own surfaces tie the space to the temperature on their far side; surfaces of other zones
        // tie it to the temperature of their own zone, weighted by their H with air.
        if (within) {
            const double hb = surface->GetMonthlyHb(month);
            hOut += hb;
            qOut += hb * surface->GetAdjacentTemperature(month, nullptr);
        } else {
            const double h = surface->GetMonthlyHWithAir(month);
            hIn += h;
            qIn += h * surface->GetZoneTemperature(month, surface->Zone());
        }
    }
    if (hIn + hOut == 0)
        return 0;
    // The result is a conductance-weighted mean plus the gain term, e.g. 20 W/K at 5 °C, 30 at 5
    // °C, 50 at 20 °C and no gains gives 1250/100 = 12.5 °C; 267.84 MJ over 31 days (100 W) adds 1
    // °C.
    return (gains / (days * kMJPerWattDay) + qIn + qOut) / (hIn + hOut);
}

// ---- The kinds ------------------------------------------------------------------------------

QString TElemZoneRoof::DefaultName() const
{
    return TranslateText(QStringLiteral("zoneroof"), QStringLiteral(u"Comble non chauffé"));
}
QString TElemZoneSerre::DefaultName() const
{
    return TranslateText(QStringLiteral("zoneSerre"), QStringLiteral(u"Serre non chauffée"));
}
QString TElemZoneNotHeated::DefaultName() const
{
    return TranslateText(QStringLiteral("ZoneNotHeated"), QStringLiteral(u"Zone non chauffée"));
}
QString TElemZoneDblSkin::DefaultName() const
{
    return TranslateText(QStringLiteral("ZoneDblSkin"), QStringLiteral("Double-peau"));
}
QString TElemZoneBassment::DefaultName() const
{
    return TranslateText(QStringLiteral("ZoneBassment"), QStringLiteral(u"Cave non chauffée"));
}

int TElemZoneRoof::Check(int calcType, QStringList* errors)
{
    // The kinds skip the base's unconditional area and volume checks; CheckDescribed asks for them
    // only when something depends on the zone.
    return CheckNorm(calcType, errors) != 0 ? 1 : CheckDescribed(errors);
}
int TElemZoneSerre::Check(int calcType, QStringList* errors)
{
    return CheckNorm(calcType, errors) != 0 ? 1 : CheckDescribed(errors);
}
int TElemZoneNotHeated::Check(int calcType, QStringList* errors)
{
    return CheckNorm(calcType, errors) != 0 ? 1 : CheckDescribed(errors);
}
int TElemZoneDblSkin::Check(int calcType, QStringList* errors)
{
    return CheckNorm(calcType, errors) != 0 ? 1 : CheckDescribed(errors);
}
int TElemZoneBassment::Check(int calcType, QStringList* errors)
{
    return CheckNorm(calcType, errors) != 0 ? 1 : CheckDescribed(errors);
}

// The roof, unheated-room and cellar kinds share the same code.
int TElemZoneRoof::GetAdjacencyCode() { return 83; }
int TElemZoneSerre::GetAdjacencyCode() { return 81; }
int TElemZoneNotHeated::GetAdjacencyCode() { return 83; }
int TElemZoneDblSkin::GetAdjacencyCode() { return 82; }
int TElemZoneBassment::GetAdjacencyCode() { return 83; }

// Attic and cellar: the building's altitude, the rate of the air-change mode.
double TElemZoneRoof::GetVentilationH(int month) { return VentilationH(month, BuildingAltitude()); }
// The cellar follows the attic: the building's Altitude property and the air-change mode's rate.
double TElemZoneBassment::GetVentilationH(int month) { return VentilationH(month, BuildingAltitude()); }
double TElemZoneRoof::MonthlyAirFlow(int month) { return OutdoorAirRate(month); }
double TElemZoneBassment::MonthlyAirFlow(int month) { return OutdoorAirRate(month); }

// Sunspace, unheated room, double skin: the calculation altitude; their air
// flow is the floor area times the monthly varying rate.
double TElemZoneSerre::GetVentilationH(int month) { return VentilationH(month, CalculationAltitude()); }
// The station-based altitude cannot make this fail, since CalculationAltitude falls back to the
// Altitude property.
double TElemZoneNotHeated::GetVentilationH(int month) { return VentilationH(month, CalculationAltitude()); }
double TElemZoneDblSkin::GetVentilationH(int month) { return VentilationH(month, CalculationAltitude()); }
// Unlike the base, this gives a flow for the whole floor, area × rate, and always uses the monthly
// varying rate.
double TElemZoneSerre::MonthlyAirFlow(int month) { return GetArea_B() * MonthlyVaryingRate(month); }
double TElemZoneNotHeated::MonthlyAirFlow(int month) { return GetArea_B() * MonthlyVaryingRate(month); }
double TElemZoneDblSkin::MonthlyAirFlow(int month) { return GetArea_B() * MonthlyVaryingRate(month); }
