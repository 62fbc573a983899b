/*
 * Paints an energy balance: a house outline, a band of input and output flows, a heater loss band
 * and a heater symbol, with optional labels at the ends of the bands. The flows sit in m_values,
 * inputs 0 to 2 and outputs 1 to 6, and are never negative. TDrelEBalanceGeometry turns the flows
 * and a size into points and polygons; this widget picks the pens, brushes and label places.
 * paintEvent and outside painters both go through PaintOn, which draws the empty house with a text
 * when ShowsNoFlow holds. Otherwise LabelLayout first narrows the diagram to leave columns for the
 * labels. Each setter stores its value and repaints.
 */
#include "uGuiDrelEBalance.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QLineF>
#include <QPolygon>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

TDrelEBalance::TDrelEBalance(QWidget* parent)
    : QWidget(parent),
      m_penHouse(QColor(160, 160, 160)),
      m_penEnergies(Qt::black),
      m_brushEnergies(QColor(192, 192, 192)),
      m_penHeater(Qt::black),
      m_brushHeater(QApplication::palette().color(QPalette::Button)),
      m_color(palette().color(QPalette::Window))
{
    setObjectName(QStringLiteral("DrelEBalance"));
    // The widget is 345 by 281 px until a layout gives it another size.
    resize(345, 281);
}

void TDrelEBalance::SetPenHouse(const QPen& pen)
{
    m_penHouse = pen;
    update();
}

void TDrelEBalance::SetPenEnergies(const QPen& pen)
{
    m_penEnergies = pen;
    update();
}

void TDrelEBalance::SetBrushEnergies(const QBrush& brush)
{
    m_brushEnergies = brush;
    update();
}

void TDrelEBalance::SetPenHeater(const QPen& pen)
{
    m_penHeater = pen;
    update();
}

void TDrelEBalance::SetBrushHeater(const QBrush& brush)
{
    m_brushHeater = brush;
    update();
}

void TDrelEBalance::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TDrelEBalance::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

double TDrelEBalance::Output(int i) const
{
    // An index out of range reads as 0; outputs are numbered from 1.
    return i >= 1 && i <= 6 ? m_values.Output[i] : 0;
}

double TDrelEBalance::Input(int i) const
{
    return i >= 0 && i <= 2 ? m_values.Input[i] : 0;
}

void TDrelEBalance::SetOutput(int i, double value)
{
    if (i < 1 || i > 6)
        return;
    m_values.Output[i] = std::max(value, 0.0);   // a NaN is stored as 0 too
    // std::max hands a NaN back unchanged, because NaN < 0 is false; the negated >= test is what
    // turns it into 0.
    if (!(m_values.Output[i] >= 0))
        m_values.Output[i] = 0;
    update();
}

void TDrelEBalance::SetInput(int i, double value)
{
    if (i < 0 || i > 2)
        return;
    m_values.Input[i] = std::max(value, 0.0);
    if (!(m_values.Input[i] >= 0))
        m_values.Input[i] = 0;
    update();
}

TDrelEBalanceGeometry TDrelEBalance::Geometry() const
{
    // The geometry covers the whole widget, without the label columns that PaintOn takes off.
    return TDrelEBalanceGeometry(m_values, width(), height());
}

void TDrelEBalance::SetBandLabels(const QStringList& outputs, const QStringList& inputs)
{
    m_outputLabels = outputs;
    m_inputLabels = inputs;
    update();
}

QString TDrelEBalance::OutputLabel(int i) const
{
    // A missing label reads as empty, and LabelLayout leaves empty labels out.
    return i >= 0 && i < m_outputLabels.size() ? m_outputLabels.at(i) : QString();
}

QString TDrelEBalance::InputLabel(int i) const
{
    return i >= 0 && i < m_inputLabels.size() ? m_inputLabels.at(i) : QString();
}

void TDrelEBalance::SetNoFlowText(const QString& text)
{
    m_noFlowText = text;
    update();
}

bool TDrelEBalance::HasFlows() const
{
    for (double v : m_values.Input)
        if (v > 0)
            return true;
    for (int i = 1; i <= 6; ++i)
        if (m_values.Output[i] > 0)
            return true;
    return false;
}

void TDrelEBalance::PaintOn(QPainter& painter, const QSize& size) const
{
    if (!m_transparent)
        painter.fillRect(QRect(QPoint(0, 0), size), m_color);
    // With no flow, no label columns are laid out and the house fills the whole size.
    if (ShowsNoFlow()) {
        // Nothing flows: the house stays empty and says so.
        const TDrelEBalanceGeometry g(m_values, size.width(), size.height());
        DrawHouse(painter, g);
        painter.setPen(m_penEnergies.color());
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap, m_noFlowText);
        return;
    }
    // The labels are laid out first because they decide the diagram's width. The diagram is drawn
    // shifted by Left, while the labels are drawn after restore, in control coordinates.
    const TLabelLayout layout = LabelLayout(painter.fontMetrics(), size);
    const TDrelEBalanceGeometry g(m_values, layout.Width, size.height());
    painter.save();
    painter.translate(layout.Left, 0);
    DrawHouse(painter, g);
    DrawFlows(painter, g);
    painter.restore();
    painter.setPen(m_penEnergies.color());
    for (const TLabelPlace& label : layout.Labels)
        painter.drawText(label.Rect, Qt::AlignLeft | Qt::AlignVCenter, label.Text);
}

namespace {

// Whether an edge of the outlines runs through the box or lies in it.
bool CrossesOutline(const QRect& box, const QList<QPolygonF>& outlines)
{
    const QRectF r(box);
    const QLineF sides[] = {QLineF(r.topLeft(), r.topRight()), QLineF(r.topRight(), r.bottomRight()),
                            QLineF(r.bottomRight(), r.bottomLeft()), QLineF(r.bottomLeft(), r.topLeft())};
    // Outlines are checked edge by edge as open polylines, so a closed shape must repeat its first
    // point.
    for (const QPolygonF& outline : outlines)
        for (qsizetype i = 1; i < outline.size(); ++i) {
            const QLineF edge(outline.at(i - 1), outline.at(i));
            if (r.contains(edge.p1()) || r.contains(edge.p2()))
                return true;
            for (const QLineF& side : sides)
                if (edge.intersects(side) == QLineF::BoundedIntersection)
                    return true;
        }
    return false;
}

} // namespace

TDrelEBalance::TLabelLayout TDrelEBalance::LabelLayout(const QFontMetrics& metrics, const QSize& size) const
{
    constexpr int gap = 3;
    TLabelLayout layout;
    // The inputs' labels stand left of the diagram, the labels of the
    // outputs 2..6 right of it; the heater loss and output 1 end inside it.
    int left = 0, right = 0;
    // Only inputs and outputs 2 to 6 widen the columns: labels of 60 and 80 px on the right give a
    // right column of 83 px.
    for (int i = 0; i < 3; ++i)
        if (!InputLabel(i).isEmpty())
            left = std::max(left, metrics.horizontalAdvance(InputLabel(i)) + gap);
    for (int i = 2; i <= 6; ++i)
        if (!OutputLabel(i).isEmpty())
            right = std::max(right, metrics.horizontalAdvance(OutputLabel(i)) + gap);
    // The diagram gets what is left of the width, and never less than 0.
    const int width = std::max(size.width() - left - right, 0);
    layout.Left = left;
    layout.Width = width;
    const TDrelEBalanceGeometry g(m_values, width, size.height());
    // A diagram that cannot be drawn, or one with no labels, keeps its columns but places no
    // labels.
    if (!g.Drawable() || (m_outputLabels.isEmpty() && m_inputLabels.isEmpty()))
        return layout;

    const TDrelEBalanceGeometry::TBandEnds ends = g.BandEnds();
    const int h = metrics.height();
    const auto place = [&](const QString& text, int x, int y) {
        layout.Labels.append({text, QRect(x, y, metrics.horizontalAdvance(text), h)});
    };
    // A label centred on y, kept inside the control.
    auto top = [&](double y) { return std::clamp(int(std::lround(y - h / 2.0)), 0, std::max(size.height() - h, 0)); };
    // Right column: from the bottom up, each label at least one line above
    // the one below it, so that thin neighbouring bands keep legible labels.
    int below = size.height();
    for (int i = 6; i >= 2; --i) {
        if (OutputLabel(i).isEmpty())
            continue;
        // With a height of 200 and a line height of 14, a tip at 190 gives 183; a next tip at 185
        // gives min(178, 169) = 169.
        const int y = std::min(top(ends.OutputTip[i].y()), below - h);
        place(OutputLabel(i), left + width + gap, y);
        below = y;
    }
    // The heater loss and output 1 end inside the diagram: each label right
    // of its arrow's tip, or where a neighbouring band runs there, left of
    // its band, so that no outline runs through the figure.
    QList<QPolygonF> outlines;
    for (const QList<QPoint>& line : g.HouseLines())
        outlines.append(QPolygonF(QPolygon(line)).translated(left, 0));
    for (QPolygonF shape : {QPolygonF(QPolygon(g.FlowBand())), QPolygonF(QPolygon(g.HeaterLossBand())),
                            QPolygonF(QRectF(g.Heater().Box))}) {
        // A shape is closed so that its last edge is checked too.
        if (!shape.isEmpty() && !shape.isClosed())
            shape.append(shape.first());
        outlines.append(shape.translated(left, 0));
    }
    const QRect control(QPoint(0, 0), size);
    for (int i : {0, 1}) {
        if (OutputLabel(i).isEmpty())
            continue;
        const QPointF tip = ends.OutputTip[i];
        const int w = metrics.horizontalAdvance(OutputLabel(i));
        const int y = top(tip.y());
        QRect box(left + int(tip.x()) + gap, y, w, h);
        const QRect beside(left + int(std::floor(ends.OutputLeft[i])) - gap - w, y, w, h);
        // The label moves left of its band only when the first place is blocked or leaves the
        // control and the left place is clear and inside. Otherwise it stays right of the tip.
        if ((CrossesOutline(box, outlines) || !control.contains(box)) && control.contains(beside)
            && !CrossesOutline(beside, outlines))
            box = beside;
        place(OutputLabel(i), box.x(), box.y());
    }
    // Left column: each input's label at its band's left end, right-aligned.
    int above = -h;
    for (int i : {0, 1, 2}) {
        if (InputLabel(i).isEmpty())
            continue;
        const int y = std::max(top(ends.InputTail[i].y()), above + h);
        const int w = metrics.horizontalAdvance(InputLabel(i));
        place(InputLabel(i), left - gap - w, y);
        above = y;
    }
    return layout;
}

void TDrelEBalance::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintOn(painter, size());
}

void TDrelEBalance::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both the label layout and the geometry depend on the size.
    update();
}

void TDrelEBalance::DrawHouse(QPainter& painter, const TDrelEBalanceGeometry& g) const
{
    painter.setPen(m_penHouse);
    for (const QList<QPoint>& line : g.HouseLines())
        painter.drawPolyline(QPolygon(line));
}

void TDrelEBalance::DrawFlows(QPainter& painter, const TDrelEBalanceGeometry& g) const
{
    // When the flows cannot be drawn, only the house shows.
    if (!g.Drawable())
        return;
    painter.setPen(m_penEnergies);
    painter.setBrush(m_brushEnergies);
    painter.drawPolygon(QPolygon(g.FlowBand()));
    painter.drawPolygon(QPolygon(g.HeaterLossBand()));

    const TDrelEBalanceGeometry::THeater h = g.Heater();
    painter.setPen(m_penHeater);
    painter.setBrush(m_brushHeater);
    painter.drawRect(h.Box);
    painter.drawLine(h.LineFrom, h.LineTo);
    for (const QPoint& end : h.StrokeEnds)
        painter.drawLine(h.Centre, end);
    // The circle has no fill, so the strokes already drawn inside it stay visible.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(h.Centre, h.K, h.K);
}
