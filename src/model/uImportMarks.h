#pragma once
// The kinds of import marks (TElement::ImportCheck) that tell what the SBEM
// engine is given in place of an imported file's values, beside the kinds
// declared with the element.
#include <QString>
#include <QStringList>

#include <functional>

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

// Entries of the project file's libraries (materials, composites, glazings)
// that the user's library holds under the same identity with other values:
// the library's copy is used. Per value the entry's kind (lkMaterial,
// lkGlazing), its identity, the file's key of the value, the file's value and
// the library's value when the project was read. A mark of the building.
inline constexpr const char* ikLibraryCopy = "LibraryCopy";
inline constexpr const char* lkMaterial = "Material";
inline constexpr const char* lkGlazing = "Glazing";

// One value of a library entry as the user sees it.
struct TLibraryEntryValue {
    QString Name;      // the entry's name in the user's language
    QString Caption;   // the value's caption in the entry's editor
    QString Value;     // the value as the project file writes it
};
// (kind, identity, the file's key of a value) -> the entry's value as the
// library holds it now; false when the library holds no such entry or value.
using TLibraryEntryFunction =
    std::function<bool(const QString& kind, const QString& id, const QString& field, TLibraryEntryValue& value)>;
// Installed by the libraries' owner; an ikLibraryCopy mark names its entries
// through it, else by their identities and the file's keys.
void SetLibraryEntryFunction(TLibraryEntryFunction f);

// The check-list line of an ikLibraryCopy mark of the element named name
// (empty once the library gives every value as the file did again).
QString LibraryCopyLine(const QString& name, const QStringList& check);
