// Start-up: settings files, the dictionary, the library loaders and the
// project named on the command line.
#include "ShellFixture.h"

#include "uErrors.h"
#include "uMemIniFileEx.h"
#include "uMemTable.h"
#include "uTranslater.h"
#include "libraries/uMeteos.h"

#include <QSettings>

namespace {

// Fixture for start-up tests; its one helper writes a minimal project that the module can open.
class StartupTest : public ShellTest {
protected:
    // Writes the file through WriteProject with a version line and one BUILDING block named after
    // the file, and returns the path WriteProject gives back; the tests below expect such a file
    // to open without errors.
    QString EmptyProject(const QString& name)
    {
        return WriteProject(name, {QStringLiteral("FILE_VERSION=2"), QStringLiteral("BEGIN BUILDING"),
                                   QStringLiteral("  Name = ") + name, QStringLiteral("END")});
    }
};

} // namespace

TEST_F(StartupTest, ProjectOfTheCommandLine)
{
    const QString a = EmptyProject(QStringLiteral("a.bld"));
    // The upper-case extension is expected to count as a project just as the lower-case one does.
    const QString b = EmptyProject(QStringLiteral("B.BLD"));
    // An existing file that is not a project, which must be passed over rather than returned.
    const QString text = File(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testsupport::WriteBytes(text, "x"));
    // This path is never written, so it must show up in notFound.
    const QString missing = File(QStringLiteral("missing.bld"));
    struct Case {
        const char* what;
        QStringList arguments;
        QString project;
        bool batch;
        int missing;
    };
    // Worked case: in {a, b, missing} both a and b exist, b comes later and wins, and missing adds
    // one name to notFound; "batchtest" sets batch and suppresses the project even though a is
    // listed before it.
    const Case cases[] = {
        {"none", {}, QString(), false, 0},
        {"one project", {a}, a, false, 0},
        {"the last existing one wins", {a, b, missing}, b, false, 1},
        {"not a project", {text}, QString(), false, 0},
        {"batch: no project", {a, QStringLiteral("batchtest")}, QString(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh outputs for each case, so a flag or list filled by one case cannot pass the next.
        bool batch = false;
        QStringList notFound;
        EXPECT_EQ(TdmHelvora::ProjectFromArguments(c.arguments, &batch, &notFound), c.project);
        EXPECT_EQ(batch, c.batch);
        EXPECT_EQ(notFound.size(), c.missing);
    }
}

TEST_F(StartupTest, StartupProjectOpensOrIsReported)
{
    TdmHelvora& dm = Module();
    const QString recent = EmptyProject(QStringLiteral("recent.bld"));
    const QString named = EmptyProject(QStringLiteral("named.bld"));
    // Named is added before recent, so recent is on top; opening named must then move it to the
    // first place.
    dm.RecentFiles().Add(named);
    dm.RecentFiles().Add(recent);

    // The project of the command line opens and comes first in the recent files.
    QStringList errors;
    EXPECT_EQ(dm.OpenStartupProject({named}, errors), named);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(dm.RecentFiles().First(), named);
    // Leaves no building open, so the next call starts from an empty module.
    dm.CloseProject(false);

    // Without one, the most recent project opens only when the option asks.
    dm.RecentFiles().MoveToTop(recent);
    dm.Options().OpenLastProject = false;
    EXPECT_TRUE(dm.OpenStartupProject({}, errors).isEmpty());
    EXPECT_EQ(dm.Building(), nullptr);
    dm.Options().OpenLastProject = true;
    EXPECT_EQ(dm.OpenStartupProject({}, errors), recent);
    // Even with the option set, the batch argument opens no project.
    EXPECT_TRUE(dm.OpenStartupProject({QStringLiteral("batchtest")}, errors).isEmpty());
    dm.CloseProject(false);

    // A project that cannot be read is reported, not swallowed.
    const QString broken = WriteProject(QStringLiteral("broken.bld"), {QStringLiteral("FILE_VERSION=2")});
    EXPECT_TRUE(dm.OpenStartupProject({broken}, errors).isEmpty());
    ASSERT_EQ(errors.size(), 1);
    // The single error must name the file, so the user can tell which project failed.
    EXPECT_TRUE(errors.first().contains(broken)) << errors.first().toStdString();
    EXPECT_EQ(dm.Building(), nullptr);
    // Cleared so that the count below covers only the missing file.
    errors.clear();
    // A path that was never written is reported with one error as well.
    dm.OpenStartupProject({File(QStringLiteral("gone.bld"))}, errors);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(StartupTest, MissingBaseLibraryIsReported)
{
    // The program folder holds no library at all.
    const QStringList errors = Module().LoadLibraries();
    EXPECT_FALSE(errors.isEmpty());
    // With no library found, no climate data set is loaded.
    EXPECT_EQ(Module().Meteos().Count(), 0);
}

TEST_F(StartupTest, MissingDictionaryStopsTheStart)
{
    // Removing the fixture's dictionary makes the module constructor fail.
    QFile::remove(File(QStringLiteral("dico.kbm")));
    try {
        // Construction must throw; reaching FAIL means it did not.
        TdmHelvora dm;
        FAIL() << "no exception";
    } catch (const EHelvora& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("dico not loaded")));
    }
    // A construction that threw must leave no registered instance behind.
    EXPECT_EQ(TdmHelvora::Instance(), nullptr);
}

TEST_F(StartupTest, LanguageFromSettingsAndCheckedMenuItem)
{
    // No reqInfo.ini: it is created with French.
    Module();
    EXPECT_EQ(dm->LanguageId(), 0);
    // The default of -1 makes a missing key fail the check instead of reading as French.
    EXPECT_EQ(TMemIniFileEx(File(QStringLiteral("reqInfo.ini"))).ReadInteger(QStringLiteral("defaults"), QStringLiteral("langId"), -1), 0);
    // Destroys the module so the next Module() reads the settings written below.
    dm.reset();

    ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("reqInfo.ini")), "[defaults]\r\nlangId=1\r\n"));
    // The stored language only takes effect through ApplyStartupLanguage, after construction.
    Module().ApplyStartupLanguage();
    EXPECT_EQ(dm->LanguageId(), 1);
    EXPECT_EQ(dm->Translator().Language(), 1);
    EXPECT_TRUE(dm->Options().LangDe);
    dm.reset();

    // A language item stored as checked wins over langId.
    TShellOptions options;
    options.LangEn = true;
    options.ModeDebugage = true;
    options.Save(*OpenSettings());
    Module().ApplyStartupLanguage();
    EXPECT_EQ(dm->Translator().Language(), 2);
    EXPECT_FALSE(dm->Options().LangDe);
    // The stored debug-mode item is not expected to survive start-up: the option reads false and
    // DebugMode is 0.
    EXPECT_FALSE(dm->Options().ModeDebugage);
    EXPECT_EQ(dm->DebugMode(), 0);
}

TEST_F(StartupTest, DictionaryIsSavedWholeWhenDevIniAsks)
{
    // saveDico=1 asks for the dictionary to be written back; upgradePath is read as given.
    ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("dev.ini")), "[dev]\r\nsaveDico=1\r\nupgradePath=/srv/up\r\n"));
    Module();
    EXPECT_TRUE(dm->DevIniPresent());
    EXPECT_TRUE(dm->SaveDictionary());
    EXPECT_EQ(dm->UpgradePath(), QStringLiteral("/srv/up"));
    // A new key that is only written to the file when the module is destroyed on the next line.
    dm->Translate(QStringLiteral("NewKey"), QStringLiteral(u"Nouveau texte"));
    dm.reset();
    const QByteArray saved = testsupport::ReadBytes(File(QStringLiteral("dico.kbm")));
    // The saved file must keep the first ten bytes of the empty dictionary, and the new key must
    // appear under the "manual_" prefix.
    EXPECT_TRUE(saved.startsWith(EmptyDictionary().left(10)));
    EXPECT_TRUE(saved.contains("manual_NewKey"));

    // The saved dictionary loads again.
    Module();
    TMemTable& dico = dm->Dictionary();
    EXPECT_GE(dico.rowCount(), 1);
}

TEST_F(StartupTest, LoadErrorsAreShownTogetherAndMayCloseTheProgram)
{
    const QString project = EmptyProject(QStringLiteral("p.bld"));
    // Answer 0 goes on and opens the project; answer 1 asks to close the program, so no project is
    // opened.
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        // Cleared on each round so that one "Message:" entry proves all load errors were shown in
        // a single message.
        port.asked.clear();
        port.bigMessageAnswer = answer;
        const TStartupReport report = Module().RunStartup({project});
        ASSERT_FALSE(report.LoadErrors.isEmpty());   // no library beside the program
        ASSERT_EQ(port.asked.filter(QStringLiteral("Message:")).size(), 1);
        EXPECT_EQ(report.CloseRequested, answer == 1);
        EXPECT_EQ(dm->Building() != nullptr, answer == 0);
        dm.reset();
    }

    // The project's own failure is shown after the libraries.
    port.asked.clear();
    port.bigMessageAnswer = 0;
    // A missing project adds one project error and one separate error shown through the port,
    // apart from the library message.
    const TStartupReport report = Module().RunStartup({File(QStringLiteral("none.bld"))});
    EXPECT_EQ(report.ProjectErrors.size(), 1);
    EXPECT_EQ(port.errors.size(), 1);
}

TEST_F(StartupTest, DictionaryIsNeverLeftTruncated)
{
    ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("dev.ini")), "[dev]\r\nsaveDico=1\r\n"));
    // The file as it stood before any save, to compare with after a failed write.
    const QByteArray before = testsupport::ReadBytes(File(QStringLiteral("dico.kbm")));
    Module();
    // Fifty new keys make the saved text longer than the old file.
    for (int i = 0; i < 50; ++i)
        dm->Translate(QStringLiteral("Key%1").arg(i), QStringLiteral(u"Texte numéro %1").arg(i));
    QString error;
    {
        // While this object is in scope the save must fail; the braces end its effect before the
        // retry below.
        TShortWrites disk(before.size() + 10);
        ASSERT_TRUE(disk.Active());
        EXPECT_FALSE(dm->SaveDictionaryFile(&error));
    }
    // The error must name the dictionary file, and the old bytes must be left exactly as they
    // were.
    EXPECT_TRUE(error.contains(QStringLiteral("dico.kbm"))) << error.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(File(QStringLiteral("dico.kbm"))), before);
    // With the object gone, the same save succeeds and holds the last key.
    EXPECT_TRUE(dm->SaveDictionaryFile(&error));
    EXPECT_TRUE(testsupport::ReadBytes(File(QStringLiteral("dico.kbm"))).contains("manual_Key49"));
}
