/*
 * Keeps an ini text as an ordered list of sections, each an ordered list of key and value lines,
 * and moves it to and from files through the codepage line readers and writers. The constructor
 * and LoadValues fill the list through SetStrings, while GetStrings and UpdateFile turn it back
 * into lines. Reads, writes and deletes all find names through FindSection and FindLine, which
 * ignore letter case and stop at the first match, so they act on the earliest section or key of a
 * name. The free strict readers build on ValueExists and ReadString and turn a missing or
 * malformed value into False or an EAbort.
 */
#include "uMemIniFileEx.h"

#include "uCodepage.h"
#include "uErrors.h"
#include "uHelpers.h"

#include <QFileInfo>

#include <limits>

namespace {

// Trims every character up to code 32 at both ends.
QString TrimControls(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Both loops drop every character of code 32 or below, so tabs, carriage returns and spaces go
    // together. Example: "\t key = 1\r" becomes "key = 1", because inner blanks stay. An all-blank
    // text gives an empty string once begin meets end.
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

bool SameName(const QString& a, const QString& b)
{
    // Every section and key lookup in this file uses this comparison, so "Temp" and "TEMP" name
    // the same entry.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Reads a decimal integer: leading spaces, an optional sign, digits. n gets
// the value of the digits read even when the text does not end there; the
// result tells whether the whole text was a number that fits.
bool ReadLeadingInteger(const QString& s, int& n)
{
    qsizetype i = 0;
    const qsizetype size = s.size();
    // Only plain spaces are skipped here, not tabs; ReadInteger trims control characters before
    // calling, but IniReadInteger passes the stored text as it is.
    while (i < size && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < size && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // The bound is one larger for a minus sign, so the digits of std::numeric_limits<int>::min()
    // still fit when negated.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    qint64 value = 0;
    qsizetype digits = 0;
    bool fits = true;
    while (i < size && s[i].unicode() >= u'0' && s[i].unicode() <= u'9') {
        const qint64 next = value * 10 + (s[i].unicode() - u'0');
        // The bound is tested before value is updated, so value never exceeds the int range and
        // the qint64 arithmetic cannot overflow. Example: "2147483648" without a sign stops at its
        // last digit with value 214748364.
        if (next > limit) {
            fits = false;
            break;
        }
        value = next;
        ++digits;
        ++i;
    }
    // n is set even when the result is False: "12ab" gives 12 and False, "  -7" gives -7 and True,
    // and "" or "-" gives 0 and False because no digit was read.
    n = static_cast<int>(negative ? -value : value);
    return fits && digits > 0 && i == size;
}

} // namespace

// ---- TMemIniFileEx ----------------------------------------------------------

TMemIniFileEx::TMemIniFileEx(const QString& fileName)
    : m_fileName(fileName)
{
    // Loading runs inside the constructor, so an existing file that cannot be read makes
    // construction itself throw.
    LoadValues();
}

void TMemIniFileEx::ClearSections()
{
    m_sections.clear();
}

void TMemIniFileEx::LoadValues()
{
    // A missing file is not an error: the ini starts empty, and UpdateFile can create the file
    // later.
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) {
        ClearSections();
        return;
    }
    QStringList lines;
    QString error;
    if (!ReadCp1252Lines(m_fileName, lines, &error))
        throw EFileError(error);
    SetStrings(lines);
}

void TMemIniFileEx::SetStrings(const QStringList& lines)
{
    // The old content is cleared first, so parsing replaces it rather than merging into it.
    ClearSections();
    // Key lines met before the first header have no section and are dropped.
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = TrimControls(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // The size test keeps a lone "[" from opening a section, while "[]" opens one with an
        // empty name. A repeated header adds a second entry with the same name instead of reusing
        // the first.
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            current = &AddSection(line.mid(1, line.size() - 2));
            continue;
        }
        // The line is split at its first "=", so values may hold "=": "a=b=c" gives key "a" and
        // value "b=c". A line without "=" is dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (current && eq >= 0)
            current->lines.push_back({TrimControls(line.left(eq)), TrimControls(line.mid(eq + 1))});
    }
}

void TMemIniFileEx::GetStrings(QStringList& lines) const
{
    for (const Section& section : m_sections) {
        // Keys and values are written as stored, without quoting; the empty line after each
        // section is skipped again when SetStrings reloads the text.
        lines << u'[' + section.name + u']';
        for (const Line& line : section.lines)
            lines << line.key + u'=' + line.value;
        lines << QString();
    }
}

void TMemIniFileEx::UpdateFile() const
{
    if (m_fileName.isEmpty())
        throw EFileError(QStringLiteral("The ini file has no file name"));
    QStringList lines;
    GetStrings(lines);
    QString error;
    if (!WriteCp1252Lines(m_fileName, lines, &error))
        throw EFileError(error);
}

QString TMemIniFileEx::ReadString(const QString& section, const QString& ident,
                                  const QString& def) const
{
    const Section* s = FindSection(section);
    // def is returned only when the section or key is missing; a key stored with an empty value
    // returns the empty text.
    if (!s)
        return def;
    const Line* line = FindLine(*s, ident);
    return line ? line->value : def;
}

void TMemIniFileEx::WriteString(const QString& section, const QString& ident, const QString& value)
{
    Section* s = FindSection(section);
    if (!s)
        s = &AddSection(section);
    // Only the first matching line is updated, and its key takes the caller's spelling, so writing
    // "Width" over "WIDTH" changes the case saved to the file.
    for (Line& line : s->lines)
        if (SameName(line.key, ident)) {
            line.key = ident;
            line.value = value;
            return;
        }
    // New keys go to the end of the first section of that name, so the order of the keys already
    // there is kept.
    s->lines.push_back({ident, value});
}

int TMemIniFileEx::ReadInteger(const QString& section, const QString& ident, int def) const
{
    int n = 0;
    // Text that is empty or has anything after the digits gives def: " 42 " gives 42 once trimmed,
    // while "42px" gives def.
    return ReadLeadingInteger(TrimControls(ReadString(section, ident, QString())), n) ? n : def;
}

double TMemIniFileEx::ReadFloat(const QString& section, const QString& ident, double def) const
{
    return TextToFloatDef(TrimControls(ReadString(section, ident, QString())), def);
}

bool TMemIniFileEx::ValueExists(const QString& section, const QString& ident) const
{
    const Section* s = FindSection(section);
    // Existence does not depend on the value, so a key with an empty value exists.
    return s && FindLine(*s, ident);
}

void TMemIniFileEx::ReadSection(const QString& section, QStringList& names) const
{
    names.clear();
    if (const Section* s = FindSection(section))
        for (const Line& line : s->lines)
            names << TrimControls(line.key);
}

void TMemIniFileEx::ReadSections(QStringList& names) const
{
    names.clear();
    for (const Section& s : m_sections)
        names << s.name;
}

void TMemIniFileEx::ReadSectionValues(const QString& section, QStringList& lines) const
{
    lines.clear();
    if (const Section* s = FindSection(section))
        for (const Line& line : s->lines)
            lines << line.key + u'=' + line.value;
}

void TMemIniFileEx::EraseSection(const QString& section)
{
    // Only the first section of the name is erased, so a later section of the same name becomes
    // the one lookups reach.
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (SameName(it->name, section)) {
            m_sections.erase(it);
            return;
        }
}

void TMemIniFileEx::DeleteKey(const QString& section, const QString& ident)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    // As with sections, only the first matching key goes; a repeated key behind it becomes
    // visible.
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
        if (SameName(it->key, ident)) {
            s->lines.erase(it);
            return;
        }
}

bool TMemIniFileEx::ReadFloatStrict(const QString& section, const QString& ident,
                                    bool abortOnError, double& x) const
{
    return IniReadFloat(*this, section, ident, abortOnError, x);
}

bool TMemIniFileEx::ReadIntegerStrict(const QString& section, const QString& ident,
                                      bool abortOnError, int& n) const
{
    return IniReadInteger(*this, section, ident, abortOnError, n);
}

void TMemIniFileEx::ReadFloatListStrict(int startIndex, const QString& section,
                                        const QString& ident, double* values, int count,
                                        bool abortOnError) const
{
    IniReadFloatList(*this, startIndex, section, ident, values, count, abortOnError);
}

bool TMemIniFileEx::ReadFloatArrayStrict(int startIndex, const QString& section,
                                         const QString& ident, double* values, int count,
                                         double def) const
{
    return IniReadFloatArray(*this, startIndex, section, ident, values, count, def);
}

TMemIniFileEx::Section& TMemIniFileEx::AddSection(const QString& name)
{
    // No check for an existing name is made here, so callers look up first when they want reuse.
    // The returned reference is valid only until the next push_back, which may reallocate
    // m_sections.
    m_sections.push_back({name, {}});
    return m_sections.back();
}

const TMemIniFileEx::Section* TMemIniFileEx::FindSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

TMemIniFileEx::Section* TMemIniFileEx::FindSection(const QString& name)
{
    // The non-const lookup reuses the const one; removing const is valid because the object it is
    // called on is not const.
    return const_cast<Section*>(static_cast<const TMemIniFileEx*>(this)->FindSection(name));
}

const TMemIniFileEx::Line* TMemIniFileEx::FindLine(const Section& section, const QString& ident)
{
    for (const Line& line : section.lines)
        if (SameName(line.key, ident))
            return &line;
    return nullptr;
}

// ---- Strict readers -----------------------------------------------------------

bool IniReadFloat(const TMemIniFileEx& ini, const QString& section, const QString& ident,
                  bool abortOnError, double& x)
{
    // ValueExists is tested first so a missing key fails before any parsing; x is passed only to
    // TryTextToFloat.
    const bool good = ini.ValueExists(section, ident)
        && TryTextToFloat(ini.ReadString(section, ident, QString()), x);
    if (!good && abortOnError)
        throw EAbort();
    return good;
}

bool IniReadInteger(const TMemIniFileEx& ini, const QString& section, const QString& ident,
                    bool abortOnError, int& n)
{
    // Unlike ReadInteger the text is not trimmed here, so a value stored with trailing blanks
    // through WriteString gives False while n still gets its leading digits.
    const bool good = ini.ValueExists(section, ident)
        && ReadLeadingInteger(ini.ReadString(section, ident, QString()), n);
    if (!good && abortOnError)
        throw EAbort();
    return good;
}

void IniReadFloatList(const TMemIniFileEx& ini, int startIndex, const QString& section,
                      const QString& ident, double* values, int count, bool abortOnError)
{
    if (!ini.ValueExists(section, ident)) {
        if (abortOnError)
            throw EAbort();
        return;
    }
    QString text = TrimControls(ini.ReadString(section, ident, QString()));
    int index = startIndex;
    // Example with startIndex 0, count 5 and text "1, 2,": item "1" goes to cell 0, the rest " 2,"
    // is cut to item "2" for cell 1, and the rest after that comma is empty, so the trailing comma
    // ends the loop without an item.
    while (!text.isEmpty()) {
        // The bound is tested before an item is parsed, so items past the last cell are not
        // checked for being numbers.
        if (index >= count)
            return; // items beyond the last cell are ignored
        const qsizetype comma = text.indexOf(u',');
        const QString item = TrimControls(comma < 0 ? text : text.left(comma));
        text = comma < 0 ? QString() : text.mid(comma + 1);
        double x = 0.0;
        if (!TryTextToFloat(item, x)) {
            if (abortOnError)
                throw EAbort();
            return;
        }
        // A negative start consumes items without storing them, so startIndex -1 skips the first
        // item and the second goes to cell 0.
        if (index >= 0)
            values[index] = x;
        ++index;
    }
}

bool IniReadFloatArray(const TMemIniFileEx& ini, int startIndex, const QString& section,
                       const QString& ident, double* values, int count, double def)
{
    // The same reset runs at the start and on a bad item, so on False the cells never mix parsed
    // numbers with def.
    auto reset = [&] {
        for (int i = 0; i < count; ++i)
            values[i] = def;
    };
    reset();
    // startIndex equal to count is allowed and then needs the split to give no items at all.
    if (startIndex < 0 || startIndex > count || !ini.ValueExists(section, ident))
        return false;
    const QStringList items = SplitCommaText(ini.ReadString(section, ident, QString()));
    // Example: count 4 with startIndex 1 needs exactly 3 items; 2 or 4 items give False with every
    // cell at def.
    if (items.size() != count - startIndex)
        return false;
    for (int k = 0; k < items.size(); ++k) {
        double x = 0.0;
        if (!TryTextToFloat(items[k], x)) {
            reset();
            return false;
        }
        values[startIndex + k] = x;
    }
    return true;
}
