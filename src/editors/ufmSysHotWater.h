#pragma once
// TfmSysHotWater: the editor of a domestic hot-water generator of the SBEM
// calculation: an independent generator with its kind, fuel and efficiency,
// or the boiler of one of the building's HVAC systems; storage and secondary
// circulation.
#include "ufmItem.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TNumericEdit;

class TfmSysHotWater : public TfmItem {
    Q_OBJECT
public:
    explicit TfmSysHotWater(QWidget* parent = nullptr);

    void LoadFromElement() override;
    void UpdateControls() override;

    TNumericEdit* enMultiplier = nullptr;
    QGroupBox* gb__SBEMDHWGeneratorEff = nullptr;
    QRadioButton* rg__SBEMDHWEfficiencyDefault = nullptr;
    QRadioButton* rg__SBEMDHWEfficiencyIntro = nullptr;
    QLabel* laSBEMDHWEfficiencyValue = nullptr;
    TNumericEdit* enSBEMDHWEfficiencyintroduced = nullptr;
    QCheckBox* ck__StorageSystem = nullptr;
    TNumericEdit* enVolume_net = nullptr;
    TNumericEdit* enSBEMDHWStorageLos = nullptr;
    QCheckBox* ck__SecondaryCirculation = nullptr;
    TNumericEdit* enSBEMDHWPumpPower = nullptr;
    TNumericEdit* enSBEMDHWLoopLength = nullptr;
    TNumericEdit* enSBEMDHWCirculation = nullptr;
    QRadioButton* rg__SBEMDHWGenerator = nullptr;
    QRadioButton* rg__SBEMHVACGenerator = nullptr;
    QComboBox* cbSBEMDHWGenerator = nullptr;
    QComboBox* cbSBEMFuel = nullptr;
    QCheckBox* cb__SBEMDHWGenLater = nullptr;
    QComboBox* cbSBEMDHWHVAC = nullptr;
    QLabel* laSBEMDHWFromHVAC = nullptr;

protected:
    // The HVAC list follows renamed, added and deleted systems.
    void RefreshElementLists() override;

private:
    void RefreshGeneratorDefaults();
    QList<QWidget*> m_storage;
    QList<QWidget*> m_circulation;
    QList<QWidget*> m_ownGenerator;
};
