// The Ticino declaration and the eastern cantons' annex G sheets of a new
// project: each column against the building data it shows.
#include "../shell/ShellFixture.h"

#include "reports/udmCantonModuleG.h"
#include "reports/udmTessin.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"

namespace {

// Every test starts from a new, empty project whose building is fetched here; SetNormForCalculus
// is called with 1 and three false flags before any sheet reads the building.
class CantonSheetTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run before NewProject so that Module() is ready; an ASSERT inside
        // SetUp returns from SetUp only, but the failure still stops the test body.
        ShellTest::SetUp();
        Module().NewProject();
        building = Module().ProjectBuilding();
        ASSERT_NE(building, nullptr);
        building->SetNormForCalculus(1, false, false, false);
    }

    // Looks up a building property by its name and writes the value. An unknown key fails the test
    // and names the key, but the ASSERT only returns from this helper, so the caller keeps
    // running.
    void Set(const char* key, const Variant& value)
    {
        const int index = building->PropertyIndex(QLatin1String(key));
        ASSERT_GE(index, 0) << key;
        building->SetValue(index, value, false, false, false);
    }

    // Creates a heated zone under the project building with the given Cat_Building value; the
    // sheets read the zone through building->HeatedZones().
    TElemZoneHeated* AddZone(const QString& name, int category)
    {
        auto* zone = TElement::Create<TElemZoneHeated>(building, name);
        zone->SetCat_Building(Variant(category), false, false, false);
        return zone;
    }

    TElemBuilding* building = nullptr;
};

}  // namespace

TEST_F(CantonSheetTest, ModulesNeedAnOpenProject)
{
    // With the project closed, constructing either sheet must throw EHelvora whose message names
    // the module; FAIL is reached only if the constructor returns normally.
    Module().CloseProject(false);
    try {
        TdmTessin sheet(Module());
        FAIL() << "created without a project";
    } catch (const EHelvora& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid use of udmTessin"));
    }
    try {
        TdmCantonModuleG sheet(Module());
        FAIL() << "created without a project";
    } catch (const EHelvora& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid use of udmCantonModuleG"));
    }
}

// The categories of the zones, each followed by the separator; the kind of
// works; the requirement chosen among a to h.
TEST_F(CantonSheetTest, TicinoCategoriesWorksAndRequirement)
{
    // The categories 1, 3, 3 are expected as "1 - 3 - 3 - ": each zone in creation order,
    // duplicates kept, and a trailing separator after the last one.
    AddZone(QStringLiteral("Appartamenti"), 1);
    AddZone(QStringLiteral("Uffici"), 3);
    AddZone(QStringLiteral("Archivio"), 3);
    // Cat_Trv 1 checks bNouveau and clears bTrafor.
    Set("Cat_Trv", Variant(1));
    // TI_Esigenze 4 picks the fourth requirement: index 3 of the list below, the column spelled
    // "cD".
    Set("TI_Esigenze", Variant(4));
    Set("Altitude", Variant(273.0));

    TdmTessin ticino(Module());
    TMemTable& t = ticino.Table();
    // The upper-case name resolves to the same table object, while a name no sheet of this module
    // owns throws.
    EXPECT_EQ(t.fieldCount(), 62);
    EXPECT_EQ(&ticino.Table(QStringLiteral("KBMTESSINSHEET")), &t);
    EXPECT_THROW(ticino.Table(QStringLiteral("kbmItalie")), EHelvora);
    // Construction alone adds no row; only FillSheet does.
    EXPECT_EQ(t.rowCount(), 0);

    ticino.FillSheet(building->HeatedZones());
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.asText(0, "sCatEdificio"), QStringLiteral("1 - 3 - 3 - "));
    EXPECT_TRUE(t.asBool(0, "bNouveau"));
    EXPECT_FALSE(t.asBool(0, "bTrafor"));
    EXPECT_EQ(t.asFloat(0, "fAltitude"), 273);
    const char* const requirements[8] = {"bA", "bB", "bC", "cD", "bE", "bF", "bG", "bH"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t.asBool(0, requirements[i]), i == 3) << requirements[i];

    // Any other kind of works is a transformation; no requirement chosen.
    Set("Cat_Trv", Variant(3));
    Set("TI_Esigenze", Variant(0));
    // Without ClearTables the second FillSheet would be checked against a table that may still
    // hold the first row; an empty zone list gives an empty category text.
    ticino.ClearTables();
    ticino.FillSheet({});
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_FALSE(t.asBool(0, "bNouveau"));
    EXPECT_TRUE(t.asBool(0, "bTrafor"));
    EXPECT_EQ(t.asText(0, "sCatEdificio"), QString());
    for (const char* column : requirements)
        EXPECT_FALSE(t.asBool(0, column)) << column;
}

// Every column that shows a Ticino property: a box is checked for the value 1
// only; figures and texts as entered.
TEST_F(CantonSheetTest, TicinoColumnsShowTheirProperty)
{
    // Pairs a sheet column with the building property it shows; the three lists are filled and
    // checked with the same index order.
    struct TCase { const char* column; const char* key; };
    const TCase boxes[] = {
        {"bMinergie", "TI_MinergieBox"}, {"bart6", "TI_Art6Box"},   {"bArt7", "TI_Art7Box"},
        {"bArt8", "TI_Art8Box"},         {"bE1", "TI_E1Box"},       {"bE2", "TI_E2Box"},
        {"bE3", "TI_E3Box"},             {"bE4", "TI_E4Box"},       {"bE5", "TI_E5Box"},
        {"bE6", "TI_E6Box"},             {"bE7", "TI_E7Box"},       {"bE8", "TI_E8Box"},
        {"bE9", "TI_E9Box"},             {"bE10-0", "TI_E10Box"},   {"bE10-1", "TI_E10Box2"},
        {"bE10-2", "TI_E10Box3"},        {"bE11", "TI_E11Box"},     {"bER3801", "TI_ER3801"},
        {"bER3804", "TI_ER3804"},        {"bERRin", "TI_ERRin"},    {"bERProv", "TI_ERProv"},
        {"bERElec", "TI_ERElec"}};
    const TCase figures[] = {
        {"fE3Est", "TI_E3Est"},   {"fE3funz", "TI_E3funz"}, {"fE4Box", "TI_E4Pot"},
        {"fE5Pot1", "TI_E5Pot1"}, {"fE5Pot2", "TI_E5Pot2"}, {"fE6Fabb", "TI_E6Fabb"},
        {"fE6Lim", "TI_E6Lim"},   {"fE6SRE", "TI_E6SRE"},   {"fE10Num", "TI_E10Num"},
        {"fE11Pot", "TI_E11Pot"}};
    const TCase texts[] = {
        {"sMinergie", "TI_MinergieText"}, {"sArt6", "TI_Art6Text"},   {"sArt7", "TI_Art7Text"},
        {"sArt8", "TI_Art8Text"},         {"sOsservazioni", "TI_Osservazioni"},
        {"sAltraSoluzione", "TI_AltraSoluzione"},                     {"sE1", "TI_E1text"},
        {"sE2", "TI_E2Text"},             {"sE3", "TI_E3Text"},       {"SE3rec", "TI_E3Rec"},
        {"sE4", "TI_E4Text"},             {"sE5", "TI_E5Text"},       {"sE7", "TI_E7Text"},
        {"sE8", "TI_E8Text"},             {"sE9", "TI_E9Text"},       {"sE10", "TI_E10Text"},
        {"sE11", "TI_E11Text"},           {"sEOsserAlleg", "TI_OsserAlleg"}};

    // Odd boxes checked, even ones set to 2 (not checked); distinct figures
    // and texts, a text longer than its column's width kept whole.
    int i = 0;
    // Even indexes get 1 and odd ones 2. For example, bMinergie at index 0 gets 1 and must be
    // true, and bart6 at index 1 gets 2 and must be false.
    for (const TCase& c : boxes)
        Set(c.key, Variant(i++ % 2 == 0 ? 1 : 2));
    i = 0;
    // The values 10.5, 11.5, 12.5 and so on are distinct and exact in binary, so EXPECT_EQ on
    // floats holds and a column wired to the wrong property shows up.
    for (const TCase& c : figures)
        Set(c.key, Variant(10.5 + i++));
    // Each text embeds its own key, so no two texts are equal.
    for (const TCase& c : texts)
        Set(c.key, Variant(QStringLiteral("testo ") + QLatin1String(c.key)
                           + QStringLiteral(", osservazioni sul progetto")));

    TdmTessin ticino(Module());
    ticino.FillSheet(building->HeatedZones());
    const TMemTable& t = ticino.Table();
    ASSERT_EQ(t.rowCount(), 1);
    i = 0;
    for (const TCase& c : boxes)
        EXPECT_EQ(t.asBool(0, c.column), i++ % 2 == 0) << c.column;
    i = 0;
    for (const TCase& c : figures)
        EXPECT_EQ(t.asFloat(0, c.column), 10.5 + i++) << c.column;
    for (const TCase& c : texts)
        EXPECT_EQ(t.asText(0, c.column), QStringLiteral("testo ") + QLatin1String(c.key)
                                             + QStringLiteral(", osservazioni sul progetto"))
            << c.column;
}

TEST_F(CantonSheetTest, AnnexGRowFromTheBuilding)
{
    Set("BuildingNb", Variant(QStringLiteral("GR-1042")));
    // The CR LF pair must come through unchanged in BuildObser.
    Set("BuildingObservations", Variant(QStringLiteral("Sanierung der Hülle\r\nzweite Zeile")));
    Set("BuildingExplanations", Variant(QStringLiteral("Wärmepumpe")));
    // Shown in the sheet as a percentage: 0.125 * 100 = 12.5, which is exact, so EXPECT_EQ can
    // compare it.
    Set("ElectricHeatingPourc", Variant(0.125));   // the editor holds a fraction
    Set("VentilationElectricNeeds", Variant(3.2));
    Set("RenewableContribution", Variant(40.0));
    Set("batCity", Variant(QStringLiteral("Chur")));

    TdmCantonModuleG annex(Module());
    TMemTable& t = annex.Table();
    // KBME1EASTCANTONS is accepted as this sheet's table name, while the Ticino sheet's table name
    // throws here.
    EXPECT_EQ(&annex.Table(QStringLiteral("KBME1EASTCANTONS")), &t);
    EXPECT_THROW(annex.Table(QStringLiteral("kbmTessinSheet")), EHelvora);
    // Filling, clearing and filling again must leave exactly one row, so ClearTables empties the
    // table and FillSheet adds a single row.
    annex.FillSheet();
    annex.ClearTables();
    annex.FillSheet();
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.asText(0, "BuildNb"), QStringLiteral("GR-1042"));
    EXPECT_EQ(t.asText(0, "BuildObser"), QStringLiteral("Sanierung der Hülle\r\nzweite Zeile"));
    EXPECT_EQ(t.asText(0, "BuildExpla"), QStringLiteral("Wärmepumpe"));
    EXPECT_EQ(t.asFloat(0, "ElectricHeat"), 12.5);
    // The ventilation and renewable figures pass through unscaled, unlike ElectricHeat.
    EXPECT_EQ(t.asFloat(0, "VentElectr"), 3.2);
    EXPECT_EQ(t.asFloat(0, "Renewable"), 40);
    EXPECT_EQ(t.asText(0, "Comune"), QStringLiteral("Chur"));
}
