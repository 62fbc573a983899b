#pragma once
// TfmRecapitulation: how many elements of each kind the open project holds,
// each count beside the kind's picture; the panel prints as a picture.
#include <QDialog>

class QFrame;
class QLabel;
class TElemBuilding;

class TfmRecapitulation : public QDialog {
    Q_OBJECT
public:
    explicit TfmRecapitulation(TElemBuilding* building, QWidget* parent = nullptr);

    // Counts the tree again; nothing without building.
    void ShowCounts();
    // The count label of the summary row (in the order of RecapRows).
    QLabel* CountLabel(int row) const { return m_counts.value(row); }
    QImage PrintImage();
    void bb__PrintClick();

private:
    TElemBuilding* m_building = nullptr;
    QFrame* paMid = nullptr;
    QLabel* laNomProjet = nullptr;
    QList<QLabel*> m_counts;
    QList<QLabel*> m_images;
};
