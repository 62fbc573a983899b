// The Italian municipalities "comuni.csv": a table stream read at start-up
// and sorted by "comune"; the Italian report looks towns up in it.
#include "FuzzSupport.h"

#include "uMemTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::WriteWorkFile(QStringLiteral("comuni.csv"), fuzz::Bytes(data, size));
    TMemTable towns(QStringLiteral("taComuni"));
    try {
        towns.loadFromFile(path);
        towns.sortOn(QStringLiteral("comune"));
    } catch (const EHelvora&) {
        return 0;
    }
    for (int row = 0; row < std::min(towns.rowCount(), 4); ++row) {
        const QString name = towns.asText(row, QStringLiteral("comune"));
        FUZZ_CHECK(towns.locate(QStringLiteral("comune"), Variant(name)) >= 0, name);
        for (const char* field : {"Latitudine", "Longitudine", "Altitudine", "GG"})
            if (towns.hasField(QLatin1String(field))) {
                try {
                    (void)towns.asFloat(row, QLatin1String(field));
                } catch (const EHelvora&) {
                }
            }
    }
    fuzz::CheckStreamRoundTrip(towns);
    return 0;
}
