// The editor of a linear thermal bridge.
#include "ufmItemThermLin.h"

#include "uNumericEdit.h"

#include "uCoreServices.h"
#include "uElement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Creates a named label without a parent; adding it to the grid on pa__Cli makes pa__Cli its
// parent.
QLabel* NewLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

// Creates a named float edit with the given decimals and range; like NewLabel, it gets its parent
// when the grid takes it.
TNumericEdit* NewField(const QString& name, int decimals, TValueRange range)
{
    auto* edit = new TNumericEdit;
    edit->setObjectName(name);
    edit->SetValueType(vtFloat);
    edit->SetDecimal(decimals);
    edit->SetValueRange(range);
    return edit;
}

} // namespace

TfmItemThermLin::TfmItemThermLin(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmItemThermLin"));
    // The fields sit in a four-column grid: caption in column 0, symbol in 1, edit in 2 and unit
    // in 3; row 3 stretches so the three rows stay at the top.
    pa__Cli = new QWidget(this);
    pa__Cli->setObjectName(QStringLiteral("pa__Cli"));
    ClientLayout()->addWidget(pa__Cli);
    auto* grid = new QGridLayout(pa__Cli);

    enLength1 = NewField(QStringLiteral("enLength1"), 2, vrPositiveOrNull);
    grid->addWidget(NewLabel(QStringLiteral("la__Length1"), QStringLiteral("Longueur [m]")), 0, 0);
    grid->addWidget(enLength1, 0, 2);

    // Unlike the length, which is held to vrPositiveOrNull, psi takes the vrAll range.
    enU_Value_Lin = NewField(QStringLiteral("enU_Value_Lin"), 2, vrAll);
    QLabel* linear = NewLabel(QStringLiteral("la__U_Value_LinItem"), QStringLiteral("Coeff. linéique "));
    grid->addWidget(linear, 1, 0);
    // The letter psi (a "Y" in the symbol font).
    QLabel* psi = NewLabel(QStringLiteral("laPsi"), QStringLiteral("Ψ"));
    grid->addWidget(psi, 1, 1);
    grid->addWidget(enU_Value_Lin, 1, 2);
    QLabel* unit = NewLabel(QStringLiteral("laU_Value_LinUnit"), QStringLiteral("[W/(m·K)]"));
    grid->addWidget(unit, 1, 3);

    // The five type descriptions live in the label's tooltip, which UpdateControls copies onto the
    // list.
    la__Type_ThermalBriges = NewLabel(QStringLiteral("la__Type_ThermalBriges"), QStringLiteral("Type\u00a0:"));
    la__Type_ThermalBriges->setToolTip(QStringLiteral(
        "Type 1\u00a0:\tdalle de balcon, avant-toit, etc.\r\n"
        "Type 2\u00a0:\tliaison entre éléments d'enveloppe massifs provoquant l'interruption de l'isolation "
        "(par ex. isolation des plafonds de cave interrompue par un mur porteur ou une isolation intérieure "
        "interrompue par un mur de refend)\r\n"
        "Type 3\u00a0:\tarête horizontale ou verticale telle que faîte, corniche, socle\r\n"
        "Type 4\u00a0:\tchâssis élargi de fenêtre ou caisson de store (si n’intervenant pas déjà dans la valeur U "
        "de la fenêtre)\r\n"
        "Type 5\u00a0:\tappui de fenêtre contre mur (embrasure, tablette, linteau)"));
    cbType_ThermalBriges = new QComboBox;
    cbType_ThermalBriges->setObjectName(QStringLiteral("cbType_ThermalBriges"));
    FillThermalBridgeTypes(cbType_ThermalBriges);
    grid->addWidget(la__Type_ThermalBriges, 2, 0);
    grid->addWidget(cbType_ThermalBriges, 2, 2);
    grid->setRowStretch(3, 1);

    // The edits are tied to the element properties Length and U_Value_Lin by these names, not by
    // the widget names.
    BindNumeric(enLength1, QStringLiteral("Length"));
    BindNumeric(enU_Value_Lin, QStringLiteral("U_Value_Lin"));
    // Named as read: the caption, the symbol and the unit around the field.
    SetTableFieldCaption(enU_Value_Lin, {linear, psi, unit});
    // Item index + 1 is the type: the item codes are 1..5.
    BindCombo(cbType_ThermalBriges, QStringLiteral("Type_ThermalBriges"));
}

void TfmItemThermLin::UpdateControls()
{
    // The tooltip is copied on each refresh, so the list follows whatever text the label holds at
    // that moment.
    TfmItem::UpdateControls();
    // The type list explains the types as its label does, in the label's language.
    cbType_ThermalBriges->setToolTip(la__Type_ThermalBriges->toolTip());
    TElement* e = Element();
    if (!e)
        return;
    // The whole building's results tree is reset, not only this item's; without Core or a building
    // nothing is reset.
    if (TCoreServices* core = Core())
        if (TElement* building = core->Building())
            building->ResetResultsTree();
    // The type matters to the SIA 380/1 and SBEM families only.
    const int family = Core() ? Core()->NormFamily() : 0;
    // Without Core the family is 0, so the type row stays shown; family 2, for example, hides both
    // the list and its label.
    const bool typed = family == 0 || family == 3;
    cbType_ThermalBriges->setVisible(typed);
    la__Type_ThermalBriges->setVisible(typed);
}
