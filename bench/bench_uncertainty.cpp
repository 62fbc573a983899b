// Speed of the uncertainty analysis (501 seeded runs): over the sample house
// examples/Maison.bld and over a generated project of 41 heated zones, both on
// the sample station, as the uncertainty window runs it.
#include "bench_project.h"

#include "reports/uUncertainty.h"
#include "uCalculationInputs.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

bench::TBenchDataModule* g_module = nullptr;

void RunAnalysis(benchmark::State& state, TElemBuilding* building)
{
    if (!building) {
        state.SkipWithError(qPrintable(g_module->Error()));
        return;
    }
    TUncertaintyAnalysis analysis(*building);
    analysis.SetSeed(20261212);
    for (auto _ : state) {
        analysis.RunAnalysis();
        benchmark::DoNotOptimize(analysis.Middle());
    }
    state.counters["middle"] = analysis.Middle();
    state.counters["zones"] = static_cast<double>(analysis.HeatedZones().size());
}

}  // namespace

static void BM_UncertaintyMaison(benchmark::State& state)
{
    RunAnalysis(state, g_module->OpenSourceProject(QStringLiteral("examples/Maison.bld")));
}
BENCHMARK(BM_UncertaintyMaison)->Unit(benchmark::kMillisecond);

static void BM_Uncertainty41Zones(benchmark::State& state)
{
    // 41 x (1 + 12 x 4 + 2) = 2,091 elements.
    RunAnalysis(state, g_module->NewGeneratedProject(41, 12));
}
BENCHMARK(BM_Uncertainty41Zones)->Unit(benchmark::kMillisecond);

// What one run of the analysis costs without its draws: the demand of every
// heated zone of the 41-zone project once, the project counted as changed, so
// that every zone is read anew from the tree.
static void BM_OneCalculation41Zones(benchmark::State& state)
{
    TElemBuilding* building = g_module->NewGeneratedProject(41, 12);
    if (!building) {
        state.SkipWithError(qPrintable(g_module->Error()));
        return;
    }
    const QList<TElement*> zones = building->HeatedZones();
    std::vector<QList<TElement*>> elements;
    for (TElement* zone : std::as_const(zones)) {
        elements.emplace_back();
        zone->CollectDescendants(elements.back());
    }
    for (auto _ : state) {
        CalculationInputsChanged();
        building->ResetResultsTree();
        double sum = 0;
        for (qsizetype i = 0; i < zones.size(); ++i) {
            THeatedZoneData data(*static_cast<TElemZoneHeated*>(zones.at(i)));
            double qh = 0;
            double sre = 0;
            GetZoneHeatingDemand(data, elements[static_cast<std::size_t>(i)], static_cast<int>(i), qh, sre);
            sum += qh * sre;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["zones"] = static_cast<double>(zones.size());
}
BENCHMARK(BM_OneCalculation41Zones)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunWithDataModule(argc, argv, g_module); }
