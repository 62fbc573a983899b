// The sample house examples/Maison.bld, opened through the data module as the
// program opens it (sample libraries beside a temporary program folder), and
// calculated under SIA 380/1 (with its own values and as the proof with the
// standard values), EN 13790 and the Italian method: its January
// balance, its season and its design heating power against an independent
// working of the same house (data/maison-working.py, its output kept in
// data/maison-working.md), within 0.1 %.
//
// The house: one heated zone of two storeys (76.5 m2 x 2.6 m and 2.5 m,
// Capa_Th 300, 20 °C, 0.3 m3/(h m2) of outdoor air, 100 MJ/(m2 a) of
// electricity x 0.7), four walls of U 0.17 from their layers, a roof of 0.14,
// a floor on the ground of 0.22 (EN ISO 13370: b 0.7704), five window types
// (glazing U 1.1, g 0.57 / 0.63 at normal incidence, 15 % shaded), a door and
// a balcony slab bridge, on the sample station "Lausanne" at 495 m.
#include "../shell/ShellFixture.h"

#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"
#include "zones/uPostCalculSIA380.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

// Figures of the working, per calculation type.
struct TMaisonFigures {
    const char* what;
    int calcType;
    double sre, tauJanuary;
    // January balance [MJ], H [W/K], eta of the balance
    double gains, losses, qv, wall, roof, floor, h, eta, qh;
    // January of the post-calculation, per m2
    double janQh, janEta;
    // Season per m2
    double wau, wis, wto, wpa, wpe, wpr, wpt, wpf, qg, wet, wef, wec, wec2;
    // Design heating power
    double teDesign, hVentilation, hTie, hTig, hOpenings, phiTotal, phiWater;
};

const TMaisonFigures kFigures[] = {
    {"SIA 380/1", 0, 153, 187.762455,
     1721.605798, 4113.809630, 730.904572, 1185.793676, 533.553350, 645.974647, 82.576374,
     0.799993, 2736.537174,
     17.886274, 0.799956,
     77.432891, 172.283443, 164.310275, 29.193167, 47.361960, 25.800968, 21.310733, 40.643448,
     0.50, 0.8, 96, 0, 0,
     -7, 34.2, 54.9, 7.0, 23.375920, 2594.7, 0},
    // The proof: the standard values of category 2 (the value set the report
    // gives the zone): 0.7 m3/(h m2), 60 m2 a person, 80 x 0.7 MJ/m2 of
    // electricity, 50 MJ/m2 of hot water.
    {"SIA 380/1 proof", 1, 153, 187.762455,
     1778.729711, 5088.349059, 1705.444001, 1185.793676, 533.553350, 645.974647, 102.138274,
     0.799999, 3665.366713,
     23.957217, 0.799950,
     108.914752, 176.679443, 203.234498, 68.117390, 47.361960, 25.800968, 21.310733, 40.643448,
     0.53, 0.8, 136, 50, 62,
     -7, 34.2, 54.9, 7.0, 23.375920, 2594.7, 243},
    {"EN 13790", 4, 153, 187.762455,
     1725.902038, 4113.809630, 730.904572, 1185.793676, 533.553350, 645.974647, 82.576374,
     0.999995, 2387.915564,
     15.607599, 0.999968,
     55.345988, 172.824626, 164.310275, 29.193167, 47.361960, 25.800968, 21.310733, 40.643448,
     0.63, 0.8, 69, 0, 0,
     -7, 14.7, 54.9, 6.7, 23.375920, 2060.1, 0},
    {"Italy", 5, 130.05, 159.598087,
     1725.902038, 4113.809630, 730.904572, 1185.793676, 533.553350, 645.974647, 82.576374,
     0.999976, 2387.948321,
     18.361881, 0.999968,
     65.112927, 203.323089, 193.306206, 34.344902, 55.719952, 30.354080, 25.071450, 47.815821,
     0.63, 0.759416, 85, 0, 0,
     -7, 14.7, 54.9, 6.7, 23.375920, 2060.1, 0},
};

// January loss of the five window types [MJ], the same in every family.
constexpr double kWindowsJanuary = 1017.583385;

void PrintTo(const TMaisonFigures& f, std::ostream* os) { *os << f.what; }

// Within 0.1 % of the working.
#define EXPECT_WORKING(actual, expected) \
    EXPECT_NEAR((actual), (expected), 1e-3 * std::abs(expected) + 1e-9) << #actual

class MaisonTest : public ShellTest, public ::testing::WithParamInterface<TMaisonFigures> {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        testsupport::CopySampleLibraries(dir.path());
        TdmHelvora& dm = Module();
        ASSERT_EQ(dm.LoadLibraries(), QStringList());
        const QString copy = File(QStringLiteral("Maison.bld"));
        const QString sample = testsupport::SourcePath(QStringLiteral("examples/Maison.bld"));
        ASSERT_TRUE(QFile::copy(sample, copy));
        dm.OpenProject(copy, TdmHelvora::ofInteractive);
        building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        ASSERT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();

        building->SetNormForCalculus(GetParam().calcType, false, false, false);
        building->ResetResultsTree();
        const QList<TElement*> zones = building->HeatedZones();
        ASSERT_EQ(zones.size(), 1);
        zone = static_cast<TElemZoneHeated*>(zones.first());
        zone->ValueSetMode = GetParam().calcType == 1 ? 1 : 0;   // as the SIA report sets it
        data = std::make_unique<THeatedZoneData>(*zone);
        elements = CollectZoneElements(*zone);
    }

    TElemBuilding* building = nullptr;
    TElemZoneHeated* zone = nullptr;
    std::unique_ptr<THeatedZoneData> data;
    QList<TElement*> elements;
};

}  // namespace

TEST_P(MaisonTest, PassesTheChecksOfTheFamily)
{
    QStringList errors;
    EXPECT_EQ(building->CheckTree(GetParam().calcType, &errors), 0)
        << errors.join(u'\n').toStdString();
    EXPECT_EQ(elements.size(), 13);   // 4 walls, roof, floor, 5 windows, door, bridge
}

TEST_P(MaisonTest, JanuaryBalance)
{
    const TMaisonFigures& f = GetParam();
    EXPECT_WORKING(data->SRE(), f.sre);
    EXPECT_WORKING(ZoneTimeConstant(*data, 1), f.tauJanuary);
    const TMonthlyBalance b = ComputeMonthlyBalance(*data, 1, &elements);
    EXPECT_WORKING(b.Gains, f.gains);
    EXPECT_WORKING(b.Losses, f.losses);
    EXPECT_WORKING(b.Qv, f.qv);
    EXPECT_WORKING(b.Wall, f.wall);
    EXPECT_WORKING(b.Roof, f.roof);
    EXPECT_WORKING(b.Floor, f.floor);
    EXPECT_WORKING(b.H, f.h);
    EXPECT_WORKING(b.Eta, f.eta);
    EXPECT_WORKING(b.Qh, f.qh);
    // The windows answer no wall, roof or floor loss: their loss is the rest.
    EXPECT_WORKING(b.Losses - b.Qv - b.Wall - b.Roof - b.Floor, kWindowsJanuary);
}

TEST_P(MaisonTest, SeasonAndDesignPower)
{
    const TMaisonFigures& f = GetParam();
    double sreSum = 0;
    TDataForPostCalculus calc;
    TDataForPostCalculusMonths months;
    TBuildingMonthTotals totals{};
    TAHeatingPower power;
    RunPostCalculation(*data, sreSum, calc, 1, elements, totals, months, &power);

    EXPECT_WORKING(months.Qh[1], f.janQh);
    EXPECT_WORKING(months.Eta[1], f.janEta);
    EXPECT_WORKING(calc.WAU, f.wau);
    EXPECT_WORKING(calc.WIS, f.wis);
    EXPECT_WORKING(calc.WTO, f.wto);
    EXPECT_WORKING(calc.WPA, f.wpa);
    EXPECT_WORKING(calc.WPE, f.wpe);
    EXPECT_WORKING(calc.WPR, f.wpr);
    EXPECT_WORKING(calc.WPT, f.wpt);
    EXPECT_WORKING(calc.WPF, f.wpf);
    EXPECT_EQ(calc.Qg, f.qg);
    EXPECT_WORKING(calc.WET, f.wet);
    EXPECT_EQ(calc.WEF, f.wef);
    EXPECT_WORKING(calc.WEC, f.wec);
    EXPECT_EQ(calc.WEC2, f.wec2);
    EXPECT_WORKING(calc.WSR, f.sre);

    EXPECT_EQ(power.TeDesign, f.teDesign);
    EXPECT_WORKING(power.HVentilation, f.hVentilation);
    EXPECT_WORKING(power.HTie, f.hTie);
    EXPECT_WORKING(power.HTig, f.hTig);
    EXPECT_EQ(power.HTiue, 0);
    EXPECT_EQ(power.HTij, 0);
    EXPECT_WORKING(power.HOpenings, f.hOpenings);
    EXPECT_WORKING(power.PhiTotal, f.phiTotal);
    EXPECT_EQ(power.PhiRH, 0);
    EXPECT_EQ(power.PhiWater, f.phiWater);
    EXPECT_WORKING(calc.PowerNeeds, std::round(f.phiTotal / 10) / 100);
    // The building's total heating power is this zone's.
    EXPECT_WORKING(building->TotalHeatingPower(), f.phiTotal);
}

INSTANTIATE_TEST_SUITE_P(Families, MaisonTest, ::testing::ValuesIn(kFigures),
                         [](const ::testing::TestParamInfo<TMaisonFigures>& info) {
                             switch (info.param.calcType) {
                             case 0: return std::string("SIA380");
                             case 1: return std::string("SIA380Proof");
                             case 4: return std::string("EN13790");
                             default: return std::string("Italy");
                             }
                         });
