/*
 * Lists the library entries of one group (composites or "my walls"), shows the selected entry's
 * layers and lets the user add or change an entry's name, reference and layers before storing it.
 * The constructor builds the widgets and fills the list through SetCompositeMode. Choosing a row
 * runs RowChanged, which copies that entry's library layers into the in-memory layer table
 * m_layers. Add and Modify set Editing, which locks the list and makes RowChanged do nothing, so
 * the layers being edited are kept. ModifyLayers passes the layers through EditWallLayers and
 * back, and Ok checks the entry and hands it to StoreUserComposite. EditComposites shows the
 * dialog modally.
 */
#include "ufmMatComposite.h"
#include "model/ui/uGuiScreenFit.h"
#include "uNumericEdit.h"

#include "ufmEditMaterials.h"
#include "uLibraryWindow.h"
#include "libraries/uComposites.h"
#include "libraries/uMaterials.h"
#include "shell/udmHelvora.h"
#include "shell/uShellPort.h"
#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "uMemTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using window_texts::KeyText;
using window_texts::Tr;

namespace {

// Column order of the list; colCount sizes both the table and the cells array in FillList, so a
// new column goes before it.
enum { colName, colConductivity, colMuMin, colMuMax, colLocked, colCount };

// Figures are right-aligned so their digits line up; the table takes ownership of the item once
// setItem receives it.
QTableWidgetItem* NumberItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString Number(double value, int decimals)
{
    return FormatNumber(value, decimals);
}

// The list and the entry side by side; the list's names wide enough for
// a name with the file an entry kept apart came from, beside the German
// title of the conductivity.
constexpr int kDesignedWidth = 1040;

}  // namespace

// The layer table's thickness is in centimetres, as the layer grid shows it; GatherLayers divides
// by 100 and RowChanged multiplies by 100 to convert to and from the library's metres.
TfmMatComposite::TfmMatComposite(TMaterialList& library, TMemTable* libraryTable, QWidget* parent)
    : QDialog(parent), m_library(library), m_table(libraryTable), m_layers(std::make_unique<TMemTable>())
{
    setObjectName(QStringLiteral("fmMatComposite"));
    m_layers->addField(QStringLiteral("Thickness"), TFieldType::Float);
    m_layers->addField(QStringLiteral("isFixedThickness"), TFieldType::Boolean);
    m_layers->addField(QStringLiteral("idMyMat"), TFieldType::Integer);
    m_layers->addField(QStringLiteral("matName"), TFieldType::String, 100);

    grWalls = new QTableWidget(0, colCount, this);
    // A name cut short keeps its end, where an entry kept apart at a merge
    // names the file it came from.
    grWalls->setTextElideMode(Qt::ElideMiddle);
    grWalls->setObjectName(QStringLiteral("grWalls"));
    // The name takes the room the figures leave.
    grWalls->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This must follow the call that applies to all sections, because it overrides the name column
    // only.
    grWalls->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    grWalls->setSelectionBehavior(QAbstractItemView::SelectRows);
    grWalls->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is read-only; entries are edited through the fields beside it.
    grWalls->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grWalls->verticalHeader()->hide();
    grWalls->setWordWrap(false);

    // The two columns are thickness and material name; UpdateState keeps this grid disabled, so
    // layers change only through ModifyLayers.
    grMyWalls = new QTableWidget(0, 2, this);
    // A name cut short keeps its end, where an entry kept apart at a merge
    // names the file it came from.
    grMyWalls->setTextElideMode(Qt::ElideMiddle);
    grMyWalls->setObjectName(QStringLiteral("grMyWalls"));
    grMyWalls->horizontalHeader()->setStretchLastSection(true);
    grMyWalls->verticalHeader()->hide();
    grMyWalls->setWordWrap(false);
    grMyWalls->setEnabled(false);

    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edReference = new QLineEdit(this);
    edReference->setObjectName(QStringLiteral("edReference"));
    la__MyWallsComments = new QLabel(
        QStringLiteral("La valeur U montré dans le prochain écran est indicative (mur vertical vers extérieurs)"), this);
    la__MyWallsComments->setObjectName(QStringLiteral("la__MyWallsComments"));
    la__MyWallsComments->setWordWrap(true);
    // Notes under the layers, shown for the entries they speak of.
    la__ProjectLayers = EntryNote(this, "la__ProjectLayers",
                                  QStringLiteral("Le projet ouvert calcule ce composite avec ses propres couches\u00a0; "
                                                 "celles de votre bibliothèque, ci-dessus, reprennent leur place quand "
                                                 "il est fermé"));
    la__ProjectEntry = EntryNote(this, "la__ProjectEntry",
                                 QStringLiteral("Ce composite vient du projet ouvert, dont le fichier ne le donne pas "
                                                "entier\u00a0: il part avec le projet, à moins que vous ne "
                                                "l'enregistriez ici"));

    // Each button's object name is set beside its caption.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    bb__Add = button("bb__Add", QStringLiteral("&Ajouter"));
    bb__Modify = button("bb__Modify", QStringLiteral("&Modifier"));
    bb__ModifyLayers = button("bb__ModifyLayers", QStringLiteral("&Modifier couches"));
    bb__Ok = button("bb__Ok", QStringLiteral("&Ok"));
    bb__Cancel = button("bb__Cancel", QStringLiteral("&Annuler"));
    bb__close = button("bb__close", QStringLiteral("&Fermer"));

    auto* top = new QHBoxLayout;
    top->addWidget(bb__Add);
    top->addWidget(bb__Modify);
    top->addStretch();
    auto* entry = new QVBoxLayout;
    auto* laName = new QLabel(QStringLiteral("Nom\u00a0:"), this);
    laName->setObjectName(QStringLiteral("la__MyWallsName"));
    auto* laReference = new QLabel(QStringLiteral("Reférence"), this);
    laReference->setObjectName(QStringLiteral("la__Reference"));
    auto* laLayers = new QLabel(QStringLiteral("Couches\u00a0:"), this);
    laLayers->setObjectName(QStringLiteral("la__MyWallsLayers"));
    entry->addWidget(laName);
    entry->addWidget(edName);
    entry->addWidget(laReference);
    entry->addWidget(edReference);
    entry->addWidget(laLayers);
    entry->addWidget(grMyWalls, 1);
    entry->addWidget(la__ProjectLayers);
    entry->addWidget(la__ProjectEntry);
    entry->addWidget(la__MyWallsComments);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grWalls, 3);
    middle->addLayout(entry, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bb__ModifyLayers);
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    bottom->addWidget(bb__close);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addLayout(bottom);
    // On a narrow screen the entry stands below the list, both as wide as
    // the window, sharing its height.
    StackWhenNarrowerThan(middle, kDesignedWidth, {1, 1});

    // The headers are set before TranslateForm runs.
    SetHeaderLabels();
    if (Core() && Core()->Translater())
        TGuiTranslater(*Core()->Translater()).TranslateForm(this);
    // The designed size is applied first, then any placement saved under the same key that done()
    // writes.
    ResizeWithinScreen(this, QSize(kDesignedWidth, 560));
    RestoreWindowPlacement(this, "TfmMatComposite");

    connect(bb__Add, &QPushButton::clicked, this, [this] { Add(); });
    connect(bb__Modify, &QPushButton::clicked, this, [this] { Modify(); });
    connect(bb__ModifyLayers, &QPushButton::clicked, this, [this] { ModifyLayers(); });
    connect(bb__Ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(bb__Cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // Close only accepts the dialog; it stores nothing.
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);
    // FillList blocks this signal, so each caller of FillList calls RowChanged itself.
    connect(grWalls, &QTableWidget::currentCellChanged, this, [this] { RowChanged(); });

    // Fills the list with composites; EditComposites switches the mode afterwards when needed.
    SetCompositeMode(true);
}

TfmMatComposite::~TfmMatComposite() = default;

// accept(), reject() and the Escape key all end in done(), so the placement is saved however the
// dialog closes.
void TfmMatComposite::done(int result)
{
    SaveWindowPlacement(this, "TfmMatComposite");
    QDialog::done(result);
}

void TfmMatComposite::SetHeaderLabels()
{
    grWalls->setHorizontalHeaderLabels(
        {KeyText("fld_Name", QStringLiteral("Nom")), KeyText("fld_Conductivity", QStringLiteral("Conductivité [W/(m·K)]")),
         KeyText("fld_Mu_Min", QStringLiteral("µ min")), KeyText("fld_Mu_Max", QStringLiteral("µ max")),
         KeyText("fld_Locked", QStringLiteral("Verrouillé"))});
    grMyWalls->setHorizontalHeaderLabels({KeyText("fld_LayerThicknessCm", QStringLiteral("Epaisseur [cm]")),
                                          KeyText("fld_matName", QStringLiteral("Matériau"))});
}

void TfmMatComposite::AfterTranslate(int)
{
    // The column titles follow the language menu.
    SetHeaderLabels();
}

// A mode switch refills the list, drops any edit in progress and reloads the layers of the new
// current row.
void TfmMatComposite::SetCompositeMode(bool composite)
{
    m_composite = composite;
    FillList();
    Editing = false;
    RowChanged();
}

// Keeps the group's entries sorted by display name, ignoring case; the stable sort leaves entries
// with equal names in library order. Column 0 holds the material pointer under UserRole, and the
// locked column holds the flag under UserRole + 1. The first row is made current while signals are
// still blocked, so RowChanged does not run from here.
void TfmMatComposite::FillList()
{
    const int group = m_composite ? m_library.CompositeGroup() : m_library.MyWallsGroup();
    std::vector<TMaterial*> items;
    for (int i = 0; i < m_library.Count(); ++i)
        if (m_library.Material(i)->idGroup == group)
            items.push_back(m_library.Material(i));
    std::stable_sort(items.begin(), items.end(), [](TMaterial* a, TMaterial* b) {
        return QString::compare(a->DisplayName(), b->DisplayName(), Qt::CaseInsensitive) < 0;
    });
    const QSignalBlocker block(grWalls);
    grWalls->setRowCount(0);
    for (TMaterial* m : items) {
        const int row = grWalls->rowCount();
        grWalls->insertRow(row);
        // The figures of the library's composite, not those of the layers an
        // open project serves it with.
        TMaterial shown(&m_library);
        shown.Layers() = m_library.LibraryLayers(m);
        const QString cells[colCount] = {m->DisplayName(), Number(shown.GetConductivity(), 3),
                                         Number(shown.GetMuMin(), 1), Number(shown.GetMuMax(), 1),
                                         // as in the material library: a tick under "Locked"
                                         m->Locked ? QStringLiteral("✓") : QString()};
        for (int c = 0; c < colCount; ++c) {
            // Name and lock columns keep the default alignment; only the figures go through
            // NumberItem.
            auto* item = c == colName || c == colLocked ? new QTableWidgetItem(cells[c]) : NumberItem(cells[c]);
            if (c == 0)
                item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(m)));
            if (c == colLocked)
                item->setData(Qt::UserRole + 1, m->Locked);
            grWalls->setItem(row, c, item);
        }
    }
    if (grWalls->rowCount() > 0)
        grWalls->setCurrentCell(0, 0);
}

// Returns nullptr when no row is current or the list is empty; otherwise returns the pointer
// stored under UserRole in column 0 by FillList.
TMaterial* TfmMatComposite::SelectedMaterial() const
{
    const int row = grWalls->currentRow();
    if (row < 0 || row >= grWalls->rowCount() || !grWalls->item(row, 0))
        return nullptr;
    return static_cast<TMaterial*>(grWalls->item(row, 0)->data(Qt::UserRole).value<void*>());
}

// Linear search by pointer. A null or unlisted material leaves the current row as it is.
// RowChanged is called directly because setCurrentCell sends no signal when the row is already
// current.
void TfmMatComposite::LocateMaterial(TMaterial* material)
{
    for (int r = 0; r < grWalls->rowCount(); ++r)
        if (grWalls->item(r, 0)->data(Qt::UserRole).value<void*>() == material) {
            grWalls->setCurrentCell(r, 0);
            RowChanged();
            return;
        }
}

// Thickness is in cm. isFixedThickness is set when the material has its own thickness above 0.
// idMyMat is the row number counted from 1, and a null material gets an empty name.
void TfmMatComposite::AddLayer(TMaterial* material, double thicknessCm)
{
    const int row = m_layers->appendRow();
    m_layers->setRowObject(row, material);
    m_layers->setFloat(row, QStringLiteral("Thickness"), thicknessCm);
    m_layers->setBool(row, QStringLiteral("isFixedThickness"), material && material->GetThickness() > 0);
    m_layers->setValue(row, QStringLiteral("idMyMat"), Variant(row + 1));
    m_layers->setText(row, QStringLiteral("matName"), material ? material->DisplayName() : QString());
}

void TfmMatComposite::ShowLayers()
{
    // setRowCount resizes the grid and setItem replaces the items of rows that are kept, so the
    // grid is rebuilt without being cleared first.
    grMyWalls->setRowCount(m_layers->rowCount());
    for (int r = 0; r < m_layers->rowCount(); ++r) {
        grMyWalls->setItem(r, 0, NumberItem(FormatNumber(LayerThickness(r), 2)));
        grMyWalls->setItem(r, 1, new QTableWidgetItem(m_layers->asText(r, QStringLiteral("matName"))));
    }
}

int TfmMatComposite::LayerCount() const
{
    return m_layers->rowCount();
}

TMaterial* TfmMatComposite::LayerMaterial(int row) const
{
    return static_cast<TMaterial*>(m_layers->rowObject(row));
}

double TfmMatComposite::LayerThickness(int row) const
{
    return m_layers->asFloat(row, QStringLiteral("Thickness"));
}

// Skipped while editing so the edited layers and fields are not overwritten. Library thicknesses
// in metres become centimetres, for example 0.2 m becomes 20 cm. With no selection the layers and
// fields are left empty and both notes are hidden.
void TfmMatComposite::RowChanged()
{
    if (Editing)
        return;
    m_layers->clearRows();
    TMaterial* m = SelectedMaterial();
    if (m)
        for (const TMaterialRef& layer : m_library.LibraryLayers(m))
            AddLayer(layer.Material, layer.GetThickness() * 100);
    ShowLayers();
    la__ProjectLayers->setVisible(m && m_library.HoldsProjectLayers(m));
    la__ProjectEntry->setVisible(m && m->HoldsUnreadValue);
    edName->setText(m ? m->DisplayName() : QString());
    edReference->setText(m ? m->Reference : QString());
    // A long name shows from its start.
    edName->setCursorPosition(0);
    edReference->setCursorPosition(0);
    UpdateState();
}

// OK, Modify layers and Cancel are shown only while editing, Close only otherwise. Modify needs an
// unlocked selected entry.
void TfmMatComposite::UpdateState()
{
    const bool editing = Editing;
    edName->setEnabled(editing);
    edReference->setEnabled(editing);
    grMyWalls->setEnabled(false);
    grWalls->setEnabled(!editing);
    la__MyWallsComments->setVisible(editing);
    bb__Ok->setVisible(editing);
    bb__ModifyLayers->setVisible(editing);
    bb__Cancel->setVisible(editing);
    bb__close->setVisible(!editing);
    TMaterial* current = SelectedMaterial();
    bb__Modify->setEnabled(!editing && current && !current->Locked);
    bb__Add->setEnabled(!editing);
}

// Starts an empty entry. EditedMaterial stays nullptr, and Ok passes it to StoreUserComposite that
// way.
void TfmMatComposite::Add()
{
    if (Editing)
        return;
    Editing = true;
    m_layers->clearRows();
    ShowLayers();
    edName->clear();
    edReference->clear();
    EditedMaterial = nullptr;
    UpdateState();
}

// Keeps the selected entry's fields and layers as the starting point; locked entries cannot be
// changed.
void TfmMatComposite::Modify()
{
    TMaterial* m = SelectedMaterial();
    if (Editing || !m || m->Locked)
        return;
    Editing = true;
    EditedMaterial = m;
    UpdateState();
}

// Leaves editing without storing; the fields and layers are not reloaded here.
void TfmMatComposite::Cancel()
{
    Editing = false;
    UpdateState();
}

// Builds two parallel Variant arrays: the materials' uqID (an empty string for a null material)
// and the thicknesses in metres, for example 12 cm becomes 0.12.
void TfmMatComposite::GatherLayers()
{
    std::vector<Variant> ids;
    std::vector<Variant> thicknesses;
    for (int r = 0; r < m_layers->rowCount(); ++r) {
        TMaterial* m = LayerMaterial(r);
        ids.emplace_back(m ? m->uqID : QString());
        thicknesses.emplace_back(LayerThickness(r) / 100);
    }
    LayerIds = Variant(std::move(ids));
    LayerThicknesses = Variant(std::move(thicknesses));
}

// The editor runs with fixed indoor and outdoor conditions. A false return from EditWallLayers
// leaves the layers as they were. The returned arrays are paired up to the shorter one's length,
// and ids with no library material are dropped. A material with its own thickness keeps it, for
// example 0.015 m gives 1.5 cm whatever was entered. Otherwise 0.12 gives 12 cm, and a value that
// cannot be read gives 0.
void TfmMatComposite::ModifyLayers()
{
    if (!Editing)
        return;
    GatherLayers();
    TMaterialEditInfo info;
    info.RHi = 0.5;
    info.RHe = 0.7;
    info.Ti = 20;
    info.Te = -10;
    info.Sections = m_library.VariantsToMatSections(LayerIds, LayerThicknesses);
    int ventilated = 2;
    if (!EditWallLayers(edName->text(), 3, 3, info, ventilated, 0))
        return;
    MatSectionsToVariants(info.Sections, LayerIds, LayerThicknesses);
    m_layers->clearRows();
    if (LayerIds.isArray() && LayerThicknesses.isArray()) {
        const int n = std::min(LayerIds.count(), LayerThicknesses.count());
        for (int i = 0; i < n; ++i) {
            TMaterial* m = m_library.FindMaterial(LayerIds.at(i).toText());
            if (!m)
                continue;
            // A material valid for one thickness only keeps it.
            const double fixed = m->GetThickness();
            bool ok = false;
            const double given = LayerThicknesses.at(i).toReal(&ok);
            AddLayer(m, fixed > 0 ? fixed * 100 : (ok ? given : 0.0) * 100);
        }
    }
    ShowLayers();
    UpdateState();
}

// Returns true only when the entry was stored. Checks run in order: a name, at least one layer,
// then the library's own checks.
bool TfmMatComposite::Ok()
{
    if (!Editing)
        return false;
    if (edName->text().isEmpty()) {
        LastMessage = Tr(QStringLiteral("UnableToSave"), QStringLiteral("Le nom est obligatoire"));
        TdmHelvora* dm = TdmHelvora::Instance();
        if (dm && dm->Port())
            dm->Port()->BigMessage(windowTitle(), LastMessage, {Tr(QStringLiteral("Cancel"), QStringLiteral("Annuler"))}, 0, 0);
        return false;
    }
    if (LayerCount() == 0) {
        // The files keep a composite by its layers: without one there is
        // nothing to store, and the user is told so rather than only that
        // nothing was stored.
        QString button = bb__ModifyLayers->text();
        // Removes the mnemonic marker so the message quotes the caption as shown, for example
        // "&Modifier couches" becomes "Modifier couches".
        button.remove(QLatin1Char('&'));
        LastMessage = Tr(QStringLiteral("CompositeWithoutLayer"),
                         QStringLiteral(u"«\u00a0%1\u00a0» n'est pas enregistré\u00a0: il n'a aucune couche\u00a0; "
                                        u"donnez-lui ses couches par «\u00a0%2\u00a0»"))
                          .arg(edName->text(), button);
        TdmHelvora* dm = TdmHelvora::Instance();
        if (dm && dm->Port())
            dm->Port()->ShowError(LastMessage);
        return false;
    }
    QStringList errors;
    const bool written = m_library.StoreUserComposite(edName->text(), edReference->text(), m_composite,
                                                      EditedMaterial, *m_layers, m_table, &errors)
                         != nullptr;
    // Messages from StoreUserComposite are shown even when the entry was written.
    LastMessage = errors.join(QLatin1Char('\n'));
    if (!LastMessage.isEmpty()) {
        TdmHelvora* dm = TdmHelvora::Instance();
        if (dm && dm->Port())
            dm->Port()->ShowError(LastMessage);
    }
    // Refused, the entry stays open as typed, for the user to mend or cancel.
    if (!written)
        return false;
    Editing = false;
    // After Add, EditedMaterial is nullptr, so LocateMaterial finds no row and the current row is
    // the first one FillList selected. RowChanged then loads that row's layers, since FillList ran
    // with signals blocked.
    TMaterial* stored = EditedMaterial;
    FillList();
    LocateMaterial(stored);
    RowChanged();
    return true;
}

// Returns nullptr when there is no data module. Otherwise the dialog runs modally on the shared
// material library and returns the entry selected when it closes, whichever button closed it; this
// is nullptr when the list is empty.
TMaterial* EditComposites(bool composite, TMaterial* material, QWidget* parent)
{
    TdmHelvora* dm = TdmHelvora::Instance();
    if (!dm)
        return nullptr;
    TfmMatComposite form(dm->Materials(), &dm->MaterialTable(), parent);
    form.SetCompositeMode(composite);
    form.setWindowTitle(composite ? dm->Translate(QStringLiteral("MyWallsTitleComposite"), QStringLiteral("Composites"))
                                  : dm->Translate(QStringLiteral("MyWallsTitleWalls"), QStringLiteral("Mes murs")));
    form.LocateMaterial(material);
    form.exec();
    return form.SelectedMaterial();
}
