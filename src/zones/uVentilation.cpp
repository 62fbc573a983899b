/*
 * Turns a zone's ventilation record into monthly air rates, volume flows and heat-transfer
 * coefficients. MonthlyAirRate gives a rate per m2 that FlowWithoutVariation scales by SRE0 and
 * blends over the 24 hours of a day with the mechanical flow. That mechanical flow adds
 * InfiltrationFlow, which is built from InfiltrationCoefficients. AirFlow and DesignVentilationH
 * both start from this blended flow: the first applies the what-if factor, the second raises the
 * flow to a design minimum.
 */
#include "uVentilation.h"

#include "uErrors.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "uStandardValues.h"

#include <algorithm>

namespace {

// The calculation type under which the Luxembourg variant replaces the monthly rate.
constexpr int ctSIAJust = 1;
// Below this mean rate a varying rate is taken as no ventilation at all.
constexpr double MinimumMeanAirRate = 0.00005;
// Air changes per hour of the net volume under the Luxembourg variant.
constexpr double LuxembourgAirChange = 0.45;

// A class 1..3 stored as a real, or 0 for anything else.
int ClassOf(double value)
{
    // Exact comparison: 2.5 or 1.0001 gives 0, which later selects the default coefficients.
    if (value == 1)
        return 1;
    if (value == 2)
        return 2;
    if (value == 3)
        return 3;
    return 0;
}

// Steps 1 to 3 of the mean flow: natural day and night flows and, when it
// runs, the mechanical flow, weighted by their hours [m3/h].
double FlowWithoutVariation(const TVentilationInputs& in, int month)
{
    double dayFlow, nightFlow;
    if (FixedAirRate(in)) {
        dayFlow = in.AirRateDay * in.SRE0;
        nightFlow = in.AirRateNight * in.SRE0;
    } else {
        dayFlow = nightFlow = MonthlyAirRate(in, month) * in.SRE0;
    }

    // Without fans, presence hours take the day flow and the rest the night flow.
    double both = 0, fanOnly = 0, presenceOnly = in.OccPeople, neither = 24 - in.OccPeople;
    double mechanical = 0;
    if (MechanicalVentilationRuns(in)) {
        // Example: OccPeople 10 and VentOn 14 give both 10, presenceOnly 0, fanOnly 4 and neither
        // 10, still 24 hours in all.
        both = std::min(in.OccPeople, in.VentOn);  // presence with the fans on
        presenceOnly = in.OccPeople - both;
        fanOnly = in.VentOn - both;
        neither = 24 - in.OccPeople - fanOnly;
        // The larger of supply and extract, less what the recovery returns: 300 and 200 m3/h at
        // 0.8 give 60, plus infiltration.
        mechanical = std::max(in.AirFlowE, in.AirFlowS) * (1 - in.RecoveryEff)
            + InfiltrationFlow(in);
    }
    return (mechanical * both + dayFlow * presenceOnly + mechanical * fanOnly
            + nightFlow * neither)
        / 24;
}

} // namespace

bool FixedAirRate(const TVentilationInputs& in)
{
    return ValidValueSetMode(in.ValueSetMode) != 0 || in.AirChange == 1;
}

double MonthlyAirRate(const TVentilationInputs& in, int month)
{
    double rate = 0;
    if (FixedAirRate(in)) {
        rate = (in.AirRateDay * in.OccPeople + in.AirRateNight * (24 - in.OccPeople)) / 24;
    } else if (in.AirRateMean > MinimumMeanAirRate && in.StationFound) {
        if (month < 1 || month > 12)
            throw EConvertError(QStringLiteral("month %1 outside 1..12").arg(month));
        rate = std::max(in.AirRateMin,
                        in.AirRateMean - (in.AnnualMeanTe - in.MonthMeanTe[month]) / 28);
    }
    if (in.Luxembourg && in.CalcType == ctSIAJust)
        rate = in.SRE0 > 0 ? in.NetVolume * LuxembourgAirChange / in.SRE0 : 0;
    return rate;
}

bool MechanicalVentilationRuns(const TVentilationInputs& in)
{
    return in.Ventilation == 1 && in.NetVolume > 0 && ValidValueSetMode(in.ValueSetMode) == 0;
}

TInfiltrationCoefficients InfiltrationCoefficients(const TVentilationInputs& in)
{
    TInfiltrationCoefficients c;
    c.f = 15;
    switch (ClassOf(in.Shielding)) {
    case 1:
        c.e = 0.04;
        break;
    case 2:
        c.e = 0.07;
        break;
    case 3:
        c.e = 0.1;
        break;
    default:
        c.e = 0;
        break;
    }

    switch (in.NormFamily) {
    case nfSIA: {
        switch (in.WorksCategory) {
        case 1:
        case 3:
            c.q50 = 0.5;
            break;
        case 2:
        case 4:
            c.q50 = 1.0;
            break;
        default:
            c.q50 = 0;
            break;
        }
        const double areaPerVolume = in.NetVolume > 0 ? in.ExteriorArea / in.NetVolume : 0;
        // Example: q50 0.5 with 300 m2 of exterior area over 600 m3 gives 1.25; tightness class 1
        // then makes it 6.25.
        c.n50 = c.q50 * 5 * areaPerVolume;
        switch (ClassOf(in.Tightness)) {
        case 1:
            c.n50 *= 5;
            break;
        case 2:
            c.n50 *= 2;
            break;
        default:
            break;
        }
        break;
    }
    case nfCEN:
    case nfItaly:
        switch (ClassOf(in.Tightness)) {
        case 1:
            c.n50 = 7.5;
            break;
        case 2:
            c.n50 = 3.5;
            break;
        case 3:
            c.n50 = 1.5;
            break;
        default:
            c.n50 = 0;
            break;
        }
        if (in.Category == 2)
            c.n50 *= 2;
        break;
    case nfSBEM:
        // Zeroes every coefficient, so InfiltrationFlow returns 0.
        c = TInfiltrationCoefficients();
        break;
    default:
        break;
    }
    return c;
}

double InfiltrationFlow(const TVentilationInputs& in)
{
    const double v = in.NetVolume;
    if (v <= 0)
        return 0;
    const TInfiltrationCoefficients c = InfiltrationCoefficients(in);
    // Without a shielding coefficient the formula tends to 0 (e in the
    // numerator, 1/e in the denominator): no infiltration, no division by 0.
    if (c.n50 == 0 || c.e <= 0)
        return 0;
    // Example: supply 300, extract 200, V 600, n50 1.25, e 0.07, f 15 gives unbalance ≈ 0.133 and
    // a flow of 52.5 / 4.81 ≈ 10.9 m3/h; balanced flows give the full V n50 e.
    const double unbalance = (in.AirFlowS - in.AirFlowE) / (v * c.n50);
    return v * c.n50 * c.e / (1 + (c.f / c.e) * unbalance * unbalance);
}

double AirFlow(const TVentilationInputs& in, int month)
{
    double flow = FlowWithoutVariation(in, month);
    // A factor of 0 means no variation, so the flow stays as it is.
    if (in.VariationActive && ValidValueSetMode(in.ValueSetMode) == 0
        && in.VentilationFactor != 0)
        flow *= in.VentilationFactor;
    return flow;
}

double VentilationH(const TVentilationInputs& in, int month)
{
    return AirHeatCapacity(in.Altitude) * AirFlow(in, month);
}

double DesignVentilationH(const TVentilationInputs& in, int month)
{
    double flow = FlowWithoutVariation(in, month);
    const double minimum = in.SRE0 * StandardValue(sqAirRateDay, 1, in.Category);
    // Only natural ventilation in mode 0 is raised; mechanically ventilated zones keep their
    // blended flow.
    if (flow < minimum && in.Ventilation != 1 && ValidValueSetMode(in.ValueSetMode) == 0)
        flow = minimum;
    return AirHeatCapacity(in.Altitude) * flow;
}

double MonthlyVentilationLoss(double ventilationH, double roomTemperature,
                              double outdoorTemperature, int month)
{
    // 0.0864 = 86400 s per day / 1e6, turning W·days into MJ: 100 W/K, 20 K and 31 days give
    // 5356.8 MJ.
    return ventilationH * (roomTemperature - outdoorTemperature) * MonthDayCount(month) * 0.0864;
}
