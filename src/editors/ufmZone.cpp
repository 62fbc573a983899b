// The editor of every zone.
#include "ufmZone.h"

#include "uNumericEdit.h"

#include "uElement.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the general page and inserts it as tab 0, ahead of the container's own tabs. The zone's
// three rows take grid rows 0 to 2, so a descendant adds its rows from row 3 on through
// GeneralGrid().
TfmZone::TfmZone(QWidget* parent) : TfmElementContainer(parent)
{
    setObjectName(QStringLiteral("fmZone"));
    ts__General = new QWidget;
    ts__General->setObjectName(QStringLiteral("ts__General"));
    pcInfo->insertTab(0, ts__General, QStringLiteral("&Générales"));
    auto* page = new QVBoxLayout(ts__General);

    // The grid is kept in m_grid so that descendants can extend it; the air group is added to the
    // page after it, so it stays below every row of the grid.
    m_grid = new QGridLayout;
    page->addLayout(m_grid);
    enEl_Cons = AddNumericRow(m_grid, 0, QStringLiteral("El_Cons"), QString(),
                              QStringLiteral("Consommation annuelle d'électricité [MJ/m²]"), 2);
    enPeople = AddNumericRow(m_grid, 1, QStringLiteral("People"), QString(),
                             QStringLiteral("Nombre de personnes [-]"), 2);
    enOcc_People = AddNumericRow(m_grid, 2, QStringLiteral("Occ_People"), QString(),
                                 QStringLiteral("Duré d'utilisation [h/d]"), 2);
    // The caption label is looked up by object name. A name that matches no label is skipped, so a
    // missing caption costs only its hint and never fails.
    const auto hint = [this](const char* label, const QString& text) {
        if (auto* l = findChild<QLabel*>(QLatin1String(label)))
            l->setToolTip(text);
    };
    hint("la__El_Cons",
         QStringLiteral("Villa\t\t\t\t50\r\nImmeuble à appartements\t30\r\nFoyer\t\t\t\t30\r\n"
                        "Bât. administratif\t\t20\r\nEcole\t\t\t\t20\r\nIndustrie\t\t\t20"));
    hint("la__People",
         QStringLiteral("Surface allouée par personne (SIA) [m²/P]\u00a0:\r\nVilla  (50)\r\nImmeuble à appartements  (30)\r\n"
                        "Foyer  (30)\r\nBât. administratif  (20)\r\nEcole  (20)\r\nIndustrie  (20)"));
    hint("la__Occ_People",
         QStringLiteral("Temps d'utilisation    (SIA380/1\u00a0; MODO)\r\n\r\nVilla  (12\u00a0; 12)\r\n"
                        "Immeuble à appartements  (12\u00a0; 12)\r\nFoyer  (16\u00a0; 16)\r\nBât. administratif  (12\u00a0; 8)\r\n"
                        "Ecole  (8\u00a0; 6)\r\nIndustrie  (12\u00a0; 8)\r\n\r\nMODO\u00a0: Modèle d'ordonnance"));

    // The group holds two exclusive modes. Rows 1 and 2 are the fixed day and night rates of
    // option 1, and rows 4 and 5 are the limits of option 2. EnableAirFields turns on only the
    // pair of the chosen mode.
    gb__AirRenewWithExt = new QGroupBox(QStringLiteral("Débit d'air neuf  "), ts__General);
    gb__AirRenewWithExt->setObjectName(QStringLiteral("gb__AirRenewWithExt"));
    page->addWidget(gb__AirRenewWithExt);
    auto* air = new QGridLayout(gb__AirRenewWithExt);
    rb__Air_Change1 = new QRadioButton(QStringLiteral("Fixes"), gb__AirRenewWithExt);
    rb__Air_Change1->setObjectName(QStringLiteral("rb__Air_Change1"));
    rb__Air_Change2 = new QRadioButton(QStringLiteral("Variable mensuellement avec la température extérieure"),
                                       gb__AirRenewWithExt);
    rb__Air_Change2->setObjectName(QStringLiteral("rb__Air_Change2"));
    air->addWidget(rb__Air_Change1, 0, 0, 1, 2);
    enSAir_Change_Day = AddNumericRow(air, 1, QStringLiteral("SAir_Change_Day"), QString(),
                                      QStringLiteral("Pendant l'utilisation [m³/(h·m²)]"), 2);
    enSAir_Change_Night = AddNumericRow(air, 2, QStringLiteral("SAir_Change_Night"), QString(),
                                        QStringLiteral("Hors utilisation [m³/(h·m²)]"), 2);
    air->addWidget(rb__Air_Change2, 3, 0, 1, 2);
    enSAir_Change_Min = AddNumericRow(air, 4, QStringLiteral("SAir_Change_Min"), QString(),
                                      QStringLiteral("Limite inférieure [m³/(h·m²)]"), 2);
    enSAir_Change_Mean = AddNumericRow(air, 5, QStringLiteral("SAir_Change_Mean"), QString(),
                                       QStringLiteral("Valeur moyenne désirée [m³/(h·m²)]"), 2);
    // All four rates accept zero but no negative value.
    for (TNumericEdit* e : {enSAir_Change_Day, enSAir_Change_Night, enSAir_Change_Min, enSAir_Change_Mean})
        e->SetValueRange(vrPositiveOrNull);
    hint("la__SAir_Change_Day",
         QStringLiteral("Villa  (0.4)\r\nImmeuble à appartements  (0.6)\r\nFoyer  (0.6)\r\n"
                        "Bât. administratif  (0.8)\r\nEcole  (0.6)\r\nIndustrie  (0.6)"));
    hint("la__SAir_Change_Night", QStringLiteral("Usuellement    0.4"));
    hint("la__SAir_Change_Min", QStringLiteral("Minimum admissible pour des raisons d'hygiène 0.3"));
    // Both buttons write the one property Air_Change, with code 1 or 2. EnableAirFields reads that
    // code back to decide which fields are live.
    BindRadio(rb__Air_Change1, QStringLiteral("Air_Change"), 1);
    BindRadio(rb__Air_Change2, QStringLiteral("Air_Change"), 2);
    page->addStretch();

    setMinimumHeight(407);
}

void TfmZone::FormCreate()
{
    // The container sets its pages up first. The general page is then brought to the front, so
    // every opening starts on it.
    TfmElementContainer::FormCreate();
    pcInfo->setCurrentWidget(ts__General);
}

void TfmZone::DefinePalettes()
{
    AddPalette(QStringLiteral("TopToolZone"), QStringLiteral("Enveloppe"), 1,
               {eltElemEnvRoof, eltElemEnvWalls, eltElemEnvFloor}, 1);
}

// With no element loaded, nothing changes. Mode 1 enables only day and night, and mode 2 only
// minimum and mean. Any other code, including the default 0 from GetInt, disables all four. For
// example, Air_Change = 2 disables Day and Night and enables Min and Mean.
void TfmZone::EnableAirFields()
{
    TElement* e = Element();
    if (!e)
        return;
    const int mode = e->GetInt(e->PropertyIndex(QStringLiteral("Air_Change")), 0);
    enSAir_Change_Day->setEnabled(mode == 1);
    enSAir_Change_Night->setEnabled(mode == 1);
    enSAir_Change_Min->setEnabled(mode == 2);
    enSAir_Change_Mean->setEnabled(mode == 2);
}

void TfmZone::UpdateControls()
{
    // The base refresh runs first. The four air fields are then set from the element's current
    // mode.
    TfmElementContainer::UpdateControls();
    EnableAirFields();
}
