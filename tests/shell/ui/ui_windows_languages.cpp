// The shell's windows, the result windows and the SBEM run window as a user
// meets them over the sample house, each at its opening size, in French,
// German, English and Italian with the real dictionary: every text in the
// chosen language, no identifier or key, nothing cut or out of sight, no
// marker shown as a value. Qt's own dialogs follow the language menu too.
//
// With HELVORA_GRAB_DIR set, each window is also saved there as
// <window>-<language>.png, to be looked at.
#include "../../reports/report_fixture.h"

#include "WindowAudit.h"

#include "reports/ui/ufmHouseGraphic.h"
#include "reports/ui/ufmIncertProgress.h"
#include "reports/ui/ufmIncertitude.h"
#include "reports/ui/ufmMonthsGraphics.h"
#include "reports/ui/ufmPreviewReportWithMinergie.h"
#include "reports/ui/ufmRecapitulation.h"
#include "sbem/uSBEMData.h"
#include "sbem/uSBEMRun.h"
#include "sbem/udmReportSBEM.h"
#include "sbem/ui/ufmSBEMExec.h"
#include "shell/ui/ufmAbout.h"
#include "shell/ui/ufmBatchCalc.h"
#include "shell/ui/ufmBigMessage.h"
#include "shell/ui/ufmContact.h"
#include "shell/ui/ufmElementTree.h"
#include "shell/ui/ufmMain.h"
#include "shell/ui/ufmPrepareUpgrade.h"
#include "shell/ui/ufmProxyParams.h"
#include "shell/ui/ufmTranslate.h"
#include "shell/ui/ufmUpgrade.h"
#include "shell/ui/uGuiQtTranslations.h"
#include "shell/ui/uGuiShellPort.h"
#include "model/ui/uGuiScreenFit.h"
#include "model/ui/uGuiTabableHintWindow.h"
#include "editors/ufmElement.h"
#include "editors/ufmGlazings.h"
#include "uMemTable.h"
#include "libraries/uMeteos.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <set>
#include <memory>
#include <vector>

namespace {

class WindowsInEveryLanguageTest : public SampleHouseTest {
protected:
    void LayFiles() override
    {
        const QString dico = File(QStringLiteral("dico.kbm"));
        QFile::remove(dico);
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")), dico));
    }

    void SetUp() override
    {
        SampleHouseTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallProgramWindows(Module());
        main = std::make_unique<TfmMain>(Module());
        Module().SetPort(&port);
        main->ShowAsStrip();
    }

    void TearDown() override
    {
        ChooseLanguage(0);
        if (building)
            building->CloseEditors();
        main.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SampleHouseTest::TearDown();
    }

    // As the user does it: the language menu.
    void ChooseLanguage(int language)
    {
        if (main)
            main->meOptionsLang[static_cast<size_t>(language)]->trigger();
    }

    // The window's findings; saves its picture when asked to.
    QStringList Audit(QWidget* window, const testsupport::TAuditOptions& options = {})
    {
        window->show();
        QApplication::processEvents();
        const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR");
        if (!grabs.isEmpty()) {
            QDir().mkpath(grabs);
            window->grab().save(QDir(grabs).filePath(
                window->objectName() + u'-' + Module().Translator().LanguageCode(Module().Translator().Language())
                + QStringLiteral(".png")));
        }
        return testsupport::AuditWindow(window, Module().Translator(), options);
    }

    // Texts of the project, not of the program: they stand as entered in
    // every language. Windows whose caption names the project, the file, the
    // norm or the chart (the windows set it after their key's text) are
    // named here with the window.
    // Texts composed of dictionary texts and figures are named with the
    // component that shows them. Units, the product's name and the
    // support's address stand as they are in every language.
    testsupport::TAuditOptions ProjectData() const
    {
        testsupport::TAuditOptions options;
        options.allowedTexts << building->Name() << building->GetStation() << zone->Name();
        options.allowedTexts << QStringLiteral("[MJ/m²]") << QStringLiteral("[kWh/m²]") << QStringLiteral("[MJ]")
                             << QStringLiteral("[kWh]") << TdmHelvora::ProductNameVersion();
        const TSupportContact support = TfmContact::Support();
        options.allowedTexts << support.Title << support.SubTitle << support.Address << support.Web
                             << support.EMail;
        options.allowedObjects << QStringLiteral("fmMain")            // program and file name
                               << QStringLiteral("fmHouseGraphic")    // + project name
                               << QStringLiteral("fmMonthsGraphics")  // + norm
                               << QStringLiteral("fmIncertitude")     // the chart's title after the run
                               << QStringLiteral("fmBigMessage")      // the caller's caption
                               << QStringLiteral("laNorme")           // norm name + method
                               << QStringLiteral("sbNorm")            // the same, on a wide screen
                               << QStringLiteral("laPrgVer") << QStringLiteral("la__PrgVer")   // head + version
                               << QStringLiteral("laSankeyHeating") << QStringLiteral("laSankeyCooling")   // heads + values
                               << QStringLiteral("laTotalUses") << QStringLiteral("laTotalFuels")          // heads + values
                               << QStringLiteral("laUnreadResults")   // head + the result file's lines not read
                               << QStringLiteral("laRouteMap");       // the wizard's steps
        return options;
    }

    struct TOpener {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
    };

    // Each window opened anew in each language, chosen from the menu, and audited.
    void AuditInEveryLanguage(const std::vector<TOpener>& windows)
    {
        for (int language = 0; language < 4; ++language) {
            ChooseLanguage(language);
            for (const TOpener& opener : windows) {
                SCOPED_TRACE(std::string(opener.name) + " "
                             + Module().Translator().LanguageCode(language).toStdString());
                std::unique_ptr<QWidget> window = opener.open();
                EXPECT_EQ(Audit(window.get(), ProjectData()), QStringList());
            }
        }
    }

    // A new start of the program with the language the user chose in the
    // run before: the data module, the saved language, then the main window,
    // as the program comes up. Qt's texts stand in another language before.
    void RestartWithSavedLanguage(int language)
    {
        ChooseLanguage(language);
        Module().SaveUserSettings();
        ChooseLanguage(language == 2 ? 3 : 2);
        if (building)
            building->CloseEditors();
        main.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        building = nullptr;
        zone = nullptr;
        dm.reset();
        TdmHelvora& m = Module();
        InstallProgramWindows(m);
        m.ApplyStartupLanguage();
        main = std::make_unique<TfmMain>(m);
        m.SetPort(&port);
        main->ShowAsStrip();
    }

    TElement* ElementOfKind(TElementType kind) { return ElementOfKindIn(building, kind); }

    // The windows on the screen, the program's hint window aside.
    static QList<QWidget*> VisibleWindows()
    {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<TTabableHintWindow*>(w) && !w->inherits("QTipLabel"))
                shown << w;
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    static QStringList Describe(const QList<QWidget*>& windows)
    {
        QStringList names;
        for (const QWidget* w : windows)
            names << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' '
                    + QString::number(w->width()) + u'x' + QString::number(w->height());
        return names;
    }

    std::unique_ptr<TfmMain> main;
};

} // namespace

TEST_F(WindowsInEveryLanguageTest, MainWindowAndInspectorFollowTheLanguageMenu)
{
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        SCOPED_TRACE(Module().Translator().LanguageCode(language).toStdString());
        main->FreeObjectInspector();
        // The tool buttons show their pictures; their texts are in the menus
        // and the hints.
        testsupport::TAuditOptions options = ProjectData();
        for (const char* name : {"tb__FileNewtb", "tb__FileOpentb", "tb__FileSavetb", "tb__ResultsPreviewtb",
                                 "tb__ResultsGraphSyntb", "tb__ResultsGraphMonthtb", "tb__ResultsGraphIncerttb",
                                 "tb__ToolsObjListtb", "tb__ToolsObjSumarytb"})
            options.allowedObjects << QLatin1String(name);
        EXPECT_EQ(Audit(main.get(), options), QStringList());
        main->ShowObjectInspector();
        TfmObjectInspector* inspector = main->ObjectInspector();
        ASSERT_NE(inspector, nullptr);
        EXPECT_EQ(Audit(inspector, ProjectData()), QStringList());
    }
}

// The list of elements above the tree names each element's kind in the
// language chosen from the menu while the list stays open, as the tree does.
TEST_F(WindowsInEveryLanguageTest, TheElementListNamesTheKindsInTheLanguageChosenSince)
{
    ChooseLanguage(0);
    main->ShowObjectInspector();
    TfmObjectInspector* inspector = main->ObjectInspector();
    ASSERT_NE(inspector, nullptr);
    const QString french = building->DefaultName();
    for (int language : {1, 2, 3, 0}) {
        ChooseLanguage(language);
        SCOPED_TRACE(Module().Translator().LanguageCode(language).toStdString());
        ASSERT_TRUE(language == 0 || building->DefaultName() != french);
        QComboBox* list = inspector->cbFindElem;
        // "Maison : Bâtiment" in French, "Maison: Gebäude" in the others.
        const QString sep = language == 0 ? QStringLiteral(u"\u00a0: ") : QStringLiteral(": ");
        const int entry = list->findText(building->Name() + sep + building->DefaultName());
        EXPECT_GE(entry, 0) << list->itemText(0).toStdString();
        EXPECT_GE(list->findText(zone->Name() + sep + zone->DefaultName()), 0);
    }
}

TEST_F(WindowsInEveryLanguageTest, ResultWindowsOpenInTheChosenLanguage)
{
    const std::vector<TOpener> windows = {
        {"balance",
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<TfmHouseGraphic>(Module(), *building, main.get());
             w->LoadZoneBalances(nullptr);
             return w;
         }},
        {"months",
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<TfmMonthsGraphics>(Module(), *building, main.get());
             w->LoadMonths(nullptr);
             return w;
         }},
        {"summary",
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<TfmRecapitulation>(building, main.get());
             w->ShowCounts();
             return w;
         }},
        {"form preview",
         [this]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TfmPreviewReportWithMinergie>(Module().CalcType(), main.get());
         }},
    };
    AuditInEveryLanguage(windows);
}

// The balance window under every method that draws it, in every language:
// whole within the screen, frame and title bar included, every control in
// view (on a screen too low for it the balance scrolls down, the navigator,
// the units and Print stay in view).
TEST_F(WindowsInEveryLanguageTest, TheBalanceWindowFitsTheScreenUnderEveryMethod)
{
    for (int type : {0, 1, 2, 4, 5}) {
        Module().SetCalcType(type);
        SCOPED_TRACE(type);
        AuditInEveryLanguage({{"balance", [this]() -> std::unique_ptr<QWidget> {
                                   auto w = std::make_unique<TfmHouseGraphic>(Module(), *building, main.get());
                                   w->LoadZoneBalances(nullptr);
                                   return w;
                               }}});
    }
}

TEST_F(WindowsInEveryLanguageTest, UncertaintyAndItsProgressOpenInTheChosenLanguage)
{
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        SCOPED_TRACE(Module().Translator().LanguageCode(language).toStdString());
        TfmIncertitude window(Module(), *building, main.get());
        QStringList progressFindings;
        window.SetProgressShownFunction([&](TfmIncertProgress& p) {
            QObject::connect(p.ProgressBar(), &QProgressBar::valueChanged, &p, [&](int v) {
                if (v == 2)
                    progressFindings = Audit(&p);
                if (v == 6)
                    p.CancelButton()->click();
            });
        });
        ASSERT_TRUE(window.RunAnalysis());
        EXPECT_EQ(progressFindings, QStringList());
        EXPECT_EQ(Audit(&window, ProjectData()), QStringList());
    }
}

TEST_F(WindowsInEveryLanguageTest, DialogsAndToolsOpenInTheChosenLanguage)
{
    TSBEMRun run;
    TdmReportSBEM sbem;
    const std::vector<TOpener> windows = {
        {"message",
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<TfmBigMessage>(main.get());
             w->Prepare(Module().Translate(QStringLiteral("ok"), QStringLiteral("OK")), QStringLiteral("1\n2"),
                        {Module().Translate(QStringLiteral("ok"), QStringLiteral("OK"))}, -1, -1);
             return w;
         }},
        {"about",
         [this]() -> std::unique_ptr<QWidget> {
             // As the menu opens it: with its close button.
             auto w = std::make_unique<TfmAbout>(main.get());
             w->PrepareShow(false);
             return w;
         }},
        {"contact",
         [this]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TfmContact>(main.get());
         }},
        {"proxy",
         [this]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TfmProxyParams>(main.get());
         }},
        {"update wizard",
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<TfmUpgrade>(main.get());
             TdmHelvora& dm = Module();
             w->SetLanguageCount(4);
             w->SetTranslate([&dm](const QString& key, const QString& text) { return dm.Translate(key, text); });
             w->SetLanguageIndex(dm.Translator().Language());
             return w;
         }},
        {"package tool",
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<TfmPrepareUpgrade>(main.get());
             w->Setup(QStringLiteral("helvora"), 5, 5, 0, 4);
             return w;
         }},
        {"batch",
         [this]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TfmBatchCalc>(Module(), main.get());
         }},
        {"dictionary editor",
         [this]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TfmTranslate>(Module().Dictionary(), &Module().Translator(), main.get());
         }},
        {"sbem run",
         [&]() -> std::unique_ptr<QWidget> {
             run.InputFile = File(QStringLiteral("none.inp"));
             run.Mode = 2;
             run.RunEngine = false;
             auto w = std::make_unique<TfmSBEMExec>(run, sbem, main.get());
             return w;
         }},
    };
    AuditInEveryLanguage(windows);
}

TEST_F(WindowsInEveryLanguageTest, SbemRunWindowWithResultsInTheChosenLanguage)
{
    // The stand-in engine of the SBEM tests, run once on the sample house.
    const QString engine = TSBEMRun::EnginePath();
    ASSERT_TRUE(testsupport::WriteBytes(
        engine, testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("tests/sbem/data/engine/sbem.exe")))));
    ASSERT_TRUE(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString input = File(QStringLiteral("maison.inp"));
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    writer.SaveToFile(input);
    TdmReportSBEM sbem;
    bool ran = false;
    testsupport::TAuditOptions options = ProjectData();
    // The pages' titles are the engine's own.
    options.allowedObjects << QStringLiteral("frmSBEMExecHTMLReport1") << QStringLiteral("frmSBEMExecHTMLReport2")
                           << QStringLiteral("frmSBEMExecHTMLReport3") << QStringLiteral("frmSBEMExecHTMLReport4");
    // The zone whose flows are shown, named as the project names it.
    options.allowedObjects << QStringLiteral("laSankeyZone");
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        for (int mode = 1; mode <= 3; ++mode) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " " + Module().Translator().LanguageCode(language).toStdString());
            TSBEMRun run;
            run.InputFile = input;
            run.Mode = mode;
            run.RunEngine = !ran;
            TfmSBEMExec window(run, sbem, main.get());
            const int opened = window.width();
            window.ShowResults();
            ran = true;
            ASSERT_EQ(run.RunState == 1 || !run.RunEngine, true);
            EXPECT_EQ(Audit(&window, options), QStringList());
            // No page widens the window: it stays as it opened, within the
            // screen (the flow page's values then stand below the diagrams).
            EXPECT_LE(window.width(), opened);
            EXPECT_LE(window.frameGeometry().width(), window.screen()->availableGeometry().width());
        }
    }
}

// Without an engine, the window says in the user's language that nothing
// was calculated, and where the engine goes.
TEST_F(WindowsInEveryLanguageTest, SbemRunWindowWithoutEngineSaysSoInTheChosenLanguage)
{
    const QString input = File(QStringLiteral("maison.inp"));
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    writer.SaveToFile(input);
    TdmReportSBEM sbem;
    testsupport::TAuditOptions options = ProjectData();
    options.allowedObjects << QStringLiteral("laNotCalculated");   // the text and the engine's folder
    const char* const said[] = {"Aucun calcul n'a été fait", "Es wurde nichts berechnet", "Nothing was calculated",
                                "Non è stato calcolato nulla"};
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        SCOPED_TRACE(Module().Translator().LanguageCode(language).toStdString());
        TSBEMRun run;
        run.InputFile = input;
        TfmSBEMExec window(run, sbem, main.get());
        window.ShowResults();
        EXPECT_EQ(Audit(&window, options), QStringList());
        EXPECT_TRUE(window.laNotCalculated->isVisible());
        const QString text = window.laNotCalculated->text();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(said[language]))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QDir::toNativeSeparators(TSBEMRun::EngineFolder()))) << text.toStdString();
    }
}

TEST_F(WindowsInEveryLanguageTest, QtDialogsSpeakTheChosenLanguage)
{
    // A text of Qt's own file dialog, and a standard button whose text the
    // dictionary gives.
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ChooseLanguage(1);
    EXPECT_EQ(lookIn(), QStringLiteral("Suchen in:"));
    EXPECT_EQ(cancel(), Module().TranslateKey(QStringLiteral("rscCancel"), QStringLiteral("Cancel")));
    ChooseLanguage(3);
    EXPECT_EQ(lookIn(), QStringLiteral("Cerca in:"));
    ChooseLanguage(0);
    EXPECT_EQ(lookIn(), QStringLiteral("Voir dans :"));
    EXPECT_EQ(cancel(), Module().TranslateKey(QStringLiteral("rscCancel"), QStringLiteral("Cancel")));
}

// A start with the language saved in the run before: Qt's own file and print
// dialogs and the shortcuts in the menus speak it from the first window on,
// on a computer whose system speaks German, and after a switch the same.
TEST_F(WindowsInEveryLanguageTest, QtDialogsSpeakTheSavedLanguageFromTheStart)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    struct Case {
        int language;
        const char* lookIn;
        const char* newProject;   // the shortcut of "New" as the menu shows it
    };
    for (const Case& c : {Case{1, "Suchen in:", "Strg+N"}, Case{0, "Voir dans :", "Ctrl+N"},
                          Case{2, "Look in:", "Ctrl+N"}, Case{3, "Cerca in:", "Ctrl+N"}}) {
        const QString code = Module().Translator().LanguageCode(c.language);
        SCOPED_TRACE(code.toStdString());
        RestartWithSavedLanguage(c.language);
        ASSERT_EQ(Module().Translator().Language(), c.language);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        const auto qt = [&](const char* context, const char* text) {
            const QString t = catalogue.translate(context, text);
            return t.isEmpty() ? QString::fromUtf8(text) : t;
        };
        // The save dialog as Save As shows it, and the open dialog.
        for (bool save : {true, false}) {
            const auto dialog = TGuiShellPort::ProjectFileDialog(main.get(), save, QStringLiteral("Maison.bld"));
            dialog->show();
            QApplication::processEvents();
            const auto label = [&](const char* name) {
                const auto* l = dialog->findChild<QLabel*>(QLatin1String(name));
                return l ? l->text() : QString();
            };
            EXPECT_EQ(label("lookInLabel"), QString::fromUtf8(c.lookIn));
            EXPECT_EQ(label("fileNameLabel"), qt("QFileDialog", "File &name:"));
            EXPECT_EQ(label("fileTypeLabel"), qt("QFileDialog", "Files of type:"));
            const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(),
                      Module().TranslateKey(QStringLiteral("rscCancel"), QStringLiteral("Cancel")));
            const QPushButton* accept = buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            ASSERT_NE(accept, nullptr);
            EXPECT_EQ(accept->text(), save ? qt("QFileDialog", "&Save") : qt("QFileDialog", "&Open"));
            if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty() && save)
                dialog->grab().save(QDir(grabs).filePath(QStringLiteral("savedialog-") + code + QStringLiteral(".png")));
            dialog->close();
        }
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), qt("QPrintDialog", "Print"));
        EXPECT_EQ(main->me__FileNew->shortcut().toString(QKeySequence::NativeText), QString::fromUtf8(c.newProject));
        // Switching away and back gives the same texts, one form.
        ChooseLanguage(c.language == 0 ? 1 : 0);
        ChooseLanguage(c.language);
        EXPECT_EQ(main->me__FileNew->shortcut().toString(QKeySequence::NativeText), QString::fromUtf8(c.newProject));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.lookIn));
    }
    QLocale::setDefault(QLocale::c());
}

// Every editor kind opened and closed in each language: no window of the
// program stays behind it (a stray window kept the program alive after Quit).
TEST_F(WindowsInEveryLanguageTest, EveryEditorClosesWithoutLeavingAWindow)
{
    building->CloseEditors();
    main->FreeObjectInspector();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QList<QWidget*> before = VisibleWindows();
    EXPECT_EQ(before, QList<QWidget*>{main.get()}) << Describe(before).join(u'|').toStdString();
    static const std::set<TElementType> abstract{eltElement,       eltElemZone,   eltElemZoneOther,
                                                 eltElemEnveloppe, eltElemSystem, eltElemItem};
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        for (int k = 0; k < ElementTypeCount; ++k) {
            const auto kind = static_cast<TElementType>(k);
            if (abstract.count(kind))
                continue;
            SCOPED_TRACE(std::string(ElementInfo(kind).Keyword) + " "
                         + Module().Translator().LanguageCode(language).toStdString());
            TElement* e = ElementOfKind(kind);
            ASSERT_NE(e, nullptr);
            e->OpenEditor();
            QApplication::processEvents();
            auto* editor = dynamic_cast<TfmElement*>(e->Editor());
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->isVisible());
            editor->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            EXPECT_EQ(e->Editor(), nullptr);
            const QList<QWidget*> after = VisibleWindows();
            EXPECT_EQ(after, before) << Describe(after).join(u'|').toStdString();
        }
    }
}

// The main window's strip comes to the front whenever it is clicked: every
// editor opens whole, frame included, in the part of the screen the strip
// leaves free, in French and in German.
TEST_F(WindowsInEveryLanguageTest, EveryEditorOpensWholeBelowTheStrip)
{
    QApplication::processEvents();
    const QRect strip = main->frameGeometry();
    const QRect area = main->screen()->availableGeometry();
    static const std::set<TElementType> abstract{eltElement,       eltElemZone,   eltElemZoneOther,
                                                 eltElemEnveloppe, eltElemSystem, eltElemItem};
    for (int language : {0, 1}) {
        ChooseLanguage(language);
        for (int k = 0; k < ElementTypeCount; ++k) {
            const auto kind = static_cast<TElementType>(k);
            if (abstract.count(kind))
                continue;
            SCOPED_TRACE(std::string(ElementInfo(kind).Keyword) + " "
                         + Module().Translator().LanguageCode(language).toStdString());
            TElement* e = ElementOfKind(kind);
            ASSERT_NE(e, nullptr);
            e->OpenEditor();
            QApplication::processEvents();
            auto* editor = dynamic_cast<TfmElement*>(e->Editor());
            ASSERT_NE(editor, nullptr);
            const QRect frame = editor->geometry().marginsAdded(FrameMargins(editor));
            EXPECT_GT(frame.top(), strip.bottom()) << frame.top() << " " << strip.bottom();
            EXPECT_TRUE(area.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            editor->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Quit ends the program, even while a window of another kind is still
// shown: the main window's close ends the message loop, as the program wires
// it.
TEST_F(WindowsInEveryLanguageTest, QuitEndsTheProgram)
{
    port.saveAnswer = IShellPort::anNo;
    QObject::connect(main.get(), &TfmMain::programEnds, qApp, &QApplication::quit);
    QLabel stray(QStringLiteral("x"));
    stray.show();
    QTimer::singleShot(0, main.get(), [this] { main->me__FileQuit->trigger(); });
    // Only for a program that would not end: the test then fails, it does not hang.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(Module().ProjectBuilding(), nullptr);
    building = nullptr;
    zone = nullptr;
}

// Opening and closing the glazing library without a change leaves the
// project unmodified: closing the program then asks nothing.
TEST_F(WindowsInEveryLanguageTest, GlazingLibraryOpenedAndClosedChangesNothing)
{
    ASSERT_FALSE(building->IsTreeModified());
    {
        TfmGlazings library(Module().Glazings(), main.get());
        library.show();
        QApplication::processEvents();
        library.bb__close->click();
    }
    EXPECT_FALSE(building->IsTreeModified());
    EXPECT_FALSE(main->me__FileSave->isEnabled());
}

// A command that is not available says why; a window that holds the program
// says why the menus do not answer meanwhile.
TEST_F(WindowsInEveryLanguageTest, CommandsNotAvailableSayWhy)
{
    struct Case {
        int language;
        const char* minergieP;
        const char* held;
        const char* strip;
    };
    for (const Case& c :
         {Case{0, "Pas disponible pour le type de calcul Minergie-P.", "est disponible dès que cette fenêtre est fermée",
               "Les commandes sont disponibles dès que la fenêtre «\u00a0Bilan\u00a0» est fermée."},
          Case{1, "Für den Berechnungstyp Minergie-P nicht verfügbar.", "ist verfügbar, sobald dieses Fenster geschlossen ist",
               "Die Befehle sind verfügbar, sobald das Fenster „Bilan“ geschlossen ist."},
          Case{2, "Not available for the Minergie-P calculation type.", "is available once this window is closed",
               "The commands are available once the window “Bilan” is closed."},
          Case{3, "Non disponibile per il tipo di calcolo Minergie-P.", "è disponibile non appena questa finestra è chiusa",
               "I comandi sono disponibili non appena la finestra «Bilan» è chiusa."}}) {
        ChooseLanguage(c.language);
        SCOPED_TRACE(c.language);
        main->SelectCalcType(3);
        for (QAction* graph : {main->me__ResultsGraphSyn, main->me__ResultsGraphMonth, main->me__ResultsGraphIncert}) {
            EXPECT_FALSE(graph->isEnabled());
            EXPECT_EQ(graph->toolTip(), QString::fromUtf8(c.minergieP));
        }
        EXPECT_TRUE(main->findChild<QMenu*>(QStringLiteral("mn__MenuResults"))->toolTipsVisible());
        const auto* button = main->findChild<QToolButton*>(QStringLiteral("tb__ResultsGraphSyntb"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), Module().TranslateKey(QStringLiteral("ResultsGraphSyntb_hint"), QString())
                                         + u'\n' + QString::fromUtf8(c.minergieP));
        // Back to a type with charts: the hint is the command's own again.
        main->SelectCalcType(1);
        EXPECT_TRUE(main->me__ResultsGraphSyn->isEnabled());
        EXPECT_EQ(button->toolTip(), Module().TranslateKey(QStringLiteral("ResultsGraphSyntb_hint"), QString()));

        // A modal window holds the program; the monthly chart's shortcut
        // pressed in it is answered.
        QDialog holder(main.get());
        holder.setWindowTitle(QStringLiteral("Bilan"));
        holder.setModal(true);
        holder.resize(300, 200);
        EXPECT_FALSE(main->laHeldNotice->isVisible());
        holder.show();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeModalWidget(), &holder);
        // The main strip, which takes no click meanwhile, says why.
        EXPECT_TRUE(main->laHeldNotice->isVisible());
        EXPECT_EQ(main->laHeldNotice->text(), QString::fromUtf8(c.strip));
        if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
            main->grab().save(QDir(grabs).filePath(QStringLiteral("fmMain-held-")
                                                   + Module().Translator().LanguageCode(c.language)
                                                   + QStringLiteral(".png")));
        QToolTip::hideText();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &holder, &press);
        EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8(c.held))) << QToolTip::text().toStdString();
        EXPECT_TRUE(QToolTip::text().contains(QString(main->me__ResultsGraphMonth->text()).remove(u'&')));
        holder.close();
        QApplication::processEvents();
        EXPECT_FALSE(main->laHeldNotice->isVisible());
    }
}

TEST_F(WindowsInEveryLanguageTest, AboutBoxShowsTheVersionInTheLanguageAndNoEmptyCredits)
{
    ChooseLanguage(1);
    TfmAbout about(main.get());
    about.ShowAbout(true);
    EXPECT_EQ(about.laPrgVer->text(), QStringLiteral("Programmversion: ") + TdmHelvora::VersionText());
    // The program names no project lead and no authors: no heads without value.
    EXPECT_TRUE(about.la__DataAbout->isHidden());
    about.close();
}

TEST_F(WindowsInEveryLanguageTest, MessageDialogMenuInTheChosenLanguage)
{
    ChooseLanguage(1);
    TfmBigMessage window(main.get());
    QStringList commands;
    for (QAction* action : window.findChild<QPlainTextEdit*>(QStringLiteral("meInfo"))->actions())
        commands << action->text();
    EXPECT_EQ(commands, (QStringList{"&Suchen...", "&Kopieren..."}));
}

TEST_F(WindowsInEveryLanguageTest, BatchResultsColumnAppearsWithTheResults)
{
    ChooseLanguage(2);
    TfmBatchCalc window(Module(), main.get());
    window.show();
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvFiles"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isColumnHidden(TfmBatchCalc::colResult));
    EXPECT_EQ(list->headerItem()->text(TfmBatchCalc::colResult), QStringLiteral("Result"));
    window.LoadList();
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("laListFile"))
                    ->text()
                    .startsWith(QStringLiteral("No list of projects: the file ")));
    window.bbGoClick();
    EXPECT_FALSE(list->isColumnHidden(TfmBatchCalc::colResult));
    EXPECT_GE(list->columnWidth(TfmBatchCalc::colResult), 150);
}

// A save that fails says why in the user's language, the system's reason
// included: no text of Qt or of the system, which may speak another
// language than the program.
TEST_F(WindowsInEveryLanguageTest, SaveFailuresSayWhyInTheLanguage)
{
    const QString folderName = File(QStringLiteral("Projekt.bld"));
    ASSERT_TRUE(QDir().mkpath(folderName));
    const QString missing = File(QStringLiteral("nowhere/Maison.bld"));
    const QString full = File(QStringLiteral("full.bld"));
    struct Case {
        int language;
        const char* cannotSave;
        const char* folderMissing;
        const char* isFolder;
        const char* tooLarge;
    };
    for (const Case& c : {Case{0, "Le fichier «\u00a0%1\u00a0» ne peut pas être enregistré\u00a0: %2.", "son dossier n'existe pas",
                               "ce nom est celui d'un dossier", "il est trop grand pour le disque"},
                          Case{3, "Il file «%1» non può essere salvato: %2.", "la sua cartella non esiste",
                               "questo nome è quello di una cartella", "è troppo grande per il disco"}}) {
        ChooseLanguage(c.language);
        SCOPED_TRACE(c.language);
        const auto saveAs = [&](const QString& name) {
            port.errors.clear();
            port.saveAsName = name;
            main->me__FileSaveAs->trigger();
            return port.errors.join(u'\n');
        };
        const auto expected = [&](const QString& name, const char* reason) {
            return QString::fromUtf8(c.cannotSave).arg(QDir::toNativeSeparators(name), QString::fromUtf8(reason));
        };
        EXPECT_EQ(saveAs(missing), expected(missing, c.folderMissing));
        EXPECT_EQ(saveAs(folderName), expected(folderName, c.isFolder));
        {
            // Every write beyond the first bytes fails, as on a disk that
            // takes no more.
            TShortWrites shortWrites(16);
            ASSERT_TRUE(shortWrites.Active());
            EXPECT_EQ(saveAs(full), expected(full, c.tooLarge));
        }
        // Nothing was lost: the project is still the one on disk, modified.
        EXPECT_FALSE(QFileInfo::exists(full));
        EXPECT_NE(Module().ProjectBuilding(), nullptr);
    }
}

// A start with German saved: a command key pressed while the libraries are
// still loading opens its window in German, Qt's texts of the window
// included.
TEST_F(WindowsInEveryLanguageTest, AKeyPressedDuringStartUpOpensItsWindowInTheSavedLanguage)
{
    RestartWithSavedLanguage(1);
    Module().CloseProject(false);
    building = nullptr;
    zone = nullptr;
    QString title;
    QString lookIn;
    int loadersDone = -1;
    port.runEvents = true;
    // Ctrl+O, as the first pause between the loaders lets it run.
    QTimer::singleShot(0, main.get(), [&] {
        loadersDone = Module().Meteos().Count();
        QTimer::singleShot(0, main.get(), [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                if (const auto* l = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
                    lookIn = l->text();
                dialog->reject();
            }
        });
        main->me__FileOpen->trigger();
    });
    Module().RunStartup({});
    port.runEvents = false;
    EXPECT_EQ(loadersDone, 0);   // the window opened before the climates were loaded
    EXPECT_EQ(title, QStringLiteral("Projekt öffnen"));
    EXPECT_EQ(lookIn, QStringLiteral("Suchen in:"));
}

// The guide (? > Index) names what the program shows, in each language: a
// bold "A > B" is a command of the main window's menus as they read in that
// language, any other bold text a caption the program shows in it (a tab,
// a group of buttons, a window, a button).
TEST_F(WindowsInEveryLanguageTest, TheGuideNamesTheMenusAndWindowsAsTheyRead)
{
    const auto shown = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        text = text.simplified();
        while (text.endsWith(u':') || text.endsWith(u' '))
            text.chop(1);
        return text;
    };
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        const QString code = Module().Translator().LanguageCode(language);
        SCOPED_TRACE(code.toStdString());
        // What the program shows in the language: menus and captions.
        QMap<QString, QMenu*> menus;
        for (QAction* a : main->menuBar()->actions())
            if (a->menu())
                menus.insert(shown(a->text()), a->menu());
        QSet<QString> captions;
        const TMemTable& dico = Module().Dictionary();
        const int field = dico.fieldIndex(Module().Translator().TextField(language));
        for (int r = 0; r < dico.rowCount(); ++r)
            captions.insert(shown(dico.asText(r, field)));

        const QString guide = QString::fromUtf8(
            testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("data/help/index.") + code + QStringLiteral(".html"))));
        ASSERT_FALSE(guide.isEmpty());
        int paths = 0;
        static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"), QRegularExpression::DotMatchesEverythingOption);
        for (auto it = bold.globalMatch(guide); it.hasNext();) {
            QString text = it.next().captured(1).simplified();
            text.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            const QStringList path = text.split(QStringLiteral(" > "));
            if (path.size() == 1) {
                EXPECT_TRUE(captions.contains(text)) << "not a text of the program: " << text.toStdString();
                continue;
            }
            ++paths;
            QMenu* menu = menus.value(path.first());
            ASSERT_NE(menu, nullptr) << "no menu " << path.first().toStdString();
            bool found = false;
            for (QAction* a : menu->actions())
                found = found || (shown(a->text()) == path.at(1) && (path.size() == 2 || a->menu()));
            EXPECT_TRUE(found) << "no command " << text.toStdString();
        }
        EXPECT_GE(paths, 10);
        // The buttons of the windows have no text: the guide says where they are.
        EXPECT_FALSE(guide.contains(QStringLiteral("barre d'éléments")) || guide.contains(QStringLiteral("element bar"))
                     || guide.contains(QStringLiteral("barra degli elementi")) || guide.contains(QStringLiteral("Elementleiste")));
    }
}
