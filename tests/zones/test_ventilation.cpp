#include "zones/uVentilation.h"

#include "uErrors.h"
#include "uMaths.h"
#include "zones/uStandardValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A naturally ventilated zone of 100 m2 and 250 m3 with its own fixed rates.
TVentilationInputs NaturalZone()
{
    TVentilationInputs in;
    in.AirChange = 1;
    in.AirRateDay = 0.5;
    in.AirRateNight = 0.5;
    in.AirRateMin = 0.3;
    in.AirRateMean = 0.5;
    in.OccPeople = 12;
    in.SRE0 = 100;
    in.NetVolume = 250;
    in.Altitude = 500;
    in.StationFound = true;
    in.AnnualMeanTe = 9;
    in.MonthMeanTe[1] = 0;
    in.MonthMeanTe[7] = 18;
    return in;
}

// The same zone with a balanced mechanical ventilation under EN 13790.
TVentilationInputs MechanicalZone()
{
    TVentilationInputs in = NaturalZone();
    in.Ventilation = 1;
    in.AirFlowS = 100;
    in.AirFlowE = 100;
    in.RecoveryEff = 0.6;
    in.VentOn = 24;
    in.NormFamily = 1;
    in.CalcType = 4;
    in.Shielding = 2;   // e = 0.07
    in.Tightness = 2;   // n50 = 3.5
    return in;
}

// 250 m3 x 3.5 / h x 0.07 with balanced flows
constexpr double BalancedInfiltration = 61.25;

} // namespace

TEST(Ventilation, VentilationCoefficientOfFixedRates)
{
    TVentilationInputs in = NaturalZone();
    in.OccPeople = 0;
    EXPECT_DOUBLE_EQ(MonthlyAirRate(in, 1), 0.5);
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), 50);
    EXPECT_NEAR(VentilationH(in, 1), 15.97, 0.005);  // 0.31944 x 100 x 0.5

    // day and night weighted by the presence hours
    in.OccPeople = 6;
    in.AirRateDay = 0.9;
    in.AirRateNight = 0.1;
    EXPECT_DOUBLE_EQ(MonthlyAirRate(in, 1), (0.9 * 6 + 0.1 * 18) / 24);
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), (90.0 * 6 + 10.0 * 18) / 24);
}

TEST(Ventilation, ProofValuesFixTheRate)
{
    TVentilationInputs in = NaturalZone();
    in.AirChange = 2;  // would vary by month with the zone's own values
    in.ValueSetMode = 1;
    in.Category = 1;
    in.AirRateDay = StdAirRateDay(1, 1, 0.1);
    in.AirRateNight = StdAirRateNight(1, 1, 0.1, 0.1);
    EXPECT_TRUE(FixedAirRate(in));
    EXPECT_DOUBLE_EQ(MonthlyAirRate(in, 1), 0.7);
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), 70);
    in.ValueSetMode = 9;  // an unknown mode reads the zone's own values
    EXPECT_FALSE(FixedAirRate(in));
}

TEST(Ventilation, RateVaryingWithTheMonth)
{
    TVentilationInputs in = NaturalZone();
    in.AirChange = 2;
    EXPECT_DOUBLE_EQ(MonthlyAirRate(in, 1), 0.3);  // max(0.3, 0.5 - 9/28)
    EXPECT_DOUBLE_EQ(MonthlyAirRate(in, 7), 0.5 + 9.0 / 28);
    EXPECT_DOUBLE_EQ(AirFlow(in, 7), (0.5 + 9.0 / 28) * 100);
    EXPECT_THROW(MonthlyAirRate(in, 13), EConvertError);

    TVentilationInputs none = in;
    none.AirRateMean = 0.00005;
    EXPECT_EQ(MonthlyAirRate(none, 1), 0);
    EXPECT_EQ(VentilationH(none, 1), 0);
    none = in;
    none.StationFound = false;
    EXPECT_EQ(MonthlyAirRate(none, 7), 0);
}

TEST(Ventilation, LuxembourgRateUnderTheProof)
{
    TVentilationInputs in = NaturalZone();
    in.Luxembourg = true;
    in.CalcType = 1;
    EXPECT_DOUBLE_EQ(MonthlyAirRate(in, 1), 250 * 0.45 / 100);
    in.CalcType = 0;
    EXPECT_DOUBLE_EQ(MonthlyAirRate(in, 1), 0.5);

    // a zone without floor area: no rate instead of a division by zero
    in.CalcType = 1;
    in.SRE0 = 0;
    EXPECT_EQ(MonthlyAirRate(in, 1), 0);
}

TEST(Ventilation, MechanicalVentilationHours)
{
    // fans on all day with 12 h of presence: the flow is the mechanical flow
    TVentilationInputs in = MechanicalZone();
    const double mechanical = 100 * (1 - 0.6) + BalancedInfiltration;
    EXPECT_TRUE(MechanicalVentilationRuns(in));
    EXPECT_DOUBLE_EQ(InfiltrationFlow(in), BalancedInfiltration);
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), mechanical);

    // fans 10 h within 12 h of presence: 10 h mechanical, 2 h day rate, 12 h night
    in.VentOn = 10;
    in.AirRateNight = 0.2;
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), (mechanical * 10 + 50 * 2 + 20 * 12) / 24);

    // fans 16 h: 12 h with presence, 4 h without, 8 h night
    in.VentOn = 16;
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), (mechanical * 16 + 20 * 8) / 24);

    // extract larger than supply: the larger flow is taken
    in.VentOn = 24;
    in.AirFlowE = 150;
    const double unbalanced = 150 * 0.4 + InfiltrationFlow(in);
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), unbalanced);

    // no net volume or the standard values: no mechanical branch
    for (auto change : {+[](TVentilationInputs& z) { z.NetVolume = 0; },
                        +[](TVentilationInputs& z) { z.ValueSetMode = 1; }}) {
        TVentilationInputs z = MechanicalZone();
        change(z);
        EXPECT_FALSE(MechanicalVentilationRuns(z));
        EXPECT_DOUBLE_EQ(AirFlow(z, 1), 50);
    }
}

TEST(Ventilation, InfiltrationCoefficientsByNormFamily)
{
    const struct {
        int family, works, category;
        double tightness, shielding, exteriorArea, volume;
        double q50, n50, e, f;
    } cases[] = {
        // SIA 380/1: q50 by works, n50 from the exterior area per volume and the class
        {0, 1, 1, 2, 2, 200, 250, 0.5, 0.5 * 5 * 0.8 * 2, 0.07, 15},
        {0, 3, 1, 1, 1, 200, 250, 0.5, 0.5 * 5 * 0.8 * 5, 0.04, 15},
        {0, 2, 1, 3, 3, 200, 250, 1.0, 1.0 * 5 * 0.8, 0.1, 15},
        {0, 4, 1, 4, 3, 200, 250, 1.0, 1.0 * 5 * 0.8, 0.1, 15},
        {0, 7, 1, 2, 2, 200, 250, 0, 0, 0.07, 15},
        {0, 1, 1, 2, 2, 200, 0, 0.5, 0, 0.07, 15},  // no volume: A/V = 0
        // EN 13790 and Italy: n50 by class, doubled for single-family housing
        {1, 1, 1, 1, 2, 0, 250, 0, 7.5, 0.07, 15},
        {1, 1, 1, 2, 2, 0, 250, 0, 3.5, 0.07, 15},
        {2, 1, 1, 3, 2, 0, 250, 0, 1.5, 0.07, 15},
        {2, 1, 2, 3, 2, 0, 250, 0, 3.0, 0.07, 15},
        {1, 1, 1, 0, 2, 0, 250, 0, 0, 0.07, 15},
        // SBEM: nothing
        {3, 1, 1, 1, 1, 200, 250, 0, 0, 0, 0},
        // a shielding class outside 1..3
        {1, 1, 1, 2, 0, 0, 250, 0, 3.5, 0, 15},
        {1, 1, 1, 2, 4, 0, 250, 0, 3.5, 0, 15},
        {1, 1, 1, 2, 1.5, 0, 250, 0, 3.5, 0, 15},
    };
    for (const auto& c : cases) {
        TVentilationInputs in;
        in.NormFamily = c.family;
        in.WorksCategory = c.works;
        in.Category = c.category;
        in.Tightness = c.tightness;
        in.Shielding = c.shielding;
        in.ExteriorArea = c.exteriorArea;
        in.NetVolume = c.volume;
        const TInfiltrationCoefficients k = InfiltrationCoefficients(in);
        SCOPED_TRACE(testing::Message() << "family " << c.family << " works " << c.works
                                        << " tightness " << c.tightness << " shielding "
                                        << c.shielding);
        EXPECT_DOUBLE_EQ(k.q50, c.q50);
        EXPECT_DOUBLE_EQ(k.n50, c.n50);
        EXPECT_DOUBLE_EQ(k.e, c.e);
        EXPECT_DOUBLE_EQ(k.f, c.f);
    }
}

TEST(Ventilation, InfiltrationFlow)
{
    TVentilationInputs in = MechanicalZone();
    in.AirFlowS = 150;
    in.AirFlowE = 100;
    EXPECT_NEAR(InfiltrationFlow(in), 36.0355917667, 1e-9);

    // a shielding class outside 1..3 gives no infiltration, balanced or not
    for (double shielding : {0.0, 4.0}) {
        for (double extract : {100.0, 150.0}) {
            in.Shielding = shielding;
            in.AirFlowE = extract;
            EXPECT_EQ(InfiltrationFlow(in), 0);
            EXPECT_TRUE(std::isfinite(AirFlow(in, 1)));
        }
    }
    in = MechanicalZone();
    in.NetVolume = 0;
    EXPECT_EQ(InfiltrationFlow(in), 0);
    in = MechanicalZone();
    in.NormFamily = 3;
    EXPECT_EQ(InfiltrationFlow(in), 0);
}

TEST(Ventilation, WhatIfFactorLeavesTheDesignCoefficient)
{
    TVentilationInputs in = NaturalZone();
    in.AirRateDay = in.AirRateNight = 0.8;
    const double h = VentilationH(in, 1);
    const double design = DesignVentilationH(in, 1);
    in.VariationActive = true;
    in.VentilationFactor = 0.5;
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), 40);
    EXPECT_DOUBLE_EQ(VentilationH(in, 1), h / 2);
    EXPECT_DOUBLE_EQ(DesignVentilationH(in, 1), design);

    in.VentilationFactor = 0;  // unchanged
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), 80);
    in.VentilationFactor = 0.25;
    in.VariationActive = false;
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), 80);
    in.VariationActive = true;
    in.ValueSetMode = 1;  // the standard values are not varied
    EXPECT_DOUBLE_EQ(AirFlow(in, 1), 80);
}

TEST(Ventilation, DesignCoefficientHasAFloorForNaturalVentilation)
{
    const double capacity = AirHeatCapacity(500);
    TVentilationInputs in = NaturalZone();
    in.AirRateDay = in.AirRateNight = 0.3;
    in.Category = 1;  // proof day rate 0.7
    EXPECT_DOUBLE_EQ(DesignVentilationH(in, 1), capacity * 70);
    in.Category = 10;  // proof day rate 0.3: the own flow stands
    EXPECT_DOUBLE_EQ(DesignVentilationH(in, 1), capacity * 30);
    in.Category = 0;   // legacy category: read as category 1
    EXPECT_DOUBLE_EQ(DesignVentilationH(in, 1), capacity * 70);

    // Minergie-P rates stay below the proof rate
    in.Category = 1;
    in.ValueSetMode = 3;
    in.AirRateDay = in.AirRateNight = StdAirRateDay(3, 1, 0);
    EXPECT_DOUBLE_EQ(DesignVentilationH(in, 1), capacity * 27);

    // mechanical ventilation may stay below it
    TVentilationInputs mech = MechanicalZone();
    mech.AirFlowS = mech.AirFlowE = 10;
    mech.RecoveryEff = 0.8;
    mech.Shielding = 0;  // no infiltration
    EXPECT_DOUBLE_EQ(DesignVentilationH(mech, 1), capacity * 2);
}

TEST(Ventilation, MonthlyVentilationLoss)
{
    EXPECT_DOUBLE_EQ(MonthlyVentilationLoss(10, 20, 0, 1), 10 * 20 * 31 * 0.0864);
    EXPECT_DOUBLE_EQ(MonthlyVentilationLoss(10, 20, 5, 2), 10 * 15 * 28 * 0.0864);
    EXPECT_THROW(MonthlyVentilationLoss(10, 20, 0, 13), EConvertError);
}
