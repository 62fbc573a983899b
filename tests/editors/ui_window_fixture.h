/*
 * Sets up a project for window-editor tests. SetUp makes a GLZ folder in the test's own program
 * directory and fills a private glazing library with four glazings, one per type. It hands that
 * library to the item editors and adds a 20 m² wall named Sud to the zone. Window() then places a
 * window whose global U is its glazing's. TearDown puts back the glazing hooks that tests replace
 * before the base teardown, and detaches the library last.
 */
#pragma once
// The editor project with a glazing library: windows on the south wall of the
// heated zone, glazings of each type, the library's user file in a program
// folder of the test's own.
#include "editor_fixture.h"

#include "TestSupport.h"
#include "editors/ufmGlazingCombo.h"
#include "editors/ufmItemWindow.h"
#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"

#include <QDir>

#include <memory>

class WindowEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // ASSERT inside SetUp stops the fixture when the library's GLZ folder cannot be created.
        ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("GLZ"))));
        glazings = std::make_unique<TGlazingList>();
        // Fixed ids give each glazing a stable key in the library; the U values set here are the
        // ones the tests compute with.
        clear = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-000000000001}"), QStringLiteral("Double"),
                           gtWindow, 1.1, QStringLiteral("Vitro"));
        single = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-000000000002}"), QStringLiteral("Simple"),
                            gtWindow, 2.41, QStringLiteral("Vitro"));
        translucent = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-000000000003}"),
                                 QStringLiteral("Nid d'abeille"), gtTranslucentInsulation, 0.8, QStringLiteral("Lumo"));
        cover = AddGlazing(QStringLiteral("{00000000-0000-4000-8000-000000000004}"), QStringLiteral("Capteur plan"),
                           gtCollector, 4, QString());
        SetItemGlazingLibrary(glazings.get());
        RegisterWindowEditors();
        // The current edit function is saved so tests may replace it freely; TearDown restores it.
        savedEdit = TGlazingCombo::EditGlazings();

        wall = TElement::Create<TElemEnvWalls>(zone, QStringLiteral("Sud"));
        wall->SetArea_B(20.0, false, false, false);
        // Creating the wall marks the tree, so it is cleared and changes zeroed to give each test
        // a clean start.
        building->ClearModifiedTree();
        changes = 0;
    }

    void TearDown() override
    {
        TGlazingCombo::EditGlazings() = savedEdit;
        TGlazingList::SetSelectHandler({});
        EditorTest::TearDown();
        SetItemGlazingLibrary(nullptr);
    }

    // Builds a glazing with fixed g values, moves it into the library under its id and returns a
    // pointer the library now owns.
    TGlazing* AddGlazing(const QString& id, const QString& name, int type, double u, const QString& supplier,
                         int source = gsStandard)
    {
        auto g = std::make_unique<TGlazing>(glazings.get());
        g->uqID = id;
        g->SetAllNames(name);
        g->U = u;
        g->Gg = 0.5;
        g->Gp = 0.6;
        g->Type = type;
        g->SrcType = source;
        g->Supplier = supplier;
        TGlazing* raw = g.get();
        glazings->AddObject(id, std::move(g));
        return raw;
    }

    // A window whose global U is its glazing's U: no frame, no edge.
    TElemItemWindow* Window(TElement* parent, TGlazing* glazing, const QString& name = QStringLiteral("F1"))
    {
        // A 2 m² window on spacer preset 0 with the glazing set last; flags and counter are reset
        // so the caller's checks start clean.
        auto* w = TElement::Create<TElemItemWindow>(parent, name);
        w->SetArea_B(2.0, false, false, false);
        w->SetFrm_Fraction(0.0, false, false, false);
        w->SetU_Value_Lin(0.0, false, false, false);
        w->SetTypeIntercalaire(0, false, false, false);
        w->SetGlazing(glazing, false, false, false);
        building->ClearModifiedTree();
        changes = 0;
        return w;
    }

    void SetCalcType(int calcType)
    {
        building->SetValue(TElemBuilding::piNormForCalculus, Variant(calcType), false, false, false);
    }

    testsupport::ScopedProgramDir program;
    std::unique_ptr<TGlazingList> glazings;
    TGlazing* clear = nullptr;
    TGlazing* single = nullptr;
    TGlazing* translucent = nullptr;
    TGlazing* cover = nullptr;
    TElemEnvWalls* wall = nullptr;
    TGlazingCombo::EditFunction savedEdit;
};
