// Why a file could not be read or written, as the user is told it: from the
// state of the file and its folder first, from the system's error number
// where only it knows (a full disk), never in the system's own words.
#include "uFileErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

// Gives gtest a readable form of QString in failure output, so a mismatched reason prints as text
// and not as the object's bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

TEST(FileErrors, TheReasonIsTheDictionarysWordsForWhatHappened)
{
    // The fixture is an empty file that exists, a folder with a file-like name, a path under a
    // folder that does not exist, and a missing file in an existing folder.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("house.bld"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.bld")));
    const QString missingFolder = dir.filePath(QStringLiteral("nowhere/house.bld"));
    const QString missingFile = dir.filePath(QStringLiteral("other.bld"));
    struct Case {
        TFileAccess access;
        QString file;
        int error;
        const char* reason;
    };
    // The folder's state outranks the error number: a missing folder is reported even with error
    // 0. EISDIR is told from the path being a folder. Disk full, permission (EACCES and EPERM
    // alike) and write protection have fixed words. Any other error number is shown by its number,
    // and 0 on an existing file gives an unknown cause.
    const Case cases[] = {
        {TFileAccess::Write, missingFolder, ENOENT, "son dossier n'existe pas"},
        {TFileAccess::Write, missingFolder, 0, "son dossier n'existe pas"},
        {TFileAccess::Read, missingFile, ENOENT, "il n'existe pas"},
        {TFileAccess::Write, dir.filePath(QStringLiteral("sub.bld")), EISDIR, "ce nom est celui d'un dossier"},
        {TFileAccess::Write, existing, ENOSPC, "le disque est plein"},
        {TFileAccess::Write, existing, EACCES, "vous n'avez pas l'autorisation nécessaire"},
        {TFileAccess::Write, existing, EPERM, "vous n'avez pas l'autorisation nécessaire"},
        {TFileAccess::Write, existing, EROFS, "le disque est protégé en écriture"},
        {TFileAccess::Write, existing, EPIPE, "erreur du système n° 32"},
        {TFileAccess::Write, existing, 0, "cause inconnue"},
    };
    // The path and error number streamed after the check name the case that failed.
    for (const Case& c : cases)
        EXPECT_EQ(FileFailureReason(c.access, c.file, c.error), QString::fromUtf8(c.reason))
            << c.file.toStdString() << " " << c.error;
    // The full message puts the reason into the read sentence, with no-break spaces inside the
    // quotes and before the colon, and shows the path with native separators.
    EXPECT_EQ(FileFailureMessage(TFileAccess::Read, missingFile, ENOENT),
              QStringLiteral(u"Le fichier «\u00a0%1\u00a0» ne peut pas être lu\u00a0: il n'existe pas.")
                  .arg(QDir::toNativeSeparators(missingFile)));
}

// A folder that cannot be made is told with what stood in the way, not as a
// folder that does not exist.
TEST(FileErrors, AFolderThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file named calc stands in the way of any folder path that runs through it.
    const QString file = dir.filePath(QStringLiteral("calc"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString free = dir.filePath(QStringLiteral("new/deeper"));
    struct Case {
        QString folder;
        int error;
        const char* reason;
    };
    // EEXIST on the file itself and ENOTDIR on a path below it both name the blocking file; on a
    // free path the other errors take the same words as for files.
    const Case cases[] = {
        {file, EEXIST, "un fichier porte le nom d'un des dossiers de son chemin"},
        {dir.filePath(QStringLiteral("calc/deeper")), ENOTDIR, "un fichier porte le nom d'un des dossiers de son chemin"},
        {free, EROFS, "le disque est protégé en écriture"},
        {free, EACCES, "vous n'avez pas l'autorisation nécessaire"},
        {free, ENOSPC, "le disque est plein"},
        {free, 0, "cause inconnue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderFailureReason(c.folder, c.error), QString::fromUtf8(c.reason))
            << c.folder.toStdString() << " " << c.error;
    // The folder message has the same shape as the file message, with the create verb and the
    // native-separator path.
    EXPECT_EQ(FolderFailureMessage(free, EACCES),
              QStringLiteral("Le dossier «\u00a0%1\u00a0» ne peut pas être créé\u00a0: vous n'avez pas l'autorisation nécessaire.")
                  .arg(QDir::toNativeSeparators(free)));
}
