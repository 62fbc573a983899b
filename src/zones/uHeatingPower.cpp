// Design heating power and Minergie-P specific power of a heated zone.
#include "uHeatingPower.h"
#include "uZoneFlatModel.h"

#include "uHeatBalance.h"
#include "uStandardValues.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "model/uCoreServices.h"
#include "model/uHelpers.h"
#include "model/uMaths.h"
#include "model/uNormTables.h"

#include "uElemZone.h"

#include <algorithm>
#include <cmath>

// ---- Steps ------------------------------------------------------------------------------

double DesignOutdoorTemperature(int normFamily, double teMin, double buildingAltitude,
                                double stationAltitude, double tau)
{
    if (normFamily != 0)
        return teMin;
    double correction = 0;
    if (buildingAltitude > stationAltitude)
        correction = (buildingAltitude - stationAltitude) * -0.005;
    if (tau > 100 && tau <= 200)
        correction -= 1;
    else if (tau > 50 && tau <= 100)
        correction -= 2;
    else if (tau > 0 && tau <= 50)
        correction -= 3;
    return teMin + std::trunc(correction + 0.5);
}

int InertiaClass(double capaTh)
{
    if (capaTh < 250)
        return 1;
    if (capaTh < 500)
        return 2;
    return 3;
}

double ReheatFactorFor(int category, double capaTh, int reheatHours)
{
    const int group = category == 1 || category == 2 ? 1 : 2;
    return ReheatFactor(group, InertiaClass(capaTh), reheatHours);
}

double GroundDepthFactor(int normFamily, double depth)
{
    if (normFamily != 0)
        return 1.45;
    if (depth <= 2)
        return 1.5;
    if (depth <= 5)
        return 1.3;
    return 1.2;
}

double GroundTemperatureFactor(double thetaI, double annualMeanTe, double teDesign)
{
    const double d = thetaI - teDesign;
    return d != 0 ? (thetaI - annualMeanTe) / d : 1;
}

double AdjacentSpaceFactor(double thetaI, double thetaJ, double teDesign)
{
    const double d = thetaI - teDesign;
    return d != 0 ? (thetaI - thetaJ) / d : 0;
}

// ---- Design power ----------------------------------------------------------------------

namespace {

constexpr unsigned KindBit(int kind) { return 1u << kind; }
constexpr unsigned kSurfaceKinds = KindBit(eltElemEnvRoof) | KindBit(eltElemEnvFloor) | KindBit(eltElemEnvWalls);
constexpr unsigned kOpeningKinds = KindBit(eltElemItemWindow) | KindBit(eltElemItemDoor);
static_assert(ElementTypeCount <= 32, "a kind is one bit of an unsigned");

// The kinds of an element's class and of the classes it derives from, one
// bit each: one walk up the class chain answers every IsElementOfKind.
unsigned KindsOf(const TElement* e)
{
    unsigned kinds = 0;
    if (e)
        for (const TElementClass* c = &e->ElementClass(); c; c = c->Parent)
            kinds |= KindBit(c->Type);
    return kinds;
}

// H of an envelope and of the items set directly into it [W/K].
double SurfaceAndItemsH(TElement* envelope)
{
    double h = envelope->HeatTransferCoefficient();
    for (TElement* c : envelope->Children())
        if (IsElementOfKind(c, eltElemItem))
            h += c->HeatTransferCoefficient();
    return h;
}

// The figures of the design power that belong to the zone, step by step in
// the order in which the calculation reads them from the tree (a value drawn
// in an uncertainty run is drawn at its first read), or all taken from an
// earlier read, when the steps read nothing.
class TZoneTermsReader {
public:
    TZoneTermsReader(IHeatedZoneData& zone, TDesignPowerZoneTerms& terms,
                     const TDesignPowerZoneTerms* taken)
        : m_zone(zone), m_terms(terms), m_reads(taken == nullptr)
    {
        if (taken)
            terms = *taken;
    }

    const TDesignClimate& Climate()
    {
        if (m_reads)
            m_terms.Climate = m_zone.DesignClimate();
        return m_terms.Climate;
    }

    // SIA 380/1: the design outdoor temperature by the building's altitude
    // and the zone's time constant, h1 its transmission H of January.
    double DesignTemperature(int family, double h1)
    {
        if (m_reads) {
            m_terms.CapaTh = m_zone.CapaTh();
            m_terms.SRE = m_zone.SRE();
        }
        const double tau = TimeConstant(m_terms.CapaTh, m_terms.SRE, h1);
        if (m_reads)
            m_terms.Altitude = m_zone.Altitude();
        return DesignOutdoorTemperature(family, m_terms.Climate.TeMin, m_terms.Altitude,
                                        m_terms.Climate.Altitude, tau);
    }

    // The design room temperature, and January's, without intermittent heating.
    void RoomTemperatures()
    {
        if (!m_reads)
            return;
        m_terms.ThetaI = m_zone.InternalTemperature(-1, true);
        m_terms.ThetaI1 = m_zone.InternalTemperature(1, true);
    }

    // The largest coefficient of the heating period: a design power is a
    // winter figure, and a rate that varies by month peaks outside it.
    void Ventilation(int family)
    {
        if (!m_reads)
            return;
        double hv = 0;
        ForEachHeatingSeasonMonth(m_zone.FirstHeatingMonth(), m_zone.LastHeatingMonth(), [&](int m) {
            const double v = family == 0 ? m_zone.DesignVentilationH(m) : m_zone.Element().GetVentilationH(m);
            if (v > hv)
                hv = v;
        });
        // Rounded with the fixed rule: the developer option that widens the
        // displayed digits must not change a design figure.
        m_terms.HVentilation = RoundDecimals(hv, 1);
    }

    void Reheat()
    {
        if (!m_reads)
            return;
        m_terms.fRH = 0;
        m_terms.PhiRH = 0;
        if (m_zone.InterHeating() != 0) {
            m_terms.fRH = ReheatFactorFor(m_zone.Category(), m_zone.CapaTh(), m_zone.ReheatHours());
            m_terms.PhiRH = m_zone.SRE0() * m_terms.fRH;
        }
    }

    void HotWater()
    {
        if (!m_reads)
            return;
        m_terms.PhiWater = m_zone.SRE() > 0 ? RoundDecimals(m_zone.SRE0() * m_zone.SeasonHotWaterEnergy()
                                                                / 8760 * 0.2777 * 1000,
                                                            0)
                                            : 0;
    }

private:
    IHeatedZoneData& m_zone;
    TDesignPowerZoneTerms& m_terms;
    const bool m_reads;
};

// The design-power terms of the elements in their order. The items follow
// their surface: its mean b is worked out once for all of them. An element
// that is neither a surface nor set into one takes the b of the element
// before it.
class TElementTermsReader {
public:
    explicit TElementTermsReader(TElemZone& zone) : m_zone(zone) {}

    // The b that the element's terms are counted with.
    double B() const { return m_b; }

    // The terms of an element read before; t holds its b x H of January.
    void Take(TDesignPowerTerm& t, const TDesignPowerTerm& from)
    {
        const double hb1 = t.HB1;
        t = from;
        t.HB1 = hb1;
        if (t.HasB) {
            m_b = t.B;
            // The next surface read from the tree works out its own b.
            m_bSurface = nullptr;
        }
    }

    // The terms of element e from the tree.
    void Read(TDesignPowerTerm& t, TElement* e)
    {
        const unsigned kinds = KindsOf(e);
        if (kinds & kSurfaceKinds) {
            m_b = MeanB(e);
            t.HasB = true;
        } else if (KindsOf(e->Parent()) & kSurfaceKinds) {
            m_b = MeanB(e->Parent());
            t.HasB = true;
        }
        t.B = m_b;
        if (kinds & kOpeningKinds) {
            t.Opening = true;
            t.OpeningH = e->HeatTransferCoefficient();
        }
        // The class chain mirrors the C++ classes: an element of the
        // surface kind is a TElemEnveloppe.
        if (!(kinds & KindBit(eltElemEnveloppe)))
            return;
        auto* envelope = static_cast<TElemEnveloppe*>(e);
        t.H = SurfaceAndItemsH(e);
        t.Against = envelope->GetAgainst_P();
        if (t.Against == agGround) {
            t.Depth = envelope->GetDepth();
        } else if (t.Against == agZone || t.Against == agNeighbour) {
            t.LinkHeated = IsElementOfKind(envelope->Link(), eltElemZoneHeated);
            // The temperature beyond the surface as seen from this zone: for
            // a surface of this zone the linked zone's, for a surface of the
            // zone beyond (linked to this one) that zone's, else the
            // neighbour's.
            if (t.LinkHeated || t.Against == agNeighbour)
                t.ThetaJ = envelope->GetAdjacentTemperature(1, &m_zone);
        }
    }

private:
    double MeanB(TElement* surface)
    {
        if (surface != m_bSurface) {
            m_b = surface->MeanReductionFactor();
            m_bSurface = surface;
        }
        return m_b;
    }

    TElemZone& m_zone;
    double m_b = 0;
    const TElement* m_bSurface = nullptr;
};

// Adds an element's terms, counted with b, to the coefficients by boundary.
void AddElementTerms(TAHeatingPower& power, const TDesignPowerTerm& t, double b, int family,
                     double fg, double thetaI1)
{
    const double groundWater = 1;
    if (t.Opening)
        power.HOpenings += t.OpeningH * b;
    const double h = t.H;
    switch (t.Against) {
    case agExterior:
        power.HTie += h;
        break;
    case agGround:
        power.HTig += h * b * GroundDepthFactor(family, t.Depth) * fg * groundWater;
        break;
    case agUnheated:
        power.HTiue += h * b;
        break;
    case agZone:
    case agNeighbour:
        if (!t.LinkHeated && t.Against == agZone)
            power.HTiue += h * b;
        else
            power.HTij += h * AdjacentSpaceFactor(thetaI1, t.ThetaJ, power.TeDesign);
        break;
    default:
        break;
    }
}

}  // namespace

void ComputeHeatingPower(IHeatedZoneData& zone, TAHeatingPower& power,
                         const QList<TElement*>* elements)
{
    QList<TElement*> collected;
    if (!elements) {
        collected = CollectZoneElements(zone.Element());
        elements = &collected;
    }
    TDesignPowerRead read;
    ComputeHeatingPower(zone, power, *elements, read);
}

void ComputeHeatingPower(IHeatedZoneData& zone, TAHeatingPower& power,
                         const QList<TElement*>& elements, TDesignPowerRead& read,
                         const TDesignPowerSource& source)
{
    const std::size_t count = static_cast<std::size_t>(elements.size());
    const std::vector<TDesignPowerTerm>* from = source.Terms;
    if (!from || !source.Taken || from->size() != count || source.Taken->size() != count)
        from = nullptr;
    const auto takes = [&](std::size_t i) { return from && (*source.Taken)[i] != 0; };
    std::vector<TDesignPowerTerm>& terms = read.Terms;
    terms.assign(count, TDesignPowerTerm{});
    TZoneTermsReader zoneTerms(zone, read.Zone, source.Zone);
    const TDesignPowerZoneTerms& zt = read.Zone;
    const int family = zone.NormFamily();

    power = TAHeatingPower{};
    const TDesignClimate& climate = zoneTerms.Climate();
    power.TeDesign = climate.TeMin;
    if (family == 0) {
        // The zone's transmission H of January, summed as TransmissionH does.
        double h1 = 0;
        for (std::size_t i = 0; i < count; ++i) {
            TElement* e = elements.at(static_cast<qsizetype>(i));
            terms[i].HB1 = takes(i) ? (*from)[i].HB1
                                    : e->ReductionFactor(1) * e->HeatTransferCoefficient();
            h1 += terms[i].HB1;
        }
        power.TeDesign = zoneTerms.DesignTemperature(family, h1);
    }
    zoneTerms.RoomTemperatures();
    const double thetaI = zt.ThetaI;
    const double deltaT = thetaI - power.TeDesign;
    const double fg = GroundTemperatureFactor(thetaI, climate.AnnualMeanTe, power.TeDesign);

    TElementTermsReader elementTerms(zone.Element());
    for (std::size_t i = 0; i < count; ++i) {
        if (takes(i))
            elementTerms.Take(terms[i], (*from)[i]);
        else
            elementTerms.Read(terms[i], elements.at(static_cast<qsizetype>(i)));
        AddElementTerms(power, terms[i], elementTerms.B(), family, fg, zt.ThetaI1);
    }

    zoneTerms.Ventilation(family);
    power.HVentilation = zt.HVentilation;
    power.HTie = RoundDecimals(power.HTie, 1);
    power.HTiue = RoundDecimals(power.HTiue, 1);
    power.HTig = RoundDecimals(power.HTig, 1);
    power.HTij = RoundDecimals(power.HTij, 1);

    zoneTerms.Reheat();
    power.fRH = zt.fRH;
    power.PhiRH = zt.PhiRH;
    power.PhiTotal = RoundDecimals((power.HVentilation + power.HTie + power.HTiue + power.HTig
                                    + power.HTij) * deltaT + power.PhiRH,
                                   1);
    zoneTerms.HotWater();
    power.PhiWater = zt.PhiWater;
}

// ---- Minergie-P -------------------------------------------------------------------------

double MinergiePVentilationCoefficient(int category)
{
    if (category == 1 || category == 2)
        return 0.27;
    if (category == 3)
        return 0.33;
    return 0;
}

double MinergiePVentilationCoefficient(IHeatedZoneData& zone)
{
    return MinergiePVentilationCoefficient(zone.Category());
}

double MinergiePInternalGains(int category)
{
    if (category == 1 || category == 2)
        return 0.7;
    if (category == 3)
        return 0.9;
    return 0;
}

double MinergiePTimeConstant(double capaTh, double sre0, double h)
{
    if (!(h > 0))
        return 0;
    const double tau = capaTh * sre0 * 1000 / (h * 3600);
    return std::isfinite(tau) && tau > 0 ? tau : 0;
}

double MinergiePTimeConstant(IHeatedZoneData& zone, double h)
{
    return MinergiePTimeConstant(zone.CapaTh(), zone.SRE0(), h);
}

double MinergiePDesignTemperature(double tau, double theta)
{
    if (tau <= 50)
        return theta - 3;
    if (tau <= 100)
        return theta - 2;
    if (tau <= 200)
        return theta - 1;
    return theta;
}

namespace {

// Design-day solar gain of a window or window collector.
double DesignSolarGainOf(TElement* e, double north, double east, double west, double south,
                         double horizontal)
{
    if (auto* window = dynamic_cast<TElemItemWindow*>(e))
        return window->GetDesignSolarGain(north, east, west, south, horizontal);
    if (auto* collector = dynamic_cast<TElemItemWinColl*>(e))
        return collector->GetDesignSolarGain(north, east, west, south, horizontal);
    return 0;
}

// Solar gains of a design day whose radiation values are the entries first ..
// first + 4 of the design-day list (north, east, west, south, horizontal).
double DesignDaySolarGains(IHeatedZoneData& zone, int first)
{
    double r[5];
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        r[i] = zone.DesignDayValue(first + i);
        any = any || r[i] > 0;
    }
    const double sre = zone.SRE();
    if (!any || !(sre > 0))
        return 0;
    double sum = 0;
    for (TElement* e : CollectZoneElements(zone.Element()))
        sum += DesignSolarGainOf(e, r[0], r[1], r[2], r[3], r[4]);
    return sum / sre;
}

}  // namespace

double MinergiePSolarGainsDay1(IHeatedZoneData& zone)
{
    return DesignDaySolarGains(zone, 1);
}

double MinergiePSolarGainsDay2(IHeatedZoneData& zone)
{
    return DesignDaySolarGains(zone, 7);
}

double MinergiePSpecificPower(IHeatedZoneData& zone, double solarFactor)
{
    const double sre = zone.SRE();
    if (!(sre > 0))
        return 0;
    // The design power of the zone's kept calculation model, else read anew.
    TAHeatingPower power;
    if (const auto kept = KeptZoneFlatModel(zone, CollectZoneElements(zone.Element())))
        power = kept->Power;
    else
        ComputeHeatingPower(zone, power);
    const double ht = power.HTie + power.HTiue + power.HTig + power.HTij;
    const double h = ht + AirHeatCapacity(zone.CalculationAltitude())
                              * MinergiePVentilationCoefficient(zone) * zone.SRE0();
    const double tau = MinergiePTimeConstant(zone, h);
    const double thetaI = zone.InternalTemperature(1, false);
    const double gains = MinergiePInternalGains(zone.Category());
    double result = 0;
    for (int day = 1; day <= 2; ++day) {
        double thetaE = zone.DesignDayValue(day == 1 ? 0 : 6);
        if (thetaE == 0)
            thetaE = zone.DesignClimate().TeMin;
        thetaE = MinergiePDesignTemperature(tau, thetaE);
        const double solar = day == 1 ? MinergiePSolarGainsDay1(zone) : MinergiePSolarGainsDay2(zone);
        const double p = (thetaI - thetaE) * h / sre - gains - solarFactor * solar;
        result = day == 1 ? p : std::max(result, p);
    }
    return result;
}
