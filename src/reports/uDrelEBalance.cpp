/*
 * Computes the integer pixel geometry of an energy-balance diagram of a house within a
 * width-by-height frame: the house outline, one polygon that carries the flow from the inputs
 * through the house to outputs 1 to 6, a band for the heater loss, the heater symbol and the ends
 * of the arrows. The constructor clamps the values and, when the bands leave the frame, bisects
 * the fit factor m_fit that Scale multiplies in. Band thicknesses come from Out and In, and
 * positions are fixed fractions of width and height. FlowBand, BandEnds and Heater each recompute
 * the same running y offsets, so a change to one must be mirrored in the others.
 */
#include "uDrelEBalance.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves to even (the default rounding mode).
int R(double v)
{
    // std::nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(v));
}

QPoint P(double x, double y)
{
    return QPoint(R(x), R(y));
}

} // namespace

TDrelEBalanceGeometry::TDrelEBalanceGeometry(const TDrelEBalanceValues& values, int width,
                                             int height)
    : m_v(values), m_w(width), m_h(height)
{
    // The control stores no negative energy; neither does the geometry.
    for (double& v : m_v.Input)
        v = std::max(v, 0.0);
    for (double& v : m_v.Output)
        v = std::max(v, 0.0);
    // Output 0 is never taken from the values: OutputShare(0) derives it from the heater loss
    // instead.
    m_v.Output[0] = 0;
    // Bands drawn at the full scale must stay inside the house and the frame;
    // when the inputs or the outputs outgrow the room the outputs 2..6 are
    // given (cooling: the demand leaves upwards), the whole diagram shrinks
    // until the larger of them fits.
    if (Drawable() && !BandsFit()) {
        // Bisection over the fit factor between 0 and 1. fits is always a factor known to fit, and
        // overflows is one known not to fit. Thirty halvings narrow the gap to about 1e-9.
        double fits = 0, overflows = 1;
        for (int i = 0; i < 30; ++i) {
            m_fit = (fits + overflows) / 2;
            (BandsFit() ? fits : overflows) = m_fit;
        }
        // This ends on the largest tested factor that fits. If none fits, it ends on 0.
        m_fit = fits;
    }
}

bool TDrelEBalanceGeometry::BandsFit() const
{
    const double H = m_h;
    const QRect frame(0, 0, m_w, m_h);
    // QRect(0, 0, w, h) contains x from 0 to w-1 and y from 0 to h-1, so a point on the far edge
    // at w or h counts as outside.
    for (const QPoint& p : FlowBand())
        if (!frame.contains(p))
            return false;
    for (const QPoint& p : HeaterLossBand())
        if (!frame.contains(p))
            return false;
    // The flow enters below the top of the frame.
    const double top = 0.6934 * (H - 1) - Out(6) - Out(5) - Out(4) - Out(3) - Out(2) - Out(1);
    // This is the same y as the top of the output 1 arrow's stem in FlowBand (p - o1). Below zero,
    // that stem would reach above the frame.
    return top >= 0;
}

double TDrelEBalanceGeometry::TotalOutputs() const
{
    // Output 1 is left out, so the shares of outputs 2 to 6 add up to 1.
    return m_v.Output[2] + m_v.Output[3] + m_v.Output[4] + m_v.Output[5] + m_v.Output[6];
}

double TDrelEBalanceGeometry::UsefulHeat() const
{
    double losses = 0;
    for (int i = 1; i <= 6; ++i)
        losses += m_v.Output[i];
    // The heat the heater must supply is every loss minus the internal and solar gains. For
    // example, losses of 100 with gains of 10 and 20 give 70, and gains above the losses give 0.
    return std::max(losses - m_v.Input[0] - m_v.Input[1], 0.0);
}

double TDrelEBalanceGeometry::HeaterLoss() const
{
    // With a final energy of 90 and a useful heat of 70, the loss is 20.
    return std::max(m_v.Input[2] - UsefulHeat(), 0.0);
}

double TDrelEBalanceGeometry::OutputShare(int i) const
{
    const double s = TotalOutputs();
    // With no outputs, each of the five outputs 2 to 6 gets 0.2, so the shares still add up to 1.
    if (s == 0)
        return 0.2;
    if (i == 0)
        return HeaterLoss() / s;
    // Indices outside 0 to 6 give 0.
    return i >= 1 && i <= 6 ? m_v.Output[i] / s : 0;
}

double TDrelEBalanceGeometry::InputShare(int i) const
{
    const double s = TotalOutputs();
    // With no outputs, each input share is a third, and so is the useful heat (index 3).
    if (s == 0)
        return 1.0 / 3.0;
    if (i == 3)
        return UsefulHeat() / s;
    return i >= 0 && i <= 2 ? m_v.Input[i] / s : 0;
}

double TDrelEBalanceGeometry::Scale() const
{
    double shares = 0;
    for (int i = 2; i <= 6; ++i)
        shares += OutputShare(i);
    // The guard covers a zero height and shares that add up to 0.
    if (m_h == 0 || shares == 0)
        return 1;
    // The shares of outputs 2 to 6 add up to 1, so the stacked bands span 27.5% of the height
    // times m_fit. For a height of 400 at full fit, that is 110 pixels.
    return 0.275 * m_h / shares * m_fit;
}

double TDrelEBalanceGeometry::FloorY() const
{
    // The floor sits above the output 6 band, which runs along the bottom, with a margin of 3.5%
    // of the height.
    return m_h - Out(6) - 0.035 * m_h;
}

QList<QList<QPoint>> TDrelEBalanceGeometry::HouseLines() const
{
    QList<QList<QPoint>> lines;
    if (!Drawable())
        return lines;
    const double W = m_w, H = m_h;
    const double yF = FloorY();
    // The floor line.
    lines.append({P(0, yF), P(0.98 * W, yF)});

    // The roof is lowered by Out(0) so the heater loss band has room above it. The left slope
    // falls 0.3798 per pixel to the left of the ridge at f, and the right slope falls 0.3083 per
    // pixel to its right.
    const double d = 0.082 * W, e = Out(0) + 0.1023 * H, f = 0.378 * W;
    const double g = e + (f - d) * 0.3798, h = 0.877 * W, l = e + (h - f) * 0.3083;
    const double m = 0.01778 * H;
    // Two parallel roof lines, the second m lower.
    lines.append({P(d, g), P(f, e), P(h, l)});
    lines.append({P(d, g + m), P(f, e + m), P(h, l + m)});

    const double xl = 0.137 * W, xr = 0.822 * W;
    // The walls rise from the floor to the lower roof line at their x.
    lines.append({P(xl, yF), P(xl, e + m + (f - xl) * 0.3798)});
    lines.append({P(xr, yF), P(xr, e + m + (xr - f) * 0.3083)});

    // A rectangle of width w standing on the left roof slope, open at the bottom, whose top is at
    // v.
    const double u = f - 0.0333 * W, w = 0.1185 * W, v = Out(0) + 0.0756 * H;
    lines.append({P(u, e + (f - u) * 0.3798), P(u, v), P(u - w, v),
                  P(u - w, e + (f + w - u) * 0.3798)});
    return lines;
}

QList<QPoint> TDrelEBalanceGeometry::FlowBand() const
{
    QList<QPoint> pts;
    if (!Drawable())
        return pts;
    const double W = m_w, H = m_h;
    const double o0 = Out(0), o1 = Out(1), o2 = Out(2), o3 = Out(3), o4 = Out(4), o5 = Out(5),
                 o6 = Out(6);
    // f is the left edge of the vertical output 6 band, and l is where the flow enters from the
    // heater side.
    const double f = 0.822 * W - 0.0593 * W - o6, l = 0.6934 * (H - 1), m = f + 0.01 * W;
    const double o = 0.98 * W, G = 0.9519 * W, D = 0.822 * W - 0.0259 * W, a = 0.378 * W;
    const double yF = FloorY();
    auto add = [&pts](double x, double y) { pts.append(P(x, y)); };

    // Output 6 leaves at the bottom right.
    add(f, l);
    add(f, H - 1);
    add(o, H - 1);
    add(W - 1, H - 1 - o6 / 2);
    add(o, H - 1 - o6);
    add(f + o6, H - 1 - o6);
    // w is the running top edge of the flow. Each output subtracts its thickness as the polygon
    // climbs.
    double w = 0.6934 * (H - 1) - o6;
    add(f + o6, w);
    add(m, w);
    add(D, w);

    // Output 5.
    double F = (o5 + H - w) / 2 + w - o5;
    add(G, F);
    add(o, F);
    add(W - 1, F - o5 / 2);
    F -= o5;
    add(o, F);
    add(G, F);
    w -= o5;
    add(D, w);
    add(m, w);
    add(o, w);

    // Output 4.
    const double y4 = w - o4 / 2;
    add(W - 1, y4);
    w -= o4;
    add(o, w);
    add(m, w);
    add(D, w);

    // Output 3, between output 4 and output 2.
    const double y2 = o2 / 2 + 0.1022 * H;
    const double y3 = (y2 + y4) / 2;
    add(G, y3 + o3 / 2);
    add(o, y3 + o3 / 2);
    add(W - 1, y3);
    add(o, y3 - o3 / 2);
    add(G, y3 - o3 / 2);
    w -= o3;
    add(D, w);
    add(m, w);

    // Output 2 leaves at roof level to the top right.
    add(f + o2, w);
    add(f + o2, y2 + o2 / 2);
    add(o, y2 + o2 / 2);
    add(W - 1, y2);
    add(o, y2 - o2 / 2);
    add(f, y2 - o2 / 2);
    // p is the lower edge of the flow that is left after output 2, before output 1 turns upward.
    const double p = w - o2;
    add(f, p);

    // Output 1 leaves upwards as an arrow.
    const double y1 = (o0 / 2 + y2) / 2;
    const double x1 = a + 0.0741 * W + o1;
    add(x1, p);
    add(x1, y1 + o1 / 2);
    add(x1 + 0.0852 * W, y1 + o1 / 2);
    add(x1 + 0.0852 * W + 0.02 * W, y1);
    add(x1 + 0.0852 * W, y1 - o1 / 2);
    add(a + 0.0741 * W, y1 - o1 / 2);
    add(a + 0.0741 * W, p - o1);

    // Internal and solar gains enter from the left as arrows.
    const double q = p - o1;
    const double xI = 0.137 * W + 0.0259 * W;
    const double i0 = In(0), i1 = In(1), i2 = In(2), i3 = In(3);
    add(xI, q);
    const double q0 = q + i0 / 2;
    add(xI + 0.02 * W, q0);
    add(xI, q0 + i0 / 2);
    add(xI + 0.04 * W, q0 + i0 / 2);
    add(0.082 * W, q0 + i0 / 2);
    const double q1 = q0 + i0 / 2 + i1 / 2;
    add(0.082 * W + 0.02 * W, q1);
    add(0.082 * W, q1 + i1 / 2);
    add(f - 0.13 * W, q1 + i1 / 2);
    add(f - 0.13 * W - 0.0444 * W, q1 + i1 / 2);

    // The final energy enters and feeds the heater.
    const double yH = yF - 0.0267 * H - i3;
    add(a + 0.0444 * W, yH);
    add(a - 0.134025 * W, yH);
    add(a - 0.134025 * W, yH - o0);
    add(0.082 * W, yH - o0);
    const double q2 = yH - o0 + i2 / 2;
    add(0.082 * W + 0.02 * W, q2);
    add(0.082 * W, yF - 0.0267 * H);
    add(a + 0.0888 * W, yF - 0.0267 * H);
    add(f - 0.13 * W, l);
    return pts;
}

TDrelEBalanceGeometry::TBandEnds TDrelEBalanceGeometry::BandEnds() const
{
    // The same positions as the flow band and the heater loss band.
    TBandEnds ends;
    const double W = m_w, H = m_h;
    const double o0 = Out(0), o1 = Out(1), o2 = Out(2), o3 = Out(3), o4 = Out(4), o5 = Out(5),
                 o6 = Out(6);
    const double a = 0.378 * W;
    double w = 0.6934 * (H - 1) - o6;
    ends.OutputTip[6] = QPointF(W - 1, H - 1 - o6 / 2);
    const double F = (o5 + H - w) / 2 + w - o5;
    ends.OutputTip[5] = QPointF(W - 1, F - o5 / 2);
    w -= o5;
    const double y4 = w - o4 / 2;
    ends.OutputTip[4] = QPointF(W - 1, y4);
    w -= o4;
    const double y2 = o2 / 2 + 0.1022 * H;
    ends.OutputTip[3] = QPointF(W - 1, (y2 + y4) / 2);
    w -= o3;
    ends.OutputTip[2] = QPointF(W - 1, y2);
    const double p = w - o2;
    const double y1 = (o0 / 2 + y2) / 2;
    ends.OutputTip[1] = QPointF(a + 0.0741 * W + o1 + 0.0852 * W + 0.02 * W, y1);
    // The heater loss arrow tip is at the top of the frame, matching HeaterLossBand.
    ends.OutputTip[0] = QPointF(0.378 * W - 0.134025 * W + o0 + 0.0852 * W + 0.02 * W, o0 / 2);
    ends.OutputLeft[1] = a + 0.0741 * W;
    ends.OutputLeft[0] = 0.378 * W - 0.134025 * W;

    const double q = p - o1;
    const double q0 = q + In(0) / 2;
    const double q1 = q0 + In(0) / 2 + In(1) / 2;
    // The input tails use the same offsets as FlowBand.
    const double yH = FloorY() - 0.0267 * H - In(3);
    ends.InputTail[0] = QPointF(0.137 * W + 0.0259 * W, q0);
    ends.InputTail[1] = QPointF(0.082 * W, q1);
    ends.InputTail[2] = QPointF(0.082 * W, yH - o0 + In(2) / 2);
    return ends;
}

QList<QPoint> TDrelEBalanceGeometry::HeaterLossBand() const
{
    QList<QPoint> pts;
    if (!Drawable())
        return pts;
    const double W = m_w, H = m_h;
    const double o0 = Out(0);
    const double yH = FloorY() - 0.0267 * H - In(3);
    const double x0 = 0.378 * W - 0.134025 * W;
    const double x1 = x0 + o0;
    // The band rises from the heater to the top of the frame and turns right into an arrow whose
    // tip is at y o0/2.
    pts << P(x0, yH) << P(x1, yH) << P(x1, o0) << P(x1 + 0.0852 * W, o0)
        << P(x1 + 0.0852 * W + 0.02 * W, o0 / 2) << P(x1 + 0.0852 * W, 0) << P(x0, 0);
    return pts;
}

TDrelEBalanceGeometry::THeater TDrelEBalanceGeometry::Heater() const
{
    THeater heater;
    if (!Drawable())
        return heater;
    const double W = m_w, H = m_h;
    const double a = 0.378 * W;
    // The y of the solar-gain arrow, as the flow band computes it.
    const double w = 0.6934 * (H - 1) - Out(6) - Out(5) - Out(4) - Out(3);
    const double p = w - Out(2);
    const double q = p - Out(1);
    const double q1 = q + In(0) + In(1) / 2;

    // The heater box spans 15.18% of the width, ending at the roof ridge's x. Its bottom is level
    // with the floor of the flow band.
    const int left = R(a - 0.1518 * W), right = R(a);
    const int bottom = R(FloorY() - 0.0267 * H);
    // The top edge is the midpoint between the solar-gain arrow's centre line and the top of the
    // final energy inflow.
    const int top = R((In(1) / 2 + q1 + (FloorY() - 0.0267 * H) - In(2)) / 2);
    heater.Box = QRect(QPoint(left, top), QPoint(right, bottom));
    // The dividing line lies a third of the way down the box. The symbol is drawn below it.
    const int lineY = R((bottom + 2.0 * top) / 3);
    heater.LineFrom = QPoint(left, lineY);
    heater.LineTo = QPoint(right, lineY);

    const int cx = R((left + right) / 2.0);
    const int cy = R((lineY + bottom) / 2.0);
    heater.Centre = QPoint(cx, cy);
    // The radius is the smaller of half the width and half the height below the line. For example,
    // a width of 60 and a lower part of 40 give r = 20, K = 5 and strokes of length 10.
    const int r = std::min(R((right - left) / 2.0), R((bottom - lineY) / 2.0));
    heater.K = std::max(R(r / 4.0), 0);
    const double len = 2.0 * heater.K;
    // The three strokes start at the centre and point straight up and 30° to either side of up.
    // With a length of 10, the side strokes end 5 across and about 8.66 (rounded to 9) up.
    const double s30 = 0.5, c30 = std::sqrt(3.0) / 2;
    heater.StrokeEnds[0] = P(cx, cy - len);
    heater.StrokeEnds[1] = P(cx - len * s30, cy - len * c30);
    heater.StrokeEnds[2] = P(cx + len * s30, cy - len * c30);
    return heater;
}
