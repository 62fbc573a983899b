#pragma once
// Ventilation and infiltration of a heated zone: the outdoor-air rate of a
// month, the mean outdoor-air volume flow with mechanical ventilation and heat
// recovery, the ventilation heat-transfer coefficient (monthly and design),
// the infiltration of unbalanced mechanical ventilation and the monthly
// ventilation heat loss.
//
// The functions work on a plain record that the heated zone fills from its
// getters, its building and the building's climate station; they read nothing
// else and cache nothing.

// What the ventilation formulas read.
struct TVentilationInputs {
    // ---- Zone ----
    int ValueSetMode = 0;     // 0 own values, 1 proof, 2 Minergie, 3 Minergie-P
    int Category = 1;         // Cat_Building
    int AirChange = 1;        // Air_Change: 1 fixed rates by day and night, else varying by month
    int Ventilation = 0;      // 1 = mechanical ventilation
    double AirFlowS = 0;      // Air_Flow_S, supply [m3/h]
    double AirFlowE = 0;      // Air_Flow_E, extract [m3/h]
    double RecoveryEff = 0;   // Recovery_Eff [-]
    double VentOn = 0;        // Vent_On, hours per day the fans run
    double OccPeople = 0;     // the zone's own Occ_People [h/day], in every mode
    double Shielding = 2;     // wind shielding class 1..3
    double Tightness = 2;     // airtightness class 1..3
    // The outdoor-air rates through the standard-value getters, so they follow
    // the value-set mode [m3/(h m2)].
    double AirRateDay = 0;
    double AirRateNight = 0;
    double AirRateMin = 0;
    double AirRateMean = 0;
    double SRE0 = 0;          // floor area [m2]
    double NetVolume = 0;     // net air volume V [m3]
    // Sum of the areas of the zone's envelopes against the exterior [m2]. Read
    // only by the SIA 380/1 infiltration, i.e. when MechanicalVentilationRuns
    // and the norm family is 0; the zone may leave it 0 otherwise.
    double ExteriorArea = 0;

    // ---- Building ----
    int CalcType = 0;         // calculation type 0..6
    int NormFamily = 0;       // 0 SIA 380/1, 1 EN 13790, 2 Italy, 3 SBEM
    int WorksCategory = 1;    // Cat_Trv
    bool Luxembourg = false;  // bLuxembourg
    double Altitude = 0;      // calculation altitude [m]

    // ---- Climate of the building's station ----
    bool StationFound = false;
    double AnnualMeanTe = 0;     // [°C]
    double MonthMeanTe[13] = {};  // [1..12] monthly mean outdoor temperature [°C]

    // ---- What-if variation of the building ----
    bool VariationActive = false;
    double VentilationFactor = 0;  // 0 = unchanged, else 0.25, 0.5 or 0.75
};

struct TInfiltrationCoefficients {
    double q50 = 0;  // [m3/(h m2)]
    double n50 = 0;  // [1/h]
    double e = 0;    // wind-shielding coefficient [-]
    double f = 0;    // [-]
};

// True when the rates are fixed by day and night: a value-set mode 1..3 or
// Air_Change 1.
bool FixedAirRate(const TVentilationInputs& in);

// Outdoor-air rate of month 1..12 per m2 of SRE0 [m3/(h m2)]. Fixed rates:
// the day and night rates weighted by the presence hours. Varying rates:
// 0 when the mean rate is not above 0.00005 or the station was not found, else
// max(minimum, mean - (annual mean - month mean) / 28). The Luxembourg variant
// under the proof type replaces the rate by 0.45 air changes per hour of the
// net volume per m2 of SRE0 (0 when SRE0 is not above 0). Raises EConvertError
// for a month outside 1..12 when the varying rate needs the month's climate.
double MonthlyAirRate(const TVentilationInputs& in, int month);

// True when the mechanical branch of the flow applies: Ventilation 1, a net
// volume above 0 and the zone's own values (mode 0).
bool MechanicalVentilationRuns(const TVentilationInputs& in);

// Airtightness inputs by norm family. A shielding class other than 1..3 gives
// e = 0.
TInfiltrationCoefficients InfiltrationCoefficients(const TVentilationInputs& in);

// Extra infiltration flow with unbalanced mechanical ventilation [m3/h]:
// V n50 e / (1 + (f / e) ((supply - extract) / (V n50))^2); 0 when V is not
// above 0, n50 is 0 or e is not above 0 (the limit of the formula as e goes
// to 0).
double InfiltrationFlow(const TVentilationInputs& in);

// Mean outdoor-air volume flow of the month [m3/h], with the what-if
// ventilation factor applied in mode 0.
double AirFlow(const TVentilationInputs& in, int month);

// Ventilation heat-transfer coefficient [W/K]: volumetric heat capacity of air
// at the calculation altitude x AirFlow.
double VentilationH(const TVentilationInputs& in, int month);

// Ventilation coefficient of the design heating power [W/K]: the flow without
// the what-if factor, raised for a naturally ventilated zone in mode 0 to at
// least SRE0 x the proof day rate of its category.
double DesignVentilationH(const TVentilationInputs& in, int month);

// Monthly ventilation heat loss [MJ]: H x (room temperature - month mean
// outdoor temperature) x days x 0.0864. Raises EConvertError for a month
// outside 0..12.
double MonthlyVentilationLoss(double ventilationH, double roomTemperature,
                              double outdoorTemperature, int month);
