// The single-byte codec of every file: each byte decodes to one character and
// encodes back to itself; lines split at CR LF, LF or CR and lose no text.
#include "FuzzSupport.h"

#include "uCodepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString text = DecodeCp1252(bytes);
    FUZZ_CHECK(text.size() == bytes.size(), QString::number(text.size()));
    bool lossless = false;
    FUZZ_CHECK(EncodeCp1252(text, &lossless) == bytes, QStringLiteral("bytes differ"));
    FUZZ_CHECK(lossless && IsCp1252Text(text), QStringLiteral("not lossless"));

    const QStringList lines = SplitLines(text);
    qsizetype characters = 0;
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(u'\n') && !line.contains(u'\r'), line);
        characters += line.size();
    }
    FUZZ_CHECK(characters == text.size() - text.count(u'\n') - text.count(u'\r'),
               QString::number(characters));

    // Any text: what has no byte becomes '?', and says so.
    const QString wide = QString::fromUtf8(bytes);
    const QByteArray encoded = EncodeCp1252(wide, &lossless);
    FUZZ_CHECK(encoded.size() == wide.size(), QString::number(encoded.size()));
    FUZZ_CHECK(lossless == IsCp1252Text(wide), wide);
    if (lossless)
        FUZZ_CHECK(DecodeCp1252(encoded) == wide, wide);
    return 0;
}
