#pragma once
// TfmItemWinColl: the editor of a window collector, a double window whose
// blind collects solar heat. It edits the area, the air flow, the radiation
// threshold, the blind's absorption and the curtain factor, and for each of
// the inner and outer window its glazing, frame and glazing spacer; the
// shading is on a second page. It shows the collector's U and U x b x area.
#include "ufmItem.h"

class QTabWidget;
class QWidget;
class TfrShadow;
class TGlazing;
class TGlazingCombo;
class TNumericEdit;
class QPushButton;

class TfmItemWinColl : public TfmItem {
    Q_OBJECT
public:
    explicit TfmItemWinColl(QWidget* parent = nullptr);

    void FormCreate() override;
    void SetElement(TElement* element) override;
    void LoadFromElement() override;
    void UpdateControls() override;

    QTabWidget* pcInfo = nullptr;
    QWidget* ts__General = nullptr;
    QWidget* ts__Shadow = nullptr;
    TfrShadow* fr__Shadow = nullptr;
    TNumericEdit* enArea_B = nullptr;
    TNumericEdit* enAir_Flow_E = nullptr;
    TNumericEdit* enThreshold = nullptr;
    TNumericEdit* enCrtn_Fraction = nullptr;
    TNumericEdit* enAbsorption = nullptr;
    QTabWidget* pcGlazings = nullptr;
    QWidget* ta__InternalWindow = nullptr;
    QWidget* ta__ExternalWindow = nullptr;
    TGlazingCombo* lcGlz_Type = nullptr;
    TGlazingCombo* lcGlz_Type2 = nullptr;
    QPushButton* bbSearchGlz = nullptr;
    QPushButton* bbSearchGlz2 = nullptr;
    QPushButton* bbShowGlazing = nullptr;
    QPushButton* bbShowGlazing2 = nullptr;
    TNumericEdit* enFrm_Fraction = nullptr;
    TNumericEdit* enFrm_Fraction2 = nullptr;
    TNumericEdit* enFrm_U_Value = nullptr;
    TNumericEdit* enFrm_U_Value2 = nullptr;
    TNumericEdit* enLength1 = nullptr;
    TNumericEdit* enLength2 = nullptr;
    TNumericEdit* enU_Value_Lin = nullptr;
    TNumericEdit* enU_Value_Lin2 = nullptr;
    TNumericEdit* encoeff_k_global = nullptr;
    TNumericEdit* enUxbxarea = nullptr;

private:
    void GlazingChange(int side, TGlazing* glazing);
};
