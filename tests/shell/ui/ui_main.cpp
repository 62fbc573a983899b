// The main window as a user sees it: which commands are usable by project
// state and calculation type, the norm selector, the tool bar toggle, the
// report options, and the object inspector over the sample house.
#include "../../reports/report_fixture.h"

#include "editors/uEditorClasses.h"
#include "editors/uHVDragObject.h"
#include "editors/ufmBuilding.h"
#include "editors/ufmElement.h"
#include "editors/ufmEnveloppe.h"
#include "shell/ui/ufmElementTree.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemSolarStock.h"
#include "systems/uElemSysHVAC.h"
#include "envelope/uElemEnvWalls.h"
#include "zones/uElemZoneOther.h"
#include "envelope/uElemItemWindow.h"
#include "uModels.h"
#include "shell/ui/ufmMain.h"
#include "shell/uBatchCalc.h"
#include "shell/ui/uGuiHints.h"
#include "model/ui/uGuiScreenFit.h"
#include "reports/ui/ufmIncertProgress.h"
#include "reports/ui/ufmIncertitude.h"
#include "sbem/uSBEMRun.h"
#include "sbem/udmReportSBEM.h"
#include "uElemBuilding.h"
#include "uNormTables.h"
#include "uProgramDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSettings>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

namespace {

class MainWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LayFiles());
        testsupport::CopySampleLibraries(dir.path());
        ASSERT_EQ(Module().LoadLibraries(), QStringList());
        window = std::make_unique<TfmMain>(Module());
        // Questions go to the fake port: no modal window in a test.
        Module().SetPort(&port);
    }
    void TearDown() override
    {
        window.reset();
        ShellTest::TearDown();
    }

    // Further files beside the program before the data module reads them.
    virtual void LayFiles() {}

    void OpenSample()
    {
        const QString copy = File(QStringLiteral("Maison.bld"));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), copy));
        window->OpenFile(copy);
        ASSERT_NE(Module().ProjectBuilding(), nullptr);
    }
    // The sample open with the program's windows and the element list shown;
    // nullptr when the sample did not open.
    TfmObjectInspector* OpenSampleWithTheTree()
    {
        InstallProgramWindows(Module());
        OpenSample();
        if (!Module().ProjectBuilding())
            return nullptr;
        window->ShowObjectInspector();
        return window->ObjectInspector();
    }
    // The mark of an element's node in the tree; -1 without a node.
    static int Mark(const TfmObjectInspector& inspector, const TElement* e)
    {
        QTreeWidgetItem* node = inspector.FindElementNode(e);
        return node ? node->data(0, TfmObjectInspector::StateRole).toInt() : -1;
    }
    static TElemEnvFloor* FirstFloor(TElement* zone)
    {
        for (TElement* c : zone->Children())
            if (auto* floor = dynamic_cast<TElemEnvFloor*>(c))
                return floor;
        return nullptr;
    }

    std::unique_ptr<TfmMain> window;
};

// The main window with the program's own dictionary.
class MainWindowLanguageTest : public MainWindowTest {
protected:
    void LayFiles() override { UseRealDictionary(); }
};

} // namespace

TEST_F(MainWindowTest, WithoutProjectOnlyTheProjectFreeCommandsAreUsable)
{
    TfmMain& w = *window;
    w.RefreshState();
    for (QAction* a : {w.me__FileNew, w.me__FileOpen, w.me__FileImport, w.me__EditGlazings, w.me__ShowMeteos,
                       w.me__HelpAbout, w.meOptions__RapportE1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction* a : {w.me__FileSave, w.me__FileSaveAs, w.me__FileClose, w.me__ResultsPreview,
                       w.me__ResultsGraphSyn, w.me__ResultsGraphMonth, w.me__ResultsGraphIncert,
                       w.me__ToolsObjList, w.me__ToolsObjSumary, w.me__ShowSource, w.me__OpenModele,
                       w.me__SaveModele})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(w.sbNorm->isEnabled());
    EXPECT_EQ(w.windowTitle(), TdmHelvora::ProductName() + u' ' + TdmHelvora::VersionText());
}

// The program's shortcuts answer in an editor window as in the main window.
TEST_F(MainWindowTest, ShortcutsWorkFromAnEditorWindow)
{
    TfmMain& w = *window;
    w.show();
    RegisterEditorClasses();
    RegisterBuildingEditors();
    TfmElement::InstallEditorFactory(Module());
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    auto* editor = dynamic_cast<QWidget*>(Module().ProjectBuilding()->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isWindow());
    editor->show();
    editor->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), editor);

    Module().ProjectBuilding()->SetModified();
    w.RefreshState();
    ASSERT_TRUE(w.me__FileSave->isEnabled());
    const QString file = Module().ProjectFileName();
    QFile::remove(file);
    // Ctrl+S typed in the editor saves the project (a key press sent by the
    // program goes through the shortcuts as a typed one does).
    QWidget* target = editor->focusWidget() ? editor->focusWidget() : editor;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(target, &release);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(Module().ProjectBuilding()->IsTreeModified());
    for (QAction* a : w.findChildren<QAction*>()) {
        if (!a->shortcut().isEmpty()) {
            EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut) << a->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, GraphCommandsFollowTheCalculationType)
{
    TfmMain& w = *window;
    Module().NewProject();
    w.RefreshState();
    EXPECT_TRUE(w.sbNorm->isEnabled());
    EXPECT_TRUE(w.me__FileSaveAs->isEnabled());
    EXPECT_TRUE(w.me__ResultsPreview->isEnabled());

    struct Case {
        int type;
        bool graphs;
        bool uncertainty;
    };
    for (const Case c : {Case{0, true, true}, Case{1, true, true}, Case{2, true, true}, Case{3, false, false},
                         Case{4, true, true}, Case{5, true, true}, Case{6, true, false}}) {
        SCOPED_TRACE(c.type);
        w.SelectCalcType(c.type);
        EXPECT_EQ(Module().CalcType(), c.type);
        EXPECT_EQ(w.me__ResultsGraphSyn->isEnabled(), c.graphs);
        EXPECT_EQ(w.me__ResultsGraphMonth->isEnabled(), c.graphs);
        EXPECT_EQ(w.me__ResultsGraphIncert->isEnabled(), c.uncertainty);
        EXPECT_EQ(w.sbNorm->text(), NormCaption(NormText(c.type).NormName, NormText(c.type).NormPerf));
        EXPECT_TRUE(w.NormItems[c.type]->isChecked());
    }
    // The SBEM type is not offered in the pop-up.
    EXPECT_FALSE(w.NormItems[6]->isVisible());
    EXPECT_TRUE(w.NormItems[5]->isVisible());
}

TEST_F(MainWindowTest, NormPopupChoosesTheCalculationType)
{
    TfmMain& w = *window;
    Module().NewProject();
    w.NormItems[4]->trigger();
    EXPECT_EQ(Module().CalcType(), 4);
    EXPECT_EQ(w.sbNorm->text(), QStringLiteral("CEN (EN 13790) Comparaison"));
}

TEST_F(MainWindowTest, SaveFollowsTheModifiedState)
{
    TfmMain& w = *window;
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    w.RefreshState();
    EXPECT_FALSE(w.me__FileSave->isEnabled());
    EXPECT_TRUE(w.windowTitle().startsWith(TdmHelvora::ProductName() + QStringLiteral(u"\u00a0: ")));
    Module().ProjectBuilding()->SetModified();
    w.RefreshState();
    EXPECT_TRUE(w.me__FileSave->isEnabled());
}

TEST_F(MainWindowTest, ReportOptionsReachTheDataModule)
{
    TfmMain& w = *window;
    struct Case {
        QAction* action;
        std::function<bool()> flag;
    };
    TdmHelvora& dm = Module();
    const Case cases[] = {{w.meOptions__RapportE1, [&] { return dm.ReportE1(); }},
                          {w.meOptions__RapportkWh, [&] { return dm.ReportInKWh(); }},
                          {w.meOptions__RapportEItalie, [&] { return dm.ReportItalyAnnexE(); }},
                          {w.meOptions__RapportETessin, [&] { return dm.ReportTicino(); }},
                          {w.meOptions__RapportECantonEst, [&] { return dm.ReportAnnexG(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        const bool before = c.action->isChecked();
        EXPECT_EQ(c.flag(), before);
        c.action->trigger();
        EXPECT_EQ(c.action->isChecked(), !before);
        EXPECT_EQ(c.flag(), !before);
    }
}

TEST_F(MainWindowTest, ToolbarToggleHidesAndShowsTheToolbar)
{
    TfmMain& w = *window;
    w.show();
    ASSERT_TRUE(w.tbAll->isVisible());
    const int created = w.height();
    const int menuHeight = w.menuBar()->sizeHint().height();
    EXPECT_GT(created, menuHeight);
    w.me__ShowToolbar->trigger();
    EXPECT_FALSE(w.tbAll->isVisible());
    EXPECT_FALSE(w.me__ShowToolbar->isChecked());
    EXPECT_EQ(w.height(), menuHeight);
    w.me__ShowToolbar->trigger();
    EXPECT_TRUE(w.tbAll->isVisible());
    EXPECT_TRUE(w.me__ShowToolbar->isChecked());
    EXPECT_EQ(w.height(), created);
}

TEST_F(MainWindowTest, StripAcrossTheTopOfTheScreenWithTheInspectorBelowIt)
{
    TfmMain& w = *window;
    w.ShowAsStrip();
    const QRect area = w.screen()->availableGeometry();
    // A strip, not a maximised window: as wide as the screen (its frame
    // beside it), as high as the menu bar and the norm selector with 8
    // pixels below it.
    // Its frame, with the room kept for a title bar and border the window
    // system does not tell yet, starts at the screen's top left corner.
    const QMargins frame = FrameMargins(&w);
    EXPECT_EQ(w.geometry().marginsAdded(frame).topLeft(), area.topLeft());
    EXPECT_EQ(w.width() + frame.left() + frame.right(), area.width());
    EXPECT_EQ(w.minimumHeight(), w.maximumHeight());
    EXPECT_LT(w.height(), area.height() / 4);
    const int clientTop = w.menuBar()->height();
    const int selectorBottom = w.sbNorm->mapTo(&w, QPoint(0, w.sbNorm->height())).y();
    EXPECT_EQ(w.height() - clientTop, selectorBottom - clientTop + 8);

    ASSERT_NO_FATAL_FAILURE(OpenSample());
    w.ShowObjectInspector();
    TfmObjectInspector* inspector = w.ObjectInspector();
    ASSERT_NE(inspector, nullptr);
    // Below the strip at its left edge, 200 pixels wide or as wide as its
    // title needs, down to 50 pixels above the bottom of the screen with
    // its title bar and frame.
    const QRect placed = inspector->frameGeometry();
    const QMargins around = FrameMargins(inspector);
    EXPECT_EQ(placed.left(), w.frameGeometry().left());
    EXPECT_EQ(placed.top(), w.frameGeometry().bottom() + 1);
    EXPECT_EQ(placed.width(), std::max(200, inspector->TitleWidth()));
    EXPECT_EQ(placed.top() + around.top() + inspector->height() + around.bottom(), area.bottom() + 1 - 50);
}

TEST_F(MainWindowTest, OpeningTheSampleFillsTheInspectorTree)
{
    TfmMain& w = *window;
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    w.ShowObjectInspector();
    TfmObjectInspector* inspector = w.ObjectInspector();
    ASSERT_NE(inspector, nullptr);
    TElemBuilding* building = Module().ProjectBuilding();
    ASSERT_EQ(inspector->tvElements->topLevelItemCount(), 1);
    QTreeWidgetItem* root = inspector->tvElements->topLevelItem(0);
    EXPECT_EQ(root->text(0), building->Name());
    EXPECT_EQ(root->childCount(), building->ChildCount());
    int nodes = 0;
    for (QTreeWidgetItemIterator it(inspector->tvElements); *it; ++it) {
        ++nodes;
        // The sample is ready: every mark says so.
        EXPECT_EQ((*it)->data(0, TfmObjectInspector::StateRole).toInt(), 0) << (*it)->text(0).toStdString();
    }
    EXPECT_EQ(inspector->cbFindElem->count(), nodes);
    EXPECT_GT(nodes, 10);
    for (TElement* zone : building->HeatedZones()) {
        QTreeWidgetItem* node = inspector->FindElementNode(zone);
        ASSERT_NE(node, nullptr);
        EXPECT_GE(inspector->cbFindElem->findText(zone->Name() + QStringLiteral(u"\u00a0: ") + zone->DefaultName()), 0);
        // Each node shows its kind's picture beside its state: a zone and the
        // building, both ready, look different.
        EXPECT_NE(node->icon(0).pixmap(inspector->tvElements->iconSize()).toImage(),
                  root->icon(0).pixmap(inspector->tvElements->iconSize()).toImage());
    }
    EXPECT_GT(inspector->tvElements->iconSize().width(), inspector->tvElements->iconSize().height());
    // Nodes of one kind are sorted by name, kinds by kind number.
    for (QTreeWidgetItemIterator it(inspector->tvElements); *it; ++it)
        for (int i = 1; i < (*it)->childCount(); ++i)
            EXPECT_FALSE(*(*it)->child(i) < *(*it)->child(i - 1));
}

// The station the Italian method puts in place marks the building in the
// tree at once, as the check list and the editor tell it.
TEST_F(MainWindowTest, TheTreeMarksTheStationTheItalianMethodPutsInPlace)
{
    TfmMain& w = *window;
    RegisterEditorClasses();
    RegisterBuildingEditors();
    TfmElement::InstallEditorFactory(Module());
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    w.ShowObjectInspector();
    TfmObjectInspector* inspector = w.ObjectInspector();
    ASSERT_NE(inspector, nullptr);
    TElemBuilding* building = Module().ProjectBuilding();
    ASSERT_NE(building->Editor(), nullptr);
    QTreeWidgetItem* root = inspector->FindElementNode(building);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->data(0, TfmObjectInspector::StateRole).toInt(), 0);
    const QString given = building->GetStation();
    w.NormItems[5]->trigger();
    QApplication::processEvents();   // the editor follows the switch
    ASSERT_NE(building->GetStation(), given) << "an Italian station put in place";
    ASSERT_FALSE(building->ImportChecks().isEmpty());
    EXPECT_NE(root->data(0, TfmObjectInspector::StateRole).toInt(), 0);
}

// Under the Italian method a building that holds declared degree days no
// place in Italy has is marked in the tree, as the check list names it;
// a possible figure or none clears the mark.
TEST_F(MainWindowTest, TheTreeMarksDeclaredDegreeDaysNoPlaceInItalyHas)
{
    TfmObjectInspector* shown = OpenSampleWithTheTree();
    ASSERT_NE(shown, nullptr);
    TElemBuilding* building = Module().ProjectBuilding();
    building->SetStation(Variant(QStringLiteral("Milano")), false, false, false);
    Module().SetCalcType(5);
    ASSERT_TRUE(building->ImportChecks().isEmpty());
    const struct {
        const char* held;
        bool marked;
    } cases[] = {{"2404", false}, {"-500", true}, {"", false}, {"abc", true}, {"1034", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        building->SetUNIGradi(Variant(QString::fromLatin1(c.held)), false, false, false);
        Module().ElementChanged(building);
        EXPECT_EQ(Mark(*shown, building) == 1, c.marked);
    }
}

// The building window open on its calculation options while the main
// window switches to the Italian method: its lists show and offer the
// station put in place at once, and still after it is confirmed.
TEST_F(MainWindowTest, TheBuildingWindowListsTheStationTheItalianMethodPutsInPlace)
{
    TfmMain& w = *window;
    RegisterEditorClasses();
    RegisterBuildingEditors();
    TfmElement::InstallEditorFactory(Module());
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    TElemBuilding* building = Module().ProjectBuilding();
    auto* editor = dynamic_cast<QWidget*>(building->Editor());
    ASSERT_NE(editor, nullptr);
    auto* country = editor->findChild<QComboBox*>(QStringLiteral("cbMeteoCountry"));
    auto* station = editor->findChild<QComboBox*>(QStringLiteral("cbStation"));
    auto* confirm = editor->findChild<QPushButton*>(QStringLiteral("bb__ConfirmStation"));
    ASSERT_TRUE(country && station && confirm);
    ASSERT_EQ(station->currentText(), QStringLiteral("Lausanne"));
    QStringList italian;
    Module().StationsOfCountry(QStringLiteral("Italia"), italian);
    ASSERT_FALSE(italian.isEmpty());
    auto offered = [station] {
        QStringList items;
        for (int i = 0; i < station->count(); ++i)
            items << station->itemText(i);
        return items;
    };

    w.NormItems[5]->trigger();
    QApplication::processEvents();
    ASSERT_EQ(building->GetStation(), italian.first());
    EXPECT_EQ(country->currentText(), QStringLiteral("Italia"));
    EXPECT_EQ(station->currentText(), italian.first());
    EXPECT_EQ(offered(), italian);
    EXPECT_FALSE(confirm->isHidden());

    confirm->click();
    QApplication::processEvents();
    EXPECT_TRUE(building->ImportChecks().isEmpty());
    EXPECT_EQ(station->currentText(), italian.first());
    EXPECT_EQ(offered(), italian);
}

// Run from the program, the batch switches the calculation type through the
// main window, whose own switch already puts the Italian station in place:
// the log still names the project's station and the one put in its place.
TEST_F(MainWindowTest, TheBatchLogsTheStationReplacedUnderTheMainWindow)
{
    const QString maison = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), maison));
    QStringList italian;
    Module().StationsOfCountry(QStringLiteral("Italia"), italian);
    ASSERT_FALSE(italian.isEmpty());
    Module().SetPort(window->MainPort());
    TBatchCalc batch(Module());
    const QString result = batch.RunProject(maison, QStringLiteral("DGLSComp"), 5);
    Module().SetPort(&port);
    EXPECT_FALSE(result.isEmpty()) << "the station put in place waits for its confirmation";
    EXPECT_TRUE(batch.LogLines().contains(QStringLiteral(u"La station «\u00a0Lausanne\u00a0» du projet est remplacée par «\u00a0")
                                          + italian.first()
                                          + QStringLiteral(u"\u00a0» pour la méthode italienne\u00a0: le projet attend que la "
                                                           u"station soit confirmée.")))
        << batch.LogLines().join(u'\n').toStdString();
    EXPECT_EQ(Module().ProjectBuilding(), nullptr);
}

// An empty unheated zone with a floor of a heated zone linked to it: the
// check list refuses it, so the tree marks the zone, the floor (whose b the
// zone gives), the heated zone and the building, and the floor's window shows
// no b; once the zone is described every mark says ready again.
TEST_F(MainWindowTest, TheTreeMarksFollowTheCheckListOfAnUnheatedZone)
{
    TfmObjectInspector* shown = OpenSampleWithTheTree();
    ASSERT_NE(shown, nullptr);
    TfmObjectInspector& inspector = *shown;
    TElemBuilding* building = Module().ProjectBuilding();
    TElement* heated = building->HeatedZones().value(0);
    ASSERT_NE(heated, nullptr);
    TElemEnvFloor* floor = FirstFloor(heated);
    ASSERT_NE(floor, nullptr);
    const auto state = [&inspector](const TElement* e) { return Mark(inspector, e); };

    auto* room = TElement::CreateNew<TElemZoneNotHeated>(building);
    ASSERT_NE(room, nullptr);
    room->Rename(QStringLiteral("Abstellraum"));
    Module().ElementChanged(room);
    EXPECT_EQ(state(room), 0) << "nothing depends on it yet";
    floor->SetLink(room);
    Module().ElementChanged(floor);
    QStringList messages;
    building->CheckTree(Module().CalcType(), &messages);
    ASSERT_FALSE(messages.filter(QStringLiteral("Abstellraum")).isEmpty());
    EXPECT_EQ(state(room), 1);
    EXPECT_EQ(state(floor), 1);
    EXPECT_EQ(state(heated), 2);
    EXPECT_EQ(state(building), 2);

    floor->OpenEditor();
    auto* form = dynamic_cast<QWidget*>(floor->Editor());
    ASSERT_NE(form, nullptr);
    auto* b = form->findChild<QLineEdit*>(QStringLiteral("enb_mean"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
    EXPECT_TRUE(b->toolTip().contains(QStringLiteral("Abstellraum"))) << b->toolTip().toStdString();

    // Described: a wall of its own, its floor area and volume.
    auto* wall = TElement::CreateNew<TElemEnvWalls>(room);
    wall->SetArea_B(20, false, false, false);
    wall->SetU_Value(0.4, false, false, false);
    room->SetArea_B(12, false, false, false);
    room->SetVolume_net(30, false, false, true);
    for (const TElement* e : QList<const TElement*>{room, floor, heated, building})
        EXPECT_EQ(state(e), 0) << e->Name().toStdString();
    floor->RefreshEditor();
    EXPECT_FALSE(b->text().isEmpty());
    EXPECT_TRUE(b->toolTip().isEmpty());
    floor->CloseEditors();
}

// Two floors against a zone with none chosen: the check list refuses them,
// the tree marks them, their zone and the building. The zone chosen in each
// floor's list is a change of the project like any value: the marks follow
// at once, floor by floor, and the project is to be saved.
TEST_F(MainWindowTest, TheTreeMarksFollowTheZoneChosenInAFloorsList)
{
    TfmObjectInspector* shown = OpenSampleWithTheTree();
    ASSERT_NE(shown, nullptr);
    TfmObjectInspector& inspector = *shown;
    TElemBuilding* building = Module().ProjectBuilding();
    TElement* heated = building->HeatedZones().value(0);
    ASSERT_NE(heated, nullptr);
    const auto state = [&inspector](const TElement* e) { return Mark(inspector, e); };
    // A cellar described well enough to be ready, and a second floor.
    auto* cellar = TElement::CreateNew<TElemZoneNotHeated>(building);
    cellar->Rename(QStringLiteral("Keller"));
    auto* cellarWall = TElement::CreateNew<TElemEnvWalls>(cellar);
    cellarWall->SetArea_B(20, false, false, false);
    cellarWall->SetU_Value(0.4, false, false, false);
    cellar->SetArea_B(12, false, false, false);
    cellar->SetVolume_net(30, false, false, true);
    TElemEnvFloor* first = FirstFloor(heated);
    ASSERT_NE(first, nullptr);
    auto* second = TElement::CreateNew<TElemEnvFloor>(heated);
    second->SetArea_B(10, false, false, false);
    second->SetU_Value(0.3, false, false, false);
    for (TElemEnvFloor* floor : {first, second})
        floor->SetAgainst_P(agZone, false, true, true);
    ASSERT_NE(building->CheckTree(Module().CalcType(), nullptr), 0);
    EXPECT_EQ(state(first), 1);
    EXPECT_EQ(state(second), 1);
    EXPECT_EQ(state(heated), 2);
    EXPECT_EQ(state(building), 2);
    building->ClearModifiedTree();
    Module().Models().ClearModified();

    const auto choose = [](TElemEnvFloor* floor, TElement* zone) {
        floor->OpenEditor();
        auto* form = dynamic_cast<TfmEnveloppe*>(floor->Editor());
        ASSERT_NE(form, nullptr);
        const int at = form->cbZone_Adj->findText(zone->Name());
        ASSERT_GE(at, 0);
        form->cbZone_Adj->setCurrentIndex(at);
        emit form->cbZone_Adj->activated(at);
        ASSERT_EQ(floor->Link(), zone);
    };
    ASSERT_NO_FATAL_FAILURE(choose(first, cellar));
    EXPECT_EQ(state(first), 0);
    EXPECT_EQ(state(second), 1);
    EXPECT_EQ(state(heated), 2);
    EXPECT_TRUE(building->IsTreeModified()) << "the zone chosen is saved";
    ASSERT_NO_FATAL_FAILURE(choose(second, cellar));
    EXPECT_EQ(building->CheckTree(Module().CalcType(), nullptr), 0);
    for (const TElement* e : QList<const TElement*>{first, second, heated, cellar, building})
        EXPECT_EQ(state(e), 0) << e->Name().toStdString();
    building->CloseEditors();
}

TEST_F(MainWindowTest, InspectorFollowsAddedChangedAndRemovedElements)
{
    TfmMain& w = *window;
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    w.ShowObjectInspector();
    TfmObjectInspector& inspector = *w.ObjectInspector();
    TElement* zone = Module().ProjectBuilding()->HeatedZones().value(0);
    ASSERT_NE(zone, nullptr);
    const int entries = inspector.cbFindElem->count();

    zone->Rename(QStringLiteral("Logement"));
    Module().ElementChanged(zone);
    EXPECT_EQ(inspector.FindElementNode(zone)->text(0), QStringLiteral("Logement"));
    EXPECT_EQ(inspector.cbFindElem->count(), entries);
    EXPECT_GE(inspector.cbFindElem->findText(QStringLiteral(u"Logement\u00a0: ") + zone->DefaultName()), 0);

    TElement* door = TElement::CreateNew<TElemItemDoor>(zone);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(inspector.FindElementNode(door), nullptr);
    EXPECT_EQ(inspector.tvElements->currentItem(), inspector.FindElementNode(door));
    const QString entry = door->Name() + QStringLiteral(u"\u00a0: ") + door->DefaultName();
    EXPECT_GE(inspector.cbFindElem->findText(entry), 0);
    EXPECT_EQ(inspector.cbFindElem->count(), entries + 1);
    // The find list shows what the tree selects, never an element it left.
    EXPECT_EQ(inspector.cbFindElem->currentText(), entry);
    door->Delete();
    EXPECT_EQ(inspector.cbFindElem->count(), entries);
    EXPECT_EQ(inspector.cbFindElem->findText(entry), -1);
    EXPECT_EQ(inspector.tvElements->currentItem(), inspector.FindElementNode(zone));
    EXPECT_EQ(inspector.cbFindElem->currentText(), QStringLiteral(u"Logement\u00a0: ") + zone->DefaultName());
    inspector.tvElements->setCurrentItem(nullptr);
    EXPECT_EQ(inspector.cbFindElem->currentIndex(), -1);

    // Closing the project frees the window.
    Module().SetPort(window->MainPort());
    ASSERT_TRUE(Module().CloseProject(false));
    EXPECT_EQ(w.ObjectInspector(), nullptr);
}

// The find list above the tree names the element selected in the tree, or
// nothing: after a project is opened, a click, a key, a change or a rename of
// the element, a restore from the trash and a switch of the language.
TEST_F(MainWindowTest, TheFindListNamesTheElementSelectedInTheTree)
{
    TfmMain& w = *window;
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    w.ShowObjectInspector();
    TfmObjectInspector* inspector = w.ObjectInspector();
    ASSERT_NE(inspector, nullptr);
    inspector->show();
    QApplication::processEvents();
    QTreeWidget* tree = inspector->tvElements;
    QComboBox* list = inspector->cbFindElem;
    TElemBuilding* building = Module().ProjectBuilding();
    const auto shows = [&](const TElement*) -> QString {
        return list->currentIndex() < 0 ? QStringLiteral("(nothing)") : list->currentText();
    };
    const auto entry = [](const TElement* e) {
        return e ? e->Name() + QStringLiteral(u"\u00a0: ") + e->DefaultName() : QStringLiteral("(nothing)");
    };
    const auto selected = [&]() -> TElement* {
        QTreeWidgetItem* node = tree->currentItem();
        return node && node->isSelected()
            ? static_cast<TElement*>(node->data(0, TfmObjectInspector::ElementRole).value<void*>())
            : nullptr;
    };
    const auto click = [&](const TElement* e) {
        QTreeWidgetItem* node = inspector->FindElementNode(e);
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        const QPointF at = tree->visualItemRect(node).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &press);
        QApplication::sendEvent(tree->viewport(), &release);
    };

    // Opened: nothing is selected yet.
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(shows(selected()), entry(selected())) << "opened";

    click(building);
    ASSERT_EQ(selected(), building);
    EXPECT_EQ(shows(selected()), entry(building)) << "clicked";

    // A change of the element selected re-enters its entry in the list.
    building->SetModified();
    Module().ElementChanged(building);
    EXPECT_EQ(shows(selected()), entry(building)) << "changed";

    TElement* zone = building->HeatedZones().value(0);
    ASSERT_NE(zone, nullptr);
    click(zone);
    ASSERT_EQ(selected(), zone);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(tree, &up);
    ASSERT_NE(selected(), zone);
    EXPECT_EQ(shows(selected()), entry(selected())) << "key";

    click(zone);
    zone->Rename(QStringLiteral("Ystafell gyfarfod ŵyl"));
    Module().ElementChanged(zone);
    ASSERT_EQ(selected(), zone);
    EXPECT_EQ(shows(selected()), entry(zone)) << "renamed";

    // Another element renamed or changed while the zone stays selected.
    TElement* wall = zone->Child(0);
    ASSERT_NE(wall, nullptr);
    wall->Rename(QStringLiteral("Aaa wall"));
    emit Module().elementNodeChanged(wall);
    EXPECT_EQ(shows(selected()), entry(selected())) << "other renamed";

    wall->MoveToTrash();
    EXPECT_EQ(shows(selected()), entry(selected())) << "trashed";
    wall->RestoreFromTrash();
    ASSERT_EQ(selected(), wall);
    EXPECT_EQ(shows(selected()), entry(wall)) << "restored";

    inspector->AfterTranslate(1);
    EXPECT_EQ(shows(selected()), entry(selected())) << "language";

    // The hint of a node names its element whole, however narrow the tree.
    EXPECT_EQ(inspector->FindElementNode(zone)->toolTip(0), zone->Name());

    // Opened anew: the list names nothing until an element is selected.
    const QString file = Module().ProjectFileName();
    Module().SetPort(window->MainPort());
    ASSERT_TRUE(Module().CloseProject(false));
    window->OpenFile(file);
    w.ShowObjectInspector();
    inspector = w.ObjectInspector();
    ASSERT_NE(inspector, nullptr);
    tree = inspector->tvElements;
    list = inspector->cbFindElem;
    EXPECT_EQ(shows(selected()), entry(selected())) << "opened again";
    // Choosing an entry still selects its element.
    const int chosen = list->findText(entry(Module().ProjectBuilding()));
    ASSERT_GE(chosen, 0);
    list->setCurrentIndex(chosen);
    emit list->activated(chosen);
    EXPECT_EQ(selected(), Module().ProjectBuilding());
    EXPECT_EQ(shows(selected()), entry(Module().ProjectBuilding()));
}

TEST_F(MainWindowTest, InspectorLibraryMakesRenamesAndDeletesModels)
{
    TfmMain& w = *window;
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    w.ShowObjectInspector();
    TfmObjectInspector& inspector = *w.ObjectInspector();
    // A solar storage cannot be a model; a dragged model is not taken back.
    EXPECT_FALSE(inspector.DropOnLibrary(THVDragObject::CreateForElement(
        TElement::CreateNew<TElemSolarStock>(Module().ProjectBuilding()), THVDragObject::dmCopy)));
    const int models = Module().Models().Count();

    // A window dropped on the library becomes a window model, linked to it.
    TElement* zone = Module().ProjectBuilding()->HeatedZones().value(0);
    TElement* window1 = TElement::CreateNew<TElemItemWindow>(zone);
    ASSERT_TRUE(inspector.DropOnLibrary(THVDragObject::CreateForElement(window1, THVDragObject::dmCopy)));
    ASSERT_EQ(Module().Models().Count(), models + 1);
    TElement* modelA = Module().Models().Entry(models)->Model();
    EXPECT_EQ(modelA->ElementType(), eltElemItemWindow);
    QTreeWidgetItem* nodeA = inspector.FindModelNode(modelA);
    ASSERT_NE(nodeA, nullptr);
    EXPECT_EQ(inspector.SelectedModel(), modelA);
    EXPECT_TRUE(inspector.bb__SaveModel->isEnabled());
    EXPECT_FALSE(inspector.DropOnLibrary(THVDragObject::CreateForElement(modelA, THVDragObject::dmFromModel)));

    // A new window model from the palette, renamed in place to the first
    // one's name, takes a unique variant.
    ASSERT_TRUE(inspector.DropOnLibrary(THVDragObject::CreateForElement(window1, THVDragObject::dmNew)));
    TElement* modelB = Module().Models().Entry(models + 1)->Model();
    inspector.FindModelNode(modelB)->setText(0, modelA->Name());
    EXPECT_NE(modelB->Name(), modelA->Name());
    EXPECT_EQ(inspector.FindModelNode(modelB)->text(0), modelB->Name());

    // The context menu lists the instances; "Effacer" asks, then deletes.
    QMenu* menu = inspector.PrepareLibraryMenu(inspector.FindModelNode(modelA));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("-> ") + window1->Name());
    EXPECT_EQ(inspector.PrepareLibraryMenu(inspector.tvRepository->topLevelItem(0)), nullptr);
    inspector.PrepareLibraryMenu(inspector.FindModelNode(modelA));
    port.yesNoAnswer = false;
    inspector.me__DeleteClick();
    EXPECT_EQ(Module().Models().Count(), models + 2);
    port.yesNoAnswer = true;
    inspector.me__DeleteClick();
    EXPECT_EQ(Module().Models().Count(), models + 1);
    EXPECT_EQ(inspector.FindModelNode(modelB)->text(0), modelB->Name());
}

TEST_F(MainWindowTest, InspectorLibraryFollowsTheNormFamily)
{
    TfmMain& w = *window;
    Module().NewProject();
    w.ShowObjectInspector();
    TfmObjectInspector& inspector = *w.ObjectInspector();
    const void* hvac = &TElemSysHVAC::StaticClass();
    EXPECT_EQ(inspector.FindKindNode(hvac), nullptr);
    EXPECT_NE(inspector.FindKindNode(&TElemItemWindow::StaticClass()), nullptr);
    w.SelectCalcType(1);   // the same family: the library stays
    EXPECT_EQ(inspector.LibraryFamily(), 0);
    w.SelectCalcType(6);
    EXPECT_EQ(inspector.LibraryFamily(), 3);
    EXPECT_NE(inspector.FindKindNode(hvac), nullptr);
    EXPECT_EQ(inspector.FindKindNode(&TElemSolarStock::StaticClass()), nullptr);
}

// Opening a project brings it to the top of the recent files, so that
// "reopen the last project" reopens the last one.
TEST_F(MainWindowTest, OpeningAListedProjectBringsItFirst)
{
    const QString a = File(QStringLiteral("A.bld"));
    const QString b = File(QStringLiteral("B.bld"));
    for (const QString& f : {a, b})
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), f));
    for (const QString& f : {a, b, a})
        window->OpenFile(f);
    EXPECT_EQ(Module().RecentFiles().Files(), (QStringList{a, b}));
    window->RefreshState();
    ASSERT_EQ(window->meRecent->actions().size(), 2);
    EXPECT_EQ(window->meRecent->actions().first()->text(), a);
}

// The checks of the elements name the calculation type by the captions the
// main window sets, from one key per norm label.
TEST_F(MainWindowTest, CalculationTypeCaptionsReachTheChecks)
{
    Module().NewProject();
    for (int type : {0, 4, 6}) {
        SCOPED_TRACE(type);
        window->SelectCalcType(type);
        EXPECT_EQ(Module().CalcTypeLabel(), NormCaption(NormText(type).NormName, NormText(type).NormPerf));
    }
}

// During an uncertainty run the progress window blocks every other window
// and the main window's commands are refused: the project stays, the run
// ends and its result is shown.
TEST_F(MainWindowTest, CommandsWaitWhileTheUncertaintyRuns)
{
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    TElemBuilding* building = Module().ProjectBuilding();
    bool modal = false;
    bool commandsTried = false;
    bool closeRefused = false;
    bool ran = false;
    TResultWindows windows;
    windows.Uncertainty = [&] {
        TfmIncertitude analysis(Module(), *Module().ProjectBuilding(), window.get());
        analysis.SetProgressShownFunction([&](TfmIncertProgress& p) {
            modal = p.windowModality() == Qt::ApplicationModal && p.isVisible();
            QObject::connect(p.ProgressBar(), &QProgressBar::valueChanged, &p, [&](int v) {
                if (v != 2)
                    return;
                window->me__FileNew->trigger();
                window->me__FileClose->trigger();
                window->me__FileQuit->trigger();
                closeRefused = !Module().CloseProject(false);
                commandsTried = true;
            });
        });
        ran = analysis.RunAnalysis();
    };
    Module().SetResultWindows(windows);
    window->show();
    window->me__ResultsGraphIncert->trigger();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(commandsTried);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Module().ProjectBuilding(), building);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Module().IsBusy());
    // Afterwards the commands work again.
    window->me__FileClose->trigger();
    EXPECT_EQ(Module().ProjectBuilding(), nullptr);
}

// The logo opens the configured home page through the replaceable opener;
// without a web address it is no link.
TEST_F(MainWindowTest, LogoOpensTheConfiguredHomePage)
{
    QList<QUrl> opened;
    TfmMain::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    struct Case {
        const char* setting;   // nullptr: not set
        const char* expected;  // nullptr: nothing opens
    };
    const Case cases[] = {
        {nullptr, "https://www.drel.example/helvora"},
        {"https://example.org/helvora", "https://example.org/helvora"},
        {"", nullptr},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(not set)");
        {
            std::unique_ptr<QSettings> settings = OpenSettings();
            if (c.setting)
                settings->setValue(QStringLiteral("HomePage"), QString::fromLatin1(c.setting));
            else
                settings->remove(QStringLiteral("HomePage"));
        }
        window->RefreshState();
        opened.clear();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window->imHelvora, &release);
        if (c.expected) {
            EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.expected))});
            EXPECT_EQ(window->imHelvora->cursor().shape(), Qt::PointingHandCursor);
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(window->imHelvora->cursor().shape(), Qt::ArrowCursor);
        }
    }
    TfmMain::SetUrlOpener(nullptr);
    EXPECT_FALSE(window->imHelvora->pixmap().isNull());
    EXPECT_FALSE(ProgramLogo().isNull());
    // The trace level is 0: "View trace" stays hidden.
    EXPECT_FALSE(window->meViewTrace->isVisible());
}

// Hints are drawn by the tabbable hint window and stay ten seconds; leaving
// the widget hides them.
TEST_F(MainWindowTest, HintsUseTheTabbableHintWindowForTenSeconds)
{
    window->show();
    QWidget* button = window->findChild<QWidget*>(QStringLiteral("tb__FileNewtb"));
    ASSERT_NE(button, nullptr);
    button->setToolTip(QStringLiteral("Nouveau\tbâtiment"));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    QApplication::processEvents();
    TTabableHintWindow* hint = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<TTabableHintWindow*>(w); h && h->isVisible())
            hint = h;
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->HintText(), QStringLiteral("Nouveau\tbâtiment"));
    EXPECT_EQ(THintInstaller::HideTimeout, 10000);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(hint->isVisible());
}

// The logo stands at the right end of the screen: its hint, the whole web
// address, opens to the left of the cursor instead of running off the screen.
TEST_F(MainWindowTest, LogoHintStaysWholeOnTheScreen)
{
    window->ShowAsStrip();
    QApplication::processEvents();
    const QRect area = window->screen()->availableGeometry();
    const QPoint at(window->paLogo->width() - 2, window->paLogo->height() / 2);
    ASSERT_GE(window->paLogo->mapToGlobal(at).x(), area.right() - 60);
    QHelpEvent help(QEvent::ToolTip, at, window->paLogo->mapToGlobal(at));
    QApplication::sendEvent(window->paLogo, &help);
    TTabableHintWindow* hint = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<TTabableHintWindow*>(w); h && h->isVisible())
            hint = h;
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->HintText(), TfmMain::HomePageUrl().toString());
    EXPECT_TRUE(area.contains(hint->geometry())) << hint->geometry().x() << " " << hint->geometry().width();
    // Near the bottom edge it opens above the cursor.
    const QRect low = THintInstaller::KeptOnScreen(QRect(10, area.bottom() - 5, 100, 40), area, area.bottom() - 25);
    EXPECT_TRUE(area.contains(low));
    EXPECT_LT(low.bottom(), area.bottom() - 25);
}

// The developer test runs the SBEM run window on a copy of the test input in
// the work folder; without the input it says where it looked.
// File > Import opens its dialog in the projects' folder the first time,
// then in the folder of the file imported last (as long as it exists).
TEST_F(MainWindowTest, ImportDialogOpensInTheFolderUsedLast)
{
    const QString folder = File(QStringLiteral("inputs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = QDir(folder).filePath(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), project));
    // Opens the dialog, notes its folder, then picks file (or cancels).
    const auto import = [&](const QString& file) {
        QString shown;
        QTimer::singleShot(0, window.get(), [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->directory().absolutePath();
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(file);
                    static_cast<QDialog*>(dialog)->accept();   // as its Open button does
                }
            }
        });
        window->me__FileImport->trigger();
        return shown;
    };
    EXPECT_EQ(import(QString()), QDir(UserDocumentsDir()).absolutePath());
    EXPECT_EQ(import(project), QDir(UserDocumentsDir()).absolutePath());
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_EQ(Module().ProjectFileName(), project);
    EXPECT_EQ(import(QString()), QDir(folder).absolutePath());
    // A folder that is gone: the projects' folder again.
    ASSERT_TRUE(Module().CloseProject(false));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(import(QString()), QDir(UserDocumentsDir()).absolutePath());
}

TEST_F(MainWindowTest, DeveloperTestRunsTheSbemWindowOnTheTestInput)
{
    QTemporaryDir userData;
    const QString previousData = UserDataDir();
    SetUserDataDir(userData.path());
    QString shownInput;
    SetSBEMExecWindow([&](TSBEMRun& run) { shownInput = run.InputFile; });
    window->meTestClick();
    EXPECT_TRUE(shownInput.isEmpty());
    ASSERT_EQ(port.errors.size(), 1);
    EXPECT_EQ(port.errors.first(), QStringLiteral(u"Le fichier «\u00a0%1\u00a0» ne peut pas être lu\u00a0: son dossier n'existe pas.")
                                       .arg(QDir::toNativeSeparators(ProgramFile(QStringLiteral("SBEM/devtest.inp")))));

    // A work folder that cannot be made, then a copy that cannot be written,
    // each said in the dictionary's words with what stood in the way.
    ASSERT_TRUE(testsupport::WriteBytes(ProgramFile(QStringLiteral("SBEM/devtest.inp")), "$ test\r\n"));
    const QString folder = ProjectWorkFolder(QString(), QStringLiteral("SBEM"));
    ASSERT_TRUE(testsupport::WriteBytes(folder, "x"));
    port.errors.clear();
    window->meTestClick();
    ASSERT_EQ(port.errors.size(), 1);
    EXPECT_EQ(port.errors.first(), QStringLiteral("Le dossier «\u00a0%1\u00a0» ne peut pas être créé\u00a0: un fichier porte le nom "
                                                  "d'un des dossiers de son chemin.")
                                       .arg(QDir::toNativeSeparators(folder)));
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("devtest.inp/x"))));
    port.errors.clear();
    window->meTestClick();
    ASSERT_EQ(port.errors.size(), 1);
    EXPECT_EQ(port.errors.first(), QStringLiteral(u"Le fichier «\u00a0%1\u00a0» ne peut pas être enregistré\u00a0: ce nom est celui d'un dossier.")
                                       .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("devtest.inp")))));
    EXPECT_TRUE(shownInput.isEmpty());
    ASSERT_TRUE(QDir(QDir(folder).filePath(QStringLiteral("devtest.inp"))).removeRecursively());

    window->meTestClick();
    SetSBEMExecWindow(nullptr);
    EXPECT_EQ(shownInput, QDir(ProjectWorkFolder(QString(), QStringLiteral("SBEM"))).filePath(QStringLiteral("devtest.inp")));
    EXPECT_TRUE(QFileInfo::exists(shownInput));
    EXPECT_FALSE(shownInput.startsWith(ProgramDir()));
    SetUserDataDir(previousData);
}

namespace {

// The main window over the program's dictionary, its messages shown as the
// program shows them: the test reads each message box and clicks it away.
class MainWindowMessageTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UseRealDictionary();
        window = std::make_unique<TfmMain>(Module());
    }
    void TearDown() override
    {
        window.reset();
        ShellTest::TearDown();
    }

    struct TBoxSeen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    // Runs the action and answers the message box it opens with its button.
    // A box still open after some seconds is closed and the test fails: it
    // never waits for a click that no one gives.
    std::vector<TBoxSeen> AnswerBoxesOf(const std::function<void()>& action)
    {
        std::vector<TBoxSeen> seen;
        int ticks = 0;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.push_back({box->windowTitle(), box->text(), box->icon()});
                if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
                    box->grab().save(grabs + QStringLiteral("/message-%1.png").arg(Module().Translator().Language()));
                box->buttons().first()->click();
            } else if (modal && ++ticks > 500) {
                ADD_FAILURE() << "a modal window other than a message box stayed open";
                modal->close();
            }
        });
        answer.start();
        action();
        answer.stop();
        return seen;
    }

    std::unique_ptr<TfmMain> window;
};

} // namespace

// A command that fails without a message of its own: the box says so in the
// language chosen in the menu, not in English.
TEST_F(MainWindowMessageTest, FailureWithoutMessageIsToldInTheChosenLanguage)
{
    const struct {
        int language;
        const char* text;
    } cases[] = {{0, "Une erreur inconnue s'est produite."}, {1, "Ein unbekannter Fehler ist aufgetreten."}};
    for (const auto& c : cases) {
        window->meOptionsLang[static_cast<size_t>(c.language)]->trigger();
        const auto seen = AnswerBoxesOf([this] { window->RunCommand([] { throw 42; }); });
        ASSERT_EQ(seen.size(), 1u) << c.language;
        EXPECT_EQ(seen.front().text, QString::fromUtf8(c.text));
        EXPECT_EQ(seen.front().icon, QMessageBox::Critical);
        EXPECT_EQ(seen.front().title, QApplication::applicationName());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// An Italian copy of the sample house that holds declared degree days no
// place in Italy has: opened with its window, the report option of the
// Relazione tecnica chosen in the menu, its pages viewed one by one with a
// stop in each field and the language switched three times, it holds what
// its file holds; opening another project asks nothing.
TEST_F(MainWindowLanguageTest, ViewingThePagesAndSwitchingTheLanguageChangeNothing)
{
    RegisterEditorClasses();
    RegisterBuildingEditors();
    TfmElement::InstallEditorFactory(Module());
    InstallProgramWindows(Module());
    // The Italian municipalities, as the program loads them at its start.
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/comuni.csv")), File(QStringLiteral("comuni.csv"))));
    ASSERT_TRUE(Module().LoadItalianTowns());
    QByteArray text = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    for (const auto& [from, to] : {std::pair<QByteArray, QByteArray>{"NormForCalculus  = 0\r\n", "NormForCalculus  = 5\r\n"},
                                   {"Station          = Lausanne\r\n", "Station          = Milano\r\n"},
                                   {"UNIGradi         = \r\n", "UNIGradi         = -500\r\n"}}) {
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
    }
    const QString casa = File(QStringLiteral("CasaGG.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(casa, text));
    const QString other = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), other));

    window->meOptionsLang[1]->trigger();
    window->show();
    window->OpenFile(casa);
    TElemBuilding* building = Module().ProjectBuilding();
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(building->CalcType(), 5);
    auto* editor = dynamic_cast<TfmBuilding*>(building->Editor());
    ASSERT_NE(editor, nullptr);
    if (window->meOptions__RapportEItalie->isChecked())
        window->meOptions__RapportEItalie->trigger();
    window->meOptions__RapportEItalie->trigger();
    ASSERT_TRUE(Module().Options().RapportEItalie);
    editor->show();
    editor->activateWindow();
    QApplication::processEvents();
    EXPECT_FALSE(building->IsTreeModified()) << "at opening";

    auto* pages = editor->findChild<QTabWidget*>(QStringLiteral("PGRelazione"));
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(editor->pcInfo->isTabVisible(editor->pcInfo->indexOf(editor->ts__Legge10)));
    editor->pcInfo->setCurrentWidget(editor->ts__Legge10);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* w : pages->widget(page)->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && w->isVisible()) {
                w->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
            }
        EXPECT_FALSE(building->IsTreeModified()) << "page " << page;
    }
    for (int language : {3, 0, 1}) {
        window->meOptionsLang[static_cast<size_t>(language)]->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(building->IsTreeModified()) << "after the switch to " << language;
    }
    EXPECT_EQ(building->GetUNIGradi(), QStringLiteral("-500"));

    port.asked.clear();
    port.saveAnswer = IShellPort::anCancel;
    window->OpenFile(other);
    EXPECT_TRUE(port.asked.isEmpty()) << port.asked.join(u'|').toStdString();
    EXPECT_EQ(Module().ProjectFileName(), other);
}
