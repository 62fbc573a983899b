#pragma once
// TfmZone: the editor of every zone. It edits what all zones share (the
// electricity use, the persons, the hours of use and the outdoor-air rates) and
// offers the envelope palette. Base of the heated-zone and unheated-zone
// editors.
#include "ufmElementContainer.h"

class QGridLayout;
class QGroupBox;
class QRadioButton;
class TNumericEdit;

class TfmZone : public TfmElementContainer {
    Q_OBJECT
public:
    explicit TfmZone(QWidget* parent = nullptr);

    void FormCreate() override;
    void UpdateControls() override;
    void DefinePalettes() override;

    QWidget* ts__General = nullptr;
    TNumericEdit* enEl_Cons = nullptr;
    TNumericEdit* enPeople = nullptr;
    TNumericEdit* enOcc_People = nullptr;
    QGroupBox* gb__AirRenewWithExt = nullptr;
    QRadioButton* rb__Air_Change1 = nullptr;
    QRadioButton* rb__Air_Change2 = nullptr;
    TNumericEdit* enSAir_Change_Day = nullptr;
    TNumericEdit* enSAir_Change_Night = nullptr;
    TNumericEdit* enSAir_Change_Min = nullptr;
    TNumericEdit* enSAir_Change_Mean = nullptr;

protected:
    // The grid of the general page, above the air group; descendants add
    // their rows below those of the zone.
    QGridLayout* GeneralGrid() const { return m_grid; }
    // Enables the four air fields after the air-change mode.
    void EnableAirFields();

private:
    QGridLayout* m_grid = nullptr;
};
