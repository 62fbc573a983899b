/*
 * Checks the in-memory table: typed fields, rows of variant values, and a comma-separated stream
 * whose first line defines the fields. It also covers sorting, lookup, filtering, file input and
 * output, and a change stamp. The helpers build a table with one field of each type and a string
 * of every Windows-1252 character. ExpectRefused checks that a bad stream raises EFormatError
 * naming file and line and leaves the table unchanged, by comparing its stream before and after.
 * Many checks compare toStream bytes, so the stream layout affects most tests.
 */
#include "uMemTable.h"

#include "uCodepage.h"
#include "uErrors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTime>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A table with one field of every type.
TMemTable AllTypes()
{
    // Field order matters: appendRow takes values by position, filling name, count, id, value,
    // flag and so on in turn.
    TMemTable t(QStringLiteral("all"));
    t.addField("name", TFieldType::String, 50, true);
    t.addField("count", TFieldType::Integer);
    t.addField("id", TFieldType::AutoInc);
    t.addField("value", TFieldType::Float);
    t.addField("flag", TFieldType::Boolean);
    t.addField("maj", TFieldType::DateTime);
    t.addField("note", TFieldType::Memo);
    t.addField("data", TFieldType::Blob);
    t.addField("logo", TFieldType::Graphic);
    return t;
}

// Bytes 1 to 255 decoded as Windows-1252 give every character a text field must carry through the
// stream.
QString AllCp1252Characters()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return DecodeCp1252(bytes);
}

// Expects fromStream to refuse bytes with an EFormatError naming the line,
// and to leave the table as it was.
void ExpectRefused(const QByteArray& bytes, int line, const char* what)
{
    SCOPED_TRACE(what);
    TMemTable t = AllTypes();
    // The kept row makes any partial load show up in the before-and-after comparison.
    t.appendRow({QStringLiteral("kept")});
    const QByteArray before = t.toStream();
    try {
        t.fromStream(bytes, QStringLiteral("bad.csv"));
        ADD_FAILURE() << "no error";
    } catch (const EFormatError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("bad.csv, line %1:").arg(line)))
            << e.message().toStdString();
    }
    EXPECT_EQ(t.toStream(), before);
}

} // namespace

TEST(MemTable, StreamRoundTripKeepsEveryTypeAndNull)
{
    TMemTable t = AllTypes();
    QByteArray allBytes;
    // Every byte value, 0 included, goes into the blob.
    for (int b = 0; b < 256; ++b)
        allBytes.append(static_cast<char>(b));
    const QDateTime when(QDate(2024, 3, 31), QTime(2, 30, 15, 123));
    const QString awkward = QStringLiteral("a \"quoted\", text\r\nnext\nline\rend, ") + AllCp1252Characters();

    // The id is given Null, yet the reload finds 1 because AutoInc numbers the row on append.
    int r = t.appendRow({awkward, -2147483647 - 1, Variant::Null(), 0.35, 1});
    t.setDateTime(r, "maj", when);
    t.setText(r, "note", awkward);
    t.setBlob(r, "data", allBytes);
    t.setBlob(r, "logo", QByteArray());
    // QString() in a text field is stored as empty text, not Null; -0.0 is set afterwards to check
    // that its sign survives.
    r = t.appendRow({QString(), 2147483647, 7, 1e-7, 0});          // empty text, not Null
    t.setFloat(r, "value", -0.0);
    r = t.appendRow({QStringLiteral(","), Variant::Null(), Variant::Null(), 123456789012345678.0});
    r = t.appendRow({QStringLiteral("x")});                          // every other value Null
    t.setFloat(r, "value", std::numeric_limits<double>::infinity());

    const QByteArray stream = t.toStream();
    TMemTable u;
    // fromStream returns the number of rows loaded; the header alone rebuilds names, types, sizes
    // and required flags.
    ASSERT_EQ(u.fromStream(stream, "mem"), 4);
    ASSERT_EQ(u.fieldCount(), t.fieldCount());
    for (int f = 0; f < t.fieldCount(); ++f) {
        EXPECT_EQ(u.fields()[f].name, t.fields()[f].name);
        EXPECT_EQ(u.fields()[f].type, t.fields()[f].type);
        EXPECT_EQ(u.fields()[f].size, t.fields()[f].size);
        EXPECT_EQ(u.fields()[f].required, t.fields()[f].required);
    }
    for (int row = 0; row < t.rowCount(); ++row)
        for (int f = 0; f < t.fieldCount(); ++f)
            EXPECT_EQ(u.value(row, f), t.value(row, f)) << "row " << row << " field " << f;

    EXPECT_EQ(u.asText(0, "name"), awkward);
    EXPECT_EQ(u.asBlob(0, "data"), allBytes);
    EXPECT_EQ(u.asDateTime(0, "maj").date(), when.date());
    EXPECT_EQ(u.asDateTime(0, "maj").time(), when.time());
    EXPECT_FALSE(u.isNull(0, "logo"));                 // empty blob is not Null
    EXPECT_EQ(u.asInt(0, "id"), 1);                    // numbered on append
    EXPECT_FALSE(u.isNull(1, "name"));
    EXPECT_EQ(u.asText(1, "name"), QString());
    EXPECT_TRUE(std::signbit(u.asFloat(1, "value")));
    EXPECT_TRUE(u.isNull(3, "count"));
    EXPECT_TRUE(u.isNull(3, "maj"));
    EXPECT_TRUE(std::isinf(u.asFloat(3, "value")));
    // Writing the reloaded table gives the same bytes, so nothing read is lost or altered.
    EXPECT_EQ(u.toStream(), stream);                   // saving again gives the same bytes
}

TEST(MemTable, StreamLayout)
{
    TMemTable t;
    t.addField("ident", TFieldType::String, 50, true);
    t.addField("n", TFieldType::Integer);
    t.addField("x", TFieldType::Float);
    t.addField("ok", TFieldType::Boolean);
    t.addField("maj", TFieldType::DateTime);
    t.addField("txt0", TFieldType::Memo);
    t.appendRow({QStringLiteral("Localit\u00e9 \"A\""), 3, 1234.5, 1, Variant::Null(), QStringLiteral("x,y")});
    t.setDateTime(0, "maj", QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
    t.appendRow({QStringLiteral("b"), Variant::Null(), -0.25, 0});
    // The header lists name:Type, then size and required where set, on one CR LF line. Strings are
    // quoted with doubled inner quotes and written as Windows-1252 bytes. Booleans appear as True
    // and False, dates as ISO text with milliseconds, and Null as an empty cell.
    EXPECT_EQ(t.toStream(),
              QByteArray("ident:String:50:required,n:Integer,x:Float,ok:Boolean,maj:DateTime,txt0:Memo\r\n"
                         "\"Localit\xE9 \"\"A\"\"\",3,1234.5,True,2023-01-02T03:04:05.000,\"x,y\"\r\n"
                         "\"b\",,-0.25,False,,\r\n"));
    // FieldDefs::Omitted drops the header line, so the first row starts the bytes.
    EXPECT_EQ(t.toStream(TMemTable::FieldDefs::Omitted).left(9), QByteArray("\"Localit\xE9"));
}

TEST(MemTable, ReadingIsLenientWhereItIsSafe)
{
    TMemTable t;
    // LF and lone CR line ends, blank lines, quoted numbers, blanks around
    // values, letter case of Booleans and types, short and long records.
    const QByteArray in = "name:string:10,n:INTEGER,x:float,b:boolean,d:datetime\n"
                          "\n"
                          "plain, \" 7 \", 2.5e3 ,true,2020-05-06 07:08\r"
                          "\"short\"\r\n"
                          "\"long\",1,2,FALSE,2020-05-06,surplus,\"more\",3\n";
    // Three rows: the blank line is skipped, and LF, CR and CR LF each end a record.
    ASSERT_EQ(t.fromStream(in, "in"), 3);
    EXPECT_EQ(t.fieldDef("name").size, 10);
    EXPECT_EQ(t.asText(0, "name"), QStringLiteral("plain"));
    EXPECT_EQ(t.asInt(0, "n"), 7);
    EXPECT_EQ(t.asFloat(0, "x"), 2500.0);
    EXPECT_TRUE(t.asBool(0, "b"));
    // A date without seconds, and below one without a time, are both accepted.
    EXPECT_EQ(t.asDateTime(0, "d"), QDateTime(QDate(2020, 5, 6), QTime(7, 8)));
    // The one-value record leaves its other four fields Null.
    for (const char* f : {"n", "x", "b", "d"})
        EXPECT_TRUE(t.isNull(1, f)) << f;
    // Surplus cells are ignored: the row keeps exactly its five values.
    EXPECT_FALSE(t.asBool(2, "b"));
    EXPECT_EQ(t.asText(2, "d"), QStringLiteral("2020-05-06T00:00:00.000"));
    // Three rows of five values are written with four commas each, so the surplus cells of the
    // third record were not kept.
    EXPECT_EQ(t.toStream(TMemTable::FieldDefs::Omitted).count(','), 3 * 4);

    // A one-field table keeps a row whose only value is Null.
    TMemTable one;
    one.addField("v", TFieldType::Integer);
    // A row whose only value is Null must survive saving and reloading, even though blank lines
    // are skipped when reading.
    one.appendRow();
    one.appendRow({5});
    TMemTable back;
    back.fromStream(one.toStream(), "one");
    ASSERT_EQ(back.rowCount(), 2);
    EXPECT_TRUE(back.isNull(0, "v"));
}

TEST(MemTable, MalformedStreamsGiveACleanError)
{
    const QByteArray h = "name:String:10,count:Integer,value:Float,flag:Boolean,maj:DateTime,data:Blob\r\n";
    // Each refused stream reports the line where the error is found: 1 for header faults, 2 for
    // the first record.
    ExpectRefused("", 1, "empty stream");
    ExpectRefused("name\r\n", 1, "no type");
    ExpectRefused("name:Text\r\n", 1, "unknown type");
    ExpectRefused("a:Integer,A:Float\r\n", 1, "duplicate field");
    ExpectRefused("a:String:99999999\r\n", 1, "size too large");
    ExpectRefused("a:String:wide\r\n", 1, "unknown attribute");
    ExpectRefused(h + "\"ok\",1\r\n\"open,2\r\nmore\r\n", 3, "unterminated quote (line where it starts)");
    ExpectRefused(h + "\"a\"b,1\r\n", 2, "text after the closing quote");
    ExpectRefused(h + "a\"b,1\r\n", 2, "quote inside an unquoted value");
    ExpectRefused(h + "\"a\",12x\r\n", 2, "bad integer");
    ExpectRefused(h + "\"a\",123456789012345678\r\n", 2, "integer too large");
    ExpectRefused(h + "\"a\",1,\"3,5\"\r\n", 2, "comma decimal");
    ExpectRefused(h + "\"a\",1,2,yes\r\n", 2, "bad Boolean");
    ExpectRefused(h + "\"a\",1,2,True,2020-13-01\r\n", 2, "bad date");
    ExpectRefused(h + "\"a\",1,2,True,,\"*not base64*\"\r\n", 2, "bad blob");
    ExpectRefused(h + "\"two\r\nlines\",1\r\n\"a\",x\r\n", 4, "line count through a quoted line break");

    // A stream cut anywhere loads what is complete or is refused cleanly;
    // cut inside a quoted text it is refused.
    TMemTable full = AllTypes();
    full.appendRow({QStringLiteral("first \"row\"\r\nwith a break"), 1, 2, 3.5, 1});
    full.setBlob(0, "data", QByteArray("\x00\xff bytes", 8));
    full.appendRow({QStringLiteral("second"), 2});
    const QByteArray stream = full.toStream();
    // quoteOpen cuts just after the first three characters of the opening quoted text, inside it.
    // Other cuts may load or fail, but only with EFormatError and with at most two rows.
    const qsizetype quoteOpen = stream.indexOf("\"first") + 3;
    for (qsizetype n = 0; n < stream.size(); ++n) {
        TMemTable t;
        try {
            t.fromStream(stream.left(n), "cut");
            EXPECT_NE(n, quoteOpen) << "cut inside a quoted text was accepted";
            EXPECT_LE(t.rowCount(), 2);
        } catch (const EFormatError&) {
        }
    }

    // Too many fields in the header, and too many values for the bounds.
    QByteArray wide;
    // One field more than MaxFields must be refused at the header.
    for (int i = 0; i <= TMemTable::MaxFields; ++i)
        wide += "f" + QByteArray::number(i) + ":Integer,";
    wide.chop(1);
    ExpectRefused(wide + "\r\n", 1, "too many fields");
    QByteArray many;
    for (int i = 0; i < 1000; ++i)
        many += "f" + QByteArray::number(i) + ":Integer,";
    many.chop(1);
    many += "\r\n";
    // Each short row still counts 1000 cells, so rows one past MaxCells / 1000 cross the limit;
    // the error names the last row, line rows + 1 with the header.
    const int rows = static_cast<int>(TMemTable::MaxCells / 1000) + 1;
    for (int i = 0; i < rows; ++i)
        many += "1\r\n";
    ExpectRefused(many, rows + 1, "too many values");
}

TEST(MemTable, RowsWithoutFieldDefinitions)
{
    TMemTable t;
    t.addField("uqId", TFieldType::String, 150);
    t.addField("name", TFieldType::String, 100);
    // Sizes are not enforced: a 120-character value in a field of size 100 is kept whole.
    t.appendRow({QStringLiteral("{1}"), QString(120, u'x')});      // longer than its size: kept whole
    const QByteArray rows = t.toStream(TMemTable::FieldDefs::Omitted);

    // setFieldSize finds the field without case; with Omitted the load keeps the table's own
    // fields and sizes.
    t.setFieldSize("NAME", 255);
    t.clearRows();
    ASSERT_EQ(t.fromStream(rows, "rows", TMemTable::FieldDefs::Omitted), 1);
    EXPECT_EQ(t.fieldDef("name").size, 255);
    EXPECT_EQ(t.asText(0, "name").size(), 120);

    TMemTable empty;
    // A table without fields cannot read a stream that has no header.
    EXPECT_THROW(empty.fromStream(rows, "rows", TMemTable::FieldDefs::Omitted), EFormatError);
}

TEST(MemTable, SortIsStableAndCaseAndAccentInsensitive)
{
    TMemTable t;
    t.addField("name", TFieldType::String);
    t.addField("n", TFieldType::Integer);
    const std::vector<std::pair<QString, Variant>> rows = {
        {QStringLiteral("b\u00e9ton"), 2}, {QStringLiteral("Bois"), 10}, {QStringLiteral("acier"), 1},
        {QStringLiteral("BETON"), 2},      {QStringLiteral("Zinc"), 3},   {QString(), Variant::Null()},
        {QStringLiteral("beton"), 2}};
    // The Null name is set after the append, because QString() alone is stored as empty text.
    for (const auto& r : rows) {
        const int i = t.appendRow({r.first, r.second});
        if (r.first.isNull())
            t.setNull(i, "name");
    }
    const auto names = [&t] {
        QStringList l;
        for (int i = 0; i < t.rowCount(); ++i)
            l << (t.isNull(i, "name") ? QStringLiteral("<null>") : t.asText(i, "name"));
        return l;
    };
    t.sortOn("NAME");
    // Ascending order puts Null first and compares letters without case, so acier comes before the
    // B words and Zinc comes last; descending reverses this with Null last.
    EXPECT_EQ(names(), QStringList({"<null>", "acier", "BETON", "beton", "b\u00e9ton", "Bois", "Zinc"}));
    t.sortOn("name", true);
    EXPECT_EQ(names().first(), QStringLiteral("Zinc"));
    EXPECT_EQ(names().last(), QStringLiteral("<null>"));

    // Numbers sort by value; equal keys keep their order (stable).
    t.sortOn("n;name");
    EXPECT_EQ(t.asInt(6, "n"), 10);
    // The three rows with n = 2 sit at 2..4, in the order the name key gives them.
    EXPECT_EQ(names().mid(2, 3), QStringList({"BETON", "beton", "b\u00e9ton"}));

    // A view sorts row indexes without moving rows.
    std::vector<int> view = t.rowsWhere([](const TMemTable& tt, int r) { return tt.asInt(r, "n") != 2; });
    // Sorting on field 1, n, puts 10 first and the Null last; only the view changes.
    t.sortRows(view, {TSortKey{1, true, false}});
    ASSERT_EQ(view.size(), 4u);
    EXPECT_EQ(t.asInt(view[0], "n"), 10);
    EXPECT_TRUE(t.isNull(view[3], "n"));
    EXPECT_THROW(t.sortOn("missing"), EHelvora);
}

TEST(MemTable, LocateAndFilter)
{
    TMemTable t;
    t.addField("ident", TFieldType::String);
    t.addField("grp", TFieldType::Integer);
    t.addField("x", TFieldType::Float);
    t.appendRow({QStringLiteral("manual_Element"), 1, 0.5});
    t.appendRow({QStringLiteral("El_Cons"), 2, 1.0});
    t.appendRow({QStringLiteral("El_Cons"), 3, Variant::Null()});

    // locate returns the first matching row or -1. Text matches are case-sensitive unless
    // CaseInsensitive is given, and with PartialKey "el_" matches "El_Cons".
    EXPECT_EQ(t.locate("ident", QStringLiteral("MANUAL_ELEMENT"), TMemTable::CaseInsensitive), 0);
    EXPECT_EQ(t.locate("ident", QStringLiteral("MANUAL_ELEMENT")), -1);
    EXPECT_EQ(t.locate("ident", QStringLiteral("el_"), TMemTable::CaseInsensitive | TMemTable::PartialKey), 1);
    // Several fields are joined with ';' and take a list of values; the text "3" matches the
    // integer 3.
    EXPECT_EQ(t.locate("ident;grp", {QStringLiteral("El_Cons"), QStringLiteral("3")}), 2);
    EXPECT_EQ(t.locate("x", 1), 1);                       // compared as numbers
    EXPECT_EQ(t.locate("x", Variant::Null()), 2);
    // Text that does not convert to an integer matches nothing instead of throwing.
    EXPECT_EQ(t.locate("grp", QStringLiteral("abc")), -1); // does not convert: no match

    t.setFilter([](const TMemTable& tt, int r) { return tt.asInt(r, "grp") != 2; });
    // With the filter set, hidden row 1 is skipped, so the first visible El_Cons is row 2.
    EXPECT_EQ(t.locate("ident", QStringLiteral("El_Cons")), 2);
    EXPECT_EQ(t.visibleRows(), std::vector<int>({0, 2}));
    TMemTable saved;
    saved.fromStream(t.toStream(), "filtered");
    EXPECT_EQ(saved.rowCount(), 2);                        // saving writes the visible rows
    t.clearFilter();
    EXPECT_EQ(t.visibleRows().size(), 3u);
}

TEST(MemTable, ValuesAreConvertedToTheFieldType)
{
    TMemTable t = AllTypes();
    // Each value is converted to its field's type: "12" to 12, "2.5" to 2.5, "True" to 1 and 42 to
    // the text "42". The tenth value has no field and is ignored, and id takes 99.
    const int r = t.appendRow({QStringLiteral("n"), QStringLiteral("12"), 99, QStringLiteral("2.5"),
                               QStringLiteral("True"), QStringLiteral("2021-02-03T04:05:06.007"),
                               42, Variant::Null(), Variant::Null(), QStringLiteral("surplus")});
    EXPECT_EQ(t.value(r, "count"), Variant(12));
    EXPECT_EQ(t.value(r, "value"), Variant(2.5));
    EXPECT_EQ(t.value(r, "flag"), Variant(1));
    EXPECT_EQ(t.asText(r, "note"), QStringLiteral("42"));
    EXPECT_EQ(t.asText(r, "MAJ"), QStringLiteral("2021-02-03T04:05:06.007"));

    // Refused conversions throw EConvertError and leave the old value in place, as the check on
    // count shows.
    EXPECT_THROW(t.setValue(r, "count", QStringLiteral("abc")), EConvertError);
    EXPECT_THROW(t.setValue(r, "flag", QStringLiteral("yes")), EConvertError);
    EXPECT_THROW(t.setValue(r, "data", QStringLiteral("\u4e2d")), EConvertError);
    EXPECT_THROW(t.setValue(r, "value", RealArray({1.0})), EConvertError);
    EXPECT_EQ(t.asInt(r, "count"), 12);                    // unchanged after the refusals
    EXPECT_THROW(t.value(r, "nosuch"), EHelvora);
    // Unknown field names and row 5, past the single row, both throw.
    EXPECT_THROW(t.value(5, 0), EHelvora);

    // Required fields, AutoInc numbering.
    EXPECT_THROW(t.appendRow({Variant::Null(), 1}), EHelvora);
    EXPECT_EQ(t.rowCount(), 1);
    // The id 99 given to the first row makes the next AutoInc value 100; after clearRows numbering
    // restarts at 1.
    EXPECT_EQ(t.asInt(t.appendRow({QStringLiteral("a")}), "id"), 100);
    t.clearRows();
    EXPECT_EQ(t.asInt(t.appendRow(), "id"), 1);

    // Field names: unique without case, no stream delimiters.
    EXPECT_THROW(t.addField("NAME", TFieldType::Integer), EHelvora);
    EXPECT_THROW(t.addField("a:b", TFieldType::Integer), EHelvora);
    EXPECT_THROW(t.addField("a,b", TFieldType::Integer), EHelvora);
    EXPECT_THROW(t.addField("", TFieldType::Integer), EHelvora);
}

TEST(MemTable, Files)
{
    testsupport::ScopedProgramDir dir;
    TMemTable t = AllTypes();
    t.appendRow({QStringLiteral("\u00e9t\u00e9")});
    const QString file = dir.file("dico.kbm");
    t.saveToFile(file);
    // The file holds exactly the stream's bytes.
    EXPECT_EQ(testsupport::ReadBytes(file), t.toStream());

    TMemTable u;
    EXPECT_EQ(u.loadFromFile(file), 1);
    EXPECT_EQ(u.asText(0, "name"), QStringLiteral("\u00e9t\u00e9"));

    // A missing file and a missing folder both give EFileError.
    EXPECT_THROW(u.loadFromFile(dir.file("missing.kbm")), EFileError);
    EXPECT_THROW(t.saveToFile(dir.file("no/such/folder/x.kbm")), EFileError);

    ASSERT_TRUE(testsupport::WriteBytes(dir.file("bad.kbm"), "a:Integer\r\nx\r\n"));
    try {
        u.loadFromFile(dir.file("bad.kbm"));
        ADD_FAILURE() << "no error";
    } catch (const EFormatError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("bad.kbm, line 2")));
    }
    // The failed load kept the single row from the earlier successful load.
    EXPECT_EQ(u.rowCount(), 1);                            // kept what it had
}

// The change stamp: every change of the rows or fields gives a new one;
// a copy holds its source's, the source of a move gets a new one.
TEST(MemTable, ChangeStampMovesWithEveryChangeOfRowsAndFields)
{
    TMemTable t(QStringLiteral("t"));
    t.addField("k", TFieldType::String);
    t.addField("n", TFieldType::Integer);
    t.appendRow({Variant(QStringLiteral("b")), Variant(2)});
    t.appendRow({Variant(QStringLiteral("a")), Variant(1)});
    const QByteArray stream = t.toStream();

    const struct {
        const char* what;
        std::function<void(TMemTable&)> change;
        bool moves;
    } cases[] = {
        {"appendRow()", [](TMemTable& x) { x.appendRow(); }, true},
        {"appendRow(values)", [](TMemTable& x) { x.appendRow({Variant(QStringLiteral("c"))}); }, true},
        {"insertRow", [](TMemTable& x) { x.insertRow(0); }, true},
        {"deleteRow", [](TMemTable& x) { x.deleteRow(0); }, true},
        {"setValue", [](TMemTable& x) { x.setText(0, "k", QStringLiteral("z")); }, true},
        {"sortOn", [](TMemTable& x) { x.sortOn(QStringLiteral("k")); }, true},
        {"clearRows", [](TMemTable& x) { x.clearRows(); }, true},
        {"addField", [](TMemTable& x) { x.addField("m", TFieldType::Memo); }, true},
        {"setFields", [](TMemTable& x) { x.setFields(x.fields()); }, true},
        {"clearFields", [](TMemTable& x) { x.clearFields(); }, true},
        {"fromStream", [&](TMemTable& x) { x.fromStream(stream, QStringLiteral("s")); }, true},
        {"setDisplayLabel", [](TMemTable& x) { x.setDisplayLabel("k", QStringLiteral("Key")); }, false},
        {"setRowObject", [](TMemTable& x) { x.setRowObject(0, &x); }, false},
        {"setFilter", [](TMemTable& x) { x.setFilter([](const TMemTable&, int) { return false; }); }, false},
    };
    // Each case copies t, checks that the copy starts with t's stamp, applies one change and
    // expects a new stamp only where moves is true; labels, row objects and filters leave it
    // alone.
    for (const auto& c : cases) {
        TMemTable x = t;
        EXPECT_EQ(x.changeStamp(), t.changeStamp()) << c.what;
        c.change(x);
        EXPECT_EQ(x.changeStamp() != t.changeStamp(), c.moves) << c.what;
    }

    TMemTable copy = t;
    const quint64 stamp = t.changeStamp();
    // A move carries the stamp over and gives the moved-from table a new one, for construction and
    // for assignment alike.
    TMemTable moved = std::move(copy);
    EXPECT_EQ(moved.changeStamp(), stamp);
    EXPECT_NE(copy.changeStamp(), stamp);
    TMemTable target;
    target = std::move(moved);
    EXPECT_EQ(target.changeStamp(), stamp);
    EXPECT_NE(moved.changeStamp(), stamp);
}
