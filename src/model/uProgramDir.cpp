#include "uProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& OverrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString ProgramDir()
{
    if (!OverrideDir().isEmpty())
        return OverrideDir();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void SetProgramDir(const QString& dir)
{
    OverrideDir() = dir;
}

QString ProgramFile(const QString& relative)
{
    return QDir(ProgramDir()).filePath(relative);
}

QString ProjectWorkFolder(const QString& projectFileName, const QString& subFolder)
{
    const QString name = QDir::fromNativeSeparators(projectFileName);
    QString base;
    if (!name.isEmpty() && (QFileInfo(name).isAbsolute() || name.contains(QLatin1Char('/'))))
        base = QFileInfo(name).absolutePath();
    else
        base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(QDir(base).filePath(subFolder));
}
