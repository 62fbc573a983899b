#pragma once
// TfmItemThermLin: the editor of a linear thermal bridge (length, linear
// heat-loss coefficient psi and, for the SIA 380/1 and SBEM families, its
// type 1..5).
#include "ufmItem.h"

class QComboBox;
class QLabel;
class TNumericEdit;

class TfmItemThermLin : public TfmItem {
    Q_OBJECT
public:
    explicit TfmItemThermLin(QWidget* parent = nullptr);

    void UpdateControls() override;

    QWidget* pa__Cli = nullptr;
    TNumericEdit* enLength1 = nullptr;
    TNumericEdit* enU_Value_Lin = nullptr;
    QComboBox* cbType_ThermalBriges = nullptr;
    QLabel* la__Type_ThermalBriges = nullptr;
};
