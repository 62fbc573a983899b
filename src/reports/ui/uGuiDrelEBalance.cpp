#include "uGuiDrelEBalance.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include <algorithm>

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

void TDrelEBalance::PaintOn(QPainter& painter, const QSize& size) const
{
    if (!m_transparent)
        painter.fillRect(QRect(QPoint(0, 0), size), m_color);
    const TDrelEBalanceGeometry g(m_values, size.width(), size.height());
    DrawHouse(painter, g);
    DrawFlows(painter, g);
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
