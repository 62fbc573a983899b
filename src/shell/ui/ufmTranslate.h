#pragma once
// The dictionary browser: every entry in a grid, with filter, sorting by a
// column, duplicate search and removal, and the entry editor
// (TfmTransEditText) for adding and changing entries. The table is the data
// module's dictionary; it reaches "dico.kbm" when the data module saves it.
#include "shell/uDicoEditor.h"

#include <QDialog>
#include <functional>

class QAction;
class QLineEdit;
class QTableView;
class TDicoModel;
class TMemTable;
class TTranslater;

class TfmTranslate : public QDialog {
    Q_OBJECT
public:
    TfmTranslate(TMemTable& dictionary, TTranslater* translator, QWidget* parent = nullptr);
    ~TfmTranslate() override;

    // Questions (Yes: true), messages and the entry editor; tests replace them.
    using TAsk = std::function<bool(const QString& text)>;
    using TInform = std::function<void(const QString& text)>;
    using TEditEntry = std::function<bool(TDicoEntry& entry)>;
    void SetAsk(TAsk ask) { m_ask = std::move(ask); }
    void SetInform(TInform inform) { m_inform = std::move(inform); }
    void SetEditEntry(TEditEntry edit) { m_edit = std::move(edit); }

    TDicoBrowser& Browser() { return m_browser; }
    QTableView* Grid() const { return grinfo; }
    QLineEdit* FilterEdit() const { return edFilter; }
    // A column of the texts of one language.
    bool IsTextColumn(int column) const;
    // The table row of the grid's current row; -1 when none.
    int CurrentRow() const;
    void SetCurrentPosition(int position);

    void tbAddClick();
    void tbEditClick();
    void tbDeleteClick();
    void tbDeleteFullDuplicateClick();
    void tsFindNextDuplicateClick();
    void tbCloseClick();
    void TitleClick(int column);
    // Commands and heads in the translator's language.
    Q_INVOKABLE void AfterTranslate(int language);

    // Shows the browser of the translator's dictionary modally.
    static void ShowEditor(TTranslater& translator, QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    void Refresh(int selectRow = -1);
    void EditEntry(TDicoEntry& entry);

    TDicoBrowser m_browser;
    TTranslater* m_translator = nullptr;
    TDicoModel* m_model = nullptr;
    QTableView* grinfo = nullptr;
    QLineEdit* edFilter = nullptr;
    QAction* tbClose = nullptr;
    QAction* tbCancel = nullptr;
    QAction* tbOk = nullptr;
    QAction* tbAdd = nullptr;
    QAction* tbDelete = nullptr;
    QAction* tbEdit = nullptr;
    QAction* tbDeleteFullDuplicate = nullptr;
    QAction* tsFindNextDuplicate = nullptr;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
    TAsk m_ask;
    TInform m_inform;
    TEditEntry m_edit;
};

// Makes the translator's editor command show the browser (then every open
// window is translated again by the caller).
void InstallDictionaryEditor(TTranslater& translator);
