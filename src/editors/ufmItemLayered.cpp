// The part shared by the editors of layered items.
#include "ufmItemLayered.h"

#include "ufmEditMaterials.h"
#include "uNumericEdit.h"
#include "ufmEnveloppe.h"
#include "ufmSysHVAC.h"

#include "libraries/uComposites.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElemItem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// Entered fields accept zero or positive values; read-only result fields accept any value,
// including the negative ones some results give.
TNumericEdit* NewEdit(const QString& name, bool readOnly, int decimals = -2)
{
    auto* e = new TNumericEdit;
    e->setObjectName(name);
    e->SetValueType(vtFloat);
    e->SetDecimal(decimals);
    e->SetValueRange(vrPositiveOrNull);
    if (readOnly) {
        e->setReadOnly(true);
        e->SetValueRange(vrAll);
    }
    return e;
}

// An empty name leaves the label without an object name.
QLabel* NewLabel(const QString& name, const QString& text)
{
    auto* l = new QLabel(text);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

// The grid goes into the client layout before any row is taken, so derived editors continue it
// with NextRow after the base rows.
TfmItemLayered::TfmItemLayered(bool withCm, const QString& bridgeSuffix, QWidget* parent) : TfmItem(parent)
{
    m_grid = new QGridLayout;
    ClientLayout()->addLayout(m_grid);

    enArea_B = NewEdit(QStringLiteral("enArea_B"), false);
    const int areaRow = NextRow();
    m_grid->addWidget(NewLabel(QStringLiteral("la__Area_BItem"), QStringLiteral("Surface  [m²]")), areaRow, 0);
    m_grid->addWidget(enArea_B, areaRow, 1);
    BindNumeric(enArea_B, QStringLiteral("Area_B"));

    gb__U_Value = new QGroupBox(QStringLiteral("Coeff. U [W/(m²·K)]"));
    gb__U_Value->setObjectName(QStringLiteral("gb__U_Value"));
    auto* u = new QGridLayout(gb__U_Value);
    rg__Fixe__u_value = new QRadioButton(QStringLiteral("Fixé"));
    rg__Fixe__u_value->setObjectName(QStringLiteral("rg__Fixe__u_value"));
    rg__Calculated__u_value = new QRadioButton(QStringLiteral("Calculé"));
    rg__Calculated__u_value->setObjectName(QStringLiteral("rg__Calculated__u_value"));
    // The group, owned by the editor, makes the two U choices exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(rg__Fixe__u_value);
    group->addButton(rg__Calculated__u_value);
    enU_Value1 = NewEdit(QStringLiteral("enU_Value1"), false);
    enU_Value1Calc = NewEdit(QStringLiteral("enU_Value1Calc"), true);
    bbEditMaterials = new QPushButton(QStringLiteral("+"));
    bbEditMaterials->setObjectName(QStringLiteral("bbEditMaterials"));
    // The warning mark beside the fixed U, and the line under it that says
    // when the calculation refuses it.
    im__SIA180 = new QLabel;
    im__SIA180->setObjectName(QStringLiteral("im__SIA180"));
    im__SIA180->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    im__SIA180->setToolTip(QStringLiteral("U troppo grande: Benessere termico non garantito secondo SIA180"));
    im__SIA180->hide();
    // Beside the fixed U sit the warning mark and, on the row below, the refusal line;
    // UpdateControls fills both.
    laU_ValueRefusal = RefusalLabel(QStringLiteral("laU_ValueRefusal"));
    u->addWidget(rg__Fixe__u_value, 0, 0);
    u->addWidget(enU_Value1, 0, 1);
    u->addWidget(im__SIA180, 0, 2);
    u->addWidget(laU_ValueRefusal, 1, 0, 1, 3);
    u->addWidget(rg__Calculated__u_value, 2, 0);
    u->addWidget(enU_Value1Calc, 2, 1);
    u->addWidget(bbEditMaterials, 2, 2);
    m_grid->addWidget(gb__U_Value, NextRow(), 0, 1, 3);

    gb__ThermalBridge = new QGroupBox(QStringLiteral("Pont thermique linéaire ou ponctuel"));
    gb__ThermalBridge->setObjectName(QStringLiteral("gb__ThermalBridge"));
    auto* tb = new QGridLayout(gb__ThermalBridge);
    // The suffix names the fields and properties, but the length field's name uses "1" when it is
    // empty: "" gives enLength1, enU_Value_Lin, Length, U_Value_Lin; "2" gives enLength2,
    // enU_Value_Lin2, Length2, U_Value_Lin2.
    const QString n = bridgeSuffix.isEmpty() ? QStringLiteral("1") : bridgeSuffix;
    enLength = NewEdit(QStringLiteral("enLength") + n, false);
    enU_Value_Lin = NewEdit(QStringLiteral("enU_Value_Lin") + bridgeSuffix, false);
    // A linear coefficient may be negative, so its range is widened after NewEdit.
    enU_Value_Lin->SetValueRange(vrAll);
    tb->addWidget(NewLabel(QStringLiteral("la__LengthOrNumber"), QStringLiteral("Longueur [m] ou nombre")), 0, 0);
    tb->addWidget(enLength, 0, 1);
    tb->addWidget(NewLabel(QStringLiteral("la__U_Value_LinItem"), QStringLiteral("Coeff. linéique ")), 1, 0);
    tb->addWidget(enU_Value_Lin, 1, 1);
    tb->addWidget(NewLabel(QString(), QStringLiteral("[W/(m·K)]")), 1, 2);
    laType_ThermalBriges = NewLabel(QStringLiteral("la__Type_ThermalBriges"), QStringLiteral("Type\u00a0:"));
    laType_ThermalBriges->setToolTip(QStringLiteral(
        "Type 1\u00a0:\tdalle de balcon, avant-toit, etc.\r\n"
        "Type 2\u00a0:\tliaison entre éléments d'enveloppe massifs provoquant l'interruption de l'isolation (par ex. "
        "isolation des plafonds de cave interrompue par un mur porteur ou une isolation intérieure interrompue par "
        "un mur de refend)\r\n"
        "Type 3\u00a0:\tarête horizontale ou verticale telle que faîte, corniche, socle\r\n"
        "Type 4\u00a0:\tchâssis élargi de fenêtre ou caisson de store (si n’intervenant pas déjà dans la valeur U de la "
        "fenêtre)\r\n"
        "Type 5\u00a0:\tappui de fenêtre contre mur (embrasure, tablette, linteau)"));
    cbType_ThermalBriges = new QComboBox;
    cbType_ThermalBriges->setObjectName(QStringLiteral("cbType_ThermalBriges"));
    FillThermalBridgeTypes(cbType_ThermalBriges);
    tb->addWidget(laType_ThermalBriges, 2, 0);
    tb->addWidget(cbType_ThermalBriges, 2, 1);
    m_grid->addWidget(gb__ThermalBridge, NextRow(), 0, 1, 3);
    BindNumeric(enLength, QStringLiteral("Length") + bridgeSuffix);
    BindNumeric(enU_Value_Lin, QStringLiteral("U_Value_Lin") + bridgeSuffix);
    BindCombo(cbType_ThermalBriges, QStringLiteral("Type_ThermalBriges"));

    const int kRow = NextRow();
    laCoeffKGlobal = NewLabel(QStringLiteral("la__coeff_k_globalItem"), QStringLiteral("Coef U global de l'élément [W/(m²·K)]"));
    encoeff_k_global = NewEdit(QStringLiteral("encoeff_k_global"), true);
    // The unit beside the global U starts empty for derived editors to fill.
    laCoeffKGlobalUnit = NewLabel(QString(), QString());
    m_grid->addWidget(laCoeffKGlobal, kRow, 0);
    m_grid->addWidget(encoeff_k_global, kRow, 1);
    m_grid->addWidget(laCoeffKGlobalUnit, kRow, 2);
    const int uRow = NextRow();
    la_Uxbxarea = NewLabel(QStringLiteral("la__UxbxareaItem"), QStringLiteral("Coeff. U x b x surface"));
    // The U x b x area shows one decimal less than the U fields.
    enUxbxarea = NewEdit(QStringLiteral("enUxbxarea"), true, -1);
    laUxbxareaUnit = NewLabel(QString(), QStringLiteral("[W/K]"));
    m_grid->addWidget(la_Uxbxarea, uRow, 0);
    m_grid->addWidget(enUxbxarea, uRow, 1);
    m_grid->addWidget(laUxbxareaUnit, uRow, 2);
    // These results hide for model elements in LoadFromElement; derived editors add or remove
    // members.
    resultControls = {laCoeffKGlobal, laCoeffKGlobalUnit, encoeff_k_global, la_Uxbxarea, laUxbxareaUnit, enUxbxarea};

    // Without the Cm group, gbCM, the Cm fields and cbMetalCladding stay null, and UpdateControls
    // tests gbCM before touching any of them.
    if (withCm) {
        gbCM = new QGroupBox(QStringLiteral("Cm [kJ/(m²·K)]"));
        gbCM->setObjectName(QStringLiteral("gbCM"));
        auto* cm = new QGridLayout(gbCM);
        // Each box named apart, as in walls, its unit beside it: the entered
        // Cm1 with the one worked out from the layers beside it, then Cm2.
        enCm1 = NewEdit(QStringLiteral("enCm1"), false);
        enCm1Calc = NewEdit(QStringLiteral("enCm1Calc"), true);
        enCm2 = NewEdit(QStringLiteral("enCm2"), false);
        cm->addWidget(NewLabel(QStringLiteral("laCm1"), QStringLiteral("Cm1")), 0, 0);
        cm->addWidget(enCm1, 0, 1);
        cm->addWidget(NewLabel(QStringLiteral("laCm1Unit"), QStringLiteral("[kJ/(m²·K)]")), 0, 2);
        cm->addWidget(enCm1Calc, 0, 3);
        cm->addWidget(NewLabel(QStringLiteral("laCm2"), QStringLiteral("Cm2")), 1, 0);
        cm->addWidget(enCm2, 1, 1);
        cm->addWidget(NewLabel(QStringLiteral("laCm2Unit"), QStringLiteral("[kJ/(m²·K)]")), 1, 2);
        m_grid->addWidget(gbCM, NextRow(), 0, 1, 3);
        cbMetalCladding = new QCheckBox(
            TElement::TranslateText(QStringLiteral("MetalCladding"), QStringLiteral("Bardage métallique")));
        cbMetalCladding->setObjectName(QStringLiteral("cbSBEMMETAL_CLADDING"));
        m_grid->addWidget(cbMetalCladding, NextRow(), 0, 1, 3);
        BindNumeric(enCm1, QStringLiteral("Cm"));
        BindNumeric(enCm2, QStringLiteral("Cm2"));
        BindCheck(cbMetalCladding, QStringLiteral("SBEMMETAL_CLADDING"));
    }

    // The U group captions the choice and the fixed value.
    DeclareField(rg__Fixe__u_value, QStringLiteral("U_Element_calculated"));
    // Both choices caption the same property; the fixed value is captioned by the whole U group.
    DeclareField(rg__Calculated__u_value, QStringLiteral("U_Element_calculated"));
    DeclareField(enU_Value1, QStringLiteral("U_Value"), gb__U_Value);

    // Every change to the choice or the fixed value, including each keystroke, writes both back at
    // once.
    connect(rg__Fixe__u_value, &QRadioButton::clicked, this, [this] { UChoiceChange(); });
    connect(rg__Calculated__u_value, &QRadioButton::clicked, this, [this] { UChoiceChange(); });
    connect(enU_Value1, &QLineEdit::textChanged, this, [this] { UChoiceChange(); });
    connect(bbEditMaterials, &QPushButton::clicked, this, [this] { EditMaterials(); });
}

// Null when there is no element or it is not an item.
TElemItem* TfmItemLayered::Item() const { return dynamic_cast<TElemItem*>(Element()); }

// Gives -1 when there is no element or the element has no such property.
int TfmItemLayered::Prop(const char* key) const
{
    return Element() ? Element()->PropertyIndex(QLatin1String(key)) : -1;
}

// Properties the element lacks are skipped without writing.
void TfmItemLayered::WriteInt(const char* key, int value)
{
    if (Element() && Prop(key) >= 0)
        Element()->SetValue(Prop(key), Variant(value), false, true, true);
}

void TfmItemLayered::WriteReal(const char* key, double value)
{
    if (Element() && Prop(key) >= 0)
        Element()->SetValue(Prop(key), Variant(value), false, true, true);
}

// The family is 0 when the root is not a building or when asking it throws.
int TfmItemLayered::Family() const
{
    auto* building = Element() ? dynamic_cast<const TElemBuilding*>(Element()->Root()) : nullptr;
    int type = 0, family = 0;
    if (building) {
        try {
            building->GetCalcTypeAndFamily(type, family);
        } catch (...) {
            family = 0;
        }
    }
    return family;
}

// The loading guard keeps the values set in LoadFromElement from being written back as edits.
void TfmItemLayered::UChoiceChange()
{
    if (Loading() || !Element())
        return;
    // Only the choice and the fixed value: the layer list is the wall-layer
    // editor's, and reading it back would drop layers whose material is not
    // in the local library.
    WriteInt("U_Element_calculated", rg__Fixe__u_value->isChecked() ? 0 : 1);
    // WriteAsDisplayed chooses between the text's value as shown and the field's stored value; the
    // transparent-insulation wall asks for the latter.
    WriteReal("U_Value", WriteAsDisplayed() ? enU_Value1->asFloat() : enU_Value1->Value());
    UpdateControls();
}

// The info is filled from the element, edited, and cleared whether or not the user accepted; the
// result is refreshed either way.
void TfmItemLayered::EditMaterials()
{
    TElemItem* item = Item();
    if (Loading() || !item)
        return;
    TMaterialEditInfo info;
    GetInfo(info);
    int ventilated = item->GetInt(Prop("VentilatedWall"), 0);
    if (EditWallLayers(item->Name(), 0, static_cast<unsigned char>(item->SurfaceKind()), info, ventilated,
                       item->ParentAgainst() & 0x7F)) {
        // StoreEditedCompositionLast decides whether the edited layers are stored after the U
        // choice, fixed value and ventilation are written, or before them.
        const bool boxOrder = StoreEditedCompositionLast();
        if (!boxOrder)
            SetInfo(info);
        WriteInt("U_Element_calculated", rg__Fixe__u_value->isChecked() ? 0 : 1);
        WriteReal("U_Value", WriteAsDisplayed() ? enU_Value1->asFloat() : enU_Value1->Value());
        WriteInt("VentilatedWall", ventilated);
        if (boxOrder)
            SetInfo(info);
    }
    ClearMaterialEditInfo(info);
    UpdateControls();
}

// The loading scope makes the textChanged and clicks caused below return early in UChoiceChange.
void TfmItemLayered::LoadFromElement()
{
    if (TElement* e = Element()) {
        LoadingScope loading(*this);
        for (QWidget* w : std::as_const(resultControls))
            w->setVisible(!e->IsModel());
        const bool fixed = e->GetInt(Prop("U_Element_calculated"), 0) == 0;
        rg__Fixe__u_value->setChecked(fixed);
        rg__Calculated__u_value->setChecked(!fixed);
        enU_Value1->SetValue(e->GetFloat(Prop("U_Value"), 0));
    }
    TfmItem::LoadFromElement();
}

void TfmItemLayered::UpdateControls()
{
    TfmItem::UpdateControls();
    // The type list explains the types as its label does, in the label's language.
    cbType_ThermalBriges->setToolTip(laType_ThermalBriges->toolTip());
    TElemItem* item = Item();
    if (!item)
        return;
    const bool fixed = item->GetInt(Prop("U_Element_calculated"), 0) == 0;
    // The refusal is kept for URefused, which the door editor checks before its comfort warning.
    m_uRefused = ShowFigureRefusal(enU_Value1, item->GetFloat(Prop("U_Value"), 0), fixed, laU_ValueRefusal, im__SIA180);
    bbEditMaterials->setEnabled(!fixed);
    // Without layers there is no U to show (the element answers -1).
    const double layerU = LayerU();
    enU_Value1Calc->SetValue(layerU);
    // The layer U is read back from the field so later uses see it as displayed.
    m_shownLayerU = enU_Value1Calc->Value();
    if (layerU < 0)
        enU_Value1Calc->clear();
    // A calculated U without layers is not formed: the element answers -1, the field is cleared
    // and the results show the dash.
    m_uFormed = fixed || layerU >= 0;
    const int uProp = Prop("U_Element_calculated");
    SetFontColor(rg__Fixe__u_value, PropertyColor(uProp));
    SetFontColor(rg__Calculated__u_value, PropertyColor(uProp));
    SetFontColor(enU_Value1, PropertyColor(Prop("U_Value")));
    if (gbCM) {
        const bool sbem = Family() == 3;
        if (m_uFormed)
            encoeff_k_global->SetValue(item->ItemU());
        else
            ShowNotFormed(encoeff_k_global);
        const double cm = LayerCm();
        // The layer Cm is shown to two decimals and cleared when negative.
        enCm1Calc->SetValue(RoundDigits(cm, 2));
        if (cm < 0)
            enCm1Calc->clear();
        gbCM->setVisible(sbem);
        cbMetalCladding->setVisible(sbem);
        // The entered Cm values are editable only in family 3 with a fixed U.
        enCm1->setEnabled(sbem && fixed);
        enCm2->setEnabled(sbem && fixed);
    }
}

// An unformed reduction factor clears the field and puts the reason in its tooltip; an unformed U
// shows the dash; otherwise area times U per area times the mean factor, rounded to two decimals.
void TfmItemLayered::ShowUxbxArea(TElemItem* item)
{
    const QString why = TfmEnveloppe::ReductionFactorNotFormedText(item);
    enUxbxarea->setToolTip(why);
    if (!why.isEmpty())
        enUxbxarea->clear();
    else if (!m_uFormed)
        ShowNotFormed(enUxbxarea);
    else
        enUxbxarea->SetValue(RoundDigits(item->ItemArea() * item->HPerArea() * item->MeanReductionFactor(), 2));
}

void TfmItemLayered::ShowNotFormed(TNumericEdit* field)
{
    // The dash is text, not a value, so the field shows no number.
    field->setText(QStringLiteral(u"\u2013"));
}
