/*
 * Builds small SBEM projects through the shared fixture, feeds them to TSBEMDataWriter by calling
 * WriteSBEM on the fixture's building, and checks what the writer produces. The checks cover the
 * whole text of one project against a kept file, the lines an empty building still writes, decimal
 * points under a comma locale, the default output paths with and without a project file, and the
 * error raised when a folder cannot be made. They also cover the rounding and sharing of
 * construction and glass entries and the table of block words. FileText always takes the same
 * fixed stamp, so header lines compare as plain text.
 */
#include "uProgramDir.h"
#include <QTemporaryDir>
// The SBEM input file of a small project: the whole text against a kept
// file, the order that the building fixes, the number format whatever the
// locale, saving to the default path, and the file of an empty building.
#include "sbem_fixture.h"

#include "TestSupport.h"
#include "uCodepage.h"
#include "uErrors.h"

#include <QDir>
#include <QStandardPaths>
#include <QLocale>

namespace {

// Fixed creation stamp handed to every FileText call, so the header's created-on line is the same
// on each run; the empty-building test expects it as day.month.year and hour:minute:second.
const QDateTime kStamp(QDate(2024, 3, 5), QTime(14, 7, 9));

// Adds a project builder and a loader for the kept expected text; the building, core and helpers
// such as Zone, Wall, Make and Link come from SbemTest.
class SbemFileTest : public SbemTest {
protected:
    // Two HVAC systems, three zones (one without system), hot-water systems
    // with and without collectors, and a photovoltaic element after the zones.
    void BuildProject()
    {
        // Every setter takes the same three false flags used for all project edits here; the
        // values mix text keys, numbers and option indices, so each kind of GENERAL and COMPLIANCE
        // line appears in the kept file.
        building->SetSBEMBatType(1, false, false, false);
        building->SetLocalite(QStringLiteral("12 High Street"), false, false, false);
        building->SetbatCity(QStringLiteral("London"), false, false, false);
        building->SetbatPostalcode(QStringLiteral("SW1A 1AA"), false, false, false);
        // A consultant name holding double quotes, so the kept file pins how a quote inside a
        // quoted value is written.
        building->SetName_bureau(QStringLiteral("Bureau \"Alpha\""), false, false, false);
        building->SetSBEMWeather(QStringLiteral("MAN"), false, false, false);
        building->SetBatHeight(7.5, false, false, false);
        building->SetBatArea(212.25, false, false, false);
        building->SetBatOrientation(100, false, false, false);
        building->SetSBEMCompliance(3, false, false, false);
        building->SetSBEMBRStage(1, false, false, false);
        building->SetSBEMLightMeteringWarn(1, false, false, false);
        building->SetSBEMLightMeteringProvision(1, false, false, false);

        // Zone 2 and B-System are made before zone 1 and A-System, so the kept file shows that
        // objects follow the order the building holds them in and are not sorted by name.
        TElemZoneHeated* zone2 = Zone(QStringLiteral("Zone 2"), {60}, {2.5});
        zone2->SetSBEMBatType(12, false, false, false);
        Wall(zone2, QStringLiteral("Nord"), 20, 0.35)->SetOrientation(0, false, false, false);
        auto* hvacB = Make<THVACStub>(building, QStringLiteral("B-System"));

        // Two levels (areas 50 and 50, heights 3 and 2.8), so this zone is written from more than
        // one level; the import test later expects two heights back.
        TElemZoneHeated* zone1 = Zone(QStringLiteral("zone 1"), {50, 50}, {3, 2.8});
        // A ticked lintel junction with its own value 0.45 and a wall-wall option set, so zone 1's
        // junction lines differ from those of zone 2.
        zone1->SetSBEMJNCT_LINTELChecked(1, false, false, false);
        zone1->SetSBEMJNCT_LINTEL(0.45, false, false, false);
        zone1->SetSBEMJNCT_WALL_WALL_MCMCRMA(1, false, false, false);
        Wall(zone1, QStringLiteral("Est"), 12.5, 0.35)->SetOrientation(90, false, false, false);
        Wall(zone1, QStringLiteral("Ouest"), 12.5, 0.35)->SetOrientation(270, false, false, false);
        auto* hvacA = Make<THVACStub>(building, QStringLiteral("A-System"));

        // One level of zero area and height and no system link; the kept file holds ACTIVITY -1
        // for this zone, which the import tests read back through its ACTIVITY-NAME.
        TElemZoneHeated* annex = Zone(QStringLiteral("Annex"), {0}, {0});
        annex->SetSBEMBatType(7, false, false, false);
        annex->SetSBEMActivity(QStringLiteral("af8fb0c1-3639-4d99-8c86-9f40a3a181af"), false,
                               false, false);   // Toilet, not in the hospital type

        auto* dhw = Make<TDHWStub>(building, QStringLiteral("DHW main"));
        Make<TDHWStub>(building, QStringLiteral("DHW idle"));
        // Col b is made before Col a and both point their Served at DHW main, while Col x serves
        // nothing, so the kept file pins the collector order and the unserved case.
        Make<TCollectorStub>(building, QStringLiteral("Col b"))->Served = dhw;
        Make<TCollectorStub>(building, QStringLiteral("Col a"))->Served = dhw;
        Make<TCollectorStub>(building, QStringLiteral("Col x"));
        Make<TPVStub>(building, QStringLiteral("PV roof"));

        // Links are made only once every element exists; zone 1 then also selects DHW main by its
        // GUID and gets a pipe length of 12.
        Link(zone2, hvacB);
        Link(zone1, hvacA);
        zone1->SetSBEMZoneSelectedDHW(dhw->Guid(), false, false, false);
        zone1->SetSBEMDHWPipeLen(12, false, false, false);
    }

    // Reads the kept file as Windows-1252 bytes and puts the running program's version text in
    // place of its @VERSION@ marker, so the kept file need not change when the version does.
    QString ExpectedText(const QString& file)
    {
        QString text = DecodeCp1252(testsupport::ReadBytes(testsupport::SourcePath(file)));
        return text.replace(QStringLiteral("@VERSION@"), ProgramVersionText());
    }
};

// Compares the whole written text, header included: kStamp makes the date line reproducible and
// ExpectedText makes the version line reproducible.
TEST_F(SbemFileTest, SmallProjectGivesTheKeptFile)
{
    BuildProject();
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    const QString text = writer.FileText(kStamp);
    EXPECT_EQ(text, ExpectedText(QStringLiteral("tests/sbem/data/project.inp")));
}

// With nothing added to the building, the writer still emits the comment header, the GENERAL
// object and the COMPLIANCE object.
TEST_F(SbemFileTest, EmptyBuildingGivesHeaderGeneralAndComplianceOnly)
{
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    // The last two list items are empty because the text ends with two CR LF pairs after the final
    // closing line; the tail checked below relies on this.
    const QStringList lines = writer.FileText(kStamp).split(QStringLiteral("\r\n"));
    // Guards the fixed positions read below: index 4 and the six-item tail.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"$", "$ Version Helvora 5.5",
                           "$ Input file for SBEM created on 05.03.2024 14:07:09", "$"}));
    EXPECT_EQ(lines.at(4), QStringLiteral("\"SBEM-PROJECT\" = GENERAL"));
    // Empty texts are left out: no address, owner or consultant keys.
    EXPECT_EQ(lines.filter(QStringLiteral("-ADDRESS")), QStringList());
    EXPECT_EQ(lines.filter(QStringLiteral("O-NAME")), QStringList());
    // The COMPLIANCE object as an empty building writes it, with TYPE and BR-STAGE as option
    // texts, its closer, and the two empty items left by the trailing CR LF pairs.
    const QStringList tail = lines.mid(lines.size() - 6);
    EXPECT_EQ(tail, (QStringList{"\"SBEM\" = COMPLIANCE",
                                 "   TYPE                = England and Wales Building Regulations Part L",
                                 "   BR-STAGE            = As designed", "   ..", "", ""}));
}

// A German default locale would format numbers with a comma; the saved file is expected to keep
// points, and an empty path sends the file beside the project.
TEST_F(SbemFileTest, SavedFileKeepsThePointUnderACommaLocale)
{
    testsupport::ScopedProgramDir dir;
    // Kept so the default locale can be put back once the file is saved.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A project file in a subfolder, with a space in its base name; the expected output reuses
    // that base name with the .inp extension.
    core.SetProjectFileName(dir.file(QStringLiteral("somewhere/Maison test.bld")));
    TElemZoneHeated* zone = Zone(QStringLiteral("Z"), {10.5}, {2.75});
    Wall(zone, QStringLiteral("W"), 3.25, 0.345);

    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    // An empty path asks the writer for its default location, which OutputPath reports below.
    ASSERT_TRUE(writer.SaveToFile(QString()));
    QLocale::setDefault(previous);

    // The work folder beside the project.
    EXPECT_EQ(writer.OutputPath(), dir.file(QStringLiteral("somewhere/SBEM/Maison test.inp")));
    const QString text = DecodeCp1252(testsupport::ReadBytes(writer.OutputPath()));
    // Area 10.5 and height 2.75 keep their points; the file is decoded as Windows-1252 as it was
    // written.
    EXPECT_TRUE(text.contains(QStringLiteral("   AREA                = 10.5\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("   HEIGHT              = 2.75\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("   U-VALUE             = 0.35\r\n")));   // 0.345 rounded
    EXPECT_TRUE(text.endsWith(QStringLiteral("   ..\r\n")));
}

// With no project file name, the output is expected in the SBEM subfolder of the user data folder,
// named by a fresh GUID.
TEST_F(SbemFileTest, DefaultNameWithoutProjectFileIsAGuid)
{
    testsupport::ScopedProgramDir dir;
    // A separate temporary user data folder, so the check can tell it apart from the scoped
    // program folder.
    QTemporaryDir userData;
    SetUserDataDir(userData.path());
    core.SetProjectFileName(QString());
    TSBEMDataWriter writer;
    ASSERT_TRUE(writer.SaveToFile(QString()));
    const QFileInfo info(writer.OutputPath());
    // Points the user data folder back at the scoped program folder once the output path has been
    // taken.
    SetUserDataDir(dir.path());
    // Without a project folder: the user's data folder, never the program's.
    EXPECT_EQ(info.absolutePath(), QDir(userData.path() + QStringLiteral("/SBEM")).absolutePath());
    EXPECT_FALSE(info.absolutePath().startsWith(dir.path()));
    EXPECT_TRUE(info.exists());
    // A GUID in its usual text form is 36 characters long, and 4 more are needed for ".inp".
    EXPECT_EQ(info.fileName().size(), 36 + 4);
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".inp")));
}

TEST_F(SbemFileTest, UnwritablePathRaisesAndNamesTheFile)
{
    // A plain file named blocked is put where the output's parent folder would be created, so
    // SaveToFile cannot make the folder.
    testsupport::ScopedProgramDir dir;
    // A file stands where the folder should be.
    ASSERT_TRUE(testsupport::WriteBytes(dir.file(QStringLiteral("blocked")), "x"));
    TSBEMDataWriter writer;
    const QString path = dir.file(QStringLiteral("blocked/out.inp"));
    // SaveToFile is expected to throw EFileError; the caught message is the French dictionary
    // text, with no-break spaces and the blocking file's path in native separators.
    try {
        writer.SaveToFile(path);
        // Reached only if SaveToFile returns without throwing.
        FAIL() << "no error";
    } catch (const EFileError& e) {
        // In the dictionary's words, with what stood in the way.
        EXPECT_EQ(e.message(), QStringLiteral("Le dossier «\u00a0%1\u00a0» ne peut pas être créé\u00a0: un fichier porte le nom d'un "
                                              "des dossiers de son chemin.")
                                   .arg(QDir::toNativeSeparators(dir.file(QStringLiteral("blocked")))));
    }
}

// Calls AddConstruction and AddGlass directly, without the building, and checks both the names
// handed back through ref and the rounded values written at the end of the file.
TEST_F(SbemFileTest, ConstructionsAndGlassesAreRoundedAndNamedOnce)
{
    TSBEMDataWriter writer;
    TElement* w1 = Make<TElemEnvWalls>(building, QStringLiteral("W1"));
    TElement* w2 = Make<TElemEnvWalls>(building, QStringLiteral("W2"));
    QString ref;
    // U 0.2549 is written as 0.25 and CM 123.456 as 123.46; the last argument true gives
    // METAL-CLADDING = YES, and the entry is named after W1.
    writer.AddConstruction(w1, QString(), ref, 0.2549, 123.456, 7, true);
    EXPECT_EQ(ref, QStringLiteral("construction from W1"));
    // The same values coming from W2 reuse the existing entry, so ref still names W1's
    // construction and only one object is written for both walls.
    writer.AddConstruction(w2, QString(), ref, 0.2549, 123.456, 7, true);
    EXPECT_EQ(ref, QStringLiteral("construction from W1"));
    // Different values (U 0.3, CM 1 and 1, no cladding) give a second entry named after W2, even
    // though the first entry's name is passed in.
    writer.AddConstruction(w2, QStringLiteral("construction from W1"), ref, 0.3, 1, 1, false);
    EXPECT_EQ(ref, QStringLiteral("construction from W2"));
    // TOT-SOL-TRANS 0.6255 becomes 0.626 at three decimals, and LIG-SOL-TRANS 0.0000001 becomes 0.
    writer.AddGlass(w1, QStringLiteral("Double"), ref, 1.1, 0.6255, 0.0000001);

    const QString text = writer.FileText(kStamp);
    const QString expected = QStringList{
        "\"construction from W1\" = CONSTRUCTION",
        "   TYPE                = U_VALUE",
        "   U-VALUE             = 0.25",
        "   CM                  = { 123.46, 7 }",
        "   METAL-CLADDING      = YES",
        "   ..",
        "\"construction from W2\" = CONSTRUCTION",
        "   TYPE                = U_VALUE",
        "   U-VALUE             = 0.3",
        "   CM                  = { 1, 1 }",
        "   METAL-CLADDING      = NO",
        "   ..",
        "\"Double\" = GLASS",
        "   U-VALUE             = 1.1",
        "   TOT-SOL-TRANS       = 0.626",
        "   LIG-SOL-TRANS       = 0",
        "   ..",
        "",
        ""}.join(QStringLiteral("\r\n"));
    // endsWith is used because other lines come before these entries; the full text is printed if
    // the check fails.
    EXPECT_TRUE(text.endsWith(expected)) << text.toStdString();
}

TEST_F(SbemFileTest, BlockTypeWordsAndExtensions)
{
    // 24 words: inp at index 0 and csv at index 5, then the block words, with CHP-GENERATOR at 6
    // and ZONE last at 6 + 17 = 23.
    const QStringList& names = SBEMBlockTypeNames();
    ASSERT_EQ(names.size(), 24);
    EXPECT_EQ(names.first(), QStringLiteral("inp"));
    EXPECT_EQ(names.at(5), QStringLiteral("csv"));
    EXPECT_EQ(names.at(6), QStringLiteral("CHP-GENERATOR"));
    EXPECT_EQ(names.at(6 + 17), QStringLiteral("ZONE"));
    // Without the run window the engine cannot start.
    TSBEMDataWriter writer;
    EXPECT_FALSE(writer.Run(0, QStringLiteral("x.inp")));
}

} // namespace
