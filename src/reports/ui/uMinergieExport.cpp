#include "uMinergieExport.h"

#include "reports/uMinergieWorkbook.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

void ShowMessageBox(const QString& text)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Helvora"), text);
}

std::function<void(const QString&)>& MessageSink()
{
    static std::function<void(const QString&)> sink = &ShowMessageBox;
    return sink;
}

} // namespace

void SetMinergieExportMessageSink(std::function<void(const QString&)> sink)
{
    MessageSink() = sink ? std::move(sink) : std::function<void(const QString&)>(&ShowMessageBox);
}

bool ExportMinergieWorkbook(QWidget* parent, const TdmReport3SIA380& report,
                            const TElemBuilding& building, const QString& workbook)
{
    QString file = workbook;
    if (file.isEmpty()) {
        QFileDialog dlgOpenMinergie(parent);
        dlgOpenMinergie.setObjectName(QStringLiteral("dlgOpenMinergie"));
        dlgOpenMinergie.setFileMode(QFileDialog::ExistingFile);
        dlgOpenMinergie.setAcceptMode(QFileDialog::AcceptOpen);
        dlgOpenMinergie.setNameFilter(QStringLiteral("Minergie (*.xlt *.xls)"));
        dlgOpenMinergie.setDefaultSuffix(QStringLiteral("xls"));
        if (dlgOpenMinergie.exec() != QDialog::Accepted || dlgOpenMinergie.selectedFiles().isEmpty())
            return false;
        file = dlgOpenMinergie.selectedFiles().constFirst();
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool done = !ExportMinergieWorkbook(report, building, file).isEmpty();
        QApplication::restoreOverrideCursor();
        return done;
    } catch (const EHelvora& e) {
        QApplication::restoreOverrideCursor();
        MessageSink()(e.message());
    }
    return false;
}
