#pragma once
// The SBEM reference lists: the fixed English texts and codes by which the
// SBEM engine knows its inputs, the default efficiencies of the heating,
// cooling and hot-water generators, and the routines that fill pick lists
// with these texts and look values up. Element properties store indexes into
// these tables; texts out of range are empty, numbers out of range 0.
#include "uSBEMActivities.h"
#include "uSBEMCustom.h"

#include <QList>
#include <QString>
#include <QStringList>

class TElement;
class TElemBuilding;

// ---- Text tables (index: text) ------------------------------------------------------

const QStringList& SBEMOrientationNameList();     // "North" .. "North-West"
const QStringList& SBEMEnvelopeTypes();           // "", "Roof", "Floor or Ceiling", "Wall"
const QStringList& SBEMAdjacencyTypes();          // wall TYPE
const QStringList& SBEMRegulationTypes();         // COMPLIANCE TYPE
const QStringList& SBEMBRStages();
const QStringList& SBEMPowerFactorClasses();
const QList<TSBEMRefName>& SBEMWeatherSites();    // code, town
const QStringList& SBEMLightingCases();
const QList<TSBEMRefName>& SBEMLightingControls();
const QStringList& SBEMOccupancyControls();
const QStringList& SBEMPhotoelectricModes();
const QStringList& SBEMLightControlModes();
const QStringList& SBEMVentilationKinds();
// VENT-ZONE-HVAC: 0 "ZONE" the zone's own ventilation, 1 "HVAC" the HVAC
// system's.
const QStringList& SBEMVentilationSources();
const QStringList& SBEMDoorTypes();
const QStringList& SBEMSolarProtections();
const QStringList& SBEMFuelNames();
const QStringList& SBEMDHWGeneratorTypes();
const QStringList& SBEMTerrainTypes();
const QStringList& SBEMPVTypes();
const QStringList& SBEMDuctLeakageClasses();
const QStringList& SBEMAHULeakageClasses();
const QStringList& SBEMHeatRecoveryTypes();
const QStringList& SBEMChillerPowerClasses();
const QStringList& SBEMHVACControls();
const QStringList& SBEMECAStates();
// Heat sources 0-12, heat recovery kinds 13-18, condensers 19-21.
const QStringList& SBEMGeneratorNames();
const QList<TSBEMRefName>& SBEMLampTypes();       // code, description

// The entry at index, empty outside the list.
QString SBEMListText(const QStringList& list, int index);
QString SBEMRefCode(const QList<TSBEMRefName>& list, int index);

// ---- HVAC system types ----------------------------------------------------------------

struct TSBEMHVACGenTypes {
    const char* Name;
    unsigned char Flags;       // 1 heating only, 3 heating and cooling
    quint16 HeatSources;       // bit i: SBEMGeneratorNames entry i allowed
};
constexpr int SBEMHVACSystemTypeCount = 26;
extern const TSBEMHVACGenTypes SBEMHVACSystemTypes[SBEMHVACSystemTypeCount];

// ---- Pick lists --------------------------------------------------------------------------

// One entry of a pick list: its text and the object the window keeps with it
// (a table index or code, or an element).
struct TSBEMListItem {
    QString Text;
    int Object = -1;
    TElement* Element = nullptr;
};
using TSBEMItemList = QList<TSBEMListItem>;

void FillSBEMFuelsForHeatSource(TSBEMItemList& list, int heatSource);
void FillSBEMECAStatesForHeatSource(TSBEMItemList& list, int heatSource);
void FillSBEMChillerECAStates(TSBEMItemList& list);
void FillSBEMCHPFuels(TSBEMItemList& list);
void FillSBEMFuelsForDHWGenerator(TSBEMItemList& list, int dhwType);
void FillSBEMTerrainTypes(TSBEMItemList& list);
void FillSBEMPVTypes(TSBEMItemList& list);
void FillSBEMAHULeakageClasses(TSBEMItemList& list);
void FillSBEMHeatRecoveryTypes(TSBEMItemList& list);
void FillSBEMDuctLeakageClasses(TSBEMItemList& list);
void FillSBEMChillerPowerClasses(TSBEMItemList& list);
void FillSBEMDHWGenerators(TSBEMItemList& list);
void FillSBEMOccupancyControls(TSBEMItemList& list);
void FillSBEMDoorTypes(TSBEMItemList& list);
void FillSBEMSolarProtections(TSBEMItemList& list);
void FillSBEMRegulations(TSBEMItemList& list);
void FillSBEMHVACSystemTypes(TSBEMItemList& list);
// SBEMGeneratorNames entries whose index is in the 32-bit set (the HVAC type
// is not used).
void FillSBEMGeneratorsBySet(TSBEMItemList& list, int hvacType, quint32 set);
void FillSBEMHeatSources(TSBEMItemList& list, int hvacType);      // entries 0-12
void FillSBEMCondenserTypes(TSBEMItemList& list, int hvacType);   // entries 19-21
void FillSBEMZoneHeatRecoveryTypes(TSBEMItemList& list);          // entries 13-18
void FillSBEMWeatherSites(TSBEMItemList& list);                   // the towns
void FillSBEMLampTypes(TSBEMItemList& list);                      // the descriptions
void FillSBEMBuildingTypes(TSBEMItemList& list);                  // object = type code
// Activities that exist in the building type of that code, in table order;
// object = activity row. Nothing for an unknown code.
void FillSBEMActivitiesForBuildingType(TSBEMItemList& list, int buildingTypeCode);
// The building's HVAC (hot-water) system children in child order; element =
// the system. Nothing without a building.
void FillBuildingHVACSystems(TSBEMItemList& list, const TElement* building);
void FillBuildingDHWSystems(TSBEMItemList& list, const TElement* building);

// Index of the item to select: the first whose object is value, else
// defaultIndex.
int SelectItemByObject(const TSBEMItemList& list, int value, int defaultIndex);

// ---- Lookups -------------------------------------------------------------------------------

// Site code of the weather site at index; empty outside 0-13.
void SBEMWeatherCode(int index, QString& code);
// Index of the list item whose site (its object) has that code (ASCII case
// ignored); -1.
int FindSBEMWeatherItem(const TSBEMItemList& list, const QString& code);

// ---- Default efficiencies -----------------------------------------------------------------

double DefaultDHWEfficiency(int dhwType);
double DefaultSystemEfficiency(int hvacType, bool heating);
// condenser: SBEMGeneratorNames index (20 water cooled, 21 remote condenser,
// anything else air cooled); powerClass 1..3 (else 0); ecaState 2 = listed.
double DefaultChillerEfficiency(int hvacType, int condenser, int powerClass, int ecaState);
double DefaultChillerSeasonalFactor(int hvacType, int condenser, int powerClass, int ecaState);
double SBEMCoolingConstant(int ecaState);
double SBEMHeatingConstant();
// Seasonal efficiency of a heat source (SBEMGeneratorNames index) by its ECA
// state, the system's generated-later flag, the HVAC type and the condenser.
double DefaultHeatSourceEfficiency(int heatSource, int ecaState, bool later, int hvacType,
                                   int condenser);
