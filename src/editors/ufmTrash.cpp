// The trash window of a container editor.
#include "ufmTrash.h"

#include "uHVDragObject.h"
#include "ufmElementContainer.h"

#include "uCoreServices.h"
#include "uElement.h"
#include "envelope/uElemEnveloppe.h"
#include "zones/uElemZone.h"
#include "model/ui/uGuiTranslater.h"
#include "uTranslater.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>

using window_texts::Tr;

// Points to the live trash window. Each new window sets it, and a destructor clears it only if it
// still points to that window.
TfmTrash* fmTrash = nullptr;

namespace {

// The elements below the element, its trash included.
int CountBelow(const TElement* element)
{
    // Counts recursively through both children and trash. For an element with two children, one of
    // which holds a trashed child, the result is 2 + 1 = 3.
    int n = 0;
    for (const QList<TElement*>* list : {&element->Children(), &element->TrashList()})
        for (const TElement* c : *list)
            n += 1 + CountBelow(c);
    return n;
}

// A waiting element with its zone and, for a surface, the situation it
// will have once what it waits for is gone, in the words of the situation's
// buttons; waitsForZone tells that it will wait for its zone to be chosen.
QString WaitingLine(const TElement* element, bool& waitsForZone)
{
    QString line = TElemZone::NameWithZone(element);
    if (const auto* surface = dynamic_cast<const TElemEnveloppe*>(element)) {
        static const char* const situations[5][2] = {{"against_0_Enveloppe", "contre extérieur"},
                                                     {"against_1_Enveloppe", "contre terre"},
                                                     {"against_2_Enveloppe", "contre non chauffé"},
                                                     {"against_3_Enveloppe", "contre zone"},
                                                     {"against_4_Enveloppe", "contre un bâtiment voisin chauffé à\u00a0:"}};
        // The adjacency the surface will have once the link is gone. Only values 0 to 4 name a
        // situation; any other value leaves the bare name.
        const int a = surface->AdjacencyOnceLinkGone();
        // The flag is ORed in, so once one element waits for its zone it stays set across later
        // calls.
        waitsForZone = waitsForZone || a == agZone;
        if (a >= 0 && a <= 4) {
            QString situation = window_texts::KeyText(situations[a][0], QString::fromUtf8(situations[a][1]));
            // Trailing colons are removed, since the neighbouring-building text ends with one, so
            // the line reads "name : situation".
            while (situation.endsWith(QLatin1Char(':')))
                situation.chop(1);
            line = Tr("OwnValueLine", QStringLiteral(u"%1\u00A0: %2")).arg(line, situation.trimmed());
        }
    }
    return line;
}

} // namespace

TfmTrash::TfmTrash(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("fmTrash"));
    setWindowTitle(QStringLiteral("Corbeille"));
    setMinimumSize(475, 266);
    auto* layout = new QVBoxLayout(this);
    la__UndeletableElements = new QLabel(QStringLiteral("Elément(s) de construction récupérable(s)"), this);
    la__UndeletableElements->setObjectName(QStringLiteral("la__UndeletableElements"));
    la__UndeletableElements->setAlignment(Qt::AlignCenter);
    layout->addWidget(la__UndeletableElements);
    lvElements = new QListWidget(this);
    lvElements->setObjectName(QStringLiteral("lvElements"));
    lvElements->setViewMode(QListView::IconMode);
    lvElements->setIconSize(QSize(32, 32));
    lvElements->setMovement(QListView::Static);
    layout->addWidget(lvElements, 1);
    auto* row = new QHBoxLayout;
    // Buttons are added to the row in call order. autoDefault is off so that none becomes the
    // default button on focus.
    auto button = [this, row](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    button(bb__Undelete, "bb__Undelete", QStringLiteral("&Récupérer"));
    button(bb__delete, "bb__delete", QStringLiteral("&Supprimer"));
    button(bb__UndeleteAll, "bb__UndeleteAll", QStringLiteral("&Tout récupérer"));
    button(bb__deleteAll, "bb__deleteAll", QStringLiteral("Tous sup&primer"));
    button(bb__close, "bb__close", QStringLiteral("&Fermer"));
    layout->addLayout(row);

    connect(bb__Undelete, &QPushButton::clicked, this, [this] { bb__UndeleteClick(); });
    connect(bb__delete, &QPushButton::clicked, this, [this] { bb__deleteClick(); });
    connect(bb__UndeleteAll, &QPushButton::clicked, this, [this] { bb__UndeleteAllClick(); });
    connect(bb__deleteAll, &QPushButton::clicked, this, [this] { bb__deleteAllClick(); });
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvElements, &QListWidget::itemDoubleClicked, this, [this] { lvElementsDblClick(); });

    // The form is translated only when core services and a translater both exist; otherwise the
    // texts given here stay.
    if (TCoreServices* core = Core())
        if (TTranslater* tr = core->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
    // Published only after the form is built and translated.
    fmTrash = this;
}

TfmTrash::~TfmTrash()
{
    if (fmTrash == this)
        fmTrash = nullptr;
}

void TfmTrash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is refilled when the application shows the window, not on spontaneous show events
    // from the window system.
    if (!event->spontaneous())
        FillList();
}

void TfmTrash::FillList()
{
    lvElements->clear();
    if (!m_element)
        return;
    TCoreServices* core = Core();
    for (TElement* e : m_element->TrashList()) {
        auto* item = new QListWidgetItem(e->Name(), lvElements);
        // The icon index comes from the core when there is one, otherwise from the element type's
        // info.
        const int image = core ? core->ElementImageIndex(e, false) : ElementInfo(e->ElementType()).ImageIndex;
        item->setIcon(ElementKindIcon(image));
        // The element pointer is stored as an integer; ItemElement checks it against the trash
        // before using it.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(e)));
    }
}

TElement* TfmTrash::ItemElement(int row) const
{
    const QListWidgetItem* item = lvElements->item(row);
    // Returns null for a row out of range or when there is no container element.
    if (!item || !m_element)
        return nullptr;
    // The pointer is not dereferenced until the trash list is found to contain it, so an item
    // whose element has left the trash gives null.
    auto* e = reinterpret_cast<TElement*>(item->data(Qt::UserRole).value<quintptr>());
    // Only elements that are still in the trash are touched.
    return m_element->TrashList().contains(e) ? e : nullptr;
}

bool TfmTrash::ConfirmDeletion(const QList<TElement*>& elements)
{
    // With nothing to delete, no question is asked and the caller goes on.
    if (elements.isEmpty())
        return true;
    // What goes for good: the elements with everything in them.
    int below = 0;
    QStringList names;
    QList<TElement*> waiting;
    for (const TElement* e : elements) {
        // below adds up every descendant. Elements waiting outside are listed once, even when
        // several deleted elements share them.
        below += CountBelow(e);
        names.append(e->Name());
        for (TElement* w : e->WaitingOutside())
            if (!waiting.contains(w))
                waiting.append(w);
    }
    const QString caption = window_texts::KeyText("fmTrash_caption", QStringLiteral("Corbeille"));
    QString text;
    // For several elements, the total counts them and their contents: two elements with three
    // inside gives 5. For one element, the plural text is used for more than one inner element,
    // the singular for exactly one, and the plain text for none.
    if (elements.size() > 1)
        text = Tr("TrashDeleteAll", QStringLiteral(u"Supprimer définitivement de la corbeille\u00A0: %1 (%2 "
                                                   u"éléments en tout, avec ce qu'ils contiennent)\u00A0? Ils ne "
                                                   u"pourront plus être récupérés."))
                   .arg(names.join(QStringLiteral(", ")), QString::number(elements.size() + below));
    else if (below > 1)
        text = Tr("TrashDeleteWithElements", QStringLiteral(u"Supprimer définitivement «\u00A0%1\u00A0» et ses %2 "
                                                            u"éléments\u00A0? Ils ne pourront plus être récupérés."))
                   .arg(names.first(), QString::number(below));
    else if (below == 1)
        text = Tr("TrashDeleteWithElement", QStringLiteral(u"Supprimer définitivement «\u00A0%1\u00A0» et son "
                                                           u"élément\u00A0? Ils ne pourront plus être récupérés."))
                   .arg(names.first());
    else
        text = Tr("TrashDeleteOne", QStringLiteral(u"Supprimer définitivement «\u00A0%1\u00A0»\u00A0? Il ne "
                                                   u"pourra plus être récupéré."))
                   .arg(names.first());
    if (!waiting.isEmpty()) {
        QStringList lines;
        bool waitsForZone = false;
        // Any line whose surface will stand against a zone sets waitsForZone, which adds the note
        // below once.
        for (const TElement* w : std::as_const(waiting))
            lines.append(WaitingLine(w, waitsForZone));
        text += QStringLiteral("\n\n")
                + Tr("TrashDeleteLinked", QStringLiteral(u"Ces éléments attendaient d'y être liés à nouveau\u00A0; "
                                                         u"ils auront cette situation\u00A0:\n%1"))
                      .arg(QStringLiteral(u"• ") + lines.join(QStringLiteral(u"\n• ")));
        if (waitsForZone)
            text += QStringLiteral("\n\n")
                    + Tr("TrashDeleteWaitZone", QStringLiteral(u"Contre zone, aucune zone choisie\u00A0: le calcul "
                                                               u"attend que vous choisissiez la zone de chacun dans sa "
                                                               u"fenêtre."));
    }
    // Windows line breaks are turned into LF before the container asks, and its answer is
    // returned.
    return TfmElementContainer::AskTrashQuestion(this, caption, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfmTrash::ActOnSelected(bool restore)
{
    const int row = lvElements->currentRow();
    // Acts only on a current row that is also selected.
    if (row < 0 || !lvElements->currentItem() || !lvElements->currentItem()->isSelected())
        return;
    if (TElement* e = ItemElement(row)) {
        // Only deletion asks first; if the user refuses, the item stays in the list.
        if (!restore && !ConfirmDeletion({e}))
            return;
        if (restore)
            e->RestoreFromTrash();
        else
            DeleteForGood(e);
    }
    // The item leaves the list even when its element was no longer in the trash.
    delete lvElements->takeItem(row);
}

void TfmTrash::DeleteForGood(TElement* element)
{
    // The elements that waited for it take the situation the question named;
    // their windows and marks say so at once.
    element->DeleteFromTrash();
}

void TfmTrash::bb__UndeleteClick() { ActOnSelected(true); }

void TfmTrash::bb__deleteClick() { ActOnSelected(false); }

void TfmTrash::bb__UndeleteAllClick()
{
    // Restores each row still in the trash without asking, then clears the list and closes.
    for (int row = 0; row < lvElements->count(); ++row)
        if (TElement* e = ItemElement(row))
            e->RestoreFromTrash();
    lvElements->clear();
    accept();
}

void TfmTrash::bb__deleteAllClick()
{
    QList<TElement*> all;
    for (int row = 0; row < lvElements->count(); ++row)
        if (TElement* e = ItemElement(row))
            all.append(e);
    // One question covers all the elements; a refusal keeps every one of them.
    if (!ConfirmDeletion(all))
        return;
    // Always takes row 0, because each take shifts the rest up. Each element is checked against
    // the trash again just before it is deleted.
    while (lvElements->count() > 0) {
        if (TElement* e = ItemElement(0))
            DeleteForGood(e);
        delete lvElements->takeItem(0);
    }
    accept();
}

void TfmTrash::lvElementsDblClick()
{
    // Restores the current selected item, then closes whether or not anything was restored.
    bb__UndeleteClick();
    accept();
}
