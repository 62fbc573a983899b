// The heated-zone editor as a person meets it: typology inputs, what each
// calculation type shows and freezes, the standard values, the storeys table,
// intermittent heating and the Minergie button.
#include "ui_zoneheated_fixture.h"

#include "zones/uStandardValues.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

// Opens the editor on a zone with preset typology codes and checks that the controls show them
// without writing anything. It then drives each control and checks the stored value.
TEST_F(ZoneHeatedTest, LoadsTypologyAndWritesEachControlToItsProperty)
{
    zone->SetCat_Building(3, false, false, false);
    zone->SetHtg_Reg(2, false, false, false);
    zone->SetVentilation(1, false, false, false);
    zone->SetTightness(2, false, false, false);
    zone->SetShielding(3, false, false, false);
    zone->SetCapa_Th(450.0, false, false, false);
    auto* form = OpenZone();
    ASSERT_NE(form, nullptr);
    // Combo indices sit one below the stored codes, so category 3 shows at index 2 and regulation
    // 2 at index 1. Tightness 2 and shielding 3 check radio buttons 1 and 2.
    EXPECT_EQ(form->cb__Cat_Building->currentIndex(), 2);
    EXPECT_EQ(form->cb__Htg_Reg->currentIndex(), 1);
    EXPECT_TRUE(form->ck__Ventilation->isChecked());
    EXPECT_TRUE(form->rbTightness[1]->isChecked());
    EXPECT_TRUE(form->rbShielding[2]->isChecked());
    EXPECT_EQ(form->enCapa_Th->text(), QStringLiteral("450"));
    // Both the tree flag and the fixture's change counter must stay clean, so filling the controls
    // on load never counts as an edit.
    EXPECT_FALSE(building->IsTreeModified()) << "loading writes nothing";
    EXPECT_EQ(changes, 0);

    // The reverse mapping adds one, so index 9 writes 10, index 2 writes 3 and tightness button 0
    // writes 1.
    Choose(form->cb__Cat_Building, 9);
    EXPECT_EQ(zone->GetCat_Building(), 10);
    Choose(form->cb__Htg_Reg, 2);
    EXPECT_EQ(zone->GetHtg_Reg(), 3);
    form->rbTightness[0]->click();
    EXPECT_DOUBLE_EQ(zone->GetTightness(), 1);
    form->rbShielding[1]->click();
    EXPECT_DOUBLE_EQ(zone->GetShielding(), 2);
    TypeInto(form->enRecovery_Eff, QStringLiteral("75"));
    EXPECT_DOUBLE_EQ(zone->GetRecovery_Eff(), 0.75) << "shown in per cent, stored as a fraction";
    TypeInto(form->enFact_Elect, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(zone->GetFact_Elect(), 0.5);
    EXPECT_TRUE(zone->Modified());

    // Without the installation its inputs are disabled.
    form->ck__Ventilation->click();
    EXPECT_EQ(zone->GetVentilation(), 0);
    for (QWidget* w : {static_cast<QWidget*>(form->enVent_On), static_cast<QWidget*>(form->enAir_Flow_E),
                       static_cast<QWidget*>(form->rbTightness[0]), static_cast<QWidget*>(form->rbShielding[2])})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

// Category 13 leaves the combo with no selection (-1). The intermittent class 7 and the reheat
// hours 2 show fallback entries, while the zone keeps its own values.
TEST_F(ZoneHeatedTest, OutOfRangeCodesLeaveNoSelectionOrFallBack)
{
    zone->SetCat_Building(13, false, false, false);
    zone->SetIntHics(7, false, false, false);
    zone->SetIntREHours(2, false, false, false);
    auto* form = OpenZone();
    EXPECT_EQ(form->cb__Cat_Building->currentIndex(), -1);
    EXPECT_EQ(form->cb__Hics->currentText(), QStringLiteral("Moyenne"));
    EXPECT_EQ(form->coIntREHours->currentText(), QStringLiteral("0"));
    EXPECT_EQ(zone->GetIntHics(), 7) << "the fallback is shown, not written";
}

// Each row gives a calculation type and whether it shows the SBEM pages, the intermittent heating
// group and the Italian controls.
TEST_F(ZoneHeatedTest, PagesAndControlsByNormFamily)
{
    struct Case {
        int type;
        bool sbem, intermittent, italian;
    } cases[] = {{0, false, false, false}, {4, false, true, false}, {5, false, true, true}, {6, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* form = OpenZone(c.type);
        for (QWidget* page : {form->tsSBEM__General, form->tsSBEM__Ventilation, form->ts__SBEMLight,
                              form->tsSBEM__ThermalBridges})
            EXPECT_EQ(TabShown(form, page), c.sbem) << page->objectName().toStdString();
        EXPECT_EQ(TabShown(form, form->ts__General), !c.sbem);
        EXPECT_EQ(TabShown(form, form->ts__typologie), !c.sbem);
        EXPECT_TRUE(TabShown(form, form->ts__Elements));
        EXPECT_TRUE(TabShown(form, form->ts__VolumeSurface));
        // The design power follows the climate station, not the SBEM weather.
        EXPECT_EQ(TabShown(form, form->ts__IntermittentHeating), !c.sbem);
        // The intermittent group and the regulation combo never show together; each case shows
        // exactly one of them.
        EXPECT_EQ(Shown(form->gb__IntermittentHeating), c.intermittent);
        EXPECT_EQ(Shown(form->cb__Htg_Reg), !c.intermittent);
        EXPECT_EQ(Shown(form->cbDLGTypeBat), c.italian);
        EXPECT_EQ(Shown(form->enUNIRendProdEau), c.italian);
        EXPECT_EQ(Shown(form->cb__Cat_Building), !c.italian);
        // After hiding pages, the tab widget must not be left on a hidden page.
        EXPECT_TRUE(TabShown(form, form->pcInfo->currentWidget())) << "a visible page is current";
        // The form is closed and its deferred deletion flushed, so it is destroyed before the next
        // case opens its own.
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Under type 5 the hot-water efficiencies are shown and typed in per cent with a [%] unit label,
// as the heating ones are.
TEST_F(ZoneHeatedTest, ItalianHotWaterEfficienciesArePerCentAsTheHeatingOnes)
{
    zone->SetUNIRendProd(0.85, false, false, false);
    zone->SetUNIRendMedioEau(0.9, false, false, false);
    auto* form = OpenZone(5);
    // 0.85 and 0.9 show with one decimal, as 85.0 and 90.0.
    EXPECT_EQ(form->enUNIRendProdEau->text(), QStringLiteral("85.0"));
    EXPECT_EQ(form->enUNIRendDistrEau->text(), QStringLiteral("90.0"));
    for (const char* unit : {"laUni0", "laUni1"})
        EXPECT_EQ(form->findChild<QLabel*>(QLatin1String(unit))->text(), QStringLiteral("[%]")) << unit;
    EXPECT_DOUBLE_EQ(zone->GetUNIRendProd(), 0.85) << "showing writes nothing";

    // Typed in per cent with one decimal, kept as fractions; a condensing
    // generator exceeds 100 %, a distribution does not.
    TypeInto(form->enUNIRendProdEau, QStringLiteral("97.5"));
    EXPECT_DOUBLE_EQ(zone->GetUNIRendProd(), 0.975);
    // The generator field accepts 104, stored as 1.04, while the distribution field's maximum
    // stays at most 100.
    TypeInto(form->enUNIRendProdEau, QStringLiteral("104"));
    EXPECT_DOUBLE_EQ(zone->GetUNIRendProd(), 1.04);
    TypeInto(form->enUNIRendDistrEau, QStringLiteral("92.5"));
    EXPECT_DOUBLE_EQ(zone->GetUNIRendMedioEau(), 0.925);
    EXPECT_LE(form->enUNIRendDistrEau->MaxValue(), 100);
}

// Type 1 hides the user's own inputs, shows labels with the standard values for category 3, and
// colours the frozen fields.
TEST_F(ZoneHeatedTest, JustificationFreezesTheInputsAndShowsTheProofValues)
{
    zone->SetCat_Building(3, false, false, false);
    // One storey of height 3 and area 200; the persons label divides that area by the standard
    // area per person.
    SetLevels({3}, {200});
    auto* form = OpenZone(1);
    for (QWidget* w : {static_cast<QWidget*>(form->enInt_Temp), static_cast<QWidget*>(form->enHeat_People),
                       static_cast<QWidget*>(form->enEl_Cons), static_cast<QWidget*>(form->enWater_Needs),
                       static_cast<QWidget*>(form->ck__Ventilation), static_cast<QWidget*>(form->gbTypology2)}) {
        EXPECT_FALSE(Shown(w)) << w->objectName().toStdString();
    }
    EXPECT_FALSE(form->enInt_Temp->isEnabled());
    EXPECT_FALSE(Shown(form->enSAir_Change_Day));
    EXPECT_FALSE(form->enSAir_Change_Day->isEnabled());
    EXPECT_TRUE(Shown(form->laFixedAir_Change_Day));

    // Formats with up to 15 significant digits, as the labels are checked to do, so 20.0 prints as
    // "20" and the texts match exactly.
    const auto text = [](double x) { return QString::number(x, 'g', 15); };
    EXPECT_EQ(form->laFixedInt_Temp->text(), text(StandardValue(sqRoomTemperature, 1, 3)));
    EXPECT_EQ(form->laFixedEl_Cons->text(), text(StandardValue(sqElectricity, 1, 3)));
    // The electricity factor is a standard fraction shown in per cent, hence the factor of 100.
    EXPECT_EQ(form->laFixedFact_Elect->text(), text(StandardValue(sqElectricityFactor, 1, 3) * 100));
    // Persons are the area divided by the standard area per person, rounded to 2 digits; with 200
    // m² and a standard of 40 m², the label would read 5.
    EXPECT_EQ(form->laFixedPeople->text(), text(RoundDigits(200 / StandardValue(sqAreaPerPerson, 1, 3), 2)));
    EXPECT_EQ(form->laFixedAir_Change_Day->text(), text(StandardValue(sqAirRateDay, 1, 3)));
    EXPECT_TRUE(Shown(form->laFixedInt_Temp));

    // Frozen fields stay in place but take the justification colour.
    EXPECT_EQ(Back(form->enInt_Temp), TfmZoneHeated::JustificationColor);
    EXPECT_EQ(Back(form->enSAir_Change_Day), TfmZoneHeated::JustificationColor);
    EXPECT_EQ(form->la__Comment__0->text(), QStringLiteral("Les cases colorées sont fixées par la norme"));
    EXPECT_EQ(form->la__Comment__2->text(), form->la__Comment__0->text());
    EXPECT_EQ(form->laUnitWater_Needs->text(), QStringLiteral("[MJ/m²]"));

    // Back to the user's own values: everything shows, in the window colour.
    SetCalcType(0);
    form->UpdateControls();
    EXPECT_TRUE(Shown(form->enInt_Temp));
    EXPECT_TRUE(form->enInt_Temp->isEnabled());
    EXPECT_FALSE(Shown(form->laFixedInt_Temp));
    EXPECT_NE(Back(form->enInt_Temp), TfmZoneHeated::JustificationColor);
    EXPECT_TRUE(form->la__Comment__0->text().isEmpty());
    // The water-needs unit switches with the mode, from [MJ/m²] back to [l/j].
    EXPECT_EQ(form->laUnitWater_Needs->text(), QStringLiteral("[l/j]"));
}

// With no area, the persons label names the missing SRE0 instead of a number, and its tooltip says
// how to get one.
TEST_F(ZoneHeatedTest, PersonsLabelAsksForTheAreaWhenThereIsNone)
{
    SetLevels({0}, {0});
    auto* form = OpenZone(1);
    // Says what is missing rather than showing a marker where a number belongs.
    EXPECT_EQ(form->laFixedPeople->text(), QStringLiteral("SRE0 manquante"));
    EXPECT_EQ(form->laFixedPeople->toolTip(), QStringLiteral("Introduire la SRE0 pour obtenir le nombre de personnes"));
}

// Type 3 fixes the day and night air rates by category and electricity at 60. Type 2 keeps the
// rates editable but freezes and colours the electricity field.
TEST_F(ZoneHeatedTest, MinergieTypesFixTheirAirRatesAndColours)
{
    // Minergie-P: fixed rates by category, electricity 60.
    for (const auto& [category, rate] : {std::pair{3, "0.33"}, std::pair{1, "0.27"}, std::pair{8, "0.27"}}) {
        SCOPED_TRACE(category);
        zone->SetCat_Building(category, false, false, false);
        auto* form = OpenZone(3);
        EXPECT_EQ(form->laFixedAir_Change_Day->text(), QLatin1String(rate));
        EXPECT_EQ(form->laFixedAir_Change_Night->text(), QLatin1String(rate));
        EXPECT_EQ(form->laFixedEl_Cons->text(), QStringLiteral("60"));
        EXPECT_FALSE(Shown(form->enSAir_Change_Day)) << "no choice of rates under Minergie-P";
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Minergie: the day and night rates stay the user's, beside the fixed labels.
    zone->SetCat_Building(1, false, false, false);
    auto* form = OpenZone(2);
    EXPECT_TRUE(Shown(form->enSAir_Change_Day));
    EXPECT_TRUE(form->enSAir_Change_Day->isEnabled());
    EXPECT_TRUE(Shown(form->laFixedAir_Change_Day));
    // The user's rate field keeps the normal background; only the fixed electricity field takes
    // the Minergie colour.
    EXPECT_NE(Back(form->enSAir_Change_Day), TfmZoneHeated::MinergieColor);
    EXPECT_EQ(Back(form->enEl_Cons), TfmZoneHeated::MinergieColor);
    EXPECT_FALSE(form->enEl_Cons->isEnabled());
    TypeInto(form->enSAir_Change_Day, QStringLiteral("0.9"));
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Day(), 0.9);
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // One decimal sign on the page: the fixed Minergie-P rates with the
    // user's, as every figure beside them.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SetLevels({3}, {200});
    form = OpenZone(3);
    // The category is still 1 from above, so the rate is 0.27, written here as "0,27".
    EXPECT_EQ(form->laFixedAir_Change_Day->text(), QStringLiteral("0,27"));
    EXPECT_EQ(form->laFixedAir_Change_Night->text(), QStringLiteral("0,27"));
    QLocale::setDefault(before);
}

// ---- Storeys ---------------------------------------------------------------------------------

namespace {
// Reads a grid cell as text through the model. Column 0 holds the height, 1 the typed area, 2 the
// corrected area and 3 the volume.
QString Cell(TfmZoneHeated* form, int row, int column)
{
    return form->gr__Levels->model()->index(row, column).data().toString();
}
} // namespace

TEST_F(ZoneHeatedTest, StoreysShowTheirAreaAndVolumeByNormFamily)
{
    SetLevels({3.6, 3}, {100, 100});
    auto* form = OpenZone(0);
    ASSERT_EQ(form->gr__Levels->model()->rowCount(), 2);
    EXPECT_EQ(Cell(form, 0, 0), QStringLiteral("3.6"));
    // At height 3.6 the corrected area of 100 becomes 120, which fits scaling by 3.6 / 3.
    EXPECT_EQ(Cell(form, 0, 2), QStringLiteral("120"));
    EXPECT_EQ(Cell(form, 0, 3), QStringLiteral("288"));
    EXPECT_EQ(Cell(form, 1, 2), QStringLiteral("100")) << "the height correction applies only above 3 m";
    // enArea_B sums the typed areas, 100 + 100 = 200, while enArea_E sums the corrected ones, 120
    // + 100 = 220.
    EXPECT_DOUBLE_EQ(form->enArea_B->Value(), 200);
    EXPECT_DOUBLE_EQ(form->enArea_E->Value(), 220);

    // Italian method: by thermal capacity.
    SetLevels({3}, {100});
    struct {
        double capa;
        const char* sre;
        const char* volume;
    } italian[] = {{600, "85", "225"}, {601, "80", "210"}, {299, "90", "240"}};
    SetCalcType(5);
    for (const auto& c : italian) {
        SCOPED_TRACE(c.capa);
        zone->SetCapa_Th(c.capa, false, false, false);
        // LoadFromElement reads the zone again, so the grid reflects the new type and capacity.
        form->LoadFromElement();
        EXPECT_EQ(Cell(form, 0, 2), QLatin1String(c.sre));
        EXPECT_EQ(Cell(form, 0, 3), QLatin1String(c.volume));
    }

    SetCalcType(6);
    form->LoadFromElement();
    // Type 6 leaves the area and volume cells blank, and reloading writes nothing.
    EXPECT_TRUE(Cell(form, 0, 2).isEmpty());
    EXPECT_TRUE(Cell(form, 0, 3).isEmpty());
    EXPECT_FALSE(building->IsTreeModified());
}

// Storey editing goes through insert and browse states. Grid edits are held until posted, and then
// both lists are written under one change notice.
TEST_F(ZoneHeatedTest, EditingStoreysWritesBothListsOnPost)
{
    SetLevels({3}, {100});
    auto* form = OpenZone(0);
    QAbstractItemModel* grid = form->gr__Levels->model();

    // A new storey: typed, then confirmed.
    form->nbInsert->click();
    EXPECT_EQ(form->LevelsState(), TfmZoneHeated::TLevelsState::Insert);
    ASSERT_EQ(grid->rowCount(), 2);
    const int row = form->LevelsCurrentRow();
    // The inserted row is current, and once posted it comes first in both stored lists.
    EXPECT_TRUE(grid->setData(grid->index(row, 0), 2.5));
    EXPECT_TRUE(grid->setData(grid->index(row, 1), 80.0));
    EXPECT_EQ(changes, 0) << "nothing is written before the row is confirmed";
    form->nbPost->click();
    EXPECT_EQ(form->LevelsState(), TfmZoneHeated::TLevelsState::Browse);
    EXPECT_EQ(Reals(zone->GetAlevelsHeight()), (std::vector<double>{2.5, 3}));
    EXPECT_EQ(Reals(zone->GetALevelsArea_B()), (std::vector<double>{80, 100}));
    EXPECT_EQ(changes, 1) << "one announced change for both lists";
    EXPECT_DOUBLE_EQ(form->enArea_B->Value(), 180);

    // An edit cancelled leaves the zone as it was.
    changes = 0;
    form->LevelsMoveTo(1);
    EXPECT_TRUE(grid->setData(grid->index(1, 1), 555.0));
    // Cancel puts back the cell's stored 100 and announces nothing.
    form->nbCancel->click();
    EXPECT_EQ(Cell(form, 1, 1), QStringLiteral("100"));
    EXPECT_EQ(changes, 0);

    // Moving to another row confirms a pending edit.
    EXPECT_TRUE(grid->setData(grid->index(1, 1), 120.0));
    // Leaving the row posts the pending 120, with no explicit Post.
    form->LevelsMoveTo(0);
    EXPECT_EQ(Reals(zone->GetALevelsArea_B()), (std::vector<double>{80, 120}));

    // A new row left untouched is dropped.
    form->nbInsert->click();
    // An inserted row with no data is dropped when the row is left, so 2 rows remain.
    form->LevelsMoveTo(1);
    EXPECT_EQ(grid->rowCount(), 2);

    // Deleting every storey stores one of height 0 and area 0.
    form->nbDelete->click();
    form->nbDelete->click();
    EXPECT_EQ(grid->rowCount(), 0);
    // After both storeys are deleted, the zone stores one storey of height 0 and area 0 rather
    // than empty lists.
    EXPECT_EQ(Reals(zone->GetAlevelsHeight()), (std::vector<double>{0}));
    EXPECT_EQ(Reals(zone->GetALevelsArea_B()), (std::vector<double>{0}));
    EXPECT_DOUBLE_EQ(form->enArea_B->Value(), 0);
}

TEST_F(ZoneHeatedTest, StoreysReloadWithoutLosingAnArea)
{
    // An area list longer than the height list keeps every storey.
    SetLevels({3}, {100, 50});
    auto* form = OpenZone(0);
    ASSERT_EQ(form->gr__Levels->model()->rowCount(), 2);
    form->LevelsMoveTo(1);
    form->gr__Levels->model()->setData(form->gr__Levels->model()->index(1, 0), 2.7);
    form->LevelsPost();
    EXPECT_EQ(Reals(zone->GetALevelsArea_B()), (std::vector<double>{100, 50}));
    EXPECT_EQ(Reals(zone->GetAlevelsHeight()), (std::vector<double>{3, 2.7}));
    form->LoadFromElement();
    EXPECT_EQ(form->LevelsCurrentRow(), 1) << "the current storey stays current";
}

// ---- Heating page ------------------------------------------------------------------------------

TEST_F(ZoneHeatedTest, IntermittentHeatingControlsFollowTheMode)
{
    // The room temperature of 20 is what the weekday temperature shows when the weekday reduction
    // is 0.
    SetLevels({3}, {100});
    zone->SetInt_Temp(20.0, false, false, false);
    auto* form = OpenZone(4);
    // Finds each control by its object name.
    const auto shown = [form](const char* name) { return Shown(form->findChild<QWidget*>(QLatin1String(name))); };

    // Mode 0 hides every intermittent control, including the reheat hours. Mode 1 shows the class,
    // the day temperatures and the reheat hours but not the reduced ones; mode 3 adds the reduced
    // weekday temperature and mode 2 the weekend one.
    form->rb__IntermittentHeating[0]->click();
    EXPECT_EQ(zone->GetInterHeating(), 0);
    EXPECT_FALSE(shown("cb__Hics"));
    EXPECT_FALSE(shown("enIntT0Day"));
    EXPECT_FALSE(shown("enBoost"));
    EXPECT_FALSE(shown("coIntREHours")) << "no reheat without intermittent heating";

    form->rb__IntermittentHeating[1]->click();
    EXPECT_EQ(zone->GetInterHeating(), 1);
    EXPECT_TRUE(shown("cb__Hics"));
    EXPECT_TRUE(shown("enIntT0Day"));
    EXPECT_TRUE(shown("enTintDay"));
    EXPECT_FALSE(shown("enIntTRedDay"));
    EXPECT_FALSE(shown("enPuissRedDay"));
    EXPECT_TRUE(shown("coIntREHours"));

    form->rb__IntermittentHeating[3]->click();
    EXPECT_TRUE(shown("enIntTRedDay"));
    EXPECT_FALSE(shown("enPuissRedDay"));

    form->rb__IntermittentHeating[2]->click();
    EXPECT_TRUE(shown("enIntTRedWE"));

    // No weekday reduction: the weekday temperature is the room temperature.
    TypeInto(form->enIntT0Day, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(zone->GetIntToDay(), 0);
    EXPECT_DOUBLE_EQ(form->enTintDay->Value(), 20);
    EXPECT_FALSE(shown("enPuissRedDay"));
    EXPECT_FALSE(shown("Label8"));

    Choose(form->cb__Hics, 4);
    EXPECT_EQ(zone->GetIntHics(), 4);
    // Class 4 shows 36 in enHic.
    EXPECT_DOUBLE_EQ(form->enHic->Value(), 36);
    EXPECT_DOUBLE_EQ(form->enExtTemp->Value(), 2) << "January of the building's station";
    Choose(form->coIntREHours, 3);
    EXPECT_EQ(zone->GetIntREHours(), 3);
    form->ck__IntOptHeat->click();
    EXPECT_EQ(zone->GetIntOptHeat(), 1);
}

// With the fixture's station, the design temperature is -8 and a power is shown. An unknown
// station name empties both fields.
TEST_F(ZoneHeatedTest, HeatingPowerWithoutStationLeavesTheFieldsEmpty)
{
    SetLevels({3}, {100});
    auto* form = OpenZone(0);
    EXPECT_DOUBLE_EQ(form->enHTmin->Value(), -8) << "design temperature of the station";
    EXPECT_FALSE(form->en__HeatingPower->text().isEmpty());

    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    form->UpdateControls();
    EXPECT_TRUE(form->en__HeatingPower->text().isEmpty());
    EXPECT_TRUE(form->enHTmin->text().isEmpty());
}

// ---- Minergie button --------------------------------------------------------------------------

TEST_F(ZoneHeatedTest, MinergieButtonCopiesTheWorkbookAirRate)
{
    // The message sink and the Minergie link are static, so the test clears both at its end to
    // leave later tests unaffected.
    QStringList calls;
    QString message;
    TfmZoneHeated::SetMessageSink([&](const QString& text) { message = text; });
    // With an empty link the button does nothing outside the Minergie types; under type 2 it
    // reports that Excel could not be started.
    TfmZoneHeated::SetMinergieLink({});
    auto* form = OpenZone(0);
    form->buMinergie->click();
    EXPECT_TRUE(message.isEmpty()) << "nothing happens outside the Minergie types";

    SetCalcType(2);
    form->buMinergie->click();
    EXPECT_EQ(message, QStringLiteral("Pas possible de démarrer Excel."));

    // The link's calls run in the order write, show, read, and the value read becomes the day
    // rate, the night rate and the field text.
    TfmZoneHeated::TMinergieLink link;
    link.Write = [&](TElemZoneHeated&) { calls << QStringLiteral("write"); };
    link.Show = [&](TElemZoneHeated&) { calls << QStringLiteral("show"); };
    link.Read = [&](TElemZoneHeated&) {
        calls << QStringLiteral("read");
        return 0.85;
    };
    TfmZoneHeated::SetMinergieLink(link);
    form->buMinergie->click();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("write"), QStringLiteral("show"), QStringLiteral("read")}));
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Day(), 0.85);
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Night(), 0.85);
    EXPECT_EQ(form->enSAir_Change_Day->text(), QStringLiteral("0.85"));

    // A failing exchange is reported and changes nothing.
    link.Read = [](TElemZoneHeated&) -> double { throw EHelvora(QStringLiteral("workbook missing")); };
    TfmZoneHeated::SetMinergieLink(link);
    form->buMinergie->click();
    EXPECT_EQ(message, QStringLiteral("workbook missing"));
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Day(), 0.85);

    TfmZoneHeated::SetMinergieLink({});
    TfmZoneHeated::SetMessageSink(nullptr);
}

TEST_F(ZoneHeatedTest, LuxembourgProofShowsTheZoneJanuaryAirRate)
{
    // The Luxembourg flag is set through the generic property interface. With no area, both rate
    // labels show "***".
    building->SetValue(building->PropertyIndex(QStringLiteral("bLuxembourg")), Variant(1), false, false, false);
    SetLevels({0}, {0});
    auto* form = OpenZone(1);
    EXPECT_EQ(form->laFixedAir_Change_Day->text(), QStringLiteral("***")) << "no area, no rate";
    EXPECT_EQ(form->laFixedAir_Change_Night->text(), QStringLiteral("***"));

    SetLevels({3}, {150});
    form->LoadFromElement();
    // Once an area exists, the labels show the zone's January air flow rounded to 3 digits.
    const QString rate = QString::number(RoundDigits(zone->MonthlyAirFlow(1), 3), 'g', 15);
    EXPECT_EQ(form->laFixedAir_Change_Day->text(), rate);
    EXPECT_EQ(form->laFixedAir_Change_Night->text(), rate);
}

// Storeys inherited from a model zone are drawn green. Posting an edit makes them the flat's own
// and black, while the model keeps 90.
TEST_F(ZoneHeatedTest, InheritedStoreysShowGreenUntilEdited)
{
    auto* model = NewModel<TElemZoneHeated>(QStringLiteral("Etage type"));
    model->SetAlevelsHeight(Variant(std::vector<Variant>{Variant(2.8)}), false, false, false);
    model->SetALevelsArea_B(Variant(std::vector<Variant>{Variant(90.0)}), false, false, false);
    auto* flat = static_cast<TElemZoneHeated*>(TElement::CreateFromModel(building, model, QStringLiteral("Appartement")));
    building->ClearModifiedTree();
    auto* form = Open<TfmZoneHeated>(flat);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->gr__Levels->model()->rowCount(), 1);
    EXPECT_EQ(TfmElement::FontColor(form->gr__Levels), kGreen);

    QAbstractItemModel* grid = form->gr__Levels->model();
    grid->setData(grid->index(0, 1), 95.0);
    form->LevelsPost();
    EXPECT_EQ(Reals(flat->GetALevelsArea_B()), (std::vector<double>{95}));
    EXPECT_EQ(TfmElement::FontColor(form->gr__Levels), kBlack);
    EXPECT_EQ(Reals(model->GetALevelsArea_B()), (std::vector<double>{90})) << "the model keeps its storeys";
}
