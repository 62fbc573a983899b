// Roofs, walls and floors: U in use, H, reduction factors, SIA codes, checks.
#include "uElemEnvWalls.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uMaths.h"
#include "uNormTables.h"

#include "zones/uElemZone.h"
#include "zones/uElemZoneOther.h"
#include "uPropertyCaption.h"

#include <algorithm>
#include <cmath>
#include <numbers>

HV_DEFINE_ELEMENT_CLASS(TElemEnvRoof, TElemEnveloppe)
HV_DEFINE_ELEMENT_CLASS(TElemEnvWalls, TElemEnveloppe)
HV_DEFINE_ELEMENT_CLASS(TElemEnvFloor, TElemEnveloppe)

namespace {
// A null element is never of any kind.
bool IsOfKind(const TElement* element, TElementType kind)
{
    return element && TElemZone::ClassIsOfKind(&element->ElementClass(), kind);
}

// A non-model element uses its root when that root is a building. Models, and roots that are not
// buildings, fall back to the core's building; with neither it gives nullptr.
const TElemBuilding* BuildingOf(const TElement* element)
{
    if (element && !element->IsModel())
        if (auto* b = AsElemBuilding(element->Root()))
            return b;
    TCoreServices* core = Core();
    return core ? AsElemBuilding(core->Building()) : nullptr;
}

// Gives 0 without a building, which makes both EN ISO ground factors return 0.
double SoilConductivity(const TElement* element)
{
    const TElemBuilding* building = BuildingOf(element);
    return building ? building->GetSoil_Cond() : 0;
}

int FamilyOfType(int calcType)
{
    // A calculation type outside the table falls back to the SIA family.
    return calcType >= 0 && calcType < NormTypeCount ? static_cast<int>(NormFamilies[calcType]) : static_cast<int>(nfSIA);
}

// ---- Rules shared by the three kinds ----

bool AllowedItem(TElementType kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), static_cast<int>(kind)) != kinds.end();
}

// Order of precedence: models give 0. The envelope variation then overrides exterior surfaces of a
// heated zone when its U is nonzero. Next comes the typed U when no layers are computed. Last is
// the layer U, where -1, meaning it could not be worked out, gives 0.
double KindUsedU(TElemEnveloppe& e, double variationU)
{
    if (e.IsModel())
        return 0;
    if (EnvelopeVariation().Active && e.GetAgainst_P() == agExterior && variationU != 0
        && IsOfKind(e.Parent(), eltElemZoneHeated))
        return variationU;
    if (e.GetU_Element_calculated() == 0)
        return e.GetU_Value();
    const double u = e.ComputeLayerU();
    return u != -1 ? u : 0;
}

double KindH(TElemEnveloppe& e)
{
    // -1 marks H as not yet worked out, and any other value is reused as it stands. Example: U
    // 0.25 on 40 m² plus 10 m at 0.1 W/mK gives 11 W/K.
    if (e.CachedH() == -1)
        e.SetCachedH(e.UsedU() * e.GetNetArea() + e.GetLength() * e.GetU_Value_Lin());
    return e.CachedH();
}

double KindHPerArea(TElemEnveloppe& e)
{
    const double net = e.GetNetArea();
    // A surface with no net area gives 0 instead of dividing by zero.
    return net > 0 ? e.HeatTransferCoefficient() / net : 0;
}

// b of the adjacency kinds that do not depend on the kind (all but the ground).
// b of a surface against that kind of space (its Against_P).
double CommonReductionFactor(TElemEnveloppe& e, int against, int month)
{
    // Against an unheated space the Against_S value chooses b: 4 gives 0.7, 7 gives 0.8, anything
    // else 0.9. Against a zone: no link gives 0, a heated zone 1, an unheated zone its monthly
    // value. Every other adjacency gives 1.
    switch (against) {
    case agUnheated: {
        const int s = e.GetAgainst_S();
        return s == 4 ? 0.7 : s == 7 ? 0.8 : 0.9;
    }
    case agZone: {
        TElement* link = e.Link();
        if (!link)
            return 0;
        if (IsOfKind(link, eltElemZoneHeated))
            return 1;
        if (auto* other = dynamic_cast<TElemZoneOther*>(link))
            return other->GetReductionFactor(&e, month);
        return 0;
    }
    default: return 1;
    }
}

// b depends on the month only against another zone (an unheated one).
bool KindReductionFactorSameEveryMonth(const TElemEnveloppe& e)
{
    // Models count as constant too, since their reduction factor is always 0.
    return e.IsModel() || e.GetAgainst_P() != agZone;
}

QString KindSIACode(TElemEnveloppe& e, const char* first, const char* second)
{
    // Category 1 gives the first code and 2 the second (a wall in category 2 is B2). Any other
    // category has no code.
    switch (e.AdjacencyCategory()) {
    case 1: return QString::fromLatin1(first);
    case 2: return QString::fromLatin1(second);
    default: return QString();
    }
}

// Checks 1 to 6 (the shared ones); true when the check must stop (first
// failure without a list).
bool CommonChecks(TElemEnveloppe& e, int calcType, bool& failed, QStringList* errors)
{
    // The checks run in a fixed order, and each returns true only when the whole check must stop.
    // With a list, failures accumulate in failed and the later checks still run.
    if (e.CheckFiguresFormed(calcType, failed, errors))
        return true;
    // Heat capacity and absorption are required only for calcType 6.
    const bool sbem = calcType == 6;
    const bool layered = e.GetU_Element_calculated() != 0;
    // A heat capacity of no layer: the U's line tells the layers missing.
    const double cm = sbem ? e.GetCmValue() : 0;
    if (sbem && !(layered && cm < 0 && e.GetNetArea() > 0) && CheckCm(e, !layered, cm, failed, errors))
        return true;
    if (CheckFigureLimit(e, sbem && e.GetAbsorption() <= 0, QStringLiteral("Absorption"), e.GetAbsorption(), 0, false,
                         failed, errors))
        return true;
    if (CheckFigureLimit(e, e.GetArea_B() <= 0, QStringLiteral("Area_B"), e.GetArea_B(), 0, false, failed, errors)
        || CheckFiguresNotNegative(e, {"Length"}, failed, errors))
        return true;
    const double net = e.GetNetArea();
    // The small negative tolerance keeps rounding in the net area from being reported as a
    // negative remainder.
    if (CheckNamedFigureLimit(e, net < -0.000001,
                              TranslatedCaption(QStringLiteral("RemainingArea"), QStringLiteral(u"Surface restante [m²]")),
                              FigureText(net), QStringLiteral("0"), true, failed, errors))
        return true;
    if (e.CheckMessage(e.GetB_Radiatif() != 0 && (e.GetAbsorption() <= 0 || e.GetEmissivity() <= 0),
                       failed, errors, QStringLiteral("StdB_radiatif"),
                       QStringLiteral(u"«\u00a0Bilan radiatif\u00a0» et «\u00a0Emissivité\u00a0» ou «\u00a0Coeff d'absorption\u00a0» <= 0 %s")))
        return true;
    // Surfaces with no net area skip both U checks. Layered ones fail when the layer U cannot be
    // computed (-1), and typed ones fail when U is 0 or less.
    if (CheckLayerU(e, layered && net > 0 && e.ComputeLayerU() == -1, failed, errors))
        return true;
    if (CheckFigureLimit(e, !layered && net > 0 && e.GetU_Value() <= 0, QStringLiteral("U_Value"), e.GetU_Value(), 0,
                         false, failed, errors))
        return true;
    return false;
}

// Check 9: the EN 13790 and Italian families need the perimeter of a
// surface against the ground.
bool PerimeterCheck(TElemEnveloppe& e, bool floorKind, bool& failed, QStringList* errors)
{
    // Family stays -1 without a building or when NormFamily throws, and then the perimeter rule
    // does not apply.
    int family = -1;
    if (const TElemBuilding* building = BuildingOf(&e)) {
        try {
            family = building->NormFamily();
        } catch (const EHelvora&) {
            family = -1;   // the building's own check reports the calculation type
        }
    }
    // For floors the rule applies only with GroundCalc 0. Floors with GroundCalc 1 have their
    // perimeter checked under StdGroundSIA instead.
    const bool applies = (family == nfCEN || family == nfItaly) && e.GetAgainst_P() == agGround
                         && e.GetPerimeter() <= 0 && (!floorKind || e.GetGroundCalc() == 0);
    return e.CheckMessage(applies, failed, errors, QStringLiteral("StdPerimeter"),
                          QStringLiteral(u"Avec CEN\u00a0: «\u00a0Contre Terre\u00a0» et «\u00a0périmètre\u00a0» <= 0 dans %s"));
}

int FinishCheck(TElemEnveloppe& e, bool& failed, QStringList* errors)
{
    // Adjacency is checked last. failed also carries failures collected into the list by the
    // earlier checks, so any of them yields 1.
    e.CheckAdjacency(failed, errors);
    return failed ? 1 : 0;
}
} // namespace

bool TElemEnveloppe::RefusedOnItsSituation(int calcType)
{
    // The kinds check the shared values first, their situation after them.
    bool failed = false;
    // Check with no list stops at the first failure. The result is true only when that failure
    // lies past the shared checks, that is, in the kind's own checks on its situation.
    return Check(calcType, nullptr) != 0 && !CommonChecks(*this, calcType, failed, nullptr);
}

// ---- Roof ------------------------------------------------------------------------------

bool TElemEnvRoof::AllowsChildType(int, TElementType kind) const
{
    return AllowedItem(kind, {23, 24, 25, 28, 29, 30});
}

QString TElemEnvRoof::DefaultName() const
{
    return TranslateText(QStringLiteral("envroof"), QStringLiteral("Plafond"));
}

int TElemEnvRoof::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    // A roof runs the perimeter rule without the GroundCalc condition.
    if (CommonChecks(*this, calcType, failed, errors) || PerimeterCheck(*this, false, failed, errors))
        return 1;
    return FinishCheck(*this, failed, errors);
}

int TElemEnvRoof::SurfaceKind() const { return 1; }
// A roof answers both the roof and the floor monthly loss with the same MonthlyLoss; the floor
// does the same.
double TElemEnvRoof::MonthlyRoofLoss(int month, TElement* zone) { return MonthlyLoss(month, zone); }
double TElemEnvRoof::MonthlyFloorLoss(int month, TElement* zone) { return MonthlyLoss(month, zone); }
double TElemEnvRoof::HeatTransferCoefficient() { return KindH(*this); }
double TElemEnvRoof::HPerArea() { return KindHPerArea(*this); }
double TElemEnvRoof::UsedU() { return KindUsedU(*this, EnvelopeVariation().URoofs); }
QString TElemEnvRoof::SIACode() { return KindSIACode(*this, "A1", "A2"); }

bool TElemEnvRoof::ReductionFactorSameEveryMonth() { return KindReductionFactorSameEveryMonth(*this); }

double TElemEnvRoof::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    const int against = GetAgainst_P();
    // A roof against the ground keeps b = 1. Only walls and floors work out a ground factor.
    return against == agGround ? 1 : CommonReductionFactor(*this, against, month);
}

// ---- Wall ------------------------------------------------------------------------------

void TElemEnvWalls::InitProperties(bool inherit)
{
    TElemEnveloppe::InitProperties(inherit);
    // Walls default to vertical (90°), unlike the inherited default.
    InitProperty(piIncline, 90.0, inherit);
}

bool TElemEnvWalls::AllowsChildType(int calcType, TElementType kind) const
{
    // SBEM restricts walls to the same child kinds as roofs. Every other family accepts the whole
    // range from window to thermal point.
    if (FamilyOfType(calcType) == nfSBEM)
        return AllowedItem(kind, {23, 24, 25, 28, 29, 30});
    return kind >= eltElemItemWindow && kind <= eltElemItemThermPt;
}

QString TElemEnvWalls::DefaultName() const
{
    return TranslateText(QStringLiteral("EnvWall"), QStringLiteral(u"Façade"));
}

int TElemEnvWalls::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    if (CommonChecks(*this, calcType, failed, errors))
        return 1;
    return FinishCheck(*this, failed, errors);
}

int TElemEnvWalls::SurfaceKind() const { return 3; }
double TElemEnvWalls::MonthlyWallLoss(int month, TElement* zone) { return MonthlyLoss(month, zone); }
double TElemEnvWalls::HeatTransferCoefficient() { return KindH(*this); }
double TElemEnvWalls::HPerArea() { return KindHPerArea(*this); }
double TElemEnvWalls::UsedU() { return KindUsedU(*this, EnvelopeVariation().UWalls); }
QString TElemEnvWalls::SIACode() { return KindSIACode(*this, "B1", "B2"); }

bool TElemEnvWalls::ReductionFactorSameEveryMonth() { return KindReductionFactorSameEveryMonth(*this); }

double TElemEnvWalls::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    if (const int against = GetAgainst_P(); against != agGround)
        return CommonReductionFactor(*this, against, month);
    // Against the ground b does not depend on the month: worked out once
    // while nothing changes.
    return KeptOrWorkedOut(*this, m_keptGroundFactor, [&] { return GroundFactor(); });
}

double TElemEnvWalls::GroundFactor()
{
    const double z = GetDepth();
    const double area = GetArea_B();
    // GroundCalc 1 uses the SIA table with H per area as U. Any other value uses EN ISO 13370.
    if (GetGroundCalc() == 1) {
        // The SIA 380/1 table.
        const double u = HPerArea();
        return u > 0 && GetNetArea() > 0 ? GroundReductionFactor(false, z, area, GetPerimeter(), u) : 0;
    }
    // EN ISO 13370, wall of a heated basement.
    const double lambda = SoilConductivity(this);
    const double uw = GetMeanU();
    if (!(uw > 0 && z >= 0 && area > 0 && lambda > 0))
        return 0;
    // dw is the wall's equivalent thickness. Example: λ 2, Uw 0.4, depth 2 m, area 20 m², no
    // floor: dw = d = 5.08. Then hg = 12.73 × 1.359 × ln 1.394 ≈ 5.74, so b ≈ 5.74/8 ≈ 0.72.
    const double dw = lambda * (1 / uw + 0.04);
    auto* floor = dynamic_cast<TElemEnvFloor*>(Link());
    double d = dw;
    // The linked floor's equivalent thickness replaces dw when smaller. A negative floor U keeps
    // dw.
    if (floor) {
        const double uf = floor->GetMeanU();
        double dt = 0;
        if (uf > 0)
            dt = floor->GetThickness() + lambda * (1 / uf + 0.04);
        if (!(uf < 0))
            d = std::min(dt, dw);
    }
    double hg = 0;
    // At zero depth the logarithmic form would divide by z, so a separate formula on the net area
    // is used.
    if (z != 0)
        hg = area * 2 * lambda / (std::numbers::pi * z) * (1 + 0.5 * d / (d + z)) * std::log(z / dw + 1);
    else
        hg = GetNetArea() * 3 * lambda / (std::numbers::pi * dw);
    // b is the ground-side coefficient over the wall's own A·U.
    return hg != 0 ? hg / (area * uw) : 0;
}

// ---- Floor -----------------------------------------------------------------------------

bool TElemEnvFloor::AllowsChildType(int, TElementType kind) const
{
    return AllowedItem(kind, {24, 28, 29, 30});
}

QString TElemEnvFloor::DefaultName() const
{
    return TranslateText(QStringLiteral("EnvFloor"), QStringLiteral("Plancher"));
}

int TElemEnvFloor::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    if (CommonChecks(*this, calcType, failed, errors))
        return 1;
    // For calcType 6 the ground checks are skipped. Otherwise GroundCalc 0 needs thickness and
    // perimeter, and GroundCalc 1 needs the perimeter.
    const bool ground = calcType != 6 && GetAgainst_P() == agGround;
    if (CheckMessage(ground && GetGroundCalc() == 0 && (GetThickness() == 0 || GetPerimeter() == 0),
                     failed, errors, QStringLiteral("StdGroundCEN"),
                     QStringLiteral(u"Pertes par le sol à compléter dans %s")))
        return 1;
    if (CheckMessage(ground && GetGroundCalc() == 1 && GetPerimeter() == 0, failed, errors,
                     QStringLiteral("StdGroundSIA"),
                     QStringLiteral(u"Pertes par le sol à compléter dans %s")))
        return 1;
    if (PerimeterCheck(*this, true, failed, errors))
        return 1;
    return FinishCheck(*this, failed, errors);
}

int TElemEnvFloor::SurfaceKind() const { return 2; }
double TElemEnvFloor::MonthlyRoofLoss(int month, TElement* zone) { return MonthlyLoss(month, zone); }
double TElemEnvFloor::MonthlyFloorLoss(int month, TElement* zone) { return MonthlyLoss(month, zone); }
double TElemEnvFloor::HeatTransferCoefficient() { return KindH(*this); }
double TElemEnvFloor::HPerArea() { return KindHPerArea(*this); }
double TElemEnvFloor::UsedU() { return KindUsedU(*this, EnvelopeVariation().UFloors); }
QString TElemEnvFloor::SIACode() { return KindSIACode(*this, "C1", "C2"); }

bool TElemEnvFloor::ReductionFactorSameEveryMonth() { return KindReductionFactorSameEveryMonth(*this); }

double TElemEnvFloor::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    if (const int against = GetAgainst_P(); against != agGround)
        return CommonReductionFactor(*this, against, month);
    // Against the ground b does not depend on the month: worked out once
    // while nothing changes.
    return KeptOrWorkedOut(*this, m_keptGroundFactor, [&] { return GroundFactor(); });
}

double TElemEnvFloor::GroundFactor()
{
    const double z = GetDepth();
    const double area = GetArea_B();
    const double perimeter = GetPerimeter();
    const double uf = GetMeanU();
    // Any nonzero GroundCalc takes the SIA table, with the net area and H per area.
    if (GetGroundCalc() != 0) {
        // The SIA 380/1 table.
        return uf > 0 || area > 0
                   ? GroundReductionFactor(true, z, GetNetArea(), perimeter, HPerArea())
                   : 0;
    }
    // EN ISO 13370, floor on the ground or of a heated basement.
    const double lambda = SoilConductivity(this);
    if (!(perimeter > 0 && uf > 0 && z >= 0 && area > 0 && lambda > 0))
        return 0;
    // bp is the characteristic dimension. Example: 100 m² and 40 m give bp = 5. With thickness
    // 0.3, λ 2, Uf 0.5 and depth 0, equivalent = 4.38 < bp. So hg = 400 · ln 4.586 / 20.09 ≈ 30.3
    // and b ≈ 0.61.
    const double bp = 2 * area / perimeter;
    const double dt = GetThickness() + lambda * (1 / uf + 0.04);
    // Half the depth is added to the floor's equivalent thickness.
    const double equivalent = dt + z / 2;
    double hg = 0;
    if (bp > equivalent) {
        const double denominator = std::numbers::pi * bp + equivalent;
        if (equivalent > 0 && denominator > 0)
            hg = area * 2 * lambda * std::log(std::numbers::pi * bp / equivalent + 1) / denominator;
    } else {
        // k ≈ 0.457, the factor on bp for well-insulated floors whose equivalent thickness is at
        // least bp.
        const double k = (std::numbers::pi / 2 + 0.5) / std::log(std::numbers::pi + 1) - 1;
        const double denominator = k * bp + equivalent;
        if (denominator > 0)
            hg = area * lambda / denominator;
    }
    // b is the ground coefficient over the floor's A·U. A zero hg gives 0.
    return hg != 0 ? hg / (area * uf) : 0;
}
