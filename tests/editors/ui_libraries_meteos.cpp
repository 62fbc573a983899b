// The climate window as a person reads it: the list order, the cut
// reference, the monthly table and the values of the selected station.
#include "editors/ufmMeteos.h"
#include "libraries/uMeteos.h"
#include "uCoreServices.h"

#include <QLabel>
#include <QLocale>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TMeteo> Station(const QString& country, const QString& canton, const QString& reference,
                                double teMin)
{
    auto s = std::make_unique<TMeteo>();
    s->Country = country;
    s->Canton = canton;
    s->Reference = reference;
    s->Te_min = teMin;
    s->Altitude = 456.5;
    s->Latitude = 46.25;
    s->Longitude = 6.125;
    s->ClimaticRegion = QStringLiteral("E");
    s->Situation = QStringLiteral("2404");
    for (int m = 1; m <= 12; ++m) {
        s->Te_Mth[m] = m - 0.333;
        s->DJ22_14[m] = 100 * m;
    }
    s->Te_Mth[0] = 99;  // the year cell as stored, not the computed mean
    return s;
}

class ClimateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        previous = Core();
        SetCore(&core);
        library.AddObject(QStringLiteral("Zurich"), Station("CH", "ZH", "MeteoZ", -11));
        library.AddObject(QStringLiteral("bern"), Station("ch", "BE", QString(60, QLatin1Char('r')), -10));
        library.AddObject(QStringLiteral("Aosta"), Station("IT", "AO", "b", -12));
        library.AddObject(QStringLiteral("Aarau"), Station("CH", "ZH", "a", -9));
    }
    void TearDown() override { SetCore(previous); }

    static QStringList Column(const TfmMeteos& form, int column)
    {
        QStringList list;
        for (int r = 0; r < form.grMeteos->rowCount(); ++r)
            list << form.grMeteos->item(r, column)->text();
        return list;
    }

    TCoreServices core;
    TCoreServices* previous = nullptr;
    TMeteoList library;
};

}  // namespace

TEST_F(ClimateWindowTest, ListsStationsByCountryCantonNameAndCutsLongReferences)
{
    TfmMeteos form(library);
    EXPECT_EQ(Column(form, 2), (QStringList{"bern", "Aarau", "Zurich", "Aosta"}));
    EXPECT_EQ(form.grMeteos->item(0, 3)->text(), QString(50, QLatin1Char('r')));
    // The first row is current and shown.
    EXPECT_EQ(form.laTe_min->text(), "-10");

    form.SortOn({2}, true);
    EXPECT_EQ(Column(form, 2), (QStringList{"Zurich", "bern", "Aosta", "Aarau"}));
    EXPECT_EQ(form.laTe_min->text(), "-11");
}

TEST_F(ClimateWindowTest, SelectedStationFillsTheValuesAndTheMonthlyTable)
{
    TfmMeteos form(library);
    form.grMeteos->setCurrentCell(3, 0);  // Aosta
    EXPECT_EQ(form.laTe_min->text(), "-12");
    EXPECT_EQ(form.laAltitude->text(), "456.5");
    EXPECT_EQ(form.laLatitude->text(), "46.25");
    EXPECT_EQ(form.laLongitude->text(), "6.125");
    EXPECT_EQ(form.laClimRegion->text(), "E");
    EXPECT_EQ(form.laSituation->text(), "2404");
    // An Italian station's region is its climatic zone, its situation its
    // degree days; the titles say so, and go back for another station.
    EXPECT_EQ(form.la__ClimRegion->text(), QStringLiteral("Zone climatique"));
    EXPECT_EQ(form.la__ClimSituation->text(), QString::fromUtf8("Degrés-jours"));
    // The mean is the day-weighted mean of the months, one decimal.
    EXPECT_EQ(form.laTem->text(), QString::number(RoundDigits(library.FindMeteo("Aosta")->GetAnnualMeanTe(), 1), 'g', 15));
    // Monthly cells rounded to two decimals; the year column is the stored cell 0.
    EXPECT_EQ(form.sgMonthly->item(1, 1)->text(), "0.67");
    EXPECT_EQ(form.sgMonthly->item(1, 12)->text(), "11.67");
    EXPECT_EQ(form.sgMonthly->item(1, 13)->text(), "99");
    EXPECT_EQ(form.sgMonthly->item(12, 13)->text(), "0");
    EXPECT_EQ(form.sgMonthly->item(0, 13)->text(), QString::fromUtf8("Année"));
    EXPECT_EQ(form.sgMonthly->item(12, 3)->text(), "300");
    // Row titles a user can read, not the keys of the station's arrays.
    EXPECT_EQ(form.sgMonthly->item(1, 0)->text(), QString::fromUtf8("Température extérieure [°C]"));
    EXPECT_EQ(form.sgMonthly->item(12, 0)->text(), QString::fromUtf8("Degrés-jours 22/14"));
    EXPECT_FALSE(form.sgMonthly->item(0, 1)->text().isEmpty());

    form.grMeteos->setCurrentCell(0, 0);  // bern
    EXPECT_EQ(form.la__ClimRegion->text(), QStringLiteral("Region"));
    // A station of a climate file gives no year values: its year column
    // stays empty, no zero stands under the year's heading.
    library.FindMeteo("bern")->Te_Mth[0] = 0;
    form.grMeteos->setCurrentCell(1, 0);
    form.grMeteos->setCurrentCell(0, 0);
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(form.sgMonthly->item(r, 13)->text(), QString()) << r;
    EXPECT_EQ(form.la__ClimSituation->text(), QStringLiteral("Situation"));
}
