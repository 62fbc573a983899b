// Post-calculation tables, envelope areas by adjacency and level rows.
#include "uPostCalculSIA380.h"

#include "uHeatBalance.h"
#include "uHeatingPower.h"
#include "uElemZone.h"
#include "uItalianLimits.h"
#include "uStandardValues.h"
#include "uZoneFlatModel.h"


#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemWindow.h"
#include "uCoreServices.h"
#include "uElemItem.h"
#include "uElement.h"
#include "uHelpers.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <algorithm>
#include <cmath>

// Gives the name of month 1..12: the French text from the table, or, with a translator, the
// dictionary entry "Month<n>" with the French text as its default (month 3 looks up "Month3" with
// default "Mars").
QString PostCalcMonthName(int month)
{
    static const char16_t* const names[12] = {u"Janvier", u"Février", u"Mars",      u"Avril",
                                              u"Mai",     u"Juin",    u"Juillet",   u"Août",
                                              u"Septembre", u"Octobre", u"Novembre", u"Décembre"};
    // Months outside 1..12 give an empty text; inside, the table is read at month - 1.
    if (month < 1 || month > 12)
        return QString();
    const QString french = QString::fromUtf16(names[month - 1]);
    const TCoreServices* core = Core();
    // Without a dictionary a name is its French text.
    if (!core || !core->Translater())
        return french;
    return TElement::TranslateText(QStringLiteral("Month%1").arg(month), french);
}

namespace {

// The name of a month as PostCalcMonthName gives it, kept while the
// dictionary, its language and its translator stay the same: the month loop
// then takes a shared text instead of a look-up. A look-up that changes the
// dictionary (a missing entry added) is not kept; nor is anything while the
// translator overwrites its entries. A full pass looks the name up again.
QString MonthNameOf(int month, TKeptReading reading)
{
    // The translator, dictionary stamp and language the kept names were read under; Has marks
    // which entries 1..12 are filled, and entry 0 is never used.
    struct TCache {
        const TTranslater* Translater = nullptr;
        quint64 Stamp = 0;
        int Language = -1;
        std::array<bool, 13> Has{};
        std::array<QString, 13> Names;
    };
    // thread_local gives each thread its own cache, so no lock guards it.
    static thread_local TCache cache;
    TCoreServices* core = Core();
    TTranslater* translater = core ? core->Translater() : nullptr;
    if (!translater && month >= 1 && month <= 12) {
        // Without a dictionary the names are the French ones, made once.
        static const std::array<QString, 13> french = [] {
            std::array<QString, 13> names;
            for (int m = 1; m <= 12; ++m)
                names[static_cast<std::size_t>(m)] = PostCalcMonthName(m);
            return names;
        }();
        return french[static_cast<std::size_t>(month)];
    }
    const TMemTable* table = translater ? translater->Dictionary() : nullptr;
    // With no dictionary, an overwriting translator or a month outside 1..12, every call looks the
    // name up again and nothing is kept; an out-of-range month gives an empty text.
    if (!table || translater->Overwrite() || month < 1 || month > 12)
        return PostCalcMonthName(month);
    const quint64 stamp = table->changeStamp();
    // Any change of translator, dictionary stamp or language empties the whole cache. With
    // ReadPast the cache is emptied on every call, so each name is looked up again.
    if (cache.Translater != translater || cache.Stamp != stamp
        || cache.Language != translater->Language() || reading == TKeptReading::ReadPast) {
        cache = TCache();
        cache.Translater = translater;
        cache.Stamp = stamp;
        cache.Language = translater->Language();
    }
    const auto m = static_cast<std::size_t>(month);
    if (!cache.Has[m]) {
        QString name = PostCalcMonthName(month);
        // The look-up itself moved the stamp: the name is returned but not kept, and the next call
        // sees the new stamp and starts a fresh cache.
        if (table->changeStamp() != stamp)
            return name;
        cache.Names[m] = std::move(name);
        cache.Has[m] = true;
    }
    return cache.Names[m];
}

// The figures of one month, per m2 of SRE.
struct TMonthFigures {
    double Roof = 0, Wall = 0, Floor = 0, Other = 0;   // transmission by kind
    double Qv = 0;
    double Internal = 0, Solar = 0, Gains = 0;
    double Useful = 0;
    double Eta = 0;
    double Qh = 0;
    double NonUtilised = 0;
    double FinalEnergy = 0;
    double Transmission() const { return Roof + Wall + Floor + Other; }
};

// Turns one month's balance into figures per m2 by multiplying by perM2 (1/SRE). Losses 1000 and
// Qv 300 at SRE 100 give transmission 7 and Qv 3. Roof 200, Wall 300 and Floor 100 give 2, 3 and
// 1, so Other takes the remaining 1.
TMonthFigures MonthFigures(const TMonthlyBalance& b, double perM2, double capaTh, double sre0,
                           int family, double a0, double tau0, double regulation,
                           double efficiency)
{
    TMonthFigures f;
    const double transmission = (b.Losses - b.Qv) * perM2;
    f.Qv = b.Qv * perM2;
    f.Internal = (b.Electric + b.People) * perM2;
    f.Solar = (b.Gains - b.Electric - b.People) * perM2;
    f.Gains = f.Internal + f.Solar;
    f.Useful = transmission + f.Qv - b.Qh * perM2;
    f.Roof = b.Roof * perM2;
    f.Wall = b.Wall * perM2;
    f.Floor = b.Floor * perM2;
    f.Other = transmission - f.Wall - f.Floor - f.Roof;
    // A negative transmission (heated neighbours warmer than the zone) is
    // taken up by the ventilation loss; once taken up it no longer counts as
    // transmission, so that it reduces the losses only once.
    const double t = f.Transmission();
    // Example: Qv 3 and t -1 give Qv 2 with every kind at 0; t -5 gives Qv 0, because the
    // ventilation loss is clamped at zero.
    if (t < 0) {
        f.Qv = std::max(f.Qv + t, 0.0);
        f.Roof = f.Wall = f.Floor = f.Other = 0;
    }
    // (A coefficient that is no number gives a factor that is none.)
    if (!(b.H <= 0.01)) {
        // tau = capaTh x SRE0 / H / 3.6, clamped at 0. It is only worked out when H is above 0.01
        // or is NaN; otherwise Eta stays 0, no gain is used, and Qh equals the losses.
        const double tau = std::max(0.0, capaTh * sre0 / b.H / 3.6);
        const double losses = f.Qv + f.Transmission();
        // gamma is gains over losses, 0 when the losses are not positive; NaN losses pass NaN on
        // to the factor.
        const double gamma = !(losses <= 0) ? f.Gains / losses : 0;
        f.Eta = PostCalcUtilisationFactor(family, a0, tau0, gamma, tau, regulation);
    }
    // Clamped at 0. Example: losses 9, gains 5 and Eta 0.8 give 9 - 4 = 5.
    f.Qh = std::max(f.Transmission() + f.Qv - f.Gains * f.Eta, 0.0);
    f.NonUtilised = (1 - f.Eta) * f.Gains;
    // Final energy is 0 when the efficiency is not positive, so there is no division by zero.
    f.FinalEnergy = efficiency > 0 ? f.Qh / efficiency : 0;
    return f;
}

}  // namespace

// The post-calculation on the zone's flat model; without monthNames the
// months' names stay empty (the demand alone spares the dictionary look-ups).
static void PostCalculate(const TZoneFlatModel& f, double& sreSum, TDataForPostCalculus& calc,
                          int zoneId, TBuildingMonthTotals& buildingMonths,
                          TDataForPostCalculusMonths& months, TAHeatingPower* designPower,
                          bool monthNames, TKeptReading namesReading = TKeptReading::Use)
{
    const double sre = f.SRE;
    const double sre0 = f.SRE0;
    // A non-positive SRE gives perM2 0, so every per-m2 figure of the pass becomes 0.
    const double perM2 = sre > 0 ? 1 / sre : 0;
    const int family = f.NormFamily;
    const double capaTh = f.CapaTh;
    const double a0 = f.A0;
    const double tau0 = f.Tau0;
    const double regulation = f.RegulationFactor;

    const TAHeatingPower& power = f.Power;
    if (designPower)
        *designPower = power;
    // Power needs: PhiTotal / 1000 to 2 digits, and per m2 to 1 digit; the same for the hot-water
    // power PhiWater.
    calc.PowerNeeds = RoundDigits(power.PhiTotal / 1000, 2);
    calc.PowerNeedsm2 = RoundDigits(power.PhiTotal * perM2, 1);
    calc.PowerNeedsECS = RoundDigits(power.PhiWater / 1000, 2);
    calc.PowerNeedsECSm2 = RoundDigits(power.PhiWater * perM2, 1);
    const double efficiency = f.Efficiency;

    // Sum of the used gains (gains x Eta), from which the season's mean utilisation factor is
    // formed after the loop.
    double qgSum = 0;
    months.ZoneId = zoneId;
    // Only the zone's season months are visited, and the month arrays are filled only at those
    // entries. The W sums add onto what calc already holds, so each caller passes a fresh calc.
    for (int m : f.Season) {
        const TMonthlyBalance b = f.Balance(m);
        const TMonthFigures mf = MonthFigures(b, perM2, capaTh, sre0, family, a0, tau0, regulation,
                                             efficiency);
        calc.WAU += mf.Qh;
        calc.WEF += mf.FinalEnergy;
        calc.WAI += mf.Internal;
        calc.WAS += mf.Solar;
        calc.WGU += mf.Useful;
        calc.WPA += mf.Qv;
        calc.WIS += mf.Gains;
        calc.WRE += mf.NonUtilised;
        qgSum += mf.Gains * mf.Eta;
        // A transmission that is no number (a damaged element) is carried,
        // so that the figures formed from it show they cannot be formed.
        const double t = mf.Transmission();
        // True for a positive or NaN transmission; a zero or negative one stays out of the sums
        // and shows as 0 in the month row.
        const bool transmits = !(t <= 0);
        if (transmits) {
            calc.QtSum += t;
            calc.WPE += mf.Wall;
            calc.WPR += mf.Floor;
            calc.WPT += mf.Roof;
            calc.WPF += mf.Other;
        }

        months.Month[m] = m;
        if (monthNames)
            months.TAStringMonth[m] = MonthNameOf(m, namesReading);
        months.Qt[m] = transmits ? t : 0;
        months.Qv[m] = mf.Qv;
        months.Qi[m] = mf.Internal;
        months.Qs[m] = mf.Solar;
        months.Qg[m] = mf.Gains;
        months.Eta[m] = mf.Eta;
        months.Qh[m] = mf.Qh;

        // Rows are added in absolute units (per m2 x SRE), so the totals of several zones sum up;
        // the caller must start from zeros. This pass writes rows 0-9, 14 and 15 and no others.
        buildingMonths[0][m] += mf.Roof * sre;
        buildingMonths[1][m] += mf.Wall * sre;
        buildingMonths[2][m] += mf.Other * sre;
        buildingMonths[3][m] += mf.Qv * sre;
        buildingMonths[4][m] += mf.Floor * sre;
        buildingMonths[5][m] += mf.Internal * mf.Eta * sre;
        buildingMonths[6][m] += mf.Solar * mf.Eta * sre;
        buildingMonths[7][m] += mf.FinalEnergy * sre;
        buildingMonths[8][m] += mf.NonUtilised * sre;
        buildingMonths[9][m] += mf.Qh * sre;
        buildingMonths[14][m] += mf.Internal * sre;
        buildingMonths[15][m] += mf.Solar * sre;
    }

    calc.Qt = calc.QtSum;
    // Mean Eta, weighted by gains and rounded to 2 digits: gains 10 at 0.9 and 20 at 0.6 give (9 +
    // 12) / 30 = 0.7.
    calc.Qg = calc.WIS != 0 ? RoundDigits(qgSum / calc.WIS, 2) : 0;
    calc.WFU = calc.WIS > 0 ? calc.WGU / calc.WIS : 0;
    calc.WEC = f.SeasonHotWater;
    calc.WTO = calc.WPT + calc.WPE + calc.WPF + calc.WPA + calc.WPR;
    calc.WET = efficiency;
    // WEF from the monthly sum is replaced by the truncated season demand over the efficiency: WAU
    // 123.7 and WET 0.9 give 137.4, which becomes 137. A NaN fails the < 0 test and stays NaN.
    // WEC2 is truncated the same way.
    if (calc.WET > 0) {
        // Never negative; a demand that is no number stays none.
        const double finalEnergy = std::trunc(calc.WAU / calc.WET);
        calc.WEF = finalEnergy < 0 ? 0.0 : finalEnergy;
        calc.WEC2 = std::trunc(calc.WEC / calc.WET);
    } else {
        calc.WEF = 0;
        calc.WEC2 = 0;
    }
    // WTE is the loss between final energy and demand; WIN adds the gains to the final energy.
    calc.WTE = calc.WEF - calc.WAU;
    calc.WIN = calc.WEF + calc.WIS;
    calc.SRE = sre;
    calc.WSR = sre;
    calc.ZoneName = f.ZoneName;
    // sreSum is added to, not set, so a caller can sum the SRE over several zones.
    sreSum += sre;
}

void RunPostCalculation(IHeatedZoneData& zone, double& sreSum, TDataForPostCalculus& calc,
                        int zoneId, const QList<TElement*>& elements,
                        TBuildingMonthTotals& buildingMonths, TDataForPostCalculusMonths& months,
                        TAHeatingPower* designPower)
{
    // The full post-calculation, with month names, read the way the zone element's KeptReading
    // asks.
    PostCalculate(*ZoneFlatModel(zone, elements), sreSum, calc, zoneId, buildingMonths, months,
                  designPower, true, zone.Element().KeptReading());
}

// Runs the same post-calculation into throwaway tables, without month names, to get the season
// demand per m2 (WAU) and the SRE.
void GetZoneHeatingDemand(IHeatedZoneData& zone, const QList<TElement*>& elements, int zoneId,
                          double& qh, double& sre)
{
    double sreSum = 0;
    TDataForPostCalculus calc;
    TBuildingMonthTotals totals{};
    TDataForPostCalculusMonths months;
    PostCalculate(*ZoneFlatModel(zone, elements), sreSum, calc, zoneId, totals, months, nullptr,
                  false);
    qh = calc.WAU;
    sre = calc.SRE;
}

// ---- Report tables ------------------------------------------------------------------------

TThermalBalanceResult FillThermalBalanceTables(IHeatedZoneData& zone,
                                               TBuildingMonthTotals& buildingMonths,
                                               const QList<TElement*>& elements, double limit,
                                               int zoneId, int mode,
                                               IThermalBalanceReport& report)
{
    double sreSum = 0;
    TDataForPostCalculus calc;
    TDataForPostCalculusMonths months;
    TAHeatingPower power;
    // Fills buildingMonths as well; the balance rows below only read calc, months and power.
    RunPostCalculation(zone, sreSum, calc, zoneId, elements, buildingMonths, months, &power);

    TThermalBalanceValues v;
    v.Qt = RoundDigits(calc.Qt, 1);
    v.Qv = RoundDigits(calc.WPA, 1);
    v.Qi = RoundDigits(calc.WAI, 1);
    v.Qs = RoundDigits(calc.WAS, 1);
    v.MeanEta = calc.Qg;
    v.Qh = RoundDigits(calc.WAU, 1);
    v.Limit = RoundDigits(limit, 1);
    v.MinergieTarget = zone.MinergieLimit(limit);
    v.HotWater = RoundDigits(calc.WEC, 1);
    v.SRE = RoundDigits(calc.WSR, 1);
    v.SRESum = sreSum;
    v.AirRateDay = zone.StdAirRateDay();
    // The unrounded figures travel beside the rounded ones, in the order Qt, Qv, Qi, Qs, Qh,
    // limit, hot water, SRE.
    v.Exact = {calc.Qt, calc.WPA, calc.WAI, calc.WAS, calc.WAU, limit, calc.WEC, calc.WSR};
    report.AddThermalBalance(false, calc.ZoneName, power, v);
    // Mode 2 adds a second balance, flagged true, whose limit is 0.8 times the first: 100 gives
    // 80. Every other figure is the same.
    if (mode == 2) {
        v.Limit = RoundDigits(limit * 0.8, 1);
        v.Exact.Limit = limit * 0.8;
        report.AddThermalBalance(true, calc.ZoneName, power, v);
    }

    TThermalBalanceResult r;
    r.MeanEta = calc.Qg;
    r.Qh = RoundDigits(calc.WAU, 1);
    r.ExactQh = calc.WAU;
    r.HotWater = calc.WEC;
    // One row per month of the zone's heating season, with the gains passed as Qi + Qs.
    for (int m : HeatingSeasonMonths(zone.FirstHeatingMonth(), zone.LastHeatingMonth()))
        report.AddMonthThermalBalance(zoneId, m, months.Qt[m], months.Qv[m], months.Qi[m],
                                      months.Qs[m], months.Qi[m] + months.Qs[m], months.Eta[m],
                                      months.Qh[m], months.TAStringMonth[m]);
    // Design power in PhiTotal / 1000, unrounded.
    r.PowerKW = power.PhiTotal / 1000;
    return r;
}

// Appends the zone's 25 post-calculation figures in a fixed order; append and exactDemand are each
// optional. buildingMonths is added to as in every pass.
void AppendPostCalculationRow(IHeatedZoneData& zone, const QList<TElement*>& elements,
                              int zoneId, TBuildingMonthTotals& buildingMonths,
                              const TBalanceRowAppender& append, double* exactDemand)
{
    double sreSum = 0;
    TDataForPostCalculus c;
    TDataForPostCalculusMonths months;
    RunPostCalculation(zone, sreSum, c, zoneId, elements, buildingMonths, months);
    // Unrounded: the window rounds each figure where it shows it, and forms
    // the building's and the other units' figures from these.
    const double values[25] = {
        c.WEC, c.WAI, c.WAS, c.WGU, c.WPA, c.WPE, c.WPR,
        c.WPT, c.WSR, c.WPF, c.WET, c.WIS, c.WRE, c.WAU,
        c.WFU, c.WEF, c.WTE, c.WIN, c.WTO, c.WEC2,
        c.PowerNeeds, c.PowerNeedsECS, c.PowerNeedsm2, c.PowerNeedsECSm2,
        RoundDigits(c.Solar, 0)};
    if (exactDemand)
        *exactDemand = c.WAU;
    if (append)
        append(c.ZoneName, values);
}

// ---- Envelope areas by adjacency ---------------------------------------------------------

namespace {

// Area of an item as the summary counts it: windows and doors all their
// objects, other items their own area.
double SummaryItemArea(TElement* item)
{
    // Windows are tried first, then other openings and then plain items; anything else counts for
    // 0.
    if (auto* w = dynamic_cast<TElemItemWindow*>(item))
        return w->GetTotalArea();
    if (auto* opening = dynamic_cast<IEnvelopeOpening*>(item))   // doors
        return opening->GetTotalArea();
    if (auto* i = dynamic_cast<TElemItem*>(item))
        return i->ItemArea();
    return 0;
}

bool IsUnheatedCode(int code)
{
    // Adjacency codes counted as unheated spaces: 3-6, 41-46 and 81-83.
    return (code >= 3 && code <= 6) || (code >= 41 && code <= 46) || (code >= 81 && code <= 83);
}

}  // namespace

// Adds net areas into the three groups the caller gives, so these must start at zero. Walls always
// go to walls. A roof of this zone, or a floor that belongs to another zone, goes to the roof
// side; any other roof or floor goes to the floor side. Entries, by adjacency code: 1 to entry 0;
// 2 to 3 plain and 4 weighted; unheated codes to 1 and 2; 7 or 9 to 5, weighted only.
void SumEnvelopeByAdjacency(TElement& zone, TEnvelopeAreas& roofSide, TEnvelopeAreas& floorSide,
                            TEnvelopeAreas& walls, const QList<TElement*>& elements)
{
    for (TElement* e : elements) {
        auto* envelope = dynamic_cast<TElemEnveloppe*>(e);
        if (!envelope)
            continue;
        const bool roof = IsElementOfKind(e, eltElemEnvRoof);
        const bool floor = IsElementOfKind(e, eltElemEnvFloor);
        const bool wall = IsElementOfKind(e, eltElemEnvWalls);
        // b is read only for roofs, floors and walls; every other element finds no group and is
        // skipped.
        const double b = roof || floor || wall ? e->MeanReductionFactor() : 0;
        const bool other = envelope->BelongsToOtherZone(&zone);
        TEnvelopeAreas* group = nullptr;
        if (wall)
            group = &walls;
        else if ((roof && !other) || (floor && other))
            group = &roofSide;
        else if (floor || roof)
            group = &floorSide;
        if (!group)
            continue;
        TEnvelopeAreas& g = *group;
        const double net = envelope->GetNetArea();
        const int code = envelope->GetAdjacencyCode();
        int plain = -1;      // entry of the plain areas
        int weighted = -1;   // entry of the areas times b
        if (code == 1)
            plain = 0;
        else if (code == 2)
            plain = 3, weighted = 4;
        else if (IsUnheatedCode(code))
            plain = 1, weighted = 2;
        else if (code == 7 || code == 9)
            weighted = 5;
        else
            continue;
        if (plain >= 0)
            g[plain] += net;
        if (weighted >= 0)
            g[weighted] += net * b;
        // The element's items add to the same entries as their element.
        for (TElement* child : e->Children()) {
            if (!dynamic_cast<TElemItem*>(child))
                continue;
            const double area = SummaryItemArea(child);
            if (plain >= 0)
                g[plain] += area;
            // An item weighs by its own reduction factor.
            if (weighted >= 0)
                g[weighted] += area * child->MeanReductionFactor();
        }
    }
}

// ---- Levels -----------------------------------------------------------------------------

double LevelSRE(int normFamily, double capaTh, double area, double height)
{
    // Families 0 and 1 scale by the height above 3 m: area 100 and height 3.6 give 120. Family 2
    // reduces by heat capacity: above 600 by 0.8, from 300 by 0.85, else by 0.9. Family 3 keeps
    // the area, and any other family gives 0.
    switch (normFamily) {
    case 0:
    case 1:
        return height > 3 ? area * height / 3 : area;
    case 2:
        if (capaTh > 600)
            return area * 0.8;
        if (capaTh >= 300)
            return area * 0.85;
        return area * 0.9;
    case 3:
        return area;
    default:
        return 0;
    }
}

void FillLevelsTable(TMemTable& table, int zoneId, int normFamily, double capaTh,
                     const std::vector<TZoneLevel>& levels)
{
    const QString level = TElement::TranslateText(QStringLiteral("LevelName"), QStringLiteral("Niveau"));
    for (size_t i = 0; i < levels.size(); ++i) {
        const TZoneLevel& l = levels[i];
        // One row per level, numbered from 1: null, zone, name, area, SRE, volume (area x height),
        // height.
        table.appendRow({Variant::Null(), Variant(zoneId), Variant(level + u' ' + QString::number(i + 1)),
                         Variant(l.Area), Variant(LevelSRE(normFamily, capaTh, l.Area, l.Height)),
                         Variant(l.Area * l.Height), Variant(l.Height)});
    }
}
