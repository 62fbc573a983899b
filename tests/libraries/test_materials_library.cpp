// The material library: lookups, groups, the project MATERIALS block, layer
// lists exchanged with elements and the construction editor.
#include "TestSupport.h"
#include "libraries/uComposites.h"
#include "uElementFile.h"
#include "libraries/uMaterials.h"
#include "uMemTable.h"
#include "uVariant.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

namespace {

TMaterial* Plain(TMaterialList& lib, const QString& id, const QString& name, double lambda,
                 double fixed = 0)
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    for (QString& n : m->names)
        n = name;
    m->idGroup = 2;
    m->Conductivity = lambda;
    m->FixedThickness = fixed;
    return lib.Add(std::move(m));
}

// Reads a MATERIALS block (the lines after "BEGIN MATERIALS").
void ReadBlock(TMaterialList& lib, const QStringList& lines, TMemTable* table = nullptr)
{
    TBlockReader reader(lines, 2, QStringLiteral("test.bld"));
    lib.ReadBlock(reader, table);
}

QStringList Block(const QString& id, const QStringList& keys)
{
    QStringList lines{QStringLiteral("  BEGIN ") + id};
    for (const QString& k : keys)
        lines.append(QStringLiteral("    ") + k);
    lines.append(QStringLiteral("  END"));
    return lines;
}

} // namespace

TEST(MaterialList, LookupsAndGroups)
{
    TMaterialList lib;
    TMaterial* m = Plain(lib, "{ABC-1}", "Béton armé", 2.3);
    m->OldName = "120";
    EXPECT_EQ(lib.FindMaterial(" {abc-1} "), m);
    EXPECT_EQ(lib.FindMaterial("béton ARMÉ"), m);
    EXPECT_EQ(lib.FindMaterial("nothing"), nullptr);
    EXPECT_EQ(lib.FindMaterial(""), nullptr);
    EXPECT_EQ(lib.FindByOldName(" 120"), m);
    EXPECT_EQ(lib.FindByOldName("0120"), nullptr);

    EXPECT_EQ(lib.GroupCount(), 19);
    EXPECT_EQ(lib.GetGroupKey(0), "_air");
    EXPECT_EQ(lib.GetGroupKey(18), "_Stone");
    EXPECT_EQ(lib.FindGroup("_COMPOSITE"), lib.CompositeGroup());
    EXPECT_EQ(lib.FindGroup("_mywalls"), lib.MyWallsGroup());
    EXPECT_EQ(lib.GroupIndex("_Foo"), 19);
    EXPECT_EQ(lib.GroupIndex("_foo"), 19);
    EXPECT_EQ(lib.GetGroupKey(20), QString());
    EXPECT_EQ(lib.FindGroup("_Bar"), -1);

    TMemTable groups;
    lib.FillGroupTable(groups);
    ASSERT_EQ(groups.rowCount(), 20);
    EXPECT_EQ(groups.asText(6, "GroupeName"), "_Min_Ins");
    EXPECT_EQ(groups.asInt(6, "idGroup"), 6);
}

// A material written to a project and read back into an empty library keeps
// every value; a composite comes back with its layers.
TEST(MaterialBlock, RoundTripIntoAnEmptyLibrary)
{
    TMaterialList source;
    TMaterial* m = Plain(source, "{11111111-2222-3333-4444-555555555555}", "x", 0.21, 0.03);
    m->names = QStringList({"Brique", "Ziegel", "Brick", "Mattone"});
    m->idGroup = source.GroupIndex("_Masonry");
    m->Reference = "SIA=279, p. 3";
    m->Density = 1100.5;
    m->Spec_Heat = 900.25;
    m->Mu_Min = 5;
    m->Mu_Max = 10.5;
    m->Emissivity = 0.93;
    m->En_Content = 2.5;
    m->Porosity = 0.125;
    m->Allwd_Moisture = 1e-7;
    m->BackQBColor = 12;
    m->FillCStyle = -4;
    m->Code1 = 11111111;
    m->Code2 = -3;
    auto comp = std::make_unique<TMaterial>(&source);
    comp->uqID = "{COMPOSITE-0001}";
    comp->names = QStringList({"Mur", "Wand", "Wall", ""});
    comp->idGroup = source.CompositeGroup();
    comp->Layers().emplace_back(m, 0.15);
    comp->Layers().emplace_back(m, 0.025);
    TMaterial* c = source.Add(std::move(comp));

    TBlockWriter w;
    m->WriteBlock(w);
    c->WriteBlock(w);
    w.WriteLine("END");
    EXPECT_TRUE(w.Lines().contains("    display-it=Mattone"));
    EXPECT_TRUE(w.Lines().contains("    UqNameList={11111111-2222-3333-4444-555555555555},"
                                   "{11111111-2222-3333-4444-555555555555}"));
    EXPECT_TRUE(w.Lines().contains("    Thickness=0.15,0.025"));

    TMaterialList target;
    TMemTable table;
    TMaterialList::DefineTableFields(table);
    ReadBlock(target, w.Lines(), &table);
    ASSERT_EQ(target.Count(), 2);
    TMaterial* r = target.FindMaterial(m->uqID);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->names, m->names);
    EXPECT_EQ(target.GetGroupKey(r->idGroup), "_Masonry");
    EXPECT_EQ(r->Reference, m->Reference);
    const double TMaterial::*values[] = {
        &TMaterial::FixedThickness, &TMaterial::Density,    &TMaterial::Conductivity,
        &TMaterial::Spec_Heat,      &TMaterial::Mu_Min,     &TMaterial::Mu_Max,
        &TMaterial::Emissivity,     &TMaterial::En_Content, &TMaterial::Porosity,
        &TMaterial::Allwd_Moisture,
    };
    for (auto field : values)
        EXPECT_EQ(r->*field, m->*field);
    EXPECT_EQ(r->BackQBColor, 12);
    EXPECT_EQ(r->FillCStyle, -4);
    EXPECT_EQ(r->Code1, 11111111);
    EXPECT_EQ(r->Code2, -3);
    EXPECT_EQ(r->SrcType, srcProject);
    EXPECT_FALSE(r->Locked);

    TMaterial* rc = target.FindMaterial("{composite-0001}");
    ASSERT_NE(rc, nullptr);
    ASSERT_EQ(rc->Layers().size(), 2u);
    EXPECT_EQ(rc->Layers()[0].Material, r);
    EXPECT_DOUBLE_EQ(rc->Layers()[1].Thickness, 0.025);
    EXPECT_DOUBLE_EQ(rc->FixedThickness, 0.175);
    EXPECT_EQ(rc->names[3], "Mur");   // a missing name takes the first one
    // Both are mirrored, the composite with its derived values.
    ASSERT_EQ(table.rowCount(), 2);
    const int row = table.findRowObject(rc);
    ASSERT_GE(row, 0);
    EXPECT_NEAR(table.asFloat(row, "Conductivity"), 0.21, 1e-12);
    EXPECT_EQ(table.asText(row, "Name_E"), "Wall");
    EXPECT_EQ(table.asText(row, "Name_I"), "Mur");
}

TEST(MaterialBlock, OldNumbersAndIdentities)
{
    TMaterialList lib;
    const QStringList block = Block("1600", {"GroupName=_Wood", "display-fr=Sapin", "Conductivity=0.13"})
        + Block("1200", {"GroupName=_Wood", "display-fr=Chêne", "Conductivity=0.18"})
        + Block("AB", {"display-fr=Inconnu", "Conductivity=1"}) + QStringList{"END"};
    ReadBlock(lib, block);
    ASSERT_EQ(lib.Count(), 3);

    TMaterial* young = lib.FindByOldName("1600");
    ASSERT_NE(young, nullptr);
    EXPECT_TRUE(young->uqID.startsWith('{'));
    EXPECT_EQ(young->uqID.size(), 38);
    EXPECT_FALSE(young->Locked);
    TMaterial* old = lib.FindMaterial("1200");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->OldName, "1200");
    EXPECT_TRUE(old->Locked);
    // A short identity that is not a number is kept as it stands.
    EXPECT_NE(lib.FindMaterial("AB"), nullptr);

    // Reading the same project again adds nothing: the number above 1550
    // finds the material made the first time.
    const QString firstGuid = young->uqID;
    ReadBlock(lib, block);
    ReadBlock(lib, block);
    EXPECT_EQ(lib.Count(), 3);
    EXPECT_EQ(lib.FindByOldName("1600")->uqID, firstGuid);
}

// The library copy of a material wins over the project's, except that a
// composite's layers are rebuilt from the project when they read whole.
TEST(MaterialBlock, LibraryCopyWinsButLayersFollowTheProject)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "{A}", "a", 1.0);
    TMaterial* b = Plain(lib, "{B}", "b", 0.5);
    auto comp = std::make_unique<TMaterial>(&lib);
    comp->uqID = "{C}";
    comp->Layers().emplace_back(a, 0.1);
    TMaterial* c = lib.Add(std::move(comp));

    ReadBlock(lib, Block("{A}", {"IsComposite=0", "Conductivity=9", "display-fr=autre"})
                       + Block("{C}", {"IsComposite=1", "UqNameList={B}, {A}", "Thickness=0.2, 0.05"})
                       + QStringList{"END"});
    EXPECT_EQ(lib.Count(), 3);
    EXPECT_EQ(a->Conductivity, 1.0);
    EXPECT_EQ(a->names[0], "a");
    ASSERT_EQ(c->Layers().size(), 2u);
    EXPECT_EQ(c->Layers()[0].Material, b);
    EXPECT_EQ(c->Layers()[1].Material, a);
    EXPECT_DOUBLE_EQ(c->Layers()[1].Thickness, 0.05);
    EXPECT_DOUBLE_EQ(c->FixedThickness, 0.25);
}

// Layers that do not read whole (a thickness that does not read, a decimal
// comma read as two thicknesses, a layer without thickness, a material no
// library gives, the composite itself) are never dropped or made 0 cm
// untold: each is given back with the file's two texts, the layers used and
// those that could not be taken. The library's composite keeps its layers;
// a new one takes those that read and stays out of the user's file.
TEST(MaterialBlock, LayersThatDoNotReadWholeAreGivenBack)
{
    struct Case {
        const char* ids;
        const char* thicknesses;
        const char* used;        // the new composite's layers
        const char* notTaken;    // the file's value after the two texts
    } cases[] = {
        {"{A}", "abc", "L:{A}*0", ""},
        {"{A}", "0,16", "L:{A}*0", ""},
        {"{A},{B}", "0.1", "L:{A}*0.1;{B}*0", ""},
        {"{A},{0BADF00D},{B}", "0.2,0.05,0.16", "L:{A}*0.2;{B}*0.16", ";{0BADF00D}*0.05"},
        {"{A},{N}", "0.2,0.03", "L:{A}*0.2", ";nouveau*0.03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids + std::string(" / ") + c.thicknesses);
        QTemporaryDir dir;
        TMaterialList lib;
        TMaterial* a = Plain(lib, "{A}", "a", 1.0);
        Plain(lib, "{B}", "b", 0.5);
        auto comp = std::make_unique<TMaterial>(&lib);
        comp->uqID = "{H}";
        comp->names = QStringList{"h", "h", "h", "h"};
        comp->Layers().emplace_back(a, 0.3);
        TMaterial* held = lib.Add(std::move(comp));
        QStringList copies;
        const QStringList layers{QStringLiteral("UqNameList=") + c.ids, QStringLiteral("Thickness=") + c.thicknesses};
        const QString idsH = QString::fromLatin1(c.ids).replace("{N}", "{H}");
        TBlockReader reader(Block("{N}", QStringList{"IsComposite=1", "display-fr=nouveau"} + layers)
                                + Block("{H}", {"IsComposite=1", "display-fr=h du fichier",
                                                QStringLiteral("UqNameList=") + idsH,
                                                QStringLiteral("Thickness=") + c.thicknesses})
                                + QStringList{"END"},
                            2, QStringLiteral("test.bld"));
        lib.ReadBlock(reader, nullptr, &copies);
        const TMaterial* fresh = lib.FindMaterial("{N}");
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->ValueText("Layers"), c.used);
        EXPECT_TRUE(fresh->HoldsUnreadValue);
        EXPECT_EQ(held->ValueText("Layers"), "L:{A}*0.3");
        const QString file = QStringLiteral("F:") + QUrl::toPercentEncoding(c.ids, "{}") + ';'
                             + QUrl::toPercentEncoding(c.thicknesses, "{}");
        const QString heldFile = QStringLiteral("F:") + QUrl::toPercentEncoding(idsH, "{}") + ';'
                                 + QUrl::toPercentEncoding(c.thicknesses, "{}");
        // {H} given itself as a layer is named by the name its file gives.
        const QString heldNotTaken = QString(c.notTaken).replace("nouveau", "h%20du%20fichier");
        QStringList expected{"Unread", "Material", "{N}", "", "nouveau", "Layers", file + c.notTaken, c.used,
                             "Unread", "Material", "{H}", "", "h du fichier", "Layers", heldFile + heldNotTaken,
                             "L:{A}*0.3"};
        EXPECT_EQ(copies, expected) << copies.join(u'|').toStdString();

        // Saved, the user's file holds the composite the library held, and
        // not the new one.
        lib.SaveCompositeFile(dir.filePath(QStringLiteral("compcust.cmt")), true);
        const QByteArray user = testsupport::ReadBytes(dir.filePath(QStringLiteral("compcust.cmt")));
        EXPECT_TRUE(user.contains("{H}"));
        EXPECT_FALSE(user.contains("{N}"));
    }
}

// What the library keeps in place of the project's values is given back
// value by value (the file's, the library's), with the library that holds
// the entry and the name the file gave it. A composite of the library takes
// the project's layers and gives back those it held; a plain material given
// as a composite stays plain; what agrees gives nothing.
TEST(MaterialBlock, LibraryCopyValuesThatDifferAreGivenBack)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "{A}", "a", 1.0);
    TMaterial* b = Plain(lib, "{B}", "b", 0.5);
    b->StandardFileEntry = true;
    b->SrcType = srcStandard;
    auto comp = std::make_unique<TMaterial>(&lib);
    comp->uqID = "{C}";
    comp->names = QStringList{"c", "c", "c", "c"};
    comp->Layers().emplace_back(a, 0.1);
    TMaterial* c = lib.Add(std::move(comp));
    auto agreed = std::make_unique<TMaterial>(&lib);
    agreed->uqID = "{D}";
    agreed->Layers().emplace_back(a, 0.1);
    lib.Add(std::move(agreed));

    QStringList copies;
    TBlockReader reader(Block("{A}", {"IsComposite=0", "Conductivity=9", "Density=0", "display-fr=autre"})
                            + Block("{b}", {"IsComposite=0", "Conductivity=0.50", "Mu_Min=0", "display-fr=B du fichier"})
                            + Block("{C}", {"IsComposite=1", "UqNameList={B},{A}", "Thickness=0.2,0.05",
                                            "display-fr=Mon mur"})
                            + Block("{D}", {"IsComposite=1", "UqNameList={A}", "Thickness=0.1"})
                            + Block("{B}", {"IsComposite=1", "UqNameList={A}", "Thickness=0.3"})
                            + QStringList{"END"},
                        2, QStringLiteral("test.bld"));
    lib.ReadBlock(reader, nullptr, &copies);
    EXPECT_EQ(copies, QStringList({"Copy", "Material", "{A}", "User", "autre", "Conductivity", "9", "1",   //
                                   "Layers", "Material", "{C}", "User", "Mon mur", "Layers", "L:{B}*0.2;{A}*0.05",
                                   "L:{A}*0.1",                                                           //
                                   "Copy", "Material", "{B}", "Standard", "", "Layers", "L:{A}*0.3", ""}))
        << copies.join(u'|').toStdString();
    // The project's layers are the composite's; the plain material stays one.
    ASSERT_EQ(c->Layers().size(), 2u);
    EXPECT_DOUBLE_EQ(c->Layers()[0].Thickness, 0.2);
    EXPECT_FALSE(b->IsComposite());
    EXPECT_DOUBLE_EQ(b->GetConductivity(), 0.5);
}

// A value of a sub-block that does not read (a decimal comma, a word, an
// empty value, "nan") is told: the library's value is kept for a material it
// holds, 0 is taken for a new one, which then stays out of the user's file.
TEST(MaterialBlock, ValuesThatDoNotReadAreGivenBackAndKeptFromTheUserFile)
{
    QTemporaryDir dir;
    TMaterialList lib;
    Plain(lib, "{A}", "a", 1.0)->Density = 1800;
    QStringList copies;
    TBlockReader reader(Block("{A}", {"IsComposite=0", "Density=1800,0", "Conductivity=1"})
                            + Block("{N}", {"IsComposite=0", "display-fr=neuf", "Density=lourd", "Conductivity=",
                                            "Spec_Heat=nan", "Mu_Min=5"})
                            + Block("{R}", {"IsComposite=0", "display-fr=lisible", "Density=1200", "Conductivity=0.5"})
                            + QStringList{"END"},
                        2, QStringLiteral("test.bld"));
    lib.ReadBlock(reader, nullptr, &copies);
    EXPECT_EQ(copies, QStringList({"Unread", "Material", "{A}", "", "", "Density", "1800,0", "1800",  //
                                   "Unread", "Material", "{N}", "", "neuf", "Density", "lourd", "0",        //
                                   "Unread", "Material", "{N}", "", "neuf", "Conductivity", "", "0",        //
                                   "Unread", "Material", "{N}", "", "neuf", "Spec_Heat", "nan", "0"}))
        << copies.join(u'|').toStdString();
    const TMaterial* fresh = lib.FindMaterial("{N}");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Density, 0);
    EXPECT_EQ(fresh->Mu_Min, 5);
    EXPECT_DOUBLE_EQ(lib.FindMaterial("{A}")->Density, 1800);
    TMemTable table;
    lib.FillTable(table);
    const QString file = dir.filePath(QStringLiteral("matcust.mt2"));
    ASSERT_TRUE(lib.SaveTableFile(table, file, true));
    const QByteArray user = testsupport::ReadBytes(file);
    EXPECT_TRUE(user.contains("{R}"));
    EXPECT_FALSE(user.contains("{N}"));
}

// A project cannot make composites contain each other: the layer that would
// close the cycle is left out and every derived value stays finite.
TEST(MaterialBlock, CompositeCyclesAreRefused)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "{A}", "a", 1.0);
    ReadBlock(lib, Block("{P}", {"IsComposite=1", "UqNameList={A}", "Thickness=0.1"})
                       + Block("{Q}", {"IsComposite=1", "UqNameList={P},{A}", "Thickness=0.1,0.1"})
                       + Block("{P}", {"IsComposite=1", "UqNameList={A},{Q},{P}", "Thickness=0.1,0.1,0.1"})
                       + QStringList{"END"});
    TMaterial* p = lib.FindMaterial("{P}");
    TMaterial* q = lib.FindMaterial("{Q}");
    ASSERT_TRUE(p && q);
    EXPECT_TRUE(q->Contains(p));
    EXPECT_FALSE(p->Contains(q));
    EXPECT_FALSE(p->Contains(p));
    EXPECT_EQ(p->Layers().size(), 1u);
    EXPECT_EQ(p->Layers()[0].Material, a);
    EXPECT_NEAR(q->GetConductivity(), 1.0, 1e-12);

    // Deleting a material takes its layers out of every composite.
    lib.Delete(lib.IndexOf(a));
    EXPECT_TRUE(p->Layers().empty());
    EXPECT_EQ(q->Layers().size(), 1u);
    EXPECT_EQ(lib.FindMaterial("{A}"), nullptr);
}

TEST(MaterialLayers, ExchangeWithElements)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "{A}", "a", 1.0);
    TMaterial* board = Plain(lib, "{F}", "board", 0.25, 0.0125);

    // Common index range only; a fixed-thickness material keeps its own.
    TMatSections s = lib.VariantsToMatSections(TextArray({"{A}", "{F}", "{A}"}), RealArray({0.2, 0.5}));
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].size(), 2u);
    EXPECT_DOUBLE_EQ(s[0][0].Thickness, 0.2);
    EXPECT_DOUBLE_EQ(s[0][1].Thickness, 0.0125);
    EXPECT_TRUE(lib.VariantsToMatSections(Variant::Null(), RealArray({0.1})).empty());
    EXPECT_TRUE(lib.VariantsToMatSections(Variant("{A}"), RealArray({0.1})).empty());

    TMatSections three{TMatSection{{a, 0.1}, {nullptr, 0.2}, {board, 0.3}}};
    Variant ids;
    Variant thicknesses;
    MatSectionsToVariants(three, ids, thicknesses);
    ASSERT_EQ(ids.count(), 2);
    EXPECT_EQ(ids.at(1).toText(), "{F}");
    EXPECT_DOUBLE_EQ(thicknesses.at(1).toReal(), 0.3);
    MatSectionsToVariants(TMatSections{}, ids, thicknesses);
    EXPECT_TRUE(ids.isNull());
    EXPECT_TRUE(thicknesses.isNull());

    TMaterialEditInfo info;
    info.Sections = CopyMatSections(three);
    EXPECT_EQ(info.Sections[0][2].Material, board);
    ClearMaterialEditInfo(info);
    EXPECT_TRUE(info.Sections.empty());

    EXPECT_EQ(LayersToText(TextArray({"{A}", "", "{F}"}), RealArray({0.1, 0.2})).section(';', 0, 0),
              "{A},{F}");
    EXPECT_EQ(LayersToText(Variant::Null(), RealArray({0.1})), QString());
}

TEST(MaterialLayers, StoreCompositeFromTheEditor)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "{A}", "a", 1.0);
    TMaterial* board = Plain(lib, "{F}", "board", 0.25, 0.0125);
    TMemTable layers;
    layers.addField("Thickness", TFieldType::Float);
    layers.setRowObject(layers.appendRow({Variant(20.0)}), a);
    layers.setRowObject(layers.appendRow({Variant(5.0)}), board);
    layers.appendRow({Variant(3.0)});   // a row without material
    TMemTable mirror;
    lib.FillTable(mirror);

    TMaterial* m = nullptr;
    TMaterial* stored = lib.StoreComposite("Mon mur", "ref", false, m, layers, &mirror);
    ASSERT_EQ(stored, m);
    EXPECT_EQ(lib.FindMaterial(m->uqID), m);
    EXPECT_EQ(m->idGroup, lib.MyWallsGroup());
    EXPECT_EQ(m->SrcType, srcUser);
    EXPECT_EQ(m->Code1, 11111111);
    EXPECT_EQ(m->names, QStringList({"Mon mur", "Mon mur", "Mon mur", "Mon mur"}));
    ASSERT_EQ(m->Layers().size(), 2u);
    EXPECT_DOUBLE_EQ(m->Layers()[0].Thickness, 0.2);
    EXPECT_DOUBLE_EQ(m->FixedThickness, 0.25);
    ASSERT_EQ(mirror.rowCount(), 3);

    // Storing again updates the same material and its row; a composite is
    // never stored inside itself.
    layers.setRowObject(layers.appendRow({Variant(1.0)}), m);
    lib.StoreComposite("Autre nom", "ref", false, m, layers, &mirror);
    EXPECT_EQ(lib.Count(), 3);
    EXPECT_EQ(m->Layers().size(), 2u);
    const int row = mirror.findRowObject(m);
    EXPECT_EQ(mirror.asText(row, "Name_F"), "Autre nom");
    EXPECT_EQ(mirror.asText(row, "name"), "Autre nom");
}
