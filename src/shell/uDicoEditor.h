#pragma once
// Logic of the dictionary editor: the browser's filter, sorting, duplicate
// search and removal, and the editing of one entry, over the dictionary table
// of the data module (fields "ident", "maj", "CreateInfo", optional "isRTF",
// "txt0".."txtN"). The windows (ufmTranslate) only show what this class does.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMemTable;

// One entry being edited. row is -1 for a new entry, which reaches the table
// only when it is posted.
struct TDicoEntry {
    int row = -1;
    QString ident;
    QString createInfo;
    bool isRTF = false;
    QDateTime maj;
    QStringList texts;   // one per language, in the order of the text fields
};

// True when a rich text holds no visible character (control words, groups
// of destinations and braces removed).
bool IsRichTextEmpty(const QString& rtf);
// What a language's field receives from its editor: rich text whose plain
// text is empty becomes the empty text; otherwise the content unchanged.
QString StoredEntryText(bool isRTF, const QString& content);

class TDicoBrowser {
public:
    using TClock = std::function<QDateTime()>;

    explicit TDicoBrowser(TMemTable& table);

    TMemTable& Table() const { return m_table; }
    // Posting stamps "maj" with this clock (the current time by default).
    void SetClock(TClock clock) { m_clock = std::move(clock); }

    // Names of the text fields "txt0", "txt1", ... that the table holds.
    QStringList TextFields() const;

    // ---- Browsing ----
    // The rows shown, in table order (the filter applied).
    std::vector<int> Rows() const;
    // Trimmed text; entries whose key or one of the first four texts contains
    // it, in any case. The empty text removes the filter.
    void SetFilter(const QString& text);
    void ClearFilter();
    const QString& FilterText() const { return m_filterText; }
    // Sorts the table by one field, texts without regard to case.
    void SortBy(int field, bool descending = false);

    // Removes every entry whose grid columns, except the second and third,
    // equal the previous shown entry's (neighbours only: sort first). Returns
    // the number removed.
    int DeleteFullDuplicates();
    // From the shown position on, the first position whose key (any case)
    // equals its predecessor's; the last position when none; -1 when nothing
    // is shown.
    int FindNextDuplicate(int position) const;
    void DeleteEntry(int row);

    // ---- Editing ----
    TDicoEntry BeginEdit(int row) const;
    TDicoEntry BeginAppend() const;
    // Writes the entry (appending a new one) with "maj" := now; returns its
    // row. Raises EHelvora when the key is empty.
    int Post(TDicoEntry& entry);

private:
    TMemTable& m_table;
    TClock m_clock;
    QString m_filterText;
};
