// The heated zone's data: defaults, model inheritance, the keys it writes and
// reads (every key round-trips, old files with two "MinRendement" lines and
// the old keys of levels, category and air changes), copying and insertion.
#include "zone_fixture.h"

#include "zones/uElemZoneOther.h"

namespace {

using HeatedZoneData = ZoneTest;

// Reads the value stored in the cell itself rather than through a getter, so the two Minergie
// efficiencies, which share one written key, can be checked apart.
double CellReal(const TElement& e, int index)
{
    return e.Cell(index).Value.toReal();
}

// Flattens a list value into reals; a value that is not an array gives an empty vector, so a
// failed comparison shows up as a size mismatch.
std::vector<double> Reals(const Variant& list)
{
    std::vector<double> out;
    for (int i = 0; i < (list.isArray() ? list.count() : 0); ++i)
        out.push_back(list.at(i).toReal());
    return out;
}

// A zone created as a new element, not read from a file, must carry the defaults of the property
// tables; each value below is checked through its getter.
TEST_F(HeatedZoneData, NewZoneHasTheDefaultsOfTheTables)
{
    auto* zone = TElement::CreateNew<TElemZoneHeated>(building);
    EXPECT_EQ(zone->Name(), QStringLiteral(u"Zone chauffée"));
    EXPECT_EQ(zone->ElementType(), eltElemZoneHeated);
    EXPECT_EQ(zone->EditorFormClass(), QStringLiteral("TfmZoneHeated"));
    // The value set starts at 0; a duplicate is expected to start at 0 as well.
    EXPECT_EQ(zone->ValueSetMode, 0);

    // Shared properties with the heated zone's defaults (People keeps 0).
    EXPECT_EQ(zone->GetAir_Change(), 1);
    EXPECT_DOUBLE_EQ(zone->GetCapa_Th(), 300);
    EXPECT_DOUBLE_EQ(zone->GetEl_Cons(), 100);
    EXPECT_DOUBLE_EQ(zone->GetInt_Temp(), 20);
    EXPECT_DOUBLE_EQ(zone->GetOcc_People(), 12);
    EXPECT_DOUBLE_EQ(zone->GetPeople(), 0);
    EXPECT_DOUBLE_EQ(zone->GetRecovery_Eff(), 0.6);
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Day(), 0.3);
    EXPECT_DOUBLE_EQ(zone->GetSAir_Change_Night(), 0.3);
    EXPECT_DOUBLE_EQ(zone->GetShielding(), 2);
    EXPECT_DOUBLE_EQ(zone->GetTightness(), 2);
    EXPECT_DOUBLE_EQ(zone->GetVent_On(), 10);
    EXPECT_EQ(zone->GetVentilation(), 0);

    // Own properties.
    EXPECT_DOUBLE_EQ(zone->Geta0(), 1);
    EXPECT_EQ(zone->GetCat_Building(), 1);
    EXPECT_DOUBLE_EQ(zone->GetCHli0(), 80);
    EXPECT_DOUBLE_EQ(zone->GetHeat_People(), 70);
    EXPECT_EQ(zone->GetHtg_Reg(), 3);
    EXPECT_EQ(zone->GetIntHics(), 2);
    EXPECT_DOUBLE_EQ(zone->GetIntToWE(), 62);
    EXPECT_EQ(zone->GetSBEMActivity(), QStringLiteral("427BB035-C1AA-46A7-AC09-BBDFB4640E3C"));
    EXPECT_EQ(zone->GetSBEMHeatRecovery(), 13);
    EXPECT_DOUBLE_EQ(zone->GetSBEMLightActWatt(), 22500);
    EXPECT_DOUBLE_EQ(zone->GetSBEMQ50Inf(), 10);
    EXPECT_DOUBLE_EQ(zone->GetSBEMSpecificFanPower(), 3);
    EXPECT_TRUE(zone->GetSBEMZoneSelectedHVAC().isEmpty());
    EXPECT_DOUBLE_EQ(zone->GetT_avg_ref(), 8.5);
    EXPECT_DOUBLE_EQ(zone->Gettao0(), 16);
    EXPECT_DOUBLE_EQ(zone->GetTemp_CW(), 15);
    EXPECT_DOUBLE_EQ(zone->GetTemp_WW(), 55);
    EXPECT_DOUBLE_EQ(zone->GetUNIRendProd(), 0.85);
    EXPECT_DOUBLE_EQ(zone->GetWater_Needs(), 0);
    EXPECT_EQ(Reals(zone->GetALevelsArea_B()), std::vector<double>{0});
    EXPECT_EQ(Reals(zone->GetAlevelsHeight()), std::vector<double>{0});

    // A value that does not parse falls back to the default.
    zone->ParseValue(TElemZoneHeated::piCapa_Th, QStringLiteral("lourd"));
    EXPECT_DOUBLE_EQ(zone->GetCapa_Th(), 300);
    zone->SetTemp_WW(QStringLiteral("chaud"), false, false, false);
    EXPECT_DOUBLE_EQ(zone->GetTemp_WW(), 55);
}

// Checks the order in which a value is looked up: an own value first, then the model's value, then
// the default.
TEST_F(HeatedZoneData, InheritsFromItsModelUntilSetAndAgainWhenInherited)
{
    std::unique_ptr<TElemZoneHeated> model(TElement::CreateModel<TElemZoneHeated>("Logement"));
    model->SetCat_Building(2, false, false, false);
    model->SetALevelsArea_B(List({120, 80}), false, false, false);
    model->SetTemp_WW(60, false, false, false);
    // CreateFromModel links the zone to the model, so every cell not set on the zone reads through
    // to the model.
    auto* zone = static_cast<TElemZoneHeated*>(
        TElement::CreateFromModel(building, model.get(), QStringLiteral("Z")));
    ASSERT_EQ(zone->Model(), model.get());
    EXPECT_EQ(zone->GetCat_Building(), 2);
    EXPECT_EQ(Reals(zone->GetALevelsArea_B()), (std::vector<double>{120, 80}));
    EXPECT_DOUBLE_EQ(zone->GetTemp_WW(), 60);

    zone->SetCat_Building(5, false, false, false);
    EXPECT_EQ(zone->GetCat_Building(), 5);
    // Writing a null value with the inherited flag set drops the own value, so the getter falls
    // back to the model's 2.
    zone->SetCat_Building(Variant::Null(), true, false, false);
    EXPECT_EQ(zone->GetCat_Building(), 2);
    // Once the cell inherits again, a later change on the model shows through at once.
    model->SetCat_Building(4, false, false, false);
    EXPECT_EQ(zone->GetCat_Building(), 4);

    // An inherited value is written as ".".
    EXPECT_TRUE(KeyLines(*zone).filter(QStringLiteral("Cat_Building")).value(0).endsWith(
        QStringLiteral("= .")));

    // Without a model an inherited cell reads as the default.
    auto* plain = HeatedZone("Seule", {10}, {3});
    // With no model to inherit from, the inherited cell gives the table default of 1.
    plain->SetCat_Building(Variant::Null(), true, false, false);
    EXPECT_EQ(plain->GetCat_Building(), 1);
}

// Under calculation types 0, 5 and 6 the block must have the same layout: 17 shared keys from
// "Air_Change" on, then the 120 keys of the heated zone in table order.
TEST_F(HeatedZoneData, WritesEveryKeyInTableOrderUnderEveryNorm)
{
    auto* zone = HeatedZone("Z", {100}, {2.5});
    const QStringList shared{"Air_Change", "Air_Flow_E", "Air_Flow_S", "Capa_Th", "El_Cons",
                             "Int_Temp", "Occ_People", "People", "Recovery_Eff",
                             "SAir_Change_Day", "SAir_Change_Mean", "SAir_Change_Min",
                             "SAir_Change_Night", "Shielding", "Tightness", "Vent_On",
                             "Ventilation"};
    for (int calcType : {0, 5, 6}) {
        SCOPED_TRACE(calcType);
        SetCalcType(calcType);
        const QStringList keys = Keys(*zone);
        const qsizetype first = keys.indexOf(QStringLiteral("Air_Change"));
        ASSERT_GE(first, 0);
        // 17 + 120 = 137 keys from "Air_Change" to the end, so no key is dropped or added under
        // any of these norms.
        ASSERT_EQ(keys.size() - first, 17 + 120);
        EXPECT_EQ(keys.mid(first, 17), shared);
        const QStringList own = keys.mid(first + 17);
        // Positions of the table, 1-based.
        const struct {
            int position;
            const char* key;
        } marks[] = {
            {1, "a0"},          {2, "ALevelsArea_B"}, {9, "DLGTypeBat"},
            {22, "MinDebit"},   {23, "MinEntra"},     {24, "MinRendement"},
            {31, "Minrecup"},   {32, "MinRendement"}, {33, "MinVent"},
            {34, "SBEMActivity"}, {40, "SBEMJNCT_JAMB"}, {45, "SBEMJNCT_JAMBMCRMA"},
            {46, "SBEMJNCT_LINTEL"}, {81, "SBEMJNCT_WALL_WALLMCRMA"},
            {82, "SBEMLampBallastEff"}, {109, "SBEMVentZoneHVAC"}, {111, "SBEMZoneSelectedHVAC"},
            {112, "T_avg_ref"}, {116, "UNIRendMedioEau"}, {120, "Water_Needs"},
        };
        for (const auto& m : marks)
            EXPECT_EQ(own.value(m.position - 1), QString::fromLatin1(m.key)) << m.position;
        EXPECT_EQ(own.count(QStringLiteral("MinRendement")), 2);
    }
    // The similar junction keys differ in kind, one real and one integer, so a wrong table entry
    // would change how the value is parsed.
    EXPECT_EQ(zone->PropertyInfo(TElemZoneHeated::piSBEMJNCT_WALL_WALLMCRMA).Kind, pkReal);
    EXPECT_EQ(zone->PropertyInfo(TElemZoneHeated::piSBEMJNCT_WALL_GRNDMCRMA).Kind, pkInt);
    // The norm sets of three keys are checked against the values the table holds; 0 for
    // Water_Needs.
    EXPECT_EQ(zone->NormSet(TElemZoneHeated::piDLGTypeBat), 32);
    EXPECT_EQ(zone->NormSet(TElemZoneHeated::piSBEMQ50Inf), 64);
    EXPECT_EQ(zone->NormSet(TElemZoneHeated::piWater_Needs), 0);
}

// Gives every own property a value that fits its kind, writes the block and reads it back; every
// cell must match and be stored as an own value.
TEST_F(HeatedZoneData, EveryKeyRoundTripsThroughTheBlock)
{
    auto* zone = HeatedZone("Z", {100}, {2.5});
    for (int i = TElemZone::kPropBefore_ + 1; i < zone->PropertyCount(); ++i) {
        switch (zone->PropertyInfo(i).Kind) {
        // The text holds an accent, a comma, a semicolon, a percent sign, a tab and a quote, so
        // the writer's escaping of each one is exercised.
        case pkText: zone->SetValue(i, QStringLiteral("v%1 é,;%\t\"").arg(i), false, false, false); break;
        case pkInt: zone->SetValue(i, 100 + i, false, false, false); break;
        case pkReal: zone->SetValue(i, i + 0.25, false, false, false); break;
        // Any kind not handled above is filled as a real array holding a negative value and the
        // index itself.
        default: zone->SetValue(i, RealArray({1.5, double(i), -2}), false, false, false); break;
        }
    }
    const auto read = ReadZone(KeyLines(*zone));
    ASSERT_EQ(read->PropertyCount(), zone->PropertyCount());
    // The loop starts at 0, so the shared cells, left at their defaults, must survive the round
    // trip too.
    for (int i = 0; i < zone->PropertyCount(); ++i) {
        SCOPED_TRACE(zone->PropertyInfo(i).Key.toStdString());
        EXPECT_TRUE(zone->Cell(i).Value == read->Cell(i).Value);
        EXPECT_FALSE(read->Cell(i).Inherited);
    }
    // The two Minergie efficiencies keep their own values.
    EXPECT_NE(CellReal(*read, TElemZoneHeated::piMinRendement),
              CellReal(*read, TElemZoneHeated::piMinRendementRecup));
}

// In an old block the second "MinRendement" line, written here in lower case, fills the recovery
// efficiency; the lines are matched by order, not by case.
TEST_F(HeatedZoneData, OldBlockWithTwoMinRendementLinesKeepsBothValues)
{
    const auto read = ReadZone({
        QStringLiteral("  MinDebit = 120"),
        QStringLiteral("  MinEntra = 2"),
        QStringLiteral("  MinRendement = 0.7"),
        QStringLiteral("  Minrecup = 1"),
        QStringLiteral("  minrendement = 0.85"),
        QStringLiteral("  MinVent = 1"),
    });
    EXPECT_DOUBLE_EQ(CellReal(*read, TElemZoneHeated::piMinRendement), 0.7);
    EXPECT_DOUBLE_EQ(CellReal(*read, TElemZoneHeated::piMinRendementRecup), 0.85);
    // Written back as two "MinRendement" lines, read back the same.
    const QStringList lines = KeyLines(*read);
    EXPECT_EQ(lines.filter(QStringLiteral("MinRendement")).size(), 2);
    // The recovery efficiency is never written under a key of its own, which keeps the block
    // readable by older readers.
    EXPECT_TRUE(lines.filter(QStringLiteral("MinRendementRecup")).isEmpty());
    const auto again = ReadZone(lines);
    EXPECT_DOUBLE_EQ(CellReal(*again, TElemZoneHeated::piMinRendement), 0.7);
    EXPECT_DOUBLE_EQ(CellReal(*again, TElemZoneHeated::piMinRendementRecup), 0.85);

    // A block with one line only fills the first.
    const auto single = ReadZone({QStringLiteral("  MinRendement = 0.5")});
    EXPECT_DOUBLE_EQ(CellReal(*single, TElemZoneHeated::piMinRendement), 0.5);
    EXPECT_DOUBLE_EQ(CellReal(*single, TElemZoneHeated::piMinRendementRecup), 0);

    // The efficiency under a key of its own is read as well.
    const auto own = ReadZone({QStringLiteral("  MinRendement = 0.5"),
                               QStringLiteral("  MinRendementRecup = 0.8")});
    EXPECT_DOUBLE_EQ(CellReal(*own, TElemZoneHeated::piMinRendement), 0.5);
    EXPECT_DOUBLE_EQ(CellReal(*own, TElemZoneHeated::piMinRendementRecup), 0.8);
}

// Key names are matched without regard to case, and an unknown key in the block does not stop the
// other lines from being read.
TEST_F(HeatedZoneData, KeysReadWithoutRegardToCase)
{
    const auto read = ReadZone({QStringLiteral("  cat_building = 7"),
                                QStringLiteral("  SBEMJNCT_WALL_WALLMCRMA = 0.5"),
                                QStringLiteral("  ALEVELSAREA_B = 100,50"),
                                QStringLiteral("  capa_th = 650"),
                                QStringLiteral("  NoSuchKey = 1")});
    EXPECT_EQ(read->GetCat_Building(), 7);
    EXPECT_DOUBLE_EQ(read->GetSBEMJNCT_WALL_WALLMCRMA(), 0.5);
    EXPECT_EQ(Reals(read->GetALevelsArea_B()), (std::vector<double>{100, 50}));
    EXPECT_DOUBLE_EQ(read->GetCapa_Th(), 650);
    // A key only close to a real one is refused, and ReadProperty reports false.
    EXPECT_FALSE(read->ReadProperty(QStringLiteral("CAT_BUILDINGS"), QStringLiteral("2")));
    EXPECT_TRUE(read->ReadProperty(QStringLiteral("CAT_BUILDING"), QStringLiteral("2")));
    EXPECT_EQ(read->GetCat_Building(), 2);
}

// Duplicating turns every effective value into an own value, so the copy no longer depends on the
// model; Cat_Building 4 comes from the model and must end up stored in the copy.
TEST_F(HeatedZoneData, DuplicateCopiesEffectiveValuesAsOwnValues)
{
    std::unique_ptr<TElemZoneHeated> model(TElement::CreateModel<TElemZoneHeated>("Ecole"));
    model->SetCat_Building(4, false, false, false);
    auto* zone = static_cast<TElemZoneHeated*>(
        TElement::CreateFromModel(building, model.get(), QStringLiteral("Z")));
    zone->SetALevelsArea_B(List({100, 50}), false, false, false);
    zone->SetAlevelsHeight(List({2.5, 3.3}), false, false, false);
    zone->SetWater_Needs(300, false, false, false);
    zone->SetTemp_WW(60, false, false, false);
    zone->SetSBEMQ50Inf(5, false, false, false);
    zone->SetSBEMZoneSelectedHVAC(QStringLiteral("AB-12"), false, false, false);
    zone->SetInterHeating(3, false, false, false);
    zone->SetIntTRedDay(16, false, false, false);
    zone->SetUNIVolumeEau(200, false, false, false);
    zone->SetDLGTypeBat(4, false, false, false);
    // Set from text through the parser, so a parsed value must be copied like a typed one.
    zone->ParseValue(TElemZoneHeated::piMinDebit, QStringLiteral("150"));
    zone->SetInt_Temp(21, false, false, false);

    auto* copy = static_cast<TElemZoneHeated*>(zone->Duplicate(building));
    ASSERT_NE(copy, nullptr);
    for (int i = TElemZone::kPropBefore_ + 1; i < copy->PropertyCount(); ++i)
        EXPECT_FALSE(copy->Cell(i).Inherited) << copy->PropertyInfo(i).Key.toStdString();
    EXPECT_EQ(copy->GetCat_Building(), 4);
    EXPECT_EQ(Reals(copy->GetAlevelsHeight()), (std::vector<double>{2.5, 3.3}));
    EXPECT_DOUBLE_EQ(copy->GetSRE0(), 150);
    EXPECT_DOUBLE_EQ(copy->GetWater_Needs(), 300);
    EXPECT_DOUBLE_EQ(copy->GetTemp_WW(), 60);
    EXPECT_DOUBLE_EQ(copy->GetSBEMQ50Inf(), 5);
    EXPECT_EQ(copy->GetSBEMZoneSelectedHVAC(), QStringLiteral("AB-12"));
    EXPECT_EQ(copy->GetInterHeating(), 3);
    EXPECT_DOUBLE_EQ(copy->GetIntTRedDay(), 16);
    EXPECT_DOUBLE_EQ(copy->GetUNIVolumeEau(), 200);
    EXPECT_EQ(copy->GetDLGTypeBat(), 4);
    EXPECT_DOUBLE_EQ(CellReal(*copy, TElemZoneHeated::piMinDebit), 150);
    EXPECT_DOUBLE_EQ(copy->GetInt_Temp(), 21);
    EXPECT_EQ(copy->ValueSetMode, 0);
}

// With the uncertainty mode on, the variate function returns mean + 1; the copy stores these drawn
// values as its own, e.g. 70 + 1 = 71 for Heat_People and 8.5 + 1 = 9.5 for T_avg_ref.
TEST_F(HeatedZoneData, CopyTakesThePerturbedValuesOfAnUncertaintyRun)
{
    auto* zone = HeatedZone("Z", {100}, {2.5});
    zone->SetWater_Needs(200, false, false, false);
    core.SetVariateFunction([](int, double mean, double) { return mean + 1; });
    core.SetUncertaintyMode(true);
    auto* copy = static_cast<TElemZoneHeated*>(zone->Duplicate(building));
    core.SetUncertaintyMode(false);
    EXPECT_DOUBLE_EQ(copy->GetHeat_People(), 71);
    EXPECT_DOUBLE_EQ(copy->GetWater_Needs(), 201);
    EXPECT_DOUBLE_EQ(copy->GetTemp_CW(), 16);
    EXPECT_DOUBLE_EQ(copy->GetTemp_WW(), 56);
    EXPECT_DOUBLE_EQ(copy->GetT_avg_ref(), 9.5);
    // With the mode off again, the original reads its own unchanged 70.
    EXPECT_DOUBLE_EQ(zone->GetHeat_People(), 70);
}

// AfterInsert(true) gives the new zone the building's SBEM type; AfterInsert(false) keeps the
// value the zone already has, 2 here.
TEST_F(HeatedZoneData, NewZoneTakesTheBuildingsSBEMTypeAndBelongsOnlyToItself)
{
    building->SetSBEMBatType(4, false, false, false);
    auto* inserted = TElement::CreateNew<TElemZoneHeated>(building);
    inserted->AfterInsert(true);
    EXPECT_EQ(inserted->GetSBEMBatType(), 4);
    auto* duplicated = HeatedZone("Copie", {10}, {3});
    duplicated->SetSBEMBatType(2, false, false, false);
    duplicated->AfterInsert(false);
    EXPECT_EQ(duplicated->GetSBEMBatType(), 2);

    const auto read = ReadZone({QStringLiteral("  SBEMBatType = 3")});
    EXPECT_EQ(read->GetSBEMBatType(), 3);

    // Linked to each other through a wall, still not the same zone.
    Wall(inserted, "Mitoyen", 10)->SetLink(duplicated);
    EXPECT_TRUE(inserted->BelongsToZone(inserted));
    EXPECT_FALSE(inserted->BelongsToZone(duplicated));
    EXPECT_FALSE(duplicated->BelongsToZone(inserted));
    EXPECT_FALSE(inserted->BelongsToZone(nullptr));
}

// ---- Keys of older files ---------------------------------------------------------------

TEST_F(HeatedZoneData, OldVolumeAndAreaKeysMakeOneLevel)
{
    const struct {
        const char* name;
        QStringList lines;
        std::vector<double> areas, heights;
    } cases[] = {
        {"volume then area", {"  volume_net = 240", "  g_area = 100"}, {100}, {2.4}},
        {"area then volume", {"  G_AREA = 100", "  Volume_Net = 240"}, {100}, {2.4}},
        {"volume alone", {"  volume_net = 240"}, {100}, {2.4}},
        {"area alone", {"  g_area = 80"}, {80}, {2.4}},
        {"volume not a number", {"  volume_net = beaucoup"}, {0}, {2.4}},
        {"area and other volume", {"  g_area = 50", "  volume_net = 150"}, {50}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadZone(c.lines);
        const auto areas = Reals(read->GetALevelsArea_B());
        const auto heights = Reals(read->GetAlevelsHeight());
        ASSERT_EQ(areas.size(), c.areas.size());
        ASSERT_EQ(heights.size(), c.heights.size());
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_NEAR(areas[i], c.areas[i], 1e-9);
            EXPECT_NEAR(heights[i], c.heights[i], 1e-9);
        }
        EXPECT_FALSE(read->Cell(TElemZoneHeated::piALevelsArea_B).Inherited);
        // The old volume key is only read, never written back.
        EXPECT_FALSE(Keys(*read).contains(QStringLiteral("volume_net"), Qt::CaseInsensitive));
    }
}

// Only the listed old codes map to a category; the space-padded code is still recognised, while
// any other number, even a neighbouring one, or text gives 0.
TEST_F(HeatedZoneData, OldCategoryCodeIsConverted)
{
    const struct {
        const char* value;
        int category;
    } cases[] = {{"16440", 6}, {"19720", 1}, {" 17012 ", 2}, {"16441", 0}, {"12", 0}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto read = ReadZone({QStringLiteral("  cat_bld = ") + QString::fromLatin1(c.value)});
        EXPECT_EQ(read->GetCat_Building(), c.category);
    }
}

TEST_F(HeatedZoneData, OldAirChangesBecomeRatesPerAreaAfterLoading)
{
    // Net volume 0.8 x 100 x 3 = 240 m3 over 100 m2: 0.5 1/h gives 1.2.
    const auto read = ReadZone({QStringLiteral("  ALevelsArea_B = 100"),
                                QStringLiteral("  AlevelsHeight = 3"),
                                QStringLiteral("  air_change_day = 0.5"),
                                QStringLiteral("  air_change_mean = 0.25"),
                                QStringLiteral("  air_change_night = 0")});
    // The conversion needs the levels of the whole tree, so until AfterLoadTree runs the default
    // of 0.3 stays.
    EXPECT_DOUBLE_EQ(read->GetSAir_Change_Day(), 0.3);   // not before the whole tree is read
    read->AfterLoadTree(TLoadContext());
    EXPECT_NEAR(read->GetSAir_Change_Day(), 1.2, 1e-12);
    // Same scaling as the day rate: 0.25 x 240 / 100 = 0.6.
    EXPECT_NEAR(read->GetSAir_Change_Mean(), 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(read->GetSAir_Change_Night(), 0.3);   // a rate of 0 changes nothing
    EXPECT_DOUBLE_EQ(read->GetSAir_Change_Min(), 0.3);
    // A conversion done while loading must not mark the zone as modified.
    EXPECT_FALSE(read->Modified());

    // Without floor area nothing is converted.
    const auto empty = ReadZone({QStringLiteral("  air_change_day = 0.5")});
    empty->AfterLoadTree(TLoadContext());
    EXPECT_DOUBLE_EQ(empty->GetSAir_Change_Day(), 0.3);
}

} // namespace
