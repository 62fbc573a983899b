// The composite and my-walls window as a person uses it: what each mode
// lists, which entries may be changed, the layers coming back from the
// wall-layer editor, and what Ok stores and writes.
#include "ui_libraries_fixture.h"

#include "editors/ufmEditMaterials.h"
#include "editors/ufmMatComposite.h"
#include "libraries/uComposites.h"
#include "editors/uNumericEdit.h"

#include <QLabel>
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

// An entry without a layer has nothing the files could keep: Ok refuses it
// and says why, before anything moves.
TEST_F(CompositeWindowTest, OkWithoutLayersIsRefusedWithItsReason)
{
    for (const bool composite : {true, false}) {
        SCOPED_TRACE(composite);
        TfmMatComposite form(library, &table);
        form.SetCompositeMode(composite);
        const int before = library.Count();
        const int rows = table.rowCount();
        const QByteArray file = testsupport::ReadBytes(folder + CompUserFile);
        form.Add();
        form.edName->setText("Sans couche");
        EXPECT_FALSE(form.Ok());
        EXPECT_TRUE(form.LastMessage.contains(QStringLiteral(u"«\u00a0Sans couche\u00a0»")))
            << form.LastMessage.toStdString();
        EXPECT_TRUE(form.LastMessage.contains(QStringLiteral("aucune couche"))) << form.LastMessage.toStdString();
        EXPECT_TRUE(form.Editing);
        EXPECT_EQ(library.Count(), before);
        EXPECT_EQ(table.rowCount(), rows);
        EXPECT_EQ(testsupport::ReadBytes(folder + CompUserFile), file);
    }

    // Stored by any other way, a composite without a layer (or whose only
    // layer is itself) never reaches the user's materials as a plain
    // material of no figures, behind a message that nothing changed.
    const QByteArray materials = testsupport::ReadBytes(folder + MatUserFile);
    const QByteArray composites = testsupport::ReadBytes(folder + CompUserFile);
    TMaterial* own = library.FindMaterial("{UC}");
    ASSERT_NE(own, nullptr);
    for (TMaterial* layer : {static_cast<TMaterial*>(nullptr), own}) {
        SCOPED_TRACE(layer ? "itself" : "none");
        TMemTable layers;
        layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
        if (layer)
            layers.setRowObject(layers.appendRow({Variant(10.0)}), layer);
        TMaterial* edited = layer;
        const QString name = layer ? own->DisplayName() : QStringLiteral("Sans couche");
        const int before = library.Count();
        QStringList errors;
        EXPECT_EQ(library.StoreUserComposite(name, QString(), true, edited, layers, &table, &errors), nullptr);
        EXPECT_TRUE(errors.join('\n').contains(QStringLiteral("aucune couche"))) << errors.join('\n').toStdString();
        EXPECT_EQ(library.Count(), before);
        EXPECT_EQ(testsupport::ReadBytes(folder + MatUserFile), materials);
        EXPECT_EQ(testsupport::ReadBytes(folder + CompUserFile), composites);
    }
    ASSERT_FALSE(own->Layers().empty()) << "the composite keeps its layers";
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

// A layer holding a value put in place of one a project's file did not read
// cannot go to the user's files: the store is refused with its reason, at
// any depth, before anything moves (no entry, no row, the file as it was);
// the entry stays open as typed.
TEST_F(CompositeWindowTest, LayerHoldingAValuePutInPlaceIsRefusedWithItsReason)
{
    library.FindMaterial("{U1}")->HoldsUnreadValue = true;
    const QByteArray file = testsupport::ReadBytes(folder + CompUserFile);
    for (const char* layer : {"{U1}", "{UC}"}) {
        SCOPED_TRACE(layer);
        TfmMatComposite form(library, &table);
        const int before = library.Count();
        const int rows = table.rowCount();
        form.Add();
        form.edName->setText("Isolation composée");
        LayerEditorReturns({TMatLayer{library.FindMaterial("{S2}"), 0.08}, TMatLayer{library.FindMaterial(layer), 0.02}});
        form.ModifyLayers();
        EXPECT_FALSE(form.Ok());
        EXPECT_TRUE(form.LastMessage.contains(QStringLiteral(u"«\u00a0Isolation composée\u00a0»"))) << form.LastMessage.toStdString();
        EXPECT_TRUE(form.LastMessage.contains(QStringLiteral(u"«\u00a0{U1} fr\u00a0»"))) << form.LastMessage.toStdString();
        EXPECT_TRUE(form.Editing);
        EXPECT_EQ(form.EditedMaterial, nullptr);
        EXPECT_EQ(library.Count(), before);
        EXPECT_EQ(table.rowCount(), rows);
        EXPECT_EQ(testsupport::ReadBytes(folder + CompUserFile), file);
    }
}

// A store whose write fails keeps nothing of the act in the run: a new entry
// leaves the library and its table, a changed one takes back its name and
// layers; the reason is told.
TEST_F(CompositeWindowTest, StoreWhoseWriteFailsKeepsNothing)
{
    TMaterial* uc = library.FindMaterial("{UC}");
    const QString layers = uc->ValueText("Layers");
    const int before = library.Count();
    const int rows = table.rowCount();
    const QByteArray file = testsupport::ReadBytes(folder + CompUserFile);
    TfmMatComposite form(library, &table);
    {
        testsupport::TFileInTheWay blocked(folder + CompUserFile);
        form.Add();
        form.edName->setText("Isolation composée");
        LayerEditorReturns({TMatLayer{library.FindMaterial("{S2}"), 0.08}});
        form.ModifyLayers();
        EXPECT_FALSE(form.Ok());
        EXPECT_TRUE(form.LastMessage.contains(QStringLiteral(u"«\u00a0Isolation composée\u00a0» n'est pas enregistré")))
            << form.LastMessage.toStdString();
        EXPECT_EQ(form.EditedMaterial, nullptr);
        EXPECT_EQ(library.Count(), before);
        EXPECT_EQ(table.rowCount(), rows);
        form.Cancel();

        form.LocateMaterial(uc);
        form.Modify();
        form.edName->setText("Mur renommé");
        LayerEditorReturns({TMatLayer{library.FindMaterial("{S2}"), 0.3}});
        form.ModifyLayers();
        EXPECT_FALSE(form.Ok());
        EXPECT_EQ(uc->DisplayName(), "Mur {UC}");
        EXPECT_EQ(uc->ValueText("Layers"), layers);
        EXPECT_EQ(table.asText(table.findRowObject(uc), "name"), "Mur {UC}");
    }
    EXPECT_EQ(testsupport::ReadBytes(folder + CompUserFile), file);
}

// The materials are written first: when their write fails, the composite
// file is not written, so that no composite stands in it without a
// material; the act is refused and kept nowhere.
TEST_F(CompositeWindowTest, CompositeNeverReachesItsFileWithoutItsMaterials)
{
    TMaterial* fresh = Plain(library, "{U9}", 0.04, srcUser, 6);   // in the run, not yet in the file
    const QByteArray file = testsupport::ReadBytes(folder + CompUserFile);
    const int before = library.Count();
    TfmMatComposite form(library, &table);
    form.Add();
    form.edName->setText("Avec isolant neuf");
    LayerEditorReturns({TMatLayer{library.FindMaterial("{S1}"), 0.2}, TMatLayer{fresh, 0.1}});
    form.ModifyLayers();
    {
        testsupport::TFileInTheWay blocked(folder + MatUserFile);
        EXPECT_FALSE(form.Ok());
        EXPECT_EQ(testsupport::ReadBytes(folder + CompUserFile), file);
        EXPECT_EQ(library.Count(), before);
    }
    // Written whole once the folder takes it.
    ASSERT_TRUE(form.Ok()) << form.LastMessage.toStdString();
    TMaterialList reread;
    TMaterial* back = ReadBackUser(reread, form.EditedMaterial->uqID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Layers().size(), 2u);
}

// An open project serves the user's composite with other layers: the window
// shows the user's composite, its own layers and figures, marked as served
// otherwise by the project; a rename renames the user's composite with the
// user's layers, and the project keeps its own until it closes.
TEST_F(CompositeWindowTest, ShowsTheUsersCompositeWhileAProjectServesItOtherwise)
{
    TMaterial* uc = library.FindMaterial("{UC}");
    const QString userLayers = uc->ValueText("Layers");
    const QString conductivity = FormatNumber(uc->GetConductivity(), 3);
    ReadProjectEntry({"  BEGIN {UC}", "    display-fr=Mur {UC}", "    IsComposite=1", "    UqNameList={S1},{S2}",
                      "    Thickness=0.1,0.3", "  END"},
                     "{UC}");
    ASSERT_TRUE(library.HoldsProjectLayers(uc));
    const QString projectLayers = uc->ValueText("Layers");
    ASSERT_NE(projectLayers, userLayers);

    TfmMatComposite form(library, &table);
    form.LocateMaterial(uc);
    ASSERT_EQ(form.LayerCount(), 2);
    EXPECT_EQ(form.LayerMaterial(1)->uqID, "{U1}");
    EXPECT_DOUBLE_EQ(form.LayerThickness(1), 5);
    EXPECT_EQ(form.grWalls->item(form.grWalls->currentRow(), 1)->text(), conductivity);
    const QLabel* mark = form.findChild<QLabel*>("la__ProjectLayers");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisibleTo(&form));
    form.LocateMaterial(library.FindMaterial("{SC}"));
    EXPECT_FALSE(mark->isVisibleTo(&form));

    form.LocateMaterial(uc);
    form.Modify();
    form.edName->setText("Mur renommé");
    ASSERT_TRUE(form.Ok()) << form.LastMessage.toStdString();
    EXPECT_EQ(uc->DisplayName(), "Mur renommé");
    EXPECT_EQ(uc->ValueText("Layers"), projectLayers);   // the project's, while it is open
    TMaterialList reread;
    TMaterial* back = ReadBackUser(reread, "{UC}");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DisplayName(), "Mur renommé");
    EXPECT_EQ(back->ValueText("Layers"), userLayers);
    library.ForgetProject(&table);
    EXPECT_EQ(uc->ValueText("Layers"), userLayers);
    EXPECT_EQ(uc->DisplayName(), "Mur renommé");
}

// A composite that only the open project gives, with layers its file does
// not give whole, is the project's: the window marks it so, and stored by
// the user it becomes the user's, in the user's file.
TEST_F(CompositeWindowTest, AProjectsOwnCompositeIsMarkedAsTheProjects)
{
    TMaterial* pc = ReadProjectEntry({"  BEGIN {PC}", "    GroupName=_Composite", "    display-fr=Mur du projet",
                                      "    IsComposite=1", "    UqNameList={S1},{XX}", "    Thickness=0.1,0.2", "  END"},
                                     "{PC}");
    ASSERT_TRUE(pc && pc->HoldsUnreadValue);
    TfmMatComposite form(library, &table);
    const QLabel* mark = form.findChild<QLabel*>("la__ProjectEntry");
    ASSERT_NE(mark, nullptr);
    form.LocateMaterial(pc);
    EXPECT_TRUE(mark->isVisibleTo(&form));
    EXPECT_FALSE(form.la__ProjectLayers->isVisibleTo(&form));
    form.LocateMaterial(library.FindMaterial("{UC}"));
    EXPECT_FALSE(mark->isVisibleTo(&form));

    form.LocateMaterial(pc);
    form.Modify();
    ASSERT_TRUE(form.Ok()) << form.LastMessage.toStdString();
    EXPECT_FALSE(pc->HoldsUnreadValue);
    EXPECT_FALSE(mark->isVisibleTo(&form));
    TMaterialList reread;
    TMaterial* back = ReadBackUser(reread, "{PC}");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Layers().size(), 1u);
}
