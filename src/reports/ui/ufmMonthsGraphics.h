#pragma once
// TfmMonthsGraphics: the building's monthly heat balance as bars: five loss
// terms, final heating energy, internal and solar gains and, with active
// solar heating, the collector yield and the solar heat used. Series are
// switched with check boxes; the unit can be changed; the chart is printed
// as a picture. The rows come from uMonthsGraphicsData.
#include "reports/uMonthsGraphicsData.h"

#include "uGuiResultWindow.h"

#include <QDialog>

#include <memory>

class QChart;
class QChartView;
class TBarChart3DView;
class TChartLegend;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfmMonthsGraphics : public QDialog {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 10;

    TfmMonthsGraphics(TdmHelvora& dm, TElemBuilding& building, QWidget* parent = nullptr);
    ~TfmMonthsGraphics() override;

    // Fills the chart (table: where the month rows go, else its own).
    void LoadMonths(TMemTable* table = nullptr);
    // Caption, norm and chart again in the translator's language.
    Q_INVOKABLE void AfterTranslate(int language);
    TMonthsBalance& Data() { return *m_data; }

    // Series i (0..9, the order of TMonthsBalance::ValueColumns) is shown.
    bool SeriesVisible(int i) const { return m_visible[i]; }
    QCheckBox* SeriesBox(int i) const { return m_boxes[i]; }
    QCheckBox* AllLossesBox() const { return cb__Tous__Pertes; }
    QCheckBox* AllGainsBox() const { return cb__Tous__Apports; }
    // Bars side by side (false) or stacked (true).
    bool Stacked() const { return m_stacked; }
    void SetStacked(bool stacked);
    QChart* Chart() const;

    // The unit switch: 0 [MJ/m2], 1 [kWh/m2], 2 [MJ], 3 [kWh].
    void rgDimensionClick(int unit);
    QString AxisTitle() const;
    QImage PrintImage();
    void bb__PrintClick();

private:
    void BuildWindow();
    void RefreshChart();

    TdmHelvora& m_dm;
    TElemBuilding& m_building;
    std::unique_ptr<TMonthsBalance> m_data;
    bool m_visible[SeriesCount] = {false, false, false, false, false, true, true, true, false, false};
    bool m_stacked = true;
    bool m_showValues = false;
    bool m_filling = false;
    bool m_loaded = false;   // LoadMonths has run

    QFrame* pa_graph = nullptr;
    class QScrollArea* m_scroll = nullptr;
    TBarChart3DView* DBChartMensuel = nullptr;
    QCheckBox* m_boxes[SeriesCount] = {};
    QCheckBox* cb__Tous__Pertes = nullptr;
    QCheckBox* cb__Tous__Apports = nullptr;
    QCheckBox* cb__MontrerValue = nullptr;
    QCheckBox* cb__Graphics3D = nullptr;
    QGroupBox* rg__PositionBar = nullptr;
    QRadioButton* rbPosition[2] = {};
    QGroupBox* rgDimension = nullptr;
    QRadioButton* rbDimension[4] = {};
    QLabel* laNorme = nullptr;
    TProjectInfo m_info;
    QLabel* laNomProjet = nullptr;
    QLabel* laSurfaceValue = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    TChartLegend* paLegend = nullptr;
    QPushButton* bb__Print = nullptr;
};
