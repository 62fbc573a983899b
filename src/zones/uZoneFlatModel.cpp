// The flat calculation model of a heated zone.
#include "uZoneFlatModel.h"

#include "uElemZone.h"
#include "uElemZoneHeated.h"
#include "uItalianLimits.h"
#include "uNormTables.h"
#include "uKeptFigures.h"
#include "uStandardValues.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "uCalculationInputs.h"
#include "uCoreServices.h"
#include "uElement.h"
#include "uHelpers.h"

#include <cstring>
#include <unordered_map>

namespace {

bool g_verify = false;

TZoneFlatKey CurrentKey(IHeatedZoneData& zone, const QList<TElement*>& elements)
{
    TZoneFlatKey key;
    key.Stamp = SharedInputsStamp();
    key.ZoneStamp = zone.Element().ZoneInputsStamp();
    key.Elements = elements;
    key.ValueSetMode = zone.ValueSetModeOfZone();
    key.CalcType = zone.CalcType();
    key.Variations = WhatIfVariations();
    return key;
}

// Bit-for-bit equality: a NaN equals the same NaN, 0 differs from -0.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Same(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool SamePower(const TAHeatingPower& a, const TAHeatingPower& b)
{
    return Same(a.HTie, b.HTie) && Same(a.HTiue, b.HTiue) && Same(a.HTig, b.HTig)
           && Same(a.HTij, b.HTij) && Same(a.HVentilation, b.HVentilation)
           && Same(a.HOpenings, b.HOpenings) && Same(a.fRH, b.fRH) && Same(a.PhiRH, b.PhiRH)
           && Same(a.PhiTotal, b.PhiTotal) && Same(a.PhiWater, b.PhiWater)
           && Same(a.TeDesign, b.TeDesign);
}

// The loss of an element's split (roof, floor or wall) from the tree; 0 for
// the other splits.
double TreeSplitLoss(TElement* e, TElemZone& z, int month, signed char split)
{
    switch (split) {
    case TZoneFlatModel::spRoof: return e->MonthlyRoofLoss(month, &z);
    case TZoneFlatModel::spFloor: return e->MonthlyFloorLoss(month, &z);
    case TZoneFlatModel::spWall: return e->MonthlyWallLoss(month, &z);
    default: return 0;
    }
}

// The terms of a planned element read from the tree, compared bit for bit.
void VerifyPlannedTerms(TElement* e, TElemZone& z, int month, signed char split, double solar,
                        double loss, double hb, double splitLoss)
{
    if (!Same(solar, e->MonthlySolarGain(month)) || !Same(loss, e->MonthlyLoss(month, &z))
        || !Same(hb, e->ReductionFactor(month) * e->HeatTransferCoefficient())
        || !Same(splitLoss, TreeSplitLoss(e, z, month, split)))
        qFatal("The later-month terms of \"%s\" (month %d) differ from its tree's", qPrintable(e->Name()),
               month);
}

// The split of each element (by the kind of its boundary, or a solar system)
// depends on the tree's shape and on what the elements lie against, never on
// a drawn value: kept by zone while no entered input changes, over the runs of
// an uncertainty analysis as well.
struct TKeptSplits {
    QList<TElement*> Elements;
    std::vector<signed char> Splits;
};

// The elements marked in taken take their split from `from` (the splits of
// the same elements, found before).
std::vector<signed char> SplitsOf(TElemZone& z, const QList<TElement*>& elements,
                                  const std::vector<signed char>* from = nullptr,
                                  const std::vector<char>* taken = nullptr)
{
    static quint64 entered = 0;
    static std::unordered_map<const TElemZone*, TKeptSplits> kept;
    if (entered != EnteredInputsStamp()) {
        kept.clear();
        entered = EnteredInputsStamp();
    }
    if (!z.InFullPass()) {
        const auto found = kept.find(&z);
        if (found != kept.end() && found->second.Elements == elements)
            return found->second.Splits;
    }
    const quint64 reads = UncertainReadCount();
    std::vector<signed char> splits(static_cast<std::size_t>(elements.size()), TZoneFlatModel::spNone);
    const bool taking = from && taken && from->size() == splits.size() && taken->size() == splits.size();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (taking && (*taken)[at] != 0) {
            splits[at] = (*from)[at];
            continue;
        }
        TElement* e = elements.at(i);
        signed char split = TZoneFlatModel::spNone;
        if (IsSolarSystemElement(e)) {
            split = TZoneFlatModel::spSolarSystem;
        } else {
            switch (e->BoundaryKind(&z)) {
            case 1: split = TZoneFlatModel::spRoof; break;
            case 2: split = TZoneFlatModel::spFloor; break;
            case 3: split = TZoneFlatModel::spWall; break;
            default: break;
            }
        }
        splits[static_cast<std::size_t>(i)] = split;
    }
    if (UncertainReadCount() == reads && EnteredInputsStamp() == entered)
        kept[&z] = TKeptSplits{elements, splits};
    return splits;
}

// Whether a model of the zone may take what an earlier one read, and note
// what its own terms read of the envelope: not during an uncertainty run
// (where the order of the reads decides the draws) nor in a full pass.
bool ReadsMayBeTaken(const TElement& zone)
{
    const TCoreServices* core = Core();
    return !zone.InFullPass() && !UncertainRunsOn() && !(core && core->UncertaintyMode());
}

// The surface or item right below a zone that holds the element; nullptr
// for an element outside every zone.
const TElement* SubtreeBelowZone(const TElement* e)
{
    while (e->Parent() && !IsZoneType(e->Parent()->ElementType()))
        e = e->Parent();
    return e->Parent() ? e : nullptr;
}

// Whether a model read now may take terms from the zone's previous model:
// nothing but changes confined to this zone happened since it was read (the
// shared stamp, the element list and the rest of the key are the same), and
// the season is the same. Not while the zone's room temperature follows its
// design power (intermittent heating), which every element moves, during an
// uncertainty run or in a full pass (TFullPass).
bool OnlyConfinedChanges(IHeatedZoneData& zone, const QList<TElement*>& elements,
                         const TZoneFlatKey& key, const TZoneFlatModel* previous)
{
    if (!previous || !ReadsMayBeTaken(zone.Element()))
        return false;
    const TZoneFlatKey& a = previous->Key;
    TZoneFlatKey sameZoneStamp = key;
    sameZoneStamp.ZoneStamp = a.ZoneStamp;
    return a == sameZoneStamp && previous->ElementCount == static_cast<int>(elements.size())
           && previous->Season == HeatingSeasonMonths(zone.FirstHeatingMonth(), zone.LastHeatingMonth())
           && zone.InterHeating() == 0;
}

// The elements whose terms in the previous model hold still: no change
// reached their subtree below the zone since it was read. Empty when none.
std::vector<char> UntouchedRows(const QList<TElement*>& elements, const TZoneFlatModel& previous)
{
    std::vector<char> rows(static_cast<std::size_t>(elements.size()), 0);
    bool any = false;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const TElement* top = SubtreeBelowZone(elements.at(i));
        if (top && top->ZoneInputsStamp() <= previous.ReadAt) {
            rows[static_cast<std::size_t>(i)] = 1;
            any = true;
        }
    }
    return any ? rows : std::vector<char>();
}

}  // namespace

bool TZoneFlatKey::operator==(const TZoneFlatKey& other) const
{
    if (Stamp != other.Stamp || ZoneStamp != other.ZoneStamp || ValueSetMode != other.ValueSetMode
        || CalcType != other.CalcType || Elements != other.Elements)
        return false;
    for (std::size_t i = 0; i < Variations.size(); ++i)
        if (!Same(Variations[i], other.Variations[i]))
            return false;
    return true;
}

void TZoneFlatModel::SizeFor(int elementCount)
{
    ElementCount = elementCount;
    m_splits.clear();
    const std::size_t cells = static_cast<std::size_t>(12 * elementCount);
    Solar.assign(cells, 0);
    Loss.assign(cells, 0);
    Hb.assign(cells, 0);
    SplitLoss.assign(cells, 0);
    Split.assign(cells, spNone);
}

void TZoneFlatModel::ReadMonth(IHeatedZoneData& zone, const QList<TElement*>& elements, int month,
                               const std::vector<TLaterMonths>* plans)
{
    const TCalculationScope scope;
    TElemZone& z = zone.Element();
    TZoneFlatMonth& t = Months[static_cast<std::size_t>(month)];
    const TZoneFlatMonth* taken =
        m_zoneTermsFrom ? &m_zoneTermsFrom->Months[static_cast<std::size_t>(month)] : nullptr;
    if (taken) {
        t = *taken;
    } else {
        t.People = z.GetPeopleGains(month);
        t.Electric = z.GetElectricGains(month);
        t.Qv = z.MonthlyLoss(month, &z);
        t.VentilationH = z.GetVentilationH(month);
    }
    // The split of each element depends on the tree's shape only: found once.
    if (static_cast<int>(m_splits.size()) != ElementCount)
        m_splits = m_rowsFrom ? SplitsOf(z, elements, &m_rowsFrom->m_splits, &m_taken)
                              : SplitsOf(z, elements);
    const std::size_t base = static_cast<std::size_t>(month - 1) * static_cast<std::size_t>(ElementCount);
    TLaterMonths::TSurfaceMonth shared;
    const double days = plans ? MonthDayCount(month) : 0;
    for (int i = 0; i < ElementCount; ++i) {
        TElement* e = elements.at(i);
        const std::size_t k = base + static_cast<std::size_t>(i);
        // Its terms were copied with the model's (TakeRowsFrom).
        if (TakesRow(i))
            continue;
        if (plans && (*plans)[static_cast<std::size_t>(i)].Kind != TLaterMonths::lmTree) {
            const signed char split = m_splits[static_cast<std::size_t>(i)];
            Split[k] = split;
            (*plans)[static_cast<std::size_t>(i)].Terms(&z, month, days, split > 0, shared, Solar[k],
                                                        Loss[k], Hb[k], SplitLoss[k]);
            if (g_verify)
                VerifyPlannedTerms(e, z, month, split, Solar[k], Loss[k], Hb[k], SplitLoss[k]);
            continue;
        }
        Solar[k] = e->MonthlySolarGain(month);
        Loss[k] = e->MonthlyLoss(month, &z);
        Hb[k] = e->ReductionFactor(month) * e->HeatTransferCoefficient();
        const signed char split = m_splits[static_cast<std::size_t>(i)];
        Split[k] = split;
        SplitLoss[k] = TreeSplitLoss(e, z, month, split);
    }
    if (!taken) {
        t.CapaTh = zone.CapaTh();
        t.SRE = zone.SRE();
        t.NormFamily = zone.NormFamily();
        t.HeatingRegulation = zone.HeatingRegulation();
    }
}

TMonthlyBalance TZoneFlatModel::Balance(int month) const
{
    const TZoneFlatMonth& t = Months[static_cast<std::size_t>(month)];
    TMonthlyBalance r;
    r.People = t.People;
    r.Electric = t.Electric;
    r.Gains = r.People + r.Electric;
    r.Qv = t.Qv;
    r.Losses = r.Qv;
    r.H = t.VentilationH;
    const std::size_t base = static_cast<std::size_t>(month - 1) * static_cast<std::size_t>(ElementCount);
    const double* solar = Solar.data() + base;
    const double* loss = Loss.data() + base;
    const double* hb = Hb.data() + base;
    const double* splitLoss = SplitLoss.data() + base;
    const signed char* split = Split.data() + base;
    for (int i = 0; i < ElementCount; ++i) {
        r.Gains += solar[i];
        r.Losses += loss[i];
        r.TransmissionH += hb[i];
        switch (split[i]) {
        case spSolarSystem:
            continue;
        case spRoof:
            r.Roof += splitLoss[i];
            break;
        case spFloor:
            r.Floor += splitLoss[i];
            break;
        case spWall:
            r.Wall += splitLoss[i];
            break;
        default:
            break;
        }
        r.H += hb[i];
    }
    r.Gamma = r.Losses != 0 ? r.Gains / r.Losses : 0;
    r.TimeConstant = TimeConstant(t.CapaTh, t.SRE, r.TransmissionH);
    r.Eta = UtilisationFactor(t.NormFamily, r.Gamma, t.HeatingRegulation, r.TimeConstant);
    r.Qh = r.Losses - r.Eta * r.Gains;
    return r;
}

void TZoneFlatModel::TakeZoneTermsFrom(const TZoneFlatModel* from)
{
    m_zoneTermsFrom = from;
}

void TZoneFlatModel::TakeRowsFrom(const TZoneFlatModel* from, std::vector<char> marked)
{
    m_rowsFrom = from && from->ElementCount == ElementCount
                         && marked.size() == static_cast<std::size_t>(ElementCount)
                     ? from
                     : nullptr;
    m_taken = m_rowsFrom ? std::move(marked) : std::vector<char>();
    if (m_rowsFrom) {
        // The terms of every element and month at once: those of the
        // elements read from the tree are written over as they are read.
        Solar = m_rowsFrom->Solar;
        Loss = m_rowsFrom->Loss;
        Hb = m_rowsFrom->Hb;
        SplitLoss = m_rowsFrom->SplitLoss;
        Split = m_rowsFrom->Split;
    }
}

bool TZoneFlatModel::SameFigures(const TZoneFlatModel& o) const
{
    if (!(Same(SRE, o.SRE) && Same(SRE0, o.SRE0) && NormFamily == o.NormFamily
          && Same(CapaTh, o.CapaTh) && Same(A0, o.A0) && Same(Tau0, o.Tau0)
          && Same(RegulationFactor, o.RegulationFactor) && SamePower(Power, o.Power)
          && Same(Efficiency, o.Efficiency) && Season == o.Season
          && Same(SeasonHotWater, o.SeasonHotWater) && ZoneName == o.ZoneName
          && ElementCount == o.ElementCount && Same(Solar, o.Solar) && Same(Loss, o.Loss)
          && Same(Hb, o.Hb) && Same(SplitLoss, o.SplitLoss) && Split == o.Split))
        return false;
    for (int m : Season) {
        const TZoneFlatMonth& a = Months[static_cast<std::size_t>(m)];
        const TZoneFlatMonth& b = o.Months[static_cast<std::size_t>(m)];
        if (!(Same(a.People, b.People) && Same(a.Electric, b.Electric) && Same(a.Qv, b.Qv)
              && Same(a.VentilationH, b.VentilationH) && Same(a.CapaTh, b.CapaTh)
              && Same(a.SRE, b.SRE) && a.NormFamily == b.NormFamily
              && a.HeatingRegulation == b.HeatingRegulation))
            return false;
    }
    return true;
}

std::shared_ptr<TZoneFlatModel> BuildZoneFlatModel(IHeatedZoneData& zone,
                                                   const QList<TElement*>& elements,
                                                   const TZoneFlatModel* previous)
{
    const TCalculationScope scope;
    auto model = std::make_shared<TZoneFlatModel>();
    TZoneFlatModel& f = *model;
    f.Key = CurrentKey(zone, elements);
    f.ReadAt = CalculationInputsStamp();
    const bool confined = OnlyConfinedChanges(zone, elements, f.Key, previous);
    std::vector<char> holding = confined ? UntouchedRows(elements, *previous) : std::vector<char>();
    // The zone's own terms read of its envelope at most the area against the
    // exterior that its ventilation sums: while they read none, or the same,
    // a change confined to the envelope leaves them.
    const TZoneFlatModel* zoneFrom = nullptr;
    if (confined && previous->HasZoneTermsArea) {
        f.HasZoneTermsArea = true;
        f.ZoneTermsReadArea = previous->ZoneTermsReadArea;
        f.ZoneTermsArea = f.ZoneTermsReadArea ? zone.ExteriorEnvelopeArea() : 0;
        if (Same(f.ZoneTermsArea, previous->ZoneTermsArea))
            zoneFrom = previous;
    }
    if (zoneFrom) {
        f.SRE = zoneFrom->SRE;
        f.SRE0 = zoneFrom->SRE0;
        f.NormFamily = zoneFrom->NormFamily;
        f.CapaTh = zoneFrom->CapaTh;
        f.A0 = zoneFrom->A0;
        f.Tau0 = zoneFrom->Tau0;
        f.RegulationFactor = zoneFrom->RegulationFactor;
    } else {
        f.SRE = zone.SRE();
        f.SRE0 = zone.SRE0();
        f.NormFamily = zone.NormFamily();
        f.CapaTh = zone.CapaTh();
        f.A0 = zone.UtilisationA0();
        f.Tau0 = zone.UtilisationTau0();
        f.RegulationFactor = RegulationFactor(zone.HeatingRegulation());
    }
    TDesignPowerSource source;
    if (!holding.empty()) {
        source.Terms = &previous->DesignRead.Terms;
        source.Taken = &holding;
    }
    if (zoneFrom)
        source.Zone = &zoneFrom->DesignRead.Zone;
    ComputeHeatingPower(zone, f.Power, elements, f.DesignRead, source);
    // The efficiency limit reads the power with the fixed rounding: the
    // developer option that widens the shown digits must not change a result.
    if (f.NormFamily == 2)
        f.Efficiency = ItalianGeneratorEfficiencyLimit(RoundDecimals(f.Power.PhiTotal / 1000, 2));
    else
        f.Efficiency = zoneFrom ? zoneFrom->Efficiency : zone.GeneratorEfficiency();
    f.Season = zoneFrom ? zoneFrom->Season
                        : HeatingSeasonMonths(zone.FirstHeatingMonth(), zone.LastHeatingMonth());
    f.SizeFor(static_cast<int>(elements.size()));
    f.TakeRowsFrom(previous, std::move(holding));
    f.TakeZoneTermsFrom(zoneFrom);
    // The first month from the tree; the later ones of the plain elements
    // from the figures of the first.
    std::vector<TLaterMonths> plans;
    for (int m : f.Season) {
        if (plans.empty()) {
            f.ReadMonth(zone, elements, m);
            plans.reserve(static_cast<std::size_t>(elements.size()));
            TLaterMonthsPlanner planner(&zone.Element(), m);
            for (qsizetype i = 0; i < elements.size(); ++i)
                plans.push_back(f.TakesRow(static_cast<int>(i)) ? TLaterMonths()
                                                                : planner.Plan(elements.at(i)));
        } else {
            f.ReadMonth(zone, elements, m, &plans);
        }
    }
    f.TakeRowsFrom(nullptr, {});
    f.TakeZoneTermsFrom(nullptr);
    if (!zoneFrom && ReadsMayBeTaken(zone.Element())) {
        f.HasZoneTermsArea = zone.EnvelopeReadByZoneTerms(f.ZoneTermsReadArea, f.ZoneTermsArea);
    }
    f.SeasonHotWater = zoneFrom ? zoneFrom->SeasonHotWater : zone.SeasonHotWaterEnergy();
    f.ZoneName = zone.Element().Name();
    return model;
}

std::shared_ptr<const TZoneFlatModel> KeptZoneFlatModel(IHeatedZoneData& zone,
                                                        const QList<TElement*>& elements)
{
    std::shared_ptr<const TZoneFlatModel>* slot = zone.FlatModelSlot();
    const TCoreServices* core = Core();
    if (!slot || !*slot || zone.Element().InFullPass() || (core && core->UncertaintyMode())
        || !((*slot)->Key == CurrentKey(zone, elements)))
        return nullptr;
    if (g_verify) {
        // Read anew without any kept figure, so that these are checked too.
        const auto fresh = [&] {
            const TFullPass pass(zone.Element());
            return BuildZoneFlatModel(zone, elements);
        }();
        if (!fresh->SameFigures(**slot))
            qFatal("A kept calculation model of zone \"%s\" no longer matches its tree: a "
                   "change did not move the calculation-inputs stamp",
                   qPrintable(fresh->ZoneName));
    }
    return *slot;
}

std::shared_ptr<const TZoneFlatModel> ZoneFlatModel(IHeatedZoneData& zone,
                                                    const QList<TElement*>& elements)
{
    if (auto kept = KeptZoneFlatModel(zone, elements))
        return kept;
    std::shared_ptr<const TZoneFlatModel>* slot = zone.FlatModelSlot();
    const TCoreServices* core = Core();
    if (!slot || (core && core->UncertaintyMode()))
        return BuildZoneFlatModel(zone, elements);
    // Kept only when read over fresh element results: an element's kept H is
    // right only after a reset of its tree that follows the last change.
    const bool keep = ResultsResetSinceLastChange(zone.Element().Root());
    auto model = BuildZoneFlatModel(zone, elements, slot->get());
    if (g_verify && *slot && !zone.Element().InFullPass()) {
        // The terms taken from the previous model, checked against the tree.
        const auto fresh = [&] {
            const TFullPass pass(zone.Element());
            return BuildZoneFlatModel(zone, elements);
        }();
        if (!fresh->SameFigures(*model))
            qFatal("The terms of zone \"%s\" taken from its previous calculation model differ "
                   "from its tree: a change did not move the stamp of the surface it reached",
                   qPrintable(fresh->ZoneName));
    }
    if (keep)
        *slot = model;
    else
        slot->reset();
    return model;
}

void SetZoneFlatModelVerification(bool on) { g_verify = on; }

std::array<double, 11> WhatIfVariations()
{
    const TEnvelopeVariation& e = EnvelopeVariation();
    const TGlazingVariation& g = GlazingVariation();
    const TVentilationVariation& v = VentilationVariation();
    return {e.Active ? 1.0 : 0.0, e.UWalls, e.URoofs, e.UFloors,
            g.Active ? 1.0 : 0.0, g.G, g.GNormal, g.U,
            v.Active ? 1.0 : 0.0, v.Factor, 0.0};
}

