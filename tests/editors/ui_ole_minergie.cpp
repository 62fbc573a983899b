// The Minergie workbook window and the Minergie button's own exchange,
// without a real Calc: a stand-in program plays Calc's window.
#include "ui_zoneheated_fixture.h"

#include "editors/ufmOleMinergie.h"
#include "reports/uMinergieWorkbook.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A stand-in for Calc: a script that waits for the given number of seconds.
QString StandIn(const QTemporaryDir& dir, int seconds)
{
    const QString path = dir.filePath(QStringLiteral("calc-%1.sh").arg(seconds));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("#!/bin/sh\nexec sleep ") + QByteArray::number(seconds) + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

class OleMinergieTest : public ZoneHeatedTest {
protected:
    void SetUp() override
    {
        ZoneHeatedTest::SetUp();
        SetMinergieWorkFolder(work.path());
    }
    void TearDown() override
    {
        TfmOleMinergie::SetCalcProgram(QString());
        SetMinergieWorkFolder(QString());
        ZoneHeatedTest::TearDown();
    }
    QTemporaryDir work;
};

// The window shows the working copy and what to do, and closes by itself
// when Calc ends; the event loop runs meanwhile.
TEST_F(OleMinergieTest, WindowClosesWhenCalcEnds)
{
    TfmOleMinergie::SetCalcProgram(StandIn(work, 1));
    TfmOleMinergie form;
    form.SetZone(zone);
    form.SetMode(1);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.CalcRunning(); }));
    EXPECT_EQ(form.Document(), MinergieWorkingCopyPath(0));
    EXPECT_TRUE(form.laInfo->text().contains(QStringLiteral("fermez le tableur")));
    EXPECT_EQ(form.laDocument->text(), QDir::toNativeSeparators(MinergieWorkingCopyPath(0)));
    EXPECT_TRUE(form.buAbandon->isVisible());
    if (qEnvironmentVariableIsSet("HELVORA_GRAB"))
        form.grab().save(QString::fromLocal8Bit(qgetenv("HELVORA_GRAB")) + QStringLiteral("/TfmOleMinergie.png"));
    ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.Error().isEmpty());
}

TEST_F(OleMinergieTest, AbandonEndsCalc)
{
    TfmOleMinergie::SetCalcProgram(StandIn(work, 60));
    TfmOleMinergie form;
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.CalcRunning(); }));
    form.buAbandon->click();
    EXPECT_FALSE(form.CalcRunning());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(OleMinergieTest, WindowFailures)
{
    // No Calc program.
    TfmOleMinergie::SetCalcProgram(work.filePath(QStringLiteral("missing-program")));
    {
        TfmOleMinergie form;
        form.show();
        ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
        EXPECT_EQ(form.Error(), QStringLiteral("Pas possible de démarrer Excel."));
    }
    // Mode 2 without the base workbook copy: the message names it.
    TfmOleMinergie::SetCalcProgram(StandIn(work, 1));
    TfmOleMinergie form;
    form.SetMode(2);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
    EXPECT_TRUE(form.Error().contains(QStringLiteral("baseFrCopy.xls"))) << form.Error().toStdString();
}

// The button's own exchange without Calc on the path: the message, and the
// zone as it was.
TEST_F(OleMinergieTest, ButtonWithoutCalcChangesNothing)
{
    QString message;
    TfmZoneHeated::SetMessageSink([&](const QString& text) { message = text; });
    TfmZoneHeated::SetMinergieLink(DefaultMinergieLink());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    auto* form = OpenZone(2);
    const double day = zone->GetSAir_Change_Day();
    zone->MinZone.AerM17 = 5;
    form->buMinergie->click();
    qputenv("PATH", path);
    EXPECT_EQ(message, QStringLiteral("Pas possible de démarrer Excel."));
    EXPECT_EQ(zone->GetSAir_Change_Day(), day);
    EXPECT_EQ(zone->MinZone.AerM17, 5);
    EXPECT_FALSE(zone->Modified());
    TfmZoneHeated::SetMinergieLink({});
    TfmZoneHeated::SetMessageSink(nullptr);
}
