#pragma once
// The glazing selector shared by the editors of windows and window
// collectors: a combo box of the library's glazings of one type (item data:
// the glazing), with an empty first item for "no glazing", and the two
// buttons that open the glazing library and the glazing search.
#include <QComboBox>
#include <QStringList>

#include <functional>

class TGlazing;
class TGlazingList;

// The glazing library the editors work on: the one the items look their
// glazings up in (the program's, or a test's); nullptr without one.
TGlazingList* EditorGlazingLibrary();

class TGlazingCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TGlazingCombo(int typeMask, QWidget* parent = nullptr);

    // Refills the items from the library (keeps nothing selected).
    void Fill();
    // Selects the glazing's item (the empty item for nullptr or a glazing not
    // listed).
    void SetGlazing(TGlazing* glazing);
    // The glazing of the selected item; nullptr for the empty item.
    TGlazing* Glazing() const;
    int TypeMask() const { return m_mask; }

    // How the "+" button opens the glazing library: the glazing to show
    // first and the type mask; returns the glazing of the current row, or
    // nullptr when the window was cancelled. Tests replace it.
    using EditFunction = std::function<TGlazing*(TGlazing* current, int typeMask)>;
    static EditFunction& EditGlazings();

    // The button handlers: a glazing returned by the library or the search
    // whose types contain the combo's type is selected and reported through
    // glazingChosen; anything else changes nothing.
    void ShowLibrary();
    void Search();

    // The heads of the drop-down's columns: name, U, Gg, Gp.
    static QStringList ColumnHeads();
    void showPopup() override;

signals:
    // The user chose a glazing (nullptr: none).
    void glazingChosen(TGlazing* glazing);

private:
    void Take(TGlazing* glazing);
    int m_mask;
};
