// The SBEM input file importer.
#include "uSBEMDataReader.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "uModels.h"
#include "uSBEMActivities.h"
#include "uSBEMData.h"
#include "uSBEMLists.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace {

// Case-insensitive ASCII comparison of a key or value with a fixed word; the whole text must
// match.
bool Is(const QString& key, const char* word)
{
    return SameTextAscii(key, QLatin1String(word));
}

// The items of a log line one after the other, each language setting off
// its semicolon its own way.
QString JoinedBySemicolon(const QStringList& items)
{
    // Folds the items left to right through the translated "%1; %2" pattern: a, b, c becomes "a;
    // b", then "a; b; c". An empty list gives an empty string.
    QString joined = items.value(0);
    for (qsizetype i = 1; i < items.size(); ++i)
        joined = TSBEMDataReaderCustom::Text("JoinedBySemicolon", "%1; %2", {joined, items.at(i)});
    return joined;
}

// The index of the first entry equal to text without regard to case; -1.
int IndexOfText(const QStringList& list, const QString& text)
{
    // Returns the first entry matching the whole text without regard to ASCII case, or -1.
    for (int i = 0; i < list.size(); ++i)
        if (SameTextAscii(list.at(i), text))
            return i;
    return -1;
}

// Like IndexOfText, but compares with each entry's Code field.
int IndexOfCode(const QList<TSBEMRefName>& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (SameTextAscii(list.at(i).Code, text))
            return i;
    return -1;
}

} // namespace

// ---- Reader operations ------------------------------------------------------------------

void TSBEMDataReader::Log(const QString& message)
{
    // While an object's keys are read, its line names the object: its type
    // and name as the file writes them, in the quotes and with the colon of
    // the user's language.
    if (m_inObject)
        m_logLines.append(Text("SBEMLogInObject", "%1 “%2”: %3", {m_objectType, m_objectName, message}));
    else
        m_logLines.append(message);
}

// NO is index 0 and YES index 1, so callers test the result against 1. Text that is neither
// returns defaultValue through ReadEnumIndex, which logs it.
int TSBEMDataReader::ReadBool(const QString& key, const QString& text, int defaultValue)
{
    static const QStringList noYes = {QStringLiteral("NO"), QStringLiteral("YES")};
    return ReadEnumIndex(key, text, defaultValue, noYes);
}

// Trims, then parses in base 10: " 3 " gives 3, while "3.5" or "" fails. A failure returns the
// default, logs it and records the file text and the default as a replaced value.
int TSBEMDataReader::ReadInt(const QString& key, const QString& text, int defaultValue)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (ok)
        return value;
    LogText("SBEMLogBadInteger", "invalid integer value for %1: %2, set to %3",
            {key, text, QString::number(defaultValue)});
    Replaced(key, text, QString::number(defaultValue));
    return defaultValue;
}

// Parsing goes through TryTextToFloat on the trimmed text. A failure logs the text and records it
// as replaced by the default.
double TSBEMDataReader::ReadFloat(const QString& key, const QString& text, double defaultValue)
{
    double value = 0;
    if (TryTextToFloat(text.trimmed(), value))
        return value;
    LogText("SBEMLogBadFloat", "invalid float value for %1: %2, set to %3",
            {key, text, SBEMFloatText(defaultValue)});
    Replaced(key, text, SBEMFloatText(defaultValue));
    return defaultValue;
}

double TSBEMDataReader::ReadOrientation(const QString& key, const QString& text,
                                        double defaultValue, bool& horizontal)
{
    // "Horizontal" is not an angle: it only sets the flag and returns the default, without any
    // log.
    if (Is(text.trimmed(), "Horizontal")) {
        horizontal = true;
        return defaultValue;
    }
    horizontal = false;
    const int i = IndexOfText(SBEMOrientationNameList(), text.trimmed());
    // The orientation's position in the name list times 45 gives degrees: the entry at index 2
    // gives 90. An unknown name clears horizontal, logs and returns the default.
    if (i >= 0)
        return i * 45.0;
    LogText("SBEMLogBadValueSet", "invalid value for %1: %2, set to %3", {key, text, SBEMFloatText(defaultValue)});
    Replaced(key, text, SBEMFloatText(defaultValue));
    return defaultValue;
}

// On an unknown word the default is always returned. It is logged and recorded as a replacement
// only when it names a non-empty entry of the list; otherwise the word is logged as ignored, with
// no replacement record. SBEMEnvelopeTypes is one such list, where index 0 is its empty entry.
int TSBEMDataReader::ReadEnumIndex(const QString& key, const QString& text, int defaultValue,
                                   const QStringList& list)
{
    const int i = IndexOfText(list, text.trimmed());
    if (i >= 0)
        return i;
    if (defaultValue >= 0 && defaultValue < list.size() && !list.at(defaultValue).isEmpty()) {
        LogText("SBEMLogBadValueSet", "invalid value for %1: %2, set to %3", {key, text, list.at(defaultValue)});
        Replaced(key, text, list.at(defaultValue));
    } else
        LogText("SBEMLogBadValueIgnored", "invalid value for %1: %2, ignored", {key, text});
    return defaultValue;
}

// Unlike ReadEnumIndex, a failure here always logs and records the replacement, even when the
// result is empty because the default index lies outside the list.
void TSBEMDataReader::ReadEnumText(const QString& key, const QString& text, QString& result,
                                   int defaultIndex, const QStringList& list)
{
    const int i = IndexOfText(list, text.trimmed());
    if (i >= 0) {
        result = list.at(i);
        return;
    }
    result = defaultIndex >= 0 && defaultIndex < list.size() ? list.at(defaultIndex) : QString();
    LogText("SBEMLogBadValueSet", "invalid value for %1: %2, set to %3", {key, text, result});
    Replaced(key, text, result);
}

// Finds the reference by code. On failure the default entry's code is used, or an empty code when
// the index is out of range, and the replacement is logged and recorded.
void TSBEMDataReader::ReadRefName(const QString& key, const QString& text, QString& code,
                                  int defaultIndex, const QList<TSBEMRefName>& list)
{
    const int i = IndexOfCode(list, text.trimmed());
    if (i >= 0) {
        code = list.at(i).Code;
        return;
    }
    code = defaultIndex >= 0 && defaultIndex < list.size() ? list.at(defaultIndex).Code : QString();
    LogText("SBEMLogBadValueSet", "invalid value for %1: %2, set to %3", {key, text, code});
    Replaced(key, text, code);
}

// Returns the matched position. An unknown code returns defaultValue, which may lie outside the
// list (e.g. -1); in that case it is logged as ignored and not recorded.
int TSBEMDataReader::ReadRefIndex(const QString& key, const QString& text, int defaultValue,
                                  const QList<TSBEMRefName>& list)
{
    const int i = IndexOfCode(list, text.trimmed());
    if (i >= 0)
        return i;
    if (defaultValue >= 0 && defaultValue < list.size()) {
        LogText("SBEMLogBadValueSet", "invalid value for %1: %2, set to %3",
                {key, text, list.at(defaultValue).Code});
        Replaced(key, text, list.at(defaultValue).Code);
    } else
        LogText("SBEMLogBadValueIgnored", "invalid value for %1: %2, ignored", {key, text});
    return defaultValue;
}

// Takes the text between the first '{' and the last '}' and splits it at every comma. "{ 1.2, 3 }"
// gives "1.2" and "3". Missing braces, braces in the wrong order or an empty interior give an
// empty list and 0.
int TSBEMDataReader::ReadList(const QString&, const QString& text, TAString& list, bool unquote)
{
    list.clear();
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close < 0 || close < open)
        return 0;
    const QString inner = text.mid(open + 1, close - open - 1).trimmed();
    if (inner.isEmpty())
        return 0;
    const QStringList items = inner.split(QLatin1Char(','));
    for (const QString& raw : items) {
        QString item = raw.trimmed();
        if (unquote && !item.isEmpty()
            && (item.at(0) == QLatin1Char('"') || item.at(0) == QLatin1Char('\'')))
            item = Dequote(item);
        list.append(item);
    }
    return static_cast<int>(list.size());
}

// Each item that fails to parse is logged and stored as 0, and it still counts in the returned
// size.
int TSBEMDataReader::ReadFloatList(const QString& key, const QString& text, TAFloat& values)
{
    TAString items;
    ReadList(key, text, items, true);
    values.clear();
    for (const QString& item : items)
        values.push_back(ReadFloat(key, item, 0));
    return static_cast<int>(values.size());
}

// Returns the DHW-GENERATOR element read under that name, trying the exact name before the
// program's name rule. Elements moved to the trash are passed over.
TElement* TSBEMDataReader::HotWaterOfFile(const QString& name)
{
    // The object's own name first, then one name by the program's rule.
    for (const auto& entry : m_hotWaterFiles)
        if (entry.first == name && !entry.second->InTrash())
            return entry.second;
    const TNameIdentity identity(name);
    for (const auto& entry : m_hotWaterFiles)
        if (identity.Matches(entry.first) && !entry.second->InTrash())
            return entry.second;
    return nullptr;
}

// ---- Lines and objects ----------------------------------------------------------------------

namespace {

// ---- Which encoding a file without a byte-order mark is in -------------------------------
//
// A file whose bytes are not UTF-8 is Windows-1252. A file whose bytes are
// UTF-8 may still be Windows-1252: a letter of Windows-1252 followed by a
// byte 80-BF forms a UTF-8 sequence ("É’" is C9 92, "Å" and a no-break
// space C5 A0). Each sequence is judged both ways, where it stands in its
// line:
// - read as UTF-8 it is doubtful when it gives no letter that names are made
//   of: a control, a phonetic sign ("ɒ"), a character of no script;
// - read as Windows-1252 it is doubtful unless it is what such text is made
//   of: a letter followed by an apostrophe, by a closing mark or dash that
//   ends a word, or by a no-break space inside a name ("SKÅ LAB"). "Ã" and
//   "Â" followed by punctuation are the UTF-8 of Latin-1 letters read the
//   wrong way ("Ã©" is "é") and count as doubtful.
// The reading with fewer doubtful sequences in the whole file is taken; with
// as many each way, the file is read as Windows-1252 (every byte then keeps
// its letter) and the log offers the other reading.

bool IsNameLetter(QChar c) { return c.isLetterOrNumber(); }

// The punctuation that may follow a letter of Windows-1252 text within 80-BF.
bool IsApostrophe(QChar c) { return c == u'\u2018' || c == u'\u2019'; }
bool IsWordEnd(QChar c)
{
    return c == u'\u2026' || c == u'\u2013' || c == u'\u2014' || c == u'\u201D' || c == u'\u00BB'
           || c == u'\u203A';
}

// After a sequence: the next character of the line (a byte beyond ASCII
// starts a letter both ways), or nothing at the end.
enum class TNext { End, Letter, Blank, Other };

// Classifies the character after a sequence. Any byte at or above 0x80 starts another multibyte
// character either way, so it counts as a letter without being decoded.
TNext NextOf(QByteArrayView line, qsizetype at)
{
    if (at >= line.size())
        return TNext::End;
    const unsigned char b = static_cast<unsigned char>(line[at]);
    if (b >= 0x80)
        return TNext::Letter;
    const QChar c = QLatin1Char(static_cast<char>(b));
    if (IsNameLetter(c))
        return TNext::Letter;
    return c == u' ' || c == u'\t' ? TNext::Blank : TNext::Other;
}

// A sequence of four bytes decodes to a surrogate pair, so two UTF-16 units are joined into one
// code point before the ranges are tested.
bool Utf8Doubtful(const QString& decoded)
{
    const char32_t code = decoded.size() == 2 ? QChar::surrogateToUcs4(decoded[0], decoded[1]) : decoded[0].unicode();
    if (code >= 0x80 && code <= 0x9F)
        return true;   // C1 controls
    if (code >= 0x250 && code <= 0x2FF)
        return true;   // phonetic signs and spacing modifiers
    if (code >= 0xE000 && code <= 0xF8FF)
        return true;   // private use
    return QChar::category(code) == QChar::Other_NotAssigned;
}

bool Cp1252Doubtful(const QString& chars, TNext next)
{
    const QChar lead = chars.at(0);
    // A lead that is no letter, or is Â or Ã, makes the Windows-1252 reading doubtful at once:
    // "Ã©" is doubtful.
    if (!lead.isLetter() || lead == u'\u00C2' || lead == u'\u00C3')
        return true;
    // Two-byte sequences are judged by their second character and by what follows. "É’"
    // (apostrophe) passes. A no-break space passes only before a letter, as in "SKÅ LAB". A
    // word-ending mark passes only when no letter follows it.
    if (chars.size() == 2) {
        const QChar c = chars.at(1);
        if (c == u'\u00A0')
            return next != TNext::Letter;
        if (IsApostrophe(c))
            return false;
        if (IsWordEnd(c))
            return next == TNext::Letter;
        return true;
    }
    // For three- and four-byte sequences, every trailing character must be an apostrophe, a
    // word-ending mark or a no-break space, whatever follows.
    for (qsizetype i = 1; i < chars.size(); ++i)
        if (!IsApostrophe(chars.at(i)) && !IsWordEnd(chars.at(i)) && chars.at(i) != u'\u00A0')
            return true;
    return false;
}

// Counts of sequences that look doubtful under each reading; LoadLines picks the reading with
// fewer doubts.
struct TEncodingVerdict {
    int Cp1252Doubts = 0;
    int Utf8Doubts = 0;
};

// Judges every UTF-8 sequence of the bytes (valid UTF-8) both ways.
TEncodingVerdict JudgeEncoding(const QByteArray& bytes)
{
    TEncodingVerdict verdict;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const QByteArrayView line = NextLine(bytes, pos);
        for (qsizetype i = 0; i < line.size();) {
            const unsigned char b = static_cast<unsigned char>(line[i]);
            if (b < 0x80) {
                ++i;
                continue;
            }
            // The lead byte gives the sequence length (2, 3 or 4). It is clipped at the line end,
            // so a truncated sequence never reads past the line.
            const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            const QByteArrayView sequence = line.sliced(i, std::min(length, line.size() - i));
            i += sequence.size();
            QString chars;
            DecodeCp1252(sequence, chars);
            if (Utf8Doubtful(QString::fromUtf8(sequence)))
                ++verdict.Utf8Doubts;
            // NextOf looks at the byte just after the sequence, because i has already moved past
            // it.
            if (Cp1252Doubtful(chars, NextOf(line, i)))
                ++verdict.Cp1252Doubts;
        }
    }
    return verdict;
}

// The characters of the text that Windows-1252 has not, each once.
QString LettersWithoutByte(const QString& text)
{
    QString letters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so a letter outside the BMP is reported once
        // and whole.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, width);
        i += width - 1;
        if (!IsCp1252Text(c) && !letters.contains(c))
            letters += c;
    }
    return letters;
}

} // namespace

void TSBEMDataReader::LoadLines(const QString& fileName)
{
    QByteArray bytes;
    QString error;
    QString warning;
    bool marked = false;
    // marked reports a UTF-8 byte-order mark. The bytes returned are already Windows-1252, with
    // '?' for letters it lacks.
    if (!ReadCp1252Bytes(fileName, bytes, &error, &warning, &marked))
        throw EFileError(error.isEmpty() ? QStringLiteral("cannot open file ") + fileName : error);
    if (!warning.isEmpty())
        Log(warning);
    m_lines.clear();
    qsizetype pos = 0;

    // The UTF-8 lines as the project keeps them ('?' for a letter that
    // Windows-1252 has not), each such letter named with its line.
    const auto takeUtf8 = [this](const QByteArray& utf8) {
        QStringList lost;
        qsizetype at = 0;
        for (qsizetype number = 1; at < utf8.size(); ++number) {
            const QString line = QString::fromUtf8(NextLine(utf8, at));
            const QString letters = LettersWithoutByte(line);
            if (!letters.isEmpty())
                lost.append(Text("SBEMLogLetterLost", "line %1: %2 in “%3”",
                                 {QString::number(number), letters, line.trimmed()}));
            m_lines.append(Cp1252Kept(line));
        }
        if (!lost.isEmpty())
            LogText("SBEMLogLettersLost",
                    "letters that the project file (Windows-1252) cannot hold become “?”: %1",
                    {JoinedBySemicolon(lost)});
    };

    // The file is read again raw, because the bytes above have already lost the letters
    // Windows-1252 lacks. Up to kMaxTextFileBytes + 3 bytes are read so the mark fits. If this
    // second read fails or is too long, control falls through to the Windows-1252 loop at the end.
    if (marked) {
        LogText("SBEMLogReadMarkedUtf8", "the file begins with a UTF-8 byte-order mark: it is read as UTF-8", {});
        // The bytes read are those of Windows-1252 already ('?' in place of
        // what it has not): the file's own text names those letters.
        QFile file(fileName);
        QByteArray utf8;
        if (file.open(QIODevice::ReadOnly))
            utf8 = file.read(kMaxTextFileBytes + 3);
        if (utf8.startsWith("\xEF\xBB\xBF") && utf8.size() - 3 <= kMaxTextFileBytes) {
            takeUtf8(utf8.mid(3));
            return;
        }
    } else if (std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString decoded = decoder.decode(bytes);   // decoding sets hasError
        // Invalid UTF-8 gives a verdict of 0 Windows-1252 doubts and 1 UTF-8 doubt, which forces
        // the Windows-1252 reading and skips the both-ways report.
        const TEncodingVerdict verdict = decoder.hasError() ? TEncodingVerdict{0, 1} : JudgeEncoding(bytes);
        // Strictly fewer UTF-8 doubts are needed; a tie reads the file as Windows-1252.
        if (verdict.Utf8Doubts < verdict.Cp1252Doubts) {
            LogText("SBEMLogReadUtf8", "the file is read as UTF-8", {});
            takeUtf8(bytes);
            return;
        }
        LogText("SBEMLogReadCp1252", "the file is read as Windows-1252", {});
        if (!decoder.hasError() && verdict.Utf8Doubts == verdict.Cp1252Doubts) {
            // Both readings stand: the names as read, as UTF-8 would read
            // them, and how to have it so.
            QStringList shown;
            qsizetype at = 0;
            for (qsizetype number = 1; at < bytes.size(); ++number) {
                const QByteArrayView line = NextLine(bytes, at);
                if (std::none_of(line.cbegin(), line.cend(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                    continue;
                // At most five lines with bytes beyond ASCII are shown, then "..." ends the list.
                if (shown.size() == 5) {
                    shown.append(QStringLiteral("..."));
                    break;
                }
                QString cp1252;
                DecodeCp1252(line, cp1252);
                shown.append(Text("SBEMLogLineBothWays", "line %1: %2 (as UTF-8: %3)",
                                  {QString::number(number), cp1252.trimmed(),
                                   QString::fromUtf8(line).trimmed()}));
            }
            LogText("SBEMLogReadOtherWay",
                    "its text is also valid UTF-8, which would read it otherwise: %1. If the file is UTF-8, save "
                    "it as UTF-8 with a byte-order mark and import it again",
                    {JoinedBySemicolon(shown)});
        }
    }
    // Reached for Windows-1252 files, for pure ASCII files, and for a marked file whose second
    // read failed.
    while (pos < bytes.size()) {
        QString line;
        DecodeCp1252(NextLine(bytes, pos), line);
        m_lines.append(line);
    }
}

bool TSBEMDataReader::ReadLine(QString& line)
{
    if (m_next >= m_lines.size())
        return false;
    line = m_lines.at(m_next++).trimmed();
    return true;
}

// Skips blank lines and '$' comments up to the first header line, of the form name = TYPE. It
// returns false at the end of the file with both outputs empty.
bool TSBEMDataReader::ReadBlockHeader(QString& type, QString& name)
{
    type.clear();
    name.clear();
    QString line;
    while (ReadLine(line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('$')))
            continue;
        // The last '=' splits the line, so a name containing '=' survives whole.
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        if (eq < 0) {
            LogText("SBEMLogBadHeader", "unreadable block header at line %1: %2",
                    {QString::number(m_next), line});
            return false;
        }
        type = line.mid(eq + 1).trimmed();
        // The name as an element bears it (the model's one rule).
        name = ElementNameText(Dequote(line.left(eq).trimmed()));
        // Only the object type words count, with the file extensions skipped: a header typed "inp"
        // is rejected. The name is kept, so the caller can skip the block under it; the log is
        // left out when the header is the file's last line.
        if (IndexOfText(SBEMBlockTypeNames().mid(SBEMFileExtensionCount), type) < 0) {
            if (m_next < m_lines.size())
                LogText("SBEMLogUnknownBlock", "Found unknown block type [%1] of name: %2", {type, name});
            return false;
        }
        return true;
    }
    return false;
}

// Reads KEY = value lines up to "..", calling the handler for each and returning its keep flag.
// Keys are stored upper-cased with their values for later checks such as ACTIVITY or SFP-CHECK.
// The prefix state m_inObject is set here for the object's log lines.
bool TSBEMDataReader::ReadObjectProperties(const QString& type, const QString& name,
                                           const THandler& handler)
{
    bool keep = true;
    m_objectKeys.clear();
    m_objectValues.clear();
    m_objectType = type;
    m_objectName = name;
    m_inObject = true;
    // The guard clears m_inObject on every way out, including an exception thrown from the
    // handler.
    struct TLeave {
        bool& inObject;
        ~TLeave() { inObject = false; }
    } leave{m_inObject};
    QString line;
    while (ReadLine(line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('$')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        if (key == QLatin1String(".."))
            return keep;
        QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        // A quoted value is only dequoted, so a '$' inside quotes stays. An unquoted value is cut
        // at its first '$' as a trailing comment.
        if (value.startsWith(QLatin1Char('"'))) {
            value = Dequote(value);
        } else {
            const qsizetype comment = value.indexOf(QLatin1Char('$'));
            if (comment >= 0)
                value = value.left(comment).trimmed();
        }
        m_objectKeys.append(UpperAscii(key));
        m_objectValues.append(value);
        handler(key, value, keep);
    }
    // The end of the file came before "..". The object is remembered as the cut one for
    // ImportFile's marks, and the log line is written without the object prefix.
    m_inObject = false;
    m_endedEarly = true;
    m_endType = type;
    m_endName = name;
    LogText("SBEMLogEndInBlock", "unexpected end of file in block type [%1]: %2", {type, name});
    return keep;
}

// An empty type means the header was already logged, so only the skipping happens. Lines are
// consumed up to the next "..", or to the end of the file.
void TSBEMDataReader::SkipBlock(const QString& type, const QString& name)
{
    if (!type.isEmpty())
        LogText("SBEMLogSkipBlock", "skipping block type [%1]: %2", {type, name});
    QString line;
    while (ReadLine(line))
        if (line == QLatin1String(".."))
            return;
}

void TSBEMDataReader::ReadElementObject(TElement* element, const QString& type,
                                        const QString& name)
{
    // The element reads each key itself. The keep flag is ignored, since an element object is
    // never dropped here.
    ReadObjectProperties(type, name, [&](const QString& key, const QString& value, bool&) {
        element->ReadSBEMProperty(key, value, *this);
    });
    element->EndSBEMObject(*this);
    // Values that the element's editor cannot show as read.
    m_inObject = true;
    LogValuesOutsideFields(*element, *this);
    m_inObject = false;
}

// ---- The import -------------------------------------------------------------------------------

bool TSBEMDataReader::ImportFile(const QString& fileName, QString& log)
{
    bool ok = false;
    try {
        // Without a building given beforehand, the core's building is used; with neither, the
        // import stops through the catch below.
        if (!Building)
            if (TCoreServices* core = Core())
                Building = dynamic_cast<TElemBuilding*>(core->Building());
        if (!Building)
            throw EHelvora(QStringLiteral("no building to import into"));
        // Per-import state is reset so the links between objects (zone, wall, door, last HVAC and
        // DHW) never reach back into a previous import.
        CurrentZone = nullptr;
        CurrentWall = nullptr;
        CurrentDoorElement = nullptr;
        m_lastHotWater = nullptr;
        m_lastHVAC = nullptr;
        m_hotWaterFiles.clear();
        m_constructionReplaced.clear();
        m_glassReplaced.clear();
        m_objectElement = nullptr;
        m_next = 0;
        m_inObject = false;
        m_endedEarly = false;
        m_readTypes.clear();
        m_readCounts.clear();
        LoadLines(fileName);

        while (m_next < m_lines.size()) {
            QString type;
            QString name;
            // A header that fails to read leads to a skip up to the next "..", so one bad object
            // costs only its own lines.
            if (!ReadBlockHeader(type, name)) {
                SkipBlock(QString(), name);
                continue;
            }
            // Each upper-cased type is counted in first-seen order for EndedEarlyMessage: two ZONE
            // and then one WALL give "2 ZONE, 1 WALL".
            const QString word = type.toUpper();
            const qsizetype at = m_readTypes.indexOf(word);
            if (at < 0) {
                m_readTypes.append(word);
                m_readCounts.append(1);
            } else {
                ++m_readCounts[at];
            }
            ReadObject(type, name);
        }
        m_lines.clear();
        // What followed in the file is missing: the project says so until
        // the user has looked at it, and the element of the object it ended
        // in names the values the file did not give.
        if (m_endedEarly) {
            Building->AddImportCheck({QLatin1String(ikEndedEarly), m_endType, m_endName});
            MarkCutElement(m_objectElement, m_endType, m_endName);
        }
        // A zone without wall, roof or floor, whether the file gave it none
        // or ended before them.
        MarkZonesWithoutEnvelope();

        // Hot water systems choose their HVAC only once every object of the file is in the
        // building; the loop works on a copy of the child list.
        const QList<TElement*> children = Building->Children();
        for (TElement* child : children)
            if (auto* hotWater = dynamic_cast<TElemSysHotWater*>(child))
                hotWater->AutoSelectHVAC(*this);
        ok = true;
    } catch (const EHelvora& e) {
        m_inObject = false;
        LogText("SBEMLogStopped", "import stopped: %1", {e.message()});
    } catch (const std::exception& e) {
        m_inObject = false;
        LogText("SBEMLogStopped", "import stopped: %1", {QString::fromLocal8Bit(e.what())});
    }
    m_lines.clear();
    log = m_logLines.join(QLatin1Char('\n'));
    return ok;
}

void TSBEMDataReader::ReadObject(const QString& type, const QString& name)
{
    // The replacement lists and the object's keys are per object, so nothing is carried over from
    // the previous object.
    m_replaced.clear();
    m_toldKeys.clear();
    m_unreadReplaced.clear();
    m_objectKeys.clear();
    m_objectValues.clear();
    m_objectElement = nullptr;
    ReadObjectBody(type, name);
    // CONSTRUCTION and GLASS build no element, so their replacements are kept by record index and
    // marked later on each wall, door or window made from them.
    if (Is(type, "CONSTRUCTION") || Is(type, "GLASS")) {
        // Marked on the elements made with it.
        const int index = Is(type, "GLASS") ? FindGlass(name) : FindConstruction(name);
        QStringList replaced;
        // Replacements come in triples (key, file words, value used). The key is prefixed with the
        // object: U-VALUE in construction Ext becomes CONSTRUCTION "Ext" U-VALUE.
        for (qsizetype i = 0; i + 2 < m_replaced.size(); i += 3)
            replaced << type + QStringLiteral(" \"") + name + QStringLiteral("\" ") + m_replaced.at(i)
                     << m_replaced.at(i + 1) << m_replaced.at(i + 2);
        if (index >= 0 && !replaced.isEmpty()) {
            auto& kept = Is(type, "GLASS") ? m_glassReplaced[index] : m_constructionReplaced[index];
            // Only the first object that records replacements for an index keeps them.
            if (kept.isEmpty())
                kept = replaced;
        }
    } else {
        // The values of an object read whole that the engine gets computed
        // (those of an object the file ends in are told with the cut, the
        // figures that did not read among them).
        const bool whole = m_objectElement && !(m_endedEarly && m_endType == type && m_endName == name);
        if (!whole)
            m_replaced << m_unreadReplaced;
        MarkReplaced(m_objectElement, m_replaced);
        if (whole)
            MarkComputedValues(m_objectElement, type, name);
    }
    m_replaced.clear();
}

void TSBEMDataReader::ReadObjectBody(const QString& type, const QString& name)
{
    // Multiplier, Area and Height are shared members, so each object that uses them starts from
    // these values.
    const auto reset = [this] {
        Multiplier = 1;
        Area = 0;
        Height = 0;
    };
    // Runs one of the reader's own per-key member functions over the object's properties.
    const auto readOwn = [&](auto reader) {
        ReadObjectProperties(type, name, [&](const QString& key, const QString& value, bool&) {
            (this->*reader)(key, value);
        });
    };

    if (Is(type, "CHP-GENERATOR")) {
        m_objectElement = NewElement<TElemSysCHP>(Building, type, name);
        ReadElementObject(m_objectElement, type, name);
    } else if (Is(type, "COMPLIANCE")) {
        m_objectElement = Building;
        readOwn(&TSBEMDataReader::ReadComplianceProperty);
    } else if (Is(type, "CONSTRUCTION")) {
        // The record is appended before reading, because ReadConstructionBlock writes to the last
        // one. It is removed again when the handler clears keep on a TYPE other than U_VALUE.
        TSBEMConstruction record;
        record.Name = name;
        m_constructions.append(record);
        const bool kept = ReadObjectProperties(
            type, name, [this](const QString& key, const QString& value, bool& keep) {
                ReadConstructionBlock(key, value, keep);
            });
        if (!kept)
            m_constructions.removeLast();
    } else if (Is(type, "DHW-GENERATOR")) {
        TElement* system = NewElement<TElemSysHotWater>(Building, type, name);
        // Remembered so a later SES links to this DHW system and zones can find it by name through
        // HotWaterOfFile.
        m_lastHotWater = system;
        m_hotWaterFiles.append(qMakePair(name, system));
        m_objectElement = system;
        ReadElementObject(system, type, name);
    } else if (Is(type, "DOOR")) {
        CurrentDoorElement = nullptr;
        m_door = TSBEMDoorRecord();
        m_door.Multiplier = 1;
        // A throw-away door with no parent, freed at the end of this scope, reads the DOOR keys.
        // CreateDoor then builds the real door from m_door.
        const std::unique_ptr<TElemItemDoor> reader(TElement::Create<TElemItemDoor>(nullptr, name));
        ReadElementObject(reader.get(), type, name);
        CreateDoor(name);
        m_objectElement = CurrentDoorElement;
    } else if (Is(type, "DOOR-TM-BRIDGE")) {
        // Skipped when there is no current door or the multiplier is not positive.
        if (!ReadBridgeObject(CurrentDoorElement, type, name) || Multiplier <= 0)
            return;
        TElemItemDoor* door = CurrentDoorElement;
        // A door whose length and psi are still 0 takes the bridge itself: multiplier 2 and L 1.5
        // give a length of 3. Once it has one, each further bridge becomes a linear bridge on the
        // door's parent.
        if (door->GetLength() != 0 || door->GetU_Value_Lin() != 0) {
            AddLinearBridge(door->Parent(), name);
        } else {
            door->SetLength(Multiplier * BridgeLength, false, false, false);
            door->SetU_Value_Lin(Psi, false, false, false);
            m_objectElement = door;
        }
    } else if (Is(type, "GENERAL")) {
        m_objectElement = Building;
        ReadElementObject(Building, type, name);
    } else if (Is(type, "GLASS")) {
        TSBEMGlass record;
        record.Name = name;
        m_glasses.append(record);
        readOwn(&TSBEMDataReader::ReadGlassBlock);
    } else if (Is(type, "HVAC-SYSTEM")) {
        NoHeatingOrCooling = false;
        TElement* system = NewElement<TElemSysHVAC>(Building, type, name);
        m_lastHVAC = system;
        m_objectElement = system;
        ReadElementObject(system, type, name);
        // The element reading has marked the system as neither heating nor cooling, so it is
        // deleted, and zones read later are not linked to it.
        if (NoHeatingOrCooling) {
            system->Delete();
            m_lastHVAC = nullptr;
            m_objectElement = nullptr;
        }
    } else if (Is(type, "PVS")) {
        Orientation = 0;
        Horizontal = false;
        m_objectElement = NewElement<TElemSysPhotoV>(Building, type, name);
        ReadElementObject(m_objectElement, type, name);
    } else if (Is(type, "SES")) {
        // A solar collector belongs to the DHW system read before it, if any.
        auto* collector = NewElement<TElemSolarCaptor>(Building, type, name);
        if (m_lastHotWater)
            collector->SetSBEMSESDHW(m_lastHotWater->Guid(), false, false, false);
        m_objectElement = collector;
        ReadElementObject(collector, type, name);
    } else if (Is(type, "WALL")) {
        CurrentWall = nullptr;
        // A wall needs a zone read before it; otherwise the block is skipped.
        if (!CurrentZone) {
            SkipBlock(type, name);
            return;
        }
        reset();
        TypeIndex = 0;
        EnvelopeType = 0;
        Orientation = 0;
        Horizontal = false;
        ConstructionName.clear();
        UnknownConstructionName.clear();
        FlatRoof = false;
        readOwn(&TSBEMDataReader::ReadWallProperty);
        // CreateWall may leave CurrentWall null, for an unknown TYPE-ENV, so the windows and doors
        // that follow are skipped.
        CreateWall(name);
        m_objectElement = CurrentWall;
    } else if (Is(type, "WALL-TM-BRIDGE")) {
        if (ReadBridgeObject(CurrentWall, type, name) && Multiplier >= 1)
            AddLinearBridge(CurrentWall, name);
    } else if (Is(type, "WIND-GENERATOR")) {
        m_objectElement = NewElement<TElemSysWind>(Building, type, name);
        ReadElementObject(m_objectElement, type, name);
    } else if (Is(type, "WINDOW")) {
        // Windows need a current wall; without one the whole block is skipped.
        if (!CurrentWall) {
            SkipBlock(type, name);
            return;
        }
        Area = 0;
        Multiplier = 1;
        ProjectionRatio = 1;
        GlassName.clear();
        m_askedGlass.clear();
        // ShadingSystem 2 and ShadingFactor 1 are the values a window keeps when it gives neither
        // key.
        ShadingSystem = 2;
        ShadingFactor = 1;
        DisplayWindow = false;
        readOwn(&TSBEMDataReader::ReadWindowProperty);
        CreateWindow(name);
    } else if (Is(type, "ZONE")) {
        // A new zone drops the previous zone's wall, so its windows and doors cannot attach there.
        // The last HVAC read is preselected, and the zone's levels and activity are applied only
        // after all its keys are read.
        CurrentWall = nullptr;
        m_zone = TSBEMZoneRecord();
        auto* zone = NewElement<TElemZoneHeated>(Building, type, name);
        CurrentZone = zone;
        m_objectElement = zone;
        if (m_lastHVAC)
            zone->SetSBEMZoneSelectedHVAC(m_lastHVAC->Guid(), false, false, false);
        ReadElementObject(zone, type, name);
        ApplyZoneLevels();
        ApplyZoneActivity();
        // Kept as declared, and told: the check list asks for another source
        // before the engine runs.
        if (zone->SBEMVentilationFromSystemWithoutAir()) {
            const TElement* hvac = zone->FindLinkedHVAC();
            LogText("SBEMLogZoneVentFromSystemWithoutAir",
                    "ZONE “%1”: VENT-ZONE-HVAC = HVAC is kept as the file declares, while its HVAC system (%2) "
                    "moves no air: the engine would get VENT-ZONE-HVAC = HVAC without any ventilation; it stays on "
                    "the check list until the zone's ventilation source is chosen",
                    {zone->Name(), hvac ? Text("SBEMLogQuotedName", "“%1”", {hvac->Name()})
                                        : Text("SBEMLogNoHVACSystem", "none", {})});
        }
    } else {
        // SMOKE-VENT, WINDOW-TM-BRIDGE
        SkipBlock(type, name);
    }
}

bool TSBEMDataReader::ReadBridgeObject(TElement* owner, const QString& type, const QString& name)
{
    // Without an owner the block is skipped and false is returned, so no bridge is added.
    if (!owner) {
        SkipBlock(type, name);
        return false;
    }
    // Each bridge object starts from nothing: a missing L or PSI is 0, not
    // the value of the bridge read before.
    Multiplier = 1;
    Psi = 0;
    BridgeLength = 0;
    ReadObjectProperties(type, name, [this](const QString& key, const QString& value, bool&) {
        ReadBridgeProperty(key, value);
    });
    return true;
}

// An empty name gives an element with the program's own new name. A name already in use by the
// program's rule takes a unique variant. A model, when given, creates the element from that model.
TElement* TSBEMDataReader::NewElement(const TElementClass& cls, TElement* parent, const QString& type,
                                      const QString& name, TElement* model)
{
    // The name as an element bears it, made unique in the project as every
    // new element's name is: a name that another element bears already by
    // the program's rule ("Office", "OFFICE", "Office ") takes the next free
    // index, so that each object keeps its own element, link and results.
    const QString given = ElementNameText(name);
    TElement* root = parent ? parent->Root() : Building;
    const QString unique = given.isEmpty() ? given : root->UniqueName(given);
    TElement* element = model ? TElement::CreateFromModel(parent, model, unique)
                        : given.isEmpty() ? TElement::CreateNew(cls, parent)
                                          : TElement::Create(cls, parent, unique);
    // Renames are logged outside the object prefix, and the previous prefix state is restored
    // afterwards.
    if (element->Name() != given) {
        const bool in = m_inObject;
        m_inObject = false;
        if (given.isEmpty())
            LogText("SBEMLogNameMadeEmpty", "%1 without a name: imported as “%2”", {type, element->Name()});
        else
            LogText("SBEMLogNameMadeUnique",
                    "%1 “%2”: another element of the project bears this name (names are compared without regard to "
                    "case and to blanks at their ends): imported as “%3”",
                    {type, name, element->Name()});
        m_inObject = in;
    }
    return element;
}

void TSBEMDataReader::AddLinearBridge(TElement* parent, const QString& name)
{
    // m_objectType still holds the bridge block's type, set by ReadObjectProperties. The length is
    // Multiplier × L, with the file's PSI.
    auto* bridge = NewElement<TElemItemThermLin>(parent, m_objectType, name);
    m_objectElement = bridge;
    bridge->SetLength(Multiplier * BridgeLength, false, false, false);
    bridge->SetU_Value_Lin(Psi, false, false, false);
}

// ---- The importer's own objects ------------------------------------------------------------------

void TSBEMDataReader::ReadConstructionBlock(const QString& key, const QString& value, bool& keep)
{
    // Updates the record just appended by ReadObjectBody.
    TSBEMConstruction& c = m_constructions.last();
    if (Is(key, "TYPE")) {
        if (!Is(value, "U_VALUE")) {
            LogText("SBEMLogConstructionType", "INVALID type in CONSTRUCTION block: %1", {value});
            keep = false;
        }
    } else if (Is(key, "U-VALUE")) {
        c.U = ReadFloat(key, value, 0);
    } else if (Is(key, "METAL-CLADDING")) {
        c.MetalCladding = ReadBool(key, value, 0) == 1;
    } else if (Is(key, "CM")) {
        TAFloat values;
        const int count = ReadFloatList(key, value, values);
        // One CM value fills both fields; two values fill each in turn. Any other count keeps the
        // previous values, which are recorded as the replacement, e.g. "{ 0, 0 }" for a new
        // record.
        if (count == 1) {
            c.CM1 = c.CM2 = values[0];
        } else if (count == 2) {
            c.CM1 = values[0];
            c.CM2 = values[1];
        } else {
            LogText("SBEMLogListCount", "Invalid List count for property in CONSTRUCTION block: %1 = %2",
                    {key, value});
            Replaced(key, value, QStringLiteral("{ ") + SBEMFloatText(c.CM1) + QStringLiteral(", ")
                                     + SBEMFloatText(c.CM2) + QStringLiteral(" }"));
        }
    } else {
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block: %2 = %3",
                {QStringLiteral("CONSTRUCTION"), key, value});
    }
}

void TSBEMDataReader::ReadGlassBlock(const QString& key, const QString& value)
{
    // Updates the glass just appended; a key that fails to parse leaves 0 through ReadFloat.
    TSBEMGlass& g = m_glasses.last();
    if (Is(key, "U-VALUE"))
        g.U = ReadFloat(key, value, 0);
    else if (Is(key, "TOT-SOL-TRANS"))
        g.TotalSolarTransmittance = ReadFloat(key, value, 0);
    else if (Is(key, "LIG-SOL-TRANS"))
        g.LightTransmittance = ReadFloat(key, value, 0);
    else
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block: %2 = %3",
                {QStringLiteral("GLASS"), key, value});
}

void TSBEMDataReader::ReadComplianceProperty(const QString& key, const QString& value)
{
    // Both keys take index 0 of their list when the text is not found.
    if (Is(key, "TYPE"))
        Building->SetSBEMCompliance(ReadEnumIndex(key, value, 0, SBEMRegulationTypes()), false,
                                    false, false);
    else if (Is(key, "BR-STAGE"))
        Building->SetSBEMBRStage(ReadEnumIndex(key, value, 0, SBEMBRStages()), false, false, false);
    else
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block: %2 = %3",
                {QStringLiteral("COMPLIANCE"), key, value});
}

void TSBEMDataReader::ReadWallProperty(const QString& key, const QString& value)
{
    if (Is(key, "TYPE")) {
        TypeIndex = ReadEnumIndex(key, value, 0, SBEMAdjacencyTypes());
    } else if (Is(key, "AREA")) {
        Area = ReadFloat(key, value, 0);
    } else if (Is(key, "TYPE-ENV")) {
        EnvelopeType = ReadEnumIndex(key, value, 0, SBEMEnvelopeTypes());
        // A word the list does not hold is logged by the reading; an empty
        // one is the list's own empty entry, which names no kind either.
        if (EnvelopeType == 0 && value.trimmed().isEmpty())
            LogText("SBEMLogBadValue", "invalid value for %1: %2", {key, value});
    } else if (Is(key, "ORIENTATION")) {
        Orientation = ReadOrientation(key, value, 0, Horizontal);
    } else if (Is(key, "CONSTRUCTION")) {
        // An unknown name is kept for the missing-construction check. A known one is used under
        // the file's own spelling, with a log when it matched only by the name rule.
        const int index = FindConstruction(value);
        if (index < 0) {
            LogText("SBEMLogUnknownConstruction", "unknown construction in WALL block: %1", {value});
            UnknownConstructionName = value;
        } else {
            NoteFoundByRule(QStringLiteral("CONSTRUCTION"), value, m_constructions.at(index).Name);
            ConstructionName = value;
            UnknownConstructionName.clear();
        }
    } else if (Is(key, "FLAT-ROOF")) {
        FlatRoof = ReadBool(key, value, 0) == 1;
    } else if (Is(key, "MULTIPLIER") && value.trimmed() == QLatin1String("1")) {
        // one wall: accepted
    } else {
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block: %2 = %3",
                {QStringLiteral("WALL"), key, value});
    }
}

void TSBEMDataReader::ReadBridgeProperty(const QString& key, const QString& value)
{
    // Unknown keys of a bridge are ignored without a log.
    if (Is(key, "L"))
        BridgeLength = ReadFloat(key, value, 0);
    else if (Is(key, "PSI"))
        Psi = ReadFloat(key, value, 0);
    else if (Is(key, "MULTIPLIER"))
        Multiplier = ReadInt(key, value, 0);
}

void TSBEMDataReader::ReadWindowProperty(const QString& key, const QString& value)
{
    if (Is(key, "AREA")) {
        Area = ReadFloat(key, value, 0);
    } else if (Is(key, "DEV-PROJ-RATIO")) {
        ProjectionRatio = ReadFloat(key, value, 0);
    } else if (Is(key, "SHADING-SYSTEM")) {
        ShadingSystem = ReadEnumIndex(key, value, 0, SBEMSolarProtections());
    } else if (Is(key, "SHADING-FACTOR")) {
        // The file's factor is stored as its complement: 0.3 gives 0.7.
        ShadingFactor = 1 - ReadFloat(key, value, 0);
    } else if (Is(key, "DISP-WIND")) {
        DisplayWindow = ReadBool(key, value, 0) == 1;
    } else if (Is(key, "MULTIPLIER")) {
        // The window's MULTIPLIER becomes its object count in CreateWindow; an unreadable one is 0
        // through ReadInt.
        Multiplier = ReadInt(key, value, 0);
    } else if (Is(key, "GLASS")) {
        // An unknown glass name is kept in m_askedGlass for the window's check.
        const int index = FindGlass(value);
        if (index < 0) {
            LogText("SBEMLogUnknownGlass", "unknown glass in WINDOW block: %1", {value});
            m_askedGlass = value;
        } else {
            NoteFoundByRule(QStringLiteral("GLASS"), value, m_glasses.at(index).Name);
            GlassName = value;
        }
    } else {
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block: %2 = %3",
                {QStringLiteral("WINDOW"), key, value});
    }
}

// ---- Builders -------------------------------------------------------------------------------------

namespace {

// The record bearing the name: its very text first ("Ext wall" and "EXT WALL"
// are two constructions of the file), then the name rule of elements, which
// their models follow.
template <class TRecords> int FindNamed(const TRecords& records, const QString& name)
{
    // An exact name wins first, so "Ext wall" and "EXT WALL" stay two records. Only when no exact
    // match exists does the name rule decide, taking the first match.
    for (int i = 0; i < records.size(); ++i)
        if (records.at(i).Name == name)
            return i;
    const TNameIdentity identity(name);
    for (int i = 0; i < records.size(); ++i)
        if (identity.Matches(records.at(i).Name))
            return i;
    return -1;
}

} // namespace

int TSBEMDataReader::FindConstruction(const QString& name) const
{
    return FindNamed(m_constructions, name);
}

int TSBEMDataReader::FindGlass(const QString& name) const
{
    return FindNamed(m_glasses, name);
}

void TSBEMDataReader::NoteFoundByRule(const QString& type, const QString& asked, const QString& found)
{
    // Silent when the file's spelling is the record's own.
    if (asked == found)
        return;
    LogText("SBEMLogFoundByRule",
            "no %1 of the file bears the very name “%2”: the %1 “%3” is used (names compared without regard to "
            "case and to blanks at their ends)",
            {type, asked, found});
}

void TSBEMDataReader::NoteModelName(const QString& type, const QString& name, const QString& modelName)
{
    if (modelName == name)
        return;
    // Logged outside the object prefix; the previous prefix state is restored.
    const bool in = m_inObject;
    m_inObject = false;
    LogText("SBEMLogModelNamed",
            "%1 “%2”: another model of the project bears this name (names are compared without regard to case and "
            "to blanks at their ends): its model and the elements made with it name it “%3”",
            {type, name, modelName});
    m_inObject = in;
}

TElement* TSBEMDataReader::ConstructionModel(const QString& name, const TElementClass& cls)
{
    // Models are cached per element class and construction index. Two walls sharing a construction
    // share one model, while a wall and a door get one each.
    const int index = FindConstruction(name);
    if (index >= 0)
        for (const TConstructionModel& entry : m_constructionModels)
            if (entry.Class == &cls && entry.Index == index)
                return entry.Model;
    TCoreServices* core = Core();
    // No model without a known construction or core services; nothing is cached then.
    if (index < 0 || !core)
        return nullptr;
    const TSBEMConstruction& c = m_constructions.at(index);
    // The model bears the construction's own name, whichever way a WALL
    // or DOOR spelled it.
    TElement* model = core->Models().NewModel(cls, c.Name)->Model();
    NoteModelName(QStringLiteral("CONSTRUCTION"), c.Name, model->Name());
    if (auto* envelope = dynamic_cast<TElemEnveloppe*>(model)) {
        // U_Element_calculated is set to 0 before the file's U, CM pair and metal cladding are
        // copied onto the model.
        envelope->SetU_Element_calculated(0, false, false, false);
        envelope->SetU_Value(c.U, false, false, false);
        envelope->SetCm(c.CM1, false, false, false);
        envelope->SetCm2(c.CM2, false, false, false);
        envelope->SetSBEMMETAL_CLADDING(c.MetalCladding ? 1 : 0, false, false, false);
    } else if (auto* door = dynamic_cast<TElemItemDoor*>(model)) {
        door->SetU_Element_calculated(0, false, false, false);
        door->SetU_Value(c.U, false, false, false);
        door->SetCm(c.CM1, false, false, false);
        door->SetCm2(c.CM2, false, false, false);
        door->SetSBEMMETAL_CLADDING(c.MetalCladding ? 1 : 0, false, false, false);
    }
    m_constructionModels.append({&cls, index, model});
    return model;
}

TElement* TSBEMDataReader::GlassModel(const QString& name)
{
    const int index = FindGlass(name);
    // Cached by glass index alone, so the first window that makes the model sets it for every
    // later window naming that glass.
    if (index >= 0)
        for (const auto& entry : m_glassModels)
            if (entry.first == index)
                return entry.second;
    TCoreServices* core = Core();
    if (index < 0 || !core || !Glazings)
        return nullptr;
    const TSBEMGlass& g = m_glasses.at(index);
    // Example: a U of 2.0 gives (2.0 − 0.6) / 0.7 = 2.0. On a current wall whose Against_P is not
    // 0, this becomes 1 / (0.5 + 0.04 − 0.1) ≈ 2.27.
    double ug = (g.U - 0.6) / 0.7;
    if (CurrentWall && CurrentWall->GetAgainst_P() != 0 && ug > 0)
        ug = 1 / (1 / ug + 0.04 - 0.1);
    TGlazing* glazing = Glazings->MatchSbemGlazing(QStringLiteral("SBEM ") + g.Name, GlazingTable, ug,
                                                   g.TotalSolarTransmittance,
                                                   g.LightTransmittance);
    // No matching glazing means no model and no cache entry, so the next window tries again.
    if (!glazing)
        return nullptr;
    auto* model = static_cast<TElemItemWindow*>(
        core->Models().NewModel(TElemItemWindow::StaticClass(), g.Name)->Model());
    NoteModelName(QStringLiteral("GLASS"), g.Name, model->Name());
    model->SetGlazing(glazing, false, false, false);
    model->SetFrm_Fraction(0.3, false, false, false);
    model->SetFrm_U_Value(2.0, false, false, false);
    m_glassModels.append(qMakePair(index, static_cast<TElement*>(model)));
    return model;
}

void TSBEMDataReader::CreateWall(const QString& name)
{
    const TElementClass* cls = nullptr;
    // TYPE-ENV index 1 gives a roof, 2 a floor and 3 a wall. Any other index logs and returns with
    // CurrentWall still null.
    switch (EnvelopeType) {
    case 1: cls = &TElemEnvRoof::StaticClass(); break;
    case 2: cls = &TElemEnvFloor::StaticClass(); break;
    case 3: cls = &TElemEnvWalls::StaticClass(); break;
    default:
        LogText("SBEMLogWallKind", "SKIPPED WALL type for %1: Unknown type", {name});
        return;
    }
    TElement* model = ConstructionName.isEmpty() ? nullptr : ConstructionModel(ConstructionName, *cls);
    TElement* element = NewElement(*cls, CurrentZone, QStringLiteral("WALL"), name, model);
    auto* wall = static_cast<TElemEnveloppe*>(element);
    CurrentWall = wall;
    // The construction's replacement marks are copied onto each element made from it.
    if (model)
        MarkReplaced(wall, m_constructionReplaced.value(FindConstruction(ConstructionName)));
    // Without a model the wall keeps the program's values, which are logged and put on the check
    // list with the unknown name.
    if (!model)
        MarkMissingConstruction(wall, QStringLiteral("WALL"), UnknownConstructionName, wall->GetUValue(),
                                wall->GetCmValue(), wall->GetCm2Value());
    wall->SetArea_B(Area, false, false, false);
    wall->SetOrientation(Orientation, false, false, false);
    // A roof leans 35 degrees unless it is flat or horizontal, in which case it is 0. Walls and
    // floors stand at 90, or lie at 0 when horizontal.
    double incline = 90;
    if (EnvelopeType == 1)
        incline = FlatRoof || Horizontal ? 0 : 35;
    else if (Horizontal)
        incline = 0;
    wall->SetIncline(incline, false, false, false);
    // The adjacency index chooses fixed Against_P settings, plus one of Against_S, GroundCalc or
    // Temp_Adj for some; indices above 4 leave the defaults.
    switch (TypeIndex) {
    case 0:
        wall->SetAgainst_P(0, false, false, false);
        wall->SetGroundCalc(1, false, false, false);
        break;
    case 1:
        wall->SetAgainst_P(2, false, false, false);
        wall->SetAgainst_S(8, false, false, false);
        break;
    case 2:
        wall->SetAgainst_P(2, false, false, false);
        wall->SetAgainst_S(0, false, false, false);
        break;
    case 3:
        wall->SetAgainst_P(4, false, false, false);
        wall->SetTemp_Adj(20.0, false, false, false);
        break;
    case 4:
        wall->SetAgainst_P(1, false, false, false);
        break;
    default: break;
    }
}

void TSBEMDataReader::CreateDoor(const QString& name)
{
    // The construction is noted or logged even for a door that is skipped below, with the prefix
    // set by hand because the object's keys are done.
    const int construction = FindConstruction(m_door.Construction);
    if (construction < 0) {
        LogText("SBEMLogDoorConstruction", "unknown construction in DOOR block “%1”: %2",
                {name, m_door.Construction});
    } else {
        m_inObject = true;
        m_objectType = QStringLiteral("DOOR");
        m_objectName = name;
        NoteFoundByRule(QStringLiteral("CONSTRUCTION"), m_door.Construction, m_constructions.at(construction).Name);
        m_inObject = false;
    }
    // Without a wall the door is skipped; CurrentDoorElement stays null, so its bridges are
    // skipped too.
    if (!CurrentWall) {
        LogText("SBEMLogSkipBlock", "skipping block type [%1]: %2", {QStringLiteral("DOOR"), name});
        return;
    }
    TElement* model = m_door.Construction.isEmpty()
                          ? nullptr
                          : ConstructionModel(m_door.Construction, TElemItemDoor::StaticClass());
    TElement* element = NewElement(TElemItemDoor::StaticClass(), CurrentWall, QStringLiteral("DOOR"), name, model);
    auto* door = static_cast<TElemItemDoor*>(element);
    if (model)
        MarkReplaced(door, m_constructionReplaced.value(FindConstruction(m_door.Construction)));
    door->SetArea_B(m_door.Area, false, false, false);
    door->SetSBEMTypeDoor(m_door.TypeIndex, false, false, false);
    door->SetNbObjects(m_door.Multiplier, false, false, false);
    // Length and psi start at 0, so the first DOOR-TM-BRIDGE is written onto the door itself.
    door->SetU_Value_Lin(0.0, false, false, false);
    door->SetLength(0.0, false, false, false);
    CurrentDoorElement = door;
    // The construction name is passed only when it names none of the file's constructions.
    if (!model)
        MarkMissingConstruction(door, QStringLiteral("DOOR"),
                                FindConstruction(m_door.Construction) < 0 ? m_door.Construction : QString(),
                                door->GetUValue(), door->GetCmValue(), door->GetCm2Value());
}

void TSBEMDataReader::CreateWindow(const QString& name)
{
    // A glass that matches no glazing gives no model, so the window is created without one and
    // checked like a window with no glass.
    TElement* model = GlassName.isEmpty() ? nullptr : GlassModel(GlassName);
    TElement* element = NewElement(TElemItemWindow::StaticClass(), CurrentWall, QStringLiteral("WINDOW"), name, model);
    auto* window = static_cast<TElemItemWindow*>(element);
    m_objectElement = window;
    if (model)
        MarkReplaced(window, m_glassReplaced.value(FindGlass(GlassName)));
    window->SetArea_B(Area, false, false, false);
    window->SetSBEMWindowRatio(ProjectionRatio, false, false, false);
    window->SetNbObjects(Multiplier, false, false, false);
    window->SetSBEMWindShadSys(ShadingSystem, false, false, false);
    // Shading is always switched on; the window's own shading system and factor carry the file's
    // values.
    window->SetShading(1, false, false, false);
    window->SetShd_Factor(ShadingFactor, false, false, false);
    window->SetSBEMDisplayWindow(DisplayWindow ? 1 : 0, false, false, false);
    window->SetLength(0.0, false, false, false);
    window->SetU_Value_Lin(0.0, false, false, false);
    if (!model) {
        // No glass of the file: the window keeps the program's glazing.
        const QString glazing = window->GetGlazingID();
        m_inObject = true;
        m_objectType = QStringLiteral("WINDOW");
        m_objectName = name;
        if (glazing.isEmpty())
            LogText("SBEMLogGlassNone",
                    "without a glass of the file the window has no glazing; it stays on the check list until its "
                    "glazing is chosen or confirmed",
                    {});
        else
            LogText("SBEMLogGlassValues",
                    "without a glass of the file the window is calculated with the glazing “%1”; it stays on the "
                    "check list until its glazing is chosen or confirmed",
                    {glazing});
        m_inObject = false;
        // The check names the unknown glass when none was found, or the found glass that matched
        // no glazing, together with the glazing the window now has.
        window->SetImportCheck({QLatin1String(ikGlass), GlassName.isEmpty() ? m_askedGlass : GlassName, glazing});
    }
}

// Logs and marks the values the element is calculated with, under the element's own name as
// prefix.
void TSBEMDataReader::MarkMissingConstruction(TElement* element, const QString& type, const QString& asked,
                                              double u, double cm1, double cm2)
{
    m_inObject = true;
    m_objectType = type;
    m_objectName = element->Name();
    LogText("SBEMLogConstructionValues",
            "without a construction of the file the element is calculated with U-VALUE %1 and CM { %2, %3 }; it "
            "stays on the check list until it is given a construction or these values are confirmed",
            {SBEMFloatText(u), SBEMFloatText(cm1), SBEMFloatText(cm2)});
    m_inObject = false;
    element->SetImportCheck(
        {QLatin1String(ikConstruction), asked, SBEMFloatText(u), SBEMFloatText(cm1), SBEMFloatText(cm2)});
}

void TSBEMDataReader::ApplyZoneActivity()
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(CurrentZone);
    // A ZONE without ACTIVITY is settled as one whose ACTIVITY names none.
    const bool missing = !m_objectKeys.contains(QStringLiteral("ACTIVITY"));
    // Runs only when the zone reading left an unrecognised ACTIVITY, or when ACTIVITY is absent; a
    // recognised ACTIVITY needs nothing here.
    if (!zone || (m_zone.BadActivity.isNull() && !missing))
        return;
    const QString read = missing ? QString() : m_zone.BadActivity;
    const QString fileName = m_zone.ActivityName.trimmed();
    int row = -1;
    // ACTIVITY-NAME is matched whole against the table names, ignoring ASCII case.
    for (int i = 0; i < SBEMActivityCount; ++i)
        if (SameTextAscii(QLatin1String(SBEMActivityTable[i].Name), fileName)) {
            row = i;
            break;
        }
    // The building type: the zone's, else the building's, else the first one
    // that offers the activity.
    int typeCode = -1;
    if (row >= 0) {
        const auto offers = [row](int code) {
            const int typeRow = SBEMBuildingTypeIndex(code);
            return typeRow >= 0 && SBEMActivityMatrix(row, typeRow) >= 0;
        };
        // The zone's type wins, then the building's, then the first type in table order offering
        // the activity. For Open plan office with zone and building both DWELLING, the scan passes
        // row 0 and stops at row 13, giving code 1.
        const int own = zone->GetInt(TElemZoneHeated::piSBEMBatType, 1);
        const int building = Building ? Building->GetSBEMBatType() : -1;
        if (offers(own))
            typeCode = own;
        else if (offers(building))
            typeCode = building;
        else
            for (int t = 0; t < SBEMBuildingTypeCount && typeCode < 0; ++t)
                if (SBEMActivityMatrix(row, t) >= 0)
                    typeCode = SBEMBuildingTypes[t].Code;
    }
    m_inObject = true;
    m_objectType = QStringLiteral("ZONE");
    m_objectName = zone->Name();
    if (row >= 0 && typeCode >= 0) {
        zone->SetValue(TElemZoneHeated::piSBEMBatType, Variant(typeCode), false, false, false);
        zone->SetValue(TElemZoneHeated::piSBEMActivity, Variant(QString::fromLatin1(SBEMActivityTable[row].Guid)), false,
                       false, false);
        if (missing)
            LogText("SBEMLogNoActivityByName", "no ACTIVITY: the zone takes the activity of ACTIVITY-NAME: %1 (%2)",
                    {QString::fromLatin1(SBEMActivityTable[row].Name), SBEMBuildingTypeName(typeCode)});
        else
            LogText("SBEMLogActivityNotHeldByName",
                    "the program's activity table does not hold ACTIVITY %1: the zone is calculated with the "
                    "activity of ACTIVITY-NAME, %2 (%3)",
                    {read, QString::fromLatin1(SBEMActivityTable[row].Name), SBEMBuildingTypeName(typeCode)});
    } else {
        // Without a usable name the zone keeps the activity and type it already has, and the log
        // names them.
        const int kept = SBEMActivityIndex(zone->GetText(TElemZoneHeated::piSBEMActivity));
        const QString keptName = kept >= 0 ? QString::fromLatin1(SBEMActivityTable[kept].Name) : QString();
        const QString keptType = SBEMBuildingTypeName(zone->GetInt(TElemZoneHeated::piSBEMBatType, 1));
        // The file's own words for what is replaced: its number and its name.
        if (missing && fileName.isEmpty())
            LogText("SBEMLogNoActivity", "no ACTIVITY: the zone takes the activity %1 (%2)", {keptName, keptType});
        else if (missing)
            LogText("SBEMLogNoActivityNotHeld",
                    "no ACTIVITY, and the program's activity table does not hold ACTIVITY-NAME %1: the zone is "
                    "calculated with the activity %2 (%3)",
                    {fileName, keptName, keptType});
        else if (fileName.isEmpty())
            LogText("SBEMLogActivityNotHeld",
                    "the program's activity table does not hold ACTIVITY %1: the zone is calculated with the "
                    "activity %2 (%3)",
                    {read, keptName, keptType});
        else
            LogText("SBEMLogActivityNotHeldNamed",
                    "the program's activity table does not hold ACTIVITY %1 “%2”: the zone is calculated with the "
                    "activity %3 (%4)",
                    {read, fileName, keptName, keptType});
    }
    // Either way the activity is the program's choice: the zone stays on the
    // check list until the user picks its activity or confirms this one.
    const int used = SBEMActivityIndex(zone->GetText(TElemZoneHeated::piSBEMActivity));
    // The check is added in every case, recording the file's ACTIVITY, the activity used, its
    // building type and the file's ACTIVITY-NAME.
    zone->AddImportCheck({QLatin1String(ikActivity), read,
                          used >= 0 ? QString::fromLatin1(SBEMActivityTable[used].Name) : QString(),
                          SBEMBuildingTypeName(zone->GetInt(TElemZoneHeated::piSBEMBatType, 1)), fileName});
    m_inObject = false;
}

void TSBEMDataReader::ApplyZoneLevels()
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(CurrentZone);
    if (!zone)
        return;
    int n = m_zone.Multiplier;
    // A multiplier above MaxZoneLevels is logged, recorded and replaced by 1.
    if (n > MaxZoneLevels) {
        LogText("SBEMLogZoneLevels", "invalid value for MULTIPLIER in ZONE %1: %2, set to 1",
                {zone->Name(), QString::number(n)});
        Replaced(QStringLiteral("MULTIPLIER"), QString::number(n), QStringLiteral("1"));
        n = 1;
    }
    // The lists hold max(n, 1) entries of 0.0, and the first n take the zone's height and area. n
    // = 3 with height 3.2 gives three levels of 3.2, while n ≤ 0 gives one level of height and
    // area 0.
    std::vector<Variant> heights(static_cast<std::size_t>(std::max(n, 1)), Variant(0.0));
    std::vector<Variant> areas = heights;
    for (int i = 0; i < n; ++i) {
        heights[static_cast<std::size_t>(i)] = Variant(m_zone.Height);
        areas[static_cast<std::size_t>(i)] = Variant(m_zone.Area);
    }
    zone->SetAlevelsHeight(Variant(std::move(heights)), false, false, false);
    zone->SetALevelsArea_B(Variant(std::move(areas)), false, false, false);
}

void TSBEMDataReader::LogText(const char* key, const char* english, const QStringList& args)
{
    const QLatin1String k(key);
    // Inside an object its line begins with the object's type and name: the
    // message does not name the element or block again.
    if (m_inObject && (k == QLatin1String("SBEMLogUnknownElementProperty") || k == QLatin1String("SBEMLogUnknownProperty"))
        && args.size() >= 3)
        TSBEMDataReaderCustom::LogText("SBEMLogUnknownKey", "unknown property: %1 = %2", {args.at(1), args.at(2)});
    else if (m_inObject && k == QLatin1String("SBEMLogUnknownConstruction"))
        TSBEMDataReaderCustom::LogText("SBEMLogUnknownConstructionNamed", "unknown construction: %1", args);
    else if (m_inObject && k == QLatin1String("SBEMLogUnknownGlass"))
        TSBEMDataReaderCustom::LogText("SBEMLogUnknownGlassNamed", "unknown glass: %1", args);
    else if (m_inObject && k == QLatin1String("SBEMLogConstructionType"))
        TSBEMDataReaderCustom::LogText("SBEMLogConstructionTypeNamed", "invalid TYPE: %1, not U_VALUE", args);
    else if (m_inObject && k == QLatin1String("SBEMLogZoneDHW") && !args.isEmpty())
        TSBEMDataReaderCustom::LogText("SBEMLogZoneDHWNamed", "DHW-GENERATOR “%1” not found", {args.at(0)});
    else if (m_inObject && k == QLatin1String("SBEMLogListCount"))
        TSBEMDataReaderCustom::LogText("SBEMLogListCountNamed", "invalid list count for %1: %2", args);
    else
        TSBEMDataReaderCustom::LogText(key, english, args);
    // Values the element readers replace with their own, logged without the
    // reader operations: a door TYPE, an HVAC TYPE or seasonal figure, a
    // building type or orientation.
    if ((k == QLatin1String("SBEMLogBadValue") || k == QLatin1String("SBEMLogDoorType")) && args.size() >= 2)
        Replaced(args.at(0), args.at(1), QString());
    else if (k == QLatin1String("SBEMLogHVACType") && args.size() >= 2)
        Replaced(QStringLiteral("TYPE"), args.at(1), args.value(2));
    else if (k == QLatin1String("SBEMLogHVACFigureUnread") && args.size() >= 4)
        ToldUnread(args.at(1), args.at(2), args.at(3));
    else if (k == QLatin1String("SBEMLogHVACFigureUnreadRefused") && args.size() >= 5)
        ToldUnread(args.at(1), args.at(2), args.at(4));
    else if ((k == QLatin1String("SBEMLogHVACFigureMisspelt") || k == QLatin1String("SBEMLogHVACFigureMisspeltRefused"))
             && args.size() >= 5)
        Replaced(args.at(3), args.at(1) + QStringLiteral(" = ") + args.at(2), args.at(4));
}

// The key is kept upper-cased so MarkComputedValues does not log it a second time. The triple
// joins m_replaced only when the object is cut.
void TSBEMDataReader::ToldUnread(const QString& key, const QString& words, const QString& used)
{
    // Marked with the values the engine gets computed, without a second line.
    m_toldKeys << UpperAscii(key);
    m_unreadReplaced << key << (words.isEmpty() ? QStringLiteral("\"\"") : words) << used;
}

void TSBEMDataReader::Replaced(const QString& key, const QString& words, const QString& used)
{
    // A file's text without words (an empty value) still is the file's.
    m_replaced << key << (words.isEmpty() ? QStringLiteral("\"\"") : words) << used;
}

void TSBEMDataReader::MarkReplaced(TElement* element, const QStringList& replaced)
{
    // Each mark is ikDefault followed by the triples; an empty list or no element adds nothing.
    if (element && !replaced.isEmpty())
        element->AddImportCheck(QStringList{QLatin1String(ikDefault)} + replaced);
}

// Writes the element through a fresh writer and collects its key/value pairs: indented property
// lines from the element text, then the project keys with their values dequoted. A write that
// throws gives false, and callers then add no marks.
bool TSBEMDataReader::WrittenValues(TElement* element, QList<QPair<QString, QString>>& written)
{
    written.clear();
    TSBEMDataWriter writer;
    bool goOn = true;
    try {
        element->WriteSBEMObject(element->Zone(), writer, goOn);
    } catch (...) {
        return false;   // the project's check names what it cannot write
    }
    for (const QString& line : writer.ElementText().split(QStringLiteral("\r\n"))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only lines indented by three spaces with an '=' after position 0 count as properties;
        // headers and ".." do not.
        if (line.startsWith(QStringLiteral("   ")) && eq > 0)
            written.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    for (const QString& key : writer.ProjectKeys()) {
        const qsizetype eq = key.indexOf(QLatin1Char('='));
        if (eq > 0)
            written.append({key.left(eq), Dequote(key.mid(eq + 1))});
    }
    return true;
}

namespace {

// Values the engine is given in place of the file's whatever the file says,
// and why (the reason's word, kept with the mark).
struct TComputedKey {
    const char* Type;
    const char* Key;
    const char* Reason;
    // Whether the program writing no such line drops the file's value (the
    // engine goes without it); otherwise the key does not apply to the
    // element (the FLAT-ROOF of a wall or floor) and nothing is replaced.
    bool Dropped;
};
// Per object type, the keys whose file value the program may override and the reason kept with
// each mark.
constexpr TComputedKey kComputedKeys[] = {
    {"HVAC-SYSTEM", "HEAT-SSEFF", ikReasonSystem, false},
    {"HVAC-SYSTEM", "COOL-SSEER", ikReasonSystem, false},
    {"HVAC-SYSTEM", "AUX-ENERGY", ikReasonSystem, false},
    // Heat recovery and fans are sent for the system types that move air.
    {"HVAC-SYSTEM", "HEAT-REC-SYSTEM", ikReasonSystemType, true},
    // A type that does not cool sends no chiller: its figure and condenser
    // are the ones it writes for none.
    {"HVAC-SYSTEM", "COOL-GEN-SEER", ikReasonSystemType, false},
    {"HVAC-SYSTEM", "CHILLER-TYPE", ikReasonSystemType, false},
    {"HVAC-SYSTEM", "SFP-CHECK", ikReasonSystemType, true},
    {"HVAC-SYSTEM", "SFP", ikReasonSystemType, true},
    {"WALL", "FLAT-ROOF", ikReasonHorizontalRoof, false},
};

// Whether the element is an HVAC system whose type does not cool.
bool DoesNotCool(const TElement* element)
{
    // Any element that is not an HVAC system gives false.
    const auto* hvac = dynamic_cast<const TElemSysHVAC*>(element);
    return hvac && !hvac->HasCooling();
}

// Whether the file's text and the written value are one value: numbers as
// numbers, words without regard to case.
bool SameValue(const QString& file, const QString& written)
{
    double a = 0;
    double b = 0;
    if (TryTextToFloat(file.trimmed(), a) && TryTextToFloat(written.trimmed(), b))
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    return SameTextAscii(Dequote(file.trimmed()), Dequote(written.trimmed()));
}

} // namespace

bool TSBEMDataReader::DropsNothing(const char* key, const QString& fileValue) const
{
    // No heat recovery is what the engine takes without the line; a fan
    // power the file itself leaves unchecked is not the engine's either.
    if (Is(QLatin1String(key), "HEAT-REC-SYSTEM"))
        return SameTextAscii(fileValue.trimmed(), SBEMHeatRecoveryTypes().first());
    // SFP counts as unchanged when the same object's SFP-CHECK was NO.
    if (Is(QLatin1String(key), "SFP")) {
        const qsizetype check = m_objectKeys.indexOf(QStringLiteral("SFP-CHECK"));
        return check >= 0 && SameTextAscii(m_objectValues.at(check).trimmed(), QStringLiteral("NO"));
    }
    return false;
}

void TSBEMDataReader::MarkComputedValues(TElement* element, const QString& type, const QString& name)
{
    if (!element)
        return;
    QList<QPair<QString, QString>> written;
    QStringList marked;
    QStringList shown;
    // Only keys the file gave for this type are judged. The written values are produced once, at
    // the first key that needs them, and a failed write drops every mark of the object.
    for (const TComputedKey& computed : kComputedKeys) {
        if (!Is(type, computed.Type))
            continue;
        const qsizetype at = m_objectKeys.indexOf(QLatin1String(computed.Key));
        if (at < 0)
            continue;   // the file is silent: nothing of its is replaced
        // A system that cools sends the file's chiller figure; a condenser
        // it replaces is told by its own line.
        if ((Is(QLatin1String(computed.Key), "COOL-GEN-SEER") || Is(QLatin1String(computed.Key), "CHILLER-TYPE"))
            && !DoesNotCool(element))
            continue;
        if (written.isEmpty() && !WrittenValues(element, written))
            return;
        const auto used = std::find_if(written.cbegin(), written.cend(),
                                       [&](const auto& pair) { return Is(pair.first, computed.Key); });
        const QString usedValue = used == written.cend() ? QString() : used->second;
        const QString fileValue = m_objectValues.at(at);
        // Without a written line, the key counts only when it is Dropped and DropsNothing does not
        // hold. With one, it counts only when it differs from the file: a HEAT-SSEFF of 0.9
        // written as 0.85 is marked and shown.
        if (used == written.cend() ? !computed.Dropped || DropsNothing(computed.Key, fileValue)
                                   : SameValue(fileValue, usedValue))
            continue;
        // Marks hold four items per key: the key, the file value, the value used and the reason
        // word.
        marked << QLatin1String(computed.Key) << fileValue << usedValue << QLatin1String(computed.Reason);
        if (m_toldKeys.contains(QLatin1String(computed.Key)))
            continue;   // its own line told it
        const QString reason = ImportReasonText(QLatin1String(computed.Reason));
        if (used == written.cend())
            shown << Text("SBEMLogDroppedValue", "%1 not sent in place of the file's %2 (%3)",
                          {QLatin1String(computed.Key), fileValue, reason});
        else
            shown << Text("SBEMLogComputedValue", "%1 = %2 in place of the file's %3 (%4)",
                          {QLatin1String(computed.Key), usedValue, fileValue, reason});
    }
    if (marked.isEmpty())
        return;
    // One mark for all the keys, and one log line for those no earlier line told.
    element->AddImportCheck(QStringList{QLatin1String(ikComputed)} + marked);
    if (shown.isEmpty())
        return;
    LogText("SBEMLogComputedValues",
            "%1 “%2”: the program gives the engine its own values: %3; they stay on the check list until they are "
            "confirmed",
            {type, name, shown.join(QStringLiteral(", "))});
}

void TSBEMDataReader::MarkZonesWithoutEnvelope()
{
    // Zones in the trash are passed over, and only envelope elements that are not in the trash
    // count.
    for (TElement* child : Building->Children()) {
        auto* zone = dynamic_cast<TElemZoneHeated*>(child);
        if (!zone || zone->InTrash())
            continue;
        const QList<TElement*> parts = zone->Children();
        if (std::any_of(parts.cbegin(), parts.cend(),
                        [](TElement* e) { return dynamic_cast<TElemEnveloppe*>(e) && !e->InTrash(); }))
            continue;
        // When the file ended early, every zone without an envelope gets the cut variant of the
        // mark; otherwise it carries ikNoEnvelopeWholeFile as well.
        if (m_endedEarly) {
            zone->AddImportCheck({QLatin1String(ikNoEnvelope)});
            LogText("SBEMLogZoneWithoutEnvelope",
                    "ZONE “%1”: the file ends before the zone's walls, roof and floor; it stays on the check list "
                    "until they are added or the zone is confirmed as it is",
                    {zone->Name()});
        } else {
            zone->AddImportCheck({QLatin1String(ikNoEnvelope), QLatin1String(ikNoEnvelopeWholeFile)});
            LogText("SBEMLogZoneNoEnvelopeInFile",
                    "ZONE “%1”: the file gives the zone no wall, roof or floor; it stays on the check list until "
                    "they are added or the zone is confirmed as it is",
                    {zone->Name()});
        }
    }
}

// For the object the file ends in, marks every written value the file did not give, except the
// keys in told.
void TSBEMDataReader::MarkCutElement(TElement* element, const QString& type, const QString& name)
{
    if (!element)
        return;
    // The keys and values the element is written to the engine with.
    QList<QPair<QString, QString>> written;
    if (!WrittenValues(element, written))
        return;
    // Not the file's values: what other marks tell (the activity, a
    // construction or glass), what follows from other objects (the HVAC
    // system's ventilation) and the program's own name and version.
    static const QStringList told = {"ACTIVITY", "ACTIVITY-NAME", "VENT-ZONE-HVAC", "CONSTRUCTION", "GLASS",
                                     "P-NAME", "INTERFACE", "INTERFACE-VERSION"};
    QStringList replaced;
    QStringList shown;
    for (const auto& [key, value] : written) {
        const QString upper = UpperAscii(key);
        if (told.contains(upper) || m_objectKeys.contains(upper))
            continue;
        // The file's words for a value it gave under another key.
        QString words;
        // LIGHT-OCC-SENS-T is shown with the file's LIGHT-OCC-SENS, if given. Other keys keep
        // empty words, since the file gave nothing.
        if (upper == QLatin1String("LIGHT-OCC-SENS-T")) {
            const qsizetype at = m_objectKeys.indexOf(QStringLiteral("LIGHT-OCC-SENS"));
            if (at >= 0)
                words = QStringLiteral("LIGHT-OCC-SENS = ") + m_objectValues.at(at);
        }
        replaced << key << words << value;
        shown << key + QStringLiteral(" = ") + value
                     + (words.isEmpty() ? QString() : QStringLiteral(" (") + words + QLatin1Char(')'));
    }
    if (replaced.isEmpty())
        return;
    MarkReplaced(element, replaced);
    LogText("SBEMLogEndedValues",
            "%1 “%2”: the file ends before these values, the program's are used: %3; they stay on the check list "
            "until they are confirmed",
            {type, name, shown.join(QStringLiteral(", "))});
}

QString TSBEMDataReader::EndedEarlyMessage() const
{
    // Empty unless the file ended inside an object.
    if (!m_endedEarly)
        return QString();
    QStringList read;
    // Each type read is listed with its count in first-seen order, e.g. "2 ZONE, 1 WALL".
    for (qsizetype i = 0; i < m_readTypes.size(); ++i)
        read.append(QString::number(m_readCounts.at(i)) + u' ' + m_readTypes.at(i));
    return Text("SBEMImportEndedEarly",
                "The file ends inside %1 “%2”: the import is incomplete and the project holds only what was read "
                "before, the last object in part. Objects read: %3. Check the file and import it again.",
                {m_endType, m_endName, read.join(QStringLiteral(", "))});
}
