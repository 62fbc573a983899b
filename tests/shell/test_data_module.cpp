// Text services of the data module and the balance "Total" row.
#include "ShellFixture.h"

#include "uElemBuilding.h"
#include "uMemTable.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

// Module() and File() are used unqualified here, so they come from ShellTest's side of the
// fixture.
class DataModuleTest : public ShellTest {};

} // namespace

TEST_F(DataModuleTest, MonthAndAdjacencyTexts)
{
    TdmHelvora& dm = Module();
    // The text is seeded so the test can show that months outside 1 to 12 leave it untouched.
    QString text = QStringLiteral("unchanged");
    dm.MonthName(0, text);
    dm.MonthName(13, text);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    dm.MonthName(12, text);
    EXPECT_EQ(text, QStringLiteral(u"Décembre"));

    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    // Adjacency 2 prints the level negated: a ground level of 1.5 gives "Terrain -1.5 m".
    dm.AdjacencyLabel(2, text, 1.5);
    EXPECT_EQ(text, QStringLiteral("Terrain -1.5 m"));
    // Negating 0.0 yields -0.0, so both signs are checked to print plain "0".
    for (const double groundLevel : {0.0, -0.0}) {   // no "-0 m"
        dm.AdjacencyLabel(2, text, groundLevel);
        EXPECT_EQ(text, QStringLiteral("Terrain 0 m"));
    }
    QLocale::setDefault(previous);
    QString heated;
    QString neighbour;
    dm.AdjacencyLabel(7, heated, 0);
    dm.AdjacencyLabel(9, neighbour, 0);
    // Adjacencies 7 and 9 must share one label.
    EXPECT_EQ(heated, neighbour);
    dm.AdjacencyLabel(5, text, 0);
    EXPECT_EQ(text, QStringLiteral(u"Non chauffé"));
}

TEST_F(DataModuleTest, ReportHeaderLines)
{
    TdmHelvora& dm = Module();
    dm.SetProjectFileName(QStringLiteral("/p/Maison.bld"));
    // FileLine shows the stored project path whatever its first argument. Language 0 puts a
    // non-breaking space before the colon, and language 1 does not.
    EXPECT_EQ(dm.FileLine(QStringLiteral("."), 0), QStringLiteral(u"Fichier\u00a0: /p/Maison.bld"));
    EXPECT_EQ(dm.FileLine(QStringLiteral("other.bld"), 1), QStringLiteral("Datei: /p/Maison.bld"));
    const QString version = QStringLiteral("Helvora v.") + TdmHelvora::VersionText();
    EXPECT_EQ(dm.SoftwareLine(0), QStringLiteral("Logiciel ") + version);
    // Language 4 gives the same wording as 0.
    EXPECT_EQ(dm.SoftwareLine(4), QStringLiteral("Logiciel ") + version);
    EXPECT_EQ(dm.SoftwareLine(1), QStringLiteral("Computerprogramm ") + version);
    EXPECT_EQ(dm.SoftwareLine(3), QStringLiteral("Software ") + version);
    EXPECT_EQ(dm.OwnerLine(2), QStringLiteral("Software belongs to: "));
    EXPECT_EQ(dm.OwnerLine(0), QStringLiteral(u"Logiciel appartenant à\u00a0: "));
}

TEST_F(DataModuleTest, StationsOfACountryIgnoreBlanksAndCase)
{
    // The sample climate file is copied into the test folder's CLM directory before LoadClimates
    // reads it.
    QDir().mkpath(File(QStringLiteral("CLM")));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/CLM/stations-exemple.CLM")),
                            File(QStringLiteral("CLM/stations-exemple.CLM"))));
    TdmHelvora& dm = Module();
    QStringList errors;
    EXPECT_TRUE(dm.LoadClimates(errors));
    QStringList swiss;
    dm.StationsOfCountry(QStringLiteral("  ch "), swiss);
    EXPECT_TRUE(swiss.contains(QStringLiteral("Lausanne")));
    EXPECT_FALSE(swiss.contains(QStringLiteral("Milano")));
    EXPECT_EQ(dm.Countries().count(QStringLiteral("CH")), 1);
    // swiss still holds the Swiss stations here, so an empty result shows the list is cleared, not
    // appended to.
    dm.StationsOfCountry(QStringLiteral("Nowhere"), swiss);
    EXPECT_TRUE(swiss.isEmpty());
}

TEST_F(DataModuleTest, BalanceTotalRowIsWeightedByTheReferenceArea)
{
    TdmHelvora& dm = Module();
    dm.NewProject();
    TMemTable table(QStringLiteral("kbmBalance"));
    std::vector<TFieldDef> fields{{QStringLiteral("id"), TFieldType::Integer, 0, false, QString()},
                                  {QStringLiteral("iName"), TFieldType::Integer, 0, false, QString()},
                                  {QStringLiteral("ZoneName"), TFieldType::String, 50, false, QString()}};
    for (const QString& f : TdmHelvora::BalanceValueFields())
        fields.push_back({f, TFieldType::Float, 0, false, QString()});
    table.setFields(fields);
    // Only three of the 25 values are set: WEC, WSR and PowerNeeds. Every other field stays zero.
    auto zone = [&](double sre, double wec, double power) {
        double values[25] = {};
        values[0] = wec;       // WEC
        values[8] = sre;       // WSR
        values[20] = power;    // PowerNeeds
        dm.AppendBalanceRow(table, nullptr, QStringLiteral("Zone"), values);
    };
    zone(100, 10, 2.5);
    zone(300, 20, 4.25);
    // WEC is weighted by WSR: (100·10 + 300·20) / 400 = 17.5. WSR and PowerNeeds are summed,
    // giving 400 and 6.75. WSOLAR is the 800 passed in divided by the summed WSR of 400, which is
    // 2.
    dm.AddBalanceTotalRow(table, 800);
    // The table holds two zone rows plus the total row at index 2.
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.asText(2, QStringLiteral("ZoneName")), QStringLiteral("Total"));
    EXPECT_DOUBLE_EQ(table.asFloat(2, QStringLiteral("WEC")), 17.5);
    EXPECT_DOUBLE_EQ(table.asFloat(2, QStringLiteral("WSR")), 400);
    EXPECT_DOUBLE_EQ(table.asFloat(2, QStringLiteral("PowerNeeds")), 6.75);   // summed, not weighted
    EXPECT_DOUBLE_EQ(table.asFloat(2, QStringLiteral("WSOLAR")), 2);
}
