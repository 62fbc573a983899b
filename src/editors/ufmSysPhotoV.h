#pragma once
// The editor of a photovoltaic field of the SBEM calculation.
#include "ufmItem.h"

class QComboBox;
class QPushButton;
class TNumericEdit;

class TfmSysPhotoV : public TfmItem {
    Q_OBJECT
public:
    explicit TfmSysPhotoV(QWidget* parent = nullptr);
    void UpdateControls() override;

    TNumericEdit* enMultiplier = nullptr;
    QComboBox* cb__SBEMPVSType = nullptr;
    TNumericEdit* enArea_B = nullptr;
    TNumericEdit* enOrientation = nullptr;
    QPushButton* buRosevent = nullptr;
    TNumericEdit* enIncline = nullptr;
};
