#pragma once
// What the main data module asks of the windows: questions, messages, file
// choices and the window services that the core cannot provide itself. The
// program's window library implements it; tests install a fake. While no
// port is installed the data module asks nothing: a question that must be
// answered before data could be lost is answered "cancel".
#include <QString>
#include <QStringList>

class TElement;

class IShellPort {
public:
    enum TAnswer { anYes, anNo, anCancel };

    virtual ~IShellPort() = default;

    // ---- Questions and messages ----
    // The warning "save changes?" with the buttons Yes, No and Cancel.
    virtual TAnswer AskYesNoCancel(const QString& caption, const QString& text) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& caption, const QString& text) = 0;
    // The rich message dialog with one button per text; the index of the
    // button pressed, -1 when the dialog was closed otherwise.
    virtual int BigMessage(const QString& caption, const QString& text, const QStringList& buttons,
                           int defaultIndex, int cancelIndex) = 0;
    virtual void ShowError(const QString& text) = 0;

    // ---- File choices (empty text: cancelled) ----
    // The project save dialog preset with a name; it asks before overwriting.
    virtual QString AskSaveProjectFile(const QString& suggested) = 0;
    virtual QString AskOpenModelFile() { return QString(); }
    virtual QString AskSaveModelFile(const QString& /*suggested*/) { return QString(); }

    // ---- Window services ----
    virtual void ShowObjectInspector() {}
    virtual void FreeObjectInspector() {}
    // The model selected in the object inspector's library; nullptr when none.
    virtual TElement* SelectedLibraryModel() { return nullptr; }
    // The calculation type was chosen from code (SBEM import).
    virtual void SelectCalcType(int /*calcType*/) {}
    // Lets pending window messages run (between the start-up loaders).
    virtual void ProcessEvents() {}
};
