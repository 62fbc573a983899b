// Post-calculation tables, envelope areas by adjacency and level rows.
#include "test_balance_fixture.h"

#include "uMemTable.h"
#include "uTranslater.h"
#include "zones/uHeatingPower.h"
#include "zones/uItalianLimits.h"
#include "zones/uPostCalculSIA380.h"

#include <cmath>
#include <vector>

namespace {

// Collects everything one RunPostCalculation fills; totals starts zeroed and sreSum at 0 because
// the run accumulates into both.
struct TPostRun {
    TDataForPostCalculus calc;
    TDataForPostCalculusMonths months;
    TBuildingMonthTotals totals{};
    double sreSum = 0;
};

// Builds a fresh THeatedZoneData on each call, so a test sees the zone's current setters. Zone id
// 7 is fixed so tests can check it comes back in months.ZoneId.
TPostRun PostRun(TElemZoneHeated& zone)
{
    THeatedZoneData data(zone);
    TPostRun r;
    RunPostCalculation(data, r.sreSum, r.calc, 7, CollectZoneElements(zone), r.totals, r.months);
    return r;
}

}  // namespace

// Adds a hand-checkable zone on top of BalanceTest; the per-month day table lets tests rebuild
// January losses without the code under test.
class PostCalcTest : public BalanceTest {
protected:
    // The zone of the balance's hand-worked January: 100 m2 at 20 °C,
    // 85 W/K of transmission, 800 MJ of sun through the window in January.
    TElemZoneHeated* HandZone()
    {
        // One level of 100 m2 and 3 m. The 85 W/K comes from roof 100 × 0.2 = 20, wall (100 − 10
        // of window) × 0.3 = 27, floor 100 × 0.25 = 25 and the window's 13.
        auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {3});
        SetTemperature(zone, 20);
        zone->SetCapa_Th(360, false, false, false);
        zone->SetHtg_Reg(3, false, false, false);
        auto* wall = Surface<TElemEnvWalls>(zone, QStringLiteral("Mur"), 100, 0.3);
        auto* window = GainWindow(wall, 10, 13, [](int m) { return m == 1 ? 800.0 : 1000.0; });
        // The window's loss is 13 W/K × 14 × the month's days × 0.0864 MJ per watt-day. It uses
        // the same 14 for every month, matching perWK in JanuaryByHand.
        window->Loss = [](int m) { return 13 * 14 * MonthDays(m) * 0.0864; };
        Surface<TElemEnvRoof>(zone, QStringLiteral("Toit"), 100, 0.2);
        Surface<TElemEnvFloor>(zone, QStringLiteral("Sol"), 100, 0.25);
        return zone;
    }

    // Non-leap month lengths, indexed 1..12; index 0 is a placeholder and m outside 0..12 reads
    // past the array.
    static double MonthDays(int m)
    {
        static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return days[m];
    }
};

// The season runs from October to April, wrapping over the year end. Months outside it must come
// out as zero, and the season totals must equal the sums of the months inside it.
TEST_F(PostCalcTest, SeasonTotalsAreTheSumOfTheirMonths)
{
    building->Setperiod_First_Month(10, false, false, false);
    building->Setperiod_Last_Month(4, false, false, false);
    auto* zone = HandZone();
    const TPostRun r = PostRun(*zone);
    const double sre = 100;

    double qh = 0, qv = 0, qi = 0, qs = 0, qt = 0, qgEta = 0;
    for (int m = 1; m <= 12; ++m) {
        // Wrap-around test: a season with first month 10 and last month 4 keeps months 10, 11, 12,
        // 1, 2, 3 and 4.
        const bool season = m >= 10 || m <= 4;
        EXPECT_EQ(r.months.Month[m], season ? m : 0) << m;
        if (!season) {
            EXPECT_EQ(r.months.Qh[m], 0) << m;
            EXPECT_EQ(r.months.Qg[m], 0) << m;
            EXPECT_EQ(r.totals[9][m], 0) << m;
            continue;
        }
        EXPECT_FALSE(r.months.TAStringMonth[m].isEmpty());
        qh += r.months.Qh[m];
        qv += r.months.Qv[m];
        qi += r.months.Qi[m];
        qs += r.months.Qs[m];
        qt += r.months.Qt[m];
        qgEta += r.months.Qg[m] * r.months.Eta[m];
        // Monthly gains are internal plus solar, and demand is clamped at zero when utilised gains
        // exceed the losses.
        EXPECT_NEAR(r.months.Qg[m], r.months.Qi[m] + r.months.Qs[m], 1e-12);
        EXPECT_NEAR(r.months.Qh[m],
                    std::max(r.months.Qt[m] + r.months.Qv[m] - r.months.Eta[m] * r.months.Qg[m], 0.0),
                    1e-9);
        // Building totals are the per-m2 monthly values times the SRE of 100. Row 9 is demand, 3
        // ventilation, 14 internal gains and 6 solar gains scaled by eta.
        EXPECT_NEAR(r.totals[9][m], r.months.Qh[m] * sre, 1e-9);
        EXPECT_NEAR(r.totals[3][m], r.months.Qv[m] * sre, 1e-9);
        EXPECT_NEAR(r.totals[14][m], r.months.Qi[m] * sre, 1e-9);
        EXPECT_NEAR(r.totals[6][m], r.months.Qs[m] * r.months.Eta[m] * sre, 1e-9);
    }
    EXPECT_NEAR(r.calc.WAU, qh, 1e-9);
    EXPECT_NEAR(r.calc.WPA, qv, 1e-9);
    EXPECT_NEAR(r.calc.WAI, qi, 1e-9);
    EXPECT_NEAR(r.calc.WAS, qs, 1e-9);
    EXPECT_NEAR(r.calc.WIS, qi + qs, 1e-9);
    EXPECT_NEAR(r.calc.Qt, qt, 1e-9);
    EXPECT_NEAR(r.calc.Qt, r.calc.WPE + r.calc.WPR + r.calc.WPT + r.calc.WPF, 1e-9);
    EXPECT_NEAR(r.calc.WTO, r.calc.WPT + r.calc.WPE + r.calc.WPF + r.calc.WPA + r.calc.WPR, 1e-12);
    // calc.Qg is the gain-weighted mean utilisation, eta weighted by each month's Qg, rounded to
    // two digits.
    EXPECT_NEAR(r.calc.Qg, RoundDigits(qgEta / (qi + qs), 2), 1e-12);
    EXPECT_NEAR(r.calc.WFU, r.calc.WGU / r.calc.WIS, 1e-12);
    // Final energy: whole MJ/m2, truncated, at the building's efficiency.
    EXPECT_EQ(r.calc.WET, building->GetF_Utile());
    // Both final energies are truncated, not rounded. For example, WAU 77.4 at WET 0.8 gives
    // 96.75, shown as 96.
    EXPECT_EQ(r.calc.WEF, std::trunc(r.calc.WAU / r.calc.WET));
    EXPECT_EQ(r.calc.WEC2, std::trunc(r.calc.WEC / r.calc.WET));
    EXPECT_NEAR(r.calc.WTE, r.calc.WEF - r.calc.WAU, 1e-12);
    EXPECT_EQ(r.calc.SRE, sre);
    EXPECT_EQ(r.sreSum, sre);
    EXPECT_EQ(r.months.ZoneId, 7);
    EXPECT_EQ(r.calc.ZoneName, QStringLiteral("Z"));
}

// A one-row dictionary whose txt0..txt3 hold the French, German, English and Italian names of
// January, in the same order as the Languages list.
TEST_F(PostCalcTest, MonthNamesFollowTheDictionaryAndTheLanguage)
{
    TMemTable table{QStringLiteral("taDico")};
    table.addField("ident", TFieldType::String, 50, true);
    table.addField("maj", TFieldType::DateTime);
    table.addField("CreateInfo", TFieldType::String, 255);
    table.addField("isRTF", TFieldType::Boolean);
    for (int i = 0; i < 4; ++i)
        table.addField(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
    table.appendRow({Variant(QStringLiteral("manual_Month1")), Variant::Null(), Variant::Null(),
                     Variant(0), Variant(QStringLiteral("Janvier")), Variant(QStringLiteral("Januar")),
                     Variant(QStringLiteral("January")), Variant(QStringLiteral("Gennaio"))});
    TTranslater translater(&table, 0, false);
    translater.Languages() << QStringLiteral("fr=Fr") << QStringLiteral("de=De")
                           << QStringLiteral("en=En") << QStringLiteral("it=It");
    core.SetTranslater(&translater);
    auto* zone = HandZone();
    const auto january = [&] { return PostRun(*zone).months.TAStringMonth[1]; };

    // Asked twice to show that a repeated look-up gives the same name.
    EXPECT_EQ(january(), QStringLiteral("Janvier"));
    EXPECT_EQ(january(), QStringLiteral("Janvier"));
    // Index 2 is the third entry of Languages, "en", so the txt2 column is read.
    translater.SetLanguage(2);
    EXPECT_EQ(january(), QStringLiteral("January"));
    // Editing the table is seen by the next run, so names are looked up again on each calculation,
    // not kept from an earlier one.
    table.setText(0, "txt2", QStringLiteral("Jan."));
    EXPECT_EQ(january(), QStringLiteral("Jan."));
    // A month the dictionary lacks is added once and named as the look-up
    // names it, in the first calculation and the next.
    const QString march = PostRun(*zone).months.TAStringMonth[3];
    EXPECT_EQ(march, PostCalcMonthName(3));
    EXPECT_EQ(PostRun(*zone).months.TAStringMonth[3], march);
    // After two runs that both need March, the dictionary holds exactly one manual_Month3 row; the
    // second run finds the row the first one added.
    EXPECT_EQ(table.rowsWhere([](const TMemTable& t, int r) {
                  return t.asText(r, "ident") == QLatin1String("manual_Month3");
              }).size(), 1u);
    // With no translater set, January is named as the French entry is.
    core.SetTranslater(nullptr);
    EXPECT_EQ(january(), QStringLiteral("Janvier"));
}

// Rebuilds January per m2 by hand. For example, perWK = 14 × 31 × 0.0864 / 100 = 0.374976 MJ per
// W/K, so the transmission is 85 × 0.374976 ≈ 31.873 MJ/m2.
TEST_F(PostCalcTest, JanuaryByHand)
{
    auto* zone = HandZone();
    const TPostRun r = PostRun(*zone);
    // Per m2 of the 100 m2: transmission 85 W/K, ventilation from the zone.
    const double perWK = 14 * 31 * 0.0864 / 100;
    const double qt = 85 * perWK;
    const double hv = zone->GetVentilationH(1);
    const double qv = hv * perWK;
    const double gains = (zone->GetPeopleGains(1) + zone->GetElectricGains(1) + 800) / 100;
    // tau with the ventilation in H: 360 x 100 / (85 + Hv) / 3.6; a0 1, tau0 16.
    const double tau = 360.0 * 100 / (85 + hv) / 3.6;
    // The expected eta carries a 0.8 factor here, under Htg_Reg 3. NegativeTransmissionCountsOnce
    // uses Htg_Reg 1 and expects no such factor.
    const double eta = 0.8 * PlainUtilisation(gains / (qt + qv), 1 + tau / 16);
    EXPECT_NEAR(r.months.Qt[1], qt, 1e-9);
    EXPECT_NEAR(r.months.Qv[1], qv, 1e-9);
    EXPECT_NEAR(r.months.Eta[1], eta, 1e-12);
    EXPECT_NEAR(r.months.Qh[1], qt + qv - eta * gains, 1e-9);
    EXPECT_GT(r.months.Qh[1], 0);
    // Building totals stay in MJ for the whole zone: each boundary's W/K times perWK times 100 m2.
    // The window falls in row 2.
    EXPECT_NEAR(r.totals[0][1], 20 * perWK * 100, 1e-9);   // roof
    EXPECT_NEAR(r.totals[1][1], 27 * perWK * 100, 1e-9);   // wall
    EXPECT_NEAR(r.totals[4][1], 25 * perWK * 100, 1e-9);   // floor
    EXPECT_NEAR(r.totals[2][1], 13 * perWK * 100, 1e-9);   // the window: no boundary kind

    // Design power per m2 and in kW, as the tables show them.
    TAHeatingPower power;
    THeatedZoneData data(*zone);
    ComputeHeatingPower(data, power);
    // PowerNeeds is the design power in kW to two decimals; PowerNeedsm2 is W per m2 of the 100
    // m2, to one decimal.
    EXPECT_EQ(r.calc.PowerNeeds, RoundDigits(power.PhiTotal / 1000, 2));
    EXPECT_EQ(r.calc.PowerNeedsm2, RoundDigits(power.PhiTotal / 100, 1));
}

// 50 000 MJ of sun in every month, checked in June, where the losses are small.
TEST_F(PostCalcTest, SunnyMonthHasNoDemandAndUnusedGains)
{
    auto* zone = HandZone();
    auto* window = static_cast<TBalTestWindow*>(zone->Children()[0]->Children()[0]);
    window->Gain = [](int) { return 50000.0; };
    zone->SetHtg_Reg(1, false, false, false);
    const TPostRun r = PostRun(*zone);
    // Gains far above the losses: almost nothing left to heat, most of the
    // gains unused, nothing negative.
    const double losses = r.months.Qt[6] + r.months.Qv[6];
    EXPECT_GE(r.months.Qh[6], 0);
    EXPECT_LT(r.months.Qh[6], 0.01 * losses);
    // Row 8 holds the unused gains and row 15 the solar gains; more than 90 % of the sun goes
    // unused.
    EXPECT_GT(r.totals[8][6], 0.9 * r.totals[15][6]);   // non-utilised vs solar gains
    EXPECT_GE(r.calc.WEF, 0);
}

// A zone next to a much warmer heated zone: its transmission is negative.
// It is taken up by the ventilation loss once, and then counts no more.
TEST_F(PostCalcTest, NegativeTransmissionCountsOnce)
{
    // An 18 °C zone with 40 m2 of U 1.0 partition linked to a 24 °C zone gains heat through it, so
    // its transmission is negative.
    auto* zone = HeatedZone(QStringLiteral("Fraîche"), {100}, {2.5});
    auto* hot = HeatedZone(QStringLiteral("Chaude"), {100}, {2.5});
    SetTemperature(zone, 18);
    SetTemperature(hot, 24);
    zone->SetCapa_Th(200, false, false, false);
    zone->SetHtg_Reg(1, false, false, false);
    auto* partition = Surface<TElemEnvWalls>(zone, QStringLiteral("Cloison"), 40, 1.0);
    partition->SetLink(hot);
    zone->SetAir_Change(1, false, false, false);
    zone->SetSAir_Change_Day(1.0, false, false, false);
    zone->SetSAir_Change_Night(1.0, false, false, false);

    THeatedZoneData data(*zone);
    const TMonthlyBalance b = ComputeMonthlyBalance(data, 1);
    // The transmission per m2 is what remains of the losses once ventilation is removed. The
    // expected ventilation loss absorbs that negative part and is clamped at zero.
    const double t = (b.Losses - b.Qv) / 100;
    ASSERT_LT(t, 0);
    const double qv = std::max(b.Qv / 100 + t, 0.0);
    ASSERT_GT(qv, 0);
    const double gains = b.Gains / 100;
    // The expected tau takes H straight from the balance; the expected eta has no 0.8 factor.
    const double tau = 200.0 * 100 / b.H / 3.6;
    const double eta = PlainUtilisation(gains / qv, 1 + tau / 16);

    const TPostRun r = PostRun(*zone);
    // The absorbed transmission is not shown again: Qt, the wall total and WPE are all zero.
    EXPECT_EQ(r.months.Qt[1], 0);
    EXPECT_NEAR(r.months.Qv[1], qv, 1e-9);
    EXPECT_NEAR(r.months.Eta[1], eta, 1e-12);
    EXPECT_NEAR(r.months.Qh[1], std::max(qv - eta * gains, 0.0), 1e-9);
    EXPECT_EQ(r.totals[1][1], 0);   // nor in the building's wall losses
    EXPECT_EQ(r.calc.WPE, 0);
}

// Under calculation type 5, WET is the Italian generator efficiency limit at the zone's design
// power in kW.
TEST_F(PostCalcTest, ItalianEfficiencyFollowsThePower)
{
    SetCalcType(5);
    auto* zone = HandZone();
    const TPostRun r = PostRun(*zone);
    EXPECT_EQ(r.calc.WET, ItalianGeneratorEfficiencyLimit(r.calc.PowerNeeds));
    EXPECT_NEAR(ItalianGeneratorEfficiencyLimit(10), 0.78, 1e-12);
}

TEST_F(PostCalcTest, DeveloperDigitsLeaveTheItalianResults)
{
    // The developer option widens the shown power to four decimals; the
    // efficiency and the energies stay those of the two-decimal power.
    SetCalcType(5);
    auto* zone = HandZone();
    const TPostRun normal = PostRun(*zone);
    ASSERT_NE(normal.calc.PowerNeeds, 0);
    // The option is switched off again right after the run, before any check.
    core.SetDebugMode(1);
    // The results tree is reset before the second run so it is recomputed with the option on.
    building->ResetResultsTree();
    const TPostRun developer = PostRun(*zone);
    core.SetDebugMode(0);
    // Guards the comparison: if the option changed nothing, equal WET, WEF and WAU would prove
    // nothing.
    EXPECT_NE(developer.calc.PowerNeeds, normal.calc.PowerNeeds);   // the option does act
    EXPECT_EQ(developer.calc.WET, normal.calc.WET);
    EXPECT_EQ(developer.calc.WEF, normal.calc.WEF);
    EXPECT_EQ(developer.calc.WAU, normal.calc.WAU);
}

TEST_F(PostCalcTest, ZoneWithoutAreaGivesZerosNotInfinities)
{
    // A zone with no levels has SRE 0. Every per-m2 division must give 0, not infinity or NaN.
    auto* zone = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Vide"));
    Surface<TElemEnvWalls>(zone, QStringLiteral("Mur"), 50, 0.3);
    const TPostRun r = PostRun(*zone);
    for (double v : {r.calc.WAU, r.calc.WPA, r.calc.WIS, r.calc.PowerNeedsm2, r.calc.PowerNeedsECSm2,
                     r.calc.Qg, r.calc.WFU, r.calc.WEF})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(r.calc.WAU, 0);
    EXPECT_EQ(r.calc.PowerNeedsm2, 0);
    // The 50 m2 wall still loses heat, so the power in kW is positive without any area.
    EXPECT_GT(r.calc.PowerNeeds, 0);   // the power in kW needs no area
    for (int m = 1; m <= 12; ++m)
        EXPECT_TRUE(std::isfinite(r.totals[9][m]) && std::isfinite(r.totals[3][m]));
}

// ---- Report tables -------------------------------------------------------------------

namespace {

// Report sink that records the rows it receives. From each month row it keeps only the zone, the
// month and the demand.
class TRecordingReport : public IThermalBalanceReport {
public:
    void AddThermalBalance(bool minergie, const QString& zoneName, const TAHeatingPower&,
                           const TThermalBalanceValues& values) override
    {
        rows.push_back({minergie, zoneName, values});
    }
    void AddMonthThermalBalance(int zoneId, int month, double, double, double, double, double,
                                double, double qh, const QString&) override
    {
        monthRows.push_back({zoneId, month, qh});
    }
    struct Row {
        bool minergie;
        QString zone;
        TThermalBalanceValues values;
    };
    struct MonthRow {
        int zoneId, month;
        double qh;
    };
    std::vector<Row> rows;
    std::vector<MonthRow> monthRows;
};

}  // namespace

// A November to February season wraps the year, so four month rows are expected, from 11 to 2.
TEST_F(PostCalcTest, ReportTablesAndBalanceRow)
{
    building->Setperiod_First_Month(11, false, false, false);
    building->Setperiod_Last_Month(2, false, false, false);
    auto* zone = HandZone();
    THeatedZoneData data(*zone);
    const QList<TElement*> elements = CollectZoneElements(*zone);
    TBuildingMonthTotals totals{};
    TRecordingReport report;
    // Limit 300 with the argument 2 yields two balance rows; the second is the Minergie row at 0.8
    // × 300 = 240.
    const TThermalBalanceResult res =
        FillThermalBalanceTables(data, totals, elements, 300, 3, 2, report);
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_FALSE(report.rows[0].minergie);
    EXPECT_EQ(report.rows[0].values.Limit, 300);
    EXPECT_TRUE(report.rows[1].minergie);
    EXPECT_EQ(report.rows[1].values.Limit, 240);
    EXPECT_EQ(report.rows[0].zone, QStringLiteral("Z"));
    ASSERT_EQ(report.monthRows.size(), 4u);
    EXPECT_EQ(report.monthRows[0].month, 11);
    EXPECT_EQ(report.monthRows[3].month, 2);
    double qh = 0;
    for (const auto& m : report.monthRows)
        qh += m.qh;
    // The table's Qh is the sum of the month rows' demand, rounded to one digit.
    EXPECT_NEAR(res.Qh, RoundDigits(qh, 1), 1e-9);
    EXPECT_EQ(report.rows[0].values.Qh, res.Qh);

    // Under another type only the first table gets a row.
    TRecordingReport other;
    // The same call with 0 in place of 2 yields only the plain row.
    FillThermalBalanceTables(data, totals, elements, 300, 3, 0, other);
    EXPECT_EQ(other.rows.size(), 1u);

    QString caption;
    std::vector<double> row;
    AppendPostCalculationRow(data, elements, 3, totals,
                             [&](const QString& c, const double (&values)[25]) {
                                 caption = c;
                                 row.assign(values, values + 25);
                             });
    EXPECT_EQ(caption, QStringLiteral("Z"));
    ASSERT_EQ(row.size(), 25u);
    // Column 13 carries the unrounded WAU, so it equals ExactQh, not Qh.
    EXPECT_EQ(row[13], res.ExactQh);   // WAU, unrounded: the window rounds where it shows it
    EXPECT_EQ(row[8], 100);         // WSR
    EXPECT_EQ(row[24], 0);          // the solar column

    double demand = 0, sre = 0;
    // The zone's demand, rounded to one digit, matches the table's Qh; its SRE is the zone's 100
    // m2.
    GetZoneHeatingDemand(data, elements, 3, demand, sre);
    EXPECT_NEAR(RoundDigits(demand, 1), res.Qh, 1e-9);
    EXPECT_EQ(sre, 100);
}

// ---- Envelope areas by adjacency ------------------------------------------------------

TEST_F(PostCalcTest, EnvelopeAreasByAdjacency)
{
    // Index meanings as the checks use them: 0 exterior, 1 and 2 unheated plain and b-weighted,
    // and 5 neighbours and linked heated zones, weighted by b.
    auto* zone = HeatedZone(QStringLiteral("Bas"), {100}, {2.5});
    auto* upper = HeatedZone(QStringLiteral("Haut"), {100}, {2.5});
    auto* wall = Surface<TElemEnvWalls>(zone, QStringLiteral("Façade"), 60, 0.3);
    // The 12 m2 window is set into the 60 m2 facade. The net area excludes it, and the window is
    // added back on the exterior row.
    GainWindow(wall, 12, 0, {})->SetArea_B(12, false, false, false);
    auto* party = Surface<TElemEnvWalls>(zone, QStringLiteral("Mitoyen"), 30, 0.5);
    party->SetAgainst_P(agNeighbour, false, false, false);
    auto* cellar = Surface<TElemEnvFloor>(zone, QStringLiteral("Sur cave"), 100, 0.4);
    cellar->SetAgainst_P(agUnheated, false, false, false);
    // The upper zone's floor, linked to this zone: this zone's roof side.
    auto* upperFloor = Surface<TElemEnvFloor>(upper, QStringLiteral("Plancher"), 100, 0.8);
    // The upper zone's floor is linked to this zone, so it counts on this zone's roof side, in row
    // 5.
    upperFloor->SetLink(zone);

    TEnvelopeAreas roof{}, floor{}, walls{};
    SumEnvelopeByAdjacency(*zone, roof, floor, walls, CollectZoneElements(*zone));
    // Exterior: net area + the window.
    EXPECT_NEAR(walls[0], wall->GetNetArea() + 12, 1e-9);
    EXPECT_NEAR(walls[5], 30 * party->MeanReductionFactor(), 1e-9);
    EXPECT_EQ(walls[1], 0);
    EXPECT_NEAR(floor[1], 100, 1e-9);
    EXPECT_NEAR(floor[2], 100 * cellar->MeanReductionFactor(), 1e-9);
    EXPECT_NEAR(roof[5], 100 * upperFloor->MeanReductionFactor(), 1e-9);
    EXPECT_EQ(roof[0] + roof[1] + roof[3], 0);
    // Entries 6 and 7 are never written here; they stay at the zero the caller gave them.
    EXPECT_EQ(roof[6] + roof[7] + walls[6] + floor[7], 0);   // the caller's entries
}

// Ground and unheated sides count their areas as they are and weighted by
// the surface's reduction factor b; an item set into them is weighted with
// its own factor, not the surface's. A roof of the zone below, linked to this
// zone, counts on the floor side.
TEST_F(PostCalcTest, GroundRowsAndReductionWeighting)
{
    // Rows 3 and 4 hold the ground side, plain and weighted. The 4 m2 window in the 100 m2 slab
    // leaves a net area of 96.
    auto* zone = HeatedZone(QStringLiteral("Rez"), {100}, {2.5});
    auto* lower = HeatedZone(QStringLiteral("Sous-sol"), {80}, {2.5});
    auto* slab = Surface<TElemEnvFloor>(zone, QStringLiteral("Dalle"), 100, 0.3);
    slab->SetAgainst_P(agGround, false, false, false);
    slab->SetDepth(1.5, false, false, false);
    slab->SetGroundCalc(1, false, false, false);
    GainWindow(slab, 4, 0, {})->SetArea_B(4, false, false, false);
    auto* buried = Surface<TElemEnvWalls>(zone, QStringLiteral("Mur enterré"), 40, 0.4);
    buried->SetAgainst_P(agGround, false, false, false);
    buried->SetDepth(1.5, false, false, false);
    buried->SetGroundCalc(1, false, false, false);
    auto* garage = Surface<TElemEnvWalls>(zone, QStringLiteral("Garage"), 20, 0.4);
    garage->SetAgainst_P(agUnheated, false, false, false);
    GainWindow(garage, 2, 0, {})->SetArea_B(2, false, false, false);
    auto* lowerRoof = Surface<TElemEnvRoof>(lower, QStringLiteral("Plafond"), 80, 0.6);
    // The lower zone's roof, linked to this zone, lands in floor row 5, weighted by its own b.
    lowerRoof->SetLink(zone);

    TEnvelopeAreas roof{}, floor{}, walls{};
    SumEnvelopeByAdjacency(*zone, roof, floor, walls, CollectZoneElements(*zone));
    const double bSlab = slab->MeanReductionFactor();
    const double bBuried = buried->MeanReductionFactor();
    const double bGarage = garage->MeanReductionFactor();
    // Factors that tell the weighted sums from the plain ones.
    ASSERT_GT(bSlab, 0);
    ASSERT_LT(bSlab, 1);
    ASSERT_LT(bGarage, 1);
    ASSERT_NEAR(slab->GetNetArea(), 96, 1e-9);
    // The test window's own factor is 1.
    EXPECT_NEAR(floor[3], 96 + 4, 1e-9);
    EXPECT_NEAR(floor[4], 96 * bSlab + 4 * 1, 1e-9);
    EXPECT_NEAR(walls[3], 40, 1e-9);
    EXPECT_NEAR(walls[4], 40 * bBuried, 1e-9);
    // The garage wall's net area is 20 − 2 = 18; its window counts at 2 plain and 2 × 1 weighted.
    EXPECT_NEAR(walls[1], 18 + 2, 1e-9);
    EXPECT_NEAR(walls[2], 18 * bGarage + 2 * 1, 1e-9);
    EXPECT_NEAR(floor[5], 80 * lowerRoof->MeanReductionFactor(), 1e-9);
    EXPECT_EQ(floor[0] + floor[1] + walls[0] + walls[5], 0);
    EXPECT_EQ(roof[0] + roof[1] + roof[3] + roof[5], 0);
}

// ---- Levels -----------------------------------------------------------------------------

TEST(LevelSRE, ByFamily)
{
    struct Case {
        int family;
        double capa, area, height, expected;
    };
    // Family 0 gives area × 1.5 at 4.5 m and the plain area at 3 m. Family 2 depends on capacity:
    // 700 → 80, 600 and 300 → 85, 299 → 90. An unknown family gives 0.
    const Case cases[] = {
        {0, 0, 100, 4.5, 150}, {0, 0, 100, 3.0, 100}, {1, 0, 100, 6, 200}, {2, 700, 100, 3, 80},
        {2, 600, 100, 3, 85},  {2, 300, 100, 3, 85},  {2, 299, 100, 3, 90}, {3, 0, 100, 4.5, 100},
        {9, 0, 100, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LevelSRE(c.family, c.capa, c.area, c.height), c.expected, 1e-9)
            << c.family << " " << c.capa << " " << c.height;
}

TEST_F(PostCalcTest, LevelRows)
{
    TMemTable table;
    // Zone and Empty are text, ZoneId is an integer and the other columns are reals; the value
    // columns are read by index 1 to 5 below.
    for (const char* f : {"Empty", "ZoneId", "Zone", "Area", "SRE", "Volume", "Height"})
        table.addField(QString::fromLatin1(f),
                       QByteArray(f) == "Zone" || QByteArray(f) == "Empty" ? TFieldType::String
                       : QByteArray(f) == "ZoneId"                         ? TFieldType::Integer
                                                                           : TFieldType::Float,
                       50);
    auto* none = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Sans niveau"));
    // An empty level-area array makes the zone add no rows.
    none->SetALevelsArea_B(RealArray({}), false, false, false);
    FillZoneLevelsTable(*none, table, 1);
    EXPECT_EQ(table.rowCount(), 0);

    auto* zone = HeatedZone(QStringLiteral("Deux"), {100, 80}, {4.5, 2.5});
    FillZoneLevelsTable(*zone, table, 2);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.value(0, 1).toInt(), 2);
    // Each row named by its level, not by the zone.
    EXPECT_EQ(table.value(0, 2).toText(), QStringLiteral("Niveau 1"));
    EXPECT_EQ(table.value(1, 2).toText(), QStringLiteral("Niveau 2"));
    // Level 1's 100 m2 at 4.5 m gives SRE 150 and volume 450, matching the family 0 case of
    // LevelSRE. Level 2, at 2.5 m, keeps its 80 m2.
    EXPECT_DOUBLE_EQ(table.value(0, 4).toReal(), 150);
    EXPECT_DOUBLE_EQ(table.value(0, 5).toReal(), 450);
    EXPECT_DOUBLE_EQ(table.value(1, 4).toReal(), 80);
    EXPECT_DOUBLE_EQ(ZoneLevelSRE(*zone, 0), 150);
    // A level index past the zone's levels gives 0 rather than failing.
    EXPECT_EQ(ZoneLevelSRE(*zone, 5), 0);
}
