#pragma once
// TfmIncertitude: the uncertainty analysis of the building's heating demand
// as the user sees it. The window runs the analysis (uUncertainty) with its
// progress window, then shows the histogram of the runs with its cumulative
// curve, a navigator along the classes that marks the chosen bound on the
// chart with the probabilities below and above it, the list of the runs, and
// prints the chart panel.
#include "reports/uUncertainty.h"

#include <QDialog>

#include <functional>

class QChartView;
class QCheckBox;
class QFrame;
class QGraphicsLineItem;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TdmHelvora;
class TfmIncertProgress;
class QChart;
class QBarSeries;
class QLineSeries;

class TfmIncertitude : public QDialog {
    Q_OBJECT
public:
    TfmIncertitude(TdmHelvora& dm, TElemBuilding& building, QWidget* parent = nullptr);
    ~TfmIncertitude() override;

    // Runs the analysis and fills the window; false when no run finished
    // (the window is then not shown). A calculation error is passed on.
    bool RunAnalysis();
    // Caption and norm line again in the translator's language.
    Q_INVOKABLE void AfterTranslate(int language);

    // Draws the marker line of a value of the bottom axis across the plot.
    void DrawValueMarker(double value);
    // The navigator: 0 first, 1 prior, 2 next, 3 last.
    void Navigate(int move);
    // Moving along the classes: marker and probabilities of the current row.
    void DBNavigator1Click();
    void cb__MontrerValueClick();
    // The picture printed: the drawing panel on white.
    QImage PrintImage();
    void bb__PrintClick();

    TUncertaintyAnalysis& Analysis() { return m_analysis; }
    // The heated zones read at creation.
    const QList<TElement*>& HeatedZones() const { return m_zones; }
    // Row of the chart table shown by the navigator (0..14).
    int CurrentRow() const { return m_row; }
    double Middle() const { return m_analysis.Middle(); }
    QChart* Chart() const;
    QGraphicsLineItem* Marker() const { return m_marker; }
    // The progress window while the runs go on, else null.
    TfmIncertProgress* Progress() const { return m_progress; }
    // Called once the progress window is shown, before the first run (lets a
    // driver act on it).
    void SetProgressShownFunction(std::function<void(TfmIncertProgress&)> f) { m_onProgress = std::move(f); }

private:
    void BuildWindow();
    void ShowNormAndCaption();
    // The titles of the chart's axes, in the current language.
    void TitleAxes(QChart* chart);
    bool m_ran = false;   // an analysis has filled the window
    void FillChart();
    void FillResultsGrid();
    // The heads of the runs' grid in the current language.
    void TitleResultsGrid();
    // Position on the bottom axis of a value: classes sit at their row.
    double AxisPosition(double value) const;
    void DrawMarkerAt(double position);

    TdmHelvora& m_dm;
    TElemBuilding& m_building;
    TUncertaintyAnalysis m_analysis;
    QList<TElement*> m_zones;
    int m_row = 0;
    TfmIncertProgress* m_progress = nullptr;
    std::function<void(TfmIncertProgress&)> m_onProgress;

    QTabWidget* pcPages = nullptr;
    QFrame* paDraw = nullptr;
    QLabel* laNorme = nullptr;
    QLabel* laProjectName = nullptr;
    QChartView* dbChartIncertitude = nullptr;
    QBarSeries* Series1 = nullptr;
    QLineSeries* Series2 = nullptr;
    QGraphicsLineItem* m_marker = nullptr;
    QToolButton* DBNavigator1[4] = {};
    QLabel* DBText1 = nullptr;
    QLabel* la__IncertitudeMinimum = nullptr;
    QLabel* la__IncertitudeMaximum = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    // The number of runs, their mean and the value of the entered data.
    QLabel* la__IncertRuns = nullptr;
    QLabel* laRuns = nullptr;
    QLabel* la__IncertMean = nullptr;
    QLabel* laMean = nullptr;
    QLabel* la__IncertDeterministic = nullptr;
    QLabel* laDeterministic = nullptr;
    QCheckBox* cb__MontrerValue = nullptr;
    QPushButton* bb__Print = nullptr;
    QTableWidget* grResults = nullptr;
};

// Runs the uncertainty analysis of the open project and shows its window
// modally when a run finished. False when there is no project or no run.
bool ShowUncertaintyAnalysis(TdmHelvora& dm, QWidget* parent = nullptr);
