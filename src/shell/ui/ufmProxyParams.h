#pragma once
// TfmProxyParams: the proxy of the online update (server, port, and the user
// name and password of a proxy that asks for them). EditProxyParams shows it
// over the stored settings and stores what the user confirms.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfmProxyParams : public QDialog {
    Q_OBJECT
public:
    explicit TfmProxyParams(QWidget* parent = nullptr);

    // Fills the fields; user name and password are usable only while the
    // authorisation box is checked (their texts are kept either way).
    void SetParams(bool basicAuthentication, int port, const QString& server, const QString& password,
                   const QString& userName);
    void GetParams(bool& basicAuthentication, int& port, QString& server, QString& password,
                   QString& userName) const;

    QLineEdit* edServer = nullptr;
    QSpinBox* edPort = nullptr;
    QCheckBox* ckBasicAuthentication = nullptr;
    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    void AuthenticationChanged();
};

// Reads the stored settings into the five values, shows the dialog over
// them, and on OK takes the dialog's values, stores them and returns true.
bool EditProxyParams(bool& basicAuthentication, int& port, QString& server, QString& password,
                     QString& userName, QWidget* parent = nullptr);
