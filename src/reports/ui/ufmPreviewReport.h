#pragma once
// TfmPreviewReport: the preview of a composed report with its toolbar: print
// (with the print dialog), PDF export, whole page, page width, first /
// previous / next / last page and the page number. It opens at page width.
#include <QDialog>
#include <QImage>

#include <map>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;
class QToolButton;
class TReportPages;
struct TCompositeReport;

class TfmPreviewReport : public QDialog {
    Q_OBJECT
public:
    explicit TfmPreviewReport(QWidget* parent = nullptr);
    ~TfmPreviewReport() override;

    // Attaches the report (the window keeps its own copy of the pages).
    // images: pictures that the report's rich text names.
    void SetReport(const TCompositeReport& report, const std::map<QString, QImage>& images = {});
    // Attaches it and shows the window modally.
    void ShowReport(const TCompositeReport& report);

    const TReportPages* Pages() const { return m_pages.get(); }
    int CurrentPage() const;   // 1-based
    int PageCount() const;
    void GoToPage(int page);
    // The file name proposed for the PDF: the report name + ".pdf" with
    // the characters that a file name cannot hold replaced by "_", control
    // characters dropped, shortened to what the file system takes.
    QString PdfFileName() const;
    // The folder the save dialog opens in: the project's.
    QString PdfFolder() const;
    // Writes the PDF; a failure is shown to the user and returns false.
    bool ExportToPdf(const QString& fileName);

    QToolButton* tb__Print = nullptr;
    QToolButton* tb__ExportToPDF = nullptr;
    QToolButton* tb__onePage = nullptr;
    QToolButton* tb__PageWidth = nullptr;
    QToolButton* tb__First = nullptr;
    QToolButton* tb__Previous = nullptr;
    QToolButton* tb__Next = nullptr;
    QToolButton* tb__last = nullptr;
    QToolButton* tb__Close = nullptr;
    QSpinBox* sePageNum = nullptr;
    QPrintPreviewWidget* frPreview = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    QToolBar* ToolBar() const { return m_toolBar; }

private:
    void BuildWindow();
    void UpdatePageNumber();
    void tb__PrintClick();
    void tb__ExportToPDFClick();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TReportPages> m_pages;
    QToolBar* m_toolBar = nullptr;
    bool m_settingUp = true;   // blocks the page-number handler meanwhile
};
