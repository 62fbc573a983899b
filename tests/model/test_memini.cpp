/*
 * Exercises the in-memory INI store: parsing of sections, keys and comments, case-insensitive
 * lookups, and edits that keep line order. It also covers loading and saving a file with
 * Windows-1252 text and CR LF line ends, and the strict readers that fill double arrays from
 * separated lists. FromLines builds a store from lines through SetStrings. The MemIniReaders
 * fixture shares one section of list shapes and a 14-cell buffer preset to -1, so each test sees
 * exactly which cells a reader wrote. Strict readers report failure through their return value or
 * throw EAbort, depending on a Boolean argument.
 */
#include "uMemIniFileEx.h"

#include "TestSupport.h"
#include "uErrors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds expected QStrings from Latin-1 literals so comparisons need no encoding step.
QString S(const char* latin1) { return QString::fromLatin1(latin1); }

// Loads the lines through SetStrings and returns the store by value.
TMemIniFileEx FromLines(const QStringList& lines)
{
    TMemIniFileEx ini;
    ini.SetStrings(lines);
    return ini;
}

// One station-like record with month lists in several shapes.
class MemIniReaders : public ::testing::Test {
protected:
    // Section S holds lists of eleven, twelve and fourteen items, lists with blanks, an empty
    // item, a trailing comma and a non-number, and an empty value. It also holds single values
    // with a decimal point, a decimal comma and a trailing letter.
    MemIniReaders()
        : ini(FromLines({
              "[S]",
              "Eleven=1,2,3,4,5,6,7,8,9,10,11",
              "Twelve=1 2 3 4 5 6,7,8,9,10,11,12",
              "Fourteen=1,2,3,4,5,6,7,8,9,10,11,12,13,14",
              "Blanks=1 2,3",
              "Gap=1,,3",
              "Trailing=1,2,",
              "BadItem=1,x,3",
              "Empty=",
              "Real=2.5",
              "Comma=2,5",
              "Int=42",
              "IntTail=12a",
          }))
    {
        cells.assign(14, -1.0); // cells 0..12 of a month array, 13 guards the end
    }

    TMemIniFileEx ini;
    std::vector<double> cells;
    // Readers fill cells from the start index up to, not including, this end index; from start 1
    // that is cells 1..12, so cells 0 and 13 reveal any write outside.
    static constexpr int kCount = 13;
};

} // namespace

// ---- Parsing and lookups ----------------------------------------------------

TEST(MemIni, ParsesSectionsKeysAndComments)
{
    // Lines before the first section and lines without '=' are dropped, and ';' starts a comment
    // even after blanks. Keys and values are trimmed, while section names keep their blanks.
    const TMemIniFileEx ini = FromLines({
        "k=v",            // before the first section: dropped
        "[A]",
        "x = 1 ",
        "no equals sign", // dropped
        "; k=v",          // comment
        "  ;y=3",         // comment after blanks
        "",
        "[a]",
        "x=2",
        "z=3",
        "[ B ]",
        "\t key = a = b \t",
    });
    QStringList sections;
    ini.ReadSections(sections);
    // Sections are listed as written, so two names differing only in case both appear.
    EXPECT_EQ(sections, QStringList({"A", "a", " B "}));
    EXPECT_EQ(ini.ReadString("A", "X", "d"), S("1"));
    // Section and key lookups ignore case; with "A" and "a" both present, only the first is ever
    // reached.
    EXPECT_EQ(ini.ReadString("a", "x", "d"), S("1"));  // first section of that name
    EXPECT_EQ(ini.ReadString("A", "z", "d"), S("d"));  // the repeated section is unreachable
    EXPECT_FALSE(ini.ValueExists("A", "k"));
    EXPECT_FALSE(ini.ValueExists("A", ";y"));
    EXPECT_FALSE(ini.ValueExists("missing", "x"));
    // The value is everything after the first '=', trimmed, so "a = b" keeps its inner '='.
    EXPECT_EQ(ini.ReadString(" b ", "KEY", "d"), S("a = b"));
    EXPECT_EQ(ini.ReadString("B", "key", "d"), S("d")); // section names are not trimmed

    QStringList names;
    // ReadSection lists key names; for a missing section the list ends empty, so it is cleared
    // first.
    ini.ReadSection("A", names);
    EXPECT_EQ(names, QStringList({"x"}));
    ini.ReadSection("missing", names);
    EXPECT_TRUE(names.isEmpty());
    QStringList values;
    ini.ReadSectionValues(" B ", values);
    EXPECT_EQ(values, QStringList({"key=a = b"}));

    // ReadInteger and ReadFloat return the default when the key is missing or when the text, as
    // with "a = b", is not a number.
    EXPECT_EQ(ini.ReadInteger("a", "x", 7), 1);
    EXPECT_EQ(ini.ReadInteger(" B ", "key", 7), 7);
    EXPECT_EQ(ini.ReadFloat("A", "x", 7.5), 1.0);
    EXPECT_EQ(ini.ReadFloat("A", "missing", 7.5), 7.5);
}

TEST(MemIni, WritingKeepsTheOrder)
{
    TMemIniFileEx ini = FromLines({"[A]", "a=1", "b=2", "c=3", "[B]", "x=1"});
    // WriteString finds section "A" from "a" and key "b" from "B"; the replaced line keeps its
    // place but takes the new spelling, "B=20".
    ini.WriteString("a", "B", "20");   // existing key: replaced in place
    ini.WriteString("A", "d", "4");    // new key: appended
    ini.WriteString("C", "y", "5");    // new section: appended at the end
    ini.DeleteKey("A", "a");
    ini.DeleteKey("A", "missing");
    ini.DeleteKey("missing", "a");
    QStringList lines;
    ini.GetStrings(lines);
    // GetStrings puts a blank line after each section, the last one included.
    EXPECT_EQ(lines, QStringList({"[A]", "B=20", "c=3", "d=4", "", "[B]", "x=1", "", "[C]", "y=5", ""}));

    lines = QStringList({"kept"});
    ini.GetStrings(lines); // appends without clearing
    EXPECT_EQ(lines.first(), S("kept"));

    // EraseSection also ignores case; a missing section leaves the rest untouched.
    ini.EraseSection("b");
    ini.EraseSection("missing");
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"A", "C"}));
}

TEST(MemIni, ErasingTheFirstSectionUncoversARepeatedOne)
{
    TMemIniFileEx ini = FromLines({"[A]", "x=1", "[A]", "x=2"});
    // Only the first of two same-named sections is erased, so the lookup now reaches the second
    // section's x.
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadString("A", "x", "d"), S("2"));
}

TEST(MemIni, FileRoundTrip)
{
    testsupport::ScopedProgramDir dir;
    const QString path = dir.file("station.clm");

    // A store over a missing file loads nothing without error; a store without a file name refuses
    // UpdateFile with EFileError.
    const TMemIniFileEx missing(path);
    QStringList sections;
    missing.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    const TMemIniFileEx unnamed;
    unnamed.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_THROW(unnamed.UpdateFile(), EFileError);

    // Windows-1252 bytes, LF and CR LF line ends mixed.
    ASSERT_TRUE(testsupport::WriteBytes(path, "[Gen\xe8ve]\nName=Caf\xe9\r\n[Z]\r\nx=1\n"));
    TMemIniFileEx ini(path);
    EXPECT_EQ(ini.FileName(), path);
    // The section matches across case even for the accented letter, and the E8 and E9 bytes come
    // back as è and é.
    EXPECT_EQ(ini.ReadString(QString::fromUtf8("GENÈVE"), "name", ""), QString::fromUtf8("Café"));
    ini.WriteString("Z", "y", QString::fromUtf8("€"));
    ini.UpdateFile();
    // UpdateFile rewrites every line with CR LF, adds a blank line after each section, and writes
    // € as the single byte 0x80.
    EXPECT_EQ(testsupport::ReadBytes(path),
              QByteArray("[Gen\xe8ve]\r\nName=Caf\xe9\r\n\r\n[Z]\r\nx=1\r\ny=\x80\r\n\r\n"));

    ini.WriteString("Z", "x", "changed");
    // LoadValues rereads the file, so the unsaved change to x is lost.
    ini.LoadValues(); // back to what the file holds
    EXPECT_EQ(ini.ReadString("Z", "x", ""), S("1"));

    const TMemIniFileEx nowhere(dir.file("no/such/folder/file.ini"));
    // A path inside a folder that does not exist makes UpdateFile throw EFileError.
    EXPECT_THROW(nowhere.UpdateFile(), EFileError);
}

// ---- Strict readers ---------------------------------------------------------

TEST_F(MemIniReaders, FloatListFillsWhatItReads)
{
    // Eleven items from start 1 fill cells 1..11; with the last flag false a short list is not an
    // error.
    IniReadFloatList(ini, 1, "S", "Eleven", cells.data(), kCount, false);
    EXPECT_EQ(cells[0], -1);
    for (int m = 1; m <= 11; ++m)
        EXPECT_EQ(cells[m], m);
    EXPECT_EQ(cells[12], -1); // left as it was

    cells.assign(14, -1.0);
    // A trailing comma adds no empty item, so even with the flag true there is no error, and cell
    // 2 keeps -1.
    IniReadFloatList(ini, 0, "S", "Trailing", cells.data(), kCount, true); // no extra item
    EXPECT_EQ(std::vector<double>(cells.begin(), cells.begin() + 3), std::vector<double>({1, 2, -1}));
}

TEST_F(MemIniReaders, FloatListIgnoresSurplusItems)
{
    EXPECT_NO_THROW(IniReadFloatList(ini, 1, "S", "Fourteen", cells.data(), kCount, true));
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(cells[m], m);
    EXPECT_EQ(cells[13], -1); // nothing written past the array
    cells.assign(14, -1.0);
    // Start 5 and end 7 write only cells 5 and 6, the first two items.
    ini.ReadFloatListStrict(5, "S", "Fourteen", cells.data(), 7, true);
    EXPECT_EQ(cells[5], 1);
    EXPECT_EQ(cells[6], 2);
    EXPECT_EQ(cells[7], -1); // beyond the 7 cells given
}

TEST_F(MemIniReaders, FloatListStopsAtABadItem)
{
    // second is the expected cell 1 after reading from start 0; each list stops at its first
    // non-number, so cell 1 stays -1.
    const struct { const char* key; double second; } cases[] = {
        {"Gap", -1},     // an empty item between two commas is not a number
        {"BadItem", -1},
        {"Blanks", -1},  // "1 2" is one item, and not a number
    };
    for (const auto& c : cases) {
        cells.assign(14, -1.0);
        IniReadFloatList(ini, 0, "S", c.key, cells.data(), kCount, false);
        EXPECT_EQ(cells[1], c.second) << c.key;
        EXPECT_THROW(IniReadFloatList(ini, 0, "S", c.key, cells.data(), kCount, true), EAbort)
            << c.key;
    }
    cells.assign(14, -1.0);
    IniReadFloatList(ini, 0, "S", "Gap", cells.data(), kCount, false);
    // Cells filled before the bad item stay filled; the read is not rolled back.
    EXPECT_EQ(cells[0], 1); // read before the bad item: kept

    cells.assign(14, -1.0);
    IniReadFloatList(ini, 0, "S", "Missing", cells.data(), kCount, false);
    // A missing key changes nothing and throws only with the flag true; an empty value is accepted
    // even then.
    EXPECT_EQ(cells, std::vector<double>(14, -1.0));
    EXPECT_THROW(IniReadFloatList(ini, 0, "S", "Missing", cells.data(), kCount, true), EAbort);
    EXPECT_NO_THROW(IniReadFloatList(ini, 0, "S", "Empty", cells.data(), kCount, true));
}

TEST_F(MemIniReaders, FloatArrayNeedsExactlyOneItemPerCell)
{
    // An array read succeeds only with exactly one number per cell from start to end; here blanks
    // separate items too, unlike in lists.
    const struct { const char* key; bool ok; } cases[] = {
        {"Twelve", true},     // commas and blanks both separate
        {"Eleven", false},
        {"Fourteen", false},
        {"BadItem", false},
        {"Missing", false},
        {"Empty", false},
    };
    for (const auto& c : cases) {
        cells.assign(14, -1.0);
        EXPECT_EQ(IniReadFloatArray(ini, 1, "S", c.key, cells.data(), kCount, 0), c.ok) << c.key;
        // Cell 0 holds the default 0 even though the read starts at 1. On failure every cell below
        // the end index holds 0, while cell 13 stays -1.
        EXPECT_EQ(cells[0], 0) << c.key;
        EXPECT_EQ(cells[13], -1) << c.key;
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(cells[m], c.ok ? m : 0) << c.key << " month " << m;
    }
    double three[3] = {};
    // From start 0 to end 3, "1 2,3" gives three items, so the default 9 is not used.
    EXPECT_TRUE(ini.ReadFloatArrayStrict(0, "S", "Blanks", three, 3, 9));
    EXPECT_EQ(three[2], 3);
}

TEST_F(MemIniReaders, SingleValues)
{
    double x = -1;
    // Key names match without case; "2,5" is refused because the comma is not read as a decimal
    // mark, and x keeps -1.
    EXPECT_TRUE(IniReadFloat(ini, "S", "real", false, x));
    EXPECT_EQ(x, 2.5);
    x = -1;
    EXPECT_FALSE(IniReadFloat(ini, "S", "Comma", false, x));
    EXPECT_EQ(x, -1);
    EXPECT_FALSE(ini.ReadFloatStrict("S", "Missing", false, x));
    EXPECT_THROW(IniReadFloat(ini, "S", "Comma", true, x), EAbort);
    EXPECT_THROW(IniReadFloat(ini, "S", "Missing", true, x), EAbort);

    int n = -1;
    EXPECT_TRUE(IniReadInteger(ini, "S", "Int", true, n));
    EXPECT_EQ(n, 42);
    // The digits before the letter are still stored, although the read reports failure.
    EXPECT_FALSE(ini.ReadIntegerStrict("S", "IntTail", false, n));
    EXPECT_EQ(n, 12); // the leading digits are still taken
    EXPECT_FALSE(IniReadInteger(ini, "S", "Real", false, n));
    EXPECT_THROW(IniReadInteger(ini, "S", "IntTail", true, n), EAbort);
    EXPECT_THROW(IniReadInteger(ini, "S", "Missing", true, n), EAbort);

    const TMemIniFileEx big = FromLines({"[S]", "n=2147483648", "m=-2147483648"});
    // 2147483648 is one above the 32-bit range and refused; -2147483648 is the lowest 32-bit value
    // and accepted.
    EXPECT_FALSE(IniReadInteger(big, "S", "n", false, n));
    EXPECT_TRUE(IniReadInteger(big, "S", "m", false, n));
    EXPECT_EQ(n, -2147483647 - 1);
}
