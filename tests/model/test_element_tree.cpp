// The element tree: names, finding, trash and restore with links, deletion
// without dangling pointers, copies and checks.
#include "test_element_kinds.h"

#include "uHelpers.h"

#include <limits>

namespace {

struct NamedTree {
    QStringList active;
    QStringList trashed;
};

class ElementTreeTest : public ElementTest {
protected:
    // A root whose children bear the given names (zones), some in its trash.
    TTestRoot* RootWith(const NamedTree& names)
    {
        NewRoot(QStringLiteral("Projet"));
        for (const QString& n : names.active)
            TElement::Create<TTestZone>(root, n);
        for (const QString& n : names.trashed)
            TElement::Create<TTestZone>(root, n)->MoveToTrash();
        return root;
    }
};

TEST_F(ElementTreeTest, UniqueNameTakesTheNextFreeNumber)
{
    struct Case {
        NamedTree tree;
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {{{"Wall", "Wall.3"}, {}}, "Wall", "Wall.4"},
        {{{"Wall.3", "Wall"}, {}}, "Wall", "Wall.4"},
        {{{"Wall"}, {}}, "Wall.2", "Wall.2"},
        {{{"wall.1"}, {}}, "Wall", "Wall.2"},
        {{{"Wall.2a"}, {}}, "Wall.2a", "Wall.2a.1"},
        {{{}, {"Wall"}}, "Wall", "Wall.1"},                // the trash counts
        {{{"Roof"}, {}}, "Wall", "Wall"},
        // A character the project file cannot hold is named as the file will.
        {{{"Zone ?"}, {}}, "Zone Ω", "Zone ?.1"},
        {{{}, {}}, "Zone Δ «1»", "Zone ? «1»"},
        // The highest number a name bears is taken: the lowest free one.
        {{{"Cave.2147483647", "Cave"}, {}}, "Cave", "Cave.1"},
        {{{"Cave.2147483647", "Cave.1"}, {"Cave"}}, "Cave", "Cave.2"},
        {{{"Cave.2147483647"}, {}}, "Cave", "Cave"},
        {{{"Cave.2147483647", "Cave.5"}, {}}, "Cave.5", "Cave.6"},
        {{{"Cave.2147483647"}, {}}, "Cave.2147483647", "Cave.1"},
    };
    for (const Case& c : cases) {
        RootWith(c.tree);
        EXPECT_EQ(root->UniqueName(c.name), c.expected) << c.name.toStdString();
        delete root;
        root = nullptr;
    }
}

// The zone's linked surfaces in tree order, however they were linked: a zone
// sums them so, as after a project is read.
TEST_F(ElementTreeTest, ReferrersStayInTreeOrder)
{
    NewRoot();
    TTestZone* target = TElement::Create<TTestZone>(root, QStringLiteral("Cible"));
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Zone"));
    TTestWall* first = TElement::Create<TTestWall>(zone, QStringLiteral("1"));
    TTestWall* second = TElement::Create<TTestWall>(zone, QStringLiteral("2"));
    TTestWall* third = TElement::Create<TTestWall>(zone, QStringLiteral("3"));
    third->SetLink(target);
    first->SetLink(target);
    second->SetLink(target);
    EXPECT_EQ(target->Referrers(), (QList<TElement*>{first, second, third}));
    first->MoveToTrash();
    first->RestoreFromTrash();   // back at its place among the zone's children
    EXPECT_EQ(target->Referrers(), (QList<TElement*>{first, second, third}));
    third->MoveToTrash();
    first->MoveToTrash();
    third->RestoreFromTrash();
    first->RestoreFromTrash();
    EXPECT_EQ(zone->Children(), (QList<TElement*>{first, second, third}));
    EXPECT_EQ(target->Referrers(), (QList<TElement*>{first, second, third}));
}

TEST_F(ElementTreeTest, RenameKeepsWhatTheFileCanHold)
{
    NewRoot();
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Zone"));
    zone->Rename(QStringLiteral(u"Zone Δ l'été"));
    EXPECT_EQ(zone->Name(), QStringLiteral(u"Zone ? l'été"));
}

TEST_F(ElementTreeTest, CreateNewNumbersTheDefaultName)
{
    NewRoot();
    TTestZone* zone = TElement::CreateNew<TTestZone>(root);
    TTestWindow* first = TElement::CreateNew<TTestWindow>(zone);
    TTestWindow* second = TElement::CreateNew<TTestWindow>(zone);
    EXPECT_EQ(zone->Name(), QStringLiteral("Zone"));
    EXPECT_EQ(first->Name(), QStringLiteral("Fenêtre"));
    EXPECT_EQ(second->Name(), QStringLiteral("Fenêtre.1"));
    EXPECT_NE(first->Guid(), second->Guid());
    EXPECT_EQ(first->Guid().size(), 36);
}

TEST_F(ElementTreeTest, FindByNameComparesBaseAndNumber)
{
    RootWith({{"WALL.2", "Wall.20", "Wall.01", "Roof", "Zone ?"}, {"Cellar"}});
    struct Case {
        QString name;
        bool includeTrash;
        QString found;   // empty: nothing
    };
    const Case cases[] = {
        {"Wall.2", false, "WALL.2"},
        {"Wall.20", false, "Wall.20"},
        {"wall.1", false, "Wall.01"},
        {"Roof.0", false, "Roof"},
        {"Wall", false, ""},
        {"Cellar", false, ""},
        {"Cellar", true, "Cellar"},
        // A typed name is compared as the file keeps it.
        {QStringLiteral(u"Zone Ж"), false, "Zone ?"},
    };
    for (const Case& c : cases) {
        TElement* e = root->FindByName(c.name, c.includeTrash);
        EXPECT_EQ(e ? e->Name() : QString(), c.found) << c.name.toStdString();
    }
    EXPECT_TRUE(root->NameExists(QStringLiteral("cellar")));
}

TEST_F(ElementTreeTest, FindByGuidFollowsTheFlags)
{
    NewRoot();
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
    TTestWindow* window = TElement::Create<TTestWindow>(zone, QStringLiteral("W"));
    TTestWindow* trashed = TElement::Create<TTestWindow>(zone, QStringLiteral("T"));
    trashed->MoveToTrash();
    TTestZone* trashedZone = TElement::Create<TTestZone>(root, QStringLiteral("Old"));
    trashedZone->MoveToTrash();

    EXPECT_EQ(root->FindByGuid(zone->Guid().toLower(), 0), zone);
    EXPECT_EQ(root->FindByGuid(window->Guid(), 0), nullptr);
    EXPECT_EQ(root->FindByGuid(window->Guid(), 1), window);
    EXPECT_EQ(root->FindByGuid(trashed->Guid(), 1), nullptr);
    EXPECT_EQ(root->FindByGuid(trashed->Guid(), 3), trashed);
    EXPECT_EQ(root->FindByGuid(trashedZone->Guid(), 2), trashedZone);
    EXPECT_EQ(root->FindByGuid(trashed->Guid(), 2), nullptr);
    EXPECT_EQ(root->FindByGuid(root->Guid(), 3), nullptr);   // never itself
    EXPECT_EQ(root->FindByGuid(QString(), 3), nullptr);
}

// Trash: links that leave the tree are cut and restored by name.
// A number past any a building has (or none), in a value or in a list,
// stops the check with the element, the key and the value as short as it
// reads; the largest a building could hold passes.
TEST_F(ElementTreeTest, FiguresPastAnyBuildingStopTheCheck)
{
    NewRoot();
    auto* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        int index;
        Variant value;
        const char* line;   // empty: passes
    };
    const Row rows[] = {
        {TTestZone::piArea, Variant(999999999.0), ""},
        {TTestZone::piArea, Variant(-999999999.0), ""},
        {TTestZone::piArea, Variant(1e9), "Area = 1e+09"},
        {TTestZone::piArea, Variant(-1e300), "Area = -1e+300"},
        {TTestZone::piArea, Variant(std::numeric_limits<double>::quiet_NaN()), "Area = nan"},
        {TTestZone::piLevels, RealArray({2.5, inf}), "Levels = inf"},
        {TTestZone::piCategory, Variant(2000000000), ""},   // no figure of a calculation
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        zone->SetValue(TTestZone::piArea, Variant(0.0), false, false, false);
        zone->SetValue(TTestZone::piLevels, RealArray({2.5, 2.5}), false, false, false);
        zone->SetValue(r.index, r.value, false, false, false);
        bool failed = false;
        QStringList errors;
        EXPECT_FALSE(zone->CheckFiguresFormed(0, failed, &errors));
        EXPECT_EQ(failed, *r.line != 0);
        if (*r.line) {
            ASSERT_EQ(errors.size(), 1);
            // Named by its key where no window captions it.
            const QString line = QLatin1String(r.line);
            const QString property = line.section(QStringLiteral(" = "), 0, 0);
            const QString value = line.section(QStringLiteral(" = "), 1);
            EXPECT_TRUE(errors.first().startsWith(QStringLiteral(u"Z\u00a0: «\u00a0") + property
                                                  + QStringLiteral(u"\u00a0» = ") + value + u' '))
                << errors.first().toStdString();
            failed = false;
            EXPECT_TRUE(zone->CheckFiguresFormed(0, failed, nullptr));
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        }
    }
}

class TrashTest : public ElementTreeTest {
protected:
    void SetUp() override
    {
        ElementTreeTest::SetUp();
        NewRoot();
        a = TElement::Create<TTestZone>(root, QStringLiteral("A"));
        b = TElement::Create<TTestZone>(root, QStringLiteral("B"));
        innerWall = TElement::Create<TTestWall>(a, QStringLiteral("A wall"));
        innerLinked = TElement::Create<TTestWall>(a, QStringLiteral("A to A"));
        outside1 = TElement::Create<TTestWall>(b, QStringLiteral("B to A 1"));
        outside2 = TElement::Create<TTestWall>(b, QStringLiteral("B to A 2"));
        // Referrers of A in mixed order: outside, inside, outside.
        outside1->SetLink(a);
        innerLinked->SetLink(a);
        outside2->SetLink(a);
        innerWall->SetLink(b);
        root->ClearModifiedTree();
    }
    TTestZone* a = nullptr;
    TTestZone* b = nullptr;
    TTestWall* innerWall = nullptr;
    TTestWall* innerLinked = nullptr;
    TTestWall* outside1 = nullptr;
    TTestWall* outside2 = nullptr;
};

TEST_F(TrashTest, MoveToTrashCutsOutsideLinksAndRestoreRelinksInnerOnes)
{
    QStringList log;
    QObject::connect(core.get(), &TCoreServices::elementRemoved,
                     [&](TElement* e) { log << QStringLiteral("removed ") + e->Name(); });
    QObject::connect(core.get(), &TCoreServices::elementAdded, [&](TElement* p, TElement* e) {
        log << QStringLiteral("added ") + e->Name() + QStringLiteral(" in ") + p->Name();
    });

    a->MoveToTrash();
    EXPECT_TRUE(a->InTrash());
    EXPECT_EQ(root->Children(), QList<TElement*>{b});
    EXPECT_TRUE(root->Modified());
    EXPECT_EQ(innerWall->Link(), nullptr);
    EXPECT_EQ(innerWall->LinkToRestore(), b);
    EXPECT_TRUE(b->Referrers().isEmpty());
    EXPECT_EQ(outside1->Link(), nullptr);
    EXPECT_EQ(outside2->Link(), nullptr);
    EXPECT_EQ(outside1->LinkToRestore(), a);
    EXPECT_EQ(innerLinked->Link(), a);          // both ends inside: kept
    EXPECT_EQ(a->Referrers(), QList<TElement*>{innerLinked});

    a->RestoreFromTrash();
    EXPECT_FALSE(a->InTrash());
    EXPECT_EQ(root->Children().first(), a);     // back at its place
    EXPECT_EQ(innerWall->Link(), b);
    EXPECT_EQ(b->Referrers(), QList<TElement*>{innerWall});
    // The outsiders stand against A again, in tree order, as before.
    EXPECT_EQ(outside1->Link(), a);
    EXPECT_EQ(outside2->Link(), a);
    EXPECT_TRUE(outside1->LinkToRestore() == nullptr);
    EXPECT_EQ(a->Referrers(), (QList<TElement*>{innerLinked, outside1, outside2}));
    EXPECT_EQ(innerLinked->Link(), a);
    EXPECT_EQ(log, (QStringList{"removed A", "added A in Projet"}));
}

TEST_F(TrashTest, LinkByName)
{
    TElement::Create<TTestZone>(root, QString());   // an unnamed element
    EXPECT_EQ(innerWall->SetLinkByName(QStringLiteral("a")), a);
    EXPECT_EQ(a->Referrers().count(innerWall), 1);
    EXPECT_EQ(innerWall->SetLinkByName(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(innerWall->SetLinkByName(QString()), nullptr);
    EXPECT_EQ(a->Referrers().count(innerWall), 0);
}

// What a restore gives back is what the trash took: an outsider linked
// elsewhere meanwhile keeps its new link, one whose target went for good
// forgets it, and one restored after its target comes back links again.
TEST_F(TrashTest, RestoreGivesBackOnlyTheLinksTheTrashCut)
{
    a->MoveToTrash();
    outside1->SetLink(b);                    // linked elsewhere meanwhile
    b->MoveToTrash();                        // outside2 stays waiting for A...
    ASSERT_EQ(outside2->LinkToRestore(), a);
    b->RestoreFromTrash();                   // ...and B is not A
    EXPECT_EQ(outside2->Link(), nullptr);
    EXPECT_EQ(outside1->Link(), b);          // a link inside B, kept
    a->RestoreFromTrash();
    EXPECT_EQ(outside1->Link(), b);
    EXPECT_EQ(outside2->Link(), a);

    // Both zones in the trash, A first back: B's wall waits in B for A and
    // A's wall waits for B; each finds its zone when B comes back.
    a->MoveToTrash();
    b->MoveToTrash();
    a->RestoreFromTrash();
    EXPECT_EQ(outside2->Link(), nullptr);
    EXPECT_EQ(innerWall->Link(), nullptr);
    EXPECT_EQ(innerWall->LinkToRestore(), b);
    b->RestoreFromTrash();
    EXPECT_EQ(outside2->Link(), a);
    EXPECT_EQ(outside1->Link(), b);
    EXPECT_EQ(innerWall->Link(), b);

    // Deleted from the trash: nothing waits for it any more.
    a->MoveToTrash();
    ASSERT_EQ(outside2->LinkToRestore(), a);
    a->DeleteFromTrash();
    EXPECT_TRUE(outside2->LinkToRestore() == nullptr);
}

TEST_F(TrashTest, RestoreDoesNotRelinkToATrashedTarget)
{
    a->MoveToTrash();
    b->MoveToTrash();
    a->RestoreFromTrash();
    EXPECT_EQ(innerWall->Link(), nullptr);
    EXPECT_EQ(innerWall->LinkToRestore(), b);
}

TEST_F(TrashTest, OperationsOutOfPlaceDoNothing)
{
    int notifications = 0;
    QObject::connect(core.get(), &TCoreServices::refreshState, [&] { ++notifications; });
    b->RestoreFromTrash();       // not in the trash
    root->Delete();              // no parent
    root->MoveToTrash();
    innerWall->DeleteFromTrash();
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(root->ChildCount(), 2);
    EXPECT_EQ(a->ChildCount(), 2);
}

TEST_F(TrashTest, DeletingASubtreeLeavesNoDanglingPointer)
{
    // A model whose instance lies in the subtree, and the guid registry.
    TModelElement* entry = core->Models().NewModel(TTestWall::StaticClass(), QStringLiteral("Mur"));
    TElement* instance = TElement::CreateFromModel(a, entry->Model(), QString());
    ASSERT_EQ(entry->Model()->Instances(), QList<TElement*>{instance});
    core->RegisterGuid(innerWall->Guid(), innerWall);
    const QString guid = innerWall->Guid();

    a->Delete();   // outside referrers and the model instance go with it

    EXPECT_TRUE(entry->Model()->Instances().isEmpty());
    EXPECT_EQ(core->RegisteredGuid(guid), nullptr);
    EXPECT_EQ(outside1->Link(), nullptr);
    EXPECT_TRUE(b->Referrers().isEmpty());       // innerWall's link to B is gone too
    EXPECT_EQ(root->Children(), QList<TElement*>{b});

    // Deleting from the trash and freeing the whole tree do the same.
    outside1->SetLink(b);
    b->MoveToTrash();
    outside2->SetLink(outside1);
    b->DeleteFromTrash();
    EXPECT_TRUE(root->TrashList().isEmpty());
}

TEST_F(TrashTest, FreeingAModelKeepsItsInstancesValues)
{
    TModelElement* entry = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("Bureau"));
    entry->Model()->SetValue(TTestZone::piArea, 42.0, false, false, false);
    TElement* instance = TElement::CreateFromModel(root, entry->Model(), QStringLiteral("Z"));
    ASSERT_DOUBLE_EQ(static_cast<TTestZone*>(instance)->GetArea(), 42.0);

    core->Models().Clear();   // the project is closed model list first

    EXPECT_EQ(instance->Model(), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<TTestZone*>(instance)->GetArea(), 42.0);
    EXPECT_FALSE(instance->Cell(TTestZone::piArea).Inherited);
}

TEST_F(TrashTest, ModifiedFlagsAndResultsReachTheTrash)
{
    a->MoveToTrash();
    root->ClearModifiedTree();
    innerWall->SetCachedH(3);
    innerWall->SetModified();
    EXPECT_TRUE(root->IsTreeModified());
    root->ClearModifiedTree();
    EXPECT_FALSE(root->IsTreeModified());
    root->ResetResultsTree();
    EXPECT_EQ(innerWall->CachedH(), -1);
}

TEST_F(TrashTest, EditorsAreClosedAndFreedWithTheirElements)
{
    QStringList log;
    core->SetEditorFactory([&](TElement* e) { return new TRecordingEditor(e, &log); });
    innerWall->OpenEditor();
    a->OpenEditor();
    a->OpenEditor();
    b->OpenEditor();
    a->MoveToTrash();
    EXPECT_EQ(innerWall->Editor(), nullptr);
    EXPECT_EQ(a->Editor(), nullptr);
    delete root;   // the open editor of B is told, not called back
    root = nullptr;
    // B's editor reloads when the wall inside A loses its link to B.
    EXPECT_EQ(log, (QStringList{"A front", "A wall close", "A close", "B load", "B destroyed"}));
}

TEST_F(ElementTreeTest, DuplicateCopiesTheSubtreeUnderNewNames)
{
    NewRoot();
    TModelElement* entry = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("M"));
    entry->Model()->SetValue(TTestZone::piArea, 12.5, false, false, false);
    TElement* zone = TElement::CreateFromModel(root, entry->Model(), QStringLiteral("Zone"));
    TTestWall* w1 = TElement::Create<TTestWall>(zone, QStringLiteral("Wall"));
    TElement::Create<TTestWall>(zone, QStringLiteral("Wall.1"))->SetLink(zone);
    w1->SetValue(TTestWall::piU, 0.2, false, false, false);
    TElement::Create<TTestWall>(zone, QStringLiteral("Gone"))->MoveToTrash();

    TElement* copy = zone->Duplicate(root);

    ASSERT_EQ(copy->ChildCount(), 2);
    EXPECT_TRUE(copy->TrashList().isEmpty());
    QStringList names;
    for (TElement* e : {copy, copy->Child(0), copy->Child(1)}) {
        EXPECT_EQ(root->FindByName(e->Name(), true), e) << e->Name().toStdString();
        EXPECT_EQ(root->FindByGuid(e->Guid(), 3), e);
        EXPECT_EQ(e->Link(), nullptr);
        names << e->Name();
    }
    EXPECT_EQ(names, (QStringList{"Zone.1", "Wall.2", "Wall.3"}));
    EXPECT_EQ(copy->Model(), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<TTestZone*>(copy)->GetArea(), 12.5);
    EXPECT_DOUBLE_EQ(static_cast<TTestWall*>(copy->Child(0))->GetU(), 0.2);
}

TEST_F(ElementTreeTest, CountsAndCollections)
{
    NewRoot();
    TTestZone* z1 = TElement::Create<TTestZone>(root, QStringLiteral("Z1"));
    TTestZone* z2 = TElement::Create<TTestZone>(root, QStringLiteral("Z2"));
    TTestWall* w1 = TElement::Create<TTestWall>(z1, QStringLiteral("W1"));
    TElement::Create<TTestWindow>(w1, QStringLiteral("Win"));
    TTestWall* w2 = TElement::Create<TTestWall>(z2, QStringLiteral("W2"));
    TElement::Create<TTestWall>(z2, QStringLiteral("Trashed"))->MoveToTrash();
    w2->SetLink(z1);

    EXPECT_EQ(root->DescendantCount(), 5);
    TElementTypeCounters counters{};
    EXPECT_EQ(TElement::Create<TTestWindow>(z1, QStringLiteral("W"))->CountByType(counters),
              eltElemItemWindow);
    EXPECT_EQ(counters[eltElemItemWindow], 1);
    counters.fill(0);
    root->CountTreeByType(counters);
    EXPECT_EQ(counters[eltElemBuilding], 1);
    EXPECT_EQ(counters[eltElemZoneHeated], 2);
    EXPECT_EQ(counters[eltElemEnvWalls], 2);
    EXPECT_EQ(counters[eltElemItemWindow], 2);

    QList<TElement*> list;
    z1->CollectDescendants(list);   // the wall of Z2 linked to Z1 joins
    QStringList names;
    for (TElement* e : list)
        names << e->Name();
    EXPECT_EQ(names, (QStringList{"W1", "Win", "W", "W2"}));

    EXPECT_EQ(w1->BoundaryKind(z2), 3);
    EXPECT_EQ(w1->Child(0)->BoundaryKind(nullptr), 3);
    EXPECT_EQ(w1->Child(0)->SurfaceKind(), 0);
    EXPECT_EQ(z1->BoundaryKind(z1), 0);
    EXPECT_EQ(w1->Child(0)->Zone(), z1);
    EXPECT_EQ(w1->Envelope(), w1);
}

TEST_F(ElementTreeTest, CheckTreeStopsOrCollects)
{
    NewRoot();
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
    zone->SetValue(TTestZone::piArea, 10.0, false, false, false);
    TTestWindow* window = TElement::Create<TTestWindow>(zone, QStringLiteral("W"));
    TElement::Create<TTestZone>(root, QStringLiteral("Empty"));
    TElement::Create<TTestZone>(root, QStringLiteral("Bin"))->MoveToTrash();   // never checked

    EXPECT_EQ(root->CheckTree(0, nullptr), 2);
    EXPECT_EQ(zone->CheckTree(0, nullptr), 2);
    EXPECT_EQ(window->CheckTree(0, nullptr), 1);

    QStringList errors;
    EXPECT_EQ(root->CheckTree(0, &errors), 2);
    EXPECT_EQ(errors, (QStringList{"W n'a pas de vitrage", QStringLiteral(u"Empty\u00a0: surface nulle")}));
}

TEST_F(ElementTreeTest, CheckMessageFmtFormatsItsArguments)
{
    NewRoot();
    bool failed = false;
    QStringList errors;
    EXPECT_FALSE(root->CheckMessageFmt(true, failed, &errors, QStringLiteral("Zones"),
                                       QStringLiteral("%d zones, au plus %s (%.1f%%)"),
                                       {Variant(5), Variant(QStringLiteral("4")), Variant(12.345)}));
    EXPECT_TRUE(failed);
    EXPECT_EQ(errors, QStringList{"5 zones, au plus 4 (12.3%)"});
    EXPECT_TRUE(root->CheckMessageFmt(true, failed, nullptr, QStringLiteral("Zones"),
                                      QStringLiteral("x"), {}));
}

} // namespace

namespace {
// Restored from the trash, an element stands at its place among its siblings,
// before a save and after the project is read again; an older file (no
// place) gives them back after the children, a damaged place at the end.
TEST_F(ElementTreeTest, RestoredElementsComeBackAtTheirPlaceThroughTheFile)
{
    const auto names = [](const TElement* parent) {
        QStringList list;
        for (const TElement* c : parent->Children())
            list << c->Name();
        return list.join(u',');
    };
    struct Case {
        const char* what;
        QStringList trashed;       // in the order of the deletions
        QStringList restored;      // in the order of the restores
        QStringList after;         // the children after each restore
    };
    const Case cases[] = {
        {"B then C, C restored first", {"B", "C"}, {"C", "B"}, {"A,C,D", "A,B,C,D"}},
        {"C then B, C restored first", {"C", "B"}, {"C", "B"}, {"A,C,D", "A,B,C,D"}},
        {"A and D", {"D", "A"}, {"D", "A"}, {"B,C,D", "A,B,C,D"}},
    };
    for (const Case& c : cases)
        for (const bool reread : {false, true})
            for (const bool inZone : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (reread ? ", saved and read" : "")
                             + (inZone ? ", walls of a zone" : ", zones"));
                NewRoot();
                TElement* parent = root;
                if (inZone)
                    parent = TElement::Create<TTestZone>(root, QStringLiteral("Zone"));
                for (const char* n : {"A", "B", "C", "D"}) {
                    const QString name = QString::fromLatin1(n);
                    if (inZone)
                        TElement::Create<TTestWall>(parent, name);
                    else
                        TElement::Create<TTestZone>(parent, name);
                }
                for (const QString& n : c.trashed)
                    parent->FindByName(n, false)->MoveToTrash();
                if (reread) {
                    const QString text = WriteAll(root);
                    delete root;
                    core->ClearGuidRegistry();
                    root = ReadAll(text, 2);
                    core->SetBuilding(root);
                    parent = inZone ? root->FindByName(QStringLiteral("Zone"), false) : root;
                    // Written again, the file says the same.
                    EXPECT_EQ(WriteAll(root), text);
                }
                for (int i = 0; i < c.restored.size(); ++i) {
                    parent->FindByName(c.restored[i], true)->RestoreFromTrash();
                    EXPECT_EQ(names(parent), c.after[i]);
                }
                delete root;
                root = nullptr;
                core->ClearGuidRegistry();
            }

    // Places an older program did not write, or a damaged one.
    const QString file = QStringLiteral("BEGIN BUILDING\n  Name = Projet\n"
                                        "  BEGIN ZHABIT\n    Name = A\n  END\n"
                                        "  BEGIN ZHABIT\n    Name = D\n  END\n"
                                        "  BEGIN ZHABIT\n    Name = B\n    status = -1\n    restore_place = x\n  END\n"
                                        "  BEGIN ZHABIT\n    Name = C\n    status = -1\n  END\n"
                                        "  BEGIN ZHABIT\n    Name = E\n    status = -1\n    restore_place = 1\n  END\n"
                                        "END\n");
    root = ReadAll(file, 2);
    ASSERT_NE(root, nullptr);
    core->SetBuilding(root);
    for (const char* n : {"C", "B", "E"})
        root->FindByName(QString::fromLatin1(n), true)->RestoreFromTrash();
    EXPECT_EQ(names(root), QStringLiteral("A,E,D,B,C"));
}
} // namespace
