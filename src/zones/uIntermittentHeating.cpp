#include "zones/uIntermittentHeating.h"

#include <algorithm>
#include <cmath>

const double IntermittentHicTable[IntermittentInertiaClassCount] = {16, 20, 24, 28, 36};
const double IntermittentCmTable[IntermittentInertiaClassCount] = {
    18.0555, 22.2222, 30.5556, 43.0556, 55.5556};

namespace {

using Status = TIntermittentStatus;

// max(ln x, 0): the number of time constants a decay from x down to 1 takes,
// none when x is at most 1. A ratio that is not positive has no logarithm; the
// decay it stands for never starts, so it takes no time either.
double DecayTimes(double x)
{
    if (!(x > 0) || !std::isfinite(x))
        return 0;
    return std::max(std::log(x), 0.0);
}

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The set point, the reduced temperature and the period are the same for the
// reference run of a fixed restart and the real run; the outdoor temperature
// and the restart rule differ.
struct TPeriod {
    double thetaI;
    double thetaR;
    double t;
    double teMin;
};

// Steps 4 and 5: steady states and the target of the cooling.
Status SteadyStates(const TIntermittentParameters& p, const TPeriod& d, double thetaE,
                    TIntermittentPhases& ph, double& basePower)
{
    ph.ThetaS0 = thetaE + p.c * (d.thetaI - thetaE);
    ph.ThetaSR = thetaE + p.c * (d.thetaR - thetaE);
    ph.ThetaMax = thetaE + p.P / p.H;
    ph.ThetaSM = thetaE + p.c * (ph.ThetaMax - thetaE);
    // With no power to spare above the set point the room could never be
    // brought back after a reduction: the set point counts as out of reach.
    if (!(d.thetaI < ph.ThetaMax))
        return Status::OutOfReach;
    if (p.Mode == 1) {
        ph.ThetaT = thetaE;
    } else {
        ph.ThetaT = std::max(thetaE, d.thetaR);
        basePower = ph.ThetaT == d.teMin ? 0 : (ph.ThetaT - thetaE) * p.H;
    }
    ph.ThetaST = thetaE + p.c * (ph.ThetaT - thetaE);
    return Status::Ok;
}

// Air at the end of a cooling of length tCool and the mass state that follows
// when the air does not fall to the reduced temperature.
void CoolWithoutHold(const TIntermittentParameters& p, TIntermittentPhases& ph)
{
    ph.ThetaA = std::exp(-ph.TCool / p.Tau1) * (ph.ThetaS0 - ph.ThetaST) * p.r + ph.ThetaT;
    ph.ThetaS1 = ph.TCool != 0 ? (ph.ThetaA - ph.ThetaT) / p.r + ph.ThetaST : ph.ThetaS0;
    ph.THold = 0;
    ph.ThetaS2 = ph.ThetaS1;
}

// Cooling until the air reaches the reduced temperature.
void CoolToReduced(const TIntermittentParameters& p, const TPeriod& d, TIntermittentPhases& ph)
{
    const double drop = d.thetaR - ph.ThetaT;
    ph.TCool = drop == 0 ? 0 : DecayTimes((ph.ThetaS0 - ph.ThetaST) * p.r / drop) * p.Tau1;
    ph.ThetaS1 = ph.TCool != 0 ? drop / p.r + ph.ThetaST : ph.ThetaS0;
}

// Mass temperature at the end of a hold of ph.THold hours.
void Hold(const TIntermittentParameters& p, TIntermittentPhases& ph)
{
    ph.ThetaS2 = ph.THold > 0
                     ? std::exp(-ph.THold / p.Tau2) * (ph.ThetaS1 - ph.ThetaSR) + ph.ThetaSR
                     : ph.ThetaS1;
}

// Step 6: restart just in time.
void OptimisedRestart(const TIntermittentParameters& p, const TPeriod& d,
                      TIntermittentPhases& ph)
{
    const double reserve = ph.ThetaMax - d.thetaI;  // > 0 (SteadyStates)
    const double x = std::exp(-d.t / p.Tau1) * (ph.ThetaS0 - ph.ThetaST) * p.r + reserve;
    ph.TReheat = x != 0 ? DecayTimes((ph.ThetaSM - ph.ThetaST) * p.r / x) * p.Tau1 : 0;
    ph.TCool = d.t - ph.TReheat;
    CoolWithoutHold(p, ph);
    if (d.thetaR <= ph.ThetaA)
        return;
    CoolToReduced(p, d, ph);
    const double y = (ph.ThetaSM - ph.ThetaSR) * p.r / reserve;
    ph.THold = y > 0 ? std::max(d.t - ph.TCool - std::max(std::log(y) * p.Tau1, 0.0), 0.0)
                     : std::max(d.t - ph.TCool, 0.0);
    Hold(p, ph);
    ph.TReheat = DecayTimes((ph.ThetaSM - ph.ThetaS2) * p.r / reserve) * p.Tau1;
}

// Step 7: restart a fixed time before the end of the period.
Status FixedRestart(const TIntermittentParameters& p, const TPeriod& d, double tFix,
                    TIntermittentPhases& ph)
{
    const double reserve = ph.ThetaMax - d.thetaI;  // > 0 (SteadyStates)
    ph.TFix = tFix;
    ph.TReheat = tFix;
    ph.TCool = d.t - ph.TReheat;
    CoolWithoutHold(p, ph);
    if (p.Mode == 1 && d.thetaR > ph.ThetaA) {
        CoolToReduced(p, d, ph);
        ph.THold = d.t - ph.TCool - ph.TReheat;
        if (ph.THold > 0)
            Hold(p, ph);
        else {
            ph.THold = 0;
            ph.ThetaS2 = ph.ThetaS1;
        }
    }
    const double z = (ph.ThetaSM - ph.ThetaS2) * p.r / reserve;
    if (z < 0)
        return Status::RestartNotPossible;
    ph.TReheat = DecayTimes(z) * p.Tau1;
    // The reheat must end within the time the fixed restart leaves; the small
    // margin lets a run at the reference conditions pass despite rounding.
    if (ph.TReheat > tFix + 1e-9 * std::max(1.0, d.t))
        return Status::RestartNotPossible;
    return Status::Ok;
}

// Steps 8 and 9: end of the reheat, rest of the period and mean air temperature.
double MeanOverPeriod(const TIntermittentParameters& p, const TPeriod& d,
                      TIntermittentPhases& ph)
{
    ph.ThetaSEnd = ph.TReheat != 0 ? (d.thetaI - ph.ThetaMax) / p.r + ph.ThetaSM : ph.ThetaS2;
    ph.TRest = d.t - (ph.TCool + ph.THold + ph.TReheat);
    return (ph.ThetaT * ph.TCool + d.thetaR * ph.THold + ph.ThetaMax * ph.TReheat
            + d.thetaI * ph.TRest
            + p.r * p.Tau1 * (ph.ThetaS0 - ph.ThetaS1 + ph.ThetaS2 - ph.ThetaSEnd))
           / d.t;
}

} // namespace

TIntermittentParameters PrepareIntermittentHeating(const TIntermittentInputs& in)
{
    TIntermittentParameters p;
    p.H = in.HVentilation + in.HTie + in.HTiue + in.HTig + in.HTij;
    p.Hw = in.HOpenings + in.HVentilation;
    p.A = in.SRE0;
    p.P0 = in.PhiTotal - in.PhiRH;
    p.P = in.IntElectHeat ? p.P0 * 1.0 + 25 * p.A : p.P0 * 1.2;
    p.Mode = in.InterHeating == 1 ? 1 : (in.InterHeating == 2 || in.InterHeating == 3 ? 2 : 0);
    p.Restart = in.IntOptHeat ? 1 : 2;

    p.Status = Status::InvalidInputs;
    const int k = in.IntHics;
    if (!(p.H > 0) || !(p.A > 0) || !(in.ThetaI > 0) || !(p.P > 0) || !(p.Hw >= 0)
        || p.Mode == 0 || k < 0 || k >= IntermittentInertiaClassCount
        || !AllFinite({p.H, p.Hw, p.A, p.P0, p.P, in.ThetaE, in.ThetaI, in.TeMin}))
        return p;

    p.His = IntermittentHicTable[k] * p.A;
    // The opaque part of H runs from the air through the mass to the outside:
    // His and Hem in series. Openings beyond H (rounded coefficients) leave no
    // opaque part; one at least as large as His cannot be split.
    const double opaque = std::max(p.H - p.Hw, 0.0);
    if (!(p.His - opaque > 0))
        return p;
    p.Hem = opaque * p.His / (p.His - opaque);
    p.c = p.His / (p.His + p.Hem);
    p.r = p.His / (p.His + p.Hw);
    p.Cm = p.A * IntermittentCmTable[k];
    p.Tau1 = p.c * p.Cm / (p.r * p.H);
    p.Tau2 = p.Cm / (p.Hem + p.His);
    if (AllFinite({p.His, p.Hem, p.c, p.r, p.Cm, p.Tau1, p.Tau2}) && p.Tau1 > 0 && p.Tau2 > 0)
        p.Status = Status::Ok;
    return p;
}

TIntermittentResult ComputeIntermittentHeating(const TIntermittentInputs& in,
                                               double reducedTemperature, double hours)
{
    TIntermittentResult res;
    res.Parameters = PrepareIntermittentHeating(in);
    const TIntermittentParameters& p = res.Parameters;
    res.MeanTemperature = in.ThetaI;
    res.AvailablePower = p.P;
    res.BasePower = p.P0;
    res.Status = p.Status;
    if (res.Status != Status::Ok)
        return res;
    if (!(hours > 0) || !AllFinite({hours, reducedTemperature})) {
        res.Status = Status::InvalidInputs;
        return res;
    }

    const TPeriod d{in.ThetaI, reducedTemperature, hours, in.TeMin};
    TIntermittentPhases& ph = res.Phases;
    double basePower = p.P0;
    double tFix = 0;
    if (p.Restart == 2) {
        // Reference run: optimised restart at 0 °C outside.
        TIntermittentPhases ref;
        double refBase = p.P0;
        res.Status = SteadyStates(p, d, 0, ref, refBase);
        if (res.Status != Status::Ok)
            return res;
        OptimisedRestart(p, d, ref);
        MeanOverPeriod(p, d, ref);
        tFix = ref.TReheat + ref.TRest;
    }

    res.Status = SteadyStates(p, d, in.ThetaE, ph, basePower);
    res.BasePower = basePower;
    if (res.Status != Status::Ok)
        return res;
    if (p.Restart == 1)
        OptimisedRestart(p, d, ph);
    else
        res.Status = FixedRestart(p, d, tFix, ph);
    if (res.Status != Status::Ok)
        return res;

    const double mean = MeanOverPeriod(p, d, ph);
    if (!AllFinite({mean, ph.ThetaA, ph.ThetaS1, ph.ThetaS2, ph.ThetaSEnd, ph.TCool, ph.THold,
                    ph.TReheat, ph.TRest, res.BasePower})) {
        res.Status = Status::InvalidInputs;
        return res;
    }
    res.MeanTemperature = mean;
    return res;
}

double IntermittentWeeklyMean(double theta, double dayHours, double dayMean,
                              double weekendHours, double weekendMean)
{
    if (dayHours == 0)
        return theta;
    if (weekendHours != 0)
        return (weekendHours * weekendMean + 4 * dayHours * dayMean
                + (168 - weekendHours - 4 * dayHours) * theta)
               / 168;
    return (7 * dayHours * dayMean + (168 - 7 * dayHours) * theta) / 168;
}
