// The photovoltaic field editor.
#include "ufmSysPhotoV.h"

#include "ufmSysHVAC.h"
#include "uNumericEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

TfmSysPhotoV::TfmSysPhotoV(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmSysPhotoV"));
    setWindowTitle(QStringLiteral("System Photovoltaic"));
    auto* grid = new QGridLayout;
    ClientLayout()->addLayout(grid);
    ClientLayout()->addStretch();

    // Whole numbers only, kept at zero or above.
    enMultiplier = AddNumericRow(grid, 0, QStringLiteral("Multiplier"), QStringLiteral("la__NbObjects"),
                                 QStringLiteral("Nb d'éléments (min 1)\u00a0:"), 0);
    enMultiplier->SetValueType(vtInteger);
    enMultiplier->SetValueRange(vrPositiveOrNull);

    cb__SBEMPVSType = new QComboBox;
    cb__SBEMPVSType->setObjectName(QStringLiteral("cb__SBEMPVSType"));
    grid->addWidget([] { auto* l = new QLabel(QStringLiteral("Type de panneau solaire\u00a0:")); l->setObjectName(QStringLiteral("la__PVPanelType")); return l; }(), 1, 0);
    grid->addWidget(cb__SBEMPVSType, 1, 1);
    TSBEMItemList types;
    FillSBEMPVTypes(types);
    // Without a list key, each panel type shows its item's own text.
    FillComboFromSBEMList(cb__SBEMPVSType, types);
    BindCombo(cb__SBEMPVSType, QStringLiteral("SBEMPVSType"));

    enArea_B = AddNumericRow(grid, 2, QStringLiteral("Area_B"), QStringLiteral("la__SurfaceArea"),
                             QStringLiteral("Surface [m²]"), -2);
    enOrientation = AddNumericRow(grid, 3, QStringLiteral("Orientation"), QString(),
                                  QStringLiteral("Orientation (sud = 180°) [°]"), -2);
    enIncline = AddNumericRow(grid, 4, QStringLiteral("Incline"), QString(),
                              QStringLiteral("Inclinaison (verticale = 90°) [°]"), -2);
    // Area, orientation and incline all use the general float format and are kept at zero or
    // above.
    for (TNumericEdit* e : {enArea_B, enOrientation, enIncline}) {
        e->SetFloatFormat(ffGeneral);
        e->SetValueRange(vrPositiveOrNull);
    }
    buRosevent = new QPushButton(QStringLiteral("+"));
    buRosevent->setObjectName(QStringLiteral("buRosevent"));
    grid->addWidget(buRosevent, 3, 2);
    // The picker receives the current orientation rounded to whole degrees, so 179.6 becomes 180.
    // The field changes only when a picker is set and it returns true.
    connect(buRosevent, &QPushButton::clicked, this, [this] {
        double chosen = 0;
        if (OrientationPicker()
            && OrientationPicker()(static_cast<int>(std::lround(enOrientation->Value())), chosen))
            enOrientation->SetValue(chosen);
    });
}

void TfmSysPhotoV::UpdateControls()
{
    TfmItem::UpdateControls();
    // Every update of the controls clears the root's results tree.
    if (Element())
        Element()->Root()->ResetResultsTree();
}
