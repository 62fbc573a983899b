/*
 * Holds a table in memory as field definitions plus rows of Variant values, with typed conversion
 * on every write, required-field checks, AutoInc numbering, a row filter, sorting, locating and a
 * comma-separated text stream in Windows-1252. Every stored value passes through convertFor, so
 * each type keeps one form: ints for Integer, AutoInc and Boolean, fractional day counts from
 * 1899-12-30 for DateTime, and Latin-1 text holding one byte per character for Blob and Graphic.
 * m_nextAutoInc is shared by numberAutoInc, setValue and fromStream, and is reset wherever all
 * rows are dropped. Structural and value changes call m_stamp.renew(). fromStream parses into
 * locals and only replaces fields and rows once the whole text has been read.
 */
#include "uMemTable.h"

#include "uCodepage.h"
#include "uErrors.h"
#include "uFileErrors.h"

#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr qint64 MsPerDay = 86400000;

// Julian day number of 1899-12-30, day 0 of the stored dates.
qint64 DayZero()
{
    // Computed once on first use; stored day 1 is the next calendar day and negative days count
    // backwards from this one.
    static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
    return jd;
}

struct TypeName {
    TFieldType type;
    const char* name;
};

// This table gives both the type names written in a stream header and the names FieldTypeFromName
// accepts, so a type absent from it gets an empty name from FieldTypeName.
constexpr TypeName TypeNames[] = {
    {TFieldType::String, "String"},   {TFieldType::Integer, "Integer"},
    {TFieldType::AutoInc, "AutoInc"}, {TFieldType::Float, "Float"},
    {TFieldType::Boolean, "Boolean"}, {TFieldType::DateTime, "DateTime"},
    {TFieldType::Memo, "Memo"},       {TFieldType::Blob, "Blob"},
    {TFieldType::Graphic, "Graphic"},
};

// Empty when the name can be a field name, else the reason.
QString FieldNameProblem(const QString& name)
{
    // Emptiness is tested first, so a name of only blanks reports as empty rather than as having
    // outer blanks.
    if (name.trimmed().isEmpty())
        return QStringLiteral("empty field name");
    if (name.size() > TMemTable::MaxFieldNameLength)
        return QStringLiteral("field name longer than %1 characters")
            .arg(TMemTable::MaxFieldNameLength);
    if (name != name.trimmed())
        return QStringLiteral("field name \"%1\" starts or ends with a blank").arg(name);
    for (QChar c : name) {
        // These characters are refused because the stream header separates definitions with commas
        // and attributes with colons, quotes open quoted cells, and sortKeys and locate split
        // field lists at semicolons, so such a name could not be read back or named in a list.
        if (c == u',' || c == u'"' || c == u':' || c == u';' || c == u'\r' || c == u'\n')
            return QStringLiteral("field name \"%1\" holds a ',', '\"', ':', ';' or line break")
                .arg(name);
    }
    return {};
}

// Splits days since day zero into a day number and milliseconds of the day.
bool SplitDays(double days, qint64& day, qint64& ms)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)   // about year 10000
        return false;
    // floor rather than truncation keeps the fraction positive for negative days: -0.25 gives day
    // -1 and 0.75 of a day, 64800000 ms.
    const double whole = std::floor(days);
    day = static_cast<qint64>(whole);
    ms = std::llround((days - whole) * static_cast<double>(MsPerDay));
    // Rounding can reach a full day: 0.9999999999 days rounds to 86400000 ms, which becomes the
    // next day at 0 ms so ms stays below MsPerDay.
    if (ms >= MsPerDay) {
        ++day;
        ms -= MsPerDay;
    }
    return true;
}

double JoinDays(qint64 day, qint64 ms)
{
    return static_cast<double>(day) + static_cast<double>(ms) / static_cast<double>(MsPerDay);
}

// yyyy-MM-ddTHH:mm:ss.zzz of a stored date value.
QString DaysText(double days)
{
    qint64 day = 0, ms = 0;
    if (!SplitDays(days, day, ms))
        return QString();
    const QDate d = QDate::fromJulianDay(day + DayZero());
    const QTime t = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second(), t.msec());
}

// Reads yyyy-MM-dd[(T| )HH:mm[:ss[.zzz]]] into a stored date value.
bool ParseDays(const QString& text, double& days)
{
    const QString t = text.trimmed();
    // The date part is the first ten characters, so anything shorter cannot hold yyyy-MM-dd.
    if (t.size() < 10)
        return false;
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return false;
    qint64 ms = 0;
    if (t.size() > 10) {
        // Only "T" or a space may join the date to a time; any other eleventh character refuses
        // the whole text.
        if (t[10] != u'T' && t[10] != u' ')
            return false;
        const QString rest = t.mid(11);
        // The longest format is tried first because QTime::fromString needs the whole text to
        // match: "08:30" fails the first two formats and is read as HH:mm.
        QTime tm = QTime::fromString(rest, QStringLiteral("HH:mm:ss.zzz"));
        if (!tm.isValid())
            tm = QTime::fromString(rest, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(rest, QStringLiteral("HH:mm"));
        if (!tm.isValid())
            return false;
        ms = tm.msecsSinceStartOfDay();
    }
    // Example: "1900-01-01T06:00" is two days after day zero plus 21600000 ms, stored as 2.25.
    days = JoinDays(d.toJulianDay() - DayZero(), ms);
    return true;
}

// The stream text of a real: shortest text that reads back exactly.
QString RealText(double v)
{
    // The special texts written here are the ones ParseReal accepts, so non-finite values survive
    // a write and read of the stream.
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Negative zero gets its own text so its sign is kept when read back.
    if (v == 0.0 && std::signbit(v))
        return QStringLiteral("-0");
    // FloatingPointShortest gives the fewest digits that read back to the same double, so 0.1
    // prints as "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool ParseReal(const QString& text, double& v)
{
    const QString t = text.trimmed();
    if (t.compare(u"nan", Qt::CaseInsensitive) == 0) {
        v = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (t.compare(u"inf", Qt::CaseInsensitive) == 0 || t.compare(u"+inf", Qt::CaseInsensitive) == 0) {
        v = std::numeric_limits<double>::infinity();
        return true;
    }
    if (t.compare(u"-inf", Qt::CaseInsensitive) == 0) {
        v = -std::numeric_limits<double>::infinity();
        return true;
    }
    bool ok = false;
    v = Variant(t).toReal(&ok);     // strict file number format
    return ok;
}

bool ParseInt(const QString& text, int& v)
{
    bool ok = false;
    // Only base 10 and only the whole trimmed text is accepted: "12x" and "0x10" fail.
    v = text.trimmed().toInt(&ok, 10);
    return ok;
}

bool ParseBool(const QString& text, int& v)
{
    // Only "true" and "false" in any case are accepted here; "1" or "yes" fail, and convertFor
    // then tries a number instead.
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
        v = 1;
        return true;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
        v = 0;
        return true;
    }
    return false;
}

bool IsLatin1(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// Primary order of texts: without accents and letter case.
QString TextSortKey(const QString& s)
{
    // Decomposition splits an accented letter into its base letter and a combining mark that the
    // loop drops, so "Été" and "ete" get the same key "ete" after case folding.
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

template <typename T>
int Cmp(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Compares two stored values of one field (no precomputed text keys).
int CompareValues(const TFieldDef& f, const Variant& a, const Variant& b, bool caseSensitive)
{
    // An empty value sorts before any value in ascending order, and two empty values compare
    // equal.
    const bool na = a.isEmpty(), nb = b.isEmpty();
    if (na || nb)
        return na && nb ? 0 : (na ? -1 : 1);
    switch (f.type) {
    case TFieldType::String:
    case TFieldType::Memo: {
        if (caseSensitive)
            return Sign(QString::compare(a.textValue(), b.textValue(), Qt::CaseSensitive));
        // Three tiers give a total order: accent- and case-blind key first, then case-folded text,
        // then exact code units. "é" and "e" tie on the first tier and are parted by the second;
        // "A" and "a" tie on two tiers and the third puts "A" first.
        int c = Sign(TextSortKey(a.textValue()).compare(TextSortKey(b.textValue())));
        if (c == 0)
            c = Sign(a.textValue().toCaseFolded().compare(b.textValue().toCaseFolded()));
        if (c == 0)
            c = Sign(a.textValue().compare(b.textValue()));
        return c;
    }
    case TFieldType::Integer:
    case TFieldType::AutoInc:
    case TFieldType::Boolean:
        return Cmp(a.intValue(), b.intValue());
    case TFieldType::Float:
    case TFieldType::DateTime: {
        const double x = a.realValue(), y = b.realValue();
        // NaN sorts before every number and equals only NaN; without this, Cmp would report NaN
        // equal to everything since both of its comparisons are false.
        const bool nx = std::isnan(x), ny = std::isnan(y);
        if (nx || ny)
            return nx && ny ? 0 : (nx ? -1 : 1);
        return Cmp(x, y);
    }
    case TFieldType::Blob:
    case TFieldType::Graphic:
        // Blob and Graphic values are compared by raw code units, which for their Latin-1 text
        // matches byte order.
        return Sign(a.textValue().compare(b.textValue()));
    }
    return 0;
}

// ---- Stream reading ---------------------------------------------------------

struct Cell {
    // Text after removing the quotes and undoubling inner quotes; unquoted text keeps its blanks.
    QString text;
    // Lets fromStream tell a quoted empty value, which a String field keeps as empty text, from an
    // unquoted empty cell, which becomes Null.
    bool quoted = false;
};

class StreamReader {
public:
    StreamReader(const QString& text, const QString& source) : m_s(text), m_source(source) {}

    [[noreturn]] void fail(int line, const QString& message) const
    {
        // Every format error carries the source name and the line it was found on, and the call
        // never returns.
        throw EFormatError(QStringLiteral("%1, line %2: %3")
                               .arg(m_source, QString::number(line), message));
    }

    // Reads the next record (blank lines skipped) into cells, keeping at most
    // keep cells; *count receives the number of cells the record had.
    // Returns false at the end of the stream.
    bool next(std::vector<Cell>& cells, qsizetype keep, int& recordLine, qsizetype& count)
    {
        const qsizetype n = m_s.size();
        // Only empty lines are skipped between records; a line of spaces is a one-cell record
        // whose text is those spaces.
        while (m_pos < n && (m_s[m_pos] == u'\r' || m_s[m_pos] == u'\n'))
            lineBreak();
        if (m_pos >= n)
            return false;
        // recordLine is where the record starts, even when a quoted value later runs over several
        // lines.
        recordLine = m_line;
        cells.clear();
        count = 0;
        for (;;) {
            Cell c;
            // Blanks are only looked at here: if no quote follows, m_pos is unchanged and the
            // blanks become part of the unquoted value.
            qsizetype first = m_pos;          // blanks before an opening quote are skipped
            while (first < n && (m_s[first] == u' ' || m_s[first] == u'\t'))
                ++first;
            if (first < n && m_s[first] == u'"') {
                m_pos = first;
                c.quoted = true;
                const int startLine = m_line;
                ++m_pos;
                for (;;) {
                    // Inside quotes a doubled quote stands for one quote: the text up to it is
                    // appended, then a single quote, and the scan resumes after the pair. Example:
                    // the cell "a""b" gives a"b.
                    const qsizetype q = m_s.indexOf(u'"', m_pos);
                    if (q < 0)
                        fail(startLine, QStringLiteral("quoted value without its closing quote"));
                    const QStringView chunk = QStringView(m_s).mid(m_pos, q - m_pos);
                    // Line breaks inside quoted text are counted so later error messages still
                    // name the right line.
                    countLines(chunk);
                    c.text.append(chunk);
                    if (q + 1 < n && m_s[q + 1] == u'"') {
                        c.text.append(u'"');
                        m_pos = q + 2;
                        continue;
                    }
                    m_pos = q + 1;
                    break;
                }
                while (m_pos < n && (m_s[m_pos] == u' ' || m_s[m_pos] == u'\t'))
                    ++m_pos;
                // Only blanks may come between the closing quote and the comma or line end.
                if (m_pos < n && m_s[m_pos] != u',' && m_s[m_pos] != u'\r' && m_s[m_pos] != u'\n')
                    fail(m_line, QStringLiteral("text after the closing quote of a value"));
            } else {
                const qsizetype start = m_pos;
                while (m_pos < n && m_s[m_pos] != u',' && m_s[m_pos] != u'\r'
                       && m_s[m_pos] != u'\n' && m_s[m_pos] != u'"')
                    ++m_pos;
                // A quote may only open a value; one met inside unquoted text is an error rather
                // than being kept.
                if (m_pos < n && m_s[m_pos] == u'"')
                    fail(m_line, QStringLiteral("quote inside an unquoted value"));
                c.text = m_s.mid(start, m_pos - start);
            }
            // Cells past keep are still parsed, so the position moves correctly to the next
            // record, but they are not stored; count still includes them so callers can see the
            // surplus.
            if (count < keep)
                cells.push_back(std::move(c));
            ++count;
            if (m_pos < n && m_s[m_pos] == u',') {
                ++m_pos;
                continue;
            }
            // The record ends at a line break or at the end of the text; lineBreak consumes a CRLF
            // as one break.
            if (m_pos < n)
                lineBreak();
            return true;
        }
    }

private:
    void lineBreak()
    {
        // CRLF is consumed as one break, while a lone CR or LF also ends a line, matching the line
        // counting in countLines.
        if (m_s[m_pos] == u'\r' && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    void countLines(QStringView chunk)
    {
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            if (chunk[i] == u'\n')
                ++m_line;
            else if (chunk[i] == u'\r' && (i + 1 >= chunk.size() || chunk[i + 1] != u'\n'))
                ++m_line;
        }
    }

    // The reader keeps only a reference, so the text must outlive it; fromStream keeps it in a
    // local for the reader's whole life.
    const QString& m_s;
    QString m_source;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

// ---- Field types ---------------------------------------------------------------

QString FieldTypeName(TFieldType type)
{
    for (const TypeName& t : TypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return QString();
}

bool FieldTypeFromName(const QString& name, TFieldType& type)
{
    // The name is trimmed and matched without case, so " float " gives Float.
    const QString t = name.trimmed();
    for (const TypeName& n : TypeNames) {
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            type = n.type;
            return true;
        }
    }
    return false;
}

int TFieldDef::dataSize() const
{
    switch (type) {
    // String counts its size plus one; types with no fixed size, such as Memo, Blob and Graphic,
    // give 0.
    case TFieldType::String: return size + 1;
    case TFieldType::Integer:
    case TFieldType::AutoInc: return 4;
    case TFieldType::Float:
    case TFieldType::DateTime: return 8;
    case TFieldType::Boolean: return 2;
    default: return 0;
    }
}

// ---- Change stamp ----------------------------------------------------------------

quint64 TMemTable::TStamp::Next()
{
    // The counter is shared by every table in the process; fetch_add keeps each number unique
    // across threads, and the first number returned is 1.
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---- Fields --------------------------------------------------------------------

int TMemTable::addField(const QString& name, TFieldType type, int size, bool required)
{
    // All checks run before anything changes, so a refused field leaves the fields and rows as
    // they were.
    const QString problem = FieldNameProblem(name);
    if (!problem.isEmpty())
        throw EHelvora(QStringLiteral("Table \"%1\": %2").arg(m_name, problem));
    if (fieldIndex(name) >= 0)
        throw EHelvora(QStringLiteral("Table \"%1\" already has a field \"%2\"").arg(m_name, name));
    if (size < 0 || size > MaxFieldSize)
        throw EHelvora(QStringLiteral("Table \"%1\": size %2 of field \"%3\" is out of range")
                           .arg(m_name, QString::number(size), name));
    if (fieldCount() >= MaxFields)
        throw EHelvora(QStringLiteral("Table \"%1\" cannot hold more than %2 fields")
                           .arg(m_name, QString::number(MaxFields)));
    TFieldDef f;
    f.name = name;
    f.type = type;
    // Only String keeps a size, with 0 picking DefaultStringSize; other types store 0 whatever
    // size was passed.
    f.size = type == TFieldType::String ? (size > 0 ? size : DefaultStringSize) : 0;
    f.required = required;
    f.displayLabel = name;
    m_fields.push_back(f);
    // Existing rows get Null in the new column so every row keeps one value per field.
    for (Row& r : m_rows)
        r.values.push_back(Variant::Null());
    m_stamp.renew();
    return fieldCount() - 1;
}

void TMemTable::setFields(const std::vector<TFieldDef>& fields)
{
    // A scratch table receives the definitions first, so each passes addField's checks and a
    // refused one throws with the old fields untouched. The rows are dropped afterwards because
    // their values would no longer line up with the new fields.
    TMemTable t(m_name);
    for (const TFieldDef& f : fields) {
        t.addField(f.name, f.type, f.size, f.required);
        if (!f.displayLabel.isEmpty())
            t.m_fields.back().displayLabel = f.displayLabel;
    }
    m_fields = std::move(t.m_fields);
    m_rows.clear();
    m_nextAutoInc = 1;
    m_stamp.renew();
}

void TMemTable::clearFields()
{
    m_fields.clear();
    m_rows.clear();
    m_nextAutoInc = 1;
    m_stamp.renew();
}

void TMemTable::setFieldSize(TFieldRef field, int size)
{
    const int i = fieldNo(field);
    if (size < 0 || size > MaxFieldSize)
        throw EHelvora(QStringLiteral("Table \"%1\": size %2 of field \"%3\" is out of range")
                           .arg(m_name, QString::number(size), m_fields[i].name));
    // The size is range-checked for every type but stored only for String; stored values and the
    // stamp are left as they are.
    if (m_fields[i].type == TFieldType::String)
        m_fields[i].size = size > 0 ? size : DefaultStringSize;
}

void TMemTable::setDisplayLabel(TFieldRef field, const QString& label)
{
    m_fields[static_cast<size_t>(fieldNo(field))].displayLabel = label;
}

const TFieldDef& TMemTable::fieldDef(TFieldRef field) const
{
    return m_fields[static_cast<size_t>(fieldNo(field))];
}

QStringList TMemTable::fieldNames() const
{
    QStringList names;
    names.reserve(fieldCount());
    for (const TFieldDef& f : m_fields)
        names << f.name;
    return names;
}

int TMemTable::fieldIndex(const QString& name) const
{
    // Matching ignores case, so "Name" and "NAME" are one field and addField refuses the second.
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TMemTable::fieldNo(TFieldRef field) const
{
    if (field.byName()) {
        const int i = fieldIndex(field.name());
        if (i < 0)
            throw EHelvora(QStringLiteral("Table \"%1\" has no field \"%2\"").arg(m_name, field.name()));
        return i;
    }
    if (field.index() >= fieldCount())
        throw EHelvora(QStringLiteral("Table \"%1\" has no field number %2")
                           .arg(m_name, QString::number(field.index())));
    return field.index();
}

// ---- Rows ------------------------------------------------------------------------

const TMemTable::Row& TMemTable::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        throw EHelvora(QStringLiteral("Table \"%1\" has no row %2").arg(m_name, QString::number(row)));
    return m_rows[static_cast<size_t>(row)];
}

TMemTable::Row& TMemTable::rowAt(int row)
{
    // The non-const access reuses the const one, with its range check and message.
    return const_cast<Row&>(static_cast<const TMemTable*>(this)->rowAt(row));
}

void TMemTable::numberAutoInc(Row& row)
{
    // For each AutoInc field an empty value takes the next number, and a given value moves the
    // counter past itself so later rows do not reuse it. Example: with the counter at 5, a row
    // bringing 9 moves it to 10, while one bringing 3 leaves it at 5. The max test keeps the
    // counter from overflowing.
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields[static_cast<size_t>(i)].type != TFieldType::AutoInc)
            continue;
        Variant& v = row.values[static_cast<size_t>(i)];
        if (v.isEmpty())
            v = Variant(m_nextAutoInc++);
        else if (v.intValue() >= m_nextAutoInc && v.intValue() < std::numeric_limits<int>::max())
            m_nextAutoInc = v.intValue() + 1;
    }
}

TMemTable::Row TMemTable::makeRow(const std::vector<Variant>& values) const
{
    Row r;
    r.values.assign(m_fields.size(), Variant::Null());
    // Missing trailing values stay Null, and each given value is converted for its field, so a
    // refused one throws before any row exists.
    const size_t n = std::min(values.size(), m_fields.size());    // surplus values ignored
    for (size_t i = 0; i < n; ++i)
        r.values[i] = convertFor(static_cast<int>(i), values[i]);
    return r;
}

void TMemTable::checkRow(const Row& r) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const TFieldDef& f = m_fields[i];
        // AutoInc fields are exempt because numberAutoInc fills them after this check.
        if (f.required && f.type != TFieldType::AutoInc && r.values[i].isEmpty())
            throw EHelvora(QStringLiteral("Field \"%1\" of table \"%2\" needs a value").arg(f.name, m_name));
    }
}

int TMemTable::appendRow()
{
    Row r;
    r.values.assign(m_fields.size(), Variant::Null());
    // This overload does not run checkRow, so required fields may stay empty until checkRequired
    // is called.
    numberAutoInc(r);
    m_rows.push_back(std::move(r));
    m_stamp.renew();
    return rowCount() - 1;
}

int TMemTable::appendRow(const std::vector<Variant>& values)
{
    return insertRow(rowCount(), values);
}

int TMemTable::insertRow(int row, const std::vector<Variant>& values)
{
    if (row < 0 || row > rowCount())
        throw EHelvora(QStringLiteral("Table \"%1\": cannot insert a row at %2")
                           .arg(m_name, QString::number(row)));
    // The row is converted, checked and only then numbered, so a refused value or an empty
    // required field throws before the counter moves or the table changes.
    Row r = makeRow(values);
    checkRow(r);
    numberAutoInc(r);
    m_rows.insert(m_rows.begin() + row, std::move(r));
    m_stamp.renew();
    return row;
}

void TMemTable::deleteRow(int row)
{
    // Called only for its range check, which throws for a missing row before erase could see a bad
    // iterator.
    rowAt(row);
    m_rows.erase(m_rows.begin() + row);
    m_stamp.renew();
}

void TMemTable::clearRows()
{
    m_rows.clear();
    // The counter restarts only when all rows go; deleteRow keeps it, so numbers are not reused
    // after single deletes.
    m_nextAutoInc = 1;
    m_stamp.renew();
}

void TMemTable::checkRequired(int row) const
{
    checkRow(rowAt(row));
}

// ---- Values ----------------------------------------------------------------------

Variant TMemTable::convertFor(int field, const Variant& v) const
{
    // An empty value becomes Null for every field type, so any cell can be cleared.
    if (v.isEmpty())
        return Variant::Null();
    const TFieldDef& f = m_fields[static_cast<size_t>(field)];
    // The error is built only when needed; the shown text is cut to 100 characters, and a value
    // that toText cannot render is shown as "(list)".
    const auto refuse = [&]() -> EConvertError {
        bool ok = false;
        QString shown = v.toText(&ok);
        if (!ok)
            shown = QStringLiteral("(list)");
        return EConvertError(QStringLiteral("\"%1\" is not a value for the %2 field \"%3\" of table \"%4\"")
                                 .arg(shown.left(100), f.typeName(), f.name, m_name));
    };
    if (v.isArray())
        throw refuse();
    bool ok = false;
    switch (f.type) {
    case TFieldType::String:
    case TFieldType::Memo: {
        if (v.type() == Variant::Type::Text)
            return v;
        // A real put into a text field takes its exact shortest text, so reading it back as a
        // number gives the same double.
        if (v.type() == Variant::Type::Real)
            return Variant(RealText(v.realValue()));
        const QString t = v.toText(&ok);
        if (!ok)
            throw refuse();
        return Variant(t);
    }
    case TFieldType::Integer:
    case TFieldType::AutoInc: {
        const int i = v.toInt(&ok);
        if (!ok)
            throw refuse();
        return Variant(i);
    }
    case TFieldType::Float: {
        if (v.type() == Variant::Type::Text) {
            double d = 0;
            if (!ParseReal(v.textValue(), d))
                throw refuse();
            return Variant(d);
        }
        const double d = v.toReal(&ok);
        if (!ok)
            throw refuse();
        return Variant(d);
    }
    case TFieldType::Boolean: {
        // Any nonzero number counts as True. Text must be "True" or "False" or a number text such
        // as "2.5", which also gives 1; a NaN text is refused.
        if (v.type() == Variant::Type::Int)
            return Variant(v.intValue() != 0 ? 1 : 0);
        if (v.type() == Variant::Type::Real)
            return Variant(v.realValue() != 0.0 ? 1 : 0);
        int b = 0;
        if (!ParseBool(v.textValue(), b)) {
            double d = 0;
            if (!ParseReal(v.textValue(), d) || std::isnan(d))
                throw refuse();
            b = d != 0.0 ? 1 : 0;
        }
        return Variant(b);
    }
    case TFieldType::DateTime: {
        double days = 0;
        if (v.type() == Variant::Type::Text) {
            if (!ParseDays(v.textValue(), days))
                throw refuse();
            return Variant(days);
        }
        // Non-text values go through SplitDays and JoinDays, which round them to whole
        // milliseconds and refuse non-finite or far-out day counts. Example: 1.0000000001 is
        // stored as 1.0.
        qint64 day = 0, ms = 0;
        if (!SplitDays(v.toReal(), day, ms))
            throw refuse();
        return Variant(JoinDays(day, ms));
    }
    case TFieldType::Blob:
    case TFieldType::Graphic:
        // Blob text must be Latin-1 so each character maps back to exactly one byte in asBlob;
        // values that are not text are refused.
        if (v.type() != Variant::Type::Text || !IsLatin1(v.textValue()))
            throw refuse();
        return v;
    }
    return Variant::Null();
}

const Variant& TMemTable::value(int row, TFieldRef field) const
{
    const Row& r = rowAt(row);
    return r.values[static_cast<size_t>(fieldNo(field))];
}

void TMemTable::setValue(int row, TFieldRef field, const Variant& value)
{
    Row& r = rowAt(row);
    const int f = fieldNo(field);
    // Conversion runs before the cell is assigned, so a refused value throws with the cell and the
    // stamp left as they were.
    r.values[static_cast<size_t>(f)] = convertFor(f, value);
    m_stamp.renew();
    if (m_fields[static_cast<size_t>(f)].type == TFieldType::AutoInc) {
        const Variant& v = r.values[static_cast<size_t>(f)];
        // The same counter rule as numberAutoInc applies, so a number set by hand is not handed
        // out again to an appended row.
        if (!v.isEmpty() && v.intValue() >= m_nextAutoInc && v.intValue() < std::numeric_limits<int>::max())
            m_nextAutoInc = v.intValue() + 1;
    }
}

QString TMemTable::asText(int row, TFieldRef field) const
{
    const int f = fieldNo(field);
    const Variant& v = value(row, f);
    if (v.isEmpty())
        return QString();
    switch (m_fields[static_cast<size_t>(f)].type) {
    case TFieldType::Integer:
    case TFieldType::AutoInc: return QString::number(v.intValue());
    case TFieldType::Float: return RealText(v.realValue());
    // Written with the spelling the stream uses, so ParseBool reads it back.
    case TFieldType::Boolean: return v.intValue() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::DateTime: return DaysText(v.realValue());
    default: return v.textValue();
    }
}

int TMemTable::asInt(int row, TFieldRef field) const
{
    const int f = fieldNo(field);
    const Variant& v = value(row, f);
    // An empty cell gives 0 rather than an error; the other typed getters likewise give 0.0,
    // false, an invalid QDateTime or empty bytes.
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Field \"%1\" of table \"%2\": \"%3\" is not an integer")
                                .arg(m_fields[static_cast<size_t>(f)].name, m_name, asText(row, f).left(100)));
    return i;
}

double TMemTable::asFloat(int row, TFieldRef field) const
{
    const int f = fieldNo(field);
    const Variant& v = value(row, f);
    if (v.isEmpty())
        return 0.0;
    if (v.type() == Variant::Type::Real || v.type() == Variant::Type::Int)
        return v.toReal();
    double d = 0;
    if (!ParseReal(v.textValue(), d))
        throw EConvertError(QStringLiteral("Field \"%1\" of table \"%2\": \"%3\" is not a number")
                                .arg(m_fields[static_cast<size_t>(f)].name, m_name, v.textValue().left(100)));
    return d;
}

bool TMemTable::asBool(int row, TFieldRef field) const
{
    const int f = fieldNo(field);
    const Variant& v = value(row, f);
    if (v.isEmpty())
        return false;
    if (v.type() == Variant::Type::Int)
        return v.intValue() != 0;
    if (v.type() == Variant::Type::Real)
        return v.realValue() != 0.0;
    int b = 0;
    if (!ParseBool(v.textValue(), b))
        throw EConvertError(QStringLiteral("Field \"%1\" of table \"%2\": \"%3\" is not a Boolean")
                                .arg(m_fields[static_cast<size_t>(f)].name, m_name, v.textValue().left(100)));
    return b != 0;
}

QDateTime TMemTable::asDateTime(int row, TFieldRef field) const
{
    const int f = fieldNo(field);
    const Variant& v = value(row, f);
    if (v.isEmpty())
        return QDateTime();
    double days = 0;
    if (v.type() == Variant::Type::Text) {
        if (!ParseDays(v.textValue(), days))
            throw EConvertError(QStringLiteral("Field \"%1\" of table \"%2\": \"%3\" is not a date")
                                    .arg(m_fields[static_cast<size_t>(f)].name, m_name, v.textValue().left(100)));
    } else {
        // Any stored value that is not text is taken as a day count.
        days = v.toReal();
    }
    return DaysToDateTime(days);
}

QByteArray TMemTable::asBlob(int row, TFieldRef field) const
{
    const int f = fieldNo(field);
    const Variant& v = value(row, f);
    if (v.isEmpty())
        return QByteArray();
    // Where isBinary() holds, the Latin-1 text goes back to bytes one for one; for other fields
    // the bytes are the Windows-1252 encoding of asText.
    if (m_fields[static_cast<size_t>(f)].isBinary())
        return v.textValue().toLatin1();
    return EncodeCp1252(asText(row, f));
}

void TMemTable::setDateTime(int row, TFieldRef field, const QDateTime& v)
{
    // An invalid QDateTime clears the cell instead of storing a NaN day count.
    if (!v.isValid())
        setValue(row, field, Variant::Null());
    else
        setValue(row, field, Variant(DateTimeToDays(v)));
}

void TMemTable::setBlob(int row, TFieldRef field, const QByteArray& bytes)
{
    // Each byte becomes one Latin-1 character, the inverse of asBlob, so any byte sequence passes
    // convertFor's Latin-1 test.
    setValue(row, field, Variant(QString::fromLatin1(bytes)));
}

void TMemTable::setRowObject(int row, void* object)
{
    // The pointer is stored, not owned; rows carry it when they are sorted or shifted, and
    // findRowObject returns the first row that holds it.
    rowAt(row).object = object;
}

void* TMemTable::rowObject(int row) const
{
    return rowAt(row).object;
}

int TMemTable::findRowObject(const void* object) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].object == object)
            return i;
    return -1;
}

// ---- Filter, sorting, views ------------------------------------------------------

bool TMemTable::isVisible(int row) const
{
    rowAt(row);
    // rowAt is called only for its range check; with no filter every row is visible.
    return !m_filter || m_filter(*this, row);
}

std::vector<int> TMemTable::visibleRows() const
{
    std::vector<int> rows;
    rows.reserve(m_rows.size());
    for (int i = 0; i < rowCount(); ++i)
        if (!m_filter || m_filter(*this, i))
            rows.push_back(i);
    return rows;
}

std::vector<int> TMemTable::rowsWhere(const RowFilter& pred) const
{
    std::vector<int> rows;
    for (int i = 0; i < rowCount(); ++i)
        if (!pred || pred(*this, i))
            rows.push_back(i);
    return rows;
}

std::vector<TSortKey> TMemTable::sortKeys(const QString& fieldNames, bool descending) const
{
    std::vector<TSortKey> keys;
    // Names are separated by ";" with empty parts skipped; an unknown name throws from fieldNo, so
    // a bad list yields no keys at all.
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    for (const QString& n : names) {
        TSortKey k;
        k.field = fieldNo(n.trimmed());
        k.descending = descending;
        keys.push_back(k);
    }
    return keys;
}

int TMemTable::compareRows(int a, int b, const std::vector<TSortKey>& keys) const
{
    const Row& ra = rowAt(a);
    const Row& rb = rowAt(b);
    for (const TSortKey& k : keys) {
        // A key given by field number is range-checked here before its values are read.
        const int f = fieldNo(k.field);
        int c = CompareValues(m_fields[static_cast<size_t>(f)], ra.values[static_cast<size_t>(f)],
                              rb.values[static_cast<size_t>(f)], k.caseSensitive);
        if (k.descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

void TMemTable::sortRows(std::vector<int>& rows, const std::vector<TSortKey>& keys) const
{
    // Every row and key is checked up front, so the comparator below, which indexes the vectors
    // directly, cannot meet a bad row or field, and no exception is thrown from inside
    // std::stable_sort.
    for (int r : rows)
        rowAt(r);
    for (const TSortKey& k : keys)
        fieldNo(k.field);
    // Texts compared without regard to case get their keys once per sort.
    struct TextKeys {
        std::vector<QString> primary, folded;
    };
    // An entry stays empty for keys that are not text or are case-sensitive; the comparator uses
    // that emptiness to choose between the cached keys and CompareValues.
    std::vector<TextKeys> text(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        const TFieldDef& f = m_fields[static_cast<size_t>(keys[k].field)];
        if (!f.isText() || keys[k].caseSensitive)
            continue;
        // The vectors are sized by the whole table, not by rows, so they can be indexed by row
        // number.
        text[k].primary.resize(m_rows.size());
        text[k].folded.resize(m_rows.size());
        for (int r : rows) {
            const Variant& v = m_rows[static_cast<size_t>(r)].values[static_cast<size_t>(keys[k].field)];
            if (v.isEmpty())
                continue;
            // Each row's keys are computed once here rather than on every comparison, since
            // TextSortKey normalizes and folds the whole text on each call.
            text[k].primary[static_cast<size_t>(r)] = TextSortKey(v.textValue());
            text[k].folded[static_cast<size_t>(r)] = v.textValue().toCaseFolded();
        }
    }
    const auto less = [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const TSortKey& key = keys[k];
            const size_t f = static_cast<size_t>(key.field);
            const Variant& va = m_rows[static_cast<size_t>(a)].values[f];
            const Variant& vb = m_rows[static_cast<size_t>(b)].values[f];
            int c = 0;
            // The same three tiers as CompareValues; pairs with an empty value go to CompareValues
            // so empties still sort first.
            if (!text[k].primary.empty() && !va.isEmpty() && !vb.isEmpty()) {
                c = Sign(text[k].primary[static_cast<size_t>(a)].compare(text[k].primary[static_cast<size_t>(b)]));
                if (c == 0)
                    c = Sign(text[k].folded[static_cast<size_t>(a)].compare(text[k].folded[static_cast<size_t>(b)]));
                if (c == 0)
                    c = Sign(va.textValue().compare(vb.textValue()));
            } else {
                c = CompareValues(m_fields[f], va, vb, key.caseSensitive);
            }
            if (key.descending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    // stable_sort keeps rows that are equal on every key in their present order, so sorting on one
    // key after another keeps the earlier order within ties.
    std::stable_sort(rows.begin(), rows.end(), less);
}

void TMemTable::sortOn(const QString& fieldNames, bool descending)
{
    sortOn(sortKeys(fieldNames, descending));
}

void TMemTable::sortOn(const std::vector<TSortKey>& keys)
{
    // The filter is not applied here: every row is sorted, and the rows are moved once into the
    // new order.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    sortRows(order, keys);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int r : order)
        sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
    m_rows = std::move(sorted);
    m_stamp.renew();
}

// ---- Locate ----------------------------------------------------------------------

int TMemTable::locate(TFieldRef field, const Variant& value, unsigned flags) const
{
    return locateFields({fieldNo(field)}, {value}, flags);
}

int TMemTable::locate(const QString& fieldNames, const std::vector<Variant>& values, unsigned flags) const
{
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    // The counts must match after empty names are dropped, so "a;;b" with two values is accepted.
    if (static_cast<size_t>(names.size()) != values.size())
        throw EHelvora(QStringLiteral("Table \"%1\": %2 fields to locate but %3 values")
                           .arg(m_name, QString::number(names.size()), QString::number(values.size())));
    std::vector<int> fields;
    for (const QString& n : names)
        fields.push_back(fieldNo(n.trimmed()));
    return locateFields(fields, values, flags);
}

int TMemTable::locateFields(const std::vector<int>& fields, const std::vector<Variant>& values,
                            unsigned flags) const
{
    std::vector<Variant> wanted;
    for (size_t i = 0; i < fields.size(); ++i) {
        try {
            // The wanted values are converted as a write would be, so "12" finds the Integer 12
            // and "true" finds a Boolean 1.
            wanted.push_back(convertFor(fields[i], values[i]));
        } catch (const EConvertError&) {
            return -1;             // a value that does not convert matches nothing
        }
    }
    const Qt::CaseSensitivity cs = (flags & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = (flags & PartialKey) != 0;
    for (int r = 0; r < rowCount(); ++r) {
        const Row& row = m_rows[static_cast<size_t>(r)];
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const TFieldDef& f = m_fields[static_cast<size_t>(fields[k])];
            const Variant& have = row.values[static_cast<size_t>(fields[k])];
            const Variant& want = wanted[k];
            // An empty value only matches an empty value.
            if (want.isEmpty() || have.isEmpty())
                match = want.isEmpty() && have.isEmpty();
            else if (f.isText())
                match = partial ? have.textValue().startsWith(want.textValue(), cs)
                                : have.textValue().compare(want.textValue(), cs) == 0;
            else
                match = CompareValues(f, have, want, true) == 0;
        }
        // Hidden rows are never returned: the result is the first row that matches and passes the
        // filter.
        if (match && (!m_filter || m_filter(*this, r)))
            return r;
    }
    return -1;
}

// ---- Stream ----------------------------------------------------------------------

namespace {

// Doubles each inner quote and wraps the text, so He said "hi" becomes "He said ""hi""", which
// StreamReader reads back unchanged.
void AppendQuoted(QString& out, const QString& text)
{
    out.append(u'"');
    qsizetype from = 0;
    for (;;) {
        const qsizetype q = text.indexOf(u'"', from);
        if (q < 0) {
            out.append(QStringView(text).mid(from));
            break;
        }
        // The text up to and including the quote is appended, then a second quote.
        out.append(QStringView(text).mid(from, q + 1 - from));
        out.append(u'"');
        from = q + 1;
    }
    out.append(u'"');
}

} // namespace

QByteArray TMemTable::toStream(FieldDefs defs) const
{
    QString out;
    // The header holds one name:Type definition per field, with the size for String and a required
    // mark, for example Name:String:40:required,Age:Integer.
    if (defs == FieldDefs::Included) {
        for (int i = 0; i < fieldCount(); ++i) {
            const TFieldDef& f = m_fields[static_cast<size_t>(i)];
            if (i > 0)
                out.append(u',');
            out.append(f.name).append(u':').append(f.typeName());
            if (f.type == TFieldType::String)
                out.append(u':').append(QString::number(f.size));
            if (f.required)
                out.append(QLatin1String(":required"));
        }
        out.append(QLatin1String("\r\n"));
    }
    // With no fields no rows are written.
    if (fieldCount() > 0) {
        for (int r = 0; r < rowCount(); ++r) {
            // Rows hidden by the filter are left out of the stream.
            if (m_filter && !m_filter(*this, r))
                continue;
            const Row& row = m_rows[static_cast<size_t>(r)];
            const qsizetype start = out.size();
            for (size_t i = 0; i < m_fields.size(); ++i) {
                if (i > 0)
                    out.append(u',');
                const Variant& v = row.values[i];
                // Null is written as nothing between commas, while an empty text is written as ""
                // so the reader can tell the two apart.
                if (v.isEmpty())
                    continue;
                switch (m_fields[i].type) {
                case TFieldType::String:
                case TFieldType::Memo: AppendQuoted(out, v.textValue()); break;
                case TFieldType::Integer:
                case TFieldType::AutoInc: out.append(QString::number(v.intValue())); break;
                case TFieldType::Float: out.append(RealText(v.realValue())); break;
                case TFieldType::Boolean:
                    out.append(v.intValue() ? QLatin1String("True") : QLatin1String("False"));
                    break;
                case TFieldType::DateTime: out.append(DaysText(v.realValue())); break;
                case TFieldType::Blob:
                case TFieldType::Graphic:
                    // Blob bytes are written as quoted base64, which fromStream decodes strictly.
                    out.append(u'"')
                        .append(QString::fromLatin1(v.textValue().toLatin1().toBase64()))
                        .append(u'"');
                    break;
                }
            }
            // In a one-field table a Null row would be an empty line; the comma makes a second
            // cell, which the reader counts but does not store.
            if (out.size() == start)
                out.append(u',');          // a lone Null: keep the row (blank lines are skipped)
            out.append(QLatin1String("\r\n"));
        }
    }
    return EncodeCp1252(out);
}

int TMemTable::fromStream(const QByteArray& bytes, const QString& sourceName, FieldDefs defs)
{
    // Messages name the caller's source, else the table name, else a fixed text.
    const QString source = !sourceName.isEmpty() ? sourceName
                           : (!m_name.isEmpty() ? m_name : QStringLiteral("table stream"));
    // The size bound is checked before the bytes are decoded.
    if (bytes.size() > MaxStreamBytes)
        throw EFormatError(QStringLiteral("%1: longer than %2 bytes")
                               .arg(source, QString::number(MaxStreamBytes)));
    const QString text = DecodeCp1252(bytes);
    StreamReader reader(text, source);
    std::vector<Cell> cells;
    int line = 0;
    qsizetype count = 0;

    std::vector<TFieldDef> fields;
    if (defs == FieldDefs::Included) {
        // At most MaxFields definitions are kept, while count still tells how many there were, so
        // the test below can refuse a longer header.
        if (!reader.next(cells, MaxFields, line, count))
            reader.fail(1, QStringLiteral("no field definitions"));
        if (count > MaxFields)
            reader.fail(line, QStringLiteral("more than %1 fields").arg(MaxFields));
        TMemTable shape(m_name);
        for (const Cell& c : cells) {
            // Definitions are split at ":" after trimming, which is why FieldNameProblem refuses
            // colons in names.
            const QStringList parts = c.text.trimmed().split(u':');
            if (parts.size() < 2)
                reader.fail(line, QStringLiteral("field definition \"%1\" has no type").arg(c.text.left(100)));
            const QString name = parts[0].trimmed();
            const QString problem = FieldNameProblem(name);
            if (!problem.isEmpty())
                reader.fail(line, problem);
            if (shape.fieldIndex(name) >= 0)
                reader.fail(line, QStringLiteral("field \"%1\" is defined twice").arg(name));
            TFieldType type;
            if (!FieldTypeFromName(parts[1], type))
                reader.fail(line, QStringLiteral("field \"%1\" has an unknown type \"%2\"")
                                      .arg(name, parts[1].trimmed().left(40)));
            int size = 0;
            bool required = false;
            for (qsizetype i = 2; i < parts.size(); ++i) {
                const QString a = parts[i].trimmed();
                bool isNumber = false;
                // At most nine characters are converted, so a size that would overflow int is not
                // parsed and becomes an unknown attribute; the digit test also sends "-5" and "+5"
                // there.
                const int n = a.size() <= 9 ? a.toInt(&isNumber) : 0;
                if (isNumber && !a.isEmpty() && a[0].isDigit()) {
                    if (n > MaxFieldSize)
                        reader.fail(line, QStringLiteral("field \"%1\" is wider than %2 characters")
                                              .arg(name, QString::number(MaxFieldSize)));
                    size = n;
                } else if (a.compare(u"required", Qt::CaseInsensitive) == 0) {
                    required = true;
                } else {
                    reader.fail(line, QStringLiteral("field \"%1\" has an unknown attribute \"%2\"")
                                          .arg(name, a.left(40)));
                }
            }
            // addField applies the remaining rules, such as DefaultStringSize for a String size of
            // 0 and dropping the size of other types.
            shape.addField(name, type, size, required);
        }
        // A copy of the checked definitions; m_fields is not touched until every row has been
        // read.
        fields = shape.m_fields;
    } else {
        fields = m_fields;
        if (fields.empty())
            reader.fail(1, QStringLiteral("the table has no fields to read the rows into"));
    }

    const qsizetype nf = static_cast<qsizetype>(fields.size());
    std::vector<Row> rows;
    int nextAutoInc = 1;
    while (reader.next(cells, nf, line, count)) {
        // The total cell bound is checked before each row is built.
        if (static_cast<qint64>(rows.size() + 1) * nf > MaxCells)
            reader.fail(line, QStringLiteral("more than %1 values").arg(MaxCells));
        Row r;
        r.values.assign(fields.size(), Variant::Null());
        // cells holds at most one entry per field, so extra cells are dropped and missing trailing
        // cells leave their fields Null.
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            const TFieldDef& f = fields[i];
            // An unquoted empty cell is Null for every type; a quoted empty cell gives empty text
            // in String and Memo fields and, once trimmed, Null in number, Boolean and date
            // fields.
            if (!c.quoted && c.text.isEmpty())
                continue;
            // Each use of bad ends the read by throwing through reader.fail.
            const auto bad = [&](const char* what) {
                reader.fail(line, QStringLiteral("field \"%1\": \"%2\" is not %3")
                                      .arg(f.name, c.text.left(100), QLatin1String(what)));
            };
            Variant& v = r.values[i];
            switch (f.type) {
            case TFieldType::String:
            // The text is kept as read, blanks included, and is not checked against the field's
            // size.
            case TFieldType::Memo: v = Variant(c.text); break;
            case TFieldType::Integer:
            case TFieldType::AutoInc: {
                if (c.text.trimmed().isEmpty())
                    break;
                int n = 0;
                if (!ParseInt(c.text, n))
                    bad("an integer");
                v = Variant(n);
                // The counter follows the highest AutoInc number read; empty AutoInc cells stay
                // Null, since rows are not numbered here.
                if (f.type == TFieldType::AutoInc && n >= nextAutoInc && n < std::numeric_limits<int>::max())
                    nextAutoInc = n + 1;
                break;
            }
            case TFieldType::Float: {
                if (c.text.trimmed().isEmpty())
                    break;
                double d = 0;
                if (!ParseReal(c.text, d))
                    bad("a number");
                v = Variant(d);
                break;
            }
            case TFieldType::Boolean: {
                if (c.text.trimmed().isEmpty())
                    break;
                int b = 0;
                if (!ParseBool(c.text, b))
                    bad("True or False");
                v = Variant(b);
                break;
            }
            case TFieldType::DateTime: {
                if (c.text.trimmed().isEmpty())
                    break;
                double days = 0;
                if (!ParseDays(c.text, days))
                    bad("a date and time");
                v = Variant(days);
                break;
            }
            case TFieldType::Blob:
            case TFieldType::Graphic: {
                const QByteArray ascii = c.text.trimmed().toLatin1();
                // Decoding stops at the first invalid character, so malformed base64 is refused
                // rather than partly decoded.
                const auto decoded = QByteArray::fromBase64Encoding(
                    ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
                // The cell text must also be Latin-1 as a whole, not just its decoded bytes.
                if (!decoded || !IsLatin1(c.text))
                    bad("base64 data");
                v = Variant(QString::fromLatin1(decoded.decoded));
                break;
            }
            }
        }
        rows.push_back(std::move(r));
    }

    if (defs == FieldDefs::Included)
        m_fields = std::move(fields);
    m_rows = std::move(rows);
    // The counter is replaced in both modes, so it starts after the highest AutoInc read, or at 1
    // when none was read.
    m_nextAutoInc = nextAutoInc;
    m_stamp.renew();
    return rowCount();
}

void TMemTable::saveToFile(const QString& fileName, FieldDefs defs) const
{
    QString error;
    // A failed write is reported through the error text and thrown as EFileError.
    if (!WriteFileAtomic(fileName, toStream(defs), &error))
        throw EFileError(error);
}

int TMemTable::loadFromFile(const QString& fileName, FieldDefs defs)
{
    QFile f(fileName);
    // errno is cleared so the message reflects this open and not an earlier failure.
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    // A file already over the bound is refused before reading; the read below catches a file that
    // grows meanwhile.
    if (f.size() > MaxStreamBytes)
        throw EFileError(FileTooLargeMessage(fileName, f.size(), MaxStreamBytes));
    // What the file holds, and a byte more to see it grown past the bound
    // meanwhile: no buffer of the bound's size is taken for a small file.
    const QByteArray bytes = f.read(qMin(f.size(), MaxStreamBytes) + 1);
    if (f.error() != QFileDevice::NoError)
        throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    // If the extra byte was read, fromStream's size test refuses the stream.
    return fromStream(bytes, fileName, defs);
}

// ---- Date and time ---------------------------------------------------------------

double TMemTable::DateTimeToDays(const QDateTime& dt)
{
    // An invalid QDateTime gives NaN, which SplitDays later refuses.
    if (!dt.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return JoinDays(dt.date().toJulianDay() - DayZero(), dt.time().msecsSinceStartOfDay());
}

QDateTime TMemTable::DaysToDateTime(double days)
{
    qint64 day = 0, ms = 0;
    if (!SplitDays(days, day, ms))
        return QDateTime();
    // The QDateTime is built from the date and time parts alone, so the stored day count carries
    // no time zone.
    return QDateTime(QDate::fromJulianDay(day + DayZero()),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}
