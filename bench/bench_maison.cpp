// Speed of the calculation of the sample house examples/Maison.bld: the tree's
// results reset, then the post-calculation of its heated zone over the heating
// season (twelve monthly balances and the design heating power), as a report
// run does. Timed after an input was changed as an editor changes it, as the
// first calculation after opening, and as a second read of an unchanged
// project's kept figures. The project is opened through the data module,
// beside a temporary program folder holding the sample libraries.
//
// The sources are found through the environment variable HELVORA_SOURCE_DIR,
// else in the source folder the program was built from.
#include "bench_project.h"

#include "envelope/uElemEnveloppe.h"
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
// its elements collected once. Returns the season's heating demand.
double CalculateBuilding(TElemBuilding& building)
{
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

// Chooses the calculation type (0 SIA 380/1, 1 its proof with the standard
// values, 4 EN 13790, 5 Italy) as the norm selector does.
void SetCalculationType(TElemBuilding& building, int calcType)
{
    building.SetNormForCalculus(calcType, false, false, false);
    for (TElement* zone : building.HeatedZones())
        static_cast<TElemZoneHeated*>(zone)->ValueSetMode = calcType == 1 ? 1 : 0;
}

// The element an editor changes in the after-a-change runs: the south wall's
// area, between two values, marked modified and announced as a typed entry is.
TElement* EditedWall(TElemBuilding& building)
{
    return building.FindByName(QStringLiteral("Fa\u00e7ade sud"), false);
}

void TypeArea(TElement& wall, bool second)
{
    static_cast<TElemEnveloppe&>(wall).SetArea_B(second ? 36.5 : 36.4, false, true, true);
}

}  // namespace

// What a user waits for: one entered input changed as an editor changes it,
// then the full calculation. Argument: the calculation type.
static void BM_MaisonFullCalculation(benchmark::State& state)
{
    TElement* wall = g_building ? EditedWall(*g_building) : nullptr;
    if (!wall) {
        state.SkipWithError(g_module && !g_module->Error().isEmpty() ? qPrintable(g_module->Error())
                                                                      : "no project or no wall");
        return;
    }
    SetCalculationType(*g_building, static_cast<int>(state.range(0)));
    bool second = false;
    for (auto _ : state) {
        second = !second;
        TypeArea(*wall, second);
        benchmark::DoNotOptimize(CalculateBuilding(*g_building));
    }
    TypeArea(*wall, false);
    state.counters["MJ"] = CalculateBuilding(*g_building);
}
BENCHMARK(BM_MaisonFullCalculation)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// A second read of the figures of an unchanged project: the results reset as a
// report run does, every kept figure used again. Argument: the calculation type.
static void BM_MaisonKeptFiguresReread(benchmark::State& state)
{
    if (!g_building) {
        state.SkipWithError(g_module ? qPrintable(g_module->Error()) : "no project");
        return;
    }
    SetCalculationType(*g_building, static_cast<int>(state.range(0)));
    CalculateBuilding(*g_building);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateBuilding(*g_building));
    state.counters["MJ"] = CalculateBuilding(*g_building);
}
BENCHMARK(BM_MaisonKeptFiguresReread)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// The first calculation after the project is opened (SIA 380/1): the opening
// itself is not timed.
static void BM_MaisonFirstCalculation(benchmark::State& state)
{
    if (!g_building) {
        state.SkipWithError(g_module ? qPrintable(g_module->Error()) : "no project");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_building = g_module->OpenSourceProject(QStringLiteral("examples/Maison.bld"));
        if (!g_building) {
            state.SkipWithError(qPrintable(g_module->Error()));
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(CalculateBuilding(*g_building));
    }
}
BENCHMARK(BM_MaisonFirstCalculation)->Unit(benchmark::kMicrosecond);

// Opening the sample, with what the opening works out for the first
// calculation.
static void BM_MaisonOpen(benchmark::State& state)
{
    if (!g_building) {
        state.SkipWithError(g_module ? qPrintable(g_module->Error()) : "no project");
        return;
    }
    for (auto _ : state) {
        g_building = g_module->OpenSourceProject(QStringLiteral("examples/Maison.bld"));
        if (!g_building) {
            state.SkipWithError(qPrintable(g_module->Error()));
            break;
        }
    }
}
BENCHMARK(BM_MaisonOpen)->Unit(benchmark::kMicrosecond);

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
