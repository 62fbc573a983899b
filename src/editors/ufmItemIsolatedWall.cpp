// The transparent-insulation wall editor.
#include "ufmItemIsolatedWall.h"

#include "ufmGlazingCombo.h"
#include "ufrShadow.h"
#include "uNumericEdit.h"

#include "libraries/uGlazings.h"
#include "shell/udmHelvora.h"
#include "uCoreServices.h"
#include "zones/uElemZoneHeated.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Without the Cm group and with suffix "2", the bridge fields are named enLength2 and
// enU_Value_Lin2 and bind to Length2 and U_Value_Lin2.
TfmItemIsolatedWall::TfmItemIsolatedWall(QWidget* parent)
    : TfmItemLayeredOf<TElemItemIsolatedWall>(false, QStringLiteral("2"), parent)
{
    setObjectName(QStringLiteral("fmItemIsolatedWall"));
    gb__U_Value->setObjectName(QStringLiteral("gb__U_ValueWall"));
    gb__U_Value->setTitle(QStringLiteral("Coeff. U du mur [W/(m²·K)]"));
    // The shared fields move onto the first page.
    QGridLayout* grid = Grid();
    // The grid leaves the client layout and is placed in the first tab; NextRow keeps adding rows
    // to the same grid, so everything below lands on that page.
    ClientLayout()->removeItem(grid);
    pcInfo = new QTabWidget;
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    ClientLayout()->addWidget(pcInfo, 1);
    ts__General = new QWidget;
    ts__General->setObjectName(QStringLiteral("ts__General"));
    auto* general = new QVBoxLayout(ts__General);
    general->addLayout(grid);
    pcInfo->addTab(ts__General, QStringLiteral("&Générales"));
    ts__Shadow = new QWidget;
    ts__Shadow->setObjectName(QStringLiteral("ts__Shadow"));
    pcInfo->addTab(ts__Shadow, QStringLiteral("&Fraction ombrée"));
    fr__Shadow = new TfrShadow(this, ts__Shadow);
    fr__Shadow->setObjectName(QStringLiteral("fr__Shadow"));
    (new QVBoxLayout(ts__Shadow))->addWidget(fr__Shadow);

    // This is the base's own field under a second name, not a new widget; renaming it changes the
    // base field's object name.
    encoeff_k_global1 = encoeff_k_global;
    encoeff_k_global1->setObjectName(QStringLiteral("encoeff_k_global1"));
    laCoeffKGlobal->setText(QStringLiteral("Coeff. U global intérieur-extérieur de l'élément [W/(m²·K)]"));
    laCoeffKGlobal->setObjectName(QStringLiteral("la__coeff_k_globalWall"));
    const int row2 = NextRow();
    auto* la2 = new QLabel(QStringLiteral("Coeff.U global surface absorbante-extérieur [W/(m²·K)]"));
    la2->setObjectName(QStringLiteral("la__coeff_k_global2"));
    encoeff_k_global2 = new TNumericEdit;
    encoeff_k_global2->setObjectName(QStringLiteral("encoeff_k_global2"));
    encoeff_k_global2->SetValueType(vtFloat);
    // Two decimals as the base's read-only U field; added to resultControls so it hides for
    // models.
    encoeff_k_global2->SetDecimal(-2);
    encoeff_k_global2->setReadOnly(true);
    grid->addWidget(la2, row2, 0);
    grid->addWidget(encoeff_k_global2, row2, 1);
    resultControls << la2 << encoeff_k_global2;

    enAbsorption = AddNumericRow(grid, NextRow(), QStringLiteral("Absorption"), QStringLiteral("la__AbsorptionWall"),
                                 QStringLiteral("Coeff. d'absorption du mur [%]"), -2);
    enFrm_Fraction2 = AddNumericRow(grid, NextRow(), QStringLiteral("Frm_Fraction2"), QString(),
                                    QStringLiteral("Fraction de cadre [%]"), -2);
    enFrm_U_Value2 = AddNumericRow(grid, NextRow(), QStringLiteral("Frm_U_Value2"), QString(),
                                   QStringLiteral("Coefficient U cadre [W/(m²·K)]"), -2);
    // The absorption and frame fraction carry a scale of 100, matching their [%] captions; the
    // frame U does not.
    for (TNumericEdit* e : {enAbsorption, enFrm_Fraction2})
        e->SetScaleValue(100);
    // All three refuse negative values.
    for (TNumericEdit* e : {enAbsorption, enFrm_Fraction2, enFrm_U_Value2})
        e->SetValueRange(vrPositiveOrNull);

    auto* laGlz = new QLabel(QStringLiteral("Type d'isolation translucide\u00a0:"));
    laGlz->setObjectName(QStringLiteral("la__Glz_TypeTrans"));
    grid->addWidget(laGlz, NextRow(), 0, 1, 3);
    const int glzRow = NextRow();
    // The combo offers only translucent-insulation glazings of the library.
    lcGlz_Type2 = new TGlazingCombo(gtTranslucentInsulation);
    lcGlz_Type2->setObjectName(QStringLiteral("lcGlz_Type2"));
    bbShowGlazing = new QPushButton(QStringLiteral("+"));
    bbShowGlazing->setObjectName(QStringLiteral("bbShowGlazing"));
    bbSearchGlz = new QPushButton(QStringLiteral("?"));
    bbSearchGlz->setObjectName(QStringLiteral("bbSearchGlz"));
    auto* glz = new QHBoxLayout;
    glz->addWidget(lcGlz_Type2, 1);
    glz->addWidget(bbShowGlazing);
    glz->addWidget(bbSearchGlz);
    grid->addLayout(glz, glzRow, 0, 1, 3);
    grid->setRowStretch(NextRow(), 1);

    connect(bbSearchGlz, &QPushButton::clicked, lcGlz_Type2, &TGlazingCombo::Search);
    connect(bbShowGlazing, &QPushButton::clicked, lcGlz_Type2, &TGlazingCombo::ShowLibrary);
    // Choices made while loading, or with no wall, are ignored; otherwise the wall takes the
    // glazing and the whole form is refreshed.
    connect(lcGlz_Type2, &TGlazingCombo::glazingChosen, this, [this](TGlazing* g) {
        TElemItemIsolatedWall* wall = Typed();
        if (Loading() || !wall)
            return;
        wall->SetGlazing(g, false, true, true);
        UpdateControls();
    });
    // A pick in the list is re-emitted as glazingChosen, so picking, searching and the library
    // window all reach the one handler above.
    connect(lcGlz_Type2, &QComboBox::activated, this,
            [this] { emit lcGlz_Type2->glazingChosen(lcGlz_Type2->Glazing()); });
    pcInfo->setCurrentIndex(0);
    // The first tab is shown on opening.
    SetDesignSize(430, 600, 430, 600);
}

// The shadow frame is bound after the base has taken the element, and only when that element is
// this kind of wall.
void TfmItemIsolatedWall::SetElement(TElement* element)
{
    TfmItemLayered::SetElement(element);
    if (auto* wall = dynamic_cast<TElemItemIsolatedWall*>(element))
        fr__Shadow->Bind(BindShadowTo(wall));
}

// Loading blocks the combo's signals and sets the loading scope so filling and selecting the
// glazing do not write back to the wall; the wall's own controls load before the base's.
void TfmItemIsolatedWall::LoadFromElement()
{
    if (TElemItemIsolatedWall* wall = Typed()) {
        LoadingScope loading(*this);
        fr__Shadow->LoadControls();
        const QSignalBlocker block(lcGlz_Type2);
        lcGlz_Type2->Fill();
        lcGlz_Type2->SetGlazing(wall->GetGlazing());
    }
    TfmItemLayered::LoadFromElement();
}

// Results are reset first so the combined U values below are worked out afresh.
void TfmItemIsolatedWall::UpdateControls()
{
    TElemItemIsolatedWall* wall = Typed();
    if (wall)
        wall->Root()->ResetResultsTree();
    TfmItemLayered::UpdateControls();
    if (!wall)
        return;
    ShowUxbxArea(wall);
    // The interior U shows the dash when the wall's U is not formed; the absorber-side U is always
    // computed.
    if (UFormed())
        encoeff_k_global1->SetValue(wall->ComputeCombinedU(1));
    else
        ShowNotFormed(encoeff_k_global1);
    encoeff_k_global2->SetValue(wall->ComputeCombinedU(2));
    // The glazing's font colour tells whether the glazing is inherited from a model.
    SetFontColor(lcGlz_Type2, TdmHelvora::ModelFontColor(wall->GlazingInherited()));
    // The shadow frame is told whether the wall's zone is heated.
    fr__Shadow->UpdateControls(dynamic_cast<TElemZoneHeated*>(wall->Zone()) != nullptr);
}
