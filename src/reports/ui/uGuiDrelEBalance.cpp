#include "uGuiDrelEBalance.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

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
    if (ShowsNoFlow()) {
        // Nothing flows: the house stays empty and says so.
        const TDrelEBalanceGeometry g(m_values, size.width(), size.height());
        DrawHouse(painter, g);
        painter.setPen(m_penEnergies.color());
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap, m_noFlowText);
        return;
    }
    const QFontMetrics metrics = painter.fontMetrics();
    constexpr int gap = 3;
    // The inputs' labels stand left of the diagram, the labels of the
    // outputs 2..6 right of it; the heater loss and output 1 end inside it.
    int left = 0, right = 0;
    for (int i = 0; i < 3; ++i)
        if (!InputLabel(i).isEmpty())
            left = std::max(left, metrics.horizontalAdvance(InputLabel(i)) + gap);
    for (int i = 2; i <= 6; ++i)
        if (!OutputLabel(i).isEmpty())
            right = std::max(right, metrics.horizontalAdvance(OutputLabel(i)) + gap);
    const int width = std::max(size.width() - left - right, 0);
    const TDrelEBalanceGeometry g(m_values, width, size.height());
    painter.save();
    painter.translate(left, 0);
    DrawHouse(painter, g);
    DrawFlows(painter, g);
    painter.restore();
    if (!g.Drawable() || (m_outputLabels.isEmpty() && m_inputLabels.isEmpty()))
        return;

    const TDrelEBalanceGeometry::TBandEnds ends = g.BandEnds();
    const int h = metrics.height();
    // A label centred on y, kept inside the control.
    auto top = [&](double y) { return std::clamp(int(std::lround(y - h / 2.0)), 0, std::max(size.height() - h, 0)); };
    painter.setPen(m_penEnergies.color());
    // Right column: from the bottom up, each label at least one line above
    // the one below it, so that thin neighbouring bands keep legible labels.
    int below = size.height();
    for (int i = 6; i >= 2; --i) {
        if (OutputLabel(i).isEmpty())
            continue;
        const int y = std::min(top(ends.OutputTip[i].y()), below - h);
        painter.drawText(QRect(left + width + gap, y, right, h), Qt::AlignLeft | Qt::AlignVCenter, OutputLabel(i));
        below = y;
    }
    for (int i : {0, 1}) {
        if (OutputLabel(i).isEmpty())
            continue;
        const QPointF tip = ends.OutputTip[i];
        painter.drawText(QRect(left + int(tip.x()) + gap, top(tip.y()), metrics.horizontalAdvance(OutputLabel(i)) + 1, h),
                         Qt::AlignLeft | Qt::AlignVCenter, OutputLabel(i));
    }
    // Left column: each input's label at its band's left end, right-aligned.
    int above = -h;
    for (int i : {0, 1, 2}) {
        if (InputLabel(i).isEmpty())
            continue;
        const int y = std::max(top(ends.InputTail[i].y()), above + h);
        painter.drawText(QRect(0, y, left - gap, h), Qt::AlignRight | Qt::AlignVCenter, InputLabel(i));
        above = y;
    }
}

void TDrelEBalance::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintOn(painter, size());
}

void TDrelEBalance::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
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
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(h.Centre, h.K, h.K);
}
