// Conductance, reduction factors, monthly losses and gains of the envelope
// items, and what they take out of their surface.
#include "items_fixture.h"

#include "envelope/uElemItemWindow.h"
#include "uErrors.h"
#include "uMaths.h"

#include <cmath>

namespace {

constexpr double kMJ = 0.0864;

// Checks the insulation wall's U as its frame share, its boundary and its glazing change; each
// expected value is rebuilt from the resistances quoted beside it.
TEST_F(ItemsTest, TransparentInsulationWallConductance)
{
    TElemItemIsolatedWall* t = IsolatedWall(wall, 10);
    t->SetFrm_Fraction2(0, false, false, false);
    // 1/0.8 = 1.25, less 0.17 and plus 0.1 gives 1.18, whose inverse 0.847458 lies inside the 5e-6
    // tolerance.
    EXPECT_NEAR(t->UsedU(), 0.84746, 5e-6);   // 1 / (1/0.8 - 0.04 - 0.13 + 0.1)

    t->SetFrm_Fraction2(0.3, false, false, false);
    t->SetFrm_U_Value2(1.9, false, false, false);
    // 30 % frame at 1.9 plus 70 % glazing at 0.84746: 0.57 + 0.59322 = 1.16322.
    EXPECT_NEAR(t->UsedU(), 1.16322, 5e-6);
    // The insulation in series with the glazing.
    EXPECT_NEAR(t->HPerArea(), 0.47401, 5e-6);
    // The item's H is HPerArea times its 10 m², so the tolerance grows tenfold to 5e-5.
    EXPECT_NEAR(t->HeatTransferCoefficient(), 4.7401, 5e-5);
    // The editor's figure from the absorbing surface uses its own resistances.
    EXPECT_NEAR(t->ComputeCombinedU(2), 0.3 * 1.9 + 0.7 / (1.25 - 0.1275), 1e-9);
    // Inside to outside: the absorbing wall (U 1) in series.
    const double uti = t->ComputeCombinedU(2);
    // Two conductances in series: 1 / (1/uti + 1/1) is uti / (1 + uti).
    EXPECT_NEAR(t->ComputeCombinedU(1), uti / (1 + uti), 1e-9);

    // Not against the outside: only the inner resistance is taken off.
    wall->SetAgainst_P(agUnheated, false, false, false);
    // Against an unheated space the glazing keeps Rse and drops only the 0.13 and the +0.1: 0.7 /
    // 1.12 = 0.625 of the glazing share, plus the 0.57 of frame.
    EXPECT_NEAR(t->UsedU(), 0.7 / (1.25 - 0.13) + 0.57, 1e-9);

    // A glazing U at or above 1/(Rse + Rsi) is used unchanged; none: nothing.
    glazing->U = 6;
    // 6 is above 1/(0.04 + 0.13) ≈ 5.88, so no resistance is taken off and the result is 0.7 × 6 +
    // 0.57 = 4.77.
    EXPECT_NEAR(t->UsedU(), 0.7 * 6 + 0.57, 1e-9);
    // With no glazing the frame share is not counted on its own; U, H and the combined U all fall
    // to exactly 0.
    t->SetGlazing(nullptr, false, false, false);
    EXPECT_EQ(t->UsedU(), 0);
    EXPECT_EQ(t->HeatTransferCoefficient(), 0);
    EXPECT_EQ(t->ComputeCombinedU(1), 0);
}

// A door item covers several identical doors, so its area, its U share and its thermal bridge all
// scale with the number of doors.
TEST_F(ItemsTest, DoorsCountTheirBridgeOncePerDoor)
{
    TElemItemDoor* d = Door(wall, 2, 3);
    d->SetLength(4, false, false, false);
    d->SetU_Value_Lin(0.1, false, false, false);
    EXPECT_DOUBLE_EQ(d->GetTotalArea(), 6);
    EXPECT_DOUBLE_EQ(d->GetOpeningArea(), 6);
    // 2 W/(m²K) over 6 m², plus a 4 m bridge at 0.1 W/(m K) for each of the 3 doors: 12 + 1.2 =
    // 13.2 W/K.
    EXPECT_NEAR(d->HeatTransferCoefficient(), 2 * 6 + 1.2, 1e-12);
    EXPECT_NEAR(d->HPerArea(), 13.2 / 6, 1e-12);
    // The U shown for the item is the per-area value with the bridge folded in, not the plain U of
    // 2.
    EXPECT_NEAR(d->ItemU(), 13.2 / 6, 1e-12);

    // H is held from the last call, so results are reset before the changed U can show.
    d->ResetResult();
    d->SetU_Value(0, false, false, false);
    // With U 0 only the 1.2 W/K of the three bridges remains.
    EXPECT_NEAR(d->HeatTransferCoefficient(), 1.2, 1e-12);

    d->ResetResult();
    // Zero doors give zero areas, and the per-area values answer 0 rather than dividing by the
    // zero area.
    d->SetNbObjects(0, false, false, false);
    EXPECT_EQ(d->GetOpeningArea(), 0);
    EXPECT_EQ(d->GetTotalArea(), 0);
    EXPECT_EQ(d->HPerArea(), 0);
    EXPECT_EQ(d->ItemU(), 0);
}

// The net area of a surface is its gross area less each item that takes room in it, counted as
// many times as it repeats.
TEST_F(ItemsTest, NetAreaOfAWallWithADoorAndAWindow)
{
    Door(wall, 2, 2);
    auto* window = Make<TElemItemWindow>(wall, QStringLiteral("F"));
    window->SetArea_B(1.5, false, false, false);
    window->SetNbObjects(2, false, false, false);
    // 20 m² of wall, less a 2 × 2 door and two windows of 1.5 m².
    EXPECT_DOUBLE_EQ(wall->GetNetArea(), 20 - 4 - 3);
    // A particular surface is taken out as well.
    PartSurf(wall, 5);
    EXPECT_DOUBLE_EQ(wall->GetNetArea(), 20 - 4 - 3 - 5);
}

// A particular surface's H is U × area plus length × psi; HPerArea and ItemU spread that H over
// the area.
TEST_F(ItemsTest, ItemConductanceAndShownU)
{
    TElemItemPartSurf* s = PartSurf(wall, 10);
    s->SetLength(5, false, false, false);
    s->SetU_Value_Lin(0.2, false, false, false);
    // 10 m² at U 0.3 gives 3 W/K, and 5 m × 0.2 W/(m K) gives 1 W/K of bridge.
    EXPECT_DOUBLE_EQ(s->HeatTransferCoefficient(), 3 + 1);
    // 4 W/K over 10 m².
    EXPECT_DOUBLE_EQ(s->HPerArea(), 0.4);
    EXPECT_DOUBLE_EQ(s->ItemU(), 0.4);
    // H is kept until the results are reset.
    s->SetU_Value(1, false, false, false);
    // Still 4: the new U is not taken until the results are reset.
    EXPECT_DOUBLE_EQ(s->HeatTransferCoefficient(), 4);
    s->ResetResult();
    // After the reset: 1 × 10 + 1 = 11 W/K.
    EXPECT_DOUBLE_EQ(s->HeatTransferCoefficient(), 11);

    // Without area: only the bridge, and no per-area values.
    auto* box = Make<TElemItemStoreBox>(wall, QStringLiteral("B"));
    box->SetLength(2, false, false, false);
    box->SetU_Value_Lin(0.25, false, false, false);
    // 2 m × 0.25 W/(m K); with no area nothing else is added.
    EXPECT_DOUBLE_EQ(box->HeatTransferCoefficient(), 0.5);
    // Per-area values are 0 when the item has no area, rather than a division by zero.
    EXPECT_EQ(box->HPerArea(), 0);
    EXPECT_EQ(box->ItemU(), 0);

    // A calculated construction without layers: U -1 shown, 0 used.
    s->SetU_Element_calculated(1, false, false, false);
    // The reset is needed here too, or the 11 W/K from above would still be returned.
    s->ResetResult();
    // -1 is only the value shown; the computation uses 0, so only the 1 W/K bridge is left in H.
    EXPECT_EQ(s->GetUValue(), -1);
    EXPECT_EQ(s->UsedU(), 0);
    EXPECT_DOUBLE_EQ(s->HeatTransferCoefficient(), 1);
}

// The imposed envelope U applies to exterior walls, roofs and doors in them; boxes, floors without
// an imposed value and non-exterior surfaces keep their own U.
TEST_F(ItemsTest, VariationUOnlyForExteriorSurfacesAndDoors)
{
    TElemItemPartSurf* s = PartSurf(wall, 10);
    TElemItemPartSurf* r = PartSurf(roof, 10);
    TElemItemDoor* d = Door(wall, 2, 1);
    auto* box = Make<TElemItemStoreBox>(wall, QStringLiteral("B"));
    // As the assertions read it: 0.15 for walls and their doors, 0.1 for roofs, and the 0 for
    // floors imposes nothing, as the floor door below shows.
    EnvelopeVariation() = TEnvelopeVariation{true, 0.15, 0.1, 0};
    EXPECT_DOUBLE_EQ(s->UsedU(), 0.15);
    EXPECT_DOUBLE_EQ(r->UsedU(), 0.1);
    EXPECT_DOUBLE_EQ(d->UsedU(), 0.15);
    EXPECT_DOUBLE_EQ(box->UsedU(), 2);   // the box keeps its own U
    TElemItemDoor* floorDoor = Door(floor, 2, 1);
    EXPECT_DOUBLE_EQ(floorDoor->UsedU(), 2);   // no floor U imposed
    wall->SetAgainst_P(agUnheated, false, false, false);
    // Once the wall is against an unheated space the imposed value no longer applies and the
    // wall's own 0.3 comes back.
    EXPECT_DOUBLE_EQ(s->UsedU(), 0.3);
    // The default variation is restored so the state does not leak into the rest of this test.
    EnvelopeVariation() = TEnvelopeVariation();
    wall->SetAgainst_P(agExterior, false, false, false);
    // The door is back to its own U of 2, which shows the variation was switched off.
    EXPECT_DOUBLE_EQ(d->UsedU(), 2);
}

TEST_F(ItemsTest, ReductionFactorOfAParticularSurface)
{
    auto* other = Make<TElemZoneHeated>(building, QStringLiteral("Voisin"));
    struct Row {
        int against;
        int kind;
        TElement* link;
        double b;
    };
    // Each row gives the boundary, its kind and an optional link, and the b expected in both
    // January and July, so none of these factors depends on the month.
    const Row rows[] = {
        {agExterior, 0, nullptr, 1},  {agNeighbour, 0, nullptr, 1}, {7, 0, nullptr, 1},
        {agUnheated, 4, nullptr, 0.7}, {agUnheated, 7, nullptr, 0.8}, {agUnheated, 0, nullptr, 0.9},
        {agUnheated, 8, nullptr, 0.9}, {agZone, 0, nullptr, 0},     {agZone, 0, other, 1},
    };
    TElemItemPartSurf* s = PartSurf(wall, 10);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "against " << row.against << " kind " << row.kind);
        // The link is cleared first so a zone linked in an earlier row does not stay on for a row
        // that sets none.
        wall->SetLink(nullptr);
        wall->SetAgainst_P(row.against, false, false, false);
        wall->SetAgainst_S(row.kind, false, false, false);
        if (row.link)
            wall->SetLink(row.link);
        // January and July are both checked to show the factor is the same in winter and summer.
        for (int month : {1, 7})
            EXPECT_DOUBLE_EQ(s->ReductionFactor(month), row.b);
    }
}

// Reduction factors of particular surfaces on the ground, for a floor and for a buried wall, by
// the detailed formula and by the table.
TEST_F(ItemsTest, GroundReductionFactors)
{
    struct Row {
        bool onFloor;
        double area;
        double perimeter;
        double depth;
        int groundCalc;
        double b;
    };
    // Soil 2 W/(m K), surface thickness 0.3 m, U 0.3.
    const Row rows[] = {
        {true, 10, 10, 0, 0, 0.837409},    // B' below z/2 + dt
        {true, 100, 10, 1, 0, 0.423004},   // B' above
        {true, 10, 0, 0, 0, 0},            // no exposed perimeter: no ground term
        {true, 10, -3, 0, 0, 0},
        {false, 10, 0, 0, 0, 0.943606},
        {false, 10, 0, 2, 0, 0.763421},
        {false, 10, 0, -1, 0, 0},          // a negative depth has no ground term
        {false, 10, 0, 0.7, 1, 0},         // the norm's table (checked below)
        {true, 10, 0, 0, 1, GroundReductionFactor(true, 0, 10, 0, 0.3)},
    };
    // The same floor or wall is reused for every row; every setting below is written again each
    // time so nothing carries over from the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "floor " << row.onFloor << " A " << row.area << " P "
                                        << row.perimeter << " z " << row.depth);
        // Floor rows use the floor, the others the wall; both need the ground boundary set next.
        TElemEnveloppe* parent = row.onFloor ? static_cast<TElemEnveloppe*>(floor) : wall;
        parent->SetAgainst_P(agGround, false, false, false);
        parent->SetPerimeter(row.perimeter, false, false, false);
        parent->SetDepth(row.depth, false, false, false);
        parent->SetThickness(0.3, false, false, false);
        // 0 selects the detailed formula, 1 the table, whose result is compared with the helper.
        parent->SetGroundCalc(row.groundCalc, false, false, false);
        TElemItemPartSurf* s = PartSurf(parent, row.area);
        const double b = s->ReductionFactor(1);
        // Zero or negative perimeters and depths must give a number, not NaN or infinity.
        EXPECT_TRUE(std::isfinite(b));
        // For a wall on the table the helper is called with the row's depth and area and 0 for its
        // fourth argument, and must match exactly.
        if (row.groundCalc == 1 && !row.onFloor)
            EXPECT_DOUBLE_EQ(b, GroundReductionFactor(false, row.depth, row.area, 0, 0.3));
        else
            EXPECT_NEAR(b, row.b, 5e-7);
        // The row's item is deleted so only one item ever sits on the shared parent.
        delete s;
    }
}

// Doors, boxes and insulation walls do not compute their own factor but take the one of the
// surface they sit in.
TEST_F(ItemsTest, OtherItemsTakeTheirSurfacesReductionFactor)
{
    wall->SetAgainst_P(agUnheated, false, false, false);
    // Kind 4 against an unheated space gives 0.7 in the table above, so a copy of the default 1
    // could not pass unnoticed.
    wall->SetAgainst_S(4, false, false, false);
    auto* box = Make<TElemItemStoreBox>(wall, QStringLiteral("B"));
    TElemItemDoor* d = Door(wall, 2, 1);
    TElemItemIsolatedWall* t = IsolatedWall(wall, 4);
    for (int month : {1, 12}) {
        const double b = wall->ReductionFactor(month);
        EXPECT_DOUBLE_EQ(box->ReductionFactor(month), b);
        EXPECT_DOUBLE_EQ(d->ReductionFactor(month), b);
        EXPECT_DOUBLE_EQ(t->ReductionFactor(month), b);
    }
}

// Items made as models have no surface, so every value needing one answers 0, even with an area
// and a radiative balance set.
TEST_F(ItemsTest, ModelsAnswerZero)
{
    std::unique_ptr<TElemItemPartSurf> s(TElement::CreateModel<TElemItemPartSurf>(QStringLiteral("MS")));
    std::unique_ptr<TElemItemDoor> d(TElement::CreateModel<TElemItemDoor>(QStringLiteral("MD")));
    std::unique_ptr<TElemItemStoreBox> b(TElement::CreateModel<TElemItemStoreBox>(QStringLiteral("MB")));
    std::unique_ptr<TElemItemIsolatedWall> t(
        TElement::CreateModel<TElemItemIsolatedWall>(QStringLiteral("MT")));
    // Area, radiative balance and glazing are set so that a zero cannot come from missing inputs
    // alone.
    s->SetArea_B(10, false, false, false);
    s->SetB_Radiatif(1, false, false, false);
    t->SetGlazing(glazing, false, false, false);
    t->SetArea_B(10, false, false, false);
    for (TElement* e : std::initializer_list<TElement*>{s.get(), d.get(), b.get(), t.get()}) {
        SCOPED_TRACE(e->Name().toStdString());
        EXPECT_EQ(e->UsedU(), 0);
        EXPECT_EQ(e->ReductionFactor(1), 0);
        EXPECT_EQ(e->MonthlyLoss(1, zone), 0);
        EXPECT_EQ(e->MonthlySolarGain(1), 0);
    }
}

// Under SIA 380/1 and under EN 13790 or Italy a heating element in the surface raises the loss in
// different ways; other families ignore it.
TEST_F(ItemsTest, HeatingElementByNormFamily)
{
    TElemItemPartSurf* s = PartSurf(wall, 10);   // H = 3 W/K, b = 1, outdoor 0
    const double ti = zone->GetInternalTemperature(1, true);
    // January has 31 days; H 3 W/K times ti K of difference, in W, gives MJ through kMJ.
    const double plain = ti * 31 * 3 * kMJ;
    EXPECT_NEAR(s->MonthlyLoss(1, zone), plain, 1e-9);
    EXPECT_NEAR(s->MonthlyWallLoss(1, zone), plain, 1e-9);
    // A surface in a wall adds only to the wall losses; its roof and floor shares are 0.
    EXPECT_EQ(s->MonthlyRoofLoss(1, zone), 0);
    EXPECT_EQ(s->MonthlyFloorLoss(1, zone), 0);

    // The heating element is switched on once; the rows then vary the family and the inner element
    // U.
    s->SetHeating_Elem(1, false, false, false);
    struct Row {
        int calcType;
        double elemInt;
        double expected;
    };
    // Under SIA 380/1 the zone side takes the mean of the supply and the
    // zone temperature; under EN 13790 and Italy an extra conductance
    // 4 x Ri / (1/Ub - Ri) with Ri = 1/10 and Ub = 0.3.
    const double dH = 4 * 0.1 / (1 / 0.3 - 0.1);
    const Row rows[] = {
        {0, 10, (45 + ti) / 2 * 31 * 3 * kMJ},
        {4, 10, ti * 31 * (3 + dH) * kMJ},
        {5, 10, ti * 31 * (3 + dH) * kMJ},
        {4, 0, plain},     // no transfer to the room: no extra conductance
        {4, 0.2, plain},   // the element conducts less than the surface
        {6, 10, plain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.calcType << " U int " << row.elemInt);
        // 0 is SIA, 4 the CEN family, 5 Italy and 6 SBEM, as the check labels in the other test
        // file name them.
        SetCalcType(row.calcType);
        s->SetU_Value_ElemInt(row.elemInt, false, false, false);
        EXPECT_NEAR(s->MonthlyLoss(1, zone), row.expected, 1e-9);
    }
}

TEST_F(ItemsTest, LossesGoThroughTheBoundaryOfTheirSurface)
{
    // 2 m² door × 3 doors in the floor: at U 2 that is 12 W/K, counted in the floor losses only.
    TElemItemDoor* d = Door(floor, 2, 3);
    auto* box = Make<TElemItemStoreBox>(roof, QStringLiteral("B"));
    box->SetArea_B(1, false, false, false);
    const double ti = zone->GetInternalTemperature(1, true);
    // Floor share: ti × 31 days × 12 W/K in MJ; the wall share stays 0 because the door's parent
    // is the floor.
    EXPECT_NEAR(d->MonthlyFloorLoss(1, zone), ti * 31 * 12 * kMJ, 1e-9);
    EXPECT_EQ(d->MonthlyWallLoss(1, zone), 0);
    // The 1 m² box at U 2 gives 2 W/K, counted as roof loss.
    EXPECT_NEAR(box->MonthlyRoofLoss(1, zone), ti * 31 * 2 * kMJ, 1e-9);
    EXPECT_EQ(box->MonthlyFloorLoss(1, zone), 0);
    // A box never gains sun, in any month.
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(box->MonthlySolarGain(month), 0);
}

// With the radiative balance on, the absorbed sun less the radiation to the sky lowers the loss of
// an exterior surface through its outer resistance.
TEST_F(ItemsTest, RadiativeBalanceOfAnExteriorSurface)
{
    TElemItemPartSurf* s = PartSurf(wall, 10);
    const double ti = zone->GetInternalTemperature(1, true);
    const double plain = s->MonthlyLoss(1, zone);
    s->SetB_Radiatif(1, false, false, false);
    s->SetEmissivity(0.9, false, false, false);
    // Irradiance on the plane of the wall, with the parent's orientation and tilt, for January.
    const double radiation = MonthlyPlaneRadiation(s, 1, s->ParentOrientation(), s->ParentIncline());
    // The sky term scales with the 0.9 emissivity, the view of the sky 1 - incline/180 (0.5 at
    // 90°), the 10 m² and the 31 days.
    const double sky = 0.9 * 5 * (1 - s->ParentIncline() / 180) * 10 * 31 * kMJ;
    // 0.04 is the outer resistance and 3 the surface's H; 0.7 is the absorption of the surface.
    EXPECT_NEAR(s->MonthlyLoss(1, zone), plain - 0.04 * 3 * (0.7 * radiation - sky), 1e-9);
    EXPECT_NEAR(plain, ti * 31 * 3 * kMJ, 1e-9);
    // An exterior surface has no gain of its own.
    EXPECT_EQ(s->MonthlySolarGain(1), 0);
    // The box is read as its window shows it: any value but 0 is ticked, a
    // value that is no number is not.
    const double ticked = s->MonthlyLoss(1, zone);
    // "2" and "-1" count as ticked and keep the lowered loss; "abc" does not parse and gives the
    // plain loss back.
    for (const auto& [held, loss] : {std::pair{"2", ticked}, {"-1", ticked}, {"abc", plain}}) {
        SCOPED_TRACE(held);
        s->SetValue(TElemItemPartSurf::piB_Radiatif, QString::fromLatin1(held), false, false, false);
        EXPECT_NEAR(s->MonthlyLoss(1, zone), loss, 1e-9);
    }
}

// The insulation wall's gain depends on the family, and its shading either is a fixed factor or
// moves with the irradiance per degree of difference.
TEST_F(ItemsTest, TransparentInsulationGainAndShading)
{
    TElemItemIsolatedWall* t = IsolatedWall(wall, 10);
    t->SetShd_Factor(0.25, false, false, false);
    const double radiation = MonthlyPlaneRadiation(t, 1, t->ParentOrientation(), t->ParentIncline());
    // The part of the absorbed sun that reaches the room is 1 minus the wall's HPerArea over the
    // fixed U 1 of the wall behind.
    const double f = 1 - t->HPerArea() / 1;   // fixed wall U 1
    // SIA 380/1: 0.9 x Gp; other families: Gg.
    EXPECT_NEAR(t->MonthlySolarGain(1), 0.9 * 0.6 * f * 0.75 * 10 * 0.7 * 0.9 * radiation, 1e-9);
    // Switches to the CEN family, whose gain uses its own formula.
    SetCalcType(4);
    EXPECT_NEAR(t->MonthlyTransparentGain(1), 0.5 * f * 0.75 * 10 * 0.7 * 0.9 * radiation, 1e-9);

    // Modes 0, 1 and 4 all return the fixed factor.
    for (int mode : {0, 1, 4})  {
        t->SetShading(mode, false, false, false);
        EXPECT_DOUBLE_EQ(t->ShadingLoss(1), 0.25) << mode;
    }
    // Mobile: by irradiance per degree of difference.
    t->SetShading(2, false, false, false);
    t->SetShd_Factor_Min(0.1, false, false, false);
    t->SetShd_Factor_Max(0.6, false, false, false);
    // Irradiance per degree of difference: for x = 10 the result is 0.1 + 6/12 × 0.5 = 0.35.
    const double x = radiation / zone->GetInternalTemperature(1, true) / 31 / kMJ;
    // Below 4 the low fraction, above 16 the high one, and a straight line between them.
    const double expected = x <= 4 ? 0.1 : x >= 16 ? 0.6 : 0.1 + (x - 4) / 12 * 0.5;
    EXPECT_NEAR(t->ShadingLoss(1), expected, 1e-12);
    // No temperature difference: the high-irradiance fraction.
    wall->SetAgainst_P(agNeighbour, false, false, false);
    // 40 °C next door leaves no positive difference with the zone, so the high-irradiance fraction
    // 0.6 is used.
    wall->SetTemp_Adj(40, false, false, false);
    EXPECT_DOUBLE_EQ(t->ShadingLoss(1), 0.6);
    EXPECT_DOUBLE_EQ(t->GetMeanShadingFactor(), 0.6);
    EXPECT_EQ(t->GetG(), 0);
}

// A door or particular surface behind an attached sunspace gains the sun that crosses the sunspace
// glazing, and only with its radiative balance on.
TEST_F(ItemsTest, SunspaceGainBehindTheSurface)
{
    // The sunspace has one 12 m² glass wall holding one window, whose values set g, shading, frame
    // and curtain.
    auto* sunspace = Make<TElemZoneSerre>(building, QStringLiteral("Serre"));
    auto* glassWall = Wall(sunspace, QStringLiteral("Vitrage serre"), 12, 1);
    auto* window = Make<TEnvTestWindow>(glassWall, QStringLiteral("F"));
    window->Opening = 8;
    window->G = 0.6;
    window->Frame = 0.2;
    window->Curtain = 0.1;
    window->Shading = 0.3;
    TElemItemDoor* d = Door(wall, 2, 2);
    d->SetB_Radiatif(1, false, false, false);
    TElemItemPartSurf* s = PartSurf(wall, 5);
    s->SetB_Radiatif(1, false, false, false);
    // Still exterior, so the radiative balance alone brings no gain.
    EXPECT_EQ(d->MonthlySolarGain(1), 0);   // exterior: no gain of its own
    EXPECT_EQ(s->MonthlySolarGain(1), 0);

    // Linking the wall to the sunspace routes the sun through the sunspace glazing.
    wall->SetLink(sunspace);
    const double g = wall->GetSunspaceG();
    // If g were 0 every expected gain below would be 0 and the comparisons would pass for nothing.
    ASSERT_GT(g, 0);
    // The share that crosses the glazing: its g after shading, frame and curtain.
    const double through = g * (1 - wall->GetSunspaceShading(1)) * (1 - wall->GetSunspaceFrameFraction())
                           * (1 - wall->GetSunspaceCurtainFraction());
    const double radiation = MonthlyPlaneRadiation(d, 1, d->ParentOrientation(), d->ParentIncline());
    const double b = d->ReductionFactor(1);
    // The door counts all its doors; the heat reaches the zone by the share
    // 0.1 U + (1 - 0.1 U)(1 - b).
    const double uDoor = d->HPerArea();
    EXPECT_NEAR(d->MonthlySolarGain(1),
                through * 4 * 0.7 * (0.1 * uDoor + (1 - 0.1 * uDoor) * (1 - b)) * radiation, 1e-9);
    const double uSurf = s->HPerArea();
    EXPECT_NEAR(s->MonthlySolarGain(1),
                through * 5 * 0.7 * (0.1 * uSurf + (1 - 0.1 * uSurf) * (1 - b)) * radiation, 1e-9);
    // Guards against both sides being 0.
    EXPECT_GT(s->MonthlySolarGain(1), 0);
    // Without the radiative balance there is no gain.
    d->SetB_Radiatif(0, false, false, false);
    // Turning the radiative balance off removes the gain.
    EXPECT_EQ(d->MonthlySolarGain(1), 0);
}

// With an unknown weather station every loss and gain returns 0 without throwing; only the
// readiness check reports it.
TEST_F(ItemsTest, MissingStationNeverEscapesFromLossesAndGains)
{
    TElemItemPartSurf* s = PartSurf(wall, 10);
    s->SetB_Radiatif(1, false, false, false);
    auto* box = Make<TElemItemStoreBox>(roof, QStringLiteral("B"));
    box->SetArea_B(1, false, false, false);
    TElemItemDoor* d = Door(floor, 2, 1);
    d->SetB_Radiatif(1, false, false, false);
    // Each item that reads the weather is present: a radiative surface, a box, a radiative door,
    // an insulation wall and a surface behind a sunspace.
    TElemItemIsolatedWall* t = IsolatedWall(wall, 4);
    auto* sunspace = Make<TElemZoneSerre>(building, QStringLiteral("Serre"));
    auto* window = Make<TEnvTestWindow>(Wall(sunspace, QStringLiteral("Vitrage"), 12, 1), QStringLiteral("F"));
    window->Opening = 8;
    window->G = 0.6;
    auto* wall2 = Wall(zone, QStringLiteral("Vers serre"), 10, 0.3);
    wall2->SetLink(sunspace);
    TElemItemPartSurf* behind = PartSurf(wall2, 5);
    behind->SetB_Radiatif(1, false, false, false);

    // No station by this name, so every weather lookup has nothing to return.
    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    for (TElement* e : std::initializer_list<TElement*>{s, box, d, t, behind}) {
        SCOPED_TRACE(e->Name().toStdString());
        for (int month : {1, 6}) {
            // The inner check runs inside EXPECT_NO_THROW, so a throw and a wrong value are
            // reported apart.
            EXPECT_NO_THROW(EXPECT_EQ(e->MonthlyLoss(month, zone), 0));
            EXPECT_NO_THROW(EXPECT_EQ(e->MonthlySolarGain(month), 0));
            // The wall share is only required not to throw; its value is not checked here.
            EXPECT_NO_THROW(e->MonthlyWallLoss(month, zone));
        }
    }
    // Shading modes 1 to 3, the mobile one included, read the weather as well.
    for (int shading : {1, 2, 3}) {
        t->SetShading(shading, false, false, false);
        EXPECT_NO_THROW(t->GetMeanShadingFactor());
    }
    // The readiness check is where the missing station is reported.
    QStringList errors;
    // The check returns 1 on failure and lists a message naming the station.
    EXPECT_EQ(building->Check(0, &errors), 1);
    EXPECT_TRUE(errors.join(QLatin1Char('\n')).contains(QStringLiteral("station"))) << errors.join('\n').toStdString();
}

} // namespace
