// The preview's Minergie export as the button runs it, where no Calc is
// needed: the message when Calc is missing, nothing outside types 2 and 3.
#include "../report_fixture.h"

#include "reports/uCalcAutomation.h"
#include "reports/uMinergieWorkbook.h"
#include "reports/ui/uMinergieExport.h"

TEST_F(SampleHouseTest, MinergieExportTellsWhenCalcIsMissing)
{
    QStringList messages;
    SetMinergieExportMessageSink([&](const QString& text) { messages << text; });
    QStringList shown;
    TCalcApplication::SetViewer([&](const QString& file, bool) { shown << file; });
    TdmReport3SIA380 report(Module());
    const QString workbook = File(QStringLiteral("Minergie.xls"));

    building->SetNormForCalculus(1, false, false, false);
    EXPECT_FALSE(ExportMinergieWorkbook(nullptr, report, *building, workbook));
    EXPECT_TRUE(messages.isEmpty()) << "nothing to export outside the Minergie types";

    building->SetNormForCalculus(2, false, false, false);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    EXPECT_FALSE(ExportMinergieWorkbook(nullptr, report, *building, workbook));
    qputenv("PATH", path);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Pas possible de démarrer Excel.")});
    EXPECT_TRUE(shown.isEmpty());

    TCalcApplication::SetViewer(nullptr);
    SetMinergieExportMessageSink(nullptr);
}
