#pragma once
// TfmItemIsolatedWall: the editor of a transparent-insulation wall: the wall
// behind it (fixed or layered U, bridge), the translucent insulation from the
// glazing library with its frame, the absorption, the combined U values and
// the shading.
#include "ufmItemLayered.h"

#include "systems/uElemItemIsolatedWall.h"

class QTabWidget;
class TfrShadow;
class TGlazingCombo;

class TfmItemIsolatedWall : public TfmItemLayeredOf<TElemItemIsolatedWall> {
    Q_OBJECT
public:
    explicit TfmItemIsolatedWall(QWidget* parent = nullptr);
    void SetElement(TElement* element) override;
    void LoadFromElement() override;
    void UpdateControls() override;

    QTabWidget* pcInfo = nullptr;
    QWidget* ts__General = nullptr;
    QWidget* ts__Shadow = nullptr;
    TfrShadow* fr__Shadow = nullptr;
    TNumericEdit* encoeff_k_global1 = nullptr;
    TNumericEdit* encoeff_k_global2 = nullptr;
    TNumericEdit* enAbsorption = nullptr;
    TNumericEdit* enFrm_Fraction2 = nullptr;
    TNumericEdit* enFrm_U_Value2 = nullptr;
    TGlazingCombo* lcGlz_Type2 = nullptr;
    QPushButton* bbShowGlazing = nullptr;
    QPushButton* bbSearchGlz = nullptr;

protected:
    bool WriteAsDisplayed() const override { return false; }
};
