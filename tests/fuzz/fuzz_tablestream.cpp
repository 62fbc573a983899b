// The table stream of the dictionary, the library tables and the report
// tables: a field-definition line, then rows. What reads writes a stream that
// reads back to the same stream; sorting and locating work on whatever was
// read.
#include "FuzzSupport.h"

#include "uMemTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    TMemTable table(QStringLiteral("fuzz"));
    try {
        table.fromStream(bytes, QStringLiteral("fuzz.kbm"));
    } catch (const EHelvora&) {
        FUZZ_CHECK(table.fieldCount() == 0 && table.rowCount() == 0,
                   QStringLiteral("a refused stream left content"));
        return 0;
    }
    const QByteArray written = fuzz::CheckStreamRoundTrip(table);

    // Rows only, into the fields the table has.
    TMemTable rows(QStringLiteral("rows"));
    rows.setFields(table.fields());
    try {
        rows.fromStream(table.toStream(TMemTable::FieldDefs::Omitted), QStringLiteral("rows.kbm"),
                        TMemTable::FieldDefs::Omitted);
        FUZZ_CHECK(rows.toStream() == written, QStringLiteral("rows without definitions"));
    } catch (const EHelvora& e) {
        fuzz::Fail(__FILE__, __LINE__, "rows without definitions read back", e.message());
    }

    if (table.fieldCount() > 0) {
        const QString first = table.fields().front().name;
        table.sortOn(first);
        if (table.rowCount() > 0)
            (void)table.locate(first, table.value(0, first));
    }
    return 0;
}
