#pragma once
// The zone fixture with the zone calculations installed, stand-ins for a
// window (H and solar gain set by the test) and a solar collector, and
// helpers for roofs and floors.
#include "zone_fixture.h"

#include "envelope/uElemEnvWalls.h"
#include "uElemItem.h"
#include "zones/uHeatedZoneData.h"

#include <cmath>
#include <functional>

// The utilisation function of the gains written out plainly, for values
// where it is well conditioned.
inline double PlainUtilisation(double gamma, double a)
{
    if (gamma == 1)
        return a / (a + 1);
    return (1 - std::pow(gamma, a)) / (1 - std::pow(gamma, a + 1));
}

// A window whose H, b, monthly loss and solar gain the test sets.
class TBalTestWindow : public TElemItem, public IZoneWindow {
    HV_ELEMENT_CLASS(TBalTestWindow, TElemItem, eltElemItemWindow)
public:
    double GetOpeningArea() const override { return Opening; }
    double GetG() const override { return 0.5; }
    double FrameFraction() const override { return 0; }
    double CurtainFraction() const override { return 0; }
    double ShadingLoss(int) override { return 0; }
    double HeatTransferCoefficient() override { return H; }
    double ReductionFactor(int) override { return 1; }
    double MeanReductionFactor() override { return 1; }
    double MonthlySolarGain(int month) override { return Gain ? Gain(month) : 0; }
    double MonthlyLoss(int month, TElement*) override { return Loss ? Loss(month) : 0; }
    double Opening = 0;
    double H = 0;
    std::function<double(int)> Gain;
    std::function<double(int)> Loss;
protected:
    TBalTestWindow() = default;
};
inline HV_DEFINE_ELEMENT_CLASS(TBalTestWindow, TElemItem)

// A solar collector: gains, losses and an H, and it claims a boundary kind,
// so that a test sees which of them the balance counts.
class TBalTestCollector : public TElemSystem {
    HV_ELEMENT_CLASS(TBalTestCollector, TElemSystem, eltElemSolarCaptor)
public:
    double MonthlySolarGain(int) override { return 50; }
    double MonthlyLoss(int, TElement*) override { return 30; }
    double HeatTransferCoefficient() override { return 10; }
    double ReductionFactor(int) override { return 1; }
    int BoundaryKind(const TElement*) override { return 3; }
    double MonthlyWallLoss(int, TElement*) override { return 30; }
protected:
    TBalTestCollector() = default;
};
inline HV_DEFINE_ELEMENT_CLASS(TBalTestCollector, TElemSystem)

class BalanceTest : public ZoneTest {
protected:
    void SetUp() override
    {
        ZoneTest::SetUp();
        InstallHeatedZoneCalculations();
    }

    template <class T>
    static T* Surface(TElement* zone, const QString& name, double area, double u)
    {
        auto* s = TElement::Create<T>(zone, name);
        s->SetArea_B(area, false, false, false);
        s->SetU_Value(u, false, false, false);
        return s;
    }

    static TBalTestWindow* GainWindow(TElement* surface, double opening, double h,
                                      std::function<double(int)> gain)
    {
        auto* w = TElement::Create<TBalTestWindow>(surface, QStringLiteral("Fenêtre"));
        w->Opening = opening;
        w->H = h;
        w->Gain = std::move(gain);
        return w;
    }

    static void SetTemperature(TElemZoneHeated* zone, double t)
    {
        zone->SetInt_Temp(t, false, false, false);
    }
};
