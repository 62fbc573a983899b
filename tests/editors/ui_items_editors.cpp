// The editors of particular surfaces, roller-shutter boxes, doors and
// transparent-insulation walls as a person uses them: fixed or layered U,
// what each calculation type shows, the comfort warnings, the codes the
// lists store and the translucent insulation from the library.
#include "ui_window_fixture.h"

#include "editors/ufmEditMaterials.h"
#include "editors/ufmItemDoor.h"
#include "editors/ufmItemIsolatedWall.h"
#include "editors/ufmItemPartSurf.h"
#include "editors/ufmItemStoreBox.h"
#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "systems/uElemItemIsolatedWall.h"
#include "editors/ufmSysHVAC.h"
#include "libraries/uComposites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <vector>

namespace {

class ItemEditorTest : public WindowEditorTest {
protected:
    void SetUp() override
    {
        WindowEditorTest::SetUp();
        RegisterItemSystemEditors();
    }
    void TearDown() override
    {
        // Clears the layer-editor hook, which FixedOrLayeredU fills with a lambda that holds test
        // locals by reference, so that lambda cannot outlive its test.
        SetWallLayersRunner(nullptr);
        WindowEditorTest::TearDown();
    }
    // Clears the modified marks after switching the norm, so a later IsTreeModified check sees
    // only what the editor itself writes.
    void UseCalcType(int type)
    {
        building->SetNormForCalculus(type, false, false, false);
        building->ClearModifiedTree();
    }
    // Gives a particular surface with area 2 and the given U. The modified marks and the change
    // counter are reset afterwards, so each editor opens on an unmodified tree.
    TElemItemPartSurf* Surface(TElement* parent, double u)
    {
        auto* s = TElement::Create<TElemItemPartSurf>(parent, QStringLiteral("P1"));
        s->SetArea_B(2.0, false, false, false);
        s->SetU_Value(u, false, false, false);
        building->ClearModifiedTree();
        changes = 0;
        return s;
    }
};

} // namespace

TEST_F(ItemEditorTest, FixedOrLayeredU)
{
    TElemItemPartSurf* s = Surface(wall, 0.3);
    auto* form = Open<TfmItemPartSurf>(s);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rg__Fixe__u_value->isChecked());
    EXPECT_TRUE(form->enU_Value1->isEnabled());
    EXPECT_FALSE(form->bbEditMaterials->isEnabled());
    // Without layers, the calculated-U field stays empty rather than showing a placeholder.
    EXPECT_EQ(form->enU_Value1Calc->text(), QString()) << "no layers: no U, not a marker";
    EXPECT_FALSE(building->IsTreeModified());

    // A typed value is written to the element straight away, with no OK step.
    TypeInto(form->enU_Value1, QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(s->GetU_Value(), 0.25);
    form->rg__Calculated__u_value->click();
    EXPECT_EQ(s->GetU_Element_calculated(), 1);
    EXPECT_FALSE(form->enU_Value1->isEnabled());
    EXPECT_TRUE(form->bbEditMaterials->isEnabled());

    // The layer editor: what it returns is stored only on OK.
    int flow = -1;
    bool ok = false;
    // The hook records the flow argument and always answers ventilated = 1. It returns ok, which
    // is still false on the first click, so that click stands for a cancelled editor.
    SetWallLayersRunner([&](const QString&, unsigned char, unsigned char f, TMaterialEditInfo&, int& ventilated, int) {
        flow = f;
        ventilated = 1;
        return ok;
    });
    form->bbEditMaterials->click();
    // An item placed on a wall is passed flow 3.
    EXPECT_EQ(flow, 3) << "a wall's item";
    EXPECT_EQ(s->GetVentilatedWall(), 0) << "cancelled";
    ok = true;
    form->bbEditMaterials->click();
    EXPECT_EQ(s->GetVentilatedWall(), 1);
    // An accepted layer edit leaves the element in calculated-U mode.
    EXPECT_EQ(s->GetU_Element_calculated(), 1);
}

TEST_F(ItemEditorTest, ParticularSurfaceByCalculationType)
{
    TElemItemPartSurf* s = Surface(wall, 0.3);
    s->SetB_Radiatif(0, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmItemPartSurf>(s);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->gbCM->isHidden());
    EXPECT_FALSE(form->ck__B_Radiatif->isHidden());
    EXPECT_FALSE(form->enAbsorption->isEnabled());
    EXPECT_FALSE(form->enHeat_Max_Temp->isHidden()) << "SIA 380/1: flow temperature";
    EXPECT_TRUE(form->enU_Value_ElemInt->isHidden());

    // Type 4 swaps the flow-temperature input for the CEN inputs. The editor only shows the change
    // after LoadFromElement.
    UseCalcType(4);
    form->LoadFromElement();
    EXPECT_TRUE(form->enHeat_Max_Temp->isHidden());
    EXPECT_FALSE(form->enU_Value_ElemInt->isHidden()) << "CEN inputs";
    EXPECT_FALSE(form->enHeating->isHidden());

    // Type 6 is the SBEM calculation (see DoorComfortWarningCountsItsBridge). It hides the
    // radiative and heating-element controls and shows the thermal-mass group and metal cladding.
    UseCalcType(6);
    form->LoadFromElement();
    EXPECT_FALSE(building->IsTreeModified()) << "a refresh writes nothing";
    EXPECT_TRUE(form->ck__B_Radiatif->isHidden());
    EXPECT_TRUE(form->enEmissivity->isHidden());
    EXPECT_TRUE(form->ck__Heating_Elem->isHidden());
    EXPECT_TRUE(form->paHeating_Elem->isHidden());
    EXPECT_FALSE(form->gbCM->isHidden());
    EXPECT_FALSE(form->cbMetalCladding->isHidden());
    EXPECT_TRUE(form->enAbsorption->isEnabled()) << "whatever the radiative balance holds";
    EXPECT_TRUE(form->enCm1->isEnabled());
    form->cbMetalCladding->click();
    EXPECT_EQ(s->GetSBEMMETAL_CLADDING(), 1);
    // Absorption is typed as a percentage and stored as a fraction: 60 becomes 0.6.
    TypeInto(form->enAbsorption, QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(s->GetAbsorption(), 0.6);
}

TEST_F(ItemEditorTest, ParticularSurfaceComfortWarning)
{
    auto* roof = TElement::Create<TElemEnvRoof>(zone, QStringLiteral("Toit"));
    // Each case gives the parent, its against code, its depth, the surface U, and whether the SIA
    // 180 warning shows. For example, a wall with against 0 warns at U 0.45 but not at 0.40. A
    // roof with against 2 warns at 0.55 but not at 0.45. A wall with against 1 at depth 3 warns at
    // 0.65 but not at 0.55.
    const struct { TElemEnveloppe* parent; int against; double depth; double u; bool shown; } cases[] = {
        {wall, 0, 0, 0.45, true},
        {wall, 0, 0, 0.40, false},
        {wall, 2, 0, 0.45, false},
        {roof, 2, 0, 0.45, false},
        {roof, 2, 0, 0.55, true},
        {wall, 1, 3, 0.55, false},
        {wall, 1, 3, 0.65, true},
        {wall, 1, 1, 0.45, true},
        {wall, 3, 0, 2.00, false},
    };
    for (const auto& c : cases) {
        // The parent is changed before Surface is called, so the ClearModifiedTree inside Surface
        // also clears these writes.
        c.parent->SetAgainst_P(c.against, false, false, false);
        c.parent->SetDepth(c.depth, false, false, false);
        TElemItemPartSurf* s = Surface(c.parent, c.u);
        auto* form = Open<TfmItemPartSurf>(s);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(!form->im__SIA180->isHidden(), c.shown)
            << c.parent->Name().toStdString() << " against " << c.against << " depth " << c.depth << " U " << c.u;
        // Under the default norm, the UNI check image stays hidden in every case.
        EXPECT_TRUE(form->im__UNICheck->isHidden());
        // The form is closed before its surface is deleted, so no open editor is left on a deleted
        // element. Each pass then builds a fresh surface.
        form->close();
        delete s;
    }
}

TEST_F(ItemEditorTest, DoorComfortWarningCountsItsBridge)
{
    auto* door = TElement::Create<TElemItemDoor>(wall, QStringLiteral("Porte"));
    door->SetArea_B(2.0, false, false, false);
    door->SetU_Value(2.4, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmItemDoor>(door);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->im__SIA180->isHidden());
    // Doors do not offer the thermal-bridge type list.
    EXPECT_TRUE(form->cbType_ThermalBriges->isHidden());
    TypeInto(form->enLength, QStringLiteral("1"));
    TypeInto(form->enU_Value_Lin, QStringLiteral("0.01"));
    // Worked number: U 2.4 plus a linear bridge of 0.01 over length 1 spread across area 2 gives
    // 2.4 + 0.01 × 1 / 2 = 2.405. This is above the 2.401 the message names, so the warning
    // appears once both fields are typed.
    EXPECT_FALSE(form->im__SIA180->isHidden()) << "2.405 > 2.401";
    // A Swiss comfort rule: no hint beside an SBEM calculation.
    UseCalcType(6);
    form->LoadFromElement();
    EXPECT_TRUE(form->im__SIA180->isHidden());
}

TEST_F(ItemEditorTest, DoorListsStoreTheirCodes)
{
    auto* door = TElement::Create<TElemItemDoor>(wall, QStringLiteral("Porte"));
    auto* form = Open<TfmItemDoor>(door);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->ck__DoorPlus->isHidden());
    EXPECT_TRUE(form->cb__UNIPermSerr->isHidden());
    EXPECT_TRUE(form->cbSBEMTypeDoor->isHidden());

    // Type 5 hides the door-plus option and shows the UNI permeability list.
    UseCalcType(5);
    form->LoadFromElement();
    EXPECT_TRUE(form->ck__DoorPlus->isHidden());
    EXPECT_FALSE(form->cb__UNIPermSerr->isHidden());
    form->cb__UNIPermSerr->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would. That
    // is what makes the editor store the code.
    emit form->cb__UNIPermSerr->activated(2);
    // The UNI list stores index + 1: index 2 stores 3.
    EXPECT_EQ(door->GetUNIPermSerr(), 3) << "1-based";

    UseCalcType(6);
    form->LoadFromElement();
    EXPECT_FALSE(form->cbSBEMTypeDoor->isHidden());
    EXPECT_FALSE(form->cbMetalCladding->isHidden());
    // Ensures index 1 exists before choosing it. The SBEM door-type list stores the index itself.
    ASSERT_GT(form->cbSBEMTypeDoor->count(), 1);
    form->cbSBEMTypeDoor->setCurrentIndex(1);
    emit form->cbSBEMTypeDoor->activated(1);
    EXPECT_EQ(door->GetSBEMTypeDoor(), 1) << "0-based";
    TypeInto(form->enNbObjects, QStringLiteral("3"));
    EXPECT_EQ(door->GetNbObjects(), 3);
}

TEST_F(ItemEditorTest, ModelShowsNoGlobalValues)
{
    auto* model = NewModel<TElemItemStoreBox>(QStringLiteral("Caisson"));
    auto* form = Open<TfmItemStoreBox>(model);
    ASSERT_NE(form, nullptr);
    // A library model shows neither the global U nor U × b × area; an item placed on a wall shows
    // both.
    EXPECT_TRUE(form->encoeff_k_global->isHidden());
    EXPECT_TRUE(form->enUxbxarea->isHidden());

    auto* box = TElement::Create<TElemItemStoreBox>(wall, QStringLiteral("Caisson"));
    box->SetArea_B(1.0, false, false, false);
    box->SetU_Value(1.0, false, false, false);
    building->ClearModifiedTree();
    auto* boxForm = Open<TfmItemStoreBox>(box);
    ASSERT_NE(boxForm, nullptr);
    EXPECT_FALSE(boxForm->encoeff_k_global->isHidden());
    // With area 1 and U 1, the shown global U equals the item's own ItemU.
    EXPECT_DOUBLE_EQ(boxForm->encoeff_k_global->Value(), box->ItemU());
    boxForm->cbType_ThermalBriges->setCurrentIndex(0);
    emit boxForm->cbType_ThermalBriges->activated(0);
    // The bridge-type list stores index + 1: index 0 stores 1.
    EXPECT_EQ(box->GetType_ThermalBriges(), 1);
}

TEST_F(ItemEditorTest, TranslucentInsulationComesFromTheLibrary)
{
    auto* tiw = TElement::Create<TElemItemIsolatedWall>(wall, QStringLiteral("TIM"));
    tiw->SetArea_B(4.0, false, false, false);
    tiw->SetGlazing(translucent, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmItemIsolatedWall>(tiw);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lcGlz_Type2->Glazing(), translucent);
    // The list holds translucent insulations only, so an ordinary glazing such as "Double" is
    // absent.
    EXPECT_EQ(form->lcGlz_Type2->findText(QStringLiteral("Double")), -1);
    // The shown combined U is the element's ComputeCombinedU(2) rounded to 2 digits. Opening the
    // editor writes nothing.
    EXPECT_DOUBLE_EQ(form->encoeff_k_global2->Value(), RoundDigits(tiw->ComputeCombinedU(2), 2));
    EXPECT_FALSE(building->IsTreeModified());

    TGlazing* answer = cover;
    // Replaces the library picker with one that answers whatever answer holds at click time.
    TGlazingCombo::EditGlazings() = [&](TGlazing*, int) { return answer; };
    form->bbShowGlazing->click();
    // A collector cover picked from the library is refused, so the glazing stays as it was.
    EXPECT_EQ(tiw->GetGlazing(), translucent) << "a collector cover is refused";
    form->lcGlz_Type2->setCurrentIndex(0);
    // Entry 0 clears the glazing to null, which makes the next accepted pick a visible change.
    emit form->lcGlz_Type2->activated(0);
    EXPECT_EQ(tiw->GetGlazing(), nullptr);
    answer = translucent;
    form->bbShowGlazing->click();
    EXPECT_EQ(tiw->GetGlazing(), translucent);

    // The frame fraction is typed as a percentage: 25 is stored as 0.25. The length field writes
    // Length2.
    TypeInto(form->enFrm_Fraction2, QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(tiw->GetFrm_Fraction2(), 0.25);
    TypeInto(form->enLength, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(tiw->GetLength2(), 3);
}

TEST_F(ItemEditorTest, UxbxAreaFollowsEveryInputAtOnce)
{
    // Typed area and U show in U x b x area without reopening the editor.
    auto* door = TElement::Create<TElemItemDoor>(wall, QStringLiteral("Porte"));
    auto* surface = TElement::Create<TElemItemPartSurf>(wall, QStringLiteral("P1"));
    auto* box = TElement::Create<TElemItemStoreBox>(wall, QStringLiteral("Caisson"));
    building->ClearModifiedTree();
    for (TElemItem* item : std::initializer_list<TElemItem*>{door, surface, box}) {
        SCOPED_TRACE(item->Name().toStdString());
        item->OpenEditor();
        // All three editors are reached through the TfmItemLayered base, which gives them the
        // shared area, U and U × b × area fields.
        auto* form = dynamic_cast<TfmItemLayered*>(item->Editor());
        ASSERT_NE(form, nullptr);
        EXPECT_DOUBLE_EQ(form->enUxbxarea->Value(), 0);
        TypeInto(form->enArea_B, QStringLiteral("2"));
        TypeInto(form->enU_Value1, QStringLiteral("1.5"));
        const double first = form->enUxbxarea->Value();
        // The expected figure comes from the item's own area, heat loss per area and mean
        // reduction factor, rounded to 1 digit, so it follows whatever b the wall gives.
        EXPECT_DOUBLE_EQ(first, RoundDigits(item->ItemArea() * item->HPerArea() * item->MeanReductionFactor(), 1));
        EXPECT_GT(first, 0);
        TypeInto(form->enArea_B, QStringLiteral("4"));
        // After area 4 is typed with U unchanged, the field doubles at once without the editor
        // being reopened.
        EXPECT_DOUBLE_EQ(form->enUxbxarea->Value(), 2 * first) << "twice the area";
        form->close();
    }
}

TEST_F(ItemEditorTest, DoorAreaIsPerDoorAndTheTotalsCountEveryDoor)
{
    auto* door = TElement::Create<TElemItemDoor>(wall, QStringLiteral("Porte"));
    door->SetU_Value(2.0, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmItemDoor>(door);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("la__AreaPerElement"))->text(),
              QString::fromUtf8("Surface d'un élément [m²]"));
    TypeInto(form->enArea_B, QStringLiteral("1.5"));
    TypeInto(form->enNbObjects, QStringLiteral("3"));
    // The area is per door, so 1.5 m² × 3 doors shows a total of 4.50.
    EXPECT_EQ(form->enTotalArea->text(), QStringLiteral("4.50"));
    // U × b × area counts one door: 1.5 × 2.0 gives 3.0 here. The total field multiplies it by the
    // 3 doors to give 9.00.
    EXPECT_DOUBLE_EQ(form->enUxbxarea->Value(), 3.0) << "one door";
    EXPECT_EQ(form->enUxbxareaTotal->text(), QStringLiteral("9.00")) << "three doors, as the proof counts them";
}

// While its wall waits for its zone (against a zone, none chosen), b is formed
// by none: every item's figure drawn from it stays empty and says why, as the
// wall's own window does, and shows once the zone is chosen.
TEST_F(ItemEditorTest, UxbxAreaShowsOnlyOnceTheWallsZoneIsChosen)
{
    auto* office = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    // The wall is against a zone, but no zone is linked yet.
    wall->SetAgainst_P(agZone, false, false, false);
    const auto layered = [&](auto* item) -> TElemItem* {
        item->SetArea_B(2.0, false, false, false);
        item->SetU_Value(1.5, false, false, false);
        return item;
    };
    const auto glazed = [&](auto* item, TGlazing* glazing) -> TElemItem* {
        item->SetArea_B(2.0, false, false, false);
        item->SetGlazing(glazing, false, false, false);
        return item;
    };
    // One item of each kind, all on the same wall, each with area 2 and a U or a glazing, so every
    // U × b × area field has inputs.
    const std::vector<TElemItem*> items{
        Window(wall, clear),
        layered(TElement::Create<TElemItemDoor>(wall, QStringLiteral("Porte"))),
        layered(TElement::Create<TElemItemPartSurf>(wall, QStringLiteral("P1"))),
        layered(TElement::Create<TElemItemStoreBox>(wall, QStringLiteral("Caisson"))),
        glazed(TElement::Create<TElemItemIsolatedWall>(wall, QStringLiteral("Isolation")), translucent),
        glazed(TElement::Create<TElemItemWinColl>(wall, QStringLiteral("Capteur")), cover),
    };
    building->ClearModifiedTree();
    const QString why =
        QStringLiteral(u"Contre zone, aucune zone choisie\u00A0: le calcul attend que vous la choisissiez dans la liste.");
    for (TElemItem* item : items) {
        SCOPED_TRACE(item->Name().toStdString());
        // Each pass unlinks the wall again, since the previous pass linked the office. Every
        // editor thus opens in the waiting state.
        wall->SetLink(nullptr);
        wall->SetAgainst_P(agZone, false, false, false);
        item->OpenEditor();
        auto* form = dynamic_cast<TfmElement*>(item->Editor());
        ASSERT_NE(form, nullptr);
        // Every field whose name starts with enUxbxarea is checked, which includes the door's
        // total as well as its per-door figure.
        const auto fields = form->findChildren<TNumericEdit*>(QRegularExpression(QStringLiteral("^enUxbxarea")));
        ASSERT_FALSE(fields.isEmpty());
        for (TNumericEdit* field : fields) {
            EXPECT_EQ(field->text(), QString()) << field->objectName().toStdString();
            EXPECT_EQ(field->toolTip(), why) << field->objectName().toStdString();
        }
        wall->SetLink(office);
        // Once the zone is linked, UpdateControls alone fills the fields and clears the hint,
        // without the editor being reopened.
        form->UpdateControls();
        for (TNumericEdit* field : fields) {
            EXPECT_NE(field->text(), QString()) << field->objectName().toStdString();
            EXPECT_TRUE(field->toolTip().isEmpty()) << field->objectName().toStdString();
        }
        form->close();
    }
}
