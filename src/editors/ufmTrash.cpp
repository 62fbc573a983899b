// The trash window of a container editor.
#include "ufmTrash.h"

#include "uHVDragObject.h"

#include "uCoreServices.h"
#include "uElement.h"
#include "model/ui/uGuiTranslater.h"
#include "uTranslater.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfmTrash* fmTrash = nullptr;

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

    if (TCoreServices* core = Core())
        if (TTranslater* tr = core->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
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
        const int image = core ? core->ElementImageIndex(e, false) : ElementInfo(e->ElementType()).ImageIndex;
        item->setIcon(ElementKindIcon(image));
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(e)));
    }
}

TElement* TfmTrash::ItemElement(int row) const
{
    const QListWidgetItem* item = lvElements->item(row);
    if (!item || !m_element)
        return nullptr;
    auto* e = reinterpret_cast<TElement*>(item->data(Qt::UserRole).value<quintptr>());
    // Only elements that are still in the trash are touched.
    return m_element->TrashList().contains(e) ? e : nullptr;
}

void TfmTrash::ActOnSelected(bool restore)
{
    const int row = lvElements->currentRow();
    if (row < 0 || !lvElements->currentItem() || !lvElements->currentItem()->isSelected())
        return;
    if (TElement* e = ItemElement(row)) {
        if (restore)
            e->RestoreFromTrash();
        else
            e->DeleteFromTrash();
    }
    delete lvElements->takeItem(row);
}

void TfmTrash::bb__UndeleteClick() { ActOnSelected(true); }

void TfmTrash::bb__deleteClick() { ActOnSelected(false); }

void TfmTrash::bb__UndeleteAllClick()
{
    for (int row = 0; row < lvElements->count(); ++row)
        if (TElement* e = ItemElement(row))
            e->RestoreFromTrash();
    lvElements->clear();
    accept();
}

void TfmTrash::bb__deleteAllClick()
{
    while (lvElements->count() > 0) {
        if (TElement* e = ItemElement(0))
            e->DeleteFromTrash();
        delete lvElements->takeItem(0);
    }
    accept();
}

void TfmTrash::lvElementsDblClick()
{
    bb__UndeleteClick();
    accept();
}
