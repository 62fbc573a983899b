// Hot-water system: independent generator or HVAC boiler, its SBEM object
// written and read back, the choice of the HVAC system after an import, the
// checks and the project-file keys.
#include "test_sys_fixture.h"

#include "uErrors.h"

using namespace systest;

namespace {

// The fixture adds helpers that build hot-water and HVAC systems inside the building.
class HotWaterTest : public SysTest {
protected:
    TElemSysHotWater* DHW(const QString& name = QStringLiteral("DHW"))
    {
        return Make<TElemSysHotWater>(building, name);
    }

    // An HVAC system whose heat generator efficiency is entered.
    TElemSysHVAC* HVAC(const QString& name, double efficiency, int fuel = 0, int chp = 0)
    {
        auto* h = Make<TElemSysHVAC>(building, name);
        // Efficiency choice 1 makes the entered efficiency the one that counts. The fuel and CHP
        // flag are what the automatic choice matches on.
        h->SetSBEMHSEfficiencyChoice(1, false, false, false);
        h->SetSBEMHSEfficiency(efficiency, false, false, false);
        h->SetSBEMFuel(fuel, false, false, false);
        h->SetSBEMHSCHP(chp, false, false, false);
        return h;
    }

    // A boiler system whose import read the fuel, CHP flag and efficiency.
    TElemSysHotWater* Imported(double efficiency, int fuel = 0, bool chp = false)
    {
        TElemSysHotWater* d = DHW();
        TSysReader reader;
        // These four reads fill ImportBoiler, ImportFuel, ImportCHP and ImportEfficiency. They are
        // not a choice of system; AutoSelectHVAC makes that choice afterwards.
        d->ReadSBEMProperty(QStringLiteral("HEAT-GEN-TYPE"), QStringLiteral("Using Central Heating boiler"), reader);
        // The fuel is given by its name at index fuel in SBEMFuelNames, so an index outside the
        // list fails at().
        d->ReadSBEMProperty(QStringLiteral("FUEL-TYPE"), SBEMFuelNames().at(fuel), reader);
        d->ReadSBEMProperty(QStringLiteral("CHP"), chp ? QStringLiteral("YES") : QStringLiteral("NO"), reader);
        d->ReadSBEMProperty(QStringLiteral("HVAC-SYSTEM-EFF"), QString::number(efficiency), reader);
        return d;
    }
};

TEST_F(HotWaterTest, NewIndependentGenerator)
{
    TElemSysHotWater* d = DHW();
    // A new generator has efficiency 0.7, HVAC guid "0" and no system.
    EXPECT_DOUBLE_EQ(d->GetGeneratorEfficiency(), 0.7);
    EXPECT_EQ(d->GetSBEMDHWHVAC(), QStringLiteral("0"));
    EXPECT_EQ(d->GetHVACSystem(), nullptr);
    const QList<TSysLine> lines = WriteObject(d);
    // An independent generator writes DHW-GEN-SEFF and no HVAC-SYSTEM-EFF or CHP lines.
    EXPECT_EQ(SysKeys(lines), (QStringList{"@", "MULTIPLIER", "HEAT-GEN-TYPE", "DHW-GEN-SEFF", "FUEL-TYPE",
                                           "HEAT-GEN-POST98", "STORE-SYSTEM", "SEC-CIRCULATION"}));
    EXPECT_EQ(SysValue(lines, "@"), QStringLiteral("\"DHW\" = DHW-GENERATOR"));
    EXPECT_EQ(SysValue(lines, "MULTIPLIER"), QStringLiteral("1"));
    EXPECT_EQ(SysValue(lines, "HEAT-GEN-TYPE"), QStringLiteral("Dedicated DHW boiler"));
    EXPECT_EQ(SysValue(lines, "DHW-GEN-SEFF"), QStringLiteral("0.7"));
    EXPECT_EQ(SysValue(lines, "FUEL-TYPE"), QStringLiteral("Natural gas"));
    EXPECT_EQ(SysValue(lines, "HEAT-GEN-POST98"), QStringLiteral("NO"));
    EXPECT_EQ(SysValue(lines, "STORE-SYSTEM"), QStringLiteral("NO"));
    EXPECT_EQ(SysValue(lines, "SEC-CIRCULATION"), QStringLiteral("NO"));
    EXPECT_TRUE(CheckMessages(d).isEmpty());

    // The default of the kind, or the entered efficiency.
    d->SetSBEMDHWGenerator(4, false, false, false);
    // With efficiency choice 0, generator 4 gives its kind's default of 1.5; once the choice is 1,
    // the entered 0.92 is used.
    EXPECT_DOUBLE_EQ(d->GetGeneratorEfficiency(), 1.5);
    d->SetSBEMDHWEfficiencyChoice(1, false, false, false);
    d->SetSBEMDHWEfficiency(0.92, false, false, false);
    EXPECT_DOUBLE_EQ(d->GetGeneratorEfficiency(), 0.92);
}

TEST_F(HotWaterTest, BoilerOfAnHVACSystemWithStorageAndCirculation)
{
    TElemSysHVAC* h = HVAC(QStringLiteral("Chaudiere"), 0.88, 3, 1);
    TElemSysHotWater* d = DHW();
    d->SetSBEMDHWChoice(1, false, false, false);
    // The guid is lower-cased, and the system is still found below, so guids are matched without
    // case.
    d->SetSBEMDHWHVAC(h->Guid().toLower(), false, false, false);
    // The generator's own fuel 6 is set, yet FUEL-TYPE is written from the HVAC system's fuel 3.
    d->SetSBEMFuel(6, false, false, false);
    d->SetSBEMDHWGenLater(1, false, false, false);
    d->SetSBEMDHWStorageChoice(1, false, false, false);
    d->SetVolume_net(0.3, false, false, false);
    d->SetSBEMDHWStorageLos(12.5, false, false, false);
    d->SetSBEMDHWSecondary(1, false, false, false);
    d->SetSBEMDHWLoopLength(40, false, false, false);
    d->SetSBEMDHWCirculation(8, false, false, false);
    d->SetSBEMDHWPumpPower(0.05, false, false, false);
    ASSERT_EQ(d->GetHVACSystem(), h);

    const QList<TSysLine> lines = WriteObject(d);
    // The storage and circulation keys follow their own YES lines only because those choices are
    // set.
    EXPECT_EQ(SysKeys(lines),
              (QStringList{"@", "MULTIPLIER", "HEAT-GEN-TYPE", "HVAC-SYSTEM-EFF", "FUEL-TYPE", "CHP",
                           "HEAT-GEN-POST98", "STORE-SYSTEM", "STORE-VOL", "STORE-LOSS", "SEC-CIRCULATION",
                           "SEC-LOOP-LENGTH", "SEC-CIRC-LOSS/M", "SEC-PUMP-POWER"}));
    EXPECT_EQ(SysValue(lines, "HEAT-GEN-TYPE"), QStringLiteral("Using Central Heating boiler"));
    EXPECT_EQ(SysValue(lines, "HVAC-SYSTEM-EFF"), QStringLiteral("0.88"));
    EXPECT_EQ(SysValue(lines, "FUEL-TYPE"), QStringLiteral("Oil"));   // the HVAC system's fuel
    EXPECT_EQ(SysValue(lines, "CHP"), QStringLiteral("YES"));
    EXPECT_EQ(SysValue(lines, "STORE-VOL"), QStringLiteral("0.3"));
    EXPECT_EQ(SysValue(lines, "STORE-LOSS"), QStringLiteral("12.5"));
    EXPECT_EQ(SysValue(lines, "SEC-LOOP-LENGTH"), QStringLiteral("40"));
    EXPECT_EQ(SysValue(lines, "SEC-CIRC-LOSS/M"), QStringLiteral("8"));
    EXPECT_EQ(SysValue(lines, "SEC-PUMP-POWER"), QStringLiteral("0.05"));

    // Read back into a new system: the boiler choice, storage and circulation;
    // the fuel of the boiler's system does not become the generator's own.
    TSysReader reader;
    TElemSysHotWater* back = DHW(QStringLiteral("Back"));
    ReadObject(back, lines, reader);
    EXPECT_TRUE(reader.log.isEmpty()) << reader.log.join('\n').toStdString();
    EXPECT_EQ(back->GetSBEMDHWChoice(), 1);
    // The import keeps the boiler's fuel, CHP flag and efficiency in the Import fields and leaves
    // the generator's own fuel at 0.
    EXPECT_TRUE(back->ImportBoiler);
    EXPECT_EQ(back->ImportFuel, 3);
    EXPECT_TRUE(back->ImportCHP);
    EXPECT_DOUBLE_EQ(back->ImportEfficiency, 0.88);
    EXPECT_EQ(back->GetSBEMFuel(), 0);
    EXPECT_EQ(back->GetSBEMDHWGenLater(), 1);
    EXPECT_EQ(back->GetSBEMDHWStorageChoice(), 1);
    EXPECT_DOUBLE_EQ(back->GetVolume_net(), 0.3);
    EXPECT_DOUBLE_EQ(back->GetSBEMDHWStorageLos(), 12.5);
    EXPECT_EQ(back->GetSBEMDHWSecondary(), 1);
    EXPECT_DOUBLE_EQ(back->GetSBEMDHWLoopLength(), 40);
    EXPECT_DOUBLE_EQ(back->GetSBEMDHWCirculation(), 8);
    EXPECT_DOUBLE_EQ(back->GetSBEMDHWPumpPower(), 0.05);
    // The one HVAC system matches the fuel, the CHP flag and the exact efficiency, so it is chosen
    // without a warning.
    back->AutoSelectHVAC(reader);
    EXPECT_EQ(back->GetHVACSystem(), h);
    EXPECT_TRUE(reader.log.isEmpty()) << reader.log.join('\n').toStdString();

    // A new element forgets what an import read.
    back->AfterInsert(true);
    EXPECT_FALSE(back->ImportBoiler);
    EXPECT_EQ(back->ImportFuel, 0);
    EXPECT_FALSE(back->ImportCHP);
    EXPECT_EQ(back->ImportEfficiency, 0);
}

// Writing a boiler throws "Invalid selected HVAC", with nothing written, whenever the guid does
// not name a usable HVAC system.
TEST_F(HotWaterTest, BoilerWhoseSystemIsGoneStopsTheObject)
{
    TElemSysHVAC* h = HVAC(QStringLiteral("Chaudiere"), 0.88);
    TElemSysHotWater* d = DHW();
    d->SetSBEMDHWChoice(1, false, false, false);
    // Each call uses a fresh writer and reports a failure if no exception is thrown.
    const auto fails = [&](const char* what) {
        TSBEMDataWriterCustom writer;
        bool goOn = true;
        try {
            d->WriteSBEMObject(nullptr, writer, goOn);
            ADD_FAILURE() << what;
        } catch (const EHelvora& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid selected HVAC")) << what;
        }
        EXPECT_TRUE(writer.ElementText().isEmpty()) << what;
    };
    // With no system chosen, the guid keeps its default "0".
    fails("no system chosen");
    d->SetSBEMDHWHVAC(zone->Guid(), false, false, false);
    fails("the guid of a zone");
    d->SetSBEMDHWHVAC(h->Guid(), false, false, false);
    h->MoveToTrash();
    fails("the system in the trash");
    // The check asks for a system the object can be written with.
    EXPECT_EQ(CheckMessages(d), QStringList{QStringLiteral("You have to select an HVAC in DHW")});
    // Once the system is restored, the object is written and the check passes again.
    h->RestoreFromTrash();
    EXPECT_FALSE(WriteObject(d).isEmpty());
    EXPECT_TRUE(CheckMessages(d).isEmpty());
}

// Any value of a choice but 0 chooses, for the engine input and the check
// alike: a project whose check passes is written.
TEST_F(HotWaterTest, AnyChoiceButZeroChoosesForTheEngineAndTheCheck)
{
    // The choices 1, 2 and -1 must each act as a yes.
    for (int choice : {1, 2, -1}) {
        SCOPED_TRACE(choice);
        TElemSysHotWater* d = DHW();
        d->SetSBEMDHWChoice(choice, false, false, false);
        d->SetSBEMDHWStorageChoice(choice, false, false, false);
        d->SetSBEMDHWSecondary(choice, false, false, false);
        d->SetSBEMDHWGenLater(choice, false, false, false);
        // No HVAC system: the check refuses what the writer cannot write.
        EXPECT_TRUE(CheckMessages(d).contains(QStringLiteral("You have to select an HVAC in DHW")))
            << CheckMessages(d).join('\n').toStdString();
        // WriteObject throws for the same case that the check refuses.
        EXPECT_THROW(WriteObject(d), EHelvora);
        TElemSysHVAC* h = HVAC(QStringLiteral("Boiler"), 0.88);
        d->SetSBEMDHWHVAC(h->Guid(), false, false, false);
        const QList<TSysLine> lines = WriteObject(d);
        EXPECT_EQ(SysValue(lines, QStringLiteral("HEAT-GEN-TYPE")), QStringLiteral("Using Central Heating boiler"));
        // HEAT-GEN-POST98 is YES because the later-generator choice is nonzero.
        EXPECT_EQ(SysValue(lines, QStringLiteral("HEAT-GEN-POST98")), QStringLiteral("YES"));
        EXPECT_EQ(SysValue(lines, QStringLiteral("STORE-SYSTEM")), QStringLiteral("YES"));
        EXPECT_EQ(SysValue(lines, QStringLiteral("SEC-CIRCULATION")), QStringLiteral("YES"));
        // The storage and the circulation the engine gets are checked.
        EXPECT_EQ(CheckMessages(d),
                  QStringList({"DHW\u00a0: «\u00a0Volume de stockage [m³]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.", "DHW\u00a0: «\u00a0Pertes de stockage [MJ/mois]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.", "DHW\u00a0: «\u00a0Puissance de la pompe [kW]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.",
                               "DHW\u00a0: «\u00a0Longueur de la boucle [m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.", "DHW\u00a0: «\u00a0Pertes de circulation [W/m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}));
        // Deleting both keeps this system out of the next iteration, whose write would otherwise
        // have a second HVAC system beside its own.
        d->Delete();
        h->Delete();
    }
}

// An imported efficiency equal to its kind's default leaves the choice at 0 and stores 0, while
// any other value sets choice 1 and is stored. Here the heat pump default is 1.5 and the
// stand-alone heater default is 0.75.
TEST_F(HotWaterTest, ImportedEfficiencyAgainstTheDefaultOfTheKind)
{
    struct Case {
        const char* kind;
        const char* efficiency;
        int choice;
        double stored;
    };
    const Case cases[] = {{"Heat pump", "1.5", 0, 0},
                          {"Heat pump", "2.1", 1, 2.1},
                          {"Stand-alone water heater", "0.75", 0, 0},
                          {"Stand-alone water heater", "0.7", 1, 0.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.efficiency);
        TSysReader reader;
        TElemSysHotWater* d = DHW();
        // The key is given in lower case, so this also checks that keys are read without case.
        d->ReadSBEMProperty(QStringLiteral("heat-gen-type"), QString::fromLatin1(c.kind), reader);
        d->ReadSBEMProperty(QStringLiteral("FUEL-TYPE"), QStringLiteral("LPG"), reader);
        d->ReadSBEMProperty(QStringLiteral("DHW-GEN-SEFF"), QString::fromLatin1(c.efficiency), reader);
        EXPECT_EQ(d->GetSBEMDHWChoice(), 0);
        EXPECT_FALSE(d->ImportBoiler);
        // "LPG" is read as fuel 1.
        EXPECT_EQ(d->GetSBEMFuel(), 1);
        EXPECT_EQ(d->GetSBEMDHWEfficiencyChoice(), c.choice);
        EXPECT_DOUBLE_EQ(d->GetSBEMDHWEfficiency(), c.stored);
        EXPECT_TRUE(reader.log.isEmpty());
        d->Delete();
    }
    TSysReader reader;
    TElemSysHotWater* d = DHW();
    // STORE-TEMP is not a hot-water property, so it is logged with the element's name and its
    // value.
    d->ReadSBEMProperty(QStringLiteral("STORE-TEMP"), QStringLiteral("60"), reader);
    EXPECT_EQ(reader.log, QStringList{QStringLiteral("unknown property in element DHW: STORE-TEMP = 60")});
}

TEST_F(HotWaterTest, AutomaticChoiceOfTheHVACSystem)
{
    // "Autre fuel" has fuel 3 and "Cogeneration" has CHP 1, so neither can match an import of fuel
    // 0 without CHP. This holds even though both have exactly the imported 0.86.
    HVAC(QStringLiteral("Autre fuel"), 0.86, 3);
    HVAC(QStringLiteral("Cogeneration"), 0.86, 0, 1);
    TElemSysHVAC* low = HVAC(QStringLiteral("Bas"), 0.80);
    TElemSysHVAC* high = HVAC(QStringLiteral("Haut"), 0.90);

    // Nearest relative efficiency among the systems of the same fuel and CHP flag.
    TSysReader reader;
    TElemSysHotWater* d = Imported(0.86);
    // For 0.86, the gaps are 0.06/0.80 = 0.075 for "Bas" and 0.04/0.90 ≈ 0.044 for "Haut", so
    // "Haut" is chosen. It is not exact, so a warning is logged.
    d->AutoSelectHVAC(reader);
    EXPECT_EQ(d->GetSBEMDHWHVAC(), high->Guid());
    EXPECT_EQ(reader.log, QStringList{QStringLiteral("Warning: auto select HVAC Haut for DHW DHW")});
    d->Delete();

    // An exact match is chosen without a warning; a tie goes to the first.
    reader.log.clear();
    // "Bas bis" ties with "Bas" at 0.80; "Bas", created first, is the one chosen.
    HVAC(QStringLiteral("Bas bis"), 0.80);
    d = Imported(0.80);
    d->AutoSelectHVAC(reader);
    EXPECT_EQ(d->GetHVACSystem(), low);
    EXPECT_TRUE(reader.log.isEmpty());
    d->Delete();

    // None of the fuel: a warning, nothing chosen.
    d = Imported(0.86, 5);
    d->AutoSelectHVAC(reader);
    EXPECT_EQ(d->GetSBEMDHWHVAC(), QStringLiteral("0"));
    EXPECT_EQ(reader.log.last(), QStringLiteral("Warning: auto select HVAC not found for DHW DHW"));
    d->Delete();

    // An independent generator chooses nothing.
    reader.log.clear();
    // Without the boiler choice, no system is chosen and nothing is logged.
    d = DHW();
    d->AutoSelectHVAC(reader);
    EXPECT_EQ(d->GetSBEMDHWHVAC(), QStringLiteral("0"));
    EXPECT_TRUE(reader.log.isEmpty());
}

// Each case changes one thing on a new generator. It then expects its messages from CheckMessages
// and Check(6), and none at all under type 3.
TEST_F(HotWaterTest, ChecksUnderTheSBEMTypeOnly)
{
    struct Case {
        const char* what;
        std::function<void(TElemSysHotWater*)> change;
        QString message;
    };
    const QList<Case> cases = {
        {"count", [](TElemSysHotWater* d) { d->SetMultiplier(0, false, false, false); }, "DHW\u00a0: «\u00a0Nb d'éléments (min 1)\u00a0» = 0\u00a0; la valeur doit être >= 1, nombre entier. Corrigez-la."},
        {"boiler without system", [](TElemSysHotWater* d) { d->SetSBEMDHWChoice(1, false, false, false); },
         "You have to select an HVAC in DHW"},
        {"efficiency 0", [](TElemSysHotWater* d) { d->SetSBEMDHWEfficiencyChoice(1, false, false, false); },
         QStringLiteral(u"DHW\u00a0: «\u00a0Rendement du générateur [-]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 10. Corrigez-la.")},
        // A negative efficiency, which its field cannot show, is told once,
        // with all the efficiency must be.
        {"negative efficiency",
         [](TElemSysHotWater* d) {
             d->SetSBEMDHWEfficiencyChoice(1, false, false, false);
             d->SetSBEMDHWEfficiency(-0.5, false, false, false);
         },
         QStringLiteral(u"DHW\u00a0: «\u00a0Rendement du générateur [-]\u00a0» = -0.5\u00a0; la valeur doit être > 0, "
                        u"<= 10. Corrigez-la.")},
        // Any choice other than 0 sends the efficiency entered: it is checked so.
        {"efficiency 0 chosen by another value",
         [](TElemSysHotWater* d) { d->SetSBEMDHWEfficiencyChoice(2, false, false, false); },
         QStringLiteral(u"DHW\u00a0: «\u00a0Rendement du générateur [-]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 10. Corrigez-la.")},
        // Values the engine is not sent hold nothing back: an efficiency not
        // chosen, a storage volume without storage.
        {"values out of their fields, not sent",
         [](TElemSysHotWater* d) {
             // The efficiency of 85 breaks its <= 10 limit and the volume is negative, but neither
             // is sent, so no message is expected.
             d->SetSBEMDHWEfficiency(85, false, false, false);
             d->SetVolume_net(-2, false, false, false);   // no storage
         },
         {}},
        {"storage", [](TElemSysHotWater* d) { d->SetSBEMDHWStorageChoice(1, false, false, false); },
         "DHW\u00a0: «\u00a0Volume de stockage [m³]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.|DHW\u00a0: «\u00a0Pertes de stockage [MJ/mois]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."},
        {"circulation", [](TElemSysHotWater* d) { d->SetSBEMDHWSecondary(1, false, false, false); },
         "DHW\u00a0: «\u00a0Puissance de la pompe [kW]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.|DHW\u00a0: «\u00a0Longueur de la boucle [m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.|"
         "DHW\u00a0: «\u00a0Pertes de circulation [W/m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TElemSysHotWater* d = DHW();
        c.change(d);
        const QStringList expected =
            c.message.isEmpty() ? QStringList() : c.message.split(QLatin1Char('|'));
        EXPECT_EQ(CheckMessages(d), expected);
        // Check(6) returns 1 when any message is expected and 0 otherwise.
        EXPECT_EQ(d->Check(6, nullptr), expected.isEmpty() ? 0 : 1);
        EXPECT_TRUE(CheckMessages(d, 3).isEmpty());
        d->Delete();
    }
}

TEST_F(HotWaterTest, ProjectFileKeys)
{
    TElemSysHotWater* d = DHW();
    d->SetSBEMDHWPumpPower(0.12, false, false, false);
    d->SetSBEMDHWHVAC(QStringLiteral("ABC-1"), false, false, false);
    d->SetVolume_net(0.4, false, false, false);
    const QStringList lines = SysKeyLines(d);
    // The pump-power key is written doubled, as "SBEMDHWPumpPowerSBEMDHWPumpPower", and this is
    // checked on the whole line, including its leading spaces and "= ".
    EXPECT_TRUE(lines.contains(QStringLiteral("  SBEMDHWPumpPowerSBEMDHWPumpPower= 0.12")))
        << lines.join('\n').toStdString();
    QStringList keys;
    for (const QString& line : lines)
        keys.append(line.section(QLatin1Char('='), 0, 0).trimmed());
    const QStringList expected = {"Multiplier", "SBEMDHWChoice", "SBEMDHWCirculation", "SBEMDHWEfficiency",
                                  "SBEMDHWEfficiencyChoice", "SBEMDHWGenerator", "SBEMDHWGenLater",
                                  "SBEMDHWHVAC", "SBEMDHWLoopLength", "SBEMDHWPumpPowerSBEMDHWPumpPower",
                                  "SBEMDHWSecondary", "SBEMDHWStorageChoice", "SBEMDHWStorageLos",
                                  "SBEMFuel", "Volume_net", "END"};
    // From "Multiplier" on, the keys must be exactly these, ending with "END".
    EXPECT_EQ(keys.mid(keys.indexOf(QStringLiteral("Multiplier"))), expected);

    TElemSysHotWater* back = ReadBlock<TElemSysHotWater>(lines);
    EXPECT_DOUBLE_EQ(back->GetSBEMDHWPumpPower(), 0.12);
    EXPECT_EQ(back->GetSBEMDHWHVAC(), QStringLiteral("ABC-1"));
    EXPECT_DOUBLE_EQ(back->GetVolume_net(), 0.4);
    // The pump power is not read under its own name.
    EXPECT_FALSE(back->ReadProperty(QStringLiteral("SBEMDHWPumpPower"), QStringLiteral("9")));
    EXPECT_TRUE(back->ReadProperty(QStringLiteral("sbemdhwpumppowersbemdhwpumppower"), QStringLiteral("9")));
    EXPECT_DOUBLE_EQ(back->GetSBEMDHWPumpPower(), 9);
    // The duplicate keeps the guid "ABC-1" as text, even though it names no system.
    auto* copy = static_cast<TElemSysHotWater*>(d->Duplicate(building));
    EXPECT_DOUBLE_EQ(copy->GetSBEMDHWPumpPower(), 0.12);
    EXPECT_EQ(copy->GetSBEMDHWHVAC(), QStringLiteral("ABC-1"));
}

TEST_F(HotWaterTest, TrashAndRestoreUpdateOpenEditors)
{
    int updates = 0;
    // Each editor the factory makes counts the updates it receives.
    core.SetEditorFactory([&updates](TElement*) { return new TControlsEditor(&updates); });
    zone->OpenEditor();
    TElemSysHotWater* d = DHW();
    d->MoveToTrash();
    // Moving the generator to the trash updates the zone's open editor once, and restoring it
    // updates the editor again.
    EXPECT_EQ(updates, 1);
    d->RestoreFromTrash();
    EXPECT_EQ(updates, 2);
    // Resetting the factory keeps this counting editor out of later tests.
    core.SetEditorFactory(nullptr);
}

} // namespace
