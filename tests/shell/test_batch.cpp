// The batch runner: its list, and runs over the sample house that write the
// results files, report failures and go on, and leave the projects untouched.
#include "ShellFixture.h"

#include "shell/uBatchCalc.h"
#include "uCoreServices.h"
#include "reports/udmReport3SIA380.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMemTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

class BatchTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LayFiles());
        testsupport::CopySampleLibraries(dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bld")));
        ASSERT_EQ(Module().LoadLibraries(), QStringList());
    }

    // Further files beside the program before the data module reads them.
    virtual void LayFiles() {}

    // The sample house copied to a file below the program folder.
    QString CopyMaison(const QString& relative)
    {
        const QString target = File(relative);
        QDir().mkpath(QFileInfo(target).path());
        EXPECT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), target));
        return target;
    }

    // A project saved without a heated zone: it opens, but is not ready for
    // calculation.
    QString SaveNotReadyProject(const QString& relative)
    {
        TdmHelvora& dm = Module();
        dm.NewProject();
        const QString file = File(relative);
        dm.SaveProject(file);
        EXPECT_TRUE(dm.CloseProject(false));
        return file;
    }

    void WriteList(const QByteArray& text)
    {
        ASSERT_TRUE(testsupport::WriteBytes(TBatchCalc::ListFileName(), text));
    }

    QString Results(const QString& name) const
    {
        return TBatchCalc::ResultsFolder() + QLatin1Char('/') + name;
    }
};

// The runner with the program's own dictionary.
class BatchLanguageTest : public BatchTest {
protected:
    void LayFiles() override { UseRealDictionary(); }
};

} // namespace

TEST_F(BatchTest, LinesOfTheList)
{
    const QString bld = TBatchCalc::ProjectFolder() + QLatin1Char('/');
    struct Case {
        const char* line;
        QString file;
        int index;
        const char* normKey;
        bool valid;
    };
    const Case cases[] = {
        {"1;Maison.bld", bld + "Maison.bld", 1, "SIAJust", true},
        {"6;sub/Maison.bld", bld + "sub/Maison.bld", 6, "SBEMComp", true},
        {";/data/villa.bld", "/data/villa.bld", -1, "project default", true},
        {"-1;villa.bld", bld + "villa.bld", -1, "project default", true},
        {" 5 ; villa.bld", bld + "villa.bld", 5, "DGLSComp", true},
        {"0;C:\\bld\\villa.bld", "C:\\bld\\villa.bld", 0, "SIAComp", true},
        // Not a calculation type: listed, never run under another type.
        {"7;villa.bld", bld + "villa.bld", -1, "", false},
        {"-2;villa.bld", bld + "villa.bld", -1, "", false},
        {"x;villa.bld", bld + "villa.bld", -1, "", false},
        // Without ";" the whole line is the index and no file is named.
        {"villa.bld", QString(), -1, "", false},
        {"3", QString(), 3, "SIAMinP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TBatchEntry e = TBatchCalc::ParseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(e.FileName, c.file);
        EXPECT_EQ(e.Index, c.index);
        EXPECT_EQ(e.NormKey, QString::fromUtf8(c.normKey));
        EXPECT_EQ(e.IsValid(), c.valid) << e.Problem.toStdString();
    }
}

// Without a list, or with a list that names no project, the log says where
// the list was looked for and that nothing was calculated before it ends.
TEST_F(BatchTest, MissingListRunsNothingAndSaysWhereTheListIsExpected)
{
    const QString list = QDir::toNativeSeparators(TBatchCalc::ListFileName());
    const struct {
        bool write;
        QString says;
    } cases[] = {{false, QStringLiteral(u"Pas de liste de projets\u00a0: le fichier ") + list + QStringLiteral(" n'existe pas.")},
                 {true, QStringLiteral("La liste de projets ") + list + QStringLiteral(" ne nomme aucun projet.")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        if (c.write)
            WriteList("\r\n  \r\n");
        TBatchCalc batch(Module());
        batch.LoadList();
        EXPECT_TRUE(batch.Entries().isEmpty());
        batch.Run();
        EXPECT_EQ(batch.LogLines(), (QStringList{c.says, QStringLiteral("Rien n'a été calculé."),
                                                 QStringLiteral("Calcul par lots terminé.")}));
    }
}

// A project that ran well and then fails leaves no results file that looks
// current: the earlier file of its type, or of every type when the project
// cannot be read and keeps its own type, is moved aside and named in the
// log; the results of the other types, and of this run, stay.
TEST_F(BatchTest, FailedProjectLeavesNoResultsThatLookCurrent)
{
    const QString maison = CopyMaison(QStringLiteral("bld/Maison.bld"));
    const QByteArray good = testsupport::ReadBytes(maison);
    const QString comp = Results(QStringLiteral("Maison.SIAComp.xml"));
    const QString just = Results(QStringLiteral("Maison.SIAJust.xml"));
    TdmHelvora& dm = Module();
    const QByteArray notReady = testsupport::ReadBytes(SaveNotReadyProject(QStringLiteral("empty.bld")));

    enum TDamage { Unreadable, NotReady };
    const struct {
        TDamage damage;
        const char* list;
        QStringList asideAfter;   // moved aside
        QStringList kept;         // still current
    } cases[] = {
        {NotReady, "1;Maison.bld\r\n", {just}, {comp}},
        {Unreadable, "1;Maison.bld\r\n", {just}, {comp}},
        {Unreadable, ";Maison.bld\r\n", {comp, just}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // A good run first: both types written.
        ASSERT_TRUE(testsupport::WriteBytes(maison, good));
        WriteList("0;Maison.bld\r\n1;Maison.bld\r\n");
        {
            TBatchCalc batch(dm);
            batch.LoadList();
            batch.Run();
            ASSERT_TRUE(QFile::exists(comp) && QFile::exists(just));
        }
        ASSERT_TRUE(testsupport::WriteBytes(maison, c.damage == NotReady ? notReady : QByteArray("BEGIN garbage\r\n\x01")));
        WriteList(c.list);
        TBatchCalc batch(dm);
        batch.LoadList();
        batch.Run();
        ASSERT_EQ(batch.Entries().size(), 1);
        EXPECT_EQ(batch.Entries()[0].State, TBatchEntry::bsFailed);
        for (const QString& file : c.asideAfter) {
            EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
            EXPECT_TRUE(QFile::exists(TBatchCalc::OutdatedFileName(file))) << file.toStdString();
            EXPECT_TRUE(batch.LogLines().filter(QDir::toNativeSeparators(file)).size() == 1)
                << batch.LogLines().join(u'|').toStdString();
        }
        for (const QString& file : c.kept)
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_TRUE(batch.LogLines().contains(QStringLiteral("0 projets calculés sur 1, 1 en échec")))
            << batch.LogLines().join(u'|').toStdString();
        for (const QString& file : {comp, just})
            QFile::remove(TBatchCalc::OutdatedFileName(file));
    }

    // The same project and type succeeding, then failing later in the run:
    // the file of this run stays current.
    ASSERT_TRUE(testsupport::WriteBytes(maison, good));
    WriteList("1;Maison.bld\r\n1;Maison.bld\r\n");
    TBatchCalc batch(dm);
    batch.LoadList();
    int calls = 0;
    batch.SetCalculateFunction(
        [&](TdmHelvora& d) { return ++calls == 1 ? BatchCalculateProject(d) : QStringLiteral("boom"); });
    batch.Run();
    EXPECT_TRUE(QFile::exists(just));
    EXPECT_FALSE(QFile::exists(TBatchCalc::OutdatedFileName(just)));
    EXPECT_TRUE(batch.LogLines().contains(QStringLiteral("1 projets calculés sur 2, 1 en échec")))
        << batch.LogLines().join(u'|').toStdString();
}

TEST_F(BatchTest, ListSkipsBlankLinesAndKeepsBadOnes)
{
    WriteList("1;a.bld\r\n\r\n   \r\n9;b.bld\r\n;c.bld\r\n");
    TBatchCalc batch(Module());
    batch.LoadList();
    ASSERT_EQ(batch.Entries().size(), 3);
    EXPECT_TRUE(batch.Entries()[0].IsValid());
    EXPECT_FALSE(batch.Entries()[1].IsValid());
    EXPECT_EQ(batch.Entries()[2].NormKey, QStringLiteral("project default"));
    // The bad line is reported by its line in the file, and not run.
    batch.SetCalculateFunction([](TdmHelvora&) { return QStringLiteral("not calculated here"); });
    batch.Run();
    EXPECT_TRUE(batch.LogLines().contains(QStringLiteral(u"batchtest.txt, ligne 4\u00a0: type de calcul «\u00a09\u00a0» invalide")))
        << batch.LogLines().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(batch.LogLines().contains(QStringLiteral("Ouverture de ") + TBatchCalc::FullFileName("b.bld")));
}

// The sample house under two types and under its own, a missing project and
// a bad line between them: every good entry writes its results file, the
// failures are reported and the run goes on; no project file is written and
// nothing is asked.
TEST_F(BatchTest, RunWritesResultsAndGoesOnAfterFailures)
{
    const QString maison = CopyMaison(QStringLiteral("bld/Maison.bld"));
    const QString villa = CopyMaison(QStringLiteral("elsewhere/Villa.bld"));
    const QByteArray before = testsupport::ReadBytes(maison);
    WriteList("0;Maison.bld\r\n2;missing.bld\r\n8;Maison.bld\r\n1;Maison.bld\r\n;" + villa.toUtf8() + "\r\n");

    TBatchCalc batch(Module());
    ASSERT_TRUE(batch.Prepare());
    batch.LoadList();
    ASSERT_EQ(batch.Entries().size(), 5);
    QList<int> changes;
    batch.SetEntryFunction([&](int entry) { changes << entry; });
    batch.Run();

    const QList<TBatchEntry>& e = batch.Entries();
    EXPECT_EQ(e[0].State, TBatchEntry::bsDone);
    EXPECT_EQ(e[0].Result, QStringLiteral("terminé"));
    EXPECT_EQ(e[1].State, TBatchEntry::bsFailed);
    EXPECT_TRUE(e[1].Result.startsWith(QStringLiteral(u"Erreur\u00a0: "))) << e[1].Result.toStdString();
    EXPECT_TRUE(e[1].Result.contains(QStringLiteral("missing.bld"))) << e[1].Result.toStdString();
    EXPECT_EQ(e[2].State, TBatchEntry::bsFailed);
    EXPECT_TRUE(e[2].Result.contains(QStringLiteral("8")));
    EXPECT_EQ(e[3].State, TBatchEntry::bsDone);
    EXPECT_EQ(e[4].State, TBatchEntry::bsDone);
    EXPECT_EQ(changes, (QList<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));

    EXPECT_TRUE(QFile::exists(Results(QStringLiteral("Maison.SIAComp.xml"))));
    EXPECT_TRUE(QFile::exists(Results(QStringLiteral("Maison.SIAJust.xml"))));
    // A project outside the default folder has its results beside it.
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("elsewhere/calc/Villa.SIAComp.xml"))));
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("missing.SIAMin.xml"))));
    EXPECT_EQ(QDir(TBatchCalc::ResultsFolder()).entryList(QDir::Files).size(), 2);
    const QByteArray xml = testsupport::ReadBytes(Results(QStringLiteral("Maison.SIAJust.xml")));
    EXPECT_TRUE(xml.contains("<HelvoraCalculus")) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains("name=\"ZoneArea\""));

    EXPECT_EQ(testsupport::ReadBytes(maison), before);
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("bld/Maison.bak"))));
    EXPECT_EQ(Module().ProjectBuilding(), nullptr);
    EXPECT_TRUE(port.asked.isEmpty()) << port.asked.join(QLatin1Char('|')).toStdString();

    const QStringList& log = batch.LogLines();
    EXPECT_EQ(log.first(), QStringLiteral("Ouverture de ") + maison);
    EXPECT_TRUE(log.contains(QStringLiteral("Type de calcul changé en SIA 380/1 (CH et LU) Justificatif")));
    EXPECT_TRUE(log.contains(QStringLiteral(u"Type de calcul du projet gardé\u00a0: SIA 380/1 (CH et LU) Comparaison")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(TBatchCalc::ResultsFolder()));
    EXPECT_TRUE(log.contains(QDir::cleanPath(File(QStringLiteral("elsewhere/calc")))));
    EXPECT_EQ(log.count(QString(49, QLatin1Char('-'))), 5);
    EXPECT_EQ(log.last(), QStringLiteral("Calcul par lots terminé."));
}

// A stop asked while a project runs ends the run after it; closing is refused
// meanwhile.
TEST_F(BatchTest, StopEndsAfterTheCurrentProject)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    WriteList("0;Maison.bld\r\n1;Maison.bld\r\n");
    TBatchCalc batch(Module());
    batch.LoadList();
    bool closable = true;
    batch.SetEntryFunction([&](int entry) {
        if (batch.Entries()[entry].State == TBatchEntry::bsRunning) {
            closable = batch.CanClose();
            batch.RequestStop();
        }
    });
    batch.Run();
    EXPECT_FALSE(closable);
    EXPECT_TRUE(batch.CanClose());
    EXPECT_EQ(batch.Entries()[0].State, TBatchEntry::bsDone);
    EXPECT_EQ(batch.Entries()[1].State, TBatchEntry::bsWaiting);
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("Maison.SIAJust.xml"))));
}

// A project that fails its checks, or whose calculation raises, is reported
// and closed, and its file stays.
TEST_F(BatchTest, ProjectNotReadyIsReported)
{
    TdmHelvora& dm = Module();
    const QString empty = SaveNotReadyProject(QStringLiteral("bld/Empty.bld"));
    const QByteArray before = testsupport::ReadBytes(empty);

    TBatchCalc batch(dm);
    const QString notReady = batch.RunProject(empty, QStringLiteral("SIAJust"), 1);
    EXPECT_TRUE(notReady.startsWith(QStringLiteral(u"Le projet n'est pas prêt pour les calculs\u00a0: ")))
        << notReady.toStdString();
    EXPECT_EQ(dm.ProjectBuilding(), nullptr);
    EXPECT_EQ(testsupport::ReadBytes(empty), before);
    EXPECT_TRUE(batch.LogLines().contains(notReady)) << batch.LogLines().join(u'\n').toStdString();

    // A calculation that raises: reported, and the project closed all the same.
    batch.SetCalculateFunction([](TdmHelvora&) -> QString { throw EHelvora(QStringLiteral("boom")); });
    EXPECT_EQ(batch.RunProject(empty, QStringLiteral("SIAJust"), 1), QStringLiteral(u"Erreur\u00a0: boom"));
    EXPECT_EQ(dm.ProjectBuilding(), nullptr);
    EXPECT_EQ(testsupport::ReadBytes(empty), before);
    // One that raises something without a message: said in the user's words.
    batch.SetCalculateFunction([](TdmHelvora&) -> QString { throw 42; });
    EXPECT_EQ(batch.RunProject(empty, QStringLiteral("SIAJust"), 1),
              QStringLiteral(u"Erreur\u00a0: Une erreur inconnue s'est produite."));
    EXPECT_EQ(dm.ProjectBuilding(), nullptr);
}

// A Swiss project listed with the Italian method: the switch puts an Italian
// station in place of the project's, as the building window does, and the
// project waits for it to be confirmed. The log says so and why the project
// is refused; the results of an earlier run of that type are moved aside and
// none are written; the project file stays as it was.
TEST_F(BatchTest, TheItalianMethodsStationWaitsForItsConfirmation)
{
    const QString maison = CopyMaison(QStringLiteral("bld/Maison.bld"));
    const QByteArray before = testsupport::ReadBytes(maison);
    const QString italian = Results(QStringLiteral("Maison.DGLSComp.xml"));
    ASSERT_TRUE(QDir().mkpath(TBatchCalc::ResultsFolder()));
    ASSERT_TRUE(testsupport::WriteBytes(italian, "<earlier/>"));
    QStringList italianStations;
    Module().StationsOfCountry(QStringLiteral("Italia"), italianStations);
    ASSERT_FALSE(italianStations.isEmpty());

    WriteList("5;Maison.bld\r\n");
    TBatchCalc batch(Module());
    batch.LoadList();
    batch.Run();
    ASSERT_EQ(batch.Entries().size(), 1);
    const TBatchEntry& entry = batch.Entries()[0];
    EXPECT_EQ(entry.State, TBatchEntry::bsFailed);
    EXPECT_TRUE(entry.Result.startsWith(QStringLiteral(u"Le projet n'est pas prêt pour les calculs\u00a0: ")))
        << entry.Result.toStdString();
    EXPECT_TRUE(entry.Result.contains(QStringLiteral(u"la station «\u00a0Lausanne\u00a0» du projet a été remplacée "
                                                     u"par «\u00a0")
                                      + italianStations.first()))
        << entry.Result.toStdString();
    const QStringList& log = batch.LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral(u"La station «\u00a0Lausanne\u00a0» du projet est remplacée par «\u00a0")
                             + italianStations.first()
                             + QStringLiteral(u"\u00a0» pour la méthode italienne\u00a0: le projet attend que la station "
                                              u"soit confirmée.")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(entry.Result));
    EXPECT_FALSE(log.contains(QStringLiteral("terminé")));
    EXPECT_FALSE(QFile::exists(italian));
    EXPECT_TRUE(QFile::exists(TBatchCalc::OutdatedFileName(italian)));
    EXPECT_EQ(testsupport::ReadBytes(maison), before);
}

// The runner starts only once the open project is let go; a modified one is
// asked about, and kept when the user cancels.
TEST_F(BatchTest, PrepareKeepsAProjectTheUserDoesNotLetGo)
{
    TdmHelvora& dm = Module();
    dm.OpenProject(CopyMaison(QStringLiteral("Maison.bld")), 0);
    ASSERT_NE(dm.ProjectBuilding(), nullptr);
    dm.ProjectBuilding()->Changed();
    port.saveAnswer = IShellPort::anCancel;
    TBatchCalc batch(dm);
    EXPECT_FALSE(batch.Prepare());
    EXPECT_NE(dm.ProjectBuilding(), nullptr);
    port.saveAnswer = IShellPort::anNo;
    EXPECT_TRUE(batch.Prepare());
    EXPECT_EQ(dm.ProjectBuilding(), nullptr);
}

// The Minergie and Minergie-P passes, EN 13790 and the Italian type each end
// in their results file.
TEST_F(BatchTest, EveryReportTypeWritesItsFile)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    // The Italian method calculates a project of an Italian station.
    const QString italian = CopyMaison(QStringLiteral("bld/Casa.bld"));
    QByteArray text = testsupport::ReadBytes(italian);
    ASSERT_TRUE(text.contains("= Lausanne\r\n"));
    text.replace("= Lausanne\r\n", "= Milano\r\n");
    ASSERT_TRUE(testsupport::WriteBytes(italian, text));
    WriteList("2;Maison.bld\r\n3;Maison.bld\r\n4;Maison.bld\r\n5;Casa.bld\r\n");
    TBatchCalc batch(Module());
    batch.LoadList();
    batch.Run();
    for (const TBatchEntry& e : batch.Entries()) {
        SCOPED_TRACE(e.NormKey.toStdString());
        EXPECT_EQ(e.Result, QStringLiteral("terminé"));
        EXPECT_TRUE(QFile::exists(Results(QFileInfo(e.FileName).completeBaseName() + u'.' + e.NormKey
                                          + QStringLiteral(".xml"))));
    }
}

// Under Minergie the sheet's project value is the justification pass's mean
// heating demand and its Minergie value the Minergie pass's.
TEST_F(BatchTest, MinergieSheetKeepsEachPassInItsColumn)
{
    TdmHelvora& dm = Module();
    dm.OpenProject(CopyMaison(QStringLiteral("bld/Maison.bld")), 0);
    ASSERT_NE(dm.ProjectBuilding(), nullptr);
    dm.SetCalcType(2);
    double passQh[2] = {0, 0};
    for (int mode : {1, 2}) {
        TdmReport3SIA380 single(dm);
        bool done = false;
        dm.ProjectBuilding()->ResetResultsTree();
        single.FillReportTables(done, passQh[mode - 1], mode);
    }
    ASSERT_NE(passQh[0], passQh[1]);
    TdmReport3SIA380 report(dm);
    dm.ProjectBuilding()->ResetResultsTree();
    FillBatchReport(report, 2);
    const TMemTable& sheet = report.Table(QStringLiteral("kbmInformationSheet"));
    ASSERT_EQ(sheet.rowCount(), 1);
    // Each pass's mean as it comes, in the sheet and in the results file (the
    // forms round them as they print them).
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "27"), passQh[0]);
    EXPECT_DOUBLE_EQ(sheet.asFloat(0, "MinQh"), passQh[1]);
    const QString file = report.ExportResultsXML(QStringLiteral("SIAMin"));
    const QString xml = QString::fromUtf8(testsupport::ReadBytes(file));
    const int at = xml.indexOf(QStringLiteral("name=\"InformationSheet\""));
    ASSERT_GE(at, 0);
    const QString row = xml.mid(at, xml.indexOf(QStringLiteral("</ta>"), at) - at);
    for (const double qh : passQh)
        EXPECT_TRUE(row.contains(u',' + QString::number(qh, 'g', 15) + u','))
            << QString::number(qh, 'g', 15).toStdString();
}

// The log in German and Italian says what happened, in the typography of its
// language: the type the list asks for that the project already has is kept,
// not changed; the results are said to be written where they are; and a
// refusal, the check list's reasons with it, puts no space before a colon
// (only French does).
TEST_F(BatchLanguageTest, TheLogSaysWhatHappenedInTheTypographyOfItsLanguage)
{
    const QString maison = CopyMaison(QStringLiteral("bld/Maison.bld"));
    // The sample house is a comparison (type 0); under the Italian method
    // (type 5) its Swiss station is put aside and the project waits.
    WriteList("0;Maison.bld\r\n1;Maison.bld\r\n5;Maison.bld\r\n");
    const struct {
        int language;
        const char *kept, *changed, *written, *notReady;
    } cases[] = {
        {3, "Tipo di calcolo del progetto mantenuto: %1", "Tipo di calcolo cambiato in %1",
         "Risultati scritti nella cartella", "Il progetto non è pronto per i calcoli: "},
        {1, "Berechnungsart des Projekts beibehalten: %1", "Berechnungsart geändert auf %1",
         "Ergebnisse geschrieben in den Ordner", "Das Projekt ist nicht bereit für die Berechnung: "},
    };
    const QRegularExpression spaceBeforeColon(QStringLiteral(u"[ \u00a0\u202f]:"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Module().Translator().SetLanguage(c.language);
        TBatchCalc batch(Module());
        batch.LoadList();
        batch.Run();
        const QStringList log = batch.LogLines();
        const std::string shown = log.join(u'\n').toStdString();
        ASSERT_EQ(batch.Entries().size(), 3);
        EXPECT_EQ(batch.Entries()[0].State, TBatchEntry::bsDone);
        EXPECT_EQ(batch.Entries()[1].State, TBatchEntry::bsDone);
        EXPECT_EQ(batch.Entries()[2].State, TBatchEntry::bsFailed);

        const QString kept = QString::fromUtf8(c.kept);
        const QString changed = QString::fromUtf8(c.changed);
        EXPECT_EQ(log.count(kept.arg(CalcTypeCaption(0))), 1) << shown;
        EXPECT_FALSE(log.contains(changed.arg(CalcTypeCaption(0)))) << shown;
        EXPECT_EQ(log.count(changed.arg(CalcTypeCaption(1))), 1) << shown;
        EXPECT_EQ(log.count(changed.arg(CalcTypeCaption(5))), 1) << shown;

        // Each results folder under the line that says they are written there.
        EXPECT_EQ(log.count(QString::fromUtf8(c.written)), 2) << shown;
        for (int i = 0; i < log.size(); ++i)
            if (log.at(i) == QString::fromUtf8(c.written)) {
                EXPECT_EQ(log.value(i + 1), TBatchCalc::ResultsFolder()) << shown;
            }

        const QString refused = batch.Entries()[2].Result;
        EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.notReady))) << refused.toStdString();
        EXPECT_TRUE(log.contains(refused)) << shown;
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(spaceBeforeColon)) << line.toStdString();
    }
}

// A refused project as the French and the English user read the batch: the
// batch's own lines and the check list's reasons it quotes, alike. French
// sets a no-break space before ":", ";", "?" and "!" and inside « » (the
// reasons' "name : text" and the line of values the file did not give
// readable included); English quotes with “…”, never "…". The lines: a type
// the runner does not know, the Italian method's station put in place, and a
// project refused for a figure its file damaged.
TEST_F(BatchLanguageTest, ARefusalReadsInTheTypographyOfFrenchAndEnglish)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const qsizetype wall = bytes.indexOf("22EFAFB8-F74C-4EFC-850C-7B9F08534AB0");
    ASSERT_GE(wall, 0);
    const qsizetype at = bytes.indexOf(" U_Value          = ", wall) + 1;
    ASSERT_GT(at, wall);
    bytes.replace(at, bytes.indexOf("\r\n", at) - at, "U_Value          = nan");
    ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("bld/Damaged.bld")), bytes));
    WriteList("9;Maison.bld\r\n5;Maison.bld\r\n0;Damaged.bld\r\n");

    const QRegularExpression frenchFault(QStringLiteral(u"(^|[^\u00a0:;?!(])[:;?!]|«(?!\u00a0)|(?<!\u00a0)»|\""));
    const struct {
        int language;
        QRegularExpression fault;
        const char* invalid;
        const char* replaced;
    } cases[] = {
        {0, frenchFault, "type de calcul «\u00a09\u00a0» invalide", "La station «\u00a0Lausanne\u00a0» du projet"},
        {2, QRegularExpression(QStringLiteral("\"")), "invalid calculation type \u201c9\u201d",
         "The project's station \u201cLausanne\u201d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Module().Translator().SetLanguage(c.language);
        TBatchCalc batch(Module());
        batch.LoadList();
        batch.Run();
        const QStringList log = batch.LogLines();
        const std::string shown = log.join(u'\n').toStdString();
        ASSERT_EQ(batch.Entries().size(), 3);
        EXPECT_EQ(batch.Entries()[1].State, TBatchEntry::bsFailed);
        EXPECT_EQ(batch.Entries()[2].State, TBatchEntry::bsFailed);
        EXPECT_FALSE(log.filter(QString::fromUtf8(c.invalid)).isEmpty()) << shown;
        EXPECT_FALSE(log.filter(QString::fromUtf8(c.replaced)).isEmpty()) << shown;
        QStringList lines = log;
        for (const TBatchEntry& entry : batch.Entries())
            lines << entry.Result.split(u'\n');
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(c.fault)) << line.toStdString();
    }
    Module().Translator().SetLanguage(0);
}

// A project whose blocks give values the library holds otherwise, or a value
// that does not read: the batch calculates with what the opening tells, and
// its log says each line the opening of the same file tells, in the order
// told, before the calculation's lines.
TEST_F(BatchLanguageTest, TheLogSaysWhatTheOpeningTells)
{
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    ASSERT_TRUE(bytes.contains("    Density=1800\r\n    Conductivity=2\r\n"));
    bytes.replace("    Density=1800\r\n    Conductivity=2\r\n", "    Density=2000\r\n    Conductivity=1.5\r\n");
    bytes.replace("    Kie=1.1\r\n", "    Kie=abc\r\n");
    const QString file = File(QStringLiteral("bld/Other.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(file, bytes));

    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    const QStringList told = Module().Warnings();
    ASSERT_FALSE(told.isEmpty());
    ASSERT_TRUE(Module().CloseProject(false));

    WriteList("0;Other.bld\r\n");
    TBatchCalc batch(Module());
    ASSERT_TRUE(batch.Prepare());
    batch.LoadList();
    batch.Run();
    const QStringList log = batch.LogLines();
    const std::string shown = log.join(u'\n').toStdString();
    const qsizetype calculating = log.indexOf(QStringLiteral("Calcul de ") + file);
    ASSERT_GE(calculating, 0) << shown;
    qsizetype at = 0;
    for (const QString& line : told) {
        const qsizetype found = log.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString() << "\n" << shown;
        EXPECT_LT(found, calculating) << line.toStdString() << "\n" << shown;
        at = std::max(at, found + 1);
    }
}
