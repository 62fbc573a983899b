#pragma once
// TfmItemDoor: the editor of a door: besides the shared layered-item fields,
// the radiative balance, the number of doors, the large-door flag, the
// Italian lock permeability, the SBEM door type and the comfort warning.
#include "ufmItemLayered.h"

#include "systems/uElemItemDoor.h"

class TfmItemDoor : public TfmItemLayeredOf<TElemItemDoor> {
    Q_OBJECT
public:
    explicit TfmItemDoor(QWidget* parent = nullptr);
    void UpdateControls() override;

    QCheckBox* ck__B_Radiatif = nullptr;
    QWidget* paB_Radiatif = nullptr;
    TNumericEdit* enEmissivity = nullptr;
    TNumericEdit* enAbsorption = nullptr;
    QCheckBox* ck__DoorPlus = nullptr;
    TNumericEdit* enNbObjects = nullptr;
    // All identical doors together (read-only).
    TNumericEdit* enTotalArea = nullptr;
    TNumericEdit* enUxbxareaTotal = nullptr;
    QLabel* la__UNIPermSerr = nullptr;
    QComboBox* cb__UNIPermSerr = nullptr;
    QLabel* laSBEMTypeDoor = nullptr;
    QComboBox* cbSBEMTypeDoor = nullptr;

private:
    QList<QWidget*> m_emissivity;
};
