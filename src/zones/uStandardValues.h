#pragma once
// Use categories of a heated zone and their standard values, and the
// quantities a heated zone derives from them: the value set chosen by the
// zone's value-set mode, the room temperature, the hot-water energy, the
// SIA 380/1 limit value of the heating demand and its Minergie target.
//
// These are plain functions of the zone's own inputs: the heated zone reads
// its properties through its getters and passes them in. Nothing is cached.
//
// Category guard: the tables have a column for the categories 1..12 only. A
// zone from an older file may carry category 0 (a legacy code the conversion
// did not know), and a hand-edited file anything else; every function here
// reads such a zone as category 1 (multi-family housing, the default of a new
// zone) instead of indexing outside the table.
//
// Value-set mode: 0 the zone's own values, 1 the SIA 380/1 proof values,
// 2 Minergie, 3 Minergie-P; any other mode is read as 0.
#include <QString>

#include <vector>

// ---- Use categories ----------------------------------------------------------

inline constexpr int UseCategoryCount = 12;

// category for 1..12, else 1 (the guard described above).
int ValidUseCategory(int category);
// French name of a category as the editor lists it ("habitat collectif", ...);
// an empty text outside 1..12.
QString UseCategoryName(int category);

// ---- Standard-value tables -------------------------------------------------------

// The quantities of the standard-value tables, one table each.
enum TStdQuantity : int {
    sqRoomTemperature = 0,  // [°C]
    sqAreaPerPerson,        // floor area per person [m2]
    sqHeatPerPerson,        // [W]
    sqPresenceHours,        // [h/day]
    sqHotWater,             // [MJ/(m2 a)]
    sqElectricity,          // [MJ/(m2 a)]
    sqElectricityFactor,    // reduction factor of the electricity gains [-]
    sqAirRateDay,           // outdoor-air rate by day [m3/(h m2)]; also the minimum and mean rate
    sqAirRateNight,         // outdoor-air rate by night [m3/(h m2)]
    sqLimitBase,            // limit base value Qh,li0 [MJ/(m2 a)]
    sqLimitIncrement,       // limit increment dQh,li [MJ/(m2 a)]
    sqLimitFactor,          // limit factor for works on existing buildings [-]
    sqClimateCorrection,    // [1/K]
    sqRefTemperature,       // reference outdoor temperature [°C]
};
inline constexpr int StdQuantityCount = 14;

// [quantity][category - 1]. Each table has a proof row (row 1) and a Minergie
// row (row 2); the two rows hold the same numbers, so one array serves both.
extern const double StandardValueTable[StdQuantityCount][UseCategoryCount];

// Table value of a quantity for row 1 (proof) or 2 (Minergie) and a category
// (guarded as above). Raises EConvertError for a quantity outside the enum.
double StandardValue(TStdQuantity quantity, int row, int category);

// mode for 0..3, else 0.
int ValidValueSetMode(int mode);
// Table row of a value-set mode: 1 for mode 1, 2 for modes 2 and 3, 0 for
// mode 0 (the zone's own values).
int StandardRowOfMode(int mode);

// ---- Getters by value set ---------------------------------------------------------
// Each takes the zone's value-set mode, its category and the own value(s) that
// mode 0 returns.

// Outdoor-air rates [m3/(h m2)]. Minergie-P fixes all four at 0.27 for the
// housing categories 1 and 2 and at 0.33 for the others. Under Minergie the
// day and night rates are both the zone's own day rate.
double StdAirRateDay(int mode, int category, double ownDay);
double StdAirRateNight(int mode, int category, double ownDay, double ownNight);
double StdAirRateMin(int mode, int category, double ownMin);
double StdAirRateMean(int mode, int category, double ownMean);
// Persons: own People, else SRE0 / floor area per person.
double StdPersons(int mode, int category, double sre0, double ownPeople);
double StdPresenceHours(int mode, int category, double ownOccPeople);
double StdHeatPerPerson(int mode, int category, double ownHeatPeople);
// Electricity [MJ/(m2 a)]: 60 under Minergie-P whatever the category.
double StdElectricity(int mode, int category, double ownElCons);
double StdElectricityFactor(int mode, int category, double ownFactElect);
// The limit-value inputs: 0 in mode 0.
double StdLimitBase(int mode, int category);
double StdLimitIncrement(int mode, int category);
double StdLimitFactor(int mode, int category);
double StdClimateCorrection(int mode, int category);
double StdRefTemperature(int mode, int category);

// ---- Room temperature ---------------------------------------------------------------

// Room temperature [°C] before intermittent heating: own Int_Temp in mode 0,
// else the table's room temperature.
double StdRoomTemperature(int mode, int category, double ownIntTemp);
// Whether the room temperature of a month is replaced by the weekly mean under
// intermittent heating: EN 13790 or Italian family, InterHeating not 0, a month
// other than -1 (the design value) and noIntermittent false.
bool AppliesIntermittentTemperature(int normFamily, int interHeating, int month,
                                    bool noIntermittent);

// ---- Hot water -------------------------------------------------------------------------

struct THotWaterInputs {
    int ValueSetMode = 0;
    int Category = 1;
    double WaterNeeds = 0;  // Water_Needs [litres per day]
    double TempWW = 55;     // Temp_WW [°C]
    double TempCW = 15;     // Temp_CW [°C]
    double SRE = 0;         // energy reference area [m2]
};

// Hot-water energy of month 1..12 (0: the year) per m2 of energy reference
// area [MJ/m2]. Mode 0 gives 0 when SRE is not above 0. Raises EConvertError
// for a month outside 0..12.
double HotWaterEnergy(const THotWaterInputs& in, int month);
// The months of the heating season from first to last, wrapping past December
// when last < first (October to April: 10, 11, 12, 1, 2, 3, 4). Month numbers
// outside 1..12 are left out.
std::vector<int> HeatingSeasonMonths(int firstMonth, int lastMonth);
// Calls f(month) for each month of HeatingSeasonMonths(firstMonth, lastMonth),
// in the same order, without building the list.
template <class F>
void ForEachHeatingSeasonMonth(int firstMonth, int lastMonth, F&& f)
{
    const int last = lastMonth < firstMonth ? lastMonth + 12 : lastMonth;
    for (int m = firstMonth; m <= last; ++m) {
        const int month = m > 12 ? m - 12 : m;
        if (month >= 1 && month <= 12)
            f(month);
    }
}
// Sum of HotWaterEnergy over the heating season [MJ/m2].
double SeasonHotWaterEnergy(const THotWaterInputs& in, int firstMonth, int lastMonth);

// ---- Limit value and Minergie target ------------------------------------------------

struct TLimitInputs {
    int ValueSetMode = 0;
    int Category = 1;
    int CalcType = 0;         // calculation type 0..6
    int WorksCategory = 1;    // building Cat_Trv: 1 new, 2 transformation, 3 extension, 4 change of use
    int PerformanceType = 1;  // building Type_Perf: 1 limit, 2 target (x 0.6), 3 Vaud (x 0.8)
    double AnnualMeanTe = 0;  // annual mean outdoor temperature of the building's station [°C]
    double EnvelopeFactor = 0;  // A_th / A_E
};

// Rounding of the limit value: (value, digits) -> rounded value. The heated
// zone passes the display rounding of the core services; nullptr rounds
// halves away from zero at the given digits.
using TRoundFunction = double (*)(double value, double digits);

// SIA 380/1 limit value of the heating demand [MJ/(m2 a)], rounded to one
// decimal. Qhli0 and dQhli come in and go out: works categories 1 and 3 set
// them to the table's base value and increment, 2 and 4 to those times the
// works factor, any other category leaves them as passed. climateFactor =
// 1 + (reference temperature - annual mean) x climate correction; limit =
// (dQhli x envelope factor + Qhli0) x climateFactor, then, except under the
// Minergie types (2, 3), times the performance factor. In mode 0 the table
// values are 0, so works categories 1..4 give a limit of 0.
void ComputeLimitValue(const TLimitInputs& in, double& Qhli0, double& dQhli, double& limit,
                       double& climateFactor, TRoundFunction round = nullptr);

// Minergie target from a limit value; 0 unless the calculation type is
// Minergie (2). New buildings and extensions (works 1, 3) and works on
// buildings from 1990 on: 0.6 x limit for indoor pools (category 12), 0.8 x
// limit for the others; works 2 and 4 on buildings before 1990: 1.0 and 1.2.
// Any other works category gives 0.
double MinergieLimit(double limit, int calcType, int worksCategory, int category,
                     bool before1990);
