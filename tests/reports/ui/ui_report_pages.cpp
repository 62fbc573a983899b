// The composed report of the sample house as the user gets it: the PDF of
// every calculation type and report option read back as text, the preview
// window with its toolbar, and the picture report of the result windows.
// Set HELVORA_KEEP_REPORTS to a folder to keep the PDF files for a look.
#include "report_pages_fixture.h"

#include "envelope/uElemItemWindow.h"
#include "reports/uReportLayout.h"
#include "reports/uTranslaterForFastReport.h"
#include "reports/udmReportItaly.h"
#include "reports/ui/uPictureReport.h"
#include "reports/ui/uReportPages.h"
#include "reports/ui/uReportPreview.h"
#include "reports/ui/ufmPreviewReportWithMinergie.h"
#include "uBuildingFigures.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uTranslater.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

// The text of a PDF, laid out as on the page (pdftotext -layout), or in the
// order it was painted ("-raw": the lines of a table cell follow one
// another, then the next cell of the row).
QString PdfText(const QString& pdf, const QString& mode = QStringLiteral("-layout"))
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Simplified(const QString& s) { return s.simplified(); }

void KeepForALook(const QString& pdf, const QString& prefix = QString())
{
    const QString folder = qEnvironmentVariable("HELVORA_KEEP_REPORTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(prefix + QFileInfo(pdf).fileName());
    QFile::remove(target);
    QFile::copy(pdf, target);
}


// A line of the page that shows the label, then the value (and its unit).
bool ShowsValue(const QString& text, const QString& label, const QString& value, const QString& unit = QString())
{
    const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral("\\s+")
                                  + QRegularExpression::escape(value)
                                  + (unit.isEmpty() ? QString() : QStringLiteral("\\s+") + QRegularExpression::escape(unit))
                                  + QStringLiteral("(\\s|$)"));
    return line.match(QString(text).replace(QChar(0x00a0), QLatin1Char(' '))).hasMatch();
}

}  // namespace

class ReportPdfTest : public ReportPagesTest {
protected:
    // The first title of each part, translated as the pages show it.
    QStringList PartTitles(const QStringList& parts)
    {
        TTranslaterForFastReport translation(&Module().Translator());
        QStringList titles;
        for (const QString& part : parts) {
            TReportLayout layout = TReportLayout::Load(File(QStringLiteral("reports/") + part + QStringLiteral(".xml")));
            translation.TranslateLayout(layout);
            for (const TReportNode& n : layout.Nodes)
                if (n.Kind == TReportNode::TKind::Title) {
                    titles << Simplified(n.Text);
                    break;
                }
        }
        return titles;
    }

    // The translated texts of the parts' headings (titles, section headings,
    // bold lines; up to their first variable), and every word of the texts
    // that head something (headings, column heads, field labels).
    void HeadingTexts(const QStringList& parts, QStringList& headings, QSet<QString>& words)
    {
        TTranslaterForFastReport translation(&Module().Translator());
        static const QRegularExpression wordShape(QStringLiteral("^\\w{3,}$"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
        auto addWords = [&](const QString& text) {
            QString plain = text;
            plain.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
            for (const QString& w : plain.split(
                     QRegularExpression(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption),
                     Qt::SkipEmptyParts))
                if (wordShape.match(w).hasMatch() && !w.at(0).isDigit())
                    words << w;
        };
        for (const QString& part : parts) {
            TReportLayout layout = TReportLayout::Load(File(QStringLiteral("reports/") + part + QStringLiteral(".xml")));
            translation.TranslateLayout(layout);
            // Bands and tables that may hold no record print nothing of
            // themselves for some projects: their texts are left out.
            std::function<void(const std::vector<TReportNode>&)> walk = [&](const std::vector<TReportNode>& nodes) {
                for (const TReportNode& n : nodes) {
                    if (!n.Condition.isEmpty() || n.Kind == TReportNode::TKind::Band || n.HideEmpty)
                        continue;   // printed or not, by the data
                    const bool heading = n.Kind == TReportNode::TKind::Title || n.Kind == TReportNode::TKind::Heading
                                         || (n.Kind == TReportNode::TKind::Text && n.Style == QLatin1String("bold"));
                    if (heading) {
                        const QString text = Simplified(n.Text.left(n.Text.indexOf(QLatin1Char('['))));
                        if (text.size() > 3)
                            headings << text;
                    }
                    if (heading || n.Kind == TReportNode::TKind::Column || n.Kind == TReportNode::TKind::Field)
                        addWords(n.Text);
                    walk(n.Children);
                }
            };
            walk(layout.Nodes);
        }
    }

    // The text of a keyed node of a part, translated as the pages show it.
    QString LayoutText(const QString& part, const QString& name)
    {
        TTranslaterForFastReport translation(&Module().Translator());
        TReportLayout layout = TReportLayout::Load(File(QStringLiteral("reports/") + part + QStringLiteral(".xml")));
        translation.TranslateLayout(layout);
        QString text;
        layout.ForEachNode([&](TReportNode& n) {
            if (text.isEmpty() && n.Name == name)
                text = Simplified(n.Text);
        });
        EXPECT_FALSE(text.isEmpty()) << part.toStdString() << " " << name.toStdString();
        return text;
    }

    // The heating demand and its limit as the first page labels them.
    static std::pair<QString, QString> QhAndLimitLabels(int calcType)
    {
        switch (calcType) {
        case 1:
            return {QStringLiteral("Besoins de chaleur pour le chauffage Qh"), QString()};   // limit: its own text
        case 2:
            return {QStringLiteral("Besoins de chaleur Qh avec les valeurs standard SIA 380/1"),
                    QStringLiteral("Exigence Minergie (80 % de la valeur limite)")};
        case 3:
            return {QStringLiteral("Besoins de chaleur pour le chauffage Qh"), QStringLiteral("Exigence Minergie-P")};
        default:
            return {QStringLiteral("Besoins de chaleur pour le chauffage Qh"),
                    QStringLiteral("Valeur limite SIA 380/1 (pour comparaison)")};
        }
    }
};

TEST_F(ReportPdfTest, EveryCalculationTypeGivesAReadableProofWithTheTableFigures)
{
    for (const TCompositionCase& c : CompositionCases()) {
        SCOPED_TRACE(c.name);
        TdmReport3SIA380& report = Run(c);
        const TCompositeReport composite = ComposeRunReport(report);
        EXPECT_EQ(composite.Parts, c.parts);
        EXPECT_EQ(composite.Problems, QStringList());

        TReportPages pages(composite);
        const QString pdf = File(SafeFileName(composite.Name + QStringLiteral(".pdf")));
        QString error;
        ASSERT_TRUE(pages.ExportPdf(pdf, &error)) << error.toStdString();
        KeepForALook(pdf, QString::fromLatin1(c.name) + QLatin1Char('-'));
        const QString text = PdfText(pdf);
        ASSERT_FALSE(text.isEmpty());
        const QString flat = Simplified(text);

        // The parts in their order, each on pages of its own.
        int from = 0;
        for (const QString& title : PartTitles(c.parts)) {
            const int at = flat.indexOf(title, from);
            EXPECT_GE(at, 0) << "part title missing or out of order: " << title.toStdString();
            if (at >= 0)
                from = at + title.size();
        }
        EXPECT_GE(pages.PageCount(), c.parts.size());
        EXPECT_EQ(text.count(QLatin1Char('\f')), pages.PageCount());
        EXPECT_TRUE(flat.contains(QStringLiteral("page 1 de %1").arg(pages.PageCount())));
        EXPECT_TRUE(flat.contains(QStringLiteral("page %1 de %1").arg(pages.PageCount())));

        // Heating demand, limit and SRE as the information sheet holds them.
        const TMemTable& sheet = report.Table(QStringLiteral("kbmInformationSheet"));
        const double sre = sheet.asFloat(0, "24");
        const double qh = sheet.asFloat(0, "27");
        const double limit = c.calcType == 5 ? sheet.asFloat(0, "FEPLimite") : sheet.asFloat(0, "26");
        const QString sreText = ReportNumber(sre, 1);
        // The Minergie sheet holds the project's mean demand unrounded; the
        // page prints it as the verdict judges it, a whole number.
        QString qhText = ReportNumber(qh, 0);
        if (c.calcType == 5 && Module().ReportItaly()) {
            // The Italian page 1 prints the demand of its zones' table, with
            // its decimal.
            const TMemTable& zones = Module().ReportItaly()->Table(QStringLiteral("kbmItalie"));
            double sum = 0, area = 0;
            for (int r = 0; r < zones.rowCount(); ++r) {
                sum += zones.asFloat(r, "CH") * zones.asFloat(r, "SRE");
                area += zones.asFloat(r, "SRE");
            }
            qhText = ReportNumber(area > 0 ? sum / area : 0, 1);
        }
        const QString limitText = ReportNumber(limit, c.calcType == 5 ? 1 : 0);
        EXPECT_EQ(sreText.toDouble(), sre);
        if (c.calcType != 2 && c.calcType != 5) {
            EXPECT_EQ(qhText.toDouble(), qh);
        }
        EXPECT_EQ(limitText.toDouble(), limit);
        EXPECT_TRUE(ShowsValue(text, QStringLiteral("Surface de référence énergétique AE"), sreText));
        const auto [qhLabel, limitLabel] = QhAndLimitLabels(c.calcType);
        const bool inKWh = c.kWh && (c.calcType == 0 || c.calcType >= 4);
        const QString energyUnit = inKWh ? QStringLiteral("[kWh/m²]") : QStringLiteral("[MJ/m²]");
        EXPECT_TRUE(ShowsValue(text, qhLabel, qhText, energyUnit)) << qhText.toStdString();
        // The label as the page's text reads it: a no-break space as a blank.
        const QString shownLimitLabel = QString(c.calcType == 5 ? QStringLiteral("Valeur limite EPi,lim")
                                                : limitLabel.isEmpty() ? sheet.asText(0, "TxtLimitCible")
                                                                       : limitLabel)
                                            .replace(QChar(0x00a0), QLatin1Char(' '));
        if (limit != 0) {
            EXPECT_TRUE(ShowsValue(text, shownLimitLabel, limitText, energyUnit)) << limitText.toStdString();
        } else {   // EN 13790: no SIA limit to compare with
            EXPECT_FALSE(flat.contains(shownLimitLabel));
        }
        if (c.calcType >= 1 && c.calcType <= 3) {
            EXPECT_TRUE(flat.contains(sheet.asText(0, "txt28")));
        }

        // Nothing left untranslated or unreplaced.
        EXPECT_FALSE(text.contains(QStringLiteral("RPT_")));
        for (const char* leftover : {"[df", "[frdf", "[Application", "[Global", "[certification", "[DATE", "[TIME"})
            EXPECT_FALSE(text.contains(QLatin1String(leftover))) << leftover;
        Module().FreeReportModules();
    }
}

// The words of a PDF painted across the edge of the text of a page, the
// header's or the footer's band (a line of the page before or after, cut):
// "page N: word". body: the rectangle of the text in the pages' units.
QStringList WordsAcrossTheTextEdges(const QString& pdf, const QRectF& body)
{
    QList<std::vector<TPdfWord>> pages;
    if (!PdfWordBoxes(pdf, pages))
        return {QStringLiteral("pdftotext failed")};
    const double pt = 72.0 / TReportPages::LayoutDpi;   // PDF points per unit
    const double mm = 72.0 / 25.4;
    const double top = body.top() * pt, bottom = body.bottom() * pt;
    QStringList found;
    for (int page = 1; page <= pages.size(); ++page)
        for (const TPdfWord& word : pages[page - 1]) {
            const double yMin = word.Box.top(), yMax = word.Box.bottom();
            // Header and footer stand 3 mm off the text; a word of the text
            // reaches at most a millimetre beyond its edge.
            const bool cutAtTop = yMax > top - 3 * mm + 0.5 && yMin < top - 1 * mm;
            const bool cutAtFoot = yMin < bottom + 3 * mm - 0.5 && yMax > bottom + 1 * mm;
            if (cutAtTop || cutAtFoot)
                found << QStringLiteral("page %1: %2").arg(page).arg(word.Text);
        }
    return found;
}

// The body lines of each page of a PDF's text: without the page's header
// line and its two footer lines.
QList<QStringList> PageBodies(const QString& text)
{
    QList<QStringList> pages;
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << Simplified(line);
        if (lines.size() < 3)
            continue;
        pages << lines.mid(1, lines.size() - 3);
    }
    return pages;
}

// Every form of the sample house, in French, German and Italian, and of a
// house of two zones: headings stay with what follows them, no line is cut by the
// foot of a page, words are whole, tables fit the page; read back from the
// PDF as the authority reads it.
TEST_F(ReportPdfTest, EveryPageKeepsHeadingsWithTheirTextAndWordsWhole)
{
    struct TRun {
        int language;
        int zones;
    };
    for (const TRun run : {TRun{0, 1}, TRun{1, 1}, TRun{2, 1}, TRun{3, 1}, TRun{0, 2}}) {
        Module().Translator().SetLanguage(run.language);
        while (building->HeatedZones().size() < run.zones)
            zone->Duplicate(building);
        if (run.zones == 2)   // a long name in the narrow zone columns
            zone->Rename(QStringLiteral("Appartement en attique"));
        for (const TCompositionCase& c : CompositionCases()) {
            SCOPED_TRACE(std::string(c.name) + " language " + std::to_string(run.language) + " zones "
                         + std::to_string(run.zones));
            TdmReport3SIA380& report = Run(c);
            const TCompositeReport composite = ComposeRunReport(report);
            EXPECT_EQ(composite.Problems, QStringList());   // every total formed from its figures
            TReportPages pages(composite);
            EXPECT_EQ(pages.HeadingsAtPageFoot(), QStringList());
            EXPECT_EQ(pages.LinesOnTwoPages(), QStringList());
            EXPECT_EQ(pages.RowsOnTwoPages(), QStringList());
            EXPECT_EQ(pages.RowsAloneOnAPage(), QStringList());
            EXPECT_EQ(pages.BrokenWords(), QStringList());
            EXPECT_EQ(pages.TablesWiderThanPage(), QStringList());
            // Every figure with its sign and unit, every verdict with its
            // outcome and every box with its label on one line; a unit only
            // beside a figure; the labels of a list alike.
            EXPECT_EQ(pages.BrokenFigures(), QStringList());
            EXPECT_EQ(pages.BrokenVerdicts(), QStringList());
            EXPECT_EQ(pages.UnitsWithoutFigure(), QStringList());
            EXPECT_EQ(pages.LabelsUnlike(), QStringList());

            const QString pdf = File(QStringLiteral("layout.pdf"));
            ASSERT_TRUE(pages.ExportPdf(pdf));
            if (run.zones == 2)
                KeepForALook(pdf, QString::fromLatin1(c.name) + QStringLiteral("-2zones-"));
            else if (run.language == 1)
                KeepForALook(pdf, QString::fromLatin1(c.name) + QStringLiteral("-de-"));
            const QString text = PdfText(pdf);
            // No line painted on two pages, cut under the header or over the footer.
            EXPECT_EQ(WordsAcrossTheTextEdges(pdf, pages.BodyRect()), QStringList());
            // Nothing painted under another text or outside the text but
            // the header's and footer's own words.
            EXPECT_EQ(WordsPaintedTwiceOrOutsideTheText(pdf, pages.BodyRect(), composite), QStringList());
            // The Italian declaration, its boxes and its signature on one page.
            if (c.parts.contains(QStringLiteral("frRelazionetecnica"))) {
                const QString declaration = LayoutText(QStringLiteral("frRelazionetecnica"), QStringLiteral("m__RelDeclaration__"));
                const QString signature = LayoutText(QStringLiteral("frRelazionetecnica"), QStringLiteral("m__SignatureLines__"))
                                              .section(QLatin1Char(':'), 0, 0);
                const QString a3 = LayoutText(QStringLiteral("frRelazionetecnica"), QStringLiteral("f__UniDeclA3__")).left(20);
                int found = 0;
                for (const QString& page : text.split(QLatin1Char('\f'))) {
                    const QString flat = Simplified(page);
                    if (!flat.contains(declaration))
                        continue;
                    ++found;
                    EXPECT_TRUE(flat.contains(a3)) << a3.toStdString();
                    EXPECT_TRUE(flat.contains(signature)) << signature.toStdString();
                }
                EXPECT_EQ(found, 1) << declaration.toStdString();
            }
            QStringList headings;
            QSet<QString> words;
            HeadingTexts(c.parts, headings, words);
            const QList<QStringList> bodies = PageBodies(text);
            const QStringList titles = PartTitles(c.parts);
            ASSERT_EQ(bodies.size(), pages.PageCount());
            QString certification;
            for (const QString& line : report.ReportVariables())
                if (line.startsWith(QLatin1String("certification=")))
                    certification = Simplified(line.mid(14));
            for (int p = 0; p < bodies.size(); ++p) {
                // No page left blank by a heading or line moved on, nor
                // holding only the program's certification.
                EXPECT_FALSE(bodies[p].isEmpty()) << "page " << p + 1 << " is blank";
                if (bodies[p].isEmpty())
                    continue;
                EXPECT_FALSE(bodies[p].size() == 1 && bodies[p].first().contains(certification))
                    << "page " << p + 1 << " holds only " << bodies[p].first().toStdString();
                // Nor a page of a part but its first holding no more than
                // what the page before could not hold (a note's last lines,
                // a table's totals row, a signature block), the heads of a
                // table repeated from the page before left aside.
                const bool beginsPart = std::any_of(titles.begin(), titles.end(), [&](const QString& title) {
                    return bodies[p].first().startsWith(title.left(20));
                });
                QStringList own = bodies[p].filter(certification).size() == bodies[p].size()
                                      ? QStringList()
                                      : QStringList(bodies[p]).replaceInStrings(certification, QString());
                while (p > 0 && !own.isEmpty() && !own.first().isEmpty() && bodies[p - 1].contains(own.first()))
                    own.removeFirst();
                EXPECT_FALSE(!beginsPart && QStringList(own).filter(QRegularExpression(QStringLiteral("\\S"))).size() <= 4)
                    << "page " << p + 1 << " holds only what the page before could not: " << bodies[p].join(u'|').toStdString();
                // No heading as the last line of a page ...
                const QString last = bodies[p].last();
                for (const QString& heading : headings)
                    EXPECT_FALSE(last.startsWith(heading)) << "page " << p + 1 << ": " << last.toStdString();
                // ... and no line at the foot of one page and again at the top of the next.
                if (p + 1 < bodies.size() && !bodies[p + 1].isEmpty()) {
                    EXPECT_NE(last, bodies[p + 1].first()) << "page " << p + 1;
                }
            }
            // Every word of every heading stands whole on the pages.
            QSet<QString> tokens;
            for (const QString& t : text.split(
                     QRegularExpression(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption),
                     Qt::SkipEmptyParts))
                tokens << t;
            for (const QString& w : words)
                EXPECT_TRUE(tokens.contains(w)) << "word not whole on the pages: " << w.toStdString();
            Module().FreeReportModules();
        }
    }
    Module().Translator().SetLanguage(0);
}

// A row of the window models that the foot of a page cuts (sixteen models:
// their table runs over two pages) goes on below the head of the next page
// with its name again, and every line of it is painted once: a search or a
// copy of the PDF finds it once.
TEST_F(ReportPdfTest, RowContinuedOverAPageIsPaintedOnce)
{
    std::function<void(TElement*, std::vector<TElemItemWindow*>&)> collect = [&](TElement* e,
                                                                              std::vector<TElemItemWindow*>& found) {
        if (auto* w = dynamic_cast<TElemItemWindow*>(e))
            found.push_back(w);
        for (TElement* c : e->Children())
            collect(c, found);
    };
    std::vector<TElemItemWindow*> windows;
    collect(zone, windows);
    ASSERT_FALSE(windows.empty());
    for (size_t i = windows.size(); i < 16; ++i)
        windows.front()->Duplicate(windows.front()->Parent());
    windows.clear();
    collect(zone, windows);
    ASSERT_EQ(windows.size(), 16u);
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->SetFrm_U_Value(Variant(0.9 + 0.1 * static_cast<double>(i)), false, false, false);
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        Module().Translator().SetLanguage(language);
        const TCompositeReport composite = ComposeRunReport(Run(CompositionCase("justification_e1")));
        const TReportPages pages(composite);
        EXPECT_EQ(pages.RowsOnTwoPages(), QStringList());
        const QString pdf = File(QStringLiteral("models.pdf"));
        ASSERT_TRUE(pages.ExportPdf(pdf));
        KeepForALook(pdf, QStringLiteral("models-%1-").arg(language));
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("F15")));
        EXPECT_EQ(WordsPaintedTwiceOrOutsideTheText(pdf, pages.BodyRect(), composite), QStringList());
        Module().FreeReportModules();
    }
    Module().Translator().SetLanguage(0);
}

// No figure and no unit broken over two lines and no table row cut by the
// foot of a page, in any form: the sample, the house of two zones and a
// building of 40 zones (the sample's zone forty times), every calculation
// type and report option, in the four languages; read from where the pages
// set each line of text. HELVORA_FORMS_ZONES ("1,2") names the buildings
// to go over, by their count of zones (the sanitizer build leaves out the
// largest).
TEST_F(ReportPdfTest, NoFigureOrUnitBrokenAndNoRowCutInAnyForm)
{
    const QString twoZones = File(QStringLiteral("MaisonCave2z.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld")), twoZones));
    QList<int> buildings{1, 2, 40};
    if (const QString only = qEnvironmentVariable("HELVORA_FORMS_ZONES"); !only.isEmpty()) {
        buildings.clear();
        for (const QString& n : only.split(QLatin1Char(',')))
            buildings << n.trimmed().toInt();
    }
    for (const int zones : std::as_const(buildings)) {
        if (zones == 2) {
            Module().OpenProject(twoZones, TdmHelvora::ofInteractive);
            building = Module().ProjectBuilding();
            ASSERT_NE(building, nullptr);
            ASSERT_EQ(building->HeatedZones().size(), 2);
        } else if (zones == 40) {
            Module().OpenProject(File(QStringLiteral("Maison.bld")), TdmHelvora::ofInteractive);
            building = Module().ProjectBuilding();
            ASSERT_NE(building, nullptr);
            zone = static_cast<TElemZoneHeated*>(building->HeatedZones().value(0));
            while (building->HeatedZones().size() < zones)
                zone->Duplicate(building);
        }
        for (const int language : {0, 1, 2, 3}) {
            Module().Translator().SetLanguage(language);
            for (const TCompositionCase& c : CompositionCases()) {
                if (zones > 4 && c.e1)
                    continue;   // form E1 takes four zones at most
                SCOPED_TRACE(std::string(c.name) + " language " + std::to_string(language) + " zones "
                             + std::to_string(zones));
                const TCompositeReport composite = ComposeRunReport(Run(c));
                const TReportPages pages(composite);
                EXPECT_EQ(pages.BrokenFigures(), QStringList());
                EXPECT_EQ(pages.BrokenVerdicts(), QStringList());
                EXPECT_EQ(pages.RowsOnTwoPages(), QStringList());
                EXPECT_EQ(pages.RowsAloneOnAPage(), QStringList());
                Module().FreeReportModules();
            }
        }
    }
    Module().Translator().SetLanguage(0);
}

// The bridge types as the editors explain them (the hint of the type list)
// and as the forms sum them: the same meaning for each type, in every
// language. A word of each meaning, found in that type's hint line and label
// and in no other type's label.
TEST_F(ReportPdfTest, BridgeTypesMeanOnTheFormsWhatTheEditorsHintSays)
{
    const std::vector<std::array<const char*, 5>> words = {
        {"balcon", "massifs", "faîte", "caisson", "embrasure"},
        {"Balkon", "massiv", "First", "Rollladenk", "Leibung"},
        {"balcony", "massive", "cornice", "roller-shutter", "reveal"},
        {"balcon", "massicci", "colmo", "cassonett", "spallett"},
    };
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(language);
        Module().Translator().SetLanguage(language);
        QString text;
        bool rtf = false;
        Module().Translator().Lookup(QStringLiteral("Type_ThermalBriges_hint"), QString(), text, rtf, QString());
        const QStringList hint = text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
        ASSERT_EQ(hint.size(), 5);
        for (int type = 1; type <= 5; ++type) {
            const QString word = QString::fromUtf8(words[language][type - 1]);
            EXPECT_TRUE(hint[type - 1].contains(QStringLiteral(" %1:").arg(type))
                        || hint[type - 1].contains(QStringLiteral(u" %1\u00a0:").arg(type)))
                << hint[type - 1].toStdString();
            EXPECT_TRUE(hint[type - 1].contains(word)) << word.toStdString();
            for (const char* part : {"frSIA380", "frE1Annex2"})
                for (int other = 1; other <= 5; ++other) {
                    const QString label =
                        LayoutText(QString::fromLatin1(part), QStringLiteral("f__BridgeType%1__").arg(other));
                    EXPECT_TRUE(label.contains(QString::number(other)));
                    EXPECT_EQ(label.contains(word), other == type) << label.toStdString();
                }
        }
    }
    Module().Translator().SetLanguage(0);
}

// The forms as an authority reads them, in French, German and Italian, for
// the sample and a house of two zones: each bridge type with its sum; on the
// Minergie-P page the verdict of the Minergie-P specific power and none on
// the air rates, that page named by its number on page 1; no limit column where no limit applies; storeys by their
// level; no bridge table without bridges; the construction annex in the
// units and decimals of its figures.
TEST_F(ReportPdfTest, FormsPrintTypesVerdictsAndLimitsWhereTheyApply)
{
    const QString twoZones = File(QStringLiteral("MaisonCave2z.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld")), twoZones));
    for (const bool sample : {true, false}) {
        if (!sample) {
            Module().OpenProject(twoZones, TdmHelvora::ofInteractive);
            building = Module().ProjectBuilding();
            ASSERT_NE(building, nullptr);
            ASSERT_EQ(building->HeatedZones().size(), 2);
        }
        for (const int language : {0, 1, 3}) {
            Module().Translator().SetLanguage(language);
            for (const char* name : {"comparison", "justification_e1", "minergie", "minergiep", "en13790", "italy"}) {
                SCOPED_TRACE(std::string(name) + (sample ? " sample" : " two zones") + " language "
                             + std::to_string(language));
                const TCompositionCase& c = CompositionCase(name);
                TdmReport3SIA380& report = Run(c);
                const TCompositeReport composite = ComposeRunReport(report);
                const TReportPages pages(composite);
                const QString pdf = File(QStringLiteral("authority.pdf"));
                ASSERT_TRUE(pages.ExportPdf(pdf));
                KeepForALook(pdf, QStringLiteral("%1-%2-%3-").arg(QLatin1String(name), sample ? QStringLiteral("1z") : QStringLiteral("2z")).arg(language));
                const QString raw = PdfText(pdf, QStringLiteral("-raw"));
                const QString flat = Simplified(raw);
                const TMemTable& sheet = report.Table(QStringLiteral("kbmInformationSheet"));

                // Each type's sum under its label.
                for (int type = 1; type <= 5; ++type) {
                    const QString tipo = QStringLiteral("Tipo%1").arg(type);
                    EXPECT_TRUE(ShowsValue(flat, LayoutText(QStringLiteral("frSIA380"), QStringLiteral("f__BridgeType%1__").arg(type)),
                                           ReportNumber(sheet.asFloat(0, tipo), 2), QStringLiteral("[W/K]")))
                        << type;
                }
                // A limit column only where a limit applies.
                const bool limit = sheet.asFloat(0, "26") != 0;
                if (c.calcType != 0) {   // the SIA comparison has one only where its zones have
                    EXPECT_EQ(limit, c.calcType < 4);
                }
                EXPECT_EQ(flat.contains(LayoutText(QStringLiteral("frSIA380"), QStringLiteral("f__CorCH__"))), limit);
                for (const char* column : {"c__CH__", "c__Limit__"})
                    EXPECT_EQ(flat.contains(LayoutText(QStringLiteral("frSIA380"), QString::fromLatin1(column))
                                            + QStringLiteral(" [MJ/m²]")),
                              limit)
                        << column;
                // Storeys by their level; bridge tables only with bridges.
                const QString level = Module().Translate(QStringLiteral("LevelName"), QString());
                EXPECT_TRUE(flat.contains(level + QStringLiteral(" 1 ")));
                EXPECT_EQ(flat.contains(LayoutText(QStringLiteral("frSIA380"), QStringLiteral("m__PointBridges__"))),
                          !report.Table(QStringLiteral("kbmThermalPonctuelBridge")).isNull(0, "Code"));
                EXPECT_TRUE(flat.contains(LayoutText(QStringLiteral("frSIA380"), QStringLiteral("r__OriShade__"))));
                // Small things an office queries.
                EXPECT_FALSE(flat.contains(QRegularExpression(QStringLiteral("\\s-0 m\\b"))));
                EXPECT_FALSE(flat.contains(QRegularExpression(QStringLiteral("Minergie P\\b"))));
                for (const QString& line : raw.split(QLatin1Char('\n')))
                    EXPECT_FALSE(line.trimmed().startsWith(QStringLiteral("– "))) << line.toStdString();

                if (c.e1) {   // the construction annex
                    EXPECT_TRUE(flat.contains(LayoutText(QStringLiteral("frModels"), QStringLiteral("c__Shading__"))));
                    const bool walls = report.Table(QStringLiteral("kbmModelsWall")).rowCount() > 0;
                    EXPECT_EQ(flat.contains(LayoutText(QStringLiteral("frModels"), QStringLiteral("c__SurfaceCoeff__"))), walls);
                    EXPECT_EQ(flat.contains(QRegularExpression(QStringLiteral("U[^=]{0,60}= \\d+\\.\\d\\d W/"))), walls);
                    EXPECT_FALSE(flat.contains(QRegularExpression(QStringLiteral("U[^=]{0,60}= \\d+\\.\\d\\d\\d"))));
                }
                if (c.calcType == 3) {   // a verdict for each Minergie-P requirement
                    const QStringList pageTexts = raw.split(QLatin1Char('\f'));
                    const QString title = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("m__MinergiePPage__"));
                    int mpPage = -1;
                    for (int p = 0; p < pageTexts.size() && mpPage < 0; ++p)
                        if (Simplified(pageTexts[p]).contains(title))
                            mpPage = p;
                    ASSERT_GT(mpPage, 0);
                    const QString first = Simplified(pageTexts[0]);
                    EXPECT_TRUE(first.contains(LayoutText(QStringLiteral("frFirstJustifMinergieP"), QStringLiteral("m__MinergiePSee__"))
                                                   .replace(QStringLiteral("[PAGE:frMinergieP]"), QString::number(mpPage + 1))))
                        << first.toStdString();
                    const TMemTable& info = report.Table(QStringLiteral("kbmMinergiePInformation"));
                    const bool power = ReportNumber(info.asFloat(0, "7"), 1).toDouble() <= 10;
                    const QString demand = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("m__VerdictMinergieP__"))
                                               .replace(QStringLiteral("[dfInformationSheet.txt28]"), sheet.asText(0, "txt28"));
                    const QString mp = Simplified(pageTexts[mpPage]);
                    EXPECT_TRUE(first.contains(demand));
                    EXPECT_TRUE(mp.contains(demand));
                    // The specific power against 10 W/m², named as the
                    // Minergie-P power; the air rates printed as the
                    // calculation's assumptions, with no verdict: the page
                    // holds two verdicts, the demand's and the power's.
                    const QString yes = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("m__VerdictMpPower__"));
                    const QString no = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("m__VerdictMpPowerNot__"));
                    EXPECT_EQ(mp.contains(yes), power);
                    EXPECT_EQ(mp.contains(no), !power);
                    QString powerName = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("f__MpSpecPower__"));
                    powerName[0] = powerName[0].toLower();
                    EXPECT_TRUE((power ? yes : no).contains(powerName + QStringLiteral(" ≤ 10 W/m²"))) << powerName.toStdString();
                    const QString met = QStringLiteral(": ") + Module().Translate(QStringLiteral("Respected"), QString());
                    const QString notMet = QStringLiteral(": ") + Module().Translate(QStringLiteral("NotRespected"), QString());
                    EXPECT_EQ(mp.count(met) + mp.count(notMet), 2) << mp.toStdString();
                    // The two powers per m² of the form under names of their own.
                    EXPECT_NE(LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("c__SpecPower__")),
                              LayoutText(QStringLiteral("frSIA380"), QStringLiteral("c__PowerArea__")));
                    for (const char* key : {"f__MpAirReq__", "f__MpAirEff__"})
                        EXPECT_TRUE(mp.contains(LayoutText(QStringLiteral("frMinergieP"), QString::fromLatin1(key)))) << key;
                    // Each air rate named after the demand worked out with
                    // it, as the zone table heads that demand: the fixed
                    // Minergie-P rate after the Minergie-P pass's Qh, the
                    // Minergie values' rate after the Minergie pass's.
                    const QString airMp = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("f__MpAirReq__"));
                    const QString airEff = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("f__MpAirEff__"));
                    const QString qhMp = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("c__QhMinP__"));
                    const QString qhEff = LayoutText(QStringLiteral("frMinergieP"), QStringLiteral("c__QhMin__"));
                    EXPECT_TRUE(airMp.contains(qhMp)) << airMp.toStdString();
                    EXPECT_TRUE(airEff.contains(qhEff)) << airEff.toStdString();
                    EXPECT_FALSE(airEff.contains(qhMp)) << airEff.toStdString();
                }
                Module().FreeReportModules();
            }
        }
    }
    Module().Translator().SetLanguage(0);
}

// A line of the page that holds these texts in this order, blanks between.
bool ShowsInOrder(const QString& text, const QStringList& cells)
{
    QStringList escaped;
    for (const QString& c : cells)
        escaped << QRegularExpression::escape(c);
    return QRegularExpression(QStringLiteral("(^|\\s)") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("(\\s|$)"),
                              QRegularExpression::MultilineOption)
        .match(text)
        .hasMatch();
}

// The Minergie and Minergie-P pages read back: under each heading the field
// that the heading names, with its unit; one Minergie-P requirement on both
// pages, also for a house of two zones.
TEST_F(ReportPdfTest, MinergieFiguresStandUnderTheHeadingsThatNameThem)
{
    for (int zones : {1, 2}) {
        while (building->HeatedZones().size() < zones)
            zone->Duplicate(building);
        for (const char* name : {"minergie", "minergiep"}) {
            SCOPED_TRACE(std::string(name) + " zones " + std::to_string(zones));
            TdmReport3SIA380& report = Run(CompositionCase(name));
            const TCompositeReport composite = ComposeRunReport(report);
            TReportPages pages(composite);
            const QString pdf = File(QStringLiteral("minergie.pdf"));
            ASSERT_TRUE(pages.ExportPdf(pdf));
            const QString text = PdfText(pdf);
            const QString flat = Simplified(text);
            const TMemTable& sheet = report.Table(QStringLiteral("kbmInformationSheet"));
            auto n = [](const TMemTable& t, int row, const char* field, int decimals) {
                return ReportNumber(t.asFloat(row, field), decimals);
            };
            struct TFieldLine {
                const char* label;
                QString value;
                const char* unit;
            };
            std::vector<TFieldLine> lines;
            if (qstrcmp(name, "minergie") == 0) {
                // The pass with the SIA standard values (mode 1) and the one
                // with the Minergie values (mode 2), each named for what it is.
                // The demand judged stands as the verdict takes it, a whole
                // number beside the requirement; the other keeps its decimal.
                lines = {{"Besoins de chaleur Qh avec les valeurs standard SIA 380/1", n(sheet, 0, "27", 0), "[MJ/m²]"},
                         {"Besoins de chaleur Qh avec les valeurs standard Minergie", n(sheet, 0, "MinQh", 1), "[MJ/m²]"},
                         {"Exigence Minergie (80 % de la valeur limite)", n(sheet, 0, "26", 0), "[MJ/m²]"}};
                // Zone rows: Qh and requirement of the Minergie pass, then the
                // SIA 380/1 limit of the zone, not the requirement again.
                const TMemTable& m = report.Table(QStringLiteral("kbmThermalBalanceMinergie"));
                const TMemTable& sia = report.Table(QStringLiteral("kbmThermalBalance"));
                ASSERT_EQ(m.rowCount(), zones);
                for (int r = 0; r < m.rowCount(); ++r) {
                    EXPECT_NE(sia.asFloat(r, "CH"), m.asFloat(r, "CH"));
                    EXPECT_TRUE(ShowsInOrder(text, {m.asText(r, "ZoneName"), n(m, r, "Qh", 1), n(m, r, "CHMinergie", 1),
                                                    n(sia, r, "CH", 1), n(m, r, "DebVent", 2), n(m, r, "SRE", 1)}));
                }
                EXPECT_FALSE(flat.contains(QStringLiteral("valeurs du projet")));
            } else {
                const TMemTable& info = report.Table(QStringLiteral("kbmMinergiePInformation"));
                // One requirement: the first page's verdict figure.
                EXPECT_EQ(info.asFloat(0, "9"), sheet.asFloat(0, "26"));
                lines = {{"Exigence Minergie-P", n(sheet, 0, "26", 0), "[MJ/m²]"},
                         {"Surface chauffée", n(info, 0, "1", 1), "[m²]"},
                         {"Surface de référence énergétique AE", n(info, 0, "2", 1), "[m²]"},
                         {"Débit d'air fixe Minergie-P (Qh valeurs Minergie-P)", n(info, 0, "3", 2), "[m³/(h·m²)]"},
                         {"Débit d'air valeurs Minergie (Qh valeurs Minergie)", n(info, 0, "4", 2), "[m³/(h·m²)]"},
                         {"Besoins de chaleur Qh avec les valeurs Minergie-P", n(sheet, 0, "27", 0), "[MJ/m²]"},
                         {"Besoins de chaleur Qh avec les valeurs standard Minergie", n(info, 0, "6", 1), "[MJ/m²]"},
                         {"Facteur d'enveloppe Ath/AE pondéré", n(info, 0, "8", 2), "[-]"},
                         {"Exigence Minergie-P pour les besoins de chaleur", n(sheet, 0, "26", 0), "[MJ/m²]"},
                         {"Puissance spécifique de chauffage Minergie-P", n(info, 0, "7", 1), "[W/m²]"},
                         {"Exigence Minergie-P pour la puissance spécifique", QStringLiteral("10"), "[W/m²]"}};
                // Zone rows: areas, Qh of the Minergie-P and of the Minergie
                // pass in MJ/m², specific power in W/m², air rates.
                const TMemTable& rows = report.Table(QStringLiteral("kbmMinergieP"));
                ASSERT_EQ(rows.rowCount(), zones);
                for (int r = 0; r < rows.rowCount(); ++r)
                    EXPECT_TRUE(ShowsInOrder(text, {rows.asText(r, "ZoneName"), n(rows, r, "AreaB", 1), n(rows, r, "AreaE", 1),
                                                    n(rows, r, "Qmp", 1), n(rows, r, "Qeff", 1), n(rows, r, "Power", 1),
                                                    n(rows, r, "Airmp", 2), n(rows, r, "AirEff", 2)}));
                // The heads of the page (set on several lines) name those
                // figures and units; the names that stood over other figures
                // are gone.
                const QString page = flat.mid(flat.indexOf(QStringLiteral("Minergie-P : puissance spécifique")));
                for (const char* head : {"Qh valeurs", "Minergie-P", "Puissance", "spécifique", "[MJ/m²]", "[W/m²]"})
                    EXPECT_TRUE(page.contains(QString::fromUtf8(head))) << head;
                for (const char* wrong : {"Exigence puissance", "Puissance effective", "Puissance moyenne", "[kW]", "exigé",
                                          "effectif"})
                    EXPECT_FALSE(page.contains(QString::fromUtf8(wrong))) << wrong;
                EXPECT_TRUE(flat.contains(QStringLiteral("Justification Minergie-P")));
            }
            for (const TFieldLine& l : lines)
                EXPECT_TRUE(ShowsValue(text, QString::fromUtf8(l.label), l.value, QString::fromUtf8(l.unit)))
                    << l.label << " " << l.value.toStdString();
            Module().FreeReportModules();
        }
    }
}

// Totals as the pages print them: the rounded sum of the unrounded rows, so
// that the monthly table's total is the season's figure of the balance; the
// elements totalled zone by zone; the footer names the project file, not
// the folders of the disk.
TEST_F(ReportPdfTest, TotalsAreRoundedSumsOfTheFiguresAndTheFooterNamesTheFile)
{
    zone->Duplicate(building);
    TdmReport3SIA380& report = Run(CompositionCase("justification"));
    const TCompositeReport composite = ComposeRunReport(report);
    TReportPages pages(composite);
    const QString pdf = File(QStringLiteral("totals.pdf"));
    ASSERT_TRUE(pages.ExportPdf(pdf));
    const QString text = PdfText(pdf);

    const TMemTable& balance = report.Table(QStringLiteral("kbmThermalBalance"));
    const TMemTable& months = *report.ExactTable(QStringLiteral("kbmMonthThermalBalance"));
    const TMemTable& shownMonths = report.Table(QStringLiteral("kbmMonthThermalBalance"));
    const int monthly = text.indexOf(QStringLiteral("Bilan mensuel"));
    ASSERT_GE(monthly, 0);
    int from = monthly;
    for (int z = 0; z < balance.rowCount(); ++z) {
        double qh = 0, rounded = 0;
        for (int r = 0; r < months.rowCount(); ++r)
            if (months.asInt(r, "idHeatedZone") == z) {
                qh += months.asFloat(r, "Qh");
                rounded += shownMonths.asFloat(r, "Qh");
            }
        // The season's Qh of the balance table, to the decimal.
        EXPECT_EQ(ReportNumber(qh, 1), ReportNumber(balance.asFloat(z, "Qh"), 1));
        const QRegularExpression total(QStringLiteral("\\n\\s*Total\\s[^\\n]*\\s(\\S+)\\s*\\n"));
        const QRegularExpressionMatch m = total.match(text, from);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1), ReportNumber(qh, 1)) << "not the sum of the printed months: " << rounded;
        from = m.capturedEnd();
    }

    // The balance's "Moyenne / total" row: the zones' means weighted by
    // their SRE, and the SRE, from the figures: not from the printed rows;
    // but the building's Qh, which is one figure wherever it stands, from
    // the rows as printed.
    const TMemTable& exactBalance = *report.ExactTable(QStringLiteral("kbmThermalBalance"));
    const TMemTable& shownBalance = report.Table(QStringLiteral("kbmThermalBalance"));
    ASSERT_EQ(exactBalance.rowCount(), 2);
    QStringList means;
    double sre = 0;
    std::vector<std::pair<double, double>> qhRows;
    for (int r = 0; r < 2; ++r) {
        sre += exactBalance.asFloat(r, "SRE");
        qhRows.emplace_back(shownBalance.asFloat(r, "SRE"), shownBalance.asFloat(r, "Qh"));
    }
    for (const char* field : {"Qt", "Qv", "Qi", "Qs", "Qh", "CH", "Qww"}) {
        double sum = 0;
        for (int r = 0; r < 2; ++r)
            sum += exactBalance.asFloat(r, "SRE") * exactBalance.asFloat(r, field);
        means << (QLatin1String(field) == QLatin1String("Qh") ? ReportNumber(BuildingHeatingDemand(qhRows), 1)
                                                              : ReportNumber(sum / sre, 1));
    }
    EXPECT_TRUE(ShowsInOrder(text, means + QStringList{ReportNumber(sre, 1)})) << means.join(u' ').toStdString();

    // One total of H = A·b·U per zone, from the figures.
    const TMemTable& elements = *report.ExactTable(QStringLiteral("kbmEnveloppeElements"));
    QStringList zoneTotals;
    double h = 0;
    for (int r = 0; r < elements.rowCount(); ++r) {
        if (elements.asInt(r, "Level") == 1 && r > 0) {
            zoneTotals << ReportNumber(h, 1);
            h = 0;
        }
        h += elements.isNull(r, "AbU") ? 0 : elements.asFloat(r, "AbU");
    }
    zoneTotals << ReportNumber(h, 1);
    ASSERT_EQ(zoneTotals.size(), 2);
    EXPECT_EQ(text.count(QStringLiteral("Total de la zone")), 2);
    for (const QString& t : zoneTotals)
        EXPECT_TRUE(ShowsInOrder(text, {QStringLiteral("Total de la zone"), t})) << t.toStdString();

    // The footer: the file's name on every page, its folder nowhere (the
    // no-break space before the colon reads as a blank).
    const QString fileName = QFileInfo(Module().ProjectFileName()).fileName();
    EXPECT_EQ(text.count(QStringLiteral("Fichier : ") + fileName), pages.PageCount());
    EXPECT_FALSE(text.contains(QFileInfo(Module().ProjectFileName()).absolutePath()));
    Module().FreeReportModules();
}

// The tables of the composed pages as they print them: for each totals row,
// its cells and the cells of the rows it totals (since the table's head or
// the totals row before it).
struct TPrintedTotal {
    QString table;                 // the heads of the table
    QStringList total;             // the totals row's cells
    QList<QStringList> rows;       // the rows it totals
};

QList<TPrintedTotal> PrintedTotals(const QString& html)
{
    static const QRegularExpression tableShape(QStringLiteral("<table[^>]*>(.*?)</table>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rowShape(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellShape(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QList<TPrintedTotal> totals;
    for (const QRegularExpressionMatch& t : tableShape.globalMatch(html)) {
        const QString body = t.captured(1);
        if (!body.contains(QLatin1String("<thead>")))
            continue;
        QString heads;
        QList<QStringList> rows;
        for (const QRegularExpressionMatch& r : rowShape.globalMatch(body)) {
            QStringList cells;
            for (const QRegularExpressionMatch& c : cellShape.globalMatch(r.captured(1)))
                cells << QString(c.captured(1)).replace(QLatin1String("<br/>"), QLatin1String(" ")).remove(tag).simplified();
            if (r.captured(1).contains(QLatin1String("<th"))) {
                heads = cells.join(QLatin1String(" | "));
            } else if (r.captured(1).contains(QLatin1String("#f2f4f6"))) {
                totals.append({heads, cells, rows});
                rows.clear();
            } else {
                rows << cells;
            }
        }
    }
    return totals;
}

// Every total of every form, in MJ and in kWh, for the sample and the house
// of two zones, against the rows printed above it: a lone row and its total
// are one figure; a sum differs from the sum of its printed rows by no more
// than their rounding; the element table's zone total is the total of its
// rows, A × b × U with U as printed; the share of openings on page 2 is the
// building's; the Italian zone row shows Qh as the balance does.
TEST_F(ReportPdfTest, EveryTotalIsTheTotalOfItsPrintedRows)
{
    const QString twoZones = File(QStringLiteral("MaisonCave2z.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld")), twoZones));
    for (const bool sample : {true, false}) {
        if (!sample) {
            Module().OpenProject(twoZones, TdmHelvora::ofInteractive);
            building = Module().ProjectBuilding();
            ASSERT_NE(building, nullptr);
            ASSERT_EQ(building->HeatedZones().size(), 2);
            // More windows in the second zone: its share of openings is
            // not the building's.
            QList<TElement*> elements;
            building->HeatedZones()[1]->CollectDescendants(elements);
            for (TElement* e : elements)
                if (auto* w = dynamic_cast<TElemItemWindow*>(e); w && w->IsWithin(building->HeatedZones()[1])) {
                    w->SetNbObjects(Variant(w->GetNbObjects() + 2), false, false, false);
                    break;
                }
        }
        for (TCompositionCase c : CompositionCases()) {
            for (const bool kWh : {false, true}) {
                if (kWh && c.calcType != 0 && c.calcType != 4 && c.calcType != 5)
                    continue;   // energies in kWh only in the comparisons
                c.kWh = kWh;
                SCOPED_TRACE(std::string(c.name) + (kWh ? " kWh" : " MJ") + (sample ? " sample" : " two zones"));
                TdmReport3SIA380& report = Run(c);
                const TCompositeReport composite = ComposeRunReport(report);
                int checked = 0;
                for (const TPrintedTotal& t : PrintedTotals(composite.Html)) {
                    for (int col = 0; col < t.total.size(); ++col) {
                        bool ok = false;
                        const double total = t.total[col].toDouble(&ok);
                        if (!ok)
                            continue;
                        const int dot = static_cast<int>(t.total[col].indexOf(u'.'));
                        const double half = 0.5 * std::pow(10.0, dot < 0 ? 0 : -(t.total[col].size() - dot - 1));
                        QStringList texts;
                        double sum = 0, lo = 1e300, hi = -1e300;
                        for (const QStringList& row : t.rows) {
                            const double v = col < row.size() ? row[col].toDouble(&ok) : 0;
                            if (col >= row.size() || !ok)
                                continue;
                            texts << row[col];
                            sum += v;
                            lo = std::min(lo, v);
                            hi = std::max(hi, v);
                        }
                        if (texts.isEmpty())
                            continue;
                        ++checked;
                        const std::string where = t.table.toStdString() + " column " + std::to_string(col + 1);
                        if (texts.size() == 1) {
                            EXPECT_EQ(t.total[col], texts[0]) << where;
                        } else {   // a sum, or a mean weighted by an area
                            const double slack = half * static_cast<double>(texts.size()) + 1e-9;
                            EXPECT_TRUE(std::abs(total - sum) <= slack || (total >= lo - half && total <= hi + half))
                                << where << ": " << t.total[col].toStdString() << " under " << texts.join(u' ').toStdString();
                        }
                    }
                }
                EXPECT_GT(checked, 0);

                // The element table's zone totals: the rows' A × b × U with
                // U as printed (b as the balance has it).
                const TMemTable& shown = report.Table(QStringLiteral("kbmEnveloppeElements"));
                const TMemTable& exact = *report.ExactTable(QStringLiteral("kbmEnveloppeElements"));
                QStringList zoneTotals;
                double h = 0;
                for (int r = 0; r <= shown.rowCount(); ++r) {
                    if (r == shown.rowCount() || (shown.asInt(r, "Level") == 1 && r > 0)) {
                        zoneTotals << ReportNumber(h, 1);
                        h = 0;
                    }
                    if (r < shown.rowCount() && !shown.isNull(r, "UValue"))
                        h += shown.asFloat(r, "UValue") * shown.asFloat(r, "Area") * exact.asFloat(r, "B");
                }
                QStringList printed;
                for (const TPrintedTotal& t : PrintedTotals(composite.Html))
                    if (t.table.contains(LayoutText(QStringLiteral("frSIA380"), QStringLiteral("c__AbU__"))))
                        printed << t.total.value(6);
                EXPECT_EQ(printed, zoneTotals);

                // The building's share of openings: its openings over its SRE.
                const TMemTable& zones = report.Table(QStringLiteral("kbmZoneArea"));
                const TMemTable& sides = report.Table(QStringLiteral("kbmBFactor"));
                double openings = 0, sre = 0;
                for (int r = 0; r < zones.rowCount(); ++r) {
                    openings += sides.asFloat(r, "Total2");
                    sre += zones.asFloat(r, "SRE");
                }
                EXPECT_NEAR(report.Table(QStringLiteral("kbmInformationSheet")).asFloat(0, "RappTransSRE"),
                            openings / sre * 100, 1e-9);
                if (c.calcType == 5) {   // Qh of the Italian zone rows, as the balance prints it
                    const TMemTable& italy = Module().ReportItaly()->Table(QStringLiteral("kbmItalie"));
                    const TMemTable& balance = report.Table(QStringLiteral("kbmThermalBalance"));
                    ASSERT_EQ(italy.rowCount(), balance.rowCount());
                    for (int r = 0; r < italy.rowCount(); ++r)
                        EXPECT_EQ(ReportNumber(italy.asFloat(r, "CH"), 1), ReportNumber(balance.asFloat(r, "Qh"), 1));
                    if (italy.rowCount() == 1) {   // the building's EPi is the lone zone's
                        const TMemTable& sheet = report.Table(QStringLiteral("kbmInformationSheet"));
                        EXPECT_EQ(ReportNumber(sheet.asFloat(0, "FEP"), 1), ReportNumber(italy.asFloat(0, "FEP"), 1));
                        EXPECT_EQ(ReportNumber(sheet.asFloat(0, "FEPLimite"), 1),
                                  ReportNumber(italy.asFloat(0, "FEPLimite"), 1));
                    }
                }
                Module().FreeReportModules();
            }
        }
    }
}

// A signature block (heading, declaration, place and signature lines) kept
// together stands on one page wherever the foot of the page falls; the same
// texts not kept together are split by some page foot.
TEST(ReportPages, KeptBlockStandsOnOnePage)
{
    // A signature block, and a declaration whose boxes are fields followed
    // by its signature lines; each with the texts by which its page is found.
    struct TBlock {
        QString xml;
        std::array<const char*, 3> marks;
    };
    const TBlock blocks[] = {
        {QStringLiteral("<heading>Signatures</heading>"
                        "<rich><b>The author</b> certifies the data.</rich>"
                        "<text>Place and date: .......... Signature: ..........</text>"),
         {"Signatures", "certifies", "Place and date"}},
        {QStringLiteral("<heading>Declaration</heading>"
                        "<fields><field label=\"a1) First decree\" value=\"yes\"/>"
                        "<field label=\"a2) Second decree\" value=\"no\"/></fields>"
                        "<text>Place and date: .......... Signature: ..........</text>"),
         {"Declaration", "Second decree", "Place and date"}},
        // Boxes of several lines each: the foot of a page may fall inside one.
        {QStringLiteral("<heading>Conformity</heading>"
                        "<fields><field label=\"a1) decree of the President of the Republic applying art. 4 par. 1 on the "
                        "general technical criteria of construction and the types of subsidised and agreed building as well "
                        "as public and private building (when in force); applying art. 4 par. 1 on the general criteria\" "
                        "value=\"yes\"/>"
                        "<field label=\"a2) decree of the Minister of public works applying art. 4 par. 2 on the granting "
                        "of permits, grants and subsidies for public works (when in force); on the granting of permits, "
                        "grants and subsidies for public works\" value=\"no\"/></fields>"
                        "<text>Place and date: .......... Signature: ..........</text>"),
         {"Conformity", "Minister of public", "Place and date"}},
    };
    QTemporaryDir dir;
    for (const TBlock& block : blocks) {
        SCOPED_TRACE(block.marks[0]);
        auto pages = [&](int fillers, bool keep) {
            QString xml = QStringLiteral("<report name=\"frT\">");
            for (int i = 0; i < fillers; ++i)
                xml += QStringLiteral("<text>Line %1 of the project data.</text>").arg(i);
            xml += keep ? QStringLiteral("<keep>") + block.xml + QStringLiteral("</keep>") : block.xml;
            xml += QStringLiteral("<text style=\"small\">Certified program</text></report>");
            TCompositeReport report;
            report.Html = RenderLayoutHtml(TReportLayout::Parse(xml.toUtf8(), QStringLiteral("t.xml")), TReportData());
            const TReportPages laidOut(report);
            const QString pdf = dir.filePath(QStringLiteral("keep.pdf"));
            EXPECT_TRUE(laidOut.ExportPdf(pdf));
            return PdfText(pdf).split(QLatin1Char('\f'));
        };
        // The page holding each text of the block.
        auto pagesOf = [&](const QStringList& text) {
            QList<int> found;
            for (const char* part : block.marks)
                for (int p = 0; p < text.size(); ++p)
                    if (text[p].contains(QLatin1String(part))) {
                        found << p;
                        break;
                    }
            return found;
        };
        // The number of lines above the block at which a page foot splits
        // the loose texts; there, and a line before and after, the kept
        // block stands on one page.
        int split = 0;
        for (int fillers = 40; fillers <= 110 && split == 0; ++fillers) {
            const QList<int> loose = pagesOf(pages(fillers, false));
            if (loose.size() == 3 && (loose[0] != loose[2] || loose[1] != loose[2]))
                split = fillers;
        }
        ASSERT_GT(split, 0);
        for (int fillers = split - 1; fillers <= split + 6; ++fillers) {
            SCOPED_TRACE(fillers);
            const QList<int> kept = pagesOf(pages(fillers, true));
            ASSERT_EQ(kept.size(), 3);
            EXPECT_EQ(kept[0], kept[2]);
            EXPECT_EQ(kept[1], kept[2]);
        }
    }
}

// A table row that the foot of a page cuts (its text of several lines in
// one cell, of one line in the others) carries its name again on the next
// page, under the repeated head; the first row goes to the next page with
// the table. Wherever the foot falls, read back from the PDF.
TEST(ReportPages, RowCutByThePageFootCarriesItsNameOnTheNextPage)
{
    QString rows;
    for (int r = 0; r < 30; ++r)
        rows += QStringLiteral("<tr><td>F%1</td><td>Triple glazing of a long name, argon filled, warm edge spacer, "
                               "%1 of the series</td><td align=\"right\">0.%1</td></tr>")
                    .arg(r + 10);
    const QString table = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                                         "style=\"border-collapse:collapse; border-color:#808080; font-size:7.5pt\">"
                                         "<thead><tr><th width=\"20%\" bgcolor=\"#e4e8ec\">Model</th>"
                                         "<th width=\"30%\" bgcolor=\"#e4e8ec\">Glazing</th>"
                                         "<th width=\"50%\" bgcolor=\"#e4e8ec\">U</th></tr></thead>")
                          + rows + QStringLiteral("</table>");
    QTemporaryDir dir;
    int continued = 0;
    for (int fillers = 40; fillers <= 58; ++fillers) {
        SCOPED_TRACE(fillers);
        TCompositeReport report;
        for (int i = 0; i < fillers; ++i)
            report.Html += QStringLiteral("<p>Line %1 of the project data.</p>").arg(i);
        report.Html += table;
        const TReportPages pages(report);
        EXPECT_EQ(pages.RowsOnTwoPages(), QStringList());
        EXPECT_EQ(pages.LinesOnTwoPages(), QStringList());
        const QString pdf = dir.filePath(QStringLiteral("rows.pdf"));
        ASSERT_TRUE(pages.ExportPdf(pdf));
        // On every page, the first line under the table's head begins with
        // a row's name.
        for (const QString& page : PdfText(pdf).split(QLatin1Char('\f'))) {
            QStringList lines;
            for (const QString& line : page.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    lines << Simplified(line);
            const qsizetype head = lines.indexOf(QRegularExpression(QStringLiteral("^Model Glazing U")));
            if (head < 0 || head + 1 >= lines.size())
                continue;
            EXPECT_TRUE(lines[head + 1].contains(QRegularExpression(QStringLiteral("^F\\d\\d "))))
                << lines[head + 1].toStdString();
            if (lines[head + 1].contains(QLatin1String("series")) && !lines[head + 1].contains(QLatin1String("Triple")))
                ++continued;   // a continued row, its name painted again
        }
    }
    EXPECT_GT(continued, 0);
}

// Parts and the page breaks of a layout begin pages of their own: no page is
// left blank, every text stands on its page, and a text naming the page of a
// part gets its number, also when the part begins many pages further on.
// Wherever the foot of a page falls on a table, on the text after it, on a
// page break or on the end of a part, no page is left with nothing but its
// header and footer: a table, then a heading with its text, a page break,
// the end of a part and a signature block kept together.
// A caption of a fields table stands on one line beside its figure: a label
// too long for its column takes room from the values where they leave it,
// and the figures stay set right under one another from table to table; a
// value that needs its room keeps it (it breaks in its own column).
TEST(ReportPages, AFieldsCaptionStandsOnOneLineBesideItsFigure)
{
    const TReportLayout layout = TReportLayout::Parse(QByteArray(R"xml(<report name="frT">
      <fields>
        <field label="Valeur-limite des besoins de chaleur pour le chauffage Qh,li (Vaud, 80 %)&#160;:" value="229" unit="MJ/m²"/>
        <field label="Station climatique" value="Lausanne"/>
      </fields>
      <fields>
        <field label="Degrés-jours de la commune Napoli (zone climatique C)" value="1034" unit="K·d"/>
        <field label="Degrés-jours déclarés" value="-500&#160;: aucun lieu d'Italie n'a ce nombre, à corriger (voir la liste de contrôle)"/>
      </fields>
    </report>)xml"), QStringLiteral("t.xml"));
    TCompositeReport report;
    report.Html = RenderLayoutHtml(layout, TReportData());
    const TReportPages pages(report);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fields.pdf"));
    ASSERT_TRUE(pages.ExportPdf(pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(ShowsValue(text, QStringLiteral("Valeur-limite des besoins de chaleur pour le chauffage Qh,li (Vaud, 80 %) :"),
                           QStringLiteral("229"), QStringLiteral(u"[MJ/m²]")))
        << text.toStdString();
    EXPECT_TRUE(ShowsValue(text, QStringLiteral("Station climatique"), QStringLiteral("Lausanne")));
    EXPECT_TRUE(ShowsValue(text, QStringLiteral(u"Degrés-jours de la commune Napoli (zone climatique C)"),
                           QStringLiteral("1034"), QStringLiteral(u"[K·d]")))
        << text.toStdString();
    QList<std::vector<TPdfWord>> words;
    ASSERT_TRUE(PdfWordBoxes(pdf, words));
    ASSERT_FALSE(words.isEmpty());
    std::map<QString, double> rightEdge;
    for (const TPdfWord& word : words.front())
        rightEdge[word.Text] = word.Box.right();
    EXPECT_NEAR(rightEdge[QStringLiteral("229")], rightEdge[QStringLiteral("1034")], 0.5);
    EXPECT_NEAR(rightEdge[QStringLiteral("229")], rightEdge[QStringLiteral("Lausanne")], 0.5);
}

TEST(ReportPages, PartsAndPageBreaksBeginPagesOfTheirOwn)
{
    auto render = [](const QString& nodes) {
        return RenderLayoutHtml(TReportLayout::Parse(("<report name=\"frT\">" + nodes + "</report>").toUtf8(),
                                                     QStringLiteral("t.xml")),
                                TReportData());
    };
    QString fillers;
    for (int i = 0; i < 150; ++i)   // more than two pages
        fillers += QStringLiteral("<text>Line %1 of the project data.</text>").arg(i);
    TCompositeReport report;
    report.Html = QStringLiteral("<a name=\"part-frA\"></a>")
                  + render(QStringLiteral("<title>Part A</title><text>The last part begins on page [PAGE:frC].</text>")
                           + fillers)
                  + TCompositeReport::PartBreak(QStringLiteral("<a name=\"part-frB\"></a>"))
                  + render(QStringLiteral("<title>Part B</title><text>Before the break</text><pagebreak/>"
                                          "<text>After the break</text>"))
                  + TCompositeReport::PartBreak(QStringLiteral("<a name=\"part-frC\"></a>"))
                  + render(QStringLiteral("<title>Part C</title><text>The end</text><pagebreak/>"));
    const TReportPages pages(report);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("parts.pdf"));
    ASSERT_TRUE(pages.ExportPdf(pdf));
    const QStringList text = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.PageCount(), text.size());
    const int partA = 0;
    int partB = 0;
    while (partB < text.size() && !text[partB].contains(QLatin1String("Part B")))
        ++partB;
    ASSERT_GE(partB, 3);
    ASSERT_LE(partB + 3, text.size());
    const QList<std::pair<const char*, int>> expected = {{"Part A", partA}, {"Line 149", partB - 1}, {"Part B", partB},
                                                         {"Before the break", partB}, {"After the break", partB + 1},
                                                         {"Part C", partB + 2},       {"The end", partB + 2}};
    for (const auto& [words, page] : expected) {
        SCOPED_TRACE(words);
        EXPECT_TRUE(text[page].contains(QLatin1String(words))) << text[page].toStdString();
    }
    EXPECT_EQ(pages.PageCount(), partB + 3);
    EXPECT_TRUE(text[partA].contains(QStringLiteral("The last part begins on page %1.").arg(partB + 3)));
    EXPECT_EQ(pages.LinesOnTwoPages(), QStringList());
    EXPECT_EQ(pages.HeadingsAtPageFoot(), QStringList());
}

// A table whose rows end at the foot of a page while its space below reaches
// into the next one, the foot falling anywhere along the table's last rows
// and the space below it: its head is not printed again on that page, over
// the heading that follows, and no page of the report prints nothing (when
// nothing follows the table, or when the layout takes the page break before
// the heading a page too far).
TEST(ReportPages, TableHeadStandsOnlyOnPagesWithItsRows)
{
    QTemporaryDir dir;
    const QString table = QStringLiteral(
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
        "style=\"border-collapse:collapse; border-color:#808080; font-size:7.5pt; margin-top:2px; margin-bottom:8px\">"
        "<thead><tr><th bgcolor=\"#e4e8ec\">Storey</th><th bgcolor=\"#e4e8ec\">Heated area<br/>[m²]</th></tr></thead>"
        "<tr><td>Level 1</td><td align=\"right\">150.0</td></tr><tr><td>Level 2</td><td align=\"right\">150.0</td></tr>"
        "<tr><td bgcolor=\"#f2f4f6\"><b>Total</b></td><td bgcolor=\"#f2f4f6\" align=\"right\"><b>300.0</b></td></tr>"
        "</table>");
    const QString following = QStringLiteral(
        "<h3 style=\"font-size:9pt; margin-top:3px; margin-bottom:3px\">Following heading</h3>"
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
        "style=\"border-collapse:collapse; margin-top:2px; margin-bottom:8px\">"
        "<thead><tr><th>Envelope</th></tr></thead><tr><td>Roof</td></tr></table>");
    for (const bool last : {false, true}) {
        for (int spacing = 12; spacing < 72; ++spacing) {
            SCOPED_TRACE(qPrintable(QStringLiteral("spacing %1%2").arg(spacing).arg(last ? ", table last" : "")));
            QString html = QStringLiteral("<p>Above the table</p><p style=\"margin-top:%1px\">spacing</p>").arg(spacing);
            for (int i = 0; i < 43; ++i)
                html += QStringLiteral("<p style=\"margin-top:3px; margin-bottom:3px\">Line %1 of the project data.</p>").arg(i);
            html += table + (last ? QString() : following);
            TCompositeReport report;
            report.Html = html;
            const TReportPages pages(report);
            const QString pdf = dir.filePath(QStringLiteral("head.pdf"));
            ASSERT_TRUE(pages.ExportPdf(pdf));
            QStringList text = PdfText(pdf).split(QLatin1Char('\f'));
            text.removeLast();   // after the last page's end
            ASSERT_EQ(text.size(), pages.PageCount());
            for (int p = 0; p < text.size(); ++p) {
                const bool rows = text[p].contains(QLatin1String("Level ")) || text[p].contains(QLatin1String("Total"));
                if (text[p].contains(QLatin1String("Heated area"))) {
                    EXPECT_TRUE(rows) << "page " << p + 1;
                }
                EXPECT_TRUE(rows || text[p].contains(QLatin1String("Line ")) || text[p].contains(QLatin1String("Following")))
                    << "page " << p + 1 << " prints nothing";
            }
        }
    }
}

// A table whose words need more than the page's width: a smaller font, no
// broken word, nothing beyond the page's edge.
TEST(ReportPages, TableTooNarrowForItsWordsGetsASmallerFont)
{
    TCompositeReport report;
    QString heads;
    for (int i = 0; i < 4; ++i)   // a third of the page's width each, at 9 pt
        heads += QStringLiteral("<th width=\"25%\">Wärmedurchgangskoeffizient%1</th>").arg(i);
    report.Html = QStringLiteral("<table width=\"100%\" border=\"1\"><thead><tr>%1</tr></thead>"
                                 "<tr><td>1</td></tr></table>")
                      .arg(heads);
    const TReportPages pages(report);
    EXPECT_EQ(pages.TablesWiderThanPage(), QStringList());
    EXPECT_EQ(pages.BrokenWords(), QStringList());
}

namespace {

// The width of words in the text font of the pages (9 pt at the layout's
// resolution).
double BodyFontWidth(const QStringList& words)
{
    QImage device(4, 4, QImage::Format_RGB32);
    const int dpm = qRound(TReportPages::LayoutDpi / 25.4 * 1000);
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    font.setStyleStrategy(QFont::PreferNoShaping);
    const QFontMetricsF metrics(font, &device);
    double sum = 0;
    for (const QString& w : words)
        sum += metrics.horizontalAdvance(w);
    return sum;
}

// Four words beginning with "W" that need together at least this share of
// the page width in the text font.
QStringList WordsNeeding(double share)
{
    const double width = TReportPages{TCompositeReport()}.BodyRect().width();
    QStringList words(4, QStringLiteral("W"));
    for (int i = 0; BodyFontWidth(words) < share * width; ++i)
        words[i % 4] += QLatin1Char('a');
    return words;
}

// A table of one row holding the words, one a cell.
QString OneRowTable(const QStringList& words)
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                          "<td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr></table>")
        .arg(words[0], words[1], words[2], words[3]);
}

// The heights of the words of a PDF that begin with "W", in page order.
QList<double> HeightsOfWWords(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return {};
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression box(
        QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">(W\\w+)<"));
    QList<double> heights;
    for (auto m = box.globalMatch(boxes); m.hasNext();) {
        const auto match = m.next();
        heights << match.captured(2).toDouble() - match.captured(1).toDouble();
    }
    return heights;
}

}  // namespace

// A table is set only as many steps smaller (0.92 of the size each) as its
// words need to fit the page width: not one more, not one less.
TEST(ReportPages, TableIsSetTheLeastStepsSmallerItsWordsNeed)
{
    const double width = TReportPages{TCompositeReport()}.BodyRect().width();
    QTemporaryDir dir;
    // Four columns, one word each, needing this share of the page width.
    for (const double share : {0.95, 1.05, 1.14}) {
        SCOPED_TRACE(share);
        const QStringList words = WordsNeeding(share);
        const double need = BodyFontWidth(words) / width;
        int steps = 0;
        while (need * std::pow(0.92, steps) > 1)
            ++steps;
        // Neither this size nor the step before is within 2 % of the width.
        ASSERT_LT(need * std::pow(0.92, steps), 0.98);
        ASSERT_TRUE(steps == 0 || need * std::pow(0.92, steps - 1) > 1.02);
        TCompositeReport report;
        report.Html = QStringLiteral("<p>%1</p>").arg(words[0]) + OneRowTable(words);
        const TReportPages pages(report);
        EXPECT_EQ(pages.TablesWiderThanPage(), QStringList());
        const QString pdf = dir.filePath(QStringLiteral("steps.pdf"));
        ASSERT_TRUE(pages.ExportPdf(pdf));
        // The height of the word in the paragraph (full size) and in the table.
        const QList<double> heights = HeightsOfWWords(pdf);
        ASSERT_EQ(heights.size(), 5);
        for (int i = 1; i < 5; ++i)
            EXPECT_NEAR(heights[i] / heights[0], std::pow(0.92, steps), 0.01);
    }
}

// A text that names a page is laid out again once the page numbers are
// known: a table of it that is still too wide at its smallest step keeps
// that step, it is not set smaller again.
TEST(ReportPages, TableKeepsItsStepsWhenItsTextIsLaidOutAgainForAPageNumber)
{
    const QStringList words = WordsNeeding(2.6);   // too wide even 8 steps smaller
    TCompositeReport report;
    report.Html = QStringLiteral("<a name=\"part-frA\"></a><p>%1 begins on page [PAGE:frA].</p>").arg(words[0])
                  + OneRowTable(words);
    const TReportPages pages(report);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("reference.pdf"));
    ASSERT_TRUE(pages.ExportPdf(pdf));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("begins on page 1.")));
    // The word of the paragraph and that of the first cell (the others lie
    // beyond the page's edge).
    const QList<double> heights = HeightsOfWWords(pdf);
    ASSERT_GE(heights.size(), 2);
    EXPECT_NEAR(heights[1] / heights[0], std::pow(0.92, 8), 0.03);   // sizes rounded to the dot
}

// Every form in German, English and Italian has its texts in the language
// and sets them as the language does: no blank before ":", ";", "?" or "!",
// whether the text comes from the layout, the dictionary or the program.
TEST_F(ReportPdfTest, OtherLanguagesHaveEveryReportText)
{
    const QRegularExpression blankBefore(QStringLiteral("\\S[\\s\\p{Zs}]+[:;?!](?=\\s|$)"));
    for (int language : {1, 2, 3}) {
        Module().Translator().SetLanguage(language);
        for (const TCompositionCase& c : CompositionCases()) {
            SCOPED_TRACE(std::string(c.name) + " language " + std::to_string(language));
            TdmReport3SIA380& report = Run(c);
            const TCompositeReport composite = ComposeRunReport(report);
            EXPECT_EQ(composite.Problems, QStringList());
            EXPECT_FALSE(composite.Html.contains(QStringLiteral("RPT_")));
            EXPECT_FALSE(composite.Html.contains(QStringLiteral("Justificatif énergétique")));
            QTextDocument printed;
            printed.setHtml(composite.Html);
            QStringList faults;
            for (const QString& line : printed.toPlainText().split(u'\n'))
                if (line.contains(blankBefore))
                    faults << line;
            EXPECT_EQ(faults, QStringList());
            Module().FreeReportModules();
        }
    }
    Module().Translator().SetLanguage(0);
}

TEST_F(ReportPdfTest, PreviewOpensAtPageWidthAndNavigates)
{
    building->Rename(QStringLiteral("Villa: A/B"));
    TdmReport3SIA380& report = Run(CompositionCase("justification_e1"));
    const TCompositeReport composite = ComposeRunReport(report);

    TfmPreviewReportWithMinergie window(composite.CalcType);
    window.SetReport(composite);
    window.show();
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_EQ(window.frPreview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(window.PageCount(), window.Pages()->PageCount());
    EXPECT_GT(window.PageCount(), 5);
    EXPECT_EQ(window.CurrentPage(), 1);
    EXPECT_FALSE(window.tb__First->isEnabled());
    EXPECT_FALSE(window.bbMinergie->isVisibleTo(&window));
    EXPECT_EQ(window.tb__Print->text(), QStringLiteral("Imprimer"));
    EXPECT_EQ(window.tb__PageWidth->text(), QStringLiteral("Largeur de page"));

    const QString folder = qEnvironmentVariable("HELVORA_KEEP_REPORTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("preview.png")));

    window.tb__last->click();
    EXPECT_EQ(window.CurrentPage(), window.PageCount());
    EXPECT_EQ(window.sePageNum->value(), window.PageCount());
    EXPECT_FALSE(window.tb__Next->isEnabled());
    window.sePageNum->setValue(2);
    EXPECT_EQ(window.CurrentPage(), 2);
    window.tb__Previous->click();
    EXPECT_EQ(window.CurrentPage(), 1);
    window.tb__onePage->click();
    EXPECT_EQ(window.frPreview->zoomMode(), QPrintPreviewWidget::FitInView);

    // The PDF file name: the report name with ':' and '/' replaced, blanks kept.
    EXPECT_EQ(window.PdfFileName(), QStringLiteral("Villa_ A_B Justification globale (Helvora v.")
                                        + ProgramVersionText() + QStringLiteral(").pdf"));
    const QString pdf = File(window.PdfFileName());
    EXPECT_TRUE(window.ExportToPdf(pdf));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Villa: A/B")));

    window.close();
    Module().FreeReportModules();
}

// A building's name with a tab, escapes and more letters than a file name
// holds (a name holds no line break): the proposed PDF name drops the
// control characters, is shortened to fit and can be written; the dialog
// opens in the project's folder.
TEST_F(ReportPdfTest, PdfNameIsOneTheFileSystemTakesBesideTheProject)
{
    building->Rename(QStringLiteral("Villa\x1b\tNord\x1b:") + QString(300, u'x'));
    TdmReport3SIA380& report = Run(CompositionCase("justification"));
    const TCompositeReport composite = ComposeRunReport(report);
    TfmPreviewReportWithMinergie window(composite.CalcType);
    window.SetReport(composite);

    const QString name = window.PdfFileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("VillaNord_xxx"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf")));
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(window.ExportToPdf(File(name)));
    EXPECT_TRUE(QFileInfo::exists(File(name)));
    EXPECT_EQ(QDir(window.PdfFolder()), QFileInfo(Module().ProjectFileName()).absoluteDir());
    Module().FreeReportModules();
}

TEST_F(ReportPdfTest, MinergieButtonOnlyForMinergieTypesAndItsLinkIsReplaceable)
{
    for (int calcType : {0, 1, 2, 3, 4, 5}) {
        TfmPreviewReportWithMinergie window(calcType);
        EXPECT_EQ(window.bbMinergie->isVisibleTo(&window), calcType == 2 || calcType == 3) << calcType;
    }
    EXPECT_FALSE(TfmPreviewReportWithMinergie::HasMinergieWorkbookLink());
    EXPECT_FALSE(TfmPreviewReportWithMinergie::LinkNotAvailableText().isEmpty());
    int calls = 0;
    TfmPreviewReportWithMinergie::SetMinergieWorkbookLink([&](QWidget*) { ++calls; });
    TfmPreviewReportWithMinergie window(2);
    const QString folder = qEnvironmentVariable("HELVORA_KEEP_REPORTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("preview-minergie.png")));
    window.bbMinergie->click();
    EXPECT_EQ(calls, 1);
    TfmPreviewReportWithMinergie::SetMinergieWorkbookLink({});
    EXPECT_FALSE(TfmPreviewReportWithMinergie::HasMinergieWorkbookLink());
}

TEST_F(ReportPdfTest, PictureReportCarriesTheLinesAndKeepsSmallPicturesUnscaled)
{
    const QImage small(200, 100, QImage::Format_RGB32);
    EXPECT_EQ(PicturePrintImage(small, 642).size(), small.size());
    const QImage wide(1000, 500, QImage::Format_RGB32);
    // 1.7 x the view width, not the view width: 1091 x round(1.7 x 321).
    EXPECT_EQ(PicturePrintImage(wide, 642).size(), QSize(1091, 546));

    QImage picture(900, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(100, 100, 300, 200, Qt::blue);
    const TCompositeReport page =
        PictureReport(Module(), QStringLiteral("Bilan annuel"), picture, QStringLiteral("01.02.2026"),
                      QStringLiteral("10:30"));
    TReportPages pages(page, {{QStringLiteral("picture"), PicturePrintImage(picture, TReportPages::BodyWidthPixels96())}});
    EXPECT_EQ(pages.PageCount(), 1);
    const QString pdf = File(QStringLiteral("picture.pdf"));
    ASSERT_TRUE(pages.ExportPdf(pdf));
    KeepForALook(pdf);
    const QString text = Simplified(PdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Bilan annuel")));
    EXPECT_TRUE(text.contains(Simplified(Module().SoftwareLine())));
    EXPECT_TRUE(text.contains(QStringLiteral("Fichier : Maison.bld")));
    EXPECT_FALSE(text.contains(QFileInfo(Module().ProjectFileName()).absolutePath()));
    // The body's date line reads as the page foot does, without a colon.
    EXPECT_TRUE(text.contains(QStringLiteral("imprimé le 01.02.2026 10:30")));
}
