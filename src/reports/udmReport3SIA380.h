#pragma once
// TdmReport3SIA380: the report data of the SIA 380/1, Minergie, Minergie-P,
// EN 13790 and Italian calculations. One instance serves one report run: it
// owns the in-memory tables that the report pages and the results export
// read, and fills them from the open building, one calculation pass at a
// time (FillReportTables).
//
// The tables and their columns are fixed (TableNames lists them in the order
// of the results export). Energies are in MJ per m2 of energy reference area,
// or in kWh when the report option "in kWh" is on and the calculation type is
// a comparison (0, 4, 5 or 6).
//
// Means over the zones are weighted by the reference area; a building whose
// zones have no reference area gets 0 for them, never a division by zero.
#include "uBuildingFigures.h"
#include "zones/uPostCalculSIA380.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>

class IReportServices;
class TElemBuilding;
class TElemItemWindow;
class TElemZoneHeated;
class TElement;
class TMemTable;
class TdmCantonModuleG;
class TdmReportItaly;
class TdmTessin;
class TReportData;
class TTranslaterExtension;

// The composed report of a run: its parts in order and what every page
// shows around them.
// The name of a calculation type in the user's language, as the pages'
// header gives it ("DLgs 192 (Italie) Comparaison"); empty outside 0..6.
QString CalcTypeCaption(int calcType);

struct TCompositeReport {
    QString Name;            // building name, justification, program and version
    QStringList Parts;       // layout names, in page order (a part may come twice)
    int CalcType = 0;
    int NormFamily = 0;
    QString HeaderLeft;      // the project
    QString HeaderRight;     // the calculation type
    QString FooterSoftware;  // program name and version
    QString FooterFile;      // the project file
    QString PrintedOn;       // "printed on" + date
    QString PageWord;        // "page"
    QString OfWord;          // "of"
    QString Html;            // the pages' rich text, parts separated by page breaks, each part's
                             // first text anchored "part-" + its name (see TReportPages)
    QStringList Problems;    // variables and datasets that the layouts name but nothing answers

    // The paragraph that begins every part of Html but the first: a page
    // break, with the part's anchor as its text.
    static QString PartBreak(const QString& anchorHtml);
    // Its opening tag, by which the page layout finds where a part begins.
    static QString PartBreakStart();
};

// The parts of a wall-construction key (TdmReport3SIA380::WallModelKey).
struct TWallModelParts {
    QString Layers;        // material identities joined by ","
    QString Thicknesses;   // thicknesses joined by ":"
    double U = 0;          // heat loss per area, bridge term included
    double BridgeLength = 0;
    double BridgePsi = 0;
    int BridgeType = 0;
    double OwnU = 0;       // the construction's own U
    int Against = 0;
    int BoundaryKind = 0;
    double TempInt = 0;
    double TempExt = 0;
    double HRInt = 0;
    double HRExt = 0;
    bool Ventilated = false;
};

class TdmReport3SIA380 : public IThermalBalanceReport {
public:
    // Raises EHelvora "Invalid use of udmReport3SIA380" when no project is
    // open in the data module.
    explicit TdmReport3SIA380(IReportServices& dm);
    ~TdmReport3SIA380() override;
    TdmReport3SIA380(const TdmReport3SIA380&) = delete;
    TdmReport3SIA380& operator=(const TdmReport3SIA380&) = delete;

    // Every table, by its name ("kbmZoneArea", ...), letter case ignored;
    // EHelvora for a name the module does not own.
    TMemTable& Table(const QString& name) const;
    // The unrounded figures of a table whose rows print rounded ones (the
    // element and bridge tables, the seasonal, monthly and Minergie balances,
    // the Minergie-P table and, once an Italian pass filled it, the Italian
    // zone table): same columns, same rows; nullptr for the other tables. Not
    // exported: the pages form their totals from them.
    TMemTable* ExactTable(const QString& name) const;
    // The names of every table, in the order of the results export.
    static const QStringList& TableNames();
    // The report dataset of a table: "kbm" becomes "df", except kbmE1
    // (frdfE1), kbmIntermittent (dfModelIntermittent), kbmSolarInfo
    // (dfActifSolarInfo).
    static QString DatasetName(const QString& tableName);

    // The jurisdiction modules of the run, created and owned by whoever
    // creates this module (none by default). The Italian module takes the
    // Italian rows of each zone under the Italian norm family and its tables
    // go into the results file; the Ticino and annex G modules fill their
    // sheets in a justification (calculation type 1) when their report
    // options are on.
    void SetItalyModule(TdmReportItaly* italy) { m_italy = italy; }
    void SetTicinoModule(TdmTessin* ticino) { m_ticino = ticino; }
    void SetAnnexGModule(TdmCantonModuleG* annexG) { m_annexG = annexG; }
    TdmReportItaly* ItalyModule() const { return m_italy; }
    TdmTessin* TicinoModule() const { return m_ticino; }
    TdmCantonModuleG* AnnexGModule() const { return m_annexG; }

    // name=value texts of the composite report's variables.
    QStringList& ReportVariables() { return m_reportVariables; }
    // 0-based position of the zone being filled among the heated zones.
    int CurrentZoneId() const { return m_currentZoneId; }

    // Empties every table except the Minergie pass tables
    // (kbmThermalBalanceMinergie, kbmMinergieP, kbmMinergiePInformation).
    void ClearTables();
    // Empties the Minergie pass tables; once per run, before the passes.
    void ClearMinergieTables();

    // One calculation pass with the value-set mode (0 project values, 1 SIA
    // proof values, 2 Minergie, 3 Minergie-P) written into every heated zone.
    // meanQh receives the area-weighted mean heating demand of the building,
    // over the zones' demands as the balance rows hold them (one decimal).
    // Calculation errors pass to the caller.
    void FillReportTables(bool& done, double& meanQh, int mode);

    // 0.277778 when energies are shown in kWh (the option is on and the
    // calculation type is 0, 4, 5 or 6), else 1.
    double EnergyFactor() const;
    // The figures of the last pass, each zone's and the building's, formed
    // once and unrounded: what the pages, the verdict and the results file
    // give, each rounded where it is printed.
    const TBuildingFigures& Figures() const { return m_figures; }

    // ---- Rows written by the zone's post-calculation ----
    void AddThermalBalance(bool minergie, const QString& zoneName, const TAHeatingPower& power,
                           const TThermalBalanceValues& values) override;
    void AddMonthThermalBalance(int zoneId, int month, double qt, double qv, double qi, double qs,
                                double qtot, double eta, double qh,
                                const QString& monthName) override;

    // The limit shown on the information sheet: the mean limit value; under
    // Minergie (2) the mean Minergie target rounded; under Minergie-P (3) 36
    // for a mean A/SRE below 1.1, else 0.2 x the mean limit rounded.
    static double SheetLimitValue(int calcType, double meanLimit, double meanASRE,
                                  double meanMinergieTarget);

    // ---- Element, bridge, orientation and construction tables ----
    // Sector column of an azimuth in the orientation table: 2 N, 3 NE .. 9 NW
    // (1 and 10 are the roof and floor sides). 22.5 and 337.5 are north.
    static int OrientationColumn(double azimuth);
    // The construction key of a wall, roof, floor or opaque item (layers,
    // U values, bridge, adjacency, conditions), and of a window (glazing,
    // frame, edge, shading). Numbers in their shortest decimal text.
    static QString WallModelKey(TElement& element, const TElement* zone);
    static QString WindowModelKey(TElemItemWindow& window);
    // Splits a wall key back into its parts; false for a text of another shape.
    static bool ParseWallModelKey(const QString& key, TWallModelParts& parts);
    // The model code of one element ("M" + wall number, "F" + window number),
    // a new key appended to its list (a new wall key also appends its layer
    // rows); empty for an element that has no construction model.
    QString ModelCode(TElement& element, const TElement* zone);
    const QStringList& WallKeys() const { return m_wallKeys; }
    const QStringList& WindowKeys() const { return m_windowKeys; }
    // The construction tables and the element tables of every heated zone
    // on their own, for the models annex (no calculation pass).
    void FillModelsAnnexTables();

    // ---- Minergie, form E1 and active solar ----
    // The Minergie-P summary over the zones (after the Minergie-P pass).
    void FillMinergiePTable();
    // The information sheet after the second Minergie pass: the project's mean
    // Qh, the Minergie mean Qh, the summed SRE0 and the mean air change.
    void SetMinergieSheetValues(double minergieMeanQh, double projectMeanQh);
    // The workbook's station number: position + 2 in the Minergie station
    // list (letter case ignored), 1 for a station not in it.
    static int MinergieStationIndex(const QString& station);

    // Writes every table into the results file of the project for the
    // calculation-type key (uResultsXML), the Italian module's tables last
    // when the run has that module; returns the file's path. Raises
    // EFileError when it cannot be written.
    QString ExportResultsXML(const QString& suffix) const;

    // ---- Composed report (udmReport3SIA380Composite.cpp) ----
    // The parts of the calculation type and the report options, in order,
    // and the report name; sets the variable "GlobalJustification".
    TCompositeReport BuildCompositeReport();
    // The models annex on its own.
    TCompositeReport BuildModelsReport();
    // The file line of the page footers: the project file's name.
    static QString FooterFileLine(const IReportServices& dm);
    // The datasets of this run (this module's tables and those of the
    // jurisdiction modules) and the report variables.
    TReportData ReportData() const;
    // Reads the layouts of the composite from the folder, translates them
    // (no translation without an extension) and fills composite.Html and
    // composite.Problems. EFormatError for a missing or bad layout.
    void ComposeReport(TCompositeReport& composite, TTranslaterExtension* translation,
                       const QString& layoutDir, const QString& date, const QString& time) const;

private:
    struct TBuildingTotals {
        double MeanQh = 0;   // the building's demand of the pass, unrounded, in the pages' unit
        double MeanQww = 0;
        double SRE0 = 0;
        double MeanCH = 0;
        double MeanASRE = 0;
        double SRE = 0;
    };

    void CreateTables();
    void ClearNamed(const QStringList& names);
    void AddEnvelopeAreaRows(TElemZoneHeated& zone, double& area, double& ratio);
    double AddZoneRow(TElemZoneHeated& zone, double ratio, int mode,
                      TThermalBalanceResult& balance);
    void AddEnvelopeElements(TElemZoneHeated& zone);
    double AddOrientationAreas(TElemZoneHeated& zone);
    void FillWallModels();
    void FillWindowModels();
    void AddEmptyRows();
    bool ConstructionReportsWanted() const;
    // zoneQh as the row shows it, exactQh unrounded.
    void AddMinergiePRow(TElemZoneHeated& zone, double zoneQh, double exactQh, double meanEta,
                         int mode);
    void FillE1Table(const QList<TElement*>& zones, double envelopeSum);
    void FillActiveSolarTables();
    void AddSpecialEntryRow(TElemZoneHeated& zone);
    void AddComparisonRow(TElemZoneHeated& zone);
    void AddIntermittentRow(TElemZoneHeated& zone);
    void AddItalianRows(TElemZoneHeated& zone, const TThermalBalanceResult& balance);
    TBuildingTotals ComputeBuildingTotals() const;
    void AddInformationSheet(const TBuildingTotals& totals);

    IReportServices& m_dm;
    TElemBuilding* m_building = nullptr;
    TdmReportItaly* m_italy = nullptr;
    TdmTessin* m_ticino = nullptr;
    TdmCantonModuleG* m_annexG = nullptr;
    std::map<QString, std::unique_ptr<TMemTable>> m_tables;   // by lower-case name
    std::map<QString, std::unique_ptr<TMemTable>> m_exact;    // by lower-case name
    QList<TElement*> m_zoneElements;
    QStringList m_reportVariables;
    double m_buildingQh = 0;   // the building's Qh of the last pass, unrounded
    TBuildingFigures m_figures;   // of the pass under way
    int m_currentZoneId = 0;

    // State of the pass under way.
    int m_calcType = 0;
    int m_normFamily = 0;
    QString m_stationName;
    double m_teMin = 0;
    double m_climateFactor = 1;
    TBuildingMonthTotals m_buildingMonths{};
    // Filled by the element tables and the Italian and active-solar rows:
    // the linear bridge sums of types 1..5, the building's share of openings
    // (opening area / SRE x 100), the active-solar total and the Italian sums.
    std::array<double, 5> m_bridgeSums{};
    // Construction keys of the pass; a key's position is its model number.
    QStringList m_wallKeys;
    QStringList m_windowKeys;
    double m_windowRatio = 0;
    double m_solarTotal = 0;
    // Italian primary energy for heating and its limit, each summed over the
    // zones weighted by the zone's SRE [MJ].
};
