// The editor of the unheated zone kinds.
#include "ufmZoneOther.h"

#include "uNumericEdit.h"

#include "uCoreServices.h"
#include "zones/uElemZoneOther.h"

#include <QGridLayout>
#include <QLabel>

TfmZoneOther::TfmZoneOther(QWidget* parent) : TfmZone(parent)
{
    setObjectName(QStringLiteral("fmZoneOther"));
    QGridLayout* grid = GeneralGrid();
    enVolume_net = AddNumericRow(grid, 3, QStringLiteral("Volume_net"), QStringLiteral("la__Volume_net_Zone"),
                                 QStringLiteral("Volume net [m³]"), 2);
    enArea_B = AddNumericRow(grid, 4, QStringLiteral("Area_B"), QStringLiteral("la__Area_B_Zone"),
                             QStringLiteral("Surface brute de plancher [m²]"), 2);
    if (auto* l = findChild<QLabel*>(QStringLiteral("la__Volume_net_Zone")))
        l->setToolTip(QStringLiteral("Le volume net est le 80% du volume brut."));
    if (auto* l = findChild<QLabel*>(QStringLiteral("la__Area_B_Zone")))
        l->setToolTip(QStringLiteral("Total de toutes les surfaces brutes\r\nde plancher des locaux chauffés (SIA 416)."));

    auto* label = new QLabel(QStringLiteral("Température int. janvier [°C]"));
    label->setObjectName(QStringLiteral("la__Int_Temp_notHeated"));
    label->setToolTip(QStringLiteral("En ISO 13789"));
    enTint = new TNumericEdit;
    enTint->setObjectName(QStringLiteral("enTint"));
    enTint->SetValueType(vtFloat);
    enTint->SetFloatFormat(ffGeneral);
    enTint->SetDecimal(1);
    enTint->setReadOnly(true);
    enTint->setAlignment(Qt::AlignRight);
    grid->addWidget(label, 5, 0);
    grid->addWidget(enTint, 5, 1);

    setMinimumHeight(460);
}

void TfmZoneOther::UpdateControls()
{
    TfmZone::UpdateControls();
    auto* zone = dynamic_cast<TElemZoneOther*>(Element());
    if (!zone)
        return;
    // Recomputed after every change made here and whenever all editors update.
    // A zone that cannot be computed (a model outside the tree, a building
    // without climate station) shows an empty field instead of stopping the
    // window.
    try {
        enTint->SetValue(RoundDigits(zone->GetTemperature(1), 1));
    } catch (...) {
        enTint->clear();
    }
}
