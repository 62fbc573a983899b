// The later months of a heating season for the common envelope elements.
#include "uLaterMonths.h"

#include "uChoice.h"
#include "uElemEnvWalls.h"
#include "uElemItemTherm.h"
#include "uElemItemWindow.h"
#include "uNormTables.h"

#include <typeinfo>

namespace {

bool IsExactly(const TElement* e, const TElementClass& cls) { return e && &e->ElementClass() == &cls; }

// The classes the planner tells apart, found once.
struct TPlannedClasses {
    const TElementClass* Wall = &TElemEnvWalls::StaticClass();
    const TElementClass* Roof = &TElemEnvRoof::StaticClass();
    const TElementClass* Floor = &TElemEnvFloor::StaticClass();
    const TElementClass* LinearBridge = &TElemItemThermLin::StaticClass();
    const TElementClass* PointBridge = &TElemItemThermPt::StaticClass();
    const TElementClass* Window = &TElemItemWindow::StaticClass();
};

const TPlannedClasses& PlannedClasses()
{
    static const TPlannedClasses classes;
    return classes;
}

bool IsPlainSurfaceClass(const TElement* e)
{
    if (!e)
        return false;
    const TElementClass* c = &e->ElementClass();
    const TPlannedClasses& k = PlannedClasses();
    return c == k.Wall || c == k.Roof || c == k.Floor;
}

// A surface whose b does not depend on the month and whose loss has no
// radiative term: against the outside (without radiative balance), the
// ground or an unheated space; not a model.
bool HasPlainMonths(TElemEnveloppe& s)
{
    if (!IsPlainSurfaceClass(&s) || s.IsModel())
        return false;
    switch (s.GetAgainst_P()) {
    case agExterior: return !IsChosen(s, TElemEnveloppe::piB_Radiatif);
    case agGround:
    case agUnheated: return true;
    default: return false;
    }
}

// The item computes its terms as IParentSurfaceLossItem says (its class is
// the one that does). The answer depends on the element's dynamic type
// alone: the last type's answer is kept.
bool IsParentSurfaceLossItem(const TElement* e)
{
    static thread_local const std::type_info* lastType = nullptr;
    static thread_local bool lastAnswer = false;
    const std::type_info& type = typeid(*e);
    if (&type != lastType) {
        const auto* item = dynamic_cast<const IParentSurfaceLossItem*>(e);
        lastAnswer = item && &item->ParentSurfaceLossClass() == &e->ElementClass();
        lastType = &type;
    }
    return lastAnswer;
}

}  // namespace

const TLaterMonthsPlanner::TSurfaceFacts& TLaterMonthsPlanner::FactsOf(TElemEnveloppe* s)
{
    // A surface comes before its items: the facts of the last one serve them.
    if (m_facts.Surface == s)
        return m_facts;
    m_facts = TSurfaceFacts();
    m_facts.Surface = s;
    m_facts.Plain = HasPlainMonths(*s) && s->IsWithin(m_zone);
    if (m_facts.Plain) {
        m_facts.Exterior = s->GetAgainst_P() == agExterior;
        // Such a surface takes the zone's temperature (the one it lies in) and
        // the station's outside temperature, as any surface of the zone
        // against no heated zone does.
        m_facts.ZoneAndOutside = s->Zone() == m_zone && s->GetAdjacencyCode() != 9;
    }
    return m_facts;
}

TLaterMonths TLaterMonthsPlanner::Plan(TElement* element)
{
    TLaterMonths plan;
    if (!element || element->IsModel() || !m_zone)
        return plan;
    TElement* parent = element->Parent();
    if (IsPlainSurfaceClass(element)) {
        if (!FactsOf(static_cast<TElemEnveloppe*>(element)).Plain)
            return plan;
        plan.Kind = TLaterMonths::lmSurface;
        plan.Surface = static_cast<TElemEnveloppe*>(element);
    } else if (IsExactly(element, *PlannedClasses().LinearBridge)
               || IsExactly(element, *PlannedClasses().PointBridge)) {
        if (!IsPlainSurfaceClass(parent) || !FactsOf(static_cast<TElemEnveloppe*>(parent)).Plain)
            return plan;
        plan.Kind = TLaterMonths::lmBridge;
        plan.Surface = static_cast<TElemEnveloppe*>(parent);
    } else if (IsExactly(element, *PlannedClasses().Window)) {
        auto* w = static_cast<TElemItemWindow*>(element);
        // Facing the outside (gains e 1, no sunspace), no heating element,
        // a glass factor kept over the months (no mobile shading).
        if (!IsPlainSurfaceClass(parent))
            return plan;
        const TSurfaceFacts& facts = FactsOf(static_cast<TElemEnveloppe*>(parent));
        if (!facts.Plain || !facts.Exterior || w->ParentAgainstForGains() != 0
            || w->GetHeating_Elem() != 0 || !w->KeptGlassFactor(plan.GlassFactor))
            return plan;
        plan.Kind = TLaterMonths::lmWindow;
        plan.Surface = static_cast<TElemEnveloppe*>(parent);
        if (!m_facts.HasPlane) {
            plan.Surface->PlaneSectorAndIncline(m_facts.Sector, m_facts.Incline);
            m_facts.HasPlane = true;
        }
        plan.Sector = m_facts.Sector;
        plan.Incline = m_facts.Incline;
    } else if (IsPlainSurfaceClass(parent) && parent->Parent() == m_zone
               && IsParentSurfaceLossItem(element)) {
        // A door or a roller-shutter box: its parent's b and temperatures, no
        // gain (its parent faces no sunspace). Its loss counts with the losses
        // of its parent's kind, which is the zone's split of the surface when
        // the surface lies in the zone itself; the station is there, as the
        // item's loss asks.
        if (!FactsOf(static_cast<TElemEnveloppe*>(parent)).Plain || !BuildingMeteo(element))
            return plan;
        plan.Kind = TLaterMonths::lmOpaqueItem;
        plan.Surface = static_cast<TElemEnveloppe*>(parent);
    } else {
        return plan;
    }
    plan.H = element->HeatTransferCoefficient();
    plan.B = element->ReductionFactor(m_firstMonth);
    plan.ZoneAndOutside = m_facts.ZoneAndOutside;
    return plan;
}

TLaterMonths PlanLaterMonths(TElement* element, TElement* zone, int firstMonth)
{
    return TLaterMonthsPlanner(zone, firstMonth).Plan(element);
}

void TLaterMonths::TakeSurfaceMonth(TElement* zone, int month, TSurfaceMonth& shared) const
{
    shared.Surface = Surface;
    shared.Month = month;
    shared.HasRadiation = false;
    if (!ZoneAndOutside) {
        shared.Ti = Surface->ZoneTemperatureOfTree(month, zone);
        shared.Te = Surface->AdjacentTemperatureOfTree(month, zone);
        return;
    }
    if (shared.ZoneMonth != month) {
        shared.ZoneTi = Surface->ZoneTemperatureOfTree(month, zone);
        shared.OutsideTe = Surface->AdjacentTemperatureOfTree(month, zone);
        shared.ZoneMonth = month;
    }
    shared.Ti = shared.ZoneTi;
    shared.Te = shared.OutsideTe;
}

void TLaterMonths::TakeRadiation(int month, TSurfaceMonth& shared) const
{
    // The surfaces of a zone lie in one building: one station.
    if (!shared.Station)
        shared.Station = RequireBuildingMeteo(Surface);
    shared.Radiation =
        MonthlySectorRadiation(*shared.Station, month, Sector, Incline, Surface->KeptReading());
    shared.HasRadiation = true;
}
