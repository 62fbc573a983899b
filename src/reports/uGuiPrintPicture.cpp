/*
 * Captures a widget panel as an image on a white background and prints it under a bold caption on
 * a page picked in the print dialog. PanelPicture is called first to take the picture.
 * PrintPicture then opens the dialog and hands the printer's painter to PaintPicturePage, which
 * can also draw onto any other painter.
 */
#include "uGuiPrintPicture.h"

#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

QImage PanelPicture(QWidget* panel)
{
    // expandedTo keeps the image at least 1×1, so a panel of zero size still gives a valid image.
    QImage picture(panel->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    const QPalette saved = panel->palette();
    QPalette white = saved;
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    panel->setPalette(white);
    panel->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // The saved palette goes back on right after rendering, so the panel's colours on screen are
    // unchanged.
    panel->setPalette(saved);
    return picture;
}

void PaintPicturePage(QPainter& painter, const QRect& page, const QImage& picture,
                      const QString& caption)
{
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // The caption band is two font lines tall. The picture gets the rest of the page, at least one
    // pixel high, so the scaling target is never empty.
    const int captionHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(page.left(), page.top(), page.width(), captionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    if (picture.isNull())
        return;
    const QRect area(page.left(), page.top() + captionHeight, page.width(),
                     std::max(page.height() - captionHeight, 1));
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
    PaintPicturePage(painter, painter.viewport(), picture, caption);
    return true;
}
