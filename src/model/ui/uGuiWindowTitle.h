#pragma once
// The width a window needs for its title bar to show its title whole: the
// title in the bold face of title bars beside the window's picture and three
// buttons of the bar's height. A window manager shortens a longer title in
// the middle ("Liste … ments").
class QWidget;

int WindowWidthForTitle(const QWidget* window);
// Widens the window, when it is narrower than its title needs.
void FitWidthToTitle(QWidget* window);
