/*
 * Implements the interpolation, month-splitting, radiation, shading, ground, air and random
 * helpers declared in uMaths.h. The three shading factors share ShadingLookup, which clamps
 * latitude to 45..65, folds the azimuth into 0..180 and interpolates linearly along each table
 * axis in turn. RadiationOnPlane reduces an azimuth to a sector and blends the horizontal value
 * toward a facade value by tilt. Every random draw goes through one function-local generator that
 * seeds itself from the clock on first use.
 */
#include "uMaths.h"

#include "uErrors.h"
#include "uNormTables.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

constexpr double DegreesPerRadian = 180.0 / 3.14159265358979323846;

// Integer part of x as a grid index 0..last; values outside (and non-numbers)
// land on the nearest end so that a table is never read outside its bounds.
int GridIndex(double x, int last)
{
    // Written as a negated test so that NaN also lands on 0.
    if (!(x >= 0))
        return 0;
    // Example: last 2, x 2.7 gives 2; x 1.9 gives 1.
    if (x >= last)
        return last;
    return static_cast<int>(x);
}

// Folds an azimuth into 0..180: north 0, east or west 90, south 180.
double FoldAzimuth(double az)
{
    // Example: -30 gives 330 here, then 30 below; -400 adds 720 to give 320, then 40.
    if (az < 0)
        az += std::fabs(std::trunc(az / 360) - 1) * 360;
    if (az > 360)
        az -= std::fabs(std::trunc(az / 360)) * 360;
    if (az > 180)
        az = 360 - az;
    return az;
}

// Trilinear lookup in a shading table over latitude (45, 55, 65), folded
// azimuth (0, 90, 180) and the grid angle; k is the grid segment that holds
// the angle.
template <int N>
double ShadingLookup(const double (&table)[3][3][N], const double (&grid)[N],
                     double latitude, double azimuth, double angle, int k)
{
    // Example: latitude 50, azimuth 135 gives i 0, i2 1, j 1, j2 2, so the result blends the 45
    // and 55 rows and the 90 and 180 columns.
    const double lat = std::min(std::max(latitude, 45.0), 65.0);
    const int i = GridIndex((lat - 45) / 10, 2);
    // At the top edge (latitude 65) i2 equals i, and InterpolateTable with equal x returns that
    // row unchanged; j2 and k2 behave the same way.
    const int i2 = std::min(2, i + 1);

    const double az = FoldAzimuth(azimuth);
    const int j = GridIndex(az / 90, 2);
    const int j2 = std::min(2, j + 1);

    k = std::clamp(k, 0, N - 1);
    const int k2 = std::min(N - 1, k + 1);

    auto v = [&](int l, int o) {
        return InterpolateTable(table[l][o][k], table[l][o][k2], grid[k], grid[k2], angle);
    };
    auto w = [&](int l) {
        return InterpolateTable(v(l, j), v(l, j2), 90.0 * j, 90.0 * j2, az);
    };
    return InterpolateTable(w(i), w(i2), 45.0 + 10 * i, 45.0 + 10 * i2, lat);
}

// Segment of the grid 0, 30, 45, 60, 90 that holds an angle.
int ProjectionSegment(double angle)
{
    if (angle < 30)
        return 0;
    if (angle < 45)
        return 1;
    if (angle < 60)
        return 2;
    return 3;
}

// Angle [degrees, 0..90] under which a projection of the given depth is seen
// from the middle of the window.
double ProjectionAngle(double projection, double offset)
{
    // Example: a projection of 1 seen from an offset of 1 gives 45 degrees, which falls in segment
    // 2 (45..60).
    const double angle = std::atan(projection / offset) * DegreesPerRadian;
    return std::min(std::max(angle, 0.0), 90.0);
}

// The generator of the random variates, seeded once.
struct RandomGenerator {
    std::mt19937_64 engine;
    std::uint64_t seed = 0;
    bool seeded = false;
};

RandomGenerator& Generator()
{
    // The check makes the clock seeding happen only on the first call; SeedRandomGenerator also
    // calls this, so an explicit seed overwrites the clock's.
    static RandomGenerator generator;
    if (!generator.seeded) {
        const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        generator.seed = static_cast<std::uint64_t>(ticks);
        generator.engine.seed(generator.seed);
        generator.seeded = true;
    }
    return generator;
}

} // namespace

// ---- Interpolation ----------------------------------------------------------

double Interpolate(double x, double x1, double x2, double y1, double y2)
{
    if (x1 != x2)
        return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
    return (y1 + y2) / 2;
}

double InterpolateTable(double y1, double y2, double x1, double x2, double x)
{
    if (x1 != x2)
        return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
    return y1;
}

double MonthThirdValue(int month, int third, int isTotal,
                       double previous, double current, double next)
{
    if (month < 1 || month > 12)
        throw EConvertError(QStringLiteral("month %1 outside 1..12").arg(month));
    const int before = month == 1 ? 12 : month - 1;
    const int after = month == 12 ? 1 : month + 1;
    // Totals become daily means so that months of different lengths compare; the result is scaled
    // back at the end.
    if (isTotal == 1) {
        previous /= MonthDays[before];
        current /= MonthDays[month];
        next /= MonthDays[after];
    }

    double value = current;
    // At a peak or trough each third equals current.
    const bool extremum = (previous > current && next > current)
                          || (previous < current && next < current);
    if (!extremum) {
        double g;
        double f;
        // g and f are estimates at the month's start and end, clipped to the neighbours' values.
        // The three formulas sum to 27 times current over 9, so the thirds average to current.
        // Example: 0, 10, 20 gives g 0, f 20 and thirds 6.67, 10, 13.33.
        if (next > previous) {
            g = std::max(previous, 8 * current - 7 * next);
            f = std::min(next, 8 * current - 7 * g);
        } else {
            g = std::min(previous, 8 * current - 7 * next);
            f = std::max(next, 8 * current - 7 * g);
        }
        switch (third) {
        case 1: value = (8 * current + 2 * g - f) / 9; break;
        case 2: value = (11 * current - g - f) / 9; break;
        case 3: value = (8 * current + 2 * f - g) / 9; break;
        // A third outside 1..3 gets current (with isTotal 1, a third of the month's total).
        default: value = current; break;
        }
    }

    if (isTotal == 1)
        return value * MonthDays[month] / 3;
    return value;
}

// ---- Radiation --------------------------------------------------------------

int OrientationSector(double azimuth)
{
    double a = azimuth;
    // Shifting by 360 moves north (0) to 360, which gives sector 8; azimuth 180 gives sector 4.
    if (a < 22.5)
        a += 360;
    if (a >= 382.5)
        a -= 360;
    // Tested explicitly because 22.5 / 45 = 0.5 would round to even 0.
    if (a == 22.5)
        return 1;
    // NaN and infinities give 0, for which RadiationInSector returns the horizontal value.
    if (!std::isfinite(a))
        return 0;
    // Nearest integer, ties to the even one; kept within int range.
    const double q = std::clamp(a / 45, -1e9, 1e9);
    double r = std::floor(q);
    const double rest = q - r;
    // Ties go to the even neighbour: 67.5 gives 2, 112.5 gives 2 and 157.5 gives 4.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2) != 0))
        r += 1;
    return static_cast<int>(r);
}

double RadiationOnPlane(double azimuth, double tilt, double horizontal,
                        double west, double south, double north, double east)
{
    return RadiationInSector(OrientationSector(azimuth), tilt, horizontal, west, south, north, east);
}

double RadiationInSector(int sector, double tilt, double horizontal, double west, double south,
                         double north, double east)
{
    double facade;
    switch (sector) {
    // A diagonal sector takes the geometric mean of its two neighbouring facades.
    case 1: facade = std::sqrt(north * east); break;
    case 2: facade = east; break;
    case 3: facade = std::sqrt(east * south); break;
    case 4: facade = south; break;
    case 5: facade = std::sqrt(south * west); break;
    case 6: facade = west; break;
    case 7: facade = std::sqrt(west * north); break;
    case 8: facade = north; break;
    default: return horizontal;
    }
    // Example: tilt 45, horizontal 100, south facade 80 in sector 4 gives 90. A tilt above 90
    // extrapolates.
    return Interpolate(tilt, 0, 90, horizontal, facade);
}

// ---- Shading ----------------------------------------------------------------

double HorizonShadingFactor(double latitude, double azimuth, double horizonAngle)
{
    const double h = std::min(std::max(horizonAngle, 0.0), 90.0);
    // Beyond 40 degrees segment 4 is used, so the angle is interpolated from that segment.
    const int k = h > 40 ? 4 : GridIndex(h / 10, 4);
    return ShadingLookup(HorizonShadingTable, HorizonAngles, latitude, azimuth, h, k);
}

double OverhangShadingFactor(double latitude, double azimuth, double height,
                             double distance, double projection)
{
    // A degenerate geometry or no overhang leaves all the radiation (factor 1).
    if (distance + height <= 0 || projection <= 0)
        return 1;
    // The angle is measured from the middle of the window, hence half the height.
    const double angle = ProjectionAngle(projection, distance + height / 2);
    return ShadingLookup(OverhangShadingTable, OverhangAngles, latitude, azimuth, angle,
                         ProjectionSegment(angle));
}

double FinShadingFactor(double latitude, double azimuth, double width,
                        double projection, double distance)
{
    if (distance + width <= 0 || projection <= 0)
        return 1;
    const double angle = ProjectionAngle(projection, distance + width / 2);
    return ShadingLookup(FinShadingTable, FinAngles, latitude, azimuth, angle,
                         ProjectionSegment(angle));
}

// ---- Physics ----------------------------------------------------------------

double GroundReductionFactor(bool isFloor, double depth, double area,
                             double perimeter, double u)
{
    int group = 0;
    if (isFloor) {
        // A perimeter of 0 counts as a ratio above 10 (group 3). Example: area 100, perimeter 40
        // gives 2.5, group 1. Walls keep group 0.
        const double r = perimeter == 0 ? 11 : area / perimeter;
        if (r > 10)
            group = 3;
        else if (r < 5)
            group = 1;
        else
            group = 2;
    }
    int depthClass = 0;
    if (depth >= 3)
        depthClass = 4;
    else if (depth >= 2)
        depthClass = 3;
    else if (depth >= 1)
        depthClass = 2;
    else if (depth >= 0.5)
        depthClass = 1;
    int uClass = 1;
    // U classes: below 0.4 is 0, 0.4 to 0.6 is 1, above 0.6 is 2.
    if (u > 0.6)
        uClass = 2;
    else if (u < 0.4)
        uClass = 0;
    return GroundReductionFactors[group][depthClass][uClass];
}

double SeriesConductance(double a, double b)
{
    if (a > 0 && b > 0)
        return 1 / (1 / a + 1 / b);
    return 0;
}

double AirHeatCapacity(double altitude)
{
    // Example: 0 m gives 1220 / 3600, about 0.339; 1000 m gives 0.3.
    return (1220 - 0.14 * altitude) / 3600;
}

double SaturationVapourPressure(double t)
{
    // t exactly 0 takes the ice branch.
    if (t > 0)
        return 1.40974e10 * std::exp(-3928.5 / (t + 231.667));
    return 3.61633e12 * std::exp(-6150.6 / (t + 273.33));
}

// ---- Random variates --------------------------------------------------------

void SeedRandomGenerator(std::uint64_t seed)
{
    RandomGenerator& generator = Generator();
    generator.seed = seed;
    generator.engine.seed(seed);
}

std::uint64_t RandomGeneratorSeed()
{
    return Generator().seed;
}

double RandomUniform()
{
    // 53 random bits: every double in [0, 1) on the 2^-53 grid, same on every platform.
    return static_cast<double>(Generator().engine() >> 11) * 0x1.0p-53;
}

double RandomVariateFromUniform(int kind, double mean, double spread, double u)
{
    if (kind < 0 || kind > 2)
        throw EHelvora(QStringLiteral("invalid distribution function"));
    // The offset 0.0014 keeps the logarithm finite at u 0 and u 1, so z stays within about ±3. At
    // u 0.5, t is about 1.175 and z comes out about 0.
    u = std::min(std::max(u, 0.0), 1.0);

    // Approximate inverse of the standard normal distribution, within about -3..+3.
    double z;
    if (u > 0.5) {
        const double t = std::sqrt(-2 * std::log(1.0014 - u));
        z = t - 2.0316 / (1 + 0.6204 * t);
    } else {
        const double t = std::sqrt(-2 * std::log(u + 0.0014));
        z = 2.0316 / (1 + 0.6204 * t) - t;
    }

    switch (kind) {
    case 0:
        return mean + spread * z;
    case 1:
        // Example: mean 10, spread 1 gives 20 at z 1 and 5 at z -1.
        return mean * std::pow(1 + spread, z);
    default:
        // Both branches give mean at z 0 and approach 1 or 0 without crossing them. Example: mean
        // 0.8, spread 1 gives 0.9 at z 1 and 0.4 at z -1.
        if (z >= 0)
            return 1 - (1 - mean) * std::pow(1 + spread, -z);
        return mean * std::pow(1 + spread, z);
    }
}

double RandomVariate(int kind, double mean, double spread)
{
    // The kind is checked before the draw, so a refused call leaves the sequence as it was.
    if (kind < 0 || kind > 2)
        throw EHelvora(QStringLiteral("invalid distribution function"));
    return RandomVariateFromUniform(kind, mean, spread, RandomUniform());
}
