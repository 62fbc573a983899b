#pragma once
// A chart view that can draw the bars of its bar series with depth: each bar
// gets an oblique side face and a top face behind its front face, as a 3D bar
// chart shows them. The chart itself stays a plain Qt Charts chart (axes,
// legend, labels, printing); the depth is painted over its plot area, bar by
// bar from the back to the front.
#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QtCharts/QChartView>

class TBarChart3DView : public QChartView {
    Q_OBJECT
public:
    explicit TBarChart3DView(QWidget* parent = nullptr);

    // On: the bars of every vertical bar series (side by side or stacked)
    // are drawn with depth.
    void SetDepth(bool on);
    bool Depth() const { return m_depth; }

    // One bar as it is drawn in depth, in scene coordinates.
    struct TBar3D {
        QRectF Front;
        QPolygonF Side;
        QPolygonF Top;
        QColor Colour;
        double Value = 0;
    };
    // The bars of the chart in drawing order (back to front), bars of value
    // 0 left out; empty while the depth is off.
    QList<TBar3D> Bars3D() const;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    bool m_depth = false;
};
