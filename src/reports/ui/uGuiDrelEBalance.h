#pragma once
// TDrelEBalance: the energy-flow diagram control. Its owner sets nine numbers
// (three gains, six losses) and the control repaints the house with its flow
// bands (geometry in uDrelEBalance.h). Its owner may also give each band a
// label (its value and unit), which the control writes at the band's end;
// without labels it draws no text.
#include "reports/uDrelEBalance.h"

#include <QBrush>
#include <QList>
#include <QPen>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QFontMetrics;
class QPainter;

class TDrelEBalance : public QWidget {
    Q_OBJECT
public:
    explicit TDrelEBalance(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(345, 281); }

    // Pens and brushes are copied.
    const QPen& PenHouse() const { return m_penHouse; }
    void SetPenHouse(const QPen& pen);
    const QPen& PenEnergies() const { return m_penEnergies; }
    void SetPenEnergies(const QPen& pen);
    const QBrush& BrushEnergies() const { return m_brushEnergies; }
    void SetBrushEnergies(const QBrush& brush);
    const QPen& PenHeater() const { return m_penHeater; }
    void SetPenHeater(const QPen& pen);
    const QBrush& BrushHeater() const { return m_brushHeater; }
    void SetBrushHeater(const QBrush& brush);
    // False: the client area is first filled with the background colour.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    // The colour filled in when not transparent.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    // Energies; a negative value is stored as 0. Output 1..6, input 0..2.
    double Output(int i) const;
    double Input(int i) const;
    void SetOutput(int i, double value);
    void SetInput(int i, double value);
    void SetOutput1(double v) { SetOutput(1, v); }
    void SetOutput2(double v) { SetOutput(2, v); }
    void SetOutput3(double v) { SetOutput(3, v); }
    void SetOutput4(double v) { SetOutput(4, v); }
    void SetOutput5(double v) { SetOutput(5, v); }
    void SetOutput6(double v) { SetOutput(6, v); }
    void SetInput0(double v) { SetInput(0, v); }
    void SetInput1(double v) { SetInput(1, v); }
    void SetInput2(double v) { SetInput(2, v); }
    const TDrelEBalanceValues& Values() const { return m_values; }

    // Labels of the bands: outputs[0] the heater loss, outputs[1..6] the
    // outputs, inputs[0..2] the inputs (missing or empty texts: no label).
    // With labels, the diagram leaves room for them on its left and right.
    void SetBandLabels(const QStringList& outputs, const QStringList& inputs);
    const QStringList& OutputLabels() const { return m_outputLabels; }
    const QStringList& InputLabels() const { return m_inputLabels; }

    // The text the control shows, in place of the bands, while every input
    // and output is 0 ("no cooling"); with none set it draws as always.
    void SetNoFlowText(const QString& text);
    const QString& NoFlowText() const { return m_noFlowText; }
    // Some input or output is above 0.
    bool HasFlows() const;
    // The bands are left out and the no-flow text shown.
    bool ShowsNoFlow() const { return !m_noFlowText.isEmpty() && !HasFlows(); }

    // Where the bands' labels stand, painted at size in the font of metrics:
    // the diagram between the inputs' column (Left wide) and the outputs'
    // column, and each label's text with the box it fills, in the control's
    // coordinates. A label stands beside its band and crosses no outline.
    struct TLabelPlace {
        QString Text;
        QRect Rect;
    };
    struct TLabelLayout {
        int Left = 0;
        int Width = 0;
        QList<TLabelPlace> Labels;
    };
    TLabelLayout LabelLayout(const QFontMetrics& metrics, const QSize& size) const;

    // The geometry at the control's present size.
    TDrelEBalanceGeometry Geometry() const;
    // Paints the diagram as the control shows it, on any painter, at size.
    void PaintOn(QPainter& painter, const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawHouse(QPainter& painter, const TDrelEBalanceGeometry& g) const;
    void DrawFlows(QPainter& painter, const TDrelEBalanceGeometry& g) const;
    QString OutputLabel(int i) const;
    QString InputLabel(int i) const;

    QPen m_penHouse;
    QPen m_penEnergies;
    QBrush m_brushEnergies;
    QPen m_penHeater;
    QBrush m_brushHeater;
    bool m_transparent = true;
    QColor m_color;
    TDrelEBalanceValues m_values;
    QStringList m_outputLabels;
    QStringList m_inputLabels;
    QString m_noFlowText;
};
