// The SBEM input import: the kept input file read back and written again,
// each kind of object the importer builds itself, the logged texts of values
// and keys it cannot take, and damaged or truncated files.
#include "sbem_fixture.h"

#include "TestSupport.h"
#include "uCodepage.h"
#include "uElementFile.h"
#include "uImportMarks.h"
#include "uMemTable.h"
#include "uModels.h"
#include "uTranslater.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "sbem/uSBEMDataReader.h"
#include "sbem/uSBEMRun.h"
#include "sbem/uSBEMSimReader.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include <memory>
#include <tuple>

namespace {

// Lines as one text that the test output shows readably.
std::string Lines(const QStringList& lines)
{
    // Joins with newlines and converts to std::string, so failed EXPECT_EQs print one item per
    // line, and comparing two results compares the lists item by item, in order.
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Fixed stamp for every FileText call here, so two texts written in one test differ only where
// their objects differ.
const QDateTime kStamp(QDate(2024, 3, 5), QTime(14, 7, 9));

// The log line of a wall built without the construction its object asked for.
const QString kNoConstruction = QStringLiteral(": without a construction of the file the element is calculated with "
                                               "U-VALUE 0.3 and CM { 50, 50 }; it stays on the check list until it is "
                                               "given a construction or these values are confirmed");

// The log line of a construction or glass whose model bears another name,
// followed by that name in quotes.
const QString kModelNamed = QStringLiteral(": another model of the project bears this name (names are compared "
                                           "without regard to case and to blanks at their ends): its model and "
                                           "the elements made with it name it ");

// The objects of an input file text: header line -> its property lines.
struct TObjects {
    // Every header line in file order, with duplicates kept, so comparing Headers checks both the
    // order and the count of objects.
    QStringList Headers;
    // Body lines for each header text; two objects with the same header text share one entry, with
    // their lines appended in order.
    QMap<QString, QStringList> Bodies;
};

// Splits on CR LF only, so text with bare LF stays a single line. A line starting with a double
// quote opens an object; every later line starting with three spaces, including the "   .."
// closer, joins that object's body. $ comment lines, blank lines and indented lines before the
// first header are dropped.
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

// Writes SBEM input text to a scoped program folder, imports it into the fixture's building with a
// fresh reader, and keeps the reader's log both whole and filtered for the assertions.
class SbemImportTest : public SbemTest {
protected:
    void SetUp() override
    {
        // Runs the base setup first; the scoped program folder and the glazing list the reader
        // fills are then created anew for each test.
        SbemTest::SetUp();
        programDir = std::make_unique<testsupport::ScopedProgramDir>();
        glazings = std::make_unique<TGlazingList>();
    }

    void TearDown() override
    {
        // Models are cleared before the base fixture tears down, and the glazing list and program
        // folder are released after it, in the reverse order of SetUp.
        core.Models().Clear();
        SbemTest::TearDown();
        glazings.reset();
        programDir.reset();
    }

    // Imports the lines (joined with CR LF) and keeps the log.
    bool Import(const QStringList& lines)
    {
        // Every call overwrites the same in.inp. The text is encoded as Windows-1252, which the
        // reader names in the log when the text holds letters beyond ASCII.
        const QString path = programDir->file(QStringLiteral("in.inp"));
        EXPECT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(lines.join(QStringLiteral("\r\n")))));
        return ImportPath(path);
    }

    bool ImportPath(const QString& path)
    {
        // A new reader for each call, given the fixture's building and glazing list; it adds to
        // whatever the building and models already hold.
        TSBEMDataReader reader;
        reader.Building = building;
        reader.Glazings = glazings.get();
        QString text;
        // ImportFile also fills text with the log; every import here checks that it equals
        // LogLines joined with newlines.
        const bool ok = reader.ImportFile(path, text);
        fullLog = reader.LogLines();
        EXPECT_EQ(text, fullLog.join(QLatin1Char('\n')));
        log = fullLog;
        // log drops the lines about zones without wall, roof or floor, which most short inputs
        // here would otherwise add to every expectation; tests that check those lines read
        // fullLog.
        log.removeIf(NamesZoneWithoutEnvelope);
        return ok;
    }

    // A new, empty project in place of the one imported into.
    void FreshBuilding()
    {
        // Models go first. Then the core's building pointer is cleared before the old building is
        // deleted, so core never points at a deleted building. The new building gets a name and a
        // station and is handed to core.
        core.Models().Clear();
        core.SetBuilding(nullptr);
        delete building;
        building = Make<TElemBuilding>(nullptr, QStringLiteral("Projet"));
        building->SetStation(QStringLiteral("Testville"), false, false, false);
        core.SetBuilding(building);
    }

    // The project's engine input.
    QString EngineInput() const
    {
        // Writes the whole building with a fresh writer and the fixed stamp; the round-trip tests
        // compare two such texts without their $ lines.
        TSBEMDataWriter writer;
        building->WriteSBEM(nullptr, writer);
        return writer.FileText(kStamp);
    }

    // Whether the project is ready for the SBEM calculation; errors says why not.
    bool Ready(QStringList& errors)
    {
        errors.clear();
        // Calc type 6 is the one these tests use for the SBEM checks. Results are reset before
        // CheckTree, and the project counts as ready only when CheckTree reports zero.
        core.SetCalcType(6);
        building->ResetResultsTree();
        return building->CheckTree(6, &errors) == 0;
    }

    // The user has seen every value the import put in place of the file's.
    static void ConfirmAll(TElement* element)
    {
        // Confirms the element's own import mark, then recurses into every child, depth first.
        element->ConfirmImportCheck();
        for (TElement* child : element->Children())
            ConfirmAll(child);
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
        // C1 is a U-value construction, Z a zone and W an exterior south wall of area 20 built
        // with C1. Objects appended after these attach to Z, and windows, doors and bridges attach
        // to W, the last wall read.
        QStringList lines = {"\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35",
                             "   CM = { 50, 40 }", "   METAL-CLADDING = YES", "   ..",
                             "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
                             "\"W\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Wall",
                             "   AREA = 20", "   ORIENTATION = South", "   CONSTRUCTION = \"C1\"",
                             "   .."};
        return lines + object;
    }

    TElemEnveloppe* WallW()
    {
        // Null when zone Z or its wall W was not built, so tests assert on the result before using
        // it.
        TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
        return zone ? Child<TElemEnveloppe>(zone, QStringLiteral("W")) : nullptr;
    }

    // The lines naming a zone the file gives no wall, roof or floor, which
    // most of the small files here have: left out of log, kept in fullLog.
    static bool NamesZoneWithoutEnvelope(const QString& line)
    {
        // Matches both the English and the German wording of that log line, since one test imports
        // with a German translater installed.
        return line.contains(QStringLiteral("the file gives the zone no wall, roof or floor"))
               || line.contains(QStringLiteral("Die Datei gibt der Zone weder Wand noch Dach noch Boden"));
    }
    // The reader's log exactly as returned.
    QStringList fullLog;

    // Folder each test writes its input files into; released in TearDown.
    std::unique_ptr<testsupport::ScopedProgramDir> programDir;
    // Library the reader adds SBEM glazings to; it is fresh for each test, so FindGlazing sees
    // only this test's glasses.
    std::unique_ptr<TGlazingList> glazings;
    // fullLog without the lines about zones lacking walls, roofs and floors.
    QStringList log;
};

// ---- The kept file ------------------------------------------------------------------------

TEST_F(SbemImportTest, KeptFileReadsBackAndWritesTheSameObjects)
{
    // Reads the file that the writer test compares against, so the import is checked on exactly
    // what the program writes.
    ASSERT_TRUE(ImportPath(testsupport::SourcePath(QStringLiteral("tests/sbem/data/project.inp"))));

    // The zone whose activity has no number in its building type was written
    // with -1: the importer takes the activity its name gives. Every other
    // key it reads, the generator keys of the "no heating" object among them.
    // Its two systems name no heat generator: each gets the first, told.
    EXPECT_EQ(Lines(log), Lines({"ZONE “Annex”: the program's activity table does not hold ACTIVITY -1: the zone is "
                                 "calculated with the activity of ACTIVITY-NAME, Toilet (OFFICE)",
                                 "HVAC-SYSTEM “A-System”: the file names no heat generator (HEAT-SOURCE); the engine "
                                 "gets HEAT-SOURCE = LTHW boiler",
                                 "HVAC-SYSTEM “B-System”: the file names no heat generator (HEAT-SOURCE); the engine "
                                 "gets HEAT-SOURCE = LTHW boiler"}));

    // Tree: zones, systems, walls bound to the construction model.
    auto* zone1 = Child<TElemZoneHeated>(building, QStringLiteral("zone 1"));
    auto* hvacA = Child<TElemSysHVAC>(building, QStringLiteral("A-System"));
    auto* dhw = Child<TElemSysHotWater>(building, QStringLiteral("DHW main"));
    ASSERT_TRUE(zone1 && hvacA && dhw);
    // Zone links are stored as the linked element's GUID, so each one is compared with the
    // imported system's Guid.
    EXPECT_EQ(zone1->GetSBEMZoneSelectedHVAC(), hvacA->Guid());
    EXPECT_EQ(zone1->GetSBEMZoneSelectedDHW(), dhw->Guid());
    // Annex had no system in the written project and comes back with an empty selection.
    EXPECT_EQ(Child<TElemZoneHeated>(building, QStringLiteral("Annex"))->GetSBEMZoneSelectedHVAC(),
              QString());
    EXPECT_EQ(ChildrenOf<TElemSysHVAC>(building).size(), 2);   // "no heating" not kept
    // Col a was served by DHW main when written and is linked to it again; Col x stays unlinked.
    EXPECT_EQ(Child<TElemSolarCaptor>(building, QStringLiteral("Col a"))->GetSBEMSESDHW(), dhw->Guid());
    EXPECT_EQ(Child<TElemSolarCaptor>(building, QStringLiteral("Col x"))->GetSBEMSESDHW(), QString());
    // zone 1 was written from two levels and comes back with two heights.
    EXPECT_EQ(zone1->GetAlevelsHeight().count(), 2);
    // The written walls give one construction object, so the import creates exactly one model, and
    // wall Est of zone 1 is bound to it.
    ASSERT_EQ(core.Models().Count(), 1);
    TElement* model = core.Models().Entry(0)->Model();
    EXPECT_EQ(model->Name(), QStringLiteral("construction from Est"));
    EXPECT_EQ(Child<TElement>(zone1, QStringLiteral("Est"))->Model(), model);
    // The compliance and stage indices come back as the builder set them, 3 and 1.
    EXPECT_EQ(building->GetSBEMCompliance(), 3);
    EXPECT_EQ(building->GetSBEMBRStage(), 1);

    // Written again: the same objects in the same order. The building, the
    // constructions, zones and walls say the same; the energy systems now
    // write their own keys.
    TSBEMDataWriter writer;
    // Writes the imported tree again. Headers are compared in full; bodies are compared only for
    // the five object kinds kept by the filter below.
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
        if (header == QStringLiteral("\"Annex\" = ZONE")) {
            // The activity read back by its name is written with its number.
            want = want.mid(2);
            got = got.mid(2);
        }
        EXPECT_EQ(Lines(got), Lines(want)) << header.toStdString();
    }
}

// The program's own file, with a system of every kind (an HVAC system of
// every type), reads back without a word and is written again the same.
TEST_F(SbemImportTest, TheLogReadsInTheUsersLanguage)
{
    // Loads the dictionary from the source tree and installs a German translater, so the log lines
    // come out in German with German quotation marks.
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    TTranslater german(&dictionary, 1, false);
    core.SetTranslater(&german);
    // The same three log lines as in the English test, now translated.
    ASSERT_TRUE(ImportPath(testsupport::SourcePath(QStringLiteral("tests/sbem/data/project.inp"))));
    EXPECT_EQ(Lines(log), Lines({"ZONE „Annex“: die Aktivitätstabelle des Programms enthält ACTIVITY -1 nicht: Die "
                                 "Zone wird mit der Aktivität von ACTIVITY-NAME berechnet, Toilet (OFFICE)",
                                 "HVAC-SYSTEM „A-System“: die Datei nennt keinen Wärmeerzeuger (HEAT-SOURCE); der "
                                 "Rechenkern erhält HEAT-SOURCE = LTHW boiler",
                                 "HVAC-SYSTEM „B-System“: die Datei nennt keinen Wärmeerzeuger (HEAT-SOURCE); der "
                                 "Rechenkern erhält HEAT-SOURCE = LTHW boiler"}));

    // The file's own words stay as written, a "%1" in a value among them.
    ASSERT_TRUE(Import(WithZone({"\"X\" = WALL", "   COLOR = 50%1", "   ..", "\"S\" = SMOKE-VENT", "   .."})));
    // The translater is removed once the import has logged. Wall X has no TYPE-ENV, so besides its
    // unknown COLOR key it is skipped for an unknown type; SMOKE-VENT is a block kind the reader
    // skips.
    core.SetTranslater(nullptr);
    EXPECT_EQ(Lines(log), Lines({"WALL „X“: unbekannte Eigenschaft: COLOR = 50%1",
                                 "Wand X übersprungen: unbekannter Typ",
                                 "Block vom Typ [SMOKE-VENT] übersprungen: S"}));
}

// Makes one HVAC system per type index, from 0 up to SBEMHVACSystemTypeCount − 1, each with its
// own control correction: 0.5 + type / 100, so type 10 gets 0.6.
TEST_F(SbemImportTest, EverySystemKindWrittenReadsBackTheSame)
{
    TElemZoneHeated* zone = Zone(QStringLiteral("Z"), {40}, {2.6});
    QList<TElemSysHVAC*> hvacs;
    for (int type = 0; type < SBEMHVACSystemTypeCount; ++type) {
        auto* h = Make<TElemSysHVAC>(building, QStringLiteral("HVAC %1").arg(type));
        h->SetSBEMHVACType(type, false, false, false);
        h->SetSBEMCTRLCorrection(0.5 + type / 100.0, false, false, false);
        // Types 1, 4, 7, 10 and so on, where type % 3 == 1, take hand-entered generator, chiller
        // and fan figures, a radiant share of 0.4 and chiller index 20.
        if (type % 3 == 1) {
            // Generator figures entered by hand, radiant heating.
            h->SetSBEMHSEfficiencyChoice(1, false, false, false);
            h->SetSBEMHSEfficiency(0.87, false, false, false);
            h->SetSBEMChillerEfficiencyChoice(1, false, false, false);
            h->SetSBEMChillerEfficiency(3.2, false, false, false);
            h->SetSBEMSpecificFanPowerChoice(1, false, false, false);
            h->SetSBEMSpecificFanPower(1.8, false, false, false);
            h->SetSBEMRadiant(0.4, false, false, false);
            h->SetSBEMChillerType(20, false, false, false);
        }
        hvacs.append(h);
    }
    // Only HVAC 10 serves the zone; it is also one of the hand-filled types, and both log lines
    // checked below concern it.
    Link(zone, hvacs.at(10));
    auto* dhw = Make<TElemSysHotWater>(building, QStringLiteral("DHW"));
    auto* collector = Make<TElemSolarCaptor>(building, QStringLiteral("Collector"));
    collector->SetSBEMSESDHW(dhw->Guid(), false, false, false);
    Make<TElemSysPhotoV>(building, QStringLiteral("PV"));
    Make<TElemSysWind>(building, QStringLiteral("Wind"));
    Make<TElemSysCHP>(building, QStringLiteral("CHP"));

    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    const QString written = writer.FileText(kStamp);
    const QString path = programDir->file(QStringLiteral("every-system.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(written)));

    // Deletes a copy of the child list, since deleting children changes the building's own list;
    // models are cleared as well, so the import rebuilds the tree from the file alone.
    const QList<TElement*> children = building->Children();
    qDeleteAll(children);
    core.Models().Clear();
    ASSERT_TRUE(ImportPath(path));
    // Only what the file declares as the system's figures is told, each as
    // it stands: this system's heating figure (the one its project held,
    // computed above its generator's 0.87) is refused.
    ASSERT_EQ(log.size(), 2) << Lines(log);
    // HVAC 10 is looked up by name after the import; HeatSSEFFRefusal gives the reason text that
    // the first log line must end with.
    auto* hvac10 = Child<TElemSysHVAC>(building, QStringLiteral("HVAC 10"));
    ASSERT_NE(hvac10, nullptr);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("HVAC-SYSTEM “HVAC 10”: the file's HEAT-SSEFF = ")));
    EXPECT_TRUE(log.first().endsWith(QStringLiteral(" is taken as the value entered and refused: ")
                                     + hvac10->HeatSSEFFRefusal()))
        << Lines(log);
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("HVAC-SYSTEM “HVAC 10”: the file's COOL-SSEER = ")));
    EXPECT_TRUE(log.last().endsWith(QStringLiteral(" are taken as the values entered; the engine gets them")));

    // Every object, systems included, must be written again with the same header order and the
    // same body lines.
    TSBEMDataWriter again;
    building->WriteSBEM(nullptr, again);
    const TObjects expected = SplitObjects(written);
    const TObjects actual = SplitObjects(again.FileText(kStamp));
    EXPECT_EQ(Lines(actual.Headers), Lines(expected.Headers));
    for (const QString& header : expected.Headers)
        EXPECT_EQ(Lines(actual.Bodies.value(header)), Lines(expected.Bodies.value(header))) << header.toStdString();
}

// Every SBEM input of the test data, imported and written for the engine:
// that engine input, imported and written again, gives the same engine
// input but for its comment lines, and a project that was ready is ready
// again.
TEST_F(SbemImportTest, TheProgramsOwnEngineInputReadsBackAsWritten)
{
    // Gathers every .inp file, in name order, from the kept data folder and the two fuzz folders;
    // at least five must be found, so the loop cannot pass while checking nothing.
    QStringList files;
    for (const char* folder : {"tests/sbem/data", "tests/fuzz/corpus/sbem_inp", "tests/fuzz/reproducers/sbem_inp"}) {
        const QDir dir(testsupport::SourcePath(QLatin1String(folder)));
        for (const QString& name : dir.entryList({QStringLiteral("*.inp")}, QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    ASSERT_GE(files.size(), 5);
    // The project's check knows the element kinds by their classes.
    struct TKinds {
        std::vector<std::pair<TElementType, const TElementClass*>> Saved;
        ~TKinds()
        {
            for (const auto& saved : Saved)
                SetKindClass(saved.first, saved.second);
        }
    } kinds;
    // Registers the real class of every element kind the check walks, so CheckTree sees zones,
    // envelopes, items and systems as their own classes.
    for (const TElementClass* cls :
         {&TElemZoneHeated::StaticClass(), &TElemEnvRoof::StaticClass(), &TElemEnvWalls::StaticClass(),
          &TElemEnvFloor::StaticClass(), &TElemItemWindow::StaticClass(), &TElemItemDoor::StaticClass(),
          &TElemItemThermLin::StaticClass(), &TElemSysHVAC::StaticClass(), &TElemSysHotWater::StaticClass(),
          &TElemSolarCaptor::StaticClass(), &TElemSysPhotoV::StaticClass(), &TElemSysWind::StaticClass(),
          &TElemSysCHP::StaticClass()})
        kinds.Saved.emplace_back(cls->Type, RegisterElementClass(cls));
    // Drops the $ comment lines, which hold the version and stamp header, before two engine inputs
    // are compared.
    const auto withoutComments = [](const QString& text) {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1Char('$')); });
        return Lines(lines);
    };
    int readyCount = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Each file starts from an empty project, so nothing from the previous file remains.
        FreshBuilding();
        ASSERT_TRUE(ImportPath(file));
        // Ready once the assessor has seen what the import put in place of
        // the file's values.
        ConfirmAll(building);
        QStringList errors;
        // A project that fails the check still goes through the round trip; only projects that
        // were ready must be ready again.
        const bool ready = Ready(errors);
        readyCount += ready ? 1 : 0;
        // Writes the engine input, saves it as own.inp and imports that file into a fresh
        // building.
        const QString written = EngineInput();
        const QString path = programDir->file(QStringLiteral("own.inp"));
        ASSERT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(written)));

        FreshBuilding();
        ASSERT_TRUE(ImportPath(path));
        // The second engine input must equal the first, apart from the $ lines.
        EXPECT_EQ(withoutComments(EngineInput()), withoutComments(written));
        if (ready) {
            EXPECT_TRUE(Ready(errors)) << Lines(errors) << "\n" << Lines(fullLog);
        }
    }
    EXPECT_GE(readyCount, 1) << "a file of the test data imports ready";
}

// Every choice reaches the engine read one way, whatever value the project
// holds (a file written elsewhere may hold 2 or -1, a damaged one no
// number): any value but 0 is chosen. The engine input the program writes
// reads back as the same input.
TEST_F(SbemImportTest, EveryChoiceReachesTheEngineReadOneWayAndReadsBack)
{
    // A small project: two constructions, a radiator system, a hot-water generator, a zone, a
    // wall, and a window and a door that both attach to wall W.
    const QStringList project = {
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35", "   CM = { 50, 40 }", "   ..",
        "\"C2\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 1.5", "   CM = { 20, 20 }", "   ..",
        "\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators", "   ..",
        "\"Hot water\" = DHW-GENERATOR", "   HEAT-GEN-TYPE = Using Central Heating boiler", "   ..",
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"W\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Wall", "   AREA = 20", "   ORIENTATION = South",
        "   CONSTRUCTION = \"C1\"", "   ..",
        "\"Shop\" = WINDOW", "   AREA = 2", "   ..",
        "\"D\" = DOOR", "   TYPE = Vehicle Access Doors", "   AREA = 2.5", "   CONSTRUCTION = \"C2\"", "   ..",
    };
    // The value of a key in an object of the input; a construction is
    // looked up through the key of the element that names it.
    const auto value = [](const QString& input, const QString& header, const char* key) {
        // Returns the trimmed text after the first = on the body line whose trimmed key equals
        // key. An empty string means no line matched, which is also how a key that was not written
        // shows.
        for (const QString& line : SplitObjects(input).Bodies.value(header)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String(key))
                return line.mid(eq + 1).trimmed();
        }
        return QString();
    };
    // Two lookups: the element's CONSTRUCTION value comes back quoted, so adding " = CONSTRUCTION"
    // gives exactly the header text of the construction object, whose METAL-CLADDING is then read.
    const auto cladding = [&](const QString& input, const char* header) {
        return value(input, value(input, QLatin1String(header), "CONSTRUCTION") + QStringLiteral(" = CONSTRUCTION"),
                     "METAL-CLADDING");
    };
    using ZH = TElemZoneHeated;
    // Six held texts. Among numbers only 0 is not chosen, while 1, 2 and -1 are; a non-number and
    // an empty string are not chosen either.
    const struct {
        const char* held;
        bool chosen;
    } helds[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"abc", false}, {"", false}};
    for (const auto& h : helds) {
        SCOPED_TRACE(std::string("held \"") + h.held + "\"");
        // Each held value gets a fresh import of the same project.
        FreshBuilding();
        ASSERT_TRUE(Import(project));
        auto* zone = Child<TElemZoneHeated>(building, QStringLiteral("Z"));
        ASSERT_TRUE(zone);
        TElemEnveloppe* wall = WallW();
        auto* dhw = Child<TElemSysHotWater>(building, QStringLiteral("Hot water"));
        auto* boiler = Child<TElemSysHVAC>(building, QStringLiteral("Boiler"));
        ASSERT_TRUE(wall && dhw && boiler);
        auto* window = Child<TElement>(wall, QStringLiteral("Shop"));
        auto* door = Child<TElement>(wall, QStringLiteral("D"));
        ASSERT_TRUE(window && door);
        // Ties the hot-water generator to the boiler and gives the zone a roof-wall junction of
        // 0.5, so the chosen cases have a value to send.
        dhw->SetSBEMDHWHVAC(boiler->Guid(), false, false, false);
        zone->SetSBEMJNCT_ROOF_WALL(0.5, false, false, false);
        const QString held = QString::fromLatin1(h.held);
        // Nine properties, each set by index through SetValue with the held text. The two
        // lighting-metering choices get the same text, and one LIGHT-METERING key is checked for
        // both.
        const std::pair<TElement*, int> choices[] = {
            {window, TElemItemWindow::piSBEMDisplayWindow},
            {building, TElemBuilding::piSBEMLightMeteringWarn},
            {building, TElemBuilding::piSBEMLightMeteringProvision},
            {wall, TElemEnveloppe::piSBEMMETAL_CLADDING},
            {door, TElemItemDoor::piSBEMMETAL_CLADDING},
            {dhw, TElemSysHotWater::piSBEMDHWGenLater},
            {zone, ZH::piSBEMJNCT_ROOF_WALLChecked},
            {zone, ZH::piSBEMJNCT_WALL_GRNDMCRMA},
            {zone, ZH::piSBEMJNCT_WALL_WALLMCRMA},   // declared as a real
        };
        for (const auto& [element, property] : choices)
            element->SetValue(property, held, false, false, false);

        const QString written = EngineInput();
        // The door's cladding is read from construction C2 through the door's own CONSTRUCTION
        // key; an empty notChosen text means the key is not written at all.
        const struct {
            QString value;
            const char *chosen, *notChosen;
        } sent[] = {
            {value(written, QStringLiteral("\"Shop\" = WINDOW"), "DISP-WIND"), "YES", ""},
            {value(written, QStringLiteral("\"SBEM-PROJECT\" = GENERAL"), "LIGHT-METERING"), "0.95", "1"},
            {cladding(written, "\"W\" = WALL"), "YES", "NO"},
            {cladding(written, "\"D\" = DOOR"), "YES", "NO"},
            {value(written, QStringLiteral("\"Hot water\" = DHW-GENERATOR"), "HEAT-GEN-POST98"), "YES", "NO"},
            {value(written, QStringLiteral("\"Z\" = ZONE"), "JNCT-ROOF-WALL"), "0.5", "0.12"},
            {value(written, QStringLiteral("\"Z\" = ZONE"), "JNCT-WALL-GRND"), "0.14", "0.28"},
            {value(written, QStringLiteral("\"Z\" = ZONE"), "JNCT-WALL-WALL"), "0.045", "0.09"},
        };
        for (const auto& s : sent)
            EXPECT_EQ(s.value.toStdString(), h.chosen ? s.chosen : s.notChosen);

        // Read back, the input is written the same.
        const QString path = programDir->file(QStringLiteral("own.inp"));
        ASSERT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(written)));
        FreshBuilding();
        ASSERT_TRUE(ImportPath(path));
        const auto body = [](const QString& text) {
            QStringList lines = text.split(QStringLiteral("\r\n"));
            lines.removeIf([](const QString& line) { return line.startsWith(QLatin1Char('$')); });
            return Lines(lines);
        };
        EXPECT_EQ(body(EngineInput()), body(written));
    }
}

// The radiative balance box, read as its window reads it: the engine gets the
// wall's absorption coefficient whenever the box shows ticked.
TEST_F(SbemImportTest, TheAbsorptionReachesTheEngineWhenTheRadiativeBoxShowsTicked)
{
    // Imported once; between cases only the wall's radiative flag changes, while its absorption
    // stays at 0.6.
    const QStringList project = {
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35", "   CM = { 50, 40 }", "   ..",
        "\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators", "   ..",
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"W\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Wall", "   AREA = 20", "   ORIENTATION = South",
        "   CONSTRUCTION = \"C1\"", "   ..",
    };
    ASSERT_TRUE(Import(project));
    TElemEnveloppe* wall = WallW();
    ASSERT_TRUE(wall);
    wall->SetValue(TElemEnveloppe::piAbsorption, 0.6, false, false, false);
    const struct {
        const char* held;
        const char* sent;
    } cases[] = {{"0", ""}, {"1", "0.6"}, {"2", "0.6"}, {"-1", "0.6"}, {"abc", ""}};
    // A held 0 or a non-number writes no ABSORP-COEFF line, so sent stays empty; 1, 2 and -1 send
    // 0.6.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("held \"") + c.held + "\"");
        wall->SetValue(TElemEnveloppe::piB_Radiatif, QString::fromLatin1(c.held), false, false, false);
        QString sent;
        // Keeps the value of the last ABSORP-COEFF line in wall W's body, if there is one.
        for (const QString& line : SplitObjects(EngineInput()).Bodies.value(QStringLiteral("\"W\" = WALL")))
            if (line.trimmed().startsWith(QStringLiteral("ABSORP-COEFF")))
                sent = line.mid(line.indexOf(u'=') + 1).trimmed();
        EXPECT_EQ(sent, QLatin1String(c.sent));
    }
}

// A zone whose junction keys come before its last key leaves the global
// junction box off, each junction entered with the file's value: the engine
// gets the file's values, and the input reads back as written. An option of
// the building outside its list stops the project before the engine.
TEST_F(SbemImportTest, AnImportedZonesJunctionsReachTheEngineAsTheFileGivesThem)
{
    // The zone gives two junction keys before its last key, Q50-INF, and GENERAL sets ACT-NOT =
    // NOT.
    const QStringList project = {
        "\"SBEM-PROJECT\" = GENERAL", "   ACT-NOT = NOT", "   ..",
        "\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators", "   ..",
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   JNCT-ROOF-WALL = 0.33", "   JNCT-SILL-MC = 0.07",
        "   Q50-INF = 8", "   ..",
    };
    ASSERT_TRUE(Import(project));
    auto* zone = Child<TElemZoneHeated>(building, QStringLiteral("Z"));
    ASSERT_TRUE(zone);
    using ZH = TElemZoneHeated;
    // After the import the global junction box is off, while each junction the file gave is
    // ticked.
    EXPECT_FALSE(zone->SBEMChosen(ZH::piSBEMGlobalPsiValuesChecked));
    EXPECT_TRUE(zone->SBEMChosen(ZH::piSBEMJNCT_ROOF_WALLChecked));
    EXPECT_TRUE(zone->SBEMChosen(ZH::piSBEMJNCT_SILL_MCChecked));
    const QString written = EngineInput();
    const QStringList body = SplitObjects(written).Bodies.value(QStringLiteral("\"Z\" = ZONE"));
    const auto sent = [&body](const char* key) {
        for (const QString& line : body) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String(key))
                return line.mid(eq + 1).trimmed();
        }
        return QString();
    };
    // The file's 0.33 and 0.07 reach the engine unchanged.
    EXPECT_EQ(sent("JNCT-ROOF-WALL"), QStringLiteral("0.33"));
    EXPECT_EQ(sent("JNCT-SILL-MC"), QStringLiteral("0.07"));
    const QString path = programDir->file(QStringLiteral("own.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(written)));
    FreshBuilding();
    ASSERT_TRUE(ImportPath(path));
    const auto withoutStamp = [](const QString& text) {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1Char('$')); });
        return Lines(lines);
    };
    EXPECT_EQ(withoutStamp(EngineInput()), withoutStamp(written));

    QStringList errors;
    // ACT-NOT held as 0, 1, 2 and -1. Only 0 and 1 lie in its list, so 2 and -1 each add exactly
    // one error containing the building text matched below.
    for (int held : {0, 1, 2, -1}) {
        SCOPED_TRACE("ACT-NOT held " + std::to_string(held));
        building->SetValue(TElemBuilding::piSBEMActNot, held, false, false, false);
        Ready(errors);
        EXPECT_EQ(errors.filter(QStringLiteral("Le bâtiment est")).size(), held == 0 || held == 1 ? 0 : 1)
            << errors.join(u'\n').toStdString();
    }
}

// The school as its assessor declared it: each zone's source of ventilation
// reaches the engine as the file gives it, whatever system serves the zone;
// where the file names none the system's type gives it. A word that names
// none is told with the value the engine gets, and marked.
TEST_F(SbemImportTest, EachZonesVentilationReachesTheEngineAsDeclared)
{
    // The school file declares VENT-ZONE-HVAC per zone. Each zone's engine input must carry the
    // declared source, and the log must never mention the key.
    ASSERT_TRUE(ImportPath(testsupport::SourcePath(QStringLiteral("tests/sbem/data/school.inp"))));
    const TObjects objects = SplitObjects(EngineInput());
    // Expected sources: ZONE for four zones and HVAC for Talla mor.
    const std::pair<const char*, const char*> sources[] = {{"Seomar 1", "ZONE"},       {"Seomar luchd-obrach", "ZONE"},
                                                           {"Talla mor", "HVAC"},      {"Trannsa", "ZONE"},
                                                           {"Taighean-beaga", "ZONE"}};
    for (const auto& [zone, source] : sources) {
        const QString header = QStringLiteral("\"%1\" = ZONE").arg(QLatin1String(zone));
        ASSERT_TRUE(objects.Headers.contains(header)) << zone;
        EXPECT_EQ(ValueOf(objects.Bodies.value(header), QStringLiteral("VENT-ZONE-HVAC")), QLatin1String(source)) << zone;
    }
    EXPECT_EQ(Lines(fullLog).find("VENT-ZONE-HVAC"), std::string::npos) << Lines(fullLog);
    // The zone's own ventilation is the assessor's to edit and check; the
    // hall's is its system's.
    EXPECT_TRUE(Child<TElemZoneHeated>(building, QStringLiteral("Seomar 1"))->SBEMFanPowerApplies());
    // Talla mor's fan power belongs to its system, so the zone's own figure does not apply.
    EXPECT_FALSE(Child<TElemZoneHeated>(building, QStringLiteral("Talla mor"))->SBEMFanPowerApplies());

    FreshBuilding();
    // An air-moving system and a zone whose word BOTH is not an accepted source: it is logged,
    // replaced by HVAC and marked.
    ASSERT_TRUE(Import({"\"AHU\" = HVAC-SYSTEM", "   TYPE = Constant volume system (fixed fresh air rate)", "   ..",
                        "\"Z\" = ZONE", "   ACTIVITY = 92", "   VENT-ZONE-HVAC = BOTH", "   .."}));
    EXPECT_EQ(Lines(log.filter(QStringLiteral("ZONE “Z”"))),
              Lines({"ZONE “Z”: invalid value for VENT-ZONE-HVAC: BOTH, set to HVAC"}));
    auto* z = Child<TElemZoneHeated>(building, QStringLiteral("Z"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(ValueOf(ZoneLines(z), QStringLiteral("VENT-ZONE-HVAC")), QStringLiteral("HVAC"));
    // The mark for calc type 6 quotes the file's word next to the value sent, in French with
    // no-break spaces.
    core.SetCalcType(6);
    EXPECT_TRUE(z->ImportCheckMessage(6).contains(QStringLiteral(u"VENT-ZONE-HVAC = HVAC (le fichier\u00a0: «\u00a0BOTH\u00a0»)")))
        << z->ImportCheckMessage(6).toStdString();

    // Under a system that moves no air the declared source stays, told with
    // what the engine would get; the check list names it.
    FreshBuilding();
    ASSERT_TRUE(Import({"\"UFH\" = HVAC-SYSTEM", "   TYPE = Central heating using water: floor heating", "   ..",
                        "\"Z\" = ZONE", "   ACTIVITY = 92", "   VENT-ZONE-HVAC = HVAC", "   .."}));
    EXPECT_EQ(Lines(log.filter(QStringLiteral("VENT-ZONE-HVAC"))),
              Lines({"ZONE “Z”: VENT-ZONE-HVAC = HVAC is kept as the file declares, while its HVAC system (“UFH”) "
                     "moves no air: the engine would get VENT-ZONE-HVAC = HVAC without any ventilation; it stays on the "
                     "check list until the zone's ventilation source is chosen"}));
    // The declared HVAC is written unchanged, and the zone's own check names the key once.
    z = Child<TElemZoneHeated>(building, QStringLiteral("Z"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(ValueOf(ZoneLines(z), QStringLiteral("VENT-ZONE-HVAC")), QStringLiteral("HVAC"));
    QStringList errors;
    z->Check(6, &errors);
    EXPECT_EQ(errors.filter(QStringLiteral("VENT-ZONE-HVAC")).size(), 1) << Lines(errors);
}

// An activity the program's activity table does not hold is named as such,
// once, with the activity the zone is calculated with; the check list says
// the same until the user has seen it.
TEST_F(SbemImportTest, AnActivityTheTableDoesNotHoldIsNamedWithTheOneUsed)
{
    // The school classroom's activity 250 is not in the table. The log names the number, the
    // file's activity name and the activity used instead, and does so only once.
    ASSERT_TRUE(ImportPath(testsupport::SourcePath(QStringLiteral("tests/sbem/data/school.inp"))));
    const QStringList classroom = fullLog.filter(QStringLiteral("“Seomar 1”"));
    EXPECT_EQ(Lines(classroom), Lines({"ZONE “Seomar 1”: the program's activity table does not hold ACTIVITY 250 "
                                       "“Classroom”: the zone is calculated with the activity Open plan office "
                                       "(OFFICE)"}));
    core.SetCalcType(6);
    // The zone's mark for the SBEM check says the same in French and asks the user to choose or
    // confirm.
    const QString mark = Child<TElemZoneHeated>(building, QStringLiteral("Seomar 1"))->ImportCheckMessage(6);
    EXPECT_EQ(mark, QStringLiteral(u"Seomar 1\u00a0: la table des activités du programme ne contient pas l'activité 250 "
                                   u"«\u00a0Classroom\u00a0» du fichier importé\u00a0; la zone est calculée avec l'activité «\u00a0Open "
                                   u"plan office\u00a0» (OFFICE). Choisissez son activité ou confirmez celle-ci."));
    // No line may call an ACTIVITY invalid or missing, so the activity is reported only by the
    // message above.
    for (const QString& line : fullLog)
        for (const char* word : {"invalid", "does not exist"})
            EXPECT_FALSE(line.contains(QLatin1String(word)) && line.contains(QStringLiteral("ACTIVITY"))) << Lines(fullLog);

    // A line that begins with its object does not name it again.
    FreshBuilding();
    // A DHW object with an unknown key, a zone naming a missing DHW generator and an unknown key,
    // a LAYERS construction and a Ceiling wall. Each logged line starts with its object's kind and
    // quoted name, except the skipped wall's own wording.
    ASSERT_TRUE(Import({"\"Boiler\" = DHW-GENERATOR", "   STORAGE = NO", "   ..", "\"Room\" = ZONE", "   ACTIVITY = 92",
                        "   DHW-GENERATOR = \"Kettle\"", "   COLOUR = blue", "   ..", "\"C\" = CONSTRUCTION",
                        "   TYPE = LAYERS", "   ..", "\"W\" = WALL", "   TYPE-ENV = Ceiling", "   .."}));
    EXPECT_EQ(Lines(log), Lines({"DHW-GENERATOR “Boiler”: unknown property: STORAGE = NO",
                                 "ZONE “Room”: DHW-GENERATOR “Kettle” not found",
                                 "ZONE “Room”: unknown property: COLOUR = blue",
                                 "CONSTRUCTION “C”: invalid TYPE: LAYERS, not U_VALUE",
                                 "WALL “W”: invalid value for TYPE-ENV: Ceiling, ignored",
                                 "SKIPPED WALL type for W: Unknown type"}));
}

// The two system types without auxiliary energy are written with
// AUX-ENERGY = 0; their engine input, imported, is ready as the project was
// and gives the same engine input.
TEST_F(SbemImportTest, SystemsWithoutAuxiliaryEnergyReadBackReady)
{
    // Both systems are complete before the round trip: heating figures chosen and entered, and for
    // the split system a cooling figure as well.
    auto* heaters = Make<TElemSysHVAC>(building, QStringLiteral("Workshop heaters"));
    heaters->SetSBEMHVACType(5, false, false, false);   // unflued radiant heater
    heaters->SetSBEMHVACInstHeatingSource(4, false, false, false);
    heaters->SetSBEMHSEfficiencyChoice(1, false, false, false);
    heaters->SetSBEMHSEfficiency(0.86, false, false, false);
    heaters->SetSBEMHSSSEFFChoice(1, false, false, false);
    heaters->SetSBEMHSSSEFF(0.86, false, false, false);
    auto* split = Make<TElemSysHVAC>(building, QStringLiteral("Split"));
    split->SetSBEMHVACType(24, false, false, false);   // split, natural ventilation
    split->SetSBEMHVACInstHeatingSource(5, false, false, false);
    split->SetSBEMFuel(6, false, false, false);
    split->SetSBEMChillerType(19, false, false, false);
    split->SetSBEMHSSSEFFChoice(1, false, false, false);
    split->SetSBEMHSSSEFF(2.1, false, false, false);
    split->SetSBEMCoolSEERChoice(1, false, false, false);
    split->SetSBEMCoolSEER(2.6, false, false, false);
    Link(Zone(QStringLiteral("Workshop"), {40}, {4}), heaters);
    Link(Zone(QStringLiteral("Office"), {20}, {2.6}), split);
    // Check must report no error and EngineAuxEnergy must give 0 for both, which AUX-ENERGY = 0
    // then carries in the written file.
    for (TElemSysHVAC* h : {heaters, split}) {
        QStringList errors;
        ASSERT_EQ(h->Check(6, &errors), 0) << Lines(errors);
        EXPECT_DOUBLE_EQ(h->EngineAuxEnergy(), 0);
    }

    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    const QString written = writer.FileText(kStamp);
    const QString path = programDir->file(QStringLiteral("no-aux.inp"));
    ASSERT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(written)));
    // Deletes a copy of the child list, then imports the written file into the emptied building.
    const QList<TElement*> children = building->Children();
    qDeleteAll(children);
    ASSERT_TRUE(ImportPath(path));

    for (const char* name : {"Workshop heaters", "Split"}) {
        SCOPED_TRACE(name);
        auto* h = Child<TElemSysHVAC>(building, QLatin1String(name));
        ASSERT_NE(h, nullptr);
        QStringList errors;
        EXPECT_EQ(h->Check(6, &errors), 0) << Lines(errors);
        // No import mark: nothing the file gave was replaced or missing.
        EXPECT_EQ(h->ImportCheckMessage(6), QString());
    }
    TSBEMDataWriter again;
    building->WriteSBEM(nullptr, again);
    const TObjects expected = SplitObjects(written);
    const TObjects actual = SplitObjects(again.FileText(kStamp));
    EXPECT_EQ(Lines(actual.Headers), Lines(expected.Headers));
    for (const QString& header : expected.Headers)
        EXPECT_EQ(Lines(actual.Bodies.value(header)), Lines(expected.Bodies.value(header))) << header.toStdString();
}

// ---- Constructions and surfaces ------------------------------------------------------------------

TEST_F(SbemImportTest, ConstructionListsTypesAndSharedModels)
{
    // Three constructions: One is complete, Three has a three-item CM and an unknown key, and
    // Layers has a type the reader refuses. Walls A and B name One (B in lower case), door D on B
    // names One too, and wall C names the refused construction.
    ASSERT_TRUE(Import({
        "\"One\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.2", "   CM = { 50 }", "   ..",
        "\"Three\" = CONSTRUCTION", "   TYPE = U_VALUE", "   CM = { 1, 2, 3 }", "   COLOUR = red", "   ..",
        "\"Layers\" = CONSTRUCTION", "   TYPE = LAYERS", "   U-VALUE = 0.5", "   ..",
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   ..",
        "\"A\" = WALL", "   TYPE-ENV = Wall", "   CONSTRUCTION = \"One\"", "   ..",
        "\"B\" = WALL", "   TYPE-ENV = Wall", "   CONSTRUCTION = \"one\"", "   ..",
        "\"D\" = DOOR", "   CONSTRUCTION = \"One\"", "   AREA = 2", "   ..",
        "\"C\" = WALL", "   TYPE-ENV = Wall", "   CONSTRUCTION = \"Layers\"", "   ..",
    }));
    // Log in file order: the construction problems, B's case-blind match, the door's model renamed
    // One.1 because the wall's model already bears One, then C's missing construction and the
    // default values it is calculated with.
    EXPECT_EQ(Lines(log),
              Lines({"CONSTRUCTION “Three”: invalid list count for CM: { 1, 2, 3 }",
                     "CONSTRUCTION “Three”: unknown property: COLOUR = red",
                     "CONSTRUCTION “Layers”: invalid TYPE: LAYERS, not U_VALUE",
                     "WALL “B”: no CONSTRUCTION of the file bears the very name “one”: the CONSTRUCTION “One” "
                     "is used (names compared without regard to case and to blanks at their ends)",
                     // The door's model: the wall's bears the construction's name.
                     "CONSTRUCTION “One”" + kModelNamed + "“One.1”",
                     "WALL “C”: unknown construction: Layers",
                     "WALL “C”" + kNoConstruction}));

    TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
    auto* a = Child<TElemEnvWalls>(zone, QStringLiteral("A"));
    auto* b = Child<TElemEnvWalls>(zone, QStringLiteral("B"));
    auto* c = Child<TElemEnvWalls>(zone, QStringLiteral("C"));
    ASSERT_TRUE(a && b && c);
    // The walls share one model; the door has its own (the class is part of
    // the key); the dropped construction gives no model.
    ASSERT_TRUE(a->Model());
    EXPECT_EQ(b->Model(), a->Model());
    EXPECT_EQ(c->Model(), nullptr);
    auto* door = Child<TElemItemDoor>(b, QStringLiteral("D"));
    ASSERT_TRUE(door && door->Model());
    EXPECT_NE(door->Model(), a->Model());
    // Two models: One for the walls and One.1 for the door.
    EXPECT_EQ(core.Models().Count(), 2);

    auto* model = static_cast<TElemEnvWalls*>(a->Model());
    EXPECT_EQ(model->Name(), QStringLiteral("One"));
    // The model keeps the file's U of 0.2, and the single CM value 50 serves as both Cm and Cm2.
    EXPECT_DOUBLE_EQ(model->GetU_Value(), 0.2);
    EXPECT_DOUBLE_EQ(model->GetCm(), 50);
    EXPECT_DOUBLE_EQ(model->GetCm2(), 50);
    EXPECT_EQ(model->GetU_Element_calculated(), 0);
    EXPECT_DOUBLE_EQ(a->GetUValue(), 0.2);   // inherited
    EXPECT_DOUBLE_EQ(static_cast<TElemItemDoor*>(door->Model())->GetU_Value(), 0.2);
}

TEST_F(SbemImportTest, WallKindAdjacencyAndIncline)
{
    // The file's TYPE, TYPE-ENV, ORIENTATION and optional FLAT-ROOF, then the expected class, both
    // adjacency indices, the orientation in degrees and the incline.
    struct Case {
        const char* Type;
        const char* Env;
        const char* Orientation;
        const char* Flat;
        const TElementClass* Class;
        int Against;
        int AgainstS;
        double Orientation_;
        double Incline;
    };
    // An exterior east wall gives orientation 90 and incline 90. A strongly ventilated south roof
    // gets incline 35 and secondary adjacency 8. A horizontal underground floor gets 0 and 0,
    // while a north-west one keeps 315 and stands at 90.
    const Case cases[] = {
        {"Exterior", "Wall", "East", nullptr, &TElemEnvWalls::StaticClass(), 0, 0, 90, 90},
        {"Strongly ventilated spaces", "Roof", "South", nullptr, &TElemEnvRoof::StaticClass(), 2, 8, 180, 35},
        {"Unheated adjoining space", "Roof", "South", "YES", &TElemEnvRoof::StaticClass(), 2, 0, 180, 0},
        {"Conditioned adjoining space", "Roof", "Horizontal", "NO", &TElemEnvRoof::StaticClass(), 4, 0, 0, 0},
        {"Underground", "Floor or Ceiling", "Horizontal", nullptr, &TElemEnvFloor::StaticClass(), 1, 0, 0, 0},
        {"Underground", "Floor or Ceiling", "North-West", nullptr, &TElemEnvFloor::StaticClass(), 1, 0, 315, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " / " + c.Env + " / " + c.Orientation);
        // The building's children are deleted before each case, so zone Z and wall S are found
        // fresh.
        for (TElement* child : building->Children())
            child->Delete();
        QStringList lines = {"\"Z\" = ZONE", "   ACTIVITY = 92", "   ..", "\"S\" = WALL",
                             QStringLiteral("   TYPE = ") + c.Type,
                             QStringLiteral("   TYPE-ENV = ") + c.Env,
                             QStringLiteral("   ORIENTATION = ") + c.Orientation,
                             "   AREA = 12.5", "   MULTIPLIER = 1"};
        // FLAT-ROOF is written only for the cases that give it.
        if (c.Flat)
            lines << QStringLiteral("   FLAT-ROOF = ") + c.Flat;
        lines << "   ..";
        ASSERT_TRUE(Import(lines));
        // No case gives a CONSTRUCTION, so the default-values line is always expected.
        QStringList expected{"WALL “S”" + kNoConstruction};
        // A horizontal roof is flat for the engine, whatever the file says.
        if (c.Flat && QLatin1String(c.Flat) == QLatin1String("NO") && c.Incline == 0)
            expected << "WALL “S”: the program gives the engine its own values: FLAT-ROOF = YES in place of the "
                        "file's NO (" + ImportReasonText(QLatin1String(ikReasonHorizontalRoof))
                            + "); they stay on the check list until they are confirmed";
        EXPECT_EQ(Lines(log), Lines(expected));
        TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
        auto* s = Child<TElemEnveloppe>(zone, QStringLiteral("S"));
        ASSERT_TRUE(s);
        EXPECT_EQ(&s->ElementClass(), c.Class);
        EXPECT_DOUBLE_EQ(s->GetArea_B(), 12.5);
        EXPECT_EQ(s->GetAgainst_P(), c.Against);
        EXPECT_EQ(s->GetAgainst_S(), c.AgainstS);
        EXPECT_DOUBLE_EQ(s->GetOrientation(), c.Orientation_);
        EXPECT_DOUBLE_EQ(s->GetIncline(), c.Incline);
        // Without a construction the surface has no model.
        EXPECT_EQ(s->Model(), nullptr);
    }
}

TEST_F(SbemImportTest, WallThatCannotBeBuiltIsLoggedAndSkipped)
{
    // Objects the reader cannot place: a wall before any zone, a wall with an unknown TYPE-ENV,
    // and then a window, a door and two bridges with no built wall to attach to.
    ASSERT_TRUE(Import({
        "\"Early\" = WALL", "   TYPE-ENV = Wall", "   ..",          // before any zone
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   ..",
        "\"Twice\" = WALL", "   TYPE-ENV = Wall", "   MULTIPLIER = 2", "   ..",
        "\"Odd\" = WALL", "   TYPE-ENV = Ceiling", "   ..",
        "\"Lost\" = WINDOW", "   AREA = 1", "   ..",                 // no wall after "Odd"
        "\"Lost door\" = DOOR", "   AREA = 1", "   ..",
        "\"Lost-TM\" = WALL-TM-BRIDGE", "   L = 1", "   ..",
        "\"Lost door-TM\" = DOOR-TM-BRIDGE", "   L = 1", "   ..",
    }));
    // The door first logs an empty construction name and is then skipped like the others.
    EXPECT_EQ(Lines(log),
              Lines({"skipping block type [WALL]: Early",
                     "WALL “Twice”: unknown property: MULTIPLIER = 2",
                     "WALL “Twice”" + kNoConstruction,
                     "WALL “Odd”: invalid value for TYPE-ENV: Ceiling, ignored",
                     "SKIPPED WALL type for Odd: Unknown type",
                     "skipping block type [WINDOW]: Lost",
                     "unknown construction in DOOR block “Lost door”: ",
                     "skipping block type [DOOR]: Lost door",
                     "skipping block type [WALL-TM-BRIDGE]: Lost-TM",
                     "skipping block type [DOOR-TM-BRIDGE]: Lost door-TM"}));
    TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
    ASSERT_TRUE(zone);
    // The wall with MULTIPLIER 2 is imported once; nothing else is built.
    ASSERT_EQ(zone->ChildCount(), 1);
    EXPECT_EQ(zone->Children().first()->Name(), QStringLiteral("Twice"));
    EXPECT_EQ(zone->Children().first()->ChildCount(), 0);
    // The building holds only zone Z; no constructions were given, so there are no models either.
    EXPECT_EQ(building->ChildCount(), 1);
}

// ---- Names ---------------------------------------------------------------------------------------

// Names that are one name by the program's rule become unique on import, as
// every new element's name does; each object keeps its own element: the
// zone's hot-water system is the one its file named, the engine's results
// go to the zone that bore the name in the engine input, and the names hold
// after the project is saved and read again.
TEST_F(SbemImportTest, ImportedElementsBearNamesOfTheirOwn)
{
    // Two objects of different kinds both named Water, and three zones whose names differ only in
    // case and in a trailing blank.
    ASSERT_TRUE(Import({
        "\"Water\" = ZONE", "   ACTIVITY = 92", "   AREA = 5", "   ..",
        "\"Water\" = DHW-GENERATOR", "   ..",
        "\"Office\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"OFFICE\" = ZONE", "   ACTIVITY = 92", "   AREA = 20", "   DHW-GENERATOR = \"Water\"", "   ..",
        "\"Office \" = ZONE", "   ACTIVITY = 92", "   AREA = 30", "   ..",
    }));
    QStringList names;
    for (TElement* child : building->Children())
        names.append(child->Name());
    // Names are trimmed and compared case-blind. OFFICE meets Office and becomes OFFICE.1. "Office
    // " trims to Office; its candidate Office.1 meets OFFICE.1, so it takes suffix 2.
    EXPECT_EQ(Lines(names), Lines({"Water", "Water.1", "Office", "OFFICE.1", "Office.2"}));
    const QString taken = QStringLiteral(": another element of the project bears this name (names are compared "
                                         "without regard to case and to blanks at their ends): imported as ");
    EXPECT_EQ(Lines(log), Lines({"DHW-GENERATOR “Water”" + taken + "“Water.1”",
                                 "ZONE “OFFICE”" + taken + "“OFFICE.1”",
                                 "ZONE “Office”" + taken + "“Office.2”"}));
    auto* second = Child<TElemZoneHeated>(building, QStringLiteral("OFFICE.1"));
    auto* hotWater = Child<TElement>(building, QStringLiteral("Water.1"));
    ASSERT_TRUE(second && hotWater);
    // OFFICE named DHW-GENERATOR "Water" in the file and is linked to that generator, now Water.1,
    // not to the zone that kept the name Water.
    EXPECT_EQ(second->FindLinkedDHW(), hotWater);

    // The engine input names each zone once; its results go to that zone.
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    // Each renamed zone appears exactly once under its new name in the element text.
    for (const char* header : {"\"Office\" = ZONE", "\"OFFICE.1\" = ZONE", "\"Office.2\" = ZONE"})
        EXPECT_EQ(writer.ElementText().count(QLatin1String(header)), 1) << header;
    const QString input = programDir->file(QStringLiteral("names.inp"));
    // A results file made by hand with bare CR line ends: a report line naming OFFICE.1, two more
    // lines, then thirteen rows labelled M1 to M13.
    QByteArray sim = "REPORT- LD-H Details of Heating demand for zone: OFFICE.1\rh1\rh2\r";
    for (int m = 1; m <= 13; ++m)
        sim += "M" + QByteArray::number(m) + ", 1, 0, 0, 0, 0, 0, 0, 0, 0\r";
    // OutputPath derives the .sim name from the input path; the input file itself is never written
    // here.
    ASSERT_TRUE(testsupport::WriteBytes(TSBEMRun::OutputPath(input, QStringLiteral(".sim")), sim));
    TSBEMSimReader results;
    EXPECT_TRUE(results.LoadFromFile(input, building));
    ASSERT_EQ(results.Sections(srkHeating).size(), 1);
    // The single heating section is matched to the zone that bore OFFICE.1 in the engine input.
    EXPECT_EQ(results.Sections(srkHeating).at(0).Element, second);

    // Saved and read again, the names are those the import gave.
    const TElementClass* zoneKind = SetKindClass(eltElemZoneHeated, &TElemZoneHeated::StaticClass());
    // Registers the real classes for the block reader and keeps the previous ones, which are put
    // back at the end.
    const TElementClass* waterKind = SetKindClass(eltElemSysHotWater, &TElemSysHotWater::StaticClass());
    TBlockWriter block;
    building->WriteBlock(block, 0, false);
    // The block text goes through Windows-1252 and back as a saved file would, and its first line
    // is dropped before TBlockReader reads the rest.
    QStringList lines = SplitLines(DecodeCp1252(EncodeCp1252(block.Text())));
    lines.removeFirst();
    TBlockReader reader(lines, CurrentFileVersion);
    const std::unique_ptr<TElement> read(
        TElement::CreateFromFile(TElemBuilding::StaticClass(), nullptr, reader, nullptr));
    QStringList readNames;
    for (TElement* child : read->Children())
        readNames.append(child->Name());
    EXPECT_EQ(Lines(readNames), Lines(names));
    SetKindClass(eltElemZoneHeated, zoneKind);
    SetKindClass(eltElemSysHotWater, waterKind);
}

// Constructions and glasses are named by the rule of element names: "Été" and
// "ÉTÉ" differ (letters beyond ASCII compare exactly), "C1" and "C1 " do not.
TEST_F(SbemImportTest, ConstructionAndGlassNamesFollowTheNameRule)
{
    // Two constructions whose names differ only in the case of É, two glasses likewise, and walls
    // and a window naming them with other cases and blanks.
    ASSERT_TRUE(Import({
        "\"Été\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.2", "   ..",
        "\"ÉTÉ\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.5", "   ..",
        "\"Vitré\" = GLASS", "   U-VALUE = 1.1", "   TOT-SOL-TRANS = 0.5", "   LIG-SOL-TRANS = 0.7", "   ..",
        "\"VITRÉ\" = GLASS", "   U-VALUE = 2.8", "   TOT-SOL-TRANS = 0.7", "   LIG-SOL-TRANS = 0.8", "   ..",
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"Summer\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"ÉTÉ\"", "   ..",
        "\"Pane\" = WINDOW", "   AREA = 2", "   GLASS = \"vitrÉ \"", "   ..",
        "\"Spring\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \" Été\"", "   ..",
        "\"Autumn\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"été\"", "   ..",
    }));
    // The Windows-1252 line comes first because Import encodes these accented names that way.
    EXPECT_EQ(Lines(log),
              Lines({QStringLiteral("the file is read as Windows-1252"),
                     QStringLiteral(u"WINDOW “Pane”: no GLASS of the file bears the very name “vitrÉ ”: the "
                                    u"GLASS “VITRÉ” is used (names compared without regard to case and to blanks "
                                    u"at their ends)"),
                     QStringLiteral(u"WALL “Spring”: no CONSTRUCTION of the file bears the very name “ Été”: "
                                    u"the CONSTRUCTION “Été” is used (names compared without regard to case and "
                                    u"to blanks at their ends)"),
                     QStringLiteral(u"WALL “Autumn”: unknown construction: été"),
                     "WALL “Autumn”" + kNoConstruction}));
    TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
    ASSERT_TRUE(zone);
    auto* summer = Child<TElemEnveloppe>(zone, QStringLiteral("Summer"));
    auto* spring = Child<TElemEnveloppe>(zone, QStringLiteral("Spring"));
    ASSERT_TRUE(summer && spring && summer->Model() && spring->Model());
    // Summer names ÉTÉ exactly and gets U 0.5; Spring names " Été", which matches Été once
    // trimmed, and gets 0.2.
    EXPECT_EQ(summer->Model()->Name(), QStringLiteral("ÉTÉ"));
    EXPECT_DOUBLE_EQ(summer->GetUValue(), 0.5);
    EXPECT_EQ(spring->Model()->Name(), QStringLiteral("Été"));
    EXPECT_DOUBLE_EQ(spring->GetUValue(), 0.2);
    // A name no construction bears by the rule ("été" is not "Été").
    auto* autumn = Child<TElemEnveloppe>(zone, QStringLiteral("Autumn"));
    ASSERT_TRUE(autumn);
    EXPECT_FALSE(autumn->Model());
    // The pane names "vitrÉ ". Trimmed, and compared case-blind on ASCII letters only, it matches
    // VITRÉ and not Vitré, whose é differs from É.
    auto* pane = Child<TElemItemWindow>(summer, QStringLiteral("Pane"));
    ASSERT_TRUE(pane && pane->Model());
    EXPECT_EQ(pane->Model()->Name(), QStringLiteral("VITRÉ"));
}

// Names differing only in case are two constructions (or glasses) of the
// file: an object naming one gets the one of its very text; the name rule
// finds one only where no text is the same, and the log says so.
TEST_F(SbemImportTest, ConstructionAndGlassOfTheVeryNameComeFirst)
{
    // Pairs of constructions and glasses whose names differ only in case. Upper, the door and Pane
    // name one spelling exactly, Lower names the other, and Mixed and Glazed use spellings that
    // neither has.
    ASSERT_TRUE(Import({
        "\"Ext wall\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.2", "   ..",
        "\"EXT WALL\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 1.5", "   ..",
        "\"Double\" = GLASS", "   U-VALUE = 1.1", "   TOT-SOL-TRANS = 0.5", "   LIG-SOL-TRANS = 0.7", "   ..",
        "\"DOUBLE\" = GLASS", "   U-VALUE = 2.8", "   TOT-SOL-TRANS = 0.7", "   LIG-SOL-TRANS = 0.8", "   ..",
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"Upper\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"EXT WALL\"", "   ..",
        "\"Pane\" = WINDOW", "   AREA = 2", "   GLASS = \"DOUBLE\"", "   ..",
        "\"Entry\" = DOOR", "   AREA = 2", "   CONSTRUCTION = \"EXT WALL\"", "   ..",
        "\"Lower\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"Ext wall\"", "   ..",
        "\"Mixed\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"ext Wall\"", "   ..",
        "\"Glazed\" = WINDOW", "   AREA = 2", "   GLASS = \"double\"", "   ..",
    }));
    // Names that differ only in case: the models, and so the elements and
    // the engine input, name each construction and glass apart, and the log
    // says how.
    EXPECT_EQ(Lines(log),
              Lines({"CONSTRUCTION “EXT WALL”" + kModelNamed + "“EXT WALL.1”",
                     "CONSTRUCTION “Ext wall”" + kModelNamed + "“Ext wall.2”",
                     "WALL “Mixed”: no CONSTRUCTION of the file bears the very name “ext Wall”: the "
                     "CONSTRUCTION “Ext wall” is used (names compared without regard to case and to blanks at "
                     "their ends)",
                     "WINDOW “Glazed”: no GLASS of the file bears the very name “double”: the GLASS "
                     "“Double” is used (names compared without regard to case and to blanks at their ends)",
                     "GLASS “Double”" + kModelNamed + "“Double.1”"}));
    // Collects the element-text lines that name a suffixed model, meaning those containing .1" or
    // .2".
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    QStringList named;
    for (const QString& line : writer.ElementText().split(QStringLiteral("\r\n")))
        if (line.contains(QStringLiteral(".1\"")) || line.contains(QStringLiteral(".2\"")))
            named << line.simplified();
    // (the door shares the wall's equal construction "EXT WALL")
    EXPECT_EQ(Lines(named), Lines({"CONSTRUCTION = \"Ext wall.2\"", "CONSTRUCTION = \"Ext wall.2\"",
                                   "GLASS = \"Double.1\""}));
    TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
    ASSERT_TRUE(zone);
    const struct {
        const char* Wall;
        double U;
    } walls[] = {{"Upper", 1.5}, {"Lower", 0.2}, {"Mixed", 0.2}};
    // Upper gets EXT WALL's 1.5; Lower gets Ext wall's 0.2 through its exact name, and Mixed gets
    // the same 0.2 through the case-blind match.
    for (const auto& w : walls) {
        auto* wall = Child<TElemEnveloppe>(zone, QString::fromLatin1(w.Wall));
        ASSERT_TRUE(wall && wall->Model()) << w.Wall;
        EXPECT_DOUBLE_EQ(wall->GetUValue(), w.U) << w.Wall;
    }
    auto* door = Child<TElemItemDoor>(Child<TElement>(zone, QStringLiteral("Upper")), QStringLiteral("Entry"));
    ASSERT_TRUE(door && door->Model());
    // The door names EXT WALL exactly and gets its 1.5.
    EXPECT_DOUBLE_EQ(door->GetUValue(), 1.5);
    // Each window has the glass of its own name: two models.
    auto* pane = Child<TElemItemWindow>(Child<TElement>(zone, QStringLiteral("Upper")), QStringLiteral("Pane"));
    auto* glazed = Child<TElemItemWindow>(Child<TElement>(zone, QStringLiteral("Mixed")), QStringLiteral("Glazed"));
    ASSERT_TRUE(pane && pane->Model() && glazed && glazed->Model());
    EXPECT_NE(pane->Model(), glazed->Model());
}

// A file read whole whose values the engine is given otherwise: the HVAC
// system's seasonal figures are computed from its data, a horizontal roof is
// flat. The engine gets the computed values; the log, the element's mark and
// the check list say the file's value, the value used and why.
TEST_F(SbemImportTest, ValuesTheEngineIsGivenInPlaceOfTheFilesAreToldWithWhy)
{
    // A boiler whose seasonal figures are given, two roofs with FLAT-ROOF = NO (one horizontal,
    // one facing south), a wall with two windows, and a second zone with no wall.
    ASSERT_TRUE(Import({
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35", "   CM = { 50, 40 }", "   ..",
        "\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators", "   HEAT-GEN-SEFF = 0.91",
        "   COOL-SSEER = 1", "   HEAT-SSEFF = 0.79", "   AUX-ENERGY = 1.2", "   ..",
        "\"Office\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"Top\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Roof", "   AREA = 10", "   ORIENTATION = Horizontal",
        "   FLAT-ROOF = NO", "   CONSTRUCTION = \"C1\"", "   ..",
        "\"Pitched\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Roof", "   AREA = 10", "   ORIENTATION = South",
        "   FLAT-ROOF = NO", "   CONSTRUCTION = \"C1\"", "   ..",
        "\"Front\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Wall", "   AREA = 20", "   ORIENTATION = South",
        "   CONSTRUCTION = \"C1\"", "   ..",
        "\"Shop\" = WINDOW", "   AREA = 2", "   DISP-WIND = YES", "   ..",
        "\"Pane\" = WINDOW", "   AREA = 2", "   DISP-WIND = NO", "   ..",
        "\"Empty\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
    }));
    auto* boiler = Child<TElemSysHVAC>(building, QStringLiteral("Boiler"));
    auto* office = Child<TElement>(building, QStringLiteral("Office"));
    auto* empty = Child<TElement>(building, QStringLiteral("Empty"));
    ASSERT_TRUE(boiler && office && empty);
    auto* top = Child<TElement>(office, QStringLiteral("Top"));
    auto* pitched = Child<TElement>(office, QStringLiteral("Pitched"));
    ASSERT_TRUE(top && pitched);

    // The engine's input carries the computed values.
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    const TObjects objects = SplitObjects(writer.ElementText());
    // Matches the key followed by a blank, so one key cannot match a longer key that starts with
    // the same letters.
    const auto written = [&](const char* header, const char* key) {
        for (const QString& line : objects.Bodies.value(QString::fromUtf8(header)))
            if (line.trimmed().startsWith(QLatin1String(key) + u' '))
                return line.mid(line.indexOf(u'=') + 1).trimmed();
        return QString();
    };
    // The boiler's seasonal figures are the file's, taken as entered.
    EXPECT_EQ(written("\"Boiler\" = HVAC-SYSTEM", "HEAT-SSEFF"), QStringLiteral("0.79"));
    EXPECT_EQ(written("\"Boiler\" = HVAC-SYSTEM", "AUX-ENERGY"), QStringLiteral("1.2"));
    // Only the horizontal roof is sent as flat; the south-facing roof keeps the file's NO.
    EXPECT_EQ(written("\"Top\" = WALL", "FLAT-ROOF"), QStringLiteral("YES"));
    EXPECT_EQ(written("\"Pitched\" = WALL", "FLAT-ROOF"), QStringLiteral("NO"));
    // A display window is written so; NO is the engine's own default and is
    // not written.
    EXPECT_EQ(written("\"Shop\" = WINDOW", "DISP-WIND"), QStringLiteral("YES"));
    EXPECT_EQ(written("\"Pane\" = WINDOW", "DISP-WIND"), QString());

    // Each element carries the file's value, the value used and why.
    EXPECT_TRUE(boiler->ImportChecks().isEmpty());
    // One ikComputed entry, laid out as the key, the file's value, the value sent and the reason
    // code.
    EXPECT_EQ(top->ImportChecks(), QList<QStringList>({{QLatin1String(ikComputed), "FLAT-ROOF", "NO", "YES",
                                                        QLatin1String(ikReasonHorizontalRoof)}}));
    EXPECT_TRUE(pitched->ImportChecks().isEmpty());
    EXPECT_TRUE(office->ImportChecks().isEmpty());
    // Empty has no envelope at all and is marked with the whole-file variant.
    EXPECT_EQ(empty->ImportChecks(),
              QList<QStringList>({{QLatin1String(ikNoEnvelope), QLatin1String(ikNoEnvelopeWholeFile)}}));
    for (const QString& line :
         {QStringLiteral("HVAC-SYSTEM “Boiler”: the file's HEAT-SSEFF = 0.79, AUX-ENERGY = 1.2 are taken as the "
                         "values entered; the engine gets them"),
          "WALL “Top”: the program gives the engine its own values: FLAT-ROOF = YES in place of the file's NO (" +
              ImportReasonText(QLatin1String(ikReasonHorizontalRoof)) +
              "); they stay on the check list until they are confirmed"})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << Lines(log);

    // The check list names them before the project is ready, in the user's
    // language, until each is confirmed.
    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    TTranslater german(&dictionary, 1, false);
    core.SetTranslater(&german);
    core.SetCalcType(6);
    QStringList errors;
    // CheckTree runs under the German translater, which is removed before the messages are
    // compared.
    building->CheckTree(6, &errors);
    core.SetTranslater(nullptr);
    for (const QString& line :
         {QStringLiteral("Top: Die SBEM-Berechnung verwendet diese Werte anstelle derer der importierten Datei: "
                         "FLAT-ROOF = YES statt NO (horizontales Dach). Bestätigen Sie sie.")})
        EXPECT_TRUE(errors.contains(line)) << line.toStdString() << "\n" << Lines(errors);
    // While the mark stands, the project is not ready.
    EXPECT_NE(building->CheckTree(6, nullptr), 0);
    for (TElement* element : {top}) {
        // ClearModified comes first, so the assertions show that confirming alone marks the
        // element modified and empties its message.
        element->ClearModified();
        element->ConfirmImportCheck();
        EXPECT_TRUE(element->Modified());
        EXPECT_EQ(element->ImportCheckMessage(6), QString());
    }
}

// ---- Zones and systems ----------------------------------------------------------------------------

TEST_F(SbemImportTest, ZoneLevelsFromMultiplierAreaAndHeight)
{
    // The trailing empty string makes the input end with a CR LF.
    ASSERT_TRUE(Import({"\"Three\" = ZONE", "   ACTIVITY = 92", "   MULTIPLIER = 3", "   AREA = 100", "   HEIGHT = 3", "   ..",
                        "\"None\" = ZONE", "   ACTIVITY = 92", "   MULTIPLIER = 0", "   AREA = 100", "   HEIGHT = 3", "   ..",
                        "\"Huge\" = ZONE", "   ACTIVITY = 92", "   MULTIPLIER = 2000000000", "   AREA = 5", "   ..",
                        "\"Plain\" = ZONE", "   ACTIVITY = 92", "   ..", ""}));
    // Pairs each level's area and height as area/height text, for as many levels as the shorter
    // list holds.
    const auto levels = [&](const char* name) {
        auto* zone = Child<TElemZoneHeated>(building, QLatin1String(name));
        QStringList text;
        if (!zone)
            return text;
        const Variant areas = zone->GetALevelsArea_B();
        const Variant heights = zone->GetAlevelsHeight();
        for (int i = 0; i < areas.count() && i < heights.count(); ++i)
            text << FloatToText(areas.items()[static_cast<std::size_t>(i)].toReal()) + QLatin1Char('/')
                        + FloatToText(heights.items()[static_cast<std::size_t>(i)].toReal());
        return text;
    };
    // MULTIPLIER 3 with AREA 100 and HEIGHT 3 gives three levels of 100/3. MULTIPLIER 0 leaves one
    // level of 0/0, with the area not taken. A zone giving neither key also gets 0/0.
    EXPECT_EQ(Lines(levels("Three")), Lines({"100/3", "100/3", "100/3"}));
    EXPECT_EQ(Lines(levels("None")), Lines({"0/0"}));
    EXPECT_EQ(Lines(levels("Huge")), Lines({"5/0"}));   // refused, one level
    EXPECT_EQ(Lines(levels("Plain")), Lines({"0/0"}));
    // A single line is expected, so it is compared with a plain string.
    EXPECT_EQ(Lines(log),
              "invalid value for MULTIPLIER in ZONE Huge: 2000000000, set to 1");
}

TEST_F(SbemImportTest, SystemsAreLinkedToWhatPrecedesThem)
{
    // Systems placed between zones: H1 after Z0 and before Z1, and a no-heating system before Z2.
    // One collector comes before the DHW generator and one after it.
    ASSERT_TRUE(Import({
        "\"Z0\" = ZONE", "   ACTIVITY = 92", "   ..",
        "\"H1\" = HVAC-SYSTEM", "   HEAT-SOURCE = LTHW boiler", "   ..",
        "\"Z1\" = ZONE", "   ACTIVITY = 92", "   ..",
        "\"None\" = HVAC-SYSTEM", "   TYPE = No Heating or Cooling", "   ..",
        "\"Z2\" = ZONE", "   ACTIVITY = 92", "   ..",
        "\"S0\" = SES", "   ..",
        "\"W\" = DHW-GENERATOR", "   ..",
        "\"S1\" = SES", "   AREA = 4", "   ..",
        "\"P\" = PVS", "   AREA = 10", "   ..",
        "\"G\" = WIND-GENERATOR", "   ..",
        "\"C\" = CHP-GENERATOR", "   ..",
        "\"Fan\" = SMOKE-VENT", "   AREA = 1", "   ..",
        "\"WTM\" = WINDOW-TM-BRIDGE", "   L = 1", "   ..",
    }));
    EXPECT_EQ(Lines(log), Lines({"skipping block type [SMOKE-VENT]: Fan",
                                 "skipping block type [WINDOW-TM-BRIDGE]: WTM"}));
    auto* h1 = Child<TElemSysHVAC>(building, QStringLiteral("H1"));
    auto* w = Child<TElement>(building, QStringLiteral("W"));
    ASSERT_TRUE(h1 && w);
    EXPECT_EQ(Child<TElemSysHVAC>(building, QStringLiteral("None")), nullptr);
    // Z0 comes before every system and gets none; Z1 takes H1, the system just before it; Z2
    // follows the no-heating system, which is not kept, and gets none rather than H1.
    EXPECT_EQ(Child<TElemZoneHeated>(building, QStringLiteral("Z0"))->GetSBEMZoneSelectedHVAC(), QString());
    EXPECT_EQ(Child<TElemZoneHeated>(building, QStringLiteral("Z1"))->GetSBEMZoneSelectedHVAC(), h1->Guid());
    EXPECT_EQ(Child<TElemZoneHeated>(building, QStringLiteral("Z2"))->GetSBEMZoneSelectedHVAC(), QString());
    // S0 comes before any DHW generator and stays unlinked; S1 follows W, is linked to it and
    // keeps its area of 4.
    EXPECT_EQ(Child<TElemSolarCaptor>(building, QStringLiteral("S0"))->GetSBEMSESDHW(), QString());
    auto* s1 = Child<TElemSolarCaptor>(building, QStringLiteral("S1"));
    EXPECT_EQ(s1->GetSBEMSESDHW(), w->Guid());
    EXPECT_DOUBLE_EQ(s1->GetArea_B(), 4);
    EXPECT_TRUE(Child<TElemSysPhotoV>(building, QStringLiteral("P")));
    EXPECT_TRUE(Child<TElement>(building, QStringLiteral("G")));
    EXPECT_TRUE(Child<TElement>(building, QStringLiteral("C")));
    // Ten children: three zones, H1, two collectors, W, P, G and C. The no-heating system and the
    // two skipped blocks add nothing.
    EXPECT_EQ(building->ChildCount(), 10);
}

TEST_F(SbemImportTest, ComplianceAndGeneralKeys)
{
    // P-NAME doubles its inner quotes, B-CITY has a $ inside its quotes and a comment after them,
    // and H-STACK has a comment after an unquoted number.
    ASSERT_TRUE(Import({"\"SBEM-PROJECT\" = GENERAL", "   P-NAME = \"Maison \"\"B\"\"\"",
                        "   B-CITY = \"Leeds $ north\" $ the city", "   H-STACK = 7.5 $ metres",
                        "   ..",
                        "\"SBEM\" = COMPLIANCE", "   TYPE = Scottish Building Regulations Section 6",
                        "   BR-STAGE = Somewhere", "   COLOUR = red", "   .."}));
    EXPECT_EQ(Lines(log), Lines({"COMPLIANCE “SBEM”: invalid value for BR-STAGE: Somewhere, set to As designed",
                                 "COMPLIANCE “SBEM”: unknown property: COLOUR = red"}));
    // The doubled quotes inside P-NAME become single quotes in the building name.
    EXPECT_EQ(building->Name(), QStringLiteral("Maison \"B\""));
    // A quoted value keeps its text with "$"; an unquoted one loses its comment.
    EXPECT_EQ(building->GetbatCity(), QStringLiteral("Leeds $ north"));
    EXPECT_DOUBLE_EQ(building->GetBatHeight(), 7.5);
    // The Scottish regulation text gives compliance index 1, and the refused stage falls back to
    // 0, the As designed that the log names.
    EXPECT_EQ(building->GetSBEMCompliance(), 1);
    EXPECT_EQ(building->GetSBEMBRStage(), 0);
}

// ---- Windows, doors and bridges --------------------------------------------------------------

TEST_F(SbemImportTest, WindowsBoundToGlassModelsAndGlazings)
{
    // Glass Double has an unknown TINT. Win is fully described, Win2 names the glass in lower
    // case, and Bare names an unknown glass and writes its area with a comma.
    ASSERT_TRUE(Import(WithZone({
        "\"Double\" = GLASS", "   U-VALUE = 2.0", "   TOT-SOL-TRANS = 0.6", "   LIG-SOL-TRANS = 0.7",
        "   TINT = blue", "   ..",
        "\"Win\" = WINDOW", "   AREA = 1.5", "   MULTIPLIER = 3", "   DEV-PROJ-RATIO = 0.8",
        "   SHADING-SYSTEM = Ext. solar protection with automatic control",
        "   SHADING-FACTOR = 0.25", "   DISP-WIND = YES", "   GLASS = \"Double\"", "   ..",
        "\"Win2\" = WINDOW", "   GLASS = \"double\"", "   ..",
        "\"Bare\" = WINDOW", "   GLASS = \"Triple\"", "   AREA = 2,5", "   HUE = 1", "   ..",
    })));
    EXPECT_EQ(Lines(log), Lines({"GLASS “Double”: unknown property: TINT = blue",
                                 "WINDOW “Win2”: no GLASS of the file bears the very name “double”: the GLASS "
                                 "“Double” is used (names compared without regard to case and to blanks at their "
                                 "ends)",
                                 "WINDOW “Bare”: unknown glass: Triple",
                                 "WINDOW “Bare”: invalid float value for AREA: 2,5, set to 0",
                                 "WINDOW “Bare”: unknown property: HUE = 1",
                                 "WINDOW “Bare”: without a glass of the file the window has no glazing; it "
                                 "stays on the check list until its glazing is chosen or confirmed"}));
    TElemEnveloppe* wall = WallW();
    ASSERT_TRUE(wall);
    auto* win = Child<TElemItemWindow>(wall, QStringLiteral("Win"));
    auto* win2 = Child<TElemItemWindow>(wall, QStringLiteral("Win2"));
    auto* bare = Child<TElemItemWindow>(wall, QStringLiteral("Bare"));
    ASSERT_TRUE(win && win2 && bare);
    EXPECT_DOUBLE_EQ(win->GetArea_B(), 1.5);
    EXPECT_EQ(win->GetNbObjects(), 3);
    EXPECT_DOUBLE_EQ(win->GetSBEMWindowRatio(), 0.8);
    // The automatic external protection text gives shading system 1 with shading on, and
    // SHADING-FACTOR 0.25 is stored as 0.75.
    EXPECT_EQ(win->GetSBEMWindShadSys(), 1);
    EXPECT_EQ(win->GetShading(), 1);
    EXPECT_DOUBLE_EQ(win->GetShd_Factor(), 0.75);
    EXPECT_EQ(win->GetSBEMDisplayWindow(), 1);
    EXPECT_DOUBLE_EQ(win->GetLength(), 0);
    EXPECT_DOUBLE_EQ(win->GetU_Value_Lin(), 0);

    // One window model for the glass, with a library glazing whose U leaves
    // the frame part out: (2 - 0.6) / 0.7.
    ASSERT_TRUE(win->Model());
    EXPECT_EQ(win2->Model(), win->Model());
    // Bare has no model; its comma area is read as 0, and its shading system is 2.
    EXPECT_EQ(bare->Model(), nullptr);
    EXPECT_DOUBLE_EQ(bare->GetArea_B(), 0);
    EXPECT_EQ(bare->GetSBEMWindShadSys(), 2);
    auto* model = static_cast<TElemItemWindow*>(win->Model());
    EXPECT_EQ(model->Name(), QStringLiteral("Double"));
    // The window model carries a frame fraction of 0.3 and a frame U of 2 next to the library
    // glazing.
    EXPECT_DOUBLE_EQ(model->GetFrm_Fraction(), 0.3);
    EXPECT_DOUBLE_EQ(model->GetFrm_U_Value(), 2);
    TGlazing* glazing = model->GetGlazing();
    ASSERT_TRUE(glazing);
    EXPECT_EQ(win->GetGlazing(), glazing);
    EXPECT_DOUBLE_EQ(glazing->U, 2);
    EXPECT_DOUBLE_EQ(glazing->Gg, 0.6);
    EXPECT_DOUBLE_EQ(glazing->TLum, 0.7);
    // The glazing is added to the fixture's list with the supplier SBEM File and is found under
    // the glass name with the prefix SBEM.
    EXPECT_EQ(glazing->Supplier, QStringLiteral("SBEM File"));
    EXPECT_EQ(glazings->FindGlazing(QStringLiteral("SBEM Double")), glazing);
}

TEST_F(SbemImportTest, GlassInAWallNotToTheOutsideCorrectsTheGlazingU)
{
    // A glass of U 1.3 in a wall against an unheated adjoining space.
    ASSERT_TRUE(Import({"\"G\" = GLASS", "   U-VALUE = 1.3", "   ..", "\"Z\" = ZONE", "   ACTIVITY = 92", "   ..",
                        "\"W\" = WALL", "   TYPE = Unheated adjoining space", "   TYPE-ENV = Wall", "   ..",
                        "\"Win\" = WINDOW", "   GLASS = \"G\"", "   .."}));
    auto* win = Child<TElemItemWindow>(WallW(), QStringLiteral("Win"));
    // Expected U: 1 / (1 + 0.04 − 0.1) = 1 / 0.94 ≈ 1.0638, kept at three decimals as 1.064.
    ASSERT_TRUE(win && win->GetGlazing());
    // Ug (1.3 - 0.6) / 0.7 = 1 seen through the inner surface resistance.
    EXPECT_DOUBLE_EQ(win->GetGlazing()->U, RoundDecimals(1.0 / (1.0 / 1.0 + 0.04 - 0.1), 3));
}

TEST_F(SbemImportTest, DoorsAndBridges)
{
    // After wall W come: a wall bridge with MULTIPLIER 2, one with 0, one without L, a door with
    // MULTIPLIER 2, and three door bridges with multipliers 1, 3 and 0.
    ASSERT_TRUE(Import(WithZone({
        "\"W-TM\" = WALL-TM-BRIDGE", "   PSI = 0.1", "   L = 4", "   MULTIPLIER = 2", "   ..",
        "\"Zero\" = WALL-TM-BRIDGE", "   PSI = 0.1", "   L = 4", "   MULTIPLIER = 0", "   ..",
        "\"NoL\" = WALL-TM-BRIDGE", "   PSI = 0.3", "   ..",
        "\"D\" = DOOR", "   TYPE = Vehicle Access Doors", "   AREA = 2.5", "   MULTIPLIER = 2",
        "   CONSTRUCTION = \"C1\"", "   ..",
        "\"D-TM\" = DOOR-TM-BRIDGE", "   PSI = 0.2", "   L = 5", "   ..",
        "\"D-TM2\" = DOOR-TM-BRIDGE", "   PSI = 0.4", "   L = 1", "   MULTIPLIER = 3", "   ..",
        "\"D-TM3\" = DOOR-TM-BRIDGE", "   PSI = 0.4", "   L = 1", "   MULTIPLIER = 0", "   ..",
    })));
    // The door's own model of C1 is named C1.1.
    EXPECT_EQ(Lines(log), Lines({"CONSTRUCTION “C1”" + kModelNamed + "“C1.1”"})) << "the door's model";
    TElemEnveloppe* wall = WallW();
    ASSERT_TRUE(wall);
    QStringList bridges;
    // Each entry is the name, the length and the psi. Length is L times MULTIPLIER, so W-TM gives
    // 4 × 2 = 8 and D-TM2 gives 1 × 3 = 3, while MULTIPLIER 0 leaves out Zero and D-TM3.
    for (auto* b : ChildrenOf<TElemItemThermLin>(wall))
        bridges << b->Name() + QLatin1Char(' ') + FloatToText(b->GetLength()) + QLatin1Char(' ')
                       + FloatToText(b->GetU_Value_Lin());
    // The first door bridge is the door's own; the next one is a bridge of
    // the wall. A bridge without L has no length (nothing from the bridge
    // before it).
    EXPECT_EQ(Lines(bridges), Lines({"W-TM 8 0.1", "NoL 0 0.3", "D-TM2 3 0.4"}));
    auto* door = Child<TElemItemDoor>(wall, QStringLiteral("D"));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetSBEMTypeDoor(), 1);
    EXPECT_DOUBLE_EQ(door->GetArea_B(), 2.5);
    EXPECT_EQ(door->GetNbObjects(), 2);
    // The first door bridge, D-TM, became the door's own length of 5 and psi of 0.2.
    EXPECT_DOUBLE_EQ(door->GetLength(), 5);
    EXPECT_DOUBLE_EQ(door->GetU_Value_Lin(), 0.2);
    ASSERT_TRUE(door->Model());
    EXPECT_EQ(door->Model()->Name(), QStringLiteral("C1.1"));   // model names are unique
    EXPECT_EQ(static_cast<TElemItemDoor*>(door->Model())->GetSBEMMETAL_CLADDING(), 1);
    // The door model keeps C1's metal cladding and its second CM value, 40.
    EXPECT_DOUBLE_EQ(static_cast<TElemItemDoor*>(door->Model())->GetCm2(), 40);
}

// ---- Damaged files and reader operations ----------------------------------------------------

TEST_F(SbemImportTest, DamagedAndTruncatedFilesAreLoggedAndKeepWhatWasRead)
{
    // A comment, a blank line, an unknown block, a header with no equals sign and its body, a
    // zone, then a wall cut off without its closing line.
    ASSERT_TRUE(Import({
        "$ a comment", "",
        "\"Strange\" = GIZMO", "   SIZE = 3", "   ..",
        "garbage without equals sign", "   KEY = 1", "   ..",
        "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"W\" = WALL", "   TYPE-ENV = Wall", "   AREA = 5",
    }));
    EXPECT_EQ(Lines(log), Lines({"Found unknown block type [GIZMO] of name: Strange",
                                 "unreadable block header at line 6: garbage without equals sign",
                                 "unexpected end of file in block type [WALL]: W",
                                 "WALL “W”" + kNoConstruction,
                                 "WALL “W”: the file ends before these values, the program's are used: "
                                 "MULTIPLIER = 1, TYPE = Exterior, ORIENTATION = North; they stay on the check list "
                                 "until they are confirmed"}));
    TElement* zone = Child<TElement>(building, QStringLiteral("Z"));
    ASSERT_TRUE(zone);
    auto* wall = Child<TElemEnveloppe>(zone, QStringLiteral("W"));
    ASSERT_TRUE(wall);
    // The wall read before the cut keeps its area of 5.
    EXPECT_DOUBLE_EQ(wall->GetArea_B(), 5);
}

TEST_F(SbemImportTest, FileThatCannotBeReadFailsWithItsName)
{
    // No file is written at this path.
    const QString path = programDir->file(QStringLiteral("missing.inp"));
    EXPECT_FALSE(ImportPath(path));
    ASSERT_EQ(log.size(), 1);
    // The only log line names the missing file, and nothing is added to the building.
    EXPECT_TRUE(log.first().contains(QStringLiteral("missing.inp"))) << log.first().toStdString();
    EXPECT_EQ(building->ChildCount(), 0);
}

TEST_F(SbemImportTest, ReaderOperations)
{
    TSBEMDataReader reader;
    bool horizontal = false;
    // Orientation text is trimmed and read case-blind, so south-west gives 225. HORIZONTAL returns
    // the default and sets the flag; an unknown word returns the default, clears the flag and is
    // logged.
    EXPECT_DOUBLE_EQ(reader.ReadOrientation("O", " south-west ", 7, horizontal), 225);
    EXPECT_FALSE(horizontal);
    EXPECT_DOUBLE_EQ(reader.ReadOrientation("O", "HORIZONTAL", 7, horizontal), 7);
    EXPECT_TRUE(horizontal);
    EXPECT_DOUBLE_EQ(reader.ReadOrientation("O", "Up", 7, horizontal), 7);
    EXPECT_FALSE(horizontal);
    // "2.0" is not an integer, so the default 4 is returned and logged.
    EXPECT_EQ(reader.ReadInt("N", "2.0", 4), 4);
    EXPECT_EQ(reader.ReadBool("B", "yes", 0), 1);
    EXPECT_DOUBLE_EQ(reader.ReadFloat("F", "1E-6", 0), 1e-6);
    QString text;
    // Enum text matches case-blind and takes the list's spelling; a word not in the list takes the
    // default index, here 1, which is B.
    reader.ReadEnumText("E", "b", text, 0, {"A", "B"});
    EXPECT_EQ(text, QStringLiteral("B"));
    reader.ReadEnumText("E", "c", text, 1, {"A", "B"});
    EXPECT_EQ(text, QStringLiteral("B"));
    const QList<TSBEMRefName> refs = {{"LON", "London"}, {"MAN", "Manchester"}};
    // "man" matches MAN without regard to case. XYZ falls back to index 0, LON, and ReadRefIndex
    // falls back to its default 1, logged as MAN.
    reader.ReadRefName("R", "man", text, 0, refs);
    EXPECT_EQ(text, QStringLiteral("MAN"));
    reader.ReadRefName("R", "XYZ", text, 0, refs);
    EXPECT_EQ(text, QStringLiteral("LON"));
    EXPECT_EQ(reader.ReadRefIndex("R", "xyz", 1, refs), 1);
    EXPECT_EQ(Lines(reader.LogLines()),
              Lines({"invalid value for O: Up, set to 7", "invalid integer value for N: 2.0, set to 4",
                     "invalid value for E: c, set to B", "invalid value for R: XYZ, set to LON",
                     "invalid value for R: xyz, set to MAN"}));

    TAString items;
    // With quote handling on, every comma splits, even inside double quotes, and a doubled single
    // quote stands for one.
    EXPECT_EQ(reader.ReadList("L", "{ \"a, b\" , 'it''s', x }", items, true), 4);
    EXPECT_EQ(Lines(items), Lines({"a", "b\"", "it's", "x"}));   // split at every comma
    // With false, the quotes stay in the item.
    EXPECT_EQ(reader.ReadList("L", "{ \"q\" }", items, false), 1);
    EXPECT_EQ(items.first(), QStringLiteral("\"q\""));
    // Text without braces and empty braces both give no items.
    EXPECT_EQ(reader.ReadList("L", "no braces", items, true), 0);
    EXPECT_EQ(reader.ReadList("L", "{ }", items, true), 0);
    TAFloat values;
    // An unreadable item still counts and is stored as 0.
    EXPECT_EQ(reader.ReadFloatList("CM", "{ 1.5, x }", values), 2);
    EXPECT_EQ(values, (TAFloat{1.5, 0}));
}

// ---- What the assessor reads and what the project keeps --------------------------------------

// The lines the engine input goes without are told as the values it gets in
// place of the file's: the heat recovery and fan power of a system type that
// moves no air. A line that does not apply to its element (the FLAT-ROOF of
// a wall or floor) and one that loses nothing (no heat recovery, a fan power
// the file leaves unchecked) replace nothing and are not marked.
TEST_F(SbemImportTest, LinesTheEngineInputGoesWithoutAreToldAndOnlyThose)
{
    // Four systems: VRF and Fans give heat recovery and fan power, Radiators gives values that
    // lose nothing, and Boiler gives a chiller to a type that does not cool. A wall and a floor
    // both say FLAT-ROOF = NO.
    ASSERT_TRUE(Import({
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35", "   ..",
        "\"VRF\" = HVAC-SYSTEM", "   TYPE = Variable refrigerant flow", "   HEAT-REC-SYSTEM = Heat-pipes",
        "   SFP-CHECK = YES", "   SFP = 1.4", "   ..",
        "\"Fans\" = HVAC-SYSTEM", "   TYPE = Fan coil systems", "   HEAT-REC-SYSTEM = Heat-pipes",
        "   SFP-CHECK = YES", "   SFP = 1.4", "   COOL-GEN-SEER = 3.9", "   CHILLER-TYPE = Water cooled", "   ..",
        "\"Radiators\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators",
        "   HEAT-REC-SYSTEM = No heat recovery", "   SFP-CHECK = NO", "   SFP = 2", "   COOL-GEN-SEER = 0",
        "   CHILLER-TYPE = Not applicable", "   ..",
        // A system that does not cool: its type sends no chiller of the file's.
        "\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators", "   COOL-GEN-SEER = 3.9",
        "   CHILLER-TYPE = Air cooled", "   ..",
        "\"Office\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"Front\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Wall", "   AREA = 20", "   ORIENTATION = South",
        "   FLAT-ROOF = NO", "   CONSTRUCTION = \"C1\"", "   ..",
        "\"Slab\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Floor or Ceiling", "   AREA = 10",
        "   ORIENTATION = Horizontal", "   FLAT-ROOF = NO", "   CONSTRUCTION = \"C1\"", "   ..",
    }));
    // First import check whose code is ikComputed, or an empty list.
    const auto computed = [](TElement* element) {
        for (const QStringList& check : element->ImportChecks())
            if (check.value(0) == QLatin1String(ikComputed))
                return check;
        return QStringList();
    };
    auto* vrf = Child<TElement>(building, QStringLiteral("VRF"));
    auto* fans = Child<TElement>(building, QStringLiteral("Fans"));
    auto* radiators = Child<TElement>(building, QStringLiteral("Radiators"));
    auto* office = Child<TElement>(building, QStringLiteral("Office"));
    auto* boiler = Child<TElement>(building, QStringLiteral("Boiler"));
    ASSERT_TRUE(vrf && fans && radiators && office && boiler);
    const QString type = QLatin1String(ikReasonSystemType);
    // After the code, groups of four follow: key, the file's value, the value sent (empty for not
    // sent) and the reason. VRF has three groups and Boiler two.
    EXPECT_EQ(computed(vrf), (QStringList{QLatin1String(ikComputed), "HEAT-REC-SYSTEM", "Heat-pipes", "", type,
                                          "SFP-CHECK", "YES", "NO", type, "SFP", "1.4", "", type}));
    EXPECT_EQ(computed(boiler), (QStringList{QLatin1String(ikComputed), "COOL-GEN-SEER", "3.9", "0", type,
                                             "CHILLER-TYPE", "Air cooled", "Not applicable", type}));
    EXPECT_EQ(computed(fans), QStringList()) << "sent as the file gives them";
    EXPECT_EQ(computed(radiators), QStringList());
    // FLAT-ROOF does not apply to a wall or a floor, so neither is marked.
    for (const char* name : {"Front", "Slab"}) {
        TElement* element = Child<TElement>(office, QString::fromLatin1(name));
        ASSERT_TRUE(element) << name;
        EXPECT_TRUE(element->ImportChecks().isEmpty()) << name;
    }

    // The engine input keeps the method's classification of the types.
    TSBEMDataWriter writer;
    bool goOn = true;
    // Writes VRF alone through WriteSBEMObject.
    vrf->WriteSBEMObject(nullptr, writer, goOn);
    QStringList vrfLines;
    for (const QString& line : SplitObjects(writer.ElementText()).Bodies.value(QStringLiteral("\"VRF\" = HVAC-SYSTEM")))
        vrfLines << line.simplified();
    EXPECT_TRUE(vrfLines.contains(QStringLiteral("SFP-CHECK = NO"))) << Lines(vrfLines);
    // VRF gets SFP-CHECK = NO and no SFP or HEAT-REC-SYSTEM line at all.
    EXPECT_TRUE(vrfLines.filter(QRegularExpression(QStringLiteral("^(SFP|HEAT-REC-SYSTEM) "))).isEmpty())
        << Lines(vrfLines);

    // The log and the check list say so, per element.
    const QString why = ImportReasonText(type);
    const QString logged = "HVAC-SYSTEM “VRF”: the program gives the engine its own values: HEAT-REC-SYSTEM not "
                           "sent in place of the file's Heat-pipes (" + why + "), SFP-CHECK = NO in place of the "
                           "file's YES (" + why + "), SFP not sent in place of the file's 1.4 (" + why
                           + "); they stay on the check list until they are confirmed";
    EXPECT_TRUE(log.contains(logged)) << logged.toStdString() << "\n" << Lines(log);
    const QString boilerLogged = "HVAC-SYSTEM “Boiler”: the program gives the engine its own values: COOL-GEN-SEER "
                                 "= 0 in place of the file's 3.9 (" + why + "), CHILLER-TYPE = Not applicable in "
                                 "place of the file's Air cooled (" + why + "); they stay on the check list until "
                                 "they are confirmed";
    EXPECT_TRUE(log.contains(boilerLogged)) << boilerLogged.toStdString() << "\n" << Lines(log);
    // Only the two marked systems log the replacement line.
    EXPECT_EQ(log.filter(QStringLiteral("the program gives the engine its own values")).size(), 2) << Lines(log);
    // The French mark lists the same three replacements for VRF.
    EXPECT_EQ(vrf->ImportCheckMessage(6),
              QStringLiteral(u"VRF\u00a0: le calcul SBEM prend ces valeurs à la place de celles du fichier importé\u00a0: "
                             u"HEAT-REC-SYSTEM\u00a0: non transmis au lieu de Heat-pipes (selon le type du système), "
                             u"SFP-CHECK = NO au lieu de YES (selon le type du système), SFP\u00a0: non transmis au "
                             u"lieu de 1.4 (selon le type du système). Confirmez-les."));
}

// A zone the file gives no wall, roof or floor, whatever the cause (none in
// the file, or one the import could not build), is named in the log and on
// the check list until it is given one or confirmed.
TEST_F(SbemImportTest, ZoneWithoutWallRoofOrFloorIsNamedInAWholeFileToo)
{
    // Office gets a wall and Store gets none. Flue gets only a Chimney, a TYPE-ENV the reader does
    // not build, so it too ends up with no wall.
    ASSERT_TRUE(Import({
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35", "   ..",
        "\"Office\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"Front\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"C1\"", "   ..",
        "\"Store\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
        "\"Flue\" = ZONE", "   ACTIVITY = 92", "   AREA = 2", "   ..",
        "\"Chimney\" = WALL", "   TYPE-ENV = Chimney", "   AREA = 2", "   CONSTRUCTION = \"C1\"", "   ..",
    }));
    for (const char* zone : {"Store", "Flue"}) {
        const QString line = QStringLiteral("ZONE “%1”: the file gives the zone no wall, roof or floor; it stays on "
                                            "the check list until they are added or the zone is confirmed as it is")
                                 .arg(QLatin1String(zone));
        // Read from fullLog, because log filters out exactly these lines.
        EXPECT_TRUE(fullLog.contains(line)) << line.toStdString() << "\n" << Lines(fullLog);
    }
    EXPECT_TRUE(fullLog.filter(QStringLiteral("“Office”: the file gives")).isEmpty());

    core.SetCalcType(6);
    // The check's messages that mention the missing envelope, in French.
    const auto listed = [&] {
        QStringList errors;
        building->CheckTree(6, &errors);
        return errors.filter(QStringLiteral("ni paroi"));
    };
    const QString text = QStringLiteral(u"%1\u00a0: le fichier importé ne donne à la zone ni paroi, ni toit, ni "
                                        u"plancher. Ajoutez-les ou confirmez la zone telle qu'elle est.");
    EXPECT_EQ(Lines(listed()), Lines({text.arg(QStringLiteral("Store")), text.arg(QStringLiteral("Flue"))}));
    EXPECT_NE(building->CheckTree(6, nullptr), 0);

    // The mark reads back from the project file as it was written.
    TElement* store = Child<TElement>(building, QStringLiteral("Store"));
    ASSERT_TRUE(store);
    // A new zone given only the saved text of Store's mark gives the same message, so the mark
    // survives its text form.
    const std::unique_ptr<TElemZoneHeated> read(TElement::Create<TElemZoneHeated>(nullptr, QStringLiteral("Store")));
    read->AddImportCheckText(TElement::ImportCheckText(store->ImportCheck()));
    EXPECT_EQ(read->ImportCheckMessage(6), text.arg(QStringLiteral("Store")));

    store->ConfirmImportCheck();
    Child<TElement>(building, QStringLiteral("Flue"))->ConfirmImportCheck();
    // Confirming both zones empties the list.
    EXPECT_TRUE(listed().isEmpty());
}

// The fan power of a zone is checked where its window lets the user edit it:
// a naturally ventilated zone, or one served by a system that moves air,
// sends the file's figure, 0 included.
TEST_F(SbemImportTest, ZoneFanPowerIsCheckedOnlyWhereTheUserCanEditIt)
{
    // Three zones with VENT-SFP = 0: Served is mechanical under a fan coil system, Plant room is
    // naturally supplied with no system named, and Workshop is mechanical with no system.
    ASSERT_TRUE(Import({
        "\"Fans\" = HVAC-SYSTEM", "   TYPE = Fan coil systems", "   ..",
        "\"Served\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   Q-V-TYPE = Mechanical", "   VENT-SFP = 0", "   ..",
        "\"Off\" = HVAC-SYSTEM", "   TYPE = No Heating or Cooling", "   ..",
        "\"Plant room\" = ZONE", "   ACTIVITY = 338", "   AREA = 10", "   Q-V-TYPE = Natural Supply",
        "   VENT-SFP = 0", "   ..",
        "\"Workshop\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   Q-V-TYPE = Mechanical", "   VENT-SFP = 0",
        "   ..",
    }));
    core.SetCalcType(6);
    QStringList errors;
    building->CheckTree(6, &errors);
    // Only Workshop's 0 is reported; the other two zones send the file's 0 as written.
    EXPECT_EQ(Lines(errors.filter(QStringLiteral("Fan Power"))), "Specific Fan Power = 0 in Workshop");

    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    const TObjects objects = SplitObjects(writer.ElementText());
    for (const char* zone : {"\"Plant room\" = ZONE", "\"Served\" = ZONE"})
        EXPECT_TRUE(objects.Bodies.value(QLatin1String(zone)).contains(QStringLiteral("   VENT-SFP            = 0")))
            << zone << "\n" << Lines(objects.Bodies.value(QLatin1String(zone)));
}

TEST_F(SbemImportTest, MessagesNameTheirObjectAndTheValueTaken)
{
    // A U-VALUE beyond the range of a double, an unknown fuel, and three zones with activities
    // outside the table, two of which give a usable ACTIVITY-NAME.
    ASSERT_TRUE(Import({
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 1e999", "   ..",
        "\"Boiler\" = HVAC-SYSTEM", "   HEAT-SOURCE = LTHW boiler", "   FUEL-TYPE = Peat", "   ..",
        "\"Toilets\" = ZONE", "   ACTIVITY = -1", "   ACTIVITY-NAME = Toilet", "   ..",
        "\"Rooms\" = ZONE", "   ACTIVITY = 99999", "   ACTIVITY-NAME = sales area - chilled", "   ..",
        "\"Store\" = ZONE", "   ACTIVITY = -1", "   ACTIVITY-NAME = Nowhere", "   ..",
    }));
    // The named activity in the zone's building type; one that type does not
    // offer, in a type that does.
    auto* toilets = Child<TElemZoneHeated>(building, QStringLiteral("Toilets"));
    auto* rooms = Child<TElemZoneHeated>(building, QStringLiteral("Rooms"));
    auto* store = Child<TElemZoneHeated>(building, QStringLiteral("Store"));
    ASSERT_TRUE(toilets && rooms && store);
    // 1e999 overflows and is read as 0, and Peat falls back to Oil.
    EXPECT_EQ(Lines(log),
              Lines({"CONSTRUCTION “C1”: invalid float value for U-VALUE: 1e999, set to 0",
                     "HVAC-SYSTEM “Boiler”: invalid value for FUEL-TYPE: Peat, set to Oil",
                     "ZONE “Toilets”: the program's activity table does not hold ACTIVITY -1: the zone is calculated "
                     "with the activity of ACTIVITY-NAME, Toilet (OFFICE)",
                     "ZONE “Rooms”: the program's activity table does not hold ACTIVITY 99999: the zone is "
                     "calculated with the activity of ACTIVITY-NAME, Sales area - chilled (AIRPORT TERMINALS)",
                     "ZONE “Store”: the program's activity table does not hold ACTIVITY -1 “Nowhere”: the zone "
                     "is calculated with the activity Open plan office (OFFICE)"}));
    EXPECT_EQ(toilets->GetSBEMActivity(), QStringLiteral("AF8FB0C1-3639-4D99-8C86-9F40A3A181AF"));
    EXPECT_EQ(toilets->SBEMActivityNumber(), 155);
    // The chilled sales activity is not offered by the zone's building type, so the zone's type
    // changes to 21, where that activity is found.
    EXPECT_EQ(rooms->GetSBEMBatType(), 21);
    EXPECT_EQ(rooms->GetSBEMActivity(), QStringLiteral("04F48E05-321C-4ABC-BD2F-715448F2FEEE"));
    EXPECT_EQ(rooms->SBEMActivityNumber(), 413);
    EXPECT_EQ(store->GetSBEMActivity(), QStringLiteral("427BB035-C1AA-46A7-AC09-BBDFB4640E3C"));
    // Nowhere matches no activity name, so Store falls back to activity number 92.
    EXPECT_EQ(store->SBEMActivityNumber(), 92);
}

TEST_F(SbemImportTest, ValueItsEditorFieldCannotHoldIsKeptLoggedAndCheckedUntilMended)
{
    // Values that parse but lie outside their editor fields' ranges, plus a rotor diameter that
    // lies within its range.
    ASSERT_TRUE(Import({
        "\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators",
        "   HEAT-SOURCE = LTHW boiler", "   HEAT-GEN-SEFF = 91", "   RADIANT-EFF = 0.4", "   ..",
        "\"Water\" = DHW-GENERATOR", "   DHW-GEN-SEFF = 85", "   STORE-SYSTEM = YES", "   STORE-VOL = -2", "   ..",
        "\"Cogen\" = CHP-GENERATOR", "   BUILD-CHP-SHEAT = 40", "   ..",
        "\"Turbine\" = WIND-GENERATOR", "   DIAMETER = 2.5", "   HUB-HEIGHT = 12", "   ..",
    }));
    // Shared end of every out-of-range log line.
    const QString tail = QStringLiteral(": kept as read, to be corrected (the project's check names it)");
    EXPECT_EQ(Lines(log),
              Lines({"HVAC-SYSTEM “Boiler”: HEAT-GEN-SEFF = 91 lies outside what its field in the editor "
                     "holds (0 .. 10)" + tail,
                     "DHW-GENERATOR “Water”: DHW-GEN-SEFF = 85 lies outside what its field in the editor "
                     "holds (0 .. 10)" + tail,
                     "DHW-GENERATOR “Water”: STORE-VOL = -2 lies outside what its field in the editor "
                     "holds (>= 0)" + tail,
                     "CHP-GENERATOR “Cogen”: BUILD-CHP-SHEAT = 40 lies outside what its field in the "
                     "editor holds (0 .. 1)" + tail}));
    // A rotor of 2.5 m is what its field holds: taken as read, nothing told.
    auto* turbine = Child<TElemSysWind>(building, QStringLiteral("Turbine"));
    ASSERT_TRUE(turbine);
    EXPECT_DOUBLE_EQ(turbine->GetSBEMWindDiameter(), 2.5);

    // Kept as read: the engine input carries what the file said.
    auto* hvac = Child<TElemSysHVAC>(building, QStringLiteral("Boiler"));
    ASSERT_TRUE(hvac);
    // The out-of-range 91 is kept, and the system writes it as HEAT-GEN-SEFF 91.
    EXPECT_DOUBLE_EQ(hvac->GetSBEMHSEfficiency(), 91);
    TSBEMDataWriter writer;
    hvac->WriteSBEM(nullptr, writer);
    EXPECT_TRUE(writer.ElementText().contains(TSBEMDataWriterCustom::PropertyLine(QStringLiteral("HEAT-GEN-SEFF"),
                                                                                 QStringLiteral("91"))));

    // The check names each one until it is mended, once, with all it must
    // be (a figure the check asks to be above 0 says so with its field's
    // range).
    core.SetCalcType(6);
    QStringList errors;
    // CheckTree returns 1 while its messages name all four values.
    EXPECT_EQ(building->CheckTree(6, &errors), 1);
    // Picks the messages for 91, 85, -2 and 4000. BUILD-CHP-SHEAT 40 appears as 4000 because its
    // field shows per cent: 40 × 100.
    EXPECT_EQ(Lines(errors.filter(QRegularExpression(QStringLiteral(u"hors des valeurs|= (91|85|-2|4000)\u00a0; la valeur doit être")))),
              Lines({"Boiler\u00a0: «\u00a0Rendement du générateur de chaleur [-]\u00a0» = 91\u00a0; la valeur doit être "
                     "> 0, <= 10. Corrigez-la.",
                     "Water\u00a0: «\u00a0Rendement du générateur [-]\u00a0» = 85\u00a0; la valeur doit être > 0, <= 10. "
                     "Corrigez-la.",
                     "Water\u00a0: «\u00a0Volume de stockage [m³]\u00a0» = -2\u00a0; la valeur doit être > 0. Corrigez-la.",
                     // a share the field shows in per cent
                     "Cogen\u00a0: «\u00a0Part du chauffage du bâtiment fournie [%]\u00a0» = 4000\u00a0; la valeur doit "
                     "être > 0, <= 100. Corrigez-la."}));
    EXPECT_EQ(hvac->Check(6, nullptr), 1);
    // Entering 0.91 brings the system within range, and its check drops to 0.
    hvac->SetSBEMHSEfficiency(0.91, false, false, false);
    EXPECT_EQ(hvac->Check(6, nullptr), 0) << "mended";
}

// A file is read as its writer wrote it: UTF-8 when it begins with a
// byte-order mark; Windows-1252 when its bytes are not UTF-8; otherwise the
// reading whose letters stand where letters stand in names, judged over the
// whole file (Windows-1252 when both readings stand, the log then showing the
// other). A letter that the project file cannot hold becomes "?", named in the log.
TEST_F(SbemImportTest, InputIsReadAsItsWriterWroteIt)
{
    // The bytes of a UTF-8 byte-order mark.
    const QByteArray mark("\xEF\xBB\xBF");
    const QString readCp1252 = QStringLiteral("the file is read as Windows-1252");
    const QString readUtf8 = QStringLiteral("the file is read as UTF-8");
    const QString readMarked = QStringLiteral("the file begins with a UTF-8 byte-order mark: it is read as UTF-8");
    const QString lost = QStringLiteral("Le fichier «\u00a0%1\u00a0» est en UTF-8 et contient des caractères que le programme "
                                        "ne peut pas garder\u00a0: ils sont remplacés par «\u00a0?\u00a0».");
    const QString become = QStringLiteral("letters that the project file (Windows-1252) cannot hold become “?”: ");
    // These helpers build the test bytes, encoding a text as Windows-1252 or as UTF-8.
    const auto cp1252 = [](const char16_t* text) { return EncodeCp1252(QString::fromUtf16(text)); };
    const auto utf8 = [](const char16_t* text) { return QString::fromUtf16(text).toUtf8(); };
    // Each case gives the bytes before the file, the P-NAME bytes and the zone name bytes, then
    // the expected building name, zone names and log.
    const struct {
        const char* what;
        QByteArray start;        // what the file begins with
        QByteArray project;      // P-NAME as the file holds it
        QList<QByteArray> zones; // the zones' names as the file holds them
        QString building;        // the names in the project
        QStringList names;
        QStringList log;         // {file} stands for the file's path
    } cases[] = {
        // "É’" (C9 92) is also the UTF-8 of the phonetic sign "ɒ".
        {"Windows-1252 that is valid UTF-8", {}, "Bar", {cp1252(u"CAFÉ’S BAR")}, QStringLiteral("Bar"),
         {QStringLiteral(u"CAFÉ’S BAR")}, {readCp1252}},
        // "Å" and a no-break space (C5 A0) are also the UTF-8 of "Š": both
        // readings stand, the log shows the other.
        {"Windows-1252 that reads as UTF-8 too", {}, "Lab", {cp1252(u"SKÅ\u00A0LAB")}, QStringLiteral("Lab"),
         {QStringLiteral(u"SKÅ\u00A0LAB")},
         {readCp1252, QString::fromUtf16(u"its text is also valid UTF-8, which would read it otherwise: line 4: "
                                         u"\"SKÅ\u00A0LAB\" = ZONE (as UTF-8: \"SKŠLAB\" = ZONE). If the file is "
                                         u"UTF-8, save it as UTF-8 with a byte-order mark and import it again")}},
        // One letter beyond Windows-1252 takes nothing from the others.
        {"UTF-8 beyond Windows-1252", {}, utf8(u"Tŷ Môn"), {utf8(u"Café"), utf8(u"Salle à manger")},
         QStringLiteral(u"T? Môn"), {QStringLiteral(u"Café"), QStringLiteral(u"Salle à manger")},
         {readUtf8, become + QString::fromUtf16(u"line 2: ŷ in “P-NAME = \"Tŷ Môn\"”")}},
        {"UTF-8 with a Polish zone", {}, utf8(u"Büro Zoë"), {utf8(u"Łódź")}, QStringLiteral(u"Büro Zoë"),
         {QStringLiteral(u"?ód?")}, {readUtf8, become + QString::fromUtf16(u"line 4: Łź in “\"Łódź\" = ZONE”")}},
        {"UTF-8 within Windows-1252", {}, "Office", {utf8(u"Büro Zoë – café")}, QStringLiteral("Office"),
         {QStringLiteral(u"Büro Zoë – café")}, {readUtf8}},
        {"UTF-8 with a mark", mark, "Eryri", {utf8(u"Ŵyddfa room")}, QStringLiteral("Eryri"),
         {QStringLiteral(u"?yddfa room")},
         {lost, readMarked, become + QString::fromUtf16(u"line 4: Ŵ in “\"Ŵyddfa room\" = ZONE”")}},
        {"Windows-1252 with a mark", mark, "Office", {cp1252(u"Büro")}, QStringLiteral("Office"),
         {QStringLiteral(u"Büro")},
         {QStringLiteral("Le fichier «\u00a0%1\u00a0» commence par la marque d'un texte UTF-8 mais n'est pas en UTF-8\u00a0: il "
                         "est lu en Windows-1252. Vérifiez ses lettres accentuées."),
          readCp1252}},
        {"Windows-1252 that is not UTF-8", {}, cp1252(u"Büro Zoë"), {cp1252(u"Salle à manger – café")},
         QStringLiteral(u"Büro Zoë"), {QStringLiteral(u"Salle à manger – café")}, {readCp1252}},
        {"ASCII", {}, "Plain", {QByteArray("Plain room")}, QStringLiteral("Plain"), {QStringLiteral("Plain room")},
         {}},
    };
    const QString path = programDir->file(QStringLiteral("in.inp"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (TElement* child : building->Children())
            child->Delete();
        // GENERAL takes the file's first three lines, so P-NAME is the second line and the first
        // zone starts on the fourth, as the expected log lines cite; a mark goes before all of
        // them.
        QByteArray bytes = c.start + "\"SBEM-PROJECT\" = GENERAL\r\n   P-NAME = \"" + c.project + "\"\r\n   ..\r\n";
        for (const QByteArray& zone : c.zones)
            bytes += "\"" + zone + "\" = ZONE\r\n   ACTIVITY = 92\r\n   AREA = 10\r\n   ..\r\n";
        ASSERT_TRUE(testsupport::WriteBytes(path, bytes));
        ASSERT_TRUE(ImportPath(path));
        QStringList expected;
        for (const QString& line : c.log)
            expected << QString(line).replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
        EXPECT_EQ(Lines(log), Lines(expected));
        EXPECT_EQ(building->Name().toStdString(), c.building.toStdString());
        QStringList names;
        for (TElement* child : building->Children())
            names.append(child->Name());
        EXPECT_EQ(Lines(names), Lines(c.names));
    }

    // What was read as UTF-8 is written in Windows-1252 to the project file.
    for (TElement* child : building->Children())
        child->Delete();
    // A UTF-8 file without a mark, with the zone placed before the GENERAL object named SBEM.
    ASSERT_TRUE(testsupport::WriteBytes(
        path, QStringLiteral(u"\"Büro Zoë – café\" = ZONE\r\n   ..\r\n\"SBEM\" = GENERAL\r\n   "
                             u"P-NAME = \"Llanfair – Ynys Môn\"\r\n   ..\r\n").toUtf8()));
    ASSERT_TRUE(ImportPath(path));
    EXPECT_EQ(building->Name(), QStringLiteral(u"Llanfair – Ynys Môn"));
    TBlockWriter block;
    building->WriteBlock(block, 0, false);
    const QString project = programDir->file(QStringLiteral("utf8.bld"));
    ASSERT_TRUE(block.SaveToFile(project));
    const QByteArray saved = testsupport::ReadBytes(project);
    // The saved project holds these names as Windows-1252 bytes.
    EXPECT_TRUE(saved.contains(EncodeCp1252(QStringLiteral(u"Büro Zoë – café")))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(EncodeCp1252(QStringLiteral(u"Ynys Môn"))));
}

TEST_F(SbemImportTest, ImportThatEndsEarlySaysWhereAndWhatWasRead)
{
    const QString path = programDir->file(QStringLiteral("cut.inp"));
    // Ends inside zone 1 without a closing line, after GENERAL and two constructions.
    ASSERT_TRUE(testsupport::WriteBytes(path, EncodeCp1252(QStringList({
        "\"SBEM-PROJECT\" = GENERAL", "   P-NAME = \"Cut\"", "   ..",
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   ..",
        "\"C2\" = CONSTRUCTION", "   TYPE = U_VALUE", "   ..",
        "\"zone 1\" = ZONE", "   ACTIVITY = 92", "   AREA = 10"}).join(QStringLiteral("\r\n")))));
    TSBEMDataReader reader;
    reader.Building = building;
    QString text;
    // ImportFile still returns true; EndedEarly and its message report that the file was cut.
    EXPECT_TRUE(reader.ImportFile(path, text));
    EXPECT_TRUE(reader.EndedEarly());
    EXPECT_EQ(reader.EndedEarlyMessage(),
              QStringLiteral("The file ends inside ZONE “zone 1”: the import is incomplete and the project holds "
                             "only what was read before, the last object in part. Objects read: 1 GENERAL, "
                             "2 CONSTRUCTION, 1 ZONE. Check the file and import it again."));
    // The first line of the returned log is the reader's end-of-file line.
    EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("unexpected end of file in block type [ZONE]: zone 1"));

    // A whole file says nothing of the kind.
    ASSERT_TRUE(testsupport::WriteBytes(path, "\"Z\" = ZONE\r\n   ..\r\n"));
    TSBEMDataReader whole;
    whole.Building = building;
    EXPECT_TRUE(whole.ImportFile(path, text));
    EXPECT_FALSE(whole.EndedEarly());
    EXPECT_TRUE(whole.EndedEarlyMessage().isEmpty());
}

// ---- What the import put in place of the file's values -------------------------------------

TEST_F(SbemImportTest, ValuesPutInPlaceOfTheFilesStayOnTheCheckListUntilTheUserHasSeenThem)
{
    // A zone with activity 9999; walls naming a misspelt construction, no construction, and the
    // right one; a window naming a missing glass; and a zone with a non-numeric activity.
    ASSERT_TRUE(Import({
        "\"Cavity wall\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.28", "   CM = { 60, 40 }", "   ..",
        "\"WC\" = ZONE", "   ACTIVITY = 9999", "   AREA = 10", "   ..",
        "\"Typo\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"Cavity wal\"", "   ..",
        "\"Bare\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   ..",
        "\"Right\" = WALL", "   TYPE-ENV = Wall", "   AREA = 20", "   CONSTRUCTION = \"Cavity wall\"", "   ..",
        "\"Pane\" = WINDOW", "   AREA = 2", "   GLASS = \"Doubel\"", "   ..",
        "\"Office\" = ZONE", "   ACTIVITY = abc", "   ..",
    }));
    // The log says what the program took in place of the file's values.
    for (const char* line :
         {"WALL “Typo”: unknown construction: Cavity wal",
          "WALL “Typo”: without a construction of the file the element is calculated with U-VALUE 0.3 and CM "
          "{ 50, 50 }; it stays on the check list until it is given a construction or these values are confirmed",
          "WALL “Bare”: without a construction of the file the element is calculated with U-VALUE 0.3 and CM "
          "{ 50, 50 }; it stays on the check list until it is given a construction or these values are confirmed",
          "WINDOW “Pane”: unknown glass: Doubel",
          "ZONE “WC”: the program's activity table does not hold ACTIVITY 9999: the zone is calculated with the "
          "activity Open plan office (OFFICE)",
          "ZONE “Office”: the program's activity table does not hold ACTIVITY abc: the zone is calculated with "
          "the activity Open plan office (OFFICE)"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << Lines(log);

    TElement* wc = Child<TElement>(building, QStringLiteral("WC"));
    TElement* office = Child<TElement>(building, QStringLiteral("Office"));
    ASSERT_TRUE(wc && office);
    auto* typo = Child<TElemEnveloppe>(wc, QStringLiteral("Typo"));
    auto* bare = Child<TElemEnveloppe>(wc, QStringLiteral("Bare"));
    auto* right = Child<TElemEnveloppe>(wc, QStringLiteral("Right"));
    ASSERT_TRUE(typo && bare && right);
    auto* pane = Child<TElemItemWindow>(right, QStringLiteral("Pane"));
    ASSERT_TRUE(pane);

    // The check list names each of them, and only them, with the values used.
    core.SetCalcType(6);
    // Only the check messages that contain "import".
    const auto listed = [&] {
        QStringList errors;
        building->CheckTree(6, &errors);
        QStringList mine;
        for (const QString& e : errors)
            if (e.contains(QStringLiteral("import")))
                mine.append(e);
        return mine;
    };
    // The messages come in the order of the elements in the tree.
    EXPECT_EQ(Lines(listed()),
              Lines({QStringLiteral("WC\u00a0: la table des activités du programme ne contient pas l'activité 9999 du "
                                    "fichier importé\u00a0; la zone est calculée avec l'activité «\u00a0Open plan office\u00a0» "
                                    "(OFFICE). Choisissez son activité ou confirmez celle-ci."),
                     QStringLiteral("Typo\u00a0: la construction «\u00a0Cavity wal\u00a0» n'existe pas dans le fichier importé\u00a0; "
                                    "le calcul prend U = 0.3 W/(m²·K) et Cm = 50 / 50 kJ/(m²·K). Donnez-lui une "
                                    "construction ou confirmez ces valeurs."),
                     QStringLiteral("Bare\u00a0: le fichier importé ne lui donne pas de construction\u00a0; le calcul prend "
                                    "U = 0.3 W/(m²·K) et Cm = 50 / 50 kJ/(m²·K). Donnez-lui une construction ou "
                                    "confirmez ces valeurs."),
                     QStringLiteral("Pane\u00a0: le fichier importé ne lui donne aucun vitrage qu'il définit\u00a0; la "
                                    "fenêtre n'a pas de vitrage. Choisissez son vitrage ou confirmez-la ainsi."),
                     QStringLiteral("Office\u00a0: la table des activités du programme ne contient pas l'activité abc du "
                                    "fichier importé\u00a0; la zone est calculée avec l'activité «\u00a0Open plan office\u00a0» "
                                    "(OFFICE). Choisissez son activité ou confirmez celle-ci."),
                     QStringLiteral(u"Office\u00a0: le fichier importé ne donne à la zone ni paroi, ni toit, ni "
                                    u"plancher. Ajoutez-les ou confirmez la zone telle qu'elle est.")}));
    EXPECT_NE(typo->CheckTree(6, nullptr), 0);
    // Right has its construction and carries no mark.
    EXPECT_EQ(right->ImportCheck(), QStringList());
    // The activity bears on the SBEM calculation only.
    EXPECT_TRUE(wc->ImportCheckMessage(0).isEmpty());
    EXPECT_FALSE(typo->ImportCheckMessage(0).isEmpty());

    // A program's write leaves the mark; the user's entry of the value settles it.
    typo->SetValue(TElemEnveloppe::piU_Value, Variant(0.3), false, false, false);
    EXPECT_FALSE(typo->ImportCheck().isEmpty());
    // The area was the file's own value, so the user entering it does not settle the construction
    // mark.
    typo->SetValue(TElemEnveloppe::piArea_B, Variant(21.0), false, true, false);
    EXPECT_FALSE(typo->ImportCheck().isEmpty()) << "the area is the file's";
    typo->SetValue(TElemEnveloppe::piU_Value, Variant(0.3), false, true, false);
    EXPECT_TRUE(typo->ImportCheck().isEmpty());
    // Choosing an activity as the user settles the zone's activity mark.
    wc->SetValue(TElemZoneHeated::piSBEMActivity, Variant(QStringLiteral("AF8FB0C1-3639-4D99-8C86-9F40A3A181AF")),
                 false, true, false);
    EXPECT_TRUE(wc->ImportCheck().isEmpty());
    // A model settles a construction; a confirmation settles anything.
    TElement* model = core.Models().NewModel(TElemEnvWalls::StaticClass(), QStringLiteral("Brick"))->Model();
    // Attaching a new model named Brick settles Bare's construction mark.
    EXPECT_TRUE(bare->AttachToModel(model));
    EXPECT_TRUE(bare->ImportCheck().isEmpty());
    office->ClearModified();
    office->ConfirmImportCheck();
    EXPECT_TRUE(office->ImportCheck().isEmpty());
    EXPECT_TRUE(office->Modified());
    pane->ConfirmImportCheck();
    // Once Pane is confirmed, no import message is left.
    EXPECT_EQ(Lines(listed()), std::string());
}

TEST_F(SbemImportTest, ImportThatEndedEarlyStaysMarkedInTheSavedProjectUntilConfirmed)
{
    // Ends inside zone 2, after a wall that names a missing construction.
    ASSERT_TRUE(Import({"\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0.35", "   ..",
                        "\"Z\" = ZONE", "   ACTIVITY = 92", "   AREA = 10", "   ..",
                        "\"W\" = WALL", "   TYPE-ENV = Wall", "   AREA = 5", "   CONSTRUCTION = \"Typo\"", "   ..",
                        "\"zone 2\" = ZONE", "   ACTIVITY = 92", "   AREA = 10"}));
    const QString ended = QStringLiteral("%1\u00a0: le fichier importé se termine à l'intérieur de ZONE «\u00a0zone 2\u00a0»\u00a0; ce "
                                         "qui suivait manque au projet. Importez le fichier à nouveau ou confirmez "
                                         "le projet tel qu'il est.")
                              .arg(building->Name());
    QStringList errors;
    // Check type 0 here: the cut-file mark counts for it too.
    EXPECT_EQ(building->CheckTree(0, &errors), 1);
    EXPECT_TRUE(errors.contains(ended)) << Lines(errors);

    // Saved and read again, the marks are still there, the wall's with its values.
    // (the kinds read back as the program registers them)
    const TElementClass* zoneKind = SetKindClass(eltElemZoneHeated, &TElemZoneHeated::StaticClass());
    const TElementClass* wallKind = SetKindClass(eltElemEnvWalls, &TElemEnvWalls::StaticClass());
    // Returns the written block text together with the building read back from it.
    const auto roundTrip = [](TElement* root) {
        TBlockWriter writer;
        root->WriteBlock(writer, 0, false);
        QStringList lines = SplitLines(DecodeCp1252(EncodeCp1252(writer.Text())));
        lines.removeFirst();   // "BEGIN BUILDING", read by the project reader
        TBlockReader reader(lines, CurrentFileVersion);
        return std::pair(writer.Text(), std::unique_ptr<TElement>(TElement::CreateFromFile(
                                            TElemBuilding::StaticClass(), nullptr, reader, nullptr)));
    };
    auto [text, read] = roundTrip(building);
    EXPECT_TRUE(text.contains(QStringLiteral("ImportCheck      = %x22EndedEarly%x22,%x22ZONE%x22,%x22zone 2%x22")))
        << text.toStdString();
    // The building's mark holds the reason code, the block kind and the object name.
    EXPECT_EQ(read->ImportCheck(), (QStringList{"EndedEarly", "ZONE", "zone 2"}));
    ASSERT_EQ(read->ChildCount(), 2);
    ASSERT_EQ(read->Child(0)->ChildCount(), 1);
    // The wall's mark keeps the missing name and the U and the two CM values it is calculated
    // with.
    EXPECT_EQ(read->Child(0)->Child(0)->ImportCheck(), (QStringList{"Construction", "Typo", "0.3", "50", "50"}));
    EXPECT_EQ(read->Child(1)->ImportCheck().value(0), QStringLiteral("Default")) << "the cut zone's values";
    EXPECT_EQ(read->Child(1)->ImportChecks().value(1), QStringList{QLatin1String(ikNoEnvelope)})
        << "the cut zone's walls lay after the cut";
    EXPECT_EQ(text.count(QStringLiteral("ImportCheck")), 4) << "only the marked elements carry the line";

    // Confirmed, the project says it is whole and saves without the line.
    building->ConfirmImportCheck();
    // The wall and zone 2 carry their own marks, which are confirmed apart from the building's.
    building->Child(0)->Child(0)->ConfirmImportCheck();
    building->Child(1)->ConfirmImportCheck();
    errors.clear();
    building->CheckTree(0, &errors);
    EXPECT_FALSE(errors.contains(ended));
    EXPECT_FALSE(roundTrip(building).first.contains(QStringLiteral("ImportCheck")));
    SetKindClass(eltElemZoneHeated, zoneKind);
    SetKindClass(eltElemEnvWalls, wallKind);
}

// What confirming the project as it is brings in, and what a ZONE without
// ACTIVITY and numbers that cannot be read bring in: each value the program
// put in place of the file's carries the import mark and is named on the
// check list with the file's own words, after the project is saved and read
// again too, until the user has seen it.
TEST_F(SbemImportTest, ValuesTheFileDidNotGiveStayOnTheCheckListUntilSeen)
{
    // C1's U is written with a comma, one zone has an unknown activity and an unreadable Q50-INF,
    // another has no ACTIVITY, and the last is cut after LIGHT-OCC-SENS, before its junction keys
    // and N-CORNERS.
    ASSERT_TRUE(Import({
        "\"C1\" = CONSTRUCTION", "   TYPE = U_VALUE", "   U-VALUE = 0,35", "   CM = { 50, 40 }", "   ..",
        "\"Greenhouse\" = ZONE", "   ACTIVITY = 9999", "   ACTIVITY-NAME = Hydroponic greenhouse", "   AREA = 10",
        "   Q50-INF = ten", "   ..",
        "\"W\" = WALL", "   TYPE = Exterior", "   TYPE-ENV = Wall", "   AREA = 5", "   ORIENTATION = South",
        "   CONSTRUCTION = \"C1\"", "   ..",
        "\"Store\" = ZONE", "   AREA = 10", "   ..",
        // The file ends inside this zone, before its thermal bridges and
        // the kind of its occupancy sensing.
        "\"Cut\" = ZONE", "   ACTIVITY = 92", "   MULTIPLIER = 1", "   AREA = 10", "   HEIGHT = 3",
        "   Q-V-TYPE = Natural Supply", "   HEAT-REC-SYSTEM = No heat recovery", "   VENT-MECH-EXH = NO",
        "   DESTRAT-FAN = NO", "   VENT-SFP = 3", "   Q50-INF = 10", "   LIGHT-CASE = UNKNOWN",
        "   LIGHT-TYPE = C-T12-F-H-L", "   LIGHT-DISPLAY-EFF = NO", "   LIGHT-CONTROL = MANUAL",
        "   LIGHT-TIME-SWITCH = NONE", "   LIGHT-OCC-SENS = YES",
    }));
    // The fourteen junction keys with the values the program puts in, each listed as absent from
    // the file.
    const char* const junctions[] = {"JNCT-ROOF-WALL-MC = 0.6", "JNCT-WALL-GRND-MC = 1.15", "JNCT-WALL-WALL-MC = 0.25",
                                     "JNCT-WALL-FLR-MC = 0.07", "JNCT-LINTEL-MC = 1.27",   "JNCT-SILL-MC = 1.27",
                                     "JNCT-JAMB-MC = 1.27",     "JNCT-ROOF-WALL = 0.12",   "JNCT-WALL-GRND = 0.28",
                                     "JNCT-WALL-WALL = 0.09",   "JNCT-WALL-FLR = 0.18",    "JNCT-LINTEL = 0.53",
                                     "JNCT-SILL = 0.21",        "JNCT-JAMB = 0.2"};
    // LIGHT-OCC-SENS-T is named with the file's YES it comes from; N-CORNERS and the junctions are
    // named as absent.
    QStringList logged{"LIGHT-OCC-SENS-T = NONE (LIGHT-OCC-SENS = YES)", "N-CORNERS = 0"};
    QStringList listed{QStringLiteral(u"LIGHT-OCC-SENS-T = NONE (le fichier\u00a0: «\u00a0LIGHT-OCC-SENS = YES\u00a0»)"),
                       QStringLiteral("N-CORNERS = 0 (absent du fichier)")};
    for (const char* j : junctions) {
        logged << QLatin1String(j);
        listed << QLatin1String(j) + QStringLiteral(" (absent du fichier)");
    }
    for (const QString& line :
         {QStringLiteral("ZONE “Greenhouse”: the program's activity table does not hold ACTIVITY 9999 "
                         "“Hydroponic greenhouse”: the zone is calculated with the activity Open plan office "
                         "(OFFICE)"),
          QStringLiteral("ZONE “Store”: no ACTIVITY: the zone takes the activity Open plan office (OFFICE)"),
          "ZONE “Cut”: the file ends before these values, the program's are used: " + logged.join(", ")
              + "; they stay on the check list until they are confirmed"})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << Lines(log);

    const auto listedNow = [](TElement* root) {
        QStringList errors;
        root->CheckTree(6, &errors);
        return errors.filter(QStringLiteral("import"));
    };
    const QString ended = QStringLiteral("%1\u00a0: le fichier importé se termine à l'intérieur de ZONE «\u00a0Cut\u00a0»\u00a0; ce qui "
                                         "suivait manque au projet. Importez le fichier à nouveau ou confirmez le "
                                         "projet tel qu'il est.")
                              .arg(building->Name());
    const QString replaced = QStringLiteral(u"%1\u00a0: l'importation a mis ces valeurs à la place de celles du fichier\u00a0: "
                                            u"%2. Corrigez-les ou confirmez-les.");
    // The walls of the last two zones lay after the cut.
    const QString noEnvelope = QStringLiteral(u"%1\u00a0: le fichier importé se termine avant les parois, le toit et le "
                                              u"plancher de la zone. Ajoutez-les ou confirmez la zone telle qu'elle "
                                              u"est.");
    const QStringList expected = {
        ended,
        QStringLiteral(u"Greenhouse\u00a0: la table des activités du programme ne contient pas l'activité 9999 «\u00a0Hydroponic "
                       u"greenhouse\u00a0» du fichier importé\u00a0; la zone est calculée avec l'activité «\u00a0Open plan office\u00a0» "
                       u"(OFFICE). Choisissez son activité ou confirmez celle-ci."),
        replaced.arg(QStringLiteral("Greenhouse"), QStringLiteral(u"Q50-INF = 0 (le fichier\u00a0: «\u00a0ten\u00a0»)")),
        replaced.arg(QStringLiteral("W"), QStringLiteral(u"CONSTRUCTION «\u00a0C1\u00a0» U-VALUE = 0 (le fichier\u00a0: «\u00a00,35\u00a0»)")),
        QStringLiteral(u"Store\u00a0: le fichier importé ne lui donne pas d'activité\u00a0; la zone est calculée avec "
                       u"l'activité «\u00a0Open plan office\u00a0» (OFFICE). Choisissez son activité ou confirmez celle-ci."),
        noEnvelope.arg(QStringLiteral("Store")),
        replaced.arg(QStringLiteral("Cut"), listed.join(QStringLiteral(", "))),
        noEnvelope.arg(QStringLiteral("Cut"))};
    core.SetCalcType(6);
    EXPECT_EQ(Lines(listedNow(building)), Lines(expected));

    // "Confirm the project as it is": what it brought in is still named.
    building->ConfirmImportCheck();
    // Confirming the building removes only its cut-file message, the first expected line.
    EXPECT_EQ(Lines(listedNow(building)), Lines(expected.mid(1)));

    // Saved and read again, each mark is still there.
    const TElementClass* zoneKind = SetKindClass(eltElemZoneHeated, &TElemZoneHeated::StaticClass());
    const TElementClass* wallKind = SetKindClass(eltElemEnvWalls, &TElemEnvWalls::StaticClass());
    TBlockWriter writer;
    building->WriteBlock(writer, 0, false);
    QStringList lines = SplitLines(DecodeCp1252(EncodeCp1252(writer.Text())));
    lines.removeFirst();
    TBlockReader reader(lines, CurrentFileVersion);
    const std::unique_ptr<TElement> read(
        TElement::CreateFromFile(TElemBuilding::StaticClass(), nullptr, reader, nullptr));
    SetKindClass(eltElemZoneHeated, zoneKind);
    SetKindClass(eltElemEnvWalls, wallKind);
    EXPECT_EQ(Lines(listedNow(read.get())), Lines(expected.mid(1)));

    // Seen and confirmed one by one, nothing is left.
    QList<TElement*> marked{read->Child(0), read->Child(0)->Child(0), read->Child(1), read->Child(2)};
    // Greenhouse, its wall W, Store and Cut: the four elements that still carry marks after the
    // read-back.
    for (TElement* element : marked)
        element->ConfirmImportCheck();
    EXPECT_EQ(Lines(listedNow(read.get())), std::string());
}

// ---- The seasonal figures of the HVAC systems ------------------------------------------------------

// The file's HEAT-SSEFF, COOL-SSEER and AUX-ENERGY are what the assessor
// declared: the values entered, which the engine gets. A system whose file
// omits them gets the computed figures, and where those cannot be right the
// check list asks for them before the engine is run.
TEST_F(SbemImportTest, SeasonalFiguresOfTheFileAreTheValuesEntered)
{
    // Key lines shared by two VRF systems; the first adds all three seasonal figures, the second
    // gives two that do not read.
    const QStringList vrf = {"   TYPE = Variable refrigerant flow", "   HEAT-SOURCE = Heat pump: air source",
                             "   FUEL-TYPE = Grid supplied electricity", "   HEAT-GEN-SEFF = 3.6",
                             "   COOL-GEN-SEER = 4.1", "   CHILLER-TYPE = Air cooled", "   METERING = 0.95",
                             "   SFP-CHECK = YES", "   SFP = 1.4"};
    ASSERT_TRUE(Import(QStringList{"\"VRF\" = HVAC-SYSTEM"} + vrf
                       + QStringList{"   HEAT-SSEFF = 2.9", "   COOL-SSEER = 3.2", "   AUX-ENERGY = 0.45", "   ..",
                                     "\"Bare\" = HVAC-SYSTEM"}
                       + vrf + QStringList{"   HEAT-SSEFF = n/a", "   AUX-ENERGY = unknown", "   .."}));
    auto* declared = Child<TElemSysHVAC>(building, QStringLiteral("VRF"));
    auto* bare = Child<TElemSysHVAC>(building, QStringLiteral("Bare"));
    ASSERT_TRUE(declared && bare);
    EXPECT_TRUE(log.contains(QStringLiteral("HVAC-SYSTEM “VRF”: the file's HEAT-SSEFF = 2.9, COOL-SSEER = 3.2, "
                                            "AUX-ENERGY = 0.45 are taken as the values entered; the engine gets them")))
        << Lines(log);
    EXPECT_EQ(bare->GetSBEMHSSSEFFChoice(), 0) << "a figure that does not read is not the assessor's";
    EXPECT_EQ(bare->GetSBEMHVACAuxEnergyChecked(), 0);
    // One log line and one mark per key, saying what stands: the figure the
    // engine gets, or that the computed one cannot be used.
    core.SetCalcType(6);
    const QString mark = bare->ImportCheckMessage(6);
    const QString heatRefusal = bare->HeatSSEFFRefusal();
    // The computed heating figure, 17.224, cannot be used, so the refusal text begins with it.
    EXPECT_TRUE(heatRefusal.startsWith(QStringLiteral("la valeur calculée (17.224) dépasse"))) << heatRefusal.toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("“Bare”: invalid float value for HEAT-SSEFF: n/a; ") + heatRefusal).size(), 1)
        << Lines(log);
    EXPECT_EQ(log.filter(QStringLiteral("“Bare”: invalid float value for AUX-ENERGY: unknown, the engine gets the "
                                        "computed figure ")
                         + TElemSysHVAC::FigureText(bare->ComputeAuxEnergy()))
                  .size(),
              1)
        << Lines(log);
    for (const char* key : {"HEAT-SSEFF", "AUX-ENERGY"}) {
        EXPECT_EQ(log.filter(QStringLiteral("“Bare”")).filter(QLatin1String(key)).size(), 1) << key << "\n" << Lines(log);
        EXPECT_EQ(mark.count(QLatin1String(key)), 1) << key << "\n" << mark.toStdString();
    }
    EXPECT_TRUE(mark.contains(QStringLiteral("AUX-ENERGY = ") + TElemSysHVAC::FigureText(bare->ComputeAuxEnergy())
                              + QStringLiteral(" au lieu de unknown")))
        << mark.toStdString();
    EXPECT_TRUE(mark.contains(QStringLiteral(u"HEAT-SSEFF (le fichier\u00a0: «\u00a0n/a\u00a0»)\u00a0: ") + heatRefusal))
        << mark.toStdString();
    // No line says "set to", because an unread figure is reported with what stands in its place.
    EXPECT_EQ(Lines(log).find("set to"), std::string::npos) << Lines(log);

    TSBEMDataWriterCustom writer;
    bool goOn = true;
    declared->WriteSBEMObject(nullptr, writer, goOn);
    const QStringList body = writer.ElementText().split(QStringLiteral("\r\n"));
    // Each figure appears on exactly one line, carrying the file's value.
    for (const char* line : {"HEAT-SSEFF", "COOL-SSEER", "AUX-ENERGY"})
        EXPECT_EQ(body.filter(QRegularExpression(QStringLiteral("^   %1 +=").arg(QLatin1String(line)))).size(), 1);
    EXPECT_TRUE(body.contains(TSBEMDataWriterCustom::PropertyLine(QStringLiteral("HEAT-SSEFF"), QStringLiteral("2.9"))));
    EXPECT_TRUE(body.contains(TSBEMDataWriterCustom::PropertyLine(QStringLiteral("COOL-SSEER"), QStringLiteral("3.2"))));
    EXPECT_TRUE(body.contains(TSBEMDataWriterCustom::PropertyLine(QStringLiteral("AUX-ENERGY"), QStringLiteral("0.45"))));

    QStringList errors;
    EXPECT_EQ(declared->Check(6, &errors), 0) << Lines(errors);
    // The heating figure is told by the mark; the cooling figure the file
    // does not give, by the check.
    EXPECT_EQ(bare->Check(6, &errors), 1);
    EXPECT_EQ(errors.size(), 1) << Lines(errors);
    EXPECT_TRUE(errors.value(0).startsWith(QStringLiteral(u"Bare\u00a0: le rendement saisonnier du système de "
                                                          u"refroidissement vaut 0")))
        << Lines(errors);
    // Confirmed: the check says why the heating figure cannot be used.
    bare->ConfirmImportCheck();
    errors.clear();
    EXPECT_EQ(bare->Check(6, &errors), 1);
    EXPECT_TRUE(errors.value(0).startsWith(QStringLiteral(u"Bare\u00a0: le rendement saisonnier du système de "
                                                          u"chauffage (17.224) dépasse")))
        << Lines(errors);
}

// The log says of each seasonal figure what stands, as the check list and
// the window say it: the file's figure sent, or refused with the reason; a
// computed figure that cannot be used, with the reason.
TEST_F(SbemImportTest, TheLogSaysOfEachSeasonalFigureWhatStands)
{
    // Boiler declares HEAT-SSEFF 0.9, above its HEAT-GEN-SEFF of 0.88; VRF gives no seasonal
    // figures and a cooling generator figure of 0.
    ASSERT_TRUE(Import({"\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators",
                        "   HEAT-SOURCE = LTHW boiler", "   HEAT-GEN-SEFF = 0.88", "   HEAT-SSEFF = 0.9",
                        "   AUX-ENERGY = 1.2", "   ..",
                        "\"VRF\" = HVAC-SYSTEM", "   TYPE = Variable refrigerant flow",
                        "   HEAT-SOURCE = Heat pump: air source", "   FUEL-TYPE = Grid supplied electricity",
                        "   HEAT-GEN-SEFF = 3.6", "   COOL-GEN-SEER = 0", "   CHILLER-TYPE = Air cooled", "   .."}));
    auto* boiler = Child<TElemSysHVAC>(building, QStringLiteral("Boiler"));
    auto* vrf = Child<TElemSysHVAC>(building, QStringLiteral("VRF"));
    ASSERT_TRUE(boiler && vrf);
    const QString heat = boiler->HeatSSEFFRefusal();
    // The refusal ends with the bound 0.88, since 0.9 exceeds it.
    EXPECT_TRUE(heat.endsWith(QStringLiteral("au plus 0.88"))) << heat.toStdString();
    ASSERT_FALSE(vrf->HeatSSEFFRefusal().isEmpty());
    ASSERT_FALSE(vrf->CoolSSEERRefusal().isEmpty());
    EXPECT_EQ(Lines(log),
              Lines({"HVAC-SYSTEM “Boiler”: the file's HEAT-SSEFF = 0.9 is taken as the value entered and refused: "
                         + heat,
                     "HVAC-SYSTEM “Boiler”: the file's AUX-ENERGY = 1.2 are taken as the values entered; the engine "
                     "gets them",
                     "HVAC-SYSTEM “VRF”: the file gives no HEAT-SSEFF; " + vrf->HeatSSEFFRefusal(),
                     "HVAC-SYSTEM “VRF”: the file gives no COOL-SSEER; " + vrf->CoolSSEERRefusal()}));
    // The check list refuses the same figures.
    QStringList errors;
    boiler->Check(6, &errors);
    // The check asks for a figure of at most 0.88, the same bound.
    EXPECT_TRUE(errors.size() == 1 && errors.first().endsWith(QStringLiteral(u"saisissez-en un de 0.88 au plus.")))
        << Lines(errors);
}

// A system type the program does not know is replaced by the one the
// window shows, and the mark quotes the type the engine gets now.
TEST_F(SbemImportTest, UnknownSystemTypeIsMarkedWithTheTypeTheEngineGets)
{
    // Split system is not a known type; the mark quotes the type sent, with the file's word.
    ASSERT_TRUE(Import({"\"Split\" = HVAC-SYSTEM", "   TYPE = Split system", "   .."}));
    auto* split = Child<TElemSysHVAC>(building, QStringLiteral("Split"));
    ASSERT_NE(split, nullptr);
    core.SetCalcType(6);
    const QString file = QStringLiteral(u" (le fichier\u00a0: «\u00a0Split system\u00a0»)");
    EXPECT_TRUE(split->ImportCheckMessage(6).contains(
        QStringLiteral("TYPE = Central heating using water: radiators") + file))
        << split->ImportCheckMessage(6).toStdString();
    // After the type changes to index 23, the mark quotes that type instead, so it follows the
    // current value.
    split->SetSBEMHVACType(23, false, false, false);
    EXPECT_TRUE(split->ImportCheckMessage(6).contains(QStringLiteral("TYPE = Variable refrigerant flow") + file))
        << split->ImportCheckMessage(6).toStdString();
}

// The chiller figure a file gives is read whatever the order of its keys: a
// system that cools takes the file's 0 (which its check refuses), one that
// does not keeps none of its own.
TEST_F(SbemImportTest, ChillerFigureReadsTheSameBeforeOrAfterTheSystemsType)
{
    // A cooling VRF and a non-cooling radiator system; COOL-GEN-SEER = 0 is placed before TYPE in
    // one pass and after it in the other.
    const QStringList vrfType = {"   TYPE = Variable refrigerant flow", "   HEAT-SOURCE = Heat pump: air source",
                                 "   CHILLER-TYPE = Air cooled", "   COOL-SSEER = 3"};
    const QStringList radiatorType = {"   TYPE = Central heating using water: radiators"};
    const QString zero = QStringLiteral("   COOL-GEN-SEER = 0");
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "COOL-GEN-SEER before TYPE" : "COOL-GEN-SEER after TYPE");
        const auto object = [&](const char* name, const QStringList& type) {
            return QStringList{QStringLiteral("\"%1\" = HVAC-SYSTEM").arg(QLatin1String(name))}
                   + (before ? QStringList{zero} + type : type + QStringList{zero}) + QStringList{"   .."};
        };
        FreshBuilding();
        ASSERT_TRUE(Import(object("VRF", vrfType) + object("Radiators", radiatorType)));
        auto* vrf = Child<TElemSysHVAC>(building, QStringLiteral("VRF"));
        auto* radiators = Child<TElemSysHVAC>(building, QStringLiteral("Radiators"));
        ASSERT_TRUE(vrf && radiators);
        // The file's 0 is taken as the chosen figure, which the check refuses.
        EXPECT_EQ(vrf->GetSBEMChillerEfficiencyChoice(), 1);
        EXPECT_EQ(vrf->GetChillerSEER(), 0);
        QStringList errors;
        core.SetCalcType(6);
        vrf->Check(6, &errors);
        EXPECT_EQ(errors.filter(QStringLiteral(u"«\u00a0Rendement du générateur de froid (EER) [-]\u00a0» = 0\u00a0; la valeur doit être > 0")).size(), 1)
            << Lines(errors);
        // The radiator system keeps no chiller figure and passes its check.
        EXPECT_EQ(radiators->GetSBEMChillerEfficiencyChoice(), 0);
        EXPECT_EQ(radiators->Check(6, nullptr), 0);
    }
}

// A key that misspells a seasonal figure is named with the figure it leaves
// computed: the one the engine gets, or why it cannot be used.
TEST_F(SbemImportTest, MisspeltSeasonalFigureIsNamedWithWhatItLeavesComputed)
{
    // Boiler misspells AUX-ENERGY, Heaters misspells HEAT-SSEFF, and Both has the misspelling next
    // to the correct key.
    ASSERT_TRUE(Import({"\"Boiler\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators",
                        "   HEAT-SOURCE = LTHW boiler", "   AUX-ENERGIE = 1.5", "   ..",
                        "\"Heaters\" = HVAC-SYSTEM", "   TYPE = Unflued radiant heater",
                        "   HEAT-SOURCE = Unflued radiant heater", "   HEAT-SSEF = 0.8", "   ..",
                        "\"Both\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators",
                        "   HEAT-SOURCE = LTHW boiler", "   HEAT-SSEF = 0.5", "   HEAT-SSEFF = 0.5", "   .."}));
    auto* boiler = Child<TElemSysHVAC>(building, QStringLiteral("Boiler"));
    auto* heaters = Child<TElemSysHVAC>(building, QStringLiteral("Heaters"));
    ASSERT_TRUE(boiler && heaters);
    const QString aux = TElemSysHVAC::FigureText(boiler->ComputeAuxEnergy());
    // Where the correct key is also present, the misspelt one is logged only as an unknown
    // property.
    EXPECT_EQ(Lines(log),
              Lines({"HVAC-SYSTEM “Boiler”: unknown key AUX-ENERGIE = 1.5; the file gives no AUX-ENERGY, which "
                     "stays computed: the engine gets " + aux,
                     "HVAC-SYSTEM “Heaters”: unknown key HEAT-SSEF = 0.8; the file gives no HEAT-SSEFF, which "
                     "stays computed: " + heaters->HeatSSEFFRefusal(),
                     "HVAC-SYSTEM “Both”: unknown property: HEAT-SSEF = 0.5",
                     "HVAC-SYSTEM “Both”: the file's HEAT-SSEFF = 0.5 are taken as the values entered; the "
                     "engine gets them"}));
    EXPECT_FALSE(heaters->HeatSSEFFRefusal().isEmpty());
    core.SetCalcType(6);
    EXPECT_TRUE(boiler->ImportCheckMessage(6).contains(QStringLiteral(u"AUX-ENERGY = %1 (le fichier\u00a0: «\u00a0AUX-ENERGIE = "
                                                                      u"1.5\u00a0»)").arg(aux)))
        << boiler->ImportCheckMessage(6).toStdString();
    EXPECT_TRUE(heaters->ImportCheckMessage(6).contains(
        QStringLiteral(u"HEAT-SSEFF (le fichier\u00a0: «\u00a0HEAT-SSEF = 0.8\u00a0»)\u00a0: ")
        + heaters->HeatSSEFFRefusal()))
        << heaters->ImportCheckMessage(6).toStdString();
}

// A file cut inside a system that cools: the figures read before the cut are
// the values entered; the chiller the engine gets is the one the window
// shows, and the mark names it.
TEST_F(SbemImportTest, CutInsideACoolingSystemKeepsItsFiguresAndNamesItsChiller)
{
    // Cut after COOL-SSEER, with no closing line.
    ASSERT_TRUE(Import({"\"VRF\" = HVAC-SYSTEM", "   TYPE = Variable refrigerant flow",
                        "   HEAT-SOURCE = Heat pump: air source", "   HEAT-SSEFF = 2.9", "   COOL-SSEER = 3.2"}));
    auto* vrf = Child<TElemSysHVAC>(building, QStringLiteral("VRF"));
    ASSERT_NE(vrf, nullptr);
    // The chiller index set after the cut is the one the mark names as Air cooled.
    EXPECT_EQ(vrf->GetSBEMChillerType(), 19);
    EXPECT_DOUBLE_EQ(vrf->EngineHeatSSEFF(), 2.9);
    EXPECT_DOUBLE_EQ(vrf->EngineCoolSSEER(), 3.2);
    core.SetCalcType(6);
    const QString mark = vrf->ImportCheckMessage(6);
    EXPECT_TRUE(mark.contains(QStringLiteral("CHILLER-TYPE = Air cooled (absent du fichier)"))) << mark.toStdString();
    EXPECT_TRUE(mark.contains(QStringLiteral("AUX-ENERGY = ") + TElemSysHVAC::FigureText(vrf->ComputeAuxEnergy())
                              + QStringLiteral(" (absent du fichier)")))
        << mark.toStdString();
    // The figures read before the cut and the heat source the file gave are not in the mark.
    for (const char* key : {"HEAT-SSEFF", "COOL-SSEER", "LTHW"})
        EXPECT_FALSE(mark.contains(QLatin1String(key))) << key << "\n" << mark.toStdString();
}

// A system whose file names no heat source gets the program's first one,
// which the log names with the missing key, as it names a condenser the
// file leaves out; the check list then names that generator, not one out of
// nowhere. A system that names its heat source, or that the file drops, says
// nothing of it.
TEST_F(SbemImportTest, AHeatSourceTheFileLeavesOutIsToldWithTheGeneratorTheEngineGets)
{
    // Electric names no HEAT-SOURCE, Gas names one, and None is dropped.
    ASSERT_TRUE(Import({"\"Electric\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators",
                        "   FUEL-TYPE = Grid supplied electricity", "   ..",
                        "\"Gas\" = HVAC-SYSTEM", "   TYPE = Central heating using water: radiators",
                        "   HEAT-SOURCE = LTHW boiler", "   FUEL-TYPE = Natural gas", "   ..",
                        "\"None\" = HVAC-SYSTEM", "   TYPE = No Heating or Cooling", "   .."}));
    auto* electric = Child<TElemSysHVAC>(building, QStringLiteral("Electric"));
    auto* gas = Child<TElemSysHVAC>(building, QStringLiteral("Gas"));
    ASSERT_TRUE(electric && gas);
    // Index 0, the generator the log names.
    EXPECT_EQ(electric->GetSBEMHVACInstHeatingSource(), 0);
    EXPECT_EQ(Lines(log.filter(QStringLiteral("HEAT-SOURCE"))),
              Lines({"HVAC-SYSTEM “Electric”: the file names no heat generator (HEAT-SOURCE); the engine gets "
                     "HEAT-SOURCE = LTHW boiler"}));
    // The generator the check list names is the one the log told.
    core.SetCalcType(6);
    QStringList errors;
    EXPECT_NE(electric->Check(6, &errors), 0);
    // The check names that generator once; Gas passes.
    EXPECT_EQ(errors.filter(QStringLiteral("LTHW boiler")).size(), 1) << Lines(errors);
    EXPECT_EQ(gas->Check(6, nullptr), 0);
}

} // namespace
