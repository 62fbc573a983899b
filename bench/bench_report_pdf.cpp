// Speed of the proof forms: the composed report built from the filled report
// tables, its layouts read and translated with the program's dictionary,
// laid out on pages and written to a PDF file. The report tables are filled
// before the measure.
//
// Cases: every calculation type's form (0 comparison, 1 justification with
// form E1 and its annexes, 2 Minergie, 3 Minergie-P, 4 EN 13790, 5 Italian
// method), in French and in German, for the sample house examples/Maison.bld
// and for a house of four heated zones (the two zones of
// tests/roundtrip/data/MaisonCave2z.bld, each twice). Target: every form
// under 0.5 s, a German form at most 1.5 x its French one.
//
// Large buildings: new projects of 10, 20 and 40 generated heated zones
// (three walls with two windows and a bridge each, a roof and a floor per
// zone, as the balance benchmark builds them), in French and in German, so
// that the growth with the building is seen in one run. The SIA types are
// refused with form E1 beyond four heated zones: the justification of a
// large building goes without it. Target: the layout time per page of the
// 40-zone form at most twice the sample's, its EN 13790 form under 3 s. The
// counter "ms/page" gives the time per page of each case.
//
// Set HELVORA_KEEP_REPORTS to a folder to keep each case's PDF there
// (project-type-language.pdf, the project as its argument) for a look.
//
// The sources are found through the environment variable HELVORA_SOURCE_DIR,
// else in the source folder the program was built from. Runs without a
// display (offscreen platform).
#include "bench_zones.h"
#include "reports/udmReport3SIA380.h"
#include "reports/uReportLayout.h"
#include "reports/uTranslaterForFastReport.h"
#include "reports/ui/uReportPages.h"
#include "shell/uBatchCalc.h"
#include "shell/uRegisterElements.h"
#include "shell/uShellPort.h"
#include "shell/uShellSettings.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "uNormTables.h"
#include "uProgramDir.h"
#include "uTranslater.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

class TQuietPort : public IShellPort {
public:
    QStringList errors;
    TAnswer AskYesNoCancel(const QString&, const QString&) override { return anNo; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    int BigMessage(const QString&, const QString& text, const QStringList&, int, int cancel) override
    {
        errors << text;
        return cancel;
    }
    void ShowError(const QString& text) override { errors << text; }
    QString AskSaveProjectFile(const QString&) override { return QString(); }
};

QString SourceDir()
{
    const QString fromEnv = qEnvironmentVariable("HELVORA_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(HELVORA_SOURCE_DIR) : fromEnv;
}

// The sample, the four-zone house and new projects of generated zones
// (the argument is their number of heated zones); prTwoZones: the two-zone
// house as it is (not measured by default).
enum TProject { prSample = 0, prFourZones = 1, prTwoZones = 2, prTenZones = 10, prTwentyZones = 20, prFortyZones = 40 };

bool IsGenerated(int project) { return project >= prTenZones; }


// The data module over a program folder with the sample libraries, the real
// dictionary and the list of Italian municipalities; one project open at a
// time.
struct TReportRun {
    QTemporaryDir dir;
    TQuietPort port;
    std::unique_ptr<TdmHelvora> dm;
    QString error;
    int project = -1;

    TReportRun()
    {
        const QDir source(SourceDir());
        if (!QFileInfo::exists(source.filePath(QStringLiteral("examples/Maison.bld")))) {
            error = QStringLiteral("sources not found; set HELVORA_SOURCE_DIR");
            return;
        }
        RegisterElementClasses();
        SetProgramDir(dir.path());
        SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
        for (const char* folder : {"CLM", "GLZ", "MCT"}) {
            const QDir from(source.filePath(QStringLiteral("data/") + QLatin1String(folder)));
            QDir().mkpath(dir.filePath(QLatin1String(folder)));
            for (const QString& name : from.entryList(QDir::Files))
                QFile::copy(from.filePath(name), dir.filePath(QLatin1String(folder) + u'/' + name));
        }
        for (const char* file : {"data/dico.kbm", "data/comuni.csv", "examples/Maison.bld",
                                 "tests/roundtrip/data/MaisonCave2z.bld"})
            QFile::copy(source.filePath(QLatin1String(file)), dir.filePath(QFileInfo(QLatin1String(file)).fileName()));
        dm = std::make_unique<TdmHelvora>();
        dm->SetPort(&port);
        const QStringList loadErrors = dm->LoadLibraries();
        if (!loadErrors.isEmpty())
            error = loadErrors.join(u'\n');
    }
    ~TReportRun()
    {
        if (dm)
            dm->FreeReportModules();
        dm.reset();
        SetSettingsFile(QString());
    }

    TElemBuilding* Open(int which)
    {
        if (project == which)
            return dm->ProjectBuilding();
        dm->FreeReportModules();
        if (IsGenerated(which)) {
            dm->NewProject();
        } else {
            const QString file = which == prSample ? QStringLiteral("Maison.bld") : QStringLiteral("MaisonCave2z.bld");
            dm->OpenProject(dir.filePath(file), TdmHelvora::ofInteractive);
        }
        TElemBuilding* building = dm->ProjectBuilding();
        if (!building || !port.errors.isEmpty()) {
            error = port.errors.join(u'\n');
            return nullptr;
        }
        // The four zones: each of the two-zone house's twice.
        if (which == prFourZones) {
            const QList<TElement*> zones = building->HeatedZones();
            for (TElement* zone : zones)
                zone->Duplicate(building);
        }
        if (IsGenerated(which))
            bench::AddGeneratedZones(*building, which, 3);
        project = which;
        return building;
    }

    // The report tables of a calculation type, as the report command fills them.
    TdmReport3SIA380* Fill(int which, int calcType, int language)
    {
        TElemBuilding* building = Open(which);
        if (!building)
            return nullptr;
        dm->FreeReportModules();
        dm->Translator().SetLanguage(language);
        dm->Options().RapportE1 = calcType == 1 && building->HeatedZones().size() <= 4;
        dm->ApplyReportOptions();
        building->SetNormForCalculus(calcType, false, false, false);
        if (calcType == 5)
            building->SetStation(Variant(QStringLiteral("Milano")), false, false, false);
        else
            building->SetStation(Variant(QStringLiteral("Lausanne")), false, false, false);
        building->ResetResultsTree();
        dm->CreateReportModules(NormFamilyOf(calcType));
        FillBatchReport(*dm->Report3SIA380(), calcType);
        return dm->Report3SIA380();
    }
};

TReportRun* g_run = nullptr;

}  // namespace

// Arguments: project (TProject), calculation type, language (0 French,
// 1 German, 2 English, 3 Italian).
static void BM_ProofToPdf(benchmark::State& state)
{
    if (!g_run || !g_run->error.isEmpty()) {
        state.SkipWithError(g_run ? qPrintable(g_run->error) : "no project");
        return;
    }
    const int calcType = static_cast<int>(state.range(1));
    const int language = static_cast<int>(state.range(2));
    TdmReport3SIA380* report = g_run->Fill(static_cast<int>(state.range(0)), calcType, language);
    if (!report) {
        state.SkipWithError(qPrintable(g_run->error));
        return;
    }
    const QString layouts = QDir(SourceDir()).filePath(QStringLiteral("data/reports"));
    const QString pdf = g_run->dir.filePath(QStringLiteral("proof.pdf"));
    int pageCount = 0;
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TTranslaterForFastReport translation(&g_run->dm->Translator());
        TCompositeReport composite = report->BuildCompositeReport();
        report->ComposeReport(composite, &translation, layouts, QStringLiteral("12.12.2026"),
                              QStringLiteral("12:00"));
        TReportPages pages(composite);
        if (!pages.ExportPdf(pdf)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        pageCount = pages.PageCount();
        elapsed += std::chrono::steady_clock::now() - start;
    }
    state.counters["pages"] = pageCount;
    // Milliseconds per page (wall time of an iteration over its pages).
    if (pageCount > 0)
        state.counters["ms/page"] = std::chrono::duration<double, std::milli>(elapsed).count()
                                    / static_cast<double>(state.iterations()) / pageCount;
    state.counters["bytes"] = static_cast<double>(QFileInfo(pdf).size());
    const QString keep = qEnvironmentVariable("HELVORA_KEEP_REPORTS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        const QString name = QStringLiteral("%1-%2-%3.pdf").arg(state.range(0)).arg(calcType).arg(language);
        QFile::remove(QDir(keep).filePath(name));
        QFile::copy(pdf, QDir(keep).filePath(name));
    }
    g_run->dm->Translator().SetLanguage(0);
}
BENCHMARK(BM_ProofToPdf)
    ->ArgNames({"project", "type", "lang"})
    ->ArgsProduct({{prSample, prFourZones, prTenZones, prTwentyZones, prFortyZones}, {0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The page header shows the program's icon, as the program sets it.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/images/helvora.svg")));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TReportRun run;
    if (!run.error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(run.error));
    g_run = &run;
    benchmark::RunSpecifiedBenchmarks();
    g_run = nullptr;
    benchmark::Shutdown();
    return 0;
}
