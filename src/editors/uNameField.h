#pragma once
// Fields where the name of an element, a model or the project is typed: the
// project file keeps names in Windows-1252, so a letter it has no byte for
// is saved as "?". The field says so while the name is typed, before the
// letter is replaced, naming the letters, in the user's language.
#include <QString>
#include <QStyledItemDelegate>

class QLineEdit;

// The note for a name as typed: empty when the project file keeps it whole.
QString NameLettersNotKeptNote(const QString& name);

// The field tells the note while its text holds such a letter: as a hint
// shown below it as the name is typed, and as its tool tip.
void TellNameLettersNotKept(QLineEdit* field);

// For lists and trees whose items are renamed in place: the line where the
// name is typed tells the note.
class TNameItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
