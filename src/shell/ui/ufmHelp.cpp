/*
 * Shows the user guide in a dialog that holds a text browser and a close button. The constructor
 * builds the widgets, translates the form and then loads the guide, and AfterTranslate loads it
 * again after a change of language. ShowHelp reuses one window for as long as it exists, so
 * repeated calls bring that same window to the front.
 */
#include "ufmHelp.h"

#include "model/ui/uGuiTranslater.h"
#include "shell/udmHelvora.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TfmHelp::TfmHelp(TdmHelvora& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("fmHelp"));
    setWindowTitle(QStringLiteral("Aide"));
    // Closing deletes the dialog. ShowHelp's QPointer then turns null, so its next call builds a
    // new window.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    tbHelp = new QTextBrowser(this);
    tbHelp->setObjectName(QStringLiteral("tbHelp"));
    tbHelp->setOpenExternalLinks(true);
    layout->addWidget(tbHelp);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("bb__Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(760, 640);
    TGuiTranslater(dm.Translator()).TranslateForm(this);
    LoadGuide();
}

void TfmHelp::LoadGuide()
{
    const QString file = m_dm.HelpFileName();
    if (QFileInfo::exists(file)) {
        tbHelp->setSource(QUrl::fromLocalFile(file));
    } else {
        // Without the file, the browser shows the translated message with %s replaced by the path
        // that was looked for, so the user sees which file is missing.
        tbHelp->setPlainText(m_dm.Translate(QStringLiteral("HelpFileMissing"),
                                            QStringLiteral("Le fichier d'aide «\u00a0%s\u00a0» est introuvable."))
                                 .replace(QLatin1String("%s"), file));
    }
}

void TfmHelp::AfterTranslate(int /*language*/)
{
    LoadGuide();
}

TfmHelp* ShowHelp(TdmHelvora& dm, QWidget* parent)
{
    // A function-local static shared by every call, and QPointer clears itself when the dialog is
    // deleted on close. While the window lives, the dm and parent of later calls are not used.
    static QPointer<TfmHelp> open;
    if (!open)
        open = new TfmHelp(dm, parent);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}
