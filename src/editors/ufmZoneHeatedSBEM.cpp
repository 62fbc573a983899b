// The heated-zone editor: the SBEM pages (general, ventilation, lights,
// thermal bridges).
#include "ufmZoneHeated.h"
#include "ufmSysHVAC.h"

#include "uNumericEdit.h"

#include "model/ui/uGuiTranslater.h"

#include "sbem/uSBEMLists.h"
#include "uCoreServices.h"
#include "zones/uElemZoneHeated.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The item role that carries a system element.
constexpr int ElementRole = Qt::UserRole + 1;

// The seven junctions in row order. Each name becomes part of the property keys and object names
// of its row in both thermal-bridge groups, so the spelling here decides which zone properties the
// rows bind to.
const char* const JunctionNames[7] = {"ROOF_WALL", "WALL_GRND", "WALL_WALL", "WALL_FLR", "LINTEL", "SILL", "JAMB"};
// Captions of the junction check boxes, index for index with JunctionNames. Both arrays need seven
// entries because BuildSBEMThermalBridges loops j from 0 to 6 over each.
const char* const JunctionCaptions[7] = {"Roof / Wall", "Wall / Ground floor", "Wall / Wall (Corner)",
                                         "Wall / Floor (not ground floor)", "Lintel above window",
                                         "Sill below window", "Jamb at window or door"};

// Refills a combo with (text, object) items, keeping the current text
// signals quiet.
void FillCombo(QComboBox* combo, const TSBEMItemList& list, const char* listKey = nullptr)
{
    // Clearing and refilling changes the current index. The blocker keeps listeners of the combo's
    // signals from reacting to those intermediate states until the refill is done.
    QSignalBlocker block(combo);
    combo->clear();
    for (const TSBEMListItem& item : list) {
        // Each item carries two values. The list's object goes in as the default user data, which
        // SelectByObject and the handlers read back. The element pointer is stored as an integer
        // under ElementRole, which ComboElement casts back.
        combo->addItem(SBEMItemText(item, listKey), item.Object);
        combo->setItemData(combo->count() - 1, QVariant::fromValue(reinterpret_cast<quintptr>(item.Element)),
                           ElementRole);
    }
    // The drop-down is widened after each refill because the texts may have changed length.
    TfmElement::FitDropDownWidth(combo);
}

// The activities of a building type; a type without any says so in a
// placeholder that cannot be chosen.
void FillActivityCombo(QComboBox* combo, const TSBEMItemList& list)
{
    // The activity key lets SBEMItemText word the items as activities.
    FillCombo(combo, list, "Activity");
    QString missing;
    // A non-empty list leaves `missing` empty, so the placeholder and tooltip set just below are
    // cleared. Otherwise a message from an earlier building type with no activities would linger.
    if (list.isEmpty()) {
        // Without core services the untranslated text is used.
        const TCoreServices* core = Core();
        missing = QStringLiteral("activity data missing for this building type");
        if (core)
            missing = core->Translate(QStringLiteral("SBEMActivityDataMissing"), missing);
    }
    combo->setPlaceholderText(missing);
    combo->setToolTip(combo->placeholderText());
}

// Selects the item carrying the object, else defaultIndex.
void SelectByObject(QComboBox* combo, int object, int defaultIndex)
{
    QSignalBlocker block(combo);
    // findData looks in the default user role, the object given at addItem. With defaultIndex -1
    // and no match the combo shows no item and its placeholder appears instead.
    const int i = combo->findData(object);
    combo->setCurrentIndex(i >= 0 ? i : defaultIndex);
}

TElement* ComboElement(const QComboBox* combo, int index)
{
    // An index out of range, including -1 for an empty selection, yields nullptr. That is the same
    // result as the "none" entry, so callers treat both alike.
    if (index < 0 || index >= combo->count())
        return nullptr;
    return reinterpret_cast<TElement*>(combo->itemData(index, ElementRole).value<quintptr>());
}

// The systems of the building with "none" (shown bold) on top, then the
// zone's linked system selected ("none" without one).
void FillSystems(QComboBox* combo, const TSBEMItemList& systems, const TElement* linked)
{
    // FillCombo's blocker ends when it returns. A second blocker covers the insertion of "none"
    // and the selection below, so that these do not signal either.
    FillCombo(combo, systems);
    QSignalBlocker block(combo);
    TCoreServices* core = Core();
    const QString none = core ? core->Translate(QStringLiteral("none"), QStringLiteral("none")) : QStringLiteral("none");
    // "none" goes first with object -1 and a zero element, so ComboElement returns nullptr for it.
    // The handlers then write an empty Guid.
    combo->insertItem(0, none, -1);
    combo->setItemData(0, QVariant::fromValue(quintptr(0)), ElementRole);
    QFont bold = combo->font();
    bold.setBold(true);
    combo->setItemData(0, bold, Qt::FontRole);
    // The loop keeps the last item whose element equals linked. A zone with no linked system
    // (linked == nullptr) matches "none" at index 0. If nothing matches, -1 leaves the combo
    // without a selection.
    int selected = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (ComboElement(combo, i) == linked)
            selected = i;
    combo->setCurrentIndex(selected);
}

// Object names are what the translation keys and field lookups such as findChild use, so every
// widget built here is named.
QLabel* NewLabel(const QString& name, const QString& text)
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
}

// A caption that wraps beside its field where the page is narrow: the
// page reads whole without scrolling sideways on a small screen.
QLabel* NewWrapLabel(const QString& name, const QString& text)
{
    // TWrapLabel is used for the long lighting captions; NewLabel stays for short ones.
    auto* l = new TWrapLabel(text);
    l->setObjectName(name);
    return l;
}

QCheckBox* NewCheck(const QString& name, const QString& text)
{
    auto* c = new QCheckBox(text);
    c->setObjectName(name);
    return c;
}

// Adding the radio to the group makes it exclusive with the group's other buttons. The group
// object does not place it in any layout.
QRadioButton* NewRadio(const QString& name, const QString& text, QButtonGroup* group)
{
    auto* r = new QRadioButton(text);
    r->setObjectName(name);
    group->addButton(r);
    return r;
}

QComboBox* NewCombo(const QString& name)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    return c;
}

TNumericEdit* NewEdit(const QString& name, int decimals)
{
    auto* e = new TNumericEdit;
    e->setObjectName(name);
    // A negative decimals value makes an integer edit with no decimals. For example, the corner
    // count is built with -1, while psi values use 3 decimals.
    e->SetValueType(decimals < 0 ? vtInteger : vtFloat);
    e->SetDecimal(decimals < 0 ? 0 : decimals);
    return e;
}

} // namespace

// ---- Building the pages -----------------------------------------------------------------------

void TfmZoneHeated::BuildSBEMGeneral()
{
    // Rows 0 to 2 of the grid hold building type, activity and daylight factor. The daylight
    // factor row has its check box in column 0, the value in column 1 and the default label in
    // column 2. The DHW group follows.
    auto* page = new QVBoxLayout(tsSBEM__General);
    auto* g = new QGridLayout;
    g->addWidget(NewLabel(QStringLiteral("la__SBEMBatType"), QStringLiteral("Catégorie d'ouvrage\u00a0:")), 0, 0);
    cbSBEMBatType = NewCombo(QStringLiteral("cbSBEMBatType"));
    g->addWidget(cbSBEMBatType, 0, 1);
    g->addWidget(NewLabel(QStringLiteral("laSBEM__activity"), QStringLiteral("Activity:")), 1, 0);
    cbSBEMActivities = NewCombo(QStringLiteral("cbSBEMActivities"));
    g->addWidget(cbSBEMActivities, 1, 1);
    ck__DaylightFactor = NewCheck(QStringLiteral("ck__DaylightFactor"), QStringLiteral("Specific daylight factor"));
    enDaylightFactor = NewEdit(QStringLiteral("enDaylightFactor"), 2);
    laDaylightFactorDef = NewLabel(QStringLiteral("laDaylightFactorDef"), QString());
    g->addWidget(ck__DaylightFactor, 2, 0);
    g->addWidget(enDaylightFactor, 2, 1);
    g->addWidget(laDaylightFactorDef, 2, 2);
    page->addLayout(g);

    auto* dhw = new QGroupBox(QStringLiteral("Domestic hot water"), tsSBEM__General);
    dhw->setObjectName(QStringLiteral("gb__DHW"));
    auto* d = new QGridLayout(dhw);
    d->addWidget(NewLabel(QStringLiteral("la__DHWGenerator"), QStringLiteral("generator")), 0, 0);
    cbDHWGenerator = NewCombo(QStringLiteral("cbDHWGenerator"));
    d->addWidget(cbDHWGenerator, 0, 1);
    d->addWidget(NewLabel(QStringLiteral("la__SBEMDHWPipeLen"), QStringLiteral("DHW pipe length in the zone")), 1, 0);
    enSBEMDHWPipeLen = NewEdit(QStringLiteral("enSBEMDHWPipeLen"), 2);
    d->addWidget(enSBEMDHWPipeLen, 1, 1);
    d->addWidget(new QLabel(QStringLiteral("[m]")), 1, 2);
    page->addWidget(dhw);
    page->addStretch();

    // The bound fields are written through the bindings. The three combos below have handlers of
    // their own instead, because their values need translating into what the zone stores.
    BindCheck(ck__DaylightFactor, QStringLiteral("SBEMLightDFChoice"));
    BindNumeric(enDaylightFactor, QStringLiteral("SBEMLightDF"));
    BindNumeric(enSBEMDHWPipeLen, QStringLiteral("SBEMDHWPipeLen"));
    // activated fires only for a choice made by the user. The programmatic selections in LoadSBEM,
    // UpdateSBEM and the refills therefore never reach the handlers and never write to the zone.
    connect(cbSBEMBatType, &QComboBox::activated, this, [this] { cbSBEMBatTypeChange(); });
    connect(cbSBEMActivities, &QComboBox::activated, this, [this] { cbSBEMActivitiesChange(); });
    connect(cbDHWGenerator, &QComboBox::activated, this, [this] { cbDHWGeneratorChange(); });
}

void TfmZoneHeated::BuildSBEMVentilation()
{
    auto* page = new QVBoxLayout(tsSBEM__Ventilation);
    auto* top = new QGridLayout;
    top->addWidget(NewLabel(QStringLiteral("la__HVAC"), QStringLiteral("HVAC system")), 0, 0);
    cbHVAC = NewCombo(QStringLiteral("cbHVAC"));
    top->addWidget(cbHVAC, 0, 1);
    top->addWidget(NewLabel(QStringLiteral("la__SBEMVentZoneHVAC"), QStringLiteral("Ventilation de la zone fournie par\u00a0:")),
                   1, 0);
    cbSBEMVentZoneHVAC = NewCombo(QStringLiteral("cbSBEMVentZoneHVAC"));
    top->addWidget(cbSBEMVentZoneHVAC, 1, 1);
    // The refusal label stays empty here. UpdateSBEM fills or hides it through ShowRefusalLine
    // each time the page is updated.
    laSBEMVentWithoutAir = RefusalLabel(QStringLiteral("laSBEMVentWithoutAir"));
    top->addWidget(laSBEMVentWithoutAir, 2, 0, 1, 2);
    ck__SBEMDestratFan = NewCheck(QStringLiteral("ck__SBEMDestratFan"),
                                  QStringLiteral("There are destratification fans in the zone."));
    top->addWidget(ck__SBEMDestratFan, 3, 0, 1, 2);
    page->addLayout(top);

    auto* type = new QGroupBox(QStringLiteral("Zone ventilation type"), tsSBEM__Ventilation);
    type->setObjectName(QStringLiteral("gb__ventilationType"));
    auto* t = new QGridLayout(type);
    // The button group is parented to the form and only makes Natural and Mechanical exclusive.
    // The values they stand for come from BindRadio below.
    auto* qv = new QButtonGroup(this);
    rg__Natural = NewRadio(QStringLiteral("rg__Natural"), QStringLiteral("Natural"), qv);
    rg__Mechanical = NewRadio(QStringLiteral("rg__Mechanical"), QStringLiteral("Mechanical"), qv);
    t->addWidget(rg__Natural, 0, 0);
    t->addWidget(rg__Mechanical, 0, 1);
    t->addWidget(NewLabel(QStringLiteral("la__SBEMHeatRecovery"), QStringLiteral("Heat recovery:")), 1, 0);
    cbSBEMHeatRecovery = NewCombo(QStringLiteral("cbSBEMHeatRecovery"));
    t->addWidget(cbSBEMHeatRecovery, 1, 1);
    ck__SBEMSpecificFanPowerChoice = NewCheck(QStringLiteral("ck__SBEMSpecificFanPowerChoice"),
                                              QStringLiteral("Specific fan power"));
    enSBEMSpecificFanPower = NewEdit(QStringLiteral("enSBEMSpecificFanPower"), 2);
    laSBEMSpecificFanPowerDef = NewLabel(QStringLiteral("laSBEMSpecificFanPowerDef"), QString());
    t->addWidget(ck__SBEMSpecificFanPowerChoice, 2, 0);
    // The default stands where the field stands while the field is hidden,
    // and the unit beside either: it names the figure, in the window and in
    // every message.
    t->addWidget(enSBEMSpecificFanPower, 2, 1);
    // Field and default label share cell (2, 1). UpdateSBEM shows exactly one of them, depending
    // on whether the specific fan power is chosen.
    t->addWidget(laSBEMSpecificFanPowerDef, 2, 1);
    t->addWidget(new QLabel(QStringLiteral("[W/(l/s)]")), 2, 2);
    page->addWidget(type);

    auto* exhaust = new QGroupBox(tsSBEM__Ventilation);
    exhaust->setObjectName(QStringLiteral("gbMechanicalExhaust"));
    auto* x = new QGridLayout(exhaust);
    ck__SBEMVentMechExh = NewCheck(QStringLiteral("ck__SBEMVentMechExh"),
                                   QStringLiteral("Mechanical ventilation extract in zone"));
    x->addWidget(ck__SBEMVentMechExh, 0, 0, 1, 3);
    x->addWidget(NewLabel(QStringLiteral("la__SBEMQVMEXH"), QStringLiteral("Mechanical supply or/and exhaust")), 1, 0);
    enSBEMQVMEXH = NewEdit(QStringLiteral("enSBEMQVMEXH"), 2);
    x->addWidget(enSBEMQVMEXH, 1, 1);
    x->addWidget(new QLabel(QStringLiteral("[l/(s·m²)]")), 1, 2);
    ck__SBEMSpecificExhaustFanPowerChoice = NewCheck(QStringLiteral("ck__SBEMSpecificExhaustFanPowerChoice"),
                                                     QStringLiteral("Exhaust specific fan power"));
    enSBEMSpecificExhaustFanPower = NewEdit(QStringLiteral("enSBEMSpecificExhaustFanPower"), 2);
    laSBEMSpecificExhaustFanPowerDef = NewLabel(QStringLiteral("laSBEMSpecificExhaustFanPowerDef"), QString());
    x->addWidget(ck__SBEMSpecificExhaustFanPowerChoice, 2, 0);
    x->addWidget(enSBEMSpecificExhaustFanPower, 2, 1);
    // Same pairing as the supply fan power: the exhaust value and its default share one cell, and
    // UpdateSBEM toggles which is visible.
    x->addWidget(laSBEMSpecificExhaustFanPowerDef, 2, 1);
    x->addWidget(new QLabel(QStringLiteral("[W/(l/s)]")), 2, 2);
    page->addWidget(exhaust);

    auto* inf = new QGridLayout;
    inf->addWidget(NewLabel(QStringLiteral("la__SBEMQ50Inf"), QStringLiteral("Infiltration flow rate:")), 0, 0);
    enSBEMQ50Inf = NewEdit(QStringLiteral("enSBEMQ50Inf"), 2);
    inf->addWidget(enSBEMQ50Inf, 0, 1);
    inf->addWidget(new QLabel(QStringLiteral("[m³/(h·m²)]")), 0, 2);
    page->addLayout(inf);
    page->addStretch();

    BindCheck(ck__SBEMDestratFan, QStringLiteral("SBEMDestratFan"));
    // The two radios share one property: Natural writes 0 and Mechanical writes 1.
    BindRadio(rg__Natural, QStringLiteral("SBEMQVType"), 0);
    BindRadio(rg__Mechanical, QStringLiteral("SBEMQVType"), 1);
    BindCombo(cbSBEMHeatRecovery, QStringLiteral("SBEMHeatRecovery"));
    BindCheck(ck__SBEMSpecificFanPowerChoice, QStringLiteral("SBEMSpecificFanPowerChoice"));
    BindNumeric(enSBEMSpecificFanPower, QStringLiteral("SBEMSpecificFanPower"));
    BindCheck(ck__SBEMVentMechExh, QStringLiteral("SBEMVentMechExh"));
    BindNumeric(enSBEMQVMEXH, QStringLiteral("SBEMQVMEXH"));
    BindCheck(ck__SBEMSpecificExhaustFanPowerChoice, QStringLiteral("SBEMSpecificExhaustFanPowerChoice"));
    BindNumeric(enSBEMSpecificExhaustFanPower, QStringLiteral("SBEMSpecificExhaustFanPower"));
    BindNumeric(enSBEMQ50Inf, QStringLiteral("SBEMQ50Inf"));
    // The HVAC and ventilation-source combos are not bound. Their handlers store a system Guid and
    // the item's 0, 1 or 2 respectively.
    connect(cbHVAC, &QComboBox::activated, this, [this] { cbHVACChange(); });
    connect(cbSBEMVentZoneHVAC, &QComboBox::activated, this, [this] { cbSBEMVentZoneHVACChange(); });
}

void TfmZoneHeated::BuildSBEMLight()
{
    auto* page = new QVBoxLayout(ts__SBEMLight);
    auto* info = new QGroupBox(QStringLiteral("Information available on lightning"), ts__SBEMLight);
    info->setObjectName(QStringLiteral("gb__SBEMLightTypeGrp"));
    auto* g = new QGridLayout(info);
    auto* cases = new QButtonGroup(this);
    // The array index is the value each radio writes (see the BindRadio loop below). The page
    // lists case 1 first, then 2, then 0, so creation follows page order rather than index order.
    rg__SBEMLightCase[1] = NewRadio(QStringLiteral("rg__SBEMLightCase1"),
                                    QStringLiteral("Full lighting design carried out:"), cases);
    rg__SBEMLightCase[2] = NewRadio(QStringLiteral("rg__SBEMLightCase2"),
                                    QStringLiteral("Lighting has been chosen but a full calculation not carried out:"),
                                    cases);
    rg__SBEMLightCase[0] = NewRadio(QStringLiteral("rg__SBEMLightCase0"),
                                    QStringLiteral("Lighting parameters are not available:"), cases);
    // Circuit power and illuminance are whole numbers; efficacies take two decimals.
    enSBEMLightActWatt = NewEdit(QStringLiteral("enSBEMLightActWatt"), 0);
    enSBEMLightLuxDesign = NewEdit(QStringLiteral("enSBEMLightLuxDesign"), 0);
    enSBEMLampBallastEff = NewEdit(QStringLiteral("enSBEMLampBallastEff"), 2);
    cbSBEMLightType = NewCombo(QStringLiteral("cbSBEMLightType"));
    g->addWidget(rg__SBEMLightCase[1], 0, 0, 1, 3);
    g->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightActWatt"), QStringLiteral("Actual lighting circuit power:")), 1, 0);
    g->addWidget(enSBEMLightActWatt, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("[W]")), 1, 2);
    g->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightLuxDesign"), QStringLiteral("Design illuminance:")), 2, 0);
    g->addWidget(enSBEMLightLuxDesign, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("[lx]")), 2, 2);
    g->addWidget(rg__SBEMLightCase[2], 3, 0, 1, 3);
    g->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLampBallastEff"), QStringLiteral("Average lamp and ballast efficacy")),
                 4, 0);
    g->addWidget(enSBEMLampBallastEff, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("[lm/W]")), 4, 2);
    g->addWidget(rg__SBEMLightCase[0], 5, 0, 1, 3);
    // The lamp types are long: the list stands under its caption, across
    // the group, not in the column of the fields above.
    g->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightType"), QStringLiteral("Type of lamp used in zone:")), 6, 0, 1, 3);
    // The lamp-type combo spans all three columns of the group.
    g->addWidget(cbSBEMLightType, 7, 0, 1, 3);
    page->addWidget(info);

    auto* others = new QGroupBox(ts__SBEMLight);
    others->setObjectName(QStringLiteral("gbLightOthers"));
    auto* o = new QGridLayout(others);
    ckSBEM__LightDisplayEff = NewCheck(QStringLiteral("ckSBEM__LightDisplayEff"),
                                       QStringLiteral("Efficient lighting is used for display lighting."));
    o->addWidget(ckSBEM__LightDisplayEff, 0, 0, 1, 3);
    o->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLampEffDl"),
                          QStringLiteral("Average lamp and ballast efficacy for display lighting")),
                 1, 0);
    enSBEMLampEffDl = NewEdit(QStringLiteral("enSBEMLampEffDl"), 2);
    laSBEMLampEffDlDef = NewLabel(QStringLiteral("laSBEMLampEffDlDef"), QString());
    o->addWidget(enSBEMLampEffDl, 1, 1);
    o->addWidget(laSBEMLampEffDlDef, 1, 1);
    o->addWidget(new QLabel(QStringLiteral("[lm/W]")), 1, 2);
    o->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightGainF"),
                          QStringLiteral("Fraction of the lighting energy consumption which contributes to zone heat gain.")),
                 2, 0);
    enSBEMLightGainF = NewEdit(QStringLiteral("enSBEMLightGainF"), 2);
    o->addWidget(enSBEMLightGainF, 2, 1);
    // A fraction: no unit.
    o->addWidget(NewLabel(QStringLiteral("laSBEMLightGainFUnit"), QStringLiteral("[-]")), 2, 2);
    page->addWidget(others);

    // The control and time-control options sit on two inner tabs so the page keeps its height.
    auto* inner = new QTabWidget(ts__SBEMLight);
    inner->setObjectName(QStringLiteral("pcSBEMLight"));
    auto* control = new QWidget;
    control->setObjectName(QStringLiteral("ts__SBEMLightControl"));
    inner->addTab(control, QStringLiteral("Lighting control"));
    auto* c = new QGridLayout(control);
    ck__SBEMLightControl0 = NewCheck(QStringLiteral("ck__SBEMLightControl0"), QStringLiteral("Local manual switching"));
    ck__SBEMLightControl1 = NewCheck(QStringLiteral("ck__SBEMLightControl1"), QStringLiteral("Photoelectric switching"));
    c->addWidget(ck__SBEMLightControl0, 0, 0);
    c->addWidget(ck__SBEMLightControl1, 1, 0);
    auto* photo = new QGroupBox(QStringLiteral("Photoelectric options"), control);
    photo->setObjectName(QStringLiteral("gb__PhotoelectricOptions"));
    auto* p = new QGridLayout(photo);
    auto* photoType = new QButtonGroup(this);
    p->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightPhotoType"), QStringLiteral("Type of switching")), 0, 0);
    rgSBEMLightPhotoType__Switching = NewRadio(QStringLiteral("rgSBEMLightPhotoType__Switching"),
                                               QStringLiteral("Switching"), photoType);
    rgSBEMLightPhotoType__Dimming = NewRadio(QStringLiteral("rgSBEMLightPhotoType__Dimming"),
                                             QStringLiteral("Dimming"), photoType);
    p->addWidget(rgSBEMLightPhotoType__Switching, 0, 1);
    p->addWidget(rgSBEMLightPhotoType__Dimming, 0, 2);
    ckSBEM__LightPhBack = NewCheck(QStringLiteral("ckSBEM__LightPhBack"),
                                   QStringLiteral("There is photoelectric control in the back of the room."));
    p->addWidget(ckSBEM__LightPhBack, 1, 0, 1, 3);
    p->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightParasPw"), QStringLiteral("Lighting parasitic power")), 2, 0);
    enSBEMLightParasPw = NewEdit(QStringLiteral("enSBEMLightParasPw"), 2);
    p->addWidget(enSBEMLightParasPw, 2, 1);
    p->addWidget(new QLabel(QStringLiteral("[W/m²]")), 2, 2);
    c->addWidget(photo, 2, 0, 1, 2);
    c->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightOccSensType"),
                          QStringLiteral("Type of occupancy sensing in the zone")),
                 3, 0);
    cbSBEMLightOccSensType = NewCombo(QStringLiteral("cbSBEMLightOccSensType"));
    c->addWidget(cbSBEMLightOccSensType, 3, 1);

    auto* time = new QWidget;
    time->setObjectName(QStringLiteral("ts__SBEMLightingTimeControl"));
    inner->addTab(time, QStringLiteral("Time control of display lighting"));
    auto* tg = new QGridLayout(time);
    auto* timeSwitch = new QButtonGroup(this);
    tg->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightTimeSwitch"), QStringLiteral("Type of switching")), 0, 0);
    rgSBEMLightTimeSwitch__None = NewRadio(QStringLiteral("rgSBEMLightTimeSwitch__None"), QStringLiteral("None"),
                                           timeSwitch);
    rgSBEMLightTimeSwitch__Switching = NewRadio(QStringLiteral("rgSBEMLightTimeSwitch__Switching"),
                                                QStringLiteral("Switching"), timeSwitch);
    rgSBEMLightTimeSwitch__Dimming = NewRadio(QStringLiteral("rgSBEMLightTimeSwitch__Dimming"),
                                              QStringLiteral("Dimming"), timeSwitch);
    tg->addWidget(rgSBEMLightTimeSwitch__None, 0, 1);
    tg->addWidget(rgSBEMLightTimeSwitch__Switching, 0, 2);
    tg->addWidget(rgSBEMLightTimeSwitch__Dimming, 0, 3);
    tg->addWidget(NewWrapLabel(QStringLiteral("la__SBEMLightDispHoff"),
                           QStringLiteral("Number of hours of display lighting dimmed or turned off:")),
                  1, 0);
    // One decimal, for hours.
    enSBEMLightDispHoff = NewEdit(QStringLiteral("enSBEMLightDispHoff"), 1);
    tg->addWidget(enSBEMLightDispHoff, 1, 1);
    // Captioned from the start as without a time control (see UpdateControls).
    const QString switchedOff = QStringLiteral("Fraction of display lighting turned off");
    // The initial caption matches the wording UpdateSBEM uses for any time switch other than 2, so
    // the page reads the same before its first update.
    laSBEMLightDispF = NewWrapLabel(QStringLiteral("laSBEMLightDispF"),
                                    Core() ? Core()->Translate(QStringLiteral("sbemLIGHTDISPFsw"), switchedOff)
                                           : switchedOff);
    enSBEMLightDispF = NewEdit(QStringLiteral("enSBEMLightDispF"), 2);
    tg->addWidget(laSBEMLightDispF, 2, 0);
    tg->addWidget(enSBEMLightDispF, 2, 1);
    page->addWidget(inner);
    page->addStretch();

    // For i from 0 to 2, radio i writes SBEMLightCase = i. UpdateSBEM then enables the fields of
    // case 1 or 2 and the lamp list of case 0.
    for (int i = 0; i < 3; ++i)
        BindRadio(rg__SBEMLightCase[i], QStringLiteral("SBEMLightCase"), i);
    BindCombo(cbSBEMLightType, QStringLiteral("SBEMLightType"));
    // Fields with handlers of their own; both switchings make one choice,
    // named by their page.
    DeclareField(cbSBEMBatType, QStringLiteral("SBEMBatType"));
    // Passing the control tab as the third argument ties both boxes to that page when the field is
    // named.
    for (QCheckBox* box : {ck__SBEMLightControl0, ck__SBEMLightControl1})
        DeclareField(box, QStringLiteral("SBEMLightControl"), box->parentWidget());
    BindNumeric(enSBEMLightActWatt, QStringLiteral("SBEMLightActWatt"));
    BindNumeric(enSBEMLightLuxDesign, QStringLiteral("SBEMLightLuxDesign"));
    BindNumeric(enSBEMLampBallastEff, QStringLiteral("SBEMLampBallastEff"));
    BindCheck(ckSBEM__LightDisplayEff, QStringLiteral("SBEMLightDisplayEff"));
    BindNumeric(enSBEMLampEffDl, QStringLiteral("SBEMLampEffDl"));
    BindNumeric(enSBEMLightGainF, QStringLiteral("SBEMLightGainF"));
    BindRadio(rgSBEMLightPhotoType__Switching, QStringLiteral("SBEMLightPhotoType"), 0);
    BindRadio(rgSBEMLightPhotoType__Dimming, QStringLiteral("SBEMLightPhotoType"), 1);
    BindCheck(ckSBEM__LightPhBack, QStringLiteral("SBEMLightPhBack"));
    BindNumeric(enSBEMLightParasPw, QStringLiteral("SBEMLightParasPw"));
    BindCombo(cbSBEMLightOccSensType, QStringLiteral("SBEMLightOccSensT"));
    BindRadio(rgSBEMLightTimeSwitch__None, QStringLiteral("SBEMLightTimeSwitch"), 0);
    BindRadio(rgSBEMLightTimeSwitch__Switching, QStringLiteral("SBEMLightTimeSwitch"), 1);
    BindRadio(rgSBEMLightTimeSwitch__Dimming, QStringLiteral("SBEMLightTimeSwitch"), 2);
    BindNumeric(enSBEMLightDispHoff, QStringLiteral("SBEMLightDispHoff"));
    BindNumeric(enSBEMLightDispF, QStringLiteral("SBEMLightDispF"));
    // clicked fires only on user interaction, so the setChecked calls in LoadSBEM do not write the
    // control value back.
    for (QCheckBox* box : {ck__SBEMLightControl0, ck__SBEMLightControl1})
        connect(box, &QCheckBox::clicked, this, [this] { ckSBEMLightControlChange(); });
}

void TfmZoneHeated::BuildSBEMThermalBridges()
{
    auto* page = new QVBoxLayout(tsSBEM__ThermalBridges);
    auto* top = new QGridLayout;
    ck__SBEMGlobalPsiValuesChecked = NewCheck(QStringLiteral("ck__SBEMGlobalPsiValuesChecked"),
                                              QStringLiteral("Global Psi Values"));
    top->addWidget(ck__SBEMGlobalPsiValuesChecked, 0, 0);
    top->addWidget(NewLabel(QStringLiteral("la__SBEMN_corners"), QStringLiteral("Nb corners")), 0, 1);
    // -1 makes the corner count an integer edit.
    enSBEMN_corners = NewEdit(QStringLiteral("enSBEMN_corners"), -1);
    top->addWidget(enSBEMN_corners, 0, 2);
    page->addLayout(top);
    BindCheck(ck__SBEMGlobalPsiValuesChecked, QStringLiteral("SBEMGlobalPsiValuesChecked"));
    BindNumeric(enSBEMN_corners, QStringLiteral("SBEMN_CORNERS"));

    // Group 0 builds the metal-cladding rows into JunctionMC; group 1 builds the other rows into
    // Junction.
    for (int group = 0; group < 2; ++group) {
        const bool mc = group == 0;
        auto* box = new QGroupBox(mc ? QStringLiteral("Junctions involving metal cladding")
                                     : QStringLiteral("Junctions NOT involving metal cladding"),
                                  tsSBEM__ThermalBridges);
        box->setObjectName(mc ? QStringLiteral("gb__SBEMJunctionswith") : QStringLiteral("gb__SBEMJunctionswithout"));
        auto* g = new QGridLayout(box);
        auto* unit = new QLabel(QStringLiteral("[W/(m·K)]"));
        g->addWidget(unit, 0, 2);
        QLabel* complies = NewLabel(mc ? QStringLiteral("la__SBEMComplyMCRMA1") : QStringLiteral("la__SBEMComplyMCRMA2"),
                                    QStringLiteral("Conforme\r\nMCRMA"));
        g->addWidget(complies, 0, 3);
        for (int j = 0; j < 7; ++j) {
            const QString J = QLatin1String(JunctionNames[j]);
            TJunctionRow& row = mc ? JunctionMC[j] : Junction[j];
            // Worked example: for j = 0 in group 0 the key is "SBEMJNCT_ROOF_WALL_MC", giving
            // "SBEMJNCT_ROOF_WALL_MCChecked" and "SBEMJNCT_ROOF_WALL_MCMCRMA". In group 1 the key
            // is "SBEMJNCT_ROOF_WALL".
            const QString valueKey = QStringLiteral("SBEMJNCT_") + J + (mc ? QStringLiteral("_MC") : QString());
            row.CheckedKey = valueKey + QStringLiteral("Checked");
            row.MCRMAKey = valueKey + QStringLiteral("MCRMA");
            // Metal-cladding rows take kinds 0 to 6 and the others 8 to 14. UpdateSBEM passes the
            // kind to DefaultJunctionPsiText to get the row's default.
            row.Kind = mc ? j : 8 + j;
            // Both groups use the "_MCChecked__" pattern; only the group number suffix (1 or 2)
            // keeps the two check boxes of one junction apart.
            row.Checked = NewCheck(QStringLiteral("ck__SBEMJNCT_") + J + QStringLiteral("_MCChecked__")
                                       + QString::number(group + 1),
                                   QLatin1String(JunctionCaptions[j]));
            row.Psi = NewEdit(QStringLiteral("en") + valueKey, 3);
            row.Default = NewLabel(QStringLiteral("la") + valueKey + QStringLiteral("Def"), QString());
            row.MCRMA = NewCheck(QStringLiteral("ck") + valueKey + QStringLiteral("MCRMA"), QString());
            g->addWidget(row.Checked, j + 1, 0);
            g->addWidget(row.Psi, j + 1, 1);
            g->addWidget(row.Default, j + 1, 2);
            g->addWidget(row.MCRMA, j + 1, 3);
            // The three widgets of a row are bound to their own keys. Visibility of the value
            // against its default follows the Checked property in UpdateSBEM.
            BindCheck(row.Checked, row.CheckedKey);
            BindNumeric(row.Psi, valueKey);
            BindCheck(row.MCRMA, row.MCRMAKey);
            // Both groups list the same junctions: each field is named by its
            // group, its junction and its column.
            SetTableFieldCaption(row.Checked, {box, row.Checked});
            SetTableFieldCaption(row.Psi, {box, row.Checked, unit});
            SetTableFieldCaption(row.MCRMA, {box, row.Checked, complies});
        }
        page->addWidget(box);
    }
    page->addStretch();
}

void TfmZoneHeated::FillSBEMLists()
{
    TSBEMItemList list;
    // Each list is emptied before the next fill so a combo gets only the items of its own kind.
    // The key passed to FillCombo tells SBEMItemText how to word them.
    FillSBEMBuildingTypes(list);
    FillCombo(cbSBEMBatType, list, "BuildingType");
    list.clear();
    FillSBEMLampTypes(list);
    FillCombo(cbSBEMLightType, list, "LampType");
    list.clear();
    FillSBEMOccupancyControls(list);
    FillCombo(cbSBEMLightOccSensType, list, "OccupancyControl");
    list.clear();
    FillSBEMZoneHeatRecoveryTypes(list);
    FillCombo(cbSBEMHeatRecovery, list, "Generator");
}

void TfmZoneHeated::ShowSBEMDefaultLabels()
{
    // Without an element there are no property defaults to read, and the labels keep their text.
    TElement* e = Element();
    if (!e)
        return;
    const auto def = [e](const char* key) {
        const int i = e->PropertyIndex(QLatin1String(key));
        bool ok = false;
        // A property that is missing, or whose default is not a number, is shown as 0 with two
        // decimals.
        const double x = i >= 0 ? e->PropertyInfo(i).Default.toReal(&ok) : 0;
        return FormatNumber(ok ? x : 0.0, 2);
    };
    laDaylightFactorDef->setText(def("SBEMLightDF"));
    laSBEMSpecificFanPowerDef->setText(def("SBEMSpecificFanPower"));
    laSBEMSpecificExhaustFanPowerDef->setText(def("SBEMSpecificExhaustFanPower"));
    laSBEMLampEffDlDef->setText(def("SBEMLampEffDl"));
}

// ---- Loading --------------------------------------------------------------------------------

void TfmZoneHeated::LoadSBEM()
{
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    // 1. Building type and activity (the list already follows the type).
    SelectByObject(cbSBEMBatType, zone->GetSBEMBatType(), -1);
    // The activity combo's items carry activity indexes, while the zone holds a Guid, so the Guid
    // is turned into its index first.
    SelectByObject(cbSBEMActivities, SBEMActivityIndex(zone->GetSBEMActivity()), -1);
    // 2, 5, 6. A radio group whose value lies outside its buttons selects
    // none of them (the bindings): the check names the value held.
    // 3. Lighting control.
    const int control = zone->GetSBEMLightControl();
    // Control values map to the two boxes: 0 checks manual only, 1 photoelectric only, 2 both, and
    // any other value, such as 3, neither. ckSBEMLightControlChange encodes them back the same
    // way.
    ck__SBEMLightControl0->setChecked(control == 0 || control == 2);
    ck__SBEMLightControl1->setChecked(control == 1 || control == 2);
    // 8. The linked systems.
    TSBEMItemList systems;
    // DHW and HVAC systems of the zone's building each get their own list, with "none" added and
    // the linked system selected.
    FillBuildingDHWSystems(systems, zone->ProjectBuilding());
    FillSystems(cbDHWGenerator, systems, zone->FindLinkedDHW());
    systems.clear();
    FillBuildingHVACSystems(systems, zone->ProjectBuilding());
    FillSystems(cbHVAC, systems, zone->FindLinkedHVAC());
}

// ---- Dependent controls ---------------------------------------------------------------------

void TfmZoneHeated::UpdateSBEM(int family)
{
    // Without a heated zone nothing is updated.
    TElemZoneHeated* zone = Zone();
    if (!zone)
        return;
    // 1. The activity list follows the building type in every family.
    const int batType = zone->GetSBEMBatType();
    // The refill runs only when the stored type differs from the one the list was built for.
    // Because m_sbemBatType starts at -1, the first update always fills the list.
    if (batType != m_sbemBatType) {
        TSBEMItemList list;
        FillSBEMActivitiesForBuildingType(list, batType);
        FillActivityCombo(cbSBEMActivities, list);
        m_sbemBatType = batType;
    }
    // Every family gets the activity list above; only family 3 goes on to the page states below.
    if (family != 3)
        return;

    // 2.1 Lighting case.
    const int L = zone->GetSBEMLightCase();
    // Case 1 enables power and illuminance, case 2 the ballast efficacy, and case 0 the lamp list.
    enSBEMLightActWatt->setEnabled(L == 1);
    enSBEMLightLuxDesign->setEnabled(L == 1);
    enSBEMLampBallastEff->setEnabled(L == 2);
    // The figures of another lighting case are not the engine's: none shown.
    ShowValueWhereUsed(enSBEMLightActWatt, L == 1, zone->GetSBEMLightActWatt());
    ShowValueWhereUsed(enSBEMLightLuxDesign, L == 1, zone->GetSBEMLightLuxDesign());
    ShowValueWhereUsed(enSBEMLampBallastEff, L == 2, zone->GetSBEMLampBallastEff());
    cbSBEMLightType->setEnabled(L == 0);
    // A lamp is named only where the lighting parameters are not available;
    // a lighting design or a chosen lighting names none (the file holds
    // none), and the list says so rather than show its first lamp.
    cbSBEMLightType->setPlaceholderText(NoneChosenText());
    // Under cases 1 and 2 the selection is forced to -1, so the combo shows its placeholder
    // instead of the stored lamp.
    SelectByObject(cbSBEMLightType, L == 0 ? zone->GetSBEMLightType() : -1, -1);
    // 2.2 Photoelectric options.
    const int control = zone->GetSBEMLightControl();
    // Photoelectric options are enabled for control values 1 and 2, the same values that check the
    // photoelectric box.
    const bool photo = control == 1 || control == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{ckSBEM__LightPhBack, rgSBEMLightPhotoType__Switching,
                                                      rgSBEMLightPhotoType__Dimming, enSBEMLightParasPw})
        w->setEnabled(photo);
    // 2.3 Display lighting time control.
    const int timeSwitch = zone->GetSBEMLightTimeSwitch();
    // Hours and fraction are enabled by any time switch except 0, meaning none.
    enSBEMLightDispHoff->setEnabled(timeSwitch != 0);
    enSBEMLightDispF->setEnabled(timeSwitch != 0);
    // The lambda translates by key and falls back to the English text when there are no core
    // services.
    TCoreServices* core = Core();
    const auto tr = [core](const char* key, const char* text) {
        const QString t = QString::fromUtf8(text);
        return core ? core->Translate(QLatin1String(key), t) : t;
    };
    // Without a time control the (disabled) fraction keeps the caption of
    // the switching.
    if (timeSwitch != 2)
        laSBEMLightDispF->setText(tr("sbemLIGHTDISPFsw", "Fraction of display lighting turned off"));
    else
        laSBEMLightDispF->setText(tr("sbemLIGHTDISPFdi",
                                     "Fraction of the display light total illuminance to which the display lighting is dimmed"));
    // 2.4 Daylight factor and display efficacy.
    const bool df = zone->SBEMChosen(TElemZoneHeated::piSBEMLightDFChoice);
    // Each chosen value shows its edit, and each unchosen one shows its default label in the same
    // cell. Exactly one of the two is visible.
    enDaylightFactor->setVisible(df);
    laDaylightFactorDef->setVisible(!df);
    const bool displayEff = zone->SBEMChosen(TElemZoneHeated::piSBEMLightDisplayEff);
    enSBEMLampEffDl->setVisible(displayEff);
    laSBEMLampEffDlDef->setVisible(!displayEff);
    // 2.5 The building's systems.
    TSBEMItemList systems;
    FillBuildingDHWSystems(systems, zone->ProjectBuilding());
    TElement* dhw = zone->FindLinkedDHW();
    FillSystems(cbDHWGenerator, systems, dhw);
    systems.clear();
    FillBuildingHVACSystems(systems, zone->ProjectBuilding());
    TElement* hvac = zone->FindLinkedHVAC();
    FillSystems(cbHVAC, systems, hvac);
    // The pipe length applies only to a zone with a linked DHW generator, so "none" disables it.
    enSBEMDHWPipeLen->setEnabled(dhw != nullptr);
    // 2.6 The ventilation choice belongs to the HVAC system when the zone
    // takes its ventilation from it: as declared, else when it moves air.
    // The list says which, and what the system's type gives.
    {
        const QString own = window_texts::Tr("SBEMVentFromZone", "la zone (ZONE)");
        const QString system = window_texts::Tr("SBEMVentFromHVAC", "le système CVC (HVAC)");
        const bool byType = zone->SBEMServedByAirSystem();
        // The list is rebuilt on each update because the wording of item 0 depends on whether the
        // zone is served by an air system. The blocker keeps the rebuild from looking like a
        // choice.
        QSignalBlocker block(cbSBEMVentZoneHVAC);
        cbSBEMVentZoneHVAC->clear();
        cbSBEMVentZoneHVAC->addItem(
            window_texts::Tr("SBEMVentBySystemType", "%1, selon le système").arg(byType ? system : own), 0);
        cbSBEMVentZoneHVAC->addItem(own, 1);
        cbSBEMVentZoneHVAC->addItem(system, 2);
        const int declared = zone->GetSBEMVentZoneHVAC();
        // Items hold 0, 1 and 2 in that order, so a declared 1 or 2 is also its index. Any other
        // stored value shows item 0, meaning by the system's type.
        cbSBEMVentZoneHVAC->setCurrentIndex(declared == 1 || declared == 2 ? declared : 0);
        FitDropDownWidth(cbSBEMVentZoneHVAC);
        // A source the system cannot give is said where it is chosen.
        ShowRefusalLine(laSBEMVentWithoutAir, zone->SBEMVentilationWithoutAirText());
    }
    // When the zone takes its ventilation from the HVAC system, the natural/mechanical choice is
    // not the zone's to make, and both radios are disabled.
    const bool choice = !zone->SBEMVentilationFromHVAC();
    rg__Natural->setEnabled(choice);
    rg__Mechanical->setEnabled(choice);
    // Heat recovery, the fan power choice and its value are enabled together, by one test on the
    // zone.
    const bool recovery = zone->SBEMFanPowerApplies();
    cbSBEMHeatRecovery->setEnabled(recovery);
    ck__SBEMSpecificFanPowerChoice->setEnabled(recovery);
    enSBEMSpecificFanPower->setEnabled(recovery);
    const bool fan = zone->SBEMChosen(TElemZoneHeated::piSBEMSpecificFanPowerChoice);
    enSBEMSpecificFanPower->setVisible(fan);
    laSBEMSpecificFanPowerDef->setVisible(!fan);
    // 2.7 Mechanical exhaust.
    const bool exhaust = zone->SBEMChosen(TElemZoneHeated::piSBEMVentMechExh);
    // findChild can return nullptr if the caption is not found, so each widget is tested before
    // use.
    for (QWidget* w : std::initializer_list<QWidget*>{enSBEMQVMEXH, findChild<QWidget*>(QStringLiteral("la__SBEMQVMEXH")),
                                                      ck__SBEMSpecificExhaustFanPowerChoice,
                                                      enSBEMSpecificExhaustFanPower})
        if (w)
            w->setEnabled(exhaust);
    const bool exhaustFan = zone->SBEMChosen(TElemZoneHeated::piSBEMSpecificExhaustFanPowerChoice);
    enSBEMSpecificExhaustFanPower->setVisible(exhaustFan);
    laSBEMSpecificExhaustFanPowerDef->setVisible(!exhaustFan);
    // 2.8 Junctions. The engine gets every row, the entered value or the
    // default, whatever the global box holds (an imported zone may hold it
    // off over its file's values): every row stays open to a change.
    for (TJunctionRow* rows : {JunctionMC, Junction}) {
        for (int j = 0; j < 7; ++j) {
            TJunctionRow& row = rows[j];
            // Rows are re-enabled on every update, whatever the global box holds.
            row.Checked->setEnabled(true);
            row.Psi->setEnabled(true);
            row.MCRMA->setEnabled(true);
            // Each row looks up the index of its own Checked key, so a row's visibility follows
            // its own check box.
            const bool entered = zone->SBEMChosen(zone->PropertyIndex(row.CheckedKey));
            row.Psi->setVisible(entered);
            row.Default->setVisible(!entered);
            QString text;
            // The default text comes from the zone for the row's kind and is refreshed on every
            // update, even while the row's own value is shown.
            zone->DefaultJunctionPsiText(row.Kind, text);
            row.Default->setText(text);
        }
    }
}

// ---- Handlers -------------------------------------------------------------------------------

void TfmZoneHeated::cbSBEMBatTypeChange()
{
    TElemZoneHeated* zone = Zone();
    // Nothing is written while the form loads, without a zone, or with no type selected.
    if (Loading() || !zone || cbSBEMBatType->currentIndex() < 0)
        return;
    // Re-choosing the type the list already follows writes nothing and keeps the current activity
    // list.
    const int type = cbSBEMBatType->currentData().toInt();
    if (type == m_sbemBatType)
        return;
    // The list is refilled before the write, so that the write's own update
    // finds it current.
    m_sbemBatType = type;
    // The stored activity is read before the refill, so that it can be reselected if the new type
    // also offers it. Otherwise the selection is -1 and the placeholder shows.
    const int activity = SBEMActivityIndex(zone->GetSBEMActivity());
    TSBEMItemList list;
    FillSBEMActivitiesForBuildingType(list, type);
    FillActivityCombo(cbSBEMActivities, list);
    SelectByObject(cbSBEMActivities, activity, -1);
    SetValue("SBEMBatType", Variant(type));
}

void TfmZoneHeated::cbSBEMActivitiesChange()
{
    if (Loading())
        return;
    QString guid;
    // Item data is an index into SBEMActivityTable. No selection, or an index outside 0 to
    // SBEMActivityCount - 1, writes an empty Guid.
    const int index = cbSBEMActivities->currentIndex() >= 0 ? cbSBEMActivities->currentData().toInt() : -1;
    if (index >= 0 && index < SBEMActivityCount)
        guid = QLatin1String(SBEMActivityTable[index].Guid);
    SetValue("SBEMActivity", Variant(guid));
}

void TfmZoneHeated::cbDHWGeneratorChange()
{
    if (Loading())
        return;
    const TElement* system = ComboElement(cbDHWGenerator, cbDHWGenerator->currentIndex());
    // The Guid of the chosen system is stored, or an empty string for "none". RefreshItems then
    // follows the new link.
    SetValue("SBEMZoneSelectedDHW", Variant(system ? system->Guid() : QString()));
    RefreshItems();
}

void TfmZoneHeated::cbHVACChange()
{
    if (Loading())
        return;
    const TElement* system = ComboElement(cbHVAC, cbHVAC->currentIndex());
    SetValue("SBEMZoneSelectedHVAC", Variant(system ? system->Guid() : QString()));
    RefreshItems();
}

void TfmZoneHeated::cbSBEMVentZoneHVACChange()
{
    if (Loading() || cbSBEMVentZoneHVAC->currentIndex() < 0)
        return;
    // The item's data, 0, 1 or 2 as added in UpdateSBEM, is what gets stored.
    SetValue("SBEMVentZoneHVAC", Variant(cbSBEMVentZoneHVAC->currentData().toInt()));
}

void TfmZoneHeated::ckSBEMLightControlChange()
{
    if (Loading())
        return;
    const bool manual = ck__SBEMLightControl0->isChecked();
    const bool photo = ck__SBEMLightControl1->isChecked();
    // Worked example: manual and photoelectric both checked gives 2, manual only gives 0,
    // photoelectric only gives 1, and neither gives 3. This is the inverse of the mapping in
    // LoadSBEM.
    const int value = manual && photo ? 2 : (manual ? 0 : (photo ? 1 : 3));
    SetValue("SBEMLightControl", Variant(value));
}
