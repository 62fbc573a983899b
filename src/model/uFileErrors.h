#pragma once
// Why a file could not be read or written, said in the user's language with
// the words of the dictionary (no permission, disk full, folder missing...),
// never with the system's or Qt's own text, which may stand in another
// language than the program's.
#include <QString>

enum class TFileAccess { Read, Write };

// The reason, found from the state of the file and its folder and from the
// system's error number of the failure (errno; 0 when not known).
QString FileFailureReason(TFileAccess access, const QString& fileName, int systemError = 0);

// The whole message: "<file> cannot be read/written: <reason>".
QString FileFailureMessage(TFileAccess access, const QString& fileName, int systemError = 0);

// Why a folder (with the folders above it) could not be made: a file that
// stands where one of the folders should be, a read-only disk, no right to
// write in the nearest folder that exists, or the system's error number.
QString FolderFailureReason(const QString& folder, int systemError = 0);

// The whole message: "<folder> cannot be created: <reason>".
QString FolderFailureMessage(const QString& folder, int systemError = 0);

// "<file> is too large to be read (<size> MB, at most <limit> MB)...", sizes
// in bytes, shown rounded up to MB.
QString FileTooLargeMessage(const QString& fileName, qint64 size, qint64 limit);
