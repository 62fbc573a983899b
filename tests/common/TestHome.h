#pragma once
// A test program's own home: the user's home and its data, settings, cache
// and state folders point at a temporary folder for the life of the program,
// so that nothing a test writes (settings, user libraries, Qt's test-mode
// folders) lands in the home of the person who runs the tests. Called first
// in main, before the application object reads its environment.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

inline void UseTemporaryHome()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/helvora-test-home-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary home folder: %s\n", qPrintable(home.errorString()));
        std::exit(2);
    }
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_STATE_HOME", path + "/.local/state");
}

} // namespace testsupport
