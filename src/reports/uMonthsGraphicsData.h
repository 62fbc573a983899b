#pragma once
// What the monthly chart shows, computed without widgets: one row per month
// with the building's losses, final heating energy, internal and solar gains
// and, with active solar heating, the collector yield and the solar heat
// used, in MJ per m2 of the summed reference area at first; the unit can be
// changed afterwards. Each figure shown is the month's unrounded figure
// converted to the unit, then rounded once as the unit shows it.
#include "uMemTable.h"

#include <QStringList>

#include <array>

class IReportServices;
class TElemBuilding;

class TMonthsBalance {
public:
    TMonthsBalance(IReportServices& dm, TElemBuilding& building);

    // The value columns in the order of the chart's series.
    static const QStringList& ValueColumns();
    // Gives a table the fields of the month rows.
    static void DefineMonthsTable(TMemTable& table);

    // Fills twelve rows (into table, else its own) in MJ/m2; months outside
    // the heating season are 0. The unit goes back to 0.
    void LoadMonths(TMemTable* table = nullptr);
    TMemTable& Months() { return *m_months; }
    // The summed reference area of the heated zones [m2].
    double SRESum() const { return m_sreSum; }
    // Whether the building has active solar heating under its type (the
    // solar series can be shown).
    bool SolarEnabled() const;

    // Rewrites every row in the unit (0 MJ/m2, 1 kWh/m2, 2 MJ, 3 kWh) from
    // the unrounded months.
    void ChangeUnit(int unit);
    // The decimals a value shows in the unit, as the form and the balance
    // window print it: 1 per m2, 0 for the building's totals.
    static int UnitDecimals(int unit);
    int Unit() const { return m_unit; }

private:
    // The figure of a month (1..12) and value column (ValueColumns order) in
    // the unit, rounded once.
    double Shown(int month, int column, int unit) const;

    IReportServices& m_dm;
    TElemBuilding& m_building;
    TMemTable m_own;
    TMemTable* m_months = &m_own;
    double m_sreSum = 0;
    int m_unit = 0;
    // The building's months unrounded [MJ], in the order of ValueColumns.
    std::array<std::array<double, 10>, 13> m_totals{};
};
