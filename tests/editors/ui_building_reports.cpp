// The report pages of the building editor: when they show, what their
// controls write, the efficiencies in per cent with their pickers, and the
// figures computed beside them.
#include "ui_building_fixture.h"

#include "editors/ufmRegolazione.h"
#include "zones/uItalianLimits.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
bool TabShown(TfmBuilding* form, QWidget* page) { return form->pcInfo->isTabVisible(form->pcInfo->indexOf(page)); }
} // namespace

TEST_F(BuildingEditorTest, ReportPagesFollowTheTypeAndTheReportOptions)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    SetType(form, 5);
    EXPECT_FALSE(TabShown(form, form->ts__Legge10));
    dm->Options().RapportEItalie = true;
    form->UpdateControls();
    EXPECT_TRUE(TabShown(form, form->ts__Legge10));

    SetType(form, 1);
    EXPECT_FALSE(TabShown(form, form->ts__Legge10));
    EXPECT_FALSE(TabShown(form, form->ts__TiDeclaration));
    EXPECT_FALSE(TabShown(form, form->ts__GFormular));
    dm->Options().RapportETessin = true;
    form->UpdateControls();
    EXPECT_TRUE(TabShown(form, form->ts__TiDeclaration));
    EXPECT_FALSE(TabShown(form, form->ts__GFormular));
    dm->Options().RapportECantonEst = true;
    form->UpdateControls();
    EXPECT_TRUE(TabShown(form, form->ts__GFormular));
    SetType(form, 0);
    EXPECT_FALSE(TabShown(form, form->ts__TiDeclaration));
    EXPECT_FALSE(TabShown(form, form->ts__GFormular));
}

TEST_F(BuildingEditorTest, ReportPageControlsWriteTheirProperties)
{
    building->SetTI_Esigenze(6, false, false, false);
    building->SetN_Permis(QStringLiteral("P-2024-17"), false, false, false);
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rbTIEsigenze[6]->isChecked());
    EXPECT_EQ(form->laN_Permis->text(), QStringLiteral("P-2024-17"));

    form->rbTIEsigenze[4]->click();
    EXPECT_EQ(building->GetTI_Esigenze(), 4) << "d)  pompa di calore";

    // Check boxes write 1 and 0.
    for (const auto& [name, index] : {std::pair{"ckUNIPiante", TElemBuilding::piUniPiante},
                                      std::pair{"cbUNIA3", TElemBuilding::piUNIA3},
                                      std::pair{"cbTI_E10Box3", TElemBuilding::piTI_E10Box3},
                                      std::pair{"cbTI_ERElec", TElemBuilding::piTI_ERElec}}) {
        auto* box = Find<QCheckBox>(form, name);
        box->click();
        EXPECT_EQ(building->GetInt(index, -1), 1) << name;
        box->click();
        EXPECT_EQ(building->GetInt(index, -1), 0) << name;
    }
    // Texts and memos.
    Find<QPlainTextEdit>(form, "meUNIGene")->setPlainText(QStringLiteral("caldaia a gas"));
    EXPECT_EQ(building->GetUNIGenerazione(), QStringLiteral("caldaia a gas"));
    TypeInto(Find<QLineEdit>(form, "edTI_E3Rec"), QStringLiteral("70%"));
    EXPECT_EQ(building->GetTI_E3Rec(), QStringLiteral("70%"));
    TypeInto(Find<QLineEdit>(form, "edBuildingNb"), QStringLiteral("12a"));
    EXPECT_EQ(building->GetBuildingNb(), QStringLiteral("12a"));
    // Numbers.
    TypeInto(Find<QLineEdit>(form, "enUNINro2"), QStringLiteral("3"));
    EXPECT_EQ(building->GetUNINro2(), 3);
    TypeInto(Find<QLineEdit>(form, "enTI_E11Pot"), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(building->GetTI_E11Pot(), 12.5);
    // The annex G percentage holds a fraction.
    TypeInto(Find<QLineEdit>(form, "enElectricHeatingPourc"), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(building->GetElectricHeatingPourc(), 0.125);
    TypeInto(Find<QLineEdit>(form, "enElectricHeatingPourc"), QStringLiteral("130"));
    EXPECT_DOUBLE_EQ(building->GetElectricHeatingPourc(), 1.0);
    // The annex G town is the building's town.
    TypeInto(form->edBatCity1, QStringLiteral("Mendrisio"));
    EXPECT_EQ(building->GetbatCity(), QStringLiteral("Mendrisio"));
}

TEST_F(BuildingEditorTest, EfficienciesArePerCentAndTheGlobalOneFollows)
{
    building->SetUNIRendProd(0.9, false, false, false);
    building->SetUNIRendReg(0.95, false, false, false);
    building->SetUNIRendDistr(0.96, false, false, false);
    building->SetUNIRendEmm(0.97, false, false, false);
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->enUNIRendProd->text(), QStringLiteral("90.0"));
    EXPECT_EQ(form->laUNIRendGlobal->text(), QStringLiteral("79.6"));   // 0.9 x 0.95 x 0.96 x 0.97

    TypeInto(form->enUNIRendProd, QStringLiteral("93"));
    EXPECT_DOUBLE_EQ(building->GetUNIRendProd(), 0.93);
    EXPECT_EQ(form->laUNIRendGlobal->text(), QStringLiteral("82.3"));
    TypeInto(form->enUNIRendEmm, QStringLiteral("120"));
    EXPECT_EQ(form->enUNIRendEmm->text(), QStringLiteral("110.0"));
    EXPECT_DOUBLE_EQ(building->GetUNIRendEmm(), 1.1);
    // One decimal is kept, and a condensing boiler at part load exceeds 100 %.
    TypeInto(Find<QLineEdit>(form, "enUNIRendProg100"), QStringLiteral("97.5"));
    EXPECT_DOUBLE_EQ(building->GetUNIRendProg100(), 0.975);
    TypeInto(Find<QLineEdit>(form, "enUNIRendProg30"), QStringLiteral("107"));
    EXPECT_DOUBLE_EQ(building->GetUNIRendProg30(), 1.07);
    EXPECT_EQ(Find<QLineEdit>(form, "enUNIRendProg30")->text(), QStringLiteral("107.0"));

    // The minimum efficiencies follow the nominal power; 0 kW gives 0.
    EXPECT_EQ(form->laUNIRend100->text(), QStringLiteral("0"));
    EXPECT_EQ(form->laUNIRend30->text(), QStringLiteral("0"));
    TypeInto(form->enUNIPotUtile, QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(building->GetUNIPotUtile(), 100);
    EXPECT_EQ(form->laUNIRend100->text(), QStringLiteral("81"));       // 75 + 3 log 100
    EXPECT_EQ(form->laUNIRend30->text(),
              QLocale().toString(RoundDigits(ItalianGlobalEfficiencyLimitReduced(100) * 100, 1), 'g',
                                 QLocale::FloatingPointShortest));
    EXPECT_EQ(form->laPuissanceHeat->text(), QStringLiteral("0")) << "no heated zone";
    // The formula beside each minimum is the one that gives it.
    QStringList formulas;
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("= (")))
            formulas << label->text();
    EXPECT_EQ(formulas, QStringList({QStringLiteral("= (75 + 3 log10 Pn) %"), QStringLiteral("= (75 + 3 log10 (0.3 Pn)) %")}));
    if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty()) {
        SetType(form, 5);
        dm->Options().RapportEItalie = true;
        form->UpdateControls();
        auto* pages = Find<QTabWidget>(form, "PGRelazione");
        form->pcInfo->setCurrentWidget(form->ts__Legge10);
        pages->setCurrentIndex(pages->count() - 2);   // Generatori e rendimento
        form->show();
        QApplication::processEvents();
        form->grab().save(grabs + QStringLiteral("/building-generatori.png"));
        SetType(form, 1);
        dm->Options().RapportETessin = true;
        form->UpdateControls();
        form->pcInfo->setCurrentWidget(form->ts__TiDeclaration);
        QApplication::processEvents();
        form->grab().save(grabs + QStringLiteral("/building-ticino.png"));
    }
}

TEST_F(BuildingEditorTest, ThePickerHandsItsValueToTheField)
{
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    QString seen;
    // The user clicks the regulation of a zone with pre-regulation, modulating,
    // integrated radiant panels.
    TfmBuilding::SetPickerRunner([&](TfmEfficiencyPicker& picker) {
        seen = picker.windowTitle();
        EXPECT_EQ(fmRegolazione, &picker);
        picker.HotSpot(9, 2)->clicked(picker.HotSpot(9, 2)->Tag());
    });
    form->buRegolazione->click();
    EXPECT_EQ(seen, QStringLiteral("Rendimenti di regolazione"));
    EXPECT_DOUBLE_EQ(building->GetUNIRendReg(), 0.95);
    EXPECT_EQ(form->enUNIRendReg->text(), QStringLiteral("95.0"));
    EXPECT_EQ(fmRegolazione, nullptr);

    // Closing a picker without a choice changes nothing.
    TypeInto(form->enUNIRendProd, QStringLiteral("88"));
    building->ClearModified();
    changes = 0;
    double given = -1;
    TfmBuilding::SetPickerRunner([&](TfmEfficiencyPicker& picker) {
        given = picker.Value();
        picker.imTable->clickedOutside();
    });
    form->buProduzione->click();
    EXPECT_DOUBLE_EQ(given, 0.88) << "the picker starts from the field's value";
    EXPECT_DOUBLE_EQ(building->GetUNIRendProd(), 0.88);
    EXPECT_FALSE(building->Modified());
    EXPECT_EQ(changes, 0);
}

// Declared degree days that no place in Italy can have (0 or below, above
// 10 000 K·d) are refused under the field, saying why; the value held before
// stays in the project and comes back into the field. A possible figure is
// taken and the word goes; an empty field declares none.
TEST_F(BuildingEditorTest, DeclaredDegreeDaysNoPlaceInItalyHasAreRefused)
{
    building->SetUNIGradi(Variant(QStringLiteral("2404")), false, false, false);
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    auto* field = form->meUNIGradi;
    QLabel* word = form->laUNIGradiRefused;
    ASSERT_TRUE(field && word);
    EXPECT_TRUE(word->isHidden());

    for (const char* typed : {"-500", "99999", "0", "10000.5"}) {
        SCOPED_TRACE(typed);
        TypeInto(field, QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(building->GetUNIGradi().toDouble(), 2404);
        EXPECT_EQ(field->text(), QStringLiteral("2404.00"));
        EXPECT_FALSE(word->isHidden());
        EXPECT_EQ(word->text(), QString::fromLatin1(typed)
                                    + QString::fromUtf8("\u00a0K·d refusé\u00a0: aucun lieu d'Italie n'a ce nombre de "
                                                        "degrés-jours (plus de 0 et au plus 10000\u00a0K·d). La valeur "
                                                        "d'avant est gardée."));
    }
    TypeInto(field, QStringLiteral("1034"));
    EXPECT_DOUBLE_EQ(building->GetUNIGradi().toDouble(), 1034);
    EXPECT_TRUE(word->isHidden());
    // The value accepted last is the one a later refusal keeps.
    TypeInto(field, QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(building->GetUNIGradi().toDouble(), 1034);
    field->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(building->GetUNIGradi(), QString());
    EXPECT_TRUE(word->isHidden());
}

// The declared degree days field shows what the project holds. Not entered
// is empty and stays so when the field is passed through or emptied; a value
// held that no place in Italy has is shown as held, with its line under the
// field from the opening on, and passing through the field refuses nothing.
TEST_F(BuildingEditorTest, DeclaredDegreeDaysShowWhatTheProjectHolds)
{
    const QString refused = QStringLiteral("refusé");
    const struct {
        const char *held, *shown;
        bool impossible;
    } cases[] = {{"", "", false}, {"2404", "2404.00", false}, {"-500", "-500.00", true}, {"abc", "abc", true},
                 {"0", "0.00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        building->SetUNIGradi(Variant(QString::fromLatin1(c.held)), false, false, false);
        TfmBuilding* form = Open();
        ASSERT_NE(form, nullptr);
        auto* field = form->meUNIGradi;
        QLabel* word = form->laUNIGradiRefused;
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "opened" : "passed through");
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(building->GetUNIGradi(), QString::fromLatin1(c.held));
            EXPECT_EQ(word->isHidden(), !c.impossible) << word->text().toStdString();
            EXPECT_FALSE(word->text().contains(refused)) << word->text().toStdString();
            if (c.impossible) {
                EXPECT_TRUE(word->text().startsWith(QString::fromLatin1(c.held))) << word->text().toStdString();
            }
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(field, &in);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(field, &out);
        }
        // Emptied, the field declares none and shows none.
        field->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(field, &erase);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
        EXPECT_EQ(field->text(), QString());
        EXPECT_EQ(building->GetUNIGradi(), QString());
        EXPECT_TRUE(word->isHidden());
        building->CloseEditors();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While a figure no place in Italy has is being typed, the project keeps the
// value it held before and the field says so at once; a possible figure on
// the way is taken as typed.
TEST_F(BuildingEditorTest, AnImpossibleFigureBeingTypedIsNeverWritten)
{
    building->SetUNIGradi(Variant(QStringLiteral("2404")), false, false, false);
    TfmBuilding* form = Open();
    ASSERT_NE(form, nullptr);
    auto* field = form->meUNIGradi;
    QLabel* word = form->laUNIGradiRefused;
    field->selectAll();
    const struct {
        char key;
        const char* held;
        bool said;
    } steps[] = {{'2', "2", false}, {'5', "25", false}, {'0', "250", false}, {'0', "2500", false},
                 {'0', "2404", true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(s.key)));
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(building->GetUNIGradi(), QString::fromLatin1(s.held));
        EXPECT_EQ(word->isHidden(), !s.said);
    }
    EXPECT_TRUE(word->text().startsWith(QStringLiteral("25000"))) << word->text().toStdString();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(field->text(), QStringLiteral("2404.00"));
    EXPECT_EQ(building->GetUNIGradi(), QStringLiteral("2404"));
    EXPECT_FALSE(word->isHidden());
}
