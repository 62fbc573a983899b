// Composite values and the physics of layered walls.
#include "libraries/uComposites.h"
#include "libraries/uMaterialsDef.h"
#include "uCoreServices.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "uVariant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Group indices into the library's group list: index 0 is the air group, and the group table
// filled in the library test shows "_Min_Ins" at row 6.
constexpr int Air = 0;
constexpr int Concrete = 2;
constexpr int MinIns = 6;

// Mu_Min and Mu_Max both get the single value mu, so vapour checks see no range; only names[0] is
// set, and the material is handed to the library, which owns it from here on.
TMaterial* Plain(TMaterialList& lib, const QString& id, int group, double lambda,
                 double rho = 1000, double c = 1000, double mu = 10, double eps = 0.9,
                 double fixed = 0)
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    m->names[0] = id;
    m->idGroup = group;
    m->Conductivity = lambda;
    m->Density = rho;
    m->Spec_Heat = c;
    m->Mu_Min = mu;
    m->Mu_Max = mu;
    m->Emissivity = eps;
    m->FixedThickness = fixed;
    return lib.Add(std::move(m));
}

// Layers are given as (material, thickness in m) pairs, inner side first, and may name other
// composites, which is how the nesting tests build their walls.
TMaterial* Composite(TMaterialList& lib, const QString& id,
                     std::initializer_list<std::pair<TMaterial*, double>> layers)
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    m->idGroup = lib.CompositeGroup();
    for (const auto& [material, d] : layers)
        m->Layers().emplace_back(material, d);
    return lib.Add(std::move(m));
}

// Builds the layer package straight from pointers, skipping the identity lookup and end-of-wall
// air filtering that CreateFromVariants applies in PackageFromElementArrays.
TMaterialsDef Wall(std::initializer_list<std::pair<TMaterial*, double>> layers)
{
    TMaterialsDef def;
    for (const auto& [material, d] : layers)
        def.AddLayer(material, d);
    return def;
}

} // namespace

TEST(MaterialsComposite, EquivalentValuesOfLayersAndNesting)
{
    TMaterialList lib;
    TMaterial* ins = Plain(lib, "ins", MinIns, 0.04, 30, 1000, 1, 0.7);
    TMaterial* conc = Plain(lib, "conc", Concrete, 1.0, 2000, 1000, 100);
    TMaterial* comp = Composite(lib, "comp", {{ins, 0.02}, {conc, 0.10}});

    EXPECT_NEAR(comp->GetConductivity(), 0.2, 1e-12);   // 0.12 / (0.5 + 0.1)
    EXPECT_NEAR(comp->GetThickness(), 0.12, 1e-12);
    // Equivalent vapour resistance is total thickness over the sum of d / mu: 0.02 / 1 + 0.10 /
    // 100 = 0.021, so 0.12 / 0.021 ≈ 5.71.
    EXPECT_NEAR(comp->GetMuMin(), 0.12 / (0.02 / 1 + 0.10 / 100), 1e-9);
    EXPECT_DOUBLE_EQ(comp->GetEmissivity(), 0.7);        // the first layer's

    // A nested composite counts with its own total thickness and equivalent
    // conductivity, whatever thickness its layer record holds.
    TMaterial* outer = Composite(lib, "outer", {{comp, 0.5}, {ins, 0.08}});
    // The 0.5 in the layer record is ignored: 0.12 from comp plus 0.08 gives 0.20, and R = 0.12 /
    // 0.2 + 0.08 / 0.04 = 2.6, so lambda ≈ 0.077.
    EXPECT_NEAR(outer->GetThickness(), 0.20, 1e-12);
    EXPECT_NEAR(outer->GetConductivity(), 0.20 / (0.12 / 0.2 + 0.08 / 0.04), 1e-12);
    EXPECT_TRUE(outer->Contains(conc));

    // A layer without conductivity makes the series conductivity 0, not a
    // division by zero.
    TMaterial* broken = Plain(lib, "broken", Concrete, 0.0);
    EXPECT_EQ(Composite(lib, "c2", {{conc, 0.1}, {broken, 0.1}})->GetConductivity(), 0.0);
    // A single layer of zero thickness also gives 0 rather than 0 / 0.
    EXPECT_EQ(Composite(lib, "c3", {{conc, 0.0}})->GetConductivity(), 0.0);
}

TEST(MaterialsComposite, HeatCapacityWalksTheLayersToTheDepth)
{
    TMaterialList lib;
    TMaterial* heavy = Plain(lib, "heavy", Concrete, 1.0, 2000, 1000);   // rho c 2 000 000
    TMaterial* light = Plain(lib, "light", Concrete, 1.0, 1000, 1000);   // rho c 1 000 000
    TMaterial* comp = Composite(lib, "comp", {{heavy, 0.05}, {light, 0.10}});
    TMaterial* zero = nullptr;
    // The 130 fits rho c times thickness to a depth of 0.08, divided by 1000: 2 000 000 × 0.05 + 1
    // 000 000 × 0.03 = 130 000. zero stays null because no layer stopped the walk.
    EXPECT_NEAR(comp->GetHeatCapacity(zero, 0.15, 0.08), 130.0, 1e-9);
    EXPECT_EQ(zero, nullptr);

    TMaterial* noHeat = Plain(lib, "noheat", Concrete, 1.0, 1000, 0);
    TMaterial* comp2 = Composite(lib, "comp2", {{heavy, 0.01}, {noHeat, 0.02}, {light, 0.1}});
    // Only the heavy 0.01 counts (2 000 000 × 0.01 / 1000 = 20); the walk ends at the layer with
    // no specific heat and reports that layer through the first argument.
    EXPECT_NEAR(comp2->GetHeatCapacity(zero, 0.13, 0.1), 20.0, 1e-9);   // stops at the layer
    EXPECT_EQ(zero, noHeat);
}

// One layer of 0.02 m with conductivity 0.04 (R 0.5) over every heat-flow
// direction and adjacency: the surface resistances and the U-value.
TEST(MaterialsDef, UValueOverFlowsAndAdjacencies)
{
    TMaterialList lib;
    TMaterial* ins = Plain(lib, "ins", MinIns, 0.04);
    struct Case {
        int flow, adjacency;
        bool ventilated;
        double rsi, rse, u;
    };
    // Flows 1, 2 and 3 give Rsi 0.10, 0.17 and 0.13, and flow 0 behaves like 3; adjacency 1 drops
    // Rse to 0 and 2 to 4 raise it to 0.13. With ventilation and adjacency 0, Rse equals Rsi. U is
    // 1 / (Rsi + 0.5 + Rse) to two digits, e.g. flow 2 ventilated: 1 / 0.84 = 1.19.
    const Case cases[] = {
        {1, 0, false, 0.10, 0.04, 1.56}, {2, 0, false, 0.17, 0.04, 1.41},
        {3, 0, false, 0.13, 0.04, 1.49}, {0, 0, false, 0.13, 0.04, 1.49},
        {3, 1, false, 0.13, 0.00, 1.59}, {2, 1, false, 0.17, 0.00, 1.49},
        {3, 2, false, 0.13, 0.13, 1.32}, {1, 2, false, 0.10, 0.13, 1.37},
        {3, 3, false, 0.13, 0.13, 1.32}, {3, 4, false, 0.13, 0.13, 1.32},
        {1, 0, true, 0.10, 0.10, 1.43},  {2, 0, true, 0.17, 0.17, 1.19},
        {3, 1, true, 0.13, 0.00, 1.59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flow " << c.flow << " adjacency " << c.adjacency
                                        << " ventilated " << c.ventilated);
        TMaterialsDef def = Wall({{ins, 0.02}});
        TWallProfile p;
        // Arguments in order: adjacency, flow, inner and outer temperature, inner and outer
        // relative humidity, the profile to fill, ventilated.
        EXPECT_DOUBLE_EQ(def.ComputeUValue(c.adjacency, c.flow, 20, 0, 0.5, 0.8, p, c.ventilated), c.u);
        EXPECT_DOUBLE_EQ(p.Rsi, c.rsi);
        EXPECT_DOUBLE_EQ(p.Rse, c.rse);
    }
}

TEST(MaterialsDef, WorkedUValuesAndProfile)
{
    TMaterialList lib;
    TMaterial* ins = Plain(lib, "ins", MinIns, 0.04);
    TMaterialsDef def = Wall({{ins, 0.2}});
    TWallProfile p;
    EXPECT_DOUBLE_EQ(def.ComputeUValue(0, 3, 20, 0, 0.5, 0.8, p), 0.19);         // 1 / 5.17
    // The temperature drop splits in proportion to resistance: 20 K × 0.13 / 5.17 falls across the
    // inner surface, and 20 K × 0.04 / 5.17 remains above 0 °C at the outer surface.
    EXPECT_NEAR(p.Tsi, 20 - 20 * 0.13 / 5.17, 1e-12);
    EXPECT_NEAR(p.Tse, 20 * 0.04 / 5.17, 1e-12);
    EXPECT_NEAR(p.pi, 0.5 * SaturationVapourPressure(20), 1e-9);
    EXPECT_NEAR(p.pe, 0.8 * SaturationVapourPressure(0), 1e-9);            // the drop ends outside
    // With one layer, the layer's recorded temperature equals Tse, the temperature on its outer
    // side.
    EXPECT_NEAR(def.Layer(0).Temperature, p.Tse, 1e-12);
    // Ventilation raises Rse to 0.13: 0.13 + 5 + 0.13 = 5.26, and 1 / 5.26 ≈ 0.190 still rounds to
    // 0.19.
    EXPECT_DOUBLE_EQ(def.ComputeUValue(0, 3, 20, 0, 0.5, 0.8, p, true), 0.19);   // 1 / 5.26
    EXPECT_DOUBLE_EQ(p.Rse, 0.13);
}

// The radiative term of an air layer is taken at the mean temperature of the
// construction, (Ti + Te) / 2: with Ti 20 and Te -10 that is 5 °C, not 15.
TEST(MaterialsDef, AirLayerRadiationAtTheMeanTemperature)
{
    TMaterialList lib;
    TMaterial* air = Plain(lib, "air", Air, 0, 1.2, 1000, 1, 0.9);
    TMaterial* conc = Plain(lib, "conc", Concrete, 1.0, 2000, 1000, 50, 0.9);

    // Radiative coefficient at 10 °C (283.15 K) for two faces of emissivity 0.9; each resistance
    // below adds it to the convective term for flow 3, 2 or 1. GetResistance takes flow,
    // thickness, both emissivities and the temperature.
    const double hr10 = 2.268e-7 * std::pow(283.15, 3) / (1 / 0.9 + 1 / 0.9 - 1);
    EXPECT_NEAR(air->GetResistance(3, 0.05, 0.9, 0.9, 10), 1 / (1.25 + hr10), 1e-12);
    EXPECT_NEAR(air->GetResistance(2, 0.2, 0.9, 0.9, 10),
                1 / (0.12 * std::pow(0.2, -0.44) + hr10), 1e-12);   // convection wins downward
    EXPECT_NEAR(air->GetResistance(1, 0.05, 0.9, 0.9, 10), 1 / (1.95 + hr10), 1e-12);
    EXPECT_NEAR(air->GetResistance(3, 0.005, 0, 0, 10), 1 / (5.0 + hr10), 1e-12);   // still air, e 0.9

    // Resistance of this 0.05 m air layer under flow 3 at temperature t, used to compare the 5 °C
    // and 15 °C results.
    auto airR = [](double t) {
        return 1 / (1.25 + 2.268e-7 * std::pow(t + 273.15, 3) / (1 / 0.9 + 1 / 0.9 - 1));
    };
    TMaterialsDef def = Wall({{conc, 0.1}, {air, 0.05}, {conc, 0.1}});
    TWallProfile p;
    def.ComputeUValue(0, 3, 20, -10, 0.5, 0.8, p);
    // Rsi 0.13, two 0.1 m concrete layers of lambda 1, the air layer at 5 °C, and Rse 0.04.
    const double R = 0.13 + 0.1 + airR(5) + 0.1 + 0.04;
    EXPECT_NEAR(p.Tsi, 20 - 30 * 0.13 / R, 1e-9);
    const double wrongR = 0.13 + 0.1 + airR(15) + 0.1 + 0.04;
    // Proves the two means give distinguishable Tsi, so the previous check cannot pass by chance.
    EXPECT_GT(std::fabs(p.Tsi - (20 - 30 * 0.13 / wrongR)), 1e-3);
}

TEST(MaterialsDef, PackageFromElementArrays)
{
    TMaterialList lib;
    TMaterial* air = Plain(lib, "air", Air, 0.3);
    TMaterial* ins = Plain(lib, "ins", MinIns, 0.04);
    TMaterial* board = Plain(lib, "board", Concrete, 0.2, 800, 1000, 10, 0.9, 0.0125);

    // Air at either end and unknown identities are left out; a fixed-thickness
    // material keeps its own thickness; the common index range is used.
    TMaterialsDef def = TMaterialsDef::CreateFromVariants(
        lib, TextArray({"air", "ins", "nothere", "air", "board", "AIR", "ins"}),
        RealArray({0.02, 0.1, 0.1, 0.03, 0.5, 0.04}));
    // Six thicknesses limit the range to the first six ids: the leading "air" and the trailing
    // "AIR" (matched without case) are dropped, as is "nothere", and the inner "air" keeps 0.03.
    // The board takes 0.0125 instead of 0.5.
    ASSERT_EQ(def.Count(), 3);
    EXPECT_EQ(def.Layer(0).Material, ins);
    EXPECT_EQ(def.Layer(1).Material, air);
    EXPECT_EQ(def.Layer(2).Material, board);
    EXPECT_DOUBLE_EQ(def.Layer(2).Thickness, 0.0125);

    TWallProfile p;
    TMaterialsDef airOnly = TMaterialsDef::CreateFromVariants(lib, TextArray({"air"}), RealArray({0.05}));
    EXPECT_EQ(airOnly.Count(), 0);
    // An empty package returns -1 for U, reports no condensation risk, and gives heat capacity 0
    // while resetting the out pointer even though it came in as ins.
    EXPECT_EQ(airOnly.ComputeUValue(0, 3, 20, 0, 0.5, 0.8, p), -1);
    EXPECT_FALSE(airOnly.HasCondensationRisk(0, 0.8, p.psatSi, p.pi));
    TMaterial* zero = ins;
    EXPECT_EQ(airOnly.GetInnerHeatCapacity(zero), 0);
    EXPECT_EQ(zero, nullptr);
    EXPECT_EQ(TMaterialsDef::CreateFromVariants(lib, Variant::Null(), RealArray({0.1})).Count(), 0);
}

TEST(MaterialsDef, CondensationVerdict)
{
    TMaterialList lib;
    TMaterial* ins = Plain(lib, "ins", MinIns, 0.04, 30, 1000, 1);
    TMaterial* tight = Plain(lib, "tight", 16, 0.2, 1000, 1000, 100000);
    TWallProfile p;

    // Vapour-tight layer on the cold side: the vapour stays high where it is
    // cold.
    TMaterialsDef coldSide = Wall({{ins, 0.1}, {tight, 0.001}});
    // psatSi and pi are read from the profile just filled, so ComputeUValue must run before
    // HasCondensationRisk; -10 and 0.8 repeat the outer temperature and humidity.
    coldSide.ComputeUValue(0, 3, 20, -10, 0.5, 0.8, p);
    EXPECT_TRUE(coldSide.HasCondensationRisk(-10, 0.8, p.psatSi, p.pi));

    // The same layers with the barrier on the warm side.
    TMaterialsDef warmSide = Wall({{tight, 0.001}, {ins, 0.1}});
    warmSide.ComputeUValue(0, 3, 20, -10, 0.5, 0.8, p);
    EXPECT_FALSE(warmSide.HasCondensationRisk(-10, 0.8, p.psatSi, p.pi));
    // An outer relative humidity above 1 always counts.
    EXPECT_TRUE(warmSide.HasCondensationRisk(-10, 1.2, p.psatSi, p.pi));
    // Inner air more humid than the inner surface can hold.
    EXPECT_TRUE(warmSide.HasCondensationRisk(-10, 0.8, 1000, 1200));
}

TEST(MaterialsDef, InnerHeatCapacityDepth)
{
    TMaterialList lib;
    TMaterial* conc = Plain(lib, "conc", Concrete, 2.3, 2400, 1000);
    TMaterial* ins = Plain(lib, "ins", MinIns, 0.035, 20, 1000);
    TMaterial* noHeat = Plain(lib, "noheat", Concrete, 1.0, 1000, 0);
    TMaterial* zero = nullptr;

    // The cases below agree with a depth of 0.10 m, or half the wall when that is less: 2 400 000
    // × 0.10 / 1000 = 240, and a 0.08 m wall gives 0.04, so 96.
    EXPECT_EQ(Wall({{conc, 0.3}}).GetInnerHeatCapacity(zero), 0);          // no insulation
    EXPECT_NEAR(Wall({{conc, 0.15}, {ins, 0.10}}).GetInnerHeatCapacity(zero), 240, 1e-9);
    // A thin wall: half its thickness when the insulation lies deeper.
    EXPECT_NEAR(Wall({{conc, 0.06}, {ins, 0.02}}).GetInnerHeatCapacity(zero), 2400 * 0.04, 1e-9);
    EXPECT_EQ(zero, nullptr);
    // Unlike the composite walk, the layer with no specific heat uses up 0.02 of the depth without
    // ending it: 0.08 of concrete gives 192, and that layer is still reported.
    EXPECT_NEAR(Wall({{noHeat, 0.02}, {conc, 0.15}, {ins, 0.1}}).GetInnerHeatCapacity(zero),
                2400 * 0.08, 1e-9);
    EXPECT_EQ(zero, noHeat);
}

// Data without conductivity, without vapour resistance or without thickness
// gives a guarded result, never a division by zero.
TEST(MaterialsDef, DegenerateDataIsGuarded)
{
    TMaterialList lib;
    TMaterial* noLambda = Plain(lib, "nolambda", Concrete, 0.0);
    TMaterial* conc = Plain(lib, "conc", Concrete, 1.0, 2000, 1000, 0);
    TWallProfile p;

    TMaterialsDef bad = Wall({{conc, 0.1}, {noLambda, 0.1}});
    // A zero-conductivity layer makes U -1 and leaves Tsi at 0 in the profile.
    EXPECT_EQ(bad.ComputeUValue(0, 3, 20, 0, 0.5, 0.8, p), -1);
    EXPECT_EQ(p.Tsi, 0);

    TMaterialsDef noVapour = Wall({{conc, 0.1}, {conc, 0.3}});   // mu 0 everywhere
    noVapour.ComputeUValue(0, 3, 20, 0, 0.5, 0.8, p);
    const double pOut = 0.8 * SaturationVapourPressure(0);
    EXPECT_TRUE(std::isfinite(noVapour.Layer(0).Pressure));
    // With mu 0 throughout, the vapour drop is spread by thickness: 0.1 of 0.4 m places a quarter
    // of it in the first layer, and the last layer ends at the outer pressure.
    EXPECT_NEAR(noVapour.Layer(0).Pressure, p.pi - (p.pi - pOut) * 0.25, 1e-9);   // by thickness
    EXPECT_NEAR(noVapour.Layer(1).Pressure, pOut, 1e-9);

    TMaterialsDef flat = Wall({{conc, 0.0}, {conc, 0.0}});
    EXPECT_EQ(flat.GetTotalThickness(), 0);
    flat.ComputePixelWidths(100);
    // Zero total thickness splits the 100 pixels evenly, and U falls back to the surface
    // resistances: 1 / (0.13 + 0.04) ≈ 5.88.
    EXPECT_EQ(flat.GetPixelWidth(0), 50);
    EXPECT_EQ(flat.GetPixelWidth(1), 50);
    EXPECT_EQ(flat.ComputeUValue(0, 3, 20, 0, 0.5, 0.8, p), RoundDigits(1 / 0.17, 2));
}

TEST(MaterialsDef, PixelWidthsKeepThinLayersVisible)
{
    TMaterialList lib;
    TMaterial* m = Plain(lib, "m", Concrete, 1.0);
    TMaterialsDef def = Wall({{m, 0.3}, {m, 0.002}, {m, 0.1}});
    def.ComputePixelWidths(200);
    // The 0.002 m layer gets 4 pixels; the other 196 split between 0.3 and 0.1 m, giving 147 and
    // 49. An index past the last layer gives 0.
    EXPECT_EQ(def.GetPixelWidth(0), 147);   // 0.3 / 0.4 of the 196 pixels left
    EXPECT_EQ(def.GetPixelWidth(1), 4);
    EXPECT_EQ(def.GetPixelWidth(2), 49);
    EXPECT_EQ(def.GetPixelWidth(3), 0);
}

TEST(MaterialsDef, ResultTableRows)
{
    TMaterialList lib;
    TMaterial* conc = Plain(lib, "Béton", Concrete, 2.0, 2400, 1000, 80, 0.9);
    TMaterial* air = Plain(lib, "Lame d'air", Air, 0.0, 1.2, 1000, 1, 0.9);
    TMemTable table;
    table.addField("obj", TFieldType::Integer);
    table.addField("key", TFieldType::String, 40);
    table.addField("label", TFieldType::String, 100);
    for (const char* f : {"value", "thickness", "temperature", "pressure", "psat", "depth"})
        table.addField(f, TFieldType::Float);
    TMaterialsDef def = Wall({{conc, 0.1}, {air, 0.04}, {conc, 0.06}});
    // Rows: inner air, inner boundary layer, three layers and outer air. The value column holds 1
    // / Rsi, lambda, d / R for air, and 1 / Rse; depth is measured to each layer's outer face, 0.1
    // + 0.04 = 0.14 for the air.
    const double u = def.FillResultTable("wall1", 0, 3, 20, -10, 0.5, 0.8, false, table);
    TWallProfile p;
    EXPECT_DOUBLE_EQ(u, def.ComputeUValue(0, 3, 20, -10, 0.5, 0.8, p));
    ASSERT_EQ(table.rowCount(), 6);
    EXPECT_TRUE(table.isNull(0, "obj"));
    EXPECT_EQ(table.asText(0, "key"), "wall1");
    EXPECT_EQ(table.asText(0, "label"), QString("Intérieur"));
    EXPECT_DOUBLE_EQ(table.asFloat(0, "pressure"), RoundDigits(0.5 * SaturationVapourPressure(20), 1));
    EXPECT_EQ(table.asText(1, "label"), "Couche limite");
    EXPECT_NEAR(table.asFloat(1, "value"), 1 / 0.13, 1e-12);
    EXPECT_EQ(table.asText(2, "label"), QString("Béton"));
    EXPECT_DOUBLE_EQ(table.asFloat(2, "value"), 2.0);
    EXPECT_NEAR(table.asFloat(3, "depth"), 0.14, 1e-12);
    // The air layer shows its equivalent conductivity d / R.
    const double rAir = air->GetResistance(3, 0.04, 0.9, 0.9, 5);
    EXPECT_NEAR(table.asFloat(3, "value"), 0.04 / rAir, 1e-12);
    EXPECT_EQ(table.asText(5, "label"), QString("Extérieur"));
    EXPECT_NEAR(table.asFloat(5, "value"), 1 / 0.04, 1e-12);
    EXPECT_NEAR(table.asFloat(5, "depth"), 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(table.asFloat(5, "temperature"), -10);
}

TEST(MaterialsLook, ColourAndHatch)
{
    TMaterialList lib;
    TMaterial* m = Plain(lib, "m", Concrete, 0.35);
    TMaterial* comp = Composite(lib, "c", {{m, 0.35}});
    EXPECT_EQ(comp->GetConductivity(), 0.35);
    // A composite takes its colour and hatch from its equivalent conductivity: 0.35 and 0.36 fall
    // on either side of a band edge.
    EXPECT_EQ(comp->GetColor(), MaterialColor(7));
    EXPECT_EQ(comp->GetColor(), 0xD0D0D0u);
    EXPECT_EQ(comp->GetBrushStyle(), Qt::DiagCrossPattern);
    m->Conductivity = 0.36;
    EXPECT_EQ(comp->GetColor(), MaterialColor(12));
    EXPECT_EQ(comp->GetBrushStyle(), Qt::BDiagPattern);

    m->BackQBColor = 16;   // outside the table
    m->FillCStyle = -3;
    // A colour index outside the table falls back to index 0; an unknown group name gives colour
    // index 0.
    EXPECT_EQ(m->GetColor(), MaterialColor(0));
    EXPECT_EQ(m->GetBrushStyle(), Qt::FDiagPattern);
    EXPECT_EQ(GroupBackColorIndex("_Concrete"), 2);
    EXPECT_EQ(GroupFillStyle("_Vapour_B"), -2);
    EXPECT_EQ(GroupBackColorIndex("_Unknown"), 0);
}

// A saved project carries every material it is built of, however deep the
// composites nest.
TEST(MaterialsDef, CollectMaterialsAtAnyDepth)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "a", Concrete, 1);
    TMaterial* b = Plain(lib, "b", Concrete, 1);
    TMaterial* inner = Composite(lib, "inner", {{a, 0.1}});
    TMaterial* outer = Composite(lib, "outer", {{inner, 0.1}, {b, 0.1}});
    const auto collected = [](const TMaterialsDef& wall) {
        QList<QPair<QString, TMaterial*>> list;
        wall.CollectMaterials(list);
        QStringList ids;
        for (const auto& entry : list)
            ids.append(entry.first);
        return ids;
    };
    // Each composite's members are listed before the composite itself, in layer order, and repeats
    // are kept: b, then inner's a, inner, b, outer.
    EXPECT_EQ(collected(Wall({{b, 0.1}, {outer, 0.2}})), QStringList({"b", "a", "inner", "b", "outer"}));

    // A wall of "Mur double", which holds "Doublage", which holds "Panneau",
    // which holds the fibre: the fibre is carried too.
    TMaterial* fibre = Plain(lib, "fibre", MinIns, 0.036);
    TMaterial* panel = Composite(lib, "panneau", {{fibre, 0.08}, {a, 0.01}});
    TMaterial* lining = Composite(lib, "doublage", {{panel, 0.09}, {b, 0.0125}});
    TMaterial* wall = Composite(lib, "mur double", {{a, 0.2}, {lining, 0.1}});
    EXPECT_EQ(collected(Wall({{wall, 0.3}})),
              QStringList({"a", "fibre", "a", "panneau", "b", "doublage", "mur double"}));
    // A composite that comes back is listed again, not walked again.
    TMaterial* twice = Composite(lib, "twice", {{panel, 0.09}, {panel, 0.09}});
    // The second panneau is listed again without its fibre and a.
    EXPECT_EQ(collected(Wall({{twice, 0.2}})), QStringList({"fibre", "a", "panneau", "panneau", "twice"}));
}
