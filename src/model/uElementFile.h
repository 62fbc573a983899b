#pragma once
// Line streams of project and model files.
//
// TBlockReader hands out the lines of one file (or of a text) one by one and
// carries the file version of that stream: values are unescaped only when the
// stream's version is 2 or more. The shell sets it from the "FILE_VERSION="
// header line of the file it reads.
//
// TBlockWriter collects the lines of a file in memory. Saving writes the file
// whole or not at all (the old file stays when it fails); only after a
// successful save are the modified flags of the elements written cleared.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

class TElement;

// The current file version written in project headers.
constexpr int CurrentFileVersion = 2;

class TBlockReader {
public:
    TBlockReader() = default;
    // Lines of a text; fileName only names the stream in messages.
    TBlockReader(const QStringList& lines, int fileVersion, const QString& fileName = QString());
    // Reads a Windows-1252 file; raises EFileError naming the file when it
    // cannot be read.
    static TBlockReader FromFile(const QString& fileName, int fileVersion);

    bool AtEnd() const { return m_fromFile ? m_pos >= m_bytes.size() : m_next >= m_lines.size(); }
    // The next line (empty at the end).
    QString ReadLine();
    // The same as a view, valid until the next line is read: no text is
    // made for it.
    QStringView ReadLineView();
    // 1-based number of the line last read (0 before the first).
    int LineNumber() const { return static_cast<int>(m_next); }
    int FileVersion() const { return m_version; }
    void SetFileVersion(int version) { m_version = version; }
    const QString& FileName() const { return m_fileName; }
    // " (file, ligne n)" for messages about the line last read.
    QString Where() const;

    // The models the stream's models block brought, under the names the
    // stream gives them: an element block of the same stream that names a
    // model binds to the stream's own model, whatever the model list renamed
    // it to (a merge reads models that the open project has namesakes of).
    void NoteModelRead(const QString& nameInStream, TElement* model)
    {
        m_modelsRead.append({nameInStream, model});
    }
    // The first model noted under that very text, else the first noted
    // under the name (SameElementName), or nullptr.
    TElement* ModelReadAs(const QString& name) const;

    // The name an element's block gives, as the file holds it (before it is
    // made the name the element bears): the file's link names name it so.
    void NoteNameRead(const TElement* element, const QString& name) { m_namesRead.insert(element, name); }
    // The name noted for the element; fallback when none was.
    QString NameRead(const TElement* element, const QString& fallback) const
    {
        return m_namesRead.value(element, fallback);
    }

    // A value of the stream did not read and the reading put one in its
    // place: the project read is changed.
    void NoteValuePutInPlace() { m_valuesPutInPlace = true; }
    bool ValuesPutInPlace() const { return m_valuesPutInPlace; }

    // The library entries of a merged stream that were kept apart from the
    // open project's under identities of their own (upper-cased identity as
    // the stream gives it -> the new one), materials and glazings apart:
    // every value read from then on names the new identity in place of the
    // old. A braced identity is renamed wherever a value names it; an
    // unbraced one only where an element names an entry of its kind: a
    // material as a whole item of a layer list, a glazing as the whole value
    // of a glazing line.
    void SetRenamedIdentities(const QHash<QString, QString>& materials, const QHash<QString, QString>& glazings)
    {
        m_renamedMaterials = materials;
        m_renamedGlazings = glazings;
    }

private:
    // The lines of a text, or the bytes of a file (its lines decoded one by
    // one as they are read, from m_pos on).
    bool m_fromFile = false;
    QStringList m_lines;
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    QString m_line;                 // the line of ReadLineView from a file
    qsizetype m_next = 0;           // lines read
    int m_version = -1;
    QString m_fileName;
    QList<std::pair<QString, TElement*>> m_modelsRead;
    QHash<const TElement*, QString> m_namesRead;
    bool m_valuesPutInPlace = false;
    QHash<QString, QString> m_renamedMaterials;
    QHash<QString, QString> m_renamedGlazings;
    bool Renames() const { return !m_renamedMaterials.isEmpty() || !m_renamedGlazings.isEmpty(); }
    void Rename(QString& line) const;
};

// The load warning for a name a reading made in place of the file's: the
// open project's element (a merge) or one read before from the same file
// bore it.
void WarnNameMadeOnRead(const QString& nameInFile, const QString& madeName, bool projectBoreIt);

// Raises EFormatError: the stream ended before the END line of an open block.
// The file is cut or damaged; the message names it, its last line and the
// ".bak" copy beside it when there is one.
[[noreturn]] void RaiseBlockNotEnded(const TBlockReader& file);

// True for a line that a block may hold besides its BEGIN and END lines: an
// empty line or a "key = value" line (the line trimmed of blanks).
bool IsBlockValueLine(const QString& line);
// Raises EFormatError for the line last read: inside a block it is neither a
// BEGIN, an END nor a "key = value" line (a damaged byte in a BEGIN or END
// line, a stray text).
[[noreturn]] void RaiseDamagedLine(const TBlockReader& file);
// True for the BEGIN line of one of a project file's own blocks (GLAZINGS,
// MATERIALS, METEO, MODELS, BUILDING), the line trimmed of blanks: inside a
// library block it shows that the block was left open.
bool IsProjectBlockLine(const QString& line);
// Raises EFormatError for the line last read (the line trimmed of blanks),
// where the block opened by openLine expects "key = value" or its END: a
// BEGIN line names the block left open without its END, any other line is
// damaged (RaiseDamagedLine).
[[noreturn]] void RaiseLineInBlock(const TBlockReader& file, const QString& line, const QString& openLine);

class TBlockWriter {
public:
    void WriteLine(const QString& line) { WriteLineParts(line); }
    // One line made of the parts one after the other, with no text built in
    // between (the key lines of the elements).
    template <typename... Parts>
    void WriteLineParts(const Parts&... parts)
    {
        (m_text.append(parts), ...);
        m_text.append(QLatin1String("\r\n"));
        m_lineEnds.push_back(m_text.size() - 2);
        m_linesKnown = false;
    }
    // The lines written (taken apart at their ends, not at line breaks inside
    // a line).
    const QStringList& Lines() const;
    // CR LF joined text of the lines (each line ended).
    const QString& Text() const { return m_text; }

    // Elements whose blocks were written; their modified flags are cleared by
    // SaveToFile after success, or by ClearWrittenModified.
    void ElementWritten(TElement* element) { m_written.append(element); }
    void ClearWrittenModified();

    // Writes the lines (Windows-1252, CR LF) whole or not at all. On success
    // the written elements' modified flags are cleared; on failure nothing
    // changes, *error names the file and the result is false.
    bool SaveToFile(const QString& fileName, QString* error = nullptr);

private:
    QString m_text;
    std::vector<qsizetype> m_lineEnds;   // where each line's CR LF begins
    mutable QStringList m_lines;         // Lines(), made when asked
    mutable bool m_linesKnown = true;
    QList<TElement*> m_written;
};
