// What a surface gives to the balances: net area, H and U per area, the
// temperatures on both sides, the monthly loss with the radiative balance of
// the outer face, the gain through a sunspace, the air flow to the adjacent
// zone and the coefficient sums.
#include "test_envelope_fixture.h"

#include "envelope/uElemItemTherm.h"
#include "uCalculationInputs.h"
#include "uErrors.h"
#include "uMaths.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

namespace {

class EnvelopeTransmissionTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        heated = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
        heated->SetInt_Temp(20, false, false, false);
    }

    // The worked wall: 10 m2, a window opening of 2 m2, U 0.3 and its own
    // bridge of 5 m at psi 0.1.
    TElemEnvWalls* WorkedWall(TElement* zone)
    {
        TElemEnvWalls* w = Wall(zone, QStringLiteral("W"), 10, 0.3);
        Make<TEnvTestWindow>(w, QStringLiteral("F"))->Opening = 2;
        w->SetLength(5, false, false, false);
        w->SetU_Value_Lin(0.1, false, false, false);
        return w;
    }

    TElemZoneHeated* heated = nullptr;
};

constexpr double kJanuary = 20 * 31 * 0.0864;   // (Ti - Te) x days x 0.0864 per W/K

TEST_F(EnvelopeTransmissionTest, WorkedWallHAndLoss)
{
    TElemEnvWalls* wall = WorkedWall(heated);
    EXPECT_DOUBLE_EQ(wall->GetNetArea(), 8);
    EXPECT_NEAR(wall->HeatTransferCoefficient(), 2.9, 1e-12);
    EXPECT_NEAR(wall->HPerArea(), 0.3625, 1e-12);
    EXPECT_NEAR(wall->MonthlyLoss(1, heated), 155.3472, 1e-9);
    EXPECT_NEAR(wall->MonthlyWallLoss(1, heated), 155.3472, 1e-9);

    // The cached H holds until the results are reset.
    wall->SetU_Value(0.5, false, false, false);
    EXPECT_NEAR(wall->HeatTransferCoefficient(), 2.9, 1e-12);
    building->ResetResultsTree();
    EXPECT_NEAR(wall->HeatTransferCoefficient(), 4.5, 1e-12);
}

TEST_F(EnvelopeTransmissionTest, RadiativeBalanceOfTheOuterFace)
{
    TElemEnvWalls* wall = WorkedWall(heated);
    wall->SetB_Radiatif(1, false, false, false);
    wall->SetAbsorption(0, false, false, false);
    // Only the sky radiation: 0.04 x H x 0.9 x 5 x 0.5 x 10 x 31 x 0.0864.
    EXPECT_NEAR(wall->MonthlyLoss(1, heated) - 155.3472, 6.99062, 1e-5);

    // Absorbed sun lowers the loss by 0.04 x H x absorption x I.
    wall->SetAbsorption(0.6, false, false, false);
    const double sun = MonthlyPlaneRadiation(wall, 1, 180, 90);
    EXPECT_DOUBLE_EQ(sun, 180);   // a south facade reads the south value
    EXPECT_NEAR(wall->MonthlyLoss(1, heated), 155.3472 + 6.99062 - 0.04 * 2.9 * 0.6 * 180, 1e-5);

    // A horizontal face sees twice the sky.
    auto* roof = Make<TElemEnvRoof>(heated, QStringLiteral("R"));
    roof->SetArea_B(10, false, false, false);
    roof->SetB_Radiatif(1, false, false, false);
    roof->SetAbsorption(0, false, false, false);
    EXPECT_NEAR(roof->MonthlyLoss(1, heated) - 3 * kJanuary, 0.04 * 3 * 0.9 * 5 * 10 * 31 * 0.0864, 1e-9);

    // Never for ground, unheated-space or neighbour surfaces.
    struct Row {
        int against;
        double b;
        double te;
    };
    const Row rows[] = {{2, 0.9, 0}, {4, 1, 5}};
    for (const Row& r : rows) {
        wall->SetAgainst_P(r.against, false, false, false);
        wall->SetTemp_Adj(5, false, false, false);
        EXPECT_NEAR(wall->MonthlyLoss(1, heated), (20 - r.te) * 31 * 2.9 * r.b * 0.0864, 1e-9)
            << "against " << r.against;
    }
}

TEST_F(EnvelopeTransmissionTest, NetAreaLessTheOpenings)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    auto* door = Make<TEnvTestDoor>(wall, QStringLiteral("Porte"));
    door->SetArea_B(2, false, false, false);
    door->Count = 2;
    auto* bridge = Make<TElemItemThermLin>(wall, QStringLiteral("Pont"));
    bridge->SetArea_B(0.5, false, false, false);
    EXPECT_DOUBLE_EQ(wall->GetNetArea(), 10 - 4 - 0.5);

    // A remainder below a hundred-thousandth of the gross area is none.
    auto* window = Make<TEnvTestWindow>(wall, QStringLiteral("F"));
    window->Opening = 5.5 - 1e-5;
    EXPECT_EQ(wall->GetNetArea(), 0);
    EXPECT_EQ(wall->HPerArea(), 0);
    window->Opening = 5.5 - 1e-3;
    EXPECT_NEAR(wall->GetNetArea(), 1e-3, 1e-12);
    // Items in the trash open nothing.
    window->MoveToTrash();
    EXPECT_DOUBLE_EQ(wall->GetNetArea(), 5.5);
}

TEST_F(EnvelopeTransmissionTest, TemperaturesOnBothSidesOfAZoneWall)
{
    auto* office = Make<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    office->SetInt_Temp(18, false, false, false);
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    wall->SetLink(office);
    meteo->Te_Mth[1] = -2;
    // Seen from its own zone, the office lies beyond; seen from the office,
    // the own zone does.
    EXPECT_DOUBLE_EQ(wall->GetZoneTemperature(1, heated), 20);
    EXPECT_DOUBLE_EQ(wall->GetAdjacentTemperature(1, heated), 18);
    EXPECT_DOUBLE_EQ(wall->GetZoneTemperature(1, office), 18);
    EXPECT_DOUBLE_EQ(wall->GetAdjacentTemperature(1, office), 20);
    EXPECT_NEAR(wall->MonthlyLoss(1, office), -2 * 31 * 3 * 0.0864, 1e-9);

    // Neighbouring building: Temp_Adj in every month; exterior: Te.
    wall->SetLink(nullptr);
    wall->SetAgainst_P(4, false, false, false);
    wall->SetTemp_Adj(12, false, false, false);
    EXPECT_DOUBLE_EQ(wall->GetAdjacentTemperature(1, heated), 12);
    EXPECT_DOUBLE_EQ(wall->GetAdjacentTemperature(7, heated), 12);
    wall->SetAgainst_P(0, false, false, false);
    EXPECT_DOUBLE_EQ(wall->GetAdjacentTemperature(1, heated), -2);

    // The near side must be a heated zone; without the station the far side
    // cannot be known.
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    TElemEnvWalls* roomWall = Wall(room, QStringLiteral("RW"), 10, 0.3);
    EXPECT_THROW(roomWall->GetZoneTemperature(1, room), EConvertError);
    building->SetStation(QStringLiteral("Nulle part"), false, false, false);
    EXPECT_THROW(wall->GetAdjacentTemperature(1, heated), EMissingStation);

    // A model answers 0.
    std::unique_ptr<TElement> model(TElement::CreateModel<TElemEnvWalls>(QStringLiteral("M")));
    auto* m = static_cast<TElemEnvWalls*>(model.get());
    EXPECT_EQ(m->GetZoneTemperature(1, heated), 0);
    EXPECT_EQ(m->MonthlyLoss(1, heated), 0);
}

TEST_F(EnvelopeTransmissionTest, AirFlowToTheAdjacentZone)
{
    heated->SetOcc_People(10, false, false, false);
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    wall->SetSAir_Change_Day(2, false, false, false);
    wall->SetSAir_Change_Night(0.5, false, false, false);
    EXPECT_DOUBLE_EQ(wall->MonthlyAirFlow(1), 1.125);

    // Monthly: the wanted mean in a month as warm as the year, less 1/28 per
    // kelvin below it, never under the minimum.
    for (int m = 1; m <= 12; ++m)
        meteo->Te_Mth[static_cast<std::size_t>(m)] = m == 1 ? -4.0 : 10.0;
    const double year = meteo->GetAnnualMeanTe();
    wall->SetAir_Change(0, false, false, false);
    wall->SetSAir_Change_Mean(0.8, false, false, false);
    wall->SetSAir_Change_Min(0.1, false, false, false);
    EXPECT_NEAR(wall->MonthlyAirFlow(1), 0.8 - (year + 4) / 28, 1e-12);
    EXPECT_NEAR(wall->MonthlyAirFlow(7), 0.8 - (year - 10) / 28, 1e-12);
    wall->SetSAir_Change_Min(0.5, false, false, false);
    EXPECT_DOUBLE_EQ(wall->MonthlyAirFlow(1), 0.5);
    wall->SetSAir_Change_Mean(0.00005, false, false, false);
    EXPECT_EQ(wall->MonthlyAirFlow(1), 0);
    wall->SetSAir_Change_Mean(0.8, false, false, false);
    building->SetStation(QStringLiteral("Nulle part"), false, false, false);
    EXPECT_EQ(wall->MonthlyAirFlow(1), 0);
}

TEST_F(EnvelopeTransmissionTest, CoefficientSumsWithTheItems)
{
    heated->SetALevelsArea_B(RealArray({60, 40}), false, false, false);
    heated->SetOcc_People(24, false, false, false);
    TElemEnvWalls* wall = WorkedWall(heated);
    wall->SetAgainst_P(2, false, false, false);
    wall->SetAgainst_S(4, false, false, false);   // b 0.7
    wall->SetSAir_Change_Day(0.01, false, false, false);
    auto* window = static_cast<TEnvTestWindow*>(wall->Children().first());
    window->H = 2;
    window->B = 0.5;
    auto* bridge = Make<TElemItemThermLin>(wall, QStringLiteral("Pont"));
    bridge->SetLength(10, false, false, false);
    bridge->SetU_Value_Lin(0.1, false, false, false);
    EXPECT_NEAR(wall->GetTotalH(), 2.9 + 2 + 1, 1e-12);
    EXPECT_NEAR(wall->GetMonthlyHb(1), 2.9 * 0.7 + 2 * 0.5 + 1 * 0.7, 1e-12);
    EXPECT_NEAR(wall->GetMonthlyHWithAir(1), 2.9 + 0.01 * 100 * AirHeatCapacity(500) + 2 + 1, 1e-12);
    EXPECT_TRUE(wall->BelongsToOtherZone(building));
    EXPECT_FALSE(wall->BelongsToOtherZone(heated));
}

// ---- Gain through a sunspace ----------------------------------------------------------

class EnvelopeSunspaceTest : public EnvelopeTransmissionTest {
protected:
    void SetUp() override
    {
        EnvelopeTransmissionTest::SetUp();
        sunspace = Make<TElemZoneSerre>(building, QStringLiteral("Serre"));
        // The sunspace: no ventilation, an exterior wall of H 30 with its
        // glazing; the heated wall behind it has H 20, so b = 30 / 50.
        TElemEnvWalls* glazed = Wall(sunspace, QStringLiteral("Vitrage"), 100, 0.3);
        glass = Make<TEnvTestWindow>(glazed, QStringLiteral("Verre"));
        glass->Opening = 20;
        glass->G = 0.5;
        glass->Frame = 0.3;
        glass->Shading = 0.1;
        glass->H = 0;
        glazed->SetArea_B(120, false, false, false);
        wall = Wall(heated, QStringLiteral("Mur serre"), 100, 0.2);
        wall->SetLink(sunspace);
        wall->SetB_Radiatif(1, false, false, false);
        wall->SetAbsorption(0.9, false, false, false);
    }

    TElemZoneSerre* sunspace = nullptr;
    TEnvTestWindow* glass = nullptr;
    TElemEnvWalls* wall = nullptr;
};

TEST_F(EnvelopeSunspaceTest, GainThroughTheSunspaceGlazing)
{
    EXPECT_NEAR(wall->ReductionFactor(1), 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(wall->GetSunspaceG(), 0.5);
    EXPECT_DOUBLE_EQ(wall->GetSunspaceShading(1), 0.1);
    EXPECT_DOUBLE_EQ(wall->GetSunspaceFrameFraction(), 0.3);
    EXPECT_DOUBLE_EQ(wall->GetSunspaceCurtainFraction(), 0);
    // 180 x 0.9 x 0.5 x 100 x 0.9 x 0.7 x (0.1 x 0.2 + 0.98 x 0.4)
    EXPECT_NEAR(wall->MonthlySolarGain(1), 2102.436, 1e-9);

    // A smaller wall with a curtain behind the glazing.
    glass->Curtain = 0.2;
    wall->SetArea_B(25, false, false, false);
    wall->SetU_Value(0.8, false, false, false);   // H still 20, b 0.6
    building->ResetResultsTree();
    // 180 x 0.9 x 0.5 x 25 x 0.9 x 0.7 x 0.8 x (0.08 + 0.92 x 0.4)
    EXPECT_NEAR(wall->MonthlySolarGain(1), 457.2288, 1e-9);
}

TEST_F(EnvelopeSunspaceTest, WorkedGainOfASmallWall)
{
    // Glazing g 0.6 with a frame of 0.3, unshaded; the sunspace's own H 12
    // against the 3 W/K of a 10 m2 wall at U 0.3 gives b = 0.8.
    glass->G = 0.6;
    glass->Shading = 0;
    static_cast<TElemEnvWalls*>(glass->Parent())->SetU_Value(0.12, false, false, false);
    wall->SetArea_B(10, false, false, false);
    wall->SetU_Value(0.3, false, false, false);
    EXPECT_NEAR(wall->ReductionFactor(1), 0.8, 1e-12);
    // 180 x 0.9 x 0.6 x 10 x 0.7 x (0.03 + 0.97 x 0.2)
    EXPECT_NEAR(wall->MonthlySolarGain(1), 152.4096, 1e-9);
}

TEST_F(EnvelopeSunspaceTest, NoGainWithoutSunspaceOrRadiativeBalance)
{
    wall->SetB_Radiatif(0, false, false, false);
    EXPECT_EQ(wall->MonthlySolarGain(1), 0);
    wall->SetB_Radiatif(1, false, false, false);
    auto* office = Make<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    wall->SetLink(office);
    EXPECT_DOUBLE_EQ(wall->GetSunspaceG(), 1);
    EXPECT_EQ(wall->GetSunspaceShading(1), 0);
    EXPECT_EQ(wall->MonthlySolarGain(1), 0);
    wall->SetLink(nullptr);
    EXPECT_EQ(wall->GetSunspaceG(), 0);
    EXPECT_EQ(wall->MonthlySolarGain(1), 0);
    // The surface's own windows do not count as the sunspace's glazing.
    wall->SetLink(sunspace);
    glass->Opening = 0;
    auto* own = Make<TEnvTestWindow>(wall, QStringLiteral("Propre"));
    own->Opening = 1;
    own->G = 0.9;
    EXPECT_EQ(wall->GetSunspaceG(), 0);
    EXPECT_EQ(wall->MonthlySolarGain(1), 0);
}

} // namespace

TEST_F(EnvelopeTransmissionTest, StationFollowsTheBuildingAndTheLibrary)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    EXPECT_EQ(BuildingMeteo(wall), meteo);
    // Asked again after each change: the answer is never one kept from before.
    building->SetStation(QStringLiteral("testville"), false, false, false);
    EXPECT_EQ(BuildingMeteo(wall), meteo);
    climates.Delete(0);
    EXPECT_EQ(BuildingMeteo(wall), nullptr);
    auto station = std::make_unique<TMeteo>();
    const TMeteo* other = station.get();
    climates.AddObject(QStringLiteral("Testville"), std::move(station));
    EXPECT_EQ(BuildingMeteo(wall), other);
    building->SetStation(QStringLiteral("Ailleurs"), false, false, false);
    EXPECT_EQ(BuildingMeteo(wall), nullptr);

    // Elements of two projects asked in turn: each answers its own building's.
    auto* nearby = TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Voisin"));
    nearby->SetStation(QStringLiteral("Testville"), false, false, false);
    TElemEnvWalls* far = Wall(nearby, QStringLiteral("F"), 10, 0.3);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(BuildingMeteo(wall), nullptr);
        EXPECT_EQ(BuildingMeteo(far), other);
    }
    nearby->SetStation(QStringLiteral("Ailleurs"), false, false, false);
    building->SetStation(QStringLiteral("Testville"), false, false, false);
    EXPECT_EQ(BuildingMeteo(far), nullptr);
    EXPECT_EQ(BuildingMeteo(wall), other);
    delete nearby;
}

// A full pass reads past what the station look-up and the facade radiation
// keep. The stale values are planted behind the library's back, where no
// stamp moves: the kept answers still hold them, the full pass does not.
TEST_F(EnvelopeTransmissionTest, FullPassReadsPastTheKeptStation)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    auto station = std::make_unique<TMeteo>();
    const TMeteo* other = station.get();
    climates.AddObject(QStringLiteral("Autreville"), std::move(station));
    ASSERT_EQ(BuildingMeteo(wall), meteo);
    const_cast<QString&>(climates.Name(0)) = QStringLiteral("Ancienne");
    const_cast<QString&>(climates.Name(1)) = QStringLiteral("Testville");
    ASSERT_EQ(BuildingMeteo(wall), meteo);
    const TFullPass fullPass(*wall);
    EXPECT_EQ(BuildingMeteo(wall), other);
}

TEST_F(EnvelopeTransmissionTest, FullPassReadsPastTheKeptFacadeRadiation)
{
    const int south = OrientationSector(180);
    const double kept = MonthlySectorRadiation(*meteo, 1, south, 90);
    meteo->GS_Mth[1] = 300;
    ASSERT_EQ(MonthlySectorRadiation(*meteo, 1, south, 90), kept);
    const double full = MonthlySectorRadiation(*meteo, 1, south, 90, TKeptReading::ReadPast);
    EXPECT_NE(full, kept);
    // What a station of the same values gives, asked for the first time.
    TMeteo copy = *meteo;
    EXPECT_EQ(full, MonthlySectorRadiation(copy, 1, south, 90));
}
