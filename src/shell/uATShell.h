#pragma once
// Registration of a file extension for the program with the desktop.
//
// The extension becomes a shared-mime-info type ("application/x-" + key name)
// described by a package file in $XDG_DATA_HOME/mime/packages/<key>.xml, and
// the program a desktop entry $XDG_DATA_HOME/applications/<key>.desktop that
// opens that type; xdg-mime then makes the entry the type's default
// application and update-mime-database refreshes the user's type database.
// Every outside program is started through the runner with an argument list,
// never through a shell; tests replace the runner.
//
// Extra verbs become desktop actions. The new-file and quick-view flags have no
// desktop counterpart: they are kept as extension keys of the desktop entry so
// that a later registration carries them over.
#include <QString>
#include <QStringList>

#include <functional>

class TTranslater;

enum class TParamPos { ppBefore = 0, ppAfter = 1 };

// What an outside program answered: exit code (negative when it could not be
// started or crashed) and its standard output.
struct TRunResult {
    int exitCode = -1;
    QByteArray output;
};

class TATShell {
public:
    using TRunner = std::function<TRunResult(const QString& program, const QStringList& arguments)>;
    using TMessage = std::function<void(const QString& text)>;

    // Size of the settings record written by SaveSettings.
    static constexpr int SettingsRecordSize = 1539;

    TATShell();
    virtual ~TATShell() = default;

    // ---- Properties ----
    const QString& Extension() const { return m_extension; }
    // Kept lower-case with a leading "."; reads the current registration.
    void SetExtension(const QString& extension);
    QString KeyName;
    QString TypeName;
    QString PathToApp;
    QString IconPath;
    bool ShowInNew = false;
    bool QuickView = false;
    // Items "verb|parameters," one after the other.
    QString ShellCommands;
    TParamPos ParamPos = TParamPos::ppAfter;

    // ---- Environment ----
    // Starts an outside program; the default runs it with QProcess.
    void SetRunner(TRunner runner) { m_runner = std::move(runner); }
    // Receives the error messages (missing program, unreadable settings).
    void SetMessageHandler(TMessage handler) { m_message = std::move(handler); }
    static TRunResult RunProcess(const QString& program, const QStringList& arguments);

    // $XDG_DATA_HOME, or ~/.local/share when it is not set.
    static QString DataHome();
    // The mime type registered for a key name: "application/x-" + key.
    static QString MimeTypeFor(const QString& keyName);
    QString DesktopFileName() const;
    QString MimePackageFileName() const;

    // ---- Operations ----
    // The program of the desktop entry that opens files with Extension by
    // default; empty when none is registered.
    QString GetAssociatedProgram();
    // Reads the registration of Extension into the properties; false (all
    // cleared) when the extension is not registered.
    bool ReadAssociation();
    // Registers with the properties when they are complete and PathToApp is an
    // existing file; false when nothing was registered.
    bool Associate();
    // Writes the mime package and the desktop entry and tells the desktop.
    // "Error: Program not found: " + program when the program file does not
    // exist (nothing written). Raises EFileError when a file cannot be written.
    bool RegisterAssociation(const QString& extension, const QString& program, bool showInNew,
                             const QString& typeName, const QString& keyName, const QString& icon);

    virtual bool SaveSettings(const QString& fileName);
    virtual bool LoadSettings(const QString& fileName);

    // The desktop entry's text and the mime package's text for the properties.
    QString DesktopEntryText() const;
    QString MimePackageText() const;
    // A program path and its arguments as an Exec value of a desktop entry.
    static QString ExecLine(const QString& program, const QStringList& arguments);

private:
    TRunResult Run(const QString& program, const QStringList& arguments) const;
    void Message(const QString& text) const;
    QString MimeTypeOfExtension() const;
    QStringList ArgumentsOfVerb(const QString& parameters) const;

    QString m_extension;
    TRunner m_runner;
    TMessage m_message;
};

// What the start-up check did.
enum class TAssocCheck { acAlreadyOurs, acRegistered, acDeclined, acFailed };

// The start-up check for ".bld": nothing when the program is the registered
// one, registration without asking when none is, otherwise after the user
// agreed to the question (ask returns true for Yes). The question comes from
// the dictionary under "FileAlreadyAssociated" when a translator is given.
TAssocCheck CheckFileAssociation(TATShell& shell, const QString& programFile,
                                 const std::function<bool(const QString& question)>& ask,
                                 TTranslater* translator = nullptr);
