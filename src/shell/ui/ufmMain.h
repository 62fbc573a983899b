#pragma once
// TfmMain: the program's main window, a strip of menus, tool bar and norm
// selector. It holds no project data: each command calls the data module and
// then RefreshState, which the data module's change notifications call too.
#include "uGuiShellPort.h"
#include "ufmElementTree.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QUrl;
class THintInstaller;
class QMenu;
class QToolBar;
class QToolButton;
class TdmHelvora;
class TfmAbout;

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(TdmHelvora& dm, QWidget* parent = nullptr);
    ~TfmMain() override;

    // Enabled and checked state of every command, the norm selector, the
    // caption and the data module's copies of the report options.
    void RefreshState();
    void UpdateCaption();
    // Sets the calculation type (0..6) of the open building.
    void SelectCalcType(int calcType);
    // Norm captions and caption after a translation (the translator calls
    // the second form).
    void AfterTranslate();
    Q_INVOKABLE void AfterTranslate(int language);
    void NotYetImplemented();
    // Shows the window as a strip across the top of the screen.
    void ShowAsStrip();
    // The about box, created once and hidden when closed.
    TfmAbout* About();

    // The port the window installs in the data module.
    IShellPort* MainPort() const;

    // The object inspector while it is open.
    TfmObjectInspector* ObjectInspector() const { return m_inspector; }
    void ShowObjectInspector();
    void FreeObjectInspector();

    // Runs a command, showing its error instead of passing it on.
    void RunCommand(const std::function<void()>& command);
    // Enables or disables a command; a disabled one says why in its hint.
    void SetCommandState(QAction* command, bool enabled, const QString& reason = QString());
    // What a window that holds the program (a modal result window) says of
    // a command asked for meanwhile.
    QString CommandUnavailableText(const QAction* command);

    // ---- Commands ----
    void me__FileCloseClick();
    void me__FileNewClick();
    void me__FileOpenClick();
    void me__FileImportClick();
    void me__FileSaveClick();
    void me__FileSaveAsClick();
    void me__ResultsPreviewClick();
    void me__ShowToolbarClick();
    void me__ShowSourceClick();
    void OpenFile(const QString& fileName);

    // ---- Components (object names as in the menus' handlers) ----
    QToolBar* tbAll = nullptr;
    QToolButton* sbNorm = nullptr;
    QMenu* popupNorms = nullptr;
    QMenu* meRecent = nullptr;
    QAction* me__FileClose = nullptr;
    QAction* me__FileNew = nullptr;
    QAction* me__FileOpen = nullptr;
    QAction* me__FileImport = nullptr;
    QAction* me__FileSave = nullptr;
    QAction* me__FileSaveAs = nullptr;
    QAction* me__SaveModele = nullptr;
    QAction* me__OpenModele = nullptr;
    QAction* me__FileImportZones = nullptr;
    QAction* me__FileQuit = nullptr;
    QAction* me__ResultsGraphSyn = nullptr;
    QAction* me__ResultsGraphMonth = nullptr;
    QAction* me__ResultsGraphIncert = nullptr;
    QAction* me__ResultsViewErrors = nullptr;
    QAction* me__ResultsPreview = nullptr;
    QAction* me__PrintMod = nullptr;
    QAction* meOptions__RapportE1 = nullptr;
    QAction* meOptions__RapportEItalie = nullptr;
    QAction* meOptions__RapportETessin = nullptr;
    QAction* meOptions__RapportECantonEst = nullptr;
    QAction* meOptions__RapportkWh = nullptr;
    QAction* me__ToolsObjList = nullptr;
    QAction* me__ToolsObjSumary = nullptr;
    QAction* me__EditGlazings = nullptr;
    QAction* me__EditMaterials = nullptr;
    QAction* me__EditComposite = nullptr;
    QAction* me__EditWalls = nullptr;
    std::array<QAction*, 4> meOptionsLang{};   // by language index 0 fr, 1 de, 2 en, 3 it
    QAction* me__OptionsLangEdit = nullptr;
    QAction* me__OptionsLangEditSep = nullptr;
    QAction* meOptions__OpenLastProject = nullptr;
    QAction* meOptions__WarnIfProjectNotSaved = nullptr;
    QAction* meOptions__ModeDebugage = nullptr;
    QAction* me__ShowToolbar = nullptr;
    QAction* me__ShowMeteos = nullptr;
    QAction* me__ShowSource = nullptr;
    QAction* me__CloseAllElements = nullptr;
    QAction* me__HelpIndex = nullptr;
    QAction* me__HelpUpgrade = nullptr;
    QAction* mn__Contact = nullptr;
    QAction* me__HelpAbout = nullptr;
    QAction* meTest = nullptr;
    QAction* meViewTrace = nullptr;
    // What holds the commands while a modal window is open.
    QLabel* laHeldNotice = nullptr;
    // The logo at the right end of the strip.
    QFrame* paLogo = nullptr;
    QLabel* imHelvora = nullptr;

    // The logo's click: opens the home page (when one is set) through the
    // URL opener.
    void imHelvoraClick();
    // The developer test: the SBEM run window on the test input file.
    void meTestClick();
    // The home page setting as stored (default: the program's page); an
    // empty text means none.
    static QString HomePageAddress();
    // The home page when it is a web address, else an invalid URL.
    static QUrl HomePageUrl();
    // How addresses are opened (the desktop's browser by default); tests
    // install their own; none restores the browser.
    static void SetUrlOpener(std::function<bool(const QUrl&)> opener);
    // The norm pop-up's item of each calculation type.
    std::array<QAction*, 7> NormItems{};

signals:
    // The window was closed for good (Quit or its close box, the project
    // closed): the program ends, whatever other window is still open.
    void programEnds();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TMainPort;
    // Beeps and shows the text in the window that holds the program.
    void ShowHeldNotice(QWidget* holder, const QString& text);
    // The bottom of the norm selector in the client area.
    int NormSelectorBottom();
    void BuildMenus();
    void BuildNormMenu();
    void InstallResultWindows();
    void RefreshRecentMenu();
    void ApplyOptionsToMenus();
    void CopyOptionsFromMenus();
    void ReportOptionToggled(bool updateEditors);
    void RefreshLogo();
    QString ImportFilter() const;
    static std::function<bool(const QUrl&)>& UrlOpener();
    QAction* AddAction(QMenu* menu, const QString& name, const QString& text,
                       const QKeySequence& shortcut, std::function<void()> handler);

    TdmHelvora& m_dm;
    std::unique_ptr<TMainPort> m_port;
    QPointer<TfmObjectInspector> m_inspector;
    int m_clientHeight = 0;
    TfmAbout* m_about = nullptr;
    std::unique_ptr<THintInstaller> m_hints;
};

// The program's logo (the SVG of the resources).
QIcon ProgramLogo();

// The windows of the program: every editor class, the factory that opens
// editors for the elements, and the SBEM run window. Calling it again
// changes nothing.
void InstallProgramWindows(TdmHelvora& dm);
