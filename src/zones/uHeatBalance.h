#pragma once
// Monthly heat balance of a heated zone: internal and solar gains, ventilation
// and transmission losses, the losses split by boundary kind (roof, wall,
// floor), the heat-transfer coefficient, the time constant, the utilisation
// factor of the gains and the heating demand of one month.
//
// The calculations of this folder (balance, design heating power, Minergie-P
// power, post-calculation) read the heated zone and its building through
// IHeatedZoneData. The zone's elements are collected once per calculation
// (CollectZoneElements) and the same list goes to every month; the monthly
// loop only calls the element interface (losses, gains, H, b, boundary kind).
//
// Units: energies in MJ per month, coefficients in W/K, temperatures in °C,
// time constants in hours.
#include <QList>

#include <memory>

class TElement;
class TElemZone;
class TZoneFlatModel;

// Climate values of the building's station that the design calculations read.
struct TDesignClimate {
    double TeMin = 0;          // design (minimum) outdoor temperature [°C]
    double Altitude = 0;       // altitude of the station [m]
    double AnnualMeanTe = 0;   // day-weighted annual mean outdoor temperature [°C]
};

// What the zone calculations read of a heated zone and of its building. The
// heated zone answers it through an adapter of this unit; tests may give their
// own zones.
class IHeatedZoneData {
public:
    virtual ~IHeatedZoneData() = default;

    // ---- The zone ----
    // The zone element: its elements, its internal gains (GetPeopleGains,
    // GetElectricGains), its ventilation loss (MonthlyLoss (m, zone)) and
    // coefficient (GetVentilationH).
    virtual TElemZone& Element() = 0;
    virtual double CapaTh() = 0;                 // Capa_Th [kJ/(m2 K)]
    virtual int HeatingRegulation() = 0;         // Htg_Reg 1..3
    virtual double SRE() = 0;                    // energy reference area [m2]
    virtual double SRE0() = 0;                   // floor area, sum of the levels [m2]
    virtual int Category() = 0;                  // Cat_Building 1..12
    virtual int InterHeating() = 0;              // 0 none, 1..3
    virtual int ReheatHours() = 0;               // IntREHours 0..4
    virtual double UtilisationA0() = 0;          // a0 of the post-calculation
    virtual double UtilisationTau0() = 0;        // tao0 of the post-calculation [h]
    // Room temperature of a month (-1: the design value).
    virtual double InternalTemperature(int month, bool noIntermittent) = 0;
    // Ventilation coefficient of the design heating power [W/K].
    virtual double DesignVentilationH(int month) = 0;
    // Hot-water energy of the heating season per m2 [MJ/m2].
    virtual double SeasonHotWaterEnergy() = 0;
    // Day outdoor-air rate of the value set in use [m3/(h m2)].
    virtual double StdAirRateDay() = 0;
    // Minergie target for a limit value.
    virtual double MinergieLimit(double limit) = 0;

    // ---- The building ----
    virtual int CalcType() = 0;
    virtual int NormFamily() = 0;
    virtual int FirstHeatingMonth() = 0;
    virtual int LastHeatingMonth() = 0;
    virtual double Altitude() = 0;               // the property, not the calculation altitude
    virtual double CalculationAltitude() = 0;
    virtual double GeneratorEfficiency() = 0;    // F_Utile
    virtual double DesignDayValue(int index) = 0;  // MinergiePWetter entry 0..11
    // The building's station; raises EMissingStation when the library lacks it.
    virtual TDesignClimate DesignClimate() = 0;

    // ---- Kept calculation model ----
    // Where the zone keeps its flat calculation model (uZoneFlatModel.h);
    // nullptr for a zone that keeps none (read anew for every calculation).
    virtual std::shared_ptr<const TZoneFlatModel>* FlatModelSlot() { return nullptr; }
    // The zone's value-set mode, part of what a kept model depends on (-1
    // without one).
    virtual int ValueSetModeOfZone() { return -1; }
    // What the zone's own terms (gains, ventilation, room temperature without
    // intermittent heating, hot water) read of its surfaces and items, as they
    // were read last: nothing, or (readsArea) the area of those against the
    // exterior that its ventilation sums (area). False when the zone cannot
    // tell: its terms are then read anew after every change.
    virtual bool EnvelopeReadByZoneTerms(bool& readsArea, double& area)
    {
        readsArea = true;
        area = 0;
        return false;
    }
    // That area, read now [m2].
    virtual double ExteriorEnvelopeArea() { return 0; }
};

// The results of one month.
struct TMonthlyBalance {
    double Gains = 0;       // people + electric + solar gains of the elements [MJ]
    double Losses = 0;      // ventilation + element losses [MJ]
    double H = 0;           // ventilation + b x H of the elements but collectors and stores [W/K]
    double Qh = 0;          // losses - eta x gains, not clipped [MJ]
    double Qv = 0;          // ventilation loss [MJ]
    double People = 0;      // [MJ]
    double Electric = 0;    // [MJ]
    double Wall = 0;        // losses of the elements of boundary kind 3 [MJ]
    double Roof = 0;        // kind 1 [MJ]
    double Floor = 0;       // kind 2 [MJ]
    // On the way:
    double TransmissionH = 0;  // b x H of every element, collectors and stores included [W/K]
    double TimeConstant = 0;   // [h]
    double Gamma = 0;          // gains / losses (0 when the losses are 0)
    double Eta = 0;            // utilisation factor of the gains
};

// The zone's elements: its active descendants, then the surfaces linked to it
// and their descendants, each once.
QList<TElement*> CollectZoneElements(TElement& zone);

// Monthly balance for month 1..12. Without a list the zone's elements are
// collected for this call.
TMonthlyBalance ComputeMonthlyBalance(IHeatedZoneData& zone, int month,
                                      const QList<TElement*>* elements = nullptr);

// Sum of b(m) x H over the elements, collectors and stores included [W/K].
double TransmissionH(const QList<TElement*>& elements, int month);
// Transmission coefficient of the zone for a month (collects its elements).
double ZoneTransmissionH(IHeatedZoneData& zone, int month);

// Time constant [h] = heat capacity x area / H / 3.6; 0 when H is not above 0,
// and never negative.
double TimeConstant(double capaTh, double area, double transmissionH);
// The zone's time constant of a month (Capa_Th, SRE, ZoneTransmissionH).
double ZoneTimeConstant(IHeatedZoneData& zone, int month);

// The bare utilisation function (1 - gamma^a) / (1 - gamma^(a+1)), a / (a+1)
// at gamma = 1, for gamma >= 0; 0 when a is not above 0. Evaluated so that
// neither a large gamma nor a gamma close to 1 overflows or cancels.
double GainUtilisation(double gamma, double a);

// Utilisation factor of the monthly balance. EN 13790 and Italy (families 1,
// 2): a = 1 + tau/15 from 12 h up, else 0.8 + tau/70. SIA 380/1, SBEM and any
// other family: a = 1 + tau/16, times 0.9 for regulation 2, 0.8 for 3.
// A negative gamma counts as 0.
double UtilisationFactor(int normFamily, double gamma, double regulation, double tau);

// Utilisation factor of the post-calculation: 0 for gamma <= 0. SIA 380/1:
// a = a0 + tau/tau0 (a0 alone when tau0 is not above 0), the result times the
// regulation factor. EN 13790 and Italy: a0 and tau0 follow the time
// constant as above, no regulation factor. SBEM and other families: 0.
double PostCalcUtilisationFactor(int normFamily, double a0, double tau0, double gamma,
                                 double tau, double regulationFactor);

// Regulation factor of the post-calculation for Htg_Reg: 1 -> 1.0, 2 -> 0.9,
// 3 -> 0.8; any other value 1.0.
double RegulationFactor(int heatingRegulation);

// True for the solar collectors and stores (or classes derived from them):
// the balance counts their gains and losses but not their H nor their split.
bool IsSolarSystemElement(const TElement* element);
// True when the element's class is the class of that kind or derives from it.
bool IsElementOfKind(const TElement* element, int kind);
