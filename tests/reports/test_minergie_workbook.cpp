// The Minergie workbook link where no Calc is needed: file names and folders,
// the size class, and the failures that end an exchange before Calc works.
#include "report_fixture.h"

#include "reports/uCalcAutomation.h"
#include "reports/uMinergieWorkbook.h"
#include "uProgramDir.h"

#include <QDir>

namespace {

// PATH without any program while it lives.
class TEmptyPath {
public:
    // Keeps the PATH value of this moment and points PATH at a folder that does not exist, so
    // every lookup of a program by PATH fails while the guard is alive.
    TEmptyPath() : m_saved(qgetenv("PATH")) { qputenv("PATH", "/nonexistent"); }
    // Puts the saved value back when the guard leaves scope, also when an expectation failed
    // earlier in the test.
    ~TEmptyPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

TEST(MinergieWorkbookFiles, NamesByLanguage)
{
    struct Case {
        TMinergieFile file;
        int language;
        const char* name;
    };
    // Languages 0 to 3 pick the suffixes Fr, De, En and It seen in the names; 7 lies outside them
    // and gives the same name as 0.
    const Case cases[] = {
        {TMinergieFile::Ventilation, 0, "FichieraerationFr.xls"},
        {TMinergieFile::Ventilation, 1, "FichieraerationDe.xls"},
        {TMinergieFile::WorkingCopy, 2, "FichieraerationEnCopy.xls"},
        {TMinergieFile::BaseCopy, 3, "baseItCopy.xls"},
        {TMinergieFile::Ventilation, 7, "FichieraerationFr.xls"},
    };
    // Streaming the language labels the failing case, since two cases share the same file kind.
    for (const Case& c : cases)
        EXPECT_EQ(MinergieFileName(c.file, c.language), QLatin1String(c.name)) << c.language;
}

TEST(MinergieWorkbookFiles, ProgramFolderFirstThenTheChosenFolder)
{
    // Both folders start empty and are removed when the test ends.
    QTemporaryDir program, chosen;
    SetProgramDir(program.path());
    OverrideMinergieUserFolder(chosen.path());
    // Only the program folder gets a minergie subfolder: the workbook is looked for there first,
    // and directly in the chosen folder after it.
    QDir(program.path()).mkpath(QStringLiteral("minergie"));

    // Missing everywhere: the message names the file and the program's folder.
    try {
        FindMinergieWorkbook(TMinergieFile::Ventilation, 1);
        ADD_FAILURE() << "no error";
    } catch (const ECalcError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("FichieraerationDe.xls")));
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(program.filePath(QStringLiteral("minergie")))));
    }

    // An empty file is enough, since only its presence is tested; ASSERT_TRUE here ends the
    // lambda, not the test.
    auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(chosen.filePath(QStringLiteral("FichieraerationDe.xls")));
    EXPECT_EQ(FindMinergieWorkbook(TMinergieFile::Ventilation, 1),
              chosen.filePath(QStringLiteral("FichieraerationDe.xls")));
    // With the file in both places the program folder's copy wins, which proves the search order.
    touch(program.filePath(QStringLiteral("minergie/FichieraerationDe.xls")));
    EXPECT_EQ(FindMinergieWorkbook(TMinergieFile::Ventilation, 1),
              program.filePath(QStringLiteral("minergie/FichieraerationDe.xls")));

    // Both folders are process-wide settings, so they are cleared for the tests that follow.
    OverrideMinergieUserFolder(QString());
    SetProgramDir(QString());
}

TEST(MinergieWorkbookExport, SizeClassOfTheReferenceArea)
{
    // The pairs lie on either side of each bound: 499.9 gives 2 and 500 gives 3, so each bound
    // already belongs to the higher class.
    const std::pair<double, int> cases[] = {{0, 2},      {499.9, 2}, {500, 3},  {1999.9, 3},
                                            {2000, 4},   {4999.9, 4}, {5000, 5}, {12000, 5}};
    for (const auto& [sre, size] : cases)
        EXPECT_EQ(MinergieSizeClass(sre), size) << sre;
}

// Without Calc on the path the exchange ends with the message and changes
// nothing: no working copy, the record and the air rates as they were.
TEST_F(SampleHouseTest, MinergieExchangeWithoutCalcChangesNothing)
{
    // Lives to the end of the test, so every call below runs with no program reachable by PATH.
    TEmptyPath noPrograms;
    SetMinergieWorkFolder(dir.path());
    // A marked field makes the comparison of the record before and after meaningful.
    zone->MinZone.InE31 = QStringLiteral("kept");
    const TMinZone before = zone->MinZone;
    const double dayRate = zone->GetSAir_Change_Day();

    EXPECT_FALSE(TCalcApplication::Installed());
    try {
        WriteMinergieWorkbook(*zone, 0);
        ADD_FAILURE() << "no error";
    } catch (const ECalcNotStarted& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Pas possible de démarrer Excel."));
    }
    EXPECT_THROW(ReadMinergieWorkbook(*zone, 0), ECalcNotStarted);
    // Starting Calc by hand and showing a file to the user fail the same way as the exchange does.
    TCalcApplication app;
    EXPECT_THROW(app.Start(), ECalcNotStarted);
    EXPECT_THROW(TCalcApplication::ShowToUser(dir.file(QStringLiteral("a.xls")), true), ECalcNotStarted);

    TdmReport3SIA380 report(Module());
    // Norm 2 is set before the export so that it runs under that calculation type.
    building->SetNormForCalculus(2, false, false, false);
    EXPECT_THROW(ExportMinergieWorkbook(report, *building, dir.file(QStringLiteral("a.xls"))),
                 ECalcNotStarted);

    // The working copy path lies in the work folder set above; no file there means the failed
    // exchange wrote nothing.
    EXPECT_FALSE(QFileInfo::exists(MinergieWorkingCopyPath(0)));
    EXPECT_EQ(zone->MinZone, before);
    EXPECT_EQ(zone->GetSAir_Change_Day(), dayRate);
    SetMinergieWorkFolder(QString());
}
