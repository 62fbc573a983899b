// The thermal-bridge editors: what they write and when the type shows.
#include "ui_envelope_fixture.h"

#include "editors/ufmItemThermLin.h"
#include "editors/ufmItemThermPt.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemTherm.h"

#include <QComboBox>
#include <QLabel>

TEST_F(EnvelopeEditorTest, LinearBridgeWritesLengthPsiAndType)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    auto* bridge = TElement::Create<TElemItemThermLin>(wall, QStringLiteral("Balcon"));
    bridge->SetLength(6.0, false, false, false);
    bridge->SetU_Value_Lin(0.7, false, false, false);
    bridge->SetType_ThermalBriges(2, false, false, false);
    // Clearing the modified tree after the setters makes the Modified check after opening
    // meaningful: only a write by the form itself could set it again.
    building->ClearModifiedTree();
    auto* form = Open<TfmItemThermLin>(bridge);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enLength1->text(), QStringLiteral("6.00"));
    EXPECT_EQ(form->enU_Value_Lin->text(), QStringLiteral("0.70"));
    EXPECT_EQ(form->cbType_ThermalBriges->currentData().toInt(), 2);
    EXPECT_FALSE(bridge->Modified());

    // TypeInto leaves the field, so each text is written on focus out; a negative length is stored
    // as 0, while the negative psi typed below is kept as typed.
    TypeInto(form->enLength1, QStringLiteral("-3"));
    EXPECT_DOUBLE_EQ(bridge->GetLength(), 0) << "a length is never negative";
    TypeInto(form->enLength1, QStringLiteral("7.5"));
    EXPECT_DOUBLE_EQ(bridge->GetLength(), 7.5);
    TypeInto(form->enU_Value_Lin, QStringLiteral("-0.1"));
    EXPECT_DOUBLE_EQ(bridge->GetU_Value_Lin(), -0.1);
    // In Qt, setCurrentIndex alone does not emit activated, so the test emits it as a user's pick
    // would; the stored code is the item's data, not its index: index 4 writes type 5.
    form->cbType_ThermalBriges->setCurrentIndex(4);
    emit form->cbType_ThermalBriges->activated(4);
    EXPECT_EQ(bridge->GetType_ThermalBriges(), 5);
    EXPECT_TRUE(bridge->Modified());
}

// For each calculation type the form is opened and UpdateControls is run; types 1 and 6 show the
// combo and its label, types 4 and 5 hide both, and hiding them never rewrites the stored type 4.
TEST_F(EnvelopeEditorTest, LinearBridgeTypeShowsForSIAAndSBEMOnly)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    auto* bridge = TElement::Create<TElemItemThermLin>(wall, QStringLiteral("Angle"));
    bridge->SetType_ThermalBriges(4, false, false, false);
    for (const auto& [calcType, shown] : {std::pair{1, true}, std::pair{4, false}, std::pair{5, false},
                                          std::pair{6, true}}) {
        core.SetCalcType(calcType);
        auto* form = Open<TfmItemThermLin>(bridge);
        ASSERT_NE(form, nullptr);
        form->UpdateControls();
        EXPECT_EQ(!form->cbType_ThermalBriges->isHidden(), shown) << calcType;
        EXPECT_EQ(!form->la__Type_ThermalBriges->isHidden(), shown) << calcType;
        EXPECT_EQ(bridge->GetType_ThermalBriges(), 4) << "the stored type stays";
    }
}

// A stored type 7 matches no item, so the combo is left at index -1 and the element keeps 7 rather
// than being reset to a listed code.
TEST_F(EnvelopeEditorTest, LinearBridgeTypeOutsideTheListSelectsNothing)
{
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    auto* bridge = TElement::Create<TElemItemThermLin>(wall, QStringLiteral("Angle"));
    bridge->SetType_ThermalBriges(7, false, false, false);
    auto* form = Open<TfmItemThermLin>(bridge);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbType_ThermalBriges->currentIndex(), -1);
    EXPECT_EQ(bridge->GetType_ThermalBriges(), 7);
}

TEST_F(EnvelopeEditorTest, PointBridgeWritesCountAndChiWithModelColours)
{
    // The bridge is created from a model with chi 0.3; a field whose value comes from the model
    // shows in kGreen, and once a value is typed into the instance the field turns kBlack while
    // the model keeps 0.3.
    auto* model = NewModel<TElemItemThermPt>(QStringLiteral("Console"));
    model->SetU_Value_Pt(0.3, false, false, false);
    auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur"));
    auto* bridge = static_cast<TElemItemThermPt*>(TElement::CreateFromModel(wall, model, QStringLiteral("Consoles")));
    auto* form = Open<TfmItemThermPt>(bridge);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enU_Value_Pt->text(), QStringLiteral("0.30"));
    EXPECT_EQ(TfmElement::FontColor(form->enU_Value_Pt), kGreen);
    TypeInto(form->enNbThermalPtBriges, QStringLiteral("12"));
    EXPECT_EQ(bridge->GetNbThermalPtBriges(), 12);
    EXPECT_EQ(TfmElement::FontColor(form->enNbThermalPtBriges), kBlack);
    TypeInto(form->enU_Value_Pt, QStringLiteral("0.45"));
    EXPECT_DOUBLE_EQ(bridge->GetU_Value_Pt(), 0.45);
    EXPECT_DOUBLE_EQ(model->GetU_Value_Pt(), 0.3);
    EXPECT_EQ(TfmElement::FontColor(form->enU_Value_Pt), kBlack);
}
