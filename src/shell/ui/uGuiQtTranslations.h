#pragma once
// Qt's own texts (file and print dialogs, the buttons of message boxes, the
// context menus of text fields) in the language of the translator. The
// dictionary's own platform texts stay in front of Qt's catalogue.
class TTranslater;
class QString;

// Replaces the catalogue of Qt's texts by the one of the translator's
// current language; false when the system has none for that language (Qt
// then speaks English).
bool LoadQtTranslations(TTranslater& translator);
// The folder of Qt's catalogues (the system's by default); tests point it
// elsewhere, an empty text restores the system's.
void SetQtTranslationsFolder(const QString& folder);
