#pragma once
#include <QtGlobal>

#include <atomic>

namespace calculation_inputs_detail {
extern std::atomic<quint64> g_calculationInputs;
extern std::atomic<quint64> g_sharedInputs;
extern std::atomic<quint64> g_enteredInputs;
extern std::atomic<quint64> g_resultsResets;
extern std::atomic<bool> g_uncertainRunsOn;
}  // namespace calculation_inputs_detail

// A process-wide counter that moves whenever anything a calculation reads may
// have changed: a property cell, a name, the tree (children, trash, links,
// models), an element made or freed, a library or a core setting. A result
// kept together with the counter's value is still right while the counter has
// not moved.
inline quint64 CalculationInputsStamp()
{
    return calculation_inputs_detail::g_calculationInputs.load(std::memory_order_relaxed);
}
void CalculationInputsChanged();

// Moves with CalculationInputsStamp, except at a change confined to the
// envelope of one heated zone (a value of one of its surfaces or items that
// nothing outside the zone reads: see TElement::ZoneInputsStamp), which moves
// that zone's own stamp instead. A figure of one heated zone kept together
// with this stamp and its zone's is still right while neither has moved.
inline quint64 SharedInputsStamp()
{
    return calculation_inputs_detail::g_sharedInputs.load(std::memory_order_relaxed);
}

// The values an uncertainty run draws change (a run starts or the analysis
// ends): moves CalculationInputsStamp, not EnteredInputsStamp, which moves
// only with what the user enters (every CalculationInputsChanged).
void UncertainDrawsChanged(bool runsOn);
// Whether uncertainty runs are on (as last told to UncertainDrawsChanged).
inline bool UncertainRunsOn()
{
    return calculation_inputs_detail::g_uncertainRunsOn.load(std::memory_order_relaxed);
}
inline quint64 EnteredInputsStamp()
{
    return calculation_inputs_detail::g_enteredInputs.load(std::memory_order_relaxed);
}
// Moves at every read of an uncertain property during an uncertainty run: a
// figure worked out while it did not move depends on no drawn value.
quint64 UncertainReadCount();

// The results an element keeps between two calculations (its H, for one) are
// right only after a reset of its tree that follows the last change.
// ResetResultsTree of a root notes the reset; true when the last reset was of
// that root and nothing changed since.
void NoteResultsReset(const void* root);
bool ResultsResetSinceLastChange(const void* root);
// Moves at every reset of an element tree's results (ResetResultsTree).
inline quint64 ResultsResetCount()
{
    return calculation_inputs_detail::g_resultsResets.load(std::memory_order_relaxed);
}

// How a look-up outside the element tree (a library's, a station's facades)
// reads what it keeps: a full pass over a tree (TFullPass) reads past it for
// that tree's elements.
enum class TKeptReading : unsigned char { Use, ReadPast };
