#pragma once
// The Minergie workbook link: the calculated building values written into the
// interface sheet of a Minergie workbook, and a heated zone's values exchanged
// with the per-language ventilation workbook.
//
// The workbooks come from the certification body and do not ship with the
// program. They are looked up in the folder "minergie" beside the program,
// then in the folder the user chose in the options. The working copy of the
// ventilation workbook is written to the user's own work folder, never
// beside the program.
#include "uCalcAutomation.h"
#include "zones/uMinZone.h"

#include <QString>
#include <QStringList>

#include <vector>

class TdmReport3SIA380;
class TElemBuilding;
class TElemZoneHeated;

// The sheets of the ventilation workbook, the same in every language.
inline constexpr const char* kMinergieSheets[4] = {"Entrees", "Aeration", "Standardwerte",
                                                   "Schnittstelle380"};

// One cell exchanged with a zone's record.
struct TMinergieCell {
    enum TKind { Integer, Number, Text };
    const char* Sheet;
    int Row;
    int Column;
    TKind Kind;
    int TMinZone::*IntField = nullptr;
    double TMinZone::*NumberField = nullptr;
    QString TMinZone::*TextField = nullptr;
};
// The cells of the record in exchange order, the outdoor-air rate
// ("Entrees" E34, read only) last.
const std::vector<TMinergieCell>& MinergieZoneCells();

// ---- Files ----
enum class TMinergieFile { Ventilation, WorkingCopy, BaseCopy };
// The file name for a language index (0 French, 1 German, 2 English,
// 3 Italian; others read as French).
QString MinergieFileName(TMinergieFile file, int language);
// The folders searched for the workbooks, in order: "minergie" beside the
// program, then the folder chosen in the options (when set).
QStringList MinergieWorkbookFolders();
// The folder chosen in the options (kept in the user settings).
QString MinergieUserFolder();
void SetMinergieUserFolder(const QString& folder);
// Replaces the user settings' folder for this run (tests); an empty text
// goes back to the settings.
void OverrideMinergieUserFolder(const QString& folder);
// The first file of that name in the folders; ECalcError saying where to put
// it when none holds it.
QString FindMinergieWorkbook(TMinergieFile file, int language);
// The working copy of the language in the user's work folder (created).
QString MinergieWorkingCopyPath(int language);
// The work folder of the working copies and the filled export copies; tests
// point it elsewhere (an empty text goes back to the user's data folder).
void SetMinergieWorkFolder(const QString& folder);
QString MinergieWorkFolder();

// ---- Zone exchange ----
// Opens the ventilation workbook, writes the interface cells ("Schnittstelle380"
// B29 = 1, B31 = use category + 2, B32 = SRE0, B33 = SRE) and every value of
// the zone's record that is not 0 or empty, and saves it as workingCopy.
// Errors (a missing workbook or sheet, Calc not starting) pass to the caller.
void WriteMinergieWorkbook(TElemZoneHeated& zone, TCalcApplication& app, const QString& workbook,
                           const QString& workingCopy);
// Reads every cell of the record from the working copy and saves it. The
// zone's record changes only when every cell could be read; returns the
// outdoor-air rate.
double ReadMinergieWorkbook(TElemZoneHeated& zone, TCalcApplication& app,
                            const QString& workingCopy);
// The same with a headless Calc of their own and the language's files.
void WriteMinergieWorkbook(TElemZoneHeated& zone, int language);
double ReadMinergieWorkbook(TElemZoneHeated& zone, int language);

// ---- Report export ----
// The workbook's size class of a reference area: 2 below 500 m2, 3 below
// 2000, 4 below 5000, else 5.
int MinergieSizeClass(double sre);
// Writes column B of the interface sheet from the report tables of the last
// calculation run (calculation types 2 and 3; nothing for other types).
void ExportMinergieWorkbook(const TdmReport3SIA380& report, const TElemBuilding& building,
                            const TCalcSheet& sheet);
// Fills the interface sheet "Schnittstelle380" of a copy of the workbook with
// a headless Calc (the chosen workbook itself is left as it is), then opens
// the copy in Calc for the user as a new, untitled workbook that the user
// saves where wanted. Returns the copy's path (in the work folder); nothing
// is done (an empty path) outside the calculation types 2 and 3. Raises
// ECalcNotStarted when Calc does not start, ECalcError for a missing workbook
// or sheet.
QString ExportMinergieWorkbook(const TdmReport3SIA380& report, const TElemBuilding& building,
                               const QString& workbook);
