/*
 * Prepares signed upgrade packages and edits the catalogue of existing ones, as a view over the
 * tool object m_tool, which holds the signing key, the files to pack, the destination and the
 * catalogue. Setup must run first: it gives the tool the program's identity and builds one info
 * memo per language for the new package and for the selected catalogue entry. SetDestination and
 * each showing of the dialog reload the catalogue through Refresh, while AddFile and file drops
 * refill the file grid. Errors thrown by the tool as EHelvora go to the status bar or to
 * ShowMessage, and UpdateButtons gates Create, Apply and Delete on a loaded key.
 */
#include "ufmPrepareUpgrade.h"
#include "model/ui/uGuiScreenFit.h"

#include "model/ui/uGuiTranslater.h"

#include "shell/udmHelvora.h"

#include "shell/uUpgradeSignature.h"
#include "shell/uZip.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using window_texts::Tr;

// The head of the information texts of language i.
QString InfoHead(int language)
{
    // Languages 0 to 3 have their own head; any other index, such as 5, gives the generic head
    // followed by a space and "5".
    switch (language) {
    case 0: return Tr("UpgradeInfoFr", "Information de la mise à jour, français");
    case 1: return Tr("UpgradeInfoDe", "Information de la mise à jour, allemand");
    case 2: return Tr("UpgradeInfoEn", "Information de la mise à jour, anglais");
    case 3: return Tr("UpgradeInfoIt", "Information de la mise à jour, italien");
    default: return Tr("UpgradeInfoOther", "Information de la mise à jour, langue") + u' ' + QString::number(language);
    }
}

} // namespace

// Lays out the key row, two tabs (a new package, and the existing upgrades) and a status bar. The
// two info boxes get empty form layouts that Setup fills later; drops are accepted on the whole
// dialog.
TfmPrepareUpgrade::TfmPrepareUpgrade(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPrepareUpgrade"));
    setWindowTitle(Tr("PrepareUpgrade", "Préparer une mise à jour"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(Tr("UpgradeKeyFile", "Fichier de la clé de signature"), this));
    edKeyFile = new QLineEdit(this);
    edKeyFile->setObjectName(QStringLiteral("edKeyFile"));
    // Read-only, so it changes only through LoadSigningKey, which clears it again when a key fails
    // to load.
    edKeyFile->setReadOnly(true);
    keyRow->addWidget(edKeyFile, 1);
    bbKeyFile = new QPushButton(Tr("UpgradeChooseKey", "Choisir..."), this);
    bbKeyFile->setObjectName(QStringLiteral("bbKeyFile"));
    keyRow->addWidget(bbKeyFile);
    bbNewKey = new QPushButton(Tr("UpgradeNewKey", "Nouvelle paire de clés..."), this);
    bbNewKey->setObjectName(QStringLiteral("bbNewKey"));
    keyRow->addWidget(bbNewKey);
    layout->addLayout(keyRow);
    laPublicKey = new QLabel(this);
    laPublicKey->setObjectName(QStringLiteral("laPublicKey"));
    // Selectable so the public key can be copied from the label.
    laPublicKey->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(laPublicKey);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcPages"));

    // New upgrade.
    auto* newPage = new QWidget(pages);
    auto* newLayout = new QVBoxLayout(newPage);
    auto* destinationRow = new QHBoxLayout;
    destinationRow->addWidget(new QLabel(Tr("UpgradeDestination", "Destination"), newPage));
    edDestination = new QLineEdit(newPage);
    edDestination->setObjectName(QStringLiteral("edDestination"));
    destinationRow->addWidget(edDestination, 1);
    newLayout->addLayout(destinationRow);
    auto* filesRow = new QHBoxLayout;
    filesRow->addWidget(
        new QLabel(Tr("UpgradeFiles", "Fichiers du paquet (déposez ici des fichiers du dossier du programme)"), newPage),
        1);
    bbOpenExplorer = new QPushButton(Tr("UpgradeOpenFolder", "Ouvrir le dossier"), newPage);
    bbOpenExplorer->setObjectName(QStringLiteral("bbOpenExplorer"));
    filesRow->addWidget(bbOpenExplorer);
    newLayout->addLayout(filesRow);
    // The three columns match the three fields RefreshFiles reads from the tool's file table; rows
    // come only from AddFile, hence no editing.
    grFileToUpgrade = new QTableWidget(0, 3, newPage);
    grFileToUpgrade->setObjectName(QStringLiteral("grFileToUpgrade"));
    grFileToUpgrade->setHorizontalHeaderLabels(
        {Tr("UpgradeLocalFile", "Fichier local"), Tr("UpgradeTargetFolder", "Dossier de destination"),
         Tr("UpgradeTargetName", "Nom de destination")});
    grFileToUpgrade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grFileToUpgrade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grFileToUpgrade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    grFileToUpgrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grFileToUpgrade->verticalHeader()->setVisible(false);
    newLayout->addWidget(grFileToUpgrade, 2);
    m_newInfoBox = new QWidget(newPage);
    // The box owns this form layout, and Setup casts box->layout() to QFormLayout, so the box must
    // keep this layout type.
    new QFormLayout(m_newInfoBox);
    newLayout->addWidget(m_newInfoBox, 2);
    auto* options = new QHBoxLayout;
    options->addWidget(
        new QLabel(Tr("UpgradeMinBuild", "Build minimal pour cette mise à jour (0 si aucun)"), newPage));
    edMinBldForUpdate = new QSpinBox(newPage);
    edMinBldForUpdate->setObjectName(QStringLiteral("edMinBldForUpdate"));
    // The label beside it says 0 means no minimum build.
    edMinBldForUpdate->setRange(0, 9999999);
    edMinBldForUpdate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    options->addWidget(edMinBldForUpdate);
    ckBeta = new QCheckBox(Tr("UpgradeBeta", "Mise à jour béta"), newPage);
    ckBeta->setObjectName(QStringLiteral("ckBeta"));
    options->addWidget(ckBeta);
    options->addStretch();
    newLayout->addLayout(options);
    auto* createRow = new QHBoxLayout;
    createRow->addWidget(new QLabel(Tr("UpgradePackageName", "Nom du paquet"), newPage));
    laDestinationFilename = new QLabel(newPage);
    laDestinationFilename->setObjectName(QStringLiteral("laDestinationFilename"));
    createRow->addWidget(laDestinationFilename, 1);
    bbCreateIt = new QPushButton(Tr("UpgradeCreate", "Créer"), newPage);
    bbCreateIt->setObjectName(QStringLiteral("bbCreateIt"));
    createRow->addWidget(bbCreateIt);
    newLayout->addLayout(createRow);
    pages->addTab(newPage, Tr("UpgradeNewPage", "Nouvelle mise à jour"));

    // Upgrades.
    auto* listPage = new QWidget(pages);
    auto* listLayout = new QVBoxLayout(listPage);
    lvUpgrades = new QTreeWidget(listPage);
    lvUpgrades->setObjectName(QStringLiteral("lvUpgrades"));
    // A flat list: Refresh adds one top-level row per catalogue item, and row positions are used
    // as catalogue indexes.
    lvUpgrades->setRootIsDecorated(false);
    lvUpgrades->setHeaderLabels({Tr("UpgradeVersion", "Version"), Tr("UpgradeBuild", "Build"),
                                 Tr("UpgradeLastFileDate", "Date du fichier le plus récent"),
                                 Tr("UpgradeCreationDate", "Date de création")});
    listLayout->addWidget(lvUpgrades, 1);
    m_entryInfoBox = new QWidget(listPage);
    new QFormLayout(m_entryInfoBox);
    listLayout->addWidget(m_entryInfoBox, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    bbDelete = new QPushButton(Tr("UpgradeDelete", "Effacer"), listPage);
    bbDelete->setObjectName(QStringLiteral("bbDelete"));
    bbApply = new QPushButton(Tr("UpgradeApply", "Appliquer"), listPage);
    bbApply->setObjectName(QStringLiteral("bbApply"));
    listButtons->addWidget(bbDelete);
    listButtons->addWidget(bbApply);
    listLayout->addLayout(listButtons);
    pages->addTab(listPage, Tr("UpgradeListPage", "Mises à jour"));
    layout->addWidget(pages, 1);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    layout->addWidget(sbStatus);

    connect(bbCreateIt, &QPushButton::clicked, this, &TfmPrepareUpgrade::bbCreateItClick);
    connect(bbApply, &QPushButton::clicked, this, &TfmPrepareUpgrade::bbApplyClick);
    connect(bbDelete, &QPushButton::clicked, this, &TfmPrepareUpgrade::bbDeleteClick);
    connect(bbKeyFile, &QPushButton::clicked, this, &TfmPrepareUpgrade::bbKeyFileClick);
    connect(bbNewKey, &QPushButton::clicked, this, &TfmPrepareUpgrade::bbNewKeyClick);
    connect(bbOpenExplorer, &QPushButton::clicked, this, &TfmPrepareUpgrade::bbOpenExplorerClick);
    connect(lvUpgrades, &QTreeWidget::itemSelectionChanged, this, &TfmPrepareUpgrade::UpgradeSelected);
    // The typed folder goes through the tool, which may change it; SetDestination then writes the
    // tool's form back into the field.
    connect(edDestination, &QLineEdit::editingFinished, this, [this] { SetDestination(edDestination->text()); });

    // Replacing OnMessage redirects every message that ShowMessage passes on; when it is empty,
    // ShowMessage shows nothing.
    OnMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    // Sets the three action buttons from the tool's key and file state before anything is loaded.
    UpdateButtons();
    ResizeWithinScreen(this, QSize(760, 620));
}

// Calling it again rebuilds both memo sets: with 4 languages first and 3 later, each box ends with
// three memos and three rows.
void TfmPrepareUpgrade::Setup(const QString& programName, int major, int minor, int build, int languageCount)
{
    m_tool.Setup(programName, major, minor, build, languageCount);
    auto fill = [&](QWidget* box, std::vector<QPlainTextEdit*>& memos, const QString& name) {
        // The old memos are deleted first, then the remaining rows, with their head labels, are
        // removed from the form.
        for (QPlainTextEdit* m : memos)
            delete m;
        memos.clear();
        auto* form = static_cast<QFormLayout*>(box->layout());
        while (form->rowCount() > 0)
            form->removeRow(0);
        for (int i = 0; i < languageCount; ++i) {
            auto* memo = new QPlainTextEdit(box);
            memo->setObjectName(name + QString::number(i));
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // A fixed height keeps each language to a compact row; the always-on scroll bar shows
            // when text is longer.
            memo->setFixedHeight(44);
            form->addRow(InfoHead(i), memo);
            memos.push_back(memo);
        }
    };
    fill(m_newInfoBox, NewInfos, QStringLiteral("meNewInfo"));
    fill(m_entryInfoBox, EntryInfos, QStringLiteral("meEntryInfo"));
    // Fills the new entry memos from the current selection and disables them when nothing is
    // selected.
    UpgradeSelected();
}

void TfmPrepareUpgrade::SetBaseFolder(const QString& folder)
{
    m_tool.SetBaseFolder(folder);
}

void TfmPrepareUpgrade::SetDestination(const QString& folder)
{
    m_tool.SetDestination(folder);
    // Written back only when the tool changed the text.
    if (edDestination->text() != m_tool.Destination())
        edDestination->setText(m_tool.Destination());
    // Reloads the catalogue list after the destination changes.
    Refresh();
}

// Returns what the tool reports; a thrown error becomes a message and false. The grid is refilled
// either way, so it always shows the tool's table.
bool TfmPrepareUpgrade::AddFile(const QString& path)
{
    bool added = false;
    try {
        added = m_tool.AddFile(path);
    } catch (const EHelvora& e) {
        ShowMessage(e.message());
    }
    RefreshFiles();
    return added;
}

// On an EHelvora from reading the file or setting the key, the tool's key is set to an empty array
// and the file field and label are cleared along with it. The result is whether the tool then
// holds a key.
bool TfmPrepareUpgrade::LoadSigningKey(const QString& fileName)
{
    try {
        const QByteArray secret = ReadSecretKeyFile(fileName);
        m_tool.SetSigningKey(secret);
        edKeyFile->setText(QDir::toNativeSeparators(fileName));
        laPublicKey->setText(QStringLiteral("Public key: ") + PublicKeyText(PublicKeyOfSecret(secret)));
    } catch (const EHelvora& e) {
        m_tool.SetSigningKey(QByteArray());
        edKeyFile->clear();
        laPublicKey->clear();
        ShowMessage(e.message());
    }
    UpdateButtons();
    return m_tool.HasSigningKey();
}

void TfmPrepareUpgrade::showEvent(QShowEvent* event)
{
    // The catalogue is reloaded every time the dialog is shown, before the base class shows it.
    Refresh();
    QDialog::showEvent(event);
}

// Clears the entry memos and the list, then rebuilds the list from ListItems. A catalogue load
// error only reaches the status bar, and the list is still filled with whatever the tool returns.
void TfmPrepareUpgrade::Refresh()
{
    for (QPlainTextEdit* m : EntryInfos)
        m->clear();
    lvUpgrades->clear();
    try {
        m_tool.LoadCatalogue();
    } catch (const EHelvora& e) {
        sbStatus->showMessage(e.message());
    }
    for (const TUpgradeListItem& item : m_tool.ListItems()) {
        auto* row = new QTreeWidgetItem(lvUpgrades, {item.caption, item.build, item.lastWrite, item.date});
        row->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
        // Removing ItemIsUserCheckable leaves the check box as a display of item.checked that the
        // user cannot toggle.
        row->setFlags(row->flags() & ~Qt::ItemIsEditable & ~Qt::ItemIsUserCheckable);
    }
    for (int c = 0; c < lvUpgrades->columnCount(); ++c)
        lvUpgrades->resizeColumnToContents(c);
    // The list was just cleared, so nothing is selected: the entry memos stay empty and disabled,
    // and Apply and Delete are disabled.
    UpgradeSelected();
}

// Sizes the grid to the tool's table and puts a new item in every cell; the field names must match
// the table's columns.
void TfmPrepareUpgrade::RefreshFiles()
{
    const TMemTable& files = m_tool.Files();
    grFileToUpgrade->setRowCount(files.rowCount());
    const QString fields[] = {QStringLiteral("localFilePath"), QStringLiteral("destinationRPath"),
                              QStringLiteral("DestinationFilename")};
    for (int row = 0; row < files.rowCount(); ++row)
        for (int c = 0; c < 3; ++c)
            grFileToUpgrade->setItem(row, c, new QTableWidgetItem(files.asText(row, fields[c])));
    UpdateButtons();
}

// Create needs a key and at least one file; Apply and Delete need a key and a selected upgrade.
void TfmPrepareUpgrade::UpdateButtons()
{
    const bool key = m_tool.HasSigningKey();
    bbCreateIt->setEnabled(key && m_tool.Files().rowCount() > 0);
    const bool selected = !lvUpgrades->selectedItems().isEmpty();
    bbApply->setEnabled(key && selected);
    bbDelete->setEnabled(key && selected);
}

void TfmPrepareUpgrade::UpgradeSelected()
{
    const QList<QTreeWidgetItem*> selected = lvUpgrades->selectedItems();
    // The row's top-level position is the catalogue index, because Refresh adds rows in ListItems
    // order.
    const int index = selected.isEmpty() ? -1 : lvUpgrades->indexOfTopLevelItem(selected.first());
    const TAUpgradesInfo infos = index >= 0 ? m_tool.EntryInfos(index) : TAUpgradesInfo();
    for (size_t i = 0; i < EntryInfos.size(); ++i) {
        // Memos beyond the entry's texts are cleared: with 4 memos and 2 texts, memos 2 and 3
        // become empty.
        EntryInfos[i]->setPlainText(int(i) < infos.size() ? infos.at(int(i)) : QString());
        EntryInfos[i]->setEnabled(index >= 0);
    }
    UpdateButtons();
}

void TfmPrepareUpgrade::ShowMessage(const QString& text)
{
    if (OnMessage)
        OnMessage(text);
}

// Gathers one info text per language memo, in language order. The label first shows the name the
// package should get from the newest file's date, and then the name CreatePackage returns.
void TfmPrepareUpgrade::bbCreateItClick()
{
    TAUpgradesInfo infos;
    for (QPlainTextEdit* m : NewInfos)
        infos << m->toPlainText();
    laDestinationFilename->setText(QFileInfo(m_tool.PackageFileName(m_tool.NewestFileDate())).fileName());
    try {
        const QString package = m_tool.CreatePackage(
            edMinBldForUpdate->value(), ckBeta->isChecked(), infos, [this](tZipFileEntry& entry, qint64 bytes) {
                sbStatus->showMessage(
                    QStringLiteral("Compressing %1 bytes %2").arg(QString::number(bytes), entry.FileName()));
            });
        laDestinationFilename->setText(QFileInfo(package).fileName());
        sbStatus->showMessage(QStringLiteral("%1 written and signed").arg(QFileInfo(package).fileName()));
    } catch (const EHelvora& e) {
        // On failure the progress text is removed so that it cannot read like a finished package.
        sbStatus->clearMessage();
        ShowMessage(e.message());
    }
    // Runs on success and on failure, so the list matches the catalogue on disk.
    Refresh();
}

// Writes the memo texts, one per language, back into the selected entry, found by its row
// position.
void TfmPrepareUpgrade::bbApplyClick()
{
    const QList<QTreeWidgetItem*> selected = lvUpgrades->selectedItems();
    if (selected.isEmpty())
        return;
    TAUpgradesInfo infos;
    for (QPlainTextEdit* m : EntryInfos)
        infos << m->toPlainText();
    try {
        m_tool.ApplyInfos(lvUpgrades->indexOfTopLevelItem(selected.first()), infos);
    } catch (const EHelvora& e) {
        ShowMessage(e.message());
    }
    Refresh();
}

// Removes the selected upgrade by its row position and reloads the list even when the tool throws.
void TfmPrepareUpgrade::bbDeleteClick()
{
    const QList<QTreeWidgetItem*> selected = lvUpgrades->selectedItems();
    if (selected.isEmpty())
        return;
    try {
        m_tool.DeleteUpgrade(lvUpgrades->indexOfTopLevelItem(selected.first()));
    } catch (const EHelvora& e) {
        ShowMessage(e.message());
    }
    Refresh();
}

void TfmPrepareUpgrade::bbKeyFileClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Secret signing key"));
    // A cancelled dialog returns an empty name and leaves the current key unchanged.
    if (!file.isEmpty())
        LoadSigningKey(file);
}

// Generates a pair and writes only the secret key; the public key shown is derived again from that
// file by LoadSigningKey. A generation or write error returns before the current key is touched.
void TfmPrepareUpgrade::bbNewKeyClick()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("New secret signing key"));
    if (file.isEmpty())
        return;
    try {
        QByteArray publicKey, secretKey;
        GenerateSigningKeyPair(publicKey, secretKey);
        WriteSecretKeyFile(file, secretKey);
    } catch (const EHelvora& e) {
        ShowMessage(e.message());
        return;
    }
    if (LoadSigningKey(file))
        ShowMessage(QStringLiteral("Keep %1 secret and outside the program. The program checks packages with the "
                                   "public key below: ship it as the file upgrade-key.pub beside the program, or "
                                   "build the program with HELVORA_UPGRADE_PUBLIC_KEY set to it:\n%2")
                        .arg(QDir::toNativeSeparators(file), laPublicKey->text()));
}

// Opens the base folder in the desktop's file manager and reports when that fails.
void TfmPrepareUpgrade::bbOpenExplorerClick()
{
    const QString folder = m_tool.BaseFolder();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowMessage(QStringLiteral("Unable to open %1").arg(QDir::toNativeSeparators(folder)));
}

void TfmPrepareUpgrade::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag that carries URLs is accepted; dropEvent later keeps only local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfmPrepareUpgrade::dropEvent(QDropEvent* event)
{
    // Each file is added separately, so each failure shows its own message and the grid is
    // refilled once per file.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            AddFile(url.toLocalFile());
    event->acceptProposedAction();
}
