// One run of the SBEM engine: outputs, process, result tables, error summary.
#include "uSBEMRun.h"

#include "uCodepage.h"
#include "uElement.h"
#include "uExecProcess.h"
#include "uHelpers.h"
#include "uMemTable.h"
#include "uProgramDir.h"
#include "uSBEMCustom.h"
#include "uSBEMData.h"
#include "uSBEMSimReader.h"
#include "udmReportSBEM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Keeps the folder and strips only the last suffix of the name, so "/p/a.b.inp" gives "/p/a.b".
// Every output therefore sits beside the input and shares its base name.
QString InputBase(const QString& inputFile)
{
    const QFileInfo info(inputFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName();
}

// exists tells whether the file is present, not whether it was read. A present file that cannot be
// read gives true with an empty text. The lines are joined with "\n" whatever endings the file
// had.
QString ReadText(const QString& fileName, bool& exists)
{
    exists = QFileInfo::exists(fileName);
    QStringList lines;
    if (!exists || !ReadCp1252Lines(fileName, lines))
        return QString();
    return lines.join(QLatin1Char('\n'));
}

// The text after the last ":" of a count line as a count; false when it is
// not an integer.
bool CountValue(const QString& line, int& count)
{
    bool ok = false;
    // With no ":" in the line, lastIndexOf gives -1 and the whole line is tried. "*** ERRORS: 3"
    // gives 3; "*** ERRORS: three" fails and leaves count as it was.
    const int value = line.mid(line.lastIndexOf(QLatin1Char(':')) + 1).trimmed().toInt(&ok);
    if (ok)
        count = value;
    return ok;
}

} // namespace

// ---- Files ----------------------------------------------------------------------------------

QString TSBEMRun::EngineFolder()
{
    return ProgramFile(QStringLiteral("SBEM"));
}

QString TSBEMRun::EnginePath()
{
    return ProgramFile(QStringLiteral("SBEM/sbem.exe"));
}

QString TSBEMRun::OutputPath(const QString& inputFile, const QString& ext)
{
    return InputBase(inputFile) + ext;
}

QStringList TSBEMRun::OutputFiles(const QString& inputFile)
{
    const QString base = InputBase(inputFile);
    QStringList files;
    // Starts at index 1, so the extension at index 0 gets no plain base-plus-extension name here.
    // It still gets one with each suffix in the loop below.
    for (int i = 1; i < SBEMFileExtensionCount; ++i)
        files.append(base + QLatin1Char('.') + QLatin1String(SBEMFileExtensions[i]));
    static const char* const kSuffixes[] = {"_brukl.", "_dr.", "_not.", "_not_dr.", "_not_sim.", "_output.", "_sim."};
    // Each suffix is joined with every extension, including the one skipped above.
    for (const char* ext : SBEMFileExtensions)
        for (const char* suffix : kSuffixes)
            files.append(base + QLatin1String(suffix) + QLatin1String(ext));
    return files;
}

QStringList TSBEMRun::HTMLReports(const QString& inputFile)
{
    QStringList pages;
    // The order of this list is the order in which the pages are shown; pages absent on disk are
    // skipped.
    for (const char* suffix : {"_output.htm", "_brukl.htm", "_dr.htm", "_not_dr.htm"}) {
        const QString page = OutputPath(inputFile, QLatin1String(suffix));
        if (QFileInfo::exists(page))
            pages.append(page);
    }
    return pages;
}

void TSBEMRun::DeleteOutputs() const
{
    // Only names that exist are removed. A remove that fails is not reported, and the run goes on
    // regardless.
    for (const QString& file : OutputFiles(InputFile))
        if (QFileInfo::exists(file))
            QFile::remove(file);
}

// ---- Log ------------------------------------------------------------------------------------

void TSBEMRun::AddLogLine(const QString& text)
{
    // The line is stored in LogLines first, then passed to the window, then OnIdle lets the window
    // process events. Either callback may be empty.
    LogLines.append(text);
    if (OnLogLine)
        OnLogLine(text);
    if (OnIdle)
        OnIdle();
}

void TSBEMRun::Abort()
{
    // Only sets the flag. The process runner sees it when OnCheckAbort returns it at its next call
    // back, and Perform then reports roClosed.
    Aborted = true;
    AddLogLine(TSBEMDataReaderCustom::Text("SBEMRunAbortSent", "Abort sent to the calculation process", {}));
}

// ---- Run ------------------------------------------------------------------------------------

bool TSBEMRun::RunSBEM()
{
    // Every run starts at -1, so only this run can set 1. The flags and output of an earlier run
    // are cleared before any step can fail.
    RunState = -1;
    Aborted = false;
    EngineMissing = false;
    InputMissing = false;
    EngineOutput.clear();
    Progress = 0;
    Running = true;
    try {
        const QString engine = EnginePath();
        // Old outputs are deleted before the engine starts, so a ".sim" left by an earlier run
        // cannot pass as this run's result.
        DeleteOutputs();
        AddLogLine(TSBEMDataReaderCustom::Text("SBEMRunFilesIn", "SBEM files in %1",
                                                {QDir::toNativeSeparators(QFileInfo(InputFile).absolutePath())}));
        // The engine is checked before the input, so at most one of EngineMissing and InputMissing
        // is set by a run.
        if (!QFileInfo(engine).isFile()) {
            EngineMissing = true;
            AddLogLine(TSBEMDataReaderCustom::Text("SBEMRunNoEngine", "SBEM program file not found at %1", {engine}));
        } else if (!QFileInfo(InputFile).isFile()) {
            InputMissing = true;
            AddLogLine(
                TSBEMDataReaderCustom::Text("SBEMRunNoInput", "SBEM calculation file not found at %1", {InputFile}));
        } else {
            // The input path is one argument, whatever it holds: no shell
            // reads the command.
            TExecProcess process(EngineFolder(), {InputFile, QStringLiteral("test")}, engine);
            process.WaitStep = WaitStep;
            process.OnError = [this](TExecProcess&, const QString& text) { AddLogLine(text); };
            process.OnLog = [this](TExecProcess&, const QString& text) { AddLogLine(text); };
            // EngineOutput keeps the raw text. The logged line has one trailing "\n" cut and then
            // one "\r", so "Done\r\n" is logged as "Done".
            process.OnOutput = [this](TExecProcess&, const QString& text) {
                EngineOutput += text;
                QString line = text;
                if (line.endsWith(QLatin1Char('\n')))
                    line.chop(1);
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                AddLogLine(line);
            };
            // Progress does not measure the engine's work: each call back adds 4, and past 100 it
            // wraps to 30 (100, 104, then 30). This keeps the bar moving for a run of any length.
            process.OnCheckAbort = [this](TExecProcess&) {
                Progress += 4;
                if (Progress > 100)
                    Progress = 30;
                if (OnIdle)
                    OnIdle();
                return Aborted;
            };
            const bool ended = process.Execute(TimeLimit);
            // An engine stopped at the time limit may have left a partial
            // result file: only an engine that ended by itself has results.
            if (ended && QFileInfo::exists(OutputPath(InputFile, QStringLiteral(".sim"))))
                RunState = 1;
        }
    } catch (...) {
        // The log tells what happened; the result file decides.
    }
    // Also reached after a caught exception, so the window never stays in its running state.
    Running = false;
    return RunState == 1;
}

void TSBEMRun::LoadResults(TdmReportSBEM& module, TElement* building)
{
    TSBEMSimReader reader;
    // With a null building the reader falls back to the open project's building.
    reader.LoadFromFile(InputFile, building);
    for (const QString& message : reader.Messages())
        AddLogLine(message);
    UnreadResults = reader.Unread();
    UnreadSections.clear();
    for (const TSBEMSimReader::TUnreadSection& section : reader.UnreadSections())
        UnreadSections.append({section.Kind, static_cast<int>(section.Element->Serial()), section.Message});
    // Each loader redefines and empties its table first, so the module holds only this file's
    // results.
    reader.LoadHVACList(module.kbmHVACList);
    reader.LoadHVACByFuelType(module.kbmHVACByFuelType);
    reader.LoadHVACEndUses(module.kbmHVACEndUses);
    reader.LoadZoneList(module.kbmZoneList);
    reader.LoadZoneHeating(module.kbmZoneHeatingLD_H, module.kbmSankeyHeating);
    reader.LoadZoneCooling(module.kbmZoneCoolingLD_C, module.kbmSankeyCooling);
    reader.LoadTotalFuelTypes(module.kbmTotalFuelTypes);
    reader.LoadTotalEndUses(module.kbmTotalEndUses);
}

QString TSBEMRun::UnreadSection(int kind, int elemRef) const
{
    // Both kind and elemRef must match; the first matching entry wins.
    for (const TUnreadSection& section : UnreadSections)
        if (section.Kind == kind && section.ElemRef == elemRef)
            return section.Message;
    return QString();
}

TSBEMRun::TOutcome TSBEMRun::Perform(TdmReportSBEM& module)
{
    // The tables are emptied before the run, so an error or an abort never leaves the figures of
    // an earlier run.
    module.CloseResultTables();
    UnreadResults.clear();
    UnreadSections.clear();
    // With RunEngine false no engine runs, and the result file already on disk is read as it
    // stands.
    const bool ok = RunEngine ? RunSBEM() : true;
    // Aborted is checked before ok, so an aborted run closes the window even when a result file
    // was made.
    if (Aborted)
        return roClosed;
    if (!ok)
        return roErrors;
    LoadResults(module);
    return roResults;
}

// ---- Errors ---------------------------------------------------------------------------------

void TSBEMRun::CountMessages(QStringList& lines, int& errors, int& warnings, int& cwarnings)
{
    // A count stays -1 when its line is missing or does not read as a number; CountText shows -1
    // as "---".
    errors = -1;
    warnings = -1;
    cwarnings = -1;
    // Walking backwards lets removeAt drop the current line without shifting lines not yet
    // visited. Each count line overwrites the count, so the earliest readable count line of each
    // kind in the file sets it.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = TrimBlanks(lines.at(i));
        if (line.isEmpty() || line.compare(QStringLiteral("end"), Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            continue;
        }
        int* count = nullptr;
        if (line.contains(QStringLiteral("*** ERRORS")))
            count = &errors;
        else if (line.contains(QStringLiteral("*** WARNINGS")))
            count = &warnings;
        else if (line.contains(QStringLiteral("*** CWARNINGS")))
            count = &cwarnings;
        if (count) {
            // A count line that reads is dropped. One that does not read stays in the summary,
            // trimmed.
            if (CountValue(line, *count))
                lines.removeAt(i);
            else
                lines[i] = line;
            continue;
        }
        const qsizetype first = line.indexOf(QStringLiteral("***"));
        if (first < 0) {
            lines[i] = line;
            continue;
        }
        // For example, "  *** Error *** bad value" is first trimmed, then loses everything up to
        // the first "***" and its leading blanks, and becomes "Error : bad value".
        QString rest = TrimBlanksLeft(line.mid(first + 3));
        const qsizetype second = rest.indexOf(QStringLiteral("***"));
        if (second >= 0)
            rest = rest.left(second) + QLatin1Char(':') + rest.mid(second + 3);
        lines[i] = rest;
    }
}

QString TSBEMRun::CountText(int count)
{
    return count < 0 ? QStringLiteral("---") : QString::number(count);
}

TSBEMErrorSummary TSBEMRun::ErrorSummary() const
{
    TSBEMErrorSummary summary;
    summary.Output = EngineOutput;
    // The counts and Summary are filled only when the error file is present; otherwise they keep
    // their defaults.
    summary.ErrorFileText = ReadText(OutputPath(InputFile, QStringLiteral(".err")), summary.HasErrorFile);
    summary.BdlFileText = ReadText(OutputPath(InputFile, QStringLiteral(".bdl")), summary.HasBdlFile);
    if (summary.HasErrorFile) {
        QStringList lines = SplitLines(summary.ErrorFileText);
        CountMessages(lines, summary.Errors, summary.Warnings, summary.CWarnings);
        summary.Summary = lines.join(QLatin1Char('\n'));
        if (summary.Summary.trimmed().isEmpty())
            summary.Summary = QStringLiteral("SBEM process error");
    }
    return summary;
}

// ---- What the window shows ----------------------------------------------------------------

QString SBEMReportHTML(const QString& html)
{
    QString text = html;
    text.replace(QStringLiteral("<object"), QStringLiteral("<object width=\"500\" height=\"300\""),
                 Qt::CaseInsensitive);
    // Only the exact text "<sup>2</p>" matches, so an already closed "<sup>2</sup></p>" is left
    // unchanged.
    text.replace(QStringLiteral("<sup>2</p>"), QStringLiteral("<sup>2</sup></p>"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("width=\"107\""), QStringLiteral("width=\"77\""), Qt::CaseInsensitive);
    return text;
}

namespace {

struct TChartEntry {
    const char* Label;
    const char* Field;
};

double RowValue(const TMemTable& table, int row, const char* field)
{
    // A row of -1, a row past the end or a field the table lacks gives 0 rather than failing.
    // Charts and flows can therefore be built with no source row.
    if (row < 0 || row >= table.rowCount() || !table.hasField(QLatin1String(field)))
        return 0;
    return table.asFloat(row, QLatin1StringView(field));
}

void FillChart(const TMemTable& source, int row, TMemTable& chart, const char* nameField,
               std::initializer_list<TChartEntry> entries)
{
    const QString name = QLatin1String(nameField);
    // The chart keeps its fields only when they are exactly nameField followed by Value; otherwise
    // they are redefined. Rows are always cleared, so each call replaces the chart's contents.
    if (chart.fieldCount() != 2 || chart.fieldIndex(name) != 0 || chart.fieldIndex(QStringLiteral("Value")) != 1) {
        chart.clearFields();
        chart.addField(name, TFieldType::String, 30);
        chart.addField(QStringLiteral("Value"), TFieldType::Float);
    }
    chart.clearRows();
    for (const TChartEntry& e : entries)
        chart.appendRow({Variant(QString::fromLatin1(e.Label)), Variant(RowValue(source, row, e.Field))});
}

} // namespace

void FillSBEMFuelChartTable(const TMemTable& fuels, int row, TMemTable& chart)
{
    // The labels are display text, and the second names are the fuel table's field names as they
    // stand, such as "DuelFuel".
    FillChart(fuels, row, chart, "NameFuels",
              {{"Natural Gas", "NatGas"}, {"LPG", "LPG"}, {"Biogas", "BioGas"}, {"Oil", "Oil"}, {"Coal", "Coal"},
               {"Anthracite", "Anthracite"}, {"Smokeless", "Smokeless"}, {"Dual Fuel", "DuelFuel"},
               {"Biomass", "Biomass"}, {"Grid electr.", "GridSupElec"}, {"Waste heat", "WasteHeat"}});
}

void FillSBEMUseChartTable(const TMemTable& endUses, int row, TMemTable& chart)
{
    FillChart(endUses, row, chart, "NameUses",
              {{"Equipment", "Equipment"}, {"Heating", "Heating"}, {"Cooling", "Cooling"},
               {"Aux Energy", "AuxEnergy"}, {"Lighting", "Lighting"}, {"DHW", "DHW"}});
}

TSBEMFlows SBEMHeatingFlows(const TMemTable& sankey, int row)
{
    TSBEMFlows flows;
    // Output indexes 2, 3 and 6 stay 0. qRejets is the value LoadZoneHeating computed for the
    // zone.
    flows.Input[0] = RowValue(sankey, row, "Qi");
    flows.Input[1] = RowValue(sankey, row, "Qsun");
    flows.Input[2] = RowValue(sankey, row, "Qdem");
    flows.Output[1] = RowValue(sankey, row, "qRejets");
    flows.Output[4] = RowValue(sankey, row, "Qtr");
    flows.Output[5] = RowValue(sankey, row, "Qvent");
    return flows;
}

TSBEMFlows SBEMCoolingFlows(const TMemTable& sankey, int row)
{
    TSBEMFlows flows;
    // Input[2] stays 0 here; the cooling demand Qdem goes to Output 1 instead.
    flows.Input[0] = RowValue(sankey, row, "Qi");
    flows.Input[1] = RowValue(sankey, row, "Qsun");
    flows.Output[1] = RowValue(sankey, row, "Qdem");
    flows.Output[4] = RowValue(sankey, row, "Qtr");
    flows.Output[5] = RowValue(sankey, row, "Qvent");
    return flows;
}
