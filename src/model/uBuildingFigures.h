#pragma once
// The figures of one calculation, each heated zone's and the building's,
// formed once and unrounded: every window, form page, results file and the
// batch read them here and round a figure only where they print it, once, to
// the precision of that place. A verdict is the rule on the figures as page 1
// prints them, the same wherever it is given.
//
// Energies are kept per m2 of reference area (AE) in MJ; a figure in kWh is
// converted from the unrounded MJ figure, an absolute figure is the per-m2
// figure in MJ times its area (in kWh, converted from that).
//
// The heating demand Qh follows the rule of the balance tables: each zone's
// row holds its demand rounded once to a tenth in the unit of the row, and
// the building's demand is the mean of those rows weighted by the areas the
// rows print (to a tenth), left unrounded. Every other term of the building
// is the AE-weighted mean of the zones' unrounded figures.
#include <array>
#include <utility>
#include <vector>

// A zone's heating demand Qh [MJ/m2, unrounded] as its row prints it:
// converted once into the unit shown (kWh/m2 when kWh) and rounded once to
// one decimal.
double ShownHeatingDemand(double exactMJ, bool kWh);

// The building's heating demand from its zones' rows (area, Qh), each row's
// demand as printed: the mean of the demands weighted by the areas as the
// rows print them (a tenth), unrounded, so that every place rounds it once.
// 0 without area; not a number (NaN) when a row's area or demand is none
// (or beyond any a building has).
double BuildingHeatingDemand(const std::vector<std::pair<double, double>>& zoneRows);

// The mean of unrounded figures (area, figure) weighted by their unrounded
// areas, unrounded; 0 without area.
double WeightedMean(const std::vector<std::pair<double, double>>& rows);

// The verdict of a justification: the limit as page 1 prints it (a whole
// number) is not below the demand as page 1 prints it (a whole number).
// Every page that gives this verdict prints the two so.
bool DemandMeetsLimit(double limit, double demand);

// A building figure of the Italian method (primary energy EPi and its
// limit EPi,lim) from the zones' rows (area, figure), each as page 1 prints
// it in the unit of the pages: their area-weighted mean, rounded once to one
// decimal. Page 1, the technical report and the balance window show this
// one figure.
double ItalianBuildingFigure(const std::vector<std::pair<double, double>>& zoneRows);

class TBuildingFigures {
public:
    enum TTerm { Transmission, Ventilation, Internal, Solar, Demand, Limit, HotWater, TermCount };
    using TTerms = std::array<double, TermCount>;

    void Clear() { m_zones.clear(); }
    // A zone's reference area [m2] and its terms [MJ/m2], unrounded.
    void AddZone(double area, const TTerms& perAreaMJ);

    int ZoneCount() const { return static_cast<int>(m_zones.size()); }
    double ZoneArea(int zone) const;
    double Area() const;
    // A zone's term per m2 in MJ (kWh when kWh), unrounded; its demand as
    // its row prints it.
    double Zone(int zone, TTerm term, bool kWh) const;
    // The building's term per m2 in MJ (kWh when kWh), unrounded.
    double Building(TTerm term, bool kWh) const;
    // A zone's and the building's term over their area: the figure per m2
    // in MJ times the area, converted to kWh as a whole (a demand per m2 in
    // kWh is a mean of rows rounded in kWh, so it is not multiplied): the MJ
    // and kWh totals are one figure, and the zones' totals add up to the
    // building's.
    double ZoneTotal(int zone, TTerm term, bool kWh) const;
    double BuildingTotal(TTerm term, bool kWh) const;

    // The Italian method's figures of a zone: its primary energy for
    // heating EPi and its limit EPi,lim [MJ/m2], unrounded.
    enum TItalianTerm { PrimaryEnergy, PrimaryEnergyLimit, ItalianTermCount };
    void SetItalian(int zone, TItalianTerm term, double perAreaMJ);
    // A zone's in MJ/m2 (kWh/m2 when kWh: over 3.6, as the Italian pages
    // convert), unrounded.
    double ItalianZone(int zone, TItalianTerm term, bool kWh) const;
    // The building's as page 1 forms it: ItalianBuildingFigure of the zones'
    // rows as printed, each zone's area and figure to a tenth.
    double ItalianBuilding(TItalianTerm term, bool kWh) const;

private:
    struct TZone {
        double Area = 0;
        TTerms Terms{};
        std::array<double, ItalianTermCount> Italian{};
    };
    std::vector<TZone> m_zones;
};
