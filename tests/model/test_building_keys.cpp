// The building's keys: the block it writes, reading it back (keys in any
// ASCII case, legacy keys), the setter and getter rules, copying.
#include "uElemBuilding.h"

#include "TestSupport.h"
#include "uCodepage.h"
#include "uCoreServices.h"
#include "uElementFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using testsupport::ReadBytes;
using testsupport::SourcePath;

namespace {

// Each test gets a fresh core services object and a fresh registration of the building class, and
// TearDown puts back whatever was there before, so no test sees another test's global state.
class BuildingKeys : public ::testing::Test {
protected:
    // The previous core and class are saved before they are replaced, so TearDown can restore
    // them. The building named "Projet" is created last, once its core and class are in place.
    void SetUp() override
    {
        m_previousCore = Core();
        core = std::make_unique<TCoreServices>();
        SetCore(core.get());
        m_previousClass = RegisterElementClass(&TElemBuilding::StaticClass());
        building.reset(TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Projet")));
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the building is destroyed before its class
        // registration and its core are taken away.
        building.reset();
        SetKindClass(eltElemBuilding, m_previousClass);
        core.reset();
        SetCore(m_previousCore);
    }

    // The key lines of a block written by WriteProperties.
    static QStringList KeyLines(TElemBuilding& b)
    {
        // The two-space indent is part of each written line, so the golden file and every
        // comparison of lines below include it.
        TBlockWriter w;
        b.WriteProperties(QStringLiteral("  "), w);
        return w.Lines();
    }

    // A building read from key lines, as the project reader hands them over.
    static std::unique_ptr<TElemBuilding> Read(const QStringList& keyLines)
    {
        // The key lines are wrapped in a Name line and an END line so the reader gets a complete
        // block. The static_cast relies on CreateFromFile building an instance of the class it is
        // given.
        QStringList lines{QStringLiteral("  Name             = Lu")};
        lines += keyLines;
        lines += QStringLiteral("END");
        TBlockReader reader(lines, 2, QStringLiteral("test.bld"));
        return std::unique_ptr<TElemBuilding>(static_cast<TElemBuilding*>(
            TElement::CreateFromFile(TElemBuilding::StaticClass(), nullptr, reader, nullptr)));
    }

    // Gives every key a value that differs from its default (texts with
    // characters that the block escapes).
    static void SetOwnValues(TElemBuilding& b)
    {
        // Each value depends on the key index i, so no two keys share a value and a key read into
        // the wrong slot shows up. The texts add é, a comma, a semicolon, a percent sign, a tab
        // and a quote. Array keys get {1.5, i, -2}.
        for (int i = 0; i < b.PropertyCount(); ++i) {
            switch (b.PropertyInfo(i).Kind) {
            case pkText: b.SetValue(i, QStringLiteral("v%1 é,;%\t\"").arg(i), false, false, false); break;
            case pkInt: b.SetValue(i, 100 + i, false, false, false); break;
            case pkReal: b.SetValue(i, i + 0.25, false, false, false); break;
            default: b.SetValue(i, RealArray({1.5, double(i), -2}), false, false, false); break;
            }
        }
    }

    // The count is asserted first so the loop never indexes past the shorter building. Every cell
    // of the actual building must hold its own value, not an inherited one.
    static void ExpectSameCells(const TElemBuilding& expected, const TElemBuilding& actual)
    {
        ASSERT_EQ(expected.PropertyCount(), actual.PropertyCount());
        for (int i = 0; i < expected.PropertyCount(); ++i) {
            SCOPED_TRACE(expected.PropertyInfo(i).Key.toStdString());
            EXPECT_TRUE(expected.Cell(i).Value == actual.Cell(i).Value);
            EXPECT_FALSE(actual.Cell(i).Inherited);
        }
    }

    std::unique_ptr<TCoreServices> core;
    std::unique_ptr<TElemBuilding> building;

private:
    // Globals found before SetUp ran, put back by TearDown.
    TCoreServices* m_previousCore = nullptr;
    const TElementClass* m_previousClass = nullptr;
};

// The 187-line count is checked before the content, so a truncated or wrong data file fails
// plainly. The block is then read back and written again, and it must come out the same, which
// shows that writing and reading agree on every default.
TEST_F(BuildingKeys, NewBuildingWritesTheGoldenBlockAndReadsItBackEqual)
{
    QStringList golden;
    ASSERT_TRUE(ReadCp1252Lines(SourcePath(QStringLiteral("tests/model/data/building_defaults.txt")),
                                golden));
    ASSERT_EQ(golden.size(), 187);
    EXPECT_EQ(KeyLines(*building), golden);

    const auto read = Read(golden);
    ExpectSameCells(*building, *read);
    EXPECT_EQ(KeyLines(*read), golden);
    EXPECT_EQ(read->GetStation(), QStringLiteral("Lausanne"));
    EXPECT_EQ(read->GetUNIComune(), QString());   // no municipality until one is chosen
    EXPECT_DOUBLE_EQ(read->GetF_Utile(), 0.8);
    EXPECT_EQ(read->GetMinergiePWetter().count(), 12);
}

// Each expected byte string is a whole line framed by line breaks, so the padding of the key
// column and the empty value are checked along with the single-byte encoding of the key.
TEST_F(BuildingKeys, TwoKeysAreWrittenAsSingleWindows1252Bytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.bld"));
    TBlockWriter w;
    building->WriteProperties(QStringLiteral("  "), w);
    ASSERT_TRUE(w.SaveToFile(file));
    const QByteArray bytes = ReadBytes(file);
    EXPECT_TRUE(bytes.contains(QByteArray("\r\n  Localit\xE9         = \r\n")));
    EXPECT_TRUE(bytes.contains(QByteArray("\r\n  N\xB0 Permis        = \r\n")));
}

// Writing and reading must also agree on values that are not the defaults, escaped characters
// included. A second write must give the same lines as the first.
TEST_F(BuildingKeys, EveryKeyRoundTripsItsOwnValue)
{
    SetOwnValues(*building);
    const QStringList written = KeyLines(*building);
    const auto read = Read(written);
    ExpectSameCells(*building, *read);
    EXPECT_EQ(KeyLines(*read), written);
}

// For each row, taken means ReadProperty returns true and ValueToText of the given index gives
// back the exact text. A row that is not taken must leave the block equal to that of the untouched
// fixture building, so a rejected key changes nothing. Each row uses a new building so rows cannot
// affect each other.
TEST_F(BuildingKeys, KeysMatchWithoutRegardToAsciiCase)
{
    struct Row {
        const char16_t* key;
        const char16_t* value;
        bool taken;
        int index;
    };
    const Row rows[] = {
        {u"Station", u"Sion", true, TElemBuilding::piStation},
        {u"STATION", u"Sion", true, TElemBuilding::piStation},
        {u"station", u"Sion", true, TElemBuilding::piStation},
        {u"f_UTILE", u"0.5", true, TElemBuilding::piF_Utile},
        {u"LOCALITé", u"Rue du Lac", true, TElemBuilding::piLocalite},
        {u"n° PERMIS", u"A-12", true, TElemBuilding::piN_Permis},
        {u"uniPIANTE", u"3", true, TElemBuilding::piUniPiante},
        // Only ASCII letters fold: an upper-case É is another key.
        {u"LOCALITÉ", u"x", false, -1},
        // Read by nobody: the header key and keys of other versions.
        {u"File", u"C:/projets/a.bld", false, -1},
        {u"SomeNewerKey", u"1", false, -1},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromUtf16(row.key);
        SCOPED_TRACE(key.toStdString());
        std::unique_ptr<TElemBuilding> b(TElement::Create<TElemBuilding>(nullptr, QString()));
        EXPECT_EQ(b->ReadProperty(key, QString::fromUtf16(row.value)), row.taken);
        if (row.taken)
            EXPECT_EQ(b->ValueToText(row.index), QString::fromUtf16(row.value));
        else
            EXPECT_EQ(KeyLines(*b), KeyLines(*building));
    }
}

// Per the table, default_norm and type_ctrl together set CalcType whatever their order. For
// example, norm 0 with ctrl 3 gives 3, norm 1 with ctrl 3 gives 4, norm 2 with ctrl 3 gives 5, and
// norm 9 with ctrl 1 gives 0. With ctrl 7 and norm 0, an earlier NormForCalculus of 6 is replaced
// by 0. Upper-case legacy keys count too.
TEST_F(BuildingKeys, LegacyNormKeysGiveTheCalculationTypeInEitherOrder)
{
    struct Row {
        QStringList lines;
        int calcType;
    };
    const QString norm = QStringLiteral("default_norm = %1");
    const QString ctrl = QStringLiteral("type_ctrl = %1");
    const Row rows[] = {
        {{ctrl.arg(2), norm.arg(0)}, 2},
        {{norm.arg(0), ctrl.arg(3)}, 3},
        {{norm.arg(0), ctrl.arg(0)}, 0},
        {{QStringLiteral("NormForCalculus = 6"), norm.arg(0), ctrl.arg(7)}, 0},
        {{norm.arg(1), ctrl.arg(3)}, 4},
        {{ctrl.arg(3), norm.arg(2)}, 5},
        {{norm.arg(9), ctrl.arg(1)}, 0},
        {{norm.arg(QStringLiteral("x")), ctrl.arg(1)}, 1},      // not a number: 0
        {{QStringLiteral("NormForCalculus = 6"), norm.arg(1), ctrl.arg(-1)}, 6},   // -1: not read
        {{ctrl.arg(-1), norm.arg(1), ctrl.arg(3)}, 4},
        {{norm.arg(1), ctrl.arg(0), norm.arg(2)}, 5},          // a repeated line derives again
        {{QStringLiteral("NormForCalculus = 6"), norm.arg(1)}, 6},   // one key alone: no change
        {{QStringLiteral("NormForCalculus = 6"), ctrl.arg(2)}, 6},
        {{QStringLiteral("DEFAULT_NORM = 1"), QStringLiteral("Type_Ctrl = 0")}, 4},
    };
    // Each row is read into a new building, so rows do not carry state over.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(Read(row.lines)->CalcType(), row.calcType);
    }
}

// The legacy periode key gives the first and last heating months. With a single number, the last
// month reads 12.
TEST_F(BuildingKeys, LegacyPeriodSetsTheHeatingMonths)
{
    const auto b = Read({QStringLiteral("periode = 10, 4")});
    EXPECT_EQ(b->Getperiod_First_Month(), 10);
    EXPECT_EQ(b->Getperiod_Last_Month(), 4);
    EXPECT_EQ(Read({QStringLiteral("periode = 9")})->Getperiod_Last_Month(), 12);
}

// Setters keep what they are given, even text that is not a number. The getters turn a bad or null
// value into a default: "abc" gives an altitude of 500, a null F_Utile gives 0.8, a null station
// gives an empty text, inheriting with no model gives 0, and 2.6 reads as 3. The calls passing
// false as the third flag leave Modified false.
TEST_F(BuildingKeys, SettersStoreUnchangedAndGettersFallBackToTheDefault)
{
    building->SetAltitude(QStringLiteral("abc"), false, false, false);
    building->SetF_Utile(Variant::Null(), false, false, false);
    building->SetStation(Variant::Null(), false, false, false);
    building->SetNormForCalculus(5, true, false, false);   // inherit without a model
    building->SetCat_Trv(2.6, false, false, false);
    EXPECT_DOUBLE_EQ(building->GetAltitude(), 500);
    EXPECT_DOUBLE_EQ(building->GetF_Utile(), 0.8);
    EXPECT_EQ(building->GetStation(), QString());
    EXPECT_EQ(building->GetNormForCalculus(), 0);
    EXPECT_EQ(building->GetCat_Trv(), 3);
    EXPECT_FALSE(building->Modified());

    // Passing true as the third flag is what sets Modified.
    building->SetCommentText(QStringLiteral("note"), false, true, false);
    EXPECT_TRUE(building->Modified());
    EXPECT_EQ(building->GetCommentText(), QStringLiteral("note"));
}

// The header is the single File line, which takes its value from the core's project file name,
// with the same indent and key column as the property lines.
TEST_F(BuildingKeys, HeaderWritesTheProjectFileName)
{
    core->SetProjectFileName(QStringLiteral("C:/projets/villa.bld"));
    TBlockWriter w;
    building->WriteHeader(QStringLiteral("  "), w);
    EXPECT_EQ(w.Lines(), QStringList{QStringLiteral("  File             = C:/projets/villa.bld")});
}

// A copy used to carry only 63 keys: a duplicated or model-made building lost
// the others (address, rotation, the Ticino and Italian forms).
TEST_F(BuildingKeys, CopyCarriesEveryKeyAsAnOwnValue)
{
    SetOwnValues(*building);
    std::unique_ptr<TElemBuilding> copy(TElement::Create<TElemBuilding>(nullptr, QString()));
    building->CopyPropertiesTo(copy.get());
    ExpectSameCells(*building, *copy);
    EXPECT_EQ(copy->GetAdresse(), building->GetAdresse());
    EXPECT_NE(copy->GetRotation(), 0.0);
    EXPECT_DOUBLE_EQ(copy->GetRotation(), building->GetRotation());

    std::unique_ptr<TElement> other(TElement::Create(TElement::StaticClass(), nullptr, QString()));
    EXPECT_THROW(building->CopyPropertiesTo(other.get()), EConvertError);
}

// A building attached to a model reads the model's values live, and an inherited value shows as
// "." in text. On detach, it keeps the values it had inherited as well as its own altitude, even
// after the model is destroyed.
TEST_F(BuildingKeys, ModelValuesAreInheritedAndKeptWhenDetached)
{
    std::unique_ptr<TElemBuilding> model(TElement::CreateModel<TElemBuilding>(QStringLiteral("Modèle")));
    model->SetStation(QStringLiteral("Sion"), false, false, false);
    model->SetAdresse(QStringLiteral("Rue 1"), false, false, false);
    model->SetRotation(15.0, false, false, false);
    model->SetUNIComune(QStringLiteral("ROMA"), false, false, false);
    ASSERT_TRUE(building->AttachToModel(model.get()));
    building->SetAltitude(800.0, false, false, false);

    EXPECT_EQ(building->GetStation(), QStringLiteral("Sion"));
    EXPECT_EQ(building->ValueToText(TElemBuilding::piStation), QStringLiteral("."));
    model->SetStation(QStringLiteral("Davos"), false, false, false);
    EXPECT_EQ(building->GetStation(), QStringLiteral("Davos"));

    building->DetachFromModel();
    model.reset();
    EXPECT_EQ(building->GetStation(), QStringLiteral("Davos"));
    EXPECT_EQ(building->GetAdresse(), QStringLiteral("Rue 1"));
    EXPECT_DOUBLE_EQ(building->GetRotation(), 15.0);
    EXPECT_EQ(building->GetUNIComune(), QStringLiteral("ROMA"));
    EXPECT_DOUBLE_EQ(building->GetAltitude(), 800.0);
}

} // namespace
