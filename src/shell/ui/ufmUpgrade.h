#pragma once
// TfmUpgrade: the online update wizard. It downloads the publisher's signed
// catalogue, offers the packages newer than the running program (newest
// first), downloads the chosen one with its signature, takes the updater out
// of it and, on Finish, starts the updater and lets the program close.
//
// Pages: wpWelcomeUpgrade (introduction, proxy, check boxes, the publisher's
// "Créer MAJ"), wpVerifUpgrade (one radio button per package),
// wpFinishUpgrade (conclusion). A route map on the left shows the steps and
// the progress of the running transfer.
#include "shell/uUpgradesXML.h"

#include <QByteArray>
#include <QStringList>
#include <QWizard>
#include <QWizardPage>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextBrowser;
class TUpgradeDownloader;
class TdmHelvora;

using TUpgradeTranslate = std::function<QString(const QString& key, const QString& defaultText)>;

// A wizard page whose Next/Finish choice the wizard recomputes on demand.
class TUpgradePage : public QWizardPage {
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    // Makes the wizard ask nextId() again (Next or Finish) and refresh its buttons.
    void Changed()
    {
        setFinalPage(false);
        emit completeChanged();
    }
};

class TfmUpgrade : public QWizard {
    Q_OBJECT
public:
    enum { wpWelcomeUpgradeId = 0, wpVerifUpgradeId = 1, wpFinishUpgradeId = 2 };

    explicit TfmUpgrade(QWidget* parent = nullptr);
    ~TfmUpgrade() override;

    // The running program: name (file name without extension), folder, file
    // and version. The constructor takes the running program's.
    void SetProgram(const QString& name, const QString& folder, const QString& file, int major, int minor,
                    int build);
    void SetFileList(const QStringList& files) { m_fileList = files; }
    // The publisher's update folder; the developer field and "Créer MAJ" are
    // shown only when it exists.
    void SetUpdateFolder(const QString& folder);
    QString UpdateFolder() const { return m_updateFolder; }
    void SetLanguageCount(int count) { m_languageCount = count; }
    void SetLanguageIndex(int index) { m_languageIndex = index; }
    void SetTranslate(TUpgradeTranslate translate);
    // The download base address (a "/" is added when missing).
    void SetDownloadBase(const QString& base);
    // The publisher's public key that signatures are checked with.
    void SetPublicKey(const QByteArray& publicKey) { m_publicKey = publicKey; }

    // Sets the proxy of every transfer and shows server + ":" + port.
    void ApplyProxy(bool basicAuthentication, int port, const QString& password, const QString& userName,
                    const QString& server);
    // Looks the window's texts up through the translate callback.
    void TranslateTexts();

    TUpgradeDownloader& Downloader() { return *m_downloader; }
    // The entries offered on the selection page, in catalogue order.
    const TAUpgradeInfo2& Entries() const { return m_entries; }
    const std::vector<QRadioButton*>& EntryButtons() const { return m_buttons; }
    // Set once the updater is extracted and the hand-over lock is held.
    bool UpdateReady() const { return m_ready; }
    // Where the last package was saved (empty before).
    QString PackageFile() const { return m_packageFile; }
    // The last problem shown on the selection page.
    QString Problem() const;
    // Whether the last search read a catalogue (only then does an empty
    // list mean that no update is available).
    bool CatalogueRead() const { return m_catalogueRead; }
    // Whether the last search failed (no answer, an error of the server or
    // the proxy, a catalogue refused): the page offers to try again.
    bool CheckFailed() const { return m_checkFailed; }

    // The steps of the wizard (run by its pages; public for the publisher's
    // tool and the tests).
    void LoadCatalogue();
    bool PreparePackage();
    bool HandOver();
    void bbProxyParamsClick();
    void bbCreateUpdateClick();

    // Shows the error of a failed step (default: a message box).
    std::function<void(const QString& text)> OnError;
    // Edits the proxy settings (default: the proxy dialog); true when confirmed.
    std::function<bool(bool&, int&, QString&, QString&, QString&)> OnEditProxy;
    // How RunUpgrade shows the wizard (default: modally); tests drive it.
    static std::function<int(TfmUpgrade&)> ShowModal;

    // Widgets named as the translation keys and tests know them.
    TUpgradePage* wpWelcomeUpgrade = nullptr;
    TUpgradePage* wpVerifUpgrade = nullptr;
    TUpgradePage* wpFinishUpgrade = nullptr;
    QTextBrowser* meIntroUpgrade = nullptr;
    QLabel* laProxyParams = nullptr;
    QPushButton* bbProxyParams = nullptr;
    QCheckBox* ckShowBeta = nullptr;
    QCheckBox* ckShowAllUpgrades = nullptr;
    QWidget* paDeveloper = nullptr;
    QLineEdit* edUpdateFolder = nullptr;
    QPushButton* bbCreateUpdate = nullptr;
    QScrollArea* sbUpgrades = nullptr;
    QRadioButton* rbFake = nullptr;
    QLabel* la__NoUpdateAvaible = nullptr;
    QLabel* laProblem = nullptr;
    QWidget* paCheckFailed = nullptr;
    QPushButton* bbRetry = nullptr;
    QPushButton* bbCheckProxy = nullptr;
    QTextBrowser* reConclusion = nullptr;
    QLabel* laRouteMap = nullptr;
    QProgressBar* pbTransfer = nullptr;

protected:
    void initializePage(int id) override;
    bool validateCurrentPage() override;
    int nextId() const override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    QString T(const QString& key, const QString& defaultText) const;
    void ShowProblem(const QString& text, bool alsoAsError);
    void ShowCheckFailed(const QString& text);
    void ClearEntries();
    void ShowEntries();
    void UpdateRouteMap();
    void SetTransferring(bool on);
    int CheckedEntry() const;

    TUpgradeDownloader* m_downloader = nullptr;
    TUpgradeTranslate m_translate;
    QString m_programName;
    QString m_programFolder;
    QString m_programFile;
    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
    QString m_downloadBase;
    QByteArray m_publicKey;
    int m_languageIndex = 0;
    int m_languageCount = 4;
    QString m_updateFolder;
    QStringList m_fileList;
    TUpgradesXML m_catalogue;
    TAUpgradeInfo2 m_entries;
    std::vector<QRadioButton*> m_buttons;
    bool m_ready = false;
    bool m_catalogueRead = false;
    bool m_checkFailed = false;
    bool m_transferring = false;
    bool m_proxyShown = false;
    QString m_packageFile;
    QString m_pageTitles[3];
    QList<QWizard::WizardButton> m_disabledButtons;
};

// The menu command: closes the project (stops when refused), shows the
// wizard over the program's settings and, when the update is ready
// afterwards, closes the main window so that the updater can take over.
void RunUpgrade(TdmHelvora& dm, QWidget* mainWindow);
