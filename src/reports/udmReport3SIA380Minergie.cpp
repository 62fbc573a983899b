// The Minergie and Minergie-P justification tables, the cantonal form E1 and
// the monthly balance of the active solar heating, filled inside or after the
// calculation passes of the SIA 380/1 report module.
#include "udmReport3SIA380.h"

#include "envelope/uElemItemWindow.h"
#include "reports/uReportHelpers.h"
#include "uBuildingFigures.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "systems/uElemSolarStock.h"
#include "uElemBuilding.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"

#include <cmath>

using reporthelpers::Ratio;

namespace {

// Both the length and the coefficient of an element's own linear bridge are
// above 0 (windows: their glazing edge).
bool HasOwnBridge(TElement& e)
{
    if (auto* w = dynamic_cast<TElemItemWindow*>(&e))
        return w->GetEdgeLength() > 0 && w->GetU_Value_Lin() > 0;
    const int length = e.PropertyIndex(QStringLiteral("Length"));
    const int psi = e.PropertyIndex(QStringLiteral("U_Value_Lin"));
    return length >= 0 && psi >= 0 && e.GetFloat(length, 0) > 0 && e.GetFloat(psi, 0) > 0;
}

bool CountsForBridgeQuestion(TElement& e)
{
    const TElementType t = e.ElementType();
    if (t == eltElemItemThermLin || t == eltElemItemThermPt)
        return true;
    const bool surfaceOrItem = IsEnvelopeType(t) || t == eltElemItemDoor
        || t == eltElemItemIsolatedWall || t == eltElemItemPartSurf
        || t == eltElemItemStoreBox || t == eltElemItemWindow;
    return surfaceOrItem && HasOwnBridge(e);
}

}  // namespace

// ---- Minergie and Minergie-P -------------------------------------------------------------------

void TdmReport3SIA380::AddMinergiePRow(TElemZoneHeated& zone, double zoneQh, double exactQh,
                                       double meanEta, int mode)
{
    TMemTable& table = Table(QStringLiteral("kbmMinergieP"));
    // Beside each row its unrounded figures, from which the page totals.
    TMemTable& exact = *ExactTable(QStringLiteral("kbmMinergieP"));
    if (mode == 2) {
        for (TMemTable* t : {&table, &exact})
            t->appendRow({Variant(m_currentZoneId), Variant(zone.GetSRE0()), Variant(zone.GetSRE()),
                          Variant(0.0), Variant(t == &table ? zoneQh : exactQh), Variant(0.0),
                          Variant(0.0), Variant(zone.GetStdAirRateDay()), Variant(zone.Name())});
        return;
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.asInt(r, "idHeatedZone") != m_currentZoneId)
            continue;
        THeatedZoneData data(zone);
        const double power = MinergiePSpecificPower(data, meanEta);
        const double air = MinergiePVentilationCoefficient(data);
        table.setValue(r, "Power", Variant(RoundDigits(power, 2)));
        table.setValue(r, "Qmp", Variant(zoneQh));
        table.setValue(r, "Airmp", Variant(air));
        if (r < exact.rowCount()) {
            exact.setValue(r, "Power", Variant(power));
            exact.setValue(r, "Qmp", Variant(exactQh));
            exact.setValue(r, "Airmp", Variant(air));
        }
        return;
    }
}

void TdmReport3SIA380::FillMinergiePTable()
{
    // The zones' unrounded figures, as the page's table totals them.
    const TMemTable& rows = *ExactTable(QStringLiteral("kbmMinergieP"));
    double areaB = 0, areaE = 0, qeff = 0, qmp = 0, power = 0, airmp = 0, airEff = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const double b = rows.asFloat(r, "AreaB");
        const double e = rows.asFloat(r, "AreaE");
        areaB += b;
        areaE += e;
        power += rows.asFloat(r, "Power") * e;
        airmp += rows.asFloat(r, "Airmp") * b;
        airEff += rows.asFloat(r, "AirEff") * b;
    }

    // The weighted A/SRE of the zones, and the requirement the verdict of
    // the first page judges by (36, or 0.2 x the mean limit value, from the
    // building's A/SRE): one requirement on every page of the form. A running
    // sum over the zones would count the first zone against its own A/SRE
    // and give a second, different requirement.
    // The building's heating demands by the one rule of the balance tables
    // (BuildingHeatingDemand: the zones' rows as printed, each AE as the
    // table prints it), unrounded: the page, its table's total row, the
    // balance table and the window print the same figure.
    const TMemTable& shown = Table(QStringLiteral("kbmMinergieP"));
    std::vector<std::pair<double, double>> qmpRows, qeffRows;
    for (int r = 0; r < shown.rowCount(); ++r) {
        qmpRows.emplace_back(shown.asFloat(r, "AreaE"), shown.asFloat(r, "Qmp"));
        qeffRows.emplace_back(shown.asFloat(r, "AreaE"), shown.asFloat(r, "Qeff"));
    }

    const TMemTable& zones = Table(QStringLiteral("kbmZoneArea"));
    double running = 0;
    const int n = std::min(zones.rowCount(), rows.rowCount());
    for (int r = 0; r < n; ++r)
        running += zones.asFloat(r, "ASRE") * rows.asFloat(r, "AreaE");
    const TMemTable& sheet = Table(QStringLiteral("kbmInformationSheet"));
    double limit = sheet.isEmpty() ? 0 : sheet.asFloat(0, "26");
    if (areaE > 0) {
        qeff = BuildingHeatingDemand(qeffRows);
        qmp = BuildingHeatingDemand(qmpRows);
        power /= areaE;
        running /= areaE;
    } else {
        running = 0;
        limit = 0;
    }
    // "7", the zones' MinergiePSpecificPower weighted by AE, is the figure the
    // Minergie-P page judges against 10 W/m2; "3" (MinergiePVentilationCoefficient)
    // and "4" (the zones' GetStdAirRateDay of the Minergie pass) are the air
    // rates the calculation assumes, which no rule compares.
    TMemTable& info = Table(QStringLiteral("kbmMinergiePInformation"));
    info.clearRows();
    info.appendRow({Variant(RoundDigits(areaB, 1)), Variant(RoundDigits(areaE, 1)),
                    Variant(Ratio(airmp, areaB)), Variant(Ratio(airEff, areaB)), Variant(qmp),
                    Variant(qeff), Variant(power), Variant(running), Variant(limit)});
}

void TdmReport3SIA380::SetMinergieSheetValues(double minergieMeanQh, double projectMeanQh)
{
    const TMemTable& zones = Table(QStringLiteral("kbmZoneArea"));
    const TMemTable& balance = Table(QStringLiteral("kbmThermalBalanceMinergie"));
    double sre0 = 0, air = 0;
    const int n = std::min(zones.rowCount(), balance.rowCount());
    for (int r = 0; r < n; ++r) {
        const double s = zones.asFloat(r, "SRE0");
        sre0 += s;
        air += s * balance.asFloat(r, "DebVent");
    }
    TMemTable& sheet = Table(QStringLiteral("kbmInformationSheet"));
    if (sheet.isEmpty())
        return;
    // The means unrounded: the pages round them as they print them, and the
    // results file holds the figures of the calculation.
    sheet.setValue(0, "27", Variant(projectMeanQh));
    // "28" stays the pass's verdict, "26" >= "27" on the two whole numbers
    // (DemandMeetsLimit): the Minergie page prints the demand it judges as a
    // whole number beside the requirement, as page 1 of the justification.
    sheet.setValue(0, "SRE0", Variant(sre0));
    sheet.setValue(0, "Airchange", Variant(Ratio(air, sre0)));
    sheet.setValue(0, "MinQh", Variant(minergieMeanQh));
    sheet.setValue(0, "QhTitle", Variant(m_dm.QhTitle()));
}

int TdmReport3SIA380::MinergieStationIndex(const QString& station)
{
    static const char16_t* const names[56] = {
        u"Airolo", u"Altdorf", u"Arosa", u"Bad Ragaz", u"Basel - Binningen", u"Beznau",
        u"Beatenberg", u"Bern", u"Bever", u"Biel", u"Château-d'Oex", u"La Chaux-de-Fonds",
        u"Chippis", u"Chur", u"Comprovasco", u"Davos", u"Delémont", u"disentis", u"Einsiedeln",
        u"Engelberg", u"Fey-Nendaz", u"Fribourg", u"Genève", u"Glarus", u"Göschenen",
        u"Gr. St-Bernhard", u"Heiden", u"Interlaken", u"Jungfraujoch", u"Kreuzlingen",
        u"Langenbruck", u"Langnau i. E.", u"Lausanne", u"Leysin", u"Locarno-Monti", u"Lugano",
        u"Luzern", u"Marsens", u"Meiringen", u"Montana", u"Montreux", u"Mt. Soleil",
        u"Neuchâtel", u"Oeschberg", u"Olten", u"Rigi Kulm", u"Robbia", u"Säntis",
        u"Schauffhausen", u"Schuls", u"Sion", u"St. Gallen", u"St. Moritz", u"Weissfluhjoch",
        u"Zermatt", u"Zürich SMA"};
    for (int i = 0; i < 56; ++i)
        if (QString::compare(station, QString::fromUtf16(names[i]), Qt::CaseInsensitive) == 0)
            return i + 2;
    return 1;
}

// ---- Form E1 -----------------------------------------------------------------------------------

void TdmReport3SIA380::FillE1Table(const QList<TElement*>& zones, double envelopeSum)
{
    bool bridges = false;
    for (TElement* zone : zones) {
        QList<TElement*> elements;
        zone->CollectDescendants(elements);
        for (TElement* e : elements)
            if (CountsForBridgeQuestion(*e)) {
                bridges = true;
                break;
            }
        if (bridges)
            break;
    }

    const TMemTable& zoneRows = Table(QStringLiteral("kbmZoneArea"));
    std::vector<Variant> sre(4, Variant::Null()), categories(4, Variant::Null());
    double openings = 0;
    int total = 0;
    for (int r = 0; r < std::min(4, zoneRows.rowCount()); ++r) {
        const int area = static_cast<int>(std::lround(zoneRows.asFloat(r, "SRE")));
        sre[static_cast<size_t>(r)] = Variant(area);
        categories[static_cast<size_t>(r)] = Variant(zoneRows.asText(r, "Category"));
        openings += zoneRows.asFloat(r, "SurfWinDoor");
        total += area;
    }
    bool regulation[3] = {false, false, false};
    const TMemTable& special = Table(QStringLiteral("kbmSpecialEntry"));
    for (int r = 0; r < special.rowCount(); ++r) {
        const int fg = special.asInt(r, "iFG");
        if (fg >= 1 && fg <= 3)
            regulation[fg - 1] = true;
    }
    const int works = m_building->GetCat_Trv();
    auto flag = [](bool b) { return Variant(b ? 1 : 0); };

    std::vector<Variant> row{Variant(m_building->GetAltitude()), flag(false), flag(bridges),
                             Variant(openings), flag(works == 1), flag(works == 2),
                             flag(works == 3), flag(works == 4)};
    row.insert(row.end(), sre.begin(), sre.end());
    row.push_back(Variant(total));
    row.push_back(Variant(Ratio(openings, total) * 100));
    row.insert(row.end(), categories.begin(), categories.end());
    row.insert(row.end(), {flag(regulation[0]), flag(regulation[1]), flag(regulation[2]),
                           Variant(envelopeSum)});
    Table(QStringLiteral("kbmE1")).appendRow(row);
}

// ---- Active solar heating ----------------------------------------------------------------------

void TdmReport3SIA380::FillActiveSolarTables()
{
    // The building holds at most one storage; were there more, the last one's
    // balance is the one shown.
    TElemSolarStock* storage = nullptr;
    for (TElement* c : m_building->Children())
        if (auto* s = dynamic_cast<TElemSolarStock*>(c))
            storage = s;
    if (!storage)
        return;

    TBuildingMonthTotals s = m_buildingMonths;
    const double start = (m_building->GetT_Init() - storage->GetT_Min()) * storage->GetVolume_net()
        * kWaterHeatCapacity;
    for (int mode : {2, 1}) {
        double stored = start;
        for (int m = 1; m <= 12; ++m) {
            double losses = 0, change = 0, yield = 0, temperature = 0, used = 0;
            storage->ComputeMonthlyBalance(m, mode, stored, losses, change, yield, temperature,
                                           s[9][m], used);
            s[10][m] = yield;
            s[11][m] = used;
            s[12][m] = temperature;
            s[13][m] = -change;
        }
        if (mode == 2) {
            double tMin = 0, tMax = 0, volume = 0, area = 0;
            storage->GetSummary(tMin, tMax, volume, area);
            Table(QStringLiteral("kbmSolarInfo"))
                .appendRow({Variant(tMin), Variant(tMax), Variant(volume), Variant(area)});
        }
        TMemTable& table =
            Table(mode == 2 ? QStringLiteral("kbmActifSolar_2") : QStringLiteral("kbmActifSolar_1"));
        for (int m = 1; m <= 12; ++m) {
            const double losses = s[0][m] + s[1][m] + s[2][m] + s[3][m] + s[4][m];
            const double gains = s[14][m] + s[15][m];
            const double utilised = s[5][m] + s[6][m];
            const double r = utilised > 0 ? (losses - s[9][m]) / utilised : 0;
            table.appendRow({Variant(m), Variant(losses), Variant(s[14][m]), Variant(s[15][m]),
                             Variant(gains), Variant(RoundDigits(r, 2)), Variant(gains * r),
                             Variant(s[9][m]), Variant(s[10][m]), Variant(s[13][m]),
                             Variant(s[9][m] - s[11][m]), Variant(RoundDigits(s[12][m], 1))});
            if (mode == 2)
                m_solarTotal += s[10][m];
        }
    }
}
