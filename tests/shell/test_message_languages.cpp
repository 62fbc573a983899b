// Messages of damaged files as a user reads them: in the language of the
// program, with no French word left inside another language's text.
#include "ShellFixture.h"

#include "libraries/uMaterials.h"
#include "uErrors.h"

namespace {

using MessageLanguageTest = DictionaryShellTest;

} // namespace

TEST_F(MessageLanguageTest, DamagedCompositesFileIsToldInTheUsersLanguage)
{
    TdmHelvora& dm = Module();
    const QString file = File(QStringLiteral("damaged.cmt"));
    ASSERT_TRUE(testsupport::WriteBytes(file, QByteArray("\x01garbage", 8)));
    const struct {
        int language;
        const char* says;
    } cases[] = {{0, "Fichier de composites"}, {1, "Verbundkonstruktionsdatei"}, {2, "Composites file"},
                 {3, "File dei compositi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        TMaterialList list;
        try {
            list.LoadCompositeFile(file, true);
            ADD_FAILURE() << "a damaged file was read";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.says))) << e.message().toStdString();
            if (c.language != 0) {
                for (const char* french : {"octet", "illisible", "attendu", "fichier"})
                    EXPECT_FALSE(e.message().contains(QLatin1String(french))) << e.message().toStdString();
            }
        }
    }
}

// Each language sets its texts with its own typography: German „…“ and no
// space before a colon, English “…”, French « » with a no-break space inside
// and before the question mark; the German check list names the Italian
// report's pages as the German window does, and the hot water is counted per
// m² of the energy reference area.
TEST_F(MessageLanguageTest, EachLanguageSetsItsTextsWithItsOwnTypography)
{
    TdmHelvora& dm = Module();
    const QString nb(QChar(0x00a0));
    const struct {
        int language;
        const char* key;
        bool manual;
        QStringList has;
        QStringList hasNot;
    } cases[] = {
        {1, "staErrZoneOtherLinked", true, {QStringLiteral("%1: ")}, {QStringLiteral(" : ")}},
        {1, "staErrStationReplaced", true, {QStringLiteral(u"\u201e%2\u201c")}, {QStringLiteral(u"«"), QStringLiteral(" : ")}},
        {2, "staErrImportCheckDamaged", true, {QStringLiteral(u"\u201c%2\u201d")}, {QStringLiteral(u"«")}},
        {0, "TrashZone", true, {QStringLiteral(u"«") + nb + QStringLiteral("%1") + nb + QStringLiteral(u"»"), nb + u'?'}, {QStringLiteral("\"")}},
        {1, "TrashZone", true, {QStringLiteral(u"\u201e%1\u201c")}, {QStringLiteral("\"")}},
        {1, "ItalyGapPower", true, {QStringLiteral("Technischer Bericht")}, {QStringLiteral("Relazione tecnica")}},
        {1, "ItalyGapComune", true, {QStringLiteral("Gemeinde)")}, {QStringLiteral("Comune")}},
        {1, "Qww", false, {QStringLiteral(u"m² EBF")}, {QStringLiteral("EBF0")}},
        {1, "staErrNamed", true, {QStringLiteral("%1: %2")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.key);
        dm.Translator().SetLanguage(c.language);
        const QString key = QString::fromLatin1(c.key);
        const QString text = c.manual ? dm.Translate(key, QStringLiteral("?")) : dm.TranslateKey(key, QStringLiteral("?"));
        for (const QString& part : c.has)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        for (const QString& part : c.hasNot)
            EXPECT_FALSE(text.contains(part)) << text.toStdString();
    }
    dm.Translator().SetLanguage(0);
}
