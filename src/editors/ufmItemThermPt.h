#pragma once
// TfmItemThermPt: the editor of a group of identical point thermal bridges
// (their number and the point heat-loss coefficient chi).
#include "ufmItem.h"

class TNumericEdit;

class TfmItemThermPt : public TfmItem {
    Q_OBJECT
public:
    explicit TfmItemThermPt(QWidget* parent = nullptr);

    void UpdateControls() override;

    QWidget* pa__Cli = nullptr;
    TNumericEdit* enNbThermalPtBriges = nullptr;
    TNumericEdit* enU_Value_Pt = nullptr;
};
