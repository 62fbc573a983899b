#pragma once
// Windows that are not element editors open at a designed size; on a screen
// with less room the size gives way to the screen, so that the whole window,
// its own buttons included, can be reached. The window's layouts then decide
// what gives way (grids scroll inside themselves, parts side by side stack).
#include <QList>
#include <QMargins>

class QBoxLayout;
class QPoint;
class QSize;
class QTableView;
class QWidget;

// The frame a window manager draws around a top-level window: its title bar
// above, its borders around. The window system tells the frame only once a
// manager has framed the window, after it was first shown; until then, and
// wherever it tells less, room is kept for a title bar and a border, so that
// a window sized or placed before it is framed keeps its title bar on the
// screen. A window without a frame (a pop-up, a frameless window) has none.
QMargins FrameMargins(const QWidget* window);

// The room a top-level window has on its screen: the screen's available
// area (without the panels the window manager keeps for itself) less the
// window's frame.
QSize RoomOnScreen(const QWidget* window);

// Moves the window, frame and all, onto its screen's available area where it
// stands out of it (its top left corner wins where it is larger).
void KeepOnScreen(QWidget* window);

// Places the window so that its frame's top left corner is at `corner`.
void MoveFrameTo(QWidget* window, const QPoint& corner);

// Sizes the window to its designed size within the room of its screen, and
// keeps it so whenever it is shown: a size the window kept from an earlier
// use on a larger screen gives way too, and the window is moved onto the
// screen where it would stand out of it.
void ResizeWithinScreen(QWidget* window, const QSize& designed);

// The column takes the width the other columns of the view leave, and at
// least `minimum` pixels: where the view is narrower, it scrolls across.
void StretchColumn(QTableView* view, int column, int minimum);
// The same for several columns, which share that width evenly.
void StretchColumns(QTableView* view, const QList<int>& columns, int minimum);

// Parts side by side in `parts` stand one above the other while the window
// that holds them is narrower than `width`; there they take the stretch
// factors `stackedStretch` (part by part), where given, else their own.
// The layout must be in place in the window.
void StackWhenNarrowerThan(QBoxLayout* parts, int width, const QList<int>& stackedStretch = {});
