/*
 * These are the helpers of the program's online update. They find where packages come from (a
 * local folder or a download address), choose the program files a package ships and the folder
 * packages are built relative to, and check the publisher's signature on the catalogue and on each
 * package before either is used. They also extract the updater from a package and start it, and
 * hold a single lock per process so that one upgrade runs at a time. The held lock and an optional
 * replacement for the process launch are static state shared by the functions below.
 */
#include "uUpgrade.h"

#include "model/uCoreServices.h"
#include "model/uFileErrors.h"

#include "uProgramDir.h"
#include "uShellSettings.h"
#include "uUpgradeSignature.h"
#include "uZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <memory>

using core_texts::Tr;

namespace {

// The publisher's download folder built into the program (the build option
// HELVORA_UPGRADE_BASE sets it); the placeholder answers nothing, so that the
// wizard finds no update until a publisher names a real address.
#ifdef HELVORA_UPGRADE_BASE
const char kDefaultDownloadBase[] = HELVORA_UPGRADE_BASE;
#else
const char kDefaultDownloadBase[] = "https://www.drel.example/helvora/update/";
#endif

// Folders beside the program that ship whole, named as the program reads
// them.
const char* const kShippedFolders[] = {"CLM", "GLZ", "MCT", "SBEM", "reports", "help", "examples"};

// Files of the program folder that are not the program's: what a user, a
// developer, a download or the build leaves there.
bool ShippedTopFile(const QString& name)
{
    // Excluded are dev.ini in any letter case, the downloaded update package, and names with
    // signature, catalogue, backup, lock, build or temporary endings. UpgradeFileList also applies
    // this test to files inside the shipped folders, by their bare name.
    if (name.compare(QLatin1String("dev.ini"), Qt::CaseInsensitive) == 0 || name == kUpdatePackageName)
        return false;
    for (const char* ending : {".sig", "-upgrades.xml", ".bak", ".lock", ".cmake", ".tmp"})
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return false;
    return true;
}

bool UserFile(const QString& relative)
{
    // The patterns from UserFileNames are wildcards, matched without regard to case against the
    // path relative to the program folder; a top-level file is tested by its bare name. Each call
    // builds the expressions anew.
    for (const QString& pattern : UserFileNames()) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(relative).hasMatch())
            return true;
    }
    return false;
}

QString WithSlash(const QString& folder)
{
    // An empty folder stays empty rather than becoming "/".
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::unique_ptr<QLockFile>& HeldLock()
{
    // A single lock for the whole process, shared by AcquireUpgradeLock, ReleaseUpgradeLock and
    // UpgradeLockHeld; destroying it unlocks the file.
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

EFileError DamagedPackage(const QString& packageFile)
{
    return EFileError(Tr("UpgPackageDamaged", QStringLiteral("Le programme de mise à jour ne peut pas être tiré du "
                                                             "paquet %1\u00a0: le paquet est endommagé."))
                          .arg(QDir::toNativeSeparators(packageFile)));
}

TUpdaterStarter& Starter()
{
    // Empty by default; StartUpdater then starts the process itself.
    static TUpdaterStarter starter;
    return starter;
}

} // namespace

QString UpgradeLocalFolder(const QString& upgradePath)
{
    const QString path = upgradePath.trimmed();
    if (path.isEmpty())
        return QString();
    const QUrl url(path);
    if (url.isLocalFile())
        return QDir::cleanPath(url.toLocalFile());
    if (!url.scheme().isEmpty() && url.scheme().size() > 1)
        return QString();   // an address, not a folder ("C:" is a drive)
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

QString UpgradeDownloadBase(const QString& upgradePath)
{
    const QString folder = UpgradeLocalFolder(upgradePath);
    // A local folder becomes a file address ending in a slash, so that package names can be
    // appended to it.
    if (!folder.isEmpty())
        return QUrl::fromLocalFile(WithSlash(QFileInfo(folder).absoluteFilePath())).toString(QUrl::FullyEncoded);
    const std::unique_ptr<QSettings> settings = OpenSettings();
    // Otherwise the stored upgrade/downloadBase setting is used, then the built-in base; either
    // one gets a trailing slash.
    QString base = settings->value(QStringLiteral("upgrade/downloadBase")).toString().trimmed();
    if (base.isEmpty())
        base = QString::fromLatin1(kDefaultDownloadBase);
    return WithSlash(base);
}

QString UpgradeProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString UpgradeCatalogueName(const QString& programName)
{
    return programName + QStringLiteral("-upgrades.xml");
}

QStringList UpgradeFileList(const QString& programFolder, const QString& programFile)
{
    const QString folder = WithSlash(QDir::fromNativeSeparators(programFolder));
    const QString program = QDir::cleanPath(QFileInfo(programFile).absoluteFilePath());
    // The program file comes first and stays first; only the files found after it are sorted.
    QStringList files{programFile};
    QStringList found;
    const QDir base(folder);
    for (const QFileInfo& info : base.entryInfoList(QDir::Files, QDir::Name)) {
        // Among the top-level files, the program itself, names that ShippedTopFile refuses and
        // user files are left out.
        if (QDir::cleanPath(info.absoluteFilePath()) != program && ShippedTopFile(info.fileName())
            && !UserFile(info.fileName()))
            found << folder + info.fileName();
    }
    for (const char* name : kShippedFolders) {
        // Each shipped folder is walked to any depth; a folder that does not exist yields nothing.
        QDirIterator it(folder + QLatin1String(name), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir::cleanPath(it.next());
            const QString relative = base.relativeFilePath(file);
            if (!UserFile(relative) && ShippedTopFile(QFileInfo(file).fileName()))
                found << folder + relative;
        }
    }
    std::sort(found.begin(), found.end());
    return files << found;
}

QString UpgradePackageBase(const QString& programFolder, const QString& programFile)
{
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    QString common = QDir::cleanPath(QFileInfo(programFile).absolutePath());
    // The loop climbs from the program file's folder until it reaches the program folder or one of
    // its parents. With folder /opt/app and program /opt/app/bin/app, /opt/app/bin fails both
    // tests and /opt/app is taken. At the file-system root path() returns the same text, and the
    // loop stops.
    while (common != folder && !folder.startsWith(WithSlash(common))) {
        const QString up = QFileInfo(common).path();
        if (up == common)
            break;
        common = up;
    }
    return WithSlash(common);
}

bool AcceptCatalogue(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey,
                     TUpgradesXML& catalogue, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The signature is checked before any parsing, so unsigned bytes, or bytes signed with another
    // key, never reach the XML reader.
    if (signature.isEmpty())
        return refuse(Tr("UpgCatalogueNotSigned", QStringLiteral("Le catalogue des mises à jour n'est pas signé.")));
    if (!VerifyBytes(bytes, signature, publicKey))
        return refuse(Tr("UpgCatalogueBadSignature",
                         QStringLiteral("Le catalogue des mises à jour ne porte pas la signature de l'éditeur.")));
    try {
        // The bytes are parsed into a local catalogue first, so a parse error leaves the caller's
        // catalogue as it was and reports the exception's message.
        TUpgradesXML parsed;
        parsed.LoadFromBytes(bytes, UpgradeCatalogueName(UpgradeProgramName()));
        catalogue = std::move(parsed);
    } catch (const EHelvora& e) {
        return refuse(e.message());
    }
    if (error)
        error->clear();
    return true;
}

bool AcceptPackage(const TUpgradeInfo& entry, const QString& packageFile, const QByteArray& signature,
                   const QByteArray& publicKey, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The signature over the whole file is checked first. Only a signed package goes on to
    // CheckUpgradePackage, whose result and error text are returned.
    if (signature.isEmpty())
        return refuse(Tr("UpgPackageNotSigned", QStringLiteral("Le paquet de mise à jour %1 n'est pas signé."))
                          .arg(entry.name));
    if (!VerifyFile(packageFile, signature, publicKey))
        return refuse(Tr("UpgPackageBadSignature",
                         QStringLiteral("Le paquet de mise à jour %1 ne porte pas la signature de l'éditeur."))
                          .arg(entry.name));
    return CheckUpgradePackage(entry, packageFile, error);
}

bool FolderWritable(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Writability is proved by creating a file; QTemporaryFile removes it again when the probe
    // goes out of scope.
    QTemporaryFile probe(WithSlash(folder) + QStringLiteral("write-test-XXXXXX"));
    return probe.open();
}

QString UpgradeDownloadFolder(const QString& programFolder)
{
    if (FolderWritable(programFolder))
        return WithSlash(programFolder);
    // This is the fallback when the program folder cannot be written: an update folder under the
    // application's local data, created when needed.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/update");
    QDir().mkpath(own);
    return WithSlash(own);
}

QString ExtractUpdater(const QString& packageFile, const QString& programFolder)
{
    const QString target = WithSlash(programFolder) + kUpdaterFileName;
    // The archive's own words are not the user's: a file that cannot be read
    // or written is told as such, anything else as a damaged package.
    try {
        tZipFile archive;
        archive.Open(packageFile);
        const int index = archive.FindEntry(kUpdaterFileName);
        // A package without an updater gives an empty name rather than an error.
        if (index < 0)
            return QString();
        // An old updater is removed first; if it cannot be removed, that is reported as a failure
        // to write that file.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw EFileError(FileFailureMessage(TFileAccess::Write, target, errno));
        // The updater goes straight into the program folder, whatever folder
        // it has inside the archive.
        archive.RestoreFolders = false;
        archive.ExtractTo(index, kUpdaterFileName, programFolder);
    } catch (const EZipFileAccess& e) {
        throw EFileError(e.UserMessage());
    } catch (const EZipFile&) {
        throw DamagedPackage(packageFile);
    } catch (const EZlibError&) {
        throw DamagedPackage(packageFile);
    }
    QFile updater(target);
    // Execute bits are added after extraction so that the extracted file can be started as a
    // program.
    updater.setPermissions(updater.permissions() | QFileDevice::ReadOwner | QFileDevice::ExeOwner
                           | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return target;
}

QString UpgradeLockName(const QString& programName)
{
    return programName + QStringLiteral("-upgrade");
}

QString UpgradeLockFile(const QString& programName)
{
    // For the program App this gives <temp folder>/App-upgrade.lock, so every instance that shares
    // the temp folder contends for one file.
    return QDir::tempPath() + QLatin1Char('/') + UpgradeLockName(programName) + QStringLiteral(".lock");
}

TUpgradeLock AcquireUpgradeLock(const QString& programName, int* errorNumber)
{
    std::unique_ptr<QLockFile>& held = HeldLock();
    const QString file = UpgradeLockFile(programName);
    // Asking again for the lock already held succeeds at once.
    if (held && held->isLocked() && held->fileName() == file)
        return TUpgradeLock::Acquired;
    // Any other lock held is released before trying, and it stays released if the new attempt
    // fails.
    held.reset();
    auto lock = std::make_unique<QLockFile>(file);
    lock->setStaleLockTime(0);
    // tryLock(0) returns at once instead of waiting for another holder to let go.
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return TUpgradeLock::Acquired;
    }
    // LockFailedError means another process holds the lock. Any other failure stores the QLockFile
    // error code (not errno) in errorNumber, which is left untouched on the other results.
    if (lock->error() == QLockFile::LockFailedError)
        return TUpgradeLock::HeldElsewhere;
    if (errorNumber)
        *errorNumber = int(lock->error());
    return TUpgradeLock::Failed;
}

void ReleaseUpgradeLock()
{
    HeldLock().reset();
}

bool UpgradeLockHeld()
{
    return HeldLock() && HeldLock()->isLocked();
}

void SetUpdaterStarter(TUpdaterStarter starter)
{
    Starter() = std::move(starter);
}

bool StartUpdater(const QString& programFolder, const QString& lockFile, const QString& programFile)
{
    const QString folder = WithSlash(programFolder);
    const QString program = folder + kUpdaterFileName;
    const QStringList arguments{lockFile, programFile};
    // An installed starter replaces the real launch. In both cases the updater gets the lock file
    // and the program file as arguments, and the program folder as its working folder.
    if (Starter())
        return Starter()(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}
