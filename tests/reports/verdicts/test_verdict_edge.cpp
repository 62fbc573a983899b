// One verdict for each requirement, drawn from the figures printed beside it.
// The envelope's U is stepped across the point where the building's demand
// meets its limit, in steps of about 0.02 MJ/m2 of demand, on the sample house
// and on a house of two flats with areas that are no whole tenths; in each
// case every page that prints a verdict (as it is composed), the results
// file, the batch's results file and the balance window's smiley give the one
// verdict, and on each page that verdict follows from the two figures the page
// prints beside it.
#include "../graphics_fixture.h"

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
#include "envelope/uElemEnveloppe.h"
#include "zones/uElemZoneHeated.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// A page that gives a verdict: the labels of the two figures it judges and
// the words that open the verdict's line.
struct TVerdictPage {
    const char* layout;
    QString demand;   // the label of the figure judged
    QString limit;    // the label of its requirement (empty: the sheet's TxtLimitCible)
    QString verdict;  // the verdict's line up to its word
    bool demandAtMost = true;   // met when demand <= limit (as printed)
};

std::vector<TVerdictPage> VerdictPages(int calcType)
{
    const QString sia = QStringLiteral("Exigence SIA 380/1 pour les besoins de chaleur pour le chauffage\u00a0:");
    const QString qh = QStringLiteral("Besoins de chaleur pour le chauffage Qh");
    switch (calcType) {
    case 1:
        return {{"frFirstJustif", qh, QString(), sia},
                {"frE1", qh, QString(), sia},
                {"frE1EastCantons", qh, QString(), sia}};
    case 2:
        return {{"frFirstJustifMinergie", QStringLiteral("Besoins de chaleur Qh avec les valeurs standard SIA 380/1"),
                 QStringLiteral("Exigence Minergie (80 % de la valeur limite)"),
                 QStringLiteral("Exigence Minergie pour les besoins de chaleur pour le chauffage\u00a0:")}};
    case 3: {
        const QString verdict = QStringLiteral("Exigence Minergie-P pour les besoins de chaleur pour le chauffage\u00a0:");
        return {{"frFirstJustifMinergieP", qh, QStringLiteral("Exigence Minergie-P"), verdict},
                {"frMinergieP", QStringLiteral("Besoins de chaleur Qh avec les valeurs Minergie-P"),
                 QStringLiteral("Exigence Minergie-P pour les besoins de chaleur"), verdict}};
    }
    case 5:
        return {{"frFirstCompareItaly", QStringLiteral("Besoin d'énergie primaire pour le chauffage EPi"),
                 QStringLiteral("Valeur limite EPi,lim"),
                 QStringLiteral("Exigence EPi ≤ EPi,lim pour le besoin d'énergie primaire\u00a0:")}};
    default:
        return {};
    }
}

QString PlainText(QString html)
{
    html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral("\n"));
    html.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    html.replace(QStringLiteral("&#160;"), QStringLiteral(" "));
    html.replace(QChar(0x00a0), QLatin1Char(' '));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // The joiners and soft hyphens that keep a figure or a word whole.
    html.remove(QChar(0x2060));
    html.remove(QChar(0x00AD));
    return html;
}

// What a reader takes from a composed page: the figure printed under each
// label of its fields (the first such row), and the verdict's word.
struct TPageReading {
    std::map<QString, QString> figures;
    std::optional<bool> met;   // none: no verdict line, or two that differ
    int verdictLines = 0;
};

TPageReading ReadPage(const QString& html, const QString& verdict)
{
    TPageReading page;
    static const QRegularExpression row(QStringLiteral(
        "<tr><td width=\"58%\">(.*?)</td><td width=\"30%\" align=\"right\"><b>(.*?)</b></td>"));
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        page.figures.emplace(PlainText(m.captured(1)).trimmed(), PlainText(m.captured(2)).trimmed());
    }
    for (const QString& line : PlainText(html).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (verdict.isEmpty() || !text.startsWith(PlainText(verdict)))
            continue;
        const QString word = text.mid(verdict.size()).trimmed();
        const bool met = word.startsWith(QStringLiteral("respectée"));
        const bool notMet = word.startsWith(QStringLiteral("non respectée"));
        if (met == notMet)
            continue;
        page.met = page.verdictLines++ == 0 || page.met == met ? std::optional<bool>(met) : std::nullopt;
    }
    return page;
}

// A value of the information sheet as a results file holds it.
QString SheetValueInFile(const QString& xml, const QString& field)
{
    const int table = static_cast<int>(xml.indexOf(QStringLiteral("<ta name=\"InformationSheet\"")));
    if (table < 0)
        return QStringLiteral("<no sheet>");
    static const QRegularExpression cols(QStringLiteral("<cols[^>]*>(.*?)</cols>"));
    static const QRegularExpression row(QStringLiteral("<row id=\"1\">(.*?)</row>"));
    const QRegularExpressionMatch c = cols.match(xml, table);
    const QRegularExpressionMatch r = row.match(xml, table);
    if (!c.hasMatch() || !r.hasMatch())
        return QStringLiteral("<no row>");
    QStringList names;
    for (const QString& col : c.captured(1).split(QLatin1Char(',')))
        names << col.left(col.indexOf(QLatin1Char('[')));
    // Values joined with ","; a text holding one stands between quotes.
    QStringList values;
    QString value;
    bool quoted = false;
    const QString text = PlainText(r.captured(1));
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('"')) {
            if (quoted && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                value += ch, ++i;
            else
                quoted = !quoted;
        } else if (ch == QLatin1Char(',') && !quoted) {
            values << value;
            value.clear();
        } else {
            value += ch;
        }
    }
    values << value;
    const int at = static_cast<int>(names.indexOf(field));
    return at >= 0 && at < values.size() ? values[at] : QStringLiteral("<no field>");
}

double Printed(const std::map<QString, QString>& figures, const QString& label)
{
    const auto it = figures.find(label);
    bool ok = false;
    const double v = it == figures.end() ? 0 : it->second.toDouble(&ok);
    return ok ? v : std::nan("");
}

} // namespace

// The house of the test's parameter: the sample (one zone) or the house of
// two flats.
class VerdictEdgeTest : public GraphicsHouseTest, public ::testing::WithParamInterface<bool> {
protected:
    QString ProjectFile() const override
    {
        return GetParam() ? QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld") : QStringLiteral("examples/Maison.bld");
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GraphicsHouseTest::SetUp());
        for (TElement* z : building->HeatedZones()) {
            QList<TElement*> elements;
            z->CollectDescendants(elements);
            for (TElement* e : elements)
                if (auto* envelope = dynamic_cast<TElemEnveloppe*>(e); envelope && !envelope->IsModel())
                    envelopes.push_back(envelope);
        }
        ASSERT_FALSE(envelopes.empty());
    }

    // The reference area of each heated zone (two storeys each).
    void SetAreas(const std::vector<double>& areas)
    {
        const QList<TElement*> zones = building->HeatedZones();
        ASSERT_EQ(zones.size(), static_cast<int>(areas.size()));
        for (int i = 0; i < zones.size(); ++i)
            static_cast<TElemZoneHeated*>(zones[i])->SetALevelsArea_B(
                Variant(std::vector<Variant>{Variant(areas[i] / 2), Variant(areas[i] / 2)}), false, false, false);
    }

    // Every wall, roof and floor of the heated zones with the fixed U.
    void SetU(double u)
    {
        for (TElemEnveloppe* e : envelopes) {
            e->SetValue(e->PropertyIndex(QStringLiteral("U_Element_calculated")), Variant(0), false, false, false);
            e->SetValue(e->PropertyIndex(QStringLiteral("U_Value")), Variant(u), false, false, false);
        }
        building->ResetResultsTree();
    }

    // One case: the passes of the type as the batch runs them; the figure
    // the type judges and its limit, unrounded, as the sheet holds them.
    struct TCase {
        double demand = 0, limit = 0;
        std::optional<bool> sheet;        // "28" of the sheet (none under the Italian type)
        QString file28;                   // as the results file writes it
        std::vector<std::pair<QString, TPageReading>> pages;
        QString fep, fepLimit;            // the Italian sheet's figures as the results file writes them
    };
    TCase Run(int calcType, bool kWh, bool readPages)
    {
        Module().Options().RapportkWh = kWh;
        Module().Options().RapportE1 = true;
        Module().Options().RapportECantonEst = true;
        building->SetNormForCalculus(calcType, false, false, false);
        building->ResetResultsTree();
        Module().CreateReportModules(NormFamilyOf(calcType));
        TdmReport3SIA380& report = *Module().Report3SIA380();
        FillBatchReport(report, calcType);
        const TMemTable& sheet = report.Table(QStringLiteral("kbmInformationSheet"));
        TCase c;
        if (calcType == 5) {
            c.demand = sheet.asFloat(0, "FEP");
            c.limit = sheet.asFloat(0, "FEPLimite");
            c.fep = ResultsValueText(sheet, 0, sheet.fieldNo(QStringLiteral("FEP")));
            c.fepLimit = ResultsValueText(sheet, 0, sheet.fieldNo(QStringLiteral("FEPLimite")));
        } else {
            c.demand = report.Figures().Building(TBuildingFigures::Demand, false);
            c.limit = sheet.asFloat(0, "26");
        }
        if (!sheet.isNull(0, "28"))
            c.sheet = sheet.asBool(0, "28");
        c.file28 = ResultsValueText(sheet, 0, sheet.fieldNo(QStringLiteral("28")));
        if (readPages) {
            const TReportData data = report.ReportData();
            for (const TVerdictPage& p : VerdictPages(calcType)) {
                const QString file = QStringLiteral("data/reports/%1.xml").arg(QLatin1String(p.layout));
                const TReportLayout layout = TReportLayout::Load(testsupport::SourcePath(file));
                c.pages.emplace_back(QLatin1String(p.layout), ReadPage(RenderLayoutHtml(layout, data), p.verdict));
            }
        }
        Module().FreeReportModules();
        return c;
    }

    // The batch's own run of the open project: its results file.
    QString BatchFile(int calcType)
    {
        building->SetNormForCalculus(calcType, false, false, false);
        building->ResetResultsTree();
        const QString error = BatchCalculateProject(Module());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QString name = ResultsXMLFileName(Module().ProjectFileName(), NormTexts()[calcType].Key);
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    // The U where offset(U) (a figure less its edge) is 0, and the step of U
    // that moves the demand by about 0.02 MJ/m2. The demand moves in steps
    // (each zone's row to a tenth): its slope is taken over a wide span of
    // U, then followed to the edge.
    void FindEdge(const std::function<double(double)>& offset, double& edge, double& du)
    {
        const double u0 = 0.3, u1 = 0.5;
        const double g0 = offset(u0);
        const double slope = (offset(u1) - g0) / (u1 - u0);   // per W/(m2 K)
        ASSERT_GT(slope, 1);
        edge = u0 - g0 / slope;
        for (int i = 0; i < 3; ++i) {
            ASSERT_GT(edge, 0.01) << "no edge within the U a building has";
            const double g = offset(edge);
            if (std::fabs(g) < 0.05)
                break;
            edge -= g / slope;
        }
        du = 0.02 / slope;
    }

    std::vector<TElemEnveloppe*> envelopes;
};

TEST_P(VerdictEdgeTest, EveryPageFileAndWindowGivesTheOneVerdictAtTheEdge)
{
    const bool twoFlats = GetParam();
    const QString station = building->GetStation();
    const std::vector<std::vector<double>> areaSets =
        twoFlats ? std::vector<std::vector<double>>{{59.15, 143.749}, {125.2, 98.1}}
                 : std::vector<std::vector<double>>{{170.77}};
    struct TSweep {
        int type;
        bool kWh;
    };
    const TSweep sweeps[] = {{1, false}, {2, false}, {3, false}, {5, false}, {5, true}};
    int edgeCases = 0, cases = 0;
    for (const TSweep& sweep : sweeps)
        for (const std::vector<double>& areas : areaSets) {
            SCOPED_TRACE(testing::Message() << "type " << sweep.type << (sweep.kWh ? " kWh" : " MJ") << " areas "
                                            << areas.front() << (areas.size() > 1 ? " " : "")
                                            << (areas.size() > 1 ? areas.back() : 0.0));
            building->SetStation(Variant(sweep.type == 5 ? QStringLiteral("Milano") : station), false, false,
                                 false);
            ASSERT_NO_FATAL_FAILURE(SetAreas(areas));
            const bool italy = sweep.type == 5;
            // The point where the demand meets the limit: the whole-number
            // verdict turns half a unit above the limit; the Italian one,
            // judged to a tenth, at the limit itself.
            const double target = italy ? 0.0 : 0.25;
            double edge = 0, du = 0;
            ASSERT_NO_FATAL_FAILURE(FindEdge(
                [&](double u) {
                    SetU(u);
                    const TCase c = Run(sweep.type, sweep.kWh, false);
                    return c.demand - c.limit - target;
                },
                edge, du));
            bool anyMet = false, anyNotMet = false;
            for (int k = -20; k <= 20; ++k) {
                const double u = edge + k * du;
                SCOPED_TRACE(testing::Message() << "U " << u);
                SetU(u);
                const TCase c = Run(sweep.type, sweep.kWh, true);
                ++cases;
                // The verdict of the rule: the two as page 1 judges them.
                const bool met = italy ? RoundDigits(c.demand, 1) <= RoundDigits(c.limit, 1)
                                       : RoundDigits(c.limit, 0) >= RoundDigits(c.demand, 0);
                (met ? anyMet : anyNotMet) = true;
                // At the edge: a rule of another precision would judge
                // otherwise (the demand with its decimal, or areas unrounded).
                if (!italy && (RoundDigits(c.limit, 0) >= RoundDigits(c.demand, 1)) != met)
                    ++edgeCases;
                if (italy && std::fabs(c.demand - c.limit) <= 0.1)
                    ++edgeCases;
                if (!italy) {
                    ASSERT_TRUE(c.sheet.has_value());
                    EXPECT_EQ(*c.sheet, met);
                    EXPECT_EQ(c.file28, met ? QStringLiteral("True") : QStringLiteral("False"));
                } else {
                    EXPECT_EQ(c.fep.toDouble(), c.demand);
                    EXPECT_EQ(c.fepLimit.toDouble(), c.limit);
                }
                for (const auto& [name, page] : c.pages) {
                    SCOPED_TRACE(name.toStdString());
                    const TVerdictPage* spec = nullptr;
                    const std::vector<TVerdictPage> specs = VerdictPages(sweep.type);
                    for (const TVerdictPage& p : specs)
                        if (name == QLatin1String(p.layout))
                            spec = &p;
                    ASSERT_NE(spec, nullptr);
                    ASSERT_EQ(page.verdictLines, 1);
                    ASSERT_TRUE(page.met.has_value());
                    EXPECT_EQ(*page.met, met);
                    QString limitLabel = spec->limit;
                    if (limitLabel.isEmpty()) {
                        // The label the sheet gives the limit.
                        for (const auto& [label, figure] : page.figures)
                            if (label.startsWith(QStringLiteral("Valeur-limite")) || label.startsWith(QStringLiteral("Valeur-cible")))
                                limitLabel = label;
                    }
                    const double demand = Printed(page.figures, spec->demand);
                    const double limit = Printed(page.figures, limitLabel);
                    ASSERT_TRUE(std::isfinite(demand)) << spec->demand.toStdString();
                    ASSERT_TRUE(std::isfinite(limit)) << limitLabel.toStdString();
                    // The reader's verdict from the two figures as printed.
                    EXPECT_EQ(*page.met, demand <= limit) << demand << " against " << limit;
                }
                // The balance window's smiley, in every unit.
                if (sweep.type == 1 || sweep.type == 5) {
                    Module().Options().RapportkWh = sweep.kWh;
                    building->SetNormForCalculus(sweep.type, false, false, false);
                    THouseBalance window(Module(), *building);
                    window.LoadZoneBalances();
                    for (int unit : {0, 1, 2, 3}) {
                        window.ChangeUnit(unit);
                        EXPECT_EQ(window.Smiley(true), met ? TSmiley::Yes : TSmiley::No) << "unit " << unit;
                    }
                    if (italy) {
                        // The building's EPi and EPi,lim in the pages' unit,
                        // as page 1 prints them.
                        window.ChangeUnit(sweep.kWh ? 1 : 0);
                        const TMemTable& rows = window.Balance();
                        const TMemTable& limits = window.Limits();
                        EXPECT_EQ(ReportNumber(rows.asFloat(rows.rowCount() - 1, "WEF"), 1), ReportNumber(c.demand, 1));
                        EXPECT_EQ(ReportNumber(limits.asFloat(limits.rowCount() - 1, "ChLimit"), 1),
                                  ReportNumber(c.limit, 1));
                    }
                }
                // The batch: its own run and results file.
                {
                    Module().Options().RapportkWh = sweep.kWh;
                    const QString xml = BatchFile(sweep.type);
                    if (!italy) {
                        EXPECT_EQ(SheetValueInFile(xml, QStringLiteral("28")),
                                  met ? QStringLiteral("True") : QStringLiteral("False"));
                    } else {
                        EXPECT_EQ(SheetValueInFile(xml, QStringLiteral("FEP")), c.fep);
                        EXPECT_EQ(SheetValueInFile(xml, QStringLiteral("FEPLimite")), c.fepLimit);
                    }
                }
            }
            // The sweep crosses the edge: both verdicts occur.
            EXPECT_TRUE(anyMet);
            EXPECT_TRUE(anyNotMet);
        }
    building->SetStation(Variant(station), false, false, false);
    Module().Options().RapportkWh = false;
    // Cases where a verdict of another precision than the rule's would read
    // otherwise.
    EXPECT_GT(edgeCases, cases / 20) << edgeCases << " of " << cases;
}

// The comparison types judge nothing: page 1 prints the building's demand as
// one rounding of the formed figure, and the balance window's building row
// in the pages' unit gives that figure, also where the demand lies at half a
// unit, where a figure rounded to a tenth first would print otherwise.
TEST_P(VerdictEdgeTest, FirstPageAndWindowGiveTheOneFigureAtTheRoundingEdge)
{
    const std::vector<double> areas = GetParam() ? std::vector<double>{59.15, 143.749} : std::vector<double>{170.77};
    ASSERT_NO_FATAL_FAILURE(SetAreas(areas));
    int roundedTwiceMoves = 0;
    for (const int type : {0, 4})
        for (const bool kWh : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (kWh ? " kWh" : " MJ"));
            const char* layout = type == 0 ? "frFirstCompare" : "frFirstCompareCen";
            const QString label = QStringLiteral("Besoins de chaleur pour le chauffage Qh");
            auto demandAt = [&](double u) {
                SetU(u);
                building->SetNormForCalculus(type, false, false, false);
                building->ResetResultsTree();
                Module().Options().RapportkWh = kWh;
                Module().CreateReportModules(NormFamilyOf(type));
                FillBatchReport(*Module().Report3SIA380(), type);
                const double demand = Module().Report3SIA380()->Figures().Building(TBuildingFigures::Demand, kWh);
                return demand;
            };
            const double half = std::floor(demandAt(0.3)) + 0.5;
            Module().FreeReportModules();
            double edge = 0, du = 0;
            ASSERT_NO_FATAL_FAILURE(FindEdge(
                [&](double u) {
                    const double d = demandAt(u) - half;
                    Module().FreeReportModules();
                    return d;
                },
                edge, du));
            for (int k = -20; k <= 20; ++k) {
                SCOPED_TRACE(testing::Message() << "U " << edge + k * du);
                const double demand = demandAt(edge + k * du);
                roundedTwiceMoves += RoundDigits(RoundDigits(demand, 1), 0) != RoundDigits(demand, 0);
                const TReportLayout page = TReportLayout::Load(
                    testsupport::SourcePath(QStringLiteral("data/reports/%1.xml").arg(QLatin1String(layout))));
                const TPageReading reading =
                    ReadPage(RenderLayoutHtml(page, Module().Report3SIA380()->ReportData()), QString());
                Module().FreeReportModules();
                const auto printed = reading.figures.find(label);
                ASSERT_NE(printed, reading.figures.end());
                EXPECT_EQ(printed->second, ReportNumber(demand, 0));
                building->SetNormForCalculus(type, false, false, false);
                THouseBalance window(Module(), *building);
                window.LoadZoneBalances();
                window.ChangeUnit(kWh ? 1 : 0);
                const TMemTable& rows = window.Balance();
                EXPECT_EQ(ReportNumber(rows.asFloat(rows.rowCount() - 1, "WAU"), 0), printed->second);
            }
        }
    Module().Options().RapportkWh = false;
    // A lone zone's demand is its row, a tenth: only the flats' mean lies
    // between the tenths.
    if (GetParam()) {
        EXPECT_GT(roundedTwiceMoves, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Houses, VerdictEdgeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TwoFlats") : std::string("Sample");
                         });
