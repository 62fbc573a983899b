// The temperatures of an unheated cellar, as its window shows them after an
// edit and before the next calculation, against those the calculation then
// gives with nothing kept: the room temperature of the heated zone beside it
// and the calculation type (whose value set gives that zone its room
// temperature) feed them.
#include "../shell/ShellFixture.h"

#include "uCalculationInputs.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

#include <QFile>

#include <array>
#include <functional>

namespace {

class KeptCellarTemperatureTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        testsupport::CopySampleLibraries(dir.path());
        TdmHelvora& dm = Module();
        ASSERT_EQ(dm.LoadLibraries(), QStringList());
        const QString copy = File(QStringLiteral("MaisonCave.bld"));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/MaisonCave.bld")), copy));
        dm.OpenProject(copy, TdmHelvora::ofInteractive);
        building = static_cast<TElemBuilding*>(dm.ProjectBuilding());
        ASSERT_NE(building, nullptr);
        cellar = dynamic_cast<TElemZoneOther*>(building->FindByName(QStringLiteral("Cave"), false));
        home = dynamic_cast<TElemZoneHeated*>(building->FindByName(QStringLiteral("Logement"), false));
        ASSERT_NE(cellar, nullptr);
        ASSERT_NE(home, nullptr);
    }

    // The cellar's temperatures as a calculation starts: the element results reset.
    std::array<double, 12> Temperatures()
    {
        building->ResetResultsTree();
        std::array<double, 12> t{};
        for (int m = 1; m <= 12; ++m)
            t[static_cast<std::size_t>(m - 1)] = cellar->GetTemperature(m);
        return t;
    }
    std::array<double, 12> FullTemperatures()
    {
        const TFullPass pass(*building);
        return Temperatures();
    }
    void Calculate()
    {
        QString message;
        Module().CalculateAndPreview(true, message);
    }

    TElemBuilding* building = nullptr;
    TElemZoneOther* cellar = nullptr;
    TElemZoneHeated* home = nullptr;
};

}  // namespace

TEST_F(KeptCellarTemperatureTest, FollowTheEditsThatFeedThem)
{
    struct Row {
        const char* what;
        std::function<void(TElemBuilding*, TElemZoneHeated*)> edit;
    };
    const Row rows[] = {
        {"room temperature", [](TElemBuilding*, TElemZoneHeated* z) { z->SetInt_Temp(21.0, false, true, true); }},
        {"calculation type", [](TElemBuilding* b, TElemZoneHeated*) { b->SetNormForCalculus(1, false, true, true); }},
        {"calculation type back", [](TElemBuilding* b, TElemZoneHeated*) { b->SetNormForCalculus(0, false, true, true); }},
        {"EN 13790", [](TElemBuilding* b, TElemZoneHeated*) { b->SetNormForCalculus(4, false, true, true); }},
        {"Minergie", [](TElemBuilding* b, TElemZoneHeated*) { b->SetNormForCalculus(2, false, true, true); }},
        {"Minergie-P", [](TElemBuilding* b, TElemZoneHeated*) { b->SetNormForCalculus(3, false, true, true); }},
        {"own values again", [](TElemBuilding* b, TElemZoneHeated*) { b->SetNormForCalculus(0, false, true, true); }},
        {"Minergie while the flat lies in the trash", [](TElemBuilding* b, TElemZoneHeated* z) {
             z->MoveToTrash();
             b->SetNormForCalculus(2, false, true, true);
             z->RestoreFromTrash();
         }},
    };
    Temperatures();
    Calculate();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.edit(building, home);
        const std::array<double, 12> kept = Temperatures();
        Calculate();
        EXPECT_EQ(kept, FullTemperatures());
        EXPECT_EQ(Temperatures(), FullTemperatures());
    }
}

// A copy of a zone put into the tree (as the windows put it) holds the value
// set of the calculation type as the zone it was copied from.
TEST_F(KeptCellarTemperatureTest, ACopiedZoneTakesTheTypesValueSet)
{
    building->SetNormForCalculus(3, false, true, true);
    TElement* copy = home->Duplicate(building);
    ASSERT_NE(dynamic_cast<TElemZoneHeated*>(copy), nullptr);
    copy->AfterInsert(false);
    EXPECT_EQ(static_cast<int>(static_cast<TElemZoneHeated*>(copy)->ValueSetMode), static_cast<int>(home->ValueSetMode));
}
