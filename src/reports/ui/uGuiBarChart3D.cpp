#include "uGuiBarChart3D.h"

#include <QPainter>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>

#include <algorithm>

TBarChart3DView::TBarChart3DView(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
}

void TBarChart3DView::SetDepth(bool on)
{
    m_depth = on;
    if (chart())
        chart()->setDropShadowEnabled(false);
    viewport()->update();
}

QList<TBarChart3DView::TBar3D> TBarChart3DView::Bars3D() const
{
    QList<TBar3D> bars;
    QChart* c = chart();
    if (!m_depth || !c)
        return bars;
    struct TFront {
        int category;
        QRectF rect;
        QColor colour;
        double value;
    };
    QList<TFront> fronts;
    for (QAbstractSeries* s : c->series()) {
        auto* series = qobject_cast<QAbstractBarSeries*>(s);
        if (!series || !series->isVisible()
            || (series->type() != QAbstractSeries::SeriesTypeBar
                && series->type() != QAbstractSeries::SeriesTypeStackedBar))
            continue;
        const bool stacked = series->type() == QAbstractSeries::SeriesTypeStackedBar;
        const QList<QBarSet*> sets = series->barSets();
        const int n = int(sets.size());
        int categories = 0;
        for (QBarSet* set : sets)
            categories = std::max(categories, int(set->count()));
        const double width = series->barWidth();
        for (int i = 0; i < categories; ++i) {
            double up = 0, down = 0;
            for (int j = 0; j < n; ++j) {
                QBarSet* set = sets.at(j);
                if (i >= set->count())
                    continue;
                const double v = set->at(i);
                if (v == 0)
                    continue;   // no bar, no depth
                double x0 = i - width / 2, x1 = i + width / 2, y0 = 0, y1 = v;
                if (stacked) {
                    double& base = v >= 0 ? up : down;
                    y0 = base;
                    y1 = base + v;
                    base = y1;
                } else {
                    x0 = i - width / 2 + j * width / n;
                    x1 = x0 + width / n;
                }
                const QPointF a = c->mapToScene(c->mapToPosition(QPointF(x0, y0), series));
                const QPointF b = c->mapToScene(c->mapToPosition(QPointF(x1, y1), series));
                fronts.append({i, QRectF(a, b).normalized(), set->brush().color(), v});
            }
        }
    }
    if (fronts.isEmpty())
        return bars;
    // The depth follows the narrowest bar: half its width, within 3..14 px,
    // going up and to the right.
    double narrowest = fronts.front().rect.width();
    for (const TFront& f : fronts)
        narrowest = std::min(narrowest, f.rect.width());
    const double d = std::clamp(narrowest / 2, 3.0, 14.0);
    const QPointF depth(d, -0.75 * d);
    // Back to front: month by month from the left; in a month, the left bar
    // first and, in a stack, the lowest first.
    std::stable_sort(fronts.begin(), fronts.end(), [](const TFront& l, const TFront& r) {
        if (l.category != r.category)
            return l.category < r.category;
        if (l.rect.left() != r.rect.left())
            return l.rect.left() < r.rect.left();
        return l.rect.bottom() > r.rect.bottom();
    });
    for (const TFront& f : fronts) {
        const QRectF& r = f.rect;
        TBar3D bar;
        bar.Front = r;
        bar.Colour = f.colour;
        bar.Value = f.value;
        bar.Side << r.bottomRight() << r.bottomRight() + depth << r.topRight() + depth << r.topRight();
        bar.Top << r.topLeft() << r.topLeft() + depth << r.topRight() + depth << r.topRight();
        bars.append(bar);
    }
    return bars;
}

void TBarChart3DView::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    const QList<TBar3D> bars = Bars3D();
    if (bars.isEmpty())
        return;
    QChart* c = chart();
    painter->save();
    // The plot area and the room of the depth above and right of it.
    const QRectF plot = c->mapRectToScene(c->plotArea());
    painter->setClipRect(plot.adjusted(0, -14, 14, 0));
    painter->setRenderHint(QPainter::Antialiasing);
    const QPen edge(QColor(0, 0, 0, 90), 0.8);
    painter->setPen(edge);
    for (const TBar3D& bar : bars) {
        painter->setBrush(bar.Colour.darker(135));
        painter->drawPolygon(bar.Side);
        painter->setBrush(bar.Colour.lighter(125));
        painter->drawPolygon(bar.Top);
        painter->setBrush(bar.Colour);
        painter->drawRect(bar.Front);
    }
    // The values, when the series show them, over the bars drawn again.
    for (QAbstractSeries* s : c->series()) {
        auto* series = qobject_cast<QAbstractBarSeries*>(s);
        if (!series || !series->isLabelsVisible())
            continue;
        painter->setPen(Qt::black);
        for (const TBar3D& bar : bars)
            painter->drawText(bar.Front, Qt::AlignCenter,
                              QString::number(bar.Value, 'g', std::max(series->labelsPrecision(), 1)));
        break;
    }
    painter->restore();
}
