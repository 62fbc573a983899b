// Speed of the uncertainty analysis (501 seeded runs): over the sample house
// examples/Maison.bld and over a generated project of 41 heated zones, both on
// the sample station, as the uncertainty window runs it.
#include "bench_project.h"

#include "reports/uUncertainty.h"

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

int main(int argc, char** argv) { return bench::RunWithDataModule(argc, argv, g_module); }
