#pragma once
// TfmProduzione: the picker of one seasonal efficiency of the heating plant (see
// ufmEfficiencyPicker.h for how a value is picked).
#include "ufmEfficiencyPicker.h"

class TfmProduzione : public TfmEfficiencyPicker {
    Q_OBJECT
public:
    explicit TfmProduzione(QWidget* parent = nullptr);
};

// The dialog of the current modal run (nullptr otherwise).
extern TfmProduzione* fmProduzione;
