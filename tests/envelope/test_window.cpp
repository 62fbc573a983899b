// The window: its properties and file keys, the glazing reference, frame and
// edge, checks, element codes, the Italian glass limit, transmission, the
// monthly loss with a heating element and the SBEM objects.
#include "window_fixture.h"

#include "uElementFile.h"
#include "uSBEMCustom.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uHeatingPower.h"
#include "zones/uItalianLimits.h"

#include <QDate>

namespace {

// Converts W × days to MJ: 86 400 s per day divided by 10^6.
constexpr double kMJ = 0.0864;

// Every call the window makes on the SBEM writer, one line each.
class TRecordingWriter : public TSBEMDataWriterCustom {
public:
    // One line per call, in call order, compared whole with an expected list.
    QStringList Calls;
    void BeginObject(int typeIndex, TElement* element, const QString& suffix) override
    {
        Calls << QStringLiteral("begin %1 %2 [%3]")
                     .arg(typeIndex)
                     .arg(element ? element->Name() : QString(), suffix);
    }
    void WriteFloat(const QString& key, double value) override
    {
        // Up to 10 significant digits, so 1.34 prints as 1.34 and 0.5 as 0.5.
        Calls << QStringLiteral("float %1 %2").arg(key).arg(value, 0, 'g', 10);
    }
    void WriteInt(const QString& key, int value) override
    {
        Calls << QStringLiteral("int %1 %2").arg(key).arg(value);
    }
    void WriteBool(const QString& key, bool flag) override
    {
        Calls << QStringLiteral("bool %1 %2").arg(key, flag ? "yes" : "no");
    }
    void WriteString(const QString& key, const QString& text, bool quote) override
    {
        Calls << QStringLiteral("string %1 %2%3").arg(key, text, quote ? " (quoted)" : "");
    }
    void EndObject() override { Calls << QStringLiteral("end"); }
    // Records the glass and hands back a set reference name. The window must then write that name
    // as its GLASS value.
    void AddGlass(TElement*, const QString& requestedName, QString& referenceName, double u,
                  double g, double light) override
    {
        Calls << QStringLiteral("glass [%1] %2 %3 %4")
                     .arg(requestedName)
                     .arg(u, 0, 'g', 10)
                     .arg(g, 0, 'g', 10)
                     .arg(light, 0, 'g', 10);
        referenceName = QStringLiteral("Glass-1");
    }
};

// Two clocks for the Italian limits, one on each side of the point where region E's limit drops.
QDate Before2009() { return QDate(2008, 6, 1); }
QDate After2009() { return QDate(2009, 1, 1); }

class WindowElementTest : public WindowTest {
protected:
    // The clock is a shared setting; putting it back keeps later tests on the default clock.
    void TearDown() override
    {
        SetItalianLimitsClock(nullptr);
        WindowTest::TearDown();
    }

    QStringList Errors(TElemItemWindow* w, int calcType)
    {
        QStringList errors;
        w->Check(calcType, &errors);
        return errors;
    }

    // Writes the element as it goes to file, BEGIN line first.
    QStringList Block(TElement* e)
    {
        TBlockWriter writer;
        e->WriteBlock(writer, 0, false);
        return writer.Lines();
    }

    // Reads a window block (without its BEGIN line) under the wall.
    TElemItemWindow* Read(const QStringList& lines)
    {
        // The reader gets the block body without its BEGIN line and stops at END.
        TBlockReader reader(lines, 2, QStringLiteral("test.bld"));
        return static_cast<TElemItemWindow*>(
            TElement::CreateFromFile(TElemItemWindow::StaticClass(), wall, reader, nullptr));
    }
};

// ---- Properties, glazing, frame and edge -----------------------------------------------

TEST_F(WindowElementTest, PropertiesInFileOrderWithDefaultsAndNormSets)
{
    struct Row {
        const char* key;
        const char* def;
        int norms;
    };
    const Row rows[] = {
        {"Crtn_Fraction", "0", 0},     {"ElemHtg_RelPWr", "4", 0},    {"Frm_Fraction", "0.3", 0},
        {"Frm_U_Value", "1.9", 0},     {"Heat_Max_Temp", "45", 0},    {"Heating_Elem", "0", 0},
        {"Length", "0", 0},            {"NbObjects", "1", 0},         {"SBEMDisplayWindow", "0", 64},
        {"SBEMWindowRatio", "1", 64},  {"SBEMWindShadSys", "2", 64},  {"Shading", "3", 0},
        {"shd_DeltaH", "0", 0},        {"Shd_DeltaLFin", "0", 0},     {"Shd_DeltaRFin", "0", 0},
        {"Shd_Factor", "0.2", 0},      {"Shd_Factor_Max", "0", 0},    {"Shd_Factor_Min", "0", 0},
        {"Shd_horizonAngle", "25.5", 0}, {"Shd_LFinLength", "0.45", 0}, {"Shd_OverhangLength", "0.45", 0},
        {"Shd_RFinLength", "0.45", 0}, {"Shd_WinHeight", "1", 0},     {"Shd_WinWidth", "1.2", 0},
        {"Type_ThermalBriges", "4", 0}, {"TypeIntercalaire", "0", 0}, {"U_Value_ElemInt", "0", 0},
        {"U_Value_Lin", "0.07", 0},    {"UNIPermSerr", "1", 32},
    };
    const TPropertyTable& table = TElemItemWindow::StaticProperties();
    // 29 own properties in file order, each with its default and norm set.
    ASSERT_EQ(table.Count() - table.FirstOwn(), 29);
    for (int i = 0; i < 29; ++i) {
        const TPropertyInfo& info = table.At(table.FirstOwn() + i);
        EXPECT_EQ(info.Key, QString::fromLatin1(rows[i].key)) << i;
        // Defaults are compared as numbers, so the text "0.3" matches the stored 0.3.
        EXPECT_DOUBLE_EQ(info.Default.toReal(), QString::fromLatin1(rows[i].def).toDouble()) << rows[i].key;
        EXPECT_EQ(info.NormSet, rows[i].norms) << rows[i].key;
    }

    TElemItemWindow* w = Make<TElemItemWindow>(wall, QStringLiteral("F"));
    // The property default 3 reads back as shGeometric.
    EXPECT_EQ(w->GetShading(), shGeometric);
    EXPECT_DOUBLE_EQ(w->GetU_Value_Lin(), 0.07);
    EXPECT_EQ(w->SIACode(), QStringLiteral("D1"));
    EXPECT_EQ(w->ElementType(), eltElemItemWindow);
    EXPECT_EQ(w->EditorFormClass(), QStringLiteral("TfmItemWindow"));
}

TEST_F(WindowElementTest, StandardSpacerTypesFixFrameFractionAndEdgeLength)
{
    struct Case {
        int type;
        double frame;
        double edge;    // Area_B 2, NbObjects 3, own Frm_Fraction 0.1 and Length 1.5
    };
    // Types 0 and 4 keep the window's own values: frame 0.1, and an edge of 1.5 m × 3 objects =
    // 4.5 m. Types 1 to 3 set both frame and edge themselves, whatever the window holds.
    const Case cases[] = {{0, 0.1, 4.5}, {1, 0.25, 15}, {2, 0.30, 24}, {3, 0.35, 36}, {4, 0.1, 4.5}};
    TElemItemWindow* w = Window(wall);
    w->SetNbObjects(3, false, false, false);
    w->SetFrm_Fraction(0.1, false, false, false);
    w->SetLength(1.5, false, false, false);
    for (const Case& c : cases) {
        w->SetTypeIntercalaire(c.type, false, false, false);
        EXPECT_DOUBLE_EQ(w->GetFrameFraction(), c.frame) << c.type;
        EXPECT_DOUBLE_EQ(w->GetEdgeLength(), c.edge) << c.type;
    }
    // 2 m² × 3 objects.
    EXPECT_DOUBLE_EQ(w->GetOpeningArea(), 6);
    EXPECT_DOUBLE_EQ(w->GetTotalArea(), 6);
}

TEST_F(WindowElementTest, GlazingValuesByNormFamily)
{
    TElemItemWindow* w = Window(wall);
    EXPECT_DOUBLE_EQ(w->GetG(), 0.54);              // SIA 380/1: 0.9 x Gp
    EXPECT_DOUBLE_EQ(w->GetGlazingU(), 1.1);
    EXPECT_DOUBLE_EQ(w->GetLightTransmission(), 0.8);
    EXPECT_EQ(w->GetGlazingID(), clear->uqID);
    SetCalcType(4);                                 // EN 13790: Gg
    EXPECT_DOUBLE_EQ(w->GetG(), 0.55);
    SetCalcType(0);
    clear->Gp = 0;                                  // no Gp: Gg under SIA too
    EXPECT_DOUBLE_EQ(w->GetG(), 0.55);

    // With no glazing, g and U are 0, light transmission is 1, and no glz_type line is written.
    w->SetGlazing(nullptr, false, false, false);
    EXPECT_DOUBLE_EQ(w->GetG(), 0);
    EXPECT_DOUBLE_EQ(w->GetLightTransmission(), 1);
    EXPECT_DOUBLE_EQ(w->GetGlazingU(), 0);
    EXPECT_TRUE(w->GetGlazingID().isEmpty());
    EXPECT_FALSE(Block(w).join('\n').contains(QStringLiteral("glz_type")));
}

// An identifier that the library does not hold takes the standard glazing
// and leaves a load warning naming the window and the identifier.
TEST_F(WindowElementTest, GlazingIsReadByIdentifierOrNameElseTheStandardGlazingWithAWarning)
{
    struct Case {
        const char* text;
        TGlazing** expected;
        bool inherited;
        bool warned;
    };
    // Holds the null expected for ".", which makes the window inherit.
    TGlazing* none = nullptr;
    // Upper- and lower-case forms of an identifier find the same glazing, and a name is found as
    // well. Only the identifier the library lacks gives a warning.
    const Case cases[] = {
        {"{0D6C1F5E-0000-4000-8000-000000000002}", &single, false, false},
        {"{0d6c1f5e-0000-4000-8000-000000000002}", &single, false, false},
        {"Double 1.3", &inner, false, false},
        {"{FFFFFFFF-0000-4000-8000-000000000009}", &fallback, false, true},
        {".", &none, true, false},
    };
    for (const Case& c : cases) {
        // Cleared per case so the count covers this read alone.
        core.ClearWarnings();
        TElemItemWindow* w = Read({QStringLiteral("  NAME             = Lue"),
                                   QStringLiteral("  GLZ_TYPE         = ") + QString::fromLatin1(c.text),
                                   QStringLiteral("END")});
        EXPECT_EQ(w->GetGlazing(), *c.expected) << c.text;
        EXPECT_EQ(w->GlazingInherited(), c.inherited) << c.text;
        ASSERT_EQ(core.Warnings().size(), c.warned ? 1 : 0) << c.text;
        if (c.warned) {
            // The warning names the window between French quotes with non-breaking spaces, and
            // repeats the text read.
            EXPECT_TRUE(core.Warnings().first().contains(QStringLiteral(u"«\u00a0Lue\u00a0»")));
            EXPECT_TRUE(core.Warnings().first().contains(QString::fromLatin1(c.text)));
        }
        w->Delete();
    }

    // Without the standard glazing an unknown identifier leaves none.
    core.ClearWarnings();
    // Once the standard glazing is gone, an unknown name leaves the window without glazing, which
    // Check then reports.
    glazings.Delete(glazings.IndexOf(fallback->uqID));
    TElemItemWindow* w = Read({QStringLiteral("  glz_type         = Inconnu"), QStringLiteral("END")});
    EXPECT_EQ(w->GetGlazing(), nullptr);
    EXPECT_EQ(w->Check(0, nullptr), 1);
    EXPECT_EQ(core.Warnings().size(), 1);
}

TEST_F(WindowElementTest, BlockRoundTripKeepsGlazingAndValues)
{
    TElemItemWindow* w = Window(wall);
    w->SetNbObjects(3, false, false, false);
    w->SetShd_Factor_Max(0.45, false, false, false);
    w->SetUNIPermSerr(3, false, false, false);
    // The glazing is written by its identifier and found again from it.
    QStringList lines = Block(w);
    ASSERT_TRUE(lines.first().trimmed().startsWith(QStringLiteral("BEGIN")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  glz_type         = ") + clear->uqID))
        << lines.join('\n').toStdString();
    // Read expects the block body, so BEGIN is dropped.
    lines.removeFirst();
    TElemItemWindow* back = Read(lines);
    EXPECT_EQ(back->GetGlazing(), clear);
    EXPECT_EQ(back->GetNbObjects(), 3);
    EXPECT_DOUBLE_EQ(back->GetShd_Factor_Max(), 0.45);
    EXPECT_EQ(back->GetUNIPermSerr(), 3);
    EXPECT_DOUBLE_EQ(back->GetArea_B(), 2);
}

TEST_F(WindowElementTest, ModelGlazingIsInheritedUntilDetached)
{
    std::unique_ptr<TElemItemWindow> model(TElement::CreateModel<TElemItemWindow>(QStringLiteral("Type A")));
    model->SetGlazing(inner, false, false, false);
    model->SetUNIPermSerr(3, false, false, false);
    auto* w = static_cast<TElemItemWindow*>(TElement::CreateFromModel(wall, model.get(), QString()));
    // With inheritance on, the window answers with the model's glazing and name, and writes ".".
    w->SetGlazing(nullptr, true, false, false);
    EXPECT_EQ(w->GetGlazing(), inner);
    EXPECT_EQ(w->GetGlazingModelName(), QStringLiteral("Type A"));
    EXPECT_TRUE(Block(w).contains(QStringLiteral("  glz_type         = .")));

    EXPECT_EQ(w->GetUNIPermSerr(), 3);
    // Detaching copies the model's values into the window. The permeability class and the glazing
    // stay, now as its own, and the glazing is written by identifier.
    w->DetachFromModel();
    EXPECT_EQ(w->Model(), nullptr);
    EXPECT_EQ(w->GetUNIPermSerr(), 3);
    EXPECT_EQ(w->GetGlazing(), inner);
    EXPECT_FALSE(w->GlazingInherited());
    EXPECT_TRUE(w->GetGlazingModelName().isEmpty());
    EXPECT_TRUE(Block(w).contains(QStringLiteral("  glz_type         = ") + inner->uqID));
    w->Delete();
}

TEST_F(WindowElementTest, DuplicateAndModelKeepEveryValueWithThePermeabilityClass)
{
    TElemItemWindow* w = Window(wall);
    w->SetUNIPermSerr(3, false, false, false);
    w->SetHeating_Elem(1, false, false, false);
    w->SetShd_WinWidth(2.5, false, false, false);
    auto* copy = static_cast<TElemItemWindow*>(w->Duplicate(wall));
    EXPECT_EQ(copy->GetGlazing(), clear);
    EXPECT_EQ(copy->GetHeating_Elem(), 1);
    EXPECT_DOUBLE_EQ(copy->GetShd_WinWidth(), 2.5);
    EXPECT_DOUBLE_EQ(copy->GetArea_B(), 2);
    EXPECT_EQ(copy->GetUNIPermSerr(), 3);
    // A model made from the window keeps UNIPermSerr as well.
    std::unique_ptr<TElement> model(TElement::CreateModelFrom(w));
    EXPECT_EQ(static_cast<TElemItemWindow*>(model.get())->GetUNIPermSerr(), 3);

    QStringList names;
    copy->CollectGlazingNames(names, true);
    EXPECT_EQ(names, QStringList{clear->uqID});
}

// ---- Checks, codes and limits -----------------------------------------------------------

TEST_F(WindowElementTest, ChecksReportEachIncompleteInput)
{
    // Each case gives the window's name, the calc type of the check, the change and the key of the
    // expected text in kTexts.
    struct Case {
        const char* what;
        int calcType;
        std::function<void(TElemItemWindow*)> change;
        const char* key;    // empty: no message
    };
    // The French text of each message key.
    const QHash<QString, QString> kTexts = {
        {QStringLiteral("FGlazing"), QStringLiteral("Vitrage pas choisit dans")},
        {QStringLiteral("StdHeat_Max_Temp"),
         QStringLiteral(u"«\u00a0Température de départ maximale (SIA) [°C]\u00a0» = 0\u00a0; la valeur doit être > 0")},
        {QStringLiteral("StdU_Value_Elemint"), QStringLiteral("Gradient ou transmission de chaleur semi-rempli")},
        {QStringLiteral("SBEMWindShadSys"), QStringLiteral(u"Le système d'ombrage n'est pas choisit")},
        {QStringLiteral("NbObjects"), QStringLiteral(u"«\u00a0Nb d'éléments (min 1)\u00a0» = 0\u00a0; la valeur doit être >= 1")},
        {QStringLiteral("StdArea_B"), QStringLiteral(u"«\u00a0Surface d'un élément [m²]\u00a0» = ")},
        {QStringLiteral("StdLength1"), QStringLiteral("Pont thermique semi-rempli (manque la longueur ou le coefficient)")},
        {QStringLiteral("StdFraction"), QStringLiteral("Fraction de cadre dans")},
        {QStringLiteral("Length"), QStringLiteral(u"«\u00a0Longueur [m] ou nombre\u00a0» = -1\u00a0; la valeur doit être >= 0")},
    };
    const auto noGlazing = [](TElemItemWindow* w) { w->SetGlazing(nullptr, false, false, false); };
    // Heating-element U and power are checked as a pair: one filled without the other is reported,
    // both filled or both empty pass. Shading system 3 is refused only under calc type 6. An edge
    // length without psi, or psi without a length, is reported, whether the length is the window's
    // own or comes from spacer type 2.
    const Case cases[] = {
        {"valid", 0, [](TElemItemWindow*) {}, ""},
        {"no glazing", 0, noGlazing, "FGlazing"},
        {"SIA heating element at 0 deg", 0,
         [](TElemItemWindow* w) {
             w->SetHeating_Elem(1, false, false, false);
             w->SetHeat_Max_Temp(0, false, false, false);
         },
         "StdHeat_Max_Temp"},
        {"EN element half filled", 4,
         [](TElemItemWindow* w) {
             w->SetHeating_Elem(1, false, false, false);
             w->SetU_Value_ElemInt(8, false, false, false);
             w->SetElemHtg_RelPWr(0, false, false, false);
         },
         "StdU_Value_Elemint"},
        {"EN element both filled", 4,
         [](TElemItemWindow* w) {
             w->SetHeating_Elem(1, false, false, false);
             w->SetU_Value_ElemInt(8, false, false, false);
         },
         ""},
        {"EN element both empty", 5,
         [](TElemItemWindow* w) {
             w->SetHeating_Elem(1, false, false, false);
             w->SetElemHtg_RelPWr(0, false, false, false);
         },
         ""},
        {"SBEM shading system", 6,
         [](TElemItemWindow* w) { w->SetSBEMWindShadSys(3, false, false, false); }, "SBEMWindShadSys"},
        {"shading system outside SBEM", 0,
         [](TElemItemWindow* w) { w->SetSBEMWindShadSys(3, false, false, false); }, ""},
        {"no object", 0, [](TElemItemWindow* w) { w->SetNbObjects(0, false, false, false); }, "NbObjects"},
        {"negative area", 0, [](TElemItemWindow* w) { w->SetArea_B(-1, false, false, false); }, "StdArea_B"},
        {"negative edge", 0, [](TElemItemWindow* w) { w->SetLength(-1, false, false, false); }, "Length"},
        {"no area", 0, [](TElemItemWindow* w) { w->SetArea_B(0, false, false, false); }, "StdArea_B"},
        {"standard edge without psi", 0,
         [](TElemItemWindow* w) { w->SetTypeIntercalaire(2, false, false, false); }, "StdLength1"},
        {"own edge without psi", 0, [](TElemItemWindow* w) { w->SetLength(3, false, false, false); },
         "StdLength1"},
        {"psi without edge", 0, [](TElemItemWindow* w) { w->SetU_Value_Lin(0.05, false, false, false); },
         "StdLength1"},
        {"frame U without fraction", 0,
         [](TElemItemWindow* w) { w->SetFrm_Fraction(0, false, false, false); }, "StdFraction"},
    };
    for (const Case& c : cases) {
        TElemItemWindow* w = Window(wall, QString::fromLatin1(c.what));
        c.change(w);
        const QStringList errors = Errors(w, c.calcType);
        if (*c.key == 0) {
            EXPECT_TRUE(errors.isEmpty()) << c.what << ": " << errors.join('|').toStdString();
            EXPECT_EQ(w->Check(c.calcType, nullptr), 0) << c.what;
        } else {
            // No window at all is told once: the area of one element stands.
            ASSERT_EQ(errors.size(), 1) << c.what << ": " << errors.join('|').toStdString();
            EXPECT_TRUE(errors.first().contains(QString::fromLatin1(c.what))) << c.what;
            EXPECT_TRUE(errors.first().contains(kTexts.value(QString::fromLatin1(c.key))))
                << c.what << ": " << errors.first().toStdString();
            EXPECT_EQ(w->Check(c.calcType, nullptr), 1) << c.what;
        }
        w->Delete();
    }

    // Every failure is listed; without a list the first one ends the check.
    TElemItemWindow* w = Window(wall, QStringLiteral("Tout faux"));
    w->SetGlazing(nullptr, false, false, false);
    w->SetNbObjects(0, false, false, false);
    w->SetFrm_Fraction(0, false, false, false);
    // Three messages: glazing, object count and frame.
    EXPECT_EQ(Errors(w, 0).size(), 3);     // the area of one element stands
    // Without a list, Check returns at the first failure.
    EXPECT_EQ(w->Check(0, nullptr), 1);
}

TEST_F(WindowElementTest, MobileShadingInAnUnheatedZoneIsReported)
{
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    // Mobile shading is reported for a window in an unheated room, but not for the same shading on
    // the heated zone's wall.
    TElemItemWindow* w = Window(Wall(room, QStringLiteral("Paroi"), 10, 0.5));
    EXPECT_TRUE(Errors(w, 0).isEmpty());
    w->SetShading(shMobile, false, false, false);
    const QStringList errors = Errors(w, 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(w->Check(0, nullptr), 1);
    TElemItemWindow* heated = Window(wall, QStringLiteral("Chauffee"));
    heated->SetShading(shMobile, false, false, false);
    EXPECT_TRUE(Errors(heated, 0).isEmpty());
}

TEST_F(WindowElementTest, SIACodeByAdjacencyAndHeatingElement)
{
    // D1 against the outside, D3 with a heating element, D4 against an unheated space with the
    // element, D2 without it. There is no code against a neighbour, nor for a window of a model.
    TElemItemWindow* w = Window(wall);
    EXPECT_EQ(w->SIACode(), QStringLiteral("D1"));
    w->SetHeating_Elem(1, false, false, false);
    EXPECT_EQ(w->SIACode(), QStringLiteral("D3"));
    wall->SetAgainst_P(agUnheated, false, false, false);
    EXPECT_EQ(w->SIACode(), QStringLiteral("D4"));
    w->SetHeating_Elem(0, false, false, false);
    EXPECT_EQ(w->SIACode(), QStringLiteral("D2"));
    wall->SetAgainst_P(agNeighbour, false, false, false);
    EXPECT_TRUE(w->SIACode().isEmpty());

    std::unique_ptr<TElemItemWindow> loose(TElement::CreateModel<TElemItemWindow>(QStringLiteral("M")));
    EXPECT_TRUE(loose->SIACode().isEmpty());
}

TEST_F(WindowElementTest, ItalianGlassLimitTakesItsDateFromTheClock)
{
    meteo->ClimaticRegion = QStringLiteral("E");     // limits 2.4 before 2009, 1.9 after
    TElemItemWindow* w = Window(wall);
    w->SetGlazing(fallback, false, false, false);    // U 2.0
    SetItalianLimitsClock(&Before2009);
    // The limit comes back only when the glazing's U exceeds it, otherwise −1. U 2.0 is under the
    // earlier 2.4 and gives −1; it is over the later 1.9 and gives 1.9; it is under zone A's 5 and
    // gives −1.
    EXPECT_DOUBLE_EQ(w->ItalianGlassULimit(), -1);
    SetItalianLimitsClock(&After2009);
    EXPECT_DOUBLE_EQ(w->ItalianGlassULimit(), 1.9);
    meteo->ClimaticRegion = QStringLiteral("e");     // not a region: zone A, limit 5
    EXPECT_DOUBLE_EQ(w->ItalianGlassULimit(), -1);
}

// ---- Transmission and monthly loss ------------------------------------------------------

TEST_F(WindowElementTest, TransmissionOfTheWorkedWindow)
{
    TElemItemWindow* w = Window(wall);
    // Area 2: frame 0.3 × 1.9 = 0.57 and glass 0.7 × 1.1 = 0.77.
    EXPECT_NEAR(w->HeatTransferCoefficient(), 2.68, 1e-12);   // 2 x (0.57 + 0.77)
    EXPECT_NEAR(w->HPerArea(), 1.34, 1e-12);
    EXPECT_NEAR(w->ItemU(), 1.34, 1e-12);
    // UsedU is the glass U taken into H, not the window's U.
    EXPECT_DOUBLE_EQ(w->UsedU(), 1.1);
    EXPECT_DOUBLE_EQ(w->ReductionFactor(1), 1);

    // The edge adds psi x L to H and psi x L / A to U.
    w->SetLength(4, false, false, false);
    w->SetU_Value_Lin(0.05, false, false, false);
    // H is cached, so the result is reset first. Then 2.68 + 4 × 0.05 = 2.88 and U = 2.88 / 2 =
    // 1.44; the U without edge stays 1.34.
    w->ResetResult();
    EXPECT_NEAR(w->HeatTransferCoefficient(), 2.88, 1e-12);
    EXPECT_NEAR(w->ItemU(), 1.44, 1e-12);
    EXPECT_NEAR(w->GetUwWithoutEdge(), 1.34, 1e-12);
}

TEST_F(WindowElementTest, GlassUIsCorrectedWhenTheWallDoesNotFaceTheOutside)
{
    TElemItemWindow* w = Window(wall);
    w->SetFrm_Fraction(0, false, false, false);
    w->SetFrm_U_Value(0, false, false, false);
    wall->SetAgainst_P(agUnheated, false, false, false);
    // 1/1.1 = 0.9091; − 0.04 + 0.10 gives 0.9691; U ≈ 1.0319. With the frame removed, the window's
    // values equal the corrected glass.
    const double corrected = 1 / (1 / 1.1 - 0.04 + 0.10);
    EXPECT_NEAR(corrected, 1.0319, 5e-5);
    EXPECT_NEAR(w->HPerArea(), corrected, 1e-12);
    EXPECT_NEAR(w->ItemU(), corrected, 1e-12);
    EXPECT_NEAR(w->GetUwWithoutEdge(), corrected, 1e-12);
    EXPECT_DOUBLE_EQ(w->UsedU(), 1.1);              // the glazing's own value

    // At or above 1/0.17 the glass U is never corrected.
    TElemItemWindow* bare = Window(wall, QStringLiteral("Simple"));
    bare->SetFrm_Fraction(0, false, false, false);
    // 1/0.17 ≈ 5.88, so glass at 6 is taken as it is.
    single->U = 6;
    bare->SetGlazing(single, false, false, false);
    EXPECT_DOUBLE_EQ(bare->HPerArea(), 6);
    EXPECT_DOUBLE_EQ(bare->ItemU(), 6);
}

TEST_F(WindowElementTest, HIsKeptUntilTheResultsAreReset)
{
    TElemItemWindow* w = Window(wall);
    EXPECT_NEAR(w->HeatTransferCoefficient(), 2.68, 1e-12);
    w->SetArea_B(4, false, false, false);
    // H keeps 2.68 after the area doubles. Only after ResetResultsTree does it become 2 × 2.68 =
    // 5.36.
    EXPECT_NEAR(w->HeatTransferCoefficient(), 2.68, 1e-12);
    building->ResetResultsTree();
    EXPECT_NEAR(w->HeatTransferCoefficient(), 5.36, 1e-12);

    // No area, no glazing.
    w->SetArea_B(0, false, false, false);
    w->ResetResult();
    EXPECT_DOUBLE_EQ(w->HeatTransferCoefficient(), 0);
    EXPECT_DOUBLE_EQ(w->ItemU(), 0);
    w->SetArea_B(2, false, false, false);
    w->SetGlazing(nullptr, false, false, false);
    w->ResetResult();
    // Without glazing only the frame remains: 2 × 0.57 = 1.14, while ItemU drops to 0.
    EXPECT_NEAR(w->HeatTransferCoefficient(), 2 * 0.57, 1e-12);
    EXPECT_DOUBLE_EQ(w->ItemU(), 0);
}

TEST_F(WindowElementTest, WhatIfGlassUAppliesToExteriorWindowsOfHeatedZones)
{
    TElemItemWindow* w = Window(wall);
    GlazingVariation().Active = true;
    GlazingVariation().U = 1.3;
    EXPECT_DOUBLE_EQ(w->UsedU(), 1.3);
    // 2 × (0.57 + 0.7 × 1.3) = 2.96. ItemU keeps the glazing's own U.
    EXPECT_NEAR(w->HeatTransferCoefficient(), 2 * (0.57 + 0.7 * 1.3), 1e-12);
    EXPECT_NEAR(w->ItemU(), 1.34, 1e-12);           // the glazing's own U

    wall->SetAgainst_P(agUnheated, false, false, false);
    // A wall against an unheated space, or a wall of an unheated zone, keeps the glazing's own U.
    EXPECT_DOUBLE_EQ(w->UsedU(), 1.1);
    wall->SetAgainst_P(agExterior, false, false, false);
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    EXPECT_DOUBLE_EQ(Window(Wall(room, QStringLiteral("P"), 10, 0.5))->UsedU(), 1.1);
    // UsedU reads the variation on each call, so turning it off takes effect at once.
    GlazingVariation().Active = false;
    EXPECT_DOUBLE_EQ(w->UsedU(), 1.1);
}

TEST_F(WindowElementTest, AWindowOfAModelAnswersNothing)
{
    std::unique_ptr<TElemItemWindow> model(TElement::CreateModel<TElemItemWindow>(QStringLiteral("M")));
    model->SetArea_B(2, false, false, false);
    model->SetGlazing(clear, false, false, false);
    EXPECT_DOUBLE_EQ(model->ReductionFactor(1), 0);
    EXPECT_DOUBLE_EQ(model->UsedU(), 0);
    EXPECT_DOUBLE_EQ(model->MonthlyLoss(1, zone), 0);
    EXPECT_DOUBLE_EQ(model->MonthlySolarGain(1), 0);
    EXPECT_DOUBLE_EQ(model->ShadingLoss(1), 0);
    // As with no glazing, light transmission is 1.
    EXPECT_DOUBLE_EQ(model->GetLightTransmission(), 1);
}

TEST_F(WindowElementTest, MonthlyLossWithAndWithoutHeatingElement)
{
    ASSERT_DOUBLE_EQ(zone->GetInternalTemperature(1, true), 20);
    TElemItemWindow* w = Window(wall);
    // 2.68 × 20 × 31 × 0.0864 ≈ 143.56 MJ.
    const double plain = 2.68 * 20 * 31 * kMJ;
    EXPECT_NEAR(w->MonthlyLoss(1, zone), plain, 1e-9);

    // SIA 380/1: the element heats the inner side to the mean of 45 and 20.
    w->SetHeating_Elem(1, false, false, false);
    // (45 + 20) / 2 = 32.5 K against the 0 °C outside, instead of 20 K.
    EXPECT_NEAR(w->MonthlyLoss(1, zone), 2.68 * 32.5 * 31 * kMJ, 1e-9);

    // EN 13790: an extra conductance RelPWr x Ri / (1/HU - Ri).
    SetCalcType(4);
    w->SetU_Value_ElemInt(8, false, false, false);
    // 0.125 is 1/8, the inverse of the U_Value_ElemInt just set, and 4 is the default RelPWr.
    // 1/1.34 = 0.7463, less 0.125 gives 0.6213, so dH = 0.5 / 0.6213 ≈ 0.805 W/K.
    const double dH = 4 * 0.125 / (1 / 1.34 - 0.125);
    EXPECT_NEAR(w->MonthlyLoss(1, zone), (2.68 + dH) * 20 * 31 * kMJ, 1e-9);
    SetCalcType(6);                                  // SBEM: no heating-element term
    EXPECT_NEAR(w->MonthlyLoss(1, zone), plain, 1e-9);

    // Not asked by a heated zone: nothing.
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    EXPECT_DOUBLE_EQ(w->MonthlyLoss(1, room), 0);
}

TEST_F(WindowElementTest, HeatingElementNeverLowersTheLoss)
{
    // The element's transmission (U_Value_ElemInt) must exceed the window's U
    // per area for the element to add a conductance. A value compared with
    // the window's resistance instead would give a negative conductance here.
    SetCalcType(4);
    TElemItemWindow* w = Window(wall);
    const double plain = w->MonthlyLoss(1, zone);
    w->SetHeating_Elem(1, false, false, false);
    struct Case {
        double uInt;
        bool adds;
    };
    // The window's H per area, 1.34, is the cut. 1.5 and 8 add a conductance; 0, 1 and 1.3 leave
    // the loss as without the element.
    const Case cases[] = {{0, false}, {1, false}, {1.3, false}, {1.5, true}, {8, true}};
    for (const Case& c : cases) {
        w->SetU_Value_ElemInt(c.uInt, false, false, false);
        const double loss = w->MonthlyLoss(1, zone);
        if (c.adds)
            EXPECT_GT(loss, plain) << c.uInt;
        else
            EXPECT_NEAR(loss, plain, 1e-9) << c.uInt;
    }
}

// ---- SBEM ------------------------------------------------------------------------------

TEST_F(WindowElementTest, SBEMWindowObjectAndEdgeBridge)
{
    TElemItemWindow* w = Window(wall, QStringLiteral("Baie"));
    w->SetNbObjects(3, false, false, false);
    w->SetSBEMWindowRatio(0.5, false, false, false);
    w->SetSBEMWindShadSys(1, false, false, false);
    w->SetSBEMDisplayWindow(1, false, false, false);
    // The edge is 2.5 m per object, with 3 objects.
    w->SetLength(2.5, false, false, false);
    w->SetU_Value_Lin(0.04, false, false, false);
    TRecordingWriter writer;
    bool goOn = true;
    w->WriteSBEMObject(nullptr, writer, goOn);
    EXPECT_TRUE(goOn);
    // Type 15 is the window and type 16 the edge bridge, with suffix TM. The glass is passed with
    // the window's U, 1.34, not the glass's 1.1. The bridge length is 2.5 × 3 = 7.5, written with
    // multiplier 1. Shading system 1 writes the automatic-control text.
    const QStringList expected = {
        "begin 15 Baie []",
        "int MULTIPLIER 3",
        "float AREA 2",
        "float DEV-PROJ-RATIO 0.5",
        "string SHADING-SYSTEM Ext. solar protection with automatic control",
        "float SHADING-FACTOR 0.8",
        "glass [] 1.34 0.54 0.8",
        "string GLASS Glass-1 (quoted)",
        "bool DISP-WIND yes",
        "end",
        "begin 16 Baie [TM]",
        "float PSI 0.04",
        "float L 7.5",
        "int MULTIPLIER 1",
        "end",
    };
    EXPECT_EQ(writer.Calls, expected) << writer.Calls.join('\n').toStdString();

    // No psi: no bridge; not a display window: no DISP-WIND.
    w->SetU_Value_Lin(0, false, false, false);
    w->SetSBEMDisplayWindow(0, false, false, false);
    w->SetSBEMWindShadSys(2, false, false, false);
    writer.Calls.clear();
    w->WriteSBEMObject(nullptr, writer, goOn);
    // Nine calls: the window object without DISP-WIND, and no bridge object. Shading system 2
    // writes "All other cases".
    EXPECT_EQ(writer.Calls.size(), 9);
    EXPECT_EQ(writer.Calls[4], QStringLiteral("string SHADING-SYSTEM All other cases"));
    EXPECT_EQ(writer.Calls.last(), QStringLiteral("end"));
    EXPECT_FALSE(writer.Calls.join('\n').contains(QStringLiteral("DISP-WIND")));
}

TEST_F(WindowElementTest, SBEMGlassOfAnInheritedGlazingNamesTheModel)
{
    std::unique_ptr<TElemItemWindow> model(TElement::CreateModel<TElemItemWindow>(QStringLiteral("Type A")));
    model->SetGlazing(clear, false, false, false);
    auto* w = static_cast<TElemItemWindow*>(TElement::CreateFromModel(wall, model.get(), QStringLiteral("FM")));
    w->SetGlazing(nullptr, true, false, false);
    w->SetArea_B(2, false, false, false);
    w->SetShading(shConstant, false, false, false);
    TRecordingWriter writer;
    bool goOn = true;
    w->WriteSBEMObject(nullptr, writer, goOn);
    ASSERT_GE(writer.Calls.size(), 7);
    // An inherited glazing is asked for under the model's name.
    EXPECT_EQ(writer.Calls[6], QStringLiteral("glass [Type A] 1.34 0.54 0.8"));
    w->Delete();
}

} // namespace

// ---- Minergie-P power on sunny design days ---------------------------------------------------

// The sun of a design day lowers that day's specific power by the caller's
// share of the windows' design gains; the worse day decides.
TEST_F(WindowTest, MinergiePPowerCountsTheSunOfItsDay)
{
    // One level of 100 m² and 2.5 m height, so the zone has a size for its specific power.
    zone->SetALevelsArea_B(RealArray({100}), false, false, false);
    zone->SetAlevelsHeight(RealArray({2.5}), false, false, false);
    TElemItemWindow* w = Window(wall);
    THeatedZoneData data(*zone);
    auto days = [this](double t1, double south1, double t2) {
        // Places 0 and 6 hold the two days' temperatures, place 4 day 1's south radiation; the
        // rest stay 0.
        building->SetMinergiePWetter(RealArray({t1, 0, 0, 0, south1, 0, t2, 0, 0, 0, 0, 0}), false, false, false);
    };

    // South radiation of 100 W/m2 on day 1: the gain of the south window per m2.
    days(-20, 100, -8);
    const double gains = MinergiePSolarGainsDay1(data);
    EXPECT_GT(gains, 0);
    // Day 1's gains equal the window's design gain at 100 W/m² south, divided by 100. Day 2 has no
    // sun, so its gains are 0.
    EXPECT_NEAR(gains, w->GetDesignSolarGain(0, 0, 0, 100, 0) / 100, 1e-12);
    EXPECT_EQ(MinergiePSolarGainsDay2(data), 0);

    // Day 1 is much colder: it decides, less the share of its sun.
    const double shaded = MinergiePSpecificPower(data, 0);
    EXPECT_GT(shaded, 0);
    for (double share : {0.5, 1.0})
        EXPECT_NEAR(MinergiePSpecificPower(data, share), shaded - share * gains, 1e-9) << share;

    // Two days equally cold: the sunny one is the lighter, the other decides.
    days(-8, 100, -8);
    // With equal temperatures the sunny day's power is the lower one. The sunless day decides, so
    // removing the sun changes nothing.
    const double sunny = MinergiePSpecificPower(data, 1);
    days(-8, 0, -8);
    EXPECT_NEAR(sunny, MinergiePSpecificPower(data, 1), 1e-9);
}
