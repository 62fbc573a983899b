// The editor window of roofs, walls and floors.
#include "ufmEnveloppe.h"
#include "model/ui/uGuiTranslater.h"

#include "ufmEditMaterials.h"
#include "ufmItemThermLin.h"
#include "ufmItemThermPt.h"
#include "ufmRoseVent.h"
#include "ufmSysHVAC.h"
#include "uNumericEdit.h"

#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemEnveloppe.h"
#include "libraries/uComposites.h"
#include "uMaths.h"
#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "zones/uElemZone.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using window_texts::Tr;

namespace {

// The compass window by default, shown modally; its direction is taken as
// it stands when it closes.
TfmEnveloppe::OrientationPicker DefaultPicker()
{
    // Opens the compass dialog at the current whole-degree orientation and always returns true.
    // However the dialog is closed, its direction is written back through chosen.
    return [](int current, double& chosen) {
        TfmRoseVent rose;
        rose.SetOrientation(current);
        rose.exec();
        chosen = rose.Orientation();
        return true;
    };
}

// A function-local static, so it is created on first use and shared by every TfmEnveloppe.
// SetOrientationPicker replaces it for all of them at once.
TfmEnveloppe::OrientationPicker& Picker()
{
    static TfmEnveloppe::OrientationPicker picker = DefaultPicker();
    return picker;
}

// The object name lets later code find the widget. TemperatureText, for instance, locates
// laTemp_AdjUnit with findChild.
QLabel* NewLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

// Every numeric field is a float edit. Decimals sets the digits shown and range the accepted sign.
// The default vrAll is kept for depth, perimeter, thickness, the linear coefficient and the
// neighbour temperature, so those accept negative values.
TNumericEdit* NewField(const QString& name, int decimals, TValueRange range = vrAll)
{
    auto* edit = new TNumericEdit;
    edit->setObjectName(name);
    edit->SetValueType(vtFloat);
    edit->SetDecimal(decimals);
    edit->SetValueRange(range);
    TfmElement::FitNumberField(edit);
    return edit;
}

// Read-only fields hold derived results (remaining area, layer U, layer Cm, U x b x area, mean b).
// UpdateControls writes them and the user cannot type in them.
TNumericEdit* NewReadOnly(const QString& name, int decimals)
{
    TNumericEdit* edit = NewField(name, decimals);
    edit->setReadOnly(true);
    return edit;
}

// One hint is shared by the thermal bridge type combo and its label. UpdateControls later copies
// the label's tooltip, which may have been translated, onto the combo.
const QString kTypeHint = QStringLiteral(
    "Type 1\u00a0:\tdalle de balcon, avant-toit, etc.\r\n"
    "Type 2\u00a0:\tliaison entre éléments d'enveloppe massifs provoquant l'interruption de l'isolation "
    "(par ex. isolation des plafonds de cave interrompue par un mur porteur ou une isolation intérieure "
    "interrompue par un mur de refend)\r\n"
    "Type 3\u00a0:\tarête horizontale ou verticale telle que faîte, corniche, socle\r\n"
    "Type 4\u00a0:\tchâssis élargi de fenêtre ou caisson de store (si n’intervenant pas déjà dans la valeur U "
    "de la fenêtre)\r\n"
    "Type 5\u00a0:\tappui de fenêtre contre mur (embrasure, tablette, linteau)");

// Gives 0 when no core exists. UpdateControls and UpdateWarnings branch on the result: 3 shows the
// Cm fields and hides emissivity and thermal bridges, and 2 selects the Italian U limit.
int NormFamily() { return Core() ? Core()->NormFamily() : 0; }

// Fills a combo with (name, element) items.
void FillElementCombo(QComboBox* combo, const TElementNameList& list, bool withNone)
{
    // Cleared first, so loading again does not pile up entries.
    combo->clear();
    // The optional leading "---" item carries a null pointer. Choosing it yields a null element,
    // and every list entry then sits one index later.
    if (withNone)
        combo->addItem(QStringLiteral("---"), QVariant::fromValue<void*>(nullptr));
    // Each item stores the element pointer as a void* in its user data. The combo does not own the
    // element.
    for (const auto& entry : list)
        combo->addItem(entry.first, QVariant::fromValue<void*>(entry.second));
}

// The combo already holds these (name, element) items.
bool SameElementItems(const QComboBox* combo, const TElementNameList& list, bool withNone)
{
    // With the none entry present, list entry i sits at combo index i+1. For example, list entry 0
    // is at index 1.
    const int offset = withNone ? 1 : 0;
    // A different count already means the lists differ, without comparing any items.
    if (combo->count() != list.size() + offset)
        return false;
    // Both the shown name and the stored pointer must match. A renamed element counts as a change,
    // and so does a different element with the same name.
    for (int i = 0; i < list.size(); ++i)
        if (combo->itemText(i + offset) != list[i].first
            || combo->itemData(i + offset).value<void*>() != static_cast<void*>(list[i].second))
            return false;
    return true;
}

TElement* ComboElement(const QComboBox* combo, int index)
{
    // A negative index, which currentIndex gives when nothing is selected, yields null instead of
    // reading item data.
    return index < 0 ? nullptr : static_cast<TElement*>(combo->itemData(index).value<void*>());
}

int ComboIndexOf(const QComboBox* combo, const TElement* element)
{
    // Linear search by pointer. A null element never matches, so it gives -1 and the caller's
    // combo shows no selection.
    for (int i = 0; i < combo->count(); ++i)
        if (element && ComboElement(combo, i) == element)
            return i;
    return -1;
}

} // namespace

// Visits every top-level window and refreshes the element editors that have an element loaded, so
// a situation chosen in one editor shows in the other open ones.
void UpdateAllElementEditors()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TfmElement*>(w))
            if (form->Element())
                form->UpdateControls();
}

// An empty function brings back the compass default, so the button always has a picker to call.
void TfmEnveloppe::SetOrientationPicker(OrientationPicker picker)
{
    Picker() = picker ? std::move(picker) : DefaultPicker();
}

// Adds the General and Situation tabs to the container's tabs. It then binds plain controls to
// element properties and connects the handlers whose writes need more than a one-to-one copy.
TfmEnveloppe::TfmEnveloppe(QWidget* parent) : TfmElementContainer(parent)
{
    setObjectName(QStringLiteral("fmEnveloppe"));

    // ---- General page ----
    ts__General = new QWidget;
    ts__General->setObjectName(QStringLiteral("ts__General"));
    // Inserted at index 0 so General comes before the container's inventory tab. FormCreate also
    // makes it the current page.
    pcInfo->insertTab(0, ts__General, QStringLiteral("&Générales"));
    auto* page = new QVBoxLayout(ts__General);

    auto* top = new QGridLayout;
    page->addLayout(top);
    la__Orientation = NewLabel(QStringLiteral("la__Orientation"), QStringLiteral("Orientation (sud = 180°) [°]"));
    la__Orientation->setToolTip(QStringLiteral(
        "   0\u00a0:\tNord\r\n 45\u00a0:\tNord-Est\r\n 90\u00a0:\tEst\r\n135\u00a0:\tSud-Est\r\n180\u00a0:\tSud\r\n"
        "225\u00a0:\tSud-Ouest\r\n270\u00a0:\tOuest\r\n315\u00a0:\tNord-Ouest\r\n360\u00a0:\tNord"));
    // Orientation accepts zero or positive degrees. The label's tooltip lists the compass
    // directions from 0 to 360.
    enOrientation = NewField(QStringLiteral("enOrientation"), 1, vrPositiveOrNull);
    // Opens the orientation picker through buRoseventClick. UpdateControls hides it on models,
    // together with the orientation field.
    buRosevent = new QToolButton;
    buRosevent->setObjectName(QStringLiteral("buRosevent"));
    buRosevent->setText(QStringLiteral("+"));
    top->addWidget(la__Orientation, 0, 0);
    top->addWidget(enOrientation, 0, 1);
    top->addWidget(buRosevent, 0, 2);
    auto* laIncline = NewLabel(QStringLiteral("la__Incline"), QStringLiteral("Inclinaison (verticale = 90°) [°]"));
    laIncline->setToolTip(QStringLiteral("Si toit ou plancher plat inclinaison = 0"));
    enIncline = NewField(QStringLiteral("enIncline"), 2, vrPositiveOrNull);
    top->addWidget(laIncline, 1, 0);
    top->addWidget(enIncline, 1, 1);
    auto* laArea = NewLabel(QStringLiteral("la__SurfaceArea"), QStringLiteral("Surface [m²]"));
    laArea->setToolTip(QStringLiteral("Surface totale, y compris les fenêtres,\r\n"
                                      "portes, etc. qu'elle peut contenir."));
    // The gross area. The read-only field below shows the surface's net area, which UpdateControls
    // refreshes on each pass.
    enArea_B = NewField(QStringLiteral("enArea_B"), 2, vrPositiveOrNull);
    top->addWidget(laArea, 2, 0);
    top->addWidget(enArea_B, 2, 1);
    auto* laRemaining = NewLabel(QStringLiteral("la__RemainingArea"), QStringLiteral("Surface restante [m²]"));
    laRemaining->setToolTip(QStringLiteral("Surface après déduction des éléments contenus."));
    enRemainingArea = NewReadOnly(QStringLiteral("enRemainingArea"), 2);
    top->addWidget(laRemaining, 3, 0);
    top->addWidget(enRemainingArea, 3, 1);

    // Radiative balance.
    auto* radiative = new QGridLayout;
    page->addLayout(radiative);
    ck__B_Radiatif = new QCheckBox(QStringLiteral("Bilan &Radiatif"));
    ck__B_Radiatif->setObjectName(QStringLiteral("ck__B_Radiatif"));
    radiative->addWidget(ck__B_Radiatif, 0, 0, 1, 2);
    // The emissivity is a fraction, as in the material library.
    la__Emissivity = NewLabel(QStringLiteral("la__Emissivity"), QStringLiteral("Emissivité [-]"));
    la__Emissivity->setToolTip(QStringLiteral(
        "Peintures\t0.94\r\nBois\t0.95\r\nPlâtre\t0.90\r\nBéton\t0.87\r\n"
        "Verre normal\t0.85\r\nVerre sélectif\t0.05-0.35\r\nAcier\t0.77\r\n"
        "Aluminium oxydé\t0.50\r\nAluminium poli\t0.07"));
    // The field is further held between 0 and 1 by the minimum and maximum set below.
    enEmissivity = NewField(QStringLiteral("enEmissivity"), 3, vrPositiveOrNull);
    // Four significant digits: what the field took as a percentage.
    enEmissivity->SetFloatFormat(ffGeneral);
    enEmissivity->SetPrecision(4);
    enEmissivity->SetMinValue(0);
    enEmissivity->SetMaxValue(1);
    radiative->addWidget(la__Emissivity, 1, 0);
    radiative->addWidget(enEmissivity, 1, 1);
    // Scaled by 100 for display under the percent caption.
    enAbsorption = NewField(QStringLiteral("enAbsorption"), 2, vrPositiveOrNull);
    enAbsorption->SetScaleValue(100);
    radiative->addWidget(NewLabel(QStringLiteral("la__Absorption"), QStringLiteral("Coeff. d'absorption [%]")), 2, 0);
    radiative->addWidget(enAbsorption, 2, 1);
    // These three are hidden together in norm family 3. Absorption is not among them, because it
    // stays enabled in that family.
    m_emissivityControls = {ck__B_Radiatif, la__Emissivity, enEmissivity};

    // Thermal bridge of the surface.
    gb__ThermalBridge = new QGroupBox(QStringLiteral("Pont thermique linéaire ou ponctuel"));
    gb__ThermalBridge->setObjectName(QStringLiteral("gb__ThermalBridge"));
    gb__ThermalBridge->setToolTip(QStringLiteral("Exemples de ponts thermiques\u00a0: voir le site internet du programme."));
    page->addWidget(gb__ThermalBridge);
    auto* bridge = new QGridLayout(gb__ThermalBridge);
    enLength1 = NewField(QStringLiteral("enLength1"), 2, vrPositiveOrNull);
    bridge->addWidget(NewLabel(QStringLiteral("la__LengthOrNumber"), QStringLiteral("Longueur [m] ou nombre")), 0, 0);
    bridge->addWidget(enLength1, 0, 1);
    // The linear or point coefficient keeps the default range, so a negative value is accepted.
    enU_Value_Lin = NewField(QStringLiteral("enU_Value_Lin"), 2);
    auto* laLin = NewLabel(QStringLiteral("la__U_Value_LinOrPoint"),
                           QStringLiteral("<html>Coeff. linéique &Psi; [W/(m·K)]<br>ou coeff. ponctuel &chi; [W/K]</html>"));
    laLin->setTextFormat(Qt::RichText);   // the dictionary holds the Greek letters as entities
    bridge->addWidget(laLin, 1, 0);
    bridge->addWidget(enU_Value_Lin, 1, 1);
    la__Type_ThermalBriges = NewLabel(QStringLiteral("la__Type_ThermalBriges"), QStringLiteral("Type\u00a0:"));
    cbType_ThermalBriges = new QComboBox;
    cbType_ThermalBriges->setObjectName(QStringLiteral("cbType_ThermalBriges"));
    cbType_ThermalBriges->setToolTip(kTypeHint);
    la__Type_ThermalBriges->setToolTip(kTypeHint);
    // The combo's index is bound to Type_ThermalBriges below, so the order of the filled entries
    // is the stored value.
    FillThermalBridgeTypes(cbType_ThermalBriges);
    bridge->addWidget(la__Type_ThermalBriges, 2, 0);
    bridge->addWidget(cbType_ThermalBriges, 2, 1);

    gb__Information = new QGroupBox(QStringLiteral("Information"));
    gb__Information->setObjectName(QStringLiteral("gb__Information"));
    page->addWidget(gb__Information);
    auto* info = new QGridLayout(gb__Information);
    // Filled by UpdateControls from net area, HPerArea and mean b. LoadFromElement hides the whole
    // group on models.
    enUxbxarea = NewReadOnly(QStringLiteral("enUxbxarea"), 2);
    info->addWidget(NewLabel(QStringLiteral("la__Uxbxarea"), QStringLiteral("Coeff. U x b x surface [W/K]")), 0, 0);
    info->addWidget(enUxbxarea, 0, 1);

    // U value: fixed or from the layers; SBEM heat capacities.
    gb__U_Value = new QGroupBox(QStringLiteral("Coeff. U [W/(m²·K)]"));
    gb__U_Value->setObjectName(QStringLiteral("gb__U_Value"));
    page->addWidget(gb__U_Value);
    auto* u = new QGridLayout(gb__U_Value);
    rg__U_ValueFixed = new QRadioButton(QStringLiteral("Coeff. U fixe [W/(m²·K)]"));
    rg__U_ValueFixed->setObjectName(QStringLiteral("rg__U_ValueFixed"));
    enU_Value1 = NewField(QStringLiteral("enU_Value1"), 2, vrPositiveOrNull);
    rg__U_ValueCalc = new QRadioButton(QStringLiteral("Coeff. U calculé [W/(m²·K)]"));
    rg__U_ValueCalc->setObjectName(QStringLiteral("rg__U_ValueCalc"));
    rg__U_ValueCalc->setToolTip(QStringLiteral("Selectionner et cliquer sur +"));
    enU_Value1Calc = NewReadOnly(QStringLiteral("enU_Value1Calc"), 2);
    bbEditMaterials = new QToolButton;
    bbEditMaterials->setObjectName(QStringLiteral("bbEditMaterials"));
    bbEditMaterials->setText(QStringLiteral("+"));
    // Both warning icons start hidden, and UpdateWarnings shows at most one of them. They sit on
    // the same row as the fixed U field.
    im__SIA180 = NewLabel(QStringLiteral("im__SIA180"), QString());
    im__SIA180->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    im__SIA180->setToolTip(QStringLiteral("U troppo grande: Benessere termico non garantito secondo SIA180"));
    im__SIA180->hide();
    imUNICheck = NewLabel(QStringLiteral("imUNICheck"), QString());
    imUNICheck->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    imUNICheck->setToolTip(QStringLiteral("U troppo grande: Benessere termico non garantito secondo norma italiana"));
    imUNICheck->hide();
    // A fixed U the calculation refuses says so under its field.
    laU_ValueRefusal = RefusalLabel(QStringLiteral("laU_ValueRefusal"));
    u->addWidget(rg__U_ValueFixed, 0, 0);
    u->addWidget(enU_Value1, 0, 1);
    u->addWidget(im__SIA180, 0, 2);
    u->addWidget(imUNICheck, 0, 3);
    u->addWidget(laU_ValueRefusal, 1, 0, 1, 4);
    u->addWidget(rg__U_ValueCalc, 2, 0);
    u->addWidget(enU_Value1Calc, 2, 1);
    u->addWidget(bbEditMaterials, 2, 2);
    // The two values of the SBEM construction's CM list.
    laCm1 = NewLabel(QStringLiteral("laCm1"), QStringLiteral("Cm1"));
    laCm2 = NewLabel(QStringLiteral("laCm2"), QStringLiteral("Cm2"));
    laCm1Unit = NewLabel(QStringLiteral("laCm1Unit"), QStringLiteral("[kJ/(m²·K)]"));
    laCm2Unit = NewLabel(QStringLiteral("laCm2Unit"), QStringLiteral("[kJ/(m²·K)]"));
    enCm1 = NewField(QStringLiteral("enCm1"), 2, vrPositiveOrNull);
    enCm2 = NewField(QStringLiteral("enCm2"), 2, vrPositiveOrNull);
    enCm1Calc = NewReadOnly(QStringLiteral("enCm1Calc"), 2);
    ckSBEMMetal_Cladding = new QCheckBox(
        TElement::TranslateText(QStringLiteral("MetalCladding"), QStringLiteral("Bardage métallique")));
    ckSBEMMetal_Cladding->setObjectName(QStringLiteral("ckSBEMMetal_Cladding"));
    u->addWidget(laCm1, 3, 0);
    u->addWidget(enCm1, 3, 1);
    u->addWidget(laCm1Unit, 3, 2);
    u->addWidget(enCm1Calc, 3, 3);
    u->addWidget(laCm2, 4, 0);
    u->addWidget(enCm2, 4, 1);
    u->addWidget(laCm2Unit, 4, 2);
    u->addWidget(ckSBEMMetal_Cladding, 5, 0, 1, 2);
    m_sbemOnly = {enCm1, enCm2, ckSBEMMetal_Cladding, laCm1, laCm2, laCm1Unit, laCm2Unit, enCm1Calc};
    page->addStretch();

    // ---- Situation page ----
    ts__Situation = new QWidget;
    ts__Situation->setObjectName(QStringLiteral("ts__Situation"));
    pcInfo->addTab(ts__Situation, QStringLiteral("&Situation"));
    auto* situation = new QVBoxLayout(ts__Situation);
    gbAgainst = new QGroupBox;
    gbAgainst->setObjectName(QStringLiteral("gbAgainst"));
    situation->addWidget(gbAgainst);
    auto* against = new QGridLayout(gbAgainst);
    // Each situation radio keeps its number in the Tag property. The click handler reads the
    // number back, and AgainstButton maps the same numbers to the buttons.
    const auto radio = [](const QString& name, const QString& text, int tag) {
        auto* r = new QRadioButton(text);
        r->setObjectName(name);
        r->setProperty("Tag", tag);
        return r;
    };
    // Tags 0 to 4 are the Against_P values these buttons stand for, since SelectSituation and
    // PropertyValueText pick the button by that value.
    rb__against_0_Enveloppe = radio(QStringLiteral("rb__against_0_Enveloppe"), QStringLiteral("contre extérieur"), 0);
    rb__against_1_Enveloppe = radio(QStringLiteral("rb__against_1_Enveloppe"), QStringLiteral("contre terre"), 1);
    rb__against_2_Enveloppe = radio(QStringLiteral("rb__against_2_Enveloppe"), QStringLiteral("contre non chauffé"), 2);
    rb__against_3_Enveloppe = radio(QStringLiteral("rb__against_3_Enveloppe"), QStringLiteral("contre zone"), 3);
    rb__against_4_Enveloppe = radio(QStringLiteral("rb__against_4_Enveloppe"),
                                    QStringLiteral("contre un bâtiment voisin chauffé à\u00a0:"), 4);
    // The index of this list is the Against_S value, read and written directly by SelectSituation
    // and the change handler.
    cb__AgainstNotHeated_Enveloppe = new QComboBox;
    cb__AgainstNotHeated_Enveloppe->setObjectName(QStringLiteral("cb__AgainstNotHeated_Enveloppe"));
    cb__AgainstNotHeated_Enveloppe->addItems(
        {QStringLiteral("Pièce annexe (b=0.9)"), QStringLiteral("Combles/Toit (b=0.9)"),
         QStringLiteral("Combles/Toit non isolé (b=0.9)"), QStringLiteral("Combles/Toit partiellement isolé (b=0.9)"),
         QStringLiteral("Combles/Toit isolé (b=0.7)"), QStringLiteral("Sous-sol partiellement enterré (b=0.9)"),
         QStringLiteral("Sous-sol entièrement hors terre (b=0.9)"),
         QStringLiteral("Sous-sol entièrement enterré (b=0.8)"),
         QStringLiteral("Serre, jardin d'hiver, véranda (b=0.9)")});
    // Filled with the linkable zones, with no none entry. Index -1 therefore means no zone is
    // chosen.
    cbZone_Adj = new QComboBox;
    cbZone_Adj->setObjectName(QStringLiteral("cbZone_Adj"));
    enTemp_Adj = NewField(QStringLiteral("enTemp_Adj"), 2);
    enTemp_Adj->SetFloatFormat(ffGeneral);
    enb_mean = NewReadOnly(QStringLiteral("enb_mean"), 2);
    against->addWidget(rb__against_0_Enveloppe, 0, 0);
    against->addWidget(rb__against_1_Enveloppe, 1, 0);
    against->addWidget(rb__against_2_Enveloppe, 2, 0);
    against->addWidget(cb__AgainstNotHeated_Enveloppe, 2, 1);
    against->addWidget(rb__against_3_Enveloppe, 3, 0);
    against->addWidget(cbZone_Adj, 3, 1);
    against->addWidget(rb__against_4_Enveloppe, 4, 0);
    against->addWidget(enTemp_Adj, 4, 1);
    against->addWidget(NewLabel(QStringLiteral("laTemp_AdjUnit"), QStringLiteral("[°C]")), 4, 2);
    // Word-wrapped and hidden. UpdateControls shows it only when SituationStateText returns some
    // text.
    laSituationState = NewLabel(QStringLiteral("laSituationState"), QString());
    laSituationState->setWordWrap(true);
    laSituationState->hide();
    against->addWidget(laSituationState, 5, 0, 1, 3);
    against->addWidget(NewLabel(QStringLiteral("la__b_mean"), QStringLiteral("b moyen\u00a0:")), 6, 0);
    against->addWidget(enb_mean, 6, 1);

    // Holds the ground and zone detail pages. Their tabs and tab bar are hidden in FormCreate, and
    // UpdateControls shows the page that suits the situation.
    pcAgainst = new QTabWidget;
    pcAgainst->setObjectName(QStringLiteral("pcAgainst"));
    situation->addWidget(pcAgainst);
    tsAgainstEarth = new QWidget;
    tsAgainstEarth->setObjectName(QStringLiteral("tsAgainstEarth"));
    // Left without a title because the tab bar is never shown.
    pcAgainst->addTab(tsAgainstEarth, QString());
    auto* earth = new QGridLayout(tsAgainstEarth);
    enDepth = NewField(QStringLiteral("enDepth"), 2);
    earth->addWidget(NewLabel(QStringLiteral("la__GroundDepth"), QStringLiteral("Profondeur [m]")), 0, 0);
    earth->addWidget(enDepth, 0, 1);
    la__Perimeter = NewLabel(QStringLiteral("la__Perimeter"), QStringLiteral("Périmètre [m]"));
    enPerimeter = NewField(QStringLiteral("enPerimeter"), 2);
    earth->addWidget(la__Perimeter, 1, 0);
    earth->addWidget(enPerimeter, 1, 1);
    la__Thickness = NewLabel(QStringLiteral("la__Thickness"),
                             QStringLiteral("Epaisseur des murs entourant le plancher (CEN) [m]"));
    enThickness = NewField(QStringLiteral("enThickness"), 2);
    earth->addWidget(la__Thickness, 2, 0);
    earth->addWidget(enThickness, 2, 1);
    la__Floor_adj = NewLabel(QStringLiteral("la__Floor_adj"), QStringLiteral("Elément de plancher au \r\npied du mur (CEN)"));
    // The linkable floors, with a leading none entry, so index 0 unlinks.
    cbFloor_adj = new QComboBox;
    cbFloor_adj->setObjectName(QStringLiteral("cbFloor_adj"));
    earth->addWidget(la__Floor_adj, 3, 0);
    earth->addWidget(cbFloor_adj, 3, 1);
    // Switches which ground dimensions UpdateControls shows.
    ck__GroundCalc = new QCheckBox(QStringLiteral("Calculs selon SIA380/1 (optionnels plus pessimistes)"));
    ck__GroundCalc->setObjectName(QStringLiteral("ck__GroundCalc"));
    earth->addWidget(ck__GroundCalc, 4, 0, 1, 2);
    earth->setRowStretch(5, 1);

    tsAgainstZone = new QWidget;
    tsAgainstZone->setObjectName(QStringLiteral("tsAgainstZone"));
    pcAgainst->addTab(tsAgainstZone, QString());
    auto* zonePage = new QVBoxLayout(tsAgainstZone);
    gb__AirRenewWithZone = new QGroupBox(QStringLiteral("Débit d'air entre zones [m³/(h·m²)]"));
    gb__AirRenewWithZone->setObjectName(QStringLiteral("gb__AirRenewWithZone"));
    zonePage->addWidget(gb__AirRenewWithZone);
    auto* air = new QGridLayout(gb__AirRenewWithZone);
    rb__Air_Change1 = new QRadioButton(QStringLiteral("Fixes"));
    rb__Air_Change1->setObjectName(QStringLiteral("rb__Air_Change1"));
    rb__Air_Change2 = new QRadioButton(QStringLiteral("Variable mensuellement avec la température extérieure"));
    rb__Air_Change2->setObjectName(QStringLiteral("rb__Air_Change2"));
    // Adds a label and a non-negative field to a row of the air grid, named la__key and enkey. The
    // tooltip is set only when the hint is not empty.
    const auto airRow = [&](int row, const QString& key, const QString& text, const QString& hint) {
        QLabel* l = NewLabel(QStringLiteral("la__") + key, text);
        if (!hint.isEmpty())
            l->setToolTip(hint);
        TNumericEdit* e = NewField(QStringLiteral("en") + key, 2, vrPositiveOrNull);
        air->addWidget(l, row, 0);
        air->addWidget(e, row, 1);
        return e;
    };
    air->addWidget(rb__Air_Change1, 0, 0, 1, 2);
    enSAir_Change_Day = airRow(1, QStringLiteral("SAir_Change_Day"), QStringLiteral("Pendant l'utilisation [m³/(h·m²)]"),
                               QStringLiteral("Villa  (0.4)\r\nImmeuble à appartements  (0.6)\r\nFoyer  (0.6)\r\n"
                                              "Bât. administratif  (0.8)\r\nEcole  (0.6)\r\nIndustrie  (0.6)"));
    enSAir_Change_Night = airRow(2, QStringLiteral("SAir_Change_Night"), QStringLiteral("Hors utilisation [m³/(h·m²)]"),
                                 QStringLiteral("Usuellement    0.4"));
    air->addWidget(rb__Air_Change2, 3, 0, 1, 2);
    enSAir_Change_Min = airRow(4, QStringLiteral("SAir_Change_Min"), QStringLiteral("Limite inférieure [m³/(h·m²)]"),
                               QStringLiteral("Minimum admissible pour des raisons d'hygiène 0.3"));
    enSAir_Change_Mean = airRow(5, QStringLiteral("SAir_Change_Mean"), QStringLiteral("Valeur moyenne désirée [m³/(h·m²)]"),
                                QString());
    zonePage->addStretch();
    situation->addStretch();

    // ---- Bindings: the plain control -> property pairs ----
    BindNumeric(enOrientation, QStringLiteral("Orientation"));
    BindNumeric(enIncline, QStringLiteral("Incline"));
    BindNumeric(enArea_B, QStringLiteral("Area_B"));
    BindCheck(ck__B_Radiatif, QStringLiteral("B_Radiatif"));
    BindValue(enEmissivity, QStringLiteral("Emissivity"));
    BindValue(enAbsorption, QStringLiteral("Absorption"));
    BindNumeric(enLength1, QStringLiteral("Length"));
    BindValue(enU_Value_Lin, QStringLiteral("U_Value_Lin"));
    BindCombo(cbType_ThermalBriges, QStringLiteral("Type_ThermalBriges"));
    BindCheck(ckSBEMMetal_Cladding, QStringLiteral("SBEMMETAL_CLADDING"));
    BindNumeric(enCm1, QStringLiteral("Cm"));
    BindNumeric(enCm2, QStringLiteral("Cm2"));
    // Both radios write Air_Change, one with 1 and the other with 2. UpdateControls enables only
    // the fields of the mode stored.
    BindRadio(rb__Air_Change1, QStringLiteral("Air_Change"), 1);
    BindRadio(rb__Air_Change2, QStringLiteral("Air_Change"), 2);
    BindValue(enSAir_Change_Day, QStringLiteral("SAir_Change_Day"));
    BindValue(enSAir_Change_Night, QStringLiteral("SAir_Change_Night"));
    BindValue(enSAir_Change_Min, QStringLiteral("SAir_Change_Min"));
    BindValue(enSAir_Change_Mean, QStringLiteral("SAir_Change_Mean"));
    BindValue(enTemp_Adj, QStringLiteral("Temp_Adj"));
    BindValue(enDepth, QStringLiteral("Depth"));
    BindValue(enPerimeter, QStringLiteral("Perimeter"));
    BindValue(enThickness, QStringLiteral("Thickness"));
    BindCheck(ck__GroundCalc, QStringLiteral("GroundCalc"));
    // Fields with handlers of their own.
    DeclareField(enU_Value1, QStringLiteral("U_Value"), gb__U_Value);
    DeclareField(rg__U_ValueFixed, QStringLiteral("U_Element_calculated"), gb__U_Value);
    DeclareField(rg__U_ValueCalc, QStringLiteral("U_Element_calculated"), gb__U_Value);
    // All five situation buttons map to the one property Against_P.
    for (QRadioButton* r : {rb__against_0_Enveloppe, rb__against_1_Enveloppe, rb__against_2_Enveloppe,
                            rb__against_3_Enveloppe, rb__against_4_Enveloppe})
        DeclareField(r, QStringLiteral("Against_P"), ts__Situation);
    DeclareField(cb__AgainstNotHeated_Enveloppe, QStringLiteral("Against_S"), rb__against_2_Enveloppe);
    DeclareField(enTemp_Adj, QStringLiteral("Temp_Adj"), rb__against_4_Enveloppe);

    // ---- Handlers with logic ----
    connect(enU_Value1, &QLineEdit::textChanged, this, [this] { enU_Value1Change(); });
    connect(rg__U_ValueFixed, &QRadioButton::clicked, this, [this] { rg__U_ValueClick(); });
    connect(rg__U_ValueCalc, &QRadioButton::clicked, this, [this] { rg__U_ValueClick(); });
    for (QRadioButton* r : {rb__against_0_Enveloppe, rb__against_1_Enveloppe, rb__against_2_Enveloppe,
                            rb__against_3_Enveloppe, rb__against_4_Enveloppe})
        connect(r, &QRadioButton::clicked, this, [this, r] { rb__against_EnveloppeClick(r->property("Tag").toInt()); });
    // activated fires only on user choices, not on the setCurrentIndex calls made while loading.
    // Selecting an item in code therefore never relinks the surface.
    connect(cbZone_Adj, &QComboBox::activated, this, [this] { cbZone_AdjChange(); });
    connect(cbFloor_adj, &QComboBox::activated, this, [this] { cbFloor_adjChange(); });
    connect(cb__AgainstNotHeated_Enveloppe, &QComboBox::activated, this,
            [this] { cb__AgainstNotHeated_EnveloppeChange(); });
    connect(bbEditMaterials, &QToolButton::clicked, this, [this] { bbEditMaterialsClick(); });
    connect(buRosevent, &QToolButton::clicked, this, [this] { buRoseventClick(); });
}

// Remembering the pair lets LoadFromElement reload the field, UpdateControls colour it and
// PropertyValueText report it. Each text change writes the value, except while loading or with no
// element.
void TfmEnveloppe::BindValue(TNumericEdit* edit, const QString& key)
{
    m_valueFields.append({edit, key});
    DeclareField(edit, key);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, key] {
        // Stops the writes that LoadFromElement's own SetValue calls would otherwise trigger.
        if (Loading() || !Element())
            return;
        // The property index is looked up from the key on every change, so the loaded element
        // decides which property slot is written.
        SetPropertyValue(Variant(edit->Value()), false, true, true, Element()->PropertyIndex(key));
    });
}

// Hides every tab of pcAgainst, its tab bar and the widget itself, once the base form is built.
// The sub-pages then act as a switcher that UpdateControls shows on demand.
void TfmEnveloppe::FormCreate()
{
    TfmElementContainer::FormCreate();
    for (int i = 0; i < pcAgainst->count(); ++i)
        pcAgainst->setTabVisible(i, false);
    pcAgainst->tabBar()->hide();
    pcAgainst->hide();
    // Opens on the General tab rather than the inventory.
    pcInfo->setCurrentWidget(ts__General);
}

// One palette of eight child kinds, with a caption on two lines and buttons laid out in two
// columns.
void TfmEnveloppe::DefinePalettes()
{
    AddPalette(QStringLiteral("TopToolEnv"), QStringLiteral("Eléments d'enveloppe"), 2,
               {eltElemItemWindow, eltElemItemPartSurf, eltElemItemStoreBox, eltElemItemIsolatedWall,
                eltElemItemWinColl, eltElemItemDoor, eltElemItemThermLin, eltElemItemThermPt},
               2);
}

// Null when the edited element is not a surface, and most handlers stop on that.
TElemEnveloppe* TfmEnveloppe::Surface() const { return dynamic_cast<TElemEnveloppe*>(Element()); }

// Any number outside 0 to 4 gives null, and every caller checks for it.
QRadioButton* TfmEnveloppe::AgainstButton(int tag) const
{
    switch (tag) {
    case 0: return rb__against_0_Enveloppe;
    case 1: return rb__against_1_Enveloppe;
    case 2: return rb__against_2_Enveloppe;
    case 3: return rb__against_3_Enveloppe;
    case 4: return rb__against_4_Enveloppe;
    default: return nullptr;
    }
}

// ---- Loading --------------------------------------------------------------------------

void TfmEnveloppe::LoadFromElement()
{
    // The base load runs first. The surface's own controls follow under a loading scope, so the
    // handlers connected to them write nothing back.
    TfmElementContainer::LoadFromElement();
    TElemEnveloppe* s = Surface();
    if (!s)
        return;
    LoadingScope loading(*this);
    // The derived values group is hidden on models.
    gb__Information->setVisible(!s->IsModel());

    // The zone and floor lists are rebuilt on each load, because what can be linked depends on the
    // project tree as it stands.
    TElementNameList zones;
    s->ListLinkableZones(zones);
    TElementNameList floors;
    s->ListLinkableFloors(floors);
    FillElementCombo(cbZone_Adj, zones, false);
    FillElementCombo(cbFloor_adj, floors, true);
    FitDropDownWidth(cbZone_Adj);
    FitDropDownWidth(cbFloor_adj);
    FitDropDownWidth(cb__AgainstNotHeated_Enveloppe);

    // The situation as it stands: opening the window changes nothing. Against
    // a zone with none that can be listed (or linked to a zone the list does
    // not offer), the state line and the check ask for another choice.
    int a = s->GetAgainst_P();
    cbZone_Adj->setCurrentIndex(-1);
    cbFloor_adj->setCurrentIndex(0);
    // A link is kept only against ground or a zone. In any other situation it is cut. Against
    // ground, a floor missing from the list is cut too. Against a zone, a missing zone keeps the
    // link but leaves the list empty, so the state line asks for a choice.
    if (TElement* link = s->Link()) {
        if (a != agGround && a != agZone) {
            s->SetLink(nullptr);
        } else if (a == agZone) {
            cbZone_Adj->setCurrentIndex(ComboIndexOf(cbZone_Adj, link));
        } else {
            const int index = ComboIndexOf(cbFloor_adj, link);
            if (index >= 0)
                cbFloor_adj->setCurrentIndex(index);
            else
                s->SetLink(nullptr);
        }
    }
    // The repairs above may have reloaded the window: select again.
    SelectSituation();

    // The generic bindings come first, then each BindValue field from its own property.
    LoadBoundControls();
    for (const auto& field : std::as_const(m_valueFields))
        field.first->SetValue(s->GetFloat(s->PropertyIndex(field.second), 0));
    enU_Value1->SetValue(s->GetU_Value());
    // 0 means a fixed U and any other value a calculated one, matching what the U handlers write.
    if (s->GetU_Element_calculated() == 0)
        rg__U_ValueFixed->setChecked(true);
    else
        rg__U_ValueCalc->setChecked(true);
    enRemainingArea->SetValue(s->GetNetArea());
    // Runs while the loading scope is still open.
    UpdateControls();
}

// Sets the radios and the three situation lists from the stored state without writing anything. A
// list that does not apply is cleared to -1, except the floor list, which falls back to its none
// entry.
void TfmEnveloppe::SelectSituation()
{
    TElemEnveloppe* s = Surface();
    if (!s)
        return;
    const int a = s->GetAgainst_P();
    cbZone_Adj->setCurrentIndex(a == agZone && s->Link() ? ComboIndexOf(cbZone_Adj, s->Link()) : -1);
    // Against ground, a floor missing from the list falls back to the none entry: -1 from
    // ComboIndexOf becomes 0 through qMax.
    cbFloor_adj->setCurrentIndex(a == agGround && s->Link() ? qMax(0, ComboIndexOf(cbFloor_adj, s->Link())) : 0);
    // Against_S indexes the unheated list directly.
    cb__AgainstNotHeated_Enveloppe->setCurrentIndex(a == agUnheated ? s->GetAgainst_S() : -1);
    // An unknown situation number leaves the radios as they were.
    if (QRadioButton* r = AgainstButton(a))
        r->setChecked(true);
}

// The lists are rebuilt only when a name or pointer differs, so an unchanged list keeps its
// current item. The selection is then taken again from the surface.
void TfmEnveloppe::RefreshElementLists()
{
    TfmElementContainer::RefreshElementLists();
    TElemEnveloppe* s = Surface();
    if (!s)
        return;
    TElementNameList zones;
    s->ListLinkableZones(zones);
    TElementNameList floors;
    s->ListLinkableFloors(floors);
    if (!SameElementItems(cbZone_Adj, zones, false)) {
        FillElementCombo(cbZone_Adj, zones, false);
        FitDropDownWidth(cbZone_Adj);
    }
    if (!SameElementItems(cbFloor_adj, floors, true)) {
        FillElementCombo(cbFloor_adj, floors, true);
        FitDropDownWidth(cbFloor_adj);
    }
    // A link cut elsewhere (its zone deleted) shows here too.
    SelectSituation();
}

// ---- Dependent controls ------------------------------------------------------------------

void TfmEnveloppe::UpdateControls()
{
    TfmElementContainer::UpdateControls();
    // The type list explains the types as its label does, in the label's language.
    cbType_ThermalBriges->setToolTip(la__Type_ThermalBriges->toolTip());
    TElemEnveloppe* s = Surface();
    if (!s)
        return;
    // Read once, because visibility throughout the rest of this pass depends on it.
    const int f = NormFamily();
    // Each refresh resets the building's results tree before the derived values below are
    // computed.
    if (TCoreServices* core = Core())
        if (TElement* building = core->Building())
            building->ResetResultsTree();

    // These kind tests decide the ground controls: the adjacent floor list is shown only for walls
    // and the thickness only for floors.
    const bool isWall = dynamic_cast<TElemEnvWalls*>(s) != nullptr;
    const bool isFloor = dynamic_cast<TElemEnvFloor*>(s) != nullptr;

    // Situation.
    // A model offers every adjacency its instances can have: each instance
    // against a zone picks its own. Where no zone can be chosen the button is
    // greyed, still checked while the surface stands so, and so is its empty
    // list, as its state line and the check list say.
    const bool zoneChoice = s->CanHaveZone();
    // On a model the zone button stays usable even when no zone can be chosen.
    rb__against_3_Enveloppe->setEnabled(zoneChoice || s->IsModel());
    cb__AgainstNotHeated_Enveloppe->setEnabled(rb__against_2_Enveloppe->isChecked());
    // The zone list is enabled only on an instance that is against a zone and has a zone to
    // choose.
    cbZone_Adj->setEnabled(rb__against_3_Enveloppe->isChecked() && !s->IsModel() && zoneChoice);
    const QString state = SituationStateText(s);
    laSituationState->setText(state);
    laSituationState->setVisible(!state.isEmpty());
    enTemp_Adj->setEnabled(rb__against_4_Enveloppe->isChecked());
    const int a = s->GetAgainst_P();
    // The detail page is shown only against ground or a zone, and never in family 3. Against
    // ground, for example, tsAgainstEarth becomes the current page.
    if ((a == agGround || a == agZone) && f != 3) {
        QWidget* page = a == agGround ? tsAgainstEarth : tsAgainstZone;
        pcAgainst->setCurrentWidget(page);
        // The pages' tabs are hidden, which hides the pages: the page current
        // already (the zone's, once the earth's tab was hidden) is shown here.
        page->show();
        pcAgainst->show();
    } else {
        pcAgainst->hide();
    }

    // Radiative balance.
    enEmissivity->setEnabled(ck__B_Radiatif->isChecked());
    for (QWidget* w : std::as_const(m_emissivityControls))
        w->setVisible(f != 3);
    // Enabled with the radiative balance, and always in family 3, where that check box is hidden.
    enAbsorption->setEnabled(ck__B_Radiatif->isChecked() || f == 3);

    // Ground.
    const bool groundCalc = ck__GroundCalc->isChecked();
    cbFloor_adj->setVisible(!groundCalc && isWall);
    la__Floor_adj->setVisible(!groundCalc && isWall);
    const bool perimeter = (!groundCalc && !isWall) || (groundCalc && isFloor);
    enPerimeter->setVisible(perimeter);
    la__Perimeter->setVisible(perimeter);
    enThickness->setVisible(!groundCalc && isFloor);
    la__Thickness->setVisible(!groundCalc && isFloor);

    // Air between zones.
    const int airMode = s->GetAir_Change();
    enSAir_Change_Day->setEnabled(airMode == 1);
    enSAir_Change_Night->setEnabled(airMode == 1);
    enSAir_Change_Min->setEnabled(airMode == 2);
    enSAir_Change_Mean->setEnabled(airMode == 2);

    // U value and SBEM heat capacities.
    // The fixed U's field is enabled with its refusal (UpdateWarnings).
    const bool fixed = s->GetU_Element_calculated() == 0;
    // The layer editor is reachable only with a calculated U.
    bbEditMaterials->setEnabled(!fixed);
    // Without layers there is no U to show (the surface answers -1).
    const double layerU = s->ComputeLayerU();
    enU_Value1Calc->SetValue(layerU);
    // Kept for UpdateWarnings, so the comfort check uses the layer U as the field holds it. It is
    // taken before the field is cleared, so with no layers it keeps the negative value.
    m_shownLayerU = enU_Value1Calc->Value();
    if (layerU < 0)
        enU_Value1Calc->clear();
    TMaterial* zeroSpecHeat = nullptr;
    const double cm = s->ComputeLayerCm(zeroSpecHeat);
    // Rounded to 2 digits. A negative Cm clears the field, as for the U above.
    enCm1Calc->SetValue(RoundDigits(cm, 2));
    if (cm < 0)
        enCm1Calc->clear();
    // The own Cm values can be typed only with a fixed U in family 3.
    enCm1->setEnabled(fixed && f == 3);
    enCm2->setEnabled(fixed && f == 3);
    for (QWidget* w : std::as_const(m_sbemOnly))
        w->setVisible(f == 3);
    gb__ThermalBridge->setVisible(f != 3);

    // Font colours.
    for (const auto& field : std::as_const(m_valueFields))
        SetFontColor(field.first, PropertyColor(s->PropertyIndex(field.second)));
    SetFontColor(enU_Value1, PropertyColor(TElemEnveloppe::piU_Value));
    SetFontColor(rg__U_ValueFixed, PropertyColor(TElemEnveloppe::piU_Element_calculated));
    SetFontColor(rg__U_ValueCalc, PropertyColor(TElemEnveloppe::piU_Element_calculated));
    for (QRadioButton* r : {rb__against_0_Enveloppe, rb__against_1_Enveloppe, rb__against_2_Enveloppe,
                            rb__against_3_Enveloppe, rb__against_4_Enveloppe})
        SetFontColor(r, PropertyColor(TElemEnveloppe::piAgainst_P));
    SetFontColor(cb__AgainstNotHeated_Enveloppe, PropertyColor(TElemEnveloppe::piAgainst_S));

    UpdateWarnings(f);

    // Orientation, its label and the picker button are hidden on models.
    const bool model = s->IsModel();
    la__Orientation->setVisible(!model);
    enOrientation->setVisible(!model);
    buRosevent->setVisible(!model);

    enRemainingArea->SetValue(s->GetNetArea());
    // An empty reason means b can be formed. Both derived fields carry the same text as their
    // tooltip, so a blank field explains why.
    const QString why = ReductionFactorNotFormedText(s);
    enUxbxarea->setToolTip(why);
    enb_mean->setToolTip(why);
    bool shown = false;
    if (why.isEmpty()) {
        try {
            const double b = s->MeanReductionFactor();
            // Net area times HPerArea times mean b. For example, 12 m² x 0.3 x 0.9 gives 3.24 W/K,
            // rounded to 2 digits.
            enUxbxarea->SetValue(RoundDigits(s->GetNetArea() * s->HPerArea() * b, 2));
            enb_mean->SetValue(RoundDigits(b, 2));
            shown = true;
        } catch (...) {
            // A surface that cannot be computed (no station, a model outside
            // the tree) shows empty derived values.
        }
    }
    // Both fields are cleared when b is not formed or when its computation throws.
    if (!shown) {
        enUxbxarea->clear();
        enb_mean->clear();
    }
}

// Accepts a surface, or a child of one, in which case the parent is taken. The undescribed
// adjacent zone is reported first, then the situation state. The result is empty when b is formed
// or no surface is found.
QString TfmEnveloppe::ReductionFactorNotFormedText(const TElement* e)
{
    auto* s = dynamic_cast<const TElemEnveloppe*>(e);
    if (!s && e)
        s = dynamic_cast<const TElemEnveloppe*>(e->Parent());
    if (!s || s->ReductionFactorFormed())
        return QString();
    // Against an unheated zone not yet described, or against a zone while
    // none is chosen, b means nothing: the state line and the check list say
    // why.
    if (const TElement* undescribed = s->UndescribedAdjacentZone())
        return window_texts::Tr("bZoneNotDescribed",
                                QStringLiteral(u"La zone «\u00a0%1\u00a0» n'est pas encore "
                                               u"décrite\u00a0: b n'est pas calculé."))
            .arg(undescribed->Name());
    return SituationStateText(s);
}

// The text of the state line; an empty result hides it. The cases are tried in order: a model
// against a zone, a link lost on load, a link waiting in the trash, and a zone situation without a
// zone.
QString TfmEnveloppe::SituationStateText(const TElemEnveloppe* s)
{
    if (!s)
        return QString();
    const int a = s->GetAgainst_P();
    // On a model only the zone situation produces text, which says that each instance picks its
    // own zone.
    if (s->IsModel())
        return a == agZone ? Tr("EnvStateModelZone", QStringLiteral(u"Chaque élément de ce modèle choisit sa zone "
                                                                    u"dans sa propre fenêtre."))
                           : QString();
    // A link lost (exterior, or against the zone its model gives): the check's words.
    if (s->LinkLostOnLoad())
        return s->UnresolvedLinkName().isEmpty()
                   ? Tr("EnvStateNoneChosen", QStringLiteral(u"Aucun élément adjacent n'est choisi\u00A0: le calcul attend "
                                                             u"que la situation soit choisie ici."))
                   : Tr("EnvStateLost", QStringLiteral(u"L'élément adjacent «\u00A0%1\u00A0» est introuvable\u00A0: le "
                                                       u"calcul attend que la situation soit choisie ici."))
                         .arg(s->UnresolvedLinkName());
    if (!s->Link()) {
        // With no link but an element waiting in the trash, the text covers only two cases: a zone
        // while the surface stands against the exterior, and a floor while it stands against
        // ground.
        if (TElement* waits = s->LinkToRestore()) {
            if (TElemZone::ClassIsOfKind(&waits->ElementClass(), eltElemZone) && a == agExterior)
                return Tr("EnvStateWaitsZone", QStringLiteral(u"Contre l'extérieur jusqu'à ce que «\u00A0%1\u00A0» "
                                                              u"soit récupéré de la corbeille."))
                    .arg(waits->Name());
            if (TElemZone::ClassIsOfKind(&waits->ElementClass(), eltElemEnvFloor) && a == agGround)
                return Tr("EnvStateWaitsFloor", QStringLiteral(u"Contre terre\u00A0; le plancher «\u00A0%1\u00A0» est à "
                                                               u"la corbeille, la paroi y sera liée à sa récupération."))
                    .arg(waits->Name());
        }
        // Tested before the plain zone case, so a surface with nothing to choose is told to change
        // its situation rather than to pick from an empty list.
        if (a == agZone && !s->CanHaveZone())
            return Tr("EnvStateNoZoneToChoose", QStringLiteral(u"Contre zone, mais aucune zone ne peut être choisie "
                                                               u"pour cet élément\u00A0: le calcul attend que vous "
                                                               u"choisissiez une autre situation."));
        if (a == agZone)
            return Tr("EnvStateNoZone", QStringLiteral(u"Contre zone, aucune zone choisie\u00A0: le calcul attend que "
                                                       u"vous la choisissiez dans la liste."));
    }
    return QString();
}

// Returns true without asking for non-models, for an unchanged situation, or when no instance
// would lose a link or wait for a zone. Otherwise it returns the user's answer.
bool TfmEnveloppe::ConfirmModelAdjacency(int against)
{
    TElemEnveloppe* s = Surface();
    if (!s || !s->IsModel() || against == s->GetAgainst_P())
        return true;
    const auto cut = s->LinksCutByAdjacency(against);
    const auto waiting = s->InstancesLeftWaiting(against);
    if (cut.isEmpty() && waiting.isEmpty())
        return true;
    // Joins lines into a bullet list. For example, two lines give "• a", a newline, then "• b".
    const auto bullets = [](const QStringList& lines) {
        return QStringLiteral(u"• ") + lines.join(QStringLiteral(u"\n• "));
    };
    QStringList cutLines;
    // Each cut instance is listed with its zone-qualified name and the name of the element it
    // loses.
    const QString pattern = Tr("OwnValueLine", QStringLiteral(u"%1\u00A0: %2"));
    for (const auto& entry : cut)
        cutLines.append(pattern.arg(TElemZone::NameWithZone(entry.first), entry.second->Name()));
    QStringList waitingLines;
    for (TElemEnveloppe* w : waiting)
        waitingLines.append(TElemZone::NameWithZone(w));
    QString text;
    // One of three texts is chosen by which list is empty, so no empty bullet section is ever
    // shown.
    if (waiting.isEmpty())
        text = Tr("ModelAdjacencyUnlinks",
                  QStringLiteral(u"Ces éléments suivent la situation du modèle «\u00A0%1\u00A0» et "
                                 u"perdront leur élément adjacent\u00A0:\n%2\n\nChanger la situation "
                                 u"du modèle\u00A0?"))
                   .arg(s->Name(), bullets(cutLines));
    else if (cut.isEmpty())
        text = Tr("ModelAdjacencyWaits",
                  QStringLiteral(u"Ces éléments suivent la situation du modèle «\u00A0%1\u00A0» et "
                                 u"attendront le choix de leur zone adjacente\u00A0; le calcul attend "
                                 u"jusque-là\u00A0:\n%2\n\nChanger la situation du modèle\u00A0?"))
                   .arg(s->Name(), bullets(waitingLines));
    else
        text = Tr("ModelAdjacencyUnlinksWaits",
                  QStringLiteral(u"Ces éléments suivent la situation du modèle «\u00A0%1\u00A0» et "
                                 u"perdront leur élément adjacent\u00A0:\n%2\n\nCes éléments attendront "
                                 u"le choix de leur zone adjacente\u00A0; le calcul attend jusque-là\u00A0:"
                                 u"\n%3\n\nChanger la situation du modèle\u00A0?"))
                   .arg(s->Name(), bullets(cutLines), bullets(waitingLines));
    // Translated texts may carry CRLF line ends, which are reduced to LF before the question is
    // asked.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return AskModelQuestion(this, text);
}

// Cleans the neighbour radio's caption for a value line by dropping mnemonic ampersands,
// surrounding spaces and trailing colons. For example, "contre un bâtiment voisin chauffé à :"
// becomes "contre un bâtiment voisin chauffé à".
QString TfmEnveloppe::NeighbourCaption() const
{
    QString text = rb__against_4_Enveloppe->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// Adds the unit label found by object name, giving "18 [°C]" for example. Without that label it
// gives just the number.
QString TfmEnveloppe::TemperatureText() const
{
    const auto* unit = findChild<QLabel*>(QStringLiteral("laTemp_AdjUnit"));
    return unit ? enTemp_Adj->text() + QLatin1Char(' ') + unit->text() : enTemp_Adj->text();
}

// Gives a property's value in the window's own wording. Special cases come first, then the
// BindValue fields, and the base editor handles the rest.
QString TfmEnveloppe::PropertyValueText(int property) const
{
    TElemEnveloppe* s = Surface();
    if (!s)
        return QString();
    switch (property) {
    case TElemEnveloppe::piAgainst_P: {
        // The neighbour's temperature stands on the button's line, as in the
        // window.
        if (s->GetAgainst_P() == agNeighbour)
            return Tr("OwnValueLine", QStringLiteral(u"%1\u00A0: %2")).arg(NeighbourCaption(), TemperatureText());
        QRadioButton* r = AgainstButton(s->GetAgainst_P());
        QString text = r ? r->text() : s->ValueToText(property);
        // A linked zone or floor is named in parentheses, giving "contre zone (Zone 2)" for
        // example.
        if (s->Link())
            text += QStringLiteral(" (") + s->Link()->Name() + QLatin1Char(')');
        return text;
    }
    case TElemEnveloppe::piTemp_Adj:
        // Said once: on the situation's line when that is listed too; on a
        // line of its own under its caption, which gives the unit.
        return !s->Cell(TElemEnveloppe::piAgainst_P).Inherited && s->GetAgainst_P() == agNeighbour
                   ? QString()
                   : enTemp_Adj->text();
    case TElemEnveloppe::piAgainst_S:
        // The list shows the kind of unheated space only against one.
        return s->GetAgainst_P() == agUnheated ? cb__AgainstNotHeated_Enveloppe->currentText() : QString();
    case TElemEnveloppe::piU_Value: return enU_Value1->text();
    case TElemEnveloppe::piU_Element_calculated:
        return (s->GetU_Element_calculated() == 0 ? rg__U_ValueFixed : rg__U_ValueCalc)->text();
    default: break;
    }
    // Any other BindValue property gives its field's text.
    for (const auto& field : m_valueFields)
        if (s->PropertyIndex(field.second) == property)
            return field.first->text();
    return TfmElement::PropertyValueText(property);
}

// Hides both icons, then shows at most one. A refused fixed U ends the method. Otherwise the
// comfort limit applies when ComfortHintsApply says so, and the Italian limit in family 2.
void TfmEnveloppe::UpdateWarnings(int f)
{
    TElemEnveloppe* s = Surface();
    im__SIA180->hide();
    imUNICheck->hide();
    // A fixed U no building has is refused by the check: the field's mark
    // and the line under it say so, not a remark on comfort.
    if (ShowFigureRefusal(enU_Value1, s->GetU_Value(), s->GetU_Element_calculated() == 0, laU_ValueRefusal,
                          im__SIA180))
        return;
    im__SIA180->setToolTip(window_texts::KeyText("SIA180_hint",
                                                 QStringLiteral(u"U trop grand\u00a0: confort non garanti selon SIA 180")));
    if (ComfortHintsApply(f)) {
        // With layers the U compared is the layer U as shown, otherwise the fixed U.
        const double u = s->GetU_Element_calculated() != 0 ? m_shownLayerU : s->GetU_Value();
        const double area = s->GetNetArea();
        // The thermal bridge is spread over the net area. For example, U 0.35, area 20, Psi 0.1
        // and length 10 give (7 + 1) / 20 = 0.40, just under 0.401 against the exterior, so no
        // icon. A zero area gives 0.
        const double meanU = area > 0 ? (u * area + s->GetU_Value_Lin() * s->GetLength()) / area : 0;
        const bool roof = dynamic_cast<TElemEnvRoof*>(s) != nullptr;
        double limit = -1;
        // Limits: 0.401 against the exterior; against ground, 0.601 deeper than 2 m, else 0.401;
        // against unheated space, 0.501 for roofs, else 0.601. Other situations keep -1 and show
        // no icon.
        switch (s->GetAgainst_P()) {
        case agExterior: limit = 0.401; break;
        case agGround: limit = s->GetDepth() > 2 ? 0.601 : 0.401; break;
        case agUnheated: limit = roof ? 0.501 : 0.601; break;
        default: break;
        }
        im__SIA180->setVisible(limit > 0 && meanU > limit);
    } else if (f == 2) {
        double limit = -1;
        // A limit computation that throws counts as no limit, so the icon stays hidden.
        try {
            limit = s->ItalianULimit();
        } catch (...) {
            limit = -1;
        }
        if (limit != -1) {
            // The check compares U with the surface's own thermal bridges, not
            // the U shown above: the hint names the one compared.
            const QString french = QStringLiteral("Valeur limite dépassée\u00a0! U avec les ponts thermiques propres "
                                                  "de l'élément\u00a0: %1 W/(m²·K), limite\u00a0: %2 W/(m²·K)");
            // Translated by the core when one exists, otherwise the French text is used.
            const QString text = Core() ? Core()->Translate(QStringLiteral("CheckLimiteItalieU"), french) : french;
            // The numbers are formatted in the default locale with two decimals.
            const QLocale locale;
            imUNICheck->setToolTip(text.arg(locale.toString(s->HPerArea(), 'f', 2),
                                            locale.toString(limit, 'f', 2)));
            imUNICheck->show();
        }
    }
}

// ---- U value -------------------------------------------------------------------------------

void TfmEnveloppe::enU_Value1Change()
{
    // Writes the fixed U, then the fixed or calculated flag from the radios, and refreshes.
    // Nothing is written while loading.
    TElemEnveloppe* s = Surface();
    if (Loading() || !s)
        return;
    s->SetU_Value(enU_Value1->asFloat(), false, true, true);
    s->SetU_Element_calculated(rg__U_ValueFixed->isChecked() ? 0 : 1, false, true, true);
    UpdateControls();
}

void TfmEnveloppe::rg__U_ValueClick()
{
    // The same two writes as the field handler, but with the flag first. Switching to fixed
    // therefore also stores the U currently in the field.
    TElemEnveloppe* s = Surface();
    if (Loading() || !s)
        return;
    s->SetU_Element_calculated(rg__U_ValueFixed->isChecked() ? 0 : 1, false, true, true);
    s->SetU_Value(enU_Value1->asFloat(), false, true, true);
    UpdateControls();
}

void TfmEnveloppe::bbEditMaterialsClick()
{
    TElemEnveloppe* s = Surface();
    if (Loading() || !s)
        return;
    // Hands the layer editor the surface's material data, kind and situation. Only on acceptance
    // are the layers, U, flag and ventilated-wall value stored.
    TMaterialEditInfo info;
    s->GetMaterialEditInfo(info);
    int ventilated = s->GetVentilatedWall();
    if (EditWallLayers(s->Name(), 0, static_cast<unsigned char>(s->SurfaceKind()), info, ventilated,
                       s->GetAgainst_P())) {
        s->SetMaterialEditInfo(info);
        s->SetU_Value(enU_Value1->asFloat(), false, true, true);
        s->SetU_Element_calculated(rg__U_ValueFixed->isChecked() ? 0 : 1, false, true, true);
        s->SetVentilatedWall(ventilated, false, true, true);
    }
    // The edit info is released on both paths, accepted or not, before the refresh.
    ClearMaterialEditInfo(info);
    UpdateControls();
}

void TfmEnveloppe::buRoseventClick()
{
    TElemEnveloppe* s = Surface();
    if (!s || !Picker())
        return;
    double chosen = 0;
    // The orientation is rounded to whole degrees for the picker, so 137.6 becomes 138. The answer
    // goes into the field only when the picker reports success, and the field's own binding then
    // stores it.
    const int current = static_cast<int>(std::nearbyint(enOrientation->Value()));
    if (Picker()(current, chosen))
        enOrientation->SetValue(chosen);
}

// ---- Situation -------------------------------------------------------------------------------

void TfmEnveloppe::rb__against_EnveloppeClick(int tag)
{
    TElemEnveloppe* s = Surface();
    if (Loading() || !s)
        return;
    // When the model question is declined, the radios are restored from the surface. This runs
    // under a loading scope, so restoring the selection writes nothing.
    if (!ConfirmModelAdjacency(tag)) {
        LoadingScope loading(*this);
        SelectSituation();
        UpdateControls();
        return;
    }
    // A new situation resets Against_S to 0 and cuts any link. The unheated list starts at its
    // first entry, and the zone list is left empty.
    if (tag != s->GetAgainst_P()) {
        // The user's choice: the link a trash cut is no longer the surface's.
        s->ForgetLinkToRestore();
        s->SetAgainst_P(tag, false, true, true);
        s->SetAgainst_S(0, false, true, true);
        LoadingScope loading(*this);
        if (tag != agGround && tag != agZone) {
            if (s->Link())
                s->SetLink(nullptr);
        } else if (tag == agZone) {
            // The user picks the zone: none is chosen for them.
            cbFloor_adj->setCurrentIndex(-1);
            cbZone_Adj->setCurrentIndex(-1);
            if (s->Link())
                s->SetLink(nullptr);
        } else {
            cbFloor_adj->setCurrentIndex(0);
            cbZone_Adj->setCurrentIndex(-1);
            if (s->Link())
                s->SetLink(nullptr);
        }
        cb__AgainstNotHeated_Enveloppe->setCurrentIndex(tag == agUnheated ? 0 : -1);
    } else {
        // The situation shown is chosen as it stands.
        s->AdjacencyChosen();
    }
    UpdateControls();
    // The other open editors are refreshed so their situation and lists match this change.
    UpdateAllElementEditors();
}

void TfmEnveloppe::cbZone_AdjChange()
{
    // Choosing a zone first switches the situation to zone if needed, resetting Against_S, and
    // then links the chosen zone.
    TElemEnveloppe* s = Surface();
    if (Loading() || !s)
        return;
    // Against a zone already (its own or its model's), only the zone changes.
    if (s->GetAgainst_P() != agZone) {
        s->SetAgainst_P(agZone, false, true, true);
        s->SetAgainst_S(0, false, true, true);
    }
    ChooseLink(ComboElement(cbZone_Adj, cbZone_Adj->currentIndex()));
    UpdateControls();
}

void TfmEnveloppe::cbFloor_adjChange()
{
    // The same steps for ground. The none entry gives a null element, which unlinks the floor.
    TElemEnveloppe* s = Surface();
    if (Loading() || !s)
        return;
    if (s->GetAgainst_P() != agGround) {
        s->SetAgainst_P(agGround, false, true, true);
        s->SetAgainst_S(0, false, true, true);
    }
    ChooseLink(ComboElement(cbFloor_adj, cbFloor_adj->currentIndex()));
    UpdateControls();
}

void TfmEnveloppe::ChooseLink(TElement* target)
{
    TElemEnveloppe* s = Surface();
    // Returns early when the link is unchanged, so choosing the current element again does not
    // mark the project changed.
    if (!s || s->Link() == target)
        return;
    s->SetLink(target);
    // The link is the user's choice, as any value of the window: the project
    // is changed, and the tree, the tabs and the check list follow at once.
    s->Changed();
}

void TfmEnveloppe::cb__AgainstNotHeated_EnveloppeChange()
{
    // After the model question, this sets the situation to unheated and Against_S to the chosen
    // index. As with a radio choice, the link waiting in the trash is forgotten.
    TElemEnveloppe* s = Surface();
    if (Loading() || !s)
        return;
    if (!ConfirmModelAdjacency(agUnheated)) {
        LoadingScope loading(*this);
        SelectSituation();
        UpdateControls();
        return;
    }
    s->ForgetLinkToRestore();
    s->SetAgainst_P(agUnheated, false, true, true);
    s->SetAgainst_S(cb__AgainstNotHeated_Enveloppe->currentIndex(), false, true, true);
    UpdateControls();
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterEnvelopeEditors()
{
    // Registers factories by editor class name, and each call of a factory builds a new editor.
    TfmElement::RegisterEditorClass(QStringLiteral("TfmEnveloppe"), [] { return new TfmEnveloppe; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemThermLin"), [] { return new TfmItemThermLin; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemThermPt"), [] { return new TfmItemThermPt; });
}
