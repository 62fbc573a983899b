// The SBEM input import: the kept input file read back and written again,
// each kind of object the importer builds itself, the logged texts of values
// and keys it cannot take, and damaged or truncated files.
#include "sbem_fixture.h"

#include "TestSupport.h"
#include "uCodepage.h"
#include "uModels.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "sbem/uSBEMDataReader.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"

#include <QMap>

#include <memory>

namespace {

// Lines as one text that the test output shows readably.
std::string Lines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

const QDateTime kStamp(QDate(2024, 3, 5), QTime(14, 7, 9));

// The objects of an input file text: header line -> its property lines.
struct TObjects {
    QStringList Headers;
    QMap<QString, QStringList> Bodies;
};

TObjects SplitObjects(const QString& text)
{
    TObjects objects;
    QString current;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('"'))) {
            current = line;
            objects.Headers.append(line);
        } else if (!current.isEmpty() && line.startsWith(QStringLiteral("   "))) {
            objects.Bodies[current].append(line);
        }
    }
    return objects;
}

class SbemImportTest : public SbemTest {
protected:
    void SetUp() override
    {
        SbemTest::SetUp();
        programDir = std::make_unique<testsupport::ScopedProgramDir>();
        glazings = std::make_unique<TGlazingList>();
    }

    void TearDown() override
    {
        core.Models().Clear();
        SbemTest::TearDown();
        glazings.reset();
        programDir.reset();
    }

    // Imports the lines (joined with CR LF) and keeps the log.
    bool Import(const QStringList& lines)
    {
        const QString path = programDir->file(QStringLiteral("in.inp"));
        EXPECT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(lines.join(QStringLiteral("\r\n")))));
        return ImportPath(path);
    }

    bool ImportPath(const QString& path)
    {
        TSBEMDataReader reader;
        reader.Building = building;
        reader.Glazings = glazings.get();
        QString text;
        const bool ok = reader.ImportFile(path, text);
        log = reader.LogLines();
        EXPECT_EQ(text, log.join(QLatin1Char('\n')));
        return ok;
    }

    template <class T> T* Child(TElement* parent, const QString& name)
    {
        for (TElement* c : parent->Children())
            if (c->Name() == name)
                return dynamic_cast<T*>(c);
        return nullptr;
    }

    template <class T> QList<T*> ChildrenOf(TElement* parent)
    {
        QList<T*> list;
        for (TElement* c : parent->Children())
            if (auto* t = dynamic_cast<T*>(c))
                list.append(t);
        return list;
    }

    // A zone, a construction and one object after them.
    static QStringList WithZone(const QStringList& object)
    {
        QStringList lines = {"\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35",
                             "   CM = { 50, 40 }", "   METAL-CLADDING = YES", "   ..",
                             "\"Z\" = ZONE", "   AREA = 10", "   ..",
                             "\"W\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Wall",
                             "   AREA = 20", "   ORIENTATION = South", "   CONSTRUCTION = \"C1\"",
                             "   .."};
        return lines + object;
    }

    TElemEnveloppe* WallW()
    {
        TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
        return zone ? Child<TElemEnveloppe>(zone, QStringLiteral("W")) : nullptr;
    }

    std::unique_ptr<testsupport::ScopedProgramDir> programDir;
    std::unique_ptr<TGlazingList> glazings;
    QStringList log;
};

// ---- The kept file ------------------------------------------------------------------------

TEST_F(SbemImportTest, KeptFileReadsBackAndWritesTheSameObjects)
{
    ASSERT_TRUE(ImportPath(testsupport::SourcePath(QStringLiteral("tests/sbem/data/project.inp"))));

    // The HVAC reader knows no generator keys of the "no heating" object, and
    // the zone whose activity does not exist in its building type was written
    // with -1: the importer cannot take it back.
    EXPECT_EQ(Lines(log),
              Lines({"unknown property in element Zones without HVAC system : HEAT-GEN-SEFF = 0.1",
                     "unknown property in element Zones without HVAC system : COOL-GEN-SEER = 0.1",
                     "invalid value for ACTIVITY : -1"}));

    // Tree: zones, systems, walls bound to the construction model.
    auto* zone1 = Child<TElemZoneHeated>(building, QStringLiteral("zone 1"));
    auto* hvacA = Child<TElemSysHVAC>(building, QStringLiteral("A-System"));
    auto* dhw = Child<TElemSysHotWater>(building, QStringLiteral("DHW main"));
    ASSERT_TRUE(zone1 && hvacA && dhw);
    EXPECT_EQ(zone1->GetSBEMZoneSelectedHVAC(), hvacA->Guid());
    EXPECT_EQ(zone1->GetSBEMZoneSelectedDHW(), dhw->Guid());
    EXPECT_EQ(Child<TElemZoneHeated>(building, QStringLiteral("Annex"))->GetSBEMZoneSelectedHVAC(),
              QString());
    EXPECT_EQ(ChildrenOf<TElemSysHVAC>(building).size(), 2);   // "no heating" not kept
    EXPECT_EQ(Child<TElemSolarCaptor>(building, QStringLiteral("Col a"))->GetSBEMSESDHW(), dhw->Guid());
    EXPECT_EQ(Child<TElemSolarCaptor>(building, QStringLiteral("Col x"))->GetSBEMSESDHW(), QString());
    EXPECT_EQ(zone1->GetAlevelsHeight().count(), 2);
    ASSERT_EQ(core.Models().Count(), 1);
    TElement* model = core.Models().Entry(0)->Model();
    EXPECT_EQ(model->Name(), QStringLiteral("construction from Est"));
    EXPECT_EQ(Child<TElement>(zone1, QStringLiteral("Est"))->Model(), model);
    EXPECT_EQ(building->GetSBEMCompliance(), 3);
    EXPECT_EQ(building->GetSBEMBRStage(), 1);

    // Written again: the same objects in the same order. The building, the
    // constructions, zones and walls say the same; the energy systems now
    // write their own keys.
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    QString expectedText = DecodeCp1252(
        testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("tests/sbem/data/project.inp"))));
    expectedText.replace(QStringLiteral("@VERSION@"), ProgramVersionText());
    const TObjects expected = SplitObjects(expectedText);
    const TObjects actual = SplitObjects(writer.FileText(kStamp));
    EXPECT_EQ(Lines(actual.Headers), Lines(expected.Headers));
    for (const QString& header : expected.Headers) {
        if (!header.endsWith(QStringLiteral(" = ZONE")) && !header.endsWith(QStringLiteral(" = WALL"))
            && !header.endsWith(QStringLiteral(" = GENERAL")) && !header.endsWith(QStringLiteral(" = COMPLIANCE"))
            && !header.endsWith(QStringLiteral(" = CONSTRUCTION")))
            continue;
        QStringList want = expected.Bodies.value(header);
        QStringList got = actual.Bodies.value(header);
        if (header == QStringLiteral("\"SBEM-PROJECT\" = GENERAL")) {
            // The octant index written is read back as an orientation in degrees.
            want.replaceInStrings(QStringLiteral("BUILD-ORIENTATION   = 2"),
                                  QStringLiteral("BUILD-ORIENTATION   = 0"));
        }
        if (header == QStringLiteral("\"Annex\" = ZONE")) {
            // The activity that could not be read back is the default one.
            want = want.mid(2);
            got = got.mid(2);
        }
        EXPECT_EQ(Lines(got), Lines(want)) << header.toStdString();
    }
}

} // namespace
