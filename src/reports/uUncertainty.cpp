/*
 * Runs the Monte-Carlo loop over the building's heated zones and turns the results of its runs
 * into a 15-class histogram and the two tables of the uncertainty window. RunAnalysis seeds the
 * generator, sets each zone's value-set mode and collects the zones' elements once. It then calls
 * RunOnce once per run, with the core's uncertainty mode switched on. A local guard switches the
 * mode off and resets the results tree however the loop ends. The histogram and the chart table
 * are built only from the runs that finished. DeterministicValue reuses RunOnce and the same
 * element lists without switching the mode on.
 */
#include "uUncertainty.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMaths.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <algorithm>
#include <chrono>

// ---- Histogram ----------------------------------------------------------------------------

TUncertaintyHistogram ComputeUncertaintyHistogram(const std::vector<double>& values)
{
    TUncertaintyHistogram hist;
    hist.Count = static_cast<int>(values.size());
    if (values.empty())
        return hist;

    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    hist.Min = *lo;
    hist.Max = *hi;
    // Twelve classes of width h span min..max, and classes 0 and 14 pad the two ends. For example,
    // values from 100 to 124 give h = 2 and the lower bounds 98, 100, 102, ..., 124, 126.
    hist.Width = (hist.Max - hist.Min) / 12;
    hist.Middle = (hist.Min + hist.Max) / 2;

    const double h = hist.Width;
    hist.LowerBound[0] = hist.Min - h;
    for (int k = 1; k <= 13; ++k)
        hist.LowerBound[static_cast<std::size_t>(k)] = hist.Min + (k - 1) * h;
    hist.LowerBound[14] = hist.Max + h;

    for (double v : values) {
        if (h == 0) {
            // Every run gave the same value: one class holds them all.
            ++hist.ClassCount[1];
            continue;
        }
        // Only classes 0..13 are searched, so class 14 never counts a value. The maximum lands in
        // class 13 because L13 = min + 12h = max and L14 = max + h.
        for (std::size_t k = 0; k < 14; ++k) {
            if (hist.LowerBound[k] <= v && v < hist.LowerBound[k + 1]) {
                ++hist.ClassCount[k];
                break;
            }
        }
    }

    double cumulative = 0;
    for (std::size_t k = 0; k < UncertaintyClassCount; ++k) {
        // Count is nonzero here, since the empty case has already returned. Each share is the
        // class count divided by n, and Cumulative[k + 1] adds that share to the shares of every
        // class before it.
        hist.Distribution[k] = static_cast<double>(hist.ClassCount[k]) / hist.Count;
        cumulative += hist.Distribution[k];
        hist.Cumulative[k + 1] = cumulative;
    }
    return hist;
}

// ---- Tables ---------------------------------------------------------------------------------

void DefineUncertaintyResultsTable(TMemTable& table)
{
    table.clearFields();
    table.addField(QStringLiteral("idRound"), TFieldType::AutoInc);
    table.addField(QStringLiteral("wau"), TFieldType::Float);
}

void DefineUncertaintyChartTable(TMemTable& table)
{
    table.clearFields();
    table.addField(QStringLiteral("item"), TFieldType::Integer);
    table.addField(QStringLiteral("Groupe"), TFieldType::Float);
    table.addField(QStringLiteral("Distribution"), TFieldType::Float);
    table.addField(QStringLiteral("TotalDistribution"), TFieldType::Float);
}

void FillUncertaintyChartTable(TMemTable& table, const TUncertaintyHistogram& histogram)
{
    table.clearRows();
    // Row i describes class index i - 1. The class's lower bound is rounded to a whole number, and
    // TotalDistribution takes the cumulative share that includes this class, at index k + 1.
    for (int i = 1; i <= UncertaintyClassCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        table.appendRow({Variant(i), Variant(RoundDigits(histogram.LowerBound[k], 0)),
                         Variant(histogram.Distribution[k]),
                         Variant(histogram.Cumulative[k + 1])});
    }
}

// ---- Analysis -------------------------------------------------------------------------------

TUncertaintyAnalysis::TUncertaintyAnalysis(TElemBuilding& building)
    : m_building(building), m_results(QStringLiteral("taResults")),
      m_dataChart(QStringLiteral("taDataChart"))
{
    // The columns are laid out once, here; each later analysis only clears the rows.
    DefineUncertaintyResultsTable(m_results);
    DefineUncertaintyChartTable(m_dataChart);
}

void TUncertaintyAnalysis::CollectZoneElementLists()
{
    // One list per zone, in the order of m_zones, so that RunOnce can index both with the same
    // zone number.
    m_zoneElements.clear();
    m_zoneElements.reserve(static_cast<std::size_t>(m_zones.size()));
    for (TElement* zone : std::as_const(m_zones)) {
        QList<TElement*> elements;
        zone->CollectDescendants(elements);
        m_zoneElements.push_back(std::move(elements));
    }
}

double TUncertaintyAnalysis::RunOnce()
{
    double sreSum = 0;
    double demandSum = 0;
    // Each zone's demand per m2 is weighted by its SRE, which makes the result an area-weighted
    // mean. For example, 200 m2 at 100 and 100 m2 at 130 give (20000 + 13000) / 300 = 110.
    for (int i = 0; i < m_zones.size(); ++i) {
        auto* zone = static_cast<TElemZoneHeated*>(m_zones.at(i));
        THeatedZoneData data(*zone);
        double qh = 0;
        double sre = 0;
        GetZoneHeatingDemand(data, m_zoneElements[static_cast<std::size_t>(i)], i, qh, sre);
        sreSum += sre;
        demandSum += qh * sre;
    }
    // Without any reference area there is no demand per m2 (as for a zone).
    return sreSum > 0 ? demandSum / sreSum : 0.0;
}

bool TUncertaintyAnalysis::RunAnalysis(IUncertaintyProgress* progress, int runs)
{
    TCoreServices* core = Core();
    if (!core)
        throw EHelvora(QStringLiteral("The uncertainty analysis needs the core services"));

    // The earlier results are emptied before the loop starts. After a cancelled analysis, only the
    // runs of this analysis remain.
    m_values.clear();
    m_results.clearRows();
    m_dataChart.clearRows();
    m_histogram = TUncertaintyHistogram();

    // A seed given through SetSeed stays in m_requestedSeed, so every later analysis reuses it.
    // Without one, the clock's tick count becomes the seed. Either way the seed is kept in m_seed
    // for Seed().
    m_seed = m_requestedSeed.value_or(static_cast<quint64>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    SeedRandomGenerator(m_seed);

    // Every zone calculates with the value set of the calculation type.
    m_building.ResetResultsTree();
    m_zones = m_building.HeatedZones();
    const int valueSetMode = TCoreServices::SIAVariantOfType(m_building.CalcType());
    for (TElement* zone : std::as_const(m_zones))
        static_cast<TElemZoneHeated*>(zone)->ValueSetMode =
            static_cast<unsigned char>(valueSetMode);

    // Leaves the tree as it was found, however the loop ends: no mode, no
    // stored draws, no result computed from drawn inputs.
    struct TModeGuard {
        TCoreServices& core;
        TElemBuilding& building;
        // The guard is constructed before the first SetUncertaintyMode(true), so its destructor
        // runs on every exit from the function. That includes a break, the early return and an
        // exception raised by Step or RunOnce.
        ~TModeGuard()
        {
            core.SetUncertaintyMode(false);
            building.ResetResultsTree();
        }
    } guard{*core, m_building};

    CollectZoneElementLists();
    if (progress)
        progress->Start(runs, true);
    for (int run = 0; run < runs; ++run) {
        core->SetUncertaintyMode(true);
        // The core resets the results of its own building; this one may be
        // another (a test's, a second project), so it is reset here as well.
        if (core->Building() != &m_building)
            m_building.ResetResultsTree();
        // Cancellation is checked before the run's calculation, so a cancelled run adds no value,
        // and the values gathered so far are kept.
        if (progress && !progress->Step())
            break;
        // The value is rounded to one decimal before it is stored, so the value list, the results
        // table and the histogram all hold the same figure.
        const double wau = RoundDigits(RunOnce(), 1);
        m_values.push_back(wau);
        // The null value lets the AutoInc column idRound number the row.
        m_results.appendRow({Variant::Null(), Variant(wau)});
    }
    // The bar's maximum is set again to the number of finished runs, which is smaller than runs
    // after a cancel.
    if (progress)
        progress->Start(static_cast<int>(m_values.size()), true);

    if (m_values.empty())
        return false;
    m_histogram = ComputeUncertaintyHistogram(m_values);
    FillUncertaintyChartTable(m_dataChart, m_histogram);
    return true;
}

double TUncertaintyAnalysis::Mean() const
{
    if (m_values.empty())
        return 0.0;
    double sum = 0;
    for (double v : m_values)
        sum += v;
    return sum / static_cast<double>(m_values.size());
}

// Uses m_zones from the last analysis and does not switch on the uncertainty mode. Before any
// RunAnalysis, m_zones is empty, and the result is 0.
double TUncertaintyAnalysis::DeterministicValue()
{
    m_building.ResetResultsTree();
    CollectZoneElementLists();
    const double value = RoundDigits(RunOnce(), 1);
    m_building.ResetResultsTree();
    return value;
}
