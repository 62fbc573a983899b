// The roller-shutter box editor.
#include "ufmItemStoreBox.h"

#include "uNumericEdit.h"

#include "uCoreServices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

// The base is built first, so its thermal-bridge group and its global-U label already exist here
// and are only renamed and given new captions.
TfmItemStoreBox::TfmItemStoreBox(QWidget* parent)
    : TfmItemLayeredOf<TElemItemStoreBox>(true, QString(), parent)
{
    setObjectName(QStringLiteral("fmItemStoreBox"));
    gb__ThermalBridge->setObjectName(QStringLiteral("gb__ThermalBridge_storebox"));
    gb__ThermalBridge->setTitle(QStringLiteral("Pont thermique linéaire"));
    // The length-or-number label is looked up by name; if it is not found, its name and text stay
    // as the base set them.
    if (auto* l = gb__ThermalBridge->findChild<QLabel*>(QStringLiteral("la__LengthOrNumber"))) {
        l->setObjectName(QStringLiteral("la__LengthItem"));
        l->setText(QStringLiteral("Longueur [m]"));
    }
    laCoeffKGlobal->setObjectName(QStringLiteral("la__coeff_k_globalStoreBox"));
    laCoeffKGlobal->setText(QStringLiteral("Coeff. U global du caisson de store [W/(m²·K)]"));
    // Stretching the row after the last one keeps the controls packed at the top.
    Grid()->setRowStretch(NextRow(), 1);
}

void TfmItemStoreBox::UpdateControls()
{
    // The results are worked out afresh after every input.
    TElemItemStoreBox* box = Typed();
    if (box && box->Root())
        box->Root()->ResetResultsTree();
    TfmItemLayered::UpdateControls();
    if (!box)
        return;
    ShowUxbxArea(box);
}
