// What the heated zone feeds the balance: the standard values by value set
// and category read through the zone, room temperature, hot water, the limit
// value and its Minergie target, ventilation and infiltration, with the
// guards for values outside their tables.
#include "zone_fixture.h"

#include "uCalculationInputs.h"
#include "zones/uKeptFigures.h"

#include <cmath>

namespace {

// The standard-value table, one row per use category 1..12.
struct TStdRow {
    double temperature, areaPerPerson, heatPerPerson, presence, hotWater, electricity,
        electricityFactor, airDay, airNight, limitBase, limitIncrement;
};
const TStdRow kStd[12] = {
    {20, 40, 70, 12, 75, 100, 0.7, 0.7, 0.7, 80, 90},
    {20, 60, 70, 12, 50, 80, 0.7, 0.7, 0.7, 90, 90},
    {20, 20, 80, 6, 25, 80, 0.9, 0.7, 0.7, 75, 90},
    {20, 10, 70, 4, 25, 40, 0.9, 0.7, 0.7, 90, 90},
    {20, 10, 90, 4, 25, 120, 0.8, 0.7, 0.7, 60, 90},
    {20, 5, 100, 3, 200, 120, 0.7, 1.2, 1.2, 95, 90},
    {20, 5, 80, 3, 50, 60, 0.8, 1, 1, 105, 90},
    {22, 30, 80, 16, 100, 100, 0.7, 1, 1, 100, 100},
    {18, 20, 100, 6, 25, 60, 0.9, 0.7, 0.7, 75, 80},
    {18, 100, 100, 6, 5, 20, 0.9, 0.3, 0.3, 80, 80},
    {18, 20, 100, 6, 300, 20, 0.9, 0.7, 0.7, 95, 80},
    {28, 20, 60, 4, 300, 200, 0.7, 0.7, 0.7, 70, 130},
};

class HeatedZoneValues : public ZoneTest {
protected:
    void SetUp() override
    {
        ZoneTest::SetUp();
        zone = HeatedZone("Z", {120}, {2.5});
        // Own values that differ from every table entry.
        zone->SetSAir_Change_Day(0.11, false, false, false);
        zone->SetSAir_Change_Night(0.22, false, false, false);
        zone->SetSAir_Change_Min(0.33, false, false, false);
        zone->SetSAir_Change_Mean(0.44, false, false, false);
        zone->SetPeople(3, false, false, false);
        zone->SetOcc_People(5, false, false, false);
        zone->SetHeat_People(55, false, false, false);
        zone->SetEl_Cons(77, false, false, false);
        zone->SetFact_Elect(0.66, false, false, false);
        zone->SetInt_Temp(19, false, false, false);
        zone->SetWater_Needs(100, false, false, false);
    }
    TElemZoneHeated* zone = nullptr;
};

TEST_F(HeatedZoneValues, StandardValuesByValueSetAndCategory)
{
    for (int mode = 0; mode <= 3; ++mode) {
        for (int category = 1; category <= 12; ++category) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", category " << category);
            zone->ValueSetMode = static_cast<unsigned char>(mode);
            zone->SetCat_Building(category, false, false, false);
            const TStdRow& row = kStd[category - 1];
            const double minergieP = category <= 2 ? 0.27 : 0.33;
            struct {
                double day, night, min, mean, persons, presence, heat, electricity, factor,
                    temperature, hotWaterJanuary, limitBase, limitIncrement, limitFactor,
                    correction, reference;
            } expected{};
            if (mode == 0) {
                expected = {0.11, 0.22, 0.33, 0.44, 3, 5, 55, 77, 0.66, 19,
                            100 * 4.18 / 1000 * 40 * 31 / 120, 0, 0, 0, 0, 0};
            } else {
                expected = {row.airDay, row.airNight, row.airDay, row.airDay,
                            120 / row.areaPerPerson, row.presence, row.heatPerPerson,
                            row.electricity, row.electricityFactor, row.temperature,
                            row.hotWater * 31 / 365, row.limitBase, row.limitIncrement, 1.4,
                            0.04, 8.5};
                if (mode == 2)
                    expected.day = expected.night = 0.11;   // the zone's own day rate
                if (mode == 3) {
                    expected.day = expected.night = expected.min = expected.mean = minergieP;
                    expected.electricity = 60;
                }
            }
            EXPECT_DOUBLE_EQ(zone->GetStdAirRateDay(), expected.day);
            EXPECT_DOUBLE_EQ(zone->GetStdAirRateNight(), expected.night);
            EXPECT_DOUBLE_EQ(zone->GetStdAirRateMin(), expected.min);
            EXPECT_DOUBLE_EQ(zone->GetStdAirRateMean(), expected.mean);
            EXPECT_DOUBLE_EQ(zone->GetStdPersons(), expected.persons);
            EXPECT_DOUBLE_EQ(zone->GetStdPresenceHours(), expected.presence);
            EXPECT_DOUBLE_EQ(zone->GetStdHeatPerPerson(), expected.heat);
            EXPECT_DOUBLE_EQ(zone->GetStdElectricity(), expected.electricity);
            EXPECT_DOUBLE_EQ(zone->GetStdElectricityFactor(), expected.factor);
            EXPECT_DOUBLE_EQ(zone->GetInternalTemperature(1, false), expected.temperature);
            EXPECT_NEAR(zone->GetHotWaterEnergy(1), expected.hotWaterJanuary, 1e-12);
            EXPECT_DOUBLE_EQ(zone->GetStdLimitBase(), expected.limitBase);
            EXPECT_DOUBLE_EQ(zone->GetStdLimitIncrement(), expected.limitIncrement);
            EXPECT_DOUBLE_EQ(zone->GetStdLimitFactor(), expected.limitFactor);
            EXPECT_DOUBLE_EQ(zone->GetStdClimateCorrection(), expected.correction);
            EXPECT_DOUBLE_EQ(zone->GetStdRefTemperature(), expected.reference);
            // The gains follow the same value set.
            EXPECT_NEAR(zone->GetPeopleGains(1),
                        expected.persons * expected.presence * 31 * expected.heat * 0.0036, 1e-9);
            EXPECT_NEAR(zone->GetElectricGains(1),
                        120 * expected.electricity * expected.factor * 31 / 365, 1e-9);
        }
    }
}

TEST_F(HeatedZoneValues, CategoryOutsideTheTableReadsAsCategoryOne)
{
    for (int mode : {1, 2, 3}) {
        zone->ValueSetMode = static_cast<unsigned char>(mode);
        zone->SetCat_Building(1, false, false, false);
        const double persons = zone->GetStdPersons();
        const double electricity = zone->GetStdElectricity();
        const double hotWater = zone->GetHotWaterEnergy(1);
        const double gains = zone->MonthlySolarGain(1);
        const double temperature = zone->GetInternalTemperature(1, false);
        for (int category : {0, 13, -5, 1000}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", category " << category);
            zone->SetCat_Building(category, false, false, false);
            EXPECT_DOUBLE_EQ(zone->GetStdPersons(), persons);
            EXPECT_DOUBLE_EQ(zone->GetStdElectricity(), electricity);
            EXPECT_DOUBLE_EQ(zone->GetHotWaterEnergy(1), hotWater);
            EXPECT_DOUBLE_EQ(zone->MonthlySolarGain(1), gains);
            EXPECT_DOUBLE_EQ(zone->GetInternalTemperature(1, false), temperature);
            EXPECT_TRUE(std::isfinite(zone->GetVentilationH(1)));
        }
    }
    // A value-set mode outside 0..3 uses the zone's own values.
    zone->ValueSetMode = 9;
    EXPECT_DOUBLE_EQ(zone->GetStdElectricity(), 77);
    EXPECT_DOUBLE_EQ(zone->GetStdLimitBase(), 0);
}

TEST_F(HeatedZoneValues, HotWaterOfOwnValuesAndOverTheSeason)
{
    // Own values over SRE: none without area, no division.
    EXPECT_NEAR(zone->GetHotWaterEnergy(0), 100 * 4.18 / 1000 * 40 * 365 / 120, 1e-9);
    zone->SetALevelsArea_B(RealArray({0}), false, false, false);
    EXPECT_DOUBLE_EQ(zone->GetHotWaterEnergy(1), 0);

    // October to April under the comparison type (the building's period).
    building->Setperiod_First_Month(10, false, false, false);
    building->Setperiod_Last_Month(4, false, false, false);
    zone->ValueSetMode = 1;
    EXPECT_NEAR(zone->GetSeasonHotWaterEnergy(), 75.0 * (31 + 30 + 31 + 31 + 28 + 31 + 30) / 365,
                1e-9);
    // The proof types always take the whole year.
    SetCalcType(1);
    EXPECT_NEAR(zone->GetSeasonHotWaterEnergy(), 75, 1e-9);
}

TEST_F(HeatedZoneValues, LimitValueTermsAndClimateFactor)
{
    zone->SetCat_Building(1, false, false, false);
    zone->ValueSetMode = 1;
    building->SetCat_Trv(2, false, false, false);
    double qhli0 = 0, dqhli = 0, limit = 0, climate = 0;
    zone->ComputeLimitValue(qhli0, dqhli, limit, climate, 1.0);
    EXPECT_NEAR(qhli0, 112, 1e-9);   // 80 x 1.4
    EXPECT_NEAR(dqhli, 126, 1e-9);   // 90 x 1.4
    EXPECT_NEAR(climate, 1.1, 1e-9); // 1 + (8.5 - 6.0) x 0.04
    EXPECT_NEAR(limit, 261.8, 1e-9); // (126 + 112) x 1.1

    // New building, target value under the proof type: x 0.6, one decimal.
    building->SetCat_Trv(1, false, false, false);
    building->SetType_Perf(2, false, false, false);
    SetCalcType(1);
    zone->ComputeLimitValue(qhli0, dqhli, limit, climate, 1.5);
    EXPECT_NEAR(limit, std::round((90 * 1.5 + 80) * 1.1 * 0.6 * 10) / 10, 1e-9);

    // Minergie: no performance factor, target 0.8 x limit.
    SetCalcType(2);
    zone->ValueSetMode = 2;
    zone->ComputeLimitValue(qhli0, dqhli, limit, climate, 1.5);
    EXPECT_NEAR(limit, (90 * 1.5 + 80) * 1.1, 1e-9);
    EXPECT_NEAR(zone->GetMinergieLimit(limit), 0.8 * limit, 1e-9);
    SetCalcType(3);
    EXPECT_DOUBLE_EQ(zone->GetMinergieLimit(limit), 0);

    // The zone's own values carry no limit.
    zone->ValueSetMode = 0;
    SetCalcType(0);
    zone->ComputeLimitValue(qhli0, dqhli, limit, climate, 1.5);
    EXPECT_DOUBLE_EQ(limit, 0);

    // Without the building's station in the library the caller learns it.
    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    EXPECT_THROW(zone->ComputeLimitValue(qhli0, dqhli, limit, climate, 1.5), EHelvora);
}

TEST_F(HeatedZoneValues, VentilationCoefficientAndLoss)
{
    auto* z = HeatedZone("V", {100}, {2.5});
    z->SetSAir_Change_Day(0.5, false, false, false);
    z->SetSAir_Change_Night(0.5, false, false, false);
    EXPECT_NEAR(z->MonthlyAirFlow(1), 0.5, 1e-12);
    EXPECT_NEAR(z->GetAirFlow(1), 50, 1e-9);
    EXPECT_NEAR(z->GetVentilationH(1), 15.97, 0.005);   // 0.31944 x 100 x 0.5
    // H x (20 - 6) x 31 days x 0.0864.
    EXPECT_NEAR(z->MonthlyLoss(1, z), z->GetVentilationH(1) * 14 * 31 * 0.0864, 1e-9);

    // The what-if factor of the annual-balance window scales the own values,
    // the coefficient of a month asked before as well.
    const double h = z->GetVentilationH(1);
    VentilationVariation().Active = true;
    VentilationVariation().Factor = 0.5;
    EXPECT_NEAR(z->GetAirFlow(1), 25, 1e-9);
    EXPECT_NEAR(z->GetVentilationH(1), h / 2, 1e-9);
}

// The ventilation coefficients of rates varying by month follow the month,
// those of fixed rates do not; kept or read anew, the figures are the same.
TEST_F(HeatedZoneValues, VentilationByMonthKeptAsReadAnew)
{
    meteo->Te_Mth[1] = -2;
    meteo->Te_Mth[7] = 18;
    auto* z = HeatedZone("D", {100}, {2.5});
    // A mean rate high enough that the proof's minimum flow does not apply.
    z->SetSAir_Change_Mean(2, false, false, false);
    const struct {
        const char* name;
        double (TElemZoneHeated::*figure)(int);
    } figures[] = {{"monthly", &TElemZoneHeated::GetVentilationH},
                   {"design", &TElemZoneHeated::GetDesignVentilationH}};
    const struct {
        int airChange;
        bool sameEveryMonth;
    } rates[] = {{0, false}, {1, true}};
    for (const auto& r : rates) {
        z->SetAir_Change(r.airChange, false, false, false);
        for (const auto& f : figures) {
            SCOPED_TRACE(testing::Message() << f.name << ", Air_Change " << r.airChange);
            const double january = (z->*f.figure)(1);
            const double july = (z->*f.figure)(7);
            EXPECT_EQ(january == july, r.sameEveryMonth);
            double freshJanuary = 0, freshJuly = 0;
            {
                const TFullPass fullPass(*z);
                freshJanuary = (z->*f.figure)(1);
                freshJuly = (z->*f.figure)(7);
            }
            EXPECT_EQ(january, freshJanuary);
            EXPECT_EQ(july, freshJuly);
        }
    }
}

// In an uncertainty run the zone reads its uncertain inputs each time a
// figure is worked out, as often as without any kept figure: a value is
// drawn at its first read and every read counts.
TEST_F(HeatedZoneValues, UncertaintyRunReadsTheZoneEachTime)
{
    struct TRun {
        explicit TRun(TCoreServices& c) : core(c) { core.SetUncertaintyMode(true); }
        ~TRun() { core.SetUncertaintyMode(false); }
        TCoreServices& core;
    } run(core);
    const auto readsOf = [](const auto& ask) {
        const quint64 before = UncertainReadCount();
        ask();
        return UncertainReadCount() - before;
    };
    const quint64 january = readsOf([&] { zone->GetInternalTemperature(1, true); });
    EXPECT_GT(january, 0u);
    EXPECT_EQ(readsOf([&] { zone->GetInternalTemperature(2, true); }), january);
    const quint64 hotWater = readsOf([&] { zone->GetSeasonHotWaterEnergy(); });
    EXPECT_GT(hotWater, 0u);
    EXPECT_EQ(readsOf([&] { zone->GetSeasonHotWaterEnergy(); }), hotWater);
}

TEST_F(HeatedZoneValues, ShieldingClassOutsideOneToThreeGivesNoInfiltration)
{
    SetCalcType(4);
    auto* z = HeatedZone("V", {100}, {2.5});
    z->SetVentilation(1, false, false, false);
    z->SetAir_Flow_S(100, false, false, false);
    z->SetAir_Flow_E(40, false, false, false);
    double q50 = 0, n50 = 0, e = 0, f = 0;
    z->GetInfiltrationCoefficients(q50, n50, e, f);
    EXPECT_DOUBLE_EQ(e, 0.07);
    EXPECT_GT(z->GetInfiltrationFlow(), 0);
    for (double shielding : {0.0, 4.0, 2.5, -1.0}) {
        SCOPED_TRACE(shielding);
        z->SetShielding(shielding, false, false, false);
        z->GetInfiltrationCoefficients(q50, n50, e, f);
        EXPECT_DOUBLE_EQ(e, 0);
        EXPECT_DOUBLE_EQ(z->GetInfiltrationFlow(), 0);
        EXPECT_TRUE(std::isfinite(z->GetVentilationH(1)));
    }
}

TEST_F(HeatedZoneValues, AirtightnessCountsTheExteriorEnvelopeWithAnyVentilation)
{
    // SIA 380/1, works category 1 (q50 0.5), net volume 200 m3, 80 m2 of
    // exterior wall: n50 = 0.5 x 5 x 80 / 200 = 1, x 2 for tightness class 2.
    auto* z = HeatedZone("A", {100}, {2.5});
    z->SetTightness(2, false, false, false);
    z->SetShielding(2, false, false, false);
    const double naturalFlow = z->GetAirFlow(1);
    Wall(z, QStringLiteral("Exterior"), 80);
    Wall(z, QStringLiteral("Garage"), 30)->SetAgainst_P(agUnheated, false, false, false);
    for (int ventilation : {0, 1}) {
        SCOPED_TRACE(ventilation);
        z->SetVentilation(ventilation, false, false, false);
        z->SetAir_Flow_S(ventilation ? 60 : 0, false, false, false);
        z->SetAir_Flow_E(ventilation ? 60 : 0, false, false, false);
        double q50 = 0, n50 = 0, e = 0, f = 0;
        z->GetInfiltrationCoefficients(q50, n50, e, f);
        EXPECT_DOUBLE_EQ(q50, 0.5);
        EXPECT_NEAR(n50, 2, 1e-12);
        EXPECT_NEAR(z->GetInfiltrationFlow(), 200 * 2 * 0.07, 1e-9);   // balanced flows
    }
    // The flow of a naturally ventilated zone takes no infiltration.
    z->SetVentilation(0, false, false, false);
    EXPECT_DOUBLE_EQ(z->GetAirFlow(1), naturalFlow);
}

TEST_F(HeatedZoneValues, LuxembourgRateWithoutFloorAreaIsZero)
{
    building->SetbLuxembourg(1, false, false, false);
    SetCalcType(1);
    auto* z = HeatedZone("L", {100}, {2.5});
    // 0.45 air changes of the net volume 200 m3 per m2 of 100 m2.
    EXPECT_NEAR(z->MonthlyAirFlow(1), 0.9, 1e-12);
    z->SetALevelsArea_B(RealArray({0}), false, false, false);
    EXPECT_DOUBLE_EQ(z->MonthlyAirFlow(1), 0);
    EXPECT_DOUBLE_EQ(z->GetVentilationH(1), 0);
}

} // namespace
