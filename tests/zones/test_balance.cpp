// Monthly heat balance: the utilisation factors, the time constant and the
// balance of a zone summed from its elements.
#include "test_balance_fixture.h"

#include "zones/uHeatBalance.h"

#include <cmath>
#include <limits>

namespace {

struct EtaCase {
    const char* what;
    int family;
    double gamma, regulation, tau;
    double expected;
};

}  // namespace

TEST(UtilisationFactor, FamiliesRegulationsAndTimeConstants)
{
    const double aEn12 = 1 + 12.0 / 15;
    const double aEn119 = 0.8 + 11.9 / 70;
    const EtaCase cases[] = {
        {"SIA, regulation 3, tau 0, gamma 1", 0, 1, 3, 0, 0.4},
        {"SIA, regulation 2, gamma 0", 0, 0, 2, 100, 0.9},
        {"SIA, regulation 1, gamma 0", 0, 0, 1, 100, 1.0},
        {"SIA, regulation 5 counts as 1", 0, 1, 5, 0, 0.5},
        {"SIA, negative gamma counts as 0", 0, -0.5, 3, 20, 0.8},
        {"SBEM as SIA", 3, 1, 3, 0, 0.4},
        {"EN, tau 12", 1, 1, 3, 12, aEn12 / (aEn12 + 1)},
        {"EN, tau 11.9", 1, 1, 3, 11.9, aEn119 / (aEn119 + 1)},
        {"Italy, tau 30, gamma 0.5", 2, 0.5, 3, 30, PlainUtilisation(0.5, 1 + 2.0)},
        {"SIA, tau 32, gamma 0.6", 0, 0.6, 2, 32, 0.9 * PlainUtilisation(0.6, 3)},
        {"SIA, tau 32, gamma 1.7", 0, 1.7, 1, 32, PlainUtilisation(1.7, 3)},
    };
    for (const EtaCase& c : cases)
        EXPECT_NEAR(UtilisationFactor(c.family, c.gamma, c.regulation, c.tau), c.expected, 1e-12)
            << c.what;
}

TEST(UtilisationFactor, StableNearOneAndForHugeGains)
{
    // Just beside gamma = 1 the general formula meets the limit a / (a + 1).
    for (double g : {1 - 1e-12, 1 + 1e-12, 1 - 1e-7, 1 + 1e-7})
        EXPECT_NEAR(GainUtilisation(g, 9.68), 9.68 / 10.68, 1e-6) << g;
    // Gains a million times the losses: eta ~ 1 / gamma, finite.
    const double eta = GainUtilisation(1e6, 50);
    EXPECT_TRUE(std::isfinite(eta));
    EXPECT_NEAR(eta, 1e-6, 1e-9);
    EXPECT_EQ(GainUtilisation(std::numeric_limits<double>::infinity(), 2), 0);
    EXPECT_EQ(GainUtilisation(0.5, 0), 0);
}

TEST(PostCalcUtilisationFactor, ByFamily)
{
    // SIA: a = a0 + tau / tau0, times the regulation factor; 0 for no gains.
    EXPECT_NEAR(PostCalcUtilisationFactor(0, 1, 16, 0.6, 32, 0.8), 0.8 * PlainUtilisation(0.6, 3),
                1e-12);
    EXPECT_NEAR(PostCalcUtilisationFactor(0, 1, 16, 1, 0, 0.9), 0.9 * 0.5, 1e-12);
    EXPECT_EQ(PostCalcUtilisationFactor(0, 1, 16, 0, 32, 0.8), 0);
    EXPECT_EQ(PostCalcUtilisationFactor(0, 1, 16, -1, 32, 0.8), 0);
    // tau0 of 0 does not divide: a = a0.
    EXPECT_NEAR(PostCalcUtilisationFactor(0, 2, 0, 1, 50, 1), 2.0 / 3, 1e-12);
    // EN and Italy: their own a0 and tau0, no regulation factor.
    EXPECT_NEAR(PostCalcUtilisationFactor(1, 5, 99, 1, 12, 0.8), 1.8 / 2.8, 1e-12);
    EXPECT_NEAR(PostCalcUtilisationFactor(2, 5, 99, 1, 7, 0.8), 0.9 / 1.9, 1e-12);
    EXPECT_EQ(PostCalcUtilisationFactor(1, 1, 16, 0, 7, 1), 0);
    // SBEM and unknown families: 0.
    EXPECT_EQ(PostCalcUtilisationFactor(3, 1, 16, 0.5, 30, 1), 0);
    EXPECT_EQ(PostCalcUtilisationFactor(7, 1, 16, 0.5, 30, 1), 0);
}

TEST(TimeConstant, GuardedDivision)
{
    EXPECT_NEAR(TimeConstant(360, 100, 72), 360.0 * 100 / 72 / 3.6, 1e-9);
    EXPECT_EQ(TimeConstant(360, 100, 0), 0);
    EXPECT_EQ(TimeConstant(360, 100, -5), 0);
    EXPECT_EQ(TimeConstant(360, 100, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TimeConstant(360, 0, 72), 0);
}

TEST(RegulationFactor, ByHeatingRegulation)
{
    EXPECT_EQ(RegulationFactor(1), 1.0);
    EXPECT_EQ(RegulationFactor(2), 0.9);
    EXPECT_EQ(RegulationFactor(3), 0.8);
    EXPECT_EQ(RegulationFactor(0), 1.0);
    EXPECT_EQ(RegulationFactor(7), 1.0);
}

// ---- The balance of a zone ---------------------------------------------------------

TEST_F(BalanceTest, ZoneWithoutElements)
{
    auto* zone = HeatedZone(QStringLiteral("Vide"), {100}, {2.5});
    zone->SetCapa_Th(300, false, false, false);
    THeatedZoneData data(*zone);
    const TMonthlyBalance b = ComputeMonthlyBalance(data, 1);
    EXPECT_DOUBLE_EQ(b.Gains, zone->GetPeopleGains(1) + zone->GetElectricGains(1));
    EXPECT_DOUBLE_EQ(b.Qv, zone->MonthlyLoss(1, zone));
    EXPECT_DOUBLE_EQ(b.Losses, b.Qv);
    EXPECT_DOUBLE_EQ(b.H, zone->GetVentilationH(1));
    EXPECT_EQ(b.Wall, 0);
    EXPECT_EQ(b.Roof, 0);
    EXPECT_EQ(b.Floor, 0);
    EXPECT_EQ(b.TimeConstant, 0);
    EXPECT_DOUBLE_EQ(b.Qh, b.Losses - b.Eta * b.Gains);
}

TEST_F(BalanceTest, CollectorCountsGainsAndLossesButNotHNorSplit)
{
    auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {2.5});
    THeatedZoneData data(*zone);
    const TMonthlyBalance without = ComputeMonthlyBalance(data, 1);
    TElement::Create<TBalTestCollector>(zone, QStringLiteral("Capteur"));
    const TMonthlyBalance with = ComputeMonthlyBalance(data, 1);
    EXPECT_DOUBLE_EQ(with.Gains - without.Gains, 50);
    EXPECT_DOUBLE_EQ(with.Losses - without.Losses, 30);
    EXPECT_DOUBLE_EQ(with.H, without.H);
    EXPECT_EQ(with.Wall, 0);
    // The time constant's transmission coefficient does take it in.
    EXPECT_DOUBLE_EQ(with.TransmissionH, 10);
    EXPECT_DOUBLE_EQ(ZoneTransmissionH(data, 1), 10);
}

// A zone of 100 m2 at 20 °C in the 6 °C station: a wall of 100 m2 (U 0.3)
// with a 10 m2 window (H 13 W/K, 800 MJ of sun in January), a roof of
// 100 m2 (U 0.2) and a floor over open air of 100 m2 (U 0.25).
TEST_F(BalanceTest, JanuaryByHand)
{
    auto* zone = HeatedZone(QStringLiteral("Z"), {100}, {3});
    SetTemperature(zone, 20);
    zone->SetCapa_Th(360, false, false, false);
    zone->SetHtg_Reg(3, false, false, false);
    auto* wall = Surface<TElemEnvWalls>(zone, QStringLiteral("Mur"), 100, 0.3);
    auto* window = GainWindow(wall, 10, 13, [](int m) { return m == 1 ? 800.0 : 1000.0; });
    window->Loss = [](int m) { return m == 1 ? 13 * 14 * 31 * 0.0864 : 0.0; };
    Surface<TElemEnvRoof>(zone, QStringLiteral("Toit"), 100, 0.2);
    Surface<TElemEnvFloor>(zone, QStringLiteral("Sol"), 100, 0.25);
    THeatedZoneData data(*zone);
    const QList<TElement*> elements = CollectZoneElements(*zone);
    const TMonthlyBalance b = ComputeMonthlyBalance(data, 1, &elements);

    // Transmission: (90 x 0.3 + 13) + 100 x 0.2 + 100 x 0.25 = 40 + 20 + 25 W/K.
    const double perWK = 14 * 31 * 0.0864;   // MJ per W/K in January (14 K, 31 days)
    EXPECT_NEAR(b.Wall, 27 * perWK, 1e-9);   // the window is no wall
    EXPECT_NEAR(b.Roof, 20 * perWK, 1e-9);
    EXPECT_NEAR(b.Floor, 25 * perWK, 1e-9);
    EXPECT_NEAR(b.TransmissionH, 85, 1e-9);
    const double qv = zone->GetVentilationH(1) * perWK;
    EXPECT_NEAR(b.Qv, qv, 1e-9);
    EXPECT_NEAR(b.Losses, qv + 85 * perWK, 1e-9);
    EXPECT_NEAR(b.H, zone->GetVentilationH(1) + 85, 1e-9);

    const double gains = zone->GetPeopleGains(1) + zone->GetElectricGains(1) + 800;
    EXPECT_NEAR(b.Gains, gains, 1e-9);
    // tau = 360 x 100 / 85 / 3.6 = 117.6 h; a = 1 + tau / 16; k = 0.8.
    const double tau = 360.0 * 100 / 85 / 3.6;
    EXPECT_NEAR(b.TimeConstant, tau, 1e-9);
    const double gamma = gains / b.Losses;
    const double eta = 0.8 * PlainUtilisation(gamma, 1 + tau / 16);
    EXPECT_NEAR(b.Eta, eta, 1e-12);
    EXPECT_NEAR(b.Qh, b.Losses - eta * gains, 1e-9);
    EXPECT_GT(b.Qh, 0);

    // Without a list the zone's elements are collected: the same month.
    EXPECT_DOUBLE_EQ(ComputeMonthlyBalance(data, 1).Qh, b.Qh);
}
