#pragma once
// The sample house examples/Maison.bld (one heated zone of two storeys on the
// sample station "Lausanne") opened through the data module, for the tests of
// the result graphics.
#include "../shell/ShellFixture.h"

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

    TElemBuilding* building = nullptr;
    TElemZoneHeated* zone = nullptr;
};
