// The result-graphics windows as a person uses them: the energy-flow control
// painted into a picture, the annual balance window with its units, smiley
// and variations, the monthly chart with its series switches, and the
// element summary, on the sample house.
#include "../graphics_fixture.h"

#include "envelope/uElemItemWindow.h"
#include "reports/ui/uGuiBarChart3D.h"
#include "reports/ui/uGuiDrelEBalance.h"
#include "reports/uHouseGraphicData.h"
#include "reports/uReportLayout.h"
#include "reports/ui/ufmHouseGraphic.h"
#include "reports/ui/ufmMonthsGraphics.h"
#include "reports/ui/ufmRecapitulation.h"
#include "reports/uRecapitulationData.h"
#include "uCoreServices.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "reports/udmReport3SIA380.h"
#include "reports/udmReportItaly.h"
#include "shell/uBatchCalc.h"
#include "shell/udmHelvora.h"
#include "uMemTable.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QFontMetricsF>
#include <QTableWidget>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

namespace {

QImage Render(const TDrelEBalance& control, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    control.PaintOn(painter, size);
    return image;
}

int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST(DrelEBalanceControl, DefaultsAndStoredValues)
{
    TDrelEBalance control;
    EXPECT_EQ(control.size(), QSize(345, 281));
    EXPECT_EQ(control.Output(4), 173);
    EXPECT_EQ(control.Input(2), 360);
    EXPECT_TRUE(control.Transparent());
    EXPECT_EQ(control.BrushEnergies().color(), QColor(192, 192, 192));
    EXPECT_EQ(control.PenHouse().color(), QColor(160, 160, 160));

    control.SetOutput3(-12);
    control.SetInput0(-1);
    control.SetOutput5(std::nan(""));
    EXPECT_EQ(control.Output(3), 0);
    EXPECT_EQ(control.Input(0), 0);
    EXPECT_EQ(control.Output(5), 0);
    control.SetOutput(7, 5);   // no such output: nothing happens
    control.SetInput1(42.5);
    EXPECT_EQ(control.Input(1), 42.5);
}

TEST(DrelEBalanceControl, PaintsTheBandsIntoAPicture)
{
    TDrelEBalance control;
    control.SetTransparent(false);
    control.SetColor(QColor(10, 20, 30));
    const QImage image = Render(control, control.size());
    // The background, the silver bands and the grey house outline are there.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0A141Eu);
    EXPECT_GT(CountColour(image, qRgb(192, 192, 192)), 2000);
    EXPECT_GT(CountColour(image, qRgb(160, 160, 160)), 100);

    // Wider losses give wider bands: more silver (as long as they fit: 400
    // would lift the output 1 arrow out of the control, which shrinks it all).
    TDrelEBalance wide;
    wide.SetTransparent(false);
    wide.SetOutput1(150);
    EXPECT_GT(CountColour(Render(wide, wide.size()), qRgb(192, 192, 192)),
              CountColour(image, qRgb(192, 192, 192)));
}

TEST(DrelEBalanceControl, TooSmallOrEmptyDrawsOnlyTheBackground)
{
    TDrelEBalance control;
    control.SetTransparent(false);
    control.SetColor(Qt::black);
    const QImage flat = Render(control, QSize(345, 10));
    EXPECT_EQ(CountColour(flat, qRgb(0, 0, 0)), 345 * 10);

    for (int i = 1; i <= 6; ++i)
        control.SetOutput(i, 0);
    for (int i = 0; i <= 2; ++i)
        control.SetInput(i, 0);
    const QImage empty = Render(control, control.size());   // no crash, the house still stands
    EXPECT_GT(CountColour(empty, qRgb(160, 160, 160)), 100);
}

// ---- Balance window ------------------------------------------------------------------------------

class HouseGraphicWindowTest : public GraphicsHouseTest {
protected:
    std::unique_ptr<TfmHouseGraphic> Open(int type)
    {
        SetCalcType(type);
        auto window = std::make_unique<TfmHouseGraphic>(Module(), *building);
        window->LoadZoneBalances();
        return window;
    }
    template <typename T> T* Find(QWidget& w, const char* name)
    {
        T* child = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};

TEST_F(HouseGraphicWindowTest, ShowsTheTotalAndFeedsTheDiagram)
{
    auto w = Open(0);
    const TMemTable& t = w->Data().Balance();
    ASSERT_EQ(w->CurrentRow(), t.rowCount() - 1);
    TDrelEBalance* flows = w->DrelEBalance();
    EXPECT_EQ(flows->Input(0), t.asFloat(w->CurrentRow(), "WAI"));
    EXPECT_EQ(flows->Input(1), t.asFloat(w->CurrentRow(), "WAS"));
    EXPECT_EQ(flows->Output(5), t.asFloat(w->CurrentRow(), "WPA"));
    EXPECT_TRUE(w->windowTitle().endsWith(building->Name()));
    EXPECT_TRUE(Find<QLabel>(*w, "laSIALimit")->isHidden());
    EXPECT_TRUE(Find<QLabel>(*w, "Imgyes")->isHidden());
    EXPECT_TRUE(Find<QLabel>(*w, "Imgno")->isHidden());
    EXPECT_FALSE(Find<QLabel>(*w, "laUWall")->text().isEmpty());

    w->Navigate(0);
    EXPECT_EQ(w->CurrentRow(), 0);
    EXPECT_EQ(Find<QLabel>(*w, "DBZoneName")->text(), zone->Name());
    EXPECT_EQ(flows->Output(3), t.asFloat(0, "WPE"));
    w->Navigate(1);
    EXPECT_EQ(w->CurrentRow(), 0);
    w->Navigate(3);
    EXPECT_EQ(w->CurrentRow(), t.rowCount() - 1);

    // Each band carries its figure and unit as the table has them.
    const int total = w->CurrentRow();
    const QTableWidget* table = Find<QTableWidget>(*w, "grHeated");
    ASSERT_EQ(flows->OutputLabels().size(), 7);
    ASSERT_EQ(flows->InputLabels().size(), 3);
    EXPECT_EQ(flows->InputLabels().at(0), table->item(6, 0)->text() + QStringLiteral(" [MJ/m²]"));    // internal
    EXPECT_EQ(flows->OutputLabels().at(5), table->item(3, 0)->text() + QStringLiteral(" [MJ/m²]"));   // air
    EXPECT_EQ(flows->OutputLabels().at(0), table->item(11, 0)->text() + QStringLiteral(" [MJ/m²]"));  // production
    EXPECT_EQ(flows->InputLabels().at(2), table->item(10, 0)->text() + QStringLiteral(" [MJ/m²]"));   // final energy

    const double wai = flows->Input(0);
    const double sre = t.asFloat(total, "WSR");
    w->rgDimensionClick(3);
    EXPECT_EQ(Find<QLabel>(*w, "laDim1")->text(), QStringLiteral("[kWh]"));
    EXPECT_NEAR(flows->Input(0), wai * 0.277778 * sre, 1e-6);
    EXPECT_EQ(flows->InputLabels().at(0), table->item(6, 0)->text() + QStringLiteral(" [kWh]"));
    // The labels are painted beside the bands, inside the control.
    const QImage labelled = Render(*flows, QSize(420, 480));
    flows->SetBandLabels({}, {});
    EXPECT_NE(Render(*flows, QSize(420, 480)), labelled);
}

TEST_F(HouseGraphicWindowTest, JustificationShowsLimitAndSmiley)
{
    auto w = Open(1);
    auto* yes = Find<QLabel>(*w, "Imgyes");
    auto* no = Find<QLabel>(*w, "Imgno");
    EXPECT_FALSE(Find<QLabel>(*w, "laSIALimit")->isHidden());
    EXPECT_FALSE(Find<QLabel>(*w, "DBLimit")->text().isEmpty());
    EXPECT_NE(yes->isHidden(), no->isHidden());
    EXPECT_EQ(!yes->isHidden(), w->Data().Smiley(true) == TSmiley::Yes);
    EXPECT_FALSE(Find<QComboBox>(*w, "cb__VarVentilation")->isEnabled());

    w->me__ShowSmileClick();
    EXPECT_TRUE(yes->isHidden());
    EXPECT_TRUE(no->isHidden());
    w->me__ShowSmileClick();
    EXPECT_NE(yes->isHidden(), no->isHidden());
}

TEST_F(HouseGraphicWindowTest, HeatingNeedReadsAsInTheReportTable)
{
    // The house has one heated zone: the building's heating need is the
    // zone's, with the decimal of the report table, in MJ/m2 and in kWh/m2.
    ASSERT_EQ(building->HeatedZones().size(), 1);
    auto w = Open(0);
    THeatedZoneData data(*zone);
    double qh = 0, sre = 0;
    GetZoneHeatingDemand(data, CollectZoneElements(*zone), 0, qh, sre);
    const double table = RoundDigits(qh, 1);
    ASSERT_NE(table, std::trunc(table));   // a need with a decimal shows the fault
    auto* need = Find<QLabel>(*w, "DBWAURes");
    EXPECT_EQ(need->text(), QString::number(table, 'f', 1));
    EXPECT_EQ(w->Data().Balance().asFloat(0, "WAU"), table);
    w->rgDimensionClick(1);
    EXPECT_EQ(need->text(), QString::number(RoundDigits(table * 0.277778, 1), 'f', 1));
}

TEST_F(HouseGraphicWindowTest, VariationsComputeOnceAndLeaveTheProjectAlone)
{
    auto w = Open(0);
    auto* wall = Find<QComboBox>(*w, "cb__VarWall");
    auto* button = Find<QPushButton>(*w, "bu__VarCalculBut");
    ASSERT_EQ(wall->itemText(1), QStringLiteral("0.10"));
    wall->setCurrentIndex(1);
    Find<QComboBox>(*w, "cb__VarWindow")->setCurrentIndex(6);
    w->bu__VarCalculButClick();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(BuildingVariationsActive());
    ASSERT_TRUE(w->Data().VariationsOpen());
    const int row = w->CurrentRow();
    EXPECT_LT(w->Data().VariationRows().asFloat(row, "WAU"), w->Data().Balance().asFloat(row, "WAU"));
    EXPECT_FALSE(Find<QLabel>(*w, "dbWauVar")->text().isEmpty());
    EXPECT_FALSE(Find<QTableWidget>(*w, "grHeated")->item(0, 1)->text().isEmpty());

    Find<QComboBox>(*w, "cb__VarRoof")->setCurrentIndex(3);
    EXPECT_TRUE(button->isEnabled());

    // Printing shows the chosen texts in place of the boxes, then restores them.
    const QImage picture = w->PrintImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(wall->isHidden());
    EXPECT_TRUE(Find<QLabel>(*w, "laPrintWall")->isHidden());
    EXPECT_EQ(Find<QLabel>(*w, "laPrintWall")->text(), QStringLiteral("0.10"));

    w->me__ShowVariationsClick();
    EXPECT_TRUE(Find<QWidget>(*w, "paVariations")->isHidden());

    // The state stays off once the window is gone.
    SetBuildingVariations(TBalanceVariations{});
    w.reset();
    EXPECT_FALSE(BuildingVariationsActive());
}

// The sample house's balance window as it opens, in the language of the
// parameter, with the program's dictionary.
class HouseGraphicLanguagesTest : public GraphicsHouseTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GraphicsHouseTest::SetUp());
        Module().Translator().SetLanguage(GetParam());
    }
    void LayFiles() override
    {
        QFile::remove(File(QStringLiteral("dico.kbm")));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")), File(QStringLiteral("dico.kbm"))));
    }
};

// Each figure of the diagram stands whole beside its band: its text box lies
// inside the control and no outline of the house, of the bands or of the
// heater runs through it, at the window's opening size and in each unit.
TEST_P(HouseGraphicLanguagesTest, BandLabelsCrossNoOutline)
{
    SetCalcType(0);
    TfmHouseGraphic w(Module(), *building);
    w.LoadZoneBalances();
    w.show();
    QApplication::processEvents();
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
        w.grab().save(grabs + QStringLiteral("/balance-%1.png").arg(GetParam()));
    TDrelEBalance* flows = w.DrelEBalance();
    ASSERT_NE(flows, nullptr);
    for (int unit : {0, 1, 2, 3}) {
        w.rgDimensionClick(unit);
        const TDrelEBalance::TLabelLayout layout = flows->LabelLayout(QFontMetrics(flows->font()), flows->size());
        ASSERT_EQ(layout.Labels.size(), 10) << unit;
        const TDrelEBalanceGeometry g(flows->Values(), layout.Width, flows->height());
        QList<QPolygon> outlines;
        for (const QList<QPoint>& line : g.HouseLines())
            outlines.append(QPolygon(line));
        for (QPolygon band : {QPolygon(g.FlowBand()), QPolygon(g.HeaterLossBand()), QPolygon(QRectF(g.Heater().Box).toRect())}) {
            band.append(band.first());   // closed
            outlines.append(band);
        }
        for (const TDrelEBalance::TLabelPlace& label : layout.Labels) {
            SCOPED_TRACE(label.Text.toStdString() + " unit " + std::to_string(unit));
            EXPECT_TRUE(flows->rect().contains(label.Rect));
            // In the diagram's coordinates, every half pixel along each edge.
            const QRectF box = QRectF(label.Rect.translated(-layout.Left, 0));
            for (const QPolygon& outline : outlines)
                for (qsizetype i = 1; i < outline.size(); ++i) {
                    const QPointF a = outline.at(i - 1), b = outline.at(i);
                    const int steps = std::max(1, int(2 * QLineF(a, b).length()));
                    for (int k = 0; k <= steps; ++k) {
                        const QPointF p = a + (b - a) * (double(k) / steps);
                        ASSERT_FALSE(box.contains(p))
                            << "edge (" << a.x() << ", " << a.y() << ")-(" << b.x() << ", " << b.y()
                            << ") through the box at x " << box.x() << " y " << box.y() << " w " << box.width();
                    }
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HouseGraphicLanguagesTest, ::testing::Values(0, 1), LanguageName);

// The two-zone house lies under an attic and over a cellar: no roof and no
// floor of its heated zones counts in the mean U, which shows a dash, not a
// perfect 0.00; each caption and its value say in the language which elements
// the mean takes.
class HouseGraphicTwoZonesTest : public TwoZoneGraphicsTest {};

TEST_P(HouseGraphicTwoZonesTest, MeanWithoutElementsShowsADashAndTheHintSaysWhy)
{
    SetCalcType(0);
    TfmHouseGraphic w(Module(), *building);
    w.LoadZoneBalances();
    w.show();
    QApplication::processEvents();
    const auto label = [&](const char* name) { return w.findChild<QLabel*>(QLatin1String(name)); };
    const QString dash = QStringLiteral("\u2013");
    EXPECT_EQ(label("laURoof")->text(), dash);
    EXPECT_EQ(label("laUFloor")->text(), dash);
    EXPECT_TRUE(w.Data().Means().RoofArea == 0 && w.Data().Means().FloorArea == 0);
    // Walls and windows face the exterior: their means are figures.
    for (const char* name : {"laUWall", "laUWindow", "laGg"}) {
        bool number = false;
        EXPECT_GT(label(name)->text().toDouble(&number), 0) << name;
        EXPECT_TRUE(number) << name;
    }
    const struct {
        const char* value;
        const char* caption;
        const char* french;
        const char* italian;
    } rows[] = {
        {"laURoof", "la__URoof", "Toits des zones chauffées contre l'extérieur", "Tetti delle zone riscaldate verso l'esterno"},
        {"laUWall", "la__UWall", "Parois des zones chauffées contre l'extérieur", "Pareti delle zone riscaldate verso l'esterno"},
        {"laUFloor", "la__UFloor", "Planchers des zones chauffées contre l'extérieur ou contre terre",
         "Pavimenti delle zone riscaldate verso l'esterno o verso terreno"},
        {"laUWindow", "la__UWindow", "Vitrages des fenêtres dans un élément contre l'extérieur",
         "Vetri delle finestre in un elemento verso l'esterno"},
        {"laGg", "la__GgMean", "Facteur g des vitrages", "Fattore g dei vetri"},
    };
    for (const auto& r : rows) {
        const QString hint = label(r.caption)->toolTip();
        EXPECT_TRUE(hint.startsWith(QString::fromUtf8(GetParam() == 3 ? r.italian : r.french))) << hint.toStdString();
        EXPECT_EQ(label(r.value)->toolTip(), hint) << r.value;
        EXPECT_FALSE(label(r.value)->isHidden());
    }
}

// The limit's caption is in the window's language under every type that
// shows it.
TEST_P(HouseGraphicTwoZonesTest, LimitCaptionInTheLanguageOfTheWindow)
{
    for (const int type : {1, 2}) {
        SCOPED_TRACE(type);
        SetCalcType(type);
        TfmHouseGraphic w(Module(), *building);
        w.LoadZoneBalances();
        const QLabel* limit = w.findChild<QLabel*>(QStringLiteral("laSIALimit"));
        ASSERT_NE(limit, nullptr);
        EXPECT_FALSE(limit->isHidden());
        EXPECT_EQ(limit->text(), GetParam() == 3 ? QStringLiteral("Valore limite SIA 380/1:")
                                                 : QStringLiteral("Valeur-limite SIA380/1\u00a0:"));
    }
}

// The wall variation's caption names the doors it reaches too, and its hint
// says which surfaces the chosen U replaces.
TEST_P(HouseGraphicTwoZonesTest, WallVariationSaysWhatItReaches)
{
    SetCalcType(0);
    TfmHouseGraphic w(Module(), *building);
    const QLabel* wall = w.findChild<QLabel*>(QStringLiteral("la__VarWall"));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->text(), GetParam() == 3 ? QStringLiteral("Pareti verticali e porte")
                                            : QStringLiteral("Parois verticales et portes"));
    EXPECT_TRUE(wall->toolTip().contains(GetParam() == 3 ? QStringLiteral("porte") : QStringLiteral("portes")))
        << wall->toolTip().toStdString();
}

// Under the Italian method the window's final energy is the form's primary
// energy EPi: each zone's and the building's figure as the form prints it,
// rounded as the form rounds it, in MJ/m2 and in kWh/m2, under the form's
// name; the generation losses are EPi - Qh. The limit names the decree as
// the form does.
TEST_P(HouseGraphicTwoZonesTest, TheItalianFinalEnergyIsTheFormsEPi)
{
    SetCalcType(5);
    building->SetStation(Variant(QStringLiteral("Milano")), false, false, false);
    // The form's figures: each zone's row and the building's, in either unit.
    QList<QStringList> form;   // per unit: the zones' EPi, then the building's
    for (const bool kWh : {false, true}) {
        Module().Options().RapportkWh = kWh;
        building->ResetResultsTree();
        Module().CreateReportModules(NormFamilyOf(5));
        FillBatchReport(*Module().Report3SIA380(), 5);
        const TMemTable& zones = Module().ReportItaly()->Table(QStringLiteral("kbmItalie"));
        QStringList figures;
        for (int r = 0; r < zones.rowCount(); ++r)
            figures << QString::number(zones.asFloat(r, "FEP"), 'f', 1);
        figures << QString::number(
            Module().Report3SIA380()->Table(QStringLiteral("kbmInformationSheet")).asFloat(0, "FEP"), 'f', 1);
        Module().FreeReportModules();
        form << figures;
    }
    Module().Options().RapportkWh = false;
    ASSERT_EQ(form[0].size(), 3);

    TfmHouseGraphic w(Module(), *building);
    w.LoadZoneBalances();
    const auto label = [&](const char* name) { return w.findChild<QLabel*>(QLatin1String(name)); };
    const QTableWidget* table = w.findChild<QTableWidget*>(QStringLiteral("grHeated"));
    ASSERT_NE(table, nullptr);
    const QString name = GetParam() == 3 ? QStringLiteral("Fabbisogno di energia primaria per il riscaldamento EPi")
                                         : QStringLiteral("Besoin d'énergie primaire pour le chauffage EPi");
    EXPECT_FALSE(label("laThermalNeedsEPi")->isHidden());
    EXPECT_TRUE(label("la__ThermalNeeds2")->isHidden());
    EXPECT_EQ(label("laThermalNeedsEPi")->text(),
              name + (GetParam() == 3 ? QStringLiteral(":") : QStringLiteral("\u00a0:")));
    EXPECT_EQ(table->verticalHeaderItem(10)->text(), GetParam() == 3 ? QStringLiteral("Fabbisogno di energia primaria EPi")
                                                                     : QStringLiteral("Besoin d'énergie primaire EPi"));
    EXPECT_EQ(label("laSIALimit")->text(), GetParam() == 3 ? QStringLiteral("Valore limite DLgs 192:")
                                                           : QStringLiteral("Valeur-limite DLgs 192\u00a0:"));
    for (const int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        w.rgDimensionClick(unit);
        for (int row = 0; row < 3; ++row) {
            w.Navigate(0);
            for (int i = 0; i < row; ++i)
                w.Navigate(2);
            ASSERT_EQ(w.CurrentRow(), row);
            EXPECT_EQ(label("DBWEFRes")->text(), form[unit][row]) << row;
            EXPECT_EQ(table->item(10, 0)->text(), form[unit][row]) << row;
            const TMemTable& t = w.Data().Balance();
            EXPECT_NEAR(t.asFloat(row, "WTE"), t.asFloat(row, "WEF") - t.asFloat(row, "WAU"), 1e-9);
        }
    }
}

// A zone whose figures are no number (a damaged file): the building's row
// shows its figures as not formed, the same mark as the forms, never a
// number, and no verdict.
TEST_P(HouseGraphicTwoZonesTest, FiguresThatCannotBeFormedShowAsNotFormed)
{
    SetCalcType(1);
    auto* second = static_cast<TElemZoneHeated*>(building->HeatedZones().value(1));
    ASSERT_NE(second, nullptr);
    // A wall of the second flat whose area is no number.
    QList<TElement*> elements;
    second->CollectDescendants(elements);
    TElement* wall = nullptr;
    for (TElement* e : elements)
        if (e != second && e->PropertyIndex(QStringLiteral("Area_B")) >= 0) {
            wall = e;
            break;
        }
    ASSERT_NE(wall, nullptr);
    wall->SetValue(wall->PropertyIndex(QStringLiteral("Area_B")), Variant(std::numeric_limits<double>::quiet_NaN()),
                   false, false, false);
    TfmHouseGraphic w(Module(), *building);
    w.LoadZoneBalances();
    const TMemTable& t = w.Data().Balance();
    ASSERT_EQ(t.rowCount(), 3);
    ASSERT_FALSE(std::isfinite(t.asFloat(1, "WAU")));
    w.Navigate(3);
    ASSERT_EQ(w.CurrentRow(), 2);
    const QLabel* demand = w.findChild<QLabel*>(QStringLiteral("DBWAURes"));
    ASSERT_NE(demand, nullptr);
    EXPECT_EQ(demand->text(), NotFormedMark());
    const QTableWidget* table = w.findChild<QTableWidget*>(QStringLiteral("grHeated"));
    ASSERT_NE(table, nullptr);
    // Each figure of the building's column is a number or the mark, the
    // heating demand's the mark.
    int marks = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QString text = table->item(r, 0)->text();
        bool number = false;
        text.toDouble(&number);
        EXPECT_TRUE(number || text == NotFormedMark()) << r << " " << text.toStdString();
        marks += text == NotFormedMark();
    }
    EXPECT_GT(marks, 0);
    for (const char* smiley : {"Imgyes", "Imgno"})
        EXPECT_TRUE(w.findChild<QLabel*>(QLatin1String(smiley))->isHidden()) << smiley;

    // The form: the balance table's total row, the first page's demand and
    // its verdict.
    building->ResetResultsTree();
    Module().CreateReportModules(NormFamilyOf(1));
    FillBatchReport(*Module().Report3SIA380(), 1);
    const TdmReport3SIA380& report = *Module().Report3SIA380();
    const QString html = RenderLayoutHtml(
        TReportLayout::Load(testsupport::SourcePath(QStringLiteral("data/reports/frSIA380.xml"))), report.ReportData());
    const int at = static_cast<int>(html.indexOf(QStringLiteral("Moyenne / total")));
    ASSERT_GE(at, 0);
    const QString row = html.mid(at, html.indexOf(QStringLiteral("</tr>"), at) - at);
    // Transmission, demand and limit depend on the wall; the ventilation
    // and the gains do not.
    QStringList cells;
    static const QRegularExpression cell(QStringLiteral("<b>(.*?)</b>"));
    for (const QRegularExpressionMatch& m : cell.globalMatch(row))
        cells << m.captured(1);
    ASSERT_EQ(cells.size(), 9) << row.toStdString();   // Qt .. AE after the label
    EXPECT_EQ(cells[0], NotFormedMark());
    EXPECT_NE(cells[1], NotFormedMark());
    EXPECT_EQ(cells[5], NotFormedMark());
    EXPECT_EQ(cells[6], NotFormedMark());
    EXPECT_FALSE(html.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    const TMemTable& sheet = report.Table(QStringLiteral("kbmInformationSheet"));
    EXPECT_EQ(ReportNumber(sheet.asFloat(0, "27"), 0), NotFormedMark());
    EXPECT_EQ(sheet.asText(0, "txt28"), NotFormedMark());
    Module().FreeReportModules();
}

// The window shows the building's demand in MJ and kWh as the figure per m2
// it forms from the zones' rows, times the area: two flats of 80 m2 show the
// sum of the zones' rows (132.0 and 137.7 MJ/m2 give 21 576 MJ), not the
// building's tenth times the area (134.9 x 160 = 21 584).
TEST_P(HouseGraphicTwoZonesTest, AbsoluteDemandIsTheZonesRowsTimesTheirArea)
{
    SetCalcType(0);
    const QList<TElement*> zones = building->HeatedZones();
    ASSERT_EQ(zones.size(), 2);
    int tenthTimesAreaDiffers = 0;
    for (const double t : {19.0, 19.6, 20.0, 20.7}) {
        SCOPED_TRACE(t);
        for (TElement* z : zones) {
            auto* zone = static_cast<TElemZoneHeated*>(z);
            zone->SetValue(zone->PropertyIndex(QStringLiteral("Int_Temp")), Variant(t), false, false, false);
            zone->SetALevelsArea_B(Variant(std::vector<Variant>{Variant(40.0), Variant(40.0)}), false, false, false);
        }
        building->ResetResultsTree();
        TfmHouseGraphic w(Module(), *building);
        w.LoadZoneBalances();
        const QLabel* demand = w.findChild<QLabel*>(QStringLiteral("DBWAURes"));
        ASSERT_NE(demand, nullptr);
        // The zones' rows in MJ/m2, as the window prints them.
        w.rgDimensionClick(0);
        double rows = 0;
        w.Navigate(0);
        rows += demand->text().toDouble();
        w.Navigate(2);
        rows += demand->text().toDouble();
        for (const int unit : {0, 1}) {
            w.rgDimensionClick(unit);
            w.Navigate(3);
            const double k = unit == 1 ? kMJToKWh : 1.0;
            tenthTimesAreaDiffers += std::fabs(demand->text().toDouble() * 160 - rows * 80 * k) >= 0.5;
            w.rgDimensionClick(unit + 2);
            w.Navigate(3);
            // In kWh the same total converted, as every other row converts.
            EXPECT_EQ(demand->text(), ReportNumber(rows * 80 * k, 0)) << unit;
        }
    }
    EXPECT_GT(tenthTimesAreaDiffers, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, HouseGraphicTwoZonesTest, ::testing::Values(0, 3), LanguageName);

// A wall whose U is past any a building has (a damaged file), or one whose
// results are: the balance window and the form print those figures as not
// formed, never as a number of hundreds of digits that widens a window or
// pushes a table's columns off the page, and judge no demand not formed.
TEST_F(HouseGraphicWindowTest, FiguresPastAnyBuildingShowAsNotFormed)
{
    QList<TElement*> elements;
    zone->CollectDescendants(elements);
    const auto wall = std::find_if(elements.begin(), elements.end(),
                                   [](TElement* e) { return e->ElementType() == eltElemEnvWalls; });
    ASSERT_NE(wall, elements.end());
    // Its fixed U in use.
    (*wall)->SetValue((*wall)->PropertyIndex(QStringLiteral("U_Element_calculated")), Variant(0), false, false, false);
    // The longest run of digits of a text.
    const auto longestDigits = [](const QString& text) {
        qsizetype longest = 0;
        qsizetype run = 0;
        for (const QChar c : text) {
            run = c.isDigit() ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    const struct {
        double u;
        bool uFormed;   // the mean U of the walls; the demand is past any a building has
    } cases[] = {{1e300, false}, {5e8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        (*wall)->SetValue((*wall)->PropertyIndex(QStringLiteral("U_Value")), Variant(c.u), false, false, false);
        auto w = Open(1);
        w->Navigate(3);
        EXPECT_EQ(Find<QLabel>(*w, "laUWall")->text() == NotFormedMark(), !c.uFormed);
        EXPECT_EQ(Find<QLabel>(*w, "DBWAURes")->text(), NotFormedMark());
        for (const QLabel* label : w->findChildren<QLabel*>()) {
            EXPECT_LE(longestDigits(label->text()), 12) << label->objectName().toStdString();
        }
        const QTableWidget* table = Find<QTableWidget>(*w, "grHeated");
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int col = 0; col < table->columnCount(); ++col) {
                if (const QTableWidgetItem* item = table->item(r, col)) {
                    EXPECT_LE(longestDigits(item->text()), 12) << r << " " << item->text().toStdString();
                }
            }
        }

        // The form: every table (elements, balance, months, heating power).
        building->ResetResultsTree();
        Module().CreateReportModules(NormFamilyOf(1));
        FillBatchReport(*Module().Report3SIA380(), 1);
        const QString html =
            RenderLayoutHtml(TReportLayout::Load(testsupport::SourcePath(QStringLiteral("data/reports/frSIA380.xml"))),
                             Module().Report3SIA380()->ReportData());
        EXPECT_LE(longestDigits(html), 12);
        EXPECT_TRUE(html.contains(NotFormedMark()));
        // No verdict on a demand that is not formed.
        const TMemTable& sheet = Module().Report3SIA380()->Table(QStringLiteral("kbmInformationSheet"));
        EXPECT_EQ(ReportNumber(sheet.asFloat(0, "27"), 0), NotFormedMark());
        EXPECT_EQ(sheet.asText(0, "txt28"), NotFormedMark());
        Module().FreeReportModules();
    }
}

// ---- Monthly chart -------------------------------------------------------------------------------

class MonthsGraphicsWindowTest : public GraphicsHouseTest {};

QAbstractBarSeries* BarSeries(TfmMonthsGraphics& w)
{
    const auto list = w.Chart()->series();
    return list.isEmpty() ? nullptr : qobject_cast<QAbstractBarSeries*>(list.first());
}

TEST_F(MonthsGraphicsWindowTest, SeriesFromTheSampleHouseAndTheirSwitches)
{
    SetCalcType(0);
    TfmMonthsGraphics w(Module(), *building);
    w.LoadMonths();
    // The title: the chart's name and the calculation, one space apart from
    // the dash between them.
    const QString norm = w.findChild<QLabel*>(QStringLiteral("laNorme"))->text();
    ASSERT_FALSE(norm.isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral(u"Bilan Energétique Mensuel \u2013 ") + norm);
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("  ")));
    QAbstractBarSeries* series = BarSeries(w);
    ASSERT_NE(series, nullptr);
    EXPECT_NE(qobject_cast<QStackedBarSeries*>(series), nullptr);
    // Heating, internal and solar gains at first, twelve months each.
    ASSERT_EQ(series->count(), 3);
    EXPECT_EQ(series->barSets().at(0)->count(), 12);
    EXPECT_EQ(series->barSets().at(0)->at(0), w.Data().Months().asFloat(0, "WEF"));
    EXPECT_EQ(series->barSets().at(1)->color(), QColor(0xFF, 0x80, 0xFF));
    EXPECT_FALSE(w.SeriesBox(8)->isEnabled());
    EXPECT_FALSE(w.SeriesBox(9)->isEnabled());

    w.AllLossesBox()->click();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(w.SeriesVisible(i));
    EXPECT_EQ(BarSeries(w)->count(), 8);
    EXPECT_EQ(BarSeries(w)->barSets().at(0)->color(), QColor(Qt::red));
    w.AllGainsBox()->click();   // off
    EXPECT_EQ(BarSeries(w)->count(), 5);
    w.SeriesBox(6)->click();    // internal gains back
    EXPECT_EQ(BarSeries(w)->count(), 6);

    w.SetStacked(false);
    EXPECT_EQ(qobject_cast<QStackedBarSeries*>(BarSeries(w)), nullptr);

    w.rgDimensionClick(2);
    EXPECT_EQ(w.AxisTitle(), QStringLiteral("[MJ]"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("[MJ]"));
    EXPECT_FALSE(w.PrintImage().isNull());
}

// "Graphique 3D": every bar gets an oblique side and top behind its front.
TEST_F(MonthsGraphicsWindowTest, ThreeDimensionalBarsHaveSideAndTop)
{
    SetCalcType(0);
    TfmMonthsGraphics w(Module(), *building);
    w.resize(900, 600);
    w.LoadMonths();
    w.show();
    QApplication::processEvents();
    auto* view = w.findChild<TBarChart3DView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Bars3D().isEmpty());
    const QImage flat = w.PrintImage();

    w.findChild<QCheckBox*>(QStringLiteral("cb__Graphics3D"))->click();
    ASSERT_TRUE(view->Depth());
    const QList<TBarChart3DView::TBar3D> bars = view->Bars3D();
    // Three stacked series, twelve months; a month without a value has no bar.
    qsizetype values = 0;
    for (const QBarSet* set : BarSeries(w)->barSets())
        for (int m = 0; m < set->count(); ++m)
            values += set->at(m) != 0;
    EXPECT_GT(values, 24);
    EXPECT_EQ(bars.size(), values);
    double previousLeft = -1;
    for (const TBarChart3DView::TBar3D& bar : bars) {
        ASSERT_EQ(bar.Side.size(), 4);
        ASSERT_EQ(bar.Top.size(), 4);
        // The side leans back to the right, the top back upwards.
        EXPECT_DOUBLE_EQ(bar.Side.at(0).x(), bar.Front.right());
        EXPECT_GT(bar.Side.at(1).x(), bar.Front.right());
        EXPECT_LT(bar.Top.at(1).y(), bar.Front.top());
        EXPECT_GE(bar.Front.left(), previousLeft - 0.5);   // back to front, left to right
        previousLeft = bar.Front.left();
    }
    EXPECT_NE(w.PrintImage(), flat);
    EXPECT_FALSE(view->chart()->isDropShadowEnabled());
}

// A wall whose U is past any a building has: the months that cannot be
// formed draw no bar, their labels show them as not formed and the value
// axis keeps the scale of the figures that are.
TEST_F(MonthsGraphicsWindowTest, FiguresPastAnyBuildingShowAsNotFormed)
{
    SetCalcType(0);
    QList<TElement*> elements;
    zone->CollectDescendants(elements);
    const auto wall = std::find_if(elements.begin(), elements.end(),
                                   [](TElement* e) { return e->ElementType() == eltElemEnvWalls; });
    ASSERT_NE(wall, elements.end());
    (*wall)->SetValue((*wall)->PropertyIndex(QStringLiteral("U_Element_calculated")), Variant(0), false, false, false);
    (*wall)->SetValue((*wall)->PropertyIndex(QStringLiteral("U_Value")), Variant(1e300), false, false, false);
    TfmMonthsGraphics w(Module(), *building);
    w.LoadMonths();
    w.show();
    w.findChild<QCheckBox*>(QStringLiteral("cb__MontrerValue"))->click();
    w.AllLossesBox()->click();
    for (bool depth : {false, true}) {
        if (depth)
            w.findChild<QCheckBox*>(QStringLiteral("cb__Graphics3D"))->click();
        QApplication::processEvents();
        auto* view = w.findChild<TBarChart3DView*>();
        ASSERT_NE(view, nullptr);
        qsizetype notFormed = 0;
        for (const auto& label : view->ValueLabels()) {
            EXPECT_LE(label.Text.size(), 12) << label.Text.toStdString();
            notFormed += label.Text == NotFormedMark();
        }
        EXPECT_GE(notFormed, 12) << "the transmission losses of every month";
        for (const TBarChart3DView::TBar3D& bar : view->Bars3D())
            EXPECT_TRUE(IsBuildingFigure(bar.Value));
        const auto axes = view->chart()->axes(Qt::Vertical);
        ASSERT_FALSE(axes.isEmpty());
        auto* axis = qobject_cast<QValueAxis*>(axes.first());
        ASSERT_NE(axis, nullptr);
        EXPECT_LT(axis->max(), kBeyondAnyBuilding);
        EXPECT_GT(axis->min(), -kBeyondAnyBuilding);
    }
}

// "Montrer valeurs": each bar carries its figure as the window rounds it in
// the unit (per m2 to a tenth, as the form prints it; whole MJ), on a box that stays inside the
// chart and covers no other value, flat and in 3D, at the window's opening
// size, in French and in Italian.
class MonthsGraphicsTwoZonesTest : public TwoZoneGraphicsTest {};

TEST_P(MonthsGraphicsTwoZonesTest, ValueLabelsShowTheRoundedFigureBesideTheirBar)
{
    SetCalcType(0);
    TfmMonthsGraphics w(Module(), *building);
    w.LoadMonths();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.findChild<QCheckBox*>(QStringLiteral("cb__MontrerValue"))->text(),
              GetParam() == 3 ? QStringLiteral("Mostra i valori") : QStringLiteral("Montrer les valeurs"));
    auto* view = w.findChild<TBarChart3DView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->ValueLabels().isEmpty());
    w.findChild<QCheckBox*>(QStringLiteral("cb__MontrerValue"))->click();
    w.AllLossesBox()->click();

    const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    const QRegularExpression tenth(QStringLiteral("^-?\\d+\\.\\d$"));
    for (const auto& [unit, pattern] : {std::pair{0, &tenth}, std::pair{1, &tenth}, std::pair{2, &whole}}) {
        w.rgDimensionClick(unit);
        for (bool depth : {false, true}) {
            if (view->Depth() != depth)
                w.findChild<QCheckBox*>(QStringLiteral("cb__Graphics3D"))->click();
            QApplication::processEvents();
            const QList<TBarChart3DView::TValueLabel> labels = view->ValueLabels();
            // One label per bar of the chart.
            qsizetype bars = 0;
            QList<double> values;
            for (const QBarSet* set : BarSeries(w)->barSets())
                for (int m = 0; m < set->count(); ++m)
                    if (set->at(m) != 0) {
                        ++bars;
                        values << set->at(m);
                    }
            ASSERT_GT(bars, 24);
            ASSERT_EQ(labels.size(), bars);
            EXPECT_FALSE(BarSeries(w)->isLabelsVisible());   // no second, unrounded text
            // Each figure is its bar's value, rounded to the unit's decimals.
            QList<double> shown;
            for (const auto& l : labels)
                shown << l.Text.toDouble();
            for (double& v : values)
                v = RoundDigits(v, unit == 2 ? 0 : 1);
            std::sort(shown.begin(), shown.end());
            std::sort(values.begin(), values.end());
            EXPECT_EQ(shown, values);
            // Inside the plot, clear of the axes' labels.
            const QRectF inside = view->chart()->mapRectToScene(view->chart()->plotArea());
            for (qsizetype i = 0; i < labels.size(); ++i) {
                const TBarChart3DView::TValueLabel& l = labels[i];
                EXPECT_TRUE(pattern->match(l.Text).hasMatch()) << unit << " " << l.Text.toStdString();
                EXPECT_TRUE(inside.contains(l.Box)) << l.Text.toStdString();
                const QFontMetricsF metrics(view->font());
                EXPECT_GE((l.Upright ? l.Box.height() : l.Box.width()), metrics.horizontalAdvance(l.Text));
                for (qsizetype j = 0; j < i; ++j)
                    EXPECT_FALSE(l.Box.intersects(labels[j].Box)) << l.Text.toStdString() << " / " << labels[j].Text.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MonthsGraphicsTwoZonesTest, ::testing::Values(0, 3), LanguageName);

// With every loss and gain shown, the legend under the chart names each
// series in full, at the window's opening size, in French, German and
// Italian: no name is cut or split over two lines, and every line of the
// legend stands inside the window.
class MonthsGraphicsLegendTest : public TwoZoneGraphicsTest {};

TEST_P(MonthsGraphicsLegendTest, EverySeriesNamedInFullAtTheOpeningSize)
{
    SetCalcType(0);
    TfmMonthsGraphics w(Module(), *building);
    w.LoadMonths();
    w.show();
    QApplication::processEvents();
    const QSize opening = w.size();
    w.AllLossesBox()->click();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), opening);
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
        w.grab().save(grabs + QStringLiteral("/months-legend-%1.png").arg(GetParam()));

    // The names as the check boxes show them in the language.
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(w.SeriesVisible(i)) << i;
        names << w.SeriesBox(i)->text().trimmed();
    }
    const QStringList expected = GetParam() == 1
        ? QStringList{QStringLiteral("Dach"), QStringLiteral("Wände"), QStringLiteral("Fenster"), QStringLiteral("Lüftung"),
                      QStringLiteral("Boden"), QStringLiteral("Endenergie Heizung"), QStringLiteral("Interne"),
                      QStringLiteral("Solare")}
        : GetParam() == 3
        ? QStringList{QStringLiteral("Tetto"), QStringLiteral("Pareti"), QStringLiteral("Finestre"),
                      QStringLiteral("Ventilazione"), QStringLiteral("Pavimento"),
                      QStringLiteral("Energia finale riscaldamento"), QStringLiteral("Interni"), QStringLiteral("Solari")}
        : QStringList{QStringLiteral("Toit"), QStringLiteral("Parois"), QStringLiteral("Fenêtres"),
                      QStringLiteral("Aération"), QStringLiteral("Plancher"), QStringLiteral("Energie finale chauffage"),
                      QStringLiteral("Internes"), QStringLiteral("Solaires")};
    EXPECT_EQ(names, expected);

    auto* legend = w.findChild<QWidget*>(QStringLiteral("paLegend"));
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isVisible());
    EXPECT_FALSE(w.Chart()->legend()->isVisible());   // one legend, not a shortened second one
    auto* view = w.findChild<TBarChart3DView*>();
    ASSERT_NE(view, nullptr);
    const int chartBottom = view->mapTo(&w, QPoint(0, view->height())).y();
    // One name label per series, in the order of the series, each whole:
    // as wide and high as its text needs, in the window's font, inside the
    // window below the chart, none over another.
    QStringList shown;
    QList<QRect> places;
    for (QLabel* label : legend->findChildren<QLabel*>()) {
        if (!label->objectName().startsWith(QLatin1String("laLegend")))
            continue;
        shown << label->text();
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->isVisible());
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_GE(label->height(), label->sizeHint().height());
        EXPECT_GE(label->font().pointSizeF(), w.font().pointSizeF());
        const QRect place(label->mapTo(&w, QPoint(0, 0)), label->size());
        EXPECT_TRUE(w.rect().contains(place));
        EXPECT_GE(place.top(), chartBottom);
        for (const QRect& other : places)
            EXPECT_FALSE(place.intersects(other));
        places << place;
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, MonthsGraphicsLegendTest, ::testing::Values(0, 1, 3), LanguageName);

TEST_F(MonthsGraphicsWindowTest, SolarSeriesWithActiveSolarHeating)
{
    ASSERT_NO_FATAL_FAILURE(AddSolarHeating());
    SetCalcType(0);
    TfmMonthsGraphics w(Module(), *building);
    w.LoadMonths();
    EXPECT_TRUE(w.SeriesBox(8)->isEnabled());
    EXPECT_FALSE(w.SeriesBox(8)->isChecked());
    w.SeriesBox(8)->click();
    QAbstractBarSeries* series = BarSeries(w);
    ASSERT_EQ(series->count(), 4);
    double yield = 0;
    for (int m = 0; m < 12; ++m)
        yield += series->barSets().at(3)->at(m);
    EXPECT_GT(yield, 0);
}

// ---- Element summary -------------------------------------------------------------------------------

class RecapWindowTest : public GraphicsHouseTest {};

TEST_F(RecapWindowTest, CountsBesideTheKinds)
{
    TfmRecapitulation w(building);
    const QList<int> counts = RecapCounts(building);
    for (int i = 0; i < counts.size(); ++i)
        EXPECT_EQ(w.CountLabel(i)->text(), QString::number(counts[i])) << i;
    EXPECT_EQ(w.CountLabel(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("laNomProjet"))->text(), building->Name());
    EXPECT_FALSE(w.PrintImage().isNull());

    TfmRecapitulation none(nullptr);   // no project: nothing counted, no failure
    EXPECT_TRUE(none.CountLabel(0)->text().isEmpty());
}

} // namespace
