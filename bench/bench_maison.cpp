// Speed of the calculation of the sample house examples/Maison.bld: the tree's
// results reset, then the post-calculation of its heated zone over the heating
// season (twelve monthly balances and the design heating power), as a report
// run does. Timed after an area of one wall was typed (a change confined to
// its zone), after a building value was typed (a change that reaches every
// zone: the full recalculation), as the first calculation after opening, and
// as a second read of an unchanged project's kept figures. The project is opened through the data module,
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

// The value set of the zones as the report's pass of the calculation type
// sets it (1 the proof with the standard values, else the zone's own).
void SetValueSet(TElemBuilding& building, int calcType)
{
    for (TElement* zone : building.HeatedZones())
        static_cast<TElemZoneHeated*>(zone)->ValueSetMode = calcType == 1 ? 1 : 0;
}

// Chooses the calculation type (0 SIA 380/1, 1 its proof with the standard
// values, 4 EN 13790, 5 Italy) as the norm selector does.
void SetCalculationType(TElemBuilding& building, int calcType)
{
    building.SetNormForCalculus(calcType, false, false, false);
    SetValueSet(building, calcType);
}

// Opens a copy of the sample saved with that calculation type.
TElemBuilding* OpenSample(int calcType)
{
    const QString sample = QStringLiteral("examples/Maison.bld");
    if (calcType == 0)
        return g_module->OpenSourceProject(sample);
    QFile source(QDir(bench::SourceDir()).filePath(sample));
    QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    const QByteArray saved("NormForCalculus  = 0\r\n");
    if (!bytes.contains(saved)) {
        g_module->Error() = QStringLiteral("the sample's calculation type was not found");
        return nullptr;
    }
    bytes.replace(saved, "NormForCalculus  = " + QByteArray::number(calcType) + "\r\n");
    const QString copy = g_module->FilePath(QStringLiteral("Maison-type%1.bld").arg(calcType));
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return nullptr;
    file.close();
    g_module->DataModule().OpenProject(copy, TdmHelvora::ofInteractive);
    return g_module->Checked();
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

// What a user waits for: the area of one exterior wall typed as an editor
// sets it, then the calculation, which reads that wall's zone anew and takes
// the other surfaces' terms from its previous model. Argument: the
// calculation type.
static void BM_MaisonAfterTypedArea(benchmark::State& state)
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
BENCHMARK(BM_MaisonAfterTypedArea)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// A building value typed (its rotation, which turns every surface), then the
// calculation: every zone and element is read anew, the full recalculation
// after a change. Argument: the calculation type.
static void BM_MaisonAfterBuildingValue(benchmark::State& state)
{
    if (!g_building) {
        state.SkipWithError(g_module ? qPrintable(g_module->Error()) : "no project");
        return;
    }
    SetCalculationType(*g_building, static_cast<int>(state.range(0)));
    bool second = false;
    for (auto _ : state) {
        second = !second;
        g_building->SetRotation(second ? 5.0 : 0.0, false, true, true);
        benchmark::DoNotOptimize(CalculateBuilding(*g_building));
    }
    g_building->SetRotation(0.0, false, true, true);
    state.counters["MJ"] = CalculateBuilding(*g_building);
}
BENCHMARK(BM_MaisonAfterBuildingValue)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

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

// The first calculation after the project is opened, the value set of the
// zones set as the report's first pass sets it: the opening itself is not
// timed. Argument: the calculation type the sample is saved with.
static void BM_MaisonFirstCalculation(benchmark::State& state)
{
    if (!g_building) {
        state.SkipWithError(g_module ? qPrintable(g_module->Error()) : "no project");
        return;
    }
    const int calcType = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        g_building = OpenSample(calcType);
        if (!g_building) {
            state.SkipWithError(qPrintable(g_module->Error()));
            break;
        }
        state.ResumeTiming();
        SetValueSet(*g_building, calcType);
        benchmark::DoNotOptimize(CalculateBuilding(*g_building));
    }
}
BENCHMARK(BM_MaisonFirstCalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
