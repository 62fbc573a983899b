// Every editor and library window of the sample house, opened at its size in
// each of the four languages with the real dictionary, read as a user reads
// it: the shared window audit lists what is not in the language, cut, out of
// sight or a marker shown as a value.
#include "ui_sample_fixture.h"
#include "ui_person.h"

#include "WindowAudit.h"

#include "editors/ufmEditMaterials.h"
#include "editors/ufmGlazings.h"
#include "libraries/uGlazings.h"
#include "editors/ufmMatComposite.h"
#include "editors/ufmMaterialSearch.h"
#include "editors/ufmMaterials.h"
#include "editors/ufmMaterialsResult.h"
#include "editors/ufmMeteos.h"
#include "editors/ufmSearchGlazing.h"
#include "editors/ufmTrash.h"
#include "editors/uNumericEdit.h"
#include "editors/ufmItemWindow.h"
#include "editors/ufmSysHotWater.h"
#include "editors/ufmZoneHeated.h"
#include "model/uElemBuilding.h"
#include "sbem/uSBEMLists.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemWindow.h"
#include "envelope/uElemEnveloppe.h"
#include "sbem/uSBEMData.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemIsolatedWall.h"
#include "systems/uElemItemPartSurf.h"
#include "systems/uElemItemStoreBox.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"
#include "reports/uMinergieWorkbook.h"
#include "reports/udmReportItaly.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uImportMarks.h"
#include "uModels.h"
#include "uProgramDir.h"
#include "uPropertyCaption.h"
#include "uNormTables.h"
#include "uMemTable.h"
#include "model/ui/uGuiTranslater.h"
#include "shell/ui/ufmMain.h"
#include "uTranslater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QLabel>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QToolButton>

#include <functional>

namespace {

const char* const kLanguages[] = {"fr", "de", "en", "it"};

// Texts that read the same in every language: unit symbols and names of
// methods and products.
testsupport::TAuditOptions Options()
{
    testsupport::TAuditOptions o;
    // Unit symbols beside their fields, and symbols of physics.
    for (const char* unit : {"[m]", "[m²]", "[m³]", "[°]", "[°C]", "[%]", "[-]", "[W]", "[kW]", "[W/m]", "[W/K]",
                             "[W/(m·K)]", "[W/m²]", "[kWh/m²]", "[MJ/m²]", "[m²K/W]", "[kJ/(m²·K)]", "[1/h]", "[lm/W]", "[lx]",
                             "[W/(l/s)]", "[l/(s·m²)]", "[m³/h]", "[m³/(h·m²)]"})
        o.allowedTexts << QString::fromUtf8(unit);
    for (const char* symbol : {"Cm", "Cm1", "Cm2", "Cm [kJ/(m²·K)]", "Rse", "Rsi", "n50", "Va4", "Vx", "e", "f"})
        o.allowedTexts << QString::fromUtf8(symbol);
    // Labels that show data (a station's region and site, the chosen
    // material), and filter captions made of a dictionary text and a sign.
    o.allowedObjects << QStringLiteral("laClimRegion") << QStringLiteral("laSituation")
                     << QStringLiteral("laMatName") << QStringLiteral("laConductivityLT")
                     << QStringLiteral("laMu_MinGT")
                     // postal codes are codes, not figures to line up
                     << QStringLiteral("edBatPostalCode") << QStringLiteral("edMaitrePostalCode")
                     << QStringLiteral("edBureauPostalCode")
                     // why the HVAC system's figure or fuel cannot reach the
                     // engine: dictionary sentences around the system's figures
                     // and names
                     << QStringLiteral("laHeatSSEFFRefusal") << QStringLiteral("laCoolSSEERRefusal")
                     << QStringLiteral("laFuelRefusal");
    // Under SBEM the storeys' area is the zone's floor area, not SIA 416's.
    o.otherHintKeys.insert(QStringLiteral("Levels_hint"), QStringLiteral("manual_LevelsSBEM_hint"));
    return o;
}

} // namespace

class WindowLanguagesTest : public SampleEditorsTest {
protected:
    void Audit(QWidget* window, const QString& what, QStringList& findings)
    {
        window->show();
        QApplication::processEvents();
        // HELVORA_GRAB_DIR=folder keeps a picture of each window as it opens.
        if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty()) {
            QString name = what;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("-"));
            window->grab().save(grabs + u'/' + name + QStringLiteral(".png"));
            if (auto* pages = window->findChild<QTabWidget*>()) {
                const int was = pages->currentIndex();
                for (int i = 0; i < pages->count(); ++i) {
                    if (i == was || !pages->isTabVisible(i))
                        continue;
                    pages->setCurrentIndex(i);
                    QApplication::processEvents();
                    window->grab().save(grabs + u'/' + name + u'-' + QString::number(i) + QStringLiteral(".png"));
                }
                pages->setCurrentIndex(was);
                QApplication::processEvents();
            }
        }
        testsupport::TAuditOptions options = Options();
        // An editor's title is the path of the element's names: the user's
        // data, whatever language the names were given in.
        if (qobject_cast<TfmElement*>(window))
            options.allowedTexts << window->windowTitle();
        for (const QString& f : testsupport::AuditWindow(window, Module().Translator(), options))
            findings << what + QStringLiteral(": ") + f;
    }

    QString Prefix(int language, int calcType) const
    {
        return QLatin1String(kLanguages[language]) + u'/' + QString::number(calcType);
    }
};

TEST_F(WindowLanguagesTest, EveryEditorReadsRightInEachLanguageAndCalculationType)
{
    QStringList findings;
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        // SIA 380/1, its justification, and the UK method where editors differ.
        for (int calcType : {0, 1, 6}) {
            Module().SetCalcType(calcType);
            for (TElementType kind : kEditedKinds) {
                TElement* e = Open(kind);
                ASSERT_NE(e, nullptr);
                auto* form = dynamic_cast<QWidget*>(e->Editor());
                ASSERT_NE(form, nullptr);
                Audit(form, Prefix(language, calcType) + u' ' + QLatin1String(ElementInfo(kind).Keyword), findings);
                form->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n" << findings.join(u'\n').toStdString();
}

// The storeys of the zone as the window opens, in German, under SIA 380/1
// and the Italian method (the UK method computes no volume per storey): the
// net volume of each storey (the last column,
// its figures to the right) lies within the part of the window a user sees,
// on any screen the window checks run on.
TEST_F(WindowLanguagesTest, TheStoreysVolumesLieWithinTheVisiblePartOfTheWindow)
{
    Module().Translator().SetLanguage(1);
    for (int calcType : {0, 5}) {
        SCOPED_TRACE(calcType);
        Module().SetCalcType(calcType);
        TElement* zone = Open(eltElemZoneHeated);
        ASSERT_NE(zone, nullptr);
        auto* form = dynamic_cast<TfmZoneHeated*>(zone->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        form->pcInfo->setCurrentWidget(form->ts__VolumeSurface);
        QApplication::processEvents();

        QTableView* grid = form->gr__Levels;
        QWidget* cells = grid->viewport();
        // What the window shows of the grid's cells: their area cut by every
        // widget around it.
        QRect seen(cells->mapTo(form, QPoint(0, 0)), cells->size());
        for (QWidget* p = cells->parentWidget(); p && p != form; p = p->parentWidget())
            seen &= QRect(p->mapTo(form, QPoint(0, 0)), p->size());
        seen &= form->rect();

        const QAbstractItemModel* model = grid->model();
        const int volume = model->columnCount() - 1;
        EXPECT_TRUE(model->headerData(volume, Qt::Horizontal).toString().startsWith(QStringLiteral("Nettovolumen")));
        ASSERT_GE(model->rowCount(), 2);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, volume);
            const QString figure = index.data(Qt::DisplayRole).toString();
            ASSERT_FALSE(figure.isEmpty()) << row;
            ASSERT_TRUE(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight) << row;
            const QRect cell = grid->visualRect(index);
            const int width = grid->fontMetrics().horizontalAdvance(figure) + 6;
            const QRect shown(cells->mapTo(form, QPoint(cell.right() - width, cell.top())), QSize(width, cell.height()));
            EXPECT_TRUE(seen.contains(shown))
                << row << ": \"" << figure.toStdString() << "\" at " << shown.x() << "," << shown.y() << " "
                << shown.width() << "x" << shown.height() << ", the window shows " << seen.x() << "," << seen.y()
                << " " << seen.width() << "x" << seen.height();
        }
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowLanguagesTest, EveryLibraryWindowReadsRightInEachLanguage)
{
    auto* wall = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvWalls));
    ASSERT_NE(wall, nullptr);
    QStringList findings;
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        const QString lang = QLatin1String(kLanguages[language]);
        // Each window that stores entries also while a new one is entered:
        // its Ok and Cancel then in view.
        {
            TfmMaterials materials(Module().Materials());
            Audit(&materials, lang + QStringLiteral(" materials"), findings);
            materials.bb__Add->click();
            Audit(&materials, lang + QStringLiteral(" new material"), findings);
            materials.bb__Cancel->click();
        }
        for (bool composite : {true, false}) {
            TfmMatComposite composites(Module().Materials());
            composites.SetCompositeMode(composite);
            const QString what = composite ? QStringLiteral(" composite") : QStringLiteral(" my-wall");
            Audit(&composites, lang + what + u's', findings);
            composites.bb__Add->click();
            Audit(&composites, lang + QStringLiteral(" new") + what, findings);
            composites.bb__Cancel->click();
        }
        {
            TfmGlazings glazings(Module().Glazings());
            Audit(&glazings, lang + QStringLiteral(" glazings"), findings);
            glazings.bb__Add->click();
            Audit(&glazings, lang + QStringLiteral(" new glazing"), findings);
            glazings.bb__Cancel->click();
        }
        {
            TfmMeteos meteos(Module().Meteos());
            Audit(&meteos, lang + QStringLiteral(" climate"), findings);
        }
        {
            TfmMaterialSearch search(&Module().Materials());
            Audit(&search, lang + QStringLiteral(" material search"), findings);
        }
        {
            TWallLayersEditor layers(wall);
            Audit(&layers.form, lang + QStringLiteral(" wall layers"), findings);
        }
    }
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n" << findings.join(u'\n').toStdString();
}

// The user's composite that the open project serves with other layers: the
// composite window shows the user's layers, and says in each language that
// the project calculates with its own; a composite, a material or a glazing
// only the project gives, put in place, is said to be the project's.
TEST_F(WindowLanguagesTest, ProjectsEntriesAreMarkedInTheLibraryWindowsInEachLanguage)
{
    TMaterialList& library = Module().Materials();
    TMaterial* brick = library.FindMaterial(QStringLiteral("{F33B6F06-8D2A-5DBE-A4E3-F6E937D7FFE7}"));
    TMaterial* eps = library.FindMaterial(QStringLiteral("{541435B0-2817-5AE3-BDED-3A301F4B0CFC}"));
    ASSERT_TRUE(brick && eps);
    TMemTable layers;
    layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
    layers.setRowObject(layers.appendRow({Variant(17.5)}), brick);
    layers.setRowObject(layers.appendRow({Variant(16.0)}), eps);
    TMaterial* composite = nullptr;
    ASSERT_NE(library.StoreUserComposite(QStringLiteral("Mur de l'atelier"), QString(), true, composite, layers,
                                         &Module().MaterialTable()),
              nullptr);
    TBlockReader reader({QStringLiteral("  BEGIN ") + composite->uqID, QStringLiteral("    IsComposite=1"),
                         QStringLiteral("    UqNameList=") + brick->uqID + u',' + eps->uqID,
                         QStringLiteral("    Thickness=0.175,0.08"), QStringLiteral("  END"),
                         // and a composite of its own whose layers it does not give whole
                         QStringLiteral("  BEGIN {7E57C0DE-0000-4000-8000-0000000000PC}"),
                         QStringLiteral("    GroupName=_Composite"), QStringLiteral("    display-fr=Mur du projet"),
                         QStringLiteral("    IsComposite=1"), QStringLiteral("    UqNameList=") + brick->uqID,
                         QStringLiteral("    Thickness=abc"), QStringLiteral("  END"),
                         // and a material of its own with a value it does not give readable
                         QStringLiteral("  BEGIN {7E57C0DE-0000-4000-8000-0000000000PM}"),
                         QStringLiteral("    GroupName=_Min_Ins"), QStringLiteral("    display-fr=Laine du projet"),
                         QStringLiteral("    IsComposite=0"), QStringLiteral("    Density=abc"),
                         QStringLiteral("    Conductivity=0.035"), QStringLiteral("    Mu_Min=1"),
                         QStringLiteral("    Mu_Max=1"), QStringLiteral("  END"), QStringLiteral("END")},
                        2, QStringLiteral("Atelier.bld"));
    library.ReadBlock(reader, &Module().MaterialTable());
    ASSERT_TRUE(library.HoldsProjectLayers(composite));
    TMaterial* projects = library.FindMaterial(QStringLiteral("{7E57C0DE-0000-4000-8000-0000000000PC}"));
    ASSERT_TRUE(projects && projects->HoldsUnreadValue);
    TMaterial* wool = library.FindMaterial(QStringLiteral("{7E57C0DE-0000-4000-8000-0000000000PM}"));
    ASSERT_TRUE(wool && wool->HoldsUnreadValue);
    TBlockReader glazingBlock({QStringLiteral("  BEGIN {7E57C0DE-0000-4000-8000-0000000000PG}"),
                               QStringLiteral("    display-fr=Vitrage du projet"), QStringLiteral("    Kie=abc"),
                               QStringLiteral("    Gg=0.6"), QStringLiteral("  END"), QStringLiteral("END")},
                              2, QStringLiteral("Atelier.bld"));
    Module().Glazings().ReadBlock(glazingBlock, nullptr);
    TGlazing* glass = Module().Glazings().FindGlazing(QStringLiteral("{7E57C0DE-0000-4000-8000-0000000000PG}"));
    ASSERT_TRUE(glass && glass->HoldsUnreadValue);
    QStringList findings;
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        const QString lang = QLatin1String(kLanguages[language]);
        // The window as it opens on the entry, its note in view as the
        // dictionary gives it.
        const auto look = [&](QWidget* window, const QLabel* note, const char* what, const char* key) {
            Audit(window, lang + u' ' + QLatin1String(what), findings);
            GrabScreen(lang + u'-' + QString::fromLatin1(what).replace(u' ', u'-'));
            EXPECT_TRUE(note->isVisible()) << what;
            EXPECT_EQ(note->text(), Module().TranslateKey(QLatin1String(key), QStringLiteral("?"))) << what;
        };
        TfmMatComposite form(library);
        form.SetCompositeMode(true);
        form.LocateMaterial(composite);
        look(&form, form.la__ProjectLayers, "composite served by the project", "ProjectLayers");
        ASSERT_EQ(form.LayerCount(), 2);
        EXPECT_DOUBLE_EQ(form.LayerThickness(1), 16);
        form.LocateMaterial(projects);
        look(&form, form.la__ProjectEntry, "composite of the project", "ProjectEntry");
        TfmMaterials materials(library);
        materials.LocateMaterial(wool);
        look(&materials, materials.la__ProjectMaterial, "material of the project", "ProjectMaterial");
        TfmGlazings glazings(Module().Glazings());
        glazings.LocateGlazing(glass);
        look(&glazings, glazings.la__ProjectGlazing, "glazing of the project", "ProjectGlazing");
    }
    Module().Translator().SetLanguage(0);
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n" << findings.join(u'\n').toStdString();
}

// A merged file's wall and glazing kept apart from the open project's are
// named in every list with the file they came from, in each language; the
// open project's stay as they are.
TEST_F(WindowLanguagesTest, EntriesKeptApartSayInTheListsWhereTheyCameFrom)
{
    TMaterialList& library = Module().Materials();
    TMaterial* brick = library.FindMaterial(QStringLiteral("{F33B6F06-8D2A-5DBE-A4E3-F6E937D7FFE7}"));
    TMaterial* eps = library.FindMaterial(QStringLiteral("{541435B0-2817-5AE3-BDED-3A301F4B0CFC}"));
    ASSERT_TRUE(brick && eps);
    TMemTable layers;
    layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
    layers.setRowObject(layers.appendRow({Variant(17.5)}), brick);
    layers.setRowObject(layers.appendRow({Variant(16.0)}), eps);
    TMaterial* wall = nullptr;
    ASSERT_NE(library.StoreUserComposite(QStringLiteral("Mur de l'atelier"), QString(), true, wall, layers,
                                         &Module().MaterialTable()),
              nullptr);
    wall->names[1] = QStringLiteral("Werkstattwand");
    // The open project's glazing, its U put in place.
    const QString glass = QStringLiteral("{7E57C0DE-0000-4000-8000-0000000000AG}");
    const auto glazingLines = [&](const char* u) {
        return QStringList{QStringLiteral("  BEGIN ") + glass, QStringLiteral("    display-fr=Vitrage de l'atelier"),
                           QStringLiteral("    display-de=Werkstattglas"), QStringLiteral("    Kie=") + QLatin1String(u),
                           QStringLiteral("    Gg=0.6"), QStringLiteral("  END"), QStringLiteral("END")};
    };
    TBlockReader open(glazingLines("abc"), 2, QStringLiteral("Atelier.bld"));
    Module().Glazings().ReadBlock(open, nullptr);
    // The merged file gives both otherwise.
    library.BeginProjectRead(true, {wall->uqID});
    Module().Glazings().BeginProjectRead(true, {glass});
    TBlockReader materials({QStringLiteral("  BEGIN ") + wall->uqID, QStringLiteral("    GroupName=_Composite"),
                            QStringLiteral("    display-fr=Mur de l'atelier"), QStringLiteral("    display-de=Werkstattwand"),
                            QStringLiteral("    IsComposite=1"), QStringLiteral("    UqNameList=") + brick->uqID + u',' + eps->uqID,
                            QStringLiteral("    Thickness=0.175,0.08"), QStringLiteral("  END"), QStringLiteral("END")},
                           2, File(QStringLiteral("Bureau 2.bld")));
    library.ReadBlock(materials, &Module().MaterialTable());
    TBlockReader glazings(glazingLines("1.1"), 2, File(QStringLiteral("Bureau 2.bld")));
    Module().Glazings().ReadBlock(glazings, nullptr);
    library.EndProjectRead(true, &Module().MaterialTable());
    Module().Glazings().EndProjectRead(true);
    ASSERT_EQ(library.RenamedOnRead().size(), 1);
    ASSERT_EQ(Module().Glazings().RenamedOnRead().size(), 1);

    QStringList findings;
    for (int language : {0, 1}) {
        Module().Translator().SetLanguage(language);
        const QString lang = QLatin1String(kLanguages[language]);
        const QString wallName = language == 0 ? QStringLiteral("Mur de l'atelier") : QStringLiteral("Werkstattwand");
        const QString glassName = language == 0 ? QStringLiteral("Vitrage de l'atelier") : QStringLiteral("Werkstattglas");
        // The names as the list shows them in its column, cut to its width
        // on a screen that gives the window its room (a laptop's 1366 x 768).
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        const bool shown = room.width() >= 1366 && room.height() >= 768;
        const auto listed = [shown](const QTableWidget* grid, int column) {
            QStringList names;
            const int width = grid->columnWidth(column) - 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 2;
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QString text = grid->item(r, column)->text();
                names << (shown ? grid->fontMetrics().elidedText(text, grid->textElideMode(), width) : text);
            }
            return names;
        };
        TfmMatComposite form(library);
        form.SetCompositeMode(true);
        form.LocateMaterial(library.FindMaterial(library.RenamedOnRead().begin().value()));
        Audit(&form, lang + QStringLiteral(" composites kept apart"), findings);
        GrabScreen(lang + QStringLiteral("-composites-kept-apart"));
        const QStringList walls = listed(form.grWalls, 0);
        EXPECT_TRUE(walls.contains(wallName)) << walls.join(u'\n').toStdString();
        // The one kept apart shows the file it came from, however cut.
        EXPECT_EQ(walls.filter(QStringLiteral("Bureau 2.bld)")).size(), 1) << walls.join(u'\n').toStdString();
        EXPECT_TRUE(walls.filter(QStringLiteral("Bureau 2.bld)")).value(0).startsWith(wallName.left(5)))
            << walls.join(u'\n').toStdString();
        EXPECT_EQ(form.edName->text(), wallName + QStringLiteral(" (Bureau 2.bld)"));

        TfmGlazings window(Module().Glazings());
        window.LocateGlazing(Module().Glazings().FindGlazing(Module().Glazings().RenamedOnRead().begin().value()));
        Audit(&window, lang + QStringLiteral(" glazings kept apart"), findings);
        GrabScreen(lang + QStringLiteral("-glazings-kept-apart"));
        const QStringList names = listed(window.grGlazings, 1);
        EXPECT_TRUE(names.contains(glassName)) << names.join(u'\n').toStdString();
        EXPECT_EQ(names.filter(QStringLiteral("Bureau 2.bld)")).size(), 1) << names.join(u'\n').toStdString();
    }
    Module().Translator().SetLanguage(0);
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n" << findings.join(u'\n').toStdString();
}

TEST_F(WindowLanguagesTest, AnElementsAreaIsLabelledAsItsArea)
{
    // The energy reference area belongs to zones; a wall or a collector shows
    // its own area, a window or a door the area of one of its identical
    // elements beside the total.
    Module().Translator().SetLanguage(1);
    struct Label {
        TElementType kind;
        const char* name;
        const char* text;
    };
    const Label labels[] = {{eltElemEnvWalls, "la__SurfaceArea", "Fläche [m²]"},
                            {eltElemItemWinColl, "la__ElementArea", "Fläche [m²]"},
                            {eltElemItemWindow, "la__AreaPerElement", "Fläche pro Element [m²]"},
                            {eltElemItemWindow, "la__TotalArea", "Gesamtfläche [m²]"},
                            {eltElemItemWindow, "la__UxbxareaTotal", "U-Wert x b x Gesamtfläche [W/K]"},
                            {eltElemItemDoor, "la__AreaPerElement", "Fläche pro Element [m²]"},
                            {eltElemItemDoor, "la__UxbxareaPerElement", "U-Wert x b x Fläche pro Element [W/K]"}};
    for (const Label& l : labels) {
        SCOPED_TRACE(l.name);
        TElement* e = Open(l.kind);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<QWidget*>(e->Editor());
        ASSERT_NE(form, nullptr);
        auto* label = form->findChild<QLabel*>(QLatin1String(l.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The list of bridge types explains each type as its label does, in the
// window's language: the same meanings as the proof forms print.
TEST_F(WindowLanguagesTest, BridgeTypeListExplainsTheTypesInTheLanguage)
{
    Module().SetCalcType(1);
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        QString hint;
        bool rtf = false;
        Module().Translator().Lookup(QStringLiteral("Type_ThermalBriges_hint"), QString(), hint, rtf, QString());
        ASSERT_TRUE(hint.contains(QStringLiteral(" 5:")) || hint.contains(QStringLiteral(u" 5\u00a0:")));
        for (TElementType kind : {eltElemEnvWalls, eltElemItemThermLin, eltElemItemPartSurf}) {
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + ElementInfo(kind).Keyword);
            TElement* e = Open(kind);
            ASSERT_NE(e, nullptr);
            auto* form = dynamic_cast<QWidget*>(e->Editor());
            ASSERT_NE(form, nullptr);
            auto* label = form->findChild<QLabel*>(QStringLiteral("la__Type_ThermalBriges"));
            auto* types = form->findChild<QComboBox*>(QStringLiteral("cbType_ThermalBriges"));
            ASSERT_NE(label, nullptr);
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(label->toolTip(), hint);
            EXPECT_EQ(types->toolTip(), hint);
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    Module().Translator().SetLanguage(0);
}

TEST_F(WindowLanguagesTest, TheBuildingEditorReadsRightUnderEveryCalculationType)
{
    // Each type shows its own pages (the Minergie-P weather under type 3).
    QStringList findings;
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        for (int calcType = 0; calcType <= 6; ++calcType) {
            Module().SetCalcType(calcType);
            // The Italian technical report (the decree's own form) is read
            // on its own; here the pages every user of the type meets.
            Module().Options().RapportEItalie = false;
            building->OpenEditor();
            auto* form = dynamic_cast<TfmBuilding*>(building->Editor());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->pcInfo->isTabVisible(form->pcInfo->indexOf(form->ts__MinergieP)), calcType == 3);
            Audit(form, Prefix(language, calcType) + QStringLiteral(" building"), findings);
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n" << findings.join(u'\n').toStdString();

    // The weather of the two design days says what each value is.
    Module().Translator().SetLanguage(1);
    Module().SetCalcType(3);
    building->OpenEditor();
    auto* form = dynamic_cast<TfmBuilding*>(building->Editor());
    ASSERT_NE(form, nullptr);
    for (const auto& [name, text] : {std::pair{"la__MinPDayA", "Auslegungstag A"},
                                     std::pair{"la__MinPTaMin", "Minimale Aussentemperatur Ta [°C]"},
                                     std::pair{"la__MinPINorth", "Einstrahlung Nord [W/m²]"},
                                     std::pair{"la__MinPIHor", "Einstrahlung horizontal [W/m²]"}}) {
        auto* label = form->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
    }
}

// An editor left open while the user switches the language takes the room
// the new captions need: nothing of it is cut (German captions are longer).
TEST_F(WindowLanguagesTest, AnOpenEditorReadsWholeAfterTheLanguageIsSwitched)
{
    QStringList findings;
    Module().SetCalcType(1);
    for (TElementType kind : {eltElemBuilding, eltElemZoneHeated, eltElemItemWindow}) {
        Module().Translator().SetLanguage(0);
        TElement* e = Open(kind);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<QWidget*>(e->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        // As the language menu does it for each open window.
        Module().Translator().SetLanguage(1);
        TGuiTranslater(Module().Translator()).TranslateForm(form);
        QApplication::processEvents();
        Audit(form, QStringLiteral("fr>de ") + QLatin1String(ElementInfo(kind).Keyword), findings);
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n" << findings.join(u'\n').toStdString();
}

TEST_F(WindowLanguagesTest, TheGlazingSearchAndTheLayerResultsReadRightInEachLanguage)
{
    auto* wall = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvWalls));
    ASSERT_NE(wall, nullptr);
    QStringList findings;
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        const QString lang = QLatin1String(kLanguages[language]);
        {
            TfmSearchGlazing search;
            TGuiTranslater(Module().Translator()).TranslateForm(&search);
            search.Prepare(Module().Glazings(), nullptr, 0);
            Audit(&search, lang + QStringLiteral(" glazing search"), findings);
        }
        {
            TWallLayersEditor layers(wall);
            bool risk = false;
            layers.form.FillResultTables(&layers.form.kbmResultU, nullptr, risk);
            ASSERT_GT(layers.form.kbmResultU.rowCount(), 2);
            TfmMaterialsResult results;
            TGuiTranslater(Module().Translator()).TranslateForm(&results);
            results.ShowTable(layers.form.kbmResultU);
            Audit(&results, lang + QStringLiteral(" layer results"), findings);
        }
    }
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n" << findings.join(u'\n').toStdString();

    // German heads and the library's "other norms" in the language.
    Module().Translator().SetLanguage(1);
    TfmSearchGlazing search;
    TGuiTranslater(Module().Translator()).TranslateForm(&search);
    search.Prepare(Module().Glazings(), nullptr, 0);
    QStringList heads;
    for (int c = 0; c < search.grInfo->columnCount(); ++c)
        heads << search.grInfo->horizontalHeaderItem(c)->text();
    EXPECT_EQ(heads.mid(0, 2), (QStringList{QStringLiteral("Hersteller"), QStringLiteral("Name")}));
    EXPECT_EQ(heads.at(TfmSearchGlazing::colTGLZ1), QStringLiteral("Verglasung"));
    QStringList norms;
    for (int r = 0; r < search.grInfo->rowCount(); ++r)
        norms << search.grInfo->item(r, TfmSearchGlazing::colNorme)->text();
    EXPECT_FALSE(norms.contains(QStringLiteral("autre")));
    EXPECT_TRUE(norms.contains(QStringLiteral("Andere Normen")));
}

TEST_F(WindowLanguagesTest, ThermalBridgeTypesSayWhatTheyAreInTheLanguage)
{
    Module().SetCalcType(0);
    Module().Translator().SetLanguage(1);
    TElement* bridge = Open(eltElemItemThermLin);
    ASSERT_NE(bridge, nullptr);
    auto* form = dynamic_cast<QWidget*>(bridge->Editor());
    auto* combo = form->findChild<QComboBox*>(QStringLiteral("cbType_ThermalBriges"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8("1 – Balkonplatte, Vordach"));
    EXPECT_EQ(combo->itemText(4), QString::fromUtf8("5 – Fenster an Wand (Leibung, Brüstung, Sturz)"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(combo->itemData(i).toInt(), i + 1) << "the type stored stays its number";
    // A change of language through the menu retranslates the open window.
    Module().Translator().SetLanguage(0);
    TGuiTranslater(Module().Translator()).TranslateForm(form);
    EXPECT_EQ(combo->itemText(2), QString::fromUtf8("3 – arête (faîte, corniche, socle)"));
}

TEST_F(WindowLanguagesTest, LibraryWindowsOpenWhereTheyWereLeft)
{
    const auto check = [](auto makeWindow) {
        const QSize size(1111, 666);
        {
            auto window = makeWindow();
            EXPECT_NE(window->size(), size);
            window->show();
            window->resize(size);
            QApplication::processEvents();
            window->accept();   // the close button
        }
        auto again = makeWindow();
        EXPECT_EQ(again->size(), size);
    };
    check([this] { return std::make_unique<TfmGlazings>(Module().Glazings()); });
    check([this] { return std::make_unique<TfmMaterials>(Module().Materials()); });
    check([this] { return std::make_unique<TfmMatComposite>(Module().Materials()); });
}

// The HVAC window in the user's language: the choice of each seasonal
// figure, none chosen in a greyed list, the chiller power classes and the
// ECA state "none" in the program's own words; the UK method's names stay.
TEST_F(WindowLanguagesTest, HVACWindowSaysItsChoicesInTheLanguage)
{
    const struct {
        int language;
        const char *computed, *entered, *none, *power, *eca;
    } cases[] = {
        {0, "Valeur calculée", "Valeur saisie", "(aucun)", "Jusqu'à 100\u00a0kW", "aucune"},
        {1, "Berechneter Wert", "Eigener Wert", "(keines)", "Bis 100\u00a0kW", "keine"},
        {2, "Computed value", "Value entered", "(none)", "Up to 100kW", "none"},
        {3, "Valore calcolato", "Valore inserito", "(nessuno)", "Fino a 100\u00a0kW", "nessuna"},
    };
    for (const auto& c : cases) {
        Module().Translator().SetLanguage(c.language);
        SCOPED_TRACE(kLanguages[c.language]);
        Module().SetCalcType(6);
        TElement* element = Open(eltElemSysHVAC);
        ASSERT_NE(element, nullptr);
        auto* form = dynamic_cast<TfmSysHVAC*>(element->Editor());
        auto* hvac = dynamic_cast<TElemSysHVAC*>(element);
        ASSERT_TRUE(form && hvac);
        for (QRadioButton* r : {form->rg__SBEMHSSSEFFDefault, form->rg__SBEMCoolSEERDefault})
            EXPECT_EQ(r->text(), QString::fromUtf8(c.computed));
        for (QRadioButton* r : {form->rg__SBEMHSSSEFFIntro, form->rg__SBEMCoolSEERIntro, form->rg__SBEMHVACAuxEnergyInfo})
            EXPECT_EQ(r->text(), QString::fromUtf8(c.entered));
        EXPECT_EQ(form->cbSBEMChillerPower->currentIndex(), -1);
        EXPECT_EQ(form->cbSBEMChillerPower->placeholderText(), QString::fromUtf8(c.none));
        EXPECT_EQ(form->cbSBEMECAHS->currentText(), QString::fromUtf8(c.eca));
        hvac->SetSBEMHVACType(13, false, false, false);
        hvac->SetSBEMChillerType(19, false, false, false);
        form->LoadFromElement();
        EXPECT_EQ(form->cbSBEMChillerPower->currentText(), QString::fromUtf8(c.power));
        EXPECT_EQ(form->cbSBEMChillerType->currentText(), QStringLiteral("Air cooled"));
        EXPECT_EQ(form->cbHVACTypes->currentText(), QStringLiteral("Fan coil systems"));
        hvac->SetSBEMHVACType(0, false, false, false);
        hvac->SetSBEMChillerType(0, false, false, false);
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

// The HVAC window says in the user's language why the engine cannot take a
// seasonal figure, or a fuel its heat generator does not burn, and what it
// would accept, whole in the window.
TEST_F(WindowLanguagesTest, HVACWindowSaysWhyAFigureIsRefusedInTheLanguage)
{
    const struct {
        int language;
        const char *heating, *cooling, *fuel;
    } cases[] = {
        {0, "La valeur saisie (3) dépasse le rendement de son générateur de chaleur (2.2)\u00a0: au plus 2.2.",
         "La valeur calculée vaut 0 et ne peut pas être utilisée pour un système qui refroidit\u00a0: saisissez la "
         "valeur du système.",
         "«\u00a0Grid supplied electricity\u00a0» n'est pas un combustible de «\u00a0LTHW boiler\u00a0»\u00a0: "
         "choisissez-en un dans la liste."},
        {1, "Der eingegebene Wert (3) übersteigt den Jahresnutzungsgrad seines Wärmeerzeugers (2.2): höchstens 2.2.",
         "Der berechnete Wert beträgt 0 und kann für eine Anlage, die kühlt, nicht verwendet werden: Geben Sie den "
         "Wert der Anlage ein.",
         "„Grid supplied electricity“ ist kein Brennstoff von „LTHW boiler“: Wählen Sie einen aus der Liste."},
        {2, "The value entered (3) exceeds its heat generator's seasonal efficiency (2.2): at most 2.2.",
         "The computed figure is 0 and cannot be used for a system that cools: enter the system's value.",
         "“Grid supplied electricity” is not a fuel of “LTHW boiler”: choose one from the list."},
        {3, "Il valore inserito (3) supera il rendimento del suo generatore di calore (2.2): al massimo 2.2.",
         "Il valore calcolato vale 0 e non può essere usato per un impianto che raffresca: inserire il valore "
         "dell'impianto.",
         "«Grid supplied electricity» non è un combustibile di «LTHW boiler»: sceglierne uno dall'elenco."},
    };
    for (const auto& c : cases) {
        Module().Translator().SetLanguage(c.language);
        SCOPED_TRACE(kLanguages[c.language]);
        Module().SetCalcType(6);
        TElement* element = Open(eltElemSysHVAC);
        ASSERT_NE(element, nullptr);
        auto* form = dynamic_cast<TfmSysHVAC*>(element->Editor());
        auto* hvac = dynamic_cast<TElemSysHVAC*>(element);
        ASSERT_TRUE(form && hvac);
        // A split with natural ventilation: a heat pump of 2.2, its heating
        // figure entered above it, no cooling figure.
        hvac->SetSBEMHVACType(24, false, false, false);
        hvac->SetSBEMHVACInstHeatingSource(5, false, false, false);
        hvac->SetSBEMFuel(6, false, false, false);
        hvac->SetSBEMChillerType(19, false, false, false);
        hvac->SetSBEMHSSSEFFChoice(1, false, false, false);
        hvac->SetSBEMHSSSEFF(3, false, false, false);
        form->LoadFromElement();
        // The open window makes room for the reasons.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(form->laHeatSSEFFRefusal->text(), QString::fromUtf8(c.heating));
        EXPECT_EQ(form->laCoolSSEERRefusal->text(), QString::fromUtf8(c.cooling));
        QStringList findings;
        Audit(form, QStringLiteral("hvac-refused-") + QLatin1String(kLanguages[c.language]), findings);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        EXPECT_TRUE(form->laHeatSSEFFRefusal->isVisible());
        EXPECT_FALSE(form->laFuelRefusal->isVisible()) << "a heat pump burns electricity";
        // Radiators on a boiler held with electricity: the fuel shows as held.
        hvac->SetSBEMHVACType(0, false, false, false);
        hvac->SetSBEMHVACInstHeatingSource(0, false, false, false);
        hvac->SetSBEMHSSSEFFChoice(0, false, false, false);
        form->LoadFromElement();
        QApplication::processEvents();
        EXPECT_EQ(form->cbSBEMFuel->currentData().toInt(), 6);
        EXPECT_TRUE(form->laFuelRefusal->isVisible());
        EXPECT_EQ(form->laFuelRefusal->text(), QString::fromUtf8(c.fuel));
        findings.clear();
        Audit(form, QStringLiteral("hvac-fuel-refused-") + QLatin1String(kLanguages[c.language]), findings);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

TEST_F(WindowLanguagesTest, ItalianAndUkMethodFieldsSayWhatTheyHoldInTheLanguage)
{
    const struct {
        int language;
        const char *auxEnergy, *zone, *degreeDays;
    } cases[] = {
        {1, "Eigener Wert", "Klimazone", "Gradtage"},
        {3, "Valore inserito", "Zona climatica", "Gradi giorno"},
    };
    for (const auto& c : cases) {
        Module().Translator().SetLanguage(c.language);
        SCOPED_TRACE(kLanguages[c.language]);
        // The HVAC system's own auxiliary energy is a value in kWh/m², not an efficiency.
        Module().SetCalcType(6);
        TElement* hvac = Open(eltElemSysHVAC);
        ASSERT_NE(hvac, nullptr);
        auto* form = dynamic_cast<TfmSysHVAC*>(hvac->Editor());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->rg__SBEMHVACAuxEnergyInfo->text(), QString::fromUtf8(c.auxEnergy));
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // An Italian station's climatic zone and degree days under their names.
        TfmMeteos meteos(Module().Meteos());
        for (int r = 0; r < meteos.grMeteos->rowCount(); ++r)
            if (meteos.grMeteos->item(r, 2)->text() == QStringLiteral("Milano"))
                meteos.grMeteos->setCurrentCell(r, 0);
        ASSERT_EQ(meteos.laSituation->text(), QStringLiteral("2404"));
        EXPECT_EQ(meteos.la__ClimRegion->text(), QString::fromUtf8(c.zone));
        EXPECT_EQ(meteos.la__ClimSituation->text(), QString::fromUtf8(c.degreeDays));
    }
}

TEST_F(WindowLanguagesTest, TheUkImportMessagesReadInTheLanguage)
{
    Module().Translator().SetLanguage(1);
    const QString input = File(QStringLiteral("site.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(input, "\"S\" = SMOKE-VENT\r\n  ..\r\n"));
    // The import as the program installs it, over the real dictionary.
    building->CloseEditors();
    building = nullptr;
    port.saveAnswer = IShellPort::anNo;
    Module().ImportProject(input, 0);
    building = Module().ProjectBuilding();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(port.asked.filter(QStringLiteral("Message:")),
              QStringList{QString::fromUtf8("Message: Block vom Typ [SMOKE-VENT] übersprungen: S")});
    EXPECT_EQ(port.bigMessageButtons, QStringList{QStringLiteral("OK")});
}

TEST_F(WindowLanguagesTest, UkLabelsNameWhatTheirFieldsHold)
{
    Module().SetCalcType(6);
    const char* const area[] = {"Surface [m²]", "Fläche [m²]", "Area [m²]", "Superficie [m²]"};
    const auto close = [](QWidget* form) {
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        // The panels' area is no energy reference area.
        for (TElementType kind : {eltElemSysPhotoV, eltElemSolarCaptor}) {
            auto* form = dynamic_cast<QWidget*>(Open(kind)->Editor());
            ASSERT_NE(form, nullptr);
            auto* label = form->findChild<QLabel*>(QStringLiteral("la__SurfaceArea"));
            ASSERT_NE(label, nullptr) << ElementInfo(kind).Keyword;
            EXPECT_EQ(label->text(), QString::fromUtf8(area[language]));
            close(form);
        }
        // The lighting heat-gain fraction has no unit; the construction's two
        // heat capacities are told apart.
        auto* zoneForm = dynamic_cast<QWidget*>(Open(eltElemZoneHeated)->Editor());
        ASSERT_NE(zoneForm, nullptr);
        auto* gainUnit = zoneForm->findChild<QLabel*>(QStringLiteral("laSBEMLightGainFUnit"));
        ASSERT_NE(gainUnit, nullptr);
        EXPECT_EQ(gainUnit->text(), QStringLiteral("[-]"));
        auto* era = zoneForm->findChild<QLabel*>(QStringLiteral("la__Area_B_SRE0"));
        ASSERT_NE(era, nullptr);
        if (language == 2) {
            EXPECT_TRUE(era->text().contains(QStringLiteral("ERA0"))) << era->text().toStdString();
            EXPECT_FALSE(era->text().contains(QStringLiteral("SRE0"))) << era->text().toStdString();
        }
        close(zoneForm);
        auto* wallForm = dynamic_cast<QWidget*>(Open(eltElemEnvWalls)->Editor());
        ASSERT_NE(wallForm, nullptr);
        auto* cm1 = wallForm->findChild<QLabel*>(QStringLiteral("laCm1"));
        auto* cm2 = wallForm->findChild<QLabel*>(QStringLiteral("laCm2"));
        ASSERT_TRUE(cm1 && cm2);
        EXPECT_NE(cm1->text(), cm2->text());
        close(wallForm);
    }
}

TEST_F(WindowLanguagesTest, AnSbemImportThatEndedEarlySaysSoAboveItsLog)
{
    const QString input = File(QStringLiteral("cut.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(
        input, "\"SBEM-PROJECT\" = GENERAL\r\n   ..\r\n\"zone 1\" = ZONE\r\n   AREA = 10\r\n"));
    building->CloseEditors();
    building = nullptr;
    port.saveAnswer = IShellPort::anNo;
    const struct {
        int language;
        const char* first;
        const char* logLine;
    } cases[] = {
        {2, "The file ends inside ZONE \u201czone 1\u201d: the import is incomplete", "unexpected end of file in block type [ZONE]: zone 1"},
        {1, "Die Datei endet innerhalb von ZONE \u201ezone 1\u201c: Der Import ist unvollständig", "unerwartetes Dateiende im Block vom Typ [ZONE]: zone 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Module().Translator().SetLanguage(c.language);
        port.asked.clear();
        Module().ImportProject(input, 0);
        const QStringList messages = port.asked.filter(QStringLiteral("Message:"));
        ASSERT_EQ(messages.size(), 1);
        const QString text = messages.first();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Message: ") + QString::fromUtf8(c.first))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1 GENERAL, 1 ZONE"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.logLine))) << text.toStdString();
    }
    building = Module().ProjectBuilding();
    ASSERT_NE(building, nullptr);
}

TEST_F(WindowLanguagesTest, TheMethodsOwnListEntriesComeFromTheDictionaryWithOneTextForAllLanguages)
{
    // The UK method's names stay English (the file writes them), but each one
    // is a dictionary entry whose four texts are equal. The occupancy-sensing
    // kinds, which the file writes as codes, read by their names in the
    // language; so do the program's own words that the file never holds: the
    // chiller power classes and the ECA state "none".
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    QSet<QString> sameInEveryLanguage;
    for (int r = 0; r < dictionary.rowCount(); ++r) {
        const QString ident = dictionary.asText(r, QStringLiteral("ident"));
        if (!ident.startsWith(QLatin1String("SBEM_")) || ident.startsWith(QLatin1String("SBEM_OccupancyControl_"))
            || ident.startsWith(QLatin1String("SBEM_ChillerPower_")) || ident == QLatin1String("SBEM_ECA_0"))
            continue;
        const QString fr = dictionary.asText(r, QStringLiteral("txt0"));
        bool same = true;
        for (const char* field : {"txt1", "txt2", "txt3"})
            same = same && dictionary.asText(r, QLatin1String(field)) == fr;
        EXPECT_TRUE(same) << dictionary.asText(r, QStringLiteral("ident")).toStdString();
        sameInEveryLanguage.insert(fr);
    }
    Module().Translator().SetLanguage(1);
    Module().SetCalcType(6);
    for (TElementType kind : {eltElemSysHVAC, eltElemSysHotWater, eltElemSysCHP, eltElemZoneHeated, eltElemBuilding, eltElemItemDoor, eltElemItemWindow}) {
        SCOPED_TRACE(ElementInfo(kind).Keyword);
        TElement* e = Open(kind);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<QWidget*>(e->Editor());
        ASSERT_NE(form, nullptr);
        int items = 0;
        for (const char* name : {"cbHVACTypes", "cbSBEMHVACInstHeatingSource", "cbSBEMFuel", "cbSBEMDHWGenerator",
                                 "cbSBEMCHPFuel", "cbSBEMHeatRecovery", "cbSBEMBatType", "cbSBEMActivities",
                                 "cbSBEMLightType", "cbSBEMWeather", "cbSBEMCompliance",
                                 "cbSBEMTypeDoor", "cbSBEMWindShadSys"}) {
            if (auto* combo = form->findChild<QComboBox*>(QLatin1String(name))) {
                for (int i = 0; i < combo->count(); ++i, ++items) {
                    EXPECT_TRUE(sameInEveryLanguage.contains(combo->itemText(i)))
                        << name << " " << combo->itemText(i).toStdString();
                }
            }
        }
        EXPECT_GT(items, 0);
        if (auto* occupancy = form->findChild<QComboBox*>(QStringLiteral("cbSBEMLightOccSensType"))) {
            EXPECT_EQ(occupancy->itemText(3), QStringLiteral("Automatisch ein/aus"));
        }
        // The recirculation classes are written as their number: they read in the language.
        if (auto* recirculation = form->findChild<QComboBox*>(QStringLiteral("cbSBEMRecircReduc"))) {
            EXPECT_EQ(recirculation->itemText(0), QStringLiteral("keine Umluft"));
        }
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The Italian technical report pages of the building editor at the window's
// opening size: their Italian captions stand in every language, and every
// check box reads whole without scrolling sideways.
TEST_F(WindowLanguagesTest, TheItalianReportPagesReadWholeAtTheOpeningSize)
{
    Module().SetCalcType(5);
    QStringList findings;
    for (int language : {0, 1, 3}) {
        Module().Translator().SetLanguage(language);
        TElement* e = Open(eltElemBuilding);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<TfmBuilding*>(e->Editor());
        ASSERT_NE(form, nullptr);
        auto* page = form->findChild<QWidget*>(QStringLiteral("ts__Legge10"));
        ASSERT_NE(page, nullptr);
        auto* pages = form->findChild<QTabWidget*>(QStringLiteral("pcInfo"));
        ASSERT_NE(pages, nullptr);
        ASSERT_TRUE(pages->isTabVisible(pages->indexOf(page)));
        pages->setCurrentWidget(page);
        // The report's texts are Italian in every language: what is cut or
        // missing is looked for.
        QStringList all;
        Audit(form, QLatin1String(kLanguages[language]) + QStringLiteral("-relazione"), all);
        if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty()) {
            auto* sub = form->findChild<QTabWidget*>(QStringLiteral("PGRelazione"));
            pages->setCurrentWidget(page);
            for (int i = 0; sub && i < sub->count(); ++i) {
                sub->setCurrentIndex(i);
                QApplication::processEvents();
                form->grab().save(grabs + QStringLiteral("/relazione-") + QLatin1String(kLanguages[language]) + u'-'
                                  + QString::number(i) + QStringLiteral(".png"));
            }
        }
        for (const QString& f : all)
            if (!f.contains(QLatin1String(": text: ")))
                findings << f;
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The message of a missing Minergie workbook, as the heated-zone editor
// shows it: in the language, the workbook and its folder each named with
// their own word, the workbook of the language named.
TEST_F(WindowLanguagesTest, TheMissingMinergieWorkbookIsNamedInTheLanguage)
{
    struct Case {
        int language;
        const char* text;
    };
    const QString folder = QDir::toNativeSeparators(ProgramFile(QStringLiteral("minergie")));
    for (const Case& c : {Case{0, "Le classeur Minergie «\u00a0FichieraerationFr.xls\u00a0» est introuvable. Placez-le dans le "
                                  "dossier «\u00a0%1\u00a0» ou choisissez son dossier dans les options."},
                          Case{3, "Il file Minergie «FichieraerationIt.xls» non è stato trovato. Copiarlo nella "
                                  "cartella «%1» oppure indicare nelle opzioni la cartella in cui si trova."}}) {
        SCOPED_TRACE(c.language);
        Module().Translator().SetLanguage(c.language);
        QString message;
        try {
            FindMinergieWorkbook(TMinergieFile::Ventilation, c.language);
        } catch (const EHelvora& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.text).arg(folder));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Helvora"), message);
        box.setObjectName(QStringLiteral("fmMessage"));
        box.show();
        QApplication::processEvents();
        const QStringList findings = testsupport::AuditWindow(&box, Module().Translator(), Options());
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    }
}

// The building's inventory and its trash in each language: the delete and
// restore buttons say what they do, the trash window has its title and its
// close button its own words; a zone with its elements goes to the trash
// after one question, a zone without elements without one.
TEST_F(WindowLanguagesTest, TheTrashSpeaksTheLanguageAndAsksBeforeAZoneGoes)
{
    struct Case {
        int language;
        const char *title, *close, *deleteHint, *question;
    };
    const Case cases[] = {
        {0, "Corbeille", "Fermer la fenêtre", "Mettre l'élément choisi à la corbeille",
         "Mettre la zone «\u00a0%1\u00a0» et ses %2 éléments à la corbeille\u00a0? Vous pourrez les y récupérer."},
        {1, "Papierkorb", "Fenster schliessen", "Gewähltes Element in den Papierkorb legen",
         "Die Zone „%1“ mit ihren %2 Elementen in den Papierkorb legen? Sie können sie dort wiederherstellen."},
        {2, "Recycle bin", "Close the window", "Move the selected element to the recycle bin",
         "Move the zone “%1” and its %2 elements to the recycle bin? You can recover them from there."},
        {3, "Cestino", "Chiudi la finestra", "Sposta l'elemento scelto nel cestino",
         "Spostare la zona «%1» e i suoi %2 elementi nel cestino? Sarà possibile recuperarli da lì."},
    };
    auto* zone = ElementOfKind(eltElemZoneHeated);
    ASSERT_NE(zone, nullptr);
    ASSERT_GT(zone->ChildCount(), 0);
    int elements = 0;
    const std::function<void(const TElement*)> count = [&](const TElement* parent) {
        for (const TElement* c : parent->Children()) {
            ++elements;
            count(c);
        }
    };
    count(zone);
    QStringList findings;
    for (const Case& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        building->OpenEditor();
        auto* form = dynamic_cast<TfmBuilding*>(building->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(form->sbDelete->toolTip(), QString::fromUtf8(c.deleteHint));
        EXPECT_FALSE(form->sbUndelete->toolTip().isEmpty());
        EXPECT_NE(form->sbUndelete->toolTip(), form->sbDelete->toolTip());

        // "No" keeps the zone; "Yes" moves it with its elements.
        QStringList asked;
        bool answer = false;
        TfmElementContainer::SetTrashQuestion([&](QWidget*, const QString& caption, const QString& text) {
            asked << caption + u'|' + text;
            return answer;
        });
        const auto items = form->lvElements->findItems(zone->Name(), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        form->lvElements->setCurrentItem(items.first());
        form->sbDelete->click();
        const QString question = QString::fromUtf8(c.title) + u'|'
            + QString::fromUtf8(c.question).arg(zone->Name()).arg(elements);
        EXPECT_EQ(asked, QStringList{question});
        EXPECT_TRUE(building->Children().contains(zone));
        answer = true;
        form->lvElements->setCurrentItem(form->lvElements->findItems(zone->Name(), Qt::MatchExactly).first());
        form->sbDelete->click();
        EXPECT_EQ(asked.size(), 2);
        EXPECT_TRUE(building->TrashList().contains(zone));
        TfmElementContainer::SetTrashQuestion(nullptr);

        // The trash window as it opens, then the zone back.
        TfmElementContainer::SetTrashRunner([&](TElement* element) {
            TfmTrash trash;
            trash.SetElement(element);
            trash.show();
            QApplication::processEvents();
            EXPECT_EQ(trash.windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(trash.bb__close->toolTip(), QString::fromUtf8(c.close));
            Audit(&trash, QLatin1String(kLanguages[c.language]) + QStringLiteral(" trash"), findings);
            trash.bb__UndeleteAll->click();
        });
        form->sbUndelete->click();
        TfmElementContainer::SetTrashRunner(nullptr);
        EXPECT_TRUE(building->Children().contains(zone));
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The hints of the zone's ventilation and storeys say what their fields hold
// in each language: the heat recovery of the ventilation, not the storage
// tank's share of losses, and the share of the gross volume that the
// zone's method takes as net volume (the Italian method 75 % for a
// thermal capacity between 300 and 600 kJ/m²K).
// The zone's SBEM ventilation page says in the language where the engine
// takes the zone's ventilation from, under a system that moves air.
TEST_F(WindowLanguagesTest, TheZonesVentilationSourceSaysItsChoicesInTheLanguage)
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    auto* air = TElement::Create<TElemSysHVAC>(zone->ProjectBuilding(), QStringLiteral("AHU"));
    air->SetSBEMHVACType(15, false, false, false);
    zone->SetSBEMZoneSelectedHVAC(air->Guid(), false, false, false);
    zone->SetSBEMVentZoneHVAC(1, false, false, false);
    const char* const texts[4][3] = {
        {"Ventilation de la zone fournie par\u00a0:", "le système CVC (HVAC), selon le système", "la zone (ZONE)"},
        {"Lüftung der Zone durch:", "die HLK-Anlage (HVAC), nach der Anlage", "die Zone (ZONE)"},
        {"Zone ventilation provided by:", "the HVAC system (HVAC), by the system", "the zone (ZONE)"},
        {"Ventilazione della zona fornita da:", "l'impianto HVAC (HVAC), secondo l'impianto", "la zona (ZONE)"}};
    Module().SetCalcType(6);
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        auto* form = dynamic_cast<TfmZoneHeated*>(Open(eltElemZoneHeated)->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        QWidget* page = form->tsSBEM__Ventilation;
        for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i) == page || tabs->widget(i)->isAncestorOf(page))
                        tabs->setCurrentIndex(i);
        auto* label = form->findChild<QLabel*>(QStringLiteral("la__SBEMVentZoneHVAC"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(texts[language][0]));
        EXPECT_EQ(form->cbSBEMVentZoneHVAC->itemText(0), QString::fromUtf8(texts[language][1]));
        EXPECT_EQ(form->cbSBEMVentZoneHVAC->currentText(), QString::fromUtf8(texts[language][2]));
        EXPECT_TRUE(form->rg__Natural->isEnabled());
        // HELVORA_GRAB_SCREEN=folder keeps the whole screen with the window
        // in its frame (a display with a window manager).
        if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_SCREEN"); !grabs.isEmpty()) {
            form->move(0, 0);
            form->raise();
            form->activateWindow();
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                QThread::msleep(25);
            }
            QScreen* screen = form->screen();
            screen->grabWindow(0).save(grabs + QStringLiteral("/zone-ventilation-") + QLatin1String(kLanguages[language])
                                       + QStringLiteral(".png"));
        }
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

TEST_F(WindowLanguagesTest, TheZoneWindowOpenedOnItsVentilationPageReadsWhole)
{
    // A zone served by a constant-volume air system, its window opened on
    // the ventilation page: that page's rows and units count from the
    // start, not only those of the first page.
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    auto* air = TElement::Create<TElemSysHVAC>(zone->ProjectBuilding(), QStringLiteral("AHU"));
    air->SetSBEMHVACType(15, false, false, false);
    zone->SetSBEMZoneSelectedHVAC(air->Guid(), false, false, false);
    Module().SetCalcType(6);
    for (const int language : {0, 1}) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        // As the check list opens it: the window is asked for its page as it
        // opens, before its first turn of the event loop.
        auto* form = dynamic_cast<TfmZoneHeated*>(Open(eltElemZoneHeated)->Editor());
        ASSERT_NE(form, nullptr);
        form->ShowPage(form->tsSBEM__Ventilation->objectName());
        QStringList findings;
        Audit(form, Prefix(language, 6) + QStringLiteral("/ventilation"), findings);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        EXPECT_TRUE(form->tsSBEM__Ventilation->isVisible());
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

// A zone that declares its ventilation its floor heating's: the ventilation
// page says why that cannot be right, whole, in French and in German.
TEST_F(WindowLanguagesTest, TheZonesVentilationFromASystemWithoutAirIsToldOnItsPage)
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    auto* floor = TElement::Create<TElemSysHVAC>(zone->ProjectBuilding(), QStringLiteral("UFH"));
    floor->SetSBEMHVACType(2, false, false, false);
    zone->SetSBEMZoneSelectedHVAC(floor->Guid(), false, false, false);
    zone->SetSBEMVentZoneHVAC(2, false, false, false);
    Module().SetCalcType(6);
    const char* const said[] = {"VENT-ZONE-HVAC = HVAC sans ventilation", "VENT-ZONE-HVAC = HVAC ohne Lüftung"};
    for (const int language : {0, 1}) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        auto* form = dynamic_cast<TfmZoneHeated*>(Open(eltElemZoneHeated)->Editor());
        ASSERT_NE(form, nullptr);
        form->ShowPage(form->tsSBEM__Ventilation->objectName());
        QStringList findings;
        Audit(form, Prefix(language, 6) + QStringLiteral("/ventilation-without-air"), findings);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        EXPECT_TRUE(form->laSBEMVentWithoutAir->isVisible());
        EXPECT_TRUE(form->laSBEMVentWithoutAir->text().contains(QString::fromUtf8(said[language])))
            << form->laSBEMVentWithoutAir->text().toStdString();
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

TEST_F(WindowLanguagesTest, TheZonesVentilationAndStoreysHintsSayWhatTheirFieldsHold)
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    zone->SetValue(TElemZoneHeated::piCapa_Th, Variant(450.0), false, false, false);
    const char* const netShare[4][2] = {{"80% du volume brut", "75% du volume brut"},
                                        {"80% des Bruttovolumens", "75% des Bruttovolumens"},
                                        {"80% of the gross volume", "75% of the gross volume"},
                                        {"80% del volume lordo", "75% del volume lordo"}};
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        TElement* stock = Open(eltElemSolarStock);
        ASSERT_NE(stock, nullptr);
        auto* stockForm = dynamic_cast<QWidget*>(stock->Editor());
        ASSERT_NE(stockForm, nullptr);
        auto* tankRecovery = stockForm->findChild<QLabel*>(QStringLiteral("la__StockRecovery"));
        ASSERT_NE(tankRecovery, nullptr);
        const QString tankHint = tankRecovery->toolTip();
        stockForm->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int calcType : {0, 5}) {
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + std::to_string(calcType));
            Module().SetCalcType(calcType);
            auto* form = dynamic_cast<TfmZoneHeated*>(Open(eltElemZoneHeated)->Editor());
            ASSERT_NE(form, nullptr);
            form->show();
            QApplication::processEvents();
            auto* recovery = form->findChild<QLabel*>(QStringLiteral("la__Recovery_Eff"));
            ASSERT_NE(recovery, nullptr);
            EXPECT_FALSE(recovery->toolTip().isEmpty());
            EXPECT_NE(recovery->toolTip(), tankHint);
            const QString storeys = form->gr__Levels->toolTip();
            EXPECT_TRUE(storeys.contains(QString::fromUtf8(netShare[language][calcType == 5 ? 1 : 0])))
                << storeys.toStdString();
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The reheat factor and the outdoor temperature of the intermittent heating
// read in the user's language, each in its own words.
TEST_F(WindowLanguagesTest, TheIntermittentHeatingLabelsReadInTheLanguage)
{
    const char* const texts[4][2] = {
        {"Facteur de relance fRH [W/m²]\u00a0:", "Température extérieure\nde calcul, janvier [°C]\u00a0:"},
        {"Aufheizfaktor fRH [W/m²]:", "Aussentemperatur für die\nBerechnung, Januar [°C]:"},
        {"Reheat factor fRH [W/m²]:", "Outdoor design\ntemperature, January [°C]:"},
        {"Fattore di ripresa fRH [W/m²]:", "Temperatura esterna\ndi calcolo, gennaio [°C]:"}};
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        auto* form = dynamic_cast<TfmZoneHeated*>(Open(eltElemZoneHeated)->Editor());
        ASSERT_NE(form, nullptr);
        const char* const names[2] = {"la__fRH", "la__ExtTemp"};
        for (int i = 0; i < 2; ++i) {
            auto* label = form->findChild<QLabel*>(QLatin1String(names[i]));
            ASSERT_NE(label, nullptr) << names[i];
            EXPECT_EQ(label->text().remove(u'\r'), QString::fromUtf8(texts[language][i]));
        }
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

// The layer results open with every column of the table in view, long
// material names and many layers included, and every row where the screen
// has room.
TEST_F(WindowLanguagesTest, TheLayerResultsOpenWithTheWholeTableInView)
{
    auto* wall = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvWalls));
    ASSERT_NE(wall, nullptr);
    Module().Translator().SetLanguage(1);
    TWallLayersEditor layers(wall);
    bool risk = false;
    TMemTable& table = layers.form.kbmResultU;
    layers.form.FillResultTables(&table, nullptr, risk);
    const int rows = table.rowCount();
    ASSERT_GT(rows, 2);
    for (int r = 0; r < 12; ++r) {
        const int row = table.appendRow();
        table.setText(row, QStringLiteral("Name"),
                      QStringLiteral("Mineralwolle-Dämmplatte hydrophobiert (%1)").arg(r));
        table.setValue(row, QStringLiteral("Temp"), Variant(-9.5));
        table.setValue(row, QStringLiteral("PH2O"), Variant(231.6));
        table.setValue(row, QStringLiteral("PSat"), Variant(266.9));
    }
    TfmMaterialsResult results;
    TGuiTranslater(Module().Translator()).TranslateForm(&results);
    results.ShowTable(table);
    results.show();
    QApplication::processEvents();
    QTableWidget* grid = results.grResults;
    QHeaderView* head = grid->horizontalHeader();
    const int last = grid->columnCount() - 1;
    EXPECT_LE(head->sectionViewportPosition(last) + head->sectionSize(last), grid->viewport()->width());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // Every row too, where the screen is as high as a laptop's.
    if (results.screen()->availableGeometry().height() >= 768) {
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    }
    const QStringList findings = testsupport::AuditWindow(&results, Module().Translator(), Options());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The line that tells what an import put in place (an SBEM file that ended
// inside an object, a construction the file does not define) is read whole
// within the window: the building's and the wall's editors open with it
// without a sideways scroll, in French and in German.
// An HVAC system whose import put one figure in place and could not use
// another: each message of its band stands on a line of its own, and the
// window opens with the refusal in view, in every language: alone on the
// screen it opens whole; below the main window's strip, as the program opens
// it, the room left may make it scroll, the refusal in view all the same.
TEST_F(WindowLanguagesTest, TheHVACWindowsImportMessagesStandApartAndItsRefusalIsInView)
{
    Module().SetCalcType(6);
    auto strip = std::make_unique<TfmMain>(Module());
    Module().SetPort(&port);
    for (const int language : {0, 1, 2, 3}) {
        for (const bool belowStrip : {false, true}) {
            SCOPED_TRACE(std::string(kLanguages[language]) + (belowStrip ? " below the strip" : " alone"));
            if (belowStrip)
                strip->ShowAsStrip();
            else
                strip->hide();
            QApplication::processEvents();
            Module().Translator().SetLanguage(language);
            auto* hvac = dynamic_cast<TElemSysHVAC*>(ElementOfKind(eltElemSysHVAC));
            ASSERT_NE(hvac, nullptr);
            // A split with natural ventilation on a heat pump: its computed
            // heating figure lies above its generator's.
            hvac->SetSBEMHVACType(24, false, false, false);
            hvac->SetSBEMHVACInstHeatingSource(5, false, false, false);
            hvac->SetSBEMFuel(6, false, false, false);
            hvac->SetSBEMChillerType(19, false, false, false);
            // The file's heat recovery and fan power are not sent for this
            // type, and its heating figure cannot be used.
            hvac->SetImportCheck({QLatin1String(ikComputed), QStringLiteral("HEAT-REC-SYSTEM"),
                                  QStringLiteral("Plate heat exchanger"), QString(), QLatin1String(ikReasonSystemType),
                                  QStringLiteral("SFP"), QStringLiteral("12"), QString(),
                                  QLatin1String(ikReasonSystemType), QStringLiteral("HEAT-SSEFF"),
                                  QStringLiteral("0.9"), QStringLiteral("6.938"), QLatin1String(ikReasonSystem)});
            ASSERT_FALSE(hvac->HeatSSEFFRefusal().isEmpty());
            const QStringList messages = hvac->ImportCheckMessages(6);
            EXPECT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
            EXPECT_TRUE(messages.value(0).contains(QStringLiteral("SFP"))) << messages.value(0).toStdString();
            EXPECT_TRUE(messages.value(1).contains(QStringLiteral("HEAT-SSEFF"))) << messages.value(1).toStdString();
            hvac->OpenEditor();
            auto* form = dynamic_cast<TfmSysHVAC*>(hvac->Editor());
            ASSERT_NE(form, nullptr);
            QStringList findings;
            Audit(form, QStringLiteral("hvac-import-") + QLatin1String(kLanguages[language])
                            + (belowStrip ? QStringLiteral("-strip") : QString()),
                  findings);
            // The band's two messages are told whole (their words are checked
            // where they are made); below the strip the client area scrolls.
            findings.removeIf([&](const QString& f) {
                return (language >= 2 && f.contains(QLatin1String("text: fmSysHVAC.laImportCheck")))
                    || (belowStrip && (f.contains(QLatin1String(": scroll: ")) || f.contains(QLatin1String(": hidden: "))));
            });
            EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
            QApplication::processEvents();
            // Each message on its own line of the band, in view.
            EXPECT_EQ(form->laImportCheck->text().split(u'\n').size(), 2) << form->laImportCheck->text().toStdString();
            EXPECT_TRUE(form->laImportCheck->isVisible());
            // The refusal lies within the client area as the window opens (on
            // a smaller screen than a laptop's the window may scroll).
            QScrollArea* scroll = form->ClientScroll();
            ASSERT_NE(scroll, nullptr);
            ASSERT_TRUE(form->laHeatSSEFFRefusal->isVisible());
            const QRect refusal(form->laHeatSSEFFRefusal->mapTo(scroll->viewport(), QPoint(0, 0)),
                                form->laHeatSSEFFRefusal->size());
            if (form->screen()->geometry().height() >= 768) {
                EXPECT_TRUE(scroll->viewport()->rect().contains(refusal))
                    << "refusal at y " << refusal.y() << ".." << refusal.bottom() << ", client area "
                    << scroll->viewport()->height() << " high";
            }
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            hvac->SetImportCheck({});
        }
    }
    Module().Translator().SetLanguage(0);
    strip.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowLanguagesTest, AnEditorWithTheImportCheckLineReadsWithoutScrollingSideways)
{
    Module().SetCalcType(6);
    building->SetImportCheck({QLatin1String(ikEndedEarly), QStringLiteral("HVAC-SYSTEM-DATA"),
                              QStringLiteral("Système de ventilation et de climatisation du bâtiment principal")});
    auto* wall = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvWalls));
    ASSERT_NE(wall, nullptr);
    wall->SetImportCheck({QLatin1String(ikConstruction), QStringLiteral("Cavity wall with partial fill insulation"),
                          QStringLiteral("0.3"), QStringLiteral("50"), QStringLiteral("50")});
    QStringList findings;
    for (int language : {0, 1}) {
        Module().Translator().SetLanguage(language);
        for (TElement* e : {static_cast<TElement*>(building), static_cast<TElement*>(wall)}) {
            e->OpenEditor();
            auto* form = dynamic_cast<TfmElement*>(e->Editor());
            ASSERT_NE(form, nullptr);
            ASSERT_FALSE(form->laImportCheck->text().isEmpty());
            Audit(form, QLatin1String(kLanguages[language]) + u' ' + e->Name(), findings);
            EXPECT_TRUE(form->paImportCheck->isVisible());
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The building's page of the UK method is as high as a laptop's screen
    // leaves a window: there the line may make it scroll down, never across.
    findings = findings.filter(QStringLiteral("horizontal"));
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The building editor left open while the method goes from the Italian one,
// which put an Italian station in place of the project's and tells so under
// the station list, to SIA 380/1: the window reads without a sideways
// scroll, while the station put in place is told and once a station is
// chosen, in French and in German.
TEST_F(WindowLanguagesTest, TheBuildingEditorKeepsItsWidthWhenTheItalianMethodIsLeft)
{
    QStringList findings;
    for (int language : {0, 1}) {
        Module().Translator().SetLanguage(language);
        Module().SetCalcType(0);
        building->SetStation(QStringLiteral("Lugano"), false, false, false);
        // Opened under the Italian method, which puts its station in place.
        Module().SetCalcType(5);
        building->OpenEditor();
        auto* form = dynamic_cast<TfmBuilding*>(building->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        form->pcInfo->setCurrentWidget(form->ts__CalcOptions);
        QApplication::processEvents();
        ASSERT_FALSE(form->laStationReplaced->isHidden());
        Module().SetCalcType(0);
        // The window follows the change once it is through.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        ASSERT_FALSE(form->laStationReplaced->isHidden());
        const QString what = QLatin1String(kLanguages[language]) + QStringLiteral(" from the Italian method");
        for (const QString& f : testsupport::AuditWindow(form, Module().Translator(), Options()))
            findings << what + QStringLiteral(": ") + f;
        // A station chosen settles the station put in place.
        ASSERT_GE(form->cbMeteoCountry->count(), 2);
        const int other = form->cbMeteoCountry->currentIndex() == 0 ? 1 : 0;
        form->cbMeteoCountry->setCurrentIndex(other);
        emit form->cbMeteoCountry->activated(other);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(form->laStationReplaced->isHidden());
        for (const QString& f : testsupport::AuditWindow(form, Module().Translator(), Options()))
            findings << what + QStringLiteral(", a station chosen: ") + f;
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    findings = findings.filter(QStringLiteral("horizontal"));
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// Choosing the municipality under the Italian method puts its altitude and
// degree days into their fields: the window tells what it put in place of
// what, in its language, under the municipality, each value with the page
// that holds its field.
TEST_F(WindowLanguagesTest, TheMunicipalityChosenTellsTheValuesItPutsInPlace)
{
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/comuni.csv")), File(QStringLiteral("comuni.csv"))));
    Module().LoadItalianTowns();
    Module().SetCalcType(5);
    Module().Options().RapportEItalie = true;
    const struct {
        int language;
        const char* told;
    } cases[] = {
        {0, "Pris de la commune Palermo\u00a0: altitude de l'ouvrage 14 m au lieu de %1 m (Options de calcul), "
            "degrés-jours déclarés 751 (Rapport technique)."},
        {1, "Von der Gemeinde Palermo übernommen: Höhe des Gebäudes 14 m statt %1 m (Berechnungsoptionen), "
            "deklarierte Heizgradtage 751 (Technischer Bericht)."},
        {3, "Preso dal comune Palermo: altitudine dell'edificio 14 m invece di %1 m (Opzioni di calcolo), gradi giorno "
            "dichiarati 751 (Relazione tecnica)."},
    };
    QStringList findings;
    for (const auto& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        building->SetUNIComune(Variant(QStringLiteral("Milano")), false, false, false);
        building->SetAltitude(Variant(122.0), false, false, false);
        building->SetUNIGradi(Variant(QStringLiteral("2404")), false, false, false);
        TElement* e = Open(eltElemBuilding);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<TfmBuilding*>(e->Editor());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->laComuneTaken->isHidden());
        const int palermo = form->lcComune->findText(QStringLiteral("Palermo"));
        ASSERT_GE(palermo, 0);
        form->lcComune->setCurrentIndex(palermo);
        emit form->lcComune->activated(palermo);
        QApplication::processEvents();
        EXPECT_EQ(building->GetAltitude(), 14);
        EXPECT_EQ(building->GetUNIGradi().toDouble(), 751);
        EXPECT_FALSE(form->laComuneTaken->isHidden());
        EXPECT_EQ(form->laComuneTaken->text(), QString::fromUtf8(c.told).arg(122));
        // The report pages' texts are Italian in every language: what is
        // cut or missing is looked for.
        QStringList all;
        Audit(form, QLatin1String(kLanguages[c.language]) + QStringLiteral("-comune"), all);
        for (const QString& f : all)
            if (!f.contains(QLatin1String(": text: ")))
                findings << f;
        // Chosen again: nothing more is put in place, nothing told.
        emit form->lcComune->activated(palermo);
        EXPECT_TRUE(form->laComuneTaken->isHidden());

        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// What the Italian form lacks is told on the check list with the building
// window's tab that holds the field, named as that tab reads in the user's
// language: one name on every line.
TEST_F(WindowLanguagesTest, TheCheckListNamesTheReportTabAsTheWindowShowsIt)
{
    Module().Options().RapportEItalie = true;
    Module().SetCalcType(5);
    building->SetUNIGradi(Variant(QStringLiteral("-500")), false, false, false);
    building->SetUNIPotUtile(Variant(0.0), false, false, false);
    building->SetUNIRendEmm(Variant(0.0), false, false, false);
    for (const int language : {0, 1, 2, 3}) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        TElement* e = Open(eltElemBuilding);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<TfmBuilding*>(e->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        const QString tab = form->pcInfo->tabText(form->pcInfo->indexOf(form->ts__Legge10)).remove(u'&');
        const QStringList gaps = ItalianFormGaps(*building, Module().ItalianTowns());
        const QStringList onTab = gaps.filter(QRegularExpression(QStringLiteral("Generatori e rendimento|Impianto Termico")));
        EXPECT_GE(onTab.size(), 3) << gaps.join(u'\n').toStdString();
        for (const QString& line : onTab)
            EXPECT_TRUE(line.contains(u'(' + tab + u',')) << tab.toStdString() << " | " << line.toStdString();
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
    Module().SetCalcType(0);
}

// The red line under the declared degree days follows a switch of language
// of the open window: the line of a value held that no place in Italy has
// (and the field's tooltip that says the same), and the line of a figure
// typed and refused.
TEST_F(WindowLanguagesTest, TheDegreeDaysLineFollowsASwitchOfLanguage)
{
    Module().Options().RapportEItalie = true;
    Module().SetCalcType(5);
    const struct {
        const char* what;
        const char* typed;   // refused; none: the value held is shown
        const char *french, *german;
    } cases[] = {
        {"held", nullptr,
         "-500\u00a0: le projet tient ce nombre de degrés-jours, qu'aucun lieu d'Italie n'a (plus de 0 et au plus "
         "10000\u00a0K·d)\u00a0; corrigez-le ou videz le champ.",
         "-500: das Projekt hält diese Zahl Heizgradtage, die kein Ort in Italien hat (mehr als 0 und höchstens "
         "10000\u00a0K·d); korrigieren Sie sie oder leeren Sie das Feld."},
        {"refused", "99999",
         "99999\u00a0K·d refusé\u00a0: aucun lieu d'Italie n'a ce nombre de degrés-jours (plus de 0 et au plus "
         "10000\u00a0K·d). La valeur d'avant est gardée.",
         "99999\u00a0K·d abgelehnt: kein Ort in Italien hat diese Zahl Heizgradtage (mehr als 0 und höchstens "
         "10000\u00a0K·d). Der vorherige Wert bleibt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Module().Translator().SetLanguage(0);
        building->SetUNIGradi(Variant(QString::fromLatin1(c.typed ? "2404" : "-500")), false, false, false);
        TElement* e = Open(eltElemBuilding);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<TfmBuilding*>(e->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        if (c.typed) {
            form->meUNIGradi->setFocus();
            form->meUNIGradi->selectAll();
            for (QChar ch : QString::fromLatin1(c.typed)) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(form->meUNIGradi, &press);
            }
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(form->meUNIGradi, &out);
            QApplication::processEvents();
        }
        EXPECT_EQ(form->laUNIGradiRefused->text(), QString::fromUtf8(c.french));
        // As the language menu does it for each open window.
        Module().Translator().SetLanguage(1);
        TGuiTranslater(Module().Translator()).TranslateForm(form);
        QApplication::processEvents();
        EXPECT_FALSE(form->laUNIGradiRefused->isHidden());
        EXPECT_EQ(form->laUNIGradiRefused->text(), QString::fromUtf8(c.german));
        if (!c.typed) {
            EXPECT_EQ(form->meUNIGradi->toolTip(), QString::fromUtf8(c.german));
        }
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A stored value outside a field's range, as the window shows it: the
    // tool tip that says so follows too.
    Module().Translator().SetLanguage(0);
    TElement* e = Open(eltElemBuilding);
    ASSERT_NE(e, nullptr);
    auto* form = dynamic_cast<TfmBuilding*>(e->Editor());
    ASSERT_NE(form, nullptr);
    form->show();
    form->enBatArea->ShowStoredValue(-5);
    EXPECT_TRUE(form->enBatArea->toolTip().startsWith(QStringLiteral("Valeur hors des limites admises\u00a0: ")));
    Module().Translator().SetLanguage(1);
    TGuiTranslater(Module().Translator()).TranslateForm(form);
    EXPECT_TRUE(form->enBatArea->toolTip().startsWith(QString::fromUtf8("Wert ausserhalb des zulässigen Bereichs: ")))
        << form->enBatArea->toolTip().toStdString();
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Module().Translator().SetLanguage(0);
    Module().SetCalcType(0);
}

namespace {

// Where a part of a widget (its own coordinates) is cut by a widget around it
// up to the window: the name of the first that cuts it, else empty.
QString CutAround(const QWidget* w, const QRect& part, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!p->rect().contains(QRect(w->mapTo(p, part.topLeft()), part.size())))
            return p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
        if (p == window)
            break;
    }
    return {};
}

// Lets the window take the room its texts need, as it does between two
// clicks of the user.
void Settle()
{
    for (int i = 0; i < 4; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

} // namespace

// The pages of the Italian technical report in the building window, opened
// in each language and then switched to each other one with the page of the
// declared degree days in front: every tab's caption (two lines where long)
// lies whole in its tab, and the line that says why the declared degree days
// cannot be right stands whole in the visible page, without scrolling.
TEST_F(WindowLanguagesTest, TheItalianReportTabsAndTheDegreeDaysLineReadWholeAfterASwitchOfLanguage)
{
    Module().Options().RapportEItalie = true;
    Module().SetCalcType(5);
    building->SetUNIGradi(Variant(QStringLiteral("-500")), false, false, false);
    const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR");
    QStringList findings;
    const auto look = [&](TfmBuilding* form, const QString& when) {
        Settle();
        auto* sub = form->findChild<QTabWidget*>(QStringLiteral("PGRelazione"));
        ASSERT_NE(sub, nullptr);
        QTabBar* bar = sub->tabBar();
        QStyle* style = bar->style();
        const int across = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        const int down = style->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = bar->tabText(i);
            const QSize need = bar->fontMetrics().size(Qt::TextShowMnemonic, text) + QSize(across, down);
            const QRect tab = bar->tabRect(i);
            if (need.width() > tab.width() || need.height() > tab.height())
                findings << when + QStringLiteral(": tab \"%1\" needs %2x%3 in %4x%5")
                                       .arg(QString(text).replace(u'\n', u'|'))
                                       .arg(need.width())
                                       .arg(need.height())
                                       .arg(tab.width())
                                       .arg(tab.height());
            if (const QString by = CutAround(bar, tab, form); !by.isEmpty())
                findings << when + QStringLiteral(": tab \"%1\" cut by %2").arg(text, by);
        }
        QLabel* line = form->laUNIGradiRefused;
        if (line->isHidden()) {
            findings << when + QStringLiteral(": the degree days line is hidden");
            return;
        }
        const int tall = line->heightForWidth(line->width());
        if (line->height() < tall)
            findings << when + QStringLiteral(": the degree days line needs %1 px in %2").arg(tall).arg(line->height());
        // On a screen smaller than a laptop's the page may scroll.
        const QSize screen = form->screen()->availableSize();
        if (screen.width() >= 1366 && screen.height() >= 768) {
            if (const QString by = CutAround(line, line->rect(), form); !by.isEmpty())
                findings << when + QStringLiteral(": the degree days line is cut by ") + by;
            auto* page = form->findChild<QScrollArea*>(QStringLiteral("sbDGLSImpiantoTermico"));
            if (const int hidden = page->verticalScrollBar()->maximum(); hidden > 0)
                findings << when + QStringLiteral(": the page hides %1 px below").arg(hidden);
        }
        QString name = when;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("-"));
        if (!grabs.isEmpty())
            form->grab().save(grabs + QStringLiteral("/gradi-") + name + QStringLiteral(".png"));
        if (const QString screens = qEnvironmentVariable("HELVORA_SCREEN_GRAB_DIR"); !screens.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 500)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            QGuiApplication::primaryScreen()->grabWindow(0).save(screens + QStringLiteral("/gradi-") + name
                                                                 + QStringLiteral(".png"));
        }
    };
    for (int opened = 0; opened < 4; ++opened) {
        Module().Translator().SetLanguage(opened);
        TElement* e = Open(eltElemBuilding);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<TfmBuilding*>(e->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        Settle();
        form->pcInfo->setCurrentWidget(form->ts__Legge10);
        form->findChild<QTabWidget*>(QStringLiteral("PGRelazione"))->setCurrentIndex(1);   // Impianto Termico
        const QString in = QLatin1String(kLanguages[opened]);
        look(form, in);
        for (int next = 0; next < 4; ++next) {
            if (next == opened)
                continue;
            // As the language menu does it for each open window.
            Module().Translator().SetLanguage(next);
            TGuiTranslater(Module().Translator()).TranslateForm(form);
            look(form, in + QStringLiteral(" then ") + QLatin1String(kLanguages[next]));
        }
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    Module().Translator().SetLanguage(0);
    Module().SetCalcType(0);
}

// The building window in each language, open while the method switches to
// the Italian one as the main window switches it: its station list shows
// and offers the station put in place; declared degree days no place in
// Italy has are refused under their field in the window's language, the
// value before kept. HELVORA_SCREEN_GRAB_DIR keeps the whole screen of each.
TEST_F(WindowLanguagesTest, TheBuildingWindowListsTheItalianStationAndRefusesImpossibleDegreeDays)
{
    Module().Options().RapportEItalie = true;
    QStringList italian;
    Module().StationsOfCountry(QStringLiteral("Italia"), italian);
    ASSERT_FALSE(italian.isEmpty());
    const struct {
        int language;
        const char* refused;
    } cases[] = {
        {0, "-500\u00a0K·d refusé\u00a0: aucun lieu d'Italie n'a ce nombre de degrés-jours (plus de 0 et au plus "
            "10000\u00a0K·d). La valeur d'avant est gardée."},
        {1, "-500\u00a0K·d abgelehnt: kein Ort in Italien hat diese Zahl Heizgradtage (mehr als 0 und höchstens "
            "10000\u00a0K·d). Der vorherige Wert bleibt."},
        {3, "-500\u00a0K·d rifiutati: nessun luogo d'Italia ha questo numero di gradi giorno (più di 0 e al massimo "
            "10000\u00a0K·d). Il valore precedente resta."},
    };
    auto screen = [](const QString& name) {
        if (const QString grabs = qEnvironmentVariable("HELVORA_SCREEN_GRAB_DIR"); !grabs.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 500)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            QGuiApplication::primaryScreen()->grabWindow(0).save(grabs + u'/' + name + QStringLiteral(".png"));
        }
    };
    QStringList findings;
    for (const auto& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        Module().SetCalcType(0);
        building->SetStation(Variant(QStringLiteral("Lausanne")), false, false, false);
        building->DropImportChecks(ikStation);
        building->SetUNIGradi(Variant(QStringLiteral("2404")), false, false, false);
        TElement* e = Open(eltElemBuilding);
        ASSERT_NE(e, nullptr);
        auto* form = dynamic_cast<TfmBuilding*>(e->Editor());
        ASSERT_NE(form, nullptr);
        form->pcInfo->setCurrentWidget(form->ts__CalcOptions);
        form->show();
        QApplication::processEvents();
        auto* station = form->findChild<QComboBox*>(QStringLiteral("cbStation"));
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->currentText(), QStringLiteral("Lausanne"));

        // The main window's switch: the type, the station, the editors.
        Module().SetCalcType(5);
        Module().PutItalianStationInPlace();
        Module().UpdateAllEditors();
        QApplication::processEvents();
        EXPECT_EQ(station->currentText(), italian.first());
        QStringList offered;
        for (int i = 0; i < station->count(); ++i)
            offered << station->itemText(i);
        EXPECT_EQ(offered, italian);
        screen(QStringLiteral("italian-station-") + QLatin1String(kLanguages[c.language]));

        form->pcInfo->setCurrentWidget(form->ts__Legge10);
        auto* report = form->findChild<QTabWidget*>(QStringLiteral("PGRelazione"));
        ASSERT_NE(report, nullptr);
        report->setCurrentIndex(1);   // Impianto Termico
        QApplication::processEvents();
        form->meUNIGradi->setFocus();
        form->meUNIGradi->selectAll();
        for (QChar ch : QStringLiteral("-500")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(form->meUNIGradi, &press);
        }
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(form->meUNIGradi, &out);
        QApplication::processEvents();
        EXPECT_EQ(building->GetUNIGradi().toDouble(), 2404);
        EXPECT_FALSE(form->laUNIGradiRefused->isHidden());
        EXPECT_EQ(form->laUNIGradiRefused->text(), QString::fromUtf8(c.refused));
        screen(QStringLiteral("degree-days-refused-") + QLatin1String(kLanguages[c.language]));
        QStringList all;
        Audit(form, QLatin1String(kLanguages[c.language]) + QStringLiteral("-degree-days"), all);
        for (const QString& f : all)
            if (!f.contains(QLatin1String(": text: ")))
                findings << f;

        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The station the Italian method puts in place is told in Italian with the
// language's own marks: a colon without a space, guillemets without inner
// spaces.
TEST_F(WindowLanguagesTest, TheStationPutInPlaceReadsInItalianTypography)
{
    Module().Translator().SetLanguage(3);
    building->SetImportCheck({QLatin1String(ikStation), QStringLiteral("Lausanne"), QStringLiteral("Milano")});
    const QString name = building->Name();
    EXPECT_EQ(building->ImportCheckMessage(5),
              name + QStringLiteral(": il metodo italiano calcola con una stazione italiana; la stazione «Lausanne» del "
                                    "progetto è stata sostituita da «Milano». Scegliere la stazione o confermare "
                                    "questa."));
    const QString left = building->ImportCheckMessage(0);
    EXPECT_TRUE(left.startsWith(name + QStringLiteral(": il metodo italiano aveva sostituito la stazione «Lausanne» "
                                                      "del progetto con «Milano»")))
        << left.toStdString();
    EXPECT_FALSE(left.contains(QStringLiteral("« ")) || left.contains(QStringLiteral(" »"))
                 || left.contains(QStringLiteral("\u00a0")));
}

// The questions of a model in the user's language, each with its own
// typography: the own values a reset drops, the instances a change of the
// model's situation unlinks, and the situation of a surface without a zone.
TEST_F(WindowLanguagesTest, ModelQuestionsAndTheSituationReadInTheLanguage)
{
    struct Case {
        int language;
        const char *reset, *unlinks, *noZone, *waits, *neighbour;
    };
    const Case cases[] = {
        {0,
         "Modèle|Revenir au modèle «\u00A0Mur type\u00A0» abandonne les valeurs propres de «\u00A0%1\u00A0»\u00A0:\n"
         "• Surface [m²]\u00A0: 105.00\n\nRevenir au modèle\u00A0?",
         "Modèle|Ces éléments suivent la situation du modèle «\u00A0Mur type\u00A0» et perdront leur élément "
         "adjacent\u00A0:\n• %1\u00A0: %2\n\nChanger la situation du modèle\u00A0?",
         "Contre zone, aucune zone choisie\u00A0: le calcul attend que vous la choisissiez dans la liste.",
         "Modèle|Ces éléments suivent la situation du modèle «\u00A0Mur ext\u00A0» et attendront le choix de leur "
         "zone adjacente\u00A0; le calcul attend jusque-là\u00A0:\n• %1\n\nChanger la situation du modèle\u00A0?",
         "Modèle|Revenir au modèle «\u00A0Mur type\u00A0» abandonne les valeurs propres de «\u00A0%1\u00A0»\u00A0:\n"
         "• Situation\u00A0: contre un bâtiment voisin chauffé à\u00A0: 18 [°C]\n\nRevenir au modèle\u00A0?"},
        {1,
         "Modell|Das Zurücksetzen auf das Modell „Mur type“ verwirft die eigenen Werte von „%1“:\n"
         "• Fläche [m²]: 105.00\n\nAuf das Modell zurücksetzen?",
         "Modell|Diese Elemente folgen der Lage des Modells „Mur type“ und verlieren ihr angrenzendes Element:\n"
         "• %1: %2\n\nDie Lage des Modells ändern?",
         "Gegen Zone, keine Zone gewählt: Die Berechnung wartet, bis Sie sie in der Liste wählen.",
         "Modell|Diese Elemente folgen der Lage des Modells „Mur ext“ und warten auf die Wahl ihrer angrenzenden "
         "Zone; bis dahin wartet die Berechnung:\n• %1\n\nDie Lage des Modells ändern?",
         "Modell|Das Zurücksetzen auf das Modell „Mur type“ verwirft die eigenen Werte von „%1“:\n"
         "• Lage: gegen beheiztes Nachbargebäude mit: 18 [°C]\n\nAuf das Modell zurücksetzen?"},
    };
    auto* wall = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvWalls));
    ASSERT_NE(wall, nullptr);
    TElement* heated = wall->Parent();
    TElement* other = TElement::Create<TElemZoneNotHeated>(building, QStringLiteral("Keller"));
    QStringList asked;
    TfmElement::SetModelQuestion([&](QWidget*, const QString& caption, const QString& text) {
        asked << caption + u'|' + text;
        return false;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        TElement* model = Module().Models().NewModel(wall->ElementClass(), QStringLiteral("Mur type"))->Model();
        static_cast<TElemEnveloppe*>(model)->SetAgainst_P(agZone, false, true, true);
        auto* instance = static_cast<TElemEnveloppe*>(TElement::CreateFromModel(heated, model, QString()));
        instance->OpenEditor();
        auto* form = dynamic_cast<TfmEnveloppe*>(instance->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(form->laSituationState->text(), QString::fromUtf8(c.noZone));

        asked.clear();
        form->enArea_B->SetValue(105);
        ASSERT_DOUBLE_EQ(instance->GetArea_B(), 105.0);
        form->bb__ResetModel->click();
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.reset).arg(instance->Name())});

        // A neighbouring building with its temperature: one line, in the
        // window's words and the language's typography.
        form->enArea_B->SetValue(0);
        instance->SetValue(TElemEnveloppe::piArea_B, Variant::Null(), true, true, true);
        form->rb__against_4_Enveloppe->click();
        form->enTemp_Adj->SetValue(18);
        ASSERT_DOUBLE_EQ(instance->GetTemp_Adj(), 18.0);
        asked.clear();
        form->bb__ResetModel->click();
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.neighbour).arg(instance->Name())});
        form->rb__against_3_Enveloppe->click();
        instance->SetValue(TElemEnveloppe::piAgainst_P, Variant::Null(), true, true, true);
        instance->SetValue(TElemEnveloppe::piAgainst_S, Variant::Null(), true, true, true);
        instance->SetValue(TElemEnveloppe::piTemp_Adj, Variant::Null(), true, true, true);

        instance->SetLink(other);
        model->OpenEditor();
        auto* modelForm = dynamic_cast<TfmEnveloppe*>(model->Editor());
        ASSERT_NE(modelForm, nullptr);
        asked.clear();
        modelForm->rb__against_0_Enveloppe->click();
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.unlinks).arg(TElemZone::NameWithZone(instance), other->Name())});
        EXPECT_EQ(instance->Link(), other);

        // A change that leaves an instance waiting for its zone names it.
        TElement* exterior = Module().Models().NewModel(wall->ElementClass(), QStringLiteral("Mur ext"))->Model();
        TElement* follower = TElement::CreateFromModel(heated, exterior, QString());
        exterior->OpenEditor();
        auto* exteriorForm = dynamic_cast<TfmEnveloppe*>(exterior->Editor());
        ASSERT_NE(exteriorForm, nullptr);
        asked.clear();
        exteriorForm->rb__against_3_Enveloppe->click();
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.waits).arg(TElemZone::NameWithZone(follower))});
        EXPECT_EQ(static_cast<TElemEnveloppe*>(exterior)->GetAgainst_P(), agExterior) << "No keeps the situation";
        exteriorForm->close();
        modelForm->close();
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        instance->Delete();
        follower->Delete();
        Module().Models().DeleteModel(model);
        Module().Models().DeleteModel(exterior);
    }
    TfmElement::SetModelQuestion(nullptr);
}

// A wall against a zone with none chosen, in French and German: where the
// building holds no other zone, the window greys "against a zone" and its
// state line asks for another situation; once another zone exists, it asks
// for the zone. b, formed by no zone, stays empty and says why.
TEST_F(WindowLanguagesTest, AWallWaitingForItsZoneSaysWhatCanBeChosen)
{
    struct Case {
        int language;
        const char* noneToChoose;
        const char* choose;
    };
    const Case cases[] = {
        {0,
         "Contre zone, mais aucune zone ne peut être choisie pour cet élément\u00A0: le calcul attend que vous "
         "choisissiez une autre situation.",
         "Contre zone, aucune zone choisie\u00A0: le calcul attend que vous la choisissiez dans la liste."},
        {1,
         "Gegen Zone, aber für dieses Element kann keine Zone gewählt werden: Die Berechnung wartet, bis Sie eine "
         "andere Lage wählen.",
         "Gegen Zone, keine Zone gewählt: Die Berechnung wartet, bis Sie sie in der Liste wählen."},
    };
    auto* heated = dynamic_cast<TElemZone*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(heated, nullptr);
    QStringList findings;
    for (const Case& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        auto* wall = TElement::Create<TElemEnvWalls>(heated, QStringLiteral("Mur mitoyen"));
        wall->SetArea_B(10, false, false, false);
        wall->SetAgainst_P(agZone, false, false, false);
        ASSERT_FALSE(wall->CanHaveZone()) << "the sample house has a single zone";
        wall->OpenEditor();
        auto* form = dynamic_cast<TfmEnveloppe*>(wall->Editor());
        ASSERT_NE(form, nullptr);
        Audit(form, QLatin1String(kLanguages[c.language]) + QStringLiteral(" no zone to choose"), findings);
        EXPECT_TRUE(form->rb__against_3_Enveloppe->isChecked());
        EXPECT_FALSE(form->rb__against_3_Enveloppe->isEnabled());
        EXPECT_FALSE(form->cbZone_Adj->isEnabled());
        EXPECT_EQ(form->laSituationState->text(), QString::fromUtf8(c.noneToChoose));
        EXPECT_TRUE(form->enb_mean->text().isEmpty());
        EXPECT_EQ(form->enb_mean->toolTip(), QString::fromUtf8(c.noneToChoose));

        TElement* other = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Atelier"));
        QApplication::processEvents();
        Audit(form, QLatin1String(kLanguages[c.language]) + QStringLiteral(" zone to choose"), findings);
        EXPECT_TRUE(form->rb__against_3_Enveloppe->isEnabled()) << "the window follows the new zone";
        EXPECT_TRUE(form->cbZone_Adj->isEnabled());
        EXPECT_EQ(form->laSituationState->text(), QString::fromUtf8(c.choose));
        EXPECT_TRUE(form->enb_mean->text().isEmpty());
        EXPECT_EQ(form->enb_mean->toolTip(), QString::fromUtf8(c.choose));
        form->close();
        // A window of the wall: its U x b x A, drawn from the wall's b, waits too.
        auto* window = TElement::Create<TElemItemWindow>(wall, QStringLiteral("Fenêtre"));
        window->SetArea_B(2, false, false, false);
        window->OpenEditor();
        auto* windowForm = dynamic_cast<TfmItemWindow*>(window->Editor());
        ASSERT_NE(windowForm, nullptr);
        Audit(windowForm, QLatin1String(kLanguages[c.language]) + QStringLiteral(" window of a wall waiting"), findings);
        EXPECT_TRUE(windowForm->enUxbxarea->text().isEmpty());
        EXPECT_EQ(windowForm->enUxbxarea->toolTip(), QString::fromUtf8(c.choose));
        windowForm->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        other->Delete();
        wall->Delete();
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    Module().Translator().SetLanguage(0);
}

// Each choice box shows what the engine input gets, for every value a
// project may hold: a file written elsewhere may hold 2 or -1, a damaged
// one no number at all. Read in French and German.
TEST_F(WindowLanguagesTest, EachChoiceBoxShowsWhatTheEngineGets)
{
    Module().SetCalcType(6);
    // The value the engine input gives the key in the element's objects,
    // empty when the key is not written.
    const auto engineValue = [](TElement* element, const char* key) {
        TSBEMDataWriter writer;
        bool goOn = true;
        element->WriteSBEMObject(nullptr, writer, goOn);
        for (const QString& line : writer.FileText(QDateTime()).split(QStringLiteral("\r\n"))) {
            const qsizetype eq = line.indexOf(u'=');
            if (line.startsWith(QStringLiteral("   ")) && eq > 0 && line.left(eq).trimmed() == QLatin1String(key))
                return line.mid(eq + 1).trimmed();
        }
        return QString();
    };
    // The hot water uses the boiler of an HVAC system; the zone's junctions
    // are entered one by one, the roof-wall one with its own value.
    auto* hvac = ElementOfKind(eltElemSysHVAC);
    auto* dhw = ElementOfKind(eltElemSysHotWater);
    auto* zone = ElementOfKind(eltElemZoneHeated);
    ASSERT_TRUE(hvac && dhw && zone);
    dhw->SetValue(TElemSysHotWater::piSBEMDHWChoice, 1, false, false, false);
    dhw->SetValue(TElemSysHotWater::piSBEMDHWHVAC, hvac->Guid(), false, false, false);
    zone->SetValue(TElemZoneHeated::piSBEMGlobalPsiValuesChecked, 1, false, false, false);
    zone->SetValue(TElemZoneHeated::piSBEMJNCT_ROOF_WALL, 0.5, false, false, false);

    const struct {
        TElementType kind;
        const char* box;
        QStringList properties;   // held alike; the box's own first
        const char* key;          // what the engine gets
        const char *chosen, *notChosen;
        const char *fr, *de;      // the box's caption, where it has one
        const char* shown = nullptr;   // a field shown while chosen, or a label showing what the engine gets
    } rows[] = {
        {eltElemItemWindow, "ck__SBEMDisplayWindow", {"SBEMDisplayWindow"}, "DISP-WIND", "YES", "", "Vitrine",
         "Schaufenster"},
        {eltElemBuilding, "ck__SBEMLightMeteringWarn", {"SBEMLightMeteringWarn", "SBEMLightMeteringProvision"},
         "LIGHT-METERING", "0.95", "1", "Le comptage signale les valeurs hors plage.",
         "Die Messung warnt bei Werten ausserhalb des Bereichs."},
        {eltElemBuilding, "ck__SBEMLightMeteringProvision", {"SBEMLightMeteringProvision", "SBEMLightMeteringWarn"},
         "LIGHT-METERING", "0.95", "1", "Les installations d'éclairage sont équipées de comptage.",
         "Die Beleuchtungsanlagen sind für eine Messung ausgerüstet."},
        {eltElemEnvWalls, "ckSBEMMetal_Cladding", {"SBEMMETAL_CLADDING"}, "METAL-CLADDING", "YES", "NO",
         "Bardage métallique", "Metallverkleidung"},
        {eltElemItemDoor, "ck__SBEMMETAL_CLADDING", {"SBEMMETAL_CLADDING"}, "METAL-CLADDING", "YES", "NO",
         "Bardage métallique", "Metallverkleidung"},
        {eltElemItemPartSurf, "cbSBEMMETAL_CLADDING", {"SBEMMETAL_CLADDING"}, "METAL-CLADDING", "YES", "NO",
         "Bardage métallique", "Metallverkleidung"},
        {eltElemSysHotWater, "cb__SBEMDHWGenLater", {"SBEMDHWGenLater"}, "HEAT-GEN-POST98", "YES", "NO",
         "Générateur postérieur à 1998", "Erzeuger jünger als 1998"},
        {eltElemZoneHeated, "ck__SBEMJNCT_ROOF_WALL_MCChecked__2", {"SBEMJNCT_ROOF_WALLChecked"}, "JNCT-ROOF-WALL",
         "0.5", "0.12", nullptr, nullptr, "enSBEMJNCT_ROOF_WALL"},
        {eltElemZoneHeated, "ckSBEMJNCT_WALL_GRNDMCRMA", {"SBEMJNCT_WALL_GRNDMCRMA"}, "JNCT-WALL-GRND", "0.14", "0.28",
         nullptr, nullptr, "laSBEMJNCT_WALL_GRNDDef"},
        {eltElemZoneHeated, "ckSBEMJNCT_WALL_WALLMCRMA", {"SBEMJNCT_WALL_WALLMCRMA"}, "JNCT-WALL-WALL", "0.045", "0.09",
         nullptr, nullptr, "laSBEMJNCT_WALL_WALLDef"},
    };
    const struct {
        const char* held;
        bool chosen;
    } helds[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"abc", false}, {"", false}};
    for (int language : {0, 1}) {
        Module().Translator().SetLanguage(language);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + row.box);
            TElement* element = ElementOfKind(row.kind);
            ASSERT_NE(element, nullptr);
            element->OpenEditor();
            auto* form = dynamic_cast<TfmElement*>(element->Editor());
            ASSERT_NE(form, nullptr);
            auto* box = form->findChild<QCheckBox*>(QLatin1String(row.box));
            ASSERT_NE(box, nullptr);
            if (row.fr) {
                EXPECT_EQ(box->text(), QString::fromUtf8(language == 0 ? row.fr : row.de));
            }
            for (const auto& h : helds) {
                SCOPED_TRACE(std::string("held \"") + h.held + "\"");
                for (const QString& property : row.properties)
                    element->SetValue(element->PropertyIndex(property), QString::fromLatin1(h.held), false, false,
                                      false);
                form->LoadFromElement();
                EXPECT_TRUE(box->isEnabled()) << "what the engine gets is changed where it is shown";
                EXPECT_EQ(box->isChecked(), h.chosen);
                const QLatin1String sent(h.chosen ? row.chosen : row.notChosen);
                EXPECT_EQ(engineValue(element, row.key), sent);
                if (!row.shown)
                    continue;
                QWidget* shown = form->findChild<QWidget*>(QLatin1String(row.shown));
                ASSERT_NE(shown, nullptr);
                if (auto* label = qobject_cast<QLabel*>(shown)) {
                    EXPECT_EQ(label->text(), sent);
                } else {
                    EXPECT_EQ(!shown->isHidden(), h.chosen);
                }
            }
            // A click gives the engine what the box then shows.
            for (const QString& property : row.properties)
                element->SetValue(element->PropertyIndex(property), property == row.properties.first() ? 0 : 1,
                                  false, false, false);
            form->LoadFromElement();
            box->click();
            EXPECT_TRUE(box->isChecked());
            EXPECT_EQ(engineValue(element, row.key), QLatin1String(row.chosen));
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    Module().Translator().SetLanguage(0);
}

// A choice among a window's options that holds none of them (a project
// written elsewhere may hold 2 or -1) selects none, also after one was, and
// stops before the engine with the choice and the value named; each option
// selects itself and passes. Read in French and German.
TEST_F(WindowLanguagesTest, AnOptionHeldOutsideItsListSelectsNoneAndStopsBeforeTheEngine)
{
    Module().SetCalcType(6);
    const struct {
        const char* group;
        int property;
        int count;
        const char *fr, *de;   // the group's caption, named in the reason
    } groups[] = {
        {"rg__SBEMActNot", TElemBuilding::piSBEMActNot, 2, "Le bâtiment est", "Das Gebäude ist"},
        {"rg__SBEMBRStage", TElemBuilding::piSBEMBRStage, 2, "Stade du bâtiment lors de l'analyse",
         "Planungsstand bei der Analyse"},
        {"rg__SBEMElecPowerFactor", TElemBuilding::piSBEMElecPowerFactor, 3,
         "Facteur de puissance électrique du bâtiment", "Leistungsfaktor des Gebäudes"},
    };
    for (int language : {0, 1}) {
        Module().Translator().SetLanguage(language);
        building->OpenEditor();
        auto* form = dynamic_cast<TfmElement*>(building->Editor());
        ASSERT_NE(form, nullptr);
        for (const auto& g : groups) {
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + g.group);
            auto* box = form->findChild<QGroupBox*>(QLatin1String(g.group));
            ASSERT_NE(box, nullptr);
            const QString caption = QString::fromUtf8(language == 0 ? g.fr : g.de);
            EXPECT_EQ(box->title(), caption) << box->title().toStdString();
            const QList<QRadioButton*> options = box->findChildren<QRadioButton*>();
            ASSERT_EQ(options.size(), g.count);
            const int was = building->GetInt(g.property, 0);
            for (int held : {0, g.count - 1, g.count, -1, 1}) {
                SCOPED_TRACE("held " + std::to_string(held));
                building->SetValue(g.property, held, false, false, false);
                form->LoadFromElement();
                const bool valid = held >= 0 && held < g.count;
                for (int i = 0; i < g.count; ++i)
                    EXPECT_EQ(options.at(i)->isChecked(), i == held);
                QStringList errors;
                building->ResetResultsTree();
                const int failed = building->CheckTree(6, &errors);
                const QStringList reasons = errors.filter(caption);
                if (valid) {
                    EXPECT_TRUE(reasons.isEmpty()) << reasons.join(u'\n').toStdString();
                    continue;
                }
                EXPECT_NE(failed, 0) << "the engine is not run on it";
                ASSERT_EQ(reasons.size(), 1) << errors.join(u'\n').toStdString();
                EXPECT_TRUE(reasons.first().startsWith(building->Name())) << reasons.first().toStdString();
                EXPECT_TRUE(reasons.first().contains(QString::number(held))) << reasons.first().toStdString();
                for (QRadioButton* option : options)
                    EXPECT_TRUE(reasons.first().contains(option->text()))
                        << option->text().toStdString() << " / " << reasons.first().toStdString();
            }
            building->SetValue(g.property, was, false, false, false);
        }
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

// The zone's choices and the building's compliance document, held outside
// their options: the window selects none, the check names the element, the
// choice as captioned, its options as shown and the value held, and the
// engine is not run on it. Read in French and German.
TEST_F(WindowLanguagesTest, AZoneChoiceHeldOutsideItsListStopsBeforeTheEngine)
{
    Module().SetCalcType(6);
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    using ZH = TElemZoneHeated;
    zone->SetValue(ZH::piSBEMLightControl, 1, false, false, false);   // photoelectric: its switching is read
    const struct {
        int property;
        std::vector<const char*> options;   // the radios, in the order of their values
        const char *fr, *de;                 // the caption named in the reason
    } choices[] = {
        {ZH::piSBEMQVType, {"rg__Natural", "rg__Mechanical"}, "Type de ventilation de la zone", "Lüftungsart der Zone"},
        {ZH::piSBEMLightCase, {"rg__SBEMLightCase0", "rg__SBEMLightCase1", "rg__SBEMLightCase2"},
         "Informations disponibles sur l'éclairage", "Verfügbare Angaben zur Beleuchtung"},
        {ZH::piSBEMLightPhotoType, {"rgSBEMLightPhotoType__Switching", "rgSBEMLightPhotoType__Dimming"},
         "photoélectriques", "tageslichtabhängigen"},
        {ZH::piSBEMLightTimeSwitch,
         {"rgSBEMLightTimeSwitch__None", "rgSBEMLightTimeSwitch__Switching", "rgSBEMLightTimeSwitch__Dimming"},
         "commande horaire", "Zeitsteuerung"},
    };
    const auto reasonsOf = [this](const QString& caption, int& failed) {
        QStringList errors;
        building->ResetResultsTree();
        failed = building->CheckTree(6, &errors);
        return errors.filter(caption);
    };
    for (int language : {0, 1}) {
        Module().Translator().SetLanguage(language);
        zone->OpenEditor();
        auto* form = dynamic_cast<TfmElement*>(zone->Editor());
        ASSERT_NE(form, nullptr);
        for (const auto& c : choices) {
            const QString caption = QString::fromUtf8(language == 0 ? c.fr : c.de);
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + caption.toStdString());
            const int count = static_cast<int>(c.options.size());
            const int was = zone->GetInt(c.property, 0);
            for (int held : {0, count - 1, count, -1}) {
                SCOPED_TRACE("held " + std::to_string(held));
                zone->SetValue(c.property, held, false, false, false);
                form->LoadFromElement();
                for (int i = 0; i < count; ++i) {
                    auto* option = form->findChild<QRadioButton*>(QLatin1String(c.options[static_cast<std::size_t>(i)]));
                    ASSERT_NE(option, nullptr);
                    EXPECT_EQ(option->isChecked(), i == held);
                }
                int failed = 0;
                const QStringList reasons = reasonsOf(caption, failed);
                if (held >= 0 && held < count) {
                    EXPECT_TRUE(reasons.isEmpty()) << reasons.join(u'\n').toStdString();
                    continue;
                }
                EXPECT_NE(failed, 0) << "the engine is not run on it";
                ASSERT_EQ(reasons.size(), 1);
                EXPECT_TRUE(reasons.first().startsWith(zone->Name())) << reasons.first().toStdString();
                EXPECT_TRUE(reasons.first().contains(QString::number(held))) << reasons.first().toStdString();
                for (const char* name : c.options) {
                    const QString text = form->findChild<QRadioButton*>(QLatin1String(name))->text().remove(u':');
                    EXPECT_TRUE(reasons.first().contains(text)) << text.toStdString() << " / " << reasons.first().toStdString();
                }
            }
            zone->SetValue(c.property, was, false, false, false);
        }
        // The lighting control, two boxes over four settings (none ticked:
        // no control).
        const QString controlCaption =
            QString::fromUtf8(language == 0 ? "Commande de l'éclairage" : "Beleuchtungssteuerung");
        for (int held : {3, 4, -1}) {
            SCOPED_TRACE("lighting control held " + std::to_string(held));
            zone->SetValue(ZH::piSBEMLightControl, held, false, false, false);
            int failed = 0;
            const QStringList reasons = reasonsOf(controlCaption, failed);
            if (held == 3) {
                EXPECT_TRUE(reasons.isEmpty()) << reasons.join(u'\n').toStdString();
                continue;
            }
            EXPECT_NE(failed, 0);
            ASSERT_EQ(reasons.size(), 1);
            EXPECT_TRUE(reasons.first().startsWith(zone->Name()));
            EXPECT_TRUE(reasons.first().contains(QString::number(held)));
            for (const char* name : {"ck__SBEMLightControl0", "ck__SBEMLightControl1"})
                EXPECT_TRUE(reasons.first().contains(form->findChild<QCheckBox*>(QLatin1String(name))->text()));
        }
        zone->SetValue(ZH::piSBEMLightControl, 1, false, false, false);
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The compliance document, a list of the building's window.
        building->OpenEditor();
        auto* buildingForm = dynamic_cast<TfmElement*>(building->Editor());
        ASSERT_NE(buildingForm, nullptr);
        auto* compliance = buildingForm->findChild<QComboBox*>(QStringLiteral("cbSBEMCompliance"));
        ASSERT_NE(compliance, nullptr);
        const QString caption = QString::fromUtf8(language == 0 ? "Compliance document" : "Nachweisdokument");
        const int was = building->GetSBEMCompliance();
        for (int held : {4, -1}) {
            SCOPED_TRACE("compliance held " + std::to_string(held));
            building->SetValue(TElemBuilding::piSBEMCompliance, held, false, false, false);
            buildingForm->LoadFromElement();
            EXPECT_EQ(compliance->currentIndex(), -1);
            int failed = 0;
            const QStringList reasons = reasonsOf(caption, failed);
            EXPECT_NE(failed, 0);
            ASSERT_EQ(reasons.size(), 1);
            EXPECT_TRUE(reasons.first().startsWith(building->Name()));
            EXPECT_TRUE(reasons.first().contains(QString::number(held)));
            ASSERT_EQ(compliance->count(), 4);
            for (int i = 0; i < compliance->count(); ++i)
                EXPECT_TRUE(reasons.first().contains(compliance->itemText(i))) << compliance->itemText(i).toStdString();
        }
        building->SetValue(TElemBuilding::piSBEMCompliance, was, false, false, false);
        buildingForm->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

// A generator or fuel held outside the method's list: the system's window
// selects none, the check names the system, the list as captioned, the
// names it shows and the value held, and the engine is not run on it.
TEST_F(WindowLanguagesTest, AGeneratorOrFuelHeldOutsideItsListStopsBeforeTheEngine)
{
    Module().SetCalcType(6);
    TElement* hvac = ElementOfKind(eltElemSysHVAC);
    TElement* dhw = ElementOfKind(eltElemSysHotWater);
    ASSERT_TRUE(hvac && dhw);
    dhw->SetValue(TElemSysHotWater::piSBEMDHWChoice, 0, false, false, false);   // its own generator
    const struct {
        TElement* system;
        int property;
        const char* combo;
        const char *fr, *de;
    } choices[] = {
        {hvac, TElemSysHVAC::piSBEMHVACInstHeatingSource, "cbSBEMHVACInstHeatingSource", "Système de chauffage",
         "Heizsystem"},
        {hvac, TElemSysHVAC::piSBEMFuel, "cbSBEMFuel", "Combustible", "Brennstoff"},
        {dhw, TElemSysHotWater::piSBEMDHWGenerator, "cbSBEMDHWGenerator", "Type de générateur", "Erzeugertyp"},
        {dhw, TElemSysHotWater::piSBEMFuel, "cbSBEMFuel", "Combustible", "Brennstoff"},
    };
    for (int language : {0, 1}) {
        Module().Translator().SetLanguage(language);
        for (const auto& c : choices) {
            const QString caption = QString::fromUtf8(language == 0 ? c.fr : c.de);
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + c.combo);
            const int was = c.system->GetInt(c.property, 0);
            QStringList errors;
            building->ResetResultsTree();
            ASSERT_EQ(building->CheckTree(6, &errors), 0) << errors.join(u'\n').toStdString();
            // (A heat generator held below 0 is none chosen, told as such.)
            for (int held : {99, 1000}) {
                SCOPED_TRACE("held " + std::to_string(held));
                c.system->SetValue(c.property, held, false, false, false);
                c.system->OpenEditor();
                auto* form = dynamic_cast<TfmElement*>(c.system->Editor());
                ASSERT_NE(form, nullptr);
                form->LoadFromElement();
                auto* combo = form->findChild<QComboBox*>(QLatin1String(c.combo));
                ASSERT_NE(combo, nullptr);
                EXPECT_EQ(combo->currentIndex(), -1);
                errors.clear();
                building->ResetResultsTree();
                EXPECT_NE(building->CheckTree(6, &errors), 0) << "the engine is not run on it";
                const QStringList reasons = errors.filter(QString::number(held)).filter(caption);
                ASSERT_EQ(reasons.size(), 1) << errors.join(u'\n').toStdString();
                EXPECT_TRUE(reasons.first().startsWith(c.system->Name())) << reasons.first().toStdString();
                for (int i = 0; i < combo->count(); ++i)
                    EXPECT_TRUE(reasons.first().contains(combo->itemText(i))) << combo->itemText(i).toStdString();
                form->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            c.system->SetValue(c.property, was, false, false, false);
        }
    }
    Module().Translator().SetLanguage(0);
}

// An imported zone whose last key is no junction holds its global junction
// box off over the file's values: every row the engine gets stays open to a
// change where it is shown. Read in French and German.
TEST_F(WindowLanguagesTest, JunctionRowsTheEngineGetsStayOpen)
{
    Module().SetCalcType(6);
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    using ZH = TElemZoneHeated;
    zone->SetValue(ZH::piSBEMGlobalPsiValuesChecked, 0, false, false, false);
    zone->SetValue(ZH::piSBEMJNCT_ROOF_WALLChecked, 1, false, false, false);
    zone->SetValue(ZH::piSBEMJNCT_ROOF_WALL, 0.5, false, false, false);
    const auto sent = [zone](const char* key) {
        TSBEMDataWriter writer;
        bool goOn = true;
        zone->WriteSBEMObject(nullptr, writer, goOn);
        for (const QString& line : writer.FileText(QDateTime()).split(QStringLiteral("\r\n"))) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String(key))
                return line.mid(eq + 1).trimmed();
        }
        return QString();
    };
    ASSERT_EQ(sent("JNCT-ROOF-WALL"), QStringLiteral("0.5"));
    for (int language : {0, 1}) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        zone->OpenEditor();
        auto* form = dynamic_cast<TfmZoneHeated*>(zone->Editor());
        ASSERT_NE(form, nullptr);
        form->LoadFromElement();
        EXPECT_FALSE(form->ck__SBEMGlobalPsiValuesChecked->isChecked());
        EXPECT_EQ(form->ck__SBEMGlobalPsiValuesChecked->text(),
                  QString::fromUtf8(language == 0 ? "Valeurs Psi globales" : "Globale Psi-Werte"));
        for (TfmZoneHeated::TJunctionRow* rows : {form->JunctionMC, form->Junction})
            for (int j = 0; j < 7; ++j) {
                SCOPED_TRACE(rows[j].Checked->objectName().toStdString());
                EXPECT_TRUE(rows[j].Checked->isEnabled());
                EXPECT_TRUE(rows[j].MCRMA->isEnabled());
                EXPECT_TRUE(rows[j].Psi->isEnabled());
            }
        TfmZoneHeated::TJunctionRow& roofWall = form->Junction[0];
        EXPECT_TRUE(roofWall.Checked->isChecked());
        EXPECT_FALSE(roofWall.Psi->isHidden());
        EXPECT_EQ(roofWall.Psi->text().replace(u',', u'.').toDouble(), 0.5) << roofWall.Psi->text().toStdString();
        // Changed where it is shown, the engine gets the change.
        roofWall.Checked->click();
        EXPECT_EQ(sent("JNCT-ROOF-WALL"), roofWall.Default->text().replace(u',', u'.'));
        EXPECT_FALSE(roofWall.Default->isHidden());
        roofWall.Checked->click();
        EXPECT_EQ(sent("JNCT-ROOF-WALL"), QStringLiteral("0.5"));
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

// A hot-water system on the boiler of an HVAC system: the window shows what
// the engine gets, that system's generator and fuel named by the system,
// not the hot water's own lists; these keep what they hold and come back
// with the independent generator. Read in French and German.
TEST_F(WindowLanguagesTest, HotWaterOnAnHVACBoilerShowsTheGeneratorTheEngineGets)
{
    Module().SetCalcType(6);
    auto* hvac = dynamic_cast<TElemSysHVAC*>(ElementOfKind(eltElemSysHVAC));
    auto* dhw = dynamic_cast<TElemSysHotWater*>(ElementOfKind(eltElemSysHotWater));
    ASSERT_TRUE(hvac && dhw);
    hvac->Rename(QStringLiteral("Chaufferie Nord"));
    using D = TElemSysHotWater;
    // The hot water's own generator and fuel differ from the HVAC system's.
    const int ownGenerator = 1;
    const int hvacFuel = hvac->GetSBEMFuel();
    const int ownFuel = hvacFuel == 0 ? 1 : 0;
    dhw->SetValue(D::piSBEMDHWGenerator, ownGenerator, false, false, false);
    dhw->SetValue(D::piSBEMFuel, ownFuel, false, false, false);
    dhw->SetValue(D::piSBEMDHWChoice, 1, false, false, false);
    dhw->SetValue(D::piSBEMDHWHVAC, hvac->Guid(), false, false, false);
    const auto sent = [dhw](const char* key) {
        TSBEMDataWriter writer;
        bool goOn = true;
        dhw->WriteSBEMObject(nullptr, writer, goOn);
        for (const QString& line : writer.FileText(QDateTime()).split(QStringLiteral("\r\n"))) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String(key))
                return line.mid(eq + 1).trimmed();
        }
        return QString();
    };
    for (int language : {0, 1}) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        dhw->OpenEditor();
        auto* form = dynamic_cast<TfmSysHotWater*>(dhw->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        form->LoadFromElement();
        ASSERT_TRUE(form->rg__SBEMHVACGenerator->isChecked());
        auto* fromHVAC = form->findChild<QLabel*>(QStringLiteral("laSBEMDHWFromHVAC"));
        ASSERT_NE(fromHVAC, nullptr);
        EXPECT_EQ(sent("HEAT-GEN-TYPE"), QStringLiteral("Using Central Heating boiler"));
        EXPECT_EQ(sent("FUEL-TYPE"), SBEMFuelNames().at(hvacFuel));
        EXPECT_FALSE(form->cbSBEMDHWGenerator->isVisible()) << "not the hot water's own generator";
        EXPECT_FALSE(form->cbSBEMFuel->isVisible()) << "not the hot water's own fuel";
        EXPECT_TRUE(fromHVAC->isVisible());
        EXPECT_EQ(fromHVAC->text(),
                  language == 0 ? QStringLiteral("Le générateur et le combustible du système CVC "
                                                 "«\u00a0Chaufferie Nord\u00a0» sont utilisés.")
                                : QStringLiteral("Der Erzeuger und der Brennstoff der HLK-Anlage "
                                                 "„Chaufferie Nord“ werden verwendet."))
            << fromHVAC->text().toStdString();
        // Taken back where it was made, the own generator and fuel return.
        form->rg__SBEMDHWGenerator->click();
        EXPECT_TRUE(form->cbSBEMDHWGenerator->isVisible());
        EXPECT_TRUE(form->cbSBEMDHWGenerator->isEnabled());
        EXPECT_FALSE(fromHVAC->isVisible());
        EXPECT_EQ(form->cbSBEMDHWGenerator->currentData().toInt(), ownGenerator);
        EXPECT_EQ(form->cbSBEMFuel->currentData().toInt(), ownFuel);
        EXPECT_EQ(sent("HEAT-GEN-TYPE"), SBEMDHWGeneratorTypes().at(ownGenerator));
        EXPECT_EQ(sent("FUEL-TYPE"), SBEMFuelNames().at(ownFuel));
        form->rg__SBEMHVACGenerator->click();
        EXPECT_FALSE(form->cbSBEMDHWGenerator->isVisible());
        EXPECT_EQ(sent("FUEL-TYPE"), SBEMFuelNames().at(hvacFuel));
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Module().Translator().SetLanguage(0);
}

// The captions of the messages held against the windows both ways: every
// field a window shows for a property (every kind, every calculation type,
// every language) is named by the messages as its window captions it, in the
// unit the field shows; and every caption the messages give names a field a
// window shows so.
TEST_F(WindowLanguagesTest, MessagesNameEachValueAsItsWindowCaptionsIt)
{
    QList<TElementType> kinds(std::begin(kEditedKinds), std::end(kEditedKinds));
    kinds << eltElemZoneRoof << eltElemZoneSerre << eltElemZoneDblSkin << eltElemZoneBassment;
    int rowCount = 0;
    const TPropertyCaptionKey* rows = PropertyCaptionKeys(rowCount);
    QSet<QString> shownAsTheTableSays;   // "class.key"
    QStringList differ;
    QSet<QString> told;
    const auto tell = [&](const QString& line) {
        if (!told.contains(line)) {
            told.insert(line);
            differ << line;
        }
    };
    int fields = 0;
    // Choices of another element (a zone, a glazing, a station, a system):
    // told by that element's name, not a value of a field.
    const QSet<QString> kChoosesAnElement{
        QStringLiteral("cbZone_Adj"),   QStringLiteral("cbFloor_adj"),   QStringLiteral("lcGlz_Type"),
        QStringLiteral("lcGlz_Type2"),  QStringLiteral("cbStation"),     QStringLiteral("cbMeteoCountry"),
        QStringLiteral("cbSBEMWeather"), QStringLiteral("lcComune"),     QStringLiteral("cbHVAC"),
        QStringLiteral("cbDHWGenerator"), QStringLiteral("cbSBEMVentZoneHVAC"), QStringLiteral("cbSBEMDHWHVAC"),
        QStringLiteral("cbSBEMActivities"),
        // the element's name
        QStringLiteral("edName_Bat")};
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        for (int calcType = 0; calcType < NormTypeCount; ++calcType) {
            Module().SetCalcType(calcType);
            for (TElementType kind : std::as_const(kinds)) {
                TElement* e = Open(kind);
                ASSERT_NE(e, nullptr);
                auto* form = dynamic_cast<TfmElement*>(e->Editor());
                ASSERT_NE(form, nullptr);
                const QString cls = QLatin1String(e->ElementClass().Name);
                // Each property as the window names it in its questions.
                for (int i = 0; i < e->PropertyCount(); ++i) {
                    const QString window = form->PropertyCaption(i);
                    const QString core = PropertyCaption(*e, i);
                    if (core != window)
                        tell(QStringLiteral("%1 %2.%3: the window asks of \"%4\", the message names \"%5\"")
                                 .arg(kLanguages[language])
                                 .arg(cls, e->PropertyInfo(i).Key, window, core));
                }
                // Each field of the window: named by the messages as the
                // window captions it where it shows.
                for (const TfmElement::TPropertyField& field : form->PropertyFields()) {
                    const int index = e->PropertyIndex(field.Key);
                    if (index < 0) {
                        tell(cls + QStringLiteral(": the field ") + field.Control->objectName()
                             + QStringLiteral(" binds no property ") + field.Key);
                        continue;
                    }
                    const bool shown = FieldShown(field.Control, form);
                    fields += shown ? 1 : 0;
                    const QString key = e->PropertyInfo(index).Key;
                    const QString window = form->FieldCaption(field.Control);
                    const auto* edit = qobject_cast<const TNumericEdit*>(field.Control);
                    const double scale = edit && edit->ScaleValue() != 0 ? edit->ScaleValue() : 1.0;
                    const TPropertyCaptionKey* row = FindPropertyCaptionKey(e->ElementClass(), key);
                    const QString core = PropertyCaption(*e, index);
                    if (row && core == window && row->Scale == scale)
                        shownAsTheTableSays.insert(QLatin1String(row->ElementClass) + u'.' + QString::fromUtf8(row->Property));
                    // A unit alone names no field: it says what a value is
                    // measured in, not what the value is.
                    static const QRegularExpression bareUnit(QStringLiteral("^\\[[^\\]]*\\]$"));
                    if (bareUnit.match(window).hasMatch() || bareUnit.match(core).hasMatch())
                        tell(QStringLiteral("%1 %2.%3 (%4): named by a bare unit, \"%5\"")
                                 .arg(kLanguages[language])
                                 .arg(cls, key, field.Control->objectName(), core));
                    if (!row) {
                        const QWidget* captionWidget = form->FieldCaptionWidget(field.Control);
                        if (language == 0)
                            tell(QStringLiteral("{\"%1\", \"%2\", \"%5\", u\"%3\", %4},   // %6 %7")
                                     .arg(cls, key, window)
                                     .arg(scale)
                                     .arg(captionWidget ? ComponentKey(captionWidget->objectName()) : QString())
                                     .arg(kLanguages[language])
                                     .arg(field.Control->objectName()));
                    } else if (core != window) {
                        tell(QStringLiteral("%1 %2.%3 (%4): window \"%5\", message \"%6\"")
                                 .arg(kLanguages[language])
                                 .arg(cls, key, field.Control->objectName(), window, core));
                    } else if (row->Scale != scale) {
                        tell(QStringLiteral("%1.%2 (%3): the field shows the value times %4, the message times %5")
                                 .arg(cls, key, field.Control->objectName())
                                 .arg(scale)
                                 .arg(row->Scale));
                    }
                }
                // Each control a user types or chooses in stands for a property.
                QSet<const QWidget*> bound;
                for (const TfmElement::TPropertyField& field : form->PropertyFields())
                    bound.insert(field.Control);
                for (const QWidget* w : form->findChildren<QWidget*>()) {
                    const auto* edit = qobject_cast<const QLineEdit*>(w);
                    const bool input = (edit && !edit->isReadOnly() && !qobject_cast<const QComboBox*>(w->parentWidget()))
                                       || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)
                                       || qobject_cast<const QComboBox*>(w);
                    if (input && !bound.contains(w) && !kChoosesAnElement.contains(w->objectName()) && FieldShown(w, form))
                        tell(cls + QStringLiteral(": ") + w->objectName() + QStringLiteral(" (")
                             + QLatin1String(w->metaObject()->className()) + QStringLiteral(") binds no property"));
                }
                form->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    Module().SetCalcType(0);
    Module().Translator().SetLanguage(0);
    // The other way: each caption names a field that a window shows so.
    for (int r = 0; r < rowCount; ++r) {
        const QString name = QLatin1String(rows[r].ElementClass) + u'.' + QString::fromUtf8(rows[r].Property);
        if (!shownAsTheTableSays.contains(name))
            differ << name + QStringLiteral(": no window shows a field of this caption (\"")
                          + QString::fromUtf16(rows[r].French) + QStringLiteral("\")");
    }
    EXPECT_GT(fields, 10000);
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << ":\n" << differ.join(u'\n').toStdString();
}

// The caption over the material names reads whole in every language, its
// accents included ("Übersetzungen"): no label of the window is lower than
// its text.
TEST_F(WindowLanguagesTest, TheMaterialWindowsCaptionsReadWhole)
{
    for (const int language : {0, 1, 3}) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        TfmMaterials materials(Module().Materials());
        TfmGlazings glazings(Module().Glazings());
        for (QWidget* window : {static_cast<QWidget*>(&materials), static_cast<QWidget*>(&glazings)}) {
            window->show();
            QApplication::processEvents();
            ASSERT_NE(window->findChild<QLabel*>(QStringLiteral("la__Traductions")), nullptr);
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                    continue;
                EXPECT_GE(label->height(), label->sizeHint().height())
                    << label->objectName().toStdString() << " " << label->text().toStdString();
                // The ink of a one-line caption, accents above capitals included,
                // within the label as it is drawn (centred on its line).
                const QFontMetrics metrics(label->font());
                const QRect ink = metrics.tightBoundingRect(label->text());
                const QRect drawn = label->contentsRect();
                const int baseline = drawn.top() + (drawn.height() - metrics.height()) / 2 + metrics.ascent();
                EXPECT_GE(baseline + ink.top(), 0) << label->objectName().toStdString() << " " << label->text().toStdString();
            }
        }
    }
    Module().Translator().SetLanguage(0);
}

// A fixed U of 1e300 in French and German: the field's line of a value held
// that no building has, the refusal its mark and the line under it say, the
// mark's remark on comfort once corrected, and the line of a figure worked
// out from it.
const struct {
    int language;
    const char* why;
    const char* refused;
    const char* comfort;
    const char* workedOut;
} kRefusedU[] = {
    {0, "1e+300\u00a0: le projet tient cette valeur, qu'aucun bâtiment n'a\u00a0; corrigez-la.",
     "La valeur 1e+300 est refusée\u00a0: aucun bâtiment n'a cette valeur, le calcul ne peut pas former ses "
     "résultats. Corrigez-la.",
     "U trop grand\u00a0: confort non garanti selon SIA 180",
     "%1\u00a0: chiffre calculé à partir d'une valeur qu'aucun bâtiment n'a\u00a0; corrigez cette valeur là où "
     "elle est saisie."},
    {1, "1e+300: das Projekt hält diesen Wert, den kein Gebäude hat; korrigieren Sie ihn.",
     "Der Wert 1e+300 wird abgelehnt: Kein Gebäude hat diesen Wert, die Berechnung kann ihre Ergebnisse nicht "
     "bilden. Korrigieren Sie ihn.",
     "U zu gross: Behaglichkeit nach SIA 180 nicht gewährleistet",
     "%1: aus einem Wert berechnet, den kein Gebäude hat; korrigieren Sie diesen Wert dort, wo er eingegeben "
     "wird."},
};

// A wall holding a U no building has: its field shows the value short and
// marked, with a line in the window's language; the field's warning mark and
// a line under the field say that the calculation refuses it (no remark on
// comfort); the window keeps its size, and a sound value typed over it is
// taken.
TEST_F(WindowLanguagesTest, AFigurePastAnyBuildingShowsShortAndMarkedInItsField)
{
    const auto& cases = kRefusedU;
    auto* heated = dynamic_cast<TElemZone*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(heated, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        auto* wall = TElement::Create<TElemEnvWalls>(heated, QStringLiteral("Mur abîmé"));
        wall->SetArea_B(10, false, false, false);
        wall->SetU_Value(1e300, false, false, false);
        wall->OpenEditor();
        auto* form = dynamic_cast<TfmEnveloppe*>(wall->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(form->enU_Value1->text(), QStringLiteral("1e+300"));
        EXPECT_TRUE(form->enU_Value1->ShowsValueOutside());
        EXPECT_EQ(form->enU_Value1->toolTip(), QString::fromUtf8(c.why));
        EXPECT_LT(form->width(), 1366);
        for (const QLineEdit* field : form->findChildren<QLineEdit*>())
            EXPECT_LT(field->text().size(), 40) << field->objectName().toStdString();
        for (const QLabel* label : form->findChildren<QLabel*>())
            EXPECT_LT(label->text().size(), 400) << label->objectName().toStdString();
        EXPECT_DOUBLE_EQ(wall->GetU_Value(), 1e300) << "shown, not changed";
        // Said where the user looks: the mark beside the field and the line
        // under it, whole within the window.
        EXPECT_TRUE(form->im__SIA180->isVisible());
        EXPECT_EQ(form->im__SIA180->toolTip(), QString::fromUtf8(c.refused));
        ASSERT_TRUE(form->laU_ValueRefusal->isVisible());
        EXPECT_EQ(form->laU_ValueRefusal->text(), QString::fromUtf8(c.refused));
        EXPECT_GT(form->laU_ValueRefusal->mapTo(form, QPoint(0, 0)).y(), form->enU_Value1->mapTo(form, QPoint(0, 0)).y());
        const QRect line(form->laU_ValueRefusal->mapTo(form, QPoint(0, 0)), form->laU_ValueRefusal->size());
        EXPECT_TRUE(form->rect().contains(line)) << "line cut by the window";
        EXPECT_GE(form->laU_ValueRefusal->height(),
                  form->laU_ValueRefusal->heightForWidth(form->laU_ValueRefusal->width()))
            << "line cut short";

        form->enU_Value1->selectAll();
        for (QChar ch : QStringLiteral("0.3")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(form->enU_Value1, &press);
        }
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(form->enU_Value1, &out);
        EXPECT_DOUBLE_EQ(wall->GetU_Value(), 0.3);
        EXPECT_FALSE(form->enU_Value1->ShowsValueOutside());
        EXPECT_TRUE(form->enU_Value1->toolTip().isEmpty());
        EXPECT_FALSE(form->laU_ValueRefusal->isVisible());
        EXPECT_EQ(form->im__SIA180->toolTip(), QString::fromUtf8(c.comfort));
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wall->Delete();
    }
    Module().Translator().SetLanguage(0);
}

// Every element whose fixed U the calculation refuses says so as a wall does:
// the door, the particular surface, the roller-shutter box and the
// transparent-insulation wall, with a fixed or a computed U. The mark beside
// the field and the line under it give the refusal, not a remark on comfort;
// the figures worked out from it are short and say they are worked out; and
// the field can be corrected where it stands, also while the U is computed
// from layers (the check holds the calculation on every figure the element
// holds), closing again once the user leaves it.
TEST_F(WindowLanguagesTest, AFixedUTheCalculationRefusesIsSaidUnderItsFieldInEveryElement)
{
    const auto& cases = kRefusedU;
    auto* heated = dynamic_cast<TElemZone*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(heated, nullptr);
    auto* wall = TElement::Create<TElemEnvWalls>(heated, QStringLiteral("Mur porteur"));
    wall->SetArea_B(30, false, false, false);
    wall->SetU_Value(0.3, false, false, false);
    using Make = std::function<TElement*(TElement*)>;
    const std::pair<const char*, Make> kinds[] = {
        {"door", [](TElement* p) { return TElement::Create<TElemItemDoor>(p, QStringLiteral("Porte abîmée")); }},
        {"surface", [](TElement* p) { return TElement::Create<TElemItemPartSurf>(p, QStringLiteral("Allège")); }},
        {"box", [](TElement* p) { return TElement::Create<TElemItemStoreBox>(p, QStringLiteral("Caisson")); }},
        {"insulation",
         [](TElement* p) { return TElement::Create<TElemItemIsolatedWall>(p, QStringLiteral("Mur translucide")); }},
        {"wall", [](TElement* p) { return TElement::Create<TElemEnvWalls>(p->Parent(), QStringLiteral("Mur abîmé")); }},
    };
    for (const auto& c : cases) {
        Module().Translator().SetLanguage(c.language);
        for (const auto& [kind, make] : kinds)
            for (const bool computed : {false, true}) {
                SCOPED_TRACE(std::string(kLanguages[c.language]) + " " + kind + (computed ? " computed" : " fixed"));
                TElement* e = make(wall);
                e->SetValue(e->PropertyIndex(QStringLiteral("Area_B")), Variant(2.0), false, false, false);
                e->SetValue(e->PropertyIndex(QStringLiteral("U_Value")), Variant(1e300), false, false, false);
                e->SetValue(e->PropertyIndex(QStringLiteral("U_Element_calculated")), Variant(computed ? 1 : 0),
                            false, false, false);
                e->OpenEditor();
                auto* form = dynamic_cast<TfmElement*>(e->Editor());
                ASSERT_NE(form, nullptr);
                form->show();
                form->activateWindow();
                // Typed into as a user types: in the active window.
                QElapsedTimer waited;
                waited.start();
                do
                    QApplication::processEvents();
                while (!form->isActiveWindow() && waited.elapsed() < 3000);
                auto* field = form->findChild<TNumericEdit*>(QStringLiteral("enU_Value1"));
                auto* mark = form->findChild<QLabel*>(QStringLiteral("im__SIA180"));
                auto* line = form->findChild<QLabel*>(QStringLiteral("laU_ValueRefusal"));
                ASSERT_TRUE(field && mark && line);
                EXPECT_EQ(field->text(), QStringLiteral("1e+300"));
                EXPECT_TRUE(field->ShowsValueOutside());
                EXPECT_TRUE(field->isEnabled()) << "the refused value is corrected where it is told";
                EXPECT_TRUE(mark->isVisible());
                EXPECT_EQ(mark->toolTip(), QString::fromUtf8(c.refused));
                ASSERT_TRUE(line->isVisible());
                EXPECT_EQ(line->text(), QString::fromUtf8(c.refused));
                EXPECT_GT(line->mapTo(form, QPoint(0, 0)).y(), field->mapTo(form, QPoint(0, 0)).y());
                EXPECT_TRUE(form->rect().contains(QRect(line->mapTo(form, QPoint(0, 0)), line->size())))
                    << "line cut by the window";
                EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "line cut short";
                if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
                    form->grab().save(grabs + u'/' + QLatin1String(kLanguages[c.language]) + u'-' + QLatin1String(kind)
                                      + (computed ? QStringLiteral("-computed") : QStringLiteral("-fixed"))
                                      + QStringLiteral(".png"));
                // The figures worked out from it: short, and said to be worked out.
                for (const TNumericEdit* result : form->findChildren<TNumericEdit*>()) {
                    if (!result->isReadOnly() || !result->ShowsValueOutside())
                        continue;
                    SCOPED_TRACE(result->objectName().toStdString());
                    EXPECT_LE(result->text().size(), 9) << result->text().toStdString();
                    EXPECT_EQ(result->toolTip(), QString::fromUtf8(c.workedOut).arg(result->text()));
                }

                field->setFocus(Qt::MouseFocusReason);
                field->selectAll();
                for (QChar ch : QStringLiteral("0.3")) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(field, &press);
                }
                EXPECT_TRUE(field->isEnabled()) << "open while typed in";
                auto* area = form->findChild<TNumericEdit*>(QStringLiteral("enArea_B"));
                ASSERT_NE(area, nullptr);
                area->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                EXPECT_DOUBLE_EQ(e->GetFloat(e->PropertyIndex(QStringLiteral("U_Value")), 0), 0.3);
                EXPECT_EQ(e->GetInt(e->PropertyIndex(QStringLiteral("U_Element_calculated")), 0), computed ? 1 : 0)
                    << "the choice stays the user's";
                EXPECT_FALSE(field->ShowsValueOutside());
                EXPECT_FALSE(line->isVisible());
                EXPECT_EQ(field->isEnabled(), !computed);
                EXPECT_EQ(mark->toolTip(), QString::fromUtf8(c.comfort));
                form->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                e->Delete();
            }
    }
    wall->Delete();
    Module().Translator().SetLanguage(0);
}

// The UK method's figures of the heated zone, the heat capacities of the
// roller-shutter box, the door and the particular surface and the wind
// generator's figures: each unit stands right beside its field (beside the
// default shown in place of a field left to its default) and the messages
// name the figure with that unit, as the window does; the wind generator
// takes a figure with decimals. In each language, at the window's size.
TEST_F(WindowLanguagesTest, EachUnitStandsBesideItsFigureAndNamesItInTheMessages)
{
    Module().SetCalcType(6);
    TElement* zoneElement = ElementOfKind(eltElemZoneHeated);
    ASSERT_NE(zoneElement, nullptr);
    const auto set = [&](const char* key, int value) {
        zoneElement->SetValue(zoneElement->PropertyIndex(QLatin1String(key)), Variant(value), false, false, false);
    };
    struct TCase {
        TElementType kind;
        const char* field;      // the field, or the default shown in its place
        const char* property;
        const char* unit;
    };
    const TCase cases[] = {
        {eltElemZoneHeated, "enSBEMSpecificFanPower", "SBEMSpecificFanPower", "[W/(l/s)]"},
        {eltElemZoneHeated, "enSBEMSpecificExhaustFanPower", "SBEMSpecificExhaustFanPower", "[W/(l/s)]"},
        {eltElemZoneHeated, "enSBEMQVMEXH", "SBEMQVMEXH", "[l/(s·m²)]"},
        {eltElemZoneHeated, "enSBEMLampEffDl", "SBEMLampEffDl", "[lm/W]"},
        {eltElemZoneHeated, "enSBEMLightGainF", "SBEMLightGainF", "[-]"},
        {eltElemItemStoreBox, "enCm1", "Cm", "[kJ/(m²·K)]"},
        {eltElemItemStoreBox, "enCm2", "Cm2", "[kJ/(m²·K)]"},
        {eltElemItemDoor, "enCm1", "Cm", "[kJ/(m²·K)]"},
        {eltElemItemDoor, "enCm2", "Cm2", "[kJ/(m²·K)]"},
        {eltElemItemPartSurf, "enCm1", "Cm", "[kJ/(m²·K)]"},
        {eltElemItemPartSurf, "enCm2", "Cm2", "[kJ/(m²·K)]"},
        {eltElemSysWind, "enSBEMWindDiameter", "SBEMWindDiameter", "[m]"},
        {eltElemSysWind, "enSBEMWindHub", "SBEMWindHub", "[m]"},
        {eltElemSysWind, "enSBEMWindPower", "SBEMWindPower", "[kW]"},
        // Left to their defaults: the default stands in the field's place.
        {eltElemZoneHeated, "laSBEMSpecificFanPowerDef", "SBEMSpecificFanPower", "[W/(l/s)]"},
        {eltElemZoneHeated, "laSBEMLampEffDlDef", "SBEMLampEffDl", "[lm/W]"},
    };
    for (const int language : {0, 1, 2, 3}) {
        Module().Translator().SetLanguage(language);
        for (const TCase& c : cases) {
            const QString field = QLatin1String(c.field);
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + c.field);
            const bool shown = field.startsWith(QLatin1String("en"));
            set("SBEMSpecificFanPowerChoice", shown ? 1 : 0);
            set("SBEMLightDisplayEff", shown ? 1 : 0);
            set("SBEMVentMechExh", 1);
            set("SBEMSpecificExhaustFanPowerChoice", 1);
            TElement* e = Open(c.kind);
            ASSERT_NE(e, nullptr);
            auto* form = dynamic_cast<TfmElement*>(e->Editor());
            ASSERT_NE(form, nullptr);
            form->show();
            auto* figure = form->findChild<QWidget*>(field);
            ASSERT_NE(figure, nullptr);
            // The page that holds it, in front.
            for (QWidget* w = figure; w && w != form; w = w->parentWidget())
                if (auto* pages = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                    pages && pages->indexOf(w) >= 0)
                    pages->setCurrentWidget(w);
            QApplication::processEvents();
            ASSERT_TRUE(figure->isVisible());
            GrabScreen(QStringLiteral("units-%1-%2").arg(QLatin1String(kLanguages[language]), field));
            // The unit nearest right of the figure, on its line.
            const QRect at(figure->mapTo(form, QPoint(0, 0)), figure->size());
            int gap = -1;
            for (const QLabel* label : form->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text() != QString::fromUtf8(c.unit))
                    continue;
                const QRect unit(label->mapTo(form, QPoint(0, 0)), label->size());
                if (unit.left() < at.right() || unit.center().y() < at.top() || unit.center().y() > at.bottom())
                    continue;
                if (gap < 0 || unit.left() - at.right() < gap)
                    gap = unit.left() - at.right();
            }
            EXPECT_GE(gap, 0) << "no unit " << c.unit << " right of the figure";
            EXPECT_LE(gap, 24) << "the unit stands " << gap << " px right of the figure";
            // The messages name the figure with the unit, as the window does.
            const QString caption = PropertyCaption(*e, QLatin1String(c.property));
            EXPECT_TRUE(caption.endsWith(u' ' + QString::fromUtf8(c.unit))) << caption.toStdString();
            EXPECT_EQ(form->PropertyCaption(e->PropertyIndex(QLatin1String(c.property))).toStdString(),
                      caption.toStdString());
            if (c.kind == eltElemSysWind) {
                auto* edit = qobject_cast<TNumericEdit*>(figure);
                ASSERT_NE(edit, nullptr);
                TypeInto(edit, QStringLiteral("1.75"));
                EXPECT_EQ(edit->text(), QStringLiteral("1.75"));
                EXPECT_DOUBLE_EQ(e->GetFloat(e->PropertyIndex(QLatin1String(c.property)), 0), 1.75);
            }
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    Module().Translator().SetLanguage(0);
    Module().SetCalcType(0);
}
