#pragma once
// TfmRegolazione: the picker of one seasonal efficiency of the heating plant (see
// ufmEfficiencyPicker.h for how a value is picked).
#include "ufmEfficiencyPicker.h"

class TfmRegolazione : public TfmEfficiencyPicker {
    Q_OBJECT
public:
    explicit TfmRegolazione(QWidget* parent = nullptr);
};

// The dialog of the current modal run (nullptr otherwise).
extern TfmRegolazione* fmRegolazione;
