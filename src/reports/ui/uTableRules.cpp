#include "uTableRules.h"

#include "uReportPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {

// The layout counts in fixed point, 1/64 of a unit: a length given in its
// units is cut (not rounded) to that step, a whole length is rounded to the
// nearest unit, and a place is on the page its quotient by the page height
// gives, that quotient rounded to 1/64 and then cut.
double Fixed(double units) { return std::trunc(units * 64) / 64; }
double WholeUnits(double fixed) { return std::floor(fixed + 0.5); }
// A length the layout summed from fixed-point parts (clears the noise of
// the floating-point sums).
double Snapped(double units) { return std::round(units * 64) / 64; }
int LayoutPage(double y, double pageHeight)
{
    const long long a = std::llround(std::abs(y) * 64);
    const long long b = std::llround(pageHeight * 64);
    const long long quotient = ((a << 6) + (b >> 1)) / b;
    return static_cast<int>((y < 0 ? -quotient : quotient) >> 6);
}

// One pixel of 96 dots per inch in the layout's units.
constexpr double Unit = TReportPages::LayoutDpi / 96;

double Scaled(double pixels) { return Fixed(pixels * Unit); }

// Draws the lines of a laid-out text that stand within clip from top to
// bottom (pos: where the layout's origin stands). The text layout draws
// also the last line above its clip: on the page after a line that the
// foot of a page ends, it would stand hidden under the header, found by a
// search or a copy of the page all the same.
void DrawLinesWithin(QPainter& painter, const QTextLayout& layout, const QPointF& pos, const QRectF& clip)
{
    const QPointF origin = pos + layout.position();
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        const double top = origin.y() + line.y();
        if (top + line.height() / 2 < clip.top() || top + line.height() / 2 > clip.bottom())
            continue;
        line.draw(&painter, origin);
    }
}

std::vector<QTextTable*> TablesOf(QTextFrame* frame)
{
    std::vector<QTextTable*> tables;
    for (QTextFrame* child : frame->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.push_back(table);
    return tables;
}

bool TakenOver(const QTextTable* table)
{
    const QTextTableFormat format = table->format();
    const QTextFrameFormat::BorderStyle style = format.borderStyle();
    const QBrush brush = format.borderBrush();
    if (!format.borderCollapse() || format.border() != 1 || !table->childFrames().isEmpty() || table->rows() == 0
        || table->columns() == 0 || (brush.style() != Qt::NoBrush && brush.style() != Qt::SolidPattern)
        || (style != QTextFrameFormat::BorderStyle_Solid && style != QTextFrameFormat::BorderStyle_Inset
            && style != QTextFrameFormat::BorderStyle_Outset))
        return false;
    static const QTextFormat::Property own[] = {
        QTextFormat::TableCellTopBorder,         QTextFormat::TableCellBottomBorder,
        QTextFormat::TableCellLeftBorder,        QTextFormat::TableCellRightBorder,
        QTextFormat::TableCellTopBorderStyle,    QTextFormat::TableCellBottomBorderStyle,
        QTextFormat::TableCellLeftBorderStyle,   QTextFormat::TableCellRightBorderStyle,
        QTextFormat::TableCellTopPadding,        QTextFormat::TableCellBottomPadding,
        QTextFormat::TableCellLeftPadding,       QTextFormat::TableCellRightPadding};
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextCharFormat cell = table->cellAt(r, c).format();
            const Qt::BrushStyle background = cell.background().style();
            if (cell.tableCellRowSpan() != 1 || cell.tableCellColumnSpan() != 1
                || cell.verticalAlignment() == QTextCharFormat::AlignMiddle
                || cell.verticalAlignment() == QTextCharFormat::AlignBottom
                || (background != Qt::NoBrush && background != Qt::SolidPattern))
                return false;
            for (const QTextFormat::Property property : own)
                if (cell.hasProperty(property))
                    return false;
            const QTextTableCell at = table->cellAt(r, c);
            for (QTextBlock b = at.firstCursorPosition().block(); b.isValid(); b = b.next()) {
                if (b.textList() || b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
                    return false;
                if (b == at.lastCursorPosition().block())
                    break;
            }
        }
    return true;
}

// Where the layout put the text of a cell: the corner of its content, its
// padding inside, and the bottom of its last line.
QPointF ContentCorner(const QAbstractTextDocumentLayout* layout, const QTextTableCell& cell)
{
    const QTextBlock block = cell.firstCursorPosition().block();
    return layout->blockBoundingRect(block).topLeft() - block.layout()->position();
}

// The bottom of a cell's last line below the corner of its content.
double ContentHeight(const QTextTableCell& cell)
{
    const QTextLayout* last = cell.lastCursorPosition().block().layout();
    return last->position().y() + last->boundingRect().height();
}

// The pages a cell's rectangle stands on and its part on one of them, as
// the layout finds them for the cell's edges and background: pageTop and
// pageFoot are the margins kept above the rows carried to a page and below
// the last one on a page.
struct TRulePages {
    double pageHeight, pageTop, pageFoot;
    QRectF rect;
    int first, last;
    TRulePages(double pageHeight, const QRectF& rect, double pageTop, double pageFoot)
        : pageHeight(pageHeight), pageTop(pageTop), pageFoot(pageFoot), rect(rect),
          first(static_cast<int>(rect.top() / pageHeight)), last(static_cast<int>(rect.bottom() / pageHeight))
    {
    }
    QRectF On(int page) const
    {
        QRectF part = rect.toRect();
        if (first != last) {
            part.setTop(std::max(part.top(), page * pageHeight + pageTop));
            part.setBottom(std::min(part.bottom(), (page + 1) * pageHeight - pageFoot));
            if (part.bottom() <= part.top())
                return QRectF();
        }
        return part;
    }
};

}  // namespace

std::vector<TTableRules> TTableRules::TakeOver(QTextDocument& doc)
{
    std::vector<TTableRules> taken;
    const QTextFrameFormat root = doc.rootFrame()->frameFormat();
    if (root.topMargin() != 0 || root.bottomMargin() != 0 || root.border() != 0 || root.padding() != 0)
        return taken;
    for (QTextTable* table : TablesOf(doc.rootFrame())) {
        if (!TakenOver(table))
            continue;
        QTextTableFormat format = table->format();
        const QColor brush = format.borderBrush().style() == Qt::NoBrush ? QColor(Qt::black)
                                                                         : format.borderBrush().color();
        TTableRules t;
        t.m_table = table;
        t.m_light = format.borderStyle() == QTextFrameFormat::BorderStyle_Outset ? brush.lighter() : brush;
        t.m_dark = format.borderStyle() == QTextFrameFormat::BorderStyle_Inset ? brush.lighter() : brush;
        t.m_rows = table->rows();
        t.m_columns = table->columns();
        t.m_headerRows = format.headerRowCount();
        t.m_backgrounds.resize(static_cast<size_t>(t.m_rows) * static_cast<size_t>(t.m_columns));
        for (int r = 0; r < t.m_rows; ++r)
            for (int c = 0; c < t.m_columns; ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                QTextCharFormat cellFormat = cell.format();
                if (cellFormat.background().style() == Qt::NoBrush)
                    continue;
                t.m_backgrounds[static_cast<size_t>(r * t.m_columns + c)] = cellFormat.background().color();
                cellFormat.clearBackground();
                cell.setFormat(cellFormat);
            }
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        table->setFormat(format);
        taken.push_back(std::move(t));
    }
    return taken;
}

void TTableRules::Place(const QTextDocument& doc)
{
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QTextTableFormat format = m_table->format();
    const double topMargin = WholeUnits(Scaled(format.topMargin()));
    const double leftMargin = WholeUnits(Scaled(format.leftMargin()));
    const double rightMargin = WholeUnits(Scaled(format.rightMargin()));
    const double border = WholeUnits(Scaled(format.border()));
    const double padding = WholeUnits(Scaled(format.padding()));
    const double outer = WholeUnits(Scaled(0.5));   // half the outermost edges
    // A cell's padding on each side, half its edge included.
    const double inside = Scaled(format.cellPadding()) + Scaled(0.5);
    m_inside = inside;
    const double pageHeight = Fixed(doc.pageSize().height());

    // The frame's corner, from the first cell, which the layout puts below
    // the table's margin, padding and outer edge.
    const QPointF first = ContentCorner(layout, m_table->cellAt(0, 0));
    m_position = first - QPointF(leftMargin + padding + outer + border + inside, topMargin + padding + outer + border + inside);
    m_size = layout->frameBoundingRect(m_table).size();

    m_columnLeft.resize(static_cast<size_t>(m_columns));
    m_columnWidth.resize(static_cast<size_t>(m_columns));
    for (int c = 0; c < m_columns; ++c)
        m_columnLeft[c] = Snapped(ContentCorner(layout, m_table->cellAt(0, c)).x() - inside - m_position.x());
    for (int c = 0; c + 1 < m_columns; ++c)
        m_columnWidth[c] = m_columnLeft[c + 1] - m_columnLeft[c];
    m_columnWidth[m_columns - 1] = Snapped(m_size.width() - m_columnLeft[m_columns - 1] - 2 * padding - border - rightMargin - outer);

    // Each row where its cells' text begins (the cells of a row all begin
    // there), as high as its tallest cell.
    m_rowTop.resize(static_cast<size_t>(m_rows));
    m_rowHeight.resize(static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        m_rowTop[r] = Snapped(ContentCorner(layout, m_table->cellAt(r, 0)).y() - inside - m_position.y());
        double height = 0;
        for (int c = 0; c < m_columns; ++c)
            height = std::max(height, WholeUnits(Snapped(ContentHeight(m_table->cellAt(r, c)) + 2 * inside)));
        m_rowHeight[r] = height;
    }

    // The margins of a page that the table goes on to (the layout takes the
    // table's top margin for the one below too).
    const double frameMargin = topMargin + border + padding;
    m_pageTop = frameMargin + border;
    m_pageFoot = frameMargin + border;
    const int heads = std::min(m_headerRows, m_rows - 1);
    m_headHeight = 0;
    if (heads > 0) {
        m_headHeight = m_rowTop[heads - 1] + m_rowHeight[heads - 1] - m_rowTop[0];
        m_headHeight -= m_headHeight * LayoutPage(m_headHeight, pageHeight);
    }

    // A row that the layout carried to the next page: the row above it
    // reaches down to the foot of its page when the row did not fit there,
    // not when it stood below that foot already (or so near the page's end
    // that the layout counts it on the next page).
    const double tableY = m_position.y();
    for (int r = 1; r < m_rows; ++r) {
        const double follows = m_rowTop[r - 1] + m_rowHeight[r - 1];
        if (std::abs(m_rowTop[r] - follows) < 1.0 / 128)
            continue;
        const int page = LayoutPage(follows + tableY, pageHeight);
        const double foot = (page + 1) * pageHeight - frameMargin - tableY - border;
        const double head = page * pageHeight + frameMargin + (r >= heads ? m_headHeight : 0) - tableY + border;
        if (follows <= foot && follows >= head && r > heads)
            m_rowHeight[r - 1] = foot - m_rowTop[r - 1];
    }
}

double TTableRules::TextTopOnPage(double top) const
{
    if (m_rowTop.empty())
        return top;
    const QPointF corner(m_position.toPoint());
    const double rowsEnd = corner.y() + m_rowTop.back() + m_rowHeight.back();
    const double frameEnd = corner.y() + m_size.height();
    return rowsEnd <= top && frameEnd >= top ? frameEnd + 1.0 / 64 : top;
}

QRectF TTableRules::CellRect(int row, int column) const
{
    return QRectF(m_columnLeft[column], m_rowTop[row], m_columnWidth[column], m_rowHeight[row]);
}

void TTableRules::Paint(QPainter& painter, const QRectF& clip, const QRectF& textClip, const QColor& text,
                        double pageHeight) const
{
    if (m_rowTop.empty())
        return;
    const QPointF corner(m_position.toPoint());
    if (corner.y() > clip.bottom() || corner.y() + m_size.height() < clip.top() || corner.x() > clip.right()
        || corner.x() + m_size.width() < clip.left())
        return;
    const double fixedPage = Fixed(pageHeight);
    auto visible = [&](const QRectF& cell) { return cell.adjusted(-0.5, -0.5, 0.5, 0.5).intersects(clip); };
    painter.save();
    painter.setPen(Qt::NoPen);

    // The head again at the top of each page the table goes on to.
    const int heads = std::min(m_headerRows, m_rows - 1);
    const int firstPage = LayoutPage(m_position.y(), fixedPage);
    const int lastPage = LayoutPage(m_position.y() + m_size.height(), fixedPage);
    for (int page = firstPage + 1; page <= lastPage; ++page) {
        const double shift = page * fixedPage + m_pageTop - m_rowTop[0];
        for (int r = 0; r < heads; ++r)
            for (int c = 0; c < m_columns; ++c) {
                const QRectF cell = CellRect(r, c).translated(corner.x(), shift);
                if (visible(cell)) {
                    PaintCell(painter, r, c, cell, clip, pageHeight);
                    PaintCellText(painter, r, c, cell, clip, textClip, text);
                }
            }
    }

    // The rows from the one above the clip to the one below it.
    const auto tops = m_rowTop.begin();
    int firstRow = 0;
    auto it = std::lower_bound(tops, m_rowTop.end(), Fixed(clip.top() - corner.y()));
    if (it != m_rowTop.end() && it != tops)
        firstRow = static_cast<int>(it - tops) - 1;
    int lastRow = m_rows;
    it = std::upper_bound(tops, m_rowTop.end(), Fixed(clip.bottom() - corner.y()));
    if (it != m_rowTop.end())
        lastRow = static_cast<int>(it - tops) + 1;
    for (int r = firstRow; r < lastRow; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const QRectF cell = CellRect(r, c).translated(corner);
            if (visible(cell)) {
                PaintCell(painter, r, c, cell, clip, pageHeight);
                PaintCellText(painter, r, c, cell, clip, textClip, text);
            }
        }

    // A row that the foot of a page cuts: its name (the text of its first
    // cell) again at the top of its continuation on each further page, below
    // the head, when that text stands wholly on the pages before.
    for (int r = std::max(firstRow, heads); r < lastRow; ++r) {
        const QRectF cell = CellRect(r, 0).translated(corner);
        const int first = static_cast<int>(cell.top() / pageHeight);
        const int last = static_cast<int>((cell.bottom() - 1) / pageHeight);
        if (first == last)
            continue;
        const QTextTableCell tableCell = m_table->cellAt(r, 0);
        const QPointF inner = cell.topLeft() + QPointF(m_inside, m_inside);
        double textBottom = cell.top();
        for (QTextBlock block = tableCell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (layout && layout->lineCount() > 0)
                textBottom = std::max(textBottom, layout->boundingRect().translated(inner + layout->position()).bottom());
            if (block == tableCell.lastCursorPosition().block())
                break;
        }
        for (int page = first + 1; page <= last; ++page) {
            if (textBottom > page * pageHeight)
                continue;   // the name reaches this page itself
            const double top = page * pageHeight + m_pageTop + m_headHeight;
            const QRectF again = cell.translated(0, top - cell.top());
            if (visible(again))
                PaintCellText(painter, r, 0, again, clip, textClip, text);
        }
    }
    painter.restore();
}

// The blocks of the cell at rect, as the layout draws them: those that
// reach into clip, on their background, lines in textClip.
void TTableRules::PaintCellText(QPainter& painter, int r, int c, const QRectF& rect, const QRectF& clip,
                                const QRectF& textClip, const QColor& text) const
{
    const QTextTableCell cell = m_table->cellAt(r, c);
    const QTextBlock last = cell.lastCursorPosition().block();
    const QPointF corner = rect.topLeft() + QPointF(m_inside, m_inside);
    for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QRectF box = layout->boundingRect().translated(corner + layout->position());
        if (block.isVisible() && box.bottom() >= clip.top() && box.top() <= clip.bottom()) {
            const QBrush background = block.blockFormat().background();
            if (background.style() != Qt::NoBrush) {
                painter.save();
                painter.setBrushOrigin(box.topLeft());
                painter.fillRect(box, background);
                painter.restore();
            }
            painter.setPen(text);
            DrawLinesWithin(painter, *layout, corner, textClip);
            painter.setPen(Qt::NoPen);
        }
        if (block == last)
            break;
    }
}

void TTableRules::PaintText(QPainter& painter, const QTextDocument& doc, const std::vector<TTableRules>& tables,
                            const QRectF& clip, const QColor& text, double linesFrom)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, text);
    // The text between the tables, from the layout; a band that ends a
    // step above a table's frame and begins a step below it leaves the
    // table out.
    constexpr double step = 1.0 / 64;
    QRectF textClip = clip & layout->frameBoundingRect(doc.rootFrame());
    textClip.setTop(std::max(textClip.top(), linesFrom));
    double from = std::max(clip.top(), linesFrom);
    auto paintTextUpTo = [&](double to) {
        if (to < from)
            return;
        // A paragraph that runs into the band from above: its lines in the
        // band drawn here (the layout would draw its last line above the
        // band too), the layout draws from below it on.
        double top = from;
        for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            if (!block.isValid() || !block.isVisible() || !block.layout())
                continue;
            const QRectF box = layout->blockBoundingRect(block);
            if (box.top() >= from || box.bottom() <= from)
                continue;
            if (box.top() > to)
                break;
            painter.save();
            painter.setPen(text);
            DrawLinesWithin(painter, *block.layout(), QPointF(), QRectF(clip.left(), from, clip.width(), to - from));
            painter.restore();
            top = std::max(top, box.bottom() + step);
        }
        if (to < top)
            return;
        context.clip = QRectF(clip.left(), top, clip.width(), to - top);
        layout->draw(&painter, context);
    };
    for (const TTableRules& table : tables) {
        const QPointF corner(table.m_position.toPoint());
        const double top = corner.y();
        const double bottom = corner.y() + table.m_size.height();
        if (bottom < from || top > clip.bottom())
            continue;
        paintTextUpTo(top - step);
        table.Paint(painter, clip, textClip, text, doc.pageSize().height());
        from = bottom + step;
    }
    paintTextUpTo(clip.bottom());
}

// The background, then the edges (top, left, right, bottom) of the cell at
// rect on each page it stands on.
void TTableRules::PaintCell(QPainter& painter, int r, int c, const QRectF& rect, const QRectF& clip,
                            double pageHeight) const
{
    const int heads = std::min(m_headerRows, m_rows - 1);
    const double pageTop = m_pageTop + (r >= heads ? m_headHeight : 0);
    const TRulePages pages(pageHeight, rect, pageTop, m_pageFoot);

    const QColor background = m_backgrounds[static_cast<size_t>(r * m_columns + c)];
    if (background.isValid()) {
        if (pages.first == pages.last)
            painter.fillRect(rect, background);
        else
            for (int page = pages.first; page <= pages.last; ++page) {
                QRectF part = rect.toRect();
                part.setTop(std::max(part.top(), std::max(page * pageHeight + pageTop, clip.top())));
                part.setBottom(std::min(part.bottom(), std::min((page + 1) * pageHeight - m_pageFoot, clip.bottom())));
                if (part.bottom() > part.top())
                    painter.fillRect(part, background);
            }
    }

    const double width = Unit;   // an edge one pixel wide
    const double half = width / 2;
    const double shift = rect.top() - m_rowTop[r];
    auto pagesOfRow = [&](int row) {
        return TRulePages(pageHeight, CellRect(row, c).translated(0, shift), pageTop, m_pageFoot);
    };
    const bool hasHead = m_headerRows > 0;
    const bool isHead = r < m_headerRows;
    const bool isFirst = r == m_headerRows;
    const bool isLast = r + 1 >= m_rows;
    for (int page = pages.first; page <= pages.last; ++page) {
        const QRectF on = pages.On(page);
        if (!on.isValid())
            continue;
        const bool aboveOnPageBefore = !isFirst && !isHead && pagesOfRow(r - 1).last < page;
        const bool belowOnPageAfter = !isLast && pagesOfRow(r + 1).first > page;
        const bool startsHere = page == pages.first;
        const bool endsHere = page == pages.last;
        const bool startsBelowHead = hasHead && startsHere && aboveOnPageBefore;
        // A row that goes on from the page before has no top edge, one that
        // goes on to the next page no bottom edge; below a head, the head's
        // bottom edge stands for the top one.
        const bool noTop = !isHead && (!startsHere || startsBelowHead);
        const bool noBottom = !isHead && (!endsHere || belowOnPageAfter);
        const bool fitTop = hasHead || startsHere;
        const bool fitBottom = !noBottom;
        // Across: between the edges down either side; down: from above the
        // top edge to the bottom one, or the next row's.
        const double left = on.left() + std::floor(half);
        const double right = on.right() - std::ceil(half);
        const double top = on.top() + (fitTop ? std::floor(-half) : 0);
        const double bottom = on.bottom() - (fitBottom ? std::ceil(isLast ? -half : half) : 0);
        painter.setBrush(m_light);
        if (!noTop)
            painter.drawRect(QRectF(left, on.top() - std::ceil(half), right - left, width));
        painter.drawRect(QRectF(on.left() - std::ceil(half), top, width, bottom - top));
        painter.setBrush(m_dark);
        painter.drawRect(QRectF(on.right() - width + std::floor(half), top, width, bottom - top));
        if (!noBottom)
            painter.drawRect(QRectF(left, on.bottom() - width + std::floor(half), right - left, width));
    }
}
