// The HVAC system editor and the pick-list helpers of the system editors.
#include "ufmSysHVAC.h"

#include "ufmRoseVent.h"
#include "uNumericEdit.h"

#include "systems/uElemSysHVAC.h"
#include "uCoreServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include "model/ui/uGuiTranslater.h"

// ---- Shared helpers -----------------------------------------------------------------------

QString SBEMItemText(const TSBEMListItem& item, const char* listKey)
{
    // The method's own names stay as the file writes them, but through the
    // dictionary (whose four texts are equal), so that the choice shows there.
    if (!listKey || item.Text.isEmpty() || item.Element || !Core())
        return item.Text;
    // The key joins the list name and the item's number: list Fuel with item 3 gives SBEM_Fuel_3,
    // and the item's own text is the fallback.
    return Core()->TranslateKey(QStringLiteral("SBEM_") + QLatin1String(listKey) + u'_' + QString::number(item.Object),
                                item.Text);
}

// Element entries carry their element's Guid as data and the others their int number;
// SelectComboItemByObject matches only int data. Signals are blocked, and the list ends with
// nothing selected, so the caller must make a selection.
void FillComboFromSBEMList(QComboBox* combo, const TSBEMItemList& list, const char* listKey)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const TSBEMListItem& item : list) {
        if (item.Element) {
            combo->addItem(item.Text, item.Element->Guid());
            continue;
        }
        combo->addItem(SBEMItemText(item, listKey), item.Object);
    }
    combo->setCurrentIndex(-1);
}

// Plain text, so a reason is never read as markup. The label is red, wraps, and stays hidden until
// a reason is shown in it.
QLabel* RefusalLabel(const QString& name)
{
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: #b00000"));
    l->hide();
    return l;
}

// Read through the dictionary on every call, with (aucun) as the fallback text.
QString NoneChosenText()
{
    return window_texts::Tr("SBEMNoneChosen", "(aucun)");
}

// The showsNoneChosen property remembers that the field was blanked. The stored value is written
// back only on the step from blank to used, so a field that stays in use is not rewritten on each
// call. Unused, then used twice: cleared, then shows the stored value, then left untouched.
void ShowValueWhereUsed(TNumericEdit* edit, bool used, double stored)
{
    // Written without the field's change: what it shows is not typed.
    const QSignalBlocker block(edit);
    const char* const none = "showsNoneChosen";
    edit->setPlaceholderText(NoneChosenText());
    if (!used) {
        edit->clear();
        edit->setProperty(none, true);
    } else if (edit->property(none).toBool()) {
        edit->ShowStoredValue(stored);
        edit->setProperty(none, false);
    }
}

// The first item whose data is an int equal to value is selected. If none matches, the combo shows
// no item and -1 comes back. Signals are blocked, so no change signal goes out.
int SelectComboItemByObject(QComboBox* combo, int value)
{
    const QSignalBlocker block(combo);
    int index = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (data.typeId() == QMetaType::Int && data.toInt() == value) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index);
    return index;
}

// Up to 15 significant digits: 3.26 prints 3.26 and 0 prints 0, without the trailing digits that
// 17 would show for values such as 0.1.
QString PlainDecimalText(double value) { return QString::number(value, 'g', 15); }

// Built once, on the first call, and shared by every caller.
TOrientationPicker& OrientationPicker()
{
    // The compass window, shown modally; its direction is taken as it
    // stands when it closes.
    static TOrientationPicker picker = [](int preset, double& chosen) {
        TfmRoseVent rose;
        rose.SetOrientation(preset);
        // The result of exec is not read. A cancel leaves the preset in place, so a preset of 90
        // that is cancelled gives 90, and the lambda returns true either way.
        rose.exec();
        chosen = rose.Orientation();
        return true;
    };
    return picker;
}

namespace {

// Indexed by the HVAC type and read only through SBEMDefaultAuxEnergy and SBEMDefaultSFP, which
// check the index first.
constexpr double kDefaultAuxEnergy[TElemSysHVAC::SystemTypeCount] = {
    3.26, 3.26, 3.26, 91.14, 8.1, 0, 0.33, 0.33, 8.1, 8.1, 35.91, 35.91, 20.35,
    43.88, 43.23, 119.7, 119.7, 119.7, 119.7, 119.7, 15.97, 16.97, 45.45, 23.94, 0, 23.94};
constexpr double kDefaultSFP[TElemSysHVAC::SystemTypeCount] = {
    0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 3, 3, 3, 2.9, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 3};

QLabel* Label(const QString& name, const QString& text)
{
    auto* l = new QLabel(text);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// The element's reason as a sentence of its own.
QString Sentence(const QString& reason)
{
    if (reason.isEmpty())
        return reason;
    // Empty stays empty. Otherwise the first letter is raised and a full stop added: fuel not
    // burnt becomes Fuel not burnt.
    return reason.left(1).toUpper() + reason.mid(1) + QLatin1Char('.');
}

QRadioButton* Radio(const QString& name, const QString& text)
{
    auto* r = new QRadioButton(text);
    r->setObjectName(name);
    return r;
}

QComboBox* Combo(const QString& name)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    return c;
}

// Every field takes floats, gets -2 for SetDecimal and refuses negative values. A maxValue of 0
// sets no cap. The control correction, Edit(..., 100, 100), is capped at 100 and scaled by 100 for
// its per-cent unit.
TNumericEdit* Edit(const QString& name, double maxValue = 0, double scale = 1)
{
    auto* e = new TNumericEdit;
    e->setObjectName(name);
    e->SetValueType(vtFloat);
    e->SetDecimal(-2);
    e->SetValueRange(vrPositiveOrNull);
    e->SetScaleValue(scale);
    if (maxValue > 0)
        e->SetMaxValue(maxValue);
    return e;
}

} // namespace

// A type outside 0 to SystemTypeCount - 1, negative values included, gives 0 instead of reading
// outside the table.
double SBEMDefaultAuxEnergy(int hvacType)
{
    return hvacType >= 0 && hvacType < TElemSysHVAC::SystemTypeCount ? kDefaultAuxEnergy[hvacType] : 0;
}

double SBEMDefaultSFP(int hvacType)
{
    return hvacType >= 0 && hvacType < TElemSysHVAC::SystemTypeCount ? kDefaultSFP[hvacType] : 0;
}

// ---- The window -----------------------------------------------------------------------------

TfmSysHVAC::TfmSysHVAC(QWidget* parent) : TfmItem(parent)
{
    setObjectName(QStringLiteral("fmSysHVAC"));
    setWindowTitle(QStringLiteral("HVAC"));
    auto* top = new QGridLayout;
    ClientLayout()->addLayout(top);
    cbHVACTypes = Combo(QStringLiteral("cbHVACTypes"));
    top->addWidget(Label(QStringLiteral("la__HVACType"), QStringLiteral("Type\u00a0:")), 0, 0);
    top->addWidget(cbHVACTypes, 0, 1, 1, 2);
    cb__SBEMHSCHP = new QCheckBox(QStringLiteral("CHP Generator"));
    cb__SBEMHSCHP->setObjectName(QStringLiteral("cb__SBEMHSCHP"));
    top->addWidget(cb__SBEMHSCHP, 1, 0, 1, 3);
    // Each group's title gives the unit of both its figures, the default and
    // the value entered (an efficiency is a ratio).
    auto* gbAux = new QGroupBox(QStringLiteral("Auxiliary energy consumption required by HVAC [kWh/m²]"));
    gbAux->setObjectName(QStringLiteral("gb__SBEMHVACAuxEnergy"));
    auto* aux = new QGridLayout(gbAux);
    rg__SBEMHVACAuxEnergyDefault = Radio(QStringLiteral("rg__SBEMHVACAuxEnergyDefault"), QStringLiteral("Default value"));
    // Only this pair starts with a choice. ShowChoices sets every pair when an element is loaded.
    rg__SBEMHVACAuxEnergyDefault->setChecked(true);
    rg__SBEMHVACAuxEnergyInfo = Radio(QStringLiteral("rg__SBEMHVACAuxEnergyInfo"), QStringLiteral("Value entered"));
    laSBEMHVACAuxEnergyValue = Label(QStringLiteral("laSBEMHVACAuxEnergyValue"), QString());
    enSBEMHVACAuxEnergy = Edit(QStringLiteral("enSBEMHVACAuxEnergy"));
    aux->addWidget(rg__SBEMHVACAuxEnergyDefault, 0, 0);
    aux->addWidget(laSBEMHVACAuxEnergyValue, 0, 1);
    aux->addWidget(rg__SBEMHVACAuxEnergyInfo, 1, 0);
    aux->addWidget(enSBEMHVACAuxEnergy, 1, 1);
    top->addWidget(gbAux, 2, 0, 1, 3);

    // The four tabs below fill this widget, which takes the spare height.
    pcHVAC = new QTabWidget;
    pcHVAC->setObjectName(QStringLiteral("pcHVAC"));
    ClientLayout()->addWidget(pcHVAC, 1);

    // Heating
    auto* tsHeating = new QWidget;
    tsHeating->setObjectName(QStringLiteral("ts__Heating"));
    auto* heating = new QVBoxLayout(tsHeating);
    auto* gbHSEff = new QGroupBox(QStringLiteral("Heat Generator Efficiency [-]"));
    gbHSEff->setObjectName(QStringLiteral("gb__SBEMHSGeneratorEff"));
    auto* hsEff = new QGridLayout(gbHSEff);
    rg__SBEMHSEfficiencyDefault = Radio(QStringLiteral("rg__SBEMHSEfficiencyDefault"), QStringLiteral("Default value"));
    rg__SBEMHSEfficiencyIntro = Radio(QStringLiteral("rg__SBEMHSEfficiencyIntro"), QStringLiteral("Seasonal efficiency"));
    laSBEMHSEfficiencyValue = Label(QStringLiteral("laSBEMHSEfficiencyValue"), QString());
    // Efficiency fields are capped at 10; the radiant field below is capped at 1.
    enSBEMHSEfficiencyintroduced = Edit(QStringLiteral("enSBEMHSEfficiencyintroduced"), 10);
    hsEff->addWidget(rg__SBEMHSEfficiencyDefault, 0, 0);
    hsEff->addWidget(laSBEMHSEfficiencyValue, 0, 1);
    hsEff->addWidget(rg__SBEMHSEfficiencyIntro, 1, 0);
    hsEff->addWidget(enSBEMHSEfficiencyintroduced, 1, 1);
    heating->addWidget(gbHSEff);
    auto* gbHS = new QGroupBox;
    gbHS->setObjectName(QStringLiteral("gbHS"));
    auto* hs = new QGridLayout(gbHS);
    cbSBEMHVACInstHeatingSource = Combo(QStringLiteral("cbSBEMHVACInstHeatingSource"));
    cbSBEMFuel = Combo(QStringLiteral("cbSBEMFuel"));
    ck__SBEMHVACHSGenLater = new QCheckBox(QStringLiteral("Generator is later than 1998"));
    ck__SBEMHVACHSGenLater->setObjectName(QStringLiteral("ck__SBEMHVACHSGenLater"));
    cbSBEMECAHS = Combo(QStringLiteral("cbSBEMECAHS"));
    laSysSeasEffHea = Label(QStringLiteral("laSysSeasEffHea"), QString());
    hs->addWidget(Label(QStringLiteral("la__HVACHeatSystem"), QStringLiteral("Système de chauffage\u00a0:")), 0, 0);
    hs->addWidget(cbSBEMHVACInstHeatingSource, 0, 1);
    hs->addWidget(Label(QStringLiteral("la__HVACFuel"), QStringLiteral("Combustible\u00a0:")), 1, 0);
    hs->addWidget(cbSBEMFuel, 1, 1);
    // Placed under the fuel it concerns; ShowRefusals fills it.
    laFuelRefusal = RefusalLabel(QStringLiteral("laFuelRefusal"));
    hs->addWidget(laFuelRefusal, 2, 0, 1, 2);
    hs->addWidget(ck__SBEMHVACHSGenLater, 3, 0, 1, 2);
    hs->addWidget(Label(QStringLiteral("la__HVACECAList"), QStringLiteral("Liste ECA\u00a0:")), 4, 0);
    hs->addWidget(cbSBEMECAHS, 4, 1);
    // The figure the engine gets: the computed one or the value entered.
    hs->addWidget(Label(QStringLiteral("la__HVACSeasEffHeating"), QStringLiteral("Rendement saisonnier du système de chauffage [-]\u00a0:")), 5, 0, 1, 2);
    rg__SBEMHSSSEFFDefault = Radio(QStringLiteral("rg__SBEMHSSSEFFDefault"), QStringLiteral("Valeur calculée"));
    rg__SBEMHSSSEFFIntro = Radio(QStringLiteral("rg__SBEMHSSSEFFIntro"), QStringLiteral("Valeur saisie"));
    enSBEMHSSSEFF = Edit(QStringLiteral("enSBEMHSSSEFF"), 10);
    hs->addWidget(rg__SBEMHSSSEFFDefault, 6, 0);
    hs->addWidget(laSysSeasEffHea, 6, 1);
    hs->addWidget(rg__SBEMHSSSEFFIntro, 7, 0);
    hs->addWidget(enSBEMHSSSEFF, 7, 1);
    laHeatSSEFFRefusal = RefusalLabel(QStringLiteral("laHeatSSEFFRefusal"));
    hs->addWidget(laHeatSSEFFRefusal, 8, 0, 1, 2);
    heating->addWidget(gbHS);
    auto* gbRadiant = new QGroupBox(QStringLiteral("Radiant Efficiency [-]"));
    gbRadiant->setObjectName(QStringLiteral("gb__SBEMHSRadiant"));
    auto* radiant = new QVBoxLayout(gbRadiant);
    auto* radiantText = Label(QStringLiteral("la__HVACRadiantText"), QStringLiteral(
        "Rapport entre la chaleur émise par rayonnement et l'énergie fournie (systèmes rayonnants)."));
    radiantText->setWordWrap(true);
    radiant->addWidget(radiantText);
    enSBEMRadiant = Edit(QStringLiteral("enSBEMRadiant"), 1);
    radiant->addWidget(enSBEMRadiant);
    heating->addWidget(gbRadiant);
    pcHVAC->addTab(tsHeating, QStringLiteral("Heating system"));

    // Cooling
    auto* tsCooling = new QWidget;
    tsCooling->setObjectName(QStringLiteral("ts__Cooling"));
    auto* cooling = new QVBoxLayout(tsCooling);
    auto* gbChillerEff = new QGroupBox(QStringLiteral("Cooling Generator Efficiency (EER) [-]"));
    gbChillerEff->setObjectName(QStringLiteral("gb__SBEMChillerEfficiency"));
    auto* chEff = new QGridLayout(gbChillerEff);
    rg__SBEMChillerEfficiencyDef = Radio(QStringLiteral("rg__SBEMChillerEfficiencyDef"), QStringLiteral("Default value"));
    rg__SBEMChillerEfficiencyIntro = Radio(QStringLiteral("rg__SBEMChillerEfficiencyIntro"), QStringLiteral("Seasonal efficiency"));
    laSBEMChillerEfficiencyValue = Label(QStringLiteral("laSBEMChillerEfficiencyValue"), QString());
    enSBEMChillerEfficiencyintroduced = Edit(QStringLiteral("enSBEMChillerEfficiencyintroduced"), 10);
    chEff->addWidget(rg__SBEMChillerEfficiencyDef, 0, 0);
    chEff->addWidget(laSBEMChillerEfficiencyValue, 0, 1);
    chEff->addWidget(rg__SBEMChillerEfficiencyIntro, 1, 0);
    chEff->addWidget(enSBEMChillerEfficiencyintroduced, 1, 1);
    cooling->addWidget(gbChillerEff);
    auto* gbCooling = new QGroupBox;
    gbCooling->setObjectName(QStringLiteral("gbCoolingSystem"));
    auto* co = new QGridLayout(gbCooling);
    cbSBEMChillerType = Combo(QStringLiteral("cbSBEMChillerType"));
    cbSBEMChillerPower = Combo(QStringLiteral("cbSBEMChillerPower"));
    cbSBEMECAChiller = Combo(QStringLiteral("cbSBEMECAChiller"));
    laSysSeasEffCoo = Label(QStringLiteral("laSysSeasEffCoo"), QString());
    // Kept as locals so they can go into coolingControls.
    QLabel* laChillerType = Label(QStringLiteral("la__SBEMChillerType"), QStringLiteral("Type de groupe frigorifique\u00a0:"));
    QLabel* laChillerPower = Label(QStringLiteral("la__SBEMChillerPower"), QStringLiteral("Puissance du groupe frigorifique [kW]\u00a0:"));
    QLabel* laECAChiller = Label(QStringLiteral("la__SBEMECAChiller"), QStringLiteral("Liste ECA\u00a0:"));
    co->addWidget(laChillerType, 0, 0);
    co->addWidget(cbSBEMChillerType, 0, 1);
    co->addWidget(laChillerPower, 1, 0);
    co->addWidget(cbSBEMChillerPower, 1, 1);
    co->addWidget(laECAChiller, 2, 0);
    co->addWidget(cbSBEMECAChiller, 2, 1);
    QLabel* laSeasEffCooling = Label(QStringLiteral("la__HVACSeasEffCooling"),
                                     QStringLiteral("Rendement saisonnier du système de refroidissement [-]\u00a0:"));
    co->addWidget(laSeasEffCooling, 3, 0, 1, 2);
    rg__SBEMCoolSEERDefault = Radio(QStringLiteral("rg__SBEMCoolSEERDefault"), QStringLiteral("Valeur calculée"));
    rg__SBEMCoolSEERIntro = Radio(QStringLiteral("rg__SBEMCoolSEERIntro"), QStringLiteral("Valeur saisie"));
    enSBEMCoolSEER = Edit(QStringLiteral("enSBEMCoolSEER"), 10);
    co->addWidget(rg__SBEMCoolSEERDefault, 4, 0);
    co->addWidget(laSysSeasEffCoo, 4, 1);
    co->addWidget(rg__SBEMCoolSEERIntro, 5, 0);
    co->addWidget(enSBEMCoolSEER, 5, 1);
    laCoolSSEERRefusal = RefusalLabel(QStringLiteral("laCoolSSEERRefusal"));
    co->addWidget(laCoolSSEERRefusal, 6, 0, 1, 2);
    cooling->addWidget(gbCooling);
    cooling->addStretch();
    // UpdateControls enables these together with HasCooling. The two cooling value fields are left
    // out because they also depend on their radio button.
    coolingControls = {laChillerType, cbSBEMChillerType, laChillerPower, cbSBEMChillerPower,
                       laECAChiller, cbSBEMECAChiller, rg__SBEMChillerEfficiencyDef,
                       rg__SBEMChillerEfficiencyIntro, laSeasEffCooling, rg__SBEMCoolSEERDefault,
                       laSysSeasEffCoo, rg__SBEMCoolSEERIntro};
    pcHVAC->addTab(tsCooling, QStringLiteral("Cooling system"));

    // Ventilation
    auto* tsVent = new QWidget;
    tsVent->setObjectName(QStringLiteral("ts__HVACVentilationPage"));
    auto* vent = new QVBoxLayout(tsVent);
    auto* gbHR = new QGroupBox(QStringLiteral("Ventilation"));
    gbHR->setObjectName(QStringLiteral("gb__SBEMHVACVentilation"));
    auto* hr = new QGridLayout(gbHR);
    cbSBEMHeatRecovery = Combo(QStringLiteral("cbSBEMHeatRecovery"));
    cbSBEMRecircReduc = Combo(QStringLiteral("cbSBEMRecircReduc"));
    hr->addWidget(Label(QStringLiteral("la__HVACHeatRecovery"), QStringLiteral("Récupération de chaleur\u00a0:")), 0, 0);
    hr->addWidget(cbSBEMHeatRecovery, 0, 1);
    hr->addWidget(Label(QStringLiteral("la__HVACRecircReduc"), QStringLiteral("Recirculation ou réduction du débit\u00a0:")), 1, 0);
    hr->addWidget(cbSBEMRecircReduc, 1, 1);
    vent->addWidget(gbHR);
    auto* gbSFP = new QGroupBox(QStringLiteral("Specific Fan Power [W/(l/s)]"));
    gbSFP->setObjectName(QStringLiteral("gb__SBEMSFP"));
    auto* sfp = new QGridLayout(gbSFP);
    rg__SBEMSpecificFanPowerDef = Radio(QStringLiteral("rg__SBEMSpecificFanPowerDef"), QStringLiteral("Default value:"));
    laSBEMSpecificFanPowerValue = Label(QStringLiteral("laSBEMSpecificFanPowerValue"), QString());
    rg__SBEMSpecificFanPowerIntro = Radio(QStringLiteral("rg__SBEMSpecificFanPowerIntro"), QStringLiteral("SFP\u00a0:"));
    enSBEMSpecificFanPower = Edit(QStringLiteral("enSBEMSpecificFanPower"), 10);
    sfp->addWidget(rg__SBEMSpecificFanPowerDef, 0, 0);
    sfp->addWidget(laSBEMSpecificFanPowerValue, 0, 1);
    sfp->addWidget(rg__SBEMSpecificFanPowerIntro, 1, 0);
    sfp->addWidget(enSBEMSpecificFanPower, 1, 1);
    vent->addWidget(gbSFP);
    auto* gbLeak = new QGroupBox(QStringLiteral("Leakage"));
    gbLeak->setObjectName(QStringLiteral("gb__HVACLeakage"));
    auto* leak = new QGridLayout(gbLeak);
    laAirLeakageCaption = Label(QStringLiteral("la__HVACAirLeakage"), QStringLiteral("Fuites d'air [-]\u00a0:"));
    laSBEMAirLeakage = Label(QStringLiteral("laSBEMAirLeakage"), QString());
    leak->addWidget(laAirLeakageCaption, 0, 0);
    leak->addWidget(laSBEMAirLeakage, 0, 1);
    auto* gbAHU = new QGroupBox(QStringLiteral("Ductwork and AHU leakage"));
    gbAHU->setObjectName(QStringLiteral("gb__SBEMAHULeakage"));
    auto* ahu = new QHBoxLayout(gbAHU);
    rg__NON__1 = Radio(QStringLiteral("rg__NON__1"), QStringLiteral("No"));
    rg__YES__1 = Radio(QStringLiteral("rg__YES__1"), QStringLiteral("Yes"));
    cbSBEMAHULeakage = Combo(QStringLiteral("cbSBEMAHULeakage"));
    ahu->addWidget(rg__NON__1);
    ahu->addWidget(rg__YES__1);
    ahu->addWidget(cbSBEMAHULeakage, 1);
    leak->addWidget(gbAHU, 1, 0, 1, 2);
    auto* gbCEN = new QGroupBox(QStringLiteral("AHU meet CEN leakage standards?"));
    gbCEN->setObjectName(QStringLiteral("gb__SBEMAHULeakageCEN"));
    auto* cen = new QHBoxLayout(gbCEN);
    rg__NON__2 = Radio(QStringLiteral("rg__NON__2"), QStringLiteral("No"));
    rg__YES__2 = Radio(QStringLiteral("rg__YES__2"), QStringLiteral("Yes"));
    cbSBEMAHUCENLeakage = Combo(QStringLiteral("cbSBEMAHUCENLeakage"));
    cen->addWidget(rg__NON__2);
    cen->addWidget(rg__YES__2);
    cen->addWidget(cbSBEMAHUCENLeakage, 1);
    leak->addWidget(gbCEN, 2, 0, 1, 2);
    vent->addWidget(gbLeak);
    vent->addStretch();
    pcHVAC->addTab(tsVent, QStringLiteral("Ventilation system"));

    // Control
    auto* tsControls = new QWidget;
    tsControls->setObjectName(QStringLiteral("ts__Controls"));
    auto* controls = new QGridLayout(tsControls);
    enSBEMCTRLCorrection = Edit(QStringLiteral("enSBEMCTRLCorrection"), 100, 100);
    controls->addWidget(Label(QStringLiteral("la__HVACControlCorrection"), QStringLiteral("Correction de régulation [%]\u00a0:")), 0, 0);
    controls->addWidget(enSBEMCTRLCorrection, 0, 1);
    // The empty row below takes the spare height, so the field stays at the top.
    controls->setRowStretch(1, 1);
    pcHVAC->addTab(tsControls, QStringLiteral("Control"));

    // Each pair of radio buttons is a group of its own.
    for (auto pair : {std::pair{rg__SBEMHVACAuxEnergyDefault, rg__SBEMHVACAuxEnergyInfo},
                      std::pair{rg__SBEMHSEfficiencyDefault, rg__SBEMHSEfficiencyIntro},
                      std::pair{rg__SBEMChillerEfficiencyDef, rg__SBEMChillerEfficiencyIntro},
                      std::pair{rg__SBEMHSSSEFFDefault, rg__SBEMHSSSEFFIntro},
                      std::pair{rg__SBEMCoolSEERDefault, rg__SBEMCoolSEERIntro},
                      std::pair{rg__SBEMSpecificFanPowerDef, rg__SBEMSpecificFanPowerIntro},
                      std::pair{rg__NON__1, rg__YES__1}, std::pair{rg__NON__2, rg__YES__2}}) {
        // Exclusive by default: checking one button unchecks its partner, whatever widget the two
        // sit in.
        auto* group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }

    // Fixed lists.
    TSBEMItemList list;
    // One list serves every fixed combo and is emptied between fills, so each combo gets only its
    // own entries. The third argument names the dictionary list.
    FillSBEMHVACSystemTypes(list);
    FillComboFromSBEMList(cbHVACTypes, list, "HVACType");
    list.clear();
    FillSBEMChillerPowerClasses(list);
    FillComboFromSBEMList(cbSBEMChillerPower, list, "ChillerPower");
    list.clear();
    FillSBEMChillerECAStates(list);
    FillComboFromSBEMList(cbSBEMECAChiller, list, "ECA");
    list.clear();
    FillSBEMHeatRecoveryTypes(list);
    FillComboFromSBEMList(cbSBEMHeatRecovery, list, "HeatRecovery");
    list.clear();
    FillSBEMAHULeakageClasses(list);
    FillComboFromSBEMList(cbSBEMAHULeakage, list, "AHULeakage");
    list.clear();
    FillSBEMDuctLeakageClasses(list);
    FillComboFromSBEMList(cbSBEMAHUCENLeakage, list, "DuctLeakage");
    // The recirculation classes, coded from 0 in their order.
    {
        // Codes 0 to 4 in list order, keyed HVACRecirculation_0 to _4: moins de 20 % is code 1.
        // Without core services, the French text stays.
        const QSignalBlocker block(cbSBEMRecircReduc);
        const char* const french[] = {"pas de recirculation", "moins de 20 %", "de 20 % à 40 %",
                                      "de 40 % à 60 %", "plus de 60 %"};
        for (int i = 0; i < 5; ++i) {
            const QString text = QString::fromUtf8(french[i]);
            cbSBEMRecircReduc->addItem(
                Core() ? Core()->TranslateKey(QStringLiteral("HVACRecirculation_%1").arg(i), text) : text, i);
        }
        // Like the filled lists, it starts with nothing selected.
        cbSBEMRecircReduc->setCurrentIndex(-1);
    }

    // Plain bindings.
    BindNumeric(enSBEMHVACAuxEnergy, QStringLiteral("SBEMHVACAuxEnergy"));
    BindCheck(cb__SBEMHSCHP, QStringLiteral("SBEMHSCHP"));
    BindRadio(rg__SBEMHVACAuxEnergyDefault, QStringLiteral("SBEMHVACAuxEnergyChecked"), 0);
    BindRadio(rg__SBEMHVACAuxEnergyInfo, QStringLiteral("SBEMHVACAuxEnergyChecked"), 1);
    BindRadio(rg__SBEMHSEfficiencyDefault, QStringLiteral("SBEMHSEfficiencyChoice"), 0);
    BindRadio(rg__SBEMHSEfficiencyIntro, QStringLiteral("SBEMHSEfficiencyChoice"), 1);
    BindNumeric(enSBEMHSEfficiencyintroduced, QStringLiteral("SBEMHSEfficiency"));
    BindCombo(cbSBEMFuel, QStringLiteral("SBEMFuel"));
    BindNumeric(enSBEMRadiant, QStringLiteral("SBEMRadiant"));
    BindRadio(rg__SBEMChillerEfficiencyDef, QStringLiteral("SBEMChillerEfficiencyChoice"), 0);
    BindRadio(rg__SBEMChillerEfficiencyIntro, QStringLiteral("SBEMChillerEfficiencyChoice"), 1);
    BindNumeric(enSBEMChillerEfficiencyintroduced, QStringLiteral("SBEMChillerEfficiency"));
    BindRadio(rg__SBEMHSSSEFFDefault, QStringLiteral("SBEMHSSSEFFChoice"), 0);
    BindRadio(rg__SBEMHSSSEFFIntro, QStringLiteral("SBEMHSSSEFFChoice"), 1);
    BindNumeric(enSBEMHSSSEFF, QStringLiteral("SBEMHSSSEFF"));
    BindRadio(rg__SBEMCoolSEERDefault, QStringLiteral("SBEMCoolSEERChoice"), 0);
    BindRadio(rg__SBEMCoolSEERIntro, QStringLiteral("SBEMCoolSEERChoice"), 1);
    BindNumeric(enSBEMCoolSEER, QStringLiteral("SBEMCoolSEER"));
    BindCombo(cbSBEMHeatRecovery, QStringLiteral("SBEMHeatRecovery"));
    BindCombo(cbSBEMRecircReduc, QStringLiteral("SBEMRecircReduc"));
    BindRadio(rg__SBEMSpecificFanPowerDef, QStringLiteral("SBEMSpecificFanPowerChoice"), 0);
    BindRadio(rg__SBEMSpecificFanPowerIntro, QStringLiteral("SBEMSpecificFanPowerChoice"), 1);
    BindNumeric(enSBEMSpecificFanPower, QStringLiteral("SBEMSpecificFanPower"));
    BindNumeric(enSBEMCTRLCorrection, QStringLiteral("SBEMCTRLCorrection"));
    // Bound, and refresh what depends on them.
    BindRadio(rg__NON__1, QStringLiteral("SBEMAHULeakageChoice"), 0);
    BindRadio(rg__YES__1, QStringLiteral("SBEMAHULeakageChoice"), 1);
    BindCombo(cbSBEMAHULeakage, QStringLiteral("SBEMAHULeakage"));
    BindRadio(rg__NON__2, QStringLiteral("SBEMAHUCENLeakageChoice"), 0);
    BindRadio(rg__YES__2, QStringLiteral("SBEMAHUCENLeakageChoice"), 1);
    BindCombo(cbSBEMAHUCENLeakage, QStringLiteral("SBEMAHUCENLeakage"));
    BindCombo(cbSBEMChillerType, QStringLiteral("SBEMChillerType"));
    BindCombo(cbSBEMChillerPower, QStringLiteral("SBEMChillerPower"));
    BindCombo(cbSBEMECAChiller, QStringLiteral("SBEMECAChiller"));
    BindCheck(ck__SBEMHVACHSGenLater, QStringLiteral("SBEMHVACHSGenLater"));
    BindCombo(cbSBEMECAHS, QStringLiteral("SBEMECAHS"));
    // The heating and the cooling page each have an ECA list: named by page.
    for (QComboBox* eca : {cbSBEMECAHS, cbSBEMECAChiller})
        SetTableFieldCaption(eca, {eca == cbSBEMECAHS ? tsHeating : tsCooling, FieldCaptionWidget(eca)});
    BindCombo(cbHVACTypes, QStringLiteral("SBEMHVACType"));
    BindCombo(cbSBEMHVACInstHeatingSource, QStringLiteral("SBEMHVACInstHeatingSource"));

    // clicked and activated come only from user actions, not from setChecked or setCurrentIndex,
    // and Loading() also skips them while the element is read in.
    for (QRadioButton* r : {rg__NON__1, rg__YES__1, rg__NON__2, rg__YES__2})
        connect(r, &QRadioButton::clicked, this, [this] { if (!Loading()) ShowLeakageFactor(); });
    for (QComboBox* c : {cbSBEMAHULeakage, cbSBEMAHUCENLeakage})
        connect(c, &QComboBox::activated, this, [this] { if (!Loading()) ShowLeakageFactor(); });
    // A change in any of the three chiller lists updates the default EER shown.
    for (QComboBox* c : {cbSBEMChillerType, cbSBEMChillerPower, cbSBEMECAChiller})
        connect(c, &QComboBox::activated, this, [this] { if (!Loading()) ShowDefaultChillerEfficiency(); });
    connect(ck__SBEMHVACHSGenLater, &QCheckBox::clicked, this,
            [this] { if (!Loading()) ShowDefaultHeatSourceEfficiency(); });
    connect(cbSBEMECAHS, &QComboBox::activated, this,
            [this] { if (!Loading()) ShowDefaultHeatSourceEfficiency(); });
    // A new type refills its lists and the SFP default; UpdateControls then sets what is enabled
    // for that type.
    connect(cbHVACTypes, &QComboBox::activated, this, [this] {
        if (Loading() || !Element())
            return;
        // Only the low seven bits are the type: a stored 0x85 gives type 5.
        const int type = Element()->GetInt(TElemSysHVAC::piSBEMHVACType, 0) & 0x7F;
        laSBEMSpecificFanPowerValue->setText(PlainDecimalText(SBEMDefaultSFP(type)));
        RefreshForType(type);
        UpdateControls();
    });
    // A new heat source refills the fuels and then the ECA states it allows, before its default
    // efficiency is shown.
    connect(cbSBEMHVACInstHeatingSource, &QComboBox::activated, this, [this] {
        if (Loading())
            return;
        RefreshFuels();
        RefreshHeatSourceECA();
        ShowDefaultHeatSourceEfficiency();
        UpdateControls();
    });

    // The window opens on the heating tab.
    pcHVAC->setCurrentIndex(0);
    SetDesignSize(430, 560, 430, 560);
}

// Nothing is written while loading or when there is no element, so controls filled from the
// element never write back. The key is turned into the element's property index.
void TfmSysHVAC::SetInt(const QString& key, int value)
{
    if (Loading() || !Element())
        return;
    SetPropertyValue(Variant(value), false, true, true, Element()->PropertyIndex(key));
}

void TfmSysHVAC::LoadFromElement()
{
    // Elements of any other kind get the plain base load.
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac) {
        TfmItem::LoadFromElement();
        return;
    }
    // Held to the end of the method, over the base load and every refresh below.
    LoadingScope loading(*this);
    // The type lists are refilled before the base load, so the bound combos already hold the
    // entries their stored values name.
    const int type = hvac->GetSBEMHVACType() & 0x7F;
    laSBEMSpecificFanPowerValue->setText(PlainDecimalText(SBEMDefaultSFP(type)));
    RefreshForType(type);
    // The base fills the bound controls (type, choices, lists) and ends
    // with UpdateControls.
    TfmItem::LoadFromElement();
    // Selected again by the masked type, so a stored value with bits above 0x7F still picks its
    // entry.
    SelectComboItemByObject(cbHVACTypes, type);
    // An ECA state the list does not offer (the default "none" of a system
    // never edited) is shown as it stands, not as an empty box: it is what
    // the default efficiency and the engine read.
    ShowStoredECAState(cbSBEMECAHS, hvac->GetSBEMECAHS());
    ShowStoredECAState(cbSBEMECAChiller, hvac->GetSBEMECAChiller());
    // The defaults, the leakage factor and the choices read the element, so they come after the
    // base load. The final UpdateControls then enables fields according to the radios that
    // ShowChoices set.
    ShowDefaultHeatSourceEfficiency();
    ShowDefaultChillerEfficiency();
    ShowLeakageFactor();
    ShowChoices();
    UpdateControls();
}

void TfmSysHVAC::ShowChoices()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    // Each choice as the engine reads it: any value other than 0 chooses the
    // value entered (or the class), which a file may hold as 2.
    using H = TElemSysHVAC;
    const struct {
        QRadioButton* other;
        QRadioButton* chosen;
        int choice;
    } pairs[] = {
        {rg__SBEMHVACAuxEnergyDefault, rg__SBEMHVACAuxEnergyInfo, H::piSBEMHVACAuxEnergyChecked},
        {rg__SBEMHSEfficiencyDefault, rg__SBEMHSEfficiencyIntro, H::piSBEMHSEfficiencyChoice},
        {rg__SBEMChillerEfficiencyDef, rg__SBEMChillerEfficiencyIntro, H::piSBEMChillerEfficiencyChoice},
        {rg__SBEMHSSSEFFDefault, rg__SBEMHSSSEFFIntro, H::piSBEMHSSSEFFChoice},
        {rg__SBEMCoolSEERDefault, rg__SBEMCoolSEERIntro, H::piSBEMCoolSEERChoice},
        {rg__SBEMSpecificFanPowerDef, rg__SBEMSpecificFanPowerIntro, H::piSBEMSpecificFanPowerChoice},
        {rg__NON__1, rg__YES__1, H::piSBEMAHULeakageChoice},
        {rg__NON__2, rg__YES__2, H::piSBEMAHUCENLeakageChoice},
    };
    // Checking one button of an exclusive pair unchecks the other.
    for (const auto& pair : pairs)
        (hvac->Chosen(pair.choice) ? pair.chosen : pair.other)->setChecked(true);
}

// Each refusal line gets the element's reason, turned into a sentence by Sentence; an empty reason
// stays empty.
void TfmSysHVAC::ShowRefusals()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    // The reason reads whole in the window.
    ShowRefusalLine(laFuelRefusal, Sentence(hvac->FuelRefusal()));
    ShowRefusalLine(laHeatSSEFFRefusal, Sentence(hvac->HeatSSEFFRefusal()));
    ShowRefusalLine(laCoolSSEERRefusal, Sentence(hvac->CoolSSEERRefusal()));
}

void TfmSysHVAC::showEvent(QShowEvent* event)
{
    TfmItem::showEvent(event);
    // Shows the window system sends on its own are ignored, and the flag limits this step to the
    // first show in the editor's life.
    if (event->spontaneous() || m_refusalBrought)
        return;
    m_refusalBrought = true;
    // After the window has taken its size on the screen (queued by the
    // opening before this).
    QTimer::singleShot(0, this, [this] { BringRefusalIntoView(); });
}

void TfmSysHVAC::BringRefusalIntoView()
{
    QScrollArea* scroll = ClientScroll();
    if (!scroll || !scroll->widget())
        return;
    // The layout is activated first, so the labels' positions are current when the scroll area
    // measures them.
    if (QLayout* layout = scroll->widget()->layout())
        layout->activate();
    // The first visible refusal wins, in the order fuel, heating, cooling. A label on a tab that
    // is not current is not visible and is passed over. The vertical margin is 8 pixels.
    for (QLabel* refusal : {laFuelRefusal, laHeatSSEFFRefusal, laCoolSSEERRefusal})
        if (refusal->isVisible()) {
            scroll->ensureWidgetVisible(refusal, 0, 8);
            return;
        }
}

void TfmSysHVAC::ShowUnusedLists()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    // A list greyed because its choice does not bear on the system shows
    // the kind stored, or none chosen where it holds the kind a new system
    // starts with (0), which nobody chose; enabled, it shows what it holds.
    // (The chiller's ECA list shows its stored state, "none" among them.)
    const bool air = hvac->IsAirSystem();
    const bool cooling = hvac->HasCooling();
    // When the list is used, or holds anything but 0, the stored number is selected. Otherwise the
    // list is blanked and shows the placeholder.
    const auto show = [](QComboBox* combo, bool used, int stored) {
        combo->setPlaceholderText(NoneChosenText());
        if (used || stored != 0) {
            SelectComboItemByObject(combo, stored);
        } else {
            // Signals are blocked, so blanking sends no change signal.
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(-1);
        }
    };
    // Heat recovery of a system that is not an air system: a stored 0 shows none chosen, while a
    // stored 3 shows entry 3, greyed.
    show(cbSBEMHeatRecovery, air, hvac->GetSBEMHeatRecovery());
    // With "No" a leakage list names no class: the default factor applies,
    // whatever class is kept for "Yes".
    const bool ahu = hvac->Chosen(TElemSysHVAC::piSBEMAHULeakageChoice);
    const bool duct = hvac->Chosen(TElemSysHVAC::piSBEMAHUCENLeakageChoice);
    // A leakage choice of No passes 0, so its list stays blank whatever class is kept.
    show(cbSBEMAHULeakage, air && ahu, ahu ? hvac->GetSBEMAHULeakage() : 0);
    show(cbSBEMAHUCENLeakage, air && duct, duct ? hvac->GetSBEMAHUCENLeakage() : 0);
    show(cbSBEMChillerType, cooling, hvac->GetSBEMChillerType());
    show(cbSBEMChillerPower, cooling, hvac->GetSBEMChillerPower());
}

// A state the list lacks but SBEMECAStates names is added at the top and selected. A state outside
// that range leaves the list with nothing selected. The added entry stays until the list is
// refilled.
void TfmSysHVAC::ShowStoredECAState(QComboBox* combo, int state)
{
    if (SelectComboItemByObject(combo, state) >= 0 || state < 0 || state >= SBEMECAStates().size())
        return;
    const QSignalBlocker block(combo);
    // Its text goes through the ECA dictionary list, like the filled entries.
    combo->insertItem(0, SBEMItemText({SBEMECAStates().at(state), state, nullptr}, "ECA"), state);
    combo->setCurrentIndex(0);
}

// Chiller types and heat sources depend on the type. Fuels and ECA states depend on the heat
// source, so they are refreshed after it is selected.
void TfmSysHVAC::RefreshForType(int type)
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    TSBEMItemList list;
    FillSBEMCondenserTypes(list, type);
    FillComboFromSBEMList(cbSBEMChillerType, list, "Generator");
    // The stored chiller type is selected in the fresh list; a value the list lacks leaves it
    // blank, with the placeholder.
    SelectComboItemByObject(cbSBEMChillerType, hvac->GetSBEMChillerType());
    // The list shows the chiller stored; a value that names no chiller (a
    // system without cooling keeps the first entry of the generators, a
    // boiler) is no chiller chosen.
    cbSBEMChillerType->setPlaceholderText(NoneChosenText());
    list.clear();
    FillSBEMHeatSources(list, type);
    FillComboFromSBEMList(cbSBEMHVACInstHeatingSource, list, "Generator");
    // The stored heat source is selected in the same way; with no match, RefreshFuels below sees
    // no selection.
    SelectComboItemByObject(cbSBEMHVACInstHeatingSource, hvac->GetSBEMHVACInstHeatingSource());
    RefreshFuels();
    RefreshHeatSourceECA();
    ShowDefaultChillerEfficiency();
    ShowLeakageFactor();
}

void TfmSysHVAC::RefreshFuels()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    TSBEMItemList list;
    // No heat source selected: the stored source becomes -1 (except while loading) and the fuel
    // list is emptied.
    if (cbSBEMHVACInstHeatingSource->currentIndex() < 0) {
        SetInt(QStringLiteral("SBEMHVACInstHeatingSource"), -1);
        FillComboFromSBEMList(cbSBEMFuel, list, "Fuel");
        return;
    }
    FillSBEMFuelsForHeatSource(list, cbSBEMHVACInstHeatingSource->currentData().toInt());
    FillComboFromSBEMList(cbSBEMFuel, list, "Fuel");
    // Shown, the fuel held stays as it is, refused where its generator does
    // not burn it; a generator or type the user chooses takes a fuel it
    // burns in its place.
    if (Loading()) {
        // While loading, the held fuel is only shown, never replaced.
        ShowHeldFuel();
        return;
    }
    // When the held fuel is not offered, fuel 0 is taken if the list has it, otherwise the first
    // entry, and the choice is stored. A generator offering 2 and then 5, with 3 held: 3 and 0 are
    // missing, so 2 is selected and SBEMFuel becomes 2.
    if (SelectComboItemByObject(cbSBEMFuel, hvac->GetSBEMFuel()) < 0 && cbSBEMFuel->count() > 0) {
        if (SelectComboItemByObject(cbSBEMFuel, 0) < 0) {
            const QSignalBlocker block(cbSBEMFuel);
            cbSBEMFuel->setCurrentIndex(0);
        }
        SetInt(QStringLiteral("SBEMFuel"), cbSBEMFuel->currentData().toInt());
    }
}

void TfmSysHVAC::ShowHeldFuel()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    // The list offers the generator's fuels; one held that it does not burn
    // stands first, as it is, while it is held (its line says why).
    constexpr int heldNotBurnt = Qt::UserRole + 1;
    const int fuel = hvac->GetSBEMFuel();
    const QSignalBlocker block(cbSBEMFuel);
    // The loop runs backwards, so removing an entry does not shift the entries still to be
    // checked. A marked entry goes once the element holds another fuel.
    for (int i = cbSBEMFuel->count() - 1; i >= 0; --i)
        if (cbSBEMFuel->itemData(i, heldNotBurnt).toBool() && cbSBEMFuel->itemData(i).toInt() != fuel)
            cbSBEMFuel->removeItem(i);
    // Nothing is added when the fuel is in the list or the generator burns it. A held fuel that is
    // absent but not refused leaves the list with nothing selected.
    if (SelectComboItemByObject(cbSBEMFuel, fuel) >= 0 || !hvac->FuelNotBurnt())
        return;
    // The fuel number indexes SBEMFuelNames directly.
    cbSBEMFuel->insertItem(0, SBEMItemText({SBEMFuelNames().at(fuel), fuel, nullptr}, "Fuel"), fuel);
    cbSBEMFuel->setItemData(0, true, heldNotBurnt);
    cbSBEMFuel->setItemData(0, QColor(0xb0, 0x00, 0x00), Qt::ForegroundRole);
    cbSBEMFuel->setCurrentIndex(0);
}

void TfmSysHVAC::RefreshHeatSourceECA()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    // With no heat source selected, the previous ECA list stays as it was.
    if (cbSBEMHVACInstHeatingSource->currentIndex() >= 0) {
        TSBEMItemList list;
        FillSBEMECAStatesForHeatSource(list, cbSBEMHVACInstHeatingSource->currentData().toInt());
        FillComboFromSBEMList(cbSBEMECAHS, list, "ECA");
    }
    // Same fallback as for fuels: state 0 if offered, else the first entry, and the choice is
    // stored.
    if (SelectComboItemByObject(cbSBEMECAHS, hvac->GetSBEMECAHS()) < 0 && cbSBEMECAHS->count() > 0) {
        if (SelectComboItemByObject(cbSBEMECAHS, 0) < 0) {
            const QSignalBlocker block(cbSBEMECAHS);
            cbSBEMECAHS->setCurrentIndex(0);
        }
        SetInt(QStringLiteral("SBEMECAHS"), cbSBEMECAHS->currentData().toInt());
    }
}

void TfmSysHVAC::ShowDefaultHeatSourceEfficiency()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    // Reads the element, not the combos, so it shows the stored choices once they are written.
    laSBEMHSEfficiencyValue->setText(PlainDecimalText(DefaultHeatSourceEfficiency(
        hvac->GetSBEMHVACInstHeatingSource(), hvac->GetSBEMECAHS(), hvac->Chosen(TElemSysHVAC::piSBEMHVACHSGenLater),
        hvac->GetSBEMHVACType(), hvac->GetSBEMChillerType())));
}

void TfmSysHVAC::ShowDefaultChillerEfficiency()
{
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    // The type, the chiller type, the power class and the ECA state all bear on it.
    laSBEMChillerEfficiencyValue->setText(PlainDecimalText(DefaultChillerEfficiency(
        hvac->GetSBEMHVACType(), hvac->GetSBEMChillerType(), hvac->GetSBEMChillerPower(),
        hvac->GetSBEMECAChiller())));
}

void TfmSysHVAC::ShowLeakageFactor()
{
    if (auto* hvac = dynamic_cast<TElemSysHVAC*>(Element()))
        laSBEMAirLeakage->setText(PlainDecimalText(hvac->GetLeakageFactor()));
}

void TfmSysHVAC::UpdateControls()
{
    // The base refresh runs first, then the root's cached results are dropped.
    TfmItem::UpdateControls();
    auto* hvac = dynamic_cast<TElemSysHVAC*>(Element());
    if (!hvac)
        return;
    hvac->Root()->ResetResultsTree();
    const bool air = hvac->IsAirSystem();
    // These serve air systems only. The two leakage lists and the SFP field below also need Yes or
    // the value radio to be checked.
    for (QWidget* w : QList<QWidget*>{cbSBEMHeatRecovery, rg__NON__1, rg__YES__1, rg__NON__2, rg__YES__2,
                                      rg__SBEMSpecificFanPowerDef, rg__SBEMSpecificFanPowerIntro,
                                      laSBEMSpecificFanPowerValue, laAirLeakageCaption, laSBEMAirLeakage})
        w->setEnabled(air);
    cbSBEMAHULeakage->setEnabled(air && rg__YES__1->isChecked());
    cbSBEMAHUCENLeakage->setEnabled(air && rg__YES__2->isChecked());
    enSBEMSpecificFanPower->setEnabled(air && rg__SBEMSpecificFanPowerIntro->isChecked());

    const bool cooling = hvac->HasCooling();
    for (QWidget* w : std::as_const(coolingControls))
        w->setEnabled(cooling);
    enSBEMChillerEfficiencyintroduced->setEnabled(cooling && rg__SBEMChillerEfficiencyIntro->isChecked());

    enSBEMCoolSEER->setEnabled(cooling && rg__SBEMCoolSEERIntro->isChecked());

    // These three value fields depend on their radio alone.
    enSBEMHVACAuxEnergy->setEnabled(rg__SBEMHVACAuxEnergyInfo->isChecked());
    enSBEMHSEfficiencyintroduced->setEnabled(rg__SBEMHSEfficiencyIntro->isChecked());
    enSBEMHSSSEFF->setEnabled(rg__SBEMHSSSEFFIntro->isChecked());

    // The computed figures, beside the values entered that would replace
    // them; the auxiliary energy with the control correction, as the engine
    // gets it.
    laSysSeasEffHea->setText(TElemSysHVAC::FigureText(hvac->ComputeHeatSSEFF()));
    laSysSeasEffCoo->setText(TElemSysHVAC::FigureText(hvac->ComputeCoolSSEER()));
    laSBEMHVACAuxEnergyValue->setText(TElemSysHVAC::FigureText(hvac->ComputeAuxEnergy()));
    // Runs after the enables; ShowUnusedLists blanks lists using the same air and cooling tests.
    ShowUnusedLists();
    ShowHeldFuel();
    ShowRefusals();

    const int eca = hvac->GetSBEMECAHS();
    // The later-than-1998 box is enabled only for ECA states 0 and 1 with heat source 0.
    ck__SBEMHVACHSGenLater->setEnabled((eca == 0 || eca == 1) && hvac->GetSBEMHVACInstHeatingSource() == 0);
}

// ---- Registration ---------------------------------------------------------------------------

#include "ufmSysCHP.h"
#include "ufmSysHotWater.h"
#include "ufmItemDoor.h"
#include "ufmItemIsolatedWall.h"
#include "ufmItemPartSurf.h"
#include "ufmItemSolarCaptor.h"
#include "ufmItemStoreBox.h"
#include "ufmItemSolarStock.h"
#include "ufmSysPhotoV.h"
#include "ufmSysWind.h"

// Each name maps to a factory that makes a fresh editor on every call; the name is the class's
// own.
void RegisterItemSystemEditors()
{
    TfmElement::RegisterEditorClass(QStringLiteral("TfmSysHVAC"), [] { return new TfmSysHVAC; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemPartSurf"), [] { return new TfmItemPartSurf; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemStoreBox"), [] { return new TfmItemStoreBox; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemDoor"), [] { return new TfmItemDoor; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemIsolatedWall"), [] { return new TfmItemIsolatedWall; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemSolarCaptor"), [] { return new TfmItemSolarCaptor; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmItemSolarStock"), [] { return new TfmItemSolarStock; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmSysHotWater"), [] { return new TfmSysHotWater; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmSysCHP"), [] { return new TfmSysCHP; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmSysPhotoV"), [] { return new TfmSysPhotoV; });
    TfmElement::RegisterEditorClass(QStringLiteral("TfmSysWind"), [] { return new TfmSysWind; });
}
