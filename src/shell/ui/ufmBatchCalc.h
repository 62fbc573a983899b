#pragma once
// TfmBatchCalc: the window of the batch calculation runner (the "batchtest"
// switch): the list of projects with their state, the log, and the buttons to
// run the list, to stop after the current project and to close. The runner
// itself is TBatchCalc; the log is the runner's, in the user's language.
#include "shell/uBatchCalc.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TfmBatchCalc : public QDialog {
    Q_OBJECT
public:
    // Columns of the list.
    enum { colFileName = 0, colNorm = 1, colNormValue = 2, colResult = 3 };

    TfmBatchCalc(TdmHelvora& dm, QWidget* parent = nullptr);
    ~TfmBatchCalc() override;

    // Clears the log and closes the open project with the usual question;
    // false when the user keeps it (the window must then not be shown).
    bool FormCreate();
    // Fills the list from "batchtest.txt" (nothing when it does not exist).
    void LoadList();
    void bbGoClick();
    void bbStopClick();
    // Appends a line to the log and lets pending messages run.
    void Log(const QString& text);

    TBatchCalc& Batch() { return m_batch; }
    bool Running() const { return m_batch.Running(); }
    // The image index of a list row: 0 waiting, 1 running, 2 done, 3 failed.
    int ImageIndex(int row) const;
    // Heads and buttons in the current language.
    Q_INVOKABLE void AfterTranslate(int language);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildWindow();
    void EntryChanged(int entry);
    void ShowRunButtons(bool running);
    // Where the list is read from, and whether it was found.
    void ShowListFile();
    // The calculation of a row in the user's language.
    QString NormShown(const TBatchEntry& entry) const;
    // The result column of an entry that ran, in the user's language.
    QString ResultShown(const TBatchEntry& entry) const;
    // The result of a row in its cell and, whole, in the cell's tooltip.
    void ShowResult(QTreeWidgetItem* item, const TBatchEntry& entry);
    // The norm column as wide as its longest name.
    void FitNormColumn();
    // Once a run has ended, the result column takes the room the window
    // gives (at least 150 pixels); the file names keep what they need of it,
    // up to what leaves the results that much.
    void FitResultColumn();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TdmHelvora& m_dm;
    TBatchCalc m_batch;
    bool m_listLoaded = false;
    QLabel* laListFile = nullptr;
    QTreeWidget* lvFiles = nullptr;
    QSplitter* m_splitter = nullptr;
    QPlainTextEdit* meInfo = nullptr;
    QPushButton* bbGo = nullptr;
    QPushButton* bbStop = nullptr;
    QPushButton* bbClose = nullptr;
};

// Prepares the runner (closing the open project with the usual question),
// fills its list and shows it, deleted on close. Null when the user kept the
// open project.
TfmBatchCalc* ShowBatchCalc(TdmHelvora& dm, QWidget* parent = nullptr);
