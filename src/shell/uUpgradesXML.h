#pragma once
// The update catalogue: the XML file "<program>-upgrades.xml" that lists the
// update packages published for the program. The publisher's package tool
// writes it, the update wizard downloads and reads it.
//
//   <upgrades>
//     <upgrade name="helvora.5.5.266.20240102.101500.zip" v1="5" v2="5"
//              bld="266" minbld="0" lastWrite="20240102101500" beta="false"
//              date="20240102103000" size="123456" sha256="...">
//       <info>French text</info> <info>German</info> <info>English</info> <info>Italian</info>
//     </upgrade>
//   </upgrades>
//
// Dates are "yyyymmddhhnnss" (local time), read by position. Missing
// attributes take their defaults (v1, v2, bld -1; minbld 0; beta true).
// "size" and "sha256" describe the package file: the wizard refuses a
// downloaded package that does not match them, or an entry without them.
// Attributes this program does not know are kept when the catalogue is saved,
// with the namespace declarations their prefixes need.
#include "uErrors.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// A catalogue that cannot be read or written (names the file, and the line of
// a parse error).
class EUpgradesXML : public EHelvora { using EHelvora::EHelvora; };

struct TUpgradeInfo {
    QString name;        // the package's file name
    int v1 = -1;         // major version
    int v2 = -1;         // minor version
    int bld = -1;        // build number
    int minbld = 0;      // oldest build that may apply the package (0 = none)
    QDateTime lastWrite; // newest file in the package; invalid when missing
    QDateTime date;      // when the entry was written; invalid when missing
    bool beta = true;
    qint64 size = -1;    // package size in bytes; -1 when the entry has none
    QByteArray sha256;   // package checksum, lower-case hexadecimal; empty when none

    // v1 x 10,000,000 + v2 x 10,000 + bld.
    qint64 VersionKey() const;
};

// The info texts of an entry, one per language (French, German, English, Italian).
using TAUpgradesInfo = QStringList;

// One entry offered to the user.
struct TUpgradeInfo2 {
    QString caption;
    QString info;
    qint64 versionKey = 0;
    TUpgradeInfo upgrade;
};
using TAUpgradeInfo2 = std::vector<TUpgradeInfo2>;

qint64 UpgradeVersionKey(int major, int minor, int build);

// "yyyymmddhhnnss" of a moment, and back (invalid for a text that is not one).
QString UpgradeDateText(const QDateTime& moment);
QDateTime UpgradeDateFromText(const QString& text);

class TUpgradesXML {
public:
    // An empty catalogue with the root "upgrades".
    TUpgradesXML() = default;
    // Reads the file; a missing, unreadable or empty file gives an empty
    // catalogue. A file that is not a catalogue raises EUpgradesXML.
    explicit TUpgradesXML(const QString& fileName);

    // Parses a catalogue text (a downloaded one); source names it in errors.
    // Raises EUpgradesXML for text that is not a catalogue, or that holds a
    // character XML cannot hold (as a UTF-7 or UTF-16 document with a half
    // of a surrogate pair decodes); the catalogue is unchanged then.
    void LoadFromBytes(const QByteArray& bytes, const QString& source);
    // The document as it is saved. Text that XML cannot hold (a half of a
    // UTF-16 surrogate pair, a control character) is not written: raises
    // EUpgradesXML naming target (the file, when there is one).
    QByteArray SaveToBytes(const QString& target = QString()) const;
    // Writes the file whole or not at all; raises EUpgradesXML on failure.
    void SaveToFile(const QString& fileName) const;

    int Count() const { return int(m_entries.size()); }

    // Appends an entry: name = the package's file name without folder, date =
    // now, one "info" child per text. size < 0 and an empty checksum are left
    // out of the entry.
    void AddUpgrade(const QString& packageFile, int v1, int v2, int bld, int minbld,
                    const QDateTime& lastWrite, bool beta, const TAUpgradesInfo& infos,
                    qint64 size = -1, const QByteArray& sha256 = QByteArray());
    TUpgradeInfo ReadUpgrade(int index) const;
    // Deletes the entry's package file in folder and removes the entry. A
    // stored name that is not a plain file name deletes no file.
    void DeleteUpgrade(const QString& folder, int index);
    // The entry's package file in folder; empty when the stored name is not a
    // plain file name.
    QString PackageFile(const QString& folder, int index) const;
    // Removes the entry only.
    void RemoveUpgrade(int index);
    TAUpgradesInfo GetInfos(int index) const;
    void SetInfos(int index, const TAUpgradesInfo& infos);

    // The entries to offer, in catalogue order: betas only with includeBetas,
    // and, unless includeAll, only those newer than the given version.
    TAUpgradeInfo2 ListUpgrades(bool includeBetas, bool includeAll, int major, int minor,
                                int build, int languageIndex) const;

private:
    struct TEntry {
        QList<QPair<QString, QString>> attributes;  // in document order
        // (prefix, namespace) of the prefixed attributes, declared again on
        // the entry when it is saved: the declarations may have stood on
        // the root or on the entry.
        QList<QPair<QString, QString>> namespaces;
        QStringList infos;
        QString Attribute(const QString& name, bool* present = nullptr) const;
        void SetAttribute(const QString& name, const QString& value);
    };
    const TEntry& At(int index) const;
    TEntry& At(int index);

    std::vector<TEntry> m_entries;
};

// Checks a downloaded package against its catalogue entry: the entry must
// carry a size and a checksum, and the file must match both. Returns false
// with the reason in error otherwise.
bool CheckUpgradePackage(const TUpgradeInfo& entry, const QString& packageFile, QString* error = nullptr);
