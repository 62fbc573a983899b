/*
 * Builds a dialog for the proxy settings (server, port, and an optional user name and password)
 * and moves those five values between the stored settings and the fields. SetParams fills the
 * fields and GetParams reads them back. The authorisation check box enables or disables the two
 * credential fields. EditProxyParams runs the whole cycle: it reads the stored values, shows the
 * dialog over them and writes them back only when the user presses OK.
 */
#include "ufmProxyParams.h"

#include "shell/uProxyParams.h"
#include "shell/udmHelvora.h"
#include "model/ui/uGuiTranslater.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using window_texts::Head;

} // namespace

TfmProxyParams::TfmProxyParams(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmProxyParams"));
    setWindowTitle(QStringLiteral("Paramètres du Proxy"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edServer = new QLineEdit(this);
    edServer->setObjectName(QStringLiteral("edServer"));
    form->addRow(Head(this, "la__ProxyServer", "Nom du serveur"), edServer);
    edPort = new QSpinBox(this);
    edPort->setObjectName(QStringLiteral("edPort"));
    // The spin box covers the whole TCP port range, and 0 can be entered.
    edPort->setRange(0, 65535);
    edPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(Head(this, "la__ProxyPort", "Port du serveur"), edPort);
    layout->addLayout(form);

    ckBasicAuthentication = new QCheckBox(QStringLiteral("Paramètres d'autorisation"), this);
    ckBasicAuthentication->setObjectName(QStringLiteral("ck__ProxyAuthentication"));
    layout->addWidget(ckBasicAuthentication);
    auto* authForm = new QFormLayout;
    edUserName = new QLineEdit(this);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    authForm->addRow(Head(this, "la__ProxyUserName", "Identifiant"), edUserName);
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    authForm->addRow(Head(this, "la__ProxyPassword", "Mot de passe"), edPassword);
    layout->addLayout(authForm);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbOk->setObjectName(QStringLiteral("bb__Ok"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bbCancel->setObjectName(QStringLiteral("bb__cancel"));
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);

    connect(ckBasicAuthentication, &QCheckBox::toggled, this, &TfmProxyParams::AuthenticationChanged);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The starting state is no authorisation, port 80 and empty texts, so the credential fields
    // begin disabled.
    SetParams(false, 80, QString(), QString(), QString());
    // Translation runs only when the data module instance exists, after every widget has been
    // created and named. Without the instance, the French texts stay.
    if (TdmHelvora* dm = TdmHelvora::Instance())
        TGuiTranslater(dm->Translator()).TranslateForm(this);
    // The dialog is at least 360 pixels wide, or wider if the size hint asks for more.
    resize(std::max(360, sizeHint().width()), sizeHint().height());
}

void TfmProxyParams::SetParams(bool basicAuthentication, int port, const QString& server,
                               const QString& password, const QString& userName)
{
    edServer->setText(server);
    edPort->setValue(port);
    edUserName->setText(userName);
    edPassword->setText(password);
    ckBasicAuthentication->setChecked(basicAuthentication);
    // This call is needed because setChecked emits toggled only on a real change. For example,
    // setChecked(false) on a box that is already unchecked emits nothing, so the enabled state
    // would not be updated.
    AuthenticationChanged();
}

void TfmProxyParams::GetParams(bool& basicAuthentication, int& port, QString& server, QString& password,
                               QString& userName) const
{
    basicAuthentication = ckBasicAuthentication->isChecked();
    port = edPort->value();
    // Only the server name is trimmed. Spaces in the user name and password are kept as typed.
    server = edServer->text().trimmed();
    password = edPassword->text();
    userName = edUserName->text();
}

// Only the enabled state changes; the texts are not cleared, so unchecking and then re-checking
// the box restores them.
void TfmProxyParams::AuthenticationChanged()
{
    edUserName->setEnabled(ckBasicAuthentication->isChecked());
    edPassword->setEnabled(ckBasicAuthentication->isChecked());
}

bool EditProxyParams(bool& basicAuthentication, int& port, QString& server, QString& password,
                     QString& userName, QWidget* parent)
{
    // The caller's incoming values are overwritten by the stored settings before the dialog uses
    // them.
    ReadProxyParams(basicAuthentication, port, server, password, userName);
    TfmProxyParams dialog(parent);
    dialog.SetParams(basicAuthentication, port, server, password, userName);
    // On Cancel nothing is written, but the out-parameters already hold the stored values read
    // above.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.GetParams(basicAuthentication, port, server, password, userName);
    // The settings are stored only after OK, and with exactly the values that are returned.
    WriteProxyParams(basicAuthentication, port, server, password, userName);
    return true;
}
