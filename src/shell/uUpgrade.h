#pragma once
// The program's side of the online update, without network and windows: what
// a downloaded catalogue or package must prove before it is used, the updater
// taken out of a package, the hand-over lock and the start of the updater.
//
// The wizard downloads "<program>-upgrades.xml" and "<package>" from the
// download base, each with its signature "<file>.sig" (see uUpgradeSignature.h).
// A package is used only when its own signature holds and it matches the size
// and checksum of its entry in a catalogue whose signature holds too. From an
// accepted package only the updater "update.exe" is extracted, into the
// program folder; the updater is started with the hand-over lock file and the
// program's path, and replaces the program files once the program has ended
// and the lock is free.
#include "uUpgradesXML.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

inline const QString kUpdaterFileName = QStringLiteral("update.exe");
inline const QString kUpdatePackageName = QStringLiteral("update.bin");

// The local folder named by the developer setting upgradePath (a folder or a
// "file:" URL); empty when the setting is empty or names a remote address.
QString UpgradeLocalFolder(const QString& upgradePath);
// The download base, always ending with "/": the folder of the developer
// setting upgradePath as a "file:" URL when it names one (the publisher tries
// the packages of the update folder before they go on line), else the
// setting "upgrade/downloadBase" when set, else the publisher's address built
// into the program.
QString UpgradeDownloadBase(const QString& upgradePath = QString());
// The running program's file name without extension.
QString UpgradeProgramName();
// "<program>-upgrades.xml".
QString UpgradeCatalogueName(const QString& programName);

// The program's updatable files: the program file, then every file that
// ships beside it, in name order: the files at the top of the program folder
// and everything in its folders CLM, GLZ, MCT, SBEM, reports, help and
// examples. Left out are the user's own files (UserFileNames), the developer
// settings "dev.ini", downloads, signatures, catalogues, backups and the
// build's own files.
QStringList UpgradeFileList(const QString& programFolder, const QString& programFile);
// The folder a package's entries are named relative to: the program folder
// when the program file is inside it (the build's program folder), else the
// nearest folder that holds both (the installation prefix of prefix/bin and
// prefix/share/helvora). Ends with "/".
QString UpgradePackageBase(const QString& programFolder, const QString& programFile);

// Parses a downloaded catalogue once its signature holds. False with the
// reason in *error otherwise (the catalogue is left unchanged).
bool AcceptCatalogue(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey,
                     TUpgradesXML& catalogue, QString* error = nullptr);
// Checks a downloaded package: its signature, then its size and checksum
// against its entry of the accepted catalogue.
bool AcceptPackage(const TUpgradeInfo& entry, const QString& packageFile, const QByteArray& signature,
                   const QByteArray& publicKey, QString* error = nullptr);

// True when a file can be created in the folder.
bool FolderWritable(const QString& folder);
// Where a package is downloaded: the program folder when it is writable, else
// the user's own data folder (created when needed).
QString UpgradeDownloadFolder(const QString& programFolder);

// Extracts "update.exe" (any letter case, any folder of the archive) into the
// program folder, replacing an older one, and makes it executable. Returns
// its path, or an empty text when the package holds no updater. Raises
// EFileError with a message in the user's language: a file that cannot be
// read or written, or a damaged package.
QString ExtractUpdater(const QString& packageFile, const QString& programFolder);

// ---- Hand-over lock ----
// "<program>-upgrade", and the lock file of that name in the temporary folder.
QString UpgradeLockName(const QString& programName);
QString UpgradeLockFile(const QString& programName);

enum class TUpgradeLock { Acquired, HeldElsewhere, Failed };
// Takes the hand-over lock for the rest of the program's life (already held
// by this program counts as acquired). On Failed, *errorNumber is the lock's
// error code.
TUpgradeLock AcquireUpgradeLock(const QString& programName, int* errorNumber = nullptr);
void ReleaseUpgradeLock();
bool UpgradeLockHeld();

// ---- The updater ----
// Starts a program detached, with an argument list (no shell) and a working
// folder; true when it started.
using TUpdaterStarter =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;
// Replaces the starter (tests); an empty one returns to QProcess::startDetached.
void SetUpdaterStarter(TUpdaterStarter starter);
// Starts programFolder + "update.exe" with the lock file and the program's
// path as arguments, in the program folder.
bool StartUpdater(const QString& programFolder, const QString& lockFile, const QString& programFile);
