#pragma once
// The editors of the three small SBEM systems: the combined heat and power
// generator, the photovoltaic field and the wind generator. Each binds its
// controls to the element's properties and forgets the building's cached
// results after every change.
#include "ufmItem.h"

class QComboBox;
class QPushButton;
class TNumericEdit;

class TfmSysCHP : public TfmItem {
    Q_OBJECT
public:
    explicit TfmSysCHP(QWidget* parent = nullptr);
    void UpdateControls() override;

    QComboBox* cbSBEMCHPFuel = nullptr;
    TNumericEdit* enSBEMCHPEfficiency = nullptr;
    TNumericEdit* enSBEMCHPHeatSupplier = nullptr;
    TNumericEdit* enSBEMCHPDHWSupplied = nullptr;
    TNumericEdit* enSBEMCHPHPRatio = nullptr;
};
