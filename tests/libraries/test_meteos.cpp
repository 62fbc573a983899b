// Climate stations: climate files, duplicates across files, the project
// METEO block and the shipped sample stations.
#include "TestSupport.h"

#include "uCalculationInputs.h"
#include "uCodepage.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "libraries/uMeteos.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace {

// The keys of a complete station, in file order; a case replaces or removes
// some of them.
using TKeys = std::vector<std::pair<QString, QString>>;

TKeys CompleteStation()
{
    return {
        {"Référence", "REF-1"},
        {"Pays", "CH"},
        {"Latitude", "46.5"},
        {"Longitude", "6.6"},
        {"Canton", "VD"},
        {"Altitude", "495"},
        {"Region climatique", "Plateau"},
        {"Situation", "Ville"},
        {"Te min", "-7"},
        {"Te avr", "10.3"},
        {"Te Mth", "1.4,2.5,6,9.6,13.9,17.3,19.8,19.1,15.2,10.8,5.6,2.4"},
        {"GH Mth", "120,192,343,456,560,612,650,555,393,240,132,100"},
        {"GS Mth", "197,259,332,329,306,296,328,366,364,297,218,193"},
        {"GE Mth", "73 111 196 246 297 318 332 300 216 134 78 65"},
        {"JC12", "31,28,29,23,9,1,0,0,4,20,29,31"},
        {"DJ20/12", "575,488,423,269,85,11,1,2,41,221,423,543"},
        {"TeSum", "30"},
        {"GMaxSum", "150,400,680,650,520,650,680,400,880"},
    };
}

// Changes the first pair with that key in place, so the key keeps its position in the file, and
// appends the pair at the end only when the key is absent. For example, With(CompleteStation(),
// "JC10", ...) adds JC10 after GMaxSum. The list is taken by value, so each call yields a new list
// and leaves the caller's list untouched.
TKeys With(TKeys keys, const QString& key, const QString& value)
{
    for (auto& kv : keys)
        if (kv.first == key) {
            kv.second = value;
            return keys;
        }
    keys.push_back({key, value});
    return keys;
}

// Removes every pair with that key. An absent key leaves the list unchanged, so chaining
// With(Without(...)) swaps one key for another.
TKeys Without(TKeys keys, const QString& key)
{
    std::erase_if(keys, [&key](const auto& kv) { return kv.first == key; });
    return keys;
}

// Builds one INI-style section: the bracketed name, then key=value lines in the given order,
// joined with CRLF. The empty last entry makes the text end with CRLF, so sections can be
// concatenated into one file, as ARejectedStationDoesNotStopTheFile does. The text passes through
// EncodeCp1252 before it is written.
QByteArray Section(const QString& name, const TKeys& keys)
{
    QStringList lines{u'[' + name + u']'};
    for (const auto& [key, value] : keys)
        lines << key + u'=' + value;
    lines << QString();
    return EncodeCp1252(lines.join(QStringLiteral("\r\n")));
}

// Each test gets a fresh QTemporaryDir that is removed with the fixture, so files written by one
// test never reach another.
class MeteoFiles : public ::testing::Test {
protected:
    // Writes over any earlier file of that name and returns its full path, which the expected
    // error messages quote.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        // gtest ASSERT macros can only be used in functions returning void, so a failed write is
        // only recorded here and the path is still returned.
        EXPECT_TRUE(testsupport::WriteBytes(path, bytes));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

// One station per case: does it load, and is the load reported as failed?
TEST_F(MeteoFiles, AcceptsAndRejectsStations)
{
    // Twelve values is the month count; these strings give one too many and one too few.
    const QString thirteen = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
    const QString eleven = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11");
    struct Case {
        const char* what;
        TKeys keys;
        bool accepted;
    };
    // The table shows that arrays differ in strictness. A wrong count in GE Mth or GS Mth loads as
    // all zeros, while the same fault in Te Mth, DJ20/12 or GMaxSum rejects the station. A
    // trailing comma is tolerated but an empty item in the middle is not, and a bad Latitude
    // becomes 0 rather than a rejection.
    const std::vector<Case> cases = {
        {"complete station", CompleteStation(), true},
        {"Ta min in place of Te min",
         With(Without(CompleteStation(), "Te min"), "Ta min", "-9.5"), true},
        {"neither Te min nor Ta min", Without(CompleteStation(), "Te min"), false},
        {"Te min not a number", With(CompleteStation(), "Te min", "-7,5"), false},
        {"GE Mth with eleven items gives a zero east array",
         With(CompleteStation(), "GE Mth", eleven), true},
        {"GS Mth over-long gives a zero south array",
         With(CompleteStation(), "GS Mth", thirteen), true},
        {"GH Mth with a bad item", With(CompleteStation(), "GH Mth",
                                        "120,192,343,456,x,612,650,555,393,240,132,100"), false},
        {"GH Mth missing", Without(CompleteStation(), "GH Mth"), false},
        {"Te Mth over-long", With(CompleteStation(), "Te Mth", thirteen), false},
        {"Te Mth short", With(CompleteStation(), "Te Mth", eleven), false},
        {"Te Mth empty", With(CompleteStation(), "Te Mth", ""), false},
        {"Te Mth with an empty item", With(CompleteStation(), "Te Mth",
                                           "1,2,3,4,5,,7,8,9,10,11,12"), false},
        {"Te Mth with a trailing comma", With(CompleteStation(), "Te Mth",
                                              "1,2,3,4,5,6,7,8,9,10,11,12,"), true},
        {"JC10 with a bad item", With(CompleteStation(), "JC10",
                                      "31,28,29,23,9,1,0,0,4,20,29,3l"), false},
        {"DJ20/12 over-long", With(CompleteStation(), "DJ20/12", thirteen), false},
        {"TeSum not a number", With(CompleteStation(), "TeSum", "hot"), false},
        {"GMaxSum with ten items", With(CompleteStation(), "GMaxSum", "1,2,3,4,5,6,7,8,9,10"),
         false},
        {"Latitude not a number gives 0", With(CompleteStation(), "Latitude", "north"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes the same case.CLM, so the path quoted in the expected message is the
        // same each time.
        const QString path = Write(QStringLiteral("case.CLM"),
                                   Section(QStringLiteral("Station"), c.keys));
        // A new list per case, so Count sees only this file's single station.
        TMeteoList list;
        QStringList errors;
        EXPECT_EQ(list.LoadFromFile(path, errors), c.accepted);
        EXPECT_EQ(list.Count(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_TRUE(errors.isEmpty());
        } else {
            ASSERT_EQ(errors.size(), 1);
            // The message names the file and the section, with non-breaking spaces inside the
            // French quotation marks; a rejected station is reported exactly once.
            EXPECT_EQ(errors[0], QStringLiteral(u"Erreur de donnée sur le fichier «\u00a0") + path
                                     + QStringLiteral(u"\u00a0» pour l'élément Station"));
        }
    }
}

TEST_F(MeteoFiles, ReadsEveryValueOfAStation)
{
    // GE Mth with eleven items and an unreadable Latitude, to see where both land among the loaded
    // values.
    const QString path = Write(QStringLiteral("a.CLM"),
        Section(QStringLiteral("Lausanne"),
                With(With(CompleteStation(), "GE Mth", "1,2,3,4,5,6,7,8,9,10,11"), "Latitude",
                     "n/a")));
    TMeteoList list;
    QStringList errors;
    ASSERT_TRUE(list.LoadFromFile(path, errors));
    // Looking up in capitals finds the section written as "Lausanne", so names match regardless of
    // letter case.
    const TMeteo& m = *list.GetMeteo(list.IndexOf(QStringLiteral("LAUSANNE")));
    EXPECT_EQ(m.Reference, QStringLiteral("REF-1"));
    EXPECT_EQ(m.Country, QStringLiteral("CH"));
    EXPECT_EQ(m.Latitude, 0);
    EXPECT_EQ(m.Longitude, 6.6);
    EXPECT_EQ(m.Altitude, 495);
    EXPECT_EQ(m.ClimaticRegion, QStringLiteral("Plateau"));
    EXPECT_EQ(m.Te_min, -7);
    EXPECT_EQ(m.Te_avr, 10.3);
    // Monthly arrays keep cell 0 apart. The file's first value, 1.4, lands in cell 1 and its
    // twelfth, 2.4, in cell 12; likewise GH_Mth[6] is the sixth value, 612.
    EXPECT_EQ(m.Te_Mth[0], 0);
    EXPECT_EQ(m.Te_Mth[1], 1.4);
    EXPECT_EQ(m.Te_Mth[12], 2.4);
    EXPECT_EQ(m.GH_Mth[6], 612);
    EXPECT_EQ(m.GS_Mth[12], 193);
    EXPECT_EQ(m.GE_Mth, TMonthValues{});        // eleven items: not given
    EXPECT_EQ(m.GN_Mth, TMonthValues{});        // absent
    EXPECT_EQ(m.JC12[3], 29);
    EXPECT_EQ(m.JC10, TMonthValues{});
    EXPECT_EQ(m.DJ20_12[1], 575);
    EXPECT_EQ(m.TeSum, 30);
    // GMaxSum is indexed from 0: its nine values fill cells 0 to 8.
    EXPECT_EQ(m.GMaxSum[0], 150);
    EXPECT_EQ(m.GMaxSum[8], 880);

    // Defaults of a section without the optional texts.
    const QString bare = Write(QStringLiteral("b.CLM"),
        Section(QStringLiteral("Bare"), Without(Without(CompleteStation(), "Pays"), "Référence")));
    // The second file goes into the same list, beside Lausanne.
    ASSERT_TRUE(list.LoadFromFile(bare, errors));
    // Without Pays the country defaults to CH; without Référence the reference stays empty.
    EXPECT_EQ(list.FindMeteo(QStringLiteral("bare"))->Country, QStringLiteral("CH"));
    EXPECT_TRUE(list.FindMeteo(QStringLiteral("bare"))->Reference.isEmpty());
}

TEST_F(MeteoFiles, ARejectedStationDoesNotStopTheFile)
{
    // The Bad section lacks Te Mth and comes first, so loading must carry on past a rejected
    // section to reach Good.
    const QString path = Write(QStringLiteral("mixed.CLM"),
                               Section(QStringLiteral("Bad"), Without(CompleteStation(), "Te Mth"))
                                   + Section(QStringLiteral("Good"), CompleteStation()));
    TMeteoList list;
    QStringList errors;
    // One rejected section makes the whole load return false, even though Good was added.
    EXPECT_FALSE(list.LoadFromFile(path, errors));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Good")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Bad")), -1);
}

TEST_F(MeteoFiles, EmptyMissingAndUnreadableFiles)
{
    struct Case {
        const char* what;
        QString path;
        QString message;
    };
    // Both an empty file and a file holding only a comment line and a key before any section count
    // as having no station.
    const QString empty = Write(QStringLiteral("empty.CLM"), QByteArray());
    const QString comments = Write(QStringLiteral("comments.CLM"),
                                   QByteArray("; nothing but a comment\r\nkey=before a section\r\n"));
    // A missing file gets the same "empty or unreadable" message as an empty one, while a folder
    // opened as a file gets the serious read error.
    const QString missing = m_dir.filePath(QStringLiteral("missing.CLM"));
    const QString folder = m_dir.filePath(QStringLiteral("folder.CLM"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString emptyText = QStringLiteral(u"\u00a0» est vide ou incompréhensible");
    const std::vector<Case> cases = {
        {"empty file", empty, QStringLiteral(u"Le fichier «\u00a0") + empty + emptyText},
        {"comments only", comments, QStringLiteral(u"Le fichier «\u00a0") + comments + emptyText},
        {"missing file", missing, QStringLiteral(u"Le fichier «\u00a0") + missing + emptyText},
        {"a folder", folder,
         QStringLiteral(u"Erreur grave de lecture sur le fichier «\u00a0") + folder + QStringLiteral(u"\u00a0»")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMeteoList list;
        QStringList errors;
        EXPECT_FALSE(list.LoadFromFile(c.path, errors));
        ASSERT_EQ(errors.size(), 1);
        // Only the start of the message is compared.
        EXPECT_TRUE(errors[0].startsWith(c.message)) << errors[0].toStdString();
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(MeteoFiles, MessagesAreTranslatedAndNeverUsedAsFormats)
{
    // The file name itself holds "%s": it must come out as it is, and the
    // station name must still land on the second marker.
    const QString path = Write(QStringLiteral("odd%s.CLM"),
                               Section(QStringLiteral("S%1"), Without(CompleteStation(), "Te min")));
    QStringList keys;
    // The list takes a translation callback whose first argument is the message key. Its returned
    // text replaces the French message, here with two %s markers to be filled.
    TMeteoList list([&keys](const QString& key, const QString&) {
        keys << key;
        return QStringLiteral("station %s of %s");
    });
    QStringList errors;
    EXPECT_FALSE(list.LoadFromFile(path, errors));
    // Exactly one key was asked for, and only once.
    EXPECT_EQ(keys, QStringList{QStringLiteral("MeteoDataError")});
    ASSERT_EQ(errors.size(), 1);
    // The path goes into the first marker and the section name into the second, each verbatim: the
    // %s in the path and the %1 in the name stay as plain text.
    EXPECT_EQ(errors[0], QStringLiteral("station ") + path + QStringLiteral(" of S%1"));
}

TEST_F(MeteoFiles, DuplicateStationsAcrossFiles)
{
    // Lausanne is first defined here; each later file redefines it.
    const QString first = Write(QStringLiteral("first.CLM"),
                                Section(QStringLiteral("Lausanne"), CompleteStation()));
    // Same data under another letter case, plus a new station: silent, True.
    const QString same = Write(QStringLiteral("same.CLM"),
                               Section(QStringLiteral("LAUSANNE"),
                                       With(CompleteStation(), "Altitude", "999"))
                                   + Section(QStringLiteral("Sion"), CompleteStation()));
    // Other monthly temperatures: False, no message, the first definition stays.
    const QString other = Write(QStringLiteral("other.CLM"),
        Section(QStringLiteral("Lausanne"),
                With(CompleteStation(), "Te Mth", "9,9,9,9,9,9,9,9,9,9,9,9")));

    TMeteoList list;
    QStringList errors;
    ASSERT_TRUE(list.LoadFromFile(first, errors));
    // Loading the same file again returns true and keeps a single station.
    EXPECT_TRUE(list.LoadFromFile(first, errors));       // the same file twice
    EXPECT_EQ(list.Count(), 1);
    // A redefinition that differs only in Altitude and letter case counts as the same station: the
    // load returns true, adds no message, and still adds Sion.
    EXPECT_TRUE(list.LoadFromFile(same, errors));
    EXPECT_EQ(list.Count(), 2);
    // The first definition's altitude stays, not 999.
    EXPECT_EQ(list.FindMeteo(QStringLiteral("Lausanne"))->Altitude, 495);
    // A redefinition with other Te Mth values returns false without adding an error message, and
    // the first definition is kept.
    EXPECT_FALSE(list.LoadFromFile(other, errors));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindMeteo(QStringLiteral("Lausanne"))->Te_Mth[1], 1.4);
    EXPECT_TRUE(errors.isEmpty());
    // The name keeps the spelling from the first load, not "LAUSANNE".
    EXPECT_EQ(list.Name(0), QStringLiteral("Lausanne"));
}

namespace {

// Gives every field a distinct, non-default value, so a field lost or swapped in the round trip
// shows up.
TMeteo FullStation()
{
    TMeteo m;
    m.Reference = QStringLiteral("Réf. 7 (données d'essai)");
    m.Country = QStringLiteral("IT");
    m.Latitude = 45.46;
    m.Longitude = 9.19;
    m.Canton = QStringLiteral("MI");
    m.Altitude = 122;
    m.ClimaticRegion = QStringLiteral("E");
    m.Situation = QStringLiteral("2404");
    m.Te_min = -5;
    m.Te_avr = 13.23;
    m.TeSum = 32;
    m.DTeSum = 10;
    m.XeSum = 15.5;
    m.TeAut = 23;
    m.DTeAut = 9;
    m.XeAut = 11;
    // Start and step in hundredths, so that every cell is the double nearest
    // to a short decimal (the file format keeps 15 significant digits).
    auto fill = [](auto& cells, int start, int step) {
        // Loops over each array's own size, so the monthly arrays and the nine-cell GMax arrays
        // share one helper.
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = (start + step * int(i)) / 100.0;
    };
    // For example, 10000 by 1050 gives 100, 110.5, 121 and so on up to 184 in cell 8, the exact
    // line RoundTripKeepsEveryValue checks.
    fill(m.GMaxSum, 10000, 1050);
    fill(m.DMaxSum, 5000, 125);
    fill(m.GMaxAut, 9000, 700);
    fill(m.DMaxAut, 4000, 10);
    // Te_Mth runs from -2.5 in steps of 1.7: -2.5, -0.8, 0.9, as the written line expects.
    fill(m.Te_Mth, -250, 170);
    fill(m.GH_Mth, 14000, 3330);
    fill(m.GS_Mth, 20000, -300);
    fill(m.GE_Mth, 7000, 1200);
    fill(m.GN_Mth, 4000, 550);
    fill(m.GW_Mth, 7500, 1100);
    fill(m.JC10, 3100, -150);
    fill(m.JC12, 3100, -125);
    fill(m.JC14, 3100, -100);
    fill(m.DJ18_10, 50000, -2050);
    fill(m.DJ20_12, 56000, -2100);
    fill(m.DJ22_14, 62000, -2200);
    return m;
}

// Wraps the lines in a TBlockReader built with the same fixed arguments for every block test.
TBlockReader BlockOf(const QStringList& lines)
{
    return TBlockReader(lines, 2, QStringLiteral("test.bld"));
}

} // namespace

TEST(MeteoBlock, RoundTripKeepsEveryValue)
{
    const TMeteo original = FullStation();
    TBlockWriter writer;
    // The station line is written by the test, not by WriteBlock; ReadBlock takes the name from
    // it.
    writer.WriteLine(QStringLiteral("  station=Milano"));
    original.WriteBlock(writer);
    writer.WriteLine(QStringLiteral("END"));
    // A line after END checks where ReadBlock stops.
    writer.WriteLine(QStringLiteral("BEGIN MODELS"));

    // The block's own key names, in the block's order.
    const QStringList& lines = writer.Lines();
    // One station line, END and BEGIN MODELS leave 32 lines written by WriteBlock.
    ASSERT_EQ(lines.size(), 35);
    // The block's keys differ from the climate file's: Te_min has an underscore, Région keeps its
    // accent, and each line is indented by two spaces.
    EXPECT_EQ(lines[1], QStringLiteral("  Référence=Réf. 7 (données d'essai)"));
    EXPECT_EQ(lines[7], QStringLiteral("  Région climatique=E"));
    EXPECT_EQ(lines[9], QStringLiteral("  Te_min=-5"));
    EXPECT_EQ(lines[17], QStringLiteral("  GMaxSum=100,110.5,121,131.5,142,152.5,163,173.5,184"));
    // In the block, Te_Mth starts with cell 0, -2.5, so the year cell is written too.
    EXPECT_TRUE(lines[21].startsWith(QStringLiteral("  Te_Mth=-2.5,-0.8,0.9,")));
    EXPECT_TRUE(lines[32].startsWith(QStringLiteral("  DJ22_14=620,598,")));

    TBlockReader reader = BlockOf(lines);
    TMeteo copy;
    QString name;
    copy.ReadBlock(reader, name);
    EXPECT_EQ(name, QStringLiteral("Milano"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("BEGIN MODELS"));   // stops after END
    // SameMeteoData is checked, and then the texts, the position and the summer and autumn values
    // are compared one by one as well.
    EXPECT_TRUE(SameMeteoData(copy, original));
    EXPECT_EQ(copy.Reference, original.Reference);
    EXPECT_EQ(copy.Country, original.Country);
    EXPECT_EQ(copy.Latitude, original.Latitude);
    EXPECT_EQ(copy.Longitude, original.Longitude);
    EXPECT_EQ(copy.Canton, original.Canton);
    EXPECT_EQ(copy.Altitude, original.Altitude);
    EXPECT_EQ(copy.ClimaticRegion, original.ClimaticRegion);
    EXPECT_EQ(copy.Situation, original.Situation);
    EXPECT_EQ(copy.TeSum, original.TeSum);
    EXPECT_EQ(copy.DTeSum, original.DTeSum);
    EXPECT_EQ(copy.XeSum, original.XeSum);
    EXPECT_EQ(copy.TeAut, original.TeAut);
    EXPECT_EQ(copy.DTeAut, original.DTeAut);
    EXPECT_EQ(copy.XeAut, original.XeAut);
    EXPECT_EQ(copy.GMaxSum, original.GMaxSum);
    EXPECT_EQ(copy.DMaxSum, original.DMaxSum);
    EXPECT_EQ(copy.GMaxAut, original.GMaxAut);
    EXPECT_EQ(copy.DMaxAut, original.DMaxAut);
}

TEST(MeteoBlock, LenientReading)
{
    // Keys in any letter case, a short array, an over-long one, a bad value,
    // an empty line, and "end" in lower case with a comment after it.
    TBlockReader reader = BlockOf({
        QStringLiteral("\tSTATION = Sion "),
        QStringLiteral("  te_min=-8"),
        QStringLiteral("  Te_avr=warm"),
        QStringLiteral("  Te_Mth=0,1,2"),
        QStringLiteral("  GMaxSum=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"),
        QStringLiteral(""),
        QStringLiteral("  Te_min=99"),
        QStringLiteral("  end of block"),
    });
    TMeteo m;
    QString name;
    m.ReadBlock(reader, name);
    EXPECT_EQ(name, QStringLiteral("Sion"));
    EXPECT_EQ(m.Te_min, -8);                 // first occurrence
    // "warm" is not a number; it reads as 0 without stopping the block.
    EXPECT_EQ(m.Te_avr, 0);
    EXPECT_EQ(m.Te_Mth[0], 0);
    // Unlike the climate file, block arrays fill from cell 0: "0,1,2" puts 2 in cell 2, and cells
    // not given stay 0.
    EXPECT_EQ(m.Te_Mth[2], 2);
    EXPECT_EQ(m.Te_Mth[12], 0);
    EXPECT_EQ(m.GMaxSum[8], 9);              // cut to its nine cells
    EXPECT_EQ(m.DMaxSum[0], 0);
    EXPECT_TRUE(m.Country.isEmpty());        // missing key: empty text
    // "end of block" counts as END, and every line has been consumed.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(MeteoBlock, LibraryStationWinsAndCutOrDamagedBlocksAreRefused)
{
    TMeteoList list;
    auto library = std::make_unique<TMeteo>();
    library->Te_min = -7;
    // A station already in the list under "Lausanne", as if loaded from the library.
    list.AddObject(QStringLiteral("Lausanne"), std::move(library));

    TBlockReader known = BlockOf({QStringLiteral("station=lausanne"), QStringLiteral("Te_min=-20"),
                                  QStringLiteral("END")});
    // The project block names it in lower case. The list's own value, -7, is kept and nothing is
    // added.
    list.ReadBlock(known);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetMeteo(0)->Te_min, -7);

    TBlockReader fresh = BlockOf({QStringLiteral("station=Sion"), QStringLiteral("Te_min=-9"),
                                  QStringLiteral("END")});
    // An unknown name is added with the block's values.
    list.ReadBlock(fresh);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindMeteo(QStringLiteral("Sion"))->Te_min, -9);

    TBlockReader cut = BlockOf({QStringLiteral("station=Davos"), QStringLiteral("Te_min=-16")});
    // A block cut off before END and one with a line lacking '=' both throw EFormatError.
    EXPECT_THROW(list.ReadBlock(cut), EFormatError);
    TBlockReader damaged = BlockOf({QStringLiteral("station=Davos"), QStringLiteral("Te_min -16"),
                                    QStringLiteral("END")});
    EXPECT_THROW(list.ReadBlock(damaged), EFormatError);
    TBlockReader unnamed = BlockOf({QStringLiteral("Te_min=-16"), QStringLiteral("END")});
    // A block with no station line is read without error and adds nothing. The count of 2 also
    // shows that neither Davos block was added.
    list.ReadBlock(unnamed);
    EXPECT_EQ(list.Count(), 2);
}

// A name asked for again after the entries changed is looked up anew.
TEST(MeteoList, RepeatedLookupFollowsChanges)
{
    TMeteoList list;
    const QString sion = QStringLiteral("Sion");
    // Asking for a missing name gives -1.
    EXPECT_EQ(list.IndexOf(sion), -1);
    list.AddObject(QStringLiteral("Zürich"), std::make_unique<TMeteo>());
    list.AddObject(QStringLiteral("SION"), std::make_unique<TMeteo>());
    // Asking again gives the same answer; after Sort moves "SION" ahead of "Zürich", the answer
    // follows it to 0.
    EXPECT_EQ(list.IndexOf(sion), 1);
    EXPECT_EQ(list.IndexOf(sion), 1);
    list.Sort();
    EXPECT_EQ(list.IndexOf(sion), 0);
    // This pointer is taken before the deletion. After Delete(0) the Zürich entry moves to index
    // 0, and FindMeteo returns this same object.
    TMeteo* second = list.GetMeteo(1);
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(sion), -1);
    EXPECT_EQ(list.FindMeteo(QStringLiteral("zürich")), second);
    list.Clear();
    EXPECT_EQ(list.FindMeteo(QStringLiteral("zürich")), nullptr);
}

// A full pass looks a name up again: the answer kept from the last look-up,
// made stale here behind the list's back, is not taken.
TEST(MeteoList, FullPassLooksTheNameUpAgain)
{
    TMeteoList list;
    list.AddObject(QStringLiteral("Sion"), std::make_unique<TMeteo>());
    list.AddObject(QStringLiteral("Davos"), std::make_unique<TMeteo>());
    const QString sion = QStringLiteral("Sion");
    ASSERT_EQ(list.IndexOf(sion), 0);
    // Renaming through const_cast changes the names without the list knowing.
    const_cast<QString&>(list.Name(0)) = QStringLiteral("Brig");
    const_cast<QString&>(list.Name(1)) = sion;
    // A plain look-up of the same name still gives the kept 0, although entry 0 is now Brig.
    ASSERT_EQ(list.IndexOf(sion), 0);
    // ReadPast makes it search again and find Sion at 1.
    EXPECT_EQ(list.IndexOf(sion, TKeptReading::ReadPast), 1);
}

TEST(MeteoList, LookupsSortAndAnnualMean)
{
    TMeteoList list;
    for (const char* name : {"Zürich", "davos", "Genève"})
        list.AddObject(QString::fromUtf8(name), std::make_unique<TMeteo>());
    // The sort ignores letter case: "davos" comes first, where an order by character codes would
    // put the capitalised names ahead.
    list.Sort();
    EXPECT_EQ(list.Name(0), QStringLiteral("davos"));
    // Case folding also covers accented letters: GENÈVE finds Genève.
    EXPECT_EQ(list.IndexOf(QStringLiteral("GENÈVE")), 1);
    EXPECT_EQ(list.FindMeteo(QStringLiteral("Bern")), nullptr);
    // An absent name gives -1, and GetMeteo throws EHelvora for that index.
    EXPECT_THROW(list.GetMeteo(list.IndexOf(QStringLiteral("Bern"))), EHelvora);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);

    // The element model reads the library through its station interfaces.
    auto sion = std::make_unique<TMeteo>();
    sion->Country = QStringLiteral("CH");
    sion->Latitude = 46.2;
    sion->Altitude = 482;
    sion->GH_Mth[1] = 150;
    sion->GS_Mth[12] = 260;
    sion->GN_Mth[6] = 170;
    list.AddObject(QStringLiteral("Sion"), std::move(sion));
    // StationLibrary exposes the list through an interface that copies a station's latitude,
    // altitude and monthly radiation into a TStationClimate.
    const IStationLibrary* stations = list.StationLibrary();
    TStationClimate climate;
    ASSERT_TRUE(stations->StationClimate(QStringLiteral("SION"), climate, TKeptReading::Use));
    EXPECT_EQ(climate.Latitude, 46.2);
    EXPECT_EQ(climate.Altitude, 482);
    EXPECT_EQ(climate.GH[1], 150);
    EXPECT_EQ(climate.GS[12], 260);
    EXPECT_EQ(climate.GN[6], 170);
    EXPECT_FALSE(stations->StationClimate(QStringLiteral("Bern"), climate, TKeptReading::Use));
    // The same object also answers country questions through IStationCountry.
    const auto* countries = dynamic_cast<const IStationCountry*>(stations);
    ASSERT_NE(countries, nullptr);
    QString country;
    EXPECT_TRUE(countries->StationCountry(QStringLiteral("sion"), country, TKeptReading::Use));
    EXPECT_EQ(country, QStringLiteral("CH"));
    // A missing name gives false with ReadPast, just as with Use.
    EXPECT_FALSE(countries->StationCountry(QStringLiteral("Bern"), country, TKeptReading::ReadPast));

    // Weighted by the days of each month: 365 K in February alone gives 28.
    TMeteo m;
    m.Te_Mth[2] = 365;
    // Cell 2 holds February: 28 days × 365 / 365 days gives 28.
    EXPECT_DOUBLE_EQ(m.GetAnnualMeanTe(), 28);
    m.Te_Mth.fill(10);
    m.Te_Mth[0] = 999;                       // the year cell takes no part
    // If cell 0 were counted, 999 would pull the mean far above 10.
    EXPECT_DOUBLE_EQ(m.GetAnnualMeanTe(), 10);
}

TEST(MeteoSampleData, ShippedStationsLoadCleanly)
{
    // The sample climate files are read from data/CLM in the source tree.
    const QDir folder(testsupport::SourcePath(QStringLiteral("data/CLM")));
    const QStringList files = folder.entryList({QStringLiteral("*.CLM")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    TMeteoList list;
    QStringList errors;
    for (const QString& file : files)
        EXPECT_TRUE(list.LoadFromFile(folder.filePath(file), errors)) << file.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // At least five stations, and Lausanne must be among them.
    ASSERT_GE(list.Count(), 5);

    ASSERT_NE(list.FindMeteo(QStringLiteral("Lausanne")), nullptr);
    bool italian = false;
    bool withoutFacades = false;
    for (int i = 0; i < list.Count(); ++i) {
        const TMeteo& m = *list.GetMeteo(i);
        SCOPED_TRACE(list.Name(i).toStdString());
        // The sum starts at cell 1, leaving out the year cell, so it covers just the twelve
        // months.
        const double gh = std::accumulate(m.GH_Mth.begin() + 1, m.GH_Mth.end(), 0.0);
        EXPECT_GT(gh, 3000);                 // MJ/m2 a year
        EXPECT_LT(gh, 6000);
        // The days-weighted mean of the months must match the stored annual mean to within 0.1.
        EXPECT_NEAR(m.GetAnnualMeanTe(), m.Te_avr, 0.1);
        // The minimum temperature lies below January's mean, and January's DJ20_12 value exceeds
        // July's.
        EXPECT_LT(m.Te_min, m.Te_Mth[1]);
        EXPECT_GT(m.DJ20_12[1], m.DJ20_12[7]);
        // Italian stations are sought under the country name "Italia", with a climatic region and
        // a Situation that reads as a positive number.
        if (m.Country == QStringLiteral("Italia") && !m.ClimaticRegion.isEmpty()
            && m.Situation.toDouble() > 0)
            italian = true;
        // At least one station carries neither south nor north radiation, both arrays being all
        // zeros.
        if (m.GS_Mth == TMonthValues{} && m.GN_Mth == TMonthValues{})
            withoutFacades = true;
    }
    EXPECT_TRUE(italian) << "an Italian station under the country \"Italia\"";
    EXPECT_TRUE(withoutFacades);
}
