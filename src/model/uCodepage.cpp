/*
 * Converts between Windows-1252 bytes and Qt strings, one byte for each UTF-16 unit, and reads and
 * writes text files through this conversion. Reading goes through ReadFileBytes, which bounds the
 * file size and each line's length and turns a UTF-8 file with a byte-order mark into Windows-1252
 * bytes. NextLine then cuts the bytes into lines at CR, LF or CR LF. Writing goes through
 * WriteFileAtomic, which fills a QSaveFile and commits it only after every byte was written.
 * Errors and warnings come back as translated messages, or as the French text when no core is
 * present.
 */
#include "uCodepage.h"

#include "uFileErrors.h"

#include "uCoreServices.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Unicode code points of the bytes 0x80..0x9F; undefined bytes keep their code.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes below 0x80 and from 0xA0 to 0xFF are their own code point, and a character held in kHigh
// maps back to its index plus 0x80. Any other character, including a code point from 0x80 to 0x9F
// that the table does not hold, has no byte and gives -1.
int ByteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

// Writes the byte of each of the n characters to d, '?' for a character
// without one; false when there was such a character.
bool EncodeInto(const char16_t* s, qsizetype n, char* d)
{
    bool ok = true;
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII characters, eight at a time.
        while (i + 8 <= n) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, s + i, sizeof a);
            std::memcpy(&b, s + i + 4, sizeof b);
            // Each 64-bit word holds four UTF-16 units, and the mask keeps every bit from 0x80 up
            // in each unit, so one non-ASCII unit among the eight ends the fast run.
            if ((a | b) & 0xFF80FF80FF80FF80ULL)
                break;
            for (int k = 0; k < 8; ++k)
                d[i + k] = static_cast<char>(s[i + k]);
            i += 8;
        }
        if (i == n)
            break;
        // Goes one character at a time until another run of eight ASCII characters can start.
        int byte = ByteOf(s[i]);
        if (byte < 0) {
            ok = false;
            byte = '?';
        }
        // Source and destination share the index i, one byte for each UTF-16 unit, so a surrogate
        // pair becomes two '?'.
        d[i++] = static_cast<char>(byte);
    }
    return ok;
}

} // namespace

QString DecodeCp1252(const QByteArray& bytes)
{
    QString out;
    DecodeCp1252(QByteArrayView(bytes), out);
    return out;
}

void DecodeCp1252(QByteArrayView bytes, QString& out)
{
    const qsizetype n = bytes.size();
    // Every byte gives one UTF-16 unit, so the string is sized to the byte count and filled in
    // place.
    out.resize(n);
    QChar* d = out.data();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII bytes, eight at a time.
        while (i + 8 <= n) {
            std::uint64_t w = 0;
            std::memcpy(&w, s + i, sizeof w);
            // A byte with its top bit set ends the fast run.
            if (w & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                d[i + k] = QChar(char16_t(s[i + k]));
            i += 8;
        }
        if (i == n)
            break;
        const unsigned char b = s[i];
        // Bytes 0x80 to 0x9F go through kHigh; every other byte is its own code point.
        d[i++] = QChar((b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b));
    }
}

QByteArray EncodeCp1252(const QString& text, bool* lossless)
{
    // One byte for each UTF-16 unit; EncodeInto writes every byte of out.
    QByteArray out(text.size(), Qt::Uninitialized);
    const bool ok = EncodeInto(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out.data());
    // lossless is false when any character was written as '?'.
    if (lossless)
        *lossless = ok;
    return out;
}

QByteArray EncodeCp1252Lines(const QStringList& lines)
{
    qsizetype size = 0;
    // Each line takes its length in bytes plus CR LF, and the last line also ends with CR LF.
    for (const QString& l : lines)
        size += l.size() + 2;
    QByteArray out(size, Qt::Uninitialized);
    char* d = out.data();
    for (const QString& l : lines) {
        // The lossless result is dropped here, so characters without a byte become '?' without
        // notice.
        EncodeInto(reinterpret_cast<const char16_t*>(l.constData()), l.size(), d);
        d += l.size();
        *d++ = '\r';
        *d++ = '\n';
    }
    return out;
}

bool IsCp1252Char(char16_t c)
{
    return ByteOf(c) >= 0;
}

bool IsCp1252Text(const QString& text)
{
    for (QChar c : text)
        if (ByteOf(c.unicode()) < 0)
            return false;
    return true;
}

QString Cp1252Kept(const QString& text)
{
    // Text with a character outside Windows-1252 comes back with each such UTF-16 unit turned into
    // '?'; other text is returned as it is.
    return IsCp1252Text(text) ? text : DecodeCp1252(EncodeCp1252(text));
}

QStringList CharactersNotCp1252(const QString& text)
{
    QStringList found;
    // Text that encodes fully has no such characters, and is not split.
    if (IsCp1252Text(text))
        return found;
    // Walks code points, so a surrogate pair is reported as one character; each character appears
    // once, in order of first appearance.
    for (const char32_t code : text.toUcs4()) {
        const QString c = QString::fromUcs4(&code, 1);
        if (!IsCp1252Text(c) && !found.contains(c))
            found.append(c);
    }
    return found;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            // CR, LF and CR LF each end one line: "a\r\n\r\nb" gives "a", "" and "b".
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // A final terminator adds no empty line, and empty text gives no lines at all.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArrayView NextLine(QByteArrayView bytes, qsizetype& pos)
{
    const char* const text = bytes.data();
    const qsizetype n = bytes.size();
    const qsizetype start = pos;
    qsizetype i = start;
    for (;;) {
        // Eight bytes at a time while none is below 14 (no CR, no LF).
        while (i + 8 <= n) {
            std::uint64_t w = 0;
            std::memcpy(&w, text + i, sizeof w);
            // A word is flagged when it may hold a byte below 14; bytes from 14 up, including
            // those with the top bit set, let it pass.
            if ((w - 0x0E0E0E0E0E0E0E0EULL) & ~w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        const qsizetype stop = std::min(i + 8, n);
        while (i < stop && text[i] != '\r' && text[i] != '\n')
            ++i;
        // Stops at a CR, an LF or the end; a flagged word that held neither, such as one with a
        // tab, sends the scan back to the fast loop.
        if (i < stop || i == n)
            break;
    }
    // The line leaves out its terminator, and pos moves past it, with CR LF taken as one
    // terminator; the last line may end without one.
    const QByteArrayView line = bytes.sliced(start, i - start);
    if (i < n) {
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        ++i;
    }
    pos = i;
    return line;
}

namespace {

QString Translated(const QString& key, const QString& frenchDefault)
{
    const TCoreServices* core = Core();
    // Without core services, the French text is used as it is.
    return core ? core->Translate(key, frenchDefault) : frenchDefault;
}

// The bytes after a UTF-8 byte-order mark as Windows-1252 bytes: the UTF-8
// text encoded, or, when they are not UTF-8, the bytes themselves. The
// warning names the file when letters could be other than its author meant.
QByteArray BytesAfterByteOrderMark(const QString& fileName, QByteArrayView text, QString* warning, bool* readAsUtf8)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    const QString file = QDir::toNativeSeparators(fileName);
    *readAsUtf8 = !utf8.hasError();
    if (utf8.hasError()) {
        if (warning)
            *warning = Translated(QStringLiteral("ByteOrderMarkNotUtf8"),
                                  QStringLiteral(u"Le fichier «\u00a0%1\u00a0» commence par la marque d'un texte UTF-8 "
                                                 u"mais n'est pas en UTF-8\u00a0: il est lu en Windows-1252. "
                                                 u"Vérifiez ses lettres accentuées."))
                           .arg(file);
        // Bytes that are not valid UTF-8 are kept as they are and read as Windows-1252.
        return text.toByteArray();
    }
    bool lossless = true;
    // Decoded characters outside Windows-1252 become '?', and the warning names the file.
    QByteArray bytes = EncodeCp1252(decoded, &lossless);
    if (!lossless && warning)
        *warning = Translated(QStringLiteral("Utf8CharactersLost"),
                              QStringLiteral(u"Le fichier «\u00a0%1\u00a0» est en UTF-8 et contient des caractères "
                                             u"que le programme ne peut pas garder\u00a0: ils sont remplacés "
                                             u"par «\u00a0?\u00a0»."))
                       .arg(file);
    return bytes;
}

// ReadCp1252Bytes; *tooLong tells that a line was too long.
bool ReadFileBytes(const QString& fileName, QByteArray& bytes, QString* error, QString* warning, bool* tooLong,
                   bool* markedUtf8)
{
    *tooLong = false;
    *markedUtf8 = false;
    bytes.clear();
    if (warning)
        warning->clear();
    QFile f(fileName);
    // Cleared so that the errno read after a failed open or read comes from that call.
    errno = 0;
    // Fills error with the translated message, taking the file name, the number and the limit as
    // its three arguments, and clears any warning, so a failure never returns one.
    auto fail = [&](const QString& key, const QString& frenchDefault, qint64 number, qint64 limit) {
        if (error)
            *error = Translated(key, frenchDefault)
                         .arg(QDir::toNativeSeparators(fileName), QString::number(number),
                              QString::number(limit));
        if (warning)
            warning->clear();
        return false;
    };
    if (!f.open(QIODevice::ReadOnly)) {
        const int systemError = errno;
        if (error)
            *error = FileFailureMessage(TFileAccess::Read, fileName, systemError);
        return false;
    }
    auto tooLarge = [&](qint64 size) {
        bytes.clear();
        // Rounds the size up to whole MiB: a file of 1.5 MiB reports 2.
        return fail(QStringLiteral("FileTooLarge"),
                    QStringLiteral(u"Le fichier «\u00a0%1\u00a0» est trop grand pour être lu (%2 Mo, au plus %3 Mo)\u00a0: "
                                   u"il est endommagé ou n'est pas un fichier du programme"),
                    (size + (1 << 20) - 1) >> 20, kMaxTextFileBytes >> 20);
    };
    // Checked from the reported size before any byte is read.
    if (f.size() > kMaxTextFileBytes)
        return tooLarge(f.size());
    // At most one byte beyond the limit, in a buffer of the file's size (and
    // one byte to see that it grew): the buffer grows only when the file does.
    qsizetype got = 0;
    // One byte beyond the reported size lets the loop see that the file grew.
    bytes.resize(static_cast<qsizetype>(f.size()) + 1);
    for (;;) {
        if (got == bytes.size()) {
            if (got > kMaxTextFileBytes)
                break;
            // Doubles the buffer, but never past one byte over the limit, so a growing file is
            // caught without being read whole.
            bytes.resize(std::min<qsizetype>(2 * got, kMaxTextFileBytes + 1));
        }
        const qint64 n = f.read(bytes.data() + got, bytes.size() - got);
        // Zero at end of file and a negative count on error both end the loop; f.error() below
        // tells them apart.
        if (n <= 0)
            break;
        got += static_cast<qsizetype>(n);
    }
    // Taken at once, before later calls can change errno.
    const int readError = errno;
    bytes.resize(got);
    if (f.error() != QFileDevice::NoError) {
        bytes.clear();
        if (error)
            *error = FileFailureMessage(TFileAccess::Read, fileName, readError);
        return false;
    }
    if (bytes.size() > kMaxTextFileBytes)   // it grew while it was read
        return tooLarge(bytes.size());
    // A file that an editor saved as UTF-8 may begin with a byte-order mark:
    // the mark is skipped and the text taken as UTF-8 when it is UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = BytesAfterByteOrderMark(fileName, QByteArrayView(bytes).sliced(3), warning, markedUtf8);

    // Lengths are checked on the bytes left after any byte-order-mark conversion; number counts
    // lines from 1 for the message.
    qsizetype pos = 0;
    for (qint64 number = 1; pos < bytes.size(); ++number)
        if (NextLine(bytes, pos).size() > kMaxTextLineLength) {
            bytes.clear();
            *tooLong = true;
            return fail(QStringLiteral("LineTooLong"),
                        QStringLiteral(u"Le fichier «\u00a0%1\u00a0» a une ligne trop longue pour être lue (ligne %2, "
                                       u"plus de %3 caractères)\u00a0: il est endommagé ou n'est pas un fichier du "
                                       u"programme"),
                        number, kMaxTextLineLength);
        }
    return true;
}

} // namespace

bool ReadCp1252Bytes(const QString& fileName, QByteArray& bytes, QString* error, QString* warning,
                     bool* markedUtf8)
{
    bool tooLong = false;
    bool marked = false;
    const bool read = ReadFileBytes(fileName, bytes, error, warning, &tooLong, &marked);
    // markedUtf8 is true only for a read that succeeded.
    if (markedUtf8)
        *markedUtf8 = read && marked;
    return read;
}

bool ReadCp1252Lines(const QString& fileName, QStringList& lines, QString* error, QString* warning)
{
    QByteArray bytes;
    bool tooLong = false;
    bool marked = false;
    if (!ReadFileBytes(fileName, bytes, error, warning, &tooLong, &marked)) {
        // A line too long clears lines; any other failure leaves them as they were.
        if (tooLong)
            lines.clear();
        return false;
    }
    lines.clear();
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        QString line;
        // Each line is decoded separately, and a file ending in a terminator gives no trailing
        // empty line.
        DecodeCp1252(NextLine(bytes, pos), line);
        lines.append(line);
    }
    return true;
}

bool WriteFileAtomic(const QString& fileName, const QByteArray& bytes, QString* error)
{
    // Unbuffered, so that a short write (full disk, size limit) shows in the
    // count written instead of being lost in a buffer flushed at commit time.
    QSaveFile f(fileName);
    // The system's error number is taken at once: cancelling may change it.
    auto fail = [&] {
        const int systemError = errno;
        // Cancelling discards what was written, so the target file keeps its old content.
        f.cancelWriting();
        if (error)
            *error = FileFailureMessage(TFileAccess::Write, fileName, systemError);
        return false;
    };
    errno = 0;
    // QSaveFile writes to a temporary file and touches the target only at commit.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    qint64 done = 0;
    // Empty bytes skip the loop, and the commit then writes an empty file.
    while (done < bytes.size()) {
        errno = 0;
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail();
        done += n;   // a short write is retried: the next one reports the error
    }
    errno = 0;
    // The target is replaced only here; if the commit fails, the old file stays.
    if (!f.commit()) {
        const int systemError = errno;
        if (error)
            *error = FileFailureMessage(TFileAccess::Write, fileName, systemError);
        return false;
    }
    return true;
}

bool WriteCp1252Lines(const QString& fileName, const QStringList& lines, QString* error)
{
    // Every line, the last one included, ends with CR LF, and characters outside Windows-1252 are
    // written as '?'.
    return WriteFileAtomic(fileName, EncodeCp1252Lines(lines), error);
}
