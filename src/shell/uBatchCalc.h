#pragma once
// The batch calculation runner without its window: reads the list of
// projects "batchtest.txt" beside the program, and runs it: each project is
// opened, optionally given another calculation type, calculated and its
// results written as XML files into the folder "calc" beside it, for the
// comparison of two program versions. Every step is logged in the user's
// language; a project that
// fails is logged with its error and the run goes on with the next one. The
// project files are never written.
//
// List format, one entry a line: the calculation type index (decimal; empty
// or -1 keeps the project's own type), ";", the project file name. A name
// that is not absolute and holds no ":" is taken below the folder "bld"
// beside the program. A line without ";" has an empty file name and its
// whole text is the index. Blank lines are skipped. An index that is not a
// number or not a calculation type (0 to 6) makes the entry invalid: it is
// listed, reported as failed with its reason and not run.
//
// The window (or any other driver) observes the run through callbacks: the
// log lines, and the state of an entry whenever it changes.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TdmHelvora;
class TdmReport3SIA380;

struct TBatchEntry {
    enum TState { bsWaiting = 0, bsRunning = 1, bsDone = 2, bsFailed = 3 };   // image indexes

    QString FileName;    // the full file name
    QString NormKey;     // key of the type in the norm table, "project default" for -1
    QString IndexText;   // the index as decimal text (the text of the line when invalid)
    int Index = -1;      // calculation type, -1 = the project's own
    QString Problem;     // why the entry cannot run, in the user's language; empty for a valid entry
    int Line = 0;        // line of the list file (1-based), 0 when not read from it
    TState State = bsWaiting;
    QString Result;      // after the run: the word for done (BatchDoneText) or the error
    int RunType = -1;    // after the run: the calculation type it ran (the project's own for -1); -1 when unknown

    bool IsValid() const { return Problem.isEmpty(); }
};

// The result of a project that ran well, in the user's language.
QString BatchDoneText();

// The value sets (the heated zones' ValueSetMode) of the calculation passes
// of a calculation type, in order: one pass with the type's SIA variant;
// under Minergie (2) a Minergie pass then a justification pass; under
// Minergie-P (3) a Minergie pass then a Minergie-P pass.
std::vector<int> PassValueSets(int calcType);
// Those passes into the report module, its Minergie tables emptied first;
// under Minergie the sheet takes the justification's mean heating demand as
// the project's value and the Minergie pass's as the Minergie value; under
// Minergie-P the Minergie-P summary follows.
void FillBatchReport(TdmReport3SIA380& report, int calcType);
// The value set of the first of those passes.
int FirstPassValueSet(int calcType);

// The batch half of the calculation command: checks that the open project is
// ready, fills the report tables of its calculation type (two passes under
// Minergie and Minergie-P) and writes them into the results file of the type,
// or runs the SBEM engine under the SBEM family. Nothing is shown and nothing
// is thrown: the result is empty on success, else the error text ("Not ready
// for calculus" for a project that fails its checks).
QString BatchCalculateProject(TdmHelvora& dm);

class TBatchCalc {
public:
    using TLogFunction = std::function<void(const QString& line)>;
    using TEntryFunction = std::function<void(int entry)>;
    using TCalculateFunction = std::function<QString(TdmHelvora& dm)>;

    explicit TBatchCalc(TdmHelvora& dm);

    // "batchtest.txt" beside the program.
    static QString ListFileName();
    // The folder of relative project names: program folder + "bld".
    static QString ProjectFolder();
    // Where the results of the projects of the default folder go: program
    // folder + "bld" + "/" + "calc" (each project's go beside it).
    static QString ResultsFolder();
    // The full file name of a name of the list.
    static QString FullFileName(const QString& name);
    // One line of the list as an entry.
    static TBatchEntry ParseLine(const QString& line);

    // Closes the open project with the usual question; false when the user
    // keeps it (the runner must not start then). Clears the log.
    bool Prepare();
    // Fills the list from "batchtest.txt" (empty when the file does not
    // exist); an unreadable file gives an empty list and a log line.
    void LoadList();
    void SetEntries(const QList<TBatchEntry>& entries) { m_entries = entries; }
    const QList<TBatchEntry>& Entries() const { return m_entries; }

    // Runs every entry in order; ends after the current entry once a stop
    // was requested. The log tells, before its last line (the run is
    // finished), how many projects succeeded and failed, or, for an empty list,
    // where the list was looked for and that nothing was calculated.
    void Run();
    // Asks the run to end after the current project.
    void RequestStop() { m_stopRequested = true; }
    bool StopRequested() const { return m_stopRequested; }
    bool Running() const { return m_running; }
    // A driver may close only while no run is under way.
    bool CanClose() const { return !m_running; }

    // Opens, calculates and closes one project; returns the error text, empty
    // on success (the log names the calculation as the list's norm column
    // does, not by the norm key). Never throws. A project that fails leaves no results file
    // that looks current: the file of an earlier run for its calculation type
    // (for every type when the type is not known, as for a project that
    // cannot be read) is moved aside as "<file>.outdated", and the log names
    // it. A file written earlier in the same run stays.
    QString RunProject(const QString& fileName, const QString& normKey, int index);
    // The name a results file is moved aside to.
    static QString OutdatedFileName(const QString& resultsFile);

    // Appends a line to the log and lets pending window messages run.
    void Log(const QString& text);
    // The log in the user's language as it is now: the runner's own lines
    // follow a switch of language, a text given to Log stays as given.
    QStringList LogLines() const;

    void SetLogFunction(TLogFunction f) { m_onLog = std::move(f); }
    void SetEntryFunction(TEntryFunction f) { m_onEntry = std::move(f); }
    // The calculation of the open project (BatchCalculateProject by default).
    void SetCalculateFunction(TCalculateFunction f) { m_calculate = std::move(f); }

private:
    void SetState(int entry, TBatchEntry::TState state);
    // Appends a line that is written in the language of the moment it is read.
    void LogLine(std::function<QString()> line);
    // Moves aside the results of an earlier run of a project that failed
    // under the calculation type (-1: every type).
    void SetAsideOutdatedResults(const QString& fileName, int calcType);

    TdmHelvora& m_dm;
    QList<TBatchEntry> m_entries;
    QList<std::function<QString()>> m_log;
    bool m_stopRequested = false;
    bool m_running = false;
    TLogFunction m_onLog;
    TEntryFunction m_onEntry;
    TCalculateFunction m_calculate;
    QStringList m_writtenThisRun;   // results files of the projects that succeeded
    int m_lastRunType = -1;         // the calculation type of the last RunProject; -1 when not known
};
