// The later months of a season worked out from the first month's figures:
// only for the elements whose b, H and glass factors do not change by month,
// and then bit for bit what the element's own monthly functions give.
#include "window_fixture.h"

#include "envelope/uElemItemTherm.h"
#include "envelope/uLaterMonths.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemStoreBox.h"
#include "uNormTables.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Compares the bit patterns of the two doubles, so a planned month must equal the element's own
// monthly figure exactly. No rounding tolerance is allowed, unlike EXPECT_DOUBLE_EQ, and 0.0 and
// -0.0 count as different.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class LaterMonthsTest : public WindowTest {
public:
    // A floor on the ground worked out with the SIA table.
    TElemEnvFloor* GroundFloor()
    {
        auto* f = Make<TElemEnvFloor>(zone, QStringLiteral("F"));
        f->SetArea_B(80, false, false, false);
        f->SetU_Value(0.3, false, false, false);
        f->SetAgainst_P(agGround, false, false, false);
        f->SetGroundCalc(1, false, false, false);
        f->SetPerimeter(36, false, false, false);
        return f;
    }
};

}  // namespace

TEST_F(LaterMonthsTest, PlannedOnlyWhereNothingDependsOnTheMonthAndThenExact)
{
    // Moving February's and July's outside temperatures and July's sun away from January's gives
    // months whose figures differ. A plan that repeated or wrongly scaled the first month's
    // results would then fail the exact comparisons below.
    meteo->Te_Mth[2] = -3.5;
    meteo->Te_Mth[7] = 17.25;
    meteo->GS_Mth[7] = 410;
    // Each case builds one element and names the plan kind it must get. For lmTree the later
    // months stay with the element's own monthly functions, so that case is only checked for its
    // kind.
    struct Case {
        const char* what;
        std::function<TElement*()> make;
        TLaterMonths::TKind kind;
    };
    // Surfaces and windows: any input that changes by month expects lmTree. Such inputs are
    // radiative balance, a zone on the other side, mobile shading, a heating element, or a window
    // in a wall against an unheated space. The other cases expect one of the shortcut kinds.
    const Case cases[] = {
        {"exterior wall", [&] { return Wall(zone, QStringLiteral("W"), 12, 0.25); }, TLaterMonths::lmSurface},
        {"exterior wall with radiative balance",
         [&] {
             TElemEnvWalls* w = Wall(zone, QStringLiteral("W"), 12, 0.25);
             w->SetB_Radiatif(1, false, false, false);
             return w;
         },
         TLaterMonths::lmTree},
        {"floor on the ground (SIA table)", [&] { return GroundFloor(); },
         TLaterMonths::lmSurface},
        {"wall against an unheated space",
         [&] {
             TElemEnvWalls* w = Wall(zone, QStringLiteral("W"), 12, 0.25);
             w->SetAgainst_P(agUnheated, false, false, false);
             w->SetAgainst_S(4, false, false, false);
             return w;
         },
         TLaterMonths::lmSurface},
        {"wall against a zone", [&] {
             TElemEnvWalls* w = Wall(zone, QStringLiteral("W"), 12, 0.25);
             w->SetAgainst_P(agZone, false, false, false);
             return w;
         },
         TLaterMonths::lmTree},
        {"linear bridge of an exterior wall",
         [&] {
             auto* b = Make<TElemItemThermLin>(wall, QStringLiteral("B"));
             b->SetLength(7, false, false, false);
             b->SetU_Value_Lin(0.12, false, false, false);
             return b;
         },
         TLaterMonths::lmBridge},
        {"point bridges of a wall against an unheated space",
         [&] {
             TElemEnvWalls* w = Wall(zone, QStringLiteral("U"), 12, 0.25);
             w->SetAgainst_P(agUnheated, false, false, false);
             w->SetAgainst_S(4, false, false, false);
             auto* b = Make<TElemItemThermPt>(w, QStringLiteral("P"));
             b->SetNbThermalPtBriges(3, false, false, false);
             b->SetU_Value_Pt(0.37, false, false, false);
             return b;
         },
         TLaterMonths::lmBridge},
        {"window with constant shading", [&] { return Window(wall); }, TLaterMonths::lmWindow},
        {"window with mobile shading",
         [&] {
             TElemItemWindow* w = Window(wall);
             w->SetShading(shMobile, false, false, false);
             return w;
         },
         TLaterMonths::lmTree},
        {"window with a heating element",
         [&] {
             TElemItemWindow* w = Window(wall);
             w->SetHeating_Elem(1, false, false, false);
             return w;
         },
         TLaterMonths::lmTree},
        {"window of a wall against an unheated space",
         [&] {
             TElemEnvWalls* w = Wall(zone, QStringLiteral("U"), 12, 0.25);
             w->SetAgainst_P(agUnheated, false, false, false);
             return Window(w);
         },
         TLaterMonths::lmTree},
    };
    // A door with both an area term and an edge term, so its loss has an area part and a linear
    // part.
    const auto door = [&](TElement* surface) {
        auto* d = Make<TElemItemDoor>(surface, QStringLiteral("D"));
        d->SetArea_B(2.1, false, false, false);
        d->SetU_Value(1.7, false, false, false);
        d->SetLength(5.4, false, false, false);
        d->SetU_Value_Lin(0.08, false, false, false);
        return d;
    };
    // Items hung on a surface. The door keeps lmOpaqueItem even with radiative balance or on a
    // ground floor; only a wall against a zone sends it back to the tree.
    const Case items[] = {
        {"door of an exterior wall", [&] { return door(wall); }, TLaterMonths::lmOpaqueItem},
        {"door with radiative balance",
         [&] {
             TElemItemDoor* d = door(wall);
             d->SetB_Radiatif(1, false, false, false);
             return d;
         },
         TLaterMonths::lmOpaqueItem},
        {"door of a floor on the ground", [&] { return door(GroundFloor()); },
         TLaterMonths::lmOpaqueItem},
        {"roller-shutter box of a wall against an unheated space",
         [&] {
             TElemEnvWalls* w = Wall(zone, QStringLiteral("U"), 12, 0.25);
             w->SetAgainst_P(agUnheated, false, false, false);
             w->SetAgainst_S(7, false, false, false);
             auto* b = Make<TElemItemStoreBox>(w, QStringLiteral("B"));
             b->SetArea_B(1.2, false, false, false);
             b->SetU_Value(0.9, false, false, false);
             return b;
         },
         TLaterMonths::lmOpaqueItem},
        {"door of a wall against a zone",
         [&] {
             TElemEnvWalls* w = Wall(zone, QStringLiteral("W"), 12, 0.25);
             w->SetAgainst_P(agZone, false, false, false);
             return door(w);
         },
         TLaterMonths::lmTree},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(items), std::end(items));
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        TElement* e = c.make();
        // Clears the results cached by the previous case, so the month-1 figures below belong to
        // this element alone.
        building->ResetResultsTree();
        // The first month from the tree, as the balance reads it.
        e->MonthlySolarGain(1);
        e->MonthlyLoss(1, zone);
        // The plan reads the month-1 results cached by the two calls just above, so it must be
        // made after them.
        const TLaterMonths plan = PlanLaterMonths(e, zone, 1);
        EXPECT_EQ(plan.Kind, c.kind);
        if (plan.Kind != TLaterMonths::lmTree) {
            for (int m = 2; m <= 12; ++m) {
                SCOPED_TRACE(m);
                double solar = 0, loss = 0, hb = 0, split = 0;
                TLaterMonths::TSurfaceMonth shared;
                // Terms fills solar, loss, hb and split for month m. Each is then compared bit for
                // bit with the element's own function for that month.
                plan.Terms(zone, m, MonthDayCount(m), true, shared, solar, loss, hb, split);
                EXPECT_TRUE(Same(solar, e->MonthlySolarGain(m))) << solar;
                EXPECT_TRUE(Same(loss, e->MonthlyLoss(m, zone))) << loss;
                EXPECT_TRUE(Same(hb, e->ReductionFactor(m) * e->HeatTransferCoefficient())) << hb;
                // The loss of the split the zone gives the element.
                const int kind = e->BoundaryKind(zone);
                const double treeSplit = kind == 1   ? e->MonthlyRoofLoss(m, zone)
                                         : kind == 2 ? e->MonthlyFloorLoss(m, zone)
                                                     : e->MonthlyWallLoss(m, zone);
                EXPECT_TRUE(Same(split, treeSplit)) << split;
                // A zero loss would let the loss comparison above pass without showing anything.
                EXPECT_NE(loss, 0);
            }
        }
        // Removes the element, so the next case starts with the zone as the fixture built it.
        e->Delete();
    }
}
