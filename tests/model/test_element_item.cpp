// Items in their surfaces, boundary kinds, the mean reduction factor over the
// heating period and the station's climate values.
#include "test_element_kinds.h"

#include "uErrors.h"

namespace {

// Roof and floor kinds that answer the surface queries of their items; the
// reduction factor of month m is m.
#define TESTSURFACE_CLASS(Class, Type, Kind)                                              \
    class Class : public TElement, public IEnvelopeSurface {                             \
        HV_ELEMENT_CLASS(Class, TElement, Type)                                            \
    public:                                                                                \
        double GetAbsoluteOrientation() const override { return 200; }                     \
        double GetIncline() const override { return Type == eltElemEnvRoof ? 30 : 0; }     \
        int GetAgainst_P() const override { return 2; }                                    \
        double GetDepth() const override { return 1.5; }                                   \
        int SurfaceKind() const override { return Kind; }                                  \
        double ReductionFactor(int month) override { return month; }                       \
    protected:                                                                             \
        Class() = default;                                                                 \
    };

// The roof reports incline 30 and kind 1, and the floor reports incline 0 and kind 2. Both report
// orientation 200, against 2 and depth 1.5, and the item cases below expect these values back
// through the item's parent.
TESTSURFACE_CLASS(TTestRoof, eltElemEnvRoof, 1)
TESTSURFACE_CLASS(TTestFloor, eltElemEnvFloor, 2)
HV_DEFINE_ELEMENT_CLASS(TTestRoof, TElement)
HV_DEFINE_ELEMENT_CLASS(TTestFloor, TElement)

class StationStub : public IStationLibrary {
public:
    // Only the name "Lausanne" yields values, and any other name returns false. The last test
    // reaches that branch by setting the root's station to "Nowhere". The third parameter is
    // ignored.
    bool StationClimate(const QString& name, TStationClimate& c, TKeptReading) const override
    {
        if (name != QLatin1String("Lausanne"))
            return false;
        // Value-initializing first means the station carries only the latitude, GH[1] and GE[1].
        c = TStationClimate{};
        c.Latitude = 46.5;
        c.GH[1] = 100;      // south all 0: from the horizontal and the ratio
        c.GE[1] = 33.4;
        return true;
    }
};

// Zone Z holds a roof, a floor and a wall, and zone "Above" holds nothing. The boundary tests can
// then ask each surface both from its own zone and from another one.
class ElementItemTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // NewRoot also makes the root the core's building. The later tests steer the heating
        // period and the station by setting values on this root.
        NewRoot();
        zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
        other = TElement::Create<TTestZone>(root, QStringLiteral("Above"));
        roof = TElement::Create<TTestRoof>(zone, QStringLiteral("Roof"));
        floor = TElement::Create<TTestFloor>(zone, QStringLiteral("Floor"));
        wall = TElement::Create<TTestWall>(zone, QStringLiteral("Wall"));
    }
    TTestZone* zone = nullptr;
    TTestZone* other = nullptr;
    TElement* roof = nullptr;
    TElement* floor = nullptr;
    TElement* wall = nullptr;
};

// Each case makes one window under a parent and reads back what the parent answers. A parent that
// answers no surface queries, the wall or the zone, gives zero for every value. ParentFloorAgainst
// gives 2 only under the floor-kind surface and 0 under the roof, while ParentAgainstForGains
// matches ParentAgainst in every case.
TEST_F(ElementItemTest, ItemsAskTheirSurface)
{
    struct Case {
        TElement* parent;
        int surfaceKind;
        double orientation;
        double incline;
        int against;
        int floorAgainst;
        double depth;
    };
    const Case cases[] = {
        {roof, 1, 200, 30, 2, 0, 1.5},
        {floor, 2, 200, 0, 2, 2, 1.5},
        {wall, 0, 0, 0, 0, 0, 0},        // a surface that answers no queries
        {zone, 0, 0, 0, 0, 0, 0},        // not in a surface
    };
    for (const Case& c : cases) {
        auto* item = TElement::Create<TTestWindow>(c.parent, QStringLiteral("Item"));
        const std::string where = c.parent->Name().toStdString();
        EXPECT_EQ(item->SurfaceKind(), c.surfaceKind) << where;
        EXPECT_DOUBLE_EQ(item->ParentOrientation(), c.orientation) << where;
        EXPECT_DOUBLE_EQ(item->ParentIncline(), c.incline) << where;
        EXPECT_EQ(item->ParentAgainst(), c.against) << where;
        EXPECT_EQ(item->ParentAgainstForGains(), c.against) << where;
        EXPECT_EQ(item->ParentFloorAgainst(), c.floorAgainst) << where;
        EXPECT_DOUBLE_EQ(item->ParentDepth(), c.depth) << where;
        // A window item may not contain another window.
        EXPECT_FALSE(item->CanContain(&TTestWindow::StaticClass()));
        // Deleting each item keeps the next case's parent free of earlier windows.
        item->Delete();
    }
}

// Seen from its own zone or from no zone, a surface gives its own kind. Seen from another zone,
// the roof and the floor swap kinds (1 becomes 2, and 2 becomes 1), and the kind-0 wall gives 3.
// An item in the roof answers as the roof does, and a zone asked about itself gives 0.
TEST_F(ElementItemTest, BoundaryKindSeenFromAZone)
{
    TElement* inRoof = TElement::Create<TTestWindow>(roof, QStringLiteral("Skylight"));
    EXPECT_EQ(roof->BoundaryKind(zone), 1);
    EXPECT_EQ(roof->BoundaryKind(nullptr), 1);
    EXPECT_EQ(roof->BoundaryKind(other), 2);
    EXPECT_EQ(floor->BoundaryKind(zone), 2);
    EXPECT_EQ(floor->BoundaryKind(other), 1);
    EXPECT_EQ(wall->BoundaryKind(other), 3);
    EXPECT_EQ(inRoof->BoundaryKind(other), 2);
    EXPECT_EQ(zone->BoundaryKind(zone), 0);
}

TEST_F(ElementItemTest, MeanReductionFactorOverTheHeatingPeriod)
{
    struct Case {
        int first;
        int last;
        double mean;
    };
    const Case cases[] = {{10, 4, 43.0 / 7}, {12, 12, 12}, {1, 12, 6.5}};
    for (const Case& c : cases) {
        root->SetValue(TTestRoot::piFirstMonth, c.first, false, false, false);
        root->SetValue(TTestRoot::piLastMonth, c.last, false, false, false);
        EXPECT_DOUBLE_EQ(floor->MeanReductionFactor(), c.mean) << c.first << ".." << c.last;
        EXPECT_DOUBLE_EQ(zone->MeanReductionFactor(), 1);
    }
}

// The variate function returns 1.5 times the mean only for kind ukRelative with spread 0.01, and
// -1 otherwise. Getting 3.0 from area 2 therefore shows that ItemArea draws through it with
// exactly that kind and spread, and GetArea_B returns the drawn value too.
TEST_F(ElementItemTest, ItemAreaIsUncertain)
{
    auto* item = TElement::Create<TTestWindow>(roof, QStringLiteral("W"));
    item->SetArea_B(2.0, false, true, false);
    core->SetVariateFunction([](int kind, double mean, double spread) {
        return kind == ukRelative && spread == 0.01 ? mean * 1.5 : -1;
    });
    core->SetUncertaintyMode(true);
    EXPECT_DOUBLE_EQ(item->ItemArea(), 3.0);
    EXPECT_DOUBLE_EQ(item->GetArea_B(), 3.0);
}

TEST_F(ElementItemTest, StationClimateValues)
{
    // With no station library, the latitude reads 0 and a radiation query throws EHelvora.
    EXPECT_DOUBLE_EQ(wall->StationLatitude(), 0);   // no library
    EXPECT_THROW(wall->StationRadiationSouth(1), EHelvora);

    StationStub stations;
    core->SetStationLibrary(&stations);
    EXPECT_DOUBLE_EQ(wall->StationLatitude(), 46.5);
    EXPECT_DOUBLE_EQ(wall->StationRadiationSouth(1), 159);   // 100 x 1.59
    // The stored GE value of 33.4 comes back as 33.
    EXPECT_DOUBLE_EQ(wall->StationRadiationEast(1), 33);
    core->SetDebugMode(1);   // wider display digits never reach a calculation
    EXPECT_DOUBLE_EQ(wall->StationRadiationEast(1), 33);
    // Month 0 gives zero north radiation from this station.
    EXPECT_DOUBLE_EQ(wall->StationRadiationNorth(0), 0);

    // A station name the library does not know behaves like having no library: the latitude is 0
    // and radiation throws.
    root->SetValue(TTestRoot::piStation, QStringLiteral("Nowhere"), false, false, false);
    EXPECT_DOUBLE_EQ(wall->StationLatitude(), 0);
    EXPECT_THROW(wall->StationRadiationWest(1), EHelvora);
    // The stub lives on the stack, so the core's pointer to it is cleared before the stub goes out
    // of scope.
    core->SetStationLibrary(nullptr);
}

} // namespace
