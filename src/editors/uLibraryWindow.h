#pragma once
// Services shared by the library windows (materials, composites, glazings,
// climate stations, material search).
class QLabel;
class QString;
class QTableWidget;
class QWidget;

// The size and place of a window kept between showings, under
// "forms/" + the window's class name + "/geometry" in the settings.
// Restore puts the window where it was last closed; nothing when never stored.
void RestoreWindowPlacement(QWidget* window, const char* formClass);
void SaveWindowPlacement(const QWidget* window, const char* formClass);

// Every cell of the grid that shows a number is right-aligned, so that the
// figures of a column line up on their last digit.
void AlignNumbersRight(QTableWidget* grid);

// A note of the window about the entry on show (hidden until the entry it
// speaks of is shown), word-wrapped; name is its component name.
QLabel* EntryNote(QWidget* parent, const char* name, const QString& text);
