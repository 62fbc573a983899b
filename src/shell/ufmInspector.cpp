/*
 * Builds the tool window's two pages and keeps them in step with the data module: Rebuild fills
 * the project tree, the find list and the library tree, and each item carries its element's
 * pointer under ElementRole. Structural notifications rebuild everything, while name changes only
 * update a node. In-place edits reach ItemRenamed through itemChanged, and m_filling keeps the
 * window's own text changes from being taken for renames; an activated item opens its element's
 * editor.
 */
#include "ufmInspector.h"

#include "udmHelvora.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uModels.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Item data role holding a TElement pointer as void*; items without it, such as the library's kind
// groups, read back as nullptr in ElementOf.
constexpr int ElementRole = Qt::UserRole + 1;

QString KindName(const TElement* element)
{
    return QString::fromLatin1(ElementInfo(element->ElementClass().Type).Keyword);
}

TElement* ElementOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TElement*>(item->data(0, ElementRole).value<void*>()) : nullptr;
}

} // namespace

TfmObjectInspector::TfmObjectInspector(TdmHelvora& dm, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dm(dm)
{
    setObjectName(QStringLiteral("fmObjectInspector"));
    setWindowTitle(QStringLiteral("Liste des éléments"));
    auto* layout = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    layout->addWidget(pcPages);

    auto* project = new QWidget(pcPages);
    auto* projectLayout = new QVBoxLayout(project);
    cbFind = new QComboBox(project);
    cbFind->setObjectName(QStringLiteral("cbFind"));
    projectLayout->addWidget(cbFind);
    tvProject = new QTreeWidget(project);
    tvProject->setObjectName(QStringLiteral("tvProject"));
    tvProject->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Type")});
    // Editing starts on the edit key or a click on the selected item, not on a double click, which
    // stays free for itemActivated.
    tvProject->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    projectLayout->addWidget(tvProject);
    pcPages->addTab(project, QStringLiteral("Projet"));

    tvLibrary = new QTreeWidget(pcPages);
    tvLibrary->setObjectName(QStringLiteral("tvLibrary"));
    tvLibrary->setHeaderLabels({QStringLiteral("Modèles")});
    tvLibrary->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    pcPages->addTab(tvLibrary, QStringLiteral("Bibliothèque"));

    connect(tvProject, &QTreeWidget::itemChanged, this, &TfmObjectInspector::ItemRenamed);
    connect(tvLibrary, &QTreeWidget::itemChanged, this, &TfmObjectInspector::ItemRenamed);
    connect(tvProject, &QTreeWidget::itemActivated, this, &TfmObjectInspector::ItemActivated);
    connect(tvLibrary, &QTreeWidget::itemActivated, this, &TfmObjectInspector::ItemActivated);
    // The entry's data is the element pointer stored by AddNode, so the choice selects that
    // element's project node.
    connect(cbFind, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        SelectElement(static_cast<TElement*>(cbFind->itemData(index).value<void*>()));
    });

    auto rebuild = [this] { Rebuild(); };
    connect(&m_dm, &TCoreServices::elementAdded, this, rebuild);
    // A removed element leaves the tree once its removal is complete.
    connect(&m_dm, &TCoreServices::elementRemoved, this, rebuild, Qt::QueuedConnection);
    connect(&m_dm, &TCoreServices::elementChanged, this, &TfmObjectInspector::UpdateNode);
    connect(&m_dm, &TCoreServices::elementNodeChanged, this, &TfmObjectInspector::UpdateNode);
    connect(&m_dm, &TCoreServices::modelAdded, this, rebuild);
    connect(&m_dm, &TCoreServices::modelRemoved, this, rebuild, Qt::QueuedConnection);
    connect(&m_dm, &TCoreServices::modelsChanged, this, rebuild);
    connect(&m_dm, &TCoreServices::calcTypeChanged, this, rebuild);
    resize(320, 600);
    Rebuild();
}

// Adds the element and then its children depth first, so find entries follow the tree's pre-order;
// each entry reads "name : kind", the same text UpdateNode writes back.
void TfmObjectInspector::AddNode(QTreeWidgetItem* parentNode, TElement* element)
{
    auto* item = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(tvProject);
    item->setText(0, element->Name());
    item->setText(1, KindName(element));
    item->setData(0, ElementRole, QVariant::fromValue<void*>(element));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    cbFind->addItem(element->Name() + QStringLiteral(" : ") + KindName(element),
                    QVariant::fromValue<void*>(element));
    for (TElement* child : element->Children())
        AddNode(item, child);
}

void TfmObjectInspector::Rebuild()
{
    // Set for the whole fill because setText on items already in a tree emits itemChanged, which
    // ItemRenamed must ignore.
    m_filling = true;
    tvProject->clear();
    cbFind->clear();
    tvLibrary->clear();
    // Without an open building both pages stay empty, the library too, even if models exist.
    if (TElemBuilding* building = m_dm.ProjectBuilding()) {
        AddNode(nullptr, building);
        tvProject->expandAll();
        // The models, grouped by kind.
        std::map<QString, QTreeWidgetItem*> groups;
        const TModelList& models = m_dm.Models();
        for (int i = 0; i < models.Count(); ++i) {
            TElement* model = models.Entry(i)->Model();
            if (!model)
                continue;
            const QString kind = KindName(model);
            // One group node per kind, created on the first model of that kind; groups appear in
            // the order the model list first reaches each kind, not in the map's order.
            QTreeWidgetItem*& group = groups[kind];
            if (!group) {
                group = new QTreeWidgetItem(tvLibrary);
                group->setText(0, kind);
            }
            auto* item = new QTreeWidgetItem(group);
            item->setText(0, model->Name());
            item->setData(0, ElementRole, QVariant::fromValue<void*>(model));
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        tvLibrary->expandAll();
    }
    m_filling = false;
}

QTreeWidgetItem* TfmObjectInspector::NodeOf(const TElement* element) const
{
    // Walks the project tree only, in pre-order, and returns the first match; library items are
    // never found here.
    for (QTreeWidgetItemIterator it(tvProject); *it; ++it)
        if (ElementOf(*it) == element)
            return *it;
    return nullptr;
}

void TfmObjectInspector::SelectElement(const TElement* element)
{
    if (QTreeWidgetItem* node = NodeOf(element)) {
        tvProject->setCurrentItem(node);
        tvProject->scrollToItem(node);
        tvProject->setFocus();
    }
}

TElement* TfmObjectInspector::SelectedLibraryModel() const
{
    return ElementOf(tvLibrary->currentItem());
}

void TfmObjectInspector::ItemRenamed(QTreeWidgetItem* item, int column)
{
    // Only user edits of the name column count; changes made while filling are ignored.
    if (m_filling || column != 0)
        return;
    TElement* element = ElementOf(item);
    if (!element)
        return;
    const QString name = item->text(0).trimmed();
    // A name that is empty or unchanged after trimming puts the element's name back, so "Wall "
    // typed for an element named "Wall" is just tidied.
    if (name.isEmpty() || name == element->Name()) {
        m_filling = true;
        item->setText(0, element->Name());
        m_filling = false;
        return;
    }
    try {
        element->Rename(name);
    } catch (const EHelvora& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // The tree shows the name the element took (a unique variant for a model).
    UpdateNode(element);
    // A model's item sits in the library tree, which UpdateNode does not search, so its text is
    // set here; after a failed rename it shows the old name again.
    if (element->IsModel()) {
        m_filling = true;
        item->setText(0, element->Name());
        m_filling = false;
    }
}

void TfmObjectInspector::UpdateNode(TElement* element)
{
    // Elements without a project node, such as library models, return early, which leaves the find
    // list untouched as well.
    QTreeWidgetItem* node = NodeOf(element);
    if (!node)
        return;
    m_filling = true;
    node->setText(0, element->Name());
    const int entry = cbFind->findData(QVariant::fromValue<void*>(element));
    if (entry >= 0)
        cbFind->setItemText(entry, element->Name() + QStringLiteral(" : ") + KindName(element));
    m_filling = false;
}

void TfmObjectInspector::ItemActivated(QTreeWidgetItem* item)
{
    // Group nodes carry no element and do nothing.
    if (TElement* element = ElementOf(item))
        element->OpenEditor();
}
