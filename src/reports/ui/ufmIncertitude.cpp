/*
 * Shows the probability distribution of a building's heating demand. ShowUncertaintyAnalysis
 * builds the window, and RunAnalysis runs the analysis behind an application-modal progress
 * window. Only on success does it fill the labels and the chart; the table of runs is filled
 * either way. The chart draws each class share as a bar and the cumulative share as a line over
 * category positions 0 to n-1, and a vertical line marks the class chosen with the navigator.
 * Navigate, DBNavigator1Click and the chart's plot-area handler share m_row, so the marker is
 * redrawn whenever the plot moves. AfterTranslate retitles the texts built in code, the norm and
 * the axes only after a successful run.
 */
#include "ufmIncertitude.h"
#include "model/ui/uGuiScreenFit.h"
#include "uPictureReport.h"

#include "ufmIncertProgress.h"
#include "uGuiResultWindow.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "model/ui/uGuiTranslater.h"
#include "uMaths.h"
#include "uNormTables.h"

#include <QCheckBox>
#include <QFrame>
#include <QGraphicsLineItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <memory>

namespace {

// kBarColour fills and borders the bars; kLineColour draws both the cumulative line and the
// marker.
constexpr QRgb kBarColour = 0xFF0000;
constexpr QRgb kLineColour = 0x0000FF;

// The percentage shown for a cumulative share: the integer nearest to
// share x 100 + 0.5, halves to even (0 stays 0, 1 stays 100); the noise of
// summed shares (0.1 + 0.1 + 0.1) does not tip a value over.
int Percent(double share)
{
    // Rounding to six decimals first removes summation noise. Take 0.1 + 0.1 + 0.1: it gives
    // 0.30000000000000004, and times 100 that is 30.000000000000004, kept as 30. The next line
    // then sees 30.5 and yields 30 rather than 31.
    const double x = std::round(share * 100.0 * 1e6) / 1e6;
    return static_cast<int>(std::nearbyint(x + 0.5));
}

// Decimals of the class bounds: enough for the class width to show (0 for
// a width of 1 or more, at most 3).
int BoundDecimals(const TUncertaintyHistogram& histogram)
{
    const double width = std::abs(histogram.Width);
    int decimals = 0;
    // Adds decimals until one class width reaches one shown unit. A width of 0.25 needs 1 decimal
    // (2.5), and 0.004 needs 3 (4). A width of 0.0004 stops at the cap of 3, and a zero width
    // keeps 0.
    while (decimals < 3 && width > 0 && width * std::pow(10.0, decimals) < 1.0 - 1e-9)
        ++decimals;
    return decimals;
}

} // namespace

TfmIncertitude::TfmIncertitude(TdmHelvora& dm, TElemBuilding& building, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_building(building), m_analysis(building)
{
    setObjectName(QStringLiteral("fmIncertitude"));
    // BuildWindow must come first: TitleResultsGrid writes the headers of grResults, which
    // BuildWindow creates, and the translator then finds every widget.
    BuildWindow();
    TitleResultsGrid();
    if (TTranslater* tr = dm.Translater())
        TGuiTranslater(*tr).TranslateForm(this);
    m_zones = building.HeatedZones();
}

TfmIncertitude::~TfmIncertitude() = default;

void TfmIncertitude::BuildWindow()
{
    auto* layout = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    layout->addWidget(pcPages, 1);

    // The chart page.
    auto* graph = new QWidget(pcPages);
    graph->setObjectName(QStringLiteral("ts__Graph"));
    auto* graphLayout = new QHBoxLayout(graph);
    paDraw = new QFrame(graph);
    paDraw->setObjectName(QStringLiteral("paDraw"));
    paDraw->setAutoFillBackground(true);
    auto* draw = new QVBoxLayout(paDraw);
    auto* head = new QHBoxLayout();
    laProjectName = NewResultLabel(paDraw, QStringLiteral("laProjectName"));
    laNorme = NewResultLabel(paDraw, QStringLiteral("laNorme"));
    head->addWidget(laProjectName, 1);
    head->addWidget(laNorme, 1);
    draw->addLayout(head);
    dbChartIncertitude = new QChartView(paDraw);
    dbChartIncertitude->setObjectName(QStringLiteral("dbChartIncertitude"));
    dbChartIncertitude->setRenderHint(QPainter::Antialiasing);
    dbChartIncertitude->setMinimumSize(480, 320);
    draw->addWidget(dbChartIncertitude, 1);
    auto* probabilities = new QGridLayout();
    la__IncertitudeMinimum = NewResultLabel(
        paDraw, QStringLiteral("la__IncertitudeMinimum"),
        QStringLiteral("Probabilité d'avoir des besoins de chaleur pour \r\nle chauffage inférieure à la "
                       "limite choisie [%]\u00a0:"));
    la__IncertitudeMaximum = NewResultLabel(
        paDraw, QStringLiteral("la__IncertitudeMaximum"),
        QStringLiteral("Probabilité d'avoir des besoins de chaleur pour \r\nle chauffage supérieurs à la "
                       "limite choisie [%]\u00a0:"));
    Label1 = NewResultLabel(paDraw, QStringLiteral("Label1"));
    Label2 = NewResultLabel(paDraw, QStringLiteral("Label2"));
    probabilities->addWidget(la__IncertitudeMinimum, 0, 0);
    probabilities->addWidget(Label1, 0, 1);
    probabilities->addWidget(la__IncertitudeMaximum, 1, 0);
    probabilities->addWidget(Label2, 1, 1);
    la__IncertRuns = NewResultLabel(paDraw, QStringLiteral("la__IncertRuns"), QStringLiteral("Nombre de calculs\u00a0:"));
    laRuns = NewResultLabel(paDraw, QStringLiteral("laRuns"));
    la__IncertMean = NewResultLabel(paDraw, QStringLiteral("la__IncertMean"),
                                    QStringLiteral("Moyenne des calculs [MJ/m2]\u00a0:"));
    laMean = NewResultLabel(paDraw, QStringLiteral("laMean"));
    la__IncertDeterministic = NewResultLabel(paDraw, QStringLiteral("la__IncertDeterministic"),
                                             QStringLiteral("Valeur des données saisies [MJ/m2]\u00a0:"));
    laDeterministic = NewResultLabel(paDraw, QStringLiteral("laDeterministic"));
    probabilities->addWidget(la__IncertRuns, 0, 2);
    probabilities->addWidget(laRuns, 0, 3);
    probabilities->addWidget(la__IncertMean, 1, 2);
    probabilities->addWidget(laMean, 1, 3);
    probabilities->addWidget(la__IncertDeterministic, 2, 2);
    probabilities->addWidget(laDeterministic, 2, 3);
    probabilities->setColumnStretch(1, 1);
    probabilities->setColumnStretch(3, 1);
    draw->addLayout(probabilities);
    graphLayout->addWidget(paDraw, 1);

    auto* side = new QVBoxLayout();
    auto* navigator = new QHBoxLayout();
    // The buttons are created in Navigate's order (0 first, 1 prior, 2 next, 3 last), and each
    // passes its own index, so DBNavigator1[i] and the move codes match.
    const char* names[4] = {"DBNavigator1First", "DBNavigator1Prior", "DBNavigator1Next", "DBNavigator1Last"};
    const Qt::ArrowType arrows[4] = {Qt::UpArrow, Qt::LeftArrow, Qt::RightArrow, Qt::DownArrow};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(graph);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setArrowType(arrows[i]);
        connect(b, &QToolButton::clicked, this, [this, i] { Navigate(i); });
        navigator->addWidget(b);
        DBNavigator1[i] = b;
    }
    // The first and last buttons show text in place of the arrows set in the loop.
    DBNavigator1[0]->setArrowType(Qt::NoArrow);
    DBNavigator1[0]->setText(QStringLiteral("|<"));
    DBNavigator1[3]->setArrowType(Qt::NoArrow);
    DBNavigator1[3]->setText(QStringLiteral(">|"));
    side->addLayout(navigator);
    DBText1 = NewResultLabel(graph, QStringLiteral("DBText1"));
    side->addWidget(DBText1);
    cb__MontrerValue = new QCheckBox(QStringLiteral("Afficher valeurs"), graph);
    cb__MontrerValue->setObjectName(QStringLiteral("cb__MontrerValue"));
    connect(cb__MontrerValue, &QCheckBox::clicked, this, [this] { cb__MontrerValueClick(); });
    side->addWidget(cb__MontrerValue);
    side->addStretch(1);
    bb__Print = new QPushButton(QStringLiteral("&Imprimer"), graph);
    bb__Print->setObjectName(QStringLiteral("bb__Print"));
    bb__Print->setAutoDefault(false);
    connect(bb__Print, &QPushButton::clicked, this, [this] { bb__PrintClick(); });
    side->addWidget(bb__Print);
    graphLayout->addLayout(side);
    pcPages->addTab(graph, QStringLiteral("Graphique"));

    // The runs.
    auto* results = new QWidget(pcPages);
    results->setObjectName(QStringLiteral("ts__Results"));
    auto* resultsLayout = new QVBoxLayout(results);
    grResults = new QTableWidget(results);
    grResults->setObjectName(QStringLiteral("grResults"));
    grResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grResults->verticalHeader()->setVisible(false);
    resultsLayout->addWidget(grResults);
    pcPages->addTab(results, QStringLiteral("Résultats"));

    auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("bb__Close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    // As designed, within the screen (its frame on it).
    ResizeWithinScreen(this, QSize(820, 600));
}

bool TfmIncertitude::RunAnalysis()
{
    grResults->clearContents();
    grResults->setRowCount(0);
    // The progress window is owned here and destroyed right after the run, before any result is
    // shown.
    std::unique_ptr<TfmIncertProgress> progress = std::make_unique<TfmIncertProgress>(this);
    if (TTranslater* tr = m_dm.Translater())
        TGuiTranslater(*tr).TranslateForm(progress.get());
    progress->setWindowTitle(m_dm.Translate(QStringLiteral("fmIncertitude"),
                                            QStringLiteral("distribution de probabilité de la demande d'énergie de chauffage")));
    progress->Reset();
    // The run lets events through for its progress and its cancel button:
    // every other window waits until it ends.
    progress->setWindowModality(Qt::ApplicationModal);
    progress->show();
    // m_progress points at the live progress window only during the run. The guard below sets it
    // back to nullptr on every way out of this function, an exception from the run included.
    m_progress = progress.get();
    struct TClear {
        TfmIncertProgress*& p;
        ~TClear() { p = nullptr; }
    } clear{m_progress};
    // When m_onProgress is set, it receives the progress window before the run starts.
    if (m_onProgress)
        m_onProgress(*progress);
    const bool ran = m_analysis.RunAnalysis(progress.get());
    progress->close();
    progress.reset();
    // The table is filled whether or not the run succeeded, so the results the analysis holds are
    // listed. The labels, the chart and m_ran change only on success.
    FillResultsGrid();
    if (!ran)
        return false;

    // m_ran lets AfterTranslate retitle the norm, the caption and the axes only once a chart has
    // been built.
    m_ran = true;
    ShowNormAndCaption();
    laProjectName->setText(m_building.Name());
    laRuns->setText(QString::number(m_analysis.Values().size()));
    laMean->setText(QString::number(m_analysis.Mean(), 'f', 1));
    laDeterministic->setText(QString::number(m_analysis.DeterministicValue(), 'f', 1));
    FillChart();
    // The first class is selected at once, so the marker, the two probabilities and the navigator
    // state are set before the window is shown.
    m_row = 0;
    DBNavigator1Click();
    return true;
}

void TfmIncertitude::ShowNormAndCaption()
{
    const int type = m_building.CalcType();
    QString norm;
    // A calculation type outside the norm table leaves the norm label empty; the window caption is
    // still set.
    if (type >= 0 && type < NormTypeCount) {
        const TNormText& row = NormText(type);
        norm = NormCaption(m_dm.TranslateKey(NormNameKey(type), row.NormName),
                           m_dm.TranslateKey(NormPerfKey(type), row.NormPerf));
    }
    laNorme->setText(norm);
    setWindowTitle(m_dm.Translate(QStringLiteral("fmIncertitude"),
                                  QStringLiteral("distribution de probabilité de la demande d'énergie de chauffage")));
}

void TfmIncertitude::AfterTranslate(int /*language*/)
{
    // Guarded so the hints are set only once the navigator buttons exist.
    if (DBNavigator1[0]) {
        DBNavigator1[0]->setToolTip(ResultText("NavFirstClass_hint", u"Première classe"));
        DBNavigator1[1]->setToolTip(ResultText("NavPriorClass_hint", u"Classe précédente"));
        DBNavigator1[2]->setToolTip(ResultText("NavNextClass_hint", u"Classe suivante"));
        DBNavigator1[3]->setToolTip(ResultText("NavLastClass_hint", u"Dernière classe"));
    }
    if (m_ran) {
        ShowNormAndCaption();
        TitleAxes(Chart());
    }
    TitleResultsGrid();
}

void TfmIncertitude::TitleResultsGrid()
{
    // Setting the column count here lets the headers be titled before any run has filled a row.
    grResults->setColumnCount(2);
    grResults->setHorizontalHeaderLabels(
        {m_dm.Translate(QStringLiteral("IncertRound"), QStringLiteral("Calcul n°")),
         m_dm.Translate(QStringLiteral("IncertRoundDemand"), QStringLiteral("Besoins de chaleur [MJ/m²]"))});
    grResults->resizeColumnsToContents();
}

void TfmIncertitude::TitleAxes(QChart* chart)
{
    if (!chart)
        return;
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
        axis->setTitleText(m_dm.Translate(QStringLiteral("IncertAxisDemand"),
                                          QStringLiteral("Besoins de chaleur pour le chauffage [MJ/m2]")));
    // The share's title runs along the short side of the plot: it is written
    // on two lines, as the dictionary breaks it, and not cut.
    const QString share = m_dm.Translate(QStringLiteral("IncertAxisShare"),
                                         QStringLiteral("Part des calculs\r\n(cumulée\u00a0: courbe)"));
    // Escaped first so the <br> tags added next stay markup. "\r\n" is replaced before a lone
    // '\n', so no stray '\r' is left in the title.
    QString html = share.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(u'\n', QStringLiteral("<br>"));
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
        axis->setTitleText(html);
}

void TfmIncertitude::FillResultsGrid()
{
    const TMemTable& t = m_analysis.Results();
    grResults->setRowCount(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        // Each row shows idRound as an integer and wau with one decimal, both right-aligned.
        const QString cells[] = {QString::number(t.asInt(r, "idRound")), QString::number(t.asFloat(r, "wau"), 'f', 1)};
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grResults->setItem(r, c, item);
        }
    }
}

QChart* TfmIncertitude::Chart() const
{
    return dbChartIncertitude->chart();
}

void TfmIncertitude::FillChart()
{
    // A new chart is built on each call; the view's previous chart is swapped out and deleted at
    // the end.
    const TMemTable& t = m_analysis.DataChart();
    auto* chart = new QChart();
    chart->legend()->setVisible(false);

    Series1 = new QBarSeries();
    Series1->setObjectName(QStringLiteral("Series1"));
    auto* bars = new QBarSet(QStringLiteral("Distribution"));
    bars->setColor(QColor::fromRgb(kBarColour));
    bars->setBorderColor(QColor::fromRgb(kBarColour));
    Series2 = new QLineSeries();
    Series2->setObjectName(QStringLiteral("Series2"));
    QPen pen(QColor::fromRgb(kLineColour));
    pen.setWidth(2);
    Series2->setPen(pen);

    // Each class sits at its row on the bottom axis, labelled with its lower
    // bound, with as many decimals as a narrow class width needs to keep the
    // labels apart.
    auto* axisX = new QCategoryAxis(chart);
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int decimals = BoundDecimals(m_analysis.Histogram());
    // The value axis reaches at least 1 and goes higher only when a class share is larger.
    double top = 1;
    for (int r = 0; r < t.rowCount(); ++r) {
        const double share = t.asFloat(r, "Distribution");
        bars->append(share);
        Series2->append(r, t.asFloat(r, "TotalDistribution"));
        top = std::max(top, share);
        // Rows within the histogram's classes take their exact lower bound; any further row falls
        // back to its Groupe value.
        const double bound = r < UncertaintyClassCount
                                 ? m_analysis.Histogram().LowerBound[static_cast<std::size_t>(r)]
                                 : t.asFloat(r, "Groupe");
        QString label = QString::number(bound, 'f', decimals);
        // A label equal to an earlier one gets zero-width spaces until it is new, so each class
        // keeps its own label. With 3 decimals, bounds 1.0000 and 1.0004 both give "1.000", so the
        // second gets one invisible character.
        while (axisX->categoriesLabels().contains(label))
            label += QChar(0x200B);
        axisX->append(label, r);
    }
    // Fifteen bounds side by side: upright, none is cut.
    axisX->setLabelsAngle(-90);
    Series1->append(bars);
    Series1->setLabelsVisible(cb__MontrerValue->isChecked());
    chart->addSeries(Series1);
    chart->addSeries(Series2);
    // Each class spans half a unit on either side of its index, so the outer bars are not cut. An
    // empty table still gives the range -0.5 to 0.5.
    axisX->setRange(-0.5, std::max(0, t.rowCount() - 1) + 0.5);
    chart->addAxis(axisX, Qt::AlignBottom);
    Series1->attachAxis(axisX);
    Series2->attachAxis(axisX);
    auto* axisY = new QValueAxis(chart);
    axisY->setRange(0, top);
    chart->addAxis(axisY, Qt::AlignLeft);
    Series1->attachAxis(axisY);
    Series2->attachAxis(axisY);
    TitleAxes(chart);

    // The marker is a line item on the chart itself, drawn above the series and hidden until
    // DrawMarkerAt finds a valid plot.
    m_marker = new QGraphicsLineItem(chart);
    QPen markerPen(QColor::fromRgb(kLineColour));
    markerPen.setWidth(2);
    markerPen.setStyle(Qt::SolidLine);
    m_marker->setPen(markerPen);
    m_marker->setZValue(100);
    m_marker->setVisible(false);
    // The plot moves when the window is resized: the marker follows.
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        if (m_row >= 0 && m_row < m_analysis.DataChart().rowCount())
            DrawMarkerAt(m_row);
    });

    // setChart releases the previous chart without deleting it, so it is deleted here after the
    // swap.
    QChart* old = dbChartIncertitude->chart();
    dbChartIncertitude->setChart(chart);
    delete old;
}

// Maps a demand value onto the category axis. A Groupe equal to the value gives its row, and a
// value below the first Groupe gives the left edge -0.5. A value between two neighbouring rows
// gets a linear share of the step, and any other value the right edge n - 0.5. Example: with
// Groupe 100 in row 2 and 120 in row 3, 105 maps to 2 + 5/20 = 2.25.
double TfmIncertitude::AxisPosition(double value) const
{
    const TMemTable& t = m_analysis.DataChart();
    const int n = t.rowCount();
    if (n == 0)
        return 0;
    for (int r = 0; r < n; ++r)
        if (t.asFloat(r, "Groupe") == value)
            return r;
    if (value < t.asFloat(0, "Groupe"))
        return -0.5;
    for (int r = 0; r + 1 < n; ++r) {
        const double a = t.asFloat(r, "Groupe");
        const double b = t.asFloat(r + 1, "Groupe");
        if (a < value && value < b)
            return r + (value - a) / (b - a);
    }
    return n - 0.5;
}

void TfmIncertitude::DrawValueMarker(double value)
{
    DrawMarkerAt(AxisPosition(value));
}

void TfmIncertitude::DrawMarkerAt(double position)
{
    if (!m_marker || !Series2)
        return;
    QChart* chart = Chart();
    const QRectF plot = chart->plotArea();
    // The position is mapped through Series2's axes into chart coordinates. Only its x is kept;
    // the line always spans the plot from bottom to top.
    const double x = chart->mapToPosition(QPointF(position, 0), Series2).x();
    m_marker->setLine(QLineF(x, plot.bottom(), x, plot.top()));
    // Before the chart is laid out the plot area is empty, and the marker stays hidden.
    m_marker->setVisible(plot.isValid());
}

void TfmIncertitude::Navigate(int move)
{
    const int n = m_analysis.DataChart().rowCount();
    // With no classes the navigator does nothing and m_row stays as it was.
    if (n == 0)
        return;
    switch (move) {
    // Prior and next stop at the ends, and any code other than 0, 1 or 2 goes to the last row.
    case 0: m_row = 0; break;
    case 1: m_row = std::max(0, m_row - 1); break;
    case 2: m_row = std::min(n - 1, m_row + 1); break;
    default: m_row = n - 1; break;
    }
    DBNavigator1Click();
}

void TfmIncertitude::DBNavigator1Click()
{
    const TMemTable& t = m_analysis.DataChart();
    if (m_row < 0 || m_row >= t.rowCount())
        return;
    const double bound = t.asFloat(m_row, "Groupe");
    // The bound uses the same source and decimals as that class's axis label, so the text matches
    // the marked label.
    DBText1->setText(QString::number(m_row < UncertaintyClassCount
                                         ? m_analysis.Histogram().LowerBound[static_cast<std::size_t>(m_row)]
                                         : bound,
                                     'f', BoundDecimals(m_analysis.Histogram())));
    // The class's own place: bounds that round alike stay apart.
    DrawMarkerAt(m_row);
    // The share that the cumulative curve shows at the marker: the runs up
    // to and including the row's class.
    const int p = Percent(t.asFloat(m_row, "TotalDistribution"));
    // The two figures always sum to 100: a cumulative share of 0.42 shows 42 below the limit and
    // 58 above it.
    Label1->setText(QString::number(p));
    Label2->setText(QString::number(100 - p));
    // First and prior are enabled only past the first row, next and last only before the last one.
    for (int i = 0; i < 4; ++i)
        DBNavigator1[i]->setEnabled(i < 2 ? m_row > 0 : m_row < t.rowCount() - 1);
}

void TfmIncertitude::cb__MontrerValueClick()
{
    // Series1 exists only once a chart has been built. A click before that only changes the check
    // state, which FillChart reads later.
    if (Series1)
        Series1->setLabelsVisible(cb__MontrerValue->isChecked());
}

QImage TfmIncertitude::PrintImage()
{
    // The picture is the drawing panel: the header labels, the chart and the figures below it,
    // without the navigator or the buttons.
    return PanelPicture(paDraw);
}

void TfmIncertitude::bb__PrintClick()
{
    PrintPicture(m_dm, this, PrintImage(), windowTitle());
}

bool ShowUncertaintyAnalysis(TdmHelvora& dm, QWidget* parent)
{
    TElemBuilding* building = dm.ProjectBuilding();
    // Without a project building nothing is run or shown.
    if (!building)
        return false;
    TfmIncertitude window(dm, *building, parent);
    // When RunAnalysis returns false, the window is discarded without being shown and false is
    // returned.
    if (!window.RunAnalysis())
        return false;
    window.exec();
    return true;
}
