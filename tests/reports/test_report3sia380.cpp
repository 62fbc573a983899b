// The report tables of the sample house examples/Maison.bld (one heated zone
// of two storeys on the sample station "Lausanne"), filled as a report run
// fills them, and the results file written from them.
#include "report_fixture.h"

#include "envelope/uElemItemWindow.h"
#include "reports/uResultsXML.h"
#include "systems/uElemItemDoor.h"
#include "reports/udmCantonModuleG.h"
#include "reports/udmReport3SIA380.h"
#include "reports/udmReportItaly.h"
#include "reports/udmTessin.h"
#include "uElemBuilding.h"
#include "uErrors.h"

#include <QTemporaryDir>
#include "uMaths.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"
#include "uNormTables.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"
#include "zones/uPostCalculSIA380.h"
#include "zones/uStandardValues.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Fixture on the sample house that builds and fills a fresh report for each pass, so no table
// carries rows from an earlier run.
class ReportTest : public SampleHouseTest {
protected:
    // One pass under the calculation type, with the value set of that type.
    std::unique_ptr<TdmReport3SIA380> Run(int calcType, bool kWh = false)
    {
        // The kWh option is set before the report is built and filled; it stays set on the module
        // for later runs until another Run changes it.
        Module().Options().RapportkWh = kWh;
        auto report = std::make_unique<TdmReport3SIA380>(Module());
        Fill(*report, calcType);
        return report;
    }
};

// Counts the months HeatingSeasonMonths lists between the building's first and last heating month,
// which is the row count the monthly balance table must have.
int HeatingMonths(const TElemBuilding& b)
{
    return static_cast<int>(HeatingSeasonMonths(b.FirstHeatingMonth(), b.LastHeatingMonth()).size());
}

}  // namespace

// With the project closed, constructing the report must throw; reaching FAIL means the constructor
// accepted a module without a project.
TEST_F(ReportTest, NeedsAnOpenProject)
{
    Module().CloseProject(false);
    try {
        TdmReport3SIA380 report(Module());
        FAIL() << "created without a project";
    } catch (const EHelvora& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid use of udmReport3SIA380"));
    }
}

TEST_F(ReportTest, SampleHouseTablesCarryThePostCalculation)
{
    // Calculation type 0 is a comparison and 1 a proof with a requirement; the checks differ where
    // a limit or a verdict applies.
    for (int calcType : {0, 1}) {
        SCOPED_TRACE(calcType);
        auto report = Run(calcType);

        // The same figures computed directly, with the value set of the pass.
        zone->ValueSetMode = static_cast<unsigned char>(Module().SIAVariant());
        // Clears the results the report pass left before computing again, so both computations
        // start from the same state.
        building->ResetResultsTree();
        THeatedZoneData data(*zone);
        const QList<TElement*> elements = CollectZoneElements(*zone);
        double sreSum = 0;
        TDataForPostCalculus calc;
        TDataForPostCalculusMonths months;
        TBuildingMonthTotals totals{};
        TAHeatingPower power;
        // Fills sreSum, calc, totals, months and power in one pass; these are the reference
        // figures the table cells are compared with below.
        RunPostCalculation(data, sreSum, calc, 0, elements, totals, months, &power);

        const int heatingMonths = HeatingMonths(*building);
        // Row counts follow the sample house: one zone row, two rows in kbmSurfaceHeight for the
        // two storeys, one monthly row per heating month, and no Minergie balance outside the
        // Minergie pass.
        EXPECT_EQ(report->Table("kbmZoneArea").rowCount(), 1);
        EXPECT_EQ(report->Table("kbmSurfaceHeight").rowCount(), 2);
        EXPECT_EQ(report->Table("kbmEnveloppeArea").rowCount(), 3);
        EXPECT_EQ(report->Table("kbmThermalBalance").rowCount(), 1);
        EXPECT_EQ(report->Table("kbmThermalBalanceMinergie").rowCount(), 0);
        EXPECT_EQ(report->Table("kbmMonthThermalBalance").rowCount(), heatingMonths);
        EXPECT_EQ(report->Table("kbmSpecialEntry").rowCount(), 1);
        EXPECT_EQ(report->Table("kbmComparaison").rowCount(), 1);
        EXPECT_EQ(report->Table("kbmIntermittent").rowCount(), 0);   // EN 13790 and Italy only
        EXPECT_EQ(report->Table("kbmInformationSheet").rowCount(), 1);

        const TMemTable& zoneArea = report->Table("kbmZoneArea");
        EXPECT_EQ(zoneArea.asInt(0, "idHeatedZone"), 0);
        EXPECT_EQ(zoneArea.asText(0, "ZoneName"), zone->Name());
        EXPECT_EQ(zoneArea.asText(0, "Category"), QStringLiteral("habitat individuel"));
        EXPECT_DOUBLE_EQ(zoneArea.asFloat(0, "SRE"), zone->GetSRE());
        EXPECT_DOUBLE_EQ(zoneArea.asFloat(0, "SRE0"), 153);
        // The limit value belongs to the proof's value set.
        if (calcType == 1) {
            EXPECT_GT(zoneArea.asFloat(0, "CH"), 0);
        }
        // Five windows and a door of U above 1.
        EXPECT_GT(zoneArea.asFloat(0, "SurfWinDoor"), 0);

        // The envelope rows sum to the zone's A/SRE.
        const TMemTable& env = report->Table("kbmEnveloppeArea");
        double envelope = 0;
        for (int r = 0; r < 3; ++r) {
            // Each envelope row's total is the sum of its exterior, unheated and ground parts; the
            // totals over all three rows, divided by the SRE, give ASRE.
            EXPECT_DOUBLE_EQ(env.asFloat(r, "TotalAvec"), env.asFloat(r, "Contreext")
                                                              + env.asFloat(r, "ContreNonChauAvec")
                                                              + env.asFloat(r, "TerAvec"));
            envelope += env.asFloat(r, "TotalAvec");
        }
        EXPECT_DOUBLE_EQ(zoneArea.asFloat(0, "ASRE"), envelope / zone->GetSRE());

        const TMemTable& balance = report->Table("kbmThermalBalance");
        // Energies are stored rounded to one decimal while Qg is copied unrounded, so exact
        // equality holds for each.
        EXPECT_EQ(balance.asFloat(0, "Qh"), RoundDigits(calc.WAU, 1));
        EXPECT_EQ(balance.asFloat(0, "Qt"), RoundDigits(calc.Qt, 1));
        EXPECT_EQ(balance.asFloat(0, "Qv"), RoundDigits(calc.WPA, 1));
        EXPECT_EQ(balance.asFloat(0, "Qww"), RoundDigits(calc.WEC, 1));
        EXPECT_EQ(balance.asFloat(0, "Qg"), calc.Qg);
        EXPECT_EQ(balance.asFloat(0, "Qh1"), balance.asFloat(0, "Qh"));
        EXPECT_EQ(balance.asFloat(0, "CH"), RoundDigits(zoneArea.asFloat(0, "CH"), 1));
        // PowerNeeds is PhiTotal in kW with two decimals, e.g. 5234 W gives 5.23; the per-area
        // figure divides the watts by sreSum and keeps one decimal.
        EXPECT_EQ(balance.asFloat(0, "PowerNeeds"), RoundDigits(power.PhiTotal / 1000, 2));
        EXPECT_EQ(balance.asFloat(0, "PowerNeedsm2"), RoundDigits(power.PhiTotal / sreSum, 1));
        EXPECT_EQ(balance.asFloat(0, "HeatHTie"), power.HTie);

        const TMemTable& month = report->Table("kbmMonthThermalBalance");
        const int first = building->FirstHeatingMonth();
        EXPECT_EQ(month.asInt(0, "monthNo"), first);
        // The monthly arrays are indexed by month number, so row 0 matches index first; the
        // monthly Qg column carries Eta.
        EXPECT_EQ(month.asFloat(0, "Qh"), RoundDigits(months.Qh[first], 1));
        EXPECT_EQ(month.asFloat(0, "Qg"), months.Eta[first]);

        const TMemTable& comparison = report->Table("kbmComparaison");
        // Unlike the balance table, the comparison keeps the heating and hot water powers
        // unrounded, in watts.
        EXPECT_EQ(comparison.asFloat(0, "PowerNeeds"), power.PhiTotal);
        EXPECT_EQ(comparison.asFloat(0, "PowerNeedsECS"), power.PhiWater);

        // A single zone: the building means are the zone's.
        const TMemTable& sheet = report->Table("kbmInformationSheet");
        // With one zone the building mean meanQh equals the zone's rounded Qh.
        EXPECT_EQ(meanQh, balance.asFloat(0, "Qh"));
        EXPECT_EQ(sheet.asText(0, "1"), building->Name());
        EXPECT_EQ(sheet.asText(0, "23"), QStringLiteral("Lausanne"));
        EXPECT_EQ(sheet.asFloat(0, "24"), balance.asFloat(0, "SRE"));
        // The sheet rounds the limit and Qh to whole numbers, and the verdict compares these
        // rounded values: a limit of 229 and a Qh of 180 give true and "respectée".
        EXPECT_EQ(sheet.asFloat(0, "26"), RoundDigits(zoneArea.asFloat(0, "CH"), 0));
        EXPECT_EQ(sheet.asFloat(0, "27"), RoundDigits(balance.asFloat(0, "Qh"), 0));
        if (calcType == 1) {
            EXPECT_EQ(sheet.asBool(0, "28"), sheet.asFloat(0, "26") >= sheet.asFloat(0, "27"));
            EXPECT_EQ(sheet.asText(0, "txt28"),
                      sheet.asBool(0, "28") ? QStringLiteral("respectée") : QStringLiteral("non respectée"));
        } else {
            // The comparison has no requirement: no verdict.
            EXPECT_TRUE(sheet.isNull(0, "28"));
            EXPECT_EQ(sheet.asText(0, "txt28"), QString());
        }
        EXPECT_EQ(sheet.asFloat(0, "SRE0"), 153);
        // The table holds the unit cut before the exponent; the results file prints it whole, as
        // the verdict test below checks.
        EXPECT_EQ(sheet.asText(0, "MJkWh"), QStringLiteral("[MJ/m"));
        // No cell of any table may be infinite or NaN.
        ExpectFiniteTables(*report);
    }
}

TEST_F(ReportTest, IntermittentRowUnderEN13790)
{
    // Calculation type 4 is the EN 13790 pass, the one type here that writes the intermittent row.
    auto report = Run(4);
    const TMemTable& t = report->Table("kbmIntermittent");
    ASSERT_EQ(t.rowCount(), 1);
    // IntNone is set exactly when the zone has no intermittent heating, i.e. GetInterHeating
    // returns 0.
    EXPECT_EQ(t.asBool(0, "IntNone"), zone->GetInterHeating() == 0);
    EXPECT_EQ(report->Table("kbmZoneArea").asFloat(0, "CH"), 0);   // no limit outside SIA 380/1
}

// The maximum temperatures of heated glazing and heated particular surfaces,
// each left empty when the zone has none; the person area is 0 without persons.
TEST_F(ReportTest, SpecialEntryAndComparisonRows)
{
    auto report = Run(0);
    const TMemTable& special = report->Table("kbmSpecialEntry");
    // The sample zone has no heated glazing or heated surface, so both temperatures stay null
    // rather than 0.
    EXPECT_TRUE(special.isNull(0, "Tetah"));
    EXPECT_TRUE(special.isNull(0, "MaxTetah"));
    EXPECT_EQ(special.asInt(0, "iFG"), zone->GetHtg_Reg());
    // Cap_Therm holds the zone's thermal capacity divided by 1000.
    EXPECT_EQ(special.asFloat(0, "Cap_Therm"), zone->GetCapa_Th() / 1000);

    // Two heated windows: the mean of their temperatures weighted by A x U x b.
    QList<TElemItemWindow*> windows;
    // Windows are found among the zone's elements by their dynamic type; other elements are
    // skipped.
    for (TElement* e : CollectZoneElements(*zone))
        if (auto* w = dynamic_cast<TElemItemWindow*>(e))
            windows << w;
    ASSERT_GE(windows.size(), 2);
    // Each window is marked as a heating element before its maximum temperature is set; the two
    // temperatures differ so that the weighting shows.
    windows[0]->SetHeating_Elem(Variant(1), false, false, false);
    windows[0]->SetHeat_Max_Temp(Variant(40.0), false, false, false);
    windows[1]->SetHeating_Elem(Variant(1), false, false, false);
    windows[1]->SetHeat_Max_Temp(Variant(60.0), false, false, false);
    // No persons, so the comparison's person area must come out 0, not a division by zero.
    zone->SetPeople(Variant(0.0), false, false, false);
    report = Run(0);
    double weights[2];
    // Each weight is area x U x mean reduction factor; with weights 2 and 1 the expected mean is
    // (40 x 2 + 60 x 1) / 3 = 46.67.
    for (int i = 0; i < 2; ++i)
        weights[i] = windows[i]->GetTotalArea() * windows[i]->HPerArea()
                   * windows[i]->MeanReductionFactor();
    const TMemTable& heated = report->Table("kbmSpecialEntry");
    EXPECT_DOUBLE_EQ(heated.asFloat(0, "Tetah"),
                     (40 * weights[0] + 60 * weights[1]) / (weights[0] + weights[1]));
    // Heated windows feed Tetah only; MaxTetah belongs to heated particular surfaces, still
    // absent.
    EXPECT_TRUE(heated.isNull(0, "MaxTetah"));
    EXPECT_EQ(report->Table("kbmComparaison").asFloat(0, "PArea"), 0);
}

// Energies in kWh only for the comparison types; the utilisation factor and
// the areas never change.
TEST_F(ReportTest, KWhOptionConvertsTheComparisonTypesOnly)
{
    struct Case { int calcType; bool converts; };
    // Type 1 is the proof with a requirement, which keeps MJ; the other types convert.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{4, true}, Case{5, true}}) {
        SCOPED_TRACE(c.calcType);
        auto mj = Run(c.calcType, false);
        auto kwh = Run(c.calcType, true);
        // 0.277778 is 1/3.6, the MJ-to-kWh factor; 1.0 leaves the values as they are.
        const double k = c.converts ? 0.277778 : 1.0;
        const TMemTable& a = mj->Table("kbmThermalBalance");
        const TMemTable& b = kwh->Table("kbmThermalBalance");
        // Both tables round to one decimal, so converting an already rounded MJ value can differ
        // from the report's own rounding by up to 0.05; the tolerance allows that.
        for (const char* field : {"Qt", "Qv", "Qi", "Qs", "Qh", "Qww", "Qh2"})
            EXPECT_NEAR(b.asFloat(0, field), RoundDigits(a.asFloat(0, field) * k, 1), 0.051)
                << field;
        // Qg, the area and the power carry no energy unit, so the option must leave them
        // untouched.
        EXPECT_EQ(b.asFloat(0, "Qg"), a.asFloat(0, "Qg"));
        EXPECT_EQ(b.asFloat(0, "SRE"), a.asFloat(0, "SRE"));
        EXPECT_EQ(b.asFloat(0, "PowerNeeds"), a.asFloat(0, "PowerNeeds"));
        const TMemTable& am = mj->Table("kbmMonthThermalBalance");
        const TMemTable& bm = kwh->Table("kbmMonthThermalBalance");
        EXPECT_NEAR(bm.asFloat(0, "Qtot"), RoundDigits(am.asFloat(0, "Qtot") * k, 1), 0.051);
        EXPECT_EQ(bm.asFloat(0, "Qg"), am.asFloat(0, "Qg"));
        EXPECT_EQ(kwh->Table("kbmInformationSheet").asText(0, "MJkWh"),
                  c.converts ? QStringLiteral("[kWh/m") : QStringLiteral("[MJ/m"));
        if (c.converts) {
            // A positive Qh shrinks by the factor, which shows the conversion actually took place.
            EXPECT_LT(b.asFloat(0, "Qh"), a.asFloat(0, "Qh"));
        }
    }
}

// The Minergie pass writes the Minergie balance with 0.8 x the limit; a
// second pass empties the other tables but keeps it.
TEST_F(ReportTest, MinergiePassKeepsItsTableAcrossPasses)
{
    // Norm 2 selects the Minergie pass for the building before the results are reset.
    building->SetNormForCalculus(2, false, false, false);
    building->ResetResultsTree();
    TdmReport3SIA380 report(Module());
    // The Minergie table is emptied by hand, since a pass keeps it; otherwise rows from an earlier
    // run could remain.
    report.ClearMinergieTables();
    bool done = false;
    double qh = 0;
    // The last argument is the calculation type of the pass; done and qh are filled by the call.
    report.FillReportTables(done, qh, 2);
    ASSERT_EQ(report.Table("kbmThermalBalanceMinergie").rowCount(), 1);
    const double limit = report.Table("kbmZoneArea").asFloat(0, "CH");
    EXPECT_EQ(report.Table("kbmThermalBalanceMinergie").asFloat(0, "CH"),
              RoundDigits(RoundDigits(limit * 0.8, 1), 1));
    // The type 1 pass refills its own tables, one row each, and leaves the Minergie row as it was.
    report.FillReportTables(done, qh, 1);
    EXPECT_EQ(report.Table("kbmThermalBalanceMinergie").rowCount(), 1);
    EXPECT_EQ(report.Table("kbmThermalBalance").rowCount(), 1);
    EXPECT_EQ(report.Table("kbmInformationSheet").rowCount(), 1);
}

TEST(ReportSheet, LimitValueOfTheCalculationType)
{
    struct Case { int calcType; double meanLimit, meanASRE, minergie, expected; };
    // Type 1 returns the mean limit, type 2 the Minergie value rounded to a whole, and type 3 a
    // value chosen by the mean A/SRE: 36 below 1.10 and about 46 from 1.10 up.
    const Case cases[] = {
        {1, 229, 1.75, 0, 229},
        {2, 229, 1.75, 183.4, 183},
        {3, 230, 1.09, 0, 36},
        {3, 230, 1.10, 0, 46},
        {3, 232, 2.00, 0, 46},   // 46.4 rounded
    };
    for (const Case& c : cases)
        EXPECT_EQ(TdmReport3SIA380::SheetLimitValue(c.calcType, c.meanLimit, c.meanASRE, c.minergie),
                  c.expected) << c.calcType << " " << c.meanASRE;
}

// The station of the building is not in the climate library: the pass
// stops with the message that names the station.
TEST_F(ReportTest, StationMissingFromTheLibrary)
{
    // The station is changed before the report is built, so the pass looks for a station the
    // library does not hold.
    building->SetStation(Variant(QStringLiteral("Nowhere")), false, false, false);
    TdmReport3SIA380 report(Module());
    // done starts true, so its false value after the throw shows the pass itself reset it.
    bool done = true;
    double qh = 0;
    try {
        report.FillReportTables(done, qh, 0);
        FAIL() << "no error";
    } catch (const EHelvora& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nowhere"))) << e.what();
    }
    EXPECT_FALSE(done);
}

// A zone whose storeys have no area: every per-area figure is 0, none is
// infinite or NaN.
TEST_F(ReportTest, ZoneWithoutArea)
{
    // Both storeys get an area of 0, which makes the SRE 0 and every per-area division a division
    // by zero.
    zone->SetALevelsArea_B(Variant(std::vector<Variant>{Variant(0.0), Variant(0.0)}), false,
                           false, false);
    auto report = Run(0);
    ExpectFiniteTables(*report);
    const TMemTable& zoneArea = report->Table("kbmZoneArea");
    ASSERT_EQ(zoneArea.rowCount(), 1);
    EXPECT_EQ(zoneArea.asFloat(0, "SRE"), 0);
    EXPECT_EQ(zoneArea.asFloat(0, "ASRE"), 0);
    EXPECT_EQ(zoneArea.asFloat(0, "DebitVentila"), 0);
    EXPECT_EQ(report->Table("kbmComparaison").asFloat(0, "VSRE0"), 0);
    EXPECT_EQ(report->Table("kbmThermalBalance").asFloat(0, "PowerNeedsm2"), 0);
    const TMemTable& sheet = report->Table("kbmInformationSheet");
    EXPECT_EQ(sheet.asFloat(0, "24"), 0);
    EXPECT_EQ(sheet.asFloat(0, "27"), 0);
    // The building mean Qh must also fall to 0 when the only zone has no area.
    EXPECT_EQ(meanQh, 0);
}

// Without a heated zone the pass still writes the information sheet, with
// means of 0, and the export still lists every table.
TEST_F(ReportTest, ProjectWithoutHeatedZone)
{
    // Trashing the sample's only heated zone leaves a building with no heated zone at all.
    zone->MoveToTrash();
    ASSERT_TRUE(building->HeatedZones().isEmpty());
    auto report = Run(0);
    ExpectFiniteTables(*report);
    for (const char* name : {"kbmZoneArea", "kbmThermalBalance", "kbmMonthThermalBalance",
                             "kbmEnveloppeArea", "kbmComparaison", "kbmSpecialEntry"})
        EXPECT_EQ(report->Table(name).rowCount(), 0) << name;
    const TMemTable& sheet = report->Table("kbmInformationSheet");
    ASSERT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(sheet.asFloat(0, "24"), 0);
    EXPECT_EQ(sheet.asFloat(0, "26"), 0);
    EXPECT_EQ(sheet.asFloat(0, "29"), 0);
    EXPECT_EQ(meanQh, 0);
    // Empty tables do not stop the export: the file is written and its path returned.
    EXPECT_TRUE(QFile::exists(report->ExportResultsXML(QStringLiteral("SIAComp"))));
}

// ---- Results file -------------------------------------------------------------------------

namespace {

// Holds one table read back from the results file; -1 marks a count or column count whose
// attribute was never read.
struct TReadTable {
    QString name;
    int count = -1;
    QString cols;
    int colCount = -1;
    QStringList rows;
    QStringList rowIds;
};

// Reads the document back; fails the test on malformed XML.
QList<TReadTable> ReadResults(const QByteArray& bytes, QString& version)
{
    // Only start elements matter: the root gives the version, "ta" opens a table, and "cols" and
    // "row" are added to the last table opened, so they must come after their table's "ta".
    QList<TReadTable> tables;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("HelvoraCalculus")) {
            version = xml.attributes().value(QLatin1String("ver")).toString();
        } else if (xml.name() == QLatin1String("ta")) {
            TReadTable t;
            t.name = xml.attributes().value(QLatin1String("name")).toString();
            t.count = xml.attributes().value(QLatin1String("count")).toInt();
            tables << t;
        } else if (xml.name() == QLatin1String("cols")) {
            tables.last().colCount = xml.attributes().value(QLatin1String("count")).toInt();
            tables.last().cols = xml.readElementText();
        } else if (xml.name() == QLatin1String("row")) {
            tables.last().rowIds << xml.attributes().value(QLatin1String("id")).toString();
            tables.last().rows << xml.readElementText();
        }
    }
    // A reader error ends the loop early, so the test fails here instead of comparing a shortened
    // list.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tables;
}

}  // namespace

TEST_F(ReportTest, ResultsFileOfTheSampleHouse)
{
    // Type 1 gives a sheet with a verdict, so the boolean field has a value to write.
    auto report = Run(1);
    const QString path = report->ExportResultsXML(QStringLiteral("SIAJust"));
    // The file lies in the project's calc folder and is named project name + calculation key +
    // ".xml".
    EXPECT_EQ(QDir::cleanPath(path),
              QDir::cleanPath(File(QStringLiteral("calc/Maison.SIAJust.xml"))));
    const QByteArray bytes = testsupport::ReadBytes(path);

    QString version;
    const QList<TReadTable> tables = ReadResults(bytes, version);
    EXPECT_EQ(version, QStringLiteral("1"));
    // The file holds one table per name in TableNames, in the same order, so tables[i] pairs with
    // TableNames()[i].
    ASSERT_EQ(tables.size(), TdmReport3SIA380::TableNames().size());
    for (int i = 0; i < tables.size(); ++i) {
        const TMemTable& source = report->Table(TdmReport3SIA380::TableNames()[i]);
        const TReadTable& t = tables[i];
        SCOPED_TRACE(t.name.toStdString());
        // The stored name drops the three-letter prefix: "kbmZoneArea" is written as "ZoneArea".
        EXPECT_EQ(t.name, source.name().mid(3));
        EXPECT_EQ(t.count, source.rowCount());
        EXPECT_EQ(t.rows.size(), source.rowCount());
        EXPECT_EQ(t.colCount, source.fieldCount());
        // Column specs hold no comma, so splitting the spec list counts the fields; row texts may
        // hold quoted commas and are compared whole.
        EXPECT_EQ(t.cols.split(u',').size(), source.fieldCount());
        for (int r = 0; r < t.rows.size(); ++r) {
            // Row ids count from 1, while table rows count from 0.
            EXPECT_EQ(t.rowIds[r], QString::number(r + 1));
            QStringList values;
            for (int f = 0; f < source.fieldCount(); ++f)
                values << ResultsValueText(source, r, f);
            EXPECT_EQ(t.rows[r], values.join(u','));
        }
    }
    EXPECT_EQ(tables.first().name, QStringLiteral("InformationSheet"));
    EXPECT_EQ(tables.last().name, QStringLiteral("E1"));
    // The table of storey heights is not part of TableNames, so it never reaches the file.
    for (const TReadTable& t : tables)
        EXPECT_NE(t.name, QStringLiteral("SurfaceHeight"));

    // Returns a copy of the first table with that name, or an empty one with count -1 when none
    // matches.
    const auto find = [&](const char* name) {
        for (const TReadTable& t : tables)
            if (t.name == QLatin1String(name))
                return t;
        return TReadTable{};
    };
    // Each column is written as name[type;size]; a string's size is its declared length plus one,
    // as the sample table below shows with 10 giving 11.
    EXPECT_TRUE(find("ZoneArea").cols.startsWith(
        QStringLiteral("idHeatedZone[Integer;4],ZoneName[String;21],Category[String;65],")));
    // Never filled, still listed with its columns.
    const TReadTable minergie = find("Minergie");
    EXPECT_EQ(minergie.count, 0);
    EXPECT_TRUE(minergie.cols.startsWith(QStringLiteral("a1[String;201],a2[String;21]")));
    EXPECT_TRUE(minergie.rows.isEmpty());

    // The information sheet: version texts and the logo replaced, the rest
    // as the table holds it.
    const TMemTable& sheet = report->Table("kbmInformationSheet");
    QStringList values;
    for (int f = 0; f < sheet.fieldCount(); ++f)
        values << ResultsValueText(sheet, 0, f);
    // Texts that depend on the version, the owner or the project path are replaced by a fixed text
    // so files from different installs compare equal.
    EXPECT_EQ(values[sheet.fieldNo("ApplicationNameVersion")],
              QStringLiteral("suppressed version dependant text"));
    EXPECT_EQ(values[sheet.fieldNo("ApplicationOwner")],
              QStringLiteral("suppressed version dependant text"));
    EXPECT_EQ(values[sheet.fieldNo("projectfilename")],
              QStringLiteral("suppressed version dependant text"));
    EXPECT_EQ(values[sheet.fieldNo("imLogo")], QStringLiteral("suppressed binary"));
    EXPECT_EQ(values[sheet.fieldNo("23")], QStringLiteral("Lausanne"));
    // Floats are written with up to 15 significant digits in the 'g' format, the form
    // QString::number produces here.
    EXPECT_EQ(values[sheet.fieldNo("24")], QString::number(sheet.asFloat(0, "24"), 'g', 15));
    EXPECT_EQ(values[sheet.fieldNo("28")],
              sheet.asBool(0, "28") ? QStringLiteral("True") : QStringLiteral("False"));
    // A null field is written as an empty text.
    EXPECT_EQ(values[sheet.fieldNo("CibleLimite")], QString());

    // A second export replaces the file.
    report->Table("kbmZoneArea").clearRows();
    report->ExportResultsXML(QStringLiteral("SIAJust"));
    const QList<TReadTable> again = ReadResults(testsupport::ReadBytes(path), version);
    ASSERT_EQ(again.size(), tables.size());
    EXPECT_EQ(again[1].count, 0);
}

// The results file states a verdict only where the proof prints one (the
// types with a requirement), and names the unit of the sheet's energies
// whole, as the forms print it.
TEST_F(ReportTest, ResultsFileStatesAVerdictOnlyWhereTheProofDoes)
{
    // verdict says whether the type prints a verdict; unit is the whole unit text the file must
    // hold.
    const struct {
        int calcType;
        bool kWh;
        bool verdict;
        QString unit;
    } cases[] = {
        {0, false, false, QStringLiteral(u"[MJ/m²]")}, {0, true, false, QStringLiteral(u"[kWh/m²]")},
        {1, false, true, QStringLiteral(u"[MJ/m²]")},  {4, false, false, QStringLiteral(u"[MJ/m²]")},
        {5, false, false, QStringLiteral(u"[MJ/m²]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.calcType << (c.kWh ? " kWh" : ""));
        auto report = Run(c.calcType, c.kWh);
        // NormText gives the calculation type's key, the same key that names the results file.
        const QString path = report->ExportResultsXML(NormText(c.calcType).Key);
        QString version;
        const QList<TReadTable> tables = ReadResults(testsupport::ReadBytes(path), version);
        ASSERT_FALSE(tables.isEmpty());
        ASSERT_EQ(tables.first().name, QStringLiteral("InformationSheet"));
        const QStringList cols = tables.first().cols.split(u',');
        // Split at the separators outside quoted texts.
        QStringList row{QString()};
        bool quoted = false;
        for (const QChar ch : tables.first().rows.value(0)) {
            if (ch == u'"')
                quoted = !quoted;
            if (ch == u',' && !quoted)
                row << QString();
            else
                row.last() += ch;
        }
        ASSERT_EQ(row.size(), cols.size());
        // A column is matched by its name followed by "[", so looking for "28" never picks
        // "txt28".
        const auto value = [&](const char* field) {
            for (int i = 0; i < cols.size(); ++i)
                if (cols[i].startsWith(QLatin1String(field) + u'['))
                    return row[i];
            ADD_FAILURE() << field;
            return QString();
        };
        const QString verdict = value("txt28");
        if (c.verdict) {
            EXPECT_TRUE(verdict == QStringLiteral("respectée") || verdict == QStringLiteral("non respectée"))
                << verdict.toStdString();
            // Under a requirement the boolean field holds a value as well as the text.
            EXPECT_FALSE(value("28").isEmpty());
        } else {
            EXPECT_EQ(verdict, QString());
            EXPECT_EQ(value("28"), QString());
        }
        // The unit is compared whole, including the closing part the table itself lacks.
        EXPECT_EQ(value("MJkWh"), c.unit);
    }
}

TEST(ResultsXML, TableNamesAndValues)
{
    // The prefix "kbm" is removed whatever its case, "ta" is removed too, and other names stay as
    // they are.
    EXPECT_EQ(ResultsTableName(QStringLiteral("kbmZoneArea")), QStringLiteral("ZoneArea"));
    EXPECT_EQ(ResultsTableName(QStringLiteral("KBMx")), QStringLiteral("x"));
    EXPECT_EQ(ResultsTableName(QStringLiteral("taGlazings")), QStringLiteral("Glazings"));
    EXPECT_EQ(ResultsTableName(QStringLiteral("Other")), QStringLiteral("Other"));

    // The German locale writes a decimal comma and dot grouping; the results text must follow
    // neither.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TMemTable t(QStringLiteral("kbmSample"));
    t.addField(QStringLiteral("Name"), TFieldType::String, 10);
    t.addField(QStringLiteral("Value"), TFieldType::Float);
    t.addField(QStringLiteral("Big"), TFieldType::Float);
    t.addField(QStringLiteral("Flag"), TFieldType::Boolean);
    t.addField(QStringLiteral("Picture"), TFieldType::Graphic);
    // The row mixes markup characters and a comma in its text, a null float, a false boolean given
    // as 0, and a null picture.
    t.appendRow({Variant(QStringLiteral("a<b, c&d")), Variant(1234.5), Variant::Null(), Variant(0),
                 Variant::Null()});
    EXPECT_EQ(ResultsValueText(t, 0, 1), QStringLiteral("1234.5"));   // "." whatever the locale, no grouping
    // A null float gives an empty text, not 0.
    EXPECT_EQ(ResultsValueText(t, 0, 2), QString());
    EXPECT_EQ(ResultsValueText(t, 0, 3), QStringLiteral("False"));
    EXPECT_EQ(ResultsValueText(t, 0, 4), QStringLiteral("suppressed binary"));

    const QByteArray doc = ResultsXMLDocument({&t});
    QString version;
    const QList<TReadTable> read = ReadResults(doc, version);
    // The locale goes back to C before any ASSERT can leave the test, so later tests keep the
    // default.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].name, QStringLiteral("Sample"));
    // Sizes follow the type: floats 8, booleans 2, pictures 0, strings their length plus one.
    EXPECT_EQ(read[0].cols, QStringLiteral("Name[String;11],Value[Float;8],Big[Float;8],"
                                           "Flag[Boolean;2],Picture[Graphic;0]"));
    // Markup characters survive; the text holding the separator is quoted,
    // so the row splits into its five columns.
    EXPECT_EQ(read[0].rows.value(0),
              QStringLiteral("\"a<b, c&d\",1234.5,,False,suppressed binary"));

    // A quote inside a text is doubled within the quotes; a plain text stays bare.
    TMemTable q(QStringLiteral("kbmQuotes"));
    q.addField(QStringLiteral("Text"), TFieldType::String, 20);
    q.appendRow({Variant(QStringLiteral("12\" \"x\""))});
    q.appendRow({Variant(QStringLiteral("plain"))});
    // Each inner quote is doubled and the whole value is quoted: the text 12" "x" becomes "12""
    // ""x""".
    EXPECT_EQ(ResultsValueText(q, 0, 0), QStringLiteral("\"12\"\" \"\"x\"\"\""));
    EXPECT_EQ(ResultsValueText(q, 1, 0), QStringLiteral("plain"));

    // An empty project path gives no folder to write into, so the write throws EFileError.
    EXPECT_THROW(WriteResultsXML(QString(), QStringLiteral("SIAComp"), {&t}), EFileError);

    // A results folder that cannot be made says what stood in the way.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The project lives in a subfolder of the temporary folder; its name only serves to derive the
    // results folder.
    const QString project = dir.filePath(QStringLiteral("blocked/Maison.bld"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(project).absolutePath()));
    const QString calc = QFileInfo(ResultsXMLFileName(project, QStringLiteral("SIAComp"))).absolutePath();
    // A file is written where the calc folder should be, so making that folder must fail.
    ASSERT_TRUE(testsupport::WriteBytes(calc, "x"));
    try {
        WriteResultsXML(project, QStringLiteral("SIAComp"), {&t});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        // The message names the blocked folder with native separators and explains that a file
        // bears the name of one of its folders.
        EXPECT_EQ(e.message(), QStringLiteral("Le dossier «\u00a0%1\u00a0» ne peut pas être créé\u00a0: un fichier porte le nom "
                                              "d'un des dossiers de son chemin.")
                                   .arg(QDir::toNativeSeparators(calc)));
    }
}

// A project's name may hold line breaks, tabs and escapes, and may be as
// long as the file system allows: the results file drops the first and
// shortens the name so that name and ending fit; the file is written.
TEST_F(ReportTest, ResultsFileNameTheFileSystemTakes)
{
    // A single-column table is enough: only the file's name and its writing matter here.
    TMemTable t(QStringLiteral("kbmSample"));
    t.addField(QStringLiteral("Name"), TFieldType::String, 10);
    const QString ending = QStringLiteral(".SIAJust.xml");
    struct TCase {
        QString base;
        QString expected;   // empty: only the length is checked
    } cases[] = {
        {QStringLiteral("Villa\nNord\tSud\x1b[0m"), QStringLiteral("VillaNordSud[0m")},
        {QStringLiteral("Maison"), QStringLiteral("Maison")},
        {QString(250, u'a'), QString()},
        {QString(125, u'\u00e9'), QString()},                       // two bytes each
        {QString(60, u'\u00e9') + QString::fromUtf8("\xF0\x9F\x8F\xA0").repeated(20), QString()},   // four-byte characters
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        // The folder and the ".bld" ending are stripped; only the file name is checked.
        const QString name = QFileInfo(ResultsXMLFileName(QStringLiteral("/p/") + c.base + QStringLiteral(".bld"),
                                                          QStringLiteral("SIAJust")))
                                 .fileName();
        EXPECT_TRUE(name.endsWith(ending));
        // The 255 limit counts UTF-8 bytes, not characters, so two- and four-byte characters
        // shorten the name sooner.
        EXPECT_LE(name.toUtf8().size(), 255);
        for (QChar ch : name)
            EXPECT_NE(ch.category(), QChar::Other_Control);
        // A cut inside a multi-byte or surrogate sequence would leave a replacement character or a
        // lone high surrogate at the end.
        EXPECT_FALSE(name.contains(QChar(0xFFFD)));
        EXPECT_FALSE(name.isEmpty() || name.back().isHighSurrogate());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(name, c.expected + ending);
        }
        else {
            // A shortened name is a prefix of the original, so it is cut only at its end.
            EXPECT_TRUE(c.base.startsWith(name.chopped(ending.size())));
        }
    }
    // A project file whose name has the longest length the file system takes
    // (its ending ".bld" counted) still gets its results file.
    const QString project = File(QString(251, u'm') + QStringLiteral(".bld"));
    const QString written = WriteResultsXML(project, QStringLiteral("SIAJust"), {&t});
    EXPECT_TRUE(QFileInfo::exists(written)) << written.toStdString();
}

TEST_F(ReportTest, EveryDoorOfADoorElementCountsInTheOpenings)
{
    // ZoneDoor returns the zone's door element, or null when the zone has none.
    TElemItemDoor* door = ZoneDoor();
    ASSERT_NE(door, nullptr);
    // Only openings with U of at least 1 count in SurfWinDoor, so the door must meet that bound.
    ASSERT_GE(door->HPerArea(), 1.0);
    const double one = Run(0)->Table("kbmZoneArea").asFloat(0, "SurfWinDoor");
    const int count = door->GetNbObjects();
    door->SetNbObjects(count + 2, false, false, false);
    const double more = Run(0)->Table("kbmZoneArea").asFloat(0, "SurfWinDoor");
    // Two more doors add twice the area of one door, which shows the count of objects multiplies
    // the area.
    EXPECT_NEAR(more - one, 2 * door->ItemArea(), 1e-9);
}

// ---- The jurisdiction modules -----------------------------------------------------------

// A justification with the Ticino and annex G options fills both sheets after
// the zones, once per pass; without the option, under another calculation
// type or without the module, a sheet stays as it was. An Italian module in
// a Swiss run is left alone.
TEST_F(ReportTest, TicinoAndAnnexGSheetsOfAJustification)
{
    // The three modules live on the stack and are handed to the report by pointer; they must
    // outlive every Fill of this report.
    TdmTessin ticino(Module());
    TdmCantonModuleG annexG(Module());
    TdmReportItaly italy(Module());
    TdmReport3SIA380 report(Module());
    report.SetTicinoModule(&ticino);
    report.SetAnnexGModule(&annexG);
    report.SetItalyModule(&italy);
    const TMemTable& ticinoSheet = ticino.Table();
    const TMemTable& annexGSheet = annexG.Table();

    // The flags are applied to the module after setting, so the next Fill sees them.
    auto setOptions = [&](bool ticinoOn, bool annexGOn) {
        TShellOptions& o = Module().Options();
        o.RapportETessin = ticinoOn;
        o.RapportECantonEst = annexGOn;
        Module().ApplyReportOptions();
    };

    // The building number is set through its property index, and the annex G sheet must copy it as
    // it stands.
    const int index = building->PropertyIndex(QStringLiteral("BuildingNb"));
    ASSERT_GE(index, 0);
    building->SetValue(index, Variant(QStringLiteral("GR-1234")), false, false, false);
    setOptions(true, true);
    Fill(report, 1);
    // After a second pass each sheet still has one row, so a pass empties a sheet before it fills
    // it.
    Fill(report, 1);   // a second pass starts from empty sheets
    ASSERT_EQ(ticinoSheet.rowCount(), 1);
    EXPECT_EQ(ticinoSheet.asText(0, "sCatEdificio"),
              QString::number(zone->GetCat_Building()) + QStringLiteral(" - "));
    ASSERT_EQ(annexGSheet.rowCount(), 1);
    EXPECT_EQ(annexGSheet.asText(0, "BuildNb"), QStringLiteral("GR-1234"));
    // The Italian tables stay empty in a Swiss justification.
    for (const QString& name : TdmReportItaly::TableNames())
        EXPECT_EQ(italy.Table(name).rowCount(), 0) << name.toStdString();

    // Only the sheet whose option is on is emptied and filled again.
    setOptions(false, true);
    // With the Ticino option off the pass leaves that sheet alone, so the sheet emptied by hand
    // stays empty.
    ticino.ClearTables();
    Fill(report, 1);
    EXPECT_EQ(ticinoSheet.rowCount(), 0);
    EXPECT_EQ(annexGSheet.rowCount(), 1);

    // A comparison has neither sheet.
    setOptions(true, true);
    // Annex G is emptied by hand; a comparison pass must leave both sheets empty even with both
    // options on.
    annexG.ClearTables();
    Fill(report, 0);
    EXPECT_EQ(ticinoSheet.rowCount(), 0);
    EXPECT_EQ(annexGSheet.rowCount(), 0);

    // Without the modules the justification runs as before.
    TdmReport3SIA380 alone(Module());
    // A report without modules still fills its own tables and leaves the detached sheets
    // untouched.
    Fill(alone, 1);
    EXPECT_EQ(alone.Table("kbmZoneArea").rowCount(), 1);
    EXPECT_EQ(ticinoSheet.rowCount(), 0);
}
