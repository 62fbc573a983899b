#pragma once
// The heated zone and its building as the zone calculations read them
// (IHeatedZoneData), and the installation of those calculations into the
// heated zone: its design heating power (which the building sums into its
// total heating power) and the design figures of its intermittent-heating
// model.
#include "uHeatBalance.h"

#include <QString>

class TElemBuilding;
class TElemZoneHeated;
class TMemTable;

class THeatedZoneData : public IHeatedZoneData {
public:
    explicit THeatedZoneData(TElemZoneHeated& zone);

    TElemZone& Element() override;
    double CapaTh() override;
    int HeatingRegulation() override;
    double SRE() override;
    double SRE0() override;
    int Category() override;
    int InterHeating() override;
    int ReheatHours() override;
    double UtilisationA0() override;
    double UtilisationTau0() override;
    double InternalTemperature(int month, bool noIntermittent) override;
    double DesignVentilationH(int month) override;
    double SeasonHotWaterEnergy() override;
    double StdAirRateDay() override;
    double MinergieLimit(double limit) override;

    // Without a building: calculation type 0, heating period January to
    // December, altitude 0, efficiency 0, design days 0.
    int CalcType() override;
    int NormFamily() override;
    int FirstHeatingMonth() override;
    int LastHeatingMonth() override;
    double Altitude() override;
    double CalculationAltitude() override;
    double GeneratorEfficiency() override;
    double DesignDayValue(int index) override;
    TDesignClimate DesignClimate() override;
    std::shared_ptr<const TZoneFlatModel>* FlatModelSlot() override;
    int ValueSetModeOfZone() override;
    bool EnvelopeReadByZoneTerms(bool& readsArea, double& area) override;
    double ExteriorEnvelopeArea() override;

    TElemZoneHeated& Zone() { return m_zone; }

private:
    TElemBuilding* Building() const;
    TElemZoneHeated& m_zone;
};

// Installs the design heating power and the intermittent-heating figures
// into the heated zone (TElemZoneHeated::SetServices, keeping the services
// other units installed). The program calls it once at start-up; calling it
// again changes nothing.
void InstallHeatedZoneCalculations();

// One level row per level of the zone (FillLevelsTable of uPostCalculSIA380).
void FillZoneLevelsTable(TElemZoneHeated& zone, TMemTable& table, int zoneId);
// Energy reference area of one level of the zone (0 outside its levels).
double ZoneLevelSRE(TElemZoneHeated& zone, int level);
