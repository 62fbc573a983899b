// A name is one name from where it is given to the project file and back:
// odd names given each way a name comes in (the element list, the building's
// name field, new elements and models, a merge, an SBEM import) leave the
// same links, model bindings and figures after a save and a reading.
#include "ui_sample_fixture.h"

#include "editors/ufmElementContainer.h"
#include "editors/uNameField.h"
#include "envelope/uElemEnvWalls.h"
#include "systems/uElemSolarStock.h"
#include "uCodepage.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uModels.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleOptionViewItem>

#include <functional>

namespace {

QString Figure(double x) { return QString::number(x, 'g', 15); }

// What the names decide, as text: every element with its place, name, link,
// model and the link it waits for, the models, then the figures of the zones.
QStringList State(TdmHelvora& dm)
{
    TElement* building = dm.Building();
    QHash<const TElement*, QString> paths;
    QList<TElement*> order;
    testsupport::ElementPaths(building, QStringLiteral("B"), paths, order);
    QStringList out;
    for (int i = 0; i < dm.Models().Count(); ++i)
        out << QStringLiteral("model [%1]").arg(dm.Models().Entry(i)->Model()->Name());
    for (const TElement* e : std::as_const(order)) {
        QString line = paths.value(e) + QStringLiteral(" [") + e->Name() + u']';
        if (e->Link())
            line += QStringLiteral(" -> ") + paths.value(e->Link(), QStringLiteral("outside"));
        if (e->Model())
            line += QStringLiteral(" = [") + e->Model()->Name() + u']';
        if (const TElement* target = e->LinkToRestore())
            line += (e->WithinTrash() ? QStringLiteral(" remembers [") : QStringLiteral(" waits for ["))
                    + target->Name() + u']';
        out << line;
    }
    building->ResetResultsTree();
    for (TElement* e : std::as_const(order)) {
        if (e->WithinTrash())
            continue;
        if (auto* other = dynamic_cast<TElemZoneOther*>(e)) {
            QStringList t;
            for (int m = 1; m <= 12; ++m)
                t << Figure(other->GetTemperature(m));
            out << paths.value(e) + QStringLiteral(" temperatures ") + t.join(u' ');
        } else if (auto* zone = dynamic_cast<TElemZoneHeated*>(e)) {
            try {
                const testsupport::TZoneDemand d = testsupport::ZoneDemand(*zone);
                out << paths.value(e) + QStringLiteral(" Qh ") + Figure(d.qh) + QStringLiteral(" SRE ") + Figure(d.sre);
            } catch (const EHelvora& error) {
                out << paths.value(e) + QStringLiteral(" cannot be calculated: ") + error.message();
            }
        }
    }
    return out;
}

// The odd names: blanks at either end, a tab, line breaks, "%", a literal
// escape, letters of Windows-1252 and one it lacks, and names that differ
// from a name of the project (the attic "Combles", the model "Mur") only by
// blanks.
const QStringList kNames = {
    QStringLiteral("Cave "),        QStringLiteral(" Cave"),     QStringLiteral("Cave\t"),
    QStringLiteral("Cave\r"),       QStringLiteral("Ca\r\nve"),  QStringLiteral("Cave 50%"),
    QStringLiteral("Cave%x20"),     QStringLiteral(u"Cave é Œ €"), QStringLiteral(u"Cave Ω"),
    QStringLiteral(" Combles "),    QStringLiteral("Mur "),
};

} // namespace

class NamesTest : public SampleEditorsTest {
protected:
    QString ProjectFile() const override { return QStringLiteral("tests/roundtrip/data/MaisonCave.bld"); }

    void SetUp() override
    {
        SampleEditorsTest::SetUp();
        original = File(QStringLiteral("MaisonCave.bld"));
        OpenStart(original);
    }

    // The start file read, with a solar storage placed in the cellar and
    // two models: "Mur" (the cellar's wall) and the attic's roof's.
    void OpenStart(const QString& file)
    {
        Module().CloseProject(false);
        Module().OpenProject(file, 0);
        building = Module().ProjectBuilding();
        ASSERT_NE(building, nullptr);
        ASSERT_NE(Cellar(), nullptr);
        auto* storage = TElement::Create<TElemSolarStock>(building, QStringLiteral("Stock"));
        storage->SetLink(Cellar());
        ASSERT_TRUE(storage->CanLinkTo(Cellar()));
        TModelList& models = Module().Models();
        TElement* wall = Cellar()->FindByName(QStringLiteral("Murs cave"), false);
        ASSERT_NE(wall, nullptr);
        QString name = QStringLiteral("Mur");
        models.RenameUnique(models.AddModelFrom(wall)->Model(), name);
        ASSERT_NE(Roof(), nullptr);
        models.AddModelFrom(Roof());
        Roof()->Model()->SetValue(TElemEnveloppe::piArea_B, Variant(31.5), false, true, true);
    }

    TElement* Cellar() { return building->FindByName(QStringLiteral("Cave"), false); }
    TElement* Floor() { return building->FindByName(QStringLiteral("Dalle sur terrain"), false); }
    TElement* Roof() { return building->FindByName(QStringLiteral("Toiture combles"), false); }
    TElement* Storage() { return building->FindByName(QStringLiteral("Stock"), false); }

    // Renamed the way the element list renames (the cellar) and the
    // library's list renames (the roof's model).
    void RenameInTheLists(const QString& name)
    {
        TElement* cellar = Cellar();
        building->OpenEditor();
        auto* form = dynamic_cast<TfmElementContainer*>(building->Editor());
        ASSERT_NE(form, nullptr);
        const auto items = form->lvElements->findItems(cellar->Name(), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(form->lvElementsEdited(items.first(), name), cellar->Name());
        EXPECT_EQ(items.first()->text(), cellar->Name());
        QString modelName = name;
        Module().Models().RenameUnique(Roof()->Model(), modelName);
        building->CloseEditors();
    }

    QString original;
};

TEST_F(NamesTest, OddNamesKeepLinksModelsAndFiguresThroughSaveAndReading)
{
    struct Way {
        const char* name;
        // Gives the name; false when the name cannot come in this way.
        std::function<bool(const QString&)> give;
    };
    const Way ways[] = {
        {"element list", [&](const QString& name) {
             RenameInTheLists(name);
             return true;
         }},
        {"building name field", [&](const QString& name) {
             building->OpenEditor();
             auto* field = building->Editor() ? dynamic_cast<QWidget*>(building->Editor())
                                                    ->findChild<QLineEdit*>(QStringLiteral("edName_Bat"))
                                              : nullptr;
             EXPECT_NE(field, nullptr);
             if (field) {
                 field->setText(name);
                 EXPECT_EQ(building->Name(), ElementNameText(field->text()));
             }
             building->CloseEditors();
             return true;
         }},
        {"new element", [&](const QString& name) {
             // A new cellar, instance of a new model, that the floor and the
             // storage lie against, and a new roof of a new model, all
             // named so.
             TModelList& models = Module().Models();
             TElement* cellar = TElement::CreateFromModel(
                 building, models.NewModel(Cellar()->ElementClass(), name)->Model(), name);
             Floor()->SetLink(cellar);
             Storage()->SetLink(cellar);
             TElement* model = models.NewModel(Roof()->ElementClass(), name)->Model();
             model->SetValue(TElemEnveloppe::piArea_B, Variant(12.25), false, true, true);
             TElement::CreateFromModel(Roof()->Parent(), model, name);
             return true;
         }},
        {"merge", [&](const QString& name) {
             // The start file with the names given in the lists, merged
             // into the start project.
             RenameInTheLists(name);
             const QString merged = File(QStringLiteral("merged.bld"));
             EXPECT_TRUE(Module().SaveProject(merged));
             OpenStart(original);
             Module().ImportZones(merged);
             return true;
         }},
        {"SBEM import", [&](const QString& name) {
             if (name.contains(u'\r') || name.contains(u'\n'))
                 return false;   // one object line holds the name
             const QString input = File(QStringLiteral("input.inp"));
             const QString q = u'"' + name + u'"';
             const QStringList lines = {
                 q + QStringLiteral(" = CONSTRUCTION"), QStringLiteral("   TYPE = U_VALUE"),
                 QStringLiteral("   U-VALUE = 0.35"), QStringLiteral("   .."),
                 QStringLiteral("\"Mur\" = CONSTRUCTION"), QStringLiteral("   TYPE = U_VALUE"),
                 QStringLiteral("   U-VALUE = 0.5"), QStringLiteral("   .."),
                 q + QStringLiteral(" = ZONE"), QStringLiteral("   AREA = 80"), QStringLiteral("   .."),
                 q + QStringLiteral(" = WALL"), QStringLiteral("   TYPE = Exterior"),
                 QStringLiteral("   TYPE-ENV = Wall"), QStringLiteral("   AREA = 20"),
                 QStringLiteral("   CONSTRUCTION = ") + q, QStringLiteral("   .."),
                 QStringLiteral("\"Mur\" = WALL"), QStringLiteral("   TYPE = Exterior"),
                 QStringLiteral("   TYPE-ENV = Wall"), QStringLiteral("   AREA = 30"),
                 QStringLiteral("   CONSTRUCTION = \"Mur\""), QStringLiteral("   ..")};
             EXPECT_TRUE(testsupport::WriteBytes(input, EncodeCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
             Module().CloseProject(false);
             Module().ImportProject(input, 0);
             building = Module().ProjectBuilding();
             return true;
         }},
    };
    for (const Way& way : ways) {
        for (const QString& name : kNames) {
            SCOPED_TRACE(std::string(way.name) + " [" + EscapeText(name, u'%', QString()).toStdString() + "]");
            OpenStart(original);
            if (!way.give(name))
                continue;
            ASSERT_NE(building, nullptr);
            // Every name as an element bears it, and the links and models
            // the start file and the way made.
            const QStringList given = State(Module());
            for (const QString& line : given)
                EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n') || line.contains(QStringLiteral(" ]"))
                             || line.contains(QStringLiteral("[ ")) || line.contains(u'\t'))
                    << line.toStdString();
            if (Storage()) {
                EXPECT_NE(Floor()->Link(), nullptr);
                EXPECT_NE(Storage()->Link(), nullptr);
                EXPECT_NE(Roof()->Model(), nullptr);
            }

            const QString saved = File(QStringLiteral("saved.bld"));
            ASSERT_TRUE(Module().SaveProject(saved));
            Module().CloseProject(false);
            Module().OpenProject(saved, 0);
            building = Module().ProjectBuilding();
            ASSERT_NE(building, nullptr);
            EXPECT_EQ(State(Module()), given);
            EXPECT_TRUE(Module().Warnings().isEmpty()) << Module().Warnings().join(u'\n').toStdString();
        }
    }
}

// A letter the project file cannot hold, typed where a name is typed (the
// project's field, the element list): the field says which letter and that
// the file keeps "?" in its place, in the user's language, while it still
// shows the letter; a name the file keeps whole says nothing.
TEST_F(NamesTest, LetterTheFileCannotHoldIsToldWhereTheNameIsTyped)
{
    const QString typed = QStringLiteral(u"Tŷ Môn Newydd");
    const struct {
        int language;
        const char* words;
        const char* letter;     // the letter not kept, within the language's quotes
        const char* mark;
    } languages[] = {{0, "le nom y est enregistré avec", "«\u00a0ŷ\u00a0»", "«\u00a0?\u00a0»"},
                     {1, "Projektdatei", "„ŷ“", "„?“"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        Module().Translator().SetLanguage(l.language);
        building->OpenEditor();
        auto* form = dynamic_cast<QWidget*>(building->Editor());
        ASSERT_NE(form, nullptr);
        auto* field = form->findChild<QLineEdit*>(QStringLiteral("edName_Bat"));
        ASSERT_NE(field, nullptr);
        const QString ownTip = field->toolTip();
        field->setText(typed);
        EXPECT_EQ(field->text(), typed);
        EXPECT_EQ(building->Name(), QStringLiteral(u"T? Môn Newydd"));
        EXPECT_TRUE(field->toolTip().contains(QString::fromUtf8(l.letter))) << field->toolTip().toStdString();
        EXPECT_TRUE(field->toolTip().contains(QString::fromUtf8(l.mark)));
        EXPECT_TRUE(field->toolTip().contains(QString::fromUtf8(l.words))) << field->toolTip().toStdString();
        field->setText(QStringLiteral(u"Maison Môn"));
        EXPECT_EQ(field->toolTip(), ownTip);

        // The element list's line where an element is renamed.
        auto* list = dynamic_cast<TfmElementContainer*>(building->Editor())->lvElements;
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(
            list->itemDelegate()->createEditor(list->viewport(), option, list->model()->index(0, 0)));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr);
        line->setText(QStringLiteral(u"Cave ŵ ŷ ŵ"));
        EXPECT_TRUE(line->toolTip().contains(QString::fromUtf8(l.language == 0 ? "«\u00a0ŵ ŷ\u00a0»" : "„ŵ ŷ“")))
            << line->toolTip().toStdString();
        building->CloseEditors();
    }
    Module().Translator().SetLanguage(0);
}
