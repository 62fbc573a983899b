#pragma once
// A project for the editor window tests: core services with the program's
// element kinds and editor classes, a climate station, a building with a
// heated zone and an unheated room. Windows are created as the element opens
// them and freed at the end of each test.
#include "editors/uEditorClasses.h"
#include "editors/uNumericEdit.h"
#include "editors/ufmElement.h"
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemEnvWalls.h"
#include "libraries/uMeteos.h"
#include "shell/uRegisterElements.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uModels.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"
#include "ui_person.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        RegisterElementClasses();
        RegisterEditorClasses();
        m_previousCore = Core();
        SetCore(&core);
        auto station = std::make_unique<TMeteo>();
        station->Altitude = 500;
        station->Te_min = -8;
        for (int m = 1; m <= 12; ++m)
            station->Te_Mth[static_cast<std::size_t>(m)] = 2.0;
        climates.AddObject(QStringLiteral("Testville"), std::move(station));
        core.SetStationLibrary(climates.StationLibrary());
        SetEnvelopeLibraries(nullptr, &climates);
        TfmElement::InstallEditorFactory(core);
        QObject::connect(&core, &TCoreServices::elementChanged, [this](TElement*) { ++changes; });

        building = TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Projet"));
        building->SetStation(QStringLiteral("Testville"), false, false, false);
        core.SetBuilding(building);
        zone = TElement::Create<TElemZoneHeated>(building, QStringLiteral("Logement"));
        room = TElement::Create<TElemZoneNotHeated>(building, QStringLiteral("Cave"));
        building->ClearModifiedTree();
        changes = 0;
    }

    void TearDown() override
    {
        building->CloseEditors();
        core.Models().CloseEditors();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core.SetBuilding(nullptr);
        delete building;
        core.Models().Clear();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetEnvelopeLibraries(nullptr, nullptr);
        core.SetStationLibrary(nullptr);
        SetCore(m_previousCore);
    }

    // The editor the element opens, as its class.
    template <class T> T* Open(TElement* element)
    {
        element->OpenEditor();
        return dynamic_cast<T*>(element->Editor());
    }

    // A model of a class in the project's model list.
    template <class T> T* NewModel(const QString& name)
    {
        return static_cast<T*>(core.Models().NewModel(T::StaticClass(), name)->Model());
    }

    static constexpr unsigned kGreen = 0x008000;
    static constexpr unsigned kBlack = 0x000000;

    TCoreServices core;
    TMeteoList climates;
    TElemBuilding* building = nullptr;
    TElemZoneHeated* zone = nullptr;
    TElemZoneOther* room = nullptr;
    int changes = 0;

private:
    TCoreServices* m_previousCore = nullptr;
};
