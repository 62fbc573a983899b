// The window collector: its two glazings, the U and H of the double window,
// the monthly loss, the collector gain above and below the threshold, in an
// unheated zone, and the checks.
#include "window_fixture.h"

#include "uCalculationInputs.h"
#include "uElementFile.h"

namespace {

// Converts W × days to MJ: 86 400 s per day divided by 10^6. A monthly loss in MJ is H [W/K] × ΔT
// [K] × days × kMJ.
constexpr double kMJ = 0.0864;

class WinCollTest : public WindowTest {
protected:
    // Check appends every message it finds to the list; its returned count is not used by this
    // helper.
    QStringList Errors(TElemItemWinColl* c, int calcType)
    {
        QStringList errors;
        c->Check(calcType, &errors);
        return errors;
    }
};

TEST_F(WinCollTest, PropertiesInFileOrderWithDefaults)
{
    // The class's own properties, after the inherited ones, in the order they are written to file.
    // The table must hold exactly 26 of them.
    const char* const keys[] = {
        "Absorption",     "Air_Flow_E",        "Crtn_Fraction",    "Frm_Fraction",
        "Frm_Fraction2",  "Frm_U_Value",       "Frm_U_Value2",     "Length",
        "Length2",        "Shading",           "shd_DeltaH",       "Shd_DeltaLFin",
        "Shd_DeltaRFin",  "Shd_Factor",        "Shd_Factor_Max",   "Shd_Factor_Min",
        "Shd_horizonAngle", "Shd_LFinLength",  "Shd_OverhangLength", "Shd_RFinLength",
        "Shd_WinHeight",  "Shd_WinWidth",      "Threshold",        "U_Value_Lin",
        "U_Value_Lin2",   "U_Value_2"};
    const TPropertyTable& table = TElemItemWinColl::StaticProperties();
    ASSERT_EQ(table.Count() - table.FirstOwn(), 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(table.At(table.FirstOwn() + i).Key, QString::fromLatin1(keys[i])) << i;

    auto* c = Make<TElemItemWinColl>(wall, QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(c->GetAbsorption(), 0.8);
    EXPECT_DOUBLE_EQ(c->GetThreshold(), 300);
    EXPECT_EQ(c->GetShading(), shConstant);
    EXPECT_DOUBLE_EQ(c->GetShd_WinWidth(), 0);
    EXPECT_EQ(c->ElementType(), eltElemItemWinColl);
    EXPECT_EQ(c->EditorFormClass(), QStringLiteral("TfmItemWinColl"));
}

TEST_F(WinCollTest, GlazingGByNormFamily)
{
    TElemItemWinColl* c = Collector(wall);
    // Both glazings' g follow the calc type. The inner one gives 0.63 under the default type and
    // 0.6 under type 5; the outer gives 0.72 and 0.75. With no outer glazing its g is 0.
    EXPECT_DOUBLE_EQ(c->GetGlazingG(), 0.63);       // 0.9 x Gp
    EXPECT_DOUBLE_EQ(c->GetGlazing2G(), 0.72);
    EXPECT_DOUBLE_EQ(c->GetGlazingGg(), 0.6);
    SetCalcType(5);                                 // Italy: Gg
    EXPECT_DOUBLE_EQ(c->GetGlazingG(), 0.6);
    EXPECT_DOUBLE_EQ(c->GetGlazing2G(), 0.75);
    c->SetGlazing2(nullptr, false, false, false);
    EXPECT_DOUBLE_EQ(c->GetGlazing2G(), 0);
}

TEST_F(WinCollTest, UAndHOfTheDoubleWindow)
{
    TElemItemWinColl* c = Collector(wall);
    c->SetGlazing(clear, false, false, false);      // U 1.1
    c->SetGlazing2(single, false, false, false);    // U 2.8
    // Both frame fractions at 0 leave only glass, so U and H are each the series sum of the two
    // glass values.
    c->SetFrm_Fraction(0, false, false, false);
    c->SetFrm_Fraction2(0, false, false, false);
    // U corrects each glass by surface resistances: inner 1/(0.9091 + 0.055) ≈ 1.037, outer
    // 1/(0.3571 − 0.0275) ≈ 3.034. The two act in series: u1·u2/(u1+u2).
    const double u1 = 1 / (1 / 1.1 + 0.055);
    const double u2 = 1 / (1 / 2.8 - 0.0275);
    EXPECT_NEAR(u1, 1.037, 5e-4);
    EXPECT_NEAR(u2, 3.034, 5e-4);
    EXPECT_NEAR(c->ItemU(), u1 * u2 / (u1 + u2), 1e-12);
    // H uses other resistance steps than U: 1/(0.9091 + 0.06) ≈ 1.032 and 1/(0.3571 + 0.03) ≈
    // 2.583, again combined in series.
    const double h1 = 1 / (1 / 1.1 + 0.06);
    const double h2 = 1 / (1 / 2.8 + 0.03);
    EXPECT_NEAR(h1, 1.032, 5e-4);
    EXPECT_NEAR(h2, 2.583, 5e-4);
    EXPECT_NEAR(c->HeatTransferCoefficient(), h1 * h2 / (h1 + h2), 1e-12);
    EXPECT_NEAR(c->HPerArea(), h1 * h2 / (h1 + h2), 1e-12);

    // Edges and frames enter both windows; H is not cached.
    c->SetArea_B(2, false, false, false);
    c->SetLength(6, false, false, false);
    c->SetU_Value_Lin(0.05, false, false, false);
    c->SetFrm_Fraction2(0.3, false, false, false);
    // a1 is the inner window: 2 m² of glass with no frame plus the edge, 6 m × 0.05 = 0.3. a2 is
    // the outer window: 70 % glass and 30 % frame at 1.9, over 2 m².
    const double a1 = 2 * h1 + 6 * 0.05;
    const double a2 = 2 * (0.7 * h2 + 0.3 * 1.9);
    EXPECT_NEAR(c->HeatTransferCoefficient(), a1 * a2 / (a1 + a2), 1e-12);
    // ItemU is per area, so the edge adds 6 × 0.05 / 2 = 0.15 to the inner U.
    const double w1 = u1 + 6 * 0.05 / 2;
    const double w2 = 0.3 * 1.9 + 0.7 * u2;
    EXPECT_NEAR(c->ItemU(), w1 * w2 / (w1 + w2), 1e-12);

    // Against the ground the outer glass loses one surface resistance only.
    wall->SetAgainst_P(agGround, false, false, false);
    // Against the ground the outer glass is corrected by −0.13 + 0.1 instead of the H step of
    // +0.03; the inner window a1 is unchanged.
    const double g2 = 1 / (1 / 2.8 - 0.13 + 0.1);
    const double b2 = 2 * (0.7 * g2 + 0.3 * 1.9);
    EXPECT_NEAR(c->HeatTransferCoefficient(), a1 * b2 / (a1 + b2), 1e-12);

    // Without one of the glazings: nothing.
    c->SetGlazing(nullptr, false, false, false);
    // Removing either glazing zeroes both U and H, frames and edges included.
    EXPECT_DOUBLE_EQ(c->ItemU(), 0);
    EXPECT_DOUBLE_EQ(c->HeatTransferCoefficient(), 0);
}

TEST_F(WinCollTest, MonthlyLossOverTheHeatedZone)
{
    TElemItemWinColl* c = Collector(wall);
    const double h = c->HeatTransferCoefficient();
    ASSERT_GT(h, 0);
    // January: H × 20 K × 31 days × kMJ.
    EXPECT_NEAR(c->MonthlyLoss(1, zone), h * 20 * 31 * kMJ, 1e-9);
    EXPECT_DOUBLE_EQ(c->ReductionFactor(1), 1);
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    // Only a heated zone is given a loss; the collector answers 0 to an unheated zone.
    EXPECT_DOUBLE_EQ(c->MonthlyLoss(1, room), 0);
}

TEST_F(WinCollTest, CollectorGainAboveAndBelowTheThreshold)
{
    TElemItemWinColl* c = Collector(wall);
    // January: 200 MJ/m2 on the south wall, 20 K across it.
    EXPECT_NEAR(c->MonthlySolarGain(1), 61.984, 5e-4);
    // For the collector, the total solar gain and the transparent gain are the same figure.
    EXPECT_NEAR(c->MonthlyTransparentGain(1), 61.984, 5e-4);

    // At 1000 W/m2 or more the collector never works: A x (1 - 0.2) x G x I
    // with G = 0.63 x 0.72 x (1 - 0.3).
    c->SetThreshold(1000, false, false, false);
    // 0.63 × 0.72 × 0.7 = 0.31752; × 200 MJ/m² = 63.504; × 0.8 = 50.8032. Thresholds of 1000 and
    // 2500 both give it.
    EXPECT_NEAR(c->MonthlySolarGain(1), 50.8032, 1e-9);
    c->SetThreshold(2500, false, false, false);
    EXPECT_NEAR(c->MonthlySolarGain(1), 50.8032, 1e-9);
    // A design day with the same south value gives the same.
    EXPECT_NEAR(c->GetDesignSolarGain(0, 0, 0, 200, 0), 50.8032, 1e-9);

    // Threshold 0 is taken as 1 W/m2; no air flow and no gap transfer
    // leave the inner glazing's g alone in the balance of the gap.
    c->SetThreshold(0, false, false, false);
    // A threshold of 0 gives almost what 300 gives: 61.999 against 61.984.
    EXPECT_NEAR(c->MonthlySolarGain(1), 61.99902, 5e-5);
    c->SetThreshold(300, false, false, false);
    c->SetAir_Flow_E(0, false, false, false);
    // Without air flow the collector gain more than doubles, 133.737 against 61.984.
    EXPECT_NEAR(c->MonthlySolarGain(1), 133.73729, 5e-5);
}

TEST_F(WinCollTest, ACollectorInAnUnheatedZoneUsesThatZoneTemperature)
{
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    // Floor area and volume are given so the room's temperature can be worked out when the
    // collector asks for it.
    room->SetArea_B(20, false, false, false);
    room->SetVolume_net(50, false, false, false);
    TElemEnvWalls* outer = Wall(room, QStringLiteral("Facade"), 15, 0.4);
    TElemItemWinColl* c = Collector(outer);
    c->SetShading(shMobile, false, false, false);       // limits 0: never shaded
    TElemEnvWalls* inner = Wall(zone, QStringLiteral("Vers local"), 12, 0.5);
    // The heated zone's wall is linked to the room, so the room has a heated neighbour and lies
    // between the inside and the outside.
    inner->SetLink(room);

    // The same collector on the heated zone's wall, at 20 K and at 0 K: the
    // gain is linear in the temperature difference across the collector.
    TElemItemWinColl* twin = Collector(wall, QStringLiteral("Jumeau"));
    twin->SetShading(shMobile, false, false, false);
    // The station is changed in place, which the program never does: the
    // change is announced as a library change would be.
    const double at20 = twin->MonthlySolarGain(1);
    // January outside at 20 °C leaves 0 K across the twin. CalculationInputsChanged drops the
    // cached results so the next call recomputes.
    meteo->Te_Mth[1] = 20;
    CalculationInputsChanged();
    const double at0 = twin->MonthlySolarGain(1);
    // Back to 0 °C, the value at20 was taken under. It is announced again so no result from the 20
    // °C setting survives.
    meteo->Te_Mth[1] = 0;
    CalculationInputsChanged();
    ASSERT_NE(at20, at0);

    double gain = 0;
    // The room's temperature is worked out inside this call, which must not throw.
    ASSERT_NO_THROW(gain = c->MonthlySolarGain(1));
    const double t = room->GetTemperature(1);
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 20);
    // With the outside at 0 °C, the collector sees t K. Its gain lies on the line between the 0 K
    // and 20 K gains of the twin.
    EXPECT_NEAR(gain, at0 + (at20 - at0) * t / 20, 1e-9);

    // Above the threshold only the glazing counts.
    c->SetThreshold(1000, false, false, false);
    // The same product as 50.8032 without the 0.8, since mobile shading with limits 0 takes
    // nothing off.
    EXPECT_NEAR(c->MonthlySolarGain(1), 200 * 0.63 * 0.72 * 0.7, 1e-9);
    EXPECT_DOUBLE_EQ(c->MonthlyLoss(1, room), 0);
}

TEST_F(WinCollTest, ChecksInOrder)
{
    // Each case changes one input on a fresh collector named after the case. fragment is the part
    // of the message expected.
    struct Case {
        const char* what;
        std::function<void(TElemItemWinColl*)> change;
        const char* fragment;    // of the French text; empty: no message
    };
    const Case cases[] = {
        {"valid", [](TElemItemWinColl*) {}, ""},
        {"no area", [](TElemItemWinColl* c) { c->SetArea_B(0, false, false, false); }, "« Surface [m²] » = 0 ; la valeur doit être > 0"},
        {"no threshold", [](TElemItemWinColl* c) { c->SetThreshold(0, false, false, false); }, "Seuil"},
        {"no air", [](TElemItemWinColl* c) { c->SetAir_Flow_E(0, false, false, false); }, "bit d'air"},
        {"no inner glazing", [](TElemItemWinColl* c) { c->SetGlazing(nullptr, false, false, false); },
         "vitrage"},
        {"no outer glazing", [](TElemItemWinColl* c) { c->SetGlazing2(nullptr, false, false, false); },
         "vitrage"},
        {"outer frame half", [](TElemItemWinColl* c) { c->SetFrm_U_Value2(0, false, false, false); },
         "cadre"},
        {"inner frame half", [](TElemItemWinColl* c) { c->SetFrm_Fraction(0, false, false, false); },
         "cadre"},
        // A figure no building has (a damaged file) stops the check with
        // its name, as in every other kind.
        {"area past any building", [](TElemItemWinColl* c) { c->SetArea_B(1e300, false, false, false); },
         "= 1e+300 "},
        {"air flow past any building", [](TElemItemWinColl* c) { c->SetAir_Flow_E(1e12, false, false, false); },
         "= 1e+12 "},
        {"frames empty",
         [](TElemItemWinColl* c) {
             c->SetFrm_Fraction(0, false, false, false);
             c->SetFrm_U_Value(0, false, false, false);
         },
         ""},
    };
    for (const Case& c : cases) {
        TElemItemWinColl* coll = Collector(wall, QString::fromLatin1(c.what));
        c.change(coll);
        const QStringList errors = Errors(coll, 0);
        // No message is expected, and Check without a list returns 0.
        if (*c.fragment == 0) {
            EXPECT_TRUE(errors.isEmpty()) << c.what << ": " << errors.join('|').toStdString();
            EXPECT_EQ(coll->Check(0, nullptr), 0);
        } else {
            // Exactly one message, holding both the fragment and the collector's name. Without a
            // list Check returns 1.
            ASSERT_EQ(errors.size(), 1) << c.what << ": " << errors.join('|').toStdString();
            EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.fragment))) << errors.first().toStdString();
            EXPECT_TRUE(errors.first().contains(QString::fromLatin1(c.what)));
            EXPECT_EQ(coll->Check(0, nullptr), 1);
        }
        // Deleted so the wall holds only the next case's collector.
        coll->Delete();
    }

    // Under SBEM the kind is refused at once.
    TElemItemWinColl* c = Collector(wall, QStringLiteral("SBEM"));
    // Area 0 under calc type 6 gives two messages, the first naming the kind's default name.
    // Without a list Check stops at one.
    c->SetArea_B(0, false, false, false);
    const QStringList errors = Errors(c, 6);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.first().contains(c->DefaultName())) << errors.first().toStdString();
    EXPECT_EQ(c->Check(6, nullptr), 1);
}

TEST_F(WinCollTest, GlazingsAreWrittenReadAndKeptByADuplicate)
{
    std::unique_ptr<TElemItemWinColl> model(TElement::CreateModel<TElemItemWinColl>(QStringLiteral("Type C")));
    model->SetGlazing(inner, false, false, false);
    model->SetGlazing2(single, false, false, false);
    auto* c = static_cast<TElemItemWinColl*>(TElement::CreateFromModel(wall, model.get(), QStringLiteral("CM")));
    // Null with the second argument true makes both glazings inherited: the getters then return
    // the model's.
    c->SetGlazing(nullptr, true, false, false);
    c->SetGlazing2(nullptr, true, false, false);
    EXPECT_EQ(c->GetGlazing(), inner);
    EXPECT_EQ(c->GetGlazing2(), single);

    TBlockWriter writer;
    c->WriteBlock(writer, 0, false);
    const QStringList lines = writer.Lines();
    // An inherited glazing is written as ".".
    EXPECT_TRUE(lines.contains(QStringLiteral("  glz_type         = .")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  glz_type2        = .")));

    // The duplicate holds the resolved glazings as its own values, no longer inherited.
    auto* copy = static_cast<TElemItemWinColl*>(c->Duplicate(wall));
    EXPECT_EQ(copy->GetGlazing(), inner);
    EXPECT_EQ(copy->GetGlazing2(), single);
    EXPECT_FALSE(copy->GlazingInherited());
    EXPECT_FALSE(copy->Glazing2Inherited());
    QStringList names;
    copy->CollectGlazingNames(names, true);
    // The names collected are identifiers, inner glazing first.
    EXPECT_EQ(names, (QStringList{inner->uqID, single->uqID}));
    c->Delete();

    // Keys match regardless of case, as GLZ_TYPE2 shows. The inner glazing is found by its name,
    // "Double 1.1". The outer one is an identifier the library does not hold, so it takes the
    // standard glazing.
    TBlockReader reader({QStringLiteral("  NAME             = Lu"),
                         QStringLiteral("  glz_type         = Double 1.1"),
                         QStringLiteral("  GLZ_TYPE2        = {FFFFFFFF-0000-4000-8000-000000000009}"),
                         QStringLiteral("  Threshold        = 250"),
                         QStringLiteral("END")},
                        2, QStringLiteral("test.bld"));
    auto* read = static_cast<TElemItemWinColl*>(
        TElement::CreateFromFile(TElemItemWinColl::StaticClass(), wall, reader, nullptr));
    EXPECT_EQ(read->GetGlazing(), clear);
    EXPECT_EQ(read->GetGlazing2(), fallback);
    EXPECT_DOUBLE_EQ(read->GetThreshold(), 250);
}

TEST_F(WinCollTest, SIACodeAndModelValues)
{
    TElemItemWinColl* c = Collector(wall);
    // B1 against the outside, B2 against an unheated space, no code against a neighbour.
    EXPECT_EQ(c->SIACode(), QStringLiteral("B1"));
    wall->SetAgainst_P(agUnheated, false, false, false);
    EXPECT_EQ(c->SIACode(), QStringLiteral("B2"));
    wall->SetAgainst_P(agNeighbour, false, false, false);
    EXPECT_TRUE(c->SIACode().isEmpty());

    std::unique_ptr<TElemItemWinColl> model(TElement::CreateModel<TElemItemWinColl>(QStringLiteral("M")));
    model->SetArea_B(1, false, false, false);
    model->SetGlazing(inner, false, false, false);
    model->SetGlazing2(single, false, false, false);
    // A model stands in no building, so every result it gives is 0.
    EXPECT_DOUBLE_EQ(model->ReductionFactor(1), 0);
    EXPECT_DOUBLE_EQ(model->HeatTransferCoefficient(), 0);
    EXPECT_DOUBLE_EQ(model->MonthlySolarGain(1), 0);
    EXPECT_DOUBLE_EQ(model->GetDesignSolarGain(1, 1, 1, 1, 1), 0);
}

} // namespace
