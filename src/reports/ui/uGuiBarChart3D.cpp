/*
 * Draws a plain Qt chart's bars with depth and a value label on each bar, and stands the category
 * names upright when they do not fit. Fronts turns every visible bar or stacked-bar series into
 * one front rectangle per non-zero or not-formed figure, in scene coordinates. Bars3D and
 * ValueLabels both sort these fronts with BackToFront, then build side and top faces or label
 * boxes from them. drawForeground runs after the chart has painted itself and adds, in this order,
 * the depth faces, the no-value text and the labels. The setters only store state and repaint the
 * viewport; FitCategoryLabels runs on every resize.
 */
#include "uGuiBarChart3D.h"

#include "uCoreServices.h"
#include "uMaths.h"
#include "reports/uReportLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

#include <algorithm>
#include <cmath>
#include <limits>

TBarChart3DView::TBarChart3DView(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
}

void TBarChart3DView::SetDepth(bool on)
{
    m_depth = on;
    // The chart's own drop shadow is switched off whether depth is turned on or off.
    if (chart())
        chart()->setDropShadowEnabled(false);
    // The depth is painted in drawForeground, so a viewport repaint is what shows the change.
    viewport()->update();
}

QList<TBarChart3DView::TFront> TBarChart3DView::Fronts() const
{
    QList<TFront> fronts;
    QChart* c = chart();
    if (!c)
        return fronts;
    for (QAbstractSeries* s : c->series()) {
        auto* series = qobject_cast<QAbstractBarSeries*>(s);
        if (!series || !series->isVisible()
            || (series->type() != QAbstractSeries::SeriesTypeBar
                && series->type() != QAbstractSeries::SeriesTypeStackedBar))
            continue;
        const bool stacked = series->type() == QAbstractSeries::SeriesTypeStackedBar;
        const QList<QBarSet*> sets = series->barSets();
        const int n = int(sets.size());
        // The set with the most values gives the number of categories; shorter sets skip the
        // categories they lack.
        int categories = 0;
        for (QBarSet* set : sets)
            categories = std::max(categories, int(set->count()));
        // The bar width is in category units, centred on the category index: a width of 0.5 at
        // category 2 spans x from 1.75 to 2.25.
        const double width = series->barWidth();
        for (int i = 0; i < categories; ++i) {
            double up = 0, down = 0;
            for (int j = 0; j < n; ++j) {
                QBarSet* set = sets.at(j);
                if (i >= set->count())
                    continue;
                double v = set->at(i);
                // A figure not formed: no bar, its label at 0.
                const bool notFormed = set->property(kNotFormed).toList().contains(QVariant(i));
                // A formed 0 gives nothing at all, but a not-formed figure still gets a front, so
                // that it can carry a label.
                if (v == 0 && !notFormed)
                    continue;   // no bar
                double x0 = i - width / 2, x1 = i + width / 2, y0 = 0, y1 = v;
                if (stacked) {
                    // Positive values pile upward from up and negative values downward from down:
                    // values 3, -2 and 4 give the spans 0..3, 0..-2 and 3..7.
                    double& base = v >= 0 ? up : down;
                    y0 = base;
                    y1 = base + v;
                    base = y1;
                } else {
                    // Side by side, the group's width is split into n equal slots: a width of 0.8
                    // with n = 2 puts set 1 of category 1 at x from 1.0 to 1.4.
                    x0 = i - width / 2 + j * width / n;
                    x1 = x0 + width / n;
                }
                // Value coordinates map to the chart item and then to the scene. Scene y grows
                // downward, so the rectangle is normalized.
                const QPointF a = c->mapToScene(c->mapToPosition(QPointF(x0, y0), series));
                const QPointF b = c->mapToScene(c->mapToPosition(QPointF(x1, y1), series));
                // A not-formed figure is stored as NaN so that Bars3D can skip it.
                fronts.append({i, QRectF(a, b).normalized(), set->brush().color(),
                               notFormed ? std::numeric_limits<double>::quiet_NaN() : v, stacked});
            }
        }
    }
    return fronts;
}

bool TBarChart3DView::BackToFront(const TFront& l, const TFront& r)
{
    // Scene y grows downward, so in a stack the front with the larger bottom, lower on the screen,
    // comes first. Fronts are ordered by category, then by left edge.
    if (l.category != r.category)
        return l.category < r.category;
    if (l.rect.left() != r.rect.left())
        return l.rect.left() < r.rect.left();
    return l.rect.bottom() > r.rect.bottom();
}

QList<TBarChart3DView::TBar3D> TBarChart3DView::Bars3D() const
{
    QList<TBar3D> bars;
    if (!m_depth)
        return bars;
    QList<TFront> fronts = Fronts();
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
    std::stable_sort(fronts.begin(), fronts.end(), BackToFront);
    for (const TFront& f : fronts) {
        if (std::isnan(f.value))
            continue;   // a figure not formed has no bar
        const QRectF& r = f.rect;
        TBar3D bar;
        bar.Front = r;
        bar.Colour = f.colour;
        bar.Value = f.value;
        // The side face is the front's right edge pushed back by the depth offset; the top face is
        // its top edge pushed back the same way.
        bar.Side << r.bottomRight() << r.bottomRight() + depth << r.topRight() + depth << r.topRight();
        bar.Top << r.topLeft() << r.topLeft() + depth << r.topRight() + depth << r.topRight();
        bars.append(bar);
    }
    return bars;
}

void TBarChart3DView::SetValueLabels(bool on, int decimals)
{
    m_valueLabels = on;
    // A negative number of decimals is taken as 0.
    m_decimals = std::max(0, decimals);
    viewport()->update();
}

QList<TBarChart3DView::TValueLabel> TBarChart3DView::ValueLabels() const
{
    QList<TValueLabel> labels;
    QChart* c = chart();
    if (!m_valueLabels || !c)
        return labels;
    // The plot area is mapped to the scene so that it can be compared with the fronts' rectangles.
    const QRectF plot = c->mapRectToScene(c->plotArea());
    const QFontMetricsF metrics(font());
    const double pad = 2;
    QList<TFront> fronts = Fronts();
    // In a month, from the left and from the bottom of a stack upwards.
    std::stable_sort(fronts.begin(), fronts.end(), BackToFront);
    // Overlap checks and the final shift look only at labels from first onward, so labels of
    // different months never push each other.
    qsizetype first = 0;   // the first label of the current month
    for (qsizetype i = 0; i < fronts.size(); ++i) {
        const TFront& f = fronts[i];
        if (i > 0 && f.category != fronts[i - 1].category)
            first = labels.size();
        TValueLabel label;
        label.Text = IsBuildingFigure(f.value) ? QString::number(RoundDigits(f.value, m_decimals), 'f', m_decimals)
                                               : NotFormedMark();
        const QSizeF text(metrics.horizontalAdvance(label.Text) + 2 * pad, metrics.height());
        // Lying when the bar is wide enough for it, else upright.
        label.Upright = text.width() > f.rect.width();
        const QSizeF box = label.Upright ? QSizeF(text.height(), text.width()) : text;
        QPointF centre = f.rect.center();
        // Side by side: just beyond the end of the bar; stacked: on it.
        if (!f.stacked)
            centre.ry() = f.value >= 0 ? f.rect.top() - box.height() / 2 - 1 : f.rect.bottom() + box.height() / 2 + 1;
        label.Box = QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box);
        // Within the plot: not over the months' names below it.
        if (label.Box.bottom() > plot.bottom() - 1)
            label.Box.moveBottom(plot.bottom() - 1);
        // Never over another value of the month: moved up beside it.
        for (bool moved = true; moved;) {
            moved = false;
            for (qsizetype j = first; j < labels.size(); ++j)
                if (label.Box.intersects(labels[j].Box)) {
                    label.Box.moveBottom(labels[j].Box.top() - 1);
                    moved = true;
                }
        }
        labels.append(label);
        // A month's values that rise above the plot come down together.
        const bool lastOfMonth = i + 1 == fronts.size() || fronts[i + 1].category != f.category;
        // Once the month's last label is placed, all its labels shift down by how far the highest
        // one rises above the plot, but by no more than the room left under the lowest one. With
        // the plot at 20..300, a top of 5 and a bottom of 280, the shift is min(15, 19) = 15.
        if (lastOfMonth) {
            double top = plot.top();
            double bottom = plot.top();
            for (qsizetype j = first; j < labels.size(); ++j) {
                top = std::min(top, labels[j].Box.top());
                bottom = std::max(bottom, labels[j].Box.bottom());
            }
            const double down = std::min(plot.top() - top, std::max(0.0, plot.bottom() - 1 - bottom));
            for (qsizetype j = first; j < labels.size(); ++j)
                labels[j].Box.translate(0, down);
        }
    }
    return labels;
}

void TBarChart3DView::FitCategoryLabels()
{
    QChart* c = chart();
    if (!c)
        return;
    // The plot's width: the view's less the value axis and a legend beside it.
    double plot = width() - 90;
    if (c->legend() && c->legend()->isVisible() && (c->legend()->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        plot -= c->legend()->effectiveSizeHint(Qt::PreferredSize).width();
    for (QAbstractAxis* axis : c->axes(Qt::Horizontal)) {
        auto* categories = qobject_cast<QBarCategoryAxis*>(axis);
        if (!categories || categories->count() == 0)
            continue;
        const QFontMetricsF metrics(categories->labelsFont());
        double widest = 0;
        for (const QString& name : categories->categories())
            widest = std::max(widest, metrics.horizontalAdvance(name));
        // Example: a 600 px plot with 12 categories leaves 50 px each; a widest name of 40 px plus
        // 16 needs 56, so the names turn to -90 degrees.
        const int angle = plot / categories->count() < widest + 16 ? -90 : 0;
        // The angle is set only when it changes.
        if (categories->labelsAngle() != angle)
            categories->setLabelsAngle(angle);
    }
}

void TBarChart3DView::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first so that width() already gives the new size.
    QChartView::resizeEvent(event);
    FitCategoryLabels();
}

void TBarChart3DView::SetNoValueText(const QString& text)
{
    m_noValueText = text;
    viewport()->update();
}

void TBarChart3DView::drawForeground(QPainter* painter, const QRectF& rect)
{
    // Labels are painted last so that they lie over the depth faces and the no-value box.
    QChartView::drawForeground(painter, rect);
    const QList<TBar3D> bars = Bars3D();
    if (!bars.isEmpty())
        DrawDepth(painter, bars);
    if (!m_noValueText.isEmpty() && chart()) {
        // Across the middle of the plot, on a light box.
        const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
        const QFontMetricsF metrics(font());
        // The text wraps within the plot, inset 12 px on each side; its box reaches 8 px and 6 px
        // beyond it.
        const QRectF text = metrics.boundingRect(plot.adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap,
                                                 m_noValueText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(font());
        painter->setPen(QColor(0, 0, 0, 70));
        painter->setBrush(QColor(255, 255, 255, 235));
        painter->drawRoundedRect(text.adjusted(-8, -6, 8, 6), 3, 3);
        painter->setPen(Qt::black);
        painter->drawText(text, Qt::AlignCenter | Qt::TextWordWrap, m_noValueText);
        painter->restore();
    }
    const QList<TValueLabel> labels = ValueLabels();
    if (labels.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(font());
    for (const TValueLabel& label : labels) {
        painter->setPen(QColor(0, 0, 0, 70));
        painter->setBrush(QColor(255, 255, 255, 225));
        painter->drawRoundedRect(label.Box, 2, 2);
        painter->setPen(Qt::black);
        // The painter is rotated a quarter turn about the box's centre, so the text reads upward;
        // the rotated rectangle swaps the box's width and height.
        if (label.Upright) {
            painter->save();
            painter->translate(label.Box.center());
            painter->rotate(-90);
            const QRectF lying(-label.Box.height() / 2, -label.Box.width() / 2, label.Box.height(), label.Box.width());
            painter->drawText(lying, Qt::AlignCenter, label.Text);
            painter->restore();
        } else {
            painter->drawText(label.Box, Qt::AlignCenter, label.Text);
        }
    }
    painter->restore();
}

void TBarChart3DView::DrawDepth(QPainter* painter, const QList<TBar3D>& bars)
{
    QChart* c = chart();
    painter->save();
    // The plot area and the room of the depth above and right of it.
    const QRectF plot = c->mapRectToScene(c->plotArea());
    // The clip reaches 14 px above and to the right of the plot, which is the largest depth
    // offset, so the faces stay off the axes.
    painter->setClipRect(plot.adjusted(0, -14, 14, 0));
    painter->setRenderHint(QPainter::Antialiasing);
    const QPen edge(QColor(0, 0, 0, 90), 0.8);
    painter->setPen(edge);
    for (const TBar3D& bar : bars) {
        // The side is darker and the top lighter. The front is painted last in the bar's own
        // colour, over the chart's own bar.
        painter->setBrush(bar.Colour.darker(135));
        painter->drawPolygon(bar.Side);
        painter->setBrush(bar.Colour.lighter(125));
        painter->drawPolygon(bar.Top);
        painter->setBrush(bar.Colour);
        painter->drawRect(bar.Front);
    }
    painter->restore();
}
