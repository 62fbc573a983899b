#pragma once
// TdmReportItaly: the report data of the Italian decree method (norm family
// 2), beside the SIA 380/1 report module of the same run. It owns three
// in-memory tables that the Italian report pages and the results export read:
//
//   kbmItalie             one row per heated zone: compactness, heating demand
//                         and its limit, primary energy of heating and hot
//                         water, ventilation, volume-loss coefficient and limit
//   kbmItalieTestElement  the envelope elements of a zone whose U value
//                         exceeds its legal limit
//   kbmItalieInfo         the building's Italian form (one identical row per
//                         heated zone)
//
// The SIA 380/1 pass calls, for each heated zone in this order,
// AddTestElements, AddZoneRow and FillInfo. Energies are in MJ per m2 of
// energy reference area, or in kWh when the report option "in kWh" is on.
// No figure is ever NaN or infinite: a ratio whose divisor is 0 gives 0.
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IReportServices;
class TElemBuilding;
class TElemZoneHeated;
class TElement;
class TMemTable;
struct TThermalBalanceResult;

class TdmReportItaly {
public:
    // Creates the tables, empty. Raises EHelvora "Invalid use of
    // udmReportItaly" when no project is open in the data module.
    explicit TdmReportItaly(IReportServices& dm);
    ~TdmReportItaly();
    TdmReportItaly(const TdmReportItaly&) = delete;
    TdmReportItaly& operator=(const TdmReportItaly&) = delete;

    // A table by its name, letter case ignored; EHelvora for another name.
    TMemTable& Table(const QString& name) const;
    // The names of the tables in the order of the results export.
    static const QStringList& TableNames();

    // Empties the three tables (before each pass).
    void ClearTables();

    // One row per element of the zone's collected elements whose U value
    // (heat loss per area) exceeds its Italian limit; a window within its
    // window limit is tested against the glazing limit with its glazing U.
    // Elements towards another heated zone or a heated neighbour building
    // (their surface's adjacency 3 or 4) are left out.
    void AddTestElements(TElemZoneHeated& zone, const QList<TElement*>& elements);

    // The zone's row of kbmItalie from its thermal balance (seasonal Qh
    // [MJ/m2], design heating power [kW], seasonal hot-water energy
    // [MJ/m2]). Returns in fep the zone's primary energy for heating Qh / eta
    // [MJ/m2], unrounded, and in fepLimit its EPi limit [MJ/m2], unrounded.
    // EMissingStation when the building's station is not in the library.
    void AddZoneRow(TElemZoneHeated& zone, const QList<TElement*>& elements, double& fep,
                    const TThermalBalanceResult& results, double& fepLimit);

    // Appends the building's Italian form as one row of kbmItalieInfo.
    void FillInfo();

    // 3.6 when energies are shown in kWh, else 1.
    double KWhDivisor() const;

    // The texts the Italian pages print in place of a figure (name=value
    // lines of report variables), in the current language: "not entered"
    // for an input left at 0 or empty, and the like; and the number of
    // elements over their U limit (UOverLimitCount) and the building's heating
    // demand with the zones' decimal (QhBuilding) for page 1; the climatic
    // zones whose limits stand for a station without one (LimitsZoneEPiCd,
    // LimitsZoneU; empty while the station names its zone).
    QStringList ReportVariables() const;

private:
    IReportServices& m_dm;
    TElemBuilding* m_building = nullptr;
    std::map<QString, std::unique_ptr<TMemTable>> m_tables;   // by lower-case name
};

// The inputs of the Italian form that the report needs and the project lacks,
// one translated line each: the municipality (none, or one the municipality
// list does not hold), the climatic zone and degree days of the station, a
// calculation period left at the whole year, the generator's useful power,
// its design efficiencies at 100 % and 30 % load, the four seasonal
// efficiencies, the designer, the author of the thermal calculation and the
// permit number; a municipality whose degree days lie in another climatic
// zone than the station's (the station's stand), and each zone whose
// building-use class is judged against the residential limit. Warnings only:
// the calculation runs without them.
QStringList ItalianFormGaps(const TElemBuilding& building, const TMemTable& towns);

// A municipality of the form whose degree days (municipality list) lie in
// another climatic zone than the building's station: the zone, the degree
// days and the limits of the calculation stay the station's.
struct TComuneOtherZone {
    QString Comune;              // as the list writes it
    double ComuneDegreeDays = 0;
    int ComuneZone = -1;         // 0..5
    QString Station;
    double StationDegreeDays = 0;
    int StationZone = -1;        // 0..5
};
// Nothing while they agree, or when the municipality, its degree days or
// the station's zone is not known.
std::optional<TComuneOtherZone> ComuneInOtherZone(const TElemBuilding& building, const TMemTable& towns);

// Whether the user can put a climate file into the folder the program reads
// its stations from (or make that folder, while it is not there).
bool StationFolderWritable(const QString& folder);

// The declared degree days (UNIGradi) as the project holds them when no
// place in Italy can have them (ItalianDegreeDaysPossible) or they are no
// number; empty while possible or not entered.
QString ImpossibleDeclaredDegreeDays(const TElemBuilding& building);

// Why the entered global efficiency cannot be judged against its legal
// minimum (ItalianGlobalEfficiencyLimit of Pn), in the user's language: the
// seasonal efficiencies not entered (or left at 0 by a value out of range),
// the generator's nominal power Pn not entered; empty when it can.
QString GlobalEfficiencyNotJudged(const TElemBuilding& building);

// The heated zones whose building-use class is not the residential one
// (ItalianResidentialCategory), each "name (class)", in the building's order.
QStringList ZonesOfAnotherCategory(const TElemBuilding& building);

// The Italian legal limit of an element's U value (HPerArea), as the element
// interface answers it: walls and particular surfaces in walls by the wall
// table, roofs, floors and particular surfaces in them by the roof and floor
// table, windows by the window table, for the climatic zone of the building's
// station (zone A when the station or its zone is unknown) and today's period.
// The limit when the U value exceeds it, else -1 (also for every other kind).
// Its signature is that of TElement::SetItalianULimitFunction.
double ItalianElementULimit(TElement* element);
