#pragma once
// TfmZoneOther: the editor of the unheated zone kinds (attic, sunspace,
// unheated room, double-skin façade, cellar). It adds the net volume, the
// gross floor area and the zone's computed January temperature.
#include "ufmZone.h"

class TfmZoneOther : public TfmZone {
    Q_OBJECT
public:
    explicit TfmZoneOther(QWidget* parent = nullptr);

    void UpdateControls() override;

    TNumericEdit* enVolume_net = nullptr;
    TNumericEdit* enArea_B = nullptr;
    TNumericEdit* enTint = nullptr;    // computed, never written
};
