// A project saved and reopened shows the figures it showed: the states the
// editors could leave behind that a file did not hold, one by one on the
// start files, then a seeded run of random edits of every kind.
#include "RoundTrip.h"

#include "envelope/uElemEnveloppe.h"
#include "uCalculationInputs.h"
#include "uElemBuilding.h"
#include "uElement.h"
#include "uModels.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <functional>

namespace {

using namespace roundtrip;

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterElementClasses();
        SetSettingsFile(dir.file(QStringLiteral("settings.ini")));
        testsupport::CopySampleLibraries(dir.path());
        // An empty dictionary: every text shows its key and language, which
        // is all the comparison needs, and each data module starts faster.
        ASSERT_TRUE(testsupport::WriteBytes(dir.file(QStringLiteral("dico.kbm")), EmptyDictionary()));
    }
    void TearDown() override { SetSettingsFile(QString()); }

    static QString Case(const char* name)
    {
        return testsupport::SourcePath(QStringLiteral("tests/roundtrip/data/") + QLatin1String(name));
    }

    // Opens the start file, makes the edit, and answers the figures in
    // memory, after a full recalculation and after a save and a reopen.
    struct TFigures {
        QString Kept;
        QString Full;
        QString Reopened;
        QStringList Checks;   // of the reopened project
    };
    TFigures AfterEdit(const char* start, const std::function<void(TdmHelvora&, TElement*)>& edit)
    {
        TFigures f;
        const QString work = dir.file(QStringLiteral("case.bld"));
        QFile::remove(work);
        EXPECT_TRUE(QFile::copy(Case(start), work));
        {
            TEditedProject project(dir.path());
            project.Module().OpenProject(work, TdmHelvora::ofInteractive);
            project.Figures();
            edit(project.Module(), project.Building());
            f.Kept = project.Figures();
            f.Full = FullRecalculation(project);
            project.Module().SaveProject(work);
        }
        TEditedProject fresh(dir.path());
        fresh.Module().OpenProject(work, TdmHelvora::ofInteractive);
        f.Reopened = fresh.Figures();
        fresh.Building()->CheckTree(0, &f.Checks);
        return f;
    }

    static TElement* Named(TElement* building, const char* name)
    {
        TElement* e = building->FindByName(QString::fromUtf8(name), false);
        EXPECT_NE(e, nullptr) << name;
        return e;
    }

    testsupport::ScopedProgramDir dir;
};

} // namespace

// Each state the editors could leave that the file did not hold, with the
// figure that is kept: the one the reopened file gives.
TEST_F(RoundTripTest, EditsThatLeftAStateTheFileCouldNotHoldNowAgree)
{
    struct Row {
        const char* what;
        const char* start;
        std::function<void(TdmHelvora&, TElement*)> edit;
        const char* reopenedCheck;   // a text the reopened project's checks hold, or nothing
    };
    const Row rows[] = {
        {"a floor against the cellar copied into the cellar becomes exterior, said so", "MaisonCave.bld",
         [](TdmHelvora&, TElement* b) {
             TElement* copy = Named(b, "Dalle sur terrain")->Duplicate(Named(b, "Cave"));
             copy->AfterInsert(false);
             auto* s = dynamic_cast<TElemEnveloppe*>(copy);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->GetAgainst_P(), agExterior);
             EXPECT_EQ(s->Link(), nullptr);
         },
         "le calcul attend que son adjacence"},
        {"a floor copied in its own zone keeps its link", "MaisonCave.bld",
         [](TdmHelvora&, TElement* b) {
             TElement* floor = Named(b, "Dalle sur terrain");
             TElement* copy = floor->Duplicate(floor->Parent());
             EXPECT_EQ(copy->Link(), Named(b, "Cave"));
         },
         nullptr},
        {"an instance of a model against a zone waits for its zone, said so", "MaisonCave.bld",
         [](TdmHelvora& dm, TElement* b) {
             TElement* floor = Named(b, "Dalle sur terrain");
             TModelElement* entry = dm.Models().AddModelFrom(floor);
             ASSERT_NE(entry, nullptr);
             EXPECT_EQ(floor->Link(), Named(b, "Cave")) << "the element the model was made of keeps its link";
             TElement* instance = TElement::CreateFromModel(floor->Parent(), entry->Model(), QString());
             instance->AfterInsert(false);
             EXPECT_EQ(dynamic_cast<TElemEnveloppe*>(instance)->GetAgainst_P(), agZone);
             EXPECT_EQ(instance->Link(), nullptr) << "no zone is chosen for the user";
         },
         "Zone adjacente non choisie dans"},
        {"an exterior adjacency cuts the link to the zone", "MaisonCave2z.bld",
         [](TdmHelvora&, TElement* b) {
             auto* s = dynamic_cast<TElemEnveloppe*>(Named(b, "Dalle sur terrain.1"));
             ASSERT_NE(s, nullptr);
             ASSERT_NE(s->Link(), nullptr);
             s->SetAgainst_P(agExterior, false, true, true);
             EXPECT_EQ(s->Link(), nullptr);
         },
         nullptr},
        {"a model's adjacency changes its instances' links", "MaisonCave.bld",
         [](TdmHelvora& dm, TElement* b) {
             TElement* floor = Named(b, "Dalle sur terrain");
             auto* model = dynamic_cast<TElemEnveloppe*>(dm.Models().AddModelFrom(floor)->Model());
             ASSERT_NE(model, nullptr);
             EXPECT_EQ(model->GetAgainst_P(), agZone) << "a model keeps its situation";
             model->SetAgainst_P(agExterior, false, true, true);
             EXPECT_EQ(floor->Link(), nullptr);
         },
         nullptr},
        {"an own layer list under inherited widths stays own", "MaisonCave.bld",
         [](TdmHelvora& dm, TElement* b) {
             TElement* wall = Named(b, "Façade ouest");
             dm.Models().AddModelFrom(wall);
             const int types = wall->PropertyIndex(QStringLiteral("U_Element_Type"));
             Variant list = wall->EffectiveValue(types);
             ASSERT_TRUE(list.isArray());
             ASSERT_GT(list.count(), 1);
             const Variant first = list.at(0);
             list[0] = list.at(list.count() - 1);
             list[list.count() - 1] = first;
             wall->SetValue(types, list, false, true, true);
         },
         nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const TFigures f = AfterEdit(r.start, r.edit);
        EXPECT_EQ(FirstDifference(f.Kept, f.Full), QString());
        EXPECT_EQ(FirstDifference(f.Full, f.Reopened), QString());
        const QString checks = f.Checks.join(u'\n');
        if (r.reopenedCheck)
            EXPECT_TRUE(checks.contains(QString::fromUtf8(r.reopenedCheck))) << checks.toStdString();
        else
            EXPECT_EQ(checks, QString());
    }
}

// A file whose surface the reader made exterior keeps saying so after a save;
// one against a zone with none chosen keeps asking for it.
TEST_F(RoundTripTest, RepairedFileKeepsItsWarningWhenSavedAgain)
{
    const struct {
        const char* name;
        const char* check;
    } rows[] = {{"Nulle part", "le calcul attend que son adjacence"},
                {"", "Zone adjacente non choisie dans Dalle sur terrain (Logement)"}};
    for (const auto& [name, check] : rows) {
        SCOPED_TRACE(name);
        QByteArray bytes = testsupport::ReadBytes(Case("MaisonCave.bld"));
        const QByteArray line("      elem_adj         = Cave\r\n");
        ASSERT_TRUE(bytes.contains(line));
        bytes.replace(line, *name ? QByteArray("      elem_adj         = ") + name + "\r\n" : QByteArray());
        const QString work = dir.file(QStringLiteral("repaired.bld"));
        ASSERT_TRUE(testsupport::WriteBytes(work, bytes));
        QString first;
        {
            TEditedProject project(dir.path());
            project.Module().OpenProject(work, TdmHelvora::ofInteractive);
            first = project.Figures();
            EXPECT_TRUE(first.contains(QString::fromUtf8(check))) << first.toStdString();
            project.Module().SaveProject(work);
        }
        TEditedProject fresh(dir.path());
        fresh.Module().OpenProject(work, TdmHelvora::ofInteractive);
        EXPECT_EQ(FirstDifference(first, fresh.Figures()), QString());
    }
}

// Every project the program ships or its tests open, opened and saved with
// nothing changed, holds what its file holds: each element's values, which of
// them are inherited, its model, its links and the choices it leaves open,
// once read and once saved and read again. (A damaged file kept to reproduce
// a fault of the reader need not open.)
TEST_F(RoundTripTest, ProjectFilesHoldWhatTheirFileHoldsThroughASave)
{
    const QStringList files = ProjectFilesOfTheSources();
    ASSERT_GE(files.size(), 4);
    int opened = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString work = dir.file(QStringLiteral("held.bld"));
        QFile::remove(work);
        ASSERT_TRUE(QFile::copy(file, work));
        QString state;
        {
            TEditedProject project(dir.path());
            try {
                project.Module().OpenProject(work, TdmHelvora::ofInteractive);
            } catch (const std::exception&) {
                // Told to the user by the program's window.
            }
            if (!project.Building()) {
                EXPECT_TRUE(file.contains(QStringLiteral("/reproducers/"))) << "it does not open";
                continue;
            }
            ++opened;
            EXPECT_EQ(DifferencesFromFile(project, file), QString());
            state = State(project);
            ASSERT_TRUE(project.Module().SaveProject(work));
        }
        TEditedProject fresh(dir.path());
        fresh.Module().OpenProject(work, TdmHelvora::ofInteractive);
        EXPECT_EQ(DifferencesFromFile(fresh, file), QString()) << "saved and read again";
        EXPECT_EQ(FirstDifference(state, State(fresh)), QString()) << "saved and read again";
    }
    EXPECT_GE(opened, 4);
}

// The check of every build: a few hundred random edits on the sample, on a
// project of two heated and two unheated zones and on one where elements of
// every kind the model library takes follow models (zones, surfaces, windows,
// doors, bridges and the other items, a solar collector); after each reopen
// the figures and what every element holds (values, inherited marks, models,
// links, open choices) agree.
// HELVORA_ROUNDTRIP_SEED and HELVORA_ROUNDTRIP_EDITS run another seed or a
// longer list.
TEST_F(RoundTripTest, RandomEditsShowTheSameFiguresKeptRecalculatedAndReopened)
{
    quint32 seed = 20261213;
    int count = 150;
    if (const char* s = std::getenv("HELVORA_ROUNDTRIP_SEED"))
        seed = static_cast<quint32>(std::strtoul(s, nullptr, 10));
    if (const char* n = std::getenv("HELVORA_ROUNDTRIP_EDITS"))
        count = std::atoi(n);

    // Two heated zones, the copy's floor against the first, over the cellar
    // and under the attic of the start file.
    const QString twoZones = dir.file(QStringLiteral("two-zones.bld"));
    {
        const QString work = dir.file(QStringLiteral("generate.bld"));
        ASSERT_TRUE(QFile::copy(Case("MaisonCave.bld"), work));
        TEditedProject project(dir.path());
        project.Module().OpenProject(work, TdmHelvora::ofInteractive);
        TElement* building = project.Building();
        TElement* first = Named(building, "Logement");
        TElement* second = first->Duplicate(building);
        for (TElement* c : second->Children())
            if (c->ElementType() == eltElemEnvFloor)
                c->SetLink(first);
        project.Module().SaveProject(twoZones);
    }

    const struct {
        const char* name;
        QString file;
        quint32 seed;
    } starts[] = {{"sample", testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), seed},
                  {"two heated and two unheated zones", twoZones, seed + 1},
                  {"models of every kind followed", Case("MaisonModeles.bld"), seed + 2}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        std::vector<TEdit> edits = RandomEdits(start.seed, count);
        std::size_t failedAt = 0;
        const QString difference = Check(dir.path(), start.file, edits, false, nullptr, &failedAt);
        if (difference.isEmpty())
            continue;
        edits.resize(failedAt);
        QStringList applied;
        const std::vector<TEdit> shortest = Shrink(dir.path(), start.file, edits);
        const QString again = Check(dir.path(), start.file, shortest, true, &applied);
        ADD_FAILURE() << "seed " << start.seed << " on the " << start.name << ": "
                      << difference.toStdString() << "\nshortest edit list that shows it ("
                      << (again.isEmpty() ? "none shorter" : again.toStdString()) << "):\n  "
                      << applied.join(QStringLiteral("\n  ")).toStdString();
    }
}
