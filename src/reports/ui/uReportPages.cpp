#include "model/uFileErrors.h"
#include "uReportPages.h"
#include "uTableRules.h"

#include "reports/uReportLayout.h"
#include "uHelpers.h"

#include <cerrno>
#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double PaperWidthMm = 210;
constexpr double PaperHeightMm = 297;
constexpr double LeftMm = 25;     // binding side
constexpr double RightMm = 15;
constexpr double TopMm = 12;
constexpr double BottomMm = 12;
constexpr double HeaderMm = 12;   // header band above the text
constexpr double FooterMm = 14;   // footer band below the text

double Px(double mm) { return mm / MmPerInch * TReportPages::LayoutDpi; }

// The device on which the text is laid out: its resolution fixes the
// layout, whatever device the pages are painted on later.
QPaintDevice* LayoutDevice()
{
    static QImage device = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        const int dpm = qRound(TReportPages::LayoutDpi / MmPerInch * 1000);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return &device;
}

// The text font; pageFont: sized in layout units for the page header and
// footer, which are painted on devices of any resolution.
QFont ReportFont(double points, bool bold = false, bool pageFont = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    if (pageFont)
        font.setPixelSize(qRound(points * TReportPages::LayoutDpi / 72));
    else
        font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: the words of the PDF stay searchable and copyable as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace

namespace {

// The elements of a frame in document order: its blocks and child frames.
std::vector<QTextFrame::iterator> FrameItems(QTextFrame* frame)
{
    std::vector<QTextFrame::iterator> items;
    for (auto it = frame->begin(); !it.atEnd(); ++it)
        items.push_back(it);
    return items;
}

// Every block of the document, those of table cells included.
std::vector<QTextBlock> AllBlocks(const QTextDocument& doc)
{
    std::vector<QTextBlock> blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks.push_back(b);
    return blocks;
}

// The layout places a block that starts a page up to a dot or two above
// the page's top (rounding of its margins): so much counts as the page
// below (in layout units, 0.25 mm).
constexpr double PageSlack = 3;

// The page of a height in the document.
int PageOf(double y, double pageHeight) { return static_cast<int>(std::floor((y + PageSlack) / pageHeight)); }

// A block that stays on the page of what follows it: a heading (title,
// section heading, bold text) or a line of a block that the layout keeps
// together (marked with the block state ReportKeepWithNextState by the layout's
// rich text), except its last.
bool KeepsWithNext(const QTextBlock& block)
{
    return (block.blockFormat().headingLevel() > 0 || block.userState() == ReportKeepWithNextState)
           && !block.text().trimmed().isEmpty();
}

// The layout of a block, the text laid out as far as the block first. The
// page checks lay the text out as they read it, from the top: what stands
// below a page break that they set is laid out anew when they reach it,
// once, not again after every later break above it.
const QTextLayout* LaidOut(const QTextBlock& block)
{
    block.document()->documentLayout()->blockBoundingRect(block);
    return block.layout();
}

// Top and bottom of a line in document coordinates (the text layout of a
// block in a table cell stands in the cell's coordinates).
std::pair<double, double> LineSpan(const QTextBlock& block, const QTextLine& line)
{
    const QTextLayout* text = block.layout();
    const QRectF box = block.document()->documentLayout()->blockBoundingRect(block);
    // box: the layout's bounding rectangle moved to where the block stands.
    const double top = box.top() - text->boundingRect().top() + line.y();
    return {top, top + line.height()};
}

// The top of the first line of text of a block or frame; a table counts from
// its first row below the heads (the heads come again on every page).
std::optional<double> FirstTextTop(const QTextFrame::iterator& item)
{
    if (QTextFrame* frame = item.currentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            const int heads = table->format().headerRowCount();
            const int row = table->rows() > heads ? heads : 0;
            if (table->rows() == 0 || table->columns() == 0)
                return std::nullopt;
            const QTextBlock b = table->cellAt(row, 0).firstCursorPosition().block();
            if (const QTextLayout* text = LaidOut(b); text && text->lineCount() > 0)
                return LineSpan(b, text->lineAt(0)).first;
            return std::nullopt;
        }
        for (const QTextFrame::iterator& inner : FrameItems(frame))
            if (const auto top = FirstTextTop(inner))
                return top;
        return std::nullopt;
    }
    const QTextBlock b = item.currentBlock();
    if (!b.isValid() || b.text().trimmed().isEmpty())
        return std::nullopt;
    const QTextLayout* text = LaidOut(b);
    if (!text || text->lineCount() == 0)
        return std::nullopt;
    return LineSpan(b, text->lineAt(0)).first;
}

bool BreaksBefore(const QTextBlock& block)
{
    return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

// Sets every font of a table's cells a step smaller (inside the caller's
// edit block: the document is laid out again once, when the block ends).
void ShrinkTable(QTextTable* table, double factor, QTextCursor& cursor)
{
    // The runs of text first: formatting one may merge it with the next.
    struct TRun {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<TRun> runs;
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;   // a merged cell: done at its first position
            for (auto it = cell.begin(); !it.atEnd(); ++it)
                for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
                    const QTextFragment fragment = f.fragment();
                    runs.push_back({fragment.position(), fragment.position() + fragment.length(), fragment.charFormat()});
                }
        }
    for (TRun& run : runs) {
        const double size = run.format.fontPointSize() > 0 ? run.format.fontPointSize() : 9;
        run.format.setFontPointSize(size * factor);
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

std::vector<QTextTable*> Tables(QTextFrame* frame)
{
    std::vector<QTextTable*> tables;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            tables.push_back(t);
        const std::vector<QTextTable*> inner = Tables(child);
        tables.insert(tables.end(), inner.begin(), inner.end());
    }
    return tables;
}

constexpr int MaxTableSteps = 8;   // a table is set at most this many steps smaller
constexpr double TableStep = 0.92;

// The width that a cell's column needs for its text in the fonts of the
// text, and the cell's padding on either side: at least (whole false), its
// widest run that no line may break (from one break opportunity to the next,
// spaces after it left out); on one line (whole true), its widest paragraph.
double CellTextWidth(const QTextTableCell& cell, double padding, const QFont& defaultFont, bool whole)
{
    double widest = 0;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const QString text = block.text();
        struct TRun {
            int from, to;
            QFontMetricsF metrics;
        };
        std::vector<TRun> runs;
        for (auto f = block.begin(); !f.atEnd(); ++f) {
            const QTextFragment fragment = f.fragment();
            const int from = fragment.position() - block.position();
            runs.push_back({from, from + fragment.length(),
                            QFontMetricsF(fragment.charFormat().font().resolve(defaultFont), LayoutDevice())});
        }
        auto measure = [&](int from, int to) {
            while (to > from && text.at(to - 1).isSpace())
                --to;
            double w = 0;
            for (const TRun& run : runs)
                if (run.from < to && run.to > from)
                    w += run.metrics.horizontalAdvance(text.mid(std::max(from, run.from), std::min(to, run.to) - std::max(from, run.from)));
            return w;
        };
        if (whole) {
            widest = std::max(widest, measure(0, static_cast<int>(text.size())));
            continue;
        }
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qsizetype from = 0;
        for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
            widest = std::max(widest, measure(static_cast<int>(from), static_cast<int>(at)));
            from = at;
        }
    }
    return widest + 2 * padding;
}

// The width a table needs at least: per column, what its widest cell needs
// (cells over several columns left out).
double TableMinimumWidth(QTextTable* table, const QFont& defaultFont)
{
    const double padding = table->format().cellPadding() * TReportPages::LayoutDpi / 96;
    std::vector<double> columns(static_cast<size_t>(table->columns()), 0.0);
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c && cell.columnSpan() == 1)
                columns[c] = std::max(columns[c], CellTextWidth(cell, padding, defaultFont, false));
        }
    return std::accumulate(columns.begin(), columns.end(), 0.0);
}

// Whether a table is a fields table: label, value and unit in the shares of
// the page width that the layouts give them.
bool IsFieldsTable(const QTextTable* table)
{
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    const int shares[] = {FieldLabelShare, FieldValueShare, FieldUnitShare};
    if (table->columns() != 3 || widths.size() != 3)
        return false;
    for (int c = 0; c < 3; ++c)
        if (widths[c].type() != QTextLength::PercentageLength || widths[c].rawValue() != shares[c])
            return false;
    return true;
}

// A fields table whose label column would break a label on two lines takes
// the room for it from the value column, where the widest value leaves it:
// a caption stands on one line beside its figure, the values stay set right
// at the unit column, which keeps its share (values and units stay aligned
// from one table to the next).
void GiveFieldLabelsTheirLine(QTextDocument& doc, double width)
{
    for (QTextTable* table : Tables(doc.rootFrame())) {
        if (!IsFieldsTable(table))
            continue;
        const double padding = table->format().cellPadding() * TReportPages::LayoutDpi / 96;
        double label = 0, value = 0;
        for (int r = 0; r < table->rows(); ++r) {
            label = std::max(label, CellTextWidth(table->cellAt(r, 0), padding, doc.defaultFont(), true));
            value = std::max(value, CellTextWidth(table->cellAt(r, 1), padding, doc.defaultFont(), true));
        }
        // A hundredth of the width to spare, for any rounding of the fonts.
        const double labelShare = (label / width + 0.01) * 100;
        const double room = FieldLabelShare + FieldValueShare;
        if (labelShare <= FieldLabelShare || labelShare + value / width * 100 > room)
            continue;
        QTextTableFormat format = table->format();
        format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, labelShare),
                                          QTextLength(QTextLength::PercentageLength, room - labelShare),
                                          QTextLength(QTextLength::PercentageLength, FieldUnitShare)});
        table->setFormat(format);
    }
}

// Before the text is first laid out: the steps smaller that a table's words
// need at least to fit the page width, taken at once (the layout finds the
// width only by laying the whole text out again). What the words need stays
// below the width the layout finds (a hundredth less, for any rounding of
// the fonts): the layout may take a further step, the words never take one
// too many.
std::map<QTextTable*, int> FitTablesToTheirWords(QTextDocument& doc, double width)
{
    std::map<QTextTable*, int> steps;
    std::vector<QTextTable*> pending = Tables(doc.rootFrame());
    for (int step = 0; step < MaxTableSteps && !pending.empty(); ++step) {
        std::vector<QTextTable*> wide;
        for (QTextTable* table : pending)
            if (TableMinimumWidth(table, doc.defaultFont()) * 0.99 > width + 2)
                wide.push_back(table);
        QTextCursor cursor(&doc);
        for (QTextTable* table : wide) {
            ShrinkTable(table, TableStep, cursor);
            ++steps[table];
        }
        pending = std::move(wide);
    }
    return steps;
}

// The tables of a laid-out text that are wider than the page and may still
// be set smaller (steps: the steps each table has taken).
std::vector<QTextTable*> TablesTooWide(QTextDocument& doc, double width, std::map<QTextTable*, int>& steps)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    std::vector<QTextTable*> wide;
    for (QTextTable* table : Tables(doc.rootFrame()))
        if (steps[table] < MaxTableSteps && layout->frameBoundingRect(table).width() > width + 2)
            wide.push_back(table);
    return wide;
}

// Sets tables a step smaller, all in one change.
void SetTablesAStepSmaller(QTextDocument& doc, const std::vector<QTextTable*>& tables, std::map<QTextTable*, int>& steps)
{
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (QTextTable* table : tables) {
        ShrinkTable(table, TableStep, cursor);
        ++steps[table];
    }
    cursor.endEditBlock();
}

// Where a page break goes that moves items[at] to the next page: before the
// blocks right above it that go with it (headings, texts of a kept block)
// and the empty paragraphs among and above them, the one that the layout
// leaves after a table included, so that none stands alone at a page foot.
size_t ChainStart(const std::vector<QTextFrame::iterator>& items, size_t at)
{
    while (at > 0 && !items[at - 1].currentFrame()
           && (KeepsWithNext(items[at - 1].currentBlock()) || items[at - 1].currentBlock().text().trimmed().isEmpty()))
        --at;
    return at;
}

// Whether the block items[at] must go to the next page: a line of it is cut
// by the foot of a page, or it stays with what follows it and that begins on
// a later page.
bool GoesToNextPage(const std::vector<QTextFrame::iterator>& items, size_t at, double pageHeight)
{
    const QTextBlock block = items[at].currentBlock();
    if (items[at].currentFrame() || !block.isValid())
        return false;
    auto pageOf = [&](double y) { return PageOf(y, pageHeight); };
    const QTextLayout* text = LaidOut(block);
    for (int l = 0; text && l < text->lineCount(); ++l) {
        const auto [top, bottom] = LineSpan(block, text->lineAt(l));
        if (pageOf(top) != pageOf(bottom - PageSlack - 1))
            return true;
    }
    // A text of a block kept together (its last one included) stands whole
    // on one page: one whose first line is at the foot of a page and the
    // rest on the next goes on with its block.
    const bool kept = block.userState() == ReportKeepWithNextState
                      || (at > 0 && !items[at - 1].currentFrame()
                          && items[at - 1].currentBlock().userState() == ReportKeepWithNextState);
    if (kept && text && text->lineCount() > 1
        && pageOf(LineSpan(block, text->lineAt(0)).first)
               != pageOf(LineSpan(block, text->lineAt(text->lineCount() - 1)).second - PageSlack - 1))
        return true;
    if (!KeepsWithNext(block) || !text || text->lineCount() == 0)
        return false;
    const double bottom = LineSpan(block, text->lineAt(text->lineCount() - 1)).second;
    std::optional<double> next;
    for (size_t j = at + 1; j < items.size() && !next; ++j)
        next = FirstTextTop(items[j]);
    return next && pageOf(*next) != pageOf(bottom - PageSlack - 1);
}

// A page break that the checks set: the block that begins the page, and the
// formats that it had and that the table above it had before.
struct TPageMove {
    QTextBlock block;
    QTextBlockFormat format;
    QTextFrame* above = nullptr;
    QTextFrameFormat aboveFormat;
};

// Starts a page at items[at]. A table right above then ends its page: the
// space below it would otherwise reach over the foot and leave a blank page.
// Gives the item from which the text is checked again, or none when items[at]
// begins a page already; the move is added to moves.
std::optional<size_t> BreakPageBefore(QTextDocument& doc, const std::vector<QTextFrame::iterator>& items, size_t at,
                                      std::vector<TPageMove>& moves)
{
    if (BreaksBefore(items[at].currentBlock()))
        return std::nullopt;
    size_t from = at;
    QTextCursor cursor(items[at].currentBlock());
    TPageMove move{items[at].currentBlock(), cursor.blockFormat(), nullptr, {}};
    // One layout for the whole move, when the text is marked below.
    cursor.beginEditBlock();
    if (at > 0 && items[at - 1].currentFrame()) {
        QTextFrame* above = items[at - 1].currentFrame();
        move.above = above;
        move.aboveFormat = above->frameFormat();
        QTextFrameFormat f = above->frameFormat();
        f.setBottomMargin(0);
        above->setFrameFormat(f);
        from = at - 1;
    }
    QTextBlockFormat f = cursor.blockFormat();
    f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(f);
    moves.push_back(move);
    // The layout moves a table it need not lay out again without breaking
    // its rows anew at the pages: everything from the change on is laid out
    // again, as far as the checks have read the text, the rest when they
    // reach it.
    const int position = items[from].currentFrame() ? items[from].currentFrame()->firstPosition() - 1
                                                    : items[from].currentBlock().position();
    doc.markContentsDirty(position, doc.characterCount() - position);
    cursor.endEditBlock();
    return from;
}

// The empty paragraph that the layout leaves after a table, cut by the foot
// of a page: the table loses its space below instead, so that it ends its
// page; moved to the next page, the paragraph would stand alone on a page
// that prints nothing. Gives the item from which the text is checked again,
// or none when items[at] is no such paragraph; the change is added to moves.
std::optional<size_t> EndTableAtPageFoot(QTextDocument& doc, const std::vector<QTextFrame::iterator>& items,
                                         size_t at, std::vector<TPageMove>& moves)
{
    QTextFrame* above = at > 0 ? items[at - 1].currentFrame() : nullptr;
    const QTextBlock block = items[at].currentBlock();
    if (!above || above->frameFormat().bottomMargin() == 0 || items[at].currentFrame() || !block.isValid()
        || KeepsWithNext(block) || !block.text().trimmed().isEmpty())
        return std::nullopt;
    moves.push_back({block, block.blockFormat(), above, above->frameFormat()});
    QTextFrameFormat f = above->frameFormat();
    f.setBottomMargin(0);
    above->setFrameFormat(f);
    const int position = above->firstPosition() - 1;
    doc.markContentsDirty(position, doc.characterCount() - position);
    return at - 1;
}

constexpr size_t MaxPageMoves = 200;   // page breaks set in one text at most

// The top and bottom of the text of a table row, and its height laid out on
// one page (its lines cell by cell, the tallest cell); none for a row
// without text.
struct TRowSpan {
    double top, bottom, height;
};
std::optional<TRowSpan> RowSpan(QTextTable* table, int row)
{
    std::optional<TRowSpan> span;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.row() != row || cell.column() != c)
            continue;
        double height = 0;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            const QTextLayout* text = block.isValid() ? LaidOut(block) : nullptr;
            for (int l = 0; text && l < text->lineCount(); ++l) {
                const auto [top, bottom] = LineSpan(block, text->lineAt(l));
                height += bottom - top;
                if (!span)
                    span = TRowSpan{top, bottom, 0};
                span->top = std::min(span->top, top);
                span->bottom = std::max(span->bottom, bottom);
            }
        }
        if (span)
            span->height = std::max(span->height, height);
    }
    return span;
}

// Whether the first row of a table is kept with it on one page: in the
// tables the pages paint (see TTableRules) and in those without rules.
bool KeepsRowsWhole(QTextTable* table, const std::vector<TTableRules>& painted)
{
    return table->format().border() == 0
           || std::any_of(painted.begin(), painted.end(), [&](const TTableRules& t) { return t.Table() == table; });
}

std::optional<size_t> TableToNextPage(QTextDocument& doc, const std::vector<QTextFrame::iterator>& items, size_t at,
                                      QTextTable* table, std::vector<TPageMove>& moves);

// The first row of a table (below its heads) that the foot of a page cuts
// goes with the table to the next page, and so does what heads the table
// (a row further down has its name painted again above its continuation, see
// TTableRules). A row taller than most of a page stays cut. Gives the item
// from which the text is checked again, or none; the change is added to
// moves.
std::optional<size_t> KeepFirstRowWhole(QTextDocument& doc, const std::vector<QTextFrame::iterator>& items,
                                        size_t at, QTextTable* table, double pageHeight, std::vector<TPageMove>& moves)
{
    const int first = std::max(std::min(table->format().headerRowCount(), table->rows() - 1), 0);
    const std::optional<TRowSpan> span = RowSpan(table, first);
    if (!span || PageOf(span->top, pageHeight) == PageOf(span->bottom - PageSlack - 1, pageHeight)
        || span->height > 0.75 * pageHeight)
        return std::nullopt;
    return TableToNextPage(doc, items, at, table, moves);
}

// The last row of a short table (its rows below the heads half a page at
// most: a few zones and their totals) that the foot of a page parts from the
// rows above it goes with the table to the next page: no row stands alone
// under the heads repeated on a page. Gives the item from which the text is
// checked again, or none; the change is added to moves.
std::optional<size_t> KeepLastRowWithTheRows(QTextDocument& doc, const std::vector<QTextFrame::iterator>& items,
                                            size_t at, QTextTable* table, double pageHeight,
                                            std::vector<TPageMove>& moves)
{
    const int first = std::max(table->format().headerRowCount(), 0);
    const int last = table->rows() - 1;
    if (last - 1 < first)
        return std::nullopt;
    const std::optional<TRowSpan> top = RowSpan(table, first);
    const std::optional<TRowSpan> before = RowSpan(table, last - 1);
    const std::optional<TRowSpan> end = RowSpan(table, last);
    if (!top || !before || !end || PageOf(end->top, pageHeight) == PageOf(before->top, pageHeight)
        || end->bottom - top->top > 0.5 * pageHeight)
        return std::nullopt;
    return TableToNextPage(doc, items, at, table, moves);
}

// Moves a table with what heads it (a heading kept with it) to the next
// page. Gives the item from which the text is checked again, or none when
// the table begins a page already.
std::optional<size_t> TableToNextPage(QTextDocument& doc, const std::vector<QTextFrame::iterator>& items, size_t at,
                                      QTextTable* table, std::vector<TPageMove>& moves)
{
    const size_t start = ChainStart(items, at);
    if (start < at)
        return BreakPageBefore(doc, items, start, moves);
    QTextFrameFormat f = table->frameFormat();
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        return std::nullopt;   // it begins a page already: the row stays cut
    moves.push_back({QTextBlock(), QTextBlockFormat(), table, f});
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    table->setFrameFormat(f);
    const int position = table->firstPosition() - 1;
    doc.markContentsDirty(position, doc.characterCount() - position);
    cursor.endEditBlock();
    return at;
}

// Keeps headings with what follows them and every line whole on one page.
// Each move may push later text down. The items are checked in order; after a
// move the check goes on from where the text changed (what stands above it
// stays as it was). Gives the page breaks set, in order.
std::vector<TPageMove> KeepTextOnItsPages(QTextDocument& doc, const std::vector<TTableRules>& painted)
{
    const double pageHeight = doc.pageSize().height();
    const std::vector<QTextFrame::iterator> items = FrameItems(doc.rootFrame());
    std::vector<TPageMove> moves;
    for (size_t i = 0; moves.size() < MaxPageMoves && i < items.size(); ++i) {
        auto* table = qobject_cast<QTextTable*>(items[i].currentFrame());
        if (table && KeepsRowsWhole(table, painted)) {
            std::optional<size_t> from = KeepFirstRowWhole(doc, items, i, table, pageHeight, moves);
            if (!from)
                from = KeepLastRowWithTheRows(doc, items, i, table, pageHeight, moves);
            if (from)
                i = *from - 1;
            continue;
        }
        if (!GoesToNextPage(items, i, pageHeight))
            continue;
        std::optional<size_t> from = EndTableAtPageFoot(doc, items, i, moves);
        if (!from)
            from = BreakPageBefore(doc, items, ChainStart(items, i), moves);
        if (from)
            i = *from - 1;   // the loop steps on to it
    }
    return moves;
}

// Takes back page breaks that the checks set, the last first.
void TakeBack(const std::vector<TPageMove>& moves)
{
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (move->block.isValid())
            QTextCursor(move->block).setBlockFormat(move->format);
        if (move->above)
            move->above->setFrameFormat(move->aboveFormat);
    }
}

// Lays out a text on pages of a size: tables set smaller until they fit the
// page width (steps: the steps taken before, counted on), headings kept with
// what follows them, no line cut by the foot of a page.
// The words of the tables have their fonts set before (see
// FitTablesToTheirWords): the pages are checked at once, and only when a
// table is still wider than the page are the page breaks set for them taken
// back, the table set a step smaller and the pages checked again.
std::vector<TPageMove> LayOutPages(QTextDocument& doc, const QSizeF& page, std::map<QTextTable*, int>& steps,
                                   const std::vector<TTableRules>& painted)
{
    for (;;) {
        // The pages, laid out anew from the top as the checks read them.
        doc.setPageSize(page);
        const std::vector<TPageMove> moves = KeepTextOnItsPages(doc, painted);
        const std::vector<QTextTable*> wide = TablesTooWide(doc, page.width(), steps);
        if (wide.empty())
            return moves;
        // No page while the text changes: nothing is laid out until the
        // pages are checked again.
        doc.setPageSize(QSizeF(0, 0));
        TakeBack(moves);
        SetTablesAStepSmaller(doc, wide, steps);
    }
}

// How many pages a text prints from its page first, and how far down the
// second of them its text reaches (the heads of a table that the pages paint
// again above its rows are not the text's).
struct TTextPages {
    int pages = 0;
    double secondBottom = 0;
};
TTextPages TextPages(const QTextDocument& doc, int first)
{
    const double pageHeight = doc.pageSize().height();
    std::vector<int> pages;
    double lastBottom = 0;
    for (const QTextBlock& block : AllBlocks(doc)) {
        if (block.text().trimmed().isEmpty())
            continue;
        const QTextLayout* text = LaidOut(block);
        for (int l = 0; text && l < text->lineCount(); ++l) {
            const auto [top, bottom] = LineSpan(block, text->lineAt(l));
            const int page = PageOf(top, pageHeight);
            if (page < first)
                continue;
            if (std::find(pages.begin(), pages.end(), page) == pages.end())
                pages.push_back(page);
            if (page == first + 1)
                lastBottom = std::max(lastBottom, bottom - (first + 1) * pageHeight);
        }
    }
    return {static_cast<int>(pages.size()), lastBottom};
}

// Whether a text of two pages (from its page first) holds on its second no
// more than a few lines that its first could not: a note's last lines, a
// signature block, a table's last rows and totals with the signatures under
// them (less than a third of a page).
bool EndsWithASpill(const QTextDocument& doc, int first)
{
    const TTextPages pages = TextPages(doc, first);
    return pages.pages == 2 && pages.secondBottom < 0.3 * doc.pageSize().height();
}

// Scales the space above and below paragraphs and tables and the padding of
// the cells of tables without rules, in one change (by a half, and back by
// two).
void ScaleSpacing(QTextDocument& doc, double factor)
{
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (const QTextBlock& block : AllBlocks(doc)) {
        QTextBlockFormat format = block.blockFormat();
        if (format.topMargin() <= 0 && format.bottomMargin() <= 0)
            continue;
        format.setTopMargin(format.topMargin() * factor);
        format.setBottomMargin(format.bottomMargin() * factor);
        QTextCursor(block).setBlockFormat(format);
    }
    for (QTextTable* table : Tables(doc.rootFrame())) {
        QTextTableFormat format = table->format();
        format.setTopMargin(format.topMargin() * factor);
        format.setBottomMargin(format.bottomMargin() * factor);
        if (format.border() == 0)
            format.setCellPadding(format.cellPadding() * factor);
        table->setFormat(format);
    }
    cursor.endEditBlock();
}

}  // namespace

struct TReportPages::TSection {
    std::unique_ptr<QTextDocument> doc;
    int skipped = 0;     // leading pages of the text that are not the section's
    int firstPage = 0;   // the report's page (0-based) on which the section begins
    int pages = 1;
    // The steps smaller that each table of the text is set (kept when the
    // text is laid out again).
    std::map<QTextTable*, int> tableSteps;
    // The tables that the pages paint themselves (not the text layout).
    std::vector<TTableRules> tableRules;
    // The pages of the text (0-based) that are the section's, in order: those
    // that print something.
    std::vector<int> printed;
    // The report's page (0-based) of a page of the text.
    int ReportPage(int textPage) const;
};

TReportPages::TReportPages(const TCompositeReport& report, const std::map<QString, QImage>& images)
    : m_report(report)
{
    // The sections: the text is cut before the page break of each part but
    // the first and before each page break of a layout (unless nothing
    // follows it). A section but the first begins with the page it follows:
    // a layout's page break as it stands, or, before a part, a paragraph that
    // stands for the end of the text before it (its spacing below included).
    // That page is not printed; the section begins on its page as it would in
    // one text with the others.
    const QString& html = m_report.Html;
    const QString partBreak = TCompositeReport::PartBreakStart();
    const QString pageBreak = ReportPageBreakHtml();
    std::vector<std::pair<qsizetype, bool>> cuts;   // where, and whether before a part
    for (qsizetype at = html.indexOf(partBreak, 1); at > 0; at = html.indexOf(partBreak, at + 1))
        cuts.emplace_back(at, true);
    for (qsizetype at = html.indexOf(pageBreak); at >= 0; at = html.indexOf(pageBreak, at + 1))
        if (at > 0 && at + pageBreak.size() < html.size())
            cuts.emplace_back(at, false);
    std::sort(cuts.begin(), cuts.end());
    const QRectF body = BodyRect();
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const qsizetype from = i == 0 ? 0 : cuts[i - 1].first;
        const qsizetype to = i < cuts.size() ? cuts[i].first : html.size();
        const bool beforePart = i > 0 && cuts[i - 1].second;
        TSection section;
        section.doc = std::make_unique<QTextDocument>();
        QTextDocument& doc = *section.doc;
        for (const auto& [name, image] : images)
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        doc.documentLayout()->setPaintDevice(LayoutDevice());
        doc.setDefaultFont(ReportFont(9));
        doc.setDocumentMargin(0);
        doc.setUndoRedoEnabled(false);
        // Lines break between words, never inside one.
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(QTextOption::WordWrap);
        doc.setDefaultTextOption(option);
        // No page yet: nothing is laid out until the tables have their fonts.
        doc.setPageSize(QSizeF(0, 0));
        QString text = html.mid(from, to - from);
        if (beforePart) {
            const double spacing = m_sections.back().doc->lastBlock().blockFormat().bottomMargin();
            text.prepend(QStringLiteral("<p style=\"margin:0px; margin-bottom:%1px\">-</p>").arg(spacing));
        }
        doc.setHtml(text);
        section.skipped = i > 0 ? 1 : 0;
        section.tableRules = TTableRules::TakeOver(doc);
        GiveFieldLabelsTheirLine(doc, body.width());
        section.tableSteps = FitTablesToTheirWords(doc, body.width());
        const std::vector<TPageMove> moves = LayOutPages(doc, body.size(), section.tableSteps, section.tableRules);
        // A part of one page but a few lines: set closer, so that it stands
        // on its page (a page that holds but a note's last lines, a table's
        // totals or the signatures is no page of its own); where even set
        // closer it does not, it keeps its spacing.
        if (EndsWithASpill(doc, section.skipped)) {
            doc.setPageSize(QSizeF(0, 0));
            TakeBack(moves);
            ScaleSpacing(doc, 0.5);
            const std::vector<TPageMove> closer = LayOutPages(doc, body.size(), section.tableSteps, section.tableRules);
            if (TextPages(doc, section.skipped).pages > 1) {
                doc.setPageSize(QSizeF(0, 0));
                TakeBack(closer);
                ScaleSpacing(doc, 2);
                LayOutPages(doc, body.size(), section.tableSteps, section.tableRules);
            }
        }
        m_sections.push_back(std::move(section));
    }
    NumberPages();
    ResolvePageReferences();
    for (TSection& section : m_sections)
        for (TTableRules& rules : section.tableRules)
            rules.Place(*section.doc);
}

TReportPages::~TReportPages() = default;

namespace {

// The pages of a text that print something (0-based, in order): a line of
// text, a picture, a rule or a row of a table. The space below a table or
// the empty paragraph the layout leaves after it reaching into a page, or a
// page break that the layout takes a page further when what precedes it ends
// a hair above a page's end, make no page of their own.
std::vector<int> PrintedPages(const QTextDocument& doc)
{
    const double pageHeight = doc.pageSize().height();
    std::vector<int> pages;
    for (const QTextBlock& block : AllBlocks(doc)) {
        if (block.text().isEmpty() && !block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
            && !QTextCursor(block).currentTable())
            continue;
        const QTextLayout* text = LaidOut(block);
        for (int l = 0; text && l < text->lineCount(); ++l)
            pages.push_back(PageOf(LineSpan(block, text->lineAt(l)).first, pageHeight));
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

}  // namespace

void TReportPages::NumberPages()
{
    int page = 0;
    for (TSection& section : m_sections) {
        section.firstPage = page;
        section.printed.clear();
        for (const int printed : PrintedPages(*section.doc))
            if (printed >= section.skipped)
                section.printed.push_back(printed);
        if (section.printed.empty())
            section.printed.push_back(section.skipped);
        section.pages = static_cast<int>(section.printed.size());
        page += section.pages;
    }
}

int TReportPages::TSection::ReportPage(int textPage) const
{
    const auto at = std::lower_bound(printed.begin(), printed.end(), textPage);
    return firstPage + static_cast<int>(std::min(at - printed.begin(), static_cast<std::ptrdiff_t>(printed.size()) - 1));
}

const TReportPages::TSection& TReportPages::SectionOfPage(int page) const
{
    for (const TSection& section : m_sections)
        if (page < section.firstPage + section.pages)
            return section;
    return m_sections.back();
}

// A text that names the page of a part ("see page [PAGE:frMinergieP]") gets
// the number of the page on which that part begins (its anchor "part-" +
// name, set by the composition). The numbers are shorter than the names: the
// sections that name pages are laid out again until the pages stay as they are.
void TReportPages::ResolvePageReferences()
{
    static const QRegularExpression reference(QStringLiteral("\\[PAGE:([A-Za-z0-9_]+)\\]"));
    // The references, each a selection that follows the edits around it.
    struct TReference {
        TSection* section;
        QTextCursor cursor;
        QString name;
    };
    std::vector<TReference> references;
    for (TSection& section : m_sections)
        for (QTextCursor found = section.doc->find(reference); !found.isNull(); found = section.doc->find(reference, found))
            references.push_back({&section, found, reference.match(found.selectedText()).captured(1)});
    if (references.empty())
        return;
    // The first page of each part, from the anchors on its first text.
    auto partPages = [&] {
        std::map<QString, int> pages;
        for (const TSection& section : m_sections) {
            const double pageHeight = section.doc->pageSize().height();
            section.doc->documentLayout()->documentSize();
            for (const QTextBlock& block : AllBlocks(*section.doc)) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    for (const QString& name : fragment.charFormat().anchorNames()) {
                        if (!name.startsWith(QLatin1String("part-")) || pages.count(name.mid(5)))
                            continue;
                        const QTextLayout* text = block.layout();
                        if (!text || text->lineCount() == 0)
                            continue;
                        const QTextLine line = text->lineForTextPosition(fragment.position() - block.position());
                        const auto span = LineSpan(block, line.isValid() ? line : text->lineAt(0));
                        pages[name.mid(5)] = section.ReportPage(PageOf(span.first, pageHeight)) + 1;
                    }
                }
            }
        }
        return pages;
    };
    std::map<QString, int> pages = partPages();
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<TSection*> changed;
        for (TReference& r : references) {
            const auto page = pages.find(r.name);
            // A part that the report does not hold: its reference stays as written.
            if (page == pages.end())
                continue;
            const int start = r.cursor.selectionStart();
            r.cursor.insertText(QString::number(page->second));
            r.cursor.setPosition(start, QTextCursor::KeepAnchor);
            if (std::find(changed.begin(), changed.end(), r.section) == changed.end())
                changed.push_back(r.section);
        }
        for (TSection* section : changed)
            LayOutPages(*section->doc, BodyRect().size(), section->tableSteps, section->tableRules);
        NumberPages();
        const std::map<QString, int> after = partPages();
        if (after == pages)
            break;
        pages = after;
    }
}

QStringList TReportPages::HeadingsAtPageFoot() const
{
    QStringList found;
    for (const TSection& section : m_sections) {
        const QTextDocument& doc = *section.doc;
        doc.documentLayout()->documentSize();
        const double pageHeight = doc.pageSize().height();
        auto pageOf = [&](double y) { return PageOf(y, pageHeight); };
        const std::vector<QTextFrame::iterator> items = FrameItems(doc.rootFrame());
        for (size_t i = 0; i < items.size(); ++i) {
            const QTextBlock block = items[i].currentBlock();
            if (items[i].currentFrame() || !KeepsWithNext(block) || block.layout()->lineCount() == 0)
                continue;
            const double bottom = LineSpan(block, block.layout()->lineAt(block.layout()->lineCount() - 1)).second;
            std::optional<double> next;
            for (size_t j = i + 1; j < items.size() && !next; ++j)
                next = FirstTextTop(items[j]);
            if (next && pageOf(*next) != pageOf(bottom - PageSlack - 1))
                found << block.text();
        }
    }
    return found;
}

QStringList TReportPages::LinesOnTwoPages() const
{
    QStringList found;
    for (const TSection& section : m_sections) {
        const QTextDocument& doc = *section.doc;
        doc.documentLayout()->documentSize();
        const double pageHeight = doc.pageSize().height();
        auto pageOf = [&](double y) { return PageOf(y, pageHeight); };
        for (const QTextBlock& block : AllBlocks(doc)) {
            const QTextLayout* text = block.layout();
            for (int l = 0; text && l < text->lineCount(); ++l) {
                const QTextLine line = text->lineAt(l);
                const auto [top, bottom] = LineSpan(block, line);
                if (pageOf(top) != pageOf(bottom - PageSlack - 1))
                    found << block.text().mid(line.textStart(), line.textLength());
            }
        }
    }
    return found;
}

namespace {

// Calls f(text, at) for every line of a block of the text but its first:
// the block's text and where the line begins in it.
template <class F>
void ForEachLineStart(const QTextDocument& doc, F f)
{
    doc.documentLayout()->documentSize();
    for (const QTextBlock& block : AllBlocks(doc)) {
        const QTextLayout* text = block.layout();
        const QString s = block.text();
        for (int l = 1; text && l < text->lineCount(); ++l) {
            const int at = text->lineAt(l).textStart();
            if (at > 0 && at < s.size())
                f(s, at);
        }
    }
}

}  // namespace

QStringList TReportPages::BrokenWords() const
{
    QStringList found;
    static const QRegularExpression formula(QStringLiteral("\\d\\s\\+\\s\\d"));
    static const QRegularExpression pageWord(QStringLiteral("\\(\\w+\\s$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pageNumber(QStringLiteral("^\\d+\\)"));
    for (const TSection& section : m_sections)
        ForEachLineStart(*section.doc, [&](const QString& s, int at) {
            // What reads as one: a symbol joined by a slash to a short one
            // ("Ath/|AE"; two codes "EN673/EN410" may part), a page
            // reference ("(page |12)"), a formula in parentheses and its unit.
            int after = at;
            while (after < s.size() && s[after].isLetterOrNumber())
                ++after;
            const bool slash = at >= 2 && s[at - 1] == QLatin1Char('/') && s[at - 2].isLetterOrNumber()
                               && after > at && after - at <= 3;
            const bool reference = pageWord.match(s.left(at)).hasMatch() && pageNumber.match(s.mid(at)).hasMatch();
            bool inFormula = false;
            for (int open = at - 1, depth = 0; open >= 0 && !inFormula; --open) {
                depth += s[open] == QLatin1Char(')') ? 1 : s[open] == QLatin1Char('(') ? -1 : 0;
                if (depth >= 0)
                    continue;
                int close = open;
                for (int d = 0; close < s.size(); ++close) {
                    d += s[close] == QLatin1Char('(') ? 1 : s[close] == QLatin1Char(')') ? -1 : 0;
                    if (d == 0)
                        break;
                }
                inFormula = formula.match(s.mid(open, close - open + 1)).hasMatch();
                depth = 0;
            }
            const bool unitOfFormula = s.mid(at).startsWith(QLatin1Char('%')) && at >= 2 && s[at - 2] == QLatin1Char(')')
                                       && formula.match(s.left(at)).hasMatch();
            if (slash || reference || inFormula || unitOfFormula) {
                found << s.left(at).section(QLatin1Char(' '), -2) + QLatin1Char('|') + s.mid(at).section(QLatin1Char(' '), 0, 1);
                return;
            }
            if (!s[at - 1].isLetterOrNumber() || !s[at].isLetterOrNumber())
                return;
            int from = at - 1, to = at;
            while (from > 0 && s[from - 1].isLetterOrNumber())
                --from;
            while (to < s.size() && s[to].isLetterOrNumber())
                ++to;
            found << s.mid(from, at - from) + QLatin1Char('|') + s.mid(at, to - at);
        });
    return found;
}

QStringList TReportPages::BrokenFigures() const
{
    QStringList found;
    auto inFigure = [](QChar c) {
        return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('\'');
    };
    for (const TSection& section : m_sections)
        ForEachLineStart(*section.doc, [&](const QString& s, int at) {
            // Inside the brackets of a unit: more opened than closed before.
            const bool inUnit = s.left(at).count(QLatin1Char('[')) > s.left(at).count(QLatin1Char(']'));
            // Inside a figure: digits (with their points, commas and
            // apostrophes) on either side.
            bool digitBefore = false, digitAfter = false;
            for (int i = at - 1; i >= 0 && inFigure(s[i]) && !digitBefore; --i)
                digitBefore = s[i].isDigit();
            for (int i = at; i < s.size() && inFigure(s[i]) && !digitAfter; ++i)
                digitAfter = s[i].isDigit();
            // A figure and the unit that follows it, a sign and the figure
            // it compares ("≤|10", "10|W/m²)"), a box and its label.
            static const QRegularExpression figureEnd(QStringLiteral(u"\\d[)\\]]?\\s*$"));
            static const QRegularExpression unitStart(QStringLiteral(
                u"^(\\[|[kMG]?(?:Wh|W|J)\\b|m[\u00b2\u00b3]?(?:\\b|/)|°C|K\\b|%|[A-Za-z]+/)"));
            static const QRegularExpression signEnd(QStringLiteral(u"[\u2264\u2265<>=]\\s*$"));
            static const QRegularExpression figureStart(QStringLiteral("^-?\\d"));
            const QString after = s.mid(at);
            const bool unitOfFigure = figureEnd.match(s.left(at)).hasMatch() && unitStart.match(after).hasMatch();
            const bool signOfFigure = signEnd.match(s.left(at)).hasMatch() && figureStart.match(after).hasMatch();
            const bool box = after.startsWith(QChar(0x2610)) || after.startsWith(QChar(0x2612));
            if (!inUnit && !(digitBefore && digitAfter) && !unitOfFigure && !signOfFigure && !box)
                return;
            // The run of the text without blanks around the break.
            int first = at, last = at;
            while (first > 0 && !s[first - 1].isSpace())
                --first;
            while (last < s.size() && !s[last].isSpace())
                ++last;
            found << s.mid(first, at - first).trimmed() + QLatin1Char('|') + s.mid(at, last - at);
        });
    return found;
}

QStringList TReportPages::BrokenVerdicts() const
{
    QStringList found;
    for (const TSection& section : m_sections) {
        section.doc->documentLayout()->documentSize();
        for (QTextTable* table : Tables(section.doc->rootFrame())) {
            if (table->rows() != 1 || table->columns() != 1 || table->format().border() == 0)
                continue;
            const QTextTableCell cell = table->cellAt(0, 0);
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                const QTextLayout* text = block.isValid() ? LaidOut(block) : nullptr;
                const auto [colon, end] = VerdictOutcome(block.text());
                for (int l = 1; text && colon > 0 && l < text->lineCount(); ++l)
                    if (text->lineAt(l).textStart() > colon && text->lineAt(l).textStart() <= end)
                        found << block.text().left(text->lineAt(l).textStart()).trimmed() + QLatin1Char('|')
                                     + block.text().mid(text->lineAt(l).textStart());
            }
        }
    }
    return found;
}

namespace {

// The tables of label, figure and unit of a text (no rules, three columns),
// as the layout gives them (see IsFieldsTable) or as the page layout widened
// their labels.
std::vector<QTextTable*> FieldsTables(const QTextDocument& doc)
{
    std::vector<QTextTable*> found;
    for (QTextTable* table : Tables(doc.rootFrame()))
        if (table->columns() == 3 && table->format().border() == 0)
            found.push_back(table);
    return found;
}

QString CellText(QTextTable* table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QStringList lines;
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        lines << it.currentBlock().text();
    return lines.join(QLatin1Char(' ')).simplified();
}

}  // namespace

QStringList TReportPages::UnitsWithoutFigure() const
{
    QStringList found;
    for (const TSection& section : m_sections)
        for (QTextTable* table : FieldsTables(*section.doc))
            for (int r = 0; r < table->rows(); ++r)
                if (CellText(table, r, 1).isEmpty() && !CellText(table, r, 2).isEmpty())
                    found << CellText(table, r, 0) + QLatin1Char(' ') + CellText(table, r, 2);
    return found;
}

QStringList TReportPages::LabelsUnlike() const
{
    QStringList found;
    for (const TSection& section : m_sections)
        for (QTextTable* table : FieldsTables(*section.doc)) {
            QStringList colon, plain;
            for (int r = 0; r < table->rows(); ++r) {
                const QString label = CellText(table, r, 0);
                if (!label.isEmpty())
                    (label.endsWith(QLatin1Char(':')) ? colon : plain) << label;
            }
            if (!colon.isEmpty() && !plain.isEmpty())
                found << (colon.size() <= plain.size() ? colon : plain);
        }
    return found;
}

QStringList TReportPages::RowsOnTwoPages() const
{
    QStringList found;
    for (const TSection& section : m_sections) {
        QTextDocument& doc = *section.doc;
        doc.documentLayout()->documentSize();
        const double pageHeight = doc.pageSize().height();
        for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table || !KeepsRowsWhole(table, section.tableRules))
                continue;
            // The rows further down of a table the pages paint have their
            // names painted again above their continuation.
            const bool painted = std::any_of(section.tableRules.begin(), section.tableRules.end(),
                                             [&](const TTableRules& t) { return t.Table() == table; });
            const int heads = std::max(std::min(table->format().headerRowCount(), table->rows() - 1), 0);
            for (int r = heads; r < (painted ? std::min(heads + 1, table->rows()) : table->rows()); ++r) {
                const std::optional<TRowSpan> span = RowSpan(table, r);
                if (span && span->height <= 0.75 * pageHeight
                    && PageOf(span->top, pageHeight) != PageOf(span->bottom - PageSlack - 1, pageHeight))
                    found << table->cellAt(r, 0).firstCursorPosition().block().text();
            }
        }
    }
    return found;
}

QStringList TReportPages::RowsAloneOnAPage() const
{
    QStringList found;
    for (const TSection& section : m_sections) {
        QTextDocument& doc = *section.doc;
        doc.documentLayout()->documentSize();
        const double pageHeight = doc.pageSize().height();
        for (QTextTable* table : Tables(doc.rootFrame())) {
            if (!KeepsRowsWhole(table, section.tableRules))
                continue;
            const int last = table->rows() - 1;
            if (last - 1 < std::max(table->format().headerRowCount(), 0))
                continue;
            const std::optional<TRowSpan> before = RowSpan(table, last - 1);
            const std::optional<TRowSpan> end = RowSpan(table, last);
            if (before && end && PageOf(end->top, pageHeight) != PageOf(before->top, pageHeight))
                found << table->cellAt(last, 0).firstCursorPosition().block().text();
        }
    }
    return found;
}

QStringList TReportPages::TablesWiderThanPage() const
{
    QStringList found;
    const double width = BodyRect().width();
    for (const TSection& section : m_sections) {
        QAbstractTextDocumentLayout* layout = section.doc->documentLayout();
        layout->documentSize();
        for (QTextTable* table : Tables(section.doc->rootFrame()))
            if (layout->frameBoundingRect(table).width() > width + 2)
                found << table->cellAt(0, 0).firstCursorPosition().block().text();
    }
    return found;
}

QRectF TReportPages::BodyRect() const
{
    return QRectF(Px(LeftMm), Px(TopMm + HeaderMm), Px(PaperWidthMm - LeftMm - RightMm),
                  Px(PaperHeightMm - TopMm - HeaderMm - FooterMm - BottomMm));
}

int TReportPages::BodyWidthPixels96()
{
    return qRound((PaperWidthMm - LeftMm - RightMm) / MmPerInch * 96);
}

int TReportPages::PageCount() const { return m_sections.back().firstPage + m_sections.back().pages; }

void TReportPages::PaintPage(QPainter& painter, int page) const
{
    const QRectF body = BodyRect();
    const double left = body.left();
    const double width = body.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, Px(PaperWidthMm), Px(PaperHeightMm)), Qt::white);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), Px(0.2)));

    // Header: the program's icon, the project and the calculation type.
    const double headerTop = Px(TopMm);
    const double headerBottom = body.top() - Px(3);
    const QIcon icon = QGuiApplication::windowIcon();
    double textLeft = left;
    if (!icon.isNull()) {
        const double side = Px(7);
        const QImage logo = icon.pixmap(128, 128).toImage();
        painter.drawImage(QRectF(left, headerBottom - side - Px(1), side, side), logo);
        textLeft += side + Px(2);
    }
    painter.setFont(ReportFont(9, true, true));
    QFontMetricsF fm(painter.font(), painter.device());
    const QRectF headerText(textLeft, headerTop, left + width - textLeft, headerBottom - headerTop - Px(1));
    painter.drawText(headerText, Qt::AlignLeft | Qt::AlignBottom,
                     fm.elidedText(m_report.HeaderLeft, Qt::ElideRight, headerText.width() * 0.5));
    painter.setFont(ReportFont(9, false, true));
    fm = QFontMetricsF(painter.font(), painter.device());
    painter.drawText(headerText, Qt::AlignRight | Qt::AlignBottom,
                     fm.elidedText(m_report.HeaderRight, Qt::ElideLeft, headerText.width() * 0.48));
    painter.drawLine(QPointF(left, headerBottom), QPointF(left + width, headerBottom));

    // The text of the page.
    const TSection& section = SectionOfPage(page);
    const size_t ownPage = static_cast<size_t>(std::clamp(page - section.firstPage, 0, section.pages - 1));
    const int sectionPage = section.printed[ownPage];
    painter.save();
    painter.translate(body.left(), body.top() - sectionPage * body.height());
    const QRectF clip(0, sectionPage * body.height(), body.width(), body.height());
    painter.setClipRect(clip);
    // Text that begins a hair above the next page (see PageOf) is that
    // page's: it is not drawn here, so that no reader of the PDF finds it
    // on two pages.
    QRectF textClip = clip.adjusted(0, 0, 0, -PageSlack);
    for (const TTableRules& rules : section.tableRules)
        textClip.setTop(std::max(textClip.top(), rules.TextTopOnPage(clip.top())));
    // Likewise a line of the page before that reaches a hair into this one
    // (no more than the checks allow, see LinesOnTwoPages) is that page's
    // alone: not drawn again here, cut under the header.
    const double linesFrom = clip.top() + PageSlack + 1;
    TTableRules::PaintText(painter, *section.doc, section.tableRules, textClip, Qt::black, linesFrom);
    painter.restore();

    // Footer: program and version, project file, print date and page.
    const double footerTop = body.bottom() + Px(3);
    painter.drawLine(QPointF(left, footerTop), QPointF(left + width, footerTop));
    painter.setFont(ReportFont(7, false, true));
    fm = QFontMetricsF(painter.font(), painter.device());
    const double line = fm.height();
    const QString pageText = m_report.PageWord + QLatin1Char(' ') + QString::number(page + 1) + QLatin1Char(' ')
                             + m_report.OfWord + QLatin1Char(' ') + QString::number(PageCount());
    const QRectF row1(left, footerTop + Px(1), width, line);
    const QRectF row2(left, footerTop + Px(1) + line, width, line);
    const double pageWidth = fm.horizontalAdvance(pageText) + Px(2);
    painter.drawText(row1, Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(m_report.FooterSoftware, Qt::ElideRight, width - pageWidth));
    painter.drawText(row1, Qt::AlignRight | Qt::AlignVCenter, pageText);
    const double dateWidth = fm.horizontalAdvance(m_report.PrintedOn) + Px(2);
    painter.drawText(row2, Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(m_report.FooterFile, Qt::ElideMiddle, width - dateWidth));
    painter.drawText(row2, Qt::AlignRight | Qt::AlignVCenter, m_report.PrintedOn);
    painter.restore();
}

void TReportPages::PaintAll(QPagedPaintDevice& device, double deviceDpi) const
{
    QPainter painter(&device);
    const double scale = deviceDpi / LayoutDpi;
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page);
        painter.restore();
    }
}

void TReportPages::Print(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    if (printer.docName().isEmpty())
        printer.setDocName(SafeFileName(m_report.Name));
    PaintAll(printer, printer.resolution());
}

bool TReportPages::ExportPdf(const QString& fileName, QString* error) const
{
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = FileFailureMessage(TFileAccess::Write, fileName, errno);
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(static_cast<int>(LayoutDpi));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(m_report.Name);
        writer.setCreator(ProgramName());
        PaintAll(writer, LayoutDpi);
    }
    errno = 0;
    if (!file.commit()) {
        if (error)
            *error = FileFailureMessage(TFileAccess::Write, fileName, errno);
        return false;
    }
    return true;
}
