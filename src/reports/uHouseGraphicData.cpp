/*
 * Computes what the annual energy-balance window shows: unit conversions, the items and values of
 * the what-if combo boxes, the yearly solar heat used from the building's storages, and the zone
 * and building balance rows held in in-memory tables by THouseBalance. LoadZoneBalances drops
 * cached results, appends one row per heated zone through AppendZoneRows, then adds the total row
 * and the limit rows, and rewrites the demand columns from unrounded figures. ComputeVariations
 * repeats the zone pass into a separate table while the global what-if state is on, and a guard
 * switches that state off again. ChangeUnit rescales every table in place relative to m_unit, so
 * that all rows always stand in that one unit.
 */
#include "uHouseGraphicData.h"

#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "uBuildingFigures.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "udmReportItaly.h"
#include "systems/uElemItemPartSurf.h"
#include "systems/uElemSolarStock.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uItalianLimits.h"
#include "zones/uPostCalculSIA380.h"
#include "zones/uZoneFlatModel.h"

#include <cmath>

// ---- Units ---------------------------------------------------------------------------------

QString BalanceUnitText(int unit)
{
    // Any code outside 1..3 gets the same text as 0.
    switch (unit) {
    case 1: return QStringLiteral("[kWh/m²]");
    case 2: return QStringLiteral("[MJ]");
    case 3: return QStringLiteral("[kWh]");
    default: return QStringLiteral("[MJ/m²]");
    }
}

bool BalanceUnitIsKWh(int unit)
{
    return unit == 1 || unit == 3;
}

bool BalanceUnitPerArea(int unit)
{
    return unit == 0 || unit == 1;
}

// Handles only the energy part; the switch between per-area and absolute values is done separately
// through the area in ScaleRows and ChangeUnit. Example: from 1 (kWh/m²) to 2 (MJ) gives 3.6, and
// from 0 to 2 gives 1.
double BalanceEnergyFactor(int from, int to)
{
    if (BalanceUnitIsKWh(from) && !BalanceUnitIsKWh(to))
        return 3.6;
    // 0.277778 is 1/3.6 rounded, so a round trip is not exact: 100 MJ becomes 27.7778 kWh, which
    // becomes 100.00008 MJ.
    if (!BalanceUnitIsKWh(from) && BalanceUnitIsKWh(to))
        return 0.277778;
    return 1;
}

// ---- Variations ----------------------------------------------------------------------------

namespace {

// First item of every variation combo box (index 0), meaning no change.
const QString kUnchanged = QStringLiteral("inchangé");

struct TGlazingPreset {
    const char16_t* text;
    double g, gNormal, u;
};

// Each entry holds its item text, g, g at normal incidence and U. Glazing item i maps to entry
// i-1.
const TGlazingPreset kGlazingPresets[7] = {
    {u"Double vitr. air 2.9 0.69", 0.69, 0.69, 2.9},
    {u"Double vitr. IR air 1.6 0.62", 0.62, 0.67, 1.6},
    {u"Double vitr. IR antisol 1.6 0.2", 0.20, 0.22, 1.6},
    {u"Double vitr. IR arg. 1.3 0.62", 0.62, 0.62, 1.3},
    {u"Double vitr. IR argon antisol 1.3 0.2", 0.20, 0.20, 1.3},
    {u"Triple vitr. IR IR air 1.1 0.43", 0.43, 0.43, 1.1},
    {u"Triple vitr. IR IR arg. 0.9 0.43", 0.43, 0.43, 0.9},
};

constexpr int kUItemCount = 11;   // 0.10 .. 0.60

} // namespace

QStringList VariationUItems()
{
    QStringList items{kUnchanged};
    // Items 1..11 give 0.10 through 0.60, each formatted with two decimals.
    for (int i = 1; i <= kUItemCount; ++i)
        items << QString::number(VariationUOfItem(i), 'f', 2);
    return items;
}

QStringList VariationGlazingItems()
{
    QStringList items{kUnchanged};
    for (const TGlazingPreset& p : kGlazingPresets)
        items << QString::fromUtf16(p.text);
    return items;
}

QStringList VariationVentilationItems()
{
    return {kUnchanged, QStringLiteral("0.25 x la donnée"), QStringLiteral("0.50 x la donnée"),
            QStringLiteral("0.75 x la donnée")};
}

double VariationUOfItem(int index)
{
    // Any index out of range, including 0 and -1, gives 0, which TBalanceVariations reads as
    // unchanged. Item 3 gives (5+15)/100 = 0.20.
    if (index < 1 || index > kUItemCount)
        return 0;
    // Whole hundredths, so that the item "0.10" gives exactly 0.10.
    return (5 + 5 * index) / 100.0;
}

void VariationGlazingOfItem(int index, double& g, double& gNormal, double& u)
{
    // All three outputs are zeroed first, so an index out of range leaves each at 0.
    g = gNormal = u = 0;
    if (index < 1 || index > 7)
        return;
    const TGlazingPreset& p = kGlazingPresets[index - 1];
    g = p.g;
    gNormal = p.gNormal;
    u = p.u;
}

double VariationVentilationOfItem(int index)
{
    // Item 2 gives 0.50, and any other index outside 1..3 gives 0.
    return index >= 1 && index <= 3 ? index * 0.25 : 0;
}

void SetBuildingVariations(const TBalanceVariations& v)
{
    // All three records are marked Active even when their values are 0.
    EnvelopeVariation() = {true, v.UWalls, v.URoofs, v.UFloors};
    GlazingVariation() = {true, v.G, v.GNormal, v.GlazingU};
    VentilationVariation() = {true, v.VentilationFactor};
}

void ClearBuildingVariations()
{
    EnvelopeVariation() = {};
    GlazingVariation() = {};
    VentilationVariation() = {};
}

bool BuildingVariationsActive()
{
    return EnvelopeVariation().Active || GlazingVariation().Active
        || VentilationVariation().Active;
}

// ---- Active solar heating -----------------------------------------------------------------

bool SolarHeatingActive(const TElemBuilding& building)
{
    const int type = building.CalcType();
    // Both conditions are needed: a calculation type of 0 or 4..6, and the building's solar
    // heating option equal to 1.
    return (type == 0 || (type >= 4 && type <= 6)) && building.GetSolar_Heating() == 1;
}

double RunSolarStorages(TElemBuilding& building, TBuildingMonthTotals& months)
{
    double used = 0;
    for (TElement* c : building.Children()) {
        auto* storage = dynamic_cast<TElemSolarStock*>(c);
        if (!storage)
            continue;
        // Each storage starts from the heat held between the building's initial temperature and
        // the storage's minimum temperature, over its net volume.
        double stored = (building.GetT_Init() - storage->GetT_Min()) * storage->GetVolume_net()
            * kWaterHeatCapacity;
        for (int m = 1; m <= 12; ++m) {
            double losses = 0, change = 0, yield = 0, temperature = 0, solarUsed = 0;
            // months[9][m] is the monthly demand the storage is balanced against. Series 10 and 11
            // are overwritten by each storage in turn, while used adds up over all storages and
            // months.
            storage->ComputeMonthlyBalance(m, 2, stored, losses, change, yield, temperature,
                                           months[9][m], solarUsed);
            months[10][m] = yield;
            months[11][m] = solarUsed;
            used += solarUsed;
        }
    }
    return used;
}

// ---- The balance ---------------------------------------------------------------------------

namespace {

// Switches the what-if state off when it goes out of scope.
struct TVariationGuard {
    // Runs when the guarded block ends, including when an exception unwinds it, so the what-if
    // state does not stay on after ComputeVariations.
    ~TVariationGuard() { ClearBuildingVariations(); }
};

double Ratio(double a, double b)
{
    // A zero denominator yields 0, so a kind of element with no counted area gets a mean of 0
    // rather than NaN.
    return b != 0 ? a / b : 0;
}

struct TMeanSums {
    double roofA = 0, roofAU = 0, wallA = 0, wallAU = 0, floorA = 0, floorAU = 0;
    double winA = 0, winAG = 0, winAU = 0;

    // Each counted element adds its area and its area times U (windows also area times g). The
    // order of the casts decides the kind: an element is counted only under the first branch whose
    // cast succeeds.
    void Add(const QList<TElement*>& elements)
    {
        for (TElement* e : elements) {
            if (auto* roof = dynamic_cast<TElemEnvRoof*>(e)) {
                if (roof->GetAgainst_P() == agExterior) {
                    roofA += roof->GetNetArea();
                    roofAU += roof->GetNetArea() * roof->UsedU();
                }
            } else if (auto* wall = dynamic_cast<TElemEnvWalls*>(e)) {
                if (wall->GetAgainst_P() == agExterior) {
                    wallA += wall->GetNetArea();
                    wallAU += wall->GetNetArea() * wall->UsedU();
                }
            } else if (auto* floor = dynamic_cast<TElemEnvFloor*>(e)) {
                if (CountedFloor(floor)) {
                    floorA += floor->GetNetArea();
                    floorAU += floor->GetNetArea() * floor->UsedU();
                }
            } else if (auto* part = dynamic_cast<TElemItemPartSurf*>(e)) {
                // A particular surface counts only when its parent is a floor against the exterior
                // or the ground. A parent that is not a floor casts to null, which CountedFloor
                // rejects.
                if (CountedFloor(dynamic_cast<TElemEnvFloor*>(part->Parent()))) {
                    const double a = part->ItemArea();
                    floorA += a;
                    floorAU += a * part->UsedU();
                }
            } else if (auto* window = dynamic_cast<TElemItemWindow*>(e)) {
                if (window->ParentAgainst() == agExterior) {
                    const double a = window->GetTotalArea();
                    winA += a;
                    winAG += a * window->GetG();
                    winAU += a * window->GetGlazingU();
                }
            }
        }
    }

    static bool CountedFloor(const TElemEnvFloor* floor)
    {
        return floor && (floor->GetAgainst_P() == agExterior || floor->GetAgainst_P() == agGround);
    }

    TEnvelopeMeans Means() const
    {
        // Each mean is the area-weighted sum over the area. Example: walls of 100 m² at U 0.2 and
        // 50 m² at 0.5 give (20+25)/150 = 0.30.
        return {Ratio(roofAU, roofA), Ratio(wallAU, wallA), Ratio(floorAU, floorA),
                Ratio(winAG, winA), Ratio(winAU, winA), roofA, wallA, floorA, winA};
    }
};

} // namespace

THouseBalance::THouseBalance(IReportServices& dm, TElemBuilding& building)
    : m_dm(dm), m_building(building)
{
    // Any what-if state left over is cleared before the tables are defined or filled.
    ClearBuildingVariations();
    m_ownBalance.setName(QStringLiteral("taRHeatedZone"));
    DefineBalanceTable(m_ownBalance);
    m_variations.setName(QStringLiteral("taRHeatedZoneVariations"));
    DefineBalanceTable(m_variations);
    m_limits.setName(QStringLiteral("taChLimit"));
    // One row per zone with a limit (zone index, limit, SRE). The building's row uses the zone
    // count as its index.
    m_limits.setFields({{QStringLiteral("idZone"), TFieldType::Integer, 0, false, QString()},
                        {QStringLiteral("ChLimit"), TFieldType::Float, 0, false, QString()},
                        {QStringLiteral("SRE"), TFieldType::Float, 0, false, QString()}});
}

THouseBalance::~THouseBalance()
{
    ClearBuildingVariations();
}

void THouseBalance::DefineBalanceTable(TMemTable& table)
{
    std::vector<TFieldDef> fields{
        {QStringLiteral("idHeatedZone"), TFieldType::Integer, 0, false, QString()},
        {QStringLiteral("iName"), TFieldType::Integer, 0, false, QString()},
        {QStringLiteral("ZoneName"), TFieldType::String, 128, false, QString()}};
    // The three identifying fields come first, followed by the float value fields that the report
    // services list.
    for (const QString& f : IReportServices::BalanceValueFields())
        fields.push_back({f, TFieldType::Float, 0, false, QString()});
    table.setFields(fields);
}

const QStringList& THouseBalance::UnitColumns()
{
    // These are the columns rescaled by ScaleRows. WSR, the area used for the scaling, is not
    // among them, so it keeps its value across unit changes.
    static const QStringList columns = {
        QStringLiteral("WAI"), QStringLiteral("WAS"), QStringLiteral("WEF"), QStringLiteral("WIN"),
        QStringLiteral("WEC2"), QStringLiteral("WAU"), QStringLiteral("WTE"), QStringLiteral("WRE"),
        QStringLiteral("WPT"), QStringLiteral("WPE"), QStringLiteral("WPF"), QStringLiteral("WPA"),
        QStringLiteral("WPR"), QStringLiteral("WTO"), QStringLiteral("WEC"), QStringLiteral("WSOLAR")};
    return columns;
}

bool THouseBalance::HasLimits() const
{
    const int type = m_building.CalcType();
    return type == 1 || type == 2 || type == 3 || type == 5;
}

void THouseBalance::AppendZoneRows(TMemTable& table, TBuildingMonthTotals& months,
                                   const TZoneVisitor& visit, TBuildingFigures& figures)
{
    // NormFamily 2 selects the Italian branch here and in the other methods.
    const bool italy = m_building.NormFamily() == 2;
    figures.Clear();
    const QList<TElement*> zones = m_building.HeatedZones();
    for (int i = 0; i < zones.size(); ++i) {
        auto& zone = static_cast<TElemZoneHeated&>(*zones[i]);
        const QList<TElement*> elements = CollectZoneElements(zone);
        THeatedZoneData data(zone);
        double exactQh = 0;
        // The callback appends the zone's row through the report services. exactQh receives the
        // zone's unrounded demand, which the figures keep in place of the row's value.
        AppendPostCalculationRow(data, elements, i, months,
                                 [&](const QString& caption, const double (&values)[25]) {
                                     m_dm.AppendBalanceRow(table, &zone, caption, values);
                                 },
                                 &exactQh);
        // The row just appended is the last one; term reads its fields by name.
        const int row = table.rowCount() - 1;
        auto term = [&](const char* field) { return table.asFloat(row, field); };
        // WPT, WPE, WPR and WPF go in summed, and WPA goes in on its own, together with the zone
        // area WSR, WAI, WAS, the unrounded demand and WEC.
        figures.AddZone(term("WSR"), {term("WPT") + term("WPE") + term("WPR") + term("WPF"), term("WPA"),
                                      term("WAI"), term("WAS"), exactQh, 0.0, term("WEC")});
        if (italy) {
            // The final energy of the Italian method is the form's EPi: the
            // demand Qh of the row (one decimal, as the form takes it) over
            // the conventional efficiency of the zone's design power, kept
            // unrounded so that each unit rounds it once, as the form does.
            const double qh = ShownHeatingDemand(exactQh, false);
            // PhiTotal is divided by 1000 before it is passed on as the design power.
            const double epi =
                ItalianHeatingPrimaryEnergy(qh, ZoneFlatModel(data, elements)->Power.PhiTotal / 1000);
            SetFinalEnergy(table, row, epi);
            figures.SetItalian(i, TBuildingFigures::PrimaryEnergy, epi);
        }
        // The visitor runs after the row and the figures of this zone are complete.
        if (visit)
            visit(i, zone, elements);
    }
}

void THouseBalance::SetFinalEnergy(TMemTable& table, int row, double finalEnergy)
{
    // Example: WEF 120, WAU 90 and WIS 10 give WTE 30 and WIN 130.
    table.setValue(row, "WEF", Variant(finalEnergy));
    table.setValue(row, "WTE", Variant(finalEnergy - table.asFloat(row, "WAU")));
    table.setValue(row, "WIN", Variant(finalEnergy + table.asFloat(row, "WIS")));
}

void THouseBalance::AddTotalRow(TMemTable& table)
{
    m_dm.AddBalanceTotalRow(table, m_solarTotal);
}

void THouseBalance::ShowRowsAsPrinted(TMemTable& table, const TBuildingFigures& figures) const
{
    const int count = figures.ZoneCount();
    // When the table has fewer rows than the figures have zones, nothing is rewritten.
    if (table.rowCount() < count)
        return;
    const bool italy = m_building.NormFamily() == 2;
    const bool kWh = BalanceUnitIsKWh(m_unit);
    const bool perArea = BalanceUnitPerArea(m_unit);
    // Each zone's demand as its row prints it, the building's formed from
    // them, unrounded; an absolute figure is the figure per m2 times the
    // area. The Italian EPi likewise, the building's as page 1 forms it.
    for (int r = 0; r < count; ++r) {
        const double area = table.asFloat(r, "WSR");
        // Per-area units take the zone's figure per m², absolute units take its total; kWh picks
        // the energy unit.
        table.setValue(r, "WAU", Variant(perArea ? figures.Zone(r, TBuildingFigures::Demand, kWh)
                                                 : figures.ZoneTotal(r, TBuildingFigures::Demand, kWh)));
        if (italy)
            SetFinalEnergy(table, r,
                           figures.ItalianZone(r, TBuildingFigures::PrimaryEnergy, kWh) * (perArea ? 1 : area));
    }
    // A row beyond the zones is the total row, at index count.
    if (table.rowCount() == count)
        return;
    table.setValue(count, "WAU", Variant(perArea ? figures.Building(TBuildingFigures::Demand, kWh)
                                                 : figures.BuildingTotal(TBuildingFigures::Demand, kWh)));
    if (italy)
        SetFinalEnergy(table, count,
                       figures.ItalianBuilding(TBuildingFigures::PrimaryEnergy, kWh)
                           * (perArea ? 1 : table.asFloat(count, "WSR")));
}

void THouseBalance::ShowItalianLimits()
{
    const int count = m_figures.ZoneCount();
    if (m_building.NormFamily() != 2 || !HasLimits() || m_limits.rowCount() < count)
        return;
    const bool kWh = BalanceUnitIsKWh(m_unit);
    const bool perArea = BalanceUnitPerArea(m_unit);
    for (int r = 0; r < count; ++r) {
        // Each zone's limit is rounded to one decimal in the per-area unit, then multiplied by the
        // row's SRE for absolute units. The building's row is not rounded here.
        const double limit = RoundDigits(m_figures.ItalianZone(r, TBuildingFigures::PrimaryEnergyLimit, kWh), 1);
        m_limits.setValue(r, "ChLimit", Variant(limit * (perArea ? 1 : m_limits.asFloat(r, "SRE"))));
    }
    if (m_limits.rowCount() > count)
        m_limits.setValue(count, "ChLimit",
                          Variant(m_figures.ItalianBuilding(TBuildingFigures::PrimaryEnergyLimit, kWh)
                                  * (perArea ? 1 : m_limits.asFloat(count, "SRE"))));
}

void THouseBalance::LoadZoneBalances(TMemTable* table)
{
    // The caller's table is used when one is given, and gets fields only if it has none yet.
    // m_balance keeps pointing at it after return, so it must outlive every later use of this
    // object.
    m_balance = table ? table : &m_ownBalance;
    if (m_balance->fieldCount() == 0)
        DefineBalanceTable(*m_balance);
    m_balance->clearRows();
    m_limits.clearRows();
    m_variations.clearRows();
    m_variationsOpen = false;
    // The rows are filled in MJ/m², so the unit goes back to 0 and any earlier ChangeUnit no
    // longer applies.
    m_unit = 0;
    m_solarTotal = 0;
    TMeanSums sums;

    ClearBuildingVariations();
    // The cached results are dropped, and each heated zone gets the SIA variant as its
    // ValueSetMode before any row is computed.
    m_building.ResetResultsTree();
    const QList<TElement*> zones = m_building.HeatedZones();
    const int variant = m_dm.SIAVariant();
    for (TElement* z : zones)
        static_cast<TElemZoneHeated*>(z)->ValueSetMode = static_cast<unsigned char>(variant);

    const int family = m_building.NormFamily();
    TBuildingMonthTotals months{};
    double limitSum = 0, sreSum = 0;
    AppendZoneRows(*m_balance, months, [&](int i, TElemZoneHeated& zone,
                                           const QList<TElement*>& elements) {
        if (HasLimits()) {
            TEnvelopeAreas roofSide{}, floorSide{}, walls{};
            SumEnvelopeByAdjacency(zone, roofSide, floorSide, walls, elements);
            double limit = 0;
            // Under the Italian family, the unrounded limit goes into the figures while the limit
            // row holds it rounded to one decimal. Otherwise ComputeLimitValue fills limit from
            // the ratio of the summed entries 0, 2 and 4 of the three area groups to the SRE (0
            // when the SRE is 0).
            if (family == 2) {
                const double surface =
                    ItalianDispersingSurface(roofSide.data(), floorSide.data(), walls.data());
                const double exact = zone.ItalianEPiLimit(surface);
                m_figures.SetItalian(i, TBuildingFigures::PrimaryEnergyLimit, exact);
                limit = RoundDigits(exact, 1);
            } else {
                double area = 0;
                for (const TEnvelopeAreas* g : {&roofSide, &walls, &floorSide})
                    area += (*g)[0] + (*g)[2] + (*g)[4];
                double qhli0 = 0, dQhli = 0, climateFactor = 1;
                zone.ComputeLimitValue(qhli0, dQhli, limit, climateFactor,
                                       Ratio(area, zone.GetSRE()));
            }
            const double sre = zone.GetSRE();
            m_limits.appendRow({Variant(i), Variant(limit), Variant(sre)});
            // These sums give the building row its SRE-weighted mean limit. Example: 100 m² at 300
            // and 50 m² at 450 give (30000+22500)/150 = 350.
            limitSum += limit * sre;
            sreSum += sre;
        }
        QList<TElement*> own;
        zone.CollectDescendants(own);
        sums.Add(own);
    }, m_figures);

    // Active solar heating: the useful solar heat of the storages over the year.
    if (SolarHeatingActive(m_building)) {
        // The storages run on a copy, so months stays as the zone pass left it.
        TBuildingMonthTotals solar = months;
        m_solarTotal = RunSolarStorages(m_building, solar);
    }

    // The total row is appended before ShowRowsAsPrinted, which expects it at the index equal to
    // the zone count.
    AddTotalRow(*m_balance);
    // The building's limit row, so that the limit rows go along with the
    // balance rows (the Italian type included, whose smiley reads it): the
    // SRE-weighted mean as the form's tables print it; the smiley rounds it
    // as the first page does.
    if (HasLimits())
        m_limits.appendRow({Variant(static_cast<int>(zones.size())),
                            Variant(Ratio(limitSum, sreSum)), Variant(sreSum)});
    ShowRowsAsPrinted(*m_balance, m_figures);
    ShowItalianLimits();
    m_means = sums.Means();
}

void THouseBalance::ComputeVariations(const TBalanceVariations& values)
{
    // Drops the regular balance's cached results so the what-if pass starts from fresh ones.
    m_building.ResetResultsTree();
    m_variations.clearRows();
    {
        // The guard lives only for this block, so the what-if state is off before the second reset
        // below.
        TVariationGuard guard;
        SetBuildingVariations(values);
        TBuildingMonthTotals months{};
        AppendZoneRows(m_variations, months, {}, m_variationFigures);
        AddTotalRow(m_variations);
    }
    // The cached results hold the what-if figures: drop them.
    m_building.ResetResultsTree();
    m_variationsOpen = true;
    // The variation rows come out in MJ/m². Scaling from unit 0 brings them to the present unit,
    // area included.
    ScaleRows(m_variations, BalanceEnergyFactor(0, m_unit), 0, m_unit);
    ShowRowsAsPrinted(m_variations, m_variationFigures);
}

void THouseBalance::ScaleRows(TMemTable& table, double k, int from, int to)
{
    const int wsr = table.fieldNo(QStringLiteral("WSR"));
    for (int r = 0; r < table.rowCount(); ++r) {
        const double area = table.asFloat(r, wsr);
        double s = 1;
        // Going to per-area divides by WSR (0 when the area is 0), and going to absolute
        // multiplies by it. Example: 300 MJ/m² over 150 m² into kWh gives 300 × 0.277778 × 150 ≈
        // 12500.
        if (!BalanceUnitPerArea(from) && BalanceUnitPerArea(to))
            s = area != 0 ? 1 / area : 0;
        else if (BalanceUnitPerArea(from) && !BalanceUnitPerArea(to))
            s = area;
        for (const QString& c : UnitColumns())
            table.setValue(r, c, Variant(table.asFloat(r, c) * k * s));
    }
}

void THouseBalance::ChangeUnit(int unit)
{
    // The same unit or a code outside 0..3 is ignored.
    if (unit == m_unit || unit < 0 || unit > 3)
        return;
    const double k = BalanceEnergyFactor(m_unit, unit);
    ScaleRows(*m_balance, k, m_unit, unit);
    if (m_variationsOpen)
        ScaleRows(m_variations, k, m_unit, unit);
    // The limit rows are scaled the same way, using their own SRE column as the area.
    for (int r = 0; r < m_limits.rowCount(); ++r) {
        const double area = m_limits.asFloat(r, "SRE");
        double s = 1;
        if (!BalanceUnitPerArea(m_unit) && BalanceUnitPerArea(unit))
            s = area != 0 ? 1 / area : 0;
        else if (BalanceUnitPerArea(m_unit) && !BalanceUnitPerArea(unit))
            s = area;
        m_limits.setValue(r, "ChLimit", Variant(m_limits.asFloat(r, "ChLimit") * k * s));
    }
    m_unit = unit;
    // After scaling, the demand columns (and the Italian EPi) are rewritten from the unrounded
    // figures, so repeated unit changes do not pile up the error of the 0.277778 factor in them.
    ShowRowsAsPrinted(*m_balance, m_figures);
    if (m_variationsOpen)
        ShowRowsAsPrinted(m_variations, m_variationFigures);
    ShowItalianLimits();
}

TSmiley THouseBalance::Smiley(bool shown) const
{
    const int type = m_building.CalcType();
    // A verdict needs calculation type 1 or 5, shown set, and both tables non-empty.
    if (!shown || (type != 1 && type != 5) || m_limits.isEmpty() || m_balance->isEmpty())
        return TSmiley::None;
    // Judged as the proof judges it: in MJ/m2, the heating need rounded to a
    // whole number against the limit, whatever unit the rows stand in.
    const int limitRow = m_limits.rowCount() - 1;
    // The last limit row is the building's. In absolute units, dividing by its SRE brings the
    // limit back to per-area.
    double limit = m_limits.asFloat(limitRow, "ChLimit");
    if (!BalanceUnitPerArea(m_unit))
        limit = Ratio(limit, m_limits.asFloat(limitRow, "SRE"));
    const double toMJ = BalanceEnergyFactor(m_unit, 0);
    if (type == 5) {
        // The Italian proof judges the primary energy EPi, not the demand,
        // against the limit of TElemZoneHeated::ItalianEPiLimit, both as
        // page 1 prints them in the unit of the reports (MJ/m2, or kWh/m2).
        const bool kWh = m_dm.ReportInKWh();
        const double epi = m_figures.ItalianBuilding(TBuildingFigures::PrimaryEnergy, kWh);
        const double formLimit = m_figures.ItalianBuilding(TBuildingFigures::PrimaryEnergyLimit, kWh);
        if (!std::isfinite(epi) || !std::isfinite(formLimit))
            return TSmiley::None;   // no verdict on a figure not formed
        // A limit equal to EPi counts as met.
        return formLimit >= epi ? TSmiley::Yes : TSmiley::No;
    }
    // The building's demand as formed for the form in MJ/m2, whatever unit
    // the rows stand in, judged as page 1 judges it.
    const double demand = m_figures.Building(TBuildingFigures::Demand, false);
    if (!std::isfinite(demand) || !std::isfinite(limit))
        return TSmiley::None;
    return DemandMeetsLimit(limit * toMJ, demand) ? TSmiley::Yes : TSmiley::No;
}

TDrelEBalanceValues THouseBalance::Flows(int row) const
{
    // The default values are overwritten with zeros, so a row out of range draws no band.
    TDrelEBalanceValues v;
    for (double& x : v.Input)
        x = 0;
    for (double& x : v.Output)
        x = 0;
    if (row < 0 || row >= m_balance->rowCount())
        return v;
    const TMemTable& t = *m_balance;
    // A figure not formed draws no band (its label says it is not formed).
    auto figure = [&](const char* field) {
        const double x = t.asFloat(row, field);
        return std::isfinite(x) ? x : 0.0;
    };
    v.Input[0] = figure("WAI");
    v.Input[1] = figure("WAS");
    v.Input[2] = figure("WEF");
    // Output[0] stays 0, since the diagram's geometry derives the heater loss itself.
    v.Output[1] = figure("WRE");
    v.Output[2] = figure("WPT");
    v.Output[3] = figure("WPE");
    v.Output[4] = figure("WPF");
    v.Output[5] = figure("WPA");
    v.Output[6] = figure("WPR");
    return v;
}
