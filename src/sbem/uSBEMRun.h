#pragma once
// One run of the SBEM engine as the run window drives it: the old outputs of
// the input file are deleted, the engine is started on it through the process
// runner, its log collected, and then either the result tables of the SBEM
// data module are filled from the result file or the error summary is made
// from the engine's error file. The window only shows what this object holds;
// without a window the same steps run unattended.
//
// The engine is "sbem.exe" in the sub-folder "SBEM" of the program folder,
// run with that folder as working folder and two arguments: the input file
// and "test". It writes its outputs beside the input file, named after it;
// a run has succeeded when the result file (".sim") exists afterwards and the
// engine ended by itself.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TdmReportSBEM;
class TElement;
class TMemTable;

// What the window shows after a run.
struct TSBEMErrorSummary {
    QString Output;            // what the engine wrote to its standard output and error
    bool HasErrorFile = false;
    QString ErrorFileText;     // the error file (".err") as it stands
    bool HasBdlFile = false;
    QString BdlFileText;       // the building description (".bdl")
    int Errors = -1;           // the counts of the error file; -1 when not found
    int Warnings = -1;
    int CWarnings = -1;
    // The error file without its count lines and its empty and "end" lines;
    // "SBEM process error" when nothing is left.
    QString Summary;
};

class TSBEMRun {
public:
    enum TOutcome {
        roResults,   // result tables filled: show the pages of the mode
        roErrors,    // no result: show the errors
        roClosed     // aborted: the window closes
    };

    static constexpr int DefaultTimeLimit = 120;   // seconds
    static constexpr int WaitStep = 100;            // ms between the runner's calls back

    // The engine program and its working folder.
    static QString EnginePath();
    static QString EngineFolder();
    // The input path with its extension replaced by ext (".sim", "_output.htm").
    static QString OutputPath(const QString& inputFile, const QString& ext);
    // Every output an earlier run of the input file may have left: the input
    // path with the extensions "bdl", "err", "sim", "htm" and "csv", and with
    // each of "_brukl.", "_dr.", "_not.", "_not_dr.", "_not_sim.", "_output.",
    // "_sim." followed by each of the six SBEM file extensions (47 names; the
    // input file itself is never among them).
    static QStringList OutputFiles(const QString& inputFile);
    // The HTML pages of a run in the order they are shown; missing pages are
    // left out.
    static QStringList HTMLReports(const QString& inputFile);

    // Works from the last line to the first: blank lines and "end" go; the
    // count lines of "*** ERRORS", "*** WARNINGS" and "*** CWARNINGS" give
    // their counts and go; in every other line holding "***" the text up to
    // the first "***" goes, and a second "***" becomes ":".
    static void CountMessages(QStringList& lines, int& errors, int& warnings, int& cwarnings);
    // "---" for a count that was not found, else the count.
    static QString CountText(int count);

    // Steps of the window once it is visible: empties the result tables of
    // the module, runs the engine (when RunEngine is set), then fills the
    // tables from the result file or tells that the errors are to be shown.
    TOutcome Perform(TdmReportSBEM& module);

    // Deletes the outputs of an earlier run; failures are ignored.
    void DeleteOutputs() const;
    // Runs the engine on InputFile; true when it produced its result file.
    bool RunSBEM();
    // Reads the result file into the module's tables (the reader's problems
    // go to the log). building: where the section names are looked up (the
    // open project's building when null).
    void LoadResults(TdmReportSBEM& module, TElement* building = nullptr);
    TSBEMErrorSummary ErrorSummary() const;

    // The abort button: the engine is ended at its next call back.
    void Abort();
    void AddLogLine(const QString& text);

    QString InputFile;
    int Mode = 1;                // 1 HTML pages, 2 graphs, 3 energy-flow diagrams
    bool RunEngine = true;
    int RunState = 0;            // 0 not run, -1 running or failed, 1 result file present
    bool Aborted = false;
    QString EngineOutput;
    // The run found no engine program, or no input file: nothing was
    // calculated (the window says so and where the engine goes).
    bool EngineMissing = false;
    bool InputMissing = false;
    int TimeLimit = DefaultTimeLimit;
    int Progress = 0;            // 0..100, advanced while the engine runs
    bool Running = false;        // the engine runs (the window shows its progress bar)
    QStringList LogLines;
    // What LoadResults could not read of the result file (the sections left
    // out, each naming the file and line); empty when it read all of it.
    QStringList UnreadResults;
    // The sections of a zone or system that were left unread (kind of
    // TSBEMResultKind, the element's ElemRef, the message naming file and
    // line): what the window says in place of their figures.
    struct TUnreadSection {
        int Kind = 0;
        int ElemRef = -1;
        QString Message;
    };
    QList<TUnreadSection> UnreadSections;
    // The message of the section of that kind of that zone or system left
    // unread; empty when it was read or the result file has none.
    QString UnreadSection(int kind, int elemRef) const;

    // Called with each new log line, and between the runner's waits so that
    // the window can let pending events run.
    std::function<void(const QString&)> OnLogLine;
    std::function<void()> OnIdle;
};

// ---- What the window shows of the results -----------------------------------------------

// An HTML page of the engine made ready for the viewer: "<object" gets the
// size width="500" height="300", a "<sup>2</p>" left open is closed and
// width="107" becomes width="77" (all occurrences, without case).
QString SBEMReportHTML(const QString& html);

// The chart tables of the totals: the eleven fuels ("Natural Gas" .. "Waste
// heat", fields NameFuels and Value) of the building's or of one HVAC
// system's fuel row, and the five end uses ("Equipment", "Heating",
// "Cooling", "Aux Energy", "Lighting", fields NameUses and Value). Without a
// source row the values are 0.
void FillSBEMFuelChartTable(const TMemTable& fuels, int row, TMemTable& chart);
void FillSBEMUseChartTable(const TMemTable& endUses, int row, TMemTable& chart);

// The flows of the energy-flow diagrams of one zone (MJ): three inputs and
// six outputs (index 1-6, index 0 unused), from its row of a Sankey table.
struct TSBEMFlows {
    double Input[3] = {0, 0, 0};
    double Output[7] = {0, 0, 0, 0, 0, 0, 0};
};
// Heating: inputs Qi, Qsun, Qdem; outputs 1 qRejets, 4 Qtr, 5 Qvent.
TSBEMFlows SBEMHeatingFlows(const TMemTable& sankeyHeating, int row);
// Cooling: inputs Qi, Qsun, 0; outputs 1 Qdem, 4 Qtr, 5 Qvent.
TSBEMFlows SBEMCoolingFlows(const TMemTable& sankeyCooling, int row);
