/*
 * Works out Italian limit values for climatic zones A to F. A zone comes from a region letter or
 * from degree days. The EPi and volume-loss limits are interpolated first along the zone's
 * degree-day range and then along S/V. U limits come from tables whose column depends on whether
 * today is before a fixed limit date. Efficiency and hot-water figures are also computed here. The
 * only shared state is g_clock, which SetItalianLimitsClock replaces and which ItalianLimitsToday
 * reads.
 */
#include "zones/uItalianLimits.h"

#include "uMaths.h"
#include "libraries/uMeteos.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <cmath>

namespace {

// Stays null until SetItalianLimitsClock is called; while null, the system date is used.
TClock g_clock = nullptr;

// One row of the EPi or volume-loss table: the zone's degree-day range and the
// values at both ends of it, for S/V <= 0.2 and for S/V >= 0.9. A zone without
// a range (A and F) has d1 = d2 and the same value at both ends.
struct TLimitRow {
    double d1, d2;
    double lowFirst, lowSecond;    // S/V <= 0.2
    double highFirst, highSecond;  // S/V >= 0.9
};

// EPi [kWh/(m2 a)]
const TLimitRow EPiRows[6] = {
    {0, 0, 10, 10, 45, 45},
    {601, 900, 10, 15, 45, 60},
    {901, 1400, 15, 25, 60, 85},
    {1401, 2100, 25, 40, 85, 110},
    {2101, 3000, 40, 55, 110, 145},
    {0, 0, 55, 55, 145, 145},
};

// Volume-loss coefficient [W/(m3 K)]
const TLimitRow VolumeLossRows[6] = {
    {0, 0, 0.44, 0.44, 1.04, 1.04},
    {601, 900, 0.44, 0.41, 1.04, 0.97},
    {901, 1400, 0.41, 0.38, 0.97, 0.86},
    {1401, 2100, 0.38, 0.31, 0.86, 0.7},
    {2101, 3000, 0.31, 0.27, 0.7, 0.66},
    {0, 0, 0.27, 0.27, 0.66, 0.66},
};

// U limits [W/(m2 K)] by zone A..F: {before 31 December 2008, from then on}.
const double WallULimits[6][2] = {
    {0.85, 0.72}, {0.64, 0.54}, {0.57, 0.46}, {0.5, 0.4}, {0.46, 0.37}, {0.44, 0.35}};
const double RoofFloorULimits[6][2] = {
    {0.8, 0.68}, {0.6, 0.51}, {0.55, 0.44}, {0.46, 0.37}, {0.45, 0.34}, {0.41, 0.33}};
const double WindowULimits[6][2] = {
    {5.5, 5}, {4, 3.6}, {3.3, 3}, {3.1, 2.8}, {2.8, 2.5}, {2.4, 2.2}};
const double GlassULimits[6][2] = {
    {5, 5}, {4, 3}, {3, 2.3}, {2.6, 2.1}, {2.4, 1.9}, {2.3, 1.6}};

// A row without a range (d1 == d2, zones A and F) gives its first value for any degree days;
// otherwise Interpolate maps dd over [d1, d2] onto [first, second].
double RangeValue(double dd, double d1, double d2, double first, double second)
{
    if (d1 == d2)
        return first;
    return Interpolate(dd, d1, d2, first, second);
}

// Out-of-range zones fall back to row 5 (zone F). Both S/V columns are resolved by degree days
// first, then S/V is clamped to 0.2..0.9. Example: zone 5, S/V 0.1 returns the low value 55.
double LimitAt(const TLimitRow (&rows)[6], int zoneIndex, double degreeDays, double ratioSV)
{
    if (zoneIndex < 0 || zoneIndex > 5)
        zoneIndex = 5;
    const TLimitRow& row = rows[zoneIndex];
    const double low = RangeValue(degreeDays, row.d1, row.d2, row.lowFirst, row.lowSecond);
    const double high = RangeValue(degreeDays, row.d1, row.d2, row.highFirst, row.highSecond);
    if (ratioSV <= 0.2)
        return low;
    if (ratioSV >= 0.9)
        return high;
    return Interpolate(ratioSV, 0.2, 0.9, low, high);
}

// Returns the limit only when u exceeds it, and -1 when u complies or the zone is unknown.
// Example: wall, zone 0, later column, u 0.8 gives 0.72, while u 0.7 gives -1.
double TableULimit(const double (&table)[6][2], int zoneIndex, bool before, double u)
{
    if (zoneIndex < 0 || zoneIndex > 5)
        return -1;
    const double limit = table[zoneIndex][before ? 0 : 1];
    return u > limit ? limit : -1;
}

// The result is a fraction, not a percentage. Example: power 100 gives (75 + 3 x 2) / 100 = 0.81.
double EfficiencyLimit(double power)
{
    return (75 + 3 * std::log10(power)) / 100;
}

// A non-positive SRE yields 0 instead of dividing.
double PerSRE(double value, double sre)
{
    return sre > 0 ? value * 3.6 / sre : 0;
}

} // namespace

// ---- Clock ------------------------------------------------------------------

void SetItalianLimitsClock(TClock clock)
{
    g_clock = clock;
}

QDate ItalianLimitsToday()
{
    // A set clock replaces the system date, so the U-limit column follows it.
    return g_clock ? g_clock() : QDate::currentDate();
}

bool ItalianBeforeLimitDate()
{
    // The comparison is strict, so on the limit date itself the later column already applies.
    return ItalianLimitsToday() < QDate(2008, 12, 31);
}

// ---- Location ---------------------------------------------------------------

int ItalianClimaticZoneIndex(const QString& region, int fallback)
{
    static const char* const names[6] = {"A", "B", "C", "D", "E", "F"};
    // The match is exact and case-sensitive on one letter; an empty region or "a" gives the
    // fallback.
    for (int i = 0; i < 6; ++i)
        if (region == QLatin1String(names[i]))
            return i;
    return fallback;
}

int ItalianClimaticZoneOfDegreeDays(double degreeDays)
{
    // Zero, negative or NaN degree days give -1. The bounds are inclusive: 600 gives 0 (A), 601
    // gives 1 (B), and above 3000 gives 5 (F).
    if (!(degreeDays > 0))
        return -1;
    static const double upper[5] = {600, 900, 1400, 2100, 3000};
    for (int i = 0; i < 5; ++i)
        if (degreeDays <= upper[i])
            return i;
    return 5;
}

bool ItalianDegreeDaysPossible(double degreeDays)
{
    return degreeDays > 0 && degreeDays <= ItalianDegreeDaysMaximum;
}

QString ItalianClimaticZoneText(int zoneIndex)
{
    // The letter is built as 'A' + index; an index outside 0..5 gives an empty string.
    return zoneIndex >= 0 && zoneIndex <= 5 ? QString(QChar(u'A' + zoneIndex)) : QString();
}

bool ItalianResidentialCategory(int dlgTypeBat)
{
    return dlgTypeBat >= 0 && dlgTypeBat <= 3;
}

QString ItalianCategoryText(int dlgTypeBat)
{
    static const char* const names[14] = {"E.1 (1)", "E.1 (2)", "E.1 (3)", "E.2",     "E.3",
                                          "E.4 (1)", "E.4 (2)", "E.4 (3)", "E.5",     "E.6 (1)",
                                          "E.6 (2)", "E.6 (3)", "E.7",     "E.8"};
    // Categories are 1-based here: 1 gives "E.1 (1)" and 14 gives "E.8"; anything else gives an
    // empty string.
    return dlgTypeBat >= 1 && dlgTypeBat <= 14 ? QLatin1String(names[dlgTypeBat - 1]) : QString();
}

double ItalianDegreeDays(const QString& situation)
{
    bool ok = false;
    // Degree days are parsed from the station's Situation text with the default QLocale, so the
    // decimal separator follows the locale; text that is not a number gives -1.
    const double dd = QLocale().toDouble(situation.trimmed(), &ok);
    return ok ? dd : -1;
}

// ---- Heating demand and volume-loss limits ----------------------------------

double ItalianSVRatio(double S, double V)
{
    // A zero volume gives a ratio of 0, which LimitAt treats as the S/V <= 0.2 column.
    return V == 0 ? 0 : S / V;
}

double ItalianEPiLimitAt(int zoneIndex, double degreeDays, double ratioSV)
{
    // The table values are multiplied by 3.6 (MJ per kWh).
    return LimitAt(EPiRows, zoneIndex, degreeDays, ratioSV) * 3.6;
}

double ItalianEPiLimit(double S, double V, const TMeteo& station)
{
    // A region that is not A..F is treated as zone F.
    return ItalianEPiLimitAt(ItalianClimaticZoneIndex(station.ClimaticRegion, 5),
                             ItalianDegreeDays(station.Situation), ItalianSVRatio(S, V));
}

double ItalianVolumeLossLimitAt(int zoneIndex, double degreeDays, double ratioSV)
{
    return LimitAt(VolumeLossRows, zoneIndex, degreeDays, ratioSV);
}

double ItalianVolumeLossLimit(double S, double V, const TMeteo& station)
{
    return ItalianVolumeLossLimitAt(ItalianClimaticZoneIndex(station.ClimaticRegion, 5),
                                    ItalianDegreeDays(station.Situation),
                                    ItalianSVRatio(S, V));
}

double ItalianDispersingSurface(const double* roofSide, const double* floorSide,
                                const double* walls)
{
    double s = 0;
    // Each array must hold at least four values; indices 0, 1 and 3 are summed and index 2 is
    // skipped.
    for (const double* group : {roofSide, floorSide, walls})
        s += group[0] + group[1] + group[3];
    return s;
}

double ItalianVolumeLossCoefficient(double transmissionH, double grossVolume,
                                    double teMin, double intTemp)
{
    // teMin and intTemp only decide whether the result is 0; they do not enter the ratio.
    if (grossVolume == 0 || teMin == intTemp)
        return 0;
    return transmissionH / grossVolume;
}

// ---- U limits ---------------------------------------------------------------

TItalianUKind ItalianUKindOfSurface(int surfaceKind)
{
    // Kinds 1 and 2 share the roof/floor table; windows and glass are never reached from a surface
    // kind.
    switch (surfaceKind) {
    case 1:
    case 2:
        return iukRoofFloor;
    case 3:
        return iukWall;
    default:
        return iukNone;
    }
}

double ItalianWallULimit(int zoneIndex, bool beforeLimitDate, double u)
{
    return TableULimit(WallULimits, zoneIndex, beforeLimitDate, u);
}

double ItalianRoofFloorULimit(int zoneIndex, bool beforeLimitDate, double u)
{
    return TableULimit(RoofFloorULimits, zoneIndex, beforeLimitDate, u);
}

double ItalianWindowULimit(int zoneIndex, bool beforeLimitDate, double u)
{
    return TableULimit(WindowULimits, zoneIndex, beforeLimitDate, u);
}

double ItalianGlassULimit(int zoneIndex, bool beforeLimitDate, double u)
{
    return TableULimit(GlassULimits, zoneIndex, beforeLimitDate, u);
}

double ItalianULimit(TItalianUKind kind, const QString& region, double u)
{
    // An unknown region falls back to zone A here, not F as in the EPi and volume-loss limits;
    // each case reads the clock again.
    const int zone = ItalianClimaticZoneIndex(region, 0);
    switch (kind) {
    case iukWall:
        return ItalianWallULimit(zone, ItalianBeforeLimitDate(), u);
    case iukRoofFloor:
        return ItalianRoofFloorULimit(zone, ItalianBeforeLimitDate(), u);
    case iukWindow:
        return ItalianWindowULimit(zone, ItalianBeforeLimitDate(), u);
    case iukGlass:
        return ItalianGlassULimit(zone, ItalianBeforeLimitDate(), u);
    case iukNone:
        break;
    }
    return -1;
}

// ---- Efficiencies and hot water ---------------------------------------------

double ItalianGeneratorEfficiencyLimit(double nominalPower)
{
    // A power of 0 (no generator given) asks for 100 %; a negative power has
    // no logarithm and is treated the same way.
    return nominalPower > 0 ? EfficiencyLimit(nominalPower) : 1;
}

double ItalianHeatingPrimaryEnergy(double qh, double designPowerKW)
{
    const double eta = ItalianGeneratorEfficiencyLimit(designPowerKW);
    // Example: qh 810 with a power of 100 gives eta 0.81 and a result of 1000.
    return eta != 0 ? qh / eta : 0;
}

double ItalianGlobalEfficiencyLimit(double usefulPower)
{
    // Unlike the generator limit, a non-positive power gives 0 here rather than 1.
    return usefulPower > 0 ? EfficiencyLimit(usefulPower) : 0;
}

double ItalianGlobalEfficiencyLimitReduced(double usefulPower)
{
    // The formula is evaluated at 30 % of the power. Example: 1000 gives log10 300, about 2.48, so
    // the limit is about 0.824.
    return usefulPower > 0 ? EfficiencyLimit(0.3 * usefulPower) : 0;
}

double ItalianGlobalEfficiency(double production, double regulation,
                               double distribution, double emission)
{
    return production * regulation * distribution * emission;
}

double ItalianHotWaterEfficiency(double production, double meanEfficiency)
{
    return production * 0.95 * meanEfficiency;
}

double ItalianRenewableHotWater(double renewable, double sre)
{
    return PerSRE(renewable, sre);
}

double ItalianHotWaterNeeds(double volume, double sre)
{
    // Volumes up to 200 give 525, up to 1500 give 1050, and larger ones give 4380. Example: volume
    // 150 with SRE 100 gives 525 x 3.6 / 100 = 18.9.
    const double n = volume <= 200 ? 525 : (volume <= 1500 ? 1050 : 4380);
    return PerSRE(n, sre);
}

QString PermeabilityClassText(int permeabilityClass)
{
    // Classes map in reverse order: 1 gives A3 and 3 gives A1; any other value gives "-".
    switch (permeabilityClass) {
    case 1:
        return QStringLiteral("A3");
    case 2:
        return QStringLiteral("A2");
    case 3:
        return QStringLiteral("A1");
    default:
        return QStringLiteral("-");
    }
}
