#pragma once
// The sample house opened with the program's libraries and its real
// dictionary (French), every editor class registered as the program does.
// Elements of kinds the sample lacks are added where they belong.
#include "../shell/ShellFixture.h"

#include "editors/uEditorClasses.h"
#include "editors/ufmBuilding.h"
#include "editors/ufmEditMaterials.h"
#include "editors/ufmElement.h"
#include "editors/ufmEnveloppe.h"
#include "editors/ufmItemWindow.h"
#include "editors/ufmSysHVAC.h"
#include "editors/ufmZoneHeated.h"
#include "envelope/uElemEnveloppe.h"
#include "libraries/uComposites.h"
#include "uElemBuilding.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTabWidget>

// The wall-layer editor over a wall's layers, as the wall's editor opens it.
struct TWallLayersEditor {
    explicit TWallLayersEditor(TElemEnveloppe* wall)
    {
        wall->GetMaterialEditInfo(info);
        form.Setup(wall->Name(), 0, static_cast<unsigned char>(wall->SurfaceKind()), info,
                   wall->GetVentilatedWall(), wall->GetAgainst_P());
        form.FillLayerList();
    }
    ~TWallLayersEditor() { ClearMaterialEditInfo(info); }
    TWallLayersEditor(const TWallLayersEditor&) = delete;
    TWallLayersEditor& operator=(const TWallLayersEditor&) = delete;

    TMaterialEditInfo info;
    TfmEditMaterials form;
};

class SampleEditorsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        QLocale::setDefault(QLocale::c());
        QFile::remove(File(QStringLiteral("dico.kbm")));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")),
                                File(QStringLiteral("dico.kbm"))));
        testsupport::CopySampleLibraries(dir.path());
        ASSERT_EQ(Module().LoadLibraries(), QStringList());
        RegisterEditorClasses();
        RegisterBuildingEditors();
        RegisterEnvelopeEditors();
        RegisterWindowEditors();
        RegisterItemSystemEditors();
        RegisterZoneHeatedEditors();
        TfmElement::InstallEditorFactory(Module());
        const QString source = testsupport::SourcePath(ProjectFile());
        const QString copy = File(QFileInfo(source).fileName());
        ASSERT_TRUE(QFile::copy(source, copy));
        Module().OpenProject(copy, 0);
        building = Module().ProjectBuilding();
        ASSERT_NE(building, nullptr);
    }

    void TearDown() override
    {
        if (building)
            building->CloseEditors();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellTest::TearDown();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The project opened, below the source tree.
    virtual QString ProjectFile() const { return QStringLiteral("examples/Maison.bld"); }

    TElement* ElementOfKind(TElementType kind) { return ElementOfKindIn(building, kind); }

    TElement* Open(TElementType kind)
    {
        TElement* e = ElementOfKind(kind);
        if (!e)
            return nullptr;
        e->OpenEditor();
        return e;
    }

    TElemBuilding* building = nullptr;
};

// Whether a field shows on its page, whichever page of its window is current.
inline bool FieldShown(const QWidget* field, const QWidget* form)
{
    for (const QWidget* w = field; w && w != form; w = w->parentWidget()) {
        const QWidget* up = w->parentWidget();
        if (up && up->objectName() == QLatin1String("qt_tabwidget_stackedwidget")) {
            auto* tabs = qobject_cast<const QTabWidget*>(up->parentWidget());
            if (tabs && !tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(w))))
                return false;
            continue;   // a page behind another is shown by its tab
        }
        if (w->isHidden())
            return false;
    }
    return true;
}

// Every kind that has an editor of its own.
inline const TElementType kEditedKinds[] = {
    eltElemBuilding,        eltElemZoneHeated,     eltElemZoneNotHeated,  eltElemEnvRoof,
    eltElemEnvWalls,        eltElemEnvFloor,       eltElemItemWindow,     eltElemItemPartSurf,
    eltElemItemStoreBox,    eltElemItemIsolatedWall, eltElemItemWinColl,  eltElemItemDoor,
    eltElemItemThermLin,    eltElemItemThermPt,    eltElemSolarCaptor,    eltElemSolarStock,
    eltElemSysHotWater,     eltElemSysHVAC,        eltElemSysPhotoV,      eltElemSysWind,
    eltElemSysCHP,
};
