#pragma once
// Design heating power of a heated zone (design outdoor temperature,
// transmission coefficients by kind of boundary, design ventilation, reheat
// allowance, total power, mean hot-water power) and the specific heating
// power of the Minergie-P proof on the building's two design days.
#include "uHeatBalance.h"

#include <QList>

#include <vector>

class IHeatedZoneData;
class TElement;

// The design heating power of one zone. The caller owns the record; every
// computation overwrites all fields.
class TAHeatingPower {
public:
    double HTie = 0;          // transmission to the exterior [W/K]
    double HTiue = 0;         // through unheated spaces [W/K]
    double HTig = 0;          // to the ground [W/K]
    double HTij = 0;          // to spaces at another temperature [W/K]
    double HVentilation = 0;  // design ventilation coefficient [W/K]
    double HOpenings = 0;     // windows and doors, H x b; not part of the total [W/K]
    double fRH = 0;           // reheat factor [W/m2]
    double PhiRH = 0;         // reheat power [W]
    double PhiTotal = 0;      // design heating power [W]
    double PhiWater = 0;      // mean hot-water power [W]
    double TeDesign = 0;      // design outdoor temperature [°C]
};

// Fills every field of power for the zone. Without a list the zone's elements
// are collected for this call. Raises EMissingStation when the building's
// station is not in the climate library.
void ComputeHeatingPower(IHeatedZoneData& zone, TAHeatingPower& power,
                         const QList<TElement*>* elements = nullptr);

// What one element adds to the design power, as read from the tree. A
// zone's calculation model keeps them, so that the elements no change reached
// are not read again.
struct TDesignPowerTerm {
    double HB1 = 0;        // b x H of January, for the time constant (SIA 380/1 only) [W/K]
    double B = 0;          // the mean b of its surface
    double OpeningH = 0;   // H of a window or door [W/K]
    double H = 0;          // H of a surface with the items set into it [W/K]
    double Depth = 0;      // depth of a surface against the ground [m]
    double ThetaJ = 0;     // temperature beyond a surface against another space [°C]
    int Against = -1;      // what a surface lies against; -1 for the other elements
    bool HasB = false;     // a surface or an item of one (else the b before it holds)
    bool Opening = false;  // a window or door
    bool LinkHeated = false;
};

// The figures of the design power that belong to the zone, not to one of its
// elements, as read from the tree.
struct TDesignPowerZoneTerms {
    TDesignClimate Climate;
    double CapaTh = 0;        // read for the SIA 380/1 time constant only
    double SRE = 0;           // idem
    double Altitude = 0;      // idem
    double ThetaI = 0;        // the design room temperature [°C]
    double ThetaI1 = 0;       // January's, without intermittent heating [°C]
    double HVentilation = 0;  // [W/K], rounded
    double fRH = 0;
    double PhiRH = 0;
    double PhiWater = 0;
};

// What a design power read from the tree, kept with a zone's calculation model.
struct TDesignPowerRead {
    std::vector<TDesignPowerTerm> Terms;   // by element
    TDesignPowerZoneTerms Zone;
};

// What a design power may take from one read before instead of the tree: the
// terms of the elements marked in Taken (Terms are those of the same
// elements), and the zone's own figures when Zone is given.
struct TDesignPowerSource {
    const std::vector<TDesignPowerTerm>* Terms = nullptr;
    const std::vector<char>* Taken = nullptr;
    const TDesignPowerZoneTerms* Zone = nullptr;
};

// As above for the given elements, with what was read written to read.
void ComputeHeatingPower(IHeatedZoneData& zone, TAHeatingPower& power,
                         const QList<TElement*>& elements, TDesignPowerRead& read,
                         const TDesignPowerSource& source = {});

// ---- Steps of the design power ----------------------------------------------

// Design outdoor temperature. SIA 380/1 (family 0): Te_min lowered by 0.5 K
// per 100 m that the building lies above its station, and by 1, 2 or 3 K for a
// time constant in (100, 200], (50, 100] or (0, 50] h; the correction is added
// as the whole part of (correction + 0.5), truncated toward zero. Other
// families: Te_min.
double DesignOutdoorTemperature(int normFamily, double teMin, double buildingAltitude,
                                double stationAltitude, double tau);
// Inertia class of a heat capacity [kJ/(m2 K)]: 1 light below 250, 2 medium
// from 250 to below 500, 3 heavy from 500.
int InertiaClass(double capaTh);
// Reheat factor [W/m2] for a use category (1, 2 residential; others), a heat
// capacity and a reheat time of 0..4 h (EConvertError outside).
double ReheatFactorFor(int category, double capaTh, int reheatHours);
// Ground factor of a floor or wall against the ground by its depth [m]:
// SIA 380/1 1.5 up to 2 m, 1.3 up to 5 m, 1.2 deeper; other families 1.45.
double GroundDepthFactor(int normFamily, double depth);
// Ground temperature factor (theta_i - annual mean) / (theta_i - design
// temperature); 1 when the design difference is 0.
double GroundTemperatureFactor(double thetaI, double annualMeanTe, double teDesign);
// Factor of a boundary to a space at theta_j: (theta_i - theta_j) /
// (theta_i - design temperature); 0 when the design difference is 0 (no
// design load to share).
double AdjacentSpaceFactor(double thetaI, double thetaJ, double teDesign);

// ---- Minergie-P specific power ------------------------------------------------

// Air rate [m3/(h m2)] and internal gains [W/m2] of the Minergie-P proof by use
// category: 0.27 / 0.7 for 1 and 2, 0.33 / 0.9 for 3, 0 / 0 otherwise.
double MinergiePVentilationCoefficient(int category);
double MinergiePVentilationCoefficient(IHeatedZoneData& zone);
double MinergiePInternalGains(int category);
// Time constant [h] = Capa_Th x SRE0 x 1000 / (H x 3600); 0 when H is not
// above 0, never negative.
double MinergiePTimeConstant(double capaTh, double sre0, double h);
double MinergiePTimeConstant(IHeatedZoneData& zone, double h);
// Design temperature by time constant: -3 K up to 50 h, -2 K up to 100 h,
// -1 K up to 200 h, unchanged above.
double MinergiePDesignTemperature(double tau, double theta);
// Solar gains of the zone's windows and window collectors on design day 1 or 2
// per m2 of SRE; 0 when none of the day's five radiation values is positive
// or the SRE is not above 0.
double MinergiePSolarGainsDay1(IHeatedZoneData& zone);
double MinergiePSolarGainsDay2(IHeatedZoneData& zone);
// Specific heating power [W/m2]: the larger of the two design days. 0 when
// the zone's SRE is not above 0.
double MinergiePSpecificPower(IHeatedZoneData& zone, double solarFactor);
