#pragma once
// The kinds of import marks (TElement::ImportCheck) that tell what the SBEM
// engine is given in place of an imported file's values, beside the kinds
// declared with the element.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Values the SBEM engine is given computed in place of the file's: per value
// the file's key, the file's value, the value used and the reason
// (ikReason...).
inline constexpr const char* ikComputed = "Computed";
inline constexpr const char* ikReasonSystem = "System";                  // computed from the system's data
inline constexpr const char* ikReasonHorizontalRoof = "HorizontalRoof";  // a horizontal roof is flat
inline constexpr const char* ikReasonSystemType = "SystemType";          // what the system's type sends
// A zone the imported file gives no wall, roof or floor; the mark's second
// item, when there, says the file was read whole (else it ended early).
inline constexpr const char* ikNoEnvelope = "NoEnvelope";
inline constexpr const char* ikNoEnvelopeWholeFile = "WholeFile";

// Why a value was computed in place of the file's (ikReason...), in the
// user's language.
QString ImportReasonText(const QString& reason);

// Values of the project file's library entries (materials, composites,
// glazings) that the program does not take as the file gives them. A mark of
// the building; per value eight items: how (lh...), the entry's kind
// (lkMaterial, lkGlazing), its identity, the library that holds it (ll...,
// empty for an entry the file brought), the entry's name as the file gave it,
// the file's key of the value, the file's value and the other value (lh...).
// A mark of an earlier version holds five items per value (kind, identity,
// key, the file's value, the library's): read as lhCopy of an unnamed entry.
inline constexpr const char* ikLibraryCopy = "LibraryCopy";
inline constexpr const char* lkMaterial = "Material";
inline constexpr const char* lkGlazing = "Glazing";
// The library's copy is used; the other value is the library's.
inline constexpr const char* lhCopy = "Copy";
// The project's elements use the project's layers of a composite the library
// holds with others; the user's library takes them when the user confirms
// them. The other value is the layers the library held.
inline constexpr const char* lhLayers = "Layers";
// The file's value does not read; the other value is the one used instead.
inline constexpr const char* lhUnread = "Unread";
// The file's value reads but lies beyond the limit of its field (a figure
// no building has): the entry holds it as given, stays out of the user's
// files and holds the project until the user corrects it. The other value
// is the limit as the check list gives it (">= 0", "> 0", "<= 1").
inline constexpr const char* lhLimit = "Limit";
// The file's sub-block of an entry the library did not hold gives no line
// for the value (the file's value is empty): the entry holds 0 in its place,
// stays out of the user's files, a save gives the value no line either, and
// the project waits until the user enters the value in the library. The
// other value is empty. (Of an entry the library holds, the library's value
// is used: an lhCopy whose file's value is empty.)
inline constexpr const char* lhMissing = "Missing";
inline constexpr const char* llUser = "User";          // the user's library
inline constexpr const char* llStandard = "Standard";  // the library shipped with the program
inline constexpr qsizetype LibraryMarkItems = 8;

// One value of a library entry as the user sees it.
struct TLibraryEntryValue {
    QString Name;      // the entry's name in the user's language, when the library holds it
    QString Caption;   // the value's caption in the entry's editor
    QString Value;     // the value as the library holds it now, as the project file writes it
    QString InRun;     // the value the open project's elements take now (a composite's own layers)
    // The entry holds a value the program put in place of the file's (or a
    // figure beyond its limit): only a correction settles it, never a Confirm.
    bool PutInPlace = false;
};
// (kind, identity, the file's key of a value) -> the value's caption, and the
// entry's name and value as the library holds them now; false when the
// library holds no such entry or value (the caption is given all the same).
using TLibraryEntryFunction =
    std::function<bool(const QString& kind, const QString& id, const QString& field, TLibraryEntryValue& value)>;
// Installed by the libraries' owner; an ikLibraryCopy mark names its entries
// through it, else by the names the file gave and the file's keys.
void SetLibraryEntryFunction(TLibraryEntryFunction f);
// Installed by the libraries' owner: told of each ikLibraryCopy mark the
// user confirms (TElement::ConfirmImportCheck), as the mark holds it. False
// when the libraries refused it or could not write it: the mark then stays.
using TLibraryConfirmFunction = std::function<bool(const QStringList& check)>;
void SetLibraryConfirmFunction(TLibraryConfirmFunction f);

// The check-list lines of an ikLibraryCopy mark of the element named name,
// one per kind of value and library, joined by line breaks (empty once
// nothing of the file is replaced).
QString LibraryCopyLine(const QString& name, const QStringList& check);
// The items of a mark read from a project file in the form of this version;
// false when they are not an ikLibraryCopy mark of either form.
bool ReadLibraryCopyMark(QStringList& check);
// The name by which a project's library entry is told, at opening and on
// the check list alike: the library's name of the entry in the user's
// language, else the name the file gave it, else its identity.
QString LibraryEntryName(const QString& libraryName, const QString& fileName, const QString& id);
// The load warning of a value of a library entry's sub-block that does not
// read: the entry's name, the file's text, the value's caption, the file's
// key and the value taken in its place (the place in the file follows).
QString LibraryValueUnreadText(const QString& name, const QString& text, const QString& caption,
                               const QString& key, const QString& used);
// The load warning of a figure of a library entry's sub-block beyond the
// limit of its field: the entry's name, the value's caption, the figure in
// the caption's unit and the limit (">= 0"); the place in the file follows.
QString LibraryValueLimitText(const QString& name, const QString& caption, const QString& value,
                              const QString& limit);
// The load warning of a figure a library entry's sub-block gives no line
// for: the entry's name and the value's caption; used, when not empty, is
// the library's figure the calculation takes (the place in the file follows).
QString LibraryValueMissingText(const QString& name, const QString& caption, const QString& used);
// The same for the thickness of a composite's layer named layer, as the
// composite window captions it, in cm.
QString LibraryLayerLimitText(const QString& name, const QString& layer, const QString& caption,
                              const QString& value, const QString& limit);
// Why a Confirm of the project's library lines is refused: the entry named
// name holds in place of its value captioned caption one the program put
// there (limit empty: the file's value did not read) or the file's figure
// beyond the limit of its field, and the user's library takes neither.
QString LibraryConfirmRefusedText(const QString& name, const QString& caption, const QString& limit);
// The same for a value the file's sub-block gives no line for.
QString LibraryConfirmMissingText(const QString& name, const QString& caption);
// A merged file's library entry that the open project holds otherwise under
// the same identity: the merged elements take it as their file gives it,
// under the identity it is kept apart under (name, new identity).
QString MergedEntryApartText(const QString& name, const QString& id);
// The name of a merged file's entry kept apart, so that every list and line
// tells it from the open project's: its name with the merged file's name
// (fileName, a path), within the 100 characters a library file's name holds.
// A number from 2 on follows the file's name: the name of a copy kept apart
// from a file of that name that gives the entry otherwise than an earlier one.
QString MergedEntryApartName(const QString& name, const QString& fileName, int number = 1);
// The same as MergedEntryApartText, naming the merged file and the name the
// entry is kept apart under.
QString MergedEntryApartText(const QString& name, const QString& apartName, const QString& fileName,
                             const QString& id);
// The words of a layer list for the user: each layer's material name and its
// thickness in cm as the composite editor shows it (names, thicknesses [m]).
QString LibraryLayersText(const QStringList& names, const std::vector<double>& thicknesses);

// One layer of a composite as a mark holds it: its material's identity and
// its thickness [m]; a name only for a layer whose material the library
// could not give (the name the file gave it, else its identity).
struct TLibraryLayer {
    QString Id;
    double Thickness = 0;
    QString Name;
};
// A composite's layers as a mark and the library's "Layers" value hold them:
// by identity and thickness, the same in every language (empty for none).
QString LibraryLayersValue(const std::vector<TLibraryLayer>& layers);
// False for a text that is not such a value (a mark of an earlier version
// holds the layers in the words of the language it was made in).
bool ReadLibraryLayersValue(const QString& value, std::vector<TLibraryLayer>& layers);
// Such a value in the reader's words (LibraryLayersText), each layer named
// as the library holds its material now; any other text as it is.
QString LibraryLayersWords(const QString& value);
// The file's layers of a composite that do not read whole, as a mark holds
// them: the file's two texts (its keys "UqNameList" and "Thickness") and the
// layers that could not be taken, named as the file names them.
QString LibraryFileLayersValue(const QString& ids, const QString& thicknesses,
                               const std::vector<TLibraryLayer>& notTaken);
bool ReadLibraryFileLayersValue(const QString& value, QString& ids, QString& thicknesses,
                                std::vector<TLibraryLayer>& notTaken);
// The load warning of a composite whose layers do not read whole: the
// entry's name, the file's two texts, the layers used instead and those that
// could not be taken (the place in the file follows).
QString LibraryLayersUnreadText(const QString& name, const QString& ids, const QString& thicknesses,
                                const QString& used, const std::vector<TLibraryLayer>& notTaken);
