// The SBEM result data module and the entry of an engine run.
#include "udmReportSBEM.h"

#include "uCoreServices.h"
#include "uElement.h"
#include "uErrors.h"
#include "uSBEMData.h"
#include "uSBEMRun.h"
#include "uSBEMSimReader.h"

#include <memory>

namespace {

// One pointer shared by the whole unit, naming the module constructed most recently that is still
// current; it is returned by reference so the constructor and destructor can assign it.
TdmReportSBEM*& CurrentModule()
{
    static TdmReportSBEM* module = nullptr;
    return module;
}

// Stays empty until SetSBEMExecWindow installs a function; ShowSBEMExec tests it on each call.
TSBEMExecWindowFunction& ExecWindow()
{
    static TSBEMExecWindowFunction window;
    return window;
}

} // namespace

// The module that was current is saved before this one replaces it, so the modules form a stack
// that the destructor unwinds.
TdmReportSBEM::TdmReportSBEM() : m_previous(CurrentModule())
{
    DefineSBEMResultTable(kbmZoneList, TSBEMResultTable::ZoneList);
    DefineSBEMResultTable(kbmZoneHeatingLD_H, TSBEMResultTable::ZoneHeatingMonths);
    DefineSBEMResultTable(kbmSankeyHeating, TSBEMResultTable::SankeyHeating);
    DefineSBEMResultTable(kbmZoneCoolingLD_C, TSBEMResultTable::ZoneCoolingMonths);
    DefineSBEMResultTable(kbmSankeyCooling, TSBEMResultTable::SankeyCooling);
    DefineSBEMResultTable(kbmHVACList, TSBEMResultTable::HVACList);
    DefineSBEMResultTable(kbmHVACEndUses, TSBEMResultTable::HVACEndUses);
    DefineSBEMResultTable(kbmHVACByFuelType, TSBEMResultTable::HVACByFuelType);
    DefineSBEMResultTable(kbmTotalEndUses, TSBEMResultTable::TotalEndUses);
    DefineSBEMResultTable(kbmTotalFuelTypes, TSBEMResultTable::TotalFuelTypes);
    CurrentModule() = this;
}

TdmReportSBEM::~TdmReportSBEM()
{
    // A module that is no longer current leaves the pointer as it is.
    if (CurrentModule() == this)
        CurrentModule() = m_previous;
}

TdmReportSBEM* TdmReportSBEM::Current()
{
    return CurrentModule();
}

void TdmReportSBEM::CloseResultTables()
{
    // Eight tables lose their rows; kbmZoneList and kbmHVACList keep theirs.
    for (TMemTable* table : {&kbmSankeyHeating, &kbmSankeyCooling, &kbmZoneHeatingLD_H, &kbmZoneCoolingLD_C,
                             &kbmHVACEndUses, &kbmTotalEndUses, &kbmHVACByFuelType, &kbmTotalFuelTypes})
        table->clearRows();
}

bool TdmReportSBEM::ExportAndRun(int mode, QString& text, bool batch)
{
    text.clear();
    TElement* building = Core() ? Core()->Building() : nullptr;
    // Raises instead of returning false, so callers of a batch run must still catch this case.
    if (!building)
        throw EHelvora(QStringLiteral("No building to export to SBEM"));
    TSBEMDataWriter writer;
    building->WriteSBEM(nullptr, writer);
    writer.SaveToFile(QString());
    // An interactive run is left to the writer's Run; the remaining steps only run in batch mode.
    if (!batch)
        return writer.Run(mode, QString());

    // A batch run asks nothing: the engine runs unattended and leaves its
    // files beside the input; a failure is returned as text.
    TSBEMRun run;
    run.InputFile = writer.OutputPath();
    run.Mode = mode;
    run.RunEngine = true;
    // Success needs both the results outcome and a RunState of 1; anything else becomes text.
    if (run.Perform(*this) == TSBEMRun::roResults && run.RunState == 1)
        return true;
    const TSBEMErrorSummary summary = run.ErrorSummary();
    // The error file's summary is preferred; otherwise the run's log lines are joined with CRLF.
    text = summary.HasErrorFile ? summary.Summary : run.LogLines.join(QStringLiteral("\r\n")).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("SBEM process error");
    return false;
}

void SetSBEMExecWindow(TSBEMExecWindowFunction function)
{
    ExecWindow() = std::move(function);
}

bool ShowSBEMExec(const QString& inputFile, int mode, bool run)
{
    try {
        std::unique_ptr<TdmReportSBEM> own;
        TdmReportSBEM* module = TdmReportSBEM::Current();
        // Without a current module, a temporary one is made; it is current only for this call and
        // is destroyed on return.
        if (!module) {
            own = std::make_unique<TdmReportSBEM>();
            module = own.get();
        }
        TSBEMRun exec;
        exec.InputFile = inputFile;
        exec.Mode = mode;
        exec.RunEngine = run;
        if (ExecWindow())
            ExecWindow()(exec);
        else
            exec.Perform(*module);
        return exec.RunState == 1;
    } catch (...) {
        return false;
    }
}

void InstallSBEMRun()
{
    // After this call, every run the writer asks for passes through ShowSBEMExec.
    TSBEMDataWriter::SetRunFunction(&ShowSBEMExec);
}

namespace {
// Installed whenever this unit is part of the program.
const bool g_runInstalled = (InstallSBEMRun(), true);
} // namespace
