// The envelope editor as a person uses it: geometry and derived areas, the
// radiative and bridge fields, the situation with its links and repairs, the
// U value fixed or from layers, the comfort warnings and what each norm
// family shows.
#include "ui_envelope_fixture.h"

#include "envelope/uElemEnvWalls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// isHidden reports an explicit hide even on a form never put on screen, where isVisible would be
// false for every widget.
bool Shown(const QWidget* w) { return !w->isHidden(); }

} // namespace

TEST_F(EnvelopeEditorTest, LoadingShowsTheSurfaceAndEditsWriteTheirProperty)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Façade"));
    wall->SetArea_B(25.0, false, false, false);
    wall->SetOrientation(135.0, false, false, false);
    wall->SetEmissivity(0.85, false, false, false);
    wall->SetType_ThermalBriges(3, false, false, false);
    // The modified flags and the change counter are reset after setup, so the first checks prove
    // that loading writes nothing.
    building->ClearModifiedTree();
    changes = 0;

    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enArea_B->text(), QStringLiteral("25.00"));
    // With no items on the wall, the remaining area equals the gross area of 25.
    EXPECT_EQ(form->enRemainingArea->text(), QStringLiteral("25.00"));
    // Orientation shows one decimal, unlike the two of the area fields.
    EXPECT_EQ(form->enOrientation->text(), QStringLiteral("135.0"));
    EXPECT_EQ(form->enEmissivity->text(), QStringLiteral("0.85")) << "a fraction, as in the material library";
    EXPECT_EQ(form->cbType_ThermalBriges->currentData().toInt(), 3);
    EXPECT_TRUE(form->rb__against_0_Enveloppe->isChecked());
    EXPECT_TRUE(form->rg__U_ValueFixed->isChecked());
    EXPECT_FALSE(building->IsTreeModified()) << "loading writes nothing";
    EXPECT_EQ(changes, 0);

    // The gross area updates the remaining area at once.
    TypeInto(form->enArea_B, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(wall->GetArea_B(), 30);
    EXPECT_EQ(form->enRemainingArea->text(), QStringLiteral("30.00"));
    EXPECT_TRUE(wall->Modified());

    // Per-cent fields hold fractions with the digits shown in per cent.
    form->ck__B_Radiatif->click();
    EXPECT_EQ(wall->GetB_Radiatif(), 1);
    EXPECT_TRUE(form->enEmissivity->isEnabled());
    TypeInto(form->enEmissivity, QStringLiteral("0.93456"));
    // The stored fraction keeps four decimals, so 0.93456 becomes 0.9346 and not 0.93.
    EXPECT_DOUBLE_EQ(wall->GetEmissivity(), 0.9346) << "four digits as the field shows them, not 0.93";
    TypeInto(form->enEmissivity, QStringLiteral("1.2"));
    // 1.2 is above the field's limit and is stored as 1.0.
    EXPECT_DOUBLE_EQ(wall->GetEmissivity(), 1.0) << "the emissivity stays at most 1";

    // Index 4 carries bridge type 5, which shows again that the combo's data is the written code.
    form->cbType_ThermalBriges->setCurrentIndex(4);
    emit form->cbType_ThermalBriges->activated(4);
    EXPECT_EQ(wall->GetType_ThermalBriges(), 5);
    TypeInto(form->enU_Value_Lin, QStringLiteral("0.35"));
    EXPECT_DOUBLE_EQ(wall->GetU_Value_Lin(), 0.35);
    // 200.04 is stored as 200.0, the figure the one-decimal field displays.
    TypeInto(form->enOrientation, QStringLiteral("200.04"));
    EXPECT_DOUBLE_EQ(wall->GetOrientation(), 200.0) << "the displayed number";
}

TEST_F(EnvelopeEditorTest, InheritedValuesShowGreenAndEachCapacityItsOwnProperty)
{
    // The model sets Cm 120 and Cm2 40; the instance overrides only Cm2 with 60. Calculation type
    // 6 is needed for the capacity fields to show.
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur type"));
    model->SetCm(120.0, false, false, false);
    model->SetCm2(40.0, false, false, false);
    auto* wall = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(zone, model, QStringLiteral("Mur")));
    wall->SetCm2(60.0, false, false, false);
    core.SetCalcType(6);
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enCm1->text(), QStringLiteral("120.00"));
    EXPECT_EQ(form->enCm2->text(), QStringLiteral("60.00"));
    EXPECT_EQ(TfmElement::FontColor(form->enCm1), kGreen);
    // The field with an own value is black, and the fields still coming from the model are green.
    EXPECT_EQ(TfmElement::FontColor(form->enCm2), kBlack);
    EXPECT_EQ(TfmElement::FontColor(form->enU_Value1), kGreen);
    EXPECT_EQ(TfmElement::FontColor(form->enTemp_Adj), kGreen);
    // enCm1 writes Cm only: Cm2 keeps its own 60, and only enCm1 turns black.
    TypeInto(form->enCm1, QStringLiteral("90"));
    EXPECT_DOUBLE_EQ(wall->GetCm(), 90);
    EXPECT_DOUBLE_EQ(wall->GetCm2(), 60);
    EXPECT_EQ(TfmElement::FontColor(form->enCm1), kBlack);
}

TEST_F(EnvelopeEditorTest, WhatEachNormFamilyShows)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    // Against_P 1 gives the wall a ground page, so hiding that page for one type is visible.
    wall->SetAgainst_P(1, false, false, false);
    struct Case {
        int calcType;
        bool sbem;
    };
    // Types 0, 4 and 5 share one layout and type 6 the other, marked sbem; each pass checks the
    // widgets that differ between them.
    for (const Case c : {Case{0, false}, Case{4, false}, Case{5, false}, Case{6, true}}) {
        core.SetCalcType(c.calcType);
        auto* form = Open<TfmEnveloppe>(wall);
        ASSERT_NE(form, nullptr);
        // The explicit load applies the calculation type just set. CloseEditors at the end of the
        // pass makes the next pass open a fresh form.
        form->LoadFromElement();
        SCOPED_TRACE(c.calcType);
        EXPECT_EQ(Shown(form->pcAgainst), !c.sbem) << "the ground page";
        EXPECT_EQ(Shown(form->gb__ThermalBridge), !c.sbem);
        EXPECT_EQ(Shown(form->ck__B_Radiatif), !c.sbem);
        EXPECT_EQ(Shown(form->enEmissivity), !c.sbem);
        // Absorption is editable only where the radiative fields are hidden.
        EXPECT_EQ(form->enAbsorption->isEnabled(), c.sbem) << "absorption without radiative balance";
        for (QWidget* w : QList<QWidget*>{form->enCm1, form->enCm2, form->ckSBEMMetal_Cladding, form->enCm1Calc})
            EXPECT_EQ(Shown(w), c.sbem) << w->objectName().toStdString();
        EXPECT_EQ(form->enCm1->isEnabled(), c.sbem) << "capacities editable with a fixed U only under SBEM";
        wall->CloseEditors();
    }
}

TEST_F(EnvelopeEditorTest, SituationButtonsWriteTheAdjacencyAndLinks)
{
    // The wall belongs to the zone, so the building's other zone, the room, is the only one the
    // list can offer.
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->cbZone_Adj->count(), 1) << "the other zone of the building";
    EXPECT_TRUE(form->rb__against_3_Enveloppe->isEnabled());
    EXPECT_FALSE(form->cbZone_Adj->isEnabled());

    // "contre zone" chooses no zone for the user: the list waits for one.
    form->rb__against_3_Enveloppe->click();
    EXPECT_EQ(wall->GetAgainst_P(), 3);
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_EQ(form->cbZone_Adj->currentIndex(), -1);
    EXPECT_TRUE(form->cbZone_Adj->isEnabled());
    EXPECT_TRUE(Shown(form->laSituationState));
    EXPECT_EQ(form->laSituationState->text(),
              QStringLiteral(u"Contre zone, aucune zone choisie\u00A0: le calcul attend que vous la choisissiez dans la liste."));
    // Choosing the list's entry links the wall to the room, hides the state label and turns the
    // situation page to the zone page.
    form->cbZone_Adj->setCurrentIndex(0);
    emit form->cbZone_Adj->activated(0);
    EXPECT_EQ(wall->Link(), room);
    EXPECT_FALSE(Shown(form->laSituationState));
    EXPECT_TRUE(Shown(form->pcAgainst));
    EXPECT_EQ(form->pcAgainst->currentWidget(), form->tsAgainstZone);

    // The air between zones: fixed or monthly.
    form->rb__Air_Change2->click();
    EXPECT_EQ(wall->GetAir_Change(), 2);
    EXPECT_FALSE(form->enSAir_Change_Day->isEnabled());
    EXPECT_TRUE(form->enSAir_Change_Mean->isEnabled());
    TypeInto(form->enSAir_Change_Mean, QStringLiteral("0.75"));
    EXPECT_DOUBLE_EQ(wall->GetSAir_Change_Mean(), 0.75);

    // Against an unheated space: the link goes, the first kind is chosen.
    form->rb__against_2_Enveloppe->click();
    EXPECT_EQ(wall->GetAgainst_P(), 2);
    EXPECT_EQ(wall->GetAgainst_S(), 0);
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_EQ(form->cb__AgainstNotHeated_Enveloppe->currentIndex(), 0);
    EXPECT_TRUE(form->cb__AgainstNotHeated_Enveloppe->isEnabled());
    EXPECT_TRUE(form->pcAgainst->isHidden());
    // Kind 7 is written from index 7, so here each item's code equals its index.
    form->cb__AgainstNotHeated_Enveloppe->setCurrentIndex(7);
    emit form->cb__AgainstNotHeated_Enveloppe->activated(7);
    EXPECT_EQ(wall->GetAgainst_S(), 7);

    // A neighbouring heated building at a temperature.
    form->rb__against_4_Enveloppe->click();
    EXPECT_EQ(wall->GetAgainst_P(), 4);
    EXPECT_EQ(wall->GetAgainst_S(), 0);
    EXPECT_TRUE(form->enTemp_Adj->isEnabled());
    TypeInto(form->enTemp_Adj, QStringLiteral("18.5"));
    EXPECT_DOUBLE_EQ(wall->GetTemp_Adj(), 18.5);

    // Ground: the earth page with the floor at the foot of the wall.
    auto* floor = TElement::Create<TElemEnvFloor>(zone, QStringLiteral("Dalle"));
    form->LoadFromElement();
    form->rb__against_1_Enveloppe->click();
    EXPECT_EQ(wall->GetAgainst_P(), 1);
    EXPECT_EQ(form->pcAgainst->currentWidget(), form->tsAgainstEarth);
    ASSERT_EQ(form->cbFloor_adj->count(), 2);
    EXPECT_EQ(form->cbFloor_adj->itemText(0), QStringLiteral("---"));
    form->cbFloor_adj->setCurrentIndex(1);
    emit form->cbFloor_adj->activated(1);
    EXPECT_EQ(wall->Link(), floor);
    EXPECT_EQ(wall->GetAgainst_P(), 1);
    EXPECT_FALSE(form->cbFloor_adj->isHidden());
    // A wall hides the thickness field, which floors show.
    EXPECT_TRUE(form->enThickness->isHidden()) << "the wall thickness belongs to floors";
    TypeInto(form->enDepth, QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(wall->GetDepth(), 2.5);
}

TEST_F(EnvelopeEditorTest, GroundFieldsFollowTheKindAndTheCalculationMethod)
{
    // A floor against the ground shows perimeter and thickness but no floor list, since it is the
    // floor itself.
    auto* floor = TElement::Create<TElemEnvFloor>(zone, QStringLiteral("Dalle"));
    floor->SetAgainst_P(1, false, false, false);
    auto* form = Open<TfmEnveloppe>(floor);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->cbFloor_adj->isHidden());
    EXPECT_FALSE(form->enPerimeter->isHidden());
    EXPECT_FALSE(form->enThickness->isHidden());
    // The ground calculation checkbox hides the thickness. A roof with the same settings hides the
    // perimeter and the floor list as well.
    form->ck__GroundCalc->click();
    EXPECT_EQ(floor->GetGroundCalc(), 1);
    EXPECT_FALSE(form->enPerimeter->isHidden()) << "a floor keeps its perimeter";
    EXPECT_TRUE(form->enThickness->isHidden());

    auto* roof = TElement::Create<TElemEnvRoof>(zone, QStringLiteral("Toit"));
    roof->SetAgainst_P(1, false, false, false);
    roof->SetGroundCalc(1, false, false, false);
    auto* roofForm = Open<TfmEnveloppe>(roof);
    ASSERT_NE(roofForm, nullptr);
    EXPECT_TRUE(roofForm->enPerimeter->isHidden());
    EXPECT_TRUE(roofForm->cbFloor_adj->isHidden());
}

TEST_F(EnvelopeEditorTest, ZoneSituationIsUnavailableWithoutALinkableZone)
{
    // A wall of the unheated room has no zone to list, so "against a zone" cannot be chosen.
    auto* wall = TElement::Create<TElemEnvWalls>(room, QStringLiteral("Mur de cave"));
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbZone_Adj->count(), 0);
    EXPECT_FALSE(form->rb__against_3_Enveloppe->isEnabled());
}

TEST_F(EnvelopeEditorTest, LoadingRepairsASituationThatNoLongerFits)
{
    // Against a zone, its own choice, but no zone can be listed (a wall of an
    // unheated room, a wall of the only zone): the window shows what stands
    // and leaves it; the check asks for another situation.
    auto* cellarWall = TElement::Create<TElemEnvWalls>(room, QStringLiteral("Mur de cave"));
    // Both walls are set to code 3, agZone. Once the room is trashed, the zone has no other zone
    // to list, and the cellar wall never had one.
    cellarWall->SetAgainst_P(3, false, false, false);
    auto* onlyZone = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur seul"));
    onlyZone->SetAgainst_P(3, false, false, false);
    room->MoveToTrash();
    for (TElemEnvWalls* w : {cellarWall, onlyZone}) {
        SCOPED_TRACE(w->Name().toStdString());
        building->ClearModifiedTree();
        changes = 0;
        auto* form = Open<TfmEnveloppe>(w);
        ASSERT_NE(form, nullptr);
        // Opening must keep agZone and write nothing, even though no zone can be chosen; Check
        // then reports a problem instead.
        EXPECT_EQ(w->GetAgainst_P(), agZone);
        EXPECT_FALSE(w->Modified()) << "opening a window changes nothing";
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked());
        EXPECT_TRUE(Shown(form->laSituationState));
        EXPECT_NE(w->Check(0, nullptr), 0) << "the calculation waits";
    }
    // The room is restored before the second part, which links a wall to it.
    room->RestoreFromTrash();

    // A link that does not fit the situation is removed.
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    // A link to the room, with the situation then set to 2, no longer fits; opening the form
    // removes the link but keeps situation 2.
    wall->SetLink(room);
    ASSERT_EQ(wall->Link(), room);
    wall->SetAgainst_P(2, false, false, false);
    auto* wallForm = Open<TfmEnveloppe>(wall);
    ASSERT_NE(wallForm, nullptr);
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_EQ(wall->GetAgainst_P(), 2);
    EXPECT_TRUE(wallForm->rb__against_2_Enveloppe->isChecked());
}

// A model lists no zone to link to, and its instances carry the links:
// opening its window leaves its situation, and so its instances', alone.
TEST_F(EnvelopeEditorTest, OpeningAModelsWindowKeepsItsSituation)
{
    // The model is against a zone and its instance holds the link to the room; opening the model's
    // form must leave both, and the link, as they were.
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur contre cave"));
    model->SetAgainst_P(agZone, false, false, false);
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->SetLink(room);
    ASSERT_TRUE(wall->AttachToModel(model));
    ASSERT_EQ(wall->Link(), room);
    building->ClearModifiedTree();
    changes = 0;
    auto* form = Open<TfmEnveloppe>(model);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(model->GetAgainst_P(), agZone);
    EXPECT_EQ(wall->GetAgainst_P(), agZone);
    EXPECT_EQ(wall->Link(), room);
    EXPECT_EQ(changes, 0) << "opening a window changes nothing";
    EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked());
}

TEST_F(EnvelopeEditorTest, ComfortWarningsCompareTheMeanUWithTheLimitOfTheSituation)
{
    // Each case sets a kind, a situation, a depth and a U on a 10 m² surface and says whether the
    // comfort warning shows.
    struct Case {
        TElementType kind;
        int against;
        double depth;
        double u;
        bool warned;
    };
    // Against the exterior a wall warns at 0.45 but not at 0.40; against an unheated space at 0.65
    // but not 0.55. A roof warns at 0.55, a floor on the ground depends on its depth, and a
    // neighbour at 2.00 never warns.
    const Case cases[] = {
        {eltElemEnvWalls, 0, 0, 0.45, true},  {eltElemEnvWalls, 0, 0, 0.40, false},
        {eltElemEnvWalls, 2, 0, 0.55, false}, {eltElemEnvWalls, 2, 0, 0.65, true},
        {eltElemEnvRoof, 2, 0, 0.55, true},   {eltElemEnvFloor, 1, 3, 0.55, false},
        {eltElemEnvFloor, 1, 1, 0.55, true},  {eltElemEnvWalls, 4, 0, 2.00, false},
    };
    for (const Case& c : cases) {
        // KindClass gives the class for each kind, so one loop covers walls, roofs and floors
        // under the zone.
        TElement* e = TElement::CreateNew(*core.KindClass(c.kind), zone);
        auto* s = static_cast<TElemEnveloppe*>(e);
        s->SetArea_B(10.0, false, false, false);
        s->SetU_Value(c.u, false, false, false);
        s->SetAgainst_P(c.against, false, false, false);
        s->SetDepth(c.depth, false, false, false);
        auto* form = Open<TfmEnveloppe>(s);
        ASSERT_NE(form, nullptr);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " against " << c.against << " U " << c.u);
        EXPECT_EQ(Shown(form->im__SIA180), c.warned);
        // The other limit indicator stays hidden under the default calculation type.
        EXPECT_TRUE(form->imUNICheck->isHidden());
    }

    // A bridge of the surface counts in the mean U.
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Pont"));
    wall->SetArea_B(10.0, false, false, false);
    wall->SetU_Value(0.35, false, false, false);
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->im__SIA180->isHidden());
    TypeInto(form->enLength1, QStringLiteral("4"));
    TypeInto(form->enU_Value_Lin, QStringLiteral("0.2"));
    EXPECT_FALSE(form->im__SIA180->isHidden()) << "(0.35 x 10 + 0.2 x 4) / 10 = 0.43";

    // Under SBEM no warning at all.
    core.SetCalcType(6);
    form->LoadFromElement();
    EXPECT_TRUE(form->im__SIA180->isHidden());
}

TEST_F(EnvelopeEditorTest, ItalianLimitWarningNamesTheLimitAndTheUItCompares)
{
    // U 0.31 is shown; the check compares U with the surface's own bridge,
    // (0.31 x 10 + 0.1 x 4) / 10 = 0.35, and the hint names that one.
    TElement::SetItalianULimitFunction([](TElement* e) { return e->HPerArea() > 0.34 ? 0.34 : -1.0; });
    auto* floor = TElement::Create<TElemEnvFloor>(zone, QStringLiteral("Dalle"));
    floor->SetArea_B(10.0, false, false, false);
    floor->SetU_Value(0.31, false, false, false);
    floor->SetLength(4.0, false, false, false);
    floor->SetU_Value_Lin(0.1, false, false, false);
    // Type 5 is the type this indicator appears under.
    core.SetCalcType(5);
    auto* form = Open<TfmEnveloppe>(floor);
    TElement::SetItalianULimitFunction(nullptr);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enU_Value1->text(), QStringLiteral("0.31"));
    EXPECT_FALSE(form->imUNICheck->isHidden());
    // The tooltip names the mean U with the surface's own bridge, 0.35, and the limit 0.34, not
    // the shown 0.31.
    EXPECT_EQ(form->imUNICheck->toolTip(),
              QString::fromUtf8("Valeur limite dépassée\u00a0! U avec les ponts thermiques propres de l'élément\u00a0: "
                                "0.35 W/(m²·K), limite\u00a0: 0.34 W/(m²·K)"));
    // The other comfort warning does not show under this type.
    EXPECT_TRUE(form->im__SIA180->isHidden());
}

TEST_F(EnvelopeEditorTest, UValueFixedOrFromTheLayerEditor)
{
    // With a fixed U of 0.8, the U field is editable and the layer button is disabled. The
    // computed U field is empty rather than showing a marker.
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur nord"));
    wall->SetArea_B(10.0, false, false, false);
    wall->SetAgainst_P(2, false, false, false);
    wall->SetU_Value(0.8, false, false, false);
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->enU_Value1->isEnabled());
    EXPECT_FALSE(form->bbEditMaterials->isEnabled());
    EXPECT_EQ(form->enU_Value1Calc->text(), QString()) << "no layers: no U, not a marker";

    TypeInto(form->enU_Value1, QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(wall->GetU_Value(), 0.25);
    EXPECT_EQ(wall->GetU_Element_calculated(), 0);

    // Switching to the layers writes U_Element_calculated 1, locks the fixed U and enables the
    // layer button.
    form->rg__U_ValueCalc->click();
    EXPECT_EQ(wall->GetU_Element_calculated(), 1);
    EXPECT_FALSE(form->enU_Value1->isEnabled());
    EXPECT_TRUE(form->bbEditMaterials->isEnabled());

    // The layer editor gets the surface's data and its answer is stored.
    QString title;
    int flow = 0;
    int situation = -1;
    // The runner replaces the layer editor. It records the title, flow and situation it gets, and
    // answers with two layers and a ventilated wall.
    SetWallLayersRunner([&](const QString& t, unsigned char, unsigned char f, TMaterialEditInfo& info,
                            int& ventilated, int s) {
        title = t;
        flow = f;
        situation = s;
        info.Sections = {{TMatLayer{concrete, 0.2}, TMatLayer{wool, 0.16}}};
        ventilated = 1;
        return true;
    });
    form->bbEditMaterials->click();
    EXPECT_EQ(title, QStringLiteral("Mur nord"));
    // A wall passes flow 3, and the situation passed is its Against_P, 2.
    EXPECT_EQ(flow, 3);
    EXPECT_EQ(situation, 2);
    // Both returned layers are stored and the ventilated flag is written.
    EXPECT_EQ(wall->GetU_Element_Type().count(), 2);
    EXPECT_EQ(wall->GetVentilatedWall(), 1);
    const double layerU = wall->ComputeLayerU();
    ASSERT_GT(layerU, 0);
    // The computed U field shows ComputeLayerU with two decimals.
    EXPECT_EQ(form->enU_Value1Calc->text(), QString::number(layerU, 'f', 2));
    EXPECT_EQ(form->enCm1Calc->Value() >= 0, true);

    // Cancelled: nothing changes.
    SetWallLayersRunner([&](const QString&, unsigned char, unsigned char, TMaterialEditInfo& info, int&, int) {
        info.Sections.clear();
        return false;
    });
    form->bbEditMaterials->click();
    EXPECT_EQ(wall->GetU_Element_Type().count(), 2);
}

TEST_F(EnvelopeEditorTest, CompassPickerSetsTheOrientationAndModelsHaveNone)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->SetOrientation(92.5, false, false, false);
    int given = -1;
    // The picker gets the current orientation rounded to a whole degree, 92.5 giving 92 with ties
    // to even, and its 270 is written back.
    TfmEnveloppe::SetOrientationPicker([&](int current, double& chosen) {
        given = current;
        chosen = 270;
        return true;
    });
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    form->buRosevent->click();
    EXPECT_EQ(given, 92) << "the orientation rounded to a whole degree, ties to even";
    EXPECT_DOUBLE_EQ(wall->GetOrientation(), 270);

    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur type"));
    // A model has no orientation, compass button or information box.
    auto* modelForm = Open<TfmEnveloppe>(model);
    ASSERT_NE(modelForm, nullptr);
    EXPECT_TRUE(modelForm->enOrientation->isHidden());
    EXPECT_TRUE(modelForm->buRosevent->isHidden());
    EXPECT_TRUE(modelForm->gb__Information->isHidden());
}

TEST_F(EnvelopeEditorTest, PaletteOffersTheItemsOfTheSurface)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    // The wall has one palette, TopToolEnv, with 8 kinds, and the first three tabs come in this
    // order.
    ASSERT_EQ(form->Palettes().size(), 1);
    EXPECT_EQ(form->Palettes().at(0).Name, QStringLiteral("TopToolEnv"));
    EXPECT_EQ(form->Palettes().at(0).Kinds.size(), 8);
    EXPECT_EQ(form->pcInfo->widget(0), form->ts__General);
    EXPECT_EQ(form->pcInfo->widget(1), form->ts__Elements);
    EXPECT_EQ(form->pcInfo->widget(2), form->ts__Situation);
    // PaletteButtonIndex finds the button for the linear bridge kind. Clicking it through
    // btnModelClick adds exactly one child of that kind to the wall.
    const int bridge = form->PaletteButtonIndex(eltElemItemThermLin);
    ASSERT_GE(bridge, 0);
    form->btnModelClick(bridge);
    ASSERT_EQ(wall->Children().size(), 1);
    EXPECT_EQ(wall->Children().at(0)->ElementType(), eltElemItemThermLin);
}

TEST_F(EnvelopeEditorTest, LinkingToAZoneUpdatesThatZonesOpenEditor)
{
    // The cellar wall and the room's figures give the room a temperature. The zone wall, with U 2
    // over 40 m², adds heat once it is linked.
    auto* cellarWall = TElement::Create<TElemEnvWalls>(room, QStringLiteral("Mur de cave"));
    cellarWall->SetArea_B(30.0, false, false, false);
    cellarWall->SetU_Value(1.0, false, false, false);
    room->SetVolume_net(60.0, false, false, false);
    room->SetArea_B(25.0, false, false, false);
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->SetArea_B(40.0, false, false, false);
    wall->SetU_Value(2.0, false, false, false);
    // The room's editor is opened through the base type, and its temperature field is found by
    // object name.
    auto* roomForm = Open<TfmElement>(room);
    ASSERT_NE(roomForm, nullptr);
    auto* tint = roomForm->findChild<TNumericEdit*>(QStringLiteral("enTint"));
    ASSERT_NE(tint, nullptr);
    const QString before = tint->text();
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    // Linking the zone wall to the room must update the room's open editor without reloading it.
    form->rb__against_3_Enveloppe->click();
    form->cbZone_Adj->setCurrentIndex(0);
    emit form->cbZone_Adj->activated(0);
    ASSERT_EQ(wall->Link(), room);
    EXPECT_NE(tint->text(), before) << "the cellar is warmed by the zone beyond the wall";
    EXPECT_EQ(tint->text(), QString::number(RoundDigits(room->GetTemperature(1), 1)));
}

// A wall against the ground linked to the floor at its foot: "against a
// zone" clicked once holds. The floor link goes, the zone list opens with no
// zone chosen, and the check list asks for the zone.
TEST_F(EnvelopeEditorTest, AgainstAZoneClickedOnAGroundWallHoldsAtOnce)
{
    // The buried wall starts against the ground, linked to the floor at its foot.
    auto* floor = TElement::Create<TElemEnvFloor>(zone, QStringLiteral("Dalle"));
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur enterré"));
    wall->SetAgainst_P(agGround, false, false, false);
    wall->SetLink(floor);
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->rb__against_1_Enveloppe->isChecked());
    // One click on "against a zone" must hold: the floor link goes, no zone is chosen, and the
    // exterior button does not come back checked.
    form->rb__against_3_Enveloppe->click();
    EXPECT_EQ(wall->GetAgainst_P(), agZone);
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked());
    EXPECT_FALSE(form->rb__against_0_Enveloppe->isChecked());
    EXPECT_TRUE(form->cbZone_Adj->isEnabled());
    EXPECT_EQ(form->cbZone_Adj->currentIndex(), -1) << "no zone is chosen for the user";
    EXPECT_EQ(form->laSituationState->text(),
              QStringLiteral(u"Contre zone, aucune zone choisie\u00A0: le calcul attend que vous la choisissiez dans la liste."));
    QStringList errors;
    // Check fills the error list with the missing zone, naming the wall and its zone.
    EXPECT_NE(wall->Check(0, &errors), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("Zone adjacente non choisie dans Mur enterré (Logement)")))
        << errors.join(u'\n').toStdString();
    form->cbZone_Adj->setCurrentIndex(0);
    emit form->cbZone_Adj->activated(0);
    EXPECT_EQ(wall->Link(), room);
    // Once a zone is chosen, the wall no longer awaits its adjacency.
    EXPECT_FALSE(wall->AwaitsAdjacency());

    // Opened again against its zone, the window shows the air flow to it.
    wall->CloseEditors();
    form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    form->show();
    form->pcInfo->setCurrentWidget(form->ts__Situation);
    QApplication::processEvents();
    EXPECT_TRUE(form->gb__AirRenewWithZone->isVisible());
    EXPECT_TRUE(form->enSAir_Change_Day->isVisible());
}

// A wall waiting for its zone in the trash: its window opened, or the
// situation it stands in clicked again, keeps the link to restore; another
// situation chosen forgets it.
TEST_F(EnvelopeEditorTest, OnlyAnotherSituationChosenForgetsTheLinkToRestore)
{
    // Each choice runs on a fresh wall linked to the room, with the room trashed. waits says
    // whether the link to restore, and with it the zone situation, must survive.
    const struct {
        const char* what;
        std::function<void(TfmEnveloppe*)> choose;
        bool waits;
    } choices[] = {
        {"window opened", [](TfmEnveloppe*) {}, true},
        {"exterior clicked again", [](TfmEnveloppe* f) { f->rb__against_0_Enveloppe->click(); }, true},
        {"unheated space", [](TfmEnveloppe* f) { f->rb__against_2_Enveloppe->click(); }, false},
        {"neighbouring building", [](TfmEnveloppe* f) { f->rb__against_4_Enveloppe->click(); }, false},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.what);
        auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
        wall->SetLink(room);
        room->MoveToTrash();
        ASSERT_EQ(wall->LinkToRestore(), room);
        auto* form = Open<TfmEnveloppe>(wall);
        ASSERT_NE(form, nullptr);
        c.choose(form);
        EXPECT_EQ(wall->LinkToRestore() != nullptr, c.waits);
        wall->CloseEditors();
        // Restoring the room relinks the wall and brings back agZone only when the link to restore
        // was kept.
        room->RestoreFromTrash();
        EXPECT_EQ(wall->Link() == room, c.waits);
        EXPECT_EQ(wall->GetAgainst_P() == agZone, c.waits);
        // Each pass deletes its wall, and the room was restored, so the next pass starts from the
        // same state.
        delete wall;
    }
}

// A model offers "against a zone" as its instances can have it; a change of
// the model that would cut its instances' links asks first, naming them
// with their zones, and "No" leaves everything as it was. Each instance then
// picks its own zone, keeps following its model, and shows so in green.
TEST_F(EnvelopeEditorTest, ModelSituationCanBeTakenBackAndAsksBeforeUnlinking)
{
    // The model is against a zone and its instance is linked to the room. The hook records caption
    // and text joined by "|" and returns the answer chosen by the test.
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur contre cave"));
    model->SetAgainst_P(agZone, false, false, false);
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->SetLink(room);
    ASSERT_TRUE(wall->AttachToModel(model));
    QStringList asked;
    bool answer = false;
    TfmElement::SetModelQuestion([&](QWidget*, const QString& caption, const QString& text) {
        asked << caption + u'|' + text;
        return answer;
    });
    auto* form = Open<TfmEnveloppe>(model);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rb__against_3_Enveloppe->isEnabled());
    // A model's zone list stays disabled, and the state line says each instance picks its own
    // zone.
    EXPECT_FALSE(form->cbZone_Adj->isEnabled()) << "a model has no zone of its own";
    EXPECT_EQ(form->laSituationState->text(),
              QStringLiteral(u"Chaque élément de ce modèle choisit sa zone dans sa propre fenêtre."));

    // The question lists each instance with its zone and the linked element it would lose, here
    // "Cave".
    const QString question = QStringLiteral(u"Modèle|Ces éléments suivent la situation du modèle «\u00A0Mur contre "
                                            u"cave\u00A0» et perdront leur élément adjacent\u00A0:\n• Mur (Logement)"
                                            u"\u00A0: Cave\n\nChanger la situation du modèle\u00A0?");
    // With answer false, both other situations leave the model at agZone, keep the link and turn
    // the button back to "against a zone".
    for (const auto& [what, choose] :
         std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"exterior", [&] { form->rb__against_0_Enveloppe->click(); }},
             {"unheated space", [&] { form->rb__against_2_Enveloppe->click(); }}}) {
        SCOPED_TRACE(what);
        asked.clear();
        choose();
        EXPECT_EQ(asked, QStringList{question});
        EXPECT_EQ(model->GetAgainst_P(), agZone);
        EXPECT_EQ(wall->Link(), room);
        EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked());
    }

    // With yes, the model and its instance go to the exterior, and the link is cut.
    answer = true;
    form->rb__against_0_Enveloppe->click();
    EXPECT_EQ(model->GetAgainst_P(), agExterior);
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_EQ(wall->GetAgainst_P(), agExterior);

    // Taken back where it was made: no link to cut, the wall will wait for
    // its zone, which the question says.
    asked.clear();
    // Going back to "against a zone" cuts no link, so the question says that the wall will wait
    // for its zone.
    form->rb__against_3_Enveloppe->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral(u"Modèle|Ces éléments suivent la situation du modèle «\u00A0Mur contre "
                                                u"cave\u00A0» et attendront le choix de leur zone adjacente\u00A0; le "
                                                u"calcul attend jusque-là\u00A0:\n• Mur (Logement)\n\nChanger la "
                                                u"situation du modèle\u00A0?")});
    EXPECT_EQ(model->GetAgainst_P(), agZone);
    EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked());

    auto* wallForm = Open<TfmEnveloppe>(wall);
    ASSERT_NE(wallForm, nullptr);
    EXPECT_TRUE(wallForm->rb__against_3_Enveloppe->isChecked());
    EXPECT_EQ(wallForm->cbZone_Adj->currentIndex(), -1) << "no zone is chosen for the user";
    EXPECT_EQ(wallForm->laSituationState->text(),
              QStringLiteral(u"Contre zone, aucune zone choisie\u00A0: le calcul attend que vous la choisissiez dans la liste."));
    // The instance's situation is still inherited, so its button is drawn green.
    EXPECT_EQ(TfmElement::FontColor(wallForm->rb__against_3_Enveloppe), kGreen);
    wallForm->cbZone_Adj->setCurrentIndex(0);
    emit wallForm->cbZone_Adj->activated(0);
    EXPECT_EQ(wall->Link(), room);
    // Choosing a zone on the instance sets only the link, and Against_P stays inherited.
    EXPECT_TRUE(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited) << "it still follows its model";
    EXPECT_EQ(TfmElement::FontColor(wallForm->rb__against_3_Enveloppe), kGreen);
    EXPECT_TRUE(wallForm->laSituationState->isHidden());

    // Its own choice is its own value, drawn as such.
    wallForm->rb__against_4_Enveloppe->click();
    EXPECT_FALSE(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited);
    EXPECT_EQ(TfmElement::FontColor(wallForm->rb__against_4_Enveloppe), kBlack);
    TfmElement::SetModelQuestion(nullptr);
}

// A wall of the unheated room follows its model: set against a zone, the
// model names it among the walls that will wait, and its window keeps it
// following, saying that another situation must be chosen; set back, the
// model gives it back its situation, with no question.
TEST_F(EnvelopeEditorTest, ModelSetAgainstAZoneAndBackTakesItsInstancesAlong)
{
    // One instance sits in the unheated room and one in the zone; both follow the model.
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur type"));
    model->SetArea_B(10, false, false, false);
    auto* inRoom = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(room, model, QStringLiteral("Mur cave")));
    auto* heatedWall = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(zone, model, QStringLiteral("Mur")));
    QStringList asked;
    TfmElement::SetModelQuestion([&](QWidget*, const QString&, const QString& text) {
        asked << text;
        return true;
    });
    auto* form = Open<TfmEnveloppe>(model);
    ASSERT_NE(form, nullptr);
    // The question lists both walls, each with its zone name, as ones that will wait.
    form->rb__against_3_Enveloppe->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral(u"Ces éléments suivent la situation du modèle «\u00A0Mur type\u00A0» et "
                                                u"attendront le choix de leur zone adjacente\u00A0; le calcul attend "
                                                u"jusque-là\u00A0:\n• Mur cave (Cave)\n• Mur (Logement)\n\nChanger la "
                                                u"situation du modèle\u00A0?")});
    ASSERT_EQ(model->GetAgainst_P(), agZone);

    auto* roomForm = Open<TfmEnveloppe>(inRoom);
    ASSERT_NE(roomForm, nullptr);
    EXPECT_TRUE(roomForm->rb__against_3_Enveloppe->isChecked());
    // The room's wall shows "against a zone" checked but disabled, since it has no zone to choose;
    // its state line asks for another situation.
    EXPECT_FALSE(roomForm->rb__against_3_Enveloppe->isEnabled()) << "no zone to choose";
    EXPECT_EQ(roomForm->laSituationState->text(),
              QStringLiteral(u"Contre zone, mais aucune zone ne peut être choisie pour cet élément\u00A0: le calcul "
                             u"attend que vous choisissiez une autre situation."));
    EXPECT_TRUE(inRoom->Cell(TElemEnveloppe::piAgainst_P).Inherited) << "opening its window changes nothing";
    EXPECT_NE(inRoom->Check(0, nullptr), 0);

    asked.clear();
    // Back to the exterior, no link is cut and no wall waits, so nothing is asked; both instances
    // follow the model again and pass Check.
    form->rb__against_0_Enveloppe->click();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    for (TElemEnvWalls* w : {inRoom, heatedWall}) {
        EXPECT_EQ(w->GetAgainst_P(), agExterior);
        EXPECT_TRUE(w->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        EXPECT_EQ(w->Check(0, nullptr), 0);
    }
    EXPECT_TRUE(roomForm->rb__against_0_Enveloppe->isChecked());
    EXPECT_TRUE(roomForm->laSituationState->isHidden());
    TfmElement::SetModelQuestion(nullptr);
}

// The situation says what stands: exterior while the linked zone is in the
// trash, naming it; against a zone with none chosen for a new instance.
TEST_F(EnvelopeEditorTest, SituationSaysWhatStands)
{
    // While the linked room is in the trash, the wall shows the exterior and the state line names
    // "Cave".
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->SetLink(room);
    room->MoveToTrash();
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rb__against_0_Enveloppe->isChecked());
    EXPECT_EQ(form->laSituationState->text(),
              QStringLiteral(u"Contre l'extérieur jusqu'à ce que «\u00A0Cave\u00A0» soit récupéré de la corbeille."));
    // Restoring the room refreshes the open form: "against a zone" is checked again and the state
    // line hides.
    room->RestoreFromTrash();
    EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked());
    EXPECT_TRUE(form->laSituationState->isHidden());

    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur contre zone"));
    model->SetAgainst_P(agZone, false, false, false);
    // The instance is created with an empty name, so the expected error uses whatever Name()
    // returns.
    auto* instance = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(zone, model, QString()));
    auto* instanceForm = Open<TfmEnveloppe>(instance);
    ASSERT_NE(instanceForm, nullptr);
    EXPECT_TRUE(instanceForm->rb__against_3_Enveloppe->isChecked());
    EXPECT_FALSE(instanceForm->laSituationState->isHidden());
    QStringList errors;
    instance->Check(0, &errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("Zone adjacente non choisie dans %1 (Logement)").arg(instance->Name())))
        << errors.join(u'\n').toStdString();
}

// A reset to the model drops every own value: it names them with their
// values first, and "No" keeps them.
TEST_F(EnvelopeEditorTest, ResetToTheModelNamesTheOwnValuesItDrops)
{
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Kellerdecke"));
    auto* wall = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(zone, model, QStringLiteral("Kellerdecke EG")));
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    QStringList asked;
    bool answer = false;
    TfmElement::SetModelQuestion([&](QWidget*, const QString&, const QString& text) {
        asked << text;
        return answer;
    });
    // Nothing of its own: nothing to lose, nothing asked.
    form->bb__ResetModel->click();
    EXPECT_TRUE(asked.isEmpty());

    // The own area of 105 is named in the question with its caption, unit and two decimals, and
    // "No" keeps it.
    TypeInto(form->enArea_B, QStringLiteral("105"));
    ASSERT_DOUBLE_EQ(wall->GetArea_B(), 105.0);
    form->bb__ResetModel->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral(u"Revenir au modèle «\u00A0Kellerdecke\u00A0» abandonne les valeurs propres de "
                                            u"«\u00A0Kellerdecke EG\u00A0»\u00A0:\n• Surface [m²]\u00A0: 105.00\n\n"
                                            u"Revenir au modèle\u00A0?"));
    EXPECT_DOUBLE_EQ(wall->GetArea_B(), 105.0) << "No keeps the own values";
    answer = true;
    form->bb__ResetModel->click();
    // With yes, the area becomes inherited again and reads the model's 0.
    EXPECT_TRUE(wall->Cell(TElemEnveloppe::piArea_B).Inherited);
    EXPECT_DOUBLE_EQ(wall->GetArea_B(), 0.0);

    // Another situation chosen writes the kind of unheated space with it;
    // its list shows nothing there, and nothing of it is listed: each value
    // as its field shows it.
    answer = false;
    asked.clear();
    // The neighbour button also writes Against_S as an own value, yet the empty kind list text
    // keeps it out of the question. The situation line carries the temperature the field shows,
    // 20.
    form->rb__against_4_Enveloppe->click();
    ASSERT_FALSE(wall->Cell(TElemEnveloppe::piAgainst_S).Inherited);
    ASSERT_EQ(form->cb__AgainstNotHeated_Enveloppe->currentText(), QString());
    form->bb__ResetModel->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral(u"Revenir au modèle «\u00A0Kellerdecke\u00A0» abandonne les valeurs propres de "
                                            u"«\u00A0Kellerdecke EG\u00A0»\u00A0:\n• Situation\u00A0: contre un bâtiment "
                                            u"voisin chauffé à\u00A0: 20 [°C]\n\nRevenir au modèle\u00A0?"))
        << asked.first().toStdString();
    // Its temperature typed too: said once, on the situation's line; alone,
    // under the caption the window shows it with.
    asked.clear();
    // A typed temperature joins the situation's line as 18 instead of getting its own line.
    TypeInto(form->enTemp_Adj, QStringLiteral("18"));
    ASSERT_FALSE(wall->Cell(TElemEnveloppe::piTemp_Adj).Inherited);
    form->bb__ResetModel->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral(u"Revenir au modèle «\u00A0Kellerdecke\u00A0» abandonne les valeurs propres de "
                                            u"«\u00A0Kellerdecke EG\u00A0»\u00A0:\n• Situation\u00A0: contre un bâtiment "
                                            u"voisin chauffé à\u00A0: 18 [°C]\n\nRevenir au modèle\u00A0?"))
        << asked.first().toStdString();
    // Moving the model to the neighbour and nulling the wall's two situation values leaves only
    // the temperature as an own value, listed alone under its field's caption.
    model->SetAgainst_P(agNeighbour, false, true, true);
    wall->SetValue(TElemEnveloppe::piAgainst_P, Variant::Null(), true, true, true);
    wall->SetValue(TElemEnveloppe::piAgainst_S, Variant::Null(), true, true, true);
    asked.clear();
    form->bb__ResetModel->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral(u"Revenir au modèle «\u00A0Kellerdecke\u00A0» abandonne les valeurs propres de "
                                            u"«\u00A0Kellerdecke EG\u00A0»\u00A0:\n• contre un bâtiment voisin chauffé "
                                            u"à [°C]\u00A0: 18\n\nRevenir au modèle\u00A0?"))
        << asked.first().toStdString();
    // The model goes back to the exterior, so the click below is again a change of the instance's
    // own.
    model->SetAgainst_P(agExterior, false, true, true);
    // Against an unheated space the list shows the kind, and so does the question.
    asked.clear();
    // Against an unheated space, the question pairs the button text with the kind the list shows.
    form->rb__against_2_Enveloppe->click();
    form->bb__ResetModel->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(form->rb__against_2_Enveloppe->text() + QStringLiteral(u"\u00A0: ")
                                       + form->cb__AgainstNotHeated_Enveloppe->currentText()))
        << asked.first().toStdString();
    TfmElement::SetModelQuestion(nullptr);
}

// Its only other zone deleted for good, a wall against a zone can choose none:
// the window greys "against a zone" yet keeps it checked, and its state line
// and the check list both ask for another situation; b, which no zone forms,
// shows empty. Another situation can be chosen, and its b shows.
TEST_F(EnvelopeEditorTest, AgainstAZoneWithNoneLeftToChooseAsksForAnotherSituation)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->SetArea_B(10, false, false, false);
    wall->SetLink(room);
    // Deleting the room from the trash leaves agZone with no link and nothing to restore. The
    // pointer is nulled since the room no longer exists.
    room->MoveToTrash();
    room->DeleteFromTrash();
    room = nullptr;
    ASSERT_EQ(wall->GetAgainst_P(), agZone);
    ASSERT_EQ(wall->Link(), nullptr);

    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked()) << "the situation it holds is shown";
    EXPECT_FALSE(form->rb__against_3_Enveloppe->isEnabled()) << "no zone to choose";
    EXPECT_FALSE(form->cbZone_Adj->isEnabled()) << "an empty list offers nothing";
    EXPECT_TRUE(form->rb__against_0_Enveloppe->isEnabled());
    EXPECT_EQ(form->laSituationState->text(),
              QStringLiteral(u"Contre zone, mais aucune zone ne peut être choisie pour cet élément\u00A0: le calcul "
                             u"attend que vous choisissiez une autre situation."));
    QStringList errors;
    EXPECT_NE(wall->Check(0, &errors), 0);
    EXPECT_EQ(errors, QStringList{QStringLiteral(u"Mur (Logement)\u00a0: contre zone, mais aucune zone ne peut être choisie "
                                                 u"pour cet élément\u00a0; le calcul attend qu'une autre situation soit "
                                                 u"choisie dans sa fenêtre")});
    // No zone forms b, so both fields stay empty, and the b field's tooltip repeats the state
    // line.
    EXPECT_EQ(form->enb_mean->text(), QString());
    EXPECT_EQ(form->enUxbxarea->text(), QString());
    EXPECT_EQ(form->enb_mean->toolTip(), form->laSituationState->text());

    // Choosing the exterior clears the problem: Check passes, b shows 1.00 and the tooltip
    // empties.
    form->rb__against_0_Enveloppe->click();
    EXPECT_EQ(wall->GetAgainst_P(), agExterior);
    EXPECT_EQ(wall->Check(0, nullptr), 0);
    EXPECT_EQ(form->enb_mean->text(), QStringLiteral("1.00"));
    EXPECT_TRUE(form->enb_mean->toolTip().isEmpty());
}

// While a wall waits for its zone, b is formed by no zone: the field stays
// empty and says why, until a zone is chosen.
TEST_F(EnvelopeEditorTest, MeanReductionFactorShowsOnlyOnceTheZoneIsChosen)
{
    // A second heated zone gives the list an entry to pick. Its index is found by text because the
    // list order is not fixed by the test.
    auto* office = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    wall->SetArea_B(10, false, false, false);
    wall->SetAgainst_P(agZone, false, false, false);
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->rb__against_3_Enveloppe->isEnabled());
    EXPECT_EQ(form->enb_mean->text(), QString());
    EXPECT_EQ(form->enUxbxarea->text(), QString());
    EXPECT_EQ(form->enb_mean->toolTip(),
              QStringLiteral(u"Contre zone, aucune zone choisie\u00A0: le calcul attend que vous la choisissiez dans la liste."));

    const int index = form->cbZone_Adj->findText(office->Name());
    ASSERT_GE(index, 0);
    form->cbZone_Adj->setCurrentIndex(index);
    emit form->cbZone_Adj->activated(index);
    ASSERT_EQ(wall->Link(), office);
    // Once linked, b shows MeanReductionFactor rounded to two digits, and the tooltip clears.
    EXPECT_EQ(form->enb_mean->text(), QString::number(RoundDigits(wall->MeanReductionFactor(), 2), 'f', 2));
    EXPECT_TRUE(form->enb_mean->toolTip().isEmpty());
}

// A typed figure outside its field's range is refused and told as the check
// list tells a figure: the field's caption with its unit, the value typed,
// the limit, and what the field keeps; in the window's status bar.
TEST_F(EnvelopeEditorTest, AFigureTypedOutsideItsRangeIsToldByCaptionValueAndLimit)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Façade"));
    wall->SetArea_B(25.0, false, false, false);
    auto* form = Open<TfmEnveloppe>(wall);
    ASSERT_NE(form, nullptr);
    // -1 is refused, and the area is stored as 0. The refusal text names the caption with its
    // unit, the typed value, the limit and the kept value, and the status bar shows the same text.
    TypeInto(form->enArea_B, QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(wall->GetArea_B(), 0);
    const QString told = form->enArea_B->RefusalText();
    EXPECT_EQ(told, QStringLiteral(u"«\u00a0Surface [m²]\u00a0» = -1\u00a0: valeur hors des limites admises (≥ 0)\u00a0; "
                                   u"le champ retient 0.00"));
    EXPECT_EQ(form->StatusBar->currentMessage(), told);
}
