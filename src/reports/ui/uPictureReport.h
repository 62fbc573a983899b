#pragma once
// The one-page picture report of the result windows: the picture of a
// window under its title, with the software, owner, project file and
// certification lines and the print date, shown in the report preview
// (print and PDF from there).
#include "reports/udmReport3SIA380.h"

#include <QImage>
#include <QString>

class IReportServices;
class QWidget;

// The picture as the report holds it, for a picture view viewWidth pixels
// wide: a wider picture is resampled to 1.7 x viewWidth (proportions kept)
// so that it prints sharply at the view's width; a narrower one unchanged.
QImage PicturePrintImage(const QImage& picture, int viewWidth);

// The page: its rich text names the picture "picture".
TCompositeReport PictureReport(const IReportServices& dm, const QString& title, const QImage& picture,
                               const QString& date, const QString& time);

// Shows the picture report in the preview window (modal).
void PrintPicture(const IReportServices& dm, QWidget* parent, const QImage& picture, const QString& title);
