// The SBEM system editors as a person uses them: the lists offered, what a
// choice stores, the defaults shown beside the entered values and which
// controls can be used for each kind of system.
#include "editor_fixture.h"

#include "editors/ufmSysCHP.h"
#include "editors/ufmSysHVAC.h"
#include "editors/ufmSysHotWater.h"
#include "editors/ufmSysPhotoV.h"
#include "editors/ufmSysWind.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

class SystemEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterItemSystemEditors();
        m_picker = OrientationPicker();
        OrientationPicker() = nullptr;   // never a modal window in a test
        building->SetNormForCalculus(6, false, false, false);
        building->ClearModifiedTree();
        changes = 0;
    }
    void TearDown() override
    {
        OrientationPicker() = m_picker;
        EditorTest::TearDown();
    }
    TOrientationPicker m_picker;
    // Chooses the item of the combo box whose data is the code, as a click does.
    static void Choose(QComboBox* combo, int code)
    {
        const int index = combo->findData(code);
        ASSERT_GE(index, 0) << "code " << code << " offered";
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};

// What a list box shows: its item, else its placeholder.
QString Shown(const QComboBox* combo)
{
    return combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
}

} // namespace

// A list box that cannot be changed still says what it holds: the chiller
// of a system without cooling, the HVAC system of hot water made by a
// generator of its own.
TEST_F(SystemEditorTest, DisabledListsShowWhatTheyHold)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    auto* dhw = TElement::Create<TElemSysHotWater>(building, QStringLiteral("ECS"));
    auto* heating = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(heating, nullptr);
    Choose(heating->cbHVACTypes, 0);   // radiators: heating only
    ASSERT_FALSE(heating->cbSBEMChillerType->isEnabled());
    // The value kept by a system nobody gave a chiller names a boiler: no
    // chiller is chosen, and the list says so in the user's language.
    EXPECT_EQ(Shown(heating->cbSBEMChillerType), NoneChosenText());
    // A chiller chosen under a type with cooling stays named.
    Choose(heating->cbHVACTypes, 13);
    Choose(heating->cbSBEMChillerType, 20);
    Choose(heating->cbHVACTypes, 0);
    ASSERT_FALSE(heating->cbSBEMChillerType->isEnabled());
    EXPECT_EQ(heating->cbSBEMChillerType->currentData().toInt(), 20);
    auto* water = Open<TfmSysHotWater>(dhw);
    ASSERT_NE(water, nullptr);
    ASSERT_FALSE(water->cbSBEMDHWHVAC->isEnabled());
    EXPECT_FALSE(Shown(water->cbSBEMDHWHVAC).isEmpty());
}

// A leakage class is named only where "Yes" applies one: with "No" the
// greyed list says that none is chosen, and the class kept comes back with
// "Yes".
TEST_F(SystemEditorTest, LeakageListsNameAClassOnlyWhereOneApplies)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    Choose(form->cbHVACTypes, 13);   // fan coils: an air system
    for (QComboBox* list : {form->cbSBEMAHULeakage, form->cbSBEMAHUCENLeakage}) {
        ASSERT_FALSE(list->isEnabled());
        EXPECT_EQ(Shown(list), NoneChosenText()) << list->objectName().toStdString();
    }
    form->rg__YES__1->click();
    EXPECT_EQ(form->cbSBEMAHULeakage->currentData().toInt(), hvac->GetSBEMAHULeakage());
    Choose(form->cbSBEMAHULeakage, 2);
    EXPECT_EQ(hvac->GetSBEMAHULeakage(), 2);
    form->rg__NON__1->click();
    EXPECT_EQ(Shown(form->cbSBEMAHULeakage), NoneChosenText());
    EXPECT_EQ(Shown(form->cbSBEMAHUCENLeakage), NoneChosenText());
    form->rg__YES__1->click();
    EXPECT_EQ(form->cbSBEMAHULeakage->currentData().toInt(), 2);
}

TEST_F(SystemEditorTest, NewCHPShowsItsDefaultsAndStoresEdits)
{
    auto* chp = TElement::Create<TElemSysCHP>(building, QStringLiteral("CHP"));
    building->ClearModifiedTree();
    auto* form = Open<TfmSysCHP>(chp);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enSBEMCHPEfficiency->Value(), 0.4);
    EXPECT_EQ(form->enSBEMCHPHeatSupplier->text(), QStringLiteral("40.0"));
    EXPECT_EQ(form->enSBEMCHPDHWSupplied->text(), QStringLiteral("60.0"));
    EXPECT_EQ(form->enSBEMCHPHPRatio->Value(), 0.5);
    EXPECT_FALSE(chp->Modified()) << "opening writes nothing";

    TypeInto(form->enSBEMCHPHeatSupplier, QStringLiteral("55"));
    EXPECT_DOUBLE_EQ(chp->GetSBEMCHPHeatSupplier(), 0.55) << "typed in percent, stored as a fraction";
    TypeInto(form->enSBEMCHPDHWSupplied, QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(chp->GetSBEMCHPDHWSupplied(), 1.0) << "a share never exceeds 100 %";
}

TEST_F(SystemEditorTest, CHPFuelListSkipsCodesAndReselectsByCode)
{
    auto* chp = TElement::Create<TElemSysCHP>(building, QStringLiteral("CHP"));
    auto* form = Open<TfmSysCHP>(chp);
    ASSERT_NE(form, nullptr);
    for (int code : {6, 7, 8})
        EXPECT_LT(form->cbSBEMCHPFuel->findData(code), 0) << code;
    Choose(form->cbSBEMCHPFuel, 9);
    EXPECT_EQ(chp->GetSBEMCHPFuel(), 9);
    form->close();
    auto* again = Open<TfmSysCHP>(chp);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cbSBEMCHPFuel->currentData().toInt(), 9);
    EXPECT_LT(again->cbSBEMCHPFuel->currentIndex(), 9);
}

TEST_F(SystemEditorTest, PhotovoltaicCompassWritesTheOrientation)
{
    auto* pv = TElement::Create<TElemSysPhotoV>(building, QStringLiteral("PV"));
    auto* form = Open<TfmSysPhotoV>(pv);
    ASSERT_NE(form, nullptr);
    int preset = -1;
    OrientationPicker() = [&](int p, double& chosen) {
        preset = p;
        chosen = 90;
        return true;
    };
    form->buRosevent->click();
    EXPECT_EQ(preset, 180);
    EXPECT_DOUBLE_EQ(pv->GetOrientation(), 90);

    OrientationPicker() = [](int, double& chosen) { chosen = 270; return false; };
    form->buRosevent->click();
    EXPECT_DOUBLE_EQ(pv->GetOrientation(), 90) << "a cancelled picker changes nothing";

    TSBEMItemList types;
    FillSBEMPVTypes(types);
    ASSERT_GT(types.size(), 1);
    Choose(form->cb__SBEMPVSType, types.last().Object);
    EXPECT_EQ(pv->GetSBEMPVSType(), types.last().Object);
}

// A rotor of 1.75 m, a hub at 12.5 m and 2.4 kW are typed as they are and
// kept so: the element and the project file hold the figure typed, a whole
// number reads without decimals; a figure the project holds shows as held
// and opening the window writes nothing.
TEST_F(SystemEditorTest, WindEditorStoresTheFiguresAsTyped)
{
    auto* wind = TElement::Create<TElemSysWind>(building, QStringLiteral("Wind"));
    auto* form = Open<TfmSysWind>(wind);
    ASSERT_NE(form, nullptr);
    const struct {
        TNumericEdit* edit;
        int property;
        const char* typed;
        double held;
    } cases[] = {
        {form->enSBEMWindDiameter, TElemSysWind::piSBEMWindDiameter, "1.75", 1.75},
        {form->enSBEMWindHub, TElemSysWind::piSBEMWindHub, "12.5", 12.5},
        {form->enSBEMWindPower, TElemSysWind::piSBEMWindPower, "2.4", 2.4},
        {form->enSBEMWindDiameter, TElemSysWind::piSBEMWindDiameter, "12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInto(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(wind->GetFloat(c.property, 0), c.held);
        EXPECT_EQ(wind->ValueToText(c.property), QString::fromLatin1(c.typed));
    }
    TypeInto(form->enMultiplier, QStringLiteral("3"));
    EXPECT_EQ(wind->GetMultiplier(), 3);
    TSBEMItemList terrains;
    FillSBEMTerrainTypes(terrains);
    ASSERT_FALSE(terrains.isEmpty());
    Choose(form->cb__SBEMWindTerrain, terrains.last().Object);
    EXPECT_EQ(wind->GetSBEMWindTerrain(), terrains.last().Object);
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An imported generator of 24.5 m hub height shows it and keeps it.
    wind->SetSBEMWindHub(24.5, false, false, false);
    building->ClearModifiedTree();
    form = Open<TfmSysWind>(wind);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enSBEMWindHub->text(), QStringLiteral("24.5"));
    EXPECT_DOUBLE_EQ(wind->GetSBEMWindHub(), 24.5);
    EXPECT_FALSE(building->IsTreeModified());
}

TEST_F(SystemEditorTest, HotWaterFromAnExistingHVACUsesItsBoiler)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Chaudière"));
    auto* dhw = TElement::Create<TElemSysHotWater>(building, QStringLiteral("ECS"));
    building->ClearModifiedTree();
    auto* form = Open<TfmSysHotWater>(dhw);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rg__SBEMDHWGenerator->isChecked());
    EXPECT_FALSE(form->gb__SBEMDHWGeneratorEff->isHidden());
    EXPECT_FALSE(form->cbSBEMDHWHVAC->isEnabled());
    EXPECT_EQ(form->cbSBEMDHWHVAC->currentIndex(), -1) << "\"0\" names no HVAC system";
    EXPECT_FALSE(dhw->Modified());

    form->rg__SBEMHVACGenerator->click();
    EXPECT_EQ(dhw->GetSBEMDHWChoice(), 1);
    EXPECT_TRUE(form->gb__SBEMDHWGeneratorEff->isHidden());
    EXPECT_FALSE(form->cbSBEMDHWGenerator->isEnabled());
    EXPECT_FALSE(form->cbSBEMFuel->isEnabled());
    // The engine gets the flag with the HVAC system's boiler too.
    EXPECT_TRUE(form->cb__SBEMDHWGenLater->isEnabled());
    EXPECT_FALSE(form->rg__SBEMDHWEfficiencyIntro->isEnabled());
    ASSERT_TRUE(form->cbSBEMDHWHVAC->isEnabled());
    ASSERT_EQ(form->cbSBEMDHWHVAC->count(), 1);
    form->cbSBEMDHWHVAC->setCurrentIndex(0);
    emit form->cbSBEMDHWHVAC->activated(0);
    EXPECT_EQ(dhw->GetSBEMDHWHVAC(), hvac->Guid());
    EXPECT_EQ(dhw->GetHVACSystem(), hvac);

    dhw->SetSBEMDHWHVAC(QStringLiteral("{00000000-0000-0000-0000-000000000000}"), false, false, false);
    form->LoadFromElement();
    EXPECT_EQ(form->cbSBEMDHWHVAC->currentIndex(), -1) << "an unknown identifier selects nothing";
}

// A hot-water system whose choices hold 2 (a project written elsewhere) is
// shown as the engine input and the check read it: chosen.
TEST_F(SystemEditorTest, HotWaterChoiceOtherThanZeroShowsWhatIsChosen)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Chaudière"));
    auto* dhw = TElement::Create<TElemSysHotWater>(building, QStringLiteral("ECS"));
    for (int choice : {TElemSysHotWater::piSBEMDHWChoice, TElemSysHotWater::piSBEMDHWStorageChoice,
                       TElemSysHotWater::piSBEMDHWSecondary})
        dhw->SetValue(choice, 2, false, false, false);
    dhw->SetSBEMDHWHVAC(hvac->Guid(), false, false, false);
    auto* form = Open<TfmSysHotWater>(dhw);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rg__SBEMHVACGenerator->isChecked());
    EXPECT_FALSE(form->rg__SBEMDHWGenerator->isChecked());
    EXPECT_TRUE(form->cbSBEMDHWHVAC->isEnabled());
    EXPECT_EQ(form->cbSBEMDHWHVAC->currentText(), QStringLiteral("Chaudière"));
    EXPECT_TRUE(form->gb__SBEMDHWGeneratorEff->isHidden());
    EXPECT_TRUE(form->ck__StorageSystem->isChecked());
    EXPECT_TRUE(form->enVolume_net->isEnabled());
    EXPECT_TRUE(form->ck__SecondaryCirculation->isChecked());
    EXPECT_TRUE(form->enSBEMDHWPumpPower->isEnabled());

    // An independent generator whose efficiency choice holds 2.
    dhw->SetSBEMDHWChoice(0, false, false, false);
    dhw->SetSBEMDHWEfficiencyChoice(2, false, false, false);
    form->LoadFromElement();
    EXPECT_TRUE(form->rg__SBEMDHWGenerator->isChecked());
    EXPECT_TRUE(form->rg__SBEMDHWEfficiencyIntro->isChecked());
    EXPECT_TRUE(form->enSBEMDHWEfficiencyintroduced->isEnabled());
}

TEST_F(SystemEditorTest, HotWaterGeneratorKindShowsItsDefaultAndFuels)
{
    auto* dhw = TElement::Create<TElemSysHotWater>(building, QStringLiteral("ECS"));
    auto* form = Open<TfmSysHotWater>(dhw);
    ASSERT_NE(form, nullptr);
    const struct { int kind; const char* shown; } cases[] = {{0, "0.7"}, {4, "1.5"}};
    for (const auto& c : cases) {
        Choose(form->cbSBEMDHWGenerator, c.kind);
        EXPECT_EQ(dhw->GetSBEMDHWGenerator(), c.kind);
        EXPECT_EQ(form->laSBEMDHWEfficiencyValue->text(), QLatin1String(c.shown)) << c.kind;
        TSBEMItemList fuels;
        FillSBEMFuelsForDHWGenerator(fuels, c.kind);
        EXPECT_EQ(form->cbSBEMFuel->count(), fuels.size());
    }
    // Storage and circulation fields follow their check boxes.
    EXPECT_FALSE(form->enVolume_net->isEnabled());
    form->ck__StorageSystem->click();
    EXPECT_EQ(dhw->GetSBEMDHWStorageChoice(), 1);
    EXPECT_TRUE(form->enVolume_net->isEnabled());
    EXPECT_FALSE(form->enSBEMDHWPumpPower->isEnabled());
    form->ck__SecondaryCirculation->click();
    EXPECT_TRUE(form->enSBEMDHWPumpPower->isEnabled());
    TypeInto(form->enSBEMDHWPumpPower, QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(dhw->GetSBEMDHWPumpPower(), 0.25);
    EXPECT_FALSE(form->enSBEMDHWEfficiencyintroduced->isEnabled());
    form->rg__SBEMDHWEfficiencyIntro->click();
    EXPECT_EQ(dhw->GetSBEMDHWEfficiencyChoice(), 1);
    EXPECT_TRUE(form->enSBEMDHWEfficiencyintroduced->isEnabled());
}

TEST_F(SystemEditorTest, HVACTypeDecidesWhatCanBeEntered)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    building->ClearModifiedTree();
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(hvac->Modified()) << "opening writes nothing";
    EXPECT_EQ(form->cbHVACTypes->count(), 26);
    EXPECT_EQ(form->pcHVAC->currentIndex(), 0);

    // Radiators: heating only, no air distribution.
    Choose(form->cbHVACTypes, 0);
    EXPECT_FALSE(form->cbSBEMChillerType->isEnabled());
    EXPECT_FALSE(form->rg__SBEMChillerEfficiencyIntro->isEnabled());
    EXPECT_FALSE(form->cbSBEMHeatRecovery->isEnabled());
    EXPECT_FALSE(form->rg__YES__1->isEnabled());
    EXPECT_FALSE(form->enSBEMSpecificFanPower->isEnabled());
    EXPECT_EQ(form->laSBEMAirLeakage->text(), QStringLiteral("0.21"));

    // Fan coils and induction: air systems with cooling and their own SFP.
    const struct { int type; const char* sfp; } sfps[] = {{13, "2.9"}, {14, "4"}};
    for (const auto& c : sfps) {
        Choose(form->cbHVACTypes, c.type);
        EXPECT_EQ(hvac->GetSBEMHVACType(), c.type);
        EXPECT_EQ(form->laSBEMSpecificFanPowerValue->text(), QLatin1String(c.sfp));
        EXPECT_TRUE(form->cbSBEMChillerType->isEnabled());
        EXPECT_TRUE(form->cbSBEMHeatRecovery->isEnabled());
        EXPECT_FALSE(form->cbSBEMAHULeakage->isEnabled()) << "until \"Yes\" is chosen";
    }
    form->rg__YES__1->click();
    EXPECT_EQ(hvac->GetSBEMAHULeakageChoice(), 1);
    EXPECT_TRUE(form->cbSBEMAHULeakage->isEnabled());
    form->rg__SBEMSpecificFanPowerIntro->click();
    EXPECT_EQ(hvac->GetSBEMSpecificFanPowerChoice(), 1);
    EXPECT_TRUE(form->enSBEMSpecificFanPower->isEnabled());
}

TEST_F(SystemEditorTest, HVACTypeThatExcludesTheHeatSourceResetsSourceAndFuel)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    hvac->SetSBEMHVACInstHeatingSource(15, false, false, false);
    hvac->SetSBEMFuel(99, false, false, false);
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(hvac->GetSBEMFuel(), 99) << "loading stores nothing";

    // A stored source that the list does not offer is dropped on a change of type.
    Choose(form->cbHVACTypes, 7);
    EXPECT_EQ(form->cbSBEMHVACInstHeatingSource->currentIndex(), -1);
    EXPECT_EQ(hvac->GetSBEMHVACInstHeatingSource(), -1);

    Choose(form->cbSBEMHVACInstHeatingSource, 10);
    EXPECT_EQ(hvac->GetSBEMHVACInstHeatingSource(), 10);
    ASSERT_GE(form->cbSBEMFuel->currentIndex(), 0);
    const int expected = form->cbSBEMFuel->findData(0) >= 0 ? 0 : form->cbSBEMFuel->itemData(0).toInt();
    EXPECT_EQ(hvac->GetSBEMFuel(), expected) << "a fuel not offered falls back to code 0 or the first";
    EXPECT_EQ(form->laSBEMHSEfficiencyValue->text(),
              PlainDecimalText(DefaultHeatSourceEfficiency(10, hvac->GetSBEMECAHS(), false, 7,
                                                           hvac->GetSBEMChillerType())));
}

// A fuel its heat generator does not burn (the check list refuses it) is
// shown as held, marked as refused under the list, and the look changes
// nothing: only a fuel the user chooses takes its place.
TEST_F(SystemEditorTest, AFuelItsGeneratorDoesNotBurnIsShownHeldAndRefused)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    hvac->SetSBEMHVACInstHeatingSource(0, false, false, false);   // LTHW boiler
    hvac->SetSBEMFuel(6, false, false, false);                    // grid supplied electricity
    building->ClearModifiedTree();
    ASSERT_NE(hvac->Check(6, nullptr), 0);
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(hvac->GetSBEMFuel(), 6);
    EXPECT_FALSE(hvac->Modified()) << "opening writes nothing";
    EXPECT_NE(hvac->Check(6, nullptr), 0) << "the look does not clear the refusal";
    EXPECT_EQ(form->cbSBEMFuel->currentData().toInt(), 6);
    EXPECT_EQ(form->cbSBEMFuel->currentText(), SBEMFuelNames().at(6));
    auto* refusal = form->findChild<QLabel*>(QStringLiteral("laFuelRefusal"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text(),
              QStringLiteral(u"«\u00a0Grid supplied electricity\u00a0» n'est pas un combustible de «\u00a0LTHW "
                             u"boiler\u00a0»\u00a0: choisissez-en un dans la liste."));
    // A reload (another change of the project) keeps it so.
    form->LoadFromElement();
    EXPECT_EQ(hvac->GetSBEMFuel(), 6);
    EXPECT_EQ(form->cbSBEMFuel->currentData().toInt(), 6);

    // The user's choice: the refused fuel leaves the list with its mark.
    Choose(form->cbSBEMFuel, 0);
    EXPECT_EQ(hvac->GetSBEMFuel(), 0);
    EXPECT_FALSE(refusal->isVisible());
    EXPECT_LT(form->cbSBEMFuel->findData(6), 0) << "not offered for a boiler";
    QStringList errors;
    hvac->Check(6, &errors);
    EXPECT_TRUE(errors.filter(QStringLiteral("n'est pas une option que")).isEmpty()) << errors.join(u'\n').toStdString();
    form->close();
}

TEST_F(SystemEditorTest, HVACAuxiliaryEnergyChoiceIsKept)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->laSBEMHVACAuxEnergyValue->text(), QStringLiteral("3.26"));
    EXPECT_FALSE(form->enSBEMHVACAuxEnergy->isEnabled());
    form->rg__SBEMHVACAuxEnergyInfo->click();
    EXPECT_TRUE(form->enSBEMHVACAuxEnergy->isEnabled());
    EXPECT_EQ(hvac->GetSBEMHSEfficiencyChoice(), 0) << "the heat generator's choice is its own";
    form->LoadFromElement();
    EXPECT_TRUE(form->rg__SBEMHVACAuxEnergyInfo->isChecked()) << "the choice survives a reload";
    TypeInto(form->enSBEMCTRLCorrection, QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(hvac->GetSBEMCTRLCorrection(), 0.15);
}

// Each seasonal figure is offered beside the computed one it would replace;
// the value entered and chosen is what the engine gets. The auxiliary
// energy's default carries the control correction, as the engine gets it.
TEST_F(SystemEditorTest, HVACSeasonalFiguresEnteredBesideTheComputedOnes)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    hvac->SetSBEMCTRLCorrection(0.95, false, false, false);
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->laSBEMHVACAuxEnergyValue->text(), QStringLiteral("3.097"));
    EXPECT_EQ(form->laSysSeasEffHea->text(), TElemSysHVAC::FigureText(hvac->ComputeHeatSSEFF()));
    EXPECT_TRUE(form->rg__SBEMHSSSEFFDefault->isChecked());
    EXPECT_FALSE(form->enSBEMHSSSEFF->isEnabled());
    EXPECT_FALSE(form->rg__SBEMCoolSEERIntro->isEnabled()) << "radiators do not cool";

    form->rg__SBEMHSSSEFFIntro->click();
    ASSERT_TRUE(form->enSBEMHSSSEFF->isEnabled());
    TypeInto(form->enSBEMHSSSEFF, QStringLiteral("0.5"));
    form->rg__SBEMHVACAuxEnergyInfo->click();
    TypeInto(form->enSBEMHVACAuxEnergy, QStringLiteral("0.8"));
    Choose(form->cbHVACTypes, 13);
    Choose(form->cbSBEMChillerType, 19);
    ASSERT_TRUE(form->rg__SBEMCoolSEERIntro->isEnabled());
    EXPECT_EQ(form->laSysSeasEffCoo->text(), TElemSysHVAC::FigureText(hvac->ComputeCoolSSEER()));
    form->rg__SBEMCoolSEERIntro->click();
    TypeInto(form->enSBEMCoolSEER, QStringLiteral("3"));

    TSBEMDataWriterCustom writer;
    bool goOn = true;
    hvac->WriteSBEMObject(nullptr, writer, goOn);
    for (const auto& [key, value] : {std::pair{"HEAT-SSEFF", "0.5"}, {"COOL-SSEER", "3"}, {"AUX-ENERGY", "0.8"}})
        EXPECT_TRUE(writer.ElementText().contains(TSBEMDataWriterCustom::PropertyLine(QLatin1String(key),
                                                                                      QLatin1String(value))))
            << key << "\n" << writer.ElementText().toStdString();
    // Taken back where it was made: the computed figure again.
    form->rg__SBEMHSSSEFFDefault->click();
    EXPECT_DOUBLE_EQ(hvac->EngineHeatSSEFF(), hvac->ComputeHeatSSEFF());
    form->LoadFromElement();
    EXPECT_TRUE(form->rg__SBEMCoolSEERIntro->isChecked());
    EXPECT_TRUE(form->rg__SBEMHVACAuxEnergyInfo->isChecked());
}

// A choice other than 0 (a project file may hold 2) is the value entered,
// as the engine reads it: the window shows it chosen and open to typing.
TEST_F(SystemEditorTest, HVACChoiceOtherThanZeroShowsTheValueEntered)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    hvac->SetSBEMHVACType(13, false, false, false);
    hvac->SetSBEMChillerType(19, false, false, false);
    for (int choice : {TElemSysHVAC::piSBEMHSSSEFFChoice, TElemSysHVAC::piSBEMHVACAuxEnergyChecked,
                       TElemSysHVAC::piSBEMAHULeakageChoice})
        hvac->SetValue(choice, 2, false, false, false);
    hvac->SetSBEMHSSSEFF(0.5, false, false, false);
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rg__SBEMHSSSEFFIntro->isChecked());
    EXPECT_TRUE(form->enSBEMHSSSEFF->isEnabled());
    EXPECT_EQ(form->enSBEMHSSSEFF->text(), QStringLiteral("0.50"));
    EXPECT_TRUE(form->rg__SBEMHVACAuxEnergyInfo->isChecked());
    EXPECT_TRUE(form->enSBEMHVACAuxEnergy->isEnabled());
    EXPECT_TRUE(form->rg__YES__1->isChecked());
    EXPECT_TRUE(form->cbSBEMAHULeakage->isEnabled());
}

// The window says beside the figure why the engine cannot take it and what
// would be accepted: at most the generator's figure where a value is
// entered, the system's own value where the computed one cannot be used.
TEST_F(SystemEditorTest, HVACWindowSaysWhyAFigureIsRefusedAndWhatWouldBeAccepted)
{
    auto* heaters = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Workshop heaters"));
    heaters->SetSBEMHVACType(5, false, false, false);
    heaters->SetSBEMHVACInstHeatingSource(4, false, false, false);
    auto* form = Open<TfmSysHVAC>(heaters);
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_TRUE(form->laHeatSSEFFRefusal->isVisible());
    EXPECT_EQ(form->laHeatSSEFFRefusal->text(),
              QStringLiteral(u"La valeur calculée (0.862) dépasse le rendement de son générateur de chaleur (0.8) et "
                             u"ne peut pas être utilisée\u00a0: saisissez la valeur du système."));
    EXPECT_FALSE(form->laCoolSSEERRefusal->isVisible());
    form->rg__SBEMHSSSEFFIntro->click();
    TypeInto(form->enSBEMHSSSEFF, QStringLiteral("0.86"));
    EXPECT_EQ(form->laHeatSSEFFRefusal->text(),
              QStringLiteral(u"La valeur saisie (0.86) dépasse le rendement de son générateur de chaleur (0.8)\u00a0: "
                             u"au plus 0.8."));
    TypeInto(form->enSBEMHSSSEFF, QStringLiteral("0.8"));
    EXPECT_FALSE(form->laHeatSSEFFRefusal->isVisible());
    EXPECT_EQ(heaters->Check(6, nullptr), 0);
    form->close();

    // A split that cools without a cooling figure.
    auto* split = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Split"));
    split->SetSBEMHVACType(24, false, false, false);
    split->SetSBEMHVACInstHeatingSource(5, false, false, false);
    split->SetSBEMChillerType(19, false, false, false);
    split->SetSBEMHSSSEFFChoice(1, false, false, false);
    split->SetSBEMHSSSEFF(2, false, false, false);
    auto* splitForm = Open<TfmSysHVAC>(split);
    ASSERT_NE(splitForm, nullptr);
    splitForm->show();
    splitForm->pcHVAC->setCurrentIndex(1);
    EXPECT_FALSE(splitForm->laHeatSSEFFRefusal->isVisibleTo(splitForm));
    EXPECT_TRUE(splitForm->laCoolSSEERRefusal->isVisible());
    EXPECT_EQ(splitForm->laCoolSSEERRefusal->text(),
              QStringLiteral(u"La valeur calculée vaut 0 et ne peut pas être utilisée pour un système qui "
                             u"refroidit\u00a0: saisissez la valeur du système."));
    splitForm->rg__SBEMCoolSEERIntro->click();
    TypeInto(splitForm->enSBEMCoolSEER, QStringLiteral("2.6"));
    EXPECT_FALSE(splitForm->laCoolSSEERRefusal->isVisible());
    splitForm->close();
}

// A greyed list shows the kind the system holds, or none where it holds the
// kind a new system starts with, which nobody chose.
TEST_F(SystemEditorTest, GreyedHVACListsShowNoKindNobodyChose)
{
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    for (QComboBox* combo : {form->cbSBEMChillerPower, form->cbSBEMHeatRecovery, form->cbSBEMAHULeakage,
                             form->cbSBEMAHUCENLeakage}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        EXPECT_FALSE(combo->isEnabled());
        EXPECT_EQ(Shown(combo), NoneChosenText());
    }
    // Fan coils: cooling and air; the leakage classes wait for "Yes".
    Choose(form->cbHVACTypes, 13);
    EXPECT_EQ(form->cbSBEMChillerPower->currentData().toInt(), 0);
    EXPECT_EQ(Shown(form->cbSBEMAHULeakage), NoneChosenText());
    form->rg__YES__1->click();
    Choose(form->cbSBEMAHULeakage, 2);
    form->rg__NON__1->click();
    ASSERT_FALSE(form->cbSBEMAHULeakage->isEnabled());
    // With "No" the default factor applies: no class is named, the one
    // chosen comes back with "Yes".
    EXPECT_EQ(Shown(form->cbSBEMAHULeakage), NoneChosenText());
    form->rg__YES__1->click();
    EXPECT_EQ(form->cbSBEMAHULeakage->currentData().toInt(), 2);
}

TEST_F(SystemEditorTest, ValueItsFieldCannotHoldIsShownAsStoredAndATypedOneIsRefusedAloud)
{
    // A percentage imported for the heat generator's efficiency.
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("CVC"));
    hvac->SetSBEMHSEfficiencyChoice(1, false, false, false);
    hvac->SetSBEMHSEfficiency(91, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    TNumericEdit* field = form->enSBEMHSEfficiencyintroduced;
    form->show();
    EXPECT_EQ(field->text(), QStringLiteral("91.00")) << "what the engine receives, not the field's maximum";
    EXPECT_TRUE(field->ShowsValueOutside());
    EXPECT_EQ(field->toolTip(), QStringLiteral("Valeur hors des limites admises\u00a0: 0 .. 10"));
    EXPECT_NE(field->palette().color(QPalette::Base), form->enSBEMRadiant->palette().color(QPalette::Base));
    // Passing through the field changes nothing.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(field->text(), QStringLiteral("91.00"));
    EXPECT_DOUBLE_EQ(hvac->GetSBEMHSEfficiency(), 91);
    EXPECT_FALSE(hvac->Modified());

    // Typed, it is refused: the field and the element hold the bound, and
    // the window says why, although the item editors hide their status bar.
    EXPECT_TRUE(form->StatusBar->isHidden());
    TypeInto(field, QStringLiteral("91"));
    EXPECT_DOUBLE_EQ(hvac->GetSBEMHSEfficiency(), 10);
    EXPECT_EQ(field->text(), QStringLiteral("10.00"));
    EXPECT_FALSE(field->ShowsValueOutside());
    EXPECT_TRUE(form->StatusBar->isVisible());
    EXPECT_EQ(form->StatusBar->currentMessage(),
              QStringLiteral(u"«\u00a0Heat Generator Efficiency [-]\u00a0» = 91\u00a0: valeur hors des limites admises "
                             u"(0 .. 10)\u00a0; le champ retient 10.00"));
    form->StatusBar->clearMessage();
    EXPECT_TRUE(form->StatusBar->isHidden());

    // A value inside the range shows as before.
    TypeInto(field, QStringLiteral("0.91"));
    EXPECT_DOUBLE_EQ(hvac->GetSBEMHSEfficiency(), 0.91);
    form->LoadFromElement();
    EXPECT_EQ(field->text(), QStringLiteral("0.91"));
    EXPECT_FALSE(field->ShowsValueOutside());
    form->close();
}
