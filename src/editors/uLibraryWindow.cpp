/*
 * Keeps the size and place of windows in the settings, right-aligns the number cells of grids and
 * builds hidden notes for the library windows. Placement is read and written through OpenSettings;
 * when that yields no settings, both calls do nothing.
 */
#include "uLibraryWindow.h"

#include <QLabel>

#include "shell/uShellSettings.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QWidget>

namespace {

QString GeometryKey(const char* formClass)
{
    return QStringLiteral("forms/") + QLatin1String(formClass) + QStringLiteral("/geometry");
}

} // namespace

void RestoreWindowPlacement(QWidget* window, const char* formClass)
{
    if (std::unique_ptr<QSettings> settings = OpenSettings()) {
        const QByteArray geometry = settings->value(GeometryKey(formClass)).toByteArray();
        if (!geometry.isEmpty())
            window->restoreGeometry(geometry);
    }
}

void SaveWindowPlacement(const QWidget* window, const char* formClass)
{
    if (std::unique_ptr<QSettings> settings = OpenSettings())
        settings->setValue(GeometryKey(formClass), window->saveGeometry());
}

void AlignNumbersRight(QTableWidget* grid)
{
    // The text must be an optional sign (plus, minus or the Unicode minus), then digits grouped by
    // apostrophes or spaces, then an optional decimal part after a point or comma. "-1'234.5" and
    // "12,75" match; "1e5" and "abc" do not. Each cell's text is trimmed before the match.
    static const QRegularExpression number(QStringLiteral("^[-+\\x{2212}]?\\d[\\d' ]*([.,]\\d+)?$"));
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* item = grid->item(r, c); item && number.match(item->text().trimmed()).hasMatch())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QLabel* EntryNote(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setVisible(false);
    return label;
}
