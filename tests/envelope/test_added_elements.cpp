// Every element kind as the element windows add it (with the values its
// window asks the user to enter: areas, levels, glazings, lengths, links)
// passes its checks under every
// calculation type it is offered for: the defaults of a kind never make its
// own check fail, which would block the results.
#include "window_fixture.h"

#include "envelope/uElemItemTherm.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemIsolatedWall.h"
#include "systems/uElemItemPartSurf.h"
#include "systems/uElemItemStoreBox.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSolarStock.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"
#include "uNormTables.h"

#include <functional>

namespace {

// Adds nothing to WindowTest; it only gives these tests their own suite name over that fixture's
// zone, wall, building and glazings.
class AddedElementTest : public WindowTest {};

TEST_F(AddedElementTest, EveryKindAddedWithItsDefaultsPassesItsChecks)
{
    // Gives the zone one level (area 100, height 2.5) and a floor of the same area before any case
    // runs, so every element below is added to a zone whose values have been entered, as a window
    // would require.
    zone->SetALevelsArea_B(RealArray({100}), false, false, false);
    zone->SetAlevelsHeight(RealArray({2.5}), false, false, false);
    // This floor is the parent of the particular surface case further down.
    auto* floor = Make<TElemEnvFloor>(zone, QStringLiteral("Dalle"));
    floor->SetArea_B(100, false, false, false);

    // Kinds of use a glazing library entry may have besides windows.
    TGlazing* translucent = AddGlazing(QStringLiteral("{0D6C1F5E-0000-4000-8000-000000000011}"),
                                       QStringLiteral("Capillaire"), 0.5, 0.55, 0.8, 0.6);
    // The type is changed after AddGlazing so these entries count as library kinds other than
    // windows. The insulated wall part takes translucent, and the solar collector takes cover as
    // its collector type.
    translucent->Type = gtTranslucentInsulation;
    TGlazing* cover = AddGlazing(QStringLiteral("{0D6C1F5E-0000-4000-8000-000000000012}"),
                                 QStringLiteral("Capteur plan"), 0.8, 0.8, 3.5, 0.9);
    cover->Type = gtCollector;
    // The hot-water system must exist before the collector case runs, because the collector stores
    // its Guid.
    auto* hotWater = Make<TElemSysHotWater>(building, QStringLiteral("ECS"));

    // Each kind as added, with what its window asks the user to enter.
    using Add = std::function<TElement*()>;
    // The static_cast assumes a TElemItem. It is used only on the door, store box, insulated wall
    // part and particular surface, each of which is given area 2.
    auto withArea = [](TElement* e) {
        static_cast<TElemItem*>(e)->SetArea_B(2, false, false, false);
        return e;
    };
    const struct {
        const char* kind;
        Add add;
    } cases[] = {
        {"heated zone",
         [&] {
             // The added heated zone gets levels of its own (area 80, height 2.5) rather than
             // relying on the fixture's zone.
             auto* z = TElement::CreateNew<TElemZoneHeated>(building);
             z->SetALevelsArea_B(RealArray({80}), false, false, false);
             z->SetAlevelsHeight(RealArray({2.5}), false, false, false);
             return z;
         }},
        {"attic", [&] { return TElement::CreateNew<TElemZoneRoof>(building); }},
        {"sunspace", [&] { return TElement::CreateNew<TElemZoneSerre>(building); }},
        {"unheated zone", [&] { return TElement::CreateNew<TElemZoneNotHeated>(building); }},
        {"double-skin facade", [&] { return TElement::CreateNew<TElemZoneDblSkin>(building); }},
        {"basement", [&] { return TElement::CreateNew<TElemZoneBassment>(building); }},
        {"wall",
         [&] {
             auto* w = TElement::CreateNew<TElemEnvWalls>(zone);
             w->SetArea_B(20, false, false, false);
             return w;
         }},
        {"roof",
         [&] {
             auto* r = TElement::CreateNew<TElemEnvRoof>(zone);
             r->SetArea_B(50, false, false, false);
             return r;
         }},
        {"floor",
         [&] {
             auto* f = TElement::CreateNew<TElemEnvFloor>(zone);
             f->SetArea_B(50, false, false, false);
             return f;
         }},
        {"window",
         [&] {
             auto* w = TElement::CreateNew<TElemItemWindow>(wall);
             w->SetArea_B(2, false, false, false);
             w->SetGlazing(clear, false, false, false);
             return w;
         }},
        {"window collector",
         [&] {
             // A window collector needs an air flow and two glazings: inner as its first glazing
             // and single as its second.
             auto* c = TElement::CreateNew<TElemItemWinColl>(wall);
             c->SetArea_B(1, false, false, false);
             c->SetAir_Flow_E(50, false, false, false);
             c->SetGlazing(inner, false, false, false);
             c->SetGlazing2(single, false, false, false);
             return c;
         }},
        {"door", [&] { return withArea(TElement::CreateNew<TElemItemDoor>(wall)); }},
        {"store box", [&] { return withArea(TElement::CreateNew<TElemItemStoreBox>(wall)); }},
        {"insulated wall part",
         [&] {
             auto* i = TElement::CreateNew<TElemItemIsolatedWall>(wall);
             i->SetGlazing(translucent, false, false, false);
             return withArea(i);
         }},
        {"particular surface",
         [&] { return withArea(TElement::CreateNew<TElemItemPartSurf>(floor)); }},
        {"linear thermal bridge",
         [&] {
             auto* b = TElement::CreateNew<TElemItemThermLin>(wall);
             b->SetLength(4, false, false, false);
             b->SetU_Value_Lin(0.1, false, false, false);
             return b;
         }},
        {"point thermal bridge",
         [&] {
             auto* b = TElement::CreateNew<TElemItemThermPt>(wall);
             b->SetNbThermalPtBriges(3, false, false, false);
             b->SetU_Value_Pt(0.05, false, false, false);
             return b;
         }},
        {"solar collector",
         [&] {
             auto* c = TElement::CreateNew<TElemSolarCaptor>(building);
             c->SetArea_B(6, false, false, false);
             c->SetCollectorType(cover, false, false, false);
             // The link to the hot-water system is written through the generic setter. The
             // property index is found by the key SBEMSESDHW, and the value is the system's Guid
             // wrapped in a Variant.
             c->SetValue(c->PropertyIndex(QStringLiteral("SBEMSESDHW")), Variant(hotWater->Guid()),
                         false, false, false);
             return c;
         }},
        {"solar storage",
         [&] {
             auto* st = TElement::CreateNew<TElemSolarStock>(building);
             st->SetVolume_net(0.5, false, false, false);
             st->SetThickness(0.1, false, false, false);
             // The storage is linked to the fixture's zone, as its window asks for a place.
             st->SetLink(zone);
             return st;
         }},
        {"hot-water system", [&] { return TElement::CreateNew<TElemSysHotWater>(building); }},
        {"HVAC system", [&] { return TElement::CreateNew<TElemSysHVAC>(building); }},
        {"photovoltaics",
         [&] {
             auto* pv = TElement::CreateNew<TElemSysPhotoV>(building);
             pv->SetArea_B(12, false, false, false);
             return pv;
         }},
        {"wind turbine",
         [&] {
             auto* wt = TElement::CreateNew<TElemSysWind>(building);
             wt->SetSBEMWindDiameter(2, false, false, false);
             wt->SetSBEMWindHub(10, false, false, false);
             wt->SetSBEMWindPower(2, false, false, false);
             return wt;
         }},
        {"combined heat and power", [&] { return TElement::CreateNew<TElemSysCHP>(building); }},
    };
    for (const auto& c : cases) {
        TElement* element = c.add();
        // The test stops at the first null creation, since every later line dereferences element.
        ASSERT_NE(element, nullptr) << c.kind;
        // Families is a bit mask of the calculation families in which this kind is offered.
        const unsigned families = ElementInfo(element->ElementType()).Families;
        for (int calcType = 0; calcType < NormTypeCount; ++calcType) {
            // A calculation type is checked only if its family's bit is set. For example, if
            // NormFamilies[calcType] is 2, bit value 4 must be present in families, otherwise that
            // type is skipped.
            if (!(families & (1u << NormFamilies[calcType])))
                continue;
            // The project's calculation type is set before Check, so the element is checked in the
            // same state the results would use.
            SetCalcType(calcType);
            QStringList errors;
            // Check returns 0 when the element passes. Any errors it collects are joined with "; "
            // into the failure message, alongside the kind and the type number.
            EXPECT_EQ(element->Check(calcType, &errors), 0)
                << c.kind << ", calculation type " << calcType << ": "
                << errors.join(QStringLiteral("; ")).toStdString();
        }
        // Each element is deleted before the next case is added, so no case is checked beside an
        // element left over from an earlier one.
        delete element;
    }
}

} // namespace
