// The heated zone's ZONE object: written in a fixed key order, read key by key.
#include "uSBEMZone.h"

#include "uErrors.h"
#include "uSBEMCustom.h"
#include "uSBEMLists.h"
#include "zones/uElemZoneHeated.h"

namespace {

using ZH = TElemZoneHeated;

// The 14 junction keys and their kinds.
struct TJunctionKey {
    // Key is the word written and matched in the ZONE object; Kind is the junction number passed
    // to JunctionPsi when writing and to JunctionProperties when reading; the kinds used are 0 to
    // 6 and 8 to 14, and no entry uses 7.
    const char* Key;
    int Kind;
};
// The writer walks this table in order after N-CORNERS, so the junction keys always close the
// object in this order; the reader walks it to match one incoming key.
const TJunctionKey kJunctionKeys[14] = {
    {"JNCT-ROOF-WALL-MC", 0}, {"JNCT-WALL-GRND-MC", 1}, {"JNCT-WALL-WALL-MC", 2},
    {"JNCT-WALL-FLR-MC", 3},  {"JNCT-LINTEL-MC", 4},    {"JNCT-SILL-MC", 5},
    {"JNCT-JAMB-MC", 6},      {"JNCT-ROOF-WALL", 8},    {"JNCT-WALL-GRND", 9},
    {"JNCT-WALL-WALL", 10},   {"JNCT-WALL-FLR", 11},    {"JNCT-LINTEL", 12},
    {"JNCT-SILL", 13},        {"JNCT-JAMB", 14},
};

// The entry of a reference list for a stored index; a stored index outside
// the list raises instead of writing an empty or foreign value.
QString ListEntry(const QStringList& list, int index, const TElemZoneHeated& zone,
                  const char* key)
{
    // A stored index is checked against the list's size; with four entries, index 4 raises "<zone>
    // : SBEMQVType 4 (0..3)"; an empty list gives "(0..-1)", and every index raises.
    if (index < 0 || index >= list.size())
        throw EConvertError(QStringLiteral("%1 : %2 %3 (0..%4)")
                                .arg(zone.Name(), QLatin1String(key), QString::number(index),
                                     QString::number(list.size() - 1)));
    return list.at(index);
}

// The index counts positions in the list of reference records; only their Code texts are
// collected, so the range check and the message are those of ListEntry.
QString RefCodeEntry(const QList<TSBEMRefName>& list, int index, const TElemZoneHeated& zone,
                     const char* key)
{
    QStringList codes;
    for (const TSBEMRefName& r : list)
        codes.append(r.Code);
    return ListEntry(codes, index, zone, key);
}

} // namespace

int ZoneSBEMActivityNumber(const TElemZoneHeated& zone)
{
    // The building type gives the column and the activity gives the row of SBEMActivityMatrix; if
    // either lookup finds nothing, -1 is returned before the matrix is read.
    const int column = SBEMBuildingTypeIndex(zone.GetSBEMBatType());
    const int row = SBEMActivityIndex(zone.GetSBEMActivity());
    if (column < 0 || row < 0)
        return -1;
    return SBEMActivityMatrix(row, column);
}

QString ZoneSBEMActivityName(const TElemZoneHeated& zone)
{
    // Only the activity is looked up, not the building type, so a name is given even when
    // ZoneSBEMActivityNumber would return -1.
    const int row = SBEMActivityIndex(zone.GetSBEMActivity());
    return row < 0 ? QString() : QString::fromLatin1(SBEMActivityTable[row].Name);
}

void WriteZoneSBEMObject(TElemZoneHeated& zone, TElement*, TSBEMDataWriterCustom& writer,
                         bool& goOn)
{
    // Nothing below clears goOn; a stored index outside its list stops the object by raising
    // EConvertError instead.
    goOn = true;
    const auto key = [](const char* k) { return QString::fromLatin1(k); };

    // Every key written from here to EndObject belongs to this one object; the fixed order below
    // is the order the keys appear in the file.
    writer.BeginObject(17, &zone, QString());
    writer.WriteInt(key("ACTIVITY"), zone.SBEMActivityNumber());
    QString activityName;
    zone.SBEMActivityName(activityName);
    writer.WriteString(key("ACTIVITY-NAME"), activityName, false);

    // A level count of zero or below is written as 1, which also keeps the AREA division from
    // dividing by zero; for example, an SRE0 of 300 with 3 levels writes MULTIPLIER 3 and AREA
    // 100.
    int levels = zone.GetLevelCount();
    if (levels <= 0)
        levels = 1;
    writer.WriteInt(key("MULTIPLIER"), levels);
    writer.WriteFloat(key("AREA"), zone.GetSRE0() / levels);
    writer.WriteFloat(key("HEIGHT"), zone.GetMeanHeight());

    // Entry 1 of SBEMVentilationSources is written when the zone takes its ventilation from its
    // HVAC, and entry 0 otherwise; the reader stores the matched position plus one.
    writer.WriteString(key("VENT-ZONE-HVAC"), SBEMVentilationSources().at(zone.SBEMVentilationFromHVAC() ? 1 : 0),
                       false);
    writer.WriteString(key("Q-V-TYPE"),
                       ListEntry(SBEMVentilationKinds(), zone.GetSBEMQVType(), zone, "SBEMQVType"),
                       false);
    writer.WriteString(key("HEAT-REC-SYSTEM"),
                       ListEntry(SBEMGeneratorNames(), zone.GetSBEMHeatRecovery(), zone,
                                 "SBEMHeatRecovery"),
                       false);

    // Q-V-M-EXH is written only with mechanical exhaust chosen, and VENT-SFP-EXH additionally
    // needs its own choice; reading VENT-SFP-EXH sets that choice again.
    const bool mechExhaust = zone.SBEMChosen(ZH::piSBEMVentMechExh);
    writer.WriteBool(key("VENT-MECH-EXH"), mechExhaust);
    if (mechExhaust) {
        writer.WriteFloat(key("Q-V-M-EXH"), zone.GetSBEMQVMEXH());
        if (zone.SBEMChosen(ZH::piSBEMSpecificExhaustFanPowerChoice))
            writer.WriteFloat(key("VENT-SFP-EXH"), zone.GetSBEMSpecificExhaustFanPower());
    }
    writer.WriteBool(key("DESTRAT-FAN"), zone.SBEMChosen(ZH::piSBEMDestratFan));
    writer.WriteFloat(key("VENT-SFP"), zone.EffectiveFanPower());
    writer.WriteFloat(key("Q50-INF"), zone.GetSBEMQ50Inf());

    // Both DHW keys are written only when a linked system is found; on import, DHW-GENERATOR is
    // resolved back by this name.
    if (TElement* dhw = zone.FindLinkedDHW()) {
        writer.WriteString(key("DHW-GENERATOR"), dhw->Name(), true);
        writer.WriteFloat(key("DHW-PIPE-LEN"), zone.GetSBEMDHWPipeLen());
    }
    if (zone.SBEMChosen(ZH::piSBEMLightDFChoice))
        writer.WriteFloat(key("LIGHT-DF"), zone.GetSBEMLightDF());

    // Lighting.
    const int lightCase = zone.GetSBEMLightCase();
    // The case index chooses the lighting keys that follow: 1 writes installed watts and design
    // lux, 2 writes lamp ballast efficacy, and any other index writes the lamp type's code.
    writer.WriteString(key("LIGHT-CASE"),
                       ListEntry(SBEMLightingCases(), lightCase, zone, "SBEMLightCase").toUpper(),
                       false);
    if (lightCase == 1) {
        writer.WriteFloat(key("LIGHT-ACT-WATT"), zone.GetSBEMLightActWatt());
        writer.WriteFloat(key("LIGHT-LUX-DESIGN"), zone.GetSBEMLightLuxDesign());
    } else if (lightCase == 2) {
        writer.WriteFloat(key("LAMP-BALLAST-EFF"), zone.GetSBEMLampBallastEff());
    } else {
        writer.WriteString(key("LIGHT-TYPE"),
                           RefCodeEntry(SBEMLampTypes(), zone.GetSBEMLightType(), zone,
                                        "SBEMLightType"),
                           false);
    }
    // The display-lighting efficacy follows only when the flag is written true.
    const bool displayEff = zone.SBEMChosen(ZH::piSBEMLightDisplayEff);
    writer.WriteBool(key("LIGHT-DISPLAY-EFF"), displayEff);
    if (displayEff)
        writer.WriteFloat(key("LAMP-BALLAST-EFF-DL"), zone.GetSBEMLampEffDl());

    const int control = zone.GetSBEMLightControl();
    writer.WriteString(key("LIGHT-CONTROL"),
                       RefCodeEntry(SBEMLightingControls(), control, zone, "SBEMLightControl"),
                       false);
    // Only control indexes 1 and 2 add the parasitic power, the photocell mode and the back-up
    // flag.
    if (control == 1 || control == 2) {
        writer.WriteFloat(key("LIGHT-PARAS-PW"), zone.GetSBEMLightParasPw());
        writer.WriteString(key("LIGHT-PHOTO-TYPE"),
                           ListEntry(SBEMPhotoelectricModes(), zone.GetSBEMLightPhotoType(), zone,
                                     "SBEMLightPhotoType"),
                           false);
        writer.WriteBool(key("LIGHT-PH-BACK"), zone.SBEMChosen(ZH::piSBEMLightPhBack));
    }

    const int occupancy = zone.GetSBEMLightOccSensT();
    // Index 0 writes no LIGHT-OCC-SENS key and the type NONE; any other index writes the flag true
    // and the list entry, so the reader's LIGHT-OCC-SENS clears the type only when false.
    if (occupancy != 0) {
        writer.WriteBool(key("LIGHT-OCC-SENS"), true);
        writer.WriteString(key("LIGHT-OCC-SENS-T"),
                           ListEntry(SBEMOccupancyControls(), occupancy, zone, "SBEMLightOccSensT"),
                           false);
    } else {
        writer.WriteString(key("LIGHT-OCC-SENS-T"), key("NONE"), false);
    }

    const int timeSwitch = zone.GetSBEMLightTimeSwitch();
    writer.WriteString(key("LIGHT-TIME-SWITCH"),
                       ListEntry(SBEMLightControlModes(), timeSwitch, zone, "SBEMLightTimeSwitch"),
                       false);
    // A time switch index other than 0 adds the hours-off and display factor keys.
    if (timeSwitch != 0) {
        writer.WriteFloat(key("LIGHT-DISP-HOFF"), zone.GetSBEMLightDispHoff());
        writer.WriteFloat(key("LIGHT-DISP-F"), zone.GetSBEMLightDispF());
    }
    // LIGHT-GAIN-F is left out when it equals 1, the default the reader gives that key.
    if (zone.GetSBEMLightGainF() != 1)
        writer.WriteFloat(key("LIGHT-GAIN-F"), zone.GetSBEMLightGainF());

    // The corner count is written as a number with decimals, and the reader takes it with ReadInt.
    writer.WriteFloat(key("N-CORNERS"), zone.GetSBEMN_CORNERS());
    for (const TJunctionKey& j : kJunctionKeys)
        writer.WriteFloat(key(j.Key), zone.JunctionPsi(j.Kind));
    writer.EndObject();
}

// Called once per key of an imported ZONE object, in file order; the fields set on the zone go
// through SetValue, while multiplier, area, height and activity texts go into a record that is
// settled after the object.
void ReadZoneSBEMProperty(TElemZoneHeated& zone, const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader)
{
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    const auto set = [&zone](int index, const Variant& v) {
        zone.SetValue(index, v, false, false, false);
    };
    const auto number = [&](double def) { return reader.ReadFloat(key, value, def); };
    // When the reader is not an ISBEMZoneReader, the record is this local one, and what is put in
    // it is lost on return.
    TSBEMZoneRecord scratch;
    auto* holder = dynamic_cast<ISBEMZoneReader*>(&reader);
    TSBEMZoneRecord& record = holder ? holder->CurrentZoneRecord() : scratch;

    // The junction keys.
    for (const TJunctionKey& j : kJunctionKeys) {
        // A junction key sets its value with a default of 1, marks it as checked with no halving,
        // and raises the zone's global psi flag.
        if (!is(j.Key))
            continue;
        int valueIndex = 0, checked = 0, halving = 0;
        ZH::JunctionProperties(j.Kind, valueIndex, checked, halving);
        set(valueIndex, number(1));
        set(checked, 1);
        set(halving, 0);
        set(ZH::piSBEMGlobalPsiValuesChecked, 1);
        // Returning here skips the reset at the end, so the global psi flag stays 1 only while the
        // latest key read is a junction key; any other key clears it.
        return;
    }

    if (is("ACTIVITY")) {
        // A text that is no number names no activity either: it is settled
        // after the object like an unknown number, not taken as 92.
        bool isNumber = false;
        // Only whether the trimmed value parses as a base-10 integer is kept; the parsed number is
        // discarded.
        value.trimmed().toInt(&isNumber, 10);
        // With a zone reader, text that is not a number becomes -1, which NCMActivityToSBEM cannot
        // map; without one, ReadInt parses the value with the default 92.
        const int ncm = holder && !isNumber ? -1 : reader.ReadInt(key, value, 92);
        int typeCode = -1;
        int row = -1;
        NCMActivityToSBEM(ncm, typeCode, row);
        // Both the building type and the activity row must be found; otherwise neither field
        // changes.
        if (typeCode >= 0 && row >= 0) {
            set(ZH::piSBEMBatType, typeCode);
            set(ZH::piSBEMActivity, QString::fromLatin1(SBEMActivityTable[row].Guid));
        } else if (holder) {
            // Settled after the object: by ACTIVITY-NAME when the table holds
            // that name, else the zone keeps its type and activity.
            record.BadActivity = value;
        } else {
            reader.LogText("SBEMLogBadValue", "invalid value for %1: %2", {key, value});
        }
    } else if (is("MULTIPLIER")) {
        // MULTIPLIER, AREA and HEIGHT go only into the record and not onto the zone.
        record.Multiplier = reader.ReadInt(key, value, 1);
    } else if (is("AREA")) {
        record.Area = number(0);
    } else if (is("HEIGHT")) {
        record.Height = number(0);
    } else if (is("Q-V-TYPE")) {
        set(ZH::piSBEMQVType, reader.ReadEnumIndex(key, value, 0, SBEMVentilationKinds()));
    } else if (is("F-CTRL-VENT-DEM")) {
        reader.ReadEnumIndex(key, value, 0, {QStringLiteral("no demand controlled ventilation")});
    } else if (is("HEAT-REC-SYSTEM")) {
        set(ZH::piSBEMHeatRecovery, reader.ReadEnumIndex(key, value, 0, SBEMGeneratorNames()));
    } else if (is("VENT-MECH-EXH")) {
        set(ZH::piSBEMVentMechExh, reader.ReadBool(key, value, 0));
    } else if (is("DESTRAT-FAN")) {
        set(ZH::piSBEMDestratFan, reader.ReadBool(key, value, 0));
    } else if (is("LIGHT-DISPLAY-EFF")) {
        set(ZH::piSBEMLightDisplayEff, reader.ReadBool(key, value, 0));
    } else if (is("LIGHT-PH-BACK")) {
        set(ZH::piSBEMLightPhBack, reader.ReadBool(key, value, 0));
    } else if (is("VENT-SFP")) {
        set(ZH::piSBEMSpecificFanPowerChoice, 1);
        set(ZH::piSBEMSpecificFanPower, number(0));
    } else if (is("VENT-SFP-EXH")) {
        set(ZH::piSBEMSpecificExhaustFanPowerChoice, 1);
        set(ZH::piSBEMSpecificExhaustFanPower, number(3));
    } else if (is("Q-V-M-EXH")) {
        set(ZH::piSBEMQVMEXH, number(3));
    } else if (is("Q50-INF")) {
        set(ZH::piSBEMQ50Inf, number(0));
    } else if (is("DHW-GENERATOR")) {
        // The system of that name in the file; a reader that keeps no list
        // of them looks the name up in the building.
        TElement* building = zone.Root();
        // zone.Root() may be null, and then a reader without a list of systems finds nothing and
        // logs the name.
        TElement* dhw = holder ? holder->HotWaterOfFile(value)
                        : building ? building->FindByName(value, false) : nullptr;
        if (dhw)
            set(ZH::piSBEMZoneSelectedDHW, dhw->Guid());
        else
            reader.LogText("SBEMLogZoneDHW", "DHW-GENERATOR “%1” not found for zone %2", {value, zone.Name()});
    } else if (is("DHW-PIPE-LEN")) {
        set(ZH::piSBEMDHWPipeLen, number(0));
    } else if (is("LIGHT-DF")) {
        set(ZH::piSBEMLightDFChoice, 1);
        set(ZH::piSBEMLightDF, number(0));
    } else if (is("LIGHT-CASE")) {
        set(ZH::piSBEMLightCase, reader.ReadEnumIndex(key, value, 0, SBEMLightingCases()));
    } else if (is("LIGHT-ACT-WATT")) {
        set(ZH::piSBEMLightActWatt, number(0));
    } else if (is("LIGHT-LUX-DESIGN")) {
        set(ZH::piSBEMLightLuxDesign, number(0));
    } else if (is("LAMP-BALLAST-EFF")) {
        set(ZH::piSBEMLampBallastEff, number(0));
    } else if (is("LIGHT-PARAS-PW")) {
        set(ZH::piSBEMLightParasPw, number(0));
    } else if (is("LIGHT-DISP-HOFF")) {
        set(ZH::piSBEMLightDispHoff, number(0));
    } else if (is("LAMP-BALLAST-EFF-DL")) {
        set(ZH::piSBEMLampEffDl, number(50));
    } else if (is("LIGHT-DISP-F")) {
        set(ZH::piSBEMLightDispF, number(1));
    } else if (is("LIGHT-GAIN-F")) {
        set(ZH::piSBEMLightGainF, number(1));
    } else if (is("LIGHT-TYPE")) {
        set(ZH::piSBEMLightType, reader.ReadRefIndex(key, value, 0, SBEMLampTypes()));
    } else if (is("LIGHT-CONTROL")) {
        set(ZH::piSBEMLightControl, reader.ReadRefIndex(key, value, 0, SBEMLightingControls()));
    } else if (is("LIGHT-PHOTO-TYPE")) {
        set(ZH::piSBEMLightPhotoType,
            reader.ReadEnumIndex(key, value, 0, SBEMPhotoelectricModes()));
    } else if (is("LIGHT-OCC-SENS")) {
        // Only a false flag changes the zone, setting the occupancy type to 0; a true flag leaves
        // the type to LIGHT-OCC-SENS-T.
        if (reader.ReadBool(key, value, 0) == 0)
            set(ZH::piSBEMLightOccSensT, 0);
    } else if (is("LIGHT-OCC-SENS-T")) {
        set(ZH::piSBEMLightOccSensT, reader.ReadEnumIndex(key, value, 0, SBEMOccupancyControls()));
    } else if (is("LIGHT-TIME-SWITCH")) {
        set(ZH::piSBEMLightTimeSwitch, reader.ReadEnumIndex(key, value, 0, SBEMLightControlModes()));
    } else if (is("N-CORNERS")) {
        set(ZH::piSBEMN_CORNERS, reader.ReadInt(key, value, 0));
    } else if (is("ACTIVITY-NAME")) {
        // Kept in the record for the settlement after the object, where it can stand in for an
        // ACTIVITY that failed.
        record.ActivityName = value;
    } else if (is("VENT-ZONE-HVAC")) {
        // The file's source of the zone's ventilation holds, whatever system
        // serves the zone; a word that names none leaves it to the system's
        // type (logged with the value the engine gets).
        const QStringList& sources = SBEMVentilationSources();
        // The trimmed value is matched without regard to case, before ReadEnumIndex logs any
        // unmatched word.
        const bool named = sources.contains(value.trimmed(), Qt::CaseInsensitive);
        // The default passed is the zone's current source, so an unmatched word is logged with the
        // value the zone already gives.
        const int used = reader.ReadEnumIndex(key, value, zone.SBEMVentilationFromHVAC() ? 1 : 0, sources);
        // The matched position is stored one-based, so a word at position 1 stores 2; an unmatched
        // word stores nothing.
        if (named)
            set(ZH::piSBEMVentZoneHVAC, used + 1);
    } else if (is("VENT-FRACT-ON") || is("JNCT-OTHER-MC") || is("JNCT-OTHER")) {
        // not kept
    } else {
        // Every key that none of the branches above knows is logged with the zone's name and the
        // value, and it is otherwise ignored.
        reader.LogText("SBEMLogUnknownElementProperty", "unknown property in element %1: %2 = %3",
                       {zone.Name(), key, value});
    }
    // The flag follows the object's last key.
    set(ZH::piSBEMGlobalPsiValuesChecked, 0);
}
