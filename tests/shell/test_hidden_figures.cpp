// Figures of the check list as the user meets them: a figure the chosen
// calculation does not read never holds the project back; one it reads is
// named by what it is in the user's language (never by the file's key), with
// where it is corrected; and each fault is told by one line, with its
// caption, unit, value and limit.
#include "ShellFixture.h"

#include "envelope/uElemItemWinColl.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemStoreBox.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "uElemBuilding.h"
#include "uTranslater.h"
#include "zones/uElemZoneHeated.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// One of the two damaged values the cases write into figures, together with 1e300.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class HiddenFiguresTest : public DictionaryShellTest {
protected:
    // Opens a copy of the Maison example with the sample libraries loaded and finds the heated
    // zone "Logement" and one door by its GUID; every test builds on these.
    void SetUp() override
    {
        DictionaryShellTest::SetUp();
        testsupport::CopySampleLibraries(dir.path());
        // LoadLibraries is expected to return an empty list for the copied libraries.
        EXPECT_EQ(Module().LoadLibraries(), QStringList());
        const QString file = File(QStringLiteral("Maison.bld"));
        // The example is copied byte for byte into the test folder, so changes and saves touch
        // only the copy.
        ASSERT_TRUE(testsupport::WriteBytes(
            file, testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")))));
        Module().OpenProject(file, 0);
        building = Module().ProjectBuilding();
        ASSERT_NE(building, nullptr);
        zone = dynamic_cast<TElemZoneHeated*>(building->FindByName(QStringLiteral("Logement"), false));
        door = dynamic_cast<TElemItemDoor*>(building->FindByGuid(QStringLiteral("70444737-1466-4071-BB41-0F9B336C2120"), 1));
        // The door's parent is needed because store boxes and collectors are created under it.
        ASSERT_TRUE(zone && door && door->Parent());
    }
    // Closes the project and returns the calculation type and the language to 0, so the next test
    // starts in French under type 0.
    void TearDown() override
    {
        Module().CloseProject(false);
        Module().SetCalcType(0);
        Module().Translator().SetLanguage(0);
        DictionaryShellTest::TearDown();
    }

    // The element's lines on the check list under the calculation type.
    QStringList Lines(TElement* element, int calcType)
    {
        // The module's type is set before the check, so the module and CheckTree work under the
        // same type.
        Module().SetCalcType(calcType);
        QStringList list;
        // CheckTree appends the element's lines to list.
        element->CheckTree(calcType, &list);
        return list;
    }

    // What a change of the element adds to its lines: the change is made,
    // the lines are read in French and German, and the change is undone.
    struct TAdded {
        // Lines present after the change that were not there before, in French.
        QStringList french;
        // The same, in German.
        QStringList german;
        int held = 0;   // the element's tree check without a list
    };
    // Order of steps: the lines before the change in both languages, the count without a list, the
    // change, the lines after in both languages minus the earlier ones, the count after, then the
    // undo. Each earlier line is removed only once, so a line present once before and twice after
    // still counts as one added line.
    TAdded Added(TElement* element, int calcType, const std::function<void()>& change,
                 const std::function<void()>& undo)
    {
        TAdded added;
        QStringList before[2];
        for (int language : {0, 1}) {
            Module().Translator().SetLanguage(language);
            before[language] = Lines(element, calcType);
        }
        // Even without a list, CheckTree returns a count, used here to tell whether the element
        // holds anything.
        const int heldBefore = element->CheckTree(calcType, nullptr);
        change();
        for (int language : {0, 1}) {
            Module().Translator().SetLanguage(language);
            QStringList lines = Lines(element, calcType);
            for (const QString& line : before[language])
                lines.removeOne(line);
            (language == 0 ? added.french : added.german) = lines;
        }
        // Measured only when the element held nothing before the change; -1 marks one that already
        // held something, so it can never equal 1.
        added.held = heldBefore == 0 ? element->CheckTree(calcType, nullptr) : -1;
        // Undone before returning, so every case starts from the sample's own values.
        undo();
        Module().Translator().SetLanguage(0);
        return added;
    }

    // Filled by SetUp from the opened project.
    TElemBuilding* building = nullptr;
    TElemZoneHeated* zone = nullptr;
    TElemItemDoor* door = nullptr;
};

} // namespace

// A damaged figure by element, key and calculation type: held back only
// where the calculation reads it, and then named by its caption, in the
// unit it is shown in, with what to do where no window shows it.
TEST_F(HiddenFiguresTest, AFigureHoldsTheProjectOnlyWhereTheCalculationReadsIt)
{
    auto* hvac = TElement::CreateNew<TElemSysHVAC>(building);
    // The store box and the collector go under the door's parent, which SetUp checked exists.
    auto* box = TElement::CreateNew<TElemItemStoreBox>(door->Parent());
    box->SetValue(TElemItemStoreBox::piArea_B, 1.0, false, false, false);
    auto* collector = TElement::CreateNew<TElemItemWinColl>(door->Parent());
    // Each case names an element, a key, the damaged value and a calculation type; french is
    // nullptr where the figure must hold nothing under that type.
    const struct {
        TElement* element;
        const char* key;
        double value;
        int calcType;
        const char* french;   // nullptr: not held
        const char* german;
    } cases[] = {
        // Kept from older files, read by no calculation.
        {hvac, "SBEMHeatSSEFF", kNan, 6, nullptr, nullptr},
        {hvac, "SBEMSYSSEFF", 1e300, 6, nullptr, nullptr},
        {hvac, "SBEMHSRadiant", kNan, 6, nullptr, nullptr},
        {hvac, "SBEMCoolSSEER", 1e300, 6, nullptr, nullptr},
        {zone, "Corr_dT", kNan, 0, nullptr, nullptr},
        {zone, "CHci", 1e300, 1, nullptr, nullptr},
        {zone, "CHli0", kNan, 0, nullptr, nullptr},
        {zone, "dCHli", 1e300, 3, nullptr, nullptr},
        {zone, "T_avg_ref", kNan, 0, nullptr, nullptr},
        {zone, "MinDebit", 1e300, 2, nullptr, nullptr},
        {zone, "MinPuissance", kNan, 2, nullptr, nullptr},
        {zone, "MinRendement", 1e300, 2, nullptr, nullptr},
        // The utilisation factor's parameters: read under SIA 380/1 alone.
        {zone, "a0", 1e300, 4, nullptr, nullptr},
        {zone, "tao0", kNan, 5, nullptr, nullptr},
        {zone, "a0", 1e300, 0,
         "Logement\u00a0: «\u00a0Paramètre a0 du taux d'utilisation [-]\u00a0» = 1e+300 n'est la valeur d'aucun "
         "bâtiment\u00a0; le calcul ne peut pas former ses résultats. Aucune fenêtre ne montre cette valeur\u00a0: "
         "corrigez-la dans le fichier du projet, à la ligne «\u00a0a0\u00a0» de l'élément.",
         "Logement: „Parameter a0 des Ausnutzungsgrads [-]“ = 1e+300 ist kein Wert eines Gebäudes; die Berechnung "
         "kann ihre Ergebnisse nicht bilden. Kein Fenster zeigt diesen Wert: Korrigieren Sie ihn in der "
         "Projektdatei, in der Zeile „a0“ des Elements."},
        {zone, "tao0", kNan, 1,
         "Logement\u00a0: «\u00a0Constante de temps de référence tau0 du taux d'utilisation [h]\u00a0» = nan",
         "Logement: „Referenz-Zeitkonstante tau0 des Ausnutzungsgrads [h]“ = nan"},
        // The box's heat capacity goes to the UK engine alone.
        {box, "Cm", 1e300, 0, nullptr, nullptr},
        {box, "Cm", 1e300, 6, "«\u00a0Cm1 [kJ/(m²·K)]\u00a0» = 1e+300 n'est la valeur d'aucun bâtiment",
         "„Cm1 [kJ/(m²·K)]“ = 1e+300 ist kein Wert eines Gebäudes"},
        // The layer conditions of a fixed U, and the humidities, enter no figure.
        {box, "U_Element_TempExt", 1e300, 0, nullptr, nullptr},
        {box, "U_Element_HRInt", kNan, 6, nullptr, nullptr},
        // The collector's gap counts below full radiation.
        {collector, "U_Value_2", 1e300, 0,
         "«\u00a0Transfert de chaleur supplémentaire de l'interstice [W/(m²·K)]\u00a0» = 1e+300 n'est la valeur "
         "d'aucun bâtiment",
         "„Zusätzlicher Wärmedurchgang des Zwischenraums [W/(m²·K)]“ = 1e+300 ist kein Wert eines Gebäudes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element->Name().toStdString()) + ' ' + c.key + ' ' + std::to_string(c.value) + ' '
                     + std::to_string(c.calcType));
        // An unknown key stops the case here instead of setting some other field.
        const int index = c.element->PropertyIndex(QLatin1String(c.key));
        ASSERT_GE(index, 0);
        // The value in effect before the change, written back by the undo.
        const Variant held = c.element->EffectiveValue(index);
        const TAdded added = Added(
            c.element, c.calcType, [&] { c.element->SetValue(index, c.value, false, false, false); },
            [&] { c.element->SetValue(index, held, false, false, false); });
        // A figure the calculation does not read adds no line and does not bring the count to 1.
        if (!c.french) {
            EXPECT_TRUE(added.french.isEmpty()) << added.french.join(u'\n').toStdString();
            EXPECT_NE(added.held, 1);
            continue;
        }
        // Exactly one new line in each language: the fault is named once.
        ASSERT_EQ(added.french.size(), 1) << added.french.join(u'\n').toStdString();
        ASSERT_EQ(added.german.size(), 1) << added.german.join(u'\n').toStdString();
        EXPECT_TRUE(added.french.first().contains(QString::fromUtf8(c.french))) << added.french.first().toStdString();
        EXPECT_TRUE(added.german.first().contains(QString::fromUtf8(c.german))) << added.german.first().toStdString();
        // The file's key stands only where the line says where to correct it.
        for (const QString& line : {added.french.first(), added.german.first()})
            EXPECT_FALSE(line.contains(QStringLiteral("«\u00a0") + QLatin1String(c.key) + QStringLiteral("\u00a0» ="))
                         || line.contains(QStringLiteral("„") + QLatin1String(c.key) + QStringLiteral("“ =")))
                << line.toStdString();
    }
}

// The last lines of the old form, and faults that gave two lines: each
// fault is told once, by the caption the user sees, its unit, the value held
// and the limit it must pass.
TEST_F(HiddenFiguresTest, EachFaultIsToldOnceWithCaptionValueAndLimit)
{
    auto* box = TElement::CreateNew<TElemItemStoreBox>(door->Parent());
    box->SetValue(TElemItemStoreBox::piArea_B, 1.0, false, false, false);
    auto* water = TElement::CreateNew<TElemSysHotWater>(building);
    auto* chp = TElement::CreateNew<TElemSysCHP>(building);
    using D = TElemSysHotWater;
    using C = TElemSysCHP;
    // Builds a closure holding the element, the index and the value by copy, so a case's change
    // and undo can run later inside Added.
    const auto set = [](TElement* e, int index, const Variant& v) {
        return [=] { e->SetValue(index, v, false, false, false); };
    };
    // Each case gives a label, the element, the calculation type, a change with its undo, and the
    // words the single added line must contain in each language.
    const struct {
        const char* what;
        TElement* element;
        int calcType;
        std::function<void()> change;
        std::function<void()> undo;
        const char* french;
        const char* german;
    } cases[] = {
        // A U "Calculé" before any layer (and, for the engine, its heat
        // capacity from no layer, which the window leaves blank).
        {"box layers", box, 0, set(box, TElemItemStoreBox::piU_Element_calculated, 1),
         set(box, TElemItemStoreBox::piU_Element_calculated, 0),
         "«\u00a0Coeff. U [W/(m²·K)] (calculé à partir des couches)\u00a0» = \u2013\u00a0; la valeur doit être > 0. "
         "Corrigez-la.",
         "„U-Wert [W/(m²·K)] (aus den Schichten berechnet)“ = \u2013; der Wert muss > 0 sein."},
        {"box layers, engine", box, 6, set(box, TElemItemStoreBox::piU_Element_calculated, 1),
         set(box, TElemItemStoreBox::piU_Element_calculated, 0),
         "«\u00a0Coeff. U [W/(m²·K)] (calculé à partir des couches)\u00a0» = \u2013",
         "„U-Wert [W/(m²·K)] (aus den Schichten berechnet)“ = \u2013"},
        {"door layers, engine", door, 6, set(door, TElemItemDoor::piU_Element_calculated, 1),
         set(door, TElemItemDoor::piU_Element_calculated, 0),
         "Porte d'entrée\u00a0: «\u00a0Coeff. U [W/(m²·K)] (calculé à partir des couches)\u00a0» = \u2013",
         "„U-Wert [W/(m²·K)] (aus den Schichten berechnet)“ = \u2013"},
        {"own efficiency 0", water, 6,
         [=] {
             // Two steps: the efficiency choice is set to 1 and the efficiency itself to 0; the
             // case's undo puts back only the choice.
             water->SetValue(D::piSBEMDHWEfficiencyChoice, 1, false, false, false);
             water->SetValue(D::piSBEMDHWEfficiency, 0.0, false, false, false);
         },
         set(water, D::piSBEMDHWEfficiencyChoice, 0),
         "«\u00a0Rendement du générateur [-]\u00a0» = 0\u00a0; la valeur doit être > 0, <= 10. Corrigez-la.",
         "= 0; der Wert muss > 0, <= 10 sein."},
        {"count -1", water, 6, set(water, D::piMultiplier, -1), set(water, D::piMultiplier, 1),
         "«\u00a0Nb d'éléments (min 1)\u00a0» = -1\u00a0; la valeur doit être >= 1, nombre entier. Corrigez-la.",
         "= -1; der Wert muss >= 1, ganze Zahl sein."},
        {"share nan", chp, 6, set(chp, C::piSBEMCHPHeatSupplier, kNan), set(chp, C::piSBEMCHPHeatSupplier, 0.4),
         "«\u00a0Part du chauffage du bâtiment fournie [%]\u00a0» = nan\u00a0; la valeur doit être > 0, <= 100.",
         "= nan; der Wert muss > 0, <= 100 sein."},
        {"share -1", chp, 6, set(chp, C::piSBEMCHPDHWSupplied, -1.0), set(chp, C::piSBEMCHPDHWSupplied, 0.6),
         "«\u00a0Part de l'ECS du bâtiment fournie [%]\u00a0» = -100\u00a0; la valeur doit être > 0, <= 100.",
         "= -100; der Wert muss > 0, <= 100 sein."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is measured against the lines the element had just before its own change.
        const TAdded added = Added(c.element, c.calcType, c.change, c.undo);
        // One added line per language, however many rules the damaged value breaks.
        ASSERT_EQ(added.french.size(), 1) << added.french.join(u'\n').toStdString();
        ASSERT_EQ(added.german.size(), 1) << added.german.join(u'\n').toStdString();
        EXPECT_TRUE(added.french.first().contains(QString::fromUtf8(c.french))) << added.french.first().toStdString();
        EXPECT_TRUE(added.german.first().contains(QString::fromUtf8(c.german))) << added.german.first().toStdString();
    }
}

// A figure no window shows that the file gives as no readable number: the
// load names it by what it is, in the user's language and with its unit,
// the file's key only where it says which line of the file to correct.
TEST_F(HiddenFiguresTest, AFigureNoWindowShowsIsToldAtTheLoadByItsCaption)
{
    // An HVAC system and a box are added and the project is saved; each case then rewrites one
    // value in a copy of the saved text and reopens it.
    auto* hvac = TElement::CreateNew<TElemSysHVAC>(building);
    auto* box = TElement::CreateNew<TElemItemStoreBox>(door->Parent());
    box->SetValue(TElemItemStoreBox::piArea_B, 1.0, false, false, false);
    const QString file = File(QStringLiteral("Hidden.bld"));
    ASSERT_TRUE(Module().SaveProject(file));
    const QByteArray saved = testsupport::ReadBytes(file);
    // text replaces the value in the file: "nan", "1e400", which no double holds, or "abc", which
    // is no number at all.
    const struct {
        QString guid;
        const char* key;
        const char* text;
        const char* french;
        const char* german;
    } cases[] = {
        {hvac->Guid(), "SBEMHeatSSEFF", "nan", "Rendement saisonnier du système de chauffage (valeur enregistrée) [-]",
         "Saisonaler Wirkungsgrad der Heizung (gespeicherter Wert) [-]"},
        {hvac->Guid(), "SBEMSYSSEFF", "1e400", "Rendement saisonnier global du système (valeur enregistrée) [-]",
         "Saisonaler Gesamtwirkungsgrad des Systems (gespeicherter Wert) [-]"},
        {hvac->Guid(), "SBEMHSRadiant", "abc", "Rendement radiant du générateur (valeur enregistrée) [-]",
         "Strahlungswirkungsgrad des Wärmeerzeugers (gespeicherter Wert) [-]"},
        {hvac->Guid(), "SBEMCoolSSEER", "nan",
         "Rendement saisonnier du système de refroidissement (valeur enregistrée) [-]",
         "Saisonaler Wirkungsgrad der Kühlung (gespeicherter Wert) [-]"},
        {zone->Guid(), "Corr_dT", "nan", "Correction climatique propre de la valeur limite [1/K]",
         "Eigene Klimakorrektur des Grenzwerts [1/K]"},
        {zone->Guid(), "CHci", "1e400", "Coefficient propre de la valeur limite des besoins de chauffage [-]",
         "Eigener Koeffizient des Grenzwerts für den Heizwärmebedarf [-]"},
        {zone->Guid(), "CHli0", "abc", "Valeur de base propre de la valeur limite des besoins de chauffage [MJ/m²]",
         "Eigener Basiswert des Grenzwerts für den Heizwärmebedarf [MJ/m²]"},
        {zone->Guid(), "dCHli", "nan", "Accroissement propre de la valeur limite par facteur d'enveloppe [MJ/m²]",
         "Eigener Zuschlag zum Grenzwert je Gebäudehüllzahl [MJ/m²]"},
        {zone->Guid(), "T_avg_ref", "1e400",
         "Température extérieure moyenne de référence propre de la valeur limite [°C]",
         "Eigene mittlere Referenz-Aussentemperatur des Grenzwerts [°C]"},
        {zone->Guid(), "MinDebit", "abc", "Ventilation contrôlée, débit d'air neuf [m³/h]",
         "Komfortlüftung, Aussenluftvolumenstrom [m³/h]"},
        {zone->Guid(), "MinPuissance", "nan", "Ventilation contrôlée, puissance électrique des ventilateurs [W]",
         "Komfortlüftung, elektrische Leistung der Ventilatoren [W]"},
        {zone->Guid(), "MinRendement", "1e400", "Ventilation contrôlée, rendement [-]",
         "Komfortlüftung, Wirkungsgrad [-]"},
        {box->Guid(), "U_Element_HRExt", "abc", "Couches de la construction, Extérieur, Humidité relative [%]",
         "Schichten der Konstruktion, Aussen, Relative Feuchte [%]"},
        {box->Guid(), "U_Element_HRInt", "nan", "Couches de la construction, Intérieur, Humidité relative [%]",
         "Schichten der Konstruktion, Innen, Relative Feuchte [%]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ' ' + c.text);
        // The element's GUID marks its block; the key is searched only from there on.
        const qsizetype block = saved.indexOf(c.guid.toLatin1());
        ASSERT_GE(block, 0);
        // Keys are padded to 17 characters and followed by "= ": "CHci" becomes "CHci", 13 spaces,
        // then "= ".
        const QByteArray keyed = QByteArray(c.key).leftJustified(17, ' ') + "= ";
        // The leading space keeps a longer key ending in the same letters from matching, and +1
        // steps past it. A miss gives -1 + 1 = 0, which the next check refuses.
        const qsizetype at = saved.indexOf(" " + keyed, block) + 1;
        ASSERT_GT(at, block);
        QByteArray bytes = saved;
        // Replaces the text from the key to the line's \r\n, always in a fresh copy of the saved
        // bytes, so only this case's value is damaged.
        bytes.replace(at, bytes.indexOf("\r\n", at) - at, keyed + c.text);
        ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
        const QString key = QLatin1String(c.key);
        // The expected form gives the caption in quotes, then the file's key in parentheses as the
        // line to correct; the raw form puts the key where the caption belongs.
        const QString named[] = {QStringLiteral(u"de «\u00a0%1\u00a0» (%2 dans le fichier)"),
                                 QStringLiteral(u"von „%1“ (%2 in der Datei)")};
        const QString raw[] = {QStringLiteral(u"de %1 n'est"), QStringLiteral(u"von %1 ist")};
        for (int language : {0, 1}) {
            // The language is set before reopening, so the load's warnings come in that language.
            Module().Translator().SetLanguage(language);
            Module().CloseProject(false);
            Module().OpenProject(file, 0);
            ASSERT_NE(Module().ProjectBuilding(), nullptr);
            const QStringList& warnings = Module().Warnings();
            // The damaged value gives exactly one warning at the load.
            ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
            const QString line = warnings.first();
            EXPECT_TRUE(line.contains(named[language].arg(QString::fromUtf8(language == 0 ? c.french : c.german), key)))
                << line.toStdString();
            EXPECT_FALSE(line.contains(raw[language].arg(key))) << line.toStdString();
        }
    }
}
