#pragma once
// What a project shows is what its file holds: edits made the way the
// editor windows make them, then every figure of the kept calculation, of a
// full recalculation and of the project saved and reopened in a fresh data
// module, compared as text.
#include "../shell/ShellFixture.h"

#include <QRandomGenerator>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TElement;

namespace roundtrip {

// The kinds of edit a window can make.
enum TEditKind : int {
    ekRealValue,      // a real property, scaled within a plausible range
    ekListValue,      // one entry of a list of reals (layer widths, storeys)
    ekAdjacency,      // the situation of a surface, as the envelope window sets it
    ekRename,         // a new name (links are kept by name in the file)
    ekTextValue,      // a text property: more text after what it holds
    ekDuplicate,      // a copy of a surface or an item in its own parent
    ekDragToZone,     // such a copy dropped into another zone's or surface's window
    ekDelete,         // to the trash
    ekUndelete,       // back from the trash
    ekMakeModel,      // a model made of an element of any kind the library takes
    ekEditModel,      // a real property or a layer width of a model
    ekDropModel,      // a new instance of a model dropped into a window that takes it
    ekDetach,         // an instance detached from its model
    ekMaterial,       // a library material's conductivity
    ekGlazing,        // a library glazing's U value
    ekStation,        // the building's climate station
    ekCalcType,       // the calculation type (SBEM excepted)
    ekPeriod,         // the heating period
    ekLanguage,       // the program's language
    ekModelAdjacency, // a model's situation, as its window sets it
    ekResetToModel,   // an instance's own values dropped for its model's
    ekKindCount
};

// One edit: its kind and the draws that pick what it changes, resolved
// against the project when it is applied (so that a shorter list still
// means something).
struct TEdit {
    TEditKind Kind = ekRealValue;
    quint32 Pick = 0;
    quint32 Pick2 = 0;
    double Factor = 1;
};

std::vector<TEdit> RandomEdits(quint32 seed, int count);

// The project under edit: a data module of its own, with the sample
// libraries of the temporary program folder, that opens the project and
// makes the edits.
class TEditedProject {
public:
    explicit TEditedProject(const QString& folder);
    ~TEditedProject();
    TdmHelvora& Module() { return *m_dm; }
    TFakePort& Port() { return m_port; }
    TElement* Building() const;
    // Applies the edit; its description, or empty when nothing fitted.
    QString Apply(const TEdit& edit);
    // Every figure of the project as text: the checks, the balance of each
    // heated zone month by month, the temperatures of the unheated zones,
    // and the results document of the calculation type.
    QString Figures();

private:
    std::unique_ptr<TdmHelvora> m_dm;
    TFakePort m_port;
};

// Every figure as Figures gives it, worked out anew in a full pass over the
// project's tree (TFullPass): nothing kept for it is used (no kept figure,
// zone model, layer U, library look-up or station).
QString FullRecalculation(TEditedProject& project);

// What the project holds besides its figures, element by element in tree
// order (the models first): kind, name and guid, model, link, the link a
// trash cut with the cells it keeps inherited, a link lost at a reading, a
// wait for the adjacency, the marks, and every value as the file writes it
// ("." for an inherited one).
QString State(TEditedProject& project);

// Where the open project differs from what the project file holds, element
// block by element block (the models too): the values, which of them are
// inherited, the model, the link, the place in the trash and the name. Empty
// when all agree.
QString DifferencesFromFile(TEditedProject& project, const QString& file);

// The project files the program ships or its tests open: examples and every
// .bld below tests.
QStringList ProjectFilesOfTheSources();

// The first line where two figure texts differ, with both lines.
QString FirstDifference(const QString& a, const QString& b);

// Runs a list of edits from the start file; after each edit (or only after
// the last when lastOnly) compares the kept figures, a full recalculation
// and the project saved and reopened. Returns an empty text when they agree,
// else what differs (which edit, which figures) and fills `applied` with the
// descriptions of the edits made.
// failedAt receives the number of edits up to the first that shows it.
QString Check(const QString& folder, const QString& startFile, const std::vector<TEdit>& edits,
              bool lastOnly, QStringList* applied = nullptr, std::size_t* failedAt = nullptr);

// The shortest list found (removing edits one at a time) that still shows a
// difference.
std::vector<TEdit> Shrink(const QString& folder, const QString& startFile, std::vector<TEdit> edits);

} // namespace roundtrip
