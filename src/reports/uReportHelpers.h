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

// name + ending, the name shortened by whole characters so that the whole
// fits the file system's limit of maxBytes (counted in UTF-8) for one name.
inline QString FileNameToFit(const QString& name, const QString& ending, int maxBytes = 255)
{
    const qsizetype room = maxBytes - ending.toUtf8().size();
    QString base = name;
    if (base.toUtf8().size() <= room)
        return base + ending;
    while (!base.isEmpty() && base.toUtf8().size() > room) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);   // a surrogate pair is one character
    }
    while (base.endsWith(u' '))   // no blank left before the ending
        base.chop(1);
    return base + ending;
}

}  // namespace reporthelpers
