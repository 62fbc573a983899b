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
    // The zone's own figures, read from the tree in the order of the
    // calculation unless they are taken.
    TDesignPowerZoneTerms& zt = read.Zone;
    const bool takesZone = source.Zone != nullptr;
    if (takesZone)
        zt = *source.Zone;

    TElemZone& z = zone.Element();
    const int family = zone.NormFamily();

    power = TAHeatingPower{};
    if (!takesZone)
        zt.Climate = zone.DesignClimate();
    const TDesignClimate& climate = zt.Climate;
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
        if (!takesZone) {
            zt.CapaTh = zone.CapaTh();
            zt.SRE = zone.SRE();
        }
        const double tau = TimeConstant(zt.CapaTh, zt.SRE, h1);
        if (!takesZone)
            zt.Altitude = zone.Altitude();
        power.TeDesign = DesignOutdoorTemperature(family, climate.TeMin, zt.Altitude,
                                                  climate.Altitude, tau);
    }
    if (!takesZone) {
        zt.ThetaI = zone.InternalTemperature(-1, true);
        zt.ThetaI1 = zone.InternalTemperature(1, true);
    }
    const double thetaI = zt.ThetaI;
    const double deltaT = thetaI - power.TeDesign;
    const double fg = GroundTemperatureFactor(thetaI, climate.AnnualMeanTe, power.TeDesign);
    const double groundWater = 1;
    const double thetaI1 = zt.ThetaI1;

    // The items follow their surface: its mean b is worked out once for all.
    // An element that is neither a surface nor set into one takes the b of
    // the element before it.
    double b = 0;
    const TElement* bSurface = nullptr;
    const auto meanB = [&](TElement* surface) {
        if (surface != bSurface) {
            b = surface->MeanReductionFactor();
            bSurface = surface;
        }
        return b;
    };
    for (std::size_t i = 0; i < count; ++i) {
        TDesignPowerTerm& t = terms[i];
        if (takes(i)) {
            const double hb1 = t.HB1;
            t = (*from)[i];
            t.HB1 = hb1;
            if (t.HasB) {
                b = t.B;
                // The next surface read from the tree works out its own b.
                bSurface = nullptr;
            }
        } else {
            TElement* e = elements.at(static_cast<qsizetype>(i));
            const unsigned kinds = KindsOf(e);
            if (kinds & kSurfaceKinds) {
                b = meanB(e);
                t.HasB = true;
            } else if (KindsOf(e->Parent()) & kSurfaceKinds) {
                b = meanB(e->Parent());
                t.HasB = true;
            }
            t.B = b;
            if (kinds & kOpeningKinds) {
                t.Opening = true;
                t.OpeningH = e->HeatTransferCoefficient();
            }
            // The class chain mirrors the C++ classes: an element of the
            // surface kind is a TElemEnveloppe.
            if (kinds & KindBit(eltElemEnveloppe)) {
                auto* envelope = static_cast<TElemEnveloppe*>(e);
                t.H = SurfaceAndItemsH(e);
                t.Against = envelope->GetAgainst_P();
                if (t.Against == agGround) {
                    t.Depth = envelope->GetDepth();
                } else if (t.Against == agZone || t.Against == agNeighbour) {
                    t.LinkHeated = IsElementOfKind(envelope->Link(), eltElemZoneHeated);
                    // The temperature beyond the surface as seen from this
                    // zone: for a surface of this zone the linked zone's, for
                    // a surface of the zone beyond (linked to this one) that
                    // zone's, else the neighbour's.
                    if (t.LinkHeated || t.Against == agNeighbour)
                        t.ThetaJ = envelope->GetAdjacentTemperature(1, &z);
                }
            }
        }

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

    if (!takesZone) {
        // The largest coefficient of the heating period: a design power is a
        // winter figure, and a rate that varies by month peaks outside it.
        double hv = 0;
        ForEachHeatingSeasonMonth(zone.FirstHeatingMonth(), zone.LastHeatingMonth(), [&](int m) {
            const double v = family == 0 ? zone.DesignVentilationH(m) : z.GetVentilationH(m);
            if (v > hv)
                hv = v;
        });
        // Rounded with the fixed rule: the developer option that widens the
        // displayed digits must not change a design figure.
        zt.HVentilation = RoundDecimals(hv, 1);
    }
    power.HVentilation = zt.HVentilation;
    power.HTie = RoundDecimals(power.HTie, 1);
    power.HTiue = RoundDecimals(power.HTiue, 1);
    power.HTig = RoundDecimals(power.HTig, 1);
    power.HTij = RoundDecimals(power.HTij, 1);

    if (!takesZone) {
        zt.fRH = 0;
        zt.PhiRH = 0;
        if (zone.InterHeating() != 0) {
            zt.fRH = ReheatFactorFor(zone.Category(), zone.CapaTh(), zone.ReheatHours());
            zt.PhiRH = zone.SRE0() * zt.fRH;
        }
    }
    power.fRH = zt.fRH;
    power.PhiRH = zt.PhiRH;
    power.PhiTotal = RoundDecimals((power.HVentilation + power.HTie + power.HTiue + power.HTig
                                    + power.HTij) * deltaT + power.PhiRH,
                                   1);
    if (!takesZone)
        zt.PhiWater = zone.SRE() > 0 ? RoundDecimals(zone.SRE0() * zone.SeasonHotWaterEnergy()
                                                         / 8760 * 0.2777 * 1000,
                                                     0)
                                     : 0;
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
