#pragma once
// The kinds of import marks (TElement::ImportCheck) that tell what the SBEM
// engine is given in place of an imported file's values, beside the kinds
// declared with the element.
#include <QString>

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
