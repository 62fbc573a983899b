// What lies beyond a surface: adjacency codes and categories, links and the
// adjacency they imply, the linkable lists, the absolute orientation, the
// repairs made after a project is read, material references.
#include "test_envelope_fixture.h"

#include "libraries/uMaterials.h"
#include "uElementFile.h"
#include "uHelpers.h"
#include "uModels.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace {

class EnvelopeAdjacencyTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        heated = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
        neighbour = Make<TElemZoneHeated>(building, QStringLiteral("Bureau"));
        sunspace = Make<TElemZoneSerre>(building, QStringLiteral("Serre"));
        skin = Make<TElemZoneDblSkin>(building, QStringLiteral("Double"));
        attic = Make<TElemZoneRoof>(building, QStringLiteral("Comble"));
        cellar = Make<TElemZoneBassment>(building, QStringLiteral("Cave"));
    }

    TElemEnvWalls* ReadWall(TElement* zone, const QStringList& keyLines, TElement* model = nullptr)
    {
        QStringList lines = keyLines;
        lines.append(QStringLiteral("END"));
        TBlockReader reader(lines, CurrentFileVersion);
        return static_cast<TElemEnvWalls*>(
            TElement::CreateFromFile(TElemEnvWalls::StaticClass(), zone, reader, model));
    }

    TElemZoneHeated* heated = nullptr;
    TElemZoneHeated* neighbour = nullptr;
    TElemZoneSerre* sunspace = nullptr;
    TElemZoneDblSkin* skin = nullptr;
    TElemZoneRoof* attic = nullptr;
    TElemZoneBassment* cellar = nullptr;
};

TEST_F(EnvelopeAdjacencyTest, CodeAndCategoryFollowTheAdjacencyKind)
{
    struct Row {
        int p;
        int s;
        TElement* link;
        double depth;
        int code;
        int category;
    };
    const Row rows[] = {
        {0, 0, nullptr, 0, 1, 1},       {1, 3, nullptr, 1.99, 2, 1},  {1, 0, nullptr, 2, 2, 2},
        {2, 0, nullptr, 0, 3, 2},       {2, 1, nullptr, 0, 4, 2},     {2, 2, nullptr, 0, 41, 2},
        {2, 3, nullptr, 0, 42, 2},      {2, 4, nullptr, 0, 43, 2},    {2, 5, nullptr, 0, 6, 2},
        {2, 6, nullptr, 0, 44, 2},      {2, 7, nullptr, 0, 45, 2},    {2, 8, nullptr, 0, 46, 2},
        {2, 9, nullptr, 0, 1, 2},       {2, -1, nullptr, 0, 1, 2},    {3, 0, nullptr, 0, 1, 2},
        {3, 0, neighbour, 0, 9, 3},     {3, 0, sunspace, 0, 81, 2},   {3, 0, skin, 0, 82, 2},
        {3, 0, attic, 0, 83, 2},        {3, 0, cellar, 0, 83, 2},     {4, 0, nullptr, 0, 9, 3},
        {7, 0, nullptr, 0, 1, 3},
    };
    for (const Row& r : rows) {
        TElemEnvWalls* w = Wall(heated, QStringLiteral("W"), 10, 0.3);
        if (r.link)
            w->SetLink(r.link);
        else {
            w->SetAgainst_P(r.p, false, false, false);
            w->SetAgainst_S(r.s, false, false, false);
        }
        w->SetDepth(r.depth, false, false, false);
        SCOPED_TRACE(testing::Message() << "P " << r.p << " S " << r.s << " depth " << r.depth);
        EXPECT_EQ(w->GetAgainst_P(), r.p);
        EXPECT_EQ(w->GetAdjacencyCode(), r.code);
        EXPECT_EQ(w->AdjacencyCategory(), r.category);
        delete w;
    }
    std::unique_ptr<TElement> model(TElement::CreateModel<TElemEnvWalls>(QStringLiteral("M")));
    static_cast<TElemEnvWalls*>(model.get())->SetAgainst_P(1, false, false, false);
    EXPECT_EQ(static_cast<TElemEnvWalls*>(model.get())->GetAdjacencyCode(), 1);
}

TEST_F(EnvelopeAdjacencyTest, SIACodesByKindAndCategory)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    wall->SetLink(neighbour);
    EXPECT_EQ(wall->SIACode(), QString());
    wall->SetLink(nullptr);
    wall->SetAgainst_P(2, false, false, false);
    wall->SetAgainst_S(7, false, false, false);
    EXPECT_EQ(wall->SIACode(), QStringLiteral("B2"));
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("F"));
    floor->SetAgainst_P(1, false, false, false);
    floor->SetDepth(1, false, false, false);
    EXPECT_EQ(floor->SIACode(), QStringLiteral("C1"));
    floor->SetDepth(3, false, false, false);
    EXPECT_EQ(floor->SIACode(), QStringLiteral("C2"));
    auto* roof = Make<TElemEnvRoof>(heated, QStringLiteral("R"));
    EXPECT_EQ(roof->SIACode(), QStringLiteral("A1"));
}

TEST_F(EnvelopeAdjacencyTest, LinkChangesDeriveTheAdjacency)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    wall->SetAgainst_P(2, false, false, false);
    wall->SetAgainst_S(5, false, false, false);
    wall->SetLink(sunspace);
    EXPECT_EQ(wall->GetAgainst_P(), 3);
    EXPECT_EQ(wall->GetAgainst_S(), 0);
    EXPECT_TRUE(wall->Modified());
    wall->SetLink(nullptr);
    EXPECT_EQ(wall->GetAgainst_P(), 0);
    EXPECT_EQ(wall->GetAgainst_S(), 0);

    // The zone going to the trash cuts the link: the wall becomes exterior.
    wall->SetLink(neighbour);
    neighbour->MoveToTrash();
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_EQ(wall->GetAgainst_P(), 0);

    // A ground wall linked to the floor at its foot stays against the ground.
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    wall->SetAgainst_P(1, false, false, false);
    wall->SetAgainst_S(3, false, false, false);
    wall->SetLink(floor);
    EXPECT_EQ(wall->GetAgainst_P(), 1);
    EXPECT_EQ(wall->GetAgainst_S(), 0);
    wall->SetLink(nullptr);
    EXPECT_EQ(wall->GetAgainst_P(), 1);

    // An element that is neither a zone nor a floor: ground and zone surfaces
    // become exterior, the others keep their kind.
    TElemEnvWalls* other = Wall(heated, QStringLiteral("Autre"), 5, 0.3);
    wall->SetLink(other);
    EXPECT_EQ(wall->GetAgainst_P(), 0);
    wall->SetAgainst_P(2, false, false, false);
    wall->SetAgainst_S(4, false, false, false);
    wall->SetLink(other);
    EXPECT_EQ(wall->GetAgainst_P(), 2);
    EXPECT_EQ(wall->GetAgainst_S(), 4);
}

TEST_F(EnvelopeAdjacencyTest, LinkableZonesAndFloors)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    auto* floor2 = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle2"));
    TElementNameList list;
    wall->ListLinkableZones(list);
    QStringList names;
    for (const auto& e : list)
        names.append(e.first);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bureau"), QStringLiteral("Serre"),
                                  QStringLiteral("Double"), QStringLiteral("Comble"),
                                  QStringLiteral("Cave")}));
    floor->ListLinkableFloors(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().second, floor2);
    EXPECT_TRUE(wall->CanLinkTo(sunspace));
    EXPECT_FALSE(wall->CanLinkTo(heated));
    EXPECT_TRUE(wall->CanLinkTo(floor));

    // A surface of an unheated zone links at most to a floor of its zone.
    TElemEnvWalls* cellarWall = Wall(cellar, QStringLiteral("CW"), 10, 0.3);
    auto* cellarFloor = Make<TElemEnvFloor>(cellar, QStringLiteral("CF"));
    cellarWall->ListLinkableZones(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(cellarWall->CanLinkTo(heated));
    EXPECT_TRUE(cellarWall->CanLinkTo(cellarFloor));
    EXPECT_FALSE(cellarWall->CanLinkTo(floor));
}

TEST_F(EnvelopeAdjacencyTest, AbsoluteOrientationTurnsWithTheBuilding)
{
    struct Row {
        double rotation, orientation, expected;
    };
    const Row rows[] = {{350, 20, 10},  {180, 180, 360}, {0, 400, 400}, {-30, 10, 340},
                        {10, -30, 340}, {90, 270, 360},  {720, 0, 360}, {-360, 0, 0}};
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    for (const Row& r : rows) {
        building->SetRotation(r.rotation, false, false, false);
        wall->SetOrientation(r.orientation, false, false, false);
        EXPECT_DOUBLE_EQ(wall->GetAbsoluteOrientation(), r.expected)
            << r.rotation << " + " << r.orientation;
    }
}

// ---- Load repairs ------------------------------------------------------------------------

TEST_F(EnvelopeAdjacencyTest, LinkByNameOnLoad)
{
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    Wall(heated, QStringLiteral("Voisin"), 5, 0.3);
    struct Row {
        const char* against;
        const char* name;
        int p;
        TElement* link;
        bool warned;
        bool checkFails;
    };
    const Row rows[] = {
        {"3", "Serre", 3, sunspace, false, false},   // resolved
        {"3", "Inconnue", 0, nullptr, true, true},    // no such element: exterior, said so
        {"3", " ", 0, nullptr, true, true},           // against a zone that lost its zone (an empty name)
        {"1", "Dalle", 1, floor, false, false},       // ground wall on its floor
        {"1", "Inconnue", 1, nullptr, true, false},   // stays against the ground
        {"1", "Voisin", 0, nullptr, true, true},      // a wall cannot be a ground link
        {"2", "Inconnue", 2, nullptr, true, false},   // unheated space keeps its kind
        {"0", "Serre", 0, nullptr, true, false},      // exterior naming a zone: the name is dropped
        {"0", "", 0, nullptr, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.against << " " << r.name);
        core.ClearWarnings();
        QStringList lines{QStringLiteral("Name = Mur"),
                          QStringLiteral("Against_P = ") + QLatin1String(r.against),
                          QStringLiteral("Area_B = 10")};
        if (*r.name)
            lines.append(QStringLiteral("elem_adj = ") + QString::fromLatin1(r.name).trimmed());
        TElemEnvWalls* wall = ReadWall(heated, lines);
        wall->AfterLoadTree(TLoadContext());
        EXPECT_EQ(wall->GetAgainst_P(), r.p);
        EXPECT_EQ(wall->Link(), r.link);
        EXPECT_EQ(!core.Warnings().isEmpty(), r.warned);
        QStringList errors;
        wall->Check(0, &errors);
        const bool lost = errors.join(QLatin1Char('\n')).contains(QStringLiteral(u"le calcul attend"));
        EXPECT_EQ(lost, r.checkFails) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(wall->Check(0, nullptr) != 0, r.checkFails);
        if (r.checkFails) {
            EXPECT_EQ(errors.first(),
                      *r.name != ' ' ? QStringLiteral(u"Mur (Logement)\u00a0: l'élément adjacent «\u00a0") + QLatin1String(r.name)
                                    + QStringLiteral(u"\u00a0» est introuvable\u00a0; le calcul attend que son adjacence soit choisie dans sa fenêtre")
                              : QStringLiteral(u"Mur (Logement)\u00a0: aucun élément adjacent n'est choisi\u00a0; le calcul attend que son adjacence soit choisie dans sa fenêtre"));
        }
        if (r.checkFails) {
            // Written again, the same adjacency keeps the message; another
            // one clears it, also when the user then sets exterior again.
            wall->SetAgainst_P(0, false, true, true);
            EXPECT_NE(wall->Check(0, nullptr), 0);
            wall->SetAgainst_P(agUnheated, false, true, true);
            wall->SetAgainst_P(agExterior, false, true, true);
            EXPECT_EQ(wall->Check(0, nullptr), 0);
        }
        delete wall;
    }
}

// A link name finds, among the elements of that name, one the surface may
// link to: a floor of its own zone against the ground, a zone against a
// zone; after a reading as after a restore from the trash.
TEST_F(EnvelopeAdjacencyTest, LinkNamesFindTheKindTheAdjacencyWants)
{
    auto* ownFloor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    auto* floorNamedLikeAZone = Make<TElemEnvFloor>(heated, QStringLiteral("Serre"));
    auto* otherFloor = Make<TElemEnvFloor>(neighbour, QStringLiteral("Dalle"));
    struct Row {
        TElement* zone;
        const char* against;
        const char* name;
        TElement* link;
        int p;
    };
    const Row rows[] = {
        {heated, "1", "Dalle", ownFloor, agGround},
        {neighbour, "1", "Dalle", otherFloor, agGround},   // not the first Dalle of the project
        {heated, "3", "Serre", sunspace, agZone},          // not the floor of that name
        {heated, "1", "Serre", floorNamedLikeAZone, agGround},
        {neighbour, "1", "Serre", nullptr, agExterior},    // a zone is no ground link
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.zone->Name().toStdString() << " " << r.against << " " << r.name);
        TElemEnvWalls* wall = ReadWall(r.zone, {QStringLiteral("Name = Mur"),
                                                QStringLiteral("Against_P = ") + QLatin1String(r.against),
                                                QStringLiteral("elem_adj = ") + QLatin1String(r.name)});
        wall->AfterLoadTree(TLoadContext());
        EXPECT_EQ(wall->Link(), r.link);
        EXPECT_EQ(wall->GetAgainst_P(), r.p);
        if (r.link) {
            wall->MoveToTrash();
            ASSERT_EQ(wall->Link(), nullptr);
            wall->RestoreFromTrash();
            EXPECT_EQ(wall->Link(), r.link) << "restored from the trash";
            EXPECT_EQ(wall->GetAgainst_P(), r.p);
        }
        delete wall;
    }
}

TEST_F(EnvelopeAdjacencyTest, AgainstAZoneWithoutLinkIsReported)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    wall->SetAgainst_P(3, false, false, false);
    QStringList errors;
    EXPECT_NE(wall->Check(0, &errors), 0);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Zone adjacente non choisie dans W (Logement)")});
    wall->SetLink(neighbour);
    EXPECT_EQ(wall->Check(0, nullptr), 0);
}

// A reading keeps the situation the file gives: inherited stays inherited
// (and follows the model afterwards), against a zone with the zone left for
// later stays so and asks for it, where a zone can be chosen and where only
// the model's situation puts it; only a surface that lost its zone (an empty
// name) is made exterior again. Written back, each reads the same.
TEST_F(EnvelopeAdjacencyTest, ReadingKeepsTheSituationTheFileGives)
{
    auto* exteriorModel = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur ext"))->Model());
    auto* zoneModel = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur zone"))->Model());
    zoneModel->SetAgainst_P(agZone, false, false, false);
    const QString noZone = QStringLiteral("Zone adjacente non choisie dans Mur (%1)");
    const QString noneToChoose = QStringLiteral(u"Mur (%1)\u00a0: contre zone, mais aucune zone ne peut être choisie pour cet "
                                                u"élément\u00a0; le calcul attend qu'une autre situation soit choisie dans sa fenêtre");
    const QString lost = QStringLiteral(u"Mur (%1)\u00a0: aucun élément adjacent n'est choisi\u00a0; le calcul attend que son "
                                        u"adjacence soit choisie dans sa fenêtre");
    struct Row {
        const char* what;
        TElement* zone;
        TElemEnvWalls* model;
        QStringList lines;
        int p;
        bool inherited;
        QString check;   // %1: the zone's name; empty: the check passes
    };
    const Row rows[] = {
        {"exterior, inherited", heated, exteriorModel, {QStringLiteral("Against_P = ."), QStringLiteral("Against_S = .")},
         agExterior, true, QString()},
        {"exterior, inherited, in the cellar", cellar, exteriorModel, {QStringLiteral("Against_P = .")}, agExterior, true,
         QString()},
        {"against a zone, none chosen", heated, nullptr, {QStringLiteral("Against_P = 3")}, agZone, false, noZone},
        {"against a zone, none chosen, inherited", heated, zoneModel, {QStringLiteral("Against_P = .")}, agZone, true,
         noZone},
        {"against a zone, inherited, in the cellar", cellar, zoneModel, {QStringLiteral("Against_P = .")}, agZone, true,
         noneToChoose},
        {"against a zone that it lost", heated, nullptr,
         {QStringLiteral("Against_P = 3"), QStringLiteral("elem_adj = ")}, agExterior, false, lost},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QStringList lines{QStringLiteral("Name = Mur"), QStringLiteral("Area_B = 10")};
        lines += r.lines;
        TElemEnvWalls* read = ReadWall(r.zone, lines, r.model);
        read->AfterLoadTree(TLoadContext());
        // Written and read back, it says the same.
        TElemEnvWalls* again = ReadWall(r.zone, BlockKeyLines(read), r.model);
        again->AfterLoadTree(TLoadContext());
        for (TElemEnvWalls* w : {read, again}) {
            EXPECT_EQ(w->GetAgainst_P(), r.p);
            EXPECT_EQ(w->Cell(TElemEnveloppe::piAgainst_P).Inherited, r.inherited);
            EXPECT_EQ(w->Link(), nullptr);
            QStringList errors;
            w->Check(0, &errors);
            EXPECT_EQ(errors.join(u'\n'), r.check.isEmpty() ? QString() : r.check.arg(r.zone->Name()));
        }
        delete read;
        delete again;
    }

    // After the reading, the model's situation reaches the instance again.
    TElemEnvWalls* wall = ReadWall(heated, {QStringLiteral("Name = Mur"), QStringLiteral("Against_P = .")}, exteriorModel);
    wall->AfterLoadTree(TLoadContext());
    exteriorModel->SetAgainst_P(agNeighbour, false, true, true);
    EXPECT_EQ(wall->GetAgainst_P(), agNeighbour);
    delete wall;
}

// An instance that follows its model keeps following it where no zone can be
// chosen for it (a surface of an unheated zone): the model set against a zone
// leaves it waiting, which the model names beforehand with the instances that
// will wait for their zone; set back, the model gives it back its situation.
TEST_F(EnvelopeAdjacencyTest, InstanceWhereNoZoneCanBeChosenFollowsItsModelBack)
{
    auto* m = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur type"))->Model());
    TElemEnvWalls* inCellar = Wall(cellar, QStringLiteral("Mur cave"), 10, 0.3);
    TElemEnvWalls* unlinked = Wall(heated, QStringLiteral("Mur"), 10, 0.3);
    TElemEnvWalls* linked = Wall(neighbour, QStringLiteral("Mur lié"), 10, 0.3);
    for (TElemEnvWalls* w : {inCellar, unlinked, linked})
        ASSERT_TRUE(w->AttachToModel(m));
    m->SetAgainst_P(agZone, false, true, true);
    linked->SetLink(heated);
    m->SetAgainst_P(agExterior, false, true, true);
    ASSERT_EQ(linked->Link(), nullptr);

    EXPECT_EQ(m->InstancesLeftWaiting(agZone), (QList<TElemEnveloppe*>{inCellar, unlinked, linked}));
    EXPECT_EQ(m->InstancesLeftWaiting(agUnheated), QList<TElemEnveloppe*>{});
    m->SetAgainst_P(agZone, false, true, true);
    linked->SetLink(heated);
    EXPECT_EQ(m->InstancesLeftWaiting(agZone), QList<TElemEnveloppe*>{}) << "already against a zone";
    for (TElemEnvWalls* w : {inCellar, unlinked}) {
        EXPECT_EQ(w->GetAgainst_P(), agZone);
        EXPECT_TRUE(w->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        EXPECT_TRUE(w->AwaitsAdjacency());
    }

    m->SetAgainst_P(agExterior, false, true, true);
    for (TElemEnvWalls* w : {inCellar, unlinked, linked}) {
        EXPECT_EQ(w->GetAgainst_P(), agExterior);
        EXPECT_TRUE(w->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        EXPECT_FALSE(w->AwaitsAdjacency());
    }
    for (TElemEnvWalls* w : {inCellar, unlinked, linked})
        delete w;
}

TEST_F(EnvelopeAdjacencyTest, LegacyKeysOnLoad)
{
    auto* room = Make<TElemZoneNotHeated>(building, QStringLiteral("Local"));
    room->SetArea_B(80, false, false, false);
    room->SetVolume_net(200, false, false, false);
    TElemEnvWalls* wall = ReadWall(room, {QStringLiteral("Name = Ancien"),
                                          QStringLiteral("against = _Cbl_is"),
                                          QStringLiteral("g_area = 12.5"),
                                          QStringLiteral("AIR_CHANGE_DAY = 0.5"),
                                          QStringLiteral("air_change_night = x"),
                                          QStringLiteral("air_change_min = 0.25")});
    wall->AfterLoadTree(TLoadContext());
    EXPECT_EQ(wall->GetAgainst_P(), 2);
    EXPECT_EQ(wall->GetAgainst_S(), 4);
    EXPECT_DOUBLE_EQ(wall->GetArea_B(), 12.5);
    EXPECT_DOUBLE_EQ(wall->GetSAir_Change_Day(), 1.25);
    EXPECT_DOUBLE_EQ(wall->GetSAir_Change_Min(), 0.625);
    EXPECT_DOUBLE_EQ(wall->GetSAir_Change_Night(), 0);   // unreadable: 0, not converted
    EXPECT_FALSE(wall->Modified());

    // In a heated zone: its floor area (100 m2) and net volume (0.8 x 312.5).
    heated->SetALevelsArea_B(RealArray({60, 40}), false, false, false);
    heated->SetAlevelsHeight(RealArray({3.125, 3.125}), false, false, false);
    TElemEnvWalls* heatedWall = ReadWall(heated, {QStringLiteral("Name = Ancien2"),
                                                  QStringLiteral("air_change_day = 0.5")});
    heatedWall->AfterLoadTree(TLoadContext());
    EXPECT_DOUBLE_EQ(heatedWall->GetSAir_Change_Day(), 1.25);
    // Without a floor area nothing is converted.
    heated->SetALevelsArea_B(RealArray({0}), false, false, false);
    TElemEnvWalls* bare = ReadWall(heated, {QStringLiteral("Name = Ancien3"),
                                            QStringLiteral("air_change_day = 0.5")});
    bare->AfterLoadTree(TLoadContext());
    EXPECT_DOUBLE_EQ(bare->GetSAir_Change_Day(), 0);
}

// The calculation reads an own layer list under inherited widths as it
// stands: the file keeps it so, and so does the reader.
TEST_F(EnvelopeAdjacencyTest, HalfInheritedLayerListStaysAsTheFileSays)
{
    std::unique_ptr<TElement> model(TElement::CreateModel<TElemEnvWalls>(QStringLiteral("Modele")));
    TElemEnvWalls* wall = ReadWall(heated, {QStringLiteral("Name = Mur"),
                                            QStringLiteral("U_Element_Width = ."),
                                            QStringLiteral("U_Element_Type = a,b")},
                                   model.get());
    ASSERT_EQ(wall->Model(), model.get());
    wall->AfterLoadTree(TLoadContext());
    EXPECT_FALSE(wall->Cell(TElemEnveloppe::piU_Element_Type).Inherited);
    EXPECT_TRUE(wall->Cell(TElemEnveloppe::piU_Element_Width).Inherited);
    EXPECT_EQ(TextArrayText(wall->GetU_Element_Type()), QStringLiteral("a,b"));
    EXPECT_FALSE(wall->Modified());
    delete wall;
}

// The link goes with the adjacency it implies: whatever sets Against_P to
// another kind, directly or through the model, cuts a link that no longer
// fits, as the file would on the next load.
TEST_F(EnvelopeAdjacencyTest, AdjacencySetAwayFromTheLinkCutsIt)
{
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    struct Row {
        const char* what;
        TElement* link;
        int against;
        int p;
        bool linked;
    };
    const Row rows[] = {
        {"zone, set exterior", neighbour, agExterior, agExterior, false},
        {"zone, set unheated space", cellar, agUnheated, agUnheated, false},
        {"zone, set neighbour building", neighbour, agNeighbour, agNeighbour, false},
        {"zone, set ground", attic, agGround, agGround, false},
        {"zone, set zone again", sunspace, agZone, agZone, true},
        {"floor, set exterior", floor, agExterior, agExterior, false},
        {"floor, set zone", floor, agZone, agZone, false},
        {"floor, set ground again", floor, agGround, agGround, true},
    };
    // However the value is written: the typed setter, the generic write of
    // a property, a copy of another surface's properties.
    const std::pair<const char*, std::function<void(TElemEnvWalls*, int)>> writes[] = {
        {"typed setter", [](TElemEnvWalls* w, int k) { w->SetAgainst_P(k, false, true, true); }},
        {"generic write",
         [](TElemEnvWalls* w, int k) { w->SetValue(TElemEnveloppe::piAgainst_P, Variant(k), false, true, true); }},
        {"copied properties",
         [this](TElemEnvWalls* w, int k) {
             std::unique_ptr<TElemEnvWalls> source(Wall(heated, QStringLiteral("S"), 10, 0.3));
             source->SetAgainst_P(k, false, true, true);
             source->CopyPropertiesTo(w);
         }},
    };
    for (const auto& [how, write] : writes)
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(how) + ", " + r.what);
            TElemEnvWalls* w = Wall(heated, QStringLiteral("W"), 10, 0.3);
            w->SetLink(r.link);
            write(w, r.against);
            EXPECT_EQ(w->GetAgainst_P(), r.p);
            EXPECT_EQ(w->Link(), r.linked ? r.link : nullptr);
            EXPECT_EQ(r.link->Referrers().contains(w), r.linked);
            // Against a zone with none chosen, the calculation waits for it.
            EXPECT_EQ(w->Check(0, nullptr) != 0, r.p == agZone && !r.linked);
            delete w;
        }

    // Through the model: the instances that inherit the adjacency follow.
    std::unique_ptr<TElement> model(TElement::CreateModel<TElemEnvWalls>(QStringLiteral("Modele")));
    auto* m = static_cast<TElemEnvWalls*>(model.get());
    m->SetAgainst_P(agZone, false, true, true);
    EXPECT_EQ(m->GetAgainst_P(), agZone) << "a model keeps its adjacency";
    TElemEnvWalls* inherits = Wall(heated, QStringLiteral("I"), 10, 0.3);
    inherits->SetLink(neighbour);
    ASSERT_TRUE(inherits->AttachToModel(m));
    EXPECT_TRUE(inherits->Cell(TElemEnveloppe::piAgainst_P).Inherited);
    EXPECT_EQ(inherits->Link(), neighbour) << "the model's adjacency fits the link";
    TElemEnvWalls* own = Wall(heated, QStringLiteral("O"), 10, 0.3);
    own->SetLink(sunspace);
    ASSERT_TRUE(own->AttachToModel(m));
    own->SetAgainst_P(agZone, false, true, true);
    m->SetAgainst_P(agExterior, false, true, true);
    EXPECT_EQ(inherits->Link(), nullptr);
    EXPECT_EQ(inherits->GetAgainst_P(), agExterior);
    EXPECT_FALSE(neighbour->Referrers().contains(inherits));
    EXPECT_EQ(own->Link(), sunspace) << "an own adjacency stays";
    delete inherits;
    delete own;
}

// A copy (a duplicate, a drop into another zone, a new instance of a model)
// keeps the link when it can reach the same element; a copy against a zone
// that cannot is put against the exterior at once, with the check.
TEST_F(EnvelopeAdjacencyTest, CopiesKeepTheirLinkOrBecomeExteriorSayingSo)
{
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    floor->SetArea_B(20, false, false, false);
    floor->SetLink(cellar);
    const QString lost = QStringLiteral(u"%1 (Cave)\u00a0: aucun élément adjacent n'est choisi\u00a0; le calcul attend que son adjacence soit choisie dans sa fenêtre");

    TElement* same = floor->Duplicate(heated);
    EXPECT_EQ(same->Link(), cellar);
    EXPECT_EQ(static_cast<TElemEnvFloor*>(same)->GetAgainst_P(), agZone);
    TElement* other = floor->Duplicate(neighbour);
    EXPECT_EQ(other->Link(), cellar) << "another heated zone reaches the cellar too";

    auto* inCellar = static_cast<TElemEnvFloor*>(floor->Duplicate(cellar));
    EXPECT_EQ(inCellar->Link(), nullptr);
    EXPECT_EQ(inCellar->GetAgainst_P(), agExterior);
    QStringList errors;
    EXPECT_NE(inCellar->Check(0, &errors), 0);
    EXPECT_TRUE(errors.contains(lost.arg(inCellar->Name()))) << errors.join(u'\n').toStdString();

    // Written and read back, the surface says the same.
    const QStringList lines = BlockKeyLines(inCellar);
    EXPECT_TRUE(lines.contains(QStringLiteral("  Against_P        = 3")));
    QStringList withEnd = lines;
    withEnd.append(QStringLiteral("END"));
    TBlockReader reader(withEnd, CurrentFileVersion);
    auto* reread = static_cast<TElemEnvFloor*>(
        TElement::CreateFromFile(TElemEnvFloor::StaticClass(), cellar, reader, nullptr));
    reread->AfterLoadTree(TLoadContext());
    EXPECT_EQ(reread->GetAgainst_P(), agExterior);
    errors.clear();
    reread->Check(0, &errors);
    EXPECT_TRUE(errors.contains(lost.arg(reread->Name()))) << errors.join(u'\n').toStdString();

    // A model holds no link; a new instance follows its model against a
    // zone and waits for its own zone to be chosen, as the check says.
    std::unique_ptr<TElement> model(TElement::CreateModelFrom(floor));
    EXPECT_EQ(model->Link(), nullptr);
    EXPECT_EQ(static_cast<TElemEnvFloor*>(model.get())->GetAgainst_P(), agZone);
    auto* instance = static_cast<TElemEnvFloor*>(TElement::CreateFromModel(heated, model.get(), QString()));
    EXPECT_EQ(instance->GetAgainst_P(), agZone);
    EXPECT_EQ(instance->Link(), nullptr);
    EXPECT_TRUE(instance->Cell(TElemEnveloppe::piAgainst_P).Inherited);
    errors.clear();
    EXPECT_NE(instance->Check(0, &errors), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("Zone adjacente non choisie dans %1 (Logement)").arg(instance->Name())))
        << errors.join(u'\n').toStdString();
    // The element the model is made of keeps its link under the model.
    ASSERT_TRUE(floor->AttachToModel(model.get()));
    EXPECT_EQ(floor->Link(), cellar);
    EXPECT_EQ(floor->GetAgainst_P(), agZone);
    delete instance;
    floor->DetachFromModel();
}

// A model's adjacency reaches the instances that follow it; against a zone,
// each instance keeps or chooses its own zone and still follows the model,
// through a save and a reload too. The model says beforehand whose links a
// change would cut.
TEST_F(EnvelopeAdjacencyTest, ModelAgainstAZoneLeavesEachInstanceItsZone)
{
    TElement* model = core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur type"))->Model();
    auto* m = static_cast<TElemEnvWalls*>(model);
    m->SetAgainst_P(agZone, false, true, true);
    TElemEnvWalls* linked = Wall(heated, QStringLiteral("A"), 10, 0.3);
    linked->SetLink(sunspace);
    ASSERT_TRUE(linked->AttachToModel(m));
    TElemEnvWalls* unlinked = Wall(neighbour, QStringLiteral("B"), 10, 0.3);
    ASSERT_TRUE(unlinked->AttachToModel(m));
    TElemEnvWalls* own = Wall(heated, QStringLiteral("C"), 10, 0.3);
    ASSERT_TRUE(own->AttachToModel(m));
    own->SetLink(neighbour);
    own->SetAgainst_P(agZone, false, true, true);
    const auto inherits = [](TElemEnvWalls* w) { return w->Cell(TElemEnveloppe::piAgainst_P).Inherited; };
    EXPECT_EQ(linked->Link(), sunspace);
    EXPECT_EQ(unlinked->GetAgainst_P(), agZone);
    EXPECT_TRUE(inherits(unlinked));
    EXPECT_TRUE(unlinked->AwaitsAdjacency());

    // What each change of the model would cut: the followers' links only.
    using Cut = QList<QPair<TElemEnveloppe*, TElement*>>;
    EXPECT_EQ(m->LinksCutByAdjacency(agExterior), (Cut{{linked, sunspace}}));
    EXPECT_EQ(m->LinksCutByAdjacency(agZone), Cut{});
    EXPECT_EQ(linked->LinksCutByAdjacency(agExterior), Cut{}) << "only a model answers";

    m->SetAgainst_P(agExterior, false, true, true);
    EXPECT_EQ(linked->Link(), nullptr);
    EXPECT_EQ(linked->GetAgainst_P(), agExterior);
    EXPECT_FALSE(unlinked->AwaitsAdjacency());
    EXPECT_EQ(own->Link(), neighbour);

    // Taken back on the model: each picks its zone and keeps following.
    m->SetAgainst_P(agZone, false, true, true);
    for (TElemEnvWalls* w : {linked, unlinked}) {
        EXPECT_EQ(w->GetAgainst_P(), agZone);
        EXPECT_EQ(w->Link(), nullptr) << "no zone is chosen for it";
        EXPECT_TRUE(inherits(w));
        EXPECT_TRUE(w->AwaitsAdjacency());
    }
    linked->SetLink(attic);
    EXPECT_TRUE(inherits(linked));
    EXPECT_FALSE(linked->AwaitsAdjacency());

    // Written and read back, the instance without its zone still follows.
    TElemEnvWalls* reread = ReadWall(neighbour, BlockKeyLines(unlinked), m);
    reread->AfterLoadTree(TLoadContext());
    EXPECT_EQ(reread->GetAgainst_P(), agZone);
    EXPECT_TRUE(inherits(reread));
    QStringList errors;
    reread->Check(0, &errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("Zone adjacente non choisie dans B (Bureau)")))
        << errors.join(u'\n').toStdString();
    for (TElement* w : {static_cast<TElement*>(linked), static_cast<TElement*>(unlinked),
                        static_cast<TElement*>(own), static_cast<TElement*>(reread)})
        delete w;
}

// A model against the ground set against a zone: its instances linked to
// the floor at their foot lose that link, as the question says, and keep
// following the model against a zone, waiting for their zone; the model's
// next change reaches them.
TEST_F(EnvelopeAdjacencyTest, GroundModelSetAgainstAZoneKeepsItsFloorLinkedWallsFollowing)
{
    auto* m = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur enterré"))->Model());
    m->SetAgainst_P(agGround, false, true, true);
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    auto* wall = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(heated, m, QStringLiteral("Mur")));
    wall->SetLink(floor);
    const auto inherits = [&] { return wall->Cell(TElemEnveloppe::piAgainst_P).Inherited; };
    ASSERT_TRUE(inherits());
    ASSERT_EQ(wall->GetAgainst_P(), agGround);

    using Cut = QList<QPair<TElemEnveloppe*, TElement*>>;
    EXPECT_EQ(m->LinksCutByAdjacency(agZone), (Cut{{wall, floor}}));
    EXPECT_EQ(m->InstancesLeftWaiting(agZone), QList<TElemEnveloppe*>{wall});

    m->SetAgainst_P(agZone, false, true, true);
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_FALSE(floor->Referrers().contains(wall));
    EXPECT_EQ(wall->GetAgainst_P(), agZone);
    EXPECT_TRUE(inherits()) << "it still follows its model";
    QStringList errors;
    EXPECT_NE(wall->Check(0, &errors), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("Zone adjacente non choisie dans Mur (Logement)")))
        << errors.join(u'\n').toStdString();

    m->SetAgainst_P(agNeighbour, false, true, true);
    EXPECT_EQ(wall->GetAgainst_P(), agNeighbour);
    EXPECT_TRUE(inherits());
    EXPECT_FALSE(wall->AwaitsAdjacency());
}

// A zone gone for good (deleted from the trash, or deleted at once): the
// walls that waited for it exterior take again what they held before the
// cut, against a zone, and wait for their zone to be chosen; the one that
// followed its model follows it again, the one whose situation was its own
// keeps it own.
TEST_F(EnvelopeAdjacencyTest, ZoneGoneForGoodGivesItsWallsBackTheirSituation)
{
    auto* m = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur mitoyen"))->Model());
    m->SetAgainst_P(agZone, false, true, true);
    const std::pair<const char*, std::function<void(TElement*)>> ways[] = {
        {"deleted from the trash", [](TElement* z) { z->MoveToTrash(); z->DeleteFromTrash(); }},
        {"deleted", [](TElement* z) { z->Delete(); }},
    };
    for (const auto& [how, remove] : ways) {
        SCOPED_TRACE(how);
        auto* gone = Make<TElemZoneHeated>(building, QStringLiteral("Voisin"));
        auto* follows = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(heated, m, QStringLiteral("Suit")));
        follows->SetLink(gone);
        auto* own = Wall(heated, QStringLiteral("Propre"), 10, 0.3);
        own->SetLink(gone);
        ASSERT_TRUE(follows->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        ASSERT_FALSE(own->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        if (std::string(how) == "deleted from the trash") {
            gone->MoveToTrash();
            for (TElemEnvWalls* w : {follows, own}) {
                EXPECT_EQ(w->GetAgainst_P(), agExterior) << "exterior until the restore";
                EXPECT_EQ(w->AdjacencyOnceLinkGone(), agZone);
            }
            gone->RestoreFromTrash();
        }
        building->ClearModifiedTree();
        remove(gone);
        for (TElemEnvWalls* w : {follows, own}) {
            SCOPED_TRACE(w->Name().toStdString());
            EXPECT_EQ(w->GetAgainst_P(), agZone);
            EXPECT_EQ(w->Link(), nullptr);
            EXPECT_EQ(w->LinkToRestore(), nullptr);
            EXPECT_TRUE(w->Modified()) << "the project is changed";
            QStringList errors;
            EXPECT_NE(w->Check(0, &errors), 0);
            EXPECT_TRUE(errors.contains(QStringLiteral("Zone adjacente non choisie dans %1 (Logement)").arg(w->Name())))
                << errors.join(u'\n').toStdString();
        }
        EXPECT_TRUE(follows->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        EXPECT_FALSE(own->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        m->SetAgainst_P(agExterior, false, true, true);
        EXPECT_EQ(follows->GetAgainst_P(), agExterior) << "the model's next change reaches it";
        EXPECT_EQ(own->GetAgainst_P(), agZone);
        m->SetAgainst_P(agZone, false, true, true);
        delete follows;
        delete own;
    }
}

// A ground wall that waits for its floor in the trash, bound to a model
// against a zone: a floor is never its zone, so it waits for nothing and
// its check says that no zone is chosen, before and after the restore.
TEST_F(EnvelopeAdjacencyTest, GroundWallWaitingForItsFloorBoundAgainstAZoneAsksForItsZone)
{
    TElement* model = core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur type"))->Model();
    static_cast<TElemEnvWalls*>(model)->SetAgainst_P(agZone, false, true, true);
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("Mur enterré"), 10, 0.3);
    wall->SetAgainst_P(agGround, false, true, true);
    wall->SetLink(floor);
    floor->MoveToTrash();
    ASSERT_EQ(wall->LinkToRestore(), floor);
    ASSERT_TRUE(wall->AttachToModel(model));
    const QString noZone = QStringLiteral("Zone adjacente non choisie dans Mur enterré (Logement)");
    for (const char* when : {"floor in the trash", "floor restored"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(wall->GetAgainst_P(), agZone);
        EXPECT_EQ(wall->Link(), nullptr);
        EXPECT_EQ(wall->LinkToRestore(), nullptr);
        QStringList errors;
        EXPECT_NE(wall->Check(0, &errors), 0);
        EXPECT_TRUE(errors.contains(noZone)) << errors.join(u'\n').toStdString();
        floor->RestoreFromTrash();
    }
}

// A surface the reader made exterior for a name it did not find writes that
// name again: the next load repeats the repair and its message.
TEST_F(EnvelopeAdjacencyTest, UnresolvedLinkNameIsWrittenAgain)
{
    TElemEnvWalls* wall = ReadWall(heated, {QStringLiteral("Name = Mur"), QStringLiteral("Against_P = 3"),
                                            QStringLiteral("elem_adj = Disparue")});
    wall->AfterLoadTree(TLoadContext());
    ASSERT_EQ(wall->GetAgainst_P(), agExterior);
    const QStringList lines = BlockKeyLines(wall);
    EXPECT_TRUE(lines.contains(QStringLiteral("  elem_adj         = Disparue")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Against_P        = 0")));
    TElemEnvWalls* again = ReadWall(heated, lines);
    again->AfterLoadTree(TLoadContext());
    QStringList errors;
    again->Check(0, &errors);
    EXPECT_TRUE(errors.contains(QStringLiteral(u"Mur (Logement)\u00a0: l'élément adjacent «\u00a0Disparue\u00a0» est introuvable\u00a0; le calcul attend que son adjacence soit choisie dans sa fenêtre")))
        << errors.join(u'\n').toStdString();
    // Set to another adjacency and back, the surface writes no name.
    again->SetAgainst_P(agUnheated, false, true, true);
    again->SetAgainst_P(agExterior, false, true, true);
    EXPECT_FALSE(BlockKeyLines(again).join(u'\n').contains(QStringLiteral("elem_adj")));
    delete wall;
    delete again;
}

// An instance that follows its model against a zone and whose file names a
// zone that is not there keeps following the model: the lost link is told
// and the calculation waits, through a save and a reading. Leaving its model
// (a detach, the model deleted) it is what an own situation whose link was
// lost is: exterior, still waiting, the name kept. The model's situation
// chosen anew is its choice too.
TEST_F(EnvelopeAdjacencyTest, LeavingItsModelKeepsTheLostLink)
{
    const QString lost = QStringLiteral(u"Mur (Logement)\u00a0: l'élément adjacent «\u00a0Disparue\u00a0» est introuvable\u00a0; le calcul attend que son adjacence soit choisie dans sa fenêtre");
    const QStringList file = {QStringLiteral("Name = Mur"), QStringLiteral("Against_P = ."),
                              QStringLiteral("elem_adj = Disparue")};
    enum Leaves { Detached, ModelDeleted, ModelExterior };
    for (const Leaves leaves : {Detached, ModelDeleted, ModelExterior}) {
        SCOPED_TRACE(leaves == Detached ? "detached" : leaves == ModelDeleted ? "the model deleted"
                                                                              : "the model set exterior");
        TElement* model = core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur type"))->Model();
        static_cast<TElemEnvWalls*>(model)->SetAgainst_P(agZone, false, false, false);
        TElemEnvWalls* wall = nullptr;
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "written and read again" : "read");
            core.ClearWarnings();
            TElemEnvWalls* read = ReadWall(heated, again ? BlockKeyLines(wall) : file, model);
            read->AfterLoadTree(TLoadContext());
            delete wall;
            wall = read;
            EXPECT_EQ(wall->GetAgainst_P(), agZone);
            EXPECT_TRUE(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited) << "the repair keeps what it inherits";
            EXPECT_EQ(wall->Link(), nullptr);
            EXPECT_TRUE(wall->LinkLostOnLoad());
            EXPECT_EQ(core.Warnings().size(), 1) << "the loss is told on loading";
            QStringList errors;
            EXPECT_NE(wall->Check(0, &errors), 0);
            EXPECT_TRUE(errors.contains(lost)) << errors.join(u'\n').toStdString();
            EXPECT_FALSE(errors.join(u'\n').contains(QStringLiteral("Zone adjacente"))) << "told once";
            const QStringList lines = BlockKeyLines(wall);
            EXPECT_TRUE(lines.contains(QStringLiteral("  Against_P        = .")));
            EXPECT_TRUE(lines.contains(QStringLiteral("  elem_adj         = Disparue")));
        }

        if (leaves == ModelExterior) {
            static_cast<TElemEnvWalls*>(model)->SetAgainst_P(agExterior, false, true, true);
            EXPECT_EQ(wall->GetAgainst_P(), agExterior);
            EXPECT_TRUE(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited);
            EXPECT_FALSE(wall->LinkLostOnLoad());
            EXPECT_FALSE(wall->AwaitsAdjacency());
            EXPECT_FALSE(BlockKeyLines(wall).join(u'\n').contains(QStringLiteral("elem_adj")));
            delete wall;
            core.Models().DeleteModel(model);
            continue;
        }
        if (leaves == ModelDeleted)
            core.Models().DeleteModel(model);
        else
            wall->DetachFromModel();
        ASSERT_EQ(wall->Model(), nullptr);
        EXPECT_EQ(wall->GetAgainst_P(), agExterior);
        QStringList errors;
        EXPECT_NE(wall->Check(0, &errors), 0);
        EXPECT_TRUE(errors.contains(lost)) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(BlockKeyLines(wall).contains(QStringLiteral("  elem_adj         = Disparue")));
        if (leaves == Detached)
            core.Models().DeleteModel(model);
        delete wall;
    }
}

TEST_F(EnvelopeAdjacencyTest, LinkNameIsWrittenAndReadBack)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    wall->SetLink(sunspace);
    const QStringList keyLines = BlockKeyLines(wall);
    EXPECT_TRUE(keyLines.contains(QStringLiteral("  elem_adj         = Serre")));
    TElemEnvWalls* copy = ReadWall(heated, keyLines);
    copy->AfterLoadTree(TLoadContext());
    EXPECT_EQ(copy->Link(), sunspace);
    EXPECT_EQ(copy->GetAgainst_P(), 3);
}

// A building named like a zone is no link target: the surfaces against the
// zone find the zone again after a reading, by their remembered name after a
// restore, and by a link chosen by name.
TEST_F(EnvelopeAdjacencyTest, BuildingNamedLikeAZoneTakesNoLinks)
{
    building->Rename(QStringLiteral("Serre"));
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    wall->SetLink(sunspace);
    TElemEnvWalls* copy = ReadWall(heated, BlockKeyLines(wall));
    copy->AfterLoadTree(TLoadContext());
    EXPECT_EQ(copy->Link(), sunspace);
    EXPECT_EQ(copy->GetAgainst_P(), 3);

    copy->SetLink(nullptr);
    EXPECT_EQ(copy->SetLinkByName(QStringLiteral("Serre")), sunspace);

    sunspace->MoveToTrash();
    EXPECT_EQ(wall->Link(), nullptr);
    sunspace->RestoreFromTrash();
    EXPECT_EQ(wall->Link(), sunspace);
    delete copy;
}

TEST_F(EnvelopeAdjacencyTest, FileKeysInTableOrderAndReadWithoutCase)
{
    TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    QStringList keys;
    for (const QString& line : BlockKeyLines(wall)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        if (wall->PropertyIndex(key) >= 0)
            keys.append(key);
    }
    const QStringList expected = {
        "Absorption", "Afg", "Against_P", "Against_S", "Air_Change", "Area_B", "B_Radiatif", "Cm", "Cm2",
        "Depth", "Emissivity", "Fact_sol", "GroundCalc", "Incline", "Length", "Orientation", "Perimeter",
        "Pfg", "SAir_Change_Day", "SAir_Change_Mean", "SAir_Change_Min", "SAir_Change_Night",
        "SBEMMETAL_CLADDING", "Temp_Adj", "Thickness", "Type_ThermalBriges", "U_Element_calculated",
        "U_Element_HRExt", "U_Element_HRInt", "U_Element_TempExt", "U_Element_TempInt", "U_Element_Type",
        "U_Element_Width", "U_Value_Lin", "U_Value", "VentilatedWall"};
    EXPECT_EQ(keys, expected);
    EXPECT_DOUBLE_EQ(wall->GetIncline(), 90);   // a new wall stands upright

    TElemEnvWalls* read = ReadWall(heated, {QStringLiteral("Name = Lu"), QStringLiteral("ABSORPTION = 0.4"),
                                            QStringLiteral("u_value = 0.25"), QStringLiteral("temp_adj = 12")});
    EXPECT_DOUBLE_EQ(read->GetAbsorption(), 0.4);
    EXPECT_DOUBLE_EQ(read->GetU_Value(), 0.25);
    EXPECT_DOUBLE_EQ(read->GetTemp_Adj(), 12);
    delete read;
}

// ---- Materials -------------------------------------------------------------------------

TEST_F(EnvelopeAdjacencyTest, OldMaterialNumbersBecomeIdentities)
{
    TMaterialList library;
    auto insulation = std::make_unique<TMaterial>(&library);
    insulation->uqID = QStringLiteral("{ISO}");
    insulation->OldName = QStringLiteral("1600");
    insulation->Conductivity = 0.04;
    insulation->Density = 20;
    insulation->Spec_Heat = 1400;
    library.Add(std::move(insulation));
    SetEnvelopeLibraries(&library, &climates);

    struct Row {
        QStringList before;
        QStringList after;
    };
    const Row rows[] = {
        {{"1600", "1200"}, {"{ISO}", "1200"}},   // 1200 is no old number
        {{"abc", "1600"}, {"abc", "{ISO}"}},     // a short text that is no number stays
        {{"1700", "1600"}, {"1700", "{ISO}"}},   // unknown to the library
        {{"1600"}, {"{ISO}"}},                   // a single old number too
        {{""}, {""}},                            // the default list
    };
    for (const Row& r : rows) {
        TElemEnvWalls* wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
        wall->SetU_Element_Type(TextArray(r.before), false, false, false);
        wall->MigrateMaterialNames();
        EXPECT_EQ(wall->GetU_Element_Type(), TextArray(r.after)) << r.before.join(',').toStdString();
        EXPECT_FALSE(wall->Modified());
        delete wall;
    }

    // An inherited list is the model's business.
    std::unique_ptr<TElement> model(TElement::CreateModel<TElemEnvWalls>(QStringLiteral("Modele")));
    static_cast<TElemEnvWalls*>(model.get())
        ->SetU_Element_Type(TextArray({"1600", "1600"}), false, false, false);
    auto* instance = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(heated, model.get(), QString()));
    instance->MigrateMaterialNames();
    EXPECT_TRUE(instance->Cell(TElemEnveloppe::piU_Element_Type).Inherited);

    // The layer U and the material names of the layers.
    TElemEnvWalls* layered = Wall(heated, QStringLiteral("L"), 10, 0.3);
    layered->SetU_Element_calculated(1, false, false, false);
    layered->SetU_Element_Type(TextArray({"{ISO}"}), false, false, false);
    layered->SetU_Element_Width(RealArray({0.2}), false, false, false);
    EXPECT_DOUBLE_EQ(layered->GetUValue(), 0.19);
    core.SetDebugMode(1);   // display rounding must not reach the calculation
    EXPECT_DOUBLE_EQ(layered->GetUValue(), 0.19);
    EXPECT_DOUBLE_EQ(layered->UsedU(), 0.19);
    core.SetDebugMode(0);
    QStringList names;
    layered->CollectMaterialNames(names, true);
    EXPECT_EQ(names, QStringList{QStringLiteral("{ISO}")});
    layered->SetU_Element_Type(TextArray({"{NONE}"}), false, false, false);
    EXPECT_DOUBLE_EQ(layered->ComputeLayerU(), -1);
    EXPECT_DOUBLE_EQ(layered->UsedU(), 0);
}

} // namespace

namespace {
// The kinds the reader of a project finds by their keywords, registered
// while the test runs.
struct ReadableKinds {
    std::vector<std::pair<TElementType, const TElementClass*>> saved;
    ReadableKinds()
    {
        for (const TElementClass* cls :
             {&TElemBuilding::StaticClass(), &TElemZoneHeated::StaticClass(), &TElemZoneSerre::StaticClass(),
              &TElemZoneDblSkin::StaticClass(), &TElemZoneRoof::StaticClass(),
              &TElemZoneBassment::StaticClass(), &TElemEnvWalls::StaticClass(), &TElemEnvFloor::StaticClass()})
            saved.emplace_back(cls->Type, RegisterElementClass(cls));
    }
    ~ReadableKinds()
    {
        for (const auto& [type, cls] : saved)
            SetKindClass(type, cls);
    }
};

// The building written and read again in its place (the core's building is
// the one read); the key lines written.
QStringList ReadAgain(TCoreServices& core, TElemBuilding*& building)
{
    const QStringList lines = BlockKeyLines(building);
    core.SetBuilding(nullptr);
    delete building;
    QStringList block = lines;
    block.append(QStringLiteral("END"));
    TBlockReader reader(block, CurrentFileVersion);
    building = static_cast<TElemBuilding*>(
        TElement::CreateFromFile(TElemBuilding::StaticClass(), nullptr, reader, nullptr));
    core.SetBuilding(building);
    building->AfterLoadTree(TLoadContext());
    return lines;
}
} // namespace

// A surface in the trash keeps, through a save and a reading, the link the
// trash cut (against a zone outside) or kept (on the ground floor beside it
// when the whole zone went): restored, it lies as it did before the save,
// and the reading says nothing of it.
TEST_F(EnvelopeAdjacencyTest, TrashedSurfaceKeepsItsLinkThroughTheFile)
{
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    TElemEnvWalls* party = Wall(heated, QStringLiteral("Mitoyen"), 10, 0.3);
    TElemEnvWalls* buried = Wall(heated, QStringLiteral("Enterré"), 6, 0.3);
    party->SetLink(neighbour);
    buried->SetLink(floor);
    ASSERT_EQ(party->GetAgainst_P(), agZone);
    ASSERT_EQ(buried->GetAgainst_P(), agGround);

    ReadableKinds kinds;

    for (const bool wholeZone : {false, true}) {
        SCOPED_TRACE(wholeZone ? "the zone trashed" : "the wall trashed");
        TElement* trashed = wholeZone ? static_cast<TElement*>(heated) : party;
        trashed->MoveToTrash();
        auto find = [&](const char* name) { return building->FindByName(QString::fromUtf8(name), true); };
        // The floor that went with the wall is still its link; a zone
        // outside is one to restore.
        const auto links = [&] {
            QStringList names;
            for (const char* name : {"Mitoyen", "Enterré"}) {
                const TElement* e = find(name);
                names << (e->Link() ? e->Link()->Name() : QString())
                      << (e->LinkToRestore() ? e->LinkToRestore()->Name() : QString());
            }
            return names;
        };
        const QStringList linksBefore = links();
        EXPECT_EQ(linksBefore, (QStringList{QString(), QStringLiteral("Bureau"), QStringLiteral("Dalle"), QString()}));
        core.ClearWarnings();
        const QStringList lines = ReadAgain(core, building);
        EXPECT_TRUE(core.Warnings().isEmpty()) << core.Warnings().join(u'\n').toStdString();
        EXPECT_EQ(BlockKeyLines(building), lines);
        EXPECT_EQ(links(), linksBefore) << "read back as it stood";

        TElement* restored = find(wholeZone ? "Logement" : "Mitoyen");
        ASSERT_NE(restored, nullptr);
        ASSERT_TRUE(restored->InTrash());
        restored->RestoreFromTrash();
        auto* wall = static_cast<TElemEnvWalls*>(find("Mitoyen"));
        EXPECT_EQ(wall->Link(), find("Bureau"));
        EXPECT_EQ(wall->GetAgainst_P(), agZone);
        auto* ground = static_cast<TElemEnvWalls*>(find("Enterré"));
        EXPECT_EQ(ground->Link(), find("Dalle"));
        EXPECT_EQ(ground->GetAgainst_P(), agGround);
        heated = static_cast<TElemZoneHeated*>(find("Logement"));
        party = wall;
    }
}

// In the trash too, a file gives back what stood: a copy made exterior for
// want of its zone, with its check, and a wall against a zone with the zone
// left for later.
TEST_F(EnvelopeAdjacencyTest, OpenSituationsInTheTrashThroughTheFile)
{
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    floor->SetArea_B(20, false, false, false);
    floor->SetLink(cellar);
    auto* lost = static_cast<TElemEnvFloor*>(floor->Duplicate(cellar));
    ASSERT_TRUE(lost->LinkLostOnLoad());
    TElemEnvWalls* open = Wall(heated, QStringLiteral("Mitoyen"), 10, 0.3);
    open->SetAgainst_P(agZone, false, true, true);
    // A named link lost on reading, while a zone of that name waits in the
    // trash: it is no link to restore.
    TElemEnvWalls* named = ReadWall(heated, {QStringLiteral("Name = Perdu"), QStringLiteral("Against_P = 3"),
                                             QStringLiteral("elem_adj = Bureau")});
    neighbour->MoveToTrash();
    named->AfterLoadTree(TLoadContext());
    ASSERT_TRUE(named->LinkLostOnLoad());
    const QString lostName = lost->Name();
    lost->MoveToTrash();
    open->MoveToTrash();
    named->MoveToTrash();

    ReadableKinds kinds;
    ReadAgain(core, building);
    auto* lostRead = static_cast<TElemEnvFloor*>(building->FindByName(lostName, true));
    auto* openRead = static_cast<TElemEnvWalls*>(building->FindByName(QStringLiteral("Mitoyen"), true));
    ASSERT_NE(lostRead, nullptr);
    ASSERT_NE(openRead, nullptr);
    for (TElement* e : {static_cast<TElement*>(lostRead), static_cast<TElement*>(openRead)}) {
        ASSERT_TRUE(e->InTrash());
        e->RestoreFromTrash();
    }
    EXPECT_EQ(lostRead->GetAgainst_P(), agExterior);
    EXPECT_TRUE(lostRead->LinkLostOnLoad());
    EXPECT_EQ(openRead->GetAgainst_P(), agZone);
    EXPECT_EQ(openRead->Link(), nullptr);
    auto* namedRead = static_cast<TElemEnvWalls*>(building->FindByName(QStringLiteral("Perdu"), true));
    ASSERT_NE(namedRead, nullptr);
    ASSERT_TRUE(namedRead->InTrash());
    EXPECT_EQ(namedRead->LinkToRestore(), nullptr);
    namedRead->RestoreFromTrash();
    building->FindByName(QStringLiteral("Bureau"), true)->RestoreFromTrash();
    EXPECT_EQ(namedRead->Link(), nullptr);
    EXPECT_EQ(namedRead->GetAgainst_P(), agExterior);
    EXPECT_TRUE(namedRead->LinkLostOnLoad());
    EXPECT_EQ(namedRead->UnresolvedLinkName(), QStringLiteral("Bureau"));
    QStringList errors;
    lostRead->Check(0, &errors);
    openRead->Check(0, &errors);
    EXPECT_EQ(errors, (QStringList{QStringLiteral(u"%1 (Cave)\u00a0: aucun élément adjacent n'est choisi\u00a0; le calcul attend "
                                                  u"que son adjacence soit choisie dans sa fenêtre").arg(lostName),
                                   QStringLiteral("Zone adjacente non choisie dans Mitoyen (Logement)")}));
}

// A wall of a model "against a zone", linked to a cellar that goes to the
// trash, waits for it exterior. Whatever writes its adjacency meanwhile, the
// link to restore goes only where the user chooses another adjacency (here
// the model's, which the wall inherited): the restore gives back the link
// and the inherited mark as they stood, at once and through the file.
TEST_F(EnvelopeAdjacencyTest, OnlyAChoiceForgetsTheLinkToRestore)
{
    ReadableKinds kinds;
    TElement* model = core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur type"))->Model();
    const auto modelWall = [&] { return static_cast<TElemEnvWalls*>(model); };
    const auto find = [&](const char* name) { return building->FindByName(QString::fromUtf8(name), true); };
    TElemEnvWalls* wall = nullptr;
    TElemEnvWalls* garageWall = nullptr;
    // Saved and read again, without a word.
    const auto reopen = [&] {
        core.ClearWarnings();
        ReadAgain(core, building);
        EXPECT_TRUE(core.Warnings().isEmpty()) << core.Warnings().join(u'\n').toStdString();
        wall = static_cast<TElemEnvWalls*>(find("Mur cave"));
        garageWall = static_cast<TElemEnvWalls*>(find("Mur comble"));
        heated = static_cast<TElemZoneHeated*>(find("Logement"));
        neighbour = static_cast<TElemZoneHeated*>(find("Bureau"));
        sunspace = static_cast<TElemZoneSerre*>(find("Serre"));
        skin = static_cast<TElemZoneDblSkin*>(find("Double"));
        attic = static_cast<TElemZoneRoof*>(find("Comble"));
        cellar = static_cast<TElemZoneBassment*>(find("Cave"));
    };

    struct Row {
        const char* what;
        bool boundBeforeTrash;          // the wall inherits from the model when the cellar goes
        std::function<void(TElemEnvWalls* wall)> meanwhile;
        int p;                          // after the restore
        bool linked;
        bool inherits;
    };
    const Row rows[] = {
        {"nothing", true, [](TElemEnvWalls*) {}, agZone, true, true},
        {"reset to the model", true, [](TElemEnvWalls* w) { w->ReattachToModel(); }, agZone, true, true},
        {"detach", true, [](TElemEnvWalls* w) { w->DetachFromModel(); }, agZone, true, false},
        {"attach", false, [&](TElemEnvWalls* w) { ASSERT_TRUE(w->AttachToModel(model)); }, agZone, true, true},
        {"another value of the model", true,
         [&](TElemEnvWalls*) { modelWall()->SetU_Value(0.25, false, true, true); }, agZone, true, true},
        {"the model's adjacency chosen", true,
         [&](TElemEnvWalls*) { modelWall()->SetAgainst_P(agUnheated, false, true, true); }, agUnheated, false,
         true},
    };
    for (const Row& r : rows)
        for (const bool throughFile : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (throughFile ? ", saved and reopened while waiting" : ""));
            modelWall()->SetAgainst_P(agZone, false, false, false);
            modelWall()->SetU_Value(0.3, false, false, false);
            wall = Wall(heated, QStringLiteral("Mur cave"), 10, 0.3);
            garageWall = Wall(heated, QStringLiteral("Mur comble"), 10, 0.3);
            wall->SetLink(cellar);
            garageWall->SetLink(attic);
            ASSERT_TRUE(wall->AttachToModel(model));
            ASSERT_TRUE(garageWall->AttachToModel(model));
            ASSERT_TRUE(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited);
            if (!r.boundBeforeTrash)
                wall->DetachFromModel();

            cellar->MoveToTrash();
            ASSERT_EQ(wall->GetAgainst_P(), agExterior);
            ASSERT_EQ(wall->LinkToRestore(), cellar);
            r.meanwhile(wall);
            if (throughFile)
                reopen();
            cellar->RestoreFromTrash();
            for (const bool reopened : {false, true}) {
                SCOPED_TRACE(reopened ? "restored, saved and reopened" : "restored");
                if (reopened)
                    reopen();
                EXPECT_EQ(wall->GetAgainst_P(), r.p);
                EXPECT_EQ(wall->Link(), r.linked ? cellar : nullptr);
                EXPECT_EQ(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited, r.inherits);
                EXPECT_EQ(wall->LinkToRestore(), nullptr);
                EXPECT_FALSE(wall->LinkLostOnLoad());
                EXPECT_EQ(garageWall->Link(), modelWall()->GetAgainst_P() == agZone ? attic : nullptr);
            }
            // The model's adjacency chosen now: what inherits follows it.
            modelWall()->SetAgainst_P(agUnheated, false, true, true);
            EXPECT_EQ(garageWall->GetAgainst_P(), agUnheated);
            EXPECT_EQ(garageWall->Link(), nullptr);
            EXPECT_EQ(wall->GetAgainst_P(), r.inherits ? agUnheated : r.p);
            EXPECT_EQ(wall->Link() != nullptr, !r.inherits && r.linked);
            delete wall;
            delete garageWall;
        }
}

// Once no other zone is left to choose (the only other zone deleted for good),
// a wall against a zone with none chosen is told that no zone can be chosen
// and another situation must be, as its window then offers no zone; a zone
// added to the building makes the check ask for the zone again.
TEST_F(EnvelopeAdjacencyTest, NoZoneLeftToChooseAsksForAnotherSituation)
{
    auto* m = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur mitoyen"))->Model());
    m->SetAgainst_P(agZone, false, true, true);
    auto* follows = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(heated, m, QStringLiteral("Suit")));
    follows->SetArea_B(10, false, false, false);
    TElemEnvWalls* own = Wall(heated, QStringLiteral("Propre"), 10, 0.3);
    own->SetLink(neighbour);
    for (TElement* z : std::initializer_list<TElement*>{sunspace, skin, attic, cellar})
        z->Delete();
    neighbour->MoveToTrash();
    neighbour->DeleteFromTrash();
    for (TElemEnvWalls* w : {follows, own}) {
        SCOPED_TRACE(w->Name().toStdString());
        ASSERT_EQ(w->GetAgainst_P(), agZone);
        EXPECT_FALSE(w->CanHaveZone());
        QStringList errors;
        EXPECT_NE(w->Check(0, &errors), 0);
        EXPECT_EQ(errors, QStringList{QStringLiteral(u"%1 (Logement)\u00a0: contre zone, mais aucune zone ne peut être "
                                                     u"choisie pour cet élément\u00a0; le calcul attend qu'une autre "
                                                     u"situation soit choisie dans sa fenêtre")
                                          .arg(w->Name())});
    }
    Make<TElemZoneHeated>(building, QStringLiteral("Atelier"));
    for (TElemEnvWalls* w : {follows, own}) {
        SCOPED_TRACE(w->Name().toStdString());
        EXPECT_TRUE(w->CanHaveZone());
        QStringList errors;
        w->Check(0, &errors);
        EXPECT_EQ(errors, QStringList{QStringLiteral("Zone adjacente non choisie dans %1 (Logement)").arg(w->Name())});
    }
}

// A surface whose link was lost waits, exterior, for its adjacency to be
// chosen. Made the model of its own, it follows the model exterior and still
// waits; so it reads back, in the tree and in the trash.
TEST_F(EnvelopeAdjacencyTest, LostLinkStillWaitsUnderItsNewModelThroughTheFile)
{
    ReadableKinds kinds;
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    floor->SetArea_B(20, false, false, false);
    floor->SetLink(cellar);
    auto* lost = static_cast<TElemEnvFloor*>(floor->Duplicate(cellar));
    const QString name = lost->Name();
    ASSERT_TRUE(lost->LinkLostOnLoad());
    core.Models().AddModelFrom(lost);
    ASSERT_NE(lost->Model(), nullptr);
    ASSERT_TRUE(lost->Cell(TElemEnveloppe::piAgainst_P).Inherited);
    const QString waits = QStringLiteral(u"%1 (Cave)\u00a0: aucun élément adjacent n'est choisi\u00a0; le calcul attend "
                                         u"que son adjacence soit choisie dans sa fenêtre")
                              .arg(name);

    for (const bool inTrash : {false, true}) {
        SCOPED_TRACE(inTrash ? "in the trash" : "in the tree");
        auto* surface = static_cast<TElemEnvFloor*>(building->FindByName(name, true));
        if (inTrash)
            surface->MoveToTrash();
        ReadAgain(core, building);
        surface = static_cast<TElemEnvFloor*>(building->FindByName(name, true));
        ASSERT_NE(surface, nullptr);
        if (inTrash)
            surface->RestoreFromTrash();
        EXPECT_EQ(surface->GetAgainst_P(), agExterior);
        EXPECT_TRUE(surface->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        EXPECT_TRUE(surface->LinkLostOnLoad());
        QStringList errors;
        EXPECT_NE(surface->Check(0, &errors), 0);
        EXPECT_TRUE(errors.contains(waits)) << errors.join(u'\n').toStdString();
        cellar = static_cast<TElemZoneBassment*>(building->FindByName(QStringLiteral("Cave"), true));
        heated = static_cast<TElemZoneHeated*>(building->FindByName(QStringLiteral("Logement"), true));
    }
}

// A wall in the trash waits for the floor at its foot. Its model set to
// another situation cuts that link (its question names it): the wall
// follows the model and waits for nothing, before and after a save.
TEST_F(EnvelopeAdjacencyTest, ModelLeavingTheGroundCutsTheFloorATrashedWallWaitsFor)
{
    ReadableKinds kinds;
    auto* m = static_cast<TElemEnvWalls*>(
        core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Mur enterré"))->Model());
    m->SetAgainst_P(agGround, false, true, true);
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("Dalle"));
    auto* wall = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(heated, m, QStringLiteral("Mur")));
    wall->SetLink(floor);
    ASSERT_TRUE(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited);
    wall->MoveToTrash();
    ASSERT_EQ(wall->LinkToRestore(), floor);

    using Cut = QList<QPair<TElemEnveloppe*, TElement*>>;
    EXPECT_EQ(m->LinksCutByAdjacency(agUnheated), (Cut{{wall, floor}}));
    m->SetAgainst_P(agUnheated, false, true, true);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "saved and reopened" : "at once");
        if (reopened) {
            core.ClearWarnings();
            ReadAgain(core, building);
            EXPECT_TRUE(core.Warnings().isEmpty()) << core.Warnings().join(u'\n').toStdString();
            wall = static_cast<TElemEnvWalls*>(building->FindByName(QStringLiteral("Mur"), true));
        }
        ASSERT_TRUE(wall->InTrash());
        EXPECT_EQ(wall->GetAgainst_P(), agUnheated);
        EXPECT_TRUE(wall->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        EXPECT_EQ(wall->LinkToRestore(), nullptr);
    }
    wall->RestoreFromTrash();
    EXPECT_EQ(wall->Link(), nullptr);
    EXPECT_EQ(wall->GetAgainst_P(), agUnheated);
}
