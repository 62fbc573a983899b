/*
 * An application-wide event filter answers plain-text tooltip events with the tabbable hint
 * window, placed below and to the right of the cursor and kept on screen. A single-shot timer
 * hides it after HideTimeout; leaving the owning widget, a click, a key, the wheel or a
 * deactivation hides it sooner.
 */
#include "uGuiHints.h"

#include "model/ui/uGuiTabableHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

// With area (0,0)–(1919,1079), cursor y 1000 and a 300×150 hint at (1800,1020): right 2099 moves
// to 1919, so left becomes 1620; bottom 1169 moves to 998, two pixels above the cursor. The top
// check comes last, so it wins for a hint taller than the area.
QRect THintInstaller::KeptOnScreen(QRect hint, const QRect& area, int cursorY)
{
    if (!area.isValid())
        return hint;
    // A hint near the right edge (the logo at the end of the main window)
    // opens to the left of the cursor rather than running off the screen;
    // near the bottom edge it opens above the cursor.
    if (hint.right() > area.right())
        hint.moveRight(area.right());
    if (hint.left() < area.left())
        hint.moveLeft(area.left());
    if (hint.bottom() > area.bottom())
        hint.moveBottom(std::min(area.bottom(), cursorY - 2));
    if (hint.top() < area.top())
        hint.moveTop(area.top());
    return hint;
}

THintInstaller::THintInstaller()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(HideTimeout);
    connect(&m_timer, &QTimer::timeout, this, &THintInstaller::HideHint);
    qApp->installEventFilter(this);
}

THintInstaller::~THintInstaller()
{
    qApp->removeEventFilter(this);
    delete m_window.data();
}

void THintInstaller::HideHint()
{
    m_timer.stop();
    m_owner = nullptr;
    if (m_window)
        m_window->hide();
}

bool THintInstaller::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        const QString hint = widget ? widget->toolTip() : QString();
        // Empty or rich-text tooltips go through to Qt's own tooltip.
        if (hint.isEmpty() || Qt::mightBeRichText(hint))
            return false;   // the widget's own handling
        if (!m_window)
            m_window = new TTabableHintWindow();
        const QPoint cursor = static_cast<QHelpEvent*>(event)->globalPos();
        const QPoint at = cursor + QPoint(2, 20);
        int maxWidth = 400;
        QRect area;
        if (QScreen* screen = widget->screen()) {
            area = screen->availableGeometry();
            // A third of the screen, at least 200: 640 on a 1920-wide screen, 200 on a 540-wide
            // one, and 400 without a screen.
            maxWidth = std::max(200, area.width() / 3);
        }
        QRect rect = m_window->CalcHintRect(maxWidth, hint);
        rect.moveTopLeft(at);
        rect = KeptOnScreen(rect, area, cursor.y());
        m_window->ActivateHint(rect, hint);
        m_owner = watched;
        m_timer.start();
        return true;
    }
    case QEvent::Leave:
        if (watched == m_owner)
            HideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        if (m_window && m_window->isVisible())
            HideHint();
        break;
    default:
        break;
    }
    return false;
}
