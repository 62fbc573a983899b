#pragma once
// The process runner: starts an outside program (the SBEM engine), feeds it an
// input text on its standard input, collects its standard output and error as
// they come, enforces a time limit, lets the caller abort, and reports
// everything through events. The arguments are handed to the program as a
// list, exactly as given: no shell reads them. Running as another user is not
// offered.
//
// Texts sent to and read from the process are single-byte Windows-1252, like
// every file the engine reads and writes.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TExecProcess {
public:
    // When the working folder is not empty and the program file has no folder
    // part, the program is taken from the working folder; an empty working
    // folder becomes the program's folder.
    TExecProcess(const QString& workingFolder, const QStringList& parameters, const QString& programFile);
    virtual ~TExecProcess();

    // Runs the process to its end. Limit in seconds, 0 for no practical limit
    // (365 days). True only when the process ended by itself and all of its
    // output was read. Every failure goes to DoError; nothing is raised.
    virtual bool Execute(int limitSeconds);

    virtual void FillEnvironment(QStringList& list);
    // The environment of FillEnvironment, sorted without regard to case.
    virtual QStringList BuildEnvironmentBlock();
    virtual void DoError(const QString& text);
    virtual void DoLog(const QString& text);
    virtual void DoOutput(const QString& text);
    virtual bool DoCheckAbort();
    virtual void DoProcessState(qint64 processId, int state);

    QString Program;
    QStringList Arguments;
    QString CommandLine;  // the program and its arguments, as shown in logs and errors
    QString WorkingFolder;
    int LastWinError = 0;  // the last error code of the process (QProcess::ProcessError)
    QString LastErrorText;
    QDateTime StartTime;   // UTC
    qint64 ProcessId = 0;  // 0 when no process runs
    bool Started = false;
    bool TerminateOnExit = true;
    QString InputBody;
    QString Output;
    int WaitStep = 0;     // milliseconds
    int ExitCode = -1;    // the exit code of a process that ended by itself, else -1

    std::function<void(TExecProcess&, const QString&)> OnError;
    std::function<void(TExecProcess&, const QString&)> OnLog;
    std::function<void(TExecProcess&, const QString&)> OnOutput;
    std::function<bool(TExecProcess&)> OnCheckAbort;
    std::function<void(TExecProcess&, qint64 processId, int state)> OnProcessState;
};

// Bytes read from a process as text.
QString BufferToString(const char* buffer, qint64 length);
// The current date and time in UTC.
QDateTime NowUTC();
