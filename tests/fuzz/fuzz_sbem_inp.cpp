// SBEM input files ".inp" imported into a new project. An import that
// succeeds leaves a project that saves and opens again, and then saves the
// same file each time. A file without a byte-order mark loses no letter: a
// name holds "?" only where the file has one.
#include "FuzzSupport.h"

#include "sbem/uSBEMDataReader.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"

namespace {

void CheckNoLetterLost(TElement* element, const QString& detail)
{
    FUZZ_CHECK(!element->Name().contains(u'?'), detail + QStringLiteral(": ") + element->Name());
    for (TElement* child : element->Children())
        CheckNoLetterLost(child, detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    TdmHelvora& dm = fuzz::DataModule();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.inp"), fuzz::Bytes(data, size));
    dm.NewProject();
    TSBEMDataReader reader;
    reader.Building = dm.ProjectBuilding();
    reader.Glazings = &dm.Glazings();
    QString log;
    bool imported = false;
    try {
        imported = reader.ImportFile(path, log);
    } catch (const EHelvora&) {
    }
    const QByteArray bytes = fuzz::Bytes(data, size);
    if (!bytes.startsWith("\xEF\xBB\xBF") && !bytes.contains('?'))
        CheckNoLetterLost(dm.ProjectBuilding(), QStringLiteral("a letter became \"?\""));
    if (imported) {
        // The imported project saves and opens; from then on it saves the
        // same file each time (the first save may still write values the
        // importer left unset, which read back as their defaults).
        const QString saved = fuzz::WorkFile(QStringLiteral("imported.bld"));
        QByteArray previous;
        for (int round = 0; round < 3; ++round) {
            try {
                dm.SaveProject(saved);
            } catch (const EHelvora& e) {
                fuzz::Fail(__FILE__, __LINE__, "the imported project saves", e.message());
            }
            const QByteArray bytes = fuzz::WithoutTimestamp(fuzz::ReadFile(saved));
            if (round == 2)
                FUZZ_CHECK(bytes == previous, QStringLiteral("the project changed on reopening"));
            previous = bytes;
            try {
                dm.OpenProject(saved, 0);
            } catch (const EHelvora& e) {
                fuzz::Fail(__FILE__, __LINE__, "the saved project opens", e.message());
            }
        }
    }
    dm.CloseProject(false);
    return 0;
}
