#include "uGuiHints.h"

#include "model/ui/uGuiTabableHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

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
        if (hint.isEmpty() || Qt::mightBeRichText(hint))
            return false;   // the widget's own handling
        if (!m_window)
            m_window = new TTabableHintWindow();
        const QPoint at = static_cast<QHelpEvent*>(event)->globalPos() + QPoint(2, 20);
        int maxWidth = 400;
        if (QScreen* screen = widget->screen())
            maxWidth = std::max(200, screen->availableGeometry().width() / 3);
        QRect rect = m_window->CalcHintRect(maxWidth, hint);
        rect.moveTopLeft(at);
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
