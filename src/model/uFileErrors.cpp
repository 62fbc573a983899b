// Reasons of file failures in the user's language (see the header).
#include "uFileErrors.h"

#include "uCoreServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

using core_texts::Tr;

namespace {

// These reason texts complete the "%2" of the failure messages below.
QString FolderMissing() { return Tr("FileReasonFolderMissing", QStringLiteral("son dossier n'existe pas")); }
QString NoPermission()
{
    return Tr("FileReasonNoPermission", QStringLiteral("vous n'avez pas l'autorisation nécessaire"));
}
QString DiskFull() { return Tr("FileReasonDiskFull", QStringLiteral("le disque est plein")); }
QString DiskReadOnly()
{
    return Tr("FileReasonDiskReadOnly", QStringLiteral("le disque est protégé en écriture"));
}

// The reason that the system's error number gives on its own; empty when
// the number says nothing the user can act on.
QString ReasonOfNumber(TFileAccess access, int error)
{
    // EDQUOT and ETXTBSY are handled only on platforms that define them.
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return DiskFull();
    case EROFS:
        return DiskReadOnly();
    case EACCES:
    case EPERM:
        return NoPermission();
    // For reading, ENOENT means the file itself is missing. For writing, it means a folder on the
    // path is missing.
    case ENOENT:
        return access == TFileAccess::Read
            ? Tr("FileReasonFileMissing", QStringLiteral("il n'existe pas"))
            : FolderMissing();
    case ENOTDIR:
        return FolderMissing();
    case EISDIR:
        return Tr("FileReasonIsFolder", QStringLiteral("ce nom est celui d'un dossier"));
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return Tr("FileReasonInUse", QStringLiteral("il est utilisé par un autre programme"));
    case EMFILE:
    case ENFILE:
        return Tr("FileReasonTooManyFiles", QStringLiteral("trop de fichiers sont ouverts"));
    case EIO:
        return Tr("FileReasonDevice", QStringLiteral("le support de données signale une erreur"));
    case EFBIG:
        return Tr("FileReasonTooLarge", QStringLiteral("il est trop grand pour le disque"));
    default:
        return QString();
    }
}

} // namespace

// Inspects the file system first, in a fixed order, then falls back to the error number, then a
// numbered system text, and finally an unknown cause. A missing folder is tested before any file
// test, since no file can exist there. For example, writing an existing read-only file on a
// writable disk reports the read-only file even when the error number is EACCES.
QString FileFailureReason(TFileAccess access, const QString& fileName, int systemError)
{
    // A full disk shows only in the error number.
    if (systemError == ENOSPC)
        return DiskFull();
    const QFileInfo file(fileName);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return FolderMissing();
    if (file.isDir())
        return Tr("FileReasonIsFolder", QStringLiteral("ce nom est celui d'un dossier"));
    if (access == TFileAccess::Read) {
        if (!file.exists())
            return Tr("FileReasonFileMissing", QStringLiteral("il n'existe pas"));
        if (!file.isReadable())
            return NoPermission();
    } else {
        // Invalid storage info skips both disk tests, so only the permission tests and the error
        // number remain.
        const QStorageInfo disk(folder.absoluteFilePath());
        if (disk.isValid() && disk.isReadOnly())
            return DiskReadOnly();
        if (file.exists() && !file.isWritable())
            return Tr("FileReasonFileReadOnly", QStringLiteral("le fichier est protégé en écriture"));
        if (!folder.isWritable())
            return Tr("FileReasonFolderReadOnly",
                      QStringLiteral("vous n'avez pas le droit d'écrire dans son dossier"));
        // A disk with zero bytes free counts as full even when the error number is not ENOSPC.
        if (disk.isValid() && disk.bytesAvailable() == 0)
            return DiskFull();
    }
    const QString reason = ReasonOfNumber(access, systemError);
    if (!reason.isEmpty())
        return reason;
    // A nonzero number that has no known reason is shown as the number itself.
    if (systemError != 0)
        return Tr("FileReasonSystem", QStringLiteral("erreur du système n° %1")).arg(systemError);
    return Tr("FileReasonUnknown", QStringLiteral("cause inconnue"));
}

QString FileFailureMessage(TFileAccess access, const QString& fileName, int systemError)
{
    const QString reason = FileFailureReason(access, fileName, systemError);
    const QString pattern = access == TFileAccess::Read
        ? Tr("FileCannotRead", QStringLiteral(u"Le fichier «\u00a0%1\u00a0» ne peut pas être lu\u00a0: %2."))
        : Tr("FileCannotWrite", QStringLiteral(u"Le fichier «\u00a0%1\u00a0» ne peut pas être enregistré\u00a0: %2."));
    // The path is shown with native separators, and the reason fills %2.
    return pattern.arg(QDir::toNativeSeparators(fileName), reason);
}

QString FolderFailureReason(const QString& folder, int systemError)
{
    if (systemError == ENOSPC)
        return DiskFull();
    // The nearest part of the path that exists tells what stood in the way.
    QFileInfo nearest(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // Climbs towards the root until some part of the path exists. The loop stops at the root, or
    // where a path is its own parent, so it always ends. For example, creating /a/b/c when only /a
    // exists stops at /a.
    while (!nearest.exists() && !nearest.isRoot() && nearest.absoluteFilePath() != nearest.absolutePath())
        nearest = QFileInfo(nearest.absolutePath());
    if (nearest.exists() && !nearest.isDir())
        return Tr("FolderReasonFileInPlace",
                  QStringLiteral("un fichier porte le nom d'un des dossiers de son chemin"));
    // The disk and permission tests apply only to an existing ancestor, not to the folder itself.
    // A folder that already exists goes straight to the error number.
    if (nearest.isDir() && nearest.absoluteFilePath() != QFileInfo(folder).absoluteFilePath()) {
        const QStorageInfo disk(nearest.absoluteFilePath());
        if (disk.isValid() && disk.isReadOnly())
            return DiskReadOnly();
        if (!nearest.isWritable())
            return NoPermission();
        if (disk.isValid() && disk.bytesAvailable() == 0)
            return DiskFull();
    }
    // Creating a folder counts as writing, so ENOENT reports a missing folder.
    const QString reason = ReasonOfNumber(TFileAccess::Write, systemError);
    if (!reason.isEmpty())
        return reason;
    if (systemError != 0)
        return Tr("FileReasonSystem", QStringLiteral("erreur du système n° %1")).arg(systemError);
    return Tr("FileReasonUnknown", QStringLiteral("cause inconnue"));
}

QString FolderFailureMessage(const QString& folder, int systemError)
{
    return Tr("FolderCannotCreate", QStringLiteral("Le dossier «\u00a0%1\u00a0» ne peut pas être créé\u00a0: %2."))
        .arg(QDir::toNativeSeparators(folder), FolderFailureReason(folder, systemError));
}

QString FileTooLargeMessage(const QString& fileName, qint64 size, qint64 limit)
{
    // Rounds up to whole megabytes: 1 byte gives 1, 1048576 bytes give 1, 1048577 bytes give 2,
    // and 0 gives 0.
    const auto megabytes = [](qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); };
    return Tr("FileTooLarge",
              QStringLiteral(u"Le fichier «\u00a0%1\u00a0» est trop grand pour être lu (%2 Mo, au plus %3 Mo)\u00a0: "
                             u"il est endommagé ou n'est pas un fichier du programme"))
        .arg(QDir::toNativeSeparators(fileName), megabytes(size), megabytes(limit));
}
