// Open editors follow a change made elsewhere, as a person sees them: the
// figures they compute move with the change that moves them (the calculation
// type switched in the norm selector, a wall of a neighbouring zone), and
// their lists of zones and elements follow a rename, an addition and a
// deletion. The two-zone house (flats over a cellar, under an attic), with the
// program's dictionary, in French and in Italian.
#include "ui_sample_fixture.h"

#include "envelope/uElemEnveloppe.h"
#include "uCoreServices.h"
#include "editors/uNumericEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

class EditorsFollowTest : public SampleEditorsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleEditorsTest::SetUp());
        Module().Translator().SetLanguage(GetParam());
        floor = dynamic_cast<TElemEnveloppe*>(building->FindByName(QStringLiteral("Dalle sur terrain"), false));
        cellar = building->FindByName(QStringLiteral("Cave"), false);
        ASSERT_NE(floor, nullptr);
        ASSERT_NE(cellar, nullptr);
        ASSERT_EQ(floor->Link(), cellar);
    }
    QString ProjectFile() const override { return QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld"); }

    template <class TForm> TForm* OpenEditor(TElement* e)
    {
        e->OpenEditor();
        QApplication::processEvents();
        return dynamic_cast<TForm*>(e->Editor());
    }
    static QStringList Items(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    static QStringList Items(const QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }

    TElemEnveloppe* floor = nullptr;
    TElement* cellar = nullptr;
};

std::string LanguageName(const ::testing::TestParamInfo<int>& info) { return info.param == 3 ? "Italian" : "French"; }

} // namespace

// Switched to the Italian method in the norm selector, the minimum power of
// the Italian report page is the one the report gives (the building takes
// the first Italian station), not the figure of the type before.
TEST_P(EditorsFollowTest, BuildingPowerFollowsTheSwitchToTheItalianMethod)
{
    Module().Options().RapportEItalie = true;
    auto* form = OpenEditor<TfmBuilding>(building);
    ASSERT_NE(form, nullptr);
    const QString before = form->laPuissanceHeat->text();
    ASSERT_GT(before.toDouble(), 0);

    // What the norm selector does: the type, then every editor updates.
    Module().SetCalcType(5);
    UpdateAllElementEditors();
    QApplication::processEvents();
    EXPECT_TRUE(form->pcInfo->isTabVisible(form->pcInfo->indexOf(form->ts__Legge10)));

    building->ResetResultsTree();
    const double report = RoundDigits(building->TotalHeatingPower() / 1000.0, 2);
    EXPECT_NE(before.toDouble(), report);
    EXPECT_DOUBLE_EQ(form->laPuissanceHeat->text().toDouble(), report);
    EXPECT_EQ(form->laPuissanceHeat2->text(), form->laPuissanceHeat->text());
}

// The floor over the cellar: its mean reduction factor and U x b x area move
// when a wall of the cellar changes in the cellar's part of the tree.
TEST_P(EditorsFollowTest, FloorFiguresFollowAWallOfTheCellarBelow)
{
    auto* form = OpenEditor<TfmEnveloppe>(floor);
    ASSERT_NE(form, nullptr);
    const QString b = form->enb_mean->text();
    const QString uba = form->enUxbxarea->text();
    auto* wall = dynamic_cast<TElemEnveloppe*>(building->FindByName(QStringLiteral("Murs cave"), false));
    ASSERT_NE(wall, nullptr);
    // A cellar with four times the wall loses more to the outside: colder.
    const int area = wall->PropertyIndex(QStringLiteral("Area_B"));
    wall->SetValue(area, Variant(wall->GetFloat(area, 0) * 4), false, true, true);
    QApplication::processEvents();

    building->ResetResultsTree();
    EXPECT_NE(form->enb_mean->text(), b);
    EXPECT_NE(form->enUxbxarea->text(), uba);
    EXPECT_DOUBLE_EQ(form->enb_mean->Value(), RoundDigits(floor->MeanReductionFactor(), 2));
}

// Renamed in the building's list while the floor's editor is open, the
// cellar shows under its new name in the floor's "contre zone" list, still
// chosen; a zone added from the palette joins the list, and leaves it when
// deleted. The cellar's own list shows the floor over it under its new name.
TEST_P(EditorsFollowTest, ZoneListsFollowRenameAdditionAndDeletion)
{
    auto* buildingForm = OpenEditor<TfmBuilding>(building);
    auto* form = OpenEditor<TfmEnveloppe>(floor);
    ASSERT_TRUE(buildingForm && form);
    auto* zones = form->findChild<QComboBox*>(QStringLiteral("cbZone_Adj"));
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(form->findChild<QRadioButton*>(QStringLiteral("rb__against_3_Enveloppe"))->text(),
              GetParam() == 3 ? QStringLiteral("verso zona") : QStringLiteral("contre zone"));
    EXPECT_TRUE(Items(zones).contains(QStringLiteral("Cave")));
    EXPECT_EQ(zones->currentText(), QStringLiteral("Cave"));
    // A solar storage's place lists the zones too.
    buildingForm->btnModelClick(buildingForm->PaletteButtonIndex(eltElemSolarStock));
    TElement* storage = building->Children().constLast();
    ASSERT_EQ(storage->ElementType(), eltElemSolarStock);
    auto* storageZones = OpenEditor<TfmElement>(storage)->findChild<QComboBox*>(QStringLiteral("cbZone_Adj"));
    ASSERT_NE(storageZones, nullptr);
    EXPECT_TRUE(Items(storageZones).contains(QStringLiteral("Cave")));

    buildingForm->lvElementsEdited(buildingForm->ItemOf(cellar), QStringLiteral("Cave existante"));
    QApplication::processEvents();
    EXPECT_FALSE(Items(zones).contains(QStringLiteral("Cave")));
    EXPECT_EQ(zones->currentText(), QStringLiteral("Cave existante"));
    EXPECT_EQ(floor->Link(), cellar);
    EXPECT_FALSE(Items(storageZones).contains(QStringLiteral("Cave")));
    EXPECT_TRUE(Items(storageZones).contains(QStringLiteral("Cave existante")));

    buildingForm->btnModelClick(buildingForm->PaletteButtonIndex(eltElemZoneRoof));
    QApplication::processEvents();
    TElement* added = building->Children().constLast();
    ASSERT_EQ(added->ElementType(), eltElemZoneRoof);
    EXPECT_TRUE(Items(zones).contains(added->Name())) << Items(zones).join(u'|').toStdString();
    added->MoveToTrash();
    QApplication::processEvents();
    EXPECT_FALSE(Items(zones).contains(added->Name()));
    EXPECT_EQ(zones->currentText(), QStringLiteral("Cave existante"));

    auto* cellarForm = OpenEditor<TfmElementContainer>(cellar);
    ASSERT_NE(cellarForm, nullptr);
    EXPECT_TRUE(Items(cellarForm->lvElements).contains(floor->Name()));
    floor->Rename(QStringLiteral("Dalle sur cave"));
    QApplication::processEvents();
    EXPECT_TRUE(Items(cellarForm->lvElements).contains(QStringLiteral("Dalle sur cave")));
    EXPECT_FALSE(Items(cellarForm->lvElements).contains(QStringLiteral("Dalle sur terrain")));
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorsFollowTest, ::testing::Values(0, 3), LanguageName);
