#pragma once
// TfmContact: prepares an e-mail to the program's support (reason and
// platform in the subject and body) and shows the support's address.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The support contact shown by the window.
struct TSupportContact {
    QString Title;
    QString SubTitle;
    QString Address;
    QString Web;
    QString EMail;
    QString Tel;
    QString Fax;
};

class TfmContact : public QDialog {
    Q_OBJECT
public:
    explicit TfmContact(QWidget* parent = nullptr);
    // The program's support contact.
    static TSupportContact Support();
    // Fills the labels from the contact (the window shows the program's own).
    void ShowContact(const TSupportContact& contact);
    // The system the program runs on, with its version (the platform
    // proposed first).
    static QString RunningSystem();
    // The "mailto:" link of the chosen reason and platform.
    QString MailLink() const;
    void bbSendByMailClick();
    Q_INVOKABLE void AfterTranslate(int language);

    QLabel* laApplicationName = nullptr;
    QLabel* la__PrgVer = nullptr;
    QComboBox* cb__ReasonCB = nullptr;
    QComboBox* cb__ContactPlatform = nullptr;
    QLabel* laTitle = nullptr;
    QLabel* laSubTitle = nullptr;
    QLabel* laAddress = nullptr;
    QLabel* laWeb = nullptr;
    QLabel* laEMail = nullptr;
    QLabel* la__Tel = nullptr;
    QLabel* laTel = nullptr;
    QLabel* laFax = nullptr;
    QLabel* la__ContactFax = nullptr;
    QPushButton* bbSendByMail = nullptr;
    QPushButton* bb__cancel = nullptr;

private:
    QString m_versionText;
    QString m_email;
};
