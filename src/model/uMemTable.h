#pragma once
// TMemTable: the in-memory table of the program. One class serves the
// dictionary, the library tables (materials, groups, glazings), the storeys
// table of the heated-zone editor, the Italian municipalities and the report
// tables: named, typed fields; rows of values; sorting, filtering, locating;
// and the table stream below, which is how such a table is kept in a file
// ("dico.kbm", ".GL3", ".mt2", "comuni.csv").
//
// ---------------------------------------------------------------------------
// The table stream
// ---------------------------------------------------------------------------
// Windows-1252 text (uCodepage), one record per line, records ended by CR LF
// (reading also accepts LF and a lone CR). A record is a list of cells
// separated by ","; a cell may be quoted with '"', a quote inside a quoted
// cell is doubled, and a quoted cell may hold "," and line breaks, which are
// kept exactly as they are.
//
// Record 1, the field-definition header (present unless the stream is saved
// or loaded with FieldDefs::Omitted): one cell per field, in field order:
//
//     name:Type[:size][:required]
//
//   Type      String, Integer, AutoInc, Float, Boolean, DateTime, Memo, Blob,
//             Graphic (letter case ignored on reading)
//   size      decimal, written for String fields only: the width in
//             characters. It is informative: a longer text is kept whole,
//             never cut (see TFieldDef::size).
//   required  the field needs a value (see TMemTable::checkRequired)
//
//   Example:  ident:String:50:required,maj:DateTime,isRTF:Boolean,txt0:Memo
//
//   Field names are not empty, at most MaxFieldNameLength characters, unique
//   without regard to letter case, hold no ',', '"', ':', ';' or line break
//   and neither start nor end with a blank.
//
// Then one record per row, cells in field order:
//
//   Null                  an empty cell (nothing between the delimiters)
//   String, Memo          always quoted: "text"; "" is the empty text, which
//                         is not Null
//   Integer, AutoInc      decimal, optional '-': 42, -7 (32 bits)
//   Float                 "." decimal point and "e" exponent, never the
//                         user's locale; the shortest text that reads back to
//                         the same double: 0.35, 1e-07, -0, inf, -inf, nan
//   Boolean               True / False (letter case ignored on reading)
//   DateTime              yyyy-MM-ddTHH:mm:ss.zzz (local time, no zone; on
//                         reading the ".zzz" and the time may be left out and
//                         a blank may stand for the "T")
//   Blob, Graphic         the bytes in base64, quoted
//
//   A record with fewer cells than fields leaves the remaining fields Null;
//   surplus cells are ignored. Blank lines are skipped (a row of a one-field
//   table whose value is Null is therefore written as ",": an empty cell and
//   a surplus one). On reading, numbers, Booleans and dates may be quoted and
//   may carry surrounding blanks; texts may be unquoted (unquoted and empty
//   means Null).
//
// The stream carries no sort order, filter or index: callers sort after
// loading. AutoInc counters are not stored: after loading, the next number
// is one more than the highest value read.
//
// Reading is atomic: a stream that cannot be read leaves the table as it was
// and raises EFormatError naming the file (or source) and line. Sizes are
// bounded: MaxStreamBytes per stream, MaxFields fields, MaxCells values.
//
// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------
// Every value is a Variant that is Null or of the field's storage type:
//   String, Memo      Text
//   Integer, AutoInc  Int
//   Float             Real
//   Boolean           Int 0 or 1
//   DateTime          Real: days since 1899-12-30 00:00, the fraction being
//                     the time of day, whole milliseconds
//   Blob, Graphic     Text whose characters are the bytes (U+0000..U+00FF)
// setValue converts what it is given to that type and raises EConvertError
// when it cannot (a text that is not a number for an Integer field, ...).
//
// Rows are addressed by their index 0..rowCount()-1 in the current table
// order. sortOn reorders the rows themselves (stable); the filter hides rows
// from visibleRows, locate and saving without moving them; rowsWhere and
// sortRows give further sorted, filtered views without touching the table.
#include "uVariant.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

enum class TFieldType : unsigned char {
    String, Integer, AutoInc, Float, Boolean, DateTime, Memo, Blob, Graphic
};

// "String", "Integer", "AutoInc", "Float", "Boolean", "DateTime", "Memo",
// "Blob", "Graphic".
QString FieldTypeName(TFieldType type);
// Reads a type name (letter case ignored); false for an unknown name.
bool FieldTypeFromName(const QString& name, TFieldType& type);

struct TFieldDef {
    QString name;
    TFieldType type = TFieldType::String;
    // Width of a String field in characters (DefaultStringSize when none is
    // given); 0 for every other type. Informative: texts longer than the size
    // are stored, saved and loaded whole.
    int size = 0;
    bool required = false;
    // Caption shown for the field (grids, translation); the name until set.
    // Not part of the stream.
    QString displayLabel;

    QString typeName() const { return FieldTypeName(type); }
    // Bytes of the value as the report export lists them: String size + 1,
    // Integer and AutoInc 4, Float and DateTime 8, Boolean 2, Memo, Blob and
    // Graphic 0.
    int dataSize() const;
    bool isText() const { return type == TFieldType::String || type == TFieldType::Memo; }
    bool isBinary() const { return type == TFieldType::Blob || type == TFieldType::Graphic; }
};

// A field given by index or by name (letter case ignored). A name that the
// table does not hold raises EHelvora where it is used.
class TFieldRef {
public:
    TFieldRef(int index) : m_index(index) {}
    TFieldRef(const QString& name) : m_name(name) {}
    TFieldRef(const char* name) : m_name(QString::fromUtf8(name)) {}
    TFieldRef(QLatin1StringView name) : m_name(name) {}
    TFieldRef(QStringView name) : m_name(name.toString()) {}
    bool byName() const { return m_index < 0; }
    int index() const { return m_index; }
    const QString& name() const { return m_name; }
private:
    int m_index = -1;
    QString m_name;
};

// One key of a sort: field, direction and text comparison. Texts compare
// without regard to letter case and accents (then by case, then by code) unless
// caseSensitive is set, which compares by character code. Null sorts first.
struct TSortKey {
    int field = 0;
    bool descending = false;
    bool caseSensitive = false;
};

class TMemTable {
public:
    using RowFilter = std::function<bool(const TMemTable& table, int row)>;

    enum class FieldDefs { Included, Omitted };

    // Flags of locate.
    enum LocateFlag : unsigned {
        Exact = 0,
        CaseInsensitive = 1,   // texts compare without regard to letter case
        PartialKey = 2         // a text matches when it starts with the value
    };

    static constexpr int DefaultStringSize = 20;
    static constexpr int MaxFieldSize = 65535;
    static constexpr int MaxFieldNameLength = 128;
    static constexpr int MaxFields = 1024;
    static constexpr qint64 MaxCells = 1000000;           // rows x fields
    static constexpr qint64 MaxStreamBytes = 64LL * 1024 * 1024;

    TMemTable() = default;
    explicit TMemTable(const QString& name) : m_name(name) {}

    // Name of the table (messages, report export); may be empty.
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // ---- Fields -----------------------------------------------------------
    // Appends a field; existing rows get Null. Raises EHelvora for an invalid
    // or duplicate name, a size outside 0..MaxFieldSize or too many fields.
    int addField(const QString& name, TFieldType type, int size = 0, bool required = false);
    // Replaces the whole structure (validated as addField); drops every row.
    void setFields(const std::vector<TFieldDef>& fields);
    // Drops fields and rows.
    void clearFields();
    void setFieldSize(TFieldRef field, int size);
    void setDisplayLabel(TFieldRef field, const QString& label);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const std::vector<TFieldDef>& fields() const { return m_fields; }
    const TFieldDef& fieldDef(TFieldRef field) const;
    QStringList fieldNames() const;
    // Index of the field (letter case ignored), -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // Index of the field; raises EHelvora when the table has no such field
    // (or the index is out of range).
    int fieldNo(TFieldRef field) const;

    // ---- Rows -------------------------------------------------------------
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Appends a row of Nulls (AutoInc fields numbered); returns its index.
    int appendRow();
    // Appends a row with values in field order: missing values are Null,
    // surplus values are ignored, a Null AutoInc value is numbered. Values are
    // converted as by setValue; then checkRequired. On failure nothing is
    // appended.
    int appendRow(const std::vector<Variant>& values);
    // The same at position row (0..rowCount()); returns row.
    int insertRow(int row, const std::vector<Variant>& values = {});
    void deleteRow(int row);
    // Drops every row; AutoInc numbering starts again at 1.
    void clearRows();

    // Raises EHelvora naming the first required field of the row that is Null.
    void checkRequired(int row) const;

    // ---- Values -----------------------------------------------------------
    // Row or field out of range raises EHelvora.
    const Variant& value(int row, TFieldRef field) const;
    bool isNull(int row, TFieldRef field) const { return value(row, field).isEmpty(); }
    // Converted to the field's storage type (see the top of this file).
    void setValue(int row, TFieldRef field, const Variant& value);
    void setNull(int row, TFieldRef field) { setValue(row, field, Variant::Null()); }

    // Typed reading; Null gives "", 0, 0.0, false, an invalid date, no bytes;
    // a value that does not convert (a text that is not a number read with
    // asInt, ...) raises EConvertError. asText gives the stream text of
    // numbers, "True"/"False", the date as yyyy-MM-ddTHH:mm:ss.zzz and blobs
    // as their bytes in Latin-1.
    QString asText(int row, TFieldRef field) const;
    int asInt(int row, TFieldRef field) const;
    double asFloat(int row, TFieldRef field) const;
    bool asBool(int row, TFieldRef field) const;
    QDateTime asDateTime(int row, TFieldRef field) const;
    QByteArray asBlob(int row, TFieldRef field) const;

    void setText(int row, TFieldRef field, const QString& v) { setValue(row, field, Variant(v)); }
    void setInt(int row, TFieldRef field, int v) { setValue(row, field, Variant(v)); }
    void setFloat(int row, TFieldRef field, double v) { setValue(row, field, Variant(v)); }
    void setBool(int row, TFieldRef field, bool v) { setValue(row, field, Variant(v ? 1 : 0)); }
    // An invalid date stores Null.
    void setDateTime(int row, TFieldRef field, const QDateTime& v);
    void setBlob(int row, TFieldRef field, const QByteArray& bytes);

    // The object a row stands for (the library entry of a library table row);
    // kept with the row through sorting, not part of the stream.
    void setRowObject(int row, void* object);
    void* rowObject(int row) const;
    // First row whose object is object, -1 when none.
    int findRowObject(const void* object) const;

    // ---- Filter -----------------------------------------------------------
    // A filter hides the rows it refuses from visibleRows, locate and saving.
    void setFilter(RowFilter filter) { m_filter = std::move(filter); }
    void clearFilter() { m_filter = nullptr; }
    bool isFiltered() const { return static_cast<bool>(m_filter); }
    const RowFilter& filter() const { return m_filter; }
    bool isVisible(int row) const;
    // Rows that pass the filter, in table order.
    std::vector<int> visibleRows() const;

    // ---- Sorting and views ------------------------------------------------
    // Keys from field names separated by ";" (letter case ignored), all in the
    // same direction, texts without regard to case; raises EHelvora for a
    // name the table does not hold.
    std::vector<TSortKey> sortKeys(const QString& fieldNames, bool descending = false) const;
    // Reorders the rows (stable sort).
    void sortOn(const QString& fieldNames, bool descending = false);
    void sortOn(const std::vector<TSortKey>& keys);
    // Rows (all rows, not only the visible ones) for which pred holds, in
    // table order.
    std::vector<int> rowsWhere(const RowFilter& pred) const;
    // Sorts a list of row indexes by the keys (stable), without moving rows.
    void sortRows(std::vector<int>& rows, const std::vector<TSortKey>& keys) const;
    // -1, 0 or 1: how row a compares with row b under the keys.
    int compareRows(int a, int b, const std::vector<TSortKey>& keys) const;

    // ---- Locate -----------------------------------------------------------
    // First visible row, in table order, whose field equals value; -1 when
    // none. The value is compared after conversion to the field's type (a
    // value that does not convert matches nothing); Null matches Null only.
    int locate(TFieldRef field, const Variant& value, unsigned flags = Exact) const;
    // The same over several fields (all must match): fields separated by ";"
    // and one value per field.
    int locate(const QString& fieldNames, const std::vector<Variant>& values,
               unsigned flags = Exact) const;

    // ---- Stream -----------------------------------------------------------
    // The stream of the visible rows in table order (the layout above).
    // Characters without a Windows-1252 byte are written as '?'.
    QByteArray toStream(FieldDefs defs = FieldDefs::Included) const;
    // Replaces the rows (and, with the definitions included, the fields) by
    // those of the stream; returns the number of rows read. Without the
    // definitions the rows are read into the current fields. sourceName names
    // the stream in messages. Raises EFormatError; the table is unchanged
    // then. The filter stays; row objects are cleared.
    int fromStream(const QByteArray& bytes, const QString& sourceName,
                   FieldDefs defs = FieldDefs::Included);
    // Writes toStream atomically (the file is written whole or left as it
    // was); raises EFileError.
    void saveToFile(const QString& fileName, FieldDefs defs = FieldDefs::Included) const;
    // Reads the file with fromStream; raises EFileError when it cannot be read
    // or is longer than MaxStreamBytes, EFormatError for bad content.
    int loadFromFile(const QString& fileName, FieldDefs defs = FieldDefs::Included);

    // ---- Change stamp -----------------------------------------------------
    // Changes with every change of the rows (added, deleted, a value set,
    // sorted, read from a stream) and of the fields (added, replaced,
    // cleared); display labels, sizes, filters and row objects leave it.
    // Stamps are unique in the run: the same stamp means the same rows and
    // fields (a copy of a table holds the stamp of its source; a table moved
    // from gets a new one). An index over a table's values stays right as
    // long as the stamp it was built at is the table's.
    quint64 changeStamp() const { return m_stamp.value(); }

    // ---- Date and time ----------------------------------------------------
    // Days since 1899-12-30 00:00 (whole milliseconds) and back.
    static double DateTimeToDays(const QDateTime& dt);
    static QDateTime DaysToDateTime(double days);

private:
    // A run-unique number; copies keep it, the source of a move gets a new one.
    class TStamp {
    public:
        TStamp() : m_value(Next()) {}
        TStamp(const TStamp& other) = default;
        TStamp(TStamp&& other) noexcept : m_value(other.m_value) { other.m_value = Next(); }
        TStamp& operator=(const TStamp& other) = default;
        TStamp& operator=(TStamp&& other) noexcept
        {
            m_value = other.m_value;
            if (&other != this)
                other.m_value = Next();
            return *this;
        }
        void renew() { m_value = Next(); }
        quint64 value() const { return m_value; }
    private:
        static quint64 Next();
        quint64 m_value;
    };

    struct Row {
        std::vector<Variant> values;
        void* object = nullptr;
    };

    const Row& rowAt(int row) const;
    Row& rowAt(int row);
    Variant convertFor(int field, const Variant& value) const;
    Row makeRow(const std::vector<Variant>& values) const;
    void checkRow(const Row& row) const;
    void numberAutoInc(Row& row);
    int locateFields(const std::vector<int>& fields, const std::vector<Variant>& values,
                     unsigned flags) const;

    QString m_name;
    std::vector<TFieldDef> m_fields;
    std::vector<Row> m_rows;
    RowFilter m_filter;
    int m_nextAutoInc = 1;
    TStamp m_stamp;
};
