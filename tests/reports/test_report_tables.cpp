// The element, bridge, orientation and construction tables, the Minergie and
// Minergie-P tables, the form E1 and the active-solar balance of the report
// module, on the sample house examples/Maison.bld (one heated zone on
// "Lausanne": four walls of one construction, a roof, a floor on the ground
// 0.5 m deep, five windows, an entrance door and a balcony bridge on the
// south wall) and on small cases worked by hand.
#include "report_fixture.h"

#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "reports/udmReport3SIA380.h"
#include "shell/uBatchCalc.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSolarStock.h"
#include "uBuildingFigures.h"
#include "uElemBuilding.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace {

// Row of a table whose text column holds the text; -1 when none does.
int FindRow(const TMemTable& t, const char* field, const QString& text)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.asText(r, field) == text)
            return r;
    return -1;
}

class ReportTablesTest : public SampleHouseTest {
protected:
    void SetUp() override
    {
        SampleHouseTest::SetUp();
        if (HasFatalFailure())
            return;
        for (TElement* e : CollectZoneElements(*zone)) {
            if (e->Name().startsWith(QStringLiteral("Fa")) && e->IsA<TElemEnvWalls>())
                walls[static_cast<TElemEnveloppe*>(e)->GetOrientation()] = static_cast<TElemEnveloppe*>(e);
            if (auto* w = dynamic_cast<TElemItemWindow*>(e))
                windows << w;
        }
        ASSERT_EQ(walls.size(), 4u);
        ASSERT_EQ(windows.size(), 5);
    }

    // The E1 option alone (the other declarations off).
    void SetE1(bool on)
    {
        TShellOptions& o = Module().Options();
        o.RapportE1 = on;
        o.RapportEItalie = false;
        o.RapportETessin = false;
        o.RapportECantonEst = false;
        Module().ApplyReportOptions();
    }

    // One pass under the calculation type with the given value-set mode
    // (-1: the type's own).
    std::unique_ptr<TdmReport3SIA380> Run(int calcType, int mode = -1)
    {
        auto report = std::make_unique<TdmReport3SIA380>(Module());
        Fill(*report, calcType, mode);
        return report;
    }

    std::map<double, TElemEnveloppe*> walls;   // by orientation
    QList<TElemItemWindow*> windows;
};

}  // namespace

// ---- Element and bridge rows --------------------------------------------------------------

TEST_F(ReportTablesTest, ElementRowsOfTheSampleHouse)
{
    SetE1(true);
    auto report = Run(1);
    const TMemTable& t = report->Table("kbmEnveloppeElements");
    ASSERT_EQ(t.rowCount(), 1 + 6 + 6);   // the zone, six surfaces, five windows and a door
    EXPECT_EQ(t.asInt(0, "Level"), 1);
    EXPECT_EQ(t.asText(0, "NameItem"), zone->Name());
    EXPECT_TRUE(t.isNull(0, "Area"));

    // The south wall: net area, its own orientation and tilt, its SIA code.
    TElemEnveloppe* south = walls.at(180);
    const int w = FindRow(t, "NameItem", south->Name());
    ASSERT_GE(w, 0);
    EXPECT_EQ(t.asInt(w, "Level"), 2);
    EXPECT_NEAR(t.asFloat(w, "Area"), 36.4 - 3 * 2.4 - 2 * 1.56, 1e-9);
    EXPECT_EQ(t.asFloat(w, "Orientation"), 180);
    EXPECT_EQ(t.asFloat(w, "Inclinaison"), 90);
    EXPECT_EQ(t.asText(w, "Code"), south->SIACode());
    EXPECT_TRUE(t.isNull(w, "GValue"));
    const double u = RoundDigits(south->HPerArea(), 2);
    const double b = south->MeanReductionFactor();
    EXPECT_EQ(t.asFloat(w, "UValue"), u);
    EXPECT_EQ(t.asFloat(w, "B"), RoundDigits(b, 2));
    EXPECT_EQ(t.asFloat(w, "AbU"), RoundDigits(t.asFloat(w, "Area") * b * u, 1));
    EXPECT_TRUE(t.asText(w, "Models").startsWith(u'M'));

    // Items follow their surface: three blanks before the name, the area of
    // every window of the row, the parent's orientation.
    TElemItemWindow* big = nullptr;
    for (TElemItemWindow* win : windows)
        if (win->GetNbObjects() == 3)
            big = win;
    ASSERT_NE(big, nullptr);
    const int r = FindRow(t, "NameItem", QStringLiteral("   ") + big->Name());
    ASSERT_GE(r, 0);
    EXPECT_EQ(t.asInt(r, "Level"), 3);
    EXPECT_NEAR(t.asFloat(r, "Area"), 7.2, 1e-9);
    EXPECT_EQ(t.asInt(r, "NbElem"), 3);
    EXPECT_EQ(t.asFloat(r, "Orientation"), 180);
    // The g of the balance: under SIA 380/1 0.9 x the glazing's Gp of 0.63.
    EXPECT_DOUBLE_EQ(t.asFloat(r, "GValue"), 0.9 * 0.63);
    EXPECT_DOUBLE_EQ(t.asFloat(r, "GValue"), big->GetG());
    EXPECT_TRUE(t.asText(r, "Models").startsWith(u'F'));

    // The door has a fixed U: no construction model.
    int door = -1;
    for (int i = 0; i < t.rowCount(); ++i)
        if (t.asText(i, "NameItem").startsWith(QStringLiteral("   Porte")))
            door = i;
    ASSERT_GE(door, 0);
    EXPECT_EQ(t.asText(door, "Models"), QString());
    EXPECT_TRUE(t.isNull(door, "GValue"));

    // The floor lies on the ground 0.5 m deep.
    int floor = -1;
    for (int i = 0; i < t.rowCount(); ++i)
        if (t.asText(i, "NameItem") == QStringLiteral("Dalle sur terrain"))
            floor = i;
    ASSERT_GE(floor, 0);
    EXPECT_TRUE(t.asText(floor, "Adjacient").contains(QStringLiteral("0.5 m")))
        << t.asText(floor, "Adjacient").toStdString();
    // A floor faces no compass direction: no orientation, its tilt kept.
    EXPECT_TRUE(t.isNull(floor, "Orientation"));
    EXPECT_FALSE(t.isNull(floor, "Inclinaison"));

    // Beside each row its unrounded figures, from which the pages total.
    const TMemTable* exact = report->ExactTable(QStringLiteral("kbmEnveloppeElements"));
    ASSERT_NE(exact, nullptr);
    ASSERT_EQ(exact->rowCount(), t.rowCount());
    EXPECT_DOUBLE_EQ(exact->asFloat(w, "AbU"), t.asFloat(w, "Area") * b * south->HPerArea());
    EXPECT_EQ(RoundDigits(exact->asFloat(w, "AbU"), 1), t.asFloat(w, "AbU"));
    EXPECT_EQ(report->ExactTable(QStringLiteral("kbmZoneArea")), nullptr);
}

TEST_F(ReportTablesTest, ThermalBridgesAndTheirSums)
{
    auto report = Run(1);
    const TMemTable& linear = report->Table("kbmThermaLinearbridge");
    ASSERT_EQ(linear.rowCount(), 1);
    EXPECT_EQ(linear.asText(0, "Designation"), QStringLiteral("Dalle de balcon"));
    EXPECT_EQ(linear.asText(0, "Code"), QStringLiteral("L1"));   // a balcony slab
    EXPECT_EQ(linear.asFloat(0, "Value"), 0.3);
    EXPECT_EQ(linear.asFloat(0, "Length"), 4.5);
    // psi x l x b with the factor the balance uses; the type sum is the
    // same figure, so that row and sum agree once rounded.
    double b = 0;
    for (TElement* e : CollectZoneElements(*zone))
        if (e->IsA<TElemItemThermLin>())
            b = e->MeanReductionFactor();
    EXPECT_EQ(linear.asFloat(0, "b"), RoundDigits(b, 2));
    EXPECT_EQ(linear.asFloat(0, "mphi"), RoundDigits(0.3 * 4.5 * b, 2));
    EXPECT_EQ(linear.asText(0, "ParentName"), walls.at(180)->Name());
    const TMemTable& sheet = report->Table("kbmInformationSheet");
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "Tipo1"), 0.3 * 4.5 * b);
    EXPECT_EQ(RoundDigits(sheet.asFloat(0, "Tipo1"), 2), linear.asFloat(0, "mphi"));
    EXPECT_DOUBLE_EQ(report->ExactTable(QStringLiteral("kbmThermaLinearbridge"))->asFloat(0, "mphi"),
                     sheet.asFloat(0, "Tipo1"));
    for (const char* other : {"Tipo2", "Tipo3", "Tipo4", "Tipo5"})
        EXPECT_EQ(sheet.asFloat(0, other), 0) << other;

    // No point bridge: the report still has one empty row.
    const TMemTable& points = report->Table("kbmThermalPonctuelBridge");
    ASSERT_EQ(points.rowCount(), 1);
    EXPECT_TRUE(points.isNull(0, "Designation"));
    EXPECT_TRUE(points.isNull(0, "mchi"));

    // Outside the SIA family the codes are "-"; a point bridge is counted.
    auto* pt = TElement::Create<TElemItemThermPt>(walls.at(0), QStringLiteral("Consoles"));
    pt->SetValue(pt->PropertyIndex(QStringLiteral("NbThermalPtBriges")), Variant(4), false, false, false);
    pt->SetValue(pt->PropertyIndex(QStringLiteral("U_Value_Pt")), Variant(0.25), false, false, false);
    report = Run(4);
    const TMemTable& en = report->Table("kbmThermalPonctuelBridge");
    ASSERT_EQ(en.rowCount(), 1);
    EXPECT_EQ(en.asText(0, "Code"), QStringLiteral("-"));
    EXPECT_EQ(en.asInt(0, "Numbers"), 4);
    EXPECT_EQ(en.asFloat(0, "mchi"), RoundDigits(4 * 0.25 * pt->MeanReductionFactor(), 2));
    EXPECT_EQ(report->Table("kbmThermaLinearbridge").asText(0, "Code"), QStringLiteral("-"));

    // Without the linear bridge: one empty row.
    for (TElement* e : CollectZoneElements(*zone))
        if (e->IsA<TElemItemThermLin>())
            e->MoveToTrash();
    report = Run(1);
    ASSERT_EQ(report->Table("kbmThermaLinearbridge").rowCount(), 1);
    EXPECT_TRUE(report->Table("kbmThermaLinearbridge").isNull(0, "Code"));
    EXPECT_EQ(report->Table("kbmInformationSheet").asFloat(0, "Tipo1"), 0);
}

// Italian calculation: windows and doors show their permeability class, the
// window its effective g.
TEST_F(ReportTablesTest, ItalianCodesAndEffectiveG)
{
    auto report = Run(5);
    const TMemTable& t = report->Table("kbmEnveloppeElements");
    const int r = FindRow(t, "NameItem", QStringLiteral("   ") + windows[0]->Name());
    ASSERT_GE(r, 0);
    EXPECT_EQ(t.asText(r, "Code"), QStringLiteral("A3"));   // class 1
    EXPECT_DOUBLE_EQ(t.asFloat(r, "GValue"), windows[0]->GetG());
    EXPECT_EQ(t.asText(FindRow(t, "NameItem", walls.at(90)->Name()), "Code"), QStringLiteral("-"));
}

// The SBEM calculation gives the elements their construction codes without
// a declaration option; the construction tables belong to the declarations.
TEST_F(ReportTablesTest, SbemTypeCodesTheConstructions)
{
    SetE1(false);
    auto report = Run(6);
    const TMemTable& t = report->Table("kbmEnveloppeElements");
    const int east = FindRow(t, "NameItem", walls.at(90)->Name());
    EXPECT_TRUE(t.asText(east, "Models").startsWith(u'M'));
    EXPECT_EQ(t.asText(east, "Code"), QStringLiteral("-"));
    EXPECT_FALSE(report->WindowKeys().isEmpty());
    EXPECT_EQ(report->Table("kbmModelsWall").rowCount(), 0);
    ExpectFiniteTables(*report);
}

// ---- Areas by orientation -------------------------------------------------------------------

TEST(ReportOrientation, SectorOfAnAzimuth)
{
    struct Case { double azimuth; int column; };
    const Case cases[] = {{0, 2},     {22.5, 2},  {22.6, 3},  {67.4, 3},  {67.5, 4},
                          {112.5, 5}, {180, 6},   {202.5, 7}, {247.5, 8}, {292.5, 9},
                          {337.4, 9}, {337.5, 2}, {360, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(TdmReport3SIA380::OrientationColumn(c.azimuth), c.column) << c.azimuth;
}

TEST_F(ReportTablesTest, OrientationRowOfTheSampleHouse)
{
    auto report = Run(1);
    const TMemTable& t = report->Table("kbmBFactor");
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.asInt(0, "idHeatedZone"), 0);
    EXPECT_NEAR(t.asFloat(0, "S1"), 36.4 - 10.32, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "S2"), 10.32, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "N2"), 2 * 0.72 + 2.2, 1e-9);   // windows and the door
    EXPECT_NEAR(t.asFloat(0, "S3"), 36.4, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "S4"), 10.32 / 36.4, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "R1"), 76.5, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "F1"), 76.5, 1e-9);
    EXPECT_EQ(t.asFloat(0, "NE1"), 0);
    EXPECT_EQ(t.asFloat(0, "NE4"), 0);   // no area: 0, not a division by zero
    const double openings = 10.32 + 1.56 + 3.64 + 1.56;
    EXPECT_NEAR(t.asFloat(0, "Total2"), openings, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "Total3"), 2 * 36.4 + 2 * 29.5 + 2 * 76.5, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "Total4"), openings / t.asFloat(0, "Total3"), 1e-12);

    // Unshaded share of the south aperture.
    double a = 0, as = 0;
    for (TElemItemWindow* w : windows)
        if (w->Parent() == walls.at(180)) {
            const double ap = w->GetTotalArea() * w->GetG() * (1 - w->GetFrameFraction());
            a += ap;
            as += ap * w->GetMeanShadingFactor();
        }
    EXPECT_NEAR(t.asFloat(0, "S5"), 1 - as / a, 1e-12);
    EXPECT_EQ(t.asFloat(0, "NE5"), 1);
    EXPECT_TRUE(t.isNull(0, "F5"));
    EXPECT_TRUE(t.isNull(0, "Total5"));

    const double ratio = openings / zone->GetSRE() * 100;
    EXPECT_NEAR(t.asFloat(0, "RTransSRE"), ratio, 1e-9);
    EXPECT_NEAR(report->Table("kbmInformationSheet").asFloat(0, "RappTransSRE"), ratio, 1e-9);
}

// A wall of a second zone against the house, facing east from its own zone,
// counts in the west column of the house; the second zone, without storeys,
// gets rows without NaN or infinite values.
TEST_F(ReportTablesTest, WallOfANeighbouringZoneSeenFromTheOtherSide)
{
    auto* annex = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Annexe"));
    auto* wall = TElement::Create<TElemEnvWalls>(annex, QStringLiteral("Mur mitoyen"));
    wall->SetOrientation(Variant(90.0), false, false, false);
    wall->SetArea_B(Variant(10.0), false, false, false);
    wall->SetAgainst_P(Variant(3), false, false, false);
    wall->SetLink(zone);
    ASSERT_TRUE(CollectZoneElements(*zone).contains(wall));

    auto report = Run(1);
    const TMemTable& t = report->Table("kbmBFactor");
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_NEAR(t.asFloat(0, "W1"), 29.5 - 1.56 + 10, 1e-9);
    EXPECT_NEAR(t.asFloat(0, "E1"), 29.5 - 1.56, 1e-9);
    EXPECT_EQ(t.asInt(1, "idHeatedZone"), 1);
    EXPECT_NEAR(t.asFloat(1, "E1"), 10, 1e-9);
    EXPECT_EQ(t.asFloat(1, "RTransSRE"), 0);
    // The element table lists the wall only in its own zone.
    const TMemTable& elements = report->Table("kbmEnveloppeElements");
    int rows = 0;
    for (int r = 0; r < elements.rowCount(); ++r)
        rows += elements.asText(r, "NameItem") == wall->Name() ? 1 : 0;
    EXPECT_EQ(rows, 1);
    // It stands against the zone named, not against a kind of zone.
    const int row = FindRow(elements, "NameItem", wall->Name());
    ASSERT_GE(row, 0);
    EXPECT_EQ(elements.asText(row, "Adjacient"), zone->Name());
    ExpectFiniteTables(*report);
}

// ---- Constructions -------------------------------------------------------------------------

TEST_F(ReportTablesTest, WallAndWindowConstructions)
{
    SetE1(true);
    // The west wall differs from the east and north walls by its inner
    // humidity only.
    walls.at(270)->SetU_Element_HRInt(Variant(0.6), false, false, false);
    auto report = Run(1);
    const TMemTable& t = report->Table("kbmEnveloppeElements");
    auto code = [&](const TElement* e) {
        return t.asText(FindRow(t, "NameItem", e->Name()), "Models");
    };
    EXPECT_EQ(code(walls.at(90)), code(walls.at(0)));
    EXPECT_NE(code(walls.at(270)), code(walls.at(90)));
    EXPECT_FALSE(code(walls.at(90)).isEmpty());

    const QStringList keys = report->WallKeys();
    const TMemTable& models = report->Table("kbmModelsWall");
    ASSERT_EQ(models.rowCount(), keys.size());
    TWallModelParts east;
    const int n = code(walls.at(90)).mid(1).toInt();
    ASSERT_TRUE(TdmReport3SIA380::ParseWallModelKey(keys.at(n), east));
    EXPECT_EQ(east.HRInt, 0.5);
    EXPECT_EQ(east.TempExt, -10);
    EXPECT_EQ(east.Against, 0);
    EXPECT_EQ(east.BoundaryKind, 3);
    EXPECT_DOUBLE_EQ(east.U, walls.at(90)->HPerArea());
    EXPECT_DOUBLE_EQ(models.asFloat(n, "UValueWith"), walls.at(90)->HPerArea());
    EXPECT_DOUBLE_EQ(models.asFloat(n, "UValueWithout"), walls.at(90)->UsedU());
    EXPECT_TRUE(models.isNull(n, "TypeThermal"));   // no bridge of its own
    EXPECT_FALSE(models.asBool(n, "VentilatedWall"));
    EXPECT_FALSE(TdmReport3SIA380::ParseWallModelKey(QStringLiteral("a;b;1"), east));

    // The layer rows of each construction: boundary rows and four layers.
    const TMemTable& layers = report->Table("kbmModelWallsCouches");
    int eastLayers = 0;
    for (int r = 0; r < layers.rowCount(); ++r)
        eastLayers += layers.asInt(r, "idModel") == n ? 1 : 0;
    EXPECT_GE(eastLayers, 4);

    // Windows: one model per distinct key, the glazing found in the library.
    const TMemTable& win = report->Table("kbmModelsWindow");
    ASSERT_EQ(win.rowCount(), report->WindowKeys().size());
    ASSERT_GE(win.rowCount(), 2);
    EXPECT_EQ(win.asInt(0, "idModel"), 0);
    EXPECT_EQ(win.asFloat(0, "GlzGp"), 0.63);
    EXPECT_EQ(win.asFloat(0, "GlzGg"), 0.57);
    EXPECT_EQ(win.asFloat(0, "GlzU"), 1.1);
    EXPECT_FALSE(win.asText(0, "GlzName").isEmpty());
    // The norm of the glazing as the glazing library names it to the user,
    // not the library's stored word ("autre").
    for (int r = 0; r < win.rowCount(); ++r)
        EXPECT_TRUE((QStringList{QStringLiteral("Autres normes"), QStringLiteral("EN673/EN410"),
                                 QStringLiteral("EN673/DIN67507")})
                        .contains(win.asText(r, "norme")))
            << win.asText(r, "norme").toStdString();
    // A glazing of the library's other norms reads as such, not as the
    // library's stored word "autre".
    TGlazing* other = Module().Glazings().FindGlazing(QStringLiteral("{85112CA6-87D2-5B35-A3E9-8BFA1E89A9A5}"));
    ASSERT_NE(other, nullptr);
    windows[4]->SetGlazing(other, false, false, false);
    const auto otherReport = Run(1);
    QStringList norms;
    for (int r = 0; r < otherReport->Table("kbmModelsWindow").rowCount(); ++r)
        norms << otherReport->Table("kbmModelsWindow").asText(r, "norme");
    EXPECT_TRUE(norms.contains(QStringLiteral("Autres normes"))) << norms.join(u'|').toStdString();
    EXPECT_FALSE(norms.contains(QStringLiteral("autre")));
    const int f = FindRow(t, "NameItem", QStringLiteral("   ") + windows[0]->Name());
    const int model = t.asText(f, "Models").mid(1).toInt();
    EXPECT_EQ(win.asFloat(model, "Frm_Fraction"), windows[0]->GetFrameFraction());
    EXPECT_EQ(win.asFloat(model, "Lenght1"), RoundDigits(windows[0]->GetEdgeLength(), 2));
    EXPECT_EQ(win.asFloat(model, "Angle"), windows[0]->GetShd_horizonAngle());

    // Without a declaration option the pass computes no construction; any
    // one of them is enough.
    SetE1(false);
    report = Run(1);
    EXPECT_EQ(report->Table("kbmModelsWall").rowCount(), 0);
    EXPECT_EQ(report->Table("kbmModelsWindow").rowCount(), 0);
    EXPECT_EQ(report->Table("kbmEnveloppeElements").asText(1, "Models"), QString());
    Module().Options().RapportETessin = true;
    EXPECT_EQ(Run(1)->Table("kbmModelsWall").rowCount(), keys.size());
}

// ---- Minergie and Minergie-P ------------------------------------------------------------------

TEST(ReportMinergie, StationIndex)
{
    EXPECT_EQ(TdmReport3SIA380::MinergieStationIndex(QStringLiteral("Airolo")), 2);
    EXPECT_EQ(TdmReport3SIA380::MinergieStationIndex(QStringLiteral("lausanne")), 34);
    EXPECT_EQ(TdmReport3SIA380::MinergieStationIndex(QStringLiteral("ZÜRICH SMA")), 57);
    EXPECT_EQ(TdmReport3SIA380::MinergieStationIndex(QStringLiteral("Nowhere")), 1);
}

// Two zones worked by hand. A: 100 m2, A/SRE 1.0, limit 200; B: 50 m2, A/SRE
// 1.6, limit 250: the building's weighted A/SRE is 1.2.
TEST_F(ReportTablesTest, MinergiePSummaryWorkedByHand)
{
    TdmReport3SIA380 report(Module());
    TMemTable& rows = report.Table("kbmMinergieP");
    TMemTable& exact = *report.ExactTable("kbmMinergieP");   // the figures the summary is formed from
    TMemTable& zones = report.Table("kbmZoneArea");
    for (TMemTable* t : {&rows, &exact}) {
        t->appendRow({Variant(0), Variant(100.0), Variant(100.0), Variant(120.0), Variant(150.0),
                      Variant(10.0), Variant(0.3), Variant(0.7), Variant(QStringLiteral("A"))});
        t->appendRow({Variant(1), Variant(50.0), Variant(50.0), Variant(60.0), Variant(90.0),
                      Variant(16.0), Variant(0.6), Variant(0.4), Variant(QStringLiteral("B"))});
    }
    zones.appendRow({Variant(0), Variant(QStringLiteral("A")), Variant(QString()), Variant(2),
                     Variant(100.0), Variant(100.0), Variant(1.0), Variant(200.0)});
    zones.appendRow({Variant(1), Variant(QStringLiteral("B")), Variant(QString()), Variant(2),
                     Variant(50.0), Variant(50.0), Variant(1.6), Variant(250.0)});
    // The first page's requirement: the building's A/SRE of 1.2 is not below
    // 1.1, so 0.2 x the mean limit of 216.7, rounded.
    TMemTable& sheet = report.Table("kbmInformationSheet");
    std::vector<Variant> sheetRow(23, Variant(QString()));
    sheetRow.insert(sheetRow.end(), {Variant(150.0), Variant(1.2), Variant(43.0)});
    sheet.appendRow(sheetRow);
    report.FillMinergiePTable();
    const TMemTable& info = report.Table("kbmMinergiePInformation");
    ASSERT_EQ(info.rowCount(), 1);
    EXPECT_EQ(info.asFloat(0, "1"), 150);
    EXPECT_EQ(info.asFloat(0, "2"), 150);
    EXPECT_NEAR(info.asFloat(0, "3"), 0.4, 1e-12);
    EXPECT_NEAR(info.asFloat(0, "4"), 0.6, 1e-12);
    EXPECT_NEAR(info.asFloat(0, "5"), 100, 1e-12);
    EXPECT_NEAR(info.asFloat(0, "6"), 130, 1e-12);
    EXPECT_NEAR(info.asFloat(0, "7"), 12, 1e-12);
    EXPECT_NEAR(info.asFloat(0, "8"), 1.2, 1e-12);
    // One requirement on both pages: the verdict's 43, not the running sum
    // (36 x 100 + 0.2 x 250 x 50) / 150 = 40.7 in which zone A counted
    // against its own A/SRE.
    EXPECT_EQ(info.asFloat(0, "9"), 43);

    // Compact zones: the first page says 36, and so does this one.
    sheet.setValue(0, "26", Variant(36.0));
    report.FillMinergiePTable();
    EXPECT_EQ(info.asFloat(0, "9"), 36);
    rows.clearRows();
    exact.clearRows();
    zones.clearRows();
    report.FillMinergiePTable();
    ASSERT_EQ(info.rowCount(), 1);
    for (int f = 0; f < info.fieldCount(); ++f)
        EXPECT_EQ(info.asFloat(0, f), 0) << f;
}

// The two Minergie-P passes fill the zone's row: the Minergie values from
// the first, the Minergie-P demand, power and air rate from the second.
TEST_F(ReportTablesTest, MinergiePPassesOfTheSampleHouse)
{
    building->SetNormForCalculus(3, false, false, false);
    building->ResetResultsTree();
    TdmReport3SIA380 report(Module());
    report.ClearMinergieTables();
    bool done = false;
    double qh = 0;
    report.FillReportTables(done, qh, 2);
    const double minergieQh = report.Table("kbmThermalBalance").asFloat(0, "Qh");
    const double exactMinergieQh = report.ExactTable("kbmThermalBalance")->asFloat(0, "Qh");
    const TMemTable& rows = report.Table("kbmMinergieP");
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asInt(0, "idHeatedZone"), 0);
    EXPECT_EQ(rows.asFloat(0, "AreaB"), 153);
    EXPECT_EQ(rows.asFloat(0, "Qeff"), minergieQh);
    EXPECT_EQ(rows.asFloat(0, "Qmp"), 0);
    EXPECT_EQ(rows.asText(0, "ZoneName"), zone->Name());

    report.FillReportTables(done, qh, 3);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asFloat(0, "Qmp"), report.Table("kbmThermalBalance").asFloat(0, "Qh"));
    EXPECT_GT(rows.asFloat(0, "Power"), 0);
    THeatedZoneData data(*zone);
    EXPECT_EQ(rows.asFloat(0, "Airmp"), MinergiePVentilationCoefficient(data));
    report.FillMinergiePTable();
    const TMemTable& info = report.Table("kbmMinergiePInformation");
    EXPECT_EQ(info.asFloat(0, "1"), 153);
    // The building's demand from the row as printed, as the page's total row.
    EXPECT_EQ(info.asFloat(0, "6"), minergieQh);
    EXPECT_EQ(RoundDigits(exactMinergieQh, 1), minergieQh);
    const double asre = report.Table("kbmZoneArea").asFloat(0, "ASRE");
    EXPECT_NEAR(info.asFloat(0, "8"), asre, 1e-12);
    EXPECT_EQ(info.asFloat(0, "9"), report.Table("kbmInformationSheet").asFloat(0, "26"));
    EXPECT_EQ(info.asFloat(0, "9"),
              asre < 1.1 ? 36 : RoundDigits(0.2 * report.Table("kbmZoneArea").asFloat(0, "CH"), 0));
    ExpectFiniteTables(report);
}

TEST_F(ReportTablesTest, MinergieSheetValuesAfterTheSecondPass)
{
    building->SetNormForCalculus(2, false, false, false);
    building->ResetResultsTree();
    TdmReport3SIA380 report(Module());
    report.ClearMinergieTables();
    bool done = false;
    double minergieQh = 0, projectQh = 0;
    report.FillReportTables(done, minergieQh, 2);
    report.FillReportTables(done, projectQh, 1);
    report.SetMinergieSheetValues(minergieQh, projectQh);
    const TMemTable& sheet = report.Table("kbmInformationSheet");
    // Each pass's mean as it comes, not rounded again: the forms round them
    // as they print them.
    EXPECT_EQ(sheet.asFloat(0, "27"), projectQh);
    EXPECT_EQ(sheet.asFloat(0, "MinQh"), minergieQh);
    EXPECT_EQ(sheet.asFloat(0, "SRE0"), 153);
    EXPECT_EQ(sheet.asFloat(0, "Airchange"),
              report.Table("kbmThermalBalanceMinergie").asFloat(0, "DebVent"));
    EXPECT_EQ(sheet.asText(0, "QhTitle"), Module().QhTitle());
}

// The building's mean heating demand of a pass is the mean of the zones'
// demands as the balance rows hold them (one decimal), weighted by their AE,
// unrounded (each place rounds it once): in a house of two zones not the
// mean of the unrounded figures.
TEST_F(ReportTablesTest, MeanDemandOfAPassIsTheMeanOfTheBalanceRows)
{
    zone->Duplicate(building);
    ASSERT_EQ(building->HeatedZones().size(), 2);
    auto* second = static_cast<TElemZoneHeated*>(building->HeatedZones().value(1));
    second->SetValue(second->PropertyIndex(QStringLiteral("Cat_Building")), Variant(3), false, false, false);
    for (const int calcType : {1, 2}) {
        SCOPED_TRACE(calcType);
        TdmReport3SIA380 report(Module());
        building->SetNormForCalculus(calcType, false, false, false);
        building->ResetResultsTree();
        report.ClearMinergieTables();
        bool done = false;
        double qh = 0;
        report.FillReportTables(done, qh, Module().SIAVariant());
        const TMemTable& rows = report.Table(QStringLiteral("kbmThermalBalance"));
        const TMemTable& exact = *report.ExactTable(QStringLiteral("kbmThermalBalance"));
        ASSERT_EQ(rows.rowCount(), 2);
        double sre = 0, sreQh = 0, exactQh = 0;
        for (int r = 0; r < 2; ++r) {
            sre += rows.asFloat(r, "SRE");
            sreQh += rows.asFloat(r, "SRE") * rows.asFloat(r, "Qh");
            exactQh += rows.asFloat(r, "SRE") * exact.asFloat(r, "Qh");
        }
        ASSERT_NE(rows.asFloat(0, "Qh"), rows.asFloat(1, "Qh"));
        ASSERT_GT(std::abs(exactQh / sre - sreQh / sre), 1e-6);   // the two means differ here
        EXPECT_NEAR(qh, sreQh / sre, 1e-9);
        EXPECT_EQ(report.Table(QStringLiteral("kbmInformationSheet")).asFloat(0, "27"), RoundDigits(qh, 0));
    }
    // The Minergie sheet holds the means of the two passes so, in the
    // results file too.
    TdmReport3SIA380 report(Module());
    building->SetNormForCalculus(2, false, false, false);
    building->ResetResultsTree();
    FillBatchReport(report, 2);
    const TMemTable& rows = report.Table(QStringLiteral("kbmThermalBalanceMinergie"));
    std::vector<std::pair<double, double>> qhRows;
    for (int r = 0; r < rows.rowCount(); ++r)
        qhRows.emplace_back(rows.asFloat(r, "SRE"), rows.asFloat(r, "Qh"));
    EXPECT_DOUBLE_EQ(report.Table(QStringLiteral("kbmInformationSheet")).asFloat(0, "MinQh"),
                     BuildingHeatingDemand(qhRows));
}

// ---- Form E1 -----------------------------------------------------------------------------------

TEST_F(ReportTablesTest, FormE1OfTheSampleHouse)
{
    SetE1(false);
    EXPECT_EQ(Run(1)->Table("kbmE1").rowCount(), 0);

    SetE1(true);
    building->SetValue(building->PropertyIndex(QStringLiteral("Cat_Trv")), Variant(2), false, false,
                       false);
    auto report = Run(1);
    const TMemTable& e1 = report->Table("kbmE1");
    ASSERT_EQ(e1.rowCount(), 1);
    const TMemTable& zoneArea = report->Table("kbmZoneArea");
    const int sre = static_cast<int>(std::lround(zoneArea.asFloat(0, "SRE")));
    EXPECT_EQ(e1.asFloat(0, "Altitude"), building->GetAltitude());
    EXPECT_TRUE(e1.asBool(0, "Oui"));
    EXPECT_FALSE(e1.asBool(0, "Non"));
    EXPECT_EQ(e1.asInt(0, "SRE1"), sre);
    EXPECT_TRUE(e1.isNull(0, "SRE2"));
    EXPECT_EQ(e1.asInt(0, "SRETOT"), sre);
    EXPECT_EQ(e1.asText(0, "scat1"), zoneArea.asText(0, "Category"));
    EXPECT_EQ(e1.asFloat(0, "SurfFenPPortes"), zoneArea.asFloat(0, "SurfWinDoor"));
    EXPECT_NEAR(e1.asFloat(0, "Rapport"), zoneArea.asFloat(0, "SurfWinDoor") / sre * 100, 1e-9);
    EXPECT_FALSE(e1.asBool(0, "Nouvelle"));
    EXPECT_TRUE(e1.asBool(0, "Transformation"));
    const int fg = zone->GetHtg_Reg();
    EXPECT_EQ(e1.asBool(0, "Regul1"), fg == 1);
    EXPECT_EQ(e1.asBool(0, "Regul2"), fg == 2);
    const TMemTable& env = report->Table("kbmEnveloppeArea");
    double envelope = 0;
    for (int r = 0; r < env.rowCount(); ++r)
        envelope += env.asFloat(r, "TotalAvec");
    EXPECT_NEAR(e1.asFloat(0, "totalSurface"), envelope, 1e-9);

    // Five zones: the form has room for four.
    for (int i = 0; i < 4; ++i)
        zone->Duplicate(building);
    ASSERT_EQ(building->HeatedZones().size(), 5);
    report = Run(1);
    const TMemTable& five = report->Table("kbmE1");
    for (const char* f : {"SRE1", "SRE2", "SRE3", "SRE4"})
        EXPECT_EQ(five.asInt(0, f), sre) << f;
    EXPECT_EQ(five.asInt(0, "SRETOT"), 4 * sre);
}

// No bridge anywhere: neither bridge elements nor an element with its own
// bridge length and coefficient.
TEST_F(ReportTablesTest, FormE1WithoutThermalBridges)
{
    SetE1(true);
    for (TElement* e : CollectZoneElements(*zone)) {
        if (e->IsA<TElemItemThermLin>())
            e->MoveToTrash();
        const int psi = e->PropertyIndex(QStringLiteral("U_Value_Lin"));
        if (psi >= 0)
            e->SetValue(psi, Variant(0.0), false, false, false);
    }
    auto report = Run(1);
    EXPECT_FALSE(report->Table("kbmE1").asBool(0, "Oui"));
}

// ---- Active solar heating -------------------------------------------------------------------

TEST_F(ReportTablesTest, ActiveSolarTablesWithCollectorAndStorage)
{
    TGlazing* type = Module().Glazings().FindGlazing(QStringLiteral("63FF9362-D6AB-57D4-92E6-8C0EF938EC1B"));
    if (!type)
        type = Module().Glazings().FindGlazing(QStringLiteral("{63FF9362-D6AB-57D4-92E6-8C0EF938EC1B}"));
    ASSERT_NE(type, nullptr);
    auto* collector = TElement::Create<TElemSolarCaptor>(building, QStringLiteral("Capteurs"));
    collector->SetArea_B(Variant(12.0), false, false, false);
    collector->SetIncline(Variant(45.0), false, false, false);
    collector->SetCollectorType(type, false, false, false);
    auto* storage = TElement::Create<TElemSolarStock>(building, QStringLiteral("Stock"));
    storage->SetVolume_net(Variant(2.0), false, false, false);
    storage->SetLink(zone);

    // Without solar heating the tables stay empty.
    auto report = Run(0);
    EXPECT_EQ(report->Table("kbmActifSolar_2").rowCount(), 0);
    EXPECT_EQ(report->Table("kbmInformationSheet").asFloat(0, "TotSolar"), 0);

    building->SetValue(building->PropertyIndex(QStringLiteral("Solar_Heating")), Variant(1), false,
                       false, false);
    report = Run(0);
    const TMemTable& info = report->Table("kbmSolarInfo");
    ASSERT_EQ(info.rowCount(), 1);
    EXPECT_EQ(info.asFloat(0, "Volume"), 2);
    EXPECT_EQ(info.asFloat(0, "Surface"), 12);
    EXPECT_EQ(info.asFloat(0, "T_min"), storage->GetT_Min());
    EXPECT_EQ(info.asFloat(0, "T_max"), storage->GetT_Max());

    // The storage balance month by month, carried from one month to the
    // next, for the probable (2) and the optimal (1) collector temperature.
    double yield2 = 0;
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        const TMemTable& t = report->Table(mode == 2 ? "kbmActifSolar_2" : "kbmActifSolar_1");
        ASSERT_EQ(t.rowCount(), 12);
        double stored = (building->GetT_Init() - storage->GetT_Min()) * 2 * 4.18;
        for (int m = 1; m <= 12; ++m) {
            const int r = m - 1;
            EXPECT_EQ(t.asInt(r, "C0"), m);
            double losses = 0, change = 0, yield = 0, temperature = 0, used = 0;
            const double demand = t.asFloat(r, "C7");
            storage->ComputeMonthlyBalance(m, mode, stored, losses, change, yield, temperature,
                                           demand, used);
            EXPECT_DOUBLE_EQ(t.asFloat(r, "C8"), yield);
            EXPECT_DOUBLE_EQ(t.asFloat(r, "C9"), -change);
            EXPECT_DOUBLE_EQ(t.asFloat(r, "C10"), demand - used);
            EXPECT_EQ(t.asFloat(r, "C11"), RoundDigits(temperature, 1));
            EXPECT_DOUBLE_EQ(t.asFloat(r, "C4"), t.asFloat(r, "C2") + t.asFloat(r, "C3"));
            EXPECT_NEAR(t.asFloat(r, "C6"), t.asFloat(r, "C4") * t.asFloat(r, "C5"),
                        std::fabs(t.asFloat(r, "C4")) * 0.005 + 1e-9);
            if (mode == 2)
                yield2 += yield;
        }
    }
    EXPECT_GT(yield2, 0);
    // The heating months carry a demand, the months outside the season none.
    const TMemTable& probable = report->Table("kbmActifSolar_2");
    EXPECT_GT(probable.asFloat(building->FirstHeatingMonth() - 1, "C7"), 0);
    EXPECT_GT(probable.asFloat(building->FirstHeatingMonth() - 1, "C1"), 0);
    EXPECT_EQ(report->Table("kbmInformationSheet").asFloat(0, "TotSolar"),
              RoundDigits(yield2 / report->Table("kbmInformationSheet").asFloat(0, "24"), 1));
    ExpectFiniteTables(*report);

    // A second storage: the tables show its balance alone.
    auto* second = TElement::Create<TElemSolarStock>(building, QStringLiteral("Stock 2"));
    second->SetVolume_net(Variant(3.0), false, false, false);
    second->SetLink(zone);
    report = Run(0);
    ASSERT_EQ(report->Table("kbmSolarInfo").rowCount(), 1);
    EXPECT_EQ(report->Table("kbmSolarInfo").asFloat(0, "Volume"), 3);
    EXPECT_EQ(report->Table("kbmActifSolar_2").rowCount(), 12);
    EXPECT_EQ(report->Table("kbmActifSolar_1").rowCount(), 12);

    // The proof calculation has no active-solar table.
    EXPECT_EQ(Run(1)->Table("kbmActifSolar_1").rowCount(), 0);
}
