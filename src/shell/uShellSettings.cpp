// User settings: menu options and recent files through QSettings.
#include "uShellSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// Empty means the user's native store; SetSettingsFile fills it so that OpenSettings opens that
// ini file instead.
QString& SettingsFileName()
{
    static QString file;
    return file;
}

const QString kMainPath = QStringLiteral("forms/TfmMain/");
const QString kFormsPath = QStringLiteral("forms/");
const QString kRecentKey = QStringLiteral("forms/RecentFiles");

struct TOptionKey {
    const char* name;
    bool TShellOptions::*field;
};

// Each entry pairs a menu item name with the option field it loads and saves, through a pointer to
// member; Load and Save both walk this table.
const TOptionKey kOptionKeys[] = {
    {"meOptionsLangDe", &TShellOptions::LangDe},
    {"meOptionsLangEn", &TShellOptions::LangEn},
    {"meOptionsLangFr", &TShellOptions::LangFr},
    {"meOptionsLangIt", &TShellOptions::LangIt},
    {"meOptions__OpenLastProject", &TShellOptions::OpenLastProject},
    {"meOptions__WarnIfProjectNotSaved", &TShellOptions::WarnIfProjectNotSaved},
    {"meOptions__ModeDebugage", &TShellOptions::ModeDebugage},
    {"meOptions__RapportE1", &TShellOptions::RapportE1},
    {"meOptions__RapportkWh", &TShellOptions::RapportkWh},
    {"meOptions__RapportECantonEst", &TShellOptions::RapportECantonEst},
    {"meOptions__RapportEItalie", &TShellOptions::RapportEItalie},
    {"meOptions__RapportETessin", &TShellOptions::RapportETessin},
};

QString OptionKey(const QString& path, const char* name)
{
    // For example, kMainPath and "meOptionsLangFr" give "forms/TfmMain/meOptionsLangFr.Checked".
    return path + QLatin1String(name) + QStringLiteral(".Checked");
}

} // namespace

std::unique_ptr<QSettings> OpenSettings()
{
    if (!SettingsFileName().isEmpty())
        return std::make_unique<QSettings>(SettingsFileName(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Drel"), QStringLiteral("Helvora"));
}

void SetSettingsFile(const QString& iniFile)
{
    SettingsFileName() = iniFile;
}

bool SettingsBool(const QString& text, bool def)
{
    // Spaces and letter case are ignored: "  yes " reads as true, and "maybe" returns def.
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y")
        || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("N")
        || t == QLatin1String("0"))
        return false;
    return def;
}

// ---- Options ---------------------------------------------------------------------

int TShellOptions::CheckedLanguage(int fallback) const
{
    // Later tests overwrite earlier ones, so with both LangFr and LangEn set the result is 2.
    int language = fallback;
    if (LangFr)
        language = 0;
    if (LangDe)
        language = 1;
    if (LangIt)
        language = 3;
    if (LangEn)
        language = 2;
    return language;
}

void TShellOptions::CheckLanguage(int language)
{
    // For an index from 0 to 3 exactly one item is checked; any other index clears all four.
    LangFr = language == 0;
    LangDe = language == 1;
    LangEn = language == 2;
    LangIt = language == 3;
}

void TShellOptions::Load(QSettings& settings)
{
    for (const TOptionKey& k : kOptionKeys) {
        // A key missing under forms/TfmMain/ is looked for under forms/. If it is missing in both,
        // or holds an unknown text, the field keeps its current value.
        QVariant v = settings.value(OptionKey(kMainPath, k.name));
        if (!v.isValid())
            v = settings.value(OptionKey(kFormsPath, k.name));
        if (v.isValid())
            this->*k.field = SettingsBool(v.toString(), this->*k.field);
    }
}

void TShellOptions::Save(QSettings& settings) const
{
    for (const TOptionKey& k : kOptionKeys) {
        // Both paths get the same text, so whichever one is read later agrees.
        const QString text = this->*k.field ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        settings.setValue(OptionKey(kMainPath, k.name), text);
        settings.setValue(OptionKey(kFormsPath, k.name), text);
    }
}

// ---- Recent files ----------------------------------------------------------------

QString TRecentFiles::Normalised(const QString& file)
{
    // Paths are made absolute and cleaned, so "a/../b" and the full path of b compare equal; an
    // empty name stays empty.
    return file.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

int TRecentFiles::IndexOf(const QString& file) const
{
    const QString n = Normalised(file);
    for (int i = 0; i < m_files.size(); ++i)
        if (Normalised(m_files.at(i)) == n)
            return i;
    return -1;
}

void TRecentFiles::Add(const QString& file)
{
    // An entry already present is not moved. After prepending, the oldest entries beyond Capacity
    // are dropped from the end.
    if (file.isEmpty() || IndexOf(file) >= 0)
        return;
    m_files.prepend(Normalised(file));
    while (m_files.size() > Capacity)
        m_files.removeLast();
}

void TRecentFiles::MoveToTop(const QString& file)
{
    // Removing first makes Add put the file at the top even when it was already listed.
    Remove(file);
    Add(file);
}

void TRecentFiles::Remove(const QString& file)
{
    const int i = IndexOf(file);
    if (i >= 0)
        m_files.removeAt(i);
}

void TRecentFiles::Load(QSettings& settings)
{
    m_files.clear();
    const QStringList stored = settings.value(kRecentKey).toStringList();
    // The stored order is kept. Empty names and duplicates are skipped, and the list stops growing
    // at Capacity, so a stored list of 12 distinct names keeps its first 10.
    for (const QString& f : stored)
        if (!f.isEmpty() && IndexOf(f) < 0 && m_files.size() < Capacity)
            m_files.append(Normalised(f));
}

void TRecentFiles::Save(QSettings& settings) const
{
    settings.setValue(kRecentKey, m_files);
}
