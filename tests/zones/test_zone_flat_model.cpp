// The kept calculation model of a heated zone: used again while nothing the
// calculation reads has changed, read anew after any change of the tree, the
// value set, the calculation type or a what-if variation, never kept during
// an uncertainty run. The sample house, opened as the program opens it.
#include "../shell/ShellFixture.h"

#include "envelope/uElemItemWindow.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"
#include "zones/uZoneFlatModel.h"

#include <QFile>

#include <functional>

namespace {

class ZoneFlatModelTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        testsupport::CopySampleLibraries(dir.path());
        TdmHelvora& dm = Module();
        ASSERT_EQ(dm.LoadLibraries(), QStringList());
        const QString copy = File(QStringLiteral("Maison.bld"));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), copy));
        dm.OpenProject(copy, TdmHelvora::ofInteractive);
        building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        building->SetNormForCalculus(0, false, false, false);
        zone = static_cast<TElemZoneHeated*>(building->HeatedZones().first());
        // As every calculation starts.
        building->ResetResultsTree();
    }

    void TearDown() override
    {
        GlazingVariation() = TGlazingVariation();
        ShellTest::TearDown();
    }

    // The season's heating demand [MJ/m2] through the kept model, the
    // results of the tree reset first as every calculation does.
    double Demand(bool reset = true)
    {
        if (reset)
            building->ResetResultsTree();
        THeatedZoneData data(*zone);
        double sreSum = 0;
        TDataForPostCalculus calc;
        TDataForPostCalculusMonths months;
        TBuildingMonthTotals totals{};
        RunPostCalculation(data, sreSum, calc, 1, CollectZoneElements(*zone), totals, months);
        return calc.WAU;
    }

    // The same, read anew from the tree.
    double FreshDemand()
    {
        zone->FlatModel.reset();
        return Demand();
    }

    TElement* FirstOfKind(int kind) const
    {
        for (TElement* e : CollectZoneElements(*zone))
            if (IsElementOfKind(e, kind))
                return e;
        return nullptr;
    }

    TElemBuilding* building = nullptr;
    TElemZoneHeated* zone = nullptr;
};

}  // namespace

TEST_F(ZoneFlatModelTest, KeptWhileNothingChanges)
{
    const double first = Demand();
    const TZoneFlatModel* kept = zone->FlatModel.get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Demand(), first);
    EXPECT_EQ(zone->FlatModel.get(), kept);
}

namespace {

struct TChange {
    const char* what;
    std::function<void(ZoneFlatModelTest&)> apply;
};

void PrintTo(const TChange& c, std::ostream* os) { *os << c.what; }

const TChange kChanges[] = {
    {"a zone value set without notification",
     [](ZoneFlatModelTest& t) {
         t.zone->SetValue(t.zone->PropertyIndex(QStringLiteral("Capa_Th")), Variant(40.0), false,
                          false, false);
     }},
    // The door keeps its H between two resets of the tree's results.
    {"a door's U value",
     [](ZoneFlatModelTest& t) {
         TElement* door = t.FirstOfKind(eltElemItemDoor);
         ASSERT_NE(door, nullptr);
         door->SetValue(door->PropertyIndex(QStringLiteral("U_Value")), Variant(6.0), false, true,
                        true);
     }},
    {"a thermal bridge's length",
     [](ZoneFlatModelTest& t) {
         TElement* bridge = t.FirstOfKind(eltElemItemThermLin);
         ASSERT_NE(bridge, nullptr);
         bridge->SetValue(bridge->PropertyIndex(QStringLiteral("Length")), Variant(45.0), false,
                          true, true);
     }},
    {"a window moved to the trash",
     [](ZoneFlatModelTest& t) {
         TElement* window = t.FirstOfKind(eltElemItemWindow);
         ASSERT_NE(window, nullptr);
         window->MoveToTrash();
     }},
    {"the value set of the proof", [](ZoneFlatModelTest& t) { t.zone->ValueSetMode = 1; }},
    {"the calculation type",
     [](ZoneFlatModelTest& t) { t.building->SetNormForCalculus(4, false, false, false); }},
    {"a what-if glazing",
     [](ZoneFlatModelTest&) { GlazingVariation() = TGlazingVariation{true, 0.2, 0.25, 0.6}; }},
};

class ZoneFlatModelChangeTest : public ZoneFlatModelTest,
                                public ::testing::WithParamInterface<TChange> {};

}  // namespace

TEST_P(ZoneFlatModelChangeTest, ReadAnewAfterTheChange)
{
    const double before = Demand();
    ASSERT_NE(zone->FlatModel, nullptr);
    ASSERT_NO_FATAL_FAILURE(GetParam().apply(*this));
    const double after = Demand();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, FreshDemand());
}
INSTANTIATE_TEST_SUITE_P(Changes, ZoneFlatModelChangeTest, ::testing::ValuesIn(kChanges));

TEST_F(ZoneFlatModelTest, NotKeptOverResultsOlderThanTheLastChange)
{
    Demand();
    TElement* door = FirstOfKind(eltElemItemDoor);
    ASSERT_NE(door, nullptr);
    door->SetValue(door->PropertyIndex(QStringLiteral("U_Value")), Variant(6.0), false, true, true);
    // A calculation without a reset reads the door's H kept from before: its
    // model must not be kept for the next, reset calculation.
    const double stale = Demand(false);
    EXPECT_EQ(zone->FlatModel, nullptr);
    EXPECT_NE(Demand(), stale);
}

TEST_F(ZoneFlatModelTest, NeverKeptInAnUncertaintyRun)
{
    TCoreServices* core = Core();
    ASSERT_NE(core, nullptr);
    zone->FlatModel.reset();
    core->SetUncertaintyMode(true);
    Demand();
    core->SetUncertaintyMode(false);
    EXPECT_EQ(zone->FlatModel, nullptr);
}
