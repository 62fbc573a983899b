// Update catalogue: written and read back, defaults of missing attributes, the
// entries offered to the user, damaged catalogues refused, and downloaded
// packages checked against their entry.
#include "ShellFixture.h"
#include "shell/uUpgradesXML.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Three entries covering the variants: beta written as "false" and as "0", an entry lacking
// minbld, lastWrite and beta, and four, three and one info texts. Dates are yyyyMMddhhmmss, so
// 20240102101500 reads as 2024-01-02 10:15:00.
const QByteArray kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<upgrades>
  <upgrade name="helvora.5.4.200.zip" v1="5" v2="4" bld="200" minbld="0" lastWrite="20230105120000" beta="false" date="20230106093000">
    <info>Corrections</info><info>Korrekturen</info><info>Fixes</info><info>Correzioni</info>
  </upgrade>
  <upgrade name="helvora.5.5.266.zip" v1="5" v2="5" bld="266" minbld="200" lastWrite="20240102101500" beta="0" date="20240103080000">
    <info>Nouveau</info><info>Neu</info><info>New</info>
  </upgrade>
  <upgrade name="helvora.5.6.1.zip" v1="5" v2="6" bld="1" date="20240201101010">
    <info>Essai</info>
  </upgrade>
</upgrades>
)";

// Returns a new copy of the sample on each call, so a test may change its copy freely; "sample" is
// the source name used in messages.
TUpgradesXML Sample()
{
    TUpgradesXML xml;
    xml.LoadFromBytes(kCatalogue, QStringLiteral("sample"));
    return xml;
}

} // namespace

TEST(UpdateCatalogue, ReadsEntriesWithDefaultsForMissingAttributes)
{
    const TUpgradesXML xml = Sample();
    ASSERT_EQ(xml.Count(), 3);

    const TUpgradeInfo second = xml.ReadUpgrade(1);
    EXPECT_EQ(second.name, QStringLiteral("helvora.5.5.266.zip"));
    EXPECT_EQ(second.v1, 5);
    EXPECT_EQ(second.v2, 5);
    EXPECT_EQ(second.bld, 266);
    EXPECT_EQ(second.minbld, 200);
    EXPECT_EQ(second.lastWrite, QDateTime(QDate(2024, 1, 2), QTime(10, 15, 0)));
    EXPECT_EQ(second.date, QDateTime(QDate(2024, 1, 3), QTime(8, 0, 0)));
    EXPECT_FALSE(second.beta);
    // Worked key: 5 * 10,000,000 + 5 * 10,000 + 266 = 50,050,266; entry 5.6.1 gives 50,060,001 the
    // same way.
    EXPECT_EQ(second.VersionKey(), 50050266);

    // No minbld, no lastWrite, no beta: defaults 0, none, beta.
    const TUpgradeInfo third = xml.ReadUpgrade(2);
    EXPECT_EQ(third.minbld, 0);
    EXPECT_FALSE(third.lastWrite.isValid());
    EXPECT_TRUE(third.beta);
    // With no size or checksum attribute, size reads as -1 and the checksum as empty.
    EXPECT_EQ(third.size, -1);
    EXPECT_TRUE(third.sha256.isEmpty());

    TUpgradesXML bare;
    // An upgrade element with no attributes at all: the version parts default to -1, while minbld
    // defaults to 0 and beta to true.
    bare.LoadFromBytes("<upgrades><upgrade/></upgrades>", QStringLiteral("bare"));
    const TUpgradeInfo none = bare.ReadUpgrade(0);
    EXPECT_EQ(none.name, QString());
    EXPECT_EQ(none.v1, -1);
    EXPECT_EQ(none.v2, -1);
    EXPECT_EQ(none.bld, -1);
    EXPECT_EQ(none.minbld, 0);
    EXPECT_TRUE(none.beta);
    EXPECT_TRUE(bare.GetInfos(0).isEmpty());

    // Index 3 equals Count and is out of range, as is -1; both throw rather than return an empty
    // entry.
    EXPECT_THROW(xml.ReadUpgrade(3), EUpgradesXML);
    EXPECT_THROW(xml.ReadUpgrade(-1), EUpgradesXML);
}

TEST(UpdateCatalogue, WrittenEntriesReadBackThroughTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("helvora-upgrades.xml"));
    // A missing file yields an empty catalogue without throwing.
    TUpgradesXML xml(file);  // missing file: empty catalogue
    EXPECT_EQ(xml.Count(), 0);

    const QDateTime lastWrite(QDate(2024, 3, 4), QTime(5, 6, 7));
    // One second of slack so that a date kept to whole seconds still passes the lower bound.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Arguments are path, major, minor, build, minbld, lastWrite, beta, info texts, size and
    // checksum; the texts include XML special characters, CR LF line breaks and an empty entry to
    // test escaping and round trips.
    xml.AddUpgrade(QStringLiteral("/some/folder/helvora.5.5.266.zip"), 5, 5, 266, 250, lastWrite, false,
                   {QStringLiteral("é à ç <&>"), QStringLiteral("Zwei\r\nZeilen\n"), QString(), QStringLiteral("quattro")},
                   1234, QByteArray("ABCDEF0123"));
    // Written without size or checksum, so reading it back gives size -1.
    xml.AddUpgrade(QStringLiteral("beta.zip"), 5, 6, 1, 0, lastWrite, true, {QStringLiteral("essai")});
    xml.SaveToFile(file);

    const TUpgradesXML back(file);
    ASSERT_EQ(back.Count(), 2);
    const TUpgradeInfo a = back.ReadUpgrade(0);
    // Only the file name is stored; the folder part of the path is dropped.
    EXPECT_EQ(a.name, QStringLiteral("helvora.5.5.266.zip"));  // no folder
    EXPECT_EQ(a.VersionKey(), 50050266);
    EXPECT_EQ(a.minbld, 250);
    EXPECT_EQ(a.lastWrite, lastWrite);
    EXPECT_FALSE(a.beta);
    EXPECT_GE(a.date, before);
    EXPECT_LE(a.date, QDateTime::currentDateTime());
    EXPECT_EQ(a.size, 1234);
    // The checksum given in upper case is read back in lower case.
    EXPECT_EQ(a.sha256, QByteArray("abcdef0123"));
    EXPECT_EQ(back.GetInfos(0), (QStringList{QStringLiteral("é à ç <&>"), QStringLiteral("Zwei\r\nZeilen\n"), QString(),
                                             QStringLiteral("quattro")}));
    EXPECT_TRUE(back.ReadUpgrade(1).beta);
    EXPECT_EQ(back.ReadUpgrade(1).size, -1);

    // Saving what was read gives the same text again.
    EXPECT_EQ(back.SaveToBytes(), ReadBytes(file));
}

TEST(UpdateCatalogue, EmptyOrMissingFileIsAnEmptyCatalogueWithItsRoot)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.xml"));
    // A file holding only whitespace is treated like a missing file.
    ASSERT_TRUE(WriteBytes(empty, "  \r\n"));
    for (const QString& file : {empty, dir.filePath(QStringLiteral("missing.xml"))}) {
        TUpgradesXML xml(file);
        EXPECT_EQ(xml.Count(), 0);
        const QString out = dir.filePath(QStringLiteral("out.xml"));
        xml.SaveToFile(out);
        TUpgradesXML reread;
        reread.LoadFromBytes(ReadBytes(out), out);
        EXPECT_EQ(reread.Count(), 0);
        // An empty catalogue still writes its root element, so the output reads back as a valid
        // empty catalogue.
        EXPECT_TRUE(ReadBytes(out).contains("<upgrades/>"));
    }
}

namespace {

using UpdateCatalogueMessages = DictionaryShellTest;

} // namespace

// A text that is not a catalogue is refused with the place and the kind of
// its fault, in the user's language (not in the XML reader's English).
TEST_F(UpdateCatalogueMessages, TextThatIsNotACatalogueIsRefusedAndNothingChanges)
{
    TdmHelvora& dm = Module();
    const QString source = QStringLiteral("http://example.org/helvora-upgrades.xml");
    // Each case gives the text, the line the fault is reported on, and the reason in French and in
    // German.
    const struct {
        const char* text;
        int line;
        const char* french;
        const char* german;
    } cases[] = {
        {"<upgrades><upgrade name=\"a\"></upgrades>", 1, "le texte n'est pas du XML bien formé",
         "der Text ist kein wohlgeformtes XML"},
        {"<upgrades>\n<upgrade name=\"a\"/>\n<upgrade name=\"b\"", 3, "le texte s'arrête avant sa fin",
         "der Text bricht vor seinem Ende ab"},
        {"<html><body>Not found</body></html>", 1, "l'élément racine est «\u00a0html\u00a0» au lieu de «\u00a0upgrades\u00a0»",
         "das Wurzelelement ist „html“ statt „upgrades“"},
        {"not xml at all", 1, "le texte n'est pas du XML bien formé", "der Text ist kein wohlgeformtes XML"},
        {"<?xml version=\"1.0\"?>\n", 2, "il n'a pas d'élément racine", "es fehlt das Wurzelelement"},
    };
    // Language 0 is French, 1 is German; the French message puts a no-break space before its
    // colon.
    for (int language : {0, 1}) {
        dm.Translator().SetLanguage(language);
        for (const auto& c : cases) {
            const QString why = QString::fromUtf8(language == 0 ? c.french : c.german);
            const QString expected = language == 0
                ? QStringLiteral("%1, ligne %2\u00a0: ce n'est pas un catalogue de mises à jour (%3).").arg(source).arg(c.line).arg(why)
                : QStringLiteral("%1, Zeile %2: kein Aktualisierungskatalog (%3).").arg(source).arg(c.line).arg(why);
            // A fresh sample each time, so the count check proves a refused load leaves the three
            // earlier entries in place.
            TUpgradesXML xml = Sample();
            try {
                xml.LoadFromBytes(c.text, source);
                ADD_FAILURE() << c.text;
            } catch (const EUpgradesXML& e) {
                EXPECT_EQ(e.message(), expected) << c.text;
            }
            EXPECT_EQ(xml.Count(), 3) << c.text;
        }
    }

    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.xml"));
    ASSERT_TRUE(WriteBytes(bad, "<upgrades><upgrade"));
    // Loading through the constructor throws as well. Braces make this a temporary; with
    // parentheses the statement would declare a variable named bad.
    EXPECT_THROW(TUpgradesXML{bad}, EUpgradesXML);
}

TEST(UpdateCatalogue, ListOffersNewerReleasesUnlessAllAreAsked)
{
    const TUpgradesXML xml = Sample();
    // Collects the version keys in list order, so both selection and order are compared.
    auto keys = [](const TAUpgradeInfo2& list) {
        std::vector<qint64> k;
        for (const auto& e : list)
            k.push_back(e.versionKey);
        return k;
    };
    // Arguments are betas, all, then the running major, minor and build, then the language index.
    const struct {
        bool betas, all;
        int major, minor, build;
        std::vector<qint64> expected;
    } cases[] = {
        {false, false, 5, 4, 200, {50050266}},                     // same version not offered again
        {false, true, 5, 4, 200, {50040200, 50050266}},            // ... unless all are asked
        {false, false, 5, 5, 266, {}},                             // up to date
        {true, false, 5, 5, 266, {50060001}},                      // entry without beta flag is a beta
        {true, true, 9, 0, 0, {50040200, 50050266, 50060001}},     // catalogue order kept
        {false, false, 5, 4, 199, {50040200, 50050266}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys(xml.ListUpgrades(c.betas, c.all, c.major, c.minor, c.build, 0)), c.expected)
            << c.major << "." << c.minor << " build " << c.build << " betas " << c.betas << " all " << c.all;
}

TEST(UpdateCatalogue, ListCaptionsAndInfoTextsByLanguage)
{
    // Language index 3 picks the fourth info text of each entry.
    const TAUpgradeInfo2 list = Sample().ListUpgrades(true, true, 0, 0, 0, 3);
    ASSERT_EQ(list.size(), 3u);
    // The caption is the entry's date as yyyy.MM.dd hh:mm, then the version and build; the first
    // entry's beta="false" gives no "(beta)" suffix, while the third, lacking the flag, gets one.
    EXPECT_EQ(list[0].caption, QStringLiteral("2023.01.06 09:30: v. 5.4 build 200"));
    EXPECT_EQ(list[2].caption, QStringLiteral("2024.02.01 10:10: v. 5.6 build 1 (beta)"));
    // French sets off the colon after the time with a no-break space.
    EXPECT_EQ(Sample().ListUpgrades(true, true, 0, 0, 0, 0)[0].caption,
              QStringLiteral(u"2023.01.06 09:30\u00a0: v. 5.4 build 200"));
    EXPECT_EQ(list[0].info, QStringLiteral("Correzioni"));
    // The second entry has only three texts, so asking for the fourth gives an empty string, not
    // an error.
    EXPECT_EQ(list[1].info, QString());  // three texts: none for the fourth language
    EXPECT_EQ(list[1].upgrade.minbld, 200);
    // Language index 2 picks the third text of the second entry.
    EXPECT_EQ(Sample().ListUpgrades(true, true, 0, 0, 0, 2)[1].info, QStringLiteral("New"));
}

TEST(UpdateCatalogue, InfosReplacedAndEntriesDeletedWithTheirPackage)
{
    QTemporaryDir dir;
    TUpgradesXML xml = Sample();
    // SetInfos replaces the info texts only; the attributes remain as they were.
    xml.SetInfos(1, {QStringLiteral("un"), QStringLiteral("zwei")});
    EXPECT_EQ(xml.GetInfos(1), (QStringList{QStringLiteral("un"), QStringLiteral("zwei")}));
    EXPECT_EQ(xml.ReadUpgrade(1).bld, 266);  // attributes untouched

    const QString package = dir.filePath(QStringLiteral("helvora.5.5.266.zip"));
    const QString other = dir.filePath(QStringLiteral("helvora.5.4.200.zip"));
    ASSERT_TRUE(WriteBytes(package, "zip"));
    ASSERT_TRUE(WriteBytes(other, "zip"));
    // Deletes the entry and the file of that name in the given folder; the other package stays.
    xml.DeleteUpgrade(dir.path(), 1);
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_TRUE(QFile::exists(other));
    ASSERT_EQ(xml.Count(), 2);
    EXPECT_EQ(xml.ReadUpgrade(1).name, QStringLiteral("helvora.5.6.1.zip"));
    // After the deletion only two entries remain, so index 2 is out of range.
    EXPECT_THROW(xml.DeleteUpgrade(dir.path(), 2), EUpgradesXML);
}

TEST(UpdateCatalogue, DeletingAnEntryWhoseNameIsAPathDeletesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("packages")));
    const QString outside = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(WriteBytes(outside, "keep"));
    TUpgradesXML xml;
    // Names with a parent step, one using a forward slash and one a backslash.
    xml.LoadFromBytes("<upgrades><upgrade name=\"../keep.txt\"/><upgrade name=\"..\\keep.txt\"/></upgrades>",
                      QStringLiteral("t"));
    xml.DeleteUpgrade(dir.filePath(QStringLiteral("packages")), 0);
    // Index 0 again, because the first deletion moved the second entry to index 0.
    xml.DeleteUpgrade(dir.filePath(QStringLiteral("packages")), 0);
    EXPECT_EQ(xml.Count(), 0);
    // Both entries go, yet the file in the parent folder remains.
    EXPECT_TRUE(QFile::exists(outside));
}

TEST(UpdateCatalogue, UnknownAttributesSurviveASaveOtherElementsAreNoEntries)
{
    TUpgradesXML xml;
    // The note element is not counted as an entry, and the unknown channel attribute is carried
    // through to the saved text.
    xml.LoadFromBytes("<upgrades><note>x</note><upgrade name=\"a.zip\" v1=\"1\" channel=\"eu\">"
                      "<info>fr</info></upgrade></upgrades>",
                      QStringLiteral("t"));
    ASSERT_EQ(xml.Count(), 1);
    EXPECT_EQ(xml.ReadUpgrade(0).v1, 1);
    const QByteArray saved = xml.SaveToBytes();
    EXPECT_TRUE(saved.contains("channel=\"eu\""));
    TUpgradesXML back;
    back.LoadFromBytes(saved, QStringLiteral("saved"));
    EXPECT_EQ(back.GetInfos(0), QStringList{QStringLiteral("fr")});
}

// An attribute in a namespace keeps its declaration, wherever it stood: the
// saved catalogue reads back and saves the same bytes.
TEST(UpdateCatalogue, NamespacedAttributesKeepTheirDeclaration)
{
    const QByteArray cases[] = {
        "<upgrades xmlns:x=\"u\"><upgrade x:a=\"1\"/></upgrades>",
        "<upgrades><upgrade xmlns:x=\"u\" name=\"a.zip\" x:a=\"1\"/></upgrades>",
        "<upgrades xmlns:x=\"u\" xmlns:y=\"v\"><upgrade y:b=\"2\" x:a=\"1\" y:c=\"3\"/>"
        "<upgrade xmlns:x=\"w\" x:a=\"4\"/></upgrades>",
        "<upgrades xmlns=\"d\"><upgrade xml:lang=\"fr\" v1=\"5\"/></upgrades>",
    };
    // For each text, the saved bytes must load again, and saving the reloaded catalogue must give
    // the same bytes.
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.toStdString());
        TUpgradesXML xml;
        xml.LoadFromBytes(text, QStringLiteral("t"));
        const QByteArray saved = xml.SaveToBytes();
        TUpgradesXML back;
        ASSERT_NO_THROW(back.LoadFromBytes(saved, QStringLiteral("saved"))) << saved.toStdString();
        EXPECT_EQ(back.Count(), xml.Count());
        EXPECT_EQ(back.SaveToBytes(), saved);
    }
    // Each attribute keeps the namespace it had.
    TUpgradesXML xml;
    xml.LoadFromBytes(cases[2], QStringLiteral("t"));
    const QByteArray saved = xml.SaveToBytes();
    // The expected text puts the declarations on each upgrade element in the order the prefixes
    // first appear (y before x), and the second entry keeps its own binding of x.
    EXPECT_TRUE(saved.contains("<upgrade xmlns:y=\"v\" xmlns:x=\"u\" y:b=\"2\" x:a=\"1\" y:c=\"3\"/>"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("<upgrade xmlns:x=\"w\" x:a=\"4\"/>")) << saved.toStdString();
}

// A document in UTF-7 or UTF-16 may decode to half of a surrogate pair,
// which no XML document can hold: such a catalogue is refused where it is
// read, in the user's language, and a catalogue holding such a text (typed
// into the package tool) is not written, the file kept as it was.
TEST_F(UpdateCatalogueMessages, TextThatXmlCannotHoldIsNeitherReadNorWritten)
{
    TdmHelvora& dm = Module();
    // Each reproducer file comes with the code point the message must name.
    const struct {
        const char* file;
        const char* character;
    } cases[] = {
        {"tests/fuzz/reproducers/update_catalogue/utf7-unpaired-surrogate.xml", "U+DA9D"},
        {"tests/fuzz/reproducers/update_catalogue/utf16-lone-high-surrogate.xml", "U+D83D"},
    };
    for (int language : {0, 1}) {
        dm.Translator().SetLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            // The reason carries the character as %1 and the message carries the reason as %1; the
            // nested arg calls below fill the character first.
            const QString why = language == 0
                ? QStringLiteral("il contient un caractère que le XML ne peut pas contenir (%1)\u00a0: le document est mal codé")
                : QStringLiteral("er enthält ein Zeichen, das XML nicht enthalten kann (%1): das Dokument ist falsch kodiert");
            const QString expected = language == 0
                ? QStringLiteral("upgrades.xml, ligne 1\u00a0: ce n'est pas un catalogue de mises à jour (%1).")
                : QStringLiteral("upgrades.xml, Zeile 1: kein Aktualisierungskatalog (%1).");
            TUpgradesXML xml = Sample();
            try {
                xml.LoadFromBytes(ReadBytes(testsupport::SourcePath(QString::fromLatin1(c.file))),
                                  QStringLiteral("upgrades.xml"));
                ADD_FAILURE() << "read";
            } catch (const EUpgradesXML& e) {
                EXPECT_EQ(e.message(), expected.arg(why.arg(QLatin1String(c.character))));
            }
            // A refused read keeps the three sample entries.
            EXPECT_EQ(xml.Count(), 3);
        }
    }

    // French for the write messages checked below.
    dm.Translator().SetLanguage(0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("helvora-upgrades.xml"));
    TUpgradesXML xml = Sample();
    xml.SaveToFile(file);
    const QByteArray before = ReadBytes(file);
    // A lone high surrogate, a lone low surrogate at the start, and the control character U+0007,
    // which XML 1.0 does not allow either.
    for (const QString& text : {QStringLiteral("Nouveau ") + QChar(0xD83D), QString(QChar(0xDE00)) + QStringLiteral("x"),
                                QStringLiteral("bip") + QChar(0x07)}) {
        TUpgradesXML changed = Sample();
        changed.SetInfos(0, {QStringLiteral("ok"), text});
        try {
            changed.SaveToFile(file);
            ADD_FAILURE() << "written";
        } catch (const EUpgradesXML& e) {
            // The message gives the path with native separators and starts naming the character as
            // U+.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le catalogue de mises à jour %1 n'est pas écrit\u00a0: un "
                                                              "texte contient un caractère que le XML ne peut pas "
                                                              "contenir (U+")
                                                   .arg(QDir::toNativeSeparators(file))))
                << e.message().toStdString();
        }
        // Building the bytes in memory refuses the same text.
        EXPECT_THROW(changed.SaveToBytes(), EUpgradesXML);
        // Each refused save leaves the file on disk with its earlier bytes.
        EXPECT_EQ(ReadBytes(file), before);
    }
    // A pair of surrogates is one character, written and read back.
    TUpgradesXML pair = Sample();
    // A high surrogate followed by a low one forms one valid character, so this text must survive
    // a save and a reload.
    pair.SetInfos(0, {QStringLiteral("Fusée ") + QChar(0xD83D) + QChar(0xDE80)});
    TUpgradesXML back;
    back.LoadFromBytes(pair.SaveToBytes(), QStringLiteral("pair"));
    EXPECT_EQ(back.GetInfos(0), pair.GetInfos(0));
}

// A downloaded package is taken only when its size and checksum are those
// of its entry; a refusal says which, in the user's language.
TEST_F(UpdateCatalogueMessages, DownloadedPackageMustMatchItsEntry)
{
    TdmHelvora& dm = Module();
    // A folder name with a marker of its own: the message fills its values
    // at once, none is read as a marker of the message.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("update %1 folder")));
    const QString file = dir.filePath(QStringLiteral("update %1 folder/update.bin"));
    const QString shown = QDir::toNativeSeparators(file);
    // Sixteen bytes; wrongSize below claims 17, which gives the 16 and 17 in the expected size
    // messages.
    const QByteArray bytes("PK package bytes");
    ASSERT_TRUE(WriteBytes(file, bytes));
    TUpgradeInfo entry;
    entry.name = QStringLiteral("p.zip");
    entry.size = bytes.size();
    // Lower-case hex, the form the catalogue reads checksums in.
    entry.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();

    QString error;
    EXPECT_TRUE(CheckUpgradePackage(entry, file, &error)) << qPrintable(error);

    TUpgradeInfo wrongSize = entry;
    wrongSize.size += 1;
    TUpgradeInfo wrongSum = entry;
    wrongSum.sha256 = QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex();
    TUpgradeInfo unchecked = entry;
    // Only the checksum is cleared; the package is still refused, and the message names the entry
    // name p.zip rather than the file path.
    unchecked.sha256.clear();
    const struct {
        int language;
        QString size, sum, none;
    } cases[] = {
        {0, QStringLiteral("Le paquet %1 compte 16 octets au lieu des 17 que donne le catalogue.").arg(shown),
         QStringLiteral("La somme de contrôle du paquet %1 ne correspond pas au catalogue.").arg(shown),
         QStringLiteral("Le catalogue ne donne ni la taille ni la somme de contrôle du paquet p.zip.")},
        {1, QStringLiteral("Das Paket %1 umfasst 16 Bytes statt der 17 laut Katalog.").arg(shown),
         QStringLiteral("Die Prüfsumme des Pakets %1 stimmt nicht mit dem Katalog überein.").arg(shown),
         QStringLiteral("Der Katalog nennt weder Grösse noch Prüfsumme des Pakets p.zip.")},
    };
    for (const auto& c : cases) {
        dm.Translator().SetLanguage(c.language);
        EXPECT_FALSE(CheckUpgradePackage(wrongSize, file, &error));
        EXPECT_EQ(error, c.size);
        EXPECT_FALSE(CheckUpgradePackage(wrongSum, file, &error));
        EXPECT_EQ(error, c.sum);
        EXPECT_FALSE(CheckUpgradePackage(unchecked, file, &error));
        EXPECT_EQ(error, c.none);
    }
    // A package file that does not exist is refused.
    EXPECT_FALSE(CheckUpgradePackage(entry, dir.filePath(QStringLiteral("missing.bin")), &error));
}
