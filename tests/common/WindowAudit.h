#pragma once
// A look over a window as a user meets it at its opening size, in the
// language the translator is set to. It lists what a user should never see:
//   text      a text with a key that is not the dictionary's text of the
//             current language for that key; a text that looks like an
//             identifier or a key ("fmBatchCalc", "Mu_Min", "key[de]"); a text
//             that is a dictionary text of another language only ("Projet" in
//             a German window); the same for hints (the text of the key's
//             "_hint" entry, else dictionary texts of the language, line by
//             line) and the text of a status bar
//   cut       a text wider (or taller) than the control that shows it, a tab
//             row that needs scroll arrows, a column head narrower than its
//             text, a window title wider than the window's title bar can
//             show, a choice whose words run beyond the area that shows them
//   missing   a check box or radio button with neither words nor picture
//             and no label that names it (its buddy); a button that shows
//             a picture or a sign only ("+", "...") and has no hint
//   hidden    a visible control that lies (partly) outside the window or the
//             area that shows it, a column beyond the grid's right edge, a
//             window whose frame (its title bar and border as the program
//             keeps room for them) is larger than the screen's available
//             area or stands out of it (on a screen smaller than a
//             laptop's 1366 x 768, a window that fills the screen may let its
//             controls scroll down and its grids scroll across, its own
//             buttons OK, Cancel, Close, Load, Save and Clear aside)
//   scroll    a scroll area of the window that opens with a horizontal
//             scroll bar (or a content wider than the area) on any screen,
//             or with a vertical one on a laptop's screen or larger
//   marker    a field or cell that shows a marker value ("-1", "-1.00", "###")
//   align     a number in a field or a grid cell that is not right-aligned
// Every tab page of the window is looked at in turn (the current page comes
// back afterwards). Each finding is one line: "kind: where: what".
#include <QMultiHash>
#include <QString>
#include <QStringList>

class QWidget;
class TTranslater;

namespace testsupport {

struct TAuditOptions {
    // Texts accepted as they stand wherever they appear (unit symbols,
    // product-neutral names, numbers a window shows on purpose).
    QStringList allowedTexts;
    // Components (objectName) whose findings are accepted, with a reason
    // written beside them in the test; a window's frame out of the screen
    // is found all the same.
    QStringList allowedObjects;
    bool visitTabs = true;
    // A caption without key (label, button, group title, column head) must
    // be a text of the dictionary in the language; a label that shows data
    // goes into allowedObjects.
    bool strictCaptions = true;
    bool checkNumberAlignment = true;
    // Hint keys a control shows in place of its own under another
    // calculation type: its own hint key -> the other key (as the
    // dictionary holds it).
    QMultiHash<QString, QString> otherHintKeys;
};

// Findings of the window; empty when the window passes. The window must be
// shown (the caller lets the layouts settle first).
QStringList AuditWindow(QWidget* window, const TTranslater& translator,
                        const TAuditOptions& options = {});

// True when a text looks like a program identifier or a key marked as
// missing in a language (exposed for tests of the audit itself).
bool LooksLikeIdentifier(const QString& text);

} // namespace testsupport
