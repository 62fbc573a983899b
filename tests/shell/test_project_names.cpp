// Model bindings and links through a save and a reading: models whose names
// differ only by blanks, a merged instance and its own model, and the walls
// a restore from the trash gives back.
#include "ShellFixture.h"

#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemEnveloppe.h"
#include "systems/uElemSolarStock.h"
#include "uElemBuilding.h"
#include "uModels.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class ProjectNamesTest : public ShellTest {
protected:
    // A wall instance of a new wall model of the given name and area.
    static TElemEnvWalls* WallOf(TdmHelvora& dm, TElement* zone, const QString& modelName, double area)
    {
        TElement* model = dm.Models().NewModel(TElemEnvWalls::StaticClass(), modelName)->Model();
        model->SetValue(TElemEnveloppe::piArea_B, Variant(area), false, true, true);
        return static_cast<TElemEnvWalls*>(TElement::CreateFromModel(zone, model, QString()));
    }

    // Saved, closed and read again.
    void SaveAndRead(const QString& name)
    {
        TdmHelvora& dm = Module();
        ASSERT_TRUE(dm.SaveProject(File(name)));
        dm.CloseProject(false);
        dm.OpenProject(File(name), 0);
        ASSERT_NE(dm.Building(), nullptr);
    }

    // Each wall of the zone: its model's name and its area.
    static QStringList Walls(TElement* zone)
    {
        QStringList walls;
        for (TElement* c : zone->Children())
            if (auto* wall = dynamic_cast<TElemEnvWalls*>(c))
                walls << QStringLiteral("[%1] %2")
                             .arg(wall->Model() ? wall->Model()->Name() : QStringLiteral("-"))
                             .arg(wall->GetArea_B());
        return walls;
    }
};

// The heating demand of every heated zone, the figure a lost link or model
// binding moves.
QStringList Demands(TElement* building)
{
    QStringList out;
    building->ResetResultsTree();
    for (TElement* z : static_cast<TElemBuilding*>(building)->HeatedZones()) {
        auto* zone = static_cast<TElemZoneHeated*>(z);
        out << zone->Name() + QStringLiteral(" Qh ") + QString::number(testsupport::ZoneDemand(*zone).qh, 'g', 15);
    }
    return out;
}

} // namespace

// "Mur" and "Mur " are one name: the second model is named apart, and each
// wall is bound to its own model after a save and a reading.
TEST_F(ProjectNamesTest, ModelsWhoseNamesDifferOnlyByBlanksKeepTheirInstances)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    auto* zone = TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral("Logement"));
    WallOf(dm, zone, QStringLiteral("Mur"), 10);
    WallOf(dm, zone, QStringLiteral("Mur "), 20);
    WallOf(dm, zone, QStringLiteral("\tmur.1 "), 30);
    const QStringList walls = Walls(zone);
    EXPECT_EQ(walls, (QStringList{"[Mur] 10", "[Mur.1] 20", "[mur.2] 30"}));

    SaveAndRead(QStringLiteral("models.bld"));
    EXPECT_EQ(Walls(dm.Building()->Child(0)), walls);
    EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
}

// An older file holds the models "Mur" and "mur", one name by the rule of
// names: the second is renamed with a word and the project is changed; each
// wall keeps the model its file named with that very text, also after a
// save and a reading.
TEST_F(ProjectNamesTest, ModelsOfAnOlderFileKeepTheInstancesTheirTextNamed)
{
    TdmHelvora& dm = Module();
    const QString file = WriteProject(
        QStringLiteral("older-models.bld"),
        {QStringLiteral("FILE_VERSION=2"), QStringLiteral("BEGIN MODELS"), QStringLiteral("  BEGIN ENVELOPPE_WALL"),
         QStringLiteral("    Name = Mur"), QStringLiteral("    Area_B = 10"), QStringLiteral("  END"),
         QStringLiteral("  BEGIN ENVELOPPE_WALL"), QStringLiteral("    Name = mur"), QStringLiteral("    Area_B = 20"),
         QStringLiteral("  END"), QStringLiteral("END"), QStringLiteral("BEGIN BUILDING"),
         QStringLiteral("  Name = Maison"), QStringLiteral("  BEGIN ZHABIT"), QStringLiteral("    Name = Logement"),
         QStringLiteral("    BEGIN ENVELOPPE_WALL = mur"), QStringLiteral("      Name = Nord"),
         QStringLiteral("      Area_B = ."), QStringLiteral("    END"), QStringLiteral("    BEGIN ENVELOPPE_WALL = Mur"),
         QStringLiteral("      Name = Sud"), QStringLiteral("      Area_B = ."), QStringLiteral("    END"),
         QStringLiteral("  END"), QStringLiteral("END")});
    dm.OpenProject(file, 0);
    ASSERT_NE(dm.Building(), nullptr);
    const QStringList walls{"[mur.1] 20", "[Mur] 10"};
    EXPECT_EQ(Walls(dm.Building()->Child(0)), walls);
    EXPECT_TRUE(dm.Warnings().join(u'\n').contains(QStringLiteral(u"«\u00a0mur.1\u00a0»"))) << dm.Warnings().join(u'\n').toStdString();
    EXPECT_TRUE(dm.Building()->IsTreeModified() || dm.Models().IsModified());
    SaveAndRead(QStringLiteral("older-models-saved.bld"));
    EXPECT_EQ(Walls(dm.Building()->Child(0)), walls);
    EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
    EXPECT_FALSE(dm.Building()->IsTreeModified() || dm.Models().IsModified());
}

// A merged wall keeps the model of its own file: the merged model "Mur" is
// renamed apart from the open project's "Mur", with a word, and the merged
// wall follows it through a save and a reading.
TEST_F(ProjectNamesTest, MergedInstanceKeepsTheModelOfItsOwnFile)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    WallOf(dm, TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral("Atelier")), QStringLiteral("Mur"), 25);
    ASSERT_TRUE(dm.SaveProject(File(QStringLiteral("workshop.bld"))));
    dm.CloseProject(false);

    dm.NewProject();
    WallOf(dm, TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral("Logement")), QStringLiteral("Mur"), 10);
    dm.ClearWarnings();
    dm.ImportZones(File(QStringLiteral("workshop.bld")));
    TElement* workshop = dm.Building()->FindByName(QStringLiteral("Atelier"), false);
    ASSERT_NE(workshop, nullptr);
    EXPECT_EQ(Walls(workshop), QStringList{"[Mur.1] 25"});
    EXPECT_EQ(Walls(dm.Building()->Child(0)), QStringList{"[Mur] 10"});
    EXPECT_TRUE(dm.Warnings().join(u'\n').contains(QStringLiteral(u"«\u00a0Mur.1\u00a0»"))) << dm.Warnings().join(u'\n').toStdString();

    SaveAndRead(QStringLiteral("merged.bld"));
    EXPECT_EQ(Walls(dm.Building()->FindByName(QStringLiteral("Atelier"), false)), QStringList{"[Mur.1] 25"});
    EXPECT_EQ(Walls(dm.Building()->Child(0)), QStringList{"[Mur] 10"});
}

// The cellar to the trash: the floor of the dwelling that lies against it
// and the solar storage placed in it lose their link; the restore gives
// both back, and the figures are those before the trash, also when the
// project was saved and read with the cellar in the trash.
TEST_F(ProjectNamesTest, RestoredZoneGetsBackWhatStoodAgainstIt)
{
    testsupport::CopySampleLibraries(dir.path());
    TdmHelvora& dm = Module();
    ASSERT_EQ(dm.LoadLibraries(), QStringList());
    const QString start = File(QStringLiteral("MaisonCave.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/MaisonCave.bld")), start));

    const auto open = [&] {
        dm.CloseProject(false);
        dm.OpenProject(start, 0);
        TElement* building = dm.Building();
        auto* storage = TElement::Create<TElemSolarStock>(building, QStringLiteral("Stock"));
        storage->SetLink(building->FindByName(QStringLiteral("Cave"), false));
    };
    const auto floor = [&] {
        return static_cast<TElemEnveloppe*>(dm.Building()->FindByName(QStringLiteral("Dalle sur terrain"), false));
    };
    const auto storage = [&] {
        return static_cast<TElemSolarStock*>(dm.Building()->FindByName(QStringLiteral("Stock"), false));
    };
    const auto cellar = [&] { return dm.Building()->FindByName(QStringLiteral("Cave"), true); };

    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved and read in the trash" : "restored at once");
        open();
        ASSERT_EQ(floor()->Link(), cellar());
        ASSERT_EQ(floor()->GetAgainst_P(), agZone);
        const int storageAgainst = storage()->GetAgainst_P();
        const QStringList before = Demands(dm.Building());

        cellar()->MoveToTrash();
        EXPECT_EQ(floor()->Link(), nullptr);
        EXPECT_EQ(floor()->GetAgainst_P(), agExterior);
        EXPECT_EQ(storage()->Link(), nullptr);
        const QStringList trashed = Demands(dm.Building());
        EXPECT_NE(trashed, before);
        if (saved) {
            SaveAndRead(QStringLiteral("trashed.bld"));
            EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
            EXPECT_EQ(floor()->Link(), nullptr);
            EXPECT_EQ(Demands(dm.Building()), trashed);
        }

        cellar()->RestoreFromTrash();
        EXPECT_EQ(floor()->Link(), cellar());
        EXPECT_EQ(floor()->GetAgainst_P(), agZone);
        EXPECT_EQ(storage()->Link(), cellar());
        EXPECT_EQ(storage()->GetAgainst_P(), storageAgainst);
        EXPECT_EQ(Demands(dm.Building()), before);
    }

    // Another adjacency chosen meanwhile stays (the editor's choice forgets
    // the link to restore, then sets the adjacency); a value merely written
    // again does not forget it. So does a file that does not say what waits
    // for the restore (written before it could).
    open();
    cellar()->MoveToTrash();
    floor()->SetAgainst_P(agUnheated, false, true, true);
    floor()->SetAgainst_P(agExterior, false, true, true);
    EXPECT_EQ(floor()->LinkToRestore(), cellar());
    floor()->ForgetLinkToRestore();
    floor()->SetAgainst_P(agUnheated, false, true, true);
    cellar()->RestoreFromTrash();
    EXPECT_EQ(floor()->Link(), nullptr);
    EXPECT_EQ(floor()->GetAgainst_P(), agUnheated);

    open();
    cellar()->MoveToTrash();
    ASSERT_TRUE(dm.SaveProject(File(QStringLiteral("older.bld"))));
    QStringList lines = SplitLines(DecodeCp1252(testsupport::ReadBytes(File(QStringLiteral("older.bld")))));
    EXPECT_EQ(lines.filter(QStringLiteral("elem_adj_restore")).size(), 2);
    lines = lines.filter(QRegularExpression(QStringLiteral("^(?!\\s*elem_adj_restore)")));
    WriteProject(QStringLiteral("older.bld"), lines);
    dm.CloseProject(false);
    dm.OpenProject(File(QStringLiteral("older.bld")), 0);
    cellar()->RestoreFromTrash();
    EXPECT_EQ(floor()->Link(), nullptr);
    EXPECT_EQ(floor()->GetAgainst_P(), agExterior);
}

// A merged zone made from a zone model binds to the model its own file
// brought (renamed "Etage.1" beside the open project's "Etage"), not to the
// open project's model of the same name, also after a save and a reading.
TEST_F(ProjectNamesTest, MergedZoneInstanceKeepsTheModelOfItsOwnFile)
{
    TdmHelvora& dm = Module();
    const auto zoneOf = [&](const QString& zoneName, double heatPeople) {
        TElement* model = dm.Models().NewModel(TElemZoneHeated::StaticClass(), QStringLiteral("Etage"))->Model();
        model->SetValue(TElemZoneHeated::piHeat_People, Variant(heatPeople), false, true, true);
        TElement::CreateFromModel(dm.Building(), model, zoneName);
    };
    dm.NewProject();
    zoneOf(QStringLiteral("Bureaux"), 40);
    ASSERT_TRUE(dm.SaveProject(File(QStringLiteral("offices.bld"))));
    dm.CloseProject(false);

    dm.NewProject();
    zoneOf(QStringLiteral("Logement"), 4);
    dm.ClearWarnings();
    dm.ImportZones(File(QStringLiteral("offices.bld")));
    const auto check = [&] {
        auto* offices = static_cast<TElemZoneHeated*>(dm.Building()->FindByName(QStringLiteral("Bureaux"), false));
        auto* dwelling = static_cast<TElemZoneHeated*>(dm.Building()->FindByName(QStringLiteral("Logement"), false));
        ASSERT_NE(offices, nullptr);
        ASSERT_NE(offices->Model(), nullptr);
        EXPECT_EQ(offices->Model()->Name(), QStringLiteral("Etage.1"));
        EXPECT_EQ(offices->GetFloat(TElemZoneHeated::piHeat_People, 0), 40);
        EXPECT_EQ(dwelling->Model()->Name(), QStringLiteral("Etage"));
        EXPECT_EQ(dwelling->GetFloat(TElemZoneHeated::piHeat_People, 0), 4);
    };
    check();
    EXPECT_TRUE(dm.Warnings().join(u'\n').contains(QStringLiteral(u"«\u00a0Etage.1\u00a0»"))) << dm.Warnings().join(u'\n').toStdString();
    SaveAndRead(QStringLiteral("merged.bld"));
    check();
}

namespace {
// The sample house with its cellar "Cave", read from a copy in the test's folder.
QString CopyMaisonCave(const QString& to)
{
    EXPECT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/MaisonCave.bld")), to));
    return to;
}
} // namespace

// A floor bound to a model, against the cellar: the cellar goes to the
// trash, the floor is detached from its model (which writes the same
// adjacency again) and the restore gives the floor its cellar back.
TEST_F(ProjectNamesTest, DetachWhileTheZoneIsInTheTrashKeepsTheLinkToRestore)
{
    testsupport::CopySampleLibraries(dir.path());
    TdmHelvora& dm = Module();
    ASSERT_EQ(dm.LoadLibraries(), QStringList());
    dm.OpenProject(CopyMaisonCave(File(QStringLiteral("MaisonCave.bld"))), 0);
    auto* floor = static_cast<TElemEnveloppe*>(dm.Building()->FindByName(QStringLiteral("Dalle sur terrain"), false));
    TElement* cellar = dm.Building()->FindByName(QStringLiteral("Cave"), false);
    ASSERT_EQ(floor->Link(), cellar);
    dm.Models().AddModelFrom(floor);
    ASSERT_EQ(floor->Link(), cellar);
    const QStringList before = Demands(dm.Building());

    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved and read in the trash" : "restored at once");
        cellar->MoveToTrash();
        floor->DetachFromModel();
        if (saved) {
            SaveAndRead(QStringLiteral("detached.bld"));
            floor = static_cast<TElemEnveloppe*>(dm.Building()->FindByName(QStringLiteral("Dalle sur terrain"), false));
            cellar = dm.Building()->FindByName(QStringLiteral("Cave"), true);
        }
        cellar->RestoreFromTrash();
        EXPECT_EQ(floor->Link(), cellar);
        EXPECT_EQ(floor->GetAgainst_P(), agZone);
        EXPECT_EQ(Demands(dm.Building()), before);
        // Bound to a model again for the next round.
        dm.Models().AddModelFrom(floor);
    }
}

// A file of the previous version with the zones "Cave" and "Cave " (its
// trailing blank written "%x20"): the second is named "Cave.1", with a word,
// and each floor stays against the zone its file named, after a save and a
// reading too.
TEST_F(ProjectNamesTest, NamesOfAnOlderFileAreMadeUniqueAndLinksFollowTheirZone)
{
    TdmHelvora& dm = Module();
    const QString file = WriteProject(
        QStringLiteral("older.bld"),
        {QStringLiteral("FILE_VERSION=2"), QStringLiteral("BEGIN BUILDING"), QStringLiteral("  Name = Maison"),
         QStringLiteral("  BEGIN ZHABIT"), QStringLiteral("    Name = Logement"),
         QStringLiteral("    BEGIN ENVELOPPE_FLOOR"), QStringLiteral("      Name = Dalle A"),
         QStringLiteral("      elem_adj = Cave%x20"), QStringLiteral("      Against_P = 3"),
         QStringLiteral("      Area_B = 20"), QStringLiteral("    END"),
         QStringLiteral("    BEGIN ENVELOPPE_FLOOR"), QStringLiteral("      Name = Dalle B"),
         QStringLiteral("      elem_adj = Cave"), QStringLiteral("      Against_P = 3"),
         QStringLiteral("      Area_B = 10"), QStringLiteral("    END"), QStringLiteral("  END"),
         QStringLiteral("  BEGIN ZCAVE"), QStringLiteral("    Name = Cave"), QStringLiteral("  END"),
         QStringLiteral("  BEGIN ZCAVE"), QStringLiteral("    Name = Cave%x20"), QStringLiteral("  END"),
         QStringLiteral("END")});
    dm.OpenProject(file, 0);
    const auto check = [&] {
        TElement* building = dm.Building();
        ASSERT_EQ(building->ChildCount(), 3);
        EXPECT_EQ(building->Child(1)->Name(), QStringLiteral("Cave"));
        EXPECT_EQ(building->Child(2)->Name(), QStringLiteral("Cave.1"));
        EXPECT_EQ(building->FindByName(QStringLiteral("Dalle A"), false)->Link(), building->Child(2));
        EXPECT_EQ(building->FindByName(QStringLiteral("Dalle B"), false)->Link(), building->Child(1));
    };
    check();
    EXPECT_TRUE(dm.Warnings().join(u'\n').contains(QStringLiteral(u"«\u00a0Cave.1\u00a0»"))) << dm.Warnings().join(u'\n').toStdString();
    SaveAndRead(QStringLiteral("older-saved.bld"));
    check();
    EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
}

// "elem_adj_restore" that names no zone of the trash (an active zone, a
// wall, nothing) or stands twice is dropped with a word: the floor does not
// follow the cellar through its trash and restore.
TEST_F(ProjectNamesTest, LinkToRestoreThatNoTrashCouldHaveWrittenIsDropped)
{
    TdmHelvora& dm = Module();
    const struct {
        const char* what;
        QStringList restoreLines;
        bool cellarInTrash;
    } cases[] = {
        {"an active zone", {QStringLiteral("elem_adj_restore = Cave")}, false},
        {"a wall", {QStringLiteral("elem_adj_restore = Murs cave")}, true},
        {"nothing", {QStringLiteral("elem_adj_restore = ")}, true},
        {"twice", {QStringLiteral("elem_adj_restore = Cave"), QStringLiteral("elem_adj_restore = Cave")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines{QStringLiteral("FILE_VERSION=2"), QStringLiteral("BEGIN BUILDING"),
                          QStringLiteral("  Name = Maison"), QStringLiteral("  BEGIN ZHABIT"),
                          QStringLiteral("    Name = Logement"), QStringLiteral("    BEGIN ENVELOPPE_FLOOR"),
                          QStringLiteral("      Name = Dalle"), QStringLiteral("      Against_P = 0"),
                          QStringLiteral("      Area_B = 20")};
        lines << c.restoreLines;
        lines << QStringList{QStringLiteral("    END"), QStringLiteral("  END"), QStringLiteral("  BEGIN ZCAVE"),
                             QStringLiteral("    Name = Cave"),
                             c.cellarInTrash ? QStringLiteral("    status = -1") : QStringLiteral("    status = 0"),
                             QStringLiteral("    BEGIN ENVELOPPE_WALL"), QStringLiteral("      Name = Murs cave"),
                             QStringLiteral("    END"), QStringLiteral("  END"), QStringLiteral("END")};
        dm.CloseProject(false);
        dm.OpenProject(WriteProject(QStringLiteral("restore.bld"), lines), 0);
        EXPECT_TRUE(dm.Warnings().join(u'\n').contains(QStringLiteral("elem_adj_restore")))
            << dm.Warnings().join(u'\n').toStdString();
        TElement* cellar = dm.Building()->FindByName(QStringLiteral("Cave"), true);
        auto* floor = static_cast<TElemEnveloppe*>(dm.Building()->FindByName(QStringLiteral("Dalle"), false));
        if (!c.cellarInTrash)
            cellar->MoveToTrash();
        cellar->RestoreFromTrash();
        EXPECT_EQ(floor->Link(), nullptr);
        EXPECT_EQ(floor->GetAgainst_P(), agExterior);
        // Nothing waits in the file either.
        ASSERT_TRUE(dm.SaveProject(File(QStringLiteral("restore-saved.bld"))));
        EXPECT_FALSE(DecodeCp1252(testsupport::ReadBytes(File(QStringLiteral("restore-saved.bld"))))
                         .contains(QStringLiteral("elem_adj_restore")));
    }
}

// A zone restored from the trash comes back at its place among its
// siblings, whatever went to the trash after it.
TEST_F(ProjectNamesTest, RestoredZoneComesBackAtItsPlace)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    TElement* building = dm.Building();
    QList<TElement*> zones;
    for (const char* name : {"A", "B", "C", "D"})
        zones << TElement::Create<TElemZoneHeated>(building, QString::fromLatin1(name));
    const auto names = [&] {
        QStringList out;
        for (TElement* c : building->Children())
            out << c->Name();
        return out.join(u',');
    };
    zones[1]->MoveToTrash();
    zones[0]->MoveToTrash();
    zones[2]->MoveToTrash();
    zones[1]->RestoreFromTrash();
    EXPECT_EQ(names(), QStringLiteral("B,D"));
    zones[2]->RestoreFromTrash();
    EXPECT_EQ(names(), QStringLiteral("B,C,D"));
    zones[0]->RestoreFromTrash();
    EXPECT_EQ(names(), QStringLiteral("A,B,C,D"));
}
