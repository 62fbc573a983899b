// HVAC system: classification, seasonal figures, checks, its SBEM object
// written and read back, and its project-file keys.
#include "test_sys_fixture.h"

#include "uErrors.h"

#include "uHelpers.h"
#include "uImportMarks.h"
#include "uMemTable.h"
#include "uPropertyCaption.h"
#include "uTranslater.h"

#include "TestSupport.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>

using namespace systest;

namespace {

// Fixture that adds one helper to SysTest, so each test starts from an HVAC system of a chosen
// SBEM type built in the fixture's building.
class HVACTest : public SysTest {
protected:
    // Each call makes a new element named "HVAC". Tests that build several in one body Delete the
    // ones they are done with. The default type 0 is the one written as "Central heating using
    // water: radiators".
    TElemSysHVAC* HVAC(int type = 0)
    {
        auto* h = Make<TElemSysHVAC>(building, QStringLiteral("HVAC"));
        // The type is set after the element is made, so every other property keeps the default the
        // element was built with. The three false flags are passed the same way to almost every
        // setter in this file.
        h->SetSBEMHVACType(type, false, false, false);
        return h;
    }
};

// A system with nothing set: the full key list in written order, with every cooling key at its
// neutral value because type 0 does not cool.
TEST_F(HVACTest, NewSystemWritesRadiatorsWithoutCooling)
{
    TElemSysHVAC* h = HVAC();
    // Only this call passes the fixture's zone; the other WriteObject calls omit it.
    const QList<TSysLine> lines = WriteObject(h, zone);
    const QStringList keys = {"@", "TYPE", "HEAT-SOURCE", "CHP", "FUEL-TYPE", "COOL-SSEER", "HEAT-SSEFF",
                              "AUX-ENERGY", "HEAT-GEN-SEFF", "COOL-GEN-SEER", "CHILLER-TYPE", "SFP-CHECK"};
    // SysKeys keeps the written order, so a writer that reorders its keys fails here even if every
    // value is right. HEAT-REC-SYSTEM and SFP are absent because type 0 moves no air, and METERING
    // is absent because no control correction is set.
    EXPECT_EQ(SysKeys(lines), keys);
    EXPECT_EQ(SysValue(lines, "@"), QStringLiteral("\"HVAC\" = HVAC-SYSTEM"));
    EXPECT_EQ(SysValue(lines, "TYPE"), QStringLiteral("Central heating using water: radiators"));
    EXPECT_EQ(SysValue(lines, "HEAT-SOURCE"), QStringLiteral("LTHW boiler"));
    EXPECT_EQ(SysValue(lines, "CHP"), QStringLiteral("NO"));
    EXPECT_EQ(SysValue(lines, "FUEL-TYPE"), QStringLiteral("Natural gas"));
    // A system without cooling writes 1 here, not 0.
    EXPECT_EQ(SysValue(lines, "COOL-SSEER"), QStringLiteral("1"));
    // 0.58 x 0.65 / 0.65: the LTHW boiler's default efficiency cancels out.
    EXPECT_EQ(SysValue(lines, "HEAT-SSEFF"), QStringLiteral("0.58"));
    EXPECT_EQ(SysValue(lines, "AUX-ENERGY"), QStringLiteral("3.26"));
    EXPECT_EQ(SysValue(lines, "HEAT-GEN-SEFF"), QStringLiteral("0.65"));
    EXPECT_EQ(SysValue(lines, "COOL-GEN-SEER"), QStringLiteral("0"));
    EXPECT_EQ(SysValue(lines, "CHILLER-TYPE"), QStringLiteral("Not applicable"));
    EXPECT_EQ(SysValue(lines, "SFP-CHECK"), QStringLiteral("NO"));
    // 0.21 is the default leakage factor; the seasonal-figure test uses it as L.
    EXPECT_DOUBLE_EQ(h->GetLeakageFactor(), 0.21);
    EXPECT_EQ(h->GetMultiplier(), 1);
    EXPECT_EQ(h->DefaultName(), QStringLiteral("HVAC"));
}

// Eight types cover the four combinations that occur: neither air nor cooling, air only, air and
// cooling, and cooling only. For each one, the air flag alone decides whether HEAT-REC-SYSTEM and
// SFP are written and whether SFP-CHECK says YES.
TEST_F(HVACTest, TypesDecideHeatRecoveryFanPowerAndCooling)
{
    struct Case {
        int type;
        bool air;
        bool cooling;
    };
    const Case cases[] = {{0, false, false}, {3, true, false},  {9, false, false}, {10, true, true},
                          {22, true, true},  {23, false, true}, {24, false, true}, {25, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TElemSysHVAC* h = HVAC(c.type);
        EXPECT_EQ(h->IsAirSystem(), c.air);
        EXPECT_EQ(h->HasCooling(), c.cooling);
        const QList<TSysLine> lines = WriteObject(h);
        EXPECT_EQ(SysKeys(lines).contains("HEAT-REC-SYSTEM"), c.air);
        EXPECT_EQ(SysValue(lines, "SFP-CHECK"), c.air ? QStringLiteral("YES") : QStringLiteral("NO"));
        EXPECT_EQ(SysKeys(lines).contains("SFP"), c.air);
        // Only types that do not cool have their neutral values checked. A cooling type's values
        // depend on its chiller type, which is checked below.
        if (!c.cooling) {
            EXPECT_EQ(SysValue(lines, "COOL-SSEER"), QStringLiteral("1"));
            EXPECT_EQ(SysValue(lines, "CHILLER-TYPE"), QStringLiteral("Not applicable"));
        }
        // Deleted inside the loop so that each case's element is gone before the next case's
        // element is built.
        h->Delete();
    }
    // A fresh air type with nothing set: its defaults give no heat recovery and an SFP of 3, the
    // same sfp the next test puts into its formulas.
    TElemSysHVAC* air = HVAC(3);
    const QList<TSysLine> lines = WriteObject(air);
    EXPECT_EQ(SysValue(lines, "HEAT-REC-SYSTEM"), QStringLiteral("No heat recovery"));
    EXPECT_EQ(SysValue(lines, "SFP"), QStringLiteral("3"));
    // A cooling system names its condenser and its cold generator figure.
    TElemSysHVAC* split = HVAC(24);
    // Chiller type 19 is written as "Air cooled". With nothing else set, this system's cold
    // generator figure is 2.5.
    split->SetSBEMChillerType(19, false, false, false);
    const QList<TSysLine> cooled = WriteObject(split);
    EXPECT_EQ(SysValue(cooled, "CHILLER-TYPE"), QStringLiteral("Air cooled"));
    EXPECT_EQ(SysValue(cooled, "COOL-GEN-SEER"), QStringLiteral("2.5"));
}

// Reproduces the seasonal formulas by hand for type 10, water-cooled chiller 20 and ECA choice 2.
// A changed coefficient in the type's table would miss the 1e-12 tolerance by far more than
// rounding.
TEST_F(HVACTest, SeasonalFiguresFollowTheCoefficientsOfTheType)
{
    TElemSysHVAC* h = HVAC(10);
    // The control correction 0.9 becomes M in all three formulas and is written as METERING.
    h->SetSBEMCTRLCorrection(0.9, false, false, false);
    h->SetSBEMChillerType(20, false, false, false);
    h->SetSBEMECAChiller(2, false, false, false);
    const double sfp = 3;
    const double leakage = 0.21;
    const double m = 0.9;
    // Heating: r0 / (A B G M) with A = 1 / (SFP r3 + r4), B = L r6 + r5, G = 0.65 / eta.
    const double eta = 0.65;
    // Worked example: A = 1/(3 x 0.043 + 0.872) = 1/1.001 and B = 0.21 x 0.954 + 0.809 = 1.00934.
    // G is 1 because eta equals the default 0.65. Heat = 0.48 / (1.00934 / 1.001 x 0.9), about
    // 0.529.
    const double heat = 0.48 / ((1 / (sfp * 0.043 + 0.872)) * (leakage * 0.954 + 0.809) * (0.65 / eta) * m);
    EXPECT_NEAR(h->ComputeHeatSSEFF(), heat, 1e-12);
    // Cooling: water cooled, ECA listed: SEER 4.125, seasonal factor 1.15.
    EXPECT_DOUBLE_EQ(h->GetChillerSEER(), 4.125);
    // Worked example: A = 1/(3 x -0.061 + 1.182) = 1/0.999 and B = 0.21 x 0.736 + 0.853 = 1.00756.
    // G = 2/(1.15 x 4.125), about 0.4216. Cool = 1.12 / (1.00856 x 0.4216 x 0.9), about 2.93.
    const double cool =
        1.12 / ((1 / (sfp * -0.061 + 1.182)) * (leakage * 0.736 + 0.853) * (2 / (1.15 * 4.125)) * m);
    EXPECT_NEAR(h->ComputeCoolSSEER(), cool, 1e-12);
    // Auxiliary energy: 35.91 x (3 x 0.333 + 0.333) x (0.21 x 0.836 + 0.833) x M.
    EXPECT_NEAR(h->ComputeAuxEnergy() / m, 48.2416, 5e-5);
    const QList<TSysLine> lines = WriteObject(h);
    EXPECT_EQ(SysValue(lines, "METERING"), QStringLiteral("0.9"));

    // Entered values replace the defaults.
    h->SetSBEMSpecificFanPowerChoice(1, false, false, false);
    h->SetSBEMSpecificFanPower(2, false, false, false);
    h->SetSBEMAHULeakageChoice(1, false, false, false);
    h->SetSBEMAHULeakage(0, false, false, false);
    h->SetSBEMAHUCENLeakageChoice(1, false, false, false);
    h->SetSBEMAHUCENLeakage(3, false, false, false);
    EXPECT_DOUBLE_EQ(h->GetSFP(), 2);
    EXPECT_DOUBLE_EQ(h->GetLeakageFactor(), 0.02 + 0.06);
    // Worked example: 35.91 x (0.666 + 0.333) x (0.0669 + 0.833) x 0.9, about 29.05. This is lower
    // than the default's 48.24 x 0.9 because both the fan power and the leakage fell.
    EXPECT_NEAR(h->ComputeAuxEnergy(), 35.91 * (2 * 0.333 + 0.333) * (0.08 * 0.836 + 0.833) * m, 1e-12);
}

// Entered generator figures of 0 must not yield infinity or NaN. Both seasonal figures come out
// exactly 0 and are written as "0".
TEST_F(HVACTest, ZeroGeneratorFiguresAndUnsetCorrectionGiveFiniteFigures)
{
    TElemSysHVAC* h = HVAC(10);
    h->SetSBEMHSEfficiencyChoice(1, false, false, false);
    h->SetSBEMHSEfficiency(0, false, false, false);
    h->SetSBEMChillerEfficiencyChoice(1, false, false, false);
    h->SetSBEMChillerEfficiency(0, false, false, false);
    EXPECT_EQ(h->ComputeHeatSSEFF(), 0);
    EXPECT_EQ(h->ComputeCoolSSEER(), 0);
    const QList<TSysLine> lines = WriteObject(h);
    EXPECT_EQ(SysValue(lines, "HEAT-SSEFF"), QStringLiteral("0"));
    EXPECT_EQ(SysValue(lines, "COOL-SSEER"), QStringLiteral("0"));

    // Without a control correction the figures carry none (as with 1), and
    // no METERING line is written.
    h->SetSBEMHSEfficiency(0.8, false, false, false);
    h->SetSBEMChillerEfficiency(3, false, false, false);
    const double heat = h->ComputeHeatSSEFF();
    const double cool = h->ComputeCoolSSEER();
    const double aux = h->ComputeAuxEnergy();
    EXPECT_TRUE(std::isfinite(heat) && heat > 0);
    EXPECT_NEAR(aux, 48.2416, 5e-5);
    EXPECT_FALSE(SysKeys(WriteObject(h)).contains("METERING"));
    // Setting the correction to 1 explicitly must leave all three figures exactly as they were
    // without one.
    h->SetSBEMCTRLCorrection(1, false, false, false);
    EXPECT_DOUBLE_EQ(h->ComputeHeatSSEFF(), heat);
    EXPECT_DOUBLE_EQ(h->ComputeCoolSSEER(), cool);
    EXPECT_DOUBLE_EQ(h->ComputeAuxEnergy(), aux);

    // Cooling types without a seasonal factor give 0, not a division by zero.
    TElemSysHVAC* vrf = HVAC(23);
    EXPECT_DOUBLE_EQ(vrf->GetChillerSEER(), 3.5);
    EXPECT_EQ(vrf->ComputeCoolSSEER(), 0);
}

TEST_F(HVACTest, GeneratorFiguresFollowTheirChoiceOrTheDefaults)
{
    // The system hands its heat source, ECA state, later flag, type and
    // condenser to the default of the heat source.
    TElemSysHVAC* h = HVAC(0);
    // Each assertion builds on the state the previous setters left, so their order matters. The
    // later flag raises the boiler default from 0.65 to 0.81, and then ECA 2 raises it to 0.89.
    EXPECT_DOUBLE_EQ(h->GetHeatGeneratorEfficiency(), 0.65);
    h->SetSBEMHVACHSGenLater(1, false, false, false);
    EXPECT_DOUBLE_EQ(h->GetHeatGeneratorEfficiency(), 0.81);
    h->SetSBEMECAHS(2, false, false, false);
    EXPECT_DOUBLE_EQ(h->GetHeatGeneratorEfficiency(), 0.89);
    // Heat source 5 with ECA 3 and water-cooled chiller 20 gives 3.4. Switching to source 3 under
    // type 25 gives 2.8, so the default depends on all of these settings together.
    h->SetSBEMHVACInstHeatingSource(5, false, false, false);
    h->SetSBEMECAHS(3, false, false, false);
    h->SetSBEMChillerType(20, false, false, false);
    EXPECT_DOUBLE_EQ(h->GetHeatGeneratorEfficiency(), 3.4);
    h->SetSBEMHVACInstHeatingSource(3, false, false, false);
    h->SetSBEMHVACType(25, false, false, false);
    EXPECT_DOUBLE_EQ(h->GetHeatGeneratorEfficiency(), 2.8);
    // Once chosen, the entered 0.93 replaces whatever default the earlier settings gave.
    h->SetSBEMHSEfficiencyChoice(1, false, false, false);
    h->SetSBEMHSEfficiency(0.93, false, false, false);
    EXPECT_DOUBLE_EQ(h->GetHeatGeneratorEfficiency(), 0.93);

    // The cold generator: type, condenser, power class and ECA state.
    TElemSysHVAC* c = HVAC(15);
    c->SetSBEMChillerType(20, false, false, false);
    c->SetSBEMECAChiller(2, false, false, false);
    EXPECT_DOUBLE_EQ(c->GetChillerSEER(), 4.125);
    c->SetSBEMECAChiller(1, false, false, false);
    EXPECT_DOUBLE_EQ(c->GetChillerSEER(), 2.5);
    c->SetSBEMHVACType(12, false, false, false);
    c->SetSBEMChillerType(19, false, false, false);
    c->SetSBEMChillerPower(3, false, false, false);
    c->SetSBEMECAChiller(2, false, false, false);
    EXPECT_DOUBLE_EQ(c->GetChillerSEER(), 3.4);
    c->SetSBEMChillerEfficiencyChoice(1, false, false, false);
    c->SetSBEMChillerEfficiency(5.5, false, false, false);
    EXPECT_DOUBLE_EQ(c->GetChillerSEER(), 5.5);
}

TEST_F(HVACTest, IndexesOutsideTheirListsAreGuarded)
{
    // A stored heat recovery kind of the generator list (13..18) is the same
    // kind; anything else outside the list is "No heat recovery".
    TElemSysHVAC* h = HVAC(3);
    const std::pair<int, const char*> recoveries[] = {
        {2, "Two-elements-system"}, {13, "No heat recovery"}, {14, "Heat exchange plates or pipes"},
        {99, "No heat recovery"},   {-1, "No heat recovery"}};
    // Each stored value is written, then read back from the object's text, so a stored value past
    // the list must still map to a listed text.
    for (const auto& [stored, text] : recoveries) {
        h->SetSBEMHeatRecovery(stored, false, false, false);
        EXPECT_EQ(SysValue(WriteObject(h), "HEAT-REC-SYSTEM"), QString::fromLatin1(text)) << stored;
    }

    // A fuel, type or heat source outside its list stops the object before
    // anything is written, naming the element and the property.
    const std::pair<int, int> bad[] = {{TElemSysHVAC::piSBEMFuel, 12},
                                       {TElemSysHVAC::piSBEMHVACType, 26},
                                       {TElemSysHVAC::piSBEMHVACInstHeatingSource, -1}};
    // A fresh element for each bad value, so one failed write cannot affect the next case.
    for (const auto& [index, value] : bad) {
        TElemSysHVAC* b = HVAC(0);
        b->SetValue(index, value, false, false, false);
        TSBEMDataWriterCustom writer;
        bool goOn = true;
        try {
            // No zone is passed. The throw must come before the writer receives anything, which
            // the empty ElementText below confirms.
            b->WriteSBEMObject(nullptr, writer, goOn);
            // Reached only if WriteSBEMObject returned without throwing.
            ADD_FAILURE() << "no error for " << value;
        } catch (const EConvertError& e) {
            // The message must open with the element's name, "HVAC".
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("HVAC"))) << e.message().toStdString();
        }
        EXPECT_TRUE(writer.ElementText().isEmpty());
        b->Delete();
    }
    // Type 30 is past the list, yet the computed figures do not throw; each one returns 0.
    TElemSysHVAC* unknownType = HVAC(30);
    EXPECT_EQ(unknownType->ComputeHeatSSEFF(), 0);
    EXPECT_EQ(unknownType->ComputeAuxEnergy(), 0);
    EXPECT_EQ(unknownType->GetSFP(), 0);
}

// The shared object for zones that have no HVAC is written by a static call. It has only four
// keys, and both generator figures are 0.1.
TEST_F(HVACTest, ZonesWithoutSystemObject)
{
    TSBEMDataWriterCustom writer;
    TElemSysHVAC::WriteSBEMZonesWithoutHVAC(writer);
    const QList<TSysLine> lines = SysLines(writer.ElementText());
    EXPECT_EQ(SysKeys(lines), (QStringList{"@", "TYPE", "HEAT-GEN-SEFF", "COOL-GEN-SEER"}));
    EXPECT_EQ(SysValue(lines, "@"), QStringLiteral("\"Zones without HVAC system\" = HVAC-SYSTEM"));
    EXPECT_EQ(SysValue(lines, "TYPE"), QStringLiteral("No Heating or Cooling"));
    EXPECT_EQ(SysValue(lines, "HEAT-GEN-SEFF"), QStringLiteral("0.1"));
    EXPECT_EQ(SysValue(lines, "COOL-GEN-SEER"), QStringLiteral("0.1"));

    // Read back, that object asks the importer to drop the system.
    TSysReader reader;
    TElemSysHVAC* h = HVAC(13);
    // Both the key and the value are in lower case here, while the object writes "TYPE" and "No
    // Heating or Cooling". The reader matches them anyway, sets its flag and leaves the element's
    // type at 13.
    h->ReadSBEMProperty(QStringLiteral("type"), QStringLiteral("no heating or cooling"), reader);
    EXPECT_TRUE(reader.noHeatingOrCooling);
    EXPECT_EQ(h->GetSBEMHVACType(), 13);
}

// Round trip: non-default values are written, read into a fresh element and written again, with
// each line compared.
TEST_F(HVACTest, ObjectReadBack)
{
    TElemSysHVAC* h = HVAC(13);
    h->SetSBEMHVACInstHeatingSource(5, false, false, false);
    h->SetSBEMFuel(6, false, false, false);
    h->SetSBEMHSCHP(1, false, false, false);
    h->SetSBEMHeatRecovery(2, false, false, false);
    // A radiant share of 0.3 makes the object carry a RADIANT-EFF line, checked just below.
    h->SetSBEMRadiant(0.3, false, false, false);
    h->SetSBEMCTRLCorrection(0.95, false, false, false);
    const QList<TSysLine> lines = WriteObject(h);
    EXPECT_EQ(SysValue(lines, "RADIANT-EFF"), QStringLiteral("0.3"));

    TSysReader reader;
    // The flag is set beforehand so the test can see that reading a real TYPE clears it.
    reader.noHeatingOrCooling = true;
    auto* back = Make<TElemSysHVAC>(building, QStringLiteral("Back"));
    ReadObject(back, lines, reader);
    // MULTIPLIER goes through the same ReadSBEMProperty call as the written lines, and its 4 must
    // end up in GetMultiplier.
    back->ReadSBEMProperty(QStringLiteral("MULTIPLIER"), QStringLiteral("4"), reader);
    EXPECT_FALSE(reader.noHeatingOrCooling);
    EXPECT_EQ(back->GetSBEMHVACType(), 13);
    EXPECT_EQ(back->GetSBEMHVACInstHeatingSource(), 5);
    EXPECT_EQ(back->GetSBEMFuel(), 6);
    EXPECT_EQ(back->GetSBEMHSCHP(), 1);
    EXPECT_EQ(back->GetSBEMHeatRecovery(), 2);
    EXPECT_DOUBLE_EQ(back->GetSBEMRadiant(), 0.3);
    EXPECT_DOUBLE_EQ(back->GetSBEMCTRLCorrection(), 0.95);
    EXPECT_EQ(back->GetMultiplier(), 4);
    // Reading the object must leave the element unmodified.
    EXPECT_FALSE(back->Modified());
    // Every key written is read without a word: the computed figures follow
    // from the rest, and the object is written again as it was.
    EXPECT_TRUE(reader.log.isEmpty()) << reader.log.join('\n').toStdString();
    // Written again from the read values, the object must have the same number of lines as the
    // first write.
    const QList<TSysLine> again = WriteObject(back);
    ASSERT_EQ(again.size(), lines.size());
    for (int i = 1; i < lines.size(); ++i) {   // after the header, which names the element
        EXPECT_EQ(again.at(i).key, lines.at(i).key);
        EXPECT_EQ(again.at(i).value, lines.at(i).value) << lines.at(i).key.toStdString();
    }
}

// Texts that are not in a list leave the property as it was and add one log line each. The TYPE
// line shows the message format: key, element name, then the rejected text.
TEST_F(HVACTest, ImportedTextsOutsideTheListsAndControls)
{
    TSysReader reader;
    TElemSysHVAC* h = HVAC(4);
    h->ReadSBEMProperty(QStringLiteral("FUEL-TYPE"), QStringLiteral("Peat"), reader);
    EXPECT_EQ(h->GetSBEMFuel(), 3);
    EXPECT_EQ(reader.log.size(), 1);
    h->ReadSBEMProperty(QStringLiteral("TYPE"), QStringLiteral("Hypocaust"), reader);
    EXPECT_EQ(h->GetSBEMHVACType(), 4);
    EXPECT_EQ(reader.log.last(), QStringLiteral("invalid value for TYPE in HVAC: Hypocaust"));

    // Timing is set to 1 first and is not named in the list, yet it stays 1. The list sets the
    // controls it names without clearing the others, and "Solar shading" matches none of the flags
    // checked here.
    h->SetSBEMCTRLTiming(1, false, false, false);
    h->ReadSBEMProperty(QStringLiteral("SYS-CTRL-MIN-LIST"),
                        QStringLiteral("{ \"Zone controls\", \"Night set back\", \"Solar shading\" }"), reader);
    EXPECT_EQ(h->GetSBEMCTRLZone(), 1);
    EXPECT_EQ(h->GetSBEMCTRLSetBack(), 1);
    EXPECT_EQ(h->GetSBEMCTRLTiming(), 1);
    for (int flag : {h->GetSBEMCTRLDemand(), h->GetSBEMCTRLWeather(), h->GetSBEMCTRLSelfLearning(),
                     h->GetSBEMCTRLFrost(), h->GetSBEMCTRLHighLow()})
        EXPECT_EQ(flag, 0);
    // The YES of SYS-CTRL-MIN sets the complies flag to 1.
    h->ReadSBEMProperty(QStringLiteral("SYS-CTRL-MIN"), QStringLiteral("YES"), reader);
    EXPECT_EQ(h->GetSBEMCTRLComplies(), 1);
}

// A fuel its heat generator does not burn never reaches the engine: the
// check list names both fields by their captions, with the values held and
// the fuels there are.
TEST_F(HVACTest, AFuelItsGeneratorDoesNotBurnIsRefused)
{
    const struct {
        const char* what;
        int type, source, fuel;
        const char* refused;   // what the line says, or nothing
    } cases[] = {
        {"electricity in a boiler", 0, 0, 6,
         "\u00ab\u00a0Combustible\u00a0\u00bb = \u00ab\u00a0Grid supplied electricity\u00a0\u00bb n'est pas une option que "
         "\u00ab\u00a0Syst\u00e8me de chauffage\u00a0\u00bb = \u00ab\u00a0LTHW boiler\u00a0\u00bb permet "
         "(Natural gas, LPG, Biogas, Oil, Coal, Biomass, Waste heat, Anthracite"},
        {"heat pump on electricity", 0, 5, 6, nullptr},
        {"gas boiler on radiators", 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Chiller 19 is set in every case, so only the fuel check can differ between cases.
        TElemSysHVAC* h = HVAC(c.type);
        h->SetSBEMChillerType(19, false, false, false);
        h->SetValue(TElemSysHVAC::piSBEMHVACInstHeatingSource, c.source, false, false, false);
        h->SetValue(TElemSysHVAC::piSBEMFuel, c.fuel, false, false, false);
        const QStringList messages = CheckMessages(h);
        // With no translater set, the messages are in French, so the refusal is picked out by its
        // French phrase.
        const QStringList refused = messages.filter(QStringLiteral("n'est pas une option que"));
        if (c.refused) {
            ASSERT_EQ(refused.size(), 1) << messages.join(u'\n').toStdString();
            EXPECT_TRUE(refused.first().startsWith(QStringLiteral(u"HVAC\u00a0: ")));
            // Only the start of the allowed-fuel list is matched, up to Anthracite with no closing
            // bracket, so fuels listed after it would not change this case.
            EXPECT_TRUE(refused.first().contains(QString::fromUtf8(c.refused))) << refused.first().toStdString();
        } else {
            EXPECT_TRUE(refused.isEmpty()) << messages.join(u'\n').toStdString();
        }
        // Under method 0, the same element gives no messages at all.
        EXPECT_TRUE(CheckMessages(h, 0).isEmpty()) << "other methods do not weigh them";
        h->Delete();
    }
}

// Each case starts from an element with no messages, breaks one property and expects exactly one
// message. A heating-only type does not ask for a chiller type.
TEST_F(HVACTest, ChecksUnderTheSBEMTypeOnly)
{
    struct Case {
        const char* what;
        int index;
        Variant value;
        int type;
        QString message;
    };
    const QList<Case> cases = {
        {"type", TElemSysHVAC::piSBEMHVACType, -1, 0, "Missing HVACType <= 0 in HVAC"},
        {"source", TElemSysHVAC::piSBEMHVACInstHeatingSource, -1, 0, "Missing heat generator <= 0 in HVAC"},
        {"multiplier", TElemSysHVAC::piMultiplier, 0, 0, QStringLiteral(u"HVAC\u00a0: «\u00a0Multiplier\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.")},
        {"chiller", TElemSysHVAC::piSBEMChillerType, -1, 10, "Missing Chiller type <= 0 in HVAC"},
        {"chiller of a heating-only type", TElemSysHVAC::piSBEMChillerType, -1, 4, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TElemSysHVAC* h = HVAC(c.type);
        h->SetSBEMChillerType(19, false, false, false);
        EXPECT_TRUE(CheckMessages(h).isEmpty());
        h->SetValue(c.index, c.value, false, false, false);
        // Exact equality: breaking one property must not set off any other message.
        EXPECT_EQ(CheckMessages(h), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(CheckMessages(h, 0).isEmpty());
        h->Delete();
    }

    // Entered figures that are chosen must be positive.
    TElemSysHVAC* h = HVAC(10);
    h->SetSBEMChillerType(19, false, false, false);
    h->SetSBEMHSEfficiencyChoice(1, false, false, false);
    h->SetSBEMChillerEfficiencyChoice(1, false, false, false);
    h->SetValue(TElemSysHVAC::piSBEMHVACAuxEnergyChecked, 1, false, false, false);
    const QStringList all = {QStringLiteral(u"HVAC\u00a0: «\u00a0Rendement du générateur de chaleur [-]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 10. "
                       u"Corrigez-la."),
                             QStringLiteral(u"HVAC\u00a0: «\u00a0Rendement du générateur de froid (EER) [-]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 10. "
                       u"Corrigez-la."),
                             QStringLiteral(u"HVAC\u00a0: le rendement saisonnier du système de refroidissement vaut "
                                            u"0\u00a0; un système qui refroidit en demande un positif\u00a0: "
                                            u"saisissez-le («\u00a0Valeur saisie\u00a0»).")};
    EXPECT_EQ(CheckMessages(h), all);
    // Check returns 1 for three messages, so it reports refusal rather than a count.
    EXPECT_EQ(h->Check(6, nullptr), 1);
    h->SetSBEMHSEfficiency(0.9, false, false, false);
    // The entered aux of 12 is accepted; the check returns 0 only after all three figures are set.
    h->SetSBEMHVACAuxEnergy(12, false, false, false);
    h->SetSBEMChillerEfficiency(3, false, false, false);
    EXPECT_EQ(h->Check(6, nullptr), 0);

    // An auxiliary energy entered is sound from 0 up: the unflued heaters
    // and the naturally ventilated splits have none.
    const struct {
        double aux;
        QString refusal;
    } auxCases[] = {
        {0, {}},
        {0.45, {}},
        {-0.5, QStringLiteral(u"HVAC\u00a0: «\u00a0Consommation d'énergie auxiliaire du système CVC [kWh/m²]\u00a0» = -0.5 "
                              u"est hors des valeurs que son champ accepte (>= 0)\u00a0: à corriger")},
        {std::nan(""), QStringLiteral(u"«\u00a0Consommation d'énergie auxiliaire du système CVC [kWh/m²]\u00a0» = nan")},
        {HUGE_VAL, QStringLiteral(u"«\u00a0Consommation d'énergie auxiliaire du système CVC [kWh/m²]\u00a0» = inf")},
    };
    // NaN and infinity are refused in the same way as a negative value. For them, only the caption
    // and the figure's text are matched.
    for (const auto& c : auxCases) {
        SCOPED_TRACE(c.aux);
        h->SetSBEMHVACAuxEnergy(c.aux, false, false, false);
        const QStringList messages = CheckMessages(h);
        EXPECT_EQ(h->Check(6, nullptr), c.refusal.isEmpty() ? 0 : 1) << messages.join(QLatin1Char('\n')).toStdString();
        if (c.refusal.isEmpty())
            continue;
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.first().contains(c.refusal)) << messages.join(QLatin1Char('\n')).toStdString();
    }
}

// A system that cools reaches the engine with a condenser as its chiller
// type; one never chosen (0, the first heat source) or any other kind is
// refused with the system's name, before the engine is run.
TEST_F(HVACTest, ASystemThatCoolsNeedsACondenserChosen)
{
    const QString refused = QStringLiteral(u"HVAC\u00a0: aucun type de groupe frigorifique n'est choisi pour ce "
                                           u"système qui refroidit\u00a0; choisissez-en un\u00a0: Air cooled, Water "
                                           u"cooled, Remote-condenser.");
    const struct {
        const char* what;
        int type;
        int chiller;
        QStringList messages;
    } cases[] = {
        {"fan coils, never chosen", 13, 0, {refused}},
        {"induction, a heat pump as chiller", 14, 5, {refused}},
        {"dual-duct VAV, a heat recovery kind", 11, 18, {refused}},
        {"chilled beams, past the list", 21, 22, {refused}},
        {"fan coils, air cooled", 13, 19, {}},
        {"VAV, water cooled", 10, 20, {}},
        {"chilled ceilings, remote condenser", 20, 21, {}},
        {"radiators, never chosen", 0, 0, {}},
        {"fan coils, missing", 13, -1, {"Missing Chiller type <= 0 in HVAC"}},
    };
    // For a cooling type, chiller indexes other than 19, 20 and 21 are refused. Radiators never
    // ask for one. The missing -1 gives only its own message, not the condenser refusal as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TElemSysHVAC* h = HVAC(c.type);
        h->SetSBEMChillerType(c.chiller, false, false, false);
        EXPECT_EQ(CheckMessages(h), c.messages);
        EXPECT_EQ(h->Check(6, nullptr), c.messages.isEmpty() ? 0 : 1);
        EXPECT_TRUE(CheckMessages(h, 0).isEmpty());
        h->Delete();
    }

    // In the user's language; the condenser names are the engine's.
    TMemTable dictionary(QStringLiteral("dico"));
    // The same dictionary file is loaded by the following tests. Languages 0 to 3 give the four
    // texts below in order.
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    const char* const texts[] = {
        "Fan coils\u00a0: aucun type de groupe frigorifique n'est choisi pour ce système qui refroidit\u00a0; "
        "choisissez-en un\u00a0: Air cooled, Water cooled, Remote-condenser.",
        "Fan coils: Für diese Anlage, die kühlt, ist kein Kältemaschinentyp gewählt; wählen Sie einen aus: Air "
        "cooled, Water cooled, Remote-condenser.",
        "Fan coils: no pack chiller type is chosen for this system that cools; choose one: Air cooled, Water cooled, "
        "Remote-condenser.",
        "Fan coils: per questo impianto che raffresca non è scelto alcun tipo di gruppo frigorifero; sceglierne uno: "
        "Air cooled, Water cooled, Remote-condenser.",
    };
    auto* fanCoils = Make<TElemSysHVAC>(building, QStringLiteral("Fan coils"));
    fanCoils->SetSBEMHVACType(13, false, false, false);
    for (int language = 0; language < 4; ++language) {
        TTranslater translater(&dictionary, language, false);
        // The translater lives only in this loop body, so the core's pointer is cleared after the
        // loop before the test ends. Later tests then get untranslated, French messages.
        core.SetTranslater(&translater);
        EXPECT_EQ(CheckMessages(fanCoils), QStringList{QString::fromUtf8(texts[language])}) << language;
    }
    core.SetTranslater(nullptr);
}

// A system's figure outside what its field holds is named on the check list
// by the field's caption, in each language's quotes, with the figure and the
// field's range in the unit the field shows (a share in per cent).
TEST_F(HVACTest, AFigureOutsideItsFieldIsNamedByItsCaptionInItsUnit)
{
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    // The element is named "HLK" so each expected line opens with that name in every language.
    auto* hvac = Make<TElemSysHVAC>(building, QStringLiteral("HLK"));
    hvac->SetValue(TElemSysHVAC::piSBEMHVACAuxEnergyChecked, 1, false, false, false);
    hvac->SetSBEMHVACAuxEnergy(-5, false, false, false);
    auto* chp = Make<TElemSysCHP>(building, QStringLiteral("WKK"));
    // A heat-supplier share of 0.4 is in range and raises nothing. Only the 1.5 DHW share is
    // refused.
    chp->SetValue(TElemSysCHP::piSBEMCHPHeatSupplier, 0.4, false, false, false);
    chp->SetValue(TElemSysCHP::piSBEMCHPDHWSupplied, 1.5, false, false, false);
    const struct {
        TElement* system;
        const char* texts[4];
    } cases[] = {
        {hvac,
         {"HLK\u00a0: «\u00a0Consommation d'énergie auxiliaire du système CVC [kWh/m²]\u00a0» = -5 est hors des valeurs que "
          "son champ accepte (>= 0)\u00a0: à corriger",
          "HLK: „Hilfsenergiebedarf der HLK-Anlage [kWh/m²]“ = -5 liegt ausserhalb der Werte, die sein Feld annimmt (>= 0): zu "
          "korrigieren",
          "HLK: “Auxiliary energy consumption required by the HVAC [kWh/m²]” = -5 lies outside what its field holds (>= 0): to "
          "be corrected",
          "HLK: «Consumo di energia ausiliaria dell'impianto HVAC [kWh/m²]» = -5 è fuori dai valori che il suo campo accetta "
          "(>= 0): da correggere"}},
        // 1.5 of the building's hot water: 150 % in a field that holds 0 to 100 %,
        // told once with all the share must be.
        {chp,
         {"WKK\u00a0: «\u00a0Part de l'ECS du bâtiment fournie [%]\u00a0» = 150\u00a0; la valeur doit être > 0, <= 100. "
          "Corrigez-la.",
          "WKK: „Gelieferter Warmwasseranteil des Gebäudes [%]“ = 150; der Wert muss > 0, <= 100 sein. Korrigieren Sie ihn.",
          "WKK: “Building DHW supplied [%]” = 150; the value must be > 0, <= 100. Correct it.",
          "WKK: «Quota di ACS dell'edificio fornita [%]» = 150; il valore deve essere > 0, <= 100. Correggerlo."}},
    };
    for (int language = 0; language < 4; ++language) {
        TTranslater translater(&dictionary, language, false);
        core.SetTranslater(&translater);
        // Filtering on " = " keeps only the lines that quote a figure, so other check lines cannot
        // disturb the comparison.
        for (const auto& c : cases)
            EXPECT_EQ(CheckMessages(c.system).filter(QStringLiteral(" = ")), QStringList{QString::fromUtf8(c.texts[language])})
                << language;
    }
    core.SetTranslater(nullptr);
}

// A caption quoted in a French message keeps its own no-break spaces (the
// leakage question's "CEN ?"): every French line that names a damaged
// leakage class sets off its high punctuation with one, never with a plain
// blank.
TEST_F(HVACTest, ACaptionQuotedInAFrenchMessageKeepsItsNoBreakSpace)
{
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    TTranslater translater(&dictionary, 0, false);
    core.SetTranslater(&translater);
    // Warnings are cleared so only those raised while reading this block are collected.
    core.ClearWarnings();
    TElemSysHVAC* written = HVAC(10);   // moves air: its leakage classes apply
    written->SetSBEMChillerType(19, false, false, false);
    // Choosing the CEN leakage brings its value into the written lines, where it can then be
    // damaged.
    written->SetSBEMAHUCENLeakageChoice(1, false, false, false);
    QStringList lines = SysKeyLines(written);
    // The SBEMAHUCENLeakage value is replaced with nan so that reading the block meets a damaged
    // leakage class.
    for (QString& line : lines)
        if (line.section(u'=', 0, 0).trimmed() == QLatin1String("SBEMAHUCENLeakage"))
            line = line.left(line.indexOf(u'=') + 1) + QStringLiteral(" nan");
    TElemSysHVAC* read = ReadBlock<TElemSysHVAC>(lines);
    ASSERT_NE(read, nullptr);
    // Warnings from the read and messages from the check are pooled, so the caption must appear
    // once across both.
    QStringList french = core.Warnings();
    french << CheckMessages(read);
    core.SetTranslater(nullptr);
    const QString caption = QStringLiteral(u"«\u00a0La centrale satisfait-elle aux exigences d'étanchéité "
                                           u"CEN\u00a0?\u00a0»");
    EXPECT_EQ(french.filter(caption).size(), 1) << french.join(QLatin1Char('\n')).toStdString();
    // The pattern flags any : ; ? ! that follows a character other than a no-break space, a colon,
    // a semicolon, ?, ! or "(". It also flags a « not followed by a no-break space and a » not
    // preceded by one.
    const QRegularExpression fault(QStringLiteral(u"(^|[^\u00a0:;?!(])[:;?!]|«(?!\u00a0)|(?<!\u00a0)»"));
    for (const QString& line : std::as_const(french))
        EXPECT_FALSE(line.contains(fault)) << line.toStdString();
    written->Delete();
    read->Delete();
}

// The VRF heat pump of an office: heat pump generator 3.6, EER 4.1, fan
// power 1.4, control correction 0.95.
TElemSysHVAC* OfficeVRF(TElemSysHVAC* h)
{
    // Each choice flag is set along with its value, so the computations use the entered figures,
    // not the defaults.
    h->SetSBEMHVACInstHeatingSource(5, false, false, false);
    h->SetSBEMHSEfficiencyChoice(1, false, false, false);
    h->SetSBEMHSEfficiency(3.6, false, false, false);
    h->SetSBEMChillerType(19, false, false, false);
    h->SetSBEMChillerEfficiencyChoice(1, false, false, false);
    h->SetSBEMChillerEfficiency(4.1, false, false, false);
    h->SetSBEMSpecificFanPowerChoice(1, false, false, false);
    h->SetSBEMSpecificFanPower(1.4, false, false, false);
    h->SetSBEMCTRLCorrection(0.95, false, false, false);
    return h;
}

// A figure that cannot be right never reaches the engine: the check names
// the system and the figure and asks for the system's value; entered and
// chosen, that value is what the engine gets.
TEST_F(HVACTest, SeasonalFiguresThatCannotBeRightAskForTheSystemsValue)
{
    // Under type 23, these figures compute a heating figure of 17.22, above the generator's 3.6.
    // Cooling is 0, because type 23 has no seasonal factor.
    TElemSysHVAC* vrf = OfficeVRF(HVAC(23));
    EXPECT_NEAR(vrf->ComputeHeatSSEFF(), 17.2236654082137, 1e-9);
    EXPECT_EQ(vrf->ComputeCoolSSEER(), 0);
    const QString nb = QStringLiteral("\u00a0");
    EXPECT_EQ(CheckMessages(vrf),
              QStringList({"HVAC" + nb + ": le rendement saisonnier du système de chauffage (17.224) dépasse celui "
                                         "de son générateur de chaleur (3.6)" + nb + "; saisissez la valeur du système («"
                               + nb + "Valeur saisie" + nb + "»).",
                           "HVAC" + nb + ": le rendement saisonnier du système de refroidissement vaut 0" + nb
                               + "; un système qui refroidit en demande un positif" + nb + ": saisissez-le («" + nb
                               + "Valeur saisie" + nb + "»)."}));
    EXPECT_EQ(vrf->Check(6, nullptr), 1);
    // Under method 0, the same system passes.
    EXPECT_EQ(vrf->Check(0, nullptr), 0);

    // Entering both seasonal figures clears both refusals, and the object then carries the entered
    // values.
    vrf->SetSBEMHSSSEFFChoice(1, false, false, false);
    vrf->SetSBEMHSSSEFF(2.9, false, false, false);
    vrf->SetSBEMCoolSEERChoice(1, false, false, false);
    vrf->SetSBEMCoolSEER(3.2, false, false, false);
    EXPECT_TRUE(CheckMessages(vrf).isEmpty()) << CheckMessages(vrf).join('\n').toStdString();
    const QList<TSysLine> lines = WriteObject(vrf);
    EXPECT_EQ(SysValue(lines, "HEAT-SSEFF"), QStringLiteral("2.9"));
    EXPECT_EQ(SysValue(lines, "COOL-SSEER"), QStringLiteral("3.2"));

    // Other systems: the figure the engine would get decides.
    struct Case {
        const char* what;
        int type;
        std::function<void(TElemSysHVAC*)> set;
        bool refused;
    };
    // Each case refuses or passes by the figure that would be written. Radiators computed below
    // the boiler's pass. An air type's default computation exceeds it and is refused unless its
    // own lower figure is chosen. An entered NaN for cooling is refused.
    const QList<Case> cases = {
        {"radiators, computed below the boiler's", 0, [](TElemSysHVAC*) {}, false},
        {"air distribution, computed above the boiler's", 3, [](TElemSysHVAC*) {}, true},
        {"air distribution with its own figure", 3,
         [](TElemSysHVAC* h) {
             h->SetSBEMHSSSEFFChoice(1, false, false, false);
             h->SetSBEMHSSSEFF(0.6, false, false, false);
         },
         false},
        {"radiators with a figure above the boiler's", 0,
         [](TElemSysHVAC* h) {
             h->SetSBEMHSSSEFFChoice(1, false, false, false);
             h->SetSBEMHSSSEFF(0.7, false, false, false);
         },
         true},
        {"fan coils cooling with a figure not a number", 13,
         [](TElemSysHVAC* h) {
             h->SetSBEMChillerType(19, false, false, false);
             h->SetSBEMCoolSEERChoice(1, false, false, false);
             h->SetSBEMCoolSEER(std::nan(""), false, false, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TElemSysHVAC* h = HVAC(c.type);
        c.set(h);
        EXPECT_EQ(h->Check(6, nullptr) != 0, c.refused) << CheckMessages(h).join('\n').toStdString();
        h->Delete();
    }
    // A figure chosen but not entered is asked for.
    TElemSysHVAC* zero = HVAC(0);
    zero->SetSBEMHSSSEFFChoice(1, false, false, false);
    EXPECT_EQ(CheckMessages(zero),
              QStringList{QStringLiteral(u"HVAC\u00a0: «\u00a0Rendement saisonnier du système de chauffage [-]\u00a0» = 0\u00a0; la valeur doit "
                       u"être > 0, <= 10. Corrigez-la.")});
}

// Each seasonal figure reaches the engine as entered where its choice is
// set, computed otherwise; a system without cooling still writes 1.
TEST_F(HVACTest, SeasonalFiguresEnteredReachTheEngineWhereChosen)
{
    struct Figure {
        const char* key;
        int value;
        int choice;
        // Pointer to the member that computes the figure, compared with what is written while the
        // choice is off.
        double (TElemSysHVAC::*computed)() const;
    };
    const Figure figures[] = {
        {"HEAT-SSEFF", TElemSysHVAC::piSBEMHSSSEFF, TElemSysHVAC::piSBEMHSSSEFFChoice,
         &TElemSysHVAC::ComputeHeatSSEFF},
        {"COOL-SSEER", TElemSysHVAC::piSBEMCoolSEER, TElemSysHVAC::piSBEMCoolSEERChoice,
         &TElemSysHVAC::ComputeCoolSSEER},
        {"AUX-ENERGY", TElemSysHVAC::piSBEMHVACAuxEnergy, TElemSysHVAC::piSBEMHVACAuxEnergyChecked,
         &TElemSysHVAC::ComputeAuxEnergy},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.key);
        TElemSysHVAC* h = HVAC(10);
        h->SetSBEMChillerType(19, false, false, false);
        // A value kept in an older file without its choice changes nothing.
        h->SetValue(f.value, 0.8, false, false, false);
        EXPECT_EQ(SysValue(WriteObject(h), f.key), SBEMFloatText((h->*f.computed)()));
        h->SetValue(f.choice, 1, false, false, false);
        EXPECT_EQ(SysValue(WriteObject(h), f.key), QStringLiteral("0.8"));
        h->Delete();
    }
    // A heating-only type writes 1 for COOL-SSEER even when a cooling figure of 3 is chosen and
    // entered.
    TElemSysHVAC* heatingOnly = HVAC(0);
    heatingOnly->SetSBEMCoolSEERChoice(1, false, false, false);
    heatingOnly->SetSBEMCoolSEER(3, false, false, false);
    EXPECT_EQ(SysValue(WriteObject(heatingOnly), "COOL-SSEER"), QStringLiteral("1"));
}

// A mark of figures given in place of the file's quotes what the engine
// gets when it is read, rounded as the window shows it, and says nothing
// more of a figure the user has entered or that is the file's again.
TEST_F(HVACTest, MarkQuotesTheFiguresTheEngineGetsNow)
{
    TElemSysHVAC* vrf = OfficeVRF(HVAC(23));
    // Each figure in the mark is given as its key, the file's text, the value computed at import
    // and a reason.
    vrf->AddImportCheck({QLatin1String(ikComputed), "HEAT-SSEFF", "2.9", "17.2236654082137",
                         QLatin1String(ikReasonSystem), "AUX-ENERGY", "0.45", "10.69", QLatin1String(ikReasonSystem)});
    // The message is rebuilt on every call, so it follows the setter calls made later in the test.
    const auto line = [vrf] { return vrf->ImportCheckMessage(6); };
    // The computed heating figure cannot be used: the mark says so, and the
    // check does not say it again.
    const auto refused = [](const char* computed, const char* generator) {
        return QStringLiteral(u"HEAT-SSEFF (le fichier\u00a0: «\u00a02.9\u00a0»)\u00a0: la valeur calculée (%1) "
                              u"dépasse le rendement de son générateur de chaleur (%2) et ne peut pas être "
                              u"utilisée\u00a0: saisissez la valeur du système.")
            .arg(QLatin1String(computed), QLatin1String(generator));
    };
    EXPECT_TRUE(line().contains(refused("17.224", "3.6"))) << line().toStdString();
    EXPECT_EQ(line().count(QStringLiteral("HEAT-SSEFF")), 1);
    // While the mark carries the refusal, the check list does not repeat it, yet Check still
    // refuses.
    EXPECT_TRUE(CheckMessages(vrf).filter(QStringLiteral("chauffage (17.224)")).isEmpty());
    EXPECT_EQ(vrf->Check(6, nullptr), 1);
    // Lowering the generator to 3.2 makes the mark quote 15.31. The mark quotes the figure
    // computed now, not the 17.22 stored with it.
    vrf->SetSBEMHSEfficiency(3.2, false, true, false);
    EXPECT_TRUE(line().contains(refused("15.31", "3.2"))) << line().toStdString();
    // Confirmed, the check says it.
    TElemSysHVAC* confirmed = OfficeVRF(HVAC(23));
    confirmed->AddImportCheck({QLatin1String(ikComputed), "HEAT-SSEFF", "2.9", "17.2236654082137",
                               QLatin1String(ikReasonSystem)});
    // Once confirmed, the refusal moves from the mark to the check list.
    confirmed->ConfirmImportCheck();
    EXPECT_EQ(CheckMessages(confirmed).filter(QStringLiteral("chauffage (17.224)")).size(), 1);
    // The AUX-ENERGY part of vrf's mark quotes its current aux rounded to three decimals, not the
    // 10.69 stored in the mark.
    EXPECT_TRUE(line().contains(QStringLiteral("AUX-ENERGY = ") + SBEMFloatText(RoundDecimals(vrf->ComputeAuxEnergy(), 3))
                                + QStringLiteral(" au lieu de 0.45")))
        << line().toStdString();
    // With its own heating figure entered and chosen, the HEAT-SSEFF part disappears, and
    // AUX-ENERGY keeps the message non-empty.
    vrf->SetSBEMHSSSEFFChoice(1, false, true, false);
    vrf->SetSBEMHSSSEFF(2.75, false, true, false);
    EXPECT_FALSE(line().contains(QStringLiteral("HEAT-SSEFF"))) << line().toStdString();
    EXPECT_FALSE(line().isEmpty());
    // Restoring the file's 0.45 without its choice still leaves the computed figure as what is
    // sent, so the mark stays.
    vrf->SetSBEMHVACAuxEnergy(0.45, false, true, false);   // the file's figure, still not chosen
    EXPECT_FALSE(line().isEmpty());
    // With the choice on, the file's figure is sent, and the message is empty.
    vrf->SetValue(TElemSysHVAC::piSBEMHVACAuxEnergyChecked, 1, false, true, false);
    EXPECT_EQ(line(), QString());

    // A computed figure that is the file's replaces nothing.
    TElemSysHVAC* boiler = HVAC(0);
    // The boiler's computed aux is 3.26, the file's figure in this mark, so nothing is quoted even
    // though the mark stores 9.
    boiler->AddImportCheck({QLatin1String(ikComputed), "AUX-ENERGY", "3.26", "9", QLatin1String(ikReasonSystem)});
    EXPECT_EQ(boiler->ImportCheckMessage(6), QString());
}

// A choice other than 0 (a project file may hold 2, or -1) sends the value
// entered: the check reads the choice the same way and refuses what the
// engine would get.
TEST_F(HVACTest, AnyChoiceButZeroIsTheValueEnteredForTheEngineAndTheCheck)
{
    const struct {
        const char* key;
        int choice;
        QString refusal;
    } figures[] = {
        {"HEAT-GEN-SEFF", TElemSysHVAC::piSBEMHSEfficiencyChoice, QStringLiteral(u"HVAC\u00a0: «\u00a0Rendement du générateur de chaleur [-]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 10. "
                       u"Corrigez-la.")},
        {"COOL-GEN-SEER", TElemSysHVAC::piSBEMChillerEfficiencyChoice,
         QStringLiteral(u"HVAC\u00a0: «\u00a0Rendement du générateur de froid (EER) [-]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 10. "
                       u"Corrigez-la.")},
        {"HEAT-SSEFF", TElemSysHVAC::piSBEMHSSSEFFChoice,
         QStringLiteral(u"HVAC\u00a0: «\u00a0Rendement saisonnier du système de chauffage [-]\u00a0» = 0\u00a0; la valeur doit "
                       u"être > 0, <= 10. Corrigez-la.")},
    };
    // Choices 1, 2 and -1 must all behave alike. With no value entered, each writes "0" and draws
    // the figure's range refusal.
    for (const auto& f : figures)
        for (int choice : {1, 2, -1}) {
            SCOPED_TRACE(std::string(f.key) + " " + std::to_string(choice));
            TElemSysHVAC* h = HVAC(10);
            h->SetSBEMChillerType(19, false, false, false);
            h->SetValue(f.choice, choice, false, false, false);
            EXPECT_EQ(SysValue(WriteObject(h), f.key), QStringLiteral("0"));
            EXPECT_TRUE(CheckMessages(h).contains(f.refusal)) << CheckMessages(h).join('\n').toStdString();
            EXPECT_EQ(h->Check(6, nullptr), 1);
            h->Delete();
        }
}

// The limits of a value's field hold while the engine gets it: a value
// entered whose choice is off, a cooling figure of a system that does not
// cool, or the fan power of a system that moves no air holds nothing back.
TEST_F(HVACTest, AFieldsLimitsHoldWhileTheEngineGetsItsValue)
{
    const struct {
        const char* key;
        int value;
        int choice;
        double outside;
    } figures[] = {
        {"HEAT-SSEFF", TElemSysHVAC::piSBEMHSSSEFF, TElemSysHVAC::piSBEMHSSSEFFChoice, 12},
        {"COOL-SSEER", TElemSysHVAC::piSBEMCoolSEER, TElemSysHVAC::piSBEMCoolSEERChoice, 12},
        {"AUX-ENERGY", TElemSysHVAC::piSBEMHVACAuxEnergy, TElemSysHVAC::piSBEMHVACAuxEnergyChecked, -1},
        {"HEAT-GEN-SEFF", TElemSysHVAC::piSBEMHSEfficiency, TElemSysHVAC::piSBEMHSEfficiencyChoice, 12},
        {"COOL-GEN-SEER", TElemSysHVAC::piSBEMChillerEfficiency, TElemSysHVAC::piSBEMChillerEfficiencyChoice, 12},
        {"SFP", TElemSysHVAC::piSBEMSpecificFanPower, TElemSysHVAC::piSBEMSpecificFanPowerChoice, 12},
    };
    for (const auto& f : figures) {
        // Type 10 cools and moves air; type 0 (radiators) does neither.
        const bool byType = QByteArray(f.key).startsWith("COOL") || QByteArray(f.key) == "SFP";
        for (int type : {10, 0})
            for (int choice : {1, 0}) {
                SCOPED_TRACE(std::string(f.key) + " type " + std::to_string(type) + " choice "
                             + std::to_string(choice));
                TElemSysHVAC* h = HVAC(type);
                h->SetSBEMChillerType(19, false, false, false);
                h->SetValue(f.value, f.outside, false, false, false);
                h->SetValue(f.choice, choice, false, false, false);
                // A figure is sent only when its choice is on and, for type-bound keys, only under
                // type 10. Only a sent figure is held to its field's range.
                const bool sent = choice != 0 && (!byType || type == 10);
                if (QByteArray(f.key) == "SFP") {
                    // Only SFP's written text is compared; under type 0 or with its choice off, it
                    // must not equal the entered 12.
                    EXPECT_EQ(SysValue(WriteObject(h), QStringLiteral("SFP")) == SBEMFloatText(f.outside), sent);
                }
                // Named once, by its field's caption.
                EXPECT_EQ(CheckMessages(h)
                              .filter(QStringLiteral(u"«\u00a0%1\u00a0» = %2")
                                          .arg(PropertyCaption(*h, f.value), SBEMFloatText(f.outside)))
                              .size(),
                          sent ? 1 : 0)
                    << CheckMessages(h).join('\n').toStdString();
                h->Delete();
            }
    }
}

TEST_F(HVACTest, ProjectFileKeysAndCopies)
{
    // Type 21 with a few non-default values, so the round trip below has something to carry.
    TElemSysHVAC* h = HVAC(21);
    h->SetSBEMChillerEfficiency(2.75, false, false, false);
    h->SetSBEMCTRLWeather(1, false, false, false);
    h->SetValue(TElemSysHVAC::piSBEMHSRadiant, 0.7, false, false, false);
    h->SetValue(TElemSysHVAC::piSBEMHVACAuxEnergyChecked, 1, false, false, false);
    h->SetValue(TElemSysHVAC::piSBEMSYSSEFF, 0.42, false, false, false);

    // Every key, in table order, after the element's own lines.
    const QStringList lines = SysKeyLines(h);
    QStringList written;
    for (const QString& line : lines) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        // Keys that name a property are kept. They must equal, in order, the 45 keys from
        // TElemSystem::kPropEnd up to the class's own kPropEnd, so the written order is table
        // order.
        if (h->PropertyIndex(key) >= 0)
            written.append(key);
    }
    QStringList expected;
    for (int i = TElemSystem::kPropEnd; i < TElemSysHVAC::kPropEnd; ++i)
        expected.append(h->PropertyInfo(i).Key);
    EXPECT_EQ(written.size(), 45);
    EXPECT_EQ(written, expected);

    TElemSysHVAC* back = ReadBlock<TElemSysHVAC>(lines);
    EXPECT_EQ(back->GetSBEMHVACType(), 21);
    EXPECT_DOUBLE_EQ(back->GetSBEMChillerEfficiency(), 2.75);
    EXPECT_EQ(back->GetSBEMCTRLWeather(), 1);
    EXPECT_DOUBLE_EQ(back->GetSBEMHSRadiant(), 0.7);
    EXPECT_EQ(back->GetSBEMHVACAuxEnergyChecked(), 1);
    EXPECT_DOUBLE_EQ(back->GetSBEMSYSSEFF(), 0.42);
    // The read element keeps the written element's Guid.
    EXPECT_EQ(back->Guid(), h->Guid());

    // Keys are read without regard to case; a copy takes every value.
    const QStringList mixed = {QStringLiteral("sbemhvactype=12"), QStringLiteral("SBEMFUEL=5"),
                               QStringLiteral("END")};
    TElemSysHVAC* read = ReadBlock<TElemSysHVAC>(mixed);
    EXPECT_EQ(read->GetSBEMHVACType(), 12);
    EXPECT_EQ(read->GetSBEMFuel(), 5);
    // Duplicate into the same building copies the values but gives the copy a name different from
    // h's.
    auto* copy = static_cast<TElemSysHVAC*>(h->Duplicate(building));
    EXPECT_DOUBLE_EQ(copy->GetSBEMHSRadiant(), 0.7);
    EXPECT_DOUBLE_EQ(copy->GetSBEMChillerEfficiency(), 2.75);
    EXPECT_NE(copy->Name(), h->Name());
}

TEST_F(HVACTest, InsertTrashAndRestoreUpdateOpenEditors)
{
    int updates = 0;
    // The editor factory counts updates. The zone's open editor must be updated once by each of
    // insert, trash and restore.
    core.SetEditorFactory([&updates](TElement*) { return new TControlsEditor(&updates); });
    zone->OpenEditor();
    TElemSysHVAC* h = HVAC();
    h->AfterInsert(true);
    EXPECT_EQ(updates, 1);
    h->MoveToTrash();
    EXPECT_EQ(updates, 2);
    h->RestoreFromTrash();
    EXPECT_EQ(updates, 3);
    // The factory captures a local counter, so it is cleared before the test ends.
    core.SetEditorFactory(nullptr);
}

} // namespace
