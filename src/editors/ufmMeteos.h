#pragma once
// TfmMeteos: the read-only window that lists the climate stations of the
// library and shows the data of the selected one: design and mean
// temperature, region, situation, coordinates, altitude and the monthly table.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class TMeteo;
class TMeteoList;

class TfmMeteos : public QDialog {
    Q_OBJECT
public:
    explicit TfmMeteos(TMeteoList& library, QWidget* parent = nullptr);

    // The station of a list row (nullptr out of range).
    TMeteo* StationOfRow(int row) const;
    // Sorts the list on the given columns (0 country, 1 state, 2 name,
    // 3 reference), all in the direction of the first, letter case ignored.
    void SortOn(const QList<int>& columns, bool descending);
    // Shows the data of a station (nothing when null).
    void ShowStation(TMeteo* station);

    QTableWidget* grMeteos = nullptr;
    QTableWidget* sgMonthly = nullptr;
    QLabel* laTe_min = nullptr;
    QLabel* laTem = nullptr;
    QLabel* la__ClimRegion = nullptr;     // the titles of the two values below
    QLabel* la__ClimSituation = nullptr;
    QLabel* laClimRegion = nullptr;
    QLabel* laSituation = nullptr;
    QLabel* laLatitude = nullptr;
    QLabel* laLongitude = nullptr;
    QLabel* laAltitude = nullptr;
    QPushButton* bb__close = nullptr;

private:
    void RowChanged();
    TMeteoList& m_library;
    // The region and situation titles as translated, for the stations that
    // are not Italian.
    QString m_regionTitle;
    QString m_situationTitle;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

// Creates the climate window, shows it modally and frees it.
void ShowClimates(QWidget* parent = nullptr);
