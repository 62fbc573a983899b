#pragma once
// A generator of plain projects of many heated zones for the benchmarks.
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWindow.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"

#include <vector>

namespace bench {

// Heated zones of two storeys, each with walls carrying two windows and a
// bridge, a roof and a floor on the ground: 1 + 4 x wallsPerZone + 2 elements
// per zone. Wall areas run 30, 31, ... through wallAreaSteps values by zone.
inline std::vector<TElemZoneHeated*> AddGeneratedZones(TElemBuilding& building, int zones, int wallsPerZone,
                                                       int wallAreaSteps = 7)
{
    std::vector<TElemZoneHeated*> added;
    for (int z = 0; z < zones; ++z) {
        auto* zone = TElement::Create<TElemZoneHeated>(&building, QStringLiteral("Zone %1").arg(z));
        zone->SetALevelsArea_B(RealArray({150, 150}), false, false, false);
        zone->SetAlevelsHeight(RealArray({2.7, 2.7}), false, false, false);
        zone->SetInt_Temp(20, false, false, false);
        zone->SetCapa_Th(300, false, false, false);
        for (int w = 0; w < wallsPerZone; ++w) {
            auto* wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Mur %1").arg(w));
            wall->SetArea_B(30 + z % wallAreaSteps, false, false, false);
            wall->SetU_Value(0.25, false, false, false);
            wall->SetOrientation(90.0 * (w % 4), false, false, false);
            for (int k = 0; k < 2; ++k) {
                auto* window = TElement::Create<TElemItemWindow>(wall, QStringLiteral("F%1").arg(k));
                window->SetArea_B(2.4, false, false, false);
            }
            auto* bridge = TElement::Create<TElemItemThermLin>(wall, QStringLiteral("Pont"));
            bridge->SetLength(6, false, false, false);
            bridge->SetU_Value_Lin(0.1, false, false, false);
        }
        auto* roof = TElement::Create<TElemEnvRoof>(zone, QStringLiteral("Toit"));
        roof->SetArea_B(150, false, false, false);
        roof->SetU_Value(0.18, false, false, false);
        auto* floor = TElement::Create<TElemEnvFloor>(zone, QStringLiteral("Dalle"));
        floor->SetArea_B(150, false, false, false);
        floor->SetU_Value(0.3, false, false, false);
        floor->SetAgainst_P(agGround, false, false, false);
        floor->SetGroundCalc(1, false, false, false);
        floor->SetPerimeter(50, false, false, false);
        added.push_back(zone);
    }
    return added;
}

} // namespace bench
