#pragma once
// The pages of a composed report: its rich text laid out on A4 portrait
// pages (a wider left margin for binding) with a page header (project,
// calculation type) and a footer (program and version, project file, print
// date, "page X of Y"). The same painting serves the preview, the printer
// and the PDF file. Tables that run over a page repeat their heads, and a
// row that the foot of a page cuts its name; a table's first row stands
// with the table.
// Lines break between words only; a table whose words do not fit the page
// width is set in a smaller font (as many steps as its words need, found
// before the layout; a further step only when the laid-out table is still
// too wide). A heading (title, section heading, bold
// text) stays on the page of what follows it, so does every text of a block
// kept together but its last (a signature block stands on one page), and no
// line is cut by the foot of a page.
// A text "[PAGE:part]" becomes the number of the page on which that part of
// the report begins.
#include "reports/udmReport3SIA380.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <map>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

class TReportPages {
public:
    // images: pictures the rich text names in <img src="name">.
    explicit TReportPages(const TCompositeReport& report, const std::map<QString, QImage>& images = {});
    ~TReportPages();
    TReportPages(const TReportPages&) = delete;
    TReportPages& operator=(const TReportPages&) = delete;

    const TCompositeReport& Report() const { return m_report; }
    int PageCount() const;
    // Paints page (0-based) in layout units (LayoutDpi) from the paper's top
    // left corner; the painter is scaled by the caller.
    void PaintPage(QPainter& painter, int page) const;
    // Every page on a printer or paged device (whole paper, A4 portrait).
    void Print(QPrinter& printer) const;
    void PaintAll(QPagedPaintDevice& device, double deviceDpi) const;
    // Writes the PDF whole or not at all; false with error naming the file.
    bool ExportPdf(const QString& fileName, QString* error = nullptr) const;
    // The rectangle of the text of a page, in layout units.
    QRectF BodyRect() const;

    // What the checks of the page layout find (empty when the layout holds):
    // headings and texts of a block kept together whose following text
    // starts on a later page, lines that run
    // over the foot of a page, words broken across two lines (as
    // "word-part|rest"; so is what reads as one: a word joined by a slash,
    // a page reference and the word before it, a formula in parentheses and
    // its unit), tables wider than the page.
    QStringList HeadingsAtPageFoot() const;
    QStringList LinesOnTwoPages() const;
    QStringList BrokenWords() const;
    // Figures and units broken across two lines: a line that begins inside
    // a figure ("0.|77"), inside the brackets of a unit ("[1/|m]"), with the
    // unit of the figure that ends the line before ("10|W/m²)"), with the
    // figure that a sign ending the line before compares ("≤|10"), or with
    // a declaration's box, apart from its label.
    QStringList BrokenFigures() const;
    // Verdicts (the text of a box of one cell) whose outcome of a few words
    // (VerdictOutcome) is broken from the requirement it answers
    // ("chauffage :|respectée", "non|respectée").
    QStringList BrokenVerdicts() const;
    // Rows of label, figure and unit that print a unit with no figure
    // beside it (label and unit).
    QStringList UnitsWithoutFigure() const;
    // Labels of one list of fields that end with a colon where the others
    // do not (or the other way round): the fewer of the two.
    QStringList LabelsUnlike() const;
    QStringList TablesWiderThanPage() const;
    // Rows of a table (by the text of their first cell) whose text the foot
    // of a page cuts, though they would fit on one page, and whose name the
    // pages do not paint again above their continuation.
    QStringList RowsOnTwoPages() const;
    // Tables whose last row (their totals) stands on a page of its own,
    // apart from the rows above it, under the heads repeated (by the text
    // of its first cell).
    QStringList RowsAloneOnAPage() const;

    static constexpr double LayoutDpi = 300;
    // The width of the text of a page at 96 dots per inch (screen pixels).
    static int BodyWidthPixels96();

private:
    // A run of pages that begins on a page of its own (a part of the report,
    // or what follows a page break of a layout), laid out as a text of its
    // own, from the top as its pages are checked: a line or heading moved to
    // the next page lays out again only what the checks have read below it.
    struct TSection;
    const TSection& SectionOfPage(int page) const;
    void NumberPages();
    void ResolvePageReferences();

    TCompositeReport m_report;
    std::vector<TSection> m_sections;
};
