#pragma once
// Small helpers shared by the units of the SIA 380/1 report data module.
#include "uElement.h"

#include <QString>

namespace reporthelpers {

// a / b, 0 when b is 0.
inline double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

// A report text of the dictionary with its French default.
inline QString Tr(const char* key, const char16_t* french)
{
    return TElement::TranslateText(QLatin1String(key), QString::fromUtf16(french));
}

}  // namespace reporthelpers
