// The report's tables (rules, cell backgrounds and text), painted by the
// pages rather than by the text layout: the same dots as the layout paints,
// wherever the foot of a page falls on a table (a row carried to the next
// page, a row cut by the foot, a head repeated on each page, a table ending
// at a page's end).
#include "reports/ui/uReportPages.h"
#include "reports/ui/uTableRules.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tables as the report writes them: a head on a grey ground, rows of one
// to three lines, a total row on its own ground; a framed verdict; a table
// without a head.
QString Tables(int spacing)
{
    // The spacing moves what follows by a third of a line for each step
    // beyond the paragraph's own 12 pixels below.
    QString html = QStringLiteral("<p>Above the tables</p><p style=\"margin-top:%1px\">the spacing %1</p>").arg(spacing);
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                           "style=\"border-collapse:collapse; border-color:#808080; font-size:7.5pt; "
                           "margin-top:2px; margin-bottom:8px\"><thead><tr>"
                           "<th width=\"50%\" bgcolor=\"#e4e8ec\" align=\"left\">Element</th>"
                           "<th width=\"25%\" bgcolor=\"#e4e8ec\" align=\"right\">U<br/>[W/(m²·K)]</th>"
                           "<th width=\"25%\" bgcolor=\"#e4e8ec\" align=\"right\">A<br/>[m²]</th></tr></thead>");
    for (int r = 0; r < 150; ++r) {
        // Rows of one line up to the first page's foot, which the spacing
        // above moves across a whole row; rows of more lines below.
        const QString name = r > 60 && r % 7 == 3 ? QStringLiteral("Wall %1<br/>towards the unheated cellar<br/>north").arg(r)
                             : r > 60 && r % 5 == 1 ? QStringLiteral("Window %1<br/>double glazing").arg(r)
                                                    : QStringLiteral("Roof %1").arg(r);
        html += QStringLiteral("<tr><td align=\"left\">%1</td><td align=\"right\">0.%2</td>"
                               "<td align=\"right\">%3.00</td></tr>")
                    .arg(name)
                    .arg(20 + r)
                    .arg(10 + r);
        if (r > 60 && r % 20 == 19)
            html += QStringLiteral("<tr><td bgcolor=\"#f2f2f2\"><b>Total</b></td><td bgcolor=\"#f2f2f2\"></td>"
                                   "<td bgcolor=\"#f2f2f2\" align=\"right\"><b>%1.0</b></td></tr>")
                        .arg(r * 10);
    }
    html += QStringLiteral("</table>");
    for (int v = 0; v < 4; ++v)
        html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"6\" "
                               "style=\"border-collapse:collapse; margin-top:8px; margin-bottom:8px\">"
                               "<tr><td bgcolor=\"#eef3f8\" align=\"center\"><b style=\"font-size:11pt\">Verdict %1: "
                               "the requirement is met</b></td></tr></table>")
                    .arg(v);
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                           "style=\"border-collapse:collapse; border-color:#808080; font-size:7.5pt\">");
    for (int r = 0; r < 30; ++r)
        html += QStringLiteral("<tr><td>Month %1</td><td align=\"right\">%2</td></tr>")
                    .arg(r % 3 == 0 ? QStringLiteral("%1<br/>(heating)").arg(r) : QString::number(r))
                    .arg(r * 3);
    html += QStringLiteral("</table><p>Below the tables</p>");
    return html;
}

QImage LayoutDevice()
{
    QImage device(4, 4, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(TReportPages::LayoutDpi / 25.4 * 1000);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

// Pages as high as the report's (the layout counts a place near a page's
// end on the next page by a share of its height), narrow to paint quickly.
constexpr double PageWidth = 900;
constexpr double PageHeight = 2917.32;

std::unique_ptr<QTextDocument> LaidOut(const QString& html, QImage& device)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDocumentMargin(0);
    doc->setPageSize(QSizeF(0, 0));
    doc->setHtml(html);
    return doc;
}

QImage Page(QTextDocument& doc, const std::vector<TTableRules>& rules, int page)
{
    const double height = doc.pageSize().height();
    QImage image(static_cast<int>(PageWidth), static_cast<int>(std::ceil(height)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, -page * height);
    const QRectF clip(0, page * height, PageWidth, height);
    painter.setClipRect(clip);
    if (rules.empty()) {
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
    } else {
        TTableRules::PaintText(painter, doc, rules, clip, Qt::black);
    }
    return image;
}

int DifferingDots(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += rowA[x] != rowB[x];
    }
    return differing;
}

// The tables of html on pages of the given height, painted by the layout
// and painted here: the same dots on every page. Gives the number of tables
// painted here.
int ComparePages(const QString& html, double pageHeight)
{
    static QImage device = LayoutDevice();
    const std::unique_ptr<QTextDocument> layout = LaidOut(html, device);
    const std::unique_ptr<QTextDocument> here = LaidOut(html, device);
    std::vector<TTableRules> rules = TTableRules::TakeOver(*here);
    layout->setPageSize(QSizeF(PageWidth, pageHeight));
    here->setPageSize(QSizeF(PageWidth, pageHeight));
    EXPECT_EQ(here->pageCount(), layout->pageCount());
    for (TTableRules& table : rules)
        table.Place(*here);
    for (int page = 0; page < layout->pageCount(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(DifferingDots(Page(*layout, {}, page), Page(*here, rules, page)), 0);
    }
    return static_cast<int>(rules.size());
}

}  // namespace

TEST(TableRules, PaintedAsTheLayoutPaintsThemWhereverAPageEnds)
{
    // Heads, totals, verdicts, rows of several lines cut by a page's foot.
    for (int spacing = 12; spacing < 30; spacing += 3) {
        SCOPED_TRACE(spacing);
        EXPECT_EQ(ComparePages(Tables(spacing), PageHeight), 6);   // every table painted here
    }
    // The foot of the first page at every place along a row, by steps of a
    // fortieth of it: the row above reaching down to the foot or not.
    QString rows = QStringLiteral("<p>Above the table</p>"
                                  "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                                  "style=\"border-collapse:collapse; border-color:#808080; font-size:7.5pt; "
                                  "margin-top:2px; margin-bottom:8px\"><thead><tr>"
                                  "<th bgcolor=\"#e4e8ec\">Zone</th><th bgcolor=\"#e4e8ec\">Area</th></tr></thead>");
    for (int r = 0; r < 60; ++r)
        rows += QStringLiteral("<tr><td>Zone %1</td><td align=\"right\">%2.0</td></tr>").arg(r).arg(r * 7);
    rows += QStringLiteral("</table><p>Below the table</p>");
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        ComparePages(rows, PageHeight + step * 53.0 / 40);
    }
}
