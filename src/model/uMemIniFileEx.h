#pragma once
// An ini text held in memory that keeps its sections and keys in the order of
// the file and writes them back in that order. The climate and material
// import files are read through it, together with the strict readers below
// that reject a whole record when one value is missing or bad.
//
// Files are Windows-1252 text. Section and key lookups ignore letter case and
// take the first match; a repeated section header makes a second section of
// the same name whose keys lookups never reach. Nothing goes to disk before
// UpdateFile, which replaces the file whole or not at all.
#include <QString>
#include <QStringList>
#include <vector>

class TMemIniFileEx {
public:
    // Reads the file at once; a missing file or an empty name gives an ini
    // without sections. Raises EFileError when an existing file cannot be read.
    explicit TMemIniFileEx(const QString& fileName = QString());

    const QString& FileName() const { return m_fileName; }

    void ClearSections();
    // Reloads from the file (see the constructor).
    void LoadValues();
    // Replaces the content with the parsed lines: blank lines and lines
    // beginning with ";" are skipped, "[name]" opens a section, "key=value"
    // lines of an open section are stored trimmed, anything else is dropped.
    void SetStrings(const QStringList& lines);
    // Appends every section: "[name]", its lines, one empty line.
    void GetStrings(QStringList& lines) const;
    // Writes the content to the file atomically; raises EFileError on failure.
    void UpdateFile() const;

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Replaces the key's line in place, or appends it (and the section) at the end.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Typed reads: the default when the key is missing or its text is not a
    // number (a decimal integer; a real in the file number format).
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    bool ValueExists(const QString& section, const QString& ident) const;
    // names becomes the keys of the section, in order (empty for a missing one).
    void ReadSection(const QString& section, QStringList& names) const;
    // names becomes the section names, in order.
    void ReadSections(QStringList& names) const;
    // lines becomes the section's "key=value" lines.
    void ReadSectionValues(const QString& section, QStringList& lines) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // The strict readers below, applied to this file.
    bool ReadFloatStrict(const QString& section, const QString& ident, bool abortOnError,
                         double& x) const;
    bool ReadIntegerStrict(const QString& section, const QString& ident, bool abortOnError,
                           int& n) const;
    void ReadFloatListStrict(int startIndex, const QString& section, const QString& ident,
                             double* values, int count, bool abortOnError) const;
    bool ReadFloatArrayStrict(int startIndex, const QString& section, const QString& ident,
                              double* values, int count, double def) const;

private:
    struct Line {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    Section& AddSection(const QString& name);
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    static const Line* FindLine(const Section& section, const QString& ident);

    QString m_fileName;
    std::vector<Section> m_sections;
};

// Strict readers. With abortOnError a missing or bad value raises EAbort (the
// silent abort that rejects the record being read); without it the result
// tells. Arrays are passed as a pointer to the first cell and the number of
// cells.

// x receives the key's text read in the file number format; False when the
// key is missing or its text is not a number (x is then left alone).
bool IniReadFloat(const TMemIniFileEx& ini, const QString& section, const QString& ident,
                  bool abortOnError, double& x);

// The same for a decimal integer. n receives the value of the leading digits
// even when the text goes on with something else (the result is then False).
bool IniReadInteger(const TMemIniFileEx& ini, const QString& section, const QString& ident,
                    bool abortOnError, int& n);

// The key's text is cut at each "," (no quoting, items trimmed); item k goes to
// values[startIndex + k]. The first item that is not a number stops the
// reading (cells read so far keep their values); a trailing comma adds no
// item; items beyond the last cell are ignored. A missing key leaves the
// cells untouched.
void IniReadFloatList(const TMemIniFileEx& ini, int startIndex, const QString& section,
                      const QString& ident, double* values, int count, bool abortOnError);

// Every cell first gets def. The key's text is split by the comma-list rule
// (blanks separate items too) and must hold exactly one number for each cell
// from startIndex to the last; True when it does, otherwise False with every
// cell at def. Never raises EAbort.
bool IniReadFloatArray(const TMemIniFileEx& ini, int startIndex, const QString& section,
                       const QString& ident, double* values, int count, double def);
