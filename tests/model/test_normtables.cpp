/*
 * Checks the norm lookup module: the seven calculation types with their keys, names, family and
 * SIA variant, month day counts, solar stock offsets, and the numeric tables for orientation
 * ratios, ground reduction, reheat factors and horizon, overhang and fin shading. Each lookup is
 * compared with the raw array behind it. Every lookup listed in the last test must throw
 * EConvertError for an index outside its table. Spot values pin exact positions, and per-table
 * totals catch entries that are misplaced or mistyped.
 */
#include "uNormTables.h"

#include "uErrors.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// One expected row per calculation type. Group is -1 for each non-SIA type. Family runs 0..3, and
// variant numbers the four SIA types 0..3 and is 0 elsewhere.
struct NormRow {
    int type;
    const char* key;
    const char16_t* name;
    const char16_t* perf;
    int group;
    int family;
    int variant;
};

const NormRow ExpectedNorms[] = {
    {0, "SIAComp", u"SIA 380/1 (CH et LU)", u"Comparaison", 0, 0, 0},
    {1, "SIAJust", u"SIA 380/1 (CH et LU)", u"Justificatif", 0, 0, 1},
    {2, "SIAMin", u"SIA 380/1 (CH et LU)", u"Minergie", 0, 0, 2},
    {3, "SIAMinP", u"SIA 380/1 (CH et LU)", u"Minergie-P", 0, 0, 3},
    {4, "CENComp", u"CEN (EN 13790)", u"Comparaison", -1, 1, 0},
    {5, "DGLSComp", u"DLgs 192 (Italie)", u"Comparaison", -1, 2, 0},
    {6, "SBEMComp", u"UK SBEM", u"Comparaison", -1, 3, 0},
};

} // namespace

// Both the checked accessor and the raw array are compared for each type. Caption, TopItem and
// SubItem must all start empty.
TEST(NormTables, SevenCalculationTypesWithFamilyAndVariant)
{
    ASSERT_EQ(NormTexts().size(), 7u);
    for (const NormRow& e : ExpectedNorms) {
        SCOPED_TRACE(e.key);
        const TNormText& row = NormText(e.type);
        EXPECT_EQ(row.Key, QLatin1String(e.key));
        EXPECT_EQ(row.NormName, QString::fromUtf16(e.name));
        EXPECT_EQ(row.NormPerf, QString::fromUtf16(e.perf));
        EXPECT_EQ(row.GroupIndex, e.group);
        EXPECT_TRUE(row.Caption.isEmpty());
        EXPECT_EQ(row.TopItem, nullptr);
        EXPECT_EQ(row.SubItem, nullptr);
        EXPECT_EQ(NormFamilyOf(e.type), e.family);
        EXPECT_EQ(NormFamilies[e.type], e.family);
        EXPECT_EQ(SIAVariantOf(e.type), e.variant);
        EXPECT_EQ(SIAVariants[e.type], e.variant);
        // Keys are the row key with a prefix, e.g. "NormName" + "SIAComp" gives NormNameSIAComp.
        EXPECT_EQ(NormNameKey(e.type), QStringLiteral("NormName") + QLatin1String(e.key));
        EXPECT_EQ(NormPerfKey(e.type), QStringLiteral("NormPerf") + QLatin1String(e.key));
    }
    EXPECT_EQ(NormFamilyOf(4), nfCEN);
    EXPECT_EQ(NormFamilyOf(5), nfItaly);
    EXPECT_EQ(NormFamilyOf(6), nfSBEM);
}

TEST(NormTables, FamilyBitsAndCaption)
{
    // The bit for a family is 1 shifted left by its number, so families can be combined into a
    // mask.
    EXPECT_EQ(NormFamilyBit(nfSIA), 1);
    EXPECT_EQ(NormFamilyBit(nfCEN), 2);
    EXPECT_EQ(NormFamilyBit(nfItaly), 4);
    EXPECT_EQ(NormFamilyBit(nfSBEM), 8);
    EXPECT_EQ(NormCaption(QStringLiteral("UK SBEM"), QStringLiteral("Comparaison")),
              QStringLiteral("UK SBEM Comparaison"));
    // An empty performance text leaves the norm name alone, with no trailing space.
    EXPECT_EQ(NormCaption(QStringLiteral("UK SBEM"), QString()), QStringLiteral("UK SBEM"));
}

TEST(NormTables, MonthDaysAndSolarOffsets)
{
    // Index 0 holds the year total, 365, and months 1..12 follow. The loop also checks that the
    // twelve months add up to index 0.
    const double days[13] = {365, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double sum = 0;
    for (int m = 0; m <= 12; ++m) {
        EXPECT_EQ(MonthDayCount(m), days[m]) << "month " << m;
        if (m > 0)
            sum += MonthDays[m];
    }
    EXPECT_EQ(sum, MonthDays[0]);
    // Offsets exist only for periods 1 and 2; 0 and 3 throw below.
    EXPECT_EQ(SolarStockPeriodOffset(1), 5);
    EXPECT_EQ(SolarStockPeriodOffset(2), 15);
}

// One or more values of every numeric table, read at the positions the
// reference tables give them, plus the total of each table as a guard against
// any misplaced or mistyped entry.
TEST(NormTables, SpotValuesOfEveryTable)
{
    struct Case {
        const char* what;
        double actual;
        double expected;
    };
    // Shading tables are indexed by latitude row (45, 55, 65), orientation (N, EW, S) and
    // obstruction angle step, as the labels read. Ground values are indexed by wall or floor-size
    // row, depth band and U band. Reheat factors are indexed by group, inertia and hours.
    const Case cases[] = {
        {"ratio Jan east", DefaultOrientationRatio(1, ocEast), 0.61},
        {"ratio Jan south", DefaultOrientationRatio(1, ocSouth), 1.59},
        {"ratio Jun west", DefaultOrientationRatio(6, ocWest), 0.5},
        {"ratio Aug north", DefaultOrientationRatio(8, ocNorth), 0.22},
        {"ratio Dec south", DefaultOrientationRatio(12, ocSouth), 1.87},
        {"ratio Dec north", DefaultOrientationRatio(12, ocNorth), 0.37},
        {"ratio Jul horizontal", DefaultOrientationRatio(7, ocHorizontal), 1},
        {"ground wall <0.5 U<0.4", GroundReductionTableValue(0, 0, 0), 0.95},
        {"ground wall 2..3 mid", GroundReductionTableValue(0, 3, 1), 0.72},
        {"ground wall >=3 U>0.6", GroundReductionTableValue(0, 4, 2), 0.56},
        {"ground floor<5 0.5..1 U>0.6", GroundReductionTableValue(1, 1, 2), 0.54},
        {"ground floor 5..10 1..2 mid", GroundReductionTableValue(2, 2, 1), 0.49},
        {"ground floor>10 <0.5 U<0.4", GroundReductionTableValue(3, 0, 0), 0.48},
        {"ground floor>10 >=3 U>0.6", GroundReductionTableValue(3, 4, 2), 0.26},
        {"reheat res light 1h", ReheatFactor(1, 1, 1), 11},
        {"reheat other light 2h", ReheatFactor(2, 1, 2), 9},
        {"reheat other medium 3h", ReheatFactor(2, 2, 3), 13},
        {"reheat other heavy 1h", ReheatFactor(2, 3, 1), 25},
        {"reheat other heavy 4h", ReheatFactor(2, 3, 4), 16},
        {"horizon 45 N 20", HorizonShadingTable[0][0][2], 0.98},
        {"horizon 45 S 40", HorizonShadingTable[0][2][4], 0.46},
        {"horizon 55 EW 30", HorizonShadingTable[1][1][3], 0.62},
        {"horizon 65 S 10", HorizonShadingTable[2][2][1], 0.86},
        {"horizon 65 S 40", HorizonShadingTable[2][2][4], 0.29},
        {"overhang 45 S 45", OverhangShadingTable[0][2][2], 0.74},
        {"overhang 55 EW 60", OverhangShadingTable[1][1][3], 0.61},
        {"overhang 65 S 30", OverhangShadingTable[2][2][1], 0.95},
        {"overhang 65 N 60", OverhangShadingTable[2][0][3], 0.66},
        {"fin 45 N 60", FinShadingTable[0][0][3], 1},
        {"fin 55 N 45", FinShadingTable[1][0][2], 0.99},
        {"fin 55 S 60", FinShadingTable[1][2][3], 0.74},
        {"fin 65 EW 60", FinShadingTable[2][1][3], 0.73},
        {"fin 65 S 45", FinShadingTable[2][2][2], 0.85},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.what;

    // Multidimensional arrays are contiguous, so a run from the first element covers a whole
    // table. The counts are the element counts, e.g. 65 = 13 month rows × 5 orientation columns
    // and 60 = 4 × 5 × 3 ground values.
    auto total = [](const double* first, size_t count) {
        return std::accumulate(first, first + count, 0.0);
    };
    EXPECT_NEAR(total(&DefaultOrientationRatios[0][0], 65), 41.53, 1e-9);
    EXPECT_NEAR(total(&GroundReductionFactors[0][0][0], 60), 33.71, 1e-9);
    EXPECT_NEAR(total(&ReheatFactors[0][0][0], 30), 250, 1e-9);
    EXPECT_NEAR(total(&HorizonShadingTable[0][0][0], 54), 36.29, 1e-9);
    EXPECT_NEAR(total(&OverhangShadingTable[0][0][0], 45), 29.94, 1e-9);
    EXPECT_NEAR(total(&FinShadingTable[0][0][0], 45), 32.92, 1e-9);
}

TEST(NormTables, TableInvariants)
{
    // The yearly row 0 of the orientation table is all zero.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(DefaultOrientationRatio(0, c), 0) << "yearly row, column " << c;
    for (int group = 1; group <= 2; ++group)
        for (int inertia = 1; inertia <= 3; ++inertia) {
            // Zero hours gives zero reheat for each group and inertia. Group 1 gives the same
            // factor for every inertia.
            EXPECT_EQ(ReheatFactor(group, inertia, 0), 0);
            for (int h = 0; h <= 4; ++h)
                EXPECT_EQ(ReheatFactor(1, inertia, h), ReheatFactor(1, 1, h));
        }
    // The angle grids give the last index of each shading table its meaning: 6 horizon steps and 5
    // overhang and fin steps.
    const double horizonGrid[6] = {0, 10, 20, 30, 40, 90};
    const double projectionGrid[5] = {0, 30, 45, 60, 90};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(HorizonAngles[k], horizonGrid[k]);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(OverhangAngles[k], projectionGrid[k]);
        EXPECT_EQ(FinAngles[k], projectionGrid[k]);
    }
    // No obstruction leaves everything; an obstruction at 90 degrees leaves nothing.
    for (int l = 0; l < 3; ++l)
        for (int o = 0; o < 3; ++o) {
            EXPECT_EQ(HorizonShadingTable[l][o][0], 1);
            EXPECT_EQ(HorizonShadingTable[l][o][5], 0);
            EXPECT_EQ(OverhangShadingTable[l][o][0], 1);
            EXPECT_EQ(OverhangShadingTable[l][o][4], 0);
            EXPECT_EQ(FinShadingTable[l][o][0], 1);
            EXPECT_EQ(FinShadingTable[l][o][4], 0);
        }
}

TEST(NormTables, IndicesOutsideATableAreRefused)
{
    // Each index is one step past a bound, e.g. hours stop at 4 and family numbers at 3.
    EXPECT_THROW(NormText(-1), EConvertError);
    EXPECT_THROW(NormText(7), EConvertError);
    EXPECT_THROW(NormFamilyOf(7), EConvertError);
    EXPECT_THROW(SIAVariantOf(-1), EConvertError);
    EXPECT_THROW(NormNameKey(99), EConvertError);
    EXPECT_THROW(NormFamilyBit(4), EConvertError);
    EXPECT_THROW(MonthDayCount(13), EConvertError);
    EXPECT_THROW(MonthDayCount(-1), EConvertError);
    EXPECT_THROW(SolarStockPeriodOffset(0), EConvertError);
    EXPECT_THROW(SolarStockPeriodOffset(3), EConvertError);
    EXPECT_THROW(DefaultOrientationRatio(13, 0), EConvertError);
    EXPECT_THROW(DefaultOrientationRatio(1, 5), EConvertError);
    EXPECT_THROW(GroundReductionTableValue(4, 0, 0), EConvertError);
    EXPECT_THROW(GroundReductionTableValue(0, 5, 0), EConvertError);
    EXPECT_THROW(GroundReductionTableValue(0, 0, 3), EConvertError);
    EXPECT_THROW(ReheatFactor(0, 1, 0), EConvertError);
    EXPECT_THROW(ReheatFactor(1, 4, 0), EConvertError);
    EXPECT_THROW(ReheatFactor(2, 3, 5), EConvertError);
    try {
        MonthDayCount(14);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The message quotes the rejected index.
        EXPECT_TRUE(e.message().contains(QStringLiteral("14"))) << e.what();
    }
}
