// The container editor as a person uses it: palettes, the children list with
// its renaming, sorting, deleting and trash, and drag and drop between lists.
#include "editor_fixture.h"

#include "editors/uHVDragObject.h"
#include "editors/ufmElementContainer.h"
#include "editors/ufmTrash.h"
#include "editors/ufmZone.h"
#include "editors/ufmZoneOther.h"
#include "uCodepage.h"
#include "uElementFile.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// A building editor stand-in with two palettes: unheated attics (every
// family but SBEM) and hot-water systems (SBEM only).
class TestBuildingEditor : public TfmElementContainer {
public:
    // Three kinds are listed across the two palettes, so the editor gets three palette buttons,
    // which PaletteButtonIndex finds by kind; the next test relies on the attic and hot-water
    // buttons trading visibility when the norm changes.
    void DefinePalettes() override
    {
        AddPalette(QStringLiteral("TestZones"), QStringLiteral("Zones"), 2,
                   {eltElemZoneHeated, eltElemZoneRoof}, 2);
        AddPalette(QStringLiteral("TestSystems"), QStringLiteral("Systèmes"), 1, {eltElemSysHotWater}, 2);
    }
};

// Gives the item texts in the order the list shows them, so that the tests can compare the sort
// order as well as the contents.
QStringList Names(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Exactly one item must have this exact text. A failing ASSERT here returns only from this helper,
// so the calling test goes on running.
void Select(TfmElementContainer* form, const QString& name)
{
    const auto items = form->lvElements->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    form->lvElements->setCurrentItem(items.first());
}

} // namespace

// The building, zone and room used below come from this fixture's base.
class ContainerTest : public EditorTest {
protected:
    // The building's children in the stand-in editor, the trash question
    // answered as the test says; the texts asked are kept.
    TestBuildingEditor* BuildingListAsking(QStringList& asked, const bool& answer)
    {
        // The form has no parent, so the caller must delete it. The question lambda captures both
        // references, so the list and the answer must outlive every question asked; a test may
        // flip the answer between clicks.
        auto* form = new TestBuildingEditor;
        form->FormCreate();
        form->SetElement(building);
        form->LoadFromElement();
        TfmElementContainer::SetTrashQuestion([&asked, &answer](QWidget*, const QString& caption, const QString& text) {
            asked << caption + u'|' + text;
            return answer;
        });
        return form;
    }
    TElemEnvWalls* Wall(TElement* parent, const QString& name)
    {
        return TElement::Create<TElemEnvWalls>(parent, name);
    }
};

TEST_F(ContainerTest, ZonePaletteCreatesEnvelopeChildren)
{
    // The zone editor's palette holds three buttons, with walls at index 1; windows are not on it,
    // so their index is -1.
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->PaletteButtons().size(), 3);
    auto* label = form->findChild<QLabel*>(QStringLiteral("late__TopToolZone"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Enveloppe"));
    EXPECT_EQ(form->PaletteButtonIndex(eltElemEnvWalls), 1);
    EXPECT_EQ(form->PaletteButtonIndex(eltElemItemWindow), -1);
    for (const auto& b : form->PaletteButtons()) {
        EXPECT_TRUE(b.Button->isEnabled());
        EXPECT_FALSE(b.Button->toolTip().isEmpty());
    }

    // Two clicks on the wall button make two walls with distinct names, and each is listed at
    // once.
    form->PaletteButtons().at(1).Button->click();
    form->PaletteButtons().at(1).Button->click();
    ASSERT_EQ(zone->ChildCount(), 2);
    EXPECT_TRUE(zone->Child(0)->IsA<TElemEnvWalls>());
    EXPECT_NE(zone->Child(0)->Name(), zone->Child(1)->Name());
    EXPECT_EQ(form->lvElements->count(), 2);
    EXPECT_TRUE(form->lvElements->findItems(zone->Child(1)->Name(), Qt::MatchExactly).size() == 1);
}

TEST_F(ContainerTest, PaletteButtonsFollowCanContainAndTheNormFamily)
{
    auto* form = new TestBuildingEditor;
    form->FormCreate();
    form->SetElement(building);
    form->LoadFromElement();
    // The indexes are looked up by kind and not assumed, because the buttons are shown or hidden
    // by norm and not removed.
    const int heated = form->PaletteButtonIndex(eltElemZoneHeated);
    const int attic = form->PaletteButtonIndex(eltElemZoneRoof);
    const int water = form->PaletteButtonIndex(eltElemSysHotWater);
    ASSERT_EQ(form->PaletteButtons().size(), 3);
    EXPECT_FALSE(form->PaletteButtons().at(attic).Button->isHidden());
    EXPECT_TRUE(form->PaletteButtons().at(water).Button->isHidden()) << "SBEM kinds outside SBEM";

    // Once the norm value is changed, UpdateControls must run before the buttons show the new
    // visibility.
    building->SetNormForCalculus(6, false, false, false);
    form->UpdateControls();
    EXPECT_TRUE(form->PaletteButtons().at(attic).Button->isHidden());
    EXPECT_FALSE(form->PaletteButtons().at(water).Button->isHidden());
    EXPECT_FALSE(form->PaletteButtons().at(heated).Button->isHidden());

    // A kind the element cannot contain is disabled, and a click creates nothing.
    auto* wallForm = new TestBuildingEditor;
    wallForm->FormCreate();
    auto* wall = Wall(zone, QStringLiteral("Mur"));
    wallForm->SetElement(wall);
    wallForm->LoadFromElement();
    EXPECT_FALSE(wallForm->PaletteButtons().at(heated).Button->isEnabled());
    // The handler is called directly because Qt ignores a click on a disabled button; this checks
    // that the handler itself also refuses the kind.
    wallForm->btnModelClick(heated);
    EXPECT_EQ(wall->ChildCount(), 0);
    // Both forms were created without a parent, so they are deleted here by hand.
    delete wallForm;
    delete form;
}

TEST_F(ContainerTest, ModelPopupOffersModelsOfTheKindAndCreatesLinkedChildren)
{
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur béton"));
    NewModel<TElemEnvRoof>(QStringLiteral("Toit"));
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    // The popup offers only models of the button's kind: of the wall and roof models, only the
    // wall model appears.
    form->btnModelContextPopup(form->PaletteButtonIndex(eltElemEnvWalls));
    ASSERT_EQ(form->pmModels->actions().size(), 1);
    EXPECT_EQ(form->pmModels->actions().at(0)->text(), QStringLiteral("Mur béton"));
    // Triggering the entry creates a child that follows the model and lists it.
    form->pmModels->actions().at(0)->trigger();
    ASSERT_EQ(zone->ChildCount(), 1);
    EXPECT_EQ(zone->Child(0)->Model(), model);
    EXPECT_EQ(form->lvElements->count(), 1);

    // No floor model exists, so the menu stays empty.
    form->btnModelContextPopup(form->PaletteButtonIndex(eltElemEnvFloor));
    EXPECT_TRUE(form->pmModels->isEmpty());
}

TEST_F(ContainerTest, RenamingInTheListKeepsNamesUnique)
{
    Wall(zone, QStringLiteral("Nord"));
    Wall(room, QStringLiteral("Sud"));
    auto* trashed = Wall(room, QStringLiteral("Ancien"));
    // The name Ancien now sits only in the room's trash, and it is used below to show that trashed
    // names still block a rename.
    trashed->MoveToTrash();
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    QListWidgetItem* item = form->lvElements->item(0);
    TElement* north = zone->Child(0);

    // Sud is already taken by a wall in the other zone, so the rename keeps Sud as a prefix and
    // makes the name unique across zones; the list then shows the name actually given.
    item->setText(QStringLiteral("Sud"));   // as the in-place editor commits it
    EXPECT_NE(north->Name(), QStringLiteral("Sud"));
    EXPECT_TRUE(north->Name().startsWith(QStringLiteral("Sud")));
    EXPECT_EQ(form->lvElements->item(0)->text(), north->Name());

    EXPECT_NE(form->lvElementsEdited(form->lvElements->item(0), QStringLiteral("Ancien")), QStringLiteral("Ancien"))
        << "names in the trash count too";

    // An empty name is replaced by the element's default name plus whatever makes it unique, and
    // the element is marked as modified.
    const QString given = form->lvElementsEdited(form->lvElements->item(0), QString());
    EXPECT_EQ(given, north->Name());
    EXPECT_TRUE(north->Name().startsWith(north->DefaultName()));
    EXPECT_TRUE(north->Modified());
}

// Names that differ only in characters the project file cannot hold are
// one name in the file: the list gives the second another one, and a wall
// against the second zone is against it again when the project is read.
TEST_F(ContainerTest, RenamingComparesNamesAsTheFileKeepsThem)
{
    auto* second = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    auto* wall = Wall(zone, QStringLiteral("Mitoyen"));
    // Linking the wall to the second zone makes it stand against a zone, and that link must
    // survive the round trip below.
    wall->SetLink(second);
    ASSERT_EQ(wall->GetAgainst_P(), agZone);
    auto* form = new TestBuildingEditor;
    form->FormCreate();
    form->SetElement(building);
    form->LoadFromElement();
    const auto itemOf = [form](const TElement* e) {
        const auto items = form->lvElements->findItems(e->Name(), Qt::MatchExactly);
        return items.size() == 1 ? items.first() : nullptr;
    };
    ASSERT_NE(itemOf(zone), nullptr);
    // Ω cannot be held by the file's code page, so the stored name is "Zone ?". The Ж rename would
    // also become "Zone ?", so the second zone is given "Zone ?.1" instead.
    EXPECT_EQ(form->lvElementsEdited(itemOf(zone), QStringLiteral(u"Zone Ω")), zone->Name());
    ASSERT_NE(itemOf(second), nullptr);
    EXPECT_EQ(form->lvElementsEdited(itemOf(second), QStringLiteral(u"Zone Ж")), second->Name());
    EXPECT_EQ(zone->Name(), QStringLiteral("Zone ?"));
    EXPECT_EQ(second->Name(), QStringLiteral("Zone ?.1"));
    QStringList shown = Names(form->lvElements);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{room->Name(), zone->Name(), second->Name()}));
    delete form;

    // Written and read again as a project file keeps it.
    TBlockWriter writer;
    building->WriteBlock(writer, 0, false);
    // Encoding to cp1252 and decoding again reproduces what a saved file would hold, with the
    // unencodable characters already replaced.
    QStringList lines = SplitLines(DecodeCp1252(EncodeCp1252(writer.Text())));
    lines.removeFirst();   // "BEGIN BUILDING", read by the project reader
    TBlockReader reader(lines, CurrentFileVersion);
    std::unique_ptr<TElement> read(
        TElement::CreateFromFile(TElemBuilding::StaticClass(), nullptr, reader, nullptr));
    // AfterLoadTree runs once the whole tree is read, so the links can be resolved against it.
    // Child 2 is the linked zone: had both names been written as "Zone ?", the wall's link could
    // not have told them apart.
    read->AfterLoadTree(TLoadContext());
    ASSERT_EQ(read->ChildCount(), 3);
    ASSERT_EQ(read->Child(0)->ChildCount(), 1);
    EXPECT_EQ(read->Child(0)->Child(0)->Link(), read->Child(2));
}

TEST_F(ContainerTest, DeletingMovesToTheTrashAndTheTrashRestores)
{
    Wall(zone, QStringLiteral("A"));
    Wall(zone, QStringLiteral("B"));
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    // Nothing is selected and the trash is empty, so both buttons start disabled.
    EXPECT_FALSE(form->sbDelete->isEnabled());
    EXPECT_FALSE(form->sbUndelete->isEnabled());
    Select(form, QStringLiteral("A"));
    EXPECT_TRUE(form->sbDelete->isEnabled());
    form->sbDelete->click();
    EXPECT_EQ(zone->ChildCount(), 1);
    EXPECT_EQ(zone->TrashList().size(), 1);
    EXPECT_EQ(Names(form->lvElements), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(form->sbUndelete->isEnabled());

    Select(form, QStringLiteral("B"));
    form->sbDelete->click();
    // The trash window, driven as a person would: restore all.
    TfmElementContainer::SetTrashRunner([](TElement* element) {
        TfmTrash trash;
        trash.SetElement(element);
        trash.FillList();
        EXPECT_EQ(trash.lvElements->count(), 2);
        trash.bb__UndeleteAll->click();
    });
    form->sbUndelete->click();
    EXPECT_EQ(zone->ChildCount(), 2);
    EXPECT_TRUE(zone->TrashList().isEmpty());
    EXPECT_EQ(form->lvElements->count(), 2) << "restored children are listed again";
    // Once the trash is empty, the restore button is disabled again.
    EXPECT_FALSE(form->sbUndelete->isEnabled());

    // Delete for good: one, then all.
    Select(form, QStringLiteral("A"));
    form->sbDelete->click();
    Select(form, QStringLiteral("B"));
    form->sbDelete->click();
    // Each deletion for good asks first.
    int asked = 0;
    TfmElementContainer::SetTrashQuestion([&asked](QWidget*, const QString&, const QString&) {
        ++asked;
        return true;
    });
    TfmElementContainer::SetTrashRunner([&asked](TElement* element) {
        TfmTrash trash;
        trash.SetElement(element);
        trash.FillList();
        trash.bb__delete->click();   // nothing selected: nothing happens
        EXPECT_EQ(element->TrashList().size(), 2);
        EXPECT_EQ(asked, 0);
        trash.lvElements->setCurrentRow(0);
        // Deleting one entry asks once and deleting all asks once more, which gives two questions
        // in total.
        trash.bb__delete->click();
        EXPECT_EQ(element->TrashList().size(), 1);
        trash.bb__deleteAll->click();
        EXPECT_EQ(asked, 2);
    });
    form->sbUndelete->click();
    // The runner and the question are class-wide hooks, so they are reset here to keep them from
    // leaking into later tests.
    TfmElementContainer::SetTrashRunner(nullptr);
    TfmElementContainer::SetTrashQuestion(nullptr);
    EXPECT_EQ(zone->ChildCount(), 0);
    EXPECT_TRUE(zone->TrashList().isEmpty());
}

// Deleting from the trash cannot be taken back: it asks first, naming what
// goes for good with the elements in it and the surfaces that waited to be
// linked to it again, with the situation each will have: what it held
// before the trash, against a zone, waiting for its zone (the one that
// followed its model follows it again). "No" leaves the trash as it was,
// and "Tous supprimer" asks once for all.
TEST_F(ContainerTest, DeletingFromTheTrashAsksFirstNamingWhatGoesAndTheSituationsLeft)
{
    Wall(room, QStringLiteral("Mur enterré"));
    auto* floor = TElement::Create<TElemEnvFloor>(zone, QStringLiteral("Boden"));
    floor->SetLink(room);
    auto* model = NewModel<TElemEnvWalls>(QStringLiteral("Mur mitoyen"));
    model->SetAgainst_P(agZone, false, false, false);
    auto* follows = static_cast<TElemEnvWalls*>(TElement::CreateFromModel(zone, model, QStringLiteral("Mitoyen")));
    follows->SetLink(room);
    // Trashing the cellar turns both linked surfaces to exterior, and the floor remembers the
    // cellar as the link to restore. The wall below goes to the zone's own trash, not the
    // building's.
    room->MoveToTrash();
    auto* wall = Wall(zone, QStringLiteral("Mur"));
    wall->MoveToTrash();
    ASSERT_EQ(floor->LinkToRestore(), room);
    ASSERT_EQ(floor->GetAgainst_P(), agExterior);
    ASSERT_EQ(follows->GetAgainst_P(), agExterior);
    QStringList asked;
    bool answer = false;
    TfmElementContainer::SetTrashQuestion([&](QWidget*, const QString& caption, const QString& text) {
        asked << caption + u'|' + text;
        return answer;
    });
    const QString cellar = QStringLiteral(u"Corbeille|Supprimer définitivement «\u00a0Cave\u00a0» et son élément\u00a0? "
                                          u"Ils ne pourront plus être récupérés.\n\nCes éléments attendaient d'y être "
                                          u"liés à nouveau\u00a0; ils auront cette situation\u00a0:\n"
                                          u"• Boden (Logement)\u00a0: contre zone\n• Mitoyen (Logement)\u00a0: contre zone"
                                          u"\n\nContre zone, aucune zone choisie\u00a0: le calcul attend que vous "
                                          u"choisissiez la zone de chacun dans sa fenêtre.");
    {
        TfmTrash trash;
        trash.SetElement(building);
        trash.FillList();
        // Row 0 is the cellar, the only entry in the building's trash.
        trash.lvElements->setCurrentRow(0);
        trash.bb__delete->click();
        EXPECT_EQ(asked, QStringList{cellar});
        EXPECT_TRUE(building->TrashList().contains(room)) << "No keeps it";
        EXPECT_EQ(trash.lvElements->count(), 1);
        EXPECT_EQ(floor->LinkToRestore(), room);
        EXPECT_EQ(floor->GetAgainst_P(), agExterior);
        // With the answer still no, delete all asks once and removes nothing.
        trash.bb__deleteAll->click();
        EXPECT_EQ(asked.size(), 2);
        EXPECT_TRUE(building->TrashList().contains(room));
        answer = true;
        trash.lvElements->setCurrentRow(0);
        // With the answer yes, the same question is asked and the cellar goes for good; each
        // surface that waited for it now stands against a zone that has not been chosen.
        trash.bb__delete->click();
        EXPECT_EQ(asked.size(), 3);
        EXPECT_EQ(asked.last(), cellar);
        EXPECT_TRUE(building->TrashList().isEmpty());
        for (TElemEnveloppe* s : {static_cast<TElemEnveloppe*>(floor), static_cast<TElemEnveloppe*>(follows)}) {
            SCOPED_TRACE(s->Name().toStdString());
            EXPECT_EQ(s->LinkToRestore(), nullptr);
            EXPECT_EQ(s->GetAgainst_P(), agZone);
            EXPECT_TRUE(s->AwaitsAdjacency());
        }
        // The floor's own setting is kept, while the surface made from the model inherits its
        // setting from the model again.
        EXPECT_FALSE(floor->Cell(TElemEnveloppe::piAgainst_P).Inherited);
        EXPECT_TRUE(follows->Cell(TElemEnveloppe::piAgainst_P).Inherited) << "it follows its model again";
    }
    // Two at once: one question, each named.
    auto* other = TElement::Create<TElemZoneNotHeated>(building, QStringLiteral("Abstellraum"));
    auto* attic = TElement::Create<TElemZoneRoof>(building, QStringLiteral("Estrich"));
    Wall(attic, QStringLiteral("Giebel"));
    other->MoveToTrash();
    attic->MoveToTrash();
    asked.clear();
    {
        TfmTrash trash;
        trash.SetElement(building);
        trash.FillList();
        // Two zones go at once with one question. Its total of three elements counts both zones
        // and the wall of the attic.
        trash.bb__deleteAll->click();
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral(u"Corbeille|Supprimer définitivement de la corbeille\u00a0: Abstellraum, "
                                                u"Estrich (3 éléments en tout, avec ce qu'ils contiennent)\u00a0? Ils ne "
                                                u"pourront plus être récupérés.")});
    EXPECT_TRUE(building->TrashList().isEmpty());
    TfmElementContainer::SetTrashQuestion(nullptr);
}

// A zone goes to the trash with all its elements: one question first, with
// the number of elements; an empty zone or a wall goes without one.
TEST_F(ContainerTest, AZoneWithElementsGoesToTheTrashAfterOneQuestion)
{
    auto* wall = Wall(zone, QStringLiteral("Mur"));
    Wall(zone, QStringLiteral("Mur 2"));
    Wall(wall, QStringLiteral("Niche"));
    QStringList asked;
    bool answer = false;
    auto* form = BuildingListAsking(asked, answer);
    // The cellar has no elements and nothing is linked to it, so it goes to the trash without a
    // question.
    Select(form, QStringLiteral("Cave"));
    form->sbDelete->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(building->TrashList().contains(room));

    Select(form, QStringLiteral("Logement"));
    // The dwelling holds two walls and a niche inside one of them: three elements in all. With the
    // answer no, it stays in the building and in the list.
    form->sbDelete->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral(u"Corbeille|Mettre la zone «\u00a0Logement\u00a0» et ses 3 éléments à la "
                                                u"corbeille\u00a0? Vous pourrez les y récupérer.")});
    EXPECT_EQ(zone->Parent(), building);
    EXPECT_FALSE(building->TrashList().contains(zone));
    EXPECT_EQ(Names(form->lvElements), QStringList{QStringLiteral("Logement")});
    answer = true;
    Select(form, QStringLiteral("Logement"));
    form->sbDelete->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(building->TrashList().contains(zone));
    EXPECT_EQ(zone->ChildCount(), 2) << "the zone keeps its elements in the trash";
    TfmElementContainer::SetTrashQuestion(nullptr);
    delete form;
}

// A zone that surfaces of other zones are linked to: the question names
// them with their zones and says that they count as exterior until the zone
// is back; it is asked also of a zone without elements of its own.
TEST_F(ContainerTest, TheTrashQuestionNamesTheSurfacesOfOtherZonesLinkedToTheZone)
{
    auto* other = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Atelier"));
    auto* floor = TElement::Create<TElemEnvFloor>(zone, QStringLiteral("Boden"));
    auto* floor2 = TElement::Create<TElemEnvFloor>(other, QStringLiteral("Boden.1"));
    floor->SetLink(room);
    floor2->SetLink(room);
    QStringList asked;
    bool answer = false;
    auto* form = BuildingListAsking(asked, answer);
    const QString question = QStringLiteral("Corbeille|");
    const QString linked = QStringLiteral(u"Les éléments d'autres zones liés à elle compteront contre l'extérieur "
                                          u"jusqu'à ce qu'elle soit récupérée\u00a0: Boden (Logement), Boden.1 (Atelier).");
    // The cellar has no elements of its own, but surfaces of two other zones are linked to it, so
    // the question is asked anyway and names both surfaces with their zones.
    Select(form, QStringLiteral("Cave"));
    form->sbDelete->click();
    EXPECT_EQ(asked, QStringList{question + QStringLiteral(u"Mettre la zone «\u00a0Cave\u00a0» à la corbeille\u00a0? Vous pourrez "
                                                           u"l'y récupérer.\n\n")
                                 + linked});
    EXPECT_EQ(floor->Link(), room) << "not asked to go, it stays";

    Wall(room, QStringLiteral("Mur enterré"));
    asked.clear();
    answer = true;
    // Once the cellar has an element of its own, the question names that element too; with the
    // answer yes, the linked floor counts as exterior.
    Select(form, QStringLiteral("Cave"));
    form->sbDelete->click();
    EXPECT_EQ(asked, QStringList{question + QStringLiteral(u"Mettre la zone «\u00a0Cave\u00a0» et son élément à la "
                                                           u"corbeille\u00a0? Vous pourrez les y récupérer.\n\n")
                                 + linked});
    EXPECT_TRUE(building->TrashList().contains(room));
    EXPECT_EQ(floor->GetAgainst_P(), agExterior) << "exterior while the zone is in the trash";

    // A zone nothing is linked to is asked as before.
    asked.clear();
    // The workshop's one floor is linked to the cellar, not the reverse, so the question adds
    // nothing about linked surfaces.
    Select(form, QStringLiteral("Atelier"));
    form->sbDelete->click();
    EXPECT_EQ(asked, QStringList{question + QStringLiteral(u"Mettre la zone «\u00a0Atelier\u00a0» et son élément à la "
                                                           u"corbeille\u00a0? Vous pourrez les y récupérer.")});
    TfmElementContainer::SetTrashQuestion(nullptr);
    delete form;
}

TEST_F(ContainerTest, LinkedElementsAreListedButNotRenamedDeletedOrDragged)
{
    auto* wall = Wall(zone, QStringLiteral("Mur contre cave"));
    wall->SetLink(room);
    // The wall belongs to the zone but is linked to the cellar, so it appears in the cellar's
    // list.
    auto* form = Open<TfmZoneOther>(room);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->lvElements->count(), 1);
    QListWidgetItem* item = form->lvElements->item(0);
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    form->lvElements->setCurrentItem(item);
    EXPECT_FALSE(form->sbDelete->isEnabled());
    // Calling the handler directly shows that it refuses too, not only the disabled button.
    form->sbDeleteClick();
    EXPECT_EQ(wall->Parent(), zone);
    EXPECT_TRUE(zone->TrashList().isEmpty());
    THVDragObject drag;
    EXPECT_FALSE(form->CanStartDrag(drag));
    // The edit handler returns an empty string for a linked element and leaves its name unchanged.
    EXPECT_EQ(form->lvElementsEdited(item, QStringLiteral("X")), QString());
    EXPECT_EQ(wall->Name(), QStringLiteral("Mur contre cave"));

    // After the link is cut, reloading drops the wall from the cellar's list.
    wall->SetLink(nullptr);
    form->LoadFromElement();
    EXPECT_EQ(form->lvElements->count(), 0) << "a link that goes leaves the list";
}

TEST_F(ContainerTest, DropsCopyCreateOrLinkByMode)
{
    auto* wall = Wall(zone, QStringLiteral("Mur"));
    TElement::CreateNew(*ElementInfo(eltElemItemDoor).ElementClass, wall);
    auto* zoneForm = Open<TfmZone>(zone);
    auto* roomForm = Open<TfmZoneOther>(room);
    ASSERT_NE(zoneForm, nullptr);
    ASSERT_NE(roomForm, nullptr);

    Select(zoneForm, QStringLiteral("Mur"));
    THVDragObject drag;
    // Dragging from a list copies by default and carries the selected wall.
    ASSERT_TRUE(zoneForm->CanStartDrag(drag));
    EXPECT_EQ(drag.Mode, THVDragObject::dmCopy);
    EXPECT_EQ(drag.Element, wall);

    zoneForm->lvElementsDragDrop(drag);
    EXPECT_EQ(zone->ChildCount(), 1) << "dropping a child onto its own list does nothing";

    // Dropping on another zone makes a deep copy under a new name, so the door inside the wall is
    // copied as well.
    EXPECT_TRUE(roomForm->lvElementsDragOver(drag));
    roomForm->lvElementsDragDrop(drag);
    ASSERT_EQ(room->ChildCount(), 1);
    TElement* copy = room->Child(0);
    EXPECT_TRUE(copy->IsA<TElemEnvWalls>());
    EXPECT_NE(copy->Name(), wall->Name());
    EXPECT_EQ(copy->ChildCount(), wall->ChildCount()) << "a deep copy";
    EXPECT_EQ(roomForm->lvElements->count(), 1);

    // A kind-only drag creates a new element of that kind.
    roomForm->lvElementsDragDrop(THVDragObject::CreateForKind(ElementInfo(eltElemEnvFloor).ImageIndex, 0));
    ASSERT_EQ(room->ChildCount(), 2);
    EXPECT_TRUE(room->Child(1)->IsA<TElemEnvFloor>());

    auto* model = NewModel<TElemEnvRoof>(QStringLiteral("Toit plat"));
    // A drag from a model creates a child that follows the model.
    roomForm->lvElementsDragDrop(THVDragObject::CreateForElement(model, THVDragObject::dmFromModel));
    ASSERT_EQ(room->ChildCount(), 3);
    EXPECT_EQ(room->Child(2)->Model(), model);
    EXPECT_EQ(roomForm->lvElements->count(), 3);

    // A kind the target cannot hold is refused.
    const THVDragObject zoneDrag = THVDragObject::CreateForElement(zone, THVDragObject::dmCopy);
    // The cellar cannot hold a zone, so drag-over refuses it and a drop creates nothing.
    EXPECT_FALSE(roomForm->lvElementsDragOver(zoneDrag));
    roomForm->lvElementsDragDrop(zoneDrag);
    EXPECT_EQ(room->ChildCount(), 3);
}

TEST_F(ContainerTest, SortByKindFollowsThePaletteThenTheName)
{
    TElement::Create<TElemEnvFloor>(zone, QStringLiteral("a dalle"));
    Wall(zone, QStringLiteral("b mur"));
    Wall(zone, QStringLiteral("A mur"));
    TElement::Create<TElemEnvRoof>(zone, QStringLiteral("z toit"));
    auto* stock = TElement::CreateNew(*ElementInfo(eltElemSolarStock).ElementClass, building);
    stock->Rename(QStringLiteral("zz stock"));
    // The stock belongs to the building, but its link to the zone lists it in the zone editor too.
    stock->SetLink(zone);
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->SortMode(), 1);
    EXPECT_TRUE(form->meContainerSort__SortByType->isChecked());
    // Sorting by kind follows the palette order, and names within one kind compare without case,
    // so "A mur" comes before "b mur". A kind without a button comes first.
    EXPECT_EQ(Names(form->lvElements),
              (QStringList{QStringLiteral("zz stock"), QStringLiteral("z toit"), QStringLiteral("A mur"),
                           QStringLiteral("b mur"), QStringLiteral("a dalle")}))
        << "kinds without a palette button first";

    // Sorting by name also ignores case, so "a dalle" comes before "A mur".
    form->meContainerSort__SortByName->trigger();
    EXPECT_EQ(form->SortMode(), 0);
    EXPECT_EQ(Names(form->lvElements),
              (QStringList{QStringLiteral("a dalle"), QStringLiteral("A mur"), QStringLiteral("b mur"),
                           QStringLiteral("z toit"), QStringLiteral("zz stock")}));

    form->meContainerStyle__asList->trigger();
    EXPECT_EQ(form->ViewStyle(), 2);
    EXPECT_TRUE(form->meContainerStyle__asList->isChecked());
}

TEST_F(ContainerTest, ChildrenAddedOrRemovedElsewhereShowAtOnce)
{
    auto* a = Wall(zone, QStringLiteral("A"));
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    Select(form, QStringLiteral("A"));
    // The list follows changes made outside it: the selected child leaves the list, delete is
    // disabled and restore is enabled.
    a->MoveToTrash();
    EXPECT_EQ(form->lvElements->count(), 0);
    EXPECT_FALSE(form->sbDelete->isEnabled());
    EXPECT_TRUE(form->sbUndelete->isEnabled());

    // A child created elsewhere is listed at once, and one deleted elsewhere leaves the list at
    // once.
    auto* b = TElement::CreateNew<TElemEnvRoof>(zone);
    EXPECT_EQ(Names(form->lvElements), QStringList{b->Name()});
    b->Delete();
    EXPECT_EQ(form->lvElements->count(), 0);
    // A double click with nothing selected must not reach the freed element.
    form->lvElementsDblClick();   // nothing selected, nothing freed is touched
}

// A child restored from the trash stands at its place, in the element and in
// the list of its container.
TEST_F(ContainerTest, RestoredChildIsListedAtItsPlace)
{
    Wall(zone, QStringLiteral("A"));
    Wall(zone, QStringLiteral("B"));
    auto* form = Open<TfmZone>(zone);
    ASSERT_NE(form, nullptr);
    Select(form, QStringLiteral("A"));
    form->sbDelete->click();
    TfmElementContainer::SetTrashRunner([](TElement* element) {
        TfmTrash trash;
        trash.SetElement(element);
        trash.FillList();
        trash.bb__UndeleteAll->click();
    });
    // The restored child goes back to index 0, before B, both in the zone and in the list.
    form->sbUndelete->click();
    TfmElementContainer::SetTrashRunner(nullptr);
    EXPECT_EQ(zone->Child(0)->Name(), QStringLiteral("A"));
    EXPECT_EQ(Names(form->lvElements), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}
