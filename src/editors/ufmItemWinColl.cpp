// The editor of a window collector.
#include "ufmItemWinColl.h"
#include "ufmEnveloppe.h"

#include "uNumericEdit.h"
#include "ufmGlazingCombo.h"
#include "ufrShadow.h"

#include "envelope/uElemItemWinColl.h"
#include "libraries/uGlazings.h"
#include "shell/udmHelvora.h"
#include "uCoreServices.h"
#include "zones/uElemZoneHeated.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {


// Places a caption in column 0 and the field in column 1 of the given row; a null labelName leaves
// the label unnamed, and a text opening with <html> is shown as rich text, as for the psi caption
// with its &Psi; entity.
void Row(QGridLayout* grid, int row, QWidget* parent, const char* labelName, const QString& text, QWidget* field)
{
    auto* l = new QLabel(text, parent);
    if (labelName)
        l->setObjectName(QLatin1String(labelName));
    if (text.startsWith(QLatin1String("<html>")))
        l->setTextFormat(Qt::RichText);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
}

} // namespace

TfmItemWinColl::TfmItemWinColl(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmItemWinColl"));
    // The shadow pages come first: the general page built below is ts__General, and the shading
    // controls live in fr__Shadow on the second page.
    const TShadowPages pages = AddShadowPages(this, ClientLayout());
    pcInfo = pages.pcInfo;
    ts__General = pages.ts__General;
    ts__Shadow = pages.ts__Shadow;
    fr__Shadow = pages.fr__Shadow;

    QWidget* p = ts__General;
    // The general grid holds the inputs in rows 0 to 4, the glazing tabs in row 5 across both
    // columns, the two computed results in rows 6 and 7 and a stretch in row 8.
    auto* grid = new QGridLayout(p);
    enArea_B = NewNumericField(p, "enArea_B", 2);
    Row(grid, 0, p, "la__ElementArea", QStringLiteral("Surface [m²]"), enArea_B);
    enAir_Flow_E = NewNumericField(p, "enAir_Flow_E", 1);
    SetCodeHint(enAir_Flow_E, "WinCollAirFlow_hint", QStringLiteral("Pour obtenir le débit, multiplier la surface par 80"));
    Row(grid, 1, p, "la__Air_Flow_Coll", QStringLiteral("Débit d'air [m³/h]"), enAir_Flow_E);
    enThreshold = NewNumericField(p, "enThreshold", 1);
    Row(grid, 2, p, "la__Threshold", QStringLiteral("Seuil d'intensité du rayonnement solaire [W/m²]"), enThreshold);
    enCrtn_Fraction = NewNumericField(p, "enCrtn_Fraction", 1, 100, vrPositiveOrNull, 100);
    SetCodeHint(enCrtn_Fraction, "WinCollCurtain_hint", QStringLiteral("Rideaux ou store intérieur"));
    Row(grid, 3, p, "la__Crtn_Fraction", QStringLiteral("Facteur de voilage [%]"), enCrtn_Fraction);
    enAbsorption = NewNumericField(p, "enAbsorption", 1, 100, vrPositiveOrNull, 100);
    Row(grid, 4, p, "la__AbsorptionBlind", QStringLiteral("Coeff. d'absorption du store [%]"), enAbsorption);

    pcGlazings = new QTabWidget(p);
    pcGlazings->setObjectName(QStringLiteral("pcGlazings"));
    grid->addWidget(pcGlazings, 5, 0, 1, 2);
    // Builds one glazing page and hands the widgets it creates back through the reference
    // parameters, so each call fills its own members: the inner page those without a suffix, the
    // outer page those ending in 2.
    const auto side = [this](const char* page, const QString& caption, const char* combo, const char* search,
                             const char* show, const char* frm, const char* frmU, const char* len,
                             const char* lin, TGlazingCombo*& lc, QPushButton*& bbSearch, QPushButton*& bbShow,
                             TNumericEdit*& enFrm, TNumericEdit*& enFrmU, TNumericEdit*& enLen, TNumericEdit*& enLin) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(page));
        pcGlazings->addTab(w, caption);
        auto* g = new QGridLayout(w);
        auto* row = new QHBoxLayout;
        lc = new TGlazingCombo(gtWindow, w);
        lc->setObjectName(QLatin1String(combo));
        bbSearch = new QPushButton(QStringLiteral("..."), w);
        bbSearch->setObjectName(QLatin1String(search));
        bbShow = new QPushButton(QStringLiteral("+"), w);
        bbShow->setObjectName(QLatin1String(show));
        row->addWidget(lc, 1);
        row->addWidget(bbSearch);
        row->addWidget(bbShow);
        g->addLayout(row, 0, 0, 1, 2);
        // The search and library buttons act on this page's combo only, so each side keeps its own
        // glazing choice.
        connect(bbSearch, &QPushButton::clicked, lc, &TGlazingCombo::Search);
        connect(bbShow, &QPushButton::clicked, lc, &TGlazingCombo::ShowLibrary);
        enFrm = NewNumericField(w, frm, 1, 100, vrPositiveOrNull, 100);
        Row(g, 1, w, "la__Frm_Fraction", QStringLiteral("Fraction de cadre [%]"), enFrm);
        enFrmU = NewNumericField(w, frmU, 2);
        Row(g, 2, w, "la__Frm_U_Value", QStringLiteral("Coeff. U cadre [W/(m²·K)]"), enFrmU);
        auto* label = new QLabel(QStringLiteral("Intercalaire du vitrage"), w);
        label->setObjectName(QStringLiteral("la__ThermalBridgeWindow"));
        g->addWidget(label, 3, 0, 1, 2);
        enLen = NewNumericField(w, len, 2);
        Row(g, 4, w, "la__WinCollSpacerLength", QStringLiteral("Longueur [m]"), enLen);
        enLin = NewNumericField(w, lin, 3);
        Row(g, 5, w, "la__U_Value_LinPsi", QStringLiteral("<html>Coeff. linéique &Psi; [W/(m·K)]</html>"), enLin);
        return w;
    };
    ta__InternalWindow = side("ta__InternalWindow", QStringLiteral("Fenêtre intérieure"), "lcGlz_Type", "bbSearchGlz",
                              "bbShowGlazing", "enFrm_Fraction", "enFrm_U_Value", "enLength1", "enU_Value_Lin",
                              lcGlz_Type, bbSearchGlz, bbShowGlazing, enFrm_Fraction, enFrm_U_Value, enLength1,
                              enU_Value_Lin);
    ta__ExternalWindow = side("ta__ExternalWindow", QStringLiteral("Fenêtre extérieure"), "lcGlz_Type2",
                              "bbSearchGlz2", "bbShowGlazing2", "enFrm_Fraction2", "enFrm_U_Value2", "enLength2",
                              "enU_Value_Lin2", lcGlz_Type2, bbSearchGlz2, bbShowGlazing2, enFrm_Fraction2,
                              enFrm_U_Value2, enLength2, enU_Value_Lin2);
    // The inner and the outer window show the same fields: each named by its
    // page and its own caption.
    for (auto [page, fields] :
         {std::pair{ta__InternalWindow, std::array{enFrm_Fraction, enFrm_U_Value, enLength1, enU_Value_Lin}},
          std::pair{ta__ExternalWindow, std::array{enFrm_Fraction2, enFrm_U_Value2, enLength2, enU_Value_Lin2}}})
        for (TNumericEdit* field : fields)
            SetTableFieldCaption(field, {page, FieldCaptionWidget(field)});
    // Each combo reports its choice with its side number: 1 for the inner window, 2 for the outer
    // one.
    connect(lcGlz_Type, &TGlazingCombo::glazingChosen, this, [this](TGlazing* g) { GlazingChange(1, g); });
    connect(lcGlz_Type2, &TGlazingCombo::glazingChosen, this, [this](TGlazing* g) { GlazingChange(2, g); });

    // The U and U x b x area edits are filled by UpdateControls and are bound to no property.
    encoeff_k_global = NewNumericField(p, "encoeff_k_global", 2, 1, vrAll, 0, true);
    Row(grid, 6, p, "la__coeff_k_global", QStringLiteral("Coef U global de la fenêtre [W/(m²·K)]"), encoeff_k_global);
    enUxbxarea = NewNumericField(p, "enUxbxarea", 2, 1, vrAll, 0, true);
    Row(grid, 7, p, "la__Uxbxarea", QStringLiteral("Coeff. U x b x surface [W/K]"), enUxbxarea);
    grid->setRowStretch(8, 1);

    // The glazings are not bound here; they are written through GlazingChange. Inner-window values
    // use the plain property names, outer-window values the names ending in 2.
    BindNumeric(enArea_B, QStringLiteral("Area_B"));
    BindNumeric(enAir_Flow_E, QStringLiteral("Air_Flow_E"));
    BindNumeric(enThreshold, QStringLiteral("Threshold"));
    BindNumeric(enAbsorption, QStringLiteral("Absorption"));
    BindNumeric(enCrtn_Fraction, QStringLiteral("Crtn_Fraction"));
    BindNumeric(enFrm_Fraction, QStringLiteral("Frm_Fraction"));
    BindNumeric(enFrm_Fraction2, QStringLiteral("Frm_Fraction2"));
    BindNumeric(enFrm_U_Value, QStringLiteral("Frm_U_Value"));
    BindNumeric(enFrm_U_Value2, QStringLiteral("Frm_U_Value2"));
    BindNumeric(enLength1, QStringLiteral("Length"));
    BindNumeric(enLength2, QStringLiteral("Length2"));
    BindNumeric(enU_Value_Lin, QStringLiteral("U_Value_Lin"));
    BindNumeric(enU_Value_Lin2, QStringLiteral("U_Value_Lin2"));

    setMinimumSize(520, 560);
}

void TfmItemWinColl::FormCreate()
{
    // After the base set-up both tab widgets open on their first page.
    TfmItem::FormCreate();
    pcInfo->setCurrentIndex(0);
    pcGlazings->setCurrentIndex(0);
}

void TfmItemWinColl::SetElement(TElement* element)
{
    // The shadow frame is bound before the base takes the element, so it already points to this
    // collector when LoadFromElement calls LoadControls; any other element leaves the frame's
    // binding unchanged.
    if (auto* collector = dynamic_cast<TElemItemWinColl*>(element))
        fr__Shadow->Bind(BindShadowTo(collector));
    TfmItem::SetElement(element);
}

void TfmItemWinColl::LoadFromElement()
{
    // While the scope lives the form counts as loading, so GlazingChange ignores any choice the
    // combos report while they are filled and set.
    auto* collector = dynamic_cast<TElemItemWinColl*>(Element());
    LoadingScope loading(*this);
    TfmItem::LoadFromElement();
    // Without a collector only the base load runs.
    if (!collector)
        return;
    fr__Shadow->LoadControls();
    // Each combo is filled before its glazing is set, so the entry to select is already in the
    // list.
    lcGlz_Type->Fill();
    lcGlz_Type->SetGlazing(collector->GetGlazing());
    lcGlz_Type2->Fill();
    lcGlz_Type2->SetGlazing(collector->GetGlazing2());
    // The computed figures are refreshed once all controls hold the loaded values.
    UpdateControls();
}

void TfmItemWinColl::UpdateControls()
{
    TfmItem::UpdateControls();
    auto* collector = dynamic_cast<TElemItemWinColl*>(Element());
    if (!collector)
        return;
    // The root's results tree is reset before any result is read below.
    if (TElement* root = collector->Root())
        root->ResetResultsTree();
    // A model shows no figures; otherwise U comes from ItemU, and U x b x area is HPerArea ×
    // MeanReductionFactor × ItemArea rounded to two decimals, e.g. 1.2 × 0.8 × 3 m² = 2.88 W/K.
    if (collector->IsModel()) {
        encoeff_k_global->clear();
        enUxbxarea->clear();
    } else {
        try {
            encoeff_k_global->SetValue(collector->ItemU());
            const QString why = TfmEnveloppe::ReductionFactorNotFormedText(collector);
            // The reason text doubles as the tooltip; when it is not empty the figure stays blank.
            enUxbxarea->setToolTip(why);
            if (!why.isEmpty())
                enUxbxarea->clear();
            else
                enUxbxarea->SetValue(RoundDigits(
                collector->HPerArea() * collector->MeanReductionFactor() * collector->ItemArea(), 2));
        } catch (...) {
            // Any exception from the computations blanks both figures rather than leaving earlier
            // values in them.
            encoeff_k_global->clear();
            enUxbxarea->clear();
        }
    }
    // The combos' font colour, from TdmHelvora::ModelFontColor, shows whether each glazing is
    // inherited.
    SetFontColor(lcGlz_Type, TdmHelvora::ModelFontColor(collector->GlazingInherited()));
    SetFontColor(lcGlz_Type2, TdmHelvora::ModelFontColor(collector->Glazing2Inherited()));
    // The shadow frame is told whether the collector's zone is a heated zone.
    fr__Shadow->UpdateControls(dynamic_cast<TElemZoneHeated*>(collector->Zone()) != nullptr);
}

void TfmItemWinColl::GlazingChange(int side, TGlazing* glazing)
{
    // Choices reported while loading are ignored, so setting the combos cannot write back into the
    // element.
    if (Loading())
        return;
    auto* collector = dynamic_cast<TElemItemWinColl*>(Element());
    if (!collector)
        return;
    // Side 1 sets the inner glazing and any other value the outer one; the form is then refreshed
    // so U and U x b x area follow.
    if (side == 1)
        collector->SetGlazing(glazing, false, true, true);
    else
        collector->SetGlazing2(glazing, false, true, true);
    UpdateControls();
}
