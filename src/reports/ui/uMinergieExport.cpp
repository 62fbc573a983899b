/*
 * Exports the report to the Minergie workbook from the GUI. When no path is given, the workbook
 * comes from a file dialog. The filling itself is done by the widget-free overload of
 * ExportMinergieWorkbook, under a wait cursor. Its EHelvora errors go to a replaceable message
 * sink, which by default shows a warning box over the active window.
 */
#include "uMinergieExport.h"

#include "reports/uMinergieWorkbook.h"
#include "reports/ui/uGuiResultWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

namespace {

void ShowMessageBox(const QString& text)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Helvora"), text);
}

std::function<void(const QString&)>& MessageSink()
{
    // The sink is a function-local static, created on first use, so it exists before any caller
    // replaces it.
    static std::function<void(const QString&)> sink = &ShowMessageBox;
    return sink;
}

} // namespace

void SetMinergieExportMessageSink(std::function<void(const QString&)> sink)
{
    // An empty function restores the message box, so the sink is never empty when it is called.
    MessageSink() = sink ? std::move(sink) : std::function<void(const QString&)>(&ShowMessageBox);
}

std::unique_ptr<QFileDialog> NewMinergieWorkbookDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(
        parent, ResultText("MinergieWorkbookDialogTitle", u"Choisir le classeur Minergie de l'organisme de certification"));
    dialog->setObjectName(QStringLiteral("dlgOpenMinergie"));
    // The dialog of the toolkit, so that the line below is shown.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // ExistingFile: only a file that exists can be accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(ResultText("MinergieWorkbookFilter", u"Classeur Minergie (*.xlt *.xls)"));
    dialog->setDefaultSuffix(QStringLiteral("xls"));
    // What to choose, and that the program does not ship it: under the file
    // list, across the dialog.
    auto* text = new QLabel(
        ResultText("MinergieWorkbookDialogText",
                   u"Choisissez le classeur Minergie (*.xls, *.xlt) que l'organisme de certification Minergie publie "
                   u"pour la justification\u00a0: le programme y écrit les résultats du calcul. Le programme ne "
                   u"fournit pas ce classeur\u00a0; il s'obtient auprès de l'organisme de certification."),
        dialog.get());
    text->setObjectName(QStringLiteral("laMinergieWorkbook"));
    text->setWordWrap(true);
    // The toolkit's dialog is laid out in a grid, where the text takes a new row across all
    // columns; with another layout it is appended, and with none it is placed in no layout.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(text, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog->layout())
        dialog->layout()->addWidget(text);
    return dialog;
}

bool ExportMinergieWorkbook(QWidget* parent, const TdmReport3SIA380& report,
                            const TElemBuilding& building, const QString& workbook)
{
    QString file = workbook;
    if (file.isEmpty()) {
        const std::unique_ptr<QFileDialog> dlgOpenMinergie = NewMinergieWorkbookDialog(parent);
        // Cancelling, or accepting without a file, ends the export with false and shows nothing.
        if (dlgOpenMinergie->exec() != QDialog::Accepted || dlgOpenMinergie->selectedFiles().isEmpty())
            return false;
        file = dlgOpenMinergie->selectedFiles().constFirst();
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner export returns a string, and an empty one counts as not filled.
        const bool done = !ExportMinergieWorkbook(report, building, file).isEmpty();
        // Override cursors stack, so the cursor is restored here on success and again in the
        // catch.
        QApplication::restoreOverrideCursor();
        return done;
    } catch (const EHelvora& e) {
        QApplication::restoreOverrideCursor();
        // The message goes to the sink, and the export then returns false.
        MessageSink()(e.message());
    }
    return false;
}
