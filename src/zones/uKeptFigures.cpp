// Figures kept while nothing they read changes.
#include "uKeptFigures.h"

#include "uCalculationInputs.h"
#include "uCoreServices.h"
#include "uZoneFlatModel.h"


#include <cstring>

namespace {
bool g_bypassed = false;
std::array<double, 11> g_lastVariations{};
quint64 g_variationsGeneration = 1;
int g_scopes = 0;
}  // namespace

quint64 WhatIfVariationsGeneration()
{
    if (g_scopes > 0)
        return g_variationsGeneration;
    // Bit for bit: a NaN equals the same NaN.
    const std::array<double, 11> now = WhatIfVariations();
    if (std::memcmp(now.data(), g_lastVariations.data(), sizeof now) != 0) {
        g_lastVariations = now;
        ++g_variationsGeneration;
    }
    return g_variationsGeneration;
}

TCalculationScope::TCalculationScope()
{
    WhatIfVariationsGeneration();
    ++g_scopes;
}

TCalculationScope::~TCalculationScope() { --g_scopes; }

TCalculationState TCalculationState::Now(int mode)
{
    TCalculationState s;
    s.Stamp = CalculationInputsStamp();
    s.Entered = EnteredInputsStamp();
    s.Resets = ResultsResetCount();
    s.Variations = WhatIfVariationsGeneration();
    s.Mode = mode;
    const TCoreServices* core = Core();
    s.Uncertain = core && core->UncertaintyMode();
    return s;
}

bool KeptFiguresBypassed() { return g_bypassed; }
void SetKeptFiguresBypassed(bool on) { g_bypassed = on; }

void TKeptFigure::Keep(const TCalculationState& before, double value, bool drawFree)
{
    if (!(TCalculationState::Now(before.Mode) == before))
        return;
    State = before;
    Has = true;
    DrawFree = drawFree;
    Value = value;
}

void TKeptMonthly::Keep(const TCalculationState& before, const void* zone, int month, double value)
{
    if (month < 1 || month > 12 || !(TCalculationState::Now(before.Mode) == before))
        return;
    if (!(State == before) || Zone != zone) {
        State = before;
        Zone = zone;
        Has = 0;
    }
    Has = static_cast<quint16>(Has | (1u << month));
    Value[static_cast<std::size_t>(month)] = value;
}
