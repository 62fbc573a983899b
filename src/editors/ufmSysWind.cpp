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
    grid->addWidget(cb__SBEMWindTerrain, 1, 1);
    TSBEMItemList terrains;
    FillSBEMTerrainTypes(terrains);
    FillComboFromSBEMList(cb__SBEMWindTerrain, terrains);
    BindCombo(cb__SBEMWindTerrain, QStringLiteral("SBEMWindTerrain"));

    enSBEMWindDiameter = AddNumericRow(grid, 2, QStringLiteral("SBEMWindDiameter"), QString(),
                                       QStringLiteral("Diameter:"), 0);
    enSBEMWindHub = AddNumericRow(grid, 3, QStringLiteral("SBEMWindHub"), QString(),
                                  QStringLiteral("Hub height"), 0);
    enSBEMWindPower = AddNumericRow(grid, 4, QStringLiteral("SBEMWindPower"), QString(),
                                    QStringLiteral("Wind power:"), 0);
    grid->addWidget(new QLabel(QStringLiteral("[m]")), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("[m]")), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("[kW]")), 4, 2);
    for (TNumericEdit* e : {enMultiplier, enSBEMWindDiameter, enSBEMWindHub, enSBEMWindPower})
        e->SetValueType(vtInteger);
}

void TfmSysWind::UpdateControls()
{
    TfmItem::UpdateControls();
    if (Element())
        Element()->Root()->ResetResultsTree();
}
