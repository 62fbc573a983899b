#pragma once
// The settings kept for the user (the menu options of the main window and the
// recent-files list), stored with QSettings under the organisation "Drel" and
// the application "Helvora".
//
// The options are stored twice with the same keys, under "forms/TfmMain/" and
// under "forms/" (which also holds the recent-files list); reading takes the
// first path and falls back on the second. Each option is the checked state
// of a menu item, stored as "<item name>.Checked". Boolean texts read as true
// are "TRUE", "YES", "Y" and "1"; as false "FALSE", "NO", "N" and "0" (any
// letter case); any other text leaves the default.
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

// The settings store: the file set with SetSettingsFile (an ini file; tests
// use one), else the user's native store for "Drel" / "Helvora".
std::unique_ptr<QSettings> OpenSettings();
void SetSettingsFile(const QString& iniFile);

// Reads a stored Boolean text; def when the text is none of the known ones.
bool SettingsBool(const QString& text, bool def);

struct TShellOptions {
    // Language items: the checked one gives the language at start-up.
    bool LangFr = false;
    bool LangDe = false;
    bool LangEn = false;
    bool LangIt = false;
    bool OpenLastProject = false;        // "Réouvrir le dernier projet"
    bool WarnIfProjectNotSaved = true;   // "Prévenir si projet non sauvé"
    bool ModeDebugage = false;           // "Mode déboguage"
    bool RapportE1 = true;               // "Ajouter rapport E1"
    bool RapportkWh = false;             // "Rapports comparaison en kWh"
    bool RapportECantonEst = false;      // "Ajouter annexe G (Suisse)"
    bool RapportEItalie = true;          // "Ajouter annexe E (Italie)"
    bool RapportETessin = false;         // "Ajouter déclaration Tessin (Suisse)"

    // The language index of the checked language item, taken in the order
    // Français, Deutsch, Italiano, English (a later checked item wins);
    // fallback when none is checked.
    int CheckedLanguage(int fallback) const;
    // Checks the item of a language index (0 fr, 1 de, 2 en, 3 it) only.
    void CheckLanguage(int language);

    void Load(QSettings& settings);
    void Save(QSettings& settings) const;
};

// The recent-files list of the menu "Projet récent": most recent first,
// without duplicates, at most Capacity entries.
class TRecentFiles {
public:
    static constexpr int Capacity = 10;

    const QStringList& Files() const { return m_files; }
    bool IsEmpty() const { return m_files.isEmpty(); }
    QString First() const { return m_files.isEmpty() ? QString() : m_files.first(); }
    bool Contains(const QString& file) const { return IndexOf(file) >= 0; }

    // Adds a file first; an entry already present keeps its place.
    void Add(const QString& file);
    // Removes the file and adds it again, first.
    void MoveToTop(const QString& file);
    void Remove(const QString& file);
    void Clear() { m_files.clear(); }

    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

private:
    int IndexOf(const QString& file) const;
    static QString Normalised(const QString& file);
    QStringList m_files;
};
