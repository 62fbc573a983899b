#pragma once
// The publisher's package tool, without its window: the list of program files
// to pack, the package built from them, and the catalogue
// "<program>-upgrades.xml" kept beside the packages in the destination folder.
//
// A package is a zip archive whose entries are named with their folder
// relative to the program folder ("clm/MeteoFrance.clm"); its file name is
//   <program>.<major>.<minor>.<build>.<yyyymmdd.hhnnss of the newest file>.zip
// The catalogue entry is added only once the archive has been written, with
// the package's size and SHA-256 checksum, so that the catalogue never offers
// a package that is missing or incomplete. Every package and every saved
// catalogue is signed with the publisher's secret key ("<file>.sig" beside
// it); nothing is written without that key.
#include "uMemTable.h"
#include "uUpgradesXML.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class tZipFile;
class tZipFileEntry;

// One row of the "Upgrades" list.
struct TUpgradeListItem {
    QString caption;    // v1 + "." + v2
    QString build;      // bld
    QString lastWrite;  // "yyyy.mm.dd hh:nn:ss"
    QString date;       // "yyyy.mm.dd hh:nn:ss"
    bool checked = false;  // not a beta
};

class TPrepareUpgrade {
public:
    TPrepareUpgrade();

    // Program name and version, and the number of info texts per package.
    void Setup(const QString& programName, int major, int minor, int build, int languageCount);
    // The program folder: files are packed relative to it.
    void SetBaseFolder(const QString& folder);
    QString BaseFolder() const { return m_baseFolder; }
    // The publisher's secret signing key (uUpgradeSignature.h); without one
    // the tool refuses to write packages and catalogues.
    void SetSigningKey(const QByteArray& secretKey) { m_signingKey = secretKey; }
    bool HasSigningKey() const { return !m_signingKey.isEmpty(); }
    // Where packages and the catalogue are written.
    void SetDestination(const QString& folder);
    QString Destination() const { return m_destination; }

    // File table: idFile, localFilePath, destinationRPath, DestinationFilename.
    TMemTable& Files() { return m_files; }
    const TMemTable& Files() const { return m_files; }
    // Adds a file unless the table holds it already (false then). A file that
    // is not inside the base folder raises EHelvora: it could not be unpacked
    // into the program folder.
    bool AddFile(const QString& path);

    // destination + program name + "-upgrades.xml".
    QString CatalogueFileName() const;
    // (Re)loads the catalogue of the destination folder (the window's show).
    void LoadCatalogue();
    TUpgradesXML& Catalogue() { return m_catalogue; }
    const TUpgradesXML& Catalogue() const { return m_catalogue; }
    std::vector<TUpgradeListItem> ListItems() const;
    // The info texts of an entry, one per language (empty for missing ones).
    TAUpgradesInfo EntryInfos(int index) const;
    // Replaces an entry's info texts and saves the catalogue.
    void ApplyInfos(int index, const TAUpgradesInfo& infos);
    // Deletes an entry's package file and the entry; saves the catalogue.
    void DeleteUpgrade(int index);

    // Package file name for the newest file date.
    QString PackageFileName(const QDateTime& newest) const;
    // The newest last-write date of the listed files; now when none can be read.
    QDateTime NewestFileDate() const;

    // Builds the package from the file table (sorted by localFilePath), writes
    // it, then appends its catalogue entry and saves the catalogue. Returns
    // the package file. Raises on failure; the catalogue is unchanged then.
    // progress runs as each entry is compressed (entry, bytes so far).
    QString CreatePackage(int minBuild, bool beta, const TAUpgradesInfo& infos,
                          const std::function<void(tZipFileEntry&, qint64)>& progress = nullptr);

    int LanguageCount() const { return m_languageCount; }

private:
    QString m_programName;
    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
    int m_languageCount = 4;
    int m_nextId = 1;
    QString m_baseFolder;
    QString m_destination;
    TMemTable m_files;
    TUpgradesXML m_catalogue;
    QByteArray m_signingKey;

    void CheckSigningKey() const;
    // Saves the catalogue and its signature.
    void SaveSignedCatalogue(const TUpgradesXML& catalogue) const;
};
