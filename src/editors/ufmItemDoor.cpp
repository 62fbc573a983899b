// The door editor.
#include "ufmItemDoor.h"
#include "ufmEnveloppe.h"

#include "ufmItemPartSurf.h"
#include "ufmSysHVAC.h"
#include "uNumericEdit.h"

#include "envelope/uElemEnveloppe.h"
#include "uCoreServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <utility>

// The arguments ask the layered base for the Cm group and an empty bridge suffix, so the bridge
// fields bind to Length and U_Value_Lin; cbMetalCladding, renamed below, exists only because that
// Cm group is built.
TfmItemDoor::TfmItemDoor(QWidget* parent) : TfmItemLayeredOf<TElemItemDoor>(true, QString(), parent)
{
    setObjectName(QStringLiteral("fmItemDoor"));
    laCoeffKGlobal->setObjectName(QStringLiteral("la__coeff_k_globalDoor"));
    laCoeffKGlobal->setText(QStringLiteral("Coeff. U global de la porte [W/(m²·K)]"));
    // Doors keep the linear bridge but not its type choice, so the type label and list stay
    // hidden.
    laType_ThermalBriges->hide();
    cbType_ThermalBriges->hide();
    cbMetalCladding->setObjectName(QStringLiteral("ck__SBEMMETAL_CLADDING"));
    // The area and its U x b x area are those of one door; the number
    // multiplies them (totals below the number).
    if (auto* l = findChild<QLabel*>(QStringLiteral("la__Area_BItem"))) {
        // The base's area label is found by its old name only once, since renaming it here makes a
        // second lookup by la__Area_BItem fail.
        l->setObjectName(QStringLiteral("la__AreaPerElement"));
        l->setText(QStringLiteral("Surface d'un élément [m²]"));
    }
    la_Uxbxarea->setObjectName(QStringLiteral("la__UxbxareaPerElement"));
    la_Uxbxarea->setText(QStringLiteral("Coeff. U x b x surface d'un élément [W/K]"));
    enUxbxarea->SetDecimal(2);   // as the total below
    // LoadFromElement sets every control in resultControls visible for non-models, so the unit
    // label must leave that list or it would reappear after this hide.
    resultControls.removeAll(laUxbxareaUnit);
    laUxbxareaUnit->hide();

    // Two rows are reserved at once, and the first is handed to AddRadiativeControls; the controls
    // after it take rows from NextRow past both.
    QGridLayout* grid = Grid();
    const int row = NextRow();
    NextRow();
    const TRadiativeControls radiative = AddRadiativeControls(*this, grid, row);
    ck__B_Radiatif = radiative.Check;
    paB_Radiatif = radiative.Panel;
    enEmissivity = radiative.Emissivity;
    enAbsorption = radiative.Absorption;
    // The emissivity row's widgets are kept apart so UpdateControls can hide them in family 3
    // while the absorption stays.
    m_emissivity = radiative.EmissivityRow;

    ck__DoorPlus = new QCheckBox(QStringLiteral("Porte supérieure à 4 m²"));
    ck__DoorPlus->setObjectName(QStringLiteral("ck__DoorPlus"));
    grid->addWidget(ck__DoorPlus, NextRow(), 0, 1, 3);
    BindCheck(ck__DoorPlus, QStringLiteral("DoorPlus"));

    // The count is an integer, positive and starts at 1; the area and U x b x area above are per
    // door and the totals below are multiplied by it.
    enNbObjects = AddNumericRow(grid, NextRow(), QStringLiteral("NbObjects"), QStringLiteral("la__NbObjectsDoors"),
                                QStringLiteral("Nb d'éléments (min 1)\u00a0:"), 0);
    enNbObjects->SetValueType(vtInteger);
    enNbObjects->SetValueRange(vrPositive);
    enNbObjects->SetValue(1);
    if (auto* l = findChild<QLabel*>(QStringLiteral("la__NbObjectsDoors")))
        l->setToolTip(QStringLiteral("Dans les calculs la surface et la longueur de fenêtre introduite sont multipliés par cette valeur"));
    // Builds a read-only two-decimal field with its label on a new row and returns both, so the
    // caller can choose which go into resultControls.
    const auto readOnlyRow = [&](const char* labelName, const QString& text, const char* name) {
        const int r = NextRow();
        auto* label = new QLabel(text);
        label->setObjectName(QLatin1String(labelName));
        auto* edit = new TNumericEdit;
        edit->setObjectName(QLatin1String(name));
        edit->SetValueType(vtFloat);
        edit->SetDecimal(2);
        edit->setReadOnly(true);
        FitNumberField(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1, Qt::AlignLeft);
        return std::pair<QLabel*, TNumericEdit*>(label, edit);
    };
    enTotalArea = readOnlyRow("la__TotalArea", QStringLiteral("Surface totale [m²]"), "enTotalArea").second;
    const auto total = readOnlyRow("la__UxbxareaTotal", QStringLiteral("Coeff. U x b x surface totale [W/K]"),
                                   "enUxbxareaTotal");
    enUxbxareaTotal = total.second;
    // Only the U x b x area total joins resultControls and is hidden for models; the total area
    // stays shown.
    resultControls << total.first << total.second;

    const int permRow = NextRow();
    la__UNIPermSerr = new QLabel(QStringLiteral("Permeabilita serrature"));
    la__UNIPermSerr->setObjectName(QStringLiteral("la__UNIPermSerr"));
    cb__UNIPermSerr = new QComboBox;
    cb__UNIPermSerr->setObjectName(QStringLiteral("cb__UNIPermSerr"));
    const QStringList classes = {QStringLiteral("Non classificato"), QStringLiteral("Bassa permeabilità"),
                                 QStringLiteral("Media permeabilità"), QStringLiteral("Alta permeabilità")};
    for (int i = 0; i < classes.size(); ++i)
        cb__UNIPermSerr->addItem(classes.at(i) + QLatin1Char('\t'), i + 1);
    grid->addWidget(la__UNIPermSerr, permRow, 0);
    grid->addWidget(cb__UNIPermSerr, permRow, 1);
    BindCombo(cb__UNIPermSerr, QStringLiteral("UNIPermSerr"));

    const int typeRow = NextRow();
    laSBEMTypeDoor = new QLabel(QStringLiteral("Type de porte"));
    laSBEMTypeDoor->setObjectName(QStringLiteral("la__SBEMTypeDoor"));
    cbSBEMTypeDoor = new QComboBox;
    cbSBEMTypeDoor->setObjectName(QStringLiteral("cbSBEMTypeDoor"));
    grid->addWidget(laSBEMTypeDoor, typeRow, 0);
    grid->addWidget(cbSBEMTypeDoor, typeRow, 1);
    TSBEMItemList types;
    FillSBEMDoorTypes(types);
    FillComboFromSBEMList(cbSBEMTypeDoor, types, "DoorType");
    // The door type is stored as the item's position.
    for (int i = 0; i < cbSBEMTypeDoor->count(); ++i)
        cbSBEMTypeDoor->setItemData(i, i);
    BindCombo(cbSBEMTypeDoor, QStringLiteral("SBEMTypeDoor"));
    // A stretching last row keeps the rows packed at the top.
    Grid()->setRowStretch(NextRow(), 1);
}

// The results tree is reset before the base update so every figure shown below is recomputed from
// the current inputs.
void TfmItemDoor::UpdateControls()
{
    TElemItemDoor* door = Typed();
    if (door)
        door->Root()->ResetResultsTree();
    TfmItemLayered::UpdateControls();
    if (!door)
        return;
    // The family picks the controls: 0 shows the large-door flag, 2 the lock permeability, 3 the
    // SBEM type, the metal cladding and absorption without emissivity.
    const int f = Family();
    // The results follow every input at once.
    const QString why = TfmEnveloppe::ReductionFactorNotFormedText(door);
    enUxbxarea->setToolTip(why);
    enUxbxareaTotal->setToolTip(why);
    // An unformed reduction factor clears both fields and explains itself in the tooltip; an
    // unformed U shows the dash; otherwise e.g. HPerArea 1.2 and factor 0.8 give 0.96, times an
    // item area of 2 gives 1.92 and times a total area of 6 gives 5.76.
    if (why.isEmpty() && !UFormed()) {
        ShowNotFormed(enUxbxarea);
        ShowNotFormed(enUxbxareaTotal);
    } else if (why.isEmpty()) {
        const double uxb = door->HPerArea() * door->MeanReductionFactor();
        enUxbxarea->SetValue(RoundDigits(uxb * door->ItemArea(), 2));
        enUxbxareaTotal->SetValue(RoundDigits(uxb * door->GetTotalArea(), 2));
    } else {
        enUxbxarea->clear();
        enUxbxareaTotal->clear();
    }
    enTotalArea->SetValue(door->GetTotalArea());
    // Emissivity follows the stored radiative flag, absorption the check box or family 3.
    enEmissivity->setEnabled(door->GetB_Radiatif() != 0);
    for (QWidget* w : std::as_const(m_emissivity))
        w->setVisible(f != 3);
    enAbsorption->setEnabled(ck__B_Radiatif->isChecked() || f == 3);
    ck__DoorPlus->setVisible(f == 0);
    cbSBEMTypeDoor->setVisible(f == 3);
    laSBEMTypeDoor->setVisible(f == 3);
    cbMetalCladding->setVisible(f == 3);
    cb__UNIPermSerr->setVisible(f == 2);
    la__UNIPermSerr->setVisible(f == 2);

    // Comfort: the door's U with its bridge, per area; a refused U is said
    // by the mark in its place.
    if (URefused())
        return;
    // The mark stays hidden unless comfort hints apply to the family and the door has a parent
    // envelope.
    bool warn = false;
    TElemEnveloppe* parent = ComfortHintsApply(f) ? itemterms::ParentEnvelope(*door) : nullptr;
    if (parent) {
        // A fixed U (value 0) uses the entered U with the item's area, a calculated one the shown
        // layer U with Area_B; e.g. U 2.0 over 2 m² plus a bridge of 0.2 W/(m·K) over 5 m, divided
        // by Area_B 2, gives 2.5.
        const bool fixed = door->GetU_Element_calculated() == 0;
        const double u = fixed ? door->GetU_Value() : ShownLayerU();
        const double a = fixed ? door->ItemArea() : door->GetArea_B();
        const double area = door->GetArea_B();
        const double total = area > 0 ? (u * a + door->GetU_Value_Lin() * door->GetLength()) / area : 0;
        const int against = parent->GetAgainst_P();
        // Only parents whose against value is 0 or 2 warn, and only above 2.401; the 2.5 example
        // warns, 2.25 would not, and a zero Area_B gives 0 and never warns.
        warn = (against == 0 || against == 2) && total > 2.401;
    }
    // When the U is refused the method returns earlier and leaves the mark as the refusal display
    // set it.
    im__SIA180->setVisible(warn);
}
