#pragma once
// Free routines that turn numbers, lists and texts into the text of project
// files, library files and reports and back. The file number format is fixed:
// "." decimal separator, "," list separator, "'" thousands separator, general
// format with 15 significant digits; it never depends on the user's locale.
#include "uVariant.h"

#include "uErrors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>

// ---- Rounding and version -------------------------------------------------
double RoundDecimals(double value, double digits);
QString RoundedText(double value, double digits);          // user's locale format
QString ProgramName();                                     // "Helvora"
QString ProgramNameVersion();                              // the name with the version of the file formats
QString ProgramVersionText();                              // "a.b (build c)" from the build
void GetProgramVersion(int& major, int& minor, int& build);

// ---- Text and tokens ------------------------------------------------------
// Formats a text with %s, %d, %f, %g, %x (flags, width and precision as in
// printf) from the arguments in order, and with %1 ... %9 (a digit followed
// by none of those markers' letters) from the argument of that number, in
// whatever order a translation puts them; a number beyond the arguments stays
// as written. "%%" gives "%". The text is read once: what an argument inserts
// is never read as a marker, so a translated text with its markers is safe to
// fill with file names and values.
QString FormatText(const QString& format, const QList<Variant>& arguments);
int LastPos(const QString& sub, const QString& s);         // 1-based, 0 when absent
QString SafeFileName(const QString& s);
bool AllCharsIn(const QString& s, const QString& chars, bool caseSensitive);
// A suffix too long for 32 bits leaves the whole name as base and index 0.
void SplitNameIndex(const QString& name, QString& base, int& index);
// A blank: tab or space, the only characters that trimming removes (from
// the lines and values of files, and from the ends of element names).
inline bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
QString TrimBlanksLeft(const QString& s);                  // blanks: tab and space only
QString TrimBlanksRight(const QString& s);
QString TrimBlanks(const QString& s);
QString PadText(const QString& s, int width);
QString PadRight(const QString& s, int width);
QString Dequote(const QString& s);
QString NextToken(QString& s, const QString& delimiters);
QString ExtractWord(QString& s, const QString& firstChars, const QString& nextChars);
QString ExtractIdentifier(QString& s);
bool SplitKeyValue(const QString& line, QString& key, QString& value);
// A text for a "key=value" line of a library block: line breaks become blanks,
// so that the text can never start a line of its own.
QString OneLine(QString s);
int HexDigitValue(QChar ch);
// A quick hash of a short text (the keys of file lines) for the small caches
// of the file readers. Not seeded: not for tables that any text may fill.
inline std::size_t QuickTextHash(QStringView text)
{
    std::size_t h = 2166136261u;
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 16777619u;
    return h ^ (h >> 15);
}

// ---- Fixed-format numbers -------------------------------------------------
// Written: general format, 15 significant digits, trailing zeros dropped,
// "E" exponent without "+" or leading zeros (0.35, -12.5, 1E-7); negative
// zero is "0". Read: optional spaces, sign, digits, "." and exponent, optional
// spaces. "inf", "nan" and "," decimal commas are not numbers.
QString FloatToText(double x);
double TextToFloat(const QString& s);                      // raises EConvertError
bool TryTextToFloat(const QString& s, double& x);
double TextToFloatDef(const QString& s, double def);

// ---- Variant values -------------------------------------------------------
Variant IfThenVar(bool condition, const Variant& whenTrue, const Variant& whenFalse);
double VarToFloatDef(const Variant& v, double def);
int VarToIntDef(const Variant& v, int def);
QString VarToTextDef(const Variant& v, const QString& def);
Variant VarIntArrayDef(const Variant& v, const Variant& def);
Variant VarTextArrayDef(const Variant& v, const Variant& def);
QString FloatValueText(const Variant& v);
QString IntValueText(const Variant& v);
QString StringValueText(const Variant& v);
QString FloatArrayText(const Variant& v);                  // raises EConvertError on a bad element
QString FloatArrayLocaleText(const Variant& v);            // locale format joined by ":"
QString IntArrayText(const Variant& v);                    // raises EConvertError on a bad element
QString TextArrayText(const Variant& v);
Variant CommaTextToFloatArray(const QString& s);
Variant CommaTextToIntArray(const QString& s);
Variant CommaTextToTextArray(const QString& s);
Variant ParseTextList(const QString& s);
// The comma-list rule: items separated by "," or runs of characters 1..32;
// double-quoted items may hold commas and blanks. A character 0 ends the
// list, as it ends a text of the file readers, unless nulEnds is false (a
// text the program wrote whole, whose quoted items may hold any character).
QStringList SplitCommaText(const QString& s, bool nulEnds = true);

// ---- Real arrays ----------------------------------------------------------
// Arrays are passed as a pointer to the first cell and the number of cells;
// items beyond the last cell are ignored.
bool SameFloatRange(const double* a, const double* b, int first, int last);
void ParseFloatArray(double* values, int count, QString text, double def);
QString FloatArrayToText(const double* values, int count);

// ---- Escaping of property values -----------------------------------------
QString EscapeText(const QString& s, QChar escapeChar, const QString& literalSet);
// Also reads escapeChar, "u" and four hexadecimal digits as that UTF-16 unit:
// how a project file holds a character that Windows-1252 has no byte for.
QString UnescapeText(const QString& s, QChar escapeChar);

// ---- Other services -------------------------------------------------------
QString NewGuidText();                                     // 36 upper-case hex, no braces
// Bytes of the file from the start (at most maxLen when maxLen > 0).
// Raises EFileError when the file cannot be opened or read.
QByteArray ReadFileText(const QString& fileName, qint64 maxLen = 0);
