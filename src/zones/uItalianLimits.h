#pragma once
// Legal limit values of the Italian decree method and a few derived figures of
// the Italian proof form. Everything here is a free function without state:
// the heated zone, the envelope elements, the editors and the Italian report
// pass in what they read from the building, the zone and the climate station.
//
// Climatic zones are indexed 0..5 for "A".."F". The compactness ratio S/V is
// the dispersing surface S [m2] over the gross volume V [m3]; every function
// that takes both takes S first, then V.
//
// The U limits changed on 31 December 2008. Which table applies is decided by
// the date of one clock, the system date unless a test sets another one.
class QDate;
class QString;
class TMeteo;

// ---- Clock ------------------------------------------------------------------

using TClock = QDate (*)();

// Replaces the clock that gives today's date; nullptr restores the system date.
void SetItalianLimitsClock(TClock clock);
// Today's date by the current clock.
QDate ItalianLimitsToday();
// True while today is earlier than 31 December 2008 (the older U limits apply).
bool ItalianBeforeLimitDate();

// ---- Location ---------------------------------------------------------------

// Index 0..5 of a climatic zone text "A".."F" (exact, case-sensitive); any
// other text gives fallback. The EPi and volume-loss limits use fallback 5
// (zone F), the U limits fallback 0 (zone A).
int ItalianClimaticZoneIndex(const QString& region, int fallback);
// Degree days of a station from its situation text, read with the user's
// locale; -1 when the text is not a number.
double ItalianDegreeDays(const QString& situation);
// Index 0..5 of the climatic zone whose degree-day range holds dd (A up to
// 600, B up to 900, C up to 1400, D up to 2100, E up to 3000, F above); -1
// when dd is not positive.
int ItalianClimaticZoneOfDegreeDays(double degreeDays);
// "A".."F" for 0..5, empty otherwise.
QString ItalianClimaticZoneText(int zoneIndex);
// Whether a figure of degree days is one a place in Italy can have: above 0
// and at most ItalianDegreeDaysMaximum K·d.
constexpr double ItalianDegreeDaysMaximum = 10000;
bool ItalianDegreeDaysPossible(double degreeDays);

// ---- Building-use category ----------------------------------------------------

// Whether the EPi limit table (per m2 of floor area) is that of the zone's
// building-use category: the residential class E.1 (DLGTypeBat 1 to 3), or
// none chosen (0). The method has no other table; a zone of another class is
// judged against the residential one.
bool ItalianResidentialCategory(int dlgTypeBat);
// The text of a building-use category, "E.1 (1)" .. "E.8"; empty outside 1..14.
QString ItalianCategoryText(int dlgTypeBat);

// ---- Heating demand and volume-loss limits ----------------------------------

// S / V, or 0 when V is exactly 0.
double ItalianSVRatio(double S, double V);

// Limit of the heating demand EPi [MJ/(m2 a)] for a zone index (outside 0..5
// counts as zone F), the degree days and the S/V ratio. Within a zone's
// degree-day range the table values are interpolated linearly and the line is
// extended outside it; between S/V 0.2 and 0.9 likewise.
double ItalianEPiLimitAt(int zoneIndex, double degreeDays, double ratioSV);
// The same limit for the surface S and gross volume V of a zone at a station.
double ItalianEPiLimit(double S, double V, const TMeteo& station);

// Limit of the volume-loss coefficient [W/(m3 K)], same rules, no factor.
double ItalianVolumeLossLimitAt(int zoneIndex, double degreeDays, double ratioSV);
double ItalianVolumeLossLimit(double S, double V, const TMeteo& station);

// Dispersing surface S [m2] of a zone from its three envelope groups (roof
// side, floor side, walls; arrays of 8 entries as the envelope summary by
// adjacency fills them): entries 0 (exterior), 1 (unheated spaces) and 3
// (ground) of each group.
double ItalianDispersingSurface(const double* roofSide, const double* floorSide,
                                const double* walls);

// Volume-loss coefficient [W/(m3 K)]: the transmission coefficients of the
// design heating power (HTie + HTiue + HTig + HTij) over the gross volume;
// 0 when the volume is 0 or the station's Te_min equals the zone's Int_Temp.
double ItalianVolumeLossCoefficient(double transmissionH, double grossVolume,
                                    double teMin, double intTemp);

// ---- U limits ---------------------------------------------------------------

// Which table limits an element's U value.
enum TItalianUKind : unsigned char {
    iukNone = 0,       // no limit applies
    iukWall = 1,       // walls, particular surfaces in walls
    iukRoofFloor = 2,  // roofs and floors, particular surfaces in them
    iukWindow = 3,     // windows (their global U)
    iukGlass = 4,      // the glazing of a window
};

// Table of a particular surface by the surface kind of its envelope
// (1 roof, 2 floor, 3 wall); iukNone for any other kind.
TItalianUKind ItalianUKindOfSurface(int surfaceKind);

// The table value for zone 0..5 and period when u is above it, else -1
// (u equal to the limit passes). A zone outside 0..5 gives -1.
double ItalianWallULimit(int zoneIndex, bool beforeLimitDate, double u);
double ItalianRoofFloorULimit(int zoneIndex, bool beforeLimitDate, double u);
double ItalianWindowULimit(int zoneIndex, bool beforeLimitDate, double u);
double ItalianGlassULimit(int zoneIndex, bool beforeLimitDate, double u);

// U limit of an element: its kind, the climatic zone text of the building's
// station (unknown texts count as zone A), today's period and its U value
// (HPerArea, or the glazing U for iukGlass). -1 when the element passes or no
// limit applies.
double ItalianULimit(TItalianUKind kind, const QString& region, double u);

// ---- Efficiencies and hot water ---------------------------------------------

// (75 + 3 log10 Pn) / 100 for the nominal power Pn [kW]; 1 when Pn <= 0.
double ItalianGeneratorEfficiencyLimit(double nominalPower);
// The primary energy for heating EPi that the form prints: the seasonal
// heating demand Qh over the conventional generator efficiency of the design
// heating power [kW] (ItalianGeneratorEfficiencyLimit); unrounded.
double ItalianHeatingPrimaryEnergy(double qh, double designPowerKW);
// (75 + 3 log10 Pn) / 100 with Pn the building's UNIPotUtile; 0 when Pn <= 0.
double ItalianGlobalEfficiencyLimit(double usefulPower);
// (75 + 3 log10 (0.3 Pn)) / 100; 0 when Pn <= 0.
double ItalianGlobalEfficiencyLimitReduced(double usefulPower);
// Product of the building's production, regulation, distribution and emission
// efficiencies (UNIRendProd, UNIRendReg, UNIRendDistr, UNIRendEmm).
double ItalianGlobalEfficiency(double production, double regulation,
                               double distribution, double emission);
// The zone's UNIRendProd x 0.95 x UNIRendMedioEau.
double ItalianHotWaterEfficiency(double production, double meanEfficiency);
// The zone's UNIRenewableEau x 3.6 / SRE [MJ/m2]; 0 when the SRE is not positive.
double ItalianRenewableHotWater(double renewable, double sre);
// N x 3.6 / SRE [MJ/m2] with N = 525 for a hot-water volume UNIVolumeEau up
// to 200, 1050 up to 1500, 4380 above; 0 when the SRE is not positive.
double ItalianHotWaterNeeds(double volume, double sre);

// Air permeability class of the frames: "A3" for 1, "A2" for 2, "A1" for 3,
// "-" otherwise.
QString PermeabilityClassText(int permeabilityClass);
