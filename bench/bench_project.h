#pragma once
// Shared set-up of the benchmarks that run through the data module: a
// temporary program folder with the sample libraries, the data module with a
// port that answers every question with "no", and a generator of plain
// projects of many heated zones.
//
// The sources are found through the environment variable HELVORA_SOURCE_DIR,
// else in the source folder the program was built from.
#include "bench_zones.h"
#include "shell/uRegisterElements.h"
#include "shell/uShellPort.h"
#include "shell/uShellSettings.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "uProgramDir.h"
#include "zones/uElemZoneHeated.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace bench {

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

inline QString SourceDir()
{
    const QString fromEnv = qEnvironmentVariable("HELVORA_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(HELVORA_SOURCE_DIR) : fromEnv;
}

inline bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    bool any = false;
    for (const QString& name : source.entryList(QDir::Files))
        any = QFile::copy(source.filePath(name), QDir(to).filePath(name)) || any;
    return any;
}

// A data module of its own over a temporary program folder holding the
// sample libraries; no project open.
class TBenchDataModule {
public:
    TBenchDataModule()
    {
        const QString source = SourceDir();
        if (source.isEmpty() || !QFileInfo::exists(QDir(source).filePath(QStringLiteral("data")))) {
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
        m_dm = std::make_unique<TdmHelvora>();
        m_dm->SetPort(&m_port);
        const QStringList loadErrors = m_dm->LoadLibraries();
        if (!loadErrors.isEmpty())
            m_error = loadErrors.join(u'\n');
    }

    ~TBenchDataModule()
    {
        m_dm.reset();
        SetSettingsFile(QString());
        if (!m_previousDir.isNull())
            SetProgramDir(m_previousDir);
    }

    // A path in the temporary program folder.
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }
    TdmHelvora& DataModule() { return *m_dm; }
    TQuietPort& Port() { return m_port; }
    QString& Error() { return m_error; }

    // Opens a copy of a project of the sources (path relative to them).
    TElemBuilding* OpenSourceProject(const QString& relativePath)
    {
        if (!m_error.isEmpty())
            return nullptr;
        const QString copy = FilePath(QFileInfo(relativePath).fileName());
        QFile::remove(copy);
        QFile::copy(QDir(SourceDir()).filePath(relativePath), copy);
        m_dm->OpenProject(copy, TdmHelvora::ofInteractive);
        return Checked();
    }

    // A new project on the sample station with the generated heated zones.
    TElemBuilding* NewGeneratedProject(int zones, int wallsPerZone);

    // The open building, or nullptr with the error kept.
    TElemBuilding* Checked()
    {
        TElemBuilding* building = m_dm->ProjectBuilding();
        if (!m_port.errors.isEmpty() || !building) {
            m_error = m_port.errors.join(u'\n');
            if (m_error.isEmpty())
                m_error = QStringLiteral("the project did not open");
            return nullptr;
        }
        return building;
    }

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    TQuietPort m_port;
    std::unique_ptr<TdmHelvora> m_dm;
    QString m_error;
};

inline TElemBuilding* TBenchDataModule::NewGeneratedProject(int zones, int wallsPerZone)
{
    if (!m_error.isEmpty())
        return nullptr;
    m_dm->NewProject();
    TElemBuilding* building = Checked();
    if (!building)
        return nullptr;
    building->SetStation(QStringLiteral("Lausanne"), false, false, false);
    AddGeneratedZones(*building, zones, wallsPerZone);
    return building;
}

// The main program of a benchmark that runs through the data module: the
// application, the data module made current through module, then the runs.
inline int RunWithDataModule(int argc, char** argv, TBenchDataModule*& module)
{
    QCoreApplication app(argc, argv);
    // The user's own settings and data folders stay untouched.
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TBenchDataModule dataModule;
    if (!dataModule.Error().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(dataModule.Error()));
    module = &dataModule;
    benchmark::RunSpecifiedBenchmarks();
    module = nullptr;
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
