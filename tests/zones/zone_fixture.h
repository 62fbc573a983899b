#pragma once
// A small project for the zone tests: core services, a climate library with one
// station of known values, a building on that station, and helpers that make
// heated zones with levels, surfaces and stand-in windows.
//
// The station "Testville": altitude 500 m, every monthly mean outdoor
// temperature kStationTe (so the annual mean is kStationTe too), design
// temperature -8 °C. The building starts under calculation type 0 (SIA 380/1
// comparison) at its default altitude of 500 m.
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemEnvWalls.h"
#include "libraries/uMeteos.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElementFile.h"
#include "zones/uElemZone.h"
#include "zones/uElemZoneHeated.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

#ifndef HV_ZONE_FIXTURE_PRINT_QSTRING
#define HV_ZONE_FIXTURE_PRINT_QSTRING
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

// A window as the zone reads it: opening area, g, fractions and shaded
// fraction set by the test.
class TZoneTestWindow : public TElemItem, public IZoneWindow {
    HV_ELEMENT_CLASS(TZoneTestWindow, TElemItem, eltElemItemWindow)
public:
    double GetOpeningArea() const override { return Opening; }
    double GetG() const override { return G; }
    double FrameFraction() const override { return Frame; }
    double CurtainFraction() const override { return Curtain; }
    double ShadingLoss(int) override { return Shading; }
    double Opening = 0;
    double G = 0;
    double Frame = 0;
    double Curtain = 0;
    double Shading = 0;
protected:
    TZoneTestWindow() = default;
};
inline HV_DEFINE_ELEMENT_CLASS(TZoneTestWindow, TElemItem)

class ZoneTest : public ::testing::Test {
protected:
    static constexpr double kStationTe = 6.0;

    void SetUp() override
    {
        m_previousCore = Core();
        m_previousServices = TElemZoneHeated::Services();
        SetCore(&core);
        auto station = std::make_unique<TMeteo>();
        station->Altitude = 500;
        station->Te_min = -8;
        for (int m = 1; m <= 12; ++m)
            station->Te_Mth[static_cast<std::size_t>(m)] = kStationTe;
        meteo = station.get();
        climates.AddObject(QStringLiteral("Testville"), std::move(station));
        core.SetStationLibrary(climates.StationLibrary());
        SetEnvelopeLibraries(nullptr, &climates);
        building = TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Projet"));
        building->SetStation(QStringLiteral("Testville"), false, false, false);
        core.SetBuilding(building);
    }

    void TearDown() override
    {
        core.SetBuilding(nullptr);
        delete building;
        building = nullptr;
        VentilationVariation() = TVentilationVariation();
        TElemZoneHeated::SetServices(m_previousServices);
        SetEnvelopeLibraries(nullptr, nullptr);
        core.SetStationLibrary(nullptr);
        SetCore(m_previousCore);
    }

    void SetCalcType(int calcType)
    {
        building->SetNormForCalculus(calcType, false, false, false);
    }

    static Variant List(std::initializer_list<double> values) { return RealArray(values); }

    // A heated zone of the building with the given levels (areas [m2] and
    // storey heights [m], index by index).
    TElemZoneHeated* HeatedZone(const QString& name, std::initializer_list<double> areas,
                                std::initializer_list<double> heights)
    {
        auto* zone = TElement::Create<TElemZoneHeated>(building, name);
        zone->SetALevelsArea_B(List(areas), false, false, false);
        zone->SetAlevelsHeight(List(heights), false, false, false);
        return zone;
    }

    // A wall of a zone with the given area.
    static TElemEnvWalls* Wall(TElement* zone, const QString& name, double area)
    {
        auto* w = TElement::Create<TElemEnvWalls>(zone, name);
        w->SetArea_B(area, false, false, false);
        return w;
    }

    // A window of a surface with the given opening area and g.
    static TZoneTestWindow* Window(TElement* surface, const QString& name, double opening,
                                   double g)
    {
        auto* w = TElement::Create<TZoneTestWindow>(surface, name);
        w->Opening = opening;
        w->G = g;
        return w;
    }

    // The key lines that WriteProperties gives for an element.
    static QStringList KeyLines(TElement& element)
    {
        TBlockWriter w;
        element.WriteProperties(QStringLiteral("  "), w);
        return w.Lines();
    }

    // The keys of those lines, in order.
    static QStringList Keys(TElement& element)
    {
        QStringList keys;
        for (const QString& line : KeyLines(element))
            keys << line.section(QLatin1Char('='), 0, 0).trimmed();
        return keys;
    }

    // A heated zone read from key lines as the project reader hands them over
    // (no parent, no model).
    static std::unique_ptr<TElemZoneHeated> ReadZone(const QStringList& keyLines)
    {
        QStringList lines{QStringLiteral("  Name             = Lue")};
        lines += keyLines;
        lines += QStringLiteral("END");
        TBlockReader reader(lines, 2, QStringLiteral("test.bld"));
        return std::unique_ptr<TElemZoneHeated>(static_cast<TElemZoneHeated*>(
            TElement::CreateFromFile(TElemZoneHeated::StaticClass(), nullptr, reader, nullptr)));
    }

    TCoreServices core;
    TMeteoList climates;
    TMeteo* meteo = nullptr;
    TElemBuilding* building = nullptr;

private:
    TCoreServices* m_previousCore = nullptr;
    TZoneHeatedServices m_previousServices;
};
