/*
 * Builds upgrade packages and keeps their signed catalogue. AddFile collects files below the base
 * folder into a table and stores each file's relative destination path. CreatePackage zips those
 * files under their relative names and hashes the package with SHA-256. It then signs the package
 * and adds it to the catalogue. Every change to the catalogue is made on a copy, which is signed
 * and saved before it replaces m_catalogue, so a failure leaves the loaded catalogue as it was.
 * Setup, SetBaseFolder and SetDestination must run before files are added or packages and
 * catalogue names are built.
 */
#include "uPrepareUpgrade.h"

#include "model/uFileErrors.h"

#include "uUpgradeSignature.h"
#include "uZip.h"

#include <cerrno>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kId = QStringLiteral("idFile");
const QString kLocal = QStringLiteral("localFilePath");
const QString kRPath = QStringLiteral("destinationRPath");
const QString kName = QStringLiteral("DestinationFilename");

QString WithTrailingSlash(const QString& folder)
{
    // An empty folder stays empty, so AddFile can still detect that no base folder was set.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ListDate(const QDateTime& moment)
{
    // An invalid moment is listed as empty text.
    return moment.isValid() ? moment.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")) : QString();
}

} // namespace

TPrepareUpgrade::TPrepareUpgrade()
    : m_files(QStringLiteral("taFileToUpgrade"))
{
    m_files.addField(kId, TFieldType::Integer);
    m_files.addField(kLocal, TFieldType::String, 512);
    m_files.addField(kRPath, TFieldType::String, 512);
    m_files.addField(kName, TFieldType::String, 512);
}

void TPrepareUpgrade::Setup(const QString& programName, int major, int minor, int build, int languageCount)
{
    m_programName = programName;
    m_major = major;
    m_minor = minor;
    m_build = build;
    m_languageCount = languageCount;
}

void TPrepareUpgrade::SetBaseFolder(const QString& folder)
{
    // Stores the base folder as an absolute, cleaned path ending in "/", so that relative paths
    // and name concatenation work.
    m_baseFolder = WithTrailingSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

void TPrepareUpgrade::SetDestination(const QString& folder)
{
    m_destination = WithTrailingSlash(folder.isEmpty() ? folder : QDir::cleanPath(folder));
}

bool TPrepareUpgrade::AddFile(const QString& path)
{
    const QFileInfo info(path);
    const QString local = QDir::cleanPath(info.absoluteFilePath());
    for (int row = 0; row < m_files.rowCount(); ++row) {
        if (m_files.asText(row, kLocal) == local)
            return false;
    }
    // The path of the file's folder relative to the base. For example, base "C:/App/" and file
    // "C:/App/lang/de.txt" give "lang", stored as "lang/" with the name "de.txt". A file directly
    // in the base folder gets the empty path.
    QString relative = QDir(m_baseFolder).relativeFilePath(QFileInfo(local).absolutePath());
    if (relative == QLatin1String("."))
        relative.clear();
    // A file outside the base folder (the relative path starts with "..", or a path on another
    // drive stays absolute) is refused before any row is added.
    if (m_baseFolder.isEmpty() || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative))
        throw EHelvora(QStringLiteral("%1 is not inside the program folder %2").arg(local, m_baseFolder));
    const int row = m_files.appendRow();
    // Ids are handed out in order of addition and are never reused within this object.
    m_files.setInt(row, kId, m_nextId++);
    m_files.setText(row, kLocal, local);
    m_files.setText(row, kRPath, WithTrailingSlash(relative));
    m_files.setText(row, kName, QFileInfo(local).fileName());
    return true;
}

QString TPrepareUpgrade::CatalogueFileName() const
{
    // With destination "D:/pub/" and program "Prog", the catalogue name is
    // "D:/pub/Prog-upgrades.xml".
    return m_destination + m_programName + QStringLiteral("-upgrades.xml");
}

void TPrepareUpgrade::LoadCatalogue()
{
    m_catalogue = TUpgradesXML(CatalogueFileName());
}

std::vector<TUpgradeListItem> TPrepareUpgrade::ListItems() const
{
    std::vector<TUpgradeListItem> items;
    for (int i = 0; i < m_catalogue.Count(); ++i) {
        const TUpgradeInfo u = m_catalogue.ReadUpgrade(i);
        TUpgradeListItem item;
        item.caption = QString::number(u.v1) + QLatin1Char('.') + QString::number(u.v2);
        item.build = QString::number(u.bld);
        item.lastWrite = ListDate(u.lastWrite);
        item.date = ListDate(u.date);
        // Beta upgrades are listed unchecked.
        item.checked = !u.beta;
        items.push_back(item);
    }
    return items;
}

TAUpgradesInfo TPrepareUpgrade::EntryInfos(int index) const
{
    TAUpgradesInfo infos = m_catalogue.GetInfos(index);
    // Pads the texts to one per language. A longer list is kept as it is.
    while (infos.size() < m_languageCount)
        infos.append(QString());
    return infos;
}

void TPrepareUpgrade::ApplyInfos(int index, const TAUpgradesInfo& infos)
{
    CheckSigningKey();
    TUpgradesXML changed = m_catalogue;
    changed.SetInfos(index, infos);
    SaveSignedCatalogue(changed);
    m_catalogue = std::move(changed);
}

void TPrepareUpgrade::DeleteUpgrade(int index)
{
    // The catalogue goes first: it must never offer a package that is gone.
    CheckSigningKey();
    TUpgradesXML changed = m_catalogue;
    const QString package = changed.PackageFile(m_destination, index);
    changed.RemoveUpgrade(index);
    SaveSignedCatalogue(changed);
    m_catalogue = std::move(changed);
    // The package and its signature are removed only after the new catalogue is saved. Failures to
    // remove them are ignored.
    if (!package.isEmpty()) {
        QFile::remove(package);
        QFile::remove(SignatureFileName(package));
    }
}

QString TPrepareUpgrade::PackageFileName(const QDateTime& newest) const
{
    // For version 3.2 build 145 the name is "Prog.3.2.145.<yyyyMMdd.HHmmss>.zip", using the newest
    // file's time.
    return m_destination + m_programName + QLatin1Char('.') + QString::number(m_major) + QLatin1Char('.')
        + QString::number(m_minor) + QLatin1Char('.') + QString::number(m_build) + QLatin1Char('.')
        + newest.toString(QStringLiteral("yyyyMMdd.HHmmss")) + QStringLiteral(".zip");
}

QDateTime TPrepareUpgrade::NewestFileDate() const
{
    QDateTime newest;
    for (int row = 0; row < m_files.rowCount(); ++row) {
        const QFileInfo info(m_files.asText(row, kLocal));
        if (!info.exists())
            continue;
        const QDateTime date = info.lastModified();
        if (date.isValid() && (!newest.isValid() || date > newest))
            newest = date;
    }
    // When no listed file exists, the current time is used instead.
    return newest.isValid() ? newest : QDateTime::currentDateTime();
}

QString TPrepareUpgrade::CreatePackage(int minBuild, bool beta, const TAUpgradesInfo& infos,
                                       const std::function<void(tZipFileEntry&, qint64)>& progress)
{
    if (m_files.isEmpty())
        throw EHelvora(QStringLiteral("No file to pack"));
    CheckSigningKey();
    // Sorting by local path puts the archive entries in the same order on every run.
    m_files.sortOn(kLocal);

    tZipFile archive;
    for (int row = 0; row < m_files.rowCount(); ++row) {
        const int index = archive.AddFile(m_files.asText(row, kLocal));
        archive.SetEntryName(index, m_files.asText(row, kRPath) + m_files.asText(row, kName));
    }
    if (progress)
        archive.OnCompressing = [&](tZipFile&, tZipFileEntry& entry, qint64 bytes) { progress(entry, bytes); };

    const QDateTime newest = NewestFileDate();
    const QString package = PackageFileName(newest);
    archive.SaveToFile(package);

    // Reopens the written package to take its size and SHA-256 digest for the catalogue entry. A
    // read failure reports errno in the message.
    QFile written(package);
    if (!written.open(QIODevice::ReadOnly))
        throw EFileError(FileFailureMessage(TFileAccess::Read, package, errno));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&written))
        throw EFileError(FileFailureMessage(TFileAccess::Read, package, errno));

    TUpgradesXML changed = m_catalogue;
    changed.AddUpgrade(package, m_major, m_minor, m_build, minBuild, newest, beta, infos, written.size(),
                       hash.result().toHex());
    // The package's signature is written before the catalogue names the package. When the
    // catalogue save then fails, m_catalogue stays unchanged.
    WriteSignatureFile(package, m_signingKey);
    SaveSignedCatalogue(changed);
    m_catalogue = std::move(changed);
    return package;
}

void TPrepareUpgrade::CheckSigningKey() const
{
    // Each changing method calls this before it touches a file.
    if (m_signingKey.isEmpty())
        throw ESignature(QStringLiteral("No signing key: choose the publisher's secret key file first"));
}

void TPrepareUpgrade::SaveSignedCatalogue(const TUpgradesXML& catalogue) const
{
    const QString file = CatalogueFileName();
    const QByteArray bytes = catalogue.SaveToBytes(file);
    const QByteArray signature = SignBytes(bytes, m_signingKey);
    // The signature is written first: should the catalogue then fail, the old
    // catalogue no longer matches and is refused rather than trusted.
    QSaveFile sig(SignatureFileName(file));
    // QSaveFile replaces the signature file only on commit, so a failed write keeps the previous
    // signature file intact.
    if (!sig.open(QIODevice::WriteOnly) || sig.write(signature) != signature.size() || !sig.commit())
        throw EUpgradesXML(FileFailureMessage(TFileAccess::Write, SignatureFileName(file), errno));
    catalogue.SaveToFile(file);
}
