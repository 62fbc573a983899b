// The result graphics without windows: the geometry of the energy-flow
// diagram, the annual balance with its units, limits and what-if variations,
// the monthly chart rows and the element summary, on the sample house.
#include "graphics_fixture.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemWindow.h"
#include "reports/uDrelEBalance.h"
#include "reports/uHouseGraphicData.h"
#include "reports/uMonthsGraphicsData.h"
#include "reports/uRecapitulationData.h"
#include "uElement.h"
#include "uMemTable.h"
#include "systems/uElemItemDoor.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"
#include "zones/uHeatBalance.h"

#include <array>
#include <cmath>

namespace {

// ---- Energy-flow diagram --------------------------------------------------------------------

// Pixel heights of the output bands where they leave at the right edge
// (index 1..6; output 1 leaves upwards and is measured across).
double BandWidth(const QList<QPoint>& p, int output)
{
    switch (output) {
    case 1: return p[37].x() - p[40].x();   // the arrow's shaft, left to right
    case 2: return p[30].y() - p[32].y();
    case 3: return p[22].y() - p[24].y();
    case 4: return p[16].y() - p[18].y();
    case 5: return p[10].y() - p[12].y();
    case 6: return p[2].y() - p[4].y();
    default: return 0;
    }
}

TEST(DrelEBalanceGeometry, OutputBandsAreProportionalToTheirFlows)
{
    struct Case {
        double out[6];
    };
    const Case cases[] = {
        {{37, 71, 105, 173, 90, 60}},     // the control's defaults
        {{10, 200, 20, 20, 100, 60}},
        {{0, 50, 50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        TDrelEBalanceValues v;
        double s = 0;
        for (int i = 1; i <= 6; ++i) {
            v.Output[i] = c.out[i - 1];
            if (i >= 2)
                s += c.out[i - 1];
        }
        const int H = 400;
        const TDrelEBalanceGeometry g(v, 500, H);
        EXPECT_DOUBLE_EQ(g.Scale(), 0.275 * H);
        const QList<QPoint> band = g.FlowBand();
        ASSERT_EQ(band.size(), 59);
        for (int i = 2; i <= 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(BandWidth(band, i), v.Output[i] / s * 0.275 * H, 1.01);
        }
        // Output 1 is measured against the same sum.
        EXPECT_NEAR(std::fabs(band[35].x() - (band[41].x())), v.Output[1] / s * 0.275 * H, 1.01);
    }
}

TEST(DrelEBalanceGeometry, ZeroAndNegativeFlowsDrawNoBand)
{
    TDrelEBalanceValues v;
    v.Output[3] = 0;
    v.Output[6] = -40;     // stored as 0
    v.Input[0] = -5;
    const TDrelEBalanceGeometry g(v, 345, 281);
    const QList<QPoint> band = g.FlowBand();
    ASSERT_EQ(band.size(), 59);
    EXPECT_EQ(BandWidth(band, 3), 0);
    EXPECT_EQ(BandWidth(band, 6), 0);
    EXPECT_EQ(g.InputShare(0), 0);
    EXPECT_EQ(g.OutputShare(6), 0);
    // Internal gains 0: the two points of that arrow's edges coincide.
    EXPECT_EQ(band[42].y(), band[44].y());
}

TEST(DrelEBalanceGeometry, SharesWhenNoLossIsGiven)
{
    TDrelEBalanceValues v;
    for (double& o : v.Output)
        o = 0;
    const int H = 600;
    const TDrelEBalanceGeometry g(v, 700, H);
    for (int i = 0; i <= 6; ++i)
        EXPECT_NEAR(g.Out(i), 0.055 * H, 1e-9) << i;
    for (int i = 0; i <= 3; ++i)
        EXPECT_NEAR(g.In(i), 0.275 / 3 * H, 1e-9) << i;
}

TEST(DrelEBalanceGeometry, UsefulHeatAndHeaterLoss)
{
    TDrelEBalanceValues v;   // losses 536, free gains 248: useful heat 288
    const TDrelEBalanceGeometry g(v, 345, 281);
    EXPECT_DOUBLE_EQ(g.UsefulHeat(), 288);
    EXPECT_DOUBLE_EQ(g.HeaterLoss(), 72);
    EXPECT_DOUBLE_EQ(g.OutputShare(0), 72.0 / 499);

    v.Input[2] = 100;   // less than the useful heat: no heater loss band
    const TDrelEBalanceGeometry small(v, 345, 281);
    EXPECT_EQ(small.HeaterLoss(), 0);
    const QList<QPoint> loss = small.HeaterLossBand();
    ASSERT_EQ(loss.size(), 7);
    EXPECT_EQ(loss[0].x(), loss[1].x());

    v.Input[0] = 1000;   // gains above the losses: no useful heat
    EXPECT_EQ(TDrelEBalanceGeometry(v, 345, 281).UsefulHeat(), 0);
}

TEST(DrelEBalanceGeometry, TooSmallOrEmptyDrawsNothingAndNeverFails)
{
    TDrelEBalanceValues v;
    for (auto [w, h] : {std::pair{10, 281}, std::pair{345, 10}, std::pair{0, 0}}) {
        const TDrelEBalanceGeometry g(v, w, h);
        EXPECT_FALSE(g.Drawable());
        EXPECT_TRUE(g.HouseLines().isEmpty());
        EXPECT_TRUE(g.FlowBand().isEmpty());
        EXPECT_TRUE(g.HeaterLossBand().isEmpty());
    }
    EXPECT_EQ(TDrelEBalanceGeometry(v, 0, 0).Scale(), 1);
    const TDrelEBalanceGeometry g(v, 11, 11);
    EXPECT_TRUE(g.Drawable());
    EXPECT_EQ(g.HouseLines().size(), 6);
}

// The cooling diagram of the SBEM run: the demand (output 1) alone is as
// large as all the losses, the gains much smaller. At the full scale its bands
// left the control; the diagram shrinks until they fit, and keeps its
// proportions.
TEST(DrelEBalanceGeometry, OutputsBeyondTheInputsShrinkTheDiagramIntoItsFrame)
{
    TDrelEBalanceValues v;
    for (double& x : v.Input)
        x = 0;
    for (double& x : v.Output)
        x = 0;
    v.Input[0] = 1;
    v.Input[1] = 5;
    v.Output[1] = 11;
    v.Output[4] = 5;
    v.Output[5] = 6;
    for (auto [w, h] : {std::pair{345, 281}, std::pair{470, 590}}) {
        SCOPED_TRACE(w);
        const TDrelEBalanceGeometry g(v, w, h);
        EXPECT_LT(g.Scale(), 0.275 * h);
        EXPECT_GT(g.Scale(), 0.1 * h);   // shrunk, not flattened
        EXPECT_TRUE(g.BandsFit());
        const QRect frame(0, 0, w, h);
        for (const QPoint& p : g.FlowBand())
            EXPECT_TRUE(frame.contains(p)) << p.x() << "," << p.y();
        for (const QPoint& p : g.HeaterLossBand())
            EXPECT_TRUE(frame.contains(p)) << p.x() << "," << p.y();
        EXPECT_NEAR(g.Out(1) / g.Out(4), 11.0 / 5, 1e-9);
        EXPECT_NEAR(g.In(1) / g.Out(5), 5.0 / 6, 1e-9);
    }
    // The default diagram fits at the full scale: it is drawn as before.
    const TDrelEBalanceGeometry usual(TDrelEBalanceValues(), 345, 281);
    EXPECT_TRUE(usual.BandsFit());
    EXPECT_DOUBLE_EQ(usual.Scale(), 0.275 * 281);
}

TEST(DrelEBalanceGeometry, CoordinatesRoundHalvesToEven)
{
    // Floor line at H - out(6) - 0.035 H; with all outputs 0 except output 6
    // that is the whole of S: out(6) = 0.275 H. H = 100: 100 - 27.5 - 3.5 = 69.
    TDrelEBalanceValues v;
    for (double& o : v.Output)
        o = 0;
    v.Output[6] = 10;
    // No gains: the bands fit at the full scale (the default gains, sixty
    // times the losses, would leave the control and shrink the diagram).
    for (double& i : v.Input)
        i = 0;
    const TDrelEBalanceGeometry g(v, 100, 100);
    ASSERT_TRUE(g.BandsFit());
    EXPECT_EQ(g.HouseLines().at(0).at(0), QPoint(0, 69));
    // Output 6 band: H - 1 - out(6) / 2 = 99 - 13.75 = 85.25 -> 85; 0.98 W = 98.
    EXPECT_EQ(g.FlowBand().at(3), QPoint(99, 85));
    EXPECT_EQ(g.FlowBand().at(2), QPoint(98, 99));
}

// ---- Annual balance ---------------------------------------------------------------------------

class HouseBalanceTest : public GraphicsHouseTest {};

TEST_F(HouseBalanceTest, ZoneAndTotalRowsWithoutLimitForTheComparison)
{
    SetCalcType(0);
    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    const TMemTable& t = balance.Balance();
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.asText(0, "ZoneName"), zone->Name());
    EXPECT_EQ(t.asText(1, "ZoneName"), QStringLiteral("Total"));
    EXPECT_GT(t.asFloat(1, "WAU"), 0);
    EXPECT_NEAR(t.asFloat(1, "WSR"), zone->GetSRE(), 0.05);
    EXPECT_FALSE(balance.HasLimits());
    EXPECT_EQ(balance.Limits().rowCount(), 0);
    EXPECT_EQ(balance.Smiley(true), TSmiley::None);

    // The diagram is fed from the row's figures.
    const TDrelEBalanceValues f = balance.Flows(1);
    EXPECT_EQ(f.Input[0], t.asFloat(1, "WAI"));
    EXPECT_EQ(f.Input[2], t.asFloat(1, "WEF"));
    EXPECT_EQ(f.Output[1], t.asFloat(1, "WRE"));
    EXPECT_EQ(f.Output[6], t.asFloat(1, "WPR"));
    EXPECT_EQ(balance.Flows(5).Input[0], 0);   // no such row

    // Mean values of the exterior envelope.
    EXPECT_GT(balance.Means().UWall, 0);
    EXPECT_GT(balance.Means().UWindow, 0);
    EXPECT_GT(balance.Means().Gg, 0);
    EXPECT_LT(balance.Means().Gg, 1);
}

TEST_F(HouseBalanceTest, NoWindowGivesZeroMeanGlazingValues)
{
    SetCalcType(0);
    QList<TElement*> all;
    building->CollectDescendants(all);
    for (TElement* e : all)
        if (dynamic_cast<TElemItemWindow*>(e))
            e->MoveToTrash();
    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    EXPECT_EQ(balance.Means().Gg, 0);
    EXPECT_EQ(balance.Means().UWindow, 0);
    EXPECT_GT(balance.Means().UWall, 0);
}

TEST_F(HouseBalanceTest, JustificationAddsTheLimitRowsAndTheSmiley)
{
    SetCalcType(1);
    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    const TMemTable& limits = balance.Limits();
    ASSERT_EQ(limits.rowCount(), 2);
    EXPECT_EQ(limits.asInt(1, "idZone"), 1);
    EXPECT_GT(limits.asFloat(0, "ChLimit"), 0);
    // The building's limit is the mean the form's tables print (one zone:
    // the zone's own, not a whole number shown with a decimal).
    EXPECT_DOUBLE_EQ(limits.asFloat(1, "ChLimit"), limits.asFloat(0, "ChLimit"));
    // The need keeps its decimal in the row; the smiley judges need and
    // limit in whole numbers, as the proof does, in every unit.
    const double demand = balance.Balance().asFloat(1, "WAU");
    const TSmiley expected = RoundDigits(limits.asFloat(1, "ChLimit"), 0) >= RoundDigits(demand, 0)
                                 ? TSmiley::Yes
                                 : TSmiley::No;
    EXPECT_EQ(balance.Smiley(true), expected);
    for (int unit : {1, 3, 2, 0}) {
        balance.ChangeUnit(unit);
        EXPECT_EQ(balance.Smiley(true), expected) << unit;
    }
    EXPECT_EQ(balance.Smiley(false), TSmiley::None);
}

TEST_F(HouseBalanceTest, ItalianTypeComparesTheBuildingLimitWithTheDemand)
{
    SetCalcType(5);
    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    const TMemTable& limits = balance.Limits();
    // A limit row per zone and one for the building, beside the balance rows.
    ASSERT_EQ(limits.rowCount(), balance.Balance().rowCount());
    EXPECT_GT(limits.asFloat(1, "ChLimit"), 0);
    EXPECT_NE(balance.Smiley(true), TSmiley::None);
}

// The Italian proof judges the primary energy EPi against its limit, with
// one decimal: the smiley says what the form says, also where the demand
// alone would pass the limit that EPi exceeds.
TEST_F(HouseBalanceTest, ItalianSmileyJudgesThePrimaryEnergyAsTheFormDoes)
{
    SetCalcType(5);
    building->SetStation(Variant(QStringLiteral("Milano")), false, false, false);
    const int temp = zone->PropertyIndex(QStringLiteral("Int_Temp"));
    int disagreeing = 0;
    for (double t = 36; t <= 44; t += 1) {
        SCOPED_TRACE(t);
        zone->SetValue(temp, Variant(t), false, false, false);
        building->ResetResultsTree();
        THouseBalance balance(Module(), *building);
        balance.LoadZoneBalances();
        const TMemTable& rows = balance.Balance();
        const int last = rows.rowCount() - 1;
        const double limit = balance.Limits().asFloat(balance.Limits().rowCount() - 1, "ChLimit");
        const bool epiMet = RoundDigits(limit, 1) >= RoundDigits(rows.asFloat(last, "WEF"), 1);
        const bool qhMet = RoundDigits(limit, 0) >= RoundDigits(rows.asFloat(last, "WAU"), 0);
        disagreeing += epiMet != qhMet;
        EXPECT_EQ(balance.Smiley(true), epiMet ? TSmiley::Yes : TSmiley::No);
    }
    // Some of the temperatures lie where demand and EPi fall on either side
    // of the limit.
    EXPECT_GT(disagreeing, 0);
}

TEST_F(HouseBalanceTest, UnitChangesScaleEveryRowAndComeBack)
{
    SetCalcType(1);
    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    const TMemTable before = balance.Balance();
    const TMemTable limitsBefore = balance.Limits();
    balance.ChangeUnit(3);   // [MJ/m2] -> [kWh]
    const TMemTable& t = balance.Balance();
    for (int r = 0; r < t.rowCount(); ++r) {
        const double area = before.asFloat(r, "WSR");
        // Every figure over the area, converted as a whole; the demand too
        // (a zone's as its row prints it in MJ/m2, the building's formed
        // from those rows), so that the MJ and kWh totals are one figure.
        for (const QString& c : THouseBalance::UnitColumns())
            EXPECT_NEAR(t.asFloat(r, c), before.asFloat(r, c) * 0.277778 * area, 1e-9) << c.toStdString();
    }
    EXPECT_EQ(t.asFloat(0, "WSR"), before.asFloat(0, "WSR"));   // the area stays
    EXPECT_NEAR(balance.Limits().asFloat(0, "ChLimit"),
                limitsBefore.asFloat(0, "ChLimit") * 0.277778 * limitsBefore.asFloat(0, "SRE"), 1e-9);

    for (int unit : {1, 2, 0}) {
        balance.ChangeUnit(unit);
        EXPECT_EQ(balance.Unit(), unit);
    }
    // 0.277778 x 3.6 is not exactly 1: back within a millionth (the
    // demand is rounded once in each unit: back as it was).
    for (int r = 0; r < t.rowCount(); ++r)
        for (const QString& c : THouseBalance::UnitColumns())
            EXPECT_NEAR(t.asFloat(r, c), before.asFloat(r, c), std::fabs(before.asFloat(r, c)) * 1e-6)
                << c.toStdString();
}

TEST_F(HouseBalanceTest, VariationsActOnlyWhileTheirRowsAreComputed)
{
    EXPECT_EQ(VariationUItems().value(1), QStringLiteral("0.10"));
    EXPECT_EQ(VariationUOfItem(1), 0.10);
    EXPECT_EQ(VariationUOfItem(11), 0.60);
    EXPECT_EQ(VariationUOfItem(0), 0);
    double g = 0, gn = 0, u = 0;
    VariationGlazingOfItem(2, g, gn, u);
    EXPECT_EQ(g, 0.62);
    EXPECT_EQ(gn, 0.67);
    EXPECT_EQ(u, 1.6);
    EXPECT_EQ(VariationVentilationOfItem(2), 0.5);
    EXPECT_EQ(VariationVentilationOfItem(-1), 0);

    SetCalcType(0);
    const bool modified = building->IsTreeModified();
    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    const TMemTable before = balance.Balance();
    balance.ChangeUnit(2);

    TBalanceVariations v;
    v.UWalls = VariationUOfItem(1);
    v.URoofs = VariationUOfItem(1);
    v.VentilationFactor = 0.5;
    VariationGlazingOfItem(7, v.G, v.GNormal, v.GlazingU);
    balance.ComputeVariations(v);
    EXPECT_FALSE(BuildingVariationsActive());
    ASSERT_TRUE(balance.VariationsOpen());
    const TMemTable& var = balance.VariationRows();
    ASSERT_EQ(var.rowCount(), 2);
    // The variation rows stand in the unit shown: [MJ].
    const double sre = before.asFloat(1, "WSR");
    EXPECT_LT(var.asFloat(1, "WPE"), before.asFloat(1, "WPE") * sre);
    EXPECT_LT(var.asFloat(1, "WPA"), before.asFloat(1, "WPA") * sre);
    EXPECT_LT(var.asFloat(1, "WAU"), before.asFloat(1, "WAU") * sre);

    // The project is unchanged: the balance comes out as before.
    balance.LoadZoneBalances();
    EXPECT_FALSE(balance.VariationsOpen());
    for (const QString& c : THouseBalance::UnitColumns())
        EXPECT_EQ(balance.Balance().asFloat(1, c), before.asFloat(1, c)) << c.toStdString();
    EXPECT_EQ(building->IsTreeModified(), modified);
}

// The wall variation reaches what its caption names: the exterior walls of
// the heated zones with the doors set into them (the sample's entrance door
// takes the wall's U as the wall does), and nothing of an unheated space,
// whose walls and doors keep their own U.
TEST_F(HouseBalanceTest, WallVariationReachesTheHeatedZonesWallsAndTheirDoorsOnly)
{
    TElemItemDoor* entrance = ZoneDoor();
    ASSERT_NE(entrance, nullptr);
    auto* annex = TElement::Create<TElemZoneOther>(building, QStringLiteral("Remise"));
    auto* shedWall = TElement::Create<TElemEnvWalls>(annex, QStringLiteral("Paroi de la remise"));
    shedWall->SetArea_B(Variant(12.0), false, false, false);
    shedWall->SetAgainst_P(Variant(0), false, false, false);
    auto* shedDoor = TElement::Create<TElemItemDoor>(shedWall, QStringLiteral("Porte de la remise"));
    shedDoor->SetArea_B(Variant(2.0), false, false, false);
    shedDoor->SetU_Value(Variant(2.4), false, false, false);
    const double entranceU = entrance->UsedU();
    const double shedWallU = shedWall->UsedU();
    ASSERT_NE(entranceU, 0.30);

    TBalanceVariations v;
    v.UWalls = 0.30;
    SetBuildingVariations(v);
    building->ResetResultsTree();
    EXPECT_EQ(entrance->UsedU(), 0.30);
    EXPECT_EQ(shedWall->UsedU(), shedWallU);
    EXPECT_EQ(shedDoor->UsedU(), 2.4);
    ClearBuildingVariations();
    building->ResetResultsTree();
    EXPECT_EQ(entrance->UsedU(), entranceU);
}

TEST_F(HouseBalanceTest, VariationStateIsOffWhenTheBalanceIsCreatedAndDestroyed)
{
    SetBuildingVariations(TBalanceVariations{});
    {
        THouseBalance balance(Module(), *building);
        EXPECT_FALSE(BuildingVariationsActive());
        SetBuildingVariations(TBalanceVariations{});
    }
    EXPECT_FALSE(BuildingVariationsActive());
}

// ---- Monthly chart ------------------------------------------------------------------------------

class MonthsBalanceTest : public GraphicsHouseTest {};

TEST_F(MonthsBalanceTest, TwelveRowsPerAreaThatAddUpToTheSeason)
{
    SetCalcType(0);
    TMonthsBalance months(Module(), *building);
    months.LoadMonths();
    const TMemTable& t = months.Months();
    ASSERT_EQ(t.rowCount(), 12);
    EXPECT_FALSE(months.SolarEnabled());
    EXPECT_NEAR(months.SRESum(), zone->GetSRE(), 1e-9);

    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    const TMemTable& year = balance.Balance();
    double wef = 0, wpa = 0, wai = 0, was = 0;
    for (int r = 0; r < 12; ++r) {
        wai += t.asFloat(r, "WAI");
        was += t.asFloat(r, "WAS");
        EXPECT_EQ(t.asInt(r, "NbMonth"), r + 1);
        EXPECT_EQ(t.asFloat(r, "C0"), 0);
        EXPECT_EQ(t.asFloat(r, "C1"), 0);
        wef += t.asFloat(r, "WEF");
        wpa += t.asFloat(r, "WPA");
    }
    // Tenths per month: the season's sums agree within the rounding.
    EXPECT_NEAR(wef, year.asFloat(1, "WEF"), 1.65);   // the season's figure is truncated
    EXPECT_NEAR(wpa, year.asFloat(1, "WPA"), 0.65);
    EXPECT_GT(wpa, 0);
    // The utilised gains, each in its own column: no more than the gains.
    EXPECT_GT(wai, 0);
    EXPECT_GT(was, 0);
    EXPECT_LE(wai, year.asFloat(1, "WAI") + 0.65);
    EXPECT_LE(was, year.asFloat(1, "WAS") + 0.65);
    EXPECT_GT(t.asFloat(0, "WAI"), 0);
    EXPECT_GT(t.asFloat(0, "WAS"), 0);
}

TEST_F(MonthsBalanceTest, MonthsOutsideTheSeasonAreZero)
{
    SetCalcType(0);
    building->SetValue(building->PropertyIndex(QStringLiteral("period_First_Month")), Variant(10),
                       false, false, false);
    building->SetValue(building->PropertyIndex(QStringLiteral("period_Last_Month")), Variant(4),
                       false, false, false);
    TMonthsBalance months(Module(), *building);
    months.LoadMonths();
    const TMemTable& t = months.Months();
    ASSERT_EQ(t.rowCount(), 12);
    for (int m : {5, 6, 7, 8, 9})
        for (const QString& c : TMonthsBalance::ValueColumns())
            EXPECT_EQ(t.asFloat(m - 1, c), 0) << m << c.toStdString();
    EXPECT_GT(t.asFloat(0, "WEF"), 0);
    EXPECT_GT(t.asFloat(9, "WPA"), 0);
}

TEST_F(MonthsBalanceTest, UnitChangeAndBackGivesTheSameFigures)
{
    SetCalcType(0);
    TMonthsBalance months(Module(), *building);
    months.LoadMonths();
    const TMemTable before = months.Months();
    for (int unit : {2, 1, 3, 0})
        months.ChangeUnit(unit);
    const TMemTable& t = months.Months();
    for (int r = 0; r < 12; ++r)
        for (const QString& c : TMonthsBalance::ValueColumns())
            EXPECT_EQ(t.asFloat(r, c), before.asFloat(r, c)) << r << c.toStdString();
}

// A one-zone house: the chart's ventilation losses per m2 of each month are
// the figure the form's monthly balance prints, in MJ/m2 and, with the
// form's kWh option, in kWh/m2.
TEST_F(MonthsBalanceTest, PerAreaMonthsReadAsTheFormPrintsThem)
{
    for (const bool kWh : {false, true}) {
        SCOPED_TRACE(kWh);
        Module().Options().RapportkWh = kWh;
        TdmReport3SIA380 report(Module());
        Fill(report, 0);
        const TMemTable& form = report.Table(QStringLiteral("kbmMonthThermalBalance"));
        ASSERT_GT(form.rowCount(), 4);
        TMonthsBalance months(Module(), *building);
        months.LoadMonths();
        months.ChangeUnit(kWh ? 1 : 0);
        for (int r = 0; r < form.rowCount(); ++r) {
            const int m = form.asInt(r, "monthNo");
            EXPECT_EQ(months.Months().asFloat(m - 1, "WPA"), form.asFloat(r, "Qv")) << m;
        }
    }
}

// The two-zone house: in every unit each month's figure is the building's
// unrounded month (the zones' monthly balances of the form, weighted by
// their reference areas) converted, then rounded once as the unit shows it.
class MonthsBalanceTwoZonesTest : public GraphicsHouseTest {
protected:
    QString ProjectFile() const override { return QStringLiteral("tests/roundtrip/data/MaisonCave2z.bld"); }
};

TEST_F(MonthsBalanceTwoZonesTest, EveryUnitShowsTheMonthRoundedOnce)
{
    Module().Options().RapportkWh = false;
    TdmReport3SIA380 report(Module());
    Fill(report, 0);
    const QList<TElement*> zones = building->HeatedZones();
    ASSERT_EQ(zones.size(), 2);
    std::vector<double> sre;
    double sreSum = 0;
    for (TElement* z : zones) {
        sre.push_back(static_cast<TElemZoneHeated*>(z)->GetSRE());
        sreSum += sre.back();
    }
    const double efficiency = building->GetF_Utile();
    ASSERT_GT(efficiency, 0);

    // The building's months in MJ from the form's unrounded rows.
    const QStringList columns = {QStringLiteral("WPA"), QStringLiteral("WAI"), QStringLiteral("WAS"),
                                 QStringLiteral("WEF")};
    std::vector<std::array<double, 4>> exact(13, {0, 0, 0, 0});
    const TMemTable* rows = report.ExactTable(QStringLiteral("kbmMonthThermalBalance"));
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->rowCount(), 8);
    for (int r = 0; r < rows->rowCount(); ++r) {
        const double area = sre.at(static_cast<std::size_t>(rows->asInt(r, "idHeatedZone")));
        std::array<double, 4>& m = exact.at(static_cast<std::size_t>(rows->asInt(r, "monthNo")));
        const double eta = rows->asFloat(r, "Qg");
        m[0] += rows->asFloat(r, "Qv") * area;
        m[1] += rows->asFloat(r, "Qi") * eta * area;
        m[2] += rows->asFloat(r, "Qs") * eta * area;
        m[3] += rows->asFloat(r, "Qh") / efficiency * area;
    }

    TMonthsBalance months(Module(), *building);
    months.LoadMonths();
    const TMemTable& t = months.Months();
    struct TUnit {
        int unit;
        double factor;   // from MJ of the building
        int decimals;
    };
    int smallTerms = 0;
    for (const TUnit& u : {TUnit{0, 1 / sreSum, 1}, TUnit{1, 0.277778 / sreSum, 1}, TUnit{2, 1, 0},
                           TUnit{3, 0.277778, 0}}) {
        months.ChangeUnit(u.unit);
        for (int m = 1; m <= 12; ++m)
            for (int c = 0; c < columns.size(); ++c) {
                const double value = exact[static_cast<std::size_t>(m)][static_cast<std::size_t>(c)] * u.factor;
                EXPECT_EQ(t.asFloat(m - 1, columns[c]), RoundDigits(value, u.decimals))
                    << "unit " << u.unit << " month " << m << " " << columns[c].toStdString();
                // A term below half a unit shows, not 0.
                if (u.unit == 0 && value > 0.05 && value < 0.5) {
                    ++smallTerms;
                    EXPECT_GT(t.asFloat(m - 1, columns[c]), 0);
                }
            }
    }
    EXPECT_GT(smallTerms, 0);   // the house has such a term
}

TEST_F(MonthsBalanceTest, ActiveSolarHeatingFillsTheSolarColumns)
{
    ASSERT_NO_FATAL_FAILURE(AddSolarHeating());
    SetCalcType(0);

    TMonthsBalance months(Module(), *building);
    EXPECT_TRUE(months.SolarEnabled());
    months.LoadMonths();
    double yield = 0;
    for (int r = 0; r < 12; ++r)
        yield += months.Months().asFloat(r, "C0");
    EXPECT_GT(yield, 0);

    // The balance window's total row carries the solar heat used.
    THouseBalance balance(Module(), *building);
    balance.LoadZoneBalances();
    EXPECT_GT(balance.SolarTotal(), 0);
    EXPECT_GT(balance.Balance().asFloat(1, "WSOLAR"), 0);

    SetCalcType(1);   // not under the justification
    EXPECT_FALSE(TMonthsBalance(Module(), *building).SolarEnabled());
}

// ---- Element summary -----------------------------------------------------------------------------

class RecapTest : public GraphicsHouseTest {};

TEST_F(RecapTest, CountsActiveElementsByKind)
{
    const QList<TRecapRow>& rows = RecapRows();
    ASSERT_EQ(rows.size(), 23);
    auto count = [&](TElementType kind) {
        const QList<int> counts = RecapCounts(building);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].Kind == kind)
                return counts[i];
        return -1;
    };
    EXPECT_EQ(count(eltElemZoneHeated), 1);
    QList<TElement*> all;
    building->CollectDescendants(all);
    int windows = 0;
    TElement* window = nullptr;
    for (TElement* e : all)
        if (dynamic_cast<TElemItemWindow*>(e)) {
            ++windows;
            window = e;
        }
    ASSERT_GT(windows, 0);
    EXPECT_EQ(count(eltElemItemWindow), windows);

    window->MoveToTrash();   // deleted elements are not counted
    EXPECT_EQ(count(eltElemItemWindow), windows - 1);

    for (int c : RecapCounts(nullptr))
        EXPECT_EQ(c, 0);
    Module().CloseProject(false);
    Module().NewProject();
    for (int c : RecapCounts(Module().ProjectBuilding()))
        EXPECT_EQ(c, 0);
}

// The group headings as the window shows them before it is translated: the
// French of the dictionary, each with the no-break space before its colon.
TEST_F(RecapTest, GroupHeadingsAreTheFrenchOfTheDictionary)
{
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    const int ident = dictionary.fieldIndex(QStringLiteral("ident"));
    const int french = dictionary.fieldIndex(QStringLiteral("txt0"));
    ASSERT_GE(french, 0);
    const QStringList keys = {QStringLiteral("RecapZones"), QStringLiteral("RecapEnveloppe"),
                              QStringLiteral("RecapElements"), QStringLiteral("RecapSystems")};
    const QStringList groups = RecapGroups();
    ASSERT_EQ(groups.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].toStdString());
        QString row;
        for (int r = 0; r < dictionary.rowCount(); ++r)
            if (dictionary.asText(r, ident) == keys[i])
                row = dictionary.asText(r, french);
        EXPECT_EQ(groups[i].toStdString(), row.toStdString());
        EXPECT_TRUE(groups[i].endsWith(QStringLiteral(u"\u00a0:"))) << groups[i].toStdString();
    }
}

} // namespace
