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

#include <QCheckBox>
#include <QComboBox>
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

namespace {

class SbemWindowTest : public SbemTest {
protected:
    void SetUp() override
    {
        SbemTest::SetUp();
        auto* bureau = Zone(QStringLiteral("Bureau"), {100}, {3});
        auto* hvac = Make<THVACStub>(building, QStringLiteral("Chauffage"));
        Link(bureau, hvac);
    }

    void InstallEngine(const QString& behaviour)
    {
        const QString engine = TSBEMRun::EnginePath();
        ASSERT_TRUE(testsupport::WriteBytes(
            engine, testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("tests/sbem/data/engine/sbem.exe")))));
        ASSERT_TRUE(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::EngineFolder() + QStringLiteral("/behaviour"),
                                            behaviour.toLatin1()));
        TSBEMDataWriter writer;
        building->WriteSBEM(nullptr, writer);
        writer.SaveToFile(input);
    }

    testsupport::ScopedProgramDir programDir;
    QString input = programDir.file(QStringLiteral("bld/run.inp"));
    TdmReportSBEM module;
    TSBEMRun run;
};

TEST_F(SbemWindowTest, ReportModeShowsThePagesWithTheirTitles)
{
    InstallEngine(QStringLiteral("ok"));
    run.InputFile = input;
    run.Mode = 1;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsResults);
    ASSERT_EQ(window.pcResults->count(), 3);
    EXPECT_EQ(window.pcResults->currentIndex(), 0);
    EXPECT_EQ(window.pcResults->tabText(1), QStringLiteral("Output of the run"));
    EXPECT_EQ(window.pcResults->tabText(2), QStringLiteral("Compliance"));
    ASSERT_EQ(window.cklToPrint->count(), 2);
    EXPECT_EQ(window.cklToPrint->item(0)->checkState(), Qt::Checked);
    auto* frame = qobject_cast<TfrmSBEMExecHTMLReport*>(window.pcResults->widget(1));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("frmSBEMExecHTMLReport1"));
    EXPECT_FALSE(frame->bbBack->isEnabled());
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
    EXPECT_EQ(boxes, (QStringList{"Chauffage", "Refroidissement", "Auxiliaires", "Éclairage", "Équipements"}));
    auto* pie = qobject_cast<QPieSeries*>(window.chTotalFuels->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 11);
    EXPECT_EQ(pie->slices().at(0)->label(), QStringLiteral("Gaz naturel"));
    EXPECT_EQ(pie->slices().at(9)->label(), QStringLiteral("Électricité du réseau"));
    // The totals name what they hold, never a field of the result table.
    const QString uses = window.laTotalUses->text();
    EXPECT_TRUE(uses.startsWith(QStringLiteral("Chauffage: "))) << uses.toStdString();
    EXPECT_TRUE(uses.contains(QStringLiteral("Auxiliaires: "))) << uses.toStdString();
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
    const auto sets = [](QChartView* view) {
        auto* series = qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0));
        return series ? series->barSets() : QList<QBarSet*>();
    };
    ASSERT_EQ(sets(window.chHeating).size(), 7);
    EXPECT_EQ(sets(window.chHeating).at(0)->count(), 12);
    EXPECT_DOUBLE_EQ(sets(window.chHeating).at(0)->at(2), 1031);  // Qi in March
    // Gains on: internal and solar series go off.
    window.cbHeatingSeries.last()->setChecked(false);
    window.cbHeatingSeries.last()->setChecked(true);
    EXPECT_EQ(sets(window.chHeating).size(), 4);
    EXPECT_EQ(window.kbmTotalbyFuels2.rowCount(), 11);
    EXPECT_DOUBLE_EQ(window.kbmHVACByFuelType2.asFloat(0, "Value"), 101);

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
    sankey.SetChartPrinter([&](const QImage& picture, const QString& title) {
        EXPECT_FALSE(picture.isNull());
        titles << title;
    });
    for (QPushButton* button : sankey.bbPrintCharts)
        button->click();
    EXPECT_EQ(titles, (QStringList{"Chauffage (LD-H) : Bureau", "Refroidissement (LD-C) : Bureau",
                                   "Par usage : Chauffage", "Par agent énergétique : Chauffage", "Total par usage",
                                   "Total par agent énergétique"}));
    // "Graphique 3D" draws the zone's bars with depth (a side and a top each).
    sankey.cbGraphics3D->setChecked(true);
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
    QTextDocument values;
    values.setHtml(sankey.laSankeyHeating->text());
    const QString shown = values.toPlainText().simplified();
    EXPECT_TRUE(shown.contains(QStringLiteral("Rejets: 13.0"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Solaires: 15.0"))) << shown.toStdString();
}

TEST_F(SbemWindowTest, EngineErrorsShowTheSummary)
{
    InstallEngine(QStringLiteral("error"));
    run.InputFile = input;
    TfmSBEMExec window(run, module);
    window.ShowResults();
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsErrors);
    EXPECT_EQ(window.pcErrors->currentWidget(), window.tsSummary);
    EXPECT_EQ(window.laErrors->text(), QStringLiteral("2"));
    EXPECT_EQ(window.laWarnings->text(), QStringLiteral("0"));
    EXPECT_EQ(window.laCWarnings->text(), QStringLiteral("---"));
    EXPECT_TRUE(window.meOutput->toPlainText().contains(QStringLiteral("SBEM stand-in failed")));
    EXPECT_TRUE(window.pcErrors->isTabVisible(window.pcErrors->indexOf(window.tsBdlFile)));

    // Without an error file the engine's output is shown.
    QFile::remove(TSBEMRun::EnginePath());
    TSBEMRun missing;
    missing.InputFile = input;
    TfmSBEMExec none(missing, module);
    none.ShowResults();
    EXPECT_EQ(none.pcErrors->currentWidget(), none.tsOutput);
    EXPECT_FALSE(none.pcErrors->isTabVisible(none.pcErrors->indexOf(none.tsSummary)));
    EXPECT_TRUE(none.reExecError->toPlainText().contains(QStringLiteral("SBEM program file not found at ")));
}

TEST_F(SbemWindowTest, ClosingWhileTheEngineRunsStopsIt)
{
    InstallEngine(QStringLiteral("hang"));
    run.InputFile = input;
    TfmSBEMExec window(run, module);
    QTimer::singleShot(300, &window, [&window] { window.reject(); });
    window.ShowResults();
    EXPECT_TRUE(run.Aborted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.reExecError->toPlainText().contains(QStringLiteral("Abort sent to calcualtion process")));
}

} // namespace
