/*
 * Holds each zone's area and energy terms per m2 in MJ, and forms zone and building figures from
 * them in MJ or kWh. Building figures go through the free functions: the heating demand through
 * BuildingHeatingDemand on rows whose demand is already rounded as shown, other terms through
 * WeightedMean, and the Italian figures through ItalianBuildingFigure on rows rounded to a tenth.
 * Totals multiply the MJ figure per m2 by the area and convert only afterwards.
 */
#include "uBuildingFigures.h"

#include "uCoreServices.h"

#include <cmath>
#include <limits>

double ShownHeatingDemand(double exactMJ, bool kWh)
{
    return RoundDigits(kWh ? exactMJ * kMJToKWh : exactMJ, 1);
}

double BuildingHeatingDemand(const std::vector<std::pair<double, double>>& zoneRows)
{
    // Kept in whole tenths of m2 and thousandths of the demand (a row
    // printed with the debug digits), so that a mean lying exactly halfway
    // stays exactly halfway and is rounded away from zero where printed.
    long long sum = 0, area = 0;
    for (const auto& [a, v] : zoneRows) {
        // A row that holds no number (or one past any area or figure a
        // building has): the demand cannot be formed.
        if (!(std::fabs(a) < 1e9) || !(std::fabs(v) < 1e9))
            return std::numeric_limits<double>::quiet_NaN();
        // Example: rows (1, 10.0) and (1, 10.1) give weights 10 and 10 and a sum of 10 * 10000 +
        // 10 * 10100 = 201000; 201000 / 20 is exactly 10050 before the last division, giving
        // 10.05.
        const long long weight = std::llround(a * 10);
        sum += weight * std::llround(v * 1000);
        area += weight;
    }
    // A total weight of zero or less, such as areas that all round to no tenth, gives a demand of
    // 0.
    if (area <= 0)
        return 0;
    const double mean = static_cast<double>(sum) / static_cast<double>(area) / 1000;
    // Turns a negative zero into 0.
    return mean == 0 ? 0.0 : mean;
}

double WeightedMean(const std::vector<std::pair<double, double>>& rows)
{
    double sum = 0, area = 0;
    for (const auto& [a, v] : rows) {
        sum += a * v;
        area += a;
    }
    // A NaN in any row spreads into the sums and is passed on as NaN.
    if (std::isnan(area) || std::isnan(sum))
        return std::numeric_limits<double>::quiet_NaN();
    return area != 0 ? sum / area : 0;
}

bool DemandMeetsLimit(double limit, double demand)
{
    // Both sides are rounded to zero digits before they are compared, so equal rounded values meet
    // the limit.
    return RoundDigits(limit, 0) >= RoundDigits(demand, 0);
}

double ItalianBuildingFigure(const std::vector<std::pair<double, double>>& zoneRows)
{
    return RoundedWeightedMean(zoneRows, 1);
}

void TBuildingFigures::AddZone(double area, const TTerms& perAreaMJ)
{
    m_zones.push_back({area, perAreaMJ});
}

double TBuildingFigures::ZoneArea(int zone) const
{
    return zone >= 0 && zone < ZoneCount() ? m_zones[static_cast<size_t>(zone)].Area : 0;
}

double TBuildingFigures::Area() const
{
    double area = 0;
    for (const TZone& z : m_zones)
        area += z.Area;
    return area;
}

double TBuildingFigures::Zone(int zone, TTerm term, bool kWh) const
{
    if (zone < 0 || zone >= ZoneCount())
        return 0;
    // The term value indexes the stored array directly.
    const double mj = m_zones[static_cast<size_t>(zone)].Terms[term];
    // Only the demand is rounded, as its row prints it; every other term stays unrounded.
    if (term == Demand)
        return ShownHeatingDemand(mj, kWh);
    return kWh ? mj * kMJToKWh : mj;
}

double TBuildingFigures::Building(TTerm term, bool kWh) const
{
    std::vector<std::pair<double, double>> rows;
    rows.reserve(m_zones.size());
    for (int z = 0; z < ZoneCount(); ++z)
        rows.emplace_back(ZoneArea(z), Zone(z, term, kWh));
    return term == Demand ? BuildingHeatingDemand(rows) : WeightedMean(rows);
}

double TBuildingFigures::ZoneTotal(int zone, TTerm term, bool kWh) const
{
    // Taken in MJ and converted as a whole, so the kWh total is exactly the MJ total times
    // kMJToKWh, and the demand's rounding in MJ is the one that counts.
    const double mj = Zone(zone, term, false) * ZoneArea(zone);
    return kWh ? mj * kMJToKWh : mj;
}

double TBuildingFigures::BuildingTotal(TTerm term, bool kWh) const
{
    // The same as ZoneTotal: the building's MJ figure times the summed area, then converted.
    const double mj = Building(term, false) * Area();
    return kWh ? mj * kMJToKWh : mj;
}

void TBuildingFigures::SetItalian(int zone, TItalianTerm term, double perAreaMJ)
{
    if (zone >= 0 && zone < ZoneCount())
        m_zones[static_cast<size_t>(zone)].Italian[term] = perAreaMJ;
}

double TBuildingFigures::ItalianZone(int zone, TItalianTerm term, bool kWh) const
{
    if (zone < 0 || zone >= ZoneCount())
        return 0;
    const double mj = m_zones[static_cast<size_t>(zone)].Italian[term];
    // The Italian figures are converted by dividing by 3.6, not through kMJToKWh.
    return kWh ? mj / 3.6 : mj;
}

double TBuildingFigures::ItalianBuilding(TItalianTerm term, bool kWh) const
{
    std::vector<std::pair<double, double>> rows;
    rows.reserve(m_zones.size());
    for (int z = 0; z < ZoneCount(); ++z)
        rows.emplace_back(RoundDigits(ZoneArea(z), 1), RoundDigits(ItalianZone(z, term, kWh), 1));
    return ItalianBuildingFigure(rows);
}
