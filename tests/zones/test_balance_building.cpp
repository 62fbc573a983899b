// A whole small building on a station of the sample climate file: one heated
// zone of two storeys with four walls, windows, a roof and a floor on the
// ground, calculated under SIA 380/1, EN 13790 and the Italian method.
//
// Worked by hand for January at the sample station "Lausanne" (Te 1.4 °C,
// Te_min -7 °C, 495 m; the building at its default 500 m), room 20 °C:
//   walls 4 x U 0.25 over 60 + 60 + 40 + 40 m2 less 16 m2 of windows: 46 W/K
//   roof 120 m2 x U 0.18: 21.6 W/K; windows 12 + 4 W/K
//   January, per W/K: 18.6 K x 31 d x 0.0864 = 49.81824 MJ
//   floor on the ground, 120 m2 x U 0.3 = 36 W/K, b 0.72 from the SIA 380/1
//   table (depth 0.5 m, perimeter 44 m): 25.92 W/K
//   walls 2291.639 MJ, roof 1076.074 MJ, windows 797.092 MJ, floor 1291.289 MJ
//   sun on the glass 0.35 x (12 m2 x 197 + 4 m2 x 42 MJ/m2) = 886.2 MJ
// Design power:
//   exterior 46 + 21.6 + 16 = 83.6 W/K
//   SIA: tau = 250 x 240 / 109.52 / 3.6 = 152.2 h, -1 K; 5 m above the
//   station, -0.025 K; -1.025 + 0.5 truncates to 0: -7 °C
//   annual mean 10.3463 °C: f_g = (20 - 10.3463) / 27 = 0.35754
//   ground SIA 25.92 x 1.5 x 0.35754 = 13.9 W/K; EN and Italy x 1.45: 13.4 W/K
#include "test_balance_fixture.h"

#include "TestSupport.h"
#include "zones/uHeatingPower.h"
#include "zones/uPostCalculSIA380.h"

#include <cmath>

namespace {

constexpr double kJanuaryPerWK = 18.6 * 31 * 0.0864;

}  // namespace

class BuildingBalanceTest : public BalanceTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        QStringList errors;
        ASSERT_TRUE(sample.LoadFromFile(
            testsupport::SourcePath(QStringLiteral("data/CLM/stations-exemple.CLM")), errors))
            << errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_NE(sample.FindMeteo(QStringLiteral("Lausanne")), nullptr);
        core.SetStationLibrary(sample.StationLibrary());
        SetEnvelopeLibraries(nullptr, &sample);
        building->SetStation(QStringLiteral("Lausanne"), false, false, false);
        SetCalcType(GetParam());

        zone = HeatedZone(QStringLiteral("Maison"), {120, 120}, {2.7, 2.7});
        SetTemperature(zone, 20);
        zone->SetCapa_Th(250, false, false, false);
        zone->SetHtg_Reg(3, false, false, false);
        const struct {
            const char* name;
            double area, orientation, window, windowH;
        } walls[] = {{"Sud", 60, 180, 12, 12}, {"Nord", 60, 0, 4, 4}, {"Est", 40, 90, 0, 0},
                     {"Ouest", 40, 270, 0, 0}};
        for (const auto& w : walls) {
            auto* wall = Surface<TElemEnvWalls>(zone, QString::fromLatin1(w.name), w.area, 0.25);
            wall->SetOrientation(w.orientation, false, false, false);
            if (w.orientation == 180)
                south = wall;
            if (w.window > 0) {
                auto* window = GainWindow(wall, w.window, w.windowH, [this, w](int m) {
                    // 0.5 x 0.7 of the facade radiation on the glass.
                    const TMeteo* s = sample.FindMeteo(QStringLiteral("Lausanne"));
                    const auto& g = w.orientation == 180 ? s->GS_Mth : s->GN_Mth;
                    return w.window * 0.35 * g[static_cast<std::size_t>(m)];
                });
                const double h = w.windowH;
                window->Loss = [this, h](int m) {
                    const TMeteo* s = sample.FindMeteo(QStringLiteral("Lausanne"));
                    static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                    return h * (20 - s->Te_Mth[static_cast<std::size_t>(m)]) * days[m] * 0.0864;
                };
            }
        }
        Surface<TElemEnvRoof>(zone, QStringLiteral("Toit"), 120, 0.18);
        ground = Surface<TElemEnvFloor>(zone, QStringLiteral("Dalle"), 120, 0.3);
        ground->SetAgainst_P(agGround, false, false, false);
        ground->SetDepth(0.5, false, false, false);
        ground->SetGroundCalc(1, false, false, false);   // the SIA 380/1 table
        ground->SetPerimeter(44, false, false, false);   // 12 m x 10 m
    }

    void TearDown() override
    {
        SetEnvelopeLibraries(nullptr, nullptr);
        core.SetStationLibrary(nullptr);
        BalanceTest::TearDown();
    }

    TMeteoList sample;
    TElemZoneHeated* zone = nullptr;
    TElemEnvFloor* ground = nullptr;
    TElemEnvWalls* south = nullptr;
};

TEST_P(BuildingBalanceTest, JanuaryAndSeason)
{
    THeatedZoneData data(*zone);
    const QList<TElement*> elements = CollectZoneElements(*zone);
    const TMonthlyBalance jan = ComputeMonthlyBalance(data, 1, &elements);

    EXPECT_NEAR(jan.Wall, 2291.639, 0.001);
    EXPECT_NEAR(jan.Roof, 1076.074, 0.001);
    EXPECT_NEAR(jan.Floor, 1291.289, 0.001);
    EXPECT_NEAR(jan.Losses - jan.Qv, 2291.639 + 1076.074 + 797.092 + 1291.289, 0.001);
    EXPECT_NEAR(jan.TransmissionH, 109.52, 1e-9);
    EXPECT_NEAR(jan.Qv, zone->GetVentilationH(1) * kJanuaryPerWK, 1e-6);
    // Sun through the glass: 0.35 x (12 x 197 + 4 x 42) MJ.
    const double solar = 886.2;
    EXPECT_NEAR(jan.Gains, zone->GetPeopleGains(1) + zone->GetElectricGains(1) + solar, 1e-6);
    EXPECT_GT(jan.Qh, 0);
    EXPECT_LT(jan.Qh, jan.Losses);

    // Design power: exterior 83.6 W/K; the ground with its depth factor and
    // the ground temperature factor of the station's annual mean.
    TAHeatingPower power;
    ComputeHeatingPower(data, power, &elements);
    EXPECT_NEAR(power.HTie, 83.6, 1e-9);
    const double teDesign = power.TeDesign;
    EXPECT_EQ(teDesign, -7);
    EXPECT_NEAR(power.HTig, zone->ZoneNormFamily() == 0 ? 13.9 : 13.4, 1e-9);
    EXPECT_NEAR(power.PhiTotal,
                RoundDigits((power.HVentilation + power.HTie + power.HTig) * (20 - teDesign), 1),
                1e-9);

    // The season: every month of the heating period, totals = their sums.
    double sreSum = 0;
    TDataForPostCalculus calc;
    TDataForPostCalculusMonths months;
    TBuildingMonthTotals totals{};
    RunPostCalculation(data, sreSum, calc, 1, elements, totals, months);
    double qh = 0, buildingQh = 0;
    for (int m = building->FirstHeatingMonth(); m <= building->LastHeatingMonth(); ++m) {
        qh += months.Qh[m];
        buildingQh += totals[9][m];
    }
    EXPECT_NEAR(calc.WAU, qh, 1e-9);
    EXPECT_NEAR(buildingQh, qh * calc.SRE, 1e-6);
    // A plausible demand for a well insulated house: between 50 and 300 MJ/m2.
    EXPECT_GT(calc.WAU, 50);
    EXPECT_LT(calc.WAU, 300);
    EXPECT_GT(months.Qh[1], months.Qh[4]);
    EXPECT_NEAR(calc.PowerNeeds, RoundDigits(power.PhiTotal / 1000, 2), 1e-12);
}

// The radiative balance box of a wall is read as its window shows it: any
// held value but 0 is ticked (a file written elsewhere may hold 2), and the
// season's demand is the ticked one; a value that is no number reads 0.
TEST_P(BuildingBalanceTest, TheRadiativeBoxIsReadAsTheWindowShowsIt)
{
    ASSERT_TRUE(south);
    south->SetAbsorption(0.6, false, false, false);
    const auto demand = [&](const char* held) {
        south->SetValue(TElemEnvWalls::piB_Radiatif, QString::fromLatin1(held), false, false, false);
        building->ResetResultsTree();
        THeatedZoneData data(*zone);
        const QList<TElement*> elements = CollectZoneElements(*zone);
        double sreSum = 0;
        TDataForPostCalculus calc;
        TDataForPostCalculusMonths months;
        TBuildingMonthTotals totals{};
        RunPostCalculation(data, sreSum, calc, 1, elements, totals, months);
        return calc.WAU;
    };
    const double off = demand("0");
    const double ticked = demand("1");
    ASSERT_NE(off, ticked);
    const struct {
        const char* held;
        double wau;
    } cases[] = {{"2", ticked}, {"-1", ticked}, {"abc", off}, {"0", off}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("held \"") + c.held + "\"");
        EXPECT_DOUBLE_EQ(demand(c.held), c.wau);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, BuildingBalanceTest, ::testing::Values(0, 4, 5));

// Intermittent heating lowers the room temperature of the months, so the
// demand, under EN 13790 and the Italian method; under SIA 380/1 the room
// temperature stays. The design power the model reads is the zone's own.
TEST_P(BuildingBalanceTest, IntermittentHeating)
{
    THeatedZoneData data(*zone);
    const QList<TElement*> elements = CollectZoneElements(*zone);
    const double steady = ComputeMonthlyBalance(data, 1, &elements).Qh;
    zone->SetInterHeating(1, false, false, false);
    const double theta = zone->GetInternalTemperature(1, false);
    const double reduced = ComputeMonthlyBalance(data, 1, &elements).Qh;
    EXPECT_TRUE(std::isfinite(reduced));
    if (zone->ZoneNormFamily() == 0) {
        EXPECT_EQ(theta, 20);
        EXPECT_DOUBLE_EQ(reduced, steady);
    } else {
        EXPECT_LT(theta, 20);
        EXPECT_GT(theta, 10);
        EXPECT_LT(reduced, steady);
    }
    // Asked again after a change, the temperature of the month follows it:
    // no reduced hours on working days, then a what-if ventilation (which
    // changes the design power the model reads), then the proof's value set.
    zone->SetIntToDay(0, false, false, false);
    const double noDays = zone->GetInternalTemperature(1, false);
    if (zone->ZoneNormFamily() != 0) {
        EXPECT_NE(noDays, theta);
    }
    zone->SetIntToDay(8, false, false, false);
    EXPECT_EQ(zone->GetInternalTemperature(1, false), theta);
    VentilationVariation() = TVentilationVariation{true, 0.25};
    const double varied = zone->GetInternalTemperature(1, false);
    VentilationVariation() = TVentilationVariation();
    if (zone->ZoneNormFamily() != 0) {
        EXPECT_NE(varied, theta);
    }
    EXPECT_EQ(zone->GetInternalTemperature(1, false), theta);
}
