// Walls, roofs and floors: the reduction factor b by adjacency and with both
// ground methods, the U in use with the what-if variation, the items each
// kind accepts, the checks and the SBEM WALL object.
#include "test_envelope_fixture.h"

#include "envelope/uElemItemTherm.h"
#include "uSBEMCustom.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

#include <cmath>
#include <numbers>

namespace {

// Adds one heated zone, "Logement", to the base fixture; the tests hang their walls, roofs and
// floors on it.
class EnvelopeKindsTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the zone is made under building.
        EnvelopeTest::SetUp();
        heated = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
    }

    // Makes a surface of kind T under parent with its gross area and U set, so each test starts
    // from a known A·U.
    template <class T> T* Surface(TElement* parent, const QString& name, double area, double u)
    {
        T* s = Make<T>(parent, name);
        s->SetArea_B(area, false, false, false);
        s->SetU_Value(u, false, false, false);
        return s;
    }

    TElemZoneHeated* heated = nullptr;
};

// The same table of Against_P/Against_S pairs is run through a wall, a roof and a floor, so all
// three kinds must map adjacency to b the same way.
TEST_F(EnvelopeKindsTest, ReductionFactorByAdjacency)
{
    auto* office = Make<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    struct Row {
        int p;
        int s;
        double b;
    };
    // Unheated spaces: insulated attic 0.7, fully buried cellar 0.8, any
    // other value 0.9; exterior, neighbour and unknown kinds 1; a zone wall
    // without link 0.
    const Row rows[] = {{0, 0, 1},   {2, 0, 0.9}, {2, 3, 0.9}, {2, 4, 0.7}, {2, 7, 0.8},
                        {2, 8, 0.9}, {2, 9, 0.9}, {2, -1, 0.9}, {3, 0, 0},  {4, 0, 1},
                        {6, 0, 1}};
    // The three kinds are held as TElemEnveloppe pointers so one loop covers them, and surfaces[1]
    // is the roof used again below.
    TElemEnveloppe* surfaces[] = {Surface<TElemEnvWalls>(heated, QStringLiteral("W"), 10, 0.3),
                                  Surface<TElemEnvRoof>(heated, QStringLiteral("R"), 10, 0.3),
                                  Surface<TElemEnvFloor>(heated, QStringLiteral("F"), 10, 0.3)};
    for (TElemEnveloppe* s : surfaces) {
        for (const Row& r : rows) {
            s->SetAgainst_P(r.p, false, false, false);
            s->SetAgainst_S(r.s, false, false, false);
            EXPECT_DOUBLE_EQ(s->ReductionFactor(1), r.b)
                << s->Name().toStdString() << " P " << r.p << " S " << r.s;
        }
        // Once linked to another heated zone, b is 1 whatever P and S the last row left (P 6, S
        // 0). The link is then removed so the roof checked below is judged by its Against_P alone.
        s->SetLink(office);
        EXPECT_DOUBLE_EQ(s->ReductionFactor(1), 1) << s->Name().toStdString();
        s->SetLink(nullptr);
    }
    // A roof against the ground: 1.
    surfaces[1]->SetAgainst_P(1, false, false, false);
    // Against the ground a roof gives 1, where floors and walls use the ground formulas of the
    // next tests.
    EXPECT_DOUBLE_EQ(surfaces[1]->ReductionFactor(1), 1);
    // A model: 0.
    std::unique_ptr<TElement> model(TElement::CreateModel<TElemEnvRoof>(QStringLiteral("M")));
    // A model element, made apart from the building, gives b 0.
    EXPECT_EQ(static_cast<TElemEnvRoof*>(model.get())->ReductionFactor(1), 0);
}

// Worked trace: B' = 100 / (40 / 2) = 5 and π·5 = 15.708. Then 400 · ln(15.708 / 4.38 + 1) /
// (15.708 + 4.38) = 400 · 1.523 / 20.088 = 30.33 W/K. Dividing by A·U = 50 gives 0.6066.
TEST_F(EnvelopeKindsTest, GroundFloorWithTheStandardFormulas)
{
    // A 100, P 40 (B' 5), w 0.3, U 0.5, lambda 2, z 0: d_t = 4.38 < B'.
    auto* floor = Surface<TElemEnvFloor>(heated, QStringLiteral("Dalle"), 100, 0.5);
    floor->SetAgainst_P(1, false, false, false);
    floor->SetPerimeter(40, false, false, false);
    floor->SetThickness(0.3, false, false, false);
    EXPECT_NEAR(floor->ReductionFactor(1), 0.60656, 5e-6);
    const double hg = 100 * 4 * std::log(std::numbers::pi * 5 / 4.38 + 1) / (std::numbers::pi * 5 + 4.38);
    EXPECT_NEAR(floor->ReductionFactor(1), hg / 50, 1e-12);

    // Both formulas meet where B' = d_t + z/2.
    floor->SetDepth(1, false, false, false);
    const double edge = 4.38 + 0.5;
    // With z = 1 the switch point is B' = 4.38 + 0.5 = 4.88. Setting P = 2A / (4.88 · (1 ± 1e-9))
    // puts B' a hair on each side of it, so the two formulas must give the same b there.
    floor->SetPerimeter(2 * 100 / (edge * (1 + 1e-9)), false, false, false);
    const double above = floor->ReductionFactor(1);
    floor->SetPerimeter(2 * 100 / (edge * (1 - 1e-9)), false, false, false);
    const double below = floor->ReductionFactor(1);
    EXPECT_NEAR(above, below, 1e-7);

    // Missing inputs give 0.
    floor->SetPerimeter(0, false, false, false);
    // A perimeter of 0 leaves no B', so the factor falls back to 0.
    EXPECT_EQ(floor->ReductionFactor(1), 0);
    floor->SetPerimeter(40, false, false, false);
    building->SetSoil_Cond(0, false, false, false);
    // So does a soil conductivity of 0, with the perimeter restored.
    EXPECT_EQ(floor->ReductionFactor(1), 0);
}

// The wall has its own d_w of 5.08. Its b falls as the depth grows: 0.94 at z 0, 0.72 at z 2.
TEST_F(EnvelopeKindsTest, GroundWallOfAHeatedBasement)
{
    // U 0.4, lambda 2: d_w = 5.08.
    auto* wall = Surface<TElemEnvWalls>(heated, QStringLiteral("Mur enterré"), 20, 0.4);
    wall->SetAgainst_P(1, false, false, false);
    wall->SetDepth(2, false, false, false);
    EXPECT_NEAR(wall->ReductionFactor(1), 0.71788, 5e-6);
    wall->SetDepth(0, false, false, false);
    EXPECT_NEAR(wall->ReductionFactor(1), 0.93989, 5e-6);

    // Linked to the floor at its foot: d = min(d_t, d_w).
    wall->SetDepth(2, false, false, false);
    auto* floor = Surface<TElemEnvFloor>(heated, QStringLiteral("Dalle"), 50, 0.5);
    floor->SetThickness(0.3, false, false, false);
    // Linking the wall to a floor must leave it against the ground. The floor's d_t comes from its
    // w of 0.3 and U of 0.5, as in the floor test, and 6.38 is d_t + z.
    wall->SetLink(floor);
    ASSERT_EQ(wall->GetAgainst_P(), 1);
    const double lnTerm = std::log(2 / 5.08 + 1);
    // Worked trace: 0.6366 · (1 + 0.5 · 4.38 / 6.38) · ln(1.394) / 0.4 = 0.6366 · 1.343 · 0.332 /
    // 0.4 ≈ 0.710.
    EXPECT_NEAR(wall->ReductionFactor(1), 2 * 2 / (std::numbers::pi * 2) * (1 + 0.5 * 4.38 / 6.38) * lnTerm / 0.4,
                1e-12);
    // A floor whose mean U is 0: d = 0.
    floor->SetU_Value(0, false, false, false);
    // The results are reset after changing the floor, so the next call computes from its new U.
    building->ResetResultsTree();
    // With d = 0 the bracket is 1, so b = 0.6366 · 0.332 / 0.4 ≈ 0.528.
    EXPECT_NEAR(wall->ReductionFactor(1), 2 * 2 / (std::numbers::pi * 2) * lnTerm / 0.4, 1e-12);

    // The table method needs U and net area.
    wall->SetGroundCalc(1, false, false, false);
    // An opening of 20 on the 20 m² wall leaves no net area, so the table method has nothing to
    // work from and gives 0.
    Make<TEnvTestWindow>(wall, QStringLiteral("F"))->Opening = 20;
    building->ResetResultsTree();
    EXPECT_EQ(wall->ReductionFactor(1), 0);
}

TEST_F(EnvelopeKindsTest, WhatIfVariationOnlyForExteriorSurfacesOfHeatedZones)
{
    // Only the first surface is an exterior wall of a heated zone. The ground wall, the unheated
    // room's wall and the roof stay at 0.3.
    auto* wall = Surface<TElemEnvWalls>(heated, QStringLiteral("W"), 10, 0.3);
    auto* ground = Surface<TElemEnvWalls>(heated, QStringLiteral("G"), 10, 0.3);
    ground->SetAgainst_P(1, false, false, false);
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    auto* roomWall = Surface<TElemEnvWalls>(room, QStringLiteral("RW"), 10, 0.3);
    auto* roof = Surface<TElemEnvRoof>(heated, QStringLiteral("R"), 10, 0.3);
    // EnvelopeVariation() returns the shared setting itself, so this assignment reaches every
    // surface at once. It is switched off again at the end of the test.
    EnvelopeVariation() = TEnvelopeVariation{true, 0.2, 0, 0.1};
    EXPECT_DOUBLE_EQ(wall->UsedU(), 0.2);
    // H uses the varied U: 10 m² × 0.2 = 2 W/K.
    EXPECT_NEAR(wall->HeatTransferCoefficient(), 2, 1e-12);
    EXPECT_DOUBLE_EQ(ground->UsedU(), 0.3);
    EXPECT_DOUBLE_EQ(roomWall->UsedU(), 0.3);
    EXPECT_DOUBLE_EQ(roof->UsedU(), 0.3);   // 0: unchanged
    EnvelopeVariation().Active = false;
    EXPECT_DOUBLE_EQ(wall->UsedU(), 0.3);
}

TEST_F(EnvelopeKindsTest, ItemsEachKindAccepts)
{
    auto* wall = Make<TElemEnvWalls>(heated, QStringLiteral("W"));
    auto* roof = Make<TElemEnvRoof>(heated, QStringLiteral("R"));
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("F"));
    // The loop relies on the item kinds lying in one contiguous range, from window to thermal
    // point.
    for (int kind = eltElemItemWindow; kind <= eltElemItemThermPt; ++kind) {
        const auto k = static_cast<TElementType>(kind);
        // Every kind but isolated wall and WinColl is accepted on roofs, and also on walls under
        // norm 6. Under norm 0 walls take them all.
        const bool roofItem = kind != eltElemItemIsolatedWall && kind != eltElemItemWinColl;
        EXPECT_TRUE(wall->AllowsChildType(0, k)) << kind;
        EXPECT_EQ(wall->AllowsChildType(6, k), roofItem) << kind;
        EXPECT_EQ(roof->AllowsChildType(0, k), roofItem) << kind;
        // Floors take only particular surfaces and the kinds from door onward.
        EXPECT_EQ(floor->AllowsChildType(0, k),
                  kind == eltElemItemPartSurf || kind >= eltElemItemDoor)
            << kind;
    }
}

// ---- Checks ----------------------------------------------------------------------------

TEST_F(EnvelopeKindsTest, ChecksOfTheThreeKinds)
{
    enum Kind { wall, roof, floor };
    // Each row holds a label for the trace, the kind to build, the norm passed to both the
    // building and Check, a setup that spoils one input, and the exact messages expected.
    struct Row {
        const char* what;
        Kind kind;
        int calcType;
        std::function<void(TElemEnveloppe*)> setup;
        QStringList messages;
    };
    // Puts a surface against the ground with a thickness and a perimeter filled in. Each row then
    // clears one of them to provoke one message.
    const auto ground = [](TElemEnveloppe* s) {
        s->SetAgainst_P(1, false, false, false);
        s->SetThickness(0.3, false, false, false);
        s->SetPerimeter(40, false, false, false);
    };
    const Row rows[] = {
        {"fine", wall, 0, [](TElemEnveloppe*) {}, {}},
        {"1 capacity", wall, 6, [](TElemEnveloppe* s) { s->SetCm(0, false, false, false); },
         {"S\u00a0: «\u00a0Cm1 [kJ/(m²·K)]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"1 capacity from no layer", wall, 6,
         [](TElemEnveloppe* s) { s->SetU_Element_calculated(1, false, false, false); },
         {"S\u00a0: «\u00a0Coeff. U [W/(m²·K)] (calculé à partir des couches)\u00a0» = \u2013\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"1 not SBEM", wall, 0, [](TElemEnveloppe* s) { s->SetCm(0, false, false, false); }, {}},
        {"2 absorption", roof, 6, [](TElemEnveloppe* s) { s->SetAbsorption(0, false, false, false); },
         {"S\u00a0: «\u00a0Coefficient d'absorption [%]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"3 area", floor, 0, [](TElemEnveloppe* s) { s->SetArea_B(0, false, false, false); },
         {"S\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"4 openings", wall, 0,
         [](TElemEnveloppe* s) { TElement::Create<TEnvTestWindow>(s, QStringLiteral("F"))->Opening = 12; },
         {"S\u00a0: «\u00a0Surface restante [m²]\u00a0» = -2\u00a0; la valeur doit être >= 0. Corrigez-la."}},
        {"4 negative bridge length", roof, 0, [](TElemEnveloppe* s) { s->SetLength(-1, false, false, false); },
         {"S\u00a0: «\u00a0Longueur [m] ou nombre\u00a0» = -1\u00a0; la valeur doit être >= 0. Corrigez-la."}},
        {"5 radiative", roof, 0,
         [](TElemEnveloppe* s) {
             // With the radiative balance on and an emissivity of 0, the message names both
             // fields.
             s->SetB_Radiatif(1, false, false, false);
             s->SetEmissivity(0, false, false, false);
         },
         {"«\u00a0Bilan radiatif\u00a0» et «\u00a0Emissivité\u00a0» ou «\u00a0Coeff d'absorption\u00a0» <= 0 S"}},
        {"6a no layer", wall, 0,
         [](TElemEnveloppe* s) { s->SetU_Element_calculated(1, false, false, false); },
         {"S\u00a0: «\u00a0Coeff. U [W/(m²·K)] (calculé à partir des couches)\u00a0» = \u2013\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"6b fixed U", floor, 0, [](TElemEnveloppe* s) { s->SetU_Value(0, false, false, false); },
         {"S\u00a0: «\u00a0Coeff. U [W/(m²·K)]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"6b covered", wall, 0,
         [](TElemEnveloppe* s) {
             // A U of 0 raises nothing when a 10 m² opening covers the whole 10 m² surface.
             s->SetU_Value(0, false, false, false);
             TElement::Create<TEnvTestWindow>(s, QStringLiteral("F"))->Opening = 10;
         },
         {}},
        {"7 standard ground", floor, 0,
         [&](TElemEnveloppe* s) {
             ground(s);
             s->SetThickness(0, false, false, false);
         },
         {"Pertes par le sol à compléter dans S"}},
        {"7 not under SBEM", floor, 6,
         [&](TElemEnveloppe* s) {
             ground(s);
             s->SetThickness(0, false, false, false);
         },
         {}},
        {"8 table ground", floor, 0,
         [&](TElemEnveloppe* s) {
             ground(s);
             // Under the table method a floor without a perimeter is incomplete. For a wall the
             // same inputs pass.
             s->SetGroundCalc(1, false, false, false);
             s->SetPerimeter(0, false, false, false);
         },
         {"Pertes par le sol à compléter dans S"}},
        {"8 not for walls", wall, 0,
         [&](TElemEnveloppe* s) {
             ground(s);
             s->SetGroundCalc(1, false, false, false);
             s->SetPerimeter(0, false, false, false);
         },
         {}},
        {"9 roof", roof, 4,
         [&](TElemEnveloppe* s) {
             // Under norm 4 a roof against the ground needs a perimeter > 0, but under norm 0 it
             // does not. Under norm 5 a floor gets this message and the ground one, in that order.
             ground(s);
             s->SetPerimeter(0, false, false, false);
         },
         {"Avec CEN\u00a0: «\u00a0Contre Terre\u00a0» et «\u00a0périmètre\u00a0» <= 0 dans S"}},
        {"7 and 9 floor", floor, 5,
         [&](TElemEnveloppe* s) {
             ground(s);
             s->SetPerimeter(0, false, false, false);
         },
         {"Pertes par le sol à compléter dans S",
          "Avec CEN\u00a0: «\u00a0Contre Terre\u00a0» et «\u00a0périmètre\u00a0» <= 0 dans S"}},
        {"9 floor by table", floor, 4,
         [&](TElemEnveloppe* s) {
             ground(s);
             s->SetGroundCalc(1, false, false, false);
             s->SetPerimeter(-1, false, false, false);
         },
         {}},
        {"9 not for walls", wall, 4,
         [&](TElemEnveloppe* s) {
             ground(s);
             s->SetPerimeter(0, false, false, false);
         },
         {}},
        {"9 not under SIA", roof, 0,
         [&](TElemEnveloppe* s) {
             ground(s);
             s->SetPerimeter(0, false, false, false);
         },
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The norm is set on the building and the same number is passed to Check.
        building->SetNormForCalculus(r.calcType, false, false, false);
        // Each row gets a fresh surface named "S", so the messages match the expected ones. It is
        // deleted at the end of the row, so no row sees what an earlier one left.
        TElemEnveloppe* s = r.kind == wall   ? static_cast<TElemEnveloppe*>(Surface<TElemEnvWalls>(heated, QStringLiteral("S"), 10, 0.3))
                            : r.kind == roof ? static_cast<TElemEnveloppe*>(Surface<TElemEnvRoof>(heated, QStringLiteral("S"), 10, 0.3))
                                             : static_cast<TElemEnveloppe*>(Surface<TElemEnvFloor>(heated, QStringLiteral("S"), 10, 0.3));
        r.setup(s);
        QStringList errors;
        // With a list the result is still 1 when two messages are collected, as in the "7 and 9
        // floor" row.
        EXPECT_EQ(s->Check(r.calcType, &errors), r.messages.isEmpty() ? 0 : 1);
        EXPECT_EQ(errors, r.messages);
        // Without a list the first failure ends the check.
        EXPECT_EQ(s->Check(r.calcType, nullptr), r.messages.isEmpty() ? 0 : 1);
        delete s;
    }
}

// ---- SBEM ------------------------------------------------------------------------------

// Records what a surface writes, call by call.
class TRecordingWriter : public TSBEMDataWriterCustom {
public:
    // Records the type index, the element's name, and "-suffix" when a suffix is given. For
    // example, a wall's linear bridge appears as "begin 13 W-TM".
    void BeginObject(int typeIndex, TElement* element, const QString& suffix) override
    {
        Lines.append(QStringLiteral("begin %1 %2%3")
                         .arg(typeIndex)
                         .arg(element ? element->Name() : QString())
                         .arg(suffix.isEmpty() ? QString() : QLatin1Char('-') + suffix));
    }
    void WriteFloat(const QString& key, double value) override
    {
        Lines.append(key + QLatin1Char('=') + QString::number(value));
    }
    void WriteInt(const QString& key, int value) override
    {
        Lines.append(key + QLatin1Char('=') + QString::number(value));
    }
    void WriteBool(const QString& key, bool flag) override
    {
        // Booleans are written as YES or NO, as in FLAT-ROOF.
        Lines.append(key + QLatin1Char('=') + (flag ? QStringLiteral("YES") : QStringLiteral("NO")));
    }
    void WriteString(const QString& key, const QString& text, bool quote) override
    {
        // Quotes are added only when the caller asks for them, as for CONSTRUCTION.
        Lines.append(key + QLatin1Char('=') + (quote ? QLatin1Char('"') + text + QLatin1Char('"') : text));
    }
    void EndObject() override { Lines.append(QStringLiteral("end")); }
    QStringList Lines;
};

TEST_F(EnvelopeKindsTest, WallObjectWithItsBridgesAndItems)
{
    // Worked numbers: AREA is 30 gross less the 4 m² particular surface and the 1 m² box, so 25.
    // The door has no area set, and the trashed door must not appear at all.
    auto* wall = Surface<TElemEnvWalls>(heated, QStringLiteral("W"), 30, 0.3);
    wall->SetOrientation(135, false, false, false);
    wall->SetB_Radiatif(1, false, false, false);
    wall->SetAbsorption(0.6, false, false, false);
    // The wall's own length and linear U are written as a separate bridge object, with the suffix
    // TM, PSI 0.1 and L 5.
    wall->SetLength(5, false, false, false);
    wall->SetU_Value_Lin(0.1, false, false, false);
    auto* part = Make<TEnvTestItem<eltElemItemPartSurf>>(wall, QStringLiteral("Part"));
    part->SetArea_B(4, false, false, false);
    Make<TEnvTestItem<eltElemItemDoor>>(wall, QStringLiteral("Porte"));
    auto* box = Make<TEnvTestItem<eltElemItemStoreBox>>(wall, QStringLiteral("Caisson"));
    box->SetArea_B(1, false, false, false);
    auto* bridge = Make<TElemItemThermPt>(wall, QStringLiteral("Points"));
    // Four point bridges at 0.2 each are written as PSI 0.2 with L set to the count, 4.
    bridge->SetNbThermalPtBriges(4, false, false, false);
    bridge->SetU_Value_Pt(0.2, false, false, false);
    auto* trashed = Make<TEnvTestItem<eltElemItemDoor>>(wall, QStringLiteral("Jetée"));
    trashed->MoveToTrash();

    TRecordingWriter writer;
    wall->WriteSBEM(nullptr, writer);
    const QStringList expected = {
        "begin 12 W", "MULTIPLIER=1", "TYPE=Exterior", "TYPE-ENV=Wall", "AREA=25",
        "ORIENTATION=South-East", "CONSTRUCTION=\"construction from W\"", "ABSORP-COEFF=0.6", "end",
        "begin 13 W-TM", "PSI=0.1", "L=5", "MULTIPLIER=1", "end",
        // bridges first, then the other items, particular surfaces and boxes last
        "begin 13 Points", "PSI=0.2", "L=4", "MULTIPLIER=1", "end",
        "begin 0 Porte", "begin 0 Part", "begin 0 Caisson"};
    EXPECT_EQ(writer.Lines, expected);
}

TEST_F(EnvelopeKindsTest, WallObjectTypeAndShape)
{
    auto* roof = Surface<TElemEnvRoof>(heated, QStringLiteral("R"), 10, 0.3);
    auto* floor = Surface<TElemEnvFloor>(heated, QStringLiteral("F"), 10, 0.3);
    // The first two lines, "begin" and MULTIPLIER, are skipped, and the next four are joined.
    const auto header = [](TElemEnveloppe* s) {
        TRecordingWriter writer;
        bool goOn = true;
        s->WriteSBEMObject(nullptr, writer, goOn);
        return writer.Lines.mid(2, 4).join(QLatin1Char(' '));
    };
    // A roof without an incline is flat.
    EXPECT_EQ(header(roof), QStringLiteral("TYPE=Exterior TYPE-ENV=Roof FLAT-ROOF=YES AREA=10"));
    // At 30° the roof is no longer flat. At 70° it is written as a Wall with a horizontal
    // orientation.
    roof->SetIncline(30, false, false, false);
    EXPECT_EQ(header(roof), QStringLiteral("TYPE=Exterior TYPE-ENV=Roof FLAT-ROOF=NO AREA=10"));
    roof->SetIncline(70, false, false, false);
    EXPECT_EQ(header(roof), QStringLiteral("TYPE=Exterior TYPE-ENV=Wall AREA=10 ORIENTATION=Horizontal"));
    EXPECT_EQ(header(floor), QStringLiteral("TYPE=Exterior TYPE-ENV=Floor or Ceiling AREA=10 ORIENTATION=Horizontal"));

    struct Row {
        int p;
        int s;
        const char* type;
    };
    // The TYPE follows the adjacency. Unheated spaces are split by their b, 0.7 against 0.9, and
    // both kinds of heated neighbour map to the same type.
    const Row rows[] = {{1, 0, "Underground"},
                        {2, 4, "Unheated adjoining space"},   // b 0.7
                        {2, 0, "Strongly ventilated spaces"}, // b 0.9
                        {3, 0, "Conditioned adjoining space"},
                        {4, 0, "Conditioned adjoining space"},
                        {0, 0, "Exterior"}};
    for (const Row& r : rows) {
        floor->SetAgainst_P(r.p, false, false, false);
        floor->SetAgainst_S(r.s, false, false, false);
        TRecordingWriter writer;
        bool goOn = true;
        floor->WriteSBEMObject(nullptr, writer, goOn);
        // The guard keeps the index below valid if fewer lines are written.
        ASSERT_GE(writer.Lines.size(), 3);
        EXPECT_EQ(writer.Lines[2], QStringLiteral("TYPE=") + QLatin1String(r.type)) << r.p << " " << r.s;
    }
}

} // namespace
