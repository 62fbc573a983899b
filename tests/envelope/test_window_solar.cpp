// The window in the sun: shaded fraction (constant, mobile, geometric), the
// monthly gain by the wall's adjacency, behind a sunspace, on a design day,
// and mobile shading in an unheated zone whose temperature sums the gain.
#include "window_fixture.h"

#include "uHelpers.h"
#include "uMaths.h"

namespace {

class WindowSolarTest : public WindowTest {};

TEST_F(WindowSolarTest, ConstantShadingInEveryMonth)
{
    TElemItemWindow* w = Window(wall);
    for (int m = 1; m <= 12; ++m)
        EXPECT_DOUBLE_EQ(w->ShadingLoss(m), 0.2) << m;
    EXPECT_DOUBLE_EQ(w->GetMeanShadingFactor(), 0.2);
    w->SetShading(7, false, false, false);          // unknown types are constant
    EXPECT_DOUBLE_EQ(w->ShadingLoss(5), 0.2);
}

TEST_F(WindowSolarTest, MobileShadingFollowsRadiationOverTemperatureDifference)
{
    ASSERT_DOUBLE_EQ(zone->GetInternalTemperature(3, true), 20);
    TElemItemWindow* w = Window(wall);
    w->SetShading(shMobile, false, false, false);
    w->SetShd_Factor_Min(0.1, false, false, false);
    w->SetShd_Factor_Max(0.5, false, false, false);

    // March: 300 MJ/m2 over 20 K and 31 days, ratio 5.6.
    EXPECT_NEAR(w->ShadingLoss(3), 0.15335, 5e-6);
    // February: 180 / 20 / 28 / 0.0864 = 3.72, at or below 4: the minimum.
    EXPECT_DOUBLE_EQ(w->ShadingLoss(2), 0.1);
    // Ratio 10 lies half-way: June, 180 MJ/m2 over 30 days.
    meteo->Te_Mth[6] = 20 - 180 / (10 * 30 * 0.0864);
    EXPECT_NEAR(w->ShadingLoss(6), 0.3, 1e-12);
    // Outdoors as warm as inside: the maximum.
    meteo->Te_Mth[7] = 20;
    EXPECT_DOUBLE_EQ(w->ShadingLoss(7), 0.5);
    meteo->Te_Mth[8] = 25;
    EXPECT_DOUBLE_EQ(w->ShadingLoss(8), 0.5);
}

TEST_F(WindowSolarTest, GeometricShadingFromHorizonOverhangAndFins)
{
    meteo->Latitude = 46.5;
    TElemItemWindow* w = Window(wall);
    w->SetShading(shGeometric, false, false, false);
    w->SetShd_horizonAngle(20, false, false, false);
    w->SetShd_OverhangLength(0.8, false, false, false);
    w->SetShd_LFinLength(0.6, false, false, false);
    w->SetShd_DeltaLFin(0.1, false, false, false);
    w->SetShd_RFinLength(0.2, false, false, false);
    const double lat = meteo->Latitude;
    const double h = HorizonShadingFactor(lat, 180, 20);
    const double o = OverhangShadingFactor(lat, 180, 1, 0, 0.8);
    const double fl = FinShadingFactor(lat, 180, 1.2, 0.6, 0.1);
    const double fr = FinShadingFactor(lat, 180, 1.2, 0.2, 0);
    const double expected = 1 - h * o * (fl + fr) / 2;
    EXPECT_GT(expected, 0.001);
    EXPECT_NEAR(w->ComputeGeometricShading(), expected, 0.0005);
    EXPECT_DOUBLE_EQ(w->ComputeGeometricShading(), RoundDecimals(expected, 3));
    EXPECT_DOUBLE_EQ(w->ShadingLoss(4), w->ComputeGeometricShading());
    // The wider display rounding of the debug mode leaves results alone.
    core.SetDebugMode(1);
    EXPECT_DOUBLE_EQ(w->ComputeGeometricShading(), RoundDecimals(expected, 3));
    core.SetDebugMode(0);

    // Windows asked in turn, in another plane (same geometry) or with another
    // geometry (same plane), each get their own fraction.
    TElemEnvWalls* east = Wall(zone, QStringLiteral("Est"), 20, 0.3);
    east->SetOrientation(90, false, false, false);
    TElemItemWindow* e = Window(east, QStringLiteral("E"));
    TElemItemWindow* w2 = Window(wall, QStringLiteral("F2"));
    for (TElemItemWindow* other : {e, w2}) {
        other->SetShading(shGeometric, false, false, false);
        other->SetShd_horizonAngle(20, false, false, false);
        other->SetShd_OverhangLength(0.8, false, false, false);
        other->SetShd_LFinLength(0, false, false, false);
        other->SetShd_RFinLength(0, false, false, false);
    }
    const auto fraction = [&](double az, double overhang) {
        return 1 - HorizonShadingFactor(lat, az, 20) * OverhangShadingFactor(lat, az, 1, 0, overhang);
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_DOUBLE_EQ(e->ComputeGeometricShading(), RoundDecimals(fraction(90, 0.8), 3));
        EXPECT_DOUBLE_EQ(w2->ComputeGeometricShading(), RoundDecimals(fraction(180, 0.8), 3));
        EXPECT_DOUBLE_EQ(w->ComputeGeometricShading(), RoundDecimals(expected, 3));
    }
    EXPECT_NE(RoundDecimals(fraction(90, 0.8), 3), RoundDecimals(fraction(180, 0.8), 3));
    EXPECT_NE(RoundDecimals(fraction(180, 0.8), 3), RoundDecimals(expected, 3));

    // Nothing around the window: no shade.
    w->SetShd_horizonAngle(0, false, false, false);
    w->SetShd_OverhangLength(0, false, false, false);
    w->SetShd_LFinLength(0, false, false, false);
    w->SetShd_RFinLength(0, false, false, false);
    EXPECT_DOUBLE_EQ(w->ComputeGeometricShading(), 0);
    // The fraction kept from the months before follows the change.
    EXPECT_DOUBLE_EQ(w->ShadingLoss(4), 0);
    w->SetShading(shConstant, false, false, false);
    EXPECT_DOUBLE_EQ(w->ShadingLoss(4), 0.2);
}

TEST_F(WindowSolarTest, GainOfTheWorkedWindow)
{
    // 0.8 unshaded x 2 m2 x 0.7 glass x g 0.54 x 200 MJ/m2.
    TElemItemWindow* w = Window(wall);
    EXPECT_NEAR(w->MonthlyTransparentGain(1), 120.96, 1e-9);
    EXPECT_NEAR(w->MonthlySolarGain(1), 120.96, 1e-9);
    w->SetCrtn_Fraction(0.5, false, false, false);
    w->SetNbObjects(2, false, false, false);
    EXPECT_NEAR(w->MonthlySolarGain(1), 120.96, 1e-9);
    // The design day takes the south value given.
    EXPECT_NEAR(w->GetDesignSolarGain(10, 20, 30, 100, 50), 120.96 / 2, 1e-9);
}

TEST_F(WindowSolarTest, NoGainUnlessTheWallFacesOutsideOrASunspace)
{
    auto* neighbour = Make<TElemZoneHeated>(building, QStringLiteral("Voisin"));
    struct Case {
        const char* what;
        int against;
        TElement* link;
    };
    const Case cases[] = {{"ground", agGround, nullptr},
                          {"unheated space", agUnheated, nullptr},
                          {"heated zone", agZone, neighbour},
                          {"neighbour building", agNeighbour, nullptr}};
    for (const Case& c : cases) {
        TElemEnvWalls* w = Wall(zone, QString::fromLatin1(c.what), 10, 0.3);
        if (c.link)
            w->SetLink(c.link);
        else
            w->SetAgainst_P(c.against, false, false, false);
        EXPECT_DOUBLE_EQ(Window(w)->MonthlySolarGain(1), 0) << c.what;
    }
}

TEST_F(WindowSolarTest, GainBehindASunspaceGoesThroughItsGlazing)
{
    // The sunspace's own window: g 0.54, shaded 0.2, frame 0.3, no curtain.
    auto* sunspace = Make<TElemZoneSerre>(building, QStringLiteral("Serre"));
    sunspace->SetArea_B(10, false, false, false);
    sunspace->SetVolume_net(25, false, false, false);
    TElemItemWindow* glass = Window(Wall(sunspace, QStringLiteral("Vitrage"), 30, 0.5), QStringLiteral("Verre"));
    TElemEnvWalls* between = Wall(zone, QStringLiteral("Mitoyen"), 10, 0.3);
    between->SetLink(sunspace);
    TElemItemWindow* w = Window(between);
    EXPECT_NEAR(w->MonthlySolarGain(1), 0.54 * 0.8 * 0.7 * 120.96, 1e-9);

    // The sunspace's glass shaded by the weather: its shading asks for the
    // sunspace's temperature, which sums that glass's own gain.
    glass->SetShading(shMobile, false, false, false);
    glass->SetShd_Factor_Min(0.4, false, false, false);
    glass->SetShd_Factor_Max(0.4, false, false, false);
    EXPECT_NEAR(w->MonthlySolarGain(1), 0.54 * 0.6 * 0.7 * 120.96, 1e-9);
}

TEST_F(WindowSolarTest, MobileShadingInAnUnheatedZoneEndsWithTheZoneTemperature)
{
    // The space's temperature sums the gain of its window, whose mobile
    // shading asks for that temperature: the inner question is answered
    // without the windows' gains, so the calculation ends.
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    room->SetArea_B(20, false, false, false);
    room->SetVolume_net(50, false, false, false);
    TElemEnvWalls* outer = Wall(room, QStringLiteral("Facade"), 15, 0.4);
    TElemItemWindow* w = Window(outer);
    w->SetShading(shMobile, false, false, false);
    w->SetShd_Factor_Min(0.1, false, false, false);
    w->SetShd_Factor_Max(0.9, false, false, false);
    TElemEnvWalls* inner = Wall(zone, QStringLiteral("Vers local"), 12, 0.5);
    inner->SetLink(room);

    const double t = room->GetTemperature(1);
    const double gain = w->MonthlySolarGain(1);
    const double shading = w->ShadingLoss(1);
    EXPECT_GT(gain, 0);
    EXPECT_GT(shading, 0.1) << "space at " << t;
    EXPECT_LT(shading, 0.9) << "space at " << t;

    // The gain warms the space; the shaded fraction follows the warmer space.
    const double ratio = 200 / t / 31 / 0.0864;
    EXPECT_NEAR(shading, Interpolate(ratio, 4, 16, 0.1, 0.9), 1e-9);
    w->SetShading(shConstant, false, false, false);
    w->SetShd_Factor(1, false, false, false);          // no sun through the window
    EXPECT_LT(room->GetTemperature(1), t);
    EXPECT_DOUBLE_EQ(w->MonthlySolarGain(1), 0);
}

TEST_F(WindowSolarTest, WhatIfGlazingGReachesTheWindowsTheWhatIfUReaches)
{
    // The variation's g values take effect for a window of a heated zone
    // whose wall faces the outside, like the what-if U; 0 leaves the
    // glazing's value.
    TElemItemWindow* w = Window(wall);
    GlazingVariation().Active = true;
    GlazingVariation().G = 0.4;
    GlazingVariation().GNormal = 0.5;
    EXPECT_DOUBLE_EQ(w->GetG(), 0.45);
    const double gain = w->MonthlySolarGain(1);
    SetCalcType(4);
    EXPECT_DOUBLE_EQ(w->GetG(), 0.4);
    SetCalcType(0);
    for (int against : {agGround, agUnheated}) {
        wall->SetAgainst_P(against, false, false, false);
        EXPECT_DOUBLE_EQ(w->GetG(), 0.54) << "against " << against;
    }
    wall->SetAgainst_P(agExterior, false, false, false);
    GlazingVariation().GNormal = 0;
    EXPECT_DOUBLE_EQ(w->GetG(), 0.54);
    EXPECT_NEAR(w->MonthlySolarGain(1) / gain, 0.54 / 0.45, 1e-12);
    GlazingVariation().Active = false;
    EXPECT_DOUBLE_EQ(w->GetG(), 0.54);
}

} // namespace
