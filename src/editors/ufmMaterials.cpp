/*
 * Lists the library's plain materials, leaving out the composite and my-walls groups, and edits
 * one at a time. Add or Modify switches to edit mode, Ok stores the entry through StoreRow, and
 * Cancel shows the selected material again. Each grid row keeps its TMaterial pointer in column 0
 * under Qt::UserRole, and the sorting, lookup and selection code all read it from there. Every
 * store is recorded: new materials go in m_added, and the prior values of a changed one go in
 * m_before. When the window closes, done runs CloseWindow, which saves only those entries and
 * undoes them all if the user materials file did not take them.
 */
#include "ufmMaterials.h"
#include "model/ui/uGuiScreenFit.h"

#include "uNumericEdit.h"
#include "uLibraryWindow.h"

#include "libraries/uMaterialFiles.h"
#include "libraries/uMaterials.h"
#include "shell/udmHelvora.h"
#include "shell/uShellPort.h"
#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "uMemTable.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using window_texts::KeyText;
using window_texts::Tr;

namespace {

// Column order matters: colCount sizes the grid and the cell array in SetRow, and SortOn compares
// every column from colConductivity to colEmissivity as a number.
enum { colName, colConductivity, colMuMin, colMuMax, colEmissivity, colLocked, colCount };

QString Number(double value)
{
    // Up to 15 significant digits with no trailing zeros, so 0.035 shows as "0.035" and 999999 as
    // "999999"; SortOn reads these texts back as numbers.
    return QString::number(value, 'g', 15);
}

// Empty text is "not set"; otherwise the number (decimal comma accepted).
bool ReadNumber(const QLineEdit* edit, double& value)
{
    // On empty text the function returns false before value is assigned, so the caller's variable
    // keeps what it held.
    QString text = edit->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    // Text such as "inf" or "nan" parses, but it is refused here because the value is not finite.
    return ok && std::isfinite(value);
}

// Unset or unreadable fields store as 0; StoreRow uses this for every figure.
double NumberOr0(const QLineEdit* edit)
{
    double v = 0;
    return ReadNumber(edit, v) ? v : 0.0;
}

}  // namespace

TfmMaterials::TfmMaterials(TMaterialList& library, TMemTable* libraryTable, bool devMode, QWidget* parent)
    : QDialog(parent), m_library(library), m_table(libraryTable), m_devMode(devMode)
{
    setObjectName(QStringLiteral("fmMaterials"));
    setWindowTitle(QStringLiteral("Materiaux"));

    grMaterials = new QTableWidget(0, colCount, this);
    // A name cut short keeps its end, where an entry kept apart at a merge
    // names the file it came from.
    grMaterials->setTextElideMode(Qt::ElideMiddle);
    grMaterials->setObjectName(QStringLiteral("grMaterials"));
    SetHeaderLabels();
    grMaterials->setSelectionBehavior(QAbstractItemView::SelectRows);
    grMaterials->setSelectionMode(QAbstractItemView::SingleSelection);
    grMaterials->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grMaterials->verticalHeader()->hide();
    // Figures as wide as they read; the name takes the room they leave, and
    // in a narrow window the list scrolls across.
    grMaterials->setWordWrap(false);
    grMaterials->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The name column stretches into the width the figure columns leave, at least about 24 average
    // characters wide.
    StretchColumn(grMaterials, colName, grMaterials->fontMetrics().averageCharWidth() * 24);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    bb__Add = button("bb__Add", QStringLiteral("&Ajouter"));
    bb__Modify = button("bb__Modify", QStringLiteral("&Modifier"));
    bb__Ok = button("bb__Ok", QStringLiteral("&Ok"));
    bb__Cancel = button("bb__Cancel", QStringLiteral("&Annuler"));
    bb__close = button("bb__close", QStringLiteral("&Fermer"));

    // One row per library language: column 0 holds the read-only language code and column 1 the
    // name. ShowMaterial and StoreRow treat row i as language i.
    sgNames = new QTableWidget(0, 2, this);
    sgNames->setObjectName(QStringLiteral("sgNames"));
    sgNames->horizontalHeader()->hide();
    sgNames->verticalHeader()->hide();
    sgNames->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < m_library.LanguageCount(); ++i) {
        sgNames->insertRow(i);
        auto* code = new QTableWidgetItem(m_library.LanguageCode(i));
        code->setFlags(code->flags() & ~Qt::ItemIsEditable);
        sgNames->setItem(i, 0, code);
        sgNames->setItem(i, 1, new QTableWidgetItem);
    }
    auto* laNames = new QLabel(QStringLiteral("Traductions"), this);
    laNames->setObjectName(QStringLiteral("la__Traductions"));
    laNames->setToolTip(QStringLiteral("Possible d'écrire même nom dans toutes les langues"));
    // Alone on its line: room above for the accents of capitals
    // ("Übersetzungen"), which rise above the font's ascent.
    {
        const QFontMetrics metrics(laNames->font());
        // The top of tightBoundingRect is negative above the baseline, so -top is the height of
        // the accented capitals; anything beyond the ascent is added as a top margin. For example,
        // a top of -14 with an ascent of 12 gives a 2 px margin.
        const int over = -metrics.tightBoundingRect(QStringLiteral(u"ÄÖÜÂÊÎ")).top() - metrics.ascent();
        if (over > 0)
            laNames->setContentsMargins(0, over, 0, 0);
    }

    deReference = new QLineEdit(this);
    deReference->setObjectName(QStringLiteral("deReference"));
    deGroup = new QComboBox(this);
    deGroup->setObjectName(QStringLiteral("deGroup"));
    // The first entry is "no group" (data -1). ValidateEntry refuses it, and ShowMaterial falls
    // back to it when a material's group is not offered.
    deGroup->addItem(QString(), -1);
    QStringList groups;
    m_library.GetGroupNames(groups);
    for (int g = 0; g < groups.size(); ++g)
        if (g != m_library.CompositeGroup() && g != m_library.MyWallsGroup())
            deGroup->addItem(groups[g], g);

    auto number = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setObjectName(QString::fromLatin1(name));
        // The filter drops the letter e and lets HandleDecimalSeparatorKey handle the separator
        // keys in every numeric field.
        e->installEventFilter(this);
        return e;
    };
    deConductivity = number("deConductivity");
    deMu_Min = number("deMu_Min");
    deMu_Max = number("deMu_Max");
    deEmissivity = number("deEmissivity");
    deFixedThickness = number("deFixedThickness");
    deDensity = number("deDensity");
    deEn_content = number("deEn_content");
    deSpec_Heat = number("deSpec_Heat");

    auto* fields = new QGridLayout;
    int row = 0;
    // The label's key and French text are kept so AfterTranslate can redo the text. The star marks
    // the fields ValidateEntry requires, and the call returns it; only the emissivity star is
    // kept, and it stays hidden.
    auto addField = [&](const char* labelName, const char* key, const QString& french, QWidget* edit,
                        const QString& unit, bool required) {
        auto* label = new QLabel(KeyText(key, french), this);
        m_fieldLabels.push_back({label, key, french});
        if (labelName)
            label->setObjectName(QString::fromLatin1(labelName));
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        if (!unit.isEmpty())
            fields->addWidget(new QLabel(unit, this), row, 2);
        QLabel* mark = new QLabel(QStringLiteral("*"), this);
        fields->addWidget(mark, row, 3);
        mark->setVisible(required);
        ++row;
        return mark;
    };
    addField("laReference", "fld_Reference", QStringLiteral("Référence"), deReference, {}, false);
    addField("laGroup", "fld_GroupeName", QStringLiteral("Groupe"), deGroup, {}, true);
    addField("laConductivity", "fld_Conductivity", QStringLiteral("Conductivité [W/mK]"), deConductivity, {}, true);
    addField("laMu_Min", "fld_Mu_Min", QStringLiteral("Mu min"), deMu_Min, QStringLiteral("[-]"), true);
    addField("laMu_Max", "fld_Mu_Max", QStringLiteral("Mu max"), deMu_Max, QStringLiteral("[-]"), true);
    laEmissivityMark = addField("laEmissivity", "fld_Emissivity", QStringLiteral("Emissivité"), deEmissivity,
                                QStringLiteral("[-]"), false);
    addField("laFixedThickness", "fld_FixedThickness", QStringLiteral("Epaisseur fixe [m]"), deFixedThickness,
             {}, false);
    addField("laDensity", "fld_Density", QStringLiteral("Masse volumique [kg/m³]"), deDensity, {}, false);
    addField("laEn_content", "fld_En_content", QStringLiteral("Contenu énergétique [MJ/kg]"), deEn_content, {},
             false);
    addField("laSpec_Heat", "fld_Spec_Heat", QStringLiteral("Chaleur spécifique [J/(kg·K)]"), deSpec_Heat, {},
             false);
    SetHints();
    auto* note = new QLabel(QStringLiteral("*\u00a0: Min nécessaire pour le calcul U et press. eau"), this);
    note->setObjectName(QStringLiteral("la__DescMctComments"));

    auto* top = new QHBoxLayout;
    top->addWidget(bb__Add);
    top->addWidget(bb__Modify);
    top->addStretch();
    la__ProjectMaterial = EntryNote(this, "la__ProjectMaterial",
                                    QStringLiteral("Ce matériau vient du projet ouvert, dont le fichier ne donne pas "
                                                   "toutes ses valeurs\u00a0: il part avec le projet, à moins que vous "
                                                   "ne l'enregistriez ici"));
    auto* names = new QVBoxLayout;
    names->addWidget(laNames);
    names->addWidget(sgNames);
    names->addWidget(la__ProjectMaterial);
    auto* middle = new QHBoxLayout;
    middle->addLayout(fields, 3);
    middle->addLayout(names, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    bottom->addWidget(bb__close);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(grMaterials, 1);
    main->addLayout(middle);
    main->addLayout(bottom);

    // Translation runs only when a core with a translator exists.
    if (Core() && Core()->Translater())
        TGuiTranslater(*Core()->Translater()).TranslateForm(this);
    // Room for every column and a dozen rows; then where the user left it.
    ResizeWithinScreen(this, QSize(900, 680));
    RestoreWindowPlacement(this, "TfmMaterials");

    connect(bb__Add, &QPushButton::clicked, this, [this] { Add(); });
    connect(bb__Modify, &QPushButton::clicked, this, [this] { Modify(); });
    connect(bb__Ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(bb__Cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // Close accepts directly; saving happens in done, which every way of closing goes through.
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);
    connect(deGroup, &QComboBox::currentIndexChanged, this, [this] { ValidateEntry(); });
    connect(sgNames, &QTableWidget::itemChanged, this, [this] { ValidateEntry(); });
    connect(deReference, &QLineEdit::textChanged, this, [this] { ValidateEntry(); });
    for (QLineEdit* e : Numbers())
        connect(e, &QLineEdit::textChanged, this, [this] { ValidateEntry(); });
    // While editing, the grid is disabled and the fields keep what was typed; otherwise the fields
    // follow the current row.
    connect(grMaterials, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_editing)
            ShowMaterial(SelectedMaterial());
        UpdateEditState();
    });
    // Clicking the column already sorted ascending sorts it descending; any other click sorts
    // ascending. For example, Conductivity clicked twice gives ascending, then descending. Clicks
    // are ignored while editing.
    connect(grMaterials->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_editing)
            return;
        const auto order = grMaterials->horizontalHeader()->sortIndicatorSection() == column &&
                                   grMaterials->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                               ? Qt::DescendingOrder
                               : Qt::AscendingOrder;
        grMaterials->horizontalHeader()->setSortIndicator(column, order);
        SortOn(column, order == Qt::DescendingOrder);
    });

    // SortOn also selects row 0 when nothing is selected and shows that row's material, so it must
    // come after FillList.
    FillList();
    SortOn(colName, false);
    UpdateEditState();
}

TfmMaterials::~TfmMaterials() = default;

// The numeric fields, enabled, signal-blocked and connected together; their order does not matter
// to the callers.
QList<QLineEdit*> TfmMaterials::Numbers() const
{
    return {deConductivity, deMu_Min, deMu_Max, deEmissivity, deFixedThickness, deDensity, deEn_content, deSpec_Heat};
}

bool TfmMaterials::eventFilter(QObject* watched, QEvent* event)
{
    // No exponent notation: the lower-case "e" is discarded. A decimal
    // point or comma is the decimal separator, once.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QLatin1String("e"))
            return true;
        if (watched != deReference
            && HandleDecimalSeparatorKey(static_cast<QLineEdit*>(watched), key, QStringLiteral(".")))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Items are reused when the cells already exist. This lets SortOn rewrite rows in place and
// StoreRow refresh a changed row. The grid only points at the material; the library holds it.
void TfmMaterials::SetRow(int row, TMaterial* m)
{
    const QString cells[colCount] = {m->DisplayName(), Number(m->Conductivity), Number(m->Mu_Min),
                                     Number(m->Mu_Max), Number(m->Emissivity),
                                     m->Locked ? QStringLiteral("✓") : QString()};
    for (int c = 0; c < colCount; ++c) {
        QTableWidgetItem* item = grMaterials->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            grMaterials->setItem(row, c, item);
        }
        item->setText(cells[c]);
        if (c != colName && c != colLocked)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // colName carries the material pointer that RowOf, SelectedMaterial and SortOn read back.
        if (c == 0)
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(m)));
        if (c == colLocked)
            item->setBackground(m->Locked ? QBrush(QColor(255, 208, 208)) : QBrush());
    }
}

void TfmMaterials::SetHeaderLabels()
{
    grMaterials->setHorizontalHeaderLabels(
        {KeyText("fld_matName", QStringLiteral("Matériau")), KeyText("fld_Conductivity", QStringLiteral("Conductivité [W/mK]")),
         KeyText("fld_Mu_Min", QStringLiteral("Mu min")), KeyText("fld_Mu_Max", QStringLiteral("Mu max")),
         KeyText("fld_Emissivity", QStringLiteral("Emissivité")), KeyText("fld_Locked", QStringLiteral("Verrouillé"))});
}

void TfmMaterials::SetHints()
{
    deGroup->setToolTip(Tr("MaterialGroup_hint", QStringLiteral("Le choix du groupe est obligatoire")));
    const QString mu = Tr("MaterialMu_hint",
                          QStringLiteral("Coefficient de résistance à la diffusion de vapeur µ (Mu), valeurs minimale et "
                                         "maximale. La valeur 999999 est utilisée pour un matériau non poreux et "
                                         "parfaitement étanche à la vapeur (métaux, verre)"));
    deMu_Min->setToolTip(mu);
    deMu_Max->setToolTip(mu);
    deEmissivity->setToolTip(Tr("MaterialEmissivity_hint",
                                QStringLiteral("Emissivité pour le rayonnement infrarouge (bande de 3 à 40 microns). "
                                               "Mettre 0,9 si elle est inconnue")));
    deFixedThickness->setToolTip(Tr("MaterialFixedThickness_hint",
                                    QStringLiteral("Epaisseur fixe (en mètres) si les données fournies ne valent que "
                                                   "pour cette épaisseur (par exemple pour les pare-vapeur)")));
}

// The int argument is unused. While editing, the list is not rebuilt, so the typed entry and the
// disabled grid stay as they are.
void TfmMaterials::AfterTranslate(int)
{
    SetHints();
    // The field names, the column titles, the group names and the material
    // names follow the language menu.
    SetHeaderLabels();
    for (const TFieldLabel& f : m_fieldLabels)
        f.Label->setText(KeyText(f.Key, f.French));
    QStringList groups;
    m_library.GetGroupNames(groups);
    // Starts at 1 to skip the "no group" entry; each entry's data is its index into the library's
    // group names.
    for (int i = 1; i < deGroup->count(); ++i) {
        const int group = deGroup->itemData(i).toInt();
        if (group >= 0 && group < groups.size())
            deGroup->setItemText(i, groups[group]);
    }
    if (!m_editing) {
        TMaterial* current = SelectedMaterial();
        // DisplayName depends on the language, so the rows are rebuilt, sorted again and the
        // previous selection found again by pointer.
        FillList();
        SortAsShown();
        LocateMaterial(current);
    }
}

void TfmMaterials::SortAsShown()
{
    // The order of the header's sort indicator, else by name.
    const QHeaderView* header = grMaterials->horizontalHeader();
    // When no sort indicator is shown, the list is sorted by name, ascending.
    const int column = header->isSortIndicatorShown() ? header->sortIndicatorSection() : colName;
    SortOn(column, header->isSortIndicatorShown() && header->sortIndicatorOrder() == Qt::DescendingOrder);
}

void TfmMaterials::FillList()
{
    // Signals are blocked so clearing and refilling fire no currentCellChanged and ShowMaterial is
    // not run on half-built rows.
    const QSignalBlocker block(grMaterials);
    grMaterials->setRowCount(0);
    for (int i = 0; i < m_library.Count(); ++i) {
        TMaterial* m = m_library.Material(i);
        if (m->idGroup == m_library.CompositeGroup() || m->idGroup == m_library.MyWallsGroup())
            continue;
        const int row = grMaterials->rowCount();
        grMaterials->insertRow(row);
        SetRow(row, m);
    }
}

// A linear search by pointer. It returns -1 for nullptr or for a material that is not listed, such
// as a composite.
int TfmMaterials::RowOf(const TMaterial* material) const
{
    for (int r = 0; r < grMaterials->rowCount(); ++r)
        if (grMaterials->item(r, 0)->data(Qt::UserRole).value<void*>() == material)
            return r;
    return -1;
}

TMaterial* TfmMaterials::SelectedMaterial() const
{
    const int row = grMaterials->currentRow();
    if (row < 0 || row >= grMaterials->rowCount() || !grMaterials->item(row, 0))
        return nullptr;
    return static_cast<TMaterial*>(grMaterials->item(row, 0)->data(Qt::UserRole).value<void*>());
}

// A material that is not listed leaves the current row and the fields unchanged.
void TfmMaterials::LocateMaterial(TMaterial* material)
{
    const int row = RowOf(material);
    if (row >= 0)
        grMaterials->setCurrentCell(row, 0);
}

// The rows are ordered by their displayed text, and the material pointers are then written back
// row by row, so the selection is restored by pointer, not by row number.
void TfmMaterials::SortOn(int column, bool descending)
{
    TMaterial* current = SelectedMaterial();
    std::vector<TMaterial*> items;
    for (int r = 0; r < grMaterials->rowCount(); ++r)
        items.push_back(static_cast<TMaterial*>(grMaterials->item(r, 0)->data(Qt::UserRole).value<void*>()));
    std::vector<QString> keys;
    auto key = [&](TMaterial* m) {
        const int r = RowOf(m);
        return grMaterials->item(r, column)->text();
    };
    std::vector<std::pair<QString, TMaterial*>> pairs;
    for (TMaterial* m : items)
        pairs.emplace_back(key(m), m);
    // Figure columns compare as numbers, so "9" comes before "12", which as text would come after.
    // Name and Locked compare as text, case-insensitive, where the empty Locked cell comes before
    // "✓".
    const bool numeric = column >= colConductivity && column <= colEmissivity;
    // The stable sort keeps the earlier order among equal keys, so sorting by Mu min after sorting
    // by name leaves equal values in name order.
    std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
        int cmp;
        if (numeric) {
            const double x = a.first.toDouble(), y = b.first.toDouble();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            cmp = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        }
        return descending ? cmp > 0 : cmp < 0;
    });
    {
        const QSignalBlocker block(grMaterials);
        for (int r = 0; r < static_cast<int>(pairs.size()); ++r)
            SetRow(r, pairs[r].second);
    }
    // If nothing was selected, row 0 becomes current when the list has rows.
    if (current)
        LocateMaterial(current);
    else if (grMaterials->rowCount() > 0)
        grMaterials->setCurrentCell(0, 0);
    if (!m_editing)
        ShowMaterial(SelectedMaterial());
}

// nullptr clears every field to empty text, not "0", so ValidateEntry then finds the required
// figures unset.
void TfmMaterials::ShowMaterial(TMaterial* m)
{
    // Signals are blocked so that filling the fields neither runs ValidateEntry once per field nor
    // fires the names table's itemChanged.
    const QSignalBlocker b1(sgNames);
    for (int i = 0; i < sgNames->rowCount(); ++i)
        sgNames->item(i, 1)->setText(m ? m->GetName(i) : QString());
    for (QLineEdit* e : Numbers())
        e->blockSignals(true);
    deReference->blockSignals(true);
    deGroup->blockSignals(true);
    deReference->setText(m ? m->Reference : QString());
    deReference->setCursorPosition(0);   // a long reference shows from its start
    const int g = deGroup->findData(m ? m->idGroup : -1);
    // A group that is not offered shows as the empty "no group" entry.
    deGroup->setCurrentIndex(g < 0 ? 0 : g);
    auto put = [m](QLineEdit* e, double v) { e->setText(m ? Number(v) : QString()); };
    put(deConductivity, m ? m->Conductivity : 0);
    put(deMu_Min, m ? m->Mu_Min : 0);
    put(deMu_Max, m ? m->Mu_Max : 0);
    put(deEmissivity, m ? m->Emissivity : 0);
    put(deFixedThickness, m ? m->FixedThickness : 0);
    put(deDensity, m ? m->Density : 0);
    put(deEn_content, m ? m->En_Content : 0);
    put(deSpec_Heat, m ? m->Spec_Heat : 0);
    for (QLineEdit* e : Numbers())
        e->blockSignals(false);
    deReference->blockSignals(false);
    deGroup->blockSignals(false);
    la__ProjectMaterial->setVisible(m && m->HoldsUnreadValue);
}

// Edit mode enables the fields and disables the grid, and Ok and Cancel take the place of Close.
// Modify needs a current material that is unlocked, unless the window runs in dev mode.
void TfmMaterials::UpdateEditState()
{
    const bool editing = m_editing;
    for (QLineEdit* e : Numbers())
        e->setEnabled(editing);
    sgNames->setEnabled(editing);
    deReference->setEnabled(editing);
    deGroup->setEnabled(editing);
    grMaterials->setEnabled(!editing);
    bb__close->setVisible(!editing);
    bb__Ok->setVisible(editing);
    bb__Cancel->setVisible(editing);
    TMaterial* current = SelectedMaterial();
    bb__Modify->setEnabled(!editing && grMaterials->rowCount() > 0 && current &&
                           (!current->Locked || m_devMode));
    bb__Add->setEnabled(!editing);
    QPalette p = sgNames->palette();
    // The names table takes the window colour when read-only and the normal base colour when
    // editable.
    p.setColor(QPalette::Base, editing ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    sgNames->setPalette(p);
}

// Ok is disabled first and enabled only when every check passes: conductivity, Mu min and Mu max
// read as non-zero numbers, a group is chosen, and every language has a name with a character
// other than space or tab. For example, "0,04", "5" and "10" with a group and all names set
// enables Ok; a name of "  " keeps it off.
void TfmMaterials::ValidateEntry()
{
    bb__Ok->setEnabled(false);
    double c = 0, mn = 0, mx = 0;
    if (!ReadNumber(deConductivity, c) || !ReadNumber(deMu_Min, mn) || !ReadNumber(deMu_Max, mx))
        return;
    if (deGroup->currentData().toInt() < 0)
        return;
    if (c == 0 || mn == 0 || mx == 0)
        return;
    for (int i = 0; i < sgNames->rowCount(); ++i) {
        const QString name = sgNames->item(i, 1)->text();
        bool blank = true;
        for (QChar ch : name)
            if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t'))
                blank = false;
        if (blank)
            return;
    }
    bb__Ok->setEnabled(true);
}

void TfmMaterials::Add()
{
    if (m_editing)
        return;
    m_editing = true;
    m_inserting = true;
    // m_inserting makes StoreRow create a new material. The fields start empty, so ValidateEntry
    // leaves Ok disabled.
    ShowMaterial(nullptr);
    UpdateEditState();
    ValidateEntry();
    sgNames->setFocus();
}

// The material's shown values are the starting point. StoreRow writes them back into the selected
// material.
void TfmMaterials::Modify()
{
    TMaterial* m = SelectedMaterial();
    if (m_editing || !m || (m->Locked && !m_devMode))
        return;
    m_editing = true;
    m_inserting = false;
    UpdateEditState();
    ValidateEntry();
    sgNames->setFocus();
}

// Nothing has been stored yet, so showing the selected material again drops what was typed.
void TfmMaterials::Cancel()
{
    m_editing = false;
    m_inserting = false;
    ShowMaterial(SelectedMaterial());
    UpdateEditState();
}

namespace {

// The figures of a plain material, as the window stores them.
constexpr double TMaterial::* kStoredValues[] = {
    &TMaterial::Density,    &TMaterial::Conductivity, &TMaterial::Spec_Heat,
    &TMaterial::Mu_Min,     &TMaterial::Mu_Max,       &TMaterial::Emissivity,
    &TMaterial::En_Content, &TMaterial::Porosity,     &TMaterial::Allwd_Moisture,
    &TMaterial::FixedThickness,
};

} // namespace

void TfmMaterials::StoreRow()
{
    // When inserting, or when no row is selected, a new material is built. The unique_ptr holds it
    // until m_library.Add takes it.
    TMaterial* m = m_inserting ? nullptr : SelectedMaterial();
    std::unique_ptr<TMaterial> created;
    if (!m) {
        created = std::make_unique<TMaterial>(&m_library);
        m = created.get();
        m->uqID = TMaterial::NewUqID();
        m->SrcType = srcUser;
        m->Locked = false;
    }
    PostedMaterial = m;
    QStringList names;
    for (int i = 0; i < sgNames->rowCount(); ++i)
        names << sgNames->item(i, 1)->text();
    // The library moves the calculation stamp: layers read their material live.
    const auto store = [&](TMaterial& x) {
        x.OldName.clear();
        x.LCACode.clear();
        x.names = names;
        x.idGroup = deGroup->currentData().toInt();
        const QString key = m_library.GetGroupKey(x.idGroup);
        x.BackQBColor = GroupBackColorIndex(key);
        x.FillCStyle = GroupFillStyle(key);
        x.Code1 = 11111111;
        x.Code2 = 1111111;
        x.Reference = deReference->text();
        x.Density = NumberOr0(deDensity);
        x.Conductivity = NumberOr0(deConductivity);
        x.Spec_Heat = NumberOr0(deSpec_Heat);
        x.Mu_Min = NumberOr0(deMu_Min);
        x.Mu_Max = NumberOr0(deMu_Max);
        x.Emissivity = NumberOr0(deEmissivity);
        x.En_Content = NumberOr0(deEn_content);
        x.FixedThickness = NumberOr0(deFixedThickness);
    };
    // Only the first store of an existing material takes a snapshot, so m_before holds its state
    // from before any change in this window. New materials get no snapshot; m_added lists them
    // instead.
    if (!created && std::none_of(m_before.begin(), m_before.end(),
                                 [m](const TMaterialBefore& b) { return b.Material == m; })) {
        TMaterialBefore b{m,          m->names,   m->OldName, m->LCACode,     m->Reference, m->idGroup,
                          m->Code1,   m->Code2,   m->BackQBColor, m->FillCStyle, {},         m->HoldsUnreadValue};
        // Values are pushed in kStoredValues order, and TakeBackStores restores them in that same
        // order.
        for (const auto value : kStoredValues)
            b.Values.push_back(m->*value);
        m_before.push_back(std::move(b));
    }
    if (created)
        store(*m);
    else
        m_library.ChangeMaterial(m, store);
    // A new material is appended as the last row; Ok's SortAsShown then moves it into place.
    if (created) {
        m_added.push_back(m);
        m_library.Add(std::move(created));
        const QSignalBlocker block(grMaterials);
        const int row = grMaterials->rowCount();
        grMaterials->insertRow(row);
        SetRow(row, m);
    } else {
        const int row = RowOf(m);
        if (row >= 0)
            SetRow(row, m);
    }
}

void TfmMaterials::Ok()
{
    if (!m_editing)
        return;
    // Validation runs again here, and nothing is stored unless Ok ends up enabled.
    ValidateEntry();
    if (!bb__Ok->isEnabled())
        return;
    // Modified is what makes CloseWindow write anything.
    Modified = true;
    StoreRow();
    m_editing = false;
    m_inserting = false;
    // The row goes back to the stored material wherever the order put it.
    SortAsShown();
    LocateMaterial(PostedMaterial);
    ShowMaterial(PostedMaterial);
    UpdateEditState();
}

// Runs once: m_closed makes later calls return true. An open edit is cancelled, so its typed
// values are lost. If nothing was stored, the method returns true without writing.
bool TfmMaterials::CloseWindow(QStringList* errors)
{
    if (m_closed)
        return true;
    m_closed = true;
    if (m_editing)
        Cancel();
    if (!Modified)
        return true;
    // The shared table is refilled from the library before the save, and again after a rollback.
    if (m_table)
        m_library.FillTable(*m_table);
    // The window writes the materials it stored, and nothing else.
    QStringList stored;
    for (const TMaterial* m : m_added)
        stored.append(m->uqID);
    for (const TMaterialBefore& b : m_before)
        stored.append(b.Material->uqID);
    // Only the uqIDs of materials added or changed here are passed. The result is false whenever
    // the save reports failure, but the rollback runs only when some stored material is missing
    // from the user file.
    if (m_library.SaveUserEntries(stored, errors))
        return true;
    // The materials file, written whole or not at all, did not take them:
    // neither does the run. What this write did decides, not the file's
    // bytes, which another running copy may have written meanwhile.
    const auto held = [this](TMaterial* m) { return m_library.UserMaterialsFileHolds(m); };
    if (!std::all_of(m_added.begin(), m_added.end(), held)
        || !std::all_of(m_before.begin(), m_before.end(), [&held](const TMaterialBefore& b) { return held(b.Material); })) {
        TakeBackStores();
        if (m_table)
            m_library.FillTable(*m_table);
        if (errors)
            errors->append(Tr(QStringLiteral("MaterialsNotWritten"),
                              QStringLiteral("Les matériaux enregistrés dans cette fenêtre ne sont pas écrits dans "
                                             "le fichier des matériaux de l'utilisateur\u00a0: rien n'est changé")));
    }
    return false;
}

// Deletes every added material that is still in the library, and writes each snapshot back through
// ChangeMaterial. HoldsUnreadValue is set outside the change callback. Both lists are then
// cleared, so a second call does nothing.
void TfmMaterials::TakeBackStores()
{
    for (TMaterial* m : m_added)
        if (const int index = m_library.IndexOf(m); index >= 0)
            m_library.Delete(index);
    m_added.clear();
    for (const TMaterialBefore& b : m_before) {
        m_library.ChangeMaterial(b.Material, [&b](TMaterial& x) {
            x.names = b.Names;
            x.OldName = b.OldName;
            x.LCACode = b.LCACode;
            x.Reference = b.Reference;
            x.idGroup = b.Group;
            x.Code1 = b.Code1;
            x.Code2 = b.Code2;
            x.BackQBColor = b.BackQBColor;
            x.FillCStyle = b.FillCStyle;
            for (size_t i = 0; i < b.Values.size(); ++i)
                x.*kStoredValues[i] = b.Values[i];
        });
        b.Material->HoldsUnreadValue = b.Unread;
    }
    m_before.clear();
}

// Every way of closing (Close accepts, Escape rejects) ends here. The placement is saved first,
// and any save errors are shown through the shell port when one exists.
void TfmMaterials::done(int result)
{
    SaveWindowPlacement(this, "TfmMaterials");
    QStringList errors;
    if (!CloseWindow(&errors) && !errors.isEmpty()) {
        TdmHelvora* dm = TdmHelvora::Instance();
        if (dm && dm->Port())
            dm->Port()->ShowError(errors.join(QLatin1Char('\n')));
    }
    QDialog::done(result);
}

// Returns nullptr when no data module exists. The window works on the shared library and table,
// and returns the material current when it closed, whether the window was accepted or rejected; it
// is nullptr when no row is current.
TMaterial* EditMaterials(TMaterial* material, QWidget* parent)
{
    TdmHelvora* dm = TdmHelvora::Instance();
    if (!dm)
        return nullptr;
    TfmMaterials form(dm->Materials(), &dm->MaterialTable(), dm->DevIniPresent(), parent);
    // A listed material becomes the current row before the window opens, and currentCellChanged
    // shows it in the fields.
    form.LocateMaterial(material);
    form.exec();
    return form.SelectedMaterial();
}
