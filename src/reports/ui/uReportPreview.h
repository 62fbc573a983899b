#pragma once
// The hand-over of a report run to its preview: the composite of the run's
// calculation type and options, its layouts translated through the
// dictionary, shown in the preview window.
#include "reports/udmReport3SIA380.h"

class QWidget;

// The composed report of the run (its parts, or the models annex alone),
// translated in the current language, dated now. EFormatError for a layout
// that is missing or cannot be read.
TCompositeReport ComposeRunReport(TdmReport3SIA380& report, bool modelsOnly = false);
// Composes the report and shows it modally in TfmPreviewReportWithMinergie;
// a layout error is shown to the user.
void PreviewReport(TdmReport3SIA380& report, QWidget* parent, bool modelsOnly = false);
