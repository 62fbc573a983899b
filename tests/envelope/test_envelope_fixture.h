#pragma once
// A small project for the envelope tests: core services, a building with a
// station of known monthly values in a climate library, and stand-in items
// (a window and a door-like opening) whose values the tests set directly.
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemEnvWalls.h"
#include "libraries/uMeteos.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElementFile.h"
#include "uSBEMCustom.h"
#include "zones/uElemZone.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A window as the zone and the surface read it: opening area, g, fractions,
// shaded fraction, H and gain set by the test.
class TEnvTestWindow : public TElemItem, public IZoneWindow {
    HV_ELEMENT_CLASS(TEnvTestWindow, TElemItem, eltElemItemWindow)
public:
    double GetOpeningArea() const override { return Opening; }
    double GetG() const override { return G; }
    double FrameFraction() const override { return Frame; }
    double CurtainFraction() const override { return Curtain; }
    double ShadingLoss(int) override { return Shading; }
    double HeatTransferCoefficient() override { return H; }
    double ReductionFactor(int) override { return B; }
    double MonthlySolarGain(int month) override { return Gain ? Gain(month) : 0; }
    double Opening = 0;
    double G = 0;
    double Frame = 0;
    double Curtain = 0;
    double Shading = 0;
    double H = 0;
    double B = 1;
    std::function<double(int)> Gain;
protected:
    TEnvTestWindow() = default;
};
inline HV_DEFINE_ELEMENT_CLASS(TEnvTestWindow, TElemItem)

// An item whose opening differs from its Area_B (a door: area x count).
class TEnvTestDoor : public TElemItem, public IEnvelopeOpening {
    HV_ELEMENT_CLASS(TEnvTestDoor, TElemItem, eltElemItemDoor)
public:
    double GetOpeningArea() const override { return GetArea_B() * Count; }
    double Count = 1;
protected:
    TEnvTestDoor() = default;
};
inline HV_DEFINE_ELEMENT_CLASS(TEnvTestDoor, TElemItem)

// Stands in for kinds of other units when only the kind matters (a
// particular surface, a roller-shutter box): it writes one SBEM object.
template <TElementType Type>
class TEnvTestItem : public TElemItem {
public:
    static const TElementClass& StaticClass()
    {
        static const TElementClass cls{"TEnvTestItem", Type, &TElemItem::StaticClass(),
                                       []() -> TElement* { return new TEnvTestItem(); }};
        return cls;
    }
    const TElementClass& ElementClass() const override { return StaticClass(); }
    TElementType ElementType() const override { return Type; }
    void WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&) override
    {
        writer.BeginObject(0, this, QString());
    }
protected:
    TEnvTestItem() = default;
};

// The key lines an element writes for itself (its block without the BEGIN
// and END lines), ready to be read back.
inline QStringList BlockKeyLines(TElement* element)
{
    TBlockWriter writer;
    element->WriteBlock(writer, 0, false);
    QStringList lines;
    for (const QString& line : writer.Lines())
        if (!line.startsWith(QStringLiteral("BEGIN")) && line != QStringLiteral("END"))
            lines.append(line);
    return lines;
}

class EnvelopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCore(&core);
        auto station = std::make_unique<TMeteo>();
        station->Altitude = 500;
        for (int m = 1; m <= 12; ++m) {
            station->Te_Mth[static_cast<std::size_t>(m)] = 0;
            station->GH_Mth[static_cast<std::size_t>(m)] = 100;
            station->GS_Mth[static_cast<std::size_t>(m)] = 180;
            station->GE_Mth[static_cast<std::size_t>(m)] = 90;
            station->GW_Mth[static_cast<std::size_t>(m)] = 90;
            station->GN_Mth[static_cast<std::size_t>(m)] = 40;
        }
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
        EnvelopeVariation() = TEnvelopeVariation();
        SetEnvelopeLibraries(nullptr, nullptr);
        SetCore(nullptr);
    }

    template <class T> T* Make(TElement* parent, const QString& name)
    {
        return TElement::Create<T>(parent, name);
    }

    // A wall of the given area with a fixed U.
    TElemEnvWalls* Wall(TElement* parent, const QString& name, double area, double u)
    {
        auto* w = Make<TElemEnvWalls>(parent, name);
        w->SetArea_B(area, false, false, false);
        w->SetU_Value(u, false, false, false);
        return w;
    }

    TCoreServices core;
    TMeteoList climates;
    TMeteo* meteo = nullptr;
    TElemBuilding* building = nullptr;
};
