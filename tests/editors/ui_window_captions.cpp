// Captions read as a user reads them, in each language with the real
// dictionary: two figures of a window never share a caption, a figure's
// caption gives its unit as the program writes units, and the titles of
// pages and groups are titles, not captions waiting for a value.
#include "ui_sample_fixture.h"

#include "editors/uNumericEdit.h"
#include "editors/ufmMaterials.h"
#include "editors/ufmSysCHP.h"
#include "editors/ufmSysHVAC.h"
#include "editors/ufmSysHotWater.h"
#include "editors/ufmZoneHeated.h"
#include "model/uElemBuilding.h"
#include "systems/uElemSysHVAC.h"
#include "zones/uElemZoneHeated.h"
#include "uPropertyCaption.h"
#include "uTranslater.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

#include <map>
#include <string>

namespace {

const char* const kLanguages[] = {"fr", "de", "en", "it"};

// A caption as one line, as the eye reads it (a no-break space kept).
std::string OneLine(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[ \r\n]+"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed().toStdString();
}

class WindowCaptionsTest : public SampleEditorsTest {
protected:
    void TearDown() override
    {
        Module().Translator().SetLanguage(0);
        Module().SetCalcType(0);
        SampleEditorsTest::TearDown();
    }

    template <class Form>
    Form* OpenForm(TElementType kind)
    {
        TElement* e = Open(kind);
        Form* form = e ? dynamic_cast<Form*>(e->Editor()) : nullptr;
        if (form) {
            form->show();
            QApplication::processEvents();
        }
        return form;
    }

    static void Close(QWidget* form)
    {
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// The heated zone's heating page under EN 13790 with intermittent heating:
// the design power's reheat allowance and the power available to the
// restart are two figures, each under a caption of its own; the inertia's
// coupling gives its unit as the program writes compound units. No two
// captions the page shows read alike.
TEST_F(WindowCaptionsTest, TheHeatingPagesPowersEachHaveTheirOwnCaption)
{
    const struct {
        int language;
        const char *allowance, *restart, *hic;
    } cases[] = {
        {0, "Supplément de relance [kW]\u00a0:", "Puissance de relance [kW]\u00a0:", "Hic [W/(m²·K)]\u00a0:"},
        {1, "Wiederaufheizzuschlag [kW]:", "Wiederaufheizleistung [kW]:", "Hic [W/(m²·K)]:"},
        {2, "Reheating supplement [kW]:", "Reheating power [kW]:", "Hic [W/(m²·K)]:"},
        {3, "Supplemento di ripresa [kW]:", "Potenza di ripresa [kW]:", "Hic [W/(m²·K)]:"},
    };
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    zone->SetValue(zone->PropertyIndex(QStringLiteral("InterHeating")), 1, false, false, false);
    Module().SetCalcType(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        auto* form = OpenForm<TfmZoneHeated>(eltElemZoneHeated);
        ASSERT_NE(form, nullptr);
        form->pcInfo->setCurrentWidget(form->ts__IntermittentHeating);
        QApplication::processEvents();
        // Every caption of the page apart; a unit beside a figure is not a
        // caption of its own.
        std::map<std::string, QString> seen;   // text -> label
        for (const QLabel* label : form->ts__IntermittentHeating->findChildren<QLabel*>()) {
            const std::string text = OneLine(label->text());
            if (!label->isVisible() || text.empty() || text.front() == '[')
                continue;
            const auto [at, first] = seen.emplace(text, label->objectName());
            EXPECT_TRUE(first) << label->objectName().toStdString() << " and " << at->second.toStdString()
                               << " both read \"" << text << "\"";
        }
        const struct {
            const char* label;
            const char* text;
        } shown[] = {{"la__ReheatAllowance", c.allowance}, {"la__IntBoostPower", c.restart}, {"la__Hic", c.hic}};
        for (const auto& s : shown) {
            auto* label = form->findChild<QLabel*>(QLatin1String(s.label));
            ASSERT_NE(label, nullptr) << s.label;
            EXPECT_TRUE(label->isVisible()) << s.label;
            EXPECT_EQ(OneLine(label->text()), s.text) << s.label;
        }
        Close(form);
    }
}

// The materials window gives the specific heat's unit as the program's other
// captions write compound units.
TEST_F(WindowCaptionsTest, TheSpecificHeatGivesItsUnitAsTheOtherCaptions)
{
    const char* const texts[] = {"Chaleur spécifique [J/(kg·K)]", "Spezifische Wärme [J/(kg·K)]",
                                 "Specific heat [J/(kg·K)]", "Calore specifico [J/(kg·K)]"};
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        TfmMaterials materials(Module().Materials());
        materials.show();
        QApplication::processEvents();
        auto* label = materials.findChild<QLabel*>(QStringLiteral("laSpec_Heat"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(OneLine(label->text()), texts[language]);
    }
}

// The HVAC window under the UK method: the default auxiliary energy and the
// default efficiencies of the heat and cooling generators stand under a
// title that gives their unit (an efficiency is a ratio, "[-]"), and the
// figure entered beside each reads in the same unit.
TEST_F(WindowCaptionsTest, TheHVACDefaultFiguresStandUnderTheirUnit)
{
    const struct {
        int language;
        const char *aux, *heat, *cool;
    } cases[] = {
        {0, "Consommation d'énergie auxiliaire du système CVC [kWh/m²]", "Rendement du générateur de chaleur [-]",
         "Rendement du générateur de froid (EER) [-]"},
        {1, "Hilfsenergiebedarf der HLK-Anlage [kWh/m²]", "Wirkungsgrad des Wärmeerzeugers [-]",
         "Wirkungsgrad der Kälteerzeugung (EER) [-]"},
        {2, "Auxiliary energy consumption required by the HVAC [kWh/m²]", "Heat generator efficiency [-]",
         "Cooling generator efficiency (EER) [-]"},
        {3, "Consumo di energia ausiliaria dell'impianto HVAC [kWh/m²]", "Rendimento del generatore di calore [-]",
         "Rendimento del generatore di freddo (EER) [-]"},
    };
    Module().SetCalcType(6);
    for (const auto& c : cases) {
        SCOPED_TRACE(kLanguages[c.language]);
        Module().Translator().SetLanguage(c.language);
        auto* form = OpenForm<TfmSysHVAC>(eltElemSysHVAC);
        ASSERT_NE(form, nullptr);
        const struct {
            QLabel* figure;
            QWidget* entered;
            const char* title;
        } groups[] = {{form->laSBEMHVACAuxEnergyValue, form->enSBEMHVACAuxEnergy, c.aux},
                      {form->laSBEMHSEfficiencyValue, form->enSBEMHSEfficiencyintroduced, c.heat},
                      {form->laSBEMChillerEfficiencyValue, form->enSBEMChillerEfficiencyintroduced, c.cool}};
        for (const auto& g : groups) {
            auto* group = qobject_cast<QGroupBox*>(g.figure->parentWidget());
            ASSERT_NE(group, nullptr) << g.figure->objectName().toStdString();
            EXPECT_EQ(g.entered->parentWidget(), group);
            EXPECT_FALSE(g.figure->text().isEmpty());
            EXPECT_EQ(group->title().toStdString(), g.title);
            // The unit once: no unit of its own beside a figure of the group.
            for (const QLabel* label : group->findChildren<QLabel*>())
                EXPECT_FALSE(label->text().startsWith(u'[')) << label->text().toStdString();
        }
        Close(form);
    }
}

// Every figure of the system windows, worked out or entered, is captioned
// with its unit in each language: an efficiency, a ratio or a leakage factor
// as "[-]", the specific fan power in watts per litre per second. The unit
// shows beside or above the figure, in its label, its group's title or right
// of its field.
TEST_F(WindowCaptionsTest, EveryFigureOfTheSystemWindowsGivesItsUnit)
{
    const struct {
        TElementType kind;
        const char* figure;
        const char* unit;
    } figures[] = {
        {eltElemSysHVAC, "laSysSeasEffHea", "[-]"},
        {eltElemSysHVAC, "enSBEMHSSSEFF", "[-]"},
        {eltElemSysHVAC, "laSysSeasEffCoo", "[-]"},
        {eltElemSysHVAC, "enSBEMCoolSEER", "[-]"},
        {eltElemSysHVAC, "enSBEMRadiant", "[-]"},
        {eltElemSysHVAC, "laSBEMSpecificFanPowerValue", "[W/(l/s)]"},
        {eltElemSysHVAC, "enSBEMSpecificFanPower", "[W/(l/s)]"},
        {eltElemSysHVAC, "laSBEMAirLeakage", "[-]"},
        {eltElemSysHotWater, "laSBEMDHWEfficiencyValue", "[-]"},
        {eltElemSysHotWater, "enSBEMDHWEfficiencyintroduced", "[-]"},
        {eltElemSysCHP, "enSBEMCHPEfficiency", "[-]"},
        {eltElemSysCHP, "enSBEMCHPHPRatio", "[-]"},
    };
    Module().SetCalcType(6);
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        for (const auto& f : figures) {
            auto* form = OpenForm<TfmElement>(f.kind);
            ASSERT_NE(form, nullptr);
            auto* figure = form->findChild<QWidget*>(QLatin1String(f.figure));
            ASSERT_NE(figure, nullptr) << f.figure;
            const QWidget* caption = form->FieldCaptionWidget(figure);
            ASSERT_NE(caption, nullptr) << f.figure;
            const QString text = form->FieldCaption(figure);
            EXPECT_TRUE(text.endsWith(QLatin1String(f.unit)))
                << f.figure << " reads \"" << text.toStdString() << "\", not in " << f.unit;
            // The message names the figure it holds as the window does.
            for (const TfmElement::TPropertyField& field : form->PropertyFields()) {
                if (field.Control == figure) {
                    EXPECT_EQ(PropertyCaption(*form->Element(), field.Key), text) << f.figure;
                }
            }
            Close(form);
        }
    }
}

// The titles of pages and groups carry no colon, in any editor, language or
// calculation type: the building window's groups and the window collector's
// pages of its two windows among them.
TEST_F(WindowCaptionsTest, PageAndGroupTitlesCarryNoColon)
{
    QStringList findings;
    const auto endsInColon = [](const QString& title) {
        QString text = title;
        while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar(0xa0)))
            text.chop(1);
        return text.endsWith(u':');
    };
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        for (int calcType : {0, 6}) {
            Module().SetCalcType(calcType);
            for (TElementType kind : kEditedKinds) {
                auto* form = OpenForm<QWidget>(kind);
                ASSERT_NE(form, nullptr);
                const QString where = QStringLiteral("%1/%2 %3: ").arg(kLanguages[language]).arg(calcType)
                                          .arg(form->objectName());
                for (const QGroupBox* group : form->findChildren<QGroupBox*>())
                    if (endsInColon(group->title()))
                        findings << where + group->objectName() + QStringLiteral(" \"") + group->title() + u'"';
                for (const QTabWidget* pages : form->findChildren<QTabWidget*>())
                    for (int i = 0; i < pages->count(); ++i)
                        if (endsInColon(pages->tabText(i)))
                            findings << where + pages->widget(i)->objectName() + QStringLiteral(" \"")
                                            + pages->tabText(i) + u'"';
                Close(form);
            }
        }
    }
    findings.removeDuplicates();
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << ":\n" << findings.join(u'\n').toStdString();
}
