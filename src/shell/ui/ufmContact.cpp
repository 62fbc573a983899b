/*
 * Shows a contact dialog with two tabs: a questionnaire (reason and operating system) and the
 * support's address, filled from Support. Sending builds a mailto link from the dialog's current
 * texts, hands it to the desktop's mail program, then accepts. The translated version head is
 * captured once after TranslateForm into m_versionText, and ShowContact appends the version to it.
 * AfterTranslate restores the send text and the first system entry after a change of language.
 */
#include "ufmContact.h"

#include "shell/udmHelvora.h"
#include "model/ui/uGuiTranslater.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using window_texts::Head;

} // namespace

QString TfmContact::RunningSystem()
{
    QString system = QSysInfo::prettyProductName();
    // On Linux a product name that lacks the kernel version gets ", Linux " and that version
    // appended.
    if (QSysInfo::kernelType() == QLatin1String("linux") && !system.contains(QSysInfo::kernelVersion()))
        system += QStringLiteral(", Linux ") + QSysInfo::kernelVersion();
    return system;
}

TfmContact::TfmContact(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmContact"));
    setWindowTitle(QStringLiteral("E-mail Contact"));
    auto* layout = new QVBoxLayout(this);
    laApplicationName = new QLabel(this);
    laApplicationName->setObjectName(QStringLiteral("laApplicationName"));
    QFont bold = laApplicationName->font();
    bold.setBold(true);
    laApplicationName->setFont(bold);
    layout->addWidget(laApplicationName);
    la__PrgVer = new QLabel(QStringLiteral("Prg Ver:"), this);
    la__PrgVer->setObjectName(QStringLiteral("la__PrgVer"));
    layout->addWidget(la__PrgVer);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcContact"));
    auto* questions = new QWidget(pages);
    questions->setObjectName(QStringLiteral("ts__ContactQuestions"));
    auto* form = new QFormLayout(questions);
    cb__ReasonCB = new QComboBox(questions);
    cb__ReasonCB->setObjectName(QStringLiteral("cb__ReasonCB"));
    cb__ReasonCB->addItems({QStringLiteral("Commercial"), QStringLiteral("Commentaire"), QStringLiteral("Bugs"),
                            QStringLiteral("Autre")});
    form->addRow(Head(questions, "la__ContactReason", "Raison du message\u00a0:"), cb__ReasonCB);
    cb__ContactPlatform = new QComboBox(questions);
    cb__ContactPlatform->setObjectName(QStringLiteral("cb__ContactPlatform"));
    // The first entry is the system the program runs on, with its version;
    // the others stand for a report sent from another computer.
    cb__ContactPlatform->addItems({RunningSystem(), QStringLiteral("Windows"), QStringLiteral("macOS"),
                                   QStringLiteral("Autre")});
    form->addRow(Head(questions, "la__ContactSystem", "Système d'exploitation\u00a0:"), cb__ContactPlatform);
    pages->addTab(questions, QStringLiteral("Questionnaire"));

    auto* support = new QWidget(pages);
    support->setObjectName(QStringLiteral("ts__ContactSupport"));
    auto* supportForm = new QFormLayout(support);
    auto label = [&](const QString& name) {
        auto* l = new QLabel(support);
        l->setObjectName(name);
        return l;
    };
    laTitle = label(QStringLiteral("laTitle"));
    laSubTitle = label(QStringLiteral("laSubTitle"));
    laAddress = label(QStringLiteral("laAddress"));
    laWeb = label(QStringLiteral("laWeb"));
    laWeb->setCursor(Qt::PointingHandCursor);
    // A click on the link opens it in the desktop's browser.
    laWeb->setOpenExternalLinks(true);
    laEMail = label(QStringLiteral("laEMail"));
    laTel = label(QStringLiteral("laTel"));
    laFax = label(QStringLiteral("laFax"));
    supportForm->addRow(laTitle);
    supportForm->addRow(laSubTitle);
    supportForm->addRow(laAddress);
    supportForm->addRow(laWeb);
    supportForm->addRow(Head(support, "la__ContactMail", "Mél\u00a0:"), laEMail);
    // Kept as a member so that ShowContact can hide it with an empty phone number.
    la__Tel = new QLabel(QStringLiteral("Tél\u00a0:"), support);
    la__Tel->setObjectName(QStringLiteral("la__Tel"));
    supportForm->addRow(la__Tel, laTel);
    la__ContactFax = Head(support, "la__ContactFax", "Fax\u00a0:");
    supportForm->addRow(la__ContactFax, laFax);
    pages->addTab(support, QStringLiteral("Support"));
    layout->addWidget(pages);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbSendByMail = new QPushButton(QStringLiteral("Envoyer"), this);
    bbSendByMail->setObjectName(QStringLiteral("bbSendByMail"));
    bb__cancel = new QPushButton(QStringLiteral("Annuler"), this);
    bb__cancel->setObjectName(QStringLiteral("bb__cancel"));
    buttons->addWidget(bbSendByMail);
    buttons->addWidget(bb__cancel);
    layout->addLayout(buttons);
    connect(bbSendByMail, &QPushButton::clicked, this, &TfmContact::bbSendByMailClick);
    // Cancel only rejects; nothing is sent.
    connect(bb__cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The version line keeps the head of the current language.
    if (TdmHelvora* dm = TdmHelvora::Instance())
        TGuiTranslater(dm->Translator()).TranslateForm(this);
    // Captured before ShowContact appends the version, so it holds the head alone and a later
    // ShowContact does not double the version.
    m_versionText = la__PrgVer->text();
    ShowContact(Support());
}

void TfmContact::AfterTranslate(int /*language*/)
{
    if (TdmHelvora* dm = TdmHelvora::Instance())
        bbSendByMail->setText(dm->TranslateKey(QStringLiteral("SendByMail"), QStringLiteral("Envoyer")));
    // The running system is named as the system names itself, in every
    // language.
    cb__ContactPlatform->setItemText(0, RunningSystem());
}

TSupportContact TfmContact::Support()
{
    // Tel and Fax are not set here, so ShowContact hides their rows when they are empty.
    TSupportContact c;
    c.Title = QStringLiteral("Drel");
    c.SubTitle = QStringLiteral("Support Helvora");
    c.Address = QStringLiteral("Drel\nSupport");
    c.Web = QStringLiteral("https://www.drel.example");
    c.EMail = QStringLiteral("support@drel.example");
    return c;
}

void TfmContact::ShowContact(const TSupportContact& contact)
{
    laApplicationName->setText(TdmHelvora::ProductNameVersion());
    la__PrgVer->setText(m_versionText + u' ' + TdmHelvora::VersionText());
    laTitle->setText(contact.Title);
    laSubTitle->setText(contact.SubTitle);
    laAddress->setText(contact.Address);
    // The escaped address is both the link's target and its text.
    laWeb->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(contact.Web.toHtmlEscaped()));
    laEMail->setText(contact.EMail);
    // Kept for MailLink, which builds the mailto address from it.
    m_email = contact.EMail;
    laFax->setText(contact.Fax);
    // Both the value and its head are hidden when there is no fax, and the same for the phone
    // below.
    laFax->setVisible(!contact.Fax.isEmpty());
    la__ContactFax->setVisible(!contact.Fax.isEmpty());
    laTel->setText(contact.Tel);
    laTel->setVisible(!contact.Tel.isEmpty());
    la__Tel->setVisible(!contact.Tel.isEmpty());
}

QString TfmContact::MailLink() const
{
    // Only the spaces of the application name become %20. The reason, the version line and the
    // platform are added as they stand, and %0d ends each line of the body. With reason "Bugs",
    // the subject is the encoded name followed by "%20Bugs".
    return QStringLiteral("mailto:") + m_email + QStringLiteral("?subject=")
        + QString(laApplicationName->text()).replace(u' ', QStringLiteral("%20")) + QStringLiteral("%20")
        + cb__ReasonCB->currentText() + QStringLiteral("&body=") + la__PrgVer->text() + QStringLiteral("%0d")
        + QStringLiteral("Platform:%20") + cb__ContactPlatform->currentText() + QStringLiteral("%0d%0d")
        + QStringLiteral("Commentaire:%0d%0d");
}

void TfmContact::bbSendByMailClick()
{
    // Tolerant parsing accepts the unencoded parts of the link.
    QDesktopServices::openUrl(QUrl(MailLink(), QUrl::TolerantMode));
    // The dialog closes without checking whether a mail program opened.
    accept();
}
