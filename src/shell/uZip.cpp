/*
 * Reads, writes and extracts ZIP archives with zlib raw deflate, and wraps them in a component
 * that can save on a worker thread. tZipFile owns a list of tZipFileEntry objects. AddFile works
 * only while Building is set and opens the source files; SaveToFile then writes, for each entry, a
 * placeholder local header and the deflated data, goes back to fill the header in, and ends with
 * the central directory and the end record. Open reads only the end record and the central
 * directory into entries; ExtractTo later reopens the file named by FileName, reads one entry's
 * local header and data, and writes it through a QSaveFile once its name passes the folder checks.
 * TCptoZip holds the archive through a shared_ptr, forwards the progress callbacks, and refuses
 * changes while TThZipSaveAs saves that archive in the background.
 */
#include "uZip.h"

#include "uCodepage.h"
#include "uFileErrors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cerrno>

namespace {

// Signatures of the ZIP local header, central directory header and end-of-central-directory
// record, read and written little-endian; the sizes below are the fixed parts of those records,
// without their variable name, extra and comment fields.
constexpr quint32 kLocalSignature = 0x04034B50;
constexpr quint32 kCentralSignature = 0x02014B50;
constexpr quint32 kEndSignature = 0x06054B50;
constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndRecordSize = 22;
// Together with kEndRecordSize, bounds how many bytes from the end of the file Open reads when it
// looks for the end record.
constexpr qint64 kEndSearchLimit = 65560;
// Open accepts this many bytes before the first local header; every stored offset then counts from
// their end (m_prefix).
constexpr qint64 kPrefixSize = 128;
// Chunk size for reading source files when compressing and archive data when extracting.
constexpr int kReadBlock = 32768;
constexpr int kDeflateBuffer = 98317;
constexpr int kInflateBuffer = 196634;
// Written both as "made by" and "needed", and the highest "needed" version ExtractTo accepts in a
// local header.
constexpr quint16 kVersion = 20;
constexpr quint16 kMethodStored = 0;
constexpr quint16 kMethodDeflate = 8;
// Bit 3 means the CRC and sizes follow the data rather than standing in the local header; bit 11
// means the name is UTF-8.
constexpr quint16 kFlagDataDescriptor = 0x0008;
constexpr quint16 kFlagUtf8 = 0x0800;

// No bound is tested here: every caller must first make sure that at + 2 bytes (at + 4 for U32)
// lie inside b.
quint16 U16(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 U32(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Appends v as little-endian bytes, so the records come out in ZIP byte order on any host; Put32
// does the same with four bytes.
void Put16(QByteArray& b, quint16 v)
{
    char raw[2];
    qToLittleEndian<quint16>(v, raw);
    b.append(raw, 2);
}

void Put32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian<quint32>(v, raw);
    b.append(raw, 4);
}

// The bytes a name is stored under and the flags that tell their encoding:
// Windows-1252 when it holds every character (what other tools and older
// versions of the program read), otherwise UTF-8 with its flag, so that no
// character is lost or turned into '?'.
QByteArray EncodeName(const QString& name, quint16& flags)
{
    bool lossless = true;
    const QByteArray cp1252 = EncodeCp1252(name, &lossless);
    // flags is set on both paths, so the caller may pass a variable holding any previous value.
    if (lossless) {
        flags = 0;
        return cp1252;
    }
    flags = kFlagUtf8;
    return name.toUtf8();
}

QString DecodeName(const QByteArray& raw, quint16 flags)
{
    // Names flagged UTF-8 are decoded as UTF-8 and all others as Windows-1252, the choice
    // EncodeName makes when writing; backslashes become '/' so that SplitName and the checks in
    // ExtractTo see a single separator.
    QString name = (flags & kFlagUtf8) ? QString::fromUtf8(raw) : DecodeCp1252(raw);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// Splits a stored name into folder (with its trailing "/") and file name.
void SplitName(const QString& stored, QString& folder, QString& name)
{
    // Example: "a/b/c.txt" gives folder "a/b/" and name "c.txt"; "c.txt" has no slash (-1), so
    // folder is empty and mid(0) keeps the whole name; "docs/" gives an empty name, which
    // ExtractTo turns into a folder.
    const int slash = stored.lastIndexOf(QLatin1Char('/'));
    folder = slash >= 0 ? stored.left(slash + 1) : QString();
    name = stored.mid(slash + 1);
}

// The folder without its root: no drive ("C:/"), no network prefix
// ("//server/share/"), no leading "/".
QString FolderWithoutRoot(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: "//srv/share/x/y" finds '/' at 5 after the server and at 11 after the share,
    // leaving "x/y"; "//srv" or "//srv/share" without a further '/' leaves an empty folder.
    if (folder.startsWith(QLatin1String("//"))) {
        int cut = folder.indexOf(QLatin1Char('/'), 2);                 // after the server
        cut = cut < 0 ? -1 : folder.indexOf(QLatin1Char('/'), cut + 1);  // after the share
        folder = cut < 0 ? QString() : folder.mid(cut + 1);
    } else {
        // Example: "C:/Data/app/" has ":/" at 1 and becomes "Data/app/"; only the first ":/" is
        // cut.
        const int drive = folder.indexOf(QLatin1String(":/"));
        if (drive >= 0)
            folder = folder.mid(drive + 2);
    }
    // Removes the leading slashes that remain, such as that of "/tmp/" or a doubled separator left
    // after the cut.
    while (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    return folder;
}

// True when a path relative to the target folder stays inside it.
bool StaysInside(const QString& relative)
{
    // A leading separator or a drive letter such as "C:x" makes the path absolute. Then any whole
    // component equal to "..", split on either separator, fails: "a\..\b" is refused, while
    // "a..b/c" passes.
    if (relative.startsWith(QLatin1Char('/')) || relative.startsWith(QLatin1Char('\\')))
        return false;
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts = relative.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    return std::none_of(parts.begin(), parts.end(), [](const QString& p) { return p == QLatin1String(".."); });
}

// True when the name holds a control character (a NUL, a byte below 32,
// DEL or one of 128-159): no file system keeps such a name as it stands, a
// NUL cuts it.
bool HoldsControlCharacter(const QString& name)
{
    // The Unicode Cc category is exactly those code points: 0-31, 127 and 128-159.
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The name with its control characters written as \xHH, for a message.
QString VisibleName(const QString& name)
{
    // Each control character becomes "\x" plus two upper-case hex digits, so the escape character
    // U+001B shows as "\x1B"; other characters stay as they are.
    QString visible;
    for (const QChar c : name)
        visible += c.category() == QChar::Other_Control
                       ? QStringLiteral("\\x") + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper()
                       : QString(c);
    return visible;
}

// The first existing link on the way from the folder to folder/relative
// (the folder itself excepted), empty when there is none: what is written
// through a link lands wherever the link points.
QString LinkOnTheWay(const QString& folder, const QString& relative)
{
    // Checks each prefix in turn, from the first component down. It stops at the first one that
    // does not exist, since nothing below a missing path is there yet. ExtractTo calls it only
    // after StaysInside, so the parts never climb above the folder.
    QString path = folder;
    const QStringList parts = relative.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink() || info.isJunction())
            return path;
        if (!info.exists())
            break;
    }
    return QString();
}

// Raises the failure to read or write a file: the archive's message ends
// with the system's reason in the user's language, never in Qt's words, and
// the whole message in that language goes with it. Called right after the
// failure, while errno still holds its number.
[[noreturn]] void ThrowAccess(const QString& prefix, TFileAccess access, const QString& fileName)
{
    // errno is taken before anything else, because building the strings below may run calls that
    // change it.
    const int error = errno;
    throw EZipFileAccess(prefix + FileFailureReason(access, fileName, error),
                         FileFailureMessage(access, fileName, error));
}

// Writes every byte or raises: a short write is retried so that the next
// one reports the system's reason (a full disk, a size limit).
void WriteAll(QFileDevice& out, const char* data, qint64 size)
{
    // QFileDevice::write may take fewer bytes than offered; the loop goes on from where it
    // stopped, and a result of 0 or -1 raises with the reason errno holds.
    qint64 done = 0;
    while (done < size) {
        const qint64 n = out.write(data + done, size - done);
        if (n <= 0)
            ThrowAccess(QStringLiteral("Error while writing ") + out.fileName() + QStringLiteral(" : "),
                        TFileAccess::Write, out.fileName());
        done += n;
    }
}

// A folder gets zaDirectory and a file zaArchive, plus zaReadOnly when this process may not write
// it and zaHidden when it is hidden; ExtractTo reads zaReadOnly back to drop write permissions.
quint32 ExternalAttributes(const QFileInfo& info)
{
    quint32 attributes = info.isDir() ? quint32(zaDirectory) : quint32(zaArchive);
    if (!info.isWritable())
        attributes |= zaReadOnly;
    if (info.isHidden())
        attributes |= zaHidden;
    return attributes;
}

} // namespace

// The text goes into exception messages; Z_OK gives an empty string.
QString ZlibErrorText(int code)
{
    switch (code) {
    case Z_NEED_DICT: return QStringLiteral("need dictionary");
    case Z_STREAM_END: return QStringLiteral("stream end");
    case Z_OK: return QString();
    case Z_ERRNO: return QStringLiteral("file error");
    case Z_STREAM_ERROR: return QStringLiteral("stream error");
    case Z_DATA_ERROR: return QStringLiteral("data error");
    case Z_MEM_ERROR: return QStringLiteral("insufficient memory");
    case Z_BUF_ERROR: return QStringLiteral("buffer error");
    case Z_VERSION_ERROR: return QStringLiteral("incompatible version");
    default: return QStringLiteral("unknown");
    }
}

// The year field holds 0-127 from 1980, hence the clamp, and an invalid moment becomes 1980-01-01.
// Example: 2024-01-02 10:15:31 gives date (44 << 9) | (1 << 5) | 2 = 22562 and time (10 << 11) |
// (15 << 5) | 15 = 20975; the odd second is lost.
void DateTimeToDos(const QDateTime& moment, quint16& dosDate, quint16& dosTime)
{
    QDateTime local = moment.toLocalTime();
    if (!local.isValid() || local.date().year() < 1980)
        local = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    if (local.date().year() > 2107)
        local = QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58));
    const QDate d = local.date();
    const QTime t = local.time();
    dosDate = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    dosTime = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

QDateTime DosToDateTime(quint16 dosDate, quint16 dosTime)
{
    // The fields are decoded without checks: an impossible value such as month 0 gives an invalid
    // date and so an invalid QDateTime. The result is local time, as DateTimeToDos expects.
    const QDate d(1980 + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F);
    const QTime t((dosTime >> 11) & 0x1F, (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2);
    return QDateTime(d, t);
}

// ---------------------------------------------------------------- entry

tZipFileEntry::tZipFileEntry(tZipFile* owner) : Owner(owner) {}

tZipFileEntry::~tZipFileEntry() = default;

// After Open, Name holds no '/' because SplitName moved the folder out; after SetEntryName it may,
// and only the part after the last '/' is returned.
QString tZipFileEntry::FileName() const
{
    return Name.mid(Name.lastIndexOf(QLatin1Char('/')) + 1);
}

// ---------------------------------------------------------------- archive

tZipFile::tZipFile() = default;

tZipFile::~tZipFile() = default;

tZipFileEntry& tZipFile::Entry(int index)
{
    // An index outside 0..Count()-1 raises EZipFile. The const overload goes through this one;
    // this one changes nothing.
    if (index < 0 || index >= Count())
        throw EZipFile(QStringLiteral("ZIP file error: no entry %1").arg(index));
    return *m_entries[size_t(index)];
}

const tZipFileEntry& tZipFile::Entry(int index) const
{
    return const_cast<tZipFile*>(this)->Entry(index);
}

// Open calls this both first and on failure, so a failed open never leaves partial entries or the
// old file name behind; Building keeps its value.
void tZipFile::Reset()
{
    m_entries.clear();
    Comment.clear();
    FileName.clear();
    m_prefix = 0;
}

int tZipFile::FindEntry(const QString& name) const
{
    // Matches on FileName only, ignoring case and folder, so "a/x.txt" and "b/X.TXT" both match
    // "x.txt" and the first in archive order wins; -1 when none matches.
    for (int i = 0; i < Count(); ++i)
        if (m_entries[size_t(i)]->FileName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int tZipFile::AddFile(const QString& fileName)
{
    // Open clears Building, so an archive that was read can never take new files.
    if (!Building)
        throw EZipFile(QStringLiteral("You can not add file to a zip with this version"));
    // The source stays open inside the entry until the entry is destroyed; SaveToFile seeks it
    // back to 0 and reads it from there.
    auto source = std::make_unique<QFile>(fileName);
    if (!source->open(QIODevice::ReadOnly))
        ThrowAccess(fileName + QStringLiteral(" : "), TFileAccess::Read, fileName);
    const QFileInfo info(fileName);
    auto entry = std::make_unique<tZipFileEntry>(this);
    entry->Name = info.fileName();
    // Folder is the absolute folder with a trailing '/', what StoredName strips of its root when
    // StoreFolders is set.
    entry->Folder = info.absolutePath() + QLatin1Char('/');
    entry->SourcePath = info.absoluteFilePath();
    entry->Source = std::move(source);
    entry->AddedForWriting = true;
    m_entries.push_back(std::move(entry));
    return Count() - 1;
}

void tZipFile::SetEntryName(int index, const QString& name)
{
    tZipFileEntry& entry = Entry(index);
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    entry.Name = path;
    // Folder changes only when the new name holds a slash. Example: "sub\a.txt" sets Name
    // "sub/a.txt" and Folder "sub/", while "a.txt" keeps the folder AddFile recorded.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        entry.Folder = path.left(slash + 1);
}

QString tZipFile::StoredName(const tZipFileEntry& entry) const
{
    // Example: Folder "C:/Data/app/" and Name "a.txt" are stored as "Data/app/a.txt"; without
    // StoreFolders, Name is stored as it stands, with any folder SetEntryName gave it.
    if (StoreFolders)
        return FolderWithoutRoot(entry.Folder) + entry.FileName();
    return entry.Name;
}

// ---------------------------------------------------------------- saving

void tZipFile::Compress(tZipFileEntry& entry, QFile& source, QFileDevice& out)
{
    z_stream z{};
    // Level 9 raw deflate: the negative window bits leave out the zlib header and trailer, which
    // ZIP entries do not carry. The Guard calls deflateEnd on every way out, throws included.
    int rc = deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        throw ECompressionError(QStringLiteral("error in compression : ") + ZlibErrorText(rc));
    struct Guard {
        z_stream* z;
        ~Guard() { deflateEnd(z); }
    } guard{&z};

    QByteArray input(kReadBlock, Qt::Uninitialized);
    QByteArray output(kDeflateBuffer, Qt::Uninitialized);
    qint64 total = 0;
    qint64 written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool atEnd = false;
    // A read shorter than kReadBlock counts as the end of the file, and that block is deflated
    // with Z_FINISH. Example: 70000 bytes read as 32768, 32768 and 4464; a file of exactly 65536
    // bytes needs a third read of 0 bytes, which finishes the stream with no input.
    while (!atEnd) {
        const qint64 got = source.read(input.data(), kReadBlock);
        if (got < 0)
            ThrowAccess(entry.SourcePath + QStringLiteral(" : "), TFileAccess::Read, entry.SourcePath);
        atEnd = got < kReadBlock;
        total += got;
        // The local header and the directory hold 32-bit sizes, and no larger form is ever
        // written.
        if (total > 0xFFFFFFFFLL)
            throw EZipFile(QStringLiteral("ZIP file error: file too large for this archive: ") + entry.SourcePath);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(input.constData()), uInt(got));
        if (OnCompressing)
            OnCompressing(*this, entry, total);
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = uInt(got);
        const int flush = atEnd ? Z_FINISH : Z_NO_FLUSH;
        // Repeats while deflate fills the whole buffer and, once finishing, until Z_STREAM_END.
        // Z_BUF_ERROR here only means that no progress was possible.
        do {
            z.next_out = reinterpret_cast<Bytef*>(output.data());
            z.avail_out = uInt(output.size());
            rc = deflate(&z, flush);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw ECompressionError(QStringLiteral("error in compression : ") + ZlibErrorText(rc));
            const qint64 produced = output.size() - qint64(z.avail_out);
            WriteAll(out, output.constData(), produced);
            written += produced;
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    if (written > 0xFFFFFFFFLL)
        throw EZipFile(QStringLiteral("ZIP file error: file too large for this archive: ") + entry.SourcePath);
    // CRC and sizes go into the entry, where SaveToFile fills the local header and the directory
    // from them.
    entry.UncompressedSize = quint32(total);
    entry.CompressedSize = quint32(written);
    entry.Crc32 = quint32(crc);
}

void tZipFile::SaveToFile(const QString& fileName)
{
    if (m_entries.empty())
        throw EZipFile(QStringLiteral("No file to add in this zip"));
    // The directory count fields are 16-bit.
    if (m_entries.size() > 0xFFFF)
        throw EZipFile(QStringLiteral("ZIP file error: too many files for this archive"));
    // QSaveFile writes to a temporary file that commit() puts in place, so a failure leaves any
    // file already there untouched.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        ThrowAccess(fileName + QStringLiteral(" : "), TFileAccess::Write, fileName);

    // The encoded names are kept in entry order, so the central directory writes exactly the bytes
    // the local headers got.
    auto names = std::vector<QByteArray>();
    for (auto& e : m_entries) {
        tZipFileEntry& entry = *e;
        if (!entry.Source)
            throw EZipFile(QStringLiteral("You can not add file to a zip with this version"));
        const qint64 offset = out.pos();
        if (offset > 0xFFFFFFFFLL)
            throw EZipFile(QStringLiteral("ZIP file error: archive too large"));
        entry.LocalOffset = quint32(offset);
        const QFileInfo info(entry.SourcePath);
        entry.Attributes = ExternalAttributes(info);
        DateTimeToDos(info.lastModified(), entry.DosDate, entry.DosTime);
        quint16 flags = 0;
        names.push_back(EncodeName(StoredName(entry), flags));
        const QByteArray& name = names.back();
        // The CRC and sizes are known only after compression, so the space for the header is
        // reserved first. The header is then written at offset, and the position moves back to end
        // for the next entry.
        const QByteArray reserved(kLocalHeaderSize + name.size() + entry.Extra.size(), '\0');
        WriteAll(out, reserved.constData(), reserved.size());
        entry.CompressedSize = 0;
        entry.Crc32 = 0;
        if (OnCompressStart)
            OnCompressStart(*this, entry);
        // Seeking to 0 lets a second save read the source again from its start.
        if (!entry.Source->seek(0))
            ThrowAccess(entry.SourcePath + QStringLiteral(" : "), TFileAccess::Read, entry.SourcePath);
        Compress(entry, *entry.Source, out);
        entry.VersionNeeded = kVersion;
        entry.Flags = flags;
        entry.Method = kMethodDeflate;

        QByteArray header;
        Put32(header, kLocalSignature);
        Put16(header, kVersion);
        Put16(header, flags);
        Put16(header, kMethodDeflate);
        Put16(header, entry.DosTime);
        Put16(header, entry.DosDate);
        Put32(header, entry.Crc32);
        Put32(header, entry.CompressedSize);
        Put32(header, entry.UncompressedSize);
        Put16(header, quint16(name.size()));
        Put16(header, quint16(entry.Extra.size()));
        header += name;
        header += entry.Extra;
        const qint64 end = out.pos();
        if (!out.seek(offset))
            ThrowAccess(fileName + QStringLiteral(" : "), TFileAccess::Write, fileName);
        WriteAll(out, header.constData(), header.size());
        if (!out.seek(end))
            ThrowAccess(fileName + QStringLiteral(" : "), TFileAccess::Write, fileName);
    }

    // One directory record per entry, in the same order, from the values the first loop stored;
    // disk and internal attributes are 0.
    const qint64 directoryOffset = out.pos();
    QByteArray directory;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const tZipFileEntry& entry = *m_entries[i];
        Put32(directory, kCentralSignature);
        Put16(directory, kVersion);  // made by
        Put16(directory, kVersion);  // needed
        Put16(directory, entry.Flags);
        Put16(directory, kMethodDeflate);
        Put16(directory, entry.DosTime);
        Put16(directory, entry.DosDate);
        Put32(directory, entry.Crc32);
        Put32(directory, entry.CompressedSize);
        Put32(directory, entry.UncompressedSize);
        Put16(directory, quint16(names[i].size()));
        Put16(directory, quint16(entry.Extra.size()));
        Put16(directory, quint16(entry.Comment.size()));
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, entry.Attributes);
        Put32(directory, entry.LocalOffset);
        directory += names[i];
        directory += entry.Extra;
        directory += entry.Comment;
    }
    // Checked before anything is written, because the end record stores the directory offset in 32
    // bits.
    if (directoryOffset + directory.size() > 0xFFFFFFFFLL)
        throw EZipFile(QStringLiteral("ZIP file error: archive too large"));
    QByteArray end;
    Put32(end, kEndSignature);
    // Both disk numbers are 0, and the entry count appears twice, for this disk and in total.
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, quint16(m_entries.size()));
    Put16(end, quint16(m_entries.size()));
    Put32(end, quint32(directory.size()));
    Put32(end, quint32(directoryOffset));
    // The comment is cut to 0xFFFF bytes to fit its 16-bit length field.
    const QByteArray comment = Comment.left(0xFFFF);
    Put16(end, quint16(comment.size()));
    end += comment;
    WriteAll(out, directory.constData(), directory.size());
    WriteAll(out, end.constData(), end.size());
    // The target is replaced only here, after the whole archive has been written.
    if (!out.commit())
        ThrowAccess(fileName + QStringLiteral(" : "), TFileAccess::Write, fileName);
}

// ---------------------------------------------------------------- opening

void tZipFile::Open(const QString& fileName)
{
    try {
        Reset();
        // Cleared before any reading, so even a failed open leaves the archive unable to add
        // files.
        Building = false;
        QFile in(fileName);
        if (!in.open(QIODevice::ReadOnly))
            ThrowAccess(fileName + QStringLiteral(" : "), TFileAccess::Read, fileName);
        const qint64 size = in.size();

        // The end record, searched backwards from the end.
        const qint64 tailSize = std::min(size, kEndSearchLimit + kEndRecordSize);
        // Reads the last tailSize bytes and scans from the latest possible start backwards, so the
        // record nearest the end wins. For a file shorter than kEndRecordSize the loop never runs,
        // and at stays -1.
        in.seek(size - tailSize);
        const QByteArray tail = in.read(tailSize);
        qint64 at = -1;
        for (qint64 p = tail.size() - kEndRecordSize; p >= 0; --p) {
            if (U32(tail, p) == kEndSignature) {
                at = p;
                break;
            }
        }
        if (at < 0)
            throw EZipFile(QStringLiteral("corrupted file: can not find EndOfCentralDir"));
        const qint64 endPosition = size - tailSize + at;
        // Non-zero disk numbers mean a split archive.
        if (U16(tail, at + 4) != 0 || U16(tail, at + 6) != 0)
            throw EZipFile(QStringLiteral("Multi disk zip not yet implemented !"));
        // Entry count, directory offset and comment length lie at offsets 10, 16 and 20 of the end
        // record; mid() stops at the end of tail when the stated comment length runs past it.
        const int total = U16(tail, at + 10);
        const quint32 directoryOffset = U32(tail, at + 16);
        const int commentLength = U16(tail, at + 20);
        Comment = tail.mid(at + kEndRecordSize, commentLength);

        // Offsets count from the start of the file or from a 128-byte prefix.
        in.seek(0);
        // Example: an archive with 128 bytes before its first local header fails the check at 0
        // and passes at 128, so every stored offset is shifted by 128 here and in ExtractTo.
        const QByteArray head = in.read(kPrefixSize + 4);
        if (head.size() >= 4 && U32(head, 0) == kLocalSignature)
            m_prefix = 0;
        else if (head.size() >= kPrefixSize + 4 && U32(head, kPrefixSize) == kLocalSignature)
            m_prefix = kPrefixSize;
        else
            throw EZipFile(QStringLiteral("ZIP file corrupted : signature is not a LocalFileHeader"));

        const QString readError = QStringLiteral("corrupted file: error while reading Central directory");
        // The directory must begin no later than the end record; it is read up to that record in
        // one block.
        const qint64 start = m_prefix + directoryOffset;
        if (start > endPosition)
            throw EZipFile(readError);
        in.seek(start);
        const QByteArray directory = in.read(endPosition - start);
        qint64 p = 0;
        for (int i = 0; i < total; ++i) {
            // Every record is bounds-checked, its fixed part here and its variable part below,
            // before any field is read, so a false count or length raises readError instead of
            // reading past the block.
            if (p + kCentralHeaderSize > directory.size())
                throw EZipFile(readError);
            if (U32(directory, p) != kCentralSignature)
                throw EZipFile(QStringLiteral("ZIP file corrupted : signature is not a CentralFileHeader"));
            auto entry = std::make_unique<tZipFileEntry>(this);
            entry->VersionNeeded = U16(directory, p + 6);
            entry->Flags = U16(directory, p + 8);
            entry->Method = U16(directory, p + 10);
            entry->DosTime = U16(directory, p + 12);
            entry->DosDate = U16(directory, p + 14);
            entry->Crc32 = U32(directory, p + 16);
            entry->CompressedSize = U32(directory, p + 20);
            entry->UncompressedSize = U32(directory, p + 24);
            const int nameLength = U16(directory, p + 28);
            const int extraLength = U16(directory, p + 30);
            const int entryCommentLength = U16(directory, p + 32);
            entry->Attributes = U32(directory, p + 38);
            entry->LocalOffset = U32(directory, p + 42);
            p += kCentralHeaderSize;
            if (p + nameLength + extraLength + entryCommentLength > directory.size())
                throw EZipFile(readError);
            // The decoded name is split into Folder and Name; the offset, sizes and method are
            // kept for ExtractTo.
            SplitName(DecodeName(directory.mid(p, nameLength), entry->Flags), entry->Folder, entry->Name);
            entry->Extra = directory.mid(p + nameLength, extraLength);
            entry->Comment = directory.mid(p + nameLength + extraLength, entryCommentLength);
            p += nameLength + extraLength + entryCommentLength;
            m_entries.push_back(std::move(entry));
        }
        // FileName is set only after success; ExtractTo reopens this file for each entry.
        FileName = fileName;
    } catch (...) {
        // Clears what was read so far before passing the error on.
        Reset();
        throw;
    }
}

// ---------------------------------------------------------------- extracting

void tZipFile::ExtractTo(int index, const QString& targetName, const QString& targetFolder)
{
    tZipFileEntry& entry = Entry(index);
    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly))
        ThrowAccess(QStringLiteral("Error while opening for read ") + FileName + QStringLiteral(" : "),
                    TFileAccess::Read, FileName);

    // The local header must fit inside the file; it is read at LocalOffset plus the prefix that
    // Open found.
    const qint64 position = qint64(entry.LocalOffset) + m_prefix;
    const QString outside = QStringLiteral("ZIP file corrupted : entry outside the file");
    if (position + kLocalHeaderSize > in.size() || !in.seek(position))
        throw EZipFile(outside);
    const QByteArray header = in.read(kLocalHeaderSize);
    if (header.size() < kLocalHeaderSize)
        throw EZipFile(outside);
    if (U32(header, 0) != kLocalSignature)
        throw EZipFile(QStringLiteral("ZIP file corrupted : signature is not a LocalFileHeader"));
    // An entry needing a version above kVersion is refused rather than misread.
    if (U16(header, 4) > kVersion)
        throw EZipFile(QStringLiteral("ZIP file error: need a new version to extract"));
    // The name and the flag of its encoding stay those of the directory, as
    // common unzip tools take them: the entry is written under the name it
    // was listed and found by, whatever its local header says.
    entry.Flags = quint16((U16(header, 6) & ~kFlagUtf8) | (entry.Flags & kFlagUtf8));
    // Method, time and date come from the local header and overwrite those from the directory.
    entry.Method = U16(header, 8);
    entry.DosTime = U16(header, 10);
    entry.DosDate = U16(header, 12);
    // With a data descriptor the local header holds no sizes: the directory's stay.
    if (!(entry.Flags & kFlagDataDescriptor)) {
        entry.Crc32 = U32(header, 14);
        entry.CompressedSize = U32(header, 18);
        entry.UncompressedSize = U32(header, 22);
    }
    const int nameLength = U16(header, 26);
    const int extraLength = U16(header, 28);
    // The data begins after the local header's own name and extra field, whose lengths may differ
    // from the directory's.
    const qint64 dataStart = position + kLocalHeaderSize + nameLength + extraLength;
    if (dataStart > in.size() || !in.seek(dataStart))
        throw EZipFile(outside);

    // An empty targetFolder means the current folder, an empty targetName the entry's Name, and
    // the entry's Folder is used only with RestoreFolders.
    const QString folder = targetFolder.isEmpty() ? QDir::currentPath() : targetFolder;
    const QString name = targetName.isEmpty() ? entry.Name : targetName;
    const QString relative = (RestoreFolders ? entry.Folder : QString()) + name;
    // Traversal and control characters are checked on the relative text before any path is built;
    // links are checked afterwards against the cleaned folder.
    if (!StaysInside(relative))
        throw EZipFile(QStringLiteral("ZIP file error: the entry name leaves the target folder: ") + entry.Folder + entry.Name);
    if (HoldsControlCharacter(relative))
        throw EZipFile(QStringLiteral("ZIP file error: the entry name holds control characters: ")
                       + VisibleName(relative));
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    const QString link = LinkOnTheWay(QDir::cleanPath(folder), relative);
    if (!link.isEmpty())
        throw EZipFile(QStringLiteral("ZIP file error: the entry would be written through a link: ") + link);

    // An entry that names only a folder gives the folder.
    if (name.isEmpty()) {
        // name is empty only for an entry stored with a trailing '/' (a folder) and no targetName
        // given.
        if (!QDir().mkpath(target))
            throw EZipFile(QStringLiteral("Error while opening for write ") + target);
        return;
    }

    const QString openError = QStringLiteral("Error while opening for write ") + target + QStringLiteral(" : ");
    // An existing target is refused unless Overwrite is set; the parent folders are created as
    // needed.
    if (QFileInfo::exists(target) && !Overwrite)
        throw EZipFile(openError + QStringLiteral("File exists"));
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw EZipFile(openError + QStringLiteral("cannot create the folder"));
    // Unbuffered: a full disk shows at the write that meets it, with its reason.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowAccess(openError, TFileAccess::Write, target);
    if (OnExtractNewFile)
        OnExtractNewFile(*this, entry);

    // crc and written track what was really delivered, for the final comparison with the entry.
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 written = 0;
    // Counts the compressed bytes still to read, so reading never runs into the next entry.
    qint64 remaining = entry.CompressedSize;
    QByteArray input(kReadBlock, Qt::Uninitialized);
    const QString corrupted = QStringLiteral("Data corrupted in ") + entry.Name;
    // Never more than the entry declares: a bomb stops at its declared size.
    auto deliver = [&](const char* data, qint64 size) {
        // written counts what was already delivered, so each chunk is measured against what is
        // left of the declared size.
        if (size > qint64(entry.UncompressedSize) - written)
            throw EZipFile(corrupted + QStringLiteral(" : more data than the declared size"));
        WriteAll(out, data, size);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(size));
        written += size;
        if (OnExtracting)
            OnExtracting(*this, entry, written);
    };

    // A stored entry must have equal sizes, and a read that ends early is corruption.
    if (entry.Method == kMethodStored) {
        if (entry.CompressedSize != entry.UncompressedSize)
            throw EZipFile(corrupted);
        while (remaining > 0) {
            const qint64 got = in.read(input.data(), std::min<qint64>(remaining, kReadBlock));
            if (got <= 0)
                throw EZipFile(corrupted);
            remaining -= got;
            deliver(input.constData(), got);
        }
    } else if (entry.Method == kMethodDeflate) {
        // Raw inflate, matching the raw deflate of Compress; the Guard calls inflateEnd on every
        // way out.
        z_stream z{};
        int rc = inflateInit2(&z, -MAX_WBITS);
        if (rc != Z_OK)
            throw EDecompressionError(QStringLiteral("error in decompression : ") + ZlibErrorText(rc));
        struct Guard {
            z_stream* z;
            ~Guard() { inflateEnd(z); }
        } guard{&z};
        QByteArray output(kInflateBuffer, Qt::Uninitialized);
        bool ended = false;
        while (!ended && remaining > 0) {
            const qint64 got = in.read(input.data(), std::min<qint64>(remaining, kReadBlock));
            if (got <= 0)
                break;
            remaining -= got;
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = uInt(got);
            // Drains the output while inflate fills the buffer or input remains, and stops at the
            // end of the stream or on Z_BUF_ERROR, when no progress is possible.
            do {
                z.next_out = reinterpret_cast<Bytef*>(output.data());
                z.avail_out = uInt(output.size());
                rc = inflate(&z, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                    throw EDecompressionError(QStringLiteral("error in decompression : ") + ZlibErrorText(rc));
                deliver(output.constData(), output.size() - qint64(z.avail_out));
                ended = rc == Z_STREAM_END;
            } while (!ended && (z.avail_out == 0 || z.avail_in > 0) && rc != Z_BUF_ERROR);
        }
        // When the input ran out before the stream ended and the output is still short, one
        // Z_SYNC_FLUSH call with no input collects what inflate still holds; if the size is still
        // not reached, extraction fails.
        if (!ended && written != qint64(entry.UncompressedSize)) {
            z.next_in = nullptr;
            z.avail_in = 0;
            z.next_out = reinterpret_cast<Bytef*>(output.data());
            z.avail_out = uInt(output.size());
            rc = inflate(&z, Z_SYNC_FLUSH);
            if (rc == Z_OK || rc == Z_STREAM_END)
                deliver(output.constData(), output.size() - qint64(z.avail_out));
            if (written != qint64(entry.UncompressedSize))
                throw EDecompressionError(QStringLiteral("decompression error in file"));
        }
    } else if (entry.Method <= 10) {
        // Other methods up to 10 are refused with their number; higher ones with a general
        // message.
        throw EZipFile(QStringLiteral("ZIP file error: unable to decompress this algorythm (%1)").arg(entry.Method));
    } else {
        throw EZipFile(QStringLiteral("ZIP file error: unknown compress algorythm"));
    }

    // CRC and size are compared before commit(), so a bad entry leaves no file at the target: an
    // uncommitted QSaveFile is discarded.
    if (quint32(crc) != entry.Crc32 || written != qint64(entry.UncompressedSize))
        throw EZipFile(corrupted);
    if (!out.commit())
        ThrowAccess(openError, TFileAccess::Write, target);

    // The stored time is applied by reopening the finished file; a failure to open it is ignored.
    // The read-only attribute is applied afterwards, since a read-only file could not be reopened
    // for writing.
    QFile done(target);
    if (done.open(QIODevice::Append)) {
        done.setFileTime(DosToDateTime(entry.DosDate, entry.DosTime), QFileDevice::FileModificationTime);
        done.close();
    }
    if (entry.Attributes & zaReadOnly)
        done.setPermissions(done.permissions() & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                   QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// ---------------------------------------------------------------- background save

TThZipSaveAs::TThZipSaveAs(TCptoZip* component, std::shared_ptr<tZipFile> archive, const QString& fileName)
    : m_component(component), m_archive(std::move(archive)), m_fileName(fileName)
{
    // The thread object deletes itself when run() ends, so the caller must not keep its pointer.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TThZipSaveAs::InMainThread(const std::function<void()>& call)
{
    // This object lives in the thread that created it: the call runs there
    // while the saving thread waits.
    QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void TThZipSaveAs::run()
{
    // Swaps the archive's compress callbacks for ones that hand each event to the main thread. The
    // worker waits there, so the references a, e and bytes stay valid while the handlers run.
    tZipFile& archive = *m_archive;
    auto previousStart = archive.OnCompressStart;
    auto previousCompressing = archive.OnCompressing;
    archive.OnCompressStart = [this](tZipFile& a, tZipFileEntry& e) {
        InMainThread([&] {
            if (m_component && m_component->OnEntryStart)
                m_component->OnEntryStart(a, e);
        });
    };
    archive.OnCompressing = [this](tZipFile& a, tZipFileEntry& e, qint64 bytes) {
        InMainThread([&] {
            if (m_component && m_component->OnCompressing)
                m_component->OnCompressing(a, e, bytes);
        });
    };
    QString error;
    // Exceptions are caught so none leaves the thread; error stays empty on success, and that is
    // what OnSaveEnd receives.
    try {
        archive.SaveToFile(m_fileName);
    } catch (const EHelvora& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // The previous callbacks are restored before the end is reported, so the archive is back as it
    // was when m_saving is cleared.
    archive.OnCompressStart = previousStart;
    archive.OnCompressing = previousCompressing;
    InMainThread([&] {
        if (!m_component)
            return;
        m_component->m_saving = false;
        if (m_component->OnSaveEnd)
            m_component->OnSaveEnd(*m_component, error);
    });
}

// ---------------------------------------------------------------- component

TCptoZip::TCptoZip(QObject* parent) : QObject(parent), m_archive(std::make_shared<tZipFile>()) {}

TCptoZip::~TCptoZip() = default;

void TCptoZip::CheckNotSaving() const
{
    // Each change through the component checks this first, because a background save works on the
    // same shared archive.
    if (m_saving)
        throw EZipFile(QStringLiteral("ZIP file error: the archive is being saved"));
}

void TCptoZip::Open(const QString& fileName)
{
    CheckNotSaving();
    // The new archive replaces the old one before Open runs, so after a failure m_archive is empty
    // (Open resets it) and not the previous archive.
    auto archive = std::make_shared<tZipFile>();
    m_archive = archive;
    archive->Open(fileName);
}

void TCptoZip::Clear()
{
    CheckNotSaving();
    m_archive = std::make_shared<tZipFile>();
}

int TCptoZip::AddFile(const QString& fileName)
{
    CheckNotSaving();
    return m_archive->AddFile(fileName);
}

void TCptoZip::SetEntryName(int index, const QString& name)
{
    CheckNotSaving();
    m_archive->SetEntryName(index, name);
}

void TCptoZip::SaveAs(const QString& fileName)
{
    CheckNotSaving();
    // In the background the thread holds its own shared_ptr to the archive and SaveAs returns at
    // once: the outcome arrives through OnSaveEnd, while m_saving blocks changes until then.
    // Otherwise the callbacks go straight to this component and SaveToFile raises to the caller.
    if (MultiThreaded) {
        m_saving = true;
        auto* thread = new TThZipSaveAs(this, m_archive, fileName);
        thread->start();
        return;
    }
    m_archive->OnCompressStart = [this](tZipFile& a, tZipFileEntry& e) {
        if (OnEntryStart)
            OnEntryStart(a, e);
    };
    m_archive->OnCompressing = [this](tZipFile& a, tZipFileEntry& e, qint64 bytes) {
        if (OnCompressing)
            OnCompressing(a, e, bytes);
    };
    m_archive->SaveToFile(fileName);
}

void TCptoZip::Extract(int index, const QString& folder)
{
    CheckNotSaving();
    m_archive->OnExtracting = [this](tZipFile& a, tZipFileEntry& e, qint64 bytes) {
        if (OnExtracting)
            OnExtracting(a, e, bytes);
    };
    m_archive->OnExtractNewFile = [this](tZipFile& a, tZipFileEntry& e) {
        if (OnExtactingNewFile)
            OnExtactingNewFile(a, e);
    };
    // An empty target name makes ExtractTo use the entry's own Name.
    m_archive->ExtractTo(index, QString(), folder);
}

int TCptoZip::FindEntry(const QString& name) const
{
    // Only reads the entries, so it is allowed during a background save.
    return m_archive->FindEntry(name);
}
