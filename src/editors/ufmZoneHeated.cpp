// The heated-zone editor: general, typology, storeys and heating pages.
// The SBEM pages are in ufmZoneHeatedSBEM.cpp.
#include "ufmZoneHeated.h"

#include "uHVDragObject.h"
#include "uNumericEdit.h"
#include "ufmOleMinergie.h"

#include "envelope/uElemEnveloppe.h"
#include "libraries/uMeteos.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uProgramDir.h"
#include "uTranslater.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatingPower.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uIntermittentHeating.h"
#include "zones/uStandardValues.h"
#include "model/ui/uGuiTranslater.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <exception>

using window_texts::Tr;

namespace {

// The link is a function-local static, created on first use from DefaultMinergieLink. It is shared
// by every editor, and SetMinergieLink replaces it for all of them at once.
TfmZoneHeated::TMinergieLink& MinergieLink()
{
    static TfmZoneHeated::TMinergieLink link = DefaultMinergieLink();
    return link;
}

// The default message sink is a warning box with no parent window.
void ShowMessageBox(const QString& text)
{
    QMessageBox::warning(nullptr, QStringLiteral("Helvora"), text);
}

// This follows the same pattern as MinergieLink: one sink is shared by every editor.
// SetMessageSink puts this message box back whenever it is given an empty function.
std::function<void(const QString&)>& MessageSink()
{
    static std::function<void(const QString&)> sink = &ShowMessageBox;
    return sink;
}

// A number in the shortest general form, with the user's decimal separator.
QString GeneralText(double x)
{
    // FloatToText writes a dot. The dot is swapped for the user's decimal separator only where the
    // two differ, so 2.5 shows as "2,5" under a comma locale and stays "2.5" otherwise.
    QString t = FloatToText(x);
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        t.replace(u'.', point);
    return t;
}

// "#.##" as the fields show numbers (no grouping): at most two decimals, no trailing zeros,
// nothing for 0.
QString HashFormat(double x)
{
    // The value is rounded first, so the zero test and the text agree: 0.004 rounds to 0 and shows
    // nothing.
    const double r = RoundDecimals(x, 2);
    if (r == 0)
        return QString();
    QString t = NumberLocale().toString(r, 'f', 2);
    const QString point = QLocale().decimalPoint();
    // Trailing zeros are chopped only while a separator remains, so the zeros of a whole number
    // survive. "1.50" becomes "1.5", and "10.00" becomes "10." and then "10" once the bare
    // separator is dropped.
    while (t.endsWith(u'0') && t.contains(point))
        t.chop(1);
    if (t.endsWith(point))
        t.chop(point.size());
    return t;
}

// A null widget is ignored. With windowColour, the widget gets back the application's base colour.
// Otherwise rgb is read as 0xRRGGBB, so 0xFFE0C0 gives red 255, green 224 and blue 192.
void SetBackColor(QWidget* w, unsigned rgb, bool windowColour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    if (windowColour)
        TfmElement::SetEnabledColor(p, QPalette::Base, QApplication::palette(w).color(QPalette::Base));
    else
        TfmElement::SetEnabledColor(p, QPalette::Base, QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    w->setPalette(p);
}

QLabel* NewLabel(const char* name, const QString& text, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Result fields are read-only, right-aligned floats in general format. They only display figures
// that UpdateControls, ShowHeatingPower and RefreshAreas compute.
TNumericEdit* NewResult(const char* name, QWidget* parent = nullptr)
{
    auto* e = new TNumericEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetValueType(vtFloat);
    e->SetFloatFormat(ffGeneral);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A read-only result row: label, field and an optional unit.
TNumericEdit* AddResultRow(QGridLayout* grid, int row, const char* labelName, const QString& text,
                           const char* fieldName, const char* unitName = nullptr,
                           const QString& unit = QString())
{
    // The label goes in column 0 and the field, left-aligned, in column 1. Column 2 gets a unit
    // label only when a unit name is given.
    auto* label = NewLabel(labelName, text);
    TNumericEdit* e = NewResult(fieldName);
    TfmElement::FitNumberField(e);
    grid->addWidget(label, row, 0);
    grid->addWidget(e, row, 1, Qt::AlignLeft);
    if (unitName)
        grid->addWidget(NewLabel(unitName, unit), row, 2);
    return e;
}

// Each item carries its code as item data, counting up from firstCode. With firstCode 1, the third
// item carries 3; with firstCode 0, codes match the indexes.
QComboBox* NewCombo(const char* name, const QStringList& items, int firstCode)
{
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i)
        c->addItem(items.at(i), firstCode + i);
    return c;
}

// Null entries are skipped, so the lists can hold child() lookups that found no widget.
void SetVisible(const QList<QWidget*>& widgets, bool visible)
{
    for (QWidget* w : widgets)
        if (w)
            w->setVisible(visible);
}

// Null entries are skipped, as in SetVisible.
void SetEnabled(const QList<QWidget*>& widgets, bool enabled)
{
    for (QWidget* w : widgets)
        if (w)
            w->setEnabled(enabled);
}

// The storeys grid; it can hand a value still open in its cell editor to
// the model.
class TLevelsGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Commits every direct child of the viewport; an open cell editor lives there. This is how a
    // value still being typed reaches the model before PostPendingEdits decides what to do with
    // the row.
    void CommitOpenEditor()
    {
        for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            commitData(w);   // ignores widgets that edit no cell
    }
    // Called when the focus leaves the grid and its cell editor.
    std::function<void()> OnLeave;
    // True when the focus is on the grid itself or on anything inside it, such as its cell editor.
    bool HasFocusInside() const
    {
        QWidget* w = QApplication::focusWidget();
        return w && (w == this || isAncestorOf(w));
    }

protected:
    // The base handler runs first. OnLeave fires only when the focus went outside the grid, not
    // when it merely moved into a cell editor.
    void focusOutEvent(QFocusEvent* event) override
    {
        QTableView::focusOutEvent(event);
        if (!HasFocusInside() && OnLeave)
            OnLeave();
    }
    // Closing an editor can hand the focus back to the grid, and then nothing more happens.
    // OnLeave runs only when the focus ended up outside the grid.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QTableView::closeEditor(editor, hint);
        if (!HasFocusInside() && OnLeave)
            OnLeave();
    }
};

// The cell editor of the storeys grid: a number field, so that a decimal
// point or comma typed is the decimal separator whatever the user's locale.
// A cell left as it was shown writes nothing back.
class TLevelsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each edit gets a frameless float field in general format that fits the cell. Typed
    // separators are read by the number field, not by the model's locale parsing.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new TNumericEdit(parent);
        e->setObjectName(QStringLiteral("enLevelCell"));
        e->setFrame(false);
        e->SetValueType(vtFloat);
        e->SetFloatFormat(ffGeneral);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* e = static_cast<TNumericEdit*>(editor);
        // An empty cell arrives as 0.0 (see TLevelsModel::data). The text the field shows after
        // SetValue is remembered in shownText so that setModelData can tell whether the user
        // changed anything.
        e->SetValue(index.data(Qt::EditRole).toDouble());
        e->setProperty("shownText", e->text());
        e->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* e = static_cast<TNumericEdit*>(editor);
        // Text left as shown writes nothing. Opening and leaving an empty cell therefore neither
        // turns it into 0 nor starts an edit through LevelsSetValue.
        if (e->text() != e->property("shownText").toString())
            model->setData(index, e->Value(), Qt::EditRole);
    }
};

} // namespace

// ---- The storeys grid -------------------------------------------------------------------

TLevelsModel::TLevelsModel(TfmZoneHeated* form, TMemTable& table)
    : QAbstractTableModel(form), m_form(form), m_table(table)
{
}

int TLevelsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: only the invisible root has rows, one per row of the memory table.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int TLevelsModel::columnCount(const QModelIndex& parent) const
{
    // There are four columns, in the order the constructor adds the fields: height, SRE0, SRE and
    // net volume.
    return parent.isValid() ? 0 : 4;
}

QVariant TLevelsModel::data(const QModelIndex& index, int role) const
{
    // An index past the table's last row yields an empty variant instead of reading outside the
    // table.
    if (!index.isValid() || index.row() >= m_table.rowCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);   // every column holds figures
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Columns 2 and 3 are derived. Each read recomputes them from the row's height and area, so
    // they follow every edit and the building's family without stored state.
    if (column >= 2)
        m_form->ta__LevelsCalcFields(row);
    // A null cell shows as blank text but edits as 0.0.
    if (m_table.isNull(row, column))
        return role == Qt::EditRole ? QVariant(0.0) : QVariant(QString());
    const double value = m_table.asFloat(row, column);
    if (role == Qt::EditRole)
        return value;
    // Derived columns use the two-decimal "#.##" form, and inputs use the shortest general form. A
    // value of 12.345 shows as "12.35" in column 2 but "12.345" in column 0.
    return column >= 2 ? HashFormat(value) : GeneralText(value);
}

bool TLevelsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the input columns 0 and 1 accept values, and only through the edit role.
    if (!index.isValid() || role != Qt::EditRole || index.column() > 1)
        return false;
    bool ok = false;
    // A numeric variant converts directly. Text falls back to the user's locale, so "2,5" is read
    // under a comma locale. Text that parses neither way rejects the edit and leaves the cell
    // unchanged.
    double x = value.toDouble(&ok);
    if (!ok)
        x = QLocale().toDouble(value.toString(), &ok);
    if (!ok)
        return false;
    // The form owns the editing state: it moves to the row, enters edit mode and marks the row
    // modified.
    return m_form->LevelsSetValue(index.row(), index.column(), x);
}

Qt::ItemFlags TLevelsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only columns 0 and 1 are flagged editable, matching what setData accepts.
    if (index.isValid() && index.column() <= 1)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TLevelsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical heads number the storeys from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_table.fieldCount())
        return {};
    // Column heads are the memory table's display labels. SetLevelsLabels sets them, and
    // UpdateControls renames column 1 by norm family.
    return m_table.fieldDef(section).displayLabel;
}

// ---- The form --------------------------------------------------------------------------------

namespace {
// The storeys grid's hint under the SIA 380/1 family (its dictionary key is
// the grid's).
// The storeys' hint with the share of the gross volume that the zone's
// method takes as net volume (%1).
QString LevelsHint()
{
    // The %1 is filled in UpdateControls with the share from NetVolumeFactor as a whole
    // percentage: a factor of 0.8 reads "80%". A translation that TranslateKey returns in its
    // place gets the same argument.
    return QStringLiteral("«\u00a0Hauteur d'étage\u00a0»\u00a0: Hauteur d'étage de plancher à plancher\r\n"
                          "«\u00a0SRE0\u00a0»\u00a0: Surface brute de plancher chauffé, murs compris, selon SIA 416\r\n"
                          "«\u00a0Volume net\u00a0»\u00a0: %1% du volume brut");
}
} // namespace

// The four fields must keep this order, because the model's columns 0 to 3 and
// ta__LevelsCalcFields address them by position. SetLevelsLabels runs while dsLevels is still
// null, so it only names the fields and announces no header change.
TfmZoneHeated::TfmZoneHeated(QWidget* parent) : TfmZone(parent), ta__Levels(QStringLiteral("ta__Levels"))
{
    setObjectName(QStringLiteral("fmZoneHeated"));
    ta__Levels.addField(QStringLiteral("height"), TFieldType::Float);
    ta__Levels.addField(QStringLiteral("SRE0"), TFieldType::Float);
    ta__Levels.addField(QStringLiteral("SRE"), TFieldType::Float);
    ta__Levels.addField(QStringLiteral("Volume_Net"), TFieldType::Float);
    SetLevelsLabels();

    // BuildGeneral extends the zone's general grid and page. The four SBEM tab pages are created
    // empty here and filled afterwards by the BuildSBEM calls.
    BuildGeneral();
    tsSBEM__General = new QWidget;
    tsSBEM__General->setObjectName(QStringLiteral("tsSBEM__SBEMGeneral"));
    // The SBEM general page sits right after the general page. The other pages are appended in
    // build order: typology, volume, heating, ventilation, lights and thermal bridges.
    pcInfo->insertTab(pcInfo->indexOf(ts__General) + 1, tsSBEM__General, QStringLiteral("&Générales (SBEM)"));
    pcInfo->setTabText(pcInfo->indexOf(ts__Elements), QStringLiteral("&Inventaire"));
    BuildTypology();
    BuildVolume();
    BuildHeating();
    tsSBEM__Ventilation = new QWidget;
    tsSBEM__Ventilation->setObjectName(QStringLiteral("tsSBEM__SBEMVentilation"));
    pcInfo->addTab(tsSBEM__Ventilation, QStringLiteral("Ventilation"));
    ts__SBEMLight = new QWidget;
    ts__SBEMLight->setObjectName(QStringLiteral("ts__SBEMLight"));
    pcInfo->addTab(ts__SBEMLight, QStringLiteral("Lights"));
    tsSBEM__ThermalBridges = new QWidget;
    tsSBEM__ThermalBridges->setObjectName(QStringLiteral("tsSBEM__ThermalBridges"));
    pcInfo->addTab(tsSBEM__ThermalBridges, QStringLiteral("Ponts thermiques"));
    BuildSBEMGeneral();
    BuildSBEMVentilation();
    BuildSBEMLight();
    BuildSBEMThermalBridges();

    SetDesignSize(560, 600, 391, 460);
}

void TfmZoneHeated::BuildGeneral()
{
    // Rows 3 and 4 continue the zone's rows 0 to 2. Column 2 of rows 0 to 4 holds the norm's fixed
    // values, which UpdateControls shows in place of the fields under a norm-fixed calculation
    // type.
    QGridLayout* grid = GeneralGrid();
    enHeat_People = AddNumericRow(grid, 3, QStringLiteral("Heat_People"), QString(),
                                  QStringLiteral("Chaleur moyenne dégagée \r\npar une personne [W/p]"), 2);
    enFact_Elect = AddNumericRow(grid, 4, QStringLiteral("Fact_Elect"), QString(),
                                 QStringLiteral("Facteur de réduction des apports de chaleur des installations électriques [%]"), 1);
    // The element keeps a fraction and the field shows it in per cent, so 0.75 is shown as 75.
    // ShowStandardValues scales its fixed value the same way.
    enFact_Elect->SetScaleValue(100);
    laFixedEl_Cons = NewLabel("laFixedEl_Cons", QString());
    laFixedPeople = NewLabel("laFixedPeople", QString());
    laFixedOcc_People = NewLabel("laFixedOcc_People", QString());
    laFixedHeat_People = NewLabel("laFixedHeat_People", QString());
    laFixedFact_Elect = NewLabel("laFixedFact_Elect", QString());
    grid->addWidget(laFixedEl_Cons, 0, 2);
    grid->addWidget(laFixedPeople, 1, 2);
    grid->addWidget(laFixedOcc_People, 2, 2);
    grid->addWidget(laFixedHeat_People, 3, 2);
    grid->addWidget(laFixedFact_Elect, 4, 2);

    // The fixed day and night rates go in column 2 beside the zone's rate rows 1 and 2. The button
    // sits in row 6, below the option-2 rows.
    if (auto* air = qobject_cast<QGridLayout*>(gb__AirRenewWithExt->layout())) {
        laFixedAir_Change_Day = NewLabel("laFixedAir_Change_Day", QString());
        laFixedAir_Change_Night = NewLabel("laFixedAir_Change_Night", QString());
        air->addWidget(laFixedAir_Change_Day, 1, 2);
        air->addWidget(laFixedAir_Change_Night, 2, 2);
        buMinergie = new QPushButton(QStringLiteral("Minergie"), gb__AirRenewWithExt);
        buMinergie->setObjectName(QStringLiteral("buMinergie"));
        air->addWidget(buMinergie, 6, 0);
        connect(buMinergie, &QPushButton::clicked, this, [this] { buMinergieClick(); });
    }

    // The water group and the comment are inserted before the page's last item, the stretch the
    // zone added, so the stretch stays at the bottom.
    auto* page = qobject_cast<QVBoxLayout*>(ts__General->layout());
    gb__BesoinsdeECS = new QGroupBox(QStringLiteral("Besoins Eau Chaude Sanitaire"), ts__General);
    gb__BesoinsdeECS->setObjectName(QStringLiteral("gb__BesoinsdeECS"));
    auto* water = new QGridLayout(gb__BesoinsdeECS);
    enWater_Needs = AddNumericRow(water, 0, QStringLiteral("Water_Needs"), QString(),
                                  QStringLiteral("Besoin d'eau\u00a0:"), 2);
    laUnitWater_Needs = NewLabel("laUnitWater_Needs", Tr("UnitLitresPerDay", QStringLiteral("[l/j]")));
    water->addWidget(laUnitWater_Needs, 0, 2);
    enTemp_CW = AddNumericRow(water, 1, QStringLiteral("Temp_CW"), QString(),
                              QStringLiteral("Température de l'eau froide\u00a0:"), 1);
    water->addWidget(NewLabel("laUnitTemp_CW", QStringLiteral("[°C]")), 1, 2);
    enTemp_WW = AddNumericRow(water, 2, QStringLiteral("Temp_WW"), QString(),
                              QStringLiteral("Température de l'eau chaude\u00a0:"), 1);
    water->addWidget(NewLabel("laUnitTemp_WW", QStringLiteral("[°C]")), 2, 2);
    // Hot-water heat has no input field, only a caption and a fixed value. Both are shown only
    // under a norm-fixed calculation type.
    la__Qww = NewLabel("la__Qww", QStringLiteral("Besoins de chaleur pour l'ECS par année et par m² de SRE [MJ/m²]"));
    laFixedQww = NewLabel("laFixedQww", QString());
    water->addWidget(la__Qww, 3, 0);
    water->addWidget(laFixedQww, 3, 1);
    // Each of the four Italian-method fields gets its own object name after creation. The label
    // names given here are the ones UpdateControls looks up to show or hide them with the field.
    enUNIRendProdEau = AddNumericRow(water, 4, QStringLiteral("UNIRendProd"), QStringLiteral("la__UNIRendProdEau"),
                                     QStringLiteral("Rendimento di produzione"), 2);
    enUNIRendProdEau->setObjectName(QStringLiteral("enUNIRendProdEau"));
    water->addWidget(NewLabel("laUni0", QStringLiteral("[%]")), 4, 2);
    enUNIRendDistrEau = AddNumericRow(water, 5, QStringLiteral("UNIRendMedioEau"),
                                      QStringLiteral("la__UNIRendDistrEau"),
                                      QStringLiteral("Rendimento di distribuzione"), 2);
    enUNIRendDistrEau->setObjectName(QStringLiteral("enUNIRendDistrEau"));
    water->addWidget(NewLabel("laUni1", QStringLiteral("[%]")), 5, 2);
    // In per cent with one decimal, as the building's heating efficiencies;
    // the elements keep fractions. A condensing generator exceeds 100 %.
    for (TNumericEdit* e : {enUNIRendProdEau, enUNIRendDistrEau}) {
        e->SetScaleValue(100);
        e->SetDecimal(1);
        e->SetMinValue(0);
        e->SetMaxValue(e == enUNIRendProdEau ? 110 : 100);
    }
    enUNIVolumeEau = AddNumericRow(water, 6, QStringLiteral("UNIVolumeEau"), QStringLiteral("la__UNIVolumeEau"),
                                   QStringLiteral("Volume di accumulo"), 2);
    enUNIVolumeEau->setObjectName(QStringLiteral("enUNIVolumeEau"));
    water->addWidget(NewLabel("laUni2", QStringLiteral("[l]")), 6, 2);
    enUNIRenewableEau = AddNumericRow(water, 7, QStringLiteral("UNIRenewableEau"),
                                      QStringLiteral("la__UNIRenewableEau"),
                                      QStringLiteral("Contributo da fonti rinnovabili"), 2);
    enUNIRenewableEau->setObjectName(QStringLiteral("enUNIRenewableEau"));
    water->addWidget(NewLabel("laUni3", QStringLiteral("[kWh]")), 7, 2);
    la__Comment__0 = NewLabel("la__Comment__0", QString());
    if (page) {
        // Inserting at count() - 1 twice keeps the stretch last each time.
        page->insertWidget(page->count() - 1, gb__BesoinsdeECS);
        page->insertWidget(page->count() - 1, la__Comment__0);
    }
    // This is the hint until an area is known. ShowStandardValues clears it once SRE0 is positive
    // and sets it again when the area goes back to zero.
    laFixedPeople->setToolTip(Tr("PeopleNeedSRE0_hint", QStringLiteral("Introduire la SRE0 pour obtenir le nombre de personnes")));
}

void TfmZoneHeated::BuildTypology()
{
    ts__typologie = new QWidget;
    ts__typologie->setObjectName(QStringLiteral("ts__typologie"));
    pcInfo->addTab(ts__typologie, QStringLiteral("&Typologie"));
    auto* page = new QVBoxLayout(ts__typologie);

    auto* gb1 = new QGroupBox(ts__typologie);
    gb1->setObjectName(QStringLiteral("gbTypology1"));
    auto* g1 = new QGridLayout(gb1);
    enInt_Temp = AddNumericRow(g1, 0, QStringLiteral("Int_Temp"), QString(), QStringLiteral("Température [°C]"), 1);
    laFixedInt_Temp = NewLabel("laFixedInt_Temp", QString());
    g1->addWidget(laFixedInt_Temp, 0, 2);
    enCapa_Th = AddNumericRow(g1, 1, QStringLiteral("Capa_Th"), QString(),
                              QStringLiteral("Capacité thermique [kJ/m²K]"), 0);
    g1->addWidget(NewLabel("la__Cat_Building", QStringLiteral("Catégorie d'ouvrage\u00a0:")), 2, 0);
    // Both combos carry codes from 1 and occupy the same cell (2, 1). UpdateControls shows
    // cbDLGTypeBat only under the Italian family and cb__Cat_Building otherwise, so one cell
    // serves both.
    cb__Cat_Building = NewCombo("cb__Cat_Building",
                                {QStringLiteral("habitat collectif"), QStringLiteral("habitat individuel"),
                                 QStringLiteral("administration"), QStringLiteral("école"),
                                 QStringLiteral("commerce"), QStringLiteral("restauration"),
                                 QStringLiteral("lieu de rassemblement"), QStringLiteral("hôpital"),
                                 QStringLiteral("industrie"), QStringLiteral("dépôt"),
                                 QStringLiteral("installation sportive"), QStringLiteral("piscine couverte")},
                                1);
    cbDLGTypeBat = NewCombo("cbDLGTypeBat",
                            {QStringLiteral("E.1 (1)"), QStringLiteral("E.1 (2)"), QStringLiteral("E.1 (3)"),
                             QStringLiteral("E.2 "), QStringLiteral("E.3"), QStringLiteral("E.4 (1)"),
                             QStringLiteral("E.4 (2)"), QStringLiteral("E.4 (3)"), QStringLiteral("E.5"),
                             QStringLiteral("E.6 (1)"), QStringLiteral("E.6 (2)"), QStringLiteral("E.6 (3)"),
                             QStringLiteral("E.7"), QStringLiteral("E.8")},
                            1);
    g1->addWidget(cb__Cat_Building, 2, 1);
    g1->addWidget(cbDLGTypeBat, 2, 1);
    g1->addWidget(NewLabel("la__Htg_Reg", QStringLiteral("Régulation du chauffage\u00a0:")), 3, 0);
    cb__Htg_Reg = NewCombo("cb__Htg_Reg",
                           {QStringLiteral("température par pièce "),
                            QStringLiteral("température à partir d'une pièce de référence "),
                            QStringLiteral("commande du chauffage en fonction de la température extérieure")},
                           1);
    g1->addWidget(cb__Htg_Reg, 3, 1);
    BindCombo(cb__Cat_Building, QStringLiteral("Cat_Building"));
    BindCombo(cbDLGTypeBat, QStringLiteral("DLGTypeBat"));
    BindCombo(cb__Htg_Reg, QStringLiteral("Htg_Reg"));
    page->addWidget(gb1);

    ck__Ventilation = new QCheckBox(QStringLiteral("Installation de ventilation"), ts__typologie);
    ck__Ventilation->setObjectName(QStringLiteral("ck__Ventilation"));
    // The ventilation property this box writes enables or disables the whole gbTypology2 group in
    // UpdateControls.
    BindCheck(ck__Ventilation, QStringLiteral("Ventilation"));
    page->addWidget(ck__Ventilation);

    gbTypology2 = new QGroupBox(ts__typologie);
    gbTypology2->setObjectName(QStringLiteral("gbTypology2"));
    auto* g2 = new QGridLayout(gbTypology2);
    enVent_On = AddNumericRow(g2, 0, QStringLiteral("Vent_On"), QString(), QStringLiteral("Fonctionnement [h/d]"), 1);
    enAir_Flow_E = AddNumericRow(g2, 1, QStringLiteral("Air_Flow_E"), QString(), QStringLiteral("Débit extrait [m³/h]"), 1);
    enAir_Flow_S = AddNumericRow(g2, 2, QStringLiteral("Air_Flow_S"), QString(), QStringLiteral("Débit pulsé [m³/h]"), 1);
    enRecovery_Eff = AddNumericRow(g2, 3, QStringLiteral("Recovery_Eff"), QString(),
                                   QStringLiteral("Rend. de récupération [%]"), 1);
    enRecovery_Eff->SetScaleValue(100);
    QLabel* tightnessCaption = NewLabel("la__Tightness", QStringLiteral("Etanchéité"));
    QLabel* shieldingCaption = NewLabel("la__Shielding", QStringLiteral("Exposition au vent"));
    g2->addWidget(tightnessCaption, 4, 1);
    g2->addWidget(shieldingCaption, 4, 2);
    // Each level i puts one tightness and one shielding button on row 5 + i, both with code i + 1.
    // All six buttons share gbTypology2 as parent, so the two button groups are what keep each
    // column exclusive on its own.
    const QString rows[3] = {QStringLiteral("Faible"), QStringLiteral("Moyenne"), QStringLiteral("Elevée")};
    auto* tightness = new QButtonGroup(this);
    auto* shielding = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        // The label name is built per level and turned into Latin-1 for NewLabel; the temporary
        // lives until the call returns.
        g2->addWidget(NewLabel(QStringLiteral("la__TightnessLevel%1").arg(i + 1).toLatin1().constData(), rows[i]), 5 + i, 0);
        rbTightness[i] = new QRadioButton(gbTypology2);
        rbTightness[i]->setObjectName(QStringLiteral("rbTightness%1").arg(i + 1));
        rbShielding[i] = new QRadioButton(gbTypology2);
        rbShielding[i]->setObjectName(QStringLiteral("rbShielding%1").arg(i + 1));
        tightness->addButton(rbTightness[i]);
        shielding->addButton(rbShielding[i]);
        g2->addWidget(rbTightness[i], 5 + i, 1);
        g2->addWidget(rbShielding[i], 5 + i, 2);
        BindRadio(rbTightness[i], QStringLiteral("Tightness"), i + 1);
        BindRadio(rbShielding[i], QStringLiteral("Shielding"), i + 1);
        // Each column of options is captioned by its head.
        SetFieldCaption(rbTightness[i], tightnessCaption);
        SetFieldCaption(rbShielding[i], shieldingCaption);
    }
    // Result rows 8 to 12 show n50, e, f, Vx and Va4, with captions in column 0 and values in
    // column 1. Only rows 8, 11 and 12 get a unit.
    const struct {
        QLabel** label;
        const char* name;
        const char* caption;
    } results[] = {{&lan50, "lan50", "n50:"}, {&lae, "lae", "e:"}, {&laf, "laf", "f:"},
                   {&laVx, "laVx", "Vx:"}, {&LaVa4, "LaVa4", "Va4:"}};
    int r = 8;
    for (const auto& x : results) {
        g2->addWidget(new QLabel(QString::fromUtf8(x.caption)), r, 0);
        *x.label = NewLabel(x.name, QString());
        g2->addWidget(*x.label, r, 1);
        ++r;
    }
    g2->addWidget(new QLabel(QStringLiteral("[1/h]")), 8, 2);   // n50: air changes at 50 Pa
    g2->addWidget(new QLabel(QStringLiteral("[m³/h]")), 11, 2);
    g2->addWidget(new QLabel(QStringLiteral("[m³/(h·m²)]")), 12, 2);
    page->addWidget(gbTypology2);
    la__Comment__2 = NewLabel("la__Comment__2", QString());
    page->addWidget(la__Comment__2);
    page->addStretch();
}

void TfmZoneHeated::BuildVolume()
{
    ts__VolumeSurface = new QWidget;
    ts__VolumeSurface->setObjectName(QStringLiteral("ts__VolumeSurface"));
    pcInfo->addTab(ts__VolumeSurface, QStringLiteral("&Volume et Surfaces"));
    auto* page = new QVBoxLayout(ts__VolumeSurface);
    page->addWidget(NewLabel("la__Floor", QStringLiteral("Hauteur et surface de chaque étage\u00a0:")));

    // The navigator row holds the storey buttons. Their enabled states follow the table's editing
    // state through UpdateNavigator.
    nav__levels = new QWidget(ts__VolumeSurface);
    nav__levels->setObjectName(QStringLiteral("nav__levels"));
    auto* nav = new QHBoxLayout(nav__levels);
    nav->setContentsMargins(0, 0, 0, 0);
    // Each button gets its picture by object name from the table below, and each click calls its
    // own member function through the pointer passed in.
    const auto button = [this, nav](QToolButton*& b, const char* name, const QString& text,
                                    void (TfmZoneHeated::*action)()) {
        b = new QToolButton(nav__levels);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        static const QHash<QString, QString> pictures = {
            {QStringLiteral("nbInsert"), QStringLiteral("nav-insert")}, {QStringLiteral("nbDelete"), QStringLiteral("nav-delete")},
            {QStringLiteral("nbEdit"), QStringLiteral("nav-edit")},     {QStringLiteral("nbPost"), QStringLiteral("nav-post")},
            {QStringLiteral("nbCancel"), QStringLiteral("nav-cancel")}};
        b->setIcon(EditorPicture(pictures.value(QLatin1String(name))));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
    };
    button(nbInsert, "nbInsert", QStringLiteral("+"), &TfmZoneHeated::LevelsInsert);
    button(nbDelete, "nbDelete", QStringLiteral("−"), &TfmZoneHeated::LevelsDelete);
    button(nbEdit, "nbEdit", QStringLiteral("▲"), &TfmZoneHeated::LevelsEdit);
    button(nbPost, "nbPost", QStringLiteral("✓"), &TfmZoneHeated::LevelsPost);
    button(nbCancel, "nbCancel", QStringLiteral("✕"), &TfmZoneHeated::LevelsCancel);
    nav->addStretch();
    SetNavigatorHints();
    page->addWidget(nav__levels);

    // The model reads and writes ta__Levels by reference. Both are owned by the form, and the
    // model has the form as its QObject parent.
    dsLevels = new TLevelsModel(this, ta__Levels);
    dsLevels->setObjectName(QStringLiteral("dsLevels"));
    gr__Levels = new TLevelsGrid(ts__VolumeSurface);
    gr__Levels->setObjectName(QStringLiteral("gr__Levels"));
    gr__Levels->setModel(dsLevels);
    gr__Levels->setItemDelegate(new TLevelsDelegate(gr__Levels));
    // Selection covers whole rows, one at a time: the current row is the storey the navigator acts
    // on.
    gr__Levels->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr__Levels->setSelectionMode(QAbstractItemView::SingleSelection);
    gr__Levels->horizontalHeader()->setStretchLastSection(true);
    gr__Levels->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);   // heads with units
    // Moving the selection moves the editing row, which posts or drops the row being left.
    // m_levelsBusy is set whenever the form moves or changes rows itself, so its own selection
    // changes do not come back here.
    connect(gr__Levels->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !m_levelsBusy)
                    LevelsMoveTo(current.row());
            });
    page->addWidget(gr__Levels, 1);
    // Leaving the grid confirms the row being edited.
    static_cast<TLevelsGrid*>(gr__Levels)->OnLeave = [this] { PostPendingEdits(); };

    auto* grid = new QGridLayout;
    // The results are computed by the zone, not summed from the grid: net volume, SRE0, SRE and
    // gross volume.
    envolume_net = AddResultRow(grid, 0, "la__volume_net", QStringLiteral("Volume net\r\nzone chauffée [m³]\u00a0:"),
                                "envolume_net");
    enArea_B = AddResultRow(grid, 1, "la__Area_B_SRE0",
                            QStringLiteral("Surface de référence énergétique \r\nsans correction de hauteur SRE0 [m²]"),
                            "enArea_B");
    enArea_E = AddResultRow(grid, 2, "la__Area_E",
                            QStringLiteral("Surface de référence énergétique \r\navec correction de hauteur SRE [m²]"),
                            "enArea_E");
    envolume_brut = AddResultRow(grid, 3, "la__volume_brut", QStringLiteral("Volume brut\r\nzone chauffée [m³]\u00a0:"),
                                 "envolume_brut");
    // Under the UK method the zone's floor area, in the method's words.
    la__ZoneAreaSBEM = NewLabel("la__ZoneAreaSBEM", QStringLiteral("Surface de plancher de la zone [m²]"));
    // This label shares cell (1, 0) with the SRE0 caption. UpdateControls shows one or the other,
    // so enArea_B is captioned under either method.
    grid->addWidget(la__ZoneAreaSBEM, 1, 0);
    page->addLayout(grid);
    // Sets the buttons for the still-empty table: with no row, delete and edit stay off.
    UpdateNavigator();
}

// Translation can replace the storey heads and the navigator hints, so both are set again through
// Tr after the base has translated.
void TfmZoneHeated::AfterTranslate()
{
    TfmZone::AfterTranslate();
    SetLevelsLabels();
    SetNavigatorHints();
}

void TfmZoneHeated::SetLevelsLabels()
{
    // UpdateControls later overwrites the head of column 1 according to the norm family.
    ta__Levels.setDisplayLabel(0, Tr("LevelsHeight", QStringLiteral("Hauteur étage [m]")));
    ta__Levels.setDisplayLabel(1, Tr("LevelsSRE0", QStringLiteral("SRE0 [m²]")));
    ta__Levels.setDisplayLabel(2, Tr("LevelsSRE", QStringLiteral("SRE [m²]")));
    ta__Levels.setDisplayLabel(3, Tr("LevelsVolumeNet", QStringLiteral("Volume net V [m³]")));
    // The header is told only once the model exists; the constructor's first call comes before
    // BuildVolume creates it.
    if (dsLevels)
        emit dsLevels->headerDataChanged(Qt::Horizontal, 0, ta__Levels.fieldCount() - 1);
}

void TfmZoneHeated::SetNavigatorHints()
{
    // The storey navigator's buttons show pictures: their hints say what they do.
    nbInsert->setToolTip(Tr("LevelsInsert_hint", QStringLiteral("Insérer un étage")));
    nbDelete->setToolTip(Tr("LevelsDelete_hint", QStringLiteral("Supprimer l'étage")));
    nbEdit->setToolTip(Tr("LevelsEdit_hint", QStringLiteral("Modifier l'étage")));
    nbPost->setToolTip(Tr("LevelsPost_hint", QStringLiteral("Confirmer la saisie")));
    nbCancel->setToolTip(Tr("LevelsCancel_hint", QStringLiteral("Annuler la saisie")));
}

void TfmZoneHeated::BuildHeating()
{
    ts__IntermittentHeating = new QWidget;
    ts__IntermittentHeating->setObjectName(QStringLiteral("ts__IntermittentHeating"));
    pcInfo->addTab(ts__IntermittentHeating, QStringLiteral("Chauffage"));
    auto* page = new QVBoxLayout(ts__IntermittentHeating);

    // Every figure in this group is filled by ShowHeatingPower and cleared when the computation
    // throws.
    gb__HeatingPower = new QGroupBox(QStringLiteral("Puissance chauffage (selon EN12831)"), ts__IntermittentHeating);
    gb__HeatingPower->setObjectName(QStringLiteral("gb__HeatingPower"));
    auto* p = new QGridLayout(gb__HeatingPower);
    enHVentilation = AddResultRow(p, 0, "la__HVentilation", QStringLiteral("H vent [W/K]\u00a0:"), "enHVentilation");
    enHTie = AddResultRow(p, 1, "la__HTie", QStringLiteral("HT,ie [W/K]\u00a0:"), "enHTie");
    enHTiue = AddResultRow(p, 2, "la__HTiue", QStringLiteral("HT,iue [W/K]\u00a0:"), "enHTiue");
    enHTig = AddResultRow(p, 3, "la__HTig", QStringLiteral("HT,ig [W/K]\u00a0:"), "enHTig");
    enHTij = AddResultRow(p, 4, "la__HTij", QStringLiteral("HT,ij [W/K]\u00a0:"), "enHTij");
    en__HeatingPower = AddResultRow(p, 5, "la__PowerTotal", QStringLiteral("Puissance totale [kW]\u00a0:"), "en__HeatingPower");
    en__HeatingPower->setToolTip(QStringLiteral(
        "Puissance zone= ( HT,ie + HT,iue + HT,ig + HT,ij ) (Temperature zone - Température externe )\r\n\r\n"
        "Pour le cas du chauffage intermittent, calcul selon la méthode simplifié (voir norme)\r\n"
        "La température de boost est fixée à +2°C pour le résidentiel et +3°C pour les autres bâtiments.\r\n\r\n"
        "Pour considèrer les pertes du réseau de distribution multiplié le resultat pour 1.15"));
    enWaterPower = AddResultRow(p, 6, "la__WaterPower", QStringLiteral("Puissance ECS [kW]\u00a0:"), "enWaterPower");
    enHTmin = AddResultRow(p, 7, "la__HTmin", QStringLiteral("T min [°C]\u00a0:"), "enHTmin");
    EnVentilationHeating = AddResultRow(p, 8, "la__VentilationHeating", QStringLiteral("Ventilation [1/h]\u00a0:"),
                                        "EnVentilationHeating");
    p->addWidget(NewLabel("la__IntREHours", QStringLiteral("Reheat Hours:")), 9, 0);
    // Codes 0 to 4 match the counts shown. The combo is editable, but NoInsert keeps typed text
    // out of the list.
    coIntREHours = NewCombo("coIntREHours", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("3"), QStringLiteral("4")}, 0);
    coIntREHours->setEditable(true);
    coIntREHours->setInsertPolicy(QComboBox::NoInsert);   // only the listed counts are codes
    p->addWidget(coIntREHours, 9, 1);
    BindCombo(coIntREHours, QStringLiteral("IntREHours"));
    enlafRH = AddResultRow(p, 10, "la__fRH", QStringLiteral("Facteur de relance fRH [W/m²]\u00a0:"), "enlafRH");
    // The design power's reheat allowance, apart from the power available
    // to the restart below.
    enIntBoostPower2 = AddResultRow(p, 11, "la__ReheatAllowance", QStringLiteral("Supplément de relance [kW]\u00a0:"),
                                    "enIntBoostPower2");
    page->addWidget(gb__HeatingPower);

    gb__IntermittentHeating = new QGroupBox(QStringLiteral("Chauffage intermittent "), ts__IntermittentHeating);
    gb__IntermittentHeating->setObjectName(QStringLiteral("gb__IntermittentHeatingMode"));
    auto* g = new QGridLayout(gb__IntermittentHeating);
    const QString modes[4] = {QStringLiteral("Pas de chauffage intermittent"), QStringLiteral("Arrêt du chauffage"),
                              QStringLiteral("Puissance réduite"), QStringLiteral("Température réduite")};
    // The four modes carry codes 0 to 3. UpdateControls treats 1 to 3 as intermittent heating on,
    // 2 and 3 as reduced (minimum temperature shown) and 2 alone as reduced power.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        rb__IntermittentHeating[i] = new QRadioButton(modes[i], gb__IntermittentHeating);
        rb__IntermittentHeating[i]->setObjectName(QStringLiteral("rb__IntermittentHeating%1").arg(i));
        group->addButton(rb__IntermittentHeating[i]);
        g->addWidget(rb__IntermittentHeating[i], i, 0, 1, 4);
        BindRadio(rb__IntermittentHeating[i], QStringLiteral("InterHeating"), i);
    }
    QLabel* day = NewLabel("la__IntDay", QStringLiteral("Jour de la semaine \r\n(24h)"));
    QLabel* weekEnd = NewLabel("La__IntWE", QStringLiteral("Weekend \r\n(62h)"));
    g->addWidget(day, 4, 1);
    g->addWidget(weekEnd, 4, 3);
    // Creates a float field and binds it to a property. Keys and object names differ: enIntT0Day
    // edits IntToDay.
    const auto numeric = [this](const char* name, const char* key, int decimals) {
        auto* e = new TNumericEdit;
        e->setObjectName(QLatin1String(name));
        e->SetValueType(vtFloat);
        e->SetDecimal(decimals);
        BindNumeric(e, QLatin1String(key));
        return e;
    };
    // Each figure of the table is named by its row, its column (week day or
    // week-end) and its unit.
    const auto tableRow = [&](int row, QLabel* caption, TNumericEdit* dayField, const char* dayUnit,
                              TNumericEdit* weekEndField, const char* weekEndUnit, const QString& unit) {
        QLabel* dayUnitLabel = NewLabel(dayUnit, unit);
        QLabel* weekEndUnitLabel = NewLabel(weekEndUnit, unit);
        g->addWidget(caption, row, 0);
        g->addWidget(dayField, row, 1);
        g->addWidget(dayUnitLabel, row, 2);
        g->addWidget(weekEndField, row, 3);
        g->addWidget(weekEndUnitLabel, row, 4);
        // Each table field gets its row caption, its column head (week day or week-end) and its
        // unit label as its caption.
        SetTableFieldCaption(dayField, caption, day, dayUnitLabel);
        SetTableFieldCaption(weekEndField, caption, weekEnd, weekEndUnitLabel);
    };
    enIntT0Day = numeric("enIntT0Day", "IntToDay", 1);
    enIntT0WE = numeric("enIntT0WE", "IntToWE", 1);
    tableRow(5, NewLabel("la__IntT0", QStringLiteral("Longueur de la période\r\nréduite\u00a0:")), enIntT0Day, "Label6",
             enIntT0WE, "Label9", QStringLiteral("[h]"));
    enIntTRedDay = numeric("enIntTRedDay", "IntTRedDay", 1);
    enIntTRedWE = numeric("enIntTRedWE", "IntTRedWE", 1);
    tableRow(6, NewLabel("la__IntTRed", QStringLiteral("Température minimale /\r\ntempérature de consigne\u00a0:")),
             enIntTRedDay, "Label4", enIntTRedWE, "Label5", QStringLiteral("[°C]"));
    g->addWidget(NewLabel("la__inttempint", QStringLiteral("Température interne\r\n de calcul, janvier [°C]\u00a0:")), 7, 0);
    // The mean temperatures, reduced powers, Hic, restart power and outdoor temperature are filled
    // by UpdateControls from the zone.
    enTintDay = NewResult("enTintDay");
    enTintWE = NewResult("enTintWE");
    g->addWidget(enTintDay, 7, 1);
    g->addWidget(NewLabel("Label2", QStringLiteral("[°C]")), 7, 2);
    g->addWidget(enTintWE, 7, 3);
    g->addWidget(NewLabel("Label3", QStringLiteral("[°C]")), 7, 4);
    g->addWidget(NewLabel("La__IntermittentHeating2__1", QStringLiteral("Puissance réduite")), 8, 0);
    enPuissRedDay = NewResult("enPuissRedDay");
    enPuissRedWeek = NewResult("enPuissRedWeek");
    g->addWidget(enPuissRedDay, 8, 1);
    g->addWidget(NewLabel("Label8", QStringLiteral("[kW]")), 8, 2);
    g->addWidget(enPuissRedWeek, 8, 3);
    g->addWidget(NewLabel("Label10", QStringLiteral("[kW]")), 8, 4);
    g->addWidget(NewLabel("la__Hics", QStringLiteral("Classe d'inertie\u00a0:")), 9, 0);
    // The five classes are indexes 0 to 4. UpdateControls reads Hic from IntermittentHicTable with
    // the same index.
    cb__Hics = NewCombo("cb__Hics", {QStringLiteral("Très légère"), QStringLiteral("Légère"), QStringLiteral("Moyenne"),
                                     QStringLiteral("Lourde"), QStringLiteral("Très Lourde")}, 0);
    BindCombo(cb__Hics, QStringLiteral("IntHics"));
    g->addWidget(cb__Hics, 9, 1);
    g->addWidget(NewLabel("la__Hic", QStringLiteral("Hic [W/(m²·K)]\u00a0:")), 9, 2);
    enHic = NewResult("enHic");
    g->addWidget(enHic, 9, 3);
    ck__IntOptHeat = new QCheckBox(QStringLiteral("Relance du \r\nchauffage optimisée"), gb__IntermittentHeating);
    ck__IntOptHeat->setObjectName(QStringLiteral("ck__IntOptHeat"));
    ck__IntElectHeat = new QCheckBox(QStringLiteral("Chauffage electrique"), gb__IntermittentHeating);
    ck__IntElectHeat->setObjectName(QStringLiteral("ck__IntElectHeat"));
    BindCheck(ck__IntOptHeat, QStringLiteral("IntOptHeat"));
    BindCheck(ck__IntElectHeat, QStringLiteral("IntElectHeat"));
    g->addWidget(ck__IntOptHeat, 10, 0, 1, 2);
    g->addWidget(ck__IntElectHeat, 10, 2, 1, 2);
    g->addWidget(NewLabel("la__IntBoostPower", QStringLiteral("Puissance de relance [kW]\u00a0:")), 11, 0);
    enBoost = NewResult("enBoost");
    g->addWidget(enBoost, 11, 1);
    g->addWidget(NewLabel("la__ExtTemp", QStringLiteral("Température extérieure\r\nde calcul, janvier [°C]\u00a0:")),
                 11, 2);
    enExtTemp = NewResult("enExtTemp");
    g->addWidget(enExtTemp, 11, 3);
    page->addWidget(gb__IntermittentHeating);
    page->addStretch();
}

// Empties the storeys table and the model before any element is loaded, so no stale storeys show.
// It also resets the remembered SBEM building type before FillSBEMLists runs.
void TfmZoneHeated::FormCreate()
{
    TfmZone::FormCreate();
    ta__Levels.clearRows();
    dsLevels->Reset();
    m_sbemBatType = -1;
    FillSBEMLists();
}

// Null when the element is not a heated zone. Every caller checks for it.
TElemZoneHeated* TfmZoneHeated::Zone() const { return dynamic_cast<TElemZoneHeated*>(Element()); }

// Returns -1 when there is no element or it has no such property.
int TfmZoneHeated::Prop(const char* key) const
{
    TElement* e = Element();
    return e ? e->PropertyIndex(QLatin1String(key)) : -1;
}

// Returns 0 both when there is no element or property and when the stored value is 0.
int TfmZoneHeated::IntOf(const char* key) const
{
    TElement* e = Element();
    const int i = Prop(key);
    return e && i >= 0 ? e->GetInt(i, 0) : 0;
}

void TfmZoneHeated::SetValue(const char* key, const Variant& value)
{
    SetPropertyValue(value, false, true, true, Prop(key));
}

// ---- Loading ---------------------------------------------------------------------------------

void TfmZoneHeated::LoadFromElement()
{
    // The base loads the bound controls first. The heated-zone parts are loaded inside a
    // LoadingScope, so StoreLevels and the Minergie handler, which both test Loading(), do not
    // write back to the zone while the load runs.
    TfmZone::LoadFromElement();
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    {
        LoadingScope loading(*this);
        // An inertia class or a reheat-hour count outside its list selects
        // "Moyenne" and "0".
        if (cb__Hics->currentIndex() < 0 || coIntREHours->currentIndex() < 0) {
            // Both are set together whenever either is outside its list, so a valid reheat count
            // is also reset to 0.
            cb__Hics->setCurrentIndex(2);
            coIntREHours->setCurrentIndex(0);
        }
        RefreshAreas();
        LoadLevels();
        LoadSBEM();
    }
    // Runs after the loading scope ends, so every dependent control follows the loaded values.
    UpdateControls();
    // The defaults beside the SBEM figures are written with the rest of the
    // load, before the window is measured at its first showing: set later,
    // they would widen a page that is not in front without the window
    // knowing, and the page would open cut.
    ShowSBEMDefaultLabels();
}

// The area and volume results come from the zone's getters, not from sums over the grid, so they
// match what the zone itself computes.
void TfmZoneHeated::RefreshAreas()
{
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    enArea_E->SetValue(zone->GetSRE());
    enArea_B->SetValue(zone->GetSRE0());
    envolume_net->SetValue(zone->GetNetVolume());
    envolume_brut->SetValue(zone->GetGrossVolume());
}

// Rebuilds the table from the zone's two lists, dropping any pending edit, and tries to keep the
// previous row. With a previous row of 5 and three storeys, row 2 is selected. The grid is
// disabled and m_levelsBusy is set during the rebuild, so selection signals do nothing.
void TfmZoneHeated::LoadLevels()
{
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    const int previous = m_levelsRow;
    m_levelsState = TLevelsState::Browse;
    m_levelsBackup.clear();
    gr__Levels->setEnabled(false);
    QScopedValueRollback<bool> busy(m_levelsBusy, true);
    ta__Levels.clearRows();
    const Variant heights = zone->GetAlevelsHeight();
    const Variant areas = zone->GetALevelsArea_B();
    // A storey whose height or area is missing from one of the lists is still
    // listed (with 0), so that the next store does not drop it.
    const int n = std::max(heights.isArray() ? heights.count() : 0, areas.isArray() ? areas.count() : 0);
    for (int i = 0; i < n; ++i)
        ta__Levels.appendRow({Variant(zone->GetLevelHeight(i)), Variant(zone->GetLevelArea(i)), Variant::Null(),
                              Variant::Null()});
    dsLevels->Reset();
    m_levelsRow = ta__Levels.rowCount() == 0 ? -1 : std::clamp(previous, 0, ta__Levels.rowCount() - 1);
    if (m_levelsRow >= 0)
        gr__Levels->setCurrentIndex(dsLevels->index(m_levelsRow, 0));
    gr__Levels->setEnabled(true);
    UpdateNavigator();
}

// ---- The storeys table ---------------------------------------------------------------------

void TfmZoneHeated::UpdateNavigator()
{
    // Insert works only while browsing, and delete whenever there is a row. Edit needs both. Post
    // and cancel work only during an edit or an insert.
    const bool browse = m_levelsState == TLevelsState::Browse;
    const bool any = ta__Levels.rowCount() > 0;
    nbInsert->setEnabled(browse);
    nbDelete->setEnabled(any);
    nbEdit->setEnabled(browse && any);
    nbPost->setEnabled(!browse);
    nbCancel->setEnabled(!browse);
}

// Moves the grid's selection to m_levelsRow under m_levelsBusy, so the currentRowChanged handler
// does not call LevelsMoveTo back. It does nothing when the row is out of range or already
// current.
void TfmZoneHeated::SyncGridRow()
{
    if (m_levelsRow >= 0 && m_levelsRow < ta__Levels.rowCount() && gr__Levels->currentIndex().row() != m_levelsRow) {
        QScopedValueRollback<bool> busy(m_levelsBusy, true);
        gr__Levels->setCurrentIndex(dsLevels->index(m_levelsRow, 0));
    }
}

// Moving to the current row or to a negative row is ignored. Other edits are posted, and so
// stored, before the move. Example: with an untouched new row at 2, clicking row 4 drops row 2,
// and the target becomes 3, the same storey. The target is clamped to the last row.
void TfmZoneHeated::LevelsMoveTo(int row)
{
    if (row == m_levelsRow || row < 0)
        return;
    if (m_levelsState == TLevelsState::Insert && !m_levelsModified) {
        // Leaving an untouched new row drops it.
        const int inserted = m_levelsRow;
        LevelsCancel();
        if (row > inserted)
            --row;
    } else if (m_levelsState != TLevelsState::Browse) {
        LevelsPost();
    }
    if (row >= ta__Levels.rowCount())
        row = ta__Levels.rowCount() - 1;
    m_levelsRow = row;
    SyncGridRow();
    UpdateNavigator();
}

void TfmZoneHeated::LevelsInsert()
{
    // Any pending edit is posted first. The new blank row goes at the current row, pushing it
    // down, or at 0 when none is current. It stays in Insert state and unmodified, so leaving it
    // untouched drops it and nothing is stored.
    if (m_levelsState != TLevelsState::Browse)
        LevelsPost();
    const int row = m_levelsRow < 0 ? 0 : std::min(m_levelsRow, ta__Levels.rowCount());
    {
        QScopedValueRollback<bool> busy(m_levelsBusy, true);
        ta__Levels.insertRow(row, {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
        dsLevels->RowInserted(row);
    }
    m_levelsState = TLevelsState::Insert;
    m_levelsModified = false;
    m_levelsRow = row;
    SyncGridRow();
    UpdateNavigator();
}

void TfmZoneHeated::LevelsAppend()
{
    if (m_levelsState != TLevelsState::Browse)
        LevelsPost();
    // Setting the row to rowCount makes LevelsInsert add the new row after the last one.
    m_levelsRow = ta__Levels.rowCount();
    LevelsInsert();
}

void TfmZoneHeated::LevelsEdit()
{
    // Only a valid row can enter Edit, and only from Browse. All four fields are copied so that
    // LevelsCancel can restore them.
    if (m_levelsState != TLevelsState::Browse || m_levelsRow < 0 || m_levelsRow >= ta__Levels.rowCount())
        return;
    m_levelsBackup.clear();
    for (int f = 0; f < ta__Levels.fieldCount(); ++f)
        m_levelsBackup.push_back(ta__Levels.value(m_levelsRow, f));
    m_levelsState = TLevelsState::Edit;
    m_levelsModified = false;
    UpdateNavigator();
}

// Called from TLevelsModel::setData. The method moves to the row, which posts any other pending
// row, enters Edit if browsing, writes the value and marks the row modified. RowChanged lets the
// derived columns refresh. The zone is not touched until the row is posted.
bool TfmZoneHeated::LevelsSetValue(int row, int column, double value)
{
    if (row < 0 || row >= ta__Levels.rowCount() || column < 0 || column > 1)
        return false;
    if (row != m_levelsRow)
        LevelsMoveTo(row);
    if (m_levelsState == TLevelsState::Browse)
        LevelsEdit();
    ta__Levels.setFloat(m_levelsRow, column, value);
    m_levelsModified = true;
    dsLevels->RowChanged(m_levelsRow);
    return true;
}

void TfmZoneHeated::LevelsPost()
{
    // While browsing there is nothing to post.
    if (m_levelsState == TLevelsState::Browse)
        return;
    // The state returns to Browse before storing. StoreLevels writes every row, not only the one
    // just edited, then refreshes the areas and the dependent controls.
    m_levelsState = TLevelsState::Browse;
    m_levelsBackup.clear();
    UpdateNavigator();
    StoreLevels();
}

void TfmZoneHeated::PostPendingEdits()
{
    if (!gr__Levels)
        return;
    // The open cell editor is committed first, so a value just typed reaches the table before
    // deciding whether the new row is untouched.
    static_cast<TLevelsGrid*>(gr__Levels)->CommitOpenEditor();
    if (m_levelsState == TLevelsState::Insert && !m_levelsModified)
        LevelsCancel();   // an empty new row is not a storey
    else if (m_levelsState != TLevelsState::Browse)
        LevelsPost();
}

// Edit restores the saved fields. Insert removes the new row and keeps the same index, clamped to
// the last row, or -1 when no row is left. Nothing reaches the zone either way. From Browse, only
// the selection and buttons are refreshed.
void TfmZoneHeated::LevelsCancel()
{
    if (m_levelsState == TLevelsState::Edit) {
        for (int f = 0; f < static_cast<int>(m_levelsBackup.size()); ++f)
            ta__Levels.setValue(m_levelsRow, f, m_levelsBackup[static_cast<std::size_t>(f)]);
        dsLevels->RowChanged(m_levelsRow);
    } else if (m_levelsState == TLevelsState::Insert) {
        const int row = m_levelsRow;
        {
            QScopedValueRollback<bool> busy(m_levelsBusy, true);
            ta__Levels.deleteRow(row);
            dsLevels->RowsRemoved(row);
        }
        // Example: cancelling an insert at index 3 of four rows leaves three, and the selection
        // moves to row min(3, 2) = 2.
        m_levelsRow = std::min(row, ta__Levels.rowCount() - 1);
    }
    m_levelsState = TLevelsState::Browse;
    m_levelsBackup.clear();
    SyncGridRow();
    UpdateNavigator();
}

void TfmZoneHeated::LevelsDelete()
{
    // Deleting the row being inserted only drops it, since it was never stored.
    if (m_levelsState == TLevelsState::Insert) {
        LevelsCancel();
        return;
    }
    if (m_levelsRow < 0 || m_levelsRow >= ta__Levels.rowCount())
        return;
    // A pending Edit is abandoned without restoring its backup, because its row is the one being
    // removed.
    m_levelsState = TLevelsState::Browse;
    m_levelsBackup.clear();
    const int row = m_levelsRow;
    {
        QScopedValueRollback<bool> busy(m_levelsBusy, true);
        ta__Levels.deleteRow(row);
        dsLevels->RowsRemoved(row);
    }
    m_levelsRow = std::min(row, ta__Levels.rowCount() - 1);
    SyncGridRow();
    UpdateNavigator();
    // The deletion is stored at once, unlike edits, which wait for a post.
    StoreLevels();
}

// Derives a row's SRE and net volume from its height and area under the building's norm family.
// When the family cannot be found, or belongs to no case below (including the UK method, family
// 3), both cells stay null and show blank.
void TfmZoneHeated::ta__LevelsCalcFields(int row)
{
    if (row < 0 || row >= ta__Levels.rowCount())
        return;
    TElemZoneHeated* zone = Zone();
    int family = -1;
    if (TElemZone* z = zone) {
        if (TElemBuilding* b = z->ProjectBuilding()) {
            int type = 0;
            try {
                b->GetCalcTypeAndFamily(type, family);
            } catch (...) {
                family = -1;
            }
        }
    }
    const double height = ta__Levels.isNull(row, 0) ? 0 : ta__Levels.asFloat(row, 0);
    const double area = ta__Levels.isNull(row, 1) ? 0 : ta__Levels.asFloat(row, 1);
    Variant sre = Variant::Null();
    Variant volume = Variant::Null();
    // Families 0 and 1: SRE is the area, scaled by height / 3 when the height exceeds 3 m, and the
    // volume is 80% of area times height. For 100 m² at 3.6 m, SRE = 100 × 3.6 / 3 = 120 and
    // volume = 100 × 3.6 × 0.8 = 288.
    if (family == 0 || family == 1) {
        sre = Variant(height > 3 ? area * height / 3 : area);
        volume = Variant(area * height * 0.8);
    } else if (family == 2) {
        // Family 2: the factors follow the zone's thermal capacity. Above 600 they are 0.8 for the
        // area and 0.7 for the volume, from 300 to 600 they are 0.85 and 0.75, and below 300 they
        // are 0.9 and 0.8. For 100 m² at 3 m and capacity 400: SRE 85, volume 225.
        const double capa = zone ? zone->GetCapa_Th() : 0;
        sre = Variant(area * (capa > 600 ? 0.8 : (capa >= 300 ? 0.85 : 0.9)));
        volume = Variant(area * height * (capa > 600 ? 0.7 : (capa >= 300 ? 0.75 : 0.8)));
    }
    ta__Levels.setValue(row, 2, sre);
    ta__Levels.setValue(row, 3, volume);
}

void TfmZoneHeated::StoreLevels()
{
    TElemZoneHeated* zone = Zone();
    // Nothing is stored during a load, since the table is then being filled from the zone itself.
    if (Loading() || !zone)
        return;
    // Null cells are stored as 0. A storey with only its height entered is kept with area 0.
    const int n = ta__Levels.rowCount();
    std::vector<Variant> heights;
    std::vector<Variant> areas;
    if (n > 0) {
        // The grid keeps its focus: a person entering storeys goes on typing.
        for (int i = 0; i < n; ++i) {
            heights.emplace_back(ta__Levels.isNull(i, 0) ? 0.0 : ta__Levels.asFloat(i, 0));
            areas.emplace_back(ta__Levels.isNull(i, 1) ? 0.0 : ta__Levels.asFloat(i, 1));
        }
    } else {
        // An empty table is stored as a single storey of height 0 and area 0, never as an empty
        // list.
        heights.emplace_back(0.0);
        areas.emplace_back(0.0);
    }
    // One announced change for both lists.
    zone->SetAlevelsHeight(Variant(std::move(heights)), false, false, false);
    zone->SetALevelsArea_B(Variant(std::move(areas)), false, true, true);
    RefreshAreas();
    UpdateControls();
}

// ---- Dependent controls ---------------------------------------------------------------------

void TfmZoneHeated::UpdateControls()
{
    // T is the calculation type and F the norm family. Both stay 0 when there is no building or
    // the building throws.
    TfmZone::UpdateControls();
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    int T = 0;
    int F = 0;
    if (TElemBuilding* b = zone->ProjectBuilding()) {
        try {
            b->GetCalcTypeAndFamily(T, F);
        } catch (...) {
            T = 0;
            F = 0;
        }
    }

    // 1. Pages by norm family.
    const bool sbem = F == 3;
    // The four SBEM pages show only under family 3, and the three pages of the other methods hide
    // under it. ShowFirstVisibleTab then brings a visible page to the front.
    for (QWidget* page : {ts__SBEMLight, tsSBEM__General, tsSBEM__Ventilation, tsSBEM__ThermalBridges})
        pcInfo->setTabVisible(pcInfo->indexOf(page), sbem);
    // The heating page's design power follows the climate station, which
    // the UK method does not use (its weather is the SBEM site).
    for (QWidget* page : {ts__typologie, ts__General, ts__IntermittentHeating})
        pcInfo->setTabVisible(pcInfo->indexOf(page), !sbem);
    ShowFirstVisibleTab(pcInfo, true);

    // The storeys' area is the zone's floor area of the UK method under
    // SBEM, the energy reference area of SIA 416 otherwise.
    if (sbem) {
        gr__Levels->setToolTip(Tr("LevelsSBEM_hint",
                                  QStringLiteral("«\u00a0Hauteur d'étage\u00a0»\u00a0: hauteur d'étage de plancher à plancher\n"
                                                 "«\u00a0Surface\u00a0»\u00a0: surface de plancher de la zone à cet étage\u00a0; le "
                                                 "fichier SBEM l'écrit comme surface de la zone par étage (AREA), "
                                                 "avec le nombre d'étages (MULTIPLIER)")));
        ta__Levels.setDisplayLabel(1, Tr("LevelsSBEMArea", QStringLiteral("Surface [m²]")));
    } else {
        const QString hint = Core() ? Core()->TranslateKey(QStringLiteral("Levels_hint"), LevelsHint()) : LevelsHint();
        // The percentage comes from the zone's net-volume factor: 0.8 shows as "80" with no
        // decimals.
        gr__Levels->setToolTip(hint.arg(QLocale().toString(zone->NetVolumeFactor() * 100, 'f', 0)));
        ta__Levels.setDisplayLabel(1, Tr("LevelsSRE0", QStringLiteral("SRE0 [m²]")));
    }
    // The UK method takes the zone's floor area and its storeys' heights:
    // the energy reference areas and the net volume of SIA 416 are not its.
    gr__Levels->setColumnHidden(2, sbem);
    gr__Levels->setColumnHidden(3, sbem);
    for (const char* name : {"la__Area_B_SRE0", "la__Area_E", "la__volume_net"})
        if (QLabel* l = findChild<QLabel*>(QLatin1String(name)))
            l->setVisible(!sbem);
    enArea_E->setVisible(!sbem);
    envolume_net->setVisible(!sbem);
    la__ZoneAreaSBEM->setVisible(sbem);
    // The viewport is repainted so the renamed head of column 1 shows at once.
    gr__Levels->horizontalHeader()->viewport()->update();

    // 2. Airtightness results.
    try {
        // n50 is rounded to 3 digits, and Vx and Va4 to 1 digit; e and f show unrounded. If the
        // zone throws, all five labels are blanked together.
        double va4 = 0, n50 = 0, e = 0, f = 0;
        zone->GetInfiltrationCoefficients(va4, n50, e, f);
        lan50->setText(GeneralText(RoundDigits(n50, 3)));
        lae->setText(GeneralText(e));
        laf->setText(GeneralText(f));
        laVx->setText(GeneralText(RoundDigits(zone->GetInfiltrationFlow(), 1)));
        LaVa4->setText(GeneralText(RoundDigits(va4, 1)));
    } catch (const std::exception&) {
        for (QLabel* l : {lan50, lae, laf, laVx, LaVa4})
            l->clear();
    }

    // 3. The ventilation installation.
    const bool ventilation = zone->GetVentilation() != 0;
    // With no ventilation installation, its flows, recovery and the six tightness and shielding
    // buttons are disabled.
    SetEnabled({enVent_On, enAir_Flow_E, enAir_Flow_S, enRecovery_Eff, rbTightness[0], rbTightness[1],
                rbTightness[2], rbShielding[0], rbShielding[1], rbShielding[2]},
               ventilation);

    // 4. What the calculation type fixes.
    const bool own = T != 1 && T != 2 && T != 3;
    const bool dayNight = T != 1;
    const bool airChoice = T != 3;

    // 5. Enabled.
    const QList<QWidget*> ownInputs = {enInt_Temp, enHeat_People, enOcc_People, enPeople, enEl_Cons,
                                       enFact_Elect, enWater_Needs, enSAir_Change_Min, enSAir_Change_Mean,
                                       enTemp_CW, enTemp_WW, ck__Ventilation};
    SetEnabled(ownInputs, own);
    SetEnabled({rb__Air_Change1, rb__Air_Change2}, own);
    SetEnabled({enSAir_Change_Day, enSAir_Change_Night}, dayNight);

    // 6. Standard values.
    ShowStandardValues();

    // 7. The Italian method.
    const bool italy = F == 2;
    // Looks a widget up by object name. A name not found gives null, which SetVisible skips.
    const auto child = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };
    SetVisible({enUNIRendProdEau, enUNIVolumeEau, enUNIRendDistrEau, enUNIRenewableEau,
                child("la__UNIRendProdEau"), child("la__UNIRendDistrEau"), child("la__UNIVolumeEau"),
                child("la__UNIRenewableEau"), child("laUni0"), child("laUni1"), child("laUni2"), child("laUni3"),
                cbDLGTypeBat},
               italy);
    cb__Cat_Building->setVisible(!italy);

    // 8. Intermittent heating under EN 13790 and the Italian method.
    gb__IntermittentHeating->setVisible(F == 1 || F == 2);
    SetVisible({child("la__Htg_Reg"), cb__Htg_Reg}, !(F == 1 || F == 2));

    // 9. Visible.
    SetVisible(ownInputs, own);
    // The water-needs unit goes with its field (the fixed value has its own caption).
    SetVisible({child("la__Water_Needs"), child("la__Temp_CW"), child("la__Temp_WW"), child("laUnitTemp_CW"),
                child("laUnitTemp_WW"), laUnitWater_Needs, gbTypology2, child("la__SAir_Change_Min"), child("la__SAir_Change_Mean")},
               own);
    SetVisible({enSAir_Change_Day, enSAir_Change_Night}, dayNight && airChoice);
    SetVisible({rb__Air_Change1, rb__Air_Change2}, airChoice && own);
    SetVisible({laFixedPeople, laFixedHeat_People, laFixedOcc_People, laFixedEl_Cons, laFixedFact_Elect,
                laFixedInt_Temp, laFixedQww, la__Qww},
               !own);
    SetVisible({laFixedAir_Change_Day, laFixedAir_Change_Night}, !(own && airChoice));

    // 10. Colours of the norm-fixed inputs and the comment.
    const QList<QWidget*> fixedGroup = {enInt_Temp, enHeat_People, enOcc_People, enPeople, enEl_Cons,
                                        enFact_Elect, enWater_Needs, enSAir_Change_Min, enSAir_Change_Mean,
                                        enTemp_CW, enTemp_WW, enVent_On, enAir_Flow_E, enAir_Flow_S,
                                        enRecovery_Eff};
    const QString comment = Tr("TagStandard", QStringLiteral("Les cases colorées sont fixées par la norme"));
    // The water needs the user enters are in litres a day, whatever the
    // label reads while it stands for the standard value.
    laUnitWater_Needs->setProperty("fieldUnit", Tr("UnitLitresPerDay", QStringLiteral("[l/j]")));
    // Under types 1 to 3 the water unit reads MJ/m². The norm-fixed fields get JustificationColor
    // for type 1 and MinergieColor for types 2 and 3. The day and night rates are coloured only
    // under type 1; otherwise windowColour gives them the normal base.
    if (T == 1 || T == 2 || T == 3) {
        laUnitWater_Needs->setText(QStringLiteral("[MJ/m²]"));
        const unsigned colour = T == 1 ? JustificationColor : MinergieColor;
        for (QWidget* w : fixedGroup)
            SetBackColor(w, colour, false);
        for (QWidget* w : {static_cast<QWidget*>(enSAir_Change_Day), static_cast<QWidget*>(enSAir_Change_Night)})
            SetBackColor(w, JustificationColor, T != 1);
        la__Comment__0->setText(comment);
        la__Comment__2->setText(comment);
    } else {
        laUnitWater_Needs->setText(Tr("UnitLitresPerDay", QStringLiteral("[l/j]")));
        for (QWidget* w : fixedGroup)
            SetBackColor(w, 0, true);
        SetBackColor(enSAir_Change_Day, 0, true);
        SetBackColor(enSAir_Change_Night, 0, true);
        la__Comment__0->clear();
        la__Comment__2->clear();
    }

    // 11. Font colours: the bound controls are coloured by the base; the grid
    // follows the storey heights.
    SetFontColor(gr__Levels, PropertyColor(Prop("AlevelsHeight")));

    // 12. Intermittent heating (own values only).
    const int inter = zone->GetInterHeating();
    // Only own values show the intermittent-heating figures. The SetVisible calls come first, so
    // the column step below can still hide a reduced-power field whose value could not be
    // computed.
    if (own) {
        const bool on = inter >= 1 && inter <= 3;
        const bool reduced = inter == 2 || inter == 3;
        const bool power = inter == 2;
        SetVisible({cb__Hics, child("la__Hics"), enHic, child("la__Hic"), ck__IntOptHeat, ck__IntElectHeat,
                    enIntT0Day, enIntT0WE, child("la__IntT0"), child("Label6"), child("Label9"), enTintDay,
                    enTintWE, child("la__inttempint"), child("Label2"), child("Label3"), child("la__IntDay"),
                    child("La__IntWE"), enBoost, child("la__IntBoostPower"), enExtTemp, child("la__ExtTemp")},
                   on);
        SetVisible({enIntTRedDay, enIntTRedWE, child("la__IntTRed"), child("Label4"), child("Label5")}, reduced);
        SetVisible({enPuissRedDay, enPuissRedWeek, child("La__IntermittentHeating2__1"), child("Label8"),
                    child("Label10")},
                   power);

        double boost = 0;
        // A zero period length gives the zone's room temperature as the mean and no reduced power.
        // The restart power keeps the last successful column, so a computed week-end overrides the
        // week day.
        const auto column = [&](double hours, double reducedTemp, TNumericEdit* tint, TNumericEdit* powerEdit,
                                const char* unit) {
            bool computed = false;
            if (hours != 0) {
                try {
                    const TIntermittentResult r = zone->ComputeIntermittentHeating(1, reducedTemp, hours);
                    tint->SetValue(RoundDigits(r.MeanTemperature, 2));
                    // Powers come in watts and show in kW with one decimal: 12 345 W shows as
                    // 12.3.
                    powerEdit->SetValue(RoundDigits(r.BasePower / 1000, 1));
                    boost = r.AvailablePower;
                    computed = true;
                } catch (const std::exception&) {
                    tint->clear();
                    powerEdit->clear();
                }
            } else {
                tint->SetValue(zone->GetInt_Temp());
            }
            if (!computed) {
                powerEdit->hide();
                if (QWidget* u = child(unit))
                    u->hide();
            }
        };
        column(zone->GetIntToDay(), zone->GetIntTRedDay(), enTintDay, enPuissRedDay, "Label8");
        column(zone->GetIntToWE(), zone->GetIntTRedWE(), enTintWE, enPuissRedWeek, "Label10");
        if (const TMeteo* station = BuildingMeteo(zone))
            enExtTemp->SetValue(station->Te_Mth[1]);
        else
            enExtTemp->clear();
        const int hics = zone->GetIntHics();
        // Only indexes 0 to 4, the five classes, read the table; any other value blanks Hic.
        if (hics >= 0 && hics < 5)
            enHic->SetValue(IntermittentHicTable[hics]);
        else
            enHic->clear();
        enBoost->SetValue(RoundDigits(boost / 1000, 1));
        // Step 5 enabled the four air fields by calculation type alone. This call sets them again
        // from the element's air-change mode.
        EnableAirFields();
    }

    // 13. The reheat fields.
    SetVisible({child("la__IntREHours"), coIntREHours, child("la__fRH"), enlafRH, child("la__ReheatAllowance"),
                enIntBoostPower2},
               own && inter >= 1 && inter <= 3);

    // 14. The design heating power.
    ShowHeatingPower();

    // 15. The SBEM pages.
    UpdateSBEM(F);
}

// Computes the design heating power from a THeatedZoneData built on the zone. Every power shows in
// kW with one decimal.
void TfmZoneHeated::ShowHeatingPower()
{
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    const QList<TNumericEdit*> fields = {enHVentilation, enHTie, enHTiue, enHTig, enHTij, enlafRH, enHTmin,
                                         enIntBoostPower2, en__HeatingPower, enWaterPower, EnVentilationHeating};
    try {
        THeatedZoneData data(*zone);
        TAHeatingPower power;
        ComputeHeatingPower(data, power);
        enHVentilation->SetValue(power.HVentilation);
        enHTie->SetValue(power.HTie);
        enHTiue->SetValue(power.HTiue);
        enHTig->SetValue(power.HTig);
        enHTij->SetValue(power.HTij);
        enlafRH->SetValue(power.fRH);
        enHTmin->SetValue(power.TeDesign);
        enIntBoostPower2->SetValue(RoundDigits(power.PhiRH / 1000, 1));
        en__HeatingPower->SetValue(RoundDigits(power.PhiTotal / 1000, 1));
        enWaterPower->SetValue(RoundDigits(power.PhiWater / 1000, 1));
        const double volume = zone->GetNetVolume();
        double rate = 0;
        // The air-change rate is HVentilation divided by the air heat capacity at the building's
        // altitude and by the net volume. With 68 W/K, a capacity of 0.34 and 500 m³, that is 68 /
        // 0.34 / 500 = 0.4. A zero volume shows 0.
        if (volume != 0) {
            double altitude = 0;
            if (TElemBuilding* b = zone->ProjectBuilding())
                altitude = b->CalculationAltitude();
            rate = RoundDigits(power.HVentilation / AirHeatCapacity(altitude) / volume, 2);
        }
        EnVentilationHeating->SetValue(rate);
    } catch (const std::exception&) {
        // No climate station: nothing can be computed.
        for (TNumericEdit* e : fields)
            e->clear();
    }
}

// Fills the fixed values shown beside norm-fixed inputs. Only SIA variants 1 to 3 show any:
// variant 1 reads row 1 of the standard values and variants 2 and 3 read row 2, by the zone's
// building category.
void TfmZoneHeated::ShowStandardValues()
{
    TElemZoneHeated* zone = Zone();
    TCoreServices* core = Core();
    if (!zone || !core)
        return;
    const int S = core->SIAVariant();
    if (S < 1 || S > 3)
        return;
    const int row = S == 1 ? 1 : 2;
    const int c = zone->GetCat_Building();
    const auto value = [row, c](TStdQuantity q) { return StandardValue(q, row, c); };
    laFixedInt_Temp->setText(GeneralText(value(sqRoomTemperature)));
    laFixedHeat_People->setText(GeneralText(value(sqHeatPerPerson)));
    laFixedFact_Elect->setText(GeneralText(value(sqElectricityFactor) * 100));
    laFixedOcc_People->setText(GeneralText(value(sqPresenceHours)));
    // Variant 3 shows 60 for electricity, whatever the category.
    laFixedEl_Cons->setText(S == 3 ? QStringLiteral("60") : GeneralText(value(sqElectricity)));
    laFixedQww->setText(GeneralText(value(sqHotWater)));

    const double sre0 = zone->GetSRE0();
    if (sre0 <= 0) {
        // No number of people without an area: say what is missing.
        laFixedPeople->setText(Tr("PeopleNeedSRE0", QStringLiteral("SRE0 manquante")));
        laFixedPeople->setToolTip(Tr("PeopleNeedSRE0_hint", QStringLiteral("Introduire la SRE0 pour obtenir le nombre de personnes")));
    } else {
        const double perPerson = value(sqAreaPerPerson);
        // People = SRE0 / area per person, rounded to 2 digits: 250 m² at 50 m² per person gives
        // 5. A zero area per person shows nothing.
        laFixedPeople->setText(perPerson != 0 ? GeneralText(RoundDigits(sre0 / perPerson, 2)) : QString());
        laFixedPeople->setToolTip(QString());
    }

    QString day;
    QString night;
    TElemBuilding* building = zone->ProjectBuilding();
    const int luxIndex = building ? building->PropertyIndex(QStringLiteral("bLuxembourg")) : -1;
    // Under variant 1, with bLuxembourg set to 1 on the building, both rates are the zone's
    // monthly airflow for month 1. They show "***" when SRE0 is not positive or the computation
    // throws. Variant 3 uses 0.33 for category 3 and 0.27 otherwise.
    if (S == 1 && building && luxIndex >= 0 && building->GetInt(luxIndex, 0) == 1) {
        QString rate = QStringLiteral("***");
        if (sre0 > 0) {
            try {
                rate = GeneralText(RoundDigits(zone->MonthlyAirFlow(1), 3));
            } catch (const std::exception&) {
            }
        }
        day = night = rate;
    } else if (S == 3) {
        day = night = GeneralText(c == 3 ? 0.33 : 0.27);
    } else {
        day = GeneralText(value(sqAirRateDay));
        night = GeneralText(value(sqAirRateNight));
    }
    laFixedAir_Change_Day->setText(day);
    laFixedAir_Change_Night->setText(night);
}

// ---- The children list ----------------------------------------------------------------------

bool TfmZoneHeated::IsChild(const TElement* object) const
{
    // Besides the zone's own children, the hot-water and HVAC systems linked to the zone count as
    // children.
    if (TfmZone::IsChild(object))
        return true;
    TElemZoneHeated* zone = Zone();
    return zone && object && (object == zone->FindLinkedDHW() || object == zone->FindLinkedHVAC());
}

void TfmZoneHeated::AddMissingItems()
{
    TfmZone::AddMissingItems();
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    // Adds each linked system not yet listed; an absent link is skipped.
    for (TElement* system : {zone->FindLinkedHVAC(), zone->FindLinkedDHW()})
        if (system && !ItemOf(system))
            AddChildItem(system);
}

// ---- Minergie workbook ----------------------------------------------------------------------

void TfmZoneHeated::SetMinergieLink(const TMinergieLink& link) { MinergieLink() = link; }

void TfmZoneHeated::SetMessageSink(std::function<void(const QString&)> sink)
{
    // An empty sink puts the message box back, so MessageSink() can always be called.
    MessageSink() = sink ? std::move(sink) : std::function<void(const QString&)>(&ShowMessageBox);
}

// Works only under calculation types 2 and 3 and needs all three link functions. The zone is
// written out, shown, then its rate is read back. Any exception is reported through the sink and
// leaves the zone unchanged.
void TfmZoneHeated::buMinergieClick()
{
    TElemZoneHeated* zone = Zone();
    TElemBuilding* building = zone ? zone->ProjectBuilding() : nullptr;
    if (!building)
        return;
    const int type = building->CalcType();
    if (type != 2 && type != 3)
        return;
    const TMinergieLink& link = MinergieLink();
    if (!link.Write || !link.Show || !link.Read) {
        MessageSink()(Tr("MinergieExcel", QStringLiteral("Pas possible de démarrer Excel.")));
        return;
    }
    double rate = 0;
    try {
        link.Write(*zone);
        link.Show(*zone);
        rate = link.Read(*zone);
    } catch (const EHelvora& e) {
        MessageSink()(e.message());
        return;
    } catch (const std::exception& e) {
        MessageSink()(QString::fromUtf8(e.what()));
        return;
    }
    if (Loading())
        return;
    // The rate read back becomes both the day and the night rate.
    zone->SetSAir_Change_Day(Variant(rate), false, true, true);
    zone->SetSAir_Change_Night(Variant(rate), false, true, true);
    UpdateControls();
    {
        // The fields are refreshed inside a LoadingScope so that setting them does not write back
        // to the zone.
        LoadingScope loading(*this);
        enSAir_Change_Day->SetValue(zone->GetSAir_Change_Day());
        enSAir_Change_Night->SetValue(zone->GetSAir_Change_Night());
    }
    int language = 0;
    if (TCoreServices* core = Core())
        if (TTranslater* tr = core->Translater())
            language = tr->Language();
    // The working copy for the current translater language is deleted; language 0 is used when
    // there is no core or translater.
    if (link.WorkingCopy)
        QFile::remove(link.WorkingCopy(language));   // a failure is ignored
}

// ---- Registration ----------------------------------------------------------------------------

void RegisterZoneHeatedEditors()
{
    // Registers a factory under the class name, so an editor can be created from that name.
    TfmElement::RegisterEditorClass(QStringLiteral("TfmZoneHeated"), [] { return new TfmZoneHeated; });
}
