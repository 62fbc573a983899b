// The building's GENERAL keys and the heated zone's ZONE object: the keys
// each setting brings, the junction values, stored indexes outside their
// lists, and the keys read back from an imported file.
#include "sbem_fixture.h"
#include "sbem/uSBEMLists.h"
#include "sbem/uSBEMActivities.h"

#include "systems/uElemSysHVAC.h"
#include "uErrors.h"

#include <QLocale>

#include <functional>

namespace {

// Fixture for the zone tests. Its only addition is one maker for the zone most tests share; that
// zone's name, Bureau, appears inside the check messages and reader lines expected below, so
// renaming it changes those strings too.
class SbemZoneTest : public SbemTest {
protected:
    // The braced lists hold one entry each here; WrittenZoneReadsBack passes two equal entries and
    // finds a multiplier of 2 with area 40 and height 3 in the reader's record, so the lists go
    // level by level.
    TElemZoneHeated* MakeZone() { return Zone(QStringLiteral("Bureau"), {80}, {3}); }
};

// Table-driven: each case applies its setters to a fresh zone, writes the zone's lines and
// compares the value of each listed key, where "<absent>" is what ValueOf is expected to give for
// a key the object does not carry.
TEST_F(SbemZoneTest, SettingsBringTheirKeys)
{
    using Z = TElemZoneHeated;
    struct Case {
        const char* what;
        std::function<void(Z*)> set;
        std::vector<std::pair<const char*, const char*>> expected;   // key, value or <absent>
    };
    // The first case pins the defaults the other cases depart from: fan power 3, lighting UNKNOWN
    // with a lamp type, no exhaust, daylight, occupancy-sensor or parasitic keys, and sensor type
    // NONE.
    const std::vector<Case> cases = {
        {"defaults",
         [](Z*) {},
         {{"VENT-SFP", "3"}, {"LIGHT-CASE", "UNKNOWN"}, {"LIGHT-TYPE", "C-T12-F-H-L"},
          {"Q-V-M-EXH", "<absent>"}, {"LIGHT-DF", "<absent>"}, {"LIGHT-GAIN-F", "<absent>"},
          {"LIGHT-OCC-SENS", "<absent>"}, {"LIGHT-OCC-SENS-T", "NONE"},
          {"DHW-GENERATOR", "<absent>"}, {"LIGHT-PARAS-PW", "<absent>"}}},
        {"mechanical exhaust with own fan power",
         [](Z* z) {
             z->SetSBEMVentMechExh(1, false, false, false);
             z->SetSBEMQVMEXH(2.5, false, false, false);
             // Each choice set to 1 makes its key carry the entered value, so VENT-SFP gives 1.6
             // here instead of the default 3, and VENT-SFP-EXH gives 0.8.
             z->SetSBEMSpecificExhaustFanPowerChoice(1, false, false, false);
             z->SetSBEMSpecificExhaustFanPower(0.8, false, false, false);
             z->SetSBEMSpecificFanPowerChoice(1, false, false, false);
             z->SetSBEMSpecificFanPower(1.6, false, false, false);
         },
         {{"VENT-MECH-EXH", "YES"}, {"Q-V-M-EXH", "2.5"}, {"VENT-SFP-EXH", "0.8"},
          {"VENT-SFP", "1.6"}}},
        {"design lighting, photoelectric control, occupancy, dimming",
         [](Z* z) {
             // Case 1 writes DESIGN and takes wattage and design lux; like CHOSEN below, it drops
             // LIGHT-TYPE, which only the default case 0 carries.
             z->SetSBEMLightCase(1, false, false, false);
             z->SetSBEMLightActWatt(1200, false, false, false);
             z->SetSBEMLightLuxDesign(500, false, false, false);
             // Control 1 writes PHOTOELECTRIC, and with it the parasitic power and photocell keys
             // appear; control 3 in the next case writes NONE and LIGHT-PARAS-PW is gone.
             z->SetSBEMLightControl(1, false, false, false);
             z->SetSBEMLightParasPw(0.1, false, false, false);
             z->SetSBEMLightPhotoType(1, false, false, false);
             z->SetSBEMLightPhBack(1, false, false, false);
             // Sensor type 3 writes AUTO-ON-OFF and also brings LIGHT-OCC-SENS = YES, absent while
             // the type is the default NONE.
             z->SetSBEMLightOccSensT(3, false, false, false);
             z->SetSBEMLightTimeSwitch(2, false, false, false);
             z->SetSBEMLightDispHoff(0.5, false, false, false);
             z->SetSBEMLightDispF(0.75, false, false, false);
             z->SetSBEMLightGainF(0.9, false, false, false);
             // Without this choice LIGHT-DF stays absent however the factor is set.
             z->SetSBEMLightDFChoice(1, false, false, false);
             z->SetSBEMLightDF(2.5, false, false, false);
         },
         {{"LIGHT-CASE", "DESIGN"}, {"LIGHT-ACT-WATT", "1200"}, {"LIGHT-LUX-DESIGN", "500"},
          {"LIGHT-TYPE", "<absent>"}, {"LIGHT-CONTROL", "PHOTOELECTRIC"},
          {"LIGHT-PARAS-PW", "0.1"}, {"LIGHT-PHOTO-TYPE", "PH-DIMMING"},
          {"LIGHT-PH-BACK", "YES"}, {"LIGHT-OCC-SENS", "YES"},
          {"LIGHT-OCC-SENS-T", "AUTO-ON-OFF"}, {"LIGHT-TIME-SWITCH", "DIMMING"},
          {"LIGHT-DISP-HOFF", "0.5"}, {"LIGHT-DISP-F", "0.75"}, {"LIGHT-GAIN-F", "0.9"},
          {"LIGHT-DF", "2.5"}}},
        {"chosen lamps, display lighting",
         [](Z* z) {
             z->SetSBEMLightCase(2, false, false, false);
             z->SetSBEMLampBallastEff(65, false, false, false);
             // The display flag set to 1 writes YES and brings LAMP-BALLAST-EFF-DL with the
             // entered 22.
             z->SetSBEMLightDisplayEff(1, false, false, false);
             z->SetSBEMLampEffDl(22, false, false, false);
             z->SetSBEMLightControl(3, false, false, false);
         },
         {{"LIGHT-CASE", "CHOSEN"}, {"LAMP-BALLAST-EFF", "65"}, {"LIGHT-TYPE", "<absent>"},
          {"LIGHT-DISPLAY-EFF", "YES"}, {"LAMP-BALLAST-EFF-DL", "22"},
          {"LIGHT-CONTROL", "NONE"}, {"LIGHT-PARAS-PW", "<absent>"}}},
    };
    // Each case gets its own zone, deleted at the end, so no setting leaks into the next case.
    for (const Case& c : cases) {
        TElemZoneHeated* zone = MakeZone();
        c.set(zone);
        const QStringList lines = ZoneLines(zone);
        // The streamed text names both the case and the key, since one loop covers every key of
        // every case.
        for (const auto& e : c.expected)
            EXPECT_EQ(ValueOf(lines, QString::fromLatin1(e.first)), QString::fromLatin1(e.second))
                << c.what << ": " << e.first;
        delete zone;
    }
}

// Fourteen junction keys: seven marked MC, then seven without it. Each one's default can be halved
// by its halving flag, or replaced by an entered value when its own flag is set.
TEST_F(SbemZoneTest, JunctionValuesFollowTheirFlags)
{
    TElemZoneHeated* zone = MakeZone();
    const QStringList keys = {"JNCT-ROOF-WALL-MC", "JNCT-WALL-GRND-MC", "JNCT-WALL-WALL-MC",
                              "JNCT-WALL-FLR-MC",  "JNCT-LINTEL-MC",    "JNCT-SILL-MC",
                              "JNCT-JAMB-MC",      "JNCT-ROOF-WALL",    "JNCT-WALL-GRND",
                              "JNCT-WALL-WALL",    "JNCT-WALL-FLR",     "JNCT-LINTEL",
                              "JNCT-SILL",         "JNCT-JAMB"};
    // The lambda writes the zone again on every call, so each comparison sees the settings made
    // just before it.
    const auto values = [&] {
        QStringList v;
        const QStringList lines = ZoneLines(zone);
        for (const QString& k : keys)
            v << ValueOf(lines, k);
        return v;
    };
    EXPECT_EQ(values(), (QStringList{"0.6", "1.15", "0.25", "0.07", "1.27", "1.27", "1.27", "0.12",
                                     "0.28", "0.09", "0.18", "0.53", "0.21", "0.2"}));
    // The halving flag halves the default; the own flag takes the entered value
    // (also 0), whatever the halving flag.
    zone->SetSBEMJNCT_SILL_MCMCRMA(1, false, false, false);
    zone->SetSBEMJNCT_WALL_WALLMCRMA(1, false, false, false);
    zone->SetSBEMJNCT_JAMBChecked(1, false, false, false);
    zone->SetSBEMJNCT_JAMB(0, false, false, false);
    zone->SetSBEMJNCT_ROOF_WALL_MCChecked(1, false, false, false);
    zone->SetSBEMJNCT_ROOF_WALL_MCMCRMA(1, false, false, false);
    zone->SetSBEMJNCT_ROOF_WALL_MC(0.33, false, false, false);
    EXPECT_EQ(values(), (QStringList{"0.33", "1.15", "0.25", "0.07", "1.27", "0.635", "1.27",
                                     "0.12", "0.28", "0.045", "0.18", "0.53", "0.21", "0"}));
    // Indexes 0 to 6 follow the seven MC keys in the order above; 7, 15 and -1 fall outside and
    // give 0. Index 0 gives 0.3, half of ROOF-WALL-MC's 0.6, because its halving flag was set
    // above, so the default follows the flag even though an own value overrides it.
    EXPECT_EQ(zone->DefaultJunctionPsi(7), 0);
    EXPECT_EQ(zone->DefaultJunctionPsi(15), 0);
    EXPECT_EQ(zone->DefaultJunctionPsi(-1), 0);
    EXPECT_DOUBLE_EQ(zone->DefaultJunctionPsi(0), 0.3);
    // The editor's label uses the user's decimal separator.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Switzerland));
    QString text;
    zone->DefaultJunctionPsiText(5, text);
    QLocale::setDefault(previous);
    EXPECT_EQ(text, QStringLiteral("0,635"));
}

// A link is followed only to a system whose parent is the building: a system made under the zone
// is not found under either link, and an empty link finds nothing.
TEST_F(SbemZoneTest, LinkedSystemsAreDirectChildrenOfTheBuilding)
{
    TElemZoneHeated* zone = MakeZone();
    auto* dhw = Make<TDHWStub>(building, QStringLiteral("Boiler"));
    auto* nested = Make<TDHWStub>(zone, QStringLiteral("Nested"));
    // The link is stored in lower case yet still finds the system, so the comparison of Guids
    // ignores case; the generator is written as its name in quotes.
    zone->SetSBEMZoneSelectedDHW(dhw->Guid().toLower(), false, false, false);
    EXPECT_EQ(zone->FindLinkedDHW(), dhw);
    EXPECT_EQ(ValueOf(ZoneLines(zone), QStringLiteral("DHW-GENERATOR")),
              QStringLiteral("\"Boiler\""));
    zone->SetSBEMZoneSelectedDHW(nested->Guid(), false, false, false);
    EXPECT_EQ(zone->FindLinkedDHW(), nullptr);
    zone->SetSBEMZoneSelectedHVAC(nested->Guid(), false, false, false);
    EXPECT_EQ(zone->FindLinkedHVAC(), nullptr);
    zone->SetSBEMZoneSelectedDHW(QString(), false, false, false);
    EXPECT_EQ(zone->FindLinkedDHW(), nullptr);

    // The zone's ventilation follows an air-distribution system.
    auto* hvac = Make<TElemSysHVAC>(building, QStringLiteral("AHU"));
    // The zone's VENT-ZONE-HVAC value follows the linked system's type as it changes, HVAC for
    // type 10 and ZONE for type 0, with no step on the zone in between.
    Link(zone, hvac);
    hvac->SetSBEMHVACType(10, false, false, false);
    EXPECT_EQ(ValueOf(ZoneLines(zone), QStringLiteral("VENT-ZONE-HVAC")), QStringLiteral("HVAC"));
    hvac->SetSBEMHVACType(0, false, false, false);
    EXPECT_EQ(ValueOf(ZoneLines(zone), QStringLiteral("VENT-ZONE-HVAC")), QStringLiteral("ZONE"));
}

// Each setter takes an index past the end of its list, or a negative one, without complaint; the
// refusal comes only when the zone is written, as EConvertError. Valid neighbours used elsewhere
// are light case 2, lamp type 16, sensor type 4 and time switch 2.
TEST_F(SbemZoneTest, StoredIndexesOutsideTheirListsAreRefused)
{
    using Z = TElemZoneHeated;
    const std::vector<std::function<void(Z*)>> bad = {
        [](Z* z) { z->SetSBEMQVType(2, false, false, false); },
        [](Z* z) { z->SetSBEMHeatRecovery(22, false, false, false); },
        [](Z* z) { z->SetSBEMLightCase(3, false, false, false); },
        [](Z* z) { z->SetSBEMLightType(18, false, false, false); },
        [](Z* z) { z->SetSBEMLightControl(-1, false, false, false); },
        [](Z* z) { z->SetSBEMLightOccSensT(6, false, false, false); },
        [](Z* z) { z->SetSBEMLightTimeSwitch(3, false, false, false); },
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        TElemZoneHeated* zone = MakeZone();
        bad[i](zone);
        EXPECT_THROW(ZoneLines(zone), EConvertError) << "case " << i;
        delete zone;
    }
    // The building's own GENERAL keys are refused the same way when a compliance index of 4 is
    // written.
    building->SetSBEMCompliance(4, false, false, false);
    TSBEMDataWriter writer;
    EXPECT_THROW(building->WriteSBEM(nullptr, writer), EConvertError);
}

// The activity number depends on the building type: type 13 maps the same activity to 18, type 7
// has no match and 99 is no type at all, both giving -1.
TEST_F(SbemZoneTest, ActivityNumberAndNameByBuildingType)
{
    TElemZoneHeated* zone = MakeZone();
    EXPECT_EQ(zone->SBEMActivityNumber(), 92);   // open plan office in an office
    zone->SetSBEMBatType(13, false, false, false);
    EXPECT_EQ(zone->SBEMActivityNumber(), 18);
    zone->SetSBEMBatType(7, false, false, false);   // no open plan office in a hospital
    EXPECT_EQ(zone->SBEMActivityNumber(), -1);
    zone->SetSBEMBatType(99, false, false, false);
    EXPECT_EQ(zone->SBEMActivityNumber(), -1);
    // The name starts as "x" so the test proves SBEMActivityName clears it for an activity it
    // cannot resolve; the written object then carries -1 and an empty name.
    zone->SetSBEMActivity(QStringLiteral("not a guid"), false, false, false);
    QString name = QStringLiteral("x");
    zone->SBEMActivityName(name);
    EXPECT_EQ(name, QString());
    const QStringList lines = ZoneLines(zone);
    EXPECT_EQ(ValueOf(lines, QStringLiteral("ACTIVITY")), QStringLiteral("-1"));
    EXPECT_EQ(ValueOf(lines, QStringLiteral("ACTIVITY-NAME")), QString());
}

// The check names a building type without any activity data instead of an
// invalid activity: no activity can be chosen for it.
TEST_F(SbemZoneTest, BuildingTypeWithoutActivitiesIsNamedInTheCheck)
{
    // Searches the type table for the first code whose activity list comes out empty, stopping at
    // the first one found; the ASSERT ends the test if there is none, because the rest needs such
    // a type.
    int emptyType = -1;
    for (int i = 0; i < SBEMBuildingTypeCount && emptyType < 0; ++i) {
        TSBEMItemList list;
        FillSBEMActivitiesForBuildingType(list, SBEMBuildingTypes[i].Code);
        if (list.isEmpty())
            emptyType = SBEMBuildingTypes[i].Code;
    }
    ASSERT_GE(emptyType, 0) << "every building type has activities";
    TElemZoneHeated* zone = MakeZone();
    struct Case {
        int type;
        const char* key;
    };
    // An activity that resolves to nothing, so the check has something to report under both types.
    zone->SetSBEMActivity(QStringLiteral("not a guid"), false, false, false);
    for (const Case c : {Case{emptyType, "Activity data missing"}, Case{13, "Invalid activity"}}) {
        SCOPED_TRACE(c.type);
        zone->SetSBEMBatType(c.type, false, false, false);
        // SBEMBuildingTypeHasActivities must agree with the list search above: false only for the
        // type found empty.
        EXPECT_EQ(SBEMBuildingTypeHasActivities(c.type), c.type != emptyType);
        QStringList errors;
        zone->Check(6, &errors);
        ASSERT_FALSE(errors.isEmpty());
        // One message, the one that fits.
        const QString all = errors.join(u'|');
        EXPECT_TRUE(all.contains(QString::fromLatin1(c.key))) << all.toStdString();
        // Comparing the two contains() results with NE proves exactly one of the two messages is
        // present, never both or neither.
        EXPECT_NE(all.contains(QStringLiteral("Activity data missing")), all.contains(QStringLiteral("Invalid activity")));
    }
}

// A choice of the zone is read one way for the engine input and the check:
// any value but 0 chooses.
TEST_F(SbemZoneTest, AnyChoiceButZeroChoosesForTheEngineAndTheCheck)
{
    using Z = TElemZoneHeated;
    // Each row names a zone property index, the key its choice brings, and the check line expected
    // when the value behind it is left at 0.
    const struct {
        int choice;
        const char* key;     // the key the choice brings
        const char* value;   // what it carries for a value left at 0
        const char* check;   // the check line of that value
    } choices[] = {
        {Z::piSBEMLightDFChoice, "LIGHT-DF", "0", "Daylight factor =0 in Bureau"},
        {Z::piSBEMSpecificFanPowerChoice, "VENT-SFP", "0", "Specific Fan Power = 0 in Bureau"},
        {Z::piSBEMSpecificExhaustFanPowerChoice, "VENT-SFP-EXH", "0", "Exhaust Specific Fan Power = 0 in Bureau"},
        {Z::piSBEMLightDisplayEff, "LAMP-BALLAST-EFF-DL", "0", "Average lamp and ballast efficacy = 0 in Bureau"},
    };
    // The values 1, 2 and -1 show that a choice is tested as non-zero, not as equal to 1, in both
    // the writer and the check.
    for (const auto& c : choices)
        for (int value : {1, 2, -1}) {
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(value));
            TElemZoneHeated* zone = MakeZone();
            zone->SetSBEMQVType(1, false, false, false);   // mechanical, its own fan power
            // The exhaust switch takes the same value, so exhaust fan power is reached only if a
            // non-zero value counts there too.
            zone->SetSBEMVentMechExh(value, false, false, false);
            zone->SetSBEMQVMEXH(1, false, false, false);
            // Every value behind a choice is 0, so whichever key the row chooses carries 0 and the
            // check reports it.
            zone->SetSBEMSpecificFanPower(0, false, false, false);
            zone->SetSBEMSpecificExhaustFanPower(0, false, false, false);
            zone->SetSBEMLampEffDl(0, false, false, false);
            zone->SetSBEMLightDF(0, false, false, false);
            // SetValue by property index lets one loop drive four different choices.
            zone->SetValue(c.choice, value, false, false, false);
            EXPECT_EQ(ValueOf(ZoneLines(zone), QLatin1String(c.key)), QLatin1String(c.value));
            QStringList errors;
            zone->Check(6, &errors);
            EXPECT_TRUE(errors.contains(QLatin1String(c.check))) << errors.join(u'\n').toStdString();
            zone->Delete();
        }
}

// A zone that declares its ventilation its HVAC system's, served by a
// system that moves no air, is named by the check with what the engine
// would get; the declared source stays.
TEST_F(SbemZoneTest, VentilationFromASystemThatMovesNoAirIsNamed)
{
    // The zone declares its ventilation source and the test varies that against the linked
    // system's type: only source 2 with floor heating, type 2, gives the French message naming
    // Bureau and UFH; with type 10 it sends HVAC silently, and sources 1 and 0 send ZONE.
    TElemZoneHeated* zone = MakeZone();
    auto* hvac = Make<TElemSysHVAC>(building, QStringLiteral("UFH"));
    hvac->SetSBEMHVACType(2, false, false, false);   // floor heating
    Link(zone, hvac);
    // Only check lines that mention VENT-ZONE-HVAC are kept, so other messages about this zone do
    // not disturb the comparison.
    const auto named = [&] {
        QStringList errors;
        zone->Check(6, &errors);
        return errors.filter(QStringLiteral("VENT-ZONE-HVAC")).join(u'\n');
    };
    const struct {
        int declared;
        int type;
        const char* sent;
        bool told;
    } cases[] = {{2, 2, "HVAC", true}, {2, 10, "HVAC", false}, {1, 2, "ZONE", false}, {0, 2, "ZONE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.declared) + " type " + std::to_string(c.type));
        zone->SetSBEMVentZoneHVAC(c.declared, false, false, false);
        hvac->SetSBEMHVACType(c.type, false, false, false);
        EXPECT_EQ(ValueOf(ZoneLines(zone), QStringLiteral("VENT-ZONE-HVAC")), QLatin1String(c.sent));
        EXPECT_EQ(named(),
                  c.told ? QStringLiteral(u"Bureau\u00a0: sa ventilation est déclarée fournie par son système CVC "
                                          u"(UFH), qui ne déplace pas d'air\u00a0; le moteur recevrait "
                                          u"VENT-ZONE-HVAC = HVAC sans ventilation. Choisissez la source de sa "
                                          u"ventilation ou un système qui déplace de l'air.")
                         : QString());
    }
}

// ---- Reading ------------------------------------------------------------------------------

void Feed(TElement* element, TTestReader& reader,
          std::initializer_list<std::pair<const char*, const char*>> keys)
{
    // Keys are read one by one in the order given, which matters where a later key changes what an
    // earlier one set.
    for (const auto& k : keys)
        element->ReadSBEMProperty(QString::fromLatin1(k.first), QString::fromLatin1(k.second),
                                  reader);
}

// Round trip: the written lines of a zone with two levels and non-default settings are fed to a
// new zone, and everything read must match the source.
TEST_F(SbemZoneTest, WrittenZoneReadsBack)
{
    TElemZoneHeated* source = Zone(QStringLiteral("Source"), {40, 40}, {3, 3});
    source->SetSBEMBatType(12, false, false, false);
    source->SetSBEMQVType(0, false, false, false);
    source->SetSBEMHeatRecovery(15, false, false, false);
    source->SetSBEMLightCase(0, false, false, false);
    source->SetSBEMLightType(16, false, false, false);
    source->SetSBEMLightControl(2, false, false, false);
    source->SetSBEMLightOccSensT(4, false, false, false);
    source->SetSBEMQ50Inf(7.5, false, false, false);
    source->SetSBEMN_CORNERS(4, false, false, false);
    source->SetSBEMJNCT_LINTEL_MCMCRMA(1, false, false, false);

    TTestReader reader;
    TElemZoneHeated* target = Make<TElemZoneHeated>(building, QStringLiteral("Target"));
    // Only lines indented by three spaces that contain '=' are taken as properties; key and value
    // are split at the first '=' and trimmed.
    for (const QString& line : ZoneLines(source)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!line.startsWith(QStringLiteral("   ")) || eq < 0)
            continue;
        target->ReadSBEMProperty(line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), reader);
    }
    // Every written key must be accepted without a reader message.
    EXPECT_EQ(reader.Lines, QStringList());
    EXPECT_EQ(target->GetSBEMBatType(), 12);
    EXPECT_EQ(target->GetSBEMActivity(), source->GetSBEMActivity());
    EXPECT_EQ(target->GetSBEMQVType(), 0);
    EXPECT_EQ(target->GetSBEMHeatRecovery(), 15);
    EXPECT_EQ(target->GetSBEMLightType(), 16);
    EXPECT_EQ(target->GetSBEMLightControl(), 2);
    EXPECT_EQ(target->GetSBEMLightOccSensT(), 4);
    EXPECT_EQ(target->GetSBEMQ50Inf(), 7.5);
    EXPECT_EQ(target->GetSBEMN_CORNERS(), 4);
    // The source never set this choice; the value read back shows that reading the written
    // VENT-SFP turns it on.
    EXPECT_EQ(target->GetSBEMSpecificFanPowerChoice(), 1);
    // The two levels of 40 by 3 go to the reader's record, not to the zone.
    EXPECT_EQ(reader.Record.Multiplier, 2);
    EXPECT_EQ(reader.Record.Area, 40);
    EXPECT_EQ(reader.Record.Height, 3);
    // The junctions come back as entered values: halved lintel, the others as written.
    EXPECT_EQ(target->GetSBEMJNCT_LINTEL_MCChecked(), 1);
    EXPECT_EQ(target->GetSBEMJNCT_LINTEL_MC(), 0.635);
    EXPECT_EQ(target->GetSBEMJNCT_LINTEL_MCMCRMA(), 0);
    EXPECT_EQ(target->GetSBEMGlobalPsiValuesChecked(), 1);
    // Written again, the object is the same but for the levels, which the
    // importer applies from its record.
    const auto withoutLevels = [](QStringList lines) {
        lines.removeFirst();
        for (const char* k : {"MULTIPLIER", "AREA", "HEIGHT"})
            lines.removeIf([k](const QString& l) { return l.startsWith(QStringLiteral("   ") + QLatin1String(k) + QLatin1Char(' ')); });
        return lines;
    };
    EXPECT_EQ(withoutLevels(ZoneLines(target)), withoutLevels(ZoneLines(source)));
}

TEST_F(SbemZoneTest, ZoneKeysThatCannotBeTaken)
{
    // Only four keys yield messages: a generator that is not found, a value outside the list, an
    // unknown key, and a decimal comma. The other keys are taken or recorded silently.
    TElemZoneHeated* zone = MakeZone();
    zone->SetSBEMBatType(1, false, false, false);
    TTestReader reader;
    Feed(zone, reader,
         {{"JNCT-SILL", "0.3"},
          {"ACTIVITY", "16"},
          {"DHW-GENERATOR", "Missing"},
          {"LIGHT-OCC-SENS-T", "AUTO-ON-OFF"},
          {"LIGHT-OCC-SENS", "maybe"},
          {"F-CTRL-VENT-DEM", "No demand controlled ventilation"},
          {"COLOUR", "blue"},
          {"ACTIVITY-NAME", "whatever"},
          {"Q50-INF", "1,5"}});
    EXPECT_EQ(reader.Lines,
              (QStringList{"DHW-GENERATOR “Missing” not found for zone Bureau",
                           "invalid value for LIGHT-OCC-SENS: maybe",
                           "unknown property in element Bureau: COLOUR = blue",
                           "invalid float value for Q50-INF: 1,5, set to 0"}));
    // An unknown activity keeps the zone's type and activity; the importer
    // settles it after the object, by the activity's name.
    EXPECT_EQ(reader.CurrentZoneRecord().BadActivity, QStringLiteral("16"));
    EXPECT_EQ(reader.CurrentZoneRecord().ActivityName, QStringLiteral("whatever"));
    EXPECT_EQ(zone->GetSBEMBatType(), 1);
    EXPECT_EQ(zone->SBEMActivityNumber(), 92);
    // Although AUTO-ON-OFF was read, the sensor type reads back 0 after this feed; Q50-INF fell to
    // 0 on the comma, while the sill junction keeps its 0.3.
    EXPECT_EQ(zone->GetSBEMLightOccSensT(), 0);
    EXPECT_EQ(zone->GetSBEMQ50Inf(), 0);
    EXPECT_EQ(zone->GetSBEMJNCT_SILL(), 0.3);
    // The last key was not a junction key.
    EXPECT_EQ(zone->GetSBEMGlobalPsiValuesChecked(), 0);
}

// GENERAL keys are read onto the building; the lower-case key and B-TYPE value are accepted, so
// matching ignores case.
TEST_F(SbemZoneTest, GeneralKeysRead)
{
    TTestReader reader;
    Feed(building, reader,
         {{"P-NAME", "Imported"},
          {"C-NAME", "Consult Ltd"},
          {"c-address", "1 Road"},
          {"WEATHER", "EDI"},
          {"B-TYPE", "hotel"},
          {"LIGHT-METERING", "0.95"},
          {"ELEC-POWER-FACTOR", ">0.95"},
          {"BUILD-ORIENTATION", "3"},
          {"INTERFACE", "Other tool"}});
    EXPECT_EQ(reader.Lines, QStringList());
    EXPECT_EQ(building->Name(), QStringLiteral("Imported"));
    EXPECT_EQ(building->GetName_bureau(), QStringLiteral("Consult Ltd"));
    EXPECT_EQ(building->GetAdresse(), QStringLiteral("1 Road"));
    EXPECT_EQ(building->GetSBEMWeather(), QStringLiteral("EDI"));
    EXPECT_EQ(building->GetSBEMBatType(), 8);
    // A metering value of 0.95 turns both metering flags on and 1 turns them off; ">0.95" stores
    // power factor index 2.
    EXPECT_EQ(building->GetSBEMLightMeteringWarn(), 1);
    EXPECT_EQ(building->GetSBEMLightMeteringProvision(), 1);
    EXPECT_EQ(building->GetSBEMElecPowerFactor(), 2);
    // The octant written (3, south-east) comes back as its azimuth.
    EXPECT_EQ(building->GetBatOrientation(), 135);

    // The same reader keeps collecting lines; since the first feed left none, the list below holds
    // only this feed's messages.
    Feed(building, reader,
         {{"LIGHT-METERING", "1"}, {"WEATHER", "XYZ"}, {"B-TYPE", "CASTLE"}, {"FOO", "bar"},
          {"BUILD-ORIENTATION", "90"}});
    // An orientation that is not an octant is refused and the orientation reads back 0; a refused
    // weather code or building type gives LON and 1.
    EXPECT_EQ(building->GetBatOrientation(), 0);
    EXPECT_EQ(building->GetSBEMLightMeteringWarn(), 0);
    EXPECT_EQ(building->GetSBEMLightMeteringProvision(), 0);
    EXPECT_EQ(building->GetSBEMWeather(), QStringLiteral("LON"));
    EXPECT_EQ(building->GetSBEMBatType(), 1);
    EXPECT_EQ(reader.Lines, (QStringList{"invalid value for WEATHER: XYZ",
                                         "invalid value for B-TYPE: CASTLE",
                                         "unknown property in element Imported: FOO = bar",
                                         "invalid value for BUILD-ORIENTATION: 90"}));
}

} // namespace
