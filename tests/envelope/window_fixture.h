#pragma once
// Windows and window collectors on the south wall of a heated zone, with a
// glazing library of four glazings. The station of the envelope fixture
// (outdoor 0 °C in every month) gets 200 MJ/m2 on the south facade in
// January and 300 MJ/m2 in March.
#include "test_envelope_fixture.h"

#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

#include <memory>

class WindowTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        meteo->GS_Mth[1] = 200;
        meteo->GS_Mth[3] = 300;
        // Gp 0.6 / Gg 0.55: g 0.54 under SIA 380/1, 0.55 under EN 13790.
        clear = AddGlazing(QStringLiteral("{0D6C1F5E-0000-4000-8000-000000000001}"),
                           QStringLiteral("Double 1.1"), 0.55, 0.6, 1.1, 0.8);
        single = AddGlazing(QStringLiteral("{0D6C1F5E-0000-4000-8000-000000000002}"),
                            QStringLiteral("Simple 2.8"), 0.75, 0.8, 2.8, 0.9);
        inner = AddGlazing(QStringLiteral("{0D6C1F5E-0000-4000-8000-000000000003}"),
                           QStringLiteral("Double 1.3"), 0.6, 0.7, 1.3, 0.78);
        fallback = AddGlazing(QStringLiteral("{433E0CD6-4041-405F-A778-90076EC7A0DB}"),
                              QStringLiteral("Standard"), 0.5, 0.55, 2.0, 0.7);
        SetItemGlazingLibrary(&glazings);

        zone = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
        wall = Wall(zone, QStringLiteral("Sud"), 20, 0.3);   // exterior, south, vertical
    }

    void TearDown() override
    {
        GlazingVariation() = TGlazingVariation();
        SetItemGlazingLibrary(nullptr);
        EnvelopeTest::TearDown();
    }

    TGlazing* AddGlazing(const QString& id, const QString& name, double gg, double gp, double u,
                         double light)
    {
        auto g = std::make_unique<TGlazing>(&glazings);
        g->uqID = id;
        g->SetAllNames(name);
        g->Gg = gg;
        g->Gp = gp;
        g->U = u;
        g->TLum = light;
        g->Type = gtWindow;
        TGlazing* raw = g.get();
        glazings.AddObject(id, std::move(g));
        return raw;
    }

    // The window of the worked examples: 2 m2 of the 1.1 glazing, frame 0.3
    // with U 1.9, no edge, constant shading 0.2.
    TElemItemWindow* Window(TElement* parent, const QString& name = QStringLiteral("F1"))
    {
        auto* w = Make<TElemItemWindow>(parent, name);
        w->SetArea_B(2, false, false, false);
        w->SetU_Value_Lin(0, false, false, false);
        w->SetShading(shConstant, false, false, false);
        w->SetGlazing(clear, false, false, false);
        return w;
    }

    // A collector of 1 m2: inner glazing g 0.63, outer 0.72 (SIA 380/1), the
    // default frames, absorption and shading, an air flow of 50 m3/h.
    TElemItemWinColl* Collector(TElement* parent, const QString& name = QStringLiteral("C1"))
    {
        auto* c = Make<TElemItemWinColl>(parent, name);
        c->SetArea_B(1, false, false, false);
        c->SetAir_Flow_E(50, false, false, false);
        c->SetGlazing(inner, false, false, false);
        c->SetGlazing2(single, false, false, false);
        return c;
    }

    void SetCalcType(int calcType)
    {
        building->SetNormForCalculus(calcType, false, false, false);
    }

    TGlazingList glazings;
    TGlazing* clear = nullptr;
    TGlazing* single = nullptr;
    TGlazing* inner = nullptr;
    TGlazing* fallback = nullptr;
    TElemZoneHeated* zone = nullptr;
    TElemEnvWalls* wall = nullptr;
};
