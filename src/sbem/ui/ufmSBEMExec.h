#pragma once
// TfmSBEMExec: the SBEM run window. Once visible it runs the engine (through
// TSBEMRun) with its log and an abort button, then shows the engine's HTML
// pages, the charts of the result tables, the energy flows of a zone, or the
// engine's error files.
#include "uMemTable.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QBoxLayout;
class QHBoxLayout;
class QImage;
class QLabel;
class TDrelEBalance;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QPrinter;
class QTabWidget;
class QWidget;
class QChartView;
class TdmReportSBEM;
class TfrmSBEMExecHTMLReport;
class TSBEMRun;

class TfmSBEMExec : public QDialog {
    Q_OBJECT
public:
    TfmSBEMExec(TSBEMRun& run, TdmReportSBEM& module, QWidget* parent = nullptr);
    ~TfmSBEMExec() override;

    // Runs the engine and shows the outcome (called once the window shows).
    void ShowResults();
    void ShowErrors();
    void ShowHTMLReports();
    void AddHTMLReportTab(const QString& fileName, bool checked);
    void BuildGraphs();
    void RefreshCharts();
    void BuildSankey();
    void ShowGraphsPage();
    void ShowSankeyPage();
    void PrintCheckedReports();
    // Every checked page, in list order, into the printer's one output.
    void PrintCheckedReportsTo(QPrinter& printer);
    void AddLogLine(const QString& text);

    TSBEMRun& Run() const { return m_run; }
    int ReportCount = 0;
    // The chart tables (the result tables are read from the data module).
    TMemTable kbmTotalbyFuels2;
    TMemTable kbmTotalByUses2;
    TMemTable kbmHVACByFuelType2;

    QTabWidget* pcMain = nullptr;
    // Above every page: that nothing was calculated and why (no engine, no
    // input file); what of the engine's result file could not be read.
    QLabel* laNotCalculated = nullptr;
    QLabel* laUnreadResults = nullptr;
    QWidget* tsCalculation = nullptr;
    QWidget* tsResults = nullptr;
    QWidget* tsErrors = nullptr;
    QWidget* tsGraphs = nullptr;
    QWidget* tsSankey = nullptr;
    QProgressBar* pbProgress = nullptr;
    QPushButton* bb__abort = nullptr;
    QPushButton* bb__close = nullptr;
    QPlainTextEdit* reExecError = nullptr;
    QTabWidget* pcResults = nullptr;
    QListWidget* cklToPrint = nullptr;
    QPushButton* bbPrint = nullptr;
    QLabel* laRendering = nullptr;
    QTabWidget* pcErrors = nullptr;
    QWidget* tsSummary = nullptr;
    QWidget* tsOutput = nullptr;
    QWidget* tsErrorFile = nullptr;
    QWidget* tsBdlFile = nullptr;
    QLabel* laErrors = nullptr;
    QLabel* laWarnings = nullptr;
    QLabel* laCWarnings = nullptr;
    QPlainTextEdit* meSummary = nullptr;
    QPlainTextEdit* meOutput = nullptr;
    QPlainTextEdit* meErrorFile = nullptr;
    QPlainTextEdit* meBdlFile = nullptr;
    QTabWidget* pcGraphs = nullptr;
    QComboBox* cbZones = nullptr;
    QComboBox* cbHVAC = nullptr;
    QChartView* chHeating = nullptr;
    QChartView* chCooling = nullptr;
    QChartView* chHVACEndUses = nullptr;
    QChartView* chHVACFuels = nullptr;
    QChartView* chTotalUses = nullptr;
    QChartView* chTotalFuels = nullptr;
    QList<QCheckBox*> cbHeatingSeries;
    QList<QCheckBox*> cbCoolingSeries;
    QList<QCheckBox*> cbHVACSeries;
    QCheckBox* cbShowValues = nullptr;
    QCheckBox* cbGraphics3D = nullptr;
    // The print buttons of the six chart panels: heating, cooling, HVAC end
    // uses, HVAC fuels, total end uses, total fuels.
    QList<QPushButton*> bbPrintCharts;
    // Prints a chart panel (its button hidden meanwhile) under the title.
    void PrintChartPanel(QPushButton* button, QWidget* panel, const QString& title);
    // Where the chart pictures go (the printer by default); tests look at them.
    void SetChartPrinter(std::function<void(const QImage&, const QString&)> f) { m_printChart = std::move(f); }
    QCheckBox* cbShowHVACValues = nullptr;
    QRadioButton* rbSideBySide = nullptr;
    QRadioButton* rbStacked = nullptr;
    QLabel* laTotalUses = nullptr;
    QLabel* laTotalFuels = nullptr;
    // The energy-flow diagrams of the selected zone and their values.
    TDrelEBalance* SankeySBEMHeating = nullptr;
    TDrelEBalance* SankeySBEMCooling = nullptr;
    QLabel* laSankeyZone = nullptr;
    QLabel* laSankeyHeating = nullptr;
    QLabel* laSankeyCooling = nullptr;

    // While the engine runs, closing the window stops it instead.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddChartPrintButton(QHBoxLayout* row, QWidget* page, QWidget* panel, const QString& caption);
    std::function<void(const QImage&, const QString&)> m_printChart;
    void BuildCalculationPage();
    void BuildResultsPage();
    void BuildErrorsPage();
    void BuildGraphsPage();
    void BuildSankeyPage();
    int SelectedZoneRef() const;
    // What stands in place of a zone's cooling figures that were not read
    // (no zone, a section left unread or none in the file); empty when they
    // were read.
    QString CoolingNotShownText(int ref) const;
    int SelectedHVACRef() const;

    TSBEMRun& m_run;
    TdmReportSBEM& m_module;
    bool m_started = false;
    // The two diagrams of the energy-flow page, each with its values: side
    // by side where the window has room for all four, else each diagram's
    // values below it.
    QList<QBoxLayout*> m_sankeyPairs;
    void FitSankeyPairs();
};

// Makes the SBEM runs show this window. The program calls it at start-up.
void InstallSBEMExecWindow();
