#pragma once
// Calculation norms and the constant tables that every calculation shares:
// norm families and SIA variants per calculation type, month lengths, default
// facade radiation ratios, reduction factors against the ground, reheat
// allowances of the design heating power, and the horizon, overhang and fin
// shading factors. All of them are compiled-in constants.
//
// The raw tables are indexed as declared below. Anything that takes an index
// from outside (a calculation type read from a file, a month, a table row)
// goes through the accessor functions: they raise EConvertError (uErrors.h)
// for an index outside the table instead of reading past it.
#include <QString>

#include <array>

class QAction;

// ---- Calculation norms ------------------------------------------------------

// Number of calculation types; a calculation type is an index 0..6.
inline constexpr int NormTypeCount = 7;

// One calculation type. The constant rows carry the French default texts; the
// main window keeps a translated copy and fills Caption and its menu items.
struct TNormText {
    QString Key;                 // "SIAComp", ...: translation-key suffix, batch and export name
    QString NormName;            // label of the norm
    QString NormPerf;            // label of the kind of calculation within the norm
    QString Caption;             // NormName + " " + NormPerf after translation
    QAction* TopItem = nullptr;  // top-level menu item of the row (its own or its group's)
    QAction* SubItem = nullptr;  // the row's item inside its group's sub-menu
    int GroupIndex = -1;         // sub-menu that groups the row; -1 = top-level item
};

using TANormText = std::array<TNormText, NormTypeCount>;

// The seven calculation types in type order.
const TANormText& NormTexts();
// Row of one calculation type; raises EConvertError outside 0..6.
const TNormText& NormText(int calcType);
// Translation keys of a row: "NormName" + Key and "NormPerf" + Key.
QString NormNameKey(int calcType);
QString NormPerfKey(int calcType);
// NormName + " " + NormPerf, or NormName alone when NormPerf is empty.
QString NormCaption(const QString& normName, const QString& normPerf);

// Norm families.
enum TNormFamily : unsigned char {
    nfSIA = 0,    // SIA 380/1, calculation types 0..3
    nfCEN = 1,    // EN 13790, type 4
    nfItaly = 2,  // Italian decree 192, type 5
    nfSBEM = 3,   // UK SBEM, type 6
};
inline constexpr int NormFamilyCount = 4;

extern const unsigned char NormFamilies[NormTypeCount];  // 0, 0, 0, 0, 1, 2, 3
// SIA 380/1 variant: 0 comparison or not SIA, 1 justification, 2 Minergie, 3 Minergie-P.
extern const unsigned char SIAVariants[NormTypeCount];   // 0, 1, 2, 3, 0, 0, 0

// Both raise EConvertError outside 0..6.
int NormFamilyOf(int calcType);
int SIAVariantOf(int calcType);
// Bit of a family in an element kind's family set: 1, 2, 4, 8; raises
// EConvertError outside 0..3.
unsigned char NormFamilyBit(int family);

// ---- Months -----------------------------------------------------------------

// [0..12]: 365 for the year, then the days of January..December (February 28).
extern const double MonthDays[13];
// Days of month 0..12; raises EConvertError outside.
double MonthDayCount(int month);

// Offsets [K] of the collector above the tank temperature, for the solar
// storage modes 1 (optimal) and 2 (probable): entries 0 and 1.
extern const double SolarStockPeriodOffsets[2];
// Offset of mode 1 or 2; raises EConvertError for any other mode.
double SolarStockPeriodOffset(int mode);

// ---- Radiation ratios -------------------------------------------------------

// Columns of DefaultOrientationRatios.
enum TOrientationColumn { ocHorizontal = 0, ocEast = 1, ocSouth = 2, ocWest = 3, ocNorth = 4 };

// [month 0..12][column]: monthly radiation on a vertical facade over the global
// horizontal radiation; row 0 (the year) is all zeros.
extern const double DefaultOrientationRatios[13][5];
// Raises EConvertError for a month outside 0..12 or a column outside 0..4.
double DefaultOrientationRatio(int month, int column);

// ---- Ground and reheat factors -----------------------------------------------

// [group 0..3][depth class 0..4][U class 0..2]: reduction factor b of an element
// against the ground. Group 0 walls, 1..3 floors by area / perimeter (< 5,
// 5..10, > 10); depth classes < 0.5, < 1, < 2, < 3, >= 3 m; U classes < 0.4,
// 0.4..0.6, > 0.6 W/(m2 K). The classifying lookup is GroundReductionFactor (uMaths).
extern const double GroundReductionFactors[4][5][3];
// Raises EConvertError for an index outside the table.
double GroundReductionTableValue(int group, int depthClass, int uClass);

// Reheat allowance [W/m2] of the design heating power, stored from index 0:
// [group 1..2 - 1][inertia class 1..3 - 1][reheat time 0..4 h].
extern const double ReheatFactors[2][3][5];
// Entry for group 1 (residential) or 2 (other uses), inertia class 1..3 and
// reheat time 0..4 hours; raises EConvertError outside these ranges.
double ReheatFactor(int group, int inertiaClass, int hours);

// ---- Shading tables ---------------------------------------------------------
// [latitude 45, 55, 65][orientation north, east or west, south][grid angle]:
// fraction of the solar radiation that remains with the obstruction.

extern const double HorizonAngles[6];               // 0, 10, 20, 30, 40, 90
extern const double HorizonShadingTable[3][3][6];
extern const double OverhangAngles[5];              // 0, 30, 45, 60, 90
extern const double OverhangShadingTable[3][3][5];
extern const double FinAngles[5];                   // 0, 30, 45, 60, 90
extern const double FinShadingTable[3][3][5];
