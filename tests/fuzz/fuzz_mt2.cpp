// Material table files ".mt2" (a table stream of materials). The materials
// read write a table file that reads back the same, and a project MATERIALS
// block that reads back the same.
#include "MaterialsRoundTrip.h"

#include "uMemTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.mt2"), fuzz::Bytes(data, size));
    TMaterialList list;
    TMemTable table(QStringLiteral("taMaterials"));
    try {
        list.LoadTableFile(path, table);
    } catch (const EHelvora&) {
        return 0;
    }
    QStringList errors;
    try {
        list.LoadFromTable(table, false, &errors);
    } catch (const EHelvora&) {
        return 0;
    }
    fuzz::CheckMaterialsRoundTrip(list);

    QString error;
    const QString saved = fuzz::WorkFile(QStringLiteral("saved.mt2"));
    if (!list.SaveTableFile(table, saved, true, &error))
        return 0;
    TMemTable again(QStringLiteral("taMaterials"));
    try {
        list.LoadTableFile(saved, again);
    } catch (const EHelvora& e) {
        fuzz::Fail(__FILE__, __LINE__, "a saved table file reads back", e.message());
    }
    const QString resaved = fuzz::WorkFile(QStringLiteral("resaved.mt2"));
    FUZZ_CHECK(list.SaveTableFile(again, resaved, true, &error), error);
    FUZZ_CHECK(fuzz::ReadFile(resaved) == fuzz::ReadFile(saved), saved);
    return 0;
}
