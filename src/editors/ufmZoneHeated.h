#pragma once
// TfmZoneHeated: the editor of a heated zone. Besides the zone editor's
// general page it edits the use category, heating regulation, thermal
// capacity, ventilation installation and airtightness (Typology page), the
// hot-water needs (with the Italian hot-water inputs under the Italian
// method), the storeys of the zone in an editable table from which the energy
// reference area and the volumes follow, the design heating power and the
// intermittent heating (Heating page), and the zone's SBEM data on four pages
// shown only under the SBEM method.
//
// Under the justification and Minergie calculation types the inputs that the
// norm fixes are frozen and their standard values are shown beside them.
#include "ufmZone.h"

#include "uMemTable.h"

#include <QAbstractTableModel>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableView;
class QToolButton;
class TElemZoneHeated;
class TfmZoneHeated;

// The grid's view of the storeys table: height and SRE0 are edited, SRE and
// the net volume are calculated for display. Typing into a row puts the table
// into edit mode; moving to another row posts the pending change.
class TLevelsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TLevelsModel(TfmZoneHeated* form, TMemTable& table);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset() { beginResetModel(); endResetModel(); }
    void RowInserted(int row) { beginInsertRows({}, row, row); endInsertRows(); }
    void RowsRemoved(int row) { beginRemoveRows({}, row, row); endRemoveRows(); }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 3)); }

private:
    TfmZoneHeated* m_form;
    TMemTable& m_table;
};

class TfmZoneHeated : public TfmZone {
    Q_OBJECT
public:
    explicit TfmZoneHeated(QWidget* parent = nullptr);

    // In W/(K m2) by inertia class 0..4.
    static constexpr double IntermittentHicTable[5] = {16, 20, 24, 28, 36};
    // Background colours of the norm-fixed inputs (0xRRGGBB).
    static constexpr unsigned JustificationColor = 0xFFFBF0;
    static constexpr unsigned MinergieColor = 0xC0DCC0;

    // ---- Overrides ----
    void FormCreate() override;
    void LoadFromElement() override;
    void UpdateControls() override;
    bool IsChild(const TElement* object) const override;
    void AddMissingItems() override;

    // ---- Own operations ----
    void StoreLevels();
    void ShowHeatingPower();
    void ShowStandardValues();
    TElemZoneHeated* Zone() const;

    // ---- Storeys table (a small dataset over ta__Levels) ----
    enum class TLevelsState { Browse, Edit, Insert };
    TLevelsState LevelsState() const { return m_levelsState; }
    int LevelsCurrentRow() const { return m_levelsRow; }
    void LevelsMoveTo(int row);      // posts a pending change first
    void LevelsInsert();             // a new row before the current one
    void LevelsAppend();             // a new row after the last one
    void LevelsDelete();
    void LevelsEdit();
    void LevelsPost();
    void LevelsCancel();
    // Stores a value still open in the grid and the row being edited.
    void PostPendingEdits() override;
    void AfterTranslate() override;
    // A value typed into the grid (columns 0 height, 1 SRE0).
    bool LevelsSetValue(int row, int column, double value);
    // The calculated fields of one row (SRE, Volume_Net) by the building's
    // norm family; both empty under SBEM.
    void ta__LevelsCalcFields(int row);

    // ---- Minergie workbook ----
    // The workbook exchange the Minergie button runs. Write fills the
    // workbook from the zone, Show lets the user complete it (modal), Read
    // reads the results back and returns the outdoor-air rate found.
    struct TMinergieLink {
        std::function<void(TElemZoneHeated&)> Write;
        std::function<void(TElemZoneHeated&)> Show;
        std::function<double(TElemZoneHeated&)> Read;
        // The path of the working copy to delete afterwards (by language
        // index 0..3).
        std::function<QString(int)> WorkingCopy;
    };
    static void SetMinergieLink(const TMinergieLink& link);
    void buMinergieClick();
    // The message shown when the exchange fails (tests replace the box).
    static void SetMessageSink(std::function<void(const QString&)> sink);

    // ---- SBEM pages ----
    int SBEMBatTypeRemembered() const { return m_sbemBatType; }
    void cbSBEMBatTypeChange();
    void cbSBEMActivitiesChange();
    void cbDHWGeneratorChange();
    void cbHVACChange();
    void cbSBEMVentZoneHVACChange();
    void ckSBEMLightControlChange();

    // ---- Components (names as the translation keys want them) ----
    // General page
    TNumericEdit* enHeat_People = nullptr;
    TNumericEdit* enFact_Elect = nullptr;
    QGroupBox* gb__BesoinsdeECS = nullptr;
    TNumericEdit* enWater_Needs = nullptr;
    QLabel* laUnitWater_Needs = nullptr;
    TNumericEdit* enTemp_CW = nullptr;
    TNumericEdit* enTemp_WW = nullptr;
    QLabel* la__Qww = nullptr;
    QLabel* la__ZoneAreaSBEM = nullptr;
    QLabel* laFixedQww = nullptr;
    TNumericEdit* enUNIRendProdEau = nullptr;
    TNumericEdit* enUNIRendDistrEau = nullptr;
    TNumericEdit* enUNIVolumeEau = nullptr;
    TNumericEdit* enUNIRenewableEau = nullptr;
    QLabel* laFixedPeople = nullptr;
    QLabel* laFixedHeat_People = nullptr;
    QLabel* laFixedOcc_People = nullptr;
    QLabel* laFixedEl_Cons = nullptr;
    QLabel* laFixedFact_Elect = nullptr;
    QLabel* laFixedAir_Change_Day = nullptr;
    QLabel* laFixedAir_Change_Night = nullptr;
    QLabel* la__Comment__0 = nullptr;
    QLabel* la__Comment__2 = nullptr;
    QPushButton* buMinergie = nullptr;
    // Typology page
    QWidget* ts__typologie = nullptr;
    TNumericEdit* enInt_Temp = nullptr;
    QLabel* laFixedInt_Temp = nullptr;
    TNumericEdit* enCapa_Th = nullptr;
    QComboBox* cb__Cat_Building = nullptr;
    QComboBox* cb__Htg_Reg = nullptr;
    QComboBox* cbDLGTypeBat = nullptr;
    QCheckBox* ck__Ventilation = nullptr;
    QGroupBox* gbTypology2 = nullptr;
    TNumericEdit* enVent_On = nullptr;
    TNumericEdit* enAir_Flow_E = nullptr;
    TNumericEdit* enAir_Flow_S = nullptr;
    TNumericEdit* enRecovery_Eff = nullptr;
    QRadioButton* rbTightness[3] = {};
    QRadioButton* rbShielding[3] = {};
    QLabel* lan50 = nullptr;
    QLabel* lae = nullptr;
    QLabel* laf = nullptr;
    QLabel* laVx = nullptr;
    QLabel* LaVa4 = nullptr;
    // Volume and surfaces page
    QWidget* ts__VolumeSurface = nullptr;
    TMemTable ta__Levels;
    TLevelsModel* dsLevels = nullptr;
    QTableView* gr__Levels = nullptr;
    QWidget* nav__levels = nullptr;
    QToolButton* nbInsert = nullptr;
    QToolButton* nbDelete = nullptr;
    QToolButton* nbEdit = nullptr;
    QToolButton* nbPost = nullptr;
    QToolButton* nbCancel = nullptr;
    TNumericEdit* envolume_net = nullptr;
    TNumericEdit* enArea_B = nullptr;
    TNumericEdit* enArea_E = nullptr;
    TNumericEdit* envolume_brut = nullptr;
    // Heating page
    QWidget* ts__IntermittentHeating = nullptr;
    QGroupBox* gb__HeatingPower = nullptr;
    TNumericEdit* enHVentilation = nullptr;
    TNumericEdit* enHTie = nullptr;
    TNumericEdit* enHTiue = nullptr;
    TNumericEdit* enHTig = nullptr;
    TNumericEdit* enHTij = nullptr;
    TNumericEdit* en__HeatingPower = nullptr;
    TNumericEdit* enWaterPower = nullptr;
    TNumericEdit* enHTmin = nullptr;
    TNumericEdit* enlafRH = nullptr;
    TNumericEdit* enIntBoostPower2 = nullptr;
    TNumericEdit* EnVentilationHeating = nullptr;
    QComboBox* coIntREHours = nullptr;
    QGroupBox* gb__IntermittentHeating = nullptr;
    QRadioButton* rb__IntermittentHeating[4] = {};
    TNumericEdit* enIntT0Day = nullptr;
    TNumericEdit* enIntT0WE = nullptr;
    TNumericEdit* enIntTRedDay = nullptr;
    TNumericEdit* enIntTRedWE = nullptr;
    TNumericEdit* enTintDay = nullptr;
    TNumericEdit* enTintWE = nullptr;
    TNumericEdit* enPuissRedDay = nullptr;
    TNumericEdit* enPuissRedWeek = nullptr;
    QComboBox* cb__Hics = nullptr;
    TNumericEdit* enHic = nullptr;
    QCheckBox* ck__IntOptHeat = nullptr;
    QCheckBox* ck__IntElectHeat = nullptr;
    TNumericEdit* enBoost = nullptr;
    TNumericEdit* enExtTemp = nullptr;

    // SBEM: general
    QWidget* tsSBEM__General = nullptr;
    QComboBox* cbSBEMBatType = nullptr;
    QComboBox* cbSBEMActivities = nullptr;
    QCheckBox* ck__DaylightFactor = nullptr;
    TNumericEdit* enDaylightFactor = nullptr;
    QLabel* laDaylightFactorDef = nullptr;
    QComboBox* cbDHWGenerator = nullptr;
    TNumericEdit* enSBEMDHWPipeLen = nullptr;
    // SBEM: ventilation
    QWidget* tsSBEM__Ventilation = nullptr;
    QComboBox* cbHVAC = nullptr;
    // Where the engine takes the zone's ventilation from: by the system's
    // type, the zone's own or the HVAC system's (SBEMVentZoneHVAC 0, 1, 2).
    QComboBox* cbSBEMVentZoneHVAC = nullptr;
    // Why the declared source cannot be right (a system that moves no air).
    QLabel* laSBEMVentWithoutAir = nullptr;
    QCheckBox* ck__SBEMDestratFan = nullptr;
    QRadioButton* rg__Natural = nullptr;
    QRadioButton* rg__Mechanical = nullptr;
    QComboBox* cbSBEMHeatRecovery = nullptr;
    QCheckBox* ck__SBEMSpecificFanPowerChoice = nullptr;
    TNumericEdit* enSBEMSpecificFanPower = nullptr;
    QLabel* laSBEMSpecificFanPowerDef = nullptr;
    QCheckBox* ck__SBEMVentMechExh = nullptr;
    TNumericEdit* enSBEMQVMEXH = nullptr;
    QCheckBox* ck__SBEMSpecificExhaustFanPowerChoice = nullptr;
    TNumericEdit* enSBEMSpecificExhaustFanPower = nullptr;
    QLabel* laSBEMSpecificExhaustFanPowerDef = nullptr;
    TNumericEdit* enSBEMQ50Inf = nullptr;
    // SBEM: lights
    QWidget* ts__SBEMLight = nullptr;
    QRadioButton* rg__SBEMLightCase[3] = {};
    TNumericEdit* enSBEMLightActWatt = nullptr;
    TNumericEdit* enSBEMLightLuxDesign = nullptr;
    TNumericEdit* enSBEMLampBallastEff = nullptr;
    QComboBox* cbSBEMLightType = nullptr;
    QCheckBox* ckSBEM__LightDisplayEff = nullptr;
    TNumericEdit* enSBEMLampEffDl = nullptr;
    QLabel* laSBEMLampEffDlDef = nullptr;
    TNumericEdit* enSBEMLightGainF = nullptr;
    QCheckBox* ck__SBEMLightControl0 = nullptr;
    QCheckBox* ck__SBEMLightControl1 = nullptr;
    QRadioButton* rgSBEMLightPhotoType__Switching = nullptr;
    QRadioButton* rgSBEMLightPhotoType__Dimming = nullptr;
    QCheckBox* ckSBEM__LightPhBack = nullptr;
    TNumericEdit* enSBEMLightParasPw = nullptr;
    QComboBox* cbSBEMLightOccSensType = nullptr;
    QRadioButton* rgSBEMLightTimeSwitch__None = nullptr;
    QRadioButton* rgSBEMLightTimeSwitch__Switching = nullptr;
    QRadioButton* rgSBEMLightTimeSwitch__Dimming = nullptr;
    TNumericEdit* enSBEMLightDispHoff = nullptr;
    TNumericEdit* enSBEMLightDispF = nullptr;
    QLabel* laSBEMLightDispF = nullptr;
    // SBEM: thermal bridges, one row per junction (0..6 in row order)
    QWidget* tsSBEM__ThermalBridges = nullptr;
    QCheckBox* ck__SBEMGlobalPsiValuesChecked = nullptr;
    TNumericEdit* enSBEMN_corners = nullptr;
    struct TJunctionRow {
        QCheckBox* Checked = nullptr;   // own psi value
        TNumericEdit* Psi = nullptr;
        QLabel* Default = nullptr;
        QCheckBox* MCRMA = nullptr;
        QString CheckedKey;
        QString MCRMAKey;
        int Kind = 0;                   // junction kind of the default psi
    };
    TJunctionRow JunctionMC[7];         // involving metal cladding
    TJunctionRow Junction[7];           // not involving metal cladding

private:
    void BuildGeneral();
    void BuildTypology();
    void BuildVolume();
    void BuildHeating();
    void BuildSBEMGeneral();
    void BuildSBEMVentilation();
    void BuildSBEMLight();
    void BuildSBEMThermalBridges();
    void FillSBEMLists();
    void LoadLevels();
    void LoadSBEM();
    void UpdateSBEM(int family);
    void RefreshAreas();
    void ShowSBEMDefaultLabels();
    void UpdateNavigator();
    void SetNavigatorHints();
    // The storey table's column heads, in the current language.
    void SetLevelsLabels();
    void SyncGridRow();
    int Prop(const char* key) const;
    int IntOf(const char* key) const;
    void SetValue(const char* key, const Variant& value);

    int m_sbemBatType = -1;
    TLevelsState m_levelsState = TLevelsState::Browse;
    int m_levelsRow = -1;
    std::vector<Variant> m_levelsBackup;   // the row before an edit
    bool m_levelsModified = false;
    bool m_levelsBusy = false;             // the grid follows the table, not the reverse
};

// Registers the heated-zone editor class.
void RegisterZoneHeatedEditors();
