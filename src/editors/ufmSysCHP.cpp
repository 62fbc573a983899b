// The combined heat and power generator editor.
#include "ufmSysCHP.h"

#include "ufmSysHVAC.h"
#include "uNumericEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

// Lays the fuel list and the four figures on one grid, each bound to the element property named by
// its key.
TfmSysCHP::TfmSysCHP(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmSysCHP"));
    setWindowTitle(QStringLiteral("CHP (Combined Heat and Power Generator)"));
    auto* grid = new QGridLayout;
    ClientLayout()->addLayout(grid);
    ClientLayout()->addStretch();

    cbSBEMCHPFuel = new QComboBox;
    cbSBEMCHPFuel->setObjectName(QStringLiteral("cbSBEMCHPFuel"));
    grid->addWidget([] { auto* l = new QLabel(QStringLiteral("Type de combustible\u00a0:")); l->setObjectName(QStringLiteral("la__CHPFuelType")); return l; }(), 0, 0);
    // The list spans the units' column: each unit stands close to its field.
    grid->addWidget(cbSBEMCHPFuel, 0, 1, 1, 2);
    // The fuel entries go in before the binding, with Fuel as their dictionary list, so their
    // texts are looked up under SBEM_Fuel_<n>.
    TSBEMItemList fuels;
    FillSBEMCHPFuels(fuels);
    FillComboFromSBEMList(cbSBEMCHPFuel, fuels, "Fuel");
    BindCombo(cbSBEMCHPFuel, QStringLiteral("SBEMCHPFuel"));

    // Grid rows 1 to 4 hold one figure each, in the same order as the units below.
    enSBEMCHPEfficiency = AddNumericRow(grid, 1, QStringLiteral("SBEMCHPEfficiency"), QString(),
                                        QStringLiteral("Thermal seasonal efficiency:"), -2);
    enSBEMCHPHeatSupplier = AddNumericRow(grid, 2, QStringLiteral("SBEMCHPHeatSupplier"), QString(),
                                          QStringLiteral("Building space heat supplied:"), 1);
    enSBEMCHPDHWSupplied = AddNumericRow(grid, 3, QStringLiteral("SBEMCHPDHWSupplied"), QString(),
                                         QStringLiteral("Building DHW supplied:"), 1);
    enSBEMCHPHPRatio = AddNumericRow(grid, 4, QStringLiteral("SBEMCHPHPRatio"), QString(),
                                     QStringLiteral("Heat to Power ratio:"), -2);
    // None of the four fields accepts a negative value.
    for (TNumericEdit* e : {enSBEMCHPEfficiency, enSBEMCHPHeatSupplier, enSBEMCHPDHWSupplied, enSBEMCHPHPRatio})
        e->SetValueRange(vrPositiveOrNull);
    // The two shares are scaled by 100 and capped at 100, matching their [%] unit.
    for (TNumericEdit* e : {enSBEMCHPHeatSupplier, enSBEMCHPDHWSupplied}) {
        e->SetScaleValue(100);
        e->SetMaxValue(100);
    }
    // Each figure's unit right of its field: the efficiency and the heat to
    // power ratio are ratios, the two shares are in per cent.
    const char* const units[] = {"[-]", "[%]", "[%]", "[-]"};
    // units[row - 1] puts [-] on rows 1 and 4 and [%] on rows 2 and 3, all in the third column.
    for (int row = 1; row <= 4; ++row)
        grid->addWidget(new QLabel(QLatin1String(units[row - 1])), row, 2);
}

// The base refresh runs first. With no element, the reset is skipped.
void TfmSysCHP::UpdateControls()
{
    TfmItem::UpdateControls();
    if (Element())
        Element()->Root()->ResetResultsTree();
}
