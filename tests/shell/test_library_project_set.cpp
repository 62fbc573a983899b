// What a project's library blocks put in the libraries serves that project
// only: the next project of the run meets the libraries as their files hold
// them, a correction of a value that did not read is what a save writes, and
// a carried mark never hides what an opening finds.
#include "ShellFixture.h"
#include "LibraryProjects.h"

#include "shell/uBatchCalc.h"
#include "uElemBuilding.h"
#include "uImportMarks.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "libraries/uTableFileRecords.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"
#include "envelope/uElemItemWindow.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

using namespace libraryprojects;

// The sub-block of an entry in a project file, from its BEGIN to its END.
QByteArray SubBlock(const QByteArray& bytes, const char* id)
{
    const qsizetype from = bytes.indexOf(QByteArray("  BEGIN ") + id + "\r\n");
    if (from < 0)
        return QByteArray();
    return bytes.mid(from, bytes.indexOf("  END\r\n", from) - from);
}

class ProjectLibrarySetTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        testsupport::CopySampleLibraries(dir.path());
        UseRealDictionary();
        Restart();
    }
    double Demand()
    {
        TElemBuilding* building = Module().ProjectBuilding();
        building->ResetResultsTree();
        return testsupport::ZoneDemand(*static_cast<TElemZoneHeated*>(building->HeatedZones().first())).qh;
    }
    // The demand of each heated zone of the open project is the one given,
    // in order.
    testing::AssertionResult ZoneDemandsAre(const std::vector<double>& expected)
    {
        Module().ProjectBuilding()->ResetResultsTree();
        std::vector<double> demands;
        for (TElement* zone : Module().ProjectBuilding()->HeatedZones())
            demands.push_back(testsupport::ZoneDemand(*static_cast<TElemZoneHeated*>(zone)).qh);
        bool same = demands.size() == expected.size();
        for (size_t i = 0; same && i < demands.size(); ++i)
            same = std::abs(demands[i] - expected[i]) <= 1e-9;
        if (same)
            return testing::AssertionSuccess();
        testing::AssertionResult failure = testing::AssertionFailure() << "demands";
        for (const double demand : demands)
            failure << ' ' << demand;
        failure << ", expected";
        for (const double demand : expected)
            failure << ' ' << demand;
        return failure;
    }
    // The demand of the bytes opened alone over the library files given,
    // which are then put back.
    double DemandAlone(const QByteArray& bytes, const QMap<QString, QByteArray>& files)
    {
        EXPECT_TRUE(Open(bytes, QStringLiteral("Seul.bld")));
        const double demand = Demand();
        Module().CloseProject(false);
        PutBack(files);
        Restart();
        return demand;
    }
    // The open project, saved to file, closes leaving the library files as
    // opened; read again, it gives each zone its demand. The library files
    // given are then put back.
    void SavedGivesEachZoneItsDemand(const QString& file, const std::vector<double>& demands,
                                     const QMap<QString, QByteArray>& opened, const QMap<QString, QByteArray>& files)
    {
        Module().CloseProject(false);
        EXPECT_TRUE(SameFiles(LibraryFiles(), opened));
        Module().OpenProject(file, 0);
        EXPECT_NE(Module().ProjectBuilding(), nullptr);
        if (Module().ProjectBuilding()) {
            EXPECT_TRUE(ZoneDemandsAre(demands));
        }
        Module().CloseProject(false);
        PutBack(files);
        Restart();
    }
    // Merges the bytes as a file into the open project.
    void Merge(const QByteArray& bytes)
    {
        const QString merged = File(QStringLiteral("Autre.bld"));
        ASSERT_TRUE(testsupport::WriteBytes(merged, bytes));
        Module().ImportZones(merged);
    }
    // Stores the wall in the composite window's way: brick 17.5 cm and the
    // insulation of the given thickness [cm]; the errors told.
    QString StoreWall(const char* wall, const char* insulation, double cm)
    {
        TMaterialList& library = Module().Materials();
        TMaterial* composite = library.FindMaterial(QLatin1String(wall));
        TMemTable layers;
        layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
        layers.setRowObject(layers.appendRow({Variant(17.5)}), library.FindMaterial(QLatin1String(kBrick)));
        layers.setRowObject(layers.appendRow({Variant(cm)}), library.FindMaterial(QLatin1String(insulation)));
        QStringList errors;
        if (!library.StoreUserComposite(QStringLiteral("Mon mur"), QString(), false, composite, layers, nullptr, &errors))
            errors.append(QStringLiteral("not stored"));
        return errors.join(u'\n');
    }
    // The library files, the user's and the shipped, as they are on disk.
    QMap<QString, QByteArray> LibraryFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const char* name : {"MCT/matfile.mt2", "MCT/compfile.cmt", "MCT/matcust.mt2", "MCT/compcust.cmt",
                                 "GLZ/glazings.GL3", "GLZ/customs.GL3"})
            files.insert(QLatin1String(name), testsupport::ReadBytes(File(QLatin1String(name))));
        return files;
    }
    QMap<QString, QByteArray> ShippedFiles() const
    {
        QMap<QString, QByteArray> files = LibraryFiles();
        files.remove(QStringLiteral("MCT/matcust.mt2"));
        files.remove(QStringLiteral("MCT/compcust.cmt"));
        files.remove(QStringLiteral("GLZ/customs.GL3"));
        return files;
    }
    // The library files as they were.
    void PutBack(const QMap<QString, QByteArray>& files) const
    {
        for (auto f = files.begin(); f != files.end(); ++f) {
            if (f.value().isEmpty())
                QFile::remove(File(f.key()));
            else
                EXPECT_TRUE(testsupport::WriteBytes(File(f.key()), f.value()));
        }
    }
    static QString Warnings() { return TdmHelvora::Instance()->Warnings().join(u'\n'); }
    // The layers of the library's entry as the run holds them now.
    QString LayersOf(const char* id)
    {
        return Module().Materials().FindMaterial(QLatin1String(id))->ValueText(QStringLiteral("Layers"));
    }
    // The office's project with its own "Mon mur" (brick 17.5 cm, EPS 16 cm),
    // opened and closed: the user's library holds the wall; its layers.
    // The office's project opened and closed, and the program started
    // again: the user's library holds its entries; the library files then.
    QMap<QString, QByteArray> OfficeHoldsItsEntries(const QByteArray& office)
    {
        EXPECT_TRUE(Open(office, QStringLiteral("Bureau.bld")));
        Module().CloseProject(false);
        Restart();
        return LibraryFiles();
    }
    QString OfficeHoldsItsWall(const char* wall)
    {
        EXPECT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.16"), QStringLiteral("Bureau.bld")));
        Module().CloseProject(false);
        return LayersOf(wall);
    }
    // The layers of a wall as the composite window gives them: brick
    // 17.5 cm, EPS 20 cm.
    TMemTable WallWithEps20()
    {
        TMaterialList& library = Module().Materials();
        TMemTable layers;
        layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
        layers.setRowObject(layers.appendRow({Variant(17.5)}), library.FindMaterial(QLatin1String(kBrick)));
        layers.setRowObject(layers.appendRow({Variant(20.0)}), library.FindMaterial(QLatin1String(kEps)));
        return layers;
    }
    // The files that differ, named.
    static testing::AssertionResult SameFiles(const QMap<QString, QByteArray>& now,
                                              const QMap<QString, QByteArray>& before)
    {
        QStringList changed;
        for (auto f = before.begin(); f != before.end(); ++f)
            if (now.value(f.key()) != f.value())
                changed.append(f.key());
        if (changed.isEmpty())
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "changed: " << changed.join(QStringLiteral(", ")).toStdString();
    }
};

} // namespace

// A project brings a material and a glazing new to the libraries whose
// density and U do not read: 0 serves that project, and nothing of it is left
// once it is closed. The next project of the run gives the same entries
// readable: it opens untold, is calculated with its own values (the sample's
// demand) and saves them; its entries enter the user's files whole.
TEST_F(ProjectLibrarySetTest, ValuePutInPlaceServesThatProjectOnly)
{
    ASSERT_TRUE(Open(Maison()));
    const double own = Demand();
    Module().CloseProject(false);
    const QMap<QString, QByteArray> before = LibraryFiles();
    const QMap<QString, QByteArray> shipped = ShippedFiles();

    ASSERT_TRUE(Open(MaisonWithFreshEntries("abc", "abc")));
    EXPECT_EQ(Module().Warnings().filter(QStringLiteral("abc")).size(), 2) << Warnings().toStdString();
    EXPECT_LT(Demand(), own - 1);   // U 0 in the windows
    Module().CloseProject(false);
    EXPECT_EQ(LibraryFiles(), before);
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial)), nullptr);
    EXPECT_EQ(Module().Glazings().FindGlazing(QLatin1String(kFreshGlazing)), nullptr);

    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1"), QStringLiteral("B.bld")));
    // Only the two entries that enter the library are named.
    EXPECT_EQ(Module().Warnings().size(), 2) << Warnings().toStdString();
    EXPECT_EQ(Module().Warnings().filter(QStringLiteral("nouveau pour la bibliothèque")).size(), 2)
        << Warnings().toStdString();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    EXPECT_FALSE(Module().ProjectBuilding()->IsTreeModified());
    EXPECT_NEAR(Demand(), own, 1e-9);
    const QString file = File(QStringLiteral("B.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    const QByteArray saved = testsupport::ReadBytes(file);
    EXPECT_TRUE(SubBlock(saved, kFreshMaterial).contains("    Density=1800\r\n")) << saved.toStdString();
    EXPECT_TRUE(SubBlock(saved, kFreshGlazing).contains("    Kie=1.1\r\n")) << saved.toStdString();
    EXPECT_EQ(ShippedFiles(), shipped);
    EXPECT_TRUE(testsupport::ReadBytes(File(QStringLiteral("MCT/matcust.mt2"))).contains(QByteArray(kFreshMaterial)));
    EXPECT_TRUE(testsupport::ReadBytes(File(QStringLiteral("GLZ/customs.GL3")))
                    .contains(QByteArray(kFreshGlazing).mid(1, 36)));
}

// A density and a U that do not read, corrected as the library windows
// correct them: the check list lets them go and the save writes the
// corrections, not the file's texts, and no mark of them. Corrected by hand
// in the file saved before they were seen (the density to the very figure put in
// its place), they are read, and the next save keeps them.
TEST_F(ProjectLibrarySetTest, CorrectionIsWhatIsSaved)
{
    const QMap<QString, QByteArray> files = LibraryFiles();
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800,0", "1,1")));
    ASSERT_EQ(CheckList().filter(QStringLiteral("1800,0")).size(), 1) << CheckList().join(u'\n').toStdString();
    TMaterialList& materials = Module().Materials();
    TGlazingList& glazings = Module().Glazings();
    TMaterial* material = materials.FindMaterial(QLatin1String(kFreshMaterial));
    TGlazing* glazing = glazings.FindGlazing(QLatin1String(kFreshGlazing));
    ASSERT_NE(material, nullptr);
    ASSERT_NE(glazing, nullptr);
    materials.ChangeMaterial(material, [](TMaterial& m) { m.Density = 1800; });
    ASSERT_TRUE(materials.SaveUserFiles());
    glazings.ChangeGlazing(glazing, [](TGlazing& g) { g.U = 1.1; });
    ASSERT_TRUE(glazings.SaveUserGlazing(*glazing));
    EXPECT_TRUE(CheckList().filter(QStringLiteral("1800,0")).isEmpty()) << CheckList().join(u'\n').toStdString();
    EXPECT_TRUE(CheckList().filter(QStringLiteral("1,1")).isEmpty()) << CheckList().join(u'\n').toStdString();
    ASSERT_TRUE(Module().SaveProject(file));
    QByteArray saved = testsupport::ReadBytes(file);
    EXPECT_TRUE(SubBlock(saved, kFreshMaterial).contains("    Density=1800\r\n")) << saved.toStdString();
    EXPECT_TRUE(SubBlock(saved, kFreshGlazing).contains("    Kie=1.1\r\n")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("1800,0"));
    EXPECT_FALSE(saved.contains("\"Unread\"")) << saved.toStdString();
    Restart();
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();

    // By hand: in another office's run, where the user's files do not hold
    // the entries.
    PutBack(files);
    Restart();
    const QString other = File(QStringLiteral("Autre.bld"));
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800,0", "1,1"), QStringLiteral("Autre.bld")));
    ASSERT_TRUE(Module().SaveProject(other));
    saved = testsupport::ReadBytes(other);
    ASSERT_EQ(saved.count("    Density=1800,0\r\n"), 1);
    ASSERT_EQ(saved.count("    Kie=1,1\r\n"), 1);
    Module().CloseProject(false);
    // The figure put in place, given as the file's own (a U of 0 is no
    // glazing's, a density of 0 is given by many files).
    saved.replace("    Density=1800,0\r\n", "    Density=0\r\n");
    saved.replace("    Kie=1,1\r\n", "    Kie=1.2\r\n");
    ASSERT_TRUE(testsupport::WriteBytes(other, saved));
    Restart();
    Module().OpenProject(other, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    // Only the two entries that enter the library are named.
    EXPECT_EQ(Module().Warnings().size(), 2) << Warnings().toStdString();
    EXPECT_EQ(Module().Warnings().filter(QStringLiteral("nouveau pour la bibliothèque")).size(), 2)
        << Warnings().toStdString();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    ASSERT_TRUE(Module().SaveProject(other));
    saved = testsupport::ReadBytes(other);
    EXPECT_TRUE(SubBlock(saved, kFreshMaterial).contains("    Density=0\r\n")) << saved.toStdString();
    EXPECT_TRUE(SubBlock(saved, kFreshGlazing).contains("    Kie=1.2\r\n")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\"Unread\"")) << saved.toStdString();
}

// A shipped composite that a project holds with other layers is told at
// every opening of the run alike; the project's elements use its layers
// while it is open, the shipped composite holds its own again once it is
// closed, and the next project that gives the shipped layers opens untold.
// No library file changes.
TEST_F(ProjectLibrarySetTest, ShippedCompositeIsToldAtEveryOpeningAndStaysAsShipped)
{
    TMaterialList& library = Module().Materials();
    TMaterial* shipped = nullptr;
    for (int i = 0; i < library.Count() && !shipped; ++i)
        if (library.Material(i)->IsComposite() && library.Material(i)->StandardFileEntry)
            shipped = library.Material(i);
    ASSERT_NE(shipped, nullptr);
    const QString shippedLayers = shipped->ValueText(QStringLiteral("Layers"));
    const QByteArray id = shipped->uqID.toLatin1();
    QByteArray ids;
    QByteArray thicknesses;
    for (const TMaterialRef& layer : shipped->Layers()) {
        ids += (ids.isEmpty() ? "" : ",") + layer.Material->uqID.toLatin1();
        thicknesses += (thicknesses.isEmpty() ? "" : ",") + QByteArray::number(layer.Thickness, 'g', 17);
    }
    const auto project = [&id](const QByteArray& layerIds, const QByteArray& layerThicknesses) {
        QByteArray bytes = Maison();
        bytes.replace("BEGIN MATERIALS\r\n", "BEGIN MATERIALS\r\n  BEGIN " + id
                                                 + "\r\n    GroupName=_Composite\r\n    display-fr=Mur livre\r\n"
                                                   "    IsComposite=1\r\n    UqNameList="
                                                 + layerIds + "\r\n    Thickness=" + layerThicknesses + "\r\n  END\r\n");
        return bytes;
    };
    const QMap<QString, QByteArray> files = LibraryFiles();
    const QString told = QStringLiteral(u"la bibliothèque livrée avec le programme tient des composites du projet");
    const QString layers = QStringLiteral(u"Couches = Béton armé 30 cm (la bibliothèque tenait\u00a0: ")
                           + LibraryLayersWords(shippedLayers)
                           + u')';
    const auto layersWords = [&library](const QByteArray& composite) {
        return LibraryLayersWords(library.FindMaterial(QLatin1String(composite))->ValueText(QStringLiteral("Layers")));
    };

    QStringList first;
    for (const char* when : {"first opening", "again in the same run"}) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(Open(project(kConcrete, "0.3")));
        EXPECT_EQ(Module().Warnings().filter(told).filter(layers).size(), 1) << Warnings().toStdString();
        EXPECT_EQ(CheckList().filter(told).filter(layers).size(), 1) << CheckList().join(u'\n').toStdString();
        EXPECT_TRUE(Module().ProjectBuilding()->IsTreeModified());
        if (first.isEmpty())
            first = Module().Warnings();
        EXPECT_EQ(Module().Warnings(), first);
        // The project's layers serve the project.
        EXPECT_EQ(layersWords(id), QStringLiteral(u"Béton armé 30 cm"));
        Module().CloseProject(false);
        EXPECT_EQ(shipped->ValueText(QStringLiteral("Layers")), shippedLayers);
        EXPECT_EQ(LibraryFiles(), files);
    }
    ASSERT_TRUE(Open(project(ids, thicknesses)));
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
    EXPECT_FALSE(Module().ProjectBuilding()->IsTreeModified());
    Module().CloseProject(false);
    EXPECT_EQ(LibraryFiles(), files);
}

// A project saved before its mark was seen holds the value used in its block
// (the EPS's 0.031), its mark the file's first value (0.038). At an office
// whose library holds 0.038, the difference between the block and the
// library is told at opening and on the check list, quoting what the file
// holds.
TEST_F(ProjectLibrarySetTest, CarriedMarkNeverHidesADifference)
{
    QByteArray bytes = Maison();
    ASSERT_EQ(bytes.count("    Conductivity=0.031\r\n"), 1);
    bytes.replace("    Conductivity=0.031\r\n", "    Conductivity=0.038\r\n");
    ASSERT_TRUE(Open(bytes));
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    ASSERT_TRUE(testsupport::ReadBytes(file).contains("    Conductivity=0.031\r\n"));
    Module().CloseProject(false);

    TMaterialList& library = Module().Materials();
    library.ChangeMaterial(library.FindMaterial(QLatin1String(kEps)), [](TMaterial& m) { m.Conductivity = 0.038; });
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    const QString value = QStringLiteral(u"Conductivité [W/(m·K)] = 0.038 (le fichier\u00a0: 0.031)");
    EXPECT_EQ(Module().Warnings().filter(value).size(), 1) << Warnings().toStdString();
    EXPECT_EQ(CheckList().filter(value).size(), 1) << CheckList().join(u'\n').toStdString();
    EXPECT_TRUE(Module().ProjectBuilding()->IsTreeModified());
}

// An office's own composite, held by a project with other layers: the
// project is calculated with its layers and told so, but the user's
// composite file and the run's library keep the office's layers until the
// user confirms them. Closed unconfirmed, or run in the batch, the project
// leaves the library files byte for byte and the next project meets the
// office's layers; saved unconfirmed, it keeps its layers and its line;
// confirmed, the user's file takes its layers, and a copy saved before
// waits no more.
TEST_F(ProjectLibrarySetTest, UsersCompositeChangesOnlyByTheUsersWord)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B0}";
    const QByteArray office = MaisonWithOwnWall(wall, "0.175,0.16");
    const QByteArray project = MaisonWithOwnWall(wall, "0.175,0.08");
    // The demand the project's layers give, at an office new to the composite.
    const QMap<QString, QByteArray> bare = LibraryFiles();
    ASSERT_TRUE(Open(project));
    const double projectDemand = Demand();
    Module().CloseProject(false);
    PutBack(bare);
    Restart();

    // The office has the composite with its own layers.
    ASSERT_TRUE(Open(office, QStringLiteral("Bureau.bld")));
    Module().CloseProject(false);
    Restart();
    ASSERT_TRUE(Open(office, QStringLiteral("Bureau.bld")));
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
    const double officeDemand = Demand();
    EXPECT_GT(projectDemand, officeDemand + 1);   // half the insulation
    Module().CloseProject(false);
    const QMap<QString, QByteArray> files = LibraryFiles();
    const QString officeLayers = Module().Materials().FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers"));
    const auto layersNow = [&] {
        return Module().Materials().FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers"));
    };
    const QString told = QStringLiteral(u"la bibliothèque de l'utilisateur tient des composites du projet avec "
                                        u"d'autres couches\u00a0; le projet garde les siennes, la bibliothèque ne "
                                        u"les prend qu'à votre confirmation\u00a0: «\u00a0Mon mur\u00a0»");
    // The next project of the run meets the office's layers, untold.
    const auto officeMeetsItsOwn = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(SameFiles(LibraryFiles(), files));
        EXPECT_EQ(layersNow(), officeLayers);
        ASSERT_TRUE(Open(office, QStringLiteral("Bureau.bld")));
        EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
        EXPECT_NEAR(Demand(), officeDemand, 1e-9);
        Module().CloseProject(false);
        EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    };

    ASSERT_TRUE(Open(project));
    EXPECT_EQ(Module().Warnings().filter(told).size(), 1) << Warnings().toStdString();
    EXPECT_EQ(CheckList().filter(told).size(), 1) << CheckList().join(u'\n').toStdString();
    EXPECT_NEAR(Demand(), projectDemand, 1e-9);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    Module().CloseProject(false);
    officeMeetsItsOwn("closed unconfirmed");

    TBatchCalc batch(Module());
    double batchDemand = 0;
    batch.SetCalculateFunction([&](TdmHelvora&) {
        batchDemand = Demand();
        return QString();
    });
    EXPECT_EQ(batch.RunProject(File(QStringLiteral("Projet.bld")), QString(), -1), QString());
    EXPECT_NEAR(batchDemand, projectDemand, 1e-9);
    officeMeetsItsOwn("run in the batch");

    // Saved before the word: the project keeps its layers and its line.
    ASSERT_TRUE(Open(project));
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    EXPECT_TRUE(SubBlock(testsupport::ReadBytes(file), wall).contains("    Thickness=0.175,0.08\r\n"));
    Module().CloseProject(false);
    officeMeetsItsOwn("saved unconfirmed");
    const QString copy = File(QStringLiteral("Copie.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(copy, testsupport::ReadBytes(file)));
    Restart();
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_EQ(CheckList().filter(told).size(), 1) << CheckList().join(u'\n').toStdString();
    EXPECT_NEAR(Demand(), projectDemand, 1e-9);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));

    // Confirmed: the user's file takes the project's layers, for good.
    Module().ProjectBuilding()->ConfirmImportCheck();
    EXPECT_TRUE(CheckList().filter(told).isEmpty()) << CheckList().join(u'\n').toStdString();
    const QString projectLayers = layersNow();
    EXPECT_NE(projectLayers, officeLayers);
    EXPECT_NE(testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt"))), files.value(QStringLiteral("MCT/compcust.cmt")));
    Module().CloseProject(false);
    EXPECT_EQ(layersNow(), projectLayers);
    Restart();
    EXPECT_EQ(layersNow(), projectLayers);
    ASSERT_TRUE(Open(project));
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
    // A copy saved before the word finds its layers in the library now:
    // its line no longer waits.
    Module().CloseProject(false);
    Module().OpenProject(copy, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
    EXPECT_TRUE(CheckList().filter(QStringLiteral("Mon mur")).isEmpty()) << CheckList().join(u'\n').toStdString();
}

// An edit of the composite in the composite editor while a project that
// gave it other layers is open is the user's: the user's file takes it, the
// project keeps its own layers while it is open, and the edit is what the
// library holds once it closes.
TEST_F(ProjectLibrarySetTest, CompositeStoredWhileAProjectGaveItOtherLayersIsTheUsers)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B1}";
    ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.16"), QStringLiteral("Bureau.bld")));
    Module().CloseProject(false);
    const QByteArray before = testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt")));
    TMaterialList& library = Module().Materials();
    const QString officeLayers = library.FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers"));
    ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.08")));
    TMaterial* composite = library.FindMaterial(QLatin1String(wall));
    ASSERT_NE(composite, nullptr);
    const QString projectLayers = composite->ValueText(QStringLiteral("Layers"));
    library.StoreComposite(QStringLiteral("Mon mur"), QString(), false, composite, WallWithEps20(), nullptr);
    ASSERT_TRUE(library.SaveUserFiles());
    EXPECT_NE(testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt"))), before);
    // The open project keeps its own layers until it closes.
    EXPECT_EQ(composite->ValueText(QStringLiteral("Layers")), projectLayers);
    Module().CloseProject(false);
    const QString stored = library.FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers"));
    EXPECT_NE(stored, officeLayers);
    EXPECT_NE(stored, projectLayers);
    Restart();
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers")), stored);
}

// The same when the open project gives the composite the layers the library
// holds, or brought it new to the library, or gave layers that do not read
// (the library's are used) and was saved after a Confirm, so that its file
// now gives them whole: the edit is the user's, and the open project keeps
// the layers its file gives until it closes, as a fresh opening of that file
// does. Saved without a Confirm, the file gives back the layers that do not
// read, and the project, as a fresh opening of it, takes the library's.
TEST_F(ProjectLibrarySetTest, CompositeStoredWhileAProjectGaveItTheSameLayersLeavesTheProjectsLayers)
{
    const struct {
        const char* what;
        const char* wall;
        bool held;
        QByteArray thicknesses;
        const char* layerIds;
        bool saved;
        bool confirmed;
    } cases[] = {
        {"new to the library", "{7E57C0DE-0000-4000-8000-00000000B0B2}", false, "0.175,0.16", nullptr, false, false},
        {"the library held it", "{7E57C0DE-0000-4000-8000-00000000B0B3}", true, "0.175,0.16", nullptr, false, false},
        {"layers that do not read, confirmed and saved", "{7E57C0DE-0000-4000-8000-00000000B0B5}", true, "", "", true,
         true},
        {"layers that do not read, saved", "{7E57C0DE-0000-4000-8000-00000000B0B6}", true, "", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.held)
            OfficeHoldsItsWall(c.wall);
        ASSERT_TRUE(Open(MaisonWithOwnWall(c.wall, c.thicknesses, c.layerIds), QStringLiteral("Bureau.bld")));
        if (c.confirmed)
            Module().ProjectBuilding()->ConfirmImportCheck();
        if (c.saved) {
            ASSERT_TRUE(Module().SaveProject(File(QStringLiteral("Enregistre.bld"))));
        }
        const double demand = Demand();
        TMaterialList& library = Module().Materials();
        TMaterial* composite = library.FindMaterial(QLatin1String(c.wall));
        ASSERT_NE(composite, nullptr);
        const QString projectLayers = composite->ValueText(QStringLiteral("Layers"));
        QStringList errors;
        ASSERT_NE(library.StoreUserComposite(QStringLiteral("Mon mur"), QString(), false, composite, WallWithEps20(),
                                             nullptr, &errors),
                  nullptr)
            << errors.join(u'\n').toStdString();
        // The open project keeps its own layers and its figure until it closes;
        // the composite window shows the user's.
        const bool fileLayersUnread = c.saved && !c.confirmed;
        EXPECT_EQ(composite->ValueText(QStringLiteral("Layers")) == projectLayers, !fileLayersUnread);
        EXPECT_EQ(Demand() == demand, !fileLayersUnread);
        const std::vector<TMaterialRef> shown = library.LibraryLayers(composite);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_DOUBLE_EQ(shown.back().Thickness, 0.2);
        Module().CloseProject(false);
        const QString stored = LayersOf(c.wall);
        EXPECT_NE(stored, projectLayers);
        Restart();
        EXPECT_EQ(LayersOf(c.wall), stored);
    }
}

// A store in the composite window while the open project keeps its own
// layers of that composite, the office's or others: the open project tells
// what a reopening of its file tells, naming the layers the library holds
// now, and is changed, as a reopening leaves it; a Confirm then takes the
// project's layers in place of those named.
TEST_F(ProjectLibrarySetTest, CompositeStoredWhileAProjectKeepsItsLayersIsToldAsAReopeningTellsIt)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0BC}";
    const QMap<QString, QByteArray> bare = LibraryFiles();
    const struct {
        const char* what;
        QByteArray thicknesses;
    } cases[] = {
        {"layers of its own", "0.175,0.08"},
        {"the office's layers", "0.175,0.16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutBack(bare);
        Restart();
        OfficeHoldsItsWall(wall);
        ASSERT_TRUE(Open(MaisonWithOwnWall(wall, c.thicknesses)));
        const QString projectLayers = LayersOf(wall);
        ASSERT_EQ(StoreWall(wall, kEps, 20), QString());
        TLibraryEntryValue held;
        const QString stored = Module().Materials().EntryValue(QLatin1String(wall), QStringLiteral("Layers"), held)
                                   ? held.Value
                                   : QString();
        ASSERT_NE(stored, projectLayers);
        const QStringList lines = CheckList().filter(QStringLiteral("Mon mur"));
        ASSERT_EQ(lines.size(), 1) << CheckList().join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral(u"tenait\u00a0: ") + LibraryLayersWords(stored) + u')'))
            << lines.first().toStdString();
        EXPECT_TRUE(Module().ProjectBuilding()->IsTreeModified());
        Module().ProjectBuilding()->ConfirmImportCheck();
        EXPECT_TRUE(CheckList().filter(QStringLiteral("Mon mur")).isEmpty()) << CheckList().join(u'\n').toStdString();
        Module().CloseProject(false);
        EXPECT_EQ(LayersOf(wall), projectLayers);

        // Stored again, the project's file reopened tells the same.
        ASSERT_EQ(StoreWall(wall, kEps, 20), QString());
        ASSERT_EQ(LayersOf(wall), stored);
        Module().OpenProject(File(QStringLiteral("Projet.bld")), 0);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        EXPECT_EQ(CheckList().filter(QStringLiteral("Mon mur")), lines);
        EXPECT_TRUE(Module().ProjectBuilding()->IsTreeModified());
        Module().CloseProject(false);
    }
}

// The layers of a composite changed in the materials window's way (a change
// of the library's entry, then the window's write) while the open project
// keeps its own layers of it, or those its file gives as the library held
// them: as the composite window's store, the project keeps its layers and
// figures, tells what a reopening of its file tells, naming the layers the
// library holds now, and is changed; saved and reopened it gives the same
// figures and line, and a Confirm takes its layers in place of those named.
TEST_F(ProjectLibrarySetTest, CompositeChangedInTheMaterialsWindowWhileAProjectKeepsItsLayersIsToldAsAReopeningTellsIt)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0BD}";
    const QMap<QString, QByteArray> bare = LibraryFiles();
    const struct {
        const char* what;
        QByteArray thicknesses;
    } cases[] = {
        {"layers of its own", "0.175,0.08"},
        {"the office's layers", "0.175,0.16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutBack(bare);
        Restart();
        OfficeHoldsItsWall(wall);
        const QString file = File(QStringLiteral("Projet.bld"));
        ASSERT_TRUE(Open(MaisonWithOwnWall(wall, c.thicknesses)));
        const double demand = Demand();
        const QString projectLayers = LayersOf(wall);
        TMaterialList& library = Module().Materials();
        TMaterial* brick = library.FindMaterial(QLatin1String(kBrick));
        TMaterial* eps = library.FindMaterial(QLatin1String(kEps));
        library.ChangeMaterial(library.FindMaterial(QLatin1String(wall)), [&](TMaterial& m) {
            m.Layers() = {TMaterialRef(brick, 0.175), TMaterialRef(eps, 0.2)};
        });
        QStringList errors;
        ASSERT_TRUE(library.SaveUserEntries({QLatin1String(wall)}, &errors)) << errors.join(u'\n').toStdString();
        EXPECT_EQ(LayersOf(wall), projectLayers);
        EXPECT_EQ(Demand(), demand);
        TLibraryEntryValue held;
        ASSERT_TRUE(library.EntryValue(QLatin1String(wall), QStringLiteral("Layers"), held));
        const QString stored = held.Value;
        ASSERT_NE(stored, projectLayers);
        ASSERT_TRUE(stored.contains(QStringLiteral("0.2"))) << stored.toStdString();
        const QStringList lines = CheckList().filter(QStringLiteral("Mon mur"));
        ASSERT_EQ(lines.size(), 1) << CheckList().join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral(u"tenait\u00a0: ") + LibraryLayersWords(stored) + u')'))
            << lines.first().toStdString();
        EXPECT_TRUE(Module().ProjectBuilding()->IsTreeModified());

        // Saved and reopened: the same figures and line.
        ASSERT_TRUE(Module().SaveProject(file));
        Module().CloseProject(false);
        EXPECT_EQ(LayersOf(wall), stored);
        Module().OpenProject(file, 0);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        EXPECT_DOUBLE_EQ(Demand(), demand);
        EXPECT_EQ(LayersOf(wall), projectLayers);
        EXPECT_EQ(CheckList().filter(QStringLiteral("Mon mur")), lines);

        Module().ProjectBuilding()->ConfirmImportCheck();
        EXPECT_TRUE(CheckList().filter(QStringLiteral("Mon mur")).isEmpty()) << CheckList().join(u'\n').toStdString();
        Module().CloseProject(false);
        EXPECT_EQ(LayersOf(wall), projectLayers);
        Restart();
        EXPECT_EQ(LayersOf(wall), projectLayers);
    }
}

// A rename of the composite in the materials window while a project gives it
// other layers changes its name only: the project keeps its layers while it is
// open, the user's composite its own, in the run and in the user's file.
TEST_F(ProjectLibrarySetTest, CompositeRenamedWhileAProjectGaveItOtherLayersKeepsTheUsersLayers)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B4}";
    const QString officeLayers = OfficeHoldsItsWall(wall);
    ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.08")));
    const double demand = Demand();
    TMaterialList& library = Module().Materials();
    TMaterial* composite = library.FindMaterial(QLatin1String(wall));
    ASSERT_NE(composite, nullptr);
    const QString projectLayers = composite->ValueText(QStringLiteral("Layers"));
    library.ChangeMaterial(composite, [](TMaterial& m) { m.names = QStringList(4, QStringLiteral("Mur du bureau")); });
    ASSERT_TRUE(library.SaveUserFiles());
    EXPECT_EQ(composite->ValueText(QStringLiteral("Layers")), projectLayers);
    EXPECT_DOUBLE_EQ(Demand(), demand);
    EXPECT_TRUE(library.HoldsProjectLayers(composite));
    Module().CloseProject(false);
    EXPECT_EQ(LayersOf(wall), officeLayers);
    Restart();
    const TMaterial* stored = Module().Materials().FindMaterial(QLatin1String(wall));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ValueText(QStringLiteral("Layers")), officeLayers);
    EXPECT_EQ(stored->DisplayName(), QStringLiteral("Mur du bureau"));
}

// The shipped my-wall stored in the composite window while the open project
// gives it layers of its own, or the shipped ones: the store does what it
// does with no project open (the shipped file is never written, the user's
// does not take a shipped entry), and the open project keeps its layers and
// its figure until it closes, as a fresh opening of its file gives them.
TEST_F(ProjectLibrarySetTest, ShippedCompositeStoredWhileAProjectHoldsItLeavesTheProjectsLayers)
{
    const QMap<QString, QByteArray> files = LibraryFiles();
    const auto store = [this](bool user, QStringList* errors) {
        TMaterialList& library = Module().Materials();
        TMaterial* composite = library.FindMaterial(QLatin1String(kShippedWall));
        return user ? library.StoreUserComposite(QStringLiteral("Mon mur"), QString(), false, composite, WallWithEps20(),
                                                 nullptr, errors)
                          != nullptr
                    : library.StoreComposite(QStringLiteral("Mon mur"), QString(), false, composite, WallWithEps20(),
                                             nullptr)
                          != nullptr;
    };
    // What the window's OK does with no project open.
    QStringList errorsAlone;
    const bool storedAlone = store(true, &errorsAlone);
    Restart();

    const struct {
        const char* what;
        QByteArray thicknesses;
        const char* layerIds;
        double demand;
    } cases[] = {
        {"its own layers", "0.175,0.08", nullptr, 104.65},
        {"the shipped layers", "0.015,0.15,0.16,0.01", kShippedWallLayers, 83.12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open(MaisonWithOwnWall(kShippedWall, c.thicknesses, c.layerIds), QStringLiteral("Bureau.bld")));
        const double demand = Demand();
        EXPECT_NEAR(demand, c.demand, 0.005);
        TMaterial* shipped = Module().Materials().FindMaterial(QLatin1String(kShippedWall));
        const QString projectLayers = shipped->ValueText(QStringLiteral("Layers"));

        QStringList errors;
        EXPECT_EQ(store(true, &errors), storedAlone);
        EXPECT_EQ(errors, errorsAlone);
        EXPECT_EQ(shipped->ValueText(QStringLiteral("Layers")), projectLayers);
        EXPECT_DOUBLE_EQ(Demand(), demand);
        // The store under the window's: the library's own layers take it,
        // not the open project's.
        store(false, nullptr);
        EXPECT_EQ(shipped->ValueText(QStringLiteral("Layers")), projectLayers);
        EXPECT_DOUBLE_EQ(Demand(), demand);
        const std::vector<TMaterialRef> shown = Module().Materials().LibraryLayers(shipped);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_DOUBLE_EQ(shown.back().Thickness, 0.2);
        ASSERT_TRUE(Module().Materials().SaveUserFiles());
        EXPECT_TRUE(SameFiles(LibraryFiles(), files));
        Module().CloseProject(false);
        EXPECT_EQ(shipped->Layers().size(), 2u);

        Restart();
        Module().OpenProject(File(QStringLiteral("Bureau.bld")), 0);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        EXPECT_DOUBLE_EQ(Demand(), demand);
        Module().CloseProject(false);
        EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    }
}

namespace {

// The sample with its own wall "Mon mur" whose EPS is an insulation new to
// the library, of the given density text.
QByteArray MaisonWithFreshInsulation(const char* wall, const QByteArray& density)
{
    QByteArray bytes = MaisonWithOwnWall(wall, "0.175,0.16");
    bytes.replace(kEps, kFreshMaterial);
    bytes.replace("    Density=18\r\n    Conductivity=0.031\r\n", "    Density=" + density + "\r\n    Conductivity=0.031\r\n");
    return bytes;
}

// The identities of the sub-blocks of a project file whose German name is
// the given one.
QStringList SubBlocksNamed(const QByteArray& bytes, const QByteArray& name)
{
    QStringList ids;
    for (qsizetype from = bytes.indexOf("  BEGIN "); from >= 0; from = bytes.indexOf("  BEGIN ", from + 1)) {
        const qsizetype end = bytes.indexOf("\r\n", from);
        const QByteArray block = bytes.mid(from, bytes.indexOf("  END\r\n", from) - from);
        if (block.contains("    display-de=" + name + "\r\n"))
            ids.append(QString::fromLatin1(bytes.mid(from + 8, end - from - 8)));
    }
    return ids;
}

} // namespace

// A merge leaves the open project's walls and windows, their figures and
// their lines as they were. An entry of the merged file that differs from
// the one the open project uses under its identity serves the merged
// elements under an identity of its own, told; the save writes each as its
// elements use it, and the user's files do not change.
TEST_F(ProjectLibrarySetTest, MergeLeavesTheOpenProjectsElementsAsTheyWere)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B2}";
    const QByteArray office = MaisonWithOwnWall(wall, "0.175,0.16");
    const QByteArray project = MaisonWithOwnWall(wall, "0.175,0.08");
    const QByteArray putInPlace = MaisonWithFreshEntries("1800", "abc");
    const QByteArray readable = MaisonWithFreshEntries("1800", "1.1");
    // The glazing under an unbraced identity, a text that also stands as a
    // figure (the concrete's density), and as the concrete's own identity.
    const auto unbraced = [](QByteArray bytes, bool concrete) {
        bytes.replace(kFreshGlazing, "2400");
        if (concrete)
            bytes.replace(kConcrete, "2400");
        return bytes;
    };
    // The office holds its wall.
    const QMap<QString, QByteArray> files = OfficeHoldsItsEntries(office);
    struct Case {
        const char* what;
        QByteArray open;
        QByteArray merged;
        QByteArray openSaved;     // what the open project's entry saves
        QByteArray mergedSaved;   // what the merged one saves
        const char* entry;
        QByteArray name;
        bool apart = true;   // the merged entry kept apart
    };
    const Case cases[] = {
        {"the office's wall, a project's merged", office, project, "    Thickness=0.175,0.16\r\n",
         "    Thickness=0.175,0.08\r\n", wall, "Mon mur"},
        {"a project's wall, the office's merged", project, office, "    Thickness=0.175,0.08\r\n",
         "    Thickness=0.175,0.16\r\n", wall, "Mon mur"},
        {"a U put in place, the file's merged", putInPlace, readable, "    Kie=abc\r\n", "    Kie=1.1\r\n",
         kFreshGlazing, QByteArray("Zweifach-Isolierglas Low-E, Argon (4-16-4)")},
        {"the same under an unbraced identity", unbraced(putInPlace, false), unbraced(readable, false),
         "    Kie=abc\r\n", "    Kie=1.1\r\n", "2400", QByteArray("Zweifach-Isolierglas Low-E, Argon (4-16-4)")},
        {"the same, its identity also a material's", unbraced(putInPlace, true), unbraced(readable, true),
         "    Kie=abc\r\n", "    Kie=1.1\r\n", "2400", QByteArray("Zweifach-Isolierglas Low-E, Argon (4-16-4)")},
        // The open project does not use the wall: the merged file's layers
        // serve its walls under the wall's own identity.
        {"a wall the open project does not use", Maison(), project, "", "    Thickness=0.175,0.08\r\n", wall,
         "Mon mur", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double openDemand = DemandAlone(c.open, files);
        const double mergedDemand = DemandAlone(c.merged, files);
        EXPECT_GT(std::abs(openDemand - mergedDemand), 1);
        ASSERT_TRUE(Open(c.open));
        const QStringList openLines = CheckList();
        const QMap<QString, QByteArray> opened = LibraryFiles();
        Merge(c.merged);
        EXPECT_TRUE(ZoneDemandsAre({openDemand, mergedDemand}));
        for (const QString& line : openLines)
            EXPECT_TRUE(CheckList().contains(line)) << line.toStdString();
        EXPECT_EQ(Module().Warnings().filter(QStringLiteral(u"une identité à elle")).size(), c.apart ? 1 : 0)
            << Warnings().toStdString();
        const QString file = File(QStringLiteral("Fusion.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        const QByteArray saved = testsupport::ReadBytes(file);
        const QStringList named = SubBlocksNamed(saved, c.name);
        if (c.apart) {
            // The open project's under its name, the merged one under its
            // name with the file it came from.
            EXPECT_TRUE(SubBlock(saved, c.entry).contains(c.openSaved)) << saved.toStdString();
            ASSERT_EQ(named.size(), 1) << saved.toStdString();
            EXPECT_EQ(named.at(0).compare(QLatin1String(c.entry), Qt::CaseInsensitive), 0) << saved.toStdString();
            const QStringList other = SubBlocksNamed(saved, c.name + " (Autre.bld)");
            ASSERT_EQ(other.size(), 1) << saved.toStdString();
            EXPECT_TRUE(SubBlock(saved, other.at(0).toLatin1().constData()).contains(c.mergedSaved)) << saved.toStdString();
            EXPECT_EQ(Module().Warnings().filter(QStringLiteral(u" (Autre.bld)\u00a0\u00bb")).size(), 1)
                << Warnings().toStdString();
        } else {
            EXPECT_EQ(named, QStringList{QLatin1String(c.entry)});
            EXPECT_TRUE(SubBlock(saved, c.entry).contains(c.mergedSaved)) << saved.toStdString();
        }
        SavedGivesEachZoneItsDemand(file, {openDemand, mergedDemand}, opened, files);
    }
}

// A merged file that gives the innermost composite of the open project's
// nested wall other layers, at any depth and whichever composite its block
// lists first: every composite of the wall that resolves otherwise is kept
// apart, so that the open project's zone, its check list and what its save
// writes of the wall are as they were, and the merged zone has the figure
// its file gives it alone. The open project brings the wall new to the
// library, or gives it other layers than the office's, or its façades are
// of the inner composite alone: an outer one layered with a composite kept
// apart is kept apart too.
TEST_F(ProjectLibrarySetTest, MergeOfANestedWallLeavesTheOpenProjectAsItWas)
{
    const QMap<QString, QByteArray> bare = LibraryFiles();
    const struct {
        const char* what;
        const char* office;   // the EPS of the office's wall, when it holds one
        QByteArray open;
        QByteArray merged;
        int openWalls = 0;    // the composite of the open project's façades
    } ways[] = {
        {"new to the library", nullptr, "0.16", "0.08"},
        {"the office's wall otherwise", "0.16", "0.12", "0.08"},
        {"the office's wall otherwise, the merged one thicker", "0.16", "0.08", "0.12"},
        {"the open project's façades of the inner composite", nullptr, "0.16", "0.08", 1},
    };
    for (int depth = 2; depth <= 4; ++depth)
        for (const bool innerFirst : {false, true})
            for (const auto& w : ways) {
                SCOPED_TRACE(testing::Message() << depth << " deep, " << (innerFirst ? "inner" : "outer")
                                                << " first, " << w.what);
                PutBack(bare);
                Restart();
                const QMap<QString, QByteArray> files =
                    w.office ? OfficeHoldsItsEntries(MaisonWithNestedWall(depth, innerFirst, w.office)) : bare;
                const QByteArray merged = MaisonWithNestedWall(depth, innerFirst, w.merged);
                const double mergedDemand = DemandAlone(merged, files);
                const QString openFile = File(QStringLiteral("Ouvert.bld"));
                ASSERT_TRUE(Open(MaisonWithNestedWall(depth, innerFirst, w.open, w.openWalls),
                                 QStringLiteral("Ouvert.bld")));
                const double openDemand = Demand();
                ASSERT_GT(std::abs(openDemand - mergedDemand), 1);
                const QStringList openLines = CheckList();
                EXPECT_EQ(openLines.filter(QString::fromUtf8(kNestedWallNames[depth - 1])).size(),
                          w.office ? 1 : 0)
                    << openLines.join(u'\n').toStdString();
                ASSERT_TRUE(Module().SaveProject(openFile));
                const QByteArray openSaved = testsupport::ReadBytes(openFile);
                const QMap<QString, QByteArray> opened = LibraryFiles();

                Merge(merged);
                EXPECT_TRUE(ZoneDemandsAre({openDemand, mergedDemand}));
                EXPECT_EQ(CheckList(), openLines) << CheckList().join(u'\n').toStdString();
                const QString file = File(QStringLiteral("Fusion.bld"));
                ASSERT_TRUE(Module().SaveProject(file));
                const QByteArray saved = testsupport::ReadBytes(file);
                for (int i = 0; i < depth; ++i)
                    EXPECT_EQ(SubBlock(saved, kNestedWalls[i]).toStdString(), SubBlock(openSaved, kNestedWalls[i]).toStdString())
                        << kNestedWallNames[i];
                SavedGivesEachZoneItsDemand(file, {openDemand, mergedDemand}, opened, files);
            }
}

// A merged file whose material, glazing or wall the open project holds
// readable, but which gives them values that do not read: the merged
// elements use the run's entry, told and kept on the check list, and the
// save writes the open project's entries as it reads them, never the merged
// file's text; read again, the file tells nothing of it did not read.
TEST_F(ProjectLibrarySetTest, MergeDoesNotWriteAMergedFilesUnreadTextOverTheOpenProjects)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B3}";
    const QByteArray office = MaisonWithOwnWall(wall, "0.175,0.16", nullptr, MaisonWithFreshEntries("1800", "1.1"));
    const QByteArray project = MaisonWithOwnWall(wall, "0.175,0.08", nullptr, MaisonWithFreshEntries("1800", "1.1"));
    // The office holds its entries.
    const QMap<QString, QByteArray> files = OfficeHoldsItsEntries(office);
    struct Case {
        const char* what;
        QByteArray open;
        QByteArray merged;
        const char* entry;
        QByteArray openSaved;   // what the open project's entry saves
    };
    const QByteArray badValues = MaisonWithOwnWall(wall, "0.175,0.16", nullptr, MaisonWithFreshEntries("abc", "abc"));
    const QByteArray badLayers = MaisonWithOwnWall(wall, "0.175,abc", nullptr, MaisonWithFreshEntries("1800", "1.1"));
    const Case cases[] = {
        {"a material's density", office, badValues, kFreshMaterial, "    Density=1800\r\n"},
        {"a glazing's U", office, badValues, kFreshGlazing, "    Kie=1.1\r\n"},
        {"the office's wall", office, badLayers, wall, "    Thickness=0.175,0.16\r\n"},
        // The open project gives the wall its own layers.
        {"a project's own wall", project, badLayers, wall, "    Thickness=0.175,0.08\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open(c.open));
        const double openDemand = Demand();
        const QMap<QString, QByteArray> opened = LibraryFiles();
        Merge(c.merged);
        // The merged zone is the open one's, with the run's entries.
        EXPECT_TRUE(ZoneDemandsAre({openDemand, openDemand}));
        EXPECT_EQ(CheckList().filter(QStringLiteral(u"abc\u00a0\u00bb")).size(), 1) << CheckList().join(u'\n').toStdString();
        const QString file = File(QStringLiteral("Fusion.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        const QByteArray saved = testsupport::ReadBytes(file);
        EXPECT_TRUE(SubBlock(saved, c.entry).contains(c.openSaved)) << SubBlock(saved, c.entry).toStdString();
        EXPECT_FALSE(saved.left(saved.indexOf("BEGIN BUILDING")).contains("abc")) << saved.toStdString();
        // Read again in a fresh run: nothing that does not read, the line
        // still waits for the user.
        Module().CloseProject(false);
        EXPECT_TRUE(SameFiles(LibraryFiles(), opened));
        Restart();
        Module().OpenProject(file, 0);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        EXPECT_TRUE(ZoneDemandsAre({openDemand, openDemand}));
        EXPECT_TRUE(Module().Warnings().filter(QStringLiteral("abc")).isEmpty()) << Warnings().toStdString();
        EXPECT_EQ(CheckList().filter(QStringLiteral(u"abc\u00a0\u00bb")).size(), 1) << CheckList().join(u'\n').toStdString();
        Module().CloseProject(false);
        PutBack(files);
        Restart();
    }
}

// An old material number (at most 5 characters) is an identity like any
// other at a merge: the open project's concrete, whose density did not read,
// stays its own, and the merged file's, readable, is kept apart and serves
// the merged zone; each is saved as its zone uses it.
TEST_F(ProjectLibrarySetTest, MergeKeepsAnOldNumberMaterialApartAsAnyOther)
{
    const QMap<QString, QByteArray> files = LibraryFiles();
    for (const char* number : {"1600", "1234"}) {
        SCOPED_TRACE(number);
        QByteArray readable = Maison();
        readable.replace(kConcrete, number);
        ASSERT_TRUE(readable.contains(QByteArray("  BEGIN ") + number + "\r\n"));
        QByteArray putInPlace = readable;
        putInPlace.replace("    Density=2400\r\n", "    Density=abc\r\n");
        ASSERT_NE(putInPlace, readable);
        const double openDemand = DemandAlone(putInPlace, files);
        const double mergedDemand = DemandAlone(readable, files);

        ASSERT_TRUE(Open(putInPlace));
        const QMap<QString, QByteArray> opened = LibraryFiles();
        Merge(readable);
        EXPECT_EQ(Module().Warnings().filter(QStringLiteral(u"une identité à elle")).size(), 1)
            << Warnings().toStdString();
        EXPECT_TRUE(ZoneDemandsAre({openDemand, mergedDemand}));
        const QString file = File(QStringLiteral("Fusion.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        const QByteArray saved = testsupport::ReadBytes(file);
        EXPECT_EQ(saved.count("    Density=abc\r\n"), 1) << saved.toStdString();
        EXPECT_EQ(saved.count("    Density=2400\r\n"), 1) << saved.toStdString();
        SavedGivesEachZoneItsDemand(file, {openDemand, mergedDemand}, opened, files);
    }
}

// The same for a wall under an old number: the office's own "Mon mur"
// stays its walls', a merged project's other layers serve the merged zone.
TEST_F(ProjectLibrarySetTest, MergeKeepsAnOldNumberWallApartAsAnyOther)
{
    for (const char* number : {"1234", "1700"}) {
        SCOPED_TRACE(number);
        const QMap<QString, QByteArray> files = LibraryFiles();
        const QByteArray office = MaisonWithOwnWall(number, "0.175,0.16");
        const QByteArray project = MaisonWithOwnWall(number, "0.175,0.08");
        const double mergedDemand = DemandAlone(project, files);
        ASSERT_TRUE(Open(office, QStringLiteral("Bureau.bld")));
        const double openDemand = Demand();
        ASSERT_GT(std::abs(openDemand - mergedDemand), 1);
        Merge(project);
        EXPECT_EQ(Module().Warnings().filter(QStringLiteral(u"une identité à elle")).size(), 1)
            << Warnings().toStdString();
        EXPECT_TRUE(ZoneDemandsAre({openDemand, mergedDemand}));
        Module().CloseProject(false);
        PutBack(files);
        Restart();
    }
}

// A file merged again, or another file of the same name that gives the
// entries kept apart the same way (a material and a glazing whose open
// project's values were put in place, the office's wall, a nested wall at
// any order of its block), finds the copies the first merge kept apart: its
// zone takes them, nothing enters the lists and nothing is told kept apart
// again. A file of that name that gives them otherwise gets copies of its
// own, told, whose names the user tells from the first ones; merged again,
// it finds those. The open project's zone and lines stay as they were, and
// the project saved gives every zone its figure in a fresh run.
TEST_F(ProjectLibrarySetTest, AMergeAgainFindsTheCopiesKeptApartAlike)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B4}";
    const QMap<QString, QByteArray> bare = LibraryFiles();
    const struct {
        const char* what;
        QByteArray office;   // what the office's library holds, when anything
        QByteArray open;
        QByteArray merged;
        QByteArray other;    // the same entries given otherwise
    } cases[] = {
        {"a material and a glazing put in place", QByteArray(), MaisonWithFreshEntries("abc", "abc"),
         MaisonWithFreshEntries("1800", "1.1"), MaisonWithFreshEntries("2100", "1.4")},
        {"the office's wall", MaisonWithOwnWall(wall, "0.175,0.16"), MaisonWithOwnWall(wall, "0.175,0.16"),
         MaisonWithOwnWall(wall, "0.175,0.08"), MaisonWithOwnWall(wall, "0.175,0.12")},
        {"a nested wall, outer first", QByteArray(), MaisonWithNestedWall(3, false, "0.16"),
         MaisonWithNestedWall(3, false, "0.08"), MaisonWithNestedWall(3, false, "0.12")},
        {"a nested wall, inner first", QByteArray(), MaisonWithNestedWall(3, true, "0.16"),
         MaisonWithNestedWall(3, true, "0.08"), MaisonWithNestedWall(3, true, "0.12")},
    };
    ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("b"))));
    ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("c"))));
    // The names of the entries named with the merged file, in both lists.
    const auto apartNames = [this] {
        QStringList names;
        const std::pair<TMemTable*, const char*> lists[] = {{&Module().MaterialTable(), "name"},
                                                            {&Module().GlazingTable(), "Name"}};
        for (const auto& [table, field] : lists)
            for (int row = 0; row < table->rowCount(); ++row)
                if (const QString name = table->asText(row, QLatin1String(field)); name.contains(QLatin1String("Autre.bld")))
                    names.append(name);
        names.sort();
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutBack(bare);
        Restart();
        const QMap<QString, QByteArray> files = c.office.isEmpty() ? bare : OfficeHoldsItsEntries(c.office);
        const double mergedDemand = DemandAlone(c.merged, files);
        const double otherDemand = DemandAlone(c.other, files);
        ASSERT_TRUE(Open(c.open, QStringLiteral("Ouvert.bld")));
        const double openDemand = Demand();
        ASSERT_GT(std::abs(openDemand - mergedDemand), 1);
        ASSERT_GT(std::abs(otherDemand - mergedDemand), 1);
        const QStringList openLines = CheckList();
        const QMap<QString, QByteArray> opened = LibraryFiles();
        ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("b/Autre.bld")), c.merged));
        ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("c/Autre.bld")), c.other));
        ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("Autre.bld")), c.merged));

        // Merges the file; the lines told kept apart.
        const auto merge = [this](const QString& file) {
            const qsizetype before = Module().Warnings().size();
            Module().ImportZones(file);
            return Module().Warnings().mid(before).filter(QStringLiteral(u"une identité à elle"));
        };
        const QStringList first = merge(File(QStringLiteral("b/Autre.bld")));
        ASSERT_FALSE(first.isEmpty()) << Warnings().toStdString();
        const QStringList names = apartNames();
        ASSERT_EQ(names.size(), first.size());
        const int materials = Module().Materials().Count();
        const int glazings = Module().Glazings().Count();
        std::vector<double> demands{openDemand, mergedDemand};
        // Again, and the same file under another folder.
        for (const char* again : {"b/Autre.bld", "Autre.bld"}) {
            SCOPED_TRACE(again);
            EXPECT_TRUE(merge(File(QLatin1String(again))).isEmpty()) << Warnings().toStdString();
            EXPECT_EQ(apartNames(), names);
            EXPECT_EQ(Module().Materials().Count(), materials);
            EXPECT_EQ(Module().Glazings().Count(), glazings);
            demands.push_back(mergedDemand);
            EXPECT_TRUE(ZoneDemandsAre(demands));
        }
        // Given otherwise: copies of its own, each name read apart.
        const QStringList other = merge(File(QStringLiteral("c/Autre.bld")));
        EXPECT_EQ(other.size(), first.size()) << Warnings().toStdString();
        const QStringList both = apartNames();
        EXPECT_EQ(both.size(), 2 * names.size()) << both.join(u'\n').toStdString();
        // The first copies keep their names, the new ones say their number
        // after the file's name.
        for (const QString& name : names) {
            EXPECT_TRUE(both.contains(name)) << name.toStdString();
            EXPECT_TRUE(both.contains(name.chopped(1) + QStringLiteral(", 2)"))) << both.join(u'\n').toStdString();
        }
        for (const QString& name : both)
            EXPECT_EQ(std::count_if(both.begin(), both.end(),
                                    [&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; }),
                      1)
                << name.toStdString();
        demands.push_back(otherDemand);
        EXPECT_TRUE(ZoneDemandsAre(demands));
        // Merged again, it finds them.
        EXPECT_TRUE(merge(File(QStringLiteral("c/Autre.bld"))).isEmpty()) << Warnings().toStdString();
        EXPECT_EQ(apartNames(), both);
        demands.push_back(otherDemand);
        EXPECT_TRUE(ZoneDemandsAre(demands));
        for (const QString& line : openLines)
            EXPECT_TRUE(CheckList().contains(line)) << line.toStdString();

        const QString file = File(QStringLiteral("Fusion.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        SavedGivesEachZoneItsDemand(file, demands, opened, files);
    }
}

// A Confirm, or a store in the composite window, while a merged file's wall
// is kept apart from the open project's: the user's files take only the
// confirmed or stored wall, the kept-apart one stays out of them, and the
// project saved gives each zone, read again in a fresh run, its figure.
TEST_F(ProjectLibrarySetTest, ActWhileAMergedWallIsKeptApartTakesOnlyTheUsersWall)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B8}";
    const QByteArray office = MaisonWithOwnWall(wall, "0.175,0.16");
    const QByteArray project = MaisonWithOwnWall(wall, "0.175,0.08");
    const QString officeLayers = OfficeHoldsItsWall(wall);
    Restart();
    const QMap<QString, QByteArray> files = LibraryFiles();
    ASSERT_TRUE(Open(office, QStringLiteral("Seul.bld")));
    const double officeDemand = Demand();
    ASSERT_TRUE(Open(project, QStringLiteral("Seul.bld")));
    const double projectDemand = Demand();
    Module().CloseProject(false);
    ASSERT_TRUE(SameFiles(LibraryFiles(), files));
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "Confirm" : "composite window");
        ASSERT_TRUE(Open(project));
        Merge(office);
        const QString apart = Module().Materials().RenamedOnRead().value(MaterialIdKey(QLatin1String(wall)));
        ASSERT_FALSE(apart.isEmpty()) << Warnings().toStdString();
        TMaterialList& library = Module().Materials();
        if (confirm)
            Module().ProjectBuilding()->ConfirmImportCheck();
        else
            ASSERT_EQ(StoreWall(wall, kEps, 8), QString());
        QMap<QString, QByteArray> changed = LibraryFiles();
        EXPECT_NE(changed.value(QStringLiteral("MCT/compcust.cmt")), files.value(QStringLiteral("MCT/compcust.cmt")));
        changed.remove(QStringLiteral("MCT/compcust.cmt"));
        QMap<QString, QByteArray> others = files;
        others.remove(QStringLiteral("MCT/compcust.cmt"));
        EXPECT_TRUE(SameFiles(changed, others));
        const QString file = File(QStringLiteral("Fusion.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        Module().CloseProject(false);
        EXPECT_EQ(library.FindMaterial(apart), nullptr);
        Restart();
        const QString taken = LayersOf(wall);
        EXPECT_NE(taken, officeLayers);
        EXPECT_EQ(Module().Materials().FindMaterial(apart), nullptr);
        Module().OpenProject(file, 0);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        EXPECT_TRUE(ZoneDemandsAre({projectDemand, officeDemand}));
        EXPECT_TRUE(CheckList().filter(QStringLiteral("Mon mur")).isEmpty()) << CheckList().join(u'\n').toStdString();
        Module().CloseProject(false);
        EXPECT_EQ(LayersOf(wall), taken);
        PutBack(files);
        Restart();
    }
}

// No reading changes the user's composite, in the run or in its files: a
// project that gives it with empty layers, or layered with a composite new
// to the library that does not read whole (or with a cycle between two new
// ones), or whose composite mark does not read. Entries that do not read
// whole stay out of the user's files.
TEST_F(ProjectLibrarySetTest, ReadingNeverChangesTheUsersComposite)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B3}";
    const char* const inner = "{7E57C0DE-0000-4000-8000-00000000B0B4}";
    const char* const missing = "{7E57C0DE-0000-4000-8000-00000000DEAD}";
    ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.16"), QStringLiteral("Bureau.bld")));
    Module().CloseProject(false);
    Restart();
    const QMap<QString, QByteArray> files = LibraryFiles();
    const QString officeLayers = Module().Materials().FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers"));
    const QByteArray ownWall = QByteArray("  BEGIN ") + wall + "\r\n    GroupName=_MyWalls\r\n    display-fr=Mon mur\r\n"
                                                             "    IsComposite=1\r\n    UqNameList=" + kBrick + "," + kEps
                               + "\r\n    Thickness=0.175,0.16\r\n  END\r\n";
    const auto composite = [](const char* id, const QByteArray& flag, const QByteArray& ids, const QByteArray& thicknesses) {
        return QByteArray("  BEGIN ") + id + "\r\n    GroupName=_MyWalls\r\n    display-fr=Autre mur\r\n    IsComposite="
               + flag + "\r\n    UqNameList=" + ids + "\r\n    Thickness=" + thicknesses + "\r\n  END\r\n";
    };
    const char* const fresh = "{7E57C0DE-0000-4000-8000-00000000B0B5}";
    struct Case {
        const char* what;
        QByteArray blocks;   // in place of the wall's own sub-block
    };
    const Case cases[] = {
        {"empty layers", composite(wall, "1", "", "")},
        {"layered with a new composite short of a layer",
         composite(wall, "1", QByteArray(kBrick) + "," + fresh, "0.175,0.16")
             + composite(fresh, "1", QByteArray(inner) + "," + kEps, "0.05,0.11")
             + composite(inner, "1", missing, "0.05")},
        {"a cycle between two new composites",
         composite(wall, "1", QByteArray(kBrick) + "," + fresh, "0.175,0.16")
             + composite(fresh, "1", inner, "0.16") + composite(inner, "1", fresh, "0.16")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = MaisonWithOwnWall(wall, "0.175,0.16");
        ASSERT_TRUE(bytes.contains(ownWall));
        bytes.replace(ownWall, c.blocks);
        ASSERT_TRUE(Open(bytes));
        EXPECT_TRUE(SameFiles(LibraryFiles(), files));
        Module().CloseProject(false);
        EXPECT_TRUE(SameFiles(LibraryFiles(), files));
        EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers")),
                  officeLayers);
        EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(fresh)), nullptr);
        Restart();
        EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers")),
                  officeLayers);
        ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.16"), QStringLiteral("Bureau.bld")));
        EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
        Module().CloseProject(false);
    }

    // A composite mark that does not read: told as such, the layers taken,
    // and the save writes the layers back.
    QByteArray bytes = MaisonWithOwnWall(fresh, "0.175,0.16");
    bytes.replace("    IsComposite=1\r\n", "    IsComposite=oui\r\n");
    ASSERT_TRUE(Open(bytes));
    const QString flag = Warnings();
    EXPECT_TRUE(flag.contains(QStringLiteral(u"«\u00a0oui\u00a0»"))) << flag.toStdString();
    EXPECT_FALSE(flag.contains(QStringLiteral("Epaisseur fixe"))) << flag.toStdString();
    const QString file = File(QStringLiteral("Oui.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    const QByteArray saved = SubBlock(testsupport::ReadBytes(file), fresh);
    EXPECT_TRUE(saved.contains(QByteArray("    UqNameList=") + kBrick + "," + kEps + "\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("    Thickness=0.175,0.16\r\n")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("    IsComposite=0\r\n")) << saved.toStdString();
    Module().CloseProject(false);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
}

// What a project put in place leaves with it: an insulation new to the
// library whose density does not read, and the project's own wall layered
// with it. The next project giving the same insulation readable meets the
// library as the user's files hold it.
TEST_F(ProjectLibrarySetTest, WhatAProjectPutInPlaceLeavesWithIt)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B6}";
    const QMap<QString, QByteArray> files = LibraryFiles();
    ASSERT_TRUE(Open(MaisonWithFreshInsulation(wall, "abc")));
    ASSERT_NE(Module().Materials().FindMaterial(QLatin1String(wall)), nullptr);
    // Neither enters the user's library, so neither is named as entering it.
    EXPECT_EQ(WithoutEntriesEntered(Module().Warnings()), Module().Warnings()) << Warnings().toStdString();
    Module().CloseProject(false);
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial)), nullptr);
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(wall)), nullptr);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));

    // B's insulation and wall enter the library whole, each named so; nothing
    // else is told.
    ASSERT_TRUE(Open(MaisonWithFreshInsulation(wall, "18"), QStringLiteral("B.bld")));
    EXPECT_EQ(Module().Warnings().size(), 2) << Warnings().toStdString();
    EXPECT_TRUE(WithoutEntriesEntered(Module().Warnings()).isEmpty()) << Warnings().toStdString();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    const QString file = File(QStringLiteral("B.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    EXPECT_TRUE(SubBlock(testsupport::ReadBytes(file), kFreshMaterial).contains("    Density=18\r\n"));
}

// A user's composite whose material the user's files no longer hold (an
// older materials file put back) is short of that layer; a project that
// brings the material back gives the library the material, and the
// composite is whole again for the rest of the run, as after a restart. A
// line quotes what the library holds.
TEST_F(ProjectLibrarySetTest, UsersCompositeWholeAgainWhenItsMaterialComesBack)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B7}";
    const QByteArray project = MaisonWithFreshInsulation(wall, "18");
    const QByteArray oldMaterials = testsupport::ReadBytes(File(QStringLiteral("MCT/matcust.mt2")));
    ASSERT_TRUE(Open(project));
    const double demand = Demand();
    Module().CloseProject(false);
    ASSERT_TRUE(testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt"))).contains(QByteArray(wall).mid(1, 36))
                || testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt"))).contains(QByteArray(wall)));
    PutBack({{QStringLiteral("MCT/matcust.mt2"), oldMaterials}});
    dm.reset();
    EXPECT_EQ(Module().LoadLibraries().filter(QStringLiteral("Mon mur")).size(), 1);
    TMaterial* composite = Module().Materials().FindMaterial(QLatin1String(wall));
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->Layers().size(), 1u);
    const QString shortLayers = composite->ValueText(QStringLiteral("Layers"));
    const QMap<QString, QByteArray> files = LibraryFiles();

    // Brought back with a density that does not read, the material serves
    // that project alone: the composite holds the project's layers, which
    // its file holds too, untold, and is short again once it closes.
    ASSERT_TRUE(Open(MaisonWithFreshInsulation(wall, "abc")));
    EXPECT_TRUE(Warnings().contains(QStringLiteral(u"« abc »"))) << Warnings().toStdString();
    EXPECT_FALSE(Warnings().contains(QStringLiteral(u"la bibliothèque tenait"))) << Warnings().toStdString();
    Module().CloseProject(false);
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial)), nullptr);
    EXPECT_EQ(composite->ValueText(QStringLiteral("Layers")), shortLayers);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));

    // Readable, the material enters the library again, named so, and the
    // composite is whole.
    ASSERT_TRUE(Open(project));
    EXPECT_EQ(Module().Warnings().size(), 1) << Warnings().toStdString();
    EXPECT_TRUE(WithoutEntriesEntered(Module().Warnings()).isEmpty()) << Warnings().toStdString();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    EXPECT_NEAR(Demand(), demand, 1e-9);
    Module().CloseProject(false);
    composite = Module().Materials().FindMaterial(QLatin1String(wall));
    ASSERT_NE(composite, nullptr);
    const QString layers = composite->ValueText(QStringLiteral("Layers"));
    EXPECT_EQ(composite->Layers().size(), 2u);
    Restart();
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(wall))->ValueText(QStringLiteral("Layers")), layers);
}

// A Confirm whose write fails moves nothing: the failure is told, the line
// stays on the check list, the library keeps the office's layers as its own
// (the files and the run agree), and no later write of the user's files
// takes the project's layers unconfirmed. Once the file can be written, the
// same Confirm takes them.
TEST_F(ProjectLibrarySetTest, ConfirmWhoseWriteFailsMovesNothing)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B2}";
    const QString officeLayers = OfficeHoldsItsWall(wall);
    const auto layersNow = [&] { return LayersOf(wall); };
    const QMap<QString, QByteArray> files = LibraryFiles();
    ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.08")));
    const QString projectLayers = layersNow();
    const QStringList lines = CheckList().filter(QStringLiteral("Mon mur"));
    ASSERT_EQ(lines.size(), 1) << CheckList().join(u'\n').toStdString();
    port.errors.clear();
    {
        testsupport::TFileInTheWay blocked(File(QStringLiteral("MCT/compcust.cmt")));
        Module().ProjectBuilding()->ConfirmImportCheck();
    }
    EXPECT_EQ(port.errors.size(), 1) << port.errors.join(u'\n').toStdString();
    EXPECT_TRUE(port.errors.join(u'\n').contains(QStringLiteral("compcust.cmt"))) << port.errors.join(u'\n').toStdString();
    EXPECT_EQ(CheckList().filter(QStringLiteral("Mon mur")), lines);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    EXPECT_TRUE(Module().Materials().HoldsProjectLayers(Module().Materials().FindMaterial(QLatin1String(wall))));
    // A later write of the user's files (any act) keeps the office's layers.
    ASSERT_TRUE(Module().Materials().SaveUserFiles());
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));

    // Written now: the line leaves, the file takes the project's layers.
    Module().ProjectBuilding()->ConfirmImportCheck();
    EXPECT_TRUE(CheckList().filter(QStringLiteral("Mon mur")).isEmpty()) << CheckList().join(u'\n').toStdString();
    Module().CloseProject(false);
    EXPECT_EQ(layersNow(), projectLayers);
    Restart();
    EXPECT_EQ(layersNow(), projectLayers);
    EXPECT_NE(projectLayers, officeLayers);
}

// The project gives the user's composite layers of which one holds a value
// put in place of one its file does not read (the library has no other): a
// Confirm cannot write them whole, so it is refused with its reason; the line
// stays, the files and the library keep the office's layers.
TEST_F(ProjectLibrarySetTest, ConfirmOfLayersHoldingAValuePutInPlaceIsRefusedWithItsReason)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B3}";
    const QString officeLayers = OfficeHoldsItsWall(wall);
    const auto layersNow = [&] { return LayersOf(wall); };
    ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.16", (QByteArray(kBrick) + "," + kFreshMaterial).constData(),
                                       MaisonWithFreshEntries("abc", "1.1"))));
    const QMap<QString, QByteArray> files = LibraryFiles();   // the new glazing, whole, has entered
    const TMaterial* fresh = Module().Materials().FindMaterial(QLatin1String(kFreshMaterial));
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->HoldsUnreadValue);
    const QStringList lines = CheckList().filter(QStringLiteral("Mon mur"));
    ASSERT_EQ(lines.size(), 1) << CheckList().join(u'\n').toStdString();
    port.errors.clear();
    Module().ProjectBuilding()->ConfirmImportCheck();
    ASSERT_EQ(port.errors.size(), 1);
    EXPECT_TRUE(port.errors.first().contains(QStringLiteral(u"«\u00a0Mon mur\u00a0»"))) << port.errors.first().toStdString();
    EXPECT_TRUE(port.errors.first().contains(fresh->DisplayName())) << port.errors.first().toStdString();
    EXPECT_EQ(CheckList().filter(QStringLiteral("Mon mur")), lines);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    Module().CloseProject(false);
    EXPECT_EQ(layersNow(), officeLayers);
    Restart();
    EXPECT_EQ(layersNow(), officeLayers);
}

// A project's material and glazing new to the library enter the user's
// files as the opening reads them: the opening names each, in the user's
// language; an opening that finds them held says nothing of them, and one
// that finds them gone from the user's files (deleted meanwhile) names them
// again. Entries whose values do not read stay out and are not named.
TEST_F(ProjectLibrarySetTest, AnEntryNewToTheLibraryIsNamedAsItEnters)
{
    const QString material = QStringLiteral(u"Matériau «\u00a0Gravier, sable\u00a0» du projet, nouveau pour la "
                                            u"bibliothèque de l'utilisateur\u00a0: il y entre tel que le projet le donne");
    const QString glazing = QStringLiteral(u"Vitrage «\u00a0Double vitrage isolant basse émissivité, argon (4-16-4)\u00a0» "
                                           u"du projet, nouveau pour la bibliothèque de l'utilisateur\u00a0: il y entre "
                                           u"tel que le projet le donne");
    const QMap<QString, QByteArray> before = LibraryFiles();
    ASSERT_TRUE(Open(Maison()));
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();

    ASSERT_TRUE(Open(MaisonWithFreshEntries("abc", "abc")));
    EXPECT_FALSE(Module().Warnings().contains(material)) << Warnings().toStdString();
    EXPECT_FALSE(Module().Warnings().contains(glazing)) << Warnings().toStdString();
    Module().CloseProject(false);

    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1")));
    EXPECT_EQ(Module().Warnings(), (QStringList{glazing, material})) << Warnings().toStdString();
    EXPECT_TRUE(testsupport::ReadBytes(File(QStringLiteral("MCT/matcust.mt2"))).contains(QByteArray(kFreshMaterial)));
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1")));
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Warnings().toStdString();
    Module().CloseProject(false);

    // Deleted from the user's files: the next run meets them new again.
    PutBack(before);
    Restart();
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1")));
    EXPECT_EQ(Module().Warnings(), (QStringList{glazing, material})) << Warnings().toStdString();
    // German.
    Module().CloseProject(false);
    PutBack(before);
    Restart();
    Module().Translator().SetLanguage(1);
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1")));
    EXPECT_TRUE(Module().Warnings().contains(
        QStringLiteral(u"Material „Kies, Sand“ des Projekts, neu für die Benutzerbibliothek: es wird so aufgenommen, "
                       u"wie das Projekt es angibt")))
        << Warnings().toStdString();

    // A wall of "Mes murs" and a composite are named as the library windows
    // name them.
    const struct {
        const char* group;
        int language;
        QString line;
    } walls[] = {
        {"_MyWalls", 0,
         QStringLiteral(u"Mur «\u00a0Mon mur\u00a0» du projet, nouveau pour la bibliothèque de l'utilisateur\u00a0: il y "
                        u"entre tel que le projet le donne")},
        {"_Composite", 0,
         QStringLiteral(u"Composite «\u00a0Mon mur\u00a0» du projet, nouveau pour la bibliothèque de "
                        u"l'utilisateur\u00a0: il y entre tel que le projet le donne")},
        {"_MyWalls", 1,
         QStringLiteral(u"Wand „Mon mur“ des Projekts, neu für die Benutzerbibliothek: sie wird so aufgenommen, wie das "
                        u"Projekt sie angibt")},
        {"_Composite", 1,
         QStringLiteral(u"Verbundbauteil „Mon mur“ des Projekts, neu für die Benutzerbibliothek: es wird so "
                        u"aufgenommen, wie das Projekt es angibt")},
    };
    for (const auto& w : walls) {
        SCOPED_TRACE(w.group);
        Module().CloseProject(false);
        PutBack(before);
        Restart();
        Module().Translator().SetLanguage(w.language);
        QByteArray bytes = MaisonWithOwnWall("{7E57C0DE-0000-4000-8000-00000000B0BA}", "0.175,0.16");
        bytes.replace("    GroupName=_MyWalls\r\n", QByteArray("    GroupName=") + w.group + "\r\n");
        ASSERT_TRUE(Open(bytes));
        EXPECT_EQ(Module().Warnings(), QStringList{w.line}) << Warnings().toStdString();
    }
}

// An entry new to the library is named as entering it only when its user's
// file took it: a file that could not be read at the start is not written,
// a write that fails puts nothing in it; each failure is told, naming the
// file, and the other entry, whose file took it, is named as before.
TEST_F(ProjectLibrarySetTest, AnEntryIsNamedAsEnteringOnlyWhenItsFileTookIt)
{
    const QMap<QString, QByteArray> files = LibraryFiles();
    const struct {
        const char* what;
        const char* unreadable;   // the user's file that cannot be read at the start
        bool diskFull;
        bool materialEnters;
        bool glazingEnters;
    } cases[] = {
        {"the materials file unreadable", "MCT/matcust.mt2", false, false, true},
        {"the glazings file unreadable", "GLZ/customs.GL3", false, true, false},
        {"every write fails", nullptr, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutBack(files);
        if (c.unreadable) {
            ASSERT_TRUE(testsupport::WriteBytes(File(QLatin1String(c.unreadable)), QByteArray()));
        }
        dm.reset();
        EXPECT_EQ(Module().LoadLibraries().isEmpty(), c.unreadable == nullptr);
        const QString file = File(QStringLiteral("Projet.bld"));
        ASSERT_TRUE(testsupport::WriteBytes(file, MaisonWithFreshEntries("1800", "1.1")));
        {
            std::unique_ptr<TShortWrites> full;
            if (c.diskFull)
                full = std::make_unique<TShortWrites>(16);
            Module().OpenProject(file, 0);
        }
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        const QStringList told = Module().Warnings();
        const QStringList entered = told.filter(QStringLiteral(u"du projet, nouveau pour la bibliothèque de l'utilisateur"));
        EXPECT_EQ(entered.filter(QStringLiteral(u"«\u00a0Gravier, sable\u00a0»")).size(), c.materialEnters ? 1 : 0)
            << Warnings().toStdString();
        EXPECT_EQ(entered.filter(QStringLiteral(u"«\u00a0Double vitrage isolant")).size(), c.glazingEnters ? 1 : 0)
            << Warnings().toStdString();
        EXPECT_EQ(testsupport::ReadBytes(File(QStringLiteral("MCT/matcust.mt2"))).contains(QByteArray(kFreshMaterial)),
                  c.materialEnters);
        EXPECT_EQ(testsupport::ReadBytes(File(QStringLiteral("GLZ/customs.GL3"))).contains(QByteArray(kFreshGlazing).mid(1, 36)),
                  c.glazingEnters);
        EXPECT_EQ(!told.filter(QStringLiteral("matcust.mt2")).isEmpty(), !c.materialEnters) << Warnings().toStdString();
        EXPECT_EQ(!told.filter(QStringLiteral("customs.GL3")).isEmpty(), !c.glazingEnters) << Warnings().toStdString();
        Module().CloseProject(false);
        // What the files did not take left with the project: the next one
        // meets the library as the files hold it.
        EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial)) != nullptr, c.materialEnters);
        EXPECT_EQ(Module().Glazings().FindGlazing(QLatin1String(kFreshGlazing)) != nullptr, c.glazingEnters);
        ASSERT_TRUE(Open(MaisonWithFreshEntries("2000", "2.5"), QStringLiteral("Autre.bld")));
        EXPECT_EQ(CheckList().filter(QStringLiteral("2.5")).size(), c.glazingEnters ? 1 : 0)
            << CheckList().join(u'\n').toStdString();
        Module().CloseProject(false);
    }
}

// A line of a value the library holds otherwise names the value the
// calculation takes now: after the glazing window changed it, the changed one.
TEST_F(ProjectLibrarySetTest, ALibraryCopyLineNamesTheValueTakenNow)
{
    OfficeHoldsItsEntries(MaisonWithFreshEntries("1800", "1.1"));
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "2.5")));
    ASSERT_EQ(CheckList().filter(QStringLiteral("= 1.1 (")).size(), 1) << CheckList().join(u'\n').toStdString();
    TGlazing* glazing = Module().Glazings().FindGlazing(QLatin1String(kFreshGlazing));
    ASSERT_NE(glazing, nullptr);
    Module().Glazings().ChangeGlazing(glazing, [](TGlazing& g) { g.U = 1.8; });
    const QStringList lines = CheckList().filter(QStringLiteral("2.5"));
    ASSERT_EQ(lines.size(), 1) << CheckList().join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("= 1.8 ("))) << lines.first().toStdString();
    EXPECT_FALSE(lines.first().contains(QStringLiteral("= 1.1 ("))) << lines.first().toStdString();
}

// A glazing a project brought into the user's file stays the user's when a
// later change of it cannot be written: the file keeps it as it was, and so
// does the run, after the project closes and after a restart.
TEST_F(ProjectLibrarySetTest, AGlazingWhoseChangeCannotBeWrittenStaysWithTheUser)
{
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1")));
    TGlazing* glazing = Module().Glazings().FindGlazing(QLatin1String(kFreshGlazing));
    ASSERT_NE(glazing, nullptr);
    const QMap<QString, QByteArray> files = LibraryFiles();
    TGlazing changed(&Module().Glazings());
    changed.uqID = glazing->uqID;
    changed.Names = glazing->Names;
    changed.U = 1.8;
    {
        testsupport::TFileInTheWay blocked(File(QStringLiteral("GLZ/customs.GL3")));
        QString error;
        EXPECT_FALSE(Module().Glazings().SaveUserGlazing(changed, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    Module().CloseProject(false);
    glazing = Module().Glazings().FindGlazing(QLatin1String(kFreshGlazing));
    ASSERT_NE(glazing, nullptr);
    EXPECT_DOUBLE_EQ(glazing->U, 1.1);
    Restart();
    glazing = Module().Glazings().FindGlazing(QLatin1String(kFreshGlazing));
    ASSERT_NE(glazing, nullptr);
    EXPECT_DOUBLE_EQ(glazing->U, 1.1);
}

// The glazing files write an identity without its braces: a project that
// names the user's glazing without them, in whatever letter case, names that
// glazing. Opened alone or merged, it is no new entry, the user's file keeps
// the user's U, and the office's project reads again as it was.
TEST_F(ProjectLibrarySetTest, AGlazingIsOneEntryWithOrWithoutBraces)
{
    const QByteArray office = MaisonWithFreshEntries("1800", "1.1");
    ASSERT_TRUE(Open(office, QStringLiteral("Bureau.bld")));
    const double officeDemand = Demand();
    Module().CloseProject(false);
    Restart();
    const QMap<QString, QByteArray> files = LibraryFiles();
    QByteArray other = MaisonWithFreshEntries("1800", "2.5");
    const QByteArray bare = QByteArray(kFreshGlazing).mid(1, qsizetype(qstrlen(kFreshGlazing)) - 2);
    for (const QByteArray& id : {bare.toLower(), bare}) {
        SCOPED_TRACE(id.toStdString());
        QByteArray bytes = other;
        bytes.replace(kFreshGlazing, id);
        ASSERT_FALSE(bytes.contains(kFreshGlazing));
        for (const bool merge : {false, true}) {
            SCOPED_TRACE(merge ? "merged" : "opened");
            if (merge) {
                ASSERT_TRUE(Open(office));
                Merge(bytes);
            } else {
                ASSERT_TRUE(Open(bytes));
            }
            EXPECT_TRUE(Module().Warnings().filter(QStringLiteral("nouveau pour la biblioth")).isEmpty())
                << Warnings().toStdString();
            // The library's U is the one used, told as the file gives another.
            EXPECT_EQ(CheckList().filter(QStringLiteral("2.5")).size(), 1) << CheckList().join(u'\n').toStdString();
            if (merge) {
                EXPECT_TRUE(ZoneDemandsAre({officeDemand, officeDemand}));
            }
            Module().CloseProject(false);
            EXPECT_TRUE(SameFiles(LibraryFiles(), files));
            Restart();
            ASSERT_TRUE(Open(office));
            EXPECT_NEAR(Demand(), officeDemand, 1e-9);
            EXPECT_TRUE(Module().Warnings().filter(QStringLiteral("2.5")).isEmpty()) << Warnings().toStdString();
            Module().CloseProject(false);
            PutBack(files);
            Restart();
        }
    }
}

// A merged file's entries new to the library, whole and readable, enter it
// and are named; a merged file's composite waiting for a layer kept apart
// neither enters nor is named, and leaves with the project.
TEST_F(ProjectLibrarySetTest, AMergedFilesNewEntriesEnterAndAreNamed)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0B9}";
    const QMap<QString, QByteArray> files = LibraryFiles();
    ASSERT_TRUE(Open(Maison()));
    Merge(MaisonWithFreshEntries("1800", "1.1"));
    EXPECT_EQ(Module().Warnings().size() - WithoutEntriesEntered(Module().Warnings()).size(), 2)
        << Warnings().toStdString();
    EXPECT_TRUE(testsupport::ReadBytes(File(QStringLiteral("MCT/matcust.mt2"))).contains(QByteArray(kFreshMaterial)));
    EXPECT_TRUE(testsupport::ReadBytes(File(QStringLiteral("GLZ/customs.GL3")))
                    .contains(QByteArray(kFreshGlazing).mid(1, 36)));
    Module().CloseProject(false);
    PutBack(files);
    Restart();

    // The open project's insulation put in place; the merged file's, readable,
    // kept apart, and its wall, new, layered with it.
    ASSERT_TRUE(Open(MaisonWithFreshInsulation(wall, "abc")));
    ASSERT_TRUE(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial))->HoldsUnreadValue);
    QByteArray other = MaisonWithFreshInsulation(wall, "18");
    const char* const otherWall = "{7E57C0DE-0000-4000-8000-00000000B0BA}";
    other.replace(wall, otherWall);
    Merge(other);
    EXPECT_EQ(Module().Warnings().filter(QStringLiteral(u"une identité à elle")).size(), 1) << Warnings().toStdString();
    EXPECT_EQ(WithoutEntriesEntered(Module().Warnings()), Module().Warnings()) << Warnings().toStdString();
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    Module().CloseProject(false);
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(otherWall)), nullptr);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
}

// A row of the user's files that cannot be taken whole is kept as written
// through an opening whose entries enter the library, a merge whose wall is
// kept apart, a Confirm and a store in the composite window.
TEST_F(ProjectLibrarySetTest, ARowThatCannotBeTakenIsKeptThroughEveryAct)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0BB}";
    OfficeHoldsItsWall(wall);
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1")));
    Module().CloseProject(false);
    // Rows of the entries entered, under other identities, with a figure
    // that is not one.
    QByteArray damaged[2];
    const char* const names[2] = {"MCT/matcust.mt2", "GLZ/customs.GL3"};
    for (int i = 0; i < 2; ++i) {
        const QByteArray bytes = testsupport::ReadBytes(File(QLatin1String(names[i])));
        const QByteArray id = i == 0 ? QByteArray(kFreshMaterial) : QByteArray(kFreshGlazing).mid(1, 36);
        const qsizetype at = bytes.indexOf(id);
        ASSERT_GE(at, 0) << names[i];
        const qsizetype from = bytes.lastIndexOf('\n', at) + 1;
        QByteArray row = bytes.mid(from, bytes.indexOf('\n', at) + 1 - from);
        row.replace(id, i == 0 ? QByteArray("{0BAD0BAD-1111-2222-3333-444455556666}") : QByteArray("0BAD0BAD-1111-2222-3333-444455556666"));
        ASSERT_TRUE(row.contains(i == 0 ? ",1800," : ",1.1,")) << row.toStdString();
        row.replace(i == 0 ? ",1800," : ",1.1,", ",nan,");
        damaged[i] = row;
        ASSERT_TRUE(testsupport::WriteBytes(File(QLatin1String(names[i])), bytes + row));
    }
    dm.reset();
    EXPECT_EQ(Module().LoadLibraries().size(), 2);
    const auto kept = [&](const char* act) {
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(testsupport::ReadBytes(File(QLatin1String(names[i]))).contains(damaged[i]))
                << act << ": " << names[i];
    };
    kept("start");
    ASSERT_TRUE(Open(MaisonWithOwnWall(wall, "0.175,0.08")));
    kept("opening");
    Merge(MaisonWithOwnWall(wall, "0.175,0.16"));
    ASSERT_FALSE(Module().Materials().RenamedOnRead().isEmpty()) << Warnings().toStdString();
    kept("merge");
    Module().ProjectBuilding()->ConfirmImportCheck();
    EXPECT_TRUE(CheckList().filter(QStringLiteral("Mon mur")).isEmpty()) << CheckList().join(u'\n').toStdString();
    kept("Confirm");
    ASSERT_EQ(StoreWall(wall, kFreshMaterial, 12), QString());
    kept("composite window");
    Module().CloseProject(false);
    kept("close");
    // The open project kept the layers its file gives; the library now holds
    // the stored ones.
    const QString stored = LayersOf(wall);
    EXPECT_TRUE(stored.contains(QLatin1String(kFreshMaterial))) << stored.toStdString();
    dm.reset();
    EXPECT_EQ(Module().LoadLibraries().size(), 2);
    EXPECT_EQ(LayersOf(wall), stored);
}

// An act writes the entries it touched and waits on no other: a project's
// material that a full disk kept out of the user's files at its opening is
// not written by a later store of another wall or a Confirm of the project's
// wall, and leaves with its project. With the materials file unreadable, an
// opening tells that file alone, and a wall of shipped materials is stored.
TEST_F(ProjectLibrarySetTest, AnActWritesOnlyTheEntriesItTouched)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0C1}";
    OfficeHoldsItsWall(wall);
    const QMap<QString, QByteArray> files = LibraryFiles();
    const QString materialsFile = File(QStringLiteral("MCT/matcust.mt2"));
    for (const char* act : {"composite window", "Confirm"}) {
        SCOPED_TRACE(act);
        PutBack(files);
        Restart();
        const QString file = File(QStringLiteral("Projet.bld"));
        ASSERT_TRUE(testsupport::WriteBytes(
            file, MaisonWithOwnWall(wall, "0.175,0.08", nullptr, MaisonWithFreshEntries("1800", "1.1"))));
        {
            TShortWrites full(16);
            ASSERT_TRUE(full.Active());
            Module().OpenProject(file, 0);
        }
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        ASSERT_NE(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial)), nullptr);
        port.errors.clear();
        if (QLatin1String(act) == QLatin1String("Confirm")) {
            Module().ProjectBuilding()->ConfirmImportCheck();
            EXPECT_TRUE(port.errors.isEmpty()) << port.errors.join(u'\n').toStdString();
            EXPECT_TRUE(CheckList().filter(QStringLiteral("Mon mur")).isEmpty()) << CheckList().join(u'\n').toStdString();
        } else {
            EXPECT_EQ(StoreWall("{7E57C0DE-0000-4000-8000-00000000B0C2}", kEps, 10), QString());
        }
        EXPECT_EQ(testsupport::ReadBytes(materialsFile), files.value(QStringLiteral("MCT/matcust.mt2")));
        Module().CloseProject(false);
        EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial)), nullptr);
    }

    PutBack(files);
    ASSERT_TRUE(testsupport::WriteBytes(materialsFile, QByteArray()));
    dm.reset();
    EXPECT_FALSE(Module().LoadLibraries().isEmpty());
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1")));
    EXPECT_FALSE(Module().Warnings().filter(QStringLiteral("matcust.mt2")).isEmpty()) << Warnings().toStdString();
    EXPECT_TRUE(Module().Warnings().filter(QStringLiteral("compcust.cmt")).isEmpty()) << Warnings().toStdString();
    const QByteArray composites = testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt")));
    EXPECT_EQ(StoreWall("{7E57C0DE-0000-4000-8000-00000000B0C3}", kEps, 10), QString());
    EXPECT_NE(testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt"))), composites);
    EXPECT_TRUE(testsupport::ReadBytes(materialsFile).isEmpty());
}

// What the user's files did not take leaves with its project, also when
// the user's composite is layered with it: the composite is short of that
// layer again once the project closes, as the next start gives it.
TEST_F(ProjectLibrarySetTest, WhatTheUsersFilesDidNotTakeLeavesWithItsProject)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0C4}";
    const QByteArray project = MaisonWithFreshInsulation(wall, "18");
    ASSERT_TRUE(Open(project));
    Module().CloseProject(false);
    // The materials file unreadable from now on: the wall is short of the
    // project's insulation.
    ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("MCT/matcust.mt2")), QByteArray()));
    dm.reset();
    EXPECT_FALSE(Module().LoadLibraries().isEmpty());
    ASSERT_NE(Module().Materials().FindMaterial(QLatin1String(wall)), nullptr);
    ASSERT_EQ(Module().Materials().FindMaterial(QLatin1String(wall))->Layers().size(), 1u);
    const QString shortLayers = LayersOf(wall);
    const QMap<QString, QByteArray> files = LibraryFiles();

    ASSERT_TRUE(Open(project));
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(wall))->Layers().size(), 2u);
    Module().CloseProject(false);
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(kFreshMaterial)), nullptr);
    EXPECT_EQ(Module().Materials().FindMaterial(QLatin1String(wall))->Layers().size(), 1u);
    EXPECT_EQ(LayersOf(wall), shortLayers);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    dm.reset();
    EXPECT_FALSE(Module().LoadLibraries().isEmpty());
    EXPECT_EQ(LayersOf(wall), shortLayers);
}

// A write of the user's files waits for the lock another run holds beside
// the file; still held, the act is refused with its reason in the user's
// language, and nothing of it stays. Once the lock is given back, the same
// act is written.
TEST_F(ProjectLibrarySetTest, AnActRefusedForAnotherRunsLockMovesNothing)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0C5}";
    const QMap<QString, QByteArray> files = LibraryFiles();
    const QString composites = File(QStringLiteral("MCT/compcust.cmt"));
    Module().Translator().SetLanguage(1);
    const int wait = TUserFileLock::Wait();
    TUserFileLock::SetWait(0);
    {
        const TUserFileLock other(composites);
        ASSERT_TRUE(other.Held());
        const QString told = StoreWall(wall, kEps, 10);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(composites))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("anderen Instanz des Programms"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("fichier"))) << told.toStdString();
    }
    TUserFileLock::SetWait(wait);
    EXPECT_EQ(Module().Materials().FindMaterial(QStringLiteral("Mon mur")), nullptr);
    EXPECT_TRUE(SameFiles(LibraryFiles(), files));
    EXPECT_EQ(StoreWall(wall, kEps, 10), QString());
    EXPECT_NE(Module().Materials().FindMaterial(QStringLiteral("Mon mur")), nullptr);
}

// A value put in place of one the file did not read (a wall's composite
// mark, a density, a U) is never the user's: its Confirm is refused with its
// reason and its line stays; a save writes the file's text, and the saved
// file, opened again, tells it again and leaves the user's files as they were.
TEST_F(ProjectLibrarySetTest, AValuePutInPlaceNeverBecomesAFigureInAFile)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0C1}";
    QByteArray flagged = MaisonWithOwnWall(wall, "0.175,0.16");
    ASSERT_TRUE(flagged.contains("display-fr=Mon mur\r\n    IsComposite=1\r\n"));
    flagged.replace("display-fr=Mon mur\r\n    IsComposite=1\r\n", "display-fr=Mon mur\r\n    IsComposite=oui\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* id;
        QByteArray line;   // the file's, written back
        QString named;     // by the Confirm's refusal
    } cases[] = {
        {"composite mark", flagged, wall, "    IsComposite=oui\r\n", QStringLiteral("Mon mur")},
        {"density", MaisonWithFreshEntries("abc", "1.1"), kFreshMaterial, "    Density=abc\r\n",
         QStringLiteral("Gravier, sable")},
        {"U", MaisonWithFreshEntries("1800", "abc"), kFreshGlazing, "    Kie=abc\r\n", QStringLiteral("Double vitrage")},
    };
    const QMap<QString, QByteArray> files = LibraryFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open(c.bytes));
        const QMap<QString, QByteArray> opened = LibraryFiles();   // the other new entry, whole, has entered
        const QStringList lines = CheckList();
        ASSERT_FALSE(lines.isEmpty());
        port.errors.clear();
        Module().ProjectBuilding()->ConfirmImportCheck();
        ASSERT_EQ(port.errors.size(), 1);
        EXPECT_TRUE(port.errors.first().contains(c.named)) << port.errors.first().toStdString();
        EXPECT_EQ(CheckList(), lines);
        const QString file = File(QStringLiteral("Sauve.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        const QByteArray saved = testsupport::ReadBytes(file);
        EXPECT_TRUE(SubBlock(saved, c.id).contains(c.line)) << SubBlock(saved, c.id).toStdString();
        Module().CloseProject(false);
        EXPECT_TRUE(SameFiles(LibraryFiles(), opened));

        Module().OpenProject(file, 0);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        EXPECT_FALSE(Module().Warnings().filter(QString::fromLatin1(c.line.trimmed().split('=').last())).isEmpty())
            << Warnings().toStdString();
        EXPECT_FALSE(CheckList().isEmpty());
        Module().CloseProject(false);
        Restart();
        EXPECT_TRUE(SameFiles(LibraryFiles(), opened));
        PutBack(files);
        Restart();
    }
}

// A figure no building has in a project's library block (a layer below
// 0 cm, a U of 0, a g above 1, a density below 0) is named at its block by
// its caption, the value and the limit; the project waits on the check list
// and is not calculated, and nothing of the entry enters the user's files.
// A user's wall given such a layer keeps its own layers and is never offered
// them to confirm.
TEST_F(ProjectLibrarySetTest, AnImpossibleFigureOfABlockIsNamedAndNeverTaken)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000B0C2}";
    QByteArray gAbove = MaisonWithFreshEntries("1800", "1.1");
    ASSERT_TRUE(gAbove.contains("    Gg=0.57\r\n"));
    gAbove.replace("    Gg=0.57\r\n", "    Gg=1.5\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* id;
        QString named;   // caption, value and limit as the opening names them
    } cases[] = {
        {"layer", MaisonWithOwnWall(wall, "-0.175,0.16"), wall,
         QStringLiteral(u"«\u00a0Epaisseur [cm]\u00a0» = -17.5 n'est la valeur d'aucun bâtiment\u00a0; la valeur doit "
                        u"être >= 0")},
        {"U", MaisonWithFreshEntries("1800", "0"), kFreshGlazing,
         QStringLiteral(u"«\u00a0U\u00a0: coefficient de transmission thermique [W/(m²·K)]\u00a0» = 0 n'est la valeur "
                        u"d'aucun bâtiment\u00a0; la valeur doit être > 0")},
        {"g", gAbove, kFreshGlazing,
         QStringLiteral(u"«\u00a0Gg\u00a0: transmission énergétique globale\u00a0» = 1.5 n'est la valeur d'aucun "
                        u"bâtiment\u00a0; la valeur doit être <= 1")},
        {"density", MaisonWithFreshEntries("-1800", "1.1"), kFreshMaterial,
         QStringLiteral(u"«\u00a0Masse volumique [kg/m³]\u00a0» = -1800 n'est la valeur d'aucun bâtiment\u00a0; la "
                        u"valeur doit être >= 0")},
    };
    const QMap<QString, QByteArray> files = LibraryFiles();
    const auto inUserFiles = [this](const char* id) {
        const QByteArray bare = QByteArray(id).mid(1, 36);
        for (const QByteArray& bytes : LibraryFiles())
            if (bytes.contains(bare))
                return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open(c.bytes));
        EXPECT_EQ(Module().Warnings().filter(c.named).size(), 1) << Warnings().toStdString();
        EXPECT_FALSE(CheckList().isEmpty());
        EXPECT_FALSE(Module().IsReadyForCalculation(false));
        port.errors.clear();
        Module().ProjectBuilding()->ConfirmImportCheck();
        EXPECT_FALSE(Module().IsReadyForCalculation(false));
        Module().CloseProject(false);
        Restart();
        EXPECT_FALSE(inUserFiles(c.id));
        PutBack(files);
        Restart();
    }

    const char* const office = "{7E57C0DE-0000-4000-8000-00000000B0C3}";
    const QString officeLayers = OfficeHoldsItsWall(office);
    ASSERT_TRUE(Open(MaisonWithOwnWall(office, "-0.175,0.16")));
    EXPECT_EQ(LayersOf(office), officeLayers);
    Module().ProjectBuilding()->ConfirmImportCheck();
    Module().CloseProject(false);
    Restart();
    EXPECT_EQ(LayersOf(office), officeLayers);
}

// A glazing block that gives no line for one of its figures (U, g, g at
// normal incidence, light transmittance) is named at its block by the
// figure's caption; a glazing new to the library holds the project on the
// check list, its Confirm is refused and nothing of it enters the user's
// files; a save gives the figure no line again, so that the saved file tells
// it again. A glazing the library holds is calculated with the library's
// figure, which the check list names.
TEST_F(ProjectLibrarySetTest, AMissingFigureOfABlockIsNamedAndNeverTaken)
{
    const struct {
        const char* what;
        QByteArray line;
        QString caption;
    } cases[] = {
        {"U", "    Kie=1.1\r\n", QStringLiteral(u"U\u00a0: coefficient de transmission thermique [W/(m²·K)]")},
        {"g", "    Gg=0.57\r\n", QStringLiteral(u"Gg\u00a0: transmission énergétique globale")},
        {"g normal", "    Gp=0.63\r\n", QStringLiteral(u"Gp\u00a0: transmission énergétique perpendiculaire")},
        {"light", "    TLum=0.8\r\n", QStringLiteral(u"TLum\u00a0: coefficient de transmission lumineuse")},
    };
    ASSERT_TRUE(Open(Maison()));
    const double own = Demand();
    Module().CloseProject(false);
    const QMap<QString, QByteArray> files = LibraryFiles();
    const QByteArray bare = QByteArray(kFreshGlazing).mid(1, 36);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = MaisonWithFreshEntries("1800", "1.1");
        ASSERT_EQ(bytes.count(c.line), 1);
        bytes.replace(c.line, "");
        ASSERT_TRUE(Open(bytes));
        const QStringList named = Module().Warnings().filter(c.caption);
        ASSERT_EQ(named.size(), 1) << Warnings().toStdString();
        EXPECT_TRUE(named.first().contains(QStringLiteral("Double vitrage"))) << named.first().toStdString();
        EXPECT_TRUE(named.first().contains(QStringLiteral("manque"))) << named.first().toStdString();
        EXPECT_TRUE(named.first().contains(QStringLiteral("ligne"))) << named.first().toStdString();
        EXPECT_FALSE(named.first().contains(QStringLiteral("Kie"))) << named.first().toStdString();
        const QStringList lines = CheckList();
        EXPECT_FALSE(lines.filter(c.caption).isEmpty()) << lines.join(u'\n').toStdString();
        EXPECT_FALSE(Module().IsReadyForCalculation(false));
        EXPECT_TRUE(Module().ProjectBuilding()->IsTreeModified());
        port.errors.clear();
        Module().ProjectBuilding()->ConfirmImportCheck();
        ASSERT_EQ(port.errors.size(), 1);
        EXPECT_TRUE(port.errors.first().contains(c.caption)) << port.errors.first().toStdString();
        EXPECT_EQ(CheckList(), lines);
        const QString file = File(QStringLiteral("Sauve.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        const QByteArray block = SubBlock(testsupport::ReadBytes(file), kFreshGlazing);
        EXPECT_FALSE(block.contains(c.line.trimmed().split('=').first() + "=")) << block.toStdString();
        Module().CloseProject(false);
        Module().OpenProject(file, 0);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
        EXPECT_EQ(Module().Warnings().filter(c.caption).size(), 1) << Warnings().toStdString();
        EXPECT_FALSE(Module().IsReadyForCalculation(false));
        Module().CloseProject(false);
        Restart();
        EXPECT_FALSE(testsupport::ReadBytes(File(QStringLiteral("GLZ/customs.GL3"))).contains(bare));
        PutBack(files);
        Restart();
    }

    // The library's glazing: its figure is used and named.
    QByteArray held = Maison();
    held.replace("    Kie=1.1\r\n", "");
    ASSERT_TRUE(Open(held));
    EXPECT_EQ(Module().Warnings().filter(cases[0].caption).size(), 1) << Warnings().toStdString();
    const QStringList lines = CheckList();
    EXPECT_FALSE(lines.filter(cases[0].caption).isEmpty()) << lines.join(u'\n').toStdString();
    Module().ProjectBuilding()->ConfirmImportCheck();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    EXPECT_NEAR(Demand(), own, 1e-9);
}

// A window that names a glazing neither the library nor the project's
// blocks hold is calculated with the standard glazing, which is told at the
// opening and on the check list (the window, the glazing asked for and the
// one used) and marks the project changed; a save writes the name the file
// held, so that an office whose library holds that glazing finds it again
// at the next opening. Only the user's choice in the window replaces it.
TEST_F(ProjectLibrarySetTest, AWindowsGlazingTheLibraryLacksKeepsItsName)
{
    ASSERT_TRUE(Open(Maison()));
    const double own = Demand();
    Module().CloseProject(false);
    const QByteArray given = QByteArray("glz_type         = ") + kGlazing + "\r\n";
    const QByteArray asked = QByteArray("glz_type         = ") + kFreshGlazing + "\r\n";
    QByteArray bytes = Maison();
    ASSERT_EQ(bytes.count(given), 5);
    bytes.replace(bytes.indexOf(given), given.size(), asked);
    const QString window = QStringLiteral(u"Fenêtres séjour");
    const QString standard = QStringLiteral(u"Double vitrage isolant basse émissivité, argon (4-16-4)");
    const QString bare = QString::fromLatin1(kFreshGlazing);

    ASSERT_TRUE(Open(bytes));
    const QStringList told = Module().Warnings().filter(window);
    ASSERT_EQ(told.size(), 1) << Warnings().toStdString();
    EXPECT_TRUE(told.first().contains(bare) && told.first().contains(standard)) << told.first().toStdString();
    const QStringList lines = CheckList().filter(window);
    ASSERT_EQ(lines.size(), 1) << CheckList().join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(bare) && lines.first().contains(standard)) << lines.first().toStdString();
    EXPECT_TRUE(Module().ProjectBuilding()->IsTreeModified());
    EXPECT_FALSE(Module().IsReadyForCalculation(false));
    Module().ProjectBuilding()->FindByName(window, false)->ConfirmImportCheck();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    EXPECT_NEAR(Demand(), own, 1e-9);   // the standard glazing is the sample's
    const QString file = File(QStringLiteral("Sauve.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    EXPECT_EQ(testsupport::ReadBytes(file).count(asked), 1);
    Module().CloseProject(false);

    // Opened again, it is told again.
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_EQ(Module().Warnings().filter(window).size(), 1) << Warnings().toStdString();
    EXPECT_EQ(CheckList().filter(window).size(), 1) << CheckList().join(u'\n').toStdString();
    Module().CloseProject(false);

    // In an office whose library holds it, the window takes it.
    ASSERT_TRUE(Open(MaisonWithFreshEntries("1800", "1.1"), QStringLiteral("Bureau.bld")));
    Module().CloseProject(false);
    Restart();
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_TRUE(Module().Warnings().filter(window).isEmpty()) << Warnings().toStdString();
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    auto* opened = dynamic_cast<TElemItemWindow*>(Module().ProjectBuilding()->FindByName(window, false));
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->GetGlazing(), nullptr);
    EXPECT_EQ(opened->GetGlazing()->uqID, bare);
    Module().CloseProject(false);

    // The user's choice in the window replaces the name.
    Restart();
    QFile::remove(File(QStringLiteral("GLZ/customs.GL3")));
    Restart();
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    auto* chosen = dynamic_cast<TElemItemWindow*>(Module().ProjectBuilding()->FindByName(window, false));
    ASSERT_NE(chosen, nullptr);
    chosen->SetGlazing(Module().Glazings().FindGlazing(QLatin1String(kGlazing)), false, true, true);
    EXPECT_TRUE(CheckList().isEmpty()) << CheckList().join(u'\n').toStdString();
    ASSERT_TRUE(Module().SaveProject(file));
    EXPECT_EQ(testsupport::ReadBytes(file).count(asked), 0);
    EXPECT_EQ(testsupport::ReadBytes(file).count(given), 5);
}
