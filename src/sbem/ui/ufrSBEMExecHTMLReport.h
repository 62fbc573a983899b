#pragma once
// TfrmSBEMExecHTMLReport: one HTML page of an SBEM run in a viewer, with back
// and forward over the positions left by following links, printing, and a
// link that opens the page in the default browser.
#include <QStringList>
#include <QWidget>

class QLabel;
class QPrinter;
class QTextBrowser;
class QToolButton;
class QUrl;

class TfrmSBEMExecHTMLReport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSBEMExecHTMLReport(QWidget* parent = nullptr);

    // Reads the page (Windows-1252), readies it for the viewer and shows it.
    // False when the file cannot be read.
    bool LoadReport(const QString& fileName);
    // The page's title, trimmed.
    QString DocumentTitle() const;
    void PrintReport(QPrinter& printer);
    // The pages one after the other into one print (one file for a PDF
    // printer), each beginning on a new sheet.
    static void PrintReports(QPrinter& printer, const QList<TfrmSBEMExecHTMLReport*>& reports);
    void UpdateButtons();

    void GoBack();
    void GoForward();
    void FollowLink(const QUrl& link);

    QString FileName;
    QStringList History;     // scroll positions as decimal texts
    int HistoryIndex = -1;

    QTextBrowser* viewer = nullptr;
    QToolButton* bbBack = nullptr;
    QToolButton* bbForward = nullptr;
    QLabel* laOpenInBrowser = nullptr;

private:
    void ScrollTo(int index);
};
