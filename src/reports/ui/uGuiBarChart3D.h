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
#include <QString>
#include <QtCharts/QChartView>

class TBarChart3DView : public QChartView {
    Q_OBJECT
public:
    explicit TBarChart3DView(QWidget* parent = nullptr);

    // A bar set's property: the categories (QVariantList of int) whose
    // figure cannot be formed; drawn without a bar, labelled as not formed.
    static constexpr const char* kNotFormed = "notFormed";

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

    // On: every bar carries its value, with the given decimals, drawn by the
    // view (flat or in depth) on a light box so that it reads on any colour.
    void SetValueLabels(bool on, int decimals);
    bool ValueLabelsShown() const { return m_valueLabels; }
    // One value label as it is drawn, in scene coordinates: the box of its
    // text, upright (rotated a quarter turn) when the bar is too narrow for
    // it lying.
    struct TValueLabel {
        QString Text;
        QRectF Box;
        bool Upright = false;
    };
    // The labels of the bars; in a month, a label that would cover the one
    // below it is moved up beside it. Empty while the labels are off.
    QList<TValueLabel> ValueLabels() const;

    // The names of the categories stand upright where the plot is too
    // narrow for them lying (rather than cut short); run on every resize,
    // and by the owner once it has given the view a new chart.
    void FitCategoryLabels();

    // A text drawn across the plot in place of figures (a chart of only
    // zeros, or of figures that could not be read); empty: none.
    void SetNoValueText(const QString& text);
    const QString& NoValueText() const { return m_noValueText; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The front face of every bar of value not 0, in scene coordinates.
    struct TFront {
        int category;
        QRectF rect;
        QColor colour;
        double value;
        bool stacked;
    };
    QList<TFront> Fronts() const;
    // Month by month from the left; in a month, the left bar first and, in
    // a stack, the lowest first.
    static bool BackToFront(const TFront& l, const TFront& r);
    void DrawDepth(QPainter* painter, const QList<TBar3D>& bars);

    bool m_depth = false;
    bool m_valueLabels = false;
    int m_decimals = 0;
    QString m_noValueText;
};
