// The Minergie workbook link (see the header).
#include "uMinergieWorkbook.h"

#include "model/uCoreServices.h"
#include "model/uElemBuilding.h"
#include "model/uMemTable.h"
#include "model/uProgramDir.h"
#include "udmReport3SIA380.h"
#include "zones/uElemZoneHeated.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Translates through the core services when they exist and otherwise returns the French text
// unchanged, so error messages can still be built without a core.
QString Tr(const char* key, const QString& french)
{
    TCoreServices* core = Core();
    return core ? core->Translate(QLatin1String(key), french) : french;
}

const QString kFolderKey = QStringLiteral("Minergie/WorkbookFolder");

// Holds the folder set by OverrideMinergieUserFolder. A null string means no override, so
// MinergieUserFolder falls back to the stored settings.
QString& FolderOverride()
{
    static QString folder;
    return folder;
}

// Holds the folder set by SetMinergieWorkFolder. An empty string means the default data folder.
QString& WorkFolder()
{
    static QString folder;
    return folder;
}

// Turns the column number into spreadsheet letters in bijective base 26 for error messages. For
// example, column 69 gives (68 % 26 = 16) 'Q', then c = 68 / 26 = 2 gives 'B', so
// {"Standardwerte", 35, 69} reads "Standardwerte BQ35".
QString CellName(const TMinergieCell& cell)
{
    QString column;
    for (int c = cell.Column; c > 0; c = (c - 1) / 26)
        column.prepend(QChar(u'A' + (c - 1) % 26));
    return QStringLiteral("%1 %2%3").arg(QLatin1String(cell.Sheet), column, QString::number(cell.Row));
}

// A cell's value as a number: empty is 0, a text must read as a number.
double NumberOf(const QVariant& value, const TMinergieCell& cell)
{
    // An invalid variant, as read from an empty cell, counts as 0.
    if (!value.isValid())
        return 0;
    // Cells holding a double are taken as they are, with no text parsing.
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // The C spelling ("3.5") is tried first and the current locale's (such as "3,5") second, so
    // either form is accepted.
    double x = text.toDouble(&ok);
    if (!ok)
        x = QLocale().toDouble(text, &ok);
    // A text that parses in neither form, or that gives an infinity or NaN, stops the exchange
    // with an ECalcError naming the cell and its text.
    if (!ok || !std::isfinite(x))
        throw ECalcError(Tr("MinergieCellNotNumber",
                            QStringLiteral("La cellule %1 du classeur Minergie ne contient pas un nombre\u00a0: «\u00a0%2\u00a0»."))
                             .arg(CellName(cell), text));
    return x;
}

int IntegerOf(const QVariant& value, const TMinergieCell& cell)
{
    // nearbyint rounds in the current floating-point mode (ties to even by default, so 2.5 gives
    // 2). The range check then runs before the cast, because converting a value outside int would
    // be undefined.
    const double x = std::nearbyint(NumberOf(value, cell));
    if (x < -2147483648.0 || x > 2147483647.0)
        throw ECalcError(Tr("MinergieCellNotNumber",
                            QStringLiteral("La cellule %1 du classeur Minergie ne contient pas un nombre\u00a0: «\u00a0%2\u00a0»."))
                             .arg(CellName(cell), value.toString()));
    return int(x);
}

QString TextOf(const QVariant& value)
{
    // A double is printed with 15 significant digits, so a cell holding 12 reads "12" rather than
    // "12.0000000000000".
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// The sheet of that name among the four opened ones.
const TCalcSheet& SheetOf(const std::vector<TCalcSheet>& sheets, const char* name)
{
    // The lookup is linear over the four sheets. An unknown name yields the first opened sheet,
    // which is "Entrees" in kMinergieSheets order.
    for (const TCalcSheet& s : sheets)
        if (s.Name() == QLatin1String(name))
            return s;
    return sheets.front();
}

// Ends a headless Calc when the exchange leaves, also on an error.
struct TQuitAtEnd {
    // Only a reference to the application is kept. The destructor calls Quit on every exit from
    // the enclosing scope, including exceptions from Start, Open or a cell conversion.
    TCalcApplication& App;
    ~TQuitAtEnd() { App.Quit(); }
};

// The sheets are opened in kMinergieSheets order, so SheetOf searches these four and falls back to
// "Entrees".
std::vector<TCalcSheet> OpenSheets(const TCalcWorkbook& book)
{
    std::vector<TCalcSheet> sheets;
    for (const char* name : kMinergieSheets)
        sheets.push_back(book.Sheet(QLatin1String(name)));
    return sheets;
}

} // namespace

const std::vector<TMinergieCell>& MinergieZoneCells()
{
    using C = TMinergieCell;
    // Built once. Each entry sets exactly one member pointer: Number entries leave IntField null
    // and fill the second slot, and Text entries fill the third. The readers and writers dispatch
    // on that pointer, not on Kind.
    static const std::vector<TMinergieCell> cells = {
        {"Standardwerte", 27, 10, C::Integer, &TMinZone::StdJ27},
        {"Standardwerte", 35, 17, C::Integer, &TMinZone::StdQ35},
        {"Entrees", 30, 5, C::Number, nullptr, &TMinZone::InE30},
        {"Entrees", 31, 5, C::Text, nullptr, nullptr, &TMinZone::InE31},
        {"Standardwerte", 55, 20, C::Integer, &TMinZone::StdT55},
        {"Aeration", 13, 10, C::Number, nullptr, &TMinZone::AerJ13},
        {"Aeration", 17, 13, C::Integer, &TMinZone::AerM17},
        {"Aeration", 24, 13, C::Integer, &TMinZone::AerM24},
        {"Standardwerte", 35, 69, C::Integer, &TMinZone::StdBQ35},
        {"Standardwerte", 67, 19, C::Integer, &TMinZone::StdS67},
        {"Aeration", 34, 13, C::Integer, &TMinZone::AerM34},
        {"Aeration", 30, 10, C::Number, nullptr, &TMinZone::AerJ30},
        {"Aeration", 32, 10, C::Number, nullptr, &TMinZone::AerJ32},
        {"Entrees", 34, 5, C::Number, nullptr, &TMinZone::AirRate},
    };
    return cells;
}

// ---- Files ------------------------------------------------------------------------------------

QString MinergieFileName(TMinergieFile file, int language)
{
    static const char* const codes[4] = {"Fr", "De", "En", "It"};
    // Indices outside 0..3, such as -1 or 7, fall back to "Fr". For example, Ventilation with
    // language 1 gives "FichieraerationDe.xls".
    const QLatin1String code(codes[language >= 0 && language <= 3 ? language : 0]);
    switch (file) {
    case TMinergieFile::Ventilation:
        return QStringLiteral("Fichieraeration%1.xls").arg(code);
    case TMinergieFile::WorkingCopy:
        return QStringLiteral("Fichieraeration%1Copy.xls").arg(code);
    case TMinergieFile::BaseCopy:
        return QStringLiteral("base%1Copy.xls").arg(code);
    }
    // This is reached only for a value outside the enum, and it yields a null string.
    return {};
}

QString MinergieUserFolder()
{
    // Any override that is not null wins over the settings, because the test is isNull and not
    // isEmpty.
    if (!FolderOverride().isNull())
        return FolderOverride();
    return QSettings(QStringLiteral("Drel"), QStringLiteral("Helvora")).value(kFolderKey).toString();
}

void SetMinergieUserFolder(const QString& folder)
{
    QSettings(QStringLiteral("Drel"), QStringLiteral("Helvora")).setValue(kFolderKey, folder);
}

void OverrideMinergieUserFolder(const QString& folder)
{
    // An empty but non-null text is also mapped to a null string, so the isNull test in
    // MinergieUserFolder goes back to the settings.
    FolderOverride() = folder.isEmpty() ? QString() : folder;
}

QStringList MinergieWorkbookFolders()
{
    // The program's own "minergie" folder comes first, so a workbook there shadows a same-named
    // one in the user's folder.
    QStringList folders{ProgramFile(QStringLiteral("minergie"))};
    const QString user = MinergieUserFolder();
    // A relative user folder is resolved against the current directory.
    if (!user.isEmpty())
        folders << QDir(user).absolutePath();
    return folders;
}

QString FindMinergieWorkbook(TMinergieFile file, int language)
{
    const QString name = MinergieFileName(file, language);
    const QStringList folders = MinergieWorkbookFolders();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        // The first folder holding a regular file of that name wins; a directory of that name is
        // passed over.
        if (QFileInfo(path).isFile())
            return path;
    }
    // The message names only the first folder, the one beside the program, as the place for the
    // file.
    throw ECalcError(Tr("MinergieWorkbookMissing",
                        QStringLiteral("Le classeur Minergie «\u00a0%1\u00a0» est introuvable. Placez-le dans le "
                                       "dossier «\u00a0%2\u00a0» ou choisissez son dossier dans les options."))
                         .arg(name, QDir::toNativeSeparators(folders.front())));
}

void SetMinergieWorkFolder(const QString& folder) { WorkFolder() = folder; }

QString MinergieWorkFolder()
{
    // When no work folder is set, the application's local data folder plus "/minergie" is used.
    if (!WorkFolder().isEmpty())
        return WorkFolder();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/minergie");
}

QString MinergieWorkingCopyPath(int language)
{
    const QString folder = MinergieWorkFolder();
    // The folder and its parents are created on each call, so the path returned can be saved to
    // directly.
    QDir().mkpath(folder);
    return QDir(folder).filePath(MinergieFileName(TMinergieFile::WorkingCopy, language));
}

// ---- Zone exchange ----------------------------------------------------------------------------

void WriteMinergieWorkbook(TElemZoneHeated& zone, TCalcApplication& app, const QString& workbook,
                           const QString& workingCopy)
{
    // The guard is created before Start, so Quit also runs when Start or Open throws.
    TQuitAtEnd end{app};
    app.Start();
    TCalcWorkbook book = app.Open(workbook);
    const std::vector<TCalcSheet> sheets = OpenSheets(book);
    const TCalcSheet& link = SheetOf(sheets, "Schnittstelle380");
    // Column 2 is B. The fixed interface rows are set before the record's own cells are written.
    link.SetValue(29, 2, 1);
    link.SetValue(31, 2, zone.GetCat_Building() + 2);
    link.SetValue(32, 2, zone.GetSRE0());
    link.SetValue(33, 2, zone.GetSRE());
    const TMinZone& record = zone.MinZone;
    for (const TMinergieCell& cell : MinergieZoneCells()) {
        const TCalcSheet& sheet = SheetOf(sheets, cell.Sheet);
        // Zero and empty values are skipped, leaving the workbook's value in place. The AirRate
        // cell is never written, because it is a result that is only read back.
        if (cell.IntField && record.*cell.IntField != 0)
            sheet.SetValue(cell.Row, cell.Column, record.*cell.IntField);
        else if (cell.NumberField && cell.NumberField != &TMinZone::AirRate &&
                 record.*cell.NumberField != 0)
            sheet.SetValue(cell.Row, cell.Column, record.*cell.NumberField);
        else if (cell.TextField && !(record.*cell.TextField).isEmpty())
            sheet.SetValue(cell.Row, cell.Column, record.*cell.TextField);
    }
    // An exception before this line skips the save, so this run writes no working copy.
    book.SaveAs(workingCopy);
}

double ReadMinergieWorkbook(TElemZoneHeated& zone, TCalcApplication& app, const QString& workingCopy)
{
    TQuitAtEnd end{app};
    app.Start();
    TCalcWorkbook book = app.Open(workingCopy);
    const std::vector<TCalcSheet> sheets = OpenSheets(book);
    // A fresh local record is filled and copied into the zone only at the end. A throw from
    // IntegerOf or NumberOf therefore leaves zone.MinZone as it was.
    TMinZone record;
    for (const TMinergieCell& cell : MinergieZoneCells()) {
        const QVariant value = SheetOf(sheets, cell.Sheet).Value(cell.Row, cell.Column);
        // An entry with neither an int nor a number pointer is taken as a text cell.
        if (cell.IntField)
            record.*cell.IntField = IntegerOf(value, cell);
        else if (cell.NumberField)
            record.*cell.NumberField = NumberOf(value, cell);
        else
            record.*cell.TextField = TextOf(value);
    }
    // The save comes before the record is copied, so a failing save also leaves the zone
    // unchanged.
    book.Save();
    zone.MinZone = record;
    // AirRate is filled by the last cell of MinergieZoneCells, "Entrees" E34.
    return record.AirRate;
}

void WriteMinergieWorkbook(TElemZoneHeated& zone, int language)
{
    // Installed is checked before the search, so a missing Calc is reported ahead of a missing
    // workbook.
    if (!TCalcApplication::Installed())
        throw ECalcNotStarted(TCalcApplication::NotStartedMessage());
    const QString workbook = FindMinergieWorkbook(TMinergieFile::Ventilation, language);
    TCalcApplication app;
    WriteMinergieWorkbook(zone, app, workbook, MinergieWorkingCopyPath(language));
}

double ReadMinergieWorkbook(TElemZoneHeated& zone, int language)
{
    // This reader has no Installed check and opens the working copy straight from the work folder,
    // never from the search folders.
    TCalcApplication app;
    return ReadMinergieWorkbook(zone, app, MinergieWorkingCopyPath(language));
}

// ---- Report export ----------------------------------------------------------------------------

int MinergieSizeClass(double sre)
{
    // Each bound is exclusive below: 499.9 gives 2, 500 gives 3 and 2000 gives 4. Negative areas
    // also give 2.
    if (sre < 500)
        return 2;
    if (sre < 2000)
        return 3;
    if (sre < 5000)
        return 4;
    return 5;   // 5000 m2 and more
}

void ExportMinergieWorkbook(const TdmReport3SIA380& report, const TElemBuilding& building,
                            const TCalcSheet& sheet)
{
    const int type = building.CalcType();
    if (type != 2 && type != 3)
        return;
    const TMemTable& info = report.Table(QStringLiteral("kbmInformationSheet"));
    // Fields are read from row 0 of the information table by name; an empty table gives an empty
    // text for every field.
    auto field = [&](const char* name) {
        return info.isEmpty() ? QString() : info.asText(0, QLatin1String(name));
    };
    // "a / b" when the second text says something, else the first alone.
    auto joined = [&](const char* first, const char* second, const char* condition) {
        // For row 6, field "4" is both the first text and the condition. A blank field "4" yields
        // itself alone; otherwise the result is "f4 / f5", even when field "5" is empty.
        const QString c = field(condition);
        if (c.isEmpty() || c == QLatin1String(" "))
            return field(first);
        return field(first) + QStringLiteral(" / ") + field(second);
    };
    // Every value goes into column B of the given sheet.
    auto put = [&](int row, const QVariant& value) { sheet.SetValue(row, 2, value); };

    // Type 2 writes 1 and type 3 writes 2.
    put(1, type == 2 ? 1 : 2);
    put(2, field("1"));
    put(5, field("3"));
    put(6, joined("4", "5", "4"));
    put(7, field("6"));
    put(8, field("7"));
    put(9, field("8"));
    put(11, joined("10", "11", "11"));
    put(12, field("12"));
    put(13, field("13"));
    put(14, field("14"));
    put(16, joined("16", "17", "17"));
    put(17, field("18"));
    put(18, field("19"));
    put(19, field("20"));
    // For example, 1200 in field "24" gives class 3, while an empty table gives 0 and so class 2.
    put(21, MinergieSizeClass(info.isEmpty() ? 0.0 : info.asFloat(0, "24")));
    put(27, TdmReport3SIA380::MinergieStationIndex(building.GetStation()));
    put(28, building.GetAltitude());

    const TMemTable& zones = report.Table(QStringLiteral("kbmZoneArea"));
    // B29 receives the zone count. Each zone then takes a block of 11 rows: zone 0 uses rows 31 to
    // 34 and zone 1 uses rows 42 to 45.
    put(29, zones.rowCount());
    for (int z = 0; z < zones.rowCount(); ++z) {
        put(31 + 11 * z, zones.asInt(z, "NbCategory") + 1);
        put(32 + 11 * z, RoundDigits(zones.asFloat(z, "SRE0"), 1));
        put(33 + 11 * z, RoundDigits(zones.asFloat(z, "SRE"), 1));
        put(34 + 11 * z, RoundDigits(zones.asFloat(z, "ASRE"), 3));
    }
    // Each balance table's rows are placed by their own index into the same 11-row blocks. For
    // zone 1, type 2 writes rows 48 and 51, while type 3 writes Qmp to 48, Power to 49 and Qeff to
    // 51.
    if (type == 2) {
        const TMemTable& balance = report.Table(QStringLiteral("kbmThermalBalance"));
        for (int z = 0; z < balance.rowCount(); ++z)
            put(37 + 11 * z, RoundDigits(balance.asFloat(z, "Qh"), 3));
        const TMemTable& minergie = report.Table(QStringLiteral("kbmThermalBalanceMinergie"));
        for (int z = 0; z < minergie.rowCount(); ++z)
            put(40 + 11 * z, RoundDigits(minergie.asFloat(z, "Qh"), 1));
    } else {
        const TMemTable& p = report.Table(QStringLiteral("kbmMinergieP"));
        for (int z = 0; z < p.rowCount(); ++z) {
            put(40 + 11 * z, RoundDigits(p.asFloat(z, "Qeff"), 3));
            put(37 + 11 * z, RoundDigits(p.asFloat(z, "Qmp"), 1));
            put(38 + 11 * z, RoundDigits(p.asFloat(z, "Power"), 1));
        }
    }
}

QString ExportMinergieWorkbook(const TdmReport3SIA380& report, const TElemBuilding& building,
                               const QString& workbook)
{
    // The same type gate as the sheet overload runs before Calc is checked, so other types return
    // an empty path without needing Calc.
    const int type = building.CalcType();
    if (type != 2 && type != 3)
        return QString();
    if (!TCalcApplication::Installed())
        throw ECalcNotStarted(TCalcApplication::NotStartedMessage());
    // The copy goes to the "export" subfolder of the work folder and keeps the chosen workbook's
    // file name.
    const QString folder = MinergieWorkFolder() + QStringLiteral("/export");
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QFileInfo(workbook).fileName());
    {
        // In this inner scope the guard is destroyed before app, so Calc quits after SaveAs and
        // before the copy is shown to the user.
        TCalcApplication app;
        TQuitAtEnd end{app};
        app.Start();
        TCalcWorkbook book = app.Open(workbook);
        ExportMinergieWorkbook(report, building, book.Sheet(QStringLiteral("Schnittstelle380")));
        book.SaveAs(copy);
    }
    // This line is reached only after the save succeeded; an exception from the block propagates
    // and nothing is shown.
    TCalcApplication::ShowToUser(copy, true);
    return copy;
}
