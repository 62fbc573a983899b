// Zip archives: written and read back, archives of other tools read, damaged
// archives refused with a clear message, and nothing extracted outside the
// target folder.
#include "ShellFixture.h"
#include "TestSupport.h"
#include "shell/uZip.h"
#include "uTranslater.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Made by the system's zip tool: "plain.dat" stored (512 bytes, 0..255 twice)
// and "data/notes.txt" deflated (40 lines "Heating demand per month").
const char* const kToolArchive =
    "UEsDBAoAAAAAAI9SZVh2NWEcAAIAAAACAAAJAAAAcGxhaW4uZGF0AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIj"
    "JCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1u"
    "b3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5"
    "uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/wABAgME"
    "BQYHCAkKCwwNDg8QERITFBUWFxgZGhscHR4fICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj9AQUJDREVGR0hJSktMTU5P"
    "UFFSU1RVVldYWVpbXF1eX2BhYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ent8fX5/gIGCg4SFhoeIiYqLjI2Oj5CRkpOUlZaXmJma"
    "m5ydnp+goaKjpKWmp6ipqqusra6vsLGys7S1tre4ubq7vL2+v8DBwsPExcbHyMnKy8zNzs/Q0dLT1NXW19jZ2tvc3d7f4OHi4+Tl"
    "5ufo6err7O3u7/Dx8vP09fb3+Pn6+/z9/v9QSwMEFAAAAAgAj1JlWHHP5s4kAAAA6AMAAA4AAABkYXRhL25vdGVzLnR4dPNITSzJ"
    "zEtXSEnNTcxLUShILVLIzc8ryeDyGJUYlRiVGC4SAFBLAQIeAwoAAAAAAI9SZVh2NWEcAAIAAAACAAAJAAAAAAAAAAAAAACkgQAA"
    "AABwbGFpbi5kYXRQSwECHgMUAAAACACPUmVYcc/mziQAAADoAwAADgAAAAAAAAABAAAApIEnAgAAZGF0YS9ub3Rlcy50eHRQSwUG"
    "AAAAAAIAAgBzAAAAdwIAAAAA";
// The stored bytes of "plain.dat" begin after the 30-byte fixed part of the first local header and
// its 9-byte name, so 30 + 9 = 39; the stored entry needs no extra bytes, which is why flipping a
// byte here changes the data and not a header field.
constexpr int kPlainDataOffset = 39;   // local header 30 + name "plain.dat"
// The second local header follows the first entry's 512 stored bytes: 39 + 512 = 551, and the
// flag, CRC and size fields of "data/notes.txt" are reached from this offset.
constexpr int kNotesHeaderOffset = 551;
// Where the name starts in a local and in a central header.
constexpr int kLocalHeaderNameOffset = 30;
// The fixed part of a central directory header is 46 bytes, against 30 for a local header, so a
// name found at position p belongs to a header that starts at p - 46.
constexpr int kCentralHeaderNameOffset = 46;

// Decodes the base64 text on every call, so each test gets its own copy of the bytes to patch.
QByteArray ToolArchive()
{
    return QByteArray::fromBase64(QByteArray(kToolArchive));
}

// Rebuilds the 512 bytes that "plain.dat" must extract to: the values 0 to 255, written twice.
QByteArray PlainBytes()
{
    QByteArray b;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    return b;
}

// Each line is 25 bytes with its newline, so the 40 lines come to 1000 bytes, the size
// "data/notes.txt" must extract to.
QByteArray NotesBytes()
{
    return QByteArray("Heating demand per month\n").repeated(40);
}

// The message of the EHelvora that call raises; empty when it raises nothing.
QString ErrorOf(const std::function<void()>& call)
{
    // Only EHelvora is caught; any other exception leaves the test and fails it.
    try {
        call();
    } catch (const EHelvora& e) {
        // An error raised with an empty message would look like no error at all, so it is turned
        // into a placeholder that a test can tell apart from the empty string of a call that
        // raised nothing.
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return QString();
}

void Put16(QByteArray& b, int at, quint16 v)
{
    // Zip header fields are little-endian; the caller must pass an offset with two bytes left in
    // the array.
    qToLittleEndian<quint16>(v, b.data() + at);
}

class ZipTest : public ::testing::Test {
protected:
    // Every path of a test lies inside m_dir, which is removed with the fixture.
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    QString WriteFile(const QString& relative, const QByteArray& bytes) const
    {
        // EXPECT rather than ASSERT: a failed write is recorded, but the function still returns a
        // path so the caller can go on.
        EXPECT_TRUE(WriteBytes(Path(relative), bytes));
        return Path(relative);
    }

    // An archive built by the program: each entry from a file, named as given.
    QString BuildArchive(const QString& archiveName, const QList<QPair<QString, QByteArray>>& entries)
    {
        // Each source goes to its own folder src0, src1 and so on, so entries that share the file
        // name source.bin never overwrite each other before the archive is saved.
        tZipFile zip;
        int n = 0;
        for (const auto& [name, bytes] : entries) {
            const QString source = WriteFile(QStringLiteral("src%1/source.bin").arg(n++), bytes);
            // AddFile returns the new entry's index, which SetEntryName uses to give the entry the
            // stored name the test needs, whatever the source file is called.
            zip.SetEntryName(zip.AddFile(source), name);
        }
        zip.SaveToFile(Path(archiveName));
        return Path(archiveName);
    }

    QTemporaryDir m_dir;
};

TEST_F(ZipTest, WrittenArchiveReadsBackWithEveryEntry)
{
    // 300000 bytes spans several read and write blocks, so the block loops of compression and
    // extraction run more than once.
    QByteArray large(300000, Qt::Uninitialized);  // crosses the read and write block sizes
    // A fixed seed gives the same bytes on every run; drawing from only 16 letters keeps the data
    // compressible, which the size check below relies on.
    QRandomGenerator random(7);
    for (char& c : large)
        c = char(random.bounded(16) + 'a');
    const QString text = WriteFile(QStringLiteral("in/readme.txt"), "Helvora update\r\n");
    const QString big = WriteFile(QStringLiteral("in/big.bin"), large);
    const QString empty = WriteFile(QStringLiteral("in/empty.txt"), QByteArray());
    // Zip stores times in DOS form with two-second steps, so an even second such as 42 comes back
    // exactly and the equality check on the extracted file can hold.
    const QDateTime stamp(QDate(2023, 6, 14), QTime(8, 30, 42));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    tZipFile zip;
    // The first AddFile returns 0, so indices follow the order of the calls.
    EXPECT_EQ(zip.AddFile(text), 0);
    // A backslash in the given name is read as a folder separator: the entry comes back as name
    // "big.bin" in folder "bin/".
    zip.SetEntryName(zip.AddFile(big), QStringLiteral("bin\\big.bin"));
    zip.AddFile(empty);
    zip.SaveToFile(Path(QStringLiteral("out.zip")));
    // The empty file is still deflated, and an empty deflate stream takes 2 bytes; the CRC-32 of
    // no bytes is 0.
    EXPECT_EQ(zip.Entry(2).CompressedSize, 2u);  // an empty deflate stream
    EXPECT_EQ(zip.Entry(2).Crc32, 0u);

    tZipFile back;
    back.Open(Path(QStringLiteral("out.zip")));
    ASSERT_EQ(back.Count(), 3);
    // Building is false for an archive read by Open, which is what keeps AddFile from being used
    // on it.
    EXPECT_FALSE(back.Building);
    EXPECT_EQ(back.Entry(0).Name, QStringLiteral("readme.txt"));
    EXPECT_EQ(back.Entry(0).Folder, QString());
    EXPECT_EQ(back.Entry(1).Name, QStringLiteral("big.bin"));
    EXPECT_EQ(back.Entry(1).Folder, QStringLiteral("bin/"));
    EXPECT_EQ(back.Entry(1).UncompressedSize, quint32(large.size()));
    EXPECT_LT(back.Entry(1).CompressedSize, quint32(large.size()));
    EXPECT_EQ(back.Entry(2).Method, 8);
    // FindEntry compares names without regard to case and looks at the name only, so "BIG.BIN"
    // finds entry 1 while the folder name "bin" finds nothing.
    EXPECT_EQ(back.FindEntry(QStringLiteral("BIG.BIN")), 1);
    EXPECT_EQ(back.FindEntry(QStringLiteral("bin")), -1);

    int newFiles = 0;
    qint64 lastProgress = 0;
    // Counts one call per extracted file; the three entries of the loop below must give 3.
    back.OnExtractNewFile = [&](tZipFile&, tZipFileEntry&) { ++newFiles; };
    back.OnExtracting = [&](tZipFile&, tZipFileEntry&, qint64 bytes) { lastProgress = bytes; };
    const QString target = Path(QStringLiteral("target"));
    // An empty name extracts each entry under its own name, inside its stored folder while
    // RestoreFolders holds.
    for (int i = 0; i < back.Count(); ++i)
        back.ExtractTo(i, QString(), target);
    EXPECT_EQ(newFiles, 3);
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/readme.txt")), QByteArray("Helvora update\r\n"));
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/bin/big.bin")), large);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/empty.txt")));
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/empty.txt")).size(), 0);
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/readme.txt")).lastModified(), stamp);

    // Without restoring folders, and under a name of the caller's choice.
    back.RestoreFolders = false;
    // With RestoreFolders off, the folder "bin/" is dropped and the chosen name "copy.bin" lands
    // directly in the target.
    back.ExtractTo(1, QStringLiteral("copy.bin"), target);
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/copy.bin")), large);

    // Another zip reader accepts the archive.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // When no unzip program is installed this check is skipped without failing the test.
    if (!unzip.isEmpty()) {
        QProcess p;
        // unzip -t tests every entry's data and CRC without extracting, and -q keeps the output
        // short; a non-zero exit code marks a fault in the written archive.
        p.start(unzip, {QStringLiteral("-tq"), Path(QStringLiteral("out.zip"))});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
}

TEST_F(ZipTest, StoredFoldersLeaveOutTheRoot)
{
    tZipFile zip;
    const QString source = WriteFile(QStringLiteral("deep/file.txt"), "x");
    zip.AddFile(source);
    // StoreFolders is read when the stored name is computed, not when the file is added, so it can
    // be switched after AddFile.
    zip.StoreFolders = true;
    const QString stored = zip.StoredName(zip.Entry(0));
    // The full source path is kept without its leading slash, so the stored name never starts at
    // the root.
    EXPECT_FALSE(stored.startsWith(QLatin1Char('/')));
    EXPECT_TRUE(stored.endsWith(QStringLiteral("deep/file.txt"))) << stored.toStdString();
    zip.StoreFolders = false;
    EXPECT_EQ(zip.StoredName(zip.Entry(0)), QStringLiteral("file.txt"));
}

TEST_F(ZipTest, ArchiveOfTheZipToolIsRead)
{
    const QString file = WriteFile(QStringLiteral("tool.zip"), ToolArchive());
    tZipFile zip;
    zip.Open(file);
    ASSERT_EQ(zip.Count(), 2);
    EXPECT_EQ(zip.FindEntry(QStringLiteral("notes.txt")), 1);
    EXPECT_EQ(zip.Entry(1).Folder, QStringLiteral("data/"));
    const QString target = Path(QStringLiteral("out"));
    // Entry 0 is stored and entry 1 deflated, so these two calls cover both ways of extracting.
    zip.ExtractTo(0, QString(), target);
    zip.ExtractTo(1, QString(), target);
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/plain.dat")), PlainBytes());
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/data/notes.txt")), NotesBytes());
    // The time comes from the archive's own header, not from the moment of extraction.
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/plain.dat")).lastModified(),
              QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
}

TEST_F(ZipTest, EntryWithADataDescriptorTakesItsSizesFromTheDirectory)
{
    // Writers that stream set flag 3 and leave the local header's CRC and sizes at zero.
    QByteArray streamed = ToolArchive();
    const int header = kNotesHeaderOffset;
    // Flag bit 3 (0x0008) says the CRC and sizes follow the data in a descriptor; the flags sit 6
    // bytes into the local header.
    Put16(streamed, header + 6, 0x0008);
    // Bytes 14 to 25 of the local header hold the CRC, the compressed size and the uncompressed
    // size, 4 bytes each; all 12 are cleared here.
    for (int at = header + 14; at < header + 26; ++at)
        streamed[at] = '\0';
    tZipFile zip;
    zip.Open(WriteFile(QStringLiteral("streamed.zip"), streamed));
    zip.ExtractTo(1, QString(), Path(QStringLiteral("out")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/data/notes.txt"))), NotesBytes());
}

TEST_F(ZipTest, ArchiveBehindA128BytePrefixIsRead)
{
    // 128 bytes of 'P' before the archive, as some self-extracting files carry; every offset in
    // the archive is then 128 bytes off.
    const QString file = WriteFile(QStringLiteral("prefixed.zip"), QByteArray(128, 'P') + ToolArchive());
    tZipFile zip;
    zip.Open(file);
    // Prefix reports how far the archive is shifted, the offset that must be added to each stored
    // position.
    EXPECT_EQ(zip.Prefix(), 128);
    ASSERT_EQ(zip.Count(), 2);
    zip.ExtractTo(0, QString(), Path(QStringLiteral("out")));
    zip.ExtractTo(1, QString(), Path(QStringLiteral("out")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/plain.dat"))), PlainBytes());
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/data/notes.txt"))), NotesBytes());
}

TEST_F(ZipTest, ArchiveMadeByAnInstalledZipToolIsRead)
{
    const QString zipTool = QStandardPaths::findExecutable(QStringLiteral("zip"));
    // Without an installed zip program there is nothing to test, so the test is skipped rather
    // than failed.
    if (zipTool.isEmpty())
        GTEST_SKIP() << "no zip tool installed";
    WriteFile(QStringLiteral("pack/a.txt"), QByteArray("first file\n").repeated(100));
    WriteFile(QStringLiteral("pack/sub/b.txt"), "second");
    QProcess p;
    // Run from inside pack so the stored names are the relative "a.txt" and "sub/b.txt", not full
    // paths.
    p.setWorkingDirectory(Path(QStringLiteral("pack")));
    p.start(zipTool, {QStringLiteral("-qr"), Path(QStringLiteral("made.zip")), QStringLiteral("a.txt"),
                      QStringLiteral("sub/b.txt")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    tZipFile zip;
    zip.Open(Path(QStringLiteral("made.zip")));
    ASSERT_EQ(zip.Count(), 2);
    for (int i = 0; i < zip.Count(); ++i)
        zip.ExtractTo(i, QString(), Path(QStringLiteral("out")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/a.txt"))), QByteArray("first file\n").repeated(100));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/sub/b.txt"))), QByteArray("second"));
}

TEST_F(ZipTest, DamagedArchivesAreRefusedWithTheirMessage)
{
    const QByteArray good = ToolArchive();
    QByteArray manyEntries = good;
    // With no archive comment the end record is the last 22 bytes, and its total entry count sits
    // 10 bytes in; 5 promises more entries than the directory holds.
    Put16(manyEntries, good.size() - 22 + 10, 5);  // the end record counts 5 entries
    QByteArray badDirectory = good;
    // Changes the third byte of the first central header signature, so the directory is found but
    // its first header is not recognized.
    badDirectory[good.indexOf("PK\x01\x02") + 2] = 'X';
    QByteArray multiDisk = good;
    // The disk number sits 4 bytes into the end record; any value other than 0 marks part of a
    // multi-disk set.
    Put16(multiDisk, good.size() - 22 + 4, 1);
    QByteArray noLocalHeader = good;
    // The first local header starts the file, so changing byte 2 breaks its signature while the
    // directory still reads.
    noLocalHeader[2] = 'X';
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // The first four cases have no readable end record: empty, text only, cut in half, or cut
    // inside the 22-byte end record itself.
    const Case cases[] = {
        {"not an archive", QByteArray("just some text that is long enough to look at\n").repeated(5),
         "corrupted file: can not find EndOfCentralDir"},
        {"empty file", QByteArray(), "corrupted file: can not find EndOfCentralDir"},
        {"cut in the middle", good.left(good.size() / 2), "corrupted file: can not find EndOfCentralDir"},
        {"end record cut", good.left(good.size() - 5), "corrupted file: can not find EndOfCentralDir"},
        {"more entries than the directory", manyEntries, "corrupted file: error while reading Central directory"},
        {"directory signature", badDirectory, "ZIP file corrupted : signature is not a CentralFileHeader"},
        {"multi disk", multiDisk, "Multi disk zip not yet implemented !"},
        {"no local header first", noLocalHeader, "ZIP file corrupted : signature is not a LocalFileHeader"},
    };
    for (const Case& c : cases) {
        const QString file = WriteFile(QStringLiteral("damaged.zip"), c.bytes);
        tZipFile zip;
        // A good archive is opened first so each case also shows that a failed Open throws away
        // what an earlier Open had read.
        zip.Open(WriteFile(QStringLiteral("good.zip"), good));
        ASSERT_EQ(zip.Count(), 2);
        EXPECT_EQ(ErrorOf([&] { zip.Open(file); }), QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(zip.Count(), 0) << c.what;  // left empty, not half read
        EXPECT_TRUE(zip.FileName.isEmpty()) << c.what;
    }
    // A missing file gives some message; its words are checked by the language test at the end of
    // this document.
    EXPECT_FALSE(ErrorOf([] { tZipFile().Open(QStringLiteral("/nonexistent/none.zip")); }).isEmpty());
}

TEST_F(ZipTest, DamagedEntryDataIsRefusedAndLeavesNoFile)
{
    QByteArray storedFlip = ToolArchive();
    // Changes one byte of the stored "plain.dat" data, so the data no longer matches the CRC in
    // its header.
    storedFlip[kPlainDataOffset + 10] = char(storedFlip[kPlainDataOffset + 10] ^ 0x55);
    QByteArray deflatedFlip = ToolArchive();
    // The data of "data/notes.txt" starts after its 30-byte local header and its 14-byte name: 551
    // + 30 + 14 = 595.
    const int notesData = kNotesHeaderOffset + 30 + 14;
    // Flipping a byte inside a deflate stream may give a decoding error or a wrong CRC, so this
    // case accepts any message.
    deflatedFlip[notesData + 5] = char(deflatedFlip[notesData + 5] ^ 0xFF);
    QByteArray newVersion = ToolArchive();
    // The version needed to extract sits 4 bytes into the local header; 45 asks for a newer
    // version than this reader takes.
    Put16(newVersion, 4, 45);
    QByteArray oldMethod = ToolArchive();
    // The method field sits 8 bytes into the local header; 6 is a method the reader knows by
    // number but does not decompress, while 99 below is one it does not know at all.
    Put16(oldMethod, 8, 6);
    QByteArray unknownMethod = ToolArchive();
    Put16(unknownMethod, 8, 99);
    QByteArray shortStored = ToolArchive();
    // Clears the lower half of the local compressed size at offset 18, so the sizes read no longer
    // describe the 512 bytes that the CRC covers.
    Put16(shortStored, 18, 0);  // the local header's sizes no longer match the CRC
    QByteArray farOffset = ToolArchive();
    // The local header offset fills bytes 42 to 45 of a central header; setting its upper half at
    // 44 to 0x7FFF gives an offset of at least 0x7FFF0000, far past this small file.
    Put16(farOffset, farOffset.indexOf("PK\x01\x02") + 44, 0x7FFF);  // local header far behind the end
    struct Case {
        const char* what;
        QByteArray bytes;
        int entry;
        const char* message;  // nullptr: any error
    };
    const Case cases[] = {
        {"stored data changed", storedFlip, 0, "Data corrupted in plain.dat"},
        {"deflated data changed", deflatedFlip, 1, nullptr},
        {"newer version", newVersion, 0, "ZIP file error: need a new version to extract"},
        {"known method", oldMethod, 0, "ZIP file error: unable to decompress this algorythm (6)"},
        {"unknown method", unknownMethod, 0, "ZIP file error: unknown compress algorythm"},
        {"size does not match", shortStored, 0, "Data corrupted in plain.dat"},
        {"outside the file", farOffset, 0, "ZIP file corrupted : entry outside the file"},
    };
    for (const Case& c : cases) {
        // Each case gets its own target named by the first four letters of its description,
        // "stor", "defl", "newe" and so on, so a file left by one case cannot hide a fault in the
        // next.
        const QString target = Path(QStringLiteral("out_%1").arg(QLatin1String(c.what).left(4)));
        tZipFile zip;
        zip.Open(WriteFile(QStringLiteral("damaged.zip"), c.bytes));
        const QString error = ErrorOf([&] { zip.ExtractTo(c.entry, QString(), target); });
        if (c.message)
            EXPECT_EQ(error, QString::fromLatin1(c.message)) << c.what;
        else
            EXPECT_FALSE(error.isEmpty()) << c.what;
        // A refused entry must leave no file at all, not even a partial one.
        EXPECT_FALSE(QFileInfo::exists(target + QLatin1Char('/') + zip.Entry(c.entry).Folder + zip.Entry(c.entry).Name))
            << c.what;
    }

    // A failed extraction over an existing file keeps that file.
    const QString kept = WriteFile(QStringLiteral("keep/plain.dat"), "the old file");
    tZipFile zip;
    zip.Open(WriteFile(QStringLiteral("damaged.zip"), storedFlip));
    // Overwrite allows replacing the existing file, yet a failed extraction must still leave the
    // old one as it was.
    zip.Overwrite = true;
    EXPECT_FALSE(ErrorOf([&] { zip.ExtractTo(0, QString(), Path(QStringLiteral("keep"))); }).isEmpty());
    EXPECT_EQ(ReadBytes(kept), QByteArray("the old file"));
}

TEST_F(ZipTest, EntryNamesNeverLeaveTheTargetFolder)
{
    // Parent steps, absolute paths, backslash forms and a drive letter: each would place the file
    // outside the target once joined to it.
    const char* const unsafe[] = {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt", "..\\evil.txt", "C:\\evil.txt",
                                  "a/b/../../../evil.txt"};
    QList<QPair<QString, QByteArray>> entries;
    for (const char* name : unsafe)
        entries.append({QString::fromLatin1(name), QByteArray("harm")});
    const QString archive = BuildArchive(QStringLiteral("evil.zip"), entries);

    // The target sits two levels down so that names that climb one or more levels would land in
    // box or in the temporary folder, both checked below.
    const QString target = Path(QStringLiteral("box/inner"));
    ASSERT_TRUE(QDir().mkpath(target));
    tZipFile zip;
    zip.Open(archive);
    ASSERT_EQ(zip.Count(), int(std::size(unsafe)));
    for (int i = 0; i < zip.Count(); ++i) {
        const QString error = ErrorOf([&] { zip.ExtractTo(i, QString(), target); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("ZIP file error: the entry name leaves the target folder")))
            << unsafe[i] << ": " << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("box/evil.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("evil.txt"))));
    // /tmp/evil.txt may be there for other reasons, so only a file holding "harm" counts as
    // written by this test.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.txt")) && ReadBytes(QStringLiteral("/tmp/evil.txt")) == "harm");

    // Without the folders, only the file name counts: it lands inside.
    zip.RestoreFolders = false;
    // With RestoreFolders off only the last part of "../evil.txt" counts, so "evil.txt" is written
    // inside the target.
    zip.ExtractTo(0, QString(), target);
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/evil.txt")), QByteArray("harm"));
}

// A name with a NUL or other control characters cannot stand as a file name
// as it is (a NUL cuts it): the entry is refused with a message that shows
// them, and nothing is written.
TEST_F(ZipTest, EntryNamesWithControlCharactersAreRefused)
{
    // U+0090 is a C1 control and U+0000 and U+0008 are C0 controls; each is shown escaped in the
    // message, while the printable U+02DC is kept as it is, as the check below spells out.
    const QString names[] = {QString(QChar(0x90)) + QChar(0) + QChar(8) + QChar(0x2DC) + QChar(0x90)
                                 + QStringLiteral("moi.txt"),
                             QStringLiteral("tab\there.txt"), QStringLiteral("dir\x01/x.txt"),
                             QStringLiteral("del\x7f.txt")};
    QList<QPair<QString, QByteArray>> entries;
    for (const QString& name : names)
        entries.append({name, QByteArray("harm")});
    const QString archive = BuildArchive(QStringLiteral("control.zip"), entries);

    const QString target = Path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(target));
    tZipFile zip;
    zip.Open(archive);
    ASSERT_EQ(zip.Count(), int(std::size(names)));
    for (int i = 0; i < zip.Count(); ++i) {
        const QString error = ErrorOf([&] { zip.ExtractTo(i, QString(), target); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("ZIP file error: the entry name holds control characters: ")))
            << i << ": " << error.toStdString();
    }
    EXPECT_EQ(ErrorOf([&] { zip.ExtractTo(0, QString(), target); }),
              QStringLiteral(u"ZIP file error: the entry name holds control characters: \\x90\\x00\\x08\u02DC\\x90moi.txt"));
    // After all these refusals the target holds no file or folder, hidden ones included.
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A name that Windows-1252 holds is stored in it, as other tools and older
// versions write it; any other name is stored in UTF-8 with its flag, so that
// it extracts under the same name and two such names stay apart.
TEST_F(ZipTest, EntryNamesKeepEveryCharacter)
{
    // Flags 0 means the name was stored in Windows-1252, where ü is 0xFC and € is 0x80; 0x0800 is
    // the zip flag for a UTF-8 name.
    const struct {
        QString name;
        quint16 flags;
        QByteArray stored;
    } cases[] = {
        {QStringLiteral(u"Zürich €.txt"), 0, QByteArray("Z\xFCrich \x80.txt")},
        {QStringLiteral(u"\u0101"), 0x0800, QByteArray("\xC4\x81")},
        {QStringLiteral(u"\u0113"), 0x0800, QByteArray("\xC4\x93")},
        {QStringLiteral(u"dossier/\u0141\u00F3d\u017A.txt"), 0x0800, QByteArray("dossier/\xC5\x81\xC3\xB3" "d\xC5\xBA.txt")},
    };
    QList<QPair<QString, QByteArray>> entries;
    for (const auto& c : cases)
        entries.append({c.name, c.name.toUtf8()});
    const QString archive = BuildArchive(QStringLiteral("names.zip"), entries);
    const QByteArray bytes = ReadBytes(archive);
    for (const auto& c : cases) {
        // The name stands in the local header and in the directory, each
        // after its flags.
        const qsizetype local = bytes.indexOf(c.stored);
        // The local header comes first in the file, so the first match is the name in the local
        // header.
        ASSERT_GE(local, kLocalHeaderNameOffset) << c.name.toStdString();
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + local - kLocalHeaderNameOffset + 6), c.flags);
        // Searching again after the local copy finds the name in the central directory.
        const qsizetype central = bytes.indexOf(c.stored, local + 1);
        ASSERT_GE(central, kCentralHeaderNameOffset) << c.name.toStdString();
        // In a central header the flags sit 8 bytes in, after the version made by and the version
        // needed.
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + central - kCentralHeaderNameOffset + 8), c.flags);
    }

    tZipFile zip;
    zip.Open(archive);
    ASSERT_EQ(zip.Count(), int(std::size(cases)));
    const QString target = Path(QStringLiteral("out"));
    for (int i = 0; i < zip.Count(); ++i) {
        EXPECT_EQ(zip.Entry(i).Folder + zip.Entry(i).Name, cases[i].name);
        zip.ExtractTo(i, QString(), target);
        EXPECT_EQ(ReadBytes(target + u'/' + cases[i].name), cases[i].name.toUtf8());
    }

    // Another zip reader sees the same names in UTF-8 (the system's unzip
    // does not take the flag of an archive made on Windows, Python's does;
    // both read a name without the flag in the DOS code page).
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Skipped when python3 is not installed; only names stored with the UTF-8 flag are checked,
    // since a name without it is read in a different code page.
    if (!python.isEmpty()) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import sys, zipfile; sys.stdout.buffer.write('\\n'.join("
                                        "zipfile.ZipFile(sys.argv[1]).namelist()).encode('utf-8'))"),
                         archive});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QStringList listed = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        for (const auto& c : cases) {
            if (c.flags) {
                EXPECT_TRUE(listed.contains(c.name)) << listed.join(u'\n').toStdString();
            }
        }
    }
}

// The central directory names an entry, its local header once more. Where
// the two disagree on the name or on its UTF-8 flag, the entry is extracted
// under the directory's name (as common unzip tools do), and is still found
// by it afterwards.
TEST_F(ZipTest, LocalHeaderThatNamesTheEntryOtherwiseDoesNotRenameIt)
{
    const struct {
        const char* what;
        QString listed;          // the name the directory gives
        QByteArray localName;    // the name bytes of the local header (same length)
        int localFlagsChange;    // the UTF-8 flag set (1) or cleared (-1) in the local header only
    } cases[] = {
        {"another name", QStringLiteral("update.exe"), QByteArray("evilup.exe"), 0},
        {"UTF-8 flag dropped", QStringLiteral(u"\u0141\u00F3d\u017A.txt"), QByteArray(), -1},
        {"UTF-8 flag added", QStringLiteral(u"Z\u00FCrich.txt"), QByteArray(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = BuildArchive(QStringLiteral("mixed.zip"), {{c.listed, QByteArray("payload")}});
        QByteArray bytes = ReadBytes(archive);
        // The single entry's local header starts at offset 0, so its flags are at byte 6.
        const quint16 flags = qFromLittleEndian<quint16>(bytes.constData() + 6);
        if (!c.localName.isEmpty())
            bytes.replace(kLocalHeaderNameOffset, c.localName.size(), c.localName);
        if (c.localFlagsChange > 0)
            Put16(bytes, 6, quint16(flags | 0x0800));
        else if (c.localFlagsChange < 0)
            Put16(bytes, 6, quint16(flags & ~0x0800));
        ASSERT_TRUE(WriteBytes(archive, bytes));

        // The index of the case, taken from the pointer difference, gives the folders out-0, out-1
        // and out-2.
        const QString target = Path(QStringLiteral("out-%1").arg(int(&c - cases)));
        tZipFile zip;
        zip.Open(archive);
        const int index = zip.FindEntry(c.listed);
        ASSERT_EQ(index, 0);
        zip.ExtractTo(index, QString(), target);
        // Exactly one file, named as the directory gives it; a name taken from the local header
        // would show up here instead.
        EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{c.listed});
        EXPECT_EQ(ReadBytes(target + u'/' + c.listed), QByteArray("payload"));
        EXPECT_EQ(zip.FindEntry(c.listed), 0);
        EXPECT_EQ(zip.Entry(0).Name, c.listed);
    }
}

TEST_F(ZipTest, ExistingFileIsReplacedOnlyWithOverwrite)
{
    const QString archive = BuildArchive(QStringLiteral("u.zip"), {{QStringLiteral("update.exe"), "new program"}});
    const QString old = WriteFile(QStringLiteral("dest/update.exe"), "old program");
    tZipFile zip;
    zip.Open(archive);
    const QString error = ErrorOf([&] { zip.ExtractTo(0, QString(), Path(QStringLiteral("dest"))); });
    // Without Overwrite an existing file makes opening for write fail, and the old file stays
    // unchanged.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error while opening for write "))) << error.toStdString();
    EXPECT_EQ(ReadBytes(old), QByteArray("old program"));
    zip.Overwrite = true;
    zip.ExtractTo(0, QString(), Path(QStringLiteral("dest")));
    EXPECT_EQ(ReadBytes(old), QByteArray("new program"));
}

TEST_F(ZipTest, BuildingRulesAreEnforced)
{
    // Saving with no entry fails before anything is written, so no empty archive is left behind.
    EXPECT_EQ(ErrorOf([&] { tZipFile().SaveToFile(Path(QStringLiteral("none.zip"))); }),
              QStringLiteral("No file to add in this zip"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("none.zip"))));
    EXPECT_FALSE(ErrorOf([&] { tZipFile().AddFile(Path(QStringLiteral("missing.txt"))); }).isEmpty());

    tZipFile opened;
    opened.Open(WriteFile(QStringLiteral("tool.zip"), ToolArchive()));
    // An archive read by Open is not one being built, so AddFile refuses it.
    EXPECT_EQ(ErrorOf([&] { opened.AddFile(WriteFile(QStringLiteral("x.txt"), "x")); }),
              QStringLiteral("You can not add file to a zip with this version"));

    // A failed save keeps the archive that was there.
    const QString archive = WriteFile(QStringLiteral("keep.zip"), ToolArchive());
    tZipFile zip;
    const QString source = WriteFile(QStringLiteral("gone.txt"), "soon gone");
    zip.AddFile(source);
    zip.AddFile(Path(QStringLiteral("x.txt")));
    // Dropping the source of the second entry makes the save fail after the first entry has been
    // written.
    zip.Entry(1).Source.reset();  // its source can no longer be read
    EXPECT_FALSE(ErrorOf([&] { zip.SaveToFile(archive); }).isEmpty());
    // keep.zip still holds the tool archive, so the failed save did not leave a half-written file
    // in its place.
    EXPECT_EQ(ReadBytes(archive), ToolArchive());
}

TEST_F(ZipTest, ComponentSavesInTheBackgroundAndReportsInItsOwnThread)
{
    QThread* const mainThread = QThread::currentThread();
    // 20000 lines of 6 bytes make a.txt 120000 bytes, large enough for the background save to
    // report progress.
    const QString a = WriteFile(QStringLiteral("in/a.txt"), QByteArray("alpha\n").repeated(20000));
    const QString b = WriteFile(QStringLiteral("in/b.txt"), "beta");

    struct Run {
        QString error = QStringLiteral("not ended");
        QStringList started;
        qint64 progress = 0;
        bool allInMainThread = true;
    };
    auto save = [&](const QString& target, Run& run) {
        // The component lives inside the lambda, and the event loop below keeps the lambda running
        // until OnSaveEnd, so the component outlives its background save.
        TCptoZip component;
        component.MultiThreaded = true;
        component.AddFile(a);
        component.AddFile(b);
        component.OnEntryStart = [&](tZipFile&, tZipFileEntry& e) {
            run.started << e.Name;
            run.allInMainThread = run.allInMainThread && QThread::currentThread() == mainThread;
        };
        component.OnCompressing = [&](tZipFile&, tZipFileEntry&, qint64 bytes) {
            run.progress = std::max(run.progress, bytes);
            run.allInMainThread = run.allInMainThread && QThread::currentThread() == mainThread;
        };
        QEventLoop loop;
        component.OnSaveEnd = [&](TCptoZip& c, const QString& error) {
            run.error = error;
            // Saving is already false when OnSaveEnd runs, so the handler may start other work on
            // the component.
            EXPECT_FALSE(c.Saving());
            loop.quit();
        };
        component.SaveAs(target);
        EXPECT_TRUE(component.Saving());
        // Clear must refuse while the background save runs, since it would empty the entries that
        // save reads.
        EXPECT_FALSE(ErrorOf([&] { component.Clear(); }).isEmpty());  // not while it saves
        // A save that never ends stops the loop after 20 seconds; run.error then stays "not ended"
        // and the checks fail instead of the test hanging.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    };

    Run ok;
    save(Path(QStringLiteral("bg.zip")), ok);
    EXPECT_EQ(ok.error, QString());
    EXPECT_EQ(ok.started, QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // The largest progress equals a.txt's 120000 bytes, so the count is per entry and not a
    // running total over both files, which would reach 120004.
    EXPECT_EQ(ok.progress, 120000);
    // Every callback ran in the thread that started the save, even though the work runs in the
    // background.
    EXPECT_TRUE(ok.allInMainThread);
    TCptoZip reader;
    reader.Open(Path(QStringLiteral("bg.zip")));
    EXPECT_EQ(reader.FindEntry(QStringLiteral("B.TXT")), 1);
    // Extract takes an index and a folder and writes the entry under its own name.
    reader.Extract(1, Path(QStringLiteral("out")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/b.txt"))), QByteArray("beta"));

    Run failed;
    // A folder that does not exist makes the background save fail; the error must still arrive
    // through OnSaveEnd.
    save(Path(QStringLiteral("no/such/folder/x.zip")), failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_NE(failed.error, QStringLiteral("not ended"));
    // Delivers pending deleteLater calls before the test ends, so objects queued for deletion
    // during the saves are gone by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

void Put32(QByteArray& b, int at, quint32 v)
{
    // Writes a 4-byte little-endian field, as the zip sizes and CRC are stored.
    qToLittleEndian<quint32>(v, b.data() + at);
}

} // namespace

// An entry never writes more than it declares: a small archive whose entry
// declares 1 KB but inflates to 4 MB is stopped at once, and a stored entry
// must hold as many bytes as it declares.
TEST_F(ZipTest, EntryStopsAtItsDeclaredSize)
{
    // 4 MiB of zeros (4 << 20 = 4194304 bytes) deflate to a few KB, so the archive stays small
    // while its data inflates far past what the entry will declare.
    QByteArray bomb = ReadBytes(BuildArchive(QStringLiteral("bomb.zip"),
                                             {{QStringLiteral("bomb.bin"), QByteArray(4 << 20, '\0')}}));
    // The method sits 8 bytes into the first local header; 8 is deflate, which the size limit
    // check needs.
    ASSERT_EQ(qFromLittleEndian<quint16>(bomb.constData() + 8), 8);   // deflated
    // The uncompressed size of the local header and of the directory.
    Put32(bomb, 22, 1024);
    // In a central header the uncompressed size sits 24 bytes in.
    Put32(bomb, int(bomb.indexOf("PK\x01\x02")) + 24, 1024);
    QByteArray stored = ToolArchive();
    // "plain.dat" holds 512 stored bytes, but both headers now declare 1024.
    Put32(stored, 22, 1024);        // "plain.dat" stored with 512 bytes
    Put32(stored, int(stored.indexOf("PK\x01\x02")) + 24, 1024);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* name;
    } cases[] = {{"inflates past its size", bomb, "bomb.bin"}, {"stored sizes differ", stored, "plain.dat"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = Path(QStringLiteral("out_bomb"));
        tZipFile zip;
        zip.Open(WriteFile(QStringLiteral("bad.zip"), c.bytes));
        qint64 largest = 0;
        zip.OnExtracting = [&](tZipFile&, tZipFileEntry&, qint64 written) { largest = std::max(largest, written); };
        const QString error = ErrorOf([&] { zip.ExtractTo(0, QString(), target); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("Data corrupted in ") + QLatin1String(c.name))) << error.toStdString();
        // Progress must never pass the declared 1024 bytes: extraction stops as soon as more data
        // arrives, not after inflating all 4 MiB.
        EXPECT_LE(largest, 1024);
        EXPECT_FALSE(QFileInfo::exists(target + QLatin1Char('/') + QLatin1String(c.name)));
    }
}

// A disk that fills up is reported with the system's reason and leaves no
// file behind.
TEST_F(ZipTest, FullDiskIsReportedWithItsReason)
{
    // A 1 MiB entry is far larger than the 64 KiB limit set below, so the write runs into it.
    const QString archive = BuildArchive(QStringLiteral("big.zip"), {{QStringLiteral("big.bin"), QByteArray(1 << 20, 'x')}});
    const QString target = Path(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(target));
    tZipFile zip;
    zip.Open(archive);
    QString error;
    {
        // Sets a 64 KiB limit on file writes for this scope only; on a system without such a limit
        // the test is skipped.
        TShortWrites limit(64 * 1024);
        if (!limit.Active())
            GTEST_SKIP() << "no file size limit on this system";
        error = ErrorOf([&] { zip.ExtractTo(0, QString(), target); });
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error while writing "))) << error.toStdString();
    // The message carries the system's reason for the failed write, not a generic unknown error.
    EXPECT_FALSE(error.contains(QStringLiteral("Unknown error"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/big.bin")));
}

// A link already in the target folder (to a folder or to a file) is never
// written through.
TEST_F(ZipTest, ExtractionNeverWritesThroughALink)
{
    const QString archive = BuildArchive(QStringLiteral("links.zip"),
                                         {{QStringLiteral("linked/evil.txt"), QByteArray("harm")},
                                          {QStringLiteral("file.txt"), QByteArray("harm")},
                                          {QStringLiteral("real/ok.txt"), QByteArray("fine")}});
    const QString outside = Path(QStringLiteral("outside"));
    const QString target = Path(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(target));
    const QString victim = WriteFile(QStringLiteral("outside/victim.txt"), "kept");
    // target/linked becomes a link to the outside folder, so "linked/evil.txt" would land outside
    // if written through it.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/linked")));
    // target/file.txt becomes a link to victim.txt, so writing it would change a file outside the
    // target.
    ASSERT_TRUE(QFile::link(victim, target + QStringLiteral("/file.txt")));
    tZipFile zip;
    zip.Open(archive);
    // With Overwrite on, the existing file.txt does not stop the entry by itself, so any refusal
    // must come from the link check.
    zip.Overwrite = true;
    // Only the first two entries meet a link; the third goes through a real folder and must still
    // be extracted.
    for (int i = 0; i < 2; ++i) {
        const QString error = ErrorOf([&] { zip.ExtractTo(i, QString(), target); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("ZIP file error: the entry would be written through a link")))
            << i << ": " << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/evil.txt")));
    EXPECT_EQ(ReadBytes(victim), QByteArray("kept"));
    zip.ExtractTo(2, QString(), target);
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/real/ok.txt")), QByteArray("fine"));
}

namespace {

using ZipMessageTest = DictionaryShellTest;

} // namespace

// A file the system refuses is reported with the reason in the user's
// language, not in the system's words.
TEST_F(ZipMessageTest, SystemReasonIsInTheUsersLanguage)
{
    // The shell module of the fixture, whose translator gives the language of the messages.
    TdmHelvora& dm = Module();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString missingFile = work.filePath(QStringLiteral("absent.bin"));
    const QString missingFolder = work.filePath(QStringLiteral("nowhere/update.zip"));
    const QString source = work.filePath(QStringLiteral("source.bin"));
    ASSERT_TRUE(WriteBytes(source, NotesBytes()));
    const QString archive = work.filePath(QStringLiteral("gone.zip"));
    // opened reads the archive before the file is deleted, so its later extraction has entries but
    // no file to read them from.
    tZipFile opened;
    {
        tZipFile zip;
        zip.AddFile(source);
        zip.SaveToFile(archive);
        opened.Open(archive);
        ASSERT_TRUE(QFile::remove(archive));
    }
    struct Case {
        int language;
        const char* fileMissing;
        const char* folderMissing;
    };
    // The expected reasons are French for language 0 and Italian for language 3; each is checked
    // for a missing file and for a missing folder.
    for (const Case& c : {Case{0, "il n'existe pas", "son dossier n'existe pas"},
                          Case{3, "non esiste", "la sua cartella non esiste"}}) {
        dm.Translator().SetLanguage(c.language);
        const QString fileMissing = QString::fromUtf8(c.fileMissing);
        const QString folderMissing = QString::fromUtf8(c.folderMissing);
        tZipFile building;
        // The message is the path, " : ", then the reason in the chosen language.
        EXPECT_EQ(ErrorOf([&] { building.AddFile(missingFile); }), missingFile + QStringLiteral(" : ") + fileMissing);
        building.AddFile(source);
        EXPECT_EQ(ErrorOf([&] { building.SaveToFile(missingFolder); }),
                  missingFolder + QStringLiteral(" : ") + folderMissing);
        tZipFile reading;
        EXPECT_EQ(ErrorOf([&] { reading.Open(missingFile); }), missingFile + QStringLiteral(" : ") + fileMissing);
        // Extraction reopens the archive file, now deleted, so the error names the archive and the
        // missing file.
        EXPECT_EQ(ErrorOf([&] { opened.ExtractTo(0, QString(), work.path()); }),
                  QStringLiteral("Error while opening for read ") + archive + QStringLiteral(" : ") + fileMissing);
    }
}
