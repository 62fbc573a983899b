/*
 * Shows the building's monthly heat balance as bars in a dialog, with the project's details above
 * the chart and the choices beside it. The constructor builds the widgets, fills the project info,
 * translates the form and enables the two solar series only when m_data reports solar heating.
 * LoadMonths loads the rows, sets unit 0 and the default series, then calls AfterTranslate, which
 * writes the norm and caption and draws the chart. Every later choice (series boxes, "Tous" boxes,
 * values, 3D, bar position, unit) ends in RefreshChart. That function builds a new QChart from
 * m_data's month table and the m_visible flags, and replaces the old chart. m_filling holds back
 * the per-box refreshes while several boxes are changed together.
 */
#include "ufmMonthsGraphics.h"
#include "model/ui/uGuiScreenFit.h"
#include "uGuiBarChart3D.h"
#include "uGuiChartLegend.h"
#include "uPictureReport.h"

#include "uGuiResultWindow.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "model/ui/uGuiTranslater.h"
#include "reports/uHouseGraphicData.h"
#include "uNormTables.h"
#include "uMaths.h"
#include "reports/uReportLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <vector>

namespace {

// One series: the object name of its check box, its default caption, and its bar colour as
// 0xRRGGBB. QColor::fromRgb ignores the top byte, so the bar is opaque.
struct TSeriesDef {
    const char* box;
    const char16_t* caption;
    QRgb colour;
};

// In the order of TMonthsBalance::ValueColumns.
const TSeriesDef kSeries[TfmMonthsGraphics::SeriesCount] = {
    {"cb__WPT", u"Toit", 0xFF0000},
    {"cb__WPE", u"Parois", 0x008000},
    {"cb__WPF", u"Fenêtres", 0x00FF00},
    {"cb__WPA", u"Aération", 0x0000FF},
    {"cb__WPR", u"Plancher", 0xFF8000},
    {"cb__WEF", u"Energie finale chauffage", 0x808080},
    {"cb__WAI", u"Internes", 0xFF80FF},
    {"cb__WAS", u"Solaires", 0xFF00FF},
    {"cb__CaptorGains", u"Prod. solaire totale ", 0xFFFF80},
    {"cb__SolarOutil", u"Prod. solaire utilisée", 0xFFFF00},
};

} // namespace

TfmMonthsGraphics::TfmMonthsGraphics(TdmHelvora& dm, TElemBuilding& building, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_building(building),
      m_data(std::make_unique<TMonthsBalance>(dm, building))
{
    setObjectName(QStringLiteral("fmMonthsGraphics"));
    BuildWindow();
    // This must come after BuildWindow, because BuildWindow assigns m_info from AddProjectInfo.
    m_info.Fill(dm, building);
    if (TCoreServices* core = Core())
        if (TTranslater* tr = core->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
    // Series 8 and 9 are the solar yields. They start unchecked (m_visible false), so this
    // setChecked(false) emits no toggled and causes no refresh before any months are loaded.
    const bool solar = m_data->SolarEnabled();
    for (int i : {8, 9}) {
        m_boxes[i]->setEnabled(solar);
        m_boxes[i]->setChecked(false);
    }
    // As designed (the chart 560 x 360), within the screen; the width the
    // content needs is the window's least.
    QWidget* content = m_scroll->widget();
    // The scroll area's least width is the content's width plus a vertical scroll bar. Only the
    // height then scrolls on a low screen, and the window is first sized to the designed size plus
    // that bar.
    const QSize designed = content->minimumSizeHint() + QSize(120, 160);
    m_scroll->setMinimumWidth(content->minimumSizeHint().width()
                              + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll));
    ResizeWithinScreen(this, designed + QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll), 0));
}

TfmMonthsGraphics::~TfmMonthsGraphics() = default;

void TfmMonthsGraphics::BuildWindow()
{
    // The chart and its choices scroll down on a screen too low for them.
    auto* outer = new QVBoxLayout(this);
    // Zero margins let the scroll area fill the whole dialog.
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbMonths"));
    // A resizable widget lets the content stretch with the window instead of keeping its hint
    // size.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(m_scroll);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);
    auto* layout = new QHBoxLayout(content);
    pa_graph = new QFrame(this);
    pa_graph->setObjectName(QStringLiteral("pa_graph"));
    pa_graph->setAutoFillBackground(true);
    auto* graph = new QVBoxLayout(pa_graph);
    auto* info = new QGridLayout();
    laNomProjet = NewResultLabel(pa_graph, QStringLiteral("laNomProjet"));
    laNorme = NewResultLabel(pa_graph, QStringLiteral("laNorme"));
    laSurfaceValue = NewResultLabel(pa_graph, QStringLiteral("laSurfaceValue"));
    info->addWidget(laNomProjet, 0, 0);
    info->addWidget(laNorme, 0, 1);
    m_info = AddProjectInfo(info, pa_graph, 1);
    info->addWidget(NewResultLabel(pa_graph, QStringLiteral("la__Surface"), QStringLiteral("SRE [m2]:")), 3, 0);
    info->addWidget(laSurfaceValue, 3, 1);
    graph->addLayout(info);
    // The unit of the values, above the chart's value axis.
    Label1 = NewResultLabel(pa_graph, QStringLiteral("Label1"));
    graph->addWidget(Label1);
    DBChartMensuel = new TBarChart3DView(pa_graph);
    DBChartMensuel->setObjectName(QStringLiteral("DBChartMensuel"));
    DBChartMensuel->setRenderHint(QPainter::Antialiasing);
    // The chart gives way where the screen is small; it grows with the window.
    DBChartMensuel->setMinimumSize(440, 200);
    // Stretch 1 gives the chart all the extra height of the panel.
    graph->addWidget(DBChartMensuel, 1);
    // The legend of the chart: each series with its colour and its full
    // name, wrapped onto as many lines as the width needs (the chart's own
    // legend keeps one line and shortens the names).
    paLegend = new TChartLegend(pa_graph);
    paLegend->setObjectName(QStringLiteral("paLegend"));
    graph->addWidget(paLegend);
    layout->addWidget(pa_graph, 1);

    auto* side = new QVBoxLayout();
    auto* losses = new QGroupBox(QStringLiteral("Pertes"), this);
    losses->setObjectName(QStringLiteral("gb__Pertes"));
    auto* lossesLayout = new QVBoxLayout(losses);
    auto* gains = new QGroupBox(QStringLiteral("Apports"), this);
    gains->setObjectName(QStringLiteral("gb__Apports"));
    auto* gainsLayout = new QVBoxLayout(gains);
    // Boxes 0..4 go into the losses group and 5..9 into the gains group, so final heating energy
    // (5) sits with the gains.
    for (int i = 0; i < SeriesCount; ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf16(kSeries[i].caption), this);
        m_boxes[i]->setObjectName(QString::fromLatin1(kSeries[i].box));
        m_boxes[i]->setChecked(m_visible[i]);
        (i < 5 ? lossesLayout : gainsLayout)->addWidget(m_boxes[i]);
        connect(m_boxes[i], &QCheckBox::toggled, this, [this, i](bool on) {
            m_visible[i] = on;
            // During a group change, each box only records its flag, and checkAll refreshes once
            // at the end instead of once per box.
            if (!m_filling)
                RefreshChart();
        });
    }
    cb__Tous__Pertes = new QCheckBox(QStringLiteral("Tous"), losses);
    cb__Tous__Pertes->setObjectName(QStringLiteral("cb__Tous__Pertes"));
    lossesLayout->addWidget(cb__Tous__Pertes);
    cb__Tous__Apports = new QCheckBox(QStringLiteral("Tous"), gains);
    cb__Tous__Apports->setObjectName(QStringLiteral("cb__Tous__Apports"));
    cb__Tous__Apports->setChecked(true);
    gainsLayout->addWidget(cb__Tous__Apports);
    // m_filling is raised so that the toggled handlers only update m_visible, then a single
    // RefreshChart draws the result.
    auto checkAll = [this](std::initializer_list<int> boxes, bool on) {
        m_filling = true;
        for (int i : boxes)
            m_boxes[i]->setChecked(on);
        m_filling = false;
        RefreshChart();
    };
    // clicked fires only on a user click, so checking these boxes from code never changes the
    // series.
    connect(cb__Tous__Pertes, &QCheckBox::clicked, this,
            [checkAll](bool on) { checkAll({0, 1, 2, 3, 4}, on); });
    // "Tous" of the gains covers internal, solar and heating energy (6, 7, 5). The solar yields 8
    // and 9 keep their own state.
    connect(cb__Tous__Apports, &QCheckBox::clicked, this,
            [checkAll](bool on) { checkAll({6, 7, 5}, on); });
    side->addWidget(losses);
    side->addWidget(gains);

    cb__MontrerValue = new QCheckBox(QStringLiteral("Montrer valeurs"), this);
    cb__MontrerValue->setObjectName(QStringLiteral("cb__MontrerValue"));
    connect(cb__MontrerValue, &QCheckBox::toggled, this, [this](bool on) {
        m_showValues = on;
        RefreshChart();
    });
    side->addWidget(cb__MontrerValue);
    cb__Graphics3D = new QCheckBox(QStringLiteral("Graphique 3D"), this);
    cb__Graphics3D->setObjectName(QStringLiteral("cb__Graphics3D"));
    connect(cb__Graphics3D, &QCheckBox::toggled, this, [this] { RefreshChart(); });
    side->addWidget(cb__Graphics3D);

    rg__PositionBar = new QGroupBox(QStringLiteral("Position des barres"), this);
    rg__PositionBar->setObjectName(QStringLiteral("rg__PositionBar"));
    auto* position = new QVBoxLayout(rg__PositionBar);
    auto* positionGroup = new QButtonGroup(rg__PositionBar);
    const QString positions[2] = {QStringLiteral("Côte à côte"), QStringLiteral("Empilées")};
    for (int i = 0; i < 2; ++i) {
        rbPosition[i] = new QRadioButton(positions[i], rg__PositionBar);
        positionGroup->addButton(rbPosition[i], i);
        position->addWidget(rbPosition[i]);
    }
    // Stacked is checked first, which matches m_stacked starting true.
    rbPosition[1]->setChecked(true);
    // idClicked comes only from the user. SetStacked also sets the button, so calls from code keep
    // it in step.
    connect(positionGroup, &QButtonGroup::idClicked, this, [this](int id) { SetStacked(id == 1); });
    side->addWidget(rg__PositionBar);

    rgDimension = new QGroupBox(this);
    rgDimension->setObjectName(QStringLiteral("rgDimension"));
    auto* units = new QVBoxLayout(rgDimension);
    auto* unitGroup = new QButtonGroup(rgDimension);
    for (int i = 0; i < 4; ++i) {
        // The button id is the unit number passed on to rgDimensionClick, 0..3.
        rbDimension[i] = new QRadioButton(BalanceUnitText(i), rgDimension);
        unitGroup->addButton(rbDimension[i], i);
        units->addWidget(rbDimension[i]);
    }
    rbDimension[0]->setChecked(true);
    connect(unitGroup, &QButtonGroup::idClicked, this, [this](int id) { rgDimensionClick(id); });
    side->addWidget(rgDimension);
    // The unit's other labels keep its text for the translations and the
    // print; the chart shows it once.
    Label2 = NewResultLabel(this, QStringLiteral("Label2"));
    Label4 = NewResultLabel(this, QStringLiteral("Label4"));
    Label2->hide();
    Label4->hide();
    side->addWidget(Label2);
    side->addWidget(Label4);
    side->addStretch(1);
    bb__Print = new QPushButton(QStringLiteral("&Imprimer"), this);
    bb__Print->setObjectName(QStringLiteral("bb__Print"));
    connect(bb__Print, &QPushButton::clicked, this, [this] { bb__PrintClick(); });
    side->addWidget(bb__Print);
    layout->addLayout(side);
}

void TfmMonthsGraphics::LoadMonths(TMemTable* table)
{
    m_data->LoadMonths(table);
    const double sre = m_data->SRESum();
    // The SRE is shown rounded to whole square metres, or as the not-formed mark when the sum is
    // no valid building figure.
    laSurfaceValue->setText(IsBuildingFigure(sre) ? QString::number(RoundDigits(sre, 0), 'f', 0) : NotFormedMark());
    // The unit switch and its three labels go back to unit 0 with each load.
    rbDimension[0]->setChecked(true);
    for (QLabel* l : {Label1, Label2, Label4})
        l->setText(BalanceUnitText(0));

    // Losses hidden, heating and gains shown.
    m_filling = true;
    // Series 0..4 are unchecked and 5..7 are checked, while 8 and 9 keep their state. No refresh
    // runs here, because AfterTranslate below draws the chart.
    for (int i = 0; i < 8; ++i)
        m_boxes[i]->setChecked(i >= 5);
    m_filling = false;

    // The flag is set before AfterTranslate, which otherwise returns without doing anything.
    m_loaded = true;
    AfterTranslate(0);
}

void TfmMonthsGraphics::AfterTranslate(int /*language*/)
{
    // Before LoadMonths there are no rows to draw, and the norm is not written.
    if (!m_loaded)
        return;
    const int type = m_building.CalcType();
    QString norm;
    // A calculation type outside the norm tables leaves the norm empty, and the caption then has
    // no dash.
    if (type >= 0 && type < NormTypeCount) {
        const TNormText& row = NormText(type);
        norm = NormCaption(m_dm.TranslateKey(NormNameKey(type), row.NormName),
                           m_dm.TranslateKey(NormPerfKey(type), row.NormPerf));
    }
    laNorme->setText(norm);
    laNomProjet->setText(m_building.Name());
    // The chart's name and the calculation, set apart by a dash.
    const QString title = ResultText("TitreMonthGraphic", u"Bilan Energétique Mensuel").trimmed();
    // For example, "Bilan Energétique Mensuel – " followed by the norm. simplified() folds the
    // norm's line breaks and runs of spaces into single spaces.
    setWindowTitle(norm.isEmpty() ? title : title + QStringLiteral(u" \u2013 ") + norm.simplified());
    m_info.Fill(m_dm, m_building);
    RefreshChart();
}

QChart* TfmMonthsGraphics::Chart() const
{
    return DBChartMensuel->chart();
}

void TfmMonthsGraphics::SetStacked(bool stacked)
{
    // Checking a radio button from code emits no idClicked, so this does not call SetStacked
    // again.
    m_stacked = stacked;
    rbPosition[stacked ? 1 : 0]->setChecked(true);
    RefreshChart();
}

QString TfmMonthsGraphics::AxisTitle() const
{
    return BalanceUnitText(m_data->Unit());
}

void TfmMonthsGraphics::RefreshChart()
{
    const TMemTable& t = m_data->Months();
    auto* chart = new QChart();
    QAbstractBarSeries* series = m_stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries())
                                           : static_cast<QAbstractBarSeries*>(new QBarSeries());
    const QStringList& columns = TMonthsBalance::ValueColumns();
    // The value range shown: the stacked sums of each month (positive and
    // negative apart), or the single bars side by side; 0 always inside.
    std::vector<double> up(static_cast<std::size_t>(t.rowCount()), 0.0);
    std::vector<double> down(up.size(), 0.0);
    double low = 0;
    double high = 0;
    QList<TChartLegend::TEntry> legend;
    for (int i = 0; i < SeriesCount; ++i) {
        if (!m_visible[i])
            continue;
        const QString name = m_boxes[i]->text().trimmed();
        const QColor colour = QColor::fromRgb(kSeries[i].colour);
        auto* set = new QBarSet(name);
        set->setColor(colour);
        legend.append({name, colour});
        // A figure that cannot be formed draws no bar and moves no axis; its
        // label shows it as not formed.
        QVariantList notFormed;
        for (int r = 0; r < t.rowCount(); ++r) {
            double v = t.asFloat(r, columns.at(i));
            // An invalid figure becomes a zero bar. As v is 0, adding it or taking the max leaves
            // up unchanged, and its row is listed for the view.
            if (!IsBuildingFigure(v)) {
                notFormed << r;
                v = 0;
            }
            set->append(v);
            double& sum = v >= 0 ? up[static_cast<std::size_t>(r)] : down[static_cast<std::size_t>(r)];
            sum = m_stacked ? sum + v : (v >= 0 ? std::max(sum, v) : std::min(sum, v));
            high = std::max(high, up[static_cast<std::size_t>(r)]);
            low = std::min(low, down[static_cast<std::size_t>(r)]);
        }
        // The view reads this list of rows to mark those bars as not formed.
        set->setProperty(TBarChart3DView::kNotFormed, notFormed);
        series->append(set);
    }
    // The values are drawn by the view, rounded as the unit shows them.
    series->setLabelsVisible(false);
    chart->addSeries(series);
    QStringList months;
    for (int r = 0; r < t.rowCount(); ++r) {
        QString name;
        // The month's name comes from the row's NbMonth number, not from the row's position.
        m_dm.MonthName(t.asInt(r, "NbMonth"), name);
        months << name;
    }
    auto* axisX = new QBarCategoryAxis(chart);
    axisX->append(months);
    // Twelve month names side by side need room: upright, none is cut.
    axisX->setLabelsAngle(-90);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis(chart);
    axisY->setTitleText(AxisTitle());
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // Ticks at round numbers.
    axisY->setRange(low, high > low ? high : low + 1);
    // The ends are widened to round numbers, so the ticks fall on them.
    axisY->applyNiceNumbers();
    chart->setTitle(ResultText("TitreMonthGraphic", u"Bilan Energétique Mensuel"));
    // The chart's own legend is hidden, and paLegend shows the same names and colours.
    chart->legend()->setVisible(false);
    paLegend->SetEntries(legend);

    // The new chart is set before the old one is deleted, so the view never holds a deleted chart.
    QChart* old = DBChartMensuel->chart();
    DBChartMensuel->setChart(chart);
    delete old;
    // Depth and value labels are applied after setChart, so they act on the new chart. The
    // decimals follow the current unit.
    DBChartMensuel->SetDepth(cb__Graphics3D->isChecked());
    DBChartMensuel->SetValueLabels(m_showValues, TMonthsBalance::UnitDecimals(m_data->Unit()));
}

void TfmMonthsGraphics::rgDimensionClick(int unit)
{
    // A unit outside 0..3, or the current unit, changes nothing and avoids a needless rebuild.
    if (unit < 0 || unit > 3 || unit == m_data->Unit())
        return;
    // m_data converts its rows to the new unit, then the labels and the chart follow it.
    m_data->ChangeUnit(unit);
    rbDimension[unit]->setChecked(true);
    for (QLabel* l : {Label1, Label2, Label4})
        l->setText(BalanceUnitText(unit));
    RefreshChart();
}

QImage TfmMonthsGraphics::PrintImage()
{
    // Only the chart panel is pictured: the project details, the unit, the chart and its legend,
    // without the controls beside it.
    return PanelPicture(pa_graph);
}

void TfmMonthsGraphics::bb__PrintClick()
{
    // The window title, which holds the chart name and the norm, goes with the picture to the
    // print.
    PrintPicture(m_dm, this, PrintImage(), windowTitle());
}
