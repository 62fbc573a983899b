// The figures of a calculation are formed once, unrounded, and every place
// (the form's tables and first page, the Minergie-P page, the results file,
// the balance window in its four units, its smiley) prints the one rounding
// of the one figure and gives the one verdict.
#include "graphics_fixture.h"

#include "reports/uHouseGraphicData.h"
#include "reports/uReportLayout.h"
#include "reports/uResultsXML.h"
#include "reports/udmReport3SIA380.h"
#include "shell/uBatchCalc.h"
#include "uBuildingFigures.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uMemTable.h"
#include "uNormTables.h"
#include "zones/uElemZoneHeated.h"

#include <cmath>
#include <vector>

namespace {

// The demand a reader forms from a table's rows: each row's area and demand
// as printed (a tenth), their weighted mean unrounded.
double MeanOfPrintedRows(const TMemTable& rows, const char* area, const char* field)
{
    double sum = 0, weights = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const double w = RoundDigits(rows.asFloat(r, area), 1);
        sum += w * RoundDigits(rows.asFloat(r, field), 1);
        weights += w;
    }
    return sum / weights;
}

// The same with the areas unrounded: the Minergie-P page's own rule before.
double MeanWeightedByExactAreas(const TMemTable& rows, const char* area, const char* field)
{
    double sum = 0, weights = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        sum += rows.asFloat(r, area) * rows.asFloat(r, field);
        weights += rows.asFloat(r, area);
    }
    return sum / weights;
}

QString Shown(double v, int decimals) { return ReportNumber(v, decimals); }

// A figure lies where rounding it to a tenth first moves its whole number.
bool RoundedTwiceMoves(double v)
{
    return RoundDigits(RoundDigits(v, 1), 0) != RoundDigits(v, 0);
}

} // namespace

// The building's demand is the mean of the zones' rows as printed, areas
// to a tenth, unrounded; each place rounds it once. Two flats whose rows give
// 243.47 against a limit of 243.48 print 243.5 in the table, 243 on page 1,
// and meet the limit (243 >= 243).
TEST(BuildingFigures, DemandFormedOnceFromTheRowsAsPrinted)
{
    struct Case {
        std::vector<std::pair<double, double>> rows;
        double limit;
        const char* tenth;
        const char* whole;
        bool respected;
    };
    const Case cases[] = {
        {{{100, 243.0}, {100, 243.94}}, 243.48, "243.5", "243", true},
        {{{100, 243.0}, {100, 244.0}}, 243.48, "243.5", "244", false},
        {{{50, 60.4}, {150, 60.5}}, 60.4, "60.5", "60", true},
        // Areas count as printed: 153.04 and 98.06 m2 weigh as 153.0 and 98.1.
        {{{153.04, 94.8}, {98.06, 95.1}}, 95, "94.9", "95", true},
    };
    for (const Case& c : cases) {
        const double demand = BuildingHeatingDemand(c.rows);
        SCOPED_TRACE(demand);
        EXPECT_EQ(Shown(demand, 1), QLatin1String(c.tenth));
        EXPECT_EQ(Shown(demand, 0), QLatin1String(c.whole));
        EXPECT_EQ(DemandMeetsLimit(c.limit, demand), c.respected);
    }
    EXPECT_NEAR(BuildingHeatingDemand({{100, 243.0}, {100, 243.94}}), 243.47, 1e-12);
    EXPECT_EQ(BuildingHeatingDemand({{153.04, 94.8}, {98.06, 95.1}}),
              BuildingHeatingDemand({{153.0, 94.8}, {98.1, 95.1}}));
    EXPECT_TRUE(std::isnan(BuildingHeatingDemand({{80, 132.0}, {80, std::nan("")}})));

    // A house of two zones of 80 m2 whose rows print 132.0 and 137.7 MJ/m2:
    // 21 576 MJ, and in kWh the figure per m2 in kWh times the area.
    TBuildingFigures f;
    f.AddZone(80, {0, 30.04, 0, 0, 131.97, 0, 0});
    f.AddZone(80, {0, 28.96, 0, 0, 137.66, 0, 0});
    EXPECT_NEAR(f.Building(TBuildingFigures::Demand, false), 134.85, 1e-9);
    EXPECT_NEAR(f.BuildingTotal(TBuildingFigures::Demand, false), 21576, 1e-6);
    EXPECT_NEAR(f.ZoneTotal(0, TBuildingFigures::Demand, false), 10560, 1e-6);
    // In kWh the same total converted, as every other figure of the window
    // converts: the zones' totals in kWh add up to it.
    EXPECT_NEAR(f.BuildingTotal(TBuildingFigures::Demand, true), 21576 * kMJToKWh, 1e-6);
    EXPECT_NEAR(f.ZoneTotal(0, TBuildingFigures::Demand, true) + f.ZoneTotal(1, TBuildingFigures::Demand, true),
                21576 * kMJToKWh, 1e-6);
    // Every other term from the unrounded figures, converted unrounded.
    EXPECT_NEAR(f.Building(TBuildingFigures::Ventilation, false), 29.5, 1e-9);
    EXPECT_NEAR(f.Building(TBuildingFigures::Ventilation, true), 29.5 * kMJToKWh, 1e-9);
}

// ---- The figures of the two-zone house in every place ----------------------------------------

class BuildingFiguresTest : public GraphicsHouseTest {
protected:
    QString ProjectFile() const override { return QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld"); }

    TElemZoneHeated* Zone(int i) const { return static_cast<TElemZoneHeated*>(building->HeatedZones().value(i)); }

    // Both flats: inside temperatures t and t + 1.3, reference areas a and b
    // (two storeys each).
    void Shape(double t, double a, double b)
    {
        ASSERT_EQ(building->HeatedZones().size(), 2);
        const double areas[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            TElemZoneHeated* z = Zone(i);
            z->SetValue(z->PropertyIndex(QStringLiteral("Int_Temp")), Variant(t + 1.3 * i), false, false, false);
            z->SetALevelsArea_B(Variant(std::vector<Variant>{Variant(areas[i] / 2), Variant(areas[i] / 2)}), false,
                                false, false);
        }
        building->ResetResultsTree();
    }

    // The report run of the calculation type (every pass, as the batch runs
    // it) and the balance window's figures, in the pages' unit.
    struct TRun {
        TMemTable balance, balanceExact, minergieBalance, minergieExact, sheet, minergieP, minergiePInfo;
        TBuildingFigures figures;   // of the last pass
        QString sheet27, sheetMinQh;   // as the results file writes them
    };
    TRun Report(int calcType, bool kWh)
    {
        Module().Options().RapportkWh = kWh;
        building->SetNormForCalculus(calcType, false, false, false);
        building->ResetResultsTree();
        Module().CreateReportModules(NormFamilyOf(calcType));
        TdmReport3SIA380& report = *Module().Report3SIA380();
        FillBatchReport(report, calcType);
        TRun run;
        run.balance = report.Table(QStringLiteral("kbmThermalBalance"));
        run.balanceExact = *report.ExactTable(QStringLiteral("kbmThermalBalance"));
        run.minergieBalance = report.Table(QStringLiteral("kbmThermalBalanceMinergie"));
        run.minergieExact = *report.ExactTable(QStringLiteral("kbmThermalBalanceMinergie"));
        run.sheet = report.Table(QStringLiteral("kbmInformationSheet"));
        run.minergieP = report.Table(QStringLiteral("kbmMinergieP"));
        run.minergiePInfo = report.Table(QStringLiteral("kbmMinergiePInformation"));
        run.figures = report.Figures();
        run.sheet27 = ResultsValueText(run.sheet, 0, run.sheet.fieldNo(QStringLiteral("27")));
        run.sheetMinQh = ResultsValueText(run.sheet, 0, run.sheet.fieldNo(QStringLiteral("MinQh")));
        Module().FreeReportModules();
        Module().Options().RapportkWh = false;
        building->ResetResultsTree();
        return run;
    }

    // The window's building row (the last) in a unit.
    static double Total(THouseBalance& w, int unit, const char* field)
    {
        w.ChangeUnit(unit);
        const TMemTable& t = w.Balance();
        return t.asFloat(t.rowCount() - 1, field);
    }

    // Sweeps of the inside temperature (the project's value set) and of the
    // areas.
    const std::vector<double> temperatures{17.2, 18.6, 19.5, 20.3, 21.8, 23.1};
    const std::vector<std::pair<double, double>> areas{{153.04, 98.06}, {80, 80}, {121.37, 64.44}};
    // The proofs' value sets fix the inside temperature: a finer sweep of the
    // areas, in whole tenths of m2 or (off) each printed a twentieth away
    // from the area (x.x5 and x.x49 m2).
    static std::vector<std::pair<double, double>> AreaSweep(double off)
    {
        std::vector<std::pair<double, double>> sweep;
        for (int i = 0; i < 60; ++i)
            sweep.emplace_back(50 + off + 1.3 * i, 150 + off * 0.98 - 0.9 * i);
        return sweep;
    }
};

// Item: page 1 rounds the demand once and judges the figures it prints; the
// window's smiley says the same.
TEST_F(BuildingFiguresTest, PageOneJudgesTheDemandRoundedOnce)
{
    int movedBefore = 0;
    for (const auto& [a, b] : AreaSweep(0)) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(a).arg(b).toStdString());
        ASSERT_NO_FATAL_FAILURE(Shape(20, a, b));
        const TRun run = Report(1, false);
        const double demand = MeanOfPrintedRows(run.balance, "SRE", "Qh");
        movedBefore += RoundedTwiceMoves(demand);
        EXPECT_EQ(run.sheet.asFloat(0, "27"), RoundDigits(demand, 0));
        const bool respected = run.sheet.asFloat(0, "26") >= RoundDigits(demand, 0);
        EXPECT_EQ(run.sheet.asBool(0, "28"), respected);
        building->SetNormForCalculus(1, false, false, false);
        THouseBalance window(Module(), *building);
        window.LoadZoneBalances();
        EXPECT_EQ(window.Smiley(true), respected ? TSmiley::Yes : TSmiley::No);
    }
    // The sweep holds buildings whose demand a tenth first would round up.
    EXPECT_GT(movedBefore, 0);
}

// Item: the results file of a Minergie project holds "27" and MinQh as
// formed, unrounded.
TEST_F(BuildingFiguresTest, ResultsFileHoldsTheMinergieMeansUnrounded)
{
    int notATenth = 0;
    for (double t : temperatures) {
        SCOPED_TRACE(t);
        ASSERT_NO_FATAL_FAILURE(Shape(t, 153.04, 98.06));
        const TRun run = Report(2, false);
        const double project = MeanOfPrintedRows(run.balance, "SRE", "Qh");
        const double minergie = MeanOfPrintedRows(run.minergieBalance, "SRE", "Qh");
        notATenth += std::fabs(project - RoundDigits(project, 1)) > 1e-6;
        EXPECT_NEAR(run.sheet.asFloat(0, "27"), project, 1e-9);
        EXPECT_NEAR(run.sheet.asFloat(0, "MinQh"), minergie, 1e-9);
        EXPECT_NEAR(run.sheet27.toDouble(), project, 1e-9) << run.sheet27.toStdString();
        EXPECT_NEAR(run.sheetMinQh.toDouble(), minergie, 1e-9) << run.sheetMinQh.toStdString();
    }
    EXPECT_GT(notATenth, 0);
}

// Item: the Minergie-P page's demand (its figure and its table's total row)
// is the window's and the balance table's total row's.
TEST_F(BuildingFiguresTest, MinergiePPageGivesTheOneDemand)
{
    int ownRuleDiffers = 0;
    for (const auto& [a, b] : AreaSweep(0.05)) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(a).arg(b).toStdString());
        ASSERT_NO_FATAL_FAILURE(Shape(20, a, b));
        const TRun run = Report(3, false);
        const QString table = Shown(MeanOfPrintedRows(run.balance, "SRE", "Qh"), 1);
        ownRuleDiffers += Shown(MeanWeightedByExactAreas(run.minergieP, "AreaE", "Qmp"), 1) != table;
        EXPECT_EQ(Shown(run.minergiePInfo.asFloat(0, "5"), 1), table);
        std::vector<std::pair<double, double>> rows;
        for (int r = 0; r < run.minergieP.rowCount(); ++r)
            rows.emplace_back(run.minergieP.asFloat(r, "AreaE"), run.minergieP.asFloat(r, "Qmp"));
        EXPECT_EQ(Shown(BuildingHeatingDemand(rows), 1), table);   // the page's total row
        building->SetNormForCalculus(3, false, false, false);
        THouseBalance window(Module(), *building);
        window.LoadZoneBalances();
        EXPECT_EQ(Shown(Total(window, 0, "WAU"), 1), table);
    }
    EXPECT_GT(ownRuleDiffers, 0);
}

// Item: the window's building row gives the form's total row for every term,
// in MJ/m2 and in kWh/m2 (converted from the unrounded figures, rounded once).
TEST_F(BuildingFiguresTest, WindowBuildingRowGivesTheFormsTotalRowInEveryUnit)
{
    struct Term {
        const char* window;
        const char* form;
    };
    const Term terms[] = {{"WPA", "Qv"}, {"WAI", "Qi"}, {"WAS", "Qs"}, {"WEC", "Qww"}};
    int printedRowsDiffer = 0;
    for (const auto& [a, b] : areas)
        for (double t : temperatures) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(t).arg(a).arg(b).toStdString());
            ASSERT_NO_FATAL_FAILURE(Shape(t, a, b));
            const TRun mj = Report(0, false);
            const TRun kwh = Report(0, true);
            building->SetNormForCalculus(0, false, false, false);
            THouseBalance window(Module(), *building);
            window.LoadZoneBalances();
            for (const Term& term : terms) {
                SCOPED_TRACE(term.window);
                const double formMJ = MeanWeightedByExactAreas(mj.balanceExact, "SRE", term.form);
                const double formKWh = MeanWeightedByExactAreas(kwh.balanceExact, "SRE", term.form);
                printedRowsDiffer += Shown(MeanOfPrintedRows(mj.balance, "SRE", term.form), 1) != Shown(formMJ, 1);
                EXPECT_EQ(Shown(Total(window, 0, term.window), 1), Shown(formMJ, 1));
                EXPECT_EQ(Shown(Total(window, 1, term.window), 1), Shown(formKWh, 1));
                // Each zone's row in kWh/m2 as the form prints it.
                window.ChangeUnit(1);
                for (int r = 0; r < kwh.balance.rowCount(); ++r)
                    EXPECT_EQ(Shown(window.Balance().asFloat(r, term.window), 1),
                              Shown(kwh.balance.asFloat(r, term.form), 1)) << r;
            }
        }
    EXPECT_GT(printedRowsDiffer, 0);
}

// Item: an absolute figure of the window is the formed figure times its
// area: the building's demand in MJ and kWh from the zones' rows.
TEST_F(BuildingFiguresTest, AbsoluteFiguresAreTheFormedFigureTimesItsArea)
{
    int roundedMeanDiffers = 0;
    for (double t : temperatures) {
        SCOPED_TRACE(t);
        ASSERT_NO_FATAL_FAILURE(Shape(t, 80, 80));
        building->SetNormForCalculus(0, false, false, false);
        THouseBalance window(Module(), *building);
        window.LoadZoneBalances();
        const TMemTable& rows = window.Balance();
        ASSERT_EQ(rows.rowCount(), 3);
        // The zones' rows and the building's demand per m2 in MJ.
        window.ChangeUnit(0);
        const double r0 = rows.asFloat(0, "WAU"), r1 = rows.asFloat(1, "WAU");
        const double perArea = rows.asFloat(2, "WAU");
        const double area = rows.asFloat(2, "WSR");
        for (int unit : {0, 1}) {
            const double k = unit == 1 ? kMJToKWh : 1.0;
            window.ChangeUnit(unit);
            roundedMeanDiffers += std::fabs(RoundDigits(rows.asFloat(2, "WAU"), 1) * area - perArea * area * k) > 0.5;
            window.ChangeUnit(unit + 2);
            // The building's demand is the sum of the zones' (132.0 and 137.7
            // MJ/m2 on 80 m2 each give 21 576 MJ, 5 993 kWh), the per-m2
            // figure times the area, and not a figure rounded to a tenth
            // times the area.
            EXPECT_NEAR(rows.asFloat(2, "WAU"), (r0 + r1) * 80 * k, 1e-6) << unit;
            EXPECT_NEAR(rows.asFloat(2, "WAU"), perArea * area * k, 1e-6) << unit;
            EXPECT_NEAR(rows.asFloat(0, "WAU"), r0 * rows.asFloat(0, "WSR") * k, 1e-6) << unit;
            // Every other term likewise, from its unrounded figure.
            const double roof = rows.asFloat(2, "WPT");
            window.ChangeUnit(unit);
            EXPECT_NEAR(roof, rows.asFloat(2, "WPT") * area, 1e-6 * std::fabs(roof)) << unit;
        }
        // The two absolute units are one figure.
        EXPECT_NEAR(Total(window, 3, "WAU"), Total(window, 2, "WAU") * kMJToKWh, 1e-6);
    }
    EXPECT_GT(roundedMeanDiffers, 0);
}

// Every calculation type, MJ and kWh, per m2 and absolute, a sweep of inside
// temperatures and areas: the form's page 1 and total row, the window in
// every unit and its smiley give the one figure and the one verdict.
TEST_F(BuildingFiguresTest, EveryPlaceGivesTheOneFigureAndTheOneVerdict)
{
    const QString station = building->GetStation();
    for (int type = 0; type <= 5; ++type)
        for (const bool kWh : {false, true}) {
            const bool converted = kWh && (type == 0 || type == 4 || type == 5);
            if (kWh && !converted)
                continue;   // the pages of these types stand in MJ
            building->SetStation(Variant(type == 5 ? QStringLiteral("Milano") : station), false, false, false);
            for (const auto& [a, b] : areas)
                for (double t : {18.6, 21.8}) {
                    SCOPED_TRACE(QStringLiteral("type %1 kWh %2 t %3 areas %4 %5")
                                     .arg(type).arg(kWh).arg(t).arg(a).arg(b).toStdString());
                    ASSERT_NO_FATAL_FAILURE(Shape(t, a, b));
                    const TRun run = Report(type, kWh);
                    // The last pass: its figure, as its rows give it.
                    const double demand = MeanOfPrintedRows(run.balance, "SRE", "Qh");
                    EXPECT_NEAR(run.figures.Building(TBuildingFigures::Demand, converted), demand, 1e-9);
                    if (type == 2) {
                        EXPECT_NEAR(run.sheet.asFloat(0, "27"), demand, 1e-9);
                    } else {
                        EXPECT_EQ(run.sheet.asFloat(0, "27"), RoundDigits(demand, 0));
                    }
                    if (type >= 1 && type <= 3) {
                        EXPECT_EQ(run.sheet.asBool(0, "28"), run.sheet.asFloat(0, "26") >= RoundDigits(demand, 0));
                    }
                    if (type == 3) {
                        EXPECT_EQ(Shown(run.minergiePInfo.asFloat(0, "5"), 1), Shown(demand, 1));
                    }

                    // The window stands in the value set of the type's first
                    // pass (Minergie: the Minergie rows).
                    const TMemTable& rows = type == 2 ? run.minergieBalance : run.balance;
                    const TMemTable& exact = type == 2 ? run.minergieExact : run.balanceExact;
                    const double formQh = MeanOfPrintedRows(rows, "SRE", "Qh");
                    building->SetNormForCalculus(type, false, false, false);
                    THouseBalance window(Module(), *building);
                    window.LoadZoneBalances();
                    const double area = Total(window, 0, "WSR");
                    const double unitOfPages = converted ? 1 : 0;
                    EXPECT_EQ(Shown(Total(window, unitOfPages, "WAU"), 1), Shown(formQh, 1));
                    EXPECT_EQ(Shown(Total(window, unitOfPages, "WPA"), 1),
                              Shown(MeanWeightedByExactAreas(exact, "SRE", "Qv"), 1));
                    EXPECT_EQ(Shown(Total(window, unitOfPages, "WEC"), 1),
                              Shown(MeanWeightedByExactAreas(exact, "SRE", "Qww"), 1));
                    const double perAreaMJ = Total(window, 0, "WAU");
                    for (int unit : {0, 1}) {
                        EXPECT_NEAR(Total(window, unit + 2, "WAU"), perAreaMJ * area * (unit ? kMJToKWh : 1), 1e-6);
                        EXPECT_NEAR(Total(window, unit + 2, "WPA"), Total(window, unit, "WPA") * area,
                                    1e-6 * area);
                    }
                    if (type == 1) {
                        const bool respected = run.sheet.asBool(0, "28");
                        for (int unit : {3, 1, 2, 0}) {
                            window.ChangeUnit(unit);
                            EXPECT_EQ(window.Smiley(true), respected ? TSmiley::Yes : TSmiley::No) << unit;
                        }
                    }
                }
        }
    building->SetStation(Variant(station), false, false, false);
}
