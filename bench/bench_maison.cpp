// Speed of the full calculation of the sample house examples/Maison.bld under
// each calculation family: the tree's results reset, then the post-calculation
// of its heated zone over the heating season (twelve monthly balances and the
// design heating power), as a report run does. The project is opened once,
// through the data module, beside a temporary program folder holding the
// sample libraries.
//
// The sources are found through the environment variable HELVORA_SOURCE_DIR,
// else in the source folder the program was built from.
#include "shell/uRegisterElements.h"
#include "shell/uShellPort.h"
#include "shell/uShellSettings.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "uProgramDir.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Answers every question with "no" and keeps the errors.
class TQuietPort : public IShellPort {
public:
    QStringList errors;
    TAnswer AskYesNoCancel(const QString&, const QString&) override { return anNo; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    int BigMessage(const QString&, const QString& text, const QStringList&, int,
                   int cancel) override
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

bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    bool any = false;
    for (const QString& name : source.entryList(QDir::Files))
        any = QFile::copy(source.filePath(name), QDir(to).filePath(name)) || any;
    return any;
}

// The sample house opened in a data module of its own.
class TMaisonProject {
public:
    TMaisonProject()
    {
        const QString source = SourceDir();
        const QString sample = QDir(source).filePath(QStringLiteral("examples/Maison.bld"));
        if (source.isEmpty() || !QFileInfo::exists(sample)) {
            m_error = QStringLiteral("sources not found; set HELVORA_SOURCE_DIR");
            return;
        }
        RegisterElementClasses();
        m_previousDir = ProgramDir();
        SetProgramDir(m_dir.path());
        SetSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
        QFile dico(m_dir.filePath(QStringLiteral("dico.kbm")));
        if (dico.open(QIODevice::WriteOnly))
            dico.write("ident:String:50:required,maj:DateTime,CreateInfo:Memo,isRTF:Boolean,"
                       "txt0:Memo,txt1:Memo,txt2:Memo,txt3:Memo\r\n");
        dico.close();
        for (const char* folder : {"CLM", "GLZ", "MCT"})
            CopyFolder(QDir(source).filePath(QStringLiteral("data/") + QLatin1String(folder)),
                       m_dir.filePath(QLatin1String(folder)));
        const QString copy = m_dir.filePath(QStringLiteral("Maison.bld"));
        QFile::copy(sample, copy);

        m_dm = std::make_unique<TdmHelvora>();
        m_dm->SetPort(&m_port);
        const QStringList loadErrors = m_dm->LoadLibraries();
        m_dm->OpenProject(copy, TdmHelvora::ofInteractive);
        m_building = m_dm->ProjectBuilding();
        if (!loadErrors.isEmpty() || !m_port.errors.isEmpty() || !m_building) {
            m_error = (loadErrors + m_port.errors).join(u'\n');
            if (m_error.isEmpty())
                m_error = QStringLiteral("the sample project did not open");
            m_building = nullptr;
        }
    }

    ~TMaisonProject()
    {
        m_dm.reset();
        SetSettingsFile(QString());
        if (!m_previousDir.isNull())
            SetProgramDir(m_previousDir);
    }

    const QString& Error() const { return m_error; }
    TElemBuilding* Building() const { return m_building; }

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    TQuietPort m_port;
    std::unique_ptr<TdmHelvora> m_dm;
    TElemBuilding* m_building = nullptr;
    QString m_error;
};

TMaisonProject* g_project = nullptr;

// The full calculation: results reset, every heated zone post-calculated with
// its elements collected once. Returns the season's heating demand.
double CalculateBuilding(TElemBuilding& building)
{
    building.ResetResultsTree();
    double sreSum = 0;
    double demand = 0;
    TBuildingMonthTotals totals{};
    int id = 0;
    for (TElement* element : building.HeatedZones()) {
        auto* zone = static_cast<TElemZoneHeated*>(element);
        THeatedZoneData data(*zone);
        TDataForPostCalculus calc;
        TDataForPostCalculusMonths months;
        RunPostCalculation(data, sreSum, calc, ++id, CollectZoneElements(*zone), totals, months);
        demand += calc.WAU * calc.SRE;
    }
    return demand;
}

}  // namespace

// Argument: the calculation type (0 SIA 380/1, 1 its proof with the standard
// values, 4 EN 13790, 5 Italy).
static void BM_MaisonFullCalculation(benchmark::State& state)
{
    if (!g_project || !g_project->Building()) {
        state.SkipWithError(g_project ? qPrintable(g_project->Error()) : "no project");
        return;
    }
    TElemBuilding& building = *g_project->Building();
    const int calcType = static_cast<int>(state.range(0));
    building.SetNormForCalculus(calcType, false, false, false);
    for (TElement* zone : building.HeatedZones())
        static_cast<TElemZoneHeated*>(zone)->ValueSetMode = calcType == 1 ? 1 : 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateBuilding(building));
    state.counters["MJ"] = CalculateBuilding(building);
}
BENCHMARK(BM_MaisonFullCalculation)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TMaisonProject project;
    if (!project.Error().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(project.Error()));
    g_project = &project;
    benchmark::RunSpecifiedBenchmarks();
    g_project = nullptr;
    benchmark::Shutdown();
    return 0;
}
