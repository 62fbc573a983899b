// Speed of the heat-balance chain: the post-calculation of one zone over its
// heating season (twelve monthly balances and the design power), and the
// post-calculation of every zone of a generated building of 50 zones and
// 5,000 elements, unchanged, after a change of every zone, after a change in
// one zone and after a change of the station.
#include "bench_zones.h"
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uMeteos.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A project on a station of plausible monthly values; the building's heated
// zones each have two storeys, walls with windows and bridges, a roof and a
// floor on the ground.
class TBenchProject {
public:
    explicit TBenchProject(int zones, int wallsPerZone)
    {
        SetCore(&m_core);
        // Two stations: the project's and a colder one to change to.
        for (const double shift : {0.0, -2.0}) {
            auto station = std::make_unique<TMeteo>();
            station->Altitude = 450;
            station->Te_min = -8 + shift;
            const double te[12] = {0.5, 1.8, 5.4, 9.0, 13.5, 16.8, 19.0, 18.3, 14.8, 10.2, 4.9, 1.5};
            const double gh[12] = {110, 180, 330, 440, 540, 590, 620, 530, 380, 230, 125, 95};
            for (int m = 1; m <= 12; ++m) {
                const auto i = static_cast<std::size_t>(m);
                station->Te_Mth[i] = te[m - 1] + shift;
                station->GH_Mth[i] = gh[m - 1];
                station->GS_Mth[i] = gh[m - 1] * 0.9;
                station->GE_Mth[i] = gh[m - 1] * 0.55;
                station->GW_Mth[i] = gh[m - 1] * 0.55;
                station->GN_Mth[i] = gh[m - 1] * 0.25;
            }
            m_climates.AddObject(shift == 0 ? QStringLiteral("Banc") : QStringLiteral("Banc froid"),
                                 std::move(station));
        }
        m_core.SetStationLibrary(m_climates.StationLibrary());
        SetEnvelopeLibraries(nullptr, &m_climates);
        m_building = TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Banc"));
        m_building->SetStation(QStringLiteral("Banc"), false, false, false);
        m_core.SetBuilding(m_building);
        RegisterElementClass(&TElemZoneHeated::StaticClass());
        InstallHeatedZoneCalculations();

        // Every wall of the same area.
        m_zones = bench::AddGeneratedZones(*m_building, zones, wallsPerZone, 1);
    }

    ~TBenchProject()
    {
        m_core.SetBuilding(nullptr);
        delete m_building;
        SetEnvelopeLibraries(nullptr, nullptr);
        m_core.SetStationLibrary(nullptr);
        SetCore(nullptr);
    }

    const std::vector<TElemZoneHeated*>& Zones() const { return m_zones; }
    TElemBuilding& Building() const { return *m_building; }

    int ElementCount() const
    {
        int n = 0;
        for (TElemZoneHeated* z : m_zones)
            n += 1 + static_cast<int>(CollectZoneElements(*z).size());
        return n;
    }

private:
    TCoreServices m_core;
    TMeteoList m_climates;
    TElemBuilding* m_building = nullptr;
    std::vector<TElemZoneHeated*> m_zones;
};

// All the zones of the project through the post-calculation, as the report
// run does: the results of the tree reset, the elements collected once per
// zone. With changed, the project counts as changed before the run, so that
// every zone reads its flat model anew from the tree; otherwise the models
// kept from the run before are used again.
double PostCalculateAll(const TBenchProject& project, bool changed)
{
    if (changed)
        CalculationInputsChanged();
    project.Building().ResetResultsTree();
    double sreSum = 0;
    TBuildingMonthTotals totals{};
    int id = 0;
    for (TElemZoneHeated* zone : project.Zones()) {
        THeatedZoneData data(*zone);
        TDataForPostCalculus calc;
        TDataForPostCalculusMonths months;
        RunPostCalculation(data, sreSum, calc, ++id, CollectZoneElements(*zone), totals, months);
    }
    return totals[9][1];
}

}  // namespace

// Argument: 0 an unchanged project (kept models), 1 a changed one.
static void BM_PostCalculationOneZone(benchmark::State& state)
{
    TBenchProject project(1, 8);   // 8 walls x 4 elements + roof + floor
    for (auto _ : state)
        benchmark::DoNotOptimize(PostCalculateAll(project, state.range(0) != 0));
    state.counters["elements"] = project.ElementCount();
}
BENCHMARK(BM_PostCalculationOneZone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_PostCalculation50Zones5000Elements(benchmark::State& state)
{
    TBenchProject project(50, 24);   // 50 x (1 + 24 x 4 + 2) = 4,950 elements + the building
    for (auto _ : state)
        benchmark::DoNotOptimize(PostCalculateAll(project, state.range(0) != 0));
    state.counters["elements"] = project.ElementCount();
}
BENCHMARK(BM_PostCalculation50Zones5000Elements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same project after one wall's U value is typed in one zone, a zone after
// the other, as an editor changes it.
static void BM_50ZonesChangeInOneZone(benchmark::State& state)
{
    TBenchProject project(50, 24);
    PostCalculateAll(project, true);
    const auto& zones = project.Zones();
    std::size_t next = 0;
    bool second = false;
    for (auto _ : state) {
        auto* wall = static_cast<TElemEnveloppe*>(zones[next]->Child(0));
        next = (next + 1) % zones.size();
        if (next == 0)
            second = !second;
        wall->SetU_Value(second ? 0.26 : 0.25, false, true, true);
        benchmark::DoNotOptimize(PostCalculateAll(project, false));
    }
}
BENCHMARK(BM_50ZonesChangeInOneZone)->Unit(benchmark::kMillisecond);

// The same project after its climate station is changed in the building.
static void BM_50ZonesStationChange(benchmark::State& state)
{
    TBenchProject project(50, 24);
    PostCalculateAll(project, true);
    bool cold = false;
    for (auto _ : state) {
        cold = !cold;
        project.Building().SetStation(cold ? QStringLiteral("Banc froid") : QStringLiteral("Banc"), false,
                                      true, true);
        benchmark::DoNotOptimize(PostCalculateAll(project, false));
    }
}
BENCHMARK(BM_50ZonesStationChange)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
