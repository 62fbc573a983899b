// Message boxes and file dialogs of the data module's port.
#include "uGuiShellPort.h"

#include "model/ui/uGuiTranslater.h"

#include "shell/udmHelvora.h"
#include "uProgramDir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

using window_texts::Tr;

} // namespace

// "a|*.x|b|*.*" gives "a;;b": the descriptions already name their patterns.
QString TGuiShellPort::DialogFilter(const QString& pipeFilter)
{
    // Splitting on '|' gives descriptions and patterns in turn, and the loop takes them in pairs.
    // A trailing description without a pattern is dropped, and an empty input gives an empty
    // filter.
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        // "*.*" becomes "*", the pattern that matches every name, including names without a dot.
        const QString pattern = parts.at(i + 1) == QLatin1String("*.*") ? QStringLiteral("*") : parts.at(i + 1);
        // For example "Tous les fichiers|*.*" becomes "Tous les fichiers (*)". A description that
        // has its own parentheses keeps them, with any "*.*" inside rewritten.
        if (!description.contains(u'('))
            description += QStringLiteral(" (") + pattern + u')';
        else
            description.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << description;
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// Projects and models are proposed in the user's documents folder.
QString StartFolder(const QString& folder, const QString& name = QString())
{
    // "bld" means the documents folder itself; any other kind gets a subfolder of it, so "mdl"
    // gives <documents>/mdl.
    const QString dir = folder == QLatin1String("bld") ? UserDocumentsDir()
                                                       : QDir(UserDocumentsDir()).filePath(folder);
    // The folder is created so that the dialog can open in it the first time; a failure here is
    // not checked.
    QDir().mkpath(dir);
    // Only the file name part of the suggestion is kept, so the file is always proposed inside the
    // start folder.
    return name.isEmpty() ? dir : QDir(dir).filePath(QFileInfo(name).fileName());
}

} // namespace

IShellPort::TAnswer TGuiShellPort::AskYesNoCancel(const QString& caption, const QString& text)
{
    const auto answer = QMessageBox::warning(m_owner, caption, text,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                             QMessageBox::Yes);
    // Any other result, such as closing the box with Escape, counts as cancel.
    return answer == QMessageBox::Yes ? anYes : answer == QMessageBox::No ? anNo : anCancel;
}

bool TGuiShellPort::AskYesNo(const QString& caption, const QString& text)
{
    // No is the default button, so Enter alone answers false.
    return QMessageBox::question(m_owner, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

int TGuiShellPort::BigMessage(const QString& caption, const QString& text, const QStringList& buttons,
                              int defaultIndex, int cancelIndex)
{
    // The box has no standard buttons. The caller's texts become action buttons in their given
    // order, so their indexes match those of buttons.
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, m_owner);
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons.at(i), QMessageBox::ActionRole);
        added << b;
        if (i == defaultIndex)
            box.setDefaultButton(b);
        if (i == cancelIndex)
            box.setEscapeButton(b);
    }
    box.exec();
    // Gives the index of the clicked button in buttons, or -1 when the box closed through none of
    // them. With an escape button set, Escape clicks it and gives cancelIndex.
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

void TGuiShellPort::ShowError(const QString& text)
{
    QMessageBox::critical(m_owner, QApplication::applicationName(), text);
}

QString TGuiShellPort::ProjectFilter()
{
    // The translated text carries "%s" for the extension, which is filled with "bld" before
    // conversion to the dialog's form.
    QString filter = Tr(QStringLiteral("DrelFilesFilter"),
                        QStringLiteral(u"Fichier bâtiment (*.%s)|*.%s|Tous les fichiers (*.*)|*.*"));
    filter.replace(QStringLiteral("%s"), QStringLiteral("bld"));
    return DialogFilter(filter);
}

std::unique_ptr<QFileDialog> TGuiShellPort::ProjectFileDialog(QWidget* owner, bool save, const QString& suggested)
{
    // The open dialog starts in the documents folder. A save uses an absolute suggestion as it is;
    // otherwise its file name is placed in that folder.
    const QString start = !save ? StartFolder(QStringLiteral("bld"))
        : QFileInfo(suggested).isAbsolute() ? suggested
                                            : StartFolder(QStringLiteral("bld"), suggested);
    // The title from the dictionary: the dialog speaks the program's
    // language even where Qt's catalogue of that language is missing or not
    // yet in place.
    const QString title = save ? Tr(QStringLiteral("DlgSaveProjectTitle"), QStringLiteral("Enregistrer le projet sous"))
                               : Tr(QStringLiteral("DlgOpenProjectTitle"), QStringLiteral("Ouvrir un projet"));
    auto dialog = std::make_unique<QFileDialog>(owner, title, start, ProjectFilter());
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(QStringLiteral("bld"));
        // Presets the name field with the full proposed path.
        dialog->selectFile(start);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

QString TGuiShellPort::AskSaveProjectFile(const QString& suggested)
{
    const auto dialog = ProjectFileDialog(m_owner, true, suggested);
    // An empty string means the dialog was cancelled or nothing was chosen; the unique_ptr
    // destroys the dialog on return.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().first();
}

QString TGuiShellPort::AskOpenProjectFile()
{
    const auto dialog = ProjectFileDialog(m_owner, false);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().first();
}

QString TGuiShellPort::AskOpenModelFile()
{
    // Gives an empty string on cancel. The filter "(*.mdl)" has no description of its own.
    return QFileDialog::getOpenFileName(
        m_owner, Tr(QStringLiteral("DlgOpenModelTitle"), QStringLiteral("Ouvrir un modèle")),
        StartFolder(QStringLiteral("mdl")), QStringLiteral("(*.mdl)"));
}

QString TGuiShellPort::AskSaveModelFile(const QString& suggested)
{
    QFileDialog dialog(m_owner, Tr(QStringLiteral("DlgSaveModelTitle"), QStringLiteral("Enregistrer le modèle sous")),
                       StartFolder(QStringLiteral("mdl"), suggested), QStringLiteral("(*.mdl)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mdl"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TGuiShellPort::ProcessEvents()
{
    // Runs the events waiting in the queue, so the window can repaint and take input while the
    // caller keeps working.
    QCoreApplication::processEvents();
}
