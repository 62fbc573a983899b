/*
 * Works out the folders the program reads from and writes to. Each of the three folders comes from
 * a process-wide override when one is set, else from Qt's standard locations, with a fallback when
 * those give nothing. The File helpers join a relative name onto the folder as it resolves at the
 * time of the call, so setting an override changes later results but not paths already built.
 * MoveUserFilesFromProgramDir reads both ProgramDir and UserDataDir, and ProjectWorkFolder falls
 * back to UserDataDir.
 */
#include "uProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Function-local statics are built on first use, so no static-initialisation order matters; an
// empty text means no override is set.
QString& OverrideDir()
{
    static QString dir;
    return dir;
}
QString& OverrideDataDir()
{
    static QString dir;
    return dir;
}
QString& OverrideDocumentsDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString ProgramDir()
{
    if (!OverrideDir().isEmpty())
        return OverrideDir();
    if (!QCoreApplication::instance())
        return QDir::currentPath();
    // The build tree keeps the files beside the program; an installed
    // program (prefix/bin) finds them in prefix/share/helvora.
    const QString dir = QCoreApplication::applicationDirPath();
    // The share folder is taken only when it holds dico.kbm and the executable's folder does not;
    // when neither holds it, the executable's folder is returned.
    if (!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("dico.kbm")))) {
        const QString shared = QDir::cleanPath(dir + QStringLiteral("/../share/helvora"));
        if (QFileInfo::exists(QDir(shared).filePath(QStringLiteral("dico.kbm"))))
            return shared;
    }
    return dir;
}

void SetProgramDir(const QString& dir)
{
    OverrideDir() = dir;
}

QString ProgramFile(const QString& relative)
{
    return QDir(ProgramDir()).filePath(relative);
}

QString UserDataDir()
{
    if (!OverrideDataDir().isEmpty())
        return OverrideDataDir();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".local/share/Drel/Helvora"));
    return dir;
}

void SetUserDataDir(const QString& dir)
{
    OverrideDataDir() = dir;
}

QString UserDataFile(const QString& relative)
{
    return QDir(UserDataDir()).filePath(relative);
}

QString UserDocumentsDir()
{
    if (!OverrideDocumentsDir().isEmpty())
        return OverrideDocumentsDir();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("Helvora"));
}

void SetUserDocumentsDir(const QString& dir)
{
    OverrideDocumentsDir() = dir;
}

QStringList UserFileNames()
{
    return {QStringLiteral("MCT/matcust.mt2"), QStringLiteral("MCT/compcust.cmt"),
            QStringLiteral("GLZ/customs.GL3"), QStringLiteral("perso.ini"),
            QStringLiteral("perso.*.ini"),     QStringLiteral("proxy.dat"),
            QStringLiteral("batchtest.txt")};
}

QStringList MoveUserFilesFromProgramDir()
{
    QStringList problems;
    const QDir program(ProgramDir());
    const QDir user(UserDataDir());
    if (program.absolutePath() == user.absolutePath())
        return problems;
    QStringList files;
    for (const QString& name : UserFileNames()) {
        // A name with '*' is expanded against the program folder: "perso.*.ini" has path "." and
        // pattern "perso.*.ini", so each match comes back as "./perso.x.ini", whose "./" the next
        // loop strips.
        if (!name.contains(u'*')) {
            files << name;
            continue;
        }
        const QFileInfo pattern(name);
        const QDir folder(program.filePath(pattern.path()));
        for (const QString& found : folder.entryList({pattern.fileName()}, QDir::Files))
            files << QDir(pattern.path()).filePath(found);
    }
    for (const QString& relative : files) {
        QString name = relative;
        if (name.startsWith(QLatin1String("./")))
            name = name.mid(2);
        const QString from = program.filePath(name);
        const QString to = user.filePath(name);
        // A missing source or an existing target is skipped, so a file the user already has is
        // never overwritten and a second run moves nothing more.
        if (!QFileInfo(from).isFile() || QFileInfo::exists(to))
            continue;
        // The size comparison catches a short copy; on any failure the partial target is removed
        // so that a later run tries again.
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)
            || QFileInfo(to).size() != QFileInfo(from).size()) {
            QFile::remove(to);
            problems << QStringLiteral("%1 -> %2").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
            continue;
        }
        QFile::remove(from);   // a read-only program folder keeps its copy
    }
    return problems;
}

QString ProjectWorkFolder(const QString& projectFileName, const QString& subFolder)
{
    const QString name = QDir::fromNativeSeparators(projectFileName);
    QString base;
    // A name with a folder part places the work folder beside the project, while a bare or empty
    // name falls back to the user data folder: "a.prj" with "Results" gives UserDataDir()/Results.
    if (!name.isEmpty() && (QFileInfo(name).isAbsolute() || name.contains(QLatin1Char('/'))))
        base = QFileInfo(name).absolutePath();
    else
        base = UserDataDir();
    return QDir::cleanPath(QDir(base).filePath(subFolder));
}
