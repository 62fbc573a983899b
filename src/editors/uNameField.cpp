/*
 * Warns of the letters that the project file cannot keep while a name is typed.
 * NameLettersNotKeptNote builds the translated note from the letters CharactersNotCp1252 finds.
 * TellNameLettersNotKept hooks a line edit's textChanged to show that note, and TNameItemDelegate
 * applies the same hook to the editors of in-place renaming.
 */
#include "uNameField.h"

#include "uCodepage.h"
#include "uElement.h"
#include "uHelpers.h"

#include <QLineEdit>
#include <QToolTip>

QString NameLettersNotKeptNote(const QString& name)
{
    const QStringList letters = CharactersNotCp1252(name);
    // A name made only of letters the file can keep gives an empty note, which the hook reads as
    // nothing to tell.
    if (letters.isEmpty())
        return QString();
    return FormatText(TElement::TranslateText(QStringLiteral("NameLettersNotKept"),
                                              QStringLiteral(u"Le fichier du projet ne peut pas garder "
                                                             u"«\u00a0%s\u00a0»\u00a0: le nom y est enregistré avec "
                                                             u"«\u00a0?\u00a0» à la place.")),
                      {Variant(letters.join(u' '))});
}

void TellNameLettersNotKept(QLineEdit* field)
{
    if (!field)
        return;
    // The tool tip the field has when hooked is kept so that it can be put back once the name is
    // clean. A tool tip that differs from it means the note is on show.
    const QString ownTip = field->toolTip();
    QObject::connect(field, &QLineEdit::textChanged, field, [field, ownTip](const QString& text) {
        const QString note = NameLettersNotKeptNote(text);
        const bool told = field->toolTip() != ownTip;
        if (note.isEmpty()) {
            if (told) {
                field->setToolTip(ownTip);
                QToolTip::hideText();
            }
            return;
        }
        field->setToolTip(note);
        if (field->isVisible())
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), note, field, QRect(), 20000);
    });
}

QWidget* TNameItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // qobject_cast yields null when the editor is not a line edit, and TellNameLettersNotKept
    // returns at once on null.
    TellNameLettersNotKept(qobject_cast<QLineEdit*>(editor));
    return editor;
}
