/*
 * Runs an outside program to its end and talks to it through its standard channels. The
 * constructor resolves the program path and working folder and builds a command line for logs.
 * Execute starts a QProcess with a sorted copy of the environment and writes InputBody in chunks.
 * It then closes the input and reads the merged output until the program ends, an abort is asked
 * or the time limit passes. Every step reports through the virtual Do… methods. By default these
 * forward to the On… callbacks, and DoOutput stores the text in Output when no callback is set.
 */
#include "uExecProcess.h"

#include "uCodepage.h"
#include "uErrors.h"
#include "uSBEMCustom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <memory>

namespace {

// Largest piece of the input written in one call.
constexpr int kBodyChunk = 10240;
// Largest piece of output read per loop turn.
constexpr qint64 kReadChunk = 65536;
// Milliseconds to wait for output when WaitStep is 0 and the program is still running.
constexpr int kIdleSleep = 500;
// Used when no limit is given: 365 days, 31,536,000,000 ms.
constexpr qint64 kNoLimitMs = 365LL * 86400 * 1000;

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An argument as it would be typed: quoted when it holds blanks or quotes.
QString Shown(const QString& argument)
{
    // Plain words stay bare; an empty argument shows as "" and a b as "a b". Inner quotes are
    // escaped, so say "hi" shows as "say \"hi\"".
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('"'))
        && !argument.contains(QLatin1Char('\t')))
        return argument;
    QString escaped = argument;
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return Quoted(escaped);
}

} // namespace

QString BufferToString(const char* buffer, qint64 length)
{
    return DecodeCp1252(QByteArray(buffer, length));
}

QDateTime NowUTC()
{
    return QDateTime::currentDateTimeUtc();
}

TExecProcess::TExecProcess(const QString& workingFolder, const QStringList& parameters, const QString& programFile)
    : Program(programFile), Arguments(parameters), WorkingFolder(workingFolder)
{
    // A program file with any slash or backslash already names its folder and is kept as given.
    const bool hasFolder = programFile.contains(QLatin1Char('/')) || programFile.contains(QLatin1Char('\\'));
    if (!WorkingFolder.isEmpty() && !hasFolder)
        Program = QDir(WorkingFolder).filePath(programFile);
    if (WorkingFolder.isEmpty())
        WorkingFolder = QFileInfo(Program).path();
    CommandLine = Program;
    for (const QString& argument : Arguments)
        CommandLine += QLatin1Char(' ') + Shown(argument);
}

TExecProcess::~TExecProcess() = default;

void TExecProcess::FillEnvironment(QStringList& list)
{
    list += QProcessEnvironment::systemEnvironment().toStringList();
}

QStringList TExecProcess::BuildEnvironmentBlock()
{
    QStringList list;
    FillEnvironment(list);
    // stable_sort keeps entries that differ only in case in the order FillEnvironment gave them.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

void TExecProcess::DoError(const QString& text)
{
    // The text is kept even when no OnError callback is set.
    LastErrorText = text;
    if (OnError)
        OnError(*this, text);
}

void TExecProcess::DoLog(const QString& text)
{
    if (OnLog)
        OnLog(*this, text);
}

void TExecProcess::DoOutput(const QString& text)
{
    if (OnOutput)
        OnOutput(*this, text);
    else
        Output += text;
}

bool TExecProcess::DoCheckAbort()
{
    return OnCheckAbort ? OnCheckAbort(*this) : false;
}

void TExecProcess::DoProcessState(qint64 processId, int state)
{
    if (OnProcessState)
        OnProcessState(*this, processId, state);
}

namespace {

// A line of the run log in the user's language.
QString RunText(const char* key, const char* english, const QStringList& args = {})
{
    return TSBEMDataReaderCustom::Text(key, english, args);
}

// The reason is said here, in the dictionary's words, not in Qt's, which
// follow the language of its own catalogue.
QString ProcessErrorText(QProcess::ProcessError error)
{
    // Each QProcess error gets its own dictionary key; unknown errors and any value not listed
    // share the last text.
    switch (error) {
    case QProcess::FailedToStart:
        return RunText("ExecFailedToStart", "the program could not be started: it is missing or may not be run");
    case QProcess::Crashed:
        return RunText("ExecCrashed", "the program stopped abnormally");
    case QProcess::Timedout:
        return RunText("ExecTimedOut", "the program did not answer in time");
    case QProcess::WriteError:
        return RunText("ExecWriteError", "the program's input could not be written");
    case QProcess::ReadError:
        return RunText("ExecReadError", "the program's output could not be read");
    case QProcess::UnknownError:
        break;
    }
    return RunText("ExecUnknownError", "unknown error");
}

} // namespace

bool TExecProcess::Execute(int limitSeconds)
{
    StartTime = NowUTC();
    QElapsedTimer clock;
    clock.start();
    // For example 30 seconds gives 30,000 ms; 0 or a negative limit gives kNoLimitMs.
    const qint64 allowedMs = limitSeconds > 0 ? qint64(limitSeconds) * 1000 : kNoLimitMs;
    Output.clear();
    Started = false;
    ExitCode = -1;
    ProcessId = 0;
    bool result = false;

    auto process = std::make_unique<QProcess>();
    try {
        // A working folder that is not an existing directory falls back to the program's folder.
        if (!QFileInfo(WorkingFolder).isDir())
            WorkingFolder = QFileInfo(Program).path();
        // Standard error is merged into standard output, so both arrive through the same read
        // calls in the order the program wrote them.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(WorkingFolder);
        process->setEnvironment(BuildEnvironmentBlock());
        process->setProgram(Program);
        process->setArguments(Arguments);

        DoLog(RunText("ExecCommandLine", "commandLine=%1, StartedPath=%2", {Quoted(CommandLine), Quoted(WorkingFolder)}));
        process->start(QIODevice::ReadWrite);
        // -1 waits without a time limit for the start to succeed or fail.
        Started = process->waitForStarted(-1);
        if (!Started) {
            // The QProcess::ProcessError value is stored as a number.
            LastWinError = int(process->error());
            DoError(RunText("ExecNotStarted", "Process not started, Error=%1 (%2); command line was %3",
                            {QString::number(LastWinError), ProcessErrorText(process->error()), CommandLine}));
        } else {
            ProcessId = process->processId();
            DoProcessState(ProcessId, 0);
            bool go = true;
            QByteArray body = EncodeCp1252(InputBody);
            // A 25,000-byte body goes out in writes of 10,240, 10,240 and 4,520 bytes; abort and
            // the time limit are checked before each one.
            while (go && !body.isEmpty()) {
                if (DoCheckAbort()) {
                    go = false;
                } else if (clock.elapsed() > allowedMs) {
                    DoError(RunText("ExecTimeoutSending", "Timeout while sending body"));
                    go = false;
                } else {
                    const qint64 written = process->write(body.constData(), std::min<qint64>(body.size(), kBodyChunk));
                    if (written < 0) {
                        LastWinError = int(process->error());
                        DoError(RunText("ExecWriteFailed", "Error no %1 when writing to the program (%2)",
                                        {QString::number(LastWinError), ProcessErrorText(process->error())}));
                        go = false;
                    } else {
                        body.remove(0, written);
                        // With WaitStep 0 the wait returns at once, so writing is not slowed.
                        process->waitForBytesWritten(WaitStep > 0 ? WaitStep : 0);
                    }
                }
            }
            // Whatever was not sent stays in InputBody; after a complete send it is empty.
            InputBody = DecodeCp1252(body);
            if (go) {
                // Closing the input tells the program that no more input follows.
                process->closeWriteChannel();
                for (;;) {
                    if (DoCheckAbort())
                        break;
                    if (clock.elapsed() > allowedMs) {
                        DoError(RunText("ExecTimeoutReceiving", "Timeout while receiving response"));
                        break;
                    }
                    if (process->state() != QProcess::NotRunning)
                        process->waitForFinished(WaitStep);
                    // The ended state is taken before the read, so output that arrived just before
                    // the end is still read on later turns before the loop stops.
                    const bool ended = process->state() == QProcess::NotRunning;
                    const QByteArray chunk = process->read(kReadChunk);
                    if (chunk.isEmpty() && !ended && WaitStep == 0)
                        process->waitForReadyRead(kIdleSleep);
                    if (!chunk.isEmpty())
                        DoOutput(BufferToString(chunk.constData(), chunk.size()));
                    // The loop stops only once the program has ended and a read returns nothing;
                    // ExitCode is set only for a normal exit and stays -1 after a crash.
                    if (ended && chunk.isEmpty()) {
                        if (process->exitStatus() == QProcess::NormalExit)
                            ExitCode = process->exitCode();
                        result = true;
                        break;
                    }
                }
            }
        }
    } catch (const EHelvora& e) {
        DoError(e.message());
    } catch (const std::exception& e) {
        DoError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        DoError(RunText("ExecFailed", "Process failed: unknown error"));
    }

    try {
        // Reached after abort, timeout or an exception too, so a program that is still running is
        // dealt with here.
        if (Started) {
            if (process->state() != QProcess::NotRunning) {
                if (TerminateOnExit) {
                    process->kill();
                    process->waitForFinished(-1);
                } else {
                    // Left running: the process object goes once the program ends.
                    QProcess* running = process.release();
                    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
                }
            }
            // The state callback is called again with 0 as the run ends, the same value it got
            // after the start.
            DoProcessState(ProcessId, 0);
        }
    } catch (const EHelvora& e) {
        DoError(e.message());
    } catch (...) {
    }
    // Reset so that ProcessId is 0 whenever no run is in progress.
    ProcessId = 0;
    return result;
}
