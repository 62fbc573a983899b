/*
 * Fills the in-memory tables that the SIA 380/1 report pages print, from one calculation pass over
 * the building's heated zones. The constructor creates every table from the schema list, plus an
 * unrounded twin for each table in kExactTables. FillReportTables clears them, then appends each
 * zone's rows in turn: envelope areas, zone area, special entries, comparison, intermittence,
 * Minergie-P and Italian rows as the type and family require. The module is handed to
 * FillThermalBalanceTables, and its balance rows are appended by AddThermalBalance and
 * AddMonthThermalBalance. The building totals, the optional sheets and the information sheet row
 * come after the zones. ExportResultsXML writes the exported tables in schema order.
 */
#include "udmReport3SIA380.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uMeteos.h"
#include "reports/uReportHelpers.h"
#include "reports/uResultsXML.h"
#include "reports/udmCantonModuleG.h"
#include "reports/udmReportItaly.h"
#include "reports/udmTessin.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemPartSurf.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "uNormTables.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"
#include "zones/uIntermittentHeating.h"
#include "zones/uItalianLimits.h"
#include "zones/uStandardValues.h"

#include "reports/uReportLayout.h"

#include <cmath>

namespace {

// The columns of each table, as the field-definition header of the table
// stream (uMemTable.h): name:Type[:width]. Texts without a width hold 20.
struct TTableSchema {
    const char* name;
    QString columns;
};

// Builds the column definitions prefix + i + ":" + type for i = from..to, joined by commas. For
// example, ("a", 34, 36, "Boolean") gives a34:Boolean,a35:Boolean,a36:Boolean. An empty prefix
// gives bare numbers as column names, and from > to gives an empty text.
QString Numbered(const QString& prefix, int from, int to, const QString& type)
{
    QStringList cells;
    for (int i = from; i <= to; ++i)
        cells << prefix + QString::number(i) + u':' + type;
    return cells.join(u',');
}

// Two key columns come first, then 5 groups of the 11 sector columns named sector + group number
// (R1 ... Total1, R2 ... Total5), which makes 55 Float columns. RTransSRE closes the list, for 58
// columns in all.
QString BFactorColumns()
{
    static const char* const sectors[11] = {"R", "N", "NE", "E", "SE", "S", "SW", "W", "NW", "F",
                                            "Total"};
    QStringList cells{QStringLiteral("idEnveloppe:AutoInc"), QStringLiteral("idHeatedZone:Integer")};
    for (int g = 1; g <= 5; ++g)
        for (const char* s : sectors)
            cells << QLatin1String(s) + QString::number(g) + QStringLiteral(":Float");
    cells << QStringLiteral("RTransSRE:Float");
    return cells.join(u',');
}

// The numbering runs without a gap from a1 to b114, which makes 114 columns. Each number range is
// either text or Boolean, and a1 and a70 are the only wider texts.
QString MinergieColumns()
{
    QStringList cells{QStringLiteral("a1:String:200"), Numbered(QStringLiteral("a"), 2, 33, QStringLiteral("String:20")),
                      Numbered(QStringLiteral("a"), 34, 36, QStringLiteral("Boolean")),
                      Numbered(QStringLiteral("a"), 37, 46, QStringLiteral("String:20")),
                      Numbered(QStringLiteral("a"), 47, 50, QStringLiteral("Boolean")),
                      Numbered(QStringLiteral("a"), 51, 52, QStringLiteral("String:20")),
                      Numbered(QStringLiteral("a"), 53, 56, QStringLiteral("Boolean")),
                      Numbered(QStringLiteral("a"), 57, 58, QStringLiteral("String:20")),
                      Numbered(QStringLiteral("a"), 59, 62, QStringLiteral("Boolean")),
                      Numbered(QStringLiteral("a"), 63, 69, QStringLiteral("String:20")),
                      QStringLiteral("a70:String:100"),
                      Numbered(QStringLiteral("a"), 71, 73, QStringLiteral("Boolean")),
                      Numbered(QStringLiteral("a"), 74, 81, QStringLiteral("String:20")),
                      Numbered(QStringLiteral("b"), 82, 110, QStringLiteral("String:20")),
                      Numbered(QStringLiteral("b"), 111, 112, QStringLiteral("Boolean")),
                      Numbered(QStringLiteral("b"), 113, 114, QStringLiteral("String:20"))};
    return cells.join(u',');
}

// AddInformationSheet fills the text columns 1..23 with the building's name, 20 keyed texts, the
// requirements (22) and the station (23). It then writes the named columns in exactly this order
// and puts the elements of m_bridgeSums into Tipo1..Tipo5.
QString InformationSheetColumns()
{
    QStringList cells{Numbered(QString(), 1, 23, QStringLiteral("String:128")),
                      QStringLiteral("24:Float,25:Float,26:Float,27:Float,28:Boolean,29:Float,"
                                     "CorCH:Float,RappTransSRE:Float,txt28:String:50,"
                                     "CibleLimite:String:100,ZoneChauffeSolaire:String:200,"
                                     "30:String:100,TempExtMin:Float,SRE0:Float,MinQh:Float,"
                                     "Airchange:Float,TxtLimitCible:String:100,imLogo:Graphic,"
                                     "ApplicationNameVersion:String:100,ApplicationOwner:String:200,"
                                     "projectfilename:String:150,QhTitle:String:10,MJkWh:String:10,"
                                     "ZoneClimatique:String:5,GG:Float,FEP:Float,QhkWh:Float,"
                                     "FEPLimite:Float,TotSolar:Float,Canton:String:30,"
                                     "sFirrst:String:20,sLast:String:20"),
                      Numbered(QStringLiteral("Tipo"), 1, 5, QStringLiteral("Float"))};
    return cells.join(u',');
}

// Both kbmThermalBalance and kbmThermalBalanceMinergie use these 28 columns, so AddThermalBalance
// writes either table with one row layout.
const QString kThermalBalanceColumns = QStringLiteral(
    "idHeatedZone:AutoInc,ZoneName:String:128,Qt:Float,Qv:Float,Qi:Float,Qs:Float,Qg:Float,"
    "Qh:Float,CH:Float,Qww:Float,SRE:Float,PowerNeeds:Float,PowerNeedsECS:Float,"
    "PowerNeedsm2:Float,PowerNeedsECSm2:Float,SolarGains1:Float,SolarGains2:Float,Qh1:Float,"
    "Qh2:Float,HeatHTij:Float,Heatig:Float,HeatHTiue:Float,HeatHTie:Float,HeatVent:Float,"
    "QhMinergie:Float,DebVent:Float,HeatHBoost:Float,CHMinergie:Float");

// In the order of the results export.
const std::vector<TTableSchema>& Schemas()
{
    // The list is built on the first call and kept. Its order is the order in which the tables are
    // created, the order of TableNames and therefore of the XML export, and the order that
    // ClearTables walks.
    static const std::vector<TTableSchema> schemas = {
        {"kbmInformationSheet", InformationSheetColumns()},
        {"kbmZoneArea",
         QStringLiteral("idHeatedZone:Integer,ZoneName:String:20,Category:String:64,"
                        "NbCategory:Integer,SRE0:Float,SRE:Float,ASRE:Float,CH:Float,"
                        "Volume_Net:Float,SurfWinDoor:Float,DebitVentila:Float")},
        {"kbmEnveloppeElements",
         QStringLiteral("idEnveloppe:AutoInc,Level:Integer,NameItem:String:50,Code:String:20,"
                        "UValue:Float,GValue:Float,Area:Float,B:Float,AbU:Float,Models:String:20,"
                        "Adjacient:String:50,Orientation:Float,Inclinaison:Float,NbElem:Integer")},
        {"kbmBFactor", BFactorColumns()},
        {"kbmThermaLinearbridge",
         QStringLiteral("idElement:AutoInc,Designation:String:50,Code:String:2,Value:Float,"
                        "Length:Float,mphi:Float,b:Float,ParentName:String:100")},
        {"kbmThermalPonctuelBridge",
         QStringLiteral("idElement:AutoInc,Designation:String:50,Code:String:2,Value:Float,"
                        "Numbers:Integer,mchi:Float,b:Float,ParentName:String:100")},
        {"kbmSpecialEntry",
         QStringLiteral("idHeatedZone:AutoInc,ThermalName:String:128,Cap_Therm:Float,Fg:Float,"
                        "MaxTetah:Float,Tetah:Float,iFG:Integer,VEBF:Float")},
        {"kbmThermalBalance", kThermalBalanceColumns},
        {"kbmComparaison",
         QStringLiteral("idHeatedZone:AutoInc,NameHeatedZone:String:128,SRE:Float,TInt:Float,"
                        "PArea:Float,Qp:Float,PPresence:Float,Qe:Float,fe:Float,VSRE0:Float,"
                        "PowerNeeds:Float,PowerNeedsECS:Float")},
        {"kbmEnveloppeArea",
         QStringLiteral("idEnvArea:AutoInc,idHeatedZone:Integer,Name:String:200,Contreext:Float,"
                        "ContreNonChauSans:Float,ContreNonChauAvec:Float,TerSans:Float,"
                        "TerAvec:Float,Chauffee:Float,TotalSans:Float,TotalAvec:Float")},
        {"kbmSolarInfo", QStringLiteral("T_min:Float,T_max:Float,Volume:Float,Surface:Float")},
        {"kbmActifSolar_1",
         QStringLiteral("C0:Integer,") + Numbered(QStringLiteral("C"), 1, 11, QStringLiteral("Float"))},
        {"kbmActifSolar_2",
         QStringLiteral("C0:Integer,") + Numbered(QStringLiteral("C"), 1, 11, QStringLiteral("Float"))},
        {"kbmMinergieValLimite",
         QStringLiteral("CatOuv:String:20,NameCatOuvr:String:40,Area:Float,Moins1990:Float,"
                        "More1990:Float")},
        {"kbmMonthThermalBalance",
         QStringLiteral("idMonth:AutoInc,monthNo:Integer,idHeatedZone:Integer,Month:String:30,"
                        "Qt:Float,Qv:Float,Qi:Float,Qs:Float,Qtot:Float,Qg:Float,Qh:Float")},
        {"kbmModelsWall",
         QStringLiteral("idModel:Integer,UValueWith:Float,UValueWithout:Float,LengthThermal:Float,"
                        "UvalueThermal:Float,TypeThermal:Integer,IntT:Float,ExtT:Float,"
                        "IntHR:Float,ExtHR:Float,VentilatedWall:Boolean")},
        {"kbmModelWallsCouches",
         QStringLiteral("idElem:AutoInc,idModel:Integer,NameMat:String:100,UMat:Float,"
                        "LenghtMat:Float,Temp:Float,PH2O:Float,PSat:Float,EpaissTot:Float")},
        {"kbmModelsWindow",
         QStringLiteral("idModel:AutoInc,GlzName:String:100,GlzGg:Float,GlzGp:Float,GlzU:Float,"
                        "Crtn_Fraction:Float,Frm_Fraction:Float,Frm_U_Value1:Float,"
                        "Lenght1:Float,UValueLin1:Float,Shd_Factor:Float,LongGauche:Float,"
                        "LongDroite:Float,DistGauche:Float,DistDroite:Float,LargFene:Float,"
                        "Distsur:Float,Longsur:Float,HautFen:Float,Angle:Float,norme:String:20,"
                        "producteur:String:25")},
        {"kbmIntermittent",
         QStringLiteral("idZoneHeated:AutoInc,ZoneName:String:20,IntNone:Boolean,"
                        "IntCutOff:Boolean,IntRedPower:Boolean,IntSetBack:Boolean,Hics:Float,"
                        "OptRel:Boolean,ElecHeat:Boolean,DayMin:Float,WeMin:Float,DayTo:Float,"
                        "WeTo:Float,DayTemp:Float,WeTemp:Float,Power:Float")},
        {"kbmMinergie", MinergieColumns()},
        {"kbmMinergieP",
         QStringLiteral("idHeatedZone:AutoInc,AreaB:Float,AreaE:Float,Qmp:Float,Qeff:Float,"
                        "Power:Float,Airmp:Float,AirEff:Float,ZoneName:String:20")},
        {"kbmMinergiePInformation", Numbered(QString(), 1, 9, QStringLiteral("Float"))},
        {"kbmThermalBalanceMinergie", kThermalBalanceColumns},
        {"kbmE1",
         QStringLiteral("Altitude:Float,Non:Boolean,Oui:Boolean,SurfFenPPortes:Float,"
                        "Nouvelle:Boolean,Transformation:Boolean,Agrandissement:Boolean,"
                        "Changementdaff:Boolean,SRE1:Integer,SRE2:Integer,SRE3:Integer,"
                        "SRE4:Integer,SRETOT:Integer,Rapport:Float,scat1:String:50,"
                        "scat2:String:50,scat3:String:50,scat4:String:50,Regul1:Boolean,"
                        "Regul2:Boolean,Regul3:Boolean,totalSurface:Float")},
        // Not exported: the levels of the zones and the design conditions of
        // each zone's heating power, which only the pages print.
        {"kbmSurfaceHeight",
         QStringLiteral("idSurfHei:AutoInc,idHeatedZone:Integer,Name:String:200,SRE0:Float,"
                        "SRE:Float,Volume_Brut:Float,Height:Float")},
        {"kbmDesignConditions",
         QStringLiteral("idHeatedZone:AutoInc,ZoneName:String:128,TeDesign:Float")},
    };
    return schemas;
}

// Only the two tables named here are left out of TableNames and the export; every other schema is
// exported.
bool PagesOnly(const char* name)
{
    return qstrcmp(name, "kbmSurfaceHeight") == 0 || qstrcmp(name, "kbmDesignConditions") == 0;
}

// Tables whose rows print rounded figures that the pages total: the module
// keeps their unrounded figures beside them.
const QStringList kExactTables = {QStringLiteral("kbmEnveloppeElements"),
                                  QStringLiteral("kbmThermaLinearbridge"),
                                  QStringLiteral("kbmThermalPonctuelBridge"),
                                  QStringLiteral("kbmMonthThermalBalance"),
                                  QStringLiteral("kbmThermalBalance"),
                                  QStringLiteral("kbmThermalBalanceMinergie"),
                                  QStringLiteral("kbmMinergieP")};

// ClearTables leaves these tables alone and only ClearMinergieTables empties them, so their rows
// survive a new FillReportTables pass until they are cleared on their own.
const QStringList kMinergiePassTables = {QStringLiteral("kbmThermalBalanceMinergie"),
                                         QStringLiteral("kbmMinergieP"),
                                         QStringLiteral("kbmMinergiePInformation")};

double Round(double value, int digits) { return RoundDigits(value, digits); }

using reporthelpers::Ratio;
using reporthelpers::Tr;

// For family 2, a category from 1 to 14 picks a fixed code that is not translated. For any other
// family, a category from 1 to 12 is translated under "CategoryZone" + number, with the French
// text as its default; for example, category 3 is looked up as CategoryZone3 with the default
// "administration". A category outside the range gives an empty text.
QString CategoryText(int normFamily, int category)
{
    if (normFamily == 2) {
        static const char* const italian[14] = {"E.1 (1)", "E.1 (2)", "E.1 (3)", "E.2 ",
                                                "E.3",     "E.4 (1)", "E.4 (2)", "E.4 (3)",
                                                "E.5",     "E.6 (1)", "E.6 (2)", "E.6 (3)",
                                                "E.7",     "E.8"};
        return category >= 1 && category <= 14 ? QLatin1String(italian[category - 1]) : QString();
    }
    static const char16_t* const defaults[12] = {
        u"habitat collectif", u"habitat individuel", u"administration", u"écoles",
        u"commerce", u"restauration", u"lieux de rassemblement", u"hôpitaux", u"industrie",
        u"dépôts", u"installations sportives", u"piscines couvertes"};
    if (category < 1 || category > 12)
        return QString();
    return TElement::TranslateText(QStringLiteral("CategoryZone") + QString::number(category),
                                   QString::fromUtf16(defaults[category - 1]));
}

}  // namespace

// ---- Creation and tables ----------------------------------------------------------------

TdmReport3SIA380::TdmReport3SIA380(IReportServices& dm) : m_dm(dm)
{
    // The constructor raises before any table is created when no project is open. The
    // certification text is translated under CertificationText, with the data module's text as the
    // default.
    m_building = dm.ProjectBuilding();
    if (!m_building)
        throw EHelvora(QStringLiteral("Invalid use of udmReport3SIA380"));
    m_reportVariables << QStringLiteral("ApplicationName=") + ProgramName()
                      << QStringLiteral("ApplicationVersion=") + ProgramVersionText()
                      << QStringLiteral("ApplicationOwner=") + dm.OwnerName()
                      << QStringLiteral("certification=")
                             + TElement::TranslateText(QStringLiteral("CertificationText"), dm.CertificationText())
                      << QStringLiteral("GlobalJustification=-");
    CreateTables();
}

TdmReport3SIA380::~TdmReport3SIA380() = default;

void TdmReport3SIA380::CreateTables()
{
    // Each table is created from its schema's header line, and a table named in kExactTables gets
    // a twin with the same columns in m_exact. Both maps are keyed by the lower-case name, which
    // lets Table and ExactTable find a table whatever its letter case.
    for (const TTableSchema& schema : Schemas()) {
        auto table = std::make_unique<TMemTable>(QLatin1String(schema.name));
        table->fromStream(schema.columns.toLatin1() + "\r\n", table->name());
        if (kExactTables.contains(table->name())) {
            auto exact = std::make_unique<TMemTable>(table->name());
            exact->fromStream(schema.columns.toLatin1() + "\r\n", table->name());
            m_exact[table->name().toLower()] = std::move(exact);
        }
        m_tables[table->name().toLower()] = std::move(table);
    }
}

// Returns null for a name without a twin. Only names from kExactTables, or kbmItalie once
// AddItalianRows has made its twin, may be dereferenced without a check.
TMemTable* TdmReport3SIA380::ExactTable(const QString& name) const
{
    const auto it = m_exact.find(name.toLower());
    return it == m_exact.end() ? nullptr : it->second.get();
}

const QStringList& TdmReport3SIA380::TableNames()
{
    // Built once from the schema list and shared by every instance.
    static const QStringList names = [] {
        QStringList list;
        for (const TTableSchema& schema : Schemas())
            if (!PagesOnly(schema.name))
                list << QLatin1String(schema.name);
        return list;
    }();
    return names;
}

TMemTable& TdmReport3SIA380::Table(const QString& name) const
{
    const auto it = m_tables.find(name.toLower());
    if (it == m_tables.end())
        throw EHelvora(QStringLiteral("The report has no table \"%1\"").arg(name));
    return *it->second;
}

// Each named table loses its rows, and so does its twin when it has one; the columns stay. An
// unknown name raises through Table.
void TdmReport3SIA380::ClearNamed(const QStringList& names)
{
    for (const QString& name : names) {
        Table(name).clearRows();
        if (TMemTable* exact = ExactTable(name))
            exact->clearRows();
    }
}

// Every schema table except the Minergie-P ones is cleared.
void TdmReport3SIA380::ClearTables()
{
    QStringList names;
    for (const TTableSchema& schema : Schemas()) {
        const QString name = QLatin1String(schema.name);
        if (!kMinergiePassTables.contains(name))
            names << name;
    }
    ClearNamed(names);
}

void TdmReport3SIA380::ClearMinergieTables() { ClearNamed(kMinergiePassTables); }

// Only the comparison types 0 and 4..6 report in kWh, and only when the data module asks for kWh;
// every other type gives 1.0. For example, type 5 with kWh requested gives kMJToKWh, and type 1
// gives 1.0.
double TdmReport3SIA380::EnergyFactor() const
{
    const int calcType = m_building->CalcType();
    const bool comparison = calcType == 0 || (calcType >= 4 && calcType <= 6);
    return m_dm.ReportInKWh() && comparison ? kMJToKWh : 1.0;
}

// ---- The pass -------------------------------------------------------------------------------

void TdmReport3SIA380::FillReportTables(bool& done, double& meanQh, int mode)
{
    // The outputs start as not done and 0, so a pass that raises leaves done false.
    done = false;
    meanQh = 0;
    m_buildingQh = 0;
    m_figures.Clear();
    // The calculation type and norm family are kept in members that every Add method of the pass
    // reads.
    m_building->GetCalcTypeAndFamily(m_calcType, m_normFamily);
    m_stationName = m_building->GetStation();
    // The station's minimal outdoor temperature, which the information sheet prints as TempExtMin.
    m_teMin = RequireBuildingMeteo(m_building)->Te_min;

    ClearTables();
    // The Ticino and annex G sheets need calculation type 1, their module and the data module's
    // option. The flags are kept so that the same sheets are filled after the zones.
    const bool ticinoSheet = m_calcType == 1 && m_ticino && m_dm.ReportTicino();
    const bool annexGSheet = m_calcType == 1 && m_annexG && m_dm.ReportAnnexG();
    if (m_normFamily == 2 && m_italy)
        m_italy->ClearTables();
    // The unrounded Italian twin is dropped at the start of each pass. AddItalianRows copies rows
    // from the twin's row count onward, so a twin kept from an earlier pass would skip the new
    // pass's first rows.
    m_exact.erase(QStringLiteral("kbmitalie"));
    if (ticinoSheet)
        m_ticino->ClearTables();
    if (annexGSheet)
        m_annexG->ClearTables();

    // Accumulators for one pass, which the zone loop and the information sheet fill.
    m_bridgeSums = {};
    m_buildingMonths = {};
    m_solarTotal = 0;
    m_windowRatio = 0;
    m_climateFactor = 1;
    m_wallKeys.clear();
    m_windowKeys.clear();

    const QList<TElement*> zones = m_building->HeatedZones();
    const int variant = m_dm.SIAVariant();
    // Every zone gets the SIA variant first, and each zone is switched to mode only when its own
    // turn comes. While zone i is being worked, the zones after it still hold the variant.
    for (TElement* z : zones)
        static_cast<TElemZoneHeated*>(z)->ValueSetMode = static_cast<unsigned char>(variant);

    double envelopeSum = 0;
    double openingSum = 0, sreSum = 0;   // the building's openings and SRE
    for (int i = 0; i < zones.size(); ++i) {
        auto& zone = static_cast<TElemZoneHeated&>(*zones[i]);
        // The zone's index in the HeatedZones list is the id written into its rows.
        m_currentZoneId = i;
        // The zone's elements are gathered once and shared through m_zoneElements by every Add
        // method that works on this zone.
        m_zoneElements = CollectZoneElements(zone);
        zone.ValueSetMode = static_cast<unsigned char>(mode);

        double area = 0, ratio = 0;
        // area receives the zone's reduced envelope area and ratio its envelope-to-SRE ratio.
        // AddZoneRow then uses ratio for the limit value and the ASRE column.
        AddEnvelopeAreaRows(zone, area, ratio);
        envelopeSum += area;
        TThermalBalanceResult balance;
        AddZoneRow(zone, ratio, mode, balance);
        AddEnvelopeElements(zone);
        const double sre = zone.GetSRE();
        // The returned value is taken as a share, in per cent, of the zone's SRE. For example, 15
        // for a zone of 200 m2 adds 30 m2 of openings.
        openingSum += AddOrientationAreas(zone) / 100 * sre;
        sreSum += sre;
        AddSpecialEntryRow(zone);
        AddComparisonRow(zone);
        // Intermittence rows are written only for families 1 and 2.
        if (m_normFamily == 1 || m_normFamily == 2)
            AddIntermittentRow(zone);
        // Minergie-P rows are written only for types 2 and 3, from the zone's balance result.
        if (m_calcType == 2 || m_calcType == 3)
            AddMinergiePRow(zone, balance.Qh, balance.ExactQh, balance.MeanEta, mode);
        if (m_normFamily == 2 && m_italy)
            AddItalianRows(zone, balance);
    }

    // The building's share of openings: its opening area over its SRE (not
    // the last zone's share, which would stand under the building's AE).
    m_windowRatio = Ratio(openingSum, sreSum) * 100;

    // The wall and window model tables are filled only when the construction reports are wanted.
    if (ConstructionReportsWanted()) {
        FillWallModels();
        FillWindowModels();
    }
    AddEmptyRows();
    // The totals are formed after every zone has its rows and before the E1 and information
    // sheets, which use them.
    const TBuildingTotals totals = ComputeBuildingTotals();
    // The building's demand from the zones' rows as printed: the figure
    // every page, the Minergie sheet and the verdicts give.
    meanQh = totals.MeanQh;
    m_buildingQh = totals.MeanQh;
    // The E1 sheet is filled only for type 1 with its option on, and it takes the envelope area
    // summed over the zones.
    if (m_calcType == 1 && m_dm.ReportE1())
        FillE1Table(zones, envelopeSum);
    if (ticinoSheet)
        m_ticino->FillSheet(zones);
    if (annexGSheet)
        m_annexG->FillSheet();
    // The active-solar tables are filled only for the comparison types, and only when the
    // building's solar heating is 1.
    if ((m_calcType == 0 || (m_calcType >= 4 && m_calcType <= 6))
        && m_building->GetSolar_Heating() == 1)
        FillActiveSolarTables();
    // The information sheet comes last among the rows, since it reads the totals and the members
    // set during the pass: m_windowRatio, m_climateFactor, m_solarTotal and m_bridgeSums.
    AddInformationSheet(totals);
    // The sort is stable: the unrounded rows stay beside the rounded ones.
    Table(QStringLiteral("kbmThermaLinearbridge")).sortOn(QStringLiteral("Code"));
    ExactTable(QStringLiteral("kbmThermaLinearbridge"))->sortOn(QStringLiteral("Code"));
    done = true;
}

void TdmReport3SIA380::AddEnvelopeAreaRows(TElemZoneHeated& zone, double& area, double& ratio)
{
    TEnvelopeAreas roofSide{}, floorSide{}, walls{};
    SumEnvelopeByAdjacency(zone, roofSide, floorSide, walls, m_zoneElements);
    // The rows are written in the order roof, walls, floor, which differs from the order in which
    // the sums are passed.
    TEnvelopeAreas* groups[3] = {&roofSide, &walls, &floorSide};
    const QString names[3] = {Tr("envroof_top", u"Toit, plafond"), Tr("envwalls", u"Façades"),
                              Tr("envFloors", u"Plancher")};
    TMemTable& table = Table(QStringLiteral("kbmEnveloppeArea"));
    area = 0;
    // The three totals combine the exterior area with the unheated and ground areas. They take
    // them once without the reduction factor (indices 1 and 3) and once with it (indices 2 and 4).
    // Index 5, the area against heated space, is in neither total.
    for (int g = 0; g < 3; ++g) {
        TEnvelopeAreas& s = *groups[g];
        s[6] = s[0] + s[1] + s[3];   // without the reduction factor
        s[7] = s[0] + s[2] + s[4];   // with it
        table.appendRow({Variant::Null(), Variant(m_currentZoneId), Variant(names[g]),
                         Variant(s[0]), Variant(s[1]), Variant(s[2]), Variant(s[3]),
                         Variant(s[4]), Variant(s[5]), Variant(s[6]), Variant(s[7])});
        // The zone's envelope area is the sum of the three reduced totals, and ratio divides it by
        // the SRE; for example, 450 m2 over 300 m2 gives 1.5.
        area += s[7];
    }
    ratio = Ratio(area, zone.GetSRE());
}

double TdmReport3SIA380::AddZoneRow(TElemZoneHeated& zone, double ratio, int mode,
                                    TThermalBalanceResult& balance)
{
    FillZoneLevelsTable(zone, Table(QStringLiteral("kbmSurfaceHeight")), m_currentZoneId);

    double limit = 0;
    // Only family 0 works out a limit value here; the other families write 0 in CH. Each family-0
    // zone overwrites m_climateFactor, so the sheet shows the climate factor of the last zone.
    if (m_normFamily == 0) {
        double qhli0 = 0, dQhli = 0, climateFactor = 1;
        zone.ComputeLimitValue(qhli0, dQhli, limit, climateFactor, ratio);
        m_climateFactor = climateFactor;
    }

    double openings = 0;
    // The sum of openings is written to SurfWinDoor. A door counts as an opening only when its
    // HPerArea is at least 1.0.
    for (TElement* e : m_zoneElements) {
        if (auto* window = dynamic_cast<TElemItemWindow*>(e))
            openings += window->GetTotalArea();
        else if (auto* door = dynamic_cast<TElemItemDoor*>(e); door && door->HPerArea() >= 1.0)
            openings += door->GetTotalArea();   // every door of the element, as for windows
    }

    // Family 2 takes the DLG building type as its category; every other family takes the zone's
    // building category.
    const int category = m_normFamily == 2 ? zone.GetDLGTypeBat() : zone.GetCat_Building();
    const double sre0 = zone.GetSRE0();
    const double netVolume = zone.GetNetVolume();
    // ASRE holds the envelope ratio and CH holds the limit value. DebitVentila is the day air rate
    // times the net volume, divided by SRE0.
    Table(QStringLiteral("kbmZoneArea"))
        .appendRow({Variant(m_currentZoneId), Variant(zone.Name()),
                    Variant(CategoryText(m_normFamily, category)), Variant(category), Variant(sre0),
                    Variant(zone.GetSRE()), Variant(ratio), Variant(limit), Variant(netVolume),
                    Variant(openings), Variant(Ratio(zone.GetStdAirRateDay() * netVolume, sre0))});

    THeatedZoneData data(zone);
    // The balance result is handed back to the zone loop, where the Minergie-P and Italian rows
    // use it.
    balance = FillThermalBalanceTables(data, m_buildingMonths, m_zoneElements, limit,
                                       m_currentZoneId, mode, *this);
    return limit;
}

// The zone's rows of the Italian tables, from which the information sheet
// forms the building's EPi and its limit.
void TdmReport3SIA380::AddItalianRows(TElemZoneHeated& zone, const TThermalBalanceResult& balance)
{
    m_italy->AddTestElements(zone, m_zoneElements);
    double fep = 0, fepLimit = 0;
    m_italy->AddZoneRow(zone, m_zoneElements, fep, balance, fepLimit);
    // The zone's EPi and EPi,lim, unrounded, from which the building's are
    // formed for every page and the balance window.
    m_figures.SetItalian(m_currentZoneId, TBuildingFigures::PrimaryEnergy, fep);
    m_figures.SetItalian(m_currentZoneId, TBuildingFigures::PrimaryEnergyLimit, fepLimit);
    // The zone's row with its area and volume unrounded, from which the
    // pages total the zones.
    const TMemTable& rows = m_italy->Table(QStringLiteral("kbmItalie"));
    // The twin is created for the first Italian zone of a pass, with the Italian table's fields;
    // FillReportTables erases it at the start of each pass.
    std::unique_ptr<TMemTable>& exact = m_exact[QStringLiteral("kbmitalie")];
    if (!exact) {
        exact = std::make_unique<TMemTable>(rows.name());
        exact->setFields(rows.fields());
    }
    // Only the Italian rows added since the last copy are taken, so each zone's new rows are
    // copied once. Their SRE and Volume_Brut are then overwritten with the zone's unrounded
    // figures.
    for (int r = exact->rowCount(); r < rows.rowCount(); ++r) {
        std::vector<Variant> row;
        for (int f = 0; f < rows.fieldCount(); ++f)
            row.push_back(rows.value(r, f));
        const int added = exact->appendRow(row);
        exact->setValue(added, "SRE", Variant(zone.GetSRE()));
        exact->setValue(added, "Volume_Brut", Variant(zone.GetGrossVolume()));
    }
    m_italy->FillInfo();
}

void TdmReport3SIA380::AddSpecialEntryRow(TElemZoneHeated& zone)
{
    const int regulation = zone.GetHtg_Reg();
    // Regulation 1, 2 and 3 give Fg values of 1.0, 0.9 and 0.8; any other regulation gives 0.
    const double fg = regulation == 1 ? 1.0 : regulation == 2 ? 0.9 : regulation == 3 ? 0.8 : 0;
    double airRate = zone.GetStdAirRateDay();
    // For a Luxembourg building with calculation type 1, VEBF takes the air flow of month 1
    // instead of the standard day rate.
    if (m_building->GetbLuxembourg() == 1 && m_calcType == 1)
        airRate = zone.MonthlyAirFlow(1);

    // Heated glazing and heated particular surfaces of the zone: their
    // maximum temperatures weighted by A x U x b.
    double windowWeight = 0, windowSum = 0, surfaceWeight = 0, surfaceSum = 0;
    for (TElement* e : m_zoneElements) {
        // Only elements within the zone count.
        if (!e->IsWithin(&zone))
            continue;
        if (auto* w = dynamic_cast<TElemItemWindow*>(e)) {
            if (w->GetHeat_Max_Temp() > 0 && w->GetHeating_Elem() != 0) {
                // A window is weighted by its area times HPerArea times its mean reduction factor;
                // a particular surface uses its U value in place of HPerArea.
                const double weight = w->GetTotalArea() * w->HPerArea() * w->MeanReductionFactor();
                windowWeight += weight;
                windowSum += w->GetHeat_Max_Temp() * weight;
            }
        } else if (auto* p = dynamic_cast<TElemItemPartSurf*>(e)) {
            if (p->GetHeat_Max_Temp() > 0 && p->GetHeating_Elem() != 0) {
                const double weight = p->ItemArea() * p->GetU_Value() * p->MeanReductionFactor();
                surfaceWeight += weight;
                surfaceSum += p->GetHeat_Max_Temp() * weight;
            }
        }
    }
    // MaxTetah takes the surfaces' weighted mean and Tetah the windows' mean; each is null when
    // nothing was summed. For example, surface weights 10 at 30 and 30 at 40 give (300 + 1200) /
    // 40 = 37.5.
    const Variant maxTetah = surfaceSum != 0 ? Variant(surfaceSum / surfaceWeight) : Variant::Null();
    const Variant tetah = windowSum != 0 ? Variant(windowSum / windowWeight) : Variant::Null();
    Table(QStringLiteral("kbmSpecialEntry"))
        .appendRow({Variant::Null(), Variant(zone.Name()), Variant(zone.GetCapa_Th() / 1000),
                    Variant(fg), maxTetah, tetah, Variant(regulation), Variant(airRate)});
}

void TdmReport3SIA380::AddComparisonRow(TElemZoneHeated& zone)
{
    const double sre0 = zone.GetSRE0();
    const double people = zone.GetPeople();
    const double airCapacity = AirHeatCapacity(m_building->CalculationAltitude());
    // VSRE0 is the mean over the heating-season months of the ventilation H divided by the air's
    // heat capacity at the calculation altitude, then divided by SRE0. No heating month gives 0.
    const std::vector<int> months = HeatingSeasonMonths(m_building->FirstHeatingMonth(),
                                                        m_building->LastHeatingMonth());
    double sum = 0;
    for (int m : months)
        sum += Ratio(zone.GetVentilationH(m), airCapacity);
    const double mean = months.empty() ? 0 : sum / static_cast<double>(months.size());

    TAHeatingPower power;
    THeatedZoneData data(zone);
    // The zone's heating powers are written here in the units of TAHeatingPower, while the balance
    // rows divide them by 1000.
    ComputeHeatingPower(data, power, &m_zoneElements);
    Table(QStringLiteral("kbmComparaison"))
        .appendRow({Variant::Null(), Variant(zone.Name()), Variant(zone.GetSRE()),
                    Variant(zone.GetInt_Temp()), Variant(Ratio(sre0, people)),
                    Variant(zone.GetStdHeatPerPerson()), Variant(zone.GetStdPresenceHours()),
                    Variant(zone.GetStdElectricity()), Variant(zone.GetStdElectricityFactor()),
                    Variant(Ratio(mean, sre0)), Variant(power.PhiTotal), Variant(power.PhiWater)});
}

void TdmReport3SIA380::AddIntermittentRow(TElemZoneHeated& zone)
{
    const int mode = zone.GetInterHeating();
    // A mode from 0 to 3 sets exactly one of the four flags; any other mode sets none of them.
    std::vector<Variant> row{Variant::Null(), Variant(zone.Name()), Variant(mode == 0 ? 1 : 0),
                             Variant(mode == 1 ? 1 : 0), Variant(mode == 2 ? 1 : 0),
                             Variant(mode == 3 ? 1 : 0)};
    // Without intermittence, the ten remaining columns, Hics through Power, are all zero.
    if (mode == 0) {
        row.insert(row.end(), {Variant(0.0), Variant(0), Variant(0), Variant(0.0), Variant(0.0),
                               Variant(0.0), Variant(0.0), Variant(0.0), Variant(0.0),
                               Variant(0.0)});
    } else {
        // A Hics index from 0 to 4 picks one of these five values; any other index writes 0.
        static const double inertia[5] = {16, 20, 24, 28, 36};
        const int hics = zone.GetIntHics();
        double available = 0;
        // A period of zero hours keeps the zone's indoor temperature and leaves available
        // unchanged. Otherwise the mean temperature is rounded to 2 decimals and available is set.
        // Power therefore shows the weekend's available power whenever the weekend period runs,
        // and the day's when only the day period runs.
        auto periodTemperature = [&](double hours, double reduced) {
            if (hours == 0)
                return zone.GetInt_Temp();
            const TIntermittentResult r = zone.ComputeIntermittentHeating(1, reduced, hours);
            available = r.AvailablePower;
            return Round(r.MeanTemperature, 2);
        };
        const double dayTemp = periodTemperature(zone.GetIntToDay(), zone.GetIntTRedDay());
        const double weTemp = periodTemperature(zone.GetIntToWE(), zone.GetIntTRedWE());
        row.insert(row.end(),
                   {Variant(hics >= 0 && hics <= 4 ? inertia[hics] : 0.0),
                    Variant(zone.GetIntOptHeat() == 1 ? 1 : 0),
                    Variant(zone.GetIntElectHeat() == 1 ? 1 : 0), Variant(zone.GetIntTRedDay()),
                    Variant(zone.GetIntTRedWE()), Variant(zone.GetIntToDay()),
                    Variant(zone.GetIntToWE()), Variant(dayTemp), Variant(weTemp),
                    Variant(Round(available / 1000, 1))});
    }
    Table(QStringLiteral("kbmIntermittent")).appendRow(row);
}

// ---- Rows of the post-calculation ---------------------------------------------------------

void TdmReport3SIA380::AddThermalBalance(bool minergie, const QString& zoneName,
                                         const TAHeatingPower& power,
                                         const TThermalBalanceValues& v)
{
    // Each energy converted from its unrounded figure and rounded once: a
    // figure rounded in MJ and again after the conversion to kWh would stand
    // beside a total of the unrounded figures that differs from it.
    const double k = EnergyFactor();
    auto energy = [k](double value) { return Variant(Round(value * k, 1)); };
    // The per-m2 powers divide by SRESum, while the SRE column holds v.SRE.
    const double area = v.SRESum;
    const TThermalBalanceValues::TExact& x = v.Exact;
    // The demand column is shown through ShownHeatingDemand of the unrounded demand, told whether
    // the unit is kWh. Minergie rows add nothing to m_figures or to kbmDesignConditions.
    const Variant qh(ShownHeatingDemand(x.Qh, k != 1.0));
    // The zone's figures of the pass, from which the building's are formed.
    if (!minergie)
        m_figures.AddZone(x.SRE, {x.Qt, x.Qv, x.Qi, x.Qs, x.Qh, x.Limit, x.HotWater});
    if (!minergie)   // the outdoor temperature the zone's heating power was worked out with
        Table(QStringLiteral("kbmDesignConditions"))
            .appendRow({Variant::Null(), Variant(zoneName), Variant(power.TeDesign)});
    const QString name = minergie ? QStringLiteral("kbmThermalBalanceMinergie")
                                  : QStringLiteral("kbmThermalBalance");
    // Qg holds the mean utilisation factor, CH the limit value and CHMinergie the Minergie target.
    // Qh1 and Qh2 repeat the demand, and the solar and QhMinergie columns are 0. The powers are in
    // thousands, with 2 decimals.
    Table(name).appendRow(
        {Variant::Null(), Variant(zoneName), energy(x.Qt), energy(x.Qv), energy(x.Qi),
         energy(x.Qs), Variant(v.MeanEta), qh, energy(x.Limit), energy(x.HotWater),
         Variant(v.SRE), Variant(Round(power.PhiTotal / 1000, 2)),
         Variant(Round(power.PhiWater / 1000, 2)), Variant(Round(Ratio(power.PhiTotal, area), 1)),
         Variant(Round(Ratio(power.PhiWater, area), 1)), Variant(0.0), Variant(0.0), qh, qh,
         Variant(power.HTij), Variant(power.HTig), Variant(power.HTiue), Variant(power.HTie),
         Variant(power.HVentilation), Variant(0.0), Variant(Round(v.AirRateDay, 2)),
         Variant(Round(Ratio(power.PhiRH, area), 1)), Variant(Round(v.MinergieTarget, 1))});
    // The same row unrounded, from which the pages total the zones.
    const Variant exactQh(x.Qh * k);
    // The twin keeps the same column order, but every energy is only scaled by k and left
    // unrounded, and the demand bypasses ShownHeatingDemand.
    ExactTable(name)->appendRow(
        {Variant::Null(), Variant(zoneName), Variant(x.Qt * k), Variant(x.Qv * k),
         Variant(x.Qi * k), Variant(x.Qs * k), Variant(v.MeanEta), exactQh, Variant(x.Limit * k),
         Variant(x.HotWater * k), Variant(x.SRE), Variant(power.PhiTotal / 1000),
         Variant(power.PhiWater / 1000), Variant(Ratio(power.PhiTotal, area)),
         Variant(Ratio(power.PhiWater, area)), Variant(0.0), Variant(0.0), exactQh, exactQh,
         Variant(power.HTij), Variant(power.HTig), Variant(power.HTiue), Variant(power.HTie),
         Variant(power.HVentilation), Variant(0.0), Variant(v.AirRateDay),
         Variant(Ratio(power.PhiRH, area)), Variant(v.MinergieTarget)});
}

void TdmReport3SIA380::AddMonthThermalBalance(int zoneId, int month, double qt, double qv,
                                              double qi, double qs, double qtot, double eta,
                                              double qh, const QString& monthName)
{
    const double k = EnergyFactor();
    auto energy = [k](double value) { return Variant(Round(value * k, 1)); };
    // month is written to monthNo and zoneId to idHeatedZone. The utilisation factor eta is
    // written as given, without conversion.
    Table(QStringLiteral("kbmMonthThermalBalance"))
        .appendRow({Variant::Null(), Variant(month), Variant(zoneId), Variant(monthName),
                    energy(qt), energy(qv), energy(qi), energy(qs), energy(qtot), Variant(eta),
                    energy(qh)});
    ExactTable(QStringLiteral("kbmMonthThermalBalance"))
        ->appendRow({Variant::Null(), Variant(month), Variant(zoneId), Variant(monthName),
                     Variant(qt * k), Variant(qv * k), Variant(qi * k), Variant(qs * k),
                     Variant(qtot * k), Variant(eta), Variant(qh * k)});
}

// ---- Building totals and the information sheet -------------------------------------------

TdmReport3SIA380::TBuildingTotals TdmReport3SIA380::ComputeBuildingTotals() const
{
    const TMemTable& zones = Table(QStringLiteral("kbmZoneArea"));
    double sre = 0, sreASRE = 0, sre0 = 0, sreCH = 0;
    // The means of ASRE and CH are weighted by the SRE of the area rows. For example, 100 m2 with
    // CH 60 and 300 m2 with CH 40 give (6000 + 12000) / 400 = 45.
    for (int r = 0; r < zones.rowCount(); ++r) {
        const double s = zones.asFloat(r, "SRE");
        sre += s;
        sreASRE += s * zones.asFloat(r, "ASRE");
        sre0 += zones.asFloat(r, "SRE0");
        sreCH += s * zones.asFloat(r, "CH");
    }
    // The building's demand (the first page's, the verdict's and the
    // Minergie sheet's) and hot-water demand, as formed once for the pass,
    // unrounded, in the unit of the pages; ΣSRE of the balance rows.
    const TMemTable& balance = Table(QStringLiteral("kbmThermalBalance"));
    double balanceSRE = 0;
    for (int r = 0; r < balance.rowCount(); ++r)
        balanceSRE += balance.asFloat(r, "SRE");
    const bool kWh = EnergyFactor() != 1.0;
    TBuildingTotals t;
    // The demand and hot-water figures come from m_figures, which AddThermalBalance filled, and
    // not from the printed rows.
    t.MeanQh = m_figures.Building(TBuildingFigures::Demand, kWh);
    t.MeanQww = m_figures.Building(TBuildingFigures::HotWater, kWh);
    t.SRE0 = sre0;
    t.MeanCH = Round(Ratio(sreCH, sre), 0);
    t.MeanASRE = Round(Ratio(sreASRE, sre), 2);
    // The sheet's SRE is the sum of the balance rows' SRE, not of the area rows' SRE.
    t.SRE = balanceSRE;
    return t;
}

void TdmReport3SIA380::AddInformationSheet(const TBuildingTotals& t)
{
    TElemBuilding& b = *m_building;
    // Each key is looked up through the building's property index, and the key order is the order
    // of columns 2..21.
    static const char* const keys[20] = {
        "N\xC2\xB0 Permis", "Localit\xC3\xA9", "Maitre_Ouvr1", "Rep_Maitre", "Maitre_Ouvr2",
        "Tel_Maitre_O", "Fax_Maitre", "E_mail_Maitre", "Auteur_proj1", "Colab_Resp",
        "Auteur_proj2", "Tel_Auteur_P", "Fax_aut", "E_mail_aut", "Name_bureau", "Nom_Coll_Res",
        "Adresse", "Tel_bureau", "Fax_bureau", "E_mail_bureau"};
    std::vector<Variant> row{Variant(b.Name())};
    for (const char* key : keys)
        row.push_back(Variant(b.GetText(b.PropertyIndex(QString::fromUtf8(key)))));

    QString requirements, works;
    // Work categories 1 to 4 choose the requirement and works texts; any other category leaves
    // both empty.
    switch (b.GetCat_Trv()) {
    case 1:
        requirements = Tr("RequirementsFromSIA380New", u"SIA 380/1 (éd. 2001), Bâtiment neuf");
        works = Tr("TypeFromSIA380New", u"Bâtiment neuf");
        break;
    case 2:
        requirements = Tr("RequirementsFromSIA380Modif", u"SIA 380/1 (éd. 2001), Transformation");
        works = Tr("TypeFromSIA380Modif", u"Transformation");
        break;
    case 3:
        requirements = Tr("RequirementsFromSIA380adjonction",
                          u"SIA 380/1 (éd. 2001), Adjonction à un bâtiment existant");
        works = Tr("TypeFromSIA380adjonction", u"Adjonction à un bâtiment existant");
        break;
    case 4:
        requirements = Tr("RequirementsFromSIA380Changement",
                          u"SIA 380/1 (éd. 2001), Changement d`affectation");
        works = Tr("TypeFromSIA380Changement", u"Changement d`affectation");
        break;
    default:
        break;
    }
    // The SIA 380/1 requirements belong to its own types; any other names
    // the calculation run, with the kind of works.
    if (m_normFamily != nfSIA)
        requirements = works.isEmpty() ? CalcTypeCaption(m_calcType)
                                       : CalcTypeCaption(m_calcType) + QStringLiteral(", ") + works;
    row.push_back(Variant(requirements));   // "22"
    row.push_back(Variant(m_stationName));  // "23"

    double minergieTarget = 0;
    // Only type 2 forms a Minergie target: the SRE-weighted mean of the balance rows' CHMinergie.
    if (m_calcType == 2) {
        const TMemTable& balance = Table(QStringLiteral("kbmThermalBalance"));
        double sre = 0, sum = 0;
        for (int r = 0; r < balance.rowCount(); ++r) {
            sre += balance.asFloat(r, "SRE");
            sum += balance.asFloat(r, "CHMinergie") * balance.asFloat(r, "SRE");
        }
        minergieTarget = Ratio(sum, sre);
    }
    const double limit = SheetLimitValue(m_calcType, t.MeanCH, t.MeanASRE, minergieTarget);
    // The sheet prints the demand rounded to a whole number, and a non-finite demand or limit
    // means no verdict is formed.
    const double meanQh = Round(t.MeanQh, 0);
    // A verdict only where the type has a requirement to meet (the
    // justification, Minergie and Minergie-P proofs print it); the
    // comparison types have none, whatever limit they show for comparison.
    // A demand or limit that cannot be formed (a zone row holds no number)
    // is judged neither way.
    const bool judged = m_calcType >= 1 && m_calcType <= 3;
    const bool formed = std::isfinite(meanQh) && std::isfinite(limit);
    const bool hasVerdict = judged && formed;
    // The verdict compares the unrounded building demand with the limit, not the rounded figure
    // that the sheet prints.
    const bool respected = DemandMeetsLimit(limit, t.MeanQh);
    // Fills columns 24..29: SRE, ASRE, limit, demand, the verdict flag (null without a verdict)
    // and the hot-water demand.
    row.insert(row.end(), {Variant(t.SRE), Variant(t.MeanASRE), Variant(limit), Variant(meanQh),
                           hasVerdict ? Variant(respected ? 1 : 0) : Variant::Null(), Variant(t.MeanQww)});

    QString target;
    // Type_Perf 1, 2 and 3 choose their own captions; any other value takes the default
    // limit-value caption.
    switch (b.GetType_Perf()) {
    case 1:
        target = Tr("rapportvaleurlimite", u"Valeur-limite des besoins de chaleur pour le chauffage Qh,li");
        break;
    case 2:
        target = Tr("rapportvaleurcible", u"Valeur-cible des besoins de chaleur pour le chauffage Qh,li");
        break;
    case 3:
        target = Tr("rapportvaleurlimiteVaud",
                    u"Valeur-limite des besoins de chaleur pour le chauffage Qh,li (Vaud, 80%)");
        break;
    default:
        target = Tr("valeurlimite", u"Valeur-limite des besoins de chaleur pour le chauffage Qh,li");
        break;
    }

    QString region, canton;
    double degreeDays = 0;
    // Only family 2 reads the region, canton and degree days from the station. A Situation text
    // that is not a number gives 0 degree days.
    if (m_normFamily == 2) {
        const TMeteo* station = RequireBuildingMeteo(m_building);
        // Only a climatic zone of the Italian decree ("A".."F") is one.
        if (ItalianClimaticZoneIndex(station->ClimaticRegion, -1) >= 0)
            region = station->ClimaticRegion;
        canton = station->Canton;
        bool ok = false;
        degreeDays = station->Situation.trimmed().toDouble(&ok);
        if (!ok)
            degreeDays = 0;
    }
    // Converted, then rounded once (a figure rounded in MJ and again in kWh
    // may differ from the zone row it sums).
    const bool inKWh = m_dm.ReportInKWh();
    // The result is divided by 3.6 whenever the data module asks for kWh, whatever the type. For
    // example, 36000 over 200 m2 gives 180, or 50.0 in kWh.
    auto perArea = [&](double sum) {
        const double v = Ratio(sum, t.SRE);
        return Round(inKWh ? v / 3.6 : v, 1);
    };
    // EPi and EPi,lim of the building as formed once for every page and the
    // balance window: from the zones' rows as printed in the unit of the pages.
    auto italianFigure = [&](TBuildingFigures::TItalianTerm term) {
        // Without family 2 or an Italian module, both figures are 0.
        return m_normFamily == 2 && m_italy ? m_figures.ItalianBuilding(term, inKWh) : 0.0;
    };
    QString first, last;
    m_dm.MonthName(b.FirstHeatingMonth(), first);
    m_dm.MonthName(b.LastHeatingMonth(), last);

    // CorCH is the climate factor's excess in per cent; for example, 1.083 gives 8.3. MJkWh holds
    // only the opening of the unit, which the forms complete.
    row.insert(row.end(),
               {Variant(Round((m_climateFactor - 1) * 100, 1)), Variant(m_windowRatio),
                Variant(!judged ? QString()
                        : !formed ? NotFormedMark()
                        : respected ? Tr("Respected", u"respectée")
                                    : Tr("NotRespected", u"non respectée")),
                Variant(QString()), Variant(QString()), Variant(works), Variant(m_teMin),
                Variant(t.SRE0), Variant(0.0), Variant(0.0), Variant(target),
                Variant::Null(),   // the logo: set by the report pages
                Variant(m_dm.SoftwareLine()), Variant(m_dm.OwnerLine()),
                Variant(m_dm.FileLine(m_dm.ProjectFileName())), Variant(m_dm.QhTitle()),
                Variant(EnergyFactor() != 1.0 ? QStringLiteral("[kWh/m") : QStringLiteral("[MJ/m")),
                Variant(region), Variant(degreeDays),
                Variant(italianFigure(TBuildingFigures::PrimaryEnergy)), Variant(meanQh),
                Variant(italianFigure(TBuildingFigures::PrimaryEnergyLimit)), Variant(perArea(m_solarTotal)),
                Variant(canton), Variant(first), Variant(last)});
    // The elements of m_bridgeSums fill Tipo1..Tipo5, in their order.
    for (double s : m_bridgeSums)
        row.push_back(Variant(s));
    Table(QStringLiteral("kbmInformationSheet")).appendRow(row);
}

double TdmReport3SIA380::SheetLimitValue(int calcType, double meanLimit, double meanASRE,
                                         double meanMinergieTarget)
{
    // Type 2 takes the rounded Minergie target. Type 3 takes 36 when the mean ASRE is below 1.1,
    // and otherwise a fifth of the mean limit, rounded. Any other type takes the mean limit as it
    // is. For example, type 3 with an ASRE of 1.4 and a limit of 95 gives 19.
    switch (calcType) {
    case 2:
        return Round(meanMinergieTarget, 0);
    case 3:
        return meanASRE < 1.1 ? 36 : Round(0.2 * meanLimit, 0);
    default:
        return meanLimit;
    }
}

// ---- Results export -------------------------------------------------------------------------

QString TdmReport3SIA380::ExportResultsXML(const QString& suffix) const
{
    // The report's exported tables come first, in TableNames order, followed by every Italian
    // table whenever the Italian module exists, whether or not this pass filled it.
    QList<const TMemTable*> tables;
    for (const QString& name : TableNames())
        tables << &Table(name);
    if (m_italy)
        for (const QString& name : TdmReportItaly::TableNames())
            tables << &m_italy->Table(name);
    return WriteResultsXML(m_dm.ProjectFileName(), suffix, tables);
}
