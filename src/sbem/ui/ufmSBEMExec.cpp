/*
 * Runs the SBEM engine in a modal dialog and shows what it produced, on five pages (progress, HTML
 * reports, errors, charts, energy flows) whose tab bar is hidden, so only code switches between
 * them. The first show queues ShowResults. It hooks log and idle callbacks onto the TSBEMRun,
 * calls Perform with the data module, and then, by outcome and mode, lists the HTML reports, fills
 * the charts and diagrams from the module's result tables, or shows the error summary. The zone
 * and HVAC boxes, the series boxes and the display options all lead to RefreshCharts, and the zone
 * box also leads to BuildSankey. InstallSBEMExecWindow registers the function that opens this
 * dialog on the current data module.
 */
#include "ufmSBEMExec.h"
#include "model/ui/uGuiScreenFit.h"

#include "reports/ui/uGuiBarChart3D.h"
#include "reports/ui/uGuiDrelEBalance.h"
#include "reports/ui/uGuiResultWindow.h"

#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "sbem/uSBEMRun.h"
#include "sbem/uSBEMSimReader.h"
#include "sbem/udmReportSBEM.h"
#include "ufrSBEMExecHTMLReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

namespace {

using window_texts::Tr;

// One bar series of a chart. The order of an array sets both the order of the series and the order
// of the check boxes built for it, so box i always toggles defs[i].
struct TSeriesDef {
    const char* Key;       // of the caption in the dictionary
    const char* Caption;   // French
    const char* Field;
};

// Gains must stay last and internal, solar transparent and solar non-transparent first, because
// the Gains box's handler in BuildGraphsPage unchecks boxes 0 to 2 through cbHeatingSeries.last().
const TSeriesDef kHeatingSeries[] = {
    {"SBEMSerInternal", "Internes", "Qi"},
    {"SBEMSerSolarT", "Solaires (transparent)", "Qsunt"},
    {"SBEMSerSolarNT", "Solaires (non transparent)", "Qsunnt"},
    {"SBEMSerHeatDemand", "Besoin de chauffage", "Qdem"},
    {"SBEMSerVentilation", "A\u00e9ration", "Qvent"},
    {"SBEMSerTransmission", "Transmission", "Qtr"},
    {"SBEMSerGains", "Apports", "Qgain"},
};
// The cooling chart's demand is the cooling demand.
const TSeriesDef kCoolingSeries[] = {
    {"SBEMSerInternal", "Internes", "Qi"},
    {"SBEMSerSolarT", "Solaires (transparent)", "Qsunt"},
    {"SBEMSerSolarNT", "Solaires (non transparent)", "Qsunnt"},
    {"SBEMSerGains", "Apports", "Qgain"},
    {"SBEMSerVentilation", "A\u00e9ration", "Qvent"},
    {"SBEMSerTransmission", "Transmission", "Qtr"},
    {"SBEMSerLosses", "Pertes", "Qloss"},
    {"SBEMSerCoolDemand", "Besoin de refroidissement", "Qdem"},
};
// The Field names are columns of kbmHVACEndUses, one row per month of a system.
const TSeriesDef kHVACSeries[] = {
    {"SBEMSerHeating", "Chauffage", "Heating"},
    {"SBEMSerCooling", "Refroidissement", "Cooling"},
    {"SBEMSerAuxiliary", "Auxiliaires", "AuxEnergy"},
    {"SBEMSerLighting", "\u00c9clairage", "Lighting"},
    {"SBEMSerEquipment", "\u00c9quipements", "Equipment"},
};

// Looks the key up in the dictionary with the French caption as its default. Without core services
// the French caption is shown as it stands.
QString SeriesCaption(const TSeriesDef& def)
{
    // The literals hold accented letters, so they are decoded as UTF-8 rather than Latin-1.
    const QString french = QString::fromUtf8(def.Caption);
    TCoreServices* core = Core();
    return core ? core->Translate(QString::fromLatin1(def.Key), french) : french;
}

// The shown name of a fuel or an end use of the chart tables (their rows keep
// the engine's English names).
QString ChartEntryName(const QString& name)
{
    // Maps the engine's English names to a dictionary key and a French default, searched one entry
    // after another, first match wins.
    static const struct {
        const char* Name;
        const char* Key;
        const char* French;
    } names[] = {
        {"Natural Gas", "SBEMFuelNaturalGas", "Gaz naturel"},
        {"LPG", "SBEMFuelLPG", "GPL"},
        {"Biogas", "SBEMFuelBiogas", "Biogaz"},
        {"Oil", "SBEMFuelOil", "Mazout"},
        {"Coal", "SBEMFuelCoal", "Charbon"},
        {"Anthracite", "SBEMFuelAnthracite", "Anthracite"},
        {"Smokeless", "SBEMFuelSmokeless", "Combustible sans fumée"},
        {"Dual Fuel", "SBEMFuelDual", "Bicombustible"},
        {"Biomass", "SBEMFuelBiomass", "Biomasse"},
        {"Grid electr.", "SBEMFuelGrid", "\u00c9lectricit\u00e9 du réseau"},
        {"Waste heat", "SBEMFuelWasteHeat", "Rejets thermiques"},
        {"Equipment", "SBEMSerEquipment", "\u00c9quipements"},
        {"Heating", "SBEMSerHeating", "Chauffage"},
        {"Cooling", "SBEMSerCooling", "Refroidissement"},
        {"Aux Energy", "SBEMSerAuxiliary", "Auxiliaires"},
        {"Lighting", "SBEMSerLighting", "\u00c9clairage"},
        {"DHW", "SBEMTotalDHW", "Eau chaude sanitaire"},
    };
    // Fetched once before the loop; when it is null every matched entry shows its French default.
    TCoreServices* core = Core();
    for (const auto& n : names)
        if (name == QLatin1String(n.Name)) {
            const QString french = QString::fromUtf8(n.French);
            return core ? core->Translate(QString::fromLatin1(n.Key), french) : french;
        }
    // A name missing from the table, for example a fuel the list does not know, is shown exactly
    // as the engine wrote it.
    return name;
}

// The shown name of a field of the totals.
QString TotalFieldName(const QString& field)
{
    // Maps a column of the totals tables to the engine's name, which ChartEntryName then
    // translates: "NatGas" becomes "Natural Gas", then "Gaz naturel" or its translation.
    static const struct {
        const char* Field;
        const char* Name;
    } names[] = {
        {"Heating", "Heating"}, {"Cooling", "Cooling"}, {"AuxEnergy", "Aux Energy"}, {"Lighting", "Lighting"},
        {"Equipment", "Equipment"}, {"NatGas", "Natural Gas"}, {"LPG", "LPG"}, {"BioGas", "Biogas"},
        {"Oil", "Oil"}, {"Coal", "Coal"}, {"Anthracite", "Anthracite"}, {"Smokeless", "Smokeless"},
        {"DuelFuel", "Dual Fuel"}, {"Biomass", "Biomass"}, {"GridSupElec", "Grid electr."},
        {"WasteHeat", "Waste heat"},
    };
    for (const auto& n : names)
        if (field == QLatin1String(n.Field))
            return ChartEntryName(QString::fromLatin1(n.Name));
    // Columns with no chart entry of their own get their own dictionary keys here.
    if (field == QLatin1String("DHW"))
        return Tr("SBEMTotalDHW", "Eau chaude sanitaire");
    if (field == QLatin1String("All"))
        return Tr("SBEMTotalAll", "Total");
    if (field == QLatin1String("EquipmentALL"))
        return Tr("SBEMTotalEquipmentAll", "\u00c9quipements (tous)");
    if (field == QLatin1String("Displaced"))
        return Tr("SBEMTotalDisplaced", "Remplacée");
    if (field == QLatin1String("AllDisplaced"))
        return Tr("SBEMTotalAllDisplaced", "Total remplacée");
    // Any other column is shown under its field name.
    return field;
}

// No wrapping keeps each engine log or file line on one line, so columns in it stay aligned; the
// caller places the edit in its layout.
QPlainTextEdit* ReadOnlyText(QWidget* parent, const char* name)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

// Every chart view built here is a TBarChart3DView, so the qobject_casts in FillBarChart and
// RefreshCharts succeed for each of them.
QChartView* NewChartView(QWidget* parent, const char* name)
{
    // Bar charts can be shown with depth ("Graphique 3D").
    auto* view = new TBarChart3DView(parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// Passing a new chart to the view releases the old one rather than deleting it, so it is deleted
// here. Deleting it only after setChart keeps the view from ever holding a freed chart.
void ReplaceChart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// Monthly bars of the rows of one element, one series per checked box.
// The value axis of a chart: its unit as title, round tick values.
void SetValueAxis(QValueAxis* axis, const QString& unit)
{
    // The unit in brackets, such as "[MJ]".
    axis->setTitleText(QStringLiteral("[") + unit + QStringLiteral("]"));
    // With no figures the axis range is empty (max not above min), so rounding is skipped and only
    // the title is set.
    if (!(axis->max() > axis->min()))
        return;   // no figures yet
    // Rounding widens the range to round ticks; the span then picks the labels: 0 to 250 gives
    // whole numbers with "%.0f", while 0 to 2.5 keeps "%g" so that 0.5 stays readable.
    axis->applyNiceNumbers();
    const double span = axis->max() - axis->min();
    axis->setLabelFormat(span >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%g"));
}

// Every figure of every series of the element's rows is 0 (or it has none).
template <std::size_t N>
bool AllZero(const TMemTable& table, int ref, const TSeriesDef (&defs)[N])
{
    // Only rows whose ElemRef equals ref are checked, so a ref with no rows (also -1) counts as
    // all zero. RefreshCharts uses this to tell a zone without cooling.
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.asInt(row, "ElemRef") == ref)
            for (const TSeriesDef& def : defs)
                if (table.asFloat(row, QLatin1StringView(def.Field)) != 0)
                    return false;
    return true;
}

// The value of each bar is drawn by the view, with the given decimals, where
// no two values of a month cover each other; noValue: the text across the
// plot in place of figures (empty: none).
template <std::size_t N>
void FillBarChart(QChartView* view, const TMemTable& table, int ref, const TSeriesDef (&defs)[N],
                  const QList<QCheckBox*>& boxes, bool stacked, bool values, int decimals, const QString& unit,
                  const QString& noValue = QString())
{
    // A new chart is built on every call instead of updating the old one; ReplaceChart frees the
    // previous chart.
    auto* chart = new QChart();
    QAbstractBarSeries* series = stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries())
                                         : static_cast<QAbstractBarSeries*>(new QBarSeries());
    // The element's rows in table order; their Months text becomes the categories, so each bar set
    // below lines up with them value for value.
    const std::vector<int> rows =
        table.rowsWhere([ref](const TMemTable& t, int row) { return t.asInt(row, "ElemRef") == ref; });
    QStringList categories;
    for (int row : rows)
        categories.append(table.asText(row, "Months"));
    // A series is left out only when its box exists and is unchecked; defs past the number of
    // boxes are always drawn.
    for (std::size_t i = 0; i < N; ++i) {
        if (i < std::size_t(boxes.size()) && !boxes.at(int(i))->isChecked())
            continue;
        // One value per selected row, in the same order as the categories.
        auto* set = new QBarSet(SeriesCaption(defs[i]));
        for (int row : rows)
            set->append(table.asFloat(row, QLatin1StringView(defs[i].Field)));
        series->append(set);
    }
    chart->addSeries(series);
    // Value labels and the no-value text are view settings, reapplied on each fill so a change of
    // zone or option reaches the new chart.
    if (auto* bars = qobject_cast<TBarChart3DView*>(view)) {
        bars->SetValueLabels(values, decimals);
        bars->SetNoValueText(noValue);
    }
    auto* axisX = new QBarCategoryAxis();
    axisX->append(categories);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis();
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // Done once the axis is attached to the series, whose figures give the range that SetValueAxis
    // tests and rounds.
    SetValueAxis(axisY, unit);
    // One entry a line beside the plot: in a row above it the longer names
    // of seven series would be cut.
    chart->legend()->setAlignment(Qt::AlignRight);
    // The chart must be in the view before FitCategoryLabels measures the room the month names
    // have.
    ReplaceChart(view, chart);
    // Where that leaves the months too little room, their names stand upright.
    if (auto* bars = qobject_cast<TBarChart3DView*>(view))
        bars->FitCategoryLabels();
}

// values: each slice shows its figure beside it; the legend names them.
void FillPieChart(QChartView* view, const TMemTable& table, const char* nameField, bool values = false)
{
    // Like FillBarChart, a fresh chart on every call; ReplaceChart frees the previous one.
    auto* chart = new QChart();
    // The engine gives these totals per floor area.
    chart->setTitle(QStringLiteral("[MJ/m\u00b2]"));
    auto* series = new QPieSeries();
    // A fuel or use of nothing has no slice: it would only crowd the legend.
    QStringList names;
    // Each row is one fuel or use, its name in nameField and its figure in Value; rows of exactly
    // 0 get no slice.
    for (int row = 0; row < table.rowCount(); ++row)
        if (const double value = table.asFloat(row, "Value"); value != 0) {
            // Names are kept in slice order so that the legend markers below can be given them by
            // index.
            names.append(ChartEntryName(table.asText(row, QLatin1StringView(nameField))));
            QPieSlice* slice = series->append(names.last(), value);
            if (values) {
                // With values on, the slice label becomes the figure with two decimals (12.345
                // shows as "12.35"). Since the legend takes its text from the label, the loop
                // below sets the marker labels back to the names.
                slice->setLabel(QString::number(value, 'f', 2));
                slice->setLabelVisible(true);
                slice->setLabelPosition(QPieSlice::LabelOutside);
            }
        }
    chart->addSeries(series);
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    for (qsizetype i = 0; i < markers.size() && i < names.size(); ++i)
        markers.at(i)->setLabel(names.at(i));
    chart->legend()->setAlignment(Qt::AlignRight);
    ReplaceChart(view, chart);
}

// Only the first row is read. Each column is shown as "name : value" with two decimals, joined by
// three spaces, with the unit once at the end. An empty table gives an empty text, so the label
// stays blank.
QString TotalsText(const TMemTable& table)
{
    if (table.rowCount() == 0)
        return QString();
    QStringList parts;
    for (const TFieldDef& field : table.fields())
        parts.append(Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2"))
                         .arg(TotalFieldName(field.name), QString::number(table.asFloat(0, field.name), 'f', 2)));
    return parts.join(QStringLiteral("   ")) + QStringLiteral("   [MJ/m\u00b2]");
}

// The values beside a diagram: the gains, then the losses, in MJ.
QString FlowsText(const QString& title, const TSBEMFlows& flows, double sunT, double sunNT, double infiltration,
                  bool heating)
{
    // MJ with one decimal, e.g. 1234.56 shows as "1234.6".
    const auto mj = [](double v) { return QString::number(v, 'f', 1); };
    // Indented rows are the parts of the row above them (transparent and opaque under solar,
    // infiltration under the rest).
    const auto row = [](const QString& label, const QString& value, bool indent = false) {
        return QStringLiteral("<tr><td%1>%2</td><td align=right>%3</td></tr>")
            .arg(indent ? QStringLiteral(" style=\"padding-left:12px\"") : QString(), label, value);
    };
    QString text = QStringLiteral("<b>%1</b><table cellspacing=2>").arg(title);
    // The translated heading is escaped for the rich-text label; a line break in a translation
    // becomes <br> so it still breaks there.
    const auto head = [](const char* key, const char* french) {
        return Tr(key, french).toHtmlEscaped().replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    };
    text += QStringLiteral("<tr><td colspan=2><u>%1</u></td></tr>").arg(head("SBEMFlowGains", "Apports thermiques"));
    // Input 0 is labelled internal gains, 1 solar gains and 2 heating demand; output 4
    // transmission, 5 ventilation and 1 the rest or the cooling demand.
    text += row(head("SBEMFlowInternal", "Internes\u00a0:"), mj(flows.Input[0]));
    text += row(head("SBEMFlowSolar", "Solaires\u00a0:"), mj(flows.Input[1]));
    text += row(head("SBEMFlowTransparent", "Transp.\u00a0:"), mj(sunT), true);
    text += row(head("SBEMFlowOpaque", "Non transp.\u00a0:"), mj(sunNT), true);
    if (heating)
        text += row(head("SBEMFlowHeatDemand", "Besoin de chauffage\u00a0:"), mj(flows.Input[2]));
    text += QStringLiteral("<tr><td colspan=2><u>%1</u></td></tr>").arg(head("SBEMFlowLosses", "Pertes thermiques"));
    text += row(head("SBEMFlowTransmission", "Transmission\u00a0:"), mj(flows.Output[4]));
    text += row(head("SBEMFlowVentilation", "Aération\u00a0:"), mj(flows.Output[5]));
    // Of the heating diagram, the first output is what the other terms leave
    // of the balance, infiltration among it; of the cooling diagram, the
    // cooling demand.
    if (heating) {
        text += row(head("SBEMFlowRest", "Reste (infiltration et autres)\u00a0:"), mj(flows.Output[1]));
        text += row(head("SBEMFlowInfiltration", "dont infiltration\u00a0:"), mj(infiltration), true);
    } else {
        text += row(head("SBEMFlowCoolDemand", "Besoin de refroidissement\u00a0:"), mj(flows.Output[1]));
    }
    return text + QStringLiteral("</table>[MJ]");
}

// Copies inputs 0 to 2 and outputs 1 to 6 into the diagram; output 0 of the flows is not passed
// on.
void FeedDiagram(TDrelEBalance& diagram, const TSBEMFlows& flows)
{
    for (int i = 0; i < 3; ++i)
        diagram.SetInput(i, flows.Input[i]);
    for (int i = 1; i <= 6; ++i)
        diagram.SetOutput(i, flows.Output[i]);
}

// Room for a chart and for the two energy-flow diagrams side by side, each
// with its values.
const QSize kDesignedSize(900, 650);
// Boxes of a chart's series on one row.
constexpr int kSeriesPerRow = 4;

} // namespace

// Builds every page in a fixed order with the calculation page in front. Nothing runs here: the
// run starts from showEvent.
TfmSBEMExec::TfmSBEMExec(TSBEMRun& run, TdmReportSBEM& module, QWidget* parent)
    : QDialog(parent), m_run(run), m_module(module)
{
    setObjectName(QStringLiteral("fmSBEMExec"));
    setWindowTitle(QStringLiteral("Calcul SBEM"));
    // Sized to kDesignedSize but kept within the screen.
    ResizeWithinScreen(this, kDesignedSize);
    auto* layout = new QVBoxLayout(this);
    // Red lines above every page: what was not calculated, what of the
    // results could not be read.
    const auto banner = [this, layout](const char* name) {
        // Each banner is hidden until ShowResults or ShowErrors gives it a text.
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        // Plain text so that file paths and engine messages are shown exactly as they are and can
        // be selected.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setStyleSheet(QStringLiteral("QLabel { background: #FFE4E1; color: #8B0000; padding: 4px; }"));
        label->setVisible(false);
        layout->addWidget(label);
        return label;
    };
    laNotCalculated = banner("laNotCalculated");
    laUnreadResults = banner("laUnreadResults");
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // With the tab bar hidden, pages change only through setCurrentWidget: the run's outcome and
    // the two "Vers les ..." buttons.
    pcMain->tabBar()->hide();
    layout->addWidget(pcMain);
    BuildCalculationPage();
    BuildResultsPage();
    BuildErrorsPage();
    BuildGraphsPage();
    BuildSankeyPage();
    pcMain->setCurrentWidget(tsCalculation);
    // Closes the window on every page; while the engine runs it stops it
    // first (reject).
    bb__close = new QPushButton(QStringLiteral("&Fermer"), this);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(bb__close);
    layout->addLayout(bottom);
    connect(bb__close, &QPushButton::clicked, this, &TfmSBEMExec::reject);
    m_run.RunState = 0;

    // The translation runs after every page and button exists, so it reaches all of them.
    if (TCoreServices* core = Core())
        if (TTranslater* tr = core->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
}

TfmSBEMExec::~TfmSBEMExec()
{
    // The callbacks set in ShowResults capture this; clearing them keeps the run from calling into
    // the destroyed window.
    m_run.OnLogLine = nullptr;
    m_run.OnIdle = nullptr;
}

void TfmSBEMExec::BuildCalculationPage()
{
    tsCalculation = new QWidget(pcMain);
    tsCalculation->setObjectName(QStringLiteral("tsCalculation"));
    auto* layout = new QVBoxLayout(tsCalculation);
    auto* label = new QLabel(QStringLiteral("Avancement du calcul SBEM"), tsCalculation);
    label->setObjectName(QStringLiteral("la__SBEMProgress"));
    pbProgress = new QProgressBar(tsCalculation);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // Matches the run's Progress figure, which OnIdle copies into the bar.
    pbProgress->setRange(0, 100);
    // Shown only while OnIdle sees the engine running.
    pbProgress->setVisible(false);
    bb__abort = new QPushButton(QStringLiteral("&Annuler"), tsCalculation);
    bb__abort->setObjectName(QStringLiteral("bb__abort"));
    reExecError = ReadOnlyText(tsCalculation, "reExecError");
    auto* row = new QHBoxLayout();
    row->addWidget(label);
    row->addWidget(pbProgress, 1);
    row->addWidget(bb__abort);
    layout->addLayout(row);
    layout->addWidget(reExecError, 1);
    pcMain->addTab(tsCalculation, Tr("SBEMPageRun", "Calcul"));
    // Asks the run to stop; Perform then returns and ShowResults disables this button.
    connect(bb__abort, &QPushButton::clicked, this, [this] { m_run.Abort(); });
}

void TfmSBEMExec::BuildResultsPage()
{
    tsResults = new QWidget(pcMain);
    tsResults->setObjectName(QStringLiteral("tsResults"));
    auto* layout = new QVBoxLayout(tsResults);
    laRendering = new QLabel(tsResults);
    laRendering->setObjectName(QStringLiteral("laRendering"));
    laRendering->setVisible(false);
    layout->addWidget(laRendering);
    pcResults = new QTabWidget(tsResults);
    pcResults->setObjectName(QStringLiteral("pcResults"));
    layout->addWidget(pcResults, 1);
    auto* main = new QWidget(pcResults);
    main->setObjectName(QStringLiteral("tsMainReport"));
    auto* mainLayout = new QVBoxLayout(main);
    auto* label = new QLabel(QStringLiteral("Choisir les rapports à imprimer"), main);
    label->setObjectName(QStringLiteral("la__SelectReports"));
    // One checkable item per HTML report, added by AddHTMLReportTab together with its tab.
    cklToPrint = new QListWidget(main);
    cklToPrint->setObjectName(QStringLiteral("cklToPrint"));
    bbPrint = new QPushButton(QStringLiteral("Imprimer"), main);
    bbPrint->setObjectName(QStringLiteral("bb__Print"));
    mainLayout->addWidget(label);
    mainLayout->addWidget(cklToPrint, 1);
    mainLayout->addWidget(bbPrint, 0, Qt::AlignLeft);
    pcResults->addTab(main, Tr("SBEMMainReport", "Rapport principal"));
    pcMain->addTab(tsResults, Tr("SBEMPageResults", "Résultats"));
    // Prints the checked reports after the printer dialog is accepted.
    connect(bbPrint, &QPushButton::clicked, this, &TfmSBEMExec::PrintCheckedReports);
}

void TfmSBEMExec::BuildErrorsPage()
{
    tsErrors = new QWidget(pcMain);
    tsErrors->setObjectName(QStringLiteral("tsErrors"));
    auto* layout = new QVBoxLayout(tsErrors);
    pcErrors = new QTabWidget(tsErrors);
    pcErrors->setObjectName(QStringLiteral("pcErrors"));
    layout->addWidget(pcErrors);

    tsSummary = new QWidget(pcErrors);
    tsSummary->setObjectName(QStringLiteral("tsSummary"));
    auto* grid = new QGridLayout(tsSummary);
    const QString captions[] = {Tr("SBEMErrorCount", "Nombre d'erreurs\u00a0:"),
                                Tr("SBEMWarningCount", "Nombre d'avertissements\u00a0:"),
                                Tr("SBEMCWarningCount", "Nombre d'avertissements de conformité\u00a0:")};
    // Pointers to the members let the loop create each count label in rows 0 to 2 beside its
    // caption; the summary text fills row 3 across three columns.
    QLabel** counts[] = {&laErrors, &laWarnings, &laCWarnings};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(captions[i], tsSummary), i, 0);
        *counts[i] = new QLabel(QStringLiteral("---"), tsSummary);
        grid->addWidget(*counts[i], i, 1);
    }
    laErrors->setObjectName(QStringLiteral("laErrors"));
    laWarnings->setObjectName(QStringLiteral("laWarnings"));
    laCWarnings->setObjectName(QStringLiteral("laCWarnings"));
    meSummary = ReadOnlyText(tsSummary, "meSummary");
    // Row 3 and column 2 take the stretch, so the summary text gets the free room and the counts
    // stay compact.
    grid->addWidget(meSummary, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);

    // Builds one error-file tab holding a single read-only text and hands both back through the
    // references.
    const auto page = [this](QWidget*& tab, QPlainTextEdit*& edit, const char* name, const char* editName) {
        tab = new QWidget(pcErrors);
        tab->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(tab);
        edit = ReadOnlyText(tab, editName);
        l->addWidget(edit);
    };
    page(tsOutput, meOutput, "tsOutput", "meOutput");
    page(tsErrorFile, meErrorFile, "tsErrorFile", "meErrorFile");
    page(tsBdlFile, meBdlFile, "tsBdlFile", "meBdlFile");
    // Tab order: summary, engine output, error file, BDL file; ShowErrors hides the ones without
    // content.
    pcErrors->addTab(tsSummary, Tr("SBEMSummary", "Résumé"));
    pcErrors->addTab(tsOutput, Tr("SBEMOutput", "Sortie SBEM"));
    pcErrors->addTab(tsErrorFile, Tr("SBEMErrorFile", "Fichier d'erreurs SBEM"));
    pcErrors->addTab(tsBdlFile, Tr("SBEMBdlFile", "Fichier BDL SBEM"));
    pcMain->addTab(tsErrors, Tr("SBEMPageErrors", "Erreurs"));
}

void TfmSBEMExec::BuildGraphsPage()
{
    tsGraphs = new QWidget(pcMain);
    tsGraphs->setObjectName(QStringLiteral("tsGraphs"));
    auto* layout = new QVBoxLayout(tsGraphs);
    pcGraphs = new QTabWidget(tsGraphs);
    pcGraphs->setObjectName(QStringLiteral("pcGraphs"));
    layout->addWidget(pcGraphs, 1);
    // Switches to the energy-flow page of the same zone.
    auto* toSankey = new QPushButton(Tr("SBEMToSankey", "Vers les &flux d'énergie"), tsGraphs);
    toSankey->setObjectName(QStringLiteral("bbToSankey"));
    layout->addWidget(toSankey, 0, Qt::AlignRight);
    connect(toSankey, &QPushButton::clicked, this, &TfmSBEMExec::ShowSankeyPage);

    // Demand of a zone: heating and cooling months.
    auto* zonePage = new QWidget(pcGraphs);
    auto* zoneLayout = new QVBoxLayout(zonePage);
    auto* zoneBar = new QHBoxLayout();
    cbZones = new QComboBox(zonePage);
    cbZones->setObjectName(QStringLiteral("cbZones"));
    cbShowValues = new QCheckBox(Tr("SBEMShowValues", "Montrer les valeurs"), zonePage);
    cbShowValues->setObjectName(QStringLiteral("cbShowValues"));
    rbSideBySide = new QRadioButton(Tr("SBEMSideBySide", "côte à côte"), zonePage);
    rbStacked = new QRadioButton(Tr("SBEMStacked", "empilées"), zonePage);
    rbSideBySide->setChecked(true);
    cbGraphics3D = new QCheckBox(Tr("SBEMGraphics3D", "Graphique 3D"), zonePage);
    cbGraphics3D->setObjectName(QStringLiteral("cbGraphics3D"));
    auto* zoneOptions = new QHBoxLayout();
    zoneOptions->addWidget(cbShowValues);
    zoneOptions->addWidget(cbGraphics3D);
    zoneOptions->addWidget(new QLabel(Tr("SBEMBarPosition", "Position des barres\u00a0:"), zonePage));
    zoneOptions->addWidget(rbSideBySide);
    zoneOptions->addWidget(rbStacked);
    zoneOptions->addStretch(1);
    zoneBar->addWidget(cbZones, 1);
    zoneBar->addLayout(zoneOptions);
    zoneLayout->addLayout(zoneBar);
    // In a narrow window the options stand below the zone.
    StackWhenNarrowerThan(zoneBar, kDesignedSize.width());
    auto* zoneTabs = new QTabWidget(zonePage);
    zoneLayout->addWidget(zoneTabs, 1);
    // Builds one chart tab: a check box per series in defs order, laid out kSeriesPerRow to a row
    // (heating's seven boxes fill rows 0 and 1; box 5 goes to row 1, column 1), the chart view
    // below.
    const auto chartPage = [this](QTabWidget* tabs, const QString& caption, QChartView*& view, const char* name,
                                  auto& defs, QList<QCheckBox*>& boxes) {
        auto* page = new QWidget(tabs);
        auto* l = new QVBoxLayout(page);
        // The series' boxes in rows of a few, so that the chart's page fits
        // a small screen's width.
        auto* checks = new QHBoxLayout();
        auto* series = new QGridLayout();
        for (const TSeriesDef& def : defs) {
            auto* box = new QCheckBox(SeriesCaption(def), page);
            box->setChecked(true);
            const int at = static_cast<int>(boxes.size());
            series->addWidget(box, at / kSeriesPerRow, at % kSeriesPerRow);
            boxes.append(box);
        }
        checks->addLayout(series);
        checks->addStretch(1);
        view = NewChartView(page, name);
        l->addLayout(checks);
        l->addWidget(view, 1);
        tabs->addTab(page, caption);
        // The print button shares the boxes' row. The order of AddChartPrintButton calls decides
        // whose name goes in the printed title.
        AddChartPrintButton(checks, page, view, caption);
    };
    // The heating and cooling tabs make print buttons 1 and 2, so their printouts are titled with
    // the zone.
    chartPage(zoneTabs, Tr("SBEMHeatingTab", "Chauffage (LD-H)"), chHeating, "chHeating", kHeatingSeries,
              cbHeatingSeries);
    chartPage(zoneTabs, Tr("SBEMCoolingTab", "Refroidissement (LD-C)"), chCooling, "chCooling", kCoolingSeries,
              cbCoolingSeries);
    pcGraphs->addTab(zonePage, Tr("SBEMZoneDemand", "Besoins de la zone"));

    // Consumption of an HVAC system.
    auto* hvacPage = new QWidget(pcGraphs);
    auto* hvacLayout = new QVBoxLayout(hvacPage);
    auto* hvacBar = new QHBoxLayout();
    cbHVAC = new QComboBox(hvacPage);
    cbHVAC->setObjectName(QStringLiteral("cbHVAC"));
    cbShowHVACValues = new QCheckBox(Tr("SBEMShowValues", "Montrer les valeurs"), hvacPage);
    hvacBar->addWidget(cbHVAC, 1);
    hvacBar->addWidget(cbShowHVACValues);
    hvacLayout->addLayout(hvacBar);
    auto* hvacTabs = new QTabWidget(hvacPage);
    hvacLayout->addWidget(hvacTabs, 1);
    // The HVAC end-use and fuel tabs make buttons 3 and 4, titled with the system.
    chartPage(hvacTabs, Tr("SBEMByEndUse", "Par usage"), chHVACEndUses, "chHVACEndUses", kHVACSeries,
              cbHVACSeries);
    auto* fuelsPage = new QWidget(hvacTabs);
    auto* fuelsLayout = new QVBoxLayout(fuelsPage);
    auto* fuelsBar = new QHBoxLayout();
    fuelsBar->addStretch(1);
    chHVACFuels = NewChartView(fuelsPage, "chHVACFuels");
    fuelsLayout->addLayout(fuelsBar);
    fuelsLayout->addWidget(chHVACFuels, 1);
    hvacTabs->addTab(fuelsPage, Tr("SBEMByFuel", "Par agent énergétique"));
    // The fuel tab's caption is read back from the tab, so it matches the translated text.
    AddChartPrintButton(fuelsBar, fuelsPage, chHVACFuels, hvacTabs->tabText(hvacTabs->indexOf(fuelsPage)));
    pcGraphs->addTab(hvacPage, Tr("SBEMHVACConsumption", "Consommation CVC"));

    // Builds a totals tab: its figures text above a pie chart, print button beside the text;
    // buttons 5 and 6 take the caption alone as title.
    const auto totalPage = [this](const QString& caption, QChartView*& view, const char* name, QLabel*& label) {
        auto* page = new QWidget(pcGraphs);
        auto* l = new QVBoxLayout(page);
        label = new QLabel(page);
        label->setWordWrap(true);
        view = NewChartView(page, name);
        auto* top = new QHBoxLayout();
        top->addWidget(label, 1);
        l->addLayout(top);
        l->addWidget(view, 1);
        pcGraphs->addTab(page, caption);
        AddChartPrintButton(top, page, view, caption);
    };
    totalPage(Tr("SBEMTotalByUse", "Total par usage"), chTotalUses, "chTotalUses", laTotalUses);
    totalPage(Tr("SBEMTotalByFuel", "Total par agent énergétique"), chTotalFuels, "chTotalFuels", laTotalFuels);
    laTotalUses->setObjectName(QStringLiteral("laTotalUses"));
    laTotalFuels->setObjectName(QStringLiteral("laTotalFuels"));
    pcMain->addTab(tsGraphs, Tr("SBEMPageGraphs", "Graphiques"));

    // Every series box redraws all charts when toggled.
    for (QCheckBox* box : cbHeatingSeries + cbCoolingSeries + cbHVACSeries)
        connect(box, &QCheckBox::toggled, this, &TfmSBEMExec::RefreshCharts);
    // Gains stand for internal and solar gains together: those boxes go off.
    connect(cbHeatingSeries.last(), &QCheckBox::toggled, this, [this](bool on) {
        // Turning Gains on unchecks the first three heating boxes; each of those also redraws.
        // Turning it off restores nothing.
        if (on)
            for (int i = 0; i < 3; ++i)
                cbHeatingSeries.at(i)->setChecked(false);
    });
    // Value labels, 3D look and stacking change the way the charts are drawn, so each redraws
    // them.
    for (QCheckBox* box : {cbShowValues, cbShowHVACValues, cbGraphics3D})
        connect(box, &QCheckBox::toggled, this, &TfmSBEMExec::RefreshCharts);
    connect(rbStacked, &QRadioButton::toggled, this, &TfmSBEMExec::RefreshCharts);
    // A new zone changes both the zone charts and the flow diagrams; a new HVAC system only the
    // charts.
    connect(cbZones, &QComboBox::currentIndexChanged, this, [this] {
        RefreshCharts();
        BuildSankey();
    });
    connect(cbHVAC, &QComboBox::currentIndexChanged, this, &TfmSBEMExec::RefreshCharts);
}

void TfmSBEMExec::BuildSankeyPage()
{
    tsSankey = new QWidget(pcMain);
    tsSankey->setObjectName(QStringLiteral("tsSankey"));
    auto* layout = new QVBoxLayout(tsSankey);
    // The zone whose balance the diagrams show.
    laSankeyZone = new QLabel(tsSankey);
    laSankeyZone->setObjectName(QStringLiteral("laSankeyZone"));
    QFont bold = laSankeyZone->font();
    bold.setBold(true);
    laSankeyZone->setFont(bold);
    layout->addWidget(laSankeyZone);
    auto* row = new QHBoxLayout();
    // Each diagram with its values beside it.
    const auto add = [&](TDrelEBalance*& diagram, QLabel*& values, const QString& diagramName,
                         const QString& valuesName) {
        // Each diagram and its values label are created together and returned as one pair.
        diagram = new TDrelEBalance(tsSankey);
        diagram->setObjectName(diagramName);
        // The drawing follows the control's size: on a short screen, where
        // the values stand below it, it may be lower than it is designed.
        diagram->setMinimumSize(diagram->sizeHint().width(), diagram->sizeHint().height() * 3 / 4);
        diagram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        values = new QLabel(tsSankey);
        values->setObjectName(valuesName);
        values->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        values->setTextFormat(Qt::RichText);
        auto* pair = new QHBoxLayout();
        pair->addWidget(diagram, 1);
        pair->addWidget(values, 0);
        row->addLayout(pair, 1);
        // FitSankeyPairs reads item 0 of each pair as the diagram and item 1 as the values, so
        // this order must stay.
        return pair;
    };
    QBoxLayout* heating = add(SankeySBEMHeating, laSankeyHeating, QStringLiteral("SankeySBEMHeating"),
                              QStringLiteral("laSankeyHeating"));
    QBoxLayout* cooling = add(SankeySBEMCooling, laSankeyCooling, QStringLiteral("SankeySBEMCooling"),
                              QStringLiteral("laSankeyCooling"));
    layout->addLayout(row, 1);
    // Where the window has no room for both diagrams with their values
    // beside them, each diagram's values stand below it (FitSankeyPairs).
    m_sankeyPairs = {heating, cooling};
    auto* toGraph = new QPushButton(Tr("SBEMToGraphs", "Vers les &graphiques"), tsSankey);
    toGraph->setObjectName(QStringLiteral("bbToGraph"));
    layout->addWidget(toGraph, 0, Qt::AlignRight);
    connect(toGraph, &QPushButton::clicked, this, &TfmSBEMExec::ShowGraphsPage);
    pcMain->addTab(tsSankey, Tr("SBEMPageFlows", "Flux d'énergie"));
}

// ---- Run ----------------------------------------------------------------------------------

void TfmSBEMExec::FitSankeyPairs()
{
    // Side by side, each pair takes its diagram's least width and its
    // values' width; the page its margins and spacing besides.
    int need = 0;
    // A worked case: two diagrams of least width 400, values 180 wide, spacing 6, make
    // (400+180+6+12)*2 = 1196, and with four margins of 9 plus 12 the page needs 1244; in a 900
    // wide window the values go below.
    for (QBoxLayout* pair : m_sankeyPairs) {
        const QWidget* diagram = pair->itemAt(0)->widget();
        const QWidget* values = pair->itemAt(1)->widget();
        need += diagram->minimumWidth() + values->sizeHint().width() + pair->spacing() + 12;
    }
    const QMargins page = tsSankey->layout()->contentsMargins();
    const QMargins window = layout()->contentsMargins();
    need += page.left() + page.right() + window.left() + window.right() + 12;
    // The smaller of the window's width and the screen's room, so a window wider than the screen
    // still stacks.
    const int room = std::min(width(), RoomOnScreen(this).width());
    const QBoxLayout::Direction direction = room < need ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The direction is set only when it differs, so a resize that changes nothing causes no new
    // layout.
    for (QBoxLayout* pair : m_sankeyPairs)
        if (pair->direction() != direction)
            pair->setDirection(direction);
}

void TfmSBEMExec::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The room beside the diagrams changes with the width, so the pairs are refitted on every
    // resize.
    FitSankeyPairs();
}

void TfmSBEMExec::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitSankeyPairs();
    // The run starts once, on the first show. It is queued so that the window is painted before
    // Perform takes over the event loop.
    if (!m_started) {
        m_started = true;
        QMetaObject::invokeMethod(this, &TfmSBEMExec::ShowResults, Qt::QueuedConnection);
    }
}

void TfmSBEMExec::reject()
{
    // While the engine runs, closing asks it to stop; the window closes then.
    if (m_run.Running) {
        // The window stays open; once Perform returns, ShowResults decides what is shown or closes
        // it.
        m_run.Abort();
        return;
    }
    QDialog::reject();
}

void TfmSBEMExec::AddLogLine(const QString& text)
{
    // Called through OnLogLine for each line the run reports, appending to the calculation page.
    reExecError->appendPlainText(text);
}

void TfmSBEMExec::ShowResults()
{
    // Set before Perform so that the run's first log line and progress already reach the window.
    m_run.OnLogLine = [this](const QString& text) { AddLogLine(text); };
    m_run.OnIdle = [this] {
        pbProgress->setVisible(m_run.Running);
        pbProgress->setValue(m_run.Progress);
        // Processing events here keeps the window painting and lets the abort and close buttons be
        // clicked while the engine runs.
        QCoreApplication::processEvents();
    };
    // Blocks until the run ends; meanwhile only OnLogLine and OnIdle reach the window.
    const TSBEMRun::TOutcome outcome = m_run.Perform(m_module);
    pbProgress->setVisible(false);
    // Nothing is left to stop, so aborting is disabled whatever the outcome.
    bb__abort->setEnabled(false);
    switch (outcome) {
    case TSBEMRun::roResults:
        // Figures that could not be read are said here, on the window itself:
        // the charts leave them out.
        if (!m_run.UnreadResults.isEmpty()) {
            laUnreadResults->setText(Tr("SBEMResultsUnread",
                                        "Le fichier de résultats du moteur SBEM n'a pas pu être lu en entier\u00a0: les "
                                        "graphiques et les flux d'énergie n'en montrent pas les parties non lues.")
                                     + QLatin1Char('\n') + m_run.UnreadResults.join(QLatin1Char('\n')));
            laUnreadResults->setVisible(true);
        }
        // Mode 1 lists the HTML reports, 2 opens the charts and 3 the energy-flow diagrams; both
        // chart modes fill charts and diagrams first. Any other mode closes the window.
        if (m_run.Mode == 1) {
            ShowHTMLReports();
        } else if (m_run.Mode == 2) {
            BuildGraphs();
            ShowGraphsPage();
        } else if (m_run.Mode == 3) {
            BuildGraphs();
            ShowSankeyPage();
        } else {
            QDialog::reject();
        }
        break;
    case TSBEMRun::roErrors:
        ShowErrors();
        break;
    // The run ended without results or errors to show, so the window closes.
    case TSBEMRun::roClosed:
        QDialog::reject();
        break;
    }
}

void TfmSBEMExec::ShowErrors()
{
    // Read first; every text and tab below comes from it or from the run's own flags.
    const TSBEMErrorSummary summary = m_run.ErrorSummary();
    pcMain->setCurrentWidget(tsErrors);
    // Without an engine or an input nothing ran: the window says what is
    // missing and where the engine goes.
    QString missing;
    // An engine that is missing is reported before an input that is missing; when both are present
    // the banner stays hidden.
    if (m_run.EngineMissing)
        missing = Tr("SBEMEngineMissing",
                     "Aucun calcul n'a été fait\u00a0: le moteur SBEM n'est pas installé. Le programme «\u00a0sbem.exe\u00a0» et "
                     "ses fichiers vont dans le dossier «\u00a0SBEM\u00a0» à côté du programme\u00a0:")
            + QLatin1Char('\n') + QDir::toNativeSeparators(TSBEMRun::EngineFolder());
    else if (m_run.InputMissing)
        missing = Tr("SBEMInputMissing", "Aucun calcul n'a été fait\u00a0: le fichier d'entrée SBEM n'existe pas\u00a0:")
            + QLatin1Char('\n') + QDir::toNativeSeparators(m_run.InputFile);
    laNotCalculated->setText(missing);
    laNotCalculated->setVisible(!missing.isEmpty());
    // What the engine wrote; when it wrote nothing, the run's log, so that
    // the line telling why stays in view.
    meOutput->setPlainText(summary.Output.isEmpty() ? m_run.LogLines.join(QLatin1Char('\n')) : summary.Output);
    laErrors->setText(TSBEMRun::CountText(summary.Errors));
    laWarnings->setText(TSBEMRun::CountText(summary.Warnings));
    laCWarnings->setText(TSBEMRun::CountText(summary.CWarnings));
    // Tabs of files the run did not leave are hidden. The summary tab depends on the error file,
    // and the engine output is shown when there is none.
    pcErrors->setTabVisible(pcErrors->indexOf(tsErrorFile), summary.HasErrorFile);
    meErrorFile->setPlainText(summary.ErrorFileText);
    pcErrors->setTabVisible(pcErrors->indexOf(tsBdlFile), summary.HasBdlFile);
    meBdlFile->setPlainText(summary.BdlFileText);
    pcErrors->setTabVisible(pcErrors->indexOf(tsSummary), summary.HasErrorFile);
    meSummary->setPlainText(summary.Summary);
    pcErrors->setCurrentWidget(summary.HasErrorFile ? tsSummary : tsOutput);
}

// ---- HTML pages ---------------------------------------------------------------------------

void TfmSBEMExec::ShowHTMLReports()
{
    laRendering->setVisible(true);
    // The four report pages in this fixed order, each checked for printing; only those whose file
    // exists get a tab.
    for (const char* suffix : {"_output.htm", "_brukl.htm", "_dr.htm", "_not_dr.htm"}) {
        try {
            // A page that throws while loading is skipped, so the other pages are still listed.
            AddHTMLReportTab(TSBEMRun::OutputPath(m_run.InputFile, QLatin1String(suffix)), true);
        } catch (...) {
            // A page that cannot be shown is left out.
        }
    }
    // The label named each file while it loaded and is hidden once all are done.
    laRendering->setVisible(false);
    // Index 0 is the main report tab holding the print list.
    pcResults->setCurrentIndex(0);
    pcMain->setCurrentWidget(tsResults);
}

void TfmSBEMExec::AddHTMLReportTab(const QString& fileName, bool checked)
{
    // A page the engine did not write adds no tab and no print item.
    if (!QFileInfo::exists(fileName))
        return;
    laRendering->setText(fileName);
    auto* frame = new TfrmSBEMExecHTMLReport(pcResults);
    // ReportCount numbers the frames, so each gets its own object name.
    frame->setObjectName(QStringLiteral("frmSBEMExecHTMLReport") + QString::number(++ReportCount));
    // A page that cannot be loaded is freed at once, leaving neither an empty tab nor a print
    // item.
    if (!frame->LoadReport(fileName)) {
        delete frame;
        return;
    }
    // The page's own title, or else the file name without its extension.
    QString caption = frame->DocumentTitle();
    if (caption.isEmpty())
        caption = QFileInfo(fileName).completeBaseName();
    pcResults->addTab(frame, caption);
    auto* item = new QListWidgetItem(caption, cklToPrint);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The frame is stored on the item, so PrintCheckedReportsTo finds the page to print without
    // matching captions.
    item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(frame));
}

void TfmSBEMExec::PrintCheckedReports()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Cancelling the printer dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintCheckedReportsTo(printer);
}

void TfmSBEMExec::PrintCheckedReportsTo(QPrinter& printer)
{
    // Reports are printed in list order, only the checked ones; an item whose stored object is not
    // a report frame is dropped.
    QList<TfrmSBEMExecHTMLReport*> reports;
    for (int i = 0; i < cklToPrint->count(); ++i) {
        QListWidgetItem* item = cklToPrint->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        if (auto* frame = qobject_cast<TfrmSBEMExecHTMLReport*>(item->data(Qt::UserRole).value<QObject*>()))
            reports.append(frame);
    }
    TfrmSBEMExecHTMLReport::PrintReports(printer, reports);
}

// ---- Graphs -------------------------------------------------------------------------------

int TfmSBEMExec::SelectedZoneRef() const
{
    // The zone's ElemRef stored with the item, or -1 when the list is empty; -1 matches no table
    // row.
    return cbZones->currentIndex() >= 0 ? cbZones->currentData().toInt() : -1;
}

int TfmSBEMExec::SelectedHVACRef() const
{
    return cbHVAC->currentIndex() >= 0 ? cbHVAC->currentData().toInt() : -1;
}

void TfmSBEMExec::BuildGraphs()
{
    // Blocking the combo boxes' signals keeps every clear and add from redrawing; the charts and
    // diagrams are drawn once at the end.
    const QSignalBlocker zones(cbZones);
    const QSignalBlocker hvac(cbHVAC);
    cbZones->clear();
    for (int row = 0; row < m_module.kbmZoneList.rowCount(); ++row)
        cbZones->addItem(m_module.kbmZoneList.asText(row, "ZoneName"), m_module.kbmZoneList.asInt(row, "ElemRef"));
    cbHVAC->clear();
    for (int row = 0; row < m_module.kbmHVACList.rowCount(); ++row)
        cbHVAC->addItem(m_module.kbmHVACList.asText(row, "HVACName"), m_module.kbmHVACList.asInt(row, "ElemRef"));
    // The total-by-fuel and total-by-use tables take row 0 of the totals and fill the pie tables
    // the charts read.
    FillSBEMFuelChartTable(m_module.kbmTotalFuelTypes, 0, kbmTotalbyFuels2);
    FillSBEMUseChartTable(m_module.kbmTotalEndUses, 0, kbmTotalByUses2);
    laTotalUses->setText(TotalsText(m_module.kbmTotalEndUses));
    laTotalFuels->setText(TotalsText(m_module.kbmTotalFuelTypes));
    // Called explicitly, since the blocked combo boxes sent no change signal.
    RefreshCharts();
    BuildSankey();
}

void TfmSBEMExec::RefreshCharts()
{
    const bool stacked = rbStacked->isChecked();
    const bool values = cbShowValues->isChecked();
    // The zone's monthly terms in MJ; the systems' figures per floor area.
    const QString mj = QStringLiteral("MJ");
    const QString mjPerArea = QStringLiteral("MJ/m\u00b2");
    // A chart of figures that were not read says so; a cooling of only
    // zeros says that the zone has no cooling, as the flow page does.
    const int zone = SelectedZoneRef();
    // Only when no zone exists does the heating chart carry a sentence; a zone with heating
    // figures shows its bars.
    const QString noZone = zone < 0 ? CoolingNotShownText(zone) : QString();
    // The reasons the cooling figures cannot be shown come first; only when there is none does an
    // all-zero cooling read as a zone without cooling.
    QString coolingNotShown = CoolingNotShownText(zone);
    if (coolingNotShown.isEmpty() && AllZero(m_module.kbmZoneCoolingLD_C, zone, kCoolingSeries))
        coolingNotShown = Tr("SBEMNoCooling", "Pas de refroidissement dans cette zone");
    FillBarChart(chHeating, m_module.kbmZoneHeatingLD_H, zone, kHeatingSeries, cbHeatingSeries, stacked, values, 0,
                 mj, noZone);
    FillBarChart(chCooling, m_module.kbmZoneCoolingLD_C, zone, kCoolingSeries, cbCoolingSeries, stacked, values, 0,
                 mj, coolingNotShown);
    // The 3D look of the two zone charts.
    for (QChartView* view : {chHeating, chCooling})
        if (auto* bars = qobject_cast<TBarChart3DView*>(view))
            bars->SetDepth(cbGraphics3D->isChecked());
    // HVAC bars are never stacked and show their values with one decimal.
    FillBarChart(chHVACEndUses, m_module.kbmHVACEndUses, SelectedHVACRef(), kHVACSeries, cbHVACSeries, false,
                 cbShowHVACValues->isChecked(), 1, mjPerArea);
    const int hvacRow = m_module.kbmHVACByFuelType.locate("ElemRef", Variant(SelectedHVACRef()));
    FillSBEMFuelChartTable(m_module.kbmHVACByFuelType, hvacRow, kbmHVACByFuelType2);
    // The HVAC pie shows its figures when the HVAC values box is checked; the two totals pies
    // never do.
    FillPieChart(chHVACFuels, kbmHVACByFuelType2, "NameFuels", cbShowHVACValues->isChecked());
    FillPieChart(chTotalUses, kbmTotalByUses2, "NameUses");
    FillPieChart(chTotalFuels, kbmTotalbyFuels2, "NameFuels");
}

// Checks in order: no zone at all, a cooling section of the zone that was not read, no cooling row
// for the zone. Returns empty when the cooling can be shown.
QString TfmSBEMExec::CoolingNotShownText(int ref) const
{
    if (ref < 0)
        return Tr("SBEMNoZoneRead", "Le fichier de résultats ne donne les besoins d'aucune zone\u00a0: rien n'est montré.");
    if (!m_run.UnreadSection(srkCooling, ref).isEmpty())
        return Tr("SBEMCoolingUnread",
                  "La section de refroidissement de cette zone n'a pas pu être lue dans le fichier de résultats\u00a0: "
                  "rien n'en est montré.");
    if (m_module.kbmSankeyCooling.locate("ElemRef", Variant(ref)) < 0)
        return Tr("SBEMCoolingAbsent", "Le fichier de résultats ne donne pas de refroidissement pour cette zone.");
    return QString();
}

void TfmSBEMExec::BuildSankey()
{
    const int ref = SelectedZoneRef();
    const TMemTable& heating = m_module.kbmSankeyHeating;
    const TMemTable& cooling = m_module.kbmSankeyCooling;
    // locate gives -1 when the zone has no row in that table.
    const int h = heating.locate("ElemRef", Variant(ref));
    const int c = cooling.locate("ElemRef", Variant(ref));
    // Missing rows read as 0, so FlowsText can be called with any row.
    const auto value = [](const TMemTable& t, int row, const char* field) {
        return row >= 0 ? t.asFloat(row, QLatin1StringView(field)) : 0.0;
    };
    // A diagram whose figures were not read draws nothing and says why; a
    // cooling read as zero says that the zone has no cooling.
    const QString heatingNotShown = h >= 0 ? QString()
        : ref < 0 ? CoolingNotShownText(ref)
                  : Tr("SBEMHeatingUnread",
                       "La section de chauffage de cette zone n'a pas pu être lue dans le fichier de résultats\u00a0: "
                       "rien n'en est montré.");
    // The same reasons the cooling chart uses, so chart and diagram agree.
    const QString coolingNotShown = CoolingNotShownText(ref);
    // A diagram that cannot be shown gets empty flows, so it draws nothing but its text.
    const TSBEMFlows heatingFlows = heatingNotShown.isEmpty() ? SBEMHeatingFlows(heating, h) : TSBEMFlows();
    const TSBEMFlows coolingFlows = coolingNotShown.isEmpty() ? SBEMCoolingFlows(cooling, c) : TSBEMFlows();
    FeedDiagram(*SankeySBEMHeating, heatingFlows);
    FeedDiagram(*SankeySBEMCooling, coolingFlows);
    SankeySBEMHeating->SetNoFlowText(heatingNotShown);
    const QString noCooling = Tr("SBEMNoCooling", "Pas de refroidissement dans cette zone");
    // When the cooling can be shown, the no-cooling sentence is still set as the diagram's text.
    SankeySBEMCooling->SetNoFlowText(coolingNotShown.isEmpty() ? noCooling : coolingNotShown);
    laSankeyZone->setText(Tr("SBEMFlowZone", "Zone\u00a0: %1").arg(cbZones->currentText()));
    const auto said = [](const QString& title, const QString& text) {
        // The title followed by the reason, escaped, in place of the values table.
        return QStringLiteral("<b>%1</b><p><b>%2</b></p>").arg(title, text.toHtmlEscaped());
    };
    // A sentence in place of the values wraps; the table of values does not.
    laSankeyHeating->setWordWrap(!heatingNotShown.isEmpty());
    laSankeyCooling->setWordWrap(!coolingNotShown.isEmpty());
    const QString heatingTitle = Tr("SBEMFlowTitleHeating", "Chauffage");
    const QString coolingTitle = Tr("SBEMFlowTitleCooling", "Refroidissement");
    laSankeyHeating->setText(heatingNotShown.isEmpty()
                                 ? FlowsText(heatingTitle, heatingFlows, value(heating, h, "Qsunt"),
                                             value(heating, h, "Qsunnt"), value(heating, h, "Qinf"), true)
                                 : said(heatingTitle, heatingNotShown));
    // A shown cooling with no flows gets the no-cooling sentence below its values.
    if (!coolingNotShown.isEmpty())
        laSankeyCooling->setText(said(coolingTitle, coolingNotShown));
    else
        laSankeyCooling->setText(FlowsText(coolingTitle, coolingFlows, value(cooling, c, "Qsunt"),
                                           value(cooling, c, "Qsunnt"), value(cooling, c, "Qinf"), false)
                                 + (SankeySBEMCooling->HasFlows()
                                        ? QString()
                                        : QStringLiteral("<p><b>%1</b></p>").arg(noCooling.toHtmlEscaped())));
    // The values may now need more room than the window has beside the
    // diagrams: the window never widens past the screen for them.
    FitSankeyPairs();
}

// Adds a print button to a chart row. The number of buttons made before it sets its kind: the
// first two titles the print with the zone, the next two with the HVAC system, any later one with
// the caption alone.
void TfmSBEMExec::AddChartPrintButton(QHBoxLayout* row, QWidget* page, QWidget* panel, const QString& caption)
{
    auto* button = new QPushButton(Tr("SBEMPrintChart", "&Imprimer"), page);
    // Buttons are numbered bbPrintChart1, bbPrintChart2 and so on in the order they are made.
    button->setObjectName(QStringLiteral("bbPrintChart%1").arg(bbPrintCharts.size() + 1));
    // Not an auto default, so Enter in the dialog does not print a chart.
    button->setAutoDefault(false);
    row->addWidget(button);
    // Zone charts are titled with the zone, HVAC charts with the system.
    const int kind = bbPrintCharts.size() < 2 ? 0 : bbPrintCharts.size() < 4 ? 1 : 2;
    connect(button, &QPushButton::clicked, this, [this, button, panel, caption, kind] {
        // The format that joins caption and name, e.g. "Chauffage (LD-H) : zone name".
        const QString named = Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2"));
        QString title = caption;
        if (kind == 0)
            title = named.arg(caption, cbZones->currentText());
        else if (kind == 1)
            title = named.arg(caption, cbHVAC->currentText());
        // The combo boxes are read at click time, so the title names the zone or system on screen.
        PrintChartPanel(button, panel, title);
    });
    bbPrintCharts.append(button);
}

void TfmSBEMExec::PrintChartPanel(QPushButton* button, QWidget* panel, const QString& title)
{
    // The button is hidden while the panel is pictured so it does not appear on the print.
    button->hide();
    const QImage picture = PanelPicture(panel);
    button->show();
    // A picture printer set in m_printChart takes the place of the print dialog.
    if (m_printChart)
        m_printChart(picture, title);
    else
        PrintPicture(this, picture, title);
}

void TfmSBEMExec::ShowGraphsPage()
{
    pcMain->setCurrentWidget(tsGraphs);
}

void TfmSBEMExec::ShowSankeyPage()
{
    pcMain->setCurrentWidget(tsSankey);
}

// ---- Installation -------------------------------------------------------------------------

void InstallSBEMExecWindow()
{
    // Without a current data module the run window is not opened and run.Perform is never called.
    SetSBEMExecWindow([](TSBEMRun& run) {
        TdmReportSBEM* module = TdmReportSBEM::Current();
        if (!module)
            return;
        // Parented to the active window and run with exec, so the caller waits until the window
        // closes; the window is destroyed on return.
        TfmSBEMExec window(run, *module, QApplication::activeWindow());
        window.exec();
    });
}
