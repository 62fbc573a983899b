// The SBEM run window as a user sees it after a run with the stand-in engine:
// the HTML pages with their print list, the charts of a zone, the energy flows,
// the error summary, and closing while the engine runs.
#include "../sbem_fixture.h"

#include "TestSupport.h"
#include "sbem/ui/ufmSBEMExec.h"
#include "reports/ui/uGuiBarChart3D.h"
#include "reports/ui/uGuiDrelEBalance.h"
#include "sbem/ui/ufrSBEMExecHTMLReport.h"
#include "sbem/uSBEMRun.h"
#include "sbem/udmReportSBEM.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <QCheckBox>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLegend>
#include <QGraphicsTextItem>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextDocument>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QBarSet>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QPrinter>
#include <QProcess>

#include <cmath>
#include <iostream>

namespace {

// The text of a PDF as pdftotext reads it (a form feed after each page).
QString PdfText(const QString& pdf)
{
    // Runs pdftotext with "-" so the text goes to standard output, and waits up to 30 seconds. If
    // the tool cannot start or does not finish, the output read is empty or partial, so the
    // callers' checks fail instead of hanging.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The texts the legend of a chart shows, as drawn (a name cut short ends
// in "...").
QStringList LegendTexts(QChartView* view)
{
    // Takes every visible text item in the whole scene and keeps only those that have the legend
    // among their ancestors. This leaves out the chart title, axis titles and value labels.
    QStringList texts;
    const QLegend* legend = view->chart()->legend();
    for (QGraphicsItem* item : view->scene()->items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        // Walks up the parent chain because the text sits inside marker items, not directly under
        // the legend. The break keeps each text from being added more than once.
        for (const QGraphicsItem* up = text->parentItem(); up; up = up->parentItem())
            if (up == legend) {
                texts << text->toPlainText();
                break;
            }
    }
    return texts;
}

// The result file's sections of the zone "Bureau": its heating demand whole
// (lines 1-16), then its cooling demand (from line 17) with coolingRows
// rows of coolingRow.
QByteArray BureauSections(int coolingRows, const char* coolingRow)
{
    QByteArray sim = "REPORT- LD-H Details of Heating demand for zone: Bureau\rh1\rh2\r";
    for (int m = 1; m <= 12; ++m)
        sim += "M" + QByteArray::number(m) + ", 5, 4, 3, 9, 7, 1, 0, 12, 8, 0\r";
    sim += "T, 20, 10, 5, 40, 12, 3, 0, 35, 30, 0\r";
    sim += "REPORT- LD-C Details of Cooling demand for zone: Bureau\rh1\rh2\r";
    // The same row is repeated coolingRows times. A count below thirteen leaves the cooling
    // section shorter than the heating one, which has twelve months and a total.
    for (int m = 1; m <= coolingRows; ++m)
        sim += QByteArray(coolingRow) + "\r";
    return sim;
}

// Fixture with one zone "Bureau" served by one system "Chauffage", on top of the base fixture.
// Each test installs the engine with a behaviour word, points a TSBEMRun at the input file and
// builds a TfmSBEMExec over that run and the shared module. Some tests build a second window on
// another run within the same test.
class SbemWindowTest : public SbemTest {
protected:
    void SetUp() override
    {
        SbemTest::SetUp();
        auto* bureau = Zone(QStringLiteral("Bureau"), {100}, {3});
        // "Chauffage" is the system that cbHVAC is expected to select. It is also the subject of
        // the system chart titles in the print test.
        auto* hvac = Make<THVACStub>(building, QStringLiteral("Chauffage"));
        Link(bureau, hvac);
    }

    // Copies the engine from the source tree to the path TSBEMRun looks in, makes it executable,
    // writes the behaviour word beside it and then writes the building's input file. Tests call it
    // again to switch behaviour or to put back an engine they deleted. Each call also rewrites the
    // input.
    void InstallEngine(const QString& behaviour)
    {
        const QString engine = TSBEMRun::EnginePath();
        ASSERT_TRUE(testsupport::WriteBytes(
            engine, testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("tests/sbem/data/engine/sbem.exe")))));
        // Without the owner's execute bit, the copied file could not be started as a process.
        ASSERT_TRUE(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::EngineFolder() + QStringLiteral("/behaviour"),
                                            behaviour.toLatin1()));
        // The building writes itself into the writer, given nullptr. The saved file is the input
        // that every run in this fixture points at.
        TSBEMDataWriter writer;
        building->WriteSBEM(nullptr, writer);
        writer.SaveToFile(input);
    }

    // Declared before input, because members initialize in declaration order. The input
    // initializer asks this folder for a path.
    testsupport::ScopedProgramDir programDir;
    QString input = programDir.file(QStringLiteral("bld/run.inp"));
    // Shared by every window a test builds. One test reads its totals table directly to check a
    // pie slice.
    TdmReportSBEM module;
    TSBEMRun run;
};

TEST_F(SbemWindowTest, ReportModeShowsThePagesWithTheirTitles)
{
    // With the "ok" behaviour, Mode 1 is the mode expected to open on the results page.
    InstallEngine(QStringLiteral("ok"));
    run.InputFile = input;
    run.Mode = 1;
    TfmSBEMExec window(run, module);
    // The checks below run right after this returns, with no event loop in between. So it finishes
    // the run and fills the pages itself.
    window.ShowResults();
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsResults);
    // Three tabs: the first page plus two HTML pages. The print list has two entries, matching the
    // two page tabs after the first.
    ASSERT_EQ(window.pcResults->count(), 3);
    EXPECT_EQ(window.pcResults->currentIndex(), 0);
    EXPECT_EQ(window.pcResults->tabText(1), QStringLiteral("Output of the run"));
    EXPECT_EQ(window.pcResults->tabText(2), QStringLiteral("Compliance"));
    ASSERT_EQ(window.cklToPrint->count(), 2);
    EXPECT_EQ(window.cklToPrint->item(0)->checkState(), Qt::Checked);
    // Each HTML page is a TfrmSBEMExecHTMLReport frame whose name carries a numeric suffix. A page
    // that was just opened has no history, so bbBack starts disabled.
    auto* frame = qobject_cast<TfrmSBEMExecHTMLReport*>(window.pcResults->widget(1));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("frmSBEMExecHTMLReport1"));
    EXPECT_FALSE(frame->bbBack->isEnabled());
    // reExecError holds the run log, and the engine's own output line appears in it.
    EXPECT_TRUE(window.reExecError->toPlainText().contains(QStringLiteral("SBEM stand-in done")));
}

TEST_F(SbemWindowTest, ChartsNameEndUsesAndFuelsInTheUsersLanguageNotByTheirFields)
{
    InstallEngine(QStringLiteral("ok"));
    run.InputFile = input;
    run.Mode = 2;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    QStringList boxes;
    for (QCheckBox* box : window.cbHVACSeries)
        boxes << box->text();
    // These tests set no translator, and the labels expected here are French.
    EXPECT_EQ(boxes, (QStringList{"Chauffage", "Refroidissement", "Auxiliaires", "Éclairage", "Équipements"}));
    auto* pie = qobject_cast<QPieSeries*>(window.chTotalFuels->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    // The "ok" run yields eleven fuel slices; those at index 0 and 9 are checked by name.
    ASSERT_EQ(pie->count(), 11);
    EXPECT_EQ(pie->slices().at(0)->label(), QStringLiteral("Gaz naturel"));
    EXPECT_EQ(pie->slices().at(9)->label(), QStringLiteral("Électricité du réseau"));
    // The totals name what they hold, never a field of the result table.
    const QString uses = window.laTotalUses->text();
    // The no-break space before the colon follows French typography. startsWith also pins heating
    // as the first term.
    EXPECT_TRUE(uses.startsWith(QStringLiteral(u"Chauffage\u00a0: "))) << uses.toStdString();
    EXPECT_TRUE(uses.contains(QStringLiteral(u"Auxiliaires\u00a0: "))) << uses.toStdString();
    // Each field name must be absent from both totals labels. Streaming the field shows which one
    // appeared.
    for (const char* field : {"AuxEnergy", "Cooling", "EquipmentALL", "GridSupElec"})
        EXPECT_FALSE(uses.contains(QLatin1String(field)) || window.laTotalFuels->text().contains(QLatin1String(field)))
            << field;
}

TEST_F(SbemWindowTest, GraphAndFlowModesShowTheSelectedZone)
{
    InstallEngine(QStringLiteral("ok"));
    run.InputFile = input;
    run.Mode = 2;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsGraphs);
    ASSERT_EQ(window.cbZones->count(), 1);
    EXPECT_EQ(window.cbZones->currentText(), QStringLiteral("Bureau"));
    EXPECT_EQ(window.cbHVAC->currentText(), QStringLiteral("Chauffage"));
    // Returns the bar sets of the chart's first series, or an empty list when that series is not a
    // bar series. The size checks then fail instead of dereferencing null.
    const auto sets = [](QChartView* view) {
        auto* series = qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0));
        return series ? series->barSets() : QList<QBarSet*>();
    };
    ASSERT_EQ(sets(window.chHeating).size(), 7);
    EXPECT_EQ(sets(window.chHeating).at(0)->count(), 12);
    // Index 2 is the third of the twelve month values.
    EXPECT_DOUBLE_EQ(sets(window.chHeating).at(0)->at(2), 1031);  // Qi in March
    // Gains on: internal and solar series go off.
    window.cbHeatingSeries.last()->setChecked(false);
    window.cbHeatingSeries.last()->setChecked(true);
    // Seven sets drop to four: the three gain sets (internal, solar transparent, solar
    // non-transparent) are taken off, leaving 7 − 3 = 4.
    EXPECT_EQ(sets(window.chHeating).size(), 4);
    // The window's own tables behind the charts. Eleven fuel rows match the eleven pie slices
    // above.
    EXPECT_EQ(window.kbmTotalbyFuels2.rowCount(), 11);
    EXPECT_DOUBLE_EQ(window.kbmHVACByFuelType2.asFloat(0, "Value"), 101);

    // A second run on the same input and module. Mode 3 opens on the flow page.
    TSBEMRun flows;
    flows.InputFile = input;
    flows.Mode = 3;
    TfmSBEMExec sankey(flows, module);
    sankey.ShowResults();
    EXPECT_EQ(sankey.pcMain->currentWidget(), sankey.tsSankey);
    // Six chart print buttons; each prints its panel under its tab's caption
    // and the selected zone or system.
    ASSERT_EQ(sankey.bbPrintCharts.size(), 6);
    QStringList titles;
    // The callback replaces real printing. It receives the rendered picture and title of each
    // panel, and each picture must not be null.
    sankey.SetChartPrinter([&](const QImage& picture, const QString& title) {
        EXPECT_FALSE(picture.isNull());
        titles << title;
    });
    for (QPushButton* button : sankey.bbPrintCharts)
        button->click();
    // The order follows the buttons. The two zone charts are titled with "Bureau", the two system
    // charts with "Chauffage", and the two building totals have no subject.
    EXPECT_EQ(titles, (QStringList{"Chauffage (LD-H)\u00a0: Bureau", "Refroidissement (LD-C)\u00a0: Bureau",
                                   "Par usage\u00a0: Chauffage", "Par agent énergétique\u00a0: Chauffage", "Total par usage",
                                   "Total par agent énergétique"}));
    // "Graphique 3D" draws the zone's bars with depth (a side and a top each).
    sankey.cbGraphics3D->setChecked(true);
    // Both zone charts must be TBarChart3DView. With 3D on, depth is set and the 3D bar list is
    // filled, while the chart's own drop shadow stays off.
    for (QChartView* view : {sankey.chHeating, sankey.chCooling}) {
        auto* bars = qobject_cast<TBarChart3DView*>(view);
        ASSERT_NE(bars, nullptr);
        EXPECT_TRUE(bars->Depth());
        EXPECT_FALSE(bars->Bars3D().isEmpty());
        EXPECT_FALSE(view->chart()->isDropShadowEnabled());
    }
    // The diagrams draw the zone's flows; their values stand beside them.
    EXPECT_DOUBLE_EQ(sankey.SankeySBEMHeating->Output(1), 13.0);
    EXPECT_DOUBLE_EQ(sankey.SankeySBEMHeating->Input(1), 15.0);
    EXPECT_TRUE(sankey.SankeySBEMHeating->isVisibleTo(&sankey));
    EXPECT_TRUE(sankey.SankeySBEMCooling->isVisibleTo(&sankey));
    // The label holds HTML. QTextDocument turns it into plain text, and simplified folds the
    // whitespace, so the match does not depend on how the markup breaks lines.
    QTextDocument values;
    values.setHtml(sankey.laSankeyHeating->text());
    const QString shown = values.toPlainText().simplified();
    EXPECT_TRUE(shown.contains(QStringLiteral("Reste (infiltration et autres) : 13.0"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Solaires : 15.0"))) << shown.toStdString();
}

TEST_F(SbemWindowTest, EngineErrorsShowTheSummary)
{
    // The "error" behaviour makes the engine fail; Mode is left as the run has it.
    InstallEngine(QStringLiteral("error"));
    run.InputFile = input;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsErrors);
    EXPECT_EQ(window.pcErrors->currentWidget(), window.tsSummary);
    // The summary counts are read from the failed run: two errors and no warnings, while the third
    // count shows "---".
    EXPECT_EQ(window.laErrors->text(), QStringLiteral("2"));
    EXPECT_EQ(window.laWarnings->text(), QStringLiteral("0"));
    EXPECT_EQ(window.laCWarnings->text(), QStringLiteral("---"));
    EXPECT_TRUE(window.meOutput->toPlainText().contains(QStringLiteral("SBEM stand-in failed")));
    // The input file tab stays visible after a failed run.
    EXPECT_TRUE(window.pcErrors->isTabVisible(window.pcErrors->indexOf(window.tsBdlFile)));

    // An engine that ran says nothing of what is missing.
    EXPECT_FALSE(window.laNotCalculated->isVisibleTo(&window));
}

// Without an engine nothing is calculated: the window says so on itself,
// what is missing and where the engine goes, and its output page keeps the
// log line that tells it (no empty page).
TEST_F(SbemWindowTest, WithoutEngineTheWindowSaysWhatIsMissingAndWhereTheEngineGoes)
{
    // Installs and then deletes the engine, so the input file exists and only the program is
    // absent.
    InstallEngine(QStringLiteral("ok"));
    QFile::remove(TSBEMRun::EnginePath());
    run.InputFile = input;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsErrors);
    // The output page is chosen, and the summary tab is hidden, because no run took place.
    EXPECT_EQ(window.pcErrors->currentWidget(), window.tsOutput);
    EXPECT_FALSE(window.pcErrors->isTabVisible(window.pcErrors->indexOf(window.tsSummary)));
    EXPECT_TRUE(window.laNotCalculated->isVisibleTo(&window));
    // The message ends with the SBEM folder beside the program, given with native separators, so
    // it shows backslashes on Windows.
    EXPECT_EQ(window.laNotCalculated->text(),
              QStringLiteral("Aucun calcul n'a été fait\u00a0: le moteur SBEM n'est pas installé. Le programme «\u00a0sbem.exe\u00a0» "
                             "et ses fichiers vont dans le dossier «\u00a0SBEM\u00a0» à côté du programme\u00a0:\n")
                  + QDir::toNativeSeparators(programDir.file(QStringLiteral("SBEM"))));
    // No translator is set, so this log phrase is the English one. The language test below checks
    // its translated form.
    EXPECT_TRUE(window.meOutput->toPlainText().contains(QStringLiteral("SBEM program file not found at ")))
        << window.meOutput->toPlainText().toStdString();
    EXPECT_TRUE(window.reExecError->toPlainText().contains(QStringLiteral("SBEM program file not found at ")));
    // The unread-results banner stays hidden: no result file was read, so none was read in part.
    EXPECT_FALSE(window.laUnreadResults->isVisibleTo(&window));
    // A picture is saved only when the environment variable names a folder; otherwise nothing is
    // written.
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
        window.grab().save(grabs + QStringLiteral("/sbem-no-engine.png"));

    // An input file that is not there: said the same way.
    InstallEngine(QStringLiteral("ok"));
    TSBEMRun noInput;
    // A path in the program folder that nothing creates.
    noInput.InputFile = programDir.file(QStringLiteral("bld/none.inp"));
    TfmSBEMExec none(noInput, module);
    none.ShowResults();
    EXPECT_EQ(none.laNotCalculated->text(),
              QStringLiteral("Aucun calcul n'a été fait\u00a0: le fichier d'entrée SBEM n'existe pas\u00a0:\n")
                  + QDir::toNativeSeparators(noInput.InputFile));
}

// The window closes by its own button on every page, and its run log reads
// in the user's language (the engine's own output aside).
TEST_F(SbemWindowTest, TheWindowHasACloseButtonAndItsLogReadsInTheUsersLanguage)
{
    // The dictionary comes from the source tree. Each translator below reads it with a language
    // index: 0 for French and 1 for German, as the table sets out.
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    // For each language: the close caption, the phrase the log starts with, and the
    // engine-not-found phrase.
    const struct {
        int Language;
        const char* Name;
        const char* Close;
        const char* FilesIn;
        const char* NoEngine;
    } languages[] = {
        {0, "French", "Fermer", "Fichiers SBEM dans ", "Programme SBEM introuvable à "},
        {1, "German", "Schliessen", "SBEM-Dateien in ", "SBEM-Programm nicht gefunden unter "},
    };
    InstallEngine(QStringLiteral("ok"));
    // As in the test above, there is no engine, so every window ends on the error page.
    QFile::remove(TSBEMRun::EnginePath());
    for (const auto& l : languages) {
        // The translator lives for one iteration. SetTranslater(nullptr) at the end of the loop
        // uninstalls it before it is destroyed.
        TTranslater translator(&dictionary, l.Language, false);
        core.SetTranslater(&translator);
        TSBEMRun noEngine;
        noEngine.InputFile = input;
        TfmSBEMExec window(noEngine, module);
        window.show();   // runs once shown
        // One pass of the event loop lets the run started by show complete before the checks.
        QApplication::processEvents();
        ASSERT_EQ(window.pcMain->currentWidget(), window.tsErrors);
        ASSERT_NE(window.bb__close, nullptr);
        EXPECT_TRUE(window.bb__close->isVisible()) << l.Name;
        EXPECT_TRUE(window.bb__close->isEnabled()) << l.Name;
        // Ampersands mark the keyboard mnemonic in button text, so they are removed before
        // comparing.
        EXPECT_EQ(window.bb__close->text().remove(u'&'), QString::fromUtf8(l.Close)) << l.Name;
        const QString logText = window.reExecError->toPlainText();
        // The log must start with the files-folder phrase and contain the translated engine phrase
        // followed by the engine path, exactly once. It must not contain the English "not found".
        EXPECT_TRUE(logText.startsWith(QString::fromUtf8(l.FilesIn))) << logText.toStdString();
        EXPECT_TRUE(logText.contains(QString::fromUtf8(l.NoEngine) + TSBEMRun::EnginePath())) << logText.toStdString();
        EXPECT_FALSE(logText.contains(QStringLiteral("not found"))) << logText.toStdString();
        EXPECT_EQ(logText.count(QString::fromUtf8(l.NoEngine)), 1) << logText.toStdString();
        if (const QString grabs = qEnvironmentVariable("HELVORA_SCREEN_GRAB_DIR"); !grabs.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            // Half a second of event processing, in 50 ms slices, lets the window paint before the
            // whole screen is grabbed.
            while (clock.elapsed() < 500)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            QGuiApplication::primaryScreen()->grabWindow(0).save(grabs + QStringLiteral("/sbem-run-")
                                                                 + QLatin1String(l.Name) + QStringLiteral(".png"));
        }
        // The window's own close button must hide it in each language.
        window.bb__close->click();
        EXPECT_FALSE(window.isVisible()) << l.Name;
        core.SetTranslater(nullptr);
    }
}

TEST_F(SbemWindowTest, ClosingWhileTheEngineRunsStopsIt)
{
    // The "hang" behaviour keeps the engine running, so the only way out is closing the window.
    InstallEngine(QStringLiteral("hang"));
    run.InputFile = input;
    TfmSBEMExec window(run, module);
    // The timer is parented to the window and fires 300 ms in. It can only fire while ShowResults
    // processes events as it waits on the engine, and reject is the close path under test.
    QTimer::singleShot(300, &window, [&window] { window.reject(); });
    window.ShowResults();
    // Closing marks the run as aborted, and the log records that the abort was sent.
    EXPECT_TRUE(run.Aborted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.reExecError->toPlainText().contains(QStringLiteral("Abort sent to the calculation process")));
}

TEST_F(SbemWindowTest, PrintingTheTickedPagesToOnePdfKeepsEachInOrder)
{
    InstallEngine(QStringLiteral("ok"));
    run.InputFile = input;
    run.Mode = 1;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    ASSERT_EQ(window.cklToPrint->count(), 2);
    // Ticks both entries; the first test shows that only the first starts ticked.
    for (int i = 0; i < 2; ++i)
        window.cklToPrint->item(i)->setCheckState(Qt::Checked);
    const QString pdf = programDir.file(QStringLiteral("reports.pdf"));
    {
        // The printer lives in its own block. Destroying it finishes the PDF before pdftotext
        // reads it, and the second print overwrites the same file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        window.PrintCheckedReportsTo(printer);
    }
    const QString text = PdfText(pdf);
    // The position of a word from each page. Compliance coming after output shows that pages print
    // in list order.
    const qsizetype output = text.indexOf(QStringLiteral("output"));
    const qsizetype compliance = text.indexOf(QStringLiteral("brukl"));
    EXPECT_GE(output, 0) << text.toStdString();
    EXPECT_GT(compliance, output) << text.toStdString();
    // pdftotext ends each page with a form feed, so two form feeds means two sheets.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << "each page on a sheet of its own";

    // Only the ticked ones.
    window.cklToPrint->item(0)->setCheckState(Qt::Unchecked);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        window.PrintCheckedReportsTo(printer);
    }
    // The same file, rewritten with only the second entry ticked.
    const QString one = PdfText(pdf);
    EXPECT_FALSE(one.contains(QStringLiteral("output"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("brukl"))) << one.toStdString();
}

TEST_F(SbemWindowTest, ResultFiguresSayWhatTheyAreTheirUnitAndTheirZone)
{
    InstallEngine(QStringLiteral("ok"));
    run.InputFile = input;
    run.Mode = 3;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    // The page names the zone whose balance it shows.
    EXPECT_EQ(window.laSankeyZone->text(), QStringLiteral("Zone\u00a0: Bureau"));
    EXPECT_TRUE(window.laSankeyZone->isVisibleTo(window.tsSankey));
    // The zone's demand is a demand, not final energy; what the other terms
    // leave of the balance says that infiltration is in it, and how much.
    QTextDocument heating;
    heating.setHtml(window.laSankeyHeating->text());
    const QString shown = heating.toPlainText().simplified();
    // The heating text names a demand and its infiltration part, never final energy.
    EXPECT_TRUE(shown.contains(QStringLiteral("Besoin de chauffage : 30.0"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("dont infiltration : 3.0"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Energie finale"))) << shown.toStdString();
    QTextDocument cooling;
    cooling.setHtml(window.laSankeyCooling->text());
    EXPECT_TRUE(cooling.toPlainText().simplified().contains(QStringLiteral("Besoin de refroidissement : 11.0")))
        << cooling.toPlainText().toStdString();

    // The end uses listed beside the pie are the pie's slices, hot water too.
    auto* pie = qobject_cast<QPieSeries*>(window.chTotalUses->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    QStringList slices;
    for (QPieSlice* slice : pie->slices())
        slices << slice->label();
    EXPECT_EQ(slices, (QStringList{"Équipements", "Chauffage", "Refroidissement", "Auxiliaires", "Éclairage",
                                   "Eau chaude sanitaire"}));
    // The last slice must carry exactly the DHW figure in row 0 of the module's end-use totals.
    EXPECT_DOUBLE_EQ(pie->slices().last()->value(), module.kbmTotalEndUses.asFloat(0, "DHW"));
    // The three building-total charts carry their unit as the chart title.
    for (QChartView* view : {window.chTotalUses, window.chTotalFuels, window.chHVACFuels})
        EXPECT_EQ(view->chart()->title(), QStringLiteral("[MJ/m²]"));
    EXPECT_TRUE(window.laTotalUses->text().endsWith(QStringLiteral("[MJ/m²]")));

    // Every value axis carries its unit and ticks at round values.
    const struct {
        QChartView* view;
        const char* unit;
    } charts[] = {{window.chHeating, "[MJ]"}, {window.chCooling, "[MJ]"}, {window.chHVACEndUses, "[MJ/m²]"}};
    for (const auto& c : charts) {
        const QList<QAbstractAxis*> axes = c.view->chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        auto* axis = qobject_cast<QValueAxis*>(axes.first());
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->titleText(), QString::fromUtf8(c.unit));
        // Example: an axis from 0 to 1200 with 7 ticks has a step of 200, a magnitude of 100 and a
        // leading digit of 2, and passes. An axis from 0 to 1000 with 4 ticks has a step of 333.3
        // and a leading digit of 3.33, and fails.
        const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
        const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
        const double leading = step / magnitude;
        EXPECT_TRUE(leading == 1 || leading == 2 || leading == 2.5 || leading == 5 || leading == 10)
            << c.unit << " step " << step;
        // A zero remainder means the top of the axis falls on a tick. For 1200 with a step of 200
        // the remainder is exactly 0.
        EXPECT_EQ(std::fmod(axis->max(), step), 0.0) << axis->max();
    }
}

TEST_F(SbemWindowTest, AResultFileThatCannotBeReadIsToldOnTheWindowAndNotCharted)
{
    // The "malformed" behaviour leaves a result file that cannot be read whole.
    InstallEngine(QStringLiteral("malformed"));
    run.InputFile = input;
    run.Mode = 2;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsGraphs);
    // Said on the window itself, above the page the user looks at.
    EXPECT_TRUE(window.laUnreadResults->isVisibleTo(&window));
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
        window.grab().save(grabs + QStringLiteral("/sbem-unread.png"));
    const QString said = window.laUnreadResults->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Le fichier de résultats du moteur SBEM n'a pas pu être lu en entier")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("has 4 of its 15 lines, its figures are not shown"))) << said.toStdString();
    // No chart shows a figure that was not read.
    EXPECT_EQ(window.cbZones->count(), 0);
    // Bar charts keep a series whose every set is empty. The ASSERTs require the series to exist,
    // so a chart is not left without one.
    for (QChartView* view : {window.chHeating, window.chCooling, window.chHVACEndUses}) {
        auto* series = qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0));
        ASSERT_NE(series, nullptr);
        for (QBarSet* set : series->barSets())
            EXPECT_EQ(set->count(), 0) << view->objectName().toStdString();
    }
    for (QChartView* view : {window.chTotalUses, window.chTotalFuels, window.chHVACFuels}) {
        auto* pie = qobject_cast<QPieSeries*>(view->chart()->series().value(0));
        ASSERT_NE(pie, nullptr);
        EXPECT_EQ(pie->count(), 0) << view->objectName().toStdString();
    }

    // A file read whole says nothing of the kind.
    InstallEngine(QStringLiteral("ok"));
    TSBEMRun good;
    good.InputFile = input;
    good.Mode = 2;
    TfmSBEMExec whole(good, module);
    whole.ShowResults();
    EXPECT_FALSE(whole.laUnreadResults->isVisibleTo(&whole));
}

TEST_F(SbemWindowTest, ChartsNameTheFlowsAsTheFlowPageDoesAndLeaveOutWhatIsNothing)
{
    // Installed for the input file it writes. RunEngine is false below, so the engine is not
    // started.
    InstallEngine(QStringLiteral("ok"));
    // A zone that needs no cooling, a building on gas and grid electricity.
    QByteArray sim = BureauSections(13, "M, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0");
    sim += "REPORT- Energy consumption by Fuel Type (MJ/m2)\rh1\rh2\r";
    for (int m = 1; m <= 12; ++m)
        sim += "M, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\r";
    // Every month row is zero; only this T row carries figures.
    sim += "T, 50, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 70, 0, 0, 0\r";
    // Written where the window reads this input's results. With RunEngine false, the window reads
    // it as is.
    ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::OutputPath(input, QStringLiteral(".sim")), sim));
    run.InputFile = input;
    run.RunEngine = false;
    run.Mode = 3;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    ASSERT_EQ(window.cbZones->currentText(), QStringLiteral("Bureau"));

    // The charts' series say what the flow page says of the same figures.
    const auto names = [](QChartView* view) {
        QStringList list;
        if (auto* series = qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0)))
            for (QBarSet* set : series->barSets())
                list << set->label();
        return list;
    };
    // All seven heating series, in the order the window adds them.
    EXPECT_EQ(names(window.chHeating),
              (QStringList{"Internes", "Solaires (transparent)", "Solaires (non transparent)", "Besoin de chauffage",
                           "Aération", "Transmission", "Apports"}));
    EXPECT_TRUE(names(window.chCooling).contains(QStringLiteral("Besoin de refroidissement")));
    EXPECT_TRUE(names(window.chCooling).contains(QStringLiteral("Transmission")));
    QTextDocument heating;
    heating.setHtml(window.laSankeyHeating->text());
    const QString flows = heating.toPlainText();
    EXPECT_TRUE(flows.contains(QStringLiteral("Besoin de chauffage")) && flows.contains(QStringLiteral("Transmission")))
        << flows.toStdString();

    // No cooling: the diagram is drawn empty and says so, beside it too.
    EXPECT_TRUE(window.SankeySBEMCooling->ShowsNoFlow());
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty()) {
        window.grab().save(grabs + QStringLiteral("/sbem-no-cooling.png"));
        // For the pictures, the graphs page is shown and then the flow page again, so the checks
        // below see the same page as before.
        window.ShowGraphsPage();
        window.grab().save(grabs + QStringLiteral("/sbem-heating-chart.png"));
        window.ShowSankeyPage();
    }
    EXPECT_FALSE(window.SankeySBEMHeating->ShowsNoFlow());
    QTextDocument cooling;
    cooling.setHtml(window.laSankeyCooling->text());
    EXPECT_TRUE(cooling.toPlainText().contains(QStringLiteral("Pas de refroidissement dans cette zone")));
    // The fuel pie shows the fuels used, not nine empty slices.
    auto* pie = qobject_cast<QPieSeries*>(window.chTotalFuels->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    QStringList slices;
    for (QPieSlice* slice : pie->slices())
        slices << slice->label();
    // Only two slices remain; fuels whose figures are zero are left out.
    EXPECT_EQ(slices, (QStringList{"Gaz naturel", "Électricité du réseau"}));
    // The cooling chart of only zeros says so too, not an empty grid alone.
    auto* coolingChart = qobject_cast<TBarChart3DView*>(window.chCooling);
    ASSERT_NE(coolingChart, nullptr);
    // Only the all-zero cooling chart carries a no-value text. The heating chart has figures, so
    // its text is empty.
    EXPECT_EQ(coolingChart->NoValueText(), QStringLiteral("Pas de refroidissement dans cette zone"));
    EXPECT_TRUE(qobject_cast<TBarChart3DView*>(window.chHeating)->NoValueText().isEmpty());
}

// With every series shown and their values on, no value covers another and
// every legend names its series whole; the fuel pie gives each slice's
// figure while its legend names the fuels.
TEST_F(SbemWindowTest, ShownValuesStandApartThePieGivesItsFiguresAndNoLegendIsCut)
{
    InstallEngine(QStringLiteral("ok"));
    run.InputFile = input;
    run.Mode = 2;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    // Shown, and processed a few times, so the chart lays out its value labels before their boxes
    // are read.
    window.show();
    window.cbShowValues->setChecked(true);
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
        window.grab().save(grabs + QStringLiteral("/sbem-values.png"));
    auto* heating = qobject_cast<TBarChart3DView*>(window.chHeating);
    ASSERT_NE(heating, nullptr);
    const QList<TBarChart3DView::TValueLabel> labels = heating->ValueLabels();
    // 7 series × 12 months = 84 labels. The pairwise loop checks 84·83/2 = 3486 pairs.
    ASSERT_EQ(labels.size(), 7 * 12);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Each label box must lie inside the scene rectangle, so no value is drawn off the chart.
        EXPECT_TRUE(heating->sceneRect().contains(labels[i].Box)) << labels[i].Text.toStdString();
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].Box.intersects(labels[j].Box))
                << labels[i].Text.toStdString() << " " << labels[j].Text.toStdString();
    }
    for (QChartView* view : {window.chHeating, window.chCooling}) {
        // Page 0 of pcGraphs holds the zone charts. The inner tab widget sits three parents up:
        // the tab page, its stack, then the tab widget.
        window.pcGraphs->setCurrentIndex(0);
        if (auto* tabs = qobject_cast<QTabWidget*>(view->parentWidget()->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(view->parentWidget());
        // Lets the newly shown chart lay out its legend before its texts are read.
        QApplication::processEvents();
        QStringList names;
        for (QLegendMarker* marker : view->chart()->legend()->markers())
            names << marker->label();
        const QStringList shown = LegendTexts(view);
        // The same count, with each drawn text equal to a marker label, means no name was cut
        // short with "...".
        EXPECT_EQ(shown.size(), names.size()) << view->objectName().toStdString();
        for (const QString& text : shown)
            EXPECT_TRUE(names.contains(text)) << text.toStdString();
    }

    // The fuel pie of the system, its figures on: each slice shows its
    // value, the legend its fuel.
    window.cbShowHVACValues->setChecked(true);
    auto* pie = qobject_cast<QPieSeries*>(window.chHVACFuels->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    // Eleven slices, one per fuel, as on the totals pie.
    ASSERT_EQ(pie->count(), 11);
    for (QPieSlice* slice : pie->slices()) {
        EXPECT_TRUE(slice->isLabelVisible());
        // Each slice label is its value with two decimals; for example, 101 shows as "101.00".
        EXPECT_EQ(slice->label(), QString::number(slice->value(), 'f', 2));
    }
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty()) {
        window.pcGraphs->setCurrentIndex(1);
        if (auto* tabs = qobject_cast<QTabWidget*>(window.chHVACFuels->parentWidget()->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(window.chHVACFuels->parentWidget());
        QApplication::processEvents();
        window.grab().save(grabs + QStringLiteral("/sbem-fuel-pie.png"));
    }
    // The legend markers of this series still name the fuels while the slices show figures.
    const QList<QLegendMarker*> markers = window.chHVACFuels->chart()->legend()->markers(pie);
    ASSERT_EQ(markers.size(), 11);
    EXPECT_EQ(markers.first()->label(), QStringLiteral("Gaz naturel"));
    EXPECT_EQ(markers.at(9)->label(), QStringLiteral("Électricité du réseau"));
    // Off again: the slices carry no figure.
    window.cbShowHVACValues->setChecked(false);
    // Fetched again, so the check holds whether the toggle kept or replaced the series.
    pie = qobject_cast<QPieSeries*>(window.chHVACFuels->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    EXPECT_FALSE(pie->slices().first()->isLabelVisible());
}

// A zone's cooling section cut short is not zero cooling: the red line
// names the file and line, the flow page draws nothing for it and says it
// could not be read, and no cooling figure is shown, on the chart neither.
TEST_F(SbemWindowTest, ACutCoolingSectionIsToldUnreadAndNotDrawnAsNoCooling)
{
    // Installed for the input file only; RunEngine is false below.
    InstallEngine(QStringLiteral("ok"));
    // Line 17: the cooling section, cut after three months.
    const QByteArray sim = BureauSections(3, "M, 12.0, 3.0, 1.0, 16.0, 2.0, 1.0, 0.5, 0.0, 4.0, 0.0, 876.5");
    const QString simFile = TSBEMRun::OutputPath(input, QStringLiteral(".sim"));
    ASSERT_TRUE(testsupport::WriteBytes(simFile, sim));
    run.InputFile = input;
    run.RunEngine = false;
    run.Mode = 3;
    TfmSBEMExec window(run, module);
    // The width before any result is shown. It is compared after showing, so a long message cannot
    // widen the window.
    const int opened = window.width();
    window.ShowResults();
    ASSERT_EQ(window.cbZones->currentText(), QStringLiteral("Bureau"));
    EXPECT_TRUE(window.laUnreadResults->isVisibleTo(&window));
    // What is said in place of the figures does not widen the window.
    window.show();
    QApplication::processEvents();
    EXPECT_LE(window.width(), opened);
    EXPECT_TRUE(window.laUnreadResults->text().contains(simFile + QStringLiteral(", line 17: section “LD-C")))
        << window.laUnreadResults->text().toStdString();

    // The same sentence is expected on the diagram, in the label beside it and on the monthly
    // cooling chart.
    const QString unread = QStringLiteral("La section de refroidissement de cette zone n'a pas pu être lue dans le "
                                          "fichier de résultats\u00a0: rien n'en est montré.");
    EXPECT_TRUE(window.SankeySBEMCooling->ShowsNoFlow());
    EXPECT_EQ(window.SankeySBEMCooling->NoFlowText(), unread);
    QTextDocument cooling;
    cooling.setHtml(window.laSankeyCooling->text());
    const QString shown = cooling.toPlainText();
    // The document's plain text reads a no-break space as a blank.
    EXPECT_TRUE(shown.contains(QString(unread).replace(QChar(0x00a0), QLatin1Char(' ')))) << shown.toStdString();
    // Neither the no-cooling text nor any "0.0" may appear, so the unread section is never shown
    // as zero.
    EXPECT_FALSE(shown.contains(QStringLiteral("Pas de refroidissement"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("0.0"))) << shown.toStdString();
    // The heating section was read: it is drawn.
    EXPECT_FALSE(window.SankeySBEMHeating->ShowsNoFlow());
    // The heating diagram is drawn from the section that was read. 30.0 is among the figures of
    // its T row.
    EXPECT_DOUBLE_EQ(window.SankeySBEMHeating->Input(2), 30.0);
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
        window.grab().save(grabs + QStringLiteral("/sbem-cooling-unread.png"));

    // The monthly cooling chart shows no bar and says why.
    auto* chart = qobject_cast<TBarChart3DView*>(window.chCooling);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->NoValueText(), unread);
    // With no bar series the loop is skipped. With one, every set must be empty.
    if (auto* series = qobject_cast<QAbstractBarSeries*>(chart->chart()->series().value(0))) {
        for (QBarSet* set : series->barSets())
            EXPECT_EQ(set->count(), 0);
    }
}

} // namespace
