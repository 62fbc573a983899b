// The composite and my-walls window as a person uses it: what each mode
// lists, which entries may be changed, the layers coming back from the
// wall-layer editor, and what Ok stores and writes.
#include "ui_libraries_fixture.h"

#include "editors/ufmEditMaterials.h"
#include "editors/ufmMatComposite.h"
#include "libraries/uComposites.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QStringList Listed(const TfmMatComposite& form)
{
    QStringList ids;
    for (int r = 0; r < form.grWalls->rowCount(); ++r)
        ids << static_cast<TMaterial*>(form.grWalls->item(r, 0)->data(Qt::UserRole).value<void*>())->uqID;
    return ids;
}

}  // namespace

class CompositeWindowTest : public LibraryWindowTest {
protected:
    void TearDown() override
    {
        SetWallLayersRunner(nullptr);
        LibraryWindowTest::TearDown();
    }
    // The wall-layer editor answers with these layers (or is cancelled).
    void LayerEditorReturns(std::vector<TMatLayer> layers, bool ok = true)
    {
        SetWallLayersRunner([this, layers, ok](const QString& title, unsigned char search, unsigned char flow,
                                               TMaterialEditInfo& info, int& ventilated, int situation) {
            seenTitle = title;
            seenSearch = search;
            seenFlow = flow;
            seenVentilated = ventilated;
            seenSituation = situation;
            seenInfo = info;
            if (ok)
                info.Sections = {layers};
            return ok;
        });
    }
    QString seenTitle;
    int seenSearch = -1, seenFlow = -1, seenVentilated = -1, seenSituation = -1;
    TMaterialEditInfo seenInfo;
};

TEST_F(CompositeWindowTest, EachModeListsItsOwnGroupAndLockedEntriesStayUnchanged)
{
    TfmMatComposite form(library, &table);
    form.SetCompositeMode(true);
    QStringList ids = Listed(form);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"{SC}", "{UC}"}));
    form.LocateMaterial(library.FindMaterial("{SC}"));
    EXPECT_FALSE(form.bb__Modify->isEnabled());
    EXPECT_EQ(form.edName->text(), "Mur {SC}");
    ASSERT_EQ(form.LayerCount(), 2);
    EXPECT_EQ(form.LayerMaterial(0)->uqID, "{S1}");
    EXPECT_DOUBLE_EQ(form.LayerThickness(0), 20);
    form.LocateMaterial(library.FindMaterial("{UC}"));
    EXPECT_TRUE(form.bb__Modify->isEnabled());
    EXPECT_FALSE(form.grMyWalls->isEnabled());
    EXPECT_FALSE(form.bb__Ok->isVisibleTo(&form));

    form.SetCompositeMode(false);
    EXPECT_EQ(Listed(form), (QStringList{"{UW}"}));
    EXPECT_FALSE(form.IsCompositeMode());
}

TEST_F(CompositeWindowTest, LayerEditorGetsTheWallAndFixedThicknessesWin)
{
    library.FindMaterial("{U1}")->FixedThickness = 0.0002;
    TfmMatComposite form(library, &table);
    form.SetCompositeMode(false);
    form.Modify();
    ASSERT_TRUE(form.Editing);
    EXPECT_TRUE(form.bb__ModifyLayers->isVisibleTo(&form));
    LayerEditorReturns({TMatLayer{library.FindMaterial("{S1}"), 0.3}, TMatLayer{library.FindMaterial("{U1}"), 0.05}});
    form.ModifyLayers();
    // The editor saw the entry's layers under the fixed conditions.
    EXPECT_EQ(seenTitle, "Mur {UW}");
    EXPECT_EQ(seenSearch, 3);
    EXPECT_EQ(seenFlow, 3);
    EXPECT_EQ(seenVentilated, 2);
    EXPECT_EQ(seenSituation, 0);
    EXPECT_DOUBLE_EQ(seenInfo.Ti, 20);
    EXPECT_DOUBLE_EQ(seenInfo.Te, -10);
    EXPECT_DOUBLE_EQ(seenInfo.RHi, 0.5);
    EXPECT_DOUBLE_EQ(seenInfo.RHe, 0.7);
    ASSERT_EQ(seenInfo.Sections.size(), 1u);
    ASSERT_EQ(seenInfo.Sections[0].size(), 2u);
    EXPECT_DOUBLE_EQ(seenInfo.Sections[0][1].Thickness, 0.25);
    // The layers shown are the editor's, the fixed thickness kept.
    ASSERT_EQ(form.LayerCount(), 2);
    EXPECT_DOUBLE_EQ(form.LayerThickness(0), 30);
    EXPECT_DOUBLE_EQ(form.LayerThickness(1), 0.02);

    // A cancelled editor leaves the layers.
    LayerEditorReturns({}, false);
    form.ModifyLayers();
    EXPECT_EQ(form.LayerCount(), 2);
}

TEST_F(CompositeWindowTest, OkWithoutNameStoresNothing)
{
    TfmMatComposite form(library, &table);
    const int before = library.Count();
    const QByteArray file = testsupport::ReadBytes(folder + CompUserFile);
    form.Add();
    EXPECT_EQ(form.LayerCount(), 0);
    EXPECT_TRUE(form.edName->text().isEmpty());
    EXPECT_FALSE(form.Ok());
    EXPECT_EQ(form.LastMessage, "Le nom est obligatoire");
    EXPECT_TRUE(form.Editing);
    EXPECT_EQ(library.Count(), before);
    EXPECT_EQ(testsupport::ReadBytes(folder + CompUserFile), file);

    // Cancel leaves the edit state and keeps what was typed.
    form.edName->setText("Brouillon");
    form.Cancel();
    EXPECT_FALSE(form.Editing);
    EXPECT_EQ(form.edName->text(), "Brouillon");
    EXPECT_TRUE(form.bb__close->isVisibleTo(&form));
}

TEST_F(CompositeWindowTest, NewEntryIsStoredShownAndWrittenToTheUserFile)
{
    TfmMatComposite form(library, &table);
    form.SetCompositeMode(true);
    form.Add();
    form.edName->setText("Isolation composée");
    form.edReference->setText("Atelier");
    LayerEditorReturns({TMatLayer{library.FindMaterial("{S2}"), 0.08}, TMatLayer{library.FindMaterial("{U1}"), 0.02}});
    form.ModifyLayers();
    ASSERT_TRUE(form.Ok());
    EXPECT_FALSE(form.Editing);
    TMaterial* stored = form.SelectedMaterial();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored, form.EditedMaterial);
    EXPECT_EQ(stored->DisplayName(), "Isolation composée");
    EXPECT_EQ(stored->idGroup, library.CompositeGroup());
    EXPECT_EQ(stored->SrcType, int(srcUser));
    ASSERT_EQ(stored->Layers().size(), 2u);
    EXPECT_DOUBLE_EQ(stored->FixedThickness, 0.10);
    EXPECT_GE(table.findRowObject(stored), 0);

    TMaterialList reread;
    TMaterial* back = ReadBackUser(reread, stored->uqID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Reference, "Atelier");
    EXPECT_EQ(back->Layers().size(), 2u);
    EXPECT_NE(reread.FindMaterial("{UW}"), nullptr);
    EXPECT_NE(reread.FindMaterial("{U1}"), nullptr);

    // Changing it keeps its identity.
    form.Modify();
    form.edName->setText("Isolation renommée");
    ASSERT_TRUE(form.Ok());
    EXPECT_EQ(form.SelectedMaterial(), stored);
    EXPECT_EQ(stored->DisplayName(), "Isolation renommée");
    EXPECT_EQ(stored->Layers().size(), 2u);
}
