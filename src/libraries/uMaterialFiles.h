#pragma once
// Names shared by the material library files and the mirror table.
//
// Table stream files (".mt2"): the table stream of uMemTable with these
// fields, in this order: "uqId", "OldNumber", "Name_F", "Name_D", "Name_I",
// "Name_E", "idGroup", "Reference", "Density", "Conductivity", "Spec_Heat",
// "Mu_Min", "Mu_Max", "Emissivity", "En_Content", "Porosity",
// "Allwd_Moisture", "BackQBColor", "FillCStyle", "FixedThickness", "Code1",
// "Code2", "Locked", "ObjRef", "SrcType", "name", "LCACode". The name
// columns hold the names by language: "Name_F" French, "Name_D" German,
// "Name_E" English, "Name_I" Italian. "ObjRef" is meaningful in memory only
// (the material is the row object); "name" is the name in the current
// language; "LCACode" may be missing in older files.
#include <QString>

class TMaterialList;

// The library folder beside the program.
QString MaterialFolder();

// The name column of a language code ("fr" -> "Name_F"); empty for a code
// that has none.
QString MaterialNameColumn(const QString& languageCode);

// Standard, user, legacy file names.
inline const char* const MatStandardFile = "matfile.mt2";
inline const char* const CompStandardFile = "compfile.cmt";
inline const char* const MatUserFile = "matcust.mt2";
inline const char* const CompUserFile = "compcust.cmt";
inline const char* const MatLegacyFile = "MatFile.mts";
inline const char* const CompLegacyFile = "CompositMATFile.mts";

// Moves a file read once aside to its name + ".old". A file read without
// error replaces an existing ".old"; a file that failed never does: it goes
// to the first free name + ".old2", ".old3", ... False with *error when the
// move failed (the file then stays where it was).
// A user's file that could not be read at the start: it is not written.
QString UserFileKeptText(const TMaterialList& list, const QString& fileName);

bool MoveFileAside(const QString& fileName, bool failed, QString* error = nullptr);
