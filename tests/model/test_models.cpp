// The model list: names, model blocks and files, binding and deletion.
#include "test_element_kinds.h"

#include "uErrors.h"
#include "uHelpers.h"

#include "TestSupport.h"

#include <functional>

namespace {

class ModelListTest : public ElementTest {
protected:
    TModelList& models() { return core->Models(); }
    QStringList ModelNames()
    {
        QStringList names;
        for (int i = 0; i < models().Count(); ++i)
            names << models().Entry(i)->Model()->Name();
        return names;
    }
};

TEST_F(ModelListTest, NamesStayUniqueWithoutRegardToCase)
{
    QStringList added;
    QObject::connect(core.get(), &TCoreServices::modelAdded,
                     [&](TModelElement* e) { added << e->Model()->Name(); });
    models().NewModel(TTestWall::StaticClass(), QStringLiteral("Mur"));
    models().NewModel(TTestWall::StaticClass(), QStringLiteral("mur"));
    models().NewModel(TTestZone::StaticClass(), QString());
    EXPECT_EQ(ModelNames(), (QStringList{"Mur", "mur.1", "Zone"}));
    EXPECT_EQ(added, ModelNames());
    EXPECT_TRUE(models().Entry(0)->Model()->IsModel());
    // Names are compared without regard to case, so "mur" clashes with "Mur" and takes the first
    // free suffix ".1". The empty name falls back to a name taken from the class, here "Zone".
    // modelAdded fires once for each NewModel, in insertion order, so the captured names equal the
    // list.
    EXPECT_TRUE(models().IsModified());

    QString name = QStringLiteral("MUR");
    // UniqueModelName both rewrites the string passed in and renames the model. "MUR" clashes with
    // "Mur", and ".1" is taken by "mur.1", so the result is "MUR.2".
    models().Entry(2)->Model()->UniqueModelName(name);
    EXPECT_EQ(name, QStringLiteral("MUR.2"));
    EXPECT_EQ(models().Entry(2)->Model()->Name(), QStringLiteral("MUR.2"));
    // FindByName ignores surrounding spaces and case, so " mur.2 " finds the renamed entry; an
    // unknown name gives nullptr.
    EXPECT_EQ(models().FindByName(QStringLiteral(" mur.2 ")), models().Entry(2));
    EXPECT_EQ(models().FindByName(QStringLiteral("nothing")), nullptr);
}

// A number made free past the highest one is free among all models, not
// only in the model where the count ran over.
TEST_F(ModelListTest, NameMadeFreeIsFreeAmongAllModels)
{
    // Each way enters the same clashing name by a different path: NewModel, renaming an existing
    // model, or reading a models block. This shows that all three share one suffix search.
    const struct {
        const char* how;
        std::function<TElement*(TModelList&)> enter;
    } ways[] = {
        {"new model", [](TModelList& list) {
             return list.NewModel(TTestWall::StaticClass(), QStringLiteral("Mur.2147483647"))->Model();
         }},
        {"renamed", [](TModelList& list) {
             TElement* m = list.NewModel(TTestWall::StaticClass(), QStringLiteral("Autre"))->Model();
             QString name = QStringLiteral("Mur.2147483647");
             m->UniqueModelName(name);
             return m;
         }},
        {"read", [](TModelList& list) {
             // A single wall block followed by the END that closes the models block.
             TBlockReader reader(SplitLines(QStringLiteral("  BEGIN ENVELOPPE_WALL\n"
                                                           "    Name = Mur.2147483647\n"
                                                           "  END\n"
                                                           "END\n")),
                                 2);
             list.ReadModels(reader);
             return list.Entry(list.Count() - 1)->Model();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Deletes from the front until the list is empty, so each way starts from the same two
        // models. Entry(0) is read again on each pass because deletion shifts the entries.
        while (models().Count() > 0)
            models().DeleteModel(models().Entry(0)->Model());
        models().NewModel(TTestWall::StaticClass(), QStringLiteral("Mur.1"));
        // 2147483647 is the largest 32-bit int, so no higher suffix can be formed. The search must
        // instead take the lowest free number; ".1" is taken, so every way expects "Mur.2".
        models().NewModel(TTestWall::StaticClass(), QStringLiteral("Mur.2147483647"));
        ASSERT_EQ(ModelNames(), (QStringList{"Mur.1", "Mur.2147483647"}));
        TElement* entered = way.enter(models());
        EXPECT_EQ(entered->Name(), QStringLiteral("Mur.2"));
        // Maps the adjusted name back to this very element, showing that the entry is registered
        // under its new name.
        EXPECT_EQ(models().FindByName(entered->Name())->Model(), entered);
    }
}

TEST_F(ModelListTest, ReadModelsFromTheModelsBlockAndFromModelFiles)
{
    const QString block = QStringLiteral(
        "  BEGIN ENVELOPPE_WALL\n"
        "    Name = Mur\n"
        "    U = 0.25\n"
        "    BEGIN WINDOW = X\n"
        "  END\n"
        "  BEGIN ENVELOPPE_WALL\n"
        "    Name = mur\n"
        "  END\n"
        "END\n"
        "  BEGIN ZHABIT\n");   // after the models block: not read
    TBlockReader reader(SplitLines(block), 2);
    models().ReadModels(reader);
    // The second block's "mur" clashes with "Mur" and is renamed on read, just as NewModel would
    // rename it.
    EXPECT_EQ(ModelNames(), (QStringList{"Mur", "mur.1"}));
    TElement* mur = models().Entry(0)->Model();
    EXPECT_DOUBLE_EQ(static_cast<TTestWall*>(mur)->GetU(), 0.25);
    // The block carries no Guid, so reading gave the model a generated one in its 36-character
    // text form.
    EXPECT_EQ(mur->Guid().size(), 36);
    EXPECT_TRUE(mur->Modified());   // the project loader clears the flags afterwards
    EXPECT_EQ(reader.LineNumber(), 9);

    // A model file written and read back adds a model of the same values.
    // Model files are always written escaped, so they are read unescaped
    // whatever project file was read last (here: none).
    ASSERT_EQ(core->FileVersion(), -1);
    testsupport::ScopedProgramDir dir;
    const QString file = dir.file(QStringLiteral("mur.mdl"));
    mur->SetValue(TTestWall::piU, 0.5, false, true, false);
    // A tab and a percent sign in the name, together with the new U, make the round trip show that
    // writer and reader agree.
    mur->Rename(QStringLiteral("Mur\t%"));
    ASSERT_TRUE(models().WriteModelFile(file, mur));
    // Writing the model file clears the model's modified flag.
    EXPECT_FALSE(mur->Modified());
    models().ReadModelFile(file);
    ASSERT_EQ(models().Count(), 3);
    TElement* copy = models().Entry(2)->Model();
    // The original is still listed under the same name, so the copy gets ".1". Its Guid is kept
    // unchanged, so two models then share one Guid.
    EXPECT_EQ(copy->Name(), QStringLiteral("Mur\t%.1"));
    EXPECT_DOUBLE_EQ(static_cast<TTestWall*>(copy)->GetU(), 0.5);
    EXPECT_EQ(copy->Guid(), mur->Guid());

    TElement* stranger = TElement::CreateModel<TTestWall>(QStringLiteral("S"));
    // A model that is not in the list is refused and no file is created. The test owns it and
    // deletes it itself.
    EXPECT_FALSE(models().WriteModelFile(dir.file(QStringLiteral("s.mdl")), stranger));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("s.mdl"))));
    delete stranger;
}

TEST_F(ModelListTest, UnknownKeywordKeepsTheModelsReadBefore)
{
    TBlockReader reader(SplitLines(QStringLiteral(
                            "  BEGIN ZHABIT\n    Name = A\n  END\n  BEGIN GARAGE\n    Name = B\n  END\n")),
                        2, QStringLiteral("m.mdl"));
    try {
        models().ReadModels(reader);
        FAIL() << "no error";
    } catch (const EFormatError& e) {
        // The error carries the file name and the line number of the unknown block. Non-breaking
        // spaces sit inside the guillemets.
        EXPECT_EQ(e.message(), QStringLiteral(u"Elément «\u00a0GARAGE\u00a0» inconnu (m.mdl, ligne 4)"));
    }
    // Model A, read before the error, stays in the list; nothing is rolled back.
    EXPECT_EQ(ModelNames(), QStringList{"A"});
}

// A model file ends with its last block; a block cut short or a models block
// of a project without its END is refused naming file and line.
TEST_F(ModelListTest, CutModelBlocksAreRefused)
{
    const QString whole = QStringLiteral("  BEGIN ZHABIT\n    Name = A\n  END\n");
    TBlockReader file(SplitLines(whole), 2, QStringLiteral("m.mdl"));
    // With enclosed false, the input needs no closing END and ends after its last block.
    models().ReadModels(file, false);
    EXPECT_EQ(ModelNames(), QStringList{"A"});

    const struct {
        QString text;
        bool enclosed;
        int line;
    } cases[] = {
        {whole + QStringLiteral("  BEGIN ZHABIT\n    Name = B\n"), false, 5},
        {whole, true, 3},
    };
    for (const auto& c : cases) {
        TBlockReader reader(SplitLines(c.text), 2, QStringLiteral("m.mdl"));
        try {
            models().ReadModels(reader, c.enclosed);
            // ADD_FAILURE instead of FAIL so that the loop goes on to the next case.
            ADD_FAILURE() << "no error";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("(m.mdl, ligne %1)").arg(c.line)))
                << e.message().toStdString();
        }
    }
}

TEST_F(ModelListTest, AddModelFromBindsTheElementAndDeleteModelUnbindsEveryInstance)
{
    NewRoot();
    TTestWall* wall = TElement::Create<TTestWall>(root, QStringLiteral("Mur nord"));
    TTestWindow* window = TElement::Create<TTestWindow>(wall, QStringLiteral("F1"));
    window->SetValue(TTestWindow::piGlazing, QStringLiteral("{G}"), false, false, false);
    window->SetValue(TElemItem::piArea_B, 2.0, false, false, false);

    // AddModelFrom makes a model from the window's values and binds the window to it. The model is
    // named from the class ("Fenêtre"), not from the instance name "F1".
    TModelElement* entry = models().AddModelFrom(window);
    TElement* model = entry->Model();
    EXPECT_EQ(model->Name(), QStringLiteral("Fenêtre"));
    EXPECT_EQ(window->Model(), model);
    EXPECT_EQ(window->GetGlazing(), QStringLiteral("{G}"));
    EXPECT_DOUBLE_EQ(window->GetArea_B(), 2.0);
    TBlockWriter w;
    window->WriteBlock(w, 2, false);
    EXPECT_EQ(w.Lines().first(), QStringLiteral(u"    BEGIN WINDOW = Fenêtre"));
    // While bound, values taken from the model are written as ".", and the BEGIN line names the
    // model.
    EXPECT_TRUE(w.Lines().contains(QStringLiteral("      Glazing          = .")));
    EXPECT_TRUE(w.Lines().contains(QStringLiteral("      Area_B           = .")));

    TElement* second = TElement::CreateFromModel(wall, model, QString());
    TElement* third = TElement::CreateFromModel(wall, model, QString());
    model->SetValue(TElemItem::piArea_B, 3.0, false, true, false);
    int removed = 0;
    // Connected only after creation, so the count covers the deletion alone.
    QObject::connect(core.get(), &TCoreServices::modelRemoved, [&] { ++removed; });
    models().DeleteModel(model);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(models().IsEmpty());
    // All three instances end with the model's latest Area_B of 3.0 and keep Glazing once unbound.
    // Their BEGIN line no longer names a model.
    for (TElement* e : {static_cast<TElement*>(window), second, third}) {
        EXPECT_EQ(e->Model(), nullptr);
        EXPECT_DOUBLE_EQ(static_cast<TElemItem*>(e)->GetArea_B(), 3.0);
        EXPECT_EQ(static_cast<TTestWindow*>(e)->GetGlazing(), QStringLiteral("{G}"));
        TBlockWriter b;
        e->WriteBlock(b, 0, false);
        EXPECT_EQ(b.Lines().first(), QStringLiteral("BEGIN WINDOW"));
    }
}

TEST_F(ModelListTest, AcceptedKinds)
{
    // The broader kinds in this list are refused, and only the kinds in the second list are
    // accepted. A null class is refused too.
    for (TElementType kind : {eltElement, eltElemBuilding, eltElemZone, eltElemZoneOther,
                              eltElemEnveloppe, eltElemSystem, eltElemSolarStock, eltElemItem})
        EXPECT_FALSE(TModelList::AcceptsKind(kind)) << kind;
    for (TElementType kind : {eltElemZoneHeated, eltElemItemWindow, eltElemEnvWalls, eltElemSysCHP})
        EXPECT_TRUE(TModelList::AcceptsKind(kind)) << kind;
    EXPECT_FALSE(TModelList::AcceptsClass(nullptr));
    EXPECT_TRUE(TModelList::AcceptsClass(&TTestWindow::StaticClass()));
}

} // namespace
