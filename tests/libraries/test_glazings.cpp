// Glazing library: glazing files, the user file customs.GL3, the project
// GLAZINGS block, SBEM glass matching, the glazing table and the shipped
// sample glazings.
#include "TestSupport.h"

#include "uCodepage.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "libraries/uGlazings.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const char* kHeader =
    "uqid:String:50,display-fr:String:255,display-de:String:255,display-en:String:255,"
    "display-it:String:255,Gg:Float,Gp:Float,U:Float,TLum:Float,GlzType:Integer,"
    "srcType:Integer,idNorme:Integer,Supplier:String:50,Norme:String:50";

// A small library file: two window glazings (one repeating the first's
// identity in another letter case) and a translucent insulation.
const char* kLibrary =
    "\"AAAA-1\",\"Double\",\"Zweifach\",\"Double\",\"Doppio\",0.57,0.63,1.1,0.8,1,1,1,\"Sup\",\"EN673/EN410\"\r\n"
    "\"aaaa-1\",\"Copie\",\"Kopie\",\"Copy\",\"Copia\",0.1,0.1,9,0.1,1,1,1,\"Sup\",\"EN673/EN410\"\r\n"
    "\"BBBB-2\",\"Triple\",\"Dreifach\",\"Triple\",\"Triplo\",0.45,0.5,0.6,0.71,1,1,2,\"Sup\",\"EN673/DIN67507\"\r\n"
    "\"CCCC-3\",\"Capillaire\",\"Kapillar\",\"Capillary\",\"Capillare\",0.54,0.6,0.8,0.55,2,1,0,\"\",\"autre\"\r\n";

QByteArray Gl3(const char* rows)
{
    return QByteArray(kHeader) + "\r\n" + rows;
}

class Glazings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Folder())); }
    QString Folder() const { return m_program.file(QStringLiteral("GLZ")); }
    QString File(const QString& name) const { return Folder() + u'/' + name; }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        EXPECT_TRUE(testsupport::WriteBytes(File(name), bytes));
        return File(name);
    }
    TMemTable ReadTable(const QString& name)
    {
        TMemTable table;
        table.loadFromFile(File(name));
        return table;
    }

    testsupport::ScopedProgramDir m_program;
};

} // namespace

TEST_F(Glazings, LoadsALibraryFile)
{
    const QString path = Write(QStringLiteral("glazings.GL3"), Gl3(kLibrary));
    TGlazingList list;
    QStringList errors;
    EXPECT_FALSE(list.LoadFromFile(path, &errors));   // the repeated identity
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(list.Count(), 3);

    const TGlazing& first = *list.Glazing(0);
    EXPECT_EQ(first.uqID, QStringLiteral("{AAAA-1}"));
    EXPECT_EQ(first.Names, (QStringList{"Double", "Zweifach", "Double", "Doppio"}));
    EXPECT_EQ(first.Gg, 0.57);
    EXPECT_EQ(first.Gp, 0.63);
    EXPECT_EQ(first.U, 1.1);                           // the first row is kept
    EXPECT_EQ(first.TLum, 0.8);
    EXPECT_EQ(first.Type, gtWindow);
    EXPECT_EQ(first.SrcType, gsStandard);
    EXPECT_EQ(first.Supplier, QStringLiteral("Sup"));
    EXPECT_EQ(first.Owner(), &list);

    EXPECT_EQ(list.GetNormName(1), QStringLiteral("EN673/EN410"));
    EXPECT_EQ(list.GetNormName(2), QStringLiteral("EN673/DIN67507"));
    EXPECT_EQ(list.GetNormName(0), QStringLiteral("autre"));
    EXPECT_EQ(list.GetNormName(7), QStringLiteral("unk"));

    // By identity in any letter case, else by a name of any language.
    EXPECT_EQ(list.FindGlazing(QStringLiteral(" {bbbb-2} ")), list.Glazing(1));
    EXPECT_EQ(list.FindGlazing(QStringLiteral("kapillar")), list.Glazing(2));
    EXPECT_EQ(list.FindGlazing(QStringLiteral("Kapil")), nullptr);
    EXPECT_EQ(list.FindGlazing(QStringLiteral("  ")), nullptr);

    // Loading the same file again adds nothing and reports it.
    EXPECT_FALSE(list.LoadFromFile(path, &errors));
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(Glazings, UnreadableFilesLoadNothing)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"unknown field type", "uqid:Strange,U:Float\r\n\"X\",1\r\n"},
        {"integer field holding text", Gl3("\"X\",\"a\",\"b\",\"c\",\"d\",0.5,0.5,1,0.5,one,1,1,\"\",\"\"\r\n")},
        {"quoted cell never closed", Gl3("\"X\",\"a\",\"b\r\n")},
        {"no identity field", "U:Float,Gg:Float\r\n1,0.5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Write(QStringLiteral("bad.GL3"), c.bytes);
        QStringList traced;
        TGlazingList list(nullptr, [&traced](const QString&, const QString& m) { traced << m; });
        QStringList errors;
        EXPECT_FALSE(list.LoadFromFile(path, &errors));
        EXPECT_EQ(list.Count(), 0);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(path)) << errors[0].toStdString();
        EXPECT_TRUE(traced.contains(errors[0]));
    }
}

TEST_F(Glazings, ARowThatDoesNotConvertIsLeftOut)
{
    // "GlzType" declared as text: the first row's value is not a number.
    const QString path = Write(QStringLiteral("typed.GL3"),
                               "uqid:String,display-fr:String,U:Float,GlzType:String\r\n"
                               "\"A\",\"Deux\",1.1,\"deux\"\r\n"
                               "\"B\",\"Un\",1.2,\"1\"\r\n");
    TGlazingList list;
    QStringList errors;
    EXPECT_FALSE(list.LoadFromFile(path, &errors));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Glazing(0)->uqID, QStringLiteral("{B}"));
    EXPECT_EQ(list.Glazing(0)->Type, gtWindow);
    EXPECT_EQ(list.Glazing(0)->GetName(1), QString());   // no German field
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(path));
}

TEST_F(Glazings, UserFileKeepsEveryRow)
{
    Write(QStringLiteral("glazings.GL3"), Gl3(kLibrary));
    TGlazingList list;
    TGlazing mine(&list);
    mine.uqID = QStringLiteral("{USER-1}");
    mine.Names = {"Mien", "Meins", "Mine", "Mio"};
    mine.Gg = 0.5;
    mine.Gp = 0.55;
    mine.U = 0.9;
    mine.TLum = 0.7;
    mine.Type = gtWindow | gtTranslucentInsulation;
    mine.SrcType = gsUser;
    mine.idNorme = 2;
    mine.Supplier = QStringLiteral("Atelier \"Verre\", Sion");

    // A new user file takes the fields of the library file and none of its rows.
    QString error;
    ASSERT_TRUE(list.SaveUserGlazing(mine, &error)) << error.toStdString();
    TMemTable saved = ReadTable(QStringLiteral("customs.GL3"));
    EXPECT_EQ(saved.fieldNames(), ReadTable(QStringLiteral("glazings.GL3")).fieldNames());
    EXPECT_EQ(saved.rowCount(), 1);
    EXPECT_EQ(saved.asText(0, "uqid"), QStringLiteral("USER-1"));

    // Storing it again updates its row; "Norme" is left as it was.
    saved.setText(0, "Norme", QStringLiteral("kept"));
    saved.saveToFile(File(QStringLiteral("customs.GL3")));
    mine.U = 0.8;
    ASSERT_TRUE(list.SaveUserGlazing(mine));
    TGlazing other(&list);
    other.uqID = QStringLiteral("{USER-2}");
    other.SetAllNames(QStringLiteral("Autre"));
    ASSERT_TRUE(list.SaveUserGlazing(other));
    saved = ReadTable(QStringLiteral("customs.GL3"));
    ASSERT_EQ(saved.rowCount(), 2);
    EXPECT_EQ(saved.asFloat(0, "U"), 0.8);
    EXPECT_EQ(saved.asText(0, "Norme"), QStringLiteral("kept"));

    // Read back as a library file, the glazing is the one stored.
    TGlazingList reread;
    ASSERT_TRUE(reread.LoadFromFile(File(QStringLiteral("customs.GL3"))));
    const TGlazing* back = reread.FindGlazing(QStringLiteral("{user-1}"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Names, mine.Names);
    EXPECT_EQ(back->Gg, mine.Gg);
    EXPECT_EQ(back->Gp, mine.Gp);
    EXPECT_EQ(back->U, 0.8);
    EXPECT_EQ(back->TLum, mine.TLum);
    EXPECT_EQ(back->Type, mine.Type);
    EXPECT_EQ(back->SrcType, gsUser);
    EXPECT_EQ(back->idNorme, 2);
    EXPECT_EQ(back->Supplier, mine.Supplier);
    EXPECT_EQ(reread.GetNormName(2), QStringLiteral("kept"));
}

// A user file cut in the middle of a row: the row is told and left out, and
// a save keeps it as written, the new glazing standing before it (a quote
// left open would take in whatever follows).
TEST_F(Glazings, AUserFileRowCutShortIsKeptAsWritten)
{
    const QByteArray whole = "\"U-1\",\"a\",\"b\",\"c\",\"d\",0.5,0.5,1,0.5,1,8,0,\"\",\"\"\r\n";
    const QByteArray cut = "\"U-2\",\"a\",\"b";
    const QByteArray damaged = Gl3((whole + cut).constData());
    const QString path = Write(QStringLiteral("customs.GL3"), damaged);
    TGlazingList list;
    QStringList errors;
    EXPECT_FALSE(list.LoadFromFile(path, &errors));
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("ligne 3"))) << errors[0].toStdString();
    TGlazing mine(&list);
    mine.uqID = QStringLiteral("{MINE}");
    QString error;
    ASSERT_TRUE(list.SaveUserGlazing(mine, &error)) << error.toStdString();
    const QByteArray saved = testsupport::ReadBytes(path);
    EXPECT_TRUE(saved.startsWith(Gl3(whole.constData()))) << saved.constData();
    EXPECT_TRUE(saved.endsWith("\r\n" + cut)) << saved.constData();
    TGlazingList reread;
    reread.LoadFromFile(path);
    EXPECT_NE(reread.FindGlazing(QStringLiteral("{MINE}")), nullptr);
    EXPECT_NE(reread.FindGlazing(QStringLiteral("{U-1}")), nullptr);
}

// A row of the user's file that gives no figure for U, g, g at normal
// incidence or the light transmittance is told at start at its file, line
// and caption and left out; a store of a glazing of its identity adds a row
// of its own, and the row stays as written.
TEST_F(Glazings, AUserFileRowLackingAFigureIsToldAndKeptAsWritten)
{
    const QByteArray whole = "\"U-1\",\"a\",\"b\",\"c\",\"d\",0.5,0.5,1,0.5,1,8,0,\"\",\"\"\r\n";
    const struct {
        const char* what;
        QByteArray row;
        QString caption;
    } cases[] = {
        {"U", "\"U-2\",\"a\",\"b\",\"c\",\"d\",0.5,0.5,,0.5,1,8,0,\"\",\"\"\r\n", QStringLiteral("U\u00a0: coefficient")},
        {"g", "\"U-2\",\"a\",\"b\",\"c\",\"d\",,0.5,1,0.5,1,8,0,\"\",\"\"\r\n", QStringLiteral("Gg\u00a0: transmission")},
        {"g normal", "\"U-2\",\"a\",\"b\",\"c\",\"d\",0.5,,1,0.5,1,8,0,\"\",\"\"\r\n", QStringLiteral("Gp\u00a0: transmission")},
        {"light", "\"U-2\",\"a\",\"b\",\"c\",\"d\",0.5,0.5,1,,1,8,0,\"\",\"\"\r\n", QStringLiteral("TLum\u00a0: coefficient")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray written = Gl3((whole + c.row).constData());
        const QString path = Write(QStringLiteral("customs.GL3"), written);
        TGlazingList list;
        QStringList errors;
        EXPECT_FALSE(list.LoadFromFile(path, &errors));
        EXPECT_EQ(list.FindGlazing(QStringLiteral("{U-2}")), nullptr);
        EXPECT_NE(list.FindGlazing(QStringLiteral("{U-1}")), nullptr);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ligne 3")) && errors[0].contains(c.caption)
                    && errors[0].contains(QStringLiteral("customs.GL3")))
            << errors[0].toStdString();
        TGlazing given(&list);
        given.uqID = QStringLiteral("{U-2}");
        given.U = 2;
        QString error;
        ASSERT_TRUE(list.SaveUserGlazing(given, &error)) << error.toStdString();
        const QByteArray saved = testsupport::ReadBytes(path);
        EXPECT_TRUE(saved.startsWith(written)) << saved.constData();
        ASSERT_TRUE(list.RemoveUserGlazing(QStringLiteral("{U-2}"), &error)) << error.toStdString();
        EXPECT_EQ(testsupport::ReadBytes(path), written);
    }
}

// A user file whose rows give no identity cannot be taken: told at start,
// and neither a store nor a delete writes over it.
TEST_F(Glazings, AUserFileWithoutIdentitiesIsNeverWritten)
{
    const QByteArray written = "display-fr:String,U:Float\r\n\"Le mien\",0.9\r\n";
    const QString path = Write(QStringLiteral("customs.GL3"), written);
    TGlazingList list;
    QStringList errors;
    EXPECT_FALSE(list.LoadFromFile(path, &errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("uqid"))) << errors[0].toStdString();
    TGlazing mine(&list);
    mine.uqID = QStringLiteral("{MINE}");
    QString error;
    EXPECT_FALSE(list.SaveUserGlazing(mine, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("uqid"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(list.RemoveUserGlazing(QStringLiteral("{MINE}"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("uqid"))) << error.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(path), written);
}

// A row that gives its identity with braces is the row of that identity:
// given after the same identity without them, it is a row given twice, told
// and not taken.
TEST_F(Glazings, AnIdentityWithItsBracesIsGivenTwice)
{
    const QString path = Write(QStringLiteral("customs.GL3"),
                               "uqid:String,display-fr:String,U:Float\r\n"
                               "\"0E0E\",\"Le mien\",1.1\r\n"
                               "\"{0e0e}\",\"Le mien\",1.4\r\n");
    TGlazingList list;
    QStringList errors;
    EXPECT_FALSE(list.LoadFromFile(path, &errors));
    EXPECT_EQ(errors.size(), 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FindGlazing(QStringLiteral("{0E0E}"))->U, 1.1);
}

// A delete takes out the row the run took, the first of its identity with
// or without braces; a row given again under it, told at the start as kept
// as written, stays as written (and is the entry of the next start).
TEST_F(Glazings, ADeleteTakesOutOnlyTheRowTheRunTook)
{
    const struct {
        const char* what;
        QByteArray taken;   // the first row of the identity
        QByteArray again;   // the row given again
    } cases[] = {
        {"the same identity", "\"0E0E\",\"Le mien\",1.1\r\n", "\"0E0E\",\"Le mien\",1.4\r\n"},
        {"braced first", "\"{0E0E}\",\"Le mien\",1.1\r\n", "\"0e0e\",\"Le mien\",1.4\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray head = "uqid:String,display-fr:String,U:Float\r\n";
        const QString path = Write(QStringLiteral("customs.GL3"), head + c.taken + c.again);
        TGlazingList list;
        QStringList errors;
        list.LoadFromFile(path, &errors);
        ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        const TGlazing* mine = list.FindGlazing(QStringLiteral("{0E0E}"));
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->U, 1.1);
        QString error;
        ASSERT_TRUE(list.RemoveUserGlazing(mine->uqID, &error)) << error.toStdString();
        EXPECT_EQ(testsupport::ReadBytes(path), head + c.again);
    }
}

TEST_F(Glazings, UserFileWithoutALibraryFile)
{
    TGlazingList list;
    TGlazing mine(&list);
    mine.uqID = QStringLiteral("{LONE}");
    mine.SetAllNames(QStringLiteral("Seul"));
    mine.U = 1.3;
    ASSERT_TRUE(list.SaveUserGlazing(mine));
    TGlazingList reread;
    ASSERT_TRUE(reread.LoadFromFile(File(QStringLiteral("customs.GL3"))));
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Glazing(0)->U, 1.3);
    EXPECT_EQ(reread.Glazing(0)->GetName(3), QStringLiteral("Seul"));
}

TEST_F(Glazings, ProjectBlockRoundTrip)
{
    Write(QStringLiteral("glazings.GL3"), Gl3(kLibrary));
    TGlazingList source;
    ASSERT_FALSE(source.LoadFromFile(File(QStringLiteral("glazings.GL3"))));
    auto project = std::make_unique<TGlazing>(&source);
    project->uqID = QStringLiteral("{PROJ-1}");
    project->Names = {"", "Projektglas", "", "Vetro"};
    project->Gg = 0.52;
    project->Gp = 0.58;
    project->U = 0.95;
    project->TLum = 0.74;
    project->Type = gtWindow;
    project->SrcType = gsUser;
    project->idNorme = 1;
    project->Supplier = QStringLiteral("Verrier");
    const QString projectId = project->uqID;
    source.AddObject(projectId, std::move(project));

    TBlockWriter writer;
    writer.WriteLine(QStringLiteral("BEGIN GLAZINGS"));
    source.FindGlazing(QStringLiteral("{AAAA-1}"))->WriteBlock(writer);
    source.FindGlazing(QStringLiteral("{PROJ-1}"))->WriteBlock(writer);
    writer.WriteLine(QStringLiteral("  BEGIN"));                  // no identity: dropped
    writer.WriteLine(QStringLiteral("    Kie=3"));
    writer.WriteLine(QStringLiteral("  END"));
    writer.WriteLine(QStringLiteral("END"));
    writer.WriteLine(QStringLiteral("BEGIN METEO"));
    const QStringList expected = {
        "  BEGIN {PROJ-1}", "    display-fr=", "    display-de=Projektglas", "    display-en=",
        "    display-it=Vetro", "    Gg=0.52", "    Gp=0.58", "    Kie=0.95", "    TLum=0.74",
        "    Type=1", "    SrcType=8", "    idNorme=1", "    Supplier=Verrier", "  END"};
    EXPECT_EQ(writer.Lines().mid(15, 14), expected);

    // The reading library holds {AAAA-1} with other values: its copy wins.
    TGlazingList target;
    auto library = std::make_unique<TGlazing>(&target);
    library->uqID = QStringLiteral("{AAAA-1}");
    library->U = 2.5;
    const QString libraryId = library->uqID;
    target.AddObject(libraryId, std::move(library));
    TMemTable table;
    TGlazingList::DefineGlazingTable(table);

    TBlockReader reader(writer.Lines().mid(1), 2, QStringLiteral("test.bld"));
    target.ReadBlock(reader, &table);
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("BEGIN METEO"));
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.FindGlazing(QStringLiteral("{AAAA-1}"))->U, 2.5);

    const TGlazing* read = target.FindGlazing(QStringLiteral("{PROJ-1}"));
    ASSERT_NE(read, nullptr);
    // Empty names take the first name given; the origin becomes "project".
    EXPECT_EQ(read->Names, (QStringList{"Projektglas", "Projektglas", "Projektglas", "Vetro"}));
    EXPECT_EQ(read->Gg, 0.52);
    EXPECT_EQ(read->Gp, 0.58);
    EXPECT_EQ(read->U, 0.95);
    EXPECT_EQ(read->TLum, 0.74);
    EXPECT_EQ(read->Type, gtWindow);
    EXPECT_EQ(read->SrcType, gsProject);
    EXPECT_EQ(read->idNorme, 1);
    EXPECT_EQ(read->Supplier, QStringLiteral("Verrier"));

    // Stored in the user file at once, and listed in the table.
    TGlazingList reread;
    ASSERT_TRUE(reread.LoadFromFile(File(QStringLiteral("customs.GL3"))));
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Glazing(0)->uqID, QStringLiteral("{PROJ-1}"));
    EXPECT_EQ(reread.Glazing(0)->SrcType, gsProject);
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(TGlazingList::RowGlazing(table, 0), read);
    EXPECT_EQ(table.asText(0, "Name"), QStringLiteral("Projektglas"));
}

// A figure of a glazing sub-block that does not read is given back with the
// figure taken in its place (the library's for a glazing it holds, from the
// shipped library or not, else 0); a new glazing that holds one stays out of
// the user's file, and a figure that reads otherwise than the library's is
// given back as the library's copy.
TEST_F(Glazings, FiguresThatDoNotReadAreGivenBackAndKeptFromTheUserFile)
{
    TGlazingList lib;
    auto shipped = std::make_unique<TGlazing>(&lib);
    shipped->uqID = QStringLiteral("{AAAA-1}");
    shipped->Names = {"Double", "Double", "Double", "Double"};
    shipped->U = 1.1;
    shipped->Gg = 0.5;
    shipped->SrcType = gsStandard;
    lib.AddObject(QStringLiteral("{AAAA-1}"), std::move(shipped));
    QStringList copies;
    TBlockReader reader({"  BEGIN {AAAA-1}", "    display-fr=Double du projet", "    Kie=1,1", "    Gg=0.6", "    Gp=0",
                         "    TLum=0", "  END",
                         "  BEGIN {NEW-1}", "    display-fr=Neuf", "    Kie=0.9", "    Gg=nan", "    Gp=0.6", "    TLum=0.7",
                         "  END",
                         "  BEGIN {NEW-2}", "    display-fr=Lisible", "    Kie=0.8", "    Gg=0.5", "    Gp=0.6",
                         "    TLum=0.7", "  END", "END"},
                        2, QStringLiteral("test.bld"));
    lib.ReadBlock(reader, nullptr, &copies);
    EXPECT_EQ(copies, QStringList({"Unread", "Glazing", "{AAAA-1}", "", "Double du projet", "Kie", "1,1", "1.1",  //
                                   "Copy", "Glazing", "{AAAA-1}", "Standard", "Double du projet", "Gg", "0.6", "0.5",
                                   "Unread", "Glazing", "{NEW-1}", "", "Neuf", "Gg", "nan", "0"}))
        << copies.join(u'|').toStdString();
    ASSERT_NE(lib.FindGlazing(QStringLiteral("{NEW-1}")), nullptr);
    EXPECT_EQ(lib.FindGlazing(QStringLiteral("{NEW-1}"))->Gg, 0);
    TGlazingList user;
    user.LoadFromFile(File(QStringLiteral("customs.GL3")));
    EXPECT_NE(user.FindGlazing(QStringLiteral("{NEW-2}")), nullptr);
    EXPECT_EQ(user.FindGlazing(QStringLiteral("{NEW-1}")), nullptr);
}

TEST_F(Glazings, MatchesSbemGlass)
{
    TMemTable table;
    TGlazingList::DefineGlazingTable(table);
    TGlazingList list;
    auto existing = std::make_unique<TGlazing>(&list);
    existing->uqID = TGlazing::NewUqID();
    existing->SetAllNames(QStringLiteral("Double 1"));
    existing->U = 1.1;
    existing->Gg = 0.6;
    existing->TLum = 0.8;
    TGlazing* double1 = existing.get();
    const QString existingId = existing->uqID;
    list.AddObject(existingId, std::move(existing));

    EXPECT_EQ(list.MatchSbemGlazing(QStringLiteral(" Double "), &table, 1.1004, 0.6, 0.8), double1);
    EXPECT_EQ(list.MatchSbemGlazing(QStringLiteral("  "), &table, 1.1, 0.6, 0.8), nullptr);
    EXPECT_EQ(list.Count(), 1);

    TGlazing* made = list.MatchSbemGlazing(QStringLiteral("Double"), &table, 1.1, 0.62, 0.8);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(0), QStringLiteral("Double 2"));
    EXPECT_EQ(made->GetName(3), QStringLiteral("Double 2"));
    EXPECT_EQ(made->Gg, 0.62);
    EXPECT_EQ(made->Gp, 0.689);
    EXPECT_EQ(made->U, 1.1);
    EXPECT_EQ(made->TLum, 0.8);
    EXPECT_EQ(made->Type, gtWindow);
    EXPECT_EQ(made->SrcType, gsProject);
    EXPECT_EQ(made->idNorme, 0);
    EXPECT_EQ(made->Supplier, QStringLiteral("SBEM File"));
    EXPECT_TRUE(made->uqID.startsWith(u'{') && made->uqID.endsWith(u'}'));
    EXPECT_EQ(list.Count(), 2);
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(TGlazingList::RowGlazing(table, 0), made);
    TGlazingList stored;
    ASSERT_TRUE(stored.LoadFromFile(File(QStringLiteral("customs.GL3"))));
    EXPECT_NE(stored.FindGlazing(made->uqID), nullptr);

    // Without any name of that beginning the name is kept as given.
    TGlazing* plain = list.MatchSbemGlazing(QStringLiteral("Simple"), nullptr, 5.8, 0.6, 0.9);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetName(0), QStringLiteral("Simple"));
    EXPECT_EQ(plain->Gp, 0.667);
    EXPECT_EQ(table.rowCount(), 1);                       // no table given
}

TEST_F(Glazings, FillsTheGlazingTableByType)
{
    Write(QStringLiteral("glazings.GL3"), Gl3(kLibrary));
    TGlazingList list;
    list.LoadFromFile(File(QStringLiteral("glazings.GL3")));
    TMemTable table;
    TGlazingList::DefineGlazingTable(table);
    ASSERT_EQ(table.fieldCount(), 18);

    list.FillTable(table, gtTranslucentInsulation);
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.asText(0, "Name"), QStringLiteral("Capillaire"));
    EXPECT_EQ(table.asInt(0, "Type_GLZ2"), 2);
    EXPECT_EQ(table.asInt(0, "Type_GLZ1"), 0);
    EXPECT_TRUE(table.asBool(0, "TGLZ2"));
    EXPECT_TRUE(table.asBool(0, "Locked"));
    EXPECT_EQ(table.asText(0, "Norme"), QStringLiteral("autre"));

    // Only the shipped rows are locked: the user's file holds a glazing met
    // in a project, the user's to modify.
    Write(QStringLiteral("customs.GL3"),
          Gl3("\"DDDD-4\",\"Vitrage du projet\",\"Projektglas\",\"Project\",\"Progetto\",0.5,0.55,1.3,0.7,1,4,0,\"\",\"\"\r\n"));
    list.LoadFromFile(File(QStringLiteral("customs.GL3")));
    list.FillTable(table, 255);
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.asText(0, "Name"), QStringLiteral("Capillaire"));   // sorted by name
    EXPECT_EQ(table.asText(1, "Name"), QStringLiteral("Double"));
    EXPECT_EQ(table.asText(2, "Name"), QStringLiteral("Triple"));
    EXPECT_EQ(table.asText(2, "uqId"), QStringLiteral("{BBBB-2}"));
    EXPECT_TRUE(table.asBool(2, "Locked"));
    EXPECT_EQ(table.asFloat(2, "U"), 0.6);
    EXPECT_EQ(TGlazingList::RowGlazing(table, 2), list.Glazing(1));
    EXPECT_EQ(table.asText(3, "uqId"), QStringLiteral("{DDDD-4}"));
    EXPECT_EQ(table.asInt(3, "SrcType"), gsProject);
    EXPECT_FALSE(table.asBool(3, "Locked"));

    // A glazing whose kinds share no bit with the mask gets no row: mask 0
    // lists nothing.
    list.FillTable(table, 0);
    EXPECT_EQ(table.rowCount(), 0);
    list.AppendTableRow(table, 0, list.Glazing(1));
    list.AppendTableRow(table, gtCollector, list.Glazing(1));
    EXPECT_EQ(table.rowCount(), 0);
    list.AppendTableRow(table, gtWindow | gtCollector, list.Glazing(1));
    EXPECT_EQ(table.rowCount(), 1);
}

TEST_F(Glazings, TableNamesFollowTheLanguage)
{
    Write(QStringLiteral("glazings.GL3"), Gl3(kLibrary));
    TTranslater translator(nullptr, 0, false);
    translator.Languages() = {"fr=Français", "de=Deutsch", "en=English", "it=Italian"};
    TGlazingList list(&translator);
    list.LoadFromFile(File(QStringLiteral("glazings.GL3")));
    TMemTable table;
    TGlazingList::DefineGlazingTable(table);
    list.FillTable(table, 255);
    EXPECT_EQ(table.asText(0, "Name"), QStringLiteral("Capillaire"));

    // The names change language; the rows keep the order the table had (here
    // by falling U, as a user may have sorted it) and its filter.
    table.sortOn(QStringLiteral("U"), true);
    table.setFilter([](const TMemTable& t, int row) { return t.asFloat(row, "U") < 1; });
    const std::vector<int> visible = table.visibleRows();
    translator.SetLanguage(1);
    list.RefreshTableNames(table);
    const QStringList german = {table.asText(0, "Name"), table.asText(1, "Name"),
                                table.asText(2, "Name")};
    EXPECT_EQ(german, (QStringList{"Zweifach", "Kapillar", "Dreifach"}));
    EXPECT_EQ(TGlazingList::RowGlazing(table, 0)->uqID, QStringLiteral("{AAAA-1}"));
    EXPECT_TRUE(table.isFiltered());
    EXPECT_EQ(visible, (std::vector<int>{1, 2}));
    EXPECT_EQ(table.visibleRows(), visible);
}

TEST(GlazingSampleData, ShippedGlazingsLoadCleanly)
{
    const QDir folder(testsupport::SourcePath(QStringLiteral("data/GLZ")));
    const QStringList files = folder.entryList({QStringLiteral("*.GL3")}, QDir::Files);
    ASSERT_TRUE(files.contains(QStringLiteral("glazings.GL3")));
    TGlazingList list;
    QStringList errors;
    for (const QString& file : files)
        EXPECT_TRUE(list.LoadFromFile(folder.filePath(file), &errors)) << file.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // The stand-in for unknown identities, and every type bit.
    EXPECT_NE(list.FindGlazing(QStringLiteral("{433E0CD6-4041-405F-A778-90076EC7A0DB}")), nullptr);
    int types = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TGlazing& g = *list.Glazing(i);
        SCOPED_TRACE(g.GetName(0).toStdString());
        types |= g.Type;
        for (int language = 0; language < 4; ++language)
            EXPECT_FALSE(g.GetName(language).isEmpty());
        EXPECT_NE(list.GetNormName(g.idNorme), QStringLiteral("unk"));
        EXPECT_GT(g.TLum, 0);
        EXPECT_LE(g.TLum, 1);
        if (g.Type & gtCollector)
            continue;                      // Gg and U are collector coefficients
        EXPECT_GT(g.U, 0.3);
        EXPECT_LT(g.U, 6);
        EXPECT_GT(g.Gg, 0);
        EXPECT_LE(g.Gg, g.Gp);
        EXPECT_LT(g.Gp, 1);
    }
    EXPECT_EQ(types, gtWindow | gtTranslucentInsulation | gtCollector);
}
