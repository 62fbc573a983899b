/*
 * Builds a chart legend from child widgets. SetEntries makes, for each entry, a box holding a
 * colour swatch and a plain-text name, and adds it to a flow layout. The layout packs the boxes
 * into centred lines and reports its height for a given width, so a parent layout can give the
 * legend as many lines as its width needs. Each SetEntries call destroys the previous boxes before
 * building new ones, and NameLabels follows the current entries.
 */
#include "uGuiChartLegend.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

#include <algorithm>

namespace {

// Lays its items out left to right and starts a new line where the next
// item would not fit; each line is centred. Its height follows its width.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~TFlowLayout() override
    {
        // Only the layout items are deleted here; the widgets they hold are children of the parent
        // widget.
        while (QLayoutItem* item = TFlowLayout::takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // QList::value returns nullptr past the end, which tells QLayout there are no more items.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // The height is measured by the same routine that places the items, with placing turned off.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }
    // The widest single item is all the layout asks for; its height then comes from
    // heightForWidth.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        // The widest item on a line of its own.
        QSize size;
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Places the items (when place) and gives the height they take.
    int Arrange(const QRect& rect, bool place) const
    {
        const QRect area = rect.marginsRemoved(contentsMargins());
        // The gap between items is three average character widths of the parent's font, so the
        // layout must be installed on a widget first.
        const int gapX = 3 * QFontMetrics(parentWidget()->font()).averageCharWidth();
        const int gapY = 2;
        int y = area.y();
        qsizetype first = 0;
        while (first < m_items.size()) {
            // The items of this line.
            int width = m_items[first]->sizeHint().width();
            int height = m_items[first]->sizeHint().height();
            qsizetype end = first + 1;
            // Items are added to a line while they fit, and a line's first item stays on it even
            // when it is wider than the area. With an area of 200, a gap of 18 and items of 80, 70
            // and 60 px, the first line takes 80 + 18 + 70 = 168 and 60 starts a new line.
            while (end < m_items.size() && width + gapX + m_items[end]->sizeHint().width() <= area.width()) {
                width += gapX + m_items[end]->sizeHint().width();
                height = std::max(height, m_items[end]->sizeHint().height());
                ++end;
            }
            if (place) {
                // In that example the line starts 16 px in; an item wider than the area starts at
                // the left edge.
                int x = area.x() + std::max(0, (area.width() - width) / 2);
                for (qsizetype i = first; i < end; ++i) {
                    const QSize hint = m_items[i]->sizeHint();
                    // Each item is centred vertically within its line's height.
                    m_items[i]->setGeometry(QRect(QPoint(x, y + (height - hint.height()) / 2), hint));
                    x += hint.width() + gapX;
                }
            }
            y += height + gapY;
            first = end;
        }
        // The last line's trailing gap is removed; with no items the height is only the margins.
        return std::max(0, y - gapY - area.y()) + contentsMargins().top() + contentsMargins().bottom();
    }

    QList<QLayoutItem*> m_items;
};

} // namespace

TChartLegend::TChartLegend(QWidget* parent) : QWidget(parent)
{
    // Giving the layout this widget as parent installs it as the widget's layout, which then owns
    // it.
    new TFlowLayout(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TChartLegend::SetEntries(const QList<TEntry>& entries)
{
    QLayout* flow = layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        // Deleting the box also deletes its swatch and label, which are its children.
        delete item->widget();
        delete item;
    }
    m_names.clear();
    // The swatch is as high as the font's ascent, with half that as spacing.
    const int side = fontMetrics().ascent();
    int index = 0;
    for (const TEntry& entry : entries) {
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(side / 2);
        auto* swatch = new QFrame(box);
        swatch->setObjectName(QStringLiteral("paLegendColour%1").arg(index));
        swatch->setFixedSize(side, side);
        swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                                  .arg(entry.colour.name(), entry.colour.darker(150).name()));
        auto* name = new QLabel(entry.name, box);
        name->setObjectName(QStringLiteral("laLegend%1").arg(index));
        // Plain text keeps names containing markup characters as written.
        name->setTextFormat(Qt::PlainText);
        row->addWidget(swatch);
        row->addWidget(name);
        flow->addWidget(box);
        m_names << name;
        ++index;
    }
    // The layout is invalidated so that a parent recomputes the height the new entries need.
    flow->invalidate();
    updateGeometry();
}
