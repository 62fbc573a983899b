// The numbers of the file formats: reading never depends on the locale and
// refuses what is not a number; what a number writes reads back, and writes
// the same text again. Lists of numbers likewise.
#include "FuzzSupport.h"

#include "uCodepage.h"
#include "uHelpers.h"
#include "uVariant.h"

#include <cmath>

namespace {

void CheckNumber(const QString& text)
{
    double x = 0;
    if (!TryTextToFloat(text, x))
        return;
    FUZZ_CHECK(!std::isnan(x), text);
    if (!std::isfinite(x))
        return;
    const QString written = FloatToText(x);
    double y = 0;
    FUZZ_CHECK(TryTextToFloat(written, y), text + QStringLiteral(" -> ") + written);
    FUZZ_CHECK(FloatToText(y) == written, text + QStringLiteral(" -> ") + written);
    FUZZ_CHECK(TextToFloatDef(written, 7) == y, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = DecodeCp1252(fuzz::Bytes(data, size));
    CheckNumber(text);
    for (const QString& line : SplitLines(text))
        CheckNumber(line);

    // A list of numbers: its text reads back to the same list.
    try {
        const Variant list = CommaTextToFloatArray(text);
        const QString written = FloatArrayText(list);
        const Variant again = CommaTextToFloatArray(written);
        FUZZ_CHECK(FloatArrayText(again) == written, written);
    } catch (const EHelvora&) {
    }
    try {
        const Variant list = ParseTextList(text);
        (void)list;
    } catch (const EHelvora&) {
    }
    return 0;
}
