/*
 * Runs the software update wizard in three pages. The first is an introduction with proxy and
 * listing options. The second fetches the signed catalogue and lists the updates as radio buttons.
 * The third hands over to the updater. Entering the choice page downloads the catalogue and its
 * signature. Next on that page downloads the chosen package and its signature, checks them,
 * extracts the updater and takes the upgrade lock. Finish on the conclusion starts the updater.
 * While a transfer runs, the buttons are disabled and Cancel stops the transfer instead of
 * closing. m_ready marks an update ready with the lock held; paths that close without starting the
 * updater release the lock. RunUpgrade sets up the wizard and closes the main window once an
 * update is ready.
 */
#include "ufmUpgrade.h"

#include "shell/uProxyParams.h"
#include "shell/uUpgrade.h"
#include "shell/uUpgradeSignature.h"
#include "shell/udmHelvora.h"
#include "shell/ui/ufmPrepareUpgrade.h"
#include "shell/ui/ufmProxyParams.h"
#include "shell/ui/uUpgradeDownload.h"
#include "uProgramDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Size limits given to the downloader for the catalogue and for each signature file. A package is
// limited instead by the size its catalogue entry gives.
constexpr qint64 kMaxCatalogueBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxSignatureBytes = 1024;

const char kIntro[] =
    "Cet assistant recherche sur le site de l'éditeur les mises à jour du logiciel, télécharge celle "
    "que vous choisissez, en vérifie la signature puis lance son installation.\n\n"
    "Le logiciel se fermera pour que la mise à jour remplace ses fichiers\u00a0: enregistrez votre travail "
    "avant de continuer. Si votre accès à Internet passe par un proxy, indiquez ses paramètres "
    "ci-dessous.";
const char kConclusion[] = "La mise à jour n'a pas été préparée\u00a0: le logiciel reste inchangé.";

// Adds a trailing slash so that file names can be appended; an empty folder stays empty. For
// example, "/opt/app" becomes "/opt/app/".
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString PageKey(int id)
{
    // Translation key prefix of each page, indexed by the page id as TranslateTexts uses it.
    static const char* const names[] = {"wpWelcomeUpgrade", "wpVerifUpgrade", "wpFinishUpgrade"};
    return QString::fromLatin1(names[id]);
}

} // namespace

// Replaceable way of showing the wizard; by default it is a modal exec.
std::function<int(TfmUpgrade&)> TfmUpgrade::ShowModal = [](TfmUpgrade& wizard) { return wizard.exec(); };

TfmUpgrade::TfmUpgrade(QWidget* parent) : QWizard(parent), m_downloader(new TUpgradeDownloader(this))
{
    setObjectName(QStringLiteral("fmUpgrade"));
    setWindowTitle(QStringLiteral("Mise à jour du logiciel"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::HaveHelpButton, false);
    // The choice page offers Next or Finish, never both.
    setOption(QWizard::HaveNextButtonOnLastPage, false);
    setOption(QWizard::HaveFinishButtonOnEarlyPages, false);
    setButtonText(QWizard::BackButton, QStringLiteral("< &Précedante"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Suivante >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Terminer"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Annuler"));
    setButtonText(QWizard::CommitButton, QStringLiteral("&Suivante >"));

    // Introduction.
    wpWelcomeUpgrade = new TUpgradePage(this);
    wpWelcomeUpgrade->setObjectName(QStringLiteral("wpWelcomeUpgrade"));
    wpWelcomeUpgrade->setTitle(QStringLiteral("Mise à jour du logiciel"));
    wpWelcomeUpgrade->setSubTitle(QStringLiteral("Veullez lire avec attention cette introduction"));
    m_pageTitles[wpWelcomeUpgradeId] = QStringLiteral("Introduction");
    auto* welcome = new QVBoxLayout(wpWelcomeUpgrade);
    meIntroUpgrade = new QTextBrowser(wpWelcomeUpgrade);
    meIntroUpgrade->setObjectName(QStringLiteral("meIntroUpgrade"));
    meIntroUpgrade->setPlainText(QString::fromUtf8(kIntro));
    welcome->addWidget(meIntroUpgrade, 1);
    auto* proxyRow = new QHBoxLayout;
    bbProxyParams = new QPushButton(QStringLiteral("Paramètres proxy"), wpWelcomeUpgrade);
    bbProxyParams->setObjectName(QStringLiteral("bbProxyParams"));
    laProxyParams = new QLabel(wpWelcomeUpgrade);
    laProxyParams->setObjectName(QStringLiteral("laProxyParams"));
    proxyRow->addWidget(bbProxyParams);
    proxyRow->addWidget(laProxyParams, 1);
    welcome->addLayout(proxyRow);
    ckShowBeta = new QCheckBox(QStringLiteral("Afficher les versions Béta"), wpWelcomeUpgrade);
    ckShowBeta->setObjectName(QStringLiteral("ckShowBeta"));
    welcome->addWidget(ckShowBeta);
    ckShowAllUpgrades = new QCheckBox(QStringLiteral("Voir toute les mises à jour"), wpWelcomeUpgrade);
    ckShowAllUpgrades->setObjectName(QStringLiteral("ckShowAllUpgrades"));
    welcome->addWidget(ckShowAllUpgrades);
    paDeveloper = new QWidget(wpWelcomeUpgrade);
    paDeveloper->setObjectName(QStringLiteral("paDeveloper"));
    auto* developer = new QHBoxLayout(paDeveloper);
    developer->setContentsMargins(0, 0, 0, 0);
    edUpdateFolder = new QLineEdit(paDeveloper);
    edUpdateFolder->setObjectName(QStringLiteral("edUpdateFolder"));
    edUpdateFolder->setReadOnly(true);
    bbCreateUpdate = new QPushButton(QStringLiteral("Créer MAJ"), paDeveloper);
    bbCreateUpdate->setObjectName(QStringLiteral("bbCreateUpdate"));
    developer->addWidget(edUpdateFolder, 1);
    developer->addWidget(bbCreateUpdate);
    welcome->addWidget(paDeveloper);
    // The developer row stays hidden until SetUpdateFolder names an existing folder.
    paDeveloper->setVisible(false);
    setPage(wpWelcomeUpgradeId, wpWelcomeUpgrade);

    // Choice of the package.
    wpVerifUpgrade = new TUpgradePage(this);
    wpVerifUpgrade->setObjectName(QStringLiteral("wpVerifUpgrade"));
    wpVerifUpgrade->setTitle(QStringLiteral("Mise à jour du logiciel"));
    wpVerifUpgrade->setSubTitle(
        QStringLiteral("Selectionnez ci-dessous la mise à jour que vous voulez effectuer. Les mise à jour les plus "
                       "récente comprennent les précédantes."));
    m_pageTitles[wpVerifUpgradeId] = QStringLiteral("Recheche et choix des mise à jour");
    auto* verif = new QVBoxLayout(wpVerifUpgrade);
    sbUpgrades = new QScrollArea(wpVerifUpgrade);
    sbUpgrades->setObjectName(QStringLiteral("sbUpgrades"));
    sbUpgrades->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sbUpgradesContent"));
    // A hidden template button. Its position and height lay out the buttons ShowEntries creates,
    // and its width is their minimum width.
    rbFake = new QRadioButton(QStringLiteral("rbFake"), content);
    rbFake->setObjectName(QStringLiteral("rbFake"));
    rbFake->setGeometry(8, 8, 400, rbFake->sizeHint().height());
    rbFake->setVisible(false);
    la__NoUpdateAvaible =
        new QLabel(QStringLiteral("Il n'y a pas de mise à jour disponible pour votre version du logiciel"), content);
    la__NoUpdateAvaible->setObjectName(QStringLiteral("la__NoUpdateAvaible"));
    la__NoUpdateAvaible->setWordWrap(true);
    // Takes the same place as the template, because it is shown only when there are no entries.
    la__NoUpdateAvaible->setGeometry(8, 8, 420, 40);
    la__NoUpdateAvaible->setVisible(false);
    sbUpgrades->setWidget(content);
    verif->addWidget(sbUpgrades, 1);
    laProblem = new QLabel(wpVerifUpgrade);
    laProblem->setObjectName(QStringLiteral("laProblem"));
    laProblem->setWordWrap(true);
    laProblem->setStyleSheet(QStringLiteral("color: #b00000"));
    laProblem->setVisible(false);
    verif->addWidget(laProblem);
    // A search that failed can be run again, after the proxy settings when
    // they are the cause.
    paCheckFailed = new QWidget(wpVerifUpgrade);
    paCheckFailed->setObjectName(QStringLiteral("paCheckFailed"));
    auto* failedRow = new QHBoxLayout(paCheckFailed);
    failedRow->setContentsMargins(0, 0, 0, 0);
    bbRetry = new QPushButton(QStringLiteral("Réessayer"), paCheckFailed);
    bbRetry->setObjectName(QStringLiteral("bbRetry"));
    bbCheckProxy = new QPushButton(QStringLiteral("Paramètres proxy"), paCheckFailed);
    bbCheckProxy->setObjectName(QStringLiteral("bbCheckProxy"));
    failedRow->addWidget(bbRetry);
    failedRow->addWidget(bbCheckProxy);
    failedRow->addStretch(1);
    paCheckFailed->setVisible(false);
    verif->addWidget(paCheckFailed);
    setPage(wpVerifUpgradeId, wpVerifUpgrade);

    // Conclusion.
    wpFinishUpgrade = new TUpgradePage(this);
    wpFinishUpgrade->setObjectName(QStringLiteral("wpFinishUpgrade"));
    wpFinishUpgrade->setTitle(QStringLiteral("Fin de la mise à jour"));
    // A blank subtitle keeps the header band of the other pages.
    wpFinishUpgrade->setSubTitle(QStringLiteral(" "));
    m_pageTitles[wpFinishUpgradeId] = QStringLiteral("Fin de la mise à jour");
    auto* finish = new QVBoxLayout(wpFinishUpgrade);
    reConclusion = new QTextBrowser(wpFinishUpgrade);
    reConclusion->setObjectName(QStringLiteral("reConclusion"));
    reConclusion->setPlainText(QString::fromUtf8(kConclusion));
    finish->addWidget(reConclusion);
    wpFinishUpgrade->setFinalPage(true);
    setPage(wpFinishUpgradeId, wpFinishUpgrade);

    // Route map and transfer progress.
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("paRouteMap"));
    // Fixed width, so the route map does not change the page's width as its text changes.
    side->setFixedWidth(170);
    auto* sideLayout = new QVBoxLayout(side);
    laRouteMap = new QLabel(side);
    laRouteMap->setObjectName(QStringLiteral("laRouteMap"));
    laRouteMap->setWordWrap(true);
    laRouteMap->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    sideLayout->addWidget(laRouteMap, 1);
    pbTransfer = new QProgressBar(side);
    pbTransfer->setObjectName(QStringLiteral("pbTransfer"));
    pbTransfer->setVisible(false);
    sideLayout->addWidget(pbTransfer);
    setSideWidget(side);

    m_downloader->OnBegin = [this](qint64) {
        // A range of 0..0 turns the bar into a busy indicator until a total is known.
        pbTransfer->setRange(0, 0);
        pbTransfer->setValue(0);
        pbTransfer->setVisible(true);
    };
    m_downloader->OnProgress = [this](qint64 received, qint64 total) {
        if (total > 0) {
            // Progress in kilobytes keeps large packages within the bar's range.
            pbTransfer->setRange(0, int(total / 1024) + 1);
            pbTransfer->setValue(int(received / 1024));
        }
    };
    m_downloader->OnEnd = [this] { pbTransfer->setVisible(false); };

    connect(bbProxyParams, &QPushButton::clicked, this, &TfmUpgrade::bbProxyParamsClick);
    connect(bbCreateUpdate, &QPushButton::clicked, this, &TfmUpgrade::bbCreateUpdateClick);
    // Retry is ignored while a transfer runs.
    connect(bbRetry, &QPushButton::clicked, this, [this] {
        if (!m_transferring)
            LoadCatalogue();
    });
    connect(bbCheckProxy, &QPushButton::clicked, this, [this] {
        bool basic = false;
        int port = 80;
        QString server, password, user;
        // The proxy settings apply, and the search runs again, only when the proxy dialog is
        // accepted.
        if (!m_transferring && OnEditProxy && OnEditProxy(basic, port, server, password, user)) {
            ApplyProxy(basic, port, password, user, server);
            LoadCatalogue();
        }
    });
    // The side panel follows the current page.
    connect(this, &QWizard::currentIdChanged, this, [this] { UpdateRouteMap(); });

    OnError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    OnEditProxy = [this](bool& basic, int& port, QString& server, QString& password, QString& user) {
        return EditProxyParams(basic, port, server, password, user, this);
    };

    // The running program's name, folder, file and version decide which updates are listed and
    // where the package is stored.
    SetProgram(UpgradeProgramName(), ProgramDir(),
               QCoreApplication::applicationFilePath(), HELVORA_VERSION_MAJOR, HELVORA_VERSION_MINOR,
               HELVORA_VERSION_BUILD);
    UpdateRouteMap();
    resize(680, 460);
}

TfmUpgrade::~TfmUpgrade() = default;

void TfmUpgrade::SetProgram(const QString& name, const QString& folder, const QString& file, int major, int minor,
                            int build)
{
    m_programName = name;
    // The folder is converted to forward slashes and given a trailing slash.
    m_programFolder = WithSlash(QDir::fromNativeSeparators(folder));
    m_programFile = file;
    m_major = major;
    m_minor = minor;
    m_build = build;
}

void TfmUpgrade::SetUpdateFolder(const QString& folder)
{
    m_updateFolder = WithSlash(QDir::fromNativeSeparators(folder));
    edUpdateFolder->setText(m_updateFolder);
    // The developer row is shown only for a non-empty folder that exists.
    paDeveloper->setVisible(!m_updateFolder.isEmpty() && QFileInfo(m_updateFolder).isDir());
}

void TfmUpgrade::SetTranslate(TUpgradeTranslate translate)
{
    m_translate = std::move(translate);
}

void TfmUpgrade::SetDownloadBase(const QString& base)
{
    // The base is the URL prefix of the catalogue, the packages and their signatures, so it needs
    // a trailing slash.
    m_downloadBase = WithSlash(base);
}

QString TfmUpgrade::T(const QString& key, const QString& defaultText) const
{
    // Without a translate callback, the default text is used as it is.
    return m_translate ? m_translate(key, defaultText) : defaultText;
}

void TfmUpgrade::ApplyProxy(bool basicAuthentication, int port, const QString& password, const QString& userName,
                            const QString& server)
{
    m_downloader->ApplyProxy(basicAuthentication, port, password, userName, server);
    // The label shows server:port; for example, a server named "host" on port 8080 gives
    // "host:8080". A blank server clears the label.
    laProxyParams->setText(server.trimmed().isEmpty() ? QString() : server.trimmed() + u':' + QString::number(port));
}

void TfmUpgrade::showEvent(QShowEvent* event)
{
    // Runs only on the first show: it applies the saved proxy settings and translates the texts.
    if (!m_proxyShown) {
        m_proxyShown = true;
        bool basic = false;
        int port = 80;
        QString server, password, user;
        if (ReadProxyParams(basic, port, server, password, user))
            ApplyProxy(basic, port, password, user, server);
        TranslateTexts();
    }
    QWizard::showEvent(event);
}

void TfmUpgrade::TranslateTexts()
{
    // Each text is looked up by its key with the current text as the default, so an untranslated
    // key keeps the French text. The proxy button of the failure row copies the translated button
    // of the introduction, and the commit button copies Next.
    if (!m_translate)
        return;
    setWindowTitle(T(QStringLiteral("fmUpgrade_caption"), windowTitle()));
    bbProxyParams->setText(T(QStringLiteral("ProxyParams"), bbProxyParams->text()));
    bbCheckProxy->setText(bbProxyParams->text());
    bbRetry->setText(T(QStringLiteral("UpgRetry"), bbRetry->text()));
    la__NoUpdateAvaible->setText(T(QStringLiteral("NoUpdateAvaible"), la__NoUpdateAvaible->text()));
    setButtonText(QWizard::BackButton, T(QStringLiteral("Back"), buttonText(QWizard::BackButton)));
    setButtonText(QWizard::CancelButton, T(QStringLiteral("Cancel"), buttonText(QWizard::CancelButton)));
    setButtonText(QWizard::FinishButton, T(QStringLiteral("Finish"), buttonText(QWizard::FinishButton)));
    setButtonText(QWizard::NextButton, T(QStringLiteral("Next"), buttonText(QWizard::NextButton)));
    setButtonText(QWizard::CommitButton, buttonText(QWizard::NextButton));
    TUpgradePage* pages[] = {wpWelcomeUpgrade, wpVerifUpgrade, wpFinishUpgrade};
    for (int id = 0; id < 3; ++id) {
        const QString key = PageKey(id);
        m_pageTitles[id] = T(key + QStringLiteral("_caption"), m_pageTitles[id]);
        pages[id]->setTitle(T(key + QStringLiteral("_Htitle"), pages[id]->title()));
        // A blank subtitle, such as the conclusion's single space, is left untranslated.
        if (!pages[id]->subTitle().trimmed().isEmpty())
            pages[id]->setSubTitle(T(key + QStringLiteral("_Hsubtitle"), pages[id]->subTitle()));
    }
    ckShowBeta->setText(T(QStringLiteral("ckShowBeta"), ckShowBeta->text()));
    ckShowAllUpgrades->setText(T(QStringLiteral("ckShowAllUpgrades"), ckShowAllUpgrades->text()));
    meIntroUpgrade->setPlainText(T(QStringLiteral("meIntroUpgrade"), meIntroUpgrade->toPlainText()));
    reConclusion->setPlainText(T(QStringLiteral("reConclusion"), reConclusion->toPlainText()));
    UpdateRouteMap();
}

void TfmUpgrade::UpdateRouteMap()
{
    // Before the wizard has a page, currentId is -1 and is read as 0.
    const int current = qMax(0, currentId());
    QString html = QStringLiteral("<p>%1</p>")
                       .arg(T(QStringLiteral("PageNOfN"), QStringLiteral("Etape %1 sur %2"))
                                .arg(QString::number(current + 1), QString::number(3))
                                .toHtmlEscaped());
    // With current at 1 the panel shows "step 2 of 3", the middle title in bold and both a
    // previous and a next line. The first page has no previous line and the last has no next line.
    for (int id = 0; id < 3; ++id) {
        const QString title = m_pageTitles[id].toHtmlEscaped();
        html += id == current ? QStringLiteral("<p><b>%1</b></p>").arg(title) : QStringLiteral("<p>%1</p>").arg(title);
    }
    // The step named, then its title, set off as the language sets off a
    // colon.
    const QString step = T(QStringLiteral("RouteMapStep"), QStringLiteral(u"%1\u00a0: %2")).toHtmlEscaped();
    // The format is escaped first and then filled with texts that are already escaped, so the <i>
    // tags added here survive.
    const auto stepLine = [&step](const QString& which, const QString& title) {
        return QStringLiteral("<p>%1</p>")
            .arg(step.arg(QStringLiteral("<i>%1</i>").arg(which.toHtmlEscaped()), title.toHtmlEscaped()));
    };
    if (current > 0)
        html += stepLine(T(QStringLiteral("PreviousStep"), QStringLiteral("Etape précédente")), m_pageTitles[current - 1]);
    if (current < 2)
        html += stepLine(T(QStringLiteral("NextStep"), QStringLiteral("Etape suivante")), m_pageTitles[current + 1]);
    laRouteMap->setText(html);
}

QString TfmUpgrade::Problem() const
{
    return laProblem->text();
}

void TfmUpgrade::ShowProblem(const QString& text, bool alsoAsError)
{
    laProblem->setText(text);
    // An empty text hides the label and is never passed to OnError.
    laProblem->setVisible(!text.isEmpty());
    if (alsoAsError && !text.isEmpty() && OnError)
        OnError(text);
}

void TfmUpgrade::SetTransferring(bool on)
{
    m_transferring = on;
    const QWizard::WizardButton buttons[] = {QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton,
                                             QWizard::CommitButton};
    // Only buttons that were enabled are disabled and remembered. When the transfer ends, a button
    // the wizard had already disabled, such as Next with nothing chosen, stays disabled.
    if (on) {
        m_disabledButtons.clear();
        for (QWizard::WizardButton b : buttons)
            if (QAbstractButton* w = button(b); w && w->isEnabled()) {
                w->setEnabled(false);
                m_disabledButtons << b;
            }
        bbProxyParams->setEnabled(false);
        paCheckFailed->setEnabled(false);
    } else {
        for (QWizard::WizardButton b : m_disabledButtons)
            button(b)->setEnabled(true);
        m_disabledButtons.clear();
        bbProxyParams->setEnabled(true);
        paCheckFailed->setEnabled(true);
    }
}

void TfmUpgrade::ClearEntries()
{
    // Deletes the radio buttons of the last listing together with their entries. Both lists share
    // the same index.
    for (QRadioButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    m_entries.clear();
}

void TfmUpgrade::ShowCheckFailed(const QString& text)
{
    // The failure is shown on the page only, with the retry row, and not also as an error box.
    m_checkFailed = true;
    ShowProblem(text, false);
    paCheckFailed->setVisible(true);
}

void TfmUpgrade::LoadCatalogue()
{
    // Clears the previous list, problem and failure row before a new search. The signature is
    // fetched only when the catalogue came.
    ClearEntries();
    ShowProblem(QString(), false);
    m_catalogueRead = false;
    m_checkFailed = false;
    paCheckFailed->setVisible(false);
    const QString name = UpgradeCatalogueName(m_programName);
    SetTransferring(true);
    const TDownloadResult catalogue = m_downloader->Get(QUrl(m_downloadBase + name), kMaxCatalogueBytes);
    TDownloadResult signature;
    if (catalogue.Ok)
        signature = m_downloader->Get(QUrl(m_downloadBase + name + QStringLiteral(".sig")), kMaxSignatureBytes);
    SetTransferring(false);
    // Only a catalogue that was read tells that no update is available; a
    // search that got no catalogue says why, and can be run again.
    const QString failed = T(QStringLiteral("UpgCheckFailed"),
                             QStringLiteral("La recherche des mises à jour n'a pas abouti\u00a0: "));
    if (!catalogue.Ok) {
        ShowCheckFailed(failed + catalogue.Error);
    } else if (!signature.Ok && !signature.NotFound) {
        // The signature did not come (not "there is none"): the transfer failed.
        ShowCheckFailed(failed + signature.Error);
    } else {
        // A catalogue without its signature is refused like a badly signed one.
        QString error;
        TUpgradesXML accepted;
        if (AcceptCatalogue(catalogue.Data, signature.Ok ? signature.Data : QByteArray(), m_publicKey, accepted,
                            &error)) {
            m_catalogue = std::move(accepted);
            m_catalogueRead = true;
            // The listing reads the two check boxes, the version and the language as they are now.
            // Changing a box later takes effect only when the search runs again.
            m_entries = m_catalogue.ListUpgrades(ckShowBeta->isChecked(), ckShowAllUpgrades->isChecked(), m_major,
                                                 m_minor, m_build, m_languageIndex);
        } else {
            ShowCheckFailed(T(QStringLiteral("UpgradeRefused"), QStringLiteral("Mise à jour refusée\u00a0: ")) + error);
        }
    }
    // Runs in every case, so a failed search leaves an empty list.
    ShowEntries();
}

void TfmUpgrade::ShowEntries()
{
    QWidget* content = sbUpgrades->widget();
    la__NoUpdateAvaible->setVisible(m_catalogueRead && m_entries.empty());
    // Buttons are laid out in reverse order, entry 0 at the bottom. For example, with 3 entries
    // and the template at y 8 with height 20, row is 28, so entry 2 sits at 8, entry 1 at 36 and
    // entry 0 at 64.
    const int top = rbFake->y();
    const int row = rbFake->height() + top;
    const int count = int(m_entries.size());
    const QString disabledText =
        QStringLiteral(" (") +
        T(QStringLiteral("UpdateDisableBuild"),
          QStringLiteral("pas disponible, vous devez d'abord utilisé les mise à jour précédante")) +
        QLatin1Char(')');
    int width = rbFake->width();
    for (int i = 0; i < count; ++i) {
        const TUpgradeInfo2& entry = m_entries[size_t(i)];
        auto* button = new QRadioButton(content);
        button->setObjectName(QStringLiteral("rbUpgrade%1").arg(i));
        // An entry that needs a newer build than the running one is shown disabled, with an
        // explanation after its caption.
        const bool enabled = entry.upgrade.minbld <= m_build;
        button->setText(enabled ? entry.caption : entry.caption + disabledText);
        button->setToolTip(entry.info);
        button->setEnabled(enabled);
        // The width grows as buttons are made, so after the loop every button is resized to the
        // widest.
        width = qMax(width, button->sizeHint().width());
        button->setGeometry(rbFake->x(), top + (count - 1 - i) * row, width, rbFake->height());
        button->setVisible(true);
        // Toggling any button tells the choice page that its state changed.
        connect(button, &QRadioButton::toggled, wpVerifUpgrade, &TUpgradePage::Changed);
        m_buttons.push_back(button);
    }
    for (QRadioButton* b : m_buttons)
        b->resize(width, b->height());
    // The content is sized to hold every row, so the scroll area can scroll to all of them.
    content->setMinimumSize(rbFake->x() + width + 8, top + count * row);
    // The last enabled entry, which is the top button, is checked by default.
    for (int i = count - 1; i >= 0; --i)
        if (m_buttons[size_t(i)]->isEnabled()) {
            m_buttons[size_t(i)]->setChecked(true);
            break;
        }
    // Called even when no button exists, so the page updates its state after an empty or failed
    // search.
    wpVerifUpgrade->Changed();
}

int TfmUpgrade::CheckedEntry() const
{
    // A checked button that is disabled does not count; the result is -1 when no enabled button is
    // checked.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked() && m_buttons[i]->isEnabled())
            return int(i);
    return -1;
}

void TfmUpgrade::initializePage(int id)
{
    // Entering the choice page runs a new search every time, including after going Back to it.
    if (id == wpVerifUpgradeId)
        LoadCatalogue();
    QWizard::initializePage(id);
}

int TfmUpgrade::nextId() const
{
    switch (currentId()) {
    case wpWelcomeUpgradeId:
        return wpVerifUpgradeId;
    case wpVerifUpgradeId:
        // Without a usable choice the page has no next page. Next then becomes Finish, which done
        // turns into a cancel.
        return CheckedEntry() >= 0 ? wpFinishUpgradeId : -1;
    default:
        return -1;
    }
}

bool TfmUpgrade::validateCurrentPage()
{
    // No step is taken while a transfer runs. Returning false keeps the wizard on its page.
    if (m_transferring)
        return false;
    if (currentId() == wpVerifUpgradeId && CheckedEntry() >= 0)
        return PreparePackage();
    if (currentId() == wpFinishUpgradeId)
        return HandOver();
    return QWizard::validateCurrentPage();
}

bool TfmUpgrade::PreparePackage()
{
    const int index = CheckedEntry();
    if (index < 0)
        return false;
    ShowProblem(QString(), false);
    // A lock held from an earlier attempt, made before going Back, is released before a new
    // attempt.
    ReleaseUpgradeLock();
    m_ready = false;
    const TUpgradeInfo& entry = m_entries[size_t(index)].upgrade;
    const QString refused = T(QStringLiteral("UpgradeRefused"), QStringLiteral("Mise à jour refusée\u00a0: "));
    // The name is appended to the download base and used as a file name. An empty name, or one
    // containing a slash or backslash, is refused before any transfer.
    if (entry.name.isEmpty() || entry.name.contains(QLatin1Char('/')) || entry.name.contains(QLatin1Char('\\'))) {
        ShowProblem(refused + T(QStringLiteral("UpgCatalogueNoPackage"),
                                QStringLiteral("Le catalogue ne nomme aucun fichier de paquet pour cette mise à jour.")),
                    true);
        return false;
    }

    const QString folder = UpgradeDownloadFolder(m_programFolder);
    m_packageFile = folder + kUpdatePackageName;
    // A package left from an earlier run is removed before the new download.
    if (QFileInfo::exists(m_packageFile))
        QFile::remove(m_packageFile);
    SetTransferring(true);
    const TDownloadResult package =
        m_downloader->GetToFile(QUrl(m_downloadBase + entry.name), m_packageFile, entry.size);
    TDownloadResult signature;
    if (package.Ok)
        signature =
            m_downloader->Get(QUrl(m_downloadBase + entry.name + QStringLiteral(".sig")), kMaxSignatureBytes);
    SetTransferring(false);
    if (!package.Ok) {
        // A failed transfer leaves the wizard on its page; the reason is shown there.
        ShowProblem(package.Error, false);
        return false;
    }

    QString error;
    // A missing signature is passed as empty data. A refused package is deleted and the reason is
    // shown as an error too.
    if (!AcceptPackage(entry, m_packageFile, signature.Ok ? signature.Data : QByteArray(), m_publicKey, &error)) {
        QFile::remove(m_packageFile);
        ShowProblem(refused + error, true);
        return false;
    }

    // Without write access to the program folder the package is kept and the conclusion says where
    // it is. The wizard moves on with m_ready false, so Finish only closes.
    if (!FolderWritable(m_programFolder)) {
        reConclusion->setPlainText(
            T(QStringLiteral("UpgradeNeedsRights"),
              QStringLiteral("Le paquet de mise à jour a été enregistré sous %1. La mise à jour demande le droit "
                             "d'écrire dans le dossier du programme %2\u00a0: relancez-la avec ce droit."))
                .arg(QDir::toNativeSeparators(m_packageFile), QDir::toNativeSeparators(m_programFolder)));
        return true;
    }

    QString updater;
    try {
        // The updater is extracted into the program folder. An error thrown by the extraction is
        // shown, and the wizard stays on its page.
        updater = ExtractUpdater(m_packageFile, m_programFolder);
    } catch (const EHelvora& e) {
        ShowProblem(refused + e.message(), true);
        return false;
    }
    if (updater.isEmpty())
        return true;   // nothing to run: the wizard moves on, the program stays

    int errorNumber = 0;
    // Failed shows the error number, and HeldElsewhere asks the user to quit and run the update by
    // hand. Only Acquired lets the update go on.
    switch (AcquireUpgradeLock(m_programName, &errorNumber)) {
    case TUpgradeLock::Failed:
        ShowProblem(T(QStringLiteral("UnableToUpgrade"), QStringLiteral("Impossible d'executer la mise à jour\u00a0: "))
                        + QString::number(errorNumber),
                    true);
        return false;
    case TUpgradeLock::HeldElsewhere:
        ShowProblem(T(QStringLiteral("UnableToUpgrade2"),
                      QStringLiteral("Impossible d'executer la mise à jour\u00a0: quittez l'application et executez "
                                     "update.exe dans le dossier d'installation de l'application")),
                    true);
        return false;
    case TUpgradeLock::Acquired:
        break;
    }
    // From here the lock is held. HandOver or done releases it if the updater is not started.
    m_ready = true;
    reConclusion->setPlainText(T(QStringLiteral("UpgradeConclusion"),
                                 QStringLiteral("Le programme va maintenant redémarrer afin d'effectuer la mise à jour.")));
    return true;
}

bool TfmUpgrade::HandOver()
{
    // Without a ready update, Finish just closes.
    if (!m_ready)
        return true;
    if (StartUpdater(m_programFolder, UpgradeLockFile(m_programName), m_programFile))
        return true;
    // The updater did not start: the lock is released, the error is shown with code 3 and the
    // wizard stays open.
    m_ready = false;
    ReleaseUpgradeLock();
    if (OnError)
        OnError(T(QStringLiteral("UnableToUpgrade"), QStringLiteral("Impossible d'executer la mise à jour"))
                + QStringLiteral(" (3)"));
    return false;
}

void TfmUpgrade::done(int result)
{
    if (m_transferring) {
        // Cancel during a transfer stops the transfer; the wizard stays.
        m_downloader->Cancel();
        return;
    }
    // Finish closes with Cancel except on the conclusion page.
    if (result == QDialog::Accepted && currentId() != wpFinishUpgradeId)
        result = QDialog::Rejected;
    // Closing any other way after a package was made ready gives the lock back.
    if (result != QDialog::Accepted && m_ready) {
        m_ready = false;
        ReleaseUpgradeLock();
    }
    QWizard::done(result);
}

void TfmUpgrade::bbProxyParamsClick()
{
    bool basic = false;
    int port = 80;
    QString server, password, user;
    // The proxy settings apply only when the dialog is accepted.
    if (OnEditProxy && OnEditProxy(basic, port, server, password, user))
        ApplyProxy(basic, port, password, user, server);
}

void TfmUpgrade::bbCreateUpdateClick()
{
    TfmPrepareUpgrade tool(this);
    tool.SetDestination(m_updateFolder);
    tool.Setup(m_programName, m_major, m_minor, m_build, m_languageCount);
    // Entries are named relative to the folder that holds the program and
    // its files (the installation prefix for an installed program).
    tool.SetBaseFolder(UpgradePackageBase(m_programFolder, m_programFile));
    // Files the installation does not have are left out of the list.
    QStringList files{m_programFile};
    // The program file comes first, followed by the files given by SetFileList.
    files << m_fileList;
    for (const QString& file : files)
        if (QFileInfo(file).isFile())
            tool.AddFile(file);
    tool.exec();
}

void RunUpgrade(TdmHelvora& dm, QWidget* mainWindow)
{
    // If CloseProject fails, no wizard is shown.
    if (!dm.CloseProject(true))
        return;
    TfmUpgrade wizard(mainWindow);
    wizard.SetFileList(UpgradeFileList(ProgramDir(), QCoreApplication::applicationFilePath()));
    wizard.SetUpdateFolder(UpgradeLocalFolder(dm.UpgradePath()));
    wizard.SetLanguageCount(4);
    wizard.SetTranslate([&dm](const QString& key, const QString& text) { return dm.Translate(key, text); });
    wizard.SetLanguageIndex(dm.Translator().Language());
    wizard.SetDownloadBase(UpgradeDownloadBase(dm.UpgradePath()));
    wizard.SetPublicKey(UpgradePublicKey());
    TfmUpgrade::ShowModal(wizard);
    // A ready update closes the main window so that the updater can replace the program's files.
    if (wizard.UpdateReady() && mainWindow)
        mainWindow->close();
}
