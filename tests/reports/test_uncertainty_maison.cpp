// The uncertainty analysis of the sample house examples/Maison.bld, opened
// through the data module as the program opens it, under the SIA 380/1
// comparison and the proof with standard values.
#include "report_fixture.h"

#include "reports/uUncertainty.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uMaths.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uKeptFigures.h"
#include "zones/uPostCalculSIA380.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

class UncertaintyMaisonTest : public SampleHouseTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleHouseTest::SetUp());
        building->SetNormForCalculus(GetParam(), false, false, false);
    }

    // The house's demand computed plainly [MJ/m2].
    double PlainDemand()
    {
        zone->ValueSetMode = static_cast<unsigned char>(GetParam() == 1 ? 1 : 0);
        building->ResetResultsTree();
        THeatedZoneData data(*zone);
        double qh = 0, sre = 0;
        GetZoneHeatingDemand(data, CollectZoneElements(*zone), 0, qh, sre);
        return qh;
    }

};

}  // namespace

TEST_P(UncertaintyMaisonTest, RunsAroundThePlainDemand)
{
    const double plain = PlainDemand();
    ASSERT_GT(plain, 50);
    TUncertaintyAnalysis analysis(*building);
    analysis.SetSeed(42);
    ASSERT_TRUE(analysis.RunAnalysis());
    ASSERT_EQ(analysis.HeatedZones().size(), 1);

    const std::vector<double>& v = analysis.Values();
    ASSERT_EQ(v.size(), static_cast<std::size_t>(UncertaintyRunCount));
    ASSERT_EQ(analysis.Results().rowCount(), UncertaintyRunCount);
    for (double x : v)
        ASSERT_TRUE(std::isfinite(x) && x > 0) << x;
    const double n = static_cast<double>(v.size());
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / n;
    double ss = 0;
    for (double x : v)
        ss += (x - mean) * (x - mean);
    const double sd = std::sqrt(ss / (n - 1));
    // The inputs scatter by some per cent each: so does the demand, around
    // the plain value (less under the proof, whose standard values do not
    // scatter).
    EXPECT_NEAR(mean, plain, 0.05 * plain);
    EXPECT_GT(sd, 0.005 * plain);
    EXPECT_LT(sd, 0.5 * plain);
    EXPECT_LT(*std::min_element(v.begin(), v.end()), plain);
    EXPECT_GT(*std::max_element(v.begin(), v.end()), plain);

    const TMemTable& chart = analysis.DataChart();
    ASSERT_EQ(chart.rowCount(), UncertaintyClassCount);
    EXPECT_NEAR(chart.asFloat(14, "TotalDistribution"), 1, 1e-9);
    EXPECT_DOUBLE_EQ(chart.asFloat(0, "Distribution"), 0);

    // Afterwards the project calculates with its entered values again.
    TdmHelvora& dm = Module();
    EXPECT_FALSE(dm.UncertaintyMode());
    EXPECT_EQ(dm.UncertainValueCount(), 0);
    EXPECT_DOUBLE_EQ(PlainDemand(), plain);
}

TEST_P(UncertaintyMaisonTest, FiguresKeptWithinAndOverRunsChangeNoDrawnDemand)
{
    // Seeded runs as the analysis makes them, once with the figures an
    // element keeps within a run (and over runs where nothing drawn enters
    // them) and once working every figure out anew: bit for bit the same.
    TCoreServices* core = Core();
    ASSERT_NE(core, nullptr);
    zone->ValueSetMode = static_cast<unsigned char>(GetParam() == 1 ? 1 : 0);
    const QList<TElement*> elements = CollectZoneElements(*zone);
    const auto runs = [&](bool fullPass) {
        std::optional<TFullPass> pass;
        if (fullPass)
            pass.emplace(*building);
        SeedRandomGenerator(31);
        std::vector<double> demands;
        for (int run = 0; run < 12; ++run) {
            core->SetUncertaintyMode(true);
            building->ResetResultsTree();
            THeatedZoneData data(*zone);
            double qh = 0, sre = 0;
            GetZoneHeatingDemand(data, elements, 0, qh, sre);
            demands.push_back(qh);
        }
        core->SetUncertaintyMode(false);
        return demands;
    };
    const std::vector<double> kept = runs(false);
    EXPECT_EQ(kept, runs(true));
    EXPECT_GT(*std::max_element(kept.begin(), kept.end()), *std::min_element(kept.begin(), kept.end()));
}

INSTANTIATE_TEST_SUITE_P(Types, UncertaintyMaisonTest, ::testing::Values(0, 1));
