// Speed of the full calculation of the sample house examples/Maison.bld under
// each calculation family: the tree's results reset, then the post-calculation
// of its heated zone over the heating season (twelve monthly balances and the
// design heating power), as a report run does. The project is opened once,
// through the data module, beside a temporary program folder holding the
// sample libraries.
//
// The sources are found through the environment variable HELVORA_SOURCE_DIR,
// else in the source folder the program was built from.
#include "bench_project.h"

#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

namespace {

bench::TBenchDataModule* g_module = nullptr;
TElemBuilding* g_building = nullptr;

// The full calculation: results reset, every heated zone post-calculated with
// its elements collected once. Returns the season's heating demand. With
// changed, the project counts as changed before, so that the zone reads its
// flat model anew from the tree; otherwise the model kept from the
// calculation before is used again.
double CalculateBuilding(TElemBuilding& building, bool changed = false)
{
    if (changed)
        CalculationInputsChanged();
    building.ResetResultsTree();
    double sreSum = 0;
    double demand = 0;
    TBuildingMonthTotals totals{};
    int id = 0;
    for (TElement* element : building.HeatedZones()) {
        auto* zone = static_cast<TElemZoneHeated*>(element);
        THeatedZoneData data(*zone);
        TDataForPostCalculus calc;
        TDataForPostCalculusMonths months;
        RunPostCalculation(data, sreSum, calc, ++id, CollectZoneElements(*zone), totals, months);
        demand += calc.WAU * calc.SRE;
    }
    return demand;
}

}  // namespace

// Argument: the calculation type (0 SIA 380/1, 1 its proof with the standard
// values, 4 EN 13790, 5 Italy).
static void BM_MaisonFullCalculation(benchmark::State& state)
{
    if (!g_building) {
        state.SkipWithError(g_module ? qPrintable(g_module->Error()) : "no project");
        return;
    }
    TElemBuilding& building = *g_building;
    const int calcType = static_cast<int>(state.range(0));
    building.SetNormForCalculus(calcType, false, false, false);
    for (TElement* zone : building.HeatedZones())
        static_cast<TElemZoneHeated*>(zone)->ValueSetMode = calcType == 1 ? 1 : 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateBuilding(building));
    state.counters["MJ"] = CalculateBuilding(building);
}
BENCHMARK(BM_MaisonFullCalculation)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// The same after a change of the project (SIA 380/1): the model read anew.
static void BM_MaisonChangedCalculation(benchmark::State& state)
{
    if (!g_building) {
        state.SkipWithError(g_module ? qPrintable(g_module->Error()) : "no project");
        return;
    }
    g_building->SetNormForCalculus(0, false, false, false);
    for (TElement* zone : g_building->HeatedZones())
        static_cast<TElemZoneHeated*>(zone)->ValueSetMode = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateBuilding(*g_building, true));
}
BENCHMARK(BM_MaisonChangedCalculation)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The user's own settings and data folders stay untouched.
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::TBenchDataModule module;
    g_module = &module;
    g_building = module.OpenSourceProject(QStringLiteral("examples/Maison.bld"));
    if (!module.Error().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(module.Error()));
    benchmark::RunSpecifiedBenchmarks();
    g_building = nullptr;
    g_module = nullptr;
    benchmark::Shutdown();
    return 0;
}
