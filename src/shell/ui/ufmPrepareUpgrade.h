#pragma once
// TfmPrepareUpgrade: the publisher's package tool. Page "New upgrade" lists
// the program files to pack (add by dropping files), the info text per
// language, the minimum build and the beta flag, and builds the signed
// package; page "Upgrades" lists the catalogue, whose entries' texts can be
// edited and whose entries can be deleted. Packages and catalogue are signed
// with the secret key file the publisher chooses; the key never leaves it.
#include "shell/uPrepareUpgrade.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableWidget;
class QTreeWidget;

class TfmPrepareUpgrade : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrepareUpgrade(QWidget* parent = nullptr);

    // Program name, version and languages; creates the info memos of both pages.
    void Setup(const QString& programName, int major, int minor, int build, int languageCount);
    void SetBaseFolder(const QString& folder);
    // The destination folder (the update folder); the catalogue is read from it.
    void SetDestination(const QString& folder);
    // Adds a file to the table (false when it is there already); a file
    // outside the program folder is refused with a message.
    bool AddFile(const QString& path);
    // Reads the secret key file; false with a message when it cannot be used.
    bool LoadSigningKey(const QString& fileName);

    TPrepareUpgrade& Tool() { return m_tool; }
    // Re-reads the catalogue and refreshes the list.
    void Refresh();

    void bbCreateItClick();
    void bbApplyClick();
    void bbDeleteClick();
    void bbKeyFileClick();
    void bbNewKeyClick();
    void bbOpenExplorerClick();
    void UpgradeSelected();

    // Shows a message (default: a message box); tests record it.
    std::function<void(const QString& text)> OnMessage;

    QTableWidget* grFileToUpgrade = nullptr;
    QPushButton* bbOpenExplorer = nullptr;
    QLineEdit* edKeyFile = nullptr;
    QPushButton* bbKeyFile = nullptr;
    QPushButton* bbNewKey = nullptr;
    QLabel* laPublicKey = nullptr;
    QSpinBox* edMinBldForUpdate = nullptr;
    QCheckBox* ckBeta = nullptr;
    QLabel* laDestinationFilename = nullptr;
    QPushButton* bbCreateIt = nullptr;
    QLineEdit* edDestination = nullptr;
    QTreeWidget* lvUpgrades = nullptr;
    QPushButton* bbDelete = nullptr;
    QPushButton* bbApply = nullptr;
    QStatusBar* sbStatus = nullptr;
    std::vector<QPlainTextEdit*> NewInfos;
    std::vector<QPlainTextEdit*> EntryInfos;

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RefreshFiles();
    void ShowMessage(const QString& text);
    void UpdateButtons();

    TPrepareUpgrade m_tool;
    QWidget* m_newInfoBox = nullptr;
    QWidget* m_entryInfoBox = nullptr;
};
