// Levels of a heated zone: floor area, volumes, energy reference area and
// mean height by norm family, the Italian factors at their heat-capacity
// boundaries, and lists of unequal length.
#include "zone_fixture.h"

namespace {

using HeatedZoneLevels = ZoneTest;

TEST_F(HeatedZoneLevels, DefaultLevelGivesZeroEverywhere)
{
    auto* zone = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Z"));
    EXPECT_EQ(zone->GetLevelCount(), 1);
    EXPECT_DOUBLE_EQ(zone->GetSRE0(), 0);
    EXPECT_DOUBLE_EQ(zone->GetSRE(), 0);
    EXPECT_DOUBLE_EQ(zone->GetGrossVolume(), 0);
    EXPECT_DOUBLE_EQ(zone->GetNetVolume(), 0);
    EXPECT_DOUBLE_EQ(zone->GetMeanHeight(), 0);
}

TEST_F(HeatedZoneLevels, TwoLevelsByNormFamily)
{
    auto* zone = HeatedZone("Z", {100, 50}, {2.5, 3.3});
    EXPECT_EQ(zone->GetLevelCount(), 2);
    EXPECT_DOUBLE_EQ(zone->GetSRE0(), 150);
    EXPECT_DOUBLE_EQ(zone->GetGrossVolume(), 415);
    EXPECT_DOUBLE_EQ(zone->GetMeanHeight(), 415.0 / 150);

    const struct {
        int calcType;
        double netVolume, sre;
    } cases[] = {
        {0, 332, 155},  // SIA 380/1: 50 x 3.3 / 3 = 55 for the high storey
        {3, 332, 155},
        {4, 332, 155},  // EN 13790 counts like SIA 380/1
        {6, 332, 150},  // SBEM: plain areas
        {5, 0.75 * 415, 0.85 * 150},  // Italy with the default capacity 300
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calcType);
        SetCalcType(c.calcType);
        EXPECT_NEAR(zone->GetNetVolume(), c.netVolume, 1e-9);
        EXPECT_NEAR(zone->GetSRE(), c.sre, 1e-9);
        EXPECT_DOUBLE_EQ(zone->GetSRE0(), 150);
        EXPECT_DOUBLE_EQ(zone->GetGrossVolume(), 415);
    }
}

TEST_F(HeatedZoneLevels, OnlyStoreysAboveThreeMetresScaleTheReferenceArea)
{
    auto* zone = HeatedZone("Z", {100, 100, 100}, {3, 3.0001, 6});
    EXPECT_NEAR(zone->GetSRE(), 100 + 100 * 3.0001 / 3 + 200, 1e-9);
}

TEST_F(HeatedZoneLevels, ItalianFactorsAtTheHeatCapacityBoundaries)
{
    SetCalcType(5);
    auto* zone = HeatedZone("Z", {100}, {3});
    const struct {
        double capacity, volumeFactor, areaFactor;
    } cases[] = {
        {0, 0.8, 0.9},    {299, 0.8, 0.9},  {299.99, 0.8, 0.9}, {300, 0.75, 0.85},
        {450, 0.75, 0.85}, {600, 0.75, 0.85}, {600.01, 0.7, 0.8}, {601, 0.7, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        zone->SetCapa_Th(c.capacity, false, false, false);
        EXPECT_NEAR(zone->GetNetVolume(), c.volumeFactor * 300, 1e-9);
        EXPECT_NEAR(zone->GetSRE(), c.areaFactor * 100, 1e-9);
    }
    // The capacity plays no part outside the Italian family.
    SetCalcType(0);
    zone->SetCapa_Th(900, false, false, false);
    EXPECT_NEAR(zone->GetNetVolume(), 240, 1e-9);
    EXPECT_NEAR(zone->GetSRE(), 100, 1e-9);
}

TEST_F(HeatedZoneLevels, MissingHeightsCountAsZero)
{
    // Fewer heights than areas, and an empty height list.
    auto* zone = HeatedZone("Z", {100, 50}, {2.5});
    EXPECT_EQ(zone->GetLevelCount(), 2);
    EXPECT_DOUBLE_EQ(zone->GetLevelHeight(1), 0);
    EXPECT_DOUBLE_EQ(zone->GetSRE0(), 150);
    EXPECT_DOUBLE_EQ(zone->GetGrossVolume(), 250);
    EXPECT_DOUBLE_EQ(zone->GetNetVolume(), 200);
    EXPECT_DOUBLE_EQ(zone->GetSRE(), 150);
    EXPECT_DOUBLE_EQ(zone->GetMeanHeight(), 250.0 / 150);

    zone->SetAlevelsHeight(RealArray({}), false, false, false);
    EXPECT_DOUBLE_EQ(zone->GetGrossVolume(), 0);
    EXPECT_DOUBLE_EQ(zone->GetSRE0(), 150);

    // More heights than areas: the extra heights are not levels.
    zone->SetAlevelsHeight(RealArray({2.5, 3, 4}), false, false, false);
    EXPECT_EQ(zone->GetLevelCount(), 2);
    EXPECT_DOUBLE_EQ(zone->GetGrossVolume(), 400);

    // No level at all.
    zone->SetALevelsArea_B(RealArray({}), false, false, false);
    EXPECT_EQ(zone->GetLevelCount(), 0);
    EXPECT_DOUBLE_EQ(zone->GetSRE0(), 0);
    EXPECT_DOUBLE_EQ(zone->GetMeanHeight(), 0);
}

} // namespace
