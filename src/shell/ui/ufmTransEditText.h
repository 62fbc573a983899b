#pragma once
// Editor of one dictionary entry: one page per language with the entry's
// text. A rich-text entry is edited formatted, with the formatting bar on the
// selection, and stored as RTF; a language left unchanged keeps its stored
// text as it is. A rich text holding more than the bar makes (tables,
// pictures, styles) is edited as its source, so that nothing of it is lost.
// The copy-first button copies the first language's text.
#include "shell/uDicoEditor.h"

#include <QDialog>
#include <QTextCharFormat>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QFontComboBox;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;
class TTranslater;

class TfmTransEditText : public QDialog {
    Q_OBJECT
public:
    // The entry is changed only by OK. The translator gives the languages'
    // names (may be null).
    TfmTransEditText(TDicoEntry& entry, TTranslater* translator, QWidget* parent = nullptr);

    QTabWidget* Pages() const { return pcTexts; }
    // The source editor of a language (plain entries and rich texts kept as
    // their source), else nullptr.
    QPlainTextEdit* TextEditor(int language) const;
    // The formatted editor of a language of a rich entry, else nullptr.
    QTextEdit* RichEditor(int language) const;
    // The text of a language as it would be stored.
    QString LanguageText(int language) const;

    // The formatting bar, on the selection of the current language.
    QWidget* FormatBar() const { return paTop; }
    QToolButton* tbBold = nullptr;
    QToolButton* tbItalic = nullptr;
    QToolButton* tbUnderline = nullptr;
    QToolButton* tbAlignLeft = nullptr;
    QToolButton* tbAlignCenter = nullptr;
    QToolButton* tbAlignRight = nullptr;
    QToolButton* tbSuperscript = nullptr;
    QToolButton* tbSubscript = nullptr;
    QFontComboBox* cbFontName = nullptr;
    QComboBox* cbFontSize = nullptr;
    QToolButton* tbFontColor = nullptr;
    QToolButton* tbCopy = nullptr;
    QToolButton* tbCut = nullptr;
    QToolButton* tbPaste = nullptr;
    QToolButton* tbUndo = nullptr;
    // The colour button's choice, given directly.
    void SetSelectionColor(const QColor& color);
    QLineEdit* IdentEditor() const { return edIdent; }
    QToolButton* CopyFirstButton() const { return tblCopyFirst; }
    // OK: copies the texts into the entry and closes; refused (false, the
    // key field focused) without a key.
    bool StoreAndAccept();

private:
    TDicoEntry& m_entry;
    QLineEdit* edIdent = nullptr;
    QTabWidget* pcTexts = nullptr;
    QWidget* paTop = nullptr;
    QToolButton* tblCopyFirst = nullptr;
    QLabel* laMAj = nullptr;
    std::vector<QPlainTextEdit*> m_editors;   // nullptr where the language is formatted
    std::vector<QTextEdit*> m_richEditors;    // nullptr where the language is a source
    std::vector<QString> m_loaded;            // the RTF of each formatted text as loaded
    void BuildFormatBar(QWidget* bar);
    QTextEdit* CurrentRich() const;
    void MergeFormat(const QTextCharFormat& format);
    void UpdateFormatBar();
};
