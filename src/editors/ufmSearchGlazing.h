#pragma once
// TfmSearchGlazing: the glazing search. A list of the library's glazings of
// the caller's types, filtered by type, supplier and a part of the name, from
// which one glazing is chosen. Execute shows it modally and frees it.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TGlazing;
class TGlazingList;

class TfmSearchGlazing : public QDialog {
    Q_OBJECT
public:
    // Called by the translator after a change of language.
    Q_INVOKABLE void AfterTranslate(int language);
    explicit TfmSearchGlazing(QWidget* parent = nullptr);

    // The glazing chosen with OK; nullptr when the dialog is cancelled.
    static TGlazing* Execute(TGlazingList& list, TGlazing* current, int typeMask);

    // What Execute does before showing the window: type boxes, rows,
    // suppliers, the current glazing's row, the filter.
    void Prepare(TGlazingList& list, TGlazing* current, int typeMask);
    // The filter expression of the table (empty: no filter) and the rows it
    // leaves visible.
    void ApplyFilter();
    const QString& FilterExpression() const { return m_filter; }
    // The glazing of the current row; nullptr when no visible row is current.
    TGlazing* CurrentGlazing() const;
    TGlazing* ChosenGlazing() const { return m_chosen; }
    void bb__OkClick();

    QLineEdit* edFilter = nullptr;
    QComboBox* cbFilter = nullptr;
    QCheckBox* ck__GlazingsTGLZ1 = nullptr;
    QCheckBox* ck__GlazingsTGLZ2 = nullptr;
    QCheckBox* ck__GlazingsTGLZ4 = nullptr;
    QLabel* la__AllSupplier = nullptr;
    QLabel* la__unknownSupplier = nullptr;
    QTableWidget* grInfo = nullptr;
    QPushButton* bb__Ok = nullptr;
    QPushButton* bb__Cancel = nullptr;

    // Columns of grInfo.
    enum Column { colSupplier, colName, colU, colGp, colGg, colTLum, colTGLZ1, colTGLZ2, colTGLZ4, colNorme, colCount };

private:
    void SetHeaderLabels();
    TGlazing* m_chosen = nullptr;
    bool m_filterActive = false;
    QString m_filter;
};
