#pragma once
// The project the solar tests share: the envelope project (building, station
// "Testville", outdoor 0 degrees in every month) whose horizontal radiation is
// 3 MJ/m2 a day in every month, so that every third of a month gets a third
// of the month's total; a heated zone at 20 degrees; a glazing library with a
// collector type (a = 0.3, b = 0.2); both solar kinds registered.
#include "../envelope/test_envelope_fixture.h"

#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSolarStock.h"
#include "uNormTables.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

#include <utility>
#include <vector>

// An editor stand-in that counts its reloads.
class TCountingEditor : public IElementEditor {
public:
    explicit TCountingEditor(int* loads) : m_loads(loads) {}
    void BringToFront() override {}
    void LoadFromElement() override { ++*m_loads; }
    void RefreshCaption() override {}
    void UpdateControls() override {}
    void AddChildItem(TElement*) override {}
    void CloseEditor() override {}
    void ElementDestroyed() override { delete this; }
private:
    int* m_loads;
};

class SolarTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        for (const TElementClass* cls : {&TElemSolarCaptor::StaticClass(), &TElemSolarStock::StaticClass()})
            m_saved.emplace_back(cls->Type, RegisterElementClass(cls));
        for (int m = 1; m <= 12; ++m)
            meteo->GH_Mth[static_cast<std::size_t>(m)] = 3 * MonthDays[m];
        zone = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
        type = AddGlazing(QStringLiteral("{22222222-0000-0000-0000-000000000001}"), 0.3, 0.2);
        SetItemGlazingLibrary(&glazings);
    }

    void TearDown() override
    {
        SetItemGlazingLibrary(nullptr);
        EnvelopeTest::TearDown();
        for (const auto& [kind, cls] : m_saved)
            SetKindClass(kind, cls);
    }

    // A library entry whose Gg and U are the efficiency curve's a and b.
    TGlazing* AddGlazing(const QString& id, double a, double b)
    {
        auto g = std::make_unique<TGlazing>(&glazings);
        g->uqID = id;
        g->Gg = a;
        g->U = b;
        g->Type = 4;
        TGlazing* raw = g.get();
        glazings.AddObject(id, std::move(g));
        return raw;
    }

    // A horizontal collector of 10 m2 with the collector type: 5.6 m2 net
    // (shaded fraction 0.2, frame 0.3), 31 MJ/m2 in each third of January.
    TElemSolarCaptor* Collector(const QString& name = QStringLiteral("Capteur"))
    {
        auto* c = Make<TElemSolarCaptor>(building, name);
        c->SetArea_B(10, false, false, false);
        c->SetIncline(0, false, false, false);
        c->SetCollectorType(type, false, false, false);
        return c;
    }

    // A 1 m3 tank (C = 4.18 MJ/K) between 20 and 60 degrees (Qmax = 167.2 MJ)
    // in the heated zone, without insulation data (UA 0).
    TElemSolarStock* Stock()
    {
        auto* s = Make<TElemSolarStock>(building, QStringLiteral("Stock"));
        s->SetVolume_net(1, false, false, false);
        s->SetLink(zone);
        return s;
    }

    std::vector<std::pair<TElementType, const TElementClass*>> m_saved;
    TElemZoneHeated* zone = nullptr;
    TGlazingList glazings;
    TGlazing* type = nullptr;
};
