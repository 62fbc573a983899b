// Messages of damaged files as a user reads them: in the language of the
// program, with no French word left inside another language's text.
#include "ShellFixture.h"

#include "libraries/uMaterials.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <QRegularExpression>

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
        {1, "ItalyGapPower", true, {QStringLiteral("(%1, Seite")}, {QStringLiteral("Relazione tecnica")}},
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

// Every Italian text keeps one typography and one form: «...» without inner
// spaces (never « ... » beside «...» in a sentence), and a request to the user
// in the infinitive ("Correggerlo", "scegliere"), never in the second person
// plural on one line and the infinitive on the next.
TEST_F(MessageLanguageTest, EveryItalianTextKeepsOneTypographyAndOneForm)
{
    const TMemTable* dictionary = Module().Translator().Dictionary();
    ASSERT_NE(dictionary, nullptr);
    const int ident = dictionary->fieldIndex(QStringLiteral("ident"));
    const int italian = dictionary->fieldIndex(QStringLiteral("txt3"));
    ASSERT_GE(italian, 0);
    const QRegularExpression spaced(QStringLiteral(u"«[ \u00a0]|[ \u00a0]»"));
    const QRegularExpression secondPlural(
        QStringLiteral("\\b(correggete\\w*|svuotate|scegliete\\w*|createlo|verificate|confermateli|mettete|riavviate|"
                       "chiedete|copiatelo|completatelo|salvatelo|salvate|indicate\\w*|chiudete|eseguite)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    for (int row = 0; row < dictionary->rowCount(); ++row) {
        const QString text = dictionary->asText(row, italian);
        if (text.contains(spaced) || text.contains(secondPlural))
            faults << dictionary->asText(row, ident) + QStringLiteral(": ") + text;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A wall's U damaged in the file, as the user reads it: the load message, the
// check list (and with it the wall window's band and the batch) name the
// value by the caption of its field in the wall's window, in the user's
// language; the file's key stands only beside the file's text.
TEST_F(MessageLanguageTest, ADamagedFigureIsNamedByTheCaptionOfItsField)
{
    TdmHelvora& dm = Module();
    testsupport::CopySampleLibraries(dir.path());
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QByteArray sample = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray held = "U_Value          = 0.3\r\n";   // the south wall's
    ASSERT_TRUE(sample.contains(held));
    const QString wallName = QStringLiteral(u"Façade sud");
    const struct {
        int language;
        const char* loaded;      // in the load message
        const char* putInPlace;  // on the check list, for "nan"
        const char* beyond;      // on the check list, for 1e300
    } cases[] = {
        {0, "la valeur «\u00a0nan\u00a0» de «\u00a0Coeff. U [W/(m²·K)]\u00a0» (U_Value dans le fichier)",
         "«\u00a0Coeff. U [W/(m²·K)]\u00a0» = 0.3 (le fichier\u00a0: U_Value = «\u00a0nan\u00a0»)",
         "«\u00a0Coeff. U [W/(m²·K)]\u00a0» = 1e+300 n'est la valeur d'aucun bâtiment"},
        {1, "der Wert \u201enan\u201c von \u201eU-Wert [W/(m²·K)]\u201c (U_Value in der Datei)",
         "\u201eU-Wert [W/(m²·K)]\u201c = 0.3 (die Datei: U_Value = \u201enan\u201c)",
         "\u201eU-Wert [W/(m²·K)]\u201c = 1e+300 ist kein Wert eines Gebäudes"},
        {2, "the value \u201cnan\u201d of \u201cU value [W/(m²·K)]\u201d (U_Value in the file)",
         "\u201cU value [W/(m²·K)]\u201d = 0.3 (the file: U_Value = \u201cnan\u201d)",
         "\u201cU value [W/(m²·K)]\u201d = 1e+300 is a value no building has"},
        {3, "il valore «nan» di «Trasmittanza U [W/(m²·K)]» (U_Value nel file)",
         "«Trasmittanza U [W/(m²·K)]» = 0.3 (il file: U_Value = «nan»)",
         "«Trasmittanza U [W/(m²·K)]» = 1e+300 non è il valore di nessun edificio"},
    };
    const QString file = File(QStringLiteral("Maison.bld"));
    const auto open = [&](const char* text) {
        QByteArray bytes = sample;
        bytes.replace(bytes.indexOf(held), held.size(), "U_Value          = " + QByteArray(text) + "\r\n");
        EXPECT_TRUE(testsupport::WriteBytes(file, bytes));
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
    };
    const auto wallLines = [&] {
        QStringList list;
        dm.ProjectBuilding()->CheckTree(dm.CalcType(), &list);
        return list.filter(wallName);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        open("nan");
        ASSERT_NE(dm.ProjectBuilding(), nullptr);
        ASSERT_EQ(dm.Warnings().size(), 1);
        EXPECT_TRUE(dm.Warnings().first().contains(QString::fromUtf8(c.loaded))) << dm.Warnings().first().toStdString();
        QStringList lines = wallLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.putInPlace))) << lines.first().toStdString();

        open("1e300");
        ASSERT_NE(dm.ProjectBuilding(), nullptr);
        lines = wallLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.beyond))) << lines.first().toStdString();
        EXPECT_FALSE(lines.first().contains(QStringLiteral("U_Value"))) << lines.first().toStdString();
    }
    dm.CloseProject(false);
    dm.Translator().SetLanguage(0);
}
