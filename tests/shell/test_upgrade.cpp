// The checks the online update makes before it uses anything it downloaded:
// signatures of packages and catalogues, the updater taken out of a package,
// the hand-over lock and the start of the updater.
#include "ShellFixture.h"
#include "shell/uPrepareUpgrade.h"
#include "shell/uUpgrade.h"
#include "shell/uUpgradeSignature.h"
#include "shell/uZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// A freshly generated signing key pair, the public half and the secret half filled together by one
// call. The tests make a second instance wherever they need a key that is not the publisher's, so
// they rely on each instance getting a different pair.
struct Keys {
    QByteArray publicKey;
    QByteArray secretKey;
    Keys() { GenerateSigningKeyPair(publicKey, secretKey); }
};

// A package built by the publisher's tool from the given files (relative
// path -> bytes) below prog/, into pub/.
struct Publisher {
    // The temporary folder holds prog/, where Build writes the program's files, and pub/, where
    // the tool writes packages, the catalogue and their signatures. It is removed with the
    // Publisher.
    QTemporaryDir dir;
    Keys keys;
    TPrepareUpgrade tool;

    // The destination folder is made before the tool is pointed at it. The signing key is set here
    // because a tool without one throws ESignature instead of writing anything. Setup's build
    // figure 5 is what the catalogue carries as bld="5", which a later test alters.
    Publisher()
    {
        tool.Setup(QStringLiteral("helvora"), 0, 2, 5, 4);
        tool.SetBaseFolder(dir.filePath(QStringLiteral("prog")));
        QDir().mkpath(dir.filePath(QStringLiteral("pub")));
        tool.SetDestination(dir.filePath(QStringLiteral("pub")));
        tool.SetSigningKey(keys.secretKey);
    }
    // Each file is written under prog/ before it is added, so the tool gets a path that exists.
    // The catalogue is loaded before CreatePackage, in the same order the unsigned tool uses
    // below. Returns the path of the package that CreatePackage wrote into pub/.
    QString Build(const QList<QPair<QString, QByteArray>>& files)
    {
        for (const auto& f : files) {
            const QString path = dir.filePath(QStringLiteral("prog/") + f.first);
            EXPECT_TRUE(WriteBytes(path, f.second));
            tool.AddFile(path);
        }
        tool.LoadCatalogue();
        return tool.CreatePackage(0, false, {QStringLiteral("fr")});
    }
};

} // namespace

// Signing a file and signing its bytes give one and the same signature, and it verifies both ways.
// The eight cases below each change exactly one part of that valid bytes, signature and key
// triple, and every change must fail.
TEST(UpgradeSignature, OnlyTheUntouchedFileWithThePublishersKeyVerifies)
{
    QTemporaryDir dir;
    Keys keys;
    Keys other;
    // "update package " is 15 characters, so the file is 75000 bytes, and the byte at 7000 lies
    // well inside it.
    const QByteArray bytes = QByteArray("update package ") .repeated(5000);
    const QString file = dir.filePath(QStringLiteral("p.zip"));
    ASSERT_TRUE(WriteBytes(file, bytes));
    const QByteArray signature = SignFile(file, keys.secretKey);
    ASSERT_EQ(signature.size(), kSignatureBytes);
    EXPECT_TRUE(VerifyFile(file, signature, keys.publicKey));
    EXPECT_TRUE(VerifyBytes(bytes, signature, keys.publicKey));
    EXPECT_EQ(SignBytes(bytes, keys.secretKey), signature);

    QByteArray changed = bytes;
    // Flips only the lowest bit of one byte, the smallest change a file can take.
    changed[7000] = char(changed[7000] ^ 1);
    QByteArray badSignature = signature;
    // Flips one bit inside the signature while keeping its length, so the refusal cannot come from
    // a length check.
    badSignature[10] = char(badSignature[10] ^ 0x40);
    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray signature;
        QByteArray publicKey;
    };
    // The short signature keeps 63 bytes. The empty signature and the empty key must be refused
    // like the others, not accepted.
    const Case cases[] = {
        {"one bit changed", changed, signature, keys.publicKey},
        {"truncated", bytes.left(bytes.size() - 1), signature, keys.publicKey},
        {"appended", bytes + "x", signature, keys.publicKey},
        {"another key", bytes, signature, other.publicKey},
        {"altered signature", bytes, badSignature, keys.publicKey},
        {"short signature", bytes, signature.left(63), keys.publicKey},
        {"no signature", bytes, QByteArray(), keys.publicKey},
        {"no key", bytes, signature, QByteArray()},
    };
    // Each case is checked from memory and again from a file rewritten with the case's bytes, so
    // both verification paths refuse it. After the loop the file holds the last case's bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(VerifyBytes(c.bytes, c.signature, c.publicKey));
        ASSERT_TRUE(WriteBytes(file, c.bytes));
        EXPECT_FALSE(VerifyFile(file, c.signature, c.publicKey));
    }
    // A file that does not exist makes VerifyFile return false rather than throw.
    EXPECT_FALSE(VerifyFile(dir.filePath(QStringLiteral("missing")), signature, keys.publicKey));
}

TEST(UpgradeSignature, KeysReadBackAndBadKeyFilesAreRefused)
{
    QTemporaryDir dir;
    Keys keys;
    const QString file = dir.filePath(QStringLiteral("publisher.key"));
    WriteSecretKeyFile(file, keys.secretKey);
    // The written key file must have no read bit for group or others.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(ReadSecretKeyFile(file), keys.secretKey);
    EXPECT_EQ(PublicKeyOfSecret(keys.secretKey), keys.publicKey);
    // The text form is accepted with surrounding blanks, here a leading space and a trailing
    // newline.
    EXPECT_EQ(PublicKeyFromText(QStringLiteral(" ") + PublicKeyText(keys.publicKey) + QStringLiteral("\n")),
              keys.publicKey);
    // An empty text, a too-short text and a 64-character text of 'g' all give an empty key.
    for (const QString& text : {QString(), QStringLiteral("12ab"), QString(64, u'g')})
        EXPECT_TRUE(PublicKeyFromText(text).isEmpty()) << text.toStdString();
    // The key that ships with the program is a usable key.
    EXPECT_EQ(PublicKeyFromText(DefaultUpgradePublicKeyText()).size(), kPublicKeyBytes);

    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("bad.key")), "not a key"));
    // A malformed key file and a missing one both throw ESignature, and the message must name the
    // file so the user can find it.
    for (const QString& name : {QStringLiteral("bad.key"), QStringLiteral("missing.key")}) {
        try {
            ReadSecretKeyFile(dir.filePath(name));
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const ESignature& e) {
            EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
        }
    }
}

// Covers the publisher's side: both outputs are signed, editing signs again, a tool without a key
// refuses, and deleting takes the signature along.
TEST(UpgradeSignature, PackageToolSignsPackageAndCatalogueAndRefusesToWorkWithoutKey)
{
    Publisher pub;
    const QString package = pub.Build({{QStringLiteral("update.exe"), "#!/bin/sh\n"}});
    const QString catalogue = pub.tool.CatalogueFileName();
    const QByteArray catalogueBytes = ReadBytes(catalogue);
    // The signature sits in its own file, whose name SignatureFileName derives from the signed
    // file's name.
    EXPECT_TRUE(VerifyFile(package, ReadBytes(SignatureFileName(package)), pub.keys.publicKey));
    TUpgradesXML accepted;
    QString error;
    // On success AcceptCatalogue fills accepted from the catalogue bytes. The error text is
    // printed only if the assertion fails.
    ASSERT_TRUE(AcceptCatalogue(catalogueBytes, ReadBytes(SignatureFileName(catalogue)), pub.keys.publicKey,
                                accepted, &error))
        << error.toStdString();
    ASSERT_EQ(accepted.Count(), 1);
    const TUpgradeInfo entry = accepted.ReadUpgrade(0);
    // The entry read back from the accepted catalogue must agree with the package the same build
    // wrote.
    EXPECT_TRUE(AcceptPackage(entry, package, ReadBytes(SignatureFileName(package)), pub.keys.publicKey, &error))
        << error.toStdString();

    // Editing texts signs the catalogue again.
    pub.tool.ApplyInfos(0, {QStringLiteral("neu")});
    // ApplyInfos rewrote the catalogue, so its old signature would no longer verify.
    EXPECT_TRUE(VerifyFile(catalogue, ReadBytes(SignatureFileName(catalogue)), pub.keys.publicKey));

    // Without a key nothing is written.
    TPrepareUpgrade unsigned_;
    unsigned_.Setup(QStringLiteral("helvora"), 0, 3, 0, 4);
    unsigned_.SetBaseFolder(pub.dir.filePath(QStringLiteral("prog")));
    unsigned_.SetDestination(pub.dir.filePath(QStringLiteral("pub")));
    unsigned_.AddFile(pub.dir.filePath(QStringLiteral("prog/update.exe")));
    unsigned_.LoadCatalogue();
    EXPECT_THROW(unsigned_.CreatePackage(0, false, {}), ESignature);
    EXPECT_THROW(unsigned_.DeleteUpgrade(0), ESignature);
    // pub/ still holds only the four files of the signed build: the package, the catalogue and a
    // signature for each.
    EXPECT_EQ(QDir(pub.dir.filePath(QStringLiteral("pub"))).entryList(QDir::Files).size(), 4);

    // Deleting removes the package's signature with it.
    pub.tool.DeleteUpgrade(0);
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_FALSE(QFile::exists(SignatureFileName(package)));
}

namespace {

using UpgradeMessageTest = DictionaryShellTest;

} // namespace

// What was downloaded is taken only when the publisher signed it and the
// package is the one its catalogue entry names; each refusal says why in the
// user's language.
TEST_F(UpgradeMessageTest, DownloadedFilesAreRefusedUnlessSignedAndMatchingTheCatalogue)
{
    // The refusals are checked in both languages of the cases table, against exact texts.
    TdmHelvora& dm = Module();
    Publisher pub;
    Keys stranger;
    const QString package = pub.Build({{QStringLiteral("update.exe"), "#!/bin/sh\n"}});
    const QString catalogue = pub.tool.CatalogueFileName();
    const QByteArray catalogueBytes = ReadBytes(catalogue);
    const QByteArray catalogueSig = ReadBytes(SignatureFileName(catalogue));
    const QByteArray packageSig = ReadBytes(SignatureFileName(package));
    // A package signed by the publisher but not the one the catalogue names.
    Publisher other;
    other.tool.SetSigningKey(pub.keys.secretKey);
    const QString otherPackage = other.Build({{QStringLiteral("update.exe"), "#!/bin/sh\necho other\n"}});

    // Only the file name appears in the signature messages. The mismatch message instead carries
    // the full path in native separators.
    const QString name = QFileInfo(package).fileName();
    // One row per language: 0 French, 1 German. packageOther is only the opening of a longer
    // message, hence the startsWith check below.
    const struct {
        int language;
        QString catalogueUnsigned, catalogueForeign, packageUnsigned, packageForeign, packageOther;
    } cases[] = {
        {0, QStringLiteral("Le catalogue des mises à jour n'est pas signé."),
         QStringLiteral("Le catalogue des mises à jour ne porte pas la signature de l'éditeur."),
         QStringLiteral("Le paquet de mise à jour %1 n'est pas signé.").arg(name),
         QStringLiteral("Le paquet de mise à jour %1 ne porte pas la signature de l'éditeur.").arg(name),
         QStringLiteral("Le paquet %1 compte").arg(QDir::toNativeSeparators(otherPackage))},
        {1, QStringLiteral("Der Aktualisierungskatalog ist nicht signiert."),
         QStringLiteral("Der Aktualisierungskatalog trägt nicht die Signatur des Herausgebers."),
         QStringLiteral("Das Aktualisierungspaket %1 ist nicht signiert.").arg(name),
         QStringLiteral("Das Aktualisierungspaket %1 trägt nicht die Signatur des Herausgebers.").arg(name),
         QStringLiteral("Das Paket %1 umfasst").arg(QDir::toNativeSeparators(otherPackage))},
    };
    for (const auto& c : cases) {
        dm.Translator().SetLanguage(c.language);
        // kept already holds an entry. A refused catalogue must leave it untouched, which is
        // checked after the three refusals.
        TUpgradesXML kept;
        kept.AddUpgrade(QStringLiteral("old.zip"), 0, 1, 0, 0, QDateTime::currentDateTime(), false, {});
        QString error;
        // An empty signature is reported as "not signed", while a signature from another key is
        // reported as "not the publisher's".
        EXPECT_FALSE(AcceptCatalogue(catalogueBytes, QByteArray(), pub.keys.publicKey, kept, &error));
        EXPECT_EQ(error, c.catalogueUnsigned);
        EXPECT_FALSE(AcceptCatalogue(catalogueBytes, catalogueSig, stranger.publicKey, kept, &error));
        EXPECT_EQ(error, c.catalogueForeign);
        QByteArray altered = catalogueBytes;
        // Changes only the build figure, keeping the genuine signature. A changed catalogue gets
        // the same message as a foreign signature. ASSERT_NE makes sure the replace really
        // matched.
        altered.replace("bld=\"5\"", "bld=\"6\"");
        ASSERT_NE(altered, catalogueBytes);
        EXPECT_FALSE(AcceptCatalogue(altered, catalogueSig, pub.keys.publicKey, kept, &error));
        EXPECT_EQ(error, c.catalogueForeign);
        EXPECT_EQ(kept.ReadUpgrade(0).name, QStringLiteral("old.zip"));

        TUpgradesXML accepted;
        ASSERT_TRUE(AcceptCatalogue(catalogueBytes, catalogueSig, pub.keys.publicKey, accepted, &error));
        const TUpgradeInfo entry = accepted.ReadUpgrade(0);
        EXPECT_FALSE(AcceptPackage(entry, package, QByteArray(), pub.keys.publicKey, &error));
        EXPECT_EQ(error, c.packageUnsigned);
        // The package bytes are signed with the stranger's secret key and checked against pub's
        // public key.
        EXPECT_FALSE(AcceptPackage(entry, package, SignBytes(ReadBytes(package), stranger.secretKey),
                                   pub.keys.publicKey, &error));
        EXPECT_EQ(error, c.packageForeign);
        // The other package carries a valid signature from pub's key, so the only thing left to
        // refuse it is that it does not match the catalogue entry.
        EXPECT_FALSE(AcceptPackage(entry, otherPackage, ReadBytes(SignatureFileName(otherPackage)),
                                   pub.keys.publicKey, &error));
        EXPECT_TRUE(error.startsWith(c.packageOther)) << error.toStdString();
        EXPECT_TRUE(AcceptPackage(entry, package, packageSig, pub.keys.publicKey, &error)) << error.toStdString();
    }
}

// A package the updater cannot be taken from says why in the user's
// language: a damaged archive, or a program folder that takes no more.
TEST_F(UpgradeMessageTest, UpdaterThatCannotBeExtractedIsToldInTheUsersLanguage)
{
    // Checks extraction failures: a damaged archive, and a program folder that cannot take the
    // updater's 200 KiB.
    TdmHelvora& dm = Module();
    Publisher pub;
    const QString package = pub.Build({{QStringLiteral("update.exe"), QByteArray(200 * 1024, 'u')}});
    const QString damaged = pub.dir.filePath(QStringLiteral("damaged.zip"));
    QByteArray bytes = ReadBytes(package);
    // Keeps the first half of the package. For an archive of N bytes, N - N/2 bytes remain,
    // cutting off the archive's end.
    bytes.chop(bytes.size() / 2);
    ASSERT_TRUE(WriteBytes(damaged, bytes));
    QTemporaryDir program;
    const QString target = QDir::toNativeSeparators(program.filePath(QStringLiteral("update.exe")));
    const struct {
        int language;
        QString damaged, full;
    } cases[] = {
        {0, QStringLiteral("Le programme de mise à jour ne peut pas être tiré du paquet %1\u00a0: le paquet est endommagé.")
                .arg(QDir::toNativeSeparators(damaged)),
         QStringLiteral(u"Le fichier «\u00a0%1\u00a0» ne peut pas être enregistré\u00a0: ").arg(target)},
        {1, QStringLiteral("Das Aktualisierungsprogramm kann nicht aus dem Paket %1 entpackt werden: Das Paket ist "
                           "beschädigt.")
                .arg(QDir::toNativeSeparators(damaged)),
         QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: ").arg(target)},
    };
    // Returns the message of the EHelvora that ExtractUpdater throws, or an empty text when it
    // throws none.
    auto messageOf = [&](const QString& file) {
        try {
            ExtractUpdater(file, program.path());
        } catch (const EHelvora& e) {
            return e.message();
        }
        return QString();
    };
    for (const auto& c : cases) {
        dm.Translator().SetLanguage(c.language);
        EXPECT_EQ(messageOf(damaged), c.damaged);
        QString full;
        {
            // The limit lives only in this block, so the checks after it, and the next language,
            // write normally. At 64 KiB it is below the 200 KiB updater, so the write of
            // update.exe cannot complete.
            TShortWrites limit(64 * 1024);
            if (!limit.Active())
                GTEST_SKIP() << "no file size limit on this system";
            full = messageOf(package);
        }
        EXPECT_TRUE(full.startsWith(c.full)) << full.toStdString();
        // A failed extraction must leave no partial update.exe behind.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// The updater in the package is bin/UPDATE.EXE. It comes out as update.exe directly in the program
// folder, without bin/, and replaces the "old" file already there.
TEST(UpgradeUpdater, ExtractedIntoTheProgramFolderWithItsRunBit)
{
    Publisher pub;
    const QString package = pub.Build({{QStringLiteral("bin/UPDATE.EXE"), "#!/bin/sh\necho new\n"},
                                       {QStringLiteral("dico.kbm"), "dico"}});
    QTemporaryDir program;
    ASSERT_TRUE(WriteBytes(program.filePath(QStringLiteral("update.exe")), "old"));
    const QString updater = ExtractUpdater(package, program.path());
    EXPECT_EQ(updater, program.filePath(QStringLiteral("update.exe")));
    EXPECT_EQ(ReadBytes(updater), QByteArray("#!/bin/sh\necho new\n"));
    EXPECT_TRUE(QFileInfo(updater).isExecutable());
    // Only the updater comes out of the package.
    EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("dico.kbm"))));
    EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("bin"))));

    Publisher without;
    const QString plain = without.Build({{QStringLiteral("dico.kbm"), "dico"}});
    // A package without an updater gives an empty path rather than an exception.
    EXPECT_TRUE(ExtractUpdater(plain, program.path()).isEmpty());
}

TEST(UpgradeHandOver, LockHeldByAnotherInstanceIsReported)
{
    // A unique name per run, so parallel or leftover runs never share a lock file.
    const QString name = QStringLiteral("helvora-test-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // Another holder of the same lock file. While it holds the lock, this process must neither
        // acquire the lock nor believe it holds it.
        QLockFile other(UpgradeLockFile(name));
        ASSERT_TRUE(other.tryLock(0));
        EXPECT_EQ(AcquireUpgradeLock(name), TUpgradeLock::HeldElsewhere);
        EXPECT_FALSE(UpgradeLockHeld());
    }
    // Once the other holder's scope ends, the lock is free. A second Acquire by the same process
    // also reports Acquired.
    EXPECT_EQ(AcquireUpgradeLock(name), TUpgradeLock::Acquired);
    EXPECT_EQ(AcquireUpgradeLock(name), TUpgradeLock::Acquired);
    EXPECT_TRUE(UpgradeLockHeld());
    // A third party cannot take the lock while this process holds it, and can once
    // ReleaseUpgradeLock has run.
    QLockFile late(UpgradeLockFile(name));
    EXPECT_FALSE(late.tryLock(0));
    ReleaseUpgradeLock();
    EXPECT_TRUE(late.tryLock(0));
}

// The folder, lock and program paths contain spaces, quotes, a semicolon and $(id). They must
// arrive as separate list entries exactly as written, never through a shell.
TEST(UpgradeHandOver, UpdaterGetsItsArgumentsAsAListInTheProgramFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("my program"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lock = dir.filePath(QStringLiteral("a \"quoted\" lock;rm -rf x.lock"));
    const QString programFile = folder + QStringLiteral("/helvora $(id)");

    QString program, working;
    QStringList arguments;
    // The injected starter only records what it is given. SetUpdaterStarter(nullptr) afterwards
    // puts the real start back.
    SetUpdaterStarter([&](const QString& p, const QStringList& a, const QString& w) {
        program = p;
        arguments = a;
        working = w;
        return true;
    });
    EXPECT_TRUE(StartUpdater(folder, lock, programFile));
    SetUpdaterStarter(nullptr);
    EXPECT_EQ(program, folder + QStringLiteral("/update.exe"));
    EXPECT_EQ(arguments, (QStringList{lock, programFile}));
    // The working folder is the program folder with a trailing slash.
    EXPECT_EQ(working, folder + QLatin1Char('/'));

    // The real start runs a stand-in updater that records what it was given.
    const QString script = folder + QStringLiteral("/update.exe");
    // The script writes its working folder and then each argument on a line of their own. It
    // writes to args.part and renames it to args.txt, so the poll below never reads a half-written
    // file.
    ASSERT_TRUE(WriteBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > args.part && mv args.part args.txt\n"));
    QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(StartUpdater(folder, lock, programFile));
    const QString recorded = folder + QStringLiteral("/args.txt");
    // Waits at most 500 × 10 ms = 5 s for the detached script.
    for (int i = 0; i < 500 && !QFile::exists(recorded); ++i)
        QThread::msleep(10);
    // The recorded working folder is compared with the folder's canonical path, while the two
    // arguments must match exactly.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(recorded)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QDir(folder).canonicalPath(), lock, programFile}));
    // When the folder does not exist, StartUpdater returns false.
    EXPECT_FALSE(StartUpdater(dir.filePath(QStringLiteral("nowhere")), lock, programFile));
}
