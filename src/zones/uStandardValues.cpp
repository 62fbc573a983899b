#include "uStandardValues.h"

#include "uErrors.h"
#include "uHelpers.h"
#include "uNormTables.h"

namespace {

// Calculation types that the limit value and the Minergie target distinguish.
constexpr int ctSIAMin = 2;
constexpr int ctSIAMinP = 3;

// Minergie-P fixes the outdoor-air rates by housing or not.
constexpr double MinergiePAirRateHousing = 0.27;
constexpr double MinergiePAirRateOther = 0.33;
constexpr double MinergiePElectricity = 60;

double MinergiePAirRate(int category)
{
    const int c = ValidUseCategory(category);
    return (c == 1 || c == 2) ? MinergiePAirRateHousing : MinergiePAirRateOther;
}

// Table value for a mode 1..3 (row 1 for the proof, row 2 for Minergie and
// Minergie-P). Only called once mode 0 has been handled.
double RowValue(TStdQuantity quantity, int mode, int category)
{
    return StandardValue(quantity, StandardRowOfMode(mode), category);
}

// The own value in mode 0, else the table value of the mode's row.
double OwnOrTable(TStdQuantity quantity, int mode, int category, double own)
{
    const int m = ValidValueSetMode(mode);
    return m == 0 ? own : RowValue(quantity, m, category);
}

// 0 in mode 0, else the table value of the mode's row.
double ZeroOrTable(TStdQuantity quantity, int mode, int category)
{
    return OwnOrTable(quantity, mode, category, 0);
}

} // namespace

// ---- Use categories ----------------------------------------------------------

int ValidUseCategory(int category)
{
    return (category >= 1 && category <= UseCategoryCount) ? category : 1;
}

QString UseCategoryName(int category)
{
    static const char16_t* const names[UseCategoryCount] = {
        u"habitat collectif", u"habitat individuel", u"administration",
        u"école", u"commerce", u"restauration",
        u"lieu de rassemblement", u"hôpital", u"industrie",
        u"dépôt", u"installation sportive", u"piscine couverte",
    };
    if (category < 1 || category > UseCategoryCount)
        return QString();
    return QString::fromUtf16(names[category - 1]);
}

// ---- Standard-value tables -------------------------------------------------------

const double StandardValueTable[StdQuantityCount][UseCategoryCount] = {
    //  1     2     3     4     5     6     7     8     9    10    11    12
    {  20,   20,   20,   20,   20,   20,   20,   22,   18,   18,   18,   28},  // room temperature
    {  40,   60,   20,   10,   10,    5,    5,   30,   20,  100,   20,   20},  // area per person
    {  70,   70,   80,   70,   90,  100,   80,   80,  100,  100,  100,   60},  // heat per person
    {  12,   12,    6,    4,    4,    3,    3,   16,    6,    6,    6,    4},  // presence
    {  75,   50,   25,   25,   25,  200,   50,  100,   25,    5,  300,  300},  // hot water
    { 100,   80,   80,   40,  120,  120,   60,  100,   60,   20,   20,  200},  // electricity
    { 0.7,  0.7,  0.9,  0.9,  0.8,  0.7,  0.8,  0.7,  0.9,  0.9,  0.9,  0.7},  // electricity factor
    { 0.7,  0.7,  0.7,  0.7,  0.7,  1.2,    1,    1,  0.7,  0.3,  0.7,  0.7},  // air rate by day
    { 0.7,  0.7,  0.7,  0.7,  0.7,  1.2,    1,    1,  0.7,  0.3,  0.7,  0.7},  // air rate by night
    {  80,   90,   75,   90,   60,   95,  105,  100,   75,   80,   95,   70},  // limit base value
    {  90,   90,   90,   90,   90,   90,   90,  100,   80,   80,   80,  130},  // limit increment
    { 1.4,  1.4,  1.4,  1.4,  1.4,  1.4,  1.4,  1.4,  1.4,  1.4,  1.4,  1.4},  // works factor
    {0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04},  // climate correction
    { 8.5,  8.5,  8.5,  8.5,  8.5,  8.5,  8.5,  8.5,  8.5,  8.5,  8.5,  8.5},  // reference temperature
};

double StandardValue(TStdQuantity quantity, int row, int category)
{
    if (quantity < 0 || quantity >= StdQuantityCount)
        throw EConvertError(QStringLiteral("standard value %1 outside 0..%2")
                                .arg(QString::number(static_cast<int>(quantity)),
                                     QString::number(StdQuantityCount - 1)));
    // The proof row and the Minergie row hold the same numbers.
    (void)row;
    return StandardValueTable[quantity][ValidUseCategory(category) - 1];
}

int ValidValueSetMode(int mode)
{
    return (mode >= 0 && mode <= 3) ? mode : 0;
}

int StandardRowOfMode(int mode)
{
    switch (ValidValueSetMode(mode)) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    default:
        return 0;
    }
}

// ---- Getters by value set ---------------------------------------------------------

double StdAirRateDay(int mode, int category, double ownDay)
{
    switch (ValidValueSetMode(mode)) {
    case 1:
        return RowValue(sqAirRateDay, 1, category);
    case 3:
        return MinergiePAirRate(category);
    default:  // 0 and Minergie: the zone's own day rate
        return ownDay;
    }
}

double StdAirRateNight(int mode, int category, double ownDay, double ownNight)
{
    switch (ValidValueSetMode(mode)) {
    case 1:
        return RowValue(sqAirRateNight, 1, category);
    case 2:
        return ownDay;  // Minergie takes the own day rate for the night as well
    case 3:
        return MinergiePAirRate(category);
    default:
        return ownNight;
    }
}

double StdAirRateMin(int mode, int category, double ownMin)
{
    // The day row is also the minimum rate.
    return ValidValueSetMode(mode) == 3 ? MinergiePAirRate(category)
                                        : OwnOrTable(sqAirRateDay, mode, category, ownMin);
}

double StdAirRateMean(int mode, int category, double ownMean)
{
    // The day row is also the mean rate.
    return ValidValueSetMode(mode) == 3 ? MinergiePAirRate(category)
                                        : OwnOrTable(sqAirRateDay, mode, category, ownMean);
}

double StdPersons(int mode, int category, double sre0, double ownPeople)
{
    if (ValidValueSetMode(mode) == 0)
        return ownPeople;
    // The area per person is above 0 in every column.
    return sre0 / RowValue(sqAreaPerPerson, mode, category);
}

double StdPresenceHours(int mode, int category, double ownOccPeople)
{
    return OwnOrTable(sqPresenceHours, mode, category, ownOccPeople);
}

double StdHeatPerPerson(int mode, int category, double ownHeatPeople)
{
    return OwnOrTable(sqHeatPerPerson, mode, category, ownHeatPeople);
}

double StdElectricity(int mode, int category, double ownElCons)
{
    return ValidValueSetMode(mode) == 3 ? MinergiePElectricity
                                        : OwnOrTable(sqElectricity, mode, category, ownElCons);
}

double StdElectricityFactor(int mode, int category, double ownFactElect)
{
    return OwnOrTable(sqElectricityFactor, mode, category, ownFactElect);
}

double StdLimitBase(int mode, int category)
{
    return ZeroOrTable(sqLimitBase, mode, category);
}

double StdLimitIncrement(int mode, int category)
{
    return ZeroOrTable(sqLimitIncrement, mode, category);
}

double StdLimitFactor(int mode, int category)
{
    return ZeroOrTable(sqLimitFactor, mode, category);
}

double StdClimateCorrection(int mode, int category)
{
    return ZeroOrTable(sqClimateCorrection, mode, category);
}

double StdRefTemperature(int mode, int category)
{
    return ZeroOrTable(sqRefTemperature, mode, category);
}

// ---- Room temperature ---------------------------------------------------------------

double StdRoomTemperature(int mode, int category, double ownIntTemp)
{
    return OwnOrTable(sqRoomTemperature, mode, category, ownIntTemp);
}

bool AppliesIntermittentTemperature(int normFamily, int interHeating, int month,
                                    bool noIntermittent)
{
    return (normFamily == nfCEN || normFamily == nfItaly) && interHeating != 0 && month != -1
        && !noIntermittent;
}

// ---- Hot water -------------------------------------------------------------------------

double HotWaterEnergy(const THotWaterInputs& in, int month)
{
    const double days = MonthDayCount(month);
    const int mode = ValidValueSetMode(in.ValueSetMode);
    if (mode != 0)
        return RowValue(sqHotWater, mode, in.Category) * days / 365;
    if (in.SRE <= 0)
        return 0;
    // litres per day x 4.18 kJ/(kg K) x temperature rise, in MJ per m2
    return in.WaterNeeds * 4.18 / 1000 * (in.TempWW - in.TempCW) * days / in.SRE;
}

std::vector<int> HeatingSeasonMonths(int firstMonth, int lastMonth)
{
    std::vector<int> months;
    months.reserve(12);
    ForEachHeatingSeasonMonth(firstMonth, lastMonth, [&](int month) { months.push_back(month); });
    return months;
}

double SeasonHotWaterEnergy(const THotWaterInputs& in, int firstMonth, int lastMonth)
{
    double sum = 0;
    ForEachHeatingSeasonMonth(firstMonth, lastMonth,
                              [&](int month) { sum += HotWaterEnergy(in, month); });
    return sum;
}

// ---- Limit value and Minergie target ------------------------------------------------

void ComputeLimitValue(const TLimitInputs& in, double& Qhli0, double& dQhli, double& limit,
                       double& climateFactor, TRoundFunction round)
{
    const int mode = in.ValueSetMode;
    switch (in.WorksCategory) {
    case 1:
    case 3:
        Qhli0 = StdLimitBase(mode, in.Category);
        dQhli = StdLimitIncrement(mode, in.Category);
        break;
    case 2:
    case 4: {
        const double factor = StdLimitFactor(mode, in.Category);
        Qhli0 = StdLimitBase(mode, in.Category) * factor;
        dQhli = StdLimitIncrement(mode, in.Category) * factor;
        break;
    }
    default:
        break;  // the caller's values stand
    }

    climateFactor = 1
        + (StdRefTemperature(mode, in.Category) - in.AnnualMeanTe)
            * StdClimateCorrection(mode, in.Category);
    limit = (dQhli * in.EnvelopeFactor + Qhli0) * climateFactor;

    if (in.CalcType != ctSIAMin && in.CalcType != ctSIAMinP) {
        switch (in.PerformanceType) {
        case 2:
            limit *= 0.6;
            break;
        case 3:
            limit *= 0.8;
            break;
        default:
            break;
        }
    }
    limit = round ? round(limit, 1) : RoundDecimals(limit, 1);
}

double MinergieLimit(double limit, int calcType, int worksCategory, int category,
                     bool before1990)
{
    if (calcType != ctSIAMin)
        return 0;
    const bool pool = ValidUseCategory(category) == 12;
    switch (worksCategory) {
    case 1:
    case 3:
        return (pool ? 0.6 : 0.8) * limit;
    case 2:
    case 4:
        if (before1990)
            return (pool ? 1.0 : 1.2) * limit;
        return (pool ? 0.6 : 0.8) * limit;
    default:
        return 0;
    }
}
