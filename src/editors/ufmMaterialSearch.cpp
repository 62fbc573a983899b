// The modal search of a layer material.
#include "ufmMaterialSearch.h"
#include "model/ui/uGuiScreenFit.h"
#include "ufmElement.h"

#include "uNumericEdit.h"

#include "ufmEditMaterials.h"

#include "libraries/uMaterials.h"
#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "uTranslater.h"
#include "shell/udmHelvora.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using window_texts::Tr;

namespace {

// Looks a resource key up through the core's translator and returns the fallback when there is no
// core, no translator, or the translation comes back empty.
QString Resource(const QString& key, const QString& fallback)
{
    if (Core())
        if (TTranslater* tr = Core()->Translater()) {
            const QString text = tr->TranslateResource(key);
            if (!text.isEmpty())
                return text;
        }
    return fallback;
}

// Strips only spaces and tabs from both ends; other whitespace stays. So "\tABC \n" gives "ABC
// \n", where trimmed() would give "ABC".
QString TrimBlanksAndTabs(const QString& s)
{
    int a = 0;
    int b = s.size();
    while (a < b && (s[a] == u' ' || s[a] == u'\t'))
        ++a;
    while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t'))
        --b;
    return s.mid(a, b - a);
}

QString Format3(double v) { return FormatNumber(v, 3); }

// Sorts the entries by text, ignoring case, and keeps the order of equal texts. It then puts the
// no-filter entry, with id -1, in front, so index 0 of each combo always means "no filter".
void SortWithNoFilter(QList<QPair<QString, int>>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    list.prepend({Tr(QStringLiteral("noFilter"), QStringLiteral("(pas de filtre)")), -1});
}

} // namespace

// Builds the filters, the list and the thickness row, then translates the window and fills the
// list. Loading is still true when the constructor returns, so filter changes are ignored until
// Preset clears it.
TfmMaterialSearch::TfmMaterialSearch(TMaterialList* library, QWidget* parent)
    : QDialog(parent), m_library(library)
{
    setObjectName(QStringLiteral("fmMaterialSearch"));
    auto* outer = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    outer->addLayout(filters);
    const auto label = [](const QString& name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(name);
        return l;
    };
    auto* laGroup = label(QStringLiteral("la__DescMctGroupe"), QStringLiteral("Groupe"));
    laGroup->setToolTip(QStringLiteral("Choix du groupe obligatoire"));
    cbGroups = new QComboBox;
    cbGroups->setObjectName(QStringLiteral("cbGroups"));
    cbReferences = new QComboBox;
    cbReferences->setObjectName(QStringLiteral("cbReferences"));
    filters->addWidget(laGroup, 0, 0);
    filters->addWidget(cbGroups, 0, 1);
    filters->addWidget(label(QStringLiteral("la__DescMctReferences"), QStringLiteral("Reférence")), 1, 0);
    filters->addWidget(cbReferences, 1, 1);
    deFind = new QLineEdit;
    deFind->setObjectName(QStringLiteral("deFind"));
    filters->addWidget(label(QStringLiteral("la__findname"), QStringLiteral("Recherche sur le nom")), 2, 0);
    filters->addWidget(deFind, 2, 1);
    seConductivityLT = new QSpinBox;
    seConductivityLT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    seConductivityLT->setObjectName(QStringLiteral("seConductivityLT"));
    seConductivityLT->setRange(0, 10000);
    // 10000 is the top of the range, and VisibleRows treats that value as "no conductivity
    // filter". Likewise 0 turns the Mu filter off.
    seConductivityLT->setValue(10000);
    seMu_MinGT = new QSpinBox;
    seMu_MinGT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    seMu_MinGT->setObjectName(QStringLiteral("seMu_MinGT"));
    seMu_MinGT->setRange(0, 1000000);
    seMu_MinGT->setValue(0);
    laConductivityLT = label(QStringLiteral("laConductivityLT"), QString());
    laMu_MinGT = label(QStringLiteral("laMu_MinGT"), QString());
    filters->addWidget(laConductivityLT, 0, 2);
    filters->addWidget(seConductivityLT, 0, 3);
    filters->addWidget(laMu_MinGT, 1, 2);
    filters->addWidget(seMu_MinGT, 1, 3);

    grMaterials = new QTableWidget(0, 8);
    // A name cut short keeps its end, where an entry kept apart at a merge
    // names the file it came from.
    grMaterials->setTextElideMode(Qt::ElideMiddle);
    grMaterials->setObjectName(QStringLiteral("grMaterials"));
    grMaterials->setWordWrap(false);
    // Figures as wide as they need, reference and group a fixed share, the
    // material's name the rest (in a narrow window the list scrolls across).
    grMaterials->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int c : {0, 1}) {
        grMaterials->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
        grMaterials->setColumnWidth(c, 130);
    }
    StretchColumn(grMaterials, 2, grMaterials->fontMetrics().averageCharWidth() * 20);
    grMaterials->verticalHeader()->hide();
    // Column 4 holds the emissivity. It is filled and can be sorted on, but stays hidden.
    grMaterials->setColumnHidden(4, true);
    grMaterials->setSelectionBehavior(QAbstractItemView::SelectRows);
    grMaterials->setSelectionMode(QAbstractItemView::SingleSelection);
    grMaterials->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(grMaterials, 1);
    grMaterials->horizontalHeader()->setSortIndicatorShown(true);
    connect(grMaterials->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicking the column already sorted ascending sorts it descending. Clicking any other
        // column, or the same one a third time, sorts ascending.
        const bool descending = m_sortColumn == column && !m_sortDescending;
        SortOn(column, descending);
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label(QStringLiteral("la__fld_matName"), QStringLiteral("Matériel")));
    laMatName = label(QStringLiteral("laMatName"), QString());
    bottom->addWidget(laMatName, 1);
    bottom->addWidget(label(QStringLiteral("la__LayerThickness"), QStringLiteral("Epaisseur [cm]")));
    seThickness = new QDoubleSpinBox;
    seThickness->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    seThickness->setObjectName(QStringLiteral("seThickness"));
    seThickness->setRange(0, 100000);
    seThickness->setDecimals(2);
    AcceptEitherDecimalSeparator(seThickness);
    bottom->addWidget(seThickness);
    bb__Ok = new QPushButton(QStringLiteral("&Ok"));
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"));
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    outer->addLayout(bottom);

    // Ok does nothing until a material and a usable thickness are chosen. Confirm copies the
    // choice into Material and Thickness before the dialog closes.
    connect(bb__Ok, &QPushButton::clicked, this, [this] {
        if (!ChoiceComplete())
            return;
        Confirm();
        accept();
    });
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbGroups, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(cbReferences, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(seConductivityLT, &QSpinBox::valueChanged, this, [this] { ApplyFilter(); });
    connect(seMu_MinGT, &QSpinBox::valueChanged, this, [this] { ApplyFilter(); });
    connect(grMaterials, &QTableWidget::currentCellChanged, this, [this] { RowChanged(); });
    connect(seThickness, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // Only a value the user sets is remembered as LastThickness. Values the code puts in while
        // Loading is set (a material's own thickness, a preset) are not, so RowChanged can bring
        // the typed value back.
        if (!Loading)
            LastThickness = v;
        UpdateOk();
    });
    // A double click moves on to the thickness when it can be typed. When the material fixes its
    // own thickness, it presses Ok, which still checks that the choice is complete.
    connect(grMaterials, &QTableWidget::cellDoubleClicked, this, [this] {
        if (seThickness->isEnabled())
            seThickness->setFocus();
        else
            bb__Ok->click();
    });
    // The find edit moves through the list as it is typed; Enter there goes
    // on to the thickness, it never confirms.
    connect(deFind, &QLineEdit::textChanged, this, [this](const QString& text) { FindName(text); });
    // The filter catches Enter in the find edit so that the default Ok button never receives it.
    deFind->installEventFilter(this);

    Material = nullptr;
    Thickness = 0;
    // Loading stays set through translation and the first fill, and is cleared only by Preset.
    Loading = true;
    deFind->clear();
    if (Core())
        if (TTranslater* tr = Core()->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
    // The suffixes show the direction of each filter: Mu min must be greater than the box, and the
    // conductivity must be less than it.
    laMu_MinGT->setText(Resource(QStringLiteral("fld_Mu_Min"), QStringLiteral("Mu min")) + QStringLiteral(" >"));
    laConductivityLT->setText(Resource(QStringLiteral("fld_Conductivity"), QStringLiteral("Conductivité"))
                              + QStringLiteral(" <"));
    // The column titles in the language, by the libraries' field names.
    grMaterials->setHorizontalHeaderLabels(
        {Resource(QStringLiteral("fld_Reference"), QStringLiteral("Référence")),
         Resource(QStringLiteral("fld_GroupeName"), QStringLiteral("Groupe")),
         Resource(QStringLiteral("fld_matName"), QStringLiteral("Matériau")),
         Resource(QStringLiteral("fld_Conductivity"), QStringLiteral("Conductivité [W/mK]")),
         Resource(QStringLiteral("fld_Emissivity"), QStringLiteral("Emissivité")),
         Resource(QStringLiteral("fld_Mu_Min"), QStringLiteral("Mu min")),
         Resource(QStringLiteral("fld_Mu_Max"), QStringLiteral("Mu max")),
         Resource(QStringLiteral("fld_Date"), QStringLiteral("Date"))});
    // The first fill uses whatever SearchFlags holds at construction. SetSearchFlags fills the
    // list again.
    FillMaterialTable();
    // Room for the name beside the figures where the screen has it.
    ResizeWithinScreen(this, QSize(1040, 560));
    OpenInFreeArea(this);
}

// The flags decide which groups and materials are left out, so the rows and combos are rebuilt.
void TfmMaterialSearch::SetSearchFlags(unsigned char flags)
{
    SearchFlags = flags;
    FillMaterialTable();
}

void TfmMaterialSearch::FillMaterialTable()
{
    // The caller's Loading state is saved and restored, so a refill made while loading does not
    // end loading.
    const bool wasLoading = Loading;
    Loading = true;
    m_rows.clear();
    GroupList.clear();
    ReferenceList.clear();
    if (m_library) {
        QStringList names;
        m_library->GetGroupNames(names);
        // The data module's group indices are used when it exists, and the library's own
        // otherwise.
        const int myWalls = TdmHelvora::Instance() ? TdmHelvora::Instance()->MyWallsGroupIndex()
                                                   : m_library->MyWallsGroup();
        const int composites = TdmHelvora::Instance() ? TdmHelvora::Instance()->CompositeGroupIndex()
                                                      : m_library->CompositeGroup();
        for (int g = 0; g < names.size(); ++g) {
            // Bit 1 of SearchFlags hides the my-walls group and bit 2 the composites group. For
            // example, flags 3 hide both, from the group combo and from the rows.
            if (((SearchFlags & 1) && g == myWalls) || ((SearchFlags & 2) && g == composites))
                continue;
            GroupList.append({names.at(g), g});
        }
        SortWithNoFilter(GroupList);
        QStringList references;
        for (int i = 0; i < m_library->Count(); ++i) {
            TMaterial* m = m_library->Material(i);
            if (!m)
                continue;
            if (((SearchFlags & 1) && m->idGroup == myWalls) || ((SearchFlags & 2) && m->idGroup == composites))
                continue;
            Row row;
            row.Material = m;
            row.Name = m->DisplayName();
            // A material with its own fixed thickness shows it in cm in the locale's format. For
            // example, 0.05 becomes " (5.00 cm)".
            if (m->FixedThickness > 0)
                row.Name = row.Name.trimmed() + QStringLiteral(" (")
                    + QLocale().toString(m->FixedThickness * 100, 'f', 2) + QStringLiteral(" cm)");
            row.Reference = TrimBlanksAndTabs(m->Reference);
            // An empty or blank reference is listed under one fixed default reference, so every
            // row has a reference entry.
            if (row.Reference.isEmpty())
                row.Reference = QStringLiteral("Helvora");
            // Reference ids start at 1, in order of first appearance. The first new reference gets
            // ref 0 and id 1, which matches row.idReference = ref + 1. Id -1 stays free for the
            // no-filter entry added later.
            int ref = references.indexOf(row.Reference);
            if (ref < 0) {
                references.append(row.Reference);
                ReferenceList.append({row.Reference, static_cast<int>(references.size())});
                ref = static_cast<int>(references.size()) - 1;
            }
            row.idReference = ref + 1;
            row.idGroup = m->idGroup;
            row.GroupName = QStringLiteral("???");
            for (const auto& g : std::as_const(GroupList))
                if (g.second == m->idGroup && g.second != -1)
                    row.GroupName = g.first;
            // Date shown for Code2: 1111111 gives 2003, any value outside 999..9999 gives 1998,
            // and any other value is shown as is. For example, 2010 stays 2010, 500 gives 1998,
            // and 999 stays 999.
            if (m->Code2 == 1111111)
                row.Date = 2003;
            else if (m->Code2 > 9999 || m->Code2 < 999)
                row.Date = 1998;
            else
                row.Date = m->Code2;
            m_rows.append(row);
        }
        SortWithNoFilter(ReferenceList);
        // A fresh fill lists the rows by name, ignoring case.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
            return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
        });
    }
    cbGroups->clear();
    for (const auto& g : std::as_const(GroupList))
        cbGroups->addItem(g.first, g.second);
    cbReferences->clear();
    for (const auto& r : std::as_const(ReferenceList))
        cbReferences->addItem(r.first, r.second);
    // Each refill resets both combos to their first entry, the no-filter entry, so earlier group
    // and reference filters are dropped.
    cbGroups->setCurrentIndex(cbGroups->count() > 0 ? 0 : -1);
    cbReferences->setCurrentIndex(cbReferences->count() > 0 ? 0 : -1);
    ShowRows();
    Loading = wasLoading;
}

QList<int> TfmMaterialSearch::VisibleRows() const
{
    QList<int> rows;
    // With no current entry, or on the no-filter entry (data -1), the group and reference tests
    // are skipped.
    const int group = cbGroups->currentIndex() >= 0 ? cbGroups->currentData().toInt() : -1;
    const int reference = cbReferences->currentIndex() >= 0 ? cbReferences->currentData().toInt() : -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows.at(i);
        if (group != -1 && r.idGroup != group)
            continue;
        if (reference != -1 && r.idReference != reference)
            continue;
        // The Mu filter is active only above 0 and keeps values strictly greater than the box.
        // With the box at 50, a Mu min of 50 is left out.
        if (seMu_MinGT->value() > 0 && !(r.Material->Mu_Min > seMu_MinGT->value()))
            continue;
        // The conductivity filter is active only below 10000 and keeps values strictly less. With
        // the box at 1, a conductivity of 0.035 stays and 1.0 is left out.
        if (seConductivityLT->value() < 10000 && !(r.Material->Conductivity < seConductivityLT->value()))
            continue;
        rows.append(i);
    }
    return rows;
}

// Reorders m_rows itself, so the order holds across later filtering until the next fill.
void TfmMaterialSearch::SortOn(int column, bool descending)
{
    m_sortColumn = column;
    m_sortDescending = descending;
    // On the clicked field only; texts without regard to case.
    const auto key = [column](const Row& r) -> QVariant {
        const TMaterial* m = r.Material;
        switch (column) {
        case 0: return r.Reference.toLower();
        case 1: return r.GroupName.toLower();
        case 2: return r.Name.toLower();
        case 3: return m->Conductivity;
        case 4: return m->Emissivity;
        case 5: return m->Mu_Min;
        case 6: return m->Mu_Max;
        default: return r.Date;
        }
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        const QVariant ka = key(a);
        const QVariant kb = key(b);
        // QVariant::compare is turned into -1, 0 or 1. Keys that are equal or unordered give 0 and
        // keep their place. Descending only flips which sign counts as "before".
        const int order = QVariant::compare(ka, kb) == QPartialOrdering::Less ? -1
            : QVariant::compare(ka, kb) == QPartialOrdering::Greater      ? 1
                                                                          : 0;
        return descending ? order > 0 : order < 0;
    });
    grMaterials->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    ShowRows();
}

void TfmMaterialSearch::ApplyFilter()
{
    if (Loading)
        return;
    ShowRows();
}

void TfmMaterialSearch::ShowRows()
{
    // The current material is taken before the table is rebuilt, so the selection can follow it to
    // its new row.
    TMaterial* current = CurrentMaterial();
    const bool wasLoading = Loading;
    // Rebuilding the table moves the current cell, which runs RowChanged. Loading keeps the
    // thickness changes this causes from being taken as typed by the user.
    Loading = true;
    m_shown = VisibleRows();
    grMaterials->setRowCount(static_cast<int>(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        const Row& row = m_rows.at(m_shown.at(r));
        const TMaterial* m = row.Material;
        const QStringList cells = {row.Reference, row.GroupName, row.Name, Format3(m->Conductivity),
                                   Format3(m->Emissivity), Format3(m->Mu_Min), Format3(m->Mu_Max),
                                   QString::number(row.Date)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c >= 3)   // the figures and the date
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grMaterials->setItem(r, c, item);
        }
    }
    Loading = wasLoading;
    // If the former material is no longer shown, the first row becomes current. An empty list gets
    // no current cell, and RowChanged then clears the name.
    int keep = 0;
    for (int r = 0; r < m_shown.size(); ++r)
        if (m_rows.at(m_shown.at(r)).Material == current)
            keep = r;
    grMaterials->setCurrentCell(m_shown.isEmpty() ? -1 : keep, 2);
    RowChanged();
}

TMaterial* TfmMaterialSearch::CurrentMaterial() const
{
    // Table rows map to m_rows through m_shown, since filtering hides rows. A row outside the
    // shown range gives null.
    const int r = grMaterials->currentRow();
    return r >= 0 && r < m_shown.size() ? m_rows.at(m_shown.at(r)).Material : nullptr;
}

void TfmMaterialSearch::SelectRow(int row)
{
    // Column 2 is the name column, which is also used as the current cell elsewhere.
    grMaterials->setCurrentCell(row, 2);
}

void TfmMaterialSearch::RowChanged()
{
    const bool wasLoading = Loading;
    Loading = true;
    TMaterial* m = CurrentMaterial();
    laMatName->setText(m ? m->DisplayName() : QString());
    // A material with its own thickness (in metres) shows it in cm and locks the box. For example,
    // 0.02 shows 2 and cannot be edited. Otherwise the user's last typed value is put back and the
    // box is unlocked.
    if (m && m->GetThickness() > 0) {
        seThickness->setValue(m->GetThickness() * 100);
        seThickness->setEnabled(false);
    } else {
        // The value is set only when it differs, which avoids a needless valueChanged.
        if (seThickness->value() != LastThickness)
            seThickness->setValue(LastThickness);
        seThickness->setEnabled(true);
    }
    Loading = wasLoading;
    UpdateOk();
}

// Thickness is in metres and the box in cm. For example, a preset of 0.15 puts 15 in the box. A
// material not among the shown rows leaves the current row as it was.
void TfmMaterialSearch::Preset(TMaterial* material, double thickness)
{
    Material = material;
    Thickness = material ? thickness : 0;
    Loading = true;
    if (material) {
        for (int r = 0; r < m_shown.size(); ++r)
            if (m_rows.at(m_shown.at(r)).Material == material)
                grMaterials->setCurrentCell(r, 2);
        LastThickness = Thickness * 100;
        seThickness->setValue(LastThickness);
    } else {
        LastThickness = 0;
    }
    RowChanged();
    // Clearing Loading here is what lets the filters work after construction.
    Loading = false;
}

bool TfmMaterialSearch::FindName(const QString& text)
{
    // Text that is empty or blank after trimming moves nothing and returns false.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return false;
    // Matches where a letter or digit follows a character that is neither, that is, the start of
    // an inner word.
    const auto wordStart = [&wanted](const QString& name) {
        for (qsizetype i = 1; i < name.size(); ++i)
            if (!name.at(i - 1).isLetterOrNumber() && name.at(i).isLetterOrNumber()
                && QStringView(name).mid(i).startsWith(wanted, Qt::CaseInsensitive))
                return true;
        return false;
    };
    // A first pass looks for a name that begins with the text, and a second pass for any word in
    // the name that begins with it. Typing "laine" picks "Laine de verre" before "Panneau laine".
    // Only the rows passing the filters are searched.
    for (const bool anyWord : {false, true})
        for (int r = 0; r < m_shown.size(); ++r) {
            const QString& name = m_rows.at(m_shown.at(r)).Name;
            if (anyWord ? wordStart(name) : name.startsWith(wanted, Qt::CaseInsensitive)) {
                grMaterials->setCurrentCell(r, 2);
                return true;
            }
        }
    return false;
}

bool TfmMaterialSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the find edit moves to the thickness, with its text selected, when it can be typed,
    // and to the list otherwise. Returning true consumes the key.
    if (watched == deFind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (seThickness->isEnabled()) {
                seThickness->setFocus();
                seThickness->selectAll();
            } else {
                grMaterials->setFocus();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfmMaterialSearch::ChoiceComplete() const
{
    const TMaterial* m = CurrentMaterial();
    // Complete when a material is current and it has its own thickness or the box is above 0.
    return m && (m->GetThickness() > 0 || seThickness->value() > 0);
}

void TfmMaterialSearch::UpdateOk()
{
    bb__Ok->setEnabled(ChoiceComplete());
}

void TfmMaterialSearch::Confirm()
{
    Material = CurrentMaterial();
    // The box value in cm becomes metres, so 12.5 becomes 0.125. A material's own thickness takes
    // precedence over the box.
    Thickness = seThickness->value() / 100;
    if (Material && Material->GetThickness() > 0)
        Thickness = Material->GetThickness();
}

bool SearchLayerMaterial(unsigned char searchFlags, TMaterial*& material, double& thickness, const QString& forName)
{
    // The window searches the layer material library returned by LayerMaterialLibrary.
    TfmMaterialSearch form(LayerMaterialLibrary());
    form.setWindowTitle(forName.trimmed().isEmpty()
                            ? Tr("MaterialSearchLayer", QStringLiteral(u"Matériau d'une couche"))
                            : Tr("MaterialSearchLayerOf", QStringLiteral(u"Matériau d'une couche de «\u00A0%1\u00A0»"))
                                  .arg(forName.trimmed()));
    // The flags go first because they refill the rows, which Preset then searches for the given
    // material.
    form.SetSearchFlags(searchFlags);
    form.Preset(material, material ? thickness : 0);
    // On cancel, false is returned and material and thickness are left as they came in.
    if (form.exec() != QDialog::Accepted)
        return false;
    material = form.Material;
    thickness = form.Thickness;
    return true;
}
