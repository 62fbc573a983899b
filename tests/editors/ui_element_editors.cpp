// The element editor protocol as a person meets it in the zone editors:
// loading, writing one property per edit, inherited values, captions, the
// model panel, the unheated zone's computed temperature, opening and closing.
#include "editor_fixture.h"
#include "model/ui/uGuiScreenFit.h"

#include <QScreen>

#include "editors/ufmItem.h"
#include "editors/ufmZone.h"
#include "editors/ufmZoneOther.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QRadioButton>
#include <QTabWidget>

// Four values are set before the editor exists. The checks then show that filling the controls
// from them marks nothing modified and announces no change through the fixture's counter.
TEST_F(EditorTest, LoadingFillsTheControlsAndWritesNothing)
{
    zone->SetEl_Cons(80.0, false, false, false);
    zone->SetPeople(3.25, false, false, false);
    zone->SetAir_Change(2, false, false, false);
    zone->SetSAir_Change_Mean(0.7, false, false, false);
    // Open returns the zone editor form, or null if none opened; ASSERT_NE stops the test there
    // rather than dereferencing null below.
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    // Numeric fields show two decimals here, so 80.0 reads "80.00" and 0.7 reads "0.70".
    EXPECT_EQ(form->enEl_Cons->text(), QStringLiteral("80.00"));
    EXPECT_EQ(form->enPeople->text(), QStringLiteral("3.25"));
    EXPECT_EQ(form->enSAir_Change_Mean->text(), QStringLiteral("0.70"));
    // Air_Change is a code picked by radio buttons: code 2 checks rb__Air_Change2 and leaves
    // rb__Air_Change1 unchecked.
    EXPECT_TRUE(form->rb__Air_Change2->isChecked());
    EXPECT_FALSE(form->rb__Air_Change1->isChecked());
    EXPECT_FALSE(building->IsTreeModified());
    EXPECT_EQ(changes, 0);

    // A second load on an open form must also write nothing. Loading() reads false afterwards, so
    // the load flag is cleared when the load ends and later edits are not mistaken for loading.
    form->LoadFromElement();
    EXPECT_FALSE(zone->Modified());
    EXPECT_FALSE(form->Loading());
}

TEST_F(EditorTest, AnEditWritesOnePropertyAndUpdatesTheControls)
{
    // In mode 1 the day field is enabled and the minimum field is not; mode 2 below reverses this.
    zone->SetAir_Change(1, false, false, false);
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->enSAir_Change_Day->isEnabled());
    EXPECT_FALSE(form->enSAir_Change_Min->isEnabled());

    // Every property's effective value is recorded by index before the edit, so the loop below can
    // prove that typing into one field wrote exactly one property.
    QList<Variant> before;
    for (int i = 0; i < zone->PropertyCount(); ++i)
        before << zone->EffectiveValue(i);
    TypeInto(form->enOcc_People, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(zone->GetOcc_People(), 12.5);
    EXPECT_TRUE(zone->Modified());
    // The typed value becomes the zone's own value, so the cell no longer reads as inherited.
    EXPECT_FALSE(zone->Cell(TElemZone::piOcc_People).Inherited);
    EXPECT_GT(changes, 0) << "the change is announced";
    // Only piOcc_People is skipped; a difference at any other index means the edit also wrote a
    // property it does not own.
    for (int i = 0; i < zone->PropertyCount(); ++i) {
        if (i != TElemZone::piOcc_People) {
            EXPECT_TRUE(zone->EffectiveValue(i) == before.at(i)) << "no other property written: "
                                                                 << zone->PropertyInfo(i).Key.toStdString();
        }
    }

    // The monthly mode: only the lower limit and the desired mean are editable.
    form->rb__Air_Change2->click();
    // Clicking the radio button writes its code at once and re-enables the fields that belong to
    // monthly mode.
    EXPECT_EQ(zone->GetAir_Change(), 2);
    EXPECT_FALSE(form->enSAir_Change_Day->isEnabled());
    EXPECT_FALSE(form->enSAir_Change_Night->isEnabled());
    EXPECT_TRUE(form->enSAir_Change_Min->isEnabled());
    EXPECT_TRUE(form->enSAir_Change_Mean->isEnabled());

    // The air fields take no negative number.
    TypeInto(form->enSAir_Change_Min, QStringLiteral("-3"));
    // The negative entry is stored as 0 and the field is rewritten to "0.00", so the control and
    // the property agree after a refusal.
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Min(), 0);
    EXPECT_EQ(form->enSAir_Change_Min->text(), QStringLiteral("0.00"));
}

TEST_F(EditorTest, InheritedValuesShowGreenUntilTyped)
{
    // The model gets its own People and Air_Change. The instance made from it has none of its own,
    // so every field it shows comes from the model.
    auto* model = NewModel<TElemZoneHeated>(QStringLiteral("Ecole"));
    model->SetPeople(20.0, false, false, false);
    model->SetAir_Change(1, false, false, false);
    TElement* school = TElement::CreateFromModel(building, model, QStringLiteral("Classe"));
    // The modified flags are cleared after the setup, so the checks below see only what opening
    // the editor does.
    building->ClearModifiedTree();
    auto* form = Open<TfmZone>(school);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enPeople->text(), QStringLiteral("20.00"));
    // kGreen marks an inherited value. El_Cons was never set on the model, yet it is still green,
    // because the colour follows where the value comes from, not whether it was set.
    EXPECT_EQ(TfmElement::FontColor(form->enPeople), kGreen);
    EXPECT_EQ(TfmElement::FontColor(form->enEl_Cons), kGreen);
    // Radio buttons carry the colour in the palette's WindowText rather than through FontColor;
    // masking with 0xFFFFFF drops the alpha byte of the QRgb.
    EXPECT_EQ(form->rb__Air_Change1->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, kGreen);

    // Typing turns only that field black; El_Cons stays green, and the model's 20 is untouched
    // because the 25 is stored on the instance.
    TypeInto(form->enPeople, QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(static_cast<TElemZone*>(school)->GetPeople(), 25);
    EXPECT_EQ(TfmElement::FontColor(form->enPeople), kBlack);
    EXPECT_EQ(TfmElement::FontColor(form->enEl_Cons), kGreen);
    EXPECT_DOUBLE_EQ(model->GetPeople(), 20) << "the model keeps its value";
}

TEST_F(EditorTest, ModelEditorCaptionColourAndControls)
{
    auto* model = NewModel<TElemZoneHeated>(QStringLiteral("Bureaux"));
    auto* form = Open<TfmZone>(model);
    ASSERT_NE(form, nullptr);
    // A model's caption is its name after "-> ", with no path, since a model sits under no
    // building.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("-> Bureaux"));
    // Model editors get their own window background colour; the mask again compares only the RGB
    // part.
    EXPECT_EQ(form->palette().color(QPalette::Window).rgb() & 0xFFFFFF, 0xC0DCC0u);
    // A model has no parent button and no elements tab.
    EXPECT_TRUE(form->bb__Parent->isHidden());
    EXPECT_FALSE(form->pcInfo->isTabVisible(form->pcInfo->indexOf(form->ts__Elements)));

    // Editing the model reloads the open editors of its instances.
    TElement* office = TElement::CreateFromModel(building, model, QStringLiteral("B1"));
    // With an instance editor open, typing on the model's form must refresh it: the instance shows
    // the model's new 33 without being loaded again.
    auto* instanceForm = Open<TfmZone>(office);
    ASSERT_NE(instanceForm, nullptr);
    TypeInto(form->enEl_Cons, QStringLiteral("33"));
    EXPECT_EQ(instanceForm->enEl_Cons->text(), QStringLiteral("33.00"));
    // An instance's caption is its own name, then " <- " and the model's name.
    EXPECT_EQ(instanceForm->windowTitle(), QStringLiteral("B1 <- Bureaux"));
}

TEST_F(EditorTest, CaptionIsThePathBelowTheBuilding)
{
    // The three forms are made with CreateFor instead of Open, so each is loaded by hand before
    // its caption is read and deleted at the end.
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Façade sud"));
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur type"));
    auto* modelled = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(zone, model, QStringLiteral("Mur est")));
    TfmElement* a = TfmElement::CreateFor(wall);
    TfmElement* b = TfmElement::CreateFor(modelled);
    TfmElement* c = TfmElement::CreateFor(building);
    a->LoadFromElement();
    b->LoadFromElement();
    c->LoadFromElement();
    // Captions give the path below the building, joined with a backslash: the zone "Logement",
    // then the wall. The building itself shows only its name.
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Logement\\Façade sud"));
    // The modelled wall combines both forms: the path, then " <- " and the model.
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Logement\\Mur est <- Mur type"));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Projet"));

    delete a;
    delete b;
    delete c;
}

TEST_F(EditorTest, ModelPanelHiddenWithoutModelAndTheWindowShrinksOnce)
{
    // The height is read before the first load, because the load is what hides the empty model
    // panel and shrinks the window.
    TfmElement* form = TfmElement::CreateFor(zone);
    ASSERT_NE(form, nullptr);
    const int height = form->height();
    const int minimum = form->minimumHeight();
    form->LoadFromElement();
    EXPECT_TRUE(form->paModel->isHidden());
    // Hiding the panel takes ModelPanelHeight off both the height and the minimum height.
    EXPECT_EQ(form->height(), height - TfmElement::ModelPanelHeight);
    EXPECT_EQ(form->minimumHeight(), minimum - TfmElement::ModelPanelHeight);
    // A second load with the panel already hidden must not take the height off again.
    form->LoadFromElement();
    EXPECT_EQ(form->height(), height - TfmElement::ModelPanelHeight) << "shrinks only once";

    // Linked to a model later: the panel shows, the window does not grow.
    auto* model = NewModel<TElemZoneHeated>(QStringLiteral("Logement type"));
    // Attaching a model after the shrink shows the panel, but the window keeps its reduced height.
    ASSERT_TRUE(zone->AttachToModel(model));
    form->LoadFromElement();
    EXPECT_FALSE(form->paModel->isHidden());
    EXPECT_EQ(form->height(), height - TfmElement::ModelPanelHeight);
    delete form;
}

TEST_F(EditorTest, UnlinkAndResetButtonsActOnTheModelBinding)
{
    auto* model = NewModel<TElemZoneHeated>(QStringLiteral("Villa"));
    model->SetEl_Cons(50.0, false, false, false);
    // The instance inherits El_Cons 50 from the model; the 60 typed below becomes its own value,
    // which the reset then drops.
    auto* villa = static_cast<TElemZoneHeated*>(TElement::CreateFromModel(building, model, QStringLiteral("V")));
    auto* form = Open<TfmZone>(villa);
    ASSERT_NE(form, nullptr);
    TypeInto(form->enEl_Cons, QStringLiteral("60"));
    QStringList asked;
    // SetModelQuestion replaces the yes/no dialog with this hook, which records the text and
    // answers yes; it is cleared right after so later tests get the normal question again.
    TfmElement::SetModelQuestion([&](QWidget*, const QString&, const QString& text) {
        asked << text;
        return true;
    });
    form->bb__ResetModel->click();
    TfmElement::SetModelQuestion(nullptr);
    ASSERT_EQ(asked.size(), 1) << "the own value is named before it goes";
    // The question names the own value that will be lost, with a non-breaking space before the
    // colon.
    EXPECT_TRUE(asked.first().contains(QStringLiteral(u"\u00A0: 60.00"))) << asked.first().toStdString();
    // After the reset the model's 50 is in force again, and the field shows it in green as
    // inherited.
    EXPECT_DOUBLE_EQ(villa->GetEl_Cons(), 50);
    EXPECT_EQ(form->enEl_Cons->text(), QStringLiteral("50.00"));
    EXPECT_EQ(TfmElement::FontColor(form->enEl_Cons), kGreen);

    // Unlinking keeps the values the instance had but turns them into own values, hence black.
    form->bb__Unlink->click();
    EXPECT_EQ(villa->Model(), nullptr);
    EXPECT_DOUBLE_EQ(villa->GetEl_Cons(), 50) << "the values stay as own values";
    EXPECT_EQ(TfmElement::FontColor(form->enEl_Cons), kBlack);
}

TEST_F(EditorTest, UnheatedZoneTemperatureFollowsItsInputs)
{
    // The wall of the unheated room gives its temperature something to depend on. The room's area,
    // volume and El_Cons are the other inputs.
    auto* wall = TElement::Create<TElemEnvWalls>(room, QStringLiteral("Mur"));
    wall->SetArea_B(20.0, false, false, false);
    wall->SetU_Value(1.0, false, false, false);
    room->SetEl_Cons(200.0, false, false, false);
    room->SetArea_B(40.0, false, false, false);
    room->SetVolume_net(50.0, false, false, false);
    auto* form = Open<TfmZoneOther>(room);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enVolume_net->text(), QStringLiteral("50.00"));
    EXPECT_EQ(form->enArea_B->text(), QStringLiteral("40.00"));
    const QString before = form->enTint->text();
    // enTint shows GetTemperature(1) rounded to one digit and formatted by QString::number, so the
    // test rebuilds the same string.
    EXPECT_EQ(before, QString::number(RoundDigits(room->GetTemperature(1), 1)));
    // Raising the area from 40 to 400 must change the shown temperature straight away, without
    // reopening the form.
    TypeInto(form->enArea_B, QStringLiteral("400"));
    EXPECT_DOUBLE_EQ(room->GetArea_B(), 400);
    EXPECT_EQ(form->enTint->text(), QString::number(RoundDigits(room->GetTemperature(1), 1)));
    EXPECT_NE(form->enTint->text(), before) << "recomputed at once";
    TypeInto(form->enVolume_net, QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(room->GetVolume_net(), 120);
    EXPECT_TRUE(form->enTint->isReadOnly());
}

TEST_F(EditorTest, UnheatedZoneWithoutStationOpensWithoutTemperature)
{
    // With a station name that matches nothing, no temperature can be computed: the field stays
    // empty and editing does not fill it.
    building->SetStation(QStringLiteral("Nulle part"), false, false, false);
    auto* form = Open<TfmZoneOther>(room);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->enTint->text().isEmpty());
    TypeInto(form->enArea_B, QStringLiteral("18"));
    EXPECT_DOUBLE_EQ(room->GetArea_B(), 18);
    EXPECT_TRUE(form->enTint->text().isEmpty());
}

TEST_F(EditorTest, OneEditorPerElementForgottenWhenClosedOrFreed)
{
    // OpenEditor keeps a single editor per element; a second call returns the same one rather than
    // opening another.
    zone->OpenEditor();
    IElementEditor* first = zone->Editor();
    ASSERT_NE(first, nullptr);
    zone->OpenEditor();
    EXPECT_EQ(zone->Editor(), first);

    auto* form = dynamic_cast<TfmElement*>(first);
    // Closing clears the element's Editor() at once, while the widget itself is destroyed through
    // a deferred delete, which sendPostedEvents runs here.
    form->bb__Close->click();
    EXPECT_EQ(zone->Editor(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->OpenEditor();
    ASSERT_NE(wall->Editor(), nullptr);
    // The QPointer turns null when the widget is destroyed, which shows that deleting the element
    // also frees its open editor once the deferred deletes run.
    QPointer<QWidget> wallForm = dynamic_cast<QWidget*>(wall->Editor());
    wall->Delete();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wallForm.isNull());
}

TEST_F(EditorTest, ParentAndModelButtonsOpenTheirEditors)
{
    auto* model = NewModel<TElemZoneHeated>(QStringLiteral("Type"));
    // bb__Model opens the model's editor and bb__Parent opens the building's; the test checks each
    // through the element's Editor().
    TElement* z = TElement::CreateFromModel(building, model, QStringLiteral("Z"));
    auto* form = Open<TfmZone>(z);
    ASSERT_NE(form, nullptr);
    form->bb__Model->click();
    EXPECT_NE(model->Editor(), nullptr);
    form->bb__Parent->click();
    EXPECT_NE(building->Editor(), nullptr);
}

TEST_F(EditorTest, ItemsAndSystemsOpenTheItemEditor)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    // A door item is created through its class entry under a wall. The item editor hides its
    // status bar and has no minimize button.
    TElement* item = TElement::CreateNew(*ElementInfo(eltElemItemDoor).ElementClass, wall);
    auto* form = Open<TfmItem>(item);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->StatusBar->isHidden());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(EditorTest, OpensBelowTheMainWindowShiftedAtRandom)
{
    // The editor's placement is checked against this widget's frame, shown at a known geometry.
    QWidget main;
    main.setObjectName(QStringLiteral("fmMain"));
    main.setGeometry(100, 50, 400, 120);
    main.show();
    const QRect frame = main.frameGeometry();
    for (TElement* e : {static_cast<TElement*>(zone), static_cast<TElement*>(room)}) {
        e->OpenEditor();
        auto* form = dynamic_cast<QWidget*>(e->Editor());
        ASSERT_NE(form, nullptr);
        const QRect screen = form->screen()->availableGeometry();
        // The frame with the title bar and border the program keeps room for.
        const QRect whole = form->geometry().marginsAdded(FrameMargins(form));
        // dy is the gap below the main frame's bottom and dx the offset from 200 px right of its
        // left edge. With a frame at top 20 and height 150, for example, the editor's outer top is
        // expected in 170 to 269.
        const int dy = whole.top() - (frame.top() + frame.height());
        const int dx = whole.left() - (frame.left() + 200);
        EXPECT_TRUE(screen.contains(whole));
        // A window larger than the room below and right of the main window
        // moves up or left to stay on the screen.
        if (whole.bottom() < screen.bottom()) {
            EXPECT_GE(dy, 0);
            EXPECT_LT(dy, 100);
        } else {
            EXPECT_LT(dy, 100);
        }
        if (whole.right() < screen.right()) {
            EXPECT_GE(dx, 0);
        }
        EXPECT_LT(dx, 100);
    }
}

TEST_F(EditorTest, CheckBoxesAndCodedComboBoxesWriteTheirCodes)
{
    // A bare TfmElement with hand-made controls shows that bindings are made by property key and
    // that combo boxes write their item data, not their index.
    auto* form = new TfmElement;
    auto* check = new QCheckBox(form);
    auto* combo = new QComboBox(form);
    combo->addItem(QStringLiteral("Fixes"), 1);
    combo->addItem(QStringLiteral("Mensuel"), 2);
    form->BindCheck(check, QStringLiteral("Ventilation"));
    form->BindCombo(combo, QStringLiteral("Air_Change"));
    zone->SetVentilation(1, false, false, false);
    zone->SetAir_Change(2, false, false, false);
    form->SetElement(zone);
    form->LoadFromElement();
    EXPECT_TRUE(check->isChecked());
    // Code 2 is stored as the second item's data, so loading selects index 1.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(zone->Modified());

    check->click();
    // Unchecking writes 0, since the zone was loaded with 1.
    EXPECT_EQ(zone->GetVentilation(), 0);
    combo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    emit combo->activated(0);
    EXPECT_EQ(zone->GetAir_Change(), 1);

    // With no item selected there is no code to write; the earlier 1 must survive a direct
    // SetPropertyObject call.
    combo->setCurrentIndex(-1);
    form->SetPropertyObject(combo, false, true, true, TElemZone::piAir_Change);
    EXPECT_EQ(zone->GetAir_Change(), 1) << "no selected item writes nothing";
    delete form;
}

TEST(EditorHelpers, ShowForCalcTypeAndFirstVisibleTab)
{
    QWidget a, b;
    // The mask is a bit set of calculation types, and a zero mask shows the widgets. With mask
    // 0b0001 only type 0 is in the set, so type 3 hides both widgets; mask 64 is bit 6, so type 6
    // shows.
    EXPECT_TRUE(TfmElement::ShowForCalcType(3, 0, {&a, &b}));
    EXPECT_FALSE(a.isHidden());
    EXPECT_FALSE(TfmElement::ShowForCalcType(3, 0b0001, {&a, &b}));
    EXPECT_TRUE(a.isHidden() && b.isHidden());
    EXPECT_TRUE(TfmElement::ShowForCalcType(6, 64, {&a}));
    EXPECT_FALSE(TfmElement::ShowForCalcType(8, 0xFF, {&a})) << "types above 7 are never in a set";

    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("0"));
    tabs.addTab(new QWidget, QStringLiteral("1"));
    tabs.addTab(new QWidget, QStringLiteral("2"));
    tabs.setCurrentIndex(2);
    // With every tab visible and true passed, the current tab stays at 2. With false, after tab 0
    // is hidden, the first visible tab, index 1, becomes current.
    TfmElement::ShowFirstVisibleTab(&tabs, true);
    EXPECT_EQ(tabs.currentIndex(), 2);
    tabs.setTabVisible(0, false);
    TfmElement::ShowFirstVisibleTab(&tabs, false);
    EXPECT_EQ(tabs.currentIndex(), 1);
}
