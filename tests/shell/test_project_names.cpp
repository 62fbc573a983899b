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
    EXPECT_TRUE(dm.Warnings().join(u'\n').contains(QStringLiteral("\"Mur.1\""))) << dm.Warnings().join(u'\n').toStdString();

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

    // Another adjacency chosen meanwhile stays; so does a file that does not
    // say what waits for the restore (written before it could).
    open();
    cellar()->MoveToTrash();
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
