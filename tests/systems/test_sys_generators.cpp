// Combined heat and power, photovoltaic and wind systems: checks, the one CHP
// generator of a building, their SBEM objects written and read back, and
// their project-file keys.
#include "test_sys_fixture.h"

#include "uErrors.h"

using namespace systest;

namespace {

class GeneratorsTest : public SysTest {};

// New elements get their default names; with default values only the CHP passes its checks,
// because the PV area and the three wind sizes start at 0.
TEST_F(GeneratorsTest, NewElementsAgainstTheirChecks)
{
    auto* chp = TElement::CreateNew<TElemSysCHP>(building);
    auto* pv = TElement::CreateNew<TElemSysPhotoV>(building);
    auto* wind = TElement::CreateNew<TElemSysWind>(building);
    EXPECT_EQ(chp->Name(), QStringLiteral("Combined Heat and Power Generator"));
    EXPECT_EQ(pv->Name(), QStringLiteral("PV"));
    EXPECT_EQ(wind->Name(), QStringLiteral("Wind generator"));
    EXPECT_TRUE(CheckMessages(chp).isEmpty());
    EXPECT_EQ(CheckMessages(pv), QStringList{QStringLiteral("PV\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.")});
    // The wind messages come in the order diameter, hub height, power.
    EXPECT_EQ(CheckMessages(wind), (QStringList{QStringLiteral("Wind generator\u00a0: «\u00a0Diamètre [m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."),
                                                QStringLiteral("Wind generator\u00a0: «\u00a0Hauteur du moyeu [m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."),
                                                QStringLiteral("Wind generator\u00a0: «\u00a0Puissance de l'éolienne [kW]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.")}));
    // The wind element has three messages here, yet Check returns 1, so the result marks that a
    // check failed rather than counting the messages.
    EXPECT_EQ(wind->Check(6, nullptr), 1);
    // Other calculation types check nothing.
    for (TElement* e : {static_cast<TElement*>(pv), static_cast<TElement*>(wind)})
        EXPECT_EQ(e->Check(0, nullptr), 0);
}

// Each case builds an element that passes every check, breaks exactly one property, and expects
// exactly one message in return.
TEST_F(GeneratorsTest, ChecksOfEachProperty)
{
    struct Case {
        const TElementClass* cls;
        int index;
        Variant value;
        QString message;
    };
    // Every element is named "G", so every message begins with "G". The PV type case has a message
    // of its own form, given for the value -1.
    const QList<Case> cases = {
        {&TElemSysCHP::StaticClass(), TElemSysCHP::piSBEMCHPEfficiency, 0, "G\u00a0: «\u00a0Rendement thermique saisonnier [-]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."},
        {&TElemSysCHP::StaticClass(), TElemSysCHP::piSBEMCHPHeatSupplier, 0, "G\u00a0: «\u00a0Part du chauffage du bâtiment fournie [%]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 100. Corrigez-la."},
        {&TElemSysCHP::StaticClass(), TElemSysCHP::piSBEMCHPDHWSupplied, 0, "G\u00a0: «\u00a0Part de l'ECS du bâtiment fournie [%]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 100. Corrigez-la."},
        {&TElemSysCHP::StaticClass(), TElemSysCHP::piSBEMCHPHPRatio, 0, "G\u00a0: «\u00a0Rapport chaleur/électricité [-]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."},
        {&TElemSysPhotoV::StaticClass(), TElemSysPhotoV::piMultiplier, 0, "G\u00a0: «\u00a0Nb d'éléments (min 1)\u00a0» = 0\u00a0; la valeur doit être >= 1. Corrigez-la."},
        {&TElemSysPhotoV::StaticClass(), TElemSysPhotoV::piSBEMPVSType, -1, "Missing PV Type <= 0 in G"},
        {&TElemSysWind::StaticClass(), TElemSysWind::piMultiplier, 0, "G\u00a0: «\u00a0Nb d'éléments (min 1)\u00a0» = 0\u00a0; la valeur doit être >= 1. Corrigez-la."},
        {&TElemSysWind::StaticClass(), TElemSysWind::piSBEMWindHub, 0, "G\u00a0: «\u00a0Hauteur du moyeu [m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."},
        {&TElemSysWind::StaticClass(), TElemSysWind::piSBEMWindPower, 0, "G\u00a0: «\u00a0Puissance de l'éolienne [kW]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."},
    };
    // The trace names the expected message, so a failure points at the case that produced it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TElement* e = TElement::Create(*c.cls, building, QStringLiteral("G"));
        // Complete what the new element lacks.
        if (c.cls == &TElemSysPhotoV::StaticClass())
            e->SetValue(TElemSysPhotoV::piArea_B, 12, false, false, false);
        // Diameter, hub height and power all start at 0 on a wind generator, so all three are set
        // to 5 before the case breaks one of them.
        if (c.cls == &TElemSysWind::StaticClass())
            for (int i : {TElemSysWind::piSBEMWindDiameter, TElemSysWind::piSBEMWindHub, TElemSysWind::piSBEMWindPower})
                e->SetValue(i, 5, false, false, false);
        // This baseline must be empty, so the message that follows can only come from c.value.
        EXPECT_TRUE(CheckMessages(e).isEmpty());
        e->SetValue(c.index, c.value, false, false, false);
        EXPECT_EQ(CheckMessages(e), QStringList{c.message});
        // Deleting the element keeps it out of the building before the next case starts.
        e->Delete();
    }
}

// A building accepts a CHP only while it holds none, and a CHP in the trash still counts.
TEST_F(GeneratorsTest, OneCHPGeneratorPerBuildingEvenInTheTrash)
{
    const TElementClass* chpClass = &TElemSysCHP::StaticClass();
    EXPECT_TRUE(building->CanContain(chpClass));
    auto* chp = TElement::CreateNew<TElemSysCHP>(building);
    EXPECT_FALSE(building->CanContain(chpClass));
    chp->MoveToTrash();
    EXPECT_FALSE(building->CanContain(chpClass));
    // Photovoltaic fields and wind generators may be many; none outside the SBEM family.
    TElement::CreateNew<TElemSysPhotoV>(building);
    TElement::CreateNew<TElemSysWind>(building);
    EXPECT_TRUE(building->CanContain(&TElemSysPhotoV::StaticClass()));
    EXPECT_TRUE(building->CanContain(&TElemSysWind::StaticClass()));
    // Under type 0 the building does not allow a wind child, although under the default type it
    // allows any number of them.
    EXPECT_FALSE(building->AllowsChildType(0, eltElemSysWind));
    // The systems hold no children.
    EXPECT_FALSE(chp->CanContain(&TElemSysWind::StaticClass()));
}

TEST_F(GeneratorsTest, CHPObject)
{
    // The defaults are written first, so the expected values below are the CHP's default values.
    auto* chp = Make<TElemSysCHP>(building, QStringLiteral("CHP"));
    QList<TSysLine> lines = WriteObject(chp);
    // The keys must come in exactly this order after the "@" line.
    EXPECT_EQ(SysKeys(lines), (QStringList{"@", "HEAT-SSEER", "BUILD-CHP-SHEAT", "HEAT-POWER-RATIO",
                                           "BUILD-CHP-DHEAT", "FUEL-TYPE"}));
    // The "@" line carries the quoted name followed by the SBEM object type.
    EXPECT_EQ(SysValue(lines, "@"), QStringLiteral("\"CHP\" = CHP-GENERATOR"));
    EXPECT_EQ(SysValue(lines, "HEAT-SSEER"), QStringLiteral("0.4"));
    EXPECT_EQ(SysValue(lines, "BUILD-CHP-SHEAT"), QStringLiteral("0.4"));
    EXPECT_EQ(SysValue(lines, "HEAT-POWER-RATIO"), QStringLiteral("0.5"));
    EXPECT_EQ(SysValue(lines, "BUILD-CHP-DHEAT"), QStringLiteral("0.6"));
    EXPECT_EQ(SysValue(lines, "FUEL-TYPE"), QStringLiteral("Natural gas"));

    // Every value is moved away from its default, so reading back cannot pass on defaults alone.
    chp->SetSBEMCHPEfficiency(0.35, false, false, false);
    chp->SetSBEMCHPHeatSupplier(0.7, false, false, false);
    chp->SetSBEMCHPHPRatio(1.6, false, false, false);
    chp->SetSBEMCHPDHWSupplied(0.25, false, false, false);
    chp->SetSBEMCHPFuel(5, false, false, false);
    lines = WriteObject(chp);
    TSysReader reader;
    // The target has its own name, which is why the log line below names "Back".
    auto* back = Make<TElemSysCHP>(building, QStringLiteral("Back"));
    ReadObject(back, lines, reader);
    // MULTIPLIER is no CHP property: the reader logs it, and the values read before it stay as
    // they are.
    back->ReadSBEMProperty(QStringLiteral("MULTIPLIER"), QStringLiteral("2"), reader);
    EXPECT_DOUBLE_EQ(back->GetSBEMCHPEfficiency(), 0.35);
    EXPECT_DOUBLE_EQ(back->GetSBEMCHPHeatSupplier(), 0.7);
    EXPECT_DOUBLE_EQ(back->GetSBEMCHPHPRatio(), 1.6);
    EXPECT_DOUBLE_EQ(back->GetSBEMCHPDHWSupplied(), 0.25);
    EXPECT_EQ(back->GetSBEMCHPFuel(), 5);
    // The unknown key is the only log entry, so every written key was recognised.
    EXPECT_EQ(reader.log, QStringList{QStringLiteral("unknown property in element Back: MULTIPLIER = 2")});

    // A fuel outside the list stops the object before anything is written.
    chp->SetSBEMCHPFuel(20, false, false, false);
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    // Fuel 20 is outside the list, so writing throws EConvertError. The empty writer shows that
    // the object fails before any line of it is written.
    EXPECT_THROW(chp->WriteSBEMObject(nullptr, writer, goOn), EConvertError);
    EXPECT_TRUE(writer.ElementText().isEmpty());
}

TEST_F(GeneratorsTest, PhotovoltaicObject)
{
    auto* pv = Make<TElemSysPhotoV>(building, QStringLiteral("Toit sud"));
    pv->SetArea_B(24, false, false, false);
    // An orientation of 170 is written as "South" and read back as 180, so the round trip keeps
    // only the named direction.
    pv->SetOrientation(170, false, false, false);
    pv->SetIncline(30, false, false, false);
    pv->SetMultiplier(2, false, false, false);
    pv->SetSBEMPVSType(1, false, false, false);
    const QList<TSysLine> lines = WriteObject(pv);
    // MULTIPLIER comes right after "@" here, unlike in the wind object, where it follows POWER.
    EXPECT_EQ(SysKeys(lines), (QStringList{"@", "MULTIPLIER", "AREA", "SES-ORIENTATION", "SES-INCLINATION",
                                           "WATT-PEAK-TYPE"}));
    EXPECT_EQ(SysValue(lines, "@"), QStringLiteral("\"Toit sud\" = PVS"));
    EXPECT_EQ(SysValue(lines, "MULTIPLIER"), QStringLiteral("2"));
    EXPECT_EQ(SysValue(lines, "AREA"), QStringLiteral("24"));
    EXPECT_EQ(SysValue(lines, "SES-ORIENTATION"), QStringLiteral("South"));
    EXPECT_EQ(SysValue(lines, "SES-INCLINATION"), QStringLiteral("30"));
    EXPECT_EQ(SysValue(lines, "WATT-PEAK-TYPE"), QStringLiteral("Policrystalline silicon"));

    TSysReader reader;
    auto* back = Make<TElemSysPhotoV>(building, QStringLiteral("Back"));
    ReadObject(back, lines, reader);
    EXPECT_TRUE(reader.log.isEmpty()) << reader.log.join('\n').toStdString();
    EXPECT_EQ(back->GetMultiplier(), 2);
    EXPECT_DOUBLE_EQ(back->GetArea_B(), 24);
    EXPECT_DOUBLE_EQ(back->GetOrientation(), 180);   // the octant's azimuth
    EXPECT_DOUBLE_EQ(back->GetIncline(), 30);
    EXPECT_EQ(back->GetSBEMPVSType(), 1);

    // "Horizontal" lies flat, facing north; a type outside the list is amorphous.
    back->ReadSBEMProperty(QStringLiteral("ses-orientation"), QStringLiteral("Horizontal"), reader);
    back->ReadSBEMProperty(QStringLiteral("WATT-PEAK-TYPE"), QStringLiteral("Perovskite"), reader);
    EXPECT_DOUBLE_EQ(back->GetOrientation(), 0);
    EXPECT_DOUBLE_EQ(back->GetIncline(), 0);
    EXPECT_EQ(back->GetSBEMPVSType(), 2);
    // Of the two reads above, exactly one adds a log entry.
    EXPECT_EQ(reader.log.size(), 1);
}

TEST_F(GeneratorsTest, WindObject)
{
    auto* wind = Make<TElemSysWind>(building, QStringLiteral("Eolienne"));
    wind->SetSBEMWindDiameter(12, false, false, false);
    wind->SetSBEMWindHub(24.5, false, false, false);
    wind->SetSBEMWindPower(50, false, false, false);
    wind->SetMultiplier(3, false, false, false);
    wind->SetSBEMWindTerrain(3, false, false, false);
    const QList<TSysLine> lines = WriteObject(wind);
    EXPECT_EQ(SysKeys(lines),
              (QStringList{"@", "DIAMETER", "HUB-HEIGHT", "POWER", "MULTIPLIER", "TERRAIN-TYPE"}));
    EXPECT_EQ(SysValue(lines, "@"), QStringLiteral("\"Eolienne\" = WIND-GENERATOR"));
    EXPECT_EQ(SysValue(lines, "HUB-HEIGHT"), QStringLiteral("24.5"));
    // Terrain 3 is written as this text and is read back from it as 3.
    EXPECT_EQ(SysValue(lines, "TERRAIN-TYPE"), QStringLiteral("Urban with average building height > 15m"));

    TSysReader reader;
    auto* back = Make<TElemSysWind>(building, QStringLiteral("Back"));
    ReadObject(back, lines, reader);
    EXPECT_TRUE(reader.log.isEmpty()) << reader.log.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(back->GetSBEMWindDiameter(), 12);
    EXPECT_DOUBLE_EQ(back->GetSBEMWindHub(), 24.5);
    EXPECT_DOUBLE_EQ(back->GetSBEMWindPower(), 50);
    EXPECT_EQ(back->GetMultiplier(), 3);
    EXPECT_EQ(back->GetSBEMWindTerrain(), 3);
    // A terrain name outside the list becomes 0.
    back->ReadSBEMProperty(QStringLiteral("TERRAIN-TYPE"), QStringLiteral("Mountain"), reader);
    EXPECT_EQ(back->GetSBEMWindTerrain(), 0);
}

// For each class, the test checks the project-file keys, reads the block back with one key in
// upper case, and duplicates the element.
TEST_F(GeneratorsTest, ProjectFileKeysAndCopies)
{
    struct Case {
        const TElementClass* cls;
        QStringList keys;
        int index;
        Variant value;
    };
    const QList<Case> cases = {
        {&TElemSysCHP::StaticClass(),
         {"SBEMCHPDHWSupplied", "SBEMCHPEfficiency", "SBEMCHPFuel", "SBEMCHPHeatSupplier", "SBEMCHPHPRatio"},
         TElemSysCHP::piSBEMCHPHPRatio, 1.25},
        {&TElemSysPhotoV::StaticClass(), {"Area_B", "Incline", "Multiplier", "Orientation", "SBEMPVSType"},
         TElemSysPhotoV::piOrientation, 135.5},
        {&TElemSysWind::StaticClass(),
         {"Multiplier", "SBEMWindDiameter", "SBEMWindHub", "SBEMWindPower", "SBEMWindTerrain"},
         TElemSysWind::piSBEMWindHub, 31.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->Name);
        TElement* e = TElement::Create(*c.cls, building, QStringLiteral("E"));
        // One property is set away from its default, so both the read-back and the copy have a
        // value to carry.
        e->SetValue(c.index, c.value, false, false, false);
        QStringList lines = SysKeyLines(e);
        QStringList keys;
        for (const QString& line : lines)
            keys.append(line.section(QLatin1Char('='), 0, 0).trimmed());
        // The five keys that precede the final line are compared. With 12 lines, for example, this
        // takes indices 6 to 10.
        EXPECT_EQ(keys.mid(keys.size() - 6, 5), c.keys);
        // Upper-casing the first key checks that the block reader matches keys without case.
        lines.replaceInStrings(c.keys.first(), c.keys.first().toUpper());
        TBlockReader reader(lines, CurrentFileVersion);
        TElement* back = TElement::CreateFromFile(*c.cls, building, reader, nullptr);
        // Every property must round-trip as text, and the key in the failure message shows which
        // one did not.
        for (int i = 0; i < e->PropertyCount(); ++i)
            EXPECT_EQ(back->ValueToText(i), e->ValueToText(i)) << back->PropertyInfo(i).Key.toStdString();
        EXPECT_DOUBLE_EQ(back->GetFloat(c.index, 0), c.value.toReal());
        // The duplicate must carry the changed value too, not only the read-back.
        TElement* copy = e->Duplicate(building);
        EXPECT_DOUBLE_EQ(copy->GetFloat(c.index, 0), c.value.toReal());
    }
}

} // namespace

namespace {

TEST_F(GeneratorsTest, UncertainInputsOfThePanelsAndTheStorage)
{
    auto* pv = Make<TElemSysPhotoV>(building, QStringLiteral("PV"));
    pv->SetArea_B(20, false, false, false);
    auto* dhw = Make<TElemSysHotWater>(building, QStringLiteral("DHW"));
    dhw->SetVolume_net(0.5, false, false, false);
    auto* wind = Make<TElemSysWind>(building, QStringLiteral("W"));
    wind->SetSBEMWindPower(10, false, false, false);
    // Each draw records its kind and spread and moves the value by 1.
    QList<std::pair<int, double>> draws;
    // The variate function returns mean + 1, so each drawn value reads one above its stored value.
    // The area of 20 therefore reads 21, and the incline and orientation show means of 45 and 180.
    core.SetVariateFunction([&draws](int kind, double mean, double spread) {
        draws.append({kind, spread});
        return mean + 1;
    });
    core.SetUncertaintyMode(true);
    EXPECT_DOUBLE_EQ(pv->GetArea_B(), 21);
    EXPECT_DOUBLE_EQ(pv->GetIncline(), 46);
    EXPECT_DOUBLE_EQ(pv->GetOrientation(), 181);
    EXPECT_DOUBLE_EQ(dhw->GetVolume_net(), 1.5);
    // A second read of the area draws nothing: draws still holds four entries, one for each of the
    // first four reads.
    EXPECT_DOUBLE_EQ(pv->GetArea_B(), 21);   // drawn once per run
    EXPECT_EQ(pv->GetMultiplier(), 1);
    // The multiplier and the wind power are not drawn, so they read their stored values.
    EXPECT_DOUBLE_EQ(wind->GetSBEMWindPower(), 10);
    // The draws are listed in the order of the reads: area, incline, orientation, storage volume.
    const QList<std::pair<int, double>> expected = {{1, 0.01}, {0, 0.1}, {0, 5}, {1, 0.015}};
    EXPECT_EQ(draws, expected);
    core.SetUncertaintyMode(false);
    // Turning the mode off returns the stored value, so drawing never changed it.
    EXPECT_DOUBLE_EQ(pv->GetArea_B(), 20);
}

} // namespace
