#pragma once
// TfmItemPartSurf: the editor of a particular surface: besides the shared
// layered-item fields, the radiative balance, the heating element and the
// comfort warnings of its U value.
#include "ufmItemLayered.h"

#include "systems/uElemItemPartSurf.h"

class TfmItemPartSurf : public TfmItemLayeredOf<TElemItemPartSurf> {
    Q_OBJECT
public:
    explicit TfmItemPartSurf(QWidget* parent = nullptr);
    void UpdateControls() override;

    QCheckBox* ck__B_Radiatif = nullptr;
    QWidget* paB_Radiatif = nullptr;
    TNumericEdit* enEmissivity = nullptr;
    TNumericEdit* enAbsorption = nullptr;
    QLabel* im__UNICheck = nullptr;
    QCheckBox* ck__Heating_Elem = nullptr;
    QWidget* paHeating_Elem = nullptr;
    TNumericEdit* enU_Value_ElemInt = nullptr;
    TNumericEdit* enElemHtg_RelPWr = nullptr;
    TNumericEdit* enHeat_Max_Temp = nullptr;
    TNumericEdit* enHeating = nullptr;        // January value, never written

private:
    QList<QWidget*> m_emissivity;
    QList<QWidget*> m_cen;
    QList<QWidget*> m_maxTemp;
};

// Shared by the particular-surface and door editors: the radiative balance
// panel (check box, emissivity with its label, absorption).
struct TRadiativeControls {
    QCheckBox* Check = nullptr;
    QWidget* Panel = nullptr;
    TNumericEdit* Emissivity = nullptr;
    TNumericEdit* Absorption = nullptr;
    QList<QWidget*> EmissivityRow;
};
TRadiativeControls AddRadiativeControls(TfmItemLayered& form, QGridLayout* grid, int row);
// A hidden warning picture with its hint.
QLabel* AddWarning(QGridLayout* grid, int row, const QString& name, const QString& hint);
