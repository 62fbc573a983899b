// The window editor as a person uses it: the fields write the window, the
// spacer presets, the comfort and Italian limit marks, what each calculation
// type shows, the glazing chosen in the list, the library or the search.
#include "ui_window_fixture.h"

#include "editors/ufrShadow.h"
#include "uMemTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TEST_F(WindowEditorTest, FieldsWriteTheWindowAndLoadingWritesNothing)
{
    TElemItemWindow* w = Window(wall, clear);
    w->SetNbObjects(3, false, false, false);
    w->SetFrm_Fraction(0.25, false, false, false);
    // Clearing the tree after the two setters lets the later IsTreeModified check see only what
    // opening the editor does: loading the fields must write nothing back.
    building->ClearModifiedTree();
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enNbObjects->text(), QStringLiteral("3"));
    EXPECT_EQ(form->enFrm_Fraction->text(), QStringLiteral("25.0")) << "fractions show in per cent";
    EXPECT_EQ(form->lcGlz_Type->Glazing(), clear);
    EXPECT_TRUE(form->rbInt1->isChecked());
    EXPECT_FALSE(building->IsTreeModified());
    EXPECT_EQ(changes, 0);

    // The fraction field takes per cent and stores the share: 12.5 becomes 0.125, and the 10 typed
    // below becomes 0.1.
    TypeInto(form->enFrm_Fraction, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(w->GetFrm_Fraction(), 0.125);
    TypeInto(form->enArea_B, QStringLiteral("3.5"));
    EXPECT_DOUBLE_EQ(w->GetArea_B(), 3.5);
    TypeInto(form->enNbObjects, QStringLiteral("4"));
    EXPECT_EQ(w->GetNbObjects(), 4);
    TypeInto(form->enCrtn_Fraction, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(w->GetCrtn_Fraction(), 0.1);
    // changes, zeroed by Window in the fixture, stayed 0 after loading and must have grown from
    // the typing.
    EXPECT_GT(changes, 0);

    // The heating element enables its fields.
    EXPECT_FALSE(form->enHeat_Max_Temp->isEnabled());
    // Ticking the box writes 1 to the window, and only then is the maximum temperature field
    // enabled.
    form->ck__Heating_Elem->click();
    EXPECT_EQ(w->GetHeating_Elem(), 1);
    EXPECT_TRUE(form->enHeat_Max_Temp->isEnabled());
    TypeInto(form->enHeat_Max_Temp, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(w->GetHeat_Max_Temp(), 50);

    // Changing the window elsewhere shows in the reloaded editor.
    w->SetU_Value_Lin(0.04, false, false, false);
    w->SetUNIPermSerr(3, false, false, false);
    // LoadFromElement rereads the window, so values set directly on it reach the open fields.
    form->LoadFromElement();
    EXPECT_EQ(form->enU_Value_Lin->text(), QStringLiteral("0.040"));
    // The permeability class list starts at class 1: class 3 is index 2, as index 3 writes class 4
    // further down.
    EXPECT_EQ(form->cb__UNIPermSerr->currentIndex(), 2);
    w->SetUNIPermSerr(9, false, false, false);
    form->LoadFromElement();
    EXPECT_EQ(form->cb__UNIPermSerr->currentIndex(), -1) << "an unknown class selects nothing";
}

TEST_F(WindowEditorTest, SpacerPresetsShowTheirValuesInPlaceOfTheFields)
{
    TElemItemWindow* w = Window(wall, clear);
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->enFrm_Fraction->isHidden());
    EXPECT_TRUE(form->laFrm_Fraction->isHidden());

    // The third spacer button stores type 2 and swaps the frame fraction and length fields for
    // labels showing the preset's values; the hidden fields are disabled too.
    form->rbInt3->click();
    EXPECT_EQ(w->GetTypeIntercalaire(), 2);
    EXPECT_EQ(form->laFrm_Fraction->text(), QStringLiteral("30"));
    EXPECT_EQ(form->laLength1->text(), QStringLiteral("8"));   // 4 x 2 m2
    EXPECT_TRUE(form->enFrm_Fraction->isHidden());
    EXPECT_TRUE(form->enLength1->isHidden());
    EXPECT_FALSE(form->enFrm_Fraction->isEnabled());
    EXPECT_FALSE(form->enLength1->isEnabled());
    EXPECT_FALSE(form->laLength1->isHidden());

    // The preset length follows the area: 4 × 1.5 m² gives 6.
    TypeInto(form->enArea_B, QStringLiteral("1.5"));
    EXPECT_EQ(form->laLength1->text(), QStringLiteral("6"));

    // Back on the first preset, type 0, the length field is editable again and its label hidden.
    form->rbInt1->click();
    EXPECT_EQ(w->GetTypeIntercalaire(), 0);
    EXPECT_TRUE(form->enLength1->isEnabled());
    EXPECT_FALSE(form->enLength1->isHidden());
    EXPECT_TRUE(form->laLength1->isHidden());
}

TEST_F(WindowEditorTest, ComfortMarkAboveTheLimitOnlyTowardsOutsideOrUnheated)
{
    // Each case gives the glazing U, the wall's situation and whether the comfort mark must show;
    // the tooltip's limit is 2.401, so 2.401 itself stays unmarked while 2.41 is marked.
    struct Case { double u; int against; bool shown; };
    const Case cases[] = {
        {2.41, agExterior, true}, {2.401, agExterior, false}, {3.0, agUnheated, true},  // glass U corrected to about 2.54
        {2.41, agGround, false},  {2.41, 3, false},
    };
    // A running number gives each window on the shared wall its own name, W1, W2 and so on.
    int n = 0;
    for (const Case& c : cases) {
        single->U = c.u;
        wall->SetAgainst_P(c.against, false, false, false);
        TElemItemWindow* w = Window(wall, single, QStringLiteral("W%1").arg(++n));
        auto* form = Open<TfmItemWindow>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(!form->imSIA180->isHidden(), c.shown) << c.u << " against " << c.against;
        if (c.shown) {
            EXPECT_EQ(form->imSIA180->toolTip(),
                      QStringLiteral("U trop grand, comfort pas garanti selon SIA180\u00a0! U < 2.401  [W/(m²·K)]"));
        }
        // Towards outside, Window's frameless window has the glass U as its global U, and U × b ×
        // area uses the 2 m² area with b of 1: 2.41 shows 2.41 and 4.82.
        if (c.against == agExterior) {
            EXPECT_EQ(form->encoeff_k_global->text(), QString::number(c.u, 'f', 2));
            EXPECT_EQ(form->enUxbxarea->text(), QString::number(RoundDigits(c.u * 2, 2), 'f', 2));
        }
    }
}

// The Swiss comfort hint follows the calculation type: none beside an SBEM
// or Italian calculation, as for walls and doors.
TEST_F(WindowEditorTest, ComfortMarkOnlyUnderTheSwissAndEuropeanNorms)
{
    single->U = 2.8;
    TElemItemWindow* w = Window(wall, single);
    for (const auto& [calcType, shown] : {std::pair{0, true}, std::pair{4, true}, std::pair{6, false}}) {
        // Types 0 and 4 keep the mark for U 2.8 and type 6 drops it; the form is reloaded after
        // each type change so it reflects the type just set.
        SetCalcType(calcType);
        auto* form = Open<TfmItemWindow>(w);
        ASSERT_NE(form, nullptr);
        form->LoadFromElement();
        EXPECT_EQ(!form->imSIA180->isHidden(), shown) << "calculation type " << calcType;
    }
}

TEST_F(WindowEditorTest, AModelWindowHidesItsResults)
{
    single->U = 3;
    auto* model = NewModel<TElemItemWindow>(QStringLiteral("Fenêtre type"));
    model->SetGlazing(single, false, false, false);
    auto* form = Open<TfmItemWindow>(model);
    ASSERT_NE(form, nullptr);
    // Even with a glazing of U 3, a model shows neither the results nor the comfort mark.
    EXPECT_TRUE(form->encoeff_k_global->isHidden());
    EXPECT_TRUE(form->enUxbxarea->isHidden());
    EXPECT_TRUE(form->imSIA180->isHidden());
    // A model offers variable shading.
    EXPECT_FALSE(form->fr__Shadow->rb__ShadingVar->isHidden());

    // The instance shows its glazing in green while it is the model's.
    TElement* instance = TElement::CreateFromModel(wall, model, QStringLiteral("F2"));
    auto* instanceForm = Open<TfmItemWindow>(instance);
    ASSERT_NE(instanceForm, nullptr);
    EXPECT_EQ(instanceForm->lcGlz_Type->Glazing(), single);
    // The green font marks the glazing as inherited from the model rather than set on the
    // instance.
    EXPECT_EQ(TfmElement::FontColor(instanceForm->lcGlz_Type), kGreen);
}

TEST_F(WindowEditorTest, EachCalculationTypeShowsItsOwnFields)
{
    TElemItemWindow* w = Window(wall, clear);
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    // The SBEM shading list must hold items, since index 0 is chosen below.
    ASSERT_GT(form->cbSBEMWindShadSys->count(), 0);

    // Each case says which fields show for a type: 5 the Italian class, 6 the SBEM fields in place
    // of curtain and heating element, 0 the heat maximum in place of element power and U.
    struct Case { int calcType; bool italian; bool sbem; bool sia; };
    const Case cases[] = {{0, false, false, true}, {4, false, false, false}, {5, true, false, false},
                          {6, false, true, false}};
    for (const Case& c : cases) {
        SetCalcType(c.calcType);
        // UpdateControls applies the new type to the open form.
        form->UpdateControls();
        SCOPED_TRACE(c.calcType);
        EXPECT_EQ(!form->cb__UNIPermSerr->isHidden(), c.italian);
        EXPECT_EQ(!form->cbSBEMWindShadSys->isHidden(), c.sbem);
        EXPECT_EQ(!form->enSBEMWindowRatio->isHidden(), c.sbem);
        EXPECT_EQ(!form->ck__SBEMDisplayWindow->isHidden(), c.sbem);
        EXPECT_EQ(!form->enCrtn_Fraction->isHidden(), !c.sbem);
        EXPECT_EQ(!form->ck__Heating_Elem->isHidden(), !c.sbem);
        EXPECT_EQ(!form->enHeat_Max_Temp->isHidden(), c.sia);
        EXPECT_EQ(!form->enElemHtg_RelPWr->isHidden(), !c.sia);
        EXPECT_EQ(!form->enU_Value_ElemInt->isHidden(), !c.sia);
    }

    // The SBEM fields write their codes.
    form->cbSBEMWindShadSys->setCurrentIndex(0);
    // setCurrentIndex alone emits no activated signal, so the test emits it as a user's pick
    // would; the class list below is handled the same way.
    emit form->cbSBEMWindShadSys->activated(0);
    EXPECT_EQ(w->GetSBEMWindShadSys(), 0);
    form->ck__SBEMDisplayWindow->click();
    EXPECT_EQ(w->GetSBEMDisplayWindow(), 1);
    form->cb__UNIPermSerr->setCurrentIndex(3);
    emit form->cb__UNIPermSerr->activated(3);
    EXPECT_EQ(w->GetUNIPermSerr(), 4);
}

TEST_F(WindowEditorTest, GlazingFromTheListTheLibraryOrTheSearch)
{
    TElemItemWindow* w = Window(wall, clear);
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    // Only window glazings are offered, after the empty item.
    QStringList names;
    // The translucent insulation and the collector cover must not be among the offered names.
    for (int i = 0; i < form->lcGlz_Type->count(); ++i)
        names << form->lcGlz_Type->itemText(i);
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("Double"), QStringLiteral("Simple")}));

    // Index 2 is Simple, the single glazing; picking it marks the window modified.
    form->lcGlz_Type->setCurrentIndex(2);
    emit form->lcGlz_Type->activated(2);
    EXPECT_EQ(w->GetGlazing(), single);
    EXPECT_TRUE(w->Modified());
    form->lcGlz_Type->setCurrentIndex(0);
    emit form->lcGlz_Type->activated(0);
    EXPECT_EQ(w->GetGlazing(), nullptr) << "the empty item removes the glazing";

    // The library window: a window glazing is taken, any other ignored,
    // nothing returned changes nothing.
    TGlazing* answer = nullptr;
    int maskAsked = -1;
    // The stub records the mask it is asked with and returns answer; TearDown puts the saved
    // function back.
    TGlazingCombo::EditGlazings() = [&](TGlazing*, int mask) { maskAsked = mask; return answer; };
    answer = clear;
    form->bbShowGlazing->click();
    EXPECT_EQ(maskAsked, 1);
    EXPECT_EQ(w->GetGlazing(), clear);
    // A translucent glazing returned by the library leaves clear in place, and so does nullptr
    // below.
    answer = translucent;
    form->bbShowGlazing->click();
    EXPECT_EQ(w->GetGlazing(), clear);
    answer = nullptr;
    form->bbShowGlazing->click();
    EXPECT_EQ(w->GetGlazing(), clear);
    // The library closed on the window's own glazing changes nothing: the
    // project stays unmodified (a model's glazing stays inherited).
    answer = clear;
    w->ClearModified();
    form->bbShowGlazing->click();
    EXPECT_EQ(w->GetGlazing(), clear);
    EXPECT_FALSE(w->Modified());

    // The search of the library.
    TGlazing* current = nullptr;
    // The search handler receives the window's current glazing and the mask and returns single,
    // which the button writes to the window and shows in the list.
    TGlazingList::SetSelectHandler([&](TGlazingList&, TGlazing* c, int mask) -> TGlazing* {
        current = c;
        maskAsked = mask;
        return single;
    });
    maskAsked = -1;
    form->bbSearchGlz->click();
    EXPECT_EQ(current, clear);
    EXPECT_EQ(maskAsked, 1);
    EXPECT_EQ(w->GetGlazing(), single);
    EXPECT_EQ(form->lcGlz_Type->Glazing(), single);
}

TEST_F(WindowEditorTest, WindowSheetHoldsTheWindowAndItsGlazing)
{
    TElemItemWindow* w = Window(wall, single);
    w->SetShd_WinWidth(1.4, false, false, false);
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    TMemTable sheet;
    // One row describes the window: name F1, glazing U, the 2 m² area from Window, the width set
    // above and the glazing's supplier.
    form->FillWindowReport(sheet);
    ASSERT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(sheet.asText(0, "GlzName"), QStringLiteral("F1"));
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "GlzU"), 2.41);
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "Surface"), 2);
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "LargFene"), 1.4);
    EXPECT_EQ(sheet.asText(0, "producteur"), QStringLiteral("Vitro"));
    // The HTML lays the row out as labelled cells and refers to two pictures named pbTop and
    // pbProfile.
    const QString html = TfmItemWindow::WindowSheetHtml(sheet);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Nom vitrage</td><td align=\"right\">F1</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("2.41")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"pbTop\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"pbProfile\"")));

    // Without glazing the glazing fields stay empty.
    w->SetGlazing(nullptr, false, false, false);
    // Filling again replaces the row rather than appending one, and with no glazing the glazing
    // columns stay null.
    form->FillWindowReport(sheet);
    ASSERT_EQ(sheet.rowCount(), 1);
    EXPECT_TRUE(sheet.isNull(0, "GlzU"));
}

TEST_F(WindowEditorTest, ItalianMethodMarksTheLegalLimitInsteadOfComfort)
{
    single->U = 3;
    TElemItemWindow* w = Window(wall, single);
    SetCalcType(5);
    // The limit comes from a replaceable function: 1.8 against the glazing's U of 3 shows the
    // legal-limit mark.
    TElement::SetItalianULimitFunction([](TElement*) { return 1.8; });
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->imUNICheck->isHidden());
    EXPECT_EQ(form->imUNICheck->toolTip(), QStringLiteral("Valeur limite dépassé\u00a0! U < 1.8  [W/(m²·K)]"));
    EXPECT_TRUE(form->imSIA180->isHidden()) << "the comfort limit is not checked under the Italian method";

    // A negative limit hides the mark; the function is reset to nullptr afterwards so later tests
    // get the default.
    TElement::SetItalianULimitFunction([](TElement*) { return -1.0; });
    form->UpdateControls();
    EXPECT_TRUE(form->imUNICheck->isHidden());
    TElement::SetItalianULimitFunction(nullptr);
}

TEST_F(WindowEditorTest, AreaIsPerWindowAndTheTotalsCountEveryWindow)
{
    TElemItemWindow* w = Window(wall, clear);
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("la__AreaPerElement"))->text(),
              QString::fromUtf8("Surface d'un élément [m²]"));
    TypeInto(form->enArea_B, QStringLiteral("6"));
    TypeInto(form->enNbObjects, QStringLiteral("2"));
    // 6 m² times 2 windows shows a total of 12.00.
    EXPECT_EQ(form->enTotalArea->text(), QStringLiteral("12.00"));
    const double u = w->HPerArea();
    ASSERT_GT(u, 0);
    // One window gives u × 6 and the total u × 12, each rounded to two decimals.
    EXPECT_DOUBLE_EQ(form->enUxbxarea->Value(), RoundDigits(u * 6, 2)) << "one window";
    EXPECT_DOUBLE_EQ(form->enUxbxareaTotal->Value(), RoundDigits(u * 12, 2)) << "both, as the proof counts them";
    // The total must match the heat transfer coefficient times the mean reduction factor within
    // 0.005, half the last shown decimal.
    EXPECT_NEAR(form->enUxbxareaTotal->Value(), w->HeatTransferCoefficient() * w->MeanReductionFactor(), 0.005);
}
