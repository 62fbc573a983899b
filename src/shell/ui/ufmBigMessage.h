#pragma once
// TfmBigMessage: the message window for long texts (load errors, import
// messages, the project file's text) with buttons chosen by the caller. The
// first button stands rightmost; the result is the index of the button
// pressed, -1 when the window was closed otherwise.
#include <QDialog>
#include <QList>
#include <QStringList>

class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TfmBigMessage : public QDialog {
    Q_OBJECT
public:
    explicit TfmBigMessage(QWidget* parent = nullptr);

    // Fills the window and places the buttons (no showing).
    void Prepare(const QString& caption, const QString& text, const QStringList& buttons, int defaultIndex,
                 int cancelIndex);
    // Prepare, then shows the window modally; the index of the button pressed.
    int Execute(const QString& caption, const QString& text, const QStringList& buttons, int defaultIndex,
                int cancelIndex);
    int Result() const { return m_result; }

    // Searches the text from the end of the selection; a match is selected.
    // False (selection unchanged) when there is none.
    bool FindNext(const QString& text);
    // The selected text to the clipboard.
    void CopySelection();

    QPlainTextEdit* meInfo = nullptr;
    QWidget* paButtons = nullptr;
    QList<QPushButton*> Buttons;

    // Stores the window's size and place, then closes it.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* m_buttonRow = nullptr;
    int m_result = -1;
    int m_cancelIndex = -1;
};
