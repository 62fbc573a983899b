#pragma once
// Editor of one dictionary entry: one page per language with the entry's
// text. Rich-text entries are edited as their stored source, so that the
// stored format is kept as it is; the copy-first button then copies the first
// language's text.
#include "shell/uDicoEditor.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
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
    QPlainTextEdit* TextEditor(int language) const;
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
    std::vector<QPlainTextEdit*> m_editors;
};
