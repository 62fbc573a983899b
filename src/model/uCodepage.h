#pragma once
// Single-byte Windows-1252 text, the encoding of every project, library,
// dictionary and SBEM file. Decoding maps each byte to one character; the five
// byte values that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the control characters of the same code, so every byte round-trips.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

QString DecodeCp1252(const QByteArray& bytes);
// The same into out, whose storage is reused when it is large enough.
void DecodeCp1252(QByteArrayView bytes, QString& out);

// Characters that have no Windows-1252 byte become '?'; *lossless is set to
// false when that happened.
QByteArray EncodeCp1252(const QString& text, bool* lossless = nullptr);

// The lines, each ended by CR LF, encoded as EncodeCp1252 does: the bytes of
// a text file.
QByteArray EncodeCp1252Lines(const QStringList& lines);

// True when every character of text has a Windows-1252 byte.
bool IsCp1252Text(const QString& text);
// True when the UTF-16 unit has a Windows-1252 byte.
bool IsCp1252Char(char16_t c);

// The text as a Windows-1252 file keeps it: '?' for each character without
// a byte.
QString Cp1252Kept(const QString& text);

// The characters of the text without a Windows-1252 byte, each once, in the
// order they come (a character beyond the 16-bit range whole).
QStringList CharactersNotCp1252(const QString& text);

// Splits text into lines at CR LF, LF or a lone CR. A final line break does not
// give an empty last line.
QStringList SplitLines(const QString& text);

// Limits of the text files read whole (projects, models, climate and SBEM
// files): far beyond any real file (a project of 28,000 elements takes
// 40 MB, its longest lines a few kB), they keep a damaged or hostile file
// from taking all the memory.
constexpr qint64 kMaxTextFileBytes = 128LL * 1024 * 1024;
constexpr qsizetype kMaxTextLineLength = 1024 * 1024;

// Reads a whole Windows-1252 text file as lines. Returns false (and sets
// *error to a message naming the file) when the file cannot be opened or
// read, is larger than kMaxTextFileBytes or holds a line longer than
// kMaxTextLineLength. A file that begins with a UTF-8 byte-order mark is
// read as UTF-8 without its mark; when the text after the mark is not UTF-8
// (a Windows-1252 file that an editor marked), it is read as Windows-1252.
// *warning (when given) then names the file and says so, as it does when a
// UTF-8 text holds characters that become '?'; it is emptied otherwise.
bool ReadCp1252Lines(const QString& fileName, QStringList& lines, QString* error = nullptr,
                     QString* warning = nullptr);

// The same reading, the same checks and messages, with the file kept as its
// bytes; NextLine takes its lines one by one. *markedUtf8 (when given) tells
// that the file began with a UTF-8 byte-order mark and was read as UTF-8.
bool ReadCp1252Bytes(const QString& fileName, QByteArray& bytes, QString* error = nullptr,
                     QString* warning = nullptr, bool* markedUtf8 = nullptr);
// The line of the bytes that begins at pos, without its line break; pos moves
// past the line break. The lines are those of SplitLines: ended by CR LF, LF
// or a lone CR, and a final line break gives no empty last line (pos then
// reaches the end).
QByteArrayView NextLine(QByteArrayView bytes, qsizetype& pos);

// Writes lines joined and terminated by CR LF, in Windows-1252, atomically:
// the file is either written whole or left as it was. Returns false and sets
// *error when writing failed.
bool WriteCp1252Lines(const QString& fileName, const QStringList& lines, QString* error = nullptr);

// Writes bytes atomically (same rule as above).
bool WriteFileAtomic(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);
