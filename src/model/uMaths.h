#pragma once
// Mathematical and physical helpers shared by the balance, envelope, window,
// library and report code. Angles are in degrees; azimuth 0 = north, 90 = east,
// 180 = south, 270 = west; tilt 0 = horizontal, 90 = vertical.
#include <cmath>
#include <cstdint>

// ---- Figures ----------------------------------------------------------------

// A figure at or past this size is past any a building has (an area, a U, an
// energy, a power): no result is formed from it and none is printed as it.
inline constexpr double kBeyondAnyBuilding = 1e9;
// A number that is a building's figure: not past that size, and a number.
inline bool IsBuildingFigure(double value) { return std::fabs(value) < kBeyondAnyBuilding; }

// ---- Interpolation ----------------------------------------------------------

// y at x on the line through (x1, y1) and (x2, y2), extended outside [x1, x2];
// the mean of y1 and y2 when x1 = x2.
double Interpolate(double x, double x1, double x2, double y1, double y2);
// The same line in the argument order of the table lookups; y1 when x1 = x2.
double InterpolateTable(double y1, double y2, double x1, double x2, double x);

// Value of one third (1..3) of a month from the values of the month before,
// the month and the month after; the three thirds average to current. With
// isTotal = 1 the values are monthly totals and the result is a third of the
// month's total. Raises EConvertError for a month outside 1..12.
double MonthThirdValue(int month, int third, int isTotal,
                       double previous, double current, double next);

// ---- Radiation --------------------------------------------------------------

// Sector of an azimuth: 1 north-east, 2 east, 3 south-east, 4 south,
// 5 south-west, 6 west, 7 north-west, 8 north. Azimuths below -337.5 or above
// 742.5 (and non-numbers) give a sector outside 1..8.
int OrientationSector(double azimuth);
// Radiation on a plane of any azimuth and tilt from the horizontal value and
// the values on the west, south, north and east facades.
double RadiationOnPlane(double azimuth, double tilt, double horizontal,
                        double west, double south, double north, double east);
// The same for a plane whose azimuth lies in that sector (OrientationSector).
double RadiationInSector(int sector, double tilt, double horizontal, double west, double south,
                         double north, double east);

// ---- Shading ----------------------------------------------------------------

// Fraction 0..1 of the solar radiation left by a horizon at horizonAngle.
double HorizonShadingFactor(double latitude, double azimuth, double horizonAngle);
// Fraction left by an overhang at the vertical distance from the top of a
// window of the given height, projecting by projection; 1 without overhang.
double OverhangShadingFactor(double latitude, double azimuth, double height,
                             double distance, double projection);
// Fraction left by one side fin at the horizontal distance from the edge of a
// window of the given width, projecting by projection; 1 without fin.
double FinShadingFactor(double latitude, double azimuth, double width,
                        double projection, double distance);

// ---- Physics ----------------------------------------------------------------

// Reduction factor b of a wall (isFloor false) or floor against the ground.
double GroundReductionFactor(bool isFloor, double depth, double area,
                             double perimeter, double u);
// a and b in series; 0 unless both are positive.
double SeriesConductance(double a, double b);
// Volumetric heat capacity of air [Wh/(m3 K)] at an altitude [m].
double AirHeatCapacity(double altitude);
// Saturation vapour pressure [Pa] over water (t > 0) or ice (t <= 0) at t [°C].
double SaturationVapourPressure(double t);

// ---- Random variates of the uncertainty analysis -------------------------------
// One process-wide generator serves every draw. It is seeded once (from the
// clock at the first draw, or by SeedRandomGenerator), never again behind the
// caller's back, so that a run started from a known seed can be repeated.

void SeedRandomGenerator(std::uint64_t seed);
// The seed the generator started from (the last one given, or the clock's).
std::uint64_t RandomGeneratorSeed();
// Next uniform value in [0, 1).
double RandomUniform();

// A value drawn around mean: kind 0 normal with an absolute spread, kind 1
// relative spread (mean x (1 + spread)^z, keeps the sign of mean), kind 2
// bounded between 0 and 1 (fractions and efficiencies). Any other kind raises
// EHelvora "invalid distribution function".
double RandomVariate(int kind, double mean, double spread);
// The same for a given uniform value u in [0, 1) instead of a draw.
double RandomVariateFromUniform(int kind, double mean, double spread, double u);
