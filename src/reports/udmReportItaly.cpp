/*
 * Builds the Italian form's data as in-memory tables: the constructor creates three tables from
 * their column headers and keys them by lower-case name, and Table() looks them up by that key.
 * Per zone, AddTestElements appends the U checks and AddZoneRow appends one row of demands, losses
 * and limits. FillInfo appends the building's single form row. ReportVariables turns those rows
 * and the building's inputs into "Key=value" texts for the pages, reading kbmItalieTestElement, so
 * it reflects whatever rows AddTestElements has added. The free functions beside them share the
 * station, comune and efficiency checks that ReportVariables and ItalianFormGaps both rely on.
 */
#include "udmReportItaly.h"

#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uMeteos.h"
#include "reports/uReportHelpers.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "systems/uElemItemPartSurf.h"
#include "uBuildingFigures.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElemItem.h"
#include "uErrors.h"
#include "uMemTable.h"
#include "uProgramDir.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"
#include "zones/uItalianLimits.h"
#include "zones/uPostCalculSIA380.h"
#include "zones/uStandardValues.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Pairs a table name with its columns. The constructor builds one table from each entry, and
// TableNames lists the names in the array's order.
struct TTableSchema {
    // Kept in its original case. Table() lower-cases it, so lookups ignore case.
    const char* name;
    // Comma-separated "Name:Type" entries, with a third part for the size of String columns, e.g.
    // "ZoneName:String:20".
    const char* columns;   // field-definition header of the table stream
};

// In the order of the results export.
const TTableSchema kSchemas[] = {
    {"kbmItalieTestElement",
     "idEnveloppe:AutoInc,NameItem:String:50,UValue:Float,UValueLimite:Float"},
    {"kbmItalie",
     "idHeatedZone:Integer,ZoneName:String:20,SRE:Float,SV:Float,Volume_Brut:Float,CH:Float,"
     "nu:Float,FEP:Float,FEPLimite:Float,Surface:Float,Qw:Float,Qepw:Float,Qsolar:Float,"
     "Qfr:Float,Qs:Float,PEg:Float,TempInt:Float,CSRE0:Float,Debit:Float,aspirato:Float,"
     "esterno:Float,vx:Float,oregiorno:Float,rend:Float,Cd:Float,CdLim:Float"},
    {"kbmItalieInfo",
     "UNIEdificio1:Boolean,UNIEdificio2:Boolean,UNIEdificio3:Boolean,UNIPiante:Boolean,"
     "UNIProspetti:Boolean,UNIElaborati:Boolean,UNITipo:Memo,UNIGene:Memo,UNITermo:Memo,"
     "UNIConta:Memo,UNIDistri:Memo,UNIVenti:Memo,UNIAccu:Memo,UNIProdu:Memo,"
     "UNIGradi:String:20,UNITele:String:20,UNICenClimDesc:String:20,UNINumLive:Integer,"
     "UNIOrgAttDesc:String:20,UNIRegClimNum:Integer,UNIRegClimDesc:String:20,"
     "UNIRegClimLiv:String:20,UNIRegAutTempNum:Integer,UNIRegAutTempDesc:String:20,"
     "UNIDispContNum:Integer,UNIDispContDes:String:20,UNITermErogNum:Integer,"
     "UNITermErogTipo:String:20,UNITermErogPot:Float,UNICondDesc:String:20,"
     "UNISisWater:String:20,UNIOther:String:20,UNITempMaxCheck:Boolean,UNITempMaxDesc:Memo,"
     "UNIProdCentCheck:Boolean,UNIProdCentDesc:Memo,UNIAdoDispCheck:Boolean,"
     "UNIAdoDispDesc:Memo,UNINro1:Integer,UNIRif1:String:100,UNINro2:Integer,"
     "UNIRif2:String:100,UNINro3:Integer,UNIRif3:String:100,UNINro4:Integer,"
     "UNIRif4:String:100,UNINro5:Integer,UNIRif5:String:100,UNINro6:Integer,"
     "UNIRif6:String:100,UNIEvenAll:Memo,UNIA1:Boolean,UNIA2:Boolean,UNIA3:Boolean,"
     "UNIComune:String:100,UNIProvincia:String:4,UNIIntermittente:Boolean,"
     "UNIAttenuato:Boolean,UNIFluido:String:100,UNIPotUtile:Float,PuissanceHeat:Float,"
     "UNIRendProg100:Float,UNIRend100:Float,UNIRendProg30:Float,UNIRend30:Float,"
     "UNICombust:String:50,UNIRendProd:Float,UNIRendReg:Float,UNIRendDistr:Float,"
     "UNIRendEmm:Float,UNIRendGlobal:Float"},
};

// a / b, 0 when b is 0.
double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

// Only exactly 1 becomes 1; any other stored value, such as 2 or -1, is written as 0.
Variant Flag(int value) { return Variant(value == 1 ? 1 : 0); }

// The adjacency (Against_P) of an element's surface: its own for an envelope,
// its parent's for an item; -1 for anything else.
int SurfaceAdjacency(TElement* e)
{
    // Envelopes carry Against_P themselves.
    if (auto* env = dynamic_cast<TElemEnveloppe*>(e))
        return env->GetAgainst_P();
    // Items report the Against_P of the surface they sit in.
    if (auto* item = dynamic_cast<TElemItem*>(e))
        return item->ParentAgainst();
    // Neither an envelope nor an item.
    return -1;
}

}  // namespace

// ---- The element's U limit -----------------------------------------------------------------

double ItalianElementULimit(TElement* element)
{
    // A null element gets the same -1 as an element type with no limit, which callers test for.
    if (!element)
        return -1;
    // Stays iukNone for any type not matched below, which gives -1.
    TItalianUKind kind = iukNone;
    // Walls first, then roofs and floors, then part surfaces, whose kind comes from their
    // SurfaceKind, then windows.
    if (dynamic_cast<TElemEnvWalls*>(element))
        kind = iukWall;
    else if (dynamic_cast<TElemEnvRoof*>(element) || dynamic_cast<TElemEnvFloor*>(element))
        kind = iukRoofFloor;
    else if (dynamic_cast<TElemItemPartSurf*>(element))
        kind = ItalianUKindOfSurface(element->SurfaceKind());
    else if (dynamic_cast<TElemItemWindow*>(element))
        kind = iukWindow;
    // Also reached by a part surface whose SurfaceKind maps to no kind.
    if (kind == iukNone)
        return -1;
    // Without a station, an empty climatic region is passed; the limit for that case is whatever
    // ItalianULimit returns.
    const TMeteo* station = BuildingMeteo(element);
    // The element's HPerArea is the third input of the limit.
    return ItalianULimit(kind, station ? station->ClimaticRegion : QString(), element->HPerArea());
}

// ---- Creation and tables ---------------------------------------------------------------------

TdmReportItaly::TdmReportItaly(IReportServices& dm) : m_dm(dm)
{
    // Every method that fills a table dereferences m_building, so the report refuses to exist
    // without one.
    m_building = dm.ProjectBuilding();
    if (!m_building)
        throw EHelvora(QStringLiteral("Invalid use of udmReportItaly"));
    // One table per kSchemas entry; a repeated name would replace the earlier table in m_tables.
    for (const TTableSchema& schema : kSchemas) {
        // Owned by m_tables through the unique_ptr, and destroyed with the report.
        auto table = std::make_unique<TMemTable>(QLatin1String(schema.name));
        // A header line alone, ended by CRLF, gives the table its columns and no rows.
        table->fromStream(QByteArray(schema.columns) + "\r\n", table->name());
        // Lower-case key, so Table("KBMITALIE") finds kbmItalie.
        m_tables[table->name().toLower()] = std::move(table);
    }
}

// Defaulted here so the unique_ptr members are destroyed where TMemTable is a complete type.
TdmReportItaly::~TdmReportItaly() = default;

// Names in kSchemas order and original case, as the results export needs them.
const QStringList& TdmReportItaly::TableNames()
{
    // Built once, on the first call, then shared by later calls.
    static const QStringList names = [] {
        QStringList list;
        for (const TTableSchema& schema : kSchemas)
            list << QLatin1String(schema.name);
        return list;
    }();
    return names;
}

// Returns a mutable table from a const method; the report keeps ownership.
TMemTable& TdmReportItaly::Table(const QString& name) const
{
    // The name is lower-cased like the keys written by the constructor.
    const auto it = m_tables.find(name.toLower());
    // An unknown name throws instead of returning a null reference.
    if (it == m_tables.end())
        throw EHelvora(QStringLiteral("The Italian report has no table \"%1\"").arg(name));
    return *it->second;
}

// Empties the rows but keeps the column definitions, so the tables can be refilled without
// rebuilding them.
void TdmReportItaly::ClearTables()
{
    for (auto& entry : m_tables)
        entry.second->clearRows();
}

// The divisor for the energy figures of the rows: with kWh reporting a value of 360 is printed as
// 100; otherwise figures pass unchanged.
double TdmReportItaly::KWhDivisor() const { return m_dm.ReportInKWh() ? 3.6 : 1.0; }

// ---- Rows of a zone --------------------------------------------------------------------------

void TdmReportItaly::AddTestElements(TElemZoneHeated& /*zone*/, const QList<TElement*>& elements)
{
    // Adds one row for each element that has a U limit and is not against a zone or a neighbour.
    TMemTable& table = Table(QStringLiteral("kbmItalieTestElement"));
    for (TElement* e : elements) {
        // The figure printed as UValue, unless the window branch below replaces it with the
        // glazing's U.
        double u = e->HPerArea();
        // -1 means no limit for this element type.
        double limit = ItalianElementULimit(e);
        // Only windows get a second chance, through their glazing.
        if (limit == -1) {
            if (auto* window = dynamic_cast<TElemItemWindow*>(e)) {
                // Within its window limit: its glazing may still exceed the
                // glazing limit; the row then shows the glazing's own U.
                limit = window->ItalianGlassULimit();
                // Pairs the glazing U with the glazing limit, so the row compares like with like.
                u = window->GetGlazingU();
            }
        }
        // Neither an element limit nor a glazing limit: no row.
        if (limit == -1)
            continue;
        // Surfaces against another zone or a neighbour are left out of the check.
        const int adjacency = SurfaceAdjacency(e);
        if (adjacency == agZone || adjacency == agNeighbour)
            continue;
        // Null for idEnveloppe, an AutoInc column, so the table numbers the row itself.
        table.appendRow({Variant::Null(), Variant(e->Name()), Variant(u), Variant(limit)});
    }
}

// Appends one kbmItalie row per call. fep and fepLimit are handed back unscaled by KWhDivisor,
// while the row prints them divided and rounded.
void TdmReportItaly::AddZoneRow(TElemZoneHeated& zone, const QList<TElement*>& elements,
                                double& fep, const TThermalBalanceResult& results,
                                double& fepLimit)
{
    // Every energy figure of the row is divided by this before rounding.
    const double d = KWhDivisor();
    // Only used for the primary energy; the row prints ExactQh through ShownHeatingDemand instead.
    const double qh = results.Qh;

    // Primary energy for heating with the legal generator efficiency of the
    // zone's design power.
    const double eta = ItalianGeneratorEfficiencyLimit(results.PowerKW);
    // Written to the caller before any rounding or kWh division.
    fep = ItalianHeatingPrimaryEnergy(qh, results.PowerKW);

    // Compactness: the dispersing surface over the gross volume.
    TEnvelopeAreas roofSide{}, floorSide{}, walls{};
    // Splits the zone's elements into roof-side, floor-side and wall areas by adjacency.
    SumEnvelopeByAdjacency(zone, roofSide, floorSide, walls, elements);
    // This surface is both printed and used as the S of S/V, the EPi limit and the Cd limit.
    const double surface = ItalianDispersingSurface(roofSide.data(), floorSide.data(), walls.data());
    // Rounded to 0.1, e.g. 1234.56 becomes 1234.6. S/V and cdLimit use this value; cd takes the
    // unrounded gross volume.
    const double volume = RoundDigits(zone.GetGrossVolume(), 1);
    // The zone's EPi limit from the dispersing surface.
    const double limit = zone.ItalianEPiLimit(surface);
    // Unscaled, like fep, for the caller's comparison.
    fepLimit = limit;

    // Hot water: use, primary energy, renewable share and needs.
    const double water = results.HotWater / d;
    // Rounded after the kWh division, so the printed figure is the one used in the total below.
    const double qw = RoundDigits(water, 1);
    // Ratio yields 0 when the efficiency is 0. For example, a use of 500 with efficiency 0.8 gives
    // 625.
    const double qepw = RoundDigits(Ratio(water, zone.ItalianHotWaterEfficiency()), 1);
    // Fixed at 0, so it adds nothing to the printed total.
    const double qsolar = 0;
    // Rounded to one decimal, as the form prints it.
    const double qfr = RoundDigits(zone.ItalianRenewableHotWater() / d, 1);
    // Rounded to one decimal, as the form prints it.
    const double qs = RoundDigits(zone.ItalianHotWaterNeeds() / d, 1);
    // The rounded primary energy is reused in the PEg sum.
    const double fepShown = RoundDigits(fep / d, 1);

    // Mean air change of the heating season [1/h]; an empty season counts
    // as one month.
    const std::vector<int> months = HeatingSeasonMonths(m_building->FirstHeatingMonth(),
                                                        m_building->LastHeatingMonth());
    // Ratio makes each month 0 when the net volume is 0.
    const double netVolume = zone.GetNetVolume();
    // Accumulates the monthly air changes before the mean is taken.
    double airChange = 0;
    // For example, a flow of 100 with a net volume of 250 gives 0.4 for each month; over seven
    // months the sum is 2.8 and the mean 0.4.
    for (int m : months)
        airChange += Ratio(zone.GetAirFlow(m), netVolume);
    // The divisor of 1 keeps an empty season from dividing by zero; the mean is then 0.
    airChange /= months.empty() ? 1.0 : static_cast<double>(months.size());

    // Volume-loss coefficient from the transmission terms of the design power.
    TAHeatingPower power;
    // The design power is computed again here, with the same element list, to get its transmission
    // terms.
    THeatedZoneData data(zone);
    // Fills power from the zone data and the given elements.
    ComputeHeatingPower(data, power, &elements);
    // Te_min from this station is used for both cd and cdLimit.
    const TMeteo& station = *RequireBuildingMeteo(&zone);
    // The four transmission terms of the design power are summed into one coefficient.
    const double cd = ItalianVolumeLossCoefficient(power.HTie + power.HTiue + power.HTig + power.HTij,
                                                   zone.GetGrossVolume(), station.Te_min,
                                                   zone.GetInt_Temp());
    // The limit of the zone's S/V: the surface first, then the volume.
    const double cdLimit = ItalianVolumeLossLimit(surface, volume, station);

    // Takes the unrounded ExactQh, not results.Qh.
    const double qhShown = ShownHeatingDemand(results.ExactQh, m_dm.ReportInKWh());

    // The zone's position in the building's heated zones; QList::indexOf gives -1 if the zone is
    // not among them.
    const int zoneId = static_cast<int>(m_building->HeatedZones().indexOf(&zone));
    // The values follow the kbmItalie column order. PEg is summed from the already rounded parts,
    // e.g. 45.3 + 12.5 + 8.0 - 0 - 2.1 = 63.7, so it matches the figures printed beside it.
    Table(QStringLiteral("kbmItalie"))
        .appendRow({Variant(zoneId), Variant(zone.Name()), Variant(RoundDigits(zone.GetSRE(), 1)),
                    Variant(RoundDigits(Ratio(surface, volume), 2)), Variant(volume),
                    Variant(qhShown), Variant(RoundDigits(eta * 100, 2)),
                    Variant(fepShown), Variant(RoundDigits(limit / d, 1)), Variant(surface),
                    Variant(qw), Variant(qepw), Variant(qsolar), Variant(qfr), Variant(qs),
                    Variant(fepShown + qepw + qs - qsolar - qfr),
                    Variant(RoundDigits(zone.GetInt_Temp(), 1)),
                    Variant(RoundDigits(zone.GetCapa_Th(), 1)), Variant(RoundDigits(airChange, 2)),
                    Variant(zone.GetAir_Flow_E()), Variant(zone.GetAir_Flow_S()),
                    Variant(RoundDigits(zone.GetInfiltrationFlow(), 1)), Variant(zone.GetVent_On()),
                    Variant(zone.GetRecovery_Eff()), Variant(cd), Variant(cdLimit)});
}

// ---- Texts in place of figures and the inputs the form lacks --------------------------------

QStringList TdmReportItaly::ReportVariables() const
{
    using reporthelpers::Tr;
    // The rows of the element check that name an element over its limit
    // (the placeholder row of an empty check holds no limit).
    const TMemTable& checked = Table(QStringLiteral("kbmItalieTestElement"));
    // The count of rows that carry a limit value.
    int overLimit = 0;
    // Rows with a null UValueLimite are not counted.
    for (int r = 0; r < checked.rowCount(); ++r)
        if (!checked.isNull(r, "UValueLimite"))
            ++overLimit;
    // A station whose climatic zone is none of A to F: the limits are those
    // of zone F (EPi, Cd) and of zone A (U); the pages name the zone beside
    // each such limit. Empty while the station names its zone.
    const TMeteo* station = m_building ? BuildingMeteo(m_building) : nullptr;
    // The -1 default marks a region outside A to F; without a station, unnamedZone stays false.
    const bool unnamedZone = station && ItalianClimaticZoneIndex(station->ClimaticRegion, -1) < 0;
    // Without a building there is no comune to compare.
    const std::optional<TComuneOtherZone> otherZone =
        m_building ? ComuneInOtherZone(*m_building, m_dm.ItalianTowns()) : std::nullopt;
    // An empty string means the declared degree days are possible or were not entered.
    const QString impossibleDays = m_building ? ImpossibleDeclaredDegreeDays(*m_building) : QString();
    // Every entry is "Key=value"; an empty value tells the page the case does not apply.
    return {QStringLiteral("UOverLimitCount=") + QString::number(overLimit),
            // Why the global efficiency cannot be checked against its
            // minimum; empty when it can.
            QStringLiteral("EtaGNotJudged=") + (m_building ? GlobalEfficiencyNotJudged(*m_building) : QString()),
            // The zones of another building-use class than the residential
            // one, whose EPi limit is the residential one all the same.
            QStringLiteral("ResidentialLimitFor=")
                + (m_building ? ZonesOfAnotherCategory(*m_building).join(QStringLiteral(", ")) : QString()),
            // The municipality whose degree days lie in another climatic
            // zone than the station's, beside the station's zone; empty
            // while they agree.
            QStringLiteral("ComuneOtherZone=") + (otherZone ? otherZone->Comune : QString()),
            // The station whose zone, degree days and limits the form's are.
            QStringLiteral("ComuneOtherStation=") + (otherZone ? otherZone->Station : QString()),
            QStringLiteral("ComuneDegreeDays=")
                + (otherZone ? QString::number(RoundDigits(otherZone->ComuneDegreeDays, 0)) : QString()),
            QStringLiteral("ComuneZone=") + (otherZone ? ItalianClimaticZoneText(otherZone->ComuneZone) : QString()),
            // Declared degree days no place in Italy can have, as the file
            // holds them; empty while they are possible or not entered.
            QStringLiteral("UniGradiImpossible=") + impossibleDays,
            QStringLiteral("DeclaredDegreeDaysImpossible=")
                + (impossibleDays.isEmpty()
                       ? QString()
                       : Tr("ItalyDeclaredDegreeDaysImpossible",
                            u"%1\u00a0: aucun lieu d'Italie n'a ce nombre, à corriger (voir la liste de contrôle)")
                             .arg(impossibleDays)),
            QStringLiteral("LimitsZoneEPiCd=") + (unnamedZone ? QStringLiteral("F") : QString()),
            QStringLiteral("LimitsZoneU=") + (unnamedZone ? QStringLiteral("A") : QString()),
            QStringLiteral("NotEntered=") + Tr("ItalyNotEntered", u"non saisi"),
            QStringLiteral("PnNotEntered=") + Tr("ItalyPnNotEntered", u"Pn non saisie"),
            QStringLiteral("NoStationData=") + Tr("ItalyNoStationData", u"pas de données"),
            QStringLiteral("NotInTownList=") + Tr("ItalyNotInTownList", u"commune hors de la liste"),
            QStringLiteral("ULimitNotMet=") + Tr("ItalyULimitNotMet", u"non respectée")};
}

// Returns an empty string when all four seasonal efficiencies and Pn are above 0. With one reason
// it returns that reason; with both, the two joined.
QString GlobalEfficiencyNotJudged(const TElemBuilding& b)
{
    using reporthelpers::Tr;
    // The translated names of the efficiencies that are not above 0.
    QStringList missing;
    // Listed in the order the message names them.
    const std::pair<double, QString> efficiencies[] = {
        {b.GetUNIRendProd(), Tr("ItalyEtaProd", u"production")},
        {b.GetUNIRendReg(), Tr("ItalyEtaReg", u"régulation")},
        {b.GetUNIRendDistr(), Tr("ItalyEtaDistr", u"distribution")},
        {b.GetUNIRendEmm(), Tr("ItalyEtaEmm", u"émission")}};
    // !(value > 0) counts 0, negative values and NaN alike as missing.
    for (const auto& [value, name] : efficiencies)
        if (!(value > 0))
            missing << name;
    // At most two entries: the missing efficiencies and the missing Pn.
    QStringList reasons;
    // Names all the missing efficiencies in one reason.
    if (!missing.isEmpty())
        reasons << Tr("ItalyEtaGMissing", u"rendements saisonniers non saisis\u00a0: %1")
                       .arg(missing.join(QStringLiteral(", ")));
    // Pn that is 0, negative or NaN.
    if (!(b.GetUNIPotUtile() > 0))
        reasons << Tr("ItalyEtaGNoPn", u"valeur nominale de la puissance thermique utile Pn non saisie");
    // For example, missing efficiencies and missing Pn come back as a single text joined by the
    // translated pattern.
    if (reasons.size() == 2)   // each language sets off its semicolon its own way
        return Tr("JoinedBySemicolon", u"%1\u00a0; %2").arg(reasons[0], reasons[1]);
    // With zero or one reason, the join gives either an empty string or that reason unchanged.
    return reasons.join(QString());
}

// Lists zones whose DLGTypeBat is not residential, each as "name (category text)".
QStringList ZonesOfAnotherCategory(const TElemBuilding& b)
{
    // Stays empty when every zone is residential.
    QStringList zones;
    // The static_cast below relies on HeatedZones holding only TElemZoneHeated.
    for (TElement* e : b.HeatedZones()) {
        // The category is read from the zone's DLG type.
        const int category = static_cast<TElemZoneHeated*>(e)->GetDLGTypeBat();
        // ItalianResidentialCategory decides which categories are residential.
        if (!ItalianResidentialCategory(category))
            zones << QStringLiteral("%1 (%2)").arg(e->Name(), ItalianCategoryText(category));
    }
    // Returned in the order of the building's heated zones.
    return zones;
}

// Returns a value only when the comune's degree days and the station give two different known
// climatic zones. For example, a comune whose degree days fall in zone E and a station named in
// zone D gives a value; equal zones give nullopt.
std::optional<TComuneOtherZone> ComuneInOtherZone(const TElemBuilding& b, const TMemTable& towns)
{
    // Without a station there is no zone to compare against.
    const TMeteo* station = BuildingMeteo(&b);
    // Surrounding blanks are trimmed, so a blank entry counts as empty.
    const QString comune = b.GetUNIComune().trimmed();
    // A town table without these fields can answer nothing.
    if (!station || comune.isEmpty() || !towns.hasField(QStringLiteral("comune"))
        || !towns.hasField(QStringLiteral("GG")))
        return std::nullopt;
    // Looked up by name without regard to case.
    const int town = towns.locate(QStringLiteral("comune"), Variant(comune), TMemTable::CaseInsensitive);
    // A comune that is not found, or whose GG is null, gives no comparison.
    if (town < 0 || towns.isNull(town, QStringLiteral("GG")))
        return std::nullopt;
    // Filled from both the comune's row and the station.
    TComuneOtherZone z;
    // The table's spelling of the name, not the one the user entered.
    z.Comune = towns.asText(town, QStringLiteral("comune"));
    // The comune's degree days, read from the GG field.
    z.ComuneDegreeDays = towns.asFloat(town, QStringLiteral("GG"));
    // A negative index from either zone lookup ends the comparison below.
    z.ComuneZone = ItalianClimaticZoneOfDegreeDays(z.ComuneDegreeDays);
    // The station as the building names it.
    z.Station = b.GetStation();
    // The station's degree days come from its Situation.
    z.StationDegreeDays = ItalianDegreeDays(station->Situation);
    // The -1 default marks a region outside A to F.
    z.StationZone = ItalianClimaticZoneIndex(station->ClimaticRegion, -1);
    // No value unless both zones are known and they differ.
    if (z.ComuneZone < 0 || z.StationZone < 0 || z.ComuneZone == z.StationZone)
        return std::nullopt;
    // Holds the comune, the station and both zones with their degree days.
    return z;
}

// Decides which advice ItalianFormGaps gives: the folder can be written, or only an administrator
// can add a station.
bool StationFolderWritable(const QString& folder)
{
    // Checks the folder as given.
    const QFileInfo info(folder);
    // An existing path must be a directory the user can write to.
    if (info.exists())
        return info.isDir() && info.isWritable();
    // Not there yet: the user can make it where the program's folder takes it.
    const QFileInfo parent(info.absolutePath());
    // For a folder that does not exist yet, its parent must be a writable directory.
    return parent.isDir() && parent.isWritable();
}

// Returns the entry as typed when it is not a number or is outside what ItalianDegreeDaysPossible
// accepts; otherwise returns an empty string.
QString ImpossibleDeclaredDegreeDays(const TElemBuilding& b)
{
    // Surrounding blanks are trimmed first.
    const QString text = b.GetUNIGradi().trimmed();
    // An empty field is treated as not entered, not as impossible.
    if (text.isEmpty())
        return QString();
    bool ok = false;
    const double days = text.toDouble(&ok);   // the file writes "." as its separator
    // For example, "abc" comes back as "abc", flagged as impossible.
    return ok && ItalianDegreeDaysPossible(days) ? QString() : text;
}

// Collects one message per missing or contradictory input, each prefixed by the translated head.
// Comune messages come first (at most one of the three kinds), then the declared degree days, the
// zone categories, the station, the period, the generator figures and the addresses.
QStringList ItalianFormGaps(const TElemBuilding& b, const TMemTable& towns)
{
    using reporthelpers::Tr;
    // Messages in the order they are found.
    QStringList gaps;
    // The translated prefix of every message.
    const QString head = Tr("ItalyFormGap", u"Formulaire italien\u00a0: %1");
    // Used for messages without a placeholder.
    auto gap = [&](const char* key, const char16_t* french) { gaps << head.arg(Tr(key, french)); };
    // The building window's tab that holds the field, named as the tab reads.
    const QString reportTab = Core() ? Core()->TranslateKey(QStringLiteral("Legge10"), QStringLiteral("Rapport technique"))
                                     : QStringLiteral("Rapport technique");
    // Fills the %1 of the message with the report tab's name.
    auto onReportTab = [&](const char* key, const char16_t* french) { gaps << head.arg(Tr(key, french).arg(reportTab)); };

    // A null station skips the three station checks below.
    const TMeteo* station = BuildingMeteo(&b);
    // The station as the building names it, used in the messages.
    const QString stationName = b.GetStation();
    // Trimmed, like the lookups that follow.
    const QString comune = b.GetUNIComune().trimmed();
    // -1 also when the town table has no comune field, so any entered comune is then reported as
    // not in the list.
    const int town = comune.isEmpty() || !towns.hasField(QStringLiteral("comune"))
                         ? -1
                         : towns.locate(QStringLiteral("comune"), Variant(comune), TMemTable::CaseInsensitive);
    // An empty comune gets this message and no other comune message.
    if (comune.isEmpty()) {
        // Points the user to the project address.
        gap("ItalyGapComune", u"aucune commune choisie (adresse du projet, Comune)");
    } else if (town < 0) {
        gaps << head.arg(Tr("ItalyGapComuneUnknown", u"la commune %1 n'est pas dans la liste des communes")
                             .arg(comune));
    } else if (const std::optional<TComuneOtherZone> other = ComuneInOtherZone(b, towns)) {
        // The comune names the building's place, the station its climate:
        // the zone and the limits are the station's, and the pages say the
        // comune's degree days beside them. What the user can do depends on
        // the stations the library holds.
        const QString zone = ItalianClimaticZoneText(other->ComuneZone);
        // The names of the library stations whose region text equals the comune's zone text.
        QStringList ofZone;
        // Without a library no station is offered, and the folder advice follows.
        if (const TMeteoList* library = EnvelopeClimateLibrary())
            for (int i = 0; i < library->Count(); ++i)
                if (library->GetMeteo(i)->ClimaticRegion == zone)
                    ofZone << library->Name(i);
        // The last part of the message; which branch fills it depends on the library and the
        // folder.
        QString advice;
        // Stations of the comune's zone exist: the user can pick one.
        if (!ofZone.isEmpty()) {
            // Lists the stations of the comune's zone.
            advice = Tr("ItalyGapComuneZoneStations",
                        u"pour calculer avec la zone climatique %1, choisissez l'une de ses stations (options de "
                        u"calcul, Données climatiques)\u00a0: %2")
                         .arg(zone, ofZone.join(QStringLiteral(", ")));
        } else if (const QString folder = ProgramFile(QStringLiteral("CLM")); StationFolderWritable(folder)) {
            // The user can add a climate file themselves.
            advice = Tr("ItalyGapComuneZoneNoStation",
                        u"la bibliothèque climatique n'a pas de station de la zone climatique %1\u00a0: pour calculer "
                        u"avec cette zone, placez un fichier climatique (.CLM) avec une station de la commune dans le "
                        u"dossier %2, d'où le programme lit ses stations, redémarrez le programme et choisissez-la "
                        u"(options de calcul, Données climatiques)")
                         .arg(zone, QDir::toNativeSeparators(folder));
        } else {
            // An installed program's folder: only its administrator adds a
            // station there.
            advice = Tr("ItalyGapComuneZoneNoStationAdmin",
                        u"la bibliothèque climatique n'a pas de station de la zone climatique %1\u00a0: pour calculer "
                        u"avec cette zone, il faut un fichier climatique (.CLM) avec une station de la commune dans le "
                        u"dossier %2, d'où le programme lit ses stations\u00a0; vous ne pouvez pas y écrire\u00a0: "
                        u"demandez à l'administrateur de l'ordinateur d'y placer le fichier, puis redémarrez le "
                        u"programme et choisissez la station (options de calcul, Données climatiques)")
                         .arg(zone, QDir::toNativeSeparators(folder));
        }
        // Names both places with their degree days and zones, followed by the advice chosen above.
        gaps << head.arg(Tr("ItalyGapComuneZoneMarked",
                            u"la commune %1 (%2 degrés-jours, zone climatique %3) et la station %4 (%5 degrés-jours, "
                            u"zone climatique %6) ne concordent pas\u00a0; la zone climatique, les degrés-jours et les "
                            u"valeurs limites du calcul sont ceux de la station, les pages du justificatif donnent "
                            u"à côté ceux de la commune\u00a0; %7")
                             .arg(other->Comune, QString::number(RoundDigits(other->ComuneDegreeDays, 0)), zone,
                                  other->Station, QString::number(RoundDigits(other->StationDegreeDays, 0)),
                                  ItalianClimaticZoneText(other->StationZone), advice));
    }
    // Declared degree days that parse to an impossible figure, or do not parse at all.
    if (const QString declared = ImpossibleDeclaredDegreeDays(b); !declared.isEmpty())
        gaps << head.arg(Tr("ItalyGapDeclaredDegreeDays",
                            u"degrés-jours déclarés %1\u00a0: aucun lieu d'Italie n'a ce nombre (plus de 0 et au plus "
                            u"%2 K·d)\u00a0; corrigez-le ou videz le champ (%3, Impianto Termico, "
                            u"Gradi giorno dichiarati)")
                             .arg(declared, QString::number(ItalianDegreeDaysMaximum, 'f', 0), reportTab));

    // The method's only EPi table is the residential one.
    for (const QString& zone : ZonesOfAnotherCategory(b))
        gaps << head.arg(Tr("ItalyGapCategory",
                            u"zone %1\u00a0: la valeur limite EPi,lim est celle des bâtiments résidentiels (E.1), "
                            u"par m² de surface de référence énergétique AE\u00a0; la méthode n'en donne pas "
                            u"d'autre pour cette catégorie")
                             .arg(zone));
    // A station region outside A to F.
    if (station && ItalianClimaticZoneIndex(station->ClimaticRegion, -1) < 0)
        gaps << head.arg(Tr("ItalyGapZone", u"la station %1 n'a pas de zone climatique (A à F)")
                             .arg(stationName));
    // Degree days of 0 or less from the station's Situation.
    if (station && ItalianDegreeDays(station->Situation) <= 0)
        gaps << head.arg(Tr("ItalyGapDegreeDays", u"la station %1 n'a pas de degrés-jours").arg(stationName));
    // Only a full January to December calculation period is questioned.
    if (station && b.Getperiod_First_Month() == 1 && b.Getperiod_Last_Month() == 12) {
        // The station's zone index, -1 when the region is outside A to F.
        const int zone = ItalianClimaticZoneIndex(station->ClimaticRegion, -1);
        // Only zone indices 0 to 4 add this message; index 5, or -1, adds none.
        if (zone >= 0 && zone < 5)
            gaps << head.arg(Tr("ItalyGapPeriod",
                                u"période de calcul janvier - décembre\u00a0: la période de chauffage légale de la zone "
                                u"climatique %1 est plus courte (options de calcul)")
                                 .arg(station->ClimaticRegion));
    }

    // A figure below 0 is no gap: the check list names it.
    if (b.GetUNIPotUtile() == 0)
        onReportTab("ItalyGapPower", u"puissance utile nominale du générateur Pn non saisie (%1, Generatori e rendimento)");
    // As above, only an exact 0 counts as not entered.
    if (b.GetUNIRendProg100() == 0)
        onReportTab("ItalyGapRend100", u"rendement utile à 100 % de Pn non saisi (%1, Generatori e rendimento)");
    // An exact 0 means this efficiency was not entered.
    if (b.GetUNIRendProg30() == 0)
        onReportTab("ItalyGapRend30", u"rendement utile à 30 % de Pn non saisi (%1, Generatori e rendimento)");
    // An exact 0 means this efficiency was not entered.
    if (b.GetUNIRendProd() == 0)
        onReportTab("ItalyGapRendProd", u"rendement de production non saisi (%1, Generatori e rendimento)");
    // An exact 0 means this efficiency was not entered.
    if (b.GetUNIRendReg() == 0)
        onReportTab("ItalyGapRendReg", u"rendement de régulation non saisi (%1, Generatori e rendimento)");
    // An exact 0 means this efficiency was not entered.
    if (b.GetUNIRendDistr() == 0)
        onReportTab("ItalyGapRendDistr", u"rendement de distribution non saisi (%1, Generatori e rendimento)");
    // An exact 0 means this efficiency was not entered.
    if (b.GetUNIRendEmm() == 0)
        onReportTab("ItalyGapRendEmm", u"rendement d'émission non saisi (%1, Generatori e rendimento)");

    // Trimmed, so a field holding only blanks counts as not entered.
    if (b.GetAuteur_proj1().trimmed().isEmpty())
        gap("ItalyGapDesigner", u"auteur du projet non saisi (adresses)");
    // The author of the thermal report, from the addresses.
    if (b.GetName_bureau().trimmed().isEmpty())
        gap("ItalyGapThermalAuthor", u"auteur du justificatif thermique non saisi (adresses)");
    // The file number, from the addresses.
    if (b.GetN_Permis().trimmed().isEmpty())
        gap("ItalyGapPermit", u"N° du dossier non saisi (adresses)");
    // Empty when nothing is missing.
    return gaps;
}

// ---- The building's form -------------------------------------------------------------------

void TdmReportItaly::FillInfo()
{
    // Appends the single kbmItalieInfo row of the building.
    const TElemBuilding& b = *m_building;

    // The municipality of the form, found by name without regard to case.
    // A name the table does not hold is shown as entered, without province.
    QString comune = b.GetUNIComune().trimmed();
    // Stays empty unless the town table has the comune.
    QString provincia;
    // The same town table that ReportVariables passes to ComuneInOtherZone.
    const TMemTable& towns = m_dm.ItalianTowns();
    // Without a comune field, the entered name is kept and the province stays empty.
    if (towns.hasField(QStringLiteral("comune"))) {
        // Case-insensitive, as in ComuneInOtherZone.
        const int row = towns.locate(QStringLiteral("comune"), Variant(comune),
                                     TMemTable::CaseInsensitive);
        // A match replaces the entered spelling with the table's.
        if (row >= 0) {
            // The table's spelling of the name.
            comune = towns.asText(row, "comune");
            // The province comes only from the table.
            provincia = towns.asText(row, "Provincia");
        }
    }

    // Set from all heated zones; both flags can be on at once.
    bool intermittent = false, attenuated = false;
    // The static_cast relies on HeatedZones holding only heated zones.
    for (TElement* e : b.HeatedZones()) {
        // The zone's intermittent-heating mode.
        const int mode = static_cast<TElemZoneHeated*>(e)->GetInterHeating();
        // Mode 1 in any zone marks the building as intermittent.
        intermittent = intermittent || mode == 1;
        // Mode 2 or 3 in any zone marks it as attenuated.
        attenuated = attenuated || mode == 2 || mode == 3;
    }

    // Used both as printed and to derive the two legal efficiency limits.
    const double usefulPower = b.GetUNIPotUtile();
    // Values follow the kbmItalieInfo column order. Efficiencies are stored as fractions and
    // printed times 100, e.g. 0.92 becomes 92; TotalHeatingPower is divided by 1000.
    Table(QStringLiteral("kbmItalieInfo"))
        .appendRow({Flag(b.GetUNIEdificio1()), Flag(b.GetUNIEdificio2()), Flag(b.GetUNIEdificio3()),
                    Flag(b.GetUniPiante()), Flag(b.GetUniProspetti()), Flag(b.GetUniElaborati()),
                    Variant(b.GetUNITipo()), Variant(b.GetUNIGenerazione()),
                    Variant(b.GetUNITermo()), Variant(b.GetUNIConta()), Variant(b.GetUNIDistri()),
                    Variant(b.GetUNIVenti()), Variant(b.GetUNIAccu()), Variant(b.GetUNIProdu()),
                    Variant(b.GetUNIGradi()), Variant(b.GetUNITele()),
                    Variant(b.GetUNICenClimDesc()), Variant(b.GetUNINumLive()),
                    Variant(b.GetUNIOrgAttDesc()), Variant(b.GetUNIRegClimNum()),
                    Variant(b.GetUNIRegClimDesc()), Variant(b.GetUNIRegClimLiv()),
                    Variant(b.GetUNIRegAutTempNum()), Variant(b.GetUNIRegAutTempDesc()),
                    Variant(b.GetUNIDispContNum()), Variant(b.GetUNIDispContDes()),
                    Variant(b.GetUNITermErogNum()), Variant(b.GetUNITermErogTipo()),
                    Variant(static_cast<double>(b.GetUNITermErogPot())),
                    Variant(b.GetUNICondDesc()), Variant(b.GetUNISisWater()),
                    Variant(b.GetUNIOther()), Flag(b.GetUNITempMaxCheck()),
                    Variant(b.GetUNITempMaxDesc()), Flag(b.GetUNIProdCentCheck()),
                    Variant(b.GetUNIProdCentDesc()), Flag(b.GetUNIAdoDispCheck()),
                    Variant(b.GetUNIAdoDispDesc()), Variant(b.GetUNINro1()), Variant(b.GetUNIRif1()),
                    Variant(b.GetUNINro2()), Variant(b.GetUNIRif2()), Variant(b.GetUNINro3()),
                    Variant(b.GetUNIRif3()), Variant(b.GetUNINro4()), Variant(b.GetUNIRif4()),
                    Variant(b.GetUNINro5()), Variant(b.GetUNIRif5()), Variant(b.GetUNINro6()),
                    Variant(b.GetUNIRif6()), Variant(b.GetUNIEvenAll()), Flag(b.GetUNIA1()),
                    Flag(b.GetUNIA2()), Flag(b.GetUNIA3()), Variant(comune), Variant(provincia),
                    Variant(intermittent ? 1 : 0), Variant(attenuated ? 1 : 0),
                    Variant(b.GetUNIFluido()), Variant(usefulPower),
                    Variant(b.TotalHeatingPower() / 1000), Variant(b.GetUNIRendProg100() * 100),
                    // The legal minimum that page 1 checks the global efficiency against.
                    Variant(ItalianGlobalEfficiencyLimit(usefulPower) * 100),
                    Variant(b.GetUNIRendProg30() * 100),
                    Variant(ItalianGlobalEfficiencyLimitReduced(usefulPower) * 100),
                    Variant(b.GetUNICombust()), Variant(b.GetUNIRendProd() * 100),
                    Variant(b.GetUNIRendReg() * 100), Variant(b.GetUNIRendDistr() * 100),
                    Variant(b.GetUNIRendEmm() * 100),
                    Variant(ItalianGlobalEfficiency(b.GetUNIRendProd(), b.GetUNIRendReg(),
                                                    b.GetUNIRendDistr(), b.GetUNIRendEmm())
                            * 100)});
}
