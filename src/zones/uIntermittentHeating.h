#pragma once
// Intermittent heating: heating off, reduced power or reduced temperature
// during a reduced period (a weekday night, the weekend). A two-node model
// (room air without capacity, building mass with capacity Cm) gives the mean
// room temperature over one reduced period: the air cools (or is held at the
// reduced temperature), then the heating restarts at full power until the
// set point is reached again, either just in time (optimised restart) or at
// a fixed time found for 0 °C outside.
//
// The model has no state of its own: the heated zone fills the inputs from
// its design heating power, its properties and the climate station, and every
// call returns its whole working state with the result. Temperatures in °C,
// conductances in W/K, powers in W, durations in hours.

// Air-to-mass coupling Hic [W/(K m2)] and heat capacity Cm' [Wh/(K m2)] per
// m2 of energy reference area, by inertia class IntHics 0..4.
inline constexpr int IntermittentInertiaClassCount = 5;
extern const double IntermittentHicTable[IntermittentInertiaClassCount];  // 16 .. 36
extern const double IntermittentCmTable[IntermittentInertiaClassCount];   // 18.0555 .. 55.5556

// What the zone hands to the model for one month.
struct TIntermittentInputs {
    // From the zone's design heating power (the fields of the same names).
    double HVentilation = 0;
    double HTie = 0;
    double HTiue = 0;
    double HTig = 0;
    double HTij = 0;
    double HOpenings = 0;
    double PhiTotal = 0;
    double PhiRH = 0;
    // Energy reference area without the uncertainty draw (GetSRE0) [m2].
    double SRE0 = 0;
    // Zone properties.
    int InterHeating = 0;       // 1 heating off, 2 reduced power, 3 reduced temperature
    int IntHics = 2;            // inertia class 0..4
    bool IntOptHeat = false;    // optimised restart
    bool IntElectHeat = false;  // electric heating
    // The month.
    double ThetaE = 0;          // mean outdoor temperature of the month (station Te_Mth)
    double ThetaI = 20;         // room set point of the month (GetInternalTemperature(month, true))
    double TeMin = 0;           // design outdoor temperature of the station (Te_min)
};

enum class TIntermittentStatus : unsigned char {
    Ok,                  // the reduced period was computed
    InvalidInputs,       // no conductance, area, power or period, set point <= 0,
                         // no reduction mode, inertia class outside 0..4, or an
                         // opaque conductance the air-to-mass coupling cannot carry
    OutOfReach,          // full power cannot go beyond the set point (for a fixed
                         // restart: also in the reference run at 0 °C outside)
    RestartNotPossible,  // the heating cannot bring the room back to the set point
                         // within the period
};

// Parameters of the model for one zone and month.
struct TIntermittentParameters {
    TIntermittentStatus Status = TIntermittentStatus::InvalidInputs;
    double H = 0;      // total design coefficient HVentilation + HT.. [W/K]
    double Hw = 0;     // air directly to the outside: HOpenings + HVentilation
    double A = 0;      // energy reference area [m2]
    double P0 = 0;     // base power PhiTotal - PhiRH [W]
    double P = 0;      // power available for reheating [W]
    int Mode = 0;      // 1 heating off, 2 reduced
    int Restart = 0;   // 1 optimised, 2 fixed
    double His = 0;    // air to mass [W/K]
    double Hem = 0;    // mass to outside [W/K]
    double c = 0;      // His / (His + Hem)
    double r = 0;      // His / (His + Hw)
    double Cm = 0;     // heat capacity [Wh/K]
    double Tau1 = 0;   // time constant of the free mass [h]
    double Tau2 = 0;   // time constant of the mass with the air held [h]
};

// The phases of one reduced period.
struct TIntermittentPhases {
    double ThetaS0 = 0;    // mass at the set point (start of the period)
    double ThetaSR = 0;    // mass held at the reduced temperature, steady
    double ThetaMax = 0;   // air reached at full power, steady
    double ThetaSM = 0;    // mass at full power, steady
    double ThetaT = 0;     // target of the air while cooling
    double ThetaST = 0;    // mass at that target, steady
    double ThetaA = 0;     // air at the end of the cooling
    double ThetaS1 = 0;    // mass at the end of the cooling
    double ThetaS2 = 0;    // mass at the end of the hold
    double ThetaSEnd = 0;  // mass at the end of the reheat
    double TFix = 0;       // fixed reheat time of a fixed restart [h]
    double TCool = 0;      // cooling [h]
    double THold = 0;      // air held at the reduced temperature [h]
    double TReheat = 0;    // reheat at full power [h]
    double TRest = 0;      // back at the set point [h]
};

struct TIntermittentResult {
    TIntermittentStatus Status = TIntermittentStatus::InvalidInputs;
    // Mean room temperature over the reduced period. When the status is not
    // Ok it is the set point ThetaI: no reduction is credited.
    double MeanTemperature = 0;
    double AvailablePower = 0;  // P [W]
    double BasePower = 0;       // P0 [W]; under a reduced mode, the power that holds the reduced level
    TIntermittentParameters Parameters;
    TIntermittentPhases Phases;
    bool ok() const { return Status == TIntermittentStatus::Ok; }
};

// Parameters of the model for the inputs; Status is InvalidInputs when the
// model cannot run, and every value stays finite.
TIntermittentParameters PrepareIntermittentHeating(const TIntermittentInputs& inputs);

// Mean room temperature over one reduced period of the given length [h] at
// the given reduced temperature. Never returns inf or NaN.
TIntermittentResult ComputeIntermittentHeating(const TIntermittentInputs& inputs,
                                               double reducedTemperature, double hours);

// Weekly mean room temperature from the room temperature theta of the month,
// the mean of a reduced weekday night (dayHours long) and the mean of the
// reduced weekend (weekendHours long, 0 without a weekend reduction). Without
// a weekday reduction (dayHours 0) theta is returned unchanged; with a
// weekend, four weekday nights are reduced besides it, without one seven.
double IntermittentWeeklyMean(double theta, double dayHours, double dayMean,
                              double weekendHours, double weekendMean);
