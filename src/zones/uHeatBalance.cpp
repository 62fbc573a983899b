// Monthly heat balance of a heated zone.
#include "uHeatBalance.h"

#include "uElemZone.h"
#include "uZoneFlatModel.h"
#include "uElement.h"

#include <algorithm>
#include <cmath>

// Walks up the Parent chain from the element's own class and stops at the first class whose Type
// equals kind. A null element, or a chain with no such class, gives false.
bool IsElementOfKind(const TElement* element, int kind)
{
    if (!element)
        return false;
    for (const TElementClass* c = &element->ElementClass(); c; c = c->Parent)
        if (c->Type == kind)
            return true;
    return false;
}

bool IsSolarSystemElement(const TElement* element)
{
    return IsElementOfKind(element, eltElemSolarCaptor) || IsElementOfKind(element, eltElemSolarStock);
}

QList<TElement*> CollectZoneElements(TElement& zone)
{
    QList<TElement*> list;
    // Room for the elements of most zones at once.
    list.reserve(64);
    zone.CollectDescendants(list);
    return list;
}

TMonthlyBalance ComputeMonthlyBalance(IHeatedZoneData& zone, int month,
                                      const QList<TElement*>* elements)
{
    QList<TElement*> collected;
    // Without a caller's list, the elements are collected into the local list, which lives until
    // the return. Callers that balance several months can collect once and pass the same list, so
    // the tree is not walked again for every month.
    if (!elements) {
        collected = CollectZoneElements(zone.Element());
        elements = &collected;
    }
    TZoneFlatModel f;
    // The flat model is sized for the element count before ReadMonth fills it for this month;
    // Balance then works only on what was read.
    f.SizeFor(static_cast<int>(elements->size()));
    f.ReadMonth(zone, *elements, month);
    return f.Balance(month);
}

double TransmissionH(const QList<TElement*>& elements, int month)
{
    double h = 0;
    // Each element counts with its reduction factor of this month, so the sum changes from month
    // to month.
    for (TElement* e : elements)
        h += e->ReductionFactor(month) * e->HeatTransferCoefficient();
    return h;
}

double ZoneTransmissionH(IHeatedZoneData& zone, int month)
{
    return TransmissionH(CollectZoneElements(zone.Element()), month);
}

double TimeConstant(double capaTh, double area, double transmissionH)
{
    // The negated test also catches a NaN coefficient, not only zero or negative ones.
    if (!(transmissionH > 0))
        return 0;
    // Worked example: capacity 300 kJ/(m2 K), area 100 m2 and H 200 W/K give 300 x 100 / 200 / 3.6
    // = 41.7 h. The division by 3.6 turns kJ per W into hours.
    const double tau = capaTh * area / transmissionH / 3.6;
    return std::isfinite(tau) && tau > 0 ? tau : 0;
}

double ZoneTimeConstant(IHeatedZoneData& zone, int month)
{
    return TimeConstant(zone.CapaTh(), zone.SRE(), ZoneTransmissionH(zone, month));
}

double GainUtilisation(double gamma, double a)
{
    // A NaN exponent fails this test as well and gives 0.
    if (!(a > 0))
        return 0;
    // No gains, or a negative ratio, means every gain is used.
    if (gamma <= 0)
        return 1;
    if (gamma == 1)
        return a / (a + 1);
    // (1 - g^a) / (1 - g^(a+1)) written with expm1 around ln g: no cancellation
    // near 1, and above 1 divided through by g^(a+1) so that nothing overflows.
    const double l = std::log(gamma);
    // Worked example for gamma 0.5 and a 2: expm1(2 ln 0.5) = -0.75 and expm1(3 ln 0.5) = -0.875,
    // giving 0.857, the same as (1 - 0.25) / (1 - 0.125).
    if (l < 0)
        return std::expm1(a * l) / std::expm1((a + 1) * l);
    // Worked example for gamma 2 and a 1: 0.5 x expm1(-ln 2) / expm1(-2 ln 2) = 0.5 x (-0.5) /
    // (-0.75) = 1/3, the same as (1 - 2) / (1 - 4).
    return std::exp(-l) * std::expm1(-a * l) / std::expm1(-(a + 1) * l);
}

namespace {

// a0 and tau0 of the EN 13790 and Italian families.
void EnParameters(double tau, double& a0, double& tau0)
{
    if (tau >= 12) {
        a0 = 1.0;
        tau0 = 15;
    } else {
        a0 = 0.8;
        tau0 = 70;
    }
}

}  // namespace

double UtilisationFactor(int normFamily, double gamma, double regulation, double tau)
{
    // The clamp comes before the family choice, so both branches see the same ratio.
    gamma = std::max(0.0, gamma);
    if (normFamily == 1 || normFamily == 2) {
        double a0 = 0;
        double tau0 = 0;
        EnParameters(tau, a0, tau0);
        return GainUtilisation(gamma, a0 + tau / tau0);
    }
    // Regulation is compared as a double. Only exact 2 or 3 lower k; any other value keeps 1.
    // Example: tau 32 h and regulation 2 give 0.9 x GainUtilisation(gamma, 3).
    double k = 1.0;
    if (regulation == 2)
        k = 0.9;
    else if (regulation == 3)
        k = 0.8;
    return k * GainUtilisation(gamma, 1 + tau / 16);
}

double PostCalcUtilisationFactor(int normFamily, double a0, double tau0, double gamma,
                                 double tau, double regulationFactor)
{
    if (normFamily == 0) {
        const double a = tau0 > 0 ? a0 + tau / tau0 : a0;
        // (A ratio that is no number gives a factor that is none.)
        return !(gamma <= 0) ? GainUtilisation(gamma, a) * regulationFactor : 0;
    }
    if (normFamily == 1 || normFamily == 2) {
        // For these families the caller's a0 and tau0 are overwritten by the time-constant rule,
        // so the values passed in have no effect.
        EnParameters(tau, a0, tau0);
        return !(gamma <= 0) ? GainUtilisation(gamma, a0 + tau / tau0) : 0;
    }
    return 0;
}

double RegulationFactor(int heatingRegulation)
{
    switch (heatingRegulation) {
    case 2:
        return 0.9;
    case 3:
        return 0.8;
    default:
        return 1.0;
    }
}
