// Program start: the application, the data module, the main window, then the
// start-up loading once the window is shown.
#include "shell/uATShell.h"
#include "shell/ui/ufmAbout.h"
#include "shell/ui/ufmBatchCalc.h"
#include "shell/uRegisterElements.h"
#include "shell/udmHelvora.h"
#include "shell/ui/ufmMain.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "zones/uZoneFlatModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // No display name: the window titles name the program themselves.
    QApplication::setApplicationName(QStringLiteral("Helvora"));
    QApplication::setOrganizationName(QStringLiteral("Drel"));
    QApplication::setApplicationVersion(ProgramVersionText());

    RegisterElementClasses();
#ifndef NDEBUG
    // A debug build checks every kept calculation model used again against
    // its tree, as the tests do: a change that forgot to move the stamp stops
    // the program at once instead of giving stale figures.
    SetZoneFlatModelVerification(true);
#endif

    // The program cannot run without its dictionary.
    std::unique_ptr<TdmHelvora> dm;
    try {
        dm = std::make_unique<TdmHelvora>();
    } catch (const EHelvora& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Helvora"), e.message());
        return 1;
    }
    InstallProgramWindows(*dm);
    // The saved language, Qt's own texts with it, before the first window
    // opens.
    dm->ApplyStartupLanguage();

    auto window = std::make_unique<TfmMain>(*dm);
    // Closing the main window ends the program, even while a window of
    // another kind is still shown.
    QObject::connect(window.get(), &TfmMain::programEnds, &app, &QApplication::quit);
    window->ShowAsStrip();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // For timing the start-up from outside: the program ends as soon as the
    // main window is shown with the libraries loaded.
    const bool quitWhenShown = !qEnvironmentVariableIsEmpty("HELVORA_QUIT_WHEN_SHOWN");
    QTimer::singleShot(0, window.get(), [&] {
        // The about box is the splash screen while the libraries load, unless
        // a project or the batch runner was asked for.
        TfmAbout* splash = arguments.isEmpty() ? window->About() : nullptr;
        QElapsedTimer loading;
        loading.start();
        if (splash)
            splash->ShowAbout(true);
        const TStartupReport report = dm->RunStartup(arguments);
        if (splash && splash->isVisible())
            splash->CloseDelayed(static_cast<int>(loading.elapsed()));
        window->RefreshState();
        if (quitWhenShown) {
            QTimer::singleShot(0, &app, &QApplication::quit);
            return;
        }
        if (report.CloseRequested) {
            window->close();
            return;
        }
        // ".bld" files open with this program; a failure here is traced and
        // otherwise ignored.
        try {
            TATShell shell;
            shell.SetExtension(QStringLiteral(".bld"));
            shell.KeyName = QStringLiteral("helvora");
            shell.TypeName = QStringLiteral("Helvora files");
            shell.PathToApp = QApplication::applicationFilePath();
            shell.IconPath = shell.PathToApp;
            CheckFileAssociation(shell, shell.PathToApp,
                                 [&](const QString& question) {
                                     return QMessageBox::question(window.get(), QStringLiteral("Helvora"), question)
                                            == QMessageBox::Yes;
                                 },
                                 &dm->Translator());
        } catch (const std::exception& e) {
            const auto* h = dynamic_cast<const EHelvora*>(&e);
            dm->Trace(QStringLiteral("Helvora"), QStringLiteral("failed in Association : ")
                                                    + (h ? h->message() : QString::fromUtf8(e.what())));
        }
        if (report.Batch)
            ShowBatchCalc(*dm, window.get());
    });
    const int result = app.exec();
    window.reset();
    dm->SaveUserSettings();
    return result;
}
