// The building editor as a person uses it: what it shows of the building,
// what each control writes, the climate station lists, what is visible under
// each calculation type, and the author's address block.
#include "ui_building_fixture.h"

#include "libraries/uMeteos.h"
#include "sbem/uSBEMLists.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {
// Reports whether the tab holding page is visible in pcInfo, looked up by the page's index there.
bool TabShown(TfmBuilding* form, QWidget* page) { return form->pcInfo->isTabVisible(form->pcInfo->indexOf(page)); }
// The background a field has while enabled (a disabled one keeps the style's look).
QRgb Base(QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFF; }
} // namespace

// Every value is set with the three false flags before the form opens, so the elementChanged
// counter and the modified tree stay at zero unless loading itself writes.
TEST_F(BuildingEditorTest, LoadingShowsTheBuildingAndWritesNothing)
{
    building->SetLocalite(QStringLiteral("Bellinzona"), false, false, false);
    building->SetCat_Trv(3, false, false, false);
    building->Setperiod_First_Month(10, false, false, false);
    building->Setperiod_Last_Month(4, false, false, false);
    building->SetType_Perf(2, false, false, false);
    building->SetAltitude(620.5, false, false, false);
    building->SetStation(QStringLiteral("Lugano"), false, false, false);
    building->SetCommentText(QStringLiteral("note"), false, false, false);
    // The twelve Minergie-P numbers fill enMin in order: element 0 (-9.5) shows in enMin[0] as
    // "-9.50" and element 6 (-11.0) shows in enMin[6] as "-11.00", two decimals each.
    building->SetMinergiePWetter(Variant(std::vector<Variant>{Variant(-9.5), Variant(20.0), Variant(1.0), Variant(2.0),
                                                              Variant(3.0), Variant(4.0), Variant(-11.0), Variant(5.0),
                                                              Variant(6.0), Variant(7.0), Variant(8.0), Variant(9.0)}),
                                 false, false, false);
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edName_Bat->text(), QStringLiteral("Projet"));
    EXPECT_EQ(Find<QLineEdit>(form, "edLocalite")->text(), QStringLiteral("Bellinzona"));
    EXPECT_EQ(form->meCommentText->toPlainText(), QStringLiteral("note"));
    EXPECT_EQ(form->cb__Cat_Trv->currentText(), QStringLiteral("Adjonction à un bâtiment existant"));
    // Months 10 and 4 select Octobre and Avril, so the month combos map code n to the n-th month.
    EXPECT_EQ(form->cb_First__Months->currentText(), QStringLiteral("Octobre"));
    EXPECT_EQ(form->cb_Last__Months->currentText(), QStringLiteral("Avril"));
    // The performance radios are numbered one below their codes: a stored 2 checks rbType_Perf1.
    EXPECT_TRUE(Find<QRadioButton>(form, "rbType_Perf1")->isChecked());
    EXPECT_EQ(form->enAltitude->text(), QStringLiteral("620.50"));
    EXPECT_EQ(form->cbMeteoCountry->currentText(), QStringLiteral("CH"));
    EXPECT_EQ(form->cbStation->currentText(), QStringLiteral("Lugano"));
    EXPECT_EQ(form->enMin[0]->text(), QStringLiteral("-9.50"));
    EXPECT_EQ(form->enMin[6]->text(), QStringLiteral("-11.00"));
    // The design temperature of the station stands beside both columns.
    const double teMin = dm->Meteos().FindMeteo(QStringLiteral("Lugano"))->Te_min;
    // Both extreme-temperature fields show the Te_min of the station read from the loaded climate
    // data, not a value stored on the building.
    EXPECT_DOUBLE_EQ(form->enExtTemp1->Value(), teMin);
    EXPECT_DOUBLE_EQ(form->enExtTemp2->Value(), teMin);
    EXPECT_FALSE(building->IsTreeModified());
    EXPECT_EQ(changes, 0);

    // Values outside the lists leave them without selection.
    building->SetCat_Trv(7, false, false, false);
    // Cat_Trv 7 and month 13 match no item and leave index -1, while the text "x" for the last
    // month is expected to select December instead of nothing.
    building->Setperiod_First_Month(13, false, false, false);
    building->Setperiod_Last_Month(QStringLiteral("x"), false, false, false);
    // LoadFromElement reloads every control from the building without reopening the form.
    form->LoadFromElement();
    EXPECT_EQ(form->cb__Cat_Trv->currentIndex(), -1);
    EXPECT_EQ(form->cb_First__Months->currentIndex(), -1);
    EXPECT_EQ(form->cb_Last__Months->currentText(), QStringLiteral("Décembre")) << "unreadable: December";
}

TEST_F(BuildingEditorTest, EachControlWritesItsProperty)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);

    // TypeInto writes on leaving the field; the first write marks the building modified and raises
    // at least one elementChanged signal.
    TypeInto(Find<QLineEdit>(form, "edMaitre_Ouvr1"), QStringLiteral("Commune de Sion"));
    EXPECT_EQ(building->GetMaitre_Ouvr1(), QStringLiteral("Commune de Sion"));
    EXPECT_TRUE(building->Modified());
    EXPECT_GT(changes, 0);
    form->meCommentText->setPlainText(QStringLiteral("à vérifier"));
    EXPECT_EQ(building->GetCommentText(), QStringLiteral("à vérifier"));
    // Leading and trailing spaces are dropped before the name is stored.
    TypeInto(form->edName_Bat, QStringLiteral("  Villa Rose "));
    EXPECT_EQ(building->Name(), QStringLiteral("Villa Rose")) << "the name is trimmed";

    // Combo items carry codes: Transformation writes 2, Mars writes 3 and Novembre writes 11.
    Choose(form->cb__Cat_Trv, QStringLiteral("Transformation"));
    EXPECT_EQ(building->GetCat_Trv(), 2);
    Choose(form->cb_First__Months, QStringLiteral("Mars"));
    Choose(form->cb_Last__Months, QStringLiteral("Novembre"));
    EXPECT_EQ(building->Getperiod_First_Month(), 3);
    EXPECT_EQ(building->Getperiod_Last_Month(), 11);
    // Clicking rbType_Perf2 writes 3, the same one-off numbering that shows a stored 2 on
    // rbType_Perf1.
    Find<QRadioButton>(form, "rbType_Perf2")->click();
    EXPECT_EQ(building->GetType_Perf(), 3);

    // enT_Init stays disabled until the solar heating box is ticked, which writes 1 and enables
    // it.
    EXPECT_FALSE(form->enT_Init->isEnabled());
    form->ck__Solar_Heating->click();
    EXPECT_EQ(building->GetSolar_Heating(), 1);
    EXPECT_TRUE(form->enT_Init->isEnabled()) << "the stock temperature follows the solar heating";
    TypeInto(form->enT_Init, QStringLiteral("25.5"));
    EXPECT_DOUBLE_EQ(building->GetT_Init(), 25.5);
    // The displayed number is written: one decimal for the rotation.
    TypeInto(form->EnRotation, QStringLiteral("12.34"));
    // Worked: 12.34 is displayed as 12.3, and 12.3 is what GetRotation returns.
    EXPECT_DOUBLE_EQ(building->GetRotation(), 12.3);
    TypeInto(form->enF_Utile, QStringLiteral("-1"));
    // A negative useful area is clamped to 0 on write.
    EXPECT_DOUBLE_EQ(building->GetF_Utile(), 0) << "not negative";

    // SBEM fields write the number itself, the codes of the lists.
    TypeInto(form->enBatHeight, QStringLiteral("7.125"));
    // 7.125 rounds to 7.13 when focus leaves; Type below never leaves enBatArea, so 250.25 is
    // stored unrounded.
    EXPECT_DOUBLE_EQ(building->GetBatHeight(), 7.13) << "the field rounds its text once left";
    Type(form->enBatArea, QStringLiteral("250.25"));
    EXPECT_DOUBLE_EQ(building->GetBatArea(), 250.25) << "the number as typed, not rounded as shown";
    // The weather combo must hold at least two items; SBEMWeatherCode turns the integer data of
    // item 1 into the code string the building stores.
    ASSERT_GT(form->cbSBEMWeather->count(), 1);
    form->cbSBEMWeather->setCurrentIndex(1);
    emit form->cbSBEMWeather->activated(1);
    QString code;
    SBEMWeatherCode(form->cbSBEMWeather->itemData(1).toInt(), code);
    EXPECT_EQ(building->GetSBEMWeather(), code);
    // The building type, by contrast, stores the item's integer data directly, and rbSBEMBRStage1
    // writes 1.
    ASSERT_GT(form->cbSBEMBatType->count(), 2);
    form->cbSBEMBatType->setCurrentIndex(2);
    emit form->cbSBEMBatType->activated(2);
    EXPECT_EQ(building->GetSBEMBatType(), form->cbSBEMBatType->itemData(2).toInt());
    Find<QRadioButton>(form, "rbSBEMBRStage1")->click();
    EXPECT_EQ(building->GetSBEMBRStage(), 1);

    // The Minergie-P weather is written as one list of twelve numbers.
    TypeInto(form->enMin[7], QStringLiteral("42"));
    // Typing 42 into enMin[7] rewrites the whole list; the checks confirm it is still an array of
    // twelve and that DesignDayValue(7) reads the same element.
    const Variant list = building->GetMinergiePWetter();
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.count(), 12);
    EXPECT_DOUBLE_EQ(list.at(7).toReal(), 42);
    EXPECT_DOUBLE_EQ(building->DesignDayValue(7), 42);
    TypeInto(form->enMin[0], QStringLiteral("-150"));
    EXPECT_DOUBLE_EQ(building->DesignDayValue(0), -100) << "Ta min stays within -100..100";
}

// Type keeps the focus in the field, so these writes happen while typing; the raw text is kept as
// the effective value while the getter parses it.
TEST_F(BuildingEditorTest, AltitudeAndSoilKeepTheTextAsTyped)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    Type(form->enAltitude, QStringLiteral("725.5"));
    EXPECT_EQ(building->EffectiveValue(TElemBuilding::piAltitude).toText(), QStringLiteral("725.5"));
    EXPECT_DOUBLE_EQ(building->GetAltitude(), 725.5);
    Type(form->enSoil_Cond, QStringLiteral("1e"));
    // "1e" is stored verbatim as text even though it does not parse as a number.
    EXPECT_EQ(building->EffectiveValue(TElemBuilding::piSoil_Cond).toText(), QStringLiteral("1e"));
    EXPECT_DOUBLE_EQ(building->GetSoil_Cond(), 2) << "a text that is no number reads as the default";

    // A decimal comma is stored with the file's decimal point.
    form->enAltitude->SetLocale(QLocale(QLocale::French, QLocale::France));
    Type(form->enAltitude, QStringLiteral("812,5"));
    EXPECT_DOUBLE_EQ(building->GetAltitude(), 812.5);
}

TEST_F(BuildingEditorTest, CountryAndStationLists)
{
    // Opening starts on Lausanne, the station the fixture sets, under CH.
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbMeteoCountry->currentText(), QStringLiteral("CH"));
    EXPECT_EQ(form->cbStation->currentText(), QStringLiteral("Lausanne"));

    // Choosing Italia refills the station list with its three stations sorted by name, not in the
    // order the fixture appended them, and writes the first, Milano, to the building.
    Choose(form->cbMeteoCountry, QStringLiteral("Italia"));
    QStringList stations;
    for (int i = 0; i < form->cbStation->count(); ++i)
        stations << form->cbStation->itemText(i);
    EXPECT_EQ(stations, (QStringList{QStringLiteral("Milano"), QStringLiteral("Roma"),
                                     QStringLiteral("Torino")}));
    EXPECT_EQ(building->GetStation(), QStringLiteral("Milano")) << "the first station of the country";
    Choose(form->cbStation, QStringLiteral("Torino"));
    EXPECT_EQ(building->GetStation(), QStringLiteral("Torino"));

    // A station of another country shows with its own country's list.
    building->SetStation(QStringLiteral("Davos"), false, false, false);
    // Reloading after Davos is set picks the country from the station, so CH comes back with Davos
    // selected.
    form->LoadFromElement();
    EXPECT_EQ(form->cbMeteoCountry->currentText(), QStringLiteral("CH"));
    EXPECT_EQ(form->cbStation->currentText(), QStringLiteral("Davos"));
}

TEST_F(BuildingEditorTest, WhatIsShownUnderEachCalculationType)
{
    // SetType changes the data module's calculation type and runs UpdateControls, so each block
    // checks the visibility and colours that type produces on the same open form.
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    const QString fixed = QStringLiteral("Les cases colorées sont fixées par la norme");

    SetType(form, 0);
    EXPECT_EQ(form->pcCalcOptions->currentWidget(), form->tsCalcOptionsOthers);
    EXPECT_FALSE(form->cb_First__Months->isHidden());
    EXPECT_TRUE(form->la__Begin->isHidden());
    EXPECT_TRUE(form->laComment->text().isEmpty());
    EXPECT_FALSE(TabShown(form, form->ts__MinergieP));
    EXPECT_TRUE(form->cbbLuxembourg->isHidden());

    // Justification: the norm fixes the period.
    SetType(form, 1);
    // The month combos are checked for their fixed-value colour even though this type hides them
    // and shows la__Begin and la__End in their place.
    EXPECT_EQ(Base(form->cb_First__Months), 0xFFFBF0u);
    EXPECT_EQ(Base(form->cb_Last__Months), 0xFFFBF0u);
    EXPECT_TRUE(form->cb_First__Months->isHidden());
    EXPECT_TRUE(form->cb_Last__Months->isHidden());
    EXPECT_FALSE(form->la__Begin->isHidden());
    EXPECT_FALSE(form->la__End->isHidden());
    EXPECT_TRUE(form->ck__Solar_Heating->isHidden());
    EXPECT_TRUE(form->enT_Init->isHidden());
    EXPECT_EQ(form->laComment->text(), fixed);
    EXPECT_FALSE(form->gb__Type_Periode->isHidden());
    EXPECT_TRUE(form->rg__Type_Perf->isEnabled());
    EXPECT_FALSE(form->cbbLuxembourg->isHidden());

    // Minergie: the period group goes and the performance is fixed.
    building->SetCat_Trv(2, false, false, false);
    SetType(form, 2);
    EXPECT_EQ(Base(form->cb_First__Months), 0xC0DCC0u);
    EXPECT_TRUE(form->gb__Type_Periode->isHidden());
    EXPECT_FALSE(form->rg__Type_Perf->isEnabled());
    EXPECT_FALSE(form->cbBefore1990->isHidden()) << "a transformation under Minergie";
    SetType(form, 3);
    EXPECT_TRUE(form->gb__Type_Periode->isHidden());
    EXPECT_TRUE(TabShown(form, form->ts__MinergieP));
    EXPECT_TRUE(form->cbBefore1990->isHidden());

    // EN 13790: free period, window colour again.
    SetType(form, 4);
    // Leaving the Minergie types must drop the 0xC0DCC0 background from the month combos.
    EXPECT_NE(Base(form->cb_First__Months), 0xC0DCC0u);
    EXPECT_FALSE(form->cb_First__Months->isHidden());
    EXPECT_TRUE(form->rg__Type_Perf->isHidden()) << "shown only for the SIA and SBEM families";

    // SBEM: its option page, the city fields, no file number.
    SetType(form, 6);
    EXPECT_EQ(form->pcCalcOptions->currentWidget(), form->tsCalcOptionsSBEM);
    EXPECT_TRUE(form->gbAddr3->isHidden());
    EXPECT_TRUE(form->edN_Permis->isHidden());
    EXPECT_TRUE(form->edrep_maitre->isHidden());
    EXPECT_TRUE(form->edNom_Coll_Res->isHidden());
    EXPECT_FALSE(form->edMaitreCity->isHidden());
    EXPECT_FALSE(form->edBureauPostalCode->isHidden());
    EXPECT_FALSE(form->paAddr1SBEM->isHidden());
    EXPECT_TRUE(form->paAddr1DGLS->isHidden());
    // Returning to type 0 must restore every field that SBEM hid and hide its city field again, so
    // visibility is recomputed for each type rather than only switched one way.
    SetType(form, 0);
    EXPECT_FALSE(form->edN_Permis->isHidden());
    EXPECT_FALSE(form->gbAddr3->isHidden());
    EXPECT_TRUE(form->edMaitreCity->isHidden());
}

TEST_F(BuildingEditorTest, TheItalianTypeTakesAnItalianStation)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    changes = 0;
    // Switching to type 5 alone selects Italia, puts its first station Milano in the combo and
    // writes it to the building; the country combo and the useful-area field are hidden.
    SetType(form, 5);
    EXPECT_EQ(form->cbMeteoCountry->currentText(), QStringLiteral("Italia"));
    EXPECT_EQ(form->cbStation->currentText(), QStringLiteral("Milano"));
    EXPECT_EQ(building->GetStation(), QStringLiteral("Milano"));
    EXPECT_TRUE(form->cbMeteoCountry->isHidden());
    EXPECT_TRUE(form->enF_Utile->isHidden());
    EXPECT_FALSE(form->paAddr1DGLS->isHidden());

    // Once Italian, the station chosen stays.
    Choose(form->cbStation, QStringLiteral("Torino"));
    // Running UpdateControls and LoadFromElement again must not put Milano back once another
    // Italian station has been chosen.
    form->UpdateControls();
    form->LoadFromElement();
    EXPECT_EQ(building->GetStation(), QStringLiteral("Torino"));

    // The municipality, found without regard to case.
    building->SetUNIComune(QStringLiteral("BARI"), false, false, false);
    form->LoadFromElement();
    EXPECT_EQ(form->lcComune->currentText(), QStringLiteral("Bari"));
    EXPECT_EQ(form->laProvincia->text(), QStringLiteral("BA"));
    EXPECT_DOUBLE_EQ(building->GetAltitude(), 500) << "showing the stored municipality changes nothing";
    // Choosing one brings its altitude and degree days into their fields.
    Choose(form->lcComune, QStringLiteral("Aosta"));
    EXPECT_EQ(building->GetUNIComune(), QStringLiteral("Aosta"));
    EXPECT_EQ(form->enAltitude->text(), QStringLiteral("583.00"));
    EXPECT_DOUBLE_EQ(building->GetAltitude(), 583);
    EXPECT_EQ(Find<QLineEdit>(form, "meUNIGradi")->text(), QStringLiteral("2850.00"));
    EXPECT_DOUBLE_EQ(building->GetUNIGradi().toDouble(), 2850);
}

// A project of the Italian method on a station of another country, opened
// as the user opens it: the editor puts the first Italian station in place,
// the project is modified (closing offers to save it), the window and the
// check list name both stations until the user confirms or chooses one, and
// the saved file keeps the station and the mark. A project on its own
// station opens unmodified.
TEST_F(BuildingEditorTest, TheStationTheItalianMethodReplacesIsToldUntilConfirmed)
{
    const QString file = dir.file(QStringLiteral("lugano.bld"));
    // Reopens the saved file with the editor and fetches the building again from the data module;
    // an ASSERT inside a lambda only leaves the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE.
    auto openAgain = [&] {
        dm->OpenProject(file, TdmHelvora::ofEditor);
        building = AsElemBuilding(dm->Building());
        ASSERT_NE(building, nullptr);
        QApplication::processEvents();
    };
    // Runs the tree check for type 5 and keeps only the messages naming both Lugano and Milano,
    // which is the station-replacement notice.
    auto told = [&] {
        QStringList errors;
        building->CheckTree(5, &errors);
        return errors.filter(QStringLiteral("Lugano")).filter(QStringLiteral("Milano"));
    };
    // Type 0 is the control case, where Lugano stays and nothing is marked; type 5 on the same
    // file must put Milano in place on opening.
    for (const int type : {0, 5}) {
        SCOPED_TRACE(type);
        building->SetNormForCalculus(type, false, false, false);
        building->SetStation(QStringLiteral("Lugano"), false, false, false);
        ASSERT_TRUE(dm->SaveProject(file));
        ASSERT_NO_FATAL_FAILURE(openAgain());
        auto* form = dynamic_cast<TfmBuilding*>(building->Editor());
        ASSERT_NE(form, nullptr);
        if (type == 0) {
            EXPECT_EQ(building->GetStation(), QStringLiteral("Lugano"));
            EXPECT_FALSE(building->IsTreeModified());
            EXPECT_TRUE(form->laStationReplaced->isHidden());
            continue;
        }
        EXPECT_EQ(building->GetStation(), QStringLiteral("Milano"));
        EXPECT_TRUE(building->IsTreeModified()) << "closing must offer to save";
        // Told under the station list, not in the import panel above.
        EXPECT_TRUE(form->paImportCheck->isHidden());
        EXPECT_FALSE(form->laStationReplaced->isHidden());
        EXPECT_FALSE(form->bb__ConfirmStation->isHidden());
        // Both station names must appear between « » with non-breaking spaces; the label text is
        // printed if the check fails.
        EXPECT_TRUE(form->laStationReplaced->text().contains(QStringLiteral("«\u00a0Lugano\u00a0»")))
            << form->laStationReplaced->text().toStdString();
        EXPECT_TRUE(form->laStationReplaced->text().contains(QStringLiteral("«\u00a0Milano\u00a0»")));
        // Exactly one check-list message names both stations.
        EXPECT_EQ(told().size(), 1);
    }
    // Saved and opened again: the station put in place and its mark stay.
    ASSERT_TRUE(dm->SaveProject(file));
    ASSERT_NO_FATAL_FAILURE(openAgain());
    EXPECT_EQ(building->GetStation(), QStringLiteral("Milano"));
    // After reopening, Milano is the project's stored station, so nothing is modified, yet the
    // mark still yields one message.
    EXPECT_FALSE(building->IsTreeModified());
    EXPECT_EQ(told().size(), 1);
    auto* form = dynamic_cast<TfmBuilding*>(building->Editor());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->laStationReplaced->isHidden());
    // Confirmed: gone from window and list; a station chosen settles it too.
    form->bb__ConfirmStation->click();
    EXPECT_TRUE(form->laStationReplaced->isHidden());
    EXPECT_TRUE(form->bb__ConfirmStation->isHidden());
    EXPECT_TRUE(told().isEmpty());
    // Confirming clears the mark and counts as a change to the project.
    EXPECT_TRUE(building->IsTreeModified());
    // The mark is set again by hand under the ikStation key with both names, to show that picking
    // any station also clears it.
    building->SetImportCheck({QLatin1String(ikStation), QStringLiteral("Lugano"), QStringLiteral("Milano")});
    Choose(form->cbStation, QStringLiteral("Torino"));
    EXPECT_TRUE(building->ImportCheck().isEmpty());
}

// Once the Italian method is left, the station it put in place is told in
// the words of the method in force, on the check list and under the station
// list, with two choices that name their stations: the project's station
// back, or the one in place kept. Choosing the country of the project's
// station gives that station back too.
TEST_F(BuildingEditorTest, LeavingTheItalianMethodOffersTheProjectsStationBack)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    // told sets the data module's calculation type before checking, so the message is worded for
    // that type; it keeps the messages naming Lausanne.
    const auto told = [&](int type) {
        QStringList errors;
        dm->SetCalcType(type);
        building->CheckTree(type, &errors);
        return errors.filter(QStringLiteral("Lausanne"));
    };
    const QString left = QStringLiteral(u"Projet\u00a0: la méthode italienne avait remplacé la station «\u00a0Lausanne\u00a0» "
                                        u"du projet par «\u00a0Milano\u00a0»\u00a0; le calcul selon SIA 380/1 (CH et LU) "
                                        u"prend «\u00a0Milano\u00a0». Reprenez «\u00a0Lausanne\u00a0» ou gardez "
                                        u"«\u00a0Milano\u00a0».");
    // Switches to type 5 and back to 0. Milano stays in place, and the confirm button gives way to
    // restore and keep buttons naming both stations. The modified tree is cleared at the end, so
    // each later IsTreeModified check reflects only the button clicked.
    const auto replacedThenLeft = [&] {
        SetType(form, 5);
        ASSERT_EQ(building->GetStation(), QStringLiteral("Milano"));
        EXPECT_FALSE(form->bb__ConfirmStation->isHidden());
        EXPECT_TRUE(form->bbRestoreStation->isHidden());
        SetType(form, 0);
        EXPECT_EQ(building->GetStation(), QStringLiteral("Milano")) << "the switch back changes no station";
        EXPECT_EQ(form->laStationReplaced->text(), left);
        EXPECT_EQ(told(0), QStringList{left});
        EXPECT_TRUE(form->bb__ConfirmStation->isHidden());
        EXPECT_FALSE(form->bbRestoreStation->isHidden());
        EXPECT_FALSE(form->bbKeepStation->isHidden());
        EXPECT_EQ(form->bbRestoreStation->text(), QStringLiteral(u"Reprendre la station «\u00a0Lausanne\u00a0»"));
        EXPECT_EQ(form->bbKeepStation->text(), QStringLiteral(u"Garder la station «\u00a0Milano\u00a0»"));
        building->ClearModifiedTree();
    };

    // The project's station back.
    ASSERT_NO_FATAL_FAILURE(replacedThenLeft());
    // Restoring writes Lausanne back, clears every import check and the message, and puts the
    // combos on CH and Lausanne.
    form->bbRestoreStation->click();
    EXPECT_EQ(building->GetStation(), QStringLiteral("Lausanne"));
    EXPECT_TRUE(building->ImportChecks().isEmpty());
    EXPECT_TRUE(building->IsTreeModified());
    EXPECT_TRUE(told(0).isEmpty());
    EXPECT_EQ(form->cbMeteoCountry->currentText(), QStringLiteral("CH"));
    EXPECT_EQ(form->cbStation->currentText(), QStringLiteral("Lausanne"));
    EXPECT_TRUE(form->laStationReplaced->isHidden());
    EXPECT_TRUE(form->bbRestoreStation->isHidden());
    EXPECT_TRUE(form->bbKeepStation->isHidden());

    // The station in place kept.
    ASSERT_NO_FATAL_FAILURE(replacedThenLeft());
    // Keeping leaves Milano in place but still clears the mark and modifies the tree.
    form->bbKeepStation->click();
    EXPECT_EQ(building->GetStation(), QStringLiteral("Milano"));
    EXPECT_TRUE(building->ImportChecks().isEmpty());
    EXPECT_TRUE(building->IsTreeModified());
    EXPECT_TRUE(form->laStationReplaced->isHidden());

    // The country of the project's station chosen: that station, not the
    // first of the country.
    Choose(form->cbMeteoCountry, QStringLiteral("CH"));
    Choose(form->cbStation, QStringLiteral("Lausanne"));
    ASSERT_NO_FATAL_FAILURE(replacedThenLeft());
    // With the mark in place, choosing CH writes Lausanne, the replaced station, and settles the
    // mark.
    Choose(form->cbMeteoCountry, QStringLiteral("CH"));
    EXPECT_EQ(building->GetStation(), QStringLiteral("Lausanne"));
    EXPECT_TRUE(building->ImportChecks().isEmpty());
    EXPECT_TRUE(form->laStationReplaced->isHidden());
}

TEST_F(BuildingEditorTest, TheAuthorsAddressIsLoadedSavedAndCleared)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    // The typed author fields are written to the building; bb__save stores them as an address
    // block under ThermalJustAuthor, which the data module reads back here.
    TypeInto(Find<QLineEdit>(form, "edName_Bureau"), QStringLiteral("Bureau Thermique SA"));
    TypeInto(Find<QLineEdit>(form, "edTel_Bureau"), QStringLiteral("021 000 00 00"));
    TypeInto(Find<QLineEdit>(form, "edBureauCity"), QStringLiteral("Lausanne"));
    form->bb__save->click();
    const TAdresseBlock saved = dm->ReadAddressBlock(QStringLiteral("ThermalJustAuthor"), false);
    EXPECT_EQ(saved.company, QStringLiteral("Bureau Thermique SA"));
    EXPECT_EQ(saved.tel, QStringLiteral("021 000 00 00"));
    EXPECT_EQ(saved.city, QStringLiteral("Lausanne"));

    // bb__clear empties the author fields of both the building and the form; bb__load then copies
    // the saved block back into the building.
    form->bb__clear->click();
    EXPECT_TRUE(building->GetName_bureau().isEmpty());
    EXPECT_TRUE(building->GetTel_bureau().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>(form, "edBureauCity")->text().isEmpty());

    form->bb__load->click();
    EXPECT_EQ(building->GetName_bureau(), QStringLiteral("Bureau Thermique SA"));
    EXPECT_EQ(building->GetTel_bureau(), QStringLiteral("021 000 00 00"));
    EXPECT_EQ(building->GetBureauCity(), QStringLiteral("Lausanne"));
}

TEST_F(BuildingEditorTest, PalettesOfZonesAndSystems)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    // There are two palettes, in a fixed order: the building's own palette first, then the systems
    // palette.
    ASSERT_EQ(form->Palettes().size(), 2);
    EXPECT_EQ(form->Palettes().at(0).Name, QStringLiteral("TopToolBuilding"));
    EXPECT_EQ(form->Palettes().at(1).Name, QStringLiteral("ToolElemSystems"));
    // The storage button must exist; its enabled state follows CanContain for the storage kind's
    // class, and once a storage is added through btnModelClick the button turns off.
    const int storage = form->PaletteButtonIndex(eltElemSolarStock);
    ASSERT_GE(storage, 0);
    const bool allowed = building->CanContain(dm->KindClass(eltElemSolarStock));
    EXPECT_EQ(form->PaletteButtons().at(storage).Button->isEnabled(), allowed);
    if (allowed) {
        form->btnModelClick(storage);
        EXPECT_FALSE(form->PaletteButtons().at(storage).Button->isEnabled()) << "one storage only";
    }
}
