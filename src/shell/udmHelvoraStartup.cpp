// Main data module: start-up loading of the libraries and of the project
// named on the command line.
//
// The loaders run in the order municipalities ("comuni.csv"), glazings
// ("GLZ/*.GL3"), climates ("CLM/*.CLM"), materials ("MCT"); every problem
// becomes one line of the load errors, which the start-up shows together.
// A loader that fails does not stop the others. The project named on the
// command line is opened afterwards; its failure is shown on its own.
#include "udmHelvora.h"

#include "uErrors.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "uMemTable.h"
#include "libraries/uMeteos.h"
#include "uProgramDir.h"
#include "uShellPort.h"
#include "uTranslater.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The files of a folder with the extension (any letter case), by name.
QStringList FilesWithExtension(const QString& folder, const QString& ext)
{
    // Full paths sorted by file name; a missing folder or one without a match gives an empty list,
    // so the loader loads nothing.
    QStringList result;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.") + ext}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& n : names)
        result.append(dir.filePath(n));
    return result;
}

} // namespace

void TdmHelvora::ApplyStartupLanguage()
{
    Trace(QStringLiteral("udmHelvora"), QStringLiteral("language"));
    // The language is checked through the options first; TranslateAll comes last, after the
    // translator has the language, so every window gets the texts of that language.
    const int language = m_options.CheckedLanguage(m_languageId);
    SetDebugMode(0);
    m_options.ModeDebugage = false;
    m_translator->SetLanguage(language);
    m_options.CheckLanguage(language);
    m_translator->TranslateAll();
}

bool TdmHelvora::LoadItalianTowns(QStringList* errors)
{
    const QString fileName = ProgramFile(QStringLiteral("comuni.csv"));
    // Unlike a failed load, a missing file adds no line to the errors; it only returns false.
    if (!QFileInfo::exists(fileName))
        return false;   // no municipalities: the table stays empty
    try {
        m_italianTowns->loadFromFile(fileName);
        m_italianTowns->sortOn(QStringLiteral("comune"));
        return true;
    } catch (const EHelvora& e) {
        if (errors)
            errors->append(e.message());
        return false;
    }
}

bool TdmHelvora::LoadGlazings(QStringList& errors)
{
    Trace(QStringLiteral("udmHelvora"), QStringLiteral("LoadGlazings"));
    bool result = true;
    m_glazings->Clear();
    // The user's file first, then the shipped files (a user file left beside
    // the program by an earlier run was moved to the user's folder).
    QStringList files;
    for (const QString& file : FilesWithExtension(m_glazings->UserFolder(), QStringLiteral("GL3")))
        if (m_glazings->IsUserFile(file))
            files << file;
    for (const QString& file : FilesWithExtension(m_glazings->Folder(), QStringLiteral("GL3")))
        if (!m_glazings->IsUserFile(file))
            files << file;
    for (const QString& file : files)
        result = m_glazings->LoadFromFile(file, &errors) && result;
    m_glazings->Sort();
    // The flag is set while the table is filled and the views refreshed, and is reset before an
    // exception from either is passed on.
    m_fillingGlazingTable = true;
    try {
        m_glazings->FillTable(*m_taGlazings, 255);
        RefreshGlazingViews();
    } catch (...) {
        m_fillingGlazingTable = false;
        throw;
    }
    m_fillingGlazingTable = false;
    return result;
}

bool TdmHelvora::LoadClimates(QStringList& errors)
{
    Trace(QStringLiteral("udmHelvora"), QStringLiteral("LoadClimates"));
    m_meteos->Clear();
    bool result = true;
    for (const QString& file : FilesWithExtension(ProgramFile(QStringLiteral("CLM")), QStringLiteral("CLM")))
        result = m_meteos->LoadFromFile(file, errors) && result;
    // Gathered before the sort, the countries keep the order in which they first appear in the
    // loaded files; empty names are left out and each country appears once.
    m_countries.clear();
    for (int i = 0; i < m_meteos->Count(); ++i) {
        const QString country = m_meteos->GetMeteo(i)->Country;
        if (!country.isEmpty() && !m_countries.contains(country))
            m_countries.append(country);
    }
    m_meteos->Sort();
    return result;
}

bool TdmHelvora::LoadMaterials(QStringList& errors)
{
    Trace(QStringLiteral("udmHelvora"), QStringLiteral("LoadMaterials"));
    if (m_port)
        m_port->ProcessEvents();
    try {
        return m_materials->LoadLibrary(ProgramFile(QStringLiteral("MCT")), m_taMaterials.get(), errors,
                                        m_taGroup.get(), UserDataFile(QStringLiteral("MCT")));
    } catch (const EHelvora& e) {
        // A missing base file: the library stays empty and the user is told.
        errors.append(e.message());
        return false;
    }
}

QStringList TdmHelvora::LoadLibraries()
{
    QStringList errors;
    // Each step lets pending events run, then runs one loader; an EHelvora thrown from it becomes
    // one error line and the next loader still runs. Other exception types pass through.
    auto step = [&](const std::function<void()>& load) {
        if (m_port)
            m_port->ProcessEvents();
        try {
            load();
        } catch (const EHelvora& e) {
            errors.append(e.message());
        }
    };
    step([&] { LoadItalianTowns(&errors); });
    step([&] { LoadGlazings(errors); });
    step([&] { LoadClimates(errors); });
    step([&] { LoadMaterials(errors); });
    return errors;
}

QString TdmHelvora::ProjectFromArguments(const QStringList& arguments, bool* batch, QStringList* missing)
{
    // "batchtest" anywhere, in any letter case, means batch mode: no project is looked for and
    // missing stays untouched.
    bool isBatch = false;
    for (const QString& a : arguments)
        if (a.compare(QLatin1String("batchtest"), Qt::CaseInsensitive) == 0)
            isBatch = true;
    if (batch)
        *batch = isBatch;
    if (isBatch)
        return QString();
    QString file;
    // Of the arguments with a .BLD suffix in any case, the last existing one wins, as an absolute
    // path; each one that does not exist goes to missing. {"a.bld", "x.BLD"} with only a.bld
    // present gives a.bld and missing {"x.BLD"}.
    for (const QString& a : arguments) {
        if (QFileInfo(a).suffix().toUpper() != QLatin1String("BLD"))
            continue;
        if (QFileInfo(a).isFile())
            file = QFileInfo(a).absoluteFilePath();
        else if (missing)
            missing->append(a);
    }
    return file;
}

QString TdmHelvora::OpenStartupProject(const QStringList& arguments, QStringList& errors)
{
    bool batch = false;
    QStringList missing;
    QString file = ProjectFromArguments(arguments, &batch, &missing);
    for (const QString& m : missing) {
        QString text = Translate(QStringLiteral("FileNotFound"), QStringLiteral("Le fichier «\u00a0%s\u00a0» n'existe pas"));
        errors.append(text.replace(QStringLiteral("%s"), m));
    }
    const bool fromArguments = !file.isEmpty();
    // With no project from the arguments, even if some were missing, and outside batch mode, the
    // first recent project is reopened when the option asks for it and the file still exists.
    if (!fromArguments && !batch && m_options.OpenLastProject && !m_recent.IsEmpty()
        && QFileInfo(m_recent.First()).isFile())
        file = m_recent.First();
    if (file.isEmpty())
        return QString();
    try {
        OpenProject(file, ofInteractive);
    } catch (const EHelvora& e) {
        QString text = Translate(QStringLiteral("ProjectNotOpened"),
                                 QStringLiteral("Le projet «\u00a0%s\u00a0» n'a pas pu être ouvert\u00a0:"));
        errors.append(text.replace(QStringLiteral("%s"), file) + u' ' + e.message());
        return QString();
    }
    // Only a project named on the command line is moved to the top of the recent list; a reopened
    // one is already first.
    if (fromArguments) {
        m_recent.MoveToTop(file);
        SaveUserSettings();
    }
    return file;
}

TStartupReport TdmHelvora::RunStartup(const QStringList& arguments)
{
    TStartupReport report;
    // Called only for the batch flag, with missing files ignored, so Batch is set even when the
    // start-up ends early; the arguments are parsed again when the project opens.
    ProjectFromArguments(arguments, &report.Batch);
    InitTrace();
    Trace(QStringLiteral("udmHelvora"), QStringLiteral("RunStartup"));
    ApplyStartupLanguage();
    report.LoadErrors = LoadLibraries();
    // The errors are shown together only when a port can ask; answer 1 is the second button, which
    // ends the start-up before any project is opened.
    if (!report.LoadErrors.isEmpty() && m_port) {
        const int answer = m_port->BigMessage(
            Translate(QStringLiteral("warning"), QStringLiteral("Attention")), report.LoadErrors.join(u'\n'),
            {Translate(QStringLiteral("ok"), QStringLiteral("OK")),
             Translate(QStringLiteral("CloseProgram"), QStringLiteral("Fermer l'application"))},
            0, 1);
        if (answer == 1) {
            report.CloseRequested = true;
            return report;
        }
    }
    report.ProjectFile = OpenStartupProject(arguments, report.ProjectErrors);
    if (!report.ProjectErrors.isEmpty())
        ReportError(report.ProjectErrors.join(u'\n'));
    Trace(QStringLiteral("udmHelvora"), QStringLiteral("RunStartup done"));
    return report;
}
