/*
 * Checks the model's numeric helpers against hand-worked values. It covers straight-line
 * interpolation and splitting a month's value into three parts. It also covers compass sectors
 * from an azimuth, radiation on a tilted plane, horizon, overhang and fin shading factors, ground
 * reduction factors, a few physical formulas and the seeded random generator. Each test calls the
 * free functions with fixed arguments and compares the result to literal numbers or to numbers
 * rebuilt from the same formula. The random tests depend on call order: seeding restarts the
 * sequence, so every comparison reseeds before it draws.
 */
#include "uMaths.h"

#include "uErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(Maths, InterpolationExtendsTheLineAndHandlesEqualAbscissae)
{
    // Arguments are x, x1, x2, y1, y2: x = 5 lies halfway from 0 to 10, so the result lies halfway
    // from 2 to 4, giving 3.
    EXPECT_DOUBLE_EQ(Interpolate(5, 0, 10, 2, 4), 3);
    EXPECT_DOUBLE_EQ(Interpolate(20, 0, 10, 2, 4), 6);   // no clamping
    EXPECT_DOUBLE_EQ(Interpolate(7, 3, 3, 2, 4), 3);     // mean of y1 and y2
    // InterpolateTable takes y1, y2, x1, x2, x, in another order than Interpolate; 5 is halfway
    // again, so the result is 3.
    EXPECT_DOUBLE_EQ(InterpolateTable(2, 4, 0, 10, 5), 3);
    // It also extends the line below x1: 2 + (4 - 2) * (-10 - 0) / (10 - 0) = 0.
    EXPECT_DOUBLE_EQ(InterpolateTable(2, 4, 0, 10, -10), 0);
    // With x1 equal to x2, InterpolateTable returns y1, where Interpolate returns the mean.
    EXPECT_DOUBLE_EQ(InterpolateTable(2, 4, 3, 3, 7), 2); // y1
}

TEST(Maths, MonthThirds)
{
    // month is 1..12; isTotal is 1 when the three values are monthly totals rather than means;
    // previous, current and next belong to the months around month; thirds holds the expected
    // value of each third.
    struct Case {
        int month, isTotal;
        double previous, current, next;
        double thirds[3];
    };
    // In the totals cases the daily means are what gets shaped: January's 62 over 31 days is 2,
    // December's 31 over 31 is 1 and February's 84 over 28 is 3. Each third is then the daily-mean
    // third times the month's days over 3. In the March case 28/28, 93/31 and 30/30 give 1, 3, 1,
    // a maximum, so every third is 3 * 31 / 3 = 31. In the steep case f = 8 * 1 - 7 * 0 = 8, and
    // the last third is f / 3 = 24/9.
    const Case cases[] = {
        // rising and falling neighbours: thirds 5/3, 2, 7/3 and the mirror image
        {6, 0, 1, 2, 3, {15.0 / 9, 2, 21.0 / 9}},
        {6, 0, 3, 2, 1, {21.0 / 9, 2, 15.0 / 9}},
        // a strict local maximum or minimum keeps its value in every third
        {6, 0, 1, 3, 2, {3, 3, 3}},
        {6, 0, 5, 3, 4, {3, 3, 3}},
        // a steep neighbour is limited: g = previous, f = 8 current - 7 g
        {6, 0, 0, 1, 10, {0, 1.0 / 3, 24.0 / 9}},
        // monthly totals with daily means 1, 2, 3 across the year end and in February
        {1, 1, 31, 62, 84, {15.0 / 9 * 31 / 3, 2.0 * 31 / 3, 21.0 / 9 * 31 / 3}},
        {2, 1, 31, 56, 93, {15.0 / 9 * 28 / 3, 2.0 * 28 / 3, 21.0 / 9 * 28 / 3}},
        {12, 1, 30, 62, 93, {15.0 / 9 * 31 / 3, 2.0 * 31 / 3, 21.0 / 9 * 31 / 3}},
        // a maximum given as totals: a third of the month's total
        {3, 1, 28, 93, 30, {31, 31, 31}},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message raised inside the loop.
        SCOPED_TRACE(testing::Message() << "month " << c.month << " values " << c.previous
                                        << ", " << c.current << ", " << c.next);
        double sum = 0;
        for (int third = 1; third <= 3; ++third) {
            // Arguments are month, third, isTotal, previous, current, next; each third is asked
            // for separately.
            const double v = MonthThirdValue(c.month, third, c.isTotal, c.previous, c.current,
                                             c.next);
            EXPECT_NEAR(v, c.thirds[third - 1], 1e-12) << "third " << third;
            sum += v;
        }
        // The thirds keep the month: their mean is the value, their sum the total.
        EXPECT_NEAR(c.isTotal == 1 ? sum : sum / 3, c.current, 1e-12);
    }
    // A third outside 1..3 is not refused: it returns the month's value unchanged, while months 0
    // and 13 throw EConvertError.
    EXPECT_EQ(MonthThirdValue(6, 4, 0, 1, 2, 3), 2);
    EXPECT_THROW(MonthThirdValue(0, 1, 1, 1, 2, 3), EConvertError);
    EXPECT_THROW(MonthThirdValue(13, 1, 0, 1, 2, 3), EConvertError);
}

// Sectors are 45 degrees wide, with north as 8, east 2, south 4 and west 6; the table also pins
// down which side each boundary at an odd multiple of 22.5 falls on.
TEST(Maths, OrientationSectors)
{
    const struct {
        double azimuth;
        int sector;
    } cases[] = {
        {0, 8},     {360, 8},   {22.5, 1},  {45, 1},     {67.5, 2},   {90, 2},
        {112.5, 2}, {135, 3},   {157.5, 4}, {180, 4},    {202.5, 4},  {247.5, 6},
        {270, 6},   {292.5, 6}, {315, 7},   {337.5, 8},  {-90, 6},    {450, 2},
        {382.5, 1}, {-337.5, 1}, {-340, 0}, {742.5, 8},  {750, 9},
    };
    // Angles beyond one turn are folded only partly: -90 gives 6 and 450 gives 2, but -340 gives 0
    // and 750 gives 9, values outside 1..8; a 0 makes RadiationOnPlane return the horizontal
    // value.
    for (const auto& c : cases)
        EXPECT_EQ(OrientationSector(c.azimuth), c.sector) << "azimuth " << c.azimuth;
    // A NaN azimuth gives sector 0 instead of any compass sector.
    EXPECT_EQ(OrientationSector(std::numeric_limits<double>::quiet_NaN()), 0);
    // A huge azimuth gives a value above 8, so callers cannot assume the result lies in 1..8.
    EXPECT_GT(OrientationSector(1e300), 8);
}

TEST(Maths, RadiationOnPlane)
{
    // After azimuth and tilt come the horizontal value and the vertical values facing west, south,
    // north and east, in that order; distinct numbers make the source of each result visible.
    const double h = 100, w = 40, s = 90, n = 20, e = 50;
    EXPECT_DOUBLE_EQ(RadiationOnPlane(135, 0, h, w, s, n, e), h);
    EXPECT_DOUBLE_EQ(RadiationOnPlane(180, 90, h, w, s, n, e), s);
    // At 45 degrees tilt the result is the mean of horizontal and vertical, and the south-east
    // vertical value is the geometric mean of east and south: (100 + sqrt(4500)) / 2, about 83.5.
    EXPECT_DOUBLE_EQ(RadiationOnPlane(135, 45, h, w, s, n, e), (h + std::sqrt(e * s)) / 2);
    EXPECT_DOUBLE_EQ(RadiationOnPlane(0, 90, h, w, s, n, e), n);
    EXPECT_DOUBLE_EQ(RadiationOnPlane(90, 90, h, w, s, n, e), e);
    EXPECT_DOUBLE_EQ(RadiationOnPlane(270, 90, h, w, s, n, e), w);
    // Each diagonal azimuth takes the geometric mean of its two neighbouring facades, e.g. 45
    // degrees gives sqrt(20 * 50), about 31.6.
    EXPECT_DOUBLE_EQ(RadiationOnPlane(45, 90, h, w, s, n, e), std::sqrt(n * e));
    EXPECT_DOUBLE_EQ(RadiationOnPlane(225, 90, h, w, s, n, e), std::sqrt(s * w));
    EXPECT_DOUBLE_EQ(RadiationOnPlane(315, 90, h, w, s, n, e), std::sqrt(w * n));
    // outside the sectors the horizontal value stands, whatever the tilt
    EXPECT_DOUBLE_EQ(RadiationOnPlane(-340, 90, h, w, s, n, e), h);
}

TEST(Maths, HorizonShading)
{
    // Arguments are latitude, azimuth and horizon angle; 45 degrees, south and 20 degrees read
    // straight from the table as 0.85.
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(45, 180, 20), 0.85);
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(30, 180, 20), 0.85);     // below 45 as 45
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(80, 180, 20), 0.58);     // above 65 as 65
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(65, 180, 40), 0.29);
    // Azimuth is folded about the north-south line, so 270, -90 and 450 all read as 90, and 0 and
    // 360 both read as north.
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(55, 270, 30), 0.62);     // west as east
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(55, -90, 30), 0.62);
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(55, 450, 30), 0.62);
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(45, 0, 20), 0.98);
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(45, 360, 20), 0.98);
    // Past 40 degrees the factor falls linearly to 0 at 90: from 0.46 at 40, an angle of 65 gives
    // 0.46 * (90 - 65) / (90 - 40).
    EXPECT_NEAR(HorizonShadingFactor(45, 180, 65), 0.46 * 25 / 50, 1e-12);
    EXPECT_DOUBLE_EQ(HorizonShadingFactor(45, 180, -5), 1);         // angle clamped to 0..90
    EXPECT_NEAR(HorizonShadingFactor(45, 180, 120), 0, 1e-12);
    // halfway in latitude, azimuth and angle at once
    EXPECT_NEAR(HorizonShadingFactor(50, 135, 15), 0.86, 1e-12);
    // a non-number never reads outside the table
    EXPECT_TRUE(std::isnan(HorizonShadingFactor(std::nan(""), std::nan(""), 20)));
}

TEST(Maths, OverhangAndFinShading)
{
    // pi from acos(-1) lets the tests build the tangent of an exact angle.
    const double pi = std::acos(-1.0);
    // overhang seen under 45 degrees from the middle of the window
    EXPECT_NEAR(OverhangShadingFactor(45, 180, 2, 0, 1), 0.74, 1e-12);
    EXPECT_NEAR(OverhangShadingFactor(45, 180, 1, 0.5, 1), 0.74, 1e-12);
    // 25 degrees falls between the table points 0 (factor 1) and 30 (factor 0.9): 1 - 0.1 * 25 /
    // 30.
    EXPECT_NEAR(OverhangShadingFactor(45, 180, 2, 0, std::tan(25 * pi / 180)),
                1 + (0.9 - 1) * 25 / 30, 1e-12);
    EXPECT_NEAR(OverhangShadingFactor(55, 90, 2, 0, std::tan(60 * pi / 180)), 0.61, 1e-12);
    // No projection, or a zero denominator, returns exactly 1.
    EXPECT_EQ(OverhangShadingFactor(45, 180, 2, 0, 0), 1);
    EXPECT_EQ(OverhangShadingFactor(45, 180, 0, 0, 1), 1);      // distance + height = 0
    // The fourth argument -1 cancels half of the 2, so the overhang is seen at 90 degrees and
    // shades fully.
    EXPECT_NEAR(OverhangShadingFactor(45, 180, 2, -1, 1), 0, 1e-12); // straight above: 90 degrees

    // The fin uses the same form: with 2, 1 and 0 the angle is atan(1 / (2 / 2 + 0)) = 45 degrees,
    // giving 0.84.
    EXPECT_NEAR(FinShadingFactor(45, 180, 2, 1, 0), 0.84, 1e-12);
    EXPECT_NEAR(FinShadingFactor(65, 270, 2, std::tan(60 * pi / 180), 0), 0.73, 1e-12);
    EXPECT_EQ(FinShadingFactor(45, 180, 2, 0, 0), 1);
    // Here 1 / 2 - 1 is negative, as is 2 / 2 - 1.5 below; a negative denominator gives no shade
    // rather than a factor above 1.
    EXPECT_EQ(FinShadingFactor(45, 180, 1, 1, -1), 1);
    // a fin set behind the window's middle casts no shade: never more than 1
    EXPECT_EQ(FinShadingFactor(45, 180, 2, 1, -1.5), 1);
}

TEST(Maths, GroundReductionFactor)
{
    // Walls (isFloor false) vary with depth; floors vary with area over perimeter, where a
    // perimeter of 0 counts as a large floor.
    const struct {
        bool isFloor;
        double depth, area, perimeter, u, b;
    } cases[] = {
        {false, 0.3, 50, 30, 0.3, 0.95},
        {false, 0.5, 50, 30, 0.4, 0.87},
        {false, 2, 50, 30, 0.6, 0.72},
        {false, 5, 50, 30, 0.61, 0.56},
        {true, 3, 100, 0, 0.7, 0.26},    // no perimeter: large floor
        {true, 1, 40, 10, 0.5, 0.61},    // area / perimeter 4
        {true, 1, 50, 10, 0.5, 0.49},    // 5
        {true, 1, 100, 10, 0.5, 0.49},   // 10
        {true, 1, 105, 10, 0.5, 0.37},   // 10.5
        {true, 0.49, 105, 10, 0.39, 0.48},
    };
    // The floor cases show steps rather than interpolation: a ratio of 4 gives 0.61, both 5 and 10
    // give 0.49 and 10.5 gives 0.37. Depth 0.49 with u 0.39 gives 0.48 instead of 0.37.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GroundReductionFactor(c.isFloor, c.depth, c.area, c.perimeter, c.u), c.b)
            << c.isFloor << " depth " << c.depth << " A/P " << c.area << "/" << c.perimeter
            << " U " << c.u;
}

TEST(Maths, SmallPhysics)
{
    // Two conductances in series give 1 / (1/a + 1/b): 2 and 2 give 1, and 1 and 3 give 0.75. A
    // zero or negative one gives 0 rather than a division.
    EXPECT_DOUBLE_EQ(SeriesConductance(2, 2), 1);
    EXPECT_DOUBLE_EQ(SeriesConductance(1, 3), 0.75);
    EXPECT_EQ(SeriesConductance(0, 5), 0);
    EXPECT_EQ(SeriesConductance(5, -1), 0);
    // Air heat capacity falls with its argument: 0.33889 at 0, 0.31944 at 500.
    EXPECT_NEAR(AirHeatCapacity(0), 0.33889, 1e-5);
    EXPECT_NEAR(AirHeatCapacity(500), 0.31944, 1e-5);
    EXPECT_NEAR(SaturationVapourPressure(0), 610.34, 0.01);     // ice formula
    EXPECT_NEAR(SaturationVapourPressure(-10), 259.69, 0.01);
    EXPECT_NEAR(SaturationVapourPressure(20), 2343.36, 0.01);
    // Just above 0 the water formula applies, giving 608.94, below the 610.34 that the ice formula
    // gives at 0 itself.
    EXPECT_NEAR(SaturationVapourPressure(1e-9), 608.94, 0.01);  // water just above 0
}

TEST(Maths, RandomVariateRepeatsFromItsSeed)
{
    // Reseeds and draws 50 variates cycling through kinds 0, 1 and 2, so equal seeds must give
    // equal vectors and a different seed a different vector.
    auto run = [](std::uint64_t seed) {
        SeedRandomGenerator(seed);
        std::vector<double> values;
        for (int i = 0; i < 50; ++i)
            values.push_back(RandomVariate(i % 3, 0.5, 0.1));
        return values;
    };
    const std::vector<double> first = run(20240611);
    // RandomGeneratorSeed reports the last seed set.
    EXPECT_EQ(RandomGeneratorSeed(), 20240611u);
    EXPECT_EQ(run(20240611), first);
    EXPECT_NE(run(7), first);
    // values differ from draw to draw within one run
    EXPECT_NE(first[0], first[3]);

    // a refused kind draws nothing: the sequence goes on as if it had not been asked
    SeedRandomGenerator(99);
    // Keeps the first uniform draw after seed 99 so the check below can show that the refused
    // calls took no draw.
    const double a = RandomUniform();
    SeedRandomGenerator(99);
    try {
        // Kind 3 throws with the message "invalid distribution function"; kind -1 throws too.
        RandomVariate(3, 1, 1);
        FAIL() << "kind 3 accepted";
    } catch (const EHelvora& e) {
        EXPECT_EQ(e.message(), QStringLiteral("invalid distribution function"));
    }
    EXPECT_THROW(RandomVariate(-1, 1, 1), EHelvora);
    // After reseeding with 99 and two refused calls, the next uniform draw equals the first one
    // after the earlier seeding, so a refused kind consumes nothing.
    EXPECT_EQ(RandomUniform(), a);
}

TEST(Maths, RandomVariateDistributionsKeepTheirBounds)
{
    // nearOne is the largest double below 1, the top of the uniform range.
    const double nearOne = std::nextafter(1.0, 0.0);
    // the standard deviate stays within about -3..+3
    EXPECT_NEAR(RandomVariateFromUniform(0, 0, 1, 0), -2.99999, 1e-5);
    EXPECT_NEAR(RandomVariateFromUniform(0, 0, 1, nearOne), 2.99999, 1e-5);
    EXPECT_NEAR(RandomVariateFromUniform(0, 0, 1, 0.5), -0.00001, 1e-5);
    // Kind 1 scales the mean by (1 + spread) raised to the standard deviate: 10 * 1.1^-2.99999.
    EXPECT_NEAR(RandomVariateFromUniform(1, 10, 0.1, 0), 10 * std::pow(1.1, -2.99999), 1e-4);
    // Kind 2 stays strictly between 0 and 1 for every uniform value tried, including 0 and the
    // top, and 0.5 maps to the mean 0.5.
    EXPECT_NEAR(RandomVariateFromUniform(2, 0.5, 0.05, 0.5), 0.5, 1e-5);
    for (double u : {0.0, 1e-9, 0.25, 0.75, nearOne}) {
        const double fraction = RandomVariateFromUniform(2, 0.5, 0.05, u);
        EXPECT_GT(fraction, 0) << u;
        EXPECT_LT(fraction, 1) << u;
        EXPECT_GT(RandomVariateFromUniform(1, 3, 0.5, u), 0) << u;
    }
    // Kind 5 throws like kind 3.
    EXPECT_THROW(RandomVariateFromUniform(5, 1, 1, 0.5), EHelvora);

    // Ten thousand seeded draws check the same bounds on live draws. Uniform values fall in [0,
    // 1), kind 2 inside (0, 1) and kind 1 above 0. A zero spread returns the mean exactly, and
    // kind 0 stays within the mean ± 3.0001 spreads.
    SeedRandomGenerator(1);
    for (int i = 0; i < 10000; ++i) {
        const double u = RandomUniform();
        ASSERT_GE(u, 0);
        ASSERT_LT(u, 1);
        const double fraction = RandomVariate(2, 0.5, 0.05);
        ASSERT_GT(fraction, 0);
        ASSERT_LT(fraction, 1);
        ASSERT_GT(RandomVariate(1, 0.2, 0.3), 0);
        ASSERT_EQ(RandomVariate(0, 4.5, 0), 4.5);
        const double normal = RandomVariate(0, 10, 1);
        ASSERT_GT(normal, 10 - 3.0001);
        ASSERT_LT(normal, 10 + 3.0001);
    }
}
