/*
 * Builds the monthly balance table that the chart reads, without any widgets. LoadMonths runs the
 * SIA post-calculation for each heated zone into one set of building-wide monthly series. It then
 * copies those series, unrounded, into m_totals in ValueColumns order and writes twelve rows in
 * unit 0. ChangeUnit later rewrites the rows from m_totals through Shown, so LoadMonths must run
 * first. Both methods write into whichever table LoadMonths was last given.
 */
#include "uMonthsGraphicsData.h"

#include "uHouseGraphicData.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"


// Until LoadMonths receives a table of the caller's, the rows go into the own table
// "kbmMonthsData", which gets its fields here.
TMonthsBalance::TMonthsBalance(IReportServices& dm, TElemBuilding& building)
    : m_dm(dm), m_building(building)
{
    m_own.setName(QStringLiteral("kbmMonthsData"));
    DefineMonthsTable(m_own);
}

const QStringList& TMonthsBalance::ValueColumns()
{
    static const QStringList columns = {
        QStringLiteral("WPT"), QStringLiteral("WPE"), QStringLiteral("WPF"), QStringLiteral("WPA"),
        QStringLiteral("WPR"), QStringLiteral("WEF"), QStringLiteral("WAI"), QStringLiteral("WAS"),
        QStringLiteral("C0"),  QStringLiteral("C1")};
    return columns;
}

void TMonthsBalance::DefineMonthsTable(TMemTable& table)
{
    // The table has one integer month field and ten float fields. Their order differs from
    // ValueColumns (WEF comes after WAS here), which does no harm because values are always set by
    // column name.
    std::vector<TFieldDef> fields{{QStringLiteral("NbMonth"), TFieldType::Integer, 0, false, QString()}};
    // The collector yield has the decimals of every other figure in the unit.
    for (const char* f : {"WPT", "WPE", "WPF", "WPA", "WPR", "WAI", "WAS", "WEF", "C0", "C1"})
        fields.push_back({QString::fromLatin1(f), TFieldType::Float, 0, false, QString()});
    table.setFields(fields);
}

bool TMonthsBalance::SolarEnabled() const
{
    return SolarHeatingActive(m_building);
}

void TMonthsBalance::LoadMonths(TMemTable* table)
{
    // A null table selects the own one. A caller's table that has no fields yet gets them here, so
    // setValue can find every column.
    m_months = table ? table : &m_own;
    if (m_months->fieldCount() == 0)
        DefineMonthsTable(*m_months);
    m_months->clearRows();
    m_unit = 0;
    m_sreSum = 0;

    // The results tree is reset before the zone loop because each zone's post-calculation adds
    // into the shared totals s.
    m_building.ResetResultsTree();
    TBuildingMonthTotals s{};
    const QList<TElement*> zones = m_building.HeatedZones();
    const int variant = m_dm.SIAVariant();
    // Every heated zone gets the report's SIA variant as its value-set mode before any zone is
    // calculated.
    for (TElement* z : zones)
        static_cast<TElemZoneHeated*>(z)->ValueSetMode = static_cast<unsigned char>(variant);
    // area is one variable shared by every zone's RunPostCalculation call and is not reset between
    // zones.
    double area = 0;
    for (int i = 0; i < zones.size(); ++i) {
        auto& zone = static_cast<TElemZoneHeated&>(*zones[i]);
        m_sreSum += zone.GetSRE();
        const QList<TElement*> elements = CollectZoneElements(zone);
        THeatedZoneData data(zone);
        TDataForPostCalculus calc;
        TDataForPostCalculusMonths months;
        RunPostCalculation(data, area, calc, i, elements, s, months);
    }

    if (SolarEnabled())
        RunSolarStorages(m_building, s);

    // Series 5 holds the utilised internal gains and series 6 the utilised
    // solar gains.
    static constexpr int kSeriesOfColumn[10] = {0, 1, 2, 3, 4, 7, 5, 6, 10, 11};
    // Index 0 of m_totals stays zero; months use 1..12. For example, column 5 (WEF) takes series
    // 7, column 6 (WAI) series 5, and column 8 (C0) series 10 of s, which is indexed
    // [series][month].
    m_totals = {};
    for (int m = 1; m <= 12; ++m)
        for (int c = 0; c < 10; ++c)
            m_totals[static_cast<std::size_t>(m)][static_cast<std::size_t>(c)] =
                s[static_cast<std::size_t>(kSeriesOfColumn[c])][static_cast<std::size_t>(m)];
    // The rows are first written in unit 0 (MJ per m2), which matches the unit reset above.
    for (int m = 1; m <= 12; ++m) {
        const int row = m_months->appendRow();
        m_months->setValue(row, QStringLiteral("NbMonth"), Variant(m));
        for (int c = 0; c < ValueColumns().size(); ++c)
            m_months->setValue(row, ValueColumns().at(c), Variant(Shown(m, c, 0)));
    }
}

int TMonthsBalance::UnitDecimals(int unit)
{
    // Per-area units show one decimal; the building totals show none.
    return BalanceUnitPerArea(unit) ? 1 : 0;
}

double TMonthsBalance::Shown(int month, int column, int unit) const
{
    // Shown starts from the unrounded total and divides by the summed SRE for per-area units,
    // giving 0 when that sum is 0. It rounds only once, so switching units back and forth never
    // compounds rounding.
    double v = m_totals[static_cast<std::size_t>(month)][static_cast<std::size_t>(column)]
             * BalanceEnergyFactor(0, unit);
    if (BalanceUnitPerArea(unit))
        v = m_sreSum != 0 ? v / m_sreSum : 0;
    return RoundDigits(v, UnitDecimals(unit));
}

void TMonthsBalance::ChangeUnit(int unit)
{
    // A repeated or out-of-range unit changes nothing.
    if (unit == m_unit || unit < 0 || unit > 3)
        return;
    TMemTable& t = *m_months;
    for (int r = 0; r < t.rowCount(); ++r) {
        const int month = t.asInt(r, "NbMonth");
        // Rows whose month lies outside 1..12 are skipped, so any other rows in a caller's table
        // are left as they are.
        if (month < 1 || month > 12)
            continue;
        for (int c = 0; c < ValueColumns().size(); ++c)
            t.setValue(r, ValueColumns().at(c), Variant(Shown(month, c, unit)));
    }
    m_unit = unit;
}
