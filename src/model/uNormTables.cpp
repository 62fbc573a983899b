/*
 * Holds the compiled-in norm, month, radiation, ground, reheat and shading tables and the checked
 * accessors over them. Each accessor first passes its indexes through CheckRange, which throws
 * EConvertError naming the index and its allowed range, and only then reads the array. Indexes
 * that callers give from 1 (solar storage mode, reheat group, inertia class) are shifted to 0
 * after the check. NormTexts builds its rows once, and NormText, the key builders and the family
 * lookups all index those same rows by calculation type, so every per-type array must keep the
 * same row order.
 */
#include "uNormTables.h"

#include "uErrors.h"

namespace {

[[noreturn]] void RaiseOutOfRange(const char* what, int index, int first, int last)
{
    // Example: month 13 gives "month 13 outside 0..12".
    throw EConvertError(QStringLiteral("%1 %2 outside %3..%4")
                            .arg(QLatin1String(what), QString::number(index), QString::number(first),
                                 QString::number(last)));
}

void CheckRange(const char* what, int index, int first, int last)
{
    // Both bounds are inclusive.
    if (index < first || index > last)
        RaiseOutOfRange(what, index, first, last);
}

TNormText Row(const char* key, const char16_t* name, const char16_t* perf, int group)
{
    // Caption and the menu pointers keep their defaults (empty, null) for the main window to fill.
    TNormText row;
    row.Key = QLatin1String(key);
    row.NormName = QString::fromUtf16(name);
    row.NormPerf = QString::fromUtf16(perf);
    row.GroupIndex = group;
    return row;
}

} // namespace

// ---- Calculation norms ------------------------------------------------------

const TANormText& NormTexts()
{
    // A function-local static is built on the first call and returned by reference afterwards. Row
    // order is the calculation type order and must match NormFamilies and SIAVariants. GroupIndex
    // 0 gathers the four SIA rows in one sub-menu, while -1 makes a top-level item.
    static const TANormText texts = {
        Row("SIAComp", u"SIA 380/1 (CH et LU)", u"Comparaison", 0),
        Row("SIAJust", u"SIA 380/1 (CH et LU)", u"Justificatif", 0),
        Row("SIAMin", u"SIA 380/1 (CH et LU)", u"Minergie", 0),
        Row("SIAMinP", u"SIA 380/1 (CH et LU)", u"Minergie-P", 0),
        Row("CENComp", u"CEN (EN 13790)", u"Comparaison", -1),
        Row("DGLSComp", u"DLgs 192 (Italie)", u"Comparaison", -1),
        Row("SBEMComp", u"UK SBEM", u"Comparaison", -1),
    };
    return texts;
}

const TNormText& NormText(int calcType)
{
    CheckRange("calculation type", calcType, 0, NormTypeCount - 1);
    // The check runs before the cast, so a negative type never reaches size_t.
    return NormTexts()[static_cast<size_t>(calcType)];
}

QString NormNameKey(int calcType)
{
    // Example: calcType 0 gives "NormNameSIAComp", and NormPerfKey gives "NormPerfSIAComp".
    return QStringLiteral("NormName") + NormText(calcType).Key;
}

QString NormPerfKey(int calcType)
{
    return QStringLiteral("NormPerf") + NormText(calcType).Key;
}

QString NormCaption(const QString& normName, const QString& normPerf)
{
    // Example: "CEN (EN 13790)" and "Comparaison" give "CEN (EN 13790) Comparaison".
    if (normPerf.isEmpty())
        return normName;
    return normName + QLatin1Char(' ') + normPerf;
}

// Both arrays follow the NormTexts rows: type 5 (DGLSComp) has family 2 and SIA variant 0, and
// type 2 (SIAMin) has family 0 and variant 2.
const unsigned char NormFamilies[NormTypeCount] = {0, 0, 0, 0, 1, 2, 3};
const unsigned char SIAVariants[NormTypeCount] = {0, 1, 2, 3, 0, 0, 0};

int NormFamilyOf(int calcType)
{
    CheckRange("calculation type", calcType, 0, NormTypeCount - 1);
    return NormFamilies[calcType];
}

int SIAVariantOf(int calcType)
{
    CheckRange("calculation type", calcType, 0, NormTypeCount - 1);
    return SIAVariants[calcType];
}

unsigned char NormFamilyBit(int family)
{
    CheckRange("norm family", family, 0, NormFamilyCount - 1);
    // Example: family 2 gives 1 << 2 = 4; the check keeps the shift within 0..3.
    return static_cast<unsigned char>(1u << family);
}

// ---- Months -----------------------------------------------------------------

const double MonthDays[13] = {365, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

double MonthDayCount(int month)
{
    CheckRange("month", month, 0, 12);
    // Month 0 is the whole year, 365 days, and 1..12 are the calendar months.
    return MonthDays[month];
}

const double SolarStockPeriodOffsets[2] = {5, 15};

double SolarStockPeriodOffset(int mode)
{
    CheckRange("solar storage mode", mode, 1, 2);
    // Mode 1 reads index 0 (5) and mode 2 reads index 1 (15).
    return SolarStockPeriodOffsets[mode - 1];
}

// ---- Radiation ratios -------------------------------------------------------

const double DefaultOrientationRatios[13][5] = {
    // horizontal, east, south, west, north
    {0, 0, 0, 0, 0},
    {1, 0.61, 1.59, 0.71, 0.35},
    {1, 0.58, 1.31, 0.66, 0.29},
    {1, 0.57, 0.94, 0.57, 0.26},
    {1, 0.54, 0.7, 0.55, 0.24},
    {1, 0.53, 0.53, 0.52, 0.28},
    {1, 0.52, 0.47, 0.5, 0.28},
    {1, 0.51, 0.49, 0.51, 0.26},
    {1, 0.54, 0.64, 0.54, 0.22},
    {1, 0.55, 0.9, 0.59, 0.23},
    {1, 0.56, 1.2, 0.61, 0.27},
    {1, 0.59, 1.6, 0.67, 0.31},
    {1, 0.65, 1.87, 0.75, 0.37},
};

double DefaultOrientationRatio(int month, int column)
{
    CheckRange("month", month, 0, 12);
    CheckRange("orientation column", column, 0, 4);
    // Example: DefaultOrientationRatio(1, ocSouth) gives 1.59. Month 0 gives 0 for every column.
    return DefaultOrientationRatios[month][column];
}

// ---- Ground and reheat factors -----------------------------------------------

const double GroundReductionFactors[4][5][3] = {
    {   // walls
        {0.95, 0.93, 0.91},
        {0.91, 0.87, 0.83},
        {0.86, 0.81, 0.76},
        {0.8, 0.72, 0.64},
        {0.74, 0.65, 0.56},
    },
    {   // floors, area / perimeter < 5
        {0.73, 0.65, 0.57},
        {0.72, 0.63, 0.54},
        {0.7, 0.61, 0.52},
        {0.68, 0.58, 0.48},
        {0.66, 0.55, 0.44},
    },
    {   // floors, 5 <= area / perimeter <= 10
        {0.6, 0.51, 0.42},
        {0.6, 0.5, 0.4},
        {0.59, 0.49, 0.39},
        {0.55, 0.46, 0.37},
        {0.53, 0.44, 0.35},
    },
    {   // floors, area / perimeter > 10
        {0.48, 0.39, 0.3},
        {0.47, 0.38, 0.29},
        {0.45, 0.37, 0.29},
        {0.44, 0.36, 0.27},
        {0.42, 0.34, 0.26},
    },
};

double GroundReductionTableValue(int group, int depthClass, int uClass)
{
    CheckRange("ground group", group, 0, 3);
    CheckRange("depth class", depthClass, 0, 4);
    CheckRange("U class", uClass, 0, 2);
    // Example: group 0 (walls), depth class 2 and U class 1 give 0.81.
    return GroundReductionFactors[group][depthClass][uClass];
}

const double ReheatFactors[2][3][5] = {
    {   // residential
        {0, 11, 6, 4, 2},
        {0, 11, 6, 4, 2},
        {0, 11, 6, 4, 2},
    },
    {   // other uses
        {0, 18, 9, 6, 4},
        {0, 23, 16, 13, 11},
        {0, 25, 22, 18, 16},
    },
};

double ReheatFactor(int group, int inertiaClass, int hours)
{
    CheckRange("reheat group", group, 1, 2);
    CheckRange("inertia class", inertiaClass, 1, 3);
    CheckRange("reheat time", hours, 0, 4);
    // Example: ReheatFactor(2, 3, 4) reads [1][2][4] = 16. The residential rows are the same for
    // every inertia class, and a reheat time of 0 always gives 0.
    return ReheatFactors[group - 1][inertiaClass - 1][hours];
}

// ---- Shading tables ---------------------------------------------------------

const double HorizonAngles[6] = {0, 10, 20, 30, 40, 90};

// Unlike the tables above, the shading tables have no checked accessor here. Each row starts at 1
// for the angle 0 and ends at 0 for the angle 90, and the angle arrays give the column headings.
const double HorizonShadingTable[3][3][6] = {
    {   // latitude 45
        {1, 1, 0.98, 0.94, 0.9, 0},
        {1, 0.95, 0.82, 0.7, 0.61, 0},
        {1, 0.97, 0.85, 0.62, 0.46, 0},
    },
    {   // latitude 55
        {1, 0.99, 0.95, 0.92, 0.89, 0},
        {1, 0.92, 0.75, 0.62, 0.56, 0},
        {1, 0.94, 0.68, 0.49, 0.4, 0},
    },
    {   // latitude 65
        {1, 0.97, 0.93, 0.89, 0.85, 0},
        {1, 0.89, 0.68, 0.54, 0.49, 0},
        {1, 0.86, 0.58, 0.41, 0.29, 0},
    },
};

const double OverhangAngles[5] = {0, 30, 45, 60, 90};

const double OverhangShadingTable[3][3][5] = {
    {   // latitude 45
        {1, 0.91, 0.8, 0.66, 0},
        {1, 0.89, 0.76, 0.58, 0},
        {1, 0.9, 0.74, 0.5, 0},
    },
    {   // latitude 55
        {1, 0.91, 0.8, 0.65, 0},
        {1, 0.91, 0.79, 0.61, 0},
        {1, 0.93, 0.8, 0.6, 0},
    },
    {   // latitude 65
        {1, 0.9, 0.8, 0.66, 0},
        {1, 0.92, 0.81, 0.65, 0},
        {1, 0.95, 0.85, 0.66, 0},
    },
};

const double FinAngles[5] = {0, 30, 45, 60, 90};

const double FinShadingTable[3][3][5] = {
    {   // latitude 45
        {1, 1, 1, 1, 0},
        {1, 0.92, 0.84, 0.75, 0},
        {1, 0.94, 0.84, 0.72, 0},
    },
    {   // latitude 55
        {1, 0.99, 0.99, 0.99, 0},
        {1, 0.91, 0.83, 0.75, 0},
        {1, 0.94, 0.86, 0.74, 0},
    },
    {   // latitude 65
        {1, 0.98, 0.98, 0.98, 0},
        {1, 0.9, 0.82, 0.73, 0},
        {1, 0.94, 0.85, 0.73, 0},
    },
};
