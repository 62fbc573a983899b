#pragma once
// What the annual energy-balance window shows, computed without widgets: the
// balance rows of the heated zones and of the building, the limit rows, the
// mean U and g values of the envelope, the unit in which the rows stand, the
// what-if variations recomputed on a copy of the rows, the smiley and the
// nine numbers of the energy-flow diagram.
//
// The project is never changed: the what-if values act only while the
// variation rows are computed.
#include "uBuildingFigures.h"
#include "uDrelEBalance.h"
#include "uMemTable.h"
#include "zones/uPostCalculSIA380.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class IReportServices;
class TElemBuilding;
class TElemZoneHeated;

// ---- Units of the balance windows ------------------------------------------------

// 0 "[MJ/m2]", 1 "[kWh/m2]", 2 "[MJ]", 3 "[kWh]".
QString BalanceUnitText(int unit);
bool BalanceUnitIsKWh(int unit);
bool BalanceUnitPerArea(int unit);
// The energy factor from one unit to another: 3.6 from kWh to MJ, 0.277778
// from MJ to kWh, else 1.
double BalanceEnergyFactor(int from, int to);

// ---- What-if variations -----------------------------------------------------------

// The what-if values; 0 means unchanged.
struct TBalanceVariations {
    double UWalls = 0;
    double URoofs = 0;
    double UFloors = 0;
    double VentilationFactor = 0;
    double G = 0;         // glazing g
    double GNormal = 0;   // glazing g at normal incidence
    double GlazingU = 0;
};

// The items of the variation combo boxes, "inchangé" first.
QStringList VariationUItems();            // "0.10" .. "0.60" in steps of 0.05
QStringList VariationGlazingItems();      // the seven glazing presets
QStringList VariationVentilationItems();  // "0.25 x la donnée" .. "0.75 x la donnée"
// The variation of the chosen items (index 0 or -1: unchanged). A U item
// gives the value it shows.
double VariationUOfItem(int index);
void VariationGlazingOfItem(int index, double& g, double& gNormal, double& u);
double VariationVentilationOfItem(int index);

// Switches the building's what-if state on with these values, or off.
void SetBuildingVariations(const TBalanceVariations& values);
void ClearBuildingVariations();
bool BuildingVariationsActive();

// ---- Active solar heating ---------------------------------------------------------

// The building heats with collectors under its calculation type (SIA 380/1
// comparison, EN 13790, Italian, SBEM) and its option is on.
bool SolarHeatingActive(const TElemBuilding& building);
// The year of each solar storage of the building with probable collector
// temperatures, against the monthly heating demand of series 9: writes the
// collector yield into series 10 and the solar heat used into series 11
// (with several storages the last one's stand) and returns the solar heat
// used by all of them over the year [MJ].
double RunSolarStorages(TElemBuilding& building, TBuildingMonthTotals& months);

// ---- The balance of the window ----------------------------------------------------
//
// Under the Italian method the final energy for heating of each row (WEF) is
// the primary energy EPi of the form, Qh / conventional efficiency
// (ItalianHeatingPrimaryEnergy), unrounded, and the generation losses (WTE)
// EPi - Qh: the window shows the form's figure rounded as the form rounds it.

// The mean values of the envelope of the heated zones, each 0 when its area
// sum is 0: roofs and walls against the exterior, floors against the
// exterior or the ground (with the particular surfaces in them), windows in
// a surface against the exterior. The area sums tell whether any element of
// the kind counts.
struct TEnvelopeMeans {
    double URoof = 0;
    double UWall = 0;
    double UFloor = 0;
    double Gg = 0;
    double UWindow = 0;
    double RoofArea = 0;
    double WallArea = 0;
    double FloorArea = 0;
    double WindowArea = 0;
};

enum class TSmiley { None, Yes, No };

class THouseBalance {
public:
    // The building's what-if state is switched off on creation and on
    // destruction.
    THouseBalance(IReportServices& dm, TElemBuilding& building);
    ~THouseBalance();
    THouseBalance(const THouseBalance&) = delete;
    THouseBalance& operator=(const THouseBalance&) = delete;

    // Gives a table the fields of the balance rows.
    static void DefineBalanceTable(TMemTable& table);

    TMemTable& Balance() { return *m_balance; }
    TMemTable& VariationRows() { return m_variations; }
    TMemTable& Limits() { return m_limits; }
    // The variation rows exist once the variations were computed.
    bool VariationsOpen() const { return m_variationsOpen; }

    // Fills the balance rows (into table, else the window's own), the limit
    // rows and the mean values, in MJ/m2; the unit goes back to 0.
    void LoadZoneBalances(TMemTable* table = nullptr);
    // Recomputes every zone with the what-if values into the variation rows,
    // in the present unit; the what-if state is off again afterwards, also
    // when the computation fails.
    void ComputeVariations(const TBalanceVariations& values);
    // Rewrites every row in the new unit.
    void ChangeUnit(int unit);
    int Unit() const { return m_unit; }

    // Whether the limit rows exist (justification, Minergie, Minergie-P and
    // the Italian type).
    bool HasLimits() const;
    const TEnvelopeMeans& Means() const { return m_means; }
    // The figures of the balance rows, each zone's and the building's,
    // formed once and unrounded.
    const TBuildingFigures& Figures() const { return m_figures; }
    double SolarTotal() const { return m_solarTotal; }
    // Yes when the building's limit is not below its heating demand; None
    // unless the type is the justification or the Italian one and shown.
    TSmiley Smiley(bool shown) const;
    // The flows of a balance row for the diagram.
    TDrelEBalanceValues Flows(int row) const;

    // The sixteen value columns that change with the unit.
    static const QStringList& UnitColumns();

private:
    // Appends the balance row of every heated zone, then hands the zone to
    // visit (when given).
    using TZoneVisitor = std::function<void(int index, TElemZoneHeated& zone,
                                            const QList<TElement*>& elements)>;
    // Each zone's figures, unrounded, go into figures (under the Italian
    // method its EPi too).
    void AppendZoneRows(TMemTable& table, TBuildingMonthTotals& months, const TZoneVisitor& visit,
                        TBuildingFigures& figures);
    void ScaleRows(TMemTable& table, double k, int from, int to);
    // Appends the building's total row.
    void AddTotalRow(TMemTable& table);
    // Rewrites Qh (and under the Italian method EPi) of the rows in the unit
    // as the forms give them in its energy unit: each zone's as its row
    // prints it, the building's as formed (TBuildingFigures), unrounded;
    // the Italian EPi as those figures form it for page 1; ShowItalianLimits
    // the limit rows likewise.
    void ShowRowsAsPrinted(TMemTable& table, const TBuildingFigures& figures) const;
    void ShowItalianLimits();
    // A row's final energy, with the generation losses and the input that
    // follow from it.
    static void SetFinalEnergy(TMemTable& table, int row, double finalEnergy);

    IReportServices& m_dm;
    TElemBuilding& m_building;
    TMemTable m_ownBalance;
    TMemTable* m_balance = &m_ownBalance;
    TMemTable m_variations;
    TMemTable m_limits;
    bool m_variationsOpen = false;
    int m_unit = 0;
    double m_solarTotal = 0;
    TBuildingFigures m_figures;            // of the balance rows (the Italian limits too)
    TBuildingFigures m_variationFigures;   // of the variation rows
    TEnvelopeMeans m_means;
};
