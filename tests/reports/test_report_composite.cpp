// Report layouts: reading, rendering with data, translation, and the
// composition of the sample house's report for each calculation type and
// report option.
#include "composition_fixture.h"

#include "TestSupport.h"
#include "reports/uReportLayout.h"
#include "reports/udmCantonModuleG.h"
#include "reports/udmReportItaly.h"
#include "reports/uTranslaterForFastReport.h"
#include "uErrors.h"
#include "uCoreServices.h"
#include "uTranslater.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace {

TReportLayout ParseLayout(const char* xml)
{
    return TReportLayout::Parse(QByteArray(xml), QStringLiteral("test.xml"));
}

// Zones with their levels, as the report tables hold them.
struct TSmallData {
    TMemTable zones{QStringLiteral("kbmZoneArea")};
    TMemTable levels{QStringLiteral("kbmSurfaceHeight")};
    TMemTable sheet{QStringLiteral("kbmInformationSheet")};
    TReportData data;

    TSmallData()
    {
        zones.addField(QStringLiteral("idHeatedZone"), TFieldType::Integer);
        zones.addField(QStringLiteral("ZoneName"), TFieldType::String, 20);
        zones.addField(QStringLiteral("SRE"), TFieldType::Float);
        zones.addField(QStringLiteral("Qh"), TFieldType::Float);
        zones.appendRow({Variant(0), Variant(QStringLiteral("Living <A&B>")), Variant(100.0), Variant(200.0)});
        zones.appendRow({Variant(1), Variant(QStringLiteral("Office")), Variant(300.0), Variant(100.0)});
        levels.addField(QStringLiteral("idHeatedZone"), TFieldType::Integer);
        levels.addField(QStringLiteral("Name"), TFieldType::String, 20);
        levels.appendRow({Variant(1), Variant(QStringLiteral("Ground floor"))});
        levels.appendRow({Variant(0), Variant(QStringLiteral("Cellar"))});
        levels.appendRow({Variant(1), Variant(QStringLiteral("First floor"))});
        sheet.addField(QStringLiteral("24"), TFieldType::Float);
        sheet.addField(QStringLiteral("28"), TFieldType::Boolean);
        sheet.addField(QStringLiteral("MJkWh"), TFieldType::String, 10);
        sheet.appendRow({Variant(153.1), Variant(1), Variant(QStringLiteral("[MJ/m"))});
        data.AddDataset(QStringLiteral("dfZoneArea"), &zones);
        data.AddDataset(QStringLiteral("dfSurfaceHeight"), &levels);
        data.AddDataset(QStringLiteral("dfInformationSheet"), &sheet);
        data.AddExact(QStringLiteral("dfZoneArea"), &zones);   // its rows hold the figures unrounded
        data.SetVariables({QStringLiteral("ApplicationName=Helvora"), QStringLiteral("GlobalJustification=-")});
        data.Date = QStringLiteral("12.12.2026");
    }
};

}  // namespace

TEST(ReportLayout, BadFilesNameTheFileAndLine)
{
    const char* cases[] = {
        "<notareport/>",
        "<report name=\"x\">\n<table/></report>",                        // table without dataset
        "<report name=\"x\">\n<unknown/></report>",
        "<report name=\"x\">\n<fields><column head=\"a\"/></fields></report>",  // column outside a table
        "<report name=\"x\">\n<table dataset=\"d\"><column decimals=\"z\"/></table></report>",
        "<report name=\"x\">\n<table dataset=\"d\" master=\"m\"/></report>",   // master without link
        "<report name=\"x\"><title>open",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        try {
            ParseLayout(xml);
            ADD_FAILURE() << "accepted";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("test.xml, line "))) << e.message().toStdString();
        }
    }
    EXPECT_THROW(TReportLayout::Load(QStringLiteral("/nonexistent/frX.xml")), EFormatError);
}

// A text written on several lines reads as one line, and the no-break space
// that sets off a French colon or semicolon stays where the layout puts it, so
// that the form set without a dictionary never leaves ':' alone at a line start.
TEST(ReportLayout, TextsKeepTheirNoBreakSpaces)
{
    const TReportLayout layout = ParseLayout(R"(<report name="frT">
      <title>  Annexe&#160;: ponts thermiques  </title>
      <text>Lieu et date&#160;: ....
            Signature&#160;: ....&#160;; fin</text>
    </report>)");
    ASSERT_EQ(layout.Nodes.size(), 2u);
    EXPECT_EQ(layout.Nodes[0].Text, QStringLiteral(u"Annexe\u00a0: ponts thermiques"));
    EXPECT_EQ(layout.Nodes[1].Text, QStringLiteral(u"Lieu et date\u00a0: .... Signature\u00a0: ....\u00a0; fin"));
}

TEST(ReportLayout, RendersRecordsDetailsTotalsAndVariables)
{
    TSmallData d;
    const TReportLayout layout = ParseLayout(R"(<report name="frT">
      <text>[ApplicationName] [GlobalJustification] [DATE] [dfInformationSheet."24"|1] [dfInformationSheet.28]
            [MJ/m2] [Unknown] [dfInformationSheet.Nope] [dfInformationSheet.MJkWh]²] [dfInformationSheet.a-b]</text>
      <text if="!dfInformationSheet.28">hidden</text>
      <table dataset="dfZoneArea">
        <column head="Zone" field="ZoneName"/>
        <column head="SRE" unit="m²" field="SRE" decimals="1" total="sum"/>
        <column head="Qh" field="Qh" decimals="2" total="wmean:SRE"/>
        <total>Sum</total>
      </table>
      <band dataset="dfZoneArea">
        <heading>Zone [dfZoneArea.ZoneName]</heading>
        <table dataset="dfSurfaceHeight" master="dfZoneArea" link="idHeatedZone">
          <column head="Level" field="Name"/>
        </table>
      </band>
    </report>)");
    QStringList unresolved;
    const QString html = RenderLayoutHtml(layout, d.data, &unresolved);

    EXPECT_TRUE(html.contains(QStringLiteral("Helvora - 12.12.2026 153.1 \u2612"))) << html.toStdString();
    // Not a reference: kept as written (a word joiner, which prints nothing,
    // keeps "m2" on the line of "MJ/").
    EXPECT_TRUE(QString(html).remove(QChar(0x2060)).contains(QStringLiteral("[MJ/m2]")));
    EXPECT_TRUE(html.contains(QStringLiteral("[MJ/m²]")));  // a field value followed by text
    EXPECT_EQ(unresolved, (QStringList{QStringLiteral("Unknown"), QStringLiteral("dfInformationSheet.Nope"),
                           QStringLiteral("dfInformationSheet.a-b")}));
    EXPECT_FALSE(html.contains(QStringLiteral("hidden")));
    // Data is escaped; numbers keep their decimals; totals: sum and SRE-weighted mean.
    EXPECT_TRUE(html.contains(QStringLiteral("Living &lt;A&amp;B&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral(">100.0<")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>400.0</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>125.00</b>")));   // (100*200 + 300*100) / 400
    EXPECT_TRUE(html.contains(QStringLiteral("<thead>")));         // heads repeat on each page
    // Each zone's levels only, under its own heading, in table order.
    const int living = html.indexOf(QStringLiteral("Zone Living"));
    const int office = html.indexOf(QStringLiteral("Zone Office"));
    ASSERT_GE(living, 0);
    ASSERT_GT(office, living);
    const int cellar = html.indexOf(QStringLiteral("Cellar"));
    EXPECT_GT(cellar, living);
    EXPECT_LT(cellar, office);
    EXPECT_GT(html.indexOf(QStringLiteral("Ground floor")), office);
    EXPECT_GT(html.indexOf(QStringLiteral("First floor")), html.indexOf(QStringLiteral("Ground floor")));
}

// A figure formed on the page rounds as a row rounded beforehand does, half
// away from zero: a lone zone's 390.15 m³ reads 390.2 in its row and in the
// total (the shortest decimal of 390.15 is below the tie).
TEST(ReportLayout, FiguresFormedOnThePageRoundAsTheRows)
{
    struct TCase {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{390.15, 1, "390.2"}, {-390.15, 1, "-390.2"}, {2.675, 2, "2.68"},
                 {-0.04, 1, "0.0"},    {0.0, 0, "0"},           {1.25, 0, "1"}};
    for (const TCase& c : cases) {
        EXPECT_EQ(ReportNumber(c.value, c.decimals), QLatin1String(c.text)) << c.value;
        EXPECT_EQ(ReportNumber(RoundDigits(c.value, c.decimals), c.decimals), QLatin1String(c.text)) << c.value;
    }

    TMemTable shown(QStringLiteral("kbmZones"));
    shown.addField(QStringLiteral("V"), TFieldType::Float);
    TMemTable exact(QStringLiteral("kbmZones"));
    exact.addField(QStringLiteral("V"), TFieldType::Float);
    shown.appendRow({Variant(RoundDigits(390.15, 1))});
    exact.appendRow({Variant(390.15)});
    TReportData data;
    data.AddDataset(QStringLiteral("dfZones"), &shown);
    data.AddExact(QStringLiteral("dfZones"), &exact);
    QStringList unresolved;
    const QString html = RenderLayoutHtml(ParseLayout(R"(<report name="frT">
      <table dataset="dfZones"><column head="V" field="V" decimals="1" total="sum"/><total>Total</total></table>
    </report>)"),
                                          data, &unresolved);
    EXPECT_EQ(unresolved, QStringList());
    EXPECT_EQ(html.count(QStringLiteral("390.2")), 2) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("390.1")));
}

// A total is the rounded sum of the unrounded figures, never the sum of the
// rounded rows; a grouped table totals each group; a column may show another
// dataset's record at the same position.
TEST(ReportLayout, TotalsFromExactFiguresGroupsAndSideColumns)
{
    auto rows = [](const char* name) {
        auto t = std::make_unique<TMemTable>(QLatin1String(name));
        t->addField(QStringLiteral("Level"), TFieldType::Integer);
        t->addField(QStringLiteral("Name"), TFieldType::String, 20);
        t->addField(QStringLiteral("H"), TFieldType::Float);
        return t;
    };
    // Three rows of 0.04 shown as 0.0: the total of what is printed would
    // read 0.0, the total of the figures 0.1. Zone B's row 1.06 shows 1.1.
    auto shown = rows("kbmElements");
    auto exact = rows("kbmElements");
    const double figures[] = {0.04, 0.04, 0.04, 1.06};
    shown->appendRow({Variant(1), Variant(QStringLiteral("Zone A"))});
    exact->appendRow({Variant(1), Variant(QStringLiteral("Zone A"))});
    for (int i = 0; i < 4; ++i) {
        if (i == 3) {
            shown->appendRow({Variant(1), Variant(QStringLiteral("Zone B"))});
            exact->appendRow({Variant(1), Variant(QStringLiteral("Zone B"))});
        }
        shown->appendRow({Variant(2), Variant(QStringLiteral("e%1").arg(i)), Variant(RoundDigits(figures[i], 1))});
        exact->appendRow({Variant(2), Variant(QStringLiteral("e%1").arg(i)), Variant(figures[i])});
    }
    TMemTable side(QStringLiteral("kbmSide"));
    side.addField(QStringLiteral("T"), TFieldType::Float);
    for (double t : {-8.0, -9.0})
        side.appendRow({Variant(t)});
    TReportData data;
    data.AddDataset(QStringLiteral("dfElements"), shown.get());
    data.AddDataset(QStringLiteral("dfSide"), &side);

    const TReportLayout layout = ParseLayout(R"(<report name="frT">
      <table dataset="dfElements" group="Level=1">
        <column head="Element" field="Name"/>
        <column head="H" field="H" decimals="1" total="sum"/>
        <total>Zone total</total>
      </table>
      <table dataset="dfElements"><column head="H" field="H" decimals="1" total="sum"/><total>All</total></table>
      <table dataset="dfElements"><column head="T" dataset="dfSide" field="T" decimals="1"/></table>
    </report>)");
    data.AddExact(QStringLiteral("dfElements"), exact.get());
    QStringList unresolved;
    const QString html = RenderLayoutHtml(layout, data, &unresolved);
    EXPECT_EQ(unresolved, QStringList());

    // The figures' totals, not those of what is printed (0.0 and 1.1).
    EXPECT_TRUE(html.contains(QStringLiteral("<b>0.1</b>"))) << html.toStdString();   // zone A: 0.12
    EXPECT_TRUE(html.contains(QStringLiteral("<b>1.2</b>")));                        // all: 1.18
    // One totals row per zone, each after its zone's rows.
    const int zoneB = html.indexOf(QStringLiteral("Zone B"));
    const int firstTotal = html.indexOf(QStringLiteral("Zone total"));
    EXPECT_GT(firstTotal, html.indexOf(QStringLiteral("e2")));
    EXPECT_LT(firstTotal, zoneB);
    EXPECT_GT(html.indexOf(QStringLiteral("Zone total"), firstTotal + 1), html.indexOf(QStringLiteral("e3")));
    EXPECT_EQ(html.count(QStringLiteral("Zone total")), 2);
    // The side column: the side record at the row's position, none past its end.
    EXPECT_TRUE(html.contains(QStringLiteral(">-8.0<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">-9.0<")));
}

// A total that cannot be formed from figures standing beside its rows is
// left blank and named, never formed from the rounded rows: no figures at
// all, a row too few, rows in another order (a table sorted without its
// figures), figures without the field.
TEST(ReportLayout, TotalWithoutMatchingFiguresIsBlankAndNamed)
{
    auto table = [](std::initializer_list<std::pair<const char*, double>> rows) {
        auto t = std::make_unique<TMemTable>(QStringLiteral("kbmBridges"));
        t->addField(QStringLiteral("Code"), TFieldType::String, 2);
        t->addField(QStringLiteral("H"), TFieldType::Float);
        for (const auto& [code, h] : rows)
            t->appendRow({Variant(QLatin1String(code)), Variant(h)});
        return t;
    };
    const auto shown = table({{"L1", 0.0}, {"L2", 0.0}});
    struct TCase {
        const char* name;
        std::unique_ptr<TMemTable> exact;
    };
    TCase cases[4] = {{"none", nullptr},
                      {"a row too few", table({{"L1", 0.04}})},
                      {"another order", table({{"L2", 0.04}, {"L1", 0.04}})},
                      {"no such field", nullptr}};
    cases[3].exact = std::make_unique<TMemTable>(QStringLiteral("kbmBridges"));
    cases[3].exact->addField(QStringLiteral("Code"), TFieldType::String, 2);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TReportData data;
        data.AddDataset(QStringLiteral("dfBridges"), shown.get());
        if (c.exact)
            data.AddExact(QStringLiteral("dfBridges"), c.exact.get());
        QStringList unresolved;
        const QString html = RenderLayoutHtml(ParseLayout(R"(<report name="frT">
          <table dataset="dfBridges"><column head="H" field="H" decimals="1" total="sum"/><total>Total</total></table>
        </report>)"),
                                              data, &unresolved);
        ASSERT_EQ(unresolved.size(), 1);
        EXPECT_TRUE(unresolved[0].startsWith(QStringLiteral("dfbridges.H total: "))) << unresolved[0].toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<b></b>"))) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("<b>0.0</b>")));
    }
}

// A verdict compares two figures as the page prints them, or a figure with a
// number written out; without a figure neither the verdict nor its opposite
// is printed.
TEST(ReportLayout, ComparisonConditionsJudgeThePrintedFigures)
{
    struct TCase {
        Variant a, b;
        const char* right;   // the other side: the field B or a number
        const char* decimals;
        const char* shown;   // "met", "not met" or "" for neither
    } cases[] = {
        {Variant(1.04), Variant(1.0), "dfSheet.B", "|1", "met"},       // 1.0 against 1.0
        {Variant(1.06), Variant(1.0), "dfSheet.B", "|1", "not met"},   // 1.1 against 1.0
        {Variant(1.04), Variant(1.0), "dfSheet.B", "", "not met"},     // unrounded
        {Variant::Null(), Variant(1.0), "dfSheet.B", "|1", ""},
        {Variant(10.04), Variant::Null(), "10", "|1", "met"},          // 10.0 against 10
        {Variant(10.06), Variant::Null(), "10", "|1", "not met"},
        {Variant::Null(), Variant::Null(), "10", "|1", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.right) + " " + c.shown);
        TMemTable t(QStringLiteral("kbmSheet"));
        t.addField(QStringLiteral("A"), TFieldType::Float);
        t.addField(QStringLiteral("B"), TFieldType::Float);
        t.appendRow({c.a, c.b});
        TReportData data;
        data.AddDataset(QStringLiteral("dfSheet"), &t);
        const QString xml = QStringLiteral(R"(<report name="frT">
          <text if="dfSheet.A&lt;=%2%1">[met]</text>
          <text if="!dfSheet.A&lt;=%2%1">[not met]</text></report>)")
                                .arg(QLatin1String(c.decimals), QLatin1String(c.right));
        const QString html = RenderLayoutHtml(TReportLayout::Parse(xml.toUtf8(), QStringLiteral("t.xml")), data);
        EXPECT_EQ(html.contains(QStringLiteral("[met]")), qstrcmp(c.shown, "met") == 0);
        EXPECT_EQ(html.contains(QStringLiteral("[not met]")), qstrcmp(c.shown, "not met") == 0);
    }
}

// A text on a report variable (no dash before an empty owner), conditions
// joined by "and" and "or", and a column whose cells stand only on the records that
// meet its condition (a conductivity for a layer, a surface coefficient for
// a boundary row, nothing for the room's air).
TEST(ReportLayout, VariableConjunctionAndCellConditions)
{
    TMemTable layers(QStringLiteral("kbmLayers"));
    layers.addField(QStringLiteral("Name"), TFieldType::String, 20);
    layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
    layers.addField(QStringLiteral("Value"), TFieldType::Float);
    layers.appendRow({Variant(QStringLiteral("Room")), Variant(0.0), Variant(0.0)});
    layers.appendRow({Variant(QStringLiteral("Surface")), Variant(0.0), Variant(7.692)});
    layers.appendRow({Variant(QStringLiteral("Brick")), Variant(0.15), Variant(0.44)});
    const TReportLayout layout = ParseLayout(R"(<report name="frT">
      <text if="Owner">[Owner] – [certification]</text>
      <text if="!Owner">[certification]</text>
      <text if="!certification or Owner and certification">Owned</text>
      <table dataset="dfLayers">
        <column head="Layer" field="Name"/>
        <column head="Lambda" field="Value" decimals="3" when="dfLayers.Thickness"/>
        <column head="h" field="Value" decimals="3" when="!dfLayers.Thickness and dfLayers.Value"/>
      </table></report>)");
    for (const char* owner : {"", "Bureau Dupont"}) {
        SCOPED_TRACE(owner);
        TReportData data;
        data.AddDataset(QStringLiteral("dfLayers"), &layers);
        data.SetVariables({QStringLiteral("Owner=") + QString::fromUtf8(owner),
                           QStringLiteral("certification=Helvora - calcul")});
        QStringList unresolved;
        const QString html = RenderLayoutHtml(layout, data, &unresolved);
        EXPECT_EQ(unresolved, QStringList());
        EXPECT_EQ(html.contains(QStringLiteral("– Helvora")), *owner != 0);
        EXPECT_TRUE(html.contains(QStringLiteral(">Helvora - calcul<")) || *owner != 0);
        EXPECT_EQ(html.contains(QStringLiteral(">Owned<")), *owner != 0);   // "or" takes any part
        // Cells in row order: Room: none; Surface: h only; Brick: lambda only.
        EXPECT_TRUE(html.contains(QStringLiteral("Room</td><td align=\"right\"></td><td align=\"right\"></td>")));
        EXPECT_TRUE(html.contains(QStringLiteral("Surface</td><td align=\"right\"></td><td align=\"right\">7.692</td>")));
        EXPECT_TRUE(html.contains(QStringLiteral("Brick</td><td align=\"right\">0.440</td><td align=\"right\"></td>")));
    }
}

TEST(ReportLayout, NumbersUseAPointWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Switzerland));
    EXPECT_EQ(ReportNumber(1234.56, 1), QStringLiteral("1234.6"));
    EXPECT_EQ(ReportNumber(-0.04, 1), QStringLiteral("0.0"));
    EXPECT_EQ(ReportNumber(0.1 + 0.2, -1), QStringLiteral("0.3"));
    QLocale::setDefault(QLocale::c());
}

TEST(ReportLayout, KeyedTextsAreTranslatedUnderTheReportPrefix)
{
    TMemTable dico(QStringLiteral("dico"));
    dico.addField(QStringLiteral("ident"), TFieldType::String, 50);
    dico.addField(QStringLiteral("maj"), TFieldType::DateTime);
    dico.addField(QStringLiteral("CreateInfo"), TFieldType::Memo);
    dico.addField(QStringLiteral("isRTF"), TFieldType::Boolean);
    for (int i = 0; i < 4; ++i)
        dico.addField(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
    auto add = [&](const char* key, bool rtf, const QString& fr, const QString& de) {
        dico.appendRow({Variant(QString::fromLatin1(key)), Variant::Null(), Variant(QString()), Variant(rtf ? 1 : 0),
                        Variant(fr), Variant(de), Variant(QString()), Variant(QString())});
    };
    add("RPT_Head", false, QStringLiteral("Titre"), QStringLiteral("Titel [ApplicationName]"));
    add("RPT_Sign", true, QStringLiteral("x"), QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b Unterschrift\\b0 : Gr\\'fc\\'dfe\\par Ende}"));
    add("RPT_Col", false, QStringLiteral("Colonne"), QString());   // no German text
    // Letters the single-byte dictionary cannot hold, as character references.
    add("RPT_Psi", false, QStringLiteral("&#968;"), QStringLiteral("&#968;&#183;l&#x00B7;b &#0; &#xD800;"));

    TTranslater translator(&dico, 1, false);
    TTranslaterForFastReport extension(&translator);
    TReportLayout layout = ParseLayout(R"(<report name="frT">
      <title name="m__Head__">Titre</title>
      <text name="Memo1">no key: kept</text>
      <rich name="m__Sign__">x</rich>
      <table dataset="dfZoneArea"><column name="c__Col__" head="Colonne" field="ZoneName"/></table>
      <text name="m__Psi__">psi</text>
    </report>)");
    extension.TranslateLayout(layout);
    EXPECT_EQ(layout.Nodes[0].Text, QStringLiteral("Titel [ApplicationName]"));
    EXPECT_EQ(layout.Nodes[1].Text, QStringLiteral("no key: kept"));
    EXPECT_EQ(layout.Nodes[2].Text, QStringLiteral("<b>Unterschrift</b>: Grüße<br/>Ende"));
    // A missing translation is marked with two double quotes.
    EXPECT_EQ(layout.Nodes[3].Children[0].Text, QStringLiteral("RPT_Col\"1\""));
    EXPECT_FALSE(extension.HandlesComponent(nullptr, QStringLiteral("Head")));
    // Decoded; what is no character stays as written.
    EXPECT_EQ(layout.Nodes[4].Text, QStringLiteral("\u03C8\u00B7l\u00B7b &#0; &#xD800;"));

    TSmallData d;
    const QString html = RenderLayoutHtml(layout, d.data);
    EXPECT_TRUE(html.contains(QStringLiteral("Titel Helvora")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Unterschrift</b>: Grüße<br/>Ende")));
}

TEST_F(ReportCompositionTest, PartsFollowTheCalculationTypeAndOptionsAndEveryLayoutRenders)
{
    const QString layouts = testsupport::SourcePath(QStringLiteral("data/reports"));
    for (const TCompositionCase& c : CompositionCases()) {
        SCOPED_TRACE(c.name);
        TdmReport3SIA380& report = Run(c);
        TCompositeReport composite = report.BuildCompositeReport();
        EXPECT_EQ(composite.Parts, c.parts);
        EXPECT_EQ(composite.CalcType, c.calcType);
        QString justification;
        for (const QString& line : report.ReportVariables())
            if (line.startsWith(QStringLiteral("GlobalJustification=")))
                justification = line.mid(20);
        const QString expectedJustification = c.calcType == 1 ? QStringLiteral("Justification globale")
                                              : c.calcType == 2 ? QStringLiteral("Justification Minergie")
                                              : c.calcType == 3 ? QStringLiteral("Justification Minergie-P")
                                                                : QStringLiteral("-");
        EXPECT_EQ(justification, expectedJustification);
        EXPECT_TRUE(composite.Name.startsWith(building->Name() + QLatin1Char(' ')
                                              + (c.calcType >= 1 && c.calcType <= 3 ? justification : QString())
                                              + QStringLiteral(" (Helvora v.")))
            << composite.Name.toStdString();

        report.ComposeReport(composite, nullptr, layouts, QStringLiteral("01.02.2026"), QStringLiteral("10:00"));
        EXPECT_EQ(composite.Problems, QStringList());
        EXPECT_EQ(composite.Html.count(QStringLiteral("page-break-before:always")), c.parts.size() - 1);
        EXPECT_FALSE(composite.Html.contains(QStringLiteral("[df")))
            << composite.Html.mid(composite.Html.indexOf(QStringLiteral("[df")) - 200, 300).toStdString();
        Module().FreeReportModules();
    }
}

// The Italian technical report and the annex G sheet print every field of
// the sheet they are made for.
TEST_F(ReportCompositionTest, DeclarationLayoutsPrintEveryFieldOfTheirSheet)
{
    TdmReportItaly italy(Module());
    TdmCantonModuleG annexG(Module());
    const struct {
        const char* layout;
        const char* dataset;
        const TMemTable* table;
    } sheets[] = {{"frRelazionetecnica", "dfItalieInfo", &italy.Table(QStringLiteral("kbmItalieInfo"))},
                  {"frE1EastCantons", "dfE1EastCantons", &annexG.Table()}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.layout);
        QFile file(testsupport::SourcePath(QStringLiteral("data/reports/")) + QLatin1String(sheet.layout)
                   + QStringLiteral(".xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const TFieldDef& f : sheet.table->fields())
            EXPECT_TRUE(text.contains(QLatin1String(sheet.dataset) + QLatin1Char('.') + f.name + QLatin1Char(']'))
                        || text.contains(QLatin1String(sheet.dataset) + QLatin1Char('.') + f.name + QLatin1Char('|')))
                << f.name.toStdString();
    }
}

TEST_F(ReportCompositionTest, MissingLayoutIsAClearError)
{
    TdmReport3SIA380& report = Run(CompositionCases().front());
    TCompositeReport composite = report.BuildCompositeReport();
    try {
        report.ComposeReport(composite, nullptr, File(QStringLiteral("nolayouts")), QString(), QString());
        ADD_FAILURE() << "no error";
    } catch (const EFormatError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("frFirstCompare.xml")));
    }
    Module().FreeReportModules();
}

TEST_F(ReportCompositionTest, ModelsAnnexOnItsOwn)
{
    TdmReport3SIA380 report(Module());
    report.FillModelsAnnexTables();
    TCompositeReport composite = report.BuildModelsReport();
    EXPECT_EQ(composite.Parts, QStringList{QStringLiteral("frModels")});
    report.ComposeReport(composite, nullptr, testsupport::SourcePath(QStringLiteral("data/reports")), QString(),
                         QString());
    EXPECT_EQ(composite.Problems, QStringList());
    EXPECT_TRUE(composite.Html.contains(QStringLiteral("M0")));
    EXPECT_FALSE(composite.Html.contains(QStringLiteral("page-break-before")));
}

// A figure that several parts of one form print stands everywhere with the
// same decimals and in one unit: each printed figure (a column, or a value
// "[dataset.field|n]"; a value without decimals prints as it is stored)
// counted under the quantity it is, in the unit of the table that holds it
// in kW (the comparison's design power in W: three decimals more). No text
// of a form writes a figure with a decimal comma: the figures have a point.
TEST(ReportLayout, EachFormPrintsAQuantityWithOnePrecision)
{
    struct TSame {
        const char* figure;
        const char* quantity;
        int decimalsMore;   // decimals of the quantity's unit for one of the figure's
    };
    // Figures under other names that are the same quantity: the building's
    // design heating power is the sum of the zones' of the balance table;
    // the degree days declared are degree days as the station's; the
    // capacity of the Italian annex is the zone's thermal capacity.
    static const TSame same[] = {{"dfItalieInfo.PuissanceHeat", "dfThermalBalance.PowerNeeds", 0},
                                 {"dfComparaison.PowerNeeds", "dfThermalBalance.PowerNeeds", 3},
                                 {"dfItalieInfo.UNIGradi", "dfInformationSheet.GG", 0},
                                 {"dfItalie.CSRE0", "dfSpecialEntry.Cap_Therm", 0}};
    // Figures stored as text that print as figures.
    static const QStringList numberTexts{QStringLiteral("dfItalieInfo.UNIGradi")};
    static const QRegularExpression value(QStringLiteral("\\[(df\\w+)\\.(\"?\\w+\"?)(?:\\|(\\d+))?\\]"));
    static const QRegularExpression decimalComma(QStringLiteral("\\d,\\d"));
    const QDir layouts(testsupport::SourcePath(QStringLiteral("data/reports")));
    for (const TCompositionCase& c : CompositionCases()) {
        SCOPED_TRACE(c.name);
        // quantity: decimals, unit, where
        std::map<QString, std::set<std::tuple<int, QString, QString>>> precisions;
        auto add = [&](const QString& figure, int decimals, const QString& unit, const QString& where) {
            QString quantity = figure;
            for (const TSame& s : same)
                if (figure == QLatin1String(s.figure)) {
                    quantity = QLatin1String(s.quantity);
                    decimals += s.decimalsMore;
                }
            precisions[quantity].insert({decimals, unit, where});
        };
        for (const QString& part : c.parts) {
            TReportLayout layout = TReportLayout::Load(layouts.filePath(part + QStringLiteral(".xml")));
            std::function<void(const std::vector<TReportNode>&, const QString&)> walk =
                [&](const std::vector<TReportNode>& nodes, const QString& dataset) {
                    for (const TReportNode& n : nodes) {
                        const QString where = part + QLatin1Char(' ') + n.Name;
                        // A column of one field printed under conditions of its
                        // rows holds as many quantities (a layer's
                        // conductivity, a boundary's heat-transfer coefficient).
                        if (n.Kind == TReportNode::TKind::Column && !n.Field.isEmpty() && n.Decimals >= 0)
                            add((n.Dataset.isEmpty() ? dataset : n.Dataset) + QLatin1Char('.') + n.Field
                                    + (n.When.isEmpty() ? QString() : QStringLiteral(" if ") + n.When),
                                n.Decimals, n.Unit, where);
                        for (const QString& text : {n.Text, n.Value})
                            for (auto m = value.globalMatch(text); m.hasNext();) {
                                const auto found = m.next();
                                QString field = found.captured(2);
                                field.remove(QLatin1Char('"'));
                                const QString figure = found.captured(1) + QLatin1Char('.') + field;
                                if (found.captured(3).isEmpty() && !numberTexts.contains(figure))
                                    continue;   // a text, or a figure printed unrounded on purpose
                                add(figure, found.captured(3).isEmpty() ? -1 : found.captured(3).toInt(),
                                    text == n.Value ? n.Unit : QString(), where);
                            }
                        for (const QString& text : {n.Text, n.Value})
                            EXPECT_FALSE(decimalComma.match(text).hasMatch()) << where.toStdString() << ": "
                                                                              << text.toStdString();
                        walk(n.Children, n.Dataset.isEmpty() ? dataset : n.Dataset);
                    }
                };
            walk(layout.Nodes, QString());
        }
        for (const auto& [quantity, printed] : precisions) {
            std::set<int> decimals;
            std::set<QString> units;
            QStringList where;
            for (const auto& [d, unit, w] : printed) {
                decimals.insert(d);
                if (!unit.isEmpty())
                    units.insert(unit);
                where << QStringLiteral("%1 (%2 %3)").arg(w).arg(d).arg(unit);
            }
            EXPECT_EQ(decimals.size(), 1u) << quantity.toStdString() << ": " << where.join(QStringLiteral(", ")).toStdString();
            EXPECT_LE(units.size(), 1u) << quantity.toStdString() << ": " << where.join(QStringLiteral(", ")).toStdString();
        }
    }
    // The translations of the forms' texts write their figures with a point too.
    QFile dictionary(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    ASSERT_TRUE(dictionary.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromLatin1(dictionary.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("\"RPT_"))) {
            EXPECT_FALSE(decimalComma.match(line.section(QStringLiteral(",\""), 2)).hasMatch()) << line.toStdString();
        }
    }
}
