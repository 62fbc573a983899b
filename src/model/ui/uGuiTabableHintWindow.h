#pragma once
// The hint window of the program: a small tool-tip window whose text may hold
// tab characters to align columns. Text is drawn word-wrapped with the tabs
// expanded, in the hint font with the face "Arial".
#include <QWidget>

class TTabableHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TTabableHintWindow(QWidget* parent = nullptr);

    QString HintText() const { return m_hint; }
    void SetHintText(const QString& hint);

    // The window rectangle (origin 0, 0) that hint needs at most maxWidth
    // pixels wide.
    QRect CalcHintRect(int maxWidth, const QString& hint) const;

    // Shows hint at rect (global coordinates).
    void ActivateHint(const QRect& rect, const QString& hint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hint;
};
