// SBEM input files ".inp" imported into a new project. An import that
// succeeds leaves a project that saves and opens again, and then saves the
// same file each time. A name holds "?" only where the file has one or where
// the file's UTF-8 text holds a letter that Windows-1252 (the project file's
// encoding) cannot hold, and then the log names that letter.
#include "FuzzSupport.h"

#include "sbem/uSBEMDataReader.h"
#include "shell/udmHelvora.h"
#include "uCodepage.h"
#include "uElemBuilding.h"

namespace {

// The letters of the bytes read as UTF-8 (after a byte-order mark) that
// Windows-1252 cannot hold, each once.
QStringList LettersWindows1252Lacks(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QStringList letters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, width);
        i += width - 1;
        if (!IsCp1252Text(c) && !letters.contains(c))
            letters.append(c);
    }
    return letters;
}

void CheckLettersLost(TElement* element, const QStringList& lacked, const QString& log)
{
    if (element->Name().contains(u'?')) {
        FUZZ_CHECK(!lacked.isEmpty(), QStringLiteral("a letter became \"?\": ") + element->Name());
        for (const QString& letter : lacked)
            FUZZ_CHECK(log.contains(letter),
                       QStringLiteral("the log does not name the letter lost: ") + letter + QStringLiteral(" in ")
                           + element->Name());
    }
    for (TElement* child : element->Children())
        CheckLettersLost(child, lacked, log);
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
    if (!bytes.contains('?'))
        CheckLettersLost(dm.ProjectBuilding(), LettersWindows1252Lacks(bytes), log);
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
