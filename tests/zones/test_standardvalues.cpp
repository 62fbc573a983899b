/*
 * Tests the zone standard values. StandardValue reads a table by quantity, row (1 or 2) and use
 * category. The Std* getters pick, by value-set mode, the table column, fixed values for mode 3,
 * or the zone's own input. Built on these, the tests check hot-water energy, heating-season
 * months, the heating limit value with its climate correction, and Minergie targets. Expected
 * values are written out per category, independently of the table, so any misplaced table entry
 * makes a comparison fail.
 */
#include "zones/uStandardValues.h"

#include "uErrors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One category's standard values, written out per category (the transpose of
// the table in the code), so that a shifted or swapped column shows.
struct TColumn {
    // Each Columns row must list its numbers in this field order, because aggregate initialisation
    // fills the fields by position.
    double roomTemp, areaPerPerson, heatPerPerson, presence, hotWater, electricity,
        electricityFactor, airDay, airNight, limitBase, limitIncrement;
};

// Index cat - 1 holds category cat, so the tests read Columns[cat - 1].
const TColumn Columns[12] = {
    /*  1 */ {20, 40, 70, 12, 75, 100, 0.7, 0.7, 0.7, 80, 90},
    /*  2 */ {20, 60, 70, 12, 50, 80, 0.7, 0.7, 0.7, 90, 90},
    /*  3 */ {20, 20, 80, 6, 25, 80, 0.9, 0.7, 0.7, 75, 90},
    /*  4 */ {20, 10, 70, 4, 25, 40, 0.9, 0.7, 0.7, 90, 90},
    /*  5 */ {20, 10, 90, 4, 25, 120, 0.8, 0.7, 0.7, 60, 90},
    /*  6 */ {20, 5, 100, 3, 200, 120, 0.7, 1.2, 1.2, 95, 90},
    /*  7 */ {20, 5, 80, 3, 50, 60, 0.8, 1, 1, 105, 90},
    /*  8 */ {22, 30, 80, 16, 100, 100, 0.7, 1, 1, 100, 100},
    /*  9 */ {18, 20, 100, 6, 25, 60, 0.9, 0.7, 0.7, 75, 80},
    /* 10 */ {18, 100, 100, 6, 5, 20, 0.9, 0.3, 0.3, 80, 80},
    /* 11 */ {18, 20, 100, 6, 300, 20, 0.9, 0.7, 0.7, 95, 80},
    /* 12 */ {28, 20, 60, 4, 300, 200, 0.7, 0.7, 0.7, 70, 130},
};

// The zone's own values: distinct numbers that no table holds.
constexpr double OwnDay = 0.11, OwnNight = 0.22, OwnMin = 0.33, OwnMean = 0.44;
// Each own value differs from every table entry, so a getter that reads the wrong source cannot
// pass by coincidence.
constexpr double OwnPeople = 5, OwnOcc = 7.5, OwnHeat = 77, OwnEl = 111, OwnFact = 0.55;
// Sre0 is the area handed to StdPersons: with table values the expected count is 240 /
// areaPerPerson, e.g. 240 / 40 = 6 for category 1.
constexpr double OwnTemp = 19.5, Sre0 = 240;

} // namespace

TEST(StandardValues, TableColumnsByCategory)
{
    for (int cat = 1; cat <= 12; ++cat) {
        SCOPED_TRACE(cat);
        const TColumn& c = Columns[cat - 1];
        // Both rows are checked against the same column, so any entry where row 1 and row 2 differ
        // fails.
        for (int row : {1, 2}) {  // the proof and Minergie rows hold the same numbers
            EXPECT_EQ(StandardValue(sqRoomTemperature, row, cat), c.roomTemp);
            EXPECT_EQ(StandardValue(sqAreaPerPerson, row, cat), c.areaPerPerson);
            EXPECT_EQ(StandardValue(sqHeatPerPerson, row, cat), c.heatPerPerson);
            EXPECT_EQ(StandardValue(sqPresenceHours, row, cat), c.presence);
            EXPECT_EQ(StandardValue(sqHotWater, row, cat), c.hotWater);
            EXPECT_EQ(StandardValue(sqElectricity, row, cat), c.electricity);
            EXPECT_EQ(StandardValue(sqElectricityFactor, row, cat), c.electricityFactor);
            EXPECT_EQ(StandardValue(sqAirRateDay, row, cat), c.airDay);
            EXPECT_EQ(StandardValue(sqAirRateNight, row, cat), c.airNight);
            EXPECT_EQ(StandardValue(sqLimitBase, row, cat), c.limitBase);
            EXPECT_EQ(StandardValue(sqLimitIncrement, row, cat), c.limitIncrement);
            // The last three quantities are the same constants in every category and row.
            EXPECT_EQ(StandardValue(sqLimitFactor, row, cat), 1.4);
            EXPECT_EQ(StandardValue(sqClimateCorrection, row, cat), 0.04);
            EXPECT_EQ(StandardValue(sqRefTemperature, row, cat), 8.5);
        }
    }
    // StdQuantityCount is one past the last quantity, so it and -1 are the nearest out-of-range
    // values, and both must throw EConvertError.
    EXPECT_THROW(StandardValue(static_cast<TStdQuantity>(StdQuantityCount), 1, 1), EConvertError);
    EXPECT_THROW(StandardValue(static_cast<TStdQuantity>(-1), 1, 1), EConvertError);
}

// Every getter under every value set and category: which source it reads.
TEST(StandardValues, GettersByValueSetAndCategory)
{
    // Modes 0, -1 and 4 lie outside 1..3 and must behave exactly like own values; the own flag
    // below encodes that.
    for (int mode : {0, 1, 2, 3, -1, 4}) {
        for (int cat = 1; cat <= 12; ++cat) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " category " << cat);
            const TColumn& c = Columns[cat - 1];
            const bool own = mode < 1 || mode > 3;
            // Mode 3 ignores the column and uses 0.27 for categories 1 and 2, 0.33 for all others.
            const double fixedRate = cat <= 2 ? 0.27 : 0.33;

            double day, night, min, mean;
            if (own) {
                day = OwnDay, night = OwnNight, min = OwnMin, mean = OwnMean;
            } else if (mode == 1) {
                // Mode 1 takes min and mean from the table day rate, not from a separate table
                // entry.
                day = c.airDay, night = c.airNight, min = c.airDay, mean = c.airDay;
            } else if (mode == 2) {
                // Mode 2 keeps the zone's own day rate for both day and night, so OwnNight is
                // never returned, while min and mean come from the table.
                day = OwnDay, night = OwnDay, min = c.airDay, mean = c.airDay;
            } else {
                day = night = min = mean = fixedRate;
            }
            EXPECT_DOUBLE_EQ(StdAirRateDay(mode, cat, OwnDay), day);
            EXPECT_DOUBLE_EQ(StdAirRateNight(mode, cat, OwnDay, OwnNight), night);
            EXPECT_DOUBLE_EQ(StdAirRateMin(mode, cat, OwnMin), min);
            EXPECT_DOUBLE_EQ(StdAirRateMean(mode, cat, OwnMean), mean);

            EXPECT_DOUBLE_EQ(StdPersons(mode, cat, Sre0, OwnPeople),
                             own ? OwnPeople : Sre0 / c.areaPerPerson);
            EXPECT_DOUBLE_EQ(StdPresenceHours(mode, cat, OwnOcc), own ? OwnOcc : c.presence);
            EXPECT_DOUBLE_EQ(StdHeatPerPerson(mode, cat, OwnHeat), own ? OwnHeat : c.heatPerPerson);
            // Mode 3 electricity is 60 in every category; its other non-air values still come from
            // the column.
            EXPECT_DOUBLE_EQ(StdElectricity(mode, cat, OwnEl),
                             own ? OwnEl : (mode == 3 ? 60 : c.electricity));
            EXPECT_DOUBLE_EQ(StdElectricityFactor(mode, cat, OwnFact),
                             own ? OwnFact : c.electricityFactor);
            EXPECT_DOUBLE_EQ(StdRoomTemperature(mode, cat, OwnTemp), own ? OwnTemp : c.roomTemp);

            // With own values the limit-related getters return 0 rather than a table entry.
            EXPECT_DOUBLE_EQ(StdLimitBase(mode, cat), own ? 0 : c.limitBase);
            EXPECT_DOUBLE_EQ(StdLimitIncrement(mode, cat), own ? 0 : c.limitIncrement);
            EXPECT_DOUBLE_EQ(StdLimitFactor(mode, cat), own ? 0 : 1.4);
            EXPECT_DOUBLE_EQ(StdClimateCorrection(mode, cat), own ? 0 : 0.04);
            EXPECT_DOUBLE_EQ(StdRefTemperature(mode, cat), own ? 0 : 8.5);
        }
    }
}

// A legacy category 0 (or any number outside 1..12) reads the column of
// category 1 instead of indexing outside the table.
TEST(StandardValues, CategoryOutsideTheTableReadsCategoryOne)
{
    // 0 and -1 lie below the table, 13 and 1000 above it.
    for (int cat : {0, 13, -1, 1000}) {
        SCOPED_TRACE(cat);
        EXPECT_EQ(ValidUseCategory(cat), 1);
        for (int q = 0; q < StdQuantityCount; ++q)
            EXPECT_EQ(StandardValue(static_cast<TStdQuantity>(q), 1, cat),
                      StandardValue(static_cast<TStdQuantity>(q), 1, 1));
        // Category 1 column: 200 m2 / 40 m2 per person = 5.
        EXPECT_DOUBLE_EQ(StdPersons(1, cat, 200, 0), 5);  // 200 m2 / 40 m2 per person
        EXPECT_DOUBLE_EQ(StdAirRateDay(3, cat, 0), 0.27);
        EXPECT_DOUBLE_EQ(StdRoomTemperature(2, cat, 0), 20);
        // The values fall back to category 1, but the name does not: an invalid category has an
        // empty name.
        EXPECT_TRUE(UseCategoryName(cat).isEmpty());
    }
    EXPECT_EQ(UseCategoryName(1), QStringLiteral("habitat collectif"));
    EXPECT_EQ(UseCategoryName(4), QString::fromUtf8("école"));
    EXPECT_EQ(UseCategoryName(12), QStringLiteral("piscine couverte"));
}

TEST(StandardValues, IntermittentTemperatureApplies)
{
    // In these cases it applies only with family 1 or 2, non-zero intermittent heating, a month
    // other than -1 and noIntermittent false.
    const struct {
        int family, interHeating, month;
        bool noIntermittent, applies;
    } cases[] = {
        {1, 1, 1, false, true},  {2, 3, 7, false, true},
        {0, 1, 1, false, false},  // SIA 380/1 family
        {3, 1, 1, false, false},  // SBEM
        {1, 0, 1, false, false},  // no intermittent heating
        {1, 1, -1, false, false},  // design value
        {2, 2, 1, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppliesIntermittentTemperature(c.family, c.interHeating, c.month, c.noIntermittent),
                  c.applies)
            << c.family << " " << c.interHeating << " " << c.month << " " << c.noIntermittent;
}

TEST(StandardValues, HotWaterEnergy)
{
    THotWaterInputs pool;
    pool.ValueSetMode = 1;
    pool.Category = 12;
    pool.SRE = 0;  // the table value does not depend on the area
    // Table values are annual and spread over days of the month: January 300 × 31 / 365, February
    // 28 days.
    EXPECT_DOUBLE_EQ(HotWaterEnergy(pool, 1), 300.0 * 31 / 365);
    EXPECT_DOUBLE_EQ(HotWaterEnergy(pool, 2), 300.0 * 28 / 365);
    pool.ValueSetMode = 3;
    pool.Category = 6;
    // Mode 3 still reads the hot-water column: category 6 gives 200, April 30 days.
    EXPECT_DOUBLE_EQ(HotWaterEnergy(pool, 4), 200.0 * 30 / 365);

    THotWaterInputs own;
    own.WaterNeeds = 100;  // litres per day, heated from 15 to 55 °C
    own.SRE = 100;
    // Own values come from WaterNeeds and SRE rather than from the column.
    EXPECT_NEAR(HotWaterEnergy(own, 1), 5.1832, 1e-12);
    own.SRE = 0;
    // An SRE of zero or below gives 0 instead of a division result.
    EXPECT_EQ(HotWaterEnergy(own, 1), 0);
    own.SRE = -5;
    EXPECT_EQ(HotWaterEnergy(own, 1), 0);

    // A month outside 1..12 throws EConvertError.
    EXPECT_THROW(HotWaterEnergy(pool, 13), EConvertError);
    EXPECT_THROW(HotWaterEnergy(pool, -1), EConvertError);
}

TEST(StandardValues, HeatingSeasonWrapsPastDecember)
{
    // A start later than the end wraps past December.
    EXPECT_EQ(HeatingSeasonMonths(10, 4), (std::vector<int>{10, 11, 12, 1, 2, 3, 4}));
    EXPECT_EQ(HeatingSeasonMonths(1, 12).size(), 12u);
    EXPECT_EQ(HeatingSeasonMonths(3, 3), (std::vector<int>{3}));
    EXPECT_EQ(HeatingSeasonMonths(12, 1), (std::vector<int>{12, 1}));
    // month numbers that are no month are left out
    EXPECT_EQ(HeatingSeasonMonths(0, 2), (std::vector<int>{1, 2}));

    THotWaterInputs in;
    in.ValueSetMode = 1;
    in.Category = 1;
    // October to April: 31 + 30 + 31 + 31 + 28 + 31 + 30 = 212 days of the annual 75.
    EXPECT_NEAR(SeasonHotWaterEnergy(in, 10, 4), 75.0 * 212 / 365, 1e-12);
    // A full season returns the annual value exactly.
    EXPECT_NEAR(SeasonHotWaterEnergy(in, 1, 12), 75, 1e-12);
}

TEST(StandardValues, LimitValue)
{
    TLimitInputs in;
    in.ValueSetMode = 1;
    in.Category = 1;
    in.CalcType = 1;  // proof
    in.WorksCategory = 2;
    in.PerformanceType = 1;
    // Climate factor 1 + (8.5 - 6) × 0.04 = 1.1, with reference 8.5 and correction 0.04.
    in.AnnualMeanTe = 6.0;
    in.EnvelopeFactor = 1.2;

    // The outputs start at -1 so that each one must be written by the call.
    double qhli0 = -1, dqhli = -1, limit = -1, climate = -1;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate);
    // Works category 2 multiplies the table base and increment by the limit factor 1.4.
    EXPECT_DOUBLE_EQ(qhli0, 112);  // 80 x 1.4
    EXPECT_DOUBLE_EQ(dqhli, 126);  // 90 x 1.4
    EXPECT_DOUBLE_EQ(climate, 1.1);
    // The limit is rounded to one decimal, so 289.52 becomes 289.5.
    EXPECT_DOUBLE_EQ(limit, 289.5);  // (126 x 1.2 + 112) x 1.1 = 289.52

    in.WorksCategory = 3;
    in.AnnualMeanTe = 8.5;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate);
    // Works category 3 keeps the raw table values, and at 8.5 °C the climate factor is 1: 90 × 1.2
    // + 80 = 188.
    EXPECT_DOUBLE_EQ(qhli0, 80);
    EXPECT_DOUBLE_EQ(dqhli, 90);
    EXPECT_DOUBLE_EQ(climate, 1);
    EXPECT_DOUBLE_EQ(limit, 188);

    // the target value: x 0.6 under the proof, no effect under Minergie
    in.PerformanceType = 2;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate);
    // 188 × 0.6 under the proof.
    EXPECT_DOUBLE_EQ(limit, 112.8);
    in.CalcType = 2;
    in.ValueSetMode = 2;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate);
    // With calc type 2 and mode 2 the performance type leaves 188 unchanged.
    EXPECT_DOUBLE_EQ(limit, 188);
    in.CalcType = 1;
    in.ValueSetMode = 1;
    in.PerformanceType = 3;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate);
    // Performance type 3 gives 188 × 0.8.
    EXPECT_DOUBLE_EQ(limit, 150.4);

    // an unknown works category keeps the caller's base and increment
    in.PerformanceType = 1;
    in.WorksCategory = 0;
    qhli0 = 50;
    dqhli = 10;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate);
    EXPECT_DOUBLE_EQ(qhli0, 50);
    EXPECT_DOUBLE_EQ(dqhli, 10);
    // 10 × 1.2 + 50 = 62; the climate factor stays 1 because the mean is still 8.5.
    EXPECT_DOUBLE_EQ(limit, 62);

    // the zone's own values: no limit
    in.ValueSetMode = 0;
    in.WorksCategory = 1;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate);
    // With own values the limit is 0 and the climate factor is 1.
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(climate, 1);

    // the caller's rounding is used
    in.ValueSetMode = 1;
    in.AnnualMeanTe = 6.0;
    in.WorksCategory = 2;
    ComputeLimitValue(in, qhli0, dqhli, limit, climate,
                      [](double value, double digits) { return value + digits * 1000; });
    EXPECT_NEAR(limit, 1289.52, 1e-9);
}

TEST(StandardValues, MinergieTarget)
{
    const struct {
        int calcType, works, category;
        bool before1990;
        double factor;
    } cases[] = {
        {2, 1, 1, false, 0.8}, {2, 3, 12, false, 0.6}, {2, 2, 5, false, 0.8},
        {2, 4, 12, false, 0.6}, {2, 2, 5, true, 1.2},  {2, 4, 12, true, 1.0},
        {2, 1, 12, true, 0.6},  // the age counts for works on existing buildings only
        {2, 0, 1, false, 0},    {2, 5, 1, false, 0},
        {3, 1, 1, false, 0},    // Minergie-P
        {1, 1, 1, false, 0},    // proof
    };
    // Only calc type 2 yields a target. Works 1 and 2 give 0.8 for categories 1 and 5, works 3 and
    // 4 give 0.6 for category 12. Before 1990, works 2 and 4 rise by 0.4, works 1 does not. Works
    // 0 and 5 give 0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MinergieLimit(150, c.calcType, c.works, c.category, c.before1990),
                         150 * c.factor)
            << c.calcType << " " << c.works << " " << c.category << " " << c.before1990;
}
