#pragma once
// The editor of the wind generators of the SBEM calculation.
#include "ufmItem.h"

class QComboBox;
class TNumericEdit;

class TfmSysWind : public TfmItem {
    Q_OBJECT
public:
    explicit TfmSysWind(QWidget* parent = nullptr);
    void UpdateControls() override;

    TNumericEdit* enMultiplier = nullptr;
    QComboBox* cb__SBEMWindTerrain = nullptr;
    TNumericEdit* enSBEMWindDiameter = nullptr;
    TNumericEdit* enSBEMWindHub = nullptr;
    TNumericEdit* enSBEMWindPower = nullptr;
};
