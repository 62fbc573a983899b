// Reading and writing the project file: header, blocks, errors, atomic save
// and the backup copy.
#include "ShellFixture.h"

#include "uElemBuilding.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uModels.h"
#include "zones/uElemZoneHeated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>


namespace {

// A building block whose name carries an escaped "%": read unescaped only
// from files of version 2 or more.
QStringList BuildingBlock(const QString& begin = QStringLiteral("BEGIN BUILDING"),
                          const QString& end = QStringLiteral("END"))
{
    // The name is written with a doubled "%" so that the tests can tell the two readings apart:
    // from version 2 on it reads as "Villa 100%", below that it stays "Villa 100%%". Callers take
    // mid(0, 3) to drop the END line.
    return {begin, QStringLiteral("  guid             = 0E1D1F3A-5F3C-4B7E-9F1D-0A1B2C3D4E5F"),
            QStringLiteral("  Name             = Villa 100%%"), end};
}

// The three fixed lines always come first. The version line is appended only when it is non-empty,
// so Header("") gives a file with no FILE_VERSION at all, which the first case expects to read as
// version -1.
QStringList Header(const QString& versionLine)
{
    QStringList lines{QStringLiteral("# HEADING helvora 5.5 (build 1)"), QStringLiteral("PRG_VERSION=5.5 (build 1)"),
                      QStringLiteral("WRITEN_DATE=2026.01.02 10:00")};
    if (!versionLine.isEmpty())
        lines << versionLine;
    return lines;
}

class ProjectFileTest : public ShellTest {};

} // namespace

// Each case is traced the same way. "FILE_VERSION= 2" gives version 2 and the unescaped "Villa
// 100%". "FILE_VERSION =2" is not recognised as a version, so the version stays -1 and the name
// keeps its "%%".
TEST_F(ProjectFileTest, FileVersionDecidesWhetherValuesAreUnescaped)
{
    struct Case {
        const char* line;     // header line ("" = none)
        int version;
        const char* name;
    };
    const Case cases[] = {
        {"", -1, "Villa 100%%"},
        {"FILE_VERSION=1", 1, "Villa 100%%"},
        {"FILE_VERSION=2", 2, "Villa 100%"},
        {"FILE_VERSION= 2", 2, "Villa 100%"},        // blanks after "=" are allowed
        {"file_version=2", 2, "Villa 100%"},         // the key in any case
        {"FILE_VERSION =2", -1, "Villa 100%%"},      // a blank before "=": no number
        {"FILE_VERSION=two", -1, "Villa 100%%"},
    };
    TdmHelvora& dm = Module();
    // Each case opens its file over the project left by the previous case, so a stale version or
    // name would show up as a mismatch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString file = WriteProject(QStringLiteral("v.bld"), Header(QString::fromLatin1(c.line)) + BuildingBlock());
        dm.OpenProject(file, 0);
        ASSERT_NE(dm.Building(), nullptr);
        EXPECT_EQ(dm.FileVersion(), c.version);
        EXPECT_EQ(dm.Building()->Name(), QString::fromLatin1(c.name));
        // Reading never marks the tree modified, even when unescaping changed the stored name.
        EXPECT_FALSE(dm.Building()->IsTreeModified());
    }
}

TEST_F(ProjectFileTest, BlockNamesAreReadInAnyCase)
{
    // The keywords are in mixed case, and the building's BEGIN line has a leading tab and extra
    // blanks. The test expects each of them to be recognised.
    const QString file = WriteProject(
        QStringLiteral("case.bld"),
        Header(QStringLiteral("FILE_VERSION=2"))
            + QStringList{QStringLiteral("begin Models"), QStringLiteral("  begin Wall"),
                          QStringLiteral("    Name = Mur type"), QStringLiteral("  end"), QStringLiteral("end")}
            + BuildingBlock(QStringLiteral("\tBegin  building "), QStringLiteral("End")));
    TdmHelvora& dm = Module();
    dm.OpenProject(file, 0);
    ASSERT_NE(dm.Building(), nullptr);
    EXPECT_EQ(dm.Building()->Name(), QStringLiteral("Villa 100%"));
    // Exactly one model is read from the lower-case "begin Models" block.
    ASSERT_EQ(dm.Models().Count(), 1);
    EXPECT_EQ(dm.Models().Entry(0)->Model()->Name(), QStringLiteral("Mur type"));
}

TEST_F(ProjectFileTest, UnknownBlockIsSkippedLineByLineAndKnownBlocksInsideAreRead)
{
    // The EXTRAS block's END comes only after the building block, so the building is read while
    // the unknown block is still open. The FILE_VERSION line inside the unknown block is still
    // taken as a header line.
    const QString file = WriteProject(
        QStringLiteral("unknown.bld"),
        Header(QStringLiteral("FILE_VERSION=2"))
            + QStringList{QStringLiteral("BEGIN EXTRAS"), QStringLiteral("  colour = blue"),
                          QStringLiteral("  FILE_VERSION=1")}   // inside the unknown block: a header line
            + BuildingBlock() + QStringList{QStringLiteral("END")});
    TdmHelvora& dm = Module();
    dm.OpenProject(file, 0);
    ASSERT_NE(dm.Building(), nullptr);
    // The FILE_VERSION=1 line inside the unknown block replaces the header's 2. The name then
    // keeps its "%%", which shows that the version in force when the building is read decides the
    // unescaping.
    EXPECT_EQ(dm.FileVersion(), 1);
    EXPECT_EQ(dm.Building()->Name(), QStringLiteral("Villa 100%%"));
}

// Every case first opens a good project, so the checks show that a failed read also discards the
// project that was open before it.
TEST_F(ProjectFileTest, FailedReadClosesTheProjectAndRaises)
{
    TdmHelvora& dm = Module();
    const QString good = WriteProject(QStringLiteral("good.bld"), Header(QStringLiteral("FILE_VERSION=2")) + BuildingBlock());
    struct Case {
        const char* what;
        QStringList lines;
    };
    // The damaged keywords are "BEGlN" with a lower-case l, "BEG1N" with a digit, "ENF", and a
    // value line with no "=". Each of them must make the whole read fail.
    const Case cases[] = {
        {"no building block", Header(QStringLiteral("FILE_VERSION=2"))},
        {"unknown element keyword",
         Header(QStringLiteral("FILE_VERSION=2"))
             + QStringList{QStringLiteral("BEGIN BUILDING"), QStringLiteral("  BEGIN SPACESHIP"),
                           QStringLiteral("  END"), QStringLiteral("END")}},
        {"two buildings", Header(QStringLiteral("FILE_VERSION=2")) + BuildingBlock() + BuildingBlock()},
        {"building not ended", Header(QStringLiteral("FILE_VERSION=2")) + BuildingBlock().mid(0, 3)},
        {"models block not ended",
         Header(QStringLiteral("FILE_VERSION=2"))
             + QStringList{QStringLiteral("BEGIN MODELS"), QStringLiteral("  BEGIN WALL"), QStringLiteral("  END")}},
        {"damaged BEGIN line among the header lines",
         Header(QStringLiteral("FILE_VERSION=2")) + BuildingBlock(QStringLiteral("BEGlN BUILDING"))},
        {"damaged line in the glazings block",
         Header(QStringLiteral("FILE_VERSION=2"))
             + QStringList{QStringLiteral("BEGIN GLAZINGS"), QStringLiteral("  BEG1N {G1}"),
                           QStringLiteral("    Kie=1.1"), QStringLiteral("  END"), QStringLiteral("END")}
             + BuildingBlock()},
        {"glazing block not ended",
         Header(QStringLiteral("FILE_VERSION=2"))
             + QStringList{QStringLiteral("BEGIN GLAZINGS"), QStringLiteral("  BEGIN {G1}"), QStringLiteral("    Kie=1.1")}},
        {"damaged line in the materials block",
         Header(QStringLiteral("FILE_VERSION=2"))
             + QStringList{QStringLiteral("BEGIN MATERIALS"), QStringLiteral("  BEGIN M1"),
                           QStringLiteral("    Conductivity 1.8"), QStringLiteral("  END"), QStringLiteral("END")}
             + BuildingBlock()},
        {"damaged line in the climate block",
         Header(QStringLiteral("FILE_VERSION=2"))
             + QStringList{QStringLiteral("BEGIN METEO"), QStringLiteral("  station=Nowhere"),
                           QStringLiteral("  ENF")}
             + BuildingBlock()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm.OpenProject(good, 0);
        ASSERT_NE(dm.Building(), nullptr);
        // The same bad file name is overwritten for each case.
        const QString bad = WriteProject(QStringLiteral("bad.bld"), c.lines);
        EXPECT_THROW(dm.OpenProject(bad, 0), EHelvora);
        // After the throw, every piece of project state is reset: no building, no file name,
        // version -1, no GUIDs counted and an empty model list.
        EXPECT_EQ(dm.Building(), nullptr);
        EXPECT_TRUE(dm.ProjectFileName().isEmpty());
        EXPECT_EQ(dm.FileVersion(), -1);
        EXPECT_EQ(dm.GuidCount(), 0);
        EXPECT_TRUE(dm.Models().IsEmpty());
    }
    // A missing file raises EFileError, which is checked apart from the format failures above.
    EXPECT_THROW(dm.OpenProject(File(QStringLiteral("missing.bld")), 0), EFileError);
}

TEST_F(ProjectFileTest, SaveWritesHeaderAndOnlyTheBlocksInUse)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    auto* building = dm.ProjectBuilding();
    ASSERT_NE(building, nullptr);
    // The station is not in the library, and the save still succeeds.
    building->SetStation(QStringLiteral("Nowhere"), false, true, false);   // not in the library
    const QString file = File(QStringLiteral("new.bld"));
    dm.SaveProject(file);

    QStringList lines;
    ASSERT_TRUE(ReadCp1252Lines(file, lines));
    // At least six lines are expected: four header lines, BEGIN BUILDING and the final END.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("# HEADING helvora ") + TdmHelvora::VersionText());
    EXPECT_EQ(lines[1], QStringLiteral("PRG_VERSION=") + TdmHelvora::VersionText());
    // The date line must have a four-digit year and two-digit month, day, hour and minute, laid
    // out like the third line of Header.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^WRITEN_DATE=\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"))
                    .match(lines[2]).hasMatch()) << lines[2].toStdString();
    // A save always writes FILE_VERSION=2, so a saved file is read back with "%%" unescaped.
    EXPECT_EQ(lines[3], QStringLiteral("FILE_VERSION=2"));
    EXPECT_EQ(lines[4], QStringLiteral("BEGIN BUILDING"));
    EXPECT_EQ(lines.last(), QStringLiteral("END"));
    // Saving adopts the target as the project's file name, clears the modified flag and writes
    // CRLF line ends.
    EXPECT_EQ(dm.ProjectFileName(), file);
    EXPECT_FALSE(building->IsTreeModified());
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("\r\n"));
}

TEST_F(ProjectFileTest, SecondSaveKeepsTheFirstVersionAsBak)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    const QString file = File(QStringLiteral("house.bld"));
    const QString bak = File(QStringLiteral("house.bak"));
    dm.Building()->Rename(QStringLiteral("First"));
    dm.SaveProject(file);
    // The first save has no earlier file to copy.
    EXPECT_FALSE(QFileInfo::exists(bak));   // nothing to back up on the first save
    const QByteArray first = testsupport::ReadBytes(file);

    dm.Building()->Rename(QStringLiteral("Second"));
    dm.SaveProject(file);
    // After the second save, the .bak file, named after the project with its extension replaced,
    // holds the exact bytes of the first save.
    EXPECT_EQ(testsupport::ReadBytes(bak), first);
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("Second"));
}

// The backup is the previous file after every save, the file a save replaces
// is never written into, and no other file is left beside them; a project
// saved through a symbolic link keeps the link and backs up its target's
// bytes.
TEST_F(ProjectFileTest, BakHoldsThePreviousVersionAfterEverySave)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    const QString file = File(QStringLiteral("house.bld"));
    const QString bak = File(QStringLiteral("house.bak"));
    QByteArray previous;
    // From the second round on, the backup must equal the bytes the previous round saved.
    for (const char* name : {"First", "Second", "Third"}) {
        dm.Building()->Rename(QString::fromLatin1(name));
        dm.SaveProject(file);
        const QByteArray saved = testsupport::ReadBytes(file);
        EXPECT_TRUE(saved.contains(name));
        if (!previous.isEmpty()) {
            EXPECT_EQ(testsupport::ReadBytes(bak), previous) << name;
        }
        previous = saved;
    }
    // The pattern includes hidden files, so any temporary file left beside the project by the
    // replace would appear in the list.
    EXPECT_EQ(QFileInfo(file).dir().entryList({QStringLiteral("house*")}, QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("house.bak"), QStringLiteral("house.bld")}));

#ifdef Q_OS_UNIX
    const QString link = File(QStringLiteral("link.bld"));
    ASSERT_TRUE(QFile::link(file, link));
    dm.Building()->Rename(QStringLiteral("Fourth"));
    // Saving through link.bld writes into house.bld and leaves link.bld a symbolic link. The
    // backup is named after the link, is a regular file and holds the "Third" bytes, while
    // house.bak still holds "Second".
    dm.SaveProject(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("Fourth"));
    EXPECT_FALSE(QFileInfo(File(QStringLiteral("link.bak"))).isSymLink());
    EXPECT_EQ(testsupport::ReadBytes(File(QStringLiteral("link.bak"))), previous);
    EXPECT_TRUE(testsupport::ReadBytes(bak).contains("Second"));   // untouched
#endif
}

TEST_F(ProjectFileTest, InterruptedSaveKeepsTheOldFileAndTheModifiedFlags)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    const QString file = File(QStringLiteral("house.bld"));
    dm.Building()->Rename(QStringLiteral("Saved"));
    dm.SaveProject(file);
    const QByteArray saved = testsupport::ReadBytes(file);
    // Both the model list and the tree are modified, so the test can check that a failed save
    // keeps both flags.
    dm.Models().NewModel(TElemZoneHeated::StaticClass(), QStringLiteral("Zone type"));
    dm.Building()->Rename(QStringLiteral("Changed"));

    bool raised = false;
    bool savedByCommand = true;
    {
        // Inside this scope the save is expected to fail with EFileError. Leaving the scope lets
        // the later SaveCommand succeed.
        TShortWrites disk(64);
        ASSERT_TRUE(disk.Active());
        try {
            dm.SaveProject(file);
        } catch (const EFileError&) {
            raised = true;
        }
        // The save command tells the user.
        savedByCommand = dm.SaveCommand();
    }
    EXPECT_TRUE(raised);
    EXPECT_FALSE(savedByCommand);
    // The one reported error comes from SaveCommand; the direct SaveProject call threw the error
    // instead of reporting it.
    EXPECT_EQ(port.errors.size(), 1);
    // The failed save left the earlier file byte for byte.
    EXPECT_EQ(testsupport::ReadBytes(file), saved);
    EXPECT_TRUE(dm.Building()->IsTreeModified());
    EXPECT_TRUE(dm.Models().IsModified());
    // The file name is kept, so the retry below saves to the same file.
    EXPECT_EQ(dm.ProjectFileName(), file);

    // Once the disk has room again, the same project saves.
    EXPECT_TRUE(dm.SaveCommand());
    EXPECT_FALSE(dm.Building()->IsTreeModified());
    EXPECT_FALSE(dm.Models().IsModified());
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("Changed"));
}

// The repairs made while reading reach the user in one message after an
// interactive open; a batch open shows nothing.
TEST_F(ProjectFileTest, LoadWarningsAreShownAfterAnInteractiveOpen)
{
    // Reading this model records one warning whose text names "Logement type".
    const QString file = WriteProject(
        QStringLiteral("warn.bld"),
        Header(QStringLiteral("FILE_VERSION=2"))
            + QStringList{QStringLiteral("BEGIN MODELS"), QStringLiteral("  BEGIN ZHABIT = Autre"),
                          QStringLiteral("    Name = Logement type"), QStringLiteral("  END"), QStringLiteral("END")}
            + BuildingBlock());
    TdmHelvora& dm = Module();
    dm.OpenProject(file, 0);
    // Flag 0 opens in batch mode: the warning is recorded but no message is shown.
    EXPECT_EQ(dm.Warnings().size(), 1);
    EXPECT_TRUE(port.asked.filter(QStringLiteral("Message: ")).isEmpty());

    // Opening with ofInteractive shows all the warnings as exactly one message.
    dm.OpenProject(file, TdmHelvora::ofInteractive);
    ASSERT_EQ(dm.Warnings().size(), 1);
    const QStringList shown = port.asked.filter(QStringLiteral("Message: "));
    ASSERT_EQ(shown.size(), 1);
    // The French text quotes the name with guillemets and no-break spaces.
    EXPECT_TRUE(shown.first().contains(QStringLiteral(u"«\u00a0Logement type\u00a0»"))) << shown.first().toStdString();
}

// A block whose END is missing is named where the next block begins: the
// sample house with one END taken out, in French and German. The file is
// refused whole, and the message names the BEGIN line of the block left open
// and the line where the file goes on with another block.
TEST_F(ProjectFileTest, ABlockLeftOpenIsNamed)
{
    UseRealDictionary();
    testsupport::CopySampleLibraries(dir.path());
    const QByteArray maison = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    // Splitting on '\n' leaves a '\r' on each line, hence the "  END\r" searches and the trimmed
    // comparisons.
    const QList<QByteArray> lines = maison.split('\n');
    // The sample's lines (1-based) at which a block ends.
    const auto without = [&lines](int line) {
        QList<QByteArray> kept = lines;
        kept.removeAt(line - 1);
        return kept.join('\n');
    };
    ASSERT_EQ(lines.value(19).trimmed(), "END");
    ASSERT_EQ(lines.value(309).trimmed(), "END");
    ASSERT_EQ(lines.value(344).trimmed(), "END");
    // The search starts at index 21, and adding one gives a 1-based line. If no END is found,
    // indexOf returns -1 and the sum is 0, which ASSERT_GT also rejects.
    const qsizetype firstMaterialEnd = lines.indexOf("  END\r", 21) + 1;
    ASSERT_GT(firstMaterialEnd, 22);
    const QByteArray firstMaterial = lines.value(21).trimmed();
    const qsizetype firstGlazingEnd = lines.indexOf("  END\r", 5) + 1;
    ASSERT_EQ(firstGlazingEnd, 19);
    struct Case {
        QByteArray bytes;
        QByteArray open, next;   // the BEGIN line left open; the line that shows it
    };
    const Case cases[] = {
        {without(310), "BEGIN MATERIALS", "BEGIN METEO"},
        {without(20), "BEGIN GLAZINGS", "BEGIN MATERIALS"},
        {without(345), "BEGIN METEO", "BEGIN BUILDING"},
        {without(int(firstMaterialEnd)), firstMaterial, lines.value(firstMaterialEnd).trimmed()},
        // The sample's one glazing without its END: the block's END closes
        // it, and the glazings block is the one still open.
        {without(int(firstGlazingEnd)), "BEGIN GLAZINGS", "BEGIN MATERIALS"},
        // Without its climate block either: the building's own lines come next.
        {without(310).replace(maison.mid(maison.indexOf("BEGIN METEO"),
                                         maison.indexOf("BEGIN BUILDING") - maison.indexOf("BEGIN METEO")),
                              QByteArray()),
         "BEGIN MATERIALS", "BEGIN BUILDING"},
    };
    // Language 0 gives the French template and language 1 the German one. %1 is the BEGIN line
    // left open and %2 is the line where another block begins.
    const struct {
        int language;
        const char16_t* text;
    } languages[] = {{0, u"Bloc «\u00a0%1\u00a0» sans fin (END)\u00a0: il est encore ouvert à la ligne «\u00a0%2\u00a0»"},
                     {1, u"Block „%1“ ohne Ende (END): er ist noch offen in der Zeile „%2“"}};
    Restart();
    for (const auto& l : languages) {
        // Every case runs again in each language.
        Module().Translator().SetLanguage(l.language);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.open.toStdString());
            // Each case rewrites the same file.
            const QString file = File(QStringLiteral("open.bld"));
            ASSERT_TRUE(testsupport::WriteBytes(file, c.bytes));
            QString message;
            try {
                Module().OpenProject(file, 0);
            } catch (const std::exception&) {
                // ExceptionMessage turns the caught exception into the translated text compared
                // below.
                message = Module().ExceptionMessage(std::current_exception());
            }
            EXPECT_EQ(Module().Building(), nullptr);
            const QString expected = QString::fromUtf16(l.text).arg(QString::fromLatin1(c.open), QString::fromLatin1(c.next));
            // The check uses startsWith because the message may carry more text after the expected
            // part.
            EXPECT_TRUE(message.startsWith(expected)) << message.toStdString() << "\n" << expected.toStdString();
        }
    }
}
