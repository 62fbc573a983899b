#pragma once
// The section drawing of a layered construction: the layers side by side in
// their colours and hatches, the temperature profile in red, the saturation
// pressure in navy and the vapour pressure in violet.
#include <QVector>

class QPainter;
class TMaterialsDef;

// Draws on an area of width x height from (0, 0). The layers run from x = 20
// to width - 20; positions gets the left x of every layer and, last, the
// right end. Tsi, psatSi and pi are the inner surface results of the last
// ComputeUValue; the pressure scale spans psatSi, pi, pressure3 and
// pressure4. The temperature profile is left out when Te equals Ti.
void DrawMaterialsSection(QPainter& painter, TMaterialsDef& def, int width, int height, double Ti,
                          double Te, double Tsi, double psatSi, double pi, double pressure3,
                          double pressure4, QVector<int>& positions);
