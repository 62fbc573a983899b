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

// The texts of a language's column ("txt0" French ... "txt3" Italian) that
// hold the fault once what is not prose stands for one sign of its own (a
// form's field "[Zone]" or a unit "[kW]" taken out whole would leave the
// blank before it standing before the colon that follows), each as "key
// column: text". Rich texts (their own format, "{\\colortbl ;"), the Help
// menu's "&?" and the engine's own English names ("SBEM_" rows) are left out.
QStringList DictionaryTextsWith(TdmHelvora& dm, const char* language, const QRegularExpression& notProse,
                                const QRegularExpression& fault)
{
    const TMemTable* dictionary = dm.Translator().Dictionary();
    const int column = dictionary ? dictionary->fieldIndex(QLatin1String(language)) : -1;
    if (column < 0)
        return {QStringLiteral("no dictionary column ") + QLatin1String(language)};
    const int ident = dictionary->fieldIndex(QStringLiteral("ident"));
    const int rtf = dictionary->fieldIndex(QStringLiteral("isRTF"));
    QStringList faults;
    for (int row = 0; row < dictionary->rowCount(); ++row) {
        const QString key = dictionary->asText(row, ident);
        if ((rtf >= 0 && dictionary->asBool(row, rtf)) || key == QLatin1String("MenuHelp")
            || key.startsWith(QLatin1String("SBEM_")))
            continue;
        QString text = dictionary->asText(row, column);
        text.replace(notProse, QString(QChar(0xfffc)));
        if (text.contains(fault))
            faults << key + u' ' + QLatin1String(language) + QStringLiteral(": ") + dictionary->asText(row, column);
    }
    return faults;
}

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
        {0, "CompositeLayerNotFound", true, {QStringLiteral(u"«") + nb + QStringLiteral("%1") + nb + QStringLiteral(u"»"), nb + u';'}, {QStringLiteral("\"")}},
        {1, "CompositeLayerNotFound", true, {QStringLiteral(u"\u201e%1\u201c"), QStringLiteral("%2\u201c: ")}, {QStringLiteral(u"«"), QStringLiteral(" : ")}},
        {2, "CompositeLayerNotImported", true, {QStringLiteral("layer %1;")}, {QStringLiteral(u"\u00a0")}},
        // The hint tables: French sets off ";" and ":", the others do not.
        {0, "Occ_People_hint", false, {QStringLiteral(u"(12\u00a0; 12)")}, {QStringLiteral(" ; ")}},
        {1, "Occ_People_hint", false, {QStringLiteral("(12; 12)"), QStringLiteral("(SIA 380/1; MuKEn)")}, {QStringLiteral(" ; ")}},
        {2, "Occ_People_hint", false, {QStringLiteral("(12; 8)")}, {QStringLiteral(" ; ")}},
        {3, "Occ_People_hint", false, {QStringLiteral("(16; 16)")}, {QStringLiteral(" ; ")}},
        {0, "Orientation_hint", false, {QStringLiteral(u"180\u00a0: Sud")}, {QStringLiteral(" : ")}},
        {1, "Orientation_hint", false, {QStringLiteral(u"180: Süd")}, {QStringLiteral(" : ")}},
        {2, "Orientation_hint", false, {QStringLiteral("180: South")}, {QStringLiteral(" : ")}},
        {3, "Orientation_hint", false, {QStringLiteral("180: Sud")}, {QStringLiteral(" : ")}},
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

// Every Italian text keeps one typography and one form: one kind of quotes,
// «...» without inner spaces (never "..." or « ... » beside «...»), and a
// request to the user in the infinitive or the impersonal ("Correggerlo",
// "Salvare il progetto?", "attende che venga scelta"), never in the second
// person plural ("Volete...", "Potrete...", "rilanciatelo", "che la
// scegliate") on one line and the infinitive on the next. The engine's own
// names ("SBEM_" rows) are the engine's English, not the program's Italian.
TEST_F(MessageLanguageTest, EveryItalianTextKeepsOneTypographyAndOneForm)
{
    const TMemTable* dictionary = Module().Translator().Dictionary();
    ASSERT_NE(dictionary, nullptr);
    const int ident = dictionary->fieldIndex(QStringLiteral("ident"));
    const int italian = dictionary->fieldIndex(QStringLiteral("txt3"));
    ASSERT_GE(italian, 0);
    const QRegularExpression quotes(QStringLiteral(u"«[ \u00a0]|[ \u00a0]»|[\"\u201c\u201d\u201e]"));
    const QRegularExpression secondPlural(
        QStringLiteral("\\b(volete|potete|potrete|dovete|avete|siete|vostr[aoie]|leggete|selezionate|scegliate|"
                       "trascinate|\\w+(?:ate|ete|ite)(?:lo|la|li|le|ne|ci|vi)|correggete\\w*|svuotate|scegliete\\w*|"
                       "verificate|confermateli|mettete|riavviate|chiedete|salvate|indicate\\w*|chiudete|eseguite)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    for (int row = 0; row < dictionary->rowCount(); ++row) {
        const QString key = dictionary->asText(row, ident);
        if (key.startsWith(QLatin1String("SBEM_")))
            continue;
        const QString text = dictionary->asText(row, italian);
        if (text.contains(quotes) || text.contains(secondPlural))
            faults << key + QStringLiteral(": ") + text;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts\n" << faults.join(u'\n').toStdString();
}

// Every French text sets off its high punctuation as French does: a no-break
// space before ":", ";", "?" and "!" (never a plain space, never none) and
// inside « », and no straight quotes. What is not prose is left out: a
// character entity or tag of a form's text ("&#968;", "<br>"), a form's field
// ("[dfZone.Name|1]", "[PAGE:frX]"), an address, a time, the Help menu's "&?"
// and the engine's own English names ("SBEM_" rows); a rich text keeps its
// own format.
TEST_F(MessageLanguageTest, EveryFrenchTextSetsOffItsPunctuation)
{
    const QRegularExpression notProse(QStringLiteral("&#?\\w+;|<[^>]*>|\\w+://\\S+|\\[[^\\]\\r\\n]*\\]|\\d:\\d"));
    const QRegularExpression fault(QStringLiteral(u"(^|[^\u00a0:;?!(\\r\\n])[:;?!]|«(?!\u00a0)|(?<!\u00a0)»|\""),
                                   QRegularExpression::MultilineOption);
    const QStringList faults = DictionaryTextsWith(Module(), "txt0", notProse, fault);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts\n" << faults.join(u'\n').toStdString();
}

// German, English and Italian set no blank before ":", ";", "?" or "!"
// (French alone sets one, a no-break space): no text of theirs in the
// dictionary does, whatever the blank (a plain, a no-break or a thin space),
// after a word, a unit "[kW]" or a form's field "[Zone]" alike. What is not
// prose is set apart as in the French texts.
TEST_F(MessageLanguageTest, NoGermanEnglishOrItalianTextSetsABlankBeforeItsPunctuation)
{
    const QRegularExpression notProse(QStringLiteral("&#?\\w+;|<[^>]*>|\\w+://\\S+|\\[[^\\]\\r\\n]*\\]"));
    const QRegularExpression fault(QStringLiteral("[\\s\\p{Zs}][:;?!]"));
    QStringList faults;
    for (const char* language : {"txt1", "txt2", "txt3"})
        faults << DictionaryTextsWith(Module(), language, notProse, fault);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts\n" << faults.join(u'\n').toStdString();
}

// A figure damaged in the file, as the user reads it: the load message, the
// check list (and with it the element window's band and the batch) name the
// value by the caption of its field in the element's window, in the user's
// language and its quotes, and give it in the unit the field shows (the fins
// of a window's shading: centimetres in the window, metres in the file); the
// file's key stands only beside the file's text. A wall's U, a door's U (its
// window's U group) and a window's left fin length.
TEST_F(MessageLanguageTest, ADamagedFigureIsNamedByTheCaptionOfItsField)
{
    TdmHelvora& dm = Module();
    testsupport::CopySampleLibraries(dir.path());
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QByteArray sample = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const struct {
        const char* guid;        // the element's block
        const char* key;
        const char* name;        // the element's name
        int language;
        const char* loaded;      // in the load message, for "nan"
        const char* putInPlace;  // on the check list, for "nan"
        const char* beyond;      // on the check list, for 1e300
        int calcType = 0;
    } cases[] = {
        {"22EFAFB8-F74C-4EFC-850C-7B9F08534AB0", "U_Value", "Façade sud", 0,
         "la valeur «\u00a0nan\u00a0» de «\u00a0Coeff. U [W/(m²·K)]\u00a0» (U_Value dans le fichier)",
         "«\u00a0Coeff. U [W/(m²·K)]\u00a0» = 0.3 (le fichier\u00a0: U_Value = «\u00a0nan\u00a0»)",
         "«\u00a0Coeff. U [W/(m²·K)]\u00a0» = 1e+300 n'est la valeur d'aucun bâtiment"},
        {"22EFAFB8-F74C-4EFC-850C-7B9F08534AB0", "U_Value", "Façade sud", 1,
         "der Wert \u201enan\u201c von \u201eU-Wert [W/(m²·K)]\u201c (U_Value in der Datei)",
         "\u201eU-Wert [W/(m²·K)]\u201c = 0.3 (die Datei: U_Value = \u201enan\u201c)",
         "\u201eU-Wert [W/(m²·K)]\u201c = 1e+300 ist kein Wert eines Gebäudes"},
        {"22EFAFB8-F74C-4EFC-850C-7B9F08534AB0", "U_Value", "Façade sud", 2,
         "the value \u201cnan\u201d of \u201cU value [W/(m²·K)]\u201d (U_Value in the file)",
         "\u201cU value [W/(m²·K)]\u201d = 0.3 (the file: U_Value = \u201cnan\u201d)",
         "\u201cU value [W/(m²·K)]\u201d = 1e+300 is a value no building has"},
        {"22EFAFB8-F74C-4EFC-850C-7B9F08534AB0", "U_Value", "Façade sud", 3,
         "il valore «nan» di «Trasmittanza U [W/(m²·K)]» (U_Value nel file)",
         "«Trasmittanza U [W/(m²·K)]» = 0.3 (il file: U_Value = «nan»)",
         "«Trasmittanza U [W/(m²·K)]» = 1e+300 non è il valore di nessun edificio"},
        {"70444737-1466-4071-BB41-0F9B336C2120", "U_Value", "Porte d'entrée", 0,
         "la valeur «\u00a0nan\u00a0» de «\u00a0Coeff. U [W/(m²·K)]\u00a0» (U_Value dans le fichier) n'est pas un "
         "nombre lisible\u00a0; elle est lue comme 2",
         "«\u00a0Coeff. U [W/(m²·K)]\u00a0» = 2 (le fichier\u00a0: U_Value = «\u00a0nan\u00a0»)",
         "«\u00a0Coeff. U [W/(m²·K)]\u00a0» = 1e+300 n'est la valeur d'aucun bâtiment"},
        {"70444737-1466-4071-BB41-0F9B336C2120", "U_Value", "Porte d'entrée", 1,
         "der Wert \u201enan\u201c von \u201eU-Wert [W/(m²·K)]\u201c (U_Value in der Datei)",
         "\u201eU-Wert [W/(m²·K)]\u201c = 2 (die Datei: U_Value = \u201enan\u201c)",
         "\u201eU-Wert [W/(m²·K)]\u201c = 1e+300 ist kein Wert eines Gebäudes"},
        {"43D6B1D8-D50D-495E-822C-0EEC54E56F0A", "Shd_LFinLength", "Fenêtres séjour", 0,
         "la valeur «\u00a0nan\u00a0» de «\u00a0Long. gauche [cm]\u00a0» (Shd_LFinLength dans le fichier) n'est pas "
         "un nombre lisible\u00a0; elle est lue comme 45",
         "«\u00a0Long. gauche [cm]\u00a0» = 45 (le fichier\u00a0: Shd_LFinLength = «\u00a0nan\u00a0»)",
         "«\u00a0Long. gauche [cm]\u00a0» = 1e+302 n'est la valeur d'aucun bâtiment"},
        {"43D6B1D8-D50D-495E-822C-0EEC54E56F0A", "Shd_LFinLength", "Fenêtres séjour", 1,
         "der Wert \u201enan\u201c von \u201eLänge links [cm]\u201c (Shd_LFinLength in der Datei) ist keine lesbare "
         "Zahl; er wird als 45 gelesen",
         "\u201eLänge links [cm]\u201c = 45 (die Datei: Shd_LFinLength = \u201enan\u201c)",
         "\u201eLänge links [cm]\u201c = 1e+302 ist kein Wert eines Gebäudes"},
        {"43D6B1D8-D50D-495E-822C-0EEC54E56F0A", "Shd_LFinLength", "Fenêtres séjour", 2,
         "the value \u201cnan\u201d of \u201cLength left [cm]\u201d (Shd_LFinLength in the file) is not a readable "
         "number; it is read as 45",
         "\u201cLength left [cm]\u201d = 45 (the file: Shd_LFinLength = \u201cnan\u201d)",
         "\u201cLength left [cm]\u201d = 1e+302 is a value no building has"},
        {"43D6B1D8-D50D-495E-822C-0EEC54E56F0A", "Shd_LFinLength", "Fenêtres séjour", 3,
         "il valore «nan» di «Lung. sinistra [cm]» (Shd_LFinLength nel file) non è un numero leggibile; viene "
         "letto come 45",
         "«Lung. sinistra [cm]» = 45 (il file: Shd_LFinLength = «nan»)",
         "«Lung. sinistra [cm]» = 1e+302 non è il valore di nessun edificio"},
        // The door's second heat capacity (SBEM): its own box, "Cm2" with its unit, as in walls.
        {"70444737-1466-4071-BB41-0F9B336C2120", "Cm2", "Porte d'entrée", 0,
         "la valeur «\u00a0nan\u00a0» de «\u00a0Cm2 [kJ/(m²·K)]\u00a0» (Cm2 dans le fichier) n'est pas un nombre lisible\u00a0; "
         "elle est lue comme 50",
         "«\u00a0Cm2 [kJ/(m²·K)]\u00a0» = 50 (le fichier\u00a0: Cm2 = «\u00a0nan\u00a0»)",
         "«\u00a0Cm2 [kJ/(m²·K)]\u00a0» = 1e+300 n'est la valeur d'aucun bâtiment", 6},
        {"70444737-1466-4071-BB41-0F9B336C2120", "Cm2", "Porte d'entrée", 1,
         "der Wert \u201enan\u201c von \u201eCm2 [kJ/(m²·K)]\u201c (Cm2 in der Datei)",
         "\u201eCm2 [kJ/(m²·K)]\u201c = 50 (die Datei: Cm2 = \u201enan\u201c)",
         "\u201eCm2 [kJ/(m²·K)]\u201c = 1e+300 ist kein Wert eines Gebäudes", 6},
        // The heated zone's week-end figures of intermittent heating: named by
        // their row, their column and their unit.
        {"40AEECE6-A298-4A21-AEFA-DFA40E51721B", "IntTRedWE", "Logement", 1,
         "der Wert \u201enan\u201c von \u201eMinimaltemperatur / Solltemperatur, Wochenende (62 h) [°C]\u201c "
         "(IntTRedWE in der Datei)",
         "\u201eMinimaltemperatur / Solltemperatur, Wochenende (62 h) [°C]\u201c = 0 (die Datei: IntTRedWE = "
         "\u201enan\u201c)",
         "\u201eMinimaltemperatur / Solltemperatur, Wochenende (62 h) [°C]\u201c = 1e+300 ist kein Wert eines "
         "Gebäudes"},
        {"40AEECE6-A298-4A21-AEFA-DFA40E51721B", "IntToWE", "Logement", 0,
         "la valeur «\u00a0nan\u00a0» de «\u00a0Durée de la période réduite, Week-end (62 h) [h]\u00a0» (IntToWE "
         "dans le fichier)",
         "«\u00a0Durée de la période réduite, Week-end (62 h) [h]\u00a0» = 62 (le fichier\u00a0: IntToWE = "
         "«\u00a0nan\u00a0»)",
         "«\u00a0Durée de la période réduite, Week-end (62 h) [h]\u00a0» = 1e+300 n'est la valeur d'aucun bâtiment"},
    };
    const QString file = File(QStringLiteral("Maison.bld"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ' ' + c.key + ' ' + std::to_string(c.language));
        // The key's line in the element's block.
        const qsizetype block = sample.indexOf(QByteArray(c.guid));
        ASSERT_GE(block, 0);
        const qsizetype at = sample.indexOf(" " + QByteArray(c.key).leftJustified(17, ' ') + "= ", block) + 1;
        ASSERT_GT(at, block);
        const qsizetype lineEnd = sample.indexOf("\r\n", at);
        const auto open = [&](const char* text) {
            QByteArray bytes = sample;
            bytes.replace(at, lineEnd - at, QByteArray(c.key).leftJustified(17, ' ') + "= " + text);
            EXPECT_TRUE(testsupport::WriteBytes(file, bytes));
            dm.CloseProject(false);
            dm.OpenProject(file, 0);
            if (dm.ProjectBuilding())
                dm.SetCalcType(c.calcType);
        };
        const auto elementLines = [&] {
            QStringList list;
            dm.ProjectBuilding()->CheckTree(dm.CalcType(), &list);
            return list.filter(QString::fromUtf8(c.name) + QStringLiteral(" "))
                + list.filter(QString::fromUtf8(c.name) + QStringLiteral(":"))
                + list.filter(QString::fromUtf8(c.name) + QStringLiteral("\u00a0"));
        };
        dm.Translator().SetLanguage(c.language);
        open("nan");
        ASSERT_NE(dm.ProjectBuilding(), nullptr);
        ASSERT_EQ(dm.Warnings().size(), 1) << dm.Warnings().join(u'\n').toStdString();
        EXPECT_TRUE(dm.Warnings().first().contains(QString::fromUtf8(c.loaded))) << dm.Warnings().first().toStdString();
        QStringList lines = elementLines();
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.putInPlace))) << lines.first().toStdString();

        open("1e300");
        ASSERT_NE(dm.ProjectBuilding(), nullptr);
        lines = elementLines();
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.beyond))) << lines.first().toStdString();
        if (QLatin1String(c.key) != QLatin1String("Cm2")) {   // its caption reads as its key
            EXPECT_FALSE(lines.first().contains(QLatin1String(c.key))) << lines.first().toStdString();
        }
    }
    dm.CloseProject(false);
    dm.SetCalcType(0);
    dm.Translator().SetLanguage(0);
}

// A value the element's window shows no field for (the door's layer
// conditions stand in its layers window) is named by what it is, in the
// quotes of the user's language, the file's key beside it; the calculation
// does not read it (a fixed U), so it holds nothing back.
TEST_F(MessageLanguageTest, AValueWithoutFieldIsNamedByWhatItIsInTheQuotesOfTheLanguage)
{
    TdmHelvora& dm = Module();
    testsupport::CopySampleLibraries(dir.path());
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray held = "U_Element_HRExt  = 0.7\r\n";   // the door's
    const qsizetype door = bytes.indexOf("70444737-1466-4071-BB41-0F9B336C2120");
    ASSERT_GE(door, 0);
    const qsizetype at = bytes.indexOf(held, door);
    ASSERT_GT(at, door);
    bytes.replace(at, held.size(), "U_Element_HRExt  = nan\r\n");
    const QString file = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
    const char* const told[] = {
        "la valeur «\u00a0nan\u00a0» de «\u00a0Couches de la construction, Extérieur, Humidité relative [%]\u00a0» "
        "(U_Element_HRExt dans le fichier) n'est pas un nombre lisible\u00a0; elle est lue comme 70",
        "der Wert \u201enan\u201c von \u201eSchichten der Konstruktion, Aussen, Relative Feuchte [%]\u201c "
        "(U_Element_HRExt in der Datei) ist keine lesbare Zahl; er wird als 70 gelesen",
        "the value \u201cnan\u201d of \u201cLayers of the construction, Exterior, Relative humidity [%]\u201d "
        "(U_Element_HRExt in the file) is not a readable number; it is read as 70",
        "il valore «nan» di «Strati della costruzione, Esterno, Umidità relativa [%]» (U_Element_HRExt nel file) "
        "non è un numero leggibile; viene letto come 70",
    };
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(language);
        dm.Translator().SetLanguage(language);
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
        ASSERT_EQ(dm.Warnings().size(), 1) << dm.Warnings().join(u'\n').toStdString();
        EXPECT_TRUE(dm.Warnings().first().contains(QString::fromUtf8(told[language])))
            << dm.Warnings().first().toStdString();
        QStringList lines;
        for (int calcType : {0, 6}) {
            dm.SetCalcType(calcType);
            dm.ProjectBuilding()->CheckTree(calcType, &lines);
        }
        EXPECT_TRUE(lines.filter(QStringLiteral("Porte d'entrée")).isEmpty()) << lines.join(u'\n').toStdString();
    }
    dm.CloseProject(false);
    dm.SetCalcType(0);
    dm.Translator().SetLanguage(0);
}

// The log of an SBEM file's import, as the message after it shows it: each
// line set in the typography of the user's language (the French no-break
// space before a colon and inside « », German „…“, English “…”, Italian
// «…»), the object's line prefix too, while the file's own keys and values
// stay as the file writes them.
TEST_F(MessageLanguageTest, TheSbemImportLogIsSetInTheTypographyOfItsLanguage)
{
    TdmHelvora& dm = Module();
    const QString input = File(QStringLiteral("site.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(input, "\"Room\" = ZONE\r\n"
                                               "   AREA = 20\r\n"
                                               "   HEIGHT = 3\r\n"
                                               "   COLOUR = blue\r\n"
                                               "   ..\r\n"
                                               "\"North\" = WALL\r\n"
                                               "   TYPE-ENV = Wall\r\n"
                                               "   AREA = 2,5\r\n"
                                               "   CONSTRUCTION = Stone\r\n"
                                               "   ..\r\n"
                                               "\"Entry\" = DOOR\r\n"
                                               "   CONSTRUCTION = Oak\r\n"
                                               "   ..\r\n"
                                               "\"Vent\" = SMOKE-VENT\r\n"
                                               "   ..\r\n"));
    const struct {
        int language;
        QString objectLine;   // a line of the zone's object, whole
        QString fault;        // what the language never sets
    } cases[] = {
        {0, QStringLiteral(u"ZONE «\u00a0Room\u00a0»\u00a0: propriété inconnue\u00a0: COLOUR = blue"),
         QStringLiteral(u"(^|[^\u00a0])[:;?!]|«(?!\u00a0)|(?<!\u00a0)»|[\"\u201c\u201d\u201e]")},
        {1, QStringLiteral(u"ZONE \u201eRoom\u201c: unbekannte Eigenschaft: COLOUR = blue"),
         QStringLiteral(u"[ \u00a0][:;?!]|[\"«»\u201d\u00a0]")},
        {2, QStringLiteral(u"ZONE \u201cRoom\u201d: unknown property: COLOUR = blue"),
         QStringLiteral(u"[ \u00a0][:;?!]|[\"«»\u201e\u00a0]")},
        {3, QStringLiteral(u"ZONE «Room»: proprietà sconosciuta: COLOUR = blue"),
         QStringLiteral(u"[ \u00a0][:;?!]|[\"\u201c\u201d\u201e\u00a0]")},
    };
    port.saveAnswer = IShellPort::anNo;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        port.asked.clear();
        dm.ImportProject(input, 0);
        const QStringList messages = port.asked.filter(QRegularExpression(QStringLiteral("^Message: ")));
        ASSERT_EQ(messages.size(), 1) << port.asked.join(u'\n').toStdString();
        const QStringList lines = messages.first().mid(9).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.contains(c.objectLine)) << lines.join(u'\n').toStdString();
        // The wall's value the file writes its own way, the door that
        // names itself on its line, the object skipped.
        for (const char* file : {"2,5", "Oak", "SMOKE-VENT"})
            EXPECT_EQ(lines.filter(QLatin1String(file)).size(), 1) << file << "\n" << lines.join(u'\n').toStdString();
        const QRegularExpression fault(c.fault);
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(fault)) << line.toStdString();
    }
    dm.CloseProject(false);
    dm.Translator().SetLanguage(0);
}
