// A run of the SBEM engine, with a stand-in engine (tests/sbem/data/engine)
// that reads the input file and writes results for its zones and HVAC
// systems: the result tables read back, the input path handed over as one
// argument, old outputs deleted first, and every failure (no engine, no input,
// an engine that cannot start, an error file, the time limit, a malformed
// result file) ending on the errors or with a message, never in a crash.
#include "sbem_fixture.h"

#include "TestSupport.h"
#include "sbem/uSBEMRun.h"
#include "sbem/uSBEMSimReader.h"
#include "sbem/udmReportSBEM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Every run test starts from two heated zones, Bureau and Atelier, both served by one HVAC system
// "Chauffage". The expected names, row counts and ElemRef values below come from this setup.
class SbemRunTest : public SbemTest {
protected:
    void SetUp() override
    {
        SbemTest::SetUp();
        bureau = Zone(QStringLiteral("Bureau"), {100}, {3});
        atelier = Zone(QStringLiteral("Atelier"), {50}, {3});
        hvac = Make<THVACStub>(building, QStringLiteral("Chauffage"));
        Link(bureau, hvac);
        Link(atelier, hvac);
    }

    void TearDown() override
    {
        // The exec window hook is global. Clearing it here stops a lambda that captured this
        // test's locals from being called by a later test.
        SetSBEMExecWindow(nullptr);
        SbemTest::TearDown();
    }

    // The stand-in engine in the program folder, doing what behaviour says.
    void InstallEngine(const QString& behaviour, bool executable = true)
    {
        // Copies the test engine binary to TSBEMRun::EnginePath and writes the behaviour word
        // ("args", "ok", "error", "hang", "malformed") into a file beside it, which decides what
        // that engine does.
        const QString engine = TSBEMRun::EnginePath();
        ASSERT_TRUE(testsupport::WriteBytes(
            engine, testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("tests/sbem/data/engine/sbem.exe")))));
        // Leaving out ExeOwner gives an engine file that exists but cannot be started, the case
        // tested under "engine that cannot start".
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        ASSERT_TRUE(QFile::setPermissions(engine, permissions));
        ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::EngineFolder() + QStringLiteral("/behaviour"),
                                            behaviour.toLatin1()));
    }

    // The building written as the engine's input file.
    QString WriteInput(const QString& relative)
    {
        // Serialises the fixture's building to a path under programDir. The relative path may hold
        // subfolders and characters a shell would treat specially.
        const QString path = programDir.file(relative);
        TSBEMDataWriter writer;
        building->WriteSBEM(nullptr, writer);
        writer.SaveToFile(path);
        return path;
    }

    // Substring search over the run's log lines, since log lines may carry prefixes or trailing
    // paths.
    static bool LogHas(const TSBEMRun& run, const QString& text)
    {
        for (const QString& line : run.LogLines)
            if (line.contains(text))
                return true;
        return false;
    }

    static QString Log(const TSBEMRun& run) { return run.LogLines.join(QLatin1Char('\n')); }

    testsupport::ScopedProgramDir programDir;
    TElemZoneHeated* bureau = nullptr;
    TElemZoneHeated* atelier = nullptr;
    THVACStub* hvac = nullptr;
};

TEST_F(SbemRunTest, EngineResultsFillTheResultTables)
{
    InstallEngine(QStringLiteral("args"));
    // The path holds blanks, quotes, an apostrophe and $HOME. It must reach the engine as one
    // argument with none of them split, stripped or expanded.
    const QString input = WriteInput(QStringLiteral("with blanks/it's \"my\" $HOME project.inp"));
    TdmReportSBEM module;
    TSBEMRun run;
    run.InputFile = input;
    int idleCalls = 0;
    // Counts idle callbacks to show that Perform keeps calling OnIdle while it waits for the
    // engine.
    run.OnIdle = [&] { ++idleCalls; };

    ASSERT_EQ(run.Perform(module), TSBEMRun::roResults) << Log(run).toStdString();
    // RunState is 1 after the engine has run, 0 when results are only read back, and -1 after a
    // failure.
    EXPECT_EQ(run.RunState, 1);
    EXPECT_GT(idleCalls, 0);
    // The input path reaches the engine as one argument, untouched.
    EXPECT_TRUE(run.EngineOutput.contains(QStringLiteral("arg[") + input + QStringLiteral("]\narg[test]\n")))
        << run.EngineOutput.toStdString();
    EXPECT_TRUE(LogHas(run, QStringLiteral("SBEM stand-in done")));

    // Zones in file order (the building writes them by name); the monthly
    // columns as the section lays them out.
    ASSERT_EQ(module.kbmZoneList.rowCount(), 2);
    // Atelier comes first because the building writes zones by name, and the reader keeps file
    // order.
    EXPECT_EQ(module.kbmZoneList.asText(0, "ZoneName"), QStringLiteral("Atelier"));
    EXPECT_EQ(module.kbmZoneList.asText(1, "ZoneName"), QStringLiteral("Bureau"));
    EXPECT_EQ(module.kbmZoneList.asInt(1, "ElemRef"), int(bureau->Serial()));
    TMemTable& heating = module.kbmZoneHeatingLD_H;
    // Twelve monthly rows per zone, zone after zone: two zones give 24.
    ASSERT_EQ(heating.rowCount(), 24);
    // Bureau's block starts at row 12 and March is month index 2, so its row is 14. The "args"
    // engine writes 2030 plus the column number, so Qi in column 1 reads 2031 and Qinf in column 6
    // reads 2036.
    const int march = 12 + 2;  // Bureau (zone 2), month 3: 2000 + 30 + column
    EXPECT_EQ(heating.asText(march, "Months"), QStringLiteral("Mar"));
    EXPECT_EQ(heating.asInt(march, "iMonths"), 3);
    EXPECT_EQ(heating.asInt(march, "ElemRef"), int(bureau->Serial()));
    EXPECT_DOUBLE_EQ(heating.asFloat(march, "Qi"), 2031);
    EXPECT_DOUBLE_EQ(heating.asFloat(march, "Qinf"), 2036);
    EXPECT_DOUBLE_EQ(heating.asFloat(march, "Qgain"), 2038);
    EXPECT_DOUBLE_EQ(heating.asFloat(march, "Qdem"), 2039);
    TMemTable& cooling = module.kbmZoneCoolingLD_C;
    ASSERT_EQ(cooling.rowCount(), 24);
    EXPECT_DOUBLE_EQ(cooling.asFloat(march, "Qgain"), 2034);
    EXPECT_DOUBLE_EQ(cooling.asFloat(march, "Qtr"), 2035);
    EXPECT_DOUBLE_EQ(cooling.asFloat(march, "Qloss"), 2039);
    EXPECT_DOUBLE_EQ(cooling.asFloat(march, "Qdem"), 2041);

    // Annual flows: Qsun = Qsunt + Qsunnt, rejected = Qsun + Qi + Qdem - Qtr - Qvent.
    TMemTable& sankey = module.kbmSankeyHeating;
    ASSERT_EQ(sankey.rowCount(), 2);
    // One Sankey row per zone, holding the annual totals of its section.
    EXPECT_DOUBLE_EQ(sankey.asFloat(0, "Qsun"), 15);
    EXPECT_DOUBLE_EQ(sankey.asFloat(0, "qRejets"), 13);
    EXPECT_DOUBLE_EQ(sankey.asFloat(1, "qRejets"), 26);
    ASSERT_EQ(module.kbmSankeyCooling.rowCount(), 2);
    EXPECT_DOUBLE_EQ(module.kbmSankeyCooling.asFloat(0, "Qsun"), 5);
    // The cooling Sankey table leaves qRejets null instead of writing a zero, so an absent figure
    // stays distinguishable from a real 0.
    EXPECT_TRUE(module.kbmSankeyCooling.isNull(0, "qRejets"));

    ASSERT_EQ(module.kbmHVACList.rowCount(), 1);
    EXPECT_EQ(module.kbmHVACList.asText(0, "HVACName"), QStringLiteral("Chauffage"));
    TMemTable& uses = module.kbmHVACEndUses;
    ASSERT_EQ(uses.rowCount(), 12);
    // End-use rows number their months from 0 to 11, unlike the zone tables, which carry 1 to 12
    // and a month name.
    EXPECT_EQ(uses.asInt(0, "iMonths"), 0);
    EXPECT_EQ(uses.asInt(11, "iMonths"), 11);
    EXPECT_DOUBLE_EQ(uses.asFloat(0, "Heating"), 111);
    EXPECT_DOUBLE_EQ(uses.asFloat(11, "All"), 226);
    ASSERT_EQ(module.kbmHVACByFuelType.rowCount(), 1);
    EXPECT_DOUBLE_EQ(module.kbmHVACByFuelType.asFloat(0, "NatGas"), 101);
    EXPECT_DOUBLE_EQ(module.kbmHVACByFuelType.asFloat(0, "All"), 112);

    ASSERT_EQ(module.kbmTotalEndUses.rowCount(), 1);
    EXPECT_DOUBLE_EQ(module.kbmTotalEndUses.asFloat(0, "Heating"), 101.25);
    EXPECT_DOUBLE_EQ(module.kbmTotalEndUses.asFloat(0, "Equipment"), 108);
    EXPECT_DOUBLE_EQ(module.kbmTotalEndUses.asFloat(0, "EquipmentALL"), 109);
    ASSERT_EQ(module.kbmTotalFuelTypes.rowCount(), 1);
    EXPECT_DOUBLE_EQ(module.kbmTotalFuelTypes.asFloat(0, "NatGas"), 1.5);
    EXPECT_DOUBLE_EQ(module.kbmTotalFuelTypes.asFloat(0, "All"), 12);
    // The row has more items than the section's 16 columns: the surplus is dropped.
    EXPECT_DOUBLE_EQ(module.kbmTotalFuelTypes.asFloat(0, "Displaced"), 14);
    EXPECT_DOUBLE_EQ(module.kbmTotalFuelTypes.asFloat(0, "AllDisplaced"), 15);

    // Report pages are found by the input's base name with "_output.htm" and "_brukl.htm"
    // appended; the base name here ends in "project".
    const QStringList pages = TSBEMRun::HTMLReports(input);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.at(0).endsWith(QStringLiteral("project_output.htm")));
    EXPECT_TRUE(pages.at(1).endsWith(QStringLiteral("project_brukl.htm")));

    // Shown again without the engine: the results of that run.
    ASSERT_TRUE(QFile::remove(TSBEMRun::EnginePath()));
    TSBEMRun again;
    again.InputFile = input;
    again.RunEngine = false;
    EXPECT_EQ(again.Perform(module), TSBEMRun::roResults);
    EXPECT_EQ(module.kbmZoneHeatingLD_H.rowCount(), 24);
    EXPECT_EQ(again.RunState, 0);
}

// ExportAndRun writes the building to an SBEM folder beside the project file, named after the
// project, then hands the run to the window hook with the mode it was given.
TEST_F(SbemRunTest, ExportAndRunWritesTheBuildingAndOpensTheRunWindow)
{
    InstallEngine(QStringLiteral("ok"));
    InstallSBEMRun();
    core.SetProjectFileName(programDir.file(QStringLiteral("projects/my project.bld")));
    int shownMode = 0;
    TSBEMRun::TOutcome outcome = TSBEMRun::roClosed;
    // The hook receives the run and must call Perform itself. TdmReportSBEM::Current is the module
    // that called ExportAndRun, so the results land in `module`.
    SetSBEMExecWindow([&](TSBEMRun& run) {
        shownMode = run.Mode;
        outcome = run.Perform(*TdmReportSBEM::Current());
    });

    TdmReportSBEM module;
    // Preset text shows that a successful run clears it.
    QString text = QStringLiteral("old");
    EXPECT_TRUE(module.ExportAndRun(3, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(shownMode, 3);
    EXPECT_EQ(outcome, TSBEMRun::roResults);
    EXPECT_TRUE(QFileInfo::exists(programDir.file(QStringLiteral("projects/SBEM/my project.inp"))));
    EXPECT_TRUE(QFileInfo::exists(programDir.file(QStringLiteral("projects/SBEM/my project.sim"))));
    EXPECT_EQ(module.kbmZoneList.rowCount(), 2);
}

// A batch run shows no window: the engine runs unattended, its files land
// in the work folder and a failure comes back as text.
TEST_F(SbemRunTest, BatchExportRunsWithoutTheWindow)
{
    InstallSBEMRun();
    core.SetProjectFileName(programDir.file(QStringLiteral("projects/batch.bld")));
    int shown = 0;
    SetSBEMExecWindow([&](TSBEMRun&) { ++shown; });
    struct Case {
        const char* behaviour;
        bool ok;
    };
    // Each case installs the engine again with its own behaviour and uses a fresh module, so no
    // result carries over from the previous case.
    for (const Case c : {Case{"ok", true}, Case{"error", false}}) {
        SCOPED_TRACE(c.behaviour);
        InstallEngine(QString::fromLatin1(c.behaviour));
        TdmReportSBEM module;
        QString text;
        // The third argument runs without the window. On failure it returns false, leaves the
        // failure in text and no .sim file, and fills no table.
        EXPECT_EQ(module.ExportAndRun(1, text, true), c.ok);
        EXPECT_EQ(text.isEmpty(), c.ok) << text.toStdString();
        EXPECT_EQ(QFileInfo::exists(programDir.file(QStringLiteral("projects/SBEM/batch.sim"))), c.ok);
        EXPECT_EQ(module.kbmZoneList.rowCount(), c.ok ? 2 : 0);
    }
    // The hook counter stays 0: a batch run never calls the window hook.
    EXPECT_EQ(shown, 0);
}

TEST_F(SbemRunTest, ShowSBEMExecMakesAModuleWhenNoneExists)
{
    InstallEngine(QStringLiteral("ok"));
    const QString input = WriteInput(QStringLiteral("run.inp"));
    // No module exists before the call, so ShowSBEMExec has to make one for the hook to use.
    ASSERT_EQ(TdmReportSBEM::Current(), nullptr);
    int zones = -1;
    SetSBEMExecWindow([&](TSBEMRun& run) {
        ASSERT_NE(TdmReportSBEM::Current(), nullptr);
        run.Perform(*TdmReportSBEM::Current());
        zones = TdmReportSBEM::Current()->kbmZoneList.rowCount();
    });
    EXPECT_TRUE(ShowSBEMExec(input, 2, true));
    EXPECT_EQ(zones, 2);
    // The module made for the run exists only for the call; Current is null again afterwards.
    EXPECT_EQ(TdmReportSBEM::Current(), nullptr);
    // Unattended (no window installed) the run goes the same way.
    SetSBEMExecWindow(nullptr);
    EXPECT_TRUE(ShowSBEMExec(input, 1, true));
    // A missing input file makes ShowSBEMExec return false.
    EXPECT_FALSE(ShowSBEMExec(input + QStringLiteral(".missing"), 1, true));
}

TEST_F(SbemRunTest, FailuresToStartEndOnTheErrorsWithAMessage)
{
    struct Case {
        const char* what;
        bool engine;
        bool executable;
        bool input;
        QString message;
    };
    // The "no input" message is matched as a prefix only, since the input path follows it.
    const Case cases[] = {
        {"no engine", false, false, true, QStringLiteral("SBEM program file not found at ") + TSBEMRun::EnginePath()},
        {"no input", true, true, false, QStringLiteral("SBEM calculation file not found at ")},
        {"engine that cannot start", true, false, true, QStringLiteral("Process not started")},
    };
    for (const Case& c : cases) {
        // Each case removes both engine and input first, so nothing from the previous case decides
        // the outcome.
        QFile::remove(TSBEMRun::EnginePath());
        if (c.engine)
            InstallEngine(QStringLiteral("ok"), c.executable);
        const QString input = programDir.file(QStringLiteral("fail.inp"));
        QFile::remove(input);
        if (c.input)
            WriteInput(QStringLiteral("fail.inp"));
        TdmReportSBEM module;
        TSBEMRun run;
        run.InputFile = input;
        EXPECT_EQ(run.Perform(module), TSBEMRun::roErrors) << c.what;
        EXPECT_EQ(run.RunState, -1) << c.what;
        EXPECT_FALSE(run.Running) << c.what;
        EXPECT_TRUE(LogHas(run, c.message)) << c.what << ": " << Log(run).toStdString();
        // What is missing is known, for the window to say it.
        EXPECT_EQ(run.EngineMissing, !c.engine) << c.what;
        EXPECT_EQ(run.InputMissing, c.engine && !c.input) << c.what;
        const TSBEMErrorSummary summary = run.ErrorSummary();
        // In all three cases the engine never ran, so no error file exists to summarise.
        EXPECT_FALSE(summary.HasErrorFile) << c.what;
        EXPECT_EQ(module.kbmZoneList.rowCount(), 0) << c.what;
    }
}

TEST_F(SbemRunTest, EngineErrorFileIsSummarisedAndOldResultsAreGone)
{
    InstallEngine(QStringLiteral("ok"));
    const QString input = WriteInput(QStringLiteral("again.inp"));
    TdmReportSBEM module;
    TSBEMRun first;
    first.InputFile = input;
    ASSERT_EQ(first.Perform(module), TSBEMRun::roResults);
    ASSERT_EQ(module.kbmZoneHeatingLD_H.rowCount(), 24);

    // The second run fails: the result file of the first is deleted before it
    // starts, and the tables of the first are emptied.
    InstallEngine(QStringLiteral("error"));
    TSBEMRun second;
    second.InputFile = input;
    EXPECT_EQ(second.Perform(module), TSBEMRun::roErrors);
    // The first run's .sim was deleted before the second engine started, so a failed run cannot
    // show stale results.
    EXPECT_FALSE(QFileInfo::exists(TSBEMRun::OutputPath(input, QStringLiteral(".sim"))));
    EXPECT_EQ(module.kbmZoneHeatingLD_H.rowCount(), 0);
    EXPECT_EQ(module.kbmSankeyHeating.rowCount(), 0);

    const TSBEMErrorSummary summary = second.ErrorSummary();
    EXPECT_TRUE(summary.Output.contains(QStringLiteral("SBEM stand-in failed")));
    EXPECT_TRUE(summary.HasErrorFile);
    // The counts come from the error file's "*** ERRORS found: 2" line.
    EXPECT_TRUE(summary.ErrorFileText.contains(QStringLiteral("*** ERRORS found: 2")));
    EXPECT_TRUE(summary.HasBdlFile);
    EXPECT_EQ(summary.Errors, 2);
    EXPECT_EQ(summary.Warnings, 0);
    // CountText shows a count that was never found (-1) as "---".
    EXPECT_EQ(TSBEMRun::CountText(summary.CWarnings), QStringLiteral("---"));
    // The summary is the kept message lines of the error file joined with newlines.
    EXPECT_EQ(summary.Summary, QStringLiteral("ERROR : Zone \"Bureau\" *** has no HVAC system\nSome remark"));
}

TEST_F(SbemRunTest, ErrorFileLinesAndCounts)
{
    struct Case {
        const char* what;
        QStringList lines;
        QStringList kept;
        int errors, warnings, cwarnings;
    };
    const Case cases[] = {
        {"counts only", {QStringLiteral("*** ERRORS : 2"), QStringLiteral(" *** WARNINGS: 0 "),
                         QStringLiteral("*** CWARNINGS  : 5"), QStringLiteral("END"), QString()},
         {}, 2, 0, 5},
        {"count that is no number stays", {QStringLiteral("*** WARNINGS: many")},
         {QStringLiteral("*** WARNINGS: many")}, -1, -1, -1},
        {"message lines", {QStringLiteral("  a *** b"), QStringLiteral("x ***y*** z"), QStringLiteral("plain")},
         {QStringLiteral("b"), QStringLiteral("y: z"), QStringLiteral("plain")}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        QStringList lines = c.lines;
        // Starting from 9 shows that every count is overwritten, with -1 when its line is missing.
        int errors = 9, warnings = 9, cwarnings = 9;
        TSBEMRun::CountMessages(lines, errors, warnings, cwarnings);
        EXPECT_EQ(lines, c.kept) << c.what;
        EXPECT_EQ(errors, c.errors) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
        EXPECT_EQ(cwarnings, c.cwarnings) << c.what;
    }

    // An error file with nothing left after the counts.
    const QString input = programDir.file(QStringLiteral("empty.inp"));
    // CRLF line endings and a lower-case "end" are handled too. With only a zero count left, the
    // summary falls back to "SBEM process error".
    ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::OutputPath(input, QStringLiteral(".err")),
                                        "*** ERRORS: 0\r\n\r\nend\r\n"));
    TSBEMRun run;
    run.InputFile = input;
    EXPECT_EQ(run.ErrorSummary().Summary, QStringLiteral("SBEM process error"));
}

TEST_F(SbemRunTest, EngineStoppedAtTheTimeLimitLeavesNoResults)
{
    InstallEngine(QStringLiteral("hang"));
    const QString input = WriteInput(QStringLiteral("slow.inp"));
    TdmReportSBEM module;
    TSBEMRun run;
    run.InputFile = input;
    // The "hang" engine never finishes, so only the time limit ends the run.
    run.TimeLimit = 1;
    EXPECT_EQ(run.Perform(module), TSBEMRun::roErrors);
    EXPECT_EQ(run.RunState, -1);
    EXPECT_TRUE(LogHas(run, QStringLiteral("Timeout while receiving response"))) << Log(run).toStdString();
    // What the stopped engine had written is not taken as results.
    EXPECT_EQ(module.kbmZoneList.rowCount(), 0);
}

TEST_F(SbemRunTest, AbortEndsTheRunAndClosesTheWindow)
{
    InstallEngine(QStringLiteral("hang"));
    const QString input = WriteInput(QStringLiteral("abort.inp"));
    TdmReportSBEM module;
    TSBEMRun run;
    run.InputFile = input;
    // Aborts once Progress reaches 8. The Aborted check keeps the repeated idle callbacks from
    // sending Abort again.
    run.OnIdle = [&] {
        if (run.Progress >= 8 && !run.Aborted)
            run.Abort();
    };
    // An aborted run returns roClosed rather than roErrors.
    EXPECT_EQ(run.Perform(module), TSBEMRun::roClosed);
    EXPECT_TRUE(LogHas(run, QStringLiteral("Abort sent to the calculation process")));
    EXPECT_EQ(module.kbmZoneList.rowCount(), 0);
}

TEST_F(SbemRunTest, MalformedResultFileShowsNoFigureItDidNotReadAndSaysWhy)
{
    InstallEngine(QStringLiteral("malformed"));
    const QString input = WriteInput(QStringLiteral("bad.inp"));
    TdmReportSBEM module;
    TSBEMRun run;
    run.InputFile = input;
    // Perform still returns roResults. Each section that cannot be read goes to UnreadResults with
    // file, line, and how many of its expected 15 lines it has.
    ASSERT_EQ(run.Perform(module), TSBEMRun::roResults);
    const QString sim = TSBEMRun::OutputPath(input, QStringLiteral(".sim"));
    const QStringList unread = {
        sim + QStringLiteral(", line 1: section “LD-H Details of Heating demand for zone: Atelier” has 4 of its 15 "
                             "lines, its figures are not shown"),
        sim + QStringLiteral(", line 6: section “Energy consumption by End Uses (MJ/m2)” has 1 of its 15 lines, "
                             "its figures are not shown")};
    EXPECT_EQ(run.UnreadResults, unread);
    for (const QString& line : unread)
        EXPECT_TRUE(LogHas(run, line)) << Log(run).toStdString();
    // No table holds a figure that was not read: no zeros in place of them.
    EXPECT_EQ(module.kbmZoneList.rowCount(), 0);
    EXPECT_EQ(module.kbmZoneHeatingLD_H.rowCount(), 0);
    EXPECT_EQ(module.kbmSankeyHeating.rowCount(), 0);
    EXPECT_EQ(module.kbmTotalEndUses.rowCount(), 0);
    EXPECT_EQ(module.kbmTotalFuelTypes.rowCount(), 0);
    EXPECT_EQ(module.kbmHVACList.rowCount(), 0);
}

TEST_F(SbemRunTest, SectionWithTextWhereAFigureStandsIsLeftOutWhole)
{
    const QString input = programDir.file(QStringLiteral("text.inp"));
    // Sections are separated by \r: a title, two header lines, 12 month rows and a total, 15 lines
    // in all. Rows are counted from h1, so M7 is row 9, and its "n/a" sits in column 2, after the
    // row label.
    QByteArray sim = "REPORT- LD-H Details of Heating demand for zone: Bureau\rh1\rh2\r";
    for (int m = 1; m <= 12; ++m)
        sim += "M" + QByteArray::number(m) + ", " + (m == 7 ? QByteArray("n/a") : QByteArray::number(m))
               + ", 0, 0, 0, 0, 0, 0, 0, 0\r";
    sim += "T, 20, 10, 5, 40, 12, 0, 0, 0, 30\r";
    // A column no table takes may hold anything.
    sim += "REPORT- Energy consumption by End Uses (MJ/m2)\rh1\rh2\r";
    for (int m = 1; m <= 12; ++m)
        sim += "M, 1, 1, 1, 1, 1, 1, -, 1, 1\r";
    sim += "T, 1, 2, 3, 4, 5, 15, -, 6, 7\r";
    ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::OutputPath(input, QStringLiteral(".sim")), sim));
    TSBEMSimReader reader;
    // LoadFromFile returns false once any section is left unread; the heating section is dropped
    // whole.
    EXPECT_FALSE(reader.LoadFromFile(input));
    EXPECT_TRUE(reader.Sections(srkHeating).isEmpty());
    ASSERT_EQ(reader.Unread().size(), 1);
    EXPECT_TRUE(reader.Unread().first().endsWith(
        QStringLiteral("line 1: section “LD-H Details of Heating demand for zone: Bureau” holds “n/a” in row 9, "
                       "column 2, where a figure is expected, its figures are not shown")))
        << reader.Unread().first().toStdString();
    TMemTable uses;
    reader.LoadTotalEndUses(uses);
    ASSERT_EQ(uses.rowCount(), 1);
    EXPECT_DOUBLE_EQ(uses.asFloat(0, "All"), 15);
}

// A zone's cooling section cut short is told apart from a cooling of
// zeros: it gives no row, and the run names it with its file and line; a
// section of zeros gives its row of zeros and is no unread section.
TEST_F(SbemRunTest, CutSectionIsToldApartFromASectionOfZeros)
{
    const QString input = programDir.file(QStringLiteral("cut.inp"));
    const auto zone = [](const char* name, int coolingRows) {
        QByteArray sim = QByteArray("REPORT- LD-H Details of Heating demand for zone: ") + name + "\rh1\rh2\r";
        for (int m = 1; m <= 13; ++m)
            sim += "M, 5, 4, 3, 9, 7, 1, 0, 12, 8, 0\r";
        sim += QByteArray("REPORT- LD-C Details of Cooling demand for zone: ") + name + "\rh1\rh2\r";
        for (int m = 1; m <= coolingRows; ++m)
            sim += "M, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\r";
        return sim;
    };
    // Bureau's cooling (line 17) stops after three months; Atelier's is whole.
    const QByteArray sim = zone("Bureau", 3) + zone("Atelier", 13);
    ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::OutputPath(input, QStringLiteral(".sim")), sim));
    TdmReportSBEM module;
    TSBEMRun run;
    run.InputFile = input;
    // RunEngine off makes Perform read the .sim written by hand above.
    run.RunEngine = false;
    ASSERT_EQ(run.Perform(module), TSBEMRun::roResults);
    const int bureauRef = static_cast<int>(bureau->Serial());
    const int atelierRef = static_cast<int>(atelier->Serial());
    ASSERT_EQ(run.UnreadSections.size(), 1);
    EXPECT_EQ(run.UnreadSections.first().Kind, int(srkCooling));
    const QString said = run.UnreadSection(srkCooling, bureauRef);
    EXPECT_TRUE(said.startsWith(TSBEMRun::OutputPath(input, QStringLiteral(".sim")) + QStringLiteral(", line 17: section")))
        << said.toStdString();
    EXPECT_TRUE(run.UnreadSection(srkHeating, bureauRef).isEmpty());
    EXPECT_TRUE(run.UnreadSection(srkCooling, atelierRef).isEmpty());
    // The cut section gives Bureau no cooling row, while Atelier's section of zeros gives a row
    // with Qdem 0.
    EXPECT_EQ(module.kbmSankeyCooling.locate("ElemRef", Variant(bureauRef)), -1);
    const int row = module.kbmSankeyCooling.locate("ElemRef", Variant(atelierRef));
    ASSERT_GE(row, 0);
    EXPECT_DOUBLE_EQ(module.kbmSankeyCooling.asFloat(row, "Qdem"), 0.0);
    // A cut section removes only its own figures: both zones stay in the zone list.
    EXPECT_EQ(module.kbmZoneList.rowCount(), 2);
    // A new run forgets them.
    ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::OutputPath(input, QStringLiteral(".sim")), zone("Bureau", 13)));
    ASSERT_EQ(run.Perform(module), TSBEMRun::roResults);
    EXPECT_TRUE(run.UnreadSections.isEmpty());
}

TEST_F(SbemRunTest, ReaderMatchesTitlesWithoutCaseAndSkipsUnknownElements)
{
    const QString input = programDir.file(QStringLiteral("hand.inp"));
    // The first title is in lower case and names "Ghost", which matches no element: it is skipped
    // with a message, not listed as unread. The second has spaces around "Bureau", which are
    // trimmed before the name is matched.
    QByteArray sim = "report- ld-h DETAILS of heating demand for zone: Ghost\r1\r2\r"
                     "REPORT- LD-H Details of Heating demand for zone:  Bureau \r"
                     "h1\rh2\r";
    for (int m = 1; m <= 12; ++m)
        sim += "M" + QByteArray::number(m) + ", " + QByteArray::number(m) + ", 0, 0, 0, 0, 0, 0, 0, 0\r";
    sim += "T, 20, 10, 5, 40, 12, 0, 0, 0, 30\r";
    ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::OutputPath(input, QStringLiteral(".sim")), sim));

    TSBEMSimReader reader;
    EXPECT_TRUE(reader.LoadFromFile(input));
    ASSERT_EQ(reader.Sections(srkHeating).size(), 1);
    EXPECT_EQ(reader.Sections(srkHeating).at(0).Element, bureau);
    ASSERT_EQ(reader.Messages().size(), 1);
    EXPECT_TRUE(reader.Messages().at(0).contains(QStringLiteral("line 1: no element named “Ghost”")));
    TMemTable months, sankey;
    reader.LoadZoneHeating(months, sankey);
    ASSERT_EQ(months.rowCount(), 12);
    // The month name is taken from the row label as written, here "M12".
    EXPECT_EQ(months.asText(11, "Months"), QStringLiteral("M12"));
    EXPECT_DOUBLE_EQ(months.asFloat(11, "Qi"), 12);
    // With Qi 20, sun 10 + 5, Qtr 40, Qvent 12 and Qdem 30: 15 + 20 + 30 - 40 - 12 = 13.
    EXPECT_DOUBLE_EQ(sankey.asFloat(0, "qRejets"), 13);

    // No result file: false, empty tables.
    TSBEMSimReader none;
    EXPECT_FALSE(none.LoadFromFile(programDir.file(QStringLiteral("nothing.inp"))));
    none.LoadZoneList(months);
    EXPECT_EQ(months.rowCount(), 0);
}

TEST_F(SbemRunTest, OldOutputsAreDeletedButNeverTheInput)
{
    const QString input = programDir.file(QStringLiteral("out/p.inp"));
    // The input has 47 derived output paths, never the input itself. One of them, p_output.inp,
    // shares the input's extension.
    const QStringList outputs = TSBEMRun::OutputFiles(input);
    EXPECT_EQ(outputs.size(), 47);
    EXPECT_FALSE(outputs.contains(input));
    const QStringList kept = {input, programDir.file(QStringLiteral("out/p.txt")),
                              programDir.file(QStringLiteral("out/q.sim"))};
    for (const QString& file : kept + outputs)
        ASSERT_TRUE(testsupport::WriteBytes(file, "x"));
    TSBEMRun run;
    run.InputFile = input;
    // DeleteOutputs removes only those paths: files of another base name (q.sim) or another
    // extension (p.txt) stay.
    run.DeleteOutputs();
    for (const QString& file : outputs)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(outputs.contains(programDir.file(QStringLiteral("out/p_not_sim.csv"))));
    EXPECT_TRUE(outputs.contains(programDir.file(QStringLiteral("out/p_output.inp"))));
}

} // namespace

namespace {

TEST(SbemResultViewTest, PagesChartTablesAndFlows)
{
    // The page HTML is rewritten: tag names go to lower case, every object gets width 500 and
    // height 300, an open sup is closed before its paragraph ends, and a cell width of 107 becomes
    // 77.
    EXPECT_EQ(SBEMReportHTML(QStringLiteral("<OBJECT data=x><p>m<sup>2</P><td WIDTH=\"107\"><object>")),
              QStringLiteral("<object width=\"500\" height=\"300\" data=x><p>m<sup>2</sup></p>"
                             "<td width=\"77\"><object width=\"500\" height=\"300\">"));

    TMemTable fuels;
    DefineSBEMResultTable(fuels, TSBEMResultTable::TotalFuelTypes);
    fuels.appendRow();
    fuels.setFloat(0, "NatGas", 4.5);
    fuels.setFloat(0, "GridSupElec", 7);
    TMemTable chart;
    // One chart row per fuel, 11 in all. Row -1 gives the same 11 rows with zero values rather
    // than an empty chart.
    FillSBEMFuelChartTable(fuels, 0, chart);
    ASSERT_EQ(chart.rowCount(), 11);
    EXPECT_EQ(chart.asText(0, "NameFuels"), QStringLiteral("Natural Gas"));
    EXPECT_DOUBLE_EQ(chart.asFloat(0, "Value"), 4.5);
    EXPECT_EQ(chart.asText(9, "NameFuels"), QStringLiteral("Grid electr."));
    EXPECT_DOUBLE_EQ(chart.asFloat(9, "Value"), 7);
    FillSBEMFuelChartTable(fuels, -1, chart);  // no HVAC system selected
    ASSERT_EQ(chart.rowCount(), 11);
    EXPECT_DOUBLE_EQ(chart.asFloat(0, "Value"), 0);

    TMemTable uses;
    DefineSBEMResultTable(uses, TSBEMResultTable::TotalEndUses);
    uses.appendRow();
    uses.setFloat(0, "AuxEnergy", 3);
    uses.setFloat(0, "DHW", 105);
    // The end-use chart has six slices, with hot water last at index 5.
    FillSBEMUseChartTable(uses, 0, chart);
    // The hot water listed beside the chart is one of its slices.
    ASSERT_EQ(chart.rowCount(), 6);
    EXPECT_EQ(chart.asText(3, "NameUses"), QStringLiteral("Aux Energy"));
    EXPECT_DOUBLE_EQ(chart.asFloat(3, "Value"), 3);
    EXPECT_EQ(chart.asText(5, "NameUses"), QStringLiteral("DHW"));
    EXPECT_DOUBLE_EQ(chart.asFloat(5, "Value"), 105);

    TMemTable sankey;
    DefineSBEMResultTable(sankey, TSBEMResultTable::SankeyHeating);
    sankey.appendRow({Variant(1), Variant(QStringLiteral("Z")), Variant(20.0), Variant(10.0), Variant(5.0),
                      Variant(40.0), Variant(12.0), Variant(0.0), Variant(0.0), Variant(30.0), Variant(15.0),
                      Variant(13.0)});
    // Heating input is Qi, Qsun and Qdem; the output puts qRejets at 1, Qtr at 4 and Qvent at 5.
    // The cooling flows move Qdem to output 1 and leave the third input at 0.
    const TSBEMFlows heating = SBEMHeatingFlows(sankey, 0);
    EXPECT_EQ(std::vector<double>(heating.Input, heating.Input + 3), (std::vector<double>{20, 15, 30}));
    EXPECT_EQ(std::vector<double>(heating.Output, heating.Output + 7), (std::vector<double>{0, 13, 0, 0, 40, 12, 0}));
    const TSBEMFlows cooling = SBEMCoolingFlows(sankey, 0);
    EXPECT_EQ(std::vector<double>(cooling.Input, cooling.Input + 3), (std::vector<double>{20, 15, 0}));
    EXPECT_EQ(std::vector<double>(cooling.Output, cooling.Output + 7), (std::vector<double>{0, 30, 0, 0, 40, 12, 0}));
}

} // namespace
