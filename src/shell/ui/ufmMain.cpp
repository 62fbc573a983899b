/*
 * Builds the program's main window as a strip of fixed height that holds the menu bar and a tool
 * bar with the calculation-type selector, and binds each command to TdmHelvora. Menu commands go
 * through AddAction and RunCommand, which refuse while the project is busy, report exceptions
 * through the port and then call RefreshState. RefreshState derives enabled states, reasons in
 * hints, the selector's caption and the recent-files menu from the project. TMainPort and
 * InstallResultWindows give the data module its way back into this window. An application-wide
 * event filter explains shortcuts blocked by a modal window, keeps new windows on screen and turns
 * the logo into a link.
 */
#include "ufmMain.h"

#include "ufmAbout.h"
#include "ufmBigMessage.h"
#include "ufmContact.h"
#include "ufmElementTree.h"
#include "ufmHelp.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uNormTables.h"
#include "editors/uEditorClasses.h"
#include "editors/ufmBuilding.h"
#include "editors/ufmElement.h"
#include "editors/ufmEnveloppe.h"
#include "editors/ufmItemWindow.h"
#include "editors/ufmSysHVAC.h"
#include "editors/ufmZoneHeated.h"
#include "model/ui/uGuiScreenFit.h"
#include "sbem/ui/ufmSBEMExec.h"
#include "sbem/udmReportSBEM.h"
#include "uGuiHints.h"
#include "uGuiQtTranslations.h"
#include "uProgramDir.h"
#include "shell/uShellSettings.h"
#include "editors/ufmGlazings.h"
#include "editors/ufmMatComposite.h"
#include "editors/ufmMaterials.h"
#include "editors/ufmMeteos.h"
#include "reports/ui/uMinergieExport.h"
#include "reports/ui/ufmPreviewReportWithMinergie.h"
#include "reports/ui/ufmHouseGraphic.h"
#include "reports/ui/ufmIncertitude.h"
#include "ufmTranslate.h"
#include "ufmUpgrade.h"
#include "reports/ui/ufmMonthsGraphics.h"
#include "reports/ui/ufmRecapitulation.h"
#include "reports/ui/uReportPreview.h"
#include "reports/udmReport3SIA380.h"
#include "reports/uMinergieWorkbook.h"
#include "uCodepage.h"
#include "uFileErrors.h"
#include "uMemTable.h"
#include "uModels.h"
#include "model/ui/uGuiTranslater.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPolygonF>
#include <QPixmap>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QSettings>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>

// The port of the main window: message boxes of the shell, plus the object
// inspector and the calculation type, which live in this window.
class TfmMain::TMainPort : public TGuiShellPort {
public:
    // Holds a reference, not ownership: TfmMain owns the port through m_port, so the port is
    // destroyed with the window.
    explicit TMainPort(TfmMain& main) : TGuiShellPort(&main), m_main(main) {}
    void ShowObjectInspector() override { m_main.ShowObjectInspector(); }
    void FreeObjectInspector() override { m_main.FreeObjectInspector(); }
    // m_inspector is checked first, so with no inspector open (or after it was deleted on close)
    // this gives null.
    TElement* SelectedLibraryModel() override
    {
        return m_main.m_inspector ? m_main.m_inspector->SelectedModel() : nullptr;
    }
    void SelectCalcType(int calcType) override { m_main.SelectCalcType(calcType); }
    // Lets long work in the data module run pending events; any event handler can therefore run in
    // the middle of that work.
    void ProcessEvents() override { QApplication::processEvents(); }
    // Modal: the window lives on the stack only for this call, and Execute returns the index of
    // the button chosen. defaultIndex and cancelIndex are passed through unchanged.
    int BigMessage(const QString& caption, const QString& text, const QStringList& buttons, int defaultIndex,
                   int cancelIndex) override
    {
        TfmBigMessage window(&m_main);
        return window.Execute(caption, text, buttons, defaultIndex, cancelIndex);
    }

private:
    TfmMain& m_main;
};

namespace {

// The setting of the logo's address; an empty text makes the logo no link.
constexpr const char* kHomePageKey = "HomePage";
// The folder of the last SBEM file imported: the import dialog opens there.
constexpr const char* kImportFolderKey = "ImportFolder";
// The fallback used when the setting is absent; HomePageUrl checks it like any other value.
constexpr const char* kDefaultHomePage = "https://www.drel.example/helvora";
// The developer test input of "TEST (only dev version)", beside the program.
constexpr const char* kDevTestInput = "SBEM/devtest.inp";

// The translated caption of a calculation type.
QString NormCaptionOf(TdmHelvora& dm, int calcType)
{
    // Each part is looked up under its key, with the norm table row's text passed as the default.
    const TNormText& row = NormText(calcType);
    return NormCaption(dm.TranslateKey(NormNameKey(calcType), row.NormName),
                       dm.TranslateKey(NormPerfKey(calcType), row.NormPerf));
}

// The pictures of the tool bar, 32 x 32, drawn once.
enum class TToolPicture { New, Open, Save, Form, Flows, Months, Uncertainty, List, Summary };

// Builds a new pixmap on each call. Coordinates lie in the 32 x 32 square, with y growing
// downward.
QIcon ToolPicture(TToolPicture picture)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 100);
    const QColor paper(250, 250, 245);
    p.setPen(QPen(ink, 1.5));
    // A page with its top-right corner cut off. With lines, it adds four rules at y = 12, 16, 20
    // and 24.
    const auto sheet = [&](bool lines) {
        p.setBrush(paper);
        p.drawPolygon(QPolygonF({{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}}));
        if (lines)
            for (int y = 12; y <= 24; y += 4)
                p.drawLine(QPointF(10, y), QPointF(23, y));
    };
    switch (picture) {
    case TToolPicture::New:
        sheet(false);
        p.setBrush(QColor(230, 120, 30));
        p.drawEllipse(QPointF(22, 24), 6, 6);
        break;
    case TToolPicture::Open:
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {15, 11}, {29, 11}, {29, 27}, {3, 27}}));
        break;
    case TToolPicture::Save:
        p.setBrush(QColor(70, 110, 170));
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setBrush(paper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case TToolPicture::Form:
        sheet(true);
        break;
    case TToolPicture::Flows:
        p.setBrush(QColor(200, 200, 200));
        p.drawPolygon(QPolygonF({{3, 12}, {18, 12}, {18, 6}, {29, 16}, {18, 26}, {18, 20}, {3, 20}}));
        break;
    case TToolPicture::Months:
        p.setBrush(QColor(230, 120, 30));
        for (int i = 0; i < 5; ++i) {
            // For i = 0..4, i % 3 gives 0, 1, 2, 0, 1, so the heights are 6, 13, 24 (20 plus 4 for
            // the middle bar), 6 and 13. Every bar stands on y = 28, and the bars are 5.2 apart.
            const double h = 6 + (i % 3) * 7 + (i == 2 ? 4 : 0);
            p.drawRect(QRectF(4 + i * 5.2, 28 - h, 4, h));
        }
        break;
    case TToolPicture::Uncertainty:
        p.setBrush(QColor(220, 40, 40));
        for (int i = 0; i < 5; ++i) {
            // A bell shape: |i - 2| / 2.5 gives 0.8, 0.4, 0, 0.4, 0.8, so the heights are 6.8,
            // 12.4, 18, 12.4 and 6.8. The blue line is then drawn across them.
            const double h = 4 + 14 * (1.0 - std::abs(i - 2) / 2.5);
            p.drawRect(QRectF(4 + i * 5.2, 28 - h, 4, h));
        }
        p.setPen(QPen(QColor(30, 30, 220), 2));
        p.drawLine(QPointF(3, 28), QPointF(29, 4));
        break;
    case TToolPicture::List:
        for (int i = 0; i < 4; ++i) {
            p.setBrush(QColor(100, 160, 90));
            // The first square sits at x = 4 and the others are indented to x = 10. Rows are 7
            // apart, and each line starts just after its square.
            p.drawRect(QRectF(4 + (i > 0 ? 6 : 0), 4 + i * 7, 5, 5));
            p.drawLine(QPointF(12 + (i > 0 ? 6 : 0), 6.5 + i * 7), QPointF(29, 6.5 + i * 7));
        }
        break;
    case TToolPicture::Summary:
        sheet(true);
        p.setBrush(QColor(100, 160, 90));
        p.drawEllipse(QPointF(22, 24), 5, 5);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// The menus and the norm menu must exist before NormSelectorBottom measures the tool bar and
// before RefreshState touches their actions. Signals are connected only once every action exists.
TfmMain::TfmMain(TdmHelvora& dm, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_port(std::make_unique<TMainPort>(*this))
{
    setObjectName(QStringLiteral("fmMain"));
    // From here on the data module reaches this window's dialogs, inspector and calculation type
    // through the port. The destructor detaches it.
    m_dm.SetPort(m_port.get());
    BuildMenus();
    BuildNormMenu();
    // An item not available shows why when the mouse rests on it.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setToolTipsVisible(true);
    InstallResultWindows();
    // A strip of fixed height: the menu bar and the tool bar with the norm
    // selector.
    setMinimumWidth(576);
    // The strip's client height: the selector's bottom plus an 8-pixel margin, measured before the
    // window is shown.
    m_clientHeight = NormSelectorBottom() + 8;
    // Fixed height, so the user cannot stretch the strip. Only me__ShowToolbarClick changes it, by
    // adding or removing m_clientHeight.
    setFixedHeight(menuBar()->sizeHint().height() + m_clientHeight);

    // Every change of the project or its models recomputes the commands' states and hints.
    connect(&m_dm, &TCoreServices::refreshState, this, &TfmMain::RefreshState);
    connect(&m_dm, &TCoreServices::elementAdded, this, [this] { RefreshState(); });
    connect(&m_dm, &TCoreServices::elementRemoved, this, [this] { RefreshState(); });
    connect(&m_dm, &TCoreServices::modelsChanged, this, [this] { RefreshState(); });
    ApplyOptionsToMenus();
    // Qt's own dialogs speak the program's language too.
    LoadQtTranslations(m_dm.Translator());
    // In the language of the translator; a later change of language
    // translates the window again (TTranslater::TranslateAll).
    TGuiTranslater(m_dm.Translator()).TranslateForm(this);
    RefreshState();
    // Every hint of the program: tab stops, ten seconds.
    m_hints = std::make_unique<THintInstaller>();
    // The shortcuts pressed in a window that holds the program.
    qApp->installEventFilter(this);
}

// Resizing the bar and activating its layout before the window is shown gives sbNorm a real
// geometry. bottom() + 1 is the height from the bar's top down to the selector's bottom edge. The
// size hint is the floor while the layout has not placed it: a geometry bottom of 37 and a hint of
// 30 give 38.
int TfmMain::NormSelectorBottom()
{
    // The tool bar lies at the top of the client area; its layout places the
    // selector once the bar has its size.
    tbAll->resize(tbAll->sizeHint());
    if (QLayout* l = tbAll->layout())
        l->activate();
    // Taking the larger of the two keeps the strip tall enough even when the layout leaves the
    // geometry empty.
    return std::max(sbNorm->geometry().bottom() + 1, sbNorm->sizeHint().height());
}

// The width is the available width minus the frame's left and right margins, never below the
// minimum of 576. For example, a 1920-wide area with 8-pixel borders gives 1904.
void TfmMain::ShowAsStrip()
{
    // Across the top of the screen, at the height fixed at creation.
    if (QScreen* on = screen()) {
        const QRect area = on->availableGeometry();
        const QMargins frame = FrameMargins(this);
        MoveFrameTo(this, area.topLeft());
        resize(std::max(area.width() - frame.left() - frame.right(), minimumWidth()), height());
    }
    show();
    // Placed again once shown, with the frame the window system tells, or
    // the room kept for it: the title bar stays on the screen.
    if (QScreen* on = screen())
        MoveFrameTo(this, on->availableGeometry().topLeft());
}

// The filter goes first so application events stop reaching this window. The result-window
// callbacks, which capture this, are cleared next. The port is detached only if the data module
// still holds this window's port.
TfmMain::~TfmMain()
{
    qApp->removeEventFilter(this);
    FreeObjectInspector();
    m_dm.SetResultWindows({});
    if (m_dm.Port() == m_port.get())
        m_dm.SetPort(nullptr);
}

// Each handler runs through RunCommand, so every menu command gets the busy check, the error
// report and the refresh. A null handler leaves the action unconnected, and an empty shortcut
// leaves the default context.
QAction* TfmMain::AddAction(QMenu* menu, const QString& name, const QString& text,
                            const QKeySequence& shortcut, std::function<void()> handler)
{
    auto* action = menu->addAction(text);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The program's commands answer from every window of the program
        // (editors, result windows), not only from the main window; a modal
        // dialog still keeps them while it is open.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
    return action;
}

// A refused command beeps and skips RefreshState. A command that throws has one override cursor
// popped (a wait cursor it set would otherwise stay), its message shown through the port, and
// RefreshState still runs.
void TfmMain::RunCommand(const std::function<void()>& command)
{
    // A running calculation holds the project: nothing starts meanwhile.
    if (m_dm.IsBusy()) {
        QApplication::beep();
        return;
    }
    try {
        // The catch takes every exception type, so no exception leaves this slot.
        command();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        m_port->ShowError(m_dm.ExceptionMessage(std::current_exception()));
    }
    RefreshState();
}

// Texts here are the French defaults. The tool buttons' hint keys in AfterTranslate are derived
// from their object names, so renaming a button changes its key.
void TfmMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* file = bar->addMenu(QStringLiteral("&Fichier"));
    file->setObjectName(QStringLiteral("mn__MenuFile"));
    me__FileClose = AddAction(file, QStringLiteral("me__FileClose"), QStringLiteral("&Fermer"), {},
                              [this] { me__FileCloseClick(); });
    me__FileNew = AddAction(file, QStringLiteral("me__FileNew"), QStringLiteral("&Nouveau"),
                            QKeySequence(QStringLiteral("Ctrl+N")), [this] { me__FileNewClick(); });
    me__FileOpen = AddAction(file, QStringLiteral("me__FileOpen"), QStringLiteral("&Ouvrir"),
                             QKeySequence(QStringLiteral("Ctrl+O")), [this] { me__FileOpenClick(); });
    me__FileImport = AddAction(file, QStringLiteral("me__FileImport"), QStringLiteral("Importer..."), {},
                               [this] { me__FileImportClick(); });
    meRecent = file->addMenu(QStringLiteral("Projet &récent"));
    meRecent->setObjectName(QStringLiteral("MRU__MenuRecent"));
    file->addSeparator();
    me__FileSave = AddAction(file, QStringLiteral("me__FileSave"), QStringLiteral("&Sauver"),
                             QKeySequence(QStringLiteral("Ctrl+S")), [this] { me__FileSaveClick(); });
    me__FileSaveAs = AddAction(file, QStringLiteral("me__FileSaveAs"), QStringLiteral("S&auver sous..."), {},
                               [this] { me__FileSaveAsClick(); });
    QMenu* models = file->addMenu(QStringLiteral("&Modèles"));
    models->setObjectName(QStringLiteral("mn__MenuModels"));
    me__SaveModele = AddAction(models, QStringLiteral("me__SaveModele"), QStringLiteral("Sauver un modèle"), {},
                               [this] { m_dm.SaveModelFile(); });
    me__OpenModele = AddAction(models, QStringLiteral("me__OpenModele"), QStringLiteral("Ouvrir un modèle "), {},
                               [this] { m_dm.OpenModelFile(); });
    // The handler asks for a project file and passes it on only when the dialog is not cancelled
    // (empty name).
    me__FileImportZones = AddAction(file, QStringLiteral("me__FileImportZones"),
                                    QStringLiteral("Importer les zones d'un projet..."), {}, [this] {
                                        const QString name = QFileDialog::getOpenFileName(
                                            this,
                                            m_dm.Translate(QStringLiteral("DlgOpenProjectTitle"),
                                                           QStringLiteral("Ouvrir un projet")),
                                            QString(), TGuiShellPort::ProjectFilter());
                                        if (!name.isEmpty())
                                            m_dm.ImportZones(name);
                                    });
    // Kept in the menu but hidden.
    me__FileImportZones->setVisible(false);
    file->addSeparator();
    me__FileQuit = AddAction(file, QStringLiteral("me__FileQuit"), QStringLiteral("&Quitter"),
                             QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });

    QMenu* results = bar->addMenu(QStringLiteral("Ré&sultats"));
    results->setObjectName(QStringLiteral("mn__MenuResults"));
    me__ResultsGraphSyn = AddAction(results, QStringLiteral("me__ResultsGraphSyn"),
                                    QStringLiteral("Graphique &synoptique"),
                                    QKeySequence(QStringLiteral("Ctrl+B")), [this] { m_dm.ShowBalanceGraph(); });
    me__ResultsGraphMonth = AddAction(results, QStringLiteral("me__ResultsGraphMonth"),
                                      QStringLiteral("Graphique &mensuel"),
                                      QKeySequence(QStringLiteral("Ctrl+G")), [this] { m_dm.ShowMonthlyGraph(); });
    me__ResultsGraphIncert = AddAction(results, QStringLiteral("me__ResultsGraphIncert"),
                                       QStringLiteral("&Graphique incertitude"),
                                       QKeySequence(QStringLiteral("Ctrl+I")), [this] { m_dm.ShowUncertainty(); });
    me__ResultsViewErrors = AddAction(results, QStringLiteral("me__ResultsViewErrors"),
                                      QStringLiteral("Visualisation des erreurs du projet..."), {},
                                      [this] { m_dm.ShowProblems(true); });

    QMenu* reports = bar->addMenu(QStringLiteral("&Rapports"));
    reports->setObjectName(QStringLiteral("mn__MenuReports"));
    me__ResultsPreview = AddAction(reports, QStringLiteral("me__ResultsPreview"), QStringLiteral("Formulaire"),
                                   QKeySequence(QStringLiteral("Ctrl+F")), [this] { me__ResultsPreviewClick(); });
    me__PrintMod = AddAction(reports, QStringLiteral("me__PrintMod"), QStringLiteral("Modèles"), {},
                             [this] { m_dm.PrintModels(); });
    reports->addSeparator();
    // Every report option copies all the menus into the options. E1 and the three annex options
    // also update every open editor (updateEditors true); the kWh comparison does not.
    auto option = [&](const QString& name, const QString& text, bool updateEditors) {
        QAction* a = AddAction(reports, name, text, {}, [this, updateEditors] { ReportOptionToggled(updateEditors); });
        a->setCheckable(true);
        return a;
    };
    meOptions__RapportE1 = option(QStringLiteral("meOptions__RapportE1"), QStringLiteral("Ajouter rapport E1"), true);
    meOptions__RapportEItalie = option(QStringLiteral("meOptions__RapportEItalie"),
                                       QStringLiteral("Ajouter annexe E (Italie)"), true);
    meOptions__RapportETessin = option(QStringLiteral("meOptions__RapportETessin"),
                                       QStringLiteral("Ajouter déclaration Tessin (Suisse)"), true);
    meOptions__RapportECantonEst = option(QStringLiteral("meOptions__RapportECantonEst"),
                                          QStringLiteral("Ajouter annexe G (Suisse)"), true);
    meOptions__RapportkWh = option(QStringLiteral("meOptions__RapportkWh"),
                                   QStringLiteral("Rapports comparaison en kWh"), false);

    QMenu* tools = bar->addMenu(QStringLiteral("&Outils"));
    tools->setObjectName(QStringLiteral("mn__MenuTools"));
    me__ToolsObjList = AddAction(tools, QStringLiteral("me__ToolsObjList"), QStringLiteral("&Liste des éléments"),
                                 QKeySequence(QStringLiteral("Ctrl+E")), [this] { ShowObjectInspector(); });
    me__ToolsObjSumary = AddAction(tools, QStringLiteral("me__ToolsObjSumary"),
                                   QStringLiteral("&Résumé des éléments"), QKeySequence(QStringLiteral("Ctrl+R")),
                                   [this] { m_dm.ShowRecapitulation(); });
    tools->addSeparator();
    me__EditGlazings = AddAction(tools, QStringLiteral("me__EditGlazings"),
                                 QStringLiteral("Edition des types de &vitrage..."), {},
                                 [this] { TfmGlazings::EditGlazings(m_dm.Glazings(), nullptr, 255); });
    me__EditMaterials = AddAction(tools, QStringLiteral("me__EditMaterials"),
                                  QStringLiteral("Edition des types de &matériaux..."), {},
                                  [this] { EditMaterials(nullptr, this); });
    me__EditComposite = AddAction(tools, QStringLiteral("me__EditComposite"),
                                  QStringLiteral("Edition des types de &Composite..."), {},
                                  [this] { EditComposites(true, nullptr, this); });
    me__EditWalls = AddAction(tools, QStringLiteral("me__EditWalls"), QStringLiteral("Edition de Mes m&urs..."), {},
                              [this] { EditComposites(false, nullptr, this); });
    QMenu* variations = tools->addMenu(QStringLiteral("&Variations"));
    variations->setObjectName(QStringLiteral("mn__MenuVariations"));
    // The submenu and its item stay hidden; the item only shows a not-implemented message.
    variations->menuAction()->setVisible(false);
    AddAction(variations, QStringLiteral("me__ToolsVarOrientation"), QStringLiteral("&Orientation"), {},
              [this] { NotYetImplemented(); });

    QMenu* options = bar->addMenu(QStringLiteral("O&ptions"));
    options->setObjectName(QStringLiteral("mn__MenuOptions"));
    QMenu* langs = options->addMenu(QStringLiteral("&Traductions"));
    langs->setObjectName(QStringLiteral("mn__MenuLanguages"));
    // The group makes the four language items mutually exclusive.
    auto* langGroup = new QActionGroup(this);
    const struct {
        int tag;
        const char* name;
        const char* text;
    } langItems[] = {{1, "meOptionsLangDe", "&Deutsch"},
                     {0, "meOptionsLangFr", "&Français"},
                     {2, "meOptionsLangEn", "&English"},
                     {3, "meOptionsLangIt", "&Italiano"}};
    for (const auto& item : langItems) {
        const int tag = item.tag;
        // The steps run in order: set the language, record it in the options, reload Qt's own
        // texts, retranslate every form, then rebuild this window's computed texts.
        QAction* a = AddAction(langs, QString::fromLatin1(item.name), QString::fromUtf8(item.text), {}, [this, tag] {
            m_dm.Translator().SetLanguage(tag);
            m_dm.Options().CheckLanguage(tag);
            LoadQtTranslations(m_dm.Translator());
            m_dm.Translator().TranslateAll();
            AfterTranslate();
        });
        a->setCheckable(true);
        langGroup->addAction(a);
        // The array is indexed by tag, so each tag must lie within 0..3.
        meOptionsLang[static_cast<size_t>(tag)] = a;
    }
    me__OptionsLangEditSep = langs->addSeparator();
    // After the editor closes, every form is translated again so the edited texts show at once.
    me__OptionsLangEdit = AddAction(langs, QStringLiteral("me__OptionsLangEdit"),
                                    QStringLiteral("Editer les &traductions..."), {}, [this] {
                                        m_dm.Translator().ShowEditor();
                                        m_dm.Translator().TranslateAll();
                                        AfterTranslate();
                                    });
    // General options only copy all the menus into the options; this copy also sets debug mode and
    // applies the report options.
    auto toggle = [&](QMenu* menu, const QString& name, const QString& text) {
        QAction* a = AddAction(menu, name, text, {}, [this] { CopyOptionsFromMenus(); });
        a->setCheckable(true);
        return a;
    };
    meOptions__OpenLastProject = toggle(options, QStringLiteral("meOptions__OpenLastProject"),
                                        QStringLiteral("Réouvrir le dernier projet"));
    meOptions__WarnIfProjectNotSaved = toggle(options, QStringLiteral("meOptions__WarnIfProjectNotSaved"),
                                              QStringLiteral("Prévenir si projet non sauvé"));
    meOptions__ModeDebugage = toggle(options, QStringLiteral("meOptions__ModeDebugage"),
                                     QStringLiteral("Mode déboguage"));
    // Hidden, but it still takes part in ApplyOptionsToMenus and CopyOptionsFromMenus.
    meOptions__ModeDebugage->setVisible(false);
    // Where the Minergie workbooks are when they are not beside the program.
    AddAction(options, QStringLiteral("me__MinergieFolder"), QStringLiteral("Dossier des classeurs &Minergie..."),
              {}, [this] {
                  // Opens on the current user folder. Cancel gives an empty folder, which leaves
                  // the setting unchanged.
                  const QString folder = QFileDialog::getExistingDirectory(
                      this, m_dm.Translate(QStringLiteral("MinergieFolderTitle"),
                                           QStringLiteral("Dossier des classeurs Minergie")),
                      MinergieUserFolder());
                  if (!folder.isEmpty())
                      SetMinergieUserFolder(folder);
              });

    QMenu* view = bar->addMenu(QStringLiteral("&Affichage"));
    view->setObjectName(QStringLiteral("mn__MenuView"));
    me__ShowToolbar = AddAction(view, QStringLiteral("me__ShowToolbar"), QStringLiteral("Barre d'&outils"),
                                QKeySequence(QStringLiteral("Ctrl+T")), [this] { me__ShowToolbarClick(); });
    me__ShowToolbar->setCheckable(true);
    me__ShowToolbar->setChecked(true);
    me__ShowMeteos = AddAction(view, QStringLiteral("me__ShowMeteos"), QStringLiteral("Voir &climats..."), {},
                               [this] { ShowClimates(this); });
    me__ShowSource = AddAction(view, QStringLiteral("me__ShowSource"), QStringLiteral("Voir &source..."), {},
                               [this] { me__ShowSourceClick(); });
    me__CloseAllElements = AddAction(view, QStringLiteral("me__CloseAllElements"),
                                     QStringLiteral("&Fermer les fenêtres d'éléments"), {},
                                     [this] { m_dm.CloseAllEditors(); });

    QMenu* help = bar->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("mn__MenuHelp"));
    me__HelpIndex = AddAction(help, QStringLiteral("me__HelpIndex"), QStringLiteral("&Index"), {},
                              [this] { ShowHelp(m_dm, this); });
    // Hidden; if triggered, it runs the Index command.
    AddAction(help, QStringLiteral("me__HelpSearch"), QStringLiteral("&Rechercher l'aide sur..."), {},
              [this] { me__HelpIndex->trigger(); })
        ->setVisible(false);
    me__HelpUpgrade = AddAction(help, QStringLiteral("me__HelpUpgrade"),
                                QStringLiteral("Mise à jour de l'application..."), {}, [this] { RunUpgrade(m_dm, this); });
    mn__Contact = AddAction(help, QStringLiteral("mn__Contact"), QStringLiteral("&Contact "), {}, [this] {
        TfmContact window(this);
        window.exec();
    });
    me__HelpAbout = AddAction(help, QStringLiteral("me__HelpAbout"), QStringLiteral("&A propos de Helvora..."), {},
                              [this] { About()->ShowAbout(false); });
    // Hidden, and its Ctrl+A only shows the not-implemented message.
    AddAction(help, QStringLiteral("me__HelpFirst"), QStringLiteral("&Première aide"),
              QKeySequence(QStringLiteral("Ctrl+A")), [this] { NotYetImplemented(); })
        ->setVisible(false);
    meViewTrace = AddAction(help, QStringLiteral("meViewTrace"), QStringLiteral("View trace"), {},
                            [this] { m_dm.ShowTrace(); });
    meTest = AddAction(help, QStringLiteral("meTest"), QStringLiteral("TEST (only dev version)"), {},
                       [this] { meTestClick(); });

    // Tool bar: the buttons share the menu items' actions.
    tbAll = addToolBar(QStringLiteral("tbAll"));
    tbAll->setObjectName(QStringLiteral("tbAll"));
    tbAll->setMovable(false);
    tbAll->setIconSize(QSize(32, 32));
    // Pictures keep the strip short enough for the norm selector in every
    // language; the texts stay in the menus and the hints.
    auto button = [&](QAction* action, const QString& name, const QString& hint, TToolPicture picture) {
        action->setIcon(ToolPicture(picture));
        tbAll->addAction(action);
        // The bar has no widget for an action it does not show, so the widget is checked before
        // use.
        if (QWidget* w = tbAll->widgetForAction(action)) {
            w->setObjectName(name);
            w->setToolTip(hint);
            w->setProperty("commandHint", hint);
        }
    };
    button(me__FileNew, QStringLiteral("tb__FileNewtb"), QStringLiteral("Nouveau bâtiment"), TToolPicture::New);
    button(me__FileOpen, QStringLiteral("tb__FileOpentb"), QStringLiteral("Ouvrir"), TToolPicture::Open);
    button(me__FileSave, QStringLiteral("tb__FileSavetb"), QStringLiteral("Sauvegarder"), TToolPicture::Save);
    tbAll->addSeparator();
    button(me__ResultsPreview, QStringLiteral("tb__ResultsPreviewtb"), QStringLiteral("Visualiser les résultats"),
           TToolPicture::Form);
    button(me__ResultsGraphSyn, QStringLiteral("tb__ResultsGraphSyntb"),
           QStringLiteral("diagramme des flux d'énergie"), TToolPicture::Flows);
    button(me__ResultsGraphMonth, QStringLiteral("tb__ResultsGraphMonthtb"), QStringLiteral("Bilans graphiques"),
           TToolPicture::Months);
    button(me__ResultsGraphIncert, QStringLiteral("tb__ResultsGraphIncerttb"),
           QStringLiteral("Le diagramme du calcul d'incertitude donne la\r\nprobabilité d'avoir un bilan "
                          "thermique supérieur\r\nou inférieur à votre calcul en fonction des \r\nincertitudes "
                          "usuelles sur les données."),
           TToolPicture::Uncertainty);
    tbAll->addSeparator();
    button(me__ToolsObjList, QStringLiteral("tb__ToolsObjListtb"), QStringLiteral("Liste des éléments"),
           TToolPicture::List);
    button(me__ToolsObjSumary, QStringLiteral("tb__ToolsObjSumarytb"),
           QStringLiteral("Récapitulation des éléments créés"), TToolPicture::Summary);
    tbAll->addSeparator();
    auto* label = new QLabel(QStringLiteral("Norme et Contrôle des performance\u00a0: "), tbAll);
    label->setObjectName(QStringLiteral("la__Default_NormAndPerf"));
    tbAll->addWidget(label);
    sbNorm = new QToolButton(tbAll);
    sbNorm->setObjectName(QStringLiteral("sbNorm"));
    // A click opens popupNorms directly, with no separate arrow.
    sbNorm->setPopupMode(QToolButton::InstantPopup);
    sbNorm->setStyleSheet(QStringLiteral("QToolButton { font-weight: bold; color: #800000; }"));
    tbAll->addWidget(sbNorm);
    // Shown beside the menus while another window holds the program (a
    // modal result window): the menus and buttons then take no click, and
    // this says why.
    laHeldNotice = new QLabel(menuBar());
    laHeldNotice->setObjectName(QStringLiteral("laHeldNotice"));
    laHeldNotice->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #800000; margin-right: 8px; }"));
    menuBar()->setCornerWidget(laHeldNotice, Qt::TopRightCorner);
    laHeldNotice->hide();

    // The logo at the right end; a click opens the program's home page.
    auto* spacer = new QWidget(tbAll);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbAll->addWidget(spacer);
    paLogo = new QFrame(tbAll);
    paLogo->setObjectName(QStringLiteral("paLogo"));
    auto* logoLayout = new QHBoxLayout(paLogo);
    logoLayout->setContentsMargins(4, 0, 4, 0);
    imHelvora = new QLabel(paLogo);
    imHelvora->setObjectName(QStringLiteral("imHelvora"));
    imHelvora->setPixmap(ProgramLogo().pixmap(QSize(32, 32)));
    logoLayout->addWidget(imHelvora);
    // Filtering both the frame and the picture lets a click on either open the page, in
    // eventFilter.
    paLogo->installEventFilter(this);
    imHelvora->installEventFilter(this);
    tbAll->addWidget(paLogo);
}

// Reads the setting on each call, so a change in the settings takes effect at the next
// RefreshState. The default applies only when the key is absent; spaces are trimmed.
QString TfmMain::HomePageAddress()
{
    std::unique_ptr<QSettings> settings = OpenSettings();
    return settings->value(QLatin1String(kHomePageKey), QLatin1String(kDefaultHomePage)).toString().trimmed();
}

// A null opener restores the desktop opener, so after this call UrlOpener() holds a callable
// function.
void TfmMain::SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    if (!opener)
        opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    UrlOpener() = std::move(opener);
}

// A function-local static shared by every TfmMain and set once to the desktop opener.
std::function<bool(const QUrl&)>& TfmMain::UrlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// StrictMode rejects malformed text instead of repairing it. A file address fails on its empty
// host and an ftp address on its scheme; an empty setting is invalid. Each failure gives an empty
// QUrl, which is not valid.
QUrl TfmMain::HomePageUrl()
{
    // Only a web address opens: the setting names a page, never a program or
    // a file.
    const QUrl url(HomePageAddress(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QUrl();
    return url;
}

// Runs at the end of every RefreshState. With no valid page, the logo shows the arrow cursor and
// has no tooltip.
void TfmMain::RefreshLogo()
{
    const bool link = HomePageUrl().isValid();
    const Qt::CursorShape shape = link ? Qt::PointingHandCursor : Qt::ArrowCursor;
    paLogo->setCursor(shape);
    imHelvora->setCursor(shape);
    paLogo->setToolTip(link ? HomePageUrl().toString() : QString());
}

// The address is checked again at click time, since the setting may have changed. The opener's
// result is ignored.
void TfmMain::imHelvoraClick()
{
    const QUrl url = HomePageUrl();
    if (url.isValid() && UrlOpener())
        UrlOpener()(url);
}

// Installed on qApp, so it sees every event of every object in the program. The key and show
// branches return false, so the event still goes on to its target.
bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    // While a window holds the program (a modal result window), the
    // shortcut of a command of the menus says why nothing happens.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        QWidget* holder = QApplication::activeModalWidget();
        QWidget* focus = QApplication::focusWidget();
        // Only the target is examined: the focus widget, or the modal window itself when nothing
        // has focus. A key event passes through the filter again for each parent it propagates to,
        // and this gives one notice per press. The main window being the modal one is skipped.
        if (holder && holder != this && watched == (focus ? focus : holder)) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            // Compared with every visible action that has a shortcut; the first match gives the
            // notice.
            for (QAction* a : findChildren<QAction*>())
                if (a->isVisible() && !a->shortcut().isEmpty() && a->shortcut() == pressed) {
                    ShowHeldNotice(holder, CommandUnavailableText(a));
                    break;
                }
        }
        return false;
    }
    // Every window of the program opens with its whole frame on the screen,
    // the room for a title bar and border that the window system does not
    // tell yet included (a dialog centred over the strip at the top would
    // have its title bar above the screen).
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType() && watched != this) {
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
            KeepOnScreen(w);
        return false;
    }
    // A left-button release on the logo is consumed (true), so neither the label nor the frame
    // handles it as well.
    if ((watched == paLogo || watched == imHelvora) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        imHelvoraClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A missing source reports ENOENT. The folder is created before the copy, and errno is cleared
// before each call so the message carries that call's error.
void TfmMain::meTestClick()
{
    // The developer's test input, copied to the work folder first: the
    // engine writes its outputs beside the file it runs.
    const QString source = ProgramFile(QLatin1String(kDevTestInput));
    const auto fail = [this](const QString& message) {
        if (IShellPort* port = m_dm.Port())
            port->ShowError(message);
    };
    if (!QFileInfo(source).isFile()) {
        fail(FileFailureMessage(TFileAccess::Read, source, ENOENT));
        return;
    }
    const QString folder = ProjectWorkFolder(QString(), QStringLiteral("SBEM"));
    const QString input = QDir(folder).filePath(QFileInfo(source).fileName());
    errno = 0;
    if (!QDir().mkpath(folder)) {
        fail(FolderFailureMessage(folder, errno));
        return;
    }
    // canonicalFilePath is empty for a missing file, so a copy that is not there never counts as
    // the source itself. When the paths match, the file is neither removed nor copied onto itself.
    const bool same = QFileInfo(source).canonicalFilePath() == QFileInfo(input).canonicalFilePath();
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    if (!same)
        QFile::remove(input);
    errno = 0;
    if (!same && !QFile::copy(source, input)) {
        fail(FileFailureMessage(TFileAccess::Write, input, errno));
        return;
    }
    ShowSBEMExec(input, 1, true);
}

// One action per calculation type, stored in NormItems by type and carrying the type as its data.
// Rows with GroupIndex < 0 go at the top level with the full caption. All grouped rows go into one
// submenu, titled by the first grouped row's name, and show only their performance text.
void TfmMain::BuildNormMenu()
{
    popupNorms = new QMenu(this);
    popupNorms->setObjectName(QStringLiteral("popupNorms"));
    sbNorm->setMenu(popupNorms);
    sbNorm->setText(QString());
    // Tag holds the current calculation type; it stays 0 until RefreshState sets it.
    sbNorm->setProperty("Tag", 0);
    QMenu* group = nullptr;
    for (int i = 0; i < NormTypeCount; ++i) {
        const TNormText& row = NormTexts()[static_cast<size_t>(i)];
        QAction* item = nullptr;
        if (row.GroupIndex < 0) {
            item = popupNorms->addAction(NormCaption(row.NormName, row.NormPerf));
        } else {
            if (!group)
                group = popupNorms->addMenu(row.NormName);
            item = group->addAction(row.NormPerf);
        }
        item->setObjectName(QStringLiteral("meNorm") + row.Key);
        item->setData(i);
        item->setVisible(i != 6);   // SBEM comes only from an import or a project
        // Through RunCommand, so choosing a type also gets the busy check and the refresh.
        connect(item, &QAction::triggered, this, [this, i] { RunCommand([this, i] { SelectCalcType(i); }); });
        NormItems[static_cast<size_t>(i)] = item;
    }
}

// The data module calls these when a result is asked for. Each captures this, so the destructor
// clears them with an empty set.
void TfmMain::InstallResultWindows()
{
    TResultWindows w;
    w.PreviewReport = [this](TdmReport3SIA380& report) {
        // While the preview is open its Minergie button fills the Minergie
        // workbook from the tables of this run.
        TfmPreviewReportWithMinergie::SetMinergieWorkbookLink([this, &report](QWidget* parent) {
            if (TElemBuilding* building = m_dm.ProjectBuilding())
                ExportMinergieWorkbook(parent, report, *building);
        });
        struct TUnlink {
            ~TUnlink() { TfmPreviewReportWithMinergie::SetMinergieWorkbookLink({}); }
        } unlink;
        ::PreviewReport(report, this);
    };
    w.PreviewModels = [this](TdmReport3SIA380& report) { ::PreviewReport(report, this, true); };
    // No project building means nothing is shown. Both graph windows are modal and live on the
    // stack for the call.
    w.BalanceGraph = [this] {
        if (TElemBuilding* b = m_dm.ProjectBuilding()) {
            TfmHouseGraphic window(m_dm, *b, this);
            window.LoadZoneBalances(nullptr);
            window.exec();
        }
    };
    w.MonthlyGraph = [this] {
        if (TElemBuilding* b = m_dm.ProjectBuilding()) {
            TfmMonthsGraphics window(m_dm, *b, this);
            window.LoadMonths(nullptr);
            window.exec();
        }
    };
    w.Uncertainty = [this] { ShowUncertaintyAnalysis(m_dm, this); };
    w.Recapitulation = [this] {
        // Non-modal and deleted on close, unlike the graphs. It receives ProjectBuilding as it is,
        // which may be null.
        auto* window = new TfmRecapitulation(m_dm.ProjectBuilding(), this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->ShowCounts();
        window->show();
    };
    w.UpdateAllEditors = [] { UpdateAllElementEditors(); };
    m_dm.SetResultWindows(std::move(w));
}

// One way only, options to menus. The language items are set here, but CopyOptionsFromMenus never
// copies them back; the language handler records them through CheckLanguage.
void TfmMain::ApplyOptionsToMenus()
{
    const TShellOptions& o = m_dm.Options();
    meOptions__RapportE1->setChecked(o.RapportE1);
    meOptions__RapportEItalie->setChecked(o.RapportEItalie);
    meOptions__RapportETessin->setChecked(o.RapportETessin);
    meOptions__RapportECantonEst->setChecked(o.RapportECantonEst);
    meOptions__RapportkWh->setChecked(o.RapportkWh);
    meOptions__OpenLastProject->setChecked(o.OpenLastProject);
    meOptions__WarnIfProjectNotSaved->setChecked(o.WarnIfProjectNotSaved);
    meOptions__ModeDebugage->setChecked(o.ModeDebugage);
    meOptionsLang[0]->setChecked(o.LangFr);
    meOptionsLang[1]->setChecked(o.LangDe);
    meOptionsLang[2]->setChecked(o.LangEn);
    meOptionsLang[3]->setChecked(o.LangIt);
}

// Runs on each option toggle and on every RefreshState. It also pushes debug mode (1 or 0) and the
// report options to the data module each time.
void TfmMain::CopyOptionsFromMenus()
{
    TShellOptions& o = m_dm.Options();
    o.RapportE1 = meOptions__RapportE1->isChecked();
    o.RapportEItalie = meOptions__RapportEItalie->isChecked();
    o.RapportETessin = meOptions__RapportETessin->isChecked();
    o.RapportECantonEst = meOptions__RapportECantonEst->isChecked();
    o.RapportkWh = meOptions__RapportkWh->isChecked();
    o.OpenLastProject = meOptions__OpenLastProject->isChecked();
    o.WarnIfProjectNotSaved = meOptions__WarnIfProjectNotSaved->isChecked();
    o.ModeDebugage = meOptions__ModeDebugage->isChecked();
    m_dm.SetDebugMode(o.ModeDebugage ? 1 : 0);
    m_dm.ApplyReportOptions();
}

void TfmMain::ReportOptionToggled(bool updateEditors)
{
    CopyOptionsFromMenus();
    if (updateEditors)
        m_dm.UpdateAllEditors();
}

// Rebuilt on every refresh. clear() drops the old actions, and each new item captures its file
// name by value. An empty list disables the submenu.
void TfmMain::RefreshRecentMenu()
{
    meRecent->clear();
    for (const QString& file : m_dm.RecentFiles().Files()) {
        QAction* a = meRecent->addAction(file);
        connect(a, &QAction::triggered, this, [this, file] {
            RunCommand([this, file] { m_dm.OpenRecentFile(file); });
        });
    }
    meRecent->setEnabled(!m_dm.RecentFiles().IsEmpty());
}

// Every state comes from three facts: whether a project building exists, its calculation type (0
// without one) and whether its tree or the models are modified.
void TfmMain::RefreshState()
{
    auto* building = m_dm.ProjectBuilding();
    const bool hasBuilding = building != nullptr;
    const int type = hasBuilding ? m_dm.CalcType() : 0;
    const int family = TCoreServices::NormFamilyOfType(type);
    const bool modified = hasBuilding && (building->IsTreeModified() || m_dm.Models().IsModified());

    // The dictionary editor and its separator show only when the data module saves a dictionary.
    me__OptionsLangEdit->setVisible(m_dm.SaveDictionary());
    me__OptionsLangEditSep->setVisible(m_dm.SaveDictionary());
    meTest->setVisible(m_dm.DevIniPresent());
    meViewTrace->setVisible(m_dm.TraceLevel() != 0);

    // A command that is not available says why, in its hint (menu and tool
    // bar alike).
    const QString needsProject = hasBuilding ? QString()
                                             : m_dm.Translate(QStringLiteral("CommandNeedsProject"),
                                                              QStringLiteral(u"Ouvrez ou créez d'abord un projet."));
    // Reasons chain. Without a project, all three graphs give the project reason. Type 3 disables
    // both graphs and uncertainty. A type of family nfSBEM disables only uncertainty. An empty
    // reason means enabled.
    const QString graphReason = !hasBuilding ? needsProject
        : type == 3 ? m_dm.Translate(QStringLiteral("CommandNotForMinergieP"),
                                     QStringLiteral(u"Pas disponible pour le type de calcul Minergie-P."))
                    : QString();
    const QString uncertaintyReason = !graphReason.isEmpty() ? graphReason
        : family == nfSBEM ? m_dm.Translate(QStringLiteral("CommandNotForSBEM"),
                                            QStringLiteral(u"Pas disponible pour le type de calcul SBEM."))
                           : QString();
    // New is always available.
    SetCommandState(me__FileNew, true);
    // Save needs a modification. With a project that has no change, the reason says there is
    // nothing to save.
    SetCommandState(me__FileSave, modified,
                    hasBuilding ? m_dm.Translate(QStringLiteral("CommandNothingToSave"),
                                                 QStringLiteral(u"Le projet n'a pas de modification à sauver."))
                                : needsProject);
    // These commands need only an open project.
    for (QAction* a : {me__FileSaveAs, me__ToolsObjList, me__FileClose, me__ResultsPreview, me__ToolsObjSumary,
                       me__ShowSource, me__PrintMod, me__ResultsViewErrors})
        SetCommandState(a, hasBuilding, needsProject);

    SetCommandState(me__ResultsGraphSyn, graphReason.isEmpty(), graphReason);
    SetCommandState(me__ResultsGraphMonth, graphReason.isEmpty(), graphReason);
    SetCommandState(me__ResultsGraphIncert, uncertaintyReason.isEmpty(), uncertaintyReason);

    // The selector is disabled and blank without a project.
    sbNorm->setEnabled(hasBuilding);
    sbNorm->setProperty("Tag", type);
    sbNorm->setText(hasBuilding ? NormCaptionOf(m_dm, type) : QString());
    // Every item is checkable, only the current type is checked, and none is checked without a
    // project.
    for (int i = 0; i < NormTypeCount; ++i) {
        NormItems[static_cast<size_t>(i)]->setCheckable(true);
        NormItems[static_cast<size_t>(i)]->setChecked(hasBuilding && i == type);
    }

    UpdateCaption();
    CopyOptionsFromMenus();
    // Saving a model needs a model selected in the inspector, so it is disabled while the
    // inspector is closed.
    me__SaveModele->setEnabled(m_port->SelectedLibraryModel() != nullptr);
    me__OpenModele->setEnabled(hasBuilding);
    RefreshRecentMenu();
    RefreshLogo();
}

// The action's own tooltip is the reason alone, empty when enabled. For the tool button, the hint
// "Ouvrir" with a reason R becomes "Ouvrir", a line break, then R; when enabled, the hint alone.
void TfmMain::SetCommandState(QAction* command, bool enabled, const QString& reason)
{
    command->setEnabled(enabled);
    const QString why = enabled ? QString() : reason;
    // Menus show an item's hint only when it has one of its own.
    command->setToolTip(why);
    // The tool button takes the action's state and hint on every change:
    // its own hint is given back, with the reason below it.
    if (auto* button = qobject_cast<QToolButton*>(tbAll ? tbAll->widgetForAction(command) : nullptr)) {
        const QString hint = button->property("commandHint").toString();
        button->setToolTip(why.isEmpty() ? hint : hint + QStringLiteral("\n") + why);
    }
}

// Mnemonic ampersands are removed, so "&Sauver" reads "Sauver". %1 is replaced literally rather
// than through arg().
QString TfmMain::CommandUnavailableText(const QAction* command)
{
    return m_dm
        .Translate(QStringLiteral("CommandWaitsForWindow"),
                   QStringLiteral(u"«\u00a0%1\u00a0» est disponible dès que cette fenêtre est fermée."))
        .replace(QStringLiteral("%1"), QString(command->text()).remove(u'&'));
}

// The tooltip sits 8 pixels from the holder's left, 48 pixels above its bottom but never above y =
// 8. A 300-high window gets y 252 and a 40-high one gets y 8.
void TfmMain::ShowHeldNotice(QWidget* holder, const QString& text)
{
    QApplication::beep();
    holder->raise();
    holder->activateWindow();
    QToolTip::showText(holder->mapToGlobal(QPoint(8, std::max(8, holder->height() - 48))), text, holder);
}

// Without a file, the title is the product name and version. With one, it is the product and the
// file name through the translated pattern.
void TfmMain::UpdateCaption()
{
    const QString file = m_dm.ProjectFileName();
    setWindowTitle(file.isEmpty() ? TdmHelvora::ProductName() + u' ' + TdmHelvora::VersionText()
                                  : window_texts::Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2"))
                                        .arg(TdmHelvora::ProductName(), file));
}

// The slot the translator calls; the language number is not used.
void TfmMain::AfterTranslate(int /*language*/) { AfterTranslate(); }

// Rebuilds the norm items' texts with the same grouping rule as BuildNormMenu, finding the single
// submenu as the parent of the first grouped item. The captions, in type order, go to the data
// module.
void TfmMain::AfterTranslate()
{
    UpdateCaption();
    QMenu* group = nullptr;
    QStringList captions;
    for (int i = 0; i < NormTypeCount; ++i) {
        const TNormText& row = NormTexts()[static_cast<size_t>(i)];
        const QString name = m_dm.TranslateKey(NormNameKey(i), row.NormName);
        const QString perf = m_dm.TranslateKey(NormPerfKey(i), row.NormPerf);
        captions << NormCaption(name, perf);
        QAction* item = NormItems[static_cast<size_t>(i)];
        if (row.GroupIndex < 0) {
            item->setText(NormCaption(name, perf));
        } else {
            item->setText(perf);
            if (!group)
                group = qobject_cast<QMenu*>(item->parent());
            if (group)
                group->setTitle(name);
        }
    }
    // The checks of the elements name the calculation type by these.
    m_dm.SetCalcTypeCaptions(captions);
    if (m_dm.ProjectBuilding())
        sbNorm->setText(NormCaptionOf(m_dm, sbNorm->property("Tag").toInt()));
    // The tool buttons' hints as just translated; the reasons of the
    // commands not available follow in the new language.
    for (QAction* a : tbAll->actions())
        if (QWidget* w = tbAll->widgetForAction(a); w && w->property("commandHint").isValid())
            w->setProperty("commandHint", m_dm.TranslateKey(ComponentKey(w->objectName()) + QStringLiteral("_hint"),
                                                             w->property("commandHint").toString()));
    // Applies the commands' reasons again, now in the new language.
    RefreshState();
}

// Ignored without a project or outside 0..NormTypeCount-1. RefreshState later sets Tag again from
// the data module's CalcType.
void TfmMain::SelectCalcType(int calcType)
{
    if (!m_dm.ProjectBuilding() || calcType < 0 || calcType >= NormTypeCount)
        return;
    sbNorm->setProperty("Tag", calcType);
    m_dm.SetCalcType(calcType);
    // Under the Italian method the project takes an Italian station, whether
    // the building's window is open or not.
    m_dm.PutItalianStationInPlace();
    RefreshState();
    // Open editors are updated after the refresh, so they see the new type and station.
    m_dm.UpdateAllEditors();
}

IShellPort* TfmMain::MainPort() const { return m_port.get(); }

// Created on first use, parented to this window and kept for later calls.
TfmAbout* TfmMain::About()
{
    if (!m_about)
        m_about = new TfmAbout(this);
    return m_about;
}

void TfmMain::NotYetImplemented()
{
    QMessageBox::information(this, TdmHelvora::ProductName(), QStringLiteral("pas encore implementé\u00a0!"));
}

// Nothing happens without a project. There is one inspector, deleted on close; its guarded pointer
// then turns null and the next call creates a new one.
void TfmMain::ShowObjectInspector()
{
    if (!m_dm.ProjectBuilding())
        return;
    if (!m_inspector) {
        m_inspector = new TfmObjectInspector(m_dm, this);
        m_inspector->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_inspector->show();
    m_inspector->raise();
}

// Deletes at once; the guarded pointer clears itself, so a second call does nothing.
void TfmMain::FreeObjectInspector()
{
    if (m_inspector)
        delete m_inspector.data();
}

// ---- File commands -----------------------------------------------------------------

void TfmMain::me__FileCloseClick() { m_dm.CloseProject(true); }

void TfmMain::me__FileNewClick() { m_dm.NewProject(); }

// The recent list and user settings change only if the file actually became the project. A refused
// or failed open leaves them as they were.
void TfmMain::OpenFile(const QString& fileName)
{
    m_dm.OpenProject(fileName, TdmHelvora::ofInteractive);
    // Not when the user kept the open project.
    if (m_dm.ProjectBuilding() && m_dm.ProjectFileName() == fileName) {
        // The project opened last is the first of the list.
        m_dm.RecentFiles().MoveToTop(fileName);
        m_dm.SaveUserSettings();
    }
}

void TfmMain::me__FileOpenClick()
{
    const QString name = m_port->AskOpenProjectFile();
    if (!name.isEmpty())
        OpenFile(name);
}

// The remembered folder is that of the chosen file. It is written and synced before the import
// runs, so a failing import still keeps it.
void TfmMain::me__FileImportClick()
{
    // The dialog opens in the folder of the last import (the projects'
    // folder the first time, or when that folder is gone).
    const std::unique_ptr<QSettings> settings = OpenSettings();
    QString folder = settings->value(QLatin1String(kImportFolderKey)).toString();
    // An empty or vanished folder falls back to the user's documents folder, which is created if
    // needed.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = UserDocumentsDir();
        QDir().mkpath(folder);
    }
    QFileDialog dialog(this, m_dm.Translate(QStringLiteral("DlgImportTitle"), QStringLiteral("Importer un fichier SBEM")),
                       folder, ImportFilter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or ending with no file selected, does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    settings->setValue(QLatin1String(kImportFolderKey), QFileInfo(name).absolutePath());
    settings->sync();
    m_dm.ImportProject(name, TdmHelvora::ofInteractive);
}

QString TfmMain::ImportFilter() const
{
    // The filter text keeps its pipe-separated pairs so translators can change the captions;
    // DialogFilter receives it as translated.
    return TGuiShellPort::DialogFilter(
        m_dm.Translate(QStringLiteral("SBEMFilesFilter"),
                       QStringLiteral("Fichier SBEM (*.inp)|*.inp|Tous les fichiers (*.*)|*.*")));
}

void TfmMain::me__FileSaveClick()
{
    // Pending edits of the open editors are posted first, so they are part of what is saved.
    TfmElement::PostPendingEditsOfAll();
    m_dm.SaveCommand();
}

void TfmMain::me__FileSaveAsClick()
{
    TfmElement::PostPendingEditsOfAll();
    m_dm.SaveAsCommand();
}

void TfmMain::me__ResultsPreviewClick()
{
    // TRestore pops the wait cursor on any exit, exception included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    QString message;
    TfmElement::PostPendingEditsOfAll();
    m_dm.CalculateAndPreview(false, message);
}

// With a menu bar 22 high and m_clientHeight 46, the window is 68 high when shown and 22 when
// hidden.
void TfmMain::me__ShowToolbarClick()
{
    // Hidden, only the menu bar remains; shown, the height set at creation.
    const bool show = tbAll->isHidden();
    tbAll->setVisible(show);
    me__ShowToolbar->setChecked(show);
    setFixedHeight(menuBar()->sizeHint().height() + (show ? m_clientHeight : 0));
}

// No file name, a missing file or a failed open gives nothing. The whole file is decoded as code
// page 1252 and shown with a single OK button.
void TfmMain::me__ShowSourceClick()
{
    const QString file = m_dm.ProjectFileName();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_port->BigMessage(file, DecodeCp1252(f.readAll()), {m_dm.Translate(QStringLiteral("ok"), QStringLiteral("OK"))},
                       -1, -1);
}

// Refused while busy. CloseProject(true) decides whether the project can close, and a false result
// also refuses. programEnds is emitted only after the close is accepted.
void TfmMain::closeEvent(QCloseEvent* event)
{
    if (m_dm.IsBusy() || !m_dm.CloseProject(true)) {
        event->ignore();
        return;
    }
    event->accept();
    emit programEnds();
}

// On WindowBlocked, the notice shows the modal window's title, or a general text when it has none.
// On WindowUnblocked, holder is null and the notice hides; it also stays hidden when the main
// window itself is the modal one.
bool TfmMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        QWidget* holder = event->type() == QEvent::WindowBlocked ? QApplication::activeModalWidget() : nullptr;
        if (holder && holder != this) {
            const QString title = holder->windowTitle();
            laHeldNotice->setText(
                title.isEmpty() ? m_dm.Translate(QStringLiteral("CommandsWaitForWindow"),
                                                 QStringLiteral(u"Les commandes sont disponibles dès que la fenêtre "
                                                                u"ouverte est fermée."))
                                : m_dm.Translate(QStringLiteral("CommandsWaitForNamedWindow"),
                                                 QStringLiteral(u"Les commandes sont disponibles dès que la fenêtre "
                                                                u"«\u00a0%1\u00a0» est fermée."))
                                      .replace(QStringLiteral("%1"), title));
        }
        laHeldNotice->setVisible(holder && holder != this);
    }
    return QMainWindow::event(event);
}

// Each return to the front refreshes the commands, so changes made in other windows show in their
// states.
void TfmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshState();
    QMainWindow::changeEvent(event);
}

QIcon ProgramLogo()
{
    return QIcon(QStringLiteral(":/images/helvora.svg"));
}

// Registers the editor classes and factories, the execution window and the dictionary editor. It
// also hooks the translator so every change of language reloads Qt's translations and translates
// every open form again.
void InstallProgramWindows(TdmHelvora& dm)
{
    QApplication::setWindowIcon(ProgramLogo());
    RegisterEditorClasses();
    RegisterBuildingEditors();
    RegisterEnvelopeEditors();
    RegisterWindowEditors();
    RegisterItemSystemEditors();
    RegisterZoneHeatedEditors();
    TfmElement::InstallEditorFactory(dm);
    InstallSBEMExecWindow();
    InstallDictionaryEditor(dm.Translator());
    // A change of language reaches every open window, and Qt's own texts
    // (file and print dialogs, shortcut names) with them, whoever changes it:
    // the start-up, the language menu, the dictionary editor.
    dm.Translator().SetFormsTranslator([](TTranslater& tr) {
        LoadQtTranslations(tr);
        TGuiTranslater(tr).TranslateOpenForms();
    });
}
