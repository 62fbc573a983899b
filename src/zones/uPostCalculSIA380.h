#pragma once
// Post-calculation of a heated zone: the monthly balance of each month of the
// heating season turned into the seasonal and monthly figures that the
// reports, the annual-balance window, the monthly charts and the uncertainty
// analysis show (mostly per m2 of energy reference area, SRE), with the
// building-wide monthly totals; and the two summaries of a zone beside the
// balance: its envelope areas grouped by adjacency, and one row per level.
//
// A zone whose SRE is not above 0 has no per-m2 figures: they all come out 0
// (the zone's check reports the missing area).
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class IHeatedZoneData;
class TAHeatingPower;
class TElement;
class TMemTable;

// Seasonal results of one zone. Energies in MJ/m2 unless said otherwise.
struct TDataForPostCalculus {
    double WEC = 0;    // seasonal hot-water energy
    double WAI = 0;    // internal gains (persons and electricity)
    double WAS = 0;    // solar gains
    double WGU = 0;    // useful gains: sum of (losses - Qh of the monthly balance)
    double WPA = 0;    // ventilation losses
    double WPE = 0;    // transmission through walls
    double WPR = 0;    // transmission through floors
    double WPT = 0;    // transmission through roofs
    double WSR = 0;    // SRE [m2]
    double WPF = 0;    // transmission of elements of no boundary kind
    double WET = 0;    // heat-generation efficiency [-]
    double WIS = 0;    // free gains, internal + solar
    double WRE = 0;    // non-utilised gains
    double WAU = 0;    // heating demand Qh
    double WFU = 0;    // WGU / WIS [-]
    double WEF = 0;    // final energy for heating (whole MJ/m2)
    double WTE = 0;    // generation losses WEF - WAU
    double WIN = 0;    // WEF + WIS
    double WTO = 0;    // total losses WPT + WPE + WPF + WPA + WPR
    double WEC2 = 0;   // final energy for hot water (whole MJ/m2)
    double Qt = 0;     // transmission losses (report value)
    double QtSum = 0;  // transmission losses (running sum)
    double Solar = 0;  // solar column of the annual-balance window: always 0
    double SRE = 0;    // [m2]
    double Qg = 0;     // gains-weighted mean utilisation factor, 2 decimals
    QString ZoneName;
    double PowerNeeds = 0;       // design heating power [kW], 2 decimals
    double PowerNeedsECS = 0;    // mean hot-water power [kW], 2 decimals
    double PowerNeedsm2 = 0;     // design heating power [W/m2], 1 decimal
    double PowerNeedsECSm2 = 0;  // mean hot-water power [W/m2], 1 decimal
};

// Monthly results of one zone, per m2; index 1..12 (0 unused). Only the
// months of the heating season are written.
struct TDataForPostCalculusMonths {
    int ZoneId = 0;
    std::array<int, 13> Month{};
    std::array<QString, 13> TAStringMonth;   // month names
    std::array<double, 13> Qt{};    // transmission, 0 when not positive
    std::array<double, 13> Qv{};    // ventilation (after taking up a negative transmission)
    std::array<double, 13> Qi{};    // internal gains
    std::array<double, 13> Qs{};    // solar gains
    std::array<double, 13> Qg{};    // Qi + Qs
    std::array<double, 13> Eta{};   // utilisation factor of the post-calculation
    std::array<double, 13> Qh{};    // heating demand
};

// Building-wide monthly totals [MJ], sixteen arrays indexed by month 1..12.
// The post-calculation adds into 0 roofs, 1 walls, 2 other transmission,
// 3 ventilation, 4 floors, 5 internal gains x eta, 6 solar gains x eta,
// 7 final energy, 8 non-utilised gains, 9 Qh, 14 internal gains, 15 solar
// gains; 10..13 are the caller's.
using TBuildingMonthTotals = std::array<std::array<double, 13>, 16>;

// Translated name of month 1..12 (key "Month1".., French "Janvier"..).
QString PostCalcMonthName(int month);

// Runs the post-calculation of the zone over the heating season: fills calc
// and months, adds into buildingMonths, adds the SRE to sreSum. The zone's
// design heating power goes to power when one is given.
void RunPostCalculation(IHeatedZoneData& zone, double& sreSum, TDataForPostCalculus& calc,
                        int zoneId, const QList<TElement*>& elements,
                        TBuildingMonthTotals& buildingMonths, TDataForPostCalculusMonths& months,
                        TAHeatingPower* power = nullptr);

// Seasonal heating demand [MJ/m2] and SRE [m2] of the zone (the uncertainty
// analysis).
void GetZoneHeatingDemand(IHeatedZoneData& zone, const QList<TElement*>& elements, int zoneId,
                          double& qh, double& sre);

// ---- Report tables ------------------------------------------------------------

// One row of the thermal-balance tables of the SIA 380/1 report: the
// figures as the row shows them, and in Exact the same figures unrounded,
// from which the pages total the rows.
struct TThermalBalanceValues {
    double Qt = 0;
    double Qv = 0;
    double Qi = 0;
    double Qs = 0;
    double MeanEta = 0;
    double Qh = 0;
    double Limit = 0;
    double MinergieTarget = 0;
    double HotWater = 0;
    double SRE = 0;
    double SRESum = 0;
    double AirRateDay = 0;
    struct TExact {
        double Qt = 0;
        double Qv = 0;
        double Qi = 0;
        double Qs = 0;
        double Qh = 0;
        double Limit = 0;
        double HotWater = 0;
        double SRE = 0;
    } Exact;
};

// What the post-calculation writes into the SIA 380/1 report (the report
// module implements it).
class IThermalBalanceReport {
public:
    virtual ~IThermalBalanceReport() = default;
    // A row of the thermal-balance table (minergie: the Minergie table).
    virtual void AddThermalBalance(bool minergie, const QString& zoneName,
                                   const TAHeatingPower& power,
                                   const TThermalBalanceValues& values) = 0;
    virtual void AddMonthThermalBalance(int zoneId, int month, double qt, double qv, double qi,
                                        double qs, double qg, double eta, double qh,
                                        const QString& monthName) = 0;
};

// Results of FillThermalBalanceTables.
struct TThermalBalanceResult {
    double MeanEta = 0;
    double Qh = 0;         // seasonal demand [MJ/m2], 1 decimal
    double ExactQh = 0;    // the same, unrounded
    double PowerKW = 0;    // design heating power [kW]
    double HotWater = 0;   // seasonal hot-water energy [MJ/m2]
};

// Runs the post-calculation and writes the zone's rows: the thermal-balance
// row (and in a report pass of mode 2, the Minergie pass, the Minergie row
// with 0.8 x limit), then one monthly row per month of the season.
TThermalBalanceResult FillThermalBalanceTables(IHeatedZoneData& zone,
                                               TBuildingMonthTotals& buildingMonths,
                                               const QList<TElement*>& elements, double limit,
                                               int zoneId, int mode,
                                               IThermalBalanceReport& report);

// Runs the post-calculation and hands one row of the annual-balance table to
// append: the zone's name and the 25 values in table order (WEC .. WEC2,
// the four powers, the solar column), unrounded (the solar column in whole
// MJ). exactDemand, when given, receives the heating demand WAU [MJ/m2].
using TBalanceRowAppender = std::function<void(const QString& caption, const double (&values)[25])>;
void AppendPostCalculationRow(IHeatedZoneData& zone, const QList<TElement*>& elements,
                              int zoneId, TBuildingMonthTotals& buildingMonths,
                              const TBalanceRowAppender& append, double* exactDemand = nullptr);

// ---- Envelope areas by adjacency ------------------------------------------------

// One group of envelope areas [m2]: 0 towards the exterior, 1 towards
// unheated spaces, 2 the same times b, 3 towards the ground, 4 the same times
// b, 5 towards heated zones or other buildings times b; 6 and 7 are the
// caller's.
using TEnvelopeAreas = std::array<double, 8>;

// Adds the zone's envelope surfaces (among its collected elements) and their
// items into the roof side, floor side and walls groups. A roof of the zone or
// a floor of another zone above it is roof side; a floor of the zone or a roof
// of another zone is floor side.
void SumEnvelopeByAdjacency(TElement& zone, TEnvelopeAreas& roofSide, TEnvelopeAreas& floorSide,
                            TEnvelopeAreas& walls, const QList<TElement*>& elements);

// ---- Levels ---------------------------------------------------------------------

struct TZoneLevel {
    double Area = 0;     // [m2]
    double Height = 0;   // [m]
};

// Energy reference area of one level: SIA 380/1 and EN 13790 A x h / 3 above
// 3 m, else A; Italy A x 0.8 above 600 kJ/(m2 K), x 0.85 from 300, else x 0.9;
// SBEM A; any other family 0.
double LevelSRE(int normFamily, double capaTh, double area, double height);

// Appends one row per level: Null, zone id, the level's name ("Niveau 1",
// "Niveau 2", ... in the current language), area, SRE, volume, height.
void FillLevelsTable(TMemTable& table, int zoneId, int normFamily, double capaTh,
                     const std::vector<TZoneLevel>& levels);
