/*
 * Builds the shared parts of the result windows and prints a window as one picture. AddProjectInfo
 * lays the project labels into a grid and returns the value labels, so that Fill can set their
 * texts later from the building. PanelPicture renders a panel on white. PrintPicture asks for a
 * printer and hands the page to PaintPicturePage, which puts the caption above the picture scaled
 * into the rest of the page.
 */
#include "uGuiResultWindow.h"

#include "shell/udmHelvora.h"
#include "model/ui/uGuiTranslater.h"
#include "uElemBuilding.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

QString ResultText(const char* key, const char16_t* french)
{
    return window_texts::Tr(QString::fromLatin1(key), QString::fromUtf16(french));
}

QLabel* NewResultLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

TProjectInfo AddProjectInfo(QGridLayout* grid, QWidget* parent, int row)
{
    TProjectInfo info;
    // The four value labels start empty; Fill sets their texts, so AddProjectInfo must run before
    // Fill.
    info.Station = NewResultLabel(parent, QStringLiteral("La_meteoStation"));
    info.Rotation = NewResultLabel(parent, QStringLiteral("la_rotation"));
    info.FirstMonth = NewResultLabel(parent, QStringLiteral("laFirstMonth"));
    info.LastMonth = NewResultLabel(parent, QStringLiteral("laLastMonth"));
    // Caption labels go in columns 0 and 2 and values in columns 1 and 3: station and rotation
    // share the first row, and the period takes the row below.
    grid->addWidget(NewResultLabel(parent, QStringLiteral("la__Station"), QStringLiteral("Station météo\u00a0:")),
                    row, 0);
    grid->addWidget(info.Station, row, 1);
    grid->addWidget(NewResultLabel(parent, QStringLiteral("la__Rotation"), QStringLiteral("Rotation\u00a0:")),
                    row, 2);
    grid->addWidget(info.Rotation, row, 3);
    grid->addWidget(NewResultLabel(parent, QStringLiteral("la__Period"),
                                   QStringLiteral("Période de chauffage\u00a0:")),
                    row + 1, 0);
    // "Janvier à Décembre": the months with the word between them.
    auto* period = new QHBoxLayout();
    period->setContentsMargins(0, 0, 0, 0);
    period->addWidget(info.FirstMonth);
    period->addWidget(NewResultLabel(parent, QStringLiteral("la__PeriodTo"), QStringLiteral("à")));
    period->addWidget(info.LastMonth);
    period->addStretch(1);
    // The period layout spans columns 1 to 3 of the second row, so the caller's next free row is
    // row + 2.
    grid->addLayout(period, row + 1, 1, 1, 3);
    return info;
}

void TProjectInfo::Fill(const TdmHelvora& dm, const TElemBuilding& building) const
{
    Station->setText(building.GetStation());
    Rotation->setText(QString::number(building.GetRotation()));
    QString first, last;
    // MonthName fills the string it is given with the name of the month that the building returns.
    dm.MonthName(building.FirstHeatingMonth(), first);
    dm.MonthName(building.LastHeatingMonth(), last);
    FirstMonth->setText(first);
    LastMonth->setText(last);
}

QImage PanelPicture(QWidget* panel)
{
    // expandedTo keeps the image at least 1 x 1, so a panel not yet laid out (size 0) still gives
    // a non-null picture.
    QImage picture(panel->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // The palette is swapped only while rendering and is restored right after, so the panel on
    // screen keeps its colours; Window and Base cover both plain and text-entry backgrounds.
    const QPalette saved = panel->palette();
    QPalette white = saved;
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    panel->setPalette(white);
    // Only DrawChildren is passed, not DrawWindowBackground: the white fill above stands for the
    // background.
    panel->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    panel->setPalette(saved);
    return picture;
}

void PaintPicturePage(QPainter& painter, const QRect& page, const QImage& picture,
                      const QString& caption)
{
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // The caption band is two text lines high, with the caption centred vertically in it; the
    // picture fills what remains.
    const int captionHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(page.left(), page.top(), page.width(), captionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    // A null picture gives a page with the caption alone.
    if (picture.isNull())
        return;
    const QRect area(page.left(), page.top() + captionHeight, page.width(),
                     std::max(page.height() - captionHeight, 1));
    // Example: an 800 x 400 picture in a 4000 x 5000 area scales to 4000 x 2000 and is drawn from
    // the area's top left.
    const QSize size = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(area.topLeft(), size),
                      picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool PrintPicture(QWidget* parent, const QImage& picture, const QString& caption)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter(&printer);
    // The viewport is the printer's page area; the painter ends the page when it goes out of
    // scope.
    PaintPicturePage(painter, painter.viewport(), picture, caption);
    return true;
}
