// The uncertainty window as a person uses it, on the sample house: the runs
// with their progress window and its Cancel button, the histogram chart with
// its cumulative curve, the navigator along the classes with its marker and
// probabilities, the list of the runs and the printed panel.
#include "../graphics_fixture.h"

#include "reports/ui/ufmIncertProgress.h"
#include "reports/ui/ufmIncertitude.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsLineItem>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <cmath>

namespace {

class UncertaintyWindowTest : public GraphicsHouseTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GraphicsHouseTest::SetUp());
        SetCalcType(1);
        window = std::make_unique<TfmIncertitude>(Module(), *building);
        window->Analysis().SetSeed(7);
    }

    template <typename T>
    T* Find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* name) const { return Find<QLabel>(name)->text(); }
    int Grid() const { return Find<QTableWidget>("grResults")->rowCount(); }

    // Cancels the runs once the bar has reached the position.
    void CancelAt(int position)
    {
        window->SetProgressShownFunction([position](TfmIncertProgress& p) {
            QObject::connect(p.ProgressBar(), &QProgressBar::valueChanged, &p, [&p, position](int v) {
                if (v == position)
                    p.CancelButton()->click();
            });
        });
    }

    std::unique_ptr<TfmIncertitude> window;
};

} // namespace

TEST_F(UncertaintyWindowTest, FullRunFillsChartListAndTexts)
{
    int shownMaximum = 0;
    window->SetProgressShownFunction([&](TfmIncertProgress& p) {
        EXPECT_TRUE(p.isVisible());
        QObject::connect(p.ProgressBar(), &QProgressBar::valueChanged, &p, [&p, &shownMaximum](int v) {
            if (v == 3)
                shownMaximum = p.ProgressBar()->maximum();
        });
    });
    ASSERT_TRUE(window->RunAnalysis());
    EXPECT_EQ(shownMaximum, UncertaintyRunCount);
    EXPECT_EQ(window->Progress(), nullptr);
    EXPECT_FALSE(Module().UncertaintyMode());
    EXPECT_EQ(window->HeatedZones().size(), 1);

    EXPECT_EQ(Grid(), UncertaintyRunCount);
    EXPECT_EQ(Find<QTableWidget>("grResults")->item(0, 1)->text(),
              QString::number(window->Analysis().Values().front(), 'f', 1));
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("distribution de probabilité de la demande d'énergie de chauffage"));
    EXPECT_EQ(Text("laProjectName"), building->Name());
    EXPECT_FALSE(Text("laNorme").isEmpty());
    const TUncertaintyHistogram& h = window->Analysis().Histogram();
    EXPECT_DOUBLE_EQ(window->Middle(), (h.Min + h.Max) / 2);

    // The chart: red bars of the shares, the blue cumulative curve ending at 1.
    const QList<QAbstractSeries*> series = window->Chart()->series();
    ASSERT_EQ(series.size(), 2);
    auto* bars = qobject_cast<QBarSeries*>(series[0]);
    auto* line = qobject_cast<QLineSeries*>(series[1]);
    ASSERT_TRUE(bars && line);
    ASSERT_EQ(bars->barSets().size(), 1);
    QBarSet* set = bars->barSets().front();
    ASSERT_EQ(set->count(), UncertaintyClassCount);
    EXPECT_EQ(set->color(), QColor(Qt::red));
    EXPECT_EQ(line->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(line->pen().width(), 2);
    ASSERT_EQ(line->count(), UncertaintyClassCount);
    for (int k = 0; k < UncertaintyClassCount; ++k) {
        EXPECT_DOUBLE_EQ(set->at(k), h.Distribution[static_cast<std::size_t>(k)]) << k;
        EXPECT_DOUBLE_EQ(line->at(k).y(), h.Cumulative[static_cast<std::size_t>(k) + 1]) << k;
    }
    EXPECT_NEAR(line->at(13).y(), 1, 1e-12);
    EXPECT_NEAR(line->at(14).y(), 1, 1e-12);

    // The value marks of the bars follow the check box.
    EXPECT_FALSE(bars->isLabelsVisible());
    Find<QCheckBox>("cb__MontrerValue")->click();
    EXPECT_TRUE(bars->isLabelsVisible());
    Find<QCheckBox>("cb__MontrerValue")->click();
    EXPECT_FALSE(bars->isLabelsVisible());
}

// Along the classes the marker moves right and the probabilities are the
// shares of the runs below and above the chosen bound, whole percentages
// that add up to 100.
TEST_F(UncertaintyWindowTest, NavigatorMarksTheBoundAndItsProbabilities)
{
    window->show();
    ASSERT_TRUE(window->RunAnalysis());
    QApplication::processEvents();
    window->DBNavigator1Click();
    const std::vector<double>& values = window->Analysis().Values();
    const TUncertaintyHistogram& h = window->Analysis().Histogram();
    const TMemTable& chart = window->Analysis().DataChart();

    QGraphicsLineItem* marker = window->Marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(marker->pen().width(), 2);
    EXPECT_EQ(marker->pen().style(), Qt::SolidLine);

    auto* first = Find<QToolButton>("DBNavigator1First");
    auto* next = Find<QToolButton>("DBNavigator1Next");
    auto* last = Find<QToolButton>("DBNavigator1Last");
    first->click();
    EXPECT_EQ(window->CurrentRow(), 0);
    EXPECT_EQ(Text("Label1"), QStringLiteral("0"));
    EXPECT_EQ(Text("Label2"), QStringLiteral("100"));
    double x = -1e9;
    for (int row = 0; row < UncertaintyClassCount; ++row) {
        if (row > 0)
            next->click();
        ASSERT_EQ(window->CurrentRow(), row);
        // The class's lower bound, with the decimals its narrow width needs.
        EXPECT_NEAR(Text("DBText1").toDouble(), window->Analysis().Histogram().LowerBound[row], 0.05);
        // Vertical across the plot, right of the previous class.
        const QLineF l = marker->line();
        const QRectF plot = window->Chart()->plotArea();
        EXPECT_TRUE(marker->isVisible());
        EXPECT_DOUBLE_EQ(l.x1(), l.x2());
        EXPECT_DOUBLE_EQ(l.y1(), plot.bottom());
        EXPECT_DOUBLE_EQ(l.y2(), plot.top());
        EXPECT_GT(l.x1(), x) << row;
        EXPECT_GE(l.x1(), plot.left());
        EXPECT_LE(l.x1(), plot.right());
        x = l.x1();

        // The runs up to and including the row's class (below the next bound).
        const auto below = row + 1 < UncertaintyClassCount
                               ? std::count_if(values.begin(), values.end(),
                                               [&](double v) { return v < h.LowerBound[static_cast<std::size_t>(row) + 1]; })
                               : static_cast<std::ptrdiff_t>(values.size());
        const int p = Text("Label1").toInt();
        const double share = 100.0 * below / values.size();
        EXPECT_GE(p, share - 1e-9) << row;
        EXPECT_LE(p, share + 1 + 1e-9) << row;
        EXPECT_EQ(Text("Label2").toInt(), 100 - p);
    }
    EXPECT_EQ(Text("Label1"), QStringLiteral("100"));
    const double lastX = x;
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(last->isEnabled());
    first->click();
    EXPECT_EQ(window->CurrentRow(), 0);
    EXPECT_FALSE(first->isEnabled());
    const double firstX = marker->line().x1();
    // A value of the axis: the middle of the runs lies between the ends.
    window->DrawValueMarker(window->Middle());
    EXPECT_GT(marker->line().x1(), firstX);
    EXPECT_LT(marker->line().x1(), lastX);
    window->DrawValueMarker(chart.asFloat(0, "Groupe"));
    EXPECT_DOUBLE_EQ(marker->line().x1(), firstX);

    // Printing paints the panel on white.
    const QImage picture = window->PrintImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), Find<QWidget>("paDraw")->size());
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
}

TEST_F(UncertaintyWindowTest, CancelBeforeTheFirstRunShowsNothing)
{
    CancelAt(1);
    EXPECT_FALSE(window->RunAnalysis());
    EXPECT_EQ(Grid(), 0);
    EXPECT_EQ(window->Progress(), nullptr);
    EXPECT_FALSE(Module().UncertaintyMode());
    EXPECT_TRUE(Text("laProjectName").isEmpty());
}

// Ten runs: every share is a tenth, and the probabilities whole tens even
// where the summed tenths are not exact in binary.
TEST_F(UncertaintyWindowTest, CancelAfterTenRunsKeepsThem)
{
    CancelAt(11);
    ASSERT_TRUE(window->RunAnalysis());
    EXPECT_EQ(Grid(), 10);
    EXPECT_EQ(window->Analysis().Values().size(), 10u);
    EXPECT_FALSE(Module().UncertaintyMode());
    for (int row = 0; row < UncertaintyClassCount; ++row) {
        window->Navigate(row == 0 ? 0 : 2);
        EXPECT_EQ(Text("Label1").toInt() % 10, 0) << row << " " << Text("Label1").toStdString();
    }
    EXPECT_EQ(Text("Label1"), QStringLiteral("100"));
}

// The two-zone house, seeded: at every class the probability below the
// bound is the share that the cumulative curve shows where the marker stands,
// as a whole percentage (the integer nearest to share x 100 + 0.5), in the
// window as it opens, in French and in Italian.
class UncertaintyTwoZonesTest : public TwoZoneGraphicsTest {};

TEST_P(UncertaintyTwoZonesTest, TextAtTheMarkerIsTheCurveAtEveryClass)
{
    ASSERT_EQ(building->HeatedZones().size(), 2);
    TfmIncertitude window(Module(), *building);
    window.Analysis().SetSeed(47);
    window.show();
    ASSERT_TRUE(window.RunAnalysis());
    QApplication::processEvents();
    const auto label = [&](const char* name) { return window.findChild<QLabel*>(QLatin1String(name)); };
    // The captions in the language, whole at the opening size.
    const QString below = label("la__IncertitudeMinimum")->text();
    EXPECT_EQ(below.startsWith(QStringLiteral("Probabilità")), GetParam() == 3) << below.toStdString();
    EXPECT_EQ(below.startsWith(QStringLiteral("Probabilité")), GetParam() == 0) << below.toStdString();
    for (const char* name : {"la__IncertitudeMinimum", "la__IncertitudeMaximum", "Label1", "Label2"})
        EXPECT_GE(label(name)->width(), label(name)->sizeHint().width()) << name;

    auto* line = qobject_cast<QLineSeries*>(window.Chart()->series().value(1));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), UncertaintyClassCount);
    bool someClassBetween = false;
    for (int row = 0; row < UncertaintyClassCount; ++row) {
        window.Navigate(row == 0 ? 0 : 2);
        ASSERT_EQ(window.CurrentRow(), row);
        // The marker stands on the curve's point of the class.
        const QPointF at = window.Chart()->mapToValue(QPointF(window.Marker()->line().x1(), 0), line);
        EXPECT_NEAR(at.x(), row, 1e-6);
        const double curve = 100 * line->at(row).y();
        const int p = label("Label1")->text().toInt();
        EXPECT_GE(p, curve - 1e-9) << "class " << row << ", curve " << curve;
        EXPECT_LE(p, curve + 1 + 1e-9) << "class " << row << ", curve " << curve;
        EXPECT_EQ(p, static_cast<int>(std::nearbyint(curve + 0.5))) << row;
        EXPECT_EQ(label("Label2")->text().toInt(), 100 - p) << row;
        someClassBetween = someClassBetween || (curve > 5 && curve < 95);
    }
    EXPECT_TRUE(someClassBetween);
}

INSTANTIATE_TEST_SUITE_P(Languages, UncertaintyTwoZonesTest, ::testing::Values(0, 3), LanguageName);

TEST(UncertaintyProgressWindow, StepsCountAndCancel)
{
    TfmIncertProgress p;
    EXPECT_EQ(p.ProgressBar()->maximum(), 1000);
    EXPECT_EQ(p.CancelButton()->text(), QStringLiteral("&Annuler"));
    p.Start(4, true);
    EXPECT_TRUE(p.Step());
    EXPECT_TRUE(p.Step());
    EXPECT_EQ(p.ValueLabel()->text(), QStringLiteral("2/4"));
    p.Start(4, false);
    EXPECT_TRUE(p.ValueLabel()->text().isEmpty());
    EXPECT_TRUE(p.Step());
    EXPECT_EQ(p.ProgressBar()->value(), 3);
    EXPECT_TRUE(p.ValueLabel()->text().isEmpty());

    p.CancelButton()->click();
    EXPECT_FALSE(p.Step());
    p.Reset();
    EXPECT_EQ(p.ProgressBar()->value(), 0);
    EXPECT_EQ(p.ProgressBar()->maximum(), 1000);
    EXPECT_TRUE(p.Step());
    // Closing the window cancels as the button does.
    p.show();
    p.close();
    EXPECT_FALSE(p.Step());
}
