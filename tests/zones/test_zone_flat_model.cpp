// The kept calculation model of a heated zone: used again while nothing the
// calculation reads has changed, read anew after any change of the tree, the
// value set, the calculation type or a what-if variation, never kept during
// an uncertainty run. The sample house, opened as the program opens it.
#include "../shell/ShellFixture.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "systems/uElemItemIsolatedWall.h"
#include "uCalculationInputs.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"
#include "zones/uZoneFlatModel.h"

#include <QFile>

#include <functional>
#include <tuple>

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

    const TGlazingList& Glazings() { return Module().Glazings(); }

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
    // Set as the file reader and the tests set it, without a notice.
    {"a window's glazing",
     [](ZoneFlatModelTest& t) {
         auto* window = static_cast<TElemItemWindow*>(t.FirstOfKind(eltElemItemWindow));
         ASSERT_NE(window, nullptr);
         const TGlazingList& glazings = t.Glazings();
         const TGlazing* current = window->GetGlazing();
         TGlazing* other = nullptr;
         for (int i = 0; i < glazings.Count() && !other; ++i)
             if (glazings.Glazing(i)->U > 0 && (!current || glazings.Glazing(i)->U != current->U))
                 other = glazings.Glazing(i);
         ASSERT_NE(other, nullptr);
         window->SetGlazing(other, false, false, false);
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

namespace {

// The sample house with a copy of its heated zone beside it: a change
// confined to one zone's envelope reads that zone anew and keeps the other's
// model; what another zone may read (a surface against it, a zone value, the
// station) reads both anew. The kept models are checked against the tree
// wherever they are used (the tests verify every kept model).
class TwoZoneFlatModelTest : public ZoneFlatModelTest {
public:
    void SetUp() override
    {
        ZoneFlatModelTest::SetUp();
        other = static_cast<TElemZoneHeated*>(zone->Duplicate(building));
        ASSERT_NE(other, nullptr);
        building->ResetResultsTree();
    }

    // Both zones' demands [MJ/m2], calculated as the report command does
    // after its readiness check.
    std::pair<double, double> Demands()
    {
        EXPECT_TRUE(Module().IsReadyForCalculation(false));
        double sreSum = 0;
        TBuildingMonthTotals totals{};
        double demand[2] = {0, 0};
        int id = 0;
        for (TElemZoneHeated* z : {zone, other}) {
            THeatedZoneData data(*z);
            TDataForPostCalculus calc;
            TDataForPostCalculusMonths months;
            RunPostCalculation(data, sreSum, calc, id + 1, CollectZoneElements(*z), totals, months);
            demand[id++] = calc.WAU;
        }
        return {demand[0], demand[1]};
    }

    static void SetReal(TElement* e, const char* property, double value)
    {
        ASSERT_NE(e, nullptr);
        const int index = e->PropertyIndex(QString::fromLatin1(property));
        ASSERT_GE(index, 0) << property;
        e->SetValue(index, Variant(value), false, true, true);
    }

    static TElement* FirstIn(TElemZoneHeated* z, int kind)
    {
        for (TElement* e : CollectZoneElements(*z))
            if (IsElementOfKind(e, kind))
                return e;
        return nullptr;
    }

    TElemZoneHeated* other = nullptr;
};

}  // namespace

// Every kind of surface and item, changed in one zone where nothing links it
// to another: the other zone's model is kept, and it is still the one its
// tree gives (read again with nothing kept).
TEST_F(TwoZoneFlatModelTest, ChangeInsideOneZoneKeepsTheOtherZonesModel)
{
    // The kinds of item the sample lacks, set into an exterior wall.
    TElement* wall = FirstIn(zone, eltElemEnvWalls);
    ASSERT_NE(wall, nullptr);
    const struct {
        TElementType kind;
        const char* property;
        double value;
    } added[] = {{eltElemItemPartSurf, "Area_B", 2.0},       {eltElemItemStoreBox, "Area_B", 1.0},
                 {eltElemItemIsolatedWall, "Area_B", 1.5},   {eltElemItemWinColl, "Area_B", 2.0},
                 {eltElemItemThermPt, "U_Value_Pt", 0.2}};
    for (const auto& a : added) {
        const TElementClass* cls = ElementInfo(a.kind).ElementClass;
        ASSERT_NE(cls, nullptr);
        ASSERT_TRUE(wall->CanContain(cls)) << cls->Name;
        TElement* item = TElement::CreateNew(*cls, wall);
        item->AfterInsert(false);
        SetReal(item, a.property, a.value);
    }
    TElement* points = FirstIn(zone, eltElemItemThermPt);
    points->SetValue(points->PropertyIndex(QStringLiteral("NbThermalPtBriges")), Variant(4), false, true, true);
    // The glazings of the sample's window, and an air flow through the collector.
    auto* window = static_cast<TElemItemWindow*>(FirstIn(zone, eltElemItemWindow));
    ASSERT_NE(window, nullptr);
    static_cast<TElemItemIsolatedWall*>(FirstIn(zone, eltElemItemIsolatedWall))
        ->SetGlazing(window->GetGlazing(), false, true, true);
    auto* collector = static_cast<TElemItemWinColl*>(FirstIn(zone, eltElemItemWinColl));
    collector->SetGlazing(window->GetGlazing(), false, true, true);
    collector->SetGlazing2(window->GetGlazing(), false, true, true);
    SetReal(collector, "Air_Flow_E", 50.0);

    const struct {
        const char* what;
        TElementType kind;
        const char* property;
        double factor;
    } changes[] = {
        {"an exterior wall's area", eltElemEnvWalls, "Area_B", 1.1},
        {"the roof's area", eltElemEnvRoof, "Area_B", 1.1},
        {"the floor's area", eltElemEnvFloor, "Area_B", 1.1},
        {"a window's frame fraction", eltElemItemWindow, "Frm_Fraction", 0.8},
        {"a door's area", eltElemItemDoor, "Area_B", 1.2},
        {"a thermal bridge's length", eltElemItemThermLin, "Length", 1.2},
        {"a point bridge's coefficient", eltElemItemThermPt, "U_Value_Pt", 1.5},
        {"a particular surface's area", eltElemItemPartSurf, "Area_B", 1.2},
        {"a roller-shutter box's area", eltElemItemStoreBox, "Area_B", 1.2},
        {"an isolated wall's area", eltElemItemIsolatedWall, "Area_B", 1.2},
        {"a window collector's area", eltElemItemWinColl, "Area_B", 1.2},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        const auto before = Demands();
        const TZoneFlatModel* keptOther = other->FlatModel.get();
        const TZoneFlatModel* keptZone = zone->FlatModel.get();
        ASSERT_NE(keptOther, nullptr);
        TElement* e = FirstIn(zone, change.kind);
        ASSERT_NE(e, nullptr);
        const double value = e->EffectiveValue(e->PropertyIndex(QString::fromLatin1(change.property))).toReal();
        ASSERT_NE(value, 0);
        SetReal(e, change.property, value * change.factor);
        const auto after = Demands();
        EXPECT_NE(zone->FlatModel.get(), keptZone);
        EXPECT_NE(after.first, before.first);
        EXPECT_EQ(other->FlatModel.get(), keptOther);
        EXPECT_EQ(after.second, before.second);
        ASSERT_NE(other->FlatModel, nullptr);
        THeatedZoneData data(*other);
        const auto fresh = [&] {
            const TFullPass pass(*other);
            return BuildZoneFlatModel(data, CollectZoneElements(*other));
        }();
        EXPECT_TRUE(fresh->SameFigures(*other->FlatModel));
    }
}

TEST_F(TwoZoneFlatModelTest, ChangeOtherZonesMayReadReadsEveryZoneAnew)
{
    const struct {
        const char* what;
        std::function<void(TwoZoneFlatModelTest&)> apply;
    } changes[] = {
        // The wall lies against the other zone, which counts it among its own.
        {"a wall against the other zone",
         [](TwoZoneFlatModelTest& t) { SetReal(t.FirstIn(t.zone, eltElemEnvWalls), "Area_B", 31.0); }},
        {"a window in that wall",
         [](TwoZoneFlatModelTest& t) { SetReal(t.FirstIn(t.zone, eltElemItemWindow), "Frm_Fraction", 0.2); }},
        {"a value of the zone",
         [](TwoZoneFlatModelTest& t) { SetReal(t.zone, "Capa_Th", 40.0); }},
    };
    TElement* wall = FirstIn(zone, eltElemEnvWalls);
    ASSERT_NE(wall, nullptr);
    wall->SetValue(wall->PropertyIndex(QStringLiteral("Against_P")), Variant(static_cast<int>(agZone)),
                   false, true, true);
    ASSERT_EQ(wall->SetLink(other), other);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        Demands();
        const TZoneFlatModel* keptOther = other->FlatModel.get();
        ASSERT_NE(keptOther, nullptr);
        change.apply(*this);
        const auto after = Demands();
        EXPECT_NE(other->FlatModel.get(), keptOther);
        // The other zone, read anew from the tree, gives the same.
        other->FlatModel.reset();
        EXPECT_EQ(Demands().second, after.second);
    }
}

// With intermittent heating (EN 13790) the room temperature follows the
// design power, which every surface moves: a change of one wall reads every
// element anew. (The tests check every model built on an earlier one against
// the tree.)
TEST_F(ZoneFlatModelTest, RoomTemperatureFollowingTheDesignPowerReadsEveryElement)
{
    building->SetNormForCalculus(4, false, false, false);
    zone->SetValue(zone->PropertyIndex(QStringLiteral("InterHeating")), Variant(1), false, true, true);
    const double before = Demand();
    TElement* wall = FirstOfKind(eltElemEnvWalls);
    ASSERT_NE(wall, nullptr);
    wall->SetValue(wall->PropertyIndex(QStringLiteral("Area_B")), Variant(30.0), false, true, true);
    const double after = Demand();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, FreshDemand());
}

// After a change to one wall, the other surfaces keep the design-power and
// monthly terms of the previous model, whatever they lie against. The tests
// check every such model against the tree; here the design power is
// compared with one read anew as well.
TEST_F(ZoneFlatModelTest, TermsKeptFromThePreviousModelForEveryBoundary)
{
    QList<TElement*> walls;
    for (TElement* e : CollectZoneElements(*zone))
        if (IsElementOfKind(e, eltElemEnvWalls))
            walls.append(e);
    ASSERT_GE(walls.size(), 3);
    const auto set = [](TElement* e, const char* property, const Variant& value) {
        const int index = e->PropertyIndex(QString::fromLatin1(property));
        ASSERT_GE(index, 0) << property;
        e->SetValue(index, value, false, true, true);
    };
    set(walls[1], "Against_P", Variant(static_cast<int>(agNeighbour)));
    set(walls[1], "Temp_Adj", Variant(12.0));
    set(walls[2], "Against_P", Variant(static_cast<int>(agUnheated)));
    set(walls[2], "Against_S", Variant(1));
    Demand();
    ASSERT_NE(zone->FlatModel, nullptr);
    const TAHeatingPower before = zone->FlatModel->Power;
    EXPECT_GT(before.HTij, 0);
    EXPECT_GT(before.HTiue, 0);
    EXPECT_GT(before.HTig, 0);

    set(walls[0], "Area_B", Variant(30.0));
    const double after = Demand();
    ASSERT_NE(zone->FlatModel, nullptr);
    const TAHeatingPower kept = zone->FlatModel->Power;
    EXPECT_NE(kept.HTie, before.HTie);
    EXPECT_EQ(kept.HTij, before.HTij);
    EXPECT_EQ(kept.HTiue, before.HTiue);

    THeatedZoneData data(*zone);
    TAHeatingPower fresh;
    ComputeHeatingPower(data, fresh);
    for (const auto& [name, a, b] : {std::tuple{"HTie", kept.HTie, fresh.HTie},
                                     std::tuple{"HTiue", kept.HTiue, fresh.HTiue},
                                     std::tuple{"HTig", kept.HTig, fresh.HTig},
                                     std::tuple{"HTij", kept.HTij, fresh.HTij},
                                     std::tuple{"HOpenings", kept.HOpenings, fresh.HOpenings},
                                     std::tuple{"PhiTotal", kept.PhiTotal, fresh.PhiTotal},
                                     std::tuple{"TeDesign", kept.TeDesign, fresh.TeDesign}})
        EXPECT_EQ(a, b) << name;
    EXPECT_EQ(after, FreshDemand());
}

// With mechanical ventilation the zone's own ventilation terms read the area
// of its surfaces against the exterior: a wall's area reads them anew.
TEST_F(ZoneFlatModelTest, ZoneTermsFollowTheExteriorAreaTheirVentilationReads)
{
    for (const auto& [property, value] :
         {std::pair{"Ventilation", Variant(1)}, std::pair{"Air_Flow_S", Variant(120.0)},
          std::pair{"Air_Flow_E", Variant(120.0)}})
        zone->SetValue(zone->PropertyIndex(QString::fromLatin1(property)), value, false, true, true);
    Demand();
    ASSERT_NE(zone->FlatModel, nullptr);
    const double before = zone->FlatModel->Months[1].VentilationH;
    TElement* wall = FirstOfKind(eltElemEnvWalls);
    ASSERT_NE(wall, nullptr);
    wall->SetValue(wall->PropertyIndex(QStringLiteral("Area_B")), Variant(30.0), false, true, true);
    const double after = Demand();
    ASSERT_NE(zone->FlatModel, nullptr);
    EXPECT_NE(zone->FlatModel->Months[1].VentilationH, before);
    EXPECT_EQ(after, FreshDemand());
}
