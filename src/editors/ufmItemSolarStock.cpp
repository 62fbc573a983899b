// The solar storage tank editor.
#include "ufmItemSolarStock.h"

#include "uNumericEdit.h"

#include "systems/uElemSolarStock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {
// The GetAgainst_P value written when a zone is chosen. With any other value, the zone combo shows
// no selection.
constexpr int kInsideZone = 3;
}

TfmItemSolarStock::TfmItemSolarStock(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmItemSolarStock"));
    auto* gb = new QGroupBox(QStringLiteral("Emplacement"));
    gb->setObjectName(QStringLiteral("gb__Against_P_SolarStock"));
    auto* where = new QGridLayout(gb);
    auto* laZone = new QLabel(QStringLiteral("Zone\u00a0:"));
    laZone->setObjectName(QStringLiteral("la__Zone_Adj"));
    cbZone_Adj = new QComboBox;
    cbZone_Adj->setObjectName(QStringLiteral("cbZone_Adj"));
    SetCodeHint(cbZone_Adj, "SolarStockZone_hint",
                QStringLiteral("Les éléments de construction de la zone non chauffée détermineront sa température."));
    where->addWidget(laZone, 0, 0);
    where->addWidget(cbZone_Adj, 0, 1);
    ClientLayout()->addWidget(gb);

    auto* grid = new QGridLayout;
    ClientLayout()->addLayout(grid);
    ClientLayout()->addStretch();
    // Only the two temperatures accept negative values. The two percentage rows use a scale of
    // 100.
    const struct { TNumericEdit** edit; const char* key; const char* text; double scale; bool signedValue; } rows[] = {
        {&enVolume_net, "Volume_net", "Volume d'eau [m³]", 1, false},
        {&enThickness, "Thickness", "Epaisseur d'isolant [m]", 1, false},
        {&enDepth, "Depth", "Hauteur de la cuve [m]", 1, false},
        {&enConductivity, "Conductivity", "Conductivité thermique de l'isolant [W/m K]", 1, false},
        {&enConv_Augm, "Conv_Augm",
         "Augmentation des pertes thermiques par la convection et les ponts thermiques [%]", 100, false},
        {&enRecovery_Eff, "Recovery_Eff",
         "Fraction des pertes thermiques utilisables par le chauffage du bâtiment [%]", 100, false},
        {&enT_Max, "T_Max", "Température maximale de charge admissible [°C]", 1, true},
        {&enT_Min, "T_Min", "Température minimale de décharge utile [°C]", 1, true}};
    int row = 0;
    for (const auto& r : rows) {
        // Labels whose property key means something else in other windows.
        const QString key = QLatin1String(r.key);
        const QString label = key == QLatin1String("Thickness")      ? QStringLiteral("la__InsulationThickness")
                              : key == QLatin1String("Depth")        ? QStringLiteral("la__TankHeight")
                              : key == QLatin1String("Recovery_Eff") ? QStringLiteral("la__StockRecovery")
                              : key == QLatin1String("Volume_net")   ? QStringLiteral("la__WaterVolume")
                                                                     : QString();
        *r.edit = AddNumericRow(grid, row++, key, label, QString::fromUtf8(r.text), -2);
        (*r.edit)->SetScaleValue(r.scale);
        (*r.edit)->SetValueRange(r.signedValue ? vrAll : vrPositiveOrNull);
    }
    // The label is found by the object name set in the loop above.
    if (auto* l = findChild<QLabel*>(QStringLiteral("la__StockRecovery")))
        l->setToolTip(QStringLiteral("Proche de 100 % pour une cuve dans une zone chauffée,\r\n"
                                     "proche de 0 % dans un local non chauffé."));
    auto* laDiameter = new QLabel(QStringLiteral("Diamètre de la cuve avec isol. [m]"));
    laDiameter->setObjectName(QStringLiteral("la__Stockdiameter"));
    enStockdiameter = new TNumericEdit;
    enStockdiameter->setObjectName(QStringLiteral("enStockdiameter"));
    enStockdiameter->SetValueType(vtFloat);
    enStockdiameter->SetDecimal(-2);
    enStockdiameter->setReadOnly(true);
    // The outer diameter is read-only. UpdateControls fills it from the tank.
    FitNumberField(enStockdiameter);
    grid->addWidget(laDiameter, row, 0);
    grid->addWidget(enStockdiameter, row, 1, Qt::AlignLeft);

    connect(cbZone_Adj, &QComboBox::activated, this, [this] { ZoneChange(); });
    SetDesignSize(420, 420, 420, 420);
}

// A chosen zone sets the location to kInsideZone; an empty choice sets it to 0. In both cases
// GetAgainst_S is set to 0. The link is rewritten, and Changed is raised, only when the zone
// actually differs from the current link.
void TfmItemSolarStock::ZoneChange()
{
    auto* stock = dynamic_cast<TElemSolarStock*>(Element());
    if (Loading() || !stock)
        return;
    auto* zone = cbZone_Adj->currentIndex() >= 0
        ? static_cast<TElement*>(cbZone_Adj->currentData().value<void*>()) : nullptr;
    if (zone) {
        stock->SetAgainst_P(kInsideZone, false, true, true);
        stock->SetAgainst_S(0, false, true, true);
    } else {
        stock->SetAgainst_P(0, false, true, true);
        stock->SetAgainst_S(0, false, true, true);
    }
    if (stock->Link() != zone) {
        stock->SetLink(zone);
        // The zone chosen is a change of the tank as any value is.
        stock->Changed();
    }
    UpdateControls();
}

void TfmItemSolarStock::LoadFromElement()
{
    auto* stock = dynamic_cast<TElemSolarStock*>(Element());
    // Repairing the location below announces the tank, which reloads this
    // window: the outer pass finishes the work.
    if (!stock || m_reloading) {
        if (!stock)
            TfmItem::LoadFromElement();
        return;
    }
    m_reloading = true;
    {
        LoadingScope loading(*this);
        TElementNameList zones;
        stock->GetZoneList(zones);
        cbZone_Adj->clear();
        for (const auto& z : zones)
            cbZone_Adj->addItem(z.first, QVariant::fromValue(static_cast<void*>(z.second)));
        // No zone is selected until the stored link is found in the rebuilt list.
        cbZone_Adj->setCurrentIndex(-1);

        // Repairs location states the list cannot show. Example: if the linked zone was deleted,
        // findData returns -1, so the link is cleared and the location drops from kInsideZone to
        // 0. A link kept under another location is cleared as well.
        int a = stock->GetAgainst_P();
        if (zones.isEmpty() && a == kInsideZone) {
            stock->SetAgainst_P(0, false, true, true);
            stock->SetAgainst_S(0, false, true, true);
            a = 0;
        }
        if (TElement* linked = stock->Link()) {
            const int index = a == kInsideZone
                ? cbZone_Adj->findData(QVariant::fromValue(static_cast<void*>(linked))) : -1;
            if (index >= 0) {
                cbZone_Adj->setCurrentIndex(index);
            } else {
                stock->SetLink(nullptr);
                if (a == kInsideZone) {
                    stock->SetAgainst_P(0, false, true, true);
                    stock->SetAgainst_S(0, false, true, true);
                }
            }
        }
    }
    // The flag is cleared before the base load, outside the loading scope.
    m_reloading = false;
    TfmItem::LoadFromElement();
}

// Rebuilds the zone list and reselects the linked zone. Unlike LoadFromElement, it writes nothing
// back to the tank when the link is missing.
void TfmItemSolarStock::RefreshElementLists()
{
    auto* stock = dynamic_cast<TElemSolarStock*>(Element());
    if (!stock)
        return;
    TElementNameList zones;
    stock->GetZoneList(zones);
    cbZone_Adj->clear();
    for (const auto& z : zones)
        cbZone_Adj->addItem(z.first, QVariant::fromValue(static_cast<void*>(z.second)));
    TElement* linked = stock->GetAgainst_P() == kInsideZone ? stock->Link() : nullptr;
    cbZone_Adj->setCurrentIndex(linked ? cbZone_Adj->findData(QVariant::fromValue(static_cast<void*>(linked))) : -1);
}

void TfmItemSolarStock::UpdateControls()
{
    TfmItem::UpdateControls();
    // The diameter is recomputed from the tank on each refresh, so edits to thickness or volume
    // show at once.
    if (auto* stock = dynamic_cast<TElemSolarStock*>(Element()))
        enStockdiameter->SetValue(stock->GetOuterDiameter());
}
