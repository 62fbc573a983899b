/*
 * Estimates the width a title bar needs from the bold application font and the bar height, and
 * widens a window that falls short of it.
 */
#include "uGuiWindowTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

int WindowWidthForTitle(const QWidget* window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // E.g. a title 200 pixels wide with a 24-pixel bar needs 200 + 4 × 24 + 16 = 312 pixels.
    const int bar = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                             metrics.height() + 8);
    return metrics.horizontalAdvance(window->windowTitle()) + 4 * bar + 16;
}

void FitWidthToTitle(QWidget* window)
{
    // Compares against the frame's width, since the title bar spans the frame.
    const int missing = WindowWidthForTitle(window) - window->frameGeometry().width();
    if (missing > 0)
        window->resize(window->width() + missing, window->height());
}
