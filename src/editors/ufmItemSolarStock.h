#pragma once
// TfmItemSolarStock: the editor of a solar storage tank: the zone it stands
// in, its geometry and insulation, and its temperature limits. A location
// that names a zone no longer offered falls back to "outside" when the
// window loads.
#include "ufmItem.h"

class QComboBox;
class TNumericEdit;

class TfmItemSolarStock : public TfmItem {
    Q_OBJECT
public:
    explicit TfmItemSolarStock(QWidget* parent = nullptr);

    void LoadFromElement() override;
    void UpdateControls() override;

    QComboBox* cbZone_Adj = nullptr;
    TNumericEdit* enVolume_net = nullptr;
    TNumericEdit* enThickness = nullptr;
    TNumericEdit* enDepth = nullptr;
    TNumericEdit* enConductivity = nullptr;
    TNumericEdit* enConv_Augm = nullptr;
    TNumericEdit* enRecovery_Eff = nullptr;
    TNumericEdit* enT_Max = nullptr;
    TNumericEdit* enT_Min = nullptr;
    TNumericEdit* enStockdiameter = nullptr;   // computed, never written

protected:
    // The zone list follows renamed, added and deleted zones.
    void RefreshElementLists() override;

private:
    void ZoneChange();
    bool m_reloading = false;
};
