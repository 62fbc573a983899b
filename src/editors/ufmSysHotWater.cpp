// The hot-water generator editor.
#include "ufmSysHotWater.h"

#include "ufmSysHVAC.h"
#include "uNumericEdit.h"

#include "model/ui/uGuiTranslater.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

TNumericEdit* RealEdit(const QString& name)
{
    auto* e = new TNumericEdit;
    e->setObjectName(name);
    e->SetValueType(vtFloat);
    e->SetDecimal(-2);
    e->SetValueRange(vrPositiveOrNull);
    return e;
}

// A caption translated under its key; a unit symbol without key.
QLabel* Label(const QString& key, const QString& text)
{
    auto* l = new QLabel(text);
    if (!key.isEmpty())
        l->setObjectName(QStringLiteral("la__") + key);
    return l;
}

} // namespace

TfmSysHotWater::TfmSysHotWater(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmSysHotWater"));
    setWindowTitle(QStringLiteral("Hot Water"));
    auto* top = new QGridLayout;
    ClientLayout()->addLayout(top);
    // Whole numbers only: the row is built with 0 decimals and its value type is then set to
    // integer.
    enMultiplier = AddNumericRow(top, 0, QStringLiteral("Multiplier"), QStringLiteral("la__NbObjectsDHW"),
                                 QStringLiteral("Nb d'éléments (min 1)\u00a0:"), 0);
    enMultiplier->SetValueType(vtInteger);
    enMultiplier->SetValueRange(vrPositiveOrNull);

    auto* gbGen = new QGroupBox(QStringLiteral("Générateur"));
    gbGen->setObjectName(QStringLiteral("gb__DHWGeneratorGroup"));
    auto* gen = new QGridLayout(gbGen);
    rg__SBEMDHWGenerator = new QRadioButton(QStringLiteral("Independent generator"));
    rg__SBEMDHWGenerator->setObjectName(QStringLiteral("rg__SBEMDHWGenerator"));
    rg__SBEMHVACGenerator = new QRadioButton(QStringLiteral("Existing HVAC"));
    rg__SBEMHVACGenerator->setObjectName(QStringLiteral("rg__SBEMHVACGenerator"));
    cbSBEMDHWGenerator = new QComboBox;
    cbSBEMDHWGenerator->setObjectName(QStringLiteral("cbSBEMDHWGenerator"));
    cbSBEMFuel = new QComboBox;
    cbSBEMFuel->setObjectName(QStringLiteral("cbSBEMFuel"));
    cb__SBEMDHWGenLater = new QCheckBox(QStringLiteral("Generator is later than 1998"));
    cb__SBEMDHWGenLater->setObjectName(QStringLiteral("cb__SBEMDHWGenLater"));
    cbSBEMDHWHVAC = new QComboBox;
    cbSBEMDHWHVAC->setObjectName(QStringLiteral("cbSBEMDHWHVAC"));
    laSBEMDHWFromHVAC = new QLabel;
    laSBEMDHWFromHVAC->setObjectName(QStringLiteral("laSBEMDHWFromHVAC"));
    laSBEMDHWFromHVAC->setWordWrap(true);
    auto* laGenerator = Label(QStringLiteral("DHWGeneratorType"), QStringLiteral("Type de générateur\u00a0:"));
    auto* laFuel = Label(QStringLiteral("DHWFuel"), QStringLiteral("Combustible\u00a0:"));
    // The four widgets of the independent generator; UpdateControls hides and disables them
    // together when the HVAC boiler is chosen, without clearing what they hold.
    m_ownGenerator = {laGenerator, cbSBEMDHWGenerator, laFuel, cbSBEMFuel};
    gen->addWidget(rg__SBEMDHWGenerator, 0, 0, 1, 2);
    gen->addWidget(laGenerator, 1, 0);
    gen->addWidget(cbSBEMDHWGenerator, 1, 1);
    gen->addWidget(laFuel, 2, 0);
    gen->addWidget(cbSBEMFuel, 2, 1);
    gen->addWidget(rg__SBEMHVACGenerator, 3, 0);
    gen->addWidget(cbSBEMDHWHVAC, 3, 1);
    // With the boiler of an HVAC system the engine gets that system's
    // generator and fuel: the system's own lists give way to a line naming it
    // (they keep what they hold for a return to the independent generator).
    gen->addWidget(laSBEMDHWFromHVAC, 5, 0, 1, 2);
    // The engine gets the flag with either generator: under both, and always
    // open to a change.
    gen->addWidget(cb__SBEMDHWGenLater, 4, 0, 1, 2);
    ClientLayout()->addWidget(gbGen);

    // The whole group is hidden when an HVAC system is chosen, since the engine then takes that
    // system's generator.
    gb__SBEMDHWGeneratorEff = new QGroupBox(QStringLiteral("Generator Efficiency [-]"));
    gb__SBEMDHWGeneratorEff->setObjectName(QStringLiteral("gb__SBEMDHWGeneratorEff"));
    auto* eff = new QGridLayout(gb__SBEMDHWGeneratorEff);
    rg__SBEMDHWEfficiencyDefault = new QRadioButton(QStringLiteral("Default value"));
    rg__SBEMDHWEfficiencyDefault->setObjectName(QStringLiteral("rg__SBEMDHWEfficiencyDefault"));
    rg__SBEMDHWEfficiencyIntro = new QRadioButton(QStringLiteral("Seasonal efficiency"));
    rg__SBEMDHWEfficiencyIntro->setObjectName(QStringLiteral("rg__SBEMDHWEfficiencyIntro"));
    laSBEMDHWEfficiencyValue = new QLabel;
    laSBEMDHWEfficiencyValue->setObjectName(QStringLiteral("laSBEMDHWEfficiencyValue"));
    enSBEMDHWEfficiencyintroduced = RealEdit(QStringLiteral("enSBEMDHWEfficiencyintroduced"));
    // Caps the entered efficiency at 10, on top of the zero-or-above range that RealEdit gives
    // every field.
    enSBEMDHWEfficiencyintroduced->SetMaxValue(10);
    eff->addWidget(rg__SBEMDHWEfficiencyDefault, 0, 0);
    eff->addWidget(laSBEMDHWEfficiencyValue, 0, 1);
    eff->addWidget(rg__SBEMDHWEfficiencyIntro, 1, 0);
    eff->addWidget(enSBEMDHWEfficiencyintroduced, 1, 1);
    ClientLayout()->addWidget(gb__SBEMDHWGeneratorEff);

    auto* gbStorage = new QGroupBox;
    gbStorage->setObjectName(QStringLiteral("gbStorageSystem"));
    auto* st = new QGridLayout(gbStorage);
    ck__StorageSystem = new QCheckBox(QStringLiteral("Storage System"));
    ck__StorageSystem->setObjectName(QStringLiteral("ck__StorageSystem"));
    enVolume_net = RealEdit(QStringLiteral("enVolume_net"));
    enSBEMDHWStorageLos = RealEdit(QStringLiteral("enSBEMDHWStorageLos"));
    auto* laVolume = Label(QStringLiteral("DHWStorageVolume"), QStringLiteral("Volume de stockage"));
    auto* laLosses = Label(QStringLiteral("DHWStorageLosses"), QStringLiteral("Pertes de stockage"));
    auto* unVolume = Label(QString(), QStringLiteral("[m³]"));
    auto* unLosses = Label(QStringLiteral("DHWStorageLossesUnit"), QStringLiteral("[MJ/mois]"));
    st->addWidget(ck__StorageSystem, 0, 0, 1, 3);
    st->addWidget(laVolume, 1, 0);
    st->addWidget(enVolume_net, 1, 1);
    st->addWidget(unVolume, 1, 2);
    st->addWidget(laLosses, 2, 0);
    st->addWidget(enSBEMDHWStorageLos, 2, 1);
    st->addWidget(unLosses, 2, 2);
    // The six storage widgets, which UpdateControls enables only while the storage check property
    // is chosen.
    m_storage = {laVolume, enVolume_net, unVolume, laLosses, enSBEMDHWStorageLos, unLosses};
    ClientLayout()->addWidget(gbStorage);

    auto* gbCirc = new QGroupBox;
    gbCirc->setObjectName(QStringLiteral("gbSecondaryCirculation"));
    auto* ci = new QGridLayout(gbCirc);
    ck__SecondaryCirculation = new QCheckBox(QStringLiteral("Secondary circulation"));
    ck__SecondaryCirculation->setObjectName(QStringLiteral("ck__SecondaryCirculation"));
    ci->addWidget(ck__SecondaryCirculation, 0, 0, 1, 3);
    // Each row gives the member to fill, the edit's object name, the caption key, the caption and
    // the unit. The loop lays the rows out from grid row 1, under the check on row 0.
    const struct { TNumericEdit** edit; const char* name; const char* key; const char* label; const char* unit; } rows[] = {
        {&enSBEMDHWPumpPower, "enSBEMDHWPumpPower", "DHWPumpPower", "Puissance de la pompe", "[kW]"},
        {&enSBEMDHWLoopLength, "enSBEMDHWLoopLength", "DHWLoopLength", "Longueur de la boucle", "[m]"},
        {&enSBEMDHWCirculation, "enSBEMDHWCirculation", "DHWCirculationLosses", "Pertes de circulation", "[W/m]"}};
    int row = 1;
    for (const auto& r : rows) {
        *r.edit = RealEdit(QLatin1String(r.name));
        auto* la = Label(QLatin1String(r.key), QString::fromUtf8(r.label));
        auto* un = Label(QString(), QLatin1String(r.unit));
        ci->addWidget(la, row, 0);
        ci->addWidget(*r.edit, row, 1);
        ci->addWidget(un, row, 2);
        // Three rows of three widgets each: UpdateControls enables these nine together with
        // secondary circulation.
        m_circulation << la << *r.edit << un;
        ++row;
    }
    ClientLayout()->addWidget(gbCirc);
    ClientLayout()->addStretch();

    // Each pair gets its own QButtonGroup owned by the editor, so checking one button unchecks
    // only its partner.
    for (auto pair : {std::pair{rg__SBEMDHWEfficiencyDefault, rg__SBEMDHWEfficiencyIntro},
                      std::pair{rg__SBEMDHWGenerator, rg__SBEMHVACGenerator}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }

    // The generator kinds are filled once; their texts are looked up under the "DHWGenerator" list
    // key.
    TSBEMItemList generators;
    FillSBEMDHWGenerators(generators);
    FillComboFromSBEMList(cbSBEMDHWGenerator, generators, "DHWGenerator");

    // Each radio binds its number to a shared choice property. 0 stands for the default efficiency
    // or the independent generator, 1 for the entered value or the HVAC system.
    BindRadio(rg__SBEMDHWEfficiencyDefault, QStringLiteral("SBEMDHWEfficiencyChoice"), 0);
    BindRadio(rg__SBEMDHWEfficiencyIntro, QStringLiteral("SBEMDHWEfficiencyChoice"), 1);
    BindNumeric(enSBEMDHWEfficiencyintroduced, QStringLiteral("SBEMDHWEfficiency"));
    BindCheck(ck__StorageSystem, QStringLiteral("SBEMDHWStorageChoice"));
    BindNumeric(enVolume_net, QStringLiteral("Volume_net"));
    BindNumeric(enSBEMDHWStorageLos, QStringLiteral("SBEMDHWStorageLos"));
    BindCheck(ck__SecondaryCirculation, QStringLiteral("SBEMDHWSecondary"));
    BindNumeric(enSBEMDHWPumpPower, QStringLiteral("SBEMDHWPumpPowerSBEMDHWPumpPower"));
    BindNumeric(enSBEMDHWLoopLength, QStringLiteral("SBEMDHWLoopLength"));
    BindNumeric(enSBEMDHWCirculation, QStringLiteral("SBEMDHWCirculation"));
    BindRadio(rg__SBEMDHWGenerator, QStringLiteral("SBEMDHWChoice"), 0);
    BindRadio(rg__SBEMHVACGenerator, QStringLiteral("SBEMDHWChoice"), 1);
    BindCheck(cb__SBEMDHWGenLater, QStringLiteral("SBEMDHWGenLater"));
    BindCombo(cbSBEMDHWGenerator, QStringLiteral("SBEMDHWGenerator"));
    BindCombo(cbSBEMFuel, QStringLiteral("SBEMFuel"));

    // When the user picks a kind, the fuel list and the default efficiency are rebuilt. During
    // loading this is skipped, because LoadFromElement does it itself in its own order.
    connect(cbSBEMDHWGenerator, &QComboBox::activated, this, [this] {
        if (!Loading())
            RefreshGeneratorDefaults();
    });
    // The HVAC list is not bound like the other combos. Its item data is the guid of a system,
    // written here to piSBEMDHWHVAC; with no row selected, an empty guid is written.
    connect(cbSBEMDHWHVAC, &QComboBox::activated, this, [this] {
        if (Loading() || !Element())
            return;
        const QString guid = cbSBEMDHWHVAC->currentIndex() >= 0 ? cbSBEMDHWHVAC->currentData().toString()
                                                                : QString();
        SetPropertyValue(Variant(guid), false, true, true, TElemSysHotWater::piSBEMDHWHVAC);
    });
    SetDesignSize(400, 560, 400, 560);
}

void TfmSysHotWater::LoadFromElement()
{
    // Any other kind of element gets only the base loading.
    auto* dhw = dynamic_cast<TElemSysHotWater*>(Element());
    if (!dhw) {
        TfmItem::LoadFromElement();
        return;
    }
    // Keeps Loading() true until the method returns, so the combo handlers above write nothing
    // back while the controls are filled.
    LoadingScope loading(*this);
    RefreshElementLists();
    // The stored generator is selected before its fuels are listed, and both happen before the
    // base loading. That way the fuel combo already holds this generator's list when the stored
    // fuel is shown.
    SelectComboItemByObject(cbSBEMDHWGenerator, dhw->GetSBEMDHWGenerator());
    RefreshGeneratorDefaults();
    TfmItem::LoadFromElement();
    // Each choice as the engine reads it: any value other than 0 chooses
    // (a file may hold 2).
    using D = TElemSysHotWater;
    (dhw->Chosen(D::piSBEMDHWChoice) ? rg__SBEMHVACGenerator : rg__SBEMDHWGenerator)->setChecked(true);
    (dhw->Chosen(D::piSBEMDHWEfficiencyChoice) ? rg__SBEMDHWEfficiencyIntro : rg__SBEMDHWEfficiencyDefault)
        ->setChecked(true);
    // Runs last, so that enabling and visibility follow the radios just checked.
    UpdateControls();
}

void TfmSysHotWater::RefreshElementLists()
{
    auto* dhw = dynamic_cast<TElemSysHotWater*>(Element());
    if (!dhw)
        return;
    // The building's HVAC systems, found from the root; without a list key, each item shows its
    // own text.
    TSBEMItemList systems;
    FillBuildingHVACSystems(systems, dhw->Root());
    FillComboFromSBEMList(cbSBEMDHWHVAC, systems);
    // Signals stay blocked while code selects the linked system.
    const QSignalBlocker block(cbSBEMDHWHVAC);
    TElemSysHVAC* hvac = dhw->GetHVACSystem();
    // If no system is linked, or its guid is not found, the list has no selection and the
    // placeholder shows that none is chosen.
    cbSBEMDHWHVAC->setCurrentIndex(hvac ? cbSBEMDHWHVAC->findData(hvac->Guid()) : -1);
    cbSBEMDHWHVAC->setPlaceholderText(NoneChosenText());
}

void TfmSysHotWater::RefreshGeneratorDefaults()
{
    auto* dhw = dynamic_cast<TElemSysHotWater*>(Element());
    if (!dhw)
        return;
    const int index = cbSBEMDHWGenerator->currentIndex();
    // The kind is the selected item's data. With no selection it is -1, and the fuel list is built
    // for that value.
    const int kind = index >= 0 ? cbSBEMDHWGenerator->currentData().toInt() : -1;
    TSBEMItemList fuels;
    FillSBEMFuelsForDHWGenerator(fuels, kind);
    FillComboFromSBEMList(cbSBEMFuel, fuels, "Fuel");
    // If this kind's list lacks the stored fuel, no fuel is selected.
    SelectComboItemByObject(cbSBEMFuel, dhw->GetSBEMFuel());
    // The default beside the radio comes from the selected row's index and is shown through
    // PlainDecimalText, so a whole default such as 4 reads "4".
    laSBEMDHWEfficiencyValue->setText(PlainDecimalText(DefaultDHWEfficiency(index)));
}

void TfmSysHotWater::UpdateControls()
{
    TfmItem::UpdateControls();
    auto* dhw = dynamic_cast<TElemSysHotWater*>(Element());
    if (!dhw)
        return;
    using D = TElemSysHotWater;
    // Any non-zero generator choice counts as the HVAC system, as in LoadFromElement.
    const bool independent = !dhw->Chosen(D::piSBEMDHWChoice);
    // The efficiency choice is offered only with the independent generator.
    rg__SBEMDHWEfficiencyDefault->setEnabled(independent);
    rg__SBEMDHWEfficiencyIntro->setEnabled(independent);
    // Whether the entered efficiency field is enabled follows the element's own rule, not the
    // radio alone.
    enSBEMDHWEfficiencyintroduced->setEnabled(dhw->GetsOwnEfficiency());
    // Storage and circulation fields follow their own check properties, whichever generator is
    // chosen.
    for (QWidget* w : std::as_const(m_circulation))
        w->setEnabled(dhw->Chosen(D::piSBEMDHWSecondary));
    for (QWidget* w : std::as_const(m_storage))
        w->setEnabled(dhw->Chosen(D::piSBEMDHWStorageChoice));
    for (QWidget* w : std::as_const(m_ownGenerator)) {
        w->setVisible(independent);
        w->setEnabled(independent);
    }
    // The HVAC list accepts input only when the HVAC boiler is chosen; it stays visible in both
    // cases.
    cbSBEMDHWHVAC->setEnabled(!independent);
    // The line naming the system shows only when the HVAC boiler is chosen and a system is linked.
    // If HVAC is chosen but no system is linked, the line stays hidden.
    const TElemSysHVAC* hvac = independent ? nullptr : dhw->GetHVACSystem();
    laSBEMDHWFromHVAC->setVisible(hvac != nullptr);
    if (hvac)
        laSBEMDHWFromHVAC->setText(
            window_texts::Tr("SBEMDHWFromHVAC", QStringLiteral(u"Le générateur et le combustible du système CVC "
                                                              u"«\u00a0%1\u00a0» sont utilisés."))
                .arg(hvac->Name()));
    gb__SBEMDHWGeneratorEff->setVisible(independent);
}
