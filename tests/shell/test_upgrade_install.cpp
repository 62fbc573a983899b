// What the online update takes from the installation: the files a package
// carries (an installed tree and the build's program folder), the folder the
// package's entries are named from, the publisher's public key and the
// download folder of the developer setting upgradePath.
#include "TestSupport.h"
#include "shell/uPrepareUpgrade.h"
#include "shell/uShellSettings.h"
#include "shell/uUpgrade.h"
#include "shell/uUpgradeSignature.h"
#include "shell/uZip.h"
#include "uProgramDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using testsupport::WriteBytes;

namespace {

void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

// The files below a folder, relative to it.
QSet<QString> FilesBelow(const QString& folder)
{
    QSet<QString> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

// A set as one sorted text, readable in a failure.
std::string Sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(UpgradeInstallation, PackageOfAnInstalledTreeCarriesEveryShippedFile)
{
    // The tree "cmake --install" makes: the program in bin, the files it
    // reads in share/helvora, the sample projects in share/helvora/examples.
    QTemporaryDir prefix;
    const QString share = prefix.filePath(QStringLiteral("share/helvora"));
    CopyTree(testsupport::SourcePath(QStringLiteral("data")), share);
    CopyTree(testsupport::SourcePath(QStringLiteral("examples")), share + QStringLiteral("/examples"));
    const QString program = prefix.filePath(QStringLiteral("bin/helvora"));
    ASSERT_TRUE(WriteBytes(program, "program"));
    // What a user, a developer or an update leaves beside the program.
    for (const char* extra : {"dev.ini", "update.bin", "helvora-upgrades.xml", "helvora.1.0.zip.sig", "perso.ini",
                              "perso.alice.ini", "proxy.dat", "MCT/matcust.mt2", "GLZ/customs.GL3", "old.bak"})
        ASSERT_TRUE(WriteBytes(share + QLatin1Char('/') + QLatin1String(extra), "user"));
    ASSERT_TRUE(WriteBytes(share + QStringLiteral("/SBEM/sbem.exe"), "engine"));

    const QStringList files = UpgradeFileList(share, program);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files.front(), program);
    QSet<QString> listed;
    for (const QString& f : files.mid(1))
        listed << QDir(share).relativeFilePath(f);
    QSet<QString> shipped = FilesBelow(testsupport::SourcePath(QStringLiteral("data")));
    for (const QString& f : FilesBelow(testsupport::SourcePath(QStringLiteral("examples"))))
        shipped << QStringLiteral("examples/") + f;
    shipped << QStringLiteral("SBEM/sbem.exe");
    EXPECT_EQ(Sorted(listed), Sorted(shipped));
    // The folders as the program reads them, libraries and layouts among them.
    for (const char* f : {"dico.kbm", "comuni.csv", "CLM/stations-exemple.CLM", "MCT/matfile.mt2",
                          "GLZ/glazings.GL3", "reports/frSIA380.xml", "help/index.fr.html"})
        EXPECT_TRUE(listed.contains(QLatin1String(f))) << f;

    // The package is named from the prefix, so that it holds bin/ and share/.
    const QString base = UpgradePackageBase(share, program);
    EXPECT_EQ(base, QDir::cleanPath(prefix.path()) + QLatin1Char('/'));
    TPrepareUpgrade tool;
    tool.Setup(QStringLiteral("helvora"), 5, 5, 0, 4);
    tool.SetBaseFolder(base);
    QTemporaryDir publish;
    tool.SetDestination(publish.path());
    QByteArray publicKey, secretKey;
    GenerateSigningKeyPair(publicKey, secretKey);
    tool.SetSigningKey(secretKey);
    for (const QString& f : files)
        tool.AddFile(f);
    tool.LoadCatalogue();
    const QString package = tool.CreatePackage(0, false, {QStringLiteral("fr")});
    tZipFile archive;
    archive.Open(package);
    QSet<QString> entries;
    for (int i = 0; i < archive.Count(); ++i)
        entries << archive.Entry(i).Folder + archive.Entry(i).Name;
    QSet<QString> expected{QStringLiteral("bin/helvora")};
    for (const QString& f : shipped)
        expected << QStringLiteral("share/helvora/") + f;
    EXPECT_EQ(Sorted(entries), Sorted(expected));
}

TEST(UpgradeInstallation, BuildFolderHoldsTheProgramAndItsFiles)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("helvora"));
    for (const char* f : {"helvora", "dico.kbm", "cmake_install.cmake", "reports/frLabel.xml", "CMakeFiles/x.o",
                          "helvora_autogen/moc.cpp"})
        ASSERT_TRUE(WriteBytes(dir.filePath(QLatin1String(f)), "x"));
    EXPECT_EQ(UpgradeFileList(dir.path(), program),
              (QStringList{program, dir.path() + QStringLiteral("/dico.kbm"),
                           dir.path() + QStringLiteral("/reports/frLabel.xml")}));
    EXPECT_EQ(UpgradePackageBase(dir.path(), program), QDir::cleanPath(dir.path()) + QLatin1Char('/'));
}

TEST(UpgradeInstallation, PublicKeyComesFromTheProgramsFilesOnly)
{
    testsupport::ScopedProgramDir programDir;
    QTemporaryDir dir;
    SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
    QByteArray attacker, secret;
    GenerateSigningKeyPair(attacker, secret);
    {
        // Whoever can write the user's settings does not choose the key.
        std::unique_ptr<QSettings> settings = OpenSettings();
        settings->setValue(QStringLiteral("upgrade/publicKey"), PublicKeyText(attacker));
    }
    const QByteArray builtIn = PublicKeyFromText(DefaultUpgradePublicKeyText());
    EXPECT_EQ(UpgradePublicKey(), builtIn);

    // A key file beside the program is the publisher's choice; a damaged one
    // leaves the built-in key.
    QByteArray publisher;
    GenerateSigningKeyPair(publisher, secret);
    ASSERT_TRUE(WriteBytes(UpgradePublicKeyFileName(), PublicKeyText(publisher).toLatin1() + "\n"));
    EXPECT_EQ(UpgradePublicKeyFileName(), programDir.file(QStringLiteral("upgrade-key.pub")));
    EXPECT_EQ(UpgradePublicKey(), publisher);
    ASSERT_TRUE(WriteBytes(UpgradePublicKeyFileName(), "not a key"));
    EXPECT_EQ(UpgradePublicKey(), builtIn);
    SetSettingsFile(QString());
}

TEST(UpgradeInstallation, UpgradePathIsTheDownloadFolder)
{
    QTemporaryDir dir;
    SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
    const QString folder = dir.filePath(QStringLiteral("my updates"));
    const QString url = QUrl::fromLocalFile(folder + QLatin1Char('/')).toString(QUrl::FullyEncoded);
    struct Case {
        QString setting, folder, base;
    };
    for (const Case& c : {Case{folder, folder, url}, Case{folder + QLatin1Char('/'), folder, url},
                          Case{QUrl::fromLocalFile(folder).toString(), folder, url}}) {
        EXPECT_EQ(UpgradeLocalFolder(c.setting), c.folder) << c.setting.toStdString();
        EXPECT_EQ(UpgradeDownloadBase(c.setting), c.base) << c.setting.toStdString();
    }
    // Without the setting, or with a remote address in it: the site.
    {
        std::unique_ptr<QSettings> settings = OpenSettings();
        settings->setValue(QStringLiteral("upgrade/downloadBase"), QStringLiteral("https://updates.test/h"));
    }
    for (const QString& setting : {QString(), QStringLiteral("https://elsewhere.test/")}) {
        EXPECT_EQ(UpgradeLocalFolder(setting), QString());
        EXPECT_EQ(UpgradeDownloadBase(setting), QStringLiteral("https://updates.test/h/"));
    }
    SetSettingsFile(QString());
}
