// The base editor of elements with children.
#include "ufmElementContainer.h"

#include "uHVDragObject.h"
#include "uNameField.h"

#include "ufmTrash.h"

#include "uCoreServices.h"
#include "uModels.h"
#include "model/ui/uGuiTranslater.h"
#include "zones/uElemZone.h"

#include <QAction>
#include <QActionGroup>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kButtonWidth = 43;
constexpr int kButtonHeight = 38;

// Default trash runner. It opens the trash dialog modally on the given element and returns only
// when the dialog closes.
void ShowTrash(TElement* element)
{
    TfmTrash window;
    window.SetElement(element);
    window.exec();
}

// A function-local static holds the runner that sbUndeleteClick calls. It starts as ShowTrash, and
// SetTrashRunner replaces it for every form at once, because it is shared rather than kept per
// form.
TfmElementContainer::TrashRunner& Runner()
{
    static TfmElementContainer::TrashRunner runner = ShowTrash;
    return runner;
}

// Default trash question: a Yes/No box with Yes as the default button. It returns true only when
// Yes is chosen.
bool AskInABox(QWidget* parent, const QString& caption, const QString& text)
{
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

// Shared question used by sbDeleteClick and AskTrashQuestion. Like the runner, it is one value for
// all forms, and SetTrashQuestion swaps it.
TfmElementContainer::TrashQuestion& Question()
{
    static TfmElementContainer::TrashQuestion question = AskInABox;
    return question;
}

// A list item ordered by the form's comparison.
class TElementItem : public QListWidgetItem {
public:
    // Keeps only a pointer to the form, which every comparison uses. The form must therefore still
    // exist whenever the list sorts.
    TElementItem(const TfmElementContainer* form) : m_form(form) {}
    // QListWidget sorting calls this operator. Delegating to CompareItems makes the order follow
    // the form's current sort mode, so a change of m_sortMode takes effect on the next sortItems.
    bool operator<(const QListWidgetItem& other) const override
    {
        return m_form->CompareItems(this, &other) < 0;
    }
private:
    const TfmElementContainer* m_form;
};

} // namespace

// ---- The children list ------------------------------------------------------------------

TElementListView::TElementListView(TfmElementContainer* form, QWidget* parent)
    : QListWidget(parent), m_form(form)
{
    // Drops are allowed here, but dragMoveEvent and dropEvent make the real decision. Copy is the
    // default action because it is the only action startDrag ever offers.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

// The proposed actions are ignored: the form decides whether a drag starts and fills the object.
// The drag always runs as a copy.
void TElementListView::startDrag(Qt::DropActions)
{
    THVDragObject object;
    if (!m_form->CanStartDrag(object))
        return;
    // The drag is parented to the view so Qt deletes it, and the mime data object is handed to the
    // drag.
    auto* drag = new QDrag(this);
    drag->setMimeData(new THVDragMimeData(object));
    drag->setPixmap(object.DragImage());
    drag->setHotSpot(THVDragObject::HotSpot());
    drag->exec(Qt::CopyAction);
}

void TElementListView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);   // an enter event is a move event with more
}

// Accepts only this program's own drag data whose element class the edited element can contain.
// Anything else, such as files or text, is ignored, so no drop cursor appears.
void TElementListView::dragMoveEvent(QDragMoveEvent* event)
{
    const THVDragMimeData* data = THVDragMimeData::From(event->mimeData());
    if (data && m_form->lvElementsDragOver(data->Object()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The drop is accepted as soon as the data is recognised. lvElementsDragDrop then checks
// containment again and does nothing if the element is refused.
void TElementListView::dropEvent(QDropEvent* event)
{
    const THVDragMimeData* data = THVDragMimeData::From(event->mimeData());
    if (!data) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The object is held in a local value, so the form works on its own copy rather than on the
    // mime data.
    const THVDragObject object = data->Object();
    m_form->lvElementsDragDrop(object);
}

// A custom tool tip appears only over an item. Anywhere else, the normal viewport handling runs.
bool TElementListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (itemAt(help->pos())) {
            // Without core services, the built-in French text is shown untranslated.
            TCoreServices* core = Core();
            const QString tip = QStringLiteral("Cliquez deux fois pour ouvrir l'élément.");
            QToolTip::showText(help->globalPos(),
                               core ? core->Translate(QStringLiteral("dblClickToOpen"), tip) : tip, this);
            // Returning true stops the default handling from replacing this tip.
            return true;
        }
    }
    return QListWidget::viewportEvent(event);
}

// ---- The form ------------------------------------------------------------------------------

TfmElementContainer::TfmElementContainer(QWidget* parent) : TfmElement(parent)
{
    setObjectName(QStringLiteral("fmElementContainer"));
    // The tab widget fills the client area, and the inventory page is its first tab. FormCreate
    // selects index 0 to show it.
    pcInfo = new QTabWidget(this);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    ClientLayout()->addWidget(pcInfo);

    // Created without a parent; addTab reparents it to the tab widget.
    ts__Elements = new QWidget;
    ts__Elements->setObjectName(QStringLiteral("ts__Elements"));
    pcInfo->addTab(ts__Elements, QStringLiteral("&Inventaire"));
    auto* page = new QVBoxLayout(ts__Elements);
    page->setContentsMargins(2, 2, 2, 2);

    // Top row holds the style and sort buttons. InstantPopup opens their menus on a single click.
    auto* top = new QHBoxLayout;
    bbContainerStyle = new QToolButton(ts__Elements);
    bbContainerStyle->setObjectName(QStringLiteral("bbContainerStyle"));
    bbContainerStyle->setAutoRaise(true);
    bbContainerStyle->setPopupMode(QToolButton::InstantPopup);
    bbContainerStyle->setText(QStringLiteral("▦"));
    bbContainerSort = new QToolButton(ts__Elements);
    bbContainerSort->setObjectName(QStringLiteral("bbContainerSort"));
    bbContainerSort->setAutoRaise(true);
    bbContainerSort->setPopupMode(QToolButton::InstantPopup);
    bbContainerSort->setText(QStringLiteral("⇅"));
    bbContainerStyle->setIcon(EditorPicture(QStringLiteral("view-style")));
    bbContainerSort->setIcon(EditorPicture(QStringLiteral("view-sort")));
    top->addWidget(bbContainerStyle);
    top->addWidget(bbContainerSort);
    top->addStretch();
    page->addLayout(top);

    auto* middle = new QHBoxLayout;
    // Palette column on the left, at a fixed width. BuildPalette uses this width for every
    // palette's caption and bevel.
    paItems = new QWidget(ts__Elements);
    paItems->setObjectName(QStringLiteral("paItems"));
    paItems->setFixedWidth(89);
    m_paletteLayout = new QVBoxLayout(paItems);
    m_paletteLayout->setContentsMargins(0, 0, 0, 0);
    m_paletteLayout->setSpacing(0);
    // Trailing stretch. BuildPalette inserts each panel at count() - 1, so panels stack above it
    // and stay packed at the top.
    m_paletteLayout->addStretch();
    middle->addWidget(paItems);

    lvElements = new TElementListView(this, ts__Elements);
    lvElements->setObjectName(QStringLiteral("lvElements"));
    QPalette p = lvElements->palette();
    SetEnabledColor(p, QPalette::Base, QColor(0xFF, 0xFF, 0xE1));   // tool-tip background
    lvElements->setPalette(p);
    // Sorting goes through TElementItem::operator<, so CompareItems decides the order.
    lvElements->setSortingEnabled(true);
    // Renaming starts with the platform edit key or a click on an already selected item. The edit
    // reaches lvElementsEdited through itemChanged.
    lvElements->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    lvElements->setItemDelegate(new TNameItemDelegate(lvElements));
    middle->addWidget(lvElements, 1);
    page->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    sbUndelete = new QToolButton(ts__Elements);
    sbUndelete->setObjectName(QStringLiteral("sbUndelete"));
    sbDelete = new QToolButton(ts__Elements);
    sbDelete->setObjectName(QStringLiteral("sbDelete"));
    // Both trash buttons start disabled. UpdateButtons enables them once an element is set.
    for (QToolButton* b : {sbUndelete, sbDelete}) {
        b->setFixedSize(39, 38);
        b->setAutoRaise(true);
        b->setEnabled(false);
        bottom->addWidget(b);
    }
    sbUndelete->setText(QStringLiteral("↶"));
    sbDelete->setText(QStringLiteral("✕"));
    sbUndelete->setIcon(EditorPicture(QStringLiteral("untrash")));
    sbDelete->setIcon(EditorPicture(QStringLiteral("trash")));
    bottom->addStretch();
    page->addLayout(bottom);

    pmModels = new QMenu(this);
    pmModels->setObjectName(QStringLiteral("pmModels"));
    pmContainerStyle = new QMenu(this);
    pmContainerStyle->setObjectName(QStringLiteral("pmContainerStyle"));
    pmContainerSort = new QMenu(this);
    pmContainerSort->setObjectName(QStringLiteral("pmContainerSort"));
    // An exclusive action group keeps one style checked at a time. Each action calls SetViewStyle
    // with its number, from 0 to 3.
    auto* styles = new QActionGroup(this);
    auto addStyle = [this, styles](QAction*& a, const char* name, const QString& text, int style) {
        a = pmContainerStyle->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        styles->addAction(a);
        connect(a, &QAction::triggered, this, [this, style] { SetViewStyle(style); });
    };
    addStyle(meContainerStyle__asIcons, "meContainerStyle__asIcons", QStringLiteral("Icones"), 0);
    addStyle(meContainerStyle__AsSmallIcon, "meContainerStyle__AsSmallIcon", QStringLiteral("Petite icones"), 1);
    addStyle(meContainerStyle__asList, "meContainerStyle__asList", QStringLiteral("Liste"), 2);
    addStyle(meContainerStyle__asDetail, "meContainerStyle__asDetail", QStringLiteral("Détails"), 3);
    // Sorting uses the same pattern: 0 sorts by name, 1 sorts by type.
    auto* sorts = new QActionGroup(this);
    meContainerSort__SortByName = pmContainerSort->addAction(QStringLiteral("Classer par nom"));
    meContainerSort__SortByName->setObjectName(QStringLiteral("meContainerSort__SortByName"));
    meContainerSort__SortByType = pmContainerSort->addAction(QStringLiteral("Classer par type"));
    meContainerSort__SortByType->setObjectName(QStringLiteral("meContainerSort__SortByType"));
    for (QAction* a : {meContainerSort__SortByName, meContainerSort__SortByType}) {
        a->setCheckable(true);
        sorts->addAction(a);
    }
    connect(meContainerSort__SortByName, &QAction::triggered, this, [this] { SetSortMode(0); });
    connect(meContainerSort__SortByType, &QAction::triggered, this, [this] { SetSortMode(1); });
    bbContainerStyle->setMenu(pmContainerStyle);
    bbContainerSort->setMenu(pmContainerSort);

    // This label is never shown. BuildPalette reads it as a template, and its fixed 13 px height
    // is the minimum height of one caption line.
    laCaptionModel = new QLabel(this);
    laCaptionModel->setObjectName(QStringLiteral("laCaptionModel"));
    laCaptionModel->setFixedHeight(13);
    laCaptionModel->hide();

    connect(lvElements, &QListWidget::itemSelectionChanged, this, [this] { lvElementsSelectItem(); });
    connect(lvElements, &QListWidget::itemDoubleClicked, this, [this] { lvElementsDblClick(); });
    // m_filling is set while the form itself changes items. Without this guard, the form's own
    // setText and FillItem calls would be taken as user renames and would rename the element
    // again.
    connect(lvElements, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling)
            lvElementsEdited(item, item->text());
    });
    connect(sbDelete, &QToolButton::clicked, this, [this] { sbDeleteClick(); });
    connect(sbUndelete, &QToolButton::clicked, this, [this] { sbUndeleteClick(); });

    SetDesignSize(518, 523, 391, 389);
    // Starts in icon mode. FormCreate later only brings the check marks in line.
    SetViewStyle(0);
}

void TfmElementContainer::SetTrashRunner(TrashRunner runner)
{
    // Passing an empty function restores the trash dialog. The runner is shared by all forms.
    Runner() = runner ? std::move(runner) : TrashRunner(ShowTrash);
}

void TfmElementContainer::SetTrashQuestion(TrashQuestion question)
{
    Question() = question ? std::move(question) : TrashQuestion(AskInABox);
}

bool TfmElementContainer::AskTrashQuestion(QWidget* parent, const QString& caption, const QString& text)
{
    // Routes through the shared question, so a question installed with SetTrashQuestion also
    // covers this caller.
    return Question()(parent, caption, text);
}

void TfmElementContainer::FormCreate()
{
    // Both lists are emptied so the palettes defined next, and the buttons RebuildPalettes
    // creates, do not pile onto those from an earlier FormCreate.
    m_palettes.clear();
    m_buttons.clear();
    TfmElement::FormCreate();
    pcInfo->setCurrentIndex(0);
    // Children added or removed elsewhere (the object inspector, another
    // editor) show at once; a removed element never stays listed.
    if (TCoreServices* core = Core()) {
        // Only additions under the edited element refresh the list; additions elsewhere are
        // ignored.
        connect(core, &TCoreServices::elementAdded, this, [this](TElement* parent, TElement*) {
            if (Element() && parent == Element())
                RefreshItems();
        });
        // Any removal anywhere prunes the list, because the removed element may be listed as a
        // child or as a referrer.
        connect(core, &TCoreServices::elementRemoved, this, [this](TElement*) {
            if (Element()) {
                RemoveStaleItems();
                UpdateButtons();
            }
        });
    }
    // m_palettes must be filled before RebuildPalettes, which builds one panel per entry.
    DefinePalettes();
    RebuildPalettes();
    // Sort by type by default. The value is set directly without sorting, and ShowSortMode only
    // updates the menu check.
    m_sortMode = 1;
    ShowViewStyle();
    ShowSortMode();
}

void TfmElementContainer::SetElement(TElement* element)
{
    TfmElement::SetElement(element);
    UpdateButtons();
    // Clearing happens under m_filling so that dropping the old items is not treated as edits.
    m_filling = true;
    lvElements->clear();
    m_filling = false;
    if (element) {
        // Children are listed first, then referrers, each through AddChildItem. That call runs
        // ChildrenChanged once per item.
        for (TElement* c : element->Children())
            AddChildItem(c);
        for (TElement* r : element->Referrers())
            AddChildItem(r);
    }
}

void TfmElementContainer::LoadFromElement()
{
    TfmElement::LoadFromElement();
    TElement* e = Element();
    if (!e)
        return;
    // A model hides the inventory tab and skips the refresh. Any other element shows the tab and
    // brings the list up to date.
    const int tab = pcInfo->indexOf(ts__Elements);
    if (e->IsModel()) {
        pcInfo->setTabVisible(tab, false);
    } else {
        pcInfo->setTabVisible(tab, true);
        RefreshItems();
    }
}

void TfmElementContainer::UpdateControls()
{
    TfmElement::UpdateControls();
    UpdatePaletteButtons();
}

void TfmElementContainer::AfterTranslate()
{
    TfmElement::AfterTranslate();
    // After a language change, the palette hints and trash tool tips are set again from translated
    // texts.
    RefreshPaletteHints();
    sbDelete->setToolTip(window_texts::Tr("TrashDelete_hint", QStringLiteral("Mettre l'élément choisi à la corbeille")));
    sbUndelete->setToolTip(window_texts::Tr(
        "TrashOpen_hint",
        QStringLiteral("Ouvrir la corbeille\u00a0: récupérer les éléments supprimés ou les supprimer définitivement")));
}

// ---- Palettes ----------------------------------------------------------------------------

void TfmElementContainer::AddPalette(const QString& name, const QString& defaultCaption, int captionLines,
                                     const QList<TElementType>& kinds, int columns)
{
    TElemToolbar p;
    p.Name = name;
    p.DefaultCaption = defaultCaption;
    p.CaptionLines = captionLines;
    p.Kinds = kinds;
    // Columns is at least 1, so BuildPalette's division by the column count never divides by zero.
    p.Columns = qMax(1, columns);
    m_palettes.append(p);
}

// The kind's name is the DefaultName of a throwaway instance, which unique_ptr deletes on return.
// The result is empty if no class is found or Make returns null.
QString TfmElementContainer::KindName(TElementType kind) const
{
    TCoreServices* core = Core();
    const TElementClass* cls = core ? core->KindClass(kind) : ElementInfo(kind).ElementClass;
    if (!cls)
        return QString();
    std::unique_ptr<TElement> probe(cls->Make());
    return probe ? probe->DefaultName() : QString();
}

// Worked example: 5 kinds in 2 columns with h = 13 give (5 + 1) / 2 = 3 rows. The panel is then 3
// × 38 + 13 + 12 = 139 px high, and button i sits at x = (i % 2) × 43, y = (i / 2) × 38 + 18.
void TfmElementContainer::BuildPalette(int index)
{
    TElemToolbar& p = m_palettes[index];
    const int k = static_cast<int>(p.Kinds.size());
    const int c = p.Columns;
    // One line of the caption's font, at least the template's height.
    const int line = std::max(laCaptionModel->height(), laCaptionModel->fontMetrics().lineSpacing());
    // Several caption lines multiply the line height; 0 or 1 line gives a single line. For
    // example, 2 lines at 15 px give h = 30.
    const int h = p.CaptionLines > 1 ? p.CaptionLines * line : line;

    p.Panel = new QWidget(paItems);
    p.Panel->setObjectName(QStringLiteral("paPalette_") + p.Name);
    p.Panel->setFixedHeight((k + c - 1) / c * kButtonHeight + h + 12);
    // Inserted before the trailing stretch, so panels keep the order of m_palettes.
    m_paletteLayout->insertWidget(m_paletteLayout->count() - 1, p.Panel);

    p.Label = new QLabel(p.Panel);
    p.Label->setObjectName(QStringLiteral("late__") + p.Name);
    p.Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    TCoreServices* core = Core();
    p.Label->setText(core ? core->TranslateKey(p.Name, p.DefaultCaption) : p.DefaultCaption);
    p.Label->setWordWrap(true);
    p.Label->setGeometry(0, 0, paItems->width(), h);

    // A palette without kinds shows only its caption: it gets no bevel and no buttons.
    if (k > 0) {
        p.Bevel = new QFrame(p.Panel);
        p.Bevel->setFrameShape(QFrame::HLine);
        p.Bevel->setFrameShadow(QFrame::Sunken);
        p.Bevel->setGeometry(0, h, paItems->width(), 4);
        // base counts the buttons built by earlier palettes, so each tag is a global index into
        // m_buttons. Button i of this palette is m_buttons[base + i], which is what btnModelClick
        // and btnModelContextPopup look up.
        const int base = static_cast<int>(m_buttons.size());
        for (int i = 0; i < k; ++i) {
            const TElementType kind = p.Kinds.at(i);
            auto* b = new QToolButton(p.Panel);
            b->setObjectName(QStringLiteral("btnKind%1").arg(static_cast<int>(kind)));
            b->setAutoRaise(true);
            b->setGeometry((i % c) * kButtonWidth, (i / c) * kButtonHeight + h + 5, kButtonWidth,
                           kButtonHeight);
            const int image = core ? core->KindImageIndex(kind) : ElementInfo(kind).ImageIndex;
            b->setIcon(ElementKindIcon(image));
            b->setIconSize(QSize(32, 32));
            b->setToolTip(KindName(kind));
            b->setProperty("Tag", base + i);
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            const int tag = base + i;
            connect(b, &QToolButton::clicked, this, [this, tag] { btnModelClick(tag); });
            // A right click fills the model menu for this kind and shows it only when at least one
            // model matches.
            connect(b, &QToolButton::customContextMenuRequested, this, [this, tag, b](const QPoint& pos) {
                btnModelContextPopup(tag);
                if (!pmModels->isEmpty())
                    pmModels->popup(b->mapToGlobal(pos));
            });
            m_buttons.append({b, kind});
        }
    }
}

void TfmElementContainer::RebuildPalettes()
{
    // Buttons are deleted before their panels. Deleting a panel first would destroy its child
    // buttons and leave the pointers in m_buttons to be deleted a second time.
    for (TElemToolBtn& b : m_buttons)
        delete b.Button;
    m_buttons.clear();
    for (TElemToolbar& p : m_palettes) {
        if (!p.Panel)
            continue;
        delete p.Panel;   // with its label and bevel
        p.Panel = nullptr;
        p.Label = nullptr;
        p.Bevel = nullptr;
    }
    // Panels are rebuilt in order, so tags start again from 0 and match the new m_buttons.
    for (int i = 0; i < m_palettes.size(); ++i)
        BuildPalette(i);
}

void TfmElementContainer::UpdatePaletteButtons()
{
    TCoreServices* core = Core();
    TElement* e = Element();
    for (const TElemToolBtn& b : std::as_const(m_buttons)) {
        const TElementClass* cls = core ? core->KindClass(b.Kind) : ElementInfo(b.Kind).ElementClass;
        // A button is enabled only when an element is set and can contain the kind's class. It is
        // shown only when the core allows the kind; without a core, every button shows.
        b.Button->setEnabled(e && cls && e->CanContain(cls));
        b.Button->setVisible(core ? core->KindAllowed(b.Kind) : true);
    }
}

void TfmElementContainer::RefreshPaletteHints()
{
    for (const TElemToolBtn& b : std::as_const(m_buttons))
        b.Button->setToolTip(KindName(b.Kind));
}

int TfmElementContainer::PaletteButtonIndex(TElementType kind) const
{
    // Linear search returning the first button of the kind, or -1 if none. CompareItems uses this
    // index as the rank of the kind.
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i).Kind == kind)
            return i;
    return -1;
}

void TfmElementContainer::EnablePaletteButton(TElementType kind, bool enabled)
{
    const int i = PaletteButtonIndex(kind);
    if (i >= 0)
        m_buttons.at(i).Button->setEnabled(enabled);
}

// ---- Children list ----------------------------------------------------------------------

TElement* TfmElementContainer::ItemElement(const QListWidgetItem* item) const
{
    // FillItem stores the element pointer as an integer in UserRole; this reads it back. A null
    // item gives null.
    return item ? reinterpret_cast<TElement*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

QListWidgetItem* TfmElementContainer::ItemOf(const TElement* element) const
{
    for (int i = 0; i < lvElements->count(); ++i)
        if (ItemElement(lvElements->item(i)) == element)
            return lvElements->item(i);
    return nullptr;
}

bool TfmElementContainer::IsOwnElement(const TElement* element) const
{
    // True only when an element is set and its ContainsElement accepts the given one. Delete,
    // rename and drag require this in addition to IsChild.
    return element && Element() && Element()->ContainsElement(element);
}

void TfmElementContainer::FillItem(QListWidgetItem* item, TElement* element)
{
    TCoreServices* core = Core();
    // Items the edited element excludes count as linked. They get the linked image and are neither
    // editable nor draggable.
    const bool linked = Element() && Element()->ExcludesElement(element);
    const int image = core ? core->ElementImageIndex(element, linked)
                           : (linked ? ElementInfo(element->ElementType()).LinkedImageIndex
                                     : ElementInfo(element->ElementType()).ImageIndex);
    item->setText(element->Name());
    item->setIcon(ElementKindIcon(image));
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
    // UserRole + 1 holds the kind, which sorting by type reads; UserRole + 2 holds the image
    // index.
    item->setData(Qt::UserRole + 1, static_cast<int>(element->ElementType()));
    item->setData(Qt::UserRole + 2, image);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!linked)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    item->setFlags(flags);
}

void TfmElementContainer::AddChildItem(TElement* child)
{
    if (!child)
        return;
    // The guard spans filling and inserting the item, so neither is mistaken for a user rename.
    m_filling = true;
    auto* item = new TElementItem(this);
    FillItem(item, child);
    // A child restored from the trash stands at its place among its
    // siblings: before the item of the sibling that follows it.
    int row = lvElements->count();
    if (TElement* e = Element()) {
        // Example: with children [A, B, C], restoring B gives at = 1, and B goes in at C's row. A
        // last child, or a referrer whose index is -1, goes at the end.
        const qsizetype at = e->Children().indexOf(child);
        if (at >= 0 && at + 1 < e->Children().size())
            for (int i = 0; i < lvElements->count(); ++i)
                if (ItemElement(lvElements->item(i)) == e->Children().at(at + 1)) {
                    row = i;
                    break;
                }
    }
    lvElements->insertItem(row, item);
    m_filling = false;
    ChildrenChanged();
}

bool TfmElementContainer::IsChild(const TElement* object) const
{
    TElement* e = Element();
    if (!e || !object)
        return false;
    for (const TElement* c : e->Children())
        if (c == object)
            return true;
    for (const TElement* r : e->Referrers())
        if (r == object)
            return true;
    return false;
}

void TfmElementContainer::RemoveStaleItems()
{
    m_filling = true;
    // The row advances only when an item is kept, because takeItem moves the later rows up by one.
    for (int i = 0; i < lvElements->count();) {
        if (!IsChild(ItemElement(lvElements->item(i))))
            delete lvElements->takeItem(i);
        else
            ++i;
    }
    m_filling = false;
}

void TfmElementContainer::AddMissingItems()
{
    TElement* e = Element();
    if (!e)
        return;
    const QList<TElement*> children = e->Children();
    const QList<TElement*> referrers = e->Referrers();
    // ItemOf prevents duplicates, so only elements without an item are added: children first, then
    // referrers.
    for (TElement* c : children)
        if (!ItemOf(c))
            AddChildItem(c);
    for (TElement* r : referrers)
        if (!ItemOf(r))
            AddChildItem(r);
}

void TfmElementContainer::RefreshElementLists()
{
    if (Element() && !Element()->IsModel())
        RefreshItems();
}

void TfmElementContainer::RefreshItems()
{
    // Stale items are removed, missing ones added, then names synced. Items are resorted only when
    // a name changed, since the name is a sort key.
    RemoveStaleItems();
    AddMissingItems();
    // Names changed elsewhere show at once.
    m_filling = true;
    bool renamed = false;
    for (int i = 0; i < lvElements->count(); ++i) {
        QListWidgetItem* item = lvElements->item(i);
        const TElement* e = ItemElement(item);
        if (e && item->text() != e->Name()) {
            item->setText(e->Name());
            renamed = true;
        }
    }
    m_filling = false;
    if (renamed)
        lvElements->sortItems();
}

void TfmElementContainer::UpdateButtons()
{
    TElement* e = Element();
    QListWidgetItem* item = lvElements->currentItem();
    // Delete needs a selected item whose element is a listed own child. Undelete needs a non-empty
    // trash on the edited element.
    const bool selected = item && item->isSelected();
    TElement* chosen = selected ? ItemElement(item) : nullptr;
    sbDelete->setEnabled(e && IsChild(chosen) && IsOwnElement(chosen));
    sbUndelete->setEnabled(e && !e->TrashList().isEmpty());
}

int TfmElementContainer::CompareItems(const QListWidgetItem* a, const QListWidgetItem* b) const
{
    // By type, items rank by the palette position of their kind. A kind without a button ranks -1,
    // ahead of every other kind. Example: ranks 0 and 3 give d = -3, so the first item comes
    // first.
    if (m_sortMode == 1) {
        const auto ka = static_cast<TElementType>(a->data(Qt::UserRole + 1).toInt());
        const auto kb = static_cast<TElementType>(b->data(Qt::UserRole + 1).toInt());
        if (ka != kb) {
            const int d = PaletteButtonIndex(ka) - PaletteButtonIndex(kb);
            if (d != 0)
                return d;
        }
    }
    // Equal rank, or sorting by name, falls back to a case-insensitive name comparison.
    return a->text().compare(b->text(), Qt::CaseInsensitive);
}

void TfmElementContainer::ShowViewStyle()
{
    // Only the menu check changes here. Any value other than 1 to 3 checks the icons action.
    switch (m_viewStyle) {
    case 1: meContainerStyle__AsSmallIcon->setChecked(true); break;
    case 2: meContainerStyle__asList->setChecked(true); break;
    case 3: meContainerStyle__asDetail->setChecked(true); break;
    default: meContainerStyle__asIcons->setChecked(true); break;
    }
}

void TfmElementContainer::ShowSortMode()
{
    if (m_sortMode == 1)
        meContainerSort__SortByType->setChecked(true);
    else
        meContainerSort__SortByName->setChecked(true);
}

void TfmElementContainer::SetViewStyle(int style)
{
    m_viewStyle = style;
    // Style 0 shows wrapping icons. Style 1 shows small icons in rows. Style 2 shows top-to-bottom
    // columns that wrap. Style 3, and any other value, shows a single column.
    switch (style) {
    case 0:
        lvElements->setViewMode(QListView::IconMode);
        lvElements->setIconSize(QSize(32, 32));
        lvElements->setWrapping(true);
        break;
    case 1:
        lvElements->setViewMode(QListView::ListMode);
        lvElements->setFlow(QListView::LeftToRight);
        lvElements->setIconSize(QSize(16, 16));
        lvElements->setWrapping(true);
        break;
    default:
        lvElements->setViewMode(QListView::ListMode);
        lvElements->setFlow(QListView::TopToBottom);
        lvElements->setIconSize(QSize(16, 16));
        lvElements->setWrapping(style == 2);
        break;
    }
    // These properties are set after every mode change, so the result does not depend on what
    // setViewMode left behind. Static movement stops items from being rearranged inside the view.
    lvElements->setMovement(QListView::Static);
    lvElements->setResizeMode(QListView::Adjust);
    lvElements->setDragEnabled(true);
    ShowViewStyle();
}

void TfmElementContainer::SetSortMode(int mode)
{
    // Only 1 means by type; every other value means by name.
    m_sortMode = mode == 1 ? 1 : 0;
    ShowSortMode();
    lvElements->sortItems();
}

// ---- Creating children ----------------------------------------------------------------------

void TfmElementContainer::btnModelClick(int tag)
{
    TElement* e = Element();
    TCoreServices* core = Core();
    // tag indexes m_buttons. An out-of-range tag, no element, or a refused class does nothing.
    if (!e || tag < 0 || tag >= m_buttons.size())
        return;
    const TElementType kind = m_buttons.at(tag).Kind;
    const TElementClass* cls = core ? core->KindClass(kind) : ElementInfo(kind).ElementClass;
    if (!cls || !e->CanContain(cls))
        return;
    TElement* child = TElement::CreateNew(*cls, e);
    // The new child may already be listed, for example through the elementAdded refresh, so it is
    // added only if missing.
    if (!ItemOf(child))
        AddChildItem(child);
    child->AfterInsert(true);
}

void TfmElementContainer::btnModelContextPopup(int tag)
{
    // The menu is cleared first so actions from the previous popup go away. Without a core or with
    // a bad tag, it stays empty and the caller shows nothing.
    pmModels->clear();
    TCoreServices* core = Core();
    if (!core || tag < 0 || tag >= m_buttons.size())
        return;
    const TElementType kind = m_buttons.at(tag).Kind;
    const TModelList& models = core->Models();
    // Each action carries the model's index in the core's model list, not its position in the
    // menu.
    for (int i = 0; i < models.Count(); ++i) {
        TElement* model = models.Entry(i)->Model();
        if (!model || model->ElementType() != kind)
            continue;
        QAction* a = pmModels->addAction(model->Name());
        a->setProperty("Tag", i);
        connect(a, &QAction::triggered, this, [this, i] { mePopupItemModelClick(i); });
    }
}

void TfmElementContainer::mePopupItemModelClick(int modelIndex)
{
    TElement* e = Element();
    TCoreServices* core = Core();
    // The index is checked again because the model list may have changed since the menu was built.
    if (!e || !core || modelIndex < 0 || modelIndex >= core->Models().Count())
        return;
    TElement* model = core->Models().Entry(modelIndex)->Model();
    if (!model || !e->CanContain(&model->ElementClass()))
        return;
    TElement* child = TElement::CreateFromModel(e, model, QString());
    if (!child)
        return;
    if (!ItemOf(child))
        AddChildItem(child);
    child->AfterInsert(false);
}

// ---- List handlers ----------------------------------------------------------------------------

void TfmElementContainer::lvElementsDblClick()
{
    QListWidgetItem* item = lvElements->currentItem();
    // Opens the editor only for a selected item whose element is still listed as a child or
    // referrer.
    if (TElement* e = item && item->isSelected() ? ItemElement(item) : nullptr)
        if (IsChild(e))
            e->OpenEditor();
}

QString TfmElementContainer::lvElementsEdited(QListWidgetItem* item, const QString& newName)
{
    TElement* e = ItemElement(item);
    // Returns an empty string when the rename is refused, meaning the element is missing,
    // unlisted, or not the form's own.
    if (!e || !IsChild(e) || !IsOwnElement(e))
        return QString();
    // The name as the element will bear it (see ElementNameText): its
    // uniqueness is that of the name kept.
    QString name = ElementNameText(newName);
    // The name is cleared first so the element's current name does not count as taken. Example:
    // renaming "Mur" to "Mur" keeps "Mur", while a name another element holds goes through
    // UniqueName.
    e->Rename(QString());
    // An empty or fully filtered name falls back to the element's default name.
    if (name.isEmpty())
        name = e->DefaultName();
    TElement* root = e->Root();
    if (root->NameExists(name))
        name = root->UniqueName(name);
    e->Rename(name);
    // The list shows the name as the element bears it (as the file keeps it).
    m_filling = true;
    if (QListWidgetItem* shown = ItemOf(e))
        shown->setText(e->Name());
    m_filling = false;
    return e->Name();
}

void TfmElementContainer::sbDeleteClick()
{
    QListWidgetItem* item = lvElements->currentItem();
    if (!item || !item->isSelected())
        return;
    TElement* e = ItemElement(item);
    // The edited element itself is never moved to the trash from its own list.
    if (!IsChild(e) || !IsOwnElement(e) || e == Element())
        return;
    // A zone goes with all its elements: one question first (the trash
    // gives them back). The surfaces of other zones linked to it count as
    // exterior while it is in the trash: the question names them.
    const auto* zone = dynamic_cast<const TElemZone*>(e);
    const QList<TElement*> linked = zone ? zone->SurfacesLinkedFromOtherZones() : QList<TElement*>();
    // An empty zone with no linked surfaces goes to the trash without a question.
    if (zone && (e->ChildCount() > 0 || !linked.isEmpty())) {
        // Its own elements, the walls' windows included.
        const std::function<int(const TElement*)> count = [&count](const TElement* parent) {
            int n = 0;
            for (const TElement* c : parent->Children())
                n += 1 + count(c);
            return n;
        };
        const int elements = count(e);
        QString text = elements > 1
                           ? window_texts::Tr("TrashZoneWithElements",
                                              QStringLiteral(u"Mettre la zone «\u00a0%1\u00a0» et ses %2 éléments à la corbeille\u00a0? "
                                                             "Vous pourrez les y récupérer."))
                                 .arg(e->Name(), QString::number(elements))
                       : elements == 1
                           ? window_texts::Tr("TrashZoneWithElement",
                                              QStringLiteral(u"Mettre la zone «\u00a0%1\u00a0» et son élément à la corbeille\u00a0? "
                                                             "Vous pourrez les y récupérer."))
                                 .arg(e->Name())
                           : window_texts::Tr("TrashZone", QStringLiteral(u"Mettre la zone «\u00a0%1\u00a0» à la corbeille\u00a0? "
                                                                          "Vous pourrez l'y récupérer."))
                                 .arg(e->Name());
        if (!linked.isEmpty()) {
            QStringList names;
            for (const TElement* surface : linked)
                names.append(TElemZone::NameWithZone(surface));
            text += QStringLiteral("\n\n")
                    + window_texts::Tr("TrashZoneLinked",
                                       QStringLiteral(u"Les éléments d'autres zones liés à elle compteront contre "
                                                      u"l'extérieur jusqu'à ce qu'elle soit récupérée\u00a0: %1."))
                          .arg(names.join(QStringLiteral(", ")));
        }
        // When the answer is No, nothing happens.
        if (!Question()(this, window_texts::KeyText("fmTrash_caption", QStringLiteral("Corbeille")), text))
            return;
        // The item is looked up again after the modal question, because the list may have been
        // refreshed meanwhile and the old item deleted.
        item = ItemOf(e);
        if (!item)
            return;
    }
    m_filling = true;
    // The item leaves the list under the guard before the element moves to the trash.
    delete lvElements->takeItem(lvElements->row(item));
    m_filling = false;
    e->MoveToTrash();
    UpdateButtons();
    ChildrenChanged();
}

void TfmElementContainer::sbUndeleteClick()
{
    if (!Element())
        return;
    // The runner gets the edited element. The buttons and ChildrenChanged are updated once it
    // returns.
    Runner()(Element());
    UpdateButtons();
    ChildrenChanged();
}

// ---- Drag and drop ---------------------------------------------------------------------------------

bool TfmElementContainer::CanStartDrag(THVDragObject& object) const
{
    QListWidgetItem* item = lvElements->currentItem();
    TElement* e = item && item->isSelected() ? ItemElement(item) : nullptr;
    // Only a selected, listed, own child can be dragged, and always as a copy.
    if (!e || !IsChild(e) || !IsOwnElement(e))
        return false;
    object = THVDragObject::CreateForElement(e, THVDragObject::dmCopy);
    return true;
}

bool TfmElementContainer::lvElementsDragOver(const THVDragObject& object) const
{
    // The drag mode is not checked here; only whether the element can contain the dragged class.
    TElement* e = Element();
    return e && object.ElementClass && e->CanContain(object.ElementClass);
}

void TfmElementContainer::lvElementsDragDrop(const THVDragObject& object)
{
    TElement* e = Element();
    // The containment check is repeated because dropEvent accepts the drop without it.
    if (!lvElementsDragOver(object))
        return;
    switch (object.Mode) {
    // Creates the child the same way a palette button does.
    case THVDragObject::dmNew: {
        TElement* child = TElement::CreateNew(*object.ElementClass, e);
        if (!ItemOf(child))
            AddChildItem(child);
        child->AfterInsert(true);
        break;
    }
    case THVDragObject::dmCopy: {
        // An element that is already a direct child is not copied again into the same container.
        // The duplicate is not added to the list here.
        if (!object.Element || e->Children().contains(object.Element))
            return;
        TElement* copy = object.Element->Duplicate(e);
        copy->AfterInsert(false);
        break;
    }
    case THVDragObject::dmFromModel: {
        // Only a model can be the source of a from-model drop.
        if (!object.Element || !object.Element->IsModel())
            return;
        TElement* child = TElement::CreateFromModel(e, object.Element, QString());
        if (!child)
            return;
        if (!ItemOf(child))
            AddChildItem(child);
        child->AfterInsert(false);
        break;
    }
    default:
        break;
    }
}
