#pragma once
// Figures an element works out from the tree and keeps while nothing they
// read changes: the calculation inputs (CalculationInputsStamp), the element
// results (ResultsResetCount), the what-if variations of the balance window
// and, where it matters, the value-set mode of the zone. An uncertainty run
// moves the stamp when it starts, so a kept figure lives within one run.
//
// A kept figure is worked out by the same code on its first request, so the
// tree is read in the same order as without keeping; the later requests of
// the same state would read the same cells again and get the same value.
//
// The element that reads a figure gives the state (TCalculationState::Now of
// the reader): in a full pass over its tree (TFullPass) no kept figure holds.
#include "uCalculationInputs.h"

#include <QtGlobal>

#include <array>

struct TCalculationState {
    quint64 Stamp = 0;
    quint64 Entered = 0;     // EnteredInputsStamp
    quint64 Resets = 0;
    quint64 Variations = 0;  // WhatIfVariationsGeneration
    int Mode = -1;
    bool Uncertain = false;  // an uncertainty run is on
    // A full pass reads the reader's tree (TFullPass): no kept figure holds.
    bool FullPass = false;

    // The state now, with the given value-set mode (0 where it plays no part).
    static inline TCalculationState Now(int mode = 0);
    // The same, as an element of a tree reads it (a full pass or not).
    template <class Element>
        requires requires(const Element& e) { e.InFullPass(); }
    static TCalculationState Now(const Element& reader, int mode = 0)
    {
        TCalculationState s = Now(mode);
        s.FullPass = reader.InFullPass();
        return s;
    }
    bool operator==(const TCalculationState& other) const
    {
        return Stamp == other.Stamp && Resets == other.Resets && Variations == other.Variations
               && Mode == other.Mode;
    }
    // The same entered inputs, variations and mode, in or out of uncertainty
    // runs alike; the draws and the element results may differ.
    bool SameEnteredInputs(const TCalculationState& other) const
    {
        return Entered == other.Entered && Uncertain == other.Uncertain
               && Variations == other.Variations && Mode == other.Mode;
    }
};

namespace kept_figures_detail {
extern int g_scopes;
extern quint64 g_variationsGeneration;
quint64 CheckedVariationsGeneration();
}  // namespace kept_figures_detail

// Moves whenever the what-if variations (WhatIfVariations) are found changed.
inline quint64 WhatIfVariationsGeneration()
{
    using namespace kept_figures_detail;
    return g_scopes > 0 ? g_variationsGeneration : CheckedVariationsGeneration();
}

// While one lives, the what-if variations are taken as they were when it
// was made: a calculation never changes them, and comparing them on every
// request of a kept figure costs more than the figure.
class TCalculationScope {
public:
    TCalculationScope();
    ~TCalculationScope();
    TCalculationScope(const TCalculationScope&) = delete;
    TCalculationScope& operator=(const TCalculationScope&) = delete;
};

TCalculationState TCalculationState::Now(int mode)
{
    TCalculationState s;
    s.Stamp = CalculationInputsStamp();
    s.Entered = EnteredInputsStamp();
    s.Resets = ResultsResetCount();
    s.Variations = WhatIfVariationsGeneration();
    s.Mode = mode;
    s.Uncertain = UncertainRunsOn();
    return s;
}

// One kept figure.
struct TKeptFigure {
    TCalculationState State;
    bool Has = false;
    bool DrawFree = false;   // read no uncertain property
    double Value = 0;

    bool Holds(const TCalculationState& now) const { return Has && !now.FullPass && State == now; }
    // Also over other draws and results: for a figure that reads no element
    // result and was worked out without reading an uncertain property.
    bool HoldsWithoutDraws(const TCalculationState& now) const
    {
        return Has && DrawFree && !now.FullPass && State.SameEnteredInputs(now);
    }
    // Keeps the value worked out in state `before` when nothing moved meanwhile.
    void Keep(const TCalculationState& before, double value, bool drawFree = false);
};

// A figure of each month (1..12) for one zone argument.
struct TKeptMonthly {
    TCalculationState State;
    const void* Zone = nullptr;
    quint16 Has = 0;
    std::array<double, 13> Value{};

    bool Holds(const TCalculationState& now, const void* zone, int month) const
    {
        return month >= 1 && month <= 12 && (Has & (1u << month)) != 0 && Zone == zone
               && !now.FullPass && State == now;
    }
    void Keep(const TCalculationState& before, const void* zone, int month, double value);
};

// The reader's kept figure while it holds, else the one `work` gives, then
// kept. Whether a full pass reads the reader's tree is asked of the tree only
// when the figure would hold otherwise.
template <class Element, class F>
double KeptOrWorkedOut(const Element& reader, TKeptFigure& kept, F&& work)
{
    const TCalculationState now = TCalculationState::Now();
    if (kept.Holds(now) && !reader.InFullPass())
        return kept.Value;
    const double value = work();
    kept.Keep(now, value);
    return value;
}

template <class Element, class F>
double KeptOrWorkedOut(const Element& reader, TKeptMonthly& kept, const void* zone, int month, F&& work)
{
    const TCalculationState now = TCalculationState::Now();
    if (kept.Holds(now, zone, month) && !reader.InFullPass())
        return kept.Value[static_cast<std::size_t>(month)];
    const double value = work();
    kept.Keep(now, zone, month, value);
    return value;
}
