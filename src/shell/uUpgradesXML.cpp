/*
 * Reads and writes the update catalogue: an "upgrades" root holding "upgrade" entries, whose
 * attributes describe one package and whose child elements hold one information text per language.
 * Each entry keeps its attributes as raw name–value pairs in document order, together with the
 * namespace prefixes they use. A load followed by a save therefore writes back the attributes that
 * were read, unknown ones included. ReadUpgrade turns the pairs into a TUpgradeInfo on demand, and
 * ListUpgrades filters the entries and builds captions from them. Text that XML cannot hold is
 * refused both when reading and before writing. CheckUpgradePackage compares a package file with
 * the size and SHA-256 of its entry.
 */
#include "uUpgradesXML.h"

#include "model/uCoreServices.h"
#include "model/uFileErrors.h"

#include "uShellSettings.h"

#include <cerrno>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using core_texts::Tr;

namespace {

const QString kRoot = QStringLiteral("upgrades");
const QString kUpgrade = QStringLiteral("upgrade");
const QString kInfo = QStringLiteral("info");

int IntAttribute(const QString& text, bool present, int def)
{
    // A missing attribute or non-numeric text gives the default, so a malformed attribute reads
    // like an absent one.
    if (!present)
        return def;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : def;
}

bool BoolAttribute(const QString& text, bool present, bool def)
{
    if (!present)
        return def;
    bool ok = false;
    // A number decides first (0 is false, any other value true); any other text goes to
    // SettingsBool with the same default.
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        return number != 0;
    return SettingsBool(text.trimmed(), def);
}

// A name that stands for one file of the package folder, no path in it.
bool IsPlainFileName(const QString& name)
{
    // Rejecting separators, colons and the two dot names keeps a catalogue name such as "../x" or
    // "C:x" from reaching outside the package folder; PackageFile returns empty for such names.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':')) && name != QLatin1String(".") && name != QLatin1String("..");
}

// The first character of text that XML cannot hold, as "U+XXXX"; empty when
// every character is one XML can write. A half of a UTF-16 surrogate pair
// standing alone is such a character: a document in UTF-7 or UTF-16 may
// decode to one, and no encoding can write it.
QString FirstNonXmlCharacter(QStringView text)
{
    const auto code = [](char16_t c) {
        // The code is padded to four upper-case hex digits: 0x1 gives "U+0001", 0xFFFE gives
        // "U+FFFE".
        return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            // A high half followed by a low half is one character beyond U+FFFF, which XML allows,
            // so both halves are skipped together.
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            return code(c);
        }
        if (QChar::isLowSurrogate(c))
            return code(c);
        // Tab, line feed and carriage return are the only characters below U+0020 that are
        // allowed; U+FFFE and U+FFFF are refused as well.
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xFFFD);
        if (!allowed)
            return code(c);
    }
    return QString();
}

QString FileNameOnly(const QString& path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

qint64 TUpgradeInfo::VersionKey() const
{
    return UpgradeVersionKey(v1, v2, bld);
}

qint64 UpgradeVersionKey(int major, int minor, int build)
{
    // Example: 2.5 build 123 gives 20000000 + 50000 + 123 = 20050123. Keys sort like versions only
    // while build stays below 10000 and minor below 1000.
    return qint64(major) * 10000000 + qint64(minor) * 10000 + qint64(build);
}

QString UpgradeDateText(const QDateTime& moment)
{
    // Fourteen digits without separators, the form UpgradeDateFromText reads back; an invalid
    // moment gives empty text.
    return moment.isValid() ? moment.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

QDateTime UpgradeDateFromText(const QString& text)
{
    const QString t = text.trimmed();
    // Characters after the first fourteen are ignored. A shorter text, a non-numeric field or an
    // impossible day or time gives an invalid QDateTime.
    if (t.size() < 14)
        return QDateTime();
    int parts[6];
    const int starts[6] = {0, 4, 6, 8, 10, 12};
    const int lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        parts[i] = t.mid(starts[i], lengths[i]).toInt(&ok);
        if (!ok)
            return QDateTime();
    }
    const QDate day(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!day.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(day, time);
}

QString TUpgradesXML::TEntry::Attribute(const QString& name, bool* present) const
{
    // Linear search that returns the first attribute of that name; *present tells an absent
    // attribute from one whose value is empty.
    for (const auto& a : attributes) {
        if (a.first == name) {
            if (present)
                *present = true;
            return a.second;
        }
    }
    if (present)
        *present = false;
    return QString();
}

void TUpgradesXML::TEntry::SetAttribute(const QString& name, const QString& value)
{
    // An existing attribute keeps its place and a new one goes last, so saving writes attributes
    // in the order they were first set.
    for (auto& a : attributes) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    attributes.append({name, value});
}

TUpgradesXML::TUpgradesXML(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened, or holds only whitespace, leaves the catalogue empty without
    // an error; only content that is present is parsed and may raise EUpgradesXML.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return;
    LoadFromBytes(bytes, fileName);
}

void TUpgradesXML::LoadFromBytes(const QByteArray& bytes, const QString& source)
{
    // Entries are collected here and moved into m_entries only after every check has passed, so a
    // throw from fail leaves the catalogue as it was.
    std::vector<TEntry> entries;
    QXmlStreamReader xml(bytes);
    auto fail = [&](const QString& why) {
        throw EUpgradesXML(
            Tr("UpgCatalogueUnreadable", QStringLiteral("%1, ligne %2\u00a0: ce n'est pas un catalogue de mises à jour (%3)."))
                .arg(source, QString::number(xml.lineNumber()), why));
    };
    // Text that XML cannot hold would be written back as a catalogue that
    // no reader takes: it is refused here, where the document is at fault.
    auto refuseUnwritable = [&](QStringView text) {
        const QString character = FirstNonXmlCharacter(text);
        if (!character.isEmpty())
            fail(Tr("UpgCatalogueBadCharacter",
                    QStringLiteral("il contient un caractère que le XML ne peut pas contenir (%1)\u00a0: le document est mal "
                                   "codé"))
                     .arg(character));
    };
    bool rootSeen = false;
    // depth counts open elements: 1 is the root, 2 an entry and 3 an information text of the
    // current entry.
    int depth = 0;
    TEntry* entry = nullptr;
    QString infoText;
    bool inInfo = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1) {
                // The first element must be the root; any other name raises at once.
                if (xml.name() != kRoot)
                    fail(Tr("UpgCatalogueRoot", QStringLiteral("l'élément racine est «\u00a0%1\u00a0» au lieu de «\u00a0%2\u00a0»"))
                             .arg(xml.name().toString(), kRoot));
                rootSeen = true;
            } else if (depth == 2) {
                if (xml.name() == kUpgrade) {
                    entries.emplace_back();
                    // entry points into entries. A later emplace_back may move the vector, but
                    // entry is only ever set to the newest element and is cleared when that
                    // element ends.
                    entry = &entries.back();
                    for (const QXmlStreamAttribute& a : xml.attributes()) {
                        refuseUnwritable(a.qualifiedName());
                        refuseUnwritable(a.value());
                        refuseUnwritable(a.namespaceUri());
                        // The qualified name, prefix included, is kept so the pair can be written
                        // back under the namespace recorded next.
                        entry->attributes.append({a.qualifiedName().toString(), a.value().toString()});
                        // "xml" is bound by XML itself and never declared.
                        const QPair<QString, QString> ns{a.prefix().toString(), a.namespaceUri().toString()};
                        // Each prefix is recorded once per entry so that SaveToBytes can declare
                        // it again on the written element.
                        if (!ns.first.isEmpty() && ns.first != QLatin1String("xml") && !entry->namespaces.contains(ns))
                            entry->namespaces.append(ns);
                    }
                } else {
                    entry = nullptr;  // another element: not an entry, skipped
                }
            } else if (depth == 3 && entry) {
                // Any element at this depth counts as an information text, whatever its name.
                inInfo = true;
                infoText.clear();
            }
        } else if (xml.isCharacters()) {
            // Only text directly inside the information element is kept: text of deeper elements
            // is skipped, while text that follows them is still added.
            if (inInfo && depth == 3)
                infoText += xml.text();
        } else if (xml.isEndElement()) {
            if (depth == 3 && entry && inInfo) {
                // The check runs once, on the whole text after it is complete.
                refuseUnwritable(infoText);
                entry->infos.append(infoText);
                inInfo = false;
            } else if (depth == 2) {
                // Closing an entry, or a skipped element, clears entry so that no later element
                // can join it.
                entry = nullptr;
            }
            --depth;
        }
    }
    // The reader's own words are Qt's, in English: the user is told the kind.
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && rootSeen)
        fail(Tr("UpgCatalogueEnded", QStringLiteral("le texte s'arrête avant sa fin")));
    // Any other reader error is reported as malformed text. A premature end before any element
    // falls through to the no-root case below.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        fail(Tr("UpgCatalogueMalformed", QStringLiteral("le texte n'est pas du XML bien formé")));
    // For example, bytes that hold only a declaration or a comment.
    if (!rootSeen)
        fail(Tr("UpgCatalogueNoRoot", QStringLiteral("il n'a pas d'élément racine")));
    m_entries = std::move(entries);
}

QByteArray TUpgradesXML::SaveToBytes(const QString& target) const
{
    // A catalogue that is not well-formed XML is refused by every client:
    // it is not written at all.
    const auto refuse = [&](const QString& why) {
        // With no target, "%1" is empty and leaves two spaces in the sentence; the replace
        // collapses them into one.
        throw EUpgradesXML(Tr("UpgCatalogueUnwritable",
                              QStringLiteral("Le catalogue de mises à jour %1 n'est pas écrit\u00a0: %2."))
                               .arg(target.isEmpty() ? QString() : QDir::toNativeSeparators(target), why)
                               .replace(QStringLiteral("  "), QStringLiteral(" ")));
    };
    const auto check = [&](QStringView text) {
        const QString character = FirstNonXmlCharacter(text);
        if (!character.isEmpty())
            refuse(Tr("UpgCatalogueUnwritableCharacter",
                      QStringLiteral("un texte contient un caractère que le XML ne peut pas contenir (%1)"))
                       .arg(character));
    };
    // Every text is checked before any byte is written, so a refused catalogue produces no output
    // at all.
    for (const TEntry& entry : m_entries) {
        for (const auto& [prefix, uri] : entry.namespaces) {
            check(prefix);
            check(uri);
        }
        for (const auto& [name, value] : entry.attributes) {
            check(name);
            check(value);
        }
        for (const QString& info : entry.infos)
            check(info);
    }
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    for (const TEntry& entry : m_entries) {
        xml.writeStartElement(kUpgrade);
        // The prefixes read from the source are declared again so that attributes with qualified
        // names stay bound.
        for (const auto& [prefix, uri] : entry.namespaces)
            xml.writeNamespace(uri, prefix);
        for (const auto& a : entry.attributes)
            xml.writeAttribute(a.first, a.second);
        for (const QString& info : entry.infos) {
            // A parser turns a written CR LF into LF: carriage returns are
            // written as character references so that the texts come back as
            // they were.
            xml.writeStartElement(kInfo);
            // Example: "a\r\nb" splits into "a" and "\nb" and is written as a, &#13;, then a line
            // feed and b; a reader gives back "a\r\nb". Empty pieces, as around a lone "\r",
            // produce only the reference.
            const QStringList lines = info.split(QLatin1Char('\r'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    xml.writeEntityReference(QStringLiteral("#13"));
                if (!lines.at(i).isEmpty())
                    xml.writeCharacters(lines.at(i));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer records failures as it goes, so the result is checked once, after the whole
    // document.
    if (xml.hasError())
        refuse(Tr("UpgCatalogueUnwritableXml", QStringLiteral("le XML écrit ne serait pas bien formé")));
    return bytes;
}

void TUpgradesXML::SaveToFile(const QString& fileName) const
{
    // The bytes are built first, so a refused catalogue never touches the file; QSaveFile then
    // replaces the old file only on a successful commit.
    const QByteArray bytes = SaveToBytes(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EUpgradesXML(FileFailureMessage(TFileAccess::Write, fileName, errno));
    file.write(bytes);
    if (!file.commit())
        throw EUpgradesXML(FileFailureMessage(TFileAccess::Write, fileName, errno));
}

const TUpgradesXML::TEntry& TUpgradesXML::At(int index) const
{
    // Every indexed access passes through here, so an index out of range raises instead of
    // reaching the vector.
    if (index < 0 || index >= Count())
        throw EUpgradesXML(QStringLiteral("No update catalogue entry %1 (the catalogue has %2)")
                               .arg(QString::number(index), QString::number(Count())));
    return m_entries[size_t(index)];
}

TUpgradesXML::TEntry& TUpgradesXML::At(int index)
{
    // The const version does the range check; casting its result back is sound because this object
    // is not const.
    return const_cast<TEntry&>(static_cast<const TUpgradesXML*>(this)->At(index));
}

void TUpgradesXML::AddUpgrade(const QString& packageFile, int v1, int v2, int bld, int minbld,
                              const QDateTime& lastWrite, bool beta, const TAUpgradesInfo& infos,
                              qint64 size, const QByteArray& sha256)
{
    TEntry entry;
    // Only the file name is stored, which is what PackageFile later requires.
    entry.SetAttribute(QStringLiteral("name"), FileNameOnly(packageFile));
    entry.SetAttribute(QStringLiteral("v1"), QString::number(v1));
    entry.SetAttribute(QStringLiteral("v2"), QString::number(v2));
    entry.SetAttribute(QStringLiteral("bld"), QString::number(bld));
    entry.SetAttribute(QStringLiteral("minbld"), QString::number(minbld));
    entry.SetAttribute(QStringLiteral("lastWrite"), UpgradeDateText(lastWrite));
    entry.SetAttribute(QStringLiteral("beta"), beta ? QStringLiteral("true") : QStringLiteral("false"));
    // date is the moment the entry is made; lastWrite is the package's own time.
    entry.SetAttribute(QStringLiteral("date"), UpgradeDateText(QDateTime::currentDateTime()));
    // Size and checksum are left out when unknown (a negative size or an empty checksum);
    // CheckUpgradePackage refuses the packages of such entries.
    if (size >= 0)
        entry.SetAttribute(QStringLiteral("size"), QString::number(size));
    if (!sha256.isEmpty())
        entry.SetAttribute(QStringLiteral("sha256"), QString::fromLatin1(sha256.toLower()));
    entry.infos = infos;
    m_entries.push_back(std::move(entry));
}

TUpgradeInfo TUpgradesXML::ReadUpgrade(int index) const
{
    const TEntry& entry = At(index);
    TUpgradeInfo info;
    bool present = false;
    QString text;
    info.name = entry.Attribute(QStringLiteral("name"));
    text = entry.Attribute(QStringLiteral("v1"), &present);
    // Missing or unreadable version numbers read as -1, while minbld reads as 0.
    info.v1 = IntAttribute(text, present, -1);
    text = entry.Attribute(QStringLiteral("v2"), &present);
    info.v2 = IntAttribute(text, present, -1);
    text = entry.Attribute(QStringLiteral("bld"), &present);
    info.bld = IntAttribute(text, present, -1);
    text = entry.Attribute(QStringLiteral("minbld"), &present);
    info.minbld = IntAttribute(text, present, 0);
    info.lastWrite = UpgradeDateFromText(entry.Attribute(QStringLiteral("lastWrite")));
    text = entry.Attribute(QStringLiteral("beta"), &present);
    // An entry without a beta attribute counts as a beta, so it is hidden whenever betas are left
    // out.
    info.beta = BoolAttribute(text, present, true);
    info.date = UpgradeDateFromText(entry.Attribute(QStringLiteral("date")));
    text = entry.Attribute(QStringLiteral("size"), &present);
    if (present) {
        bool ok = false;
        const qint64 size = text.trimmed().toLongLong(&ok);
        // A negative or non-numeric size reads as -1, which CheckUpgradePackage treats as unknown.
        info.size = ok && size >= 0 ? size : -1;
    }
    // Trimmed and lowered so that it compares equal with QCryptographicHash's lower-case hex.
    info.sha256 = entry.Attribute(QStringLiteral("sha256")).trimmed().toLower().toLatin1();
    return info;
}

void TUpgradesXML::DeleteUpgrade(const QString& folder, int index)
{
    // PackageFile checks the index first, so a bad index raises before anything is removed. A name
    // that is not a plain file name deletes no file, but the entry is still removed.
    const QString file = PackageFile(folder, index);
    if (!file.isEmpty())
        QFile::remove(file);
    RemoveUpgrade(index);
}

QString TUpgradesXML::PackageFile(const QString& folder, int index) const
{
    const QString name = At(index).Attribute(QStringLiteral("name"));
    return IsPlainFileName(name) ? QDir(folder).filePath(name) : QString();
}

void TUpgradesXML::RemoveUpgrade(int index)
{
    // Called only for its range check, which raises before erase could run with a bad index.
    At(index);
    m_entries.erase(m_entries.begin() + index);
}

TAUpgradesInfo TUpgradesXML::GetInfos(int index) const
{
    return At(index).infos;
}

void TUpgradesXML::SetInfos(int index, const TAUpgradesInfo& infos)
{
    At(index).infos = infos;
}

TAUpgradeInfo2 TUpgradesXML::ListUpgrades(bool includeBetas, bool includeAll, int major, int minor,
                                          int build, int languageIndex) const
{
    TAUpgradeInfo2 list;
    // Example: a running 2.5 build 123 gives 20050123; without includeAll, an entry for 2.5 build
    // 123 or older is left out, while 2.5 build 124 is listed.
    const qint64 current = UpgradeVersionKey(major, minor, build);
    for (int i = 0; i < Count(); ++i) {
        TUpgradeInfo2 item;
        item.upgrade = ReadUpgrade(i);
        item.versionKey = item.upgrade.VersionKey();
        if (item.upgrade.beta && !includeBetas)
            continue;
        if (!includeAll && item.versionKey <= current)
            continue;
        const TUpgradeInfo& u = item.upgrade;
        // French sets the colon off with a no-break space.
        item.caption = (u.date.isValid() ? u.date.toString(QStringLiteral("yyyy.MM.dd HH:mm")) : QString())
            + (languageIndex == 0 ? QStringLiteral(u"\u00a0: v. ") : QStringLiteral(": v. ")) + QString::number(u.v1) + QLatin1Char('.') + QString::number(u.v2)
            + QStringLiteral(" build ") + QString::number(u.bld);
        if (u.beta)
            item.caption += QStringLiteral(" (beta)");
        const QStringList& infos = m_entries[size_t(i)].infos;
        // A language without its own text, or a negative index, leaves info empty.
        if (languageIndex >= 0 && languageIndex < infos.size())
            item.info = infos.at(languageIndex);
        list.push_back(std::move(item));
    }
    return list;
}

bool CheckUpgradePackage(const TUpgradeInfo& entry, const QString& packageFile, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Both values are required: an entry that lacks either one is refused before the file is
    // opened.
    if (entry.size < 0 || entry.sha256.isEmpty())
        return refuse(Tr("UpgPackageUnchecked",
                         QStringLiteral("Le catalogue ne donne ni la taille ni la somme de contrôle du paquet %1."))
                          .arg(entry.name));
    QFile file(packageFile);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(FileFailureMessage(TFileAccess::Read, packageFile, errno));
    const QString shown = QDir::toNativeSeparators(packageFile);
    // Comparing sizes first refuses a truncated or wrong download without hashing it.
    if (file.size() != entry.size)
        return refuse(Tr("UpgPackageSize",
                         QStringLiteral("Le paquet %1 compte %2 octets au lieu des %3 que donne le catalogue."))
                          .arg(shown, QString::number(file.size()), QString::number(entry.size)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file from its current position to its end; false means a read failed.
    if (!hash.addData(&file))
        return refuse(FileFailureMessage(TFileAccess::Read, packageFile, errno));
    // toHex gives lower case and ReadUpgrade lowers the catalogue value, so equal checksums
    // compare equal.
    if (hash.result().toHex() != entry.sha256)
        return refuse(Tr("UpgPackageChecksum",
                         QStringLiteral("La somme de contrôle du paquet %1 ne correspond pas au catalogue."))
                          .arg(shown));
    // Success clears any message left from an earlier call.
    if (error)
        error->clear();
    return true;
}
