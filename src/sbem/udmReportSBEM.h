#pragma once
// The SBEM result data module: the result tables of the last engine run, the
// export of the building to the engine and the entry that opens the run
// window. The SBEM reference lists live in uSBEMLists.
#include "uMemTable.h"

#include <QString>

#include <functional>

class TSBEMRun;

class TdmReportSBEM {
public:
    // The newest module becomes the current one while it lives.
    TdmReportSBEM();
    ~TdmReportSBEM();
    TdmReportSBEM(const TdmReportSBEM&) = delete;
    TdmReportSBEM& operator=(const TdmReportSBEM&) = delete;

    static TdmReportSBEM* Current();

    // Writes the open project's building to the default input path and runs
    // the engine on it in the given mode (1 report pages, 2 monthly graphs,
    // 3 energy-flow diagrams): in the run window, or unattended in a batch
    // run, whose failure text (the engine's error summary or its log) comes
    // back in text (emptied otherwise). True when the run produced results.
    // A building that cannot be written raises EFileError.
    bool ExportAndRun(int mode, QString& text, bool batch = false);

    // Empties the result tables a new run fills.
    void CloseResultTables();

    TMemTable kbmZoneList{QStringLiteral("kbmZoneList")};
    TMemTable kbmZoneHeatingLD_H{QStringLiteral("kbmZoneHeatingLD_H")};
    TMemTable kbmSankeyHeating{QStringLiteral("kbmSankeyHeating")};
    TMemTable kbmZoneCoolingLD_C{QStringLiteral("kbmZoneCoolingLD_C")};
    TMemTable kbmSankeyCooling{QStringLiteral("kbmSankeyCooling")};
    TMemTable kbmHVACList{QStringLiteral("kbmHVACList")};
    TMemTable kbmHVACEndUses{QStringLiteral("kbmHVACEndUses")};
    TMemTable kbmHVACByFuelType{QStringLiteral("kbmHVACByFuelType")};
    TMemTable kbmTotalEndUses{QStringLiteral("kbmTotalEndUses")};
    TMemTable kbmTotalFuelTypes{QStringLiteral("kbmTotalFuelTypes")};

private:
    TdmReportSBEM* m_previous = nullptr;
};

// Shows the run of one input file modally. The window calls run.Perform once
// it is visible and shows what it returns.
using TSBEMExecWindowFunction = std::function<void(TSBEMRun& run)>;
void SetSBEMExecWindow(TSBEMExecWindowFunction function);

// Runs the engine on the input file (run true) or takes the results of its
// last run (run false) in the given mode, in the run window when one is
// installed, else unattended. Creates the data module when none exists and
// frees it again afterwards. True when the run left its result file; any
// exception gives false.
bool ShowSBEMExec(const QString& inputFile, int mode, bool run);

// Makes the SBEM writer's Run start the engine through ShowSBEMExec. Done at
// start-up; calling it again changes nothing.
void InstallSBEMRun();
