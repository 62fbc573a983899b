/*
 * Composes a report run into its composite document and shows it in the preview window.
 * ComposeRunReport picks the full report or the models annex, translates it when the core offers a
 * translator, and stamps it with the current date and time; PreviewReport composes under a wait
 * cursor and turns a layout error into a warning.
 */
#include "uReportPreview.h"

#include "ufmPreviewReportWithMinergie.h"
#include "reports/uReportLayout.h"
#include "reports/uTranslaterForFastReport.h"
#include "uCoreServices.h"
#include "uErrors.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QMessageBox>

TCompositeReport ComposeRunReport(TdmReport3SIA380& report, bool modelsOnly)
{
    TCompositeReport composite = modelsOnly ? report.BuildModelsReport() : report.BuildCompositeReport();
    // With no core or no translator, a null translation is passed and the report keeps its
    // layouts' own text.
    TTranslater* translator = Core() ? Core()->Translater() : nullptr;
    TTranslaterForFastReport translation(translator);
    const QDateTime now = QDateTime::currentDateTime();
    report.ComposeReport(composite, translator ? &translation : nullptr, ReportLayoutDir(),
                         now.toString(QStringLiteral("dd.MM.yyyy")), now.toString(QStringLiteral("HH:mm")));
    return composite;
}

void PreviewReport(TdmReport3SIA380& report, QWidget* parent, bool modelsOnly)
{
    TCompositeReport composite;
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        composite = ComposeRunReport(report, modelsOnly);
        QGuiApplication::restoreOverrideCursor();
    } catch (const EHelvora& e) {
        // Restored here too, so a failed composition does not leave the wait cursor set behind the
        // warning.
        QGuiApplication::restoreOverrideCursor();
        QMessageBox::warning(parent, QApplication::applicationName(), e.message());
        return;
    }
    TfmPreviewReportWithMinergie window(composite.CalcType, parent);
    window.ShowReport(composite);
}
