#include "uProgramDir.h"

#include <QCoreApplication>
#include <QDir>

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
