#include "uUpgrade.h"

#include "uShellSettings.h"
#include "uUpgradeSignature.h"
#include "uZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <memory>

namespace {

const char kDefaultDownloadBase[] = "https://www.drel.example/helvora/update/";

// Files beside the program that an update may replace, after the program itself.
const char* const kUpdatableFiles[] = {
    "dico.kbm", "update.exe", "helvora.chm", "HelvoraI.chm", "HelvoraD.chm",
    "clm/MeteoSpain.clm", "clm/MeteoItalia.clm", "clm/MeteoLuxeHV.clm", "clm/MeteoRoumanie.clm",
    "clm/MeteoFrance.clm", "mct/compfile.cmt", "mct/matfile.mt2", "comuni.csv", "sbem/brukl.dll",
    "sbem/sbem.exe", "sbem/BRUKL.log", "sbem/BEEMLib/ACTlibraryTab.lib", "sbem/BEEMLib/BEEMlibraryDef.lib",
    "sbem/BEEMLib/BEEMlibraryDefHVAC.lib", "sbem/BEEMLib/BEEMlibraryTab.lib",
    "sbem/BEEMLib/BRUKLlibraryDef.lib", "sbem/BEEMLib/BRUKLlibraryTab.lib",
    "sbem/BEEMLib/BEEMlibraryTabHVG.lib", "sbem/csv/brukl.csv", "sbem/csv/sbem.csv", "bld/@SBEMTest2.bld",
};

QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::unique_ptr<QLockFile>& HeldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

TUpdaterStarter& Starter()
{
    static TUpdaterStarter starter;
    return starter;
}

} // namespace

QString UpgradeDownloadBase()
{
    const std::unique_ptr<QSettings> settings = OpenSettings();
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
    QStringList files{programFile};
    for (const char* name : kUpdatableFiles)
        files << folder + QString::fromLatin1(name);
    return files;
}

bool AcceptCatalogue(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey,
                     TUpgradesXML& catalogue, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (signature.isEmpty())
        return refuse(QStringLiteral("The update catalogue is not signed"));
    if (!VerifyBytes(bytes, signature, publicKey))
        return refuse(QStringLiteral("The update catalogue does not bear the publisher's signature"));
    try {
        TUpgradesXML parsed;
        parsed.LoadFromBytes(bytes, QStringLiteral("update catalogue"));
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
    if (signature.isEmpty())
        return refuse(QStringLiteral("The update package %1 is not signed").arg(entry.name));
    if (!VerifyFile(packageFile, signature, publicKey))
        return refuse(QStringLiteral("The update package %1 does not bear the publisher's signature").arg(entry.name));
    return CheckUpgradePackage(entry, packageFile, error);
}

bool FolderWritable(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(WithSlash(folder) + QStringLiteral("write-test-XXXXXX"));
    return probe.open();
}

QString UpgradeDownloadFolder(const QString& programFolder)
{
    if (FolderWritable(programFolder))
        return WithSlash(programFolder);
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/update");
    QDir().mkpath(own);
    return WithSlash(own);
}

QString ExtractUpdater(const QString& packageFile, const QString& programFolder)
{
    tZipFile archive;
    archive.Open(packageFile);
    const int index = archive.FindEntry(kUpdaterFileName);
    if (index < 0)
        return QString();
    const QString target = WithSlash(programFolder) + kUpdaterFileName;
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw EFileError(QStringLiteral("%1 cannot be replaced").arg(target));
    // The updater goes straight into the program folder, whatever folder it
    // has inside the archive.
    archive.RestoreFolders = false;
    archive.ExtractTo(index, kUpdaterFileName, programFolder);
    QFile updater(target);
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
    return QDir::tempPath() + QLatin1Char('/') + UpgradeLockName(programName) + QStringLiteral(".lock");
}

TUpgradeLock AcquireUpgradeLock(const QString& programName, int* errorNumber)
{
    std::unique_ptr<QLockFile>& held = HeldLock();
    const QString file = UpgradeLockFile(programName);
    if (held && held->isLocked() && held->fileName() == file)
        return TUpgradeLock::Acquired;
    held.reset();
    auto lock = std::make_unique<QLockFile>(file);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return TUpgradeLock::Acquired;
    }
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
    if (Starter())
        return Starter()(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}
