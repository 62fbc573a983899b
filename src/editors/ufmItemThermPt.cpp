// The editor of a group of point thermal bridges.
#include "ufmItemThermPt.h"

#include "uNumericEdit.h"

#include "uCoreServices.h"
#include "uElement.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TfmItemThermPt::TfmItemThermPt(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmItemThermPt"));
    // The layout mirrors the linear bridge editor: caption, symbol, edit and unit in columns 0 to
    // 3, with row 2 stretching below the two rows.
    pa__Cli = new QWidget(this);
    pa__Cli->setObjectName(QStringLiteral("pa__Cli"));
    ClientLayout()->addWidget(pa__Cli);
    auto* grid = new QGridLayout(pa__Cli);

    const auto label = [](const QString& name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(name);
        return l;
    };
    enNbThermalPtBriges = new TNumericEdit;
    enNbThermalPtBriges->setObjectName(QStringLiteral("enNbThermalPtBriges"));
    // The number of bridges is a whole count kept to vrPositiveOrNull, so 0 is accepted.
    enNbThermalPtBriges->SetValueType(vtInteger);
    enNbThermalPtBriges->SetValueRange(vrPositiveOrNull);
    grid->addWidget(label(QStringLiteral("la__NbThermalPtBriges"), QStringLiteral("Nombre de ponts")), 0, 0);
    grid->addWidget(enNbThermalPtBriges, 0, 2);

    enU_Value_Pt = new TNumericEdit;
    enU_Value_Pt->setObjectName(QStringLiteral("enU_Value_Pt"));
    // Chi is a float with two decimals; no range is set, so the edit keeps its own default range.
    enU_Value_Pt->SetValueType(vtFloat);
    enU_Value_Pt->SetDecimal(2);
    QLabel* point = label(QStringLiteral("la__U_Value_Pt"), QStringLiteral("Coeff. ponctuel"));
    grid->addWidget(point, 1, 0);
    // The letter chi (a "c" in the symbol font).
    QLabel* chi = label(QStringLiteral("laChi"), QStringLiteral("χ"));
    grid->addWidget(chi, 1, 1);
    grid->addWidget(enU_Value_Pt, 1, 2);
    QLabel* unit = label(QStringLiteral("laU_Value_PtUnit"), QStringLiteral("[W/K]"));
    grid->addWidget(unit, 1, 3);
    grid->setRowStretch(2, 1);

    // Both edits bind to element properties by name: NbThermalPtBriges and U_Value_Pt.
    BindNumeric(enNbThermalPtBriges, QStringLiteral("NbThermalPtBriges"));
    BindNumeric(enU_Value_Pt, QStringLiteral("U_Value_Pt"));
    // Named as read: the caption, the symbol and the unit around the field.
    SetTableFieldCaption(enU_Value_Pt, {point, chi, unit});
}

void TfmItemThermPt::UpdateControls()
{
    TfmItem::UpdateControls();
    // After the base refresh the building's results tree is reset; without Core or a building
    // nothing is reset.
    if (TCoreServices* core = Core())
        if (TElement* building = core->Building())
            building->ResetResultsTree();
}
