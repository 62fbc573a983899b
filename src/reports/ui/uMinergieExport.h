#pragma once
// The Minergie button of the report preview: asks for the Minergie workbook
// ("Minergie (*.xlt; *.xls)"), fills its interface sheet from the report
// tables of the last run and leaves it open in Calc for the user.
#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;
class TdmReport3SIA380;
class TElemBuilding;

// The open dialog of the workbook: its title and a line above the buttons say
// that it asks for the certification body's Minergie workbook, which the
// program does not ship.
std::unique_ptr<QFileDialog> NewMinergieWorkbookDialog(QWidget* parent);

// workbook: the file to fill; empty asks for it with the open dialog
// (cancelling ends the export). Calc not starting, a missing workbook or sheet
// are told to the user. Returns true when the workbook was filled and shown
// (only under the calculation types 2 and 3).
bool ExportMinergieWorkbook(QWidget* parent, const TdmReport3SIA380& report,
                            const TElemBuilding& building, const QString& workbook = QString());

// Where the messages go (tests replace the message box); nullptr restores it.
void SetMinergieExportMessageSink(std::function<void(const QString&)> sink);
