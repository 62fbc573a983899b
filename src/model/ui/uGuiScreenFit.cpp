#include "uGuiScreenFit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QStyle>
#include <QTableView>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

bool Framed(const QWidget* window);

QRect AvailableArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The main window's strip across the top of the screen comes to the
    // front whenever it is clicked: a window of its own beside it (an
    // editor; dialogs, tools and modal windows stay in front of it) keeps
    // below it, so that the strip never covers its title bar or its tabs.
    if (!Framed(window) || window->windowType() != Qt::Window || window->windowModality() != Qt::NonModal
        || window->objectName() == QLatin1String("fmMain"))
        return area;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || top->objectName() != QLatin1String("fmMain") || top->screen() != screen)
            continue;
        // Long shown: its frame is the one the window system tells.
        const QRect strip = top->frameGeometry();
        if (strip.intersects(area) && strip.top() <= area.top() + strip.height() / 2
            && strip.bottom() < area.center().y())
            area.setTop(strip.bottom() + 1);
    }
    return area;
}

// A window that a window manager frames: a top-level window with a title bar.
bool Framed(const QWidget* window)
{
    if (!window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
    case Qt::ForeignWindow:
    case Qt::CoverWindow: return false;
    default: return true;
    }
}

// The least frame of a framed window: a title bar in the bold face of title
// bars with room around it, a border beside and a handle below (a window
// manager's handle and border below take up to 8 pixels).
QMargins LeastFrame(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                               QFontMetrics(font).height() + 12);
    return QMargins(2, title, 2, 8);
}

// The frame the window system reports around the window: none before a
// window manager has framed it.
QMargins ReportedFrame(const QWidget* window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The frame's rectangle as the window will stand, with room for the frame
// a window manager draws (FrameMargins) where the window system tells less:
// before the window exists on the screen, its position is that of its frame.
QRect FrameRect(const QWidget* window)
{
    const QMargins frame = FrameMargins(window);
    if (!window->testAttribute(Qt::WA_WState_Created))
        return QRect(window->pos(), window->size().grownBy(frame));
    return window->geometry().marginsAdded(frame);
}

class TScreenFit : public QObject {
public:
    explicit TScreenFit(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
            Fit();
        return false;
    }

private:
    void Fit()
    {
        // The layout's minimum as it stands now (parts may just have stacked).
        if (QLayout* layout = m_window->layout())
            layout->activate();
        const QSize room = RoomOnScreen(m_window);
        const QSize size = m_window->size().boundedTo(room);
        if (size != m_window->size())
            m_window->resize(size);
        KeepOnScreen(m_window);
    }

    QWidget* m_window;
};

class TStretchColumns : public QObject {
public:
    TStretchColumns(QTableView* view, const QList<int>& columns, int minimum)
        : QObject(view), m_view(view), m_columns(columns), m_minimum(minimum)
    {
        QHeaderView* head = view->horizontalHeader();
        for (int c : columns)
            head->setSectionResizeMode(c, QHeaderView::Interactive);
        head->setStretchLastSection(false);
        view->viewport()->installEventFilter(this);
        connect(head, &QHeaderView::sectionResized, this, [this](int section) {
            if (!m_columns.contains(section))
                Fit();
        });
        connect(head, &QHeaderView::sectionCountChanged, this, [this] { Fit(); });
        Fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::Resize)
            Fit();
        return false;
    }

private:
    void Fit()
    {
        QHeaderView* head = m_view->horizontalHeader();
        int others = 0;
        int shared = 0;
        for (int c = 0; c < head->count(); ++c)
            if (head->isSectionHidden(c))
                continue;
            else if (m_columns.contains(c))
                ++shared;
            else
                others += head->sectionSize(c);
        if (shared == 0)
            return;
        const int width = std::max(m_minimum, (m_view->viewport()->width() - others) / shared);
        for (int c : m_columns)
            if (c < head->count() && !head->isSectionHidden(c) && head->sectionSize(c) != width)
                head->resizeSection(c, width);
    }

    QTableView* m_view;
    QList<int> m_columns;
    int m_minimum;
};

class TStackWhenNarrow : public QObject {
public:
    TStackWhenNarrow(QBoxLayout* parts, QWidget* window, int width, const QList<int>& stackedStretch)
        : QObject(window), m_parts(parts), m_window(window), m_width(width), m_stackedStretch(stackedStretch)
    {
        for (int i = 0; i < parts->count(); ++i)
            m_stretch.push_back(parts->stretch(i));
        window->installEventFilter(this);
        Follow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            Follow();
        return false;
    }

private:
    void Follow()
    {
        // The screen decides too: side by side, the parts may need more
        // than the window may take there.
        const bool narrow = m_window->width() < m_width || RoomOnScreen(m_window).width() < m_width;
        const QBoxLayout::Direction direction = narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (!m_parts || m_parts->direction() == direction)
            return;
        m_parts->setDirection(direction);
        for (int i = 0; i < m_parts->count() && i < static_cast<int>(m_stretch.size()); ++i)
            m_parts->setStretch(i, direction == QBoxLayout::TopToBottom && i < m_stackedStretch.size()
                                       ? m_stackedStretch.at(i)
                                       : m_stretch[static_cast<size_t>(i)]);
    }

    QPointer<QBoxLayout> m_parts;
    QWidget* m_window;
    int m_width;
    std::vector<int> m_stretch;
    QList<int> m_stackedStretch;
};

} // namespace

QMargins FrameMargins(const QWidget* window)
{
    const QMargins reported = ReportedFrame(window);
    if (!Framed(window))
        return reported;
    const QMargins least = LeastFrame(window);
    return QMargins(std::max(reported.left(), least.left()), std::max(reported.top(), least.top()),
                    std::max(reported.right(), least.right()), std::max(reported.bottom(), least.bottom()));
}

QSize RoomOnScreen(const QWidget* window)
{
    const QMargins frame = FrameMargins(window);
    return AvailableArea(window).size().shrunkBy(frame);
}

void KeepOnScreen(QWidget* window)
{
    const QRect area = AvailableArea(window);
    const QRect was = FrameRect(window);
    QRect frame = was;
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != was.topLeft())
        MoveFrameTo(window, frame.topLeft());
}

void MoveFrameTo(QWidget* window, const QPoint& corner)
{
    // Before the window exists on the screen, the window manager frames it
    // at the position given; afterwards Qt places the frame it knows, and
    // the room of a frame still unknown, or of one larger than the window
    // system tells, is kept free above and beside the window.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->move(corner);
        return;
    }
    const QMargins room = FrameMargins(window);
    const QMargins told = ReportedFrame(window);
    window->move(corner + QPoint(room.left() - told.left(), room.top() - told.top()));
}

void ResizeWithinScreen(QWidget* window, const QSize& designed)
{
    window->resize(designed.boundedTo(RoomOnScreen(window)));
    static const char* const fitted = "helvoraScreenFit";
    if (!window->property(fitted).toBool()) {
        window->setProperty(fitted, true);
        new TScreenFit(window);
    }
}

void StretchColumn(QTableView* view, int column, int minimum)
{
    StretchColumns(view, {column}, minimum);
}

void StretchColumns(QTableView* view, const QList<int>& columns, int minimum)
{
    new TStretchColumns(view, columns, minimum);
}

void StackWhenNarrowerThan(QBoxLayout* parts, int width, const QList<int>& stackedStretch)
{
    QWidget* holder = parts->parentWidget();
    if (holder)
        new TStackWhenNarrow(parts, holder->window(), width, stackedStretch);
}
