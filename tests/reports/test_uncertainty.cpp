// The uncertainty analysis: its histogram, and its runs over a small project
// of the zone fixture (station at a constant 6 °C): repeatable from the seed,
// the plain demand when nothing scatters, the scatter of one input carried
// through to the results, and the tree left as it was found however the runs
// end.
#include "../zones/test_balance_fixture.h"

#include "reports/uUncertainty.h"
#include "shell/uRegisterElements.h"
#include "uMaths.h"
#include "zones/uHeatBalance.h"
#include "zones/uPostCalculSIA380.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {

// ---- Histogram ----------------------------------------------------------------------------

TEST(UncertaintyHistogram, TenValuesGiveSharesInTenths)
{
    // 10 values 1..10: h = 0.75, bounds 0.25, 1, 1.75, 2.5, ..., 9.25, 10, 10.75.
    const TUncertaintyHistogram h =
        ComputeUncertaintyHistogram({3, 1, 4, 10, 5, 9, 2, 6, 8, 7});
    EXPECT_EQ(h.Count, 10);
    EXPECT_DOUBLE_EQ(h.Width, 0.75);
    EXPECT_DOUBLE_EQ(h.Middle, 5.5);
    EXPECT_DOUBLE_EQ(h.LowerBound[0], 0.25);
    EXPECT_DOUBLE_EQ(h.LowerBound[1], 1);
    EXPECT_DOUBLE_EQ(h.LowerBound[13], 10);
    EXPECT_DOUBLE_EQ(h.LowerBound[14], 10.75);
    // Class k holds [Lk, Lk+1): - | 1 | 2 | 3 | - | 4 | 5 | 6 | - | 7 | 8 | 9 | - | 10 | -.
    const std::array<int, 15> counts{0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0};
    EXPECT_EQ(h.ClassCount, counts);
    for (std::size_t k = 0; k < 15; ++k) {
        EXPECT_DOUBLE_EQ(h.Distribution[k], counts[k] / 10.0) << k;
        EXPECT_NEAR(h.Cumulative[k + 1] * 10, std::round(h.Cumulative[k + 1] * 10), 1e-9) << k;
    }
    EXPECT_DOUBLE_EQ(h.Cumulative[0], 0);
    // The highest value lands in class 13: the last two rows are complete.
    EXPECT_DOUBLE_EQ(h.Cumulative[14], 1);
    EXPECT_DOUBLE_EQ(h.Cumulative[15], 1);
    EXPECT_LT(h.Cumulative[13], 1);
}

TEST(UncertaintyHistogram, EveryValueCountedWhateverTheRounding)
{
    // Bounds that are not exact in binary: each value is counted once, the
    // cumulative share ends at 1 and the first and last classes stay empty.
    std::vector<double> values;
    for (int i = 0; i < 501; ++i)
        values.push_back(std::round((110.3 + 7.7 * std::sin(i * 0.37)) * 10) / 10);
    const TUncertaintyHistogram h = ComputeUncertaintyHistogram(values);
    EXPECT_EQ(std::accumulate(h.ClassCount.begin(), h.ClassCount.end(), 0), 501);
    EXPECT_EQ(h.ClassCount[0], 0);
    EXPECT_EQ(h.ClassCount[14], 0);
    EXPECT_NEAR(h.Cumulative[15], 1, 1e-12);
    EXPECT_NEAR(h.Cumulative[14], 1, 1e-12);
}

TEST(UncertaintyHistogram, EqualValuesFillOneClass)
{
    const TUncertaintyHistogram h = ComputeUncertaintyHistogram({42.5, 42.5, 42.5});
    EXPECT_DOUBLE_EQ(h.Width, 0);
    EXPECT_DOUBLE_EQ(h.LowerBound[1], 42.5);
    EXPECT_EQ(h.ClassCount[1], 3);
    EXPECT_DOUBLE_EQ(h.Distribution[1], 1);
    EXPECT_DOUBLE_EQ(h.Cumulative[1], 0);
    for (std::size_t i = 2; i <= 15; ++i)
        EXPECT_DOUBLE_EQ(h.Cumulative[i], 1) << i;
}

TEST(UncertaintyHistogram, NoValuesNoShares)
{
    const TUncertaintyHistogram h = ComputeUncertaintyHistogram({});
    EXPECT_EQ(h.Count, 0);
    for (double c : h.Cumulative)
        EXPECT_EQ(c, 0);
}

TEST(UncertaintyHistogram, ChartTableRows)
{
    TMemTable table;
    DefineUncertaintyChartTable(table);
    table.appendRow({Variant(99)});   // an earlier analysis's row goes
    FillUncertaintyChartTable(table, ComputeUncertaintyHistogram({100.4, 106.4, 112.4}));
    ASSERT_EQ(table.rowCount(), 15);
    // h = 1: bounds 99.4, 100.4, 101.4, ... 112.4, 113.4, rounded half away from zero.
    const double groups[15] = {99, 100, 101, 102, 103, 104, 105, 106,
                               107, 108, 109, 110, 111, 112, 113};
    for (int r = 0; r < 15; ++r) {
        EXPECT_EQ(table.asInt(r, "item"), r + 1);
        EXPECT_DOUBLE_EQ(table.asFloat(r, "Groupe"), groups[r]) << r;
    }
    EXPECT_NEAR(table.asFloat(1, "Distribution"), 1.0 / 3, 1e-12);
    EXPECT_NEAR(table.asFloat(7, "Distribution"), 1.0 / 3, 1e-12);
    EXPECT_NEAR(table.asFloat(6, "TotalDistribution"), 1.0 / 3, 1e-12);
    EXPECT_NEAR(table.asFloat(7, "TotalDistribution"), 2.0 / 3, 1e-12);
    EXPECT_NEAR(table.asFloat(14, "TotalDistribution"), 1, 1e-12);
    EXPECT_DOUBLE_EQ(table.asFloat(14, "Distribution"), 0);
}

// ---- Runs -----------------------------------------------------------------------------------

// A progress dialog: records what it is told, cancels at a given step or
// raises there.
class TRecordingProgress : public IUncertaintyProgress {
public:
    void Start(int maximum, bool showCount) override
    {
        starts.push_back(maximum);
        EXPECT_TRUE(showCount);
    }
    bool Step() override
    {
        ++steps;
        if (steps == raiseAt)
            throw std::runtime_error("window gone");
        return steps != cancelAt;
    }
    std::vector<int> starts;
    int steps = 0;
    int cancelAt = 0;
    int raiseAt = 0;
};

class UncertaintyRunTest : public BalanceTest {
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        RegisterElementClasses();   // the building finds its heated zones by kind
        // Zone A: 100 m2, one wall of 120 m2 and U 0.3, no internal gains, so
        // that its demand is losses only: an affine function of the wall's U.
        zoneA = HeatedZone(QStringLiteral("A"), {100}, {2.5});
        zoneA->SetEl_Cons(0, false, false, false);
        zoneA->SetPeople(0, false, false, false);
        wallA = Surface<TElemEnvWalls>(zoneA, QStringLiteral("Mur A"), 120, 0.3);
    }

    // A second zone of another size and demand.
    void AddZoneB()
    {
        zoneB = HeatedZone(QStringLiteral("B"), {60, 40}, {2.5, 2.5});
        Surface<TElemEnvWalls>(zoneB, QStringLiteral("Mur B"), 150, 0.5);
    }

    // The zone's demand and SRE computed plainly, with the value set of the
    // calculation type.
    static void PlainDemand(TElemZoneHeated* zone, double& qh, double& sre)
    {
        auto* b = static_cast<TElemBuilding*>(zone->Root());
        zone->ValueSetMode =
            static_cast<unsigned char>(TCoreServices::SIAVariantOfType(b->CalcType()));
        b->ResetResultsTree();
        THeatedZoneData data(*zone);
        GetZoneHeatingDemand(data, CollectZoneElements(*zone), 0, qh, sre);
    }
    static double PlainDemand(TElemZoneHeated* zone)
    {
        double qh = 0, sre = 0;
        PlainDemand(zone, qh, sre);
        return qh;
    }

    void ExpectTreeLeftPlain(double plainA)
    {
        EXPECT_FALSE(core.UncertaintyMode());
        EXPECT_EQ(core.UncertainValueCount(), 0);
        EXPECT_EQ(wallA->CachedH(), -1);
        // No reset here: what the next calculation reads is the entered data.
        THeatedZoneData data(*zoneA);
        double qh = 0, sre = 0;
        GetZoneHeatingDemand(data, CollectZoneElements(*zoneA), 0, qh, sre);
        EXPECT_DOUBLE_EQ(qh, plainA);
    }

    TElemZoneHeated* zoneA = nullptr;
    TElemZoneHeated* zoneB = nullptr;
    TElemEnvWalls* wallA = nullptr;
};

TEST_F(UncertaintyRunTest, RepeatableFromItsSeed)
{
    AddZoneB();
    TUncertaintyAnalysis analysis(*building);
    analysis.SetSeed(20261212);
    ASSERT_TRUE(analysis.RunAnalysis(nullptr, 40));
    const std::vector<double> first = analysis.Values();
    EXPECT_EQ(analysis.Seed(), 20261212u);
    ASSERT_EQ(first.size(), 40u);
    // The draws change from run to run...
    EXPECT_GT(*std::max_element(first.begin(), first.end()),
              *std::min_element(first.begin(), first.end()));

    // ...and come back with the seed, also after other draws in between.
    RandomUniform();
    TUncertaintyAnalysis again(*building);
    again.SetSeed(20261212);
    ASSERT_TRUE(again.RunAnalysis(nullptr, 40));
    EXPECT_EQ(again.Values(), first);

    TUncertaintyAnalysis other(*building);
    other.SetSeed(7);
    ASSERT_TRUE(other.RunAnalysis(nullptr, 40));
    EXPECT_NE(other.Values(), first);

    // Without a seed the analysis takes one and tells it.
    TUncertaintyAnalysis unseeded(*building);
    ASSERT_TRUE(unseeded.RunAnalysis(nullptr, 5));
    TUncertaintyAnalysis replay(*building);
    replay.SetSeed(unseeded.Seed());
    ASSERT_TRUE(replay.RunAnalysis(nullptr, 5));
    EXPECT_EQ(replay.Values(), unseeded.Values());
}

TEST_F(UncertaintyRunTest, WithoutSpreadEveryRunGivesThePlainDemand)
{
    AddZoneB();
    // Every draw with a spread of 0 returns the entered value.
    core.SetVariateFunction([](int kind, double mean, double) {
        return RandomVariate(kind, mean, 0);
    });
    // Under the comparison the project's values, under the justification the
    // standard values of the proof.
    for (int calcType : {0, 1}) {
        SCOPED_TRACE(calcType);
        SetCalcType(calcType);
        double qhA = 0, sreA = 0, qhB = 0, sreB = 0;
        PlainDemand(zoneA, qhA, sreA);
        PlainDemand(zoneB, qhB, sreB);
        ASSERT_GT(sreA, 0);
        ASSERT_GT(sreB, 0);
        ASSERT_NE(qhA, qhB);
        const double expected = RoundDigits((qhA * sreA + qhB * sreB) / (sreA + sreB), 1);
        zoneA->ValueSetMode = 3;
        zoneB->ValueSetMode = 3;

        TUncertaintyAnalysis analysis(*building);
        ASSERT_TRUE(analysis.RunAnalysis(nullptr, 12));
        EXPECT_EQ(zoneA->ValueSetMode, calcType);
        ASSERT_EQ(analysis.Results().rowCount(), 12);
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(analysis.Results().asInt(r, "idRound"), r + 1);
            EXPECT_DOUBLE_EQ(analysis.Results().asFloat(r, "wau"), expected) << r;
        }
        // One class holds every run.
        EXPECT_DOUBLE_EQ(analysis.DataChart().asFloat(1, "Distribution"), 1);
        EXPECT_DOUBLE_EQ(analysis.DataChart().asFloat(1, "Groupe"), RoundDigits(expected, 0));
        EXPECT_DOUBLE_EQ(analysis.Middle(), expected);
    }
}

TEST_F(UncertaintyRunTest, ScatterOfOneInputCarriedToTheResults)
{
    // Only the inputs drawn with a relative spread of 0.1 scatter; in this
    // project the wall's U is the only one of them that is not 0.
    core.SetVariateFunction([](int kind, double mean, double spread) {
        return kind == ukRelative && spread == 0.1 ? RandomVariate(kind, mean, spread) : mean;
    });
    // The demand is a + b U: two plain calculations give a and b, a third
    // checks that it is affine.
    const double q1 = PlainDemand(zoneA);
    wallA->SetU_Value(0.6, false, false, false);
    const double q2 = PlainDemand(zoneA);
    wallA->SetU_Value(0.45, false, false, false);
    const double q3 = PlainDemand(zoneA);
    wallA->SetU_Value(0.3, false, false, false);
    const double b = (q2 - q1) / 0.3;
    const double a = q1 - b * 0.3;
    ASSERT_GT(b, 0);
    ASSERT_NEAR(q3, a + b * 0.45, 1e-9 * q3);

    // Mean and standard deviation of U x (1.1)^z over the uniform draw.
    const int steps = 200000;
    double m1 = 0, m2 = 0;
    for (int i = 0; i < steps; ++i) {
        const double f = RandomVariateFromUniform(ukRelative, 1, 0.1, (i + 0.5) / steps);
        m1 += f / steps;
        m2 += f * f / steps;
    }
    const double expectedMean = a + b * 0.3 * m1;
    const double expectedSd = b * 0.3 * std::sqrt(m2 - m1 * m1);

    TUncertaintyAnalysis analysis(*building);
    analysis.SetSeed(1234);
    ASSERT_TRUE(analysis.RunAnalysis());
    const std::vector<double>& v = analysis.Values();
    ASSERT_EQ(v.size(), static_cast<std::size_t>(UncertaintyRunCount));
    const double n = static_cast<double>(v.size());
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / n;
    double ss = 0;
    for (double x : v)
        ss += (x - mean) * (x - mean);
    const double sd = std::sqrt(ss / (n - 1));
    // Four standard errors of 501 runs.
    EXPECT_NEAR(mean, expectedMean, 4 * expectedSd / std::sqrt(n));
    EXPECT_NEAR(sd, expectedSd, 4 * expectedSd / std::sqrt(2 * n));
    EXPECT_DOUBLE_EQ(analysis.Histogram().Cumulative[15], 1);
    EXPECT_DOUBLE_EQ(analysis.Middle(), (analysis.Histogram().Min + analysis.Histogram().Max) / 2);
    ExpectTreeLeftPlain(q1);
}

TEST_F(UncertaintyRunTest, CancelStopsTheRuns)
{
    const double plain = PlainDemand(zoneA);
    struct TCase {
        int cancelAt;
        bool result;
        int values;
    };
    for (const TCase c : {TCase{1, false, 0}, TCase{4, true, 3}}) {
        SCOPED_TRACE(c.cancelAt);
        TRecordingProgress progress;
        progress.cancelAt = c.cancelAt;
        TUncertaintyAnalysis analysis(*building);
        EXPECT_EQ(analysis.RunAnalysis(&progress), c.result);
        EXPECT_EQ(analysis.Results().rowCount(), c.values);
        EXPECT_EQ(progress.steps, c.cancelAt);
        EXPECT_EQ(progress.starts, (std::vector<int>{UncertaintyRunCount, c.values}));
        EXPECT_EQ(analysis.DataChart().rowCount(), c.result ? 15 : 0);
        ExpectTreeLeftPlain(plain);
    }
}

TEST_F(UncertaintyRunTest, ModeOffAndStoreEmptyWhenTheRunsRaise)
{
    const double plain = PlainDemand(zoneA);
    // The progress dialog raising in the third step.
    {
        TRecordingProgress progress;
        progress.raiseAt = 3;
        TUncertaintyAnalysis analysis(*building);
        EXPECT_THROW(analysis.RunAnalysis(&progress), std::runtime_error);
        ExpectTreeLeftPlain(plain);
    }
    // The calculation raising: a heating period that does not exist.
    building->Setperiod_First_Month(13, false, false, false);
    {
        TUncertaintyAnalysis analysis(*building);
        EXPECT_THROW(analysis.RunAnalysis(nullptr, 5), EHelvora);
        EXPECT_FALSE(core.UncertaintyMode());
        EXPECT_EQ(core.UncertainValueCount(), 0);
        EXPECT_EQ(wallA->CachedH(), -1);
    }
}

TEST_F(UncertaintyRunTest, BuildingWithoutAreaGivesNoDemand)
{
    zoneA->SetALevelsArea_B(List({0}), false, false, false);
    TUncertaintyAnalysis analysis(*building);
    ASSERT_TRUE(analysis.RunAnalysis(nullptr, 3));
    for (double v : analysis.Values())
        EXPECT_EQ(v, 0);
}

}  // namespace
