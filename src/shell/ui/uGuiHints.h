#pragma once
// The hints of the program: while an installer lives, every widget's hint is
// shown in the tabbable hint window (tab characters align columns) and stays
// ten seconds, unless the mouse leaves, a key or a button is pressed first.
// Widgets that draw their own hints (item views) keep them.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include "model/ui/uGuiTabableHintWindow.h"

class THintInstaller : public QObject {
    Q_OBJECT
public:
    static constexpr int HideTimeout = 10000;   // ms

    THintInstaller();
    ~THintInstaller() override;

    // The window of the current hint (nullptr before the first).
    TTabableHintWindow* Window() const { return m_window; }
    const QTimer& HideTimer() const { return m_timer; }
    void HideHint();
    // The hint's rectangle moved into the screen's area, above the cursor
    // when there is no room below it.
    static QRect KeptOnScreen(QRect hint, const QRect& area, int cursorY);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TTabableHintWindow> m_window;
    QPointer<QObject> m_owner;   // the widget whose hint is shown
    QTimer m_timer;
};
