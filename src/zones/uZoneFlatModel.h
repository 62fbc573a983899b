#pragma once
// The flat calculation model of a heated zone: what the monthly balance and
// the post-calculation read of the zone, its elements and its building, taken
// from the tree in one pass into plain numbers. The months then run on those
// numbers alone: no property look-up, no cast, no allocation.
//
// The tree is read in exactly the order in which the balance reads it (zone
// figures, design heating power, then month by month the zone's terms and each
// element's gain, loss, b x H, boundary kind and split loss), so that a value
// drawn at its first read in an uncertainty run is drawn in the same order.
// After the first month of the season, the plain envelope elements take their
// later months from the first month's figures (envelope/uLaterMonths.h): they
// read nothing new from the tree in those months, so no draw moves.
//
// A model is kept with its heated zone and used again while nothing the
// calculation reads has changed (SharedInputsStamp and the zone's own
// ZoneInputsStamp, so that a change confined to another zone leaves it; the
// element list, the value-set mode, the calculation type and the what-if
// variations of the balance window); it is never kept during an uncertainty
// run.
#include "uHeatBalance.h"
#include "uHeatingPower.h"

#include "envelope/uLaterMonths.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

class IHeatedZoneData;
class TElement;

// The terms of one month that do not belong to one element.
struct TZoneFlatMonth {
    double People = 0;      // [MJ]
    double Electric = 0;    // [MJ]
    double Qv = 0;          // ventilation loss [MJ]
    double VentilationH = 0;  // [W/K]
    // The zone's figures as the balance of this month read them.
    double CapaTh = 0;
    double SRE = 0;
    int NormFamily = 0;
    int HeatingRegulation = 0;
};

// What decides whether a kept model still holds.
struct TZoneFlatKey {
    quint64 Stamp = 0;       // SharedInputsStamp
    quint64 ZoneStamp = 0;   // the zone's ZoneInputsStamp
    QList<TElement*> Elements;
    int ValueSetMode = -1;
    int CalcType = -1;
    std::array<double, 11> Variations{};   // the what-if variations, Active as 0/1
    bool operator==(const TZoneFlatKey& other) const;
};

class TZoneFlatModel {
public:
    // Split of an element's loss in the month: the solar collectors and
    // stores (counted in gains and losses only), none, roof, floor, wall.
    enum TSplit : signed char { spSolarSystem = -1, spNone = 0, spRoof = 1, spFloor = 2, spWall = 3 };

    // ---- The zone ----
    double SRE = 0;
    double SRE0 = 0;
    int NormFamily = 0;
    double CapaTh = 0;
    double A0 = 0;
    double Tau0 = 0;
    double RegulationFactor = 1;
    TAHeatingPower Power;
    TDesignPowerRead DesignRead;   // what the design power read
    double Efficiency = 0;         // generation efficiency of the post-calculation
    std::vector<int> Season;       // months of the heating season, in order
    double SeasonHotWater = 0;     // [MJ/m2]
    QString ZoneName;

    // ---- The months (index 1..12; only the season's are read) ----
    std::array<TZoneFlatMonth, 13> Months{};
    // Element terms of month m, element i at (m - 1) x ElementCount + i.
    int ElementCount = 0;
    std::vector<double> Solar;       // solar gain [MJ]
    std::vector<double> Loss;        // loss [MJ]
    std::vector<double> Hb;          // b(m) x H [W/K]
    std::vector<double> SplitLoss;   // the loss of its split (roof, floor or wall) [MJ]
    std::vector<signed char> Split;

    TZoneFlatKey Key;
    quint64 ReadAt = 0;   // CalculationInputsStamp when the tree was read
    // What the zone's own terms read of its envelope, when noted (see
    // IHeatedZoneData::EnvelopeReadByZoneTerms): whether the exterior area,
    // and that area.
    bool HasZoneTermsArea = false;
    bool ZoneTermsReadArea = false;
    double ZoneTermsArea = 0;

    // Sizes the element arrays for that many elements (all terms 0).
    void SizeFor(int elementCount);
    // Reads the terms of one month from the tree into the model (the
    // element arrays must be sized). With plans, the planned elements' terms
    // come from their plan instead (a later month of the season).
    void ReadMonth(IHeatedZoneData& zone, const QList<TElement*>& elements, int month,
                   const std::vector<TLaterMonths>* plans = nullptr);
    // The balance of a month read before.
    TMonthlyBalance Balance(int month) const;
    // Exactly equal, bit for bit, in every figure (the key aside).
    bool SameFigures(const TZoneFlatModel& other) const;
    // The marked elements take their terms of every month from that model
    // (sized alike, kept while this one is read) instead of the tree: the
    // terms are copied now, those of the other elements written over as the
    // months are read.
    void TakeRowsFrom(const TZoneFlatModel* from, std::vector<char> marked);
    // The months read next take the zone's own terms (gains, ventilation and
    // the zone's figures) from that model (kept while this one is read), or
    // read them from the tree again with nullptr.
    void TakeZoneTermsFrom(const TZoneFlatModel* from);
    // Whether element i takes its terms from that model.
    bool TakesRow(int i) const { return m_rowsFrom && m_taken[static_cast<std::size_t>(i)] != 0; }

private:
    // The split of each element, found at the first month read.
    std::vector<signed char> m_splits;
    const TZoneFlatModel* m_rowsFrom = nullptr;
    const TZoneFlatModel* m_zoneTermsFrom = nullptr;
    std::vector<char> m_taken;
};

// Reads the zone into a new model: the zone figures, the design heating
// power, the generation efficiency, then every month of the heating season.
// With the zone's previous model, the design-power and monthly terms of the
// surfaces and items that no change reached since it was read are taken from
// it, and so are the zone's own terms while what they read of the envelope is
// the same (only changes confined to this zone happened, and the zone's room
// temperature does not follow its design power); everything else is read from
// the tree.
std::shared_ptr<TZoneFlatModel> BuildZoneFlatModel(IHeatedZoneData& zone,
                                                   const QList<TElement*>& elements,
                                                   const TZoneFlatModel* previous = nullptr);

// The zone's model: the kept one while it holds, else a new one (kept when
// the zone keeps models and no uncertainty run is on).
std::shared_ptr<const TZoneFlatModel> ZoneFlatModel(IHeatedZoneData& zone,
                                                    const QList<TElement*>& elements);

// The zone's kept model while it holds, else nullptr (nothing is read).
std::shared_ptr<const TZoneFlatModel> KeptZoneFlatModel(IHeatedZoneData& zone,
                                                        const QList<TElement*>& elements);

// The what-if variations of the balance window (envelope U, glazing,
// ventilation) as numbers, Active as 0/1: part of what kept results depend on.
std::array<double, 11> WhatIfVariations();

// With verification on, every kept model that is used again is compared with
// a new reading of the tree; a difference stops the program naming the zone.
// The tests and a debug build of the program switch it on.
void SetZoneFlatModelVerification(bool on);
