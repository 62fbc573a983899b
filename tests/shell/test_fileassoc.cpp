// File-type association: the desktop entry and mime package written into a
// temporary data folder, the programs that would be started, the settings
// record and the start-up check.
#include "TestSupport.h"

#include "shell/uATShell.h"
#include "uErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A data folder of its own and a runner that records every call and answers
// "xdg-mime query default" from what "xdg-mime default" set.
class FileAssocTest : public ::testing::Test {
protected:
    // Points both XDG data variables into the temporary folder, so every file the shell writes
    // lands under dir, and installs a fake runner in place of the desktop tools.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The value and whether it was set are both kept, because putting back an empty value
        // would leave a variable set that was absent before.
        oldHome = qgetenv("XDG_DATA_HOME");
        hadHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        oldDirs = qgetenv("XDG_DATA_DIRS");
        hadDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
        // Written data goes under <dir>/data, and system entries are looked up under <dir>/system,
        // which the start-up check test fills with another program's entry.
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_DATA_DIRS", (dir.path() + "/system").toUtf8());
        // The space in the name makes the Exec line quote the path.
        program = dir.path() + "/bin/helvora app";
        QDir().mkpath(dir.path() + "/bin");
        // The program must exist on disk: a missing path makes Associate fail with "Program not
        // found".
        WriteBytes(program, "#!/bin/sh\n");
        // Each call is recorded as program and arguments joined by '|', e.g.
        // "xdg-mime|default|helvora.desktop|application/x-helvora", and exits with 0 unless the
        // program equals failing.
        shell.SetRunner([this](const QString& prog, const QStringList& args) {
            calls << (QStringList{prog} + args).join(u'|');
            TRunResult r;
            r.exitCode = 0;
            // "xdg-mime default <desktop> <mime>" stores defaults[mime] = desktop, so a later
            // query sees the registration.
            if (prog == "xdg-mime" && args.value(0) == "default")
                defaults[args.value(2)] = args.value(1);
            // "xdg-mime query default <mime>" answers the stored desktop name plus a newline; a
            // mime type never set answers "\n" alone.
            if (prog == "xdg-mime" && args.value(0) == "query")
                r.output = defaults.value(args.value(2)).toUtf8() + "\n";
            // The exit code is decided after the bookkeeping, so a failing call is still recorded
            // and still stores its default.
            if (failing == prog)
                r.exitCode = 1;
            return r;
        });
        shell.SetMessageHandler([this](const QString& t) { messages << t; });
    }
    // Puts each variable back as it was before SetUp, or removes it if it was unset then.
    void TearDown() override
    {
        if (hadHome) qputenv("XDG_DATA_HOME", oldHome); else qunsetenv("XDG_DATA_HOME");
        if (hadDirs) qputenv("XDG_DATA_DIRS", oldDirs); else qunsetenv("XDG_DATA_DIRS");
    }
    // Sets every field a registration needs; tests call it again to restore a full registration
    // after altering one field.
    void Configure()
    {
        shell.SetExtension("BLD");
        shell.KeyName = "helvora";
        shell.TypeName = "Helvora files";
        shell.PathToApp = program;
        shell.IconPath = program;
    }
    QString Read(const QString& relative) { return QString::fromUtf8(ReadBytes(dir.path() + "/data/" + relative)); }

    QTemporaryDir dir;
    QByteArray oldHome, oldDirs;
    bool hadHome = false, hadDirs = false;
    QString program;
    // Name of the program whose runs exit with 1; empty means no run fails.
    QString failing;
    QStringList calls, messages;
    QMap<QString, QString> defaults;
    // Declared last, so it is destroyed first, before the members its runner and message handler
    // reach through this.
    TATShell shell;
};

TEST_F(FileAssocTest, RegistersMimeTypeAndDesktopEntryThroughXdgMime)
{
    Configure();
    EXPECT_EQ(shell.Extension(), ".bld");
    // Drops calls made while configuring, so the comparison below holds only what Associate ran.
    calls.clear();
    ASSERT_TRUE(shell.Associate());

    const QString xml = Read("mime/packages/helvora.xml");
    EXPECT_TRUE(xml.contains(R"(<mime-type type="application/x-helvora">)")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<comment>Helvora files</comment>"));
    EXPECT_TRUE(xml.contains(R"(<glob pattern="*.bld"/>)"));

    const QString desktop = Read("applications/helvora.desktop");
    EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(desktop.contains("\nExec=\"" + program + "\" %f\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nMimeType=application/x-helvora;\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=" + program + "\n"));
    EXPECT_TRUE(desktop.contains("\nName=Helvora files\n"));

    // Only the two desktop tools, each with an argument list.
    EXPECT_EQ(calls, (QStringList{"update-mime-database|" + dir.path() + "/data/mime",
                                  "xdg-mime|default|helvora.desktop|application/x-helvora"}));
    // Read back through the fake query, which answers the helvora.desktop default that Associate
    // set.
    EXPECT_EQ(shell.GetAssociatedProgram(), program);
}

TEST_F(FileAssocTest, NothingIsWrittenOrRunWhenTheRegistrationIsIncomplete)
{
    Configure();
    shell.PathToApp = dir.path() + "/bin/missing";
    EXPECT_FALSE(shell.Associate());
    // RegisterAssociation called directly with the same missing path fails as well.
    EXPECT_FALSE(shell.RegisterAssociation(".bld", shell.PathToApp, false, "T", "helvora", "i"));
    // Exactly one message is expected across both failed calls.
    EXPECT_EQ(messages, QStringList{"Error: Program not found: " + dir.path() + "/bin/missing"});
    Configure();
    shell.TypeName.clear();
    EXPECT_FALSE(shell.Associate());
    EXPECT_FALSE(QFile::exists(dir.path() + "/data/applications/helvora.desktop"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/data/mime/packages/helvora.xml"));
    // No failed attempt ran "xdg-mime default".
    EXPECT_TRUE(calls.filter("default").filter("xdg-mime|default").isEmpty());
}

TEST_F(FileAssocTest, FailingDesktopToolIsRaised)
{
    Configure();
    // Every xdg-mime run now exits with 1; Associate raises EHelvora instead of returning false.
    failing = "xdg-mime";
    EXPECT_THROW(shell.Associate(), EHelvora);
}

TEST_F(FileAssocTest, ExistingRegistrationIsCarriedOverWhenTheExtensionIsSet)
{
    Configure();
    shell.ShowInNew = true;
    shell.QuickView = true;
    shell.ParamPos = TParamPos::ppAfter;
    // Entries are "Name|parameters" separated by commas: "/p /q" becomes two quoted arguments, and
    // Check, with no parameters, adds none; ppAfter puts them after %f.
    shell.ShellCommands = "Print|/p /q,Check|,";
    ASSERT_TRUE(shell.Associate());
    const QString desktop = Read("applications/helvora.desktop");
    EXPECT_TRUE(desktop.contains("\nExec=\"" + program + "\" %f \"/p\" \"/q\"\n")) << desktop.toStdString();

    // A second shell reads the registration the first one wrote; its runner answers queries
    // without the trailing newline.
    TATShell again;
    again.SetRunner([this](const QString& p, const QStringList& a) {
        TRunResult r{0, {}};
        if (p == "xdg-mime" && a.value(0) == "query")
            r.output = defaults.value(a.value(2)).toUtf8();
        return r;
    });
    // ".Bld" finds the ".bld" registration regardless of case.
    again.SetExtension(".Bld");
    EXPECT_EQ(again.KeyName, "helvora");
    EXPECT_EQ(again.TypeName, "Helvora files");
    EXPECT_EQ(again.PathToApp, program);
    EXPECT_EQ(again.IconPath, program);
    EXPECT_TRUE(again.ShowInNew);
    EXPECT_TRUE(again.QuickView);
    EXPECT_EQ(again.ShellCommands, "Print|/p /q,Check|,");

    again.SetExtension(".xyz");
    EXPECT_TRUE(again.KeyName.isEmpty());
    EXPECT_TRUE(again.ShellCommands.isEmpty());
    EXPECT_FALSE(again.ReadAssociation());
}

TEST(FileAssocExec, ArgumentsAreQuotedForTheDesktopEntry)
{
    struct Case { QString program; QStringList args; QString exec; };
    const Case cases[] = {
        {"/opt/h/helvora", {"%f"}, R"("/opt/h/helvora" %f)"},
        {"/opt/my app/h", {"/p", "%f"}, R"("/opt/my app/h" "/p" %f)"},
        {R"(/opt/$x`y"z\w)", {"%f"}, R"("/opt/\$x\`y\"z\\w" %f)"},
        {"/opt/100%/h", {"%f"}, R"("/opt/100%%/h" %f)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TATShell::ExecLine(c.program, c.args), c.exec) << c.program.toStdString();
}

TEST_F(FileAssocTest, ParametersStandBeforeThePlaceholderWhenAsked)
{
    Configure();
    shell.ParamPos = TParamPos::ppBefore;
    shell.ShellCommands = "Print|/p,";
    EXPECT_TRUE(shell.DesktopEntryText().contains("\nExec=\"" + program + "\" \"/p\" %f\n"));
    // A line break in a name cannot open a new key of the entry.
    shell.TypeName = "A\nExec=evil";
    // The break is written as the two characters backslash and n, so Name stays one line.
    EXPECT_TRUE(shell.DesktopEntryText().contains("\nName=A\\nExec=evil\n"));
}

TEST_F(FileAssocTest, SettingsRecordRoundTrips)
{
    Configure();
    shell.ShowInNew = true;
    shell.ParamPos = TParamPos::ppBefore;
    // 300 characters, more than the record holds: loading gives back the first 255.
    shell.ShellCommands = QString(300, 'x');
    const QString file = dir.path() + "/assoc.dat";
    ASSERT_TRUE(shell.SaveSettings(file));
    const QByteArray bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), TATShell::SettingsRecordSize);
    // Strings are stored as a length byte followed by the characters: KeyName at offset 0 with
    // length 7, the extension at offset 256 with length 4.
    EXPECT_EQ(bytes[0], char(7));
    EXPECT_EQ(bytes.mid(1, 7), "helvora");
    EXPECT_EQ(bytes[256], char(4));
    EXPECT_EQ(bytes.mid(257, 4), ".bld");
    // The flags are single bytes: ShowInNew at 1024, ParamPos at 1537 (ppBefore is 0), QuickView
    // at 1538.
    EXPECT_EQ(bytes[1024], char(1));          // ShowInNew
    EXPECT_EQ(bytes[1537], char(0));          // ppBefore
    EXPECT_EQ(bytes[1538], char(0));          // QuickView

    TATShell loaded;
    // Every run fails, so the load reports false even though the fields are filled from the
    // record.
    loaded.SetRunner([](const QString&, const QStringList&) { return TRunResult{1, {}}; });
    EXPECT_FALSE(loaded.LoadSettings(file));  // not registered yet, but the settings stay
    EXPECT_EQ(loaded.KeyName, "helvora");
    EXPECT_EQ(loaded.Extension(), ".bld");
    EXPECT_EQ(loaded.PathToApp, program);
    EXPECT_EQ(loaded.ShellCommands, QString(255, 'x'));
    EXPECT_TRUE(loaded.ShowInNew);
    EXPECT_EQ(loaded.ParamPos, TParamPos::ppBefore);

    TATShell broken;
    broken.SetMessageHandler([this](const QString& t) { messages << t; });
    // Three bytes, far short of the record size, so the load fails with "Could not open".
    WriteBytes(dir.path() + "/short.dat", "abc");
    EXPECT_FALSE(broken.LoadSettings(dir.path() + "/short.dat"));
    EXPECT_EQ(messages, QStringList{"Could not open " + dir.path() + "/short.dat"});
}

TEST_F(FileAssocTest, StartUpCheckAsksOnlyWhenAnotherProgramOwnsTheExtension)
{
    Configure();
    QStringList questions;
    bool answer = false;
    auto ask = [&](const QString& q) { questions << q; return answer; };

    // none registered: registered without a question
    EXPECT_EQ(CheckFileAssociation(shell, program, ask), TAssocCheck::acRegistered);
    // The second check finds the default already pointing at helvora.desktop.
    EXPECT_EQ(CheckFileAssociation(shell, program, ask), TAssocCheck::acAlreadyOurs);
    EXPECT_TRUE(questions.isEmpty());

    // another program: asked at every check until the answer is Yes
    const QString other = dir.path() + "/system/applications/other.desktop";
    QDir().mkpath(dir.path() + "/system/applications");
    // The program named in this entry's Exec line is what the question shows.
    WriteBytes(other, "[Desktop Entry]\nExec=\"/usr/bin/other\" %f\n");
    defaults["application/x-helvora"] = "other.desktop";
    // Declined twice, and each check asks again.
    EXPECT_EQ(CheckFileAssociation(shell, program, ask), TAssocCheck::acDeclined);
    EXPECT_EQ(CheckFileAssociation(shell, program, ask), TAssocCheck::acDeclined);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], QString::fromUtf8("Les fichiers .bld sont déjà associés a\u00a0:\r\n/usr/bin/other\r\n"
                                              "Voulez-vous les associés à ce programme\u00a0?"));
    answer = true;
    // After Yes the association is rewritten to this program, and the next check asks nothing.
    EXPECT_EQ(CheckFileAssociation(shell, program, ask), TAssocCheck::acRegistered);
    EXPECT_EQ(CheckFileAssociation(shell, program, ask), TAssocCheck::acAlreadyOurs);
    EXPECT_EQ(questions.size(), 3);
}

}  // namespace
