// Program start: the application, the main window, the data module, then the
// start-up loading once the window is shown.
#include "shell/uGuiShellPort.h"
#include "shell/uRegisterElements.h"
#include "shell/udmHelvora.h"
#include "uErrors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace {

// Closing the main window first closes the project, asking about unsaved
// changes; a "Cancel" keeps the program running.
class TCloseQuery : public QObject {
public:
    explicit TCloseQuery(TdmHelvora& dm) : m_dm(dm) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && !m_dm.CloseProject(true)) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
private:
    TdmHelvora& m_dm;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helvora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Helvora"));
    QApplication::setOrganizationName(QStringLiteral("Drel"));
    QApplication::setApplicationVersion(QStringLiteral(HELVORA_VERSION_TEXT));

    RegisterElementClasses();

    QMainWindow window;
    window.setObjectName(QStringLiteral("fmMain"));
    window.setWindowTitle(QStringLiteral("Helvora"));
    window.resize(1024, 700);

    // The program cannot run without its dictionary.
    std::unique_ptr<TdmHelvora> dm;
    try {
        dm = std::make_unique<TdmHelvora>();
    } catch (const EHelvora& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Helvora"), e.message());
        return 1;
    }
    TGuiShellPort port(&window);
    dm->SetPort(&port);
    TCloseQuery closeQuery(*dm);
    window.installEventFilter(&closeQuery);

    // The caption names the open project (the main window's own caption
    // handling replaces this when it comes).
    QObject::connect(dm.get(), &TCoreServices::refreshState, &window, [&] {
        window.setWindowTitle(dm->ProjectFileName().isEmpty()
                                  ? TdmHelvora::ProductName() + u' ' + TdmHelvora::VersionText()
                                  : TdmHelvora::ProductName() + QStringLiteral(": ") + dm->ProjectFileName());
    });

    window.show();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QTimer::singleShot(0, &window, [&] {
        const TStartupReport report = dm->RunStartup(arguments);
        if (report.CloseRequested)
            window.close();
    });
    const int result = app.exec();
    dm->SetPort(nullptr);
    dm->SaveUserSettings();
    return result;
}
