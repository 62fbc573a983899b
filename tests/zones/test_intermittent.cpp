#include "zones/uIntermittentHeating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The model's closed-form phases are checked against a step-by-step
// simulation of the same two-node building: room air without capacity,
// coupled to the outside by Hw and to the mass by His; the mass, of capacity
// Cm, coupled to the outside by Hem. The simulation knows nothing of the
// model's formulas: it integrates the mass temperature in small steps under a
// thermostat that switches off (or to reduced power), holds the reduced
// temperature, reheats at full power and holds the set point.

namespace {

using Status = TIntermittentStatus;

// A zone of 100 m2, H = 150 W/K (80 W/K straight from the air), inertia class
// 2 and 4200 W of base power; January at 0 °C outside, set point 20 °C.
TIntermittentInputs Zone()
{
    TIntermittentInputs in;
    in.HVentilation = 50;
    in.HTie = 80;
    in.HTiue = 10;
    in.HTig = 10;
    in.HTij = 0;
    in.HOpenings = 30;
    in.PhiTotal = 4800;
    in.PhiRH = 600;
    in.SRE0 = 100;
    in.InterHeating = 1;
    in.IntHics = 2;
    in.IntOptHeat = true;
    in.IntElectHeat = false;
    in.ThetaE = 0;
    in.ThetaI = 20;
    in.TeMin = -8;
    return in;
}

struct Building {
    double His, Hw, Hem, Cm, P, H;
};

// The building of the inputs, from its physical description.
Building Plant(const TIntermittentInputs& in)
{
    const double hics[5] = {16, 20, 24, 28, 36};
    const double cms[5] = {65 / 3.6, 80 / 3.6, 110 / 3.6, 155 / 3.6, 200 / 3.6};
    Building b;
    b.H = in.HVentilation + in.HTie + in.HTiue + in.HTig + in.HTij;
    b.Hw = in.HOpenings + in.HVentilation;
    b.His = hics[in.IntHics] * in.SRE0;
    const double opaque = b.H - b.Hw;                   // His and Hem in series
    b.Hem = 1 / (1 / opaque - 1 / b.His);
    b.Cm = cms[in.IntHics] * in.SRE0;
    const double p0 = in.PhiTotal - in.PhiRH;
    b.P = in.IntElectHeat ? p0 + 25 * in.SRE0 : 1.2 * p0;
    return b;
}

struct TPeriodRun {
    double thetaE, thetaI, thetaR, hours;
    int mode;               // 1 heating off, 2 reduced
    double reheatStart;     // time at which full power comes on
    bool stopAtSetPoint;    // hold the set point once reached
};

struct Outcome {
    double mean = 0;        // mean air temperature over the period
    double airAtEnd = 0;
    double reached = -1;    // time the air is back at the set point, -1 never
    double hitReduced = -1; // time the air reaches the reduced temperature, -1 never
};

Outcome Simulate(const Building& b, const TPeriodRun& run)
{
    const double dt = 2e-4;
    const double c = b.His / (b.His + b.Hem);
    double mass = run.thetaE + c * (run.thetaI - run.thetaE);  // steady at the set point
    const double reducedPower = run.mode == 2 ? std::max(run.thetaR - run.thetaE, 0.0) * b.H : 0;
    enum { Cooling, Holding, Reheating, AtSetPoint } phase = Cooling;
    Outcome out;
    double integral = 0;
    const int steps = static_cast<int>(std::lround(run.hours / dt));
    for (int i = 0; i < steps; ++i) {
        const double now = i * dt;
        if (phase < Reheating && now >= run.reheatStart)
            phase = Reheating;
        const auto freeAir = [&](double power) {
            return (power + b.Hw * run.thetaE + b.His * mass) / (b.Hw + b.His);
        };
        double air = 0;
        if (phase == Cooling) {
            air = freeAir(reducedPower);
            if (run.mode == 1 && air <= run.thetaR) {
                phase = Holding;
                out.hitReduced = now;
            }
        }
        if (phase == Holding)
            air = run.thetaR;
        if (phase == Reheating) {
            air = freeAir(b.P);
            if (run.stopAtSetPoint && air >= run.thetaI) {
                phase = AtSetPoint;
                out.reached = now;
            }
        }
        if (phase == AtSetPoint)
            air = run.thetaI;
        integral += air * dt;
        out.airAtEnd = air;
        mass += dt * (b.His * (air - mass) - b.Hem * (mass - run.thetaE)) / b.Cm;
    }
    out.mean = integral / run.hours;
    return out;
}

// Latest reheat start from which full power brings the air back to the set
// point exactly at the end of the period.
double JustInTimeStart(const Building& b, TPeriodRun run)
{
    run.stopAtSetPoint = false;
    double lo = 0, hi = run.hours;
    for (int i = 0; i < 30; ++i) {
        run.reheatStart = (lo + hi) / 2;
        (Simulate(b, run).airAtEnd >= run.thetaI ? lo : hi) = run.reheatStart;
    }
    return (lo + hi) / 2;
}

// Reheat time from the steady state held at the reduced temperature.
double ReheatFromHold(const Building& b, double thetaE, double thetaI, double thetaR)
{
    const double c = b.His / (b.His + b.Hem);
    const double r = b.His / (b.His + b.Hw);
    const double thetaMax = thetaE + b.P / b.H;
    const double tau1 = c * b.Cm / (r * b.H);
    return tau1 * std::log(c * (thetaMax - thetaR) * r / (thetaMax - thetaI));
}

void ExpectAllFinite(const TIntermittentResult& res)
{
    const TIntermittentPhases& ph = res.Phases;
    for (double v : {res.MeanTemperature, res.AvailablePower, res.BasePower, ph.ThetaA,
                     ph.ThetaS1, ph.ThetaS2, ph.ThetaSEnd, ph.TCool, ph.THold, ph.TReheat,
                     ph.TRest, res.Parameters.Tau1, res.Parameters.Tau2, res.Parameters.Hem})
        EXPECT_TRUE(std::isfinite(v));
}

} // namespace

TEST(Intermittent, InertiaTables)
{
    EXPECT_DOUBLE_EQ(IntermittentHicTable[0], 16);
    EXPECT_DOUBLE_EQ(IntermittentHicTable[4], 36);
    EXPECT_DOUBLE_EQ(IntermittentCmTable[0], 18.0555);
    EXPECT_DOUBLE_EQ(IntermittentCmTable[2], 30.5556);
    EXPECT_DOUBLE_EQ(IntermittentCmTable[4], 55.5556);
}

TEST(Intermittent, OptimisedRestartMatchesSimulation)
{
    struct Case {
        const char* name;
        int interHeating;
        double thetaE, thetaR, hours;
        bool holds;   // the air falls to the reduced temperature
    };
    const Case cases[] = {
        {"night, heating off, air stays above the reduced level", 1, 0, 5, 8, false},
        {"night, reduced temperature", 3, 0, 16, 8, false},
        {"night, reduced temperature below the outside", 3, 12, 10, 8, false},
        {"weekend, heating off, held at the reduced level", 1, 0, 16, 62, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntermittentInputs in = Zone();
        in.InterHeating = c.interHeating;
        in.ThetaE = c.thetaE;
        const Building b = Plant(in);
        const TIntermittentResult res = ComputeIntermittentHeating(in, c.thetaR, c.hours);
        ASSERT_EQ(res.Status, Status::Ok);

        TPeriodRun run{in.ThetaE, in.ThetaI, c.thetaR, c.hours, c.interHeating == 1 ? 1 : 2, 0, true};
        run.reheatStart = c.holds ? c.hours - ReheatFromHold(b, in.ThetaE, in.ThetaI, c.thetaR)
                                  : JustInTimeStart(b, run);
        const Outcome sim = Simulate(b, run);

        EXPECT_NEAR(res.MeanTemperature, sim.mean, 2e-3);
        EXPECT_NEAR(res.Phases.TCool + res.Phases.THold, run.reheatStart, 1e-2);
        EXPECT_LT(res.MeanTemperature, in.ThetaI);
        if (c.holds) {
            EXPECT_NEAR(res.Phases.TCool, sim.hitReduced, 1e-2);
            // After a long hold the mass has settled and the reheat ends
            // with the period, within a step of the simulation.
            if (sim.reached < 0) {
                EXPECT_NEAR(sim.airAtEnd, in.ThetaI, 1e-2);
            }
            const double simRest = sim.reached < 0 ? 0 : c.hours - sim.reached;
            EXPECT_NEAR(res.Phases.TRest, simRest, 1e-2);
            EXPECT_GT(res.Phases.THold, 0);
        } else {
            EXPECT_NEAR(res.Phases.TRest, 0, 1e-9);
            EXPECT_EQ(res.Phases.THold, 0);
        }
    }
}

TEST(Intermittent, FixedRestartUsesTheReheatTimeFoundAtZeroDegrees)
{
    struct Case {
        const char* name;
        int interHeating;
        double thetaE, thetaR, hours;
        bool holds;
    };
    const Case cases[] = {
        {"night, heating off", 1, 3, 5, 8, false},
        {"night, reduced temperature", 3, 3, 16, 8, false},
        {"weekend, heating off, held at the reduced level", 1, 3, 16, 62, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntermittentInputs in = Zone();
        in.InterHeating = c.interHeating;
        in.IntOptHeat = false;
        in.ThetaE = c.thetaE;
        const Building b = Plant(in);
        const TIntermittentResult res = ComputeIntermittentHeating(in, c.thetaR, c.hours);
        ASSERT_EQ(res.Status, Status::Ok);

        // The restart time is the just-in-time start at 0 °C outside.
        const int mode = c.interHeating == 1 ? 1 : 2;
        TPeriodRun reference{0, in.ThetaI, c.thetaR, c.hours, mode, 0, true};
        const double start = c.holds ? c.hours - ReheatFromHold(b, 0, in.ThetaI, c.thetaR)
                                     : JustInTimeStart(b, reference);
        EXPECT_NEAR(res.Phases.TFix, c.hours - start, 1e-2);

        const Outcome sim = Simulate(b, TPeriodRun{c.thetaE, in.ThetaI, c.thetaR, c.hours, mode, start, true});
        ASSERT_GE(sim.reached, 0);
        EXPECT_NEAR(res.MeanTemperature, sim.mean, 2e-3);
        EXPECT_NEAR(res.Phases.TRest, c.hours - sim.reached, 1e-2);
    }

    // Colder than the reference: the room is not back at the set point by the
    // end of the period. No reduction is credited.
    TIntermittentInputs in = Zone();
    in.IntOptHeat = false;
    in.ThetaE = -3;
    const TIntermittentResult res = ComputeIntermittentHeating(in, 5, 8);
    EXPECT_EQ(res.Status, Status::RestartNotPossible);
    EXPECT_EQ(res.MeanTemperature, in.ThetaI);
    const Building b = Plant(in);
    const double start = JustInTimeStart(b, TPeriodRun{0, in.ThetaI, 5, 8, 1, 0, true});
    EXPECT_LT(Simulate(b, TPeriodRun{-3, in.ThetaI, 5, 8, 1, start, true}).reached, 0);
}

TEST(Intermittent, NoReductionKeepsTheSetPoint)
{
    TIntermittentInputs in = Zone();
    in.InterHeating = 3;
    for (bool optimised : {true, false}) {
        in.IntOptHeat = optimised;
        const TIntermittentResult res = ComputeIntermittentHeating(in, in.ThetaI, 8);
        ASSERT_EQ(res.Status, Status::Ok);
        EXPECT_NEAR(res.MeanTemperature, in.ThetaI, 1e-9);
    }
}

TEST(Intermittent, Powers)
{
    TIntermittentInputs in = Zone();
    // Heating off: the base power is the design power without the reheat allowance.
    TIntermittentResult res = ComputeIntermittentHeating(in, 5, 8);
    EXPECT_DOUBLE_EQ(res.AvailablePower, 1.2 * 4200);
    EXPECT_DOUBLE_EQ(res.BasePower, 4200);

    in.IntElectHeat = true;
    res = ComputeIntermittentHeating(in, 5, 8);
    EXPECT_DOUBLE_EQ(res.AvailablePower, 4200 + 25 * 100);

    // Reduced modes: the power that holds the reduced level, 0 when that level
    // is the design outdoor temperature.
    in.InterHeating = 2;
    res = ComputeIntermittentHeating(in, 16, 8);
    EXPECT_DOUBLE_EQ(res.BasePower, 16 * 150);
    in.TeMin = 16;
    res = ComputeIntermittentHeating(in, 16, 8);
    EXPECT_DOUBLE_EQ(res.BasePower, 0);
}

TEST(Intermittent, DegenerateInputsGiveTheSetPointAndAStatus)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        void (*change)(TIntermittentInputs&);
        double thetaR, hours;
        Status expected;
    };
    const Case cases[] = {
        {"no reference area", [](TIntermittentInputs& in) { in.SRE0 = 0; }, 5, 8,
         Status::InvalidInputs},
        {"negative reference area", [](TIntermittentInputs& in) { in.SRE0 = -100; }, 5, 8,
         Status::InvalidInputs},
        {"no conductance",
         [](TIntermittentInputs& in) {
             in.HVentilation = in.HTie = in.HTiue = in.HTig = in.HOpenings = 0;
         },
         5, 8, Status::InvalidInputs},
        {"no power", [](TIntermittentInputs& in) { in.PhiRH = in.PhiTotal; }, 5, 8,
         Status::InvalidInputs},
        {"set point 0", [](TIntermittentInputs& in) { in.ThetaI = 0; }, 5, 8,
         Status::InvalidInputs},
        {"inertia class 5", [](TIntermittentInputs& in) { in.IntHics = 5; }, 5, 8,
         Status::InvalidInputs},
        {"inertia class -1", [](TIntermittentInputs& in) { in.IntHics = -1; }, 5, 8,
         Status::InvalidInputs},
        {"no intermittent mode", [](TIntermittentInputs& in) { in.InterHeating = 0; }, 5, 8,
         Status::InvalidInputs},
        {"opaque part beyond the air-to-mass coupling",
         [](TIntermittentInputs& in) { in.SRE0 = 2; }, 5, 8, Status::InvalidInputs},
        {"empty period", [](TIntermittentInputs&) {}, 5, 0, Status::InvalidInputs},
        {"negative period", [](TIntermittentInputs&) {}, 5, -8, Status::InvalidInputs},
        {"reduced temperature not a number", [](TIntermittentInputs&) {}, nan, 8,
         Status::InvalidInputs},
        {"full power reaches the set point exactly",
         [](TIntermittentInputs& in) {
             in.IntElectHeat = true, in.PhiTotal = 500, in.PhiRH = 0;  // P = 3000 W = 20 K x H
         },
         16, 62,
         Status::OutOfReach},
        {"set point beyond full power",
         [](TIntermittentInputs& in) { in.PhiTotal = 2000, in.PhiRH = 0; }, 16, 62,
         Status::OutOfReach},
        {"fixed restart, reference run at 0 °C out of reach",
         [](TIntermittentInputs& in) {
             in.IntOptHeat = false, in.ThetaE = 10, in.PhiTotal = 1875, in.PhiRH = 0;
         },
         5, 8, Status::OutOfReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntermittentInputs in = Zone();
        c.change(in);
        const TIntermittentResult res = ComputeIntermittentHeating(in, c.thetaR, c.hours);
        EXPECT_EQ(res.Status, c.expected);
        EXPECT_EQ(res.MeanTemperature, in.ThetaI);
        ExpectAllFinite(res);
    }
}

TEST(Intermittent, OddButComputableInputsStayFinite)
{
    struct Case {
        const char* name;
        void (*change)(TIntermittentInputs&);
        double thetaR, hours;
    };
    const Case cases[] = {
        // Openings larger than H (rounded coefficients): no opaque part.
        {"openings beyond H", [](TIntermittentInputs& in) { in.HOpenings = 500; }, 5, 8},
        {"reduced temperature above the set point",
         [](TIntermittentInputs& in) { in.InterHeating = 3; }, 25, 8},
        {"outside warmer than the set point", [](TIntermittentInputs& in) { in.ThetaE = 24; },
         16, 8},
        {"fixed restart, outside warmer than the set point",
         [](TIntermittentInputs& in) { in.ThetaE = 24, in.IntOptHeat = false; }, 16, 62},
        {"reduced level equal to the outside",
         [](TIntermittentInputs& in) { in.InterHeating = 2, in.ThetaE = 5; }, 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntermittentInputs in = Zone();
        c.change(in);
        const TIntermittentResult res = ComputeIntermittentHeating(in, c.thetaR, c.hours);
        ExpectAllFinite(res);
        if (res.ok()) {
            EXPECT_GE(res.Phases.TRest, -1e-9);
            EXPECT_GE(res.Phases.TCool, -1e-9);
        }
    }

    TIntermittentInputs in = Zone();
    in.HOpenings = 500;
    const TIntermittentParameters p = PrepareIntermittentHeating(in);
    EXPECT_EQ(p.Status, Status::Ok);
    EXPECT_DOUBLE_EQ(p.Hem, 0);
    EXPECT_DOUBLE_EQ(p.c, 1);
}

TEST(Intermittent, CallsDoNotShareState)
{
    // A fixed restart whose reference run fails must not pick up the phases
    // of an earlier, successful call.
    TIntermittentInputs failing = Zone();
    failing.IntOptHeat = false;
    failing.ThetaE = 10;
    failing.PhiTotal = 1875;
    failing.PhiRH = 0;
    const TIntermittentResult alone = ComputeIntermittentHeating(failing, 5, 8);
    ComputeIntermittentHeating(Zone(), 16, 62);
    const TIntermittentResult after = ComputeIntermittentHeating(failing, 5, 8);
    EXPECT_EQ(after.Status, alone.Status);
    EXPECT_EQ(after.MeanTemperature, alone.MeanTemperature);
    EXPECT_EQ(after.Phases.TFix, alone.Phases.TFix);
}

TEST(Intermittent, WeeklyMean)
{
    // 62 h weekend and four 8 h nights: 62 + 32 + 74 = 168 hours.
    EXPECT_DOUBLE_EQ(IntermittentWeeklyMean(20, 8, 16, 62, 12),
                     (62 * 12 + 32 * 16 + 74 * 20) / 168.0);
    // Seven 8 h nights: 56 h reduced, 112 h at the set point.
    EXPECT_DOUBLE_EQ(IntermittentWeeklyMean(20, 8, 17, 0, 0), (56 * 17 + 112 * 20) / 168.0);
    // No weekday reduction: unchanged, whatever the weekend says.
    EXPECT_DOUBLE_EQ(IntermittentWeeklyMean(20, 0, 0, 62, 12), 20);
}
