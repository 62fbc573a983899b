// The SBEM reference lists, pick lists, lookups, default efficiencies and the
// activity table, spot-checked against the published values; indexes outside
// the tables.
#include "sbem_fixture.h"

namespace {

// Collects each item's Text in list order, so a whole filled list can be checked against a
// QStringList in one assertion.
QStringList Texts(const TSBEMItemList& list)
{
    QStringList texts;
    for (const TSBEMListItem& item : list)
        texts << item.Text;
    return texts;
}

// Collects each item's Object in list order. The Fill functions store the entry's index or code
// there, and most checks below compare those numbers.
QList<int> Objects(const TSBEMItemList& list)
{
    QList<int> objects;
    for (const TSBEMListItem& item : list)
        objects << item.Object;
    return objects;
}

// Checks the size of each reference table and a few entries at fixed indexes, so a reordered or
// shortened table fails here before it misleads a lookup.
TEST(SbemListsTest, TableSizesAndSpotEntries)
{
    EXPECT_EQ(SBEMOrientationNameList().size(), 8);
    // Index 0 of the envelope types is an empty entry, so the real types start at 1.
    EXPECT_EQ(SBEMEnvelopeTypes(), (QStringList{"", "Roof", "Floor or Ceiling", "Wall"}));
    EXPECT_EQ(SBEMAdjacencyTypes().at(4), QStringLiteral("Underground"));
    EXPECT_EQ(SBEMRegulationTypes().at(3), QStringLiteral("EPBD Asset Rating"));
    EXPECT_EQ(SBEMWeatherSites().size(), 14);
    EXPECT_EQ(SBEMWeatherSites().at(6).Code, QStringLiteral("LON"));
    EXPECT_EQ(SBEMWeatherSites().at(13).Text, QStringLiteral("Swindon"));
    EXPECT_EQ(SBEMLightingControls().at(2).Code, QStringLiteral("BOTH"));
    EXPECT_EQ(SBEMFuelNames().size(), 12);
    EXPECT_EQ(SBEMFuelNames().at(11), QStringLiteral("Dual fuel appliances (mineral + wood)"));
    EXPECT_EQ(SBEMECAStates().size(), 8);
    EXPECT_EQ(SBEMGeneratorNames().size(), 22);
    EXPECT_EQ(SBEMGeneratorNames().at(13), QStringLiteral("No heat recovery"));
    EXPECT_EQ(SBEMGeneratorNames().at(21), QStringLiteral("Remote-condenser"));
    ASSERT_EQ(SBEMLampTypes().size(), 18);
    EXPECT_EQ(SBEMLampTypes().at(8).Code, QStringLiteral("GLS"));
    // Lamp entries 12 and 3 share one Text, so a search by Text alone would always stop at 3; tell
    // them apart by index or Code.
    EXPECT_EQ(SBEMLampTypes().at(12).Text, SBEMLampTypes().at(3).Text);
    EXPECT_EQ(SBEMLampTypes().at(17).Code, QStringLiteral("I-T05-F-T-H"));
    EXPECT_EQ(QString::fromLatin1(SBEMHVACSystemTypes[25].Name),
              QStringLiteral("Split or multi-split system with ventilation"));
    // Flags is compared as a whole value: entry 9 holds 1 and entry 10 holds 3.
    EXPECT_EQ(SBEMHVACSystemTypes[9].Flags, 1);
    EXPECT_EQ(SBEMHVACSystemTypes[10].Flags, 3);
    // Outside a table: empty, never another entry.
    EXPECT_EQ(SBEMListText(SBEMBRStages(), 2), QString());
    EXPECT_EQ(SBEMListText(SBEMBRStages(), -1), QString());
    // There are 18 lamp types (0 to 17), so 18 is the first index past the end and gives an empty
    // code.
    EXPECT_EQ(SBEMRefCode(SBEMLampTypes(), 18), QString());
}

// Each Fill call replaces the list's contents instead of appending, as the checks after each
// repeated call on the same list show.
TEST(SbemListsTest, FuelsAndStatesByHeatSource)
{
    TSBEMItemList list;
    // Heat source 3 allows a single fuel, object 6, the grid electricity entry of SBEMFuelNames.
    FillSBEMFuelsForHeatSource(list, 3);
    EXPECT_EQ(Texts(list), QStringList{"Grid supplied electricity"});
    EXPECT_EQ(Objects(list), QList<int>{6});
    FillSBEMFuelsForHeatSource(list, 12);
    EXPECT_EQ(Objects(list), (QList<int>{0, 1, 2, 3, 6, 8}));
    FillSBEMFuelsForHeatSource(list, 7);   // district heating: the boilers' fuels
    EXPECT_EQ(Objects(list), (QList<int>{0, 1, 2, 3, 4, 5, 8, 9, 10, 11}));
    // There are 13 heat sources (0 to 12), so 13 and -1 fall outside; the list must come back
    // empty rather than keep the previous call's fuels.
    FillSBEMFuelsForHeatSource(list, 13);
    EXPECT_TRUE(list.isEmpty());
    FillSBEMFuelsForHeatSource(list, -1);
    EXPECT_TRUE(list.isEmpty());

    // The ECA lookup has its own range: it still answers for source 14 (only state 0) and first
    // returns nothing at 15.
    FillSBEMECAStatesForHeatSource(list, 5);
    EXPECT_EQ(Objects(list), (QList<int>{1, 3, 4, 5, 6}));
    FillSBEMECAStatesForHeatSource(list, 14);
    EXPECT_EQ(Objects(list), QList<int>{0});
    FillSBEMECAStatesForHeatSource(list, 15);
    EXPECT_TRUE(list.isEmpty());

    // Objects keep each fuel's index in SBEMFuelNames, so the gap from 5 to 9 marks the fuels left
    // out for CHP.
    FillSBEMCHPFuels(list);
    EXPECT_EQ(Objects(list), (QList<int>{0, 1, 2, 3, 4, 5, 9, 10, 11}));
    FillSBEMFuelsForDHWGenerator(list, 1);
    EXPECT_EQ(Objects(list), (QList<int>{0, 1, 2, 3, 5, 6}));
    // DHW generator 5 is outside that lookup, so the list is emptied.
    FillSBEMFuelsForDHWGenerator(list, 5);
    EXPECT_TRUE(list.isEmpty());
}

TEST(SbemListsTest, GeneratorSetsAndWholeTables)
{
    TSBEMItemList list;
    FillSBEMHeatSources(list, 0);
    EXPECT_EQ(list.size(), 13);
    EXPECT_EQ(list.last().Text, QStringLiteral("Air heater"));
    FillSBEMCondenserTypes(list, 0);
    // Condenser types (19 to 21) and zone heat recovery types (13 to 18) both hand back indexes
    // into the 22 generator names, not positions in the filled list.
    EXPECT_EQ(Objects(list), (QList<int>{19, 20, 21}));
    FillSBEMZoneHeatRecoveryTypes(list);
    EXPECT_EQ(Objects(list), (QList<int>{13, 14, 15, 16, 17, 18}));
    FillSBEMHVACSystemTypes(list);
    EXPECT_EQ(list.size(), 26);
    FillSBEMRegulations(list);
    EXPECT_EQ(list.size(), 4);
    FillSBEMLampTypes(list);
    EXPECT_EQ(list.first().Text, SBEMLampTypes().first().Text);

    FillSBEMWeatherSites(list);
    EXPECT_EQ(list.at(3).Text, QStringLiteral("Edinburgh"));
    // "edi" finds Edinburgh at index 3, so the search ignores case; no match returns -1.
    EXPECT_EQ(FindSBEMWeatherItem(list, QStringLiteral("edi")), 3);
    EXPECT_EQ(FindSBEMWeatherItem(list, QStringLiteral("XXX")), -1);
    QString code = QStringLiteral("x");
    // SBEMWeatherCode writes through its out parameter. The out-of-range index 14 clears it to
    // empty instead of leaving the old "x".
    SBEMWeatherCode(14, code);
    EXPECT_EQ(code, QString());
    SBEMWeatherCode(0, code);
    EXPECT_EQ(code, QStringLiteral("BEL"));

    // List position and building code differ: OFFICE sits at row 13 with code 1. Convert with
    // SelectItemByObject or SBEMBuildingTypeIndex; never use one in place of the other.
    FillSBEMBuildingTypes(list);
    ASSERT_EQ(list.size(), 28);
    EXPECT_EQ(list.at(13).Text, QStringLiteral("OFFICE"));
    EXPECT_EQ(list.at(13).Object, 1);
    EXPECT_EQ(SelectItemByObject(list, 28, 0), 19);   // RETAIL WAREHOUSES
    // When no item holds the Object asked for, SelectItemByObject returns its third argument
    // unchanged.
    EXPECT_EQ(SelectItemByObject(list, 99, 5), 5);
}

TEST(SbemListsTest, BuildingTypesActivitiesAndNumbers)
{
    EXPECT_EQ(SBEMBuildingTypeIndex(1), 13);
    EXPECT_EQ(SBEMBuildingTypeIndex(0), -1);
    EXPECT_EQ(SBEMBuildingTypeName(23), QStringLiteral("WORKSHOPS/MAINTENANCE DEPOT"));
    // The name is matched without regard to case: "Retail Warehouses" finds the upper-case entry
    // with code 28.
    EXPECT_EQ(SBEMBuildingTypeCode(QStringLiteral("Retail Warehouses")), 28);
    EXPECT_EQ(SBEMBuildingTypeCode(QStringLiteral("CASTLE")), -1);
    // Activities are looked up by identifier. Both a lower-case and an upper-case identifier are
    // found, and an empty string gives -1.
    EXPECT_EQ(SBEMActivityIndex(QStringLiteral("427bb035-c1aa-46a7-ac09-bbdfb4640e3c")), 19);
    EXPECT_EQ(SBEMActivityIndex(QStringLiteral("FFB866B0-EC03-4A7B-9C58-C52B0C58257B")), 67);
    EXPECT_EQ(SBEMActivityIndex(QString()), -1);
    EXPECT_EQ(QString::fromLatin1(SBEMActivityTable[44].Name),
              QStringLiteral("Circulation area (corridors and stairways)"));

    TSBEMItemList list;
    // Type 1 (office) lists its 15 activities in display order. Object holds the row in
    // SBEMActivityTable, 65 for the last.
    FillSBEMActivitiesForBuildingType(list, 1);
    ASSERT_EQ(list.size(), 15);
    EXPECT_EQ(list.at(0).Text, QStringLiteral("Reception"));
    EXPECT_EQ(list.at(1).Text, QStringLiteral("Cellular office"));
    EXPECT_EQ(list.last().Text, QStringLiteral("Fitness suite/gym"));
    EXPECT_EQ(list.last().Object, 65);
    FillSBEMActivitiesForBuildingType(list, 0);
    EXPECT_TRUE(list.isEmpty());

    struct Case {
        int ncm, code, row;
    };
    // NCMActivityToSBEM splits one NCM number into building code and activity row. 92, 2 and 18
    // reach the same row 19 under codes 1, 12 and 13, and unknown numbers set both outputs to -1.
    for (const Case& c : {Case{92, 1, 19}, Case{2, 12, 19}, Case{18, 13, 19}, Case{413, 21, 0},
                          Case{454, 1, 65}, Case{16, -1, -1}, Case{0, -1, -1}, Case{524, -1, -1}}) {
        int code = 0, row = 0;
        NCMActivityToSBEM(c.ncm, code, row);
        EXPECT_EQ(code, c.code) << c.ncm;
        EXPECT_EQ(row, c.row) << c.ncm;
    }
    // Each number occurs once in the matrix.
    QList<int> seen;
    // Walks the whole matrix. Every number present lies in 1..523 and appears only once, which is
    // what lets NCMActivityToSBEM map a number back to a single cell. 524 above is just past that
    // range.
    for (int a = 0; a < SBEMActivityCount; ++a)
        for (int b = 0; b < SBEMBuildingTypeCount; ++b)
            if (const int n = SBEMActivityMatrix(a, b); n != -1) {
                EXPECT_GE(n, 1);
                EXPECT_LE(n, 523);
                EXPECT_FALSE(seen.contains(n)) << n;
                seen << n;
            }
    // Row 68 and column 28 lie just past the matrix and give -1 instead of reading outside it.
    EXPECT_EQ(SBEMActivityMatrix(68, 0), -1);
    EXPECT_EQ(SBEMActivityMatrix(0, 28), -1);
}

TEST(SbemListsTest, DefaultEfficiencies)
{
    // Efficiencies are compared exactly as doubles, so each must come out as the very literal in
    // its table; any arithmetic on the way would break these checks.
    EXPECT_EQ(DefaultDHWEfficiency(4), 1.5);
    EXPECT_EQ(DefaultDHWEfficiency(5), 0);
    // Each HVAC type has two system efficiencies, chosen by the flag. 26 is one past the 26 HVAC
    // types and gives 0.
    EXPECT_EQ(DefaultSystemEfficiency(23, true), 3.16);
    EXPECT_EQ(DefaultSystemEfficiency(23, false), 1.81);
    EXPECT_EQ(DefaultSystemEfficiency(26, true), 0);

    struct Chiller {
        int type, condenser, power, eca;
        double eer, factor;
    };
    // EER and seasonal factor both depend on type, condenser, power band and ECA state. Type 15
    // gives 4.125 at ECA 2 but 2.5 at ECA 1. For type 12, power 1 and power 9 both give 3.125,
    // while power 3 gives 3.4. Type 23 has an EER but factor 0, and types 5 and 26 give 0 for
    // both.
    for (const Chiller& c : {Chiller{15, 20, 0, 2, 4.125, 1.15}, Chiller{15, 20, 0, 1, 2.5, 1.15},
                             Chiller{12, 19, 3, 2, 3.4, 1.0}, Chiller{12, 19, 1, 2, 3.125, 1.0},
                             Chiller{12, 19, 9, 2, 3.125, 1.0}, Chiller{11, 21, 0, 2, 4.15, 1.0},
                             Chiller{10, 19, 2, 2, 3.25, 1.0}, Chiller{23, 20, 3, 1, 3.5, 0},
                             Chiller{5, 20, 0, 2, 0, 0}, Chiller{26, 20, 0, 2, 0, 0}}) {
        EXPECT_EQ(DefaultChillerEfficiency(c.type, c.condenser, c.power, c.eca), c.eer) << c.type;
        EXPECT_EQ(DefaultChillerSeasonalFactor(c.type, c.condenser, c.power, c.eca), c.factor)
            << c.type;
    }
    EXPECT_EQ(SBEMCoolingConstant(3), 2.0);
    EXPECT_EQ(SBEMHeatingConstant(), 0.65);

    struct Source {
        int source, eca;
        bool later;
        int hvac, condenser;
        double expected;
    };
    // Heat source efficiency is chosen first by source, then by ECA state, the flag, HVAC type or
    // condenser. Source 0 at ECA 1 gives 0.81 with the flag set and 0.65 without. Source 3 goes by
    // HVAC type (25 gives 2.8, 4 gives 1.0, 2 gives 0.65). Source 5 at ECA 3 goes by condenser 19,
    // 20 or 21. Source 40 lies outside and falls back to 0.65.
    for (const Source& s : {Source{0, 2, false, 0, 0, 0.89}, Source{0, 1, true, 0, 0, 0.81},
                            Source{0, 1, false, 0, 0, 0.65}, Source{3, 0, false, 2, 0, 0.65},
                            Source{3, 0, false, 25, 0, 2.8}, Source{3, 0, false, 4, 0, 1.0},
                            Source{5, 3, false, 0, 19, 2.68}, Source{5, 3, false, 0, 20, 3.4},
                            Source{5, 3, false, 0, 21, 2.2}, Source{5, 4, false, 0, 0, 2.6},
                            Source{6, 6, false, 1, 0, 3.7}, Source{6, 1, false, 3, 0, 2.8},
                            Source{6, 3, false, 3, 0, 3.2}, Source{6, 3, false, 5, 0, 2.8},
                            Source{10, 3, false, 0, 0, 0.88}, Source{12, 1, false, 0, 0, 0.75},
                            Source{11, 0, false, 0, 0, 0.8}, Source{8, 0, false, 0, 0, 0.7},
                            Source{40, 0, false, 0, 0, 0.65}}) {
        EXPECT_EQ(DefaultHeatSourceEfficiency(s.source, s.eca, s.later, s.hvac, s.condenser),
                  s.expected)
            << s.source << " eca " << s.eca << " hvac " << s.hvac;
    }
}

// Gives the tests below the building that SbemTest sets up, so systems can be made as its
// children.
class SbemBuildingListsTest : public SbemTest {};

// Only HVAC children are listed, in the order they were made. The DHW child and the trashed system
// are skipped, Element points back at each system, and a null building gives an empty list.
TEST_F(SbemBuildingListsTest, SystemsOfTheBuildingInChildOrder)
{
    auto* h2 = Make<THVACStub>(building, QStringLiteral("H2"));
    Make<TDHWStub>(building, QStringLiteral("D1"));
    auto* h1 = Make<THVACStub>(building, QStringLiteral("H1"));
    auto* trashed = Make<THVACStub>(building, QStringLiteral("Gone"));
    trashed->MoveToTrash();
    TSBEMItemList list;
    FillBuildingHVACSystems(list, building);
    ASSERT_EQ(Texts(list), (QStringList{"H2", "H1"}));
    EXPECT_EQ(list.at(0).Element, h2);
    EXPECT_EQ(list.at(1).Element, h1);
    FillBuildingDHWSystems(list, building);
    EXPECT_EQ(Texts(list), QStringList{"D1"});
    FillBuildingDHWSystems(list, nullptr);
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
