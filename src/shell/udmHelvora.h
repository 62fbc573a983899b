#pragma once
// TdmHelvora: the main data module, the program's single service object.
//
// It IS the core services object of the element model (it derives from
// TCoreServices and makes itself current with SetCore), so elements, windows
// and the shell reach one instance. On top of those services it holds the
// program-wide state: the settings read from the files beside the program
// (reqInfo.ini, dev.ini, perso.ini and the per-user address file), the user's
// menu options and recent files (QSettings), the dictionary table and its
// translator, the reference libraries with their tables, and the open project
// (building, models, project file name). It creates, opens, imports, merges,
// saves and closes projects (udmHelvoraProject.cpp) and loads the dictionary
// and the libraries at start-up (udmHelvoraStartup.cpp).
//
// Nothing here opens a window: questions, messages and file choices go
// through the port of uShellPort.h, which the window library installs.
#include "uCoreServices.h"
#include "uReportServices.h"
#include "uShellSettings.h"
#include "uTranslater.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class QDateTime;
class IShellPort;
class TElemBuilding;
class TGlazingList;
class TMaterialList;
class TMemTable;
class TMeteoList;
class TTranslater;
class TdmCantonModuleG;
class TdmReport3SIA380;
class TdmReportItaly;
class TdmReportSBEM;
class TdmTessin;

// An address of eight texts, kept in the address files.
struct TAdresseBlock {
    QString company;
    QString firstlastname;
    QString tel;
    QString fax;
    QString EMail;
    QString Adresse;
    QString city;
    QString PostalCode;
};

// The SBEM input reader (installed by the SBEM unit): fills the new building
// from the file, returns success and the messages to show.
using TSBEMImportFunction = std::function<bool(TElemBuilding* building, const QString& fileName,
                                               TMemTable* glazingTable, QString& messages)>;

// The result windows, installed by the window library; a window that is not
// installed is not shown.
struct TResultWindows {
    // Shows the filled report tables of a report run (interactive runs).
    std::function<void(TdmReport3SIA380& report)> PreviewReport;
    // Shows the models annex tables.
    std::function<void(TdmReport3SIA380& report)> PreviewModels;
    std::function<void()> BalanceGraph;
    std::function<void()> MonthlyGraph;
    std::function<void()> Uncertainty;
    std::function<void()> Recapitulation;
    // Calls UpdateControls on every open editor.
    std::function<void()> UpdateAllEditors;
};

// What the start-up loading found.
struct TStartupReport {
    QStringList LoadErrors;     // the libraries' problems, one line each
    QStringList ProjectErrors;  // the start-up project's problems
    QString ProjectFile;        // the project opened, empty when none
    bool Batch = false;         // "batchtest" was given
    bool CloseRequested = false;   // the user chose to close the program
};

// Writes a file beside the program or a project file whole or not at all:
// the bytes go to a temporary file that replaces the old one only once every
// byte is on disk. A short write (a full disk, a size limit) fails the whole
// write and leaves the old file. False with *error naming the file on failure.
bool WriteFileWhole(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

class TdmHelvora : public TCoreServices, public TTranslatableTables, public IReportServices {
    Q_OBJECT
public:
    // Project open flags.
    enum TOpenFlag { ofInspector = 1, ofEditor = 2, ofInteractive = 3 };

    // Reads the settings, loads the dictionary (EHelvora "dico not loaded"
    // when it cannot), creates the translator and the empty libraries, and
    // becomes the current core services.
    explicit TdmHelvora(QObject* parent = nullptr);
    // Frees the project and the libraries; saves the dictionary when dev.ini
    // asks for it (errors ignored: the file is replaced whole or not at all).
    ~TdmHelvora() override;

    // The instance while it lives (nullptr otherwise).
    static TdmHelvora* Instance();

    // ---- Windows' port ----
    void SetPort(IShellPort* port) { m_port = port; }
    IShellPort* Port() const { return m_port; }

    // ---- Settings beside the program ----
    bool DevIniPresent() const { return m_devIniPresent; }
    bool SaveDictionary() const { return m_saveDictionary; }
    const QString& UpgradePath() const { return m_upgradePath; }
    int LanguageId() const { return m_languageId; }
    const QString& CertificationText() const override { return m_certificationText; }
    // Owner of the licence: reqInfo.ini [defaults] owner (empty without).
    const QString& OwnerName() const override { return m_ownerName; }
    // Address blocks: "perso.ini" when shared, else "perso." + user + ".ini".
    TAdresseBlock ReadAddressBlock(const QString& section, bool shared) const;
    // Raises EFileError when the file cannot be written.
    void WriteAddressBlock(const QString& section, bool shared, const TAdresseBlock& block) const;
    QString AddressFileName(bool shared) const;

    // ---- User options and recent files (QSettings) ----
    TShellOptions& Options() { return m_options; }
    TRecentFiles& RecentFiles() { return m_recent; }
    void LoadUserSettings();
    void SaveUserSettings() const;
    // Copies the report options into the data module's flags.
    void ApplyReportOptions();
    bool ReportE1() const override { return E1ReportOption(); }
    bool ReportItalyAnnexE() const override { return m_options.RapportEItalie; }
    bool ReportTicino() const override { return m_options.RapportETessin; }
    bool ReportAnnexG() const override { return m_options.RapportECantonEst; }
    bool ReportInKWh() const override { return m_options.RapportkWh; }

    // ---- Dictionary, translator and libraries ----
    TMemTable& Dictionary() { return *m_taDico; }
    TTranslater& Translator() { return *m_translator; }
    TGlazingList& Glazings() { return *m_glazings; }
    TMeteoList& Meteos() { return *m_meteos; }
    TMaterialList& Materials() { return *m_materials; }
    const QStringList& Countries() const { return m_countries; }
    TMemTable& GlazingTable() override { return *m_taGlazings; }
    // The glazing table's rows of one type bit (1 window, 2 translucent
    // insulation, 4 collector cover), sorted by name; refreshed by LoadGlazings
    // and RefreshGlazingViews.
    TMemTable& GlazingsWindow() { return *m_taGlazingsWindow; }
    TMemTable& GlazingsIsolTrans() { return *m_taGlazingsIsolTrans; }
    TMemTable& GlazingsCaptor() { return *m_taGlazingsCaptor; }
    void RefreshGlazingViews();
    TMemTable& MaterialTable() { return *m_taMaterials; }
    TMemTable& GroupTable() { return *m_taGroup; }
    TMemTable& ItalianTowns() override { return *m_italianTowns; }
    bool FillingGlazingTable() const { return m_fillingGlazingTable; }
    // Writes the dictionary to "dico.kbm" (whole or not at all); false with
    // *error when it failed.
    bool SaveDictionaryFile(QString* error = nullptr) const;

    // The message of a failure as the user reads it: the program's own
    // message, else a text in the user's language (memory, an internal
    // failure of a library, an unknown failure).
    QString ExceptionMessage(const std::exception_ptr& error) const;

    // ---- Files and texts ----
    static QString ReqInfoFileName();
    static QString DictionaryFileName();
    QString HelpFileName() const;
    // The login name of the user, reduced to a safe file-name part.
    static QString WindowsUserName();
    static QString ProductName();
    static QString ProductNameVersion();
    static QString VersionText();
    QString SoftwareLine(int language = -1) const override;
    QString OwnerLine(int language = -1) const override;
    QString FileLine(const QString& fileName, int language = -1) const override;
    QString QhTitle() const override;
    // Months 1..12; any other value leaves text unchanged.
    void MonthName(int month, QString& text) const override;
    void AdjacencyLabel(int code, QString& text, double depth) const override;
    // A date and time as the user reads them in the program's language
    // (13.12.2026 14:07 in German), the year written whole.
    QString DateTimeText(const QDateTime& moment) const;
    // Editor font colour (0xRRGGBB): green for a value taken from the model.
    static unsigned PropertyFontColor(const TDrelProperty& property) { return ModelFontColor(property.Inherited); }
    static unsigned ModelFontColor(bool fromModel) { return fromModel ? 0x008000u : 0u; }
    void StationsOfCountry(const QString& country, QStringList& list) const;
    // Under the Italian method the building calculates with an Italian
    // station: a station of another country (or one the library does not
    // know) gives way to the library's first Italian station, announced with
    // the mark of the station replaced, which keeps the project on the check
    // list until the user chooses a station or confirms this one. True when
    // the station was put in place; nothing changes under another method,
    // for an Italian station, or without an Italian station in the library.
    bool PutItalianStationInPlace();
    int CompositeGroupIndex() const;
    int MyWallsGroupIndex() const;

    // ---- Balance table of the balance graphic ----
    void AppendBalanceRow(TMemTable& table, TElement* object, const QString& caption,
                          const double (&values)[25]) const override;
    void AddBalanceTotalRow(TMemTable& table, double totalSolar) const override;

    // ---- The open project (udmHelvoraProject.cpp) ----
    TElemBuilding* ProjectBuilding() const override;
    const QString& ProjectFileName() const override { return TCoreServices::ProjectFileName(); }
    int SIAVariant() const override { return TCoreServices::SIAVariant(); }
    // The name of the program written in the first header line.
    const QString& HeaderProgramName() const { return m_headerProgramName; }
    void SetHeaderProgramName(const QString& name) { m_headerProgramName = name; }

    bool CloseProject(bool ask);
    void NewProject();
    void OpenProject(const QString& fileName, int flags);
    void ImportZones(const QString& fileName);
    void ImportProject(const QString& fileName, int flags);
    // Writes the project file whole or not at all, after a ".bak" copy of the
    // previous file; raises EFileError (the old file and the modified flags
    // stay) when it fails. When the file is the one this project was read
    // from or last saved to and it has changed on disk since (another program
    // or instance wrote it), the port is asked before it is replaced; false,
    // with nothing written, when the answer is no (or nobody can answer).
    bool SaveProject(const QString& fileName);
    void CloseAllEditors();
    void OpenModelFile();
    void SaveModelFile();
    static void SetSBEMImportFunction(TSBEMImportFunction function);

    // The file commands of the main window; errors go to the port.
    // Save: to the project file, else as Save As. True when saved. When the
    // user keeps the file as it is (asked before it is replaced), he is told
    // that nothing was saved and offered Save As.
    bool SaveCommand();
    bool SaveAsCommand();
    // The file name (without folder) Save As proposes: the project's file,
    // else the building's name when the user gave it one, else the name of
    // a new project.
    QString SuggestedProjectFileName() const;
    // A recent-files entry: opens it and moves it first, or drops a file that
    // no longer exists. True when the project was opened.
    bool OpenRecentFile(const QString& fileName);

    // ---- Start-up (udmHelvoraStartup.cpp) ----
    // The language of the checked language item, else langId; debug mode off.
    void ApplyStartupLanguage();
    bool LoadItalianTowns(QStringList* errors = nullptr);
    bool LoadGlazings(QStringList& errors);
    bool LoadClimates(QStringList& errors);
    bool LoadMaterials(QStringList& errors);
    // The four loaders in order, messages let run between them; every
    // failure is a line of the result.
    QStringList LoadLibraries();
    // The project named by the arguments (without the program): the last
    // ".bld" parameter that names an existing file, none with "batchtest".
    // missing receives ".bld" parameters that name no file.
    static QString ProjectFromArguments(const QStringList& arguments, bool* batch = nullptr,
                                        QStringList* missing = nullptr);
    // Opens the project of the arguments, else the most recent one when the
    // option asks for it; failures go to errors.
    QString OpenStartupProject(const QStringList& arguments, QStringList& errors);
    // The whole loading of the start-up handler (arguments without the
    // program): language, libraries; the load errors are shown together
    // through the port, whose second button ("Fermer l'application") asks to
    // close the program (nothing more is opened then); then the project of
    // the arguments or the most recent one, whose failure is shown too.
    TStartupReport RunStartup(const QStringList& arguments);

    // ---- Calculation, report and graph dispatch (udmHelvoraDispatch.cpp) ----
    void SetResultWindows(TResultWindows windows) { m_windows = std::move(windows); }
    // Resets the tree's results and checks it for the calculation type; when
    // it is not ready and show is set, the problems (or "not ready") are shown.
    bool IsReadyForCalculation(bool show);
    // Shows the check messages; true when there are none (then, with
    // sayWhenNone, says that the project is ready).
    bool ShowProblems(bool sayWhenNone);
    // The report modules of a norm family (0/1 SIA and EN, 2 Italy, 3 SBEM).
    void CreateReportModules(int normFamily);
    void FreeReportModules();
    TdmReport3SIA380* Report3SIA380() const { return m_report3SIA380; }
    TdmTessin* Tessin() const { return m_tessin; }
    TdmCantonModuleG* CantonModuleG() const { return m_cantonModuleG; }
    TdmReportItaly* ReportItaly() const { return m_reportItaly; }
    TdmReportSBEM* ReportSBEM() const { return m_reportSBEM; }
    // The report command (batch: the results file, no question, errors
    // returned in message). True when the report tables were filled (or the
    // SBEM run produced results).
    bool CalculateAndPreview(bool batch, QString& message);
    void ShowBalanceGraph();
    void ShowMonthlyGraph();
    // Runs the uncertainty window while the project is held (see IsBusy).
    void ShowUncertainty();
    void ShowRecapitulation();
    // True while a calculation that lets events run holds the open project
    // (the uncertainty runs): the project can then be neither closed nor
    // replaced, and the main window refuses its commands.
    bool IsBusy() const { return m_busy > 0; }
    // Holds the project for the life of the object.
    class TBusy {
    public:
        explicit TBusy(TdmHelvora& dm) : m_dm(dm) { ++m_dm.m_busy; }
        ~TBusy() { --m_dm.m_busy; }
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

    private:
        TdmHelvora& m_dm;
    };
    void PrintModels();
    // Refreshes every open editor.
    void UpdateAllEditors();

    // ---- Trace (no effect) ----
    void InitTrace() const {}
    void ShowTrace() const {}

    // Called by the translator after the data module was translated.
    Q_INVOKABLE void AfterTranslate(int language);
    // The tables whose field labels the translator translates (those whose
    // name carries a key: the glazing, group and material tables).
    std::vector<TMemTable*> TablesToTranslate() override;

private:
    // The check list shown; refused: a command waits for the project, and
    // the list says that nothing opens until its points are settled.
    bool ShowCheckList(bool sayWhenNone, bool refused);
    void ReadSettingsFiles();
    void LoadDictionary();
    void ReadProjectLines(const QString& fileName, bool merge);
    // The BUILDING block of a project read anew (not merged): its building
    // becomes the project's; a second building in the file is an error.
    void ReadBuildingBlock(class TBlockReader& reader, bool buildingRead);
    // Set by a reading that made a name unique: the project is changed.
    bool m_namesMadeOnRead = false;
    // Set by a reading that put a value in place of one that did not read,
    // or kept the library's copy of an entry the file gave otherwise.
    bool m_valuesPutOnRead = false;
    // The values of the file's library entries not taken as the file gives
    // them (the items of an ikLibraryCopy mark after its kind): marked on the
    // building until the user has seen them, and told as the check list names
    // them (values that did not read were told where the file gives them);
    // without tell, only marked.
    void TellLibraryCopies(TElement& building, const QStringList& copies, bool tell = true);
    // Names each entry that a project file's reading put into the libraries
    // and that enters the user's files (identities held before: upper-cased).
    void TellEntriesEntered(const QSet<QString>& materialsBefore, const QSet<QString>& glazingsBefore);
    // A value put in place of one that did not read is settled once its
    // entry holds another (the user corrected it, in a library window or in
    // the file), or once the project file read anew (read: the values its
    // blocks gave, as told) gives it readable for an entry the project's
    // blocks carry: it leaves the building's mark, and the file's text is no
    // longer written back for it.
    void DropCorrectedLibraryValues(TElement& building, const QStringList* read) const;
    void WriteProjectLines(class TBlockWriter& writer);
    bool AskAndSaveBeforeClose();
    void ReportError(const QString& message) const;
    void FreeProject();
    // The project file as this module last read or wrote it, and the question
    // asked before a save replaces a file that changed since.
    void RememberDiskFile(const QString& fileName, const QByteArray& bytes);
    bool MayReplaceDiskFile(const QString& fileName);

    IShellPort* m_port = nullptr;
    QString m_diskFile;          // absolute path; empty when none was read or saved
    QByteArray m_diskFileHash;   // SHA-256 of its bytes then
    bool m_devIniPresent = false;
    bool m_saveDictionary = false;
    QString m_upgradePath;
    int m_languageId = 0;
    QString m_certificationText;
    QString m_ownerName;
    QString m_headerProgramName;
    TShellOptions m_options;
    TRecentFiles m_recent;

    std::unique_ptr<TMemTable> m_taDico;
    std::unique_ptr<TTranslater> m_translator;
    std::unique_ptr<TGlazingList> m_glazings;
    std::unique_ptr<TMeteoList> m_meteos;
    std::unique_ptr<TMaterialList> m_materials;
    QStringList m_countries;
    std::unique_ptr<TMemTable> m_taGlazings;
    std::unique_ptr<TMemTable> m_taGlazingsWindow;
    std::unique_ptr<TMemTable> m_taGlazingsIsolTrans;
    std::unique_ptr<TMemTable> m_taGlazingsCaptor;
    std::unique_ptr<TMemTable> m_taMaterials;
    std::unique_ptr<TMemTable> m_taGroup;
    std::unique_ptr<TMemTable> m_italianTowns;
    bool m_fillingGlazingTable = false;

    TResultWindows m_windows;
    int m_busy = 0;
    TdmReport3SIA380* m_report3SIA380 = nullptr;
    TdmTessin* m_tessin = nullptr;
    TdmCantonModuleG* m_cantonModuleG = nullptr;
    TdmReportItaly* m_reportItaly = nullptr;
    TdmReportSBEM* m_reportSBEM = nullptr;
};
