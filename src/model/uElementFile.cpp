// Line streams of project and model files.
#include "uElementFile.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uElement.h"
#include "uErrors.h"
#include "uHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Falls back to the French text when no core services exist, so messages can still be built
// without them.
QString Translated(const QString& key, const QString& frenchDefault)
{
    if (const TCoreServices* core = Core())
        return core->Translate(key, frenchDefault);
    return frenchDefault;
}

// " La version précédente est dans ..." for a project file that has the
// copy its last save replaced, else nothing.
QString BackupHint(const TBlockReader& file)
{
    const QFileInfo info(file.FileName());
    if (info.suffix().compare(QLatin1String("bld"), Qt::CaseInsensitive) != 0)
        return QString();
    const QString bak = info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
    if (!QFileInfo(bak).isFile())
        return QString();
    return QStringLiteral(". ")
           + Translated(QStringLiteral("FileNotEndedBak"),
                        QStringLiteral(u"La version précédente est dans «\u00a0%s\u00a0»"))
                 .replace(QStringLiteral("%s"), bak);
}

} // namespace

// Always throws: the message ends with the reader's position and, for a project file, where its
// previous version is.
void RaiseBlockNotEnded(const TBlockReader& file)
{
    throw EFormatError(Translated(QStringLiteral("FileNotEnded"),
                                  QStringLiteral(u"Fichier incomplet ou endommagé\u00a0: il se termine avant "
                                                 u"la fin de ses blocs et n'est pas lu"))
                       + file.Where() + BackupHint(file));
}

// An empty line counts as a value line, as does any line holding an '=' anywhere.
bool IsBlockValueLine(const QString& line)
{
    return line.isEmpty() || line.contains(QLatin1Char('='));
}

void RaiseDamagedLine(const TBlockReader& file)
{
    throw EFormatError(Translated(QStringLiteral("DamagedBlockLine"),
                                  QStringLiteral(u"Ligne endommagée\u00a0: ni début ni fin de bloc, "
                                                 u"ni clé = valeur"))
                       + file.Where() + BackupHint(file));
}

// True only for a line whose first space- or tab-separated token is BEGIN, in any case, followed
// by exactly one of the five top-level block names after trimming.
bool IsProjectBlockLine(const QString& line)
{
    QString rest = line;
    if (NextToken(rest, QStringLiteral(" \t")).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) != 0)
        return false;
    const QString block = rest.trimmed();
    for (const char* name : {"GLAZINGS", "MATERIALS", "METEO", "MODELS", "BUILDING"})
        if (block.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A line that does not start with BEGIN is reported as damaged, and that call throws. Otherwise
// the error names both the block still open and the BEGIN line that met it.
void RaiseLineInBlock(const TBlockReader& file, const QString& line, const QString& openLine)
{
    QString rest = line;
    if (NextToken(rest, QStringLiteral(" \t")).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) != 0)
        RaiseDamagedLine(file);
    throw EFormatError(Translated(QStringLiteral("BlockLeftOpen"),
                                  QStringLiteral(u"Bloc «\u00a0%1\u00a0» sans fin (END)\u00a0: il est encore ouvert "
                                                 u"à la ligne «\u00a0%2\u00a0»"))
                           .arg(openLine, line)
                       + file.Where() + BackupHint(file));
}

TBlockReader::TBlockReader(const QStringList& lines, int fileVersion, const QString& fileName)
    : m_lines(lines), m_version(fileVersion), m_fileName(fileName)
{
}

// A read failure throws EFileError with the reader's message. A warning from decoding is passed to
// the core services when they exist and is otherwise dropped. The bytes are kept whole and split
// into lines only as they are read.
TBlockReader TBlockReader::FromFile(const QString& fileName, int fileVersion)
{
    TBlockReader reader;
    QString error;
    QString warning;
    if (!ReadCp1252Bytes(fileName, reader.m_bytes, &error, &warning))
        throw EFileError(error);
    if (!warning.isEmpty())
        if (TCoreServices* core = Core())
            core->AddWarning(warning);
    reader.m_fromFile = true;
    reader.m_version = fileVersion;
    reader.m_fileName = fileName;
    return reader;
}

// When no decoding or renaming is needed, the stored string is returned directly instead of
// building one from a view.
QString TBlockReader::ReadLine()
{
    if (!AtEnd() && !m_fromFile && !Renames())
        return m_lines.at(m_next++);
    return ReadLineView().toString();
}

// At the end, an empty view is returned. A view into m_line holds only until the next read
// overwrites it. m_next counts lines for file input too, so that line numbers stay right.
QStringView TBlockReader::ReadLineView()
{
    if (AtEnd())
        return QStringView();
    if (!m_fromFile && !Renames())
        return m_lines.at(m_next++);
    if (!m_fromFile) {
        m_line = m_lines.at(m_next++);
    } else {
        ++m_next;
        DecodeCp1252(NextLine(m_bytes, m_pos), m_line);
    }
    Rename(m_line);
    return m_line;
}

// Only the value after the first '=' is searched. Keys starting with '{' are replaced wherever
// they occur there. Other keys are replaced only on the lines given below.
void TBlockReader::Rename(QString& line) const
{
    if (!Renames())
        return;
    const qsizetype value = line.indexOf(u'=');
    if (value < 0)
        return;
    // An unbraced identity (an old material number, a glazing's own text) is
    // a figure or a word like any other: it is renamed only where an element
    // names an entry of its kind.
    const QStringView key = QStringView(line).left(value).trimmed();
    const bool layerList = key.compare(u"U_Element_Type", Qt::CaseInsensitive) == 0;
    const bool glazingLine = key.compare(u"glz_type", Qt::CaseInsensitive) == 0
                             || key.compare(u"glz_type2", Qt::CaseInsensitive) == 0;
    const auto edge = [](QChar c) { return c == u',' || c.isSpace(); };
    // A material number must stand alone in the layer list. In "U_Element_Type=3,12", a rename of
    // "1" finds the "1" of "12" after the comma, but the "2" that follows is not a comma or space,
    // so it is skipped.
    const auto layerItem = [&line, value, &edge](qsizetype at, qsizetype size) {
        return (at == value + 1 || edge(line.at(at - 1))) && (at + size == line.size() || edge(line.at(at + size)));
    };
    // A glazing text is renamed only when it fills the whole value, apart from surrounding spaces.
    const auto wholeValue = [&line, value](qsizetype at, qsizetype size) {
        return QStringView(line).sliced(value + 1, at - value - 1).trimmed().isEmpty()
               && QStringView(line).sliced(at + size).trimmed().isEmpty();
    };
    const auto renameFrom = [&line, value](const QHash<QString, QString>& renamed, bool unbracedHere,
                                           const auto& whole) {
        for (auto it = renamed.cbegin(); it != renamed.cend(); ++it) {
            const bool braced = it.key().startsWith(u'{');
            if (!braced && !unbracedHere)
                continue;
            for (qsizetype at = line.indexOf(it.key(), value + 1, Qt::CaseInsensitive); at >= 0;) {
                if (!braced && !whole(at, it.key().size())) {
                    at = line.indexOf(it.key(), at + 1, Qt::CaseInsensitive);
                    continue;
                }
                line.replace(at, it.key().size(), it.value());
                // The search resumes after the inserted text, so a new name that contains the old
                // one is not renamed again.
                at = line.indexOf(it.key(), at + it.value().size(), Qt::CaseInsensitive);
            }
        }
    };
    renameFrom(m_renamedMaterials, layerList, layerItem);
    renameFrom(m_renamedGlazings, glazingLine, wholeValue);
}

// Returns nullptr when neither pass finds a model. Within each pass, the first pair read wins.
TElement* TBlockReader::ModelReadAs(const QString& name) const
{
    // The model the file named with that very text first: an older file
    // may hold "Mur" and "mur", one name by the rule of names.
    const QString text = ElementNameText(name);
    for (const auto& [nameInStream, model] : m_modelsRead)
        if (nameInStream == text)
            return model;
    const TNameIdentity identity(name);
    for (const auto& [nameInStream, model] : m_modelsRead)
        if (identity.Matches(nameInStream))
            return model;
    return nullptr;
}

// The file name is included only when one was given, as for readers built from lines in memory.
QString TBlockReader::Where() const
{
    if (m_fileName.isEmpty())
        return Translated(QStringLiteral("FileAtLine"), QStringLiteral(" (ligne %1)")).arg(LineNumber());
    return Translated(QStringLiteral("FileNameAtLine"), QStringLiteral(" (%1, ligne %2)"))
        .arg(m_fileName, QString::number(LineNumber()));
}

// The split is built once and cached. The list of line ends marks each break, and the next line
// starts two characters after each end, past the two-character line break.
const QStringList& TBlockWriter::Lines() const
{
    if (!m_linesKnown) {
        m_lines.clear();
        m_lines.reserve(static_cast<qsizetype>(m_lineEnds.size()));
        qsizetype start = 0;
        for (const qsizetype end : m_lineEnds) {
            m_lines.append(m_text.mid(start, end - start));
            start = end + 2;
        }
        m_linesKnown = true;
    }
    return m_lines;
}

// Emptying the list makes a second call do nothing until more elements are written.
void TBlockWriter::ClearWrittenModified()
{
    for (TElement* e : m_written)
        e->ClearModified();
    m_written.clear();
}

// Elements keep their modified state when the write fails, so a failed save loses no record of
// unsaved changes.
bool TBlockWriter::SaveToFile(const QString& fileName, QString* error)
{
    if (!WriteFileAtomic(fileName, EncodeCp1252(m_text), error))
        return false;
    ClearWrittenModified();
    return true;
}
