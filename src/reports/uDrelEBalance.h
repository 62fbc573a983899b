#pragma once
// Geometry of the energy-flow diagram: a house outline crossed by bands whose
// widths are proportional to the energies. Gains enter from the left (internal
// gains, solar gains, final energy of the heater), losses leave to the right
// (up to six outputs) and the heater's own loss rises through the chimney.
//
// This part knows nothing of painting: it turns the nine numbers and a size
// in pixels into points, so that the control that paints them
// (uGuiDrelEBalance) and the tests share one computation. Every coordinate is
// rounded to the nearest integer, halves to even.
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

// The nine numbers of the diagram. Input[0] internal gains, Input[1] solar
// gains, Input[2] final energy of the heater; Output[1..6] the losses
// (Output[0] is not used: the heater loss is derived).
struct TDrelEBalanceValues {
    double Input[3] = {51, 197, 360};
    double Output[7] = {0, 37, 71, 105, 173, 90, 60};
};

class TDrelEBalanceGeometry {
public:
    TDrelEBalanceGeometry(const TDrelEBalanceValues& values, int width, int height);

    // Nothing is drawn when the width or the height is 10 pixels or less.
    bool Drawable() const { return m_w > 10 && m_h > 10; }

    // Losses not covered by the free gains, never negative.
    double UsefulHeat() const;
    // Final energy of the heater beyond the useful heat, never negative.
    double HeaterLoss() const;
    // Share of output i (0 the heater loss, 1..6 the outputs) in the sum S of
    // outputs 2..6; 0.2 for every i when S is 0.
    double OutputShare(int i) const;
    // Share of input i (0..2, 3 the useful heat) in S; 1/3 when S is 0.
    double InputShare(int i) const;
    // Pixels for the whole of S: 0.275 x height (1 when it cannot be formed),
    // less when the bands would not fit in the control at that scale (inputs
    // or outputs much larger than S): then the largest scale at which they do.
    double Scale() const;
    // True when every band lies inside the control.
    bool BandsFit() const;
    // Band widths in pixels.
    double Out(int i) const { return OutputShare(i) * Scale(); }
    double In(int i) const { return InputShare(i) * Scale(); }

    // The house outline: the floor line, the two roof lines, the two walls and
    // the chimney, each an open polyline.
    QList<QList<QPoint>> HouseLines() const;
    // The flow band (59 points), the heater loss band (7 points).
    QList<QPoint> FlowBand() const;
    QList<QPoint> HeaterLossBand() const;

    // The heater symbol: its box, the line a third down the box, and the
    // flame mark (three strokes from the centre and a circle of radius k).
    struct THeater {
        QRect Box;
        QPoint LineFrom, LineTo;
        QPoint Centre;
        int K = 0;
        QPoint StrokeEnds[3];
    };
    THeater Heater() const;

    // Where each band ends, for its label: the tips of the output arrows
    // (1..6; index 0 the heater loss rising through the chimney) and the
    // left ends of the input bands (0..2), each at the middle of its band;
    // for the heater loss and output 1, which end inside the diagram, also
    // the band's left edge at the height of its tip.
    struct TBandEnds {
        QPointF OutputTip[7];
        QPointF InputTail[3];
        double OutputLeft[2] = {0, 0};
    };
    TBandEnds BandEnds() const;

private:
    double FloorY() const;
    double TotalOutputs() const;   // S

    TDrelEBalanceValues m_v;
    int m_w = 0;
    int m_h = 0;
    double m_fit = 1;   // share of the full scale that fits
};
