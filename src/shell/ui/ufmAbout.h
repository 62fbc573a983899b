#pragma once
// TfmAbout: the about box, also the splash screen. A click anywhere closes
// it; CloseDelayed closes it once the given time has passed. It is hidden,
// not freed, when closed.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);
    // Shows the window: non-modal as the splash screen, else modal.
    void ShowAbout(bool splash);
    // The close button for a box opened from the menu, none on the splash.
    void PrepareShow(bool splash);
    // Closes the splash now when the loading took longer than the minimum
    // time it shows, else once that time has passed.
    void CloseDelayed(int elapsedMs);
    static constexpr int SplashMinimumMs = 3000;

    // The credits of the program, one value per line of "DataAbout"
    // (project lead, authors); a line without value is not shown.
    static QStringList Credits();
    // Texts of the current language: the version line and the credits.
    Q_INVOKABLE void AfterTranslate(int language);

    QLabel* laPrgVer = nullptr;
    QLabel* la__DataAbout = nullptr;
    // Closes the box opened from the menu; hidden on the splash screen.
    QPushButton* bb__close = nullptr;
    QTimer* tmCloseDelayed = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowTexts();
    QString m_versionText;
    QString m_creditHeads;
};
