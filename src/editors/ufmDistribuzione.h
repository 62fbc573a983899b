#pragma once
// TfmDistribuzione: the picker of one seasonal efficiency of the heating plant (see
// ufmEfficiencyPicker.h for how a value is picked).
#include "ufmEfficiencyPicker.h"

class TfmDistribuzione : public TfmEfficiencyPicker {
    Q_OBJECT
public:
    explicit TfmDistribuzione(QWidget* parent = nullptr);
};

// The dialog of the current modal run (nullptr otherwise).
extern TfmDistribuzione* fmDistribuzione;
