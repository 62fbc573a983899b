// Closing with the save question, new project, merging zones and importing.
#include "ShellFixture.h"

#include "uCodepage.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uModels.h"
#include "uTranslater.h"
#include "envelope/uElemEnvWalls.h"
#include "zones/uElemZoneHeated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>

#include <utility>

namespace {

class LifecycleTest : public ShellTest {
protected:
    // A saved project with one heated zone "Séjour".
    QString SavedProject(const QString& name)
    {
        TdmHelvora& dm = Module();
        dm.NewProject();
        TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral(u"Séjour"));
        const QString file = File(name);
        dm.SaveProject(file);
        return file;
    }
};

} // namespace

TEST_F(LifecycleTest, CloseAsksOnlyWhenItMustAndKeepsTheProjectUnlessAllowed)
{
    enum { Tree = 1, Models = 2 };
    struct Case {
        const char* what;
        bool ask;
        bool warnOption;
        int modified;                   // Tree | Models
        bool named;                     // the project has a file name
        IShellPort::TAnswer answer;
        const char* saveAsName;         // answer of the save dialog ("" = cancelled)
        bool closed;
        bool asked;
    };
    const Case cases[] = {
        {"no question asked", false, true, Tree, true, IShellPort::anCancel, "", true, false},
        {"warning option off", true, false, Tree, true, IShellPort::anCancel, "", true, false},
        {"nothing modified", true, true, 0, true, IShellPort::anCancel, "", true, false},
        {"answer no", true, true, Tree, true, IShellPort::anNo, "", true, true},
        {"answer cancel", true, true, Tree, true, IShellPort::anCancel, "", false, true},
        {"only a model modified, cancel", true, true, Models, true, IShellPort::anCancel, "", false, true},
        {"yes saves to the project file", true, true, Tree | Models, true, IShellPort::anYes, "", true, true},
        {"yes, save-as cancelled", true, true, Tree, false, IShellPort::anYes, "", false, true},
        {"yes, saved as", true, true, Tree, false, IShellPort::anYes, "as.bld", true, true},
        {"yes, save fails", true, true, Tree, false, IShellPort::anYes, "no-such-folder/x.bld", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = SavedProject(QStringLiteral("p.bld"));
        TdmHelvora& dm = Module();
        if (!c.named)
            dm.SetProjectFileName(QString());
        if (c.modified & Tree)
            dm.Building()->Child(0)->Rename(QStringLiteral("Renamed"));
        if (c.modified & Models)
            dm.Models().NewModel(TElemZoneHeated::StaticClass(), QStringLiteral("Type"));
        dm.Options().WarnIfProjectNotSaved = c.warnOption;
        port.asked.clear();
        port.errors.clear();
        port.saveAnswer = c.answer;
        port.saveAsName = *c.saveAsName ? File(QString::fromUtf8(c.saveAsName)) : QString();

        EXPECT_EQ(dm.CloseProject(c.ask), c.closed);
        EXPECT_EQ(dm.Building() == nullptr, c.closed);
        EXPECT_EQ(!port.asked.isEmpty(), c.asked) << port.asked.join(u'|').toStdString();
        if (c.closed) {
            EXPECT_TRUE(dm.ProjectFileName().isEmpty());
            EXPECT_TRUE(dm.Models().IsEmpty());
            EXPECT_EQ(dm.FileVersion(), -1);
        } else {
            EXPECT_TRUE(dm.Building()->IsTreeModified() || dm.Models().IsModified());
        }
        if (c.answer == IShellPort::anYes && c.closed) {
            const QString target = c.named ? file : File(QString::fromUtf8(c.saveAsName));
            EXPECT_TRUE(testsupport::ReadBytes(target).contains(c.modified & Tree ? "Renamed" : "BUILDING"));
        }
        if (QByteArray(c.what) == "yes, save fails") {
            EXPECT_EQ(port.errors.size(), 1);
        }
        dm.CloseProject(false);
    }
}

TEST_F(LifecycleTest, NewProjectTakesTheAuthorsAddressWithoutBeingModified)
{
    TdmHelvora& dm = Module();
    TAdresseBlock author;
    author.company = QStringLiteral(u"Bureau Thermique Sàrl");
    author.PostalCode = QStringLiteral("1003");
    dm.WriteAddressBlock(QStringLiteral("ThermalJustAuthor"), false, author);
    dm.NewProject();
    auto* building = dm.ProjectBuilding();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->GetName_bureau(), author.company);
    EXPECT_EQ(building->GetBureauPostalcode(), QStringLiteral("1003"));
    EXPECT_FALSE(building->IsTreeModified());
    EXPECT_EQ(port.inspectorShown, 1);
}

TEST_F(LifecycleTest, MergedZonesJoinTheOpenProject)
{
    const QString other = SavedProject(QStringLiteral("other.bld"));
    TdmHelvora& dm = Module();
    dm.CloseProject(false);
    SavedProject(QStringLiteral("open.bld"));
    const QString openName = dm.ProjectFileName();
    port.asked.clear();

    dm.ImportZones(other);
    for (const QString& asked : std::as_const(port.asked))
        EXPECT_FALSE(asked.startsWith(QStringLiteral("YesNo"))) << asked.toStdString();
    ASSERT_EQ(dm.Building()->ChildCount(), 2);
    EXPECT_NE(dm.Building()->Child(0)->Guid(), dm.Building()->Child(1)->Guid());
    EXPECT_EQ(dm.Building()->Child(1)->Name(), QStringLiteral(u"Séjour.1"));
    EXPECT_TRUE(dm.Building()->IsTreeModified());
    EXPECT_EQ(dm.ProjectFileName(), openName);
}

// The zones merged in leave the open project's surfaces as they were: a
// party wall stays against the zone beyond it, a buried wall on its floor,
// a trashed wall keeps the link it will take again when restored.
TEST_F(LifecycleTest, MergeLeavesTheLinksOfTheOpenProject)
{
    const QString other = SavedProject(QStringLiteral("other.bld"));
    TdmHelvora& dm = Module();
    dm.NewProject();
    auto* home = TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral("Logement"));
    auto* office = TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral("Bureau"));
    auto* floor = TElement::Create<TElemEnvFloor>(home, QStringLiteral("Dalle"));
    auto* party = TElement::Create<TElemEnvWalls>(home, QStringLiteral("Mitoyen"));
    auto* buried = TElement::Create<TElemEnvWalls>(home, QStringLiteral(u"Enterré"));
    auto* trashed = TElement::Create<TElemEnvWalls>(home, QStringLiteral("Ancien"));
    party->SetLink(office);
    buried->SetLink(floor);
    trashed->SetLink(office);
    trashed->MoveToTrash();
    ASSERT_EQ(party->GetAgainst_P(), agZone);
    ASSERT_EQ(buried->GetAgainst_P(), agGround);
    dm.ClearWarnings();

    dm.ImportZones(other);
    ASSERT_EQ(dm.Building()->ChildCount(), 3);
    EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
    EXPECT_EQ(party->Link(), office);
    EXPECT_EQ(party->GetAgainst_P(), agZone);
    EXPECT_EQ(buried->Link(), floor);
    EXPECT_EQ(buried->GetAgainst_P(), agGround);
    trashed->RestoreFromTrash();
    EXPECT_EQ(trashed->Link(), office);
    EXPECT_EQ(trashed->GetAgainst_P(), agZone);
}

namespace {

// A name as a French message quotes it.
QString Guillemets(const QString& name)
{
    return QStringLiteral(u"«\u00a0") + name + QStringLiteral(u"\u00a0»");
}

// Every link of the building's children from the first one on, as the
// positions of the linked element and of its target counted from that child
// ("2/0 -> 1": the first surface of the third zone is linked to the second
// zone); elements in a trash count in a list of their own.
QStringList LinkPaths(TElement* building, int first)
{
    QHash<const TElement*, QString> paths;
    QList<TElement*> order;
    for (int i = first; i < building->ChildCount(); ++i)
        testsupport::ElementPaths(building->Child(i), QString::number(i - first), paths, order);
    QStringList links;
    for (const TElement* e : std::as_const(order))
        if (e->Link())
            links << paths.value(e) + QStringLiteral(" -> ") + paths.value(e->Link(), QStringLiteral("outside"));
        else if (e->LinkToRestore() && e->WithinTrash())
            links << paths.value(e) + QStringLiteral(" remembers ") + e->LinkToRestore()->Name();
    return links;
}

QStringList ZoneNames(const TElement* building)
{
    QStringList names;
    for (const TElement* c : building->Children())
        names << c->Name();
    return names;
}

} // namespace

// The surfaces merged in link to the zones the file names among what it
// brought, whatever the open project holds; a merged zone whose name the
// project bears takes another one, so that saving and reading again keeps
// every link.
TEST_F(LifecycleTest, MergedSurfacesLinkToTheZonesTheirFileNames)
{
    struct Case {
        const char* open;
        const char* merged;
        QStringList renamed;   // old and new name of each merged zone renamed
    };
    const Case cases[] = {
        {"tests/roundtrip/data/MaisonCave.bld", "tests/roundtrip/data/MaisonCave.bld",
         {QStringLiteral("Logement"), QStringLiteral("Logement.1"), QStringLiteral("Cave"),
          QStringLiteral("Cave.1"), QStringLiteral("Combles"), QStringLiteral("Combles.1")}},
        {"examples/Maison.bld", "tests/roundtrip/data/MaisonCave2z.bld",
         {QStringLiteral("Logement"), QStringLiteral("Logement.2")}},
    };
    TdmHelvora& dm = Module();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merged);
        const QString open = testsupport::SourcePath(QString::fromLatin1(c.open));
        const QString merged = testsupport::SourcePath(QString::fromLatin1(c.merged));
        dm.OpenProject(merged, 0);
        const QStringList mergedLinks = LinkPaths(dm.Building(), 0);
        ASSERT_FALSE(mergedLinks.isEmpty());
        dm.OpenProject(open, 0);
        const int before = dm.Building()->ChildCount();
        QHash<TElement*, TElement*> openLinks;
        QList<TElement*> elements;
        dm.Building()->CollectDescendants(elements);
        for (TElement* e : std::as_const(elements))
            openLinks.insert(e, e->Link());
        const QStringList openPaths = LinkPaths(dm.Building(), 0);
        dm.ClearWarnings();

        dm.ImportZones(merged);
        TElement* building = dm.Building();
        EXPECT_EQ(LinkPaths(building, before), mergedLinks);
        for (auto it = openLinks.cbegin(); it != openLinks.cend(); ++it)
            EXPECT_EQ(it.key()->Link(), it.value()) << it.key()->Name().toStdString();
        const QStringList names = ZoneNames(building);
        for (const QString& name : names)
            EXPECT_EQ(names.count(name), 1) << name.toStdString();
        QStringList told;
        for (const QString& w : dm.Warnings())
            for (qsizetype i = 0; i + 1 < c.renamed.size(); i += 2)
                if (w.contains(Guillemets(c.renamed[i])) && w.contains(Guillemets(c.renamed[i + 1])))
                    told << c.renamed[i] << c.renamed[i + 1];
        EXPECT_EQ(told, c.renamed) << dm.Warnings().join(u'\n').toStdString();

        const QStringList all = LinkPaths(building, 0);
        ASSERT_EQ(all.mid(0, openPaths.size()), openPaths);
        dm.SaveProject(File(QStringLiteral("merged.bld")));
        dm.OpenProject(File(QStringLiteral("merged.bld")), 0);
        EXPECT_EQ(LinkPaths(dm.Building(), 0), all);
        EXPECT_EQ(ZoneNames(dm.Building()), names);
    }
}

// A floor merged in under a name of the open project takes another one: a
// merged wall restored from the trash finds it again, and a wall linked to
// it after the merge keeps that link through a save and a reading.
TEST_F(LifecycleTest, MergedFloorKeepsTheLinksMadeToIt)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    auto* home = TElement::Create<TElemZoneHeated>(dm.Building(), QStringLiteral("Logement"));
    TElement::Create<TElemEnvFloor>(home, QStringLiteral("Dalle"));
    dm.ClearWarnings();
    dm.ImportZones(WriteProject(QStringLiteral("workshop.bld"),
                                {QStringLiteral("FILE_VERSION=2"), QStringLiteral("BEGIN BUILDING"),
                                 QStringLiteral("  BEGIN ZHABIT"), QStringLiteral("    Name = Atelier"),
                                 QStringLiteral("    BEGIN ENVELOPPE_FLOOR"), QStringLiteral("      Name = Dalle"),
                                 QStringLiteral("    END"), QStringLiteral("    BEGIN ENVELOPPE_WALL"),
                                 QStringLiteral("      Name = Ancien"), QStringLiteral("      status = -1"),
                                 QStringLiteral("      elem_adj = Dalle"), QStringLiteral("      Against_P = 1"),
                                 QStringLiteral("    END"), QStringLiteral("  END"), QStringLiteral("END")}));
    TElement* workshop = dm.Building()->FindByName(QStringLiteral("Atelier"), false);
    ASSERT_NE(workshop, nullptr);
    ASSERT_EQ(workshop->ChildCount(), 1);
    TElement* floor = workshop->Child(0);
    EXPECT_EQ(floor->Name(), QStringLiteral("Dalle.1"));
    EXPECT_TRUE(dm.Warnings().join(u'\n').contains(QStringLiteral(u"«\u00a0Dalle.1\u00a0»"))) << dm.Warnings().join(u'\n').toStdString();

    ASSERT_EQ(workshop->TrashList().size(), 1);
    auto* old = static_cast<TElemEnvWalls*>(workshop->TrashList().first());
    old->RestoreFromTrash();
    EXPECT_EQ(old->Link(), floor);
    EXPECT_EQ(old->GetAgainst_P(), agGround);

    auto* buried = TElement::Create<TElemEnvWalls>(workshop, QStringLiteral(u"Enterré"));
    buried->SetLink(floor);
    ASSERT_EQ(buried->GetAgainst_P(), agGround);
    dm.SaveProject(File(QStringLiteral("merged.bld")));
    dm.OpenProject(File(QStringLiteral("merged.bld")), 0);
    EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
    workshop = dm.Building()->FindByName(QStringLiteral("Atelier"), false);
    ASSERT_NE(workshop, nullptr);
    for (const char* name : {"Ancien", "Enterré"}) {
        SCOPED_TRACE(name);
        auto* wall = static_cast<TElemEnvWalls*>(workshop->FindByName(QString::fromUtf8(name), false));
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->Link(), workshop->Child(0));
        EXPECT_EQ(wall->GetAgainst_P(), agGround);
    }
}

// A file whose only zone lies in the trash, merged into a new project.
TEST_F(LifecycleTest, MergeOfATrashedZoneAloneKeepsItInTheTrash)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    dm.Building()->ClearModifiedTree();
    dm.ImportZones(WriteProject(QStringLiteral("trashed.bld"),
                                {QStringLiteral("BEGIN BUILDING"), QStringLiteral("BEGIN ZHABIT"),
                                 QStringLiteral("status = -1"), QStringLiteral("END"), QStringLiteral("END")}));
    EXPECT_EQ(dm.Building()->ChildCount(), 0);
    EXPECT_EQ(dm.Building()->TrashList().size(), 1);
    EXPECT_TRUE(dm.Building()->IsTreeModified());
}

// A merge is all or nothing: a file whose second building block fails
// leaves nothing of its first one either.
TEST_F(LifecycleTest, FailedMergeLeavesTheOpenProjectAsItWas)
{
    TdmHelvora& dm = Module();
    SavedProject(QStringLiteral("open.bld"));
    const QStringList models = {QStringLiteral("FILE_VERSION=2"), QStringLiteral("BEGIN MODELS"),
                                QStringLiteral("  BEGIN ZHABIT"), QStringLiteral("    Name = Type B"),
                                QStringLiteral("  END"), QStringLiteral("END")};
    const QStringList good = {QStringLiteral("BEGIN BUILDING"), QStringLiteral("  BEGIN ZHABIT = Type B"),
                              QStringLiteral("    Name = Z0"),  QStringLiteral("    status = -1"),
                              QStringLiteral("  END"),          QStringLiteral("  BEGIN ZHABIT"),
                              QStringLiteral("    Name = Z1"),  QStringLiteral("  END"),
                              QStringLiteral("END")};
    const QStringList bad = {QStringLiteral("BEGIN BUILDING"), QStringLiteral("  BEGIN ZHABIT"),
                             QStringLiteral("    Name = Z2"),  QStringLiteral("  END"),
                             QStringLiteral("  BEGIN SPACESHIP"), QStringLiteral("  END"), QStringLiteral("END")};
    const QStringList cut = {QStringLiteral("BEGIN BUILDING"), QStringLiteral("  BEGIN ZHABIT"),
                             QStringLiteral("    Name = Z3")};
    // Four zones merged before the error: undoing them walks the list they
    // leave.
    const QStringList more = {QStringLiteral("BEGIN BUILDING"), QStringLiteral("  BEGIN ZHABIT"),
                              QStringLiteral("    Name = Z4"), QStringLiteral("  END"), QStringLiteral("END")};
    const QList<QStringList> files = {models + good.mid(0, 5) + bad.mid(1), models + good + bad,
                                      models + good + cut, models + good + more + bad};
    const int guids = dm.GuidCount();
    for (const QStringList& lines : files) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        dm.AddWarning(QStringLiteral("before"));
        EXPECT_THROW(dm.ImportZones(WriteProject(QStringLiteral("broken.bld"), lines)), EFormatError);
        ASSERT_NE(dm.Building(), nullptr);
        EXPECT_EQ(dm.Building()->ChildCount(), 1);
        EXPECT_TRUE(dm.Building()->TrashList().isEmpty());
        EXPECT_FALSE(dm.Building()->IsTreeModified());
        EXPECT_TRUE(dm.Models().IsEmpty());
        EXPECT_EQ(dm.GuidCount(), guids);
        EXPECT_EQ(dm.Warnings(), QStringList{QStringLiteral("before")});
        dm.ClearWarnings();
    }
}

TEST_F(LifecycleTest, ImportedInputAsksBeforeItsProjectNameReplacesAFile)
{
    TdmHelvora::SetSBEMImportFunction([](TElemBuilding* building, const QString&, TMemTable*, QString&) {
        TElement::Create<TElemZoneHeated>(building, QStringLiteral("Office"));
        return true;
    });
    TdmHelvora& dm = Module();
    const QString input = File(QStringLiteral("site.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(input, "dummy\r\n"));

    dm.ImportProject(input, 0);
    EXPECT_TRUE(port.asked.isEmpty());
    EXPECT_EQ(dm.ProjectFileName(), File(QStringLiteral("site.bld")));
    EXPECT_EQ(dm.CalcType(), 6);
    EXPECT_TRUE(dm.Building()->IsTreeModified());

    ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("site.bld")), "keep me"));
    for (bool replace : {false, true}) {
        port.asked.clear();
        port.yesNoAnswer = replace;
        port.saveAnswer = IShellPort::anNo;
        dm.ImportProject(input, 0);
        EXPECT_EQ(port.asked.filter(QStringLiteral("YesNo:")).size(), 1);
        EXPECT_EQ(dm.ProjectFileName(), replace ? File(QStringLiteral("site.bld")) : QString());
        EXPECT_EQ(testsupport::ReadBytes(File(QStringLiteral("site.bld"))), QByteArray("keep me"));
    }
    TdmHelvora::SetSBEMImportFunction({});
}

// Save, asked before it replaces a file that changed since it was read, and
// told "no": the user learns that nothing was saved and is offered Save As.
TEST_F(LifecycleTest, SaveDeclinedSaysNothingWasSavedAndOffersSaveAs)
{
    TdmHelvora::SetSBEMImportFunction([](TElemBuilding* building, const QString&, TMemTable*, QString&) {
        TElement::Create<TElemZoneHeated>(building, QStringLiteral("Office"));
        return true;
    });
    TdmHelvora& dm = Module();
    const QString input = File(QStringLiteral("site.inp"));
    const QString project = File(QStringLiteral("site.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(input, "dummy\r\n"));
    dm.ImportProject(input, 0);
    ASSERT_TRUE(dm.SaveCommand());
    // Imported again over the saved project, which another program then
    // changes on the disk.
    port.yesNoAnswer = true;
    dm.ImportProject(input, 0);
    ASSERT_TRUE(dm.SaveCommand());
    ASSERT_TRUE(testsupport::WriteBytes(project, "changed elsewhere"));
    dm.Building()->Child(0)->Rename(QStringLiteral("Office 2"));

    const QString told = QStringLiteral(u"Le projet n'a pas été enregistré\u00a0: le fichier «\u00a0%1\u00a0» reste tel "
                                        u"qu'il est. Voulez-vous enregistrer le projet sous un autre nom\u00a0?")
                             .arg(QDir::toNativeSeparators(project));
    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs);
        port.asked.clear();
        port.yesNoAnswers = {false, saveAs};
        port.saveAsName = File(QStringLiteral("site copy.bld"));
        EXPECT_EQ(dm.SaveCommand(), saveAs);
        ASSERT_GE(port.asked.size(), 2) << port.asked.join(u'|').toStdString();
        EXPECT_TRUE(port.asked.at(0).contains(QStringLiteral("site.bld")));
        EXPECT_EQ(port.asked.at(1), QStringLiteral("YesNo: ") + told);
        EXPECT_EQ(testsupport::ReadBytes(project), QByteArray("changed elsewhere"));
        if (saveAs) {
            EXPECT_EQ(port.asked.value(2), QStringLiteral("SaveAs: ") + project);
            EXPECT_EQ(dm.ProjectFileName(), port.saveAsName);
            EXPECT_FALSE(dm.Building()->IsTreeModified());
        } else {
            EXPECT_EQ(port.asked.size(), 2);
            EXPECT_TRUE(dm.Building()->IsTreeModified());
        }
    }
    EXPECT_TRUE(port.errors.isEmpty());
    TdmHelvora::SetSBEMImportFunction({});
}

// A project imported and saved under the name it came with is listed under
// the recent projects, as one saved under a name chosen is.
TEST_F(LifecycleTest, AnImportedProjectSavedIsListedUnderTheRecentProjects)
{
    TdmHelvora::SetSBEMImportFunction([](TElemBuilding* building, const QString&, TMemTable*, QString&) {
        TElement::Create<TElemZoneHeated>(building, QStringLiteral("Office"));
        return true;
    });
    TdmHelvora& dm = Module();
    const QString input = File(QStringLiteral("imported.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(input, "dummy\r\n"));
    dm.ImportProject(input, 0);
    const QString project = File(QStringLiteral("imported.bld"));
    ASSERT_EQ(dm.ProjectFileName(), project);
    EXPECT_FALSE(dm.RecentFiles().Contains(project));
    EXPECT_TRUE(dm.SaveCommand());
    EXPECT_TRUE(dm.RecentFiles().Contains(project));
    EXPECT_EQ(QFileInfo(dm.RecentFiles().First()), QFileInfo(project));
    // The list is kept for the next run.
    dm.RecentFiles().Remove(project);
    dm.LoadUserSettings();
    EXPECT_TRUE(dm.RecentFiles().Contains(project));
    TdmHelvora::SetSBEMImportFunction({});
}

TEST_F(LifecycleTest, ImportOfAnUnknownFileTypeRaisesAfterClosing)
{
    TdmHelvora& dm = Module();
    SavedProject(QStringLiteral("open.bld"));
    try {
        dm.ImportProject(File(QStringLiteral("notes.txt")), 0);
        FAIL() << "no exception";
    } catch (const EHelvora& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Type de fichier inconnu"));
    }
    EXPECT_EQ(dm.Building(), nullptr);
}

TEST_F(LifecycleTest, RecentEntryOfAMissingFileDisappears)
{
    TdmHelvora& dm = Module();
    const QString file = SavedProject(QStringLiteral("gone.bld"));
    dm.CloseProject(false);
    dm.RecentFiles().Add(file);
    QFile::remove(file);
    EXPECT_FALSE(dm.OpenRecentFile(file));
    EXPECT_FALSE(dm.RecentFiles().Contains(file));
    EXPECT_TRUE(port.asked.isEmpty());
}

TEST_F(LifecycleTest, ModelFilesCarryOneModel)
{
    TdmHelvora& dm = Module();
    SavedProject(QStringLiteral("open.bld"));
    TModelElement* entry = dm.Models().NewModel(TElemZoneHeated::StaticClass(), QStringLiteral("Logement type"));
    port.modelFile = File(QStringLiteral("logement.mdl"));

    dm.SaveModelFile();   // nothing selected in the library
    ASSERT_EQ(port.errors.size(), 1);
    EXPECT_EQ(port.errors.first(), QStringLiteral(u"Il faut choisir un modèle avant de sauver"));
    EXPECT_FALSE(QFileInfo::exists(port.modelFile));

    port.selectedModel = entry->Model();
    dm.SaveModelFile();
    ASSERT_TRUE(QFileInfo::exists(port.modelFile));

    dm.Models().DeleteModel(entry->Model());
    port.selectedModel = nullptr;
    dm.OpenModelFile();
    ASSERT_EQ(dm.Models().Count(), 1);
    EXPECT_EQ(dm.Models().Entry(0)->Model()->Name(), QStringLiteral("Logement type"));

    // A damaged file: the models read before the damage stay, the user is told.
    port.errors.clear();
    QStringList lines;
    ASSERT_TRUE(ReadCp1252Lines(port.modelFile, lines));
    lines << QStringLiteral("  BEGIN SPACESHIP") << QStringLiteral("  END");
    port.modelFile = WriteProject(QStringLiteral("damaged.mdl"), lines);
    dm.OpenModelFile();
    EXPECT_EQ(dm.Models().Count(), 2);
    EXPECT_EQ(port.errors.size(), 1);
}

// Two programs with the same project open: a save never silently replaces
// what the other one saved meanwhile.
TEST_F(LifecycleTest, SaveAsksBeforeReplacingAFileChangedOnDisk)
{
    const QString file = SavedProject(QStringLiteral("shared.bld"));
    TdmHelvora& first = Module();
    TFakePort otherPort;
    auto second = std::make_unique<TdmHelvora>();
    second->SetPort(&otherPort);
    second->SetHeaderProgramName(QStringLiteral("helvora"));
    second->OpenProject(file, 0);

    // The first one saves again: the file is still the one it wrote.
    first.Building()->Child(0)->Rename(QStringLiteral("First"));
    EXPECT_TRUE(first.SaveProject(file));
    EXPECT_TRUE(port.asked.isEmpty()) << port.asked.join(u'|').toStdString();

    // The second one read the file before that save: it asks, naming the file
    // and the time of the change, and "no" keeps the first one's work.
    second->Building()->Child(0)->Rename(QStringLiteral("Second"));
    otherPort.yesNoAnswer = false;
    EXPECT_FALSE(second->SaveProject(file));
    ASSERT_EQ(otherPort.asked.size(), 1);
    // The time of the change as the user writes dates (French here).
    const QString stamp = QFileInfo(file).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    EXPECT_TRUE(otherPort.asked.front().contains(QDir::toNativeSeparators(file)))
        << otherPort.asked.front().toStdString();
    EXPECT_TRUE(otherPort.asked.front().contains(stamp)) << otherPort.asked.front().toStdString();
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("First"));
    EXPECT_TRUE(second->Building()->IsTreeModified());
    // The save command reports no error for a declined save and keeps the project modified.
    EXPECT_FALSE(second->SaveCommand());
    EXPECT_TRUE(otherPort.errors.isEmpty());

    // Each language writes the date its own way, the year whole.
    const QDateTime moment(QDate(2026, 12, 13), QTime(14, 7));
    for (const auto& [language, text] : {std::pair{0, "13/12/2026 14:07"}, std::pair{1, "13.12.2026 14:07"},
                                         std::pair{3, "13/12/2026 14:07"}}) {
        second->Translator().SetLanguage(language);
        EXPECT_EQ(second->DateTimeText(moment), QString::fromUtf8(text)) << language;
    }
    second->Translator().SetLanguage(0);

    // "Yes" replaces it; the first one is then asked in its turn.
    otherPort.asked.clear();
    otherPort.yesNoAnswer = true;
    EXPECT_TRUE(second->SaveProject(file));
    EXPECT_EQ(otherPort.asked.size(), 1);
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("Second"));
    EXPECT_FALSE(second->Building()->IsTreeModified());
    port.yesNoAnswer = false;
    EXPECT_FALSE(first.SaveProject(file));
    EXPECT_EQ(port.asked.size(), 1);
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("Second"));

    // Saving under another name asks nothing; a file deleted meanwhile is
    // simply written.
    port.asked.clear();
    EXPECT_TRUE(first.SaveProject(File(QStringLiteral("copy.bld"))));
    ASSERT_TRUE(QFile::remove(File(QStringLiteral("copy.bld"))));
    EXPECT_TRUE(first.SaveProject(File(QStringLiteral("copy.bld"))));
    EXPECT_TRUE(port.asked.isEmpty());
    second.reset();
}

// A file that begins with a UTF-8 byte-order mark is read as UTF-8 when it
// is UTF-8 and as Windows-1252 otherwise; the second, and a UTF-8 text with
// characters that become "?", come with a warning naming the file.
TEST_F(LifecycleTest, ProjectWithAByteOrderMarkKeepsItsLetters)
{
    const QString file = SavedProject(QStringLiteral("plain.bld"));
    TdmHelvora& dm = Module();
    dm.CloseProject(false);
    const QString text = DecodeCp1252(testsupport::ReadBytes(file));
    const QByteArray mark = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        QByteArray bytes;
        QString zone;
        bool warned;
    } cases[] = {
        // As an editor saves it in UTF-8: the mark, then UTF-8 text.
        {"utf-8", mark + text.toUtf8(), QStringLiteral(u"Séjour"), false},
        // The mark put before the program's own bytes.
        {"windows-1252", mark + EncodeCp1252(text), QStringLiteral(u"Séjour"), true},
        {"utf-8 beyond windows-1252",
         mark + QString(text).replace(QStringLiteral(u"Séjour"), QStringLiteral(u"Séjour Ω")).toUtf8(),
         QStringLiteral(u"Séjour ?"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bom = File(QStringLiteral("bom.bld"));
        ASSERT_TRUE(testsupport::WriteBytes(bom, c.bytes));
        dm.OpenProject(bom, 0);
        ASSERT_NE(dm.Building(), nullptr);
        ASSERT_EQ(dm.Building()->ChildCount(), 1);
        EXPECT_EQ(dm.Building()->Child(0)->Name(), c.zone);
        const QStringList named = dm.Warnings().filter(QDir::toNativeSeparators(bom));
        EXPECT_EQ(named.size(), c.warned ? 1 : 0) << dm.Warnings().join(u'\n').toStdString();
        dm.CloseProject(false);
    }
}

TEST_F(LifecycleTest, SaveQuestionNamesTheProject)
{
    UseRealDictionary();
    // A project without file is named by its building's name, when the user
    // gave it one; Save As proposes that name.
    struct Case {
        int language;
        bool named;
        const char* building;   // nullptr: the name it was created with
        const char* question;
        const char* proposed;
    };
    for (const Case& c : {Case{0, true, "Villa", "Voulez-vous sauver votre projet «\u00a0p.bld\u00a0»\u00a0?", "p.bld"},
                          Case{1, true, "Villa", "Möchten Sie Ihr Projekt \u201ep.bld\u201c speichern?", "p.bld"},
                          Case{0, false, nullptr, "Voulez-vous sauver votre projet «\u00a0nouveau projet\u00a0»\u00a0?",
                               "nouveau projet.bld"},
                          Case{1, false, nullptr, "Möchten Sie Ihr Projekt \u201eneues Projekt\u201c speichern?",
                               "neues Projekt.bld"},
                          Case{1, false, "Maison: Dupont", "Möchten Sie Ihr Projekt \u201eMaison_ Dupont\u201c speichern?",
                               "Maison_ Dupont.bld"}}) {
        SavedProject(QStringLiteral("p.bld"));
        TdmHelvora& dm = Module();
        dm.Translator().SetLanguage(c.language);
        if (!c.named)
            dm.SetProjectFileName(QString());
        dm.Building()->Rename(c.building ? QString::fromUtf8(c.building) : dm.Building()->DefaultName());
        dm.Building()->Child(0)->Rename(QStringLiteral("Renamed"));
        port.asked.clear();
        port.saveAnswer = IShellPort::anCancel;
        EXPECT_FALSE(dm.CloseProject(true));
        EXPECT_EQ(port.asked, QStringList{QStringLiteral("YesNoCancel: ") + QString::fromUtf8(c.question)});
        EXPECT_EQ(dm.SuggestedProjectFileName(), QString::fromUtf8(c.proposed));
        dm.CloseProject(false);
    }
}
