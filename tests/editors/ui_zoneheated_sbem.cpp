// The heated-zone editor's SBEM pages: lighting, ventilation and the linked
// systems, the junction psi values, building type and activity, defaults.
#include "ui_zoneheated_fixture.h"

#include "editors/ufmSysHVAC.h"
#include "sbem/uSBEMActivities.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {
// Matches by the displayed text, not by item data, so a system is found through its name; the
// first matching row wins when names repeat, and -1 comes back when no row carries the name.
int IndexOfElement(const QComboBox* combo, const TElement* e)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == e->Name())
            return i;
    return -1;
}
} // namespace

TEST_F(ZoneHeatedTest, LightingControlBoxesStoreOneCode)
{
    // Code 3 is stored before the window opens, yet under calculation type 6 both boxes load
    // unchecked and the dimming and parasitic-power inputs load greyed.
    zone->SetSBEMLightControl(3, false, false, false);
    auto* form = OpenZone(6);
    EXPECT_FALSE(form->ck__SBEMLightControl0->isChecked());
    EXPECT_FALSE(form->ck__SBEMLightControl1->isChecked());
    EXPECT_FALSE(form->rgSBEMLightPhotoType__Dimming->isEnabled());
    EXPECT_FALSE(form->enSBEMLightParasPw->isEnabled());

    // Each click rewrites the one stored code from both boxes together; the sequence traced here
    // gives 0, then 2, then 1, then 3, and the photocell back-sensor box opens once code 2 is
    // reached.
    form->ck__SBEMLightControl0->click();
    EXPECT_EQ(zone->GetSBEMLightControl(), 0);
    form->ck__SBEMLightControl1->click();
    EXPECT_EQ(zone->GetSBEMLightControl(), 2);
    EXPECT_TRUE(form->ckSBEM__LightPhBack->isEnabled());
    form->ck__SBEMLightControl0->click();
    EXPECT_EQ(zone->GetSBEMLightControl(), 1);
    form->ck__SBEMLightControl1->click();
    EXPECT_EQ(zone->GetSBEMLightControl(), 3);

    // The lighting case decides which inputs apply.
    form->rg__SBEMLightCase[1]->click();
    // Case 1 takes the installed watts, so lamp efficacy and the lamp list are greyed; clicking
    // case 0 opens the lamp list again.
    EXPECT_EQ(zone->GetSBEMLightCase(), 1);
    EXPECT_TRUE(form->enSBEMLightActWatt->isEnabled());
    EXPECT_FALSE(form->enSBEMLampBallastEff->isEnabled());
    EXPECT_FALSE(form->cbSBEMLightType->isEnabled());
    form->rg__SBEMLightCase[0]->click();
    EXPECT_TRUE(form->cbSBEMLightType->isEnabled());

    // Display lighting time switch and its label.
    form->rgSBEMLightTimeSwitch__Dimming->click();
    // The dimming button stores time switch 2; the display fraction label's wording follows the
    // switch kind, and with no switch the hours-off field is greyed.
    EXPECT_EQ(zone->GetSBEMLightTimeSwitch(), 2);
    EXPECT_TRUE(form->enSBEMLightDispF->isEnabled());
    EXPECT_EQ(form->laSBEMLightDispF->text(),
              QStringLiteral("Fraction of the display light total illuminance to which the display lighting is dimmed"));
    form->rgSBEMLightTimeSwitch__Switching->click();
    EXPECT_EQ(form->laSBEMLightDispF->text(), QStringLiteral("Fraction of display lighting turned off"));
    form->rgSBEMLightTimeSwitch__None->click();
    EXPECT_FALSE(form->enSBEMLightDispHoff->isEnabled());
}

// A lamp is named only under the case that takes one ("parameters not
// available"): under a lighting design or a lighting chosen the greyed list
// says that none is named, and the lamp kept comes back with its case.
TEST_F(ZoneHeatedTest, TheLampListNamesALampOnlyWhereTheLightingCaseTakesOne)
{
    // Case 1 is set before opening so the lamp list loads greyed with no current item.
    zone->SetSBEMLightCase(1, false, false, false);
    auto* form = OpenZone(6);
    QComboBox* lamps = form->cbSBEMLightType;
    // Reads what a person sees: the current item's text, or the placeholder while no item is
    // current (index -1).
    const auto shown = [lamps] { return lamps->currentIndex() >= 0 ? lamps->currentText() : lamps->placeholderText(); };
    ASSERT_FALSE(lamps->isEnabled());
    EXPECT_EQ(lamps->currentIndex(), -1);
    EXPECT_EQ(shown(), NoneChosenText());

    form->rg__SBEMLightCase[0]->click();
    ASSERT_TRUE(lamps->isEnabled());
    // Back under case 0, the current item is the one whose data equals the zone's stored lamp
    // code.
    EXPECT_EQ(shown(), lamps->itemText(lamps->findData(zone->GetSBEMLightType())));
    // The lamp is looked up by its item data 3, not by its row; the assertion stops the test if
    // the list has no such code.
    const int chosen = lamps->findData(3);
    ASSERT_GE(chosen, 0);
    lamps->setCurrentIndex(chosen);
    // setCurrentIndex alone does not emit activated, and the form stores the lamp only on
    // activation, so the signal is sent by hand as in Choose.
    emit lamps->activated(chosen);
    EXPECT_EQ(zone->GetSBEMLightType(), 3);

    form->rg__SBEMLightCase[2]->click();
    EXPECT_EQ(shown(), NoneChosenText());
    // Leaving case 0 only blanks the display; the stored code 3 stays, and returning to case 0
    // selects it again.
    EXPECT_EQ(zone->GetSBEMLightType(), 3);
    form->rg__SBEMLightCase[0]->click();
    EXPECT_EQ(lamps->currentData().toInt(), 3);
}

// The figures of a lighting case are shown under that case only: greyed,
// the fields say that none is given, not a figure nobody chose (the default
// circuit power), and the zone's figures come back with their case.
TEST_F(ZoneHeatedTest, LightingFiguresShowOnlyUnderTheirCase)
{
    // Under case 0 with efficacy 60 stored, all three figures belong to other cases, so each opens
    // greyed and empty.
    zone->SetSBEMLightCase(0, false, false, false);
    zone->SetSBEMLampBallastEff(60, false, false, false);
    auto* form = OpenZone(6);
    TNumericEdit* watts = form->enSBEMLightActWatt;
    TNumericEdit* lux = form->enSBEMLightLuxDesign;
    TNumericEdit* efficacy = form->enSBEMLampBallastEff;
    for (TNumericEdit* edit : {watts, lux, efficacy}) {
        ASSERT_FALSE(edit->isEnabled());
        // Streaming the object name and text tells which edit of the loop failed.
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString() << ": " << edit->text().toStdString();
        EXPECT_EQ(edit->placeholderText(), NoneChosenText());
    }

    form->rg__SBEMLightCase[1]->click();
    ASSERT_TRUE(watts->isEnabled());
    EXPECT_DOUBLE_EQ(watts->Value(), zone->GetSBEMLightActWatt());
    // TypeInto enters the text as keystrokes; the zone gets 500 at once and the edit keeps the
    // typed text instead of being rewritten.
    TypeInto(lux, QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(zone->GetSBEMLightLuxDesign(), 500);
    EXPECT_EQ(lux->text(), QStringLiteral("500")) << "typing is not disturbed";
    // Efficacy belongs to case 2, so it stays empty under case 1.
    EXPECT_TRUE(efficacy->text().isEmpty());

    form->rg__SBEMLightCase[2]->click();
    // Under case 2 the efficacy 60 stored before opening appears, while the case 1 fields go
    // blank.
    EXPECT_DOUBLE_EQ(efficacy->Value(), 60);
    EXPECT_TRUE(watts->text().isEmpty());
    EXPECT_TRUE(lux->text().isEmpty());
    EXPECT_DOUBLE_EQ(zone->GetSBEMLightLuxDesign(), 500) << "kept, only not shown";
    form->rg__SBEMLightCase[1]->click();
    EXPECT_DOUBLE_EQ(lux->Value(), 500);
}

TEST_F(ZoneHeatedTest, AnAirSystemTakesOverTheVentilationChoice)
{
    // SBEMHVACType 3 makes this an air system, as the assertion guards; the rest of the test
    // depends on that.
    auto* air = TElement::Create<TElemSysHVAC>(building, QStringLiteral("AHU"));
    air->SetValue(air->PropertyIndex(QStringLiteral("SBEMHVACType")), Variant(3), false, false, false);
    ASSERT_TRUE(air->IsAirSystem());
    zone->SetSBEMQVType(0, false, false, false);
    auto* form = OpenZone(6);
    // Row 0 is the "none" entry, so a zone with no linked system opens on it.
    ASSERT_EQ(form->cbHVAC->currentIndex(), 0);
    EXPECT_EQ(form->cbHVAC->itemText(0), QStringLiteral("none"));
    EXPECT_TRUE(form->rg__Natural->isChecked());
    EXPECT_TRUE(form->rg__Mechanical->isEnabled());
    // QV type 0 is natural ventilation, so heat recovery opens greyed.
    EXPECT_FALSE(form->cbSBEMHeatRecovery->isEnabled()) << "heat recovery only with mechanical ventilation";

    // The system is chosen by its name's row, and the zone stores the system's Guid.
    Choose(form->cbHVAC, IndexOfElement(form->cbHVAC, air));
    EXPECT_EQ(zone->GetSBEMZoneSelectedHVAC(), air->Guid());
    // With an air system linked, both ventilation buttons and the fan power choice are locked.
    EXPECT_FALSE(form->rg__Natural->isEnabled());
    EXPECT_FALSE(form->rg__Mechanical->isEnabled());
    EXPECT_FALSE(form->ck__SBEMSpecificFanPowerChoice->isEnabled());
    EXPECT_NE(form->ItemOf(air), nullptr) << "the linked system is listed in the inventory";

    // Row 0 clears the stored Guid and drops the system from the inventory.
    Choose(form->cbHVAC, 0);
    EXPECT_TRUE(zone->GetSBEMZoneSelectedHVAC().isEmpty());
    EXPECT_TRUE(form->rg__Mechanical->isEnabled());
    EXPECT_FALSE(form->cbSBEMHeatRecovery->isEnabled());
    EXPECT_EQ(form->ItemOf(air), nullptr);
    form->rg__Mechanical->click();
    // Mechanical stores QV type 1, which opens heat recovery and the specific fan power edit.
    EXPECT_EQ(zone->GetSBEMQVType(), 1);
    EXPECT_TRUE(form->cbSBEMHeatRecovery->isEnabled());
    EXPECT_TRUE(form->enSBEMSpecificFanPower->isEnabled());

    // The specific fan power edit replaces its default label when chosen.
    EXPECT_FALSE(Shown(form->enSBEMSpecificFanPower));
    // Shown judges visibility within the control's tab page, so the swap of edit and default label
    // can be checked whichever page is current.
    EXPECT_TRUE(Shown(form->laSBEMSpecificFanPowerDef));
    form->ck__SBEMSpecificFanPowerChoice->click();
    EXPECT_TRUE(Shown(form->enSBEMSpecificFanPower));
    EXPECT_FALSE(Shown(form->laSBEMSpecificFanPowerDef));
}

// The window says where the engine takes the zone's ventilation from; a
// source declared for the zone holds under a system that moves air and
// leaves the zone's own ventilation to edit, and choosing the system's type
// again hands it back to the system.
TEST_F(ZoneHeatedTest, TheZonesVentilationSourceIsShownAndChosenWhereItIsDecided)
{
    // Type 15 also makes an air system; the zone is linked to it, set mechanical, and given source
    // 1 (the zone) before opening.
    auto* air = TElement::Create<TElemSysHVAC>(building, QStringLiteral("AHU"));
    air->SetValue(air->PropertyIndex(QStringLiteral("SBEMHVACType")), Variant(15), false, false, false);
    ASSERT_TRUE(air->IsAirSystem());
    zone->SetSBEMZoneSelectedHVAC(air->Guid(), false, false, false);
    zone->SetSBEMQVType(1, false, false, false);
    zone->SetSBEMVentZoneHVAC(1, false, false, false);
    auto* form = OpenZone(6);
    QComboBox* source = form->cbSBEMVentZoneHVAC;
    // Three sources are offered; entry 0 names the HVAC system with the "selon le système" suffix
    // while a system that moves air is linked.
    ASSERT_EQ(source->count(), 3);
    EXPECT_EQ(source->currentText(), QStringLiteral(u"la zone (ZONE)"));
    EXPECT_EQ(source->itemText(0), QStringLiteral(u"le système CVC (HVAC), selon le système"));
    // With the zone as source, its own ventilation controls stay open even under a linked air
    // system.
    EXPECT_TRUE(source->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{form->rg__Natural, form->rg__Mechanical, form->cbSBEMHeatRecovery,
                                                      form->ck__SBEMSpecificFanPowerChoice})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    Choose(source, 0);
    EXPECT_EQ(zone->GetSBEMVentZoneHVAC(), 0);
    // OpenZone cleared the modified tree, so this flag can only come from the choice just made.
    EXPECT_TRUE(zone->Modified());
    // Source 0 makes the zone take its ventilation from the system, and the four controls lock.
    EXPECT_TRUE(zone->SBEMVentilationFromHVAC());
    for (QWidget* w : std::initializer_list<QWidget*>{form->rg__Natural, form->rg__Mechanical, form->cbSBEMHeatRecovery,
                                                      form->ck__SBEMSpecificFanPowerChoice})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // Without a system that moves air, the system's type gives the zone its own.
    Choose(form->cbHVAC, 0);
    // Once unlinked, entry 0 reads as the zone and carries the "selon le système" suffix.
    EXPECT_EQ(source->itemText(0), QStringLiteral(u"la zone (ZONE), selon le système"));
    EXPECT_TRUE(form->rg__Natural->isEnabled());
    EXPECT_FALSE(Shown(form->laSBEMVentWithoutAir));
    // Source 2 declares the system's ventilation although no system moves air, so the controls
    // lock and the warning label appears.
    Choose(source, 2);
    EXPECT_EQ(zone->GetSBEMVentZoneHVAC(), 2);
    EXPECT_FALSE(form->rg__Natural->isEnabled()) << "the system's ventilation, as chosen";
    // Which no system gives: said where it is chosen, as the check says it.
    EXPECT_TRUE(Shown(form->laSBEMVentWithoutAir));
    // The expected text is built with Z1 replaced by the zone's actual name.
    EXPECT_EQ(form->laSBEMVentWithoutAir->text(),
              QStringLiteral(u"Z1\u00a0: sa ventilation est déclarée fournie par son système CVC (aucun), qui ne "
                             u"déplace pas d'air\u00a0; le moteur recevrait VENT-ZONE-HVAC = HVAC sans ventilation. "
                             u"Choisissez la source de sa ventilation ou un système qui déplace de l'air.")
                  .replace(QStringLiteral("Z1"), zone->Name()));
    // Check under calculation type 6 must list the very text of the label, so window and check
    // keep the same wording.
    QStringList errors;
    zone->Check(6, &errors);
    EXPECT_TRUE(errors.contains(form->laSBEMVentWithoutAir->text()));
    // Source 1 hands ventilation back to the zone and hides the warning.
    Choose(source, 1);
    EXPECT_FALSE(Shown(form->laSBEMVentWithoutAir));
}

TEST_F(ZoneHeatedTest, ChoosingNoHotWaterSystemUnlinksIt)
{
    // The hot water system is linked by Guid before opening, so the combo shows its name and the
    // pipe length field opens.
    auto* dhw = TElement::Create<TElemSysHotWater>(building, QStringLiteral("Boiler"));
    zone->SetSBEMZoneSelectedDHW(dhw->Guid(), false, false, false);
    auto* form = OpenZone(6);
    EXPECT_EQ(form->cbDHWGenerator->currentText(), dhw->Name());
    EXPECT_TRUE(form->enSBEMDHWPipeLen->isEnabled());
    EXPECT_NE(form->ItemOf(dhw), nullptr);

    // Row 0 unlinks: the stored Guid becomes empty, pipe length is greyed and the system leaves
    // the inventory.
    Choose(form->cbDHWGenerator, 0);
    EXPECT_TRUE(zone->GetSBEMZoneSelectedDHW().isEmpty());
    EXPECT_FALSE(form->enSBEMDHWPipeLen->isEnabled());
    EXPECT_EQ(form->ItemOf(dhw), nullptr);

    // An identifier that names no system shows "none".
    zone->SetSBEMZoneSelectedDHW(QStringLiteral("00000000-0000-0000-0000-000000000000"), false, false, false);
    // The zone was changed behind the window, so the form is reloaded from the element before the
    // combo is read.
    form->LoadFromElement();
    EXPECT_EQ(form->cbDHWGenerator->currentIndex(), 0);
}

// The engine gets every junction row, the entered value or the default,
// whatever the global box holds: every row stays open to a change.
TEST_F(ZoneHeatedTest, JunctionsStayOpenAndFollowTheirOwnChecks)
{
    // Junction holds the plain rows and JunctionMC the MC rows, seven each; entry 0 is roof-wall,
    // whose check box name ends in "__2".
    auto* form = OpenZone(6);
    TfmZoneHeated::TJunctionRow& roofWall = form->Junction[0];
    EXPECT_EQ(roofWall.Checked->objectName(), QStringLiteral("ck__SBEMJNCT_ROOF_WALL_MCChecked__2"));
    EXPECT_EQ(roofWall.Psi->objectName(), QStringLiteral("enSBEMJNCT_ROOF_WALL"));
    EXPECT_EQ(form->JunctionMC[6].MCRMA->objectName(), QStringLiteral("ckSBEMJNCT_JAMB_MCMCRMA"));
    // Both groups are walked row by row; every control must be enabled however the global box
    // stands.
    for (TfmZoneHeated::TJunctionRow* rows : {form->JunctionMC, form->Junction})
        for (int j = 0; j < 7; ++j) {
            EXPECT_TRUE(rows[j].Checked->isEnabled());
            EXPECT_TRUE(rows[j].Psi->isEnabled());
            EXPECT_TRUE(rows[j].MCRMA->isEnabled());
            EXPECT_TRUE(Shown(rows[j].Default)) << "the default psi shows while the row has no own value";
        }
    QString text;
    // The plain roof-wall default is fetched with index 8, while MC row 1 uses index 1 below, so
    // the index is not the row's place in its array.
    zone->DefaultJunctionPsiText(8, text);
    EXPECT_EQ(roofWall.Default->text(), text);

    // The global box stores 1 yet leaves the row check boxes enabled.
    form->ck__SBEMGlobalPsiValuesChecked->click();
    EXPECT_EQ(zone->GetSBEMGlobalPsiValuesChecked(), 1);
    EXPECT_TRUE(roofWall.Checked->isEnabled());
    roofWall.Checked->click();
    EXPECT_EQ(zone->GetSBEMJNCT_ROOF_WALLChecked(), 1);
    // Ticking roof-wall sets only the plain group's flag and swaps the default label for the psi
    // edit.
    EXPECT_EQ(zone->GetSBEMJNCT_ROOF_WALL_MCChecked(), 0) << "each group has its own flag";
    EXPECT_TRUE(Shown(roofWall.Psi));
    EXPECT_FALSE(Shown(roofWall.Default));
    TypeInto(roofWall.Psi, QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(zone->GetSBEMJNCT_ROOF_WALL(), 0.5);

    // The MCRMA flag halves the default shown for the row.
    form->JunctionMC[1].MCRMA->click();
    // MCRMA on MC row 1 sets the wall-ground MC flag; its default label is recomputed to half the
    // tabled default, so a table value of 0.2 would show as 0.1.
    EXPECT_EQ(zone->GetSBEMJNCT_WALL_GRND_MCMCRMA(), 1);
    zone->DefaultJunctionPsiText(1, text);
    EXPECT_EQ(form->JunctionMC[1].Default->text(), text);
    EXPECT_DOUBLE_EQ(zone->DefaultJunctionPsi(1), SBEMJunctionPsiDefaults[1] / 2);
}

TEST_F(ZoneHeatedTest, BuildingTypeChangeKeepsTheZoneActivity)
{
    // The building type the form remembers at opening must equal the zone's.
    auto* form = OpenZone(6);
    const QString activity = zone->GetSBEMActivity();
    const int activityRow = SBEMActivityIndex(activity);
    ASSERT_GE(activityRow, 0);
    EXPECT_EQ(form->cbSBEMActivities->currentData().toInt(), activityRow);
    EXPECT_EQ(form->SBEMBatTypeRemembered(), zone->GetSBEMBatType());

    // A building type that does not offer the activity.
    int other = -1;
    // Seeks the first building type whose matrix entry for the zone's activity is negative,
    // meaning the type does not offer it; the loop ends at the first match through other < 0.
    for (int i = 0; i < form->cbSBEMBatType->count() && other < 0; ++i) {
        const int code = form->cbSBEMBatType->itemData(i).toInt();
        const int row = SBEMBuildingTypeIndex(code);
        if (row >= 0 && SBEMActivityMatrix(activityRow, row) < 0)
            other = i;
    }
    ASSERT_GE(other, 0);
    Choose(form->cbSBEMBatType, other);
    EXPECT_EQ(zone->GetSBEMBatType(), form->cbSBEMBatType->itemData(other).toInt());
    // After the switch no activity is current in the list.
    EXPECT_EQ(form->cbSBEMActivities->currentIndex(), -1);
    EXPECT_EQ(zone->GetSBEMActivity(), activity) << "the zone keeps its activity until another is chosen";

    Choose(form->cbSBEMActivities, 0);
    // Item data of the activity list is the row in SBEMActivityTable, and choosing it stores that
    // row's Guid.
    const int chosen = form->cbSBEMActivities->itemData(0).toInt();
    EXPECT_EQ(zone->GetSBEMActivity(), QLatin1String(SBEMActivityTable[chosen].Guid));
}

TEST_F(ZoneHeatedTest, DefaultLabelsShowThePropertyDefaults)
{
    // The stored values differ from the defaults, so the labels show property defaults with two
    // decimals while the hidden edit already holds 4.00.
    zone->SetSBEMLightDF(4.0, false, false, false);
    zone->SetSBEMSpecificFanPower(7.0, false, false, false);
    auto* form = OpenZone(6);
    EXPECT_EQ(form->laDaylightFactorDef->text(), QStringLiteral("1.00"));
    EXPECT_EQ(form->laSBEMSpecificFanPowerDef->text(), QStringLiteral("3.00"));
    EXPECT_EQ(form->laSBEMSpecificExhaustFanPowerDef->text(), QStringLiteral("3.00"));
    EXPECT_EQ(form->laSBEMLampEffDlDef->text(), QStringLiteral("50.00"));
    EXPECT_EQ(form->enDaylightFactor->text(), QStringLiteral("4.00"));
    EXPECT_FALSE(Shown(form->enDaylightFactor));
    // Ticking the daylight box stores choice 1 and swaps the default label for the edit.
    form->ck__DaylightFactor->click();
    EXPECT_EQ(zone->GetSBEMLightDFChoice(), 1);
    EXPECT_TRUE(Shown(form->enDaylightFactor));
    EXPECT_FALSE(Shown(form->laDaylightFactorDef));
}

// A zone whose choices hold 2 (a project written elsewhere) shows the values
// entered that the engine input carries and the check reads.
TEST_F(ZoneHeatedTest, ChoicesOtherThanZeroShowTheValuesEntered)
{
    using Z = TElemZoneHeated;
    // Each of the five properties is set to 2 through SetValue by index; the form treats it as
    // entered values, so every edit shows and the mechanical exhaust rate opens.
    for (int choice : {Z::piSBEMLightDFChoice, Z::piSBEMSpecificFanPowerChoice, Z::piSBEMVentMechExh,
                       Z::piSBEMSpecificExhaustFanPowerChoice, Z::piSBEMLightDisplayEff})
        zone->SetValue(choice, 2, false, false, false);
    auto* form = OpenZone(6);
    EXPECT_TRUE(Shown(form->enDaylightFactor));
    EXPECT_FALSE(Shown(form->laDaylightFactorDef));
    EXPECT_TRUE(Shown(form->enSBEMSpecificFanPower));
    EXPECT_TRUE(form->enSBEMQVMEXH->isEnabled());
    EXPECT_TRUE(Shown(form->enSBEMSpecificExhaustFanPower));
    EXPECT_TRUE(Shown(form->enSBEMLampEffDl));
}
