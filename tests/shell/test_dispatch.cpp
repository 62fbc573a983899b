// The report command over the sample house: readiness, the report modules of
// each norm family, the passes of each calculation type, the results file of
// a batch run and the question about a rotated building.
#include "../reports/report_fixture.h"

#include "envelope/uElemEnveloppe.h"
#include "reports/udmCantonModuleG.h"
#include "reports/udmReportItaly.h"
#include "reports/udmTessin.h"
#include "reports/uResultsXML.h"
#include "sbem/udmReportSBEM.h"
#include "zones/uElemZone.h"

#include <QFileInfo>

#include <new>
#include <stdexcept>

namespace {

// What the report window was given: the row count of some tables.
struct TPreviewSeen {
    int calls = 0;
    int thermalBalance = 0;
    int thermalBalanceMinergie = 0;
    int minergiePSummary = 0;
    int monthBalance = 0;
};

// An editor that tells which page it was asked to bring forward.
class TPageEditor : public IElementEditor {
public:
    explicit TPageEditor(QStringList* pages) : m_pages(pages) {}
    void BringToFront() override {}
    void LoadFromElement() override {}
    void RefreshCaption() override {}
    void UpdateControls() override {}
    void AddChildItem(TElement*) override {}
    void CloseEditor() override { delete this; }
    void ElementDestroyed() override { delete this; }
    void ShowPage(const QString& page) override { m_pages->append(page); }

private:
    QStringList* m_pages;
};

class DispatchTest : public SampleHouseTest {
protected:
    void SetUp() override
    {
        SampleHouseTest::SetUp();
        TResultWindows windows;
        windows.PreviewReport = [this](TdmReport3SIA380& report) {
            ++seen.calls;
            seen.thermalBalance = report.Table(QStringLiteral("kbmThermalBalance")).rowCount();
            seen.thermalBalanceMinergie = report.Table(QStringLiteral("kbmThermalBalanceMinergie")).rowCount();
            seen.minergiePSummary = report.Table(QStringLiteral("kbmMinergiePInformation")).rowCount();
            seen.monthBalance = report.Table(QStringLiteral("kbmMonthThermalBalance")).rowCount();
            ExpectFiniteTables(report);
        };
        Module().SetResultWindows(windows);
    }

    TPreviewSeen seen;
};

} // namespace

TEST_F(DispatchTest, ReportCommandFillsTheTablesOfTheSampleHouse)
{
    TdmHelvora& dm = Module();
    QString message;
    ASSERT_TRUE(dm.CalculateAndPreview(false, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(seen.calls, 1);
    EXPECT_GE(seen.thermalBalance, 1);
    EXPECT_EQ(seen.monthBalance % 12, 0);
    EXPECT_GE(seen.monthBalance, 12);
    // The modules live for the command only.
    EXPECT_EQ(dm.Report3SIA380(), nullptr);
    EXPECT_TRUE(port.asked.isEmpty()) << port.asked.join(u'\n').toStdString();
}

TEST_F(DispatchTest, PassesFollowTheCalculationType)
{
    struct Case {
        int type;
        bool minergiePass;
        bool minergiePTable;
    };
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, true, true}, {4, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        building->SetNormForCalculus(c.type, false, false, false);
        seen = {};
        QString message;
        ASSERT_TRUE(Module().CalculateAndPreview(false, message)) << message.toStdString();
        EXPECT_EQ(seen.calls, 1);
        EXPECT_GE(seen.thermalBalance, 1);
        EXPECT_EQ(seen.thermalBalanceMinergie > 0, c.minergiePass);
        EXPECT_EQ(seen.minergiePSummary > 0, c.minergiePTable);
    }
}

TEST_F(DispatchTest, BatchRunWritesTheResultsFileWithoutAsking)
{
    TdmHelvora& dm = Module();
    building->SetNormForCalculus(1, false, false, false);
    building->SetRotation(30.0, false, false, false);
    QString message;
    ASSERT_TRUE(dm.CalculateAndPreview(true, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(seen.calls, 0);
    EXPECT_TRUE(port.asked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ResultsXMLFileName(dm.ProjectFileName(), QStringLiteral("SIAJust"))));
}

TEST_F(DispatchTest, RotatedBuildingAsksAndNoStopsTheCommand)
{
    TdmHelvora& dm = Module();
    building->SetRotation(30.0, false, false, false);
    QString message;
    port.yesNoAnswer = false;
    EXPECT_FALSE(dm.CalculateAndPreview(false, message));
    ASSERT_EQ(port.asked.size(), 1);
    EXPECT_TRUE(port.asked.first().startsWith(QStringLiteral("YesNo: ")));
    EXPECT_EQ(seen.calls, 0);
    port.yesNoAnswer = true;
    EXPECT_TRUE(dm.CalculateAndPreview(false, message));
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(DispatchTest, ReportModulesOfEachFamily)
{
    TdmHelvora& dm = Module();
    dm.Options().RapportETessin = false;
    dm.Options().RapportECantonEst = true;
    dm.CreateReportModules(0);
    EXPECT_NE(dm.Report3SIA380(), nullptr);
    EXPECT_EQ(dm.Tessin(), nullptr);
    ASSERT_NE(dm.CantonModuleG(), nullptr);
    EXPECT_EQ(dm.Report3SIA380()->AnnexGModule(), dm.CantonModuleG());
    EXPECT_EQ(dm.ReportItaly(), nullptr);

    dm.Options().RapportETessin = true;
    dm.CreateReportModules(1);
    EXPECT_NE(dm.Tessin(), nullptr);

    dm.CreateReportModules(2);
    EXPECT_NE(dm.Report3SIA380(), nullptr);
    ASSERT_NE(dm.ReportItaly(), nullptr);
    EXPECT_EQ(dm.Report3SIA380()->ItalyModule(), dm.ReportItaly());
    EXPECT_EQ(dm.Tessin(), nullptr);
    EXPECT_EQ(dm.CantonModuleG(), nullptr);

    dm.CreateReportModules(3);
    EXPECT_EQ(dm.Report3SIA380(), nullptr);
    EXPECT_NE(dm.ReportSBEM(), nullptr);

    dm.FreeReportModules();
    EXPECT_EQ(dm.ReportSBEM(), nullptr);
}

TEST_F(DispatchTest, ProblemsAreShownAndStopTheCommand)
{
    TdmHelvora& dm = Module();
    // No station: the check names the problem.
    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    EXPECT_FALSE(dm.IsReadyForCalculation(false));
    EXPECT_TRUE(port.asked.isEmpty());
    QStringList reasons;
    building->CheckTree(dm.CalcType(), &reasons);
    ASSERT_FALSE(reasons.isEmpty());
    QString message;
    EXPECT_FALSE(dm.CalculateAndPreview(false, message));
    EXPECT_EQ(message, QStringLiteral(u"Le projet n'est pas prêt pour les calculs\u00a0: ") + reasons.join(QStringLiteral(u"\u00a0; ")));
    ASSERT_EQ(port.asked.size(), 1);
    EXPECT_TRUE(port.asked.first().startsWith(QStringLiteral("Message: ")));
    EXPECT_EQ(seen.calls, 0);

    // A batch run shows nothing; its message says why, as the check list
    // words it.
    port.asked.clear();
    EXPECT_FALSE(dm.CalculateAndPreview(true, message));
    EXPECT_EQ(message, QStringLiteral(u"Le projet n'est pas prêt pour les calculs\u00a0: ") + reasons.join(QStringLiteral(u"\u00a0; ")));
    EXPECT_TRUE(port.asked.isEmpty());
}

// A surface whose adjacency is missing holds the calculation: the message
// names it with its zone, says that the calculation waits, and offers to
// open it; the offer declined, nothing opens. Accepted, the window opens on
// the page where the wait is settled: the situation for a zone or the
// ground's data, the first page for a value of the general page.
TEST_F(DispatchTest, ASurfaceAwaitingItsAdjacencyIsOfferedToBeOpenedWhereItIsSettled)
{
    TdmHelvora& dm = Module();
    TElemEnveloppe* wall = nullptr;
    TElemEnveloppe* floor = nullptr;
    for (TElement* c : zone->Children()) {
        auto* surface = dynamic_cast<TElemEnveloppe*>(c);
        if (surface && surface->SurfaceKind() == 3 && !wall)
            wall = surface;
        if (surface && surface->SurfaceKind() == 2 && !floor)
            floor = surface;
    }
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(floor, nullptr);
    QStringList pages;
    QList<TElement*> opened;
    dm.SetEditorFactory([&](TElement* e) -> IElementEditor* {
        opened << e;
        return new TPageEditor(&pages);
    });
    // Each case spoils one surface; its mend puts back what the sample held.
    const int wallAgainst = wall->GetAgainst_P();
    const double wallArea = wall->GetArea_B();
    const int floorAgainst = floor->GetAgainst_P();
    const int floorGroundCalc = floor->GetGroundCalc();
    const double floorPerimeter = floor->GetPerimeter();
    const struct {
        const char* what;
        TElemEnveloppe* surface;
        int calcType;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* reason;
        const char* page;
    } cases[] = {
        // The project's only zone: no zone can be chosen, another situation must be.
        {"no zone to choose", wall, 0, [=] { wall->SetAgainst_P(agZone, false, true, true); },
         [=] { wall->SetAgainst_P(wallAgainst, false, true, true); },
         "contre zone, mais aucune zone ne peut être choisie pour cet élément", "ts__Situation"},
        {"the ground's data", floor, 4,
         [=] {
             floor->SetAgainst_P(agGround, false, true, true);
             floor->SetGroundCalc(0, false, true, true);
             floor->SetPerimeter(0, false, true, true);
         },
         [=] {
             floor->SetAgainst_P(floorAgainst, false, true, true);
             floor->SetGroundCalc(floorGroundCalc, false, true, true);
             floor->SetPerimeter(floorPerimeter, false, true, true);
         },
         "Pertes par le sol à compléter dans ", "ts__Situation"},
        {"no area", wall, 0, [=] { wall->SetArea_B(0, false, true, true); },
         [=] { wall->SetArea_B(wallArea, false, true, true); }, "\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0", nullptr},
    };
    for (const auto& c : cases) {
        c.spoil();
        building->SetNormForCalculus(c.calcType, false, false, false);
        // The check names a surface that waits for its adjacency with its zone.
        const QString named = TElemZone::NameWithZone(c.surface);
        for (const int answer : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << " " << answer);
            port.asked.clear();
            opened.clear();
            pages.clear();
            port.bigMessageAnswer = answer;
            QString message;
            EXPECT_FALSE(dm.CalculateAndPreview(false, message));
            ASSERT_EQ(port.asked.size(), 1);
            EXPECT_TRUE(port.asked.first().contains(QString::fromUtf8(c.reason)))
                << port.asked.first().toStdString();
            EXPECT_TRUE(port.asked.first().contains(c.surface->Name())) << port.asked.first().toStdString();
            EXPECT_EQ(port.bigMessageButtons, (QStringList{QStringLiteral("OK"), QStringLiteral(u"Ouvrir «\u00a0") + named
                                                                                     + QStringLiteral(u"\u00a0»")}));
            ASSERT_EQ(opened.size(), answer);
            if (answer == 1) {
                EXPECT_EQ(opened.first(), c.surface);
            }
            EXPECT_EQ(pages, answer == 1 && c.page ? QStringList{QString::fromUtf8(c.page)} : QStringList());
            c.surface->CloseEditors();
        }
        c.mend();
    }
    building->SetNormForCalculus(0, false, false, false);
    EXPECT_TRUE(dm.IsReadyForCalculation(false)) << "every case mended";
    EXPECT_EQ(seen.calls, 0);
    dm.SetEditorFactory(nullptr);
}

// A station the Italian method put in place holds every result: the refusal
// says why nothing opens and offers the building's calculation options, where
// the station is confirmed or the project's own taken back, under the Italian
// method and once it is left.
TEST_F(DispatchTest, AStationPutInPlaceSaysWhyNothingOpensAndWhereItIsDecided)
{
    TdmHelvora& dm = Module();
    int graphs = 0;
    TResultWindows windows;
    windows.BalanceGraph = [&graphs] { ++graphs; };
    dm.SetResultWindows(windows);
    building->SetNormForCalculus(5, false, false, false);
    ASSERT_TRUE(dm.PutItalianStationInPlace());

    QStringList pages;
    QList<TElement*> opened;
    dm.SetEditorFactory([&](TElement* e) -> IElementEditor* {
        opened << e;
        return new TPageEditor(&pages);
    });
    const QStringList buttons{QStringLiteral("OK"), QStringLiteral(u"Ouvrir les options de calcul de «\u00a0")
                                                        + building->Name() + QStringLiteral(u"\u00a0»")};
    for (const int calcType : {5, 0}) {
        building->SetNormForCalculus(calcType, false, false, false);
        for (const int answer : {0, 1}) {
            SCOPED_TRACE(testing::Message() << calcType << " " << answer);
            port.asked.clear();
            opened.clear();
            pages.clear();
            port.bigMessageAnswer = answer;
            dm.ShowBalanceGraph();
            EXPECT_EQ(graphs, 0);
            ASSERT_EQ(port.asked.size(), 1);
            EXPECT_TRUE(port.asked.first().startsWith(
                QStringLiteral(u"Message: Aucun résultat ne s'ouvre\u00a0: le calcul attend que les points suivants "
                               u"soient réglés.\r\n\r\n")))
                << port.asked.first().toStdString();
            EXPECT_TRUE(port.asked.first().contains(QStringLiteral(u"la station «\u00a0Lausanne\u00a0» du projet")))
                << port.asked.first().toStdString();
            EXPECT_EQ(port.bigMessageButtons, buttons);
            // (Compared by size and element: two empty lists of pointers
            // compare their storage, which one of them may not have.)
            ASSERT_EQ(opened.size(), answer == 1 ? 1 : 0);
            if (answer == 1) {
                EXPECT_EQ(opened.first(), building);
            }
            EXPECT_EQ(pages, answer == 1 ? QStringList{QStringLiteral("ts__CalcOptions")} : QStringList());
            building->CloseEditors();
        }
    }
    // The list asked for shows no such sentence: nothing was refused.
    port.asked.clear();
    EXPECT_FALSE(dm.ShowProblems(true));
    ASSERT_EQ(port.asked.size(), 1);
    EXPECT_FALSE(port.asked.first().contains(QStringLiteral(u"Aucun résultat")));
    dm.SetEditorFactory(nullptr);
}

TEST_F(DispatchTest, ReadyProjectSaysSoOnlyWhenAsked)
{
    TdmHelvora& dm = Module();
    EXPECT_TRUE(dm.ShowProblems(false));
    EXPECT_TRUE(port.asked.isEmpty());
    EXPECT_TRUE(dm.ShowProblems(true));
    EXPECT_EQ(port.asked.size(), 1);
}

// Under the Italian method the list also names what the Italian form lacks;
// the project stays ready for calculation.
TEST_F(DispatchTest, ItalianFormGapsAreListedWithoutStoppingTheCalculation)
{
    TdmHelvora& dm = Module();
    building->SetNormForCalculus(5, false, false, false);
    EXPECT_TRUE(dm.IsReadyForCalculation(true));
    EXPECT_TRUE(dm.ShowProblems(false));
    EXPECT_TRUE(port.asked.isEmpty());
    EXPECT_TRUE(dm.ShowProblems(true));
    ASSERT_EQ(port.asked.size(), 1);
    EXPECT_TRUE(port.asked.first().contains(QStringLiteral(u"Formulaire italien\u00a0: ")));
    EXPECT_TRUE(port.asked.first().endsWith(QStringLiteral("Le projet est maintenant prêt pour les calculs")));
}

TEST_F(DispatchTest, WithoutProjectNothingHappens)
{
    TdmHelvora& dm = Module();
    ASSERT_TRUE(dm.CloseProject(false));
    int graphs = 0;
    TResultWindows windows;
    windows.BalanceGraph = [&] { ++graphs; };
    windows.MonthlyGraph = [&] { ++graphs; };
    windows.Uncertainty = [&] { ++graphs; };
    dm.SetResultWindows(windows);
    QString message;
    EXPECT_FALSE(dm.CalculateAndPreview(false, message));
    dm.ShowBalanceGraph();
    dm.ShowMonthlyGraph();
    dm.ShowUncertainty();
    EXPECT_EQ(graphs, 0);
    EXPECT_TRUE(port.asked.isEmpty());
}

namespace {

using FailureMessageTest = DictionaryShellTest;

} // namespace

// A failure that reaches the top of a command is told in the user's
// language: the program's own message as it is, a lack of memory, a library's
// failure and one without any message in the dictionary's words.
TEST_F(FailureMessageTest, EveryFailureIsToldInTheUsersLanguage)
{
    TdmHelvora& dm = Module();
    const struct {
        int language;
        const char* memory;
        const char* internal;
        const char* unknown;
    } cases[] = {
        {0, "La mémoire ne suffit pas pour cette opération.", "Erreur interne du programme\u00a0: vector",
         "Une erreur inconnue s'est produite."},
        {1, "Der Arbeitsspeicher reicht für diesen Vorgang nicht aus.", "Interner Fehler des Programms: vector",
         "Ein unbekannter Fehler ist aufgetreten."},
    };
    for (const auto& c : cases) {
        dm.Translator().SetLanguage(c.language);
        EXPECT_EQ(dm.ExceptionMessage(std::make_exception_ptr(EHelvora(QStringLiteral("Déjà dit")))),
                  QStringLiteral("Déjà dit"));
        EXPECT_EQ(dm.ExceptionMessage(std::make_exception_ptr(std::bad_alloc())), QString::fromUtf8(c.memory));
        EXPECT_EQ(dm.ExceptionMessage(std::make_exception_ptr(std::out_of_range("vector"))),
                  QString::fromUtf8(c.internal));
        EXPECT_EQ(dm.ExceptionMessage(std::make_exception_ptr(42)), QString::fromUtf8(c.unknown));
    }
}
