#pragma once
// TfmRoseVent: the compass picker. The caller sets the orientation (degrees:
// 0 north, 90 east, 180 south, 270 west), shows the window modally and reads
// the orientation back; a click on one of the eight directions sets it and
// closes the window, a click anywhere else closes it unchanged.
#include <QDialog>

class QLabel;
class QPushButton;

class TfmRoseVent : public QDialog {
    Q_OBJECT
public:
    explicit TfmRoseVent(QWidget* parent = nullptr);

    int Orientation() const { return m_orientation; }
    void SetOrientation(int degrees) { m_orientation = degrees; }
    // The caller's value as the window takes it: rounded to an integer.
    void SetOrientation(double degrees);

    // The eight directions, by their degrees (Tag).
    QPushButton* Direction(int degrees) const;

    QLabel* Image1 = nullptr;
    QPushButton* im0 = nullptr;
    QPushButton* im45 = nullptr;
    QPushButton* Im90 = nullptr;
    QPushButton* Im135 = nullptr;
    QPushButton* Im180 = nullptr;
    QPushButton* Im225 = nullptr;
    QPushButton* Im270 = nullptr;
    QPushButton* Im315 = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void laClick(QPushButton* image);
    int m_orientation = 0;
};
