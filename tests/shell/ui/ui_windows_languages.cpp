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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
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
                               << QStringLiteral("laPrgVer") << QStringLiteral("la__PrgVer")   // head + version
                               << QStringLiteral("laSankeyHeating") << QStringLiteral("laSankeyCooling")   // heads + values
                               << QStringLiteral("laTotalUses") << QStringLiteral("laTotalFuels")          // heads + values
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
    };
    AuditInEveryLanguage(windows);
}

TEST_F(WindowsInEveryLanguageTest, UncertaintyAndItsProgressOpenInTheChosenLanguage)
{
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        SCOPED_TRACE(Module().Translator().LanguageCode(language).toStdString());
        TfmIncertitude window(Module(), *building, main.get());
        QStringList progressFindings;
        window.SetProgressShownFunction([&](TfmIncertProgress& p) {
            QObject::connect(p.ProgressBar(), &QProgressBar::valueChanged, &p, [&, language](int v) {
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
             w->Prepare(Module().Translate(QStringLiteral("ok"), QStringLiteral("ok")), QStringLiteral("1\n2"),
                        {Module().Translate(QStringLiteral("ok"), QStringLiteral("ok"))}, -1, -1);
             return w;
         }},
        {"about",
         [this]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TfmAbout>(main.get());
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
    for (int language = 0; language < 4; ++language) {
        ChooseLanguage(language);
        for (int mode = 1; mode <= 3; ++mode) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " " + Module().Translator().LanguageCode(language).toStdString());
            TSBEMRun run;
            run.InputFile = input;
            run.Mode = mode;
            run.RunEngine = !ran;
            TfmSBEMExec window(run, sbem, main.get());
            window.ShowResults();
            ran = true;
            ASSERT_EQ(run.RunState == 1 || !run.RunEngine, true);
            EXPECT_EQ(Audit(&window, options), QStringList());
        }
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
    window.bbGoClick();
    EXPECT_FALSE(list->isColumnHidden(TfmBatchCalc::colResult));
    EXPECT_EQ(list->columnWidth(TfmBatchCalc::colResult), 150);
}
