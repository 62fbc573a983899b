#pragma once
// The report's tables (their rules, cell backgrounds and text), painted by
// the pages instead of by the text layout.
//
// A table of collapsed borders one unit wide shares one grid among its
// cells. The text layout paints each edge of each cell from the cell's
// neighbours, and finds every neighbour by searching the table's cells: on a
// long table that costs more than all the rest of its pages. Such a table
// is painted here, cell by cell (background, edges, text), at the places, in
// the colours and in the order in which the layout would paint it; the
// layout paints only the text between such tables. The rules' style is
// set to none and the cells lose their backgrounds before the text is first
// laid out: neither plays any part in the layout, so the cells, their text
// and the rules stay where they were. A row that the foot of a page cuts
// has its name (its first cell's text) painted again above its continuation.
#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;
class QRectF;
class QTextDocument;
class QTextTable;

class TTableRules {
public:
    // Before the first layout of doc: the tables that are painted here
    // (a table of other borders, spanned cells, cells of
    // their own borders or paddings, cells aligned other than at the top,
    // lists or rules in cells, or tables inside a frame stay the layout's).
    static std::vector<TTableRules> TakeOver(QTextDocument& doc);

    // After the last layout: where the layout placed the table's rows.
    void Place(const QTextDocument& doc);

    // The table painted here.
    QTextTable* Table() const { return m_table; }

    // The part of doc that clip holds (in the text's units, as the layout's
    // paint context), text in the colour given: the layout paints all but
    // the tables taken over, here painted where they stand, cell by cell
    // (background, edges, text) as the layout would. Lines of text that end
    // above linesFrom are not drawn (those of the page before).
    static void PaintText(QPainter& painter, const QTextDocument& doc, const std::vector<TTableRules>& tables,
                          const QRectF& clip, const QColor& text, double linesFrom = -1e300);

    // Where the text of a page that begins at top is painted from: below the
    // table's space, when all its rows stand on the pages before and only
    // that space reaches into this page (the layout would paint the table's
    // head here again, over the text that follows).
    double TextTopOnPage(double top) const;

private:
    // The table's part in clip; textClip: the lines of text drawn.
    void Paint(QPainter& painter, const QRectF& clip, const QRectF& textClip, const QColor& text,
               double pageHeight) const;
    void PaintCell(QPainter& painter, int row, int column, const QRectF& rect, const QRectF& clip,
                   double pageHeight) const;
    void PaintCellText(QPainter& painter, int row, int column, const QRectF& rect, const QRectF& clip,
                       const QRectF& textClip, const QColor& text) const;
    QRectF CellRect(int row, int column) const;

    QTextTable* m_table = nullptr;
    QColor m_light;   // top and left edges
    QColor m_dark;    // bottom and right edges
    std::vector<QColor> m_backgrounds;   // row by row, invalid where none
    int m_rows = 0;
    int m_columns = 0;
    int m_headerRows = 0;       // as the table's format gives them
    // The table's frame in the text (the layout's units) and its parts:
    // the rows' tops and heights and the columns' lefts and widths from the
    // frame's corner, the margins the layout keeps above a row it carries to
    // a new page and below the last row on a page, the height of the head.
    QPointF m_position;
    QSizeF m_size;
    std::vector<double> m_rowTop, m_rowHeight, m_columnLeft, m_columnWidth;
    double m_pageTop = 0;
    double m_pageFoot = 0;
    double m_headHeight = 0;
    double m_inside = 0;   // a cell's padding on each side, half its edge included
};
