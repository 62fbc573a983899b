/*
 * Shows one HTML page written by an SBEM run in a QTextBrowser and handles its links itself.
 * LoadReport decodes the file as Windows-1252, passes the text through SBEMReportHTML and resets
 * the history. FollowLink records the scroll position at each link it follows, and GoBack and
 * GoForward move an index over those positions. The static PrintReports sends any number of these
 * pages through one painter, laying out a copy of each page's document at the printer's
 * resolution.
 */
#include "ufrSBEMExecHTMLReport.h"

#include "model/ui/uGuiTranslater.h"

#include "uCodepage.h"
#include "sbem/uSBEMRun.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

using window_texts::Tr;

} // namespace

TfrmSBEMExecHTMLReport::TfrmSBEMExecHTMLReport(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout();
    bbBack = new QToolButton(this);
    bbBack->setObjectName(QStringLiteral("bbBack"));
    bbBack->setArrowType(Qt::LeftArrow);
    bbForward = new QToolButton(this);
    bbForward->setObjectName(QStringLiteral("bbForward"));
    bbForward->setArrowType(Qt::RightArrow);
    bbBack->setToolTip(Tr("HtmlBack_hint", "Page précédente"));
    bbForward->setToolTip(Tr("HtmlForward_hint", "Page suivante"));
    laOpenInBrowser = new QLabel(QStringLiteral("<a href=\"#\">%1</a>")
                                     .arg(Tr("SBEMOpenInBrowser", "Voir le fichier dans le navigateur").toHtmlEscaped()),
                                 this);
    laOpenInBrowser->setObjectName(QStringLiteral("laOpenInBrowser"));
    bar->addWidget(bbBack);
    bar->addWidget(bbForward);
    bar->addStretch(1);
    bar->addWidget(laOpenInBrowser);
    layout->addLayout(bar);
    viewer = new QTextBrowser(this);
    viewer->setObjectName(QStringLiteral("viewer"));
    // Links are not followed by the browser itself: anchorClicked reaches FollowLink, which
    // records the scroll position and picks how the link is opened.
    viewer->setOpenLinks(false);
    layout->addWidget(viewer, 1);

    connect(bbBack, &QToolButton::clicked, this, &TfrmSBEMExecHTMLReport::GoBack);
    connect(bbForward, &QToolButton::clicked, this, &TfrmSBEMExecHTMLReport::GoForward);
    connect(viewer, &QTextBrowser::anchorClicked, this, &TfrmSBEMExecHTMLReport::FollowLink);
    // The label's link target "#" is never used; the click only opens the loaded file with the
    // desktop's default application, and does nothing before any file was given.
    connect(laOpenInBrowser, &QLabel::linkActivated, this, [this] {
        if (!FileName.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
    });
    UpdateButtons();
}

bool TfrmSBEMExecHTMLReport::LoadReport(const QString& fileName)
{
    // FileName is kept even when the file cannot be opened, so the browser link still points at
    // the requested path after a failed load.
    FileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString html = SBEMReportHTML(DecodeCp1252(file.readAll()));
    // Relative image and link paths in the page resolve against the page's own folder.
    viewer->setSearchPaths({QFileInfo(fileName).absolutePath()});
    viewer->setHtml(html);
    // A new page starts with no history, so both arrow buttons end up disabled.
    History.clear();
    HistoryIndex = -1;
    UpdateButtons();
    return true;
}

QString TfrmSBEMExecHTMLReport::DocumentTitle() const
{
    return viewer->documentTitle().trimmed();
}

void TfrmSBEMExecHTMLReport::PrintReport(QPrinter& printer)
{
    PrintReports(printer, {this});
}

void TfrmSBEMExecHTMLReport::PrintReports(QPrinter& printer, const QList<TfrmSBEMExecHTMLReport*>& reports)
{
    // One painter for all pages: a print begun per page would start the
    // output again, and a PDF would keep only the last page.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter;
    if (reports.isEmpty() || !painter.begin(&printer))
        return;
    const QSizeF body = printer.pageRect(QPrinter::DevicePixel).size();
    bool first = true;
    for (const TfrmSBEMExecHTMLReport* report : reports) {
        // The page laid out anew for the sheet, as a print of it alone is.
        const std::unique_ptr<QTextDocument> doc(report->viewer->document()->clone());
        doc->documentLayout()->setPaintDevice(&printer);
        doc->setPageSize(body);
        for (int page = 0; page < doc->pageCount(); ++page) {
            if (!first)
                printer.newPage();
            first = false;
            painter.save();
            // For page 2 of a 1000-pixel-high body, the painter moves up 2000 and only the band
            // from 2000 to 3000 is drawn, so that slice lands at the top of the sheet.
            painter.translate(0, -page * body.height());
            doc->drawContents(&painter, QRectF(0, page * body.height(), body.width(), body.height()));
            painter.restore();
        }
    }
    painter.end();
}

void TfrmSBEMExecHTMLReport::UpdateButtons()
{
    // Back needs at least one saved position, and forward needs one after the index. With an empty
    // history the index -1 is not below size - 1 = -1, so both buttons are off.
    bbBack->setEnabled(HistoryIndex >= 0);
    bbForward->setEnabled(HistoryIndex < History.size() - 1);
}

void TfrmSBEMExecHTMLReport::ScrollTo(int index)
{
    if (index >= 0 && index < History.size())
        viewer->verticalScrollBar()->setValue(History.at(index).toInt());
}

void TfrmSBEMExecHTMLReport::FollowLink(const QUrl& link)
{
    // Positions after the index are dropped before the current one is added. With History [100,
    // 300] and index 0, the list becomes [100, current] and the index becomes 1.
    while (History.size() > HistoryIndex + 1)
        History.removeLast();
    History.append(QString::number(viewer->verticalScrollBar()->value()));
    HistoryIndex = int(History.size()) - 1;
    // Web links go to the default browser. A link made only of a fragment scrolls within this
    // page. Any other link is loaded into the viewer.
    if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(link);
    else if (link.path().isEmpty() && !link.fragment().isEmpty())
        viewer->scrollToAnchor(link.fragment());
    else
        viewer->setSource(link);
    UpdateButtons();
}

void TfrmSBEMExecHTMLReport::GoBack()
{
    if (HistoryIndex < 0)
        return;
    // The position at the index is restored before the index steps back, so repeated clicks walk
    // the saved positions from the latest to the earliest.
    ScrollTo(HistoryIndex);
    --HistoryIndex;
    UpdateButtons();
}

void TfrmSBEMExecHTMLReport::GoForward()
{
    if (HistoryIndex >= History.size() - 1)
        return;
    ++HistoryIndex;
    ScrollTo(HistoryIndex);
    UpdateButtons();
}
