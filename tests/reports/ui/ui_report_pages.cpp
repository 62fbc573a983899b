// The composed report of the sample house as the user gets it: the PDF of
// every calculation type and report option read back as text, the preview
// window with its toolbar, and the picture report of the result windows.
// Set HELVORA_KEEP_REPORTS to a folder to keep the PDF files for a look.
#include "../composition_fixture.h"

#include "reports/uReportLayout.h"
#include "reports/uTranslaterForFastReport.h"
#include "reports/ui/uPictureReport.h"
#include "reports/ui/uReportPages.h"
#include "reports/ui/uReportPreview.h"
#include "reports/ui/ufmPreviewReportWithMinergie.h"
#include "uHelpers.h"
#include "uTranslater.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The text of a PDF, laid out as on the page (pdftotext -layout).
QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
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
    return line.match(text).hasMatch();
}

}  // namespace

class ReportPdfTest : public ReportCompositionTest {
protected:
    void LayFiles() override
    {
        ReportCompositionTest::LayFiles();
        QFile::remove(File(QStringLiteral("dico.kbm")));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")),
                                File(QStringLiteral("dico.kbm"))));
        const QDir from(testsupport::SourcePath(QStringLiteral("data/reports")));
        QDir().mkpath(File(QStringLiteral("reports")));
        for (const QString& name : from.entryList({QStringLiteral("*.xml")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(name), File(QStringLiteral("reports/") + name)));
    }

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

    // The heating demand and its limit as the first page labels them.
    static std::pair<QString, QString> QhAndLimitLabels(int calcType)
    {
        switch (calcType) {
        case 1:
            return {QStringLiteral("Besoins de chaleur pour le chauffage Qh"), QString()};   // limit: its own text
        case 2:
            return {QStringLiteral("Besoins de chaleur Qh avec les valeurs du projet"),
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
        // The Minergie sheet holds the project's mean demand with its decimal.
        const QString qhText = ReportNumber(qh, c.calcType == 2 ? 1 : 0);
        const QString limitText = ReportNumber(limit, c.calcType == 5 ? 1 : 0);
        EXPECT_EQ(sreText.toDouble(), sre);
        EXPECT_EQ(qhText.toDouble(), qh);
        EXPECT_EQ(limitText.toDouble(), limit);
        EXPECT_TRUE(ShowsValue(text, QStringLiteral("Surface de référence énergétique AE"), sreText));
        const auto [qhLabel, limitLabel] = QhAndLimitLabels(c.calcType);
        const bool inKWh = c.kWh && (c.calcType == 0 || c.calcType >= 4);
        const QString energyUnit = inKWh ? QStringLiteral("[kWh/m²]") : QStringLiteral("[MJ/m²]");
        EXPECT_TRUE(ShowsValue(text, qhLabel, qhText, energyUnit)) << qhText.toStdString();
        const QString shownLimitLabel = c.calcType == 5 ? QStringLiteral("Valeur limite EPi,lim")
                                        : limitLabel.isEmpty() ? sheet.asText(0, "TxtLimitCible")
                                                               : limitLabel;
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

TEST_F(ReportPdfTest, OtherLanguagesHaveEveryReportText)
{
    const TCompositionCase& justification = CompositionCase("justification_e1_ticino");
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        Module().Translator().SetLanguage(language);
        TdmReport3SIA380& report = Run(justification);
        const TCompositeReport composite = ComposeRunReport(report);
        EXPECT_EQ(composite.Problems, QStringList());
        EXPECT_FALSE(composite.Html.contains(QStringLiteral("RPT_")));
        EXPECT_FALSE(composite.Html.contains(QStringLiteral("Justificatif énergétique")));
        Module().FreeReportModules();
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
    EXPECT_TRUE(text.contains(Simplified(Module().FileLine(Module().ProjectFileName()))));
    EXPECT_TRUE(text.contains(QStringLiteral("01.02.2026 10:30")));
}
