// Core services: display rounding, kinds table services, calculation type,
// change notifications in order, uncertainty store.
#include "test_element_kinds.h"

#include "uMaths.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <cmath>

namespace {

// Adds nothing of its own: the core services object, the root and NewRoot used below come from
// ElementTest, and NotificationTest builds on this fixture.
class CoreServicesTest : public ElementTest {};

TEST_F(CoreServicesTest, RoundDigitsGoesAwayFromZeroAndNeverGivesMinusZero)
{
    struct Case {
        double value;
        double digits;
        int debug;
        double expected;
    };
    // Halves round away from zero (0.125 at 2 digits gives 0.13, -2.5 at 0 digits gives -3). With
    // debug mode 1 two more digits are kept: 0.123456 at 2 digits gives 0.1235. A negative value
    // that rounds to nothing, such as -0.001 at 2 digits or -0.4 at 0 digits, must come back as
    // plain 0.
    const Case cases[] = {
        {0.125, 2, 0, 0.13},  {-0.125, 2, 0, -0.13}, {2.5, 0, 0, 3},      {-2.5, 0, 0, -3},
        {0.123456, 2, 1, 0.1235}, {1.04, 1, 0, 1.0},  {0, 2, 0, 0},       {-0.001, 2, 0, 0},
        {-0.4, 0, 0, 0},      {1234.5, 0, 0, 1235},
    };
    for (const Case& c : cases) {
        // Set for every case, so each case runs in its own debug mode and not in the one the case
        // before left.
        core->SetDebugMode(c.debug);
        const double r = RoundDigits(c.value, c.digits);
        EXPECT_DOUBLE_EQ(r, c.expected) << c.value << " " << c.digits;
        // EXPECT_DOUBLE_EQ holds -0.0 and 0.0 equal, so the sign of a zero result needs its own
        // check.
        if (c.expected == 0) {
            EXPECT_FALSE(std::signbit(r)) << c.value;
        }
    }
}

TEST_F(CoreServicesTest, KindsTableServices)
{
    // Keywords match without regard to case ("zhabit" finds the zone class). An unknown keyword
    // gives nullptr, while an empty one and an unknown image index both give the TElement base
    // class.
    EXPECT_EQ(core->ClassOfKeyword(QStringLiteral("zhabit")), &TTestZone::StaticClass());
    EXPECT_EQ(core->ClassOfKeyword(QStringLiteral("GARAGE")), nullptr);
    EXPECT_EQ(core->ClassOfKeyword(QString()), &TElement::StaticClass());
    EXPECT_EQ(core->ClassOfKeyword(QStringLiteral("system")), &TElemSystem::StaticClass());
    EXPECT_EQ(core->KindClass(eltElemItem), &TElemItem::StaticClass());
    EXPECT_EQ(core->ClassOfImage(17), &TTestWindow::StaticClass());
    EXPECT_EQ(core->ClassOfImage(99), &TElement::StaticClass());
    EXPECT_EQ(core->KindImageIndex(eltElemEnvWalls), 15);

    NewRoot();
    TTestWall* wall = TElement::Create<TTestWall>(root, QStringLiteral("W"));
    EXPECT_EQ(core->ElementImageIndex(wall, true), 16);
    EXPECT_EQ(core->ElementKeyword(root), QStringLiteral("BUILDING"));

    // Kinds allowed by the norm family of the building's calculation type.
    struct Case {
        int calcType;
        TElementType kind;
        bool allowed;
    };
    // The same kind is allowed under one calculation type and refused under another, for example
    // hot water systems under 6 but not under 0.
    const Case cases[] = {
        {6, eltElemSysHotWater, true}, {0, eltElemSysHotWater, false},
        {6, eltElemZoneRoof, false},   {4, eltElemZoneRoof, true},
        {5, eltElemItemWinColl, true}, {6, eltElemSystem, false},
    };
    for (const Case& c : cases) {
        // The three false flags make a silent write. KindAllowed is asked after each write, so it
        // reads the building's current value and not a kept one.
        root->SetValue(TTestRoot::piNormForCalculus, c.calcType, false, false, false);
        EXPECT_EQ(core->KindAllowed(c.kind), c.allowed) << c.calcType << " " << c.kind;
    }
    // The last case left type 6 on the building, which belongs to norm family 3.
    EXPECT_EQ(core->CalcType(), 6);
    EXPECT_EQ(core->NormFamily(), 3);
    // A type past the known range reads as 0.
    root->SetValue(TTestRoot::piNormForCalculus, 9, false, false, false);   // out of range
    EXPECT_EQ(core->CalcType(), 0);
    root->SetValue(TTestRoot::piNormForCalculus, 2, false, false, false);
    EXPECT_EQ(core->SIAVariant(), 2);
    EXPECT_TRUE(root->CanContain(&TTestZone::StaticClass()));
    EXPECT_FALSE(root->CanContain(&TTestWall::StaticClass()));
    EXPECT_FALSE(root->CanContain(nullptr));

    // With no building, CalcType, SIAVariant and the label all fall back to 0 or an empty text.
    core->SetBuilding(nullptr);
    EXPECT_EQ(core->CalcType(), 0);
    EXPECT_EQ(core->SIAVariant(), 0);
    EXPECT_EQ(core->CalcTypeLabel(), QString());
}

TEST_F(CoreServicesTest, SetCalcTypeSetsTheBuildingAndTellsTheInspector)
{
    NewRoot();
    // Cleared first, so the Modified check below shows that SetCalcType itself marked the
    // building.
    root->ClearModifiedTree();
    QList<int> families;
    QObject::connect(core.get(), &TCoreServices::calcTypeChanged, [&](int f) { families << f; });
    core->SetCalcType(5);
    EXPECT_EQ(root->CalcType(), 5);
    EXPECT_TRUE(root->Modified());
    // The signal carries the norm family of the new type (2 for type 5), not the type.
    EXPECT_EQ(families, QList<int>{2});
    // Captions are indexed by calculation type: entry 5 is the label of type 5.
    core->SetCalcTypeCaptions({"a", "b", "c", "d", "e", "Italie Comparaison", "g"});
    EXPECT_EQ(core->CalcTypeLabel(), QStringLiteral("Italie Comparaison"));
}

// Records every notification and every editor call in one sequence.
class NotificationTest : public CoreServicesTest {
protected:
    // Every signal handler and every editor made by the factory append to the one log. The test
    // can then check the exact order in which notifications and editor calls interleave.
    void SetUp() override
    {
        CoreServicesTest::SetUp();
        TCoreServices* c = core.get();
        // A null element is logged as "-", so a missing parent or element still gives a readable
        // line.
        auto name = [](TElement* e) { return e ? e->Name() : QStringLiteral("-"); };
        // name is copied into each handler and this is captured for log. The handlers write to
        // this fixture's log for as long as the connection lasts.
        QObject::connect(c, &TCoreServices::elementAdded, [=, this](TElement* p, TElement* e) {
            log << "added " + name(e) + " in " + name(p);
        });
        QObject::connect(c, &TCoreServices::elementChanged,
                         [=, this](TElement* e) { log << "changed " + name(e); });
        QObject::connect(c, &TCoreServices::elementNodeChanged,
                         [=, this](TElement* e) { log << "node " + name(e); });
        QObject::connect(c, &TCoreServices::elementRemoved,
                         [=, this](TElement* e) { log << "removed " + name(e); });
        QObject::connect(c, &TCoreServices::treeUpdateBegin, [this] { log << "begin"; });
        QObject::connect(c, &TCoreServices::treeUpdateEnd, [this] { log << "end"; });
        QObject::connect(c, &TCoreServices::refreshState, [this] { log << "state"; });
        // Each editor opened through OpenEditor records its calls (such as "W caption" or "R
        // load") into the same log.
        core->SetEditorFactory([this](TElement* e) { return new TRecordingEditor(e, &log); });
    }
    QStringList log;
};

TEST_F(NotificationTest, SetterOfAnElement)
{
    NewRoot(QStringLiteral("R"));
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
    TTestWall* wall = TElement::Create<TTestWall>(zone, QStringLiteral("W"));
    root->OpenEditor();
    wall->OpenEditor();
    root->ClearModifiedTree();
    // Creation, opening the editors and the flag reset are dropped from the log, so only the
    // setter's effects are compared.
    log.clear();

    // The zone has no open editor and logs nothing. Only the wall itself is marked modified, not
    // its parent.
    wall->SetValue(TTestWall::piU, 0.4, false, true, true);
    EXPECT_EQ(log, (QStringList{"changed W", "W caption", "R load", "state"}));
    EXPECT_TRUE(wall->Modified());
    EXPECT_FALSE(zone->Modified());

    log.clear();
    // With all three flags false, nothing is signalled and no editor is called.
    wall->SetValue(TTestWall::piU, 0.5, false, false, false);   // silent
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NotificationTest, SetterOfAModelReachesEveryInstanceAndAncestorOnce)
{
    TModelElement* entry = core->Models().NewModel(TTestWall::StaticClass(), QStringLiteral("M"));
    TElement* model = entry->Model();
    NewRoot(QStringLiteral("R"));
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
    TElement* i1 = TElement::CreateFromModel(zone, model, QStringLiteral("I1"));
    TElement::CreateFromModel(zone, model, QStringLiteral("I2"));
    zone->OpenEditor();
    i1->OpenEditor();
    log.clear();

    // The whole fan-out sits between one begin and one end. I1 reaches Z and R first, so I2,
    // sharing those ancestors, adds only "node I2". Loads go only to the open editors (I1 and Z).
    model->SetValue(TTestWall::piU, 0.4, false, true, true);
    EXPECT_EQ(log, (QStringList{"changed M", "begin", "node I1", "I1 load", "node Z", "Z load",
                                "node R", "node I2", "end", "state"}));
    EXPECT_DOUBLE_EQ(static_cast<TTestWall*>(i1)->GetU(), 0.4);
}

TEST_F(NotificationTest, ConstructionAndRenaming)
{
    NewRoot(QStringLiteral("R"));
    log.clear();
    // CreateNew gives the default name "Zone". Each of the two logged changes is followed by one
    // "state".
    TTestZone* zone = TElement::CreateNew<TTestZone>(root);
    zone->Rename(QStringLiteral("Y"));
    // A model made outside the building emits nothing.
    std::unique_ptr<TElement> model(TElement::CreateModel<TTestZone>(QStringLiteral("silent")));
    EXPECT_EQ(log, (QStringList{"added Zone in R", "state", "changed Y", "state"}));
}

TEST_F(CoreServicesTest, UncertainGettersDrawOncePerRun)
{
    int draws = 0;
    // Returns mean plus the running count of draws, so draw n gives the mean plus n and shows
    // which draw a value came from.
    core->SetVariateFunction([&](int kind, double mean, double spread) {
        ++draws;
        EXPECT_EQ(kind, ukRelative);
        EXPECT_DOUBLE_EQ(spread, 0.05);
        return mean + draws;   // a recognisable draw
    });
    TModelElement* entry = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("M"));
    entry->Model()->SetValue(TTestZone::piArea, 100.0, false, false, false);
    NewRoot();
    auto* own = TElement::Create<TTestZone>(root, QStringLiteral("Own"));
    own->SetValue(TTestZone::piArea, 10.0, false, false, false);
    auto* inherits =
        static_cast<TTestZone*>(TElement::CreateFromModel(root, entry->Model(), QStringLiteral("I")));
    // Set so the check below can show that switching uncertainty on drops this cache to -1.
    own->SetCachedH(5);

    double stored = 0;
    bool mustDraw = true;
    EXPECT_FALSE(core->GetUncertainValue(own->Serial(), TTestZone::piArea, stored, mustDraw));
    EXPECT_FALSE(mustDraw);   // mode off: nothing to draw
    EXPECT_DOUBLE_EQ(own->GetArea(), 10);

    core->SetUncertaintyMode(true);
    EXPECT_EQ(own->CachedH(), -1);
    // First read draws 10+1=11. The second read returns the stored 11 without drawing again.
    EXPECT_DOUBLE_EQ(own->GetArea(), 11);
    EXPECT_DOUBLE_EQ(own->GetArea(), 11);
    // The instance draws around the model's own drawn value.
    EXPECT_DOUBLE_EQ(inherits->GetArea(), 102 + 3);
    // The model's own area is drawn first (100+2) and the instance draws around that value
    // (102+3).
    EXPECT_DOUBLE_EQ(entry->Model()->GetFloat(TTestZone::piArea, 0), 102);
    EXPECT_EQ(own->GetCategory(), 1);   // not uncertain: never drawn
    EXPECT_EQ(draws, 3);

    core->SetUncertaintyMode(false);
    EXPECT_EQ(core->UncertainValueCount(), 0);
    // Switching off empties the store, and reads give the plain value again.
    EXPECT_DOUBLE_EQ(own->GetArea(), 10);
    core->SetUncertaintyMode(true);
    EXPECT_DOUBLE_EQ(own->GetArea(), 14);   // a new draw

    // A failing draw keeps the value and stores nothing.
    core->SetVariateFunction([](int, double, double) -> double { throw 1; });
    // Switching on while already on starts a new run with an empty store, so the stored 14 is
    // gone. The throwing draw then leaves 10 and stores nothing.
    core->SetUncertaintyMode(true);
    EXPECT_DOUBLE_EQ(own->GetArea(), 10);
    EXPECT_EQ(core->UncertainValueCount(), 0);
}

TEST_F(CoreServicesTest, ADrawLeftUnreadKeepsItsPlaceInTheSequenceAndItsValue)
{
    // A seeded run that reads a's area first, and one that only draws it
    // unread, must give every element the same values, bit for bit.
    NewRoot();
    auto* a = TElement::Create<TTestZone>(root, QStringLiteral("A"));
    auto* b = TElement::Create<TTestZone>(root, QStringLiteral("B"));
    auto* empty = TElement::Create<TTestZone>(root, QStringLiteral("C"));
    a->SetValue(TTestZone::piArea, 10.0, false, false, false);
    b->SetValue(TTestZone::piArea, 20.0, false, false, false);
    empty->SetValue(TTestZone::piArea, Variant::Null(), false, false, false);
    struct Values {
        double a, b, empty;
        bool operator==(const Values&) const = default;
    };
    const auto run = [&](bool unread) {
        // The same seed for both runs, so any difference comes from how each draw took its place
        // in the sequence.
        SeedRandomGenerator(20261213);
        core->SetUncertaintyMode(true);
        if (unread) {
            a->DrawUnread(TTestZone::piArea);
            empty->DrawUnread(TTestZone::piArea);
            // A second DrawUnread of a drawn cell must not draw, or b's value would shift between
            // the two runs.
            a->DrawUnread(TTestZone::piArea);   // once drawn, no second draw
        } else {
            (void)a->GetArea();
            (void)empty->GetArea();
        }
        // Read later, b after both, the empty cell with another fallback:
        // drawn around what its getter would have read.
        Values v{0, b->GetArea(), empty->GetFloat(TTestZone::piArea, 5)};
        // A braced list is evaluated left to right, so b is drawn before empty's cell is read, and
        // a is read last in both runs.
        v.a = a->GetArea();
        EXPECT_EQ(a->GetArea(), v.a);
        return v;
    };
    const Values read = run(false);
    const Values unread = run(true);
    EXPECT_TRUE(read == unread) << read.a << " " << unread.a << " " << read.b << " " << unread.b
                                << " " << read.empty << " " << unread.empty;
    // Both values moved away from what was set, so the equality above compares real draws.
    EXPECT_NE(read.a, 10);
    EXPECT_NE(read.b, 20);

    // Without uncertainty runs, and for a property without uncertainty, nothing is drawn.
    core->SetUncertaintyMode(false);
    int draws = 0;
    core->SetVariateFunction([&](int, double mean, double) { return mean + ++draws; });
    a->DrawUnread(TTestZone::piArea);
    core->SetUncertaintyMode(true);
    a->DrawUnread(TTestZone::piCategory);
    EXPECT_EQ(draws, 0);
    // A test's own variate function cannot wait: the draw is made at once.
    a->DrawUnread(TTestZone::piArea);
    EXPECT_EQ(draws, 1);
    // 10 plus the one draw. Reading afterwards takes the stored value and draws nothing more.
    EXPECT_DOUBLE_EQ(a->GetArea(), 11);
    EXPECT_EQ(draws, 1);
}

TEST_F(CoreServicesTest, UncertainStoreKeepsEveryDrawOfARunWhileItGrows)
{
    // Draw i of a run is 1000 * run + i: a value found under another key or
    // left over from an earlier run shows.
    int run = 0;
    int drawn = 0;
    core->SetVariateFunction([&](int, double, double) { return 1000.0 * run + drawn++; });
    constexpr int kSerials = 700;
    constexpr int kProperties = 3;
    // Serials are spaced widely apart (1000003 times i+1), so 700 serials by 3 properties fill a
    // store of 2100 keys that has to grow.
    const auto serialOf = [](int i) { return 1000003ull * static_cast<quint64>(i + 1); };
    for (run = 1; run <= 3; ++run) {
        // Each run starts with an empty store, which the count check confirms.
        core->SetUncertaintyMode(true);
        drawn = 0;
        EXPECT_EQ(core->UncertainValueCount(), 0);
        for (int i = 0; i < kSerials; ++i) {
            for (int p = 0; p < kProperties; ++p) {
                double value = 0;
                bool mustDraw = false;
                // An absent key in an active run answers false and asks the caller to draw.
                ASSERT_FALSE(core->GetUncertainValue(serialOf(i), p, value, mustDraw)) << run << " " << i;
                ASSERT_TRUE(mustDraw);
                core->DrawUncertainValue(serialOf(i), p, value, ukNormal, 1);
            }
        }
        EXPECT_EQ(core->UncertainValueCount(), kSerials * kProperties);
        for (int i = 0; i < kSerials; ++i) {
            for (int p = 0; p < kProperties; ++p) {
                double value = 0;
                bool mustDraw = true;
                ASSERT_TRUE(core->GetUncertainValue(serialOf(i), p, value, mustDraw));
                EXPECT_FALSE(mustDraw);
                // Draws were made in order i*3+p, so run 2, serial 5, property 1 must hold
                // 2000+16=2016.
                EXPECT_EQ(value, 1000.0 * run + i * kProperties + p) << run << " " << i << " " << p;
            }
        }
        // A second draw of a key replaces it and is not counted twice.
        double again = 0;
        core->DrawUncertainValue(serialOf(0), 0, again, ukNormal, 1);
        EXPECT_EQ(core->UncertainValueCount(), kSerials * kProperties);
    }
}

TEST_F(CoreServicesTest, TextsBuiltInCodeGoThroughTheTranslator)
{
    TMemTable dictionary;
    for (const char* field : {"ident", "txt0", "txt1", "txt2", "txt3"})
        dictionary.addField(QString::fromLatin1(field), TFieldType::String, 200);
    dictionary.appendRow({Variant(QStringLiteral("manual_Element")), Variant(QStringLiteral(u"Elément")),
                          Variant(QStringLiteral("Element (de)"))});
    // The dictionary's single row has an ident and French and German texts in txt0 and txt1.
    // Language 1 is German, the second entry of the list below.
    TTranslater translater(&dictionary, 1, false);
    translater.Languages() << QStringLiteral(u"fr=Français") << QStringLiteral("de=Deutsch");
    core->SetTranslater(&translater);
    // Counted after setup, so the entry added by TranslateKey shows as one more row.
    const int entries = dictionary.rowCount();

    // "ELEMENT" finds the "manual_Element" entry, so lookups add the prefix and ignore case.
    EXPECT_EQ(core->Translate(QStringLiteral("ELEMENT"), QStringLiteral(u"Elément")),
              QStringLiteral("Element (de)"));
    EXPECT_EQ(TElement::TranslateText(QStringLiteral("Element"), QStringLiteral(u"Elément")),
              QStringLiteral("Element (de)"));
    // The plain key is another entry: added with its French text, marked.
    EXPECT_EQ(core->TranslateKey(QStringLiteral("Element"), QStringLiteral(u"Elément")),
              QStringLiteral("Element[de]"));
    EXPECT_EQ(dictionary.rowCount(), entries + 1);
    // Check messages are looked up under "manual_staErr" + the check key.
    NewRoot();
    auto* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
    QStringList errors;
    zone->Check(0, &errors);
    // No German text exists for the check key, so the key comes back marked with [de].
    EXPECT_EQ(errors, QStringList{QStringLiteral(u"Z\u00a0: manual_staErrArea[de]")});
    translater.SetLanguage(0);
    errors.clear();
    zone->Check(0, &errors);
    EXPECT_EQ(errors, QStringList{QStringLiteral(u"Z\u00a0: surface nulle")});
    // The translater lives in this function; the core is left without it before it goes out of
    // scope.
    core->SetTranslater(nullptr);
}

TEST_F(CoreServicesTest, ElementsWithoutCoreServices)
{
    SetCore(nullptr);
    // With no core services, creating an element, a notifying setter, default names, TranslateText
    // (which returns its default text) and RoundDigits all still work.
    std::unique_ptr<TElement> zone(TElement::Create<TTestZone>(nullptr, QStringLiteral("Z")));
    zone->SetValue(TTestZone::piArea, 3.0, false, true, true);
    EXPECT_EQ(zone->DefaultName(), QStringLiteral("Zone"));
    EXPECT_EQ(TElement::TranslateText(QStringLiteral("k"), QStringLiteral("défaut")),
              QStringLiteral("défaut"));
    EXPECT_DOUBLE_EQ(RoundDigits(-0.125, 2), -0.13);
    // Puts the fixture's core back, so teardown and later code run with it again.
    SetCore(core.get());
}

} // namespace
