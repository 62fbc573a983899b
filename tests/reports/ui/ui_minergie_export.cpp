// The preview's Minergie export as the button runs it, where no Calc is
// needed: the message when Calc is missing, nothing outside types 2 and 3;
// the dialog that asks for the workbook.
#include "../report_fixture.h"

#include "reports/uCalcAutomation.h"
#include "reports/uMinergieWorkbook.h"
#include "reports/ui/uMinergieExport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>

#include <memory>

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

namespace {

// The sample house with the program's own dictionary.
class MinergieDialogTest : public SampleHouseTest {
protected:
    void LayFiles() override { UseRealDictionary(); }
};

} // namespace

// The open dialog of the Minergie button says, in the user's language, that
// it asks for the certification body's workbook and that the program does
// not ship it: in its title, its filter and a line across the dialog, read
// whole at its opening size.
TEST_F(MinergieDialogTest, TheWorkbookDialogSaysWhatToChooseAndThatItIsNotShipped)
{
    const struct {
        int language;
        const char *title, *filter, *starts, *notShipped;
    } cases[] = {
        {0, "Choisir le classeur Minergie de l'organisme de certification", "Classeur Minergie (*.xlt *.xls)",
         "Choisissez le classeur Minergie", "Le programme ne fournit pas ce classeur"},
        {1, "Minergie-Arbeitsmappe der Zertifizierungsstelle wählen", "Minergie-Arbeitsmappe (*.xlt *.xls)",
         "Wählen Sie die Minergie-Arbeitsmappe", "Das Programm liefert diese Arbeitsmappe nicht mit"},
        {2, "Choose the certification body's Minergie workbook", "Minergie workbook (*.xlt *.xls)",
         "Choose the Minergie workbook", "The program does not ship this workbook"},
        {3, "Scegliere il file Minergie dell'ente di certificazione", "File Minergie (*.xlt *.xls)",
         "Scegliere il file Minergie", "Il programma non fornisce questo file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Module().Translator().SetLanguage(c.language);
        const std::unique_ptr<QFileDialog> dialog = NewMinergieWorkbookDialog(nullptr);
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf8(c.filter)});
        auto* line = dialog->findChild<QLabel*>(QStringLiteral("laMinergieWorkbook"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(line->text().startsWith(QString::fromUtf8(c.starts))) << line->text().toStdString();
        EXPECT_TRUE(line->text().contains(QString::fromUtf8(c.notShipped))) << line->text().toStdString();
        // Read whole: inside the dialog, as tall as its wrapped text needs.
        EXPECT_TRUE(dialog->rect().contains(QRect(line->mapTo(dialog.get(), QPoint(0, 0)), line->size())));
        EXPECT_GE(line->height(), line->heightForWidth(line->width()));
        dialog->close();
    }
}
