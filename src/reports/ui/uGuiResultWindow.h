#pragma once
// What the result windows share: texts built in code, named labels, and
// printing as a one-page picture: a panel painted on white, under the window
// caption.
#include <QImage>
#include <QString>

class QGridLayout;
class QLabel;
class QPainter;
class QRect;
class QWidget;
class TdmHelvora;
class TElemBuilding;

// A text built in code, translated under its key (the French text without a
// translator).
QString ResultText(const char* key, const char16_t* french);
// A label with its component name.
QLabel* NewResultLabel(QWidget* parent, const QString& name, const QString& text = QString());

// The panel painted with its children on a white picture of its size; its
// own and its children's panel colours are white meanwhile.
QImage PanelPicture(QWidget* panel);
// The project lines of a result window: climate station, rotation and
// heating period (La_meteoStation, la_rotation, laFirstMonth, laLastMonth).
struct TProjectInfo {
    QLabel* Station = nullptr;
    QLabel* Rotation = nullptr;
    QLabel* FirstMonth = nullptr;
    QLabel* LastMonth = nullptr;
    void Fill(const TdmHelvora& dm, const TElemBuilding& building) const;
};
// Adds them to the grid in the rows from row on.
TProjectInfo AddProjectInfo(QGridLayout* grid, QWidget* parent, int row);

// Lays the caption and the picture (scaled to fit, proportions kept) on a
// page.
void PaintPicturePage(QPainter& painter, const QRect& page, const QImage& picture,
                      const QString& caption);
// Asks for the printer and prints that page. False when cancelled.
bool PrintPicture(QWidget* parent, const QImage& picture, const QString& caption);
