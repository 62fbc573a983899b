/*
 * Keeps a comma-separated table file as a list of records, each holding its exact bytes, so that
 * edits touch only the records they name and Bytes() rebuilds every other byte unchanged. Load
 * reads the file, and ReadRecords splits it with ReadRecord. The first non-blank record is read by
 * TMemTable as the field definitions, and TakeRow turns each later record into a row of m_table or
 * into a listed fault. AddField, Put, Remove and Keep then edit m_records, and Save writes only
 * when the joined bytes differ from those loaded. The file also holds TUserFileLock, a lock file
 * beside the user's file, and the user-facing texts.
 */
#include "uTableFileRecords.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uErrors.h"
#include "uFileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Steps over the line break at p (CR LF counts as one).
void SkipBreak(const QByteArray& b, qsizetype& p, int& line)
{
    // Expects b[p] to be a break. "\r\n" moves p by 2, while a lone '\r' or '\n' moves it by 1;
    // either way line rises by one.
    if (b[p] == '\r' && p + 1 < b.size() && b[p + 1] == '\n')
        ++p;
    ++p;
    ++line;
}

// Counts breaks in [from, to), counting CR LF once through its LF. A CR at to-1 counts as a break
// even when the byte at `to` is an LF, because only bytes before `to` are looked at.
void CountLines(const QByteArray& b, qsizetype from, qsizetype to, int& line)
{
    for (qsizetype i = from; i < to; ++i)
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 >= to || b[i + 1] != '\n')))
            ++line;
}

// Where the record's own text ends (before its line break).
qsizetype ContentEnd(const QByteArray& record)
{
    qsizetype end = record.size();
    // Drops every trailing CR and LF. "a,b\r\n" gives 3, and a record made only of breaks gives 0.
    while (end > 0 && IsBreak(record[end - 1]))
        --end;
    return end;
}

struct TCell {
    QString Text;
    bool Quoted = false;
    // An offset into the stream that was read, taken before any blanks that precede an opening
    // quote.
    qsizetype Start = 0;   // where the cell begins in the stream
};

// One record from p, read as the table stream reads it; p is left after its
// line break. Returns the index of the cell whose quotes are broken, or -1.
// A quote left open takes the rest of the stream.
int ReadRecord(const QByteArray& b, qsizetype& p, int& line, std::vector<TCell>& cells, bool* openQuote = nullptr)
{
    // Cells are split on commas. A cell whose first non-blank byte is '"' is quoted, and any other
    // cell keeps its leading blanks in Text.
    const qsizetype n = b.size();
    cells.clear();
    int fault = -1;
    const auto toLineEnd = [&] {
        while (p < n && !IsBreak(b[p]))
            ++p;
    };
    for (;;) {
        TCell cell;
        cell.Start = p;
        qsizetype first = p;
        while (first < n && (b[first] == ' ' || b[first] == '\t'))
            ++first;
        if (first < n && b[first] == '"') {
            cell.Quoted = true;
            p = first + 1;
            QByteArray text;
            bool closed = false;
            while (!closed) {
                // Each pass copies up to the next quote. A doubled quote stands for one literal
                // quote, so `"a""b"` reads as a"b.
                const qsizetype q = b.indexOf('"', p);
                if (q < 0) {
                    // No closing quote: the lines up to the end are counted and the stream is used
                    // up. The index returned is that of the cell being read, which is never
                    // pushed.
                    CountLines(b, p, n, line);
                    p = n;
                    if (openQuote)
                        *openQuote = true;
                    return int(cells.size());
                }
                CountLines(b, p, q, line);
                text.append(b.mid(p, q - p));
                if (q + 1 < n && b[q + 1] == '"') {
                    text.append('"');
                    p = q + 2;
                } else {
                    p = q + 1;
                    closed = true;
                }
            }
            cell.Text = DecodeCp1252(text);
            // Blanks after the closing quote are allowed. Any other byte before a comma or break
            // marks this cell as broken, and the rest of the line is skipped.
            while (p < n && (b[p] == ' ' || b[p] == '\t'))
                ++p;
            if (p < n && b[p] != ',' && !IsBreak(b[p])) {
                fault = int(cells.size());
                toLineEnd();
            }
        } else {
            const qsizetype start = p;
            // An unquoted cell ends at a comma, a break or a quote, and a quote met inside it
            // marks it broken.
            while (p < n && b[p] != ',' && !IsBreak(b[p]) && b[p] != '"')
                ++p;
            if (p < n && b[p] == '"') {
                fault = int(cells.size());
                toLineEnd();
            }
            cell.Text = DecodeCp1252(b.mid(start, p - start));
        }
        cells.push_back(std::move(cell));
        // Once a cell is broken no further cell is read, even when a comma follows.
        if (fault < 0 && p < n && b[p] == ',') {
            ++p;
            continue;
        }
        // Consumes a single line break, so the next call starts on the following line. At the end
        // of the stream there is none to consume.
        if (p < n)
            SkipBreak(b, p, line);
        return fault;
    }
}

// Rebuilds a cell as stream text for reading it alone. A quoted cell has its quotes doubled again,
// so a"b becomes "a""b". Blanks around the quotes are not rebuilt.
QByteArray CellStream(const TCell& cell)
{
    if (!cell.Quoted)
        return EncodeCp1252(cell.Text);
    QString quoted = cell.Text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return EncodeCp1252(u'"' + quoted + u'"');
}

// The field definitions that do not read, told in the user's language: the
// first definition that does not read by itself, else the first name given
// twice, else all of them.
QString HeaderFaultText(const QString& fileName, int line, const std::vector<TCell>& cells)
{
    // Each definition is read as a header of its own, with CR LF added. The first one that throws
    // is named.
    QStringList names;
    for (const TCell& cell : cells) {
        TMemTable one;
        try {
            one.fromStream(CellStream(cell) + "\r\n", fileName);
        } catch (const EHelvora&) {
            return HeaderFieldFaultText(fileName, line, cell.Text.left(100));
        }
        // The name is the text before the first ':', trimmed. "Width : Float" and "width:Float"
        // count as the same name, which is reported on its second use.
        const QString name = cell.Text.section(u':', 0, 0).trimmed();
        if (names.contains(name, Qt::CaseInsensitive))
            return HeaderFieldFaultText(fileName, line, cell.Text.left(100));
        names.append(name);
    }
    return HeaderFieldFaultText(fileName, line, QString());
}

} // namespace

void TTableFileRecords::Load(const QString& fileName)
{
    // Every piece of state is reset first, so a failed or second Load leaves nothing of an earlier
    // file. m_table is named after the file name without its folder.
    m_fileName = fileName;
    m_exists = false;
    m_loaded.clear();
    m_fields.clear();
    m_records.clear();
    m_table = TMemTable(QFileInfo(fileName).fileName());
    m_rowRecords.clear();
    m_faults.clear();
    // A missing file leaves m_exists false and no fields; SetFields then supplies them.
    if (!QFileInfo::exists(fileName))
        return;
    QFile f(fileName);
    // errno is cleared so that the message reports the error of this open or read.
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    if (f.size() > TMemTable::MaxStreamBytes)
        throw EFileError(FileTooLargeMessage(fileName, f.size(), TMemTable::MaxStreamBytes));
    // One byte past the limit is asked for, so a file that grew after the size check is caught at
    // the next test.
    const QByteArray bytes = f.read(qMin(f.size(), TMemTable::MaxStreamBytes) + 1);
    if (f.error() != QFileDevice::NoError)
        throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    if (bytes.size() > TMemTable::MaxStreamBytes)
        throw EFileError(FileTooLargeMessage(fileName, bytes.size(), TMemTable::MaxStreamBytes));
    // m_exists and m_loaded are set only after ReadRecords returns, so a file whose header fails
    // keeps them unset.
    ReadRecords(bytes);
    m_exists = true;
    m_loaded = bytes;
}

void TTableFileRecords::ReadRecords(const QByteArray& bytes)
{
    // A byte-order mark: the file was saved as UTF-8, not in the program's
    // code page, and its first field name does not read as written.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw EFormatError(core_texts::Tr("UserFileByteOrderMark",
                                          QStringLiteral(u"Fichier «\u00a0%1\u00a0», ligne 1\u00a0: le fichier commence par "
                                                         u"une marque d'ordre des octets (UTF-8), alors que le programme "
                                                         u"lit et écrit ce fichier en Windows-1252\u00a0; rien n'en est "
                                                         u"pris dans la bibliothèque et le programme ne le réécrit pas"))
                               .arg(QDir::toNativeSeparators(m_fileName)));
    const qsizetype n = bytes.size();
    qsizetype p = 0;
    int line = 1;
    bool header = false;
    std::vector<TCell> cells;
    std::vector<std::pair<size_t, int>> faulted;   // record, cell whose quotes are broken
    // Each pass makes one record out of the bytes [start, p). Together the records cover the input
    // exactly, which is what lets Bytes() give the file back unchanged.
    while (p < n) {
        TRecord record;
        record.Line = line;
        const qsizetype start = p;
        // A record that starts with a break is one blank line, even before the header.
        if (IsBreak(bytes[p])) {
            SkipBreak(bytes, p, line);
            record.Blank = true;
        } else {
            const int fault = ReadRecord(bytes, p, line, cells, &record.OpenQuote);
            for (const TCell& c : cells) {
                record.Cells.append(c.Text);
                // Cell starts are kept relative to the record, so they stay valid when records are
                // inserted or removed.
                record.CellStarts.push_back(c.Start - start);
            }
            // The first non-blank record holds the field definitions. Its bytes are handed to
            // TMemTable so the definitions read exactly as the table stream reads them.
            if (!header) {
                // The field definitions, read by the table itself.
                TMemTable shape(m_table.name());
                try {
                    shape.fromStream(bytes.mid(start, p - start), m_fileName);
                } catch (const EHelvora&) {
                    throw EFormatError(HeaderFaultText(m_fileName, record.Line, cells));
                }
                m_fields = shape.fields();
                header = true;
                // The header is marked Blank so that the row pass below skips it.
                record.Blank = true;
                record.Header = true;
            } else if (fault >= 0) {
                // Records are pushed in order, so `faulted` is sorted by record index and the
                // single cursor below can follow it.
                faulted.emplace_back(m_records.size(), fault);
            }
        }
        record.Bytes = bytes.mid(start, p - start);
        m_records.push_back(std::move(record));
    }
    // An empty file, or one with only blank lines, has no header.
    if (!header)
        throw EFormatError(HeaderFieldFaultText(m_fileName, 1, QString(), true));

    m_table.setFields(m_fields);
    size_t nextFault = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const TRecord& record = m_records[i];
        if (record.Blank)
            continue;
        // A broken cell past the last field is named by its 1-based position. With 3 fields, cell
        // index 5 is named "6".
        if (nextFault < faulted.size() && faulted[nextFault].first == i) {
            const int cell = faulted[nextFault++].second;
            m_faults.push_back({TTableRowFault::TKind::Quotes, record.Line,
                                cell < int(m_fields.size()) ? m_fields[size_t(cell)].name : QString::number(cell + 1),
                                record.Cells.value(cell)});
            continue;
        }
        TakeRow(i);
    }
}

// A record that reads whole becomes a row of the table; else its first
// field that does not is told.
void TTableFileRecords::TakeRow(size_t index)
{
    const TRecord& record = m_records[index];
    const auto fault = [&](TTableRowFault::TKind kind, size_t field, const QString& text) {
        m_faults.push_back({kind, record.Line, m_fields[field].name, text});
    };
    // Too few cells gives a Cut fault naming the first missing field. Two cells against four
    // fields names field 2; extra cells are allowed.
    if (size_t(record.Cells.size()) < m_fields.size()) {
        fault(TTableRowFault::TKind::Cut, size_t(record.Cells.size()), QString());
        return;
    }
    TMemTable one(m_table.name());
    one.setFields(m_fields);
    try {
        // The record's own bytes are read as one row against the file's fields, with no
        // definitions line.
        one.fromStream(record.Bytes, m_fileName, TMemTable::FieldDefs::Omitted);
    } catch (const EHelvora&) {
        // The field that does not read, one value at a time.
        std::vector<TCell> cells;
        qsizetype p = 0;
        int line = 0;
        ReadRecord(record.Bytes, p, line, cells);
        for (size_t f = 0; f < m_fields.size(); ++f) {
            TMemTable single(m_table.name());
            single.setFields({m_fields[f]});
            try {
                single.fromStream(CellStream(cells.at(f)), m_fileName, TMemTable::FieldDefs::Omitted);
            } catch (const EHelvora&) {
                fault(TTableRowFault::TKind::Value, f, cells.at(f).Text);
                return;
            }
        }
        // When every cell reads alone, the fault goes to the first field with the first cell's
        // text.
        fault(TTableRowFault::TKind::Value, 0, record.Cells.value(0));
        return;
    }
    // A read that gives other than one row adds neither a row nor a fault, and the record stays
    // not Whole.
    if (one.rowCount() != 1)
        return;
    // Float values must also be finite, and null floats are passed over.
    for (size_t f = 0; f < m_fields.size(); ++f) {
        if (m_fields[f].type != TFieldType::Float || one.isNull(0, int(f)))
            continue;
        if (!std::isfinite(one.asFloat(0, int(f)))) {
            fault(TTableRowFault::TKind::Value, f, record.Cells.value(int(f)));
            return;
        }
    }
    const int row = m_table.appendRow();
    for (size_t f = 0; f < m_fields.size(); ++f)
        m_table.setValue(row, int(f), one.value(0, int(f)));
    // m_rowRecords maps table row to record index for RowLine and Keep. Whole lets Put and Remove
    // find the record by its key.
    m_rowRecords.push_back(int(index));
    m_records[index].Whole = true;
}

void TTableFileRecords::SetFields(const std::vector<TFieldDef>& fields)
{
    m_fields = fields;
    TMemTable shape;
    shape.setFields(fields);
    TRecord record;
    record.Bytes = shape.toStream(TMemTable::FieldDefs::Included);
    record.Line = 1;
    record.Blank = true;
    record.Header = true;
    m_records.insert(m_records.begin(), std::move(record));
}

void TTableFileRecords::AddField(const QString& name, TFieldType type, int size)
{
    // TMemTable::addField builds the definition, so the name and size written are the ones the
    // table accepts.
    TMemTable shape;
    shape.setFields(m_fields);
    shape.addField(name, type, size);
    const TFieldDef& def = shape.fields().back();
    // With fields already present the text begins with a comma. A String field also gets ":size",
    // so a string "Note" of size 40 ends in ":40".
    QString text = (m_fields.empty() ? QString() : QStringLiteral(",")) + def.name + u':' + def.typeName();
    if (def.type == TFieldType::String)
        text += u':' + QString::number(def.size);
    const qsizetype fieldsBefore = qsizetype(m_fields.size());
    m_fields = shape.fields();
    for (TRecord& record : m_records) {
        if (record.Header) {
            // The definition is inserted before the header's line break, keeping that break as
            // written.
            record.Bytes.insert(ContentEnd(record.Bytes), EncodeCp1252(text));
        } else if (record.Blank || record.Cells.size() < fieldsBefore) {
            continue;   // a row cut short stays as written
        } else if (record.Cells.size() == fieldsBefore) {
            record.Bytes.insert(ContentEnd(record.Bytes), ',');
            record.CellStarts.push_back(ContentEnd(record.Bytes));
            record.Cells.append(QString());
        } else {
            // Cells beyond the fields, which reading ignores, stay beyond them.
            const qsizetype at = record.CellStarts[size_t(fieldsBefore)];
            record.Bytes.insert(at, ',');
            for (size_t c = size_t(fieldsBefore); c < record.CellStarts.size(); ++c)
                ++record.CellStarts[c];
            record.CellStarts.insert(record.CellStarts.begin() + fieldsBefore, at);
            record.Cells.insert(fieldsBefore, QString());
        }
    }
}

bool SameIdentity(QStringView a, QStringView b)
{
    // Trims first, then strips every leading '{' and trailing '}'. " {{Ab}} " matches "ab", but "{
    // ab }" leaves " ab ", which no longer matches "ab".
    const auto bare = [](QStringView s) {
        s = s.trimmed();
        while (s.startsWith(u'{'))
            s = s.mid(1);
        while (s.endsWith(u'}'))
            s.chop(1);
        return s;
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

int TTableFileRecords::RecordWithKey(const QString& keyField, const QString& key, int from) const
{
    // The key field is found by name in any letter case; an unknown name matches nothing.
    int field = -1;
    for (size_t f = 0; f < m_fields.size() && field < 0; ++f)
        if (m_fields[f].name.compare(keyField, Qt::CaseInsensitive) == 0)
            field = int(f);
    if (field < 0)
        return -1;
    for (size_t i = size_t(from); i < m_records.size(); ++i) {
        const TRecord& record = m_records[i];
        // Only records marked Whole are compared, so faulty rows and rows given to Keep are never
        // matched.
        if (record.Whole && SameIdentity(record.Cells.value(field), key))
            return int(i);
    }
    return -1;
}

QByteArray TTableFileRecords::RecordOf(const TMemTable& source, int row) const
{
    // Fields are copied from source by name, and a field the source lacks stays as the empty table
    // leaves it. toStream without definitions gives just the record.
    TMemTable one(m_table.name());
    one.setFields(m_fields);
    one.appendRow();
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const int from = source.fieldIndex(m_fields[f].name);
        if (from >= 0)
            one.setValue(0, int(f), source.value(row, from));
    }
    return one.toStream(TMemTable::FieldDefs::Omitted);
}

void TTableFileRecords::Put(const QString& keyField, const QString& key, const QByteArray& record)
{
    TRecord put;
    put.Bytes = record;
    put.Whole = true;
    qsizetype p = 0;
    int line = 0;
    std::vector<TCell> cells;
    // The record is split to fill Cells and CellStarts, so that a later Put, Remove or AddField
    // can work on it. It is marked Whole so its key is found.
    ReadRecord(record, p, line, cells);
    for (const TCell& c : cells) {
        put.Cells.append(c.Text);
        put.CellStarts.push_back(c.Start);
    }
    const int at = RecordWithKey(keyField, key, 0);
    if (at >= 0) {
        // A replaced record keeps the line of the record it replaces.
        put.Line = m_records[size_t(at)].Line;
        m_records[size_t(at)] = std::move(put);
        return;
    }
    // On a line of its own, before a row whose quote is left open.
    const auto open = std::find_if(m_records.begin(), m_records.end(), [](const TRecord& r) { return r.OpenQuote; });
    if (open != m_records.end()) {
        m_records.insert(open, std::move(put));
        return;
    }
    // When the file's last record has no line break, CR LF is added so the new record starts on a
    // line of its own.
    if (!m_records.empty() && !m_records.back().Bytes.isEmpty() && !IsBreak(m_records.back().Bytes.back()))
        m_records.back().Bytes.append("\r\n");
    m_records.push_back(std::move(put));
}

void TTableFileRecords::Remove(const QString& keyField, const QString& key)
{
    // The row a run took is the first; one given again under the key was
    // told at the start as kept as written, and stays so.
    if (const int at = RecordWithKey(keyField, key, 0); at >= 0)
        m_records.erase(m_records.begin() + at);
}

void TTableFileRecords::Keep(int row)
{
    // Rows out of range are ignored. Clearing Whole hides the record from RecordWithKey, so Put
    // adds a new record rather than replacing it.
    if (row >= 0 && size_t(row) < m_rowRecords.size() && m_rowRecords[size_t(row)] >= 0)
        m_records[size_t(m_rowRecords[size_t(row)])].Whole = false;
}

QByteArray TTableFileRecords::Bytes() const
{
    QByteArray bytes;
    for (const TRecord& record : m_records)
        bytes.append(record.Bytes);
    return bytes;
}

bool TTableFileRecords::Save(QString* error) const
{
    const QByteArray bytes = Bytes();
    // Nothing is written when the file existed and its bytes are unchanged. A file that did not
    // exist is always written.
    if (m_exists && bytes == m_loaded)
        return true;
    return WriteFileAtomic(m_fileName, bytes, error);
}

// ---- The lock beside a user's file --------------------------------------------------

namespace {

// Another copy holds its lock for as long as one write of one file takes.
int g_lockWait = 3000;
std::function<void(const QString&)> g_fileReadHook;

} // namespace

TUserFileLock::TUserFileLock(const QString& fileName) : m_fileName(fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const QFileInfo info(fileName);
    // The folder is created first, so the lock file can be made on a first write there.
    QDir().mkpath(info.absolutePath());   // a first write in the user's folder
    m_lock = std::make_unique<QLockFile>(fileName + QStringLiteral(".lock"));
    // A lock is held for one write: one older than a minute is a copy's that
    // hung; a lock whose copy ended is taken over at once.
    m_lock->setStaleLockTime(60000);
    // Waits up to g_lockWait ms for another holder. SetWait(0) makes this a single try.
    m_held = m_lock->tryLock(g_lockWait);
    if (m_held)
        return;
    // LockFailedError means another process holds the lock. Any other error means the lock file
    // could not be made, and gets its own text.
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        m_refusal = core_texts::Tr("UserFileLockHeld",
                                   QStringLiteral(u"Le fichier « %1 » est en cours d'écriture par une autre "
                                                  u"instance du programme : rien n'y est écrit, refaites "
                                                  u"l'opération dans un instant"))
                        .arg(shown);
        break;
    default:
        m_refusal = core_texts::Tr("UserFileLockNotMade",
                                   QStringLiteral(u"Le verrou « %1 » du fichier « %2 » ne peut pas "
                                                  u"être créé : rien n'est écrit dans le fichier"))
                        .arg(QDir::toNativeSeparators(fileName + QStringLiteral(".lock")), shown);
        break;
    }
}

TUserFileLock::~TUserFileLock()
{
    // Unlocks only a lock this object took, never one held by another copy.
    if (m_held)
        m_lock->unlock();
}

void TUserFileLock::FileRead() const
{
    if (g_fileReadHook)
        g_fileReadHook(m_fileName);
}

int TUserFileLock::Wait()
{
    return g_lockWait;
}

void TUserFileLock::SetWait(int milliseconds)
{
    // Negative waits are clamped to 0.
    g_lockWait = std::max(0, milliseconds);
}

void TUserFileLock::SetFileReadHook(std::function<void(const QString&)> hook)
{
    g_fileReadHook = std::move(hook);
}

// ---- Texts ------------------------------------------------------------------------

QString IdentityCaption()
{
    return core_texts::Tr("UserFileIdField", QStringLiteral(u"Identité"));
}

QString RecordLinePlace(const QString& fileName, int line, const QString& fieldCaption)
{
    // The file name is used as given and not converted to native separators, unlike in
    // HeaderFieldFaultText.
    return core_texts::Tr("UserFileLinePlace", QStringLiteral(u"Fichier «\u00a0%1\u00a0», ligne %2, champ «\u00a0%3\u00a0»"))
        .arg(fileName, QString::number(line), fieldCaption);
}

QString HeaderFieldFaultText(const QString& fileName, int line, const QString& definition, bool none)
{
    const QString file = QDir::toNativeSeparators(fileName);
    // `none` takes precedence over `definition`. An empty definition then gives the text for the
    // definitions as a whole.
    if (none)
        return core_texts::Tr("UserFileNoFields",
                              QStringLiteral(u"Fichier «\u00a0%1\u00a0», ligne %2\u00a0: le fichier ne donne pas les "
                                             u"définitions de ses champs\u00a0; rien n'en est pris dans la "
                                             u"bibliothèque et le programme ne le réécrit pas"))
            .arg(file, QString::number(line));
    if (definition.isEmpty())
        return core_texts::Tr("UserFileFieldsUnread",
                              QStringLiteral(u"Fichier «\u00a0%1\u00a0», ligne %2\u00a0: les définitions des champs ne "
                                             u"se lisent pas\u00a0; rien n'en est pris dans la bibliothèque et le "
                                             u"programme ne le réécrit pas"))
            .arg(file, QString::number(line));
    return core_texts::Tr("UserFileFieldUnread",
                          QStringLiteral(u"Fichier «\u00a0%1\u00a0», ligne %2\u00a0: la définition de champ "
                                         u"«\u00a0%3\u00a0» ne se lit pas\u00a0; rien n'en est pris dans la "
                                         u"bibliothèque et le programme ne le réécrit pas"))
        .arg(file, QString::number(line), definition);
}

QString HeaderIdentityMissingText(const QString& fileName, const QString& field)
{
    return core_texts::Tr("UserFileNoIdField",
                          QStringLiteral(u"Fichier «\u00a0%1\u00a0», ligne 1\u00a0: les définitions des champs ne "
                                         u"donnent pas le champ «\u00a0%2\u00a0» des identités\u00a0; rien n'en est "
                                         u"pris dans la bibliothèque et le programme ne le réécrit pas"))
        .arg(QDir::toNativeSeparators(fileName), field);
}

QString RecordNumberPlace(const QString& fileName, int number, const QString& fieldCaption)
{
    return core_texts::Tr("UserFileRecordPlace",
                          QStringLiteral(u"Fichier «\u00a0%1\u00a0», composite n°\u00a0%2, champ «\u00a0%3\u00a0»"))
        .arg(fileName, QString::number(number), fieldCaption);
}

QString TableRowFaultText(const TTableRowFault& fault, const QString& fileName, const QString& fieldCaption)
{
    const QString place = RecordLinePlace(fileName, fault.Line, fieldCaption);
    switch (fault.Kind) {
    case TTableRowFault::TKind::Cut:
        return core_texts::Tr("UserRowCut",
                              QStringLiteral(u"%1\u00a0: la ligne s'arrête avant ce champ\u00a0; l'entrée n'est pas "
                                             u"prise dans la bibliothèque et le fichier la garde telle qu'elle est écrite"))
            .arg(place);
    case TTableRowFault::TKind::Quotes:
        return core_texts::Tr("UserRowQuotes",
                              QStringLiteral(u"%1\u00a0: les guillemets de la ligne ne se ferment pas à ce champ\u00a0; "
                                             u"l'entrée n'est pas prise dans la bibliothèque et le fichier la garde "
                                             u"telle qu'elle est écrite"))
            .arg(place);
    case TTableRowFault::TKind::Value:
        break;
    }
    // A Value fault is worded by RecordValueText, which keeps the first 100 characters of the
    // value.
    return RecordValueText(place, fault.Text);
}

QString RecordValueText(const QString& place, const QString& text)
{
    return core_texts::Tr("UserRowValue",
                          QStringLiteral(u"%1\u00a0: la valeur «\u00a0%2\u00a0» ne se lit pas\u00a0; l'entrée n'est pas "
                                         u"prise dans la bibliothèque et le fichier la garde telle qu'elle est écrite"))
        .arg(place, text.left(100));
}

QString RecordTwiceText(const QString& place, const QString& id)
{
    return core_texts::Tr("UserRowTwice",
                          QStringLiteral(u"%1\u00a0: l'identité «\u00a0%2\u00a0» est déjà celle d'une entrée lue avant\u00a0; "
                                         u"celle-ci n'est pas prise dans la bibliothèque et le fichier la garde telle "
                                         u"qu'elle est écrite"))
        .arg(place, id);
}

QString RecordShippedText(const QString& place, const QString& id)
{
    return core_texts::Tr("UserRowShipped",
                          QStringLiteral(u"%1\u00a0: l'identité «\u00a0%2\u00a0» est celle d'une entrée de la "
                                         u"bibliothèque livrée\u00a0; l'entrée n'est pas prise dans la bibliothèque et "
                                         u"le fichier la garde telle qu'elle est écrite"))
        .arg(place, id);
}

QString RecordCycleText(const QString& place, const QString& composite, const QString& layer)
{
    return core_texts::Tr("UserRowCycle",
                          QStringLiteral(u"%1\u00a0: le composite «\u00a0%2\u00a0» se contient lui-même par sa couche "
                                         u"«\u00a0%3\u00a0»\u00a0; il n'est pas pris dans la bibliothèque et le fichier le "
                                         u"garde tel qu'il est écrit"))
        .arg(place, composite, layer);
}
