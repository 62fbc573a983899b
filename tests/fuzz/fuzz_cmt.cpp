// Composite files ".cmt" over the sample materials. A file that reads whole
// writes composite-file bytes that read back to the same bytes, and a project
// MATERIALS block that reads back the same.
#include "MaterialsRoundTrip.h"

#include "uMemTable.h"

namespace {

// The sample materials (plain materials only) that composites refer to.
void LoadSampleMaterials(TMaterialList& list)
{
    TMemTable table(QStringLiteral("taMaterials"));
    list.LoadTableFile(fuzz::ProgramFolder() + QStringLiteral("/MCT/matfile.mt2"), table);
    list.LoadFromTable(table, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.cmt"), fuzz::Bytes(data, size));
    TMaterialList list;
    LoadSampleMaterials(list);
    try {
        list.LoadCompositeFile(path, true);
    } catch (const EHelvora&) {
        return 0;
    }
    fuzz::CheckMaterialsRoundTrip(list);

    const QByteArray written = list.CompositeFileBytes(true);
    const QString again = fuzz::WriteWorkFile(QStringLiteral("again.cmt"), written);
    TMaterialList other;
    LoadSampleMaterials(other);
    try {
        other.LoadCompositeFile(again, true);
    } catch (const EHelvora& e) {
        fuzz::Fail(__FILE__, __LINE__, "a written composite file reads back", e.message());
    }
    FUZZ_CHECK(other.CompositeFileBytes(true) == written, QString::fromLatin1(written.left(600)));
    return 0;
}
