#pragma once
// Zip archives of the online update: the program's own small archive library.
//
// tZipFile is one archive: built entry by entry from files and saved, or opened
// from its central directory and extracted entry by entry. Entries are always
// written with deflate (raw deflate data, zlib level 9, window 15, memory level
// 8); reading knows stored (0) and deflated (8) entries. Archives whose stored
// offsets count from a 128-byte prefix are read too. Names are written in
// Windows-1252 when it holds them, otherwise in UTF-8 with the archive's UTF-8
// flag (0x0800); names read carry that flag or are Windows-1252. An entry's
// name is the central directory's: a local header that names it otherwise
// (or flags another encoding) does not rename it.
//
// Inside the program, entry folders use "/" and end with "/"; names read from
// an archive have any "\" turned into "/" before they are split into folder and
// file name. Extraction never writes outside the target folder: an entry whose
// folder part is absolute or climbs out with ".." is refused.
//
// TCptoZip wraps an archive for the windows: events for progress, and a save
// that may run in a background thread (TThZipSaveAs) whose progress reaches the
// component's thread synchronously.
#include "uErrors.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

class QDateTime;
class QFile;
class QFileDevice;

// Errors of the archive itself (format, missing files, unsafe names).
class EZipFile : public EHelvora { using EHelvora::EHelvora; };
// A file of the archive's work that could not be read or written: the
// archive's message, and the same failure told whole in the user's language.
class EZipFileAccess : public EZipFile {
public:
    EZipFileAccess(const QString& message, const QString& userMessage)
        : EZipFile(message), m_userMessage(userMessage) {}
    const QString& UserMessage() const { return m_userMessage; }

private:
    QString m_userMessage;
};
// Errors reported by zlib.
class EZlibError : public EHelvora { using EHelvora::EHelvora; };
class ECompressionError : public EZlibError { using EZlibError::EZlibError; };
class EDecompressionError : public EZlibError { using EZlibError::EZlibError; };

// zlib's text for a return code; "unknown" for a code zlib does not name.
QString ZlibErrorText(int code);

// File attributes kept in an entry (the archive's external attributes).
enum TZipAttribute : quint32 {
    zaReadOnly = 1,
    zaHidden = 2,
    zaSystem = 4,
    zaDirectory = 16,
    zaArchive = 32,
};

// DOS date and time (local time) of a moment, and back. Moments before 1980
// are stored as 1 January 1980.
void DateTimeToDos(const QDateTime& moment, quint16& dosDate, quint16& dosTime);
QDateTime DosToDateTime(quint16 dosDate, quint16 dosTime);

class tZipFile;

class tZipFileEntry {
public:
    explicit tZipFileEntry(tZipFile* owner);
    ~tZipFileEntry();

    // The file name without folder: the part of Name after its last "/".
    QString FileName() const;

    tZipFile* Owner;
    QString Name;    // may hold a relative path
    QString Folder;  // empty, or ends with "/"
    std::unique_ptr<QFile> Source;  // the file to compress, for an entry added for writing
    QString SourcePath;
    QByteArray Comment;
    quint32 LocalOffset = 0;
    quint16 DosDate = 0;
    quint16 DosTime = 0;
    quint32 UncompressedSize = 0;
    quint32 CompressedSize = 0;
    quint32 Crc32 = 0;
    QByteArray Extra;
    quint32 Attributes = 0;
    quint16 VersionNeeded = 0;
    quint16 Flags = 0;
    quint16 Method = 0;
    bool AddedForWriting = false;
};

class tZipFile {
public:
    tZipFile();
    ~tZipFile();
    tZipFile(const tZipFile&) = delete;
    tZipFile& operator=(const tZipFile&) = delete;

    int Count() const { return int(m_entries.size()); }
    tZipFileEntry& Entry(int index);
    const tZipFileEntry& Entry(int index) const;

    // Reads the central directory of an archive file. On any error the archive
    // is left empty and the error passed on.
    void Open(const QString& fileName);
    // Adds an entry for an existing file (only while the archive is being built).
    int AddFile(const QString& fileName);
    // Sets an entry's name; its folder becomes the name's folder part when the
    // name has one.
    void SetEntryName(int index, const QString& name);
    // Writes the archive; the file is replaced whole or left as it was.
    void SaveToFile(const QString& fileName);
    // Extracts an entry as targetFolder (default: the current folder) + the
    // entry's folder (when RestoreFolders) + targetName (default: the entry's
    // file name). The file appears only when its data checked out.
    void ExtractTo(int index, const QString& targetName = QString(), const QString& targetFolder = QString());
    // The first entry whose file name equals name, case-insensitive, in any folder; -1 if none.
    int FindEntry(const QString& name) const;
    // The name an entry is written under.
    QString StoredName(const tZipFileEntry& entry) const;

    QByteArray Comment;
    QString FileName;          // the opened archive; empty for one being built
    bool StoreFolders = false;
    bool RestoreFolders = true;
    bool Overwrite = false;
    bool Building = true;
    qint64 Prefix() const { return m_prefix; }

    // Progress: an entry starts to be compressed; bytes of it read so far.
    std::function<void(tZipFile&, tZipFileEntry&)> OnCompressStart;
    std::function<void(tZipFile&, tZipFileEntry&, qint64)> OnCompressing;
    // Progress of an extraction: bytes written so far; a new file is created.
    std::function<void(tZipFile&, tZipFileEntry&, qint64)> OnExtracting;
    std::function<void(tZipFile&, tZipFileEntry&)> OnExtractNewFile;

private:
    void Reset();
    void Compress(tZipFileEntry& entry, QFile& source, QFileDevice& out);

    std::vector<std::unique_ptr<tZipFileEntry>> m_entries;
    qint64 m_prefix = 0;
};

class TCptoZip;

// Saves an archive in its own thread; the compression progress is handed to
// the component's thread, which runs its events while this thread waits. The
// thread deletes itself when done.
class TThZipSaveAs : public QThread {
    Q_OBJECT
public:
    TThZipSaveAs(TCptoZip* component, std::shared_ptr<tZipFile> archive, const QString& fileName);

protected:
    void run() override;

private:
    void InMainThread(const std::function<void()>& call);

    QPointer<TCptoZip> m_component;
    std::shared_ptr<tZipFile> m_archive;
    QString m_fileName;
};

class TCptoZip : public QObject {
    Q_OBJECT
public:
    explicit TCptoZip(QObject* parent = nullptr);
    ~TCptoZip() override;

    tZipFile& Archive() { return *m_archive; }

    void Open(const QString& fileName);
    void Clear();
    int AddFile(const QString& fileName);
    void SetEntryName(int index, const QString& name);
    // With MultiThreaded the save runs in a TThZipSaveAs thread and its end is
    // told through OnSaveEnd; otherwise the archive is saved at once (errors
    // are raised).
    void SaveAs(const QString& fileName);
    void Extract(int index, const QString& folder);
    int FindEntry(const QString& name) const;
    // True while a background save runs; the archive must not change then.
    bool Saving() const { return m_saving; }

    bool MultiThreaded = false;
    std::function<void(tZipFile&, tZipFileEntry&, qint64)> OnCompressing;
    std::function<void(tZipFile&, tZipFileEntry&, qint64)> OnExtracting;
    std::function<void(tZipFile&, tZipFileEntry&)> OnExtactingNewFile;
    std::function<void(tZipFile&, tZipFileEntry&)> OnEntryStart;
    // End of a background save: empty error text when the archive was written.
    std::function<void(TCptoZip&, const QString& error)> OnSaveEnd;

private:
    friend class TThZipSaveAs;
    void CheckNotSaving() const;

    std::shared_ptr<tZipFile> m_archive;
    bool m_saving = false;
};
