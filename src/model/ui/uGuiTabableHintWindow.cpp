/*
 * Shows a hint in a frameless tool-tip window. CalcHintRect measures the text with the same flags
 * that paintEvent draws it with, so the size it gives fits the drawn text; ActivateHint then
 * stores the text, places the window and shows it.
 */
#include "uGuiTabableHintWindow.h"

#include <QPainter>
#include <QToolTip>

namespace {

// Word wrap and tab stops; "&" is never a mnemonic in QPainter text. Leading
// alignment follows the reading order of the window.
constexpr int kTextFlags = Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

} // namespace

TTabableHintWindow::TTabableHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // The tool-tip font and palette give the window the platform's tool-tip look; only the family
    // is replaced.
    QFont hintFont = QToolTip::font();
    hintFont.setFamily(QStringLiteral("Arial"));
    setFont(hintFont);
    setPalette(QToolTip::palette());
    // Showing the hint never takes activation from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TTabableHintWindow::SetHintText(const QString& hint)
{
    m_hint = hint;
    update();
}

QRect TTabableHintWindow::CalcHintRect(int maxWidth, const QString& hint) const
{
    const QFontMetrics metrics(font());
    // With height 0 and word wrap, the text grows downward, so only the width is bounded by
    // maxWidth.
    QRect r = metrics.boundingRect(QRect(0, 0, maxWidth, 0), kTextFlags, hint);
    r.moveTopLeft(QPoint(0, 0));
    // The added pixels leave room for the 2-pixel inset that paintEvent gives the text; e.g. text
    // measured at 100 × 14 gives a 106 × 16 window.
    r.setWidth(r.width() + 6);
    r.setHeight(r.height() + 2);
    return r;
}

void TTabableHintWindow::ActivateHint(const QRect& rect, const QString& hint)
{
    SetHintText(hint);
    setGeometry(rect);
    show();
    raise();
}

void TTabableHintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setFont(font());
    const QRect textRect = rect().adjusted(2, 2, 0, 0);
    painter.drawText(textRect, kTextFlags, m_hint);
}
