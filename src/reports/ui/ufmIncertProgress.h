#pragma once
// TfmIncertProgress: the progress window of the uncertainty runs. It shows
// the runs on a bar (and "position/maximum" when asked), lets pending window
// messages run after each step so that its Cancel button is noticed, and
// answers false to the next step once the user has cancelled or closed it.
#include "reports/uUncertainty.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfmIncertProgress : public QDialog, public IUncertaintyProgress {
    Q_OBJECT
public:
    explicit TfmIncertProgress(QWidget* parent = nullptr);

    // Position 0, maximum 1000, cancel flag cleared, label empty.
    void Reset();
    void Start(int maximum, bool showCount) override;
    bool Step() override;
    void bb__CancelClick();

    bool Cancelled() const { return m_cancel; }
    QProgressBar* ProgressBar() const { return m_bar; }
    QLabel* ValueLabel() const { return laValue; }
    QPushButton* CancelButton() const { return bb__Cancel; }

protected:
    // Closing the window or Escape cancels the runs as the button does.
    void reject() override;
    // The window is as wide as its title needs.
    void changeEvent(QEvent* event) override;

private:
    QProgressBar* m_bar = nullptr;
    QLabel* laValue = nullptr;
    QPushButton* bb__Cancel = nullptr;
    bool m_cancel = false;
    bool m_showCount = false;
};
