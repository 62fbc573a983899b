// The sample project beside the sources opens with the sample libraries,
// calculates and saves back unchanged but for the date of writing.
#include "ShellFixture.h"

#include "uElemBuilding.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "uErrors.h"
#include "uImportMarks.h"
#include "uModels.h"
#include "uPropertyCaption.h"
#include "envelope/uElemEnvWalls.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"
#include "zones/uZoneFlatModel.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

class SampleProjectTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        testsupport::CopySampleLibraries(dir.path());
    }
};

} // namespace

TEST_F(SampleProjectTest, MaisonOpensCalculatesAndSavesBackUnchanged)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    // The building writes the project's file name as it was given: the copy
    // is opened and saved back by the same relative name as the sample's.
    const QString sample = testsupport::SourcePath(QStringLiteral("examples/Maison.bld"));
    const QString copy = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(QFile::copy(sample, copy));
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    struct Restore {
        QString dir;
        ~Restore() { QDir::setCurrent(dir); }
    } restore{previousDir};
    dm.OpenProject(QStringLiteral("Maison.bld"), TdmHelvora::ofInteractive);
    auto* building = dm.ProjectBuilding();
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();

    QStringList errors;
    EXPECT_EQ(building->CheckTree(0, &errors), 0) << errors.join(u'\n').toStdString();
    TElementTypeCounters counts{};
    building->CountTreeByType(counts);
    EXPECT_EQ(counts[eltElemZoneHeated], 1);
    EXPECT_GE(counts[eltElemEnvWalls], 4);
    EXPECT_GE(counts[eltElemEnvRoof], 1);
    EXPECT_GE(counts[eltElemEnvFloor], 1);
    EXPECT_GE(counts[eltElemItemWindow], 4);
    EXPECT_GE(counts[eltElemItemDoor], 1);
    EXPECT_GE(counts[eltElemItemThermLin], 1);

    const QList<TElement*> zones = building->HeatedZones();
    ASSERT_EQ(zones.size(), 1);
    auto* zone = static_cast<TElemZoneHeated*>(zones.first());
    building->ResetResultsTree();
    const testsupport::TZoneDemand demand = testsupport::ZoneDemand(*zone);
    EXPECT_NEAR(demand.sre, 153, 0.5);
    EXPECT_GT(demand.qh, 60);    // a well insulated new house: roughly 60 to 200 MJ/m2
    EXPECT_LT(demand.qh, 200);
    EXPECT_FALSE(building->IsTreeModified());

    dm.SaveProject(QStringLiteral("Maison.bld"));
    EXPECT_EQ(testsupport::ReadBytes(File(QStringLiteral("Maison.bak"))), testsupport::ReadBytes(sample));
    QStringList before;
    QStringList after;
    ASSERT_TRUE(ReadCp1252Lines(sample, before));
    ASSERT_TRUE(ReadCp1252Lines(copy, after));
    ASSERT_EQ(before.size(), after.size());
    for (int i = 0; i < before.size(); ++i) {
        if (!before[i].startsWith(QLatin1String("WRITEN_DATE="))) {
            EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
        }
    }
    // Byte for byte apart from that line: same encoding and line ends.
    auto withoutDate = [](QByteArray bytes) {
        const qsizetype from = bytes.indexOf("WRITEN_DATE=");
        return from < 0 ? bytes : bytes.remove(from, bytes.indexOf("\r\n", from) - from);
    };
    EXPECT_EQ(withoutDate(testsupport::ReadBytes(sample)), withoutDate(testsupport::ReadBytes(copy)));
}

// The sample cut inside its building block (half way, nine tenths) is
// refused with the file, the line where it ends and the copy of the previous
// save; nothing is opened and the file stays as it was.
TEST_F(SampleProjectTest, CutSampleIsRefusedNamingFileLineAndBackup)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QByteArray whole = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QString cut = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("Maison.bak")), whole));
    for (const int percent : {50, 90}) {
        SCOPED_TRACE(percent);
        const QByteArray bytes = whole.left(whole.size() * percent / 100);
        ASSERT_TRUE(testsupport::WriteBytes(cut, bytes));
        const int lines = static_cast<int>(bytes.count('\n')) + (bytes.endsWith('\n') ? 0 : 1);
        try {
            dm.OpenProject(cut, TdmHelvora::ofInteractive);
            ADD_FAILURE() << "a cut project was opened";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().contains(cut)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("ligne %1").arg(lines))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(File(QStringLiteral("Maison.bak")))) << e.message().toStdString();
        }
        EXPECT_EQ(dm.Building(), nullptr);
        EXPECT_EQ(testsupport::ReadBytes(cut), bytes);
    }
}

// The place of the damage is told in the user's language, not in French.
TEST_F(SampleProjectTest, PlaceOfADamagedLineIsToldInTheUsersLanguage)
{
    UseRealDictionary();
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QByteArray whole = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray bytes = whole.left(whole.size() / 2);
    const int lines = static_cast<int>(bytes.count('\n')) + (bytes.endsWith('\n') ? 0 : 1);
    const QString cut = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(cut, bytes));
    const struct {
        int language;
        const char* line;
    } cases[] = {{0, "ligne"}, {1, "Zeile"}, {2, "line"}, {3, "riga"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        try {
            dm.OpenProject(cut, TdmHelvora::ofInteractive);
            ADD_FAILURE() << "a cut project was opened";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().contains(cut + QStringLiteral(", ") + QLatin1String(c.line) + u' '
                                             + QString::number(lines)))
                << e.message().toStdString();
            if (c.language != 0) {
                EXPECT_FALSE(e.message().contains(QStringLiteral("ligne"))) << e.message().toStdString();
            }
        }
    }
}

// A wall's U damaged in the file. A text that is no number is put in place
// (the cell's value), told, marks the project changed and waits on the check
// list with the wall and the value put in place, through a save and a
// reopen, until the user has seen it. A number past any a building has stays
// as the file holds it and stops the calculation, named on the check list.
TEST_F(SampleProjectTest, DamagedWallFigureWaitsOnTheCheckList)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QByteArray sample = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray held = "U_Value          = 0.3\r\n";   // the first one: the south wall's
    ASSERT_TRUE(sample.contains(held));
    const QString wallName = QStringLiteral(u"Façade sud");
    const struct {
        const char* text;
        bool putInPlace;
        const char* named;
    } cases[] = {
        {"nan", true, "\u00ab\u00a0Coeff. U [W/(m²·K)]\u00a0\u00bb = 0.3 (le fichier\u00a0: U_Value = \u00ab\u00a0nan\u00a0\u00bb)"},
        {"1e300", false, "\u00ab\u00a0Coeff. U [W/(m²·K)]\u00a0\u00bb = 1e+300"},
    };
    const QString file = File(QStringLiteral("Maison.bld"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray bytes = sample;
        bytes.replace(bytes.indexOf(held), held.size(), "U_Value          = " + QByteArray(c.text) + "\r\n");
        ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
        auto* building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->IsTreeModified(), c.putInPlace);
        EXPECT_EQ(dm.Warnings().size(), c.putInPlace ? 1 : 0) << dm.Warnings().join(u'\n').toStdString();
        const auto wallLines = [&] {
            QStringList list;
            dm.ProjectBuilding()->CheckTree(dm.CalcType(), &list);
            return list.filter(wallName);
        };
        QStringList lines = wallLines();
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.named))) << lines.first().toStdString();
        EXPECT_FALSE(dm.IsReadyForCalculation(false));
        if (!c.putInPlace)
            continue;

        // Saved and opened again: the line still waits, and the project read
        // is the one saved.
        ASSERT_TRUE(dm.SaveProject(file));
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
        building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        EXPECT_FALSE(building->IsTreeModified());
        lines = wallLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.named))) << lines.first().toStdString();
        EXPECT_FALSE(dm.IsReadyForCalculation(false));

        // Seen by the user, it goes; the project is ready and changed.
        TElement* wall = building->FindByName(wallName, false);
        ASSERT_NE(wall, nullptr);
        wall->ConfirmImportCheck();
        EXPECT_TRUE(wallLines().isEmpty());
        EXPECT_TRUE(dm.IsReadyForCalculation(false));
        EXPECT_TRUE(building->IsTreeModified());
    }
}

// A model's U damaged in the file: the value put in place waits on the
// check list, naming the model, until the user has seen it.
TEST_F(SampleProjectTest, DamagedModelFigureWaitsOnTheCheckList)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QString file = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), file));
    dm.OpenProject(file, 0);
    ASSERT_NE(dm.ProjectBuilding(), nullptr);
    const QString modelName = QStringLiteral(u"Mur type");
    TElement* model = dm.Models().NewModel(TElemEnvWalls::StaticClass(), modelName)->Model();
    model->SetValue(model->PropertyIndex(QStringLiteral("U_Value")), Variant(0.4321), false, false, false);
    ASSERT_TRUE(dm.SaveProject(file));
    dm.CloseProject(false);
    QByteArray bytes = testsupport::ReadBytes(file);
    const QByteArray held = "= 0.4321\r\n";
    ASSERT_EQ(bytes.count(held), 1);
    bytes.replace(held, "= nan\r\n");
    ASSERT_TRUE(testsupport::WriteBytes(file, bytes));

    dm.OpenProject(file, 0);
    TElemBuilding* building = dm.ProjectBuilding();
    ASSERT_NE(building, nullptr);
    const auto modelLines = [&] {
        QStringList list;
        dm.ProjectBuilding()->CheckTree(dm.CalcType(), &list);
        return list.filter(modelName + QStringLiteral(u"\u00a0: "));
    };
    const QStringList lines = modelLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral(u"(le fichier\u00a0: U_Value = «\u00a0nan\u00a0»)")))
        << lines.first().toStdString();
    EXPECT_FALSE(dm.IsReadyForCalculation(false));

    TModelElement* entry = dm.Models().FindByName(modelName);
    ASSERT_NE(entry, nullptr);
    entry->Model()->ConfirmImportCheck();
    EXPECT_TRUE(modelLines().isEmpty());
    EXPECT_TRUE(dm.IsReadyForCalculation(false));
}

// A figure past any a building has in the building or in a system whose
// figures the calculation or the engine gets stops the check, named with
// its value.
TEST_F(SampleProjectTest, BuildingAndSystemFiguresPastAnyBuildingStopTheCheck)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QString file = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), file));
    const struct {
        int kind;   // 0 the building, 1 an HVAC system, 2 a hot-water system
        const char* property;
        int calcType;
    } cases[] = {
        {0, "Altitude", 0},
        {0, "BatArea", 6},
        {1, "SBEMRadiant", 6},
        {2, "SBEMDHWLoopLength", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
        auto* building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        dm.SetCalcType(c.calcType);
        TElement* e = building;
        if (c.kind == 1)
            e = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Chauffage abîmé"));
        else if (c.kind == 2)
            e = TElement::Create<TElemSysHotWater>(building, QStringLiteral("ECS abîmée"));
        e->SetValue(e->PropertyIndex(QString::fromLatin1(c.property)), Variant(1e300), false, false, false);
        QStringList lines;
        building->CheckTree(dm.CalcType(), &lines);
        const QString named = e->Name() + QStringLiteral(u"\u00a0: «\u00a0")
                              + PropertyCaption(*e, QString::fromLatin1(c.property))
                              + QStringLiteral(u"\u00a0» = 1e+300");
        EXPECT_EQ(lines.filter(named).size(), 1) << lines.join(u'\n').toStdString();
    }
    dm.SetCalcType(0);
}

// Opening reads the calculation model of every heated zone of a project that
// passes the checks, so that the first calculation finds it (the tests check
// a kept model against a fresh read of the tree). A project that fails them
// opens as before, with nothing read and nothing reported.
TEST_F(SampleProjectTest, OpeningReadsTheZoneModelsOfAProjectReadyForCalculation)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QByteArray sample = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray ready = "Htg_Reg          = 3";
    ASSERT_TRUE(sample.contains(ready));
    QByteArray unregulated = sample;
    unregulated.replace(ready, "Htg_Reg          = 0");

    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "ready" : "heating regulation missing");
        const QString file = File(QStringLiteral("Maison.bld"));
        ASSERT_TRUE(testsupport::WriteBytes(file, checked ? sample : unregulated));
        dm.OpenProject(file, TdmHelvora::ofInteractive);
        auto* building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
        EXPECT_FALSE(building->IsTreeModified());
        EXPECT_FALSE(dm.Models().IsModified());
        const QList<TElement*> zones = building->HeatedZones();
        ASSERT_EQ(zones.size(), 1);
        auto& zone = static_cast<TElemZoneHeated&>(*zones.first());
        THeatedZoneData data(zone);
        EXPECT_EQ(KeptZoneFlatModel(data, CollectZoneElements(zone)) != nullptr, checked);
        EXPECT_EQ(dm.IsReadyForCalculation(false), checked);
    }
}

// The first calculation after opening takes the zone's model read at opening,
// whatever the calculation type the project is saved with: the model is read
// with the value set that the calculation's first pass sets.
TEST_F(SampleProjectTest, FirstCalculationTakesTheZoneModelReadAtOpening)
{
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    const QByteArray sample = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray saved = "NormForCalculus  = 0\r\n";
    ASSERT_TRUE(sample.contains(saved));
    for (const int calcType : {0, 1, 4}) {
        SCOPED_TRACE(calcType);
        QByteArray bytes = sample;
        bytes.replace(saved, "NormForCalculus  = " + QByteArray::number(calcType) + "\r\n");
        const QString file = File(QStringLiteral("Maison.bld"));
        ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
        dm.OpenProject(file, TdmHelvora::ofInteractive);
        auto* building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        ASSERT_EQ(building->CalcType(), calcType);
        auto& zone = static_cast<TElemZoneHeated&>(*building->HeatedZones().first());
        const TZoneFlatModel* read = zone.FlatModel.get();
        ASSERT_NE(read, nullptr);
        QString message;
        EXPECT_TRUE(dm.CalculateAndPreview(true, message)) << message.toStdString();
        EXPECT_EQ(zone.FlatModel.get(), read);
        EXPECT_FALSE(building->IsTreeModified());
    }
}

// The sample's floor names a zone the file does not hold: the message of the
// opening says what the program does with it, in the words of the check
// list (the calculation waits until its adjacency is chosen), and the
// calculation is refused so, in every language.
TEST_F(SampleProjectTest, AFloorNamingAMissingZoneOpensWaitingAsTheCheckListSays)
{
    UseRealDictionary();
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    QString text = QString::fromLatin1(
        testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld"))));
    const qsizetype floor = text.indexOf(QStringLiteral("Name             = Dalle sur terrain"));
    ASSERT_GE(floor, 0);
    const qsizetype against = text.indexOf(QStringLiteral("Against_P        = 1"), floor);
    ASSERT_GT(against, floor);
    text.replace(against, 20, QStringLiteral("Against_P        = 3\r\n      elem_adj         = Keller"));
    const QString path = File(QStringLiteral("Maison.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(path, text.toLatin1()));
    const struct {
        int language;
        const char* waits;
        const char* told;   // what the program does not do
    } cases[] = {{0, "le calcul attend", "contre l'extérieur"},
                 {1, "die Berechnung wartet", "gegen aussen"},
                 {2, "the calculation waits", "against the exterior"},
                 {3, "il calcolo attende", "verso l'esterno"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        port.asked.clear();
        dm.OpenProject(path, TdmHelvora::ofInteractive);
        ASSERT_NE(dm.ProjectBuilding(), nullptr);
        QStringList checks;
        dm.ProjectBuilding()->CheckTree(dm.CalcType(), &checks);
        const QStringList named = checks.filter(QStringLiteral("Keller"));
        ASSERT_EQ(named.size(), 1) << checks.join(u'\n').toStdString();
        EXPECT_TRUE(named.first().contains(QString::fromUtf8(c.waits))) << named.first().toStdString();
        const QStringList opening = port.asked.filter(QStringLiteral("Keller"));
        ASSERT_EQ(opening.size(), 1) << port.asked.join(u'\n').toStdString();
        EXPECT_TRUE(opening.first().contains(named.first())) << opening.first().toStdString();
        EXPECT_FALSE(opening.first().contains(QString::fromUtf8(c.told))) << opening.first().toStdString();
        EXPECT_FALSE(dm.IsReadyForCalculation(false));
        dm.CloseProject(false);
    }
    dm.Translator().SetLanguage(0);
}

// A project whose material and glazing blocks give other values than the
// user's library holds under the same identities: the library's copy is
// used, as before, but now told at opening in the user's words (the editors'
// captions, both values), the project is changed, and the building's line
// waits on the check list through a save and a reopen until the user
// confirms it. A project whose blocks agree with the library opens untold
// and unchanged.
TEST_F(SampleProjectTest, LibraryCopiesUsedInPlaceOfTheProjectsAreToldUntilSeen)
{
    UseRealDictionary();
    TdmHelvora& dm = Module();
    EXPECT_EQ(dm.LoadLibraries(), QStringList());
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray lambda = "    Conductivity=0.031\r\n";   // the graphite EPS of the walls
    const QByteArray u = "    Kie=1.1\r\n";                   // the windows' glazing
    ASSERT_EQ(bytes.count(lambda), 1);
    ASSERT_EQ(bytes.count(u), 1);
    bytes.replace(lambda, "    Conductivity=0.038\r\n");
    bytes.replace(u, "    Kie=1.3\r\n");
    const QString file = File(QStringLiteral("Maison.bld"));
    const struct {
        int language;
        const char* material;
        const char* glazing;
        const char* between;   // the two entries joined in the language's typography
    } cases[] = {
        {0,
         "\u00ab\u00a0Polystyr\u00e8ne expans\u00e9 graphit\u00e9 (EPS gris)\u00a0\u00bb\u00a0: "
         "Conductivit\u00e9 [W/(m\u00b7K)] = 0.031 (le fichier\u00a0: 0.038)",
         "U\u00a0: coefficient de transmission thermique [W/(m²·K)] = 1.1 (le fichier\u00a0: 1.3)",
         "1.3)\u00a0; \u00ab"},
        {1,
         "\u201ePolystyrol grau mit Graphit (EPS)\u201c: W\u00e4rmeleitf\u00e4higkeit [W/(m\u00b7K)] = 0.031 "
         "(in der Datei: 0.038)",
         "U: W\u00e4rmedurchgangskoeffizient [W/(m\u00b2\u00b7K)] = 1.1 (in der Datei: 1.3)",
         "1.3); \u201e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
        TElemBuilding* building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        const QString material = QString::fromUtf8(c.material);
        const QString glazing = QString::fromUtf8(c.glazing);
        const auto told = [&](const QStringList& lines) {
            return lines.filter(material).filter(glazing).filter(building->Name());
        };
        EXPECT_EQ(told(dm.Warnings()).size(), 1) << dm.Warnings().join(u'\n').toStdString();
        EXPECT_EQ(told(dm.Warnings()).filter(QString::fromUtf8(c.between)).size(), 1)
            << dm.Warnings().join(u'\n').toStdString();
        EXPECT_TRUE(building->IsTreeModified());
        const auto checkList = [&] {
            QStringList list;
            dm.ProjectBuilding()->CheckTree(dm.CalcType(), &list);
            return list;
        };
        EXPECT_EQ(told(checkList()).size(), 1) << checkList().join(u'\n').toStdString();
        EXPECT_FALSE(dm.IsReadyForCalculation(false));

        // Saved and opened again: the file now holds the library's values,
        // nothing new is told, and the line still waits.
        ASSERT_TRUE(dm.SaveProject(file));
        EXPECT_TRUE(testsupport::ReadBytes(file).contains(lambda));
        EXPECT_TRUE(testsupport::ReadBytes(file).contains(u));
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
        building = dm.ProjectBuilding();
        ASSERT_NE(building, nullptr);
        EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
        EXPECT_FALSE(building->IsTreeModified());
        EXPECT_EQ(told(checkList()).size(), 1) << checkList().join(u'\n').toStdString();
        EXPECT_FALSE(dm.IsReadyForCalculation(false));

        // Seen by the user, it goes; the project is ready and changed. Saved
        // so, it opens untold and unchanged: its blocks agree with the library.
        building->ConfirmImportCheck();
        EXPECT_TRUE(checkList().isEmpty()) << checkList().join(u'\n').toStdString();
        EXPECT_TRUE(dm.IsReadyForCalculation(false));
        EXPECT_TRUE(building->IsTreeModified());
        ASSERT_TRUE(dm.SaveProject(file));
        dm.CloseProject(false);
        dm.OpenProject(file, 0);
        ASSERT_NE(dm.ProjectBuilding(), nullptr);
        EXPECT_TRUE(dm.Warnings().isEmpty()) << dm.Warnings().join(u'\n').toStdString();
        EXPECT_FALSE(dm.ProjectBuilding()->IsTreeModified());
        EXPECT_TRUE(checkList().isEmpty()) << checkList().join(u'\n').toStdString();
    }
}

namespace {

const char* const kGravel = "{121929E5-B8A4-50CC-9C66-2AE25034A21B}";
const char* const kConcrete = "{4FDC2269-C55A-50A1-B43C-BC31A32BE79E}";
const char* const kEps = "{541435B0-2817-5AE3-BDED-3A301F4B0CFC}";

// The sample project with sub-blocks added at the head of its materials.
QByteArray MaisonWithMaterials(const QByteArray& blocks)
{
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    bytes.replace("BEGIN MATERIALS\r\n", "BEGIN MATERIALS\r\n" + blocks);
    return bytes;
}

QByteArray CompositeBlock(const char* id, const char* name, const QByteArray& ids, const QByteArray& thicknesses)
{
    return QByteArray("  BEGIN ") + id + "\r\n    GroupName=_MyWalls\r\n    display-fr=" + name
           + "\r\n    IsComposite=1\r\n    UqNameList=" + ids + "\r\n    Thickness=" + thicknesses + "\r\n  END\r\n";
}

class LibraryMarksTest : public SampleProjectTest {
protected:
    void SetUp() override
    {
        SampleProjectTest::SetUp();
        UseRealDictionary();
        Restart();
    }
    QByteArray UserComposites() const { return testsupport::ReadBytes(File(QStringLiteral("MCT/compcust.cmt"))); }
};

} // namespace

// A value of a material that does not read is told at every opening alike,
// in the same run and after a restart: the file's text, the value used and
// where; it waits on the check list, the project is changed, and the user's
// library never takes the value put in its place. Saved before it is seen,
// the file keeps the text; its Confirm is refused, and the text stays.
TEST_F(LibraryMarksTest, ValueThatDoesNotReadIsToldAtEveryOpeningAlike)
{
    const char* const fresh = "{0D0D0D0D-1111-2222-3333-444455556666}";
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    ASSERT_EQ(bytes.count(kGravel), 2);
    bytes.replace(kGravel, fresh);   // a material new to the library
    const QByteArray given = "    Density=1800\r\n    Conductivity=2\r\n";
    ASSERT_EQ(bytes.count(given), 1);
    const int line = static_cast<int>(bytes.left(bytes.indexOf(given)).count("\r\n")) + 1;
    bytes.replace(given, "    Density=1800,0\r\n    Conductivity=2\r\n");

    const QString told = QStringLiteral(u"«\u00a0Gravier, sable\u00a0»\u00a0: la valeur «\u00a01800,0\u00a0» de "
                                        u"«\u00a0Masse volumique [kg/m³]\u00a0» (Density dans le fichier) n'est pas "
                                        u"un nombre lisible\u00a0; le programme prend 0 à sa place");
    const QString listed = QStringLiteral(u"«\u00a0Gravier, sable\u00a0»\u00a0: Masse volumique [kg/m³] = 0 "
                                          u"(le fichier\u00a0: Density = «\u00a01800,0\u00a0»)");
    QStringList first;
    QList<QStringList> mark;
    const auto opensAsTheFirstTime = [&](const char* when) {
        SCOPED_TRACE(when);
        TdmHelvora& dm = Module();
        ASSERT_NE(dm.ProjectBuilding(), nullptr);
        const QStringList warnings = dm.Warnings();
        EXPECT_EQ(warnings.filter(told).size(), 1) << warnings.join(u'\n').toStdString();
        EXPECT_EQ(warnings.filter(told).value(0).endsWith(QStringLiteral("ligne %1)").arg(line)), true)
            << warnings.join(u'\n').toStdString();
        EXPECT_TRUE(warnings.filter(QStringLiteral("d'autres valeurs")).isEmpty()) << warnings.join(u'\n').toStdString();
        if (first.isEmpty())
            first = warnings;
        EXPECT_EQ(warnings, first);
        EXPECT_EQ(CheckList().filter(listed).size(), 1) << CheckList().join(u'\n').toStdString();
        EXPECT_FALSE(dm.IsReadyForCalculation(false));
        EXPECT_TRUE(dm.ProjectBuilding()->IsTreeModified());
        if (mark.isEmpty())
            mark = dm.ProjectBuilding()->ImportChecks();
        EXPECT_EQ(dm.ProjectBuilding()->ImportChecks(), mark);
        EXPECT_FALSE(testsupport::ReadBytes(File(QStringLiteral("MCT/matcust.mt2"))).contains(fresh));
    };
    ASSERT_TRUE(Open(bytes));
    opensAsTheFirstTime("first opening");
    ASSERT_TRUE(Open(bytes));
    opensAsTheFirstTime("again in the same run");
    Restart();
    ASSERT_TRUE(Open(bytes));
    opensAsTheFirstTime("after a restart");

    // Saved unseen, the file keeps the text that did not read.
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("Density=1800,0\r\n"));
    Module().CloseProject(false);
    Module().OpenProject(file, 0);
    opensAsTheFirstTime("saved and opened again");

    // Seen and confirmed: refused with its reason, as the value put in
    // place is never the user's; the save still writes the file's text.
    port.errors.clear();
    Module().ProjectBuilding()->ConfirmImportCheck();
    EXPECT_EQ(port.errors.size(), 1);
    ASSERT_TRUE(Module().SaveProject(file));
    EXPECT_TRUE(testsupport::ReadBytes(file).contains("Density=1800,0\r\n"));
    Restart();
    Module().OpenProject(file, 0);
    opensAsTheFirstTime("confirmed, saved and opened again");
}

// A composite of the user's library that a project holds with other layers:
// the project's layers are used, told with both lists as the composite
// editor shows them; the user's composite file does not change. A shipped composite is told the same way, naming the
// shipped library, and a plain material given as a composite stays plain.
// The mark reads back from the program's own file as it was.
TEST_F(LibraryMarksTest, CompositesHeldWithOtherLayersAreTold)
{
    const char* const wall = "{7E57C0DE-0000-4000-8000-00000000A11A}";
    const QByteArray ids = QByteArray(kConcrete) + "," + kEps;
    ASSERT_TRUE(Open(MaisonWithMaterials(CompositeBlock(wall, "Mon mur", ids, "0.2,0.16"))));
    EXPECT_TRUE(WithoutEntriesEntered(Module().Warnings()).isEmpty()) << Module().Warnings().join(u'\n').toStdString();

    // After a restart: the same layers open untold and leave the user's file.
    Restart();
    const QByteArray userFile = UserComposites();
    ASSERT_TRUE(userFile.contains(QByteArray(wall).mid(1, 8)));
    ASSERT_TRUE(Open(MaisonWithMaterials(CompositeBlock(wall, "Mon mur", ids, "0.2,0.16"))));
    EXPECT_TRUE(Module().Warnings().isEmpty()) << Module().Warnings().join(u'\n').toStdString();
    EXPECT_FALSE(Module().ProjectBuilding()->IsTreeModified());
    EXPECT_EQ(UserComposites(), userFile);

    // The shipped composite, and the shipped EPS given as a composite.
    TMaterialList& library = Module().Materials();
    const TMaterial* shipped = nullptr;
    for (int i = 0; i < library.Count() && !shipped; ++i)
        if (library.Material(i)->IsComposite() && library.Material(i)->StandardFileEntry)
            shipped = library.Material(i);
    ASSERT_NE(shipped, nullptr);
    QStringList shippedNames;
    std::vector<double> shippedThicknesses;
    for (const TMaterialRef& layer : shipped->Layers()) {
        shippedNames.append(layer.Material->DisplayName());
        shippedThicknesses.push_back(layer.Thickness);
    }
    const QString shippedLayers = LibraryLayersText(shippedNames, shippedThicknesses);
    const QByteArray shippedId = shipped->uqID.toLatin1();
    const QByteArray shippedFile = testsupport::ReadBytes(File(QStringLiteral("MCT/compfile.cmt")));

    ASSERT_TRUE(Open(MaisonWithMaterials(CompositeBlock(wall, "Mon mur", ids, "0.2,0.3")
                                         + CompositeBlock(shippedId.constData(), "Mur livre", kConcrete, "0.3")
                                         + CompositeBlock(kEps, "EPS", kConcrete, "0.02"))));
    TElement* building = Module().ProjectBuilding();
    const QString name = building->Name();
    const QString eps = QStringLiteral("Polystyrène expansé graphité (EPS gris)");
    const QString user = name + QStringLiteral(u"\u00a0: la bibliothèque de l'utilisateur tient des composites du "
                                               u"projet avec d'autres couches\u00a0; le projet garde les siennes, "
                                               u"la bibliothèque ne les prend qu'à votre confirmation\u00a0: "
                                               u"«\u00a0Mon mur\u00a0»"
                                               u"\u00a0: Couches = Béton armé 20 cm + ")
                         + eps + QStringLiteral(u" 30 cm (la bibliothèque tenait\u00a0: Béton armé 20 cm + ") + eps
                         + QStringLiteral(u" 16 cm). Vérifiez-les, puis confirmez-les par «\u00a0Confirmer\u00a0» "
                                          u"dans la fenêtre du bâtiment.");
    const QString standard = QStringLiteral(u"la bibliothèque livrée avec le programme tient des composites du projet");
    const QString standardLayers = QStringLiteral(u"Couches = Béton armé 30 cm (la bibliothèque tenait\u00a0: ")
                                   + shippedLayers + u')';
    const QString plain = QStringLiteral(u"la bibliothèque livrée avec le programme tient des matériaux ou vitrages "
                                         u"du projet avec d'autres valeurs\u00a0; le calcul prend celles de la "
                                         u"bibliothèque\u00a0: «\u00a0")
                          + eps
                          + QStringLiteral(u"\u00a0»\u00a0: Couches = aucune (matériau homogène) (le fichier\u00a0: "
                                           u"Béton armé 2 cm)");
    const auto toldAndListed = [&](const QStringList& lines) {
        EXPECT_EQ(lines.filter(user).size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(standard).filter(standardLayers).size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(plain).size(), 1) << lines.join(u'\n').toStdString();
    };
    toldAndListed(Module().Warnings());
    toldAndListed(CheckList());
    EXPECT_TRUE(building->IsTreeModified());
    EXPECT_FALSE(Module().IsReadyForCalculation(false));
    // Told, the user's file keeps the user's layers until they are
    // confirmed; the shipped file is never written; the EPS stays plain.
    EXPECT_EQ(UserComposites(), userFile);
    EXPECT_EQ(testsupport::ReadBytes(File(QStringLiteral("MCT/compfile.cmt"))), shippedFile);
    const TMaterial* epsNow = library.FindMaterial(QLatin1String(kEps));
    ASSERT_NE(epsNow, nullptr);
    EXPECT_FALSE(epsNow->IsComposite());
    EXPECT_DOUBLE_EQ(epsNow->GetConductivity(), 0.031);

    // Saved and opened again, the mark is as it was and still listed.
    const QList<QStringList> mark = building->ImportChecks();
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    Module().CloseProject(false);
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_EQ(Module().ProjectBuilding()->ImportChecks(), mark);
    toldAndListed(CheckList());
}

// A project whose walls are built of composites nested four deep carries
// every material of them: an office whose library holds none of them opens
// it untold and calculates the walls as the office that saved it; the
// shipped library files stay byte for byte.
TEST_F(LibraryMarksTest, SavedProjectCarriesEveryMaterialAtAnyDepth)
{
    const char* const fibre = "{F1B2E000-0000-4000-8000-000000000001}";
    const char* const panel = "{F1B2E000-0000-4000-8000-000000000002}";
    const char* const lining = "{F1B2E000-0000-4000-8000-000000000003}";
    const char* const wall = "{F1B2E000-0000-4000-8000-000000000004}";
    const char* const plaster = "{B4D08F99-9F87-50F3-A6C1-AEBB8F9F678D}";
    const char* const brick = "{F33B6F06-8D2A-5DBE-A4E3-F6E937D7FFE7}";
    const char* const render = "{C7F6502C-9554-5A5E-8704-AA2AF28E38E1}";
    const QByteArray fibreBlock = QByteArray("  BEGIN ") + fibre
                                  + "\r\n    GroupName=_Nat_Ins\r\n    display-fr=Fibre de bois\r\n    IsComposite=0\r\n"
                                    "    Density=50\r\n    Conductivity=0.038\r\n    Spec_Heat=2100\r\n    Mu_Min=1\r\n"
                                    "    Mu_Max=2\r\n    Emissivity=0.9\r\n  END\r\n";
    QByteArray bytes = MaisonWithMaterials(
        fibreBlock + CompositeBlock(panel, "Panneau", fibre, "0.16")
        + CompositeBlock(lining, "Doublage", QByteArray(panel) + "," + render, "0.16,0.02")
        + CompositeBlock(wall, "Mur double", QByteArray(brick) + "," + lining, "0.175,0.18"));
    const QByteArray layers = QByteArray("U_Element_Type   = ") + plaster + "," + brick + "," + kEps + "," + render
                              + "\r\n      U_Element_Width  = 0.015,0.175,0.16,0.02\r\n";
    ASSERT_EQ(bytes.count(layers), 4);
    bytes.replace(layers, QByteArray("U_Element_Type   = ") + plaster + "," + wall
                              + "\r\n      U_Element_Width  = 0.015,0.355\r\n");
    const auto wallUs = [this] {
        std::vector<double> us;
        QList<TElement*> all;
        Module().ProjectBuilding()->CollectDescendants(all);
        for (TElement* e : all)
            if (auto* walls = dynamic_cast<TElemEnvWalls*>(e))
                us.push_back(walls->GetUValue());
        return us;
    };

    ASSERT_TRUE(Open(bytes));
    const std::vector<double> us = wallUs();
    ASSERT_EQ(us.size(), 4u);
    EXPECT_GT(us.front(), 0);
    const QString sent = File(QStringLiteral("Envoi.bld"));
    ASSERT_TRUE(Module().SaveProject(sent));
    Module().CloseProject(false);

    // The other office: a library of its own, without any of them.
    ASSERT_TRUE(QFile::remove(File(QStringLiteral("MCT/matcust.mt2"))));
    ASSERT_TRUE(QFile::remove(File(QStringLiteral("MCT/compcust.cmt"))));
    Restart();
    ASSERT_EQ(Module().Materials().FindMaterial(QLatin1String(fibre)), nullptr);
    const auto shipped = [this] {
        return testsupport::ReadBytes(File(QStringLiteral("MCT/matfile.mt2")))
               + testsupport::ReadBytes(File(QStringLiteral("MCT/compfile.cmt")));
    };
    const QByteArray shippedBefore = shipped();
    Module().OpenProject(sent, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_TRUE(WithoutEntriesEntered(Module().Warnings()).isEmpty()) << Module().Warnings().join(u'\n').toStdString();
    EXPECT_EQ(wallUs(), us);
    EXPECT_EQ(shipped(), shippedBefore);
}

// The opening and the check list name the same values: the value the file
// holds now, after a save wrote the library's and the library changed; an
// entry the library no longer holds keeps the name the file gave it and the
// caption of its value.
TEST_F(LibraryMarksTest, OpeningAndCheckListNameTheSameValues)
{
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    ASSERT_EQ(bytes.count("    Conductivity=0.031\r\n"), 1);
    bytes.replace("    Conductivity=0.031\r\n", "    Conductivity=0.038\r\n");
    ASSERT_TRUE(Open(bytes));
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    ASSERT_TRUE(testsupport::ReadBytes(file).contains("    Conductivity=0.031\r\n"));
    TMaterialList& library = Module().Materials();
    library.ChangeMaterial(library.FindMaterial(QLatin1String(kEps)), [](TMaterial& m) { m.Conductivity = 0.035; });

    Module().CloseProject(false);
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    const QString value = QStringLiteral(u"Conductivité [W/(m·K)] = 0.035 (le fichier\u00a0: 0.031)");
    EXPECT_EQ(Module().Warnings().filter(value).size(), 1) << Module().Warnings().join(u'\n').toStdString();
    EXPECT_EQ(CheckList().filter(value).size(), 1) << CheckList().join(u'\n').toStdString();

    library.Delete(library.IndexOf(library.FindMaterial(QLatin1String(kEps))));
    EXPECT_EQ(CheckList().filter(QStringLiteral(u"«\u00a0Polystyrène expansé graphité (EPS gris)\u00a0»\u00a0: "
                                                u"Conductivité [W/(m·K)] = 0.035 (le fichier\u00a0: 0.031)"))
                  .size(),
              1)
        << CheckList().join(u'\n').toStdString();

    // A mark of the earlier form (kind, identity, key, the file's value, the
    // library's) reads as a library copy, and is written in the new form; its
    // line names the value the library holds now, which the calculation takes.
    TElement* building = Module().ProjectBuilding();
    building->SetImportCheck({});
    building->AddImportCheckText(TElement::ImportCheckText(
        {"LibraryCopy", "Material", QLatin1String(kConcrete), "Density", "2500", "2300"}));
    EXPECT_EQ(building->ImportChecks(),
              QList<QStringList>({{"LibraryCopy", "Copy", "Material", QLatin1String(kConcrete), "", "", "Density",
                                   "2500", "2300"}}));
    EXPECT_EQ(CheckList().filter(QStringLiteral(u"«\u00a0Béton armé\u00a0»\u00a0: Masse volumique [kg/m³] = 2400 "
                                                u"(le fichier\u00a0: 2500)"))
                  .size(),
              1)
        << CheckList().join(u'\n').toStdString();
}

// An entry the file gives without a name is told at opening by the name the
// check list gives it: the library's, else its identity. The project file
// of the fuzzing reproducers holds the shipped EPS with a value cut by a NUL.
TEST_F(LibraryMarksTest, AnEntryWithoutANameIsToldByOneName)
{
    const QByteArray glazings = "FILE_VERSION=2\r\nBEGIN GLAZINGS\r\n"
                                "  BEGIN {433E0CD6-4041-405F-A778-90076EC7A0DB}\r\n    Kie=abc\r\n"
                                "    Gg=0.57\r\n    Gp=0.63\r\n    TLum=0.8\r\n  END\r\n"
                                "  BEGIN {7E57C0DE-0000-4000-8000-00000000B1A5}\r\n    Kie=abc\r\n"
                                "    Gg=0.57\r\n    Gp=0.63\r\n    TLum=0.8\r\n  END\r\n"
                                "END\r\nBEGIN BUILDING\r\n  Name = P\r\nEND\r\n";
    const struct {
        const char* project;
        QByteArray bytes;
        const char16_t* name;
    } cases[] = {
        {"the shipped EPS",
         testsupport::ReadBytes(
             testsupport::SourcePath(QStringLiteral("tests/fuzz/reproducers/project/library-value-with-nul.bld"))),
         u"Polystyrène expansé graphité (EPS gris)"},
        {"the shipped glazing", glazings, u"Double vitrage isolant basse émissivité, argon (4-16-4)"},
        {"a glazing new to the library", glazings, u"{7E57C0DE-0000-4000-8000-00000000B1A5}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        ASSERT_TRUE(Open(c.bytes));
        const QString named = QStringLiteral(u"«\u00a0") + QString::fromUtf16(c.name) + QStringLiteral(u"\u00a0»\u00a0: ");
        const QStringList warnings = Module().Warnings();
        EXPECT_EQ(warnings.filter(named + QStringLiteral("la valeur")).size(), 1) << warnings.join(u'\n').toStdString();
        EXPECT_EQ(CheckList().filter(named).size(), 1) << CheckList().join(u'\n').toStdString();
        EXPECT_TRUE(warnings.filter(QStringLiteral(u"«\u00a0\u00a0»")).isEmpty()) << warnings.join(u'\n').toStdString();
    }
}

namespace {
const char* const kWall = "{7E57C0DE-0000-4000-8000-0000000C0A11}";
const QString kEpsFr = QStringLiteral("Polystyrène expansé graphité (EPS gris)");

// The sample with its walls' EPS given as a composite of the project.
QByteArray MaisonWithWall(const QByteArray& ids, const QByteArray& thicknesses)
{
    QByteArray bytes = MaisonWithMaterials(CompositeBlock(kWall, "Mur EPS", ids, thicknesses));
    const QByteArray eps = QByteArray(",") + kEps + ",{C7F6502C";
    EXPECT_EQ(bytes.count(eps), 4);
    bytes.replace(eps, QByteArray(",") + kWall + ",{C7F6502C");
    return bytes;
}
} // namespace

// A composite's layers that do not read whole (a thickness that is a word,
// a decimal comma read as two thicknesses, a layer without thickness, a
// material no library gives) are told at every opening alike: the file's
// texts, the layers used, the layer that could not be taken and where; the
// line waits on the check list. Saved unseen, the file keeps its texts;
// their Confirm is refused, and the texts stay. The user's and the shipped
// library files stay byte for byte as they were.
TEST_F(LibraryMarksTest, CompositeLayersThatDoNotReadAreToldAtEveryOpening)
{
    const QByteArray bad = "{0BADF00D-0000-4000-8000-000000000000}";
    struct Case {
        QByteArray ids;
        QByteArray thicknesses;
        QString used;       // the layers the program takes
        QString notTaken;   // the words on the layer it cannot take
    } cases[] = {
        {kEps, "abc", kEpsFr + " 0 cm", ""},
        {kEps, "0,16", kEpsFr + " 0 cm", ""},
        {QByteArray(kConcrete) + "," + kEps, "0.02", QStringLiteral("Béton armé 2 cm + ") + kEpsFr + " 0 cm", ""},
        {QByteArray(kEps) + "," + bad, "0.16,0.05", kEpsFr + " 16 cm",
         QStringLiteral(u"\u00a0; couches qui ne peuvent être prises\u00a0: «\u00a0") + QLatin1String(bad)
             + QStringLiteral(u"\u00a0» 5 cm")},
    };
    const QStringList libraryFiles{"MCT/matcust.mt2", "MCT/compcust.cmt", "MCT/matfile.mt2", "MCT/compfile.cmt"};
    const auto libraryBytes = [&] {
        QList<QByteArray> bytes;
        for (const QString& f : libraryFiles)
            bytes.append(testsupport::ReadBytes(File(f)));
        return bytes;
    };
    Restart();
    const QList<QByteArray> startLibraries = libraryBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.ids + " / " + c.thicknesses).toStdString());
        // Each case starts from the user's files as they were.
        // (a user's file a start did not need is not there).
        for (qsizetype i = 0; i < libraryFiles.size(); ++i) {
            if (startLibraries.at(i).isNull())
                QFile::remove(File(libraryFiles.at(i)));
            else
                ASSERT_TRUE(testsupport::WriteBytes(File(libraryFiles.at(i)), startLibraries.at(i)));
        }
        Restart();
        const QList<QByteArray> libraries = libraryBytes();
        const QByteArray bytes = MaisonWithWall(c.ids, c.thicknesses);
        const QString texts = QStringLiteral(u"UqNameList = «\u00a0") + QLatin1String(c.ids)
                              + QStringLiteral(u"\u00a0», Thickness = «\u00a0") + QLatin1String(c.thicknesses)
                              + QStringLiteral(u"\u00a0»");
        const QString told = QStringLiteral(u"«\u00a0Mur EPS\u00a0»\u00a0: les couches du fichier (") + texts
                             + QStringLiteral(u") ne se lisent pas entières") + c.notTaken
                             + QStringLiteral(u"\u00a0; le programme prend à leur place\u00a0: ") + c.used + " (";
        const QString listed = QStringLiteral(u"«\u00a0Mur EPS\u00a0»\u00a0: Couches = ") + c.used
                               + QStringLiteral(u" (le fichier\u00a0: ") + texts + c.notTaken + u')';
        // Where the file gives the texts at fault.
        const QByteArray at = c.notTaken.isEmpty() ? "    Thickness=" + c.thicknesses : "    UqNameList=" + c.ids;
        const auto lineIn = [&at](const QByteArray& file) {
            return static_cast<int>(file.left(file.indexOf(at + "\r\n")).count("\r\n")) + 1;
        };
        int line = lineIn(bytes);
        const auto toldAlike = [&](const char* when) {
            SCOPED_TRACE(when);
            TdmHelvora& dm = Module();
            ASSERT_NE(dm.ProjectBuilding(), nullptr);
            const QStringList warnings = dm.Warnings().filter(told);
            EXPECT_EQ(warnings.size(), 1) << dm.Warnings().join(u'\n').toStdString();
            EXPECT_TRUE(warnings.value(0).endsWith(QStringLiteral("ligne %1)").arg(line)))
                << dm.Warnings().join(u'\n').toStdString();
            EXPECT_EQ(CheckList().filter(listed).size(), 1) << CheckList().join(u'\n').toStdString();
            EXPECT_FALSE(dm.IsReadyForCalculation(false));
            EXPECT_TRUE(dm.ProjectBuilding()->IsTreeModified());
            EXPECT_EQ(libraryBytes(), libraries);
        };
        ASSERT_TRUE(Open(bytes));
        toldAlike("first opening");
        ASSERT_TRUE(Open(bytes));
        toldAlike("again in the same run");
        Restart();
        ASSERT_TRUE(Open(bytes));
        toldAlike("after a restart");

        // Saved unseen, the file keeps its texts.
        const QString file = File(QStringLiteral("Projet.bld"));
        ASSERT_TRUE(Module().SaveProject(file));
        EXPECT_TRUE(testsupport::ReadBytes(file).contains("    UqNameList=" + c.ids + "\r\n    Thickness="
                                                           + c.thicknesses + "\r\n"));
        line = lineIn(testsupport::ReadBytes(file));
        Module().CloseProject(false);
        Module().OpenProject(file, 0);
        toldAlike("saved and opened again");

        // Seen and confirmed: refused with its reason, as the layers put in
        // place are never the user's; the file keeps its texts, and nothing
        // of the composite enters the user's files.
        port.errors.clear();
        Module().ProjectBuilding()->ConfirmImportCheck();
        EXPECT_EQ(port.errors.size(), 1);
        ASSERT_TRUE(Module().SaveProject(file));
        EXPECT_TRUE(testsupport::ReadBytes(file).contains("    UqNameList=" + c.ids + "\r\n    Thickness="
                                                          + c.thicknesses + "\r\n"));
        line = lineIn(testsupport::ReadBytes(file));
        Module().CloseProject(false);
        Module().OpenProject(file, 0);
        toldAlike("confirmed, saved and opened again");
    }
}

// A composite of the user's library that a project gives with a layer no
// library holds keeps its layers: the message gives the layers used and
// names the one that could not be taken; the user's file is left as it was,
// and the line waits until the composite is corrected.
TEST_F(LibraryMarksTest, CompositeMessageNamesTheLayersUsed)
{
    const QByteArray ids = QByteArray(kConcrete) + "," + kEps;
    ASSERT_TRUE(Open(MaisonWithWall(ids, "0.2,0.16")));
    EXPECT_TRUE(WithoutEntriesEntered(Module().Warnings()).isEmpty()) << Module().Warnings().join(u'\n').toStdString();
    Restart();
    const QByteArray userFile = UserComposites();
    ASSERT_TRUE(userFile.contains(QByteArray(kWall).mid(1, 8)));

    const QByteArray bad = "{0BADF00D-0000-4000-8000-000000000000}";
    ASSERT_TRUE(Open(MaisonWithWall(QByteArray(kConcrete) + "," + bad + "," + kEps, "0.2,0.05,0.16")));
    const QString used = QStringLiteral(u"«\u00a0Mur EPS\u00a0»\u00a0: Couches = Béton armé 20 cm + ") + kEpsFr
                         + QStringLiteral(u" 16 cm (le fichier\u00a0: UqNameList = «\u00a0") + QLatin1String(kConcrete)
                         + u',' + QLatin1String(bad) + u',' + QLatin1String(kEps)
                         + QStringLiteral(u"\u00a0», Thickness = «\u00a00.2,0.05,0.16\u00a0»\u00a0; couches qui ne "
                                          u"peuvent être prises\u00a0: «\u00a0")
                         + QLatin1String(bad) + QStringLiteral(u"\u00a0» 5 cm)");
    EXPECT_EQ(CheckList().filter(used).size(), 1) << CheckList().join(u'\n').toStdString();
    EXPECT_TRUE(CheckList().filter(QLatin1String(bad) + QStringLiteral(" 5 cm +")).isEmpty())
        << CheckList().join(u'\n').toStdString();
    TMaterialList& library = Module().Materials();
    TMaterial* wall = library.FindMaterial(QLatin1String(kWall));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Layers().size(), 2u);
    EXPECT_EQ(UserComposites(), userFile);

    // Corrected in the library, the line goes.
    library.ChangeMaterial(wall, [](TMaterial& m) { m.Layers().back().Thickness = 0.2; });
    EXPECT_TRUE(CheckList().filter(QStringLiteral("Mur EPS")).isEmpty()) << CheckList().join(u'\n').toStdString();
}

// A composite's layers are named in the reader's language, as the reader's
// composite window shows them, also by a mark the file carries from an
// opening in another language.
TEST_F(LibraryMarksTest, LayersAreNamedInTheReadersLanguage)
{
    const QByteArray ids = QByteArray(kConcrete) + "," + kEps;
    ASSERT_TRUE(Open(MaisonWithWall(ids, "0.2,0.16")));
    Restart();
    ASSERT_TRUE(Open(MaisonWithWall(ids, "0.2,0.3")));
    const QString french = QStringLiteral(u"«\u00a0Mur EPS\u00a0»\u00a0: Couches = Béton armé 20 cm + ") + kEpsFr
                           + QStringLiteral(u" 30 cm (la bibliothèque tenait\u00a0: Béton armé 20 cm + ") + kEpsFr
                           + QStringLiteral(" 16 cm)");
    EXPECT_EQ(Module().Warnings().filter(french).size(), 1) << Module().Warnings().join(u'\n').toStdString();
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(Module().SaveProject(file));

    const QString german = QStringLiteral(u"\u201eMur EPS\u201c: Schichten = Stahlbeton 20 cm + Polystyrol grau mit "
                                          u"Graphit (EPS) 30 cm (die Bibliothek führte: Stahlbeton 20 cm + "
                                          u"Polystyrol grau mit Graphit (EPS) 16 cm)");
    Module().Translator().SetLanguage(1);
    EXPECT_EQ(CheckList().filter(german).size(), 1) << CheckList().join(u'\n').toStdString();
    Restart();
    Module().Translator().SetLanguage(1);
    Module().OpenProject(file, 0);
    ASSERT_NE(Module().ProjectBuilding(), nullptr);
    EXPECT_EQ(CheckList().filter(german).size(), 1) << CheckList().join(u'\n').toStdString();
    Module().Translator().SetLanguage(0);
}

// A project that fails to open, or to merge, leaves the user's library as it
// was, in the run, in its files and after a restart, whatever its blocks
// brought before the damage; the message names the file and the line.
TEST_F(LibraryMarksTest, ProjectThatFailsLeavesTheLibraryAsItWas)
{
    const char* const material = "{0E5A7C31-1D2B-4C7E-9A55-3B8F60D1C2A4}";
    const char* const glazing = "{7B1E0F42-5C3D-4A6B-8E9F-1A2B3C4D5E6F}";
    QByteArray bytes = MaisonWithMaterials(QByteArray("  BEGIN ") + material
                                           + "\r\n    GroupName=_Essai\r\n    display-fr=Matériau d'essai\r\n"
                                             "    IsComposite=0\r\n    Density=1000\r\n    Conductivity=0.5\r\n  END\r\n");
    bytes.replace("BEGIN GLAZINGS\r\n", QByteArray("BEGIN GLAZINGS\r\n  BEGIN ") + glazing
                                            + "\r\n    display-fr=Vitrage d'essai\r\n    Gg=0.5\r\n    Gp=0.6\r\n"
                                              "    Kie=1.2\r\n    TLum=0.7\r\n    Type=1\r\n    SrcType=2\r\n"
                                              "    idNorme=1\r\n  END\r\n");
    // The END of the materials taken away: the weather block reads as a
    // material until the building's lines cannot.
    const qsizetype end = bytes.indexOf("END\r\nBEGIN METEO\r\n");
    ASSERT_GT(end, 0);
    bytes.remove(end, 5);

    const QStringList libraryFiles{"MCT/matcust.mt2", "MCT/compcust.cmt", "MCT/matfile.mt2",
                                   "MCT/compfile.cmt", "GLZ/customs.GL3"};
    const auto libraryBytes = [&] {
        QList<QByteArray> read;
        for (const QString& f : libraryFiles)
            read.append(testsupport::ReadBytes(File(f)));
        return read;
    };
    const QList<QByteArray> libraries = libraryBytes();
    const auto asItWas = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(libraryBytes(), libraries);
        TdmHelvora& dm = Module();
        EXPECT_EQ(dm.Materials().FindMaterial(QStringLiteral("METEO")), nullptr);
        EXPECT_EQ(dm.Materials().FindMaterial(QLatin1String(material)), nullptr);
        EXPECT_EQ(dm.Glazings().FindGlazing(QLatin1String(glazing)), nullptr);
    };
    const QString file = File(QStringLiteral("Projet.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
    const auto failsNamingThePlace = [&](const std::function<void()>& read) {
        try {
            read();
            ADD_FAILURE() << "the damaged project was read";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("ligne "))) << e.message().toStdString();
        }
    };

    failsNamingThePlace([&] { Module().OpenProject(file, 0); });
    EXPECT_EQ(Module().Building(), nullptr);
    asItWas("opening failed");

    // Merged into the sample: the open project and the library are kept.
    ASSERT_TRUE(Open(testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld"))),
                     QStringLiteral("Maison.bld")));
    const qsizetype children = Module().Building()->Children().size();
    failsNamingThePlace([&] { Module().ImportZones(file); });
    ASSERT_NE(Module().Building(), nullptr);
    EXPECT_EQ(Module().Building()->Children().size(), children);
    asItWas("merge failed");

    Restart();
    asItWas("after a restart");
}
