// Line streams of project and model files.
#include "uElementFile.h"

#include "uCodepage.h"
#include "uElement.h"
#include "uErrors.h"

TBlockReader::TBlockReader(const QStringList& lines, int fileVersion, const QString& fileName)
    : m_lines(lines), m_version(fileVersion), m_fileName(fileName)
{
}

TBlockReader TBlockReader::FromFile(const QString& fileName, int fileVersion)
{
    QStringList lines;
    QString error;
    if (!ReadCp1252Lines(fileName, lines, &error))
        throw EFileError(error);
    return TBlockReader(lines, fileVersion, fileName);
}

QString TBlockReader::ReadLine()
{
    if (AtEnd())
        return QString();
    return m_lines.at(m_next++);
}

QString TBlockReader::Where() const
{
    if (m_fileName.isEmpty())
        return QStringLiteral(" (ligne %1)").arg(LineNumber());
    return QStringLiteral(" (%1, ligne %2)").arg(m_fileName).arg(LineNumber());
}

QString TBlockWriter::Text() const
{
    QString text;
    for (const QString& line : m_lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

void TBlockWriter::ClearWrittenModified()
{
    for (TElement* e : m_written)
        e->ClearModified();
    m_written.clear();
}

bool TBlockWriter::SaveToFile(const QString& fileName, QString* error)
{
    if (!WriteCp1252Lines(fileName, m_lines, error))
        return false;
    ClearWrittenModified();
    return true;
}
