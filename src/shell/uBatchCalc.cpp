/*
 * Runs every project named in a list file through the calculation, one after the other. LoadList
 * reads the list's lines into entries through ParseLine, and Run walks those entries, marking each
 * running and then done or failed. For each valid entry Run calls RunProject, which opens the
 * project, may switch its calculation type, calculates through m_calculate (BatchCalculateProject
 * by default) and closes it again. m_writtenThisRun is shared by RunProject and
 * SetAsideOutdatedResults, so results written earlier in the same run are never set aside. Log
 * lines are stored as functions that produce their text, so LogLines looks each text up again
 * every time it is called.
 */
#include "uBatchCalc.h"

#include "reports/udmReport3SIA380.h"
#include "reports/uResultsXML.h"
#include "uCodepage.h"
#include "uCoreServices.h"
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

// NormKey of an entry whose list line gives no type (Index -1), meaning the project's own
// calculation type.
const QString kProjectDefault = QStringLiteral("project default");

// A text of the runner in the user's language.
QString Tr(const char* key, const char16_t* french)
{
    // The French text is written as a UTF-16 literal, so its accented letters and no-break spaces
    // do not depend on the source encoding.
    return core_texts::Tr(key, QString::fromUtf16(french));
}

} // namespace

QString BatchDoneText()
{
    return Tr("BatchDone", u"terminé");
}

// Value sets of the report passes: type 2 runs two passes with sets 2 then 1, type 3 runs sets 2
// then 3, and any other type runs a single pass with SIAVariantOf(calcType).
std::vector<int> PassValueSets(int calcType)
{
    if (calcType == 2)
        return {2, 1};
    if (calcType == 3)
        return {2, 3};
    return {SIAVariantOf(calcType)};
}

// The Minergie tables are cleared first, so tables from an earlier report do not mix with these
// passes.
void FillBatchReport(TdmReport3SIA380& report, int calcType)
{
    bool done = false;
    double meanQh = 0;
    std::vector<double> meanQhs;
    report.ClearMinergieTables();
    for (const int valueSet : PassValueSets(calcType)) {
        report.FillReportTables(done, meanQh, valueSet);
        // meanQh is read after each pass, so for type 2 meanQhs holds the mean of set 2 and then
        // the mean of set 1, in that order.
        meanQhs.push_back(meanQh);
    }
    if (calcType == 2)
        report.SetMinergieSheetValues(meanQhs[0], meanQhs[1]);
    else if (calcType == 3)
        report.FillMinergiePTable();
}

// For example 2 for both type 2 and type 3.
int FirstPassValueSet(int calcType)
{
    return PassValueSets(calcType).front();
}

// Returns an empty text on success, otherwise the reason for the failure.
QString BatchCalculateProject(TdmHelvora& dm)
{
    // The report command's own calculation, in its batch form: readiness,
    // the modules of the norm family, the passes and the results file.
    QString message;
    try {
        if (dm.CalculateAndPreview(true, message))
            return QString();
    } catch (const std::exception&) {
        // An exception is traced and its message returned, so one failing project does not end the
        // batch.
        const QString text = dm.ExceptionMessage(std::current_exception());
        dm.Trace(QStringLiteral("uBatchCalc"), QStringLiteral("EXCEPTION: ") + text);
        return text;
    }
    // A failure without any message still yields a non-empty text, because callers read an empty
    // result as success.
    return message.isEmpty() ? Tr("BatchSBEMFailed", u"Le calcul SBEM a échoué.") : message;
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
    // Names holding ':' (a drive letter) or absolute paths are kept as given; any other name lives
    // in the project folder, so "a.bld" becomes ProjectFolder() + "/a.bld".
    if (name.contains(QLatin1Char(':')) || QDir::isAbsolutePath(name))
        return name;
    return ProjectFolder() + QLatin1Char('/') + name;
}

// Splits at the first ';' into type and file name. For "3; house.bld" this gives Index 3, the file
// in the project folder and NormText(3).Key. A line without ';' is read entirely as the type and
// has no file name, and an empty type gives -1 with kProjectDefault.
TBatchEntry TBatchCalc::ParseLine(const QString& line)
{
    TBatchEntry entry;
    const int semicolon = line.indexOf(QLatin1Char(';'));
    const QString indexText = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    const QString name = semicolon < 0 ? QString() : line.mid(semicolon + 1).trimmed();
    entry.FileName = name.isEmpty() ? QString() : FullFileName(name);
    bool ok = true;
    entry.Index = indexText.isEmpty() ? -1 : indexText.toInt(&ok);
    // A type that is not a number keeps its text for display, and the entry gets Index -1.
    if (!ok) {
        entry.Index = -1;
        entry.IndexText = indexText;
        entry.Problem = Tr("BatchInvalidType", u"type de calcul «\u00a0%1\u00a0» invalide").arg(indexText);
    } else if (entry.Index < -1 || entry.Index >= NormTypeCount) {
        entry.IndexText = QString::number(entry.Index);
        entry.Problem = Tr("BatchInvalidType", u"type de calcul «\u00a0%1\u00a0» invalide").arg(entry.Index);
        entry.Index = -1;
    } else {
        entry.IndexText = QString::number(entry.Index);
        entry.NormKey = entry.Index < 0 ? kProjectDefault : NormText(entry.Index).Key;
    }
    // A missing file name is reported only for an entry that IsValid still accepts.
    if (entry.IsValid() && name.isEmpty())
        entry.Problem = Tr("BatchNoFileName", u"pas de nom de fichier de projet");
    return entry;
}

bool TBatchCalc::Prepare()
{
    m_log.clear();
    // False when the open project could not be closed.
    return m_dm.CloseProject(true);
}

void TBatchCalc::LoadList()
{
    m_entries.clear();
    const QString fileName = ListFileName();
    // Without a list file the entries stay empty, and Run then logs that the file does not exist.
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines;
    QString error;
    if (!ReadCp1252Lines(fileName, lines, &error)) {
        Log(error);
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        // Blank lines are skipped, but i still counts them, so Line is the 1-based line number in
        // the file as Run's message shows it.
        if (lines.at(i).trimmed().isEmpty())
            continue;
        TBatchEntry entry = ParseLine(lines.at(i));
        entry.Line = i + 1;
        m_entries.append(entry);
    }
}

void TBatchCalc::Log(const QString& text)
{
    LogLine([text] { return text; });
}

void TBatchCalc::LogLine(std::function<QString()> line)
{
    // The stored function is called again by LogLines, while m_onLog receives its text once, at
    // the moment it is added.
    m_log.append(std::move(line));
    if (m_onLog)
        m_onLog(m_log.last()());
    // Lets the port process pending events after every log line.
    if (IShellPort* port = m_dm.Port())
        port->ProcessEvents();
}

QStringList TBatchCalc::LogLines() const
{
    QStringList lines;
    lines.reserve(m_log.size());
    for (const auto& line : m_log)
        lines << line();
    return lines;
}

void TBatchCalc::SetState(int entry, TBatchEntry::TState state)
{
    m_entries[entry].State = state;
    // Each callback receives the index of the entry that changed.
    if (m_onEntry)
        m_onEntry(entry);
}

// Resets the stop flag and the list of files written in this run. Each entry is then handled in
// order, and the summary and the closing line are logged at the end.
void TBatchCalc::Run()
{
    m_stopRequested = false;
    m_running = true;
    m_writtenThisRun.clear();
    if (m_entries.isEmpty()) {
        const QString list = QDir::toNativeSeparators(ListFileName());
        if (QFileInfo::exists(ListFileName()))
            LogLine([list] {
                return Tr("BatchEmptyList", u"La liste de projets %1 ne nomme aucun projet.").arg(list);
            });
        else
            LogLine([list] {
                return Tr("BatchNoListLog", u"Pas de liste de projets\u00a0: le fichier %1 n'existe pas.").arg(list);
            });
        LogLine([] { return Tr("BatchNothingCalculated", u"Rien n'a été calculé."); });
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        SetState(i, TBatchEntry::bsRunning);
        const TBatchEntry entry = m_entries.at(i);
        QString result;
        if (!entry.IsValid()) {
            const QString list = QFileInfo(ListFileName()).fileName();
            LogLine([list, entry] {
                return Tr("BatchListLine", u"%1, ligne %2\u00a0: %3").arg(list, QString::number(entry.Line), entry.Problem);
            });
            result = entry.Problem;
            Log(QString(49, QLatin1Char('-')));
            Log(QString());
        } else {
            result = RunProject(entry.FileName, entry.NormKey, entry.Index);
            m_entries[i].RunType = m_lastRunType;
        }
        // An empty result means success and is shown as the done text.
        m_entries[i].Result = result.isEmpty() ? BatchDoneText() : result;
        SetState(i, result.isEmpty() ? TBatchEntry::bsDone : TBatchEntry::bsFailed);
        // The stop request is checked only after the current entry has finished, so a project is
        // never left half calculated.
        if (m_stopRequested)
            break;
    }
    if (!m_entries.isEmpty()) {
        int done = 0, failed = 0;
        for (const TBatchEntry& e : m_entries) {
            done += e.State == TBatchEntry::bsDone;
            failed += e.State == TBatchEntry::bsFailed;
        }
        const int all = int(m_entries.size());
        LogLine([done, failed, all] {
            QString summary = Tr("BatchSummary", u"%1 projets calculés sur %2, %3 en échec")
                                  .arg(QString::number(done), QString::number(all), QString::number(failed));
            // left counts the entries the loop never reached. For example, with 5 entries and a
            // stop after the second, 2 are done or failed and 3 are not started.
            if (const int left = all - done - failed; left > 0)
                summary += Tr("BatchSummaryStopped", u", %1 non lancés (arrêt)").arg(left);
            return summary;
        });
    }
    LogLine([] { return Tr("BatchFinished", u"Calcul par lots terminé."); });
    m_running = false;
}

// Returns an empty text on success, otherwise the error text, which is also logged.
QString TBatchCalc::RunProject(const QString& fileName, const QString& /*normKey*/, int index)
{
    LogLine([fileName] { return Tr("BatchLoading", u"Ouverture de %1").arg(fileName); });
    QString result = QStringLiteral("unknown error");
    int calcType = index;   // the type whose results the run writes; -1 while not known
    try {
        m_dm.OpenProject(fileName, 0);
        // The opening keeps a project that the user did not let go.
        if (!m_dm.ProjectBuilding() || m_dm.ProjectFileName() != fileName)
            throw EHelvora(Tr("BatchNotOpened", u"le projet n'a pas pu être ouvert"));
        // What the opening tells a user (values the library holds otherwise,
        // values that did not read, entries that entered the library), as
        // the opening told it.
        for (const QString& told : m_dm.Warnings())
            Log(told);
        // With no type in the list, the project's own type decides which results the run writes.
        if (calcType < 0)
            calcType = m_dm.ProjectBuilding()->CalcType();
        try {
            // The calculation named as the list's norm column names it; a
            // change is told only when the list asks for another type than
            // the project's own.
            const int ownType = m_dm.ProjectBuilding()->CalcType();
            if (index == -1 || index == ownType) {
                LogLine([calcType] {
                    return Tr("BatchKeepType", u"Type de calcul du projet gardé\u00a0: %1").arg(CalcTypeCaption(calcType));
                });
            }
            if (index != -1) {
                if (index != ownType)
                    LogLine([index] {
                        return Tr("BatchChangeType", u"Type de calcul changé en %1").arg(CalcTypeCaption(index));
                    });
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
                    LogLine([given, inUse] {
                        return Tr("BatchStationReplaced",
                                    u"La station «\u00a0%1\u00a0» du projet est remplacée par «\u00a0%2\u00a0» pour "
                                    u"la méthode italienne\u00a0: le projet attend que la station soit confirmée.")
                            .arg(given, inUse);
                    });
            }
            LogLine([fileName] { return Tr("BatchCalculating", u"Calcul de %1").arg(fileName); });
            // Without m_calculate the result stays empty, so the project counts as done.
            result = m_calculate ? m_calculate(m_dm) : QString();
            if (!result.isEmpty()) {
                Log(result);
            } else {
                LogLine([] { return BatchDoneText(); });
                LogLine([] { return Tr("BatchResultsWrittenIn", u"Résultats écrits dans le dossier"); });
                Log(ResultsXMLFolder(fileName));
            }
        } catch (...) {
            // The project is closed before rethrowing, so the next entry starts with no project
            // open; the outer handler turns the exception into the error text.
            m_dm.CloseProject(false);
            throw;
        }
        m_dm.CloseProject(false);
    } catch (...) {
        // Replaces the "unknown error" default with the message of whatever was thrown, so every
        // failure reports why.
        result = Tr("BatchException", u"Erreur\u00a0: %1").arg(m_dm.ExceptionMessage(std::current_exception()));
        Log(result);
    }
    // A type outside the table becomes unknown, so NormText is never called with it.
    if (calcType >= NormTypeCount)
        calcType = -1;
    m_lastRunType = calcType;
    // A results file written now is recorded so that it is not set aside later in this run. A
    // failure sets aside the stale results of calcType, or of every type when calcType is -1.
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

// With calcType 2 only type 2's results file is handled, and with -1 every type's file is. Files
// that do not exist or were written in this run are skipped.
void TBatchCalc::SetAsideOutdatedResults(const QString& fileName, int calcType)
{
    for (int type = 0; type < NormTypeCount; ++type) {
        if (calcType >= 0 && type != calcType)
            continue;
        const QString results = ResultsXMLFileName(fileName, NormText(type).Key);
        if (!QFileInfo::exists(results) || m_writtenThisRun.contains(results))
            continue;
        const QString aside = OutdatedFileName(results);
        // An earlier set-aside copy is removed first, because QFile::rename fails when the target
        // already exists.
        QFile::remove(aside);
        const QString from = QDir::toNativeSeparators(results);
        const QString to = QDir::toNativeSeparators(aside);
        if (QFile::rename(results, aside))
            LogLine([from, to] {
                return Tr("BatchResultsAside",
                            u"Résultats d'un calcul précédent mis de côté, ils ne sont plus à jour\u00a0: %1 -> %2")
                    .arg(from, to);
            });
        else if (QFile::remove(results))
            LogLine([from] {
                return Tr("BatchResultsRemoved", u"Résultats d'un calcul précédent effacés, ils ne sont plus à jour\u00a0: %1")
                    .arg(from);
            });
        else
            LogLine([from] {
                return Tr("BatchResultsStay",
                            u"ATTENTION\u00a0: les résultats d'un calcul précédent n'ont pas pu être mis de côté et ne "
                            u"sont plus à jour\u00a0: %1")
                    .arg(from);
            });
    }
}
