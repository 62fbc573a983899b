// The files shipped beside the program: the dictionary, the settings and the
// Italian municipalities load, and the dictionary holds every language.
#include "ShellFixture.h"

#include "uElement.h"
#include "uMemTable.h"
#include "uTranslater.h"

namespace {

class ProgramDataTest : public ShellTest {
protected:
    // Runs the base setup first, then copies the dictionary, settings and municipalities from the
    // source tree's data folder into the test directory; a failed copy stops the test before it
    // starts.
    void SetUp() override
    {
        ShellTest::SetUp();
        for (const char* name : {"dico.kbm", "reqInfo.ini", "comuni.csv"})
            ASSERT_TRUE(testsupport::WriteBytes(File(QLatin1String(name)),
                                                testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("data/") + QLatin1String(name)))));
    }
};

} // namespace

TEST_F(ProgramDataTest, DictionaryHoldsFourLanguagesForEveryEntry)
{
    TdmHelvora& dm = Module();
    TMemTable& dico = dm.Dictionary();
    // More than 100 rows are required, so an empty or cut-short dictionary cannot pass the per-row
    // loop below without checking anything.
    ASSERT_GT(dico.rowCount(), 100);
    // Every row must have text in each of the four language columns that TextField maps to; a
    // failure names the row's ident and the language number.
    for (int r = 0; r < dico.rowCount(); ++r)
        for (int language = 0; language < 4; ++language)
            EXPECT_FALSE(dico.asText(r, dm.Translator().TextField(language)).isEmpty())
                << dico.asText(r, QStringLiteral("ident")).toStdString() << " language " << language;

    struct Case {
        int language;
        const char* text;
    };
    // The four expected texts differ, so reading the wrong column for any language fails the
    // comparison.
    for (const Case& c : {Case{0, "Voulez-vous sauver votre projet"}, Case{1, "Möchten Sie Ihr Projekt speichern"},
                          Case{2, "Would you like to save your project"}, Case{3, "Salvare il progetto"}}) {
        dm.Translator().SetLanguage(c.language);
        EXPECT_EQ(dm.Translate(QStringLiteral("WouldYouLikeToSave"), QStringLiteral("x")), QString::fromUtf8(c.text));
    }
    dm.Translator().SetLanguage(1);
    QString month;
    // MonthName writes into its out-parameter; month 3 in German must be the umlaut form.
    dm.MonthName(3, month);
    EXPECT_EQ(month, QStringLiteral(u"März"));

    // A message filled from a file is translated as a pattern, then filled.
    dm.Translator().SetLanguage(2);
    // The English pattern puts curly quotes around the name taken from the file.
    EXPECT_EQ(UnknownElementMessage(QStringLiteral("GARAGE")), QStringLiteral(u"Unknown element \u201cGARAGE\u201d"));
}

TEST_F(ProgramDataTest, SettingsAndMunicipalitiesLoad)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LanguageId(), 0);
    EXPECT_TRUE(dm.LoadItalianTowns());
    TMemTable& towns = dm.ItalianTowns();
    ASSERT_GT(towns.rowCount(), 10);
    bool milano = false;
    // Once Milano is found, the || short-circuit skips the remaining comparisons.
    for (int r = 0; r < towns.rowCount(); ++r)
        milano = milano || towns.asText(r, QStringLiteral("comune")) == QLatin1String("Milano");
    EXPECT_TRUE(milano);
}
