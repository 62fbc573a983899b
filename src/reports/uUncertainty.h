#pragma once
// Uncertainty analysis of the building's heating demand, the calculation
// side: a Monte-Carlo loop that recomputes the SRE-weighted heating demand of
// the heated zones many times while the uncertainty mode of the core services
// is on (every uncertain input is drawn anew around its entered value in each
// run), the table of the results and the histogram with its cumulative curve
// that the uncertainty window charts.
//
// The loop runs on the caller's thread. It reports to a progress object once
// before each run; the window's progress dialog lets pending window messages
// run there and answers false once the user has cancelled.
//
// Repeatable runs: the analysis seeds the random generator at its start, with
// the seed it was given or with a new one from the clock, and keeps the seed;
// the same seed over the same project gives the same results.
#include "uMemTable.h"

#include <QList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

class TElement;
class TElemBuilding;

// Number of calculation runs of an analysis.
constexpr int UncertaintyRunCount = 501;
// Rows of the chart table: the classes 0..14 of the histogram.
constexpr int UncertaintyClassCount = 15;

// The progress of the runs, as the progress dialog shows it.
class IUncertaintyProgress {
public:
    virtual ~IUncertaintyProgress() = default;
    // A new maximum of the bar; with showCount each step shows
    // "position/maximum". Lets pending window messages run.
    virtual void Start(int maximum, bool showCount) = 0;
    // Advances the bar by one and lets pending window messages run; false
    // once the user has cancelled.
    virtual bool Step() = 0;
};

// The histogram of a set of results: classes 0..14 with lower bounds
// L0 = min - h, Lk = min + (k - 1) h for k = 1..13, L14 = max + h, where
// h = (max - min) / 12. A value v counts in class k (0..13) when
// Lk <= v < Lk+1; class 14 closes the chart with a share of 0. When every
// value is the same (h = 0) all of them count in class 1, whose lower bound
// is that value.
struct TUncertaintyHistogram {
    int Count = 0;          // number of values
    double Min = 0;
    double Max = 0;
    double Width = 0;       // h
    double Middle = 0;      // (min + max) / 2
    std::array<double, UncertaintyClassCount> LowerBound{};
    std::array<int, UncertaintyClassCount> ClassCount{};
    // Share of the values in class k (count / n).
    std::array<double, UncertaintyClassCount> Distribution{};
    // Cumulative share up to and including class i - 1; index 0 is 0, index
    // 15 the share of every class.
    std::array<double, UncertaintyClassCount + 1> Cumulative{};
};

// The histogram of the values (all shares 0 without values).
TUncertaintyHistogram ComputeUncertaintyHistogram(const std::vector<double>& values);

// The table of the runs: idRound (AutoInc), wau (Float: the building's heating
// demand of the run [MJ/m2], 1 decimal).
void DefineUncertaintyResultsTable(TMemTable& table);
// The chart table: item (Integer 1..15), Groupe (Float: the class's lower
// bound, 0 decimals), Distribution (Float: share of the runs in the class),
// TotalDistribution (Float: cumulative share up to and including the class).
void DefineUncertaintyChartTable(TMemTable& table);
// Empties the chart table and writes one row per class of the histogram.
void FillUncertaintyChartTable(TMemTable& table, const TUncertaintyHistogram& histogram);

class TUncertaintyAnalysis {
public:
    explicit TUncertaintyAnalysis(TElemBuilding& building);

    // Seed of the next analysis; without one the analysis takes a new seed
    // from the clock.
    void SetSeed(quint64 seed) { m_requestedSeed = seed; }
    // The seed the last analysis started from.
    quint64 Seed() const { return m_seed; }

    // Runs the analysis over the building's heated zones: before each run the
    // uncertainty mode of the current core services is switched on (new
    // draws, results reset), then every zone's heating demand and SRE are
    // computed and the run's SRE-weighted demand is appended to the results.
    // The zones calculate with the value-set mode of the calculation type.
    // Afterwards (also when a calculation raises, which is passed on) the
    // mode is off, the store empty and the results of the tree reset, so
    // that later calculations read the entered values again. Then the
    // histogram and the chart table are made. False when no run finished
    // (cancelled before the first one).
    bool RunAnalysis(IUncertaintyProgress* progress = nullptr, int runs = UncertaintyRunCount);

    TElemBuilding& Building() const { return m_building; }
    // The heated zones of the last analysis, in child order.
    const QList<TElement*>& HeatedZones() const { return m_zones; }
    // The heating demand of each finished run, in run order.
    const std::vector<double>& Values() const { return m_values; }
    const TMemTable& Results() const { return m_results; }
    const TMemTable& DataChart() const { return m_dataChart; }
    const TUncertaintyHistogram& Histogram() const { return m_histogram; }
    // The middle of the value range.
    double Middle() const { return m_histogram.Middle; }
    // The mean of the runs (0 without runs).
    double Mean() const;
    // The heating demand of the entered values, summed over the zones of the
    // last analysis as each run sums it [MJ/m2, 1 decimal]. The results of
    // the tree are reset before and after.
    double DeterministicValue();

private:
    // One run: the SRE-weighted demand of the heated zones [MJ/m2], 0 when
    // their SRE adds up to nothing.
    double RunOnce();
    // The zones' elements, collected once: the tree does not change while
    // the analysis runs.
    void CollectZoneElementLists();

    TElemBuilding& m_building;
    QList<TElement*> m_zones;
    std::vector<QList<TElement*>> m_zoneElements;
    std::optional<quint64> m_requestedSeed;
    quint64 m_seed = 0;
    std::vector<double> m_values;
    TMemTable m_results;
    TMemTable m_dataChart;
    TUncertaintyHistogram m_histogram;
};
