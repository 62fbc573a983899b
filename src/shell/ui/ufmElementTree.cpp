/*
 * Builds the element-tree tool window: a project page whose tree mirrors the open building's
 * element hierarchy with a find list beside it, and a library page listing model kinds with their
 * models below them. Each node keeps a raw pointer under ElementRole, to its element or, for a
 * library kind node, to the element class, and every lookup walks the tree comparing those
 * pointers. The data module's signals drive the changes: adds, renames and removals update nodes
 * and find entries, then the check marks of the whole project tree are recomputed. m_filling is
 * raised while the code writes library texts itself, so ItemChanged does not take them for user
 * renames.
 */
#include "ufmElementTree.h"

#include "editors/uNameField.h"
#include "model/ui/uGuiWindowTitle.h"

#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "reports/udmReportItaly.h"
#include "uNormTables.h"
#include "envelope/uElemEnveloppe.h"
#include "uErrors.h"
#include "model/ui/uGuiScreenFit.h"
#include "model/ui/uGuiTranslater.h"
#include "uModels.h"
#include "shell/uShellPort.h"
#include "editors/uHVDragObject.h"

#include <QApplication>
#include <QPixmap>
#include <QPainter>
#include <QHash>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Reads the pointer kept under ElementRole; a null item, or a node without that role such as the
// library root, gives nullptr. On a library kind node the pointer is an element class, so callers
// use this only on project nodes or on level-2 library nodes.
TElement* ElementOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TElement*>(item->data(0, TfmObjectInspector::ElementRole).value<void*>()) : nullptr;
}

// Counts ancestors: a top-level item is 0, its child 1, a grandchild 2, and a null item 0. In the
// library, 0 is the root, 1 a kind and 2 a model.
int LevelOf(const QTreeWidgetItem* item)
{
    int level = 0;
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// Project nodes: different kinds by kind number, the same kind by name
// without regard to case.
class TElementNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Example: a wall and a window compare by their ElementType numbers, whatever their names. Two
    // walls "mur B" and "Mur a" compare by text without case, so "Mur a" comes first. Nodes
    // lacking an element fall back to the text compare.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const TElement* a = ElementOf(this);
        const TElement* b = ElementOf(&other);
        if (a && b && a->ElementType() != b->ElementType())
            return a->ElementType() < b->ElementType();
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// The library tree: model nodes drag out as "new element linked to the
// model"; elements and palette kinds dropped on it become models.
class TRepositoryTree : public QTreeWidget {
public:
    // Drags both ways. The drop indicator is hidden because a drop never puts an item at the drop
    // position: DropOnLibrary hands it to the model list instead.
    TRepositoryTree(TfmObjectInspector& owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(false);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    // Replaces QTreeWidget's own drag. Only a selected model node starts one, carrying a
    // THVDragObject in dmFromModel mode instead of the item's default mime data, so the root and
    // the kind nodes start nothing. exec runs until the drop ends.
    void startDrag(Qt::DropActions) override
    {
        TElement* model = m_owner.SelectedModel();
        if (!model)
            return;
        const THVDragObject object = THVDragObject::CreateForElement(model, THVDragObject::dmFromModel);
        auto* drag = new QDrag(this);
        drag->setMimeData(new THVDragMimeData(object));
        drag->setPixmap(object.DragImage());
        drag->setHotSpot(THVDragObject::HotSpot());
        drag->exec(Qt::CopyAction);
    }
    static bool Acceptable(const QMimeData* data)
    {
        // Refuses foreign mime data, drags that came from a model (the library's own drags) and
        // classes the model list will not take. Enter and move both use it, so the cursor shows
        // the refusal over the whole tree.
        const THVDragMimeData* d = THVDragMimeData::From(data);
        return d && d->Object().Mode != THVDragObject::dmFromModel
            && TModelList::AcceptsClass(d->Object().ElementClass);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (Acceptable(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (Acceptable(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        // The drop counts as accepted only when DropOnLibrary actually made a model.
        const THVDragMimeData* d = THVDragMimeData::From(event->mimeData());
        if (d && m_owner.DropOnLibrary(d->Object()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    TfmObjectInspector& m_owner;
};

QIcon StateIcon(int state)
{
    // State 0 gets the apply icon. Any other value, 1 (refused) or 2 (something below refused),
    // gets the warning icon.
    return QApplication::style()->standardIcon(state == 0 ? QStyle::SP_DialogApplyButton
                                                          : QStyle::SP_MessageBoxWarning);
}

// A project node's picture: its kind's image, then its state mark.
constexpr int kNodeImage = 16;
// Two 16-pixel images side by side with a 2-pixel gap: 34 by 16.
const QSize kNodeIconSize(2 * kNodeImage + 2, kNodeImage);

QIcon NodeIcon(int kindImage, int state)
{
    // The key is the kind image and "ready or not", because states 1 and 2 draw the same mark:
    // kind image 5 with state 1 and with state 2 both map to (5, false). The static cache lasts
    // for the program's run and is shared by every window.
    static QHash<QPair<int, bool>, QIcon> cache;
    const QPair<int, bool> key(kindImage, state == 0);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QPixmap picture(kNodeIconSize);
    picture.fill(Qt::transparent);
    {
        // The painter is scoped so that it ends before the pixmap is turned into the icon.
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, ElementKindPixmap(kindImage, kNodeImage));
        painter.drawPixmap(kNodeImage + 2, 0, StateIcon(state).pixmap(kNodeImage, kNodeImage));
    }
    const QIcon icon(picture);
    cache.insert(key, icon);
    return icon;
}

} // namespace

// Builds both pages, then wires the widget and data-module signals. Translation comes before
// placement so that TitleWidth sees the translated title. FillTree comes last and also fills the
// library.
TfmObjectInspector::TfmObjectInspector(TdmHelvora& dm, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dm(dm)
{
    setObjectName(QStringLiteral("fmObjectInspector"));
    setWindowTitle(QStringLiteral("Liste des éléments"));
    // Narrow margins: the window is 200 pixels wide.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    pcInfo = new QTabWidget(this);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    layout->addWidget(pcInfo);

    ts__ProjectTab = new QWidget(pcInfo);
    ts__ProjectTab->setObjectName(QStringLiteral("ts__ProjectTab"));
    auto* projectLayout = new QVBoxLayout(ts__ProjectTab);
    projectLayout->setContentsMargins(4, 4, 4, 4);
    cbFindElem = new QComboBox(ts__ProjectTab);
    cbFindElem->setObjectName(QStringLiteral("cbFindElem"));
    // The window's narrow width does not follow its longest entry.
    cbFindElem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Room for at least eight characters plus the icon.
    cbFindElem->setMinimumContentsLength(8);
    projectLayout->addWidget(cbFindElem);
    tvElements = new QTreeWidget(ts__ProjectTab);
    tvElements->setObjectName(QStringLiteral("tvElements"));
    tvElements->setHeaderHidden(true);
    tvElements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting through TElementNode::operator< groups nodes by kind, then orders them by name, and
    // keeps that order as nodes are added or renamed.
    tvElements->setSortingEnabled(true);
    // Matches the combined kind-and-state picture, so neither half is scaled.
    tvElements->setIconSize(kNodeIconSize);
    tvElements->sortByColumn(0, Qt::AscendingOrder);
    projectLayout->addWidget(tvElements);
    pcInfo->addTab(ts__ProjectTab, QStringLiteral("&Projet"));

    ts__RepositoryTab = new QWidget(pcInfo);
    ts__RepositoryTab->setObjectName(QStringLiteral("ts__RepositoryTab"));
    auto* repositoryLayout = new QVBoxLayout(ts__RepositoryTab);
    repositoryLayout->setContentsMargins(4, 4, 4, 4);
    tvRepository = new TRepositoryTree(*this, ts__RepositoryTab);
    tvRepository->setObjectName(QStringLiteral("tvRepository"));
    tvRepository->setHeaderHidden(true);
    // Only model nodes can be edited, because AddModelNode gives just them ItemIsEditable. The
    // root and the kind nodes lack that flag.
    tvRepository->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tvRepository->setItemDelegate(new TNameItemDelegate(tvRepository));
    tvRepository->setContextMenuPolicy(Qt::CustomContextMenu);
    repositoryLayout->addWidget(tvRepository);
    auto* libButtons = new QHBoxLayout;
    bb__OpenModel = new QPushButton(QStringLiteral("Ouvrir"), ts__RepositoryTab);
    bb__OpenModel->setObjectName(QStringLiteral("bb__OpenModel"));
    bb__OpenModel->setToolTip(QStringLiteral("Ouvrir un fichier model"));
    bb__SaveModel = new QPushButton(QStringLiteral("Sauver"), ts__RepositoryTab);
    bb__SaveModel->setObjectName(QStringLiteral("bb__SaveModel"));
    bb__SaveModel->setToolTip(QStringLiteral("Sauver dans un fichier un élément"));
    libButtons->addWidget(bb__OpenModel);
    libButtons->addWidget(bb__SaveModel);
    repositoryLayout->addLayout(libButtons);
    pcInfo->addTab(ts__RepositoryTab, QStringLiteral("&Dépot"));

    pmLibContext = new QMenu(this);
    pmLibContext->setObjectName(QStringLiteral("pmLibContext"));
    // The separator ends the instance items that PrepareLibraryMenu rebuilds above it; "Effacer"
    // stays below it.
    meLibContextSep = pmLibContext->addSeparator();
    meLibContextSep->setObjectName(QStringLiteral("meLibContextSep"));
    me__Delete = pmLibContext->addAction(QStringLiteral("&Effacer"));
    me__Delete->setObjectName(QStringLiteral("me__Delete"));

    bb__close = new QPushButton(QStringLiteral("&Fermer"), this);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    layout->addWidget(bb__close);

    connect(bb__close, &QPushButton::clicked, this, &QWidget::close);
    connect(bb__OpenModel, &QPushButton::clicked, this, [this] { m_dm.OpenModelFile(); });
    connect(bb__SaveModel, &QPushButton::clicked, this, [this] { m_dm.SaveModelFile(); });
    // Deletes whichever model is selected, which PrepareLibraryMenu makes the right-clicked one.
    connect(me__Delete, &QAction::triggered, this, &TfmObjectInspector::me__DeleteClick);
    // Each text change of a library node arrives here, including the code's own unless m_filling
    // is raised.
    connect(tvRepository, &QTreeWidget::itemChanged, this, &TfmObjectInspector::ItemChanged);
    // Keeps "Sauver" enabled only while a model node is current.
    connect(tvRepository, &QTreeWidget::currentItemChanged, this, [this] { UpdateLibraryButtons(); });
    connect(tvRepository, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click anywhere but on a model node shows no menu, because PrepareLibraryMenu
        // returns nullptr there.
        if (QMenu* menu = PrepareLibraryMenu(tvRepository->itemAt(at)))
            menu->popup(tvRepository->viewport()->mapToGlobal(at));
    });
    // Double clicks open the editor of the element or model.
    connect(tvElements, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) {
        if (TElement* e = ElementOf(item))
            e->OpenEditor();
    });
    connect(tvRepository, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) {
        // Only model nodes open: a kind node holds a class pointer, which must not be used as an
        // element.
        if (LevelOf(item) == 2)
            if (TElement* model = ElementOf(item))
                model->OpenEditor();
    });
    // activated fires on a user's choice only, not on setCurrentIndex, so ShowSelectionInFindList
    // does not loop back into the tree.
    connect(cbFindElem, qOverload<int>(&QComboBox::activated), this,
            &TfmObjectInspector::SelectElementOfFindEntry);
    // The find list shows the element selected in the tree, and nothing when
    // the selection is gone.
    connect(tvElements, &QTreeWidget::currentItemChanged, this, &TfmObjectInspector::ShowSelectionInFindList);
    // The current item can stay while its selection is cleared, which currentItemChanged alone
    // would miss.
    connect(tvElements, &QTreeWidget::itemSelectionChanged, this, &TfmObjectInspector::ShowSelectionInFindList);

    connect(&m_dm, &TCoreServices::elementAdded, this, &TfmObjectInspector::AddElementNode);
    // elementChanged also selects the node; elementNodeChanged only refreshes its text and marks.
    connect(&m_dm, &TCoreServices::elementChanged, this, [this](TElement* e) { UpdateElementNode(e, true); });
    connect(&m_dm, &TCoreServices::elementNodeChanged, this,
            [this](TElement* e) { UpdateElementNode(e, false); });
    connect(&m_dm, &TCoreServices::elementRemoved, this, &TfmObjectInspector::RemoveElementNode);
    // Repainting stops for a batch of changes; the first end turns it back on, with no nesting
    // count.
    connect(&m_dm, &TCoreServices::treeUpdateBegin, this, &TfmObjectInspector::BeginTreeUpdate);
    connect(&m_dm, &TCoreServices::treeUpdateEnd, this, &TfmObjectInspector::EndTreeUpdate);
    connect(&m_dm, &TCoreServices::modelAdded, this, [this](TModelElement* m) { AddModelNode(m, true); });
    connect(&m_dm, &TCoreServices::modelRemoved, this, &TfmObjectInspector::RemoveModelNode);
    // Any change of the model list rebuilds the whole library.
    connect(&m_dm, &TCoreServices::modelsChanged, this, &TfmObjectInspector::FillLibrary);
    connect(&m_dm, &TCoreServices::calcTypeChanged, this, &TfmObjectInspector::CalcTypeChanged);

    TGuiTranslater(m_dm.Translator()).TranslateForm(this);
    PlaceBelowMainWindow(parent);
    pcInfo->setCurrentWidget(ts__ProjectTab);
    FillTree();
    UpdateLibraryButtons();
}

// Without a main window the window goes to the top-left of the screen's available area, or of a
// 1024 by 768 area when no screen is found. Example: main frame at left 0 with bottom 99,
// available bottom 1079: top is 100 and the height is 1080 − 100 − 50 = 930, less the frame's top
// and bottom, never below the minimum size hint. resize sets the client size, which is why the
// frame margins are taken off.
void TfmObjectInspector::PlaceBelowMainWindow(QWidget* mainWindow)
{
    // Below the main window at its left edge, 200 pixels wide, down to 50
    // pixels above the screen's bottom.
    QScreen* on = mainWindow ? mainWindow->window()->screen() : screen();
    const QRect area = on ? on->availableGeometry() : QRect(0, 0, 1024, 768);
    int left = area.left();
    int top = area.top();
    if (mainWindow) {
        const QRect frame = mainWindow->window()->frameGeometry();
        left = frame.left();
        top = frame.bottom() + 1;
    }
    // The frame counts in the width and the height.
    const QMargins frame = FrameMargins(this);
    MoveFrameTo(this, QPoint(left, top));
    resize(std::max(kWidth, TitleWidth()) - frame.left() - frame.right(),
           std::max(minimumSizeHint().height(), area.bottom() + 1 - top - 50 - frame.top() - frame.bottom()));
}

QString TfmObjectInspector::KindName(const TElement* element) const
{
    // The element's default name stands for its kind's name; null gives an empty string.
    return element ? element->DefaultName() : QString();
}

// ---- Project tree -----------------------------------------------------------------

namespace {
// An element's own mark, as the check list holds it: its own checks, the
// values put in place that wait for the user, a surface that waits with
// the unheated zone it takes its reduction factor from, and under the
// Italian method a building that holds declared degree days no place in
// Italy has.
int OwnState(TElement* element, int calcType)
{
    // Gives 1 or 0, never 2: a failed Check or any import message marks the element.
    if (element->Check(calcType, nullptr) != 0 || !element->ImportCheckMessages(calcType).isEmpty())
        return 1;
    // The degree-day test runs only for calc types inside the norm table's range.
    if (auto* building = dynamic_cast<const TElemBuilding*>(element);
        building && calcType >= 0 && calcType < NormTypeCount && NormFamilyOf(calcType) == nfItaly
        && !ImpossibleDeclaredDegreeDays(*building).isEmpty())
        return 1;
    if (auto* surface = dynamic_cast<const TElemEnveloppe*>(element); surface && surface->UndescribedAdjacentZone())
        return 1;
    return 0;
}
} // namespace

// Children come first, so every child's mark is set before its parent's. The recursive call sits
// before "|| below", so each child is visited even after an earlier one failed. Example: a window
// refused under a ready wall in a ready building gives 1, 2 and 2. A node without an element
// passes on 2 or 0 and gets no mark.
int TfmObjectInspector::RefreshBranchStates(QTreeWidgetItem* node)
{
    // 1: the element is refused, 2: something below it is, 0: ready.
    bool below = false;
    for (int i = 0; i < node->childCount(); ++i)
        below = RefreshBranchStates(node->child(i)) != 0 || below;
    TElement* element = ElementOf(node);
    if (!element)
        return below ? 2 : 0;
    const int own = OwnState(element, m_dm.CalcType());
    const int state = own != 0 ? own : (below ? 2 : 0);
    SetNodeState(node, element, state);
    return state;
}

void TfmObjectInspector::SetNodeState(QTreeWidgetItem* node, TElement* element, int state)
{
    // A node with no StateRole yet is always painted the first time.
    if (node->data(0, StateRole).isValid() && node->data(0, StateRole).toInt() == state)
        return;   // repainted only when its mark changes
    node->setData(0, StateRole, state);
    node->setIcon(0, NodeIcon(m_dm.ElementImageIndex(element, false), state));
}

void TfmObjectInspector::AddFindEntry(TElement* element, QTreeWidgetItem* node)
{
    // "Name : Kind", with a non-breaking space, through the translated pattern. The entry's data
    // is the node, which is how entries lead back to the tree.
    const QString text =
        window_texts::Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2")).arg(element->Name(), KindName(element));
    // The list stays sorted.
    int at = 0;
    // Stops after the last entry that is equal to the new text or before it, ignoring case, so
    // equal texts keep their order of insertion. Example: with "a" and "c", "b" goes in at index
    // 1.
    while (at < cbFindElem->count() && cbFindElem->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    cbFindElem->insertItem(at, text, QVariant::fromValue<void*>(node));
}

void TfmObjectInspector::RefillFindEntries()
{
    // Each entry names its element's kind in the language now chosen.
    {
        // Signals from the list are held while it is rebuilt; the selection is shown again
        // afterwards.
        const QSignalBlocker block(cbFindElem);
        cbFindElem->clear();
        for (QTreeWidgetItemIterator it(tvElements); *it; ++it)
            if (TElement* e = ElementOf(*it))
                AddFindEntry(e, *it);
    }
    ShowSelectionInFindList();
}

void TfmObjectInspector::ShowSelectionInFindList()
{
    // An entry added to an empty list, or taken out while it was shown,
    // leaves the list on another entry: the list always shows the node the
    // tree selects, or nothing.
    QTreeWidgetItem* node = tvElements->currentItem();
    // A current item that is not selected counts as no selection.
    if (node && !node->isSelected())
        node = nullptr;
    const QSignalBlocker block(cbFindElem);
    // findData gives −1 for a node without an entry, and −1 shows nothing.
    cbFindElem->setCurrentIndex(node ? cbFindElem->findData(QVariant::fromValue<void*>(node)) : -1);
}

void TfmObjectInspector::SetNodeName(QTreeWidgetItem* node, const TElement* element)
{
    // The narrow window cuts a long name: its hint shows it whole.
    node->setText(0, element->Name());
    node->setToolTip(0, element->Name());
}

// Recursive: stores the element, adds its find entry, then does the same for each child. A null
// parent makes the node top-level, and sorting moves it into place.
QTreeWidgetItem* TfmObjectInspector::AddElementBranch(QTreeWidgetItem* parentNode, TElement* element)
{
    auto* node = parentNode ? new TElementNode(parentNode) : new TElementNode(tvElements);
    SetNodeName(node, element);
    node->setData(0, ElementRole, QVariant::fromValue<void*>(element));
    AddFindEntry(element, node);
    for (TElement* child : element->Children())
        AddElementBranch(node, child);
    return node;
}

void TfmObjectInspector::FillTree()
{
    // Marks are computed once, after every node exists, because a parent's mark depends on its
    // children. Without a project building the tree and the list stay empty. FillLibrary raises
    // the flag again on its own.
    m_filling = true;
    tvElements->clear();
    cbFindElem->clear();
    if (TElemBuilding* building = m_dm.ProjectBuilding())
        tvElements->expandItem(AddElementBranch(nullptr, building));
    RefreshAllStates();
    m_filling = false;
    ShowSelectionInFindList();
    FillLibrary();
}

QTreeWidgetItem* TfmObjectInspector::FindElementNode(const TElement* element) const
{
    if (!element)
        return nullptr;
    // Walks the whole tree and returns the first node holding the element.
    for (QTreeWidgetItemIterator it(tvElements); *it; ++it)
        if (ElementOf(*it) == element)
            return *it;
    return nullptr;
}

void TfmObjectInspector::ShowNode(QTreeWidgetItem* node)
{
    tvElements->setCurrentItem(node);
    tvElements->scrollToItem(node);
}

void TfmObjectInspector::RefreshStateUp(TElement* element)
{
    // An element without a node in this tree refreshes nothing.
    if (FindElementNode(element))
        RefreshAllStates();
}

void TfmObjectInspector::AddElementNode(TElement* parent, TElement* element)
{
    QTreeWidgetItem* parentNode = FindElementNode(parent);
    // Ignored when the parent has no node here or the element is null.
    if (!parentNode || !element)
        return;
    QTreeWidgetItem* node = AddElementBranch(parentNode, element);
    ShowNode(node);
    RefreshStateUp(parent);
    // Inserting an entry can move the list's current index, so the selection is shown again.
    ShowSelectionInFindList();
}

void TfmObjectInspector::UpdateElementNode(TElement* element, bool select)
{
    QTreeWidgetItem* node = FindElementNode(element);
    if (!node)
        return;
    SetNodeName(node, element);
    // The entry is taken out and added again because a new name moves its sorted place.
    const int entry = cbFindElem->findData(QVariant::fromValue<void*>(node));
    if (entry >= 0)
        cbFindElem->removeItem(entry);
    AddFindEntry(element, node);
    RefreshStateUp(element);
    if (select)
        ShowNode(node);
    ShowSelectionInFindList();
}

// Must run before the node is deleted, since entries hold node pointers.
void TfmObjectInspector::RemoveFindEntries(QTreeWidgetItem* node)
{
    const int entry = cbFindElem->findData(QVariant::fromValue<void*>(node));
    if (entry >= 0)
        cbFindElem->removeItem(entry);
    for (int i = 0; i < node->childCount(); ++i)
        RemoveFindEntries(node->child(i));
}

void TfmObjectInspector::RemoveElementNode(TElement* element)
{
    QTreeWidgetItem* node = FindElementNode(element);
    if (!node)
        return;
    RemoveFindEntries(node);
    // Deleting an item also deletes its children, whose entries went just before.
    delete node;
    if (TElement* parent = element->Parent()) {
        RefreshStateUp(parent);
        if (QTreeWidgetItem* parentNode = FindElementNode(parent))
            ShowNode(parentNode);
    }
    ShowSelectionInFindList();
}

void TfmObjectInspector::BeginTreeUpdate() { tvElements->setUpdatesEnabled(false); }

void TfmObjectInspector::EndTreeUpdate() { tvElements->setUpdatesEnabled(true); }

void TfmObjectInspector::RefreshAllStates()
{
    // Refreshes every top-level branch.
    for (int i = 0; i < tvElements->topLevelItemCount(); ++i)
        RefreshBranchStates(tvElements->topLevelItem(i));
}

void TfmObjectInspector::CalcTypeChanged(int normFamily)
{
    // The library is rebuilt only when the family differs from the one FillLibrary recorded; the
    // marks always follow, because checks depend on the calc type.
    if (normFamily != m_family)
        FillLibrary();
    RefreshAllStates();
}

void TfmObjectInspector::SelectElementOfFindEntry(int index)
{
    auto* node = static_cast<QTreeWidgetItem*>(cbFindElem->itemData(index).value<void*>());
    // An entry without a node, or index −1, does nothing.
    if (!node)
        return;
    ShowNode(node);
    // Focus moves so that the keyboard goes on in the tree.
    tvElements->setFocus();
}

// ---- Library ----------------------------------------------------------------------

void TfmObjectInspector::FillLibrary()
{
    // Three levels: the root (0), one node per kind that both the model list and the data module
    // allow (1) holding the class pointer, and the models under their kind (2). The raised flag
    // keeps these text writes away from ItemChanged. m_family is kept for CalcTypeChanged.
    m_filling = true;
    tvRepository->clear();
    auto* root = new QTreeWidgetItem(tvRepository);
    root->setText(0, m_dm.Translate(QStringLiteral("Library"), QStringLiteral("librairie")));
    root->setIcon(0, ElementKindIcon(0));
    m_family = m_dm.NormFamily();
    for (int kind = 0; kind < ElementTypeCount; ++kind) {
        const auto type = static_cast<TElementType>(kind);
        const TElementClass* cls = m_dm.KindClass(type);
        if (!cls || !TModelList::AcceptsKind(type) || !m_dm.KindAllowed(type))
            continue;
        auto* node = new QTreeWidgetItem(root);
        // A sample element is made and destroyed just to read the kind's default name.
        const std::unique_ptr<TElement> sample(cls->Make());
        node->setText(0, sample->DefaultName());
        node->setData(0, ElementRole, QVariant::fromValue<void*>(const_cast<TElementClass*>(cls)));
        node->setIcon(0, ElementKindIcon(m_dm.KindImageIndex(type)));
    }
    const TModelList& models = m_dm.Models();
    for (int i = 0; i < models.Count(); ++i)
        AddModelNode(models.Entry(i), false);
    tvRepository->expandItem(root);
    m_filling = false;
    UpdateLibraryButtons();
}

QTreeWidgetItem* TfmObjectInspector::FindKindNode(const void* elementClass) const
{
    // Looks only at the root's direct children and compares their class pointers.
    QTreeWidgetItem* root = tvRepository->topLevelItem(0);
    if (!root || !elementClass)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, ElementRole).value<void*>() == elementClass)
            return root->child(i);
    return nullptr;
}

QTreeWidgetItem* TfmObjectInspector::FindModelNode(const TElement* model) const
{
    if (!model)
        return nullptr;
    // The model's class leads to its kind node, then to the child holding the model.
    QTreeWidgetItem* kind = FindKindNode(&model->ElementClass());
    if (!kind)
        return nullptr;
    for (int i = 0; i < kind->childCount(); ++i)
        if (ElementOf(kind->child(i)) == model)
            return kind->child(i);
    return nullptr;
}

QTreeWidgetItem* TfmObjectInspector::AddModelNode(TModelElement* entry, bool select)
{
    // nullptr when the entry has no model or its kind is not shown.
    TElement* model = entry ? entry->Model() : nullptr;
    QTreeWidgetItem* kind = model ? FindKindNode(&model->ElementClass()) : nullptr;
    if (!kind)
        return nullptr;
    // The flag is saved and restored, so a call from inside FillLibrary leaves it raised.
    const bool filling = m_filling;
    m_filling = true;
    auto* node = new QTreeWidgetItem(kind);
    node->setText(0, model->Name());
    node->setData(0, ElementRole, QVariant::fromValue<void*>(model));
    node->setIcon(0, kind->icon(0));
    // Editable for renaming in place through ItemChanged, and draggable for
    // TRepositoryTree::startDrag.
    node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    m_filling = filling;
    if (select) {
        tvRepository->scrollToItem(node);
        // Making the node current also updates the buttons through currentItemChanged.
        tvRepository->setCurrentItem(node);
    }
    return node;
}

void TfmObjectInspector::RemoveModelNode(TModelElement* entry)
{
    if (entry)
        delete FindModelNode(entry->Model());
    // The node deleted may have been the selected model.
    UpdateLibraryButtons();
}

TElement* TfmObjectInspector::SelectedModel() const
{
    QTreeWidgetItem* item = tvRepository->currentItem();
    // The level test keeps the class pointer of a kind node from being read as an element.
    return LevelOf(item) == 2 ? ElementOf(item) : nullptr;
}

void TfmObjectInspector::UpdateLibraryButtons()
{
    // "Ouvrir" needs a project building; "Sauver" needs a selected model.
    bb__OpenModel->setEnabled(m_dm.ProjectBuilding() != nullptr);
    bb__SaveModel->setEnabled(SelectedModel() != nullptr);
}

bool TfmObjectInspector::DropOnLibrary(const THVDragObject& object)
{
    // Checked again here, since the drop event does not go through Acceptable.
    if (object.Mode == THVDragObject::dmFromModel || !TModelList::AcceptsClass(object.ElementClass))
        return false;
    if (object.Mode == THVDragObject::dmNew)
        m_dm.Models().NewModel(*object.ElementClass, QString());
    else if (object.Element)
        m_dm.Models().AddModelFrom(object.Element);
    else
        return false;
    return true;
}

void TfmObjectInspector::RenameModel(TElement* model, const QString& text)
{
    QString name = text;
    // Takes a copy, since RenameUnique may change the name it is given.
    m_dm.Models().RenameUnique(model, name);
    if (QTreeWidgetItem* node = FindModelNode(model)) {
        const bool filling = m_filling;
        m_filling = true;
        // The model's final name is written back under the raised flag, so this write does not
        // come back into ItemChanged as a rename.
        node->setText(0, model->Name());
        m_filling = filling;
    }
}

void TfmObjectInspector::ItemChanged(QTreeWidgetItem* item, int column)
{
    // Ignores the code's own writes, other columns and nodes that are not models.
    if (m_filling || column != 0 || LevelOf(item) != 2)
        return;
    if (TElement* model = ElementOf(item))
        if (item->text(0) != model->Name())
            RenameModel(model, item->text(0));
}

QMenu* TfmObjectInspector::PrepareLibraryMenu(QTreeWidgetItem* node)
{
    if (LevelOf(node) != 2)
        return nullptr;
    // The node becomes current so that "Effacer" acts on it.
    tvRepository->setCurrentItem(node);
    // Removes the previous instance items, up to the separator.
    for (QAction* a : pmLibContext->actions()) {
        if (a == meLibContextSep)
            break;
        pmLibContext->removeAction(a);
        a->deleteLater();
    }
    TElement* model = ElementOf(node);
    // Example: instances A and B give the menu B, A, the separator, then "Effacer".
    for (TElement* instance : model->Instances()) {
        // Each new item goes on top: the last instance comes first.
        auto* item = new QAction(QStringLiteral("-> ") + instance->Name(), pmLibContext);
        connect(item, &QAction::triggered, this, [instance] { instance->OpenEditor(); });
        // value(0) gives nullptr on an empty list, which would make insertAction append; here the
        // separator is always first or after the items.
        pmLibContext->insertAction(pmLibContext->actions().value(0), item);
    }
    return pmLibContext;
}

void TfmObjectInspector::me__DeleteClick()
{
    TElement* model = SelectedModel();
    if (!model)
        return;
    IShellPort* port = m_dm.Port();
    const QString question = m_dm.Translate(
        QStringLiteral("deleteRepositoryElement"),
        QStringLiteral("Voulez-vous vraiment délier tous les éléments liés à cet objet puis l'effacer\u00a0?"));
    // No shell port, or a "no" answer, deletes nothing.
    if (!port || !port->AskYesNo(windowTitle(), question))
        return;
    m_dm.Models().DeleteModel(model);
}

int TfmObjectInspector::TitleWidth() const { return WindowWidthForTitle(this); }

void TfmObjectInspector::AfterTranslate(int)
{
    // The title of the language shows whole.
    FitWidthToTitle(this);
    // Find entries are rebuilt so that kind names follow the new language.
    RefillFindEntries();
    QTreeWidgetItem* root = tvRepository->topLevelItem(0);
    if (!root)
        return;
    // Rewrites the root and kind texts under the raised flag; model names keep their text, and
    // kinds with a null class are skipped.
    m_filling = true;
    root->setText(0, m_dm.Translate(QStringLiteral("Library"), QStringLiteral("librairie")));
    for (int i = 0; i < root->childCount(); ++i) {
        auto* cls = static_cast<TElementClass*>(root->child(i)->data(0, ElementRole).value<void*>());
        if (cls) {
            const std::unique_ptr<TElement> sample(cls->Make());
            root->child(i)->setText(0, sample->DefaultName());
        }
    }
    m_filling = false;
}
