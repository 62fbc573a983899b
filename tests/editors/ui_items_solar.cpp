// The solar collector and storage editors as a person uses them: what each
// calculation type shows, the collector type from the library, the compass,
// the hot-water connection, the tank's location and outer diameter.
#include "ui_window_fixture.h"

#include "editors/ufmItemSolarCaptor.h"
#include "editors/ufmItemSolarStock.h"
#include "editors/ufmSysHVAC.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSolarStock.h"
#include "systems/uElemSysHotWater.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

namespace {

class SolarEditorTest : public WindowEditorTest {
protected:
    void SetUp() override
    {
        WindowEditorTest::SetUp();
        RegisterItemSystemEditors();
        // Saves the compass hook and clears it, so no real compass dialog opens. TearDown puts the
        // saved hook back.
        m_picker = OrientationPicker();
        OrientationPicker() = nullptr;
        collector = TElement::Create<TElemSolarCaptor>(building, QStringLiteral("Capteurs"));
        stock = TElement::Create<TElemSolarStock>(building, QStringLiteral("Cuve"));
        // Clearing after creating the collector and tank lets each test check that opening an
        // editor writes nothing.
        building->ClearModifiedTree();
        changes = 0;
    }
    void TearDown() override
    {
        OrientationPicker() = m_picker;
        WindowEditorTest::TearDown();
    }
    void UseSBEM()
    {
        building->SetNormForCalculus(6, false, false, false);
        building->ClearModifiedTree();
    }
    TElemSolarCaptor* collector = nullptr;
    TElemSolarStock* stock = nullptr;
    TOrientationPicker m_picker;
};

} // namespace

TEST_F(SolarEditorTest, CollectorFieldsWriteAndLoadingWritesNothing)
{
    collector->SetArea_B(6.0, false, false, false);
    collector->SetCollectorType(cover, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmItemSolarCaptor>(collector);
    ASSERT_NE(form, nullptr);
    // Loading shows the stored area and cover. The cover list holds collector covers only.
    EXPECT_EQ(form->enArea_B->Value(), 6.0);
    EXPECT_EQ(form->lcGlz_Type->Glazing(), cover);
    EXPECT_EQ(form->lcGlz_Type->findText(QStringLiteral("Double")), -1) << "collector covers only";
    EXPECT_FALSE(building->IsTreeModified());

    TypeInto(form->enFrm_Fraction, QStringLiteral("20"));
    // The frame fraction is typed as a percentage (20 becomes 0.2). The incline is stored as
    // typed.
    EXPECT_DOUBLE_EQ(collector->GetFrm_Fraction(), 0.2);
    TypeInto(form->enIncline, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(collector->GetIncline(), 30);

    int preset = -1;
    // The compass hook is called with 180 as its preset. Its answer of 90 is written to the
    // collector's orientation.
    OrientationPicker() = [&](int p, double& chosen) { preset = p; chosen = 90; return true; };
    form->buRosevent->click();
    EXPECT_EQ(preset, 180);
    EXPECT_DOUBLE_EQ(collector->GetOrientation(), 90) << "east from the compass is stored";
}

TEST_F(SolarEditorTest, CollectorTypeFromTheLibraryMustBeACover)
{
    auto* form = Open<TfmItemSolarCaptor>(collector);
    ASSERT_NE(form, nullptr);
    // The search beside the list looks for a collector, as its hint says.
    EXPECT_EQ(form->bbSearchGlz->toolTip(), QStringLiteral(u"Rechercher un capteur dans la bibliothèque"));
    int mask = -1;
    TGlazing* answer = single;
    // The hook records the mask the library is opened with. It must be gtCollector, and any answer
    // that is not a cover is refused.
    TGlazingCombo::EditGlazings() = [&](TGlazing*, int m) { mask = m; return answer; };
    form->bbShowGlazing->click();
    EXPECT_EQ(mask, gtCollector);
    EXPECT_EQ(collector->GetCollectorType(), nullptr) << "a window glazing is refused";
    answer = cover;
    form->bbShowGlazing->click();
    EXPECT_EQ(collector->GetCollectorType(), cover);
}

TEST_F(SolarEditorTest, CollectorUnderSBEMShowsItsConnectionOnly)
{
    auto* dhw = TElement::Create<TElemSysHotWater>(building, QStringLiteral("ECS"));
    auto* form = Open<TfmItemSolarCaptor>(collector);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->cbSBEMSESDHW->isHidden());
    EXPECT_FALSE(form->lcGlz_Type->isHidden());
    // The shadow tab is made current first, so the check below can show the editor moving back to
    // the General tab when that tab is hidden.
    form->paCli->setCurrentWidget(form->ts__Shadow);

    UseSBEM();
    form->LoadFromElement();
    // Switching to SBEM hides the cover, its picker and the frame fraction, and shows the
    // hot-water connection and multiplier. The refresh writes nothing.
    EXPECT_FALSE(building->IsTreeModified()) << "a refresh writes nothing";
    EXPECT_FALSE(form->cbSBEMSESDHW->isHidden());
    EXPECT_FALSE(form->enMultiplier->isHidden());
    EXPECT_TRUE(form->lcGlz_Type->isHidden());
    EXPECT_TRUE(form->bbShowGlazing->isHidden());
    EXPECT_TRUE(form->enFrm_Fraction->isHidden());
    EXPECT_FALSE(form->enArea_B->isHidden());
    EXPECT_FALSE(form->paCli->isTabVisible(form->paCli->indexOf(form->ts__Shadow)));
    EXPECT_EQ(form->paCli->currentWidget(), form->ts__General);

    // The list holds "none" plus the one hot-water system. Nothing is selected until a connection
    // is stored.
    ASSERT_EQ(form->cbSBEMSESDHW->count(), 2);
    EXPECT_EQ(form->cbSBEMSESDHW->itemText(0), QStringLiteral("none"));
    EXPECT_EQ(form->cbSBEMSESDHW->currentIndex(), -1);
    form->cbSBEMSESDHW->setCurrentIndex(1);
    emit form->cbSBEMSESDHW->activated(1);
    // Choosing the system stores its Guid; "none" stores an empty string.
    EXPECT_EQ(collector->GetSBEMSESDHW(), dhw->Guid());
    EXPECT_EQ(form->cbSBEMSESDHW->currentIndex(), 1);
    form->cbSBEMSESDHW->setCurrentIndex(0);
    emit form->cbSBEMSESDHW->activated(0);
    EXPECT_EQ(collector->GetSBEMSESDHW(), QString()) << "\"none\" stores an empty identifier";
}

TEST_F(SolarEditorTest, TankShowsItsOuterDiameter)
{
    stock->SetVolume_net(1.0, false, false, false);
    stock->SetDepth(2.0, false, false, false);
    stock->SetThickness(0.1, false, false, false);
    building->ClearModifiedTree();
    auto* form = Open<TfmItemSolarStock>(stock);
    ASSERT_NE(form, nullptr);
    // Worked number: volume 1 and depth 2 give an inner radius of √(1 / (π × 2)) ≈ 0.399. Adding
    // thickness 0.1 gives an outer diameter of 2 × 0.499 ≈ 0.998. The tolerance covers the shown
    // rounding.
    EXPECT_NEAR(form->enStockdiameter->Value(), 2 * (std::sqrt(1 / (M_PI * 2)) + 0.1), 0.005);
    EXPECT_FALSE(building->IsTreeModified());
    TypeInto(form->enDepth, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(stock->GetDepth(), 0);
    // With depth 0, the diameter shows 0 rather than a division by zero.
    EXPECT_EQ(form->enStockdiameter->Value(), 0);
    TypeInto(form->enRecovery_Eff, QStringLiteral("80"));
    // Recovery efficiency is typed as a percentage: 80 is stored as 0.8.
    EXPECT_DOUBLE_EQ(stock->GetRecovery_Eff(), 0.8);
}

TEST_F(SolarEditorTest, TankLocationFollowsTheChosenZone)
{
    auto* form = Open<TfmItemSolarStock>(stock);
    ASSERT_NE(form, nullptr);
    // Two zones are offered, and none is selected until a location is stored.
    ASSERT_EQ(form->cbZone_Adj->count(), 2);
    EXPECT_EQ(form->cbZone_Adj->currentIndex(), -1);
    const int cellar = form->cbZone_Adj->findText(QStringLiteral("Cave"));
    ASSERT_GE(cellar, 0);
    form->cbZone_Adj->setCurrentIndex(cellar);
    emit form->cbZone_Adj->activated(cellar);
    EXPECT_EQ(stock->Link(), room);
    // Choosing the cellar links the tank to that zone and sets its against code to 3.
    EXPECT_EQ(stock->GetAgainst_P(), 3);
    EXPECT_EQ(form->cbZone_Adj->currentIndex(), cellar);

    // The zone goes: the tank opens outside, without a zone.
    form->close();
    // The editor is closed before the zone is trashed. Reopening then shows no zone, against 0 and
    // no link.
    room->MoveToTrash();
    auto* again = Open<TfmItemSolarStock>(stock);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cbZone_Adj->currentIndex(), -1);
    EXPECT_EQ(stock->GetAgainst_P(), 0);
    EXPECT_EQ(stock->Link(), nullptr);
}
