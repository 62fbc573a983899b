// The checks of a heated zone: which apply under which calculation type, their
// messages in order with an error list, and the first failure ending the check
// without one.
#include "zone_fixture.h"

#include <functional>
#include <map>

namespace {

// Builds the expected message templates once, on first call, as a function-local static, and hands
// out a reference to it. Keys name the checks and each template holds a %s for the zone name.
const std::map<QString, QString>& FrenchDefaults()
{
    static const std::map<QString, QString> texts{
        {"StdArea_B", QString::fromUtf8("%s\u00a0: «\u00a0SRE0 [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.")},
        {"StdArea_B_UK",
         QString::fromUtf8("%s\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.")},
        {"Volume_Net",
         QString::fromUtf8("%s\u00a0: «\u00a0Volume net V [m³]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.")},
        {"htg_Reg", QString::fromUtf8("Régulation du chauffage manquante dans %s")},
        {"MinergieP", QString::fromUtf8("Catégorie d''ouvrage pour Minergie-P dans %s")},
        {"Int_Heat", QString::fromUtf8("Intermittence non complète dans %s")},
        {"Int_Vent", QString::fromUtf8("Ventilation mécanique non complète dans %s")},
        {"IntREHours", QString::fromUtf8("Temps de relance hors de 0 à 4 h dans %s")},
        {"InvalidSBEMActivity", "Invalid activity in %s"},
        {"InvalidSBEMLightDF", "Daylight factor =0 in %s"},
        {"InvalidSBEMFanPower", "Specific Fan Power = 0 in %s"},
        {"InvalidSBEMFanPowerExhaust", "Exhaust Specific Fan Power = 0 in %s"},
        {"InvalidSBEMQVMMAX", "Mechanical supply = 0 in %s"},
        {"InvalidSBEMQ50Inf", "Infiltration flow rate = 0 in %s"},
        {"InvalidFulllighting", "Full lighting design not completed in %s"},
        {"InvalidlightingChosen", "Lighting not full calculated not completed in %s"},
        {"InvalidlightingCaseUnknown", "Lighting parameters not completed in %s"},
        {"InvalidSBEMLampEff", "Average lamp and ballast efficacy = 0 in %s"},
    };
    return texts;
}

// Builds the expected error list in the order of the given keys. std::map::at throws on an unknown
// key, so a mistyped key in a case fails the test instead of quietly matching nothing. For
// example, {"htg_Reg"} with "Salle" gives one entry ending in "dans Salle".
QStringList Messages(const QStringList& keys, const QString& zoneName)
{
    QStringList out;
    // The template is copied into a fresh QString first, because replace() changes its object and
    // the map entries are const. Every %s in the template is replaced.
    for (const QString& k : keys)
        out << QString(FrenchDefaults().at(k)).replace(QStringLiteral("%s"), zoneName);
    return out;
}

// Counts the calls made to the stubbed activity service. It is a global so that the lambda
// installed in SetUp can reach it without capturing anything. Tests reset it before they measure
// it.
int g_activityCalls = 0;

class HeatedZoneChecks : public ZoneTest {
protected:
    // The order matters. The base fixture is set up first, then the counter is cleared, then the
    // services are swapped, and only then is the zone built, so the zone is created with the stub
    // in place.
    void SetUp() override
    {
        ZoneTest::SetUp();
        g_activityCalls = 0;
        // Takes the current service set, replaces one entry and installs the result back, leaving
        // the other services as they were.
        TZoneHeatedServices services = TElemZoneHeated::Services();
        services.SBEMActivityNumber = [](const TElemZoneHeated& z) {
            ++g_activityCalls;
            // The stub gives -1 for an empty activity and 7 otherwise, so under this fixture the
            // activity check depends only on whether the activity string is empty.
            return z.GetSBEMActivity().isEmpty() ? -1 : 7;
        };
        TElemZoneHeated::SetServices(services);
        // One level of 100 m² at 2.5 m: the baseline that the first test expects to pass every
        // check.
        zone = HeatedZone("Salle", {100}, {2.5});
    }
    TElemZoneHeated* zone = nullptr;
};

TEST_F(HeatedZoneChecks, SoundZonePassesUnderEveryCalculationType)
{
    // Types 0 to 6 cover every calculation type used by the cases below.
    for (int calcType = 0; calcType <= 6; ++calcType) {
        QStringList errors;
        // Streaming calcType into the assertion names the type that failed.
        EXPECT_EQ(zone->Check(calcType, &errors), 0) << calcType;
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
}

TEST_F(HeatedZoneChecks, EachCheckUnderTheCalculationTypesWhereItApplies)
{
    using Setup = std::function<void(TElemZoneHeated&)>;
    const struct {
        const char* name;
        // Only the listed types are run for a case. A type that is not listed is asserted neither
        // way for that case.
        std::vector<int> calcTypes;
        Setup setup;
        // Empty keys means the case must pass. Otherwise the messages must come out exactly in
        // this order.
        QStringList keys;
    } cases[] = {
        {"no level area", {0, 4},
         [](TElemZoneHeated& z) { z.SetALevelsArea_B(RealArray({0}), false, false, false); },
         {"StdArea_B", "Volume_Net"}},
        {"no level area, UK method", {6},
         [](TElemZoneHeated& z) { z.SetALevelsArea_B(RealArray({0}), false, false, false); },
         {"StdArea_B_UK", "Volume_Net"}},
        {"no height", {0, 5},
         [](TElemZoneHeated& z) { z.SetAlevelsHeight(RealArray({0}), false, false, false); },
         {"Volume_Net"}},
        {"heating control 0", {0, 6}, [](TElemZoneHeated& z) { z.SetHtg_Reg(0, false, false, false); },
         {"htg_Reg"}},
        {"heating control 4", {2}, [](TElemZoneHeated& z) { z.SetHtg_Reg(4, false, false, false); },
         {"htg_Reg"}},
        {"heating control 1", {0}, [](TElemZoneHeated& z) { z.SetHtg_Reg(1, false, false, false); },
         {}},
        {"school under Minergie-P", {3},
         [](TElemZoneHeated& z) { z.SetCat_Building(4, false, false, false); }, {"MinergieP"}},
        {"school elsewhere", {0, 1, 2, 4, 5},
         [](TElemZoneHeated& z) { z.SetCat_Building(4, false, false, false); }, {}},
        {"administration under Minergie-P", {3},
         [](TElemZoneHeated& z) { z.SetCat_Building(3, false, false, false); }, {}},
        {"switched off, weekend hours only", {4, 5},
         [](TElemZoneHeated& z) {
             // Only the weekday hours are zeroed and the weekend hours keep the zone's default,
             // which the test expects to be enough to pass.
             z.SetInterHeating(1, false, false, false);
             z.SetIntToDay(0, false, false, false);
         },
         {}},
        {"switched off, no hours", {4, 5},
         [](TElemZoneHeated& z) {
             z.SetInterHeating(1, false, false, false);
             z.SetIntToDay(0, false, false, false);
             z.SetIntToWE(0, false, false, false);
         },
         {"Int_Heat"}},
        {"switched off, no hours, SIA family", {0, 1, 2, 3, 6},
         [](TElemZoneHeated& z) {
             z.SetInterHeating(1, false, false, false);
             z.SetIntToDay(0, false, false, false);
             z.SetIntToWE(0, false, false, false);
         },
         {}},
        {"reduced temperature, weekdays only", {4},
         [](TElemZoneHeated& z) {
             z.SetInterHeating(3, false, false, false);
             z.SetIntTRedDay(16, false, false, false);
             z.SetIntToDay(8, false, false, false);
             z.SetIntToWE(0, false, false, false);
         },
         {}},
        {"reduced temperature, weekend temperature without hours", {4, 5},
         [](TElemZoneHeated& z) {
             z.SetInterHeating(3, false, false, false);
             z.SetIntTRedDay(16, false, false, false);
             z.SetIntTRedWE(14, false, false, false);
             z.SetIntToWE(0, false, false, false);
         },
         {"Int_Heat"}},
        {"reduced power without weekday temperature", {5},
         [](TElemZoneHeated& z) { z.SetInterHeating(2, false, false, false); }, {"Int_Heat"}},
        {"weekend hours without temperature, weekday value above 35", {4},
         [](TElemZoneHeated& z) {
             // A weekday value of 36 fails under type 4. The next case sets 35 for both weekday
             // values and passes, so the boundary sits between 35 and 36.
             z.SetInterHeating(2, false, false, false);
             z.SetIntTRedDay(36, false, false, false);
         },
         {"Int_Heat"}},
        {"weekend hours without temperature, weekday values up to 35", {4},
         [](TElemZoneHeated& z) {
             z.SetInterHeating(2, false, false, false);
             z.SetIntTRedDay(35, false, false, false);
             z.SetIntToDay(35, false, false, false);
         },
         {}},
        {"reheat time above 4 h", {0, 1, 4, 5, 6},
         [](TElemZoneHeated& z) {
             // The reheat time has to lie in 0..4 h. Here 5 fails, -1 fails in the next case, and
             // 4 passes in the one after.
             z.SetInterHeating(1, false, false, false);
             z.SetIntREHours(5, false, false, false);
         },
         {"IntREHours"}},
        {"reheat time below 0 h", {2, 4},
         [](TElemZoneHeated& z) {
             z.SetInterHeating(3, false, false, false);
             z.SetIntTRedDay(16, false, false, false);
             z.SetIntREHours(-1, false, false, false);
         },
         {"IntREHours"}},
        {"reheat time 4 h", {0, 5},
         [](TElemZoneHeated& z) {
             z.SetInterHeating(1, false, false, false);
             z.SetIntREHours(4, false, false, false);
         },
         {}},
        {"reheat time 9 h without intermittent heating", {0, 4},
         [](TElemZoneHeated& z) { z.SetIntREHours(9, false, false, false); }, {}},
        {"mechanical ventilation without flows", {0, 4, 5, 6},
         [](TElemZoneHeated& z) { z.SetVentilation(1, false, false, false); }, {"Int_Vent"}},
        {"mechanical ventilation without flows, proof types", {1, 2, 3},
         [](TElemZoneHeated& z) { z.SetVentilation(1, false, false, false); }, {}},
        {"mechanical ventilation with an extract flow", {0},
         [](TElemZoneHeated& z) {
             z.SetVentilation(1, false, false, false);
             z.SetAir_Flow_E(100, false, false, false);
         },
         {}},
        {"unknown activity", {6},
         [](TElemZoneHeated& z) { z.SetSBEMActivity(QString(), false, false, false); },
         {"InvalidSBEMActivity"}},
        {"unknown activity outside SBEM", {0, 5},
         [](TElemZoneHeated& z) { z.SetSBEMActivity(QString(), false, false, false); }, {}},
        {"daylight factor 0", {6},
         [](TElemZoneHeated& z) {
             z.SetSBEMLightDFChoice(1, false, false, false);
             z.SetSBEMLightDF(0, false, false, false);
         },
         {"InvalidSBEMLightDF"}},
        {"fan power 0 without HVAC", {6},
         [](TElemZoneHeated& z) {
             z.SetSBEMSpecificFanPowerChoice(1, false, false, false);
             z.SetSBEMSpecificFanPower(0, false, false, false);
         },
         {"InvalidSBEMFanPower"}},
        // Natural ventilation: the zone's fan power is not edited, the
        // file's figure stands.
        {"fan power 0 with natural ventilation", {6},
         [](TElemZoneHeated& z) {
             z.SetSBEMQVType(0, false, false, false);
             z.SetSBEMSpecificFanPowerChoice(1, false, false, false);
             z.SetSBEMSpecificFanPower(0, false, false, false);
         },
         {}},
        {"exhaust without power and supply", {6},
         [](TElemZoneHeated& z) {
             // One setup yields two messages, and Check still returns 1 below, because the result
             // is a pass/fail flag and not a count.
             z.SetSBEMVentMechExh(1, false, false, false);
             z.SetSBEMSpecificExhaustFanPowerChoice(1, false, false, false);
             z.SetSBEMSpecificExhaustFanPower(0, false, false, false);
         },
         {"InvalidSBEMFanPowerExhaust", "InvalidSBEMQVMMAX"}},
        {"exhaust without infiltration", {6},
         [](TElemZoneHeated& z) {
             z.SetSBEMVentMechExh(1, false, false, false);
             z.SetSBEMQ50Inf(0, false, false, false);
         },
         {"InvalidSBEMQ50Inf"}},
        {"full lighting design incomplete", {6},
         [](TElemZoneHeated& z) { z.SetSBEMLightCase(1, false, false, false); },
         {"InvalidFulllighting"}},
        {"full lighting design complete", {6},
         [](TElemZoneHeated& z) {
             z.SetSBEMLightCase(1, false, false, false);
             z.SetSBEMLightLuxDesign(300, false, false, false);
         },
         {}},
        {"lighting chosen without efficacy", {6},
         [](TElemZoneHeated& z) { z.SetSBEMLightCase(2, false, false, false); },
         {"InvalidlightingChosen"}},
        {"lighting unknown", {6},
         [](TElemZoneHeated& z) { z.SetSBEMLightType(-1, false, false, false); },
         {"InvalidlightingCaseUnknown"}},
        {"display lighting without efficacy", {6},
         [](TElemZoneHeated& z) {
             z.SetSBEMLightDisplayEff(1, false, false, false);
             z.SetSBEMLampEffDl(0, false, false, false);
         },
         {"InvalidSBEMLampEff"}},
    };
    // Each case is run once for each of its listed calculation types.
    for (const auto& c : cases) {
        for (int calcType : c.calcTypes) {
            // Labels any failure with the case name and type, because the assertions below are
            // shared by every run.
            SCOPED_TRACE(testing::Message() << c.name << ", calculation type " << calcType);
            // Builds a new zone with no parent, owned by the unique_ptr, so each run starts from
            // defaults and no earlier setup carries over.
            std::unique_ptr<TElemZoneHeated> z(TElement::Create<TElemZoneHeated>(nullptr, "Salle"));
            // The baseline area and height are set before the case's setup, so that setup alone
            // decides the outcome. The area and height cases then zero them again.
            z->SetALevelsArea_B(RealArray({100}), false, false, false);
            z->SetAlevelsHeight(RealArray({2.5}), false, false, false);
            c.setup(*z);
            QStringList errors;
            // The return is 1 when any check fails and 0 otherwise.
            EXPECT_EQ(z->Check(calcType, &errors), c.keys.isEmpty() ? 0 : 1);
            // The whole list is compared, so an extra, missing or reordered message fails the
            // test.
            EXPECT_EQ(errors, Messages(c.keys, QStringLiteral("Salle")));
            // Without a list the verdict must be the same, even though that path stops at the
            // first failure.
            EXPECT_EQ(z->Check(calcType, nullptr), c.keys.isEmpty() ? 0 : 1);
        }
    }
}

// One zone broken in many ways, checked under three types, to show which checks each type runs and
// the order of their messages.
TEST_F(HeatedZoneChecks, AllFailuresInOrderWithAListFirstOnlyWithout)
{
    zone->SetALevelsArea_B(RealArray({0}), false, false, false);
    zone->SetHtg_Reg(0, false, false, false);
    // Category 5 is above 3, so it fails only under type 3, the Minergie-P case.
    zone->SetCat_Building(5, false, false, false);
    zone->SetInterHeating(1, false, false, false);
    zone->SetIntToDay(0, false, false, false);
    zone->SetIntToWE(0, false, false, false);
    zone->SetVentilation(1, false, false, false);
    zone->SetSBEMActivity(QString(), false, false, false);
    zone->SetSBEMLightDFChoice(1, false, false, false);
    zone->SetSBEMLightDF(0, false, false, false);
    zone->SetSBEMLightCase(2, false, false, false);
    zone->SetSBEMLightDisplayEff(1, false, false, false);
    zone->SetSBEMLampEffDl(0, false, false, false);

    QStringList errors;
    // Under type 6 there is no MinergieP and no Int_Heat, since those checks do not run for this
    // type. The area message takes its _UK form.
    EXPECT_EQ(zone->Check(6, &errors), 1);
    EXPECT_EQ(errors, Messages({"StdArea_B_UK", "Volume_Net", "htg_Reg", "Int_Vent",
                                "InvalidSBEMActivity", "InvalidSBEMLightDF",
                                "InvalidlightingChosen", "InvalidSBEMLampEff"},
                               QStringLiteral("Salle")));
    // With a list, the activity service is asked exactly once during the full pass.
    EXPECT_EQ(g_activityCalls, 1);

    errors.clear();
    // Type 3 runs no SBEM checks and, like the other proof types, no ventilation check.
    EXPECT_EQ(zone->Check(3, &errors), 1);
    EXPECT_EQ(errors, Messages({"StdArea_B", "Volume_Net", "htg_Reg", "MinergieP"},
                               QStringLiteral("Salle")));
    errors.clear();
    // Type 4 adds Int_Heat and Int_Vent but drops MinergieP and all SBEM checks.
    EXPECT_EQ(zone->Check(4, &errors), 1);
    EXPECT_EQ(errors, Messages({"StdArea_B", "Volume_Net", "htg_Reg", "Int_Heat", "Int_Vent"},
                               QStringLiteral("Salle")));

    // Without a list: 1 at the first failure, nothing reported, nothing
    // further asked.
    g_activityCalls = 0;
    // The area check fails before the activity check is reached, so the service is never asked and
    // the counter stays at 0.
    EXPECT_EQ(zone->Check(6, nullptr), 1);
    EXPECT_EQ(g_activityCalls, 0);
    // Only the SBEM checks fail: the first of them ends it.
    zone->SetALevelsArea_B(RealArray({100}), false, false, false);
    zone->SetHtg_Reg(3, false, false, false);
    zone->SetVentilation(0, false, false, false);
    EXPECT_EQ(zone->Check(6, nullptr), 1);
    EXPECT_EQ(g_activityCalls, 1);
}

TEST_F(HeatedZoneChecks, CategoryOutsideTheTableIsNotReported)
{
    // Old files may carry category 0; the standard values read it as
    // category 1, so the check has nothing to report. Above 3 only the
    // Minergie-P category check speaks.
    for (int category : {0, -1, 13}) {
        // The same zone is reused across iterations, and each iteration overwrites only the
        // category.
        zone->SetCat_Building(category, false, false, false);
        for (int calcType : {0, 1, 3, 4}) {
            QStringList errors;
            // Category 13 is above 3 and fails under type 3. Categories 0 and -1 never produce a
            // message.
            const bool minergieP = calcType == 3 && category > 3;
            EXPECT_EQ(zone->Check(calcType, &errors), minergieP ? 1 : 0) << category;
            EXPECT_EQ(errors, minergieP ? Messages({"MinergieP"}, QStringLiteral("Salle"))
                                        : QStringList());
        }
    }
}

} // namespace
