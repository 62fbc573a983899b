#pragma once
// TfmItemWindow: the editor of a window. It edits the glazing, the area and
// number of identical windows, the frame, the glazing spacer (a preset or own
// values), the curtain factor, an optional heating element, the Italian and
// SBEM inputs and, on a second page, the shading. It shows the window's global
// U value, U x b x area, and marks a U value above the comfort limit or an
// Italian legal limit.
#include "ufmItem.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TfrShadow;
class TGlazing;
class TGlazingCombo;
class TMemTable;
class TNumericEdit;

// Enters the editors of windows and window collectors and the glazing search
// (the select handler of the glazing library) in the program. Calling it
// again changes nothing.
void RegisterWindowEditors();

class TfmItemWindow : public TfmItem {
    Q_OBJECT
public:
    explicit TfmItemWindow(QWidget* parent = nullptr);

    // The comfort limit of a window's global U value [W/(m2 K)].
    static constexpr double SIA180Limit = 2.401;
    // Frame fraction and spacer length per m2 of window area of the spacer
    // presets 1..3 (index 0: own values).
    static double PresetFrameFraction(int type);
    static double PresetLengthFactor(int type);

    void FormCreate() override;
    void SetElement(TElement* element) override;
    void LoadFromElement() override;
    void UpdateControls() override;

    // Fills the window sheet's table (created with its fields when empty)
    // with the one row of the sheet.
    void FillWindowReport(TMemTable& table);
    // The one-page window sheet of the table's row as rich text; the
    // sketches are the document resources "pbTop" and "pbProfile".
    static QString WindowSheetHtml(const TMemTable& table);

    QTabWidget* pcInfo = nullptr;
    QWidget* ts__General = nullptr;
    QWidget* ts__Shadow = nullptr;
    TfrShadow* fr__Shadow = nullptr;
    QPushButton* bb__Print = nullptr;

    TGlazingCombo* lcGlz_Type = nullptr;
    QPushButton* bbSearchGlz = nullptr;
    QPushButton* bbShowGlazing = nullptr;
    TNumericEdit* enArea_B = nullptr;
    TNumericEdit* enNbObjects = nullptr;
    // The area of all identical windows together (read-only).
    QLabel* la__TotalArea = nullptr;
    TNumericEdit* enTotalArea = nullptr;
    TNumericEdit* enFrm_Fraction = nullptr;
    QLabel* laFrm_Fraction = nullptr;
    TNumericEdit* enFrm_U_Value = nullptr;
    QLabel* la__Crtn_Fraction = nullptr;
    TNumericEdit* enCrtn_Fraction = nullptr;
    QGroupBox* gb__ThermalBridgeWindow = nullptr;
    QRadioButton* rbInt1 = nullptr;
    QRadioButton* rbInt2 = nullptr;
    QRadioButton* rbInt3 = nullptr;
    QRadioButton* rbInt4 = nullptr;
    TNumericEdit* enLength1 = nullptr;
    QLabel* laLength1 = nullptr;
    TNumericEdit* enU_Value_Lin = nullptr;
    QLabel* la__coeff_k_globalWin = nullptr;
    TNumericEdit* encoeff_k_global = nullptr;
    QLabel* la_Uxbxarea = nullptr;
    TNumericEdit* enUxbxarea = nullptr;
    // U x b x area of all identical windows together (read-only).
    QLabel* la_UxbxareaTotal = nullptr;
    TNumericEdit* enUxbxareaTotal = nullptr;
    QLabel* imSIA180 = nullptr;
    QLabel* imUNICheck = nullptr;
    QLabel* imUNICheckGLZ = nullptr;
    QCheckBox* ck__Heating_Elem = nullptr;
    QWidget* paHeating_Elem = nullptr;
    QLabel* la__U_Value_ElemInt = nullptr;
    TNumericEdit* enU_Value_ElemInt = nullptr;
    QLabel* la__ElemHtg_RelPWr = nullptr;
    TNumericEdit* enElemHtg_RelPWr = nullptr;
    QLabel* la__Heat_Max_Temp = nullptr;
    TNumericEdit* enHeat_Max_Temp = nullptr;
    QLabel* la__UNIPermSerr = nullptr;
    QComboBox* cb__UNIPermSerr = nullptr;
    QLabel* la__SBEMWindShadSys = nullptr;
    QComboBox* cbSBEMWindShadSys = nullptr;
    QCheckBox* ck__SBEMDisplayWindow = nullptr;
    QLabel* la__SBEMWindowRatio = nullptr;
    TNumericEdit* enSBEMWindowRatio = nullptr;

private:
    void lcGlz_TypeChange(TGlazing* glazing);
    void rbInt1Click();
    void bb__PrintClick();
};
