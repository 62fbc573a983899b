// The wall-layer editor and the material search as a person uses them: the
// layers, their order and what comes back to the caller, the surface
// resistances and warnings, the result table, and the search's list.
#include "ui_envelope_fixture.h"

#include "editors/ufmMaterialSearch.h"
#include "editors/ufmMaterialsResult.h"
#include "model/ui/uGuiScreenFit.h"
#include "uMaths.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

class WallLayerTest : public EnvelopeEditorTest {
protected:
    // A window set up as the envelope editor hands it over, its list filled
    // as on show.
    std::unique_ptr<TfmEditMaterials> Editor(const TMatSections& sections, int situation, int ventilated = 0,
                                             unsigned char flow = 3, double te = -10, double rhe = 0.7)
    {
        auto form = std::make_unique<TfmEditMaterials>();
        TMaterialEditInfo info;
        info.Sections = sections;
        info.Ti = 20;
        info.Te = te;
        info.RHi = 0.5;
        info.RHe = rhe;
        // Setup runs before FillLayerList because the list is built from what Setup stores, as it
        // would be when the window is shown; Ti 20 and RHi 0.5 stay fixed here, and only the
        // exterior temperature and humidity vary between tests.
        form->Setup(QStringLiteral("Mur"), 0, flow, info, ventilated, situation);
        form->FillLayerList();
        return form;
    }

    // Reads only the first section. A layer without material gives an empty name rather than being
    // skipped, so the list keeps one entry per stored layer, in stored order.
    static QStringList Names(const TfmEditMaterials& form)
    {
        QStringList names;
        for (const TMatLayer& l : form.Sections.at(0))
            names << (l.Material ? l.Material->names.at(0) : QString());
        return names;
    }
};

TEST_F(WallLayerTest, SurfaceResistancesFollowTheSituationAndTheVentilation)
{
    const TMatSections wall = {{TMatLayer{concrete, 0.2}, TMatLayer{wool, 0.12}}};
    struct Case {
        int situation;
        int ventilated;
        unsigned char flow;
        const char* rsi;
        const char* rse;
        bool boxShown;
    };
    // The Rsi and Rse expectations are compared as text, so the editor's formatting counts too:
    // situation 1 must read "0" and not "0.00". Traced cases: situation 0 gives Rse 0.04 with the
    // box shown. Ventilated 1 raises Rse to 0.13, while ventilated 2 keeps 0.04. Flow 1 lowers Rsi
    // to 0.1, and situation 3 with flow 2 gives 0.17 and 0.13.
    for (const Case c : {Case{0, 0, 3, "0.13", "0.04", true}, Case{1, 0, 3, "0.13", "0", false},
                         Case{2, 0, 3, "0.13", "0.13", false}, Case{0, 1, 3, "0.13", "0.13", true},
                         Case{0, 2, 3, "0.13", "0.04", true}, Case{0, 0, 1, "0.1", "0.04", true},
                         Case{3, 0, 2, "0.17", "0.13", false}}) {
        auto form = Editor(wall, c.situation, c.ventilated, c.flow);
        SCOPED_TRACE(testing::Message() << "situation " << c.situation << " ventilated " << c.ventilated);
        EXPECT_EQ(form->enRsi->text(), QLatin1String(c.rsi));
        EXPECT_EQ(form->enRSE->text(), QLatin1String(c.rse));
        // isHidden is used rather than isVisible because the window is never shown, and isVisible
        // would be false for every case.
        EXPECT_EQ(!form->cb__VentilatedWall->isHidden(), c.boxShown);
        EXPECT_EQ(form->cb__VentilatedWall->isChecked(), c.ventilated == 1) << "only 1 means ventilated";
    }
    auto exterior = Editor(wall, 0);
    EXPECT_EQ(exterior->laExtType->text(), QStringLiteral("contre extérieur"));
    // Clicking the box must do what Setup does for ventilated 1: the stored flag becomes 1 and Rse
    // moves from 0.04 to 0.13.
    exterior->cb__VentilatedWall->click();
    EXPECT_EQ(exterior->Ventilated, 1);
    EXPECT_EQ(exterior->enRSE->text(), QStringLiteral("0.13"));
}

TEST_F(WallLayerTest, LayersAreAddedInsertedModifiedMovedAndDeleted)
{
    // The board's fixed thickness of 0.0125 m must override whatever thickness the search returns
    // for it.
    TMaterial* fixedBoard = AddMaterial(QStringLiteral("{P0}"), QStringLiteral("Plaque"), 0.25, 8, 8);
    fixedBoard->FixedThickness = 0.0125;
    auto form = Editor({{TMatLayer{concrete, 0.2}}}, 0);
    ASSERT_EQ(form->vtSections->topLevelItemCount(), 1);
    EXPECT_EQ(form->vtSections->topLevelItem(0)->text(0), QStringLiteral("20.00"));
    EXPECT_EQ(form->vtSections->topLevelItem(0)->text(1), QStringLiteral("Béton"));

    TMaterial* next = wool;
    double nextThickness = 0.16;
    TMaterial* preset = nullptr;
    double presetThickness = -1;
    // The runner stands in for the search dialog. It records the material and thickness it was
    // preset with and answers with next and nextThickness. Because these are captured by
    // reference, changing them before each trigger steers the next answer.
    TfmEditMaterials::SetSearchRunner([&](unsigned char, TMaterial*& m, double& t) {
        preset = m;
        presetThickness = t;
        m = next;
        t = nextThickness;
        return true;
    });
    // Adding appends at the end of the list, and the new layer becomes the selection (index 1).
    form->acLayer__Add->trigger();
    EXPECT_EQ(Names(*form), (QStringList{QStringLiteral("Béton"), QStringLiteral("Laine minérale")}));
    EXPECT_EQ(preset, nullptr) << "adding starts without a preset";
    EXPECT_EQ(form->SelectedLayer(), 1);
    const double uTwoLayers = form->UValue;
    EXPECT_GT(uTwoLayers, 0);

    // Inserting puts the new layer on the interior side of the selected one.
    next = fixedBoard;
    nextThickness = 0.05;
    // Index 0 is the interior side. Inserting with layer 1 (wool) selected puts the board at index
    // 1 and pushes wool to index 2.
    form->acLayer__Insert->trigger();
    EXPECT_EQ(Names(*form), (QStringList{QStringLiteral("Béton"), QStringLiteral("Plaque"),
                                         QStringLiteral("Laine minérale")}));
    QTreeWidgetItem* board = form->vtSections->topLevelItem(1);
    // The list shows thickness in centimetres with two decimals (0.2 m reads "20.00"). The board
    // shows 0.0125 m as "1.25" although the search returned 0.05, and italics mark a fixed
    // thickness.
    EXPECT_EQ(board->text(0), QStringLiteral("1.25")) << "the fixed thickness wins";
    EXPECT_TRUE(board->font(0).italic());
    EXPECT_FALSE(form->vtSections->topLevelItem(0)->font(0).italic());

    // Modifying presets the search with the layer.
    form->SelectLayer(0);
    next = concrete;
    nextThickness = 0.25;
    // Modify hands the search the selected layer (concrete, 0.2) and stores the thickness it
    // returns, 0.25.
    form->acLayer__Modify->trigger();
    EXPECT_EQ(preset, concrete);
    EXPECT_DOUBLE_EQ(presetThickness, 0.2);
    EXPECT_DOUBLE_EQ(form->Sections.at(0).at(0).Thickness, 0.25);

    // Moving wraps around at both ends.
    form->SelectLayer(0);
    // MoveInter on index 0 has nowhere to go on the interior side, so the layer wraps to the last
    // place and the selection follows it to index 2.
    form->acLayer__MoveInter->trigger();
    EXPECT_EQ(Names(*form), (QStringList{QStringLiteral("Plaque"), QStringLiteral("Laine minérale"),
                                         QStringLiteral("Béton")}));
    EXPECT_EQ(form->SelectedLayer(), 2);
    form->acLayer__MoveExter->trigger();
    EXPECT_EQ(Names(*form), (QStringList{QStringLiteral("Béton"), QStringLiteral("Plaque"),
                                         QStringLiteral("Laine minérale")}));
    EXPECT_EQ(form->SelectedLayer(), 0);
    // From index 0, MoveExter simply swaps with index 1, giving Plaque, Béton, Laine minérale.
    form->acLayer__MoveExter->trigger();
    EXPECT_EQ(Names(*form), (QStringList{QStringLiteral("Plaque"), QStringLiteral("Béton"),
                                         QStringLiteral("Laine minérale")}));
    EXPECT_EQ(form->vtSections->topLevelItem(1)->text(1), QStringLiteral("Béton")) << "the list follows";

    // Deleting selects the next layer, or the previous one at the end.
    form->SelectLayer(1);
    // Deleting Béton at index 1 of three leaves two layers, and the selection stays at 1, now
    // Laine minérale. Deleting that last layer then selects index 0.
    form->acLayer__Delete->trigger();
    EXPECT_EQ(Names(*form), (QStringList{QStringLiteral("Plaque"), QStringLiteral("Laine minérale")}));
    EXPECT_EQ(form->SelectedLayer(), 1);
    form->acLayer__Delete->trigger();
    EXPECT_EQ(form->SelectedLayer(), 0);
    EXPECT_EQ(form->vtSections->topLevelItemCount(), 1);

    // A cancelled search changes nothing.
    TfmEditMaterials::SetSearchRunner([](unsigned char, TMaterial*&, double&) { return false; });
    form->acLayer__Add->trigger();
    form->acLayer__Modify->trigger();
    EXPECT_EQ(Names(*form), (QStringList{QStringLiteral("Plaque")}));
}

TEST_F(WallLayerTest, OperationsWithoutASelectedLayerDoNothing)
{
    // Editor({}) stores no section at all, so the check below accepts either no section or an
    // empty first section.
    auto form = Editor({}, 0);
    EXPECT_EQ(form->vtSections->topLevelItemCount(), 0);
    bool searched = false;
    TfmEditMaterials::SetSearchRunner([&](unsigned char, TMaterial*&, double&) {
        searched = true;
        return true;
    });
    form->acLayer__Insert->trigger();
    form->acLayer__Modify->trigger();
    form->acLayer__Delete->trigger();
    form->acLayer__MoveInter->trigger();
    EXPECT_FALSE(searched);
    EXPECT_TRUE(form->Sections.empty() || form->Sections.at(0).empty());
    // With no layers U is the sentinel -1, and the U field must stay blank instead of formatting
    // it.
    EXPECT_EQ(form->UValue, -1) << "no layers: U is -1";
    EXPECT_TRUE(form->enUValue->text().isEmpty()) << "and the field shows no value, not -1.00";
    EXPECT_TRUE(form->laCondensationRisk->isHidden());
}

TEST_F(WallLayerTest, ConfirmedResultReturnsTheLayersAndConditions)
{
    // The null-material layer is dropped from the list and, as checked below, from the returned
    // sections as well, so wool moves from stored index 2 to index 1.
    auto form = Editor({{TMatLayer{concrete, 0.2}, TMatLayer{nullptr, 0.1}, TMatLayer{wool, 0.1}}}, 0);
    EXPECT_EQ(form->vtSections->topLevelItemCount(), 2) << "a layer without material is not listed";
    // Humidities are shown in percent with two decimals (RHi 0.5 reads "50.00"). Typing 80 must
    // come back as the fraction 0.8.
    EXPECT_EQ(form->enHRInt->text(), QStringLiteral("50.00"));
    TypeInto(form->enTempExt, QStringLiteral("-9.5"));
    TypeInto(form->enHRExt, QStringLiteral("80"));
    form->cb__VentilatedWall->click();
    TMaterialEditInfo info;
    int ventilated = 0;
    form->Result(info, ventilated);
    ASSERT_EQ(info.Sections.size(), 1u);
    ASSERT_EQ(info.Sections.at(0).size(), 2u);
    EXPECT_EQ(info.Sections.at(0).at(1).Material, wool);
    EXPECT_DOUBLE_EQ(info.Te, -9.5);
    EXPECT_DOUBLE_EQ(info.RHe, 0.8);
    EXPECT_DOUBLE_EQ(info.Ti, 20);
    EXPECT_EQ(ventilated, 1);
}

// This test drives the EditWallLayers wrapper, not the window.
TEST_F(WallLayerTest, CancelLeavesTheCallersRecordAlone)
{
    // EditWallLayers changes its arguments only on OK: with the window
    // replaced by one that cancels, the record stays as it was.
    SetWallLayersRunner([](const QString&, unsigned char, unsigned char, TMaterialEditInfo&, int&, int) {
        return false;
    });
    TMaterialEditInfo info;
    info.Sections = {{TMatLayer{concrete, 0.2}}};
    info.Te = -10;
    int ventilated = 2;
    EXPECT_FALSE(EditWallLayers(QStringLiteral("Mur"), 0, 3, info, ventilated, 0));
    EXPECT_EQ(info.Sections.at(0).size(), 1u);
    EXPECT_EQ(ventilated, 2);
}

TEST_F(WallLayerTest, CondensationRiskAndTheResultTable)
{
    // Vapour-tight outside, open inside: the vapour pressure behind the
    // insulation exceeds the saturation pressure.
    TMaterial* foil = AddMaterial(QStringLiteral("{F0}"), QStringLiteral("Feuille"), 0.2, 100000, 100000);
    // Te -10.04 is chosen so that the exterior row's temperature, rounded to one decimal, reads
    // exactly -10.0. The foil has vapour resistance 100000 and sits at index 1, the exterior side.
    auto form = Editor({{TMatLayer{wool, 0.2}, TMatLayer{foil, 0.01}}}, 0, 0, 3, -10.04, 0.8);
    EXPECT_FALSE(form->laCondensationRisk->isHidden());
    EXPECT_EQ(form->laCondensationRisk->text(), QStringLiteral("Dans l'élément il y a des risques de condensation."));

    bool risk = false;
    // risk is an output parameter. Later calls reuse the same variable, which shows that
    // FillResultTables also sets it back to false.
    form->FillResultTables(&form->kbmResultU, nullptr, risk);
    EXPECT_TRUE(risk);
    ASSERT_EQ(form->kbmResultU.rowCount(), 5) << "interior, boundary layer, two layers, exterior";
    EXPECT_EQ(form->kbmResultU.asText(0, QStringLiteral("Name")), QStringLiteral("Intérieur"));
    // Rows hold values rounded to one decimal: row 0's PSat is the saturation pressure at 20 °C
    // rounded that way. Row 1, the interior surface, keeps the unrounded Tsi from Profile.
    EXPECT_DOUBLE_EQ(form->kbmResultU.asFloat(0, QStringLiteral("PSat")),
                     RoundDigits(SaturationVapourPressure(20), 1));
    EXPECT_EQ(form->kbmResultU.asText(2, QStringLiteral("Name")), QStringLiteral("Laine minérale"));
    EXPECT_DOUBLE_EQ(form->kbmResultU.asFloat(4, QStringLiteral("Temp")), -10.0) << "rounded to 1 decimal";
    EXPECT_DOUBLE_EQ(form->kbmResultU.asFloat(1, QStringLiteral("Temp")), form->Profile.Tsi) << "not rounded";

    // "Tableau" fills the table and shows it in the result window.
    int shownRows = -1;
    // The runner replaces the result window; it builds a TfmMaterialsResult from the editor's
    // filled table and counts the rows shown.
    TfmEditMaterials::SetResultRunner([&](TfmEditMaterials& f) {
        TfmMaterialsResult result;
        result.ShowTable(f.kbmResultU);
        shownRows = result.grResults->rowCount();
        EXPECT_EQ(result.grResults->item(2, 0)->text(), QStringLiteral("Laine minérale"));
        // Pressures above a thousand pascal read as the fields read numbers:
        // the user's separator, no group separator.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        result.ShowTable(f.kbmResultU);
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(result.grResults->item(0, 3)->text(),
                  QString::number(RoundDigits(SaturationVapourPressure(20), 1), 'f', 2).replace(u'.', u','));
    });
    // The table is cleared first, so five shown rows prove that the "Tableau" button itself
    // refilled the table.
    form->kbmResultU.clearRows();
    form->bb__table->click();
    EXPECT_EQ(shownRows, 5);

    // Insulated on the outside: no risk, no warning.
    auto dry = Editor({{TMatLayer{concrete, 0.2}, TMatLayer{wool, 0.16}}}, 0);
    EXPECT_TRUE(dry->laCondensationRisk->isHidden());
    // Concrete inside and wool outside gives no condensation: the label stays hidden and risk
    // comes back false, even though the previous call left it true.
    dry->FillResultTables(&dry->kbmResultU, nullptr, risk);
    EXPECT_FALSE(risk);

    // Without layers the table stays empty and shows no risk.
    auto empty = Editor({}, 0);
    empty->FillResultTables(&empty->kbmResultU, nullptr, risk);
    EXPECT_EQ(empty->kbmResultU.rowCount(), 0);
    EXPECT_FALSE(risk);
}

TEST_F(WallLayerTest, AClickOnTheDrawingSelectsTheLayerUnderIt)
{
    auto form = Editor({{TMatLayer{concrete, 0.2}, TMatLayer{wool, 0.2}}}, 0);
    // The drawing must have a size before RefreshResults, because LayerPositions is computed from
    // its width.
    form->pbDraw->resize(400, 200);
    form->RefreshResults();
    // Two layers give three x positions, one per boundary, so layer i lies between
    // LayerPositions[i] and LayerPositions[i+1]. The midpoint of entries 1 and 2 lies inside the
    // second layer.
    ASSERT_EQ(form->LayerPositions.size(), 3);
    const int inSecond = (form->LayerPositions[1] + form->LayerPositions[2]) / 2;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inSecond, 50), QPointF(inSecond, 50), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->pbDraw, &press);
    EXPECT_EQ(form->SelectedLayer(), 1);
    // An x exactly on a boundary belongs to no layer, so LayerAtX returns -1.
    EXPECT_EQ(form->LayerAtX(form->LayerPositions[1]), -1) << "a boundary selects nothing";
}

TEST_F(WallLayerTest, SearchListsTheLibraryWithReferencesDatesAndFixedThickness)
{
    TMaterial* board = AddMaterial(QStringLiteral("{P0}"), QStringLiteral("Plaque"), 0.25, 8, 8);
    board->FixedThickness = 0.0125;
    // The reference is stored with leading tab and spaces and trailing space; the row must show it
    // trimmed to "SIA 381".
    board->Reference = QStringLiteral(" \tSIA 381 ");
    board->Code2 = 2001;
    wool->Code2 = 1111111;
    TMaterial* composite = AddMaterial(QStringLiteral("{K0}"), QStringLiteral("Mur composé"), 0.5, 5, 5);
    composite->idGroup = materials.CompositeGroup();
    TMaterial* myWall = AddMaterial(QStringLiteral("{M0}"), QStringLiteral("Mon mur"), 0.5, 5, 5);
    myWall->idGroup = materials.MyWallsGroup();

    TfmMaterialSearch all(&materials);
    all.SetSearchFlags(0);
    // Flags 0 list everything: the two fixture materials plus the three added here.
    EXPECT_EQ(all.Rows().size(), 5);
    TfmMaterialSearch walls(&materials);
    // Flags 3 drop the composite and my-walls groups, both from the rows and from the group list
    // checked below.
    walls.SetSearchFlags(3);
    ASSERT_EQ(walls.Rows().size(), 3) << "no composites, no my-walls";
    for (const auto& g : walls.GroupList)
        EXPECT_TRUE(g.second != materials.CompositeGroup() && g.second != materials.MyWallsGroup());

    QHash<QString, TfmMaterialSearch::Row> byName;
    for (const auto& r : walls.Rows())
        byName.insert(r.Material->names.at(0), r);
    EXPECT_EQ(byName.value(QStringLiteral("Béton")).Reference, QStringLiteral("Helvora"));
    EXPECT_EQ(byName.value(QStringLiteral("Béton")).Date, 1998);
    EXPECT_EQ(byName.value(QStringLiteral("Laine minérale")).Date, 2003) << "a user material";
    EXPECT_EQ(byName.value(QStringLiteral("Plaque")).Reference, QStringLiteral("SIA 381"));
    EXPECT_EQ(byName.value(QStringLiteral("Plaque")).Date, 2001);
    // A fixed-thickness material's row name carries that thickness in centimetres: 0.0125 m reads
    // "(1.25 cm)".
    EXPECT_EQ(byName.value(QStringLiteral("Plaque")).Name, QStringLiteral("Plaque (1.25 cm)"));
    EXPECT_EQ(walls.cbReferences->itemText(0), QStringLiteral("(pas de filtre)"));

    // A material with a fixed thickness fixes the thickness field.
    walls.Preset(board, 0.03);
    EXPECT_EQ(walls.CurrentMaterial(), board);
    EXPECT_FALSE(walls.seThickness->isEnabled());
    EXPECT_DOUBLE_EQ(walls.seThickness->value(), 1.25);
    walls.Confirm();
    EXPECT_EQ(walls.Material, board);
    EXPECT_DOUBLE_EQ(walls.Thickness, 0.0125);

    // Other rows take the last typed thickness back.
    walls.Preset(concrete, 0.18);
    EXPECT_TRUE(walls.seThickness->isEnabled());
    // The field is in centimetres: 22 typed, then selecting the wool row (column 2 holds the name)
    // keeps 22, and Confirm returns 0.22 m.
    walls.seThickness->setValue(22);
    for (int r = 0; r < walls.grMaterials->rowCount(); ++r)
        if (walls.grMaterials->item(r, 2)->text() == QStringLiteral("Laine minérale"))
            walls.SelectRow(r);
    EXPECT_DOUBLE_EQ(walls.seThickness->value(), 22);
    walls.Confirm();
    EXPECT_EQ(walls.Material, wool);
    EXPECT_DOUBLE_EQ(walls.Thickness, 0.22);

    // A click on a column title sorts on that column, a second one descends.
    walls.SortOn(3, false);
    EXPECT_EQ(walls.grMaterials->item(0, 2)->text(), QStringLiteral("Laine minérale"));
    walls.SortOn(3, true);
    EXPECT_EQ(walls.grMaterials->item(0, 2)->text(), QStringLiteral("Béton"));

    // Filters: conductivity below, vapour resistance above.
    walls.seConductivityLT->setValue(1);
    EXPECT_EQ(walls.grMaterials->rowCount(), 2) << "concrete (2.0) is filtered out";
    walls.seMu_MinGT->setValue(5);
    EXPECT_EQ(walls.grMaterials->rowCount(), 1);
    EXPECT_EQ(walls.CurrentMaterial(), board);
}

TEST_F(WallLayerTest, SearchFindsAnyWordAndEnterThereNeverAddsALayerWithoutThickness)
{
    TMaterial* steel = AddMaterial(QStringLiteral("{S0}"), QStringLiteral("Acciaio inox"), 17, 1e6, 1e6);
    TfmMaterialSearch search(&materials);
    search.SetSearchFlags(0);
    search.Preset(nullptr, 0);
    // The dialog is shown and events are processed so that the key events below reach visible
    // widgets.
    search.show();
    QApplication::processEvents();

    // A name is found by its start first, else by the start of any word.
    const struct {
        const char* typed;
        TMaterial* found;
    } finds[] = {{"lai", wool}, {"min", wool}, {"INOX", steel}, {"acc", steel}, {"bé", concrete}};
    for (const auto& f : finds) {
        search.deFind->setText(QString::fromUtf8(f.typed));
        EXPECT_EQ(search.CurrentMaterial(), f.found) << f.typed;
    }
    // FindName reports failure for "nox", and the current row stays on the last match, concrete.
    EXPECT_FALSE(search.FindName(QStringLiteral("nox"))) << "the middle of a word is not a word";
    EXPECT_EQ(search.CurrentMaterial(), concrete) << "no match moves nothing";

    const auto enter = [](QWidget* target) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    // Found, but no thickness yet: OK is not offered, Enter confirms nothing.
    search.deFind->setText(QStringLiteral("acc"));
    // Finding steel leaves the thickness at 0, and OK stays disabled until a positive thickness is
    // entered.
    EXPECT_DOUBLE_EQ(search.seThickness->value(), 0);
    EXPECT_FALSE(search.bb__Ok->isEnabled());
    // Return is sent both to the search field and to the dialog itself; neither may accept while
    // the thickness is 0.
    enter(search.deFind);
    enter(&search);
    EXPECT_TRUE(search.isVisible());
    EXPECT_NE(search.result(), QDialog::Accepted);

    // With a thickness the choice is whole; Enter in the search field still
    // only moves on, Enter in the thickness confirms.
    search.seThickness->setValue(0.5);
    EXPECT_TRUE(search.bb__Ok->isEnabled());
    enter(search.deFind);
    EXPECT_TRUE(search.isVisible());
    // Only Return in the thickness field accepts: 0.5 cm comes back as 0.005 m.
    enter(search.seThickness);
    EXPECT_EQ(search.result(), QDialog::Accepted);
    EXPECT_EQ(search.Material, steel);
    EXPECT_DOUBLE_EQ(search.Thickness, 0.005);
}

TEST_F(WallLayerTest, PrintedSheetCarriesTheConditionsLayersAndWarning)
{
    TMaterial* foil = AddMaterial(QStringLiteral("{F0}"), QStringLiteral("Feuille"), 0.2, 100000, 100000);
    auto form = Editor({{TMatLayer{wool, 0.2}, TMatLayer{foil, 0.01}}}, 0, 0, 3, -9.5, 0.8);
    form->pbDraw->resize(400, 200);
    bool previewed = false;
    // The runner replaces the print preview. It paints the sheet on an 800 by 1100 white page and
    // counts non-white pixels on a 4-pixel grid, so more than 100 of them means something was
    // drawn.
    TfmEditMaterials::SetSheetRunner([&](TfmEditMaterials& f) {
        previewed = true;
        QImage page(800, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        f.PaintSheet(painter, page.rect());
        painter.end();
        int ink = 0;
        for (int y = 0; y < page.height(); y += 4)
            for (int x = 0; x < page.width(); x += 4)
                ink += page.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 100) << "the sheet is drawn";
    });
    form->bb__Print->click();
    EXPECT_TRUE(previewed);
    // The title row repeats the editor's data: Te -9.5 formatted with two decimals as "-9.50", and
    // the risk text identical to the warning label.
    ASSERT_EQ(form->kbmTitles.rowCount(), 1);
    EXPECT_EQ(form->kbmTitles.asText(0, QStringLiteral("title")), QStringLiteral("Mur"));
    EXPECT_EQ(form->kbmTitles.asText(0, QStringLiteral("ftempext")), QStringLiteral("-9.50"));
    EXPECT_EQ(form->kbmTitles.asText(0, QStringLiteral("stempint")), QStringLiteral("Température [°C]"));
    EXPECT_EQ(form->kbmTitles.asText(0, QStringLiteral("risks")), form->laCondensationRisk->text());
    // The drawing's bitmap is stored in the title row; the drawing was resized above so that it
    // has an area to render.
    EXPECT_FALSE(form->kbmTitles.asBlob(0, QStringLiteral("imBitmap")).isEmpty());
    ASSERT_EQ(form->kbmMaterials.rowCount(), 2);
    EXPECT_EQ(form->kbmMaterials.asText(1, QStringLiteral("MatName")), QStringLiteral("Feuille"));
    EXPECT_DOUBLE_EQ(form->kbmMaterials.asFloat(1, QStringLiteral("MuMin")), 100000);
    // Unlike the layer list, the printed table keeps thickness in metres (0.2, not 20).
    EXPECT_DOUBLE_EQ(form->kbmMaterials.asFloat(0, QStringLiteral("Thickness")), 0.2);

    // Without risk the last line stays empty.
    auto dry = Editor({{TMatLayer{concrete, 0.2}, TMatLayer{wool, 0.16}}}, 0);
    dry->bb__Print->click();
    EXPECT_TRUE(dry->kbmTitles.asText(0, QStringLiteral("risks")).isEmpty());

    // A composite prints the conductivity and the vapour resistance of its
    // layers, as the composite library shows them, not the zeros of its own
    // entry.
    TMaterial* composite = AddMaterial(QStringLiteral("{K1}"), QStringLiteral("Mur composé"), 0, 0, 0);
    materials.SetLayers(composite, {QStringLiteral("{C0}"), QStringLiteral("{W0}")}, {0.2, 0.1});
    ASSERT_GT(composite->GetConductivity(), 0);
    auto composed = Editor({{TMatLayer{composite, 0.3}}}, 0);
    composed->bb__Print->click();
    ASSERT_GE(composed->kbmMaterials.rowCount(), 1);
    // Every printed row must carry positive values, which the composite's own zero entry could not
    // supply.
    for (int r = 0; r < composed->kbmMaterials.rowCount(); ++r) {
        EXPECT_GT(composed->kbmMaterials.asFloat(r, QStringLiteral("uValue")), 0) << r;
        EXPECT_GT(composed->kbmMaterials.asFloat(r, QStringLiteral("MuMin")), 0) << r;
    }
}

// The layer window, its result table and the material chooser open where
// the editors open: below the main window's strip, right of the element
// list, their frames whole on the screen; the chooser's title says that it
// chooses a layer's material and for which construction.
TEST_F(WallLayerTest, LayerWindowsOpenBelowTheStripAndTheChooserNamesItsConstruction)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The strip and the list are found by their object names, fmMain and fmObjectInspector; the
    // strip fills the screen's width at the top.
    QWidget strip;
    strip.setObjectName(QStringLiteral("fmMain"));
    MoveFrameTo(&strip, area.topLeft());
    strip.resize(area.width() - FrameMargins(&strip).left() - FrameMargins(&strip).right(), 60);
    strip.show();
    const int below = strip.frameGeometry().bottom() + 1;
    QWidget list;
    list.setObjectName(QStringLiteral("fmObjectInspector"));
    list.setGeometry(area.left(), below + 30, 200, 300);
    list.show();
    // A window's outer frame is its geometry plus its frame margins. The rightward check applies
    // only when the frame fits between the list's right edge and the screen's right edge.
    const auto whole = [&](QWidget* window) {
        SCOPED_TRACE(window->objectName().toStdString());
        const QRect frame = window->geometry().marginsAdded(FrameMargins(window));
        EXPECT_GE(frame.top(), below) << "the title bar is not under the strip";
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
        // Right of the element list where the screen has the room.
        const int right = list.frameGeometry().right() + 1;
        if (frame.width() <= area.right() + 1 - right) {
            EXPECT_GE(frame.left(), right);
        }
    };

    auto form = Editor({{TMatLayer{concrete, 0.2}}}, 0);
    // Setup is called again to rename the construction, which the chooser's title must quote.
    form->Setup(QStringLiteral("Façade nord"), 0, 3, TMaterialEditInfo{}, 0, 0);
    form->show();
    whole(form.get());
    // The chooser, run as the "Ajouter" button runs it.
    QString title;
    // acLayer__AddExecute blocks in the chooser's modal loop, so this zero-delay timer fires while
    // that dialog is the active modal widget. A failed ASSERT returns from the lambda only.
    QTimer::singleShot(0, [&] {
        QWidget* chooser = QApplication::activeModalWidget();
        ASSERT_NE(chooser, nullptr);
        title = chooser->windowTitle();
        whole(chooser);
        chooser->close();
    });
    form->acLayer__AddExecute();
    // The construction name sits between guillemets, each padded on its inner side by a
    // non-breaking space (U+00A0).
    EXPECT_EQ(title, QStringLiteral(u"Matériau d'une couche de «\u00a0Façade nord\u00a0»"));
    // The table of every layer.
    QTimer::singleShot(0, [&] {
        QWidget* table = QApplication::activeModalWidget();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->objectName(), QStringLiteral("fmMaterialsResult"));
        whole(table);
        table->close();
    });
    form->bb__table->click();
    form->hide();
}
