// The process runner: output and exit code collected, input fed, arguments
// handed over untouched, the time limit and the caller's abort end the
// process, and a program that cannot start is reported.
#include "TestSupport.h"
#include "sbem/uExecProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Scripts run through this absolute path, so no PATH search is involved.
const QString kShell = QStringLiteral("/bin/sh");

// Runs a shell script text with the given extra arguments ($1, $2, ...).
TExecProcess Script(const QString& script, const QStringList& arguments = {})
{
    // With sh -c the word after the script becomes $0, so the extra arguments arrive as $1, $2 and
    // on; the working folder is left empty.
    return TExecProcess(QString(), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments, kShell);
}

bool ProcessAlive(qint64 pid)
{
    // Signal 0 sends nothing and only tests that the process exists; the pid > 0 guard avoids
    // kill's process-group meanings for 0 and negatives.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

TEST(ExecProcessTest, OutputOfBothChannelsAndTheExitCodeAreCollected)
{
    struct Case {
        const char* what;
        const char* script;
        int exitCode;
        QByteArray output;
    };
    // The long case writes 4000 lines of 41 bytes (164000 bytes); the single-byte case prints
    // octal 260, byte 0xB0, which the expected text maps through Latin-1 to one character.
    const Case cases[] = {
        {"both channels", "echo out; echo err >&2; exit 3", 3, "out\nerr\n"},
        {"silent", "exit 0", 0, ""},
        {"more than one read", "i=0; while [ $i -lt 4000 ]; do echo 0123456789012345678901234567890123456789; i=$((i+1)); done", 0,
         QByteArray("0123456789012345678901234567890123456789\n").repeated(4000)},
        {"single-byte text", "printf 'Temp\\260C\\n'", 0, "Temp\xB0" "C\n"},
    };
    for (const Case& c : cases) {
        TExecProcess run = Script(QString::fromLatin1(c.script));
        int outputCalls = 0;
        QString seen;
        run.OnOutput = [&](TExecProcess&, const QString& text) {
            ++outputCalls;
            seen += text;
        };
        EXPECT_TRUE(run.Execute(0)) << c.what << ": " << run.LastErrorText.toStdString();  // 0: no practical limit
        EXPECT_EQ(run.ExitCode, c.exitCode) << c.what;
        EXPECT_EQ(seen, QString::fromLatin1(c.output)) << c.what;
        // The handler is called at least once exactly when there is output.
        EXPECT_EQ(outputCalls == 0, c.output.isEmpty()) << c.what;
        EXPECT_TRUE(run.Output.isEmpty()) << c.what;  // the handler took it

        // A second run with no output handler, a 50 ms wait step and a 30 limit must keep all
        // output in Output.
        TExecProcess plain = Script(QString::fromLatin1(c.script));
        plain.WaitStep = 50;
        EXPECT_TRUE(plain.Execute(30)) << c.what;
        EXPECT_EQ(plain.Output, QString::fromLatin1(c.output)) << c.what;  // without a handler it is kept
    }
}

TEST(ExecProcessTest, ArgumentsReachTheProgramExactlyAsGiven)
{
    const QStringList arguments = {QStringLiteral("two words"), QStringLiteral("a \"quoted\" one"), QString(),
                                   QStringLiteral("$HOME"), QStringLiteral("; echo injected"), QStringLiteral("it's"),
                                   QStringLiteral("back\\slash *")};
    // Each argument is printed in brackets, so the empty one must arrive as "[]" and "$HOME" and
    // "; echo injected" must arrive unexpanded.
    TExecProcess run = Script(QStringLiteral("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done"), arguments);
    QString log;
    // Only the last log text is kept.
    run.OnLog = [&](TExecProcess&, const QString& text) { log = text; };
    ASSERT_TRUE(run.Execute(30)) << run.LastErrorText.toStdString();
    QString expected;
    for (const QString& a : arguments)
        expected += QLatin1Char('[') + a + QStringLiteral("]\n");
    EXPECT_EQ(run.Output, expected);
    // The log names the command line in quotes, quotes an argument holding a space and ends with
    // the folder the program started from.
    EXPECT_TRUE(log.startsWith(QStringLiteral("commandLine=\"/bin/sh -c "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\"two words\""))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral(", StartedPath=\"/bin\""))) << log.toStdString();
}

TEST(ExecProcessTest, InputBodyIsFedAndStandardInputClosed)
{
    QString body;
    for (int i = 0; i < 3000; ++i)
        body += QStringLiteral("line %1 of the input\n").arg(i);  // several chunks
    TExecProcess echo = Script(QStringLiteral("cat"));
    echo.InputBody = body;
    echo.WaitStep = 20;
    ASSERT_TRUE(echo.Execute(30)) << echo.LastErrorText.toStdString();
    EXPECT_EQ(echo.Output, body);
    // Execute drains InputBody as it sends it.
    EXPECT_TRUE(echo.InputBody.isEmpty());  // all of it was sent

    // With no body the program reads an end of input at once, writes nothing and ends.
    TExecProcess empty = Script(QStringLiteral("cat"));
    int outputCalls = 0;
    empty.OnOutput = [&](TExecProcess&, const QString&) { ++outputCalls; };
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(empty.Execute(30));
    EXPECT_EQ(outputCalls, 0);
    // Ending well under 10 s shows standard input was closed rather than the run waiting for the
    // 30 s limit.
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(ExecProcessTest, TimeLimitAndAbortEndTheProcess)
{
    struct Case {
        const char* what;
        int limit;
        bool abortOnOutput;
        const char* error;  // expected LastErrorText
    };
    // The limit case gives up after 1 with an error text; the abort case has no limit and ends
    // through OnCheckAbort with an empty error text.
    const Case cases[] = {
        {"time limit", 1, false, "Timeout while receiving response"},
        {"abort", 0, true, ""},
    };
    for (const Case& c : cases) {
        // exec makes sleep take over the shell's pid, so the pid reported is the one that must
        // end.
        TExecProcess run = Script(QStringLiteral("echo started; exec sleep 30"));
        run.WaitStep = 100;
        bool abort = false;
        int checks = 0;
        // Abort turns true only once "started" has been read, so the abort lands on a running
        // process.
        run.OnOutput = [&](TExecProcess&, const QString&) { abort = c.abortOnOutput; };
        run.OnCheckAbort = [&](TExecProcess&) {
            ++checks;
            return abort;
        };
        QList<int> states;
        qint64 pid = 0;
        run.OnProcessState = [&](TExecProcess&, qint64 processId, int state) {
            states << state;
            pid = processId;
        };
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(run.Execute(c.limit)) << c.what;
        EXPECT_LT(clock.elapsed(), 10000) << c.what;
        EXPECT_EQ(run.LastErrorText, QString::fromLatin1(c.error)) << c.what;
        EXPECT_EQ(states, QList<int>({0, 0})) << c.what;  // after the start and at the end
        EXPECT_GT(pid, 0) << c.what;
        // kill with signal 0 still succeeds on an unreaped child, so this also shows the runner
        // waited for it.
        EXPECT_FALSE(ProcessAlive(pid)) << c.what;
        EXPECT_GT(checks, 0) << c.what;
        // A process ended by the runner reports exit code -1.
        EXPECT_EQ(run.ExitCode, -1) << c.what;
    }
}

TEST(ExecProcessTest, ProgramThatCannotStartIsReported)
{
    TExecProcess run(QString(), {QStringLiteral("x y")}, QStringLiteral("/nonexistent/folder/engine"));
    QStringList errors;
    run.OnError = [&](TExecProcess&, const QString& text) { errors << text; };
    bool stateCalled = false;
    run.OnProcessState = [&](TExecProcess&, qint64, int) { stateCalled = true; };
    EXPECT_FALSE(run.Execute(5));
    EXPECT_FALSE(run.Started);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(run.LastErrorText, errors.first());
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Process not started, Error="))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().endsWith(QStringLiteral("; command line was /nonexistent/folder/engine \"x y\"")))
        << errors.first().toStdString();
    // No state callback fires when the start fails.
    EXPECT_FALSE(stateCalled);
}

TEST(ExecProcessTest, ProgramAndWorkingFolderAreResolved)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("engine.sh"));
    ASSERT_TRUE(testsupport::WriteBytes(script, "#!/bin/sh\necho \"ran in $(pwd) with $1 and $HELVORA_TEST_MARK\"\n"));
    QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // pwd prints the resolved folder, which differs from dir.path() when the temporary folder goes
    // through a symbolic link; the expected outputs use this resolved form.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();

    // A bare program name runs from the working folder.
    TExecProcess bare(folder, {QStringLiteral("test")}, QStringLiteral("engine.sh"));
    // A bare name is joined to the working folder; the command line appends the argument unquoted
    // since it has no space.
    EXPECT_EQ(bare.Program, folder + QStringLiteral("/engine.sh"));
    EXPECT_EQ(bare.CommandLine, folder + QStringLiteral("/engine.sh test"));
    ASSERT_TRUE(bare.Execute(30)) << bare.LastErrorText.toStdString();
    // The default environment gives no value for HELVORA_TEST_MARK, so that slot prints empty.
    EXPECT_EQ(bare.Output, QStringLiteral("ran in %1 with test and \n").arg(folder));

    // No working folder: the program's own folder; an environment of the caller's.
    struct Marked : TExecProcess {
        using TExecProcess::TExecProcess;
        // Keeps the base entries and adds one variable, which the script then prints.
        void FillEnvironment(QStringList& list) override
        {
            TExecProcess::FillEnvironment(list);
            list << QStringLiteral("HELVORA_TEST_MARK=marked");
        }
    } marked(QString(), {}, script);
    // An empty working folder takes the program's folder, in the unresolved form of dir.path().
    EXPECT_EQ(marked.WorkingFolder, dir.path());
    ASSERT_TRUE(marked.Execute(30));
    EXPECT_EQ(marked.Output, QStringLiteral("ran in %1 with  and marked\n").arg(folder));

    // A working folder that does not exist gives way to the program's folder.
    TExecProcess missing(QString(), {}, script);
    missing.WorkingFolder = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(missing.Execute(30));
    EXPECT_EQ(missing.WorkingFolder, dir.path());

    // The block holds the added variable and is sorted without regard to case.
    const QStringList block = marked.BuildEnvironmentBlock();
    EXPECT_TRUE(block.contains(QStringLiteral("HELVORA_TEST_MARK=marked")));
    EXPECT_TRUE(std::is_sorted(block.begin(), block.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
}

} // namespace
