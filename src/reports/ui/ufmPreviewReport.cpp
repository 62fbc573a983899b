/*
 * Shows a composed report as printable pages in a preview dialog, with a toolbar to print, export
 * to PDF, zoom and move between pages. SetReport builds a TReportPages object from the report. It
 * refreshes the QPrintPreviewWidget, which then asks for its pages through paintRequested, and
 * m_pages draws them on the printer it is handed. The page spin box and the four navigation
 * buttons are kept in step with the preview by UpdatePageNumber. UpdatePageNumber runs after every
 * preview change and every jump. m_settingUp keeps spin box changes from moving the preview until
 * the window has been shown.
 */
#include "ufmPreviewReport.h"

#include "uReportPages.h"
#include "reports/ui/uGuiResultWindow.h"
#include "model/ui/uGuiScreenFit.h"
#include "ui/uGuiTranslater.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "reports/uReportHelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The preview draws on this high-resolution printer, so its A4 portrait page with zero margins is
// set before BuildWindow creates the preview widget on it.
TfmPreviewReport::TfmPreviewReport(QWidget* parent)
    : QDialog(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("fmPreviewReport"));
    m_printer->setFullPage(true);
    m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Translation comes after BuildWindow, so the toolbar buttons, the spin box and the preview
    // already exist as children of the form when it is translated.
    BuildWindow();
    if (TCoreServices* core = Core())
        if (TTranslater* tr = core->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
}

TfmPreviewReport::~TfmPreviewReport() = default;

void TfmPreviewReport::BuildWindow()
{
    setWindowTitle(QStringLiteral("Aperçu du rapport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbPreview"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(m_toolBar);

    // Builds one auto-raised toolbar button; when a theme icon name is given, the theme is asked
    // first and the style's standard pixmap is the fallback.
    auto button = [this](const char* name, const char16_t* text, const char16_t* hint,
                         QStyle::StandardPixmap icon, const char* themeIcon = nullptr) {
        auto* b = new QToolButton(m_toolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf16(text));
        b->setToolTip(QString::fromUtf16(hint));
        b->setIcon(themeIcon ? QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(icon))
                             : style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        m_toolBar->addWidget(b);
        return b;
    };
    tb__Print = button("tb__Print", u"Imprimer", u"Imprimer le rapport", QStyle::SP_FileIcon,
                       "document-print");
    tb__ExportToPDF = button("tb__ExportToPDF", u"PDF", u"Exporter le rapport en PDF",
                             QStyle::SP_DialogSaveButton, "document-save-as");
    m_toolBar->addSeparator();
    tb__onePage = button("tb__onePage", u"Page entière", u"Afficher la page entière", QStyle::SP_TitleBarNormalButton);
    tb__PageWidth = button("tb__PageWidth", u"Largeur de page", u"Afficher la largeur de la page",
                           QStyle::SP_TitleBarMaxButton);
    m_toolBar->addSeparator();
    tb__First = button("tb__First", u"Première page", u"Aller à la première page", QStyle::SP_MediaSkipBackward);
    tb__Previous = button("tb__Previous", u"Page précédente", u"Aller à la page précédente", QStyle::SP_MediaSeekBackward);
    sePageNum = new QSpinBox(m_toolBar);
    sePageNum->setObjectName(QStringLiteral("sePageNum"));
    // Until a report is attached the spin box only holds page 1.
    sePageNum->setRange(1, 1);
    sePageNum->setMinimumWidth(70);
    sePageNum->setAccelerated(true);
    m_toolBar->addWidget(sePageNum);
    tb__Next = button("tb__Next", u"Page suivante", u"Aller à la page suivante", QStyle::SP_MediaSeekForward);
    tb__last = button("tb__last", u"Dernière page", u"Aller à la dernière page", QStyle::SP_MediaSkipForward);
    m_toolBar->addSeparator();
    tb__Close = button("tb__Close", u"Fermer", u"Fermer la fenêtre", QStyle::SP_DialogCloseButton);
    // The four navigation buttons lose the text that the lambda set, so the toolbar stays narrow.
    for (QToolButton* b : {tb__First, tb__Previous, tb__Next, tb__last})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);

    frPreview = new QPrintPreviewWidget(m_printer.get(), this);
    frPreview->setObjectName(QStringLiteral("frPreview"));
    frPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
    layout->addWidget(frPreview, 1);
    // The preview asks for its pages here on every refresh; with no pages attached it paints
    // nothing.
    connect(frPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (m_pages)
            m_pages->Print(*printer);
    });
    connect(frPreview, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageNumber(); });

    connect(tb__Print, &QToolButton::clicked, this, [this] { tb__PrintClick(); });
    connect(tb__ExportToPDF, &QToolButton::clicked, this, [this] { tb__ExportToPDFClick(); });
    connect(tb__onePage, &QToolButton::clicked, this, [this] { frPreview->fitInView(); });
    connect(tb__PageWidth, &QToolButton::clicked, this, [this] { frPreview->fitToWidth(); });
    connect(tb__First, &QToolButton::clicked, this, [this] { GoToPage(1); });
    connect(tb__Previous, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(tb__Next, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(tb__last, &QToolButton::clicked, this, [this] { GoToPage(PageCount()); });
    connect(tb__Close, &QToolButton::clicked, this, &QDialog::close);
    // Changes of the spin box move the preview only once m_settingUp is false, which happens once
    // the window has been shown.
    connect(sePageNum, &QSpinBox::valueChanged, this, [this](int page) {
        if (!m_settingUp)
            GoToPage(page);
    });
    // Asks ResizeWithinScreen for 1000 by 800 pixels as the starting size.
    ResizeWithinScreen(this, QSize(1000, 800));
}

void TfmPreviewReport::SetReport(const TCompositeReport& report, const std::map<QString, QImage>& images)
{
    // Raised while the new pages are laid out, so page numbers set meanwhile do not jump the
    // preview.
    m_settingUp = true;
    // Any earlier pages are freed here, and the new pages are drawn from this point on.
    m_pages = std::make_unique<TReportPages>(report, images);
    setWindowTitle(report.Name);
    // Rebuilding the preview emits paintRequested, so the pages are drawn now, and previewChanged,
    // which updates the page number.
    frPreview->updatePreview();
    UpdatePageNumber();
    // An already visible window gets no new showEvent, so the flag is cleared here; otherwise the
    // timer in showEvent clears it.
    if (isVisible())
        m_settingUp = false;
}

void TfmPreviewReport::ShowReport(const TCompositeReport& report)
{
    SetReport(report);
    // Blocks until the dialog is closed; no images are passed, so only the report's own content is
    // shown.
    exec();
}

void TfmPreviewReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once shown: page width, then the page number follows the user.
    QTimer::singleShot(0, this, [this] {
        frPreview->fitToWidth();
        m_settingUp = false;
    });
}

int TfmPreviewReport::CurrentPage() const { return frPreview->currentPage(); }

int TfmPreviewReport::PageCount() const { return frPreview->pageCount(); }

void TfmPreviewReport::GoToPage(int page)
{
    if (PageCount() <= 0)
        return;
    // Out-of-range requests are clamped: on a 5-page report 0 goes to page 1 and 7 to page 5.
    // Previous on page 1 therefore stays on page 1.
    frPreview->setCurrentPage(std::clamp(page, 1, PageCount()));
    UpdatePageNumber();
}

void TfmPreviewReport::UpdatePageNumber()
{
    // Signals are blocked so that setting the value does not re-enter GoToPage through
    // valueChanged; the earlier blocking state is restored afterwards.
    const bool blocked = sePageNum->blockSignals(true);
    // max(1, …) keeps a valid range of 1 to 1 when the preview has no pages.
    sePageNum->setRange(1, std::max(1, PageCount()));
    sePageNum->setValue(std::max(1, CurrentPage()));
    // The total appears after the number, so page 3 of 12 reads "3 / 12".
    sePageNum->setSuffix(QStringLiteral(" / ") + QString::number(std::max(1, PageCount())));
    sePageNum->blockSignals(blocked);
    // On a one-page report all four navigation buttons are disabled.
    tb__First->setEnabled(CurrentPage() > 1);
    tb__Previous->setEnabled(CurrentPage() > 1);
    tb__Next->setEnabled(CurrentPage() < PageCount());
    tb__last->setEnabled(CurrentPage() < PageCount());
}

QString TfmPreviewReport::PdfFileName() const
{
    // Without pages the name is built from an empty report name.
    return reporthelpers::FileNameToFit(SafeFileName(m_pages ? m_pages->Report().Name : QString()),
                                        QStringLiteral(".pdf"));
}

QString TfmPreviewReport::PdfFolder() const
{
    // Beside the project; a project not saved yet proposes the documents.
    const QString project = Core() ? Core()->ProjectFileName() : QString();
    // The project's folder is used only when a project name is known and its folder still exists.
    if (!project.isEmpty() && QFileInfo(project).absoluteDir().exists())
        return QFileInfo(project).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool TfmPreviewReport::ExportToPdf(const QString& fileName)
{
    // With no report attached nothing is written and no message is shown.
    if (!m_pages)
        return false;
    QString error;
    if (m_pages->ExportPdf(fileName, &error))
        return true;
    // The failure reason from ExportPdf follows the message on its own line.
    QMessageBox::warning(this, windowTitle(),
                         ResultText("PdfNotWritten", u"Le fichier PDF n'a pas pu être écrit\u00a0:") + QLatin1Char('\n')
                             + error);
    return false;
}

void TfmPreviewReport::tb__PrintClick()
{
    if (!m_pages)
        return;
    // A printer of its own, not the preview's, so choices made in the print dialog leave the
    // preview's A4 layout untouched.
    QPrinter printer(QPrinter::HighResolution);
    // The print dialog proposes the document's name for a file: the name of
    // the PDF export, without the characters no file name holds.
    printer.setDocName(PdfFileName().chopped(4));
    QPrintDialog dialog(&printer, this);
    // The page-range choice is switched off, so the whole report is printed.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() == QDialog::Accepted)
        m_pages->Print(printer);
}

void TfmPreviewReport::tb__ExportToPDFClick()
{
    // The save dialog opens in PdfFolder with PdfFileName proposed; a cancelled dialog returns an
    // empty name and nothing is written.
    const QString fileName = QFileDialog::getSaveFileName(
        this, ResultText("ExportPdfTitle", u"Exporter en PDF"), QDir(PdfFolder()).filePath(PdfFileName()),
        QStringLiteral("PDF (*.pdf)"));
    if (!fileName.isEmpty())
        ExportToPdf(fileName);
}
