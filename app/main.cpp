// Program start: the application, its title and the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helvora"));
    QApplication::setOrganizationName(QStringLiteral("Drel"));
    QApplication::setApplicationVersion(QStringLiteral(HELVORA_VERSION_TEXT));

    QMainWindow window;
    window.setObjectName(QStringLiteral("fmMain"));
    window.setWindowTitle(QStringLiteral("Helvora"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
