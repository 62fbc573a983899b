// Main data module: creation, settings files, user settings, text services
// and the balance total row.
#include "udmHelvora.h"

#include "uElemBuilding.h"
#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "systems/uElemItemIsolatedWall.h"
#include "uBuildingFigures.h"
#include "uCodepage.h"
#include "uErrors.h"
#include "libraries/uGlazings.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "libraries/uMaterials.h"
#include "uMemIniFileEx.h"
#include "uMemTable.h"
#include "libraries/uMeteos.h"
#include "uModels.h"
#include "uNormTables.h"
#include "uProgramDir.h"
#include "uShellPort.h"
#include "uTranslater.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>

#include <cmath>

namespace {

// Set only after the dictionary has loaded and cleared in the destructor only while it still
// points to this module. The capture-less library functions registered in the constructor reach
// the module through it and do nothing when it is null.
TdmHelvora* g_instance = nullptr;

// Section of reqInfo.ini that holds "langId" and "owner"; kDev is the section of dev.ini that
// holds "saveDico" and "upgradePath".
const QString kDefaults = QStringLiteral("defaults");
const QString kDev = QStringLiteral("dev");

// The fields of the Italian municipalities table (file "comuni.csv").
void DefineItalianTownsTable(TMemTable& table)
{
    // Only the columns are defined here, no rows. The table is also one of those handed to the
    // translator by TablesToTranslate.
    table.setFields({
        {QStringLiteral("Provincia"), TFieldType::String, 4, false, QString()},
        {QStringLiteral("comune"), TFieldType::String, 50, false, QString()},
        {QStringLiteral("Latitudine"), TFieldType::Float, 0, false, QString()},
        {QStringLiteral("Longitudine"), TFieldType::Float, 0, false, QString()},
        {QStringLiteral("Altitudine"), TFieldType::Float, 0, false, QString()},
        {QStringLiteral("GG"), TFieldType::Float, 0, false, QString()},
    });
}

// Writes an ini file whole or not at all; EFileError when it fails.
void SaveIniWhole(const TMemIniFileEx& ini, const QString& fileName)
{
    // Each ini line is encoded to Windows-1252 and ended with CRLF. The bytes then go to
    // WriteFileWhole, whose error text is raised as EFileError.
    QStringList lines;
    ini.GetStrings(lines);
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += EncodeCp1252(l) + "\r\n";
    QString error;
    if (!WriteFileWhole(fileName, bytes, &error))
        throw EFileError(error);
}

// A pattern of one of the report header lines by language.
QString LinePattern(int language, const char* fr, const char* de, const char* en, const char* it)
{
    // Language indexes follow the translator's language list: 1 German, 2 English, 3 Italian, and
    // any other index, 0 included, French. The patterns are UTF-8 literals, so fromUtf8 keeps
    // their accents and no-break spaces.
    switch (language) {
    case 1: return QString::fromUtf8(de);
    case 2: return QString::fromUtf8(en);
    case 3: return QString::fromUtf8(it);
    default: return QString::fromUtf8(fr);
    }
}

} // namespace

bool WriteFileWhole(const QString& fileName, const QByteArray& bytes, QString* error)
{
    // Passes the error pointer straight through; callers may give null.
    return WriteFileAtomic(fileName, bytes, error);
}

// ---- Creation and end -------------------------------------------------------------

TdmHelvora::TdmHelvora(QObject* parent)
    : TCoreServices(parent),
      m_taDico(std::make_unique<TMemTable>(QStringLiteral("taDico"))),
      m_taGlazings(std::make_unique<TMemTable>(QStringLiteral("ta__Glazings"))),
      m_taGlazingsWindow(std::make_unique<TMemTable>(QStringLiteral("taGlazingsWindow"))),
      m_taGlazingsIsolTrans(std::make_unique<TMemTable>(QStringLiteral("taGlazingsIsolTrans"))),
      m_taGlazingsCaptor(std::make_unique<TMemTable>(QStringLiteral("taGlazingsCaptor"))),
      m_taMaterials(std::make_unique<TMemTable>(QStringLiteral("ta__materials"))),
      m_taGroup(std::make_unique<TMemTable>(QStringLiteral("ta__Group"))),
      m_italianTowns(std::make_unique<TMemTable>(QStringLiteral("kbmVilleItalie")))
{
    setObjectName(QStringLiteral("dmHelvora"));
    // Without an application object there is no executable path, so a fixed name stands in its
    // place.
    m_headerProgramName = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        : QStringLiteral("helvora");

    // Files that an earlier run wrote beside the program belong to the user.
    for (const QString& problem : MoveUserFilesFromProgramDir())
        Trace(QStringLiteral("udmHelvora"), QStringLiteral("not moved: ") + problem);
    // Must run before the translator is built: it sets m_languageId, which TTranslater receives at
    // creation.
    ReadSettingsFiles();
    LoadDictionary();   // raises "dico not loaded": nothing is current yet

    // Published only after LoadDictionary has succeeded, so a failed construction leaves no global
    // pointing at this object.
    g_instance = this;
    SetCore(this);

    m_translator = std::make_unique<TTranslater>(m_taDico.get(), m_languageId, false);
    // The order fr, de, en, it gives the indexes 0 to 3 that ReadSettingsFiles allows and that
    // LinePattern and SoftwareLine switch on.
    m_translator->Languages() = QStringList{QStringLiteral("fr=Français"), QStringLiteral("de=Deutsch"),
                                            QStringLiteral("en=English"), QStringLiteral("it=Italian")};
    if (QCoreApplication::instance())
        m_translator->SetResourceHook(true);
    m_translator->SetTranslateEveryDataSet(false);
    // Registered here and removed in the destructor before the translator is reset.
    m_translator->AddDataModule(this);
    SetTranslater(m_translator.get());

    m_certificationText = QStringLiteral("Helvora - calcul selon SIA 380/1, EN 13790, UNI/TS 11300 et SBEM");

    // Both lambdas capture this and are held by the libraries. The destructor therefore resets the
    // libraries before the module itself goes.
    auto translate = [this](const QString& key, const QString& text) { return Translate(key, text); };
    auto trace = [this](const QString& unit, const QString& message) { Trace(unit, message); };
    m_glazings = std::make_unique<TGlazingList>(m_translator.get(), trace, translate);
    // User glazings live in the "GLZ" user data folder; the trailing "/" makes it a folder path.
    m_glazings->SetUserFolder(UserDataFile(QStringLiteral("GLZ")) + u'/');
    m_meteos = std::make_unique<TMeteoList>(translate);
    m_materials = std::make_unique<TMaterialList>(m_translator.get(), translate);
    SetStationLibrary(m_meteos->StationLibrary());
    // The marks of library entries a project held otherwise name them as
    // the libraries hold them now.
    SetLibraryEntryFunction([](const QString& kind, const QString& id, const QString& field,
                               TLibraryEntryValue& value) {
        // Answers false when there is no module or the kind is neither material nor glazing;
        // otherwise the library concerned fills value.
        const TdmHelvora* dm = TdmHelvora::Instance();
        if (!dm)
            return false;
        if (kind == QLatin1String(lkMaterial))
            return dm->m_materials->EntryValue(id, field, value);
        if (kind == QLatin1String(lkGlazing))
            return dm->m_glazings->EntryValue(id, field, value);
        return false;
    });
    // Layers a project gave the user's composites, confirmed by the user,
    // are the user's: the user's composite file takes them, whole, or the
    // Confirm is refused with its reason and the line stays.
    SetLibraryConfirmFunction([](const QStringList& confirmed) {
        // Without a module, or when the list is not a library copy mark, nothing is refused and
        // the confirm goes ahead.
        TdmHelvora* dm = TdmHelvora::Instance();
        QStringList check = confirmed;
        if (!dm || !ReadLibraryCopyMark(check))
            return true;
        QStringList ids;
        // Groups start at index 1 and step by LibraryMarkItems; the condition admits only groups
        // that fit whole. Were LibraryMarkItems 8, a list of 17 items would hold groups at 1 and
        // 9. The first pass collects the ids of user-library material layers.
        for (qsizetype i = 1; i + LibraryMarkItems - 1 < check.size(); i += LibraryMarkItems)
            if (check.at(i) == QLatin1String(lhLayers) && check.at(i + 1) == QLatin1String(lkMaterial)
                && check.at(i + 3) == QLatin1String(llUser))
                ids.append(check.at(i + 2));
        // A value the program put in place of the file's, or a figure beyond
        // its limit, is never the user's: refused with its reason before
        // anything moves, and the line stays until the user corrects it.
        QStringList errors;
        // Second pass over the same groups. Only unread, limit and missing marks are checked, and
        // a refusal arises only while the library entry still holds an unread value.
        for (qsizetype i = 1; i + LibraryMarkItems - 1 < check.size(); i += LibraryMarkItems) {
            const QString& how = check.at(i);
            if (how != QLatin1String(lhUnread) && how != QLatin1String(lhLimit) && how != QLatin1String(lhMissing))
                continue;
            const QString& id = check.at(i + 2);
            const QString& key = check.at(i + 5);
            const QString limit = how == QLatin1String(lhLimit) ? check.at(i + 7) : QString();
            QString refusal;
            // Materials always get the refused text, even for a missing mark; glazings give
            // missing marks their own text. The limit is filled in only for limit marks.
            if (check.at(i + 1) == QLatin1String(lkMaterial)) {
                if (const TMaterial* m = dm->m_materials->FindMaterial(id); m && m->HoldsUnreadValue)
                    refusal = LibraryConfirmRefusedText(m->DisplayName(), TMaterial::ValueCaption(key), limit);
            } else if (check.at(i + 1) == QLatin1String(lkGlazing)) {
                if (const TGlazing* g = dm->m_glazings->FindGlazing(id); g && g->HoldsUnreadValue)
                    refusal = how == QLatin1String(lhMissing)
                                  ? LibraryConfirmMissingText(g->GetName(dm->m_glazings->CurrentLanguage()),
                                                              TGlazing::ValueCaption(key))
                                  : LibraryConfirmRefusedText(g->GetName(dm->m_glazings->CurrentLanguage()),
                                                              TGlazing::ValueCaption(key), limit);
            }
            // The same refusal from several groups is listed once.
            if (!refusal.isEmpty() && !errors.contains(refusal))
                errors.append(refusal);
        }
        // Any refusal rejects the whole confirm before ConfirmProjectLayers runs, so no layer
        // moves.
        if (!errors.isEmpty()) {
            // The layers to confirm with it are named with their own reason.
            for (const QString& id : std::as_const(ids))
                if (const TMaterial* m = dm->m_materials->FindMaterial(id); m && dm->m_materials->HoldsProjectLayers(m)) {
                    const QString layers = dm->m_materials->LayersRefusal(m->DisplayName(), m->Layers());
                    if (!layers.isEmpty())
                        errors.prepend(layers);
                }
            // Shown as one message when a port is attached; otherwise each refusal becomes a
            // warning.
            if (dm->m_port)
                dm->m_port->ShowError(errors.join(u'\n'));
            else
                for (const QString& error : std::as_const(errors))
                    dm->AddWarning(error);
            return false;
        }
        // With no layer ids there is nothing to take, which counts as taken. Errors from
        // ConfirmProjectLayers are reported, and its result is returned either way.
        const bool taken = ids.isEmpty() || dm->m_materials->ConfirmProjectLayers(ids, &errors);
        if (errors.isEmpty())
            return taken;
        if (dm->m_port)
            dm->m_port->ShowError(errors.join(u'\n'));
        else
            for (const QString& error : std::as_const(errors))
                dm->AddWarning(error);
        return taken;
    });
    // A composite the user stores while the open project keeps other
    // layers of it: the project is marked as a reopening of it would be.
    m_materials->SetLayersKeptFunction([](const QStringList& value) {
        // Without a module or a building nothing is marked. Changed() flags the project as
        // modified after the copies are told.
        TdmHelvora* dm = TdmHelvora::Instance();
        TElement* building = dm ? dm->Building() : nullptr;
        if (!building)
            return;
        dm->TellLibraryCopies(*building, value, false);
        building->Changed();
    });
    // The element units reach the libraries through these.
    SetEnvelopeLibraries(m_materials.get(), m_meteos.get());
    SetItemGlazingLibrary(m_glazings.get());
    SetIsolatedWallGlazingLibrary(m_glazings.get());

    // The four glazing tables share one definition. RefreshGlazingViews fills three of them by
    // glazing type: window, translucent insulation and collector.
    TGlazingList::DefineGlazingTable(*m_taGlazings);
    TGlazingList::DefineGlazingTable(*m_taGlazingsWindow);
    TGlazingList::DefineGlazingTable(*m_taGlazingsIsolTrans);
    TGlazingList::DefineGlazingTable(*m_taGlazingsCaptor);
    TMaterialList::DefineTableFields(*m_taMaterials);
    // Refilled in AfterTranslate, so group names follow the language.
    m_materials->FillGroupTable(*m_taGroup);
    DefineItalianTownsTable(*m_italianTowns);

    // Runs after the libraries and tables exist, since ApplyReportOptions pushes the E1 report
    // option out.
    LoadUserSettings();
    SetDebugMode(0);
    // Forced off after the user settings are loaded, so a stored debug setting does not survive
    // the start.
    m_options.ModeDebugage = false;
}

TdmHelvora::~TdmHelvora()
{
    // The report modules and the project go first, while the libraries and translator they may use
    // still exist. Next come the global library hooks, then the table rows, then the libraries,
    // and last the translator.
    FreeReportModules();
    FreeProject();
    if (m_translator)
        m_translator->RemoveDataModule(this);
    SetStationLibrary(nullptr);
    SetEnvelopeLibraries(nullptr, nullptr);
    SetItemGlazingLibrary(nullptr);
    SetIsolatedWallGlazingLibrary(nullptr);
    m_taGlazings->clearRows();
    m_taGlazingsWindow->clearRows();
    m_taGlazingsIsolTrans->clearRows();
    m_taGlazingsCaptor->clearRows();
    m_taMaterials->clearRows();
    m_materials.reset();
    m_meteos.reset();
    m_glazings.reset();
    SetTranslater(nullptr);
    m_translator.reset();

    // Only when dev.ini asked for it, and only over an existing writable file. The result is
    // ignored.
    if (m_saveDictionary) {
        const QFileInfo info(DictionaryFileName());
        if (info.exists() && info.isWritable())
            SaveDictionaryFile();   // replaced whole or not at all; an error changes nothing
    }
    // A newer module already published is left in place.
    if (g_instance == this)
        g_instance = nullptr;
}

TdmHelvora* TdmHelvora::Instance() { return g_instance; }

void TdmHelvora::ReadSettingsFiles()
{
    // French unless reqInfo.ini says otherwise. A missing file is created holding langId 0, in the
    // user's folder per ReqInfoFileName.
    m_languageId = 0;
    const QString reqInfo = ReqInfoFileName();
    try {
        if (QFileInfo::exists(reqInfo)) {
            TMemIniFileEx ini(reqInfo);
            m_languageId = ini.ReadInteger(kDefaults, QStringLiteral("langId"), m_languageId);
            m_ownerName = ini.ReadString(kDefaults, QStringLiteral("owner"), QString());
        } else {
            TMemIniFileEx ini(reqInfo);
            ini.WriteString(kDefaults, QStringLiteral("langId"), QStringLiteral("0"));
            SaveIniWhole(ini, reqInfo);
        }
    } catch (const EHelvora&) {
        // An unreadable or unwritable settings file leaves French.
    }
    // A stored language outside 0 to 3, such as 7, falls back to French.
    if (m_languageId < 0 || m_languageId > 3)
        m_languageId = 0;

    // Reset before reading, so a missing or unreadable dev.ini leaves no dictionary save and an
    // empty upgrade path.
    const QString dev = ProgramFile(QStringLiteral("dev.ini"));
    m_devIniPresent = QFileInfo::exists(dev);
    m_saveDictionary = false;
    m_upgradePath.clear();
    if (m_devIniPresent) {
        try {
            TMemIniFileEx ini(dev);
            m_saveDictionary = SettingsBool(ini.ReadString(kDev, QStringLiteral("saveDico"), QString()), false);
            m_upgradePath = ini.ReadString(kDev, QStringLiteral("upgradePath"), QString());
        } catch (const EHelvora&) {
        }
    }
}

void TdmHelvora::LoadDictionary()
{
    try {
        // Load errors are raised again with "dico not loaded" before the original message. A file
        // lacking the "ident" or "txt0" field is refused as well, naming the file.
        m_taDico->loadFromFile(DictionaryFileName());
    } catch (const EHelvora& e) {
        throw EHelvora(QStringLiteral("dico not loaded") + QStringLiteral("\n") + e.message());
    }
    if (!m_taDico->hasField(QStringLiteral("ident")) || !m_taDico->hasField(QStringLiteral("txt0")))
        throw EHelvora(QStringLiteral("dico not loaded") + QStringLiteral("\n") + DictionaryFileName());
}

bool TdmHelvora::SaveDictionaryFile(QString* error) const
{
    try {
        // Exceptions from serializing or writing become false, with their message in error when
        // one is given.
        return WriteFileWhole(DictionaryFileName(), m_taDico->toStream(), error);
    } catch (const EHelvora& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

// ---- User settings ------------------------------------------------------------------

void TdmHelvora::LoadUserSettings()
{
    // Options and the recent-files list share one settings object.
    std::unique_ptr<QSettings> settings = OpenSettings();
    m_options.Load(*settings);
    m_recent.Load(*settings);
    ApplyReportOptions();
}

void TdmHelvora::SaveUserSettings() const
{
    std::unique_ptr<QSettings> settings = OpenSettings();
    m_options.Save(*settings);
    m_recent.Save(*settings);
    // Flushes before the settings object is destroyed at the end of the method.
    settings->sync();
}

void TdmHelvora::ApplyReportOptions()
{
    SetE1ReportOption(m_options.RapportE1);
}

// ---- Address files ------------------------------------------------------------------

QString TdmHelvora::AddressFileName(bool shared) const
{
    // The shared file is perso.ini. The personal one carries the sanitized user name: a user "user
    // 1" gives "perso.user_1.ini".
    return UserDataFile(shared ? QStringLiteral("perso.ini")
                               : QStringLiteral("perso.") + WindowsUserName() + QStringLiteral(".ini"));
}

TAdresseBlock TdmHelvora::ReadAddressBlock(const QString& section, bool shared) const
{
    TAdresseBlock b;
    try {
        // Missing keys give empty strings.
        const TMemIniFileEx ini(AddressFileName(shared));
        b.company = ini.ReadString(section, QStringLiteral("company"), QString());
        b.firstlastname = ini.ReadString(section, QStringLiteral("firstlastname"), QString());
        b.tel = ini.ReadString(section, QStringLiteral("tel"), QString());
        b.fax = ini.ReadString(section, QStringLiteral("fax"), QString());
        b.EMail = ini.ReadString(section, QStringLiteral("EMail"), QString());
        b.Adresse = ini.ReadString(section, QStringLiteral("Adresse"), QString());
        b.city = ini.ReadString(section, QStringLiteral("city"), QString());
        b.PostalCode = ini.ReadString(section, QStringLiteral("PostalCode"), QString());
    } catch (const EHelvora&) {
        // An unreadable address file gives an empty block, as a missing one.
    }
    return b;
}

void TdmHelvora::WriteAddressBlock(const QString& section, bool shared, const TAdresseBlock& b) const
{
    // Unlike reading, write errors are not caught: SaveIniWhole raises EFileError to the caller.
    TMemIniFileEx ini(AddressFileName(shared));
    ini.WriteString(section, QStringLiteral("company"), b.company);
    ini.WriteString(section, QStringLiteral("firstlastname"), b.firstlastname);
    ini.WriteString(section, QStringLiteral("tel"), b.tel);
    ini.WriteString(section, QStringLiteral("fax"), b.fax);
    ini.WriteString(section, QStringLiteral("EMail"), b.EMail);
    ini.WriteString(section, QStringLiteral("Adresse"), b.Adresse);
    ini.WriteString(section, QStringLiteral("city"), b.city);
    ini.WriteString(section, QStringLiteral("PostalCode"), b.PostalCode);
    SaveIniWhole(ini, AddressFileName(shared));
}

// ---- Files and texts ---------------------------------------------------------------

QString TdmHelvora::ReqInfoFileName()
{
    // The user's copy when there is one, else the file shipped beside the
    // program; without either, a new one goes to the user's folder.
    const QString user = UserDataFile(QStringLiteral("reqInfo.ini"));
    const QString shipped = ProgramFile(QStringLiteral("reqInfo.ini"));
    // User copy present: user. Only the shipped file present: shipped. Neither: user, which is
    // where ReadSettingsFiles then creates it.
    return QFileInfo::exists(user) || !QFileInfo::exists(shipped) ? user : shipped;
}

QString TdmHelvora::DictionaryFileName() { return ProgramFile(QStringLiteral("dico.kbm")); }

QString TdmHelvora::HelpFileName() const
{
    // The dictionary names the guide of each language; it stays a file of
    // the program folder (no absolute path, no way up).
    const QString fallback = QStringLiteral("help/index.fr.html");
    // The dictionary may name another guide. An empty name, an absolute path or any "..", such as
    // "../x.html", falls back to the French guide.
    QString name = Translate(QStringLiteral("HelpFileName"), fallback);
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1String("..")))
        name = fallback;
    return ProgramFile(name);
}

QString TdmHelvora::WindowsUserName()
{
    // USER first, then USERNAME, then the home folder's name. Characters other than letters,
    // digits, "-" and "_" become "_", and the result is cut to 512 characters.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = QDir::home().dirName();
    // The name becomes part of a file name beside the program: nothing in it
    // may lead elsewhere.
    QString safe;
    for (const QChar c : name)
        safe += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : QChar(u'_');
    return safe.left(512);
}

QString TdmHelvora::ProductName() { return ProgramName(); }

QString TdmHelvora::ProductNameVersion() { return ProgramNameVersion(); }

QString TdmHelvora::VersionText() { return ProgramVersionText(); }

QString TdmHelvora::SoftwareLine(int language) const
{
    if (language == -1)
        language = m_translator ? m_translator->Language() : 0;
    // A language of -1 means the translator's current language, or French without a translator.
    // German gets its own word, English and Italian share "Software", and any other index gets
    // French.
    QString pattern = language == 1 ? QStringLiteral("Computerprogramm %s")
        : (language == 2 || language == 3) ? QStringLiteral("Software %s")
                                           : QStringLiteral("Logiciel %s");
    return pattern.replace(QStringLiteral("%s"), ProductName() + QStringLiteral(" v.") + VersionText());
}

QString TdmHelvora::OwnerLine(int language) const
{
    if (language == -1)
        language = m_translator ? m_translator->Language() : 0;
    QString pattern = LinePattern(language, "Logiciel appartenant à\u00a0: %s", "Software gehört: %s",
                                  "Software belongs to: %s", "Software appartenente a: %s");
    // The owner comes from reqInfo.ini's "owner" key and is empty when none was read.
    return pattern.replace(QStringLiteral("%s"), m_ownerName);
}

// The first argument is ignored; the project's own file name is used.
QString TdmHelvora::FileLine(const QString&, int language) const
{
    if (language == -1)
        language = m_translator ? m_translator->Language() : 0;
    QString pattern = LinePattern(language, "Fichier\u00a0: %s", "Datei: %s", "File: %s", "File: %s");
    return pattern.replace(QStringLiteral("%s"), ProjectFileName());
}

QString TdmHelvora::QhTitle() const
{
    // CalcType 3 gives "Qh-mp" and 1 or 2 give "Qh"; any other type gets the translated comparison
    // title.
    switch (CalcType()) {
    case 3: return QStringLiteral("Qh-mp");
    case 1:
    case 2: return QStringLiteral("Qh");
    default: return Translate(QStringLiteral("QhTitleComparaison"), QStringLiteral("Qh,comp"));
    }
}

void TdmHelvora::MonthName(int month, QString& text) const
{
    static const char* const names[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                          "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    // A month outside 1 to 12 leaves text as it was. The keys run "Month1" to "Month12".
    if (month < 1 || month > 12)
        return;
    text = Translate(QStringLiteral("Month") + QString::number(month), QString::fromUtf8(names[month - 1]));
}

void TdmHelvora::AdjacencyLabel(int code, QString& text, double depth) const
{
    // For ground contact the depth is written in the user's locale: 1.5 gives "Terrain -1,5 m" in
    // a French locale. Codes 7 and 9 share a fallback text under different keys, and every unknown
    // code reads as unheated.
    switch (code) {
    case 1: text = Translate(QStringLiteral("Contre_Extern"), QStringLiteral("Extérieure")); break;
    case 2:
        // The depth below ground; at ground level "0 m", not "-0 m".
        text = Translate(QStringLiteral("Contre_Terr"), QStringLiteral("Terrain"))
            + (depth == 0 ? QStringLiteral(" 0")
                          : QStringLiteral(" -") + QLocale().toString(depth, 'g', QLocale::FloatingPointShortest))
            + QStringLiteral(" m");
        break;
    case 7: text = Translate(QStringLiteral("Contre_Chau"), QStringLiteral("Zone chauffé")); break;
    case 9: text = Translate(QStringLiteral("Contre_Bat"), QStringLiteral("Zone chauffé")); break;
    default: text = Translate(QStringLiteral("Contre_Non"), QStringLiteral("Non chauffé")); break;
    }
}

QString TdmHelvora::DateTimeText(const QDateTime& moment) const
{
    // The locale is the translator's language, French by default. Where the system locale speaks
    // that language, the system's own formats win.
    QLocale locale(m_translator ? m_translator->LanguageCode(m_translator->Language()) : QStringLiteral("fr"));
    // The system's own forms where it speaks the same language (a Swiss
    // German system keeps its own).
    if (QLocale().language() == locale.language())
        locale = QLocale();
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // Two-digit years are widened: "dd.MM.yy" becomes "dd.MM.yyyy". A format already holding
    // "yyyy" is kept as it is.
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(moment, date + u' ' + locale.timeFormat(QLocale::ShortFormat));
}

void TdmHelvora::StationsOfCountry(const QString& country, QStringList& list) const
{
    list.clear();
    // Countries compare trimmed and lowercased. The list is cleared first, so it ends empty when
    // none match.
    const QString wanted = country.trimmed().toLower();
    for (int i = 0; i < m_meteos->Count(); ++i)
        if (m_meteos->GetMeteo(i)->Country.trimmed().toLower() == wanted)
            list.append(m_meteos->Name(i));
}

bool TdmHelvora::PutItalianStationInPlace()
{
    // False when there is no building, its norm family is not Italian, its station already lies in
    // Italy, or the library has no Italian station. Otherwise the first Italian station in library
    // order is set.
    TElemBuilding* b = ProjectBuilding();
    if (!b || b->NormFamily() != nfItaly)
        return false;
    const QString italy = QStringLiteral("Italia");
    QString country;
    b->StationCountry(country);
    if (country.trimmed().compare(italy, Qt::CaseInsensitive) == 0)
        return false;
    QStringList stations;
    StationsOfCountry(italy, stations);
    if (stations.isEmpty())
        return false;
    const QString given = b->GetStation();
    // The change is announced with its mark: the element tree and the open
    // windows see both at once.
    b->SetStation(stations.first(), false, true, false);
    // Only an actual change is recorded. Any earlier station check is dropped first, so one
    // remains, holding the given and the new station.
    if (b->GetStation() != given) {
        b->DropImportChecks(ikStation);
        b->AddImportCheck({QLatin1String(ikStation), given, b->GetStation()});
    }
    ElementValueChanged(b);
    // True once a station was set, even if it equals the one given.
    return true;
}

int TdmHelvora::CompositeGroupIndex() const { return m_materials->CompositeGroup(); }

int TdmHelvora::MyWallsGroupIndex() const { return m_materials->MyWallsGroup(); }

void TdmHelvora::AfterTranslate(int)
{
    // Group, material and glazing names follow the new language; the glazing views are then
    // refilled from the refreshed library.
    m_materials->FillGroupTable(*m_taGroup);
    m_materials->RefreshTableNames(*m_taMaterials);
    m_glazings->RefreshTableNames(*m_taGlazings);
    RefreshGlazingViews();
}

std::vector<TMemTable*> TdmHelvora::TablesToTranslate()
{
    // Seven tables; the dictionary table is not among them.
    return {m_taGlazings.get(), m_taGroup.get(), m_taMaterials.get(), m_taGlazingsWindow.get(),
            m_taGlazingsIsolTrans.get(), m_taGlazingsCaptor.get(), m_italianTowns.get()};
}

void TdmHelvora::RefreshGlazingViews()
{
    m_glazings->FillTable(*m_taGlazingsWindow, gtWindow);
    m_glazings->FillTable(*m_taGlazingsIsolTrans, gtTranslucentInsulation);
    m_glazings->FillTable(*m_taGlazingsCaptor, gtCollector);
}

// ---- Balance table -----------------------------------------------------------------

void TdmHelvora::AppendBalanceRow(TMemTable& table, TElement* object, const QString& caption,
                                  const double (&values)[25]) const
{
    // Row layout: a null first column, the object's serial or null, the caption, then the 25
    // values, 28 columns in all. The object is attached to the row.
    std::vector<Variant> row;
    row.reserve(28);
    row.push_back(Variant::Null());
    row.push_back(object ? Variant(static_cast<int>(object->Serial())) : Variant::Null());
    row.push_back(Variant(caption));
    for (double v : values)
        row.push_back(Variant(v));
    const int r = table.appendRow(row);
    table.setRowObject(r, object);
}

void TdmHelvora::AddBalanceTotalRow(TMemTable& table, double totalSolar) const
{
    // The first pass totals the WSR column as the reference area. PowerNeeds and PowerNeedsECS are
    // summed as they stand: rows with WSR 100 and 50 and PowerNeeds 3 and 2 give 5. The other
    // fields are summed weighted by WSR, but those sums are replaced below.
    const QStringList& fields = BalanceValueFields();
    const int count = static_cast<int>(fields.size());   // 25
    std::vector<double> sums(static_cast<size_t>(count), 0.0);
    double area = 0;
    const int wsr = table.fieldNo(QStringLiteral("WSR"));
    auto unweighted = [](const QString& f) {
        return f == QLatin1String("PowerNeeds") || f == QLatin1String("PowerNeedsECS");
    };
    for (int r = 0; r < table.rowCount(); ++r) {
        const double s = table.asFloat(r, wsr);
        area += s;
        for (int i = 0; i < count; ++i) {
            const QString& f = fields.at(i);
            if (f == QLatin1String("WSR") || f == QLatin1String("WSOLAR"))
                continue;
            const double v = table.asFloat(r, f);
            sums[static_cast<size_t>(i)] += unweighted(f) ? v : s * v;
        }
    }
    // No reference area: there is nothing to weight with. An area that is
    // no number (a damaged row) still gives the building's row, each of its
    // figures not formed.
    if (!(area > 0) && !std::isnan(area))
        return;

    // The building's figures, unrounded, as the forms form them: each term
    // the AE-weighted mean of the zones' figures, the heating demand Qh the
    // building's from the zones' rows (BuildingHeatingDemand). The window
    // rounds each where it shows it.
    auto rowsOf = [&](const QString& f) {
        std::vector<std::pair<double, double>> rows;
        for (int r = 0; r < table.rowCount(); ++r)
            rows.emplace_back(table.asFloat(r, wsr), table.asFloat(r, f));
        return rows;
    };
    // WSR takes the area, and WSOLAR is totalSolar divided by it: 3000 over 150 gives 20. WAU
    // comes from BuildingHeatingDemand, and the other weighted fields from WeightedMean, both over
    // (WSR, value) pairs. Unweighted fields keep their plain sums.
    double values[25] = {};
    for (int i = 0; i < count; ++i) {
        const QString& f = fields.at(i);
        double v = sums[static_cast<size_t>(i)];
        if (f == QLatin1String("WSR"))
            v = area;
        else if (f == QLatin1String("WSOLAR"))
            v = totalSolar / area;
        else if (f == QLatin1String("WAU"))
            v = BuildingHeatingDemand(rowsOf(f));
        else if (!unweighted(f))
            v = WeightedMean(rowsOf(f));
        values[i] = v;
    }
    // Appended after every read of the rows, so the total is not counted in itself. The building
    // is attached as the row's object.
    AppendBalanceRow(table, Building(), QStringLiteral("Total"), values);
}

void TdmHelvora::ReportError(const QString& message) const
{
    // Without a port the message is dropped.
    if (m_port)
        m_port->ShowError(message);
}
