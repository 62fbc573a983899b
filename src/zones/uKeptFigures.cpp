// Figures kept while nothing they read changes.
#include "uKeptFigures.h"

#include "uZoneFlatModel.h"

#include <cstring>

namespace kept_figures_detail {
int g_scopes = 0;
quint64 g_variationsGeneration = 1;
namespace {
std::array<double, 11> g_lastVariations{};
}

quint64 CheckedVariationsGeneration()
{
    // Bit for bit: a NaN equals the same NaN.
    const std::array<double, 11> now = WhatIfVariations();
    if (std::memcmp(now.data(), g_lastVariations.data(), sizeof now) != 0) {
        g_lastVariations = now;
        ++g_variationsGeneration;
    }
    return g_variationsGeneration;
}
}  // namespace kept_figures_detail

TCalculationScope::TCalculationScope()
{
    // Within a scope the variations were looked at when the outermost began.
    if (kept_figures_detail::g_scopes == 0)
        kept_figures_detail::CheckedVariationsGeneration();
    ++kept_figures_detail::g_scopes;
}

TCalculationScope::~TCalculationScope() { --kept_figures_detail::g_scopes; }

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
