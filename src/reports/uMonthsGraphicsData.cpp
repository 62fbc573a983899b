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

#include <cmath>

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
    std::vector<TFieldDef> fields{{QStringLiteral("NbMonth"), TFieldType::Integer, 0, false, QString()}};
    for (const char* f : {"WPT", "WPE", "WPF", "WPA", "WPR", "WAI", "WAS", "WEF"})
        fields.push_back({QString::fromLatin1(f), TFieldType::Float, 0, false, QString()});
    fields.push_back({QStringLiteral("C0"), TFieldType::Integer, 0, false, QString()});
    fields.push_back({QStringLiteral("C1"), TFieldType::Float, 0, false, QString()});
    table.setFields(fields);
}

bool TMonthsBalance::SolarEnabled() const
{
    return SolarHeatingActive(m_building);
}

void TMonthsBalance::LoadMonths(TMemTable* table)
{
    m_months = table ? table : &m_own;
    if (m_months->fieldCount() == 0)
        DefineMonthsTable(*m_months);
    m_months->clearRows();
    m_unit = 0;
    m_sreSum = 0;

    m_building.ResetResultsTree();
    TBuildingMonthTotals s{};
    const QList<TElement*> zones = m_building.HeatedZones();
    const int variant = m_dm.SIAVariant();
    for (TElement* z : zones)
        static_cast<TElemZoneHeated*>(z)->ValueSetMode = static_cast<unsigned char>(variant);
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

    // Per m2 of the summed reference area, whole numbers. Series 5 holds the
    // utilised internal gains and series 6 the utilised solar gains.
    auto perArea = [area](double v) { return area != 0 ? RoundDigits(v / area, 0) : 0.0; };
    for (int m = 1; m <= 12; ++m) {
        m_months->appendRow({Variant(m), Variant(perArea(s[0][m])), Variant(perArea(s[1][m])),
                             Variant(perArea(s[2][m])), Variant(perArea(s[3][m])),
                             Variant(perArea(s[4][m])), Variant(perArea(s[5][m])),
                             Variant(perArea(s[6][m])), Variant(perArea(s[7][m])),
                             Variant(static_cast<int>(perArea(s[10][m]))),
                             Variant(perArea(s[11][m]))});
    }
}

void TMonthsBalance::ChangeUnit(int unit)
{
    if (unit == m_unit || unit < 0 || unit > 3)
        return;
    double s = 1;
    if (BalanceUnitPerArea(m_unit) && !BalanceUnitPerArea(unit))
        s = m_sreSum;
    else if (!BalanceUnitPerArea(m_unit) && BalanceUnitPerArea(unit))
        s = m_sreSum != 0 ? 1 / m_sreSum : 0;
    const double factor = BalanceEnergyFactor(m_unit, unit) * s;
    TMemTable& t = *m_months;
    for (int r = 0; r < t.rowCount(); ++r)
        for (const QString& c : ValueColumns()) {
            const double v = t.asFloat(r, c) * factor;
            if (c == QLatin1String("C0"))
                t.setValue(r, c, Variant(static_cast<int>(std::lround(v))));
            else
                t.setValue(r, c, Variant(v));
        }
    m_unit = unit;
}
