// The wind generator editor.
#include "ufmSysWind.h"

#include "ufmSysHVAC.h"
#include "uNumericEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TfmSysWind::TfmSysWind(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmSysWind"));
    setWindowTitle(QStringLiteral("Wind Generator"));
    auto* grid = new QGridLayout;
    ClientLayout()->addLayout(grid);
    ClientLayout()->addStretch();

    enMultiplier = AddNumericRow(grid, 0, QStringLiteral("Multiplier"), QStringLiteral("la__NbObjects"),
                                 QStringLiteral("Nb d'éléments (min 1)\u00a0:"), 0);
    enMultiplier->SetValueRange(vrPositiveOrNull);

    cb__SBEMWindTerrain = new QComboBox;
    cb__SBEMWindTerrain->setObjectName(QStringLiteral("cb__SBEMWindTerrain"));
    grid->addWidget([] { auto* l = new QLabel(QStringLiteral("Type de terrain\u00a0:")); l->setObjectName(QStringLiteral("la__WindTerrainType")); return l; }(), 1, 0);
    // The terrain's names are long: the list reaches over the units' column,
    // so that the number fields keep their width and each unit stands
    // right beside its field.
    grid->addWidget(cb__SBEMWindTerrain, 1, 1, 1, 3);
    TSBEMItemList terrains;
    FillSBEMTerrainTypes(terrains);
    FillComboFromSBEMList(cb__SBEMWindTerrain, terrains);
    BindCombo(cb__SBEMWindTerrain, QStringLiteral("SBEMWindTerrain"));

    enSBEMWindDiameter = AddNumericRow(grid, 2, QStringLiteral("SBEMWindDiameter"), QString(),
                                       QStringLiteral("Diameter:"), -2);
    enSBEMWindHub = AddNumericRow(grid, 3, QStringLiteral("SBEMWindHub"), QString(),
                                  QStringLiteral("Hub height"), -2);
    enSBEMWindPower = AddNumericRow(grid, 4, QStringLiteral("SBEMWindPower"), QString(),
                                    QStringLiteral("Wind power:"), -2);
    grid->addWidget(new QLabel(QStringLiteral("[m]")), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("[m]")), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("[kW]")), 4, 2);
    grid->setColumnStretch(3, 1);
    enMultiplier->SetValueType(vtInteger);
    // A rotor of 1.75 m, a hub at 12.5 m, 2.4 kW: each figure kept as typed,
    // a whole number shown without decimals.
    for (TNumericEdit* e : {enSBEMWindDiameter, enSBEMWindHub, enSBEMWindPower})
        e->SetFloatFormat(ffGeneral);
}

void TfmSysWind::UpdateControls()
{
    TfmItem::UpdateControls();
    if (Element())
        Element()->Root()->ResetResultsTree();
}
