// Speed of opening and saving a generated project of 50 heated zones and
// 4,950 elements from and to a project file, through the data module.
#include "bench_project.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

bench::TBenchDataModule* g_module = nullptr;
QString g_file;

// The generated project written once; empty with the error kept on failure.
bool PrepareFile()
{
    if (!g_file.isEmpty())
        return true;
    if (!g_module->NewGeneratedProject(50, 24))
        return false;
    const QString file = g_module->FilePath(QStringLiteral("Zones50.bld"));
    g_module->DataModule().SaveProject(file);
    g_file = file;
    return true;
}

}  // namespace

static void BM_Save50Zones(benchmark::State& state)
{
    if (!PrepareFile()) {
        state.SkipWithError(qPrintable(g_module->Error()));
        return;
    }
    TdmHelvora& dm = g_module->DataModule();
    for (auto _ : state)
        dm.SaveProject(g_file);
    state.counters["KiB"] = static_cast<double>(QFileInfo(g_file).size()) / 1024.0;
}
BENCHMARK(BM_Save50Zones)->Unit(benchmark::kMillisecond);

static void BM_Open50Zones(benchmark::State& state)
{
    if (!PrepareFile()) {
        state.SkipWithError(qPrintable(g_module->Error()));
        return;
    }
    TdmHelvora& dm = g_module->DataModule();
    for (auto _ : state)
        dm.OpenProject(g_file, TdmHelvora::ofInteractive);
    TElemBuilding* building = g_module->Checked();
    state.counters["elements"] = building ? building->DescendantCount() : 0;
}
BENCHMARK(BM_Open50Zones)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunWithDataModule(argc, argv, g_module); }
