#include "zones/uItalianLimits.h"

#include "libraries/uMeteos.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <cmath>

namespace {

QDate g_today;
QDate TestToday() { return g_today; }

// Sets the limits clock to a given day and restores the system date afterwards.
class ItalianLimitsClock : public ::testing::Test {
protected:
    void SetToday(const QDate& day)
    {
        g_today = day;
        SetItalianLimitsClock(&TestToday);
    }
    void TearDown() override { SetItalianLimitsClock(nullptr); }
};

TMeteo Station(const QString& region, const QString& degreeDays)
{
    TMeteo m;
    m.ClimaticRegion = region;
    m.Situation = degreeDays;
    return m;
}

} // namespace

TEST(ItalianLimits, EPiLimitByZoneDegreeDaysAndCompactness)
{
    struct Case {
        int zone;
        double dd, sv, expected, tolerance;
    };
    const Case cases[] = {
        {0, 1000, 0.55, 99, 1e-9},                   // zone A halfway: (10 + 45) / 2 x 3.6
        {1, 750, 0.2, 12.4916 * 3.6, 1e-3},
        {1, 750, 0.9, 52.4749 * 3.6, 1e-3},
        {1, 750, 0.55, 116.94, 1e-2},                // mean of the two bands
        {2, 500, 0.1, 6.964 * 3.6, 1e-2},            // below its range: zone C's line extended
        {3, 2100, 0.9, 110 * 3.6, 1e-9},
        {4, 2101, 0.2, 40 * 3.6, 1e-9},
        {4, 3000, 0.2, 55 * 3.6, 1e-9},
        {4, 3000, 0.0, 55 * 3.6, 1e-9},              // S/V 0 (no volume) takes the low band
        {5, 5000, 1.5, 145 * 3.6, 1e-9},             // zone F: no range, no interpolation
        {9, 800, 0.9, 145 * 3.6, 1e-9},              // unknown zone index counts as F
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ItalianEPiLimitAt(c.zone, c.dd, c.sv), c.expected, c.tolerance)
            << "zone " << c.zone << " DD " << c.dd << " S/V " << c.sv;
}

TEST(ItalianLimits, VolumeLossLimitTable)
{
    struct Case {
        int zone;
        double dd, sv, expected;
    };
    const Case cases[] = {
        {5, 0, 0.55, 0.465},        // zone F halfway between 0.27 and 0.66
        {0, 300, 0.2, 0.44},
        {1, 601, 0.2, 0.44},
        {1, 900, 0.9, 0.97},
        {2, 1400, 0.9, 0.86},
        {3, 1750.5, 0.2, 0.345},    // middle of zone D's range
        {4, 2550.5, 0.2, 0.29},
        {4, 3000, 0.9, 0.66},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ItalianVolumeLossLimitAt(c.zone, c.dd, c.sv), c.expected, 1e-9)
            << "zone " << c.zone << " DD " << c.dd << " S/V " << c.sv;
}

TEST(ItalianLimits, StationLimitsTakeSurfaceThenVolume)
{
    const TMeteo f = Station("F", "3200");
    // S = 550 m2, V = 1000 m3: S/V 0.55 -> 0.465. Swapping the arguments
    // would give S/V 1.8 and the top band, 0.66.
    EXPECT_NEAR(ItalianVolumeLossLimit(550, 1000, f), 0.465, 1e-9);
    EXPECT_NEAR(ItalianEPiLimit(550, 1000, f), 100 * 3.6, 1e-9);
    // No gross volume: S/V counts as 0, the low band.
    EXPECT_NEAR(ItalianVolumeLossLimit(550, 0, f), 0.27, 1e-9);
    EXPECT_DOUBLE_EQ(ItalianSVRatio(550, 0), 0);

    // The degree days of the station drive the interpolation.
    EXPECT_NEAR(ItalianEPiLimit(200, 1000, Station("B", "750")), 12.4916 * 3.6, 1e-3);
}

TEST(ItalianLimits, RegionAndDegreeDaysOfTheStation)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    // A lower-case or unknown region is zone F for EPi and volume loss ...
    EXPECT_EQ(ItalianClimaticZoneIndex("a", 5), 5);
    EXPECT_EQ(ItalianClimaticZoneIndex("", 5), 5);
    EXPECT_EQ(ItalianClimaticZoneIndex("E", 5), 4);
    EXPECT_NEAR(ItalianEPiLimit(550, 1000, Station("a", "700")), 100 * 3.6, 1e-9);
    // ... and zone A for the U limits (walls 0.85 before the date, zone A).
    EXPECT_DOUBLE_EQ(ItalianWallULimit(ItalianClimaticZoneIndex("a", 0), true, 0.9), 0.85);

    EXPECT_DOUBLE_EQ(ItalianDegreeDays("2404"), 2404);
    EXPECT_DOUBLE_EQ(ItalianDegreeDays(" 1500.5 "), 1500.5);
    EXPECT_DOUBLE_EQ(ItalianDegreeDays("zona"), -1);
    EXPECT_DOUBLE_EQ(ItalianDegreeDays(""), -1);
    // Not a number: DD -1 extends zone B's line far below its range.
    EXPECT_NEAR(ItalianEPiLimit(200, 1000, Station("B", "n/a")),
                (10 + (-1 - 601) / 299.0 * 5) * 3.6, 1e-9);
    QLocale::setDefault(previous);
}

TEST(ItalianLimits, DispersingSurfaceAndVolumeLossCoefficient)
{
    const double roof[8] = {1, 2, 100, 4, 100, 100, 100, 100};
    const double floor[8] = {10, 20, 100, 40, 100, 100, 100, 100};
    const double walls[8] = {100, 200, 1000, 400, 1000, 1000, 1000, 1000};
    EXPECT_DOUBLE_EQ(ItalianDispersingSurface(roof, floor, walls), 777);

    EXPECT_DOUBLE_EQ(ItalianVolumeLossCoefficient(120, 600, -5, 20), 0.2);
    EXPECT_DOUBLE_EQ(ItalianVolumeLossCoefficient(120, 0, -5, 20), 0);
    EXPECT_DOUBLE_EQ(ItalianVolumeLossCoefficient(120, 600, 20, 20), 0);
}

TEST(ItalianLimits, UTables)
{
    struct Case {
        double (*fn)(int, bool, double);
        int zone;
        bool before;
        double u, expected;
    };
    const Case cases[] = {
        {ItalianWallULimit, 0, false, 0.72, -1},     // equal to the limit passes
        {ItalianWallULimit, 0, false, 0.73, 0.72},
        {ItalianWallULimit, 0, true, 0.73, -1},      // 0.85 before the date
        {ItalianWallULimit, 5, false, 0.36, 0.35},
        {ItalianRoofFloorULimit, 3, true, 0.5, 0.46},
        {ItalianRoofFloorULimit, 4, false, 0.35, 0.34},
        {ItalianWindowULimit, 0, true, 6, 5.5},
        {ItalianWindowULimit, 2, false, 3.1, 3},
        {ItalianWindowULimit, 5, false, 2.2, -1},
        {ItalianGlassULimit, 1, false, 3.5, 3},
        {ItalianGlassULimit, 5, false, 2, 1.6},
        {ItalianGlassULimit, 3, true, 2.7, 2.6},
        {ItalianWallULimit, -1, false, 9, -1},       // zone outside 0..5
        {ItalianGlassULimit, 6, true, 9, -1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.fn(c.zone, c.before, c.u), c.expected)
            << "zone " << c.zone << " before " << c.before << " U " << c.u;
}

TEST_F(ItalianLimitsClock, ULimitFollowsTheInjectedDate)
{
    SetToday(QDate(2008, 12, 30));
    EXPECT_TRUE(ItalianBeforeLimitDate());
    EXPECT_DOUBLE_EQ(ItalianULimit(iukWall, "A", 0.73), -1);
    EXPECT_DOUBLE_EQ(ItalianULimit(iukWall, "A", 0.86), 0.85);

    SetToday(QDate(2008, 12, 31));
    EXPECT_FALSE(ItalianBeforeLimitDate());
    EXPECT_DOUBLE_EQ(ItalianULimit(iukWall, "A", 0.73), 0.72);
    EXPECT_DOUBLE_EQ(ItalianULimit(iukRoofFloor, "D", 0.4), 0.37);
    EXPECT_DOUBLE_EQ(ItalianULimit(iukWindow, "x", 5.2), 5);   // unknown region: zone A
    EXPECT_DOUBLE_EQ(ItalianULimit(iukGlass, "F", 2), 1.6);
    EXPECT_DOUBLE_EQ(ItalianULimit(iukNone, "F", 99), -1);

    // Particular surfaces take the table of their envelope's kind.
    EXPECT_EQ(ItalianUKindOfSurface(1), iukRoofFloor);
    EXPECT_EQ(ItalianUKindOfSurface(2), iukRoofFloor);
    EXPECT_EQ(ItalianUKindOfSurface(3), iukWall);
    EXPECT_EQ(ItalianUKindOfSurface(0), iukNone);

    SetItalianLimitsClock(nullptr);
    EXPECT_EQ(ItalianLimitsToday(), QDate::currentDate());
    EXPECT_FALSE(ItalianBeforeLimitDate());
}

TEST(ItalianLimits, Efficiencies)
{
    EXPECT_NEAR(ItalianGeneratorEfficiencyLimit(100), 0.81, 1e-12);
    EXPECT_DOUBLE_EQ(ItalianGeneratorEfficiencyLimit(0), 1);
    EXPECT_DOUBLE_EQ(ItalianGeneratorEfficiencyLimit(-5), 1);  // no logarithm of a negative power
    EXPECT_NEAR(ItalianGlobalEfficiencyLimit(10), 0.78, 1e-12);
    EXPECT_DOUBLE_EQ(ItalianGlobalEfficiencyLimit(0), 0);
    EXPECT_DOUBLE_EQ(ItalianGlobalEfficiencyLimit(-10), 0);
    EXPECT_NEAR(ItalianGlobalEfficiencyLimitReduced(100 / 0.3), 0.81, 1e-12);
    EXPECT_NEAR(ItalianGlobalEfficiencyLimitReduced(100), (75 + 3 * std::log10(30.0)) / 100, 1e-12);
    EXPECT_DOUBLE_EQ(ItalianGlobalEfficiencyLimitReduced(0), 0);
    EXPECT_DOUBLE_EQ(ItalianGlobalEfficiency(0.9, 0.95, 0.9, 0.8), 0.9 * 0.95 * 0.9 * 0.8);
    EXPECT_DOUBLE_EQ(ItalianHotWaterEfficiency(0.9, 0.8), 0.9 * 0.95 * 0.8);
}

TEST(ItalianLimits, HotWaterPerSquareMetre)
{
    struct Case {
        double volume, sre, expected;
    };
    const Case cases[] = {
        {200, 150, 525 * 3.6 / 150},
        {200.5, 150, 1050 * 3.6 / 150},
        {1500, 150, 1050 * 3.6 / 150},
        {1501, 150, 4380 * 3.6 / 150},
        {200, 0, 0},      // no reference area: 0, not infinity
        {200, -10, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ItalianHotWaterNeeds(c.volume, c.sre), c.expected)
            << "volume " << c.volume << " SRE " << c.sre;

    EXPECT_DOUBLE_EQ(ItalianRenewableHotWater(1000, 100), 36);
    EXPECT_DOUBLE_EQ(ItalianRenewableHotWater(1000, 0), 0);
}

TEST(ItalianLimits, PermeabilityClassText)
{
    EXPECT_EQ(PermeabilityClassText(1), "A3");
    EXPECT_EQ(PermeabilityClassText(2), "A2");
    EXPECT_EQ(PermeabilityClassText(3), "A1");
    EXPECT_EQ(PermeabilityClassText(0), "-");
    EXPECT_EQ(PermeabilityClassText(4), "-");
}

// The climatic zone whose degree-day range holds a municipality's degree
// days: each range's upper end belongs to it.
TEST(ItalianLimits, ClimaticZoneOfDegreeDays)
{
    const std::pair<double, const char*> cases[] = {
        {0, ""},    {-5, ""},   {1, "A"},    {600, "A"},  {601, "B"},  {900, "B"},   {901, "C"},
        {1400, "C"}, {1401, "D"}, {2100, "D"}, {2101, "E"}, {3000, "E"}, {3001, "F"}, {5000, "F"}};
    for (const auto& [days, zone] : cases)
        EXPECT_EQ(ItalianClimaticZoneText(ItalianClimaticZoneOfDegreeDays(days)), QString::fromUtf8(zone)) << days;
}
