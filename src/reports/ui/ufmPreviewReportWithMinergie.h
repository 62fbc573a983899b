#pragma once
// TfmPreviewReportWithMinergie: the report preview with the button that
// hands the results of a Minergie or Minergie-P justification (calculation
// types 2 and 3) to the Minergie workbook. The workbook link is installed by
// the program (SetMinergieWorkbookLink); without it the button says that
// the link is not available.
#include "ufmPreviewReport.h"

#include <functional>

class QPushButton;

class TfmPreviewReportWithMinergie : public TfmPreviewReport {
    Q_OBJECT
public:
    using TMinergieWorkbookLink = std::function<void(QWidget* parent)>;

    explicit TfmPreviewReportWithMinergie(int calcType, QWidget* parent = nullptr);

    static void SetMinergieWorkbookLink(TMinergieWorkbookLink link);
    static bool HasMinergieWorkbookLink();
    // The text shown while no link is installed.
    static QString LinkNotAvailableText();

    QPushButton* bbMinergie = nullptr;

private:
    void bbMinergieClick();
};
