#include "uBatchCalc.h"

#include "reports/udmReport3SIA380.h"
#include "reports/uResultsXML.h"
#include "uCodepage.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uNormTables.h"
#include "uProgramDir.h"
#include "uShellPort.h"
#include "udmHelvora.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace {

const QString kProjectDefault = QStringLiteral("project default");

} // namespace

std::vector<int> PassValueSets(int calcType)
{
    if (calcType == 2)
        return {2, 1};
    if (calcType == 3)
        return {2, 3};
    return {SIAVariantOf(calcType)};
}

void FillBatchReport(TdmReport3SIA380& report, int calcType)
{
    bool done = false;
    double meanQh = 0;
    std::vector<double> meanQhs;
    report.ClearMinergieTables();
    for (const int valueSet : PassValueSets(calcType)) {
        report.FillReportTables(done, meanQh, valueSet);
        meanQhs.push_back(meanQh);
    }
    if (calcType == 2)
        report.SetMinergieSheetValues(meanQhs[0], meanQhs[1]);
    else if (calcType == 3)
        report.FillMinergiePTable();
}

int FirstPassValueSet(int calcType)
{
    return PassValueSets(calcType).front();
}

QString BatchCalculateProject(TdmHelvora& dm)
{
    // The report command's own calculation, in its batch form: readiness,
    // the modules of the norm family, the passes and the results file.
    QString message;
    try {
        if (dm.CalculateAndPreview(true, message))
            return QString();
    } catch (const std::exception&) {
        const QString text = dm.ExceptionMessage(std::current_exception());
        dm.Trace(QStringLiteral("uBatchCalc"), QStringLiteral("EXCEPTION: ") + text);
        return text;
    }
    return message.isEmpty() ? QStringLiteral("SBEM run failed") : message;
}

// ---- TBatchCalc --------------------------------------------------------------------------------

TBatchCalc::TBatchCalc(TdmHelvora& dm) : m_dm(dm), m_calculate(BatchCalculateProject) {}

QString TBatchCalc::ListFileName()
{
    return UserDataFile(QStringLiteral("batchtest.txt"));
}

QString TBatchCalc::ProjectFolder()
{
    return UserDataFile(QStringLiteral("bld"));
}

QString TBatchCalc::ResultsFolder()
{
    return ProjectFolder() + QLatin1Char('/') + QStringLiteral("calc");
}

QString TBatchCalc::FullFileName(const QString& name)
{
    if (name.contains(QLatin1Char(':')) || QDir::isAbsolutePath(name))
        return name;
    return ProjectFolder() + QLatin1Char('/') + name;
}

TBatchEntry TBatchCalc::ParseLine(const QString& line)
{
    TBatchEntry entry;
    const int semicolon = line.indexOf(QLatin1Char(';'));
    const QString indexText = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    const QString name = semicolon < 0 ? QString() : line.mid(semicolon + 1).trimmed();
    entry.FileName = name.isEmpty() ? QString() : FullFileName(name);
    bool ok = true;
    entry.Index = indexText.isEmpty() ? -1 : indexText.toInt(&ok);
    if (!ok) {
        entry.Index = -1;
        entry.IndexText = indexText;
        entry.Problem = QStringLiteral("invalid calculation type \"%1\"").arg(indexText);
    } else if (entry.Index < -1 || entry.Index >= NormTypeCount) {
        entry.IndexText = QString::number(entry.Index);
        entry.Problem = QStringLiteral("invalid calculation type %1").arg(entry.Index);
        entry.Index = -1;
    } else {
        entry.IndexText = QString::number(entry.Index);
        entry.NormKey = entry.Index < 0 ? kProjectDefault : NormText(entry.Index).Key;
    }
    if (entry.IsValid() && name.isEmpty())
        entry.Problem = QStringLiteral("no project file name");
    return entry;
}

bool TBatchCalc::Prepare()
{
    m_log.clear();
    return m_dm.CloseProject(true);
}

void TBatchCalc::LoadList()
{
    m_entries.clear();
    const QString fileName = ListFileName();
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines;
    QString error;
    if (!ReadCp1252Lines(fileName, lines, &error)) {
        Log(error);
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        TBatchEntry entry = ParseLine(lines.at(i));
        entry.Line = i + 1;
        m_entries.append(entry);
    }
}

void TBatchCalc::Log(const QString& text)
{
    m_log.append(text);
    if (m_onLog)
        m_onLog(text);
    if (IShellPort* port = m_dm.Port())
        port->ProcessEvents();
}

void TBatchCalc::SetState(int entry, TBatchEntry::TState state)
{
    m_entries[entry].State = state;
    if (m_onEntry)
        m_onEntry(entry);
}

void TBatchCalc::Run()
{
    m_stopRequested = false;
    m_running = true;
    m_writtenThisRun.clear();
    if (m_entries.isEmpty()) {
        const QString list = QDir::toNativeSeparators(ListFileName());
        Log(QFileInfo::exists(ListFileName()) ? QStringLiteral("the list ") + list + QStringLiteral(" names no project")
                                              : QStringLiteral("no list of projects: ") + list
                                                    + QStringLiteral(" does not exist"));
        Log(QStringLiteral("nothing was calculated"));
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        SetState(i, TBatchEntry::bsRunning);
        const TBatchEntry entry = m_entries.at(i);
        QString result;
        if (!entry.IsValid()) {
            Log(QFileInfo(ListFileName()).fileName() + QStringLiteral(" line ")
                + QString::number(entry.Line) + QStringLiteral(": ") + entry.Problem);
            result = entry.Problem;
            Log(QString(49, QLatin1Char('-')));
            Log(QString());
        } else {
            result = RunProject(entry.FileName, entry.NormKey, entry.Index);
            m_entries[i].RunType = m_lastRunType;
        }
        m_entries[i].Result = result.isEmpty() ? QStringLiteral("done") : result;
        SetState(i, result.isEmpty() ? TBatchEntry::bsDone : TBatchEntry::bsFailed);
        if (m_stopRequested)
            break;
    }
    if (!m_entries.isEmpty()) {
        int done = 0, failed = 0;
        for (const TBatchEntry& e : m_entries) {
            done += e.State == TBatchEntry::bsDone;
            failed += e.State == TBatchEntry::bsFailed;
        }
        QString summary = QStringLiteral("%1 of %2 projects calculated, %3 failed").arg(done).arg(m_entries.size()).arg(failed);
        if (const int left = int(m_entries.size()) - done - failed; left > 0)
            summary += QStringLiteral(", %1 not run (stopped)").arg(left);
        Log(summary);
    }
    Log(QStringLiteral("batch finished !!!!"));
    m_running = false;
}

QString TBatchCalc::RunProject(const QString& fileName, const QString& normKey, int index)
{
    Log(QStringLiteral("loading ") + fileName);
    QString result = QStringLiteral("unknown error");
    int calcType = index;   // the type whose results the run writes; -1 while not known
    try {
        m_dm.OpenProject(fileName, 0);
        // The opening keeps a project that the user did not let go.
        if (!m_dm.ProjectBuilding() || m_dm.ProjectFileName() != fileName)
            throw EHelvora(QStringLiteral("the project could not be opened"));
        if (calcType < 0)
            calcType = m_dm.ProjectBuilding()->CalcType();
        try {
            if (index == -1) {
                Log(QStringLiteral("keep default norm"));
            } else {
                Log(QStringLiteral("change norm to ") + normKey);
                // The project's own station, read before any switch: the main
                // window's switch may already put the Italian one in place.
                const QString given = m_dm.ProjectBuilding()->GetStation();
                m_dm.SetCalcType(index);
                if (IShellPort* port = m_dm.Port())
                    port->SelectCalcType(index);
                // The switch does what the building window's does: under the
                // Italian method an Italian station takes the project's place,
                // marked, and the project waits for its confirmation.
                m_dm.PutItalianStationInPlace();
                const QString inUse = m_dm.ProjectBuilding()->GetStation();
                if (inUse != given)
                    Log(QStringLiteral("station \"%1\" of the project replaced by \"%2\" for the Italian method: "
                                       "the project waits for the station to be confirmed")
                            .arg(given, inUse));
            }
            Log(QStringLiteral("calculating ") + fileName);
            result = m_calculate ? m_calculate(m_dm) : QString();
            if (!result.isEmpty()) {
                Log(result);
            } else {
                Log(QStringLiteral("done"));
                Log(QStringLiteral("Now, please compare results in"));
                Log(ResultsXMLFolder(fileName));
            }
        } catch (...) {
            m_dm.CloseProject(false);
            throw;
        }
        m_dm.CloseProject(false);
    } catch (...) {
        result = QStringLiteral("EXCEPTION : ") + m_dm.ExceptionMessage(std::current_exception());
        Log(result);
    }
    if (calcType >= NormTypeCount)
        calcType = -1;
    m_lastRunType = calcType;
    if (result.isEmpty()) {
        if (calcType >= 0)
            m_writtenThisRun << ResultsXMLFileName(fileName, NormText(calcType).Key);
    } else {
        SetAsideOutdatedResults(fileName, calcType);
    }
    Log(QString(49, QLatin1Char('-')));
    Log(QString());
    return result;
}

QString TBatchCalc::OutdatedFileName(const QString& resultsFile)
{
    return resultsFile + QStringLiteral(".outdated");
}

void TBatchCalc::SetAsideOutdatedResults(const QString& fileName, int calcType)
{
    for (int type = 0; type < NormTypeCount; ++type) {
        if (calcType >= 0 && type != calcType)
            continue;
        const QString results = ResultsXMLFileName(fileName, NormText(type).Key);
        if (!QFileInfo::exists(results) || m_writtenThisRun.contains(results))
            continue;
        const QString aside = OutdatedFileName(results);
        QFile::remove(aside);
        if (QFile::rename(results, aside))
            Log(QStringLiteral("results of an earlier run moved aside, they are not current: ")
                + QDir::toNativeSeparators(results) + QStringLiteral(" -> ") + QDir::toNativeSeparators(aside));
        else if (QFile::remove(results))
            Log(QStringLiteral("results of an earlier run removed, they are not current: ")
                + QDir::toNativeSeparators(results));
        else
            Log(QStringLiteral("WARNING: results of an earlier run could not be moved aside and are not current: ")
                + QDir::toNativeSeparators(results));
    }
}
