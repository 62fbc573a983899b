#pragma once
// The window side of the data module's port: message boxes and file dialogs
// over the main window. The richer dialogs of the main-window work (the
// message dialog with its rich text, the object inspector) replace these
// simple forms later; the data module does not notice.
#include "shell/uShellPort.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFileDialog;

class TGuiShellPort : public IShellPort {
public:
    explicit TGuiShellPort(QWidget* owner) : m_owner(owner) {}

    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    int BigMessage(const QString& caption, const QString& text, const QStringList& buttons,
                   int defaultIndex, int cancelIndex) override;
    void ShowError(const QString& text) override;
    QString AskSaveProjectFile(const QString& suggested) override;
    QString AskOpenModelFile() override;
    QString AskSaveModelFile(const QString& suggested) override;
    void ProcessEvents() override;

    // The project open dialog (the main window's open command).
    QString AskOpenProjectFile();

    // The file filter of the project dialogs, from the translated text
    // "description|pattern|description|pattern".
    static QString ProjectFilter();
    // A file dialog filter from "description|pattern|description|pattern".
    static QString DialogFilter(const QString& pipeFilter);
    // The project dialog as the commands show it: to save (preset with the
    // suggested name) or to open.
    static std::unique_ptr<QFileDialog> ProjectFileDialog(QWidget* owner, bool save,
                                                          const QString& suggested = QString());

private:
    QPointer<QWidget> m_owner;
};
