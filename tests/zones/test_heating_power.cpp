// Design heating power and the Minergie-P specific power.
#include "test_balance_fixture.h"

#include "zones/uElemZoneOther.h"
#include "zones/uHeatingPower.h"

#include <cmath>
#include <limits>

// Family 0 corrects the design temperature for the building's height above its station and for the
// zone's time constant, while families 1 and 2 return the given Te_min of -8 unchanged. For
// example, 800 m against 500 m gives -1.5, and tau 150 gives -1 + 0.5. The total of -2 added to -8
// gives the expected -10.
TEST(HeatingPowerSteps, DesignOutdoorTemperature)
{
    struct Case {
        const char* what;
        int family;
        double buildingAltitude, stationAltitude, tau, expected;
    };
    const Case cases[] = {
        {"300 m above, tau 150: -1.5 - 1 = -2.5, +0.5 = -2", 0, 800, 500, 150, -10},
        {"140 m above, tau 150: -1.7 + 0.5 = -1.2 truncates to -1", 0, 640, 500, 150, -9},
        {"below the station, tau 0: no correction", 0, 300, 500, 0, -8},
        {"tau 50: -3 + 0.5 truncates to -2", 0, 500, 500, 50, -10},
        {"tau 100: -2 + 0.5 truncates to -1", 0, 500, 500, 100, -9},
        {"tau 200: -1 + 0.5 truncates to 0", 0, 500, 500, 200, -8},
        {"tau 250: no correction", 0, 500, 500, 250, -8},
        {"EN 13790 ignores altitude and tau", 1, 1500, 500, 30, -8},
        {"Italy ignores altitude and tau", 2, 1500, 500, 30, -8},
    };
    // Each expected value is -8 plus the correction after truncation towards zero. For example,
    // tau 50 gives -3 + 0.5 = -2.5, which truncates to -2, so the result is -10.
    for (const Case& c : cases)
        EXPECT_EQ(DesignOutdoorTemperature(c.family, -8, c.buildingAltitude, c.stationAltitude,
                                           c.tau),
                  c.expected)
            << c.what;
}

// The table probes both edges of the medium class: 249.9 is still light and 500 is the first heavy
// value.
TEST(HeatingPowerSteps, InertiaClassAndReheatFactor)
{
    // Light below 250, medium from 250 up to below 500 (250..251 included), heavy from 500.
    const std::pair<double, int> classes[] = {{0, 1},     {249.9, 1}, {250, 2}, {250.5, 2},
                                              {251, 2},   {251.1, 2}, {499, 2}, {500, 3},
                                              {1000, 3}};
    for (const auto& [capa, cls] : classes)
        EXPECT_EQ(InertiaClass(capa), cls) << capa;
    // The arguments are category, capacity and hours. For category 5 the factor depends on both
    // the inertia class and the hours. For categories 1 to 3 only the hours matter, and 0 hours
    // gives 0.
    EXPECT_EQ(ReheatFactorFor(5, 600, 2), 22);   // other use, heavy, 2 h
    EXPECT_EQ(ReheatFactorFor(5, 250.5, 1), 23);  // other use, medium, 1 h
    EXPECT_EQ(ReheatFactorFor(5, 100, 4), 4);    // other use, light, 4 h
    EXPECT_EQ(ReheatFactorFor(1, 600, 2), 6);    // residential: any class
    EXPECT_EQ(ReheatFactorFor(2, 100, 1), 11);
    EXPECT_EQ(ReheatFactorFor(3, 600, 0), 0);
}

TEST(HeatingPowerSteps, GroundAndAdjacentFactors)
{
    // Each tuple is family, depth and expected factor. For family 0 the factor steps down with
    // depth: 1.5 up to 2 m, 1.3 from 2.5 to 5 m, and 1.2 at 6 m. Families 1 and 2 give 1.45 at
    // every depth tested.
    const std::tuple<int, double, double> depths[] = {
        {0, 0, 1.5}, {0, 2, 1.5}, {0, 2.5, 1.3}, {0, 5, 1.3}, {0, 6, 1.2}, {1, 1, 1.45}, {2, 8, 1.45}};
    for (const auto& [family, depth, factor] : depths)
        EXPECT_EQ(GroundDepthFactor(family, depth), factor) << family << " " << depth;
    // The ground factor is (Ti - Tground) / (Ti - Te), here (20 - 6) / (20 + 8) = 0.5. When Ti
    // equals Te the factor is 1.
    EXPECT_NEAR(GroundTemperatureFactor(20, 6, -8), 14.0 / 28, 1e-12);
    EXPECT_EQ(GroundTemperatureFactor(20, 6, 20), 1);   // no design difference
    EXPECT_NEAR(AdjacentSpaceFactor(20, 15, -8), 5.0 / 28, 1e-12);
    EXPECT_EQ(AdjacentSpaceFactor(20, 15, 20), 0);      // no design load, no division
}

// ---- A zone's design power ----------------------------------------------------------

TEST_F(BalanceTest, MeanReductionFactorIsTheMeanOfTheHeatingMonths)
{
    // Against the outside, the ground and an unheated space b is the same in
    // every month; against an unheated zone it follows the month.
    for (int m = 1; m <= 12; ++m)
        meteo->Te_Mth[static_cast<std::size_t>(m)] = m % 7;
    CalculationInputsChanged();
    auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {2.5});
    SetTemperature(zone, 20);
    auto* outside = Surface<TElemEnvWalls>(zone, QStringLiteral("Mur"), 100, 0.3);
    auto* ground = Surface<TElemEnvFloor>(zone, QStringLiteral("Dalle"), 100, 0.3);
    ground->SetAgainst_P(agGround, false, false, false);
    ground->SetDepth(2.5, false, false, false);
    auto* cellar = Surface<TElemEnvWalls>(zone, QStringLiteral("Cave"), 20, 0.5);
    cellar->SetAgainst_P(agUnheated, false, false, false);
    cellar->SetAgainst_S(4, false, false, false);
    auto* attic = TElement::Create<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    // An air flow that follows the month's outside temperature.
    attic->SetArea_B(50, false, false, false);
    attic->SetAir_Change(0, false, false, false);
    attic->SetSAir_Change_Mean(1, false, false, false);
    auto* toZone = Surface<TElemEnvRoof>(zone, QStringLiteral("Vers local"), 10, 0.4);
    toZone->SetLink(attic);
    ASSERT_EQ(toZone->GetAgainst_P(), agZone);
    // The heating period can run past December. Raising the last month by 12 lets the loop run,
    // for example, from 10 to 16, with the months above 12 mapped back by subtracting 12.
    int first = building->FirstHeatingMonth();
    int last = building->LastHeatingMonth();
    if (last < first)
        last += 12;
    bool varies = false;
    for (TElemEnveloppe* s : std::initializer_list<TElemEnveloppe*>{outside, ground, cellar, toZone}) {
        double sum = 0;
        int count = 0;
        for (int m = first; m <= last; ++m, ++count) {
            const double b = s->ReductionFactor(m <= 12 ? m : m - 12);
            // The flag is set once any later month's b differs from the first month's b.
            varies = varies || (count > 0 && b != s->ReductionFactor(first));
            sum += b;
        }
        // The comparison is exact, so the mean must be the plain average of the monthly b values
        // over the heating months, summed in this order.
        EXPECT_EQ(s->MeanReductionFactor(), sum / count) << qPrintable(s->Name());
    }
    EXPECT_TRUE(varies);   // the unheated zone's b follows the month
    // With Against_S set to 4, the cellar wall's mean b is 0.7.
    EXPECT_DOUBLE_EQ(cellar->MeanReductionFactor(), 0.7);
}

// The walls, the window and the roof against the outside give 90 m² x 0.3 + 13 + 100 m² x 0.2 = 27
// + 13 + 20 W/K. The wall's area counts without the 10 m² opening.
TEST_F(BalanceTest, PowerSumsBoundariesByKind)
{
    auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {2.5});
    SetTemperature(zone, 20);
    auto* wall = Surface<TElemEnvWalls>(zone, QStringLiteral("Mur"), 100, 0.3);
    auto* window = GainWindow(wall, 10, 13, {});
    Surface<TElemEnvRoof>(zone, QStringLiteral("Toit"), 100, 0.2);
    auto* ground = Surface<TElemEnvFloor>(zone, QStringLiteral("Dalle"), 100, 0.3);
    ground->SetAgainst_P(agGround, false, false, false);
    ground->SetDepth(2.5, false, false, false);
    auto* cellarWall = Surface<TElemEnvWalls>(zone, QStringLiteral("Cave"), 20, 0.5);
    cellarWall->SetAgainst_P(agUnheated, false, false, false);
    auto* attic = TElement::Create<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    auto* toUnheated = Surface<TElemEnvWalls>(zone, QStringLiteral("Vers local"), 10, 0.4);
    toUnheated->SetLink(attic);
    ASSERT_EQ(toUnheated->GetAgainst_P(), agZone);

    THeatedZoneData data(*zone);
    TAHeatingPower power;
    power.HTij = 999;   // every call overwrites every field
    ComputeHeatingPower(data, power);

    // The time constant is 0 because the zone's capacity has not been set.
    EXPECT_EQ(power.TeDesign, -8);   // SIA, no capacity: tau 0, no correction
    EXPECT_NEAR(power.HTie, RoundDigits(27 + 13 + 20, 1), 1e-9);
    // This is the ground temperature factor (20 - 6) / (20 + 8) = 0.5, applied together with the
    // depth factor of 1.3 for a depth of 2.5 m.
    const double fg = (20.0 - 6) / (20 + 8);
    EXPECT_NEAR(power.HTig,
                RoundDigits(ground->HeatTransferCoefficient() * ground->MeanReductionFactor() * 1.3
                                * fg,
                            1),
                1e-9);
    // Both the wall marked unheated and the wall linked to the unheated zone count towards HTiue,
    // each as its H times its own mean b.
    const double hUnheated = cellarWall->HeatTransferCoefficient() * cellarWall->MeanReductionFactor()
                             + toUnheated->HeatTransferCoefficient()
                                   * toUnheated->MeanReductionFactor();
    EXPECT_NEAR(power.HTiue, RoundDigits(hUnheated, 1), 1e-9);
    EXPECT_EQ(power.HTij, 0);
    // HOpenings is the window's H times the wall's mean b and is not rounded. It is left out of
    // PhiTotal, which already holds the window through HTie.
    EXPECT_NEAR(power.HOpenings, 13 * wall->MeanReductionFactor(), 1e-12);
    EXPECT_NEAR(power.HVentilation, RoundDigits(zone->GetDesignVentilationH(1), 1), 1e-9);
    // The factor 28 is the design difference between 20 °C inside and -8 °C outside.
    EXPECT_NEAR(power.PhiTotal,
                RoundDigits((power.HVentilation + power.HTie + power.HTiue + power.HTig) * 28, 1),
                1e-9);
    EXPECT_EQ(power.fRH, 0);
    EXPECT_EQ(power.PhiRH, 0);
    (void)window;

    // The building's total is the sum of its heated zones' design powers
    // (the building finds its heated zones through the kinds table).
    RegisterElementClass(&TElemZoneHeated::StaticClass());
    // The second zone has only a 40 m² wall at 0.3, so its design power is small but not zero.
    auto* second = HeatedZone(QStringLiteral("Z2"), {50}, {2.5});
    Surface<TElemEnvWalls>(second, QStringLiteral("Mur"), 40, 0.3);
    TAHeatingPower p2;
    THeatedZoneData d2(*second);
    ComputeHeatingPower(d2, p2);
    // The building's total must equal the sum of the two zones' totals.
    EXPECT_NEAR(building->TotalHeatingPower(), power.PhiTotal + p2.PhiTotal, 1e-9);
    EXPECT_NEAR(zone->DesignHeatingPower(), power.PhiTotal, 1e-9);
}

TEST_F(BalanceTest, LinkedHeatedZonesEachTakeTheirOwnSide)
{
    auto* warm = HeatedZone(QStringLiteral("Chaude"), {100}, {2.5});
    auto* cool = HeatedZone(QStringLiteral("Tempérée"), {100}, {2.5});
    SetTemperature(warm, 20);
    SetTemperature(cool, 15);
    auto* partition = Surface<TElemEnvWalls>(warm, QStringLiteral("Cloison"), 30, 1.0);
    partition->SetLink(cool);
    // Code 9 is what a surface linked to a heated zone reports.
    ASSERT_EQ(partition->GetAdjacencyCode(), 9);
    const double h = partition->HeatTransferCoefficient();
    ASSERT_GT(h, 0);

    TAHeatingPower pw, pc;
    THeatedZoneData dw(*warm), dc(*cool);
    ComputeHeatingPower(dw, pw);
    ComputeHeatingPower(dc, pc);
    // The owner of the surface loses towards the cooler zone; the zone beyond
    // gains from the warmer one. Each with the other zone's temperature.
    EXPECT_NEAR(pw.HTij, RoundDigits(h * (20 - 15) / (20 + 8.0), 1), 1e-9);
    // The cooler zone's denominator is its own 15 + 8 = 23. The numerator 15 - 20 is negative, so
    // its HTij is a gain.
    EXPECT_NEAR(pc.HTij, RoundDigits(h * (15 - 20) / (15 + 8.0), 1), 1e-9);
    EXPECT_GT(pw.HTij, 0);
    EXPECT_EQ(pw.HTiue, 0);
    EXPECT_EQ(pc.HTiue, 0);

    // A neighbouring building at 10 °C adds its share; a zone at the same
    // temperature nothing.
    auto* same = HeatedZone(QStringLiteral("Pareille"), {50}, {2.5});
    SetTemperature(same, 20);
    // This wall, linked to a zone also at 20 °C, adds h x 0 to HTij.
    Surface<TElemEnvWalls>(warm, QStringLiteral("Vers pareille"), 20, 1.0)->SetLink(same);
    auto* party = Surface<TElemEnvWalls>(warm, QStringLiteral("Mitoyen"), 25, 0.4);
    party->SetAgainst_P(agNeighbour, false, false, false);
    party->SetTemp_Adj(10, false, false, false);
    // The same data object is reused, so the surfaces added after it was built must still be
    // counted.
    ComputeHeatingPower(dw, pw);
    // The party wall adds its H x (20 - 10) / 28 to the partition's share.
    EXPECT_NEAR(pw.HTij,
                RoundDigits(h * 5 / 28.0 + party->HeatTransferCoefficient() * 10 / 28.0, 1), 1e-9);
}

// The 100 m² wall at 0.5 gives 50 W/K. With a capacity of 270, tau is 270 x 100 / 50 / 3.6 = 150
// h.
TEST_F(BalanceTest, DesignTemperatureFollowsTheZonesTimeConstant)
{
    auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {2.5});
    Surface<TElemEnvWalls>(zone, QStringLiteral("Mur"), 100, 0.5);   // 50 W/K
    // tau = C x 100 / 50 / 3.6: 150 h for C = 270, and the building 300 m above
    // its station: -1.5 - 1 + 0.5 = -2.
    zone->SetCapa_Th(270, false, false, false);
    building->SetAltitude(800, false, false, false);
    THeatedZoneData data(*zone);
    TAHeatingPower power;
    ComputeHeatingPower(data, power);
    // -8 plus the altitude and tau correction of -2 gives -10.
    EXPECT_EQ(power.TeDesign, -10);
    // EN 13790: Te_min whatever the altitude and the time constant.
    SetCalcType(4);
    ComputeHeatingPower(data, power);
    EXPECT_EQ(power.TeDesign, -8);
}

// With this formula January is at -2 °C, July at 20 °C, and October and April at 9 °C.
TEST_F(BalanceTest, DesignVentilationIsTheLargestOfTheHeatingPeriod)
{
    // Outdoor temperatures from -2 °C in January to 20 °C in July: a rate that
    // follows the outdoor temperature peaks in summer.
    for (int m = 1; m <= 12; ++m)
        meteo->Te_Mth[static_cast<std::size_t>(m)] = 20 - 22 * std::abs(7 - m) / 6.0;
    SetCalcType(4);   // EN 13790: the zone's monthly ventilation coefficient
    // The heating period wraps from October to April.
    building->Setperiod_First_Month(10, false, false, false);
    building->Setperiod_Last_Month(4, false, false, false);
    auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {2.5});
    zone->SetAir_Change(0, false, false, false);
    zone->SetSAir_Change_Mean(0.7, false, false, false);
    zone->SetSAir_Change_Min(0.1, false, false, false);
    double winter = 0, year = 0;
    for (int m = 1; m <= 12; ++m) {
        year = std::max(year, zone->GetVentilationH(m));
        if (m >= 10 || m <= 4)
            winter = std::max(winter, zone->GetVentilationH(m));
    }
    // The summer peak must exceed the winter peak by more than 1 W/K, so that a result taken from
    // the whole year would fail the check below.
    ASSERT_GT(year, winter + 1);   // the case the rule is about
    THeatedZoneData data(*zone);
    TAHeatingPower power;
    ComputeHeatingPower(data, power);
    // Only the heating months count, and their largest coefficient is rounded to one decimal.
    EXPECT_NEAR(power.HVentilation, RoundDigits(winter, 1), 1e-9);
}

TEST_F(BalanceTest, ReheatAllowanceAndHotWater)
{
    auto* zone = HeatedZone(QStringLiteral("Bureaux"), {200}, {2.5});
    zone->SetCat_Building(5, false, false, false);
    zone->SetCapa_Th(600, false, false, false);
    zone->SetIntREHours(2, false, false, false);
    THeatedZoneData data(*zone);
    TAHeatingPower power;
    // Category 5, a capacity of 600 and 2 hours would give a factor of 22. The factor is only
    // applied once intermittent heating is switched on.
    ComputeHeatingPower(data, power);
    EXPECT_EQ(power.fRH, 0);   // no intermittent heating
    zone->SetInterHeating(1, false, false, false);
    ComputeHeatingPower(data, power);
    EXPECT_EQ(power.fRH, 22);
    // The reheat power is the reference area times the factor: 200 x 22 = 4400 W.
    EXPECT_EQ(power.PhiRH, 200 * 22);
    EXPECT_NEAR(power.PhiWater,
                RoundDigits(200 * zone->GetSeasonHotWaterEnergy() / 8760 * 0.2777 * 1000, 0), 1e-9);

    // A zone without levels has no hot-water power and no division by its area.
    auto* empty = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Vide"));
    THeatedZoneData de(*empty);
    ComputeHeatingPower(de, power);
    EXPECT_EQ(power.PhiWater, 0);
    EXPECT_TRUE(std::isfinite(power.PhiTotal));
}

// A station name that cannot be found makes the computation throw rather than return a power.
TEST_F(BalanceTest, MissingStationPropagates)
{
    auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {2.5});
    building->SetStation(QStringLiteral("Nulle part"), false, false, false);
    THeatedZoneData data(*zone);
    TAHeatingPower power;
    EXPECT_THROW(ComputeHeatingPower(data, power), EMissingStation);
}

// ---- Minergie-P ---------------------------------------------------------------------

TEST(MinergieP, DesignTemperatureAndTimeConstant)
{
    // Tau up to 50 lowers the temperature by 3 K, up to 100 by 2 K, up to 200 by 1 K, and above
    // 200 not at all. Each upper bound belongs to its band.
    const std::pair<double, double> bands[] = {{0, -3},   {50, -3}, {50.1, -2}, {100, -2},
                                               {100.1, -1}, {200, -1}, {200.1, 0}};
    for (const auto& [tau, lowered] : bands)
        EXPECT_EQ(MinergiePDesignTemperature(tau, -8), -8 + lowered) << tau;
    // The third argument divides, which gives 360 x 100 x 1000 / (100 x 3600) = 100 h. A zero or
    // negative third argument returns 0 instead.
    EXPECT_NEAR(MinergiePTimeConstant(360, 100, 100), 360.0 * 100 * 1000 / (100 * 3600), 1e-9);
    EXPECT_EQ(MinergiePTimeConstant(360, 100, 0), 0);
    EXPECT_EQ(MinergiePTimeConstant(360, 100, -1), 0);
    // Category 5 gets no ventilation coefficient and no internal gains.
    EXPECT_EQ(MinergiePVentilationCoefficient(1), 0.27);
    EXPECT_EQ(MinergiePVentilationCoefficient(3), 0.33);
    EXPECT_EQ(MinergiePVentilationCoefficient(5), 0);
    EXPECT_EQ(MinergiePInternalGains(2), 0.7);
    EXPECT_EQ(MinergiePInternalGains(3), 0.9);
    EXPECT_EQ(MinergiePInternalGains(5), 0);
}

// The specific power is (Ti - (Te - 3)) x Ht / area. A day entered as 0 falls back to the
// station's -8 °C, and the colder of the two days is kept.
TEST_F(BalanceTest, MinergiePSpecificPowerTakesTheWorseDay)
{
    auto* zone = HeatedZone(QStringLiteral("Commerce"), {100}, {2.5});
    zone->SetCat_Building(5, false, false, false);   // no air rate, no internal gains
    SetTemperature(zone, 20);
    Surface<TElemEnvWalls>(zone, QStringLiteral("Mur"), 100, 0.5);   // Ht = 50 W/K
    zone->SetCapa_Th(0, false, false, false);                         // tau 0: -3 K
    THeatedZoneData data(*zone);
    // Day 1 at 0: the station's -8 °C; day 2 at -4 °C.
    building->SetMinergiePWetter(List({0, 0, 0, 0, 0, 0, -4, 0, 0, 0, 0, 0}), false, false, false);
    // Day 1 gives -8 and day 2 gives -4, so -8 is the worse. The result is (20 + 11) x 50 / 100 =
    // 15.5 W/m².
    EXPECT_NEAR(MinergiePSpecificPower(data, 1), (20 - (-8 - 3)) * 50 / 100.0, 1e-9);
    building->SetMinergiePWetter(List({-2, 0, 0, 0, 0, 0, -12, 0, 0, 0, 0, 0}), false, false, false);
    // Day 2 at -12 is now worse than day 1 at -2. The result is (20 + 15) x 0.5 = 17.5 W/m².
    EXPECT_NEAR(MinergiePSpecificPower(data, 1), (20 - (-12 - 3)) * 50 / 100.0, 1e-9);
    EXPECT_EQ(MinergiePSolarGainsDay1(data), 0);   // no radiation given

    auto* empty = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Vide"));
    THeatedZoneData de(*empty);
    EXPECT_EQ(MinergiePSpecificPower(de, 1), 0);   // no area: no division
}
