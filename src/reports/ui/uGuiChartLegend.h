#pragma once
// The legend of a chart as a row of widgets beside the chart view: each entry
// a colour swatch and the full name, the entries flowing onto as many centred
// lines as the width needs (a chart's own legend keeps one line and shortens
// the names to fit it).
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

class TChartLegend : public QWidget {
    Q_OBJECT
public:
    explicit TChartLegend(QWidget* parent = nullptr);

    struct TEntry {
        QString name;
        QColor colour;
    };
    // Replaces the entries (in the order given).
    void SetEntries(const QList<TEntry>& entries);
    // The name labels, in the order of the entries.
    const QList<QLabel*>& NameLabels() const { return m_names; }

private:
    QList<QLabel*> m_names;
};
