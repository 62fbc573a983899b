#pragma once
// What the report tests share: the sample house examples/Maison.bld (one
// heated zone of two storeys on the sample station "Lausanne") opened through
// the data module as the program opens it, a report pass over it, and the
// check that no table holds a NaN or an infinite figure.
#include "../shell/ShellFixture.h"

#include "reports/udmReport3SIA380.h"
#include "uElemBuilding.h"
#include "uMemTable.h"
#include "systems/uElemItemDoor.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <memory>

// No NaN or infinite value in a float column of the table.
inline void ExpectFiniteTable(const TMemTable& t)
{
    for (int r = 0; r < t.rowCount(); ++r)
        for (int f = 0; f < t.fieldCount(); ++f)
            if (t.fieldDef(f).type == TFieldType::Float && !t.isNull(r, f)) {
                EXPECT_TRUE(std::isfinite(t.asFloat(r, f)))
                    << t.name().toStdString() << "." << t.fieldDef(f).name.toStdString();
            }
}

// The same for every table of the report.
inline void ExpectFiniteTables(const TdmReport3SIA380& report)
{
    for (const QString& name : TdmReport3SIA380::TableNames())
        ExpectFiniteTable(report.Table(name));
}

class SampleHouseTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        QLocale::setDefault(QLocale::c());
        testsupport::CopySampleLibraries(dir.path());
        ASSERT_NO_FATAL_FAILURE(LayFiles());
        TdmHelvora& dm = Module();
        ASSERT_EQ(dm.LoadLibraries(), QStringList());
        const QString source = testsupport::SourcePath(ProjectFile());
        const QString copy = File(QFileInfo(source).fileName());
        ASSERT_TRUE(QFile::copy(source, copy));
        dm.OpenProject(copy, TdmHelvora::ofInteractive);
        building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        zone = static_cast<TElemZoneHeated*>(building->HeatedZones().value(0));
        ASSERT_NE(zone, nullptr);
    }

    // Further files in the program folder before the libraries are loaded.
    virtual void LayFiles() {}
    // The project opened, below the source tree.
    virtual QString ProjectFile() const { return QStringLiteral("examples/Maison.bld"); }

    // One pass under the calculation type with the value-set mode (-1: the
    // type's own), as a report run makes it: the Minergie tables emptied
    // first.
    void Fill(TdmReport3SIA380& report, int calcType, int mode = -1)
    {
        building->SetNormForCalculus(calcType, false, false, false);
        building->ResetResultsTree();
        report.ClearMinergieTables();
        bool done = false;
        report.FillReportTables(done, meanQh, mode < 0 ? Module().SIAVariant() : mode);
        EXPECT_TRUE(done);
    }

    // The door of the sample's zone (its entrance door); null without one.
    TElemItemDoor* ZoneDoor() const
    {
        TElemItemDoor* door = nullptr;
        for (TElement* e : CollectZoneElements(*zone))
            if (auto* d = dynamic_cast<TElemItemDoor*>(e))
                door = d;
        return door;
    }

    TElemBuilding* building = nullptr;
    TElemZoneHeated* zone = nullptr;
    double meanQh = -1;
};
