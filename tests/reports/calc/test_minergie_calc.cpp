// The Minergie workbook link on a real headless Calc (label "calc"). The
// workbook is a small sample made through the same automation layer: the four
// sheets, the cells the link uses and a formula behind the outdoor-air rate.
#include "../report_fixture.h"

#include "reports/uCalcAutomation.h"
#include "reports/uMinergieWorkbook.h"

#include <QDir>


namespace {

// No living process of the group is left (a zombie not yet reaped by its new
// parent counts as gone).
bool GroupGone(qint64 group)
{
    if (group <= 0)
        return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // pid (comm) state ppid pgrp ...
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z")
            return false;
    }
    return true;
}

// The sample ventilation workbook: the four sheets only, E34 = 2 x E30 + J13
// of "Aeration" (a stand-in for the real workbook's air-rate computation).
void MakeSampleWorkbook(const QString& file)
{
    TCalcApplication app;
    app.Start();
    TCalcWorkbook book = app.New();
    const QStringList first = book.SheetNames();
    for (const char* name : kMinergieSheets)
        book.AddSheet(QLatin1String(name));
    for (const QString& name : first)
        book.RemoveSheet(name);
    book.Sheet(QStringLiteral("Schnittstelle380"))
        .SetValue(1, 1, QStringLiteral("Sample workbook made by the tests; not a certification workbook"));
    book.Sheet(QStringLiteral("Entrees")).SetFormula(34, 5, QStringLiteral("=2*E30+$Aeration.J13"));
    book.SaveAs(file);
    const qint64 group = app.ProcessGroup();
    app.Quit();
    EXPECT_TRUE(GroupGone(group));
}

TMinZone FullRecord()
{
    TMinZone r;
    r.StdJ27 = 3;
    r.StdQ35 = -2;
    r.InE30 = 0.35;
    r.InE31 = QStringLiteral("Wohnung Süd / 2");
    r.StdT55 = 7;
    r.AerJ13 = 1.25;
    r.AerM17 = 1;
    r.AerM24 = 12;
    r.StdBQ35 = 4;
    r.StdS67 = 2;
    r.AerM34 = 100;
    r.AerJ30 = 0.7;
    r.AerJ32 = 18.5;
    return r;
}

} // namespace

class CalcLiveTest : public SampleHouseTest {
protected:
    static void SetUpTestSuite()
    {
        if (!TCalcApplication::Installed())
            return;
        s_folder = std::make_unique<QTemporaryDir>();
        QDir(s_folder->path()).mkpath(QStringLiteral("minergie"));
        s_workbook = s_folder->filePath(QStringLiteral("minergie/FichieraerationFr.xls"));
        MakeSampleWorkbook(s_workbook);
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        if (!TCalcApplication::Installed())
            GTEST_SKIP() << "LibreOffice Calc is not installed (scripts/setup installs it)";
        ASSERT_TRUE(QFileInfo(s_workbook).isFile());
        SampleHouseTest::SetUp();
        copy = File(QStringLiteral("FichieraerationFrCopy.xls"));
    }

    // The working copy opened on its own, for the checks.
    void Inspect(const std::function<void(TCalcWorkbook&)>& check)
    {
        TCalcApplication app;
        app.Start();
        TCalcWorkbook book = app.Open(copy);
        check(book);
        const qint64 group = app.ProcessGroup();
        app.Quit();
        EXPECT_TRUE(GroupGone(group));
    }

    static inline std::unique_ptr<QTemporaryDir> s_folder;
    static inline QString s_workbook;
    QString copy;
};

TEST_F(CalcLiveTest, EmptyRecordWritesOnlyTheInterfaceCells)
{
    TCalcApplication app;
    WriteMinergieWorkbook(*zone, app, s_workbook, copy);
    EXPECT_FALSE(app.Running());
    EXPECT_TRUE(GroupGone(app.ProcessGroup()));
    ASSERT_TRUE(QFileInfo(copy).isFile());

    Inspect([&](TCalcWorkbook& book) {
        const TCalcSheet link = book.Sheet(QStringLiteral("Schnittstelle380"));
        EXPECT_EQ(link.Value(29, 2), QVariant(1.0));
        EXPECT_EQ(link.Value(31, 2), QVariant(double(zone->GetCat_Building() + 2)));
        EXPECT_DOUBLE_EQ(link.Value(32, 2).toDouble(), zone->GetSRE0());
        EXPECT_DOUBLE_EQ(link.Value(33, 2).toDouble(), zone->GetSRE());
        EXPECT_FALSE(link.Value(30, 2).isValid());
        for (const TMinergieCell& cell : MinergieZoneCells()) {
            if (cell.NumberField != &TMinZone::AirRate) {
                EXPECT_FALSE(book.Sheet(QLatin1String(cell.Sheet)).Value(cell.Row, cell.Column).isValid())
                    << cell.Sheet << " " << cell.Row << "," << cell.Column;
            }
        }
    });
    // The source workbook is left as it was.
    TCalcApplication check;
    check.Start();
    EXPECT_FALSE(check.Open(s_workbook).Sheet(QStringLiteral("Schnittstelle380")).Value(29, 2).isValid());
}

TEST_F(CalcLiveTest, RecordGoesToItsCellsAndComesBack)
{
    zone->MinZone = FullRecord();
    TCalcApplication writer;
    WriteMinergieWorkbook(*zone, writer, s_workbook, copy);

    zone->MinZone = TMinZone();
    TCalcApplication reader;
    const double rate = ReadMinergieWorkbook(*zone, reader, copy);
    EXPECT_FALSE(reader.Running());

    TMinZone expected = FullRecord();
    expected.AirRate = 2 * 0.35 + 1.25;   // the workbook's formula
    EXPECT_EQ(zone->MinZone, expected);
    EXPECT_DOUBLE_EQ(rate, expected.AirRate);
}

// A workbook that lacks a sheet of the link is refused before anything is
// written; a cell that does not hold a number where the record wants one
// rejects the whole read. Either way the zone keeps its record.
TEST_F(CalcLiveTest, BadWorkbooksLeaveTheZoneAlone)
{
    const QString other = File(QStringLiteral("other.ods"));
    const QString bad = File(QStringLiteral("bad.xls"));
    {
        TCalcApplication app;
        app.Start();
        TCalcWorkbook book = app.New();
        book.SaveAs(other);
        // Said in the program's words, naming the file and the sheet, not in
        // the spreadsheet's.
        try {
            book.Sheet(QStringLiteral("Aeration"));
            ADD_FAILURE() << "no error";
        } catch (const ECalcError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Le classeur «\u00a0%1\u00a0» n'a pas de feuille «\u00a0Aeration\u00a0»\u00a0: ce n'est pas le "
                                                  "classeur attendu.")
                                       .arg(QDir::toNativeSeparators(QFileInfo(other).absoluteFilePath())));
        }
        // A text file Calc opens as a sheet is not a workbook of the link.
        const QString text = File(QStringLiteral("notes.xls"));
        ASSERT_TRUE(testsupport::WriteBytes(text, "just some notes\n"));
        try {
            app.Open(text).Sheet(QStringLiteral("Schnittstelle380"));
            ADD_FAILURE() << "no error";
        } catch (const ECalcError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral(u"«\u00a0Schnittstelle380\u00a0»\u00a0: ce n'est pas le classeur attendu")))
                << e.message().toStdString();
        }
        EXPECT_THROW(app.Open(File(QStringLiteral("none.xls"))), ECalcError);
        TCalcWorkbook sample = app.Open(s_workbook);
        sample.Sheet(QStringLiteral("Aeration")).SetValue(17, 13, QStringLiteral("two"));
        sample.SaveAs(bad);
    }
    zone->MinZone = FullRecord();
    TCalcApplication app;
    EXPECT_THROW(WriteMinergieWorkbook(*zone, app, other, copy), ECalcError);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(GroupGone(app.ProcessGroup()));

    TCalcApplication reader;
    try {
        ReadMinergieWorkbook(*zone, reader, bad);
        ADD_FAILURE() << "no error";
    } catch (const ECalcError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Aeration M17"))) << e.message().toStdString();
    }
    EXPECT_TRUE(GroupGone(reader.ProcessGroup()));
    EXPECT_EQ(zone->MinZone, FullRecord());
}

// Column B of the interface sheet after a Minergie (2) and a Minergie-P (3)
// run of the sample house, with two more zone rows so that the blocks of three
// zones show. Type 2 goes through the whole export (a filled copy offered to
// the user, the chosen workbook untouched), type 3 onto the open copy.
TEST_F(CalcLiveTest, ExportFillsColumnBForTypesTwoAndThree)
{
    TdmReport3SIA380 report(Module());
    Fill(report, 2, 2);
    TMemTable& zones = report.Table(QStringLiteral("kbmZoneArea"));
    ASSERT_EQ(zones.rowCount(), 1);
    zones.appendRow({Variant(1), Variant(QStringLiteral("B")), Variant(QString()), Variant(4),
                     Variant(120.04), Variant(110.05), Variant(1.23456)});
    zones.appendRow({Variant(2), Variant(QStringLiteral("C")), Variant(QString()), Variant(9),
                     Variant(80.0), Variant(70.0), Variant(0.5)});
    TMemTable& info = report.Table(QStringLiteral("kbmInformationSheet"));
    info.setText(0, "4", QStringLiteral(" "));
    info.setText(0, "5", QStringLiteral("ignored"));
    info.setText(0, "10", QStringLiteral("Author"));
    info.setText(0, "11", QStringLiteral("Second"));
    info.setText(0, "16", QStringLiteral("Office"));
    info.setText(0, "17", QString());

    SetMinergieWorkFolder(dir.path());
    QStringList shown;
    TCalcApplication::SetViewer([&](const QString& file, bool asTemplate) {
        shown << file << (asTemplate ? QStringLiteral("template") : QStringLiteral("file"));
    });
    const QString filled = ExportMinergieWorkbook(report, *building, s_workbook);
    TCalcApplication::SetViewer(nullptr);
    SetMinergieWorkFolder(QString());
    EXPECT_EQ(shown, (QStringList{filled, QStringLiteral("template")}));
    EXPECT_NE(QFileInfo(filled).absoluteFilePath(), QFileInfo(s_workbook).absoluteFilePath());

    TCalcApplication app;
    app.Start();
    EXPECT_FALSE(app.Open(s_workbook).Sheet(QStringLiteral("Schnittstelle380")).Value(1, 2).isValid())
        << "the chosen workbook is left as it was";
    TCalcWorkbook book = app.Open(filled);
    const TCalcSheet sheet = book.Sheet(QStringLiteral("Schnittstelle380"));
    auto b = [&](int row) { return sheet.Value(row, 2); };

    EXPECT_EQ(b(1), QVariant(1.0));
    EXPECT_EQ(b(2).toString(), info.asText(0, "1"));
    EXPECT_EQ(b(6), QVariant(QStringLiteral(" "))) << "a single blank stays alone";
    EXPECT_EQ(b(11), QVariant(QStringLiteral("Author / Second")));
    EXPECT_EQ(b(16), QVariant(QStringLiteral("Office")));
    EXPECT_EQ(b(21), QVariant(double(MinergieSizeClass(info.asFloat(0, "24")))));
    EXPECT_EQ(b(27), QVariant(double(TdmReport3SIA380::MinergieStationIndex(building->GetStation()))));
    EXPECT_DOUBLE_EQ(b(28).toDouble(), building->GetAltitude());
    EXPECT_EQ(b(29), QVariant(3.0));
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(b(31 + 11 * z), QVariant(double(zones.asInt(z, "NbCategory") + 1)));
        EXPECT_DOUBLE_EQ(b(32 + 11 * z).toDouble(), RoundDigits(zones.asFloat(z, "SRE0"), 1));
        EXPECT_DOUBLE_EQ(b(34 + 11 * z).toDouble(), RoundDigits(zones.asFloat(z, "ASRE"), 3));
    }
    EXPECT_DOUBLE_EQ(b(44).toDouble(), 110.1);   // the second zone's SRE, rounded
    EXPECT_DOUBLE_EQ(b(56).toDouble(), 0.5);     // the third zone's A/SRE
    EXPECT_DOUBLE_EQ(b(37).toDouble(),
                     RoundDigits(report.Table(QStringLiteral("kbmThermalBalance")).asFloat(0, "Qh"), 3));
    const double minergieQh = report.Table(QStringLiteral("kbmThermalBalanceMinergie")).asFloat(0, "Qh");
    EXPECT_DOUBLE_EQ(b(40).toDouble(), RoundDigits(minergieQh, 1));
    EXPECT_NE(b(40).toDouble(), 0);

    // Minergie-P: a pass with the Minergie values, then one with its own.
    Fill(report, 3, 2);
    bool done = false;
    report.FillReportTables(done, meanQh, 3);
    ASSERT_TRUE(done);
    report.FillMinergiePTable();
    const TMemTable& p = report.Table(QStringLiteral("kbmMinergieP"));
    ASSERT_GE(p.rowCount(), 1);
    ExportMinergieWorkbook(report, *building, sheet);
    EXPECT_EQ(b(1), QVariant(2.0));
    EXPECT_EQ(b(29), QVariant(1.0));
    EXPECT_DOUBLE_EQ(b(40).toDouble(), RoundDigits(p.asFloat(0, "Qeff"), 3));
    EXPECT_DOUBLE_EQ(b(37).toDouble(), RoundDigits(p.asFloat(0, "Qmp"), 1));
    EXPECT_DOUBLE_EQ(b(38).toDouble(), RoundDigits(p.asFloat(0, "Power"), 1));
    const qint64 group = app.ProcessGroup();
    app.Quit();
    EXPECT_TRUE(GroupGone(group));
}

// A Calc that does not answer within the time limit is ended with every
// process it started.
TEST_F(CalcLiveTest, TimeLimitEndsCalc)
{
    TCalcApplication app;
    app.SetTimeLimit(300);
    EXPECT_THROW(app.Start(), ECalcNotStarted);
    EXPECT_FALSE(app.Running());
    EXPECT_TRUE(GroupGone(app.ProcessGroup()));
}
