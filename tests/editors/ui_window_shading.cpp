// The shading frame in the window and window-collector editors, the window
// collector's own fields, and the compass picker.
#include "ui_window_fixture.h"

#include "editors/ufmItemWinColl.h"
#include "editors/ufmRoseVent.h"
#include "editors/ufrShadow.h"

#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Delivers the focus event synchronously to the widget itself, so the frame reacts to focus
// without the test window having to be active.
void Focus(QWidget* w, QEvent::Type type)
{
    QFocusEvent e(type, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Walks the three shading radio buttons in turn and checks that each enables only its own fields
// and writes its mode to the window. Percentages typed into the factor fields are stored as
// fractions, so 35 becomes 0.35 and 60 becomes 0.6.
TEST_F(WindowEditorTest, ShadingModesEnableTheirFields)
{
    TElemItemWindow* w = Window(wall, clear);
    w->SetShading(shConstant, false, false, false);
    // Clears the modified flags left by the setup writes, so the editor opens on a tree that
    // counts no edit yet.
    building->ClearModifiedTree();
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    TfrShadow* fr = form->fr__Shadow;
    EXPECT_TRUE(fr->rb__ShadingFix->isChecked());
    EXPECT_TRUE(fr->enShd_Factor->isEnabled());
    EXPECT_FALSE(fr->enShd_Factor_Min->isEnabled());
    EXPECT_FALSE(fr->enShd_OverhangLength->isEnabled());
    EXPECT_FALSE(fr->rb__ShadingVar->isHidden()) << "a window of a heated zone may vary monthly";
    EXPECT_EQ(fr->enShd_Factor->text(), QStringLiteral("20.0"));

    TypeInto(fr->enShd_Factor, QStringLiteral("35"));
    EXPECT_DOUBLE_EQ(w->GetShd_Factor(), 0.35);

    fr->rb__ShadingVar->click();
    EXPECT_EQ(w->GetShading(), shMobile);
    EXPECT_FALSE(fr->enShd_Factor->isEnabled());
    EXPECT_TRUE(fr->enShd_Factor_Max->isEnabled());
    TypeInto(fr->enShd_Factor_Max, QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(w->GetShd_Factor_Max(), 0.6);

    // The geometry: lengths are typed in centimetres and stored in metres,
    // and the computed fraction follows.
    fr->rb__ShadingCalc->click();
    EXPECT_EQ(w->GetShading(), shGeometric);
    EXPECT_TRUE(fr->enShd_OverhangLength->isEnabled());
    EXPECT_EQ(fr->enShd_WinWidth->text(), QStringLiteral("120"));
    TypeInto(fr->enShd_OverhangLength, QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(w->GetShd_OverhangLength(), 1.5);
    // The displayed fraction is compared with the window's own computation rounded to 3 digits
    // rather than with a fixed number.
    EXPECT_DOUBLE_EQ(fr->enCalculatedShading->asFloat(), RoundDigits(w->ComputeGeometricShading(), 3));
    const double before = w->ComputeGeometricShading();
    TypeInto(fr->enShd_horizonAngle, QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(w->GetShd_horizonAngle(), 40);
    // The angle must change the computed fraction, or the next check would pass against an
    // unchanged value.
    EXPECT_NE(w->ComputeGeometricShading(), before);
    EXPECT_DOUBLE_EQ(fr->enCalculatedShading->asFloat(), RoundDigits(w->ComputeGeometricShading(), 3));
}

// The wall is created in room, and a window on it hides the variable shading option and its
// fields. The same holds for a collector on that wall.
TEST_F(WindowEditorTest, UnheatedZoneOffersNoVariableShading)
{
    auto* cellarWall = TElement::Create<TElemEnvWalls>(room, QStringLiteral("Mur cave"));
    TElemItemWindow* w = Window(cellarWall, clear);
    w->SetShading(shMobile, false, false, false);
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    TfrShadow* fr = form->fr__Shadow;
    EXPECT_TRUE(fr->rb__ShadingVar->isHidden());
    EXPECT_TRUE(fr->enShd_Factor_Min->isHidden());
    EXPECT_TRUE(fr->laShd_Factor__Maximum_pc->isHidden());
    // The window was stored with shMobile, and hiding that option does not reset it, so the factor
    // field stays disabled until the fixed mode is clicked.
    EXPECT_FALSE(fr->enShd_Factor->isEnabled()) << "the stored mode stays until another is chosen";
    fr->rb__ShadingFix->click();
    EXPECT_EQ(w->GetShading(), shConstant);
    EXPECT_TRUE(fr->enShd_Factor->isEnabled());

    TElemItemWinColl* c = TElement::Create<TElemItemWinColl>(cellarWall, QStringLiteral("C"));
    auto* collectorForm = Open<TfmItemWinColl>(c);
    ASSERT_NE(collectorForm, nullptr);
    EXPECT_TRUE(collectorForm->fr__Shadow->rb__ShadingVar->isHidden());
    // The collector hides only the variable option; the geometric one stays offered.
    EXPECT_FALSE(collectorForm->fr__Shadow->rb__ShadingCalc->isHidden());
}

// Renders the top view and the profile into images and probes single pixels to check the focus
// highlight, the size drawn for zero dimensions and where the horizon obstacle reaches.
TEST_F(WindowEditorTest, SketchesFollowTheGeometryAndTheFocus)
{
    TElemItemWindow* w = Window(wall, clear);
    w->SetShading(shGeometric, false, false, false);
    w->SetShd_LFinLength(1.0, false, false, false);
    // Width and height 0 here are compared below against the sketches drawn with 1.5.
    w->SetShd_WinHeight(0.0, false, false, false);
    w->SetShd_WinWidth(0.0, false, false, false);
    auto* form = Open<TfmItemWindow>(w);
    ASSERT_NE(form, nullptr);
    TfrShadow* fr = form->fr__Shadow;
    const int W = 200, H = 150;
    // Each call paints a fresh image, so nothing left by an earlier sketch can satisfy a check.
    // The highlight argument set to false gives the printed sketch.
    const auto draw = [&](bool top, bool highlight) {
        QImage image(W, H, QImage::Format_RGB32);
        QPainter p(&image);
        if (top)
            fr->DrawTopView(p, W, highlight, H);
        else
            fr->DrawProfile(p, W, highlight, H);
        return image;
    };

    // The left fin turns red while its length has the focus.
    const QRgb red = 0xFF0000;
    Focus(fr->enShd_LFinLength, QEvent::FocusIn);
    // For this geometry, pixel (12, H-31) lies on the left fin in the top view. It is red only
    // when the field has focus and highlight is requested.
    EXPECT_EQ(Pixel(draw(true, true), 12, H - 31), red);
    EXPECT_NE(Pixel(draw(true, false), 12, H - 31), red) << "no highlight on the printed sketch";
    Focus(fr->enShd_LFinLength, QEvent::FocusOut);
    // After focus out, the highlight flag alone no longer colours the fin.
    EXPECT_NE(Pixel(draw(true, true), 12, H - 31), red);

    // A width or height of 0 draws as 1.5 m.
    const QImage zeroTop = draw(true, false);
    const QImage zeroProfile = draw(false, false);
    w->SetShd_WinWidth(1.5, false, false, false);
    w->SetShd_WinHeight(1.5, false, false, false);
    // Identical images in both views prove that 0 is drawn as 1.5 m.
    EXPECT_EQ(draw(true, false), zeroTop);
    EXPECT_EQ(draw(false, false), zeroProfile);

    // A horizon of 90 degrees puts the obstacle's top at the upper edge.
    w->SetShd_horizonAngle(90.0, false, false, false);
    // At 90 degrees the pixel near the right edge on row 1 takes the obstacle's colour. At 10
    // degrees the same pixel stays white.
    EXPECT_EQ(Pixel(draw(false, false), W - 5, 1), 0xDDDDDDu);
    w->SetShd_horizonAngle(10.0, false, false, false);
    EXPECT_EQ(Pixel(draw(false, false), W - 5, 1), 0xFFFFFFu);
}

// Covers the collector editor: two glazing pickers, the per-side fields that each write their own
// property, and the computed U x b x area and global U fields.
TEST_F(WindowEditorTest, CollectorEditsBothWindowsAndShowsItsResults)
{
    TElemItemWinColl* c = TElement::Create<TElemItemWinColl>(wall, QStringLiteral("C1"));
    c->SetArea_B(1.0, false, false, false);
    c->SetGlazing(clear, false, false, false);
    c->SetGlazing2(single, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmItemWinColl>(c);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lcGlz_Type->Glazing(), clear);
    EXPECT_EQ(form->lcGlz_Type2->Glazing(), single);
    EXPECT_EQ(form->pcGlazings->currentIndex(), 0);
    EXPECT_FALSE(form->fr__Shadow->rb__ShadingVar->isHidden());

    // The outer page changes only the second glazing; the empty item removes it.
    form->lcGlz_Type2->setCurrentIndex(form->lcGlz_Type2->findText(QStringLiteral("Double")));
    // setCurrentIndex does not emit activated, which Qt raises only for user choices, so the test
    // emits it by hand.
    emit form->lcGlz_Type2->activated(form->lcGlz_Type2->currentIndex());
    // Picking "Double" on the outer page sets only Glazing2, here to the clear glazing, and leaves
    // Glazing untouched.
    EXPECT_EQ(c->GetGlazing2(), clear);
    EXPECT_EQ(c->GetGlazing(), clear);
    // Index 0 is the empty item; activating it sets Glazing2 to nullptr.
    form->lcGlz_Type2->setCurrentIndex(0);
    emit form->lcGlz_Type2->activated(0);
    EXPECT_EQ(c->GetGlazing2(), nullptr);
    EXPECT_EQ(c->GetGlazing(), clear);

    // Fields of each side write their own property.
    TypeInto(form->enFrm_Fraction2, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(c->GetFrm_Fraction2(), 0.2);
    // Typing 20 on side 2 stores 0.2 there, while side 1's frame fraction keeps 0.3.
    EXPECT_DOUBLE_EQ(c->GetFrm_Fraction(), 0.3);
    TypeInto(form->enAbsorption, QStringLiteral("70"));
    EXPECT_DOUBLE_EQ(c->GetAbsorption(), 0.7);
    TypeInto(form->enAir_Flow_E, QStringLiteral("80"));
    // Unlike the percentage fields, the air flow is stored as typed.
    EXPECT_DOUBLE_EQ(c->GetAir_Flow_E(), 80);

    // U x b x area follows the area and the surface's reduction factor.
    form->lcGlz_Type2->setCurrentIndex(form->lcGlz_Type2->findText(QStringLiteral("Simple")));
    emit form->lcGlz_Type2->activated(form->lcGlz_Type2->currentIndex());
    TypeInto(form->enArea_B, QStringLiteral("2"));
    building->ResetResultsTree();
    // Computed after resetting the results tree, so the expected value reflects area 2 and the
    // single glazing just chosen.
    const double expected = RoundDigits(c->HPerArea() * c->MeanReductionFactor() * c->ItemArea(), 2);
    // Guards against a vacuous match in which both sides would be 0.
    EXPECT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(form->enUxbxarea->asFloat(), expected);
    EXPECT_DOUBLE_EQ(form->encoeff_k_global->asFloat(), RoundDigits(c->ItemU(), 2));
}

// For each of the eight direction buttons, a click sets the orientation to that angle and accepts
// the dialog. A fresh picker per angle keeps one result from carrying over to the next.
TEST_F(WindowEditorTest, CompassPickerReturnsTheClickedDirection)
{
    for (int degrees : {0, 45, 90, 135, 180, 225, 270, 315}) {
        TfmRoseVent picker;
        picker.SetOrientation(123.6);
        ASSERT_NE(picker.Direction(degrees), nullptr);
        picker.Direction(degrees)->click();
        EXPECT_EQ(picker.Orientation(), degrees);
        EXPECT_EQ(picker.result(), QDialog::Accepted);
    }
    // A click on the rose closes the window with the caller's value, rounded.
    TfmRoseVent picker;
    picker.SetOrientation(123.6);
    // A press at (2, 2) on the rose image closes the dialog as rejected, and the preset 123.6 is
    // returned rounded to 124.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(picker.Image1, &press);
    EXPECT_EQ(picker.Orientation(), 124);
    EXPECT_EQ(picker.result(), QDialog::Rejected);
}
