// The layered construction of the items: layer U and heat capacity with the
// surface's heat-flow direction, the construction record of the editor,
// material references and the construction shared through a model.
#include "items_fixture.h"

#include "libraries/uComposites.h"
#include "libraries/uMaterials.h"
#include "uModels.h"
#include "uSBEMCustom.h"

namespace {

class ItemsConstructionTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        auto insulation = std::make_unique<TMaterial>(&library);
        insulation->uqID = QStringLiteral("{ISO}");
        insulation->OldName = QStringLiteral("1600");
        insulation->Conductivity = 0.04;
        insulation->Density = 20;
        insulation->Spec_Heat = 1400;
        library.Add(std::move(insulation));
        auto concrete = std::make_unique<TMaterial>(&library);
        concrete->uqID = QStringLiteral("{BET}");
        concrete->Conductivity = 1.8;
        concrete->Density = 2400;
        concrete->Spec_Heat = 1000;
        library.Add(std::move(concrete));
        SetEnvelopeLibraries(&library, &climates);
    }

    static void Layers(TElement* e, int typesIndex, int widthsIndex, const QStringList& ids,
                       std::initializer_list<double> widths)
    {
        e->SetValue(typesIndex, TextArray(ids), false, false, false);
        e->SetValue(widthsIndex, RealArray(widths), false, false, false);
    }

    TMaterialList library;
};

TEST_F(ItemsConstructionTest, LayerValuesFollowTheSurface)
{
    const QStringList ids = {QStringLiteral("{BET}"), QStringLiteral("{ISO}")};
    for (TElemEnveloppe* parent : std::initializer_list<TElemEnveloppe*>{roof, wall, floor}) {
        SCOPED_TRACE(parent->Name().toStdString());
        Layers(parent, TElemEnveloppe::piU_Element_Type, TElemEnveloppe::piU_Element_Width, ids, {0.2, 0.12});
        TElemItemPartSurf* s = PartSurf(parent, 4);
        Layers(s, TElemItemPartSurf::piU_Element_Type, TElemItemPartSurf::piU_Element_Width, ids, {0.2, 0.12});
        TElemItemDoor* d = Door(parent, 2, 1);
        Layers(d, TElemItemDoor::piU_Element_Type, TElemItemDoor::piU_Element_Width, ids, {0.2, 0.12});
        // The same layers under the same conditions give the surface's U.
        const double u = parent->ComputeLayerU();
        ASSERT_GT(u, 0);
        EXPECT_DOUBLE_EQ(s->ComputeLayerU(), u);
        EXPECT_DOUBLE_EQ(d->ComputeLayerU(), u);
        TMaterial* zeroSpecHeat = nullptr;
        const double cm = parent->ComputeLayerCm(zeroSpecHeat);
        EXPECT_DOUBLE_EQ(s->ComputeLayerCm(zeroSpecHeat), cm);

        // Fixed until the construction is switched to the layers.
        EXPECT_DOUBLE_EQ(s->GetUValue(), 0.3);
        EXPECT_DOUBLE_EQ(s->GetCmValue(), 50);
        s->SetU_Element_calculated(1, false, false, false);
        EXPECT_DOUBLE_EQ(s->GetUValue(), u);
        EXPECT_DOUBLE_EQ(s->UsedU(), u);
        EXPECT_DOUBLE_EQ(s->GetCmValue(), cm);
        EXPECT_DOUBLE_EQ(s->GetCm2Value(), cm);
        QStringList errors;
        EXPECT_EQ(s->Check(0, &errors), 0) << errors.join('\n').toStdString();
        delete s;
        delete d;
    }
    // The absorbing wall of the insulation: U only.
    TElemItemIsolatedWall* t = IsolatedWall(wall, 4);
    Layers(t, TElemItemIsolatedWall::piU_Element_Type, TElemItemIsolatedWall::piU_Element_Width, ids, {0.2, 0.12});
    t->SetU_Element_calculated(1, false, false, false);
    EXPECT_DOUBLE_EQ(t->GetUValue(), wall->ComputeLayerU());
}

// The materials found for a surface's layers are kept between calculations:
// every edit of the library, and a library put in its place, must reach them.
TEST_F(ItemsConstructionTest, LayerUFollowsEveryEditOfTheLibrary)
{
    // "{NEW}" is not in the library yet and no material is named "Wool".
    Layers(wall, TElemEnveloppe::piU_Element_Type, TElemEnveloppe::piU_Element_Width,
           {QStringLiteral("{BET}"), QStringLiteral("{NEW}"), QStringLiteral("Wool")}, {0.2, 0.1, 0.05});
    const double concreteOnly = wall->ComputeLayerU();
    ASSERT_GT(concreteOnly, 0);

    auto added = std::make_unique<TMaterial>(&library);
    added->uqID = QStringLiteral("{new}");   // letter case ignored
    added->Conductivity = 0.04;
    TMaterial* fresh = library.Add(std::move(added));
    const double withNew = wall->ComputeLayerU();
    EXPECT_LT(withNew, concreteOnly);

    library.ChangeMaterial(library.FindMaterial(QStringLiteral("{ISO}")),
                           [](TMaterial& m) { m.names = QStringList{QStringLiteral("Wool")}; });
    const double withWool = wall->ComputeLayerU();
    EXPECT_LT(withWool, withNew);

    library.Delete(library.IndexOf(fresh));
    const double woolOnly = wall->ComputeLayerU();
    EXPECT_GT(woolOnly, withWool);
    EXPECT_LT(woolOnly, concreteOnly);

    // Another library: the same identity "{BET}", nothing else.
    TMaterialList other;
    auto concrete = std::make_unique<TMaterial>(&other);
    concrete->uqID = QStringLiteral("{BET}");
    concrete->Conductivity = 1.8;
    other.Add(std::move(concrete));
    SetEnvelopeLibraries(&other, &climates);
    EXPECT_DOUBLE_EQ(wall->ComputeLayerU(), concreteOnly);
    SetEnvelopeLibraries(&library, &climates);
    EXPECT_DOUBLE_EQ(wall->ComputeLayerU(), woolOnly);
}

// A full pass looks the layers' materials up again: the materials kept from
// the last look-up, made stale here behind the library's back (two names
// swapped where no edit of the library is seen), are not taken.
TEST_F(ItemsConstructionTest, FullPassLooksTheLayersMaterialsUpAgain)
{
    TMaterial* wool = library.FindMaterial(QStringLiteral("{ISO}"));
    library.ChangeMaterial(wool, [](TMaterial& m) { m.names = QStringList{QStringLiteral("Laine")}; });
    auto added = std::make_unique<TMaterial>(&library);
    added->uqID = QStringLiteral("{ROC}");
    added->names = QStringList{QStringLiteral("Roche")};
    added->Conductivity = 0.08;
    TMaterial* rock = library.Add(std::move(added));
    Layers(wall, TElemEnveloppe::piU_Element_Type, TElemEnveloppe::piU_Element_Width,
           {QStringLiteral("{BET}"), QStringLiteral("Laine")}, {0.2, 0.12});
    const double kept = wall->ComputeLayerU();
    ASSERT_GT(kept, 0);
    wool->names = QStringList{QStringLiteral("Roche")};
    rock->names = QStringList{QStringLiteral("Laine")};
    ASSERT_EQ(wall->ComputeLayerU(), kept);
    const double full = [&] {
        const TFullPass fullPass(*wall);
        return wall->ComputeLayerU();
    }();
    EXPECT_GT(full, kept);
    // The library told of the edit gives the same.
    library.ChangeMaterial(rock, [](TMaterial&) {});
    EXPECT_EQ(wall->ComputeLayerU(), full);
}

// The U of a surface's layers outlives edits elsewhere in the project; an
// edit of anything it is worked out from, on the surface or on the model it
// inherits from, must reach it.
TEST_F(ItemsConstructionTest, LayerUFollowsEveryInputOfTheSurface)
{
    auto* model = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur type"))->Model());
    Layers(model, TElemEnveloppe::piU_Element_Type, TElemEnveloppe::piU_Element_Width,
           {QStringLiteral("{BET}"), QStringLiteral("{ISO}")}, {0.2, 0.12});
    ASSERT_TRUE(wall->AttachToModel(model));
    wall->SetU_Element_Type(Variant::Null(), true, false, false);
    wall->SetU_Element_Width(Variant::Null(), true, false, false);
    ASSERT_GT(wall->ComputeLayerU(), 0);

    const struct {
        const char* edit;
        std::function<void()> apply;
        bool movesU;
    } cases[] = {
        {"model's thicknesses", [&] { model->SetU_Element_Width(RealArray({0.2, 0.16}), false, false, false); }, true},
        {"model's materials",
         [&] { model->SetU_Element_Type(TextArray({QStringLiteral("{BET}"), QStringLiteral("{BET}")}), false, false, false); },
         true},
        {"own thicknesses", [&] { wall->SetU_Element_Width(RealArray({0.2, 0.05}), false, false, false); }, true},
        {"unrelated edit", [&] { wall->SetArea_B(25, false, false, false); }, false},
        {"ventilated", [&] { wall->SetVentilatedWall(1, false, false, false); }, true},
        {"against the ground", [&] { wall->SetAgainst_P(agGround, false, false, false); }, true},
        {"inner temperature", [&] { wall->SetU_Element_TempInt(18, false, false, false); }, false},
        {"outer temperature", [&] { wall->SetU_Element_TempExt(-5, false, false, false); }, false},
        {"inner humidity", [&] { wall->SetU_Element_HRInt(0.6, false, false, false); }, false},
        {"outer humidity", [&] { wall->SetU_Element_HRExt(0.8, false, false, false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const double before = wall->ComputeLayerU();
        c.apply();
        const double kept = wall->ComputeLayerU();
        const double fresh = [&] {
            const TFullPass fullPass(*wall);
            return wall->ComputeLayerU();
        }();
        EXPECT_EQ(kept, fresh);
        if (c.movesU) {
            EXPECT_NE(kept, before);
        }
    }
}

TEST_F(ItemsConstructionTest, EditorRecordRoundTrip)
{
    auto* box = Make<TElemItemStoreBox>(wall, QStringLiteral("B"));
    Layers(box, TElemItemStoreBox::piU_Element_Type, TElemItemStoreBox::piU_Element_Width,
           {QStringLiteral("{BET}"), QStringLiteral("{ISO}")}, {0.2, 0.05});
    box->SetU_Element_HRInt(0.4, false, false, false);
    box->SetU_Element_TempExt(-12, false, false, false);
    TMaterialEditInfo info;
    box->GetMaterialEditInfo(info);
    EXPECT_DOUBLE_EQ(info.RHi, 0.4);
    EXPECT_DOUBLE_EQ(info.RHe, 0.7);
    EXPECT_DOUBLE_EQ(info.Ti, 20);
    EXPECT_DOUBLE_EQ(info.Te, -12);

    auto* other = Make<TElemItemStoreBox>(wall, QStringLiteral("B2"));
    info.RHe = 0.8;
    info.Ti = 21;
    EXPECT_FALSE(other->Modified());
    other->SetMaterialEditInfo(info);
    EXPECT_TRUE(other->Modified());
    EXPECT_EQ(other->GetU_Element_Type(), box->GetU_Element_Type());
    EXPECT_EQ(other->GetU_Element_Width(), box->GetU_Element_Width());
    EXPECT_DOUBLE_EQ(other->GetU_Element_HRInt(), 0.4);
    EXPECT_DOUBLE_EQ(other->GetU_Element_HRExt(), 0.8);
    EXPECT_DOUBLE_EQ(other->GetU_Element_TempInt(), 21);
    EXPECT_DOUBLE_EQ(other->GetU_Element_TempExt(), -12);
}

TEST_F(ItemsConstructionTest, MaterialReferencesAndOldNumbers)
{
    TElemItemPartSurf* s = PartSurf(wall, 4);
    // Nothing stored: one empty identity and one thickness 0.
    EXPECT_EQ(s->GetU_Element_Type(), TextArray({QString()}));
    EXPECT_EQ(s->GetU_Element_Width(), RealArray({0}));
    struct Row {
        QStringList before;
        QStringList after;
    };
    const Row rows[] = {
        {{"1600", "1200"}, {"{ISO}", "1200"}},   // 1200 is no old number
        {{"abc", "1600"}, {"abc", "{ISO}"}},     // a short text that is no number stays
        {{"1700", "1600"}, {"1700", "{ISO}"}},   // unknown to the library
        {{"1600"}, {"1600"}},                    // a one-layer list is left as it is
        {{"1600", "016000"}, {"{ISO}", "016000"}},
    };
    for (const Row& r : rows) {
        s->SetU_Element_Type(TextArray(r.before), false, false, false);
        s->MigrateMaterialNames();
        EXPECT_EQ(s->GetU_Element_Type(), TextArray(r.after)) << r.before.join(',').toStdString();
        EXPECT_FALSE(s->Modified());
    }

    s->SetU_Element_Type(TextArray({"{BET}", "{ISO}"}), false, false, false);
    s->SetU_Element_Width(RealArray({0.2, 0.1}), false, false, false);
    QStringList names;
    s->CollectMaterialNames(names, true);
    EXPECT_TRUE(names.contains(QStringLiteral("{BET}")));
    EXPECT_TRUE(names.contains(QStringLiteral("{ISO}")));

    // Thicknesses inherited but not the materials: both become inherited.
    std::unique_ptr<TElemItemDoor> model(TElement::CreateModel<TElemItemDoor>(QStringLiteral("Modele")));
    auto* d = static_cast<TElemItemDoor*>(TElement::CreateFromModel(wall, model.get(), QStringLiteral("D")));
    d->SetU_Element_Type(TextArray({"1600", "1600"}), false, false, false);
    d->AfterLoadTree(TLoadContext());
    EXPECT_TRUE(d->Cell(TElemItemDoor::piU_Element_Type).Inherited);
    EXPECT_TRUE(d->Modified());
    delete d;
}

TEST_F(ItemsConstructionTest, InstancesOfAModelShareOneSBEMConstruction)
{
    std::unique_ptr<TElemItemDoor> model(TElement::CreateModel<TElemItemDoor>(QStringLiteral("Porte bois")));
    model->SetU_Value(1.6, false, false, false);
    auto* a = static_cast<TElemItemDoor*>(TElement::CreateFromModel(wall, model.get(), QStringLiteral("A")));
    auto* b = static_cast<TElemItemDoor*>(TElement::CreateFromModel(wall, model.get(), QStringLiteral("B")));
    a->SetArea_B(2, false, false, false);
    b->SetArea_B(3, false, false, false);
    QString name;
    a->GetConstructionModelName(name);
    EXPECT_EQ(name, QStringLiteral("Porte bois"));

    TSBEMDataWriterCustom writer;
    bool goOn = true;
    a->WriteSBEMObject(zone, writer, goOn);
    b->WriteSBEMObject(zone, writer, goOn);
    ASSERT_EQ(writer.Constructions().size(), 1);
    EXPECT_EQ(writer.Constructions().at(0).Name, QStringLiteral("Porte bois"));
    EXPECT_DOUBLE_EQ(writer.Constructions().at(0).U, 1.6);

    // An own U: the construction is the element's.
    b->SetU_Value(1.2, false, false, false);
    b->GetConstructionModelName(name);
    EXPECT_TRUE(name.isEmpty());
    delete a;
    delete b;
}

} // namespace
