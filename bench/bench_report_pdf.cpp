// Speed of the proof form of the sample house examples/Maison.bld under the
// SIA 380/1 justification (calculation type 1 with form E1 and its models
// annex): the composed report built from the filled report tables, its
// layouts read and translated with the program's dictionary, laid out on
// pages and written to a PDF file. The report tables are filled once, before
// the measure. Target: under 0.5 s.
//
// The sources are found through the environment variable HELVORA_SOURCE_DIR,
// else in the source folder the program was built from. Runs without a
// display (offscreen platform).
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
#include "uProgramDir.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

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

// The sample house with its real dictionary, its report tables filled for
// the justification with form E1.
struct TReportRun {
    QTemporaryDir dir;
    TQuietPort port;
    std::unique_ptr<TdmHelvora> dm;
    QString error;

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
        QFile::copy(source.filePath(QStringLiteral("data/dico.kbm")), dir.filePath(QStringLiteral("dico.kbm")));
        QFile::copy(source.filePath(QStringLiteral("examples/Maison.bld")), dir.filePath(QStringLiteral("Maison.bld")));
        dm = std::make_unique<TdmHelvora>();
        dm->SetPort(&port);
        const QStringList loadErrors = dm->LoadLibraries();
        dm->OpenProject(dir.filePath(QStringLiteral("Maison.bld")), TdmHelvora::ofInteractive);
        TElemBuilding* building = dm->ProjectBuilding();
        if (!loadErrors.isEmpty() || !building) {
            error = (loadErrors + port.errors).join(u'\n');
            return;
        }
        dm->Options().RapportE1 = true;
        dm->ApplyReportOptions();
        building->SetNormForCalculus(1, false, false, false);
        building->ResetResultsTree();
        dm->CreateReportModules(0);
        FillBatchReport(*dm->Report3SIA380(), 1);
    }
    ~TReportRun()
    {
        if (dm)
            dm->FreeReportModules();
        dm.reset();
        SetSettingsFile(QString());
    }
};

TReportRun* g_run = nullptr;

}  // namespace

static void BM_SIA380ProofToPdf(benchmark::State& state)
{
    if (!g_run || !g_run->error.isEmpty()) {
        state.SkipWithError(g_run ? qPrintable(g_run->error) : "no project");
        return;
    }
    TdmReport3SIA380& report = *g_run->dm->Report3SIA380();
    const QString layouts = QDir(SourceDir()).filePath(QStringLiteral("data/reports"));
    const QString pdf = g_run->dir.filePath(QStringLiteral("proof.pdf"));
    int pageCount = 0;
    for (auto _ : state) {
        TTranslaterForFastReport translation(&g_run->dm->Translator());
        TCompositeReport composite = report.BuildCompositeReport();
        report.ComposeReport(composite, &translation, layouts, QStringLiteral("12.12.2026"),
                             QStringLiteral("12:00"));
        TReportPages pages(composite);
        if (!pages.ExportPdf(pdf)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        pageCount = pages.PageCount();
    }
    state.counters["pages"] = pageCount;
    state.counters["bytes"] = static_cast<double>(QFileInfo(pdf).size());
}
BENCHMARK(BM_SIA380ProofToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
