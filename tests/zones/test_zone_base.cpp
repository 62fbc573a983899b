// The zone base: shared keys and the air changes of old files, accepted
// children, element counting, window means, the occupancy check, the
// uncertainty of the recovery efficiency, and the internal gains and
// ventilation that zones report through the base's operations.
#include "zone_fixture.h"

#include "zones/uElemZoneOther.h"

#include <cmath>

namespace {

// A zone that keeps every behaviour of the base (its check included).
class TZoneTestPlain : public TElemZone {
    HV_ELEMENT_CLASS(TZoneTestPlain, TElemZone, eltElemZone)
protected:
    TZoneTestPlain() = default;
};
HV_DEFINE_ELEMENT_CLASS(TZoneTestPlain, TElemZone)

using ZoneBase = ZoneTest;

TEST_F(ZoneBase, SharedKeysInAnyCaseAndLegacyAirChanges)
{
    std::unique_ptr<TZoneTestPlain> zone(TElement::Create<TZoneTestPlain>(nullptr, "Z"));
    EXPECT_TRUE(zone->ReadProperty(QStringLiteral("aIR_cHANGE"), QStringLiteral("2")));
    EXPECT_EQ(zone->GetAir_Change(), 2);
    EXPECT_TRUE(zone->ReadProperty(QStringLiteral("RECOVERY_EFF"), QStringLiteral("0.75")));
    EXPECT_DOUBLE_EQ(zone->GetRecovery_Eff(), 0.75);

    // Old per-hour rates: upper case still recognised; a value that does not
    // parse is 0; nothing lands in the present rates.
    EXPECT_TRUE(zone->ReadProperty(QStringLiteral("AIR_CHANGE_DAY"), QStringLiteral("0.5")));
    EXPECT_TRUE(zone->ReadProperty(QStringLiteral("air_change_min"), QStringLiteral(" 0.2 ")));
    EXPECT_TRUE(zone->ReadProperty(QStringLiteral("Air_Change_Mean"), QStringLiteral("0.3")));
    EXPECT_TRUE(zone->ReadProperty(QStringLiteral("air_change_night"), QStringLiteral("abc")));
    EXPECT_DOUBLE_EQ(zone->LegacyAirChangeDay(), 0.5);
    EXPECT_DOUBLE_EQ(zone->LegacyAirChangeMin(), 0.2);
    EXPECT_DOUBLE_EQ(zone->LegacyAirChangeMean(), 0.3);
    EXPECT_DOUBLE_EQ(zone->LegacyAirChangeNight(), 0);
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Day(), 0);
    EXPECT_FALSE(zone->ReadProperty(QStringLiteral("air_change_week"), QStringLiteral("1")));

    // Never written back.
    EXPECT_FALSE(Keys(*zone).contains(QStringLiteral("air_change_day"), Qt::CaseInsensitive));
    zone->InitData(false);
    EXPECT_DOUBLE_EQ(zone->LegacyAirChangeDay(), 0);
}

TEST_F(ZoneBase, AcceptsSurfacesOnlyUnderEveryCalculationType)
{
    auto* zone = HeatedZone("Z", {100}, {2.5});
    const struct {
        const TElementClass* cls;
        bool accepted;
    } cases[] = {
        {&TElemEnvWalls::StaticClass(), true},   {&TElemEnvRoof::StaticClass(), true},
        {&TElemEnvFloor::StaticClass(), true},   {&TElemEnveloppe::StaticClass(), false},
        {&TZoneTestWindow::StaticClass(), false}, {&TElemZoneHeated::StaticClass(), false},
        {&TElemZoneNotHeated::StaticClass(), false}, {nullptr, false},
    };
    for (int calcType = 0; calcType <= 6; ++calcType) {
        SetCalcType(calcType);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cls ? c.cls->Name : "null");
            EXPECT_EQ(zone->CanContain(c.cls), c.accepted);
        }
    }
}

TEST_F(ZoneBase, CountsItsElementsAndTheSurfacesOfOtherZonesLinkedToIt)
{
    auto* zone = HeatedZone("Z", {100}, {2.5});
    Window(Wall(zone, "W1", 10), "F1", 1, 0.5);
    Window(Wall(zone, "W2", 10), "F2", 1, 0.5);
    EXPECT_EQ(zone->CountZoneElements({}), 0);
    EXPECT_EQ(zone->CountZoneElements({zone}), 4);

    // A wall of another zone that borders this one, holding a window.
    auto* other = HeatedZone("Other", {50}, {2.5});
    auto* shared = Wall(other, "Between", 8);
    Window(shared, "F3", 1, 0.5);
    shared->SetLink(zone);
    ASSERT_EQ(shared->Link(), zone);
    EXPECT_EQ(zone->CountZoneElements({zone}), 6);
    // Counted with its own zone when that one is counted too.
    EXPECT_EQ(zone->CountZoneElements({zone, other}), 4);
}

TEST_F(ZoneBase, WindowMeansWeightedByOpeningAreaLeavingOutTheAskingSurface)
{
    auto* zone = TElement::Create<TElemZoneSerre>(building, "Serre");
    auto* front = Wall(zone, "Front", 20);
    auto* side = Wall(zone, "Side", 10);
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowG(nullptr), 0);

    auto* a = Window(front, "A", 3, 0.6);
    a->Frame = 0.2;
    a->Curtain = 0.1;
    a->Shading = 0.5;
    auto* b = Window(side, "B", 1, 0.2);
    b->Frame = 0.4;
    b->Curtain = 0.5;
    b->Shading = 0.1;

    EXPECT_DOUBLE_EQ(zone->GetMeanWindowG(nullptr), (3 * 0.6 + 1 * 0.2) / 4);
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowFrameFraction(nullptr), (3 * 0.2 + 1 * 0.4) / 4);
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowCurtainFraction(nullptr), (3 * 0.1 + 1 * 0.5) / 4);
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowShading(nullptr, 1), (3 * 0.5 + 1 * 0.1) / 4);
    // Asked by the side wall: only the front window counts.
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowG(side), 0.6);
    // A zone whose only windows sit in the asking surface answers 0.
    delete a;
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowG(side), 0);
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowShading(side, 1), 0);
    // Windows without opening area give no division by zero.
    b->Opening = 0;
    EXPECT_DOUBLE_EQ(zone->GetMeanWindowG(nullptr), 0);
}

TEST_F(ZoneBase, OccupancyCheckWhenExactlyOneOfPersonsAndHoursIsZero)
{
    std::unique_ptr<TZoneTestPlain> zone(TElement::Create<TZoneTestPlain>(nullptr, "Salle"));
    const struct {
        double people, hours;
        int result;
    } cases[] = {{0, 0, 0}, {2, 12, 0}, {2, 0, 1}, {0, 12, 1}, {-1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.people << " persons, " << c.hours << " h");
        zone->SetPeople(c.people, false, false, false);
        zone->SetOcc_People(c.hours, false, false, false);
        QStringList errors;
        EXPECT_EQ(zone->Check(0, &errors), c.result);
        ASSERT_EQ(errors.size(), c.result);
        if (c.result) {
            EXPECT_EQ(errors[0],
                      QStringLiteral(u"·\t«\u00a0Nombre de personnes\u00a0» et «\u00a0chaleur moyenne...\u00a0» = 0 dans Salle"));
        }
        EXPECT_EQ(zone->Check(0, nullptr), c.result);
    }
}

TEST_F(ZoneBase, RecoveryEfficiencyDrawnBetweenZeroAndOne)
{
    auto* zone = HeatedZone("Z", {100}, {2.5});
    zone->SetRecovery_Eff(0.8, false, false, false);
    bool moved = false;
    for (int run = 0; run < 200; ++run) {
        core.SetUncertaintyMode(true);   // a new run: every value drawn again
        const double v = zone->GetRecovery_Eff();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 1);
        EXPECT_DOUBLE_EQ(zone->GetRecovery_Eff(), v);   // drawn once per run
        moved = moved || v != 0.8;
    }
    EXPECT_TRUE(moved);
    core.SetUncertaintyMode(false);
    EXPECT_DOUBLE_EQ(zone->GetRecovery_Eff(), 0.8);
}

TEST_F(ZoneBase, AdjacencyCodesAndGainsReportedAsSolarGain)
{
    std::unique_ptr<TZoneTestPlain> plain(TElement::Create<TZoneTestPlain>(nullptr, "P"));
    EXPECT_EQ(plain->GetAdjacencyCode(), 1);
    EXPECT_DOUBLE_EQ(plain->MonthlySolarGain(1), 0);
    EXPECT_DOUBLE_EQ(plain->GetVentilationH(1), 0);

    auto* zone = HeatedZone("Z", {50}, {2.5});
    EXPECT_EQ(zone->GetAdjacencyCode(), 9);
    zone->SetPeople(2, false, false, false);
    zone->SetOcc_People(12, false, false, false);
    zone->SetHeat_People(90, false, false, false);
    zone->SetEl_Cons(100, false, false, false);
    zone->SetFact_Elect(0.8, false, false, false);
    EXPECT_NEAR(zone->GetPeopleGains(1), 241.06, 0.005);     // 2 x 12 x 31 x 90 x 0.0036
    EXPECT_NEAR(zone->GetElectricGains(1), 339.73, 0.005);   // 100 x 50 x 0.8 x 31 / 365
    EXPECT_DOUBLE_EQ(zone->MonthlySolarGain(1), zone->GetPeopleGains(1) + zone->GetElectricGains(1));
}

// The worked values of an unheated room, read through the zone operations.
TEST_F(ZoneBase, UnheatedRoomWorkedValues)
{
    auto* room = TElement::Create<TElemZoneNotHeated>(building, "Local");
    room->SetArea_B(100, false, false, false);
    EXPECT_NEAR(room->GetVentilationH(1), 15.97, 0.005);   // 0.31944 x 100 x 0.5

    room->SetArea_B(50, false, false, false);
    room->SetEl_Cons(100, false, false, false);
    EXPECT_NEAR(room->GetElectricGains(1), 339.73, 0.005);
    SetCalcType(4);
    EXPECT_NEAR(room->GetElectricGains(1), 297.26, 0.005);

    room->SetPeople(2, false, false, false);
    room->SetOcc_People(12, false, false, false);
    EXPECT_NEAR(room->GetPeopleGains(1), 241.06, 0.005);

    // Old per-hour rate: 0.5 x 200 / 80.
    room->SetArea_B(80, false, false, false);
    room->SetVolume_net(200, false, false, false);
    ASSERT_TRUE(room->ReadProperty(QStringLiteral("air_change_day"), QStringLiteral("0.5")));
    room->AfterLoadTree(TLoadContext());
    EXPECT_DOUBLE_EQ(room->GetSAir_Change_Day(), 1.25);
}

} // namespace
