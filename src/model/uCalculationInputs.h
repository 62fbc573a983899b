#pragma once
#include <QtGlobal>

// A process-wide counter that moves whenever anything a calculation reads may
// have changed: a property cell, a name, the tree (children, trash, links,
// models), an element made or freed, a library or a core setting. A result
// kept together with the counter's value is still right while the counter has
// not moved.
quint64 CalculationInputsStamp();
void CalculationInputsChanged();
