// Unheated zones: ventilation and internal gains, the reduction factor of the
// surfaces that border them, the temperature of the space (also when an item's
// gain asks it back), the legacy air changes and the check.
#include "test_envelope_fixture.h"

#include "uElementFile.h"
#include "uErrors.h"
#include "uMaths.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

namespace {

class UnheatedZoneTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        heated = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
        heated->SetInt_Temp(20, false, false, false);
    }

    // An unheated room without ventilation, with an exterior wall of H 30,
    // behind a heated wall of H 20.
    TElemZoneNotHeated* RoomBehindAWall()
    {
        auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
        room->SetSAir_Change_Day(0, false, false, false);
        room->SetSAir_Change_Night(0, false, false, false);
        ownWall = Wall(room, QStringLiteral("Facade"), 100, 0.3);
        heatedWall = Wall(heated, QStringLiteral("Mur"), 100, 0.2);
        heatedWall->SetLink(room);
        return room;
    }

    TElemZoneHeated* heated = nullptr;
    TElemEnvWalls* ownWall = nullptr;
    TElemEnvWalls* heatedWall = nullptr;
};

TEST_F(UnheatedZoneTest, ReductionFactorFromBothSides)
{
    TElemZoneNotHeated* room = RoomBehindAWall();
    EXPECT_NEAR(room->GetReductionFactor(heatedWall, 1), 0.6, 1e-12);
    EXPECT_NEAR(heatedWall->ReductionFactor(1), 0.6, 1e-12);
    EXPECT_EQ(heatedWall->GetAdjacencyCode(), 83);

    // The room's own surfaces count with their b: against an insulated attic
    // the 30 W/K count 0.7.
    ownWall->SetAgainst_P(2, false, false, false);
    ownWall->SetAgainst_S(4, false, false, false);
    EXPECT_NEAR(room->GetReductionFactor(heatedWall, 1), 21.0 / 41, 1e-12);

    // Nothing at all: b = 0, temperature 0.
    auto* empty = Make<TElemZoneRoof>(building, QStringLiteral("Comble"));
    empty->SetSAir_Change_Day(0, false, false, false);
    empty->SetSAir_Change_Night(0, false, false, false);
    EXPECT_EQ(empty->GetReductionFactor(nullptr, 1), 0);
    EXPECT_EQ(empty->GetTemperature(1), 0);
}

TEST_F(UnheatedZoneTest, TemperatureFromTheHeatBalance)
{
    TElemZoneNotHeated* room = RoomBehindAWall();
    meteo->Te_Mth[1] = -5;
    // (20 x 20 + 30 x -5) / 50
    EXPECT_NEAR(room->GetTemperature(1), 5, 1e-12);

    // Internal gains as mean power: 2 persons 12 h a day.
    room->SetPeople(2, false, false, false);
    room->SetOcc_People(12, false, false, false);
    const double gains = 2 * 12 * 31 * 90 * 0.0036;
    EXPECT_NEAR(room->GetPeopleGains(1), 241.056, 1e-9);
    EXPECT_NEAR(room->GetTemperature(1), 5 + gains / (31 * 0.0864) / 50, 1e-12);

    // A surface of a zone that is not heated, linked to the room, has no
    // temperature to give.
    auto* cellar = Make<TElemZoneBassment>(building, QStringLiteral("Cave"));
    TElemEnvWalls* cellarWall = Wall(cellar, QStringLiteral("CW"), 10, 0.3);
    cellarWall->SetLink(room);
    EXPECT_THROW(room->GetTemperature(1), EConvertError);
    delete cellarWall;

    building->SetStation(QStringLiteral("Nulle part"), false, false, false);
    EXPECT_THROW(room->GetTemperature(1), EMissingStation);
}

// An item whose gain depends on the temperature of its own unheated zone (a
// mobile shading closed above a set temperature) asks that temperature while
// the zone is summing the item's gain.
TEST_F(UnheatedZoneTest, GainThatAsksTheTemperatureBackDoesNotRecurse)
{
    TElemZoneNotHeated* room = RoomBehindAWall();
    auto* window = Make<TEnvTestWindow>(ownWall, QStringLiteral("Fenetre"));
    int calls = 0;
    window->Gain = [&](int month) {
        ++calls;
        return 10 * room->GetTemperature(month);   // MJ
    };
    // Without the item's gain the room is at 8 °C, so the gain is 80 MJ.
    const double expected = (80 / (31 * 0.0864) + 400) / 50;
    EXPECT_NEAR(room->GetTemperature(1), expected, 1e-12);
    EXPECT_EQ(calls, 1);
    // The guard belongs to the call: asked again, the same answer, also
    // after a call that failed inside.
    EXPECT_NEAR(room->GetTemperature(1), expected, 1e-12);
    const auto gain = window->Gain;
    window->Gain = [](int) -> double { throw EConvertError(QStringLiteral("x")); };
    EXPECT_THROW(room->GetTemperature(1), EConvertError);
    window->Gain = gain;
    EXPECT_NEAR(room->GetTemperature(1), expected, 1e-12);

    // Another zone's temperature asked from inside is its full balance.
    auto* other = Make<TElemZoneNotHeated>(building, QStringLiteral("Autre"));
    other->SetSAir_Change_Day(0, false, false, false);
    other->SetSAir_Change_Night(0, false, false, false);
    TElemEnvWalls* otherWall = Wall(other, QStringLiteral("AF"), 100, 0.3);
    auto* otherWindow = Make<TEnvTestWindow>(otherWall, QStringLiteral("AFen"));
    otherWindow->Gain = [](int) { return 31 * 0.0864 * 30; };   // 30 W
    TElemEnvWalls* link = Wall(heated, QStringLiteral("Mur2"), 100, 0.2);
    link->SetLink(other);
    const double otherT = (30 + 400) / 50.0;
    window->Gain = [&](int month) { return other->GetTemperature(month); };
    EXPECT_NEAR(room->GetTemperature(1), (otherT / (31 * 0.0864) + 400) / 50, 1e-12);
}

TEST_F(UnheatedZoneTest, VentilationAndGains)
{
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    room->SetArea_B(100, false, false, false);
    // New room: fixed rates 0.5 day and night.
    EXPECT_DOUBLE_EQ(room->GetAir_Change(), 1);
    EXPECT_NEAR(room->GetVentilationH(1), AirHeatCapacity(500) * 100 * 0.5, 1e-12);
    EXPECT_NEAR(room->GetVentilationH(1), 15.97, 0.005);

    // Monthly varying rate: mean 0.5, minimum 0.3, Te,year 9, Te(1) 0.
    for (int m = 1; m <= 12; ++m)
        meteo->Te_Mth[static_cast<std::size_t>(m)] = m == 1 ? 0.0 : 9 * 365.0 / 334;
    ASSERT_NEAR(meteo->GetAnnualMeanTe(), 9, 1e-12);
    room->SetAir_Change(0, false, false, false);
    room->SetSAir_Change_Min(0.3, false, false, false);
    EXPECT_DOUBLE_EQ(room->GetVentilationH(1), AirHeatCapacity(500) * 100 * 0.3);
    // The room answers its air flow for its whole floor area.
    EXPECT_DOUBLE_EQ(room->MonthlyAirFlow(1), 100 * 0.3);
    auto* attic = Make<TElemZoneRoof>(building, QStringLiteral("Comble"));
    EXPECT_DOUBLE_EQ(attic->MonthlyAirFlow(1), 0.5);
    room->SetSAir_Change_Mean(0, false, false, false);
    EXPECT_EQ(room->GetVentilationH(1), 0);

    // Electricity: 0.8 of it under SIA 380/1, 0.7 under EN 13790.
    room->SetEl_Cons(100, false, false, false);
    room->SetArea_B(50, false, false, false);
    EXPECT_NEAR(room->GetElectricGains(1), 339.726, 5e-4);
    building->SetNormForCalculus(4, false, false, false);
    EXPECT_NEAR(room->GetElectricGains(1), 297.260, 5e-4);
}

TEST_F(UnheatedZoneTest, LegacyAirChangesAndCheck)
{
    QStringList lines{QStringLiteral("Name = Ancien"), QStringLiteral("Area_B = 80"),
                      QStringLiteral("Volume_net = 200"), QStringLiteral("air_change_day = 0.5"),
                      QStringLiteral("END")};
    TBlockReader reader(lines, CurrentFileVersion);
    auto* room = static_cast<TElemZoneNotHeated*>(
        TElement::CreateFromFile(TElemZoneNotHeated::StaticClass(), building, reader, nullptr));
    room->AfterLoadTree(TLoadContext());
    EXPECT_DOUBLE_EQ(room->GetSAir_Change_Day(), 1.25);
    EXPECT_DOUBLE_EQ(room->GetSAir_Change_Night(), 0.5);

    EXPECT_EQ(room->Check(0, nullptr), 0);
    QStringList errors;
    EXPECT_EQ(room->Check(6, &errors), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().endsWith(QStringLiteral(u"ne connait pas les éléments de type Zone non chauffée")))
        << errors.first().toStdString();
}

// An unheated zone that surfaces of heated zones are linked to gives them
// their reduction factor: made with its button and left empty it gives b = 0
// and the surfaces lose nothing. The check names what it lacks and the
// surfaces linked to it; the zone nothing is linked to passes as before.
TEST_F(UnheatedZoneTest, AZoneOthersAreLinkedToNeedsWhatGivesTheirReduction)
{
    auto* other = Make<TElemZoneHeated>(building, QStringLiteral("Atelier"));
    auto* cellar = Make<TElemZoneBassment>(building, QStringLiteral("Cantina"));
    EXPECT_EQ(cellar->Check(0, nullptr), 0) << "nothing linked to it";
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Boden"));
    auto* floor2 = Make<TElemEnvFloor>(other, QStringLiteral("Boden.1"));
    for (auto* f : {floor, floor2}) {
        f->SetArea_B(80, false, false, false);
        f->SetU_Value(0.3, false, false, false);
        f->SetLink(cellar);
    }
    EXPECT_EQ(floor->ReductionFactor(1), 0) << "the empty zone gives no reduction";

    const QString linked = QStringLiteral(u"Cantina\u00a0: les éléments liés à cette zone (Boden (Logement), "
                                          u"Boden.1 (Atelier)) prennent d'elle leur facteur de réduction b\u00a0; "
                                          u"le calcul attend que la zone soit décrite");
    const QString noSurface = QStringLiteral("Aucune paroi, aucun sol ni aucun toit dans Cantina");
    const QString noArea = QStringLiteral(
        u"Cantina\u00a0: «\u00a0Surface brute de plancher [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.");
    const QString noVolume =
        QStringLiteral(u"Cantina\u00a0: «\u00a0Volume net [m³]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.");
    const struct {
        bool wall;
        double area;
        double volume;
        QStringList expected;
    } cases[] = {
        {false, 0, 0, {noSurface, noArea, noVolume, linked}},
        {true, 0, 0, {noArea, noVolume, linked}},
        {false, 60, 150, {noSurface, linked}},
        {true, 60, 0, {noVolume, linked}},
        {true, 60, 150, {}},
    };
    TElemEnvWalls* wall = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wall << " " << c.area << " " << c.volume);
        if (c.wall && !wall)
            wall = Wall(cellar, QStringLiteral("Mur enterré"), 40, 0.4);
        if (!c.wall && wall) {
            wall->Delete();
            wall = nullptr;
        }
        cellar->SetArea_B(c.area, false, false, false);
        cellar->SetVolume_net(c.volume, false, false, false);
        QStringList errors;
        EXPECT_EQ(cellar->Check(0, &errors), c.expected.isEmpty() ? 0 : 1);
        EXPECT_EQ(errors, c.expected);
        EXPECT_EQ(cellar->Check(0, nullptr), c.expected.isEmpty() ? 0 : 1);
    }
    // Under SBEM the zone is refused as before, with its one message.
    QStringList errors;
    EXPECT_EQ(cellar->Check(6, &errors), 1);
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
