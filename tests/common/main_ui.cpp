// Entry of the window test programs: a QApplication on the offscreen platform.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "TestHome.h"

#include "zones/uZoneFlatModel.h"

int main(int argc, char** argv)
{
    testsupport::UseTemporaryHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings and data folders of the user stay untouched (the home above is
    // the program's own as well).
    QStandardPaths::setTestModeEnabled(true);
    // Every kept calculation model used again is checked against its tree:
    // a change that forgets to move the calculation-inputs stamp stops the run.
    SetZoneFlatModelVerification(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
