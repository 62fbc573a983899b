// The editor of a window.
#include "ufmItemWindow.h"
#include "ufmEnveloppe.h"

#include "uHVDragObject.h"

#include "uNumericEdit.h"
#include "ufmGlazingCombo.h"
#include "ufmGlazings.h"
#include "ufmItemWinColl.h"
#include "ufmSearchGlazing.h"
#include "ufmSysHVAC.h"
#include "ufrShadow.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "sbem/uSBEMLists.h"
#include "shell/udmHelvora.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"
#include "model/ui/uGuiTranslater.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Registers factories for the two window editors under their class names and makes
// TfmSearchGlazing::Execute the glazing list's select handler, passing on the list, the current
// glazing and the type mask.
void RegisterWindowEditors()
{
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemWindow"), [] { return new TfmItemWindow; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemWinColl"), [] { return new TfmItemWinColl; });
    TGlazingList::SetSelectHandler([](TGlazingList& list, TGlazing* current, int typeMask) {
        return TfmSearchGlazing::Execute(list, current, typeMask);
    });
}

using window_texts::Tr;

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}


// A mark with a warning hint, hidden until a limit is exceeded.
QLabel* NewMark(QWidget* parent, const char* name)
{
    // The mark is a bold red exclamation sign; UpdateControls sets its hint and shows it only when
    // its check fires.
    auto* l = NewLabel(parent, name, QStringLiteral("!"));
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    l->hide();
    return l;
}

// Formats a limit for a hint: it is rounded by RoundDigits to 3 and printed in QString::number's
// default format.
QString LimitText(double v) { return QString::number(RoundDigits(v, 3)); }

} // namespace

// Frame fraction of a spacer preset: types 1, 2 and 3 give 0.25, 0.30 and 0.35, and any other
// type, the own values, gives 0. UpdateControls shows it times 100, so type 2 shows 30.
double TfmItemWindow::PresetFrameFraction(int type)
{
    switch (type) {
    case 1: return 0.25;
    case 2: return 0.30;
    case 3: return 0.35;
    default: return 0;
    }
}

// Spacer length per square metre of one window for presets 1 to 3, and 0 for other types; e.g.
// type 3 with Area_B 1.5 shows 9 m. The spacer pictures' hints use the same factors.
double TfmItemWindow::PresetLengthFactor(int type)
{
    switch (type) {
    case 1: return 2.5;
    case 2: return 4;
    case 3: return 6;
    default: return 0;
    }
}

TfmItemWindow::TfmItemWindow(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmItemWindow"));
    const TShadowPages pages = AddShadowPages(this, ClientLayout());
    pcInfo = pages.pcInfo;
    ts__General = pages.ts__General;
    ts__Shadow = pages.ts__Shadow;
    fr__Shadow = pages.fr__Shadow;

    // The print button goes first in paBot's row when that layout is a box layout; otherwise it is
    // created but placed in no layout.
    bb__Print = new QPushButton(QStringLiteral("&Imprimer"), paBot);
    bb__Print->setObjectName(QStringLiteral("bb__Print"));
    if (auto* row = qobject_cast<QBoxLayout*>(paBot->layout()))
        row->insertWidget(0, bb__Print);
    connect(bb__Print, &QPushButton::clicked, this, [this] { bb__PrintClick(); });

    QWidget* p = ts__General;
    auto* grid = new QGridLayout(p);
    // r counts the grid rows; each filled row advances it, so a section can be added or moved
    // without renumbering the others.
    int r = 0;

    // Glazing: a name reads whole in the list, which stands under its
    // caption across the page.
    grid->addWidget(NewLabel(p, "la__Glz_Type", QStringLiteral("Type de vitrage\u00a0:")), r++, 0, 1, 4);
    auto* glzRow = new QHBoxLayout;
    lcGlz_Type = new TGlazingCombo(gtWindow, p);
    lcGlz_Type->setObjectName(QStringLiteral("lcGlz_Type"));
    bbSearchGlz = new QPushButton(QStringLiteral("..."), p);
    bbSearchGlz->setObjectName(QStringLiteral("bbSearchGlz"));
    bbShowGlazing = new QPushButton(QStringLiteral("+"), p);
    bbShowGlazing->setObjectName(QStringLiteral("bbShowGlazing"));
    glzRow->addWidget(lcGlz_Type, 1);
    glzRow->addWidget(bbSearchGlz);
    glzRow->addWidget(bbShowGlazing);
    grid->addLayout(glzRow, r++, 0, 1, 4);
    connect(lcGlz_Type, &TGlazingCombo::glazingChosen, this, [this](TGlazing* g) { lcGlz_TypeChange(g); });
    connect(bbSearchGlz, &QPushButton::clicked, lcGlz_Type, &TGlazingCombo::Search);
    connect(bbShowGlazing, &QPushButton::clicked, lcGlz_Type, &TGlazingCombo::ShowLibrary);

    // Area, count, frame and curtain.
    // The area is that of one window; the number multiplies it.
    grid->addWidget(NewLabel(p, "la__AreaPerElement", QStringLiteral("Surface d'un élément [m²]")), r, 0);
    enArea_B = NewNumericField(p, "enArea_B", 2);
    grid->addWidget(enArea_B, r++, 1);
    auto* laNb = NewLabel(p, "la__NbObjects", QStringLiteral("Nb d'éléments (min 1)\u00a0:"));
    laNb->setToolTip(QStringLiteral("Dans les calculs la surface et la longueur de fenêtre introduite sont "
                                    "multipliés par cette valeur"));
    grid->addWidget(laNb, r, 0);
    // The number of windows is an integer from 1 to 1e9 and starts at 1 until an element is
    // loaded.
    enNbObjects = NewNumericField(p, "enNbObjects", 0, 1, vrPositive);
    enNbObjects->SetValueType(vtInteger);
    enNbObjects->SetMinValue(1);
    enNbObjects->SetMaxValue(1e9);
    enNbObjects->SetValue(1);
    grid->addWidget(enNbObjects, r++, 1);
    la__TotalArea = NewLabel(p, "la__TotalArea", QStringLiteral("Surface totale [m²]"));
    // The total area is a computed field, filled from GetTotalArea in UpdateControls.
    enTotalArea = NewNumericField(p, "enTotalArea", 2, 1, vrAll, 0, true);
    grid->addWidget(la__TotalArea, r, 0);
    grid->addWidget(enTotalArea, r++, 1);
    grid->addWidget(NewLabel(p, "la__Frm_Fraction", QStringLiteral("Fraction de cadre [%]")), r, 0);
    enFrm_Fraction = NewNumericField(p, "enFrm_Fraction", 1, 100);
    enFrm_Fraction->SetMaxValue(100);
    // laFrm_Fraction shares the row with the frame edit; UpdateControls shows one or the other,
    // and the label then holds the preset fraction.
    laFrm_Fraction = NewLabel(p, "laFrm_Fraction", QString());
    grid->addWidget(enFrm_Fraction, r, 1);
    grid->addWidget(laFrm_Fraction, r++, 2);
    grid->addWidget(NewLabel(p, "la__Frm_U_Value", QStringLiteral("Coeff. U cadre [W/(m²·K)]")), r, 0);
    enFrm_U_Value = NewNumericField(p, "enFrm_U_Value", 2);
    grid->addWidget(enFrm_U_Value, r++, 1);
    la__Crtn_Fraction = NewLabel(p, "la__Crtn_Fraction", QStringLiteral("Facteur de voilage [%]"));
    grid->addWidget(la__Crtn_Fraction, r, 0);
    enCrtn_Fraction = NewNumericField(p, "enCrtn_Fraction", 1, 100);
    enCrtn_Fraction->SetMaxValue(100);
    grid->addWidget(enCrtn_Fraction, r++, 1);

    // Spacer.
    gb__ThermalBridgeWindow = new QGroupBox(QStringLiteral("Intercalaire du vitrage"), p);
    gb__ThermalBridgeWindow->setObjectName(QStringLiteral("gb__ThermalBridgeWindow"));
    auto* sp = new QGridLayout(gb__ThermalBridgeWindow);
    rbInt1 = new QRadioButton(gb__ThermalBridgeWindow);
    rbInt2 = new QRadioButton(gb__ThermalBridgeWindow);
    rbInt3 = new QRadioButton(gb__ThermalBridgeWindow);
    rbInt4 = new QRadioButton(gb__ThermalBridgeWindow);
    // Index i stands for spacer type i: 0 is the own values, named by text, and 1 to 3 are presets
    // named by the pictures spacer-1 to spacer-3, with hints built from PresetLengthFactor, e.g.
    // Longueur 4 x Surface for i = 2.
    const char* rbNames[] = {"rbInt1", "rbInt2", "rbInt3", "rbInt4"};
    const char* imNames[] = {nullptr, "la__Interc1", "la__Interc2", "la__Interc3"};
    QRadioButton* rbs[] = {rbInt1, rbInt2, rbInt3, rbInt4};
    for (int i = 0; i < 4; ++i) {
        rbs[i]->setObjectName(QLatin1String(rbNames[i]));
        sp->addWidget(rbs[i], 0, i * 2);
        // Each choice is named beside it: the own values by words, the
        // presets by their pictures.
        QLabel* name = nullptr;
        if (imNames[i]) {
            name = NewLabel(gb__ThermalBridgeWindow, imNames[i], QString());
            name->setPixmap(EditorPicture(QStringLiteral("spacer-%1").arg(i)).pixmap(28, 28));
            name->setToolTip(QStringLiteral("Longueur %1 x Surface").arg(PresetLengthFactor(i)));
        } else {
            name = NewLabel(gb__ThermalBridgeWindow, "la__SpacerOwnValues", QStringLiteral("Valeurs propres"));
        }
        name->setBuddy(rbs[i]);
        sp->addWidget(name, 0, i * 2 + 1);
        // All four radios call rbInt1Click, which works out the type from whichever radio is
        // checked.
        connect(rbs[i], &QRadioButton::clicked, this, [this] { rbInt1Click(); });
    }
    auto* laLen = NewLabel(gb__ThermalBridgeWindow, "la__Length1", QStringLiteral("Longueur [m]"));
    laLen->setToolTip(QStringLiteral("Estimation 5 x surface fenêtre"));
    sp->addWidget(laLen, 1, 0, 1, 2);
    enLength1 = NewNumericField(gb__ThermalBridgeWindow, "enLength1", 2);
    // laLength1 is the preset counterpart of enLength1 and is shown in its place for types 1 to 3.
    laLength1 = NewLabel(gb__ThermalBridgeWindow, "laLength1", QString());
    sp->addWidget(enLength1, 1, 2, 1, 2);
    sp->addWidget(laLength1, 1, 4, 1, 2);
    auto* laLin = NewLabel(gb__ThermalBridgeWindow, "la__U_Value_LinPsi",
                           QStringLiteral("<html>Coeff. linéique &Psi; [W/(m·K)]</html>"));
    laLin->setTextFormat(Qt::RichText);   // the dictionary holds the Greek letter as an entity
    sp->addWidget(laLin, 2, 0, 1, 2);
    enU_Value_Lin = NewNumericField(gb__ThermalBridgeWindow, "enU_Value_Lin", 3);
    sp->addWidget(enU_Value_Lin, 2, 2, 1, 2);
    grid->addWidget(gb__ThermalBridgeWindow, r++, 0, 1, 4);

    // Results and marks.
    la__coeff_k_globalWin = NewLabel(p, "la__coeff_k_globalWin", QStringLiteral("Coef U global de la fenêtre [W/(m²·K)]"));
    encoeff_k_global = NewNumericField(p, "encoeff_k_global", 2, 1, vrAll, 0, true);
    // The three marks sit in a row beside the global U, all hidden until UpdateControls runs its
    // limit checks.
    imSIA180 = NewMark(p, "imSIA180");
    imUNICheck = NewMark(p, "imUNICheck");
    imUNICheckGLZ = NewMark(p, "imUNICheckGLZ");
    grid->addWidget(la__coeff_k_globalWin, r, 0);
    grid->addWidget(encoeff_k_global, r, 1);
    auto* marks = new QHBoxLayout;
    marks->addWidget(imSIA180);
    marks->addWidget(imUNICheck);
    marks->addWidget(imUNICheckGLZ);
    marks->addStretch();
    grid->addLayout(marks, r++, 2);
    la_Uxbxarea = NewLabel(p, "la__UxbxareaPerElement", QStringLiteral("Coeff. U x b x surface d'un élément [W/K]"));
    enUxbxarea = NewNumericField(p, "enUxbxarea", 2, 1, vrAll, 0, true);
    grid->addWidget(la_Uxbxarea, r, 0);
    grid->addWidget(enUxbxarea, r++, 1);
    la_UxbxareaTotal = NewLabel(p, "la__UxbxareaTotal", QStringLiteral("Coeff. U x b x surface totale [W/K]"));
    enUxbxareaTotal = NewNumericField(p, "enUxbxareaTotal", 2, 1, vrAll, 0, true);
    grid->addWidget(la_UxbxareaTotal, r, 0);
    grid->addWidget(enUxbxareaTotal, r++, 1);

    // Heating element.
    ck__Heating_Elem = new QCheckBox(QStringLiteral("&Element chauffant"), p);
    ck__Heating_Elem->setObjectName(QStringLiteral("ck__Heating_Elem"));
    ck__Heating_Elem->setToolTip(QStringLiteral("Une fenêtre est considérée comme 'chauffante' lorsqu'un\r\n"
                                                "élément chauffant est placé le long de la fenêtre"));
    grid->addWidget(ck__Heating_Elem, r++, 0, 1, 2);
    // The heating-element fields sit on one panel so they can be hidden together; the check box
    // only enables or disables them.
    paHeating_Elem = new QWidget(p);
    paHeating_Elem->setObjectName(QStringLiteral("paHeating_Elem"));
    auto* he = new QGridLayout(paHeating_Elem);
    la__U_Value_ElemInt = NewLabel(paHeating_Elem, "la__U_Value_ElemInt",
                                   QStringLiteral("Transmission de chaleur de l'élément à l'intérieur (CEN) [W/(m²·K)]"));
    la__U_Value_ElemInt->setToolTip(QStringLiteral("Qui correspond à 1/Ri"));
    enU_Value_ElemInt = NewNumericField(paHeating_Elem, "enU_Value_ElemInt", 2);
    la__ElemHtg_RelPWr = NewLabel(paHeating_Elem, "la__ElemHtg_RelPWr", QStringLiteral("Gradient de puissance (CEN) [W/K]"));
    la__ElemHtg_RelPWr->setToolTip(
        QStringLiteral("coefficient de déperditions de la pièce chauffée [W/K] compensée par l'élément chauffant"));
    enElemHtg_RelPWr = NewNumericField(paHeating_Elem, "enElemHtg_RelPWr", 2);
    la__Heat_Max_Temp = NewLabel(paHeating_Elem, "la__Heat_Max_Temp",
                                 QStringLiteral("Température de départ maximale [°C]"));
    enHeat_Max_Temp = NewNumericField(paHeating_Elem, "enHeat_Max_Temp", 1, 1, vrAll);
    he->addWidget(la__U_Value_ElemInt, 0, 0);
    he->addWidget(enU_Value_ElemInt, 0, 1);
    he->addWidget(la__ElemHtg_RelPWr, 1, 0);
    he->addWidget(enElemHtg_RelPWr, 1, 1);
    he->addWidget(la__Heat_Max_Temp, 2, 0);
    he->addWidget(enHeat_Max_Temp, 2, 1);
    grid->addWidget(paHeating_Elem, r++, 0, 1, 4);

    // Italian method.
    la__UNIPermSerr = NewLabel(p, "la__UNIPermSerr", QStringLiteral("Permeabilita serrature"));
    cb__UNIPermSerr = new QComboBox(p);
    cb__UNIPermSerr->setObjectName(QStringLiteral("cb__UNIPermSerr"));
    const QString perm[] = {QStringLiteral("Non classificato\t"), QStringLiteral("Bassa permeabilità\t"),
                            QStringLiteral("Media permeabilità\t"), QStringLiteral("Alta permeabilità\t")};
    // The four permeability classes carry the values 1 to 4 as item data.
    for (int i = 0; i < 4; ++i)
        cb__UNIPermSerr->addItem(perm[i], i + 1);
    grid->addWidget(la__UNIPermSerr, r, 0);
    grid->addWidget(cb__UNIPermSerr, r++, 1);

    // SBEM method.
    la__SBEMWindShadSys = NewLabel(p, "la__SBEMWindShadSys", QStringLiteral("Shading system"));
    cbSBEMWindShadSys = new QComboBox(p);
    cbSBEMWindShadSys->setObjectName(QStringLiteral("cbSBEMWindShadSys"));
    grid->addWidget(la__SBEMWindShadSys, r, 0);
    grid->addWidget(cbSBEMWindShadSys, r++, 1);
    ck__SBEMDisplayWindow = new QCheckBox(QStringLiteral("Display window"), p);
    ck__SBEMDisplayWindow->setObjectName(QStringLiteral("ck__SBEMDisplayWindow"));
    grid->addWidget(ck__SBEMDisplayWindow, r++, 0, 1, 2);
    la__SBEMWindowRatio = NewLabel(p, "la__SBEMWindowRatio", QStringLiteral("Ratio between area"));
    enSBEMWindowRatio = NewNumericField(p, "enSBEMWindowRatio", 1);
    grid->addWidget(la__SBEMWindowRatio, r, 0);
    grid->addWidget(enSBEMWindowRatio, r++, 1);
    // The row after the last section stretches so the content stays at the top.
    grid->setRowStretch(r, 1);

    // Plain control -> property mappings.
    BindNumeric(enArea_B, QStringLiteral("Area_B"));
    // The four radios are declared against the same property TypeIntercalaire but not bound, since
    // one property value picks one of four buttons.
    for (QRadioButton* spacer : {rbInt1, rbInt2, rbInt3, rbInt4})
        DeclareField(spacer, QStringLiteral("TypeIntercalaire"));
    BindNumeric(enNbObjects, QStringLiteral("NbObjects"));
    BindNumeric(enFrm_Fraction, QStringLiteral("Frm_Fraction"));
    BindNumeric(enCrtn_Fraction, QStringLiteral("Crtn_Fraction"));
    BindNumeric(enFrm_U_Value, QStringLiteral("Frm_U_Value"));
    BindNumeric(enLength1, QStringLiteral("Length"));
    BindNumeric(enU_Value_Lin, QStringLiteral("U_Value_Lin"));
    BindCheck(ck__Heating_Elem, QStringLiteral("Heating_Elem"));
    BindNumeric(enU_Value_ElemInt, QStringLiteral("U_Value_ElemInt"));
    BindNumeric(enElemHtg_RelPWr, QStringLiteral("ElemHtg_RelPWr"));
    BindNumeric(enHeat_Max_Temp, QStringLiteral("Heat_Max_Temp"));
    BindCombo(cb__UNIPermSerr, QStringLiteral("UNIPermSerr"));
    BindCombo(cbSBEMWindShadSys, QStringLiteral("SBEMWindShadSys"));
    BindCheck(ck__SBEMDisplayWindow, QStringLiteral("SBEMDisplayWindow"));
    BindNumeric(enSBEMWindowRatio, QStringLiteral("SBEMWindowRatio"));
    // The spacer radios write through rbInt1Click (their value is the button's place).

    setMinimumSize(560, 640);
}

void TfmItemWindow::FormCreate()
{
    TfmItem::FormCreate();
    pcInfo->setCurrentIndex(0);
    // The SBEM shading list is rebuilt on each FormCreate: it is cleared first so entries are not
    // doubled, then filled with one item per solar protection, whose data is its index in the
    // list.
    TSBEMItemList list;
    FillSBEMSolarProtections(list);
    cbSBEMWindShadSys->clear();
    for (int i = 0; i < list.size(); ++i)
        cbSBEMWindShadSys->addItem(SBEMItemText(list.at(i), "SolarProtection"), i);
}

void TfmItemWindow::SetElement(TElement* element)
{
    // As in the window collector editor, the shadow frame is bound before the base takes the
    // element, and any other element leaves the frame's binding as it was.
    if (auto* window = dynamic_cast<TElemItemWindow*>(element))
        fr__Shadow->Bind(BindShadowTo(window));
    TfmItem::SetElement(element);
}

void TfmItemWindow::LoadFromElement()
{
    auto* window = dynamic_cast<TElemItemWindow*>(Element());
    // An element that is not a window gets the base load only, without the loading scope.
    if (!window) {
        TfmItem::LoadFromElement();
        return;
    }
    LoadingScope loading(*this);
    TfmItem::LoadFromElement();     // the bound controls
    // For a model, the global-U and U x b x area captions and fields and the SIA 180 mark are
    // hidden.
    const bool model = window->IsModel();
    for (QWidget* w : {static_cast<QWidget*>(la__coeff_k_globalWin), static_cast<QWidget*>(encoeff_k_global),
                       static_cast<QWidget*>(la_Uxbxarea), static_cast<QWidget*>(enUxbxarea),
                       static_cast<QWidget*>(la_UxbxareaTotal), static_cast<QWidget*>(enUxbxareaTotal),
                       static_cast<QWidget*>(imSIA180)})
        if (model)
            w->hide();
    fr__Shadow->LoadControls();
    // Types 1, 2 and 3 check rbInt2, rbInt3 and rbInt4; any other value, e.g. 0 or 5, checks
    // rbInt1. setChecked emits no clicked signal, so rbInt1Click is not called here.
    const int type = window->GetTypeIntercalaire();
    rbInt2->setChecked(type == 1);
    rbInt3->setChecked(type == 2);
    rbInt4->setChecked(type == 3);
    rbInt1->setChecked(type < 1 || type > 3);
    // The glazing list is filled before the current glazing is selected in it.
    lcGlz_Type->Fill();
    lcGlz_Type->SetGlazing(window->GetGlazing());
    // The computed fields are refreshed once the loaded values are in place.
    UpdateControls();
}

void TfmItemWindow::UpdateControls()
{
    TfmItem::UpdateControls();
    auto* window = dynamic_cast<TElemItemWindow*>(Element());
    if (!window)
        return;
    // The root's results tree is reset before HPerArea and the other results are read below.
    if (TElement* root = window->Root())
        root->ResetResultsTree();
    // The norm family decides what is shown: family 2 shows the Italian permeability list, family
    // 3 the SBEM controls, and family 3 also hides the heating element and the curtain factor.
    const int family = ItemNormFamily(window);
    // The heating-element fields can be edited only while Heating_Elem is non-zero.
    const bool heating = window->GetHeating_Elem() != 0;
    enU_Value_ElemInt->setEnabled(heating);
    enElemHtg_RelPWr->setEnabled(heating);
    enHeat_Max_Temp->setEnabled(heating);

    la__UNIPermSerr->setVisible(family == 2);
    cb__UNIPermSerr->setVisible(family == 2);
    for (QWidget* w : {static_cast<QWidget*>(la__SBEMWindShadSys), static_cast<QWidget*>(cbSBEMWindShadSys),
                       static_cast<QWidget*>(la__SBEMWindowRatio), static_cast<QWidget*>(enSBEMWindowRatio),
                       static_cast<QWidget*>(ck__SBEMDisplayWindow)})
        w->setVisible(family == 3);
    for (QWidget* w : {static_cast<QWidget*>(ck__Heating_Elem), paHeating_Elem,
                       static_cast<QWidget*>(la__Crtn_Fraction), static_cast<QWidget*>(enCrtn_Fraction)})
        w->setVisible(family != 3);

    SetFontColor(lcGlz_Type, TdmHelvora::ModelFontColor(window->GlazingInherited()));

    TElement* zone = window->Zone();
    // The shadow frame is told true for a model or for a window whose zone is heated.
    fr__Shadow->UpdateControls(window->IsModel() || dynamic_cast<TElemZoneHeated*>(zone) != nullptr);

    // The global U and the marks of its limits.
    double u = 0;
    // For a model, or when HPerArea throws, computed is false and every computed figure below is
    // blanked.
    bool computed = !window->IsModel();
    if (computed) {
        try {
            u = window->HPerArea();
        } catch (...) {
            computed = false;
        }
    }
    // All marks are hidden first, so a mark shown on an earlier refresh disappears unless its
    // check fires again.
    imSIA180->hide();
    imUNICheck->hide();
    imUNICheckGLZ->hide();
    TElemEnveloppe* surface = ItemSurface(window);
    // The limit checks need a computed U and a surface; without them they are skipped.
    if (computed && surface) {
        const int against = surface->GetAgainst_P();
        // Family 2 checks the Italian window and glass limits: a limit of -1 leaves its mark
        // hidden, and any other value shows the mark with the limit in its hint. An exception from
        // either check leaves any mark not yet shown hidden.
        if (family == 2) {
            try {
                const double limit = window->ItalianULimit();
                if (limit != -1) {
                    imUNICheck->setToolTip(Tr("CheckLimiteItalie", QStringLiteral("Valeur limite dépassé\u00a0!"))
                                           + QStringLiteral(" U < ") + LimitText(limit) + QStringLiteral("  [W/(m²·K)]"));
                    imUNICheck->show();
                }
                const double glass = window->ItalianGlassULimit();
                if (glass != -1) {
                    imUNICheckGLZ->setToolTip(Tr("CheckLimiteItalieGLZ", QStringLiteral("Valeur limite vitrage dépassé\u00a0!"))
                                              + QStringLiteral(" U < ") + LimitText(glass) + QStringLiteral("  [W/(m²·K)]"));
                    imUNICheckGLZ->show();
                }
            } catch (...) {
            }
        } else if (ComfortHintsApply(family) && (against == 0 || against == 2) && u > SIA180Limit) {
            imSIA180->setToolTip(Tr("SIA180", QStringLiteral("U trop grand, comfort pas garanti selon SIA180\u00a0!"))
                                 + QStringLiteral(" U < ") + QStringLiteral("2.401") + QStringLiteral("  [W/(m²·K)]"));
            imSIA180->show();
        }
    }

    // Spacer: a preset shows its values in place of the edits.
    const int type = window->GetTypeIntercalaire();
    // own is true for any type outside 1 to 3; e.g. type 2 with Area_B 1.5 hides both edits and
    // shows 30 for the frame fraction and 6 (4 × 1.5) for the length.
    const bool own = type < 1 || type > 3;
    // The two edits are enabled only for type 0.
    enLength1->setEnabled(type == 0);
    enFrm_Fraction->setEnabled(type == 0);
    // Family 0 shows the maximum flow temperature and hides the two CEN fields; other families do
    // the reverse, inside the panel that family 3 has already hidden.
    const bool sia = family == 0;
    la__Heat_Max_Temp->setVisible(sia);
    enHeat_Max_Temp->setVisible(sia);
    for (QWidget* w : {static_cast<QWidget*>(enElemHtg_RelPWr), static_cast<QWidget*>(la__ElemHtg_RelPWr),
                       static_cast<QWidget*>(enU_Value_ElemInt), static_cast<QWidget*>(la__U_Value_ElemInt)})
        w->setVisible(!sia);
    enFrm_Fraction->setVisible(own);
    enLength1->setVisible(own);
    laFrm_Fraction->setVisible(!own);
    laLength1->setVisible(!own);
    if (!own) {
        laFrm_Fraction->setText(QString::number(RoundDigits(PresetFrameFraction(type) * 100, 2)));
        laLength1->setText(QString::number(RoundDigits(PresetLengthFactor(type) * window->GetArea_B(), 2)));
    }

    // The total area is shown whether or not U could be computed.
    enTotalArea->SetValue(window->GetTotalArea());
    // While its wall's b is not formed, the figures drawn from it stay empty
    // and say why.
    const QString why = TfmEnveloppe::ReductionFactorNotFormedText(window);
    // The reason the wall's b is not formed is set as the tooltip of both figures; an empty reason
    // clears the tooltips.
    enUxbxarea->setToolTip(why);
    enUxbxareaTotal->setToolTip(why);
    if (computed) {
        double uba = 0;
        double total = 0;
        try {
            // The per-element U x b x area uses ItemArea and the total uses GetTotalArea: e.g. U
            // 1.3, b 0.9 and ItemArea 2 give 2.34, and a total area of 6 gives 7.02. A throw
            // leaves both at 0.
            const double b = window->MeanReductionFactor();
            uba = RoundDigits(u * b * window->ItemArea(), 2);
            total = RoundDigits(u * b * window->GetTotalArea(), 2);
        } catch (...) {
        }
        if (why.isEmpty()) {
            enUxbxarea->SetValue(uba);
            enUxbxareaTotal->SetValue(total);
        } else {
            enUxbxarea->clear();
            enUxbxareaTotal->clear();
        }
        // The global U is shown whenever it was computed, even when the b figures stay blank.
        encoeff_k_global->SetValue(u);
    } else {
        enUxbxarea->clear();
        enUxbxareaTotal->clear();
        encoeff_k_global->clear();
    }
}

void TfmItemWindow::lcGlz_TypeChange(TGlazing* glazing)
{
    // Glazing choices reported while loading are ignored; otherwise the glazing is set on the
    // window and the form is refreshed.
    if (Loading())
        return;
    if (auto* window = dynamic_cast<TElemItemWindow*>(Element())) {
        window->SetGlazing(glazing, false, true, true);
        UpdateControls();
    }
}

void TfmItemWindow::rbInt1Click()
{
    if (Loading())
        return;
    auto* window = dynamic_cast<TElemItemWindow*>(Element());
    if (!window)
        return;
    // The checked radio gives the type: rbInt2 gives 1, rbInt3 2, rbInt4 3, and rbInt1 or no radio
    // gives 0. It is written to piTypeIntercalaire through SetPropertyValue.
    const int type = rbInt2->isChecked() ? 1 : rbInt3->isChecked() ? 2 : rbInt4->isChecked() ? 3 : 0;
    SetPropertyValue(Variant(type), false, true, true, TElemItemWindow::piTypeIntercalaire);
}

void TfmItemWindow::FillWindowReport(TMemTable& table)
{
    auto* window = dynamic_cast<TElemItemWindow*>(Element());
    if (!window)
        return;
    // The columns are added only while the table has none, so a table filled before keeps its
    // layout; its rows are cleared each time and a single row is written.
    if (table.fieldCount() == 0) {
        table.addField(QStringLiteral("ApplicationNameVersion"), TFieldType::String, 255);
        table.addField(QStringLiteral("projectfilename"), TFieldType::String, 255);
        table.addField(QStringLiteral("ApplicationOwner"), TFieldType::String, 255);
        table.addField(QStringLiteral("GlobalJustification"), TFieldType::String, 255);
        table.addField(QStringLiteral("GlzName"), TFieldType::String, 100);
        for (const char* f : {"GlzGg", "GlzGp", "GlzU", "Crtn_Fraction", "Frm_Fraction", "Frm_U_Value1", "Lenght1",
                              "UValueLin1", "Shd_Factor", "LongGauche", "LongDroite", "DistGauche", "DistDroite",
                              "LargFene", "Distsur", "Longsur", "HautFen", "Angle"})
            table.addField(QLatin1String(f), TFieldType::Float);
        table.addField(QStringLiteral("norme"), TFieldType::String, 50);
        table.addField(QStringLiteral("producteur"), TFieldType::String, 25);
        table.addField(QStringLiteral("Surface"), TFieldType::Float);
        table.addField(QStringLiteral("pbTop"), TFieldType::Graphic);
        table.addField(QStringLiteral("pbProfile"), TFieldType::Graphic);
    }
    table.clearRows();
    const int row = table.appendRow();
    // The project, software, owner and certification lines come from TdmHelvora only when an
    // instance exists; otherwise those columns stay unset.
    if (TdmHelvora* dm = TdmHelvora::Instance()) {
        table.setValue(row, QStringLiteral("projectfilename"), Variant(dm->FileLine(dm->ProjectFileName())));
        table.setValue(row, QStringLiteral("ApplicationNameVersion"), Variant(dm->SoftwareLine()));
        table.setValue(row, QStringLiteral("ApplicationOwner"), Variant(dm->OwnerLine()));
        table.setValue(row, QStringLiteral("GlobalJustification"), Variant(dm->CertificationText()));
    }
    table.setValue(row, QStringLiteral("GlzName"), Variant(window->Name()));
    const auto set = [&](const char* field, double v) { table.setValue(row, QLatin1String(field), Variant(v)); };
    // The glazing data, norm and supplier are written only when the window has a glazing, and the
    // norm only when the glazing has an owner; the supplier is cut to 25 characters, the width of
    // its column.
    if (TGlazing* g = window->GetGlazing()) {
        set("GlzGg", g->Gg);
        set("GlzGp", g->Gp);
        set("GlzU", g->U);
        if (g->Owner())
            table.setValue(row, QStringLiteral("norme"), Variant(GlazingNormText(*g->Owner(), g->idNorme)));
        table.setValue(row, QStringLiteral("producteur"), Variant(g->Supplier.left(25)));
    }
    set("Crtn_Fraction", window->GetCrtn_Fraction());
    set("Frm_Fraction", window->GetFrm_Fraction());
    set("Frm_U_Value1", window->GetFrm_U_Value());
    set("Lenght1", window->GetArea_B());
    set("UValueLin1", window->GetU_Value_Lin());
    // The shading factor is stored as a percentage with one decimal, e.g. 0.734 gives 73.4; if
    // GetMeanShadingFactor throws, it is 0.
    double shading = 0;
    try {
        shading = RoundDigits(window->GetMeanShadingFactor() * 100, 1);
    } catch (...) {
    }
    set("Shd_Factor", shading);
    set("LongGauche", window->GetShd_LFinLength());
    set("LongDroite", window->GetShd_RFinLength());
    set("DistGauche", window->GetShd_DeltaLFin());
    set("DistDroite", window->GetShd_DeltaRFin());
    set("LargFene", window->GetShd_WinWidth());
    set("Distsur", window->Getshd_DeltaH());
    set("Longsur", window->GetShd_OverhangLength());
    set("HautFen", window->GetShd_WinHeight());
    set("Angle", window->GetShd_horizonAngle());
    set("Surface", window->GetArea_B());
}

QString TfmItemWindow::WindowSheetHtml(const TMemTable& table)
{
    // Without a row there is nothing to print, and the sheet is empty.
    if (table.rowCount() < 1)
        return QString();
    // Text values are HTML-escaped, and empty when the column is missing.
    const auto text = [&](const char* field) {
        return table.hasField(QLatin1String(field)) ? table.asText(0, QLatin1String(field)).toHtmlEscaped() : QString();
    };
    // Numbers are scaled, rounded and printed with fixed decimals, and are empty when the column
    // is missing or null; e.g. Frm_Fraction 0.3 with factor 100 and 1 decimal prints 30.0.
    const auto number = [&](const char* field, double factor, int decimals) {
        if (!table.hasField(QLatin1String(field)) || table.isNull(0, QLatin1String(field)))
            return QString();
        return QString::number(RoundDigits(table.asFloat(0, QLatin1String(field)) * factor, decimals), 'f', decimals);
    };
    const auto row = [](const QString& label, const QString& value) {
        // The label is escaped here; the value was already escaped by text or is a formatted
        // number.
        return QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(label.toHtmlEscaped(), value);
    };
    QString html = QStringLiteral("<html><body>");
    // The heading starts with the current date and time in the locale's short format, taken when
    // the sheet is built.
    html += QStringLiteral("<p>%1<br>%2<br>%3<br>%4<br>%5</p>")
                .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toHtmlEscaped(),
                     text("ApplicationNameVersion"), text("ApplicationOwner"), text("projectfilename"),
                     text("GlobalJustification"));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    html += row(QStringLiteral("Nom vitrage"), text("GlzName"));
    html += row(QStringLiteral("Gg"), number("GlzGg", 1, 2));
    html += row(QStringLiteral("U [W/(m²·K)]"), number("GlzU", 1, 2));
    html += row(QStringLiteral("Fraction cadre"), number("Frm_Fraction", 100, 1));
    html += row(QStringLiteral("Facteur d'ombrage %"), number("Shd_Factor", 1, 1));
    html += row(QStringLiteral("Intercalaire du vitrage"), number("UValueLin1", 1, 3));
    html += row(QStringLiteral("Longueur m / Surface vitre m2"), number("Lenght1", 1, 2));
    html += row(QStringLiteral("Facteur de voilage %"), number("Crtn_Fraction", 100, 1));
    html += row(QStringLiteral("Norme"), text("norme"));
    html += row(QStringLiteral("Producteur"), text("producteur"));
    html += QStringLiteral("</table>");
    // The images are named pbTop and pbProfile; bb__PrintClick adds resources under these names to
    // the document.
    html += QStringLiteral("<p><img src=\"pbTop\" width=\"250\" height=\"150\"> "
                           "<img src=\"pbProfile\" width=\"250\" height=\"150\"></p>");
    html += QStringLiteral("</body></html>");
    return html;
}

void TfmItemWindow::bb__PrintClick()
{
    // The sheet is a single-row table built by FillWindowReport; for an element that is not a
    // window it stays without columns or rows, and the sheet HTML is then empty.
    TMemTable sheet(QStringLiteral("kbmWindowReport"));
    FillWindowReport(sheet);
    // The top view and the profile are drawn into 500 × 300 images, which the sheet's img tags
    // show at half size.
    QImage top(500, 300, QImage::Format_RGB32);
    QImage profile(500, 300, QImage::Format_RGB32);
    {
        // Each painter lives in its own block, so it has finished painting before its image is
        // used.
        QPainter p(&top);
        fr__Shadow->DrawTopView(p, 500, false, 300);
    }
    {
        QPainter p(&profile);
        fr__Shadow->DrawProfile(p, 500, true, 300);
    }
    // The preview owns the document; it frees itself when closed.
    auto* preview = new QPrintPreviewDialog(this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    auto* document = new QTextDocument(preview);
    // The images are added before setHtml so the img tags find them when the HTML is laid out.
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pbTop")), top);
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pbProfile")), profile);
    document->setHtml(WindowSheetHtml(sheet));
    // Each preview request prints the document onto the printer the dialog supplies.
    connect(preview, &QPrintPreviewDialog::paintRequested, document, [document](QPrinter* printer) {
        document->print(printer);
    });
    // open shows the dialog without blocking this method.
    preview->open();
}
