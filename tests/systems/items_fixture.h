/*
 * Builds on the envelope fixture a heated zone with a facade wall, a 50 m2 roof and a 50 m2 floor,
 * plus a glazing library holding one entry of U 0.8 that becomes the default glazing. The helpers
 * create particular surfaces, doors and isolated walls under any parent and return the raw
 * pointers from Make. SetUp hands the library to the isolated-wall code through a global setter,
 * and TearDown clears it before the base teardown.
 */
#pragma once
// The project the item tests share: the envelope project (building, station
// "Testville" with outdoor 0 degrees in every month) with a heated zone, a
// wall, a roof and a floor against the outside, and a glazing library.
#include "../envelope/test_envelope_fixture.h"

#include "envelope/uElemEnvWalls.h"
#include "libraries/uGlazings.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemIsolatedWall.h"
#include "systems/uElemItemPartSurf.h"
#include "systems/uElemItemStoreBox.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

class ItemsTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        zone = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
        wall = Wall(zone, QStringLiteral("Facade"), 20, 0.3);
        roof = Make<TElemEnvRoof>(zone, QStringLiteral("Toit"));
        roof->SetArea_B(50, false, false, false);
        floor = Make<TElemEnvFloor>(zone, QStringLiteral("Dalle"));
        floor->SetArea_B(50, false, false, false);
        glazing = AddGlazing(QStringLiteral("{11111111-0000-0000-0000-000000000001}"), 0.8);
        // Isolated walls look up their glazing through this global library, so any test that
        // creates one needs SetUp to have run first.
        SetIsolatedWallGlazingLibrary(&glazings);
    }

    void TearDown() override
    {
        // Cleared here because the glazings member is destroyed with the fixture, and a pointer
        // left registered would outlive it.
        SetIsolatedWallGlazingLibrary(nullptr);
        EnvelopeTest::TearDown();
    }

    // The list takes ownership under the id as key. The returned pointer stays valid while the
    // list holds the entry. Gg and Gp default to 0.5 and 0.6.
    TGlazing* AddGlazing(const QString& id, double u, double gg = 0.5, double gp = 0.6)
    {
        auto g = std::make_unique<TGlazing>(&glazings);
        g->uqID = id;
        g->U = u;
        g->Gg = gg;
        g->Gp = gp;
        TGlazing* raw = g.get();
        glazings.AddObject(id, std::move(g));
        return raw;
    }

    void SetCalcType(int calcType) { building->SetNormForCalculus(calcType, false, false, false); }

    // A particular surface with a fixed U and no heating element.
    TElemItemPartSurf* PartSurf(TElement* parent, double area, double u = 0.3)
    {
        auto* s = Make<TElemItemPartSurf>(parent, QStringLiteral("S"));
        s->SetArea_B(area, false, false, false);
        s->SetU_Value(u, false, false, false);
        s->SetHeating_Elem(0, false, false, false);
        return s;
    }

    TElemItemDoor* Door(TElement* parent, double area, int count, double u = 2)
    {
        auto* d = Make<TElemItemDoor>(parent, QStringLiteral("D"));
        d->SetArea_B(area, false, false, false);
        d->SetNbObjects(count, false, false, false);
        d->SetU_Value(u, false, false, false);
        return d;
    }

    TElemItemIsolatedWall* IsolatedWall(TElement* parent, double area)
    {
        auto* t = Make<TElemItemIsolatedWall>(parent, QStringLiteral("T"));
        t->SetArea_B(area, false, false, false);
        // Uses the fixture's U 0.8 glazing, not one passed in.
        t->SetGlazing(glazing, false, false, false);
        return t;
    }

    TElemZoneHeated* zone = nullptr;
    TElemEnvWalls* wall = nullptr;
    TElemEnvRoof* roof = nullptr;
    TElemEnvFloor* floor = nullptr;
    TGlazingList glazings;
    TGlazing* glazing = nullptr;
};
