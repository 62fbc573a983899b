// The SBEM system editors as a person uses them: the lists offered, what a
// choice stores, the defaults shown beside the entered values and which
// controls can be used for each kind of system.
#include "editor_fixture.h"

#include "editors/ufmSysCHP.h"
#include "editors/ufmSysHVAC.h"
#include "editors/ufmSysPhotoV.h"
#include "editors/ufmSysWind.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

class SystemEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterItemSystemEditors();
        building->SetNormForCalculus(6, false, false, false);
        building->ClearModifiedTree();
        changes = 0;
    }
    void TearDown() override
    {
        OrientationPicker() = nullptr;
        EditorTest::TearDown();
    }
    // Chooses the item of the combo box whose data is the code, as a click does.
    static void Choose(QComboBox* combo, int code)
    {
        const int index = combo->findData(code);
        ASSERT_GE(index, 0) << "code " << code << " offered";
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};

} // namespace

TEST_F(SystemEditorTest, NewCHPShowsItsDefaultsAndStoresEdits)
{
    auto* chp = TElement::Create<TElemSysCHP>(building, QStringLiteral("CHP"));
    building->ClearModifiedTree();
    auto* form = Open<TfmSysCHP>(chp);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enSBEMCHPEfficiency->Value(), 0.4);
    EXPECT_EQ(form->enSBEMCHPHeatSupplier->text(), QStringLiteral("40.0"));
    EXPECT_EQ(form->enSBEMCHPDHWSupplied->text(), QStringLiteral("60.0"));
    EXPECT_EQ(form->enSBEMCHPHPRatio->Value(), 0.5);
    EXPECT_FALSE(chp->Modified()) << "opening writes nothing";

    TypeInto(form->enSBEMCHPHeatSupplier, QStringLiteral("55"));
    EXPECT_DOUBLE_EQ(chp->GetSBEMCHPHeatSupplier(), 0.55) << "typed in percent, stored as a fraction";
    TypeInto(form->enSBEMCHPDHWSupplied, QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(chp->GetSBEMCHPDHWSupplied(), 1.0) << "a share never exceeds 100 %";
}

TEST_F(SystemEditorTest, CHPFuelListSkipsCodesAndReselectsByCode)
{
    auto* chp = TElement::Create<TElemSysCHP>(building, QStringLiteral("CHP"));
    auto* form = Open<TfmSysCHP>(chp);
    ASSERT_NE(form, nullptr);
    for (int code : {6, 7, 8})
        EXPECT_LT(form->cbSBEMCHPFuel->findData(code), 0) << code;
    Choose(form->cbSBEMCHPFuel, 9);
    EXPECT_EQ(chp->GetSBEMCHPFuel(), 9);
    form->close();
    auto* again = Open<TfmSysCHP>(chp);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cbSBEMCHPFuel->currentData().toInt(), 9);
    EXPECT_LT(again->cbSBEMCHPFuel->currentIndex(), 9);
}

TEST_F(SystemEditorTest, PhotovoltaicCompassWritesTheOrientation)
{
    auto* pv = TElement::Create<TElemSysPhotoV>(building, QStringLiteral("PV"));
    auto* form = Open<TfmSysPhotoV>(pv);
    ASSERT_NE(form, nullptr);
    int preset = -1;
    OrientationPicker() = [&](int p, double& chosen) {
        preset = p;
        chosen = 90;
        return true;
    };
    form->buRosevent->click();
    EXPECT_EQ(preset, 180);
    EXPECT_DOUBLE_EQ(pv->GetOrientation(), 90);

    OrientationPicker() = [](int, double& chosen) { chosen = 270; return false; };
    form->buRosevent->click();
    EXPECT_DOUBLE_EQ(pv->GetOrientation(), 90) << "a cancelled picker changes nothing";

    TSBEMItemList types;
    FillSBEMPVTypes(types);
    ASSERT_GT(types.size(), 1);
    Choose(form->cb__SBEMPVSType, types.last().Object);
    EXPECT_EQ(pv->GetSBEMPVSType(), types.last().Object);
}

TEST_F(SystemEditorTest, WindEditorStoresWholeNumbers)
{
    auto* wind = TElement::Create<TElemSysWind>(building, QStringLiteral("Wind"));
    auto* form = Open<TfmSysWind>(wind);
    ASSERT_NE(form, nullptr);
    TypeInto(form->enSBEMWindDiameter, QStringLiteral("12"));
    TypeInto(form->enMultiplier, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(wind->GetSBEMWindDiameter(), 12);
    EXPECT_EQ(wind->GetMultiplier(), 3);
    TSBEMItemList terrains;
    FillSBEMTerrainTypes(terrains);
    ASSERT_FALSE(terrains.isEmpty());
    Choose(form->cb__SBEMWindTerrain, terrains.last().Object);
    EXPECT_EQ(wind->GetSBEMWindTerrain(), terrains.last().Object);
}
