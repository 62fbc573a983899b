#pragma once
// TfmSysHVAC: the editor of a heating, ventilation and air-conditioning system
// of the SBEM calculation. Its lists come from the SBEM reference lists; the
// defaults shown beside the entered values follow the HVAC type, the heat
// source and the chiller.
//
// The header also holds the small helpers that the system editors share to
// show the SBEM pick lists in combo boxes.
#include "ufmItem.h"

#include "sbem/uSBEMLists.h"

#include <functional>

class QComboBox;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class TNumericEdit;

// Replaces the items of the combo box by the list: an item's data is its
// object, or the guid of its element when it carries one.
// The text of an item of the UK method's list listKey ("Fuel", ...), looked up
// under "SBEM_" + listKey + "_" + its code; the item's own text without a key.
QString SBEMItemText(const TSBEMListItem& item, const char* listKey);
// listKey: the name of the method's list the items come from ("Fuel", ...);
// the text of an item is then looked up under "SBEM_" + listKey + "_" + its code.
void FillComboFromSBEMList(QComboBox* combo, const TSBEMItemList& list, const char* listKey = nullptr);
// Selects the item whose data is value; no selection when none is. Returns
// the index selected.
int SelectComboItemByObject(QComboBox* combo, int value);
// What a list without a choice shows: that none is chosen.
QString NoneChosenText();
// A line that says why a value cannot reach the engine: wrapped, in red,
// hidden until it says something.
QLabel* RefusalLabel(const QString& name);
// A field of a value that the engine does not get (its choice is off,
// greyed) shows that none is chosen rather than a value nobody chose; where
// it is used again, it shows the stored value.
void ShowValueWhereUsed(TNumericEdit* edit, bool used, double stored);
// A decimal number as plain text ("1.5", "0.21", "4").
QString PlainDecimalText(double value);

// The compass picker of the orientation fields: given the preset direction
// in whole degrees, it returns true with the chosen direction. By default it
// shows the compass window; tests put a picker of their own in its place.
using TOrientationPicker = std::function<bool(int preset, double& chosen)>;
TOrientationPicker& OrientationPicker();

// Default auxiliary energy [kWh/m²] and specific fan power by HVAC type.
double SBEMDefaultAuxEnergy(int hvacType);
double SBEMDefaultSFP(int hvacType);

class TfmSysHVAC : public TfmItem {
    Q_OBJECT
public:
    explicit TfmSysHVAC(QWidget* parent = nullptr);

    void LoadFromElement() override;
    void UpdateControls() override;

    QComboBox* cbHVACTypes = nullptr;
    QCheckBox* cb__SBEMHSCHP = nullptr;
    QRadioButton* rg__SBEMHVACAuxEnergyDefault = nullptr;
    QRadioButton* rg__SBEMHVACAuxEnergyInfo = nullptr;
    QLabel* laSBEMHVACAuxEnergyValue = nullptr;
    TNumericEdit* enSBEMHVACAuxEnergy = nullptr;
    QTabWidget* pcHVAC = nullptr;
    // Heating
    QRadioButton* rg__SBEMHSEfficiencyDefault = nullptr;
    QRadioButton* rg__SBEMHSEfficiencyIntro = nullptr;
    QLabel* laSBEMHSEfficiencyValue = nullptr;
    TNumericEdit* enSBEMHSEfficiencyintroduced = nullptr;
    QComboBox* cbSBEMHVACInstHeatingSource = nullptr;
    QComboBox* cbSBEMFuel = nullptr;
    // Why the fuel held cannot reach the engine with its heat generator.
    QLabel* laFuelRefusal = nullptr;
    QCheckBox* ck__SBEMHVACHSGenLater = nullptr;
    QComboBox* cbSBEMECAHS = nullptr;
    QLabel* laSysSeasEffHea = nullptr;
    QRadioButton* rg__SBEMHSSSEFFDefault = nullptr;
    QRadioButton* rg__SBEMHSSSEFFIntro = nullptr;
    TNumericEdit* enSBEMHSSSEFF = nullptr;
    // Why the engine cannot take the heating (cooling) seasonal figure it
    // would get, and what would be accepted; hidden while it can.
    QLabel* laHeatSSEFFRefusal = nullptr;
    TNumericEdit* enSBEMRadiant = nullptr;
    // Cooling
    QRadioButton* rg__SBEMChillerEfficiencyDef = nullptr;
    QRadioButton* rg__SBEMChillerEfficiencyIntro = nullptr;
    QLabel* laSBEMChillerEfficiencyValue = nullptr;
    TNumericEdit* enSBEMChillerEfficiencyintroduced = nullptr;
    QComboBox* cbSBEMChillerType = nullptr;
    QComboBox* cbSBEMChillerPower = nullptr;
    QComboBox* cbSBEMECAChiller = nullptr;
    QLabel* laSysSeasEffCoo = nullptr;
    QRadioButton* rg__SBEMCoolSEERDefault = nullptr;
    QRadioButton* rg__SBEMCoolSEERIntro = nullptr;
    TNumericEdit* enSBEMCoolSEER = nullptr;
    QLabel* laCoolSSEERRefusal = nullptr;
    QList<QWidget*> coolingControls;
    // Ventilation
    QComboBox* cbSBEMHeatRecovery = nullptr;
    QComboBox* cbSBEMRecircReduc = nullptr;
    QRadioButton* rg__SBEMSpecificFanPowerDef = nullptr;
    QLabel* laSBEMSpecificFanPowerValue = nullptr;
    QRadioButton* rg__SBEMSpecificFanPowerIntro = nullptr;
    TNumericEdit* enSBEMSpecificFanPower = nullptr;
    QLabel* laAirLeakageCaption = nullptr;
    QLabel* laSBEMAirLeakage = nullptr;
    QRadioButton* rg__NON__1 = nullptr;
    QRadioButton* rg__YES__1 = nullptr;
    QComboBox* cbSBEMAHULeakage = nullptr;
    QRadioButton* rg__NON__2 = nullptr;
    QRadioButton* rg__YES__2 = nullptr;
    QComboBox* cbSBEMAHUCENLeakage = nullptr;
    // Control
    TNumericEdit* enSBEMCTRLCorrection = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The first refusal shown, within the client area (scrolled to where
    // the window is lower than its page).
    void BringRefusalIntoView();
    bool m_refusalBrought = false;
    void RefreshForType(int type);
    void RefreshFuels();
    void ShowHeldFuel();
    void ShowStoredECAState(QComboBox* combo, int state);
    void RefreshHeatSourceECA();
    void ShowDefaultHeatSourceEfficiency();
    void ShowDefaultChillerEfficiency();
    void ShowLeakageFactor();
    void ShowUnusedLists();
    void ShowChoices();
    void ShowRefusals();
    void SetInt(const QString& key, int value);
};

// Registers the item, solar and energy-system editor classes.
void RegisterItemSystemEditors();
