// Zip archives (update packages). Opening reads the central directory;
// extracting writes only inside the target folder and only entries whose data
// checked out. What was extracted packs into an archive that opens and
// extracts to the same bytes.
#include "FuzzSupport.h"

#include "shell/uZip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <map>

namespace {

// Relative path -> bytes of every file below a folder.
std::map<QString, QByteArray> FilesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = fuzz::ReadFile(path);
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString work = fuzz::WorkFolder();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.zip"), fuzz::Bytes(data, size));
    const QString out = work + QStringLiteral("/out");
    QDir().mkpath(out);
    {
        tZipFile archive;
        // Extraction stops soon after the output passes the size the entry
        // declares (within one block of output).
        archive.OnExtracting = [](tZipFile&, tZipFileEntry& entry, qint64 written) {
            FUZZ_CHECK(written <= qint64(entry.UncompressedSize) + (qint64(1) << 20),
                       entry.Name + QStringLiteral(": ") + QString::number(written));
        };
        try {
            archive.Open(path);
        } catch (const EHelvora&) {
            FUZZ_CHECK(archive.Count() == 0, QStringLiteral("a refused archive kept entries"));
            return 0;
        }
        for (int i = 0; i < std::min(archive.Count(), 8); ++i) {
            (void)archive.FindEntry(archive.Entry(i).FileName());
            try {
                archive.ExtractTo(i, QString(), out);
            } catch (const EHelvora&) {
            }
        }
    }
    // Nothing lands outside the target folder.
    const auto extracted = FilesBelow(out);
    for (const auto& [name, bytes] : extracted)
        FUZZ_CHECK(!name.startsWith(QStringLiteral("..")), name);
    FUZZ_CHECK(FilesBelow(work).size() == extracted.size() + 1,
               QStringLiteral("a file was written beside the target folder"));

    // Packed again, opened again, extracted again: the same files.
    if (extracted.empty())
        return 0;
    const QString packed = work + QStringLiteral("/packed.zip");
    {
        tZipFile archive;
        archive.StoreFolders = true;
        for (const auto& [name, bytes] : extracted) {
            const int index = archive.AddFile(out + u'/' + name);
            archive.SetEntryName(index, name);
            if (!name.contains(u'/'))
                archive.Entry(index).Folder.clear();   // not the folder it was packed from
        }
        try {
            archive.SaveToFile(packed);
        } catch (const EHelvora& e) {
            fuzz::Fail(__FILE__, __LINE__, "the extracted files pack", e.message());
        }
    }
    const QString again = work + QStringLiteral("/again");
    QDir().mkpath(again);
    tZipFile archive;
    try {
        archive.Open(packed);
        for (int i = 0; i < archive.Count(); ++i)
            archive.ExtractTo(i, QString(), again);
    } catch (const EHelvora& e) {
        fuzz::Fail(__FILE__, __LINE__, "a packed archive opens and extracts", e.message());
    }
    FUZZ_CHECK(FilesBelow(again) == extracted, QStringLiteral("the files changed on packing"));
    return 0;
}
