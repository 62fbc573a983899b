#pragma once
// Result windows print themselves as a one-page picture: a panel painted on
// white, under the window caption.
#include <QImage>
#include <QString>

class QPainter;
class QRect;
class QWidget;

// The panel painted with its children on a white picture of its size; its
// own and its children's panel colours are white meanwhile.
QImage PanelPicture(QWidget* panel);
// Lays the caption and the picture (scaled to fit, proportions kept) on a
// page.
void PaintPicturePage(QPainter& painter, const QRect& page, const QImage& picture,
                      const QString& caption);
// Asks for the printer and prints that page. False when cancelled.
bool PrintPicture(QWidget* parent, const QImage& picture, const QString& caption);
