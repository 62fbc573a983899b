// The figures and choices of the building's window, of an unheated zone's and
// of the small energy systems', outside what their field or list holds: each
// is named on the check list by its caption, with the value held and the
// limit or the options, in the user's language, and holds the project from
// the forms and the engine input, which then say why in those words (never
// a file key). Only what the calculation type reads holds it; the sample
// projects hold nothing.
#include "ShellFixture.h"

#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysWind.h"
#include "uElemBuilding.h"
#include "uPropertyCaption.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace {

class HeldFiguresTest : public DictionaryShellTest {
protected:
    void SetUp() override
    {
        DictionaryShellTest::SetUp();
        testsupport::CopySampleLibraries(dir.path());
        ASSERT_EQ(Module().LoadLibraries(), QStringList());
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")),
                                File(QStringLiteral("Maison.bld"))));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/MaisonCave.bld")),
                                File(QStringLiteral("MaisonCave.bld"))));
    }
    void TearDown() override
    {
        Module().Options().RapportETessin = false;
        Module().Options().RapportECantonEst = false;
        Module().Options().RapportEItalie = false;
        Module().Translator().SetLanguage(0);
        DictionaryShellTest::TearDown();
    }

    TElemBuilding* Open(const char* name)
    {
        TdmHelvora& dm = Module();
        dm.CloseProject(false);
        dm.OpenProject(File(QLatin1String(name)), 0);
        return dm.ProjectBuilding();
    }

    QStringList Lines()
    {
        QStringList lines;
        Module().ProjectBuilding()->CheckTree(Module().CalcType(), &lines);
        return lines;
    }
};

Variant List(std::initializer_list<double> xs)
{
    std::vector<Variant> items;
    for (const double x : xs)
        items.push_back(Variant(x));
    return Variant(items);
}

// A value told raw, by its file key: "period_First_Month : 13 (1..12)",
// "Eolienne : SBEMWindTerrain 99 (0..3)".
QRegularExpression RawText(const QString& key)
{
    return QRegularExpression(QRegularExpression::escape(key) + QStringLiteral("( :| -?\\d)"));
}

enum : int { kTicino = 1, kAnnexG = 2, kAnnexE = 4 };

struct TCase {
    const char* File;
    const char* Element;   // empty: the building
    const char* Key;
    Variant Value;
    int CalcType;
    int Options;
    const char16_t* French;   // empty: no line names the field
    const char16_t* German;
};

} // namespace

// Each case in French and German: the line, and the form or engine input
// refused with that line; where the calculation type does not read the
// field, no line.
TEST_F(HeldFiguresTest, AFigureOrChoiceOutsideItsFieldIsNamedAndHoldsTheForms)
{
    const QString fr = QStringLiteral(u"\u00a0; la valeur doit être ");
    const QString de = QStringLiteral("; der Wert muss ");
    const TCase cases[] = {
        // The building's figures.
        {"Maison.bld", "", "Soil_Cond", Variant(-1.0), 0, 0,
         u"«\u00a0Conductivité thermique du sol [W/(m·K)]\u00a0» = -1\u00a0; la valeur doit être > 0.",
         u"„Wärmeleitfähigkeit des Erdreichs [W/(m·K)]“ = -1; der Wert muss > 0 sein."},
        {"Maison.bld", "", "F_Utile", Variant(-1.0), 4, 0,
         u"«\u00a0Fraction utile [-]\u00a0» = -1\u00a0; la valeur doit être > 0.",
         u"„Nutzbarer Anteil [-]“ = -1; der Wert muss > 0 sein."},
        {"Maison.bld", "", "Altitude", Variant(-5.0), 0, 0,
         u"«\u00a0Altitude de l'ouvrage [m]\u00a0» = -5\u00a0; la valeur doit être >= 0.",
         u"„Höhe des Gebäudes über Meer [m]“ = -5; der Wert muss >= 0 sein."},
        {"Maison.bld", "", "UNIRendDistr", Variant(-0.1), 5, 0,
         u"«\u00a0Rendimento di distribuzione (%)\u00a0» = -10\u00a0; la valeur doit être >= 0.",
         u"„Rendimento di distribuzione (%)“ = -10; der Wert muss >= 0 sein."},
        {"Maison.bld", "", "UNIRendProd", Variant(1.5), 5, 0,
         u"«\u00a0Rendimento di produzione (%)\u00a0» = 150\u00a0; la valeur doit être <= 110.",
         u"„Rendimento di produzione (%)“ = 150; der Wert muss <= 110 sein."},
        {"Maison.bld", "", "TI_E11Pot", Variant(-1.0), 1, kTicino,
         u"«\u00a0Impianto per la produzione di elettricità alimentato con combustibile fossile, Potenza [kW]\u00a0» = "
         u"-1\u00a0; la valeur doit être >= 0.",
         u"„Impianto per la produzione di elettricità alimentato con combustibile fossile, Potenza [kW]“ = -1; der "
         u"Wert muss >= 0 sein."},
        {"Maison.bld", "", "ElectricHeatingPourc", Variant(1.2), 1, kAnnexG,
         u"«\u00a0Quota di riscaldamento elettrico diretto di Qh [%]\u00a0» = 120\u00a0; la valeur doit être <= 100.",
         u"„Quota di riscaldamento elettrico diretto di Qh [%]“ = 120; der Wert muss <= 100 sein."},
        {"Maison.bld", "", "MinergiePWetter", List({0, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 3, 0,
         u"«\u00a0Minergie-P, Jour de dimensionnement A, Rayonnement nord [W/m²]\u00a0» = -5\u00a0; la valeur doit "
         u"être >= 0.",
         u"„Minergie-P, Auslegungstag A, Einstrahlung Nord [W/m²]“ = -5; der Wert muss >= 0 sein."},
        {"Maison.bld", "", "BatArea", Variant(-10.0), 6, 0,
         u"«\u00a0Surface totale de l'ouvrage [m²]\u00a0» = -10\u00a0; la valeur doit être >= 0.",
         u"„Gesamtfläche des Gebäudes [m²]“ = -10; der Wert muss >= 0 sein."},
        // The building's lists.
        {"Maison.bld", "", "period_First_Month", Variant(13), 0, 0,
         u"la valeur 13 de «\u00a0Période de calcul de\u00a0» n'est aucune des options de sa liste (Janvier, Février, "
         u"Mars, Avril, Mai, Juin, Juillet, Août, Septembre, Octobre, Novembre, Décembre)\u00a0; choisissez-en une.",
         u"der Wert 13 von „Berechnungsperiode von“ ist keine der Optionen seiner Liste (Januar, Februar, März, April, "
         u"Mai, Juni, Juli, August, September, Oktober, November, Dezember); wählen Sie eine davon."},
        {"Maison.bld", "", "period_Last_Month", Variant(0), 4, 0,
         u"la valeur 0 de «\u00a0Période de calcul à\u00a0» n'est aucune des options",
         u"der Wert 0 von „Berechnungsperiode bis“ ist keine der Optionen"},
        {"Maison.bld", "", "Cat_Trv", Variant(7), 1, 0,
         u"la valeur 7 de «\u00a0Type de travaux\u00a0» n'est aucune des options de sa liste (Bâtiment neuf, "
         u"Transformation, Adjonction à un bâtiment existant, Changement d'affectation)",
         u"der Wert 7 von „Art der Arbeiten“ ist keine der Optionen seiner Liste (Neubau, Umbau, "},
        // An unheated zone's figures, where a surface takes its b from it.
        {"MaisonCave.bld", "Cave", "Occ_People", Variant(30.0), 0, 0,
         u"«\u00a0Durée d'utilisation [h/j]\u00a0» = 30\u00a0; la valeur doit être <= 24.",
         u"„Nutzungsdauer [h/d]“ = 30; der Wert muss <= 24 sein."},
        {"MaisonCave.bld", "Cave", "SAir_Change_Night", Variant(-0.5), 4, 0,
         u"«\u00a0Hors utilisation [m³/(h·m²)]\u00a0» = -0.5\u00a0; la valeur doit être >= 0.",
         u"„Ausserhalb der Nutzung [m³/(h·m²)]“ = -0.5; der Wert muss >= 0 sein."},
        // A heated zone's hours of use and reduction of the electric gains.
        {"Maison.bld", "Logement", "Occ_People", Variant(99.0), 0, 0,
         u"«\u00a0Durée d'utilisation [h/j]\u00a0» = 99\u00a0; la valeur doit être <= 24.",
         u"„Nutzungsdauer [h/d]“ = 99; der Wert muss <= 24 sein."},
        {"Maison.bld", "Logement", "Fact_Elect", Variant(1.5), 4, 0,
         u"» = 150\u00a0; la valeur doit être <= 100.",
         u"“ = 150; der Wert muss <= 100 sein."},
        // What the calculation type does not read holds nothing: a project
        // without a surface on the ground, a form not asked for, a rate the
        // zone's air change does not take, a period the norm fixes.
        {"MaisonCave.bld", "", "Soil_Cond", Variant(-1.0), 0, 0, u"", u""},
        {"Maison.bld", "", "TI_E11Pot", Variant(-1.0), 1, 0, u"", u""},
        {"Maison.bld", "", "UNIRendDistr", Variant(-0.1), 4, 0, u"", u""},
        {"MaisonCave.bld", "Cave", "SAir_Change_Mean", Variant(-0.5), 0, 0, u"", u""},
        {"Maison.bld", "", "period_First_Month", Variant(13), 1, 0, u"", u""},
    };
    TdmHelvora& dm = Module();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Element + " " + c.Key + " under " + std::to_string(c.CalcType));
        TElemBuilding* building = Open(c.File);
        ASSERT_NE(building, nullptr);
        dm.Options().RapportETessin = (c.Options & kTicino) != 0;
        dm.Options().RapportECantonEst = (c.Options & kAnnexG) != 0;
        dm.Options().RapportEItalie = (c.Options & kAnnexE) != 0;
        dm.SetCalcType(c.CalcType);
        TElement* e = *c.Element ? building->FindByName(QLatin1String(c.Element), false) : building;
        ASSERT_NE(e, nullptr);
        const int index = e->PropertyIndex(QLatin1String(c.Key));
        ASSERT_GE(index, 0);
        e->SetValue(index, c.Value, false, true, true);
        const QString key = QLatin1String(c.Key);
        for (const int language : {0, 1}) {
            dm.Translator().SetLanguage(language);
            const QString line = QString::fromUtf16(language == 0 ? c.French : c.German);
            const QStringList lines = Lines();
            if (line.isEmpty()) {
                const QString caption = PropertyCaption(*e, index);
                EXPECT_TRUE(lines.filter(caption).isEmpty()) << lines.join(u'\n').toStdString();
                EXPECT_TRUE(lines.filter(language == 0 ? fr : de).isEmpty()) << lines.join(u'\n').toStdString();
                continue;
            }
            // Named once, with the element's name in front.
            const QStringList named = lines.filter(line);
            ASSERT_EQ(named.size(), 1) << line.toStdString() << "\n" << lines.join(u'\n').toStdString();
            EXPECT_TRUE(named.first().startsWith(e->Name())) << named.first().toStdString();
            // The form (or the engine input) is refused in the same words.
            QString message;
            EXPECT_FALSE(dm.CalculateAndPreview(true, message));
            EXPECT_TRUE(message.contains(line)) << message.toStdString();
            EXPECT_FALSE(message.contains(RawText(key))) << message.toStdString();
        }
        dm.Translator().SetLanguage(0);
    }
    dm.SetCalcType(0);
}

// The engine's lists of the small systems: a terrain or a fuel outside the
// list of its window (a file written elsewhere holds one), and an ECA state
// outside its list where the default efficiency takes it; named by its
// field with the options, the engine input refused in those words.
TEST_F(HeldFiguresTest, AChoiceOfTheEnginesListsOutsideItsWindowsListIsNamed)
{
    TdmHelvora& dm = Module();
    struct TSystemCase {
        std::function<TElement*(TElemBuilding*)> Make;
        const char* Key;
        int Value;
        const char16_t* French;
        const char16_t* German;
    };
    const TSystemCase cases[] = {
        {[](TElemBuilding* b) { return TElement::Create<TElemSysWind>(b, QStringLiteral("Eolienne")); },
         "SBEMWindTerrain", 99,
         u"Eolienne\u00a0: la valeur 99 de «\u00a0Type de terrain\u00a0» n'est aucune des options de sa liste (",
         u"Eolienne: der Wert 99 von „Geländetyp“ ist keine der Optionen seiner Liste ("},
        // A fuel of the method that the unit's list does not offer.
        {[](TElemBuilding* b) { return TElement::Create<TElemSysCHP>(b, QStringLiteral("CCF")); }, "SBEMCHPFuel", 7,
         u"CCF\u00a0: la valeur 7 de «\u00a0Type de combustible\u00a0» n'est aucune des options de sa liste (",
         u"CCF: der Wert 7 von „Brennstoffart“ ist keine der Optionen seiner Liste ("},
        {[](TElemBuilding* b) { return TElement::Create<TElemSysCHP>(b, QStringLiteral("CCF")); }, "SBEMCHPFuel", 99,
         u"CCF\u00a0: la valeur 99 de «\u00a0Type de combustible\u00a0» n'est aucune", u"CCF: der Wert 99 von „Brennstoffart“"},
        {[](TElemBuilding* b) { return TElement::Create<TElemSysHVAC>(b, QStringLiteral("CVC")); }, "SBEMECAHS", 99,
         u"CVC\u00a0: la valeur 99 de «\u00a0Chauffage, Liste ECA\u00a0» n'est aucune des options de sa liste (none, ",
         u"CVC: der Wert 99 von „Heizung, ECA-Liste“ ist keine der Optionen seiner Liste (none, "},
    };
    for (const TSystemCase& c : cases) {
        SCOPED_TRACE(c.Key + std::string(" = ") + std::to_string(c.Value));
        TElemBuilding* building = Open("Maison.bld");
        ASSERT_NE(building, nullptr);
        dm.SetCalcType(6);
        TElement* system = c.Make(building);
        const QString key = QLatin1String(c.Key);
        system->SetValue(system->PropertyIndex(key), Variant(c.Value), false, true, true);
        for (const int language : {0, 1}) {
            dm.Translator().SetLanguage(language);
            const QString line = QString::fromUtf16(language == 0 ? c.French : c.German);
            const QStringList lines = Lines();
            EXPECT_EQ(lines.filter(line).size(), 1) << line.toStdString() << "\n" << lines.join(u'\n').toStdString();
            QString message;
            EXPECT_FALSE(dm.CalculateAndPreview(true, message));
            EXPECT_TRUE(message.contains(line)) << message.toStdString();
            EXPECT_FALSE(message.contains(RawText(key))) << message.toStdString();
        }
        dm.Translator().SetLanguage(0);
    }
    dm.SetCalcType(0);
}

// The sample projects, under every calculation type that reads the building's
// figures and with every form asked for, get no line of a field's range or
// list.
TEST_F(HeldFiguresTest, TheSampleProjectsHoldNoFigureOutsideItsField)
{
    TdmHelvora& dm = Module();
    dm.Options().RapportETessin = true;
    dm.Options().RapportECantonEst = true;
    dm.Options().RapportEItalie = true;
    for (const char* file : {"Maison.bld", "MaisonCave.bld"}) {
        for (int calcType = 0; calcType <= 5; ++calcType) {
            SCOPED_TRACE(std::string(file) + " under " + std::to_string(calcType));
            ASSERT_NE(Open(file), nullptr);
            dm.SetCalcType(calcType);
            const QStringList lines = Lines();
            EXPECT_TRUE(lines.filter(QStringLiteral(u"la valeur doit être")).isEmpty()) << lines.join(u'\n').toStdString();
            EXPECT_TRUE(lines.filter(QStringLiteral("n'est aucune des options")).isEmpty())
                << lines.join(u'\n').toStdString();
        }
    }
    dm.SetCalcType(0);
}
