// The solar collector editor.
#include "ufmItemSolarCaptor.h"

#include "ufmGlazingCombo.h"
#include "ufmSysHVAC.h"
#include "ufrShadow.h"
#include "uNumericEdit.h"

#include "libraries/uGlazings.h"
#include "shell/udmHelvora.h"
#include "systems/uElemSolarCaptor.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Returns the norm family from the building at the element's root, with 3 meaning SBEM. It falls
// back to 0 when there is no element, the root is not a building, or GetCalcTypeAndFamily throws.
int NormFamily(const TElement* element)
{
    auto* building = element ? dynamic_cast<const TElemBuilding*>(element->Root()) : nullptr;
    int type = 0, family = 0;
    if (building) {
        try {
            building->GetCalcTypeAndFamily(type, family);
        } catch (...) {
            family = 0;
        }
    }
    return family;
}

} // namespace

TfmItemSolarCaptor::TfmItemSolarCaptor(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmItemSolarCaptor"));
    paCli = new QTabWidget;
    paCli->setObjectName(QStringLiteral("paCli"));
    ClientLayout()->addWidget(paCli, 1);
    ts__General = new QWidget;
    ts__General->setObjectName(QStringLiteral("ts__General"));
    paCli->addTab(ts__General, QStringLiteral("&Générales"));
    ts__Shadow = new QWidget;
    ts__Shadow->setObjectName(QStringLiteral("ts__Shadow"));
    paCli->addTab(ts__Shadow, QStringLiteral("&Fraction ombrée"));
    // The shading frame fills the second tab, which UpdateControls hides under SBEM.
    fr__Shadow = new TfrShadow(this, ts__Shadow);
    fr__Shadow->setObjectName(QStringLiteral("fr__Shadow"));
    (new QVBoxLayout(ts__Shadow))->addWidget(fr__Shadow);

    auto* grid = new QGridLayout(ts__General);
    auto* laType = new QLabel(QStringLiteral("Type de capteurs\u00a0:"));
    laType->setObjectName(QStringLiteral("la__CaptorType"));
    lcGlz_Type = new TGlazingCombo(gtCollector);
    lcGlz_Type->setObjectName(QStringLiteral("lcGlz_Type"));
    bbSearchGlz = new QPushButton(QStringLiteral("?"));
    bbSearchGlz->setObjectName(QStringLiteral("bbSearchGlz"));
    // The search offers collectors here, not glazings.
    SetCodeHint(bbSearchGlz, "SearchCollector_hint", QStringLiteral(u"Rechercher un capteur dans la bibliothèque"));
    bbShowGlazing = new QPushButton(QStringLiteral("+"));
    bbShowGlazing->setObjectName(QStringLiteral("bbShowGlazing"));
    auto* laB = new QLabel(QStringLiteral("b [-]"));
    laB->setObjectName(QStringLiteral("la__b"));
    auto* laA = new QLabel(QStringLiteral("a [-]"));
    laA->setObjectName(QStringLiteral("la__a"));
    grid->addWidget(laType, 0, 0);
    auto* heads = new QHBoxLayout;
    heads->addStretch();
    heads->addWidget(laB);
    heads->addWidget(laA);
    // The b and a captions are pushed to the right by the stretch, so they stand over the
    // right-hand part of the type combo on the next row.
    grid->addLayout(heads, 0, 1);
    grid->addWidget(lcGlz_Type, 1, 0, 1, 2);
    grid->addWidget(bbSearchGlz, 1, 2);
    grid->addWidget(bbShowGlazing, 1, 3);

    enArea_B = AddNumericRow(grid, 2, QStringLiteral("Area_B"), QStringLiteral("la__SurfaceArea"),
                             QStringLiteral("Surface [m²]"), -2);
    enFrm_Fraction = AddNumericRow(grid, 3, QStringLiteral("Frm_Fraction"), QString(),
                                   QStringLiteral("Fraction de cadre [%]"), -2);
    enFrm_Fraction->SetScaleValue(100);
    enFrm_Fraction->SetMaxValue(100);
    enOrientation = AddNumericRow(grid, 4, QStringLiteral("Orientation"), QString(),
                                  QStringLiteral("Orientation (sud = 180°) [°]"), -2);
    enIncline = AddNumericRow(grid, 5, QStringLiteral("Incline"), QString(),
                              QStringLiteral("Inclinaison (verticale = 90°) [°]"), -2);
    for (TNumericEdit* e : {enArea_B, enFrm_Fraction, enOrientation, enIncline}) {
        e->SetFloatFormat(ffGeneral);
        e->SetValueRange(vrPositiveOrNull);
    }
    // The orientation picker button sits beside the orientation field, in row 4, column 2.
    buRosevent = new QPushButton(QStringLiteral("+"));
    buRosevent->setObjectName(QStringLiteral("buRosevent"));
    grid->addWidget(buRosevent, 4, 2);

    enMultiplier = AddNumericRow(grid, 6, QStringLiteral("Multiplier"), QStringLiteral("la__NbObjectsSES"),
                                 QStringLiteral("Nb d'éléments (min 1)\u00a0:"), 0);
    enMultiplier->SetValueType(vtInteger);
    enMultiplier->SetValueRange(vrPositiveOrNull);
    // AddNumericRow returns only the edit, so the label is found by the object name given to it.
    la__NbObjectsSES = findChild<QLabel*>(QStringLiteral("la__NbObjectsSES"));
    la__SBEMSESDHW = new QLabel(QStringLiteral("DHW connection:"));
    la__SBEMSESDHW->setObjectName(QStringLiteral("la__SBEMSESDHW"));
    cbSBEMSESDHW = new QComboBox;
    cbSBEMSESDHW->setObjectName(QStringLiteral("cbSBEMSESDHW"));
    grid->addWidget(la__SBEMSESDHW, 7, 0);
    grid->addWidget(cbSBEMSESDHW, 7, 1);
    DeclareField(cbSBEMSESDHW, QStringLiteral("SBEMSESDHW"));
    grid->setRowStretch(8, 1);

    // Collects every widget on row 3, the frame-fraction row. Under SBEM the frame fraction is
    // then hidden together with the collector-type controls.
    QList<QWidget*> frame;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QLayoutItem* item = grid->itemAtPosition(3, c); item && item->widget())
            frame << item->widget();
    m_notSBEM = QList<QWidget*>{laType, laB, laA, lcGlz_Type, bbSearchGlz, bbShowGlazing} + frame;

    connect(bbSearchGlz, &QPushButton::clicked, lcGlz_Type, &TGlazingCombo::Search);
    connect(bbShowGlazing, &QPushButton::clicked, lcGlz_Type, &TGlazingCombo::ShowLibrary);
    // A chosen glazing is written as the collector type and the window is refreshed. This is
    // skipped while loading, since Fill and SetGlazing run with the combo's signals blocked
    // anyway.
    connect(lcGlz_Type, &TGlazingCombo::glazingChosen, this, [this](TGlazing* g) {
        auto* collector = dynamic_cast<TElemSolarCaptor*>(Element());
        if (Loading() || !collector)
            return;
        collector->SetCollectorType(g, false, true, true);
        UpdateControls();
    });
    // A pick in the drop-down list re-emits glazingChosen with the combo's current glazing, so it
    // takes the same path as a choice made through search or the library.
    connect(lcGlz_Type, &QComboBox::activated, this, [this] { emit lcGlz_Type->glazingChosen(lcGlz_Type->Glazing()); });
    // The current orientation is rounded to whole degrees for the picker. The field changes only
    // if a picker is installed and it returns true.
    connect(buRosevent, &QPushButton::clicked, this, [this] {
        double chosen = 0;
        if (OrientationPicker()
            && OrientationPicker()(static_cast<int>(std::lround(enOrientation->Value())), chosen))
            enOrientation->SetValue(chosen);
    });
    connect(cbSBEMSESDHW, &QComboBox::activated, this, [this] {
        if (Loading() || !Element())
            return;
        // With no row selected the value is an empty string. The bold "none" entry at index 0 also
        // carries an empty string, so both cases clear the link.
        const QString guid = cbSBEMSESDHW->currentIndex() >= 0 ? cbSBEMSESDHW->currentData().toString() : QString();
        SetPropertyValue(Variant(guid), false, true, true, TElemSolarCaptor::piSBEMSESDHW);
    });
    paCli->setCurrentIndex(0);
    SetDesignSize(420, 440, 420, 440);
}

void TfmItemSolarCaptor::SetElement(TElement* element)
{
    // The base class takes the element first. The shading frame is rebound only when the element
    // is a solar collector.
    TfmItem::SetElement(element);
    if (auto* collector = dynamic_cast<TElemSolarCaptor*>(element))
        fr__Shadow->Bind(BindShadowTo(collector));
}

// The "none" row is inserted after the list is filled, so it always sits at index 0. The current
// index ends at -1 when the collector feeds no system or its system's Guid is not in the list.
void TfmItemSolarCaptor::FillDHWSystems()
{
    auto* collector = dynamic_cast<TElemSolarCaptor*>(Element());
    TSBEMItemList systems;
    FillBuildingDHWSystems(systems, collector ? collector->Root() : nullptr);
    FillComboFromSBEMList(cbSBEMSESDHW, systems);
    // Signals are blocked for the insertion and the selection, but not for FillComboFromSBEMList
    // above.
    const QSignalBlocker block(cbSBEMSESDHW);
    const QString none = Core() ? Core()->Translate(QStringLiteral("none"), QStringLiteral("none"))
                                : QStringLiteral("none");
    cbSBEMSESDHW->insertItem(0, none, QString());
    QFont bold = cbSBEMSESDHW->font();
    bold.setBold(true);
    cbSBEMSESDHW->setItemData(0, bold, Qt::FontRole);
    TElement* dhw = collector ? collector->GetDHWSystem() : nullptr;
    cbSBEMSESDHW->setCurrentIndex(dhw ? cbSBEMSESDHW->findData(dhw->Guid()) : -1);
}

// The DHW list and the glazing combo are filled inside a loading scope, so the handlers above
// ignore the resulting changes. The base load runs last, even when the element is not a collector.
void TfmItemSolarCaptor::LoadFromElement()
{
    auto* collector = dynamic_cast<TElemSolarCaptor*>(Element());
    if (collector) {
        LoadingScope loading(*this);
        if (NormFamily(collector) == 3)
            FillDHWSystems();
        fr__Shadow->LoadControls();
        {
            const QSignalBlocker block(lcGlz_Type);
            lcGlz_Type->Fill();
            lcGlz_Type->SetGlazing(collector->GetCollectorType());
        }
    }
    TfmItem::LoadFromElement();
}

void TfmItemSolarCaptor::UpdateControls()
{
    TfmItem::UpdateControls();
    auto* collector = dynamic_cast<TElemSolarCaptor*>(Element());
    if (!collector)
        return;
    // Under SBEM only area, orientation, tilt, multiplier and DHW system stay visible, and the
    // shading tab is hidden.
    const bool sbem = NormFamily(collector) == 3;
    for (QWidget* w : QList<QWidget*>{la__NbObjectsSES, enMultiplier, la__SBEMSESDHW, cbSBEMSESDHW})
        w->setVisible(sbem);
    paCli->setTabVisible(paCli->indexOf(ts__Shadow), !sbem);
    // If the shading tab was the current tab, the window falls back to the first tab.
    if (!paCli->isTabVisible(paCli->currentIndex()))
        paCli->setCurrentIndex(0);
    for (QWidget* w : std::as_const(m_notSBEM))
        w->setVisible(!sbem);
    // Under SBEM the DHW list is rebuilt on every refresh, so systems added or removed elsewhere
    // appear. The loading scope keeps this from being written back.
    if (sbem) {
        LoadingScope loading(*this);
        FillDHWSystems();
    }
    // The type combo's font colour reflects whether the collector type is inherited.
    SetFontColor(lcGlz_Type, TdmHelvora::ModelFontColor(collector->CollectorTypeInherited()));
    fr__Shadow->UpdateControls(false);
}
