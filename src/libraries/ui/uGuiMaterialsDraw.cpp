/*
 * Paints a section through a layered construction on a white area. The layers sit side by side,
 * each filled with its colour and optional hatch and then outlined. A red temperature polyline and
 * two pressure polylines run across them. The left edges of the layers go into positions for the
 * caller. Each polyline's vertical scale fits the values it spans, and the painter's state is
 * restored at the end.
 */
#include "uGuiMaterialsDraw.h"

#include "libraries/uMaterialsDef.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Bits 16 to 23 give red, 8 to 15 green and 0 to 7 blue; any higher bits are ignored.
QColor ToColor(TColorRGB rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A vertical scale from lo (bottom) to hi (top); a scale without extent puts
// every value at mid-height.
struct Scale {
    double lo;
    double hi;
    int height;
    double y(double v) const
    {
        if (!(hi > lo))
            return height / 2.0;
        // Example: lo 0, hi 20 and height 200 put v = 5 at y = 200 - 5 / 20 * 200 = 150, and v =
        // 20 at the top (0).
        return height - (v - lo) / (hi - lo) * height;
    }
};

} // namespace

void DrawMaterialsSection(QPainter& painter, TMaterialsDef& def, int width, int height, double Ti,
                          double Te, double Tsi, double psatSi, double pi, double pressure3,
                          double pressure4, QVector<int>& positions)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, width, height, Qt::white);

    const int n = def.Count();
    positions.resize(n + 1);
    // Leaves a 20-pixel margin on each side, matching the start at x = 20.
    def.ComputePixelWidths(width - 40);
    int x = 20;
    for (int i = 0; i < n; ++i) {
        const int w = def.GetPixelWidth(i);
        positions[i] = x;
        const QRect r(x, 0, w, height);
        painter.setPen(Qt::NoPen);
        painter.fillRect(r, ToColor(def.GetLayerColor(i)));
        const Qt::BrushStyle hatch = def.GetLayerBrushStyle(i);
        if (hatch != Qt::NoBrush)
            painter.fillRect(r, QBrush(Qt::black, hatch));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // Shrunk by one so that the outline lies inside the layer's own rectangle.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        positions[n] = x + w;
        // Each next layer starts on this one's last column, so neighbours share one border line:
        // widths 50 and 30 from x = 20 give lefts 20 and 69 and a right end of 99.
        x += w - 1;
    }
    // Without layers, the single entry still marks the left margin.
    if (n == 0)
        positions[0] = 20;

    // With no layers or no temperature difference, no profile is drawn.
    if (Te != Ti && n > 0) {
        const Scale t{std::min(Ti, Te), std::max(Ti, Te), height};
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(QPointF(0, t.y(Ti)), QPointF(20, t.y(Tsi)));
        painter.setPen(QPen(Qt::red, 3));
        double prev = Tsi;
        for (int i = 0; i < n; ++i) {
            // A layer's Temperature is the value at its right side; the segment runs there from
            // the previous value at its left.
            const double next = def.Layer(i).Temperature;
            painter.drawLine(QPointF(positions[i], t.y(prev)),
                             QPointF(positions[i] + def.GetPixelWidth(i), t.y(next)));
            prev = next;
        }
        painter.setPen(QPen(Qt::red, 2));
        // From the right end of the last layer to the area's edge at the outside temperature.
        painter.drawLine(QPointF(positions[n], t.y(prev)), QPointF(width, t.y(Te)));
    }

    if (n > 0) {
        // The four given pressures set the span; a layer value outside it lands above or below the
        // area.
        const double lo = std::min({psatSi, pi, pressure3, pressure4});
        const double hi = std::max({psatSi, pi, pressure3, pressure4});
        const Scale p{lo, hi, height};
        // The colour value 0xFD7189 is stored blue, green, red: blue FD,
        // green 71, red 89.
        const QColor vapour(0x89, 0x71, 0xFD);
        double prevSat = psatSi;
        double prevVap = pi;
        for (int i = 0; i < n; ++i) {
            const TMaterialRef& layer = def.Layer(i);
            const double x0 = positions[i];
            const double x1 = positions[i] + def.GetPixelWidth(i);
            painter.setPen(QPen(QColor(0, 0, 128), 3));
            painter.drawLine(QPointF(x0, p.y(prevSat)), QPointF(x1, p.y(layer.PSat)));
            painter.setPen(QPen(vapour, 3));
            painter.drawLine(QPointF(x0, p.y(prevVap)), QPointF(x1, p.y(layer.Pressure)));
            prevSat = layer.PSat;
            prevVap = layer.Pressure;
        }
    }
    painter.restore();
}
