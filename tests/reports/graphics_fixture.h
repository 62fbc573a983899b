#pragma once
// The sample house examples/Maison.bld (one heated zone of two storeys on the
// sample station "Lausanne") opened through the data module, for the tests of
// the result graphics.
#include "../shell/ShellFixture.h"

#include "libraries/uGlazings.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSolarStock.h"
#include "uElemBuilding.h"
#include "zones/uElemZoneHeated.h"

#include <QFile>
#include <QLocale>

class GraphicsHouseTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        QLocale::setDefault(QLocale::c());
        testsupport::CopySampleLibraries(dir.path());
        TdmHelvora& dm = Module();
        ASSERT_EQ(dm.LoadLibraries(), QStringList());
        const QString copy = File(QStringLiteral("Maison.bld"));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), copy));
        dm.OpenProject(copy, TdmHelvora::ofInteractive);
        building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        zone = static_cast<TElemZoneHeated*>(building->HeatedZones().value(0));
        ASSERT_NE(zone, nullptr);
    }

    void SetCalcType(int type) { building->SetNormForCalculus(type, false, false, false); }

    // Active solar heating: 12 m2 of collectors of a sample collector type and
    // a 2 m3 storage in the heated zone.
    void AddSolarHeating()
    {
        const QString id = QStringLiteral("63FF9362-D6AB-57D4-92E6-8C0EF938EC1B");
        TGlazing* type = Module().Glazings().FindGlazing(id);
        if (!type)
            type = Module().Glazings().FindGlazing(QLatin1Char('{') + id + QLatin1Char('}'));
        ASSERT_NE(type, nullptr);
        auto* collector = TElement::Create<TElemSolarCaptor>(building, QStringLiteral("Capteurs"));
        collector->SetArea_B(Variant(12.0), false, false, false);
        collector->SetIncline(Variant(45.0), false, false, false);
        collector->SetCollectorType(type, false, false, false);
        auto* storage = TElement::Create<TElemSolarStock>(building, QStringLiteral("Stock"));
        storage->SetVolume_net(Variant(2.0), false, false, false);
        storage->SetLink(zone);
        building->SetValue(building->PropertyIndex(QStringLiteral("Solar_Heating")), Variant(1),
                           false, false, false);
    }

    TElemBuilding* building = nullptr;
    TElemZoneHeated* zone = nullptr;
};
