#pragma once
// A table file (the table stream of uMemTable.h) kept record by record as it
// stands on disk: the user's library files ("matcust.mt2", "customs.GL3").
//
// Reading gives the rows that read whole as a table, each with the line it
// starts on; a row that does not (a value that is not of its field's type, a
// figure that is not finite, a row cut short, a quote left open) is listed
// with its line and field and kept as written. Writing changes only the
// records it is given (replaced, added at the end or taken out): every other
// byte of the file stays as it was, and a file whose bytes would not change
// is not written at all.
#include "uMemTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLockFile;

struct TTableRowFault {
    enum class TKind {
        Value,    // Text does not read as the field's type, or is not a finite figure
        Cut,      // the row ends before Field
        Quotes    // a quote left open or misplaced at Field
    };
    TKind Kind = TKind::Value;
    int Line = 0;
    QString Field;   // the field's name in the file
    QString Text;    // the value as written
};

class TTableFileRecords {
public:
    // Reads the file whole. A missing file is empty and has no fields yet.
    // Raises EFileError when the file cannot be read and EFormatError
    // (naming the file and line, in the user's language) when its field
    // definitions cannot, or when it starts with a byte-order mark.
    void Load(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    bool Exists() const { return m_exists; }
    const std::vector<TFieldDef>& Fields() const { return m_fields; }
    // The fields of a file that holds none yet (one to be created).
    void SetFields(const std::vector<TFieldDef>& fields);
    // Adds a field the file lacks; the rows that read whole get an empty
    // value for it (the only change made to records not given).
    void AddField(const QString& name, TFieldType type, int size = 0);

    // The rows that read whole, in file order; RowLine gives the file line
    // each starts on.
    const TMemTable& Table() const { return m_table; }
    int RowLine(int row) const { return m_rowRecords.at(size_t(row)) < 0 ? 0 : m_records[size_t(m_rowRecords[size_t(row)])].Line; }
    const std::vector<TTableRowFault>& Faults() const { return m_faults; }

    // The record of row `row` of a table holding the file's fields (by
    // name; a field the table lacks is left empty), line break included.
    QByteArray RecordOf(const TMemTable& source, int row) const;
    // Replaces the first row read whole whose key field reads `key` (blanks
    // around and letter case ignored), or adds the record at the end (before
    // a row whose quote is left open, which would take in whatever follows
    // it). A row that does not read whole is never replaced: the file keeps
    // it as written.
    void Put(const QString& keyField, const QString& key, const QByteArray& record);
    // Takes out the first row read whole whose key field reads `key` (the
    // one a run takes); a row given again under it stays as written.
    void Remove(const QString& keyField, const QString& key);
    // Row `row` of Table(), which its reader cannot take whole (a figure it
    // needs is empty), is kept as written: Put and Remove pass it by as a
    // row that does not read whole.
    void Keep(int row);

    // The file's bytes with the changes made.
    QByteArray Bytes() const;
    bool Changed() const { return Bytes() != m_loaded; }
    // Writes the file atomically when its bytes changed. False with *error
    // (when given) when the write failed; the file is then as it was.
    bool Save(QString* error = nullptr) const;

private:
    struct TRecord {
        QByteArray Bytes;     // as written, its line break included; blank lines stand alone
        int Line = 0;
        bool Blank = false;    // no row: a blank line, or the field definitions
        bool Header = false;
        bool OpenQuote = false;   // a quote left open: the record runs to the end of the file
        bool Whole = false;       // read whole as a row (or written so)
        QStringList Cells;    // the values as read (quotes taken off)
        std::vector<qsizetype> CellStarts;   // where each begins in Bytes
    };
    int RecordWithKey(const QString& keyField, const QString& key, int from) const;
    void ReadRecords(const QByteArray& bytes);
    void TakeRow(size_t record);

    QString m_fileName;
    bool m_exists = false;
    QByteArray m_loaded;
    std::vector<TFieldDef> m_fields;
    std::vector<TRecord> m_records;
    TMemTable m_table;
    std::vector<int> m_rowRecords;
    std::vector<TTableRowFault> m_faults;
};

// ---- The lock beside a user's file -------------------------------------------
// Held by a write of a user's library file from its reading to its writing:
// the file's name + ".lock", in the file's folder (made when missing). Another
// running copy of the program that holds it is waited for briefly; a lock
// still held then, or one that cannot be made, refuses the write with its
// reason, and nothing of the file is read or written. A lock left by a copy
// that ended without taking it away is taken over.
class TUserFileLock {
public:
    explicit TUserFileLock(const QString& fileName);
    ~TUserFileLock();
    TUserFileLock(const TUserFileLock&) = delete;
    TUserFileLock& operator=(const TUserFileLock&) = delete;

    bool Held() const { return m_held; }
    // Why the lock was not taken, in the user's language, naming the file.
    const QString& Refusal() const { return m_refusal; }
    // Called once the file has been read under the lock, just before it is
    // written (the file's name given); tests stand a second copy there.
    void FileRead() const;

    // How long another copy's lock is waited for [ms].
    static int Wait();
    static void SetWait(int milliseconds);
    // The call FileRead makes (none: nothing); for tests.
    static void SetFileReadHook(std::function<void(const QString& fileName)> hook);

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
    QString m_refusal;
};

// Whether two identities of the library files are one: the glazing files
// write them without braces, and a row that gives them itself reads as
// "{{...}}"; with or without them, in any letter case, they are one.
bool SameIdentity(QStringView a, QStringView b);

// ---- How a user's file is told a record the run leaves out -------------------
// Each text is a whole sentence: where (a place below), why, and that the
// entry stays out of the library while the file keeps it as written.

// Field definitions that do not read, at the file's line: the definition
// as written (empty when none is at fault alone), or none at all (none).
QString HeaderFieldFaultText(const QString& fileName, int line, const QString& definition, bool none = false);
// The field definitions give no field of the entries' identities.
QString HeaderIdentityMissingText(const QString& fileName, const QString& field);

// The caption of an entry's identity where a file's record is told.
QString IdentityCaption();
// "File «file», line n, field «caption»".
QString RecordLinePlace(const QString& fileName, int line, const QString& fieldCaption);
// "File «file», composite no. n, field «caption»" (a file of records without lines).
QString RecordNumberPlace(const QString& fileName, int number, const QString& fieldCaption);
// A row that does not read whole; fieldCaption names the fault's field.
QString TableRowFaultText(const TTableRowFault& fault, const QString& fileName, const QString& fieldCaption);
// The value written at the place does not read.
QString RecordValueText(const QString& place, const QString& text);
// The entry's identity is one an entry read before already holds.
QString RecordTwiceText(const QString& place, const QString& id);
// The entry's identity is that of an entry of the shipped library.
QString RecordShippedText(const QString& place, const QString& id);
// The composite contains itself through the layer.
QString RecordCycleText(const QString& place, const QString& composite, const QString& layer);
