// The Italian report tables of the sample house examples/Maison.bld, moved to
// the sample station "Milano" (climatic zone E, 2404 degree days) under the
// Italian calculation type: each zone's row against the zone calculations,
// the elements above their legal U limits on either side of the date on
// which the limits changed, and the building's form.
#include "report_fixture.h"

#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "libraries/uMeteos.h"
#include "reports/uHouseGraphicData.h"
#include "reports/uReportLayout.h"
#include "reports/uResultsXML.h"
#include "reports/udmReport3SIA380.h"
#include "reports/udmReportItaly.h"
#include "systems/uElemItemPartSurf.h"
#include "uBuildingFigures.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "uProgramDir.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"
#include "zones/uItalianLimits.h"
#include "zones/uPostCalculSIA380.h"
#include "zones/uStandardValues.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

QDate g_today;
QDate TestToday() { return g_today; }

// The balance rows of the SIA 380/1 tables are not looked at here.
class TNoBalanceRows : public IThermalBalanceReport {
public:
    void AddThermalBalance(bool, const QString&, const TAHeatingPower&,
                           const TThermalBalanceValues&) override {}
    void AddMonthThermalBalance(int, int, double, double, double, double, double, double, double,
                                const QString&) override {}
};

// What the pass returned for one zone.
struct TZoneRun {
    TThermalBalanceResult balance;
    double fep = -1;
    double fepLimit = -1;
};

void Set(TElement* e, const char* key, const Variant& value)
{
    const int index = e->PropertyIndex(QLatin1String(key));
    ASSERT_GE(index, 0) << key;
    e->SetValue(index, value, false, false, false);
}

class ItalyReportTest : public SampleHouseTest {
protected:
    void SetUp() override
    {
        SetToday(QDate(2012, 5, 1));
        SampleHouseTest::SetUp();
        if (HasFatalFailure())
            return;
        building->SetNormForCalculus(5, false, false, false);
        building->SetStation(Variant(QStringLiteral("Milano")), false, false, false);
        italy = std::make_unique<TdmReportItaly>(Module());
    }
    void LayFiles() override
    {
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/comuni.csv")),
                                File(QStringLiteral("comuni.csv"))));
    }
    void TearDown() override
    {
        italy.reset();
        SetItalianLimitsClock(nullptr);
        ShellTest::TearDown();
    }

    static void SetToday(const QDate& day)
    {
        g_today = day;
        SetItalianLimitsClock(&TestToday);
    }

    // One pass as the SIA 380/1 module runs it for the Italian family: per
    // heated zone its balance, then the test elements, the zone row and the
    // form row.
    std::vector<TZoneRun> Run(bool kWh = false)
    {
        Module().Options().RapportkWh = kWh;
        building->ResetResultsTree();
        italy->ClearTables();
        TBuildingMonthTotals totals{};
        TNoBalanceRows sink;
        std::vector<TZoneRun> runs;
        const QList<TElement*> zones = building->HeatedZones();
        for (int i = 0; i < zones.size(); ++i) {
            auto& z = static_cast<TElemZoneHeated&>(*zones[i]);
            z.ValueSetMode = 0;
            const QList<TElement*> elements = CollectZoneElements(z);
            THeatedZoneData data(z);
            TZoneRun run;
            run.balance = FillThermalBalanceTables(data, totals, elements, 0, i, 0, sink);
            italy->AddTestElements(z, elements);
            italy->AddZoneRow(z, elements, run.fep, run.balance, run.fepLimit);
            italy->FillInfo();
            runs.push_back(run);
        }
        return runs;
    }

    TElement* Element(const QString& name) const
    {
        for (TElement* e : CollectZoneElements(*zone))
            if (e->Name() == name)
                return e;
        ADD_FAILURE() << "no element " << name.toStdString();
        return nullptr;
    }

    std::unique_ptr<TdmReportItaly> italy;
};

}  // namespace

TEST_F(ItalyReportTest, NeedsAnOpenProject)
{
    italy.reset();
    Module().CloseProject(false);
    try {
        TdmReportItaly report(Module());
        FAIL() << "created without a project";
    } catch (const EHelvora& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid use of udmReportItaly"));
    }
}

TEST_F(ItalyReportTest, TablesInExportOrderAndEmptied)
{
    EXPECT_EQ(TdmReportItaly::TableNames(),
              QStringList({QStringLiteral("kbmItalieTestElement"), QStringLiteral("kbmItalie"),
                           QStringLiteral("kbmItalieInfo")}));
    EXPECT_EQ(italy->Table(QStringLiteral("KBMITALIE")).fieldCount(), 26);
    EXPECT_THROW(italy->Table(QStringLiteral("kbmZoneArea")), EHelvora);
    Run();
    Run();   // a second pass starts from empty tables
    EXPECT_EQ(italy->Table(QStringLiteral("kbmItalie")).rowCount(), 1);
    EXPECT_EQ(italy->Table(QStringLiteral("kbmItalieInfo")).rowCount(), 1);

    // The results file lists them like the other report tables.
    QList<const TMemTable*> tables;
    for (const QString& name : TdmReportItaly::TableNames())
        tables << &italy->Table(name);
    const QString xml = QString::fromUtf8(ResultsXMLDocument(tables));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ta name=\"ItalieTestElement\" count=\"0\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "idEnveloppe[AutoInc;4],NameItem[String;51],UValue[Float;8],UValueLimite[Float;8]")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ta name=\"Italie\" count=\"1\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ta name=\"ItalieInfo\" count=\"1\">")));
}

// The zone row against figures computed straight from the zone: its
// post-calculation, design power, storeys and envelope areas and the tables
// of the legal limits.
TEST_F(ItalyReportTest, SampleHouseZoneRowEqualsTheZoneCalculations)
{
    const std::vector<TZoneRun> runs = Run();
    ASSERT_EQ(runs.size(), 1u);

    building->ResetResultsTree();
    const QList<TElement*> elements = CollectZoneElements(*zone);
    THeatedZoneData data(*zone);
    double sreSum = 0;
    TDataForPostCalculus calc;
    TDataForPostCalculusMonths months;
    TBuildingMonthTotals totals{};
    TAHeatingPower power;
    RunPostCalculation(data, sreSum, calc, 0, elements, totals, months, &power);

    // Every surface of the house faces the outside or the ground: the
    // dispersing surface is their whole gross area. Two storeys of 76.5 m2,
    // 2.6 m and 2.5 m high.
    double surface = 0;
    for (TElement* e : elements)
        if (auto* env = dynamic_cast<TElemEnveloppe*>(e))
            surface += env->GetArea_B();
    const double grossVolume = 76.5 * (2.6 + 2.5);
    ASSERT_DOUBLE_EQ(zone->GetGrossVolume(), grossVolume);

    const double qh = RoundDigits(calc.WAU, 1);
    const double eta = (75 + 3 * std::log10(power.PhiTotal / 1000)) / 100;
    const double epiLimit = ItalianEPiLimitAt(4, 2404, surface / grossVolume);   // MJ/m2

    const TMemTable& t = italy->Table(QStringLiteral("kbmItalie"));
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.asInt(0, "idHeatedZone"), 0);
    EXPECT_EQ(t.asText(0, "ZoneName"), zone->Name());
    EXPECT_NEAR(t.asFloat(0, "SRE"), 153 * 0.85, 0.051);   // Italian storeys of 300 kJ/(m2 K)
    EXPECT_NEAR(t.asFloat(0, "Volume_Brut"), grossVolume, 0.051);
    EXPECT_NEAR(t.asFloat(0, "Surface"), surface, 1e-9);
    EXPECT_EQ(t.asFloat(0, "SV"), RoundDigits(surface / t.asFloat(0, "Volume_Brut"), 2));
    EXPECT_EQ(t.asFloat(0, "CH"), qh);
    EXPECT_GT(qh, 0);
    EXPECT_EQ(t.asFloat(0, "nu"), RoundDigits(eta * 100, 2));
    EXPECT_EQ(t.asFloat(0, "FEP"), RoundDigits(qh / eta, 1));
    EXPECT_EQ(t.asFloat(0, "FEPLimite"), RoundDigits(epiLimit, 1));

    // Hot water: the season's use, with 0.85 x 0.95 x 0.85 as efficiency, no
    // renewable share, and 525 kWh for a hot-water volume up to 200 l.
    const double sre = zone->GetSRE();
    EXPECT_EQ(t.asFloat(0, "Qw"), RoundDigits(calc.WEC, 1));
    EXPECT_EQ(t.asFloat(0, "Qepw"), RoundDigits(calc.WEC / (0.85 * 0.95 * 0.85), 1));
    EXPECT_EQ(t.asFloat(0, "Qsolar"), 0);
    EXPECT_EQ(t.asFloat(0, "Qfr"), 0);
    EXPECT_EQ(t.asFloat(0, "Qs"), RoundDigits(525 * 3.6 / sre, 1));
    EXPECT_DOUBLE_EQ(t.asFloat(0, "PEg"),
                     t.asFloat(0, "FEP") + t.asFloat(0, "Qepw") + t.asFloat(0, "Qs"));

    EXPECT_EQ(t.asFloat(0, "TempInt"), 20);
    EXPECT_EQ(t.asFloat(0, "CSRE0"), 300);
    double airChange = 0;
    const std::vector<int> season = HeatingSeasonMonths(building->FirstHeatingMonth(),
                                                        building->LastHeatingMonth());
    for (int m : season)
        airChange += zone->GetAirFlow(m) / zone->GetNetVolume();
    EXPECT_EQ(t.asFloat(0, "Debit"), RoundDigits(airChange / season.size(), 2));
    EXPECT_GT(t.asFloat(0, "Debit"), 0);
    EXPECT_EQ(t.asFloat(0, "aspirato"), zone->GetAir_Flow_E());
    EXPECT_EQ(t.asFloat(0, "esterno"), zone->GetAir_Flow_S());
    EXPECT_EQ(t.asFloat(0, "vx"), RoundDigits(zone->GetInfiltrationFlow(), 1));
    EXPECT_EQ(t.asFloat(0, "oregiorno"), zone->GetVent_On());
    EXPECT_EQ(t.asFloat(0, "rend"), zone->GetRecovery_Eff());

    // Volume-loss coefficient of the design transmission, and its limit at
    // the zone's S/V (not V/S).
    EXPECT_DOUBLE_EQ(t.asFloat(0, "Cd"),
                     (power.HTie + power.HTiue + power.HTig + power.HTij) / grossVolume);
    EXPECT_DOUBLE_EQ(t.asFloat(0, "CdLim"),
                     ItalianVolumeLossLimitAt(4, 2404, surface / t.asFloat(0, "Volume_Brut")));
    EXPECT_LT(t.asFloat(0, "CdLim"), 1.04);

    // What goes to the building's figures: Qh / eta and the limit, unrounded.
    EXPECT_DOUBLE_EQ(runs[0].fep, qh / eta);
    EXPECT_DOUBLE_EQ(runs[0].fepLimit, epiLimit);
    ExpectFiniteTable(t);
}

// With the report in kWh, the energies per m2 are divided by 3.6 (each
// rounded after the division; Qh from its unrounded figure, as the balance
// table prints it), the rest stays; the building sums stay in MJ.
TEST_F(ItalyReportTest, KWhOptionDividesTheEnergies)
{
    zone->SetWater_Needs(Variant(50.0), false, false, false);
    zone->SetUNIRenewableEau(Variant(1500.0), false, false, false);
    zone->SetUNIVolumeEau(Variant(300.0), false, false, false);
    const std::vector<TZoneRun> mjRuns = Run(false);
    const TMemTable mj = italy->Table(QStringLiteral("kbmItalie"));
    const std::vector<TZoneRun> kwhRuns = Run(true);
    const TMemTable& kwh = italy->Table(QStringLiteral("kbmItalie"));
    EXPECT_EQ(italy->KWhDivisor(), 3.6);

    for (const char* field : {"FEP", "FEPLimite", "CH", "Qw", "Qfr", "Qs"}) {
        EXPECT_NE(mj.asFloat(0, field), 0) << field;
        // Qh is not the MJ row divided: both are its unrounded figure rounded.
        const double slack = qstrcmp(field, "CH") == 0 ? 0.051 + 0.051 / 3.6 : 0.051;
        EXPECT_NEAR(kwh.asFloat(0, field), mj.asFloat(0, field) / 3.6, slack) << field;
    }
    EXPECT_EQ(kwh.asFloat(0, "CH"), RoundDigits(kwhRuns[0].balance.ExactQh / 3.6, 1));
    EXPECT_EQ(mj.asFloat(0, "Qs"), RoundDigits(1050 * 3.6 / zone->GetSRE(), 1));
    EXPECT_EQ(kwh.asFloat(0, "Qs"), RoundDigits(1050 / zone->GetSRE(), 1));
    EXPECT_NEAR(kwh.asFloat(0, "Qepw"), mj.asFloat(0, "Qepw") / 3.6, 0.051);
    EXPECT_DOUBLE_EQ(kwh.asFloat(0, "PEg"), kwh.asFloat(0, "FEP") + kwh.asFloat(0, "Qepw")
                                                + kwh.asFloat(0, "Qs") - kwh.asFloat(0, "Qfr"));
    for (const char* field : {"SRE", "SV", "Volume_Brut", "nu", "Surface", "Debit", "Cd", "CdLim"})
        EXPECT_EQ(kwh.asFloat(0, field), mj.asFloat(0, field)) << field;
    EXPECT_DOUBLE_EQ(kwhRuns[0].fep, mjRuns[0].fep);
    EXPECT_EQ(kwhRuns[0].fepLimit, mjRuns[0].fepLimit);
}

// Elements above their legal U limit in zone E, before the limits changed
// on 31 December 2008 and after. The house itself is within every limit, so
// a few elements are made weaker first.
TEST_F(ItalyReportTest, ElementsAboveTheirULimitBeforeAndAfterTheChange)
{
    EXPECT_EQ(Run().size(), 1u);
    EXPECT_EQ(italy->Table(QStringLiteral("kbmItalieTestElement")).rowCount(), 0);

    TGlazing* clearAir = Module().Glazings().FindGlazing(QStringLiteral("{353C15DE-B9C1-5B5B-B8D7-65162B52029C}"));
    ASSERT_NE(clearAir, nullptr);
    ASSERT_EQ(clearAir->U, 2.9);
    TElement* northWall = Element(QStringLiteral("Façade nord"));
    TElement* roof = Element(QStringLiteral("Toiture"));
    auto* office = dynamic_cast<TElemItemWindow*>(Element(QStringLiteral("Fenêtre bureau")));
    auto* kitchen = dynamic_cast<TElemItemWindow*>(Element(QStringLiteral("Fenêtre cuisine")));
    auto* floor = dynamic_cast<TElemEnvFloor*>(Element(QStringLiteral("Dalle sur terrain")));
    ASSERT_TRUE(northWall && roof && office && kitchen && floor);
    for (TElement* e : {northWall, roof}) {
        Set(e, "U_Element_calculated", Variant(0));
        Set(e, "U_Value", Variant(e == roof ? 0.40 : 0.42));
    }
    office->SetGlazing(clearAir, false, false, false);
    // A window within its own limit whose glazing is not.
    kitchen->SetGlazing(clearAir, false, false, false);
    kitchen->SetFrm_Fraction(Variant(0.5), false, false, false);
    kitchen->SetFrm_U_Value(Variant(0.8), false, false, false);
    auto* slab = TElement::Create<TElemItemPartSurf>(floor, QStringLiteral("Regard"));
    Set(slab, "Area_B", Variant(1.5));
    Set(slab, "U_Value", Variant(0.36));
    Set(slab, "Length", Variant(0.0));
    building->ResetResultsTree();
    ASSERT_GT(office->HPerArea(), 2.5);   // above the window limit from 2009 only
    ASSERT_LT(office->HPerArea(), 2.8);
    ASSERT_LT(kitchen->HPerArea(), 2.5);

    struct TRow { QString name; double u, limit; };
    auto rows = [&] {
        std::vector<TRow> list;
        const TMemTable& t = italy->Table(QStringLiteral("kbmItalieTestElement"));
        for (int r = 0; r < t.rowCount(); ++r)
            list.push_back({t.asText(r, "NameItem"), t.asFloat(r, "UValue"), t.asFloat(r, "UValueLimite")});
        return list;
    };
    auto expectRows = [&](const std::vector<TRow>& expected) {
        const std::vector<TRow> got = rows();
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, expected[i].name);
            EXPECT_DOUBLE_EQ(got[i].u, expected[i].u) << expected[i].name.toStdString();
            EXPECT_DOUBLE_EQ(got[i].limit, expected[i].limit) << expected[i].name.toStdString();
        }
    };

    // From 2009: walls 0.37, roofs and floors 0.34, windows 2.5, glazing 1.9.
    Run();
    expectRows({{QStringLiteral("Fenêtre cuisine"), 2.9, 1.9},
                {QStringLiteral("Façade nord"), 0.42, 0.37},
                {QStringLiteral("Fenêtre bureau"), office->HPerArea(), 2.5},
                {QStringLiteral("Toiture"), 0.40, 0.34},
                {QStringLiteral("Regard"), 0.36, 0.34}});

    // Until 30 December 2008: walls 0.46, roofs and floors 0.45, windows 2.8,
    // glazing 2.4.
    SetToday(QDate(2008, 12, 30));
    Run();
    expectRows({{QStringLiteral("Fenêtre cuisine"), 2.9, 2.4},
                {QStringLiteral("Fenêtre bureau"), 2.9, 2.4}});

    // A wall against a heated neighbour is left out with its windows; a
    // glazing within its limit gives no row.
    SetToday(QDate(2009, 1, 1));
    Set(Element(QStringLiteral("Façade est")), "Against_P", Variant(agNeighbour));
    office->SetGlazing(Module().Glazings().FindGlazing(QStringLiteral("{9BA5BA96-286F-5B5C-BCF9-5104B41C39A9}")),
                       false, false, false);
    Run();
    expectRows({{QStringLiteral("Façade nord"), 0.42, 0.37},
                {QStringLiteral("Toiture"), 0.40, 0.34},
                {QStringLiteral("Regard"), 0.36, 0.34}});
}

// The element's limit by its kind; a station outside the climatic zones
// counts as zone A.
TEST_F(ItalyReportTest, ElementULimitByKind)
{
    TElement* wall = Element(QStringLiteral("Façade sud"));
    Set(wall, "U_Element_calculated", Variant(0));
    Set(wall, "U_Value", Variant(0.5));
    EXPECT_DOUBLE_EQ(ItalianElementULimit(wall), 0.37);
    auto* inWall = TElement::Create<TElemItemPartSurf>(wall, QStringLiteral("Niche"));
    Set(inWall, "Area_B", Variant(1.0));
    Set(inWall, "U_Value", Variant(0.5));
    Set(inWall, "Length", Variant(0.0));
    EXPECT_DOUBLE_EQ(ItalianElementULimit(inWall), 0.37);
    EXPECT_DOUBLE_EQ(ItalianElementULimit(Element(QStringLiteral("Dalle de balcon"))), -1);
    EXPECT_DOUBLE_EQ(ItalianElementULimit(Element(QStringLiteral("Porte d'entrée"))), -1);
    EXPECT_DOUBLE_EQ(ItalianElementULimit(zone), -1);
    EXPECT_DOUBLE_EQ(ItalianElementULimit(nullptr), -1);

    building->SetStation(Variant(QStringLiteral("Lausanne")), false, false, false);
    EXPECT_DOUBLE_EQ(ItalianElementULimit(wall), -1);        // zone A: 0.72
    Set(wall, "U_Value", Variant(0.8));
    building->ResetResultsTree();
    EXPECT_DOUBLE_EQ(ItalianElementULimit(wall), 0.72);
}

// The form row: the building's Italian properties, the municipality found
// without regard to case, the intermittent-heating flags of the zones and the
// efficiencies in per cent; one identical row per zone.
TEST_F(ItalyReportTest, FormRowPerZone)
{
    building->SetUNIComune(Variant(QStringLiteral("ROMA")), false, false, false);
    building->SetUNIEdificio2(Variant(1), false, false, false);
    building->SetUniElaborati(Variant(1), false, false, false);
    building->SetUNIGenerazione(Variant(QStringLiteral("caldaia a condensazione")), false, false, false);
    building->SetUNINro3(Variant(7), false, false, false);
    building->SetUNIRif3(Variant(QStringLiteral("tavola 3")), false, false, false);
    building->SetUNITermErogPot(Variant(12), false, false, false);
    building->SetUNIPotUtile(Variant(24.0), false, false, false);
    building->SetUNIRendProg100(Variant(0.93), false, false, false);
    building->SetUNIRendProg30(Variant(0.95), false, false, false);
    building->SetUNIRendProd(Variant(0.9), false, false, false);
    building->SetUNIRendReg(Variant(0.95), false, false, false);
    building->SetUNIRendDistr(Variant(0.97), false, false, false);
    building->SetUNIRendEmm(Variant(0.96), false, false, false);
    building->SetUNICombust(Variant(QStringLiteral("metano")), false, false, false);
    auto* second = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Annesso"));
    second->SetALevelsArea_B(Variant(std::vector<Variant>{Variant(40.0)}), false, false, false);
    second->SetAlevelsHeight(Variant(std::vector<Variant>{Variant(2.5)}), false, false, false);
    second->SetInterHeating(Variant(3), false, false, false);

    Run();
    const TMemTable& info = italy->Table(QStringLiteral("kbmItalieInfo"));
    ASSERT_EQ(info.rowCount(), 2);
    for (int f = 0; f < info.fieldCount(); ++f)
        EXPECT_EQ(info.value(0, f), info.value(1, f)) << info.fieldDef(f).name.toStdString();
    EXPECT_EQ(italy->Table(QStringLiteral("kbmItalie")).asInt(1, "idHeatedZone"), 1);

    EXPECT_FALSE(info.asBool(0, "UNIEdificio1"));
    EXPECT_TRUE(info.asBool(0, "UNIEdificio2"));
    EXPECT_TRUE(info.asBool(0, "UNIElaborati"));
    EXPECT_EQ(info.asText(0, "UNIGene"), QStringLiteral("caldaia a condensazione"));
    EXPECT_EQ(info.asInt(0, "UNINro3"), 7);
    EXPECT_EQ(info.asText(0, "UNIRif3"), QStringLiteral("tavola 3"));
    EXPECT_EQ(info.asFloat(0, "UNITermErogPot"), 12);
    EXPECT_EQ(info.asText(0, "UNIComune"), QStringLiteral("Roma"));
    EXPECT_EQ(info.asText(0, "UNIProvincia"), QStringLiteral("RM"));
    EXPECT_FALSE(info.asBool(0, "UNIIntermittente"));
    EXPECT_TRUE(info.asBool(0, "UNIAttenuato"));
    EXPECT_EQ(info.asFloat(0, "UNIPotUtile"), 24);
    EXPECT_DOUBLE_EQ(info.asFloat(0, "PuissanceHeat"), building->TotalHeatingPower() / 1000);
    EXPECT_GT(info.asFloat(0, "PuissanceHeat"), 0);
    EXPECT_DOUBLE_EQ(info.asFloat(0, "UNIRendProg100"), 93);
    EXPECT_DOUBLE_EQ(info.asFloat(0, "UNIRend100"), 75 + 3 * std::log10(24.0));
    EXPECT_DOUBLE_EQ(info.asFloat(0, "UNIRendProg30"), 95);
    EXPECT_DOUBLE_EQ(info.asFloat(0, "UNIRend30"), 75 + 3 * std::log10(0.3 * 24));
    EXPECT_EQ(info.asText(0, "UNICombust"), QStringLiteral("metano"));
    EXPECT_DOUBLE_EQ(info.asFloat(0, "UNIRendDistr"), 97);
    EXPECT_DOUBLE_EQ(info.asFloat(0, "UNIRendGlobal"), 0.9 * 0.95 * 0.97 * 0.96 * 100);

    // A municipality the table does not hold is shown as entered, without
    // province; a cut-off zone sets the intermittent flag.
    building->SetUNIComune(Variant(QStringLiteral("Borgo Nuovo")), false, false, false);
    second->SetInterHeating(Variant(1), false, false, false);
    Run();
    EXPECT_EQ(info.asText(0, "UNIComune"), QStringLiteral("Borgo Nuovo"));
    EXPECT_EQ(info.asText(0, "UNIProvincia"), QString());
    EXPECT_TRUE(info.asBool(0, "UNIIntermittente"));
    EXPECT_FALSE(info.asBool(0, "UNIAttenuato"));

    // Without a useful power the legal efficiencies are 0.
    building->SetUNIPotUtile(Variant(0.0), false, false, false);
    Run();
    EXPECT_EQ(info.asFloat(0, "UNIRend100"), 0);
    EXPECT_EQ(info.asFloat(0, "UNIRend30"), 0);
}

// A zone without storey area or volume, a hot-water efficiency of 0 and a
// generator without power: every figure stays finite.
TEST_F(ItalyReportTest, DegenerateZoneGivesNoNaNOrInfinity)
{
    zone->SetALevelsArea_B(Variant(std::vector<Variant>{Variant(0.0), Variant(0.0)}), false, false,
                           false);
    zone->SetUNIRendProd(Variant(0.0), false, false, false);
    zone->SetUNIRenewableEau(Variant(100.0), false, false, false);
    const std::vector<TZoneRun> runs = Run(true);
    const TMemTable& t = italy->Table(QStringLiteral("kbmItalie"));
    ASSERT_EQ(t.rowCount(), 1);
    ExpectFiniteTable(t);
    ExpectFiniteTable(italy->Table(QStringLiteral("kbmItalieTestElement")));
    ExpectFiniteTable(italy->Table(QStringLiteral("kbmItalieInfo")));
    EXPECT_EQ(t.asFloat(0, "SRE"), 0);
    EXPECT_EQ(t.asFloat(0, "SV"), 0);
    EXPECT_EQ(t.asFloat(0, "Qepw"), 0);
    EXPECT_EQ(t.asFloat(0, "Qs"), 0);
    EXPECT_EQ(t.asFloat(0, "Qfr"), 0);
    EXPECT_EQ(t.asFloat(0, "Debit"), 0);
    EXPECT_EQ(t.asFloat(0, "Cd"), 0);
    EXPECT_TRUE(std::isfinite(runs[0].fep));
    EXPECT_TRUE(std::isfinite(runs[0].fepLimit));
}

// The station must be in the climate library: the row is refused with the
// message that names it.
TEST_F(ItalyReportTest, StationMissingFromTheLibrary)
{
    building->SetStation(Variant(QStringLiteral("Nowhere")), false, false, false);
    double fep = 0, fepLimit = 0;
    TThermalBalanceResult balance;
    balance.Qh = 100;
    balance.PowerKW = 5;
    try {
        italy->AddZoneRow(*zone, CollectZoneElements(*zone), fep, balance, fepLimit);
        FAIL() << "no error";
    } catch (const EHelvora& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nowhere"))) << e.what();
    }
    EXPECT_EQ(italy->Table(QStringLiteral("kbmItalie")).rowCount(), 0);
}

// ---- Through the SIA 380/1 report pass -------------------------------------------------------

// The report pass of the Italian type fills the Italian tables zone by zone,
// puts the SRE-weighted means of the primary energy and its limit on the
// information sheet (divided by 3.6 in kWh), writes "OK" in the element test
// when no element exceeds its limit, and exports the Italian tables after the
// others.
TEST_F(ItalyReportTest, ReportPassFillsTheItalianTablesAndTheSheet)
{
    TdmReport3SIA380 report(Module());
    report.SetItalyModule(italy.get());
    // Rows of an earlier pass go.
    Run();
    italy->Table(QStringLiteral("kbmItalieTestElement"))
        .appendRow({Variant::Null(), Variant(QStringLiteral("stale")), Variant(1.0), Variant(0.5)});
    Fill(report, 5);

    const TMemTable& rows = italy->Table(QStringLiteral("kbmItalie"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asText(0, "ZoneName"), zone->Name());
    // The zone row is built from the zone's balance of this pass.
    EXPECT_EQ(rows.asFloat(0, "CH"), report.Table("kbmThermalBalance").asFloat(0, "Qh"));
    EXPECT_GT(rows.asFloat(0, "FEP"), 0);
    EXPECT_EQ(italy->Table(QStringLiteral("kbmItalieInfo")).rowCount(), 1);
    const TMemTable& tests = italy->Table(QStringLiteral("kbmItalieTestElement"));
    ASSERT_EQ(tests.rowCount(), 1);
    EXPECT_EQ(tests.asText(0, "NameItem"), QStringLiteral("OK"));
    EXPECT_TRUE(tests.isNull(0, "UValue"));
    EXPECT_TRUE(tests.isNull(0, "UValueLimite"));

    const TMemTable& sheet = report.Table("kbmInformationSheet");
    ASSERT_EQ(sheet.rowCount(), 1);
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "FEP"), rows.asFloat(0, "FEP"));
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "FEPLimite"), rows.asFloat(0, "FEPLimite"));
    EXPECT_EQ(sheet.asText(0, "ZoneClimatique"), QStringLiteral("E"));
    EXPECT_EQ(sheet.asFloat(0, "GG"), 2404);
    ExpectFiniteTables(report);
    for (const QString& name : TdmReportItaly::TableNames())
        ExpectFiniteTable(italy->Table(name));

    // The results file: the Italian tables last, in their order.
    const QString xml = QString::fromUtf8(
        testsupport::ReadBytes(report.ExportResultsXML(QStringLiteral("DGLSComp"))));
    const qsizetype e1 = xml.indexOf(QStringLiteral("<ta name=\"E1\""));
    const qsizetype test = xml.indexOf(QStringLiteral("<ta name=\"ItalieTestElement\" count=\"1\">"));
    const qsizetype zoneRows = xml.indexOf(QStringLiteral("<ta name=\"Italie\" count=\"1\">"));
    const qsizetype info = xml.indexOf(QStringLiteral("<ta name=\"ItalieInfo\" count=\"1\">"));
    EXPECT_TRUE(e1 >= 0 && e1 < test && test < zoneRows && zoneRows < info) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<row id=\"1\">1,OK,,</row>")));

    // An element above its limit replaces the "OK" row.
    TElement* wall = Element(QStringLiteral("Façade nord"));
    Set(wall, "U_Element_calculated", Variant(0));
    Set(wall, "U_Value", Variant(0.6));
    Fill(report, 5);
    ASSERT_EQ(tests.rowCount(), 1);
    EXPECT_EQ(tests.asText(0, "NameItem"), wall->Name());
    EXPECT_EQ(tests.asFloat(0, "UValue"), 0.6);

    // In kWh the sheet gives the zone's row as printed in kWh.
    const double fepMJ = sheet.asFloat(0, "FEP");
    Module().Options().RapportkWh = true;
    Fill(report, 5);
    EXPECT_NEAR(sheet.asFloat(0, "FEP"), fepMJ / 3.6, 0.1);
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "FEP"), rows.asFloat(0, "FEP"));
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "FEPLimite"), rows.asFloat(0, "FEPLimite"));
}

// Without the Italian module the Italian type still fills its own tables;
// the sheet's means are 0 and the results file has no Italian table.
TEST_F(ItalyReportTest, ReportPassWithoutTheItalianModule)
{
    TdmReport3SIA380 report(Module());
    Fill(report, 5);
    for (const QString& name : TdmReportItaly::TableNames())
        EXPECT_EQ(italy->Table(name).rowCount(), 0) << name.toStdString();
    const TMemTable& sheet = report.Table("kbmInformationSheet");
    EXPECT_EQ(sheet.asFloat(0, "FEP"), 0);
    EXPECT_EQ(sheet.asFloat(0, "FEPLimite"), 0);
    EXPECT_EQ(report.Table("kbmIntermittent").rowCount(), 1);
    const QString xml = QString::fromUtf8(
        testsupport::ReadBytes(report.ExportResultsXML(QStringLiteral("DGLSComp"))));
    EXPECT_FALSE(xml.contains(QStringLiteral("<ta name=\"Italie")));
    EXPECT_TRUE(xml.contains(QStringLiteral("DLgs 192 (Italie) Comparaison")));
}

// The check list names each input of the Italian form that the report needs
// and the project lacks; filled in, the list is empty. (A new project names
// no municipality: the building's golden block.)
TEST_F(ItalyReportTest, CheckListNamesTheItalianInputsTheFormLacks)
{
    const TMemTable& towns = Module().ItalianTowns();
    auto gapsNaming = [&](const QString& word) {
        QStringList found;
        for (const QString& line : ItalianFormGaps(*building, towns))
            if (line.contains(word))
                found << line;
        return found;
    };

    // The sample as it is: nothing of the Italian form entered.
    const QStringList empty = ItalianFormGaps(*building, towns);
    for (const char* lacking : {"aucune commune", "puissance utile nominale", "100 % de Pn", "30 % de Pn",
                                "rendement de production", "rendement de régulation", "rendement de distribution",
                                "rendement d'émission", "auteur du projet", "auteur du justificatif thermique",
                                "N° du dossier", "zone climatique E est plus courte"})
        EXPECT_EQ(gapsNaming(QString::fromUtf8(lacking)).size(), 1) << lacking;
    for (const QString& line : empty)
        EXPECT_TRUE(line.startsWith(QStringLiteral(u"Formulaire italien\u00a0: "))) << line.toStdString();

    // The Milan project with its form filled in.
    building->SetUNIComune(Variant(QStringLiteral("milano")), false, false, false);
    building->SetUNIPotUtile(Variant(24.0), false, false, false);
    building->SetUNIRendProg100(Variant(0.93), false, false, false);
    building->SetUNIRendProg30(Variant(0.97), false, false, false);
    building->SetUNIRendProd(Variant(0.95), false, false, false);
    building->SetUNIRendReg(Variant(0.97), false, false, false);
    building->SetUNIRendDistr(Variant(0.96), false, false, false);
    building->SetUNIRendEmm(Variant(0.96), false, false, false);
    building->SetAuteur_proj1(Variant(QStringLiteral("Arch. Neri")), false, false, false);
    building->SetName_bureau(Variant(QStringLiteral("Studio Termotecnico Verdi")), false, false, false);
    building->SetN_Permis(Variant(QStringLiteral("PdC 118/2026")), false, false, false);
    building->Setperiod_First_Month(Variant(10), false, false, false);
    building->Setperiod_Last_Month(Variant(4), false, false, false);
    EXPECT_EQ(ItalianFormGaps(*building, towns), QStringList());

    // A municipality the list does not hold, a station without Italian data.
    building->SetUNIComune(Variant(QStringLiteral("Borgo Nuovo")), false, false, false);
    EXPECT_EQ(gapsNaming(QStringLiteral("Borgo Nuovo")).size(), 1);
    building->SetStation(Variant(QStringLiteral("Lausanne")), false, false, false);
    EXPECT_EQ(gapsNaming(QStringLiteral("Lausanne")).size(), 2);   // no climatic zone, no degree days
}

// The municipality names the building's place, the station its climate: a
// municipality whose degree days lie in another climatic zone than the
// station's is named on the check list with both figures, the station's
// standing. A zone of another building-use class than the residential one
// is named with its class: its limit is the residential one.
TEST_F(ItalyReportTest, CheckListNamesAMunicipalityOfAnotherZoneAndALimitOfAnotherCategory)
{
    const TMemTable& towns = Module().ItalianTowns();
    const QString disagree = QStringLiteral("ne concordent pas");
    const struct {
        const char* comune;
        bool named;
    } cases[] = {{"Palermo", true}, {"milano", false}, {"Torino", false}, {"Bari", true}, {"Belluno", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comune);
        building->SetUNIComune(Variant(QString::fromUtf8(c.comune)), false, false, false);
        const QStringList lines = ItalianFormGaps(*building, towns).filter(disagree);
        EXPECT_EQ(lines.size(), c.named ? 1 : 0) << lines.join(u'\n').toStdString();
    }
    // The advice is one the user can follow: the library's stations of the
    // municipality's zone when it holds some, else how to add one.
    building->SetUNIComune(Variant(QStringLiteral("Palermo")), false, false, false);
    const QString head = QString::fromUtf8("Formulaire italien\u00a0: la commune Palermo (751 degrés-jours, zone climatique B) "
                                           "et la station Milano (2404 degrés-jours, zone climatique E) ne concordent "
                                           "pas\u00a0; la zone climatique, les degrés-jours et les valeurs limites du "
                                           "calcul sont ceux de la station, les pages du justificatif donnent à côté ceux "
                                           "de la commune\u00a0; ");
    // The folder the program reads its stations from is named by its path;
    // where the user cannot put a file into it, the administrator is asked.
    const QString folder = QDir::toNativeSeparators(ProgramFile(QStringLiteral("CLM")));
    EXPECT_EQ(ItalianFormGaps(*building, towns).filter(disagree),
              QStringList(head + QString::fromUtf8("la bibliothèque climatique n'a pas de station de la zone climatique "
                                                   "B\u00a0: pour calculer avec cette zone, placez un fichier climatique "
                                                   "(.CLM) avec une station de la commune dans le dossier ")
                          + folder
                          + QString::fromUtf8(", d'où le programme lit ses stations, redémarrez le programme et "
                                              "choisissez-la (options de calcul, Données climatiques)")));
    ASSERT_TRUE(QDir(ProgramDir()).rename(QStringLiteral("CLM"), QStringLiteral("CLM.kept")));
    ASSERT_TRUE(testsupport::WriteBytes(ProgramFile(QStringLiteral("CLM")), QByteArray("not a folder")));
    EXPECT_EQ(ItalianFormGaps(*building, towns).filter(disagree),
              QStringList(head + QString::fromUtf8("la bibliothèque climatique n'a pas de station de la zone climatique "
                                                   "B\u00a0: pour calculer avec cette zone, il faut un fichier "
                                                   "climatique (.CLM) avec une station de la commune dans le dossier ")
                          + folder
                          + QString::fromUtf8(", d'où le programme lit ses stations\u00a0; vous ne pouvez pas y "
                                              "écrire\u00a0: demandez à l'administrateur de l'ordinateur d'y placer "
                                              "le fichier, puis redémarrez le programme et choisissez la station "
                                              "(options de calcul, Données climatiques)")));
    ASSERT_TRUE(QFile::remove(ProgramFile(QStringLiteral("CLM"))));
    ASSERT_TRUE(QDir(ProgramDir()).rename(QStringLiteral("CLM.kept"), QStringLiteral("CLM")));
    auto palermo = std::make_unique<TMeteo>(*Module().Meteos().FindMeteo(QStringLiteral("Milano")));
    palermo->ClimaticRegion = QStringLiteral("B");
    palermo->Situation = QStringLiteral("751");
    Module().Meteos().AddObject(QStringLiteral("Palermo"), std::move(palermo));
    EXPECT_EQ(ItalianFormGaps(*building, towns).filter(disagree),
              QStringList(head + QString::fromUtf8("pour calculer avec la zone climatique B, choisissez l'une de ses "
                                                   "stations (options de calcul, Données climatiques)\u00a0: Palermo")));

    const QString residential = QStringLiteral("bâtiments résidentiels");
    for (const int category : {0, 1, 3, 4, 14}) {
        SCOPED_TRACE(category);
        zone->SetValue(zone->PropertyIndex(QStringLiteral("DLGTypeBat")), Variant(category), false, false, false);
        const QStringList lines = ItalianFormGaps(*building, towns).filter(residential);
        if (category <= 3) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(zone->Name() + QStringLiteral(" (") + (category == 4 ? QStringLiteral("E.2")
                                                                                              : QStringLiteral("E.8"))
                                      + QStringLiteral(")")))
            << lines[0].toStdString();
    }
}

// Why the global efficiency is not judged, as the form says it: the seasonal
// efficiencies not entered (a value typed out of range leaves 0), the
// nominal power not entered; nothing when both are there.
TEST_F(ItalyReportTest, TheGlobalEfficiencyNotJudgedSaysWhy)
{
    const struct {
        double production, control, pn;
        const char* why;
    } cases[] = {
        {0.95, 0.97, 24, ""},
        {0.95, 0, 24, "rendements saisonniers non saisis\u00a0: régulation"},
        {0, 0, 24, "rendements saisonniers non saisis\u00a0: production, régulation"},
        {0.95, 0.97, 0, "valeur nominale de la puissance thermique utile Pn non saisie"},
        {0, 0.97, 0, "rendements saisonniers non saisis\u00a0: production\u00a0; valeur nominale de la puissance thermique "
                     "utile Pn non saisie"},
    };
    building->SetUNIRendDistr(Variant(0.96), false, false, false);
    building->SetUNIRendEmm(Variant(0.96), false, false, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        building->SetUNIRendProd(Variant(c.production), false, false, false);
        building->SetUNIRendReg(Variant(c.control), false, false, false);
        building->SetUNIPotUtile(Variant(c.pn), false, false, false);
        EXPECT_EQ(GlobalEfficiencyNotJudged(*building), QString::fromUtf8(c.why));
        EXPECT_TRUE(italy->ReportVariables().contains(QStringLiteral("EtaGNotJudged=") + QString::fromUtf8(c.why)));
    }
}

// A house in Napoli (zone C, 1034 degree days) calculated with the station
// Milano (zone E, 2404): the pages print the municipality's degree days and
// zone beside the station's, which stay the calculation's; nothing while the
// municipality lies in the station's zone.
TEST_F(ItalyReportTest, PagesGiveTheMunicipalitysDegreeDaysOfAnotherZone)
{
    auto variables = [&] {
        QStringList found;
        for (const QString& v : italy->ReportVariables())
            if (v.startsWith(QStringLiteral("Comune")))
                found << v;
        return found;
    };
    building->SetUNIComune(Variant(QStringLiteral("napoli")), false, false, false);
    EXPECT_EQ(variables(), (QStringList{QStringLiteral("ComuneOtherZone=Napoli"), QStringLiteral("ComuneOtherStation=Milano"),
                                        QStringLiteral("ComuneDegreeDays=1034"),
                                        QStringLiteral("ComuneZone=C")}));
    const std::vector<TZoneRun> runs = Run();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_DOUBLE_EQ(runs[0].fepLimit, zone->ItalianEPiLimit(italy->Table(QStringLiteral("kbmItalie")).asFloat(0, "Surface")))
        << "the limit stays the station's";

    for (const char* comune : {"Milano", "Torino", "", "Borgo Nuovo"}) {
        SCOPED_TRACE(comune);
        building->SetUNIComune(Variant(QString::fromUtf8(comune)), false, false, false);
        EXPECT_EQ(variables(), (QStringList{QStringLiteral("ComuneOtherZone="), QStringLiteral("ComuneOtherStation="),
                                            QStringLiteral("ComuneDegreeDays="),
                                            QStringLiteral("ComuneZone=")}));
    }
}

// The information row names the calculation that was run with the kind of
// works, as the results file of a batch run carries it; the SIA 380/1
// requirements stay with the SIA 380/1 types.
TEST_F(ItalyReportTest, TheInformationRowNamesTheCalculationRun)
{
    building->SetCat_Trv(Variant(1), false, false, false);
    const struct {
        int calcType;
        const char* named;
    } cases[] = {{5, "DLgs 192 (Italie) Comparaison, Bâtiment neuf"},
                 {4, "CEN (EN 13790) Comparaison, Bâtiment neuf"},
                 {1, "SIA 380/1 (éd. 2001), Bâtiment neuf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calcType);
        building->SetNormForCalculus(c.calcType, false, false, false);
        TdmReport3SIA380 report(Module());
        report.SetItalyModule(italy.get());
        Fill(report, c.calcType);
        const TMemTable& sheet = report.Table("kbmInformationSheet");
        ASSERT_EQ(sheet.rowCount(), 1);
        EXPECT_EQ(sheet.asText(0, "22"), QString::fromUtf8(c.named));
    }
}

// Declared degree days that no place in Italy can have, as a file may hold
// them: named on the check list and not printed as a figure; a possible
// figure or none entered is neither.
TEST_F(ItalyReportTest, ImpossibleDeclaredDegreeDaysAreNamedOnTheCheckList)
{
    const QString named = QStringLiteral("degrés-jours déclarés");
    const struct {
        const char* declared;
        bool impossible;
    } cases[] = {{"-500", true}, {"0", true},     {"99999", true}, {"10000.01", true}, {"abc", true},
                 {"", false},    {"1034", false}, {"0.5", false},  {"10000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        building->SetUNIGradi(Variant(QString::fromUtf8(c.declared)), false, false, false);
        const QStringList lines = ItalianFormGaps(*building, Module().ItalianTowns()).filter(named);
        EXPECT_EQ(lines.size(), c.impossible ? 1 : 0) << lines.join(u'\n').toStdString();
        if (c.impossible) {
            EXPECT_TRUE(lines.value(0).contains(QString::fromUtf8(c.declared) + QStringLiteral("\u00a0: aucun lieu d'Italie")));
        }
        EXPECT_TRUE(italy->ReportVariables().contains(QStringLiteral("UniGradiImpossible=")
                                                      + (c.impossible ? QString::fromUtf8(c.declared) : QString())));
    }
}

// Page 1 and the balance window give the building's Qh, EPi and EPi,lim as
// one figure each: the mean of the zones' rows as printed, weighted by their
// area as printed, rounded once where printed; a mean lying halfway is
// rounded up as a reader does.
TEST_F(ItalyReportTest, TheBuildingsQhIsTheMeanOfThePrintedRowsInTheWindowAndOnTheForm)
{
    const struct {
        std::vector<std::pair<double, double>> rows;   // (SRE, figure) as printed
        double building;
    } cases[] = {
        {{{75.9, 239.6}, {75.9, 239.7}}, 239.7},   // 239.65
        {{{80.5, 239.7}, {80.5, 88.4}}, 164.1},    // 164.05
        {{{100, 10}, {300, 20}}, 17.5},
        {{{120.3, 50.1}}, 50.1},
        {{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.building);
        EXPECT_DOUBLE_EQ(ItalianBuildingFigure(c.rows), c.building);
        TMemTable table(QStringLiteral("balance"));
        std::vector<TFieldDef> fields{{QStringLiteral("id"), TFieldType::Integer, 0, false, QString()},
                                      {QStringLiteral("iName"), TFieldType::Integer, 0, false, QString()},
                                      {QStringLiteral("ZoneName"), TFieldType::String, 50, false, QString()}};
        for (const QString& f : IReportServices::BalanceValueFields())
            fields.push_back({f, TFieldType::Float, 0, false, QString()});
        table.setFields(fields);
        const int wsr = static_cast<int>(IReportServices::BalanceValueFields().indexOf(QStringLiteral("WSR")));
        const int wau = static_cast<int>(IReportServices::BalanceValueFields().indexOf(QStringLiteral("WAU")));
        for (const auto& [sre, qh] : c.rows) {
            double values[25] = {};
            values[wsr] = sre;
            values[wau] = qh;
            Module().AppendBalanceRow(table, nullptr, QStringLiteral("Zone"), values);
        }
        Module().AddBalanceTotalRow(table, 0);
        if (!c.rows.empty()) {
            // The window's row holds the demand unrounded and prints it once.
            EXPECT_EQ(ReportNumber(table.asFloat(table.rowCount() - 1, "WAU"), 1), ReportNumber(c.building, 1));
        }
    }
}

// A zone row that holds no number (a damaged file) leaves the building's
// figures not formed: the balance window's total row and the forms' totals
// and building figures say so, never a number.
TEST_F(ItalyReportTest, AFigureThatIsNoNumberIsNotFormed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> rows;   // (SRE, Qh)
    } cases[] = {
        {"Qh NaN", {{100, nan}, {300, 20}}},
        {"Qh infinite", {{100, inf}, {300, 20}}},
        {"Qh minus infinite", {{100, -inf}}},
        {"SRE NaN", {{nan, 10}, {300, 20}}},
        {"SRE infinite", {{inf, 10}, {300, 20}}},
    };
    const int wsr = static_cast<int>(IReportServices::BalanceValueFields().indexOf(QStringLiteral("WSR")));
    const int wau = static_cast<int>(IReportServices::BalanceValueFields().indexOf(QStringLiteral("WAU")));
    const int wai = static_cast<int>(IReportServices::BalanceValueFields().indexOf(QStringLiteral("WAI")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(std::isfinite(BuildingHeatingDemand(c.rows)));
        EXPECT_FALSE(std::isfinite(ItalianBuildingFigure(c.rows)));

        // The balance window: a total row whose Qh is not formed.
        TMemTable table(QStringLiteral("balance"));
        THouseBalance::DefineBalanceTable(table);
        for (const auto& [sre, qh] : c.rows) {
            double values[25] = {};
            values[wsr] = sre;
            values[wau] = qh;
            values[wai] = qh;   // a weighted mean of the same figures
            Module().AppendBalanceRow(table, nullptr, QStringLiteral("Zone"), values);
        }
        Module().AddBalanceTotalRow(table, 0);
        ASSERT_EQ(table.rowCount(), static_cast<int>(c.rows.size()) + 1);
        const int total = table.rowCount() - 1;
        for (const char* f : {"WAU", "WAI"})
            EXPECT_EQ(ReportNumber(table.asFloat(total, f), 1), NotFormedMark()) << f;

        // A form's table: its building Qh and its weighted mean.
        TMemTable rows(QStringLiteral("kbmRows"));
        rows.setFields({{QStringLiteral("ZoneName"), TFieldType::String, 20, false, QString()},
                        {QStringLiteral("SRE"), TFieldType::Float, 0, false, QString()},
                        {QStringLiteral("Qh"), TFieldType::Float, 0, false, QString()}});
        for (const auto& [sre, qh] : c.rows)
            rows.appendRow({Variant(QStringLiteral("Zone")), Variant(sre), Variant(qh)});
        TReportData data;
        data.AddDataset(QStringLiteral("dfRows"), &rows);
        data.AddExact(QStringLiteral("dfRows"), &rows);
        const QString html = RenderLayoutHtml(TReportLayout::Parse(R"(<report name="frT"><table dataset="dfRows">
            <column head="Zone" field="ZoneName"/>
            <column head="Qh" field="Qh" decimals="1" total="qh:SRE"/>
            <column head="Qh mean" field="Qh" decimals="1" total="wmean:SRE"/>
            <total>Moyenne / total</total></table></report>)", QStringLiteral("t.xml")),
                                              data);
        const QString mark = QStringLiteral("<b>") + NotFormedMark() + QStringLiteral("</b>");
        EXPECT_EQ(html.count(mark), 2) << html.toStdString();
    }
}

// The two-zone house (two flats beside each other over a cellar).
class ItalyTwoZoneReportTest : public ItalyReportTest {
protected:
    QString ProjectFile() const override { return QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld"); }
};

// Whichever energy unit the pages use, the balance window in that unit shows
// each zone's Qh, EPi and EPi,lim as the form's rows print them and the
// building's as page 1 prints it, and its smiley gives page 1's verdict. The
// inside temperature of one flat is swept so that some of the figures lie
// where a figure rounded in MJ and then converted would print otherwise.
TEST_F(ItalyTwoZoneReportTest, TheWindowGivesTheFormsFiguresInEitherUnit)
{
    TdmReport3SIA380 report(Module());
    report.SetItalyModule(italy.get());
    const TMemTable& rows = italy->Table(QStringLiteral("kbmItalie"));
    const TMemTable& sheet = report.Table("kbmInformationSheet");
    auto pageQh = [&] {
        QString v;
        return report.ReportData().Variable(QStringLiteral("QhBuilding"), v) ? v.toDouble() : -1.0;
    };
    const int temp = zone->PropertyIndex(QStringLiteral("Int_Temp"));
    const struct {
        bool kWh;
        int unit;   // of the window
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        for (int tenths = 180; tenths <= 220; tenths += 2) {
            SCOPED_TRACE(testing::Message() << (c.kWh ? "kWh " : "MJ ") << tenths / 10.0);
            zone->SetValue(temp, Variant(tenths / 10.0), false, false, false);
            Module().Options().RapportkWh = c.kWh;
            Fill(report, 5);
            ASSERT_EQ(rows.rowCount(), 2);
            THouseBalance window(Module(), *building);
            window.LoadZoneBalances();
            window.ChangeUnit(c.unit);
            const TMemTable& t = window.Balance();
            const TMemTable& limits = window.Limits();
            ASSERT_EQ(t.rowCount(), 3);
            ASSERT_EQ(limits.rowCount(), 3);
            std::vector<std::pair<double, double>> epiRows;
            for (int r = 0; r < 2; ++r) {
                EXPECT_DOUBLE_EQ(RoundDigits(t.asFloat(r, "WAU"), 1), rows.asFloat(r, "CH")) << r;
                EXPECT_DOUBLE_EQ(RoundDigits(t.asFloat(r, "WEF"), 1), rows.asFloat(r, "FEP")) << r;
                EXPECT_DOUBLE_EQ(RoundDigits(limits.asFloat(r, "ChLimit"), 1), rows.asFloat(r, "FEPLimite")) << r;
                epiRows.emplace_back(rows.asFloat(r, "SRE"), rows.asFloat(r, "FEP"));
            }
            EXPECT_DOUBLE_EQ(sheet.asFloat(0, "FEP"), ItalianBuildingFigure(epiRows));
            EXPECT_DOUBLE_EQ(RoundDigits(t.asFloat(2, "WAU"), 1), pageQh());
            EXPECT_DOUBLE_EQ(RoundDigits(t.asFloat(2, "WEF"), 1), sheet.asFloat(0, "FEP"));
            EXPECT_DOUBLE_EQ(RoundDigits(limits.asFloat(2, "ChLimit"), 1), sheet.asFloat(0, "FEPLimite"));
            EXPECT_EQ(window.Smiley(true),
                      sheet.asFloat(0, "FEPLimite") >= sheet.asFloat(0, "FEP") ? TSmiley::Yes : TSmiley::No);
            // What-if rows without a change stand in the same unit as the
            // rows they are set beside.
            window.ComputeVariations({});
            const TMemTable& v = window.VariationRows();
            ASSERT_EQ(v.rowCount(), 3);
            for (int r = 0; r < 3; ++r)
                for (const char* f : {"WAU", "WEF", "WPE", "WAS"})
                    EXPECT_NEAR(v.asFloat(r, f), t.asFloat(r, f), 1e-9) << r << f;
        }
    }
}

// The balance table's "Moyenne / total" row as the form prints it, cell by cell.
QStringList BalanceTotalRow(const TdmReport3SIA380& report)
{
    static const TReportLayout layout =
        TReportLayout::Load(testsupport::SourcePath(QStringLiteral("data/reports/frSIA380.xml")));
    const QString html = RenderLayoutHtml(layout, report.ReportData());
    const int at = static_cast<int>(html.indexOf(QStringLiteral("Moyenne / total")));
    if (at < 0)
        return {};
    const int from = static_cast<int>(html.lastIndexOf(QStringLiteral("<tr>"), at));
    const int to = static_cast<int>(html.indexOf(QStringLiteral("</tr>"), at));
    static const QRegularExpression cell(QStringLiteral("<b>(.*?)</b>"));
    QStringList cells;
    for (const QRegularExpressionMatch& m : cell.globalMatch(html.mid(from, to - from)))
        cells << m.captured(1);
    return cells;
}

// The building's heating demand is one figure in the balance window, in the
// total row of the form's balance table and on the first page, for every
// calculation type, in the unit of the pages: the mean of the zones' rows as
// printed, rounded once where printed. The inside temperature of one flat is swept so that the means lie
// where the rows' rounding shows.
TEST_F(ItalyTwoZoneReportTest, TheWindowAndEveryFormGiveOneBuildingQh)
{
    TdmReport3SIA380 report(Module());
    report.SetItalyModule(italy.get());
    const TMemTable& sheet = report.Table("kbmInformationSheet");
    const TMemTable& rows = report.Table("kbmThermalBalance");
    const int temp = zone->PropertyIndex(QStringLiteral("Int_Temp"));
    const struct {
        int type;
        bool kWh;
        int unit;   // of the window: the pages'
    } cases[] = {{0, false, 0}, {0, true, 1}, {1, false, 0}, {2, false, 0},
                 {4, true, 1},  {5, false, 0}, {5, true, 1}};
    for (const auto& c : cases) {
        for (int tenths = 180; tenths <= 220; tenths += 3) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << (c.kWh ? " kWh " : " MJ ") << tenths / 10.0);
            zone->SetValue(temp, Variant(tenths / 10.0), false, false, false);
            Module().Options().RapportkWh = c.kWh;
            Fill(report, c.type);
            THouseBalance window(Module(), *building);
            window.LoadZoneBalances();
            window.ChangeUnit(c.unit);
            const TMemTable& t = window.Balance();
            ASSERT_EQ(t.rowCount(), 3);
            ASSERT_EQ(rows.rowCount(), 2);
            for (int r = 0; r < 2; ++r)
                EXPECT_EQ(ReportNumber(t.asFloat(r, "WAU"), 1), ReportNumber(rows.asFloat(r, "Qh"), 1)) << r;
            const QString building = ReportNumber(t.asFloat(2, "WAU"), 1);
            const QStringList total = BalanceTotalRow(report);
            ASSERT_GT(total.size(), 6);
            EXPECT_EQ(total[6], building) << "the form's total row";
            // Page 1 rounds the one figure once, not the total row's tenth.
            EXPECT_EQ(ReportNumber(sheet.asFloat(0, "27"), 0), ReportNumber(t.asFloat(2, "WAU"), 0)) << "page 1";
            if (c.type == 1) {
                EXPECT_EQ(window.Smiley(true) == TSmiley::Yes, sheet.asBool(0, "28"));
            }
            if (c.type == 5) {
                QString page1;
                ASSERT_TRUE(report.ReportData().Variable(QStringLiteral("QhBuilding"), page1));
                EXPECT_EQ(page1, building) << "the Italian page 1";
            }
        }
    }
}
