// The modal picker of one seasonal efficiency.
#include "ufmEfficiencyPicker.h"

#include <QGridLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

TEfficiencyHotSpot::TEfficiencyHotSpot(int tag, const QString& printed, QWidget* parent)
    : QLabel(printed, parent), m_tag(tag)
{
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
}

void TEfficiencyHotSpot::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press stops it from reaching the picture underneath, which would otherwise
    // reject the dialog right after the hot spot's click.
    event->accept();
    emit clicked(m_tag);
}

TEfficiencyPicture::TEfficiencyPicture(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("imTable"));
    setFrameShape(QFrame::Box);
}

void TEfficiencyPicture::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from going on to the dialog, so only the picture's signal acts on
    // it.
    event->accept();
    emit clickedOutside();
}

TfmEfficiencyPicker::TfmEfficiencyPicker(const QString& objectName, const QString& caption, int width,
                                         int height, const TTable& table, bool formClickCloses,
                                         QWidget* parent)
    : QDialog(parent), m_formClickCloses(formClickCloses)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    // This is the starting size; once the grid is built it can be raised at the end of the
    // constructor, but never lowered.
    setFixedSize(width, height);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    laCaption = new QLabel(QStringLiteral("Cliccate sul valore scelto"), this);
    laCaption->setObjectName(QStringLiteral("laCaption"));
    layout->addWidget(laCaption, 0, Qt::AlignLeft | Qt::AlignTop);

    imTable = new TEfficiencyPicture(this);
    layout->addWidget(imTable, 1);
    auto* grid = new QGridLayout(imTable);
    grid->setSpacing(1);
    grid->setContentsMargins(2, 2, 2, 2);
    // Headings are plain labels: a click on them reaches the picture.
    for (int c = 0; c < table.ColumnHeadings.size(); ++c) {
        auto* heading = new QLabel(table.ColumnHeadings.at(c), imTable);
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, c);
    }
    // The C locale always prints a dot, whatever the system locale is: a tag of 85 with no printed
    // text shows as "0.85".
    const QLocale c = QLocale::c();
    for (int r = 0; r < table.RowHeadings.size(); ++r) {
        auto* heading = new QLabel(table.RowHeadings.at(r), imTable);
        heading->setWordWrap(true);
        grid->addWidget(heading, r + 1, 0);
        QList<TEfficiencyHotSpot*> row;
        // value(r) gives an empty list when Tags or Printed has fewer rows than RowHeadings, so
        // such a row has a heading and no hot spots.
        const QList<int>& tags = table.Tags.value(r);
        const QStringList printed = table.Printed.value(r);
        for (int k = 0; k < tags.size(); ++k) {
            const QString text = printed.value(k).isEmpty()
                ? c.toString(tags.at(k) / 100.0, 'f', 2) : printed.value(k);
            auto* spot = new TEfficiencyHotSpot(tags.at(k), text, imTable);
            spot->setObjectName(QStringLiteral("imHot_%1_%2").arg(QString::number(r), QString::number(k)));
            connect(spot, &TEfficiencyHotSpot::clicked, this, [this](int tag) { HotSpotClick(tag); });
            grid->addWidget(spot, r + 1, k + 1);
            row.append(spot);
            m_hotSpots.append(spot);
        }
        // m_grid rows follow the table rows, and its columns count only the value cells, starting
        // after the heading column, which is what HotSpot indexes.
        m_grid.append(row);
    }
    // Notes go below the last value row, one line each, spanning as many grid columns as there are
    // column headings.
    int line = static_cast<int>(table.RowHeadings.size()) + 1;
    for (const QString& note : table.Notes) {
        auto* label = new QLabel(note, imTable);
        label->setWordWrap(true);
        grid->addWidget(label, line++, 0, 1, static_cast<int>(table.ColumnHeadings.size()));
    }
    // reject() does not touch m_value, so the caller's preset value is kept.
    connect(imTable, &TEfficiencyPicture::clickedOutside, this, &QDialog::reject);
    // The table's headings are read whole: the window grows to hold them
    // where the table needs more than its usual size (a larger font).
    grid->setColumnStretch(0, 1);
    // Word-wrapped headings make the height depend on the width, so the height is measured at the
    // fixed width when the layout supports it.
    const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    setFixedSize(width, std::max(height, needed));
}

TEfficiencyHotSpot* TfmEfficiencyPicker::HotSpot(int row, int column) const
{
    if (row < 0 || row >= m_grid.size() || column < 0 || column >= m_grid.at(row).size())
        return nullptr;
    return m_grid.at(row).at(column);
}

void TfmEfficiencyPicker::HotSpotClick(int tag)
{
    // The tag is in whole per cent: 85 gives 0.85 before the dialog is accepted.
    m_value = tag / 100.0;
    accept();
}

void TfmEfficiencyPicker::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // When formClickCloses is false, a click on the form's margins is swallowed and the dialog
    // stays open.
    if (m_formClickCloses)
        reject();
}
