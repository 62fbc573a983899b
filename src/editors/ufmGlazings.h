#pragma once
// TfmGlazings: the glazing library window. It lists the library's glazings,
// adds new ones and modifies the user's (those of the shipped library are
// locked; a glazing met in a project is the user's); every stored glazing is
// written to the user's glazing file. A user glazing that no element of the
// open project uses can be deleted.
#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;
class QStatusBar;
class QTableWidget;
class TElement;
class TGlazing;
class TGlazingList;
class TNumericEdit;

// The elements of the open project (tree, trash and models) that refer to the
// glazing; empty when none does.
QList<TElement*> ElementsUsingGlazing(const TGlazing* glazing);

// The glazing's norm as the windows show it: the three norms of the library
// by their dictionary texts ("other norms" in the user's language), any
// other by the library's name; empty when the library knows none.
QString GlazingNormText(const TGlazingList& library, int idNorme);

class TfmGlazings : public QDialog {
    Q_OBJECT
public:
    // Keeps the window's size and place for the next showing.
    void done(int result) override;
    explicit TfmGlazings(TGlazingList& library, QWidget* parent = nullptr);

    // Opens the window modally on the glazing and returns the glazing of the
    // current row afterwards (nullptr when there is none).
    static TGlazing* EditGlazings(TGlazingList& library, TGlazing* current, int typeMask);

    // How the window tells the user of a refusal (tests replace it).
    using MessageFunction = std::function<void(QWidget* parent, const QString& text)>;
    static MessageFunction& ShowMessage();

    TGlazing* SelectedGlazing() const;
    void LocateGlazing(TGlazing* glazing);
    bool Editing() const { return m_editing; }
    TGlazing* StoredGlazing() const { return m_stored; }

    void RefreshControls();
    void ValidateNames();
    // Called by the translator after a change of language.
    Q_INVOKABLE void AfterTranslate(int language);
    void bb__AddClick();
    void bb__ModifyClick();
    // Stores the edited row; false (and still editing) when storing failed.
    bool bb__OkClick();
    void bb__CancelClick();
    // Deletes the current user glazing unless it is locked or in use.
    bool DeleteCurrent();

    QTableWidget* grGlazings = nullptr;
    // Shown under a glazing that only the open project gives, put in place.
    QLabel* la__ProjectGlazing = nullptr;
    TNumericEdit* deU = nullptr;
    TNumericEdit* degg = nullptr;
    TNumericEdit* degp = nullptr;
    TNumericEdit* deTLum = nullptr;
    QLineEdit* deSupplier = nullptr;
    QGroupBox* gb__Type_GLZ = nullptr;
    QCheckBox* dk__Vitrage = nullptr;
    QCheckBox* dk__IsolTrans = nullptr;
    QCheckBox* dk__Captor = nullptr;
    QGroupBox* rg__Glz_Norme = nullptr;
    QRadioButton* rbNorme[3] = {nullptr, nullptr, nullptr};
    QTableWidget* sgNames = nullptr;
    QPushButton* bb__Add = nullptr;
    QPushButton* bb__Modify = nullptr;
    QPushButton* bb__Ok = nullptr;
    QPushButton* bb__Cancel = nullptr;
    QPushButton* bb__close = nullptr;
    // Tells a figure a field refuses, by the field's caption; shown while
    // it has something to say.
    QStatusBar* StatusBar = nullptr;

    enum Column { colSupplier, colName, colU, colGg, colGp, colLocked, colTGLZ1, colTGLZ2, colTGLZ4, colNorme, colCount };

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetHeaderLabels();
    void FillGrid();
    // The program's glazing tables follow the library (none of their rows
    // may keep a deleted glazing).
    void RefreshProgramTables();
    void ShowDetail(TGlazing* glazing);
    void InitNewRow();
    static bool Locked(const TGlazing* glazing);

    TGlazingList& m_library;
    TGlazing* m_stored = nullptr;
    bool m_editing = false;
    bool m_inserting = false;
    QString m_newUqId;
};
