#pragma once
// TfmHouseGraphic: the annual energy balance of the building per heated zone
// and in total, with the energy-flow diagram, the limit value and a smiley
// for the justification types, the unit switch, the mean U and g values of
// the envelope and the what-if variations (computed in uHouseGraphicData).
#include "reports/uHouseGraphicData.h"

#include "uGuiResultWindow.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;
class QToolButton;
class TDrelEBalance;

class TfmHouseGraphic : public QDialog {
    Q_OBJECT
public:
    TfmHouseGraphic(TdmHelvora& dm, TElemBuilding& building, QWidget* parent = nullptr);
    ~TfmHouseGraphic() override;

    // Fills the window (table: where the balance rows go, else its own).
    void LoadZoneBalances(TMemTable* table = nullptr);
    // The texts built in code, again in the translator's language.
    Q_INVOKABLE void AfterTranslate(int language);

    THouseBalance& Data() { return *m_data; }
    // The balance row shown (the building's total after loading).
    int CurrentRow() const { return m_row; }
    // The navigator: 0 first, 1 prior, 2 next, 3 last.
    void Navigate(int move);
    // The unit switch: 0 [MJ/m2], 1 [kWh/m2], 2 [MJ], 3 [kWh].
    void rgDimensionClick(int unit);
    void bu__VarCalculButClick();
    void me__ShowSmileClick();
    void me__ShowVariationsClick();
    // The picture printed: the drawing panel on white with the chosen
    // variations as texts.
    QImage PrintImage();
    void bb__PrintClick();

    TDrelEBalance* DrelEBalance() const { return m_flows; }

private:
    void BuildWindow();
    void ShowRow();
    void FeedFlows();
    void UpdateSmiley();
    void SetUnitLabels();
    void cb__VarBuild__0Change();
    // Sizes the window to the balance within the screen.
    void FitToScreen();

    TdmHelvora& m_dm;
    TElemBuilding& m_building;
    std::unique_ptr<THouseBalance> m_data;
    int m_row = -1;
    bool m_showSmile = true;
    bool m_showVariations = true;

    QScrollArea* sbDraw = nullptr;
    QFrame* paDraw = nullptr;
    class QBoxLayout* m_middle = nullptr;
    bool m_stacks = false;
    QLabel* laNorme = nullptr;
    TProjectInfo m_info;
    QLabel* laMethode = nullptr;
    QLabel* laZoneName = nullptr;
    QTableWidget* grHeated = nullptr;
    TDrelEBalance* m_flows = nullptr;
    QLabel* la__ThermalNeeds = nullptr;
    QLabel* la__ThermalNeeds2 = nullptr;
    QLabel* laThermalNeedsEPi = nullptr;
    QLabel* DBWAURes = nullptr;
    QLabel* dbWauVar = nullptr;
    QLabel* DBWEFRes = nullptr;
    QLabel* DBWEFVar = nullptr;
    QLabel* laSIALimit = nullptr;
    QLabel* DBLimit = nullptr;
    QLabel* laDim[5] = {};
    QLabel* Imgyes = nullptr;
    QLabel* Imgno = nullptr;
    QLabel* laURoof = nullptr;
    QLabel* laUWall = nullptr;
    QLabel* laUFloor = nullptr;
    QLabel* laGg = nullptr;
    QLabel* laUWindow = nullptr;
    QFrame* paVariations = nullptr;
    QComboBox* cbVar[5] = {};       // walls, roof, floor, glazing, ventilation
    QLabel* laPrint[5] = {};        // their chosen texts while printing
    QPushButton* bu__VarCalculBut = nullptr;
    QToolButton* dbNavHeated[4] = {};
    QGroupBox* rgDimension = nullptr;
    QRadioButton* rbDimension[4] = {};
    QPushButton* bb__Print = nullptr;
    QAction* me__ShowSmile = nullptr;
    QAction* me__ShowVariations = nullptr;
};
