/*
 * Decides whether a dictionary text in rich text shows anything, and edits the dictionary table
 * through TDicoBrowser: browsing with a filter and a sort, finding and deleting duplicate rows,
 * and editing one entry at a time. An edit starts with BeginEdit or BeginAppend, which copy a row
 * (or nothing) into a TDicoEntry. The caller changes that copy. Post writes it back, so the table
 * is touched only when Post runs. Every operation works on the table's shown rows, so the filter
 * and the sort decide which neighbours count as duplicates.
 */
#include "uDicoEditor.h"

#include "uErrors.h"
#include "uMemTable.h"

namespace {
const QString kIdent = QStringLiteral("ident");
const QString kMaj = QStringLiteral("maj");
const QString kCreateInfo = QStringLiteral("CreateInfo");
const QString kIsRTF = QStringLiteral("isRTF");
}  // namespace

// Scans the text once, tracking group depth. skipDepth marks the group of an ignored destination
// (one opened by "{\*" or by a table word), and everything inside it is ignored until that group
// closes. For example, "{\rtf1\ansi{\fonttbl{\f0 Arial;}}\par }" gives true: "Arial;" lies inside
// the fonttbl group, \par is not visible, and the blank is skipped. An escaped brace, an escaped
// backslash, a \'xx code, \tab or \bullet outside a skipped group counts as visible and ends the
// scan with false.
bool IsRichTextEmpty(const QString& rtf)
{
    int depth = 0;
    int skipDepth = -1;   // depth of a group of a destination that is skipped
    for (int i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == u'{') {
            ++depth;
            // The "\*" check only starts a skip when none is active, so nested skipped groups end
            // at the outermost one.
            if (i + 2 < rtf.size() && rtf[i + 1] == u'\\' && rtf[i + 2] == u'*' && skipDepth < 0)
                skipDepth = depth;
            continue;
        }
        if (c == u'}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 >= rtf.size())
                break;
            const QChar n = rtf[i + 1];
            if (n == u'\\' || n == u'{' || n == u'}') {
                if (skipDepth < 0)
                    return false;
                ++i;
                continue;
            }
            if (n == u'\'') {   // a character given by its code
                if (skipDepth < 0)
                    return false;
                // Steps over the quote and the two hex digits of the code.
                i += 3;
                continue;
            }
            // a control word: letters, an optional number, an optional blank
            int j = i + 1;
            QString word;
            while (j < rtf.size() && rtf[j].isLetter())
                word += rtf[j++];
            while (j < rtf.size() && (rtf[j].isDigit() || rtf[j] == u'-'))
                ++j;
            if (j < rtf.size() && rtf[j] == u' ')
                ++j;
            // the font, colour and style tables and the document information
            // hold no visible text
            static const QStringList destinations{QStringLiteral("fonttbl"), QStringLiteral("colortbl"),
                                                  QStringLiteral("stylesheet"), QStringLiteral("info"),
                                                  QStringLiteral("pict")};
            if (skipDepth < 0 && destinations.contains(word))
                skipDepth = depth;
            if (skipDepth < 0 && (word == QStringLiteral("tab") || word == QStringLiteral("bullet")))
                return false;
            // Resumes after the control word, its number and its delimiting blank. The loop's ++i
            // lands on j.
            i = j - 1;
            continue;
        }
        if (skipDepth >= 0 || c.isSpace())
            continue;
        return false;
    }
    return true;
}

QString StoredEntryText(bool isRTF, const QString& content)
{
    if (isRTF && IsRichTextEmpty(content))
        return {};
    return content;
}

TDicoBrowser::TDicoBrowser(TMemTable& table)
    : m_table(table), m_clock([] { return QDateTime::currentDateTime(); })
{
}

QStringList TDicoBrowser::TextFields() const
{
    QStringList fields;
    // Stops at the first missing index, so with txt0, txt1 and txt3 only the first two are
    // returned.
    for (int i = 0; m_table.hasField(QStringLiteral("txt") + QString::number(i)); ++i)
        fields << QStringLiteral("txt") + QString::number(i);
    return fields;
}

std::vector<int> TDicoBrowser::Rows() const { return m_table.visibleRows(); }

void TDicoBrowser::SetFilter(const QString& text)
{
    // A blank-only text counts as empty and removes the filter.
    m_filterText = text.trimmed();
    if (m_filterText.isEmpty()) {
        m_table.clearFilter();
        return;
    }
    // Only the key and txt0 to txt3 that the table actually has are searched. Their indexes and
    // the needle are copied into the predicate, so a later change to m_filterText does not alter
    // the active filter.
    std::vector<int> fields;
    QStringList names{kIdent};
    for (int i = 0; i < 4; ++i)
        names << QStringLiteral("txt") + QString::number(i);
    for (const QString& n : names)
        if (m_table.hasField(n))
            fields.push_back(m_table.fieldIndex(n));
    const QString needle = m_filterText;
    m_table.setFilter([fields, needle](const TMemTable& t, int row) {
        for (int f : fields)
            if (t.asText(row, f).contains(needle, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

void TDicoBrowser::ClearFilter()
{
    m_filterText.clear();
    m_table.clearFilter();
}

void TDicoBrowser::SortBy(int field, bool descending)
{
    // An out-of-range field index leaves the order unchanged.
    if (field < 0 || field >= m_table.fieldCount())
        return;
    TSortKey key;
    key.field = field;
    key.descending = descending;
    m_table.sortOn(std::vector<TSortKey>{key});
}

int TDicoBrowser::DeleteFullDuplicates()
{
    auto joined = [this](int row) {
        QString s;
        for (int f = 0; f < m_table.fieldCount(); ++f) {
            // Fields 1 and 2 are left out of the comparison, so rows that differ only there still
            // count as duplicates.
            if (f == 1 || f == 2)
                continue;
            s += m_table.asText(row, f);
            s += QChar(0x1F);   // keeps "ab"+"c" apart from "a"+"bc"
        }
        return s;
    };
    int count = 0;
    std::vector<int> rows = Rows();
    QString previous;
    bool havePrevious = false;
    std::vector<int> doomed;
    // Compares each shown row with the last row that is kept. With keys A, A, A, the second and
    // third are both removed.
    for (int row : rows) {
        const QString current = joined(row);
        if (havePrevious && current == previous) {
            doomed.push_back(row);
            ++count;
        } else {
            previous = current;
            havePrevious = true;
        }
    }
    // Deletes from the highest collected row down, so each deletion cannot move a row that is
    // still to be deleted.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        m_table.deleteRow(*it);
    return count;
}

int TDicoBrowser::FindNextDuplicate(int position) const
{
    const std::vector<int> rows = Rows();
    if (rows.empty())
        return -1;
    // Falls back to the first field when the table has no "ident" field.
    const int ident = m_table.fieldIndex(kIdent) >= 0 ? m_table.fieldIndex(kIdent) : 0;
    // Checks each pair starting with (position, position+1). For the keys A, b, B, c and position
    // 0, the result is 2.
    for (int p = std::max(position, 0) + 1; p < static_cast<int>(rows.size()); ++p)
        if (m_table.asText(rows[p], ident).toUpper() == m_table.asText(rows[p - 1], ident).toUpper())
            return p;
    return static_cast<int>(rows.size()) - 1;
}

void TDicoBrowser::DeleteEntry(int row)
{
    // A row outside the table is ignored.
    if (row >= 0 && row < m_table.rowCount())
        m_table.deleteRow(row);
}

TDicoEntry TDicoBrowser::BeginEdit(int row) const
{
    TDicoEntry e;
    e.row = row;
    e.ident = m_table.asText(row, kIdent);
    if (m_table.hasField(kCreateInfo))
        e.createInfo = m_table.asText(row, kCreateInfo);
    if (m_table.hasField(kIsRTF))
        e.isRTF = m_table.asBool(row, kIsRTF);
    if (m_table.hasField(kMaj) && !m_table.isNull(row, kMaj))
        e.maj = m_table.asDateTime(row, kMaj);
    for (const QString& f : TextFields())
        e.texts << m_table.asText(row, f);
    return e;
}

TDicoEntry TDicoBrowser::BeginAppend() const
{
    TDicoEntry e;
    // Gives one empty text per text field, so the indexes of texts match those fields when the
    // entry is posted.
    e.texts = QStringList(TextFields().size(), QString());
    return e;
}

int TDicoBrowser::Post(TDicoEntry& entry)
{
    // An empty key is refused before any row is appended.
    if (entry.ident.trimmed().isEmpty())
        throw EHelvora(QStringLiteral("The key of the translation is empty"));
    const int row = entry.row >= 0 ? entry.row : m_table.appendRow();
    try {
        m_table.setText(row, kIdent, entry.ident);
        if (m_table.hasField(kCreateInfo))
            m_table.setText(row, kCreateInfo, entry.createInfo);
        if (m_table.hasField(kIsRTF))
            m_table.setBool(row, kIsRTF, entry.isRTF);
        const QStringList fields = TextFields();
        for (int i = 0; i < fields.size(); ++i)
            m_table.setText(row, fields[i], StoredEntryText(entry.isRTF, entry.texts.value(i)));
        entry.maj = m_clock();
        if (m_table.hasField(kMaj))
            m_table.setDateTime(row, kMaj, entry.maj);
    } catch (...) {
        // A newly appended row is removed again when any write fails, so a failed post leaves no
        // half-written row. entry.row stays -1, so a retry appends again.
        if (entry.row < 0)
            m_table.deleteRow(row);
        throw;
    }
    entry.row = row;
    return row;
}
