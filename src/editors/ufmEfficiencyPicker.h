#pragma once
// TfmEfficiencyPicker: the modal dialog in which the user picks one seasonal
// efficiency of the heating plant from its reference table. The table stands
// in a picture panel; every cell that holds a value is a hot spot (hand
// cursor) whose Tag is the value in whole per cent. A click on a hot spot sets
// the dialog's value to Tag / 100 and closes the dialog; a click elsewhere on
// the picture (or, unless the dialog says otherwise, on the form) closes it
// and leaves the value as the caller set it.
//
// The four dialogs (production, regulation, distribution, emission) differ
// only in their table, caption and size: see ufmProduzione, ufmRegolazione,
// ufmDistribuzione and ufmEmissione.
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

class QGridLayout;

// One clickable cell of the table.
class TEfficiencyHotSpot : public QLabel {
    Q_OBJECT
public:
    TEfficiencyHotSpot(int tag, const QString& printed, QWidget* parent = nullptr);
    int Tag() const { return m_tag; }
signals:
    void clicked(int tag);
protected:
    void mousePressEvent(QMouseEvent* event) override;
private:
    int m_tag;
};

// The picture of the table: a click that reaches it (outside the hot spots)
// closes the dialog.
class TEfficiencyPicture : public QFrame {
    Q_OBJECT
public:
    explicit TEfficiencyPicture(QWidget* parent = nullptr);
signals:
    void clickedOutside();
protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TfmEfficiencyPicker : public QDialog {
    Q_OBJECT
public:
    // The table: column headings (the first one heads the row headings),
    // then one row per entry of rowHeadings with one printed text and one
    // tag per column. An empty printed text shows the tag / 100.
    struct TTable {
        QStringList ColumnHeadings;
        QStringList RowHeadings;
        QList<QList<int>> Tags;
        QList<QStringList> Printed;
        QStringList Notes;          // lines printed under the table
    };

    TfmEfficiencyPicker(const QString& objectName, const QString& caption, int width, int height,
                        const TTable& table, bool formClickCloses, QWidget* parent = nullptr);

    double Value() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    QLabel* laCaption = nullptr;
    TEfficiencyPicture* imTable = nullptr;
    const QList<TEfficiencyHotSpot*>& HotSpots() const { return m_hotSpots; }
    // The hot spot of a table cell (row and column of the values), or nullptr.
    TEfficiencyHotSpot* HotSpot(int row, int column) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void HotSpotClick(int tag);

    double m_value = 0;
    bool m_formClickCloses;
    QList<TEfficiencyHotSpot*> m_hotSpots;
    QList<QList<TEfficiencyHotSpot*>> m_grid;
};
