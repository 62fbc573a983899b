#pragma once
// TfmOleMinergie: the window that lets the user complete the Minergie
// ventilation workbook. It opens the workbook in Calc's own window (mode 1:
// the working copy of the language, mode 2: the base workbook copy), tells
// the user to complete, save and close it, and closes by itself once Calc has
// ended; the event loop keeps running meanwhile. "Abandonner" ends Calc
// (unsaved changes are lost) and closes the window.
//
// Calc runs with a user profile of the program's own, so that it is a
// separate instance that ends when the user closes it, whatever other Calc
// windows the user has open.
#include "ufmZoneHeated.h"

#include <QDialog>

class QLabel;
class QProcess;
class QPushButton;
class TElemZoneHeated;

class TfmOleMinergie : public QDialog {
    Q_OBJECT
public:
    explicit TfmOleMinergie(QWidget* parent = nullptr);
    ~TfmOleMinergie() override;

    void SetZone(TElemZoneHeated* zone) { m_zone = zone; }
    TElemZoneHeated* Zone() const { return m_zone; }
    // 1 the working copy, 2 the base workbook copy.
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    void SetLanguage(int language) { m_language = language; }

    // The workbook shown (set by FormShow).
    const QString& Document() const { return m_document; }
    // Why Calc could not show the workbook; empty when it did.
    const QString& Error() const { return m_error; }
    bool CalcRunning() const;

    // Starts Calc on the document; on failure keeps the message in Error and
    // closes the window.
    void FormShow();
    // Ends Calc and closes the window.
    void reject() override;

    // The Calc program the window starts (tests put a stand-in); empty goes
    // back to the installed Calc.
    static void SetCalcProgram(const QString& program);

    QLabel* laInfo = nullptr;
    QLabel* laDocument = nullptr;
    QPushButton* buAbandon = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StopCalc();
    void Fail(const QString& message);

    TElemZoneHeated* m_zone = nullptr;
    int m_mode = 1;
    int m_language = 0;
    bool m_shown = false;
    QString m_document;
    QString m_error;
    QProcess* m_calc = nullptr;
};

// The workbook exchange of the Minergie button: a headless Calc writes the
// zone's values into the working copy, TfmOleMinergie shows it, a headless
// Calc reads the results back.
TfmZoneHeated::TMinergieLink DefaultMinergieLink();
