// The particular-surface editor.
#include "ufmItemPartSurf.h"

#include "uNumericEdit.h"

#include "envelope/uElemEnveloppe.h"
#include "uCoreServices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace {

// Builds the numeric fields of the radiative panel. Each one is a float field with a floor of
// zero. The scale factor is passed through to the edit, so the absorption, whose caption is in
// percent, is built with 100.
TNumericEdit* Edit(const QString& name, double scale = 1)
{
    auto* e = new TNumericEdit;
    e->setObjectName(name);
    e->SetValueType(vtFloat);
    e->SetDecimal(-2);
    e->SetValueRange(vrPositiveOrNull);
    e->SetScaleValue(scale);
    return e;
}

} // namespace

// Takes two rows of the grid: the check box on `row` and the panel on `row + 1`. The caller must
// leave both free, as the particular-surface constructor does by calling NextRow twice. The check
// box and both fields are bound to the B_Radiatif, Emissivity and Absorption properties.
TRadiativeControls AddRadiativeControls(TfmItemLayered& form, QGridLayout* grid, int row)
{
    TRadiativeControls c;
    c.Check = new QCheckBox(QStringLiteral("Bilan &Radiatif"));
    c.Check->setObjectName(QStringLiteral("ck__B_Radiatif"));
    c.Panel = new QWidget;
    c.Panel->setObjectName(QStringLiteral("paB_Radiatif"));
    auto* p = new QGridLayout(c.Panel);
    p->setContentsMargins(0, 0, 0, 0);
    // The emissivity is a fraction, as in the material library.
    auto* laE = new QLabel(QStringLiteral("Emissivité [-]"));
    laE->setObjectName(QStringLiteral("la__Emissivity"));
    laE->setToolTip(QStringLiteral("Peintures\t0.94\r\nBois\t0.95\r\nPlâtre\t0.90\r\nBéton\t0.87\r\n"
                                   "Verre normal\t0.85\r\nVerre sélectif\t0.05-0.35\r\nAcier\t0.77\r\n"
                                   "Aluminium oxydé\t0.50\r\nAluminium poli\t0.07"));
    c.Emissivity = Edit(QStringLiteral("enEmissivity"), 1);
    // Four significant digits: what the field took as a percentage.
    c.Emissivity->SetFloatFormat(ffGeneral);
    c.Emissivity->SetPrecision(4);
    // Together with the zero floor from Edit, this holds the emissivity between 0 and 1.
    c.Emissivity->SetMaxValue(1);
    auto* unE = new QLabel;   // the caption carries the unit already
    auto* laA = new QLabel(QStringLiteral("Coeff. d'absorption [%]"));
    laA->setObjectName(QStringLiteral("la__Absorption"));
    c.Absorption = Edit(QStringLiteral("enAbsorption"), 100);
    p->addWidget(laE, 0, 0);
    p->addWidget(c.Emissivity, 0, 1);
    p->addWidget(unE, 0, 2);
    p->addWidget(laA, 1, 0);
    p->addWidget(c.Absorption, 1, 1);
    // The check box is part of this group, so hiding the emissivity row under SBEM hides the
    // radiative check box too, while the absorption stays shown.
    c.EmissivityRow = {c.Emissivity, laE, unE, c.Check};
    grid->addWidget(c.Check, row, 0, 1, 3);
    grid->addWidget(c.Panel, row + 1, 0, 1, 3);
    form.BindCheck(c.Check, QStringLiteral("B_Radiatif"));
    form.BindNumeric(c.Emissivity, QStringLiteral("Emissivity"));
    form.BindNumeric(c.Absorption, QStringLiteral("Absorption"));
    return c;
}

// The picture goes in column 2 of the given row and stays hidden until UpdateControls decides to
// show it.
QLabel* AddWarning(QGridLayout* grid, int row, const QString& name, const QString& hint)
{
    auto* im = new QLabel;
    im->setObjectName(name);
    im->setPixmap(im->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    im->setToolTip(hint);
    im->hide();
    grid->addWidget(im, row, 2);
    return im;
}

TfmItemPartSurf::TfmItemPartSurf(QWidget* parent)
    : TfmItemLayeredOf<TElemItemPartSurf>(true, QString(), parent)
{
    setObjectName(QStringLiteral("fmItemPartSurf"));
    QGridLayout* grid = Grid();
    // Reserves two rows, one for the radiative check box and one for its panel below.
    const int row = NextRow();
    NextRow();
    const TRadiativeControls radiative = AddRadiativeControls(*this, grid, row);
    ck__B_Radiatif = radiative.Check;
    paB_Radiatif = radiative.Panel;
    enEmissivity = radiative.Emissivity;
    enAbsorption = radiative.Absorption;
    m_emissivity = radiative.EmissivityRow;
    // The Italian comfort mark sits in column 2 of the first grid row, where it shares the spot
    // used by the other comfort mark.
    im__UNICheck = AddWarning(grid, 0, QStringLiteral("im__UNICheck"),
                              QStringLiteral("U troppo grande: Benessere termico non garantito secondo norma italiana"));

    ck__Heating_Elem = new QCheckBox(QStringLiteral("&Element chauffant"));
    ck__Heating_Elem->setObjectName(QStringLiteral("ck__Heating_Elem"));
    ck__Heating_Elem->setToolTip(QStringLiteral("Une fenêtre est considérée comme 'chauffante' lorsqu'un\r\n"
                                                "élément chauffant est placé le long de la fenêtre"));
    grid->addWidget(ck__Heating_Elem, NextRow(), 0, 1, 3);
    BindCheck(ck__Heating_Elem, QStringLiteral("Heating_Elem"));
    paHeating_Elem = new QWidget;
    paHeating_Elem->setObjectName(QStringLiteral("paHeating_Elem"));
    auto* h = new QGridLayout(paHeating_Elem);
    h->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(paHeating_Elem, NextRow(), 0, 1, 3);
    enU_Value_ElemInt = AddNumericRow(h, 0, QStringLiteral("U_Value_ElemInt"), QString(),
                                      QStringLiteral("Transmission de chaleur de l'élément à l'intérieur (CEN) [W/(m²·K)]"), -2);
    enElemHtg_RelPWr = AddNumericRow(h, 1, QStringLiteral("ElemHtg_RelPWr"), QString(),
                                     QStringLiteral("Gradient de puissance (CEN) [W/K]"), -2);
    enHeat_Max_Temp = AddNumericRow(h, 2, QStringLiteral("Heat_Max_Temp"), QString(),
                                    QStringLiteral("Température de départ maximale [°C]"), -2);
    auto* laHeat = new QLabel(QStringLiteral("Janvier [W/K]"));
    laHeat->setObjectName(QStringLiteral("la__HeatElement"));
    enHeating = new TNumericEdit;
    enHeating->setObjectName(QStringLiteral("enHeating"));
    enHeating->SetValueType(vtFloat);
    enHeating->SetDecimal(-1);
    enHeating->setReadOnly(true);
    h->addWidget(laHeat, 3, 0);
    h->addWidget(enHeating, 3, 1);
    // The maximum flow temperature is not in this loop, so its range stays as AddNumericRow set
    // it.
    for (TNumericEdit* e : {enU_Value_ElemInt, enElemHtg_RelPWr})
        e->SetValueRange(vrPositiveOrNull);
    // Relies on AddNumericRow placing each label in column 0 of its panel row.
    auto label = [h](int row) { return h->itemAtPosition(row, 0)->widget(); };
    label(0)->setToolTip(QStringLiteral("Qui correspond à 1/Ri"));
    label(1)->setToolTip(QStringLiteral("coefficient de déperditions de la pièce chauffée [W/K] compensée par l'élément chauffant"));
    // The CEN fields and the January result are shown for every family except 0. The maximum flow
    // temperature is shown only for family 0.
    m_cen = {enU_Value_ElemInt, label(0), enElemHtg_RelPWr, label(1), laHeat, enHeating};
    m_maxTemp = {enHeat_Max_Temp, label(2)};
    Grid()->setRowStretch(NextRow(), 1);
}

void TfmItemPartSurf::UpdateControls()
{
    // The root's results tree is reset before the shared fields are refreshed, so the base refresh
    // and the figures below both read it after the reset.
    TElemItemPartSurf* surface = Typed();
    if (surface)
        surface->Root()->ResetResultsTree();
    TfmItemLayered::UpdateControls();
    if (!surface)
        return;
    const int f = Family();
    ShowUxbxArea(surface);

    // Radiative balance.
    enEmissivity->setEnabled(surface->GetB_Radiatif() != 0);
    for (QWidget* w : std::as_const(m_emissivity))
        w->setVisible(f != 3);
    enAbsorption->setEnabled(ck__B_Radiatif->isChecked() || f == 3);

    // Heating element.
    const bool heating = surface->GetHeating_Elem() != 0;
    for (TNumericEdit* e : {enU_Value_ElemInt, enElemHtg_RelPWr, enHeat_Max_Temp})
        e->setEnabled(heating);
    paHeating_Elem->setVisible(f != 3);
    ck__Heating_Elem->setVisible(f != 3);
    for (QWidget* w : std::as_const(m_maxTemp))
        w->setVisible(f == 0);
    for (QWidget* w : std::as_const(m_cen))
        w->setVisible(f != 0);
    // January value. The code computes q = b·H/A and ri = 1/Ui. A value is produced only when q >
    // 0 and Ui > q, which makes 1/q − ri positive. Example: with q = 0.5, Ui = 2 and a gradient of
    // 3, ri = 0.5 and the result is 3·0.5/(2 − 0.5) = 1.00. In every other case the value is 0.
    const double q = surface->ReductionFactor(1) * surface->HPerArea();
    const double ui = surface->GetU_Value_ElemInt();
    const double ri = ui != 0 ? 1 / ui : 0;
    const double january = q > 0 && ui > q ? surface->GetElemHtg_RelPWr() * ri / (1 / q - ri) : 0;
    enHeating->SetValue(RoundDigits(january, 2));

    // Comfort warnings; a refused U is said by the mark in their place.
    if (URefused()) {
        im__UNICheck->hide();
        return;
    }
    bool sia = false;
    bool uni = false;
    TElemEnveloppe* parent = itemterms::ParentEnvelope(*surface);
    // The threshold depends on GetAgainst_P. For 0 it is 0.401. For 1 it is 0.601 when the depth
    // exceeds 2 and 0.401 otherwise. For 2 it is 0.501 on a roof and 0.601 elsewhere. Example: U =
    // 0.55 under case 2 warns on a roof but not on a wall. Any other value gives no mark.
    if (ComfortHintsApply(f) && parent) {
        const double u = surface->ItemU();
        const double l0 = 0.401;
        const double l1 = parent->ElementType() == eltElemEnvRoof ? 0.501 : 0.601;
        const double l2 = 0.601;
        switch (parent->GetAgainst_P()) {
        case 0: sia = u > l0; break;
        case 1: sia = parent->GetDepth() > 2 ? u > l2 : u > l0; break;
        case 2: sia = u > l1; break;
        default: break;
        }
    } else if (f == 2) {
        // Under the Italian family, the mark is shown whenever ItalianULimit returns anything
        // other than -1.
        uni = surface->ItalianULimit() != -1;
    }
    im__SIA180->setVisible(sia);
    im__UNICheck->setVisible(uni);
}
