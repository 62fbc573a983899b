// Update packages: the file list, the package archive read back by the zip
// unit, its name and date, and the catalogue entry that goes with it.
#include "TestSupport.h"
#include "shell/uPrepareUpgrade.h"
#include "shell/uUpgradeSignature.h"
#include "shell/uZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Fixture with a temporary program folder and update folder and a packaging tool set to version
// 5.5.266; its last setup argument, 4, matches the four info texts the entries get below.
struct UpdatePackage : ::testing::Test {
    QTemporaryDir dir;
    QString program;      // program folder
    QString destination;  // update folder
    TPrepareUpgrade tool;

    void SetUp() override
    {
        program = dir.filePath(QStringLiteral("prog"));
        destination = dir.filePath(QStringLiteral("updates"));
        ASSERT_TRUE(QDir().mkpath(destination));
        tool.Setup(QStringLiteral("helvora"), 5, 5, 266, 4);
        tool.SetBaseFolder(program);
        tool.SetDestination(destination);
        QByteArray publicKey;
        // A new key pair for each test; only the secret key is kept, for the tool and for any
        // second tool that reopens its catalogue.
        GenerateSigningKeyPair(publicKey, secretKey);
        tool.SetSigningKey(secretKey);
    }
    QByteArray secretKey;

    // Writes a file under the program folder and sets its modification time, which the package
    // name and the entry's lastWrite are taken from; setFileTime needs the file open, hence the
    // open call.
    QString MakeFile(const QString& relative, const QByteArray& bytes, const QDateTime& date)
    {
        const QString path = program + QLatin1Char('/') + relative;
        EXPECT_TRUE(WriteBytes(path, bytes));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
        return path;
    }
};

// kNew is the newest date used, so it supplies the timestamp in the package name and the entry's
// lastWrite.
const QDateTime kOld(QDate(2023, 11, 2), QTime(8, 0, 0));
const QDateTime kNew(QDate(2024, 1, 2), QTime(10, 15, 30));

} // namespace

TEST_F(UpdatePackage, FilesListedOnceWithTheirFolderRelativeToTheProgram)
{
    const QString exe = MakeFile(QStringLiteral("helvora"), "exe", kOld);
    const QString clm = MakeFile(QStringLiteral("clm/MeteoFrance.clm"), "clm", kOld);
    EXPECT_TRUE(tool.AddFile(exe));
    EXPECT_TRUE(tool.AddFile(clm));
    // The path reaches the same file through "clm/../clm", so it is refused as a duplicate.
    EXPECT_FALSE(tool.AddFile(program + QStringLiteral("/clm/../clm/MeteoFrance.clm")));  // same file again
    const TMemTable& files = tool.Files();
    ASSERT_EQ(files.rowCount(), 2);
    // The relative folder ends with a slash and is empty for a file at the program root.
    EXPECT_EQ(files.asText(0, "destinationRPath"), QString());
    EXPECT_EQ(files.asText(0, "DestinationFilename"), QStringLiteral("helvora"));
    EXPECT_EQ(files.asText(1, "destinationRPath"), QStringLiteral("clm/"));
    EXPECT_EQ(files.asText(1, "DestinationFilename"), QStringLiteral("MeteoFrance.clm"));
    EXPECT_EQ(files.asText(1, "localFilePath"), clm);
    EXPECT_NE(files.asInt(0, "idFile"), files.asInt(1, "idFile"));

    // A file outside the program folder could not be unpacked into it.
    const QString outside = dir.filePath(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(WriteBytes(outside, "x"));
    // A file outside the program folder throws, and the table keeps its two rows.
    EXPECT_THROW(tool.AddFile(outside), EHelvora);
    EXPECT_EQ(files.rowCount(), 2);
}

TEST_F(UpdatePackage, PackageHoldsTheFilesUnderTheirRelativeNamesAndIsCatalogued)
{
    // Seventeen bytes times 300 gives 5100 bytes, by far the largest file.
    const QByteArray meteo = QByteArray("Station;Jan;Feb\r\n").repeated(300);
    tool.AddFile(MakeFile(QStringLiteral("sbem/BEEMLib/ACTlibraryTab.lib"), "lib", kOld));
    tool.AddFile(MakeFile(QStringLiteral("clm/MeteoFrance.clm"), meteo, kNew));
    tool.AddFile(MakeFile(QStringLiteral("dico.kbm"), "dico", kOld));
    tool.LoadCatalogue();

    qint64 progressed = 0;
    // Arguments are minbld 260, beta, the four info texts, and a progress callback.
    const QString package = tool.CreatePackage(
        260, true, {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("it")},
        [&](tZipFileEntry&, qint64 bytes) { progressed = std::max(progressed, bytes); });

    // The name is the program name, the version, then the newest file date as yyyyMMdd.hhmmss:
    // kNew gives 20240102.101530.
    EXPECT_EQ(package, destination + QStringLiteral("/helvora.5.5.266.20240102.101530.zip"));
    // The maximum seen equals this one file's size, so the callback's count restarts for each
    // entry; a running total over all three files would go past 5100.
    EXPECT_EQ(progressed, meteo.size());

    tZipFile zip;
    zip.Open(package);
    ASSERT_EQ(zip.Count(), 3);
    // Sorted by local path.
    auto stored = [&](int i) { return zip.Entry(i).Folder + zip.Entry(i).FileName(); };
    EXPECT_EQ(stored(0), QStringLiteral("clm/MeteoFrance.clm"));
    EXPECT_EQ(stored(1), QStringLiteral("dico.kbm"));
    EXPECT_EQ(stored(2), QStringLiteral("sbem/BEEMLib/ACTlibraryTab.lib"));

    const QString target = dir.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(target));
    for (int i = 0; i < zip.Count(); ++i)
        zip.ExtractTo(i, QString(), target);
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/clm/MeteoFrance.clm")), meteo);
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/sbem/BEEMLib/ACTlibraryTab.lib")), QByteArray("lib"));

    // The catalogue beside the package has its entry, with size and checksum.
    const TUpgradesXML catalogue(destination + QStringLiteral("/helvora-upgrades.xml"));
    ASSERT_EQ(catalogue.Count(), 1);
    const TUpgradeInfo entry = catalogue.ReadUpgrade(0);
    EXPECT_EQ(entry.name, QStringLiteral("helvora.5.5.266.20240102.101530.zip"));
    EXPECT_EQ(entry.VersionKey(), 50050266);
    EXPECT_EQ(entry.minbld, 260);
    EXPECT_TRUE(entry.beta);
    EXPECT_EQ(entry.lastWrite, kNew);
    EXPECT_EQ(catalogue.GetInfos(0).size(), 4);
    QString error;
    // The entry's size and checksum were filled from the package just made, so the check accepts
    // it.
    EXPECT_TRUE(CheckUpgradePackage(entry, package, &error)) << qPrintable(error);

    const auto items = tool.ListItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].caption, QStringLiteral("5.5"));
    EXPECT_EQ(items[0].build, QStringLiteral("266"));
    EXPECT_EQ(items[0].lastWrite, QStringLiteral("2024.01.02 10:15:30"));
    // A beta entry is not checked by default in the list.
    EXPECT_FALSE(items[0].checked);  // a beta
}

TEST_F(UpdatePackage, FailedPackageLeavesTheCatalogueAlone)
{
    tool.AddFile(MakeFile(QStringLiteral("dico.kbm"), "dico", kOld));
    tool.AddFile(MakeFile(QStringLiteral("gone.txt"), "x", kOld));
    // The file is removed after being listed, so packaging must fail while reading it.
    ASSERT_TRUE(QFile::remove(program + QStringLiteral("/gone.txt")));
    tool.LoadCatalogue();
    EXPECT_THROW(tool.CreatePackage(0, false, {}), EHelvora);
    EXPECT_EQ(tool.Catalogue().Count(), 0);
    EXPECT_FALSE(QFile::exists(tool.CatalogueFileName()));
    // The failure leaves no catalogue entry, no catalogue file and no partial package in the
    // update folder.
    EXPECT_TRUE(QDir(destination).entryList(QDir::Files).isEmpty());

    TPrepareUpgrade empty;
    empty.SetDestination(destination);
    // A tool with no listed files also refuses to create a package.
    EXPECT_THROW(empty.CreatePackage(0, false, {}), EHelvora);
}

TEST_F(UpdatePackage, NewestDateFallsBackToNowWithoutReadableFiles)
{
    tool.AddFile(MakeFile(QStringLiteral("a.txt"), "a", kOld));
    ASSERT_TRUE(QFile::remove(program + QStringLiteral("/a.txt")));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The only listed file is gone, so the current time is used instead.
    const QDateTime newest = tool.NewestFileDate();
    EXPECT_GE(newest, before);
    EXPECT_LE(newest, QDateTime::currentDateTime());
}

TEST_F(UpdatePackage, EntriesEditedAndDeletedThroughTheSavedCatalogue)
{
    tool.AddFile(MakeFile(QStringLiteral("dico.kbm"), "dico", kOld));
    tool.LoadCatalogue();
    const QString package = tool.CreatePackage(0, false, {QStringLiteral("fr")});
    // A single info text is padded with empty strings to four.
    EXPECT_EQ(tool.EntryInfos(0), (QStringList{QStringLiteral("fr"), QString(), QString(), QString()}));
    EXPECT_TRUE(tool.ListItems()[0].checked);

    // The texts are saved to the catalogue file, as the reopened tool below shows.
    tool.ApplyInfos(0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    TPrepareUpgrade reopened;
    reopened.Setup(QStringLiteral("helvora"), 5, 5, 266, 4);
    reopened.SetDestination(destination);
    reopened.SetSigningKey(secretKey);
    reopened.LoadCatalogue();
    ASSERT_EQ(reopened.Catalogue().Count(), 1);
    EXPECT_EQ(reopened.EntryInfos(0).at(3), QStringLiteral("d"));

    // Deleting removes both the package file and the saved entry.
    reopened.DeleteUpgrade(0);
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_EQ(TUpgradesXML(reopened.CatalogueFileName()).Count(), 0);
}

TEST_F(UpdatePackage, CatalogueThatCannotBeSavedKeepsEntryAndPackage)
{
    tool.AddFile(MakeFile(QStringLiteral("dico.kbm"), "dico", kOld));
    tool.LoadCatalogue();
    const QString package = tool.CreatePackage(0, false, {QStringLiteral("fr")});
    // The catalogue's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QFile::remove(tool.CatalogueFileName()));
    // A folder now stands where the catalogue file was.
    ASSERT_TRUE(QDir().mkpath(tool.CatalogueFileName()));

    // The save fails, and both the package and the in-memory entry are kept.
    EXPECT_THROW(tool.DeleteUpgrade(0), EUpgradesXML);
    EXPECT_TRUE(QFile::exists(package));
    EXPECT_EQ(tool.Catalogue().Count(), 1);
    // Editing the infos also fails without changing the texts held in memory.
    EXPECT_THROW(tool.ApplyInfos(0, {QStringLiteral("x")}), EUpgradesXML);
    EXPECT_EQ(tool.EntryInfos(0).at(0), QStringLiteral("fr"));
}
