// The heated zone and its building as the zone calculations read them.
#include "uHeatedZoneData.h"

#include "uElemZoneHeated.h"
#include "uHeatingPower.h"
#include "uIntermittentHeating.h"
#include "uPostCalculSIA380.h"

#include "envelope/uElemEnveloppe.h"
#include "libraries/uMeteos.h"
#include "uElemBuilding.h"
#include "uMemTable.h"

// Only a reference to the zone is kept, so the zone must outlive this adapter.
THeatedZoneData::THeatedZoneData(TElemZoneHeated& zone) : m_zone(zone) {}

// The building may be absent. Every building-level accessor below tests for null and falls back to
// a fixed default instead.
TElemBuilding* THeatedZoneData::Building() const { return m_zone.ProjectBuilding(); }

TElemZone& THeatedZoneData::Element() { return m_zone; }
double THeatedZoneData::CapaTh() { return m_zone.GetCapa_Th(); }
int THeatedZoneData::HeatingRegulation() { return m_zone.GetHtg_Reg(); }
double THeatedZoneData::SRE() { return m_zone.GetSRE(); }
double THeatedZoneData::SRE0() { return m_zone.GetSRE0(); }
int THeatedZoneData::Category() { return m_zone.GetCat_Building(); }
int THeatedZoneData::InterHeating() { return m_zone.GetInterHeating(); }
int THeatedZoneData::ReheatHours() { return m_zone.GetIntREHours(); }
double THeatedZoneData::UtilisationA0() { return m_zone.Geta0(); }
double THeatedZoneData::UtilisationTau0() { return m_zone.Gettao0(); }

double THeatedZoneData::InternalTemperature(int month, bool noIntermittent)
{
    return m_zone.GetInternalTemperature(month, noIntermittent);
}

double THeatedZoneData::DesignVentilationH(int month) { return m_zone.GetDesignVentilationH(month); }
double THeatedZoneData::SeasonHotWaterEnergy() { return m_zone.GetSeasonHotWaterEnergy(); }
double THeatedZoneData::StdAirRateDay() { return m_zone.GetStdAirRateDay(); }
double THeatedZoneData::MinergieLimit(double limit) { return m_zone.GetMinergieLimit(limit); }

int THeatedZoneData::CalcType()
{
    const TElemBuilding* b = Building();
    return b ? b->CalcType() : 0;
}

int THeatedZoneData::NormFamily() { return m_zone.ZoneNormFamily(); }

int THeatedZoneData::FirstHeatingMonth()
{
    const TElemBuilding* b = Building();
    // Without a building, the heating period defaults to the whole year, January (1) to December
    // (12).
    return b ? b->FirstHeatingMonth() : 1;
}

int THeatedZoneData::LastHeatingMonth()
{
    const TElemBuilding* b = Building();
    return b ? b->LastHeatingMonth() : 12;
}

double THeatedZoneData::Altitude()
{
    const TElemBuilding* b = Building();
    return b ? b->GetAltitude() : 0;
}

double THeatedZoneData::CalculationAltitude()
{
    const TElemBuilding* b = Building();
    return b ? b->CalculationAltitude() : 0;
}

double THeatedZoneData::GeneratorEfficiency()
{
    const TElemBuilding* b = Building();
    // With no building the efficiency is 0, so callers that divide by it must handle zero
    // themselves.
    return b ? b->GetF_Utile() : 0;
}

double THeatedZoneData::DesignDayValue(int index)
{
    const TElemBuilding* b = Building();
    return b ? b->DesignDayValue(index) : 0;
}

TDesignClimate THeatedZoneData::DesignClimate()
{
    // The station's design minimum, altitude and day-weighted annual mean are copied into a plain
    // struct. Callers can then keep the climate without holding the station.
    const TMeteo* station = RequireBuildingMeteo(&m_zone);
    TDesignClimate c;
    c.TeMin = station->Te_min;
    c.Altitude = station->Altitude;
    c.AnnualMeanTe = station->GetAnnualMeanTe();
    return c;
}

std::shared_ptr<const TZoneFlatModel>* THeatedZoneData::FlatModelSlot()
{
    // The slot is the zone's own member. A model stored through this pointer stays on the zone and
    // is seen by later adapters built on the same zone.
    return &m_zone.FlatModel;
}

int THeatedZoneData::ValueSetModeOfZone() { return m_zone.ValueSetMode; }

// This adapter can always tell what the zone's terms read, so it returns true. The zone's terms
// are then not read anew after every change. VentilationReadsExteriorArea sets both the flag and
// the area.
bool THeatedZoneData::EnvelopeReadByZoneTerms(bool& readsArea, double& area)
{
    readsArea = m_zone.VentilationReadsExteriorArea(area);
    return true;
}

double THeatedZoneData::ExteriorEnvelopeArea() { return m_zone.ExteriorEnvelopeArea(); }

// ---- Services of the heated zone ----------------------------------------------------------

namespace {

// A fresh adapter and result are built on every call. ComputeHeatingPower is given no element
// list, so it collects the zone's elements itself each time.
double ZoneDesignHeatingPower(TElemZoneHeated& zone)
{
    THeatedZoneData data(zone);
    TAHeatingPower power;
    ComputeHeatingPower(data, power);
    return power.PhiTotal;
}

// The full design calculation runs, and only the coefficients by boundary, the total and the
// reheat power are copied into the intermittent-heating inputs.
void ZoneIntermittentPower(TElemZoneHeated& zone, TIntermittentInputs& inputs)
{
    THeatedZoneData data(zone);
    TAHeatingPower power;
    ComputeHeatingPower(data, power);
    inputs.HVentilation = power.HVentilation;
    inputs.HTie = power.HTie;
    inputs.HTiue = power.HTiue;
    inputs.HTig = power.HTig;
    inputs.HTij = power.HTij;
    inputs.HOpenings = power.HOpenings;
    inputs.PhiTotal = power.PhiTotal;
    inputs.PhiRH = power.PhiRH;
}

// Installed whenever this unit is part of the program.
const bool g_installed = (InstallHeatedZoneCalculations(), true);

}  // namespace

void InstallHeatedZoneCalculations()
{
    // The current services are read first and only two entries are replaced before they are
    // written back. Services installed by other units are therefore kept, and a repeated call
    // writes the same pointers again.
    TZoneHeatedServices services = TElemZoneHeated::Services();
    services.DesignHeatingPower = &ZoneDesignHeatingPower;
    services.IntermittentPower = &ZoneIntermittentPower;
    TElemZoneHeated::SetServices(services);
}

// ---- Levels ---------------------------------------------------------------------------------

double ZoneLevelSRE(TElemZoneHeated& zone, int level)
{
    // Negative indexes and indexes at or beyond the level count give 0 instead of reading a level
    // that does not exist.
    if (level < 0 || level >= zone.GetLevelCount())
        return 0;
    return LevelSRE(zone.ZoneNormFamily(), zone.GetCapa_Th(), zone.GetLevelArea(level),
                    zone.GetLevelHeight(level));
}

void FillZoneLevelsTable(TElemZoneHeated& zone, TMemTable& table, int zoneId)
{
    std::vector<TZoneLevel> levels;
    // The levels are kept in index order, one entry per level. A zone with no levels passes an
    // empty list to FillLevelsTable.
    for (int i = 0; i < zone.GetLevelCount(); ++i)
        levels.push_back({zone.GetLevelArea(i), zone.GetLevelHeight(i)});
    FillLevelsTable(table, zoneId, zone.ZoneNormFamily(), zone.GetCapa_Th(), levels);
}
