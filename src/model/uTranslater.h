#pragma once
// Run-time translation of the user interface.
//
// Every user text of the program is written in French and looked up at run
// time in the dictionary table (one entry per key: "ident", "maj",
// "CreateInfo", optional "isRTF", and one text per language "txt0".."txt3",
// "txt0" being French). TTranslater answers look-ups by key, adds the keys met
// for the first time with their French text, and translates data modules and
// their tables by the names of their components. Windows are translated by the
// window library (uGuiTranslater.h), which works through this class.
//
// Texts that come out of the dictionary are plain data: they are never used as
// format strings.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TMemTable;
class TTranslater;

// The key of a component name: the text between the first "__" and the next
// "__", the rest of the name when there is no second "__", empty when the name
// holds no "__" ("la__El_Cons" gives "El_Cons", "me__FileOpen__2" gives
// "FileOpen", "Label1" gives "").
QString ComponentKey(const QString& componentName);

// A text of the platform (a standard button caption, a message-box title) that
// can be routed through the dictionary: the translation context and source
// text under which Qt asks for it.
struct TResString {
    const char* context = nullptr;
    const char* source = nullptr;
};

// The dictionary's answer for a platform text: the first living translator
// that registered the text answers with its translation; otherwise the empty
// text (the platform then keeps its own text).
QString LoadResStringTranslated(const char* context, const char* source);

// Tables are not QObjects: a data module or window that holds tables whose
// field labels are to be translated lists them through this interface.
class TTranslatableTables {
public:
    virtual ~TTranslatableTables() = default;
    virtual std::vector<TMemTable*> TablesToTranslate() = 0;
};

// Base of the translators of further kinds of components (report layouts, ...).
// An extension is asked about every component before the translator applies
// its own rules.
class TTranslaterExtension {
public:
    TTranslaterExtension(TTranslater* translator, const QString& prefix);
    virtual ~TTranslaterExtension();

    // Looks up prefix + key; a missing translation is marked with the
    // extension's brackets. Without a translator the default comes back.
    virtual void Translate(const QString& key, const QString& defaultText, QString& result,
                           bool& isRTF, const QString& info);
    virtual QString KeyFromName(const QString& name) const;
    // True when the extension has translated the component itself; the base
    // handles nothing.
    virtual bool HandlesComponent(QObject* component, const QString& key);
    // Name shown in the origin of the entries that the extension creates.
    virtual QString ClassName() const;

    TTranslater* Translator() const { return m_translator; }
    const QString& Prefix() const { return m_prefix; }
    const QString& Brackets() const { return m_brackets; }

protected:
    TTranslater* m_translator = nullptr;
    QString m_prefix;
    QString m_brackets = QStringLiteral("[]");   // two characters around a language code
};

class TTranslater {
public:
    enum TDictionaryField { dfIdent = 0, dfMaj = 1, dfCreateInfo = 2, dfIsRTF = 3 };

    // The table is not owned and may be null (then every look-up answers its
    // default). Joins the list of living translators and registers the
    // standard platform texts.
    TTranslater(TMemTable* dictionary, int language, bool overwrite);
    ~TTranslater();
    TTranslater(const TTranslater&) = delete;
    TTranslater& operator=(const TTranslater&) = delete;

    // ---- Look-up -----------------------------------------------------------
    // result := the text of the entry whose "ident" equals key (any case) in
    // the given language; key + brackets[0] + language code + brackets[1] when
    // that text is empty. A key not in the dictionary is added with the
    // default as French text (when the default is not empty); the result is
    // then the default in French and the marked key in the other languages.
    // isRTF: in, the rich-text flag of a new entry; out, the entry's flag.
    void LookupCore(const QString& key, const QString& defaultText, QString& result,
                    const QString& brackets, bool& isRTF, int language, const QString& origin);
    void Lookup(const QString& key, const QString& defaultText, QString& result, bool& isRTF,
                const QString& origin);
    // Texts built in code: the dictionary key is "manual_" + key.
    void TranslateManual(const QString& key, const QString& defaultText, QString& result,
                         bool& isRTF, const QString& caller);
    // Texts looked up under their key unchanged.
    void TranslateKey(const QString& key, const QString& defaultText, QString& result,
                      bool& isRTF, const QString& origin);
    // A key without default: answers empty text and adds nothing when missing.
    void TranslateResource(const QString& key, QString& result);
    QString TranslateResource(const QString& key);

    // ---- Dictionary fields -------------------------------------------------
    // Name of the text field of a language ("txt" + index); empty when the
    // table has no such field or there is no table.
    QString TextField(int language) const;
    // "ident", "maj", "CreateInfo", "isRTF" for 0..3; empty without a table or
    // for another value.
    QString DictionaryField(int which) const;
    TMemTable* Dictionary() const { return m_dictionary; }

    // ---- Languages ---------------------------------------------------------
    // Entries "code=name" in index order: "fr=Français", "de=Deutsch", ...
    QStringList& Languages() { return m_languages; }
    const QStringList& Languages() const { return m_languages; }
    // The code of an entry; the index in decimal when there is no such entry.
    QString LanguageCode(int index) const;
    // The name of the first entry with the code of entry index; the index in
    // decimal when there is no such entry.
    QString LanguageName(int index) const;
    int Language() const { return m_language; }
    void SetLanguage(int language) { m_language = language; }
    bool Overwrite() const { return m_overwrite; }

    QString KeyFromName(const QString& componentName) const { return ComponentKey(componentName); }

    // ---- Components --------------------------------------------------------
    // Path of the component being translated ("window.component"); it is the
    // origin of the entries created meanwhile.
    const QString& Path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }

    // When set (the default), every table met in a data module or a window is
    // translated; otherwise only tables whose name holds a key.
    bool TranslateEveryDataSet() const { return m_translateEveryDataSet; }
    void SetTranslateEveryDataSet(bool on) { m_translateEveryDataSet = on; }

    // Calls "BeforeTranslate(int)" when the module has it, offers its child
    // objects to the extensions, translates its tables, then calls
    // "AfterTranslate(int)". Failures of a component are
    // swallowed so that the others are still translated.
    void TranslateDataModule(QObject* dataModule);
    // The tables of an object that lists them (TTranslatableTables): each
    // one whose name holds a key, or every one while TranslateEveryDataSet,
    // gets TranslateDataSet with the path ownerName + "." + table name.
    void TranslateTablesOf(QObject* owner, const QString& ownerName);
    // The display label of every field becomes the text of "fld_" + field name.
    void TranslateDataSet(TMemTable& table);
    void TranslateField(TMemTable& table, int field);

    // Calls method(language) on the object when it has an invokable method of
    // that name taking an int; errors are swallowed.
    void CallTranslateHook(QObject* object, const char* method);

    // ---- Extensions --------------------------------------------------------
    // Takes ownership; null is ignored.
    void AddExtension(std::unique_ptr<TTranslaterExtension> extension);
    // Asks the extensions in order; true when one has translated the component.
    bool TranslateByExtension(QObject* component, const QString& key);
    int ExtensionCount() const { return static_cast<int>(m_extensions.size()); }

    // ---- Retranslation of everything open -------------------------------
    // Data modules that TranslateAll reaches (not owned; forgotten when freed).
    void AddDataModule(QObject* dataModule);
    void RemoveDataModule(QObject* dataModule);
    // The window library installs the translation of the open windows here.
    using TFormsTranslator = std::function<void(TTranslater&)>;
    void SetFormsTranslator(TFormsTranslator handler) { m_formsTranslator = std::move(handler); }
    // Every open window, then every data module.
    void TranslateAll();

    // The dictionary editor window is provided by the application shell.
    using TEditorHandler = std::function<void(TTranslater&)>;
    void SetEditorHandler(TEditorHandler handler) { m_editorHandler = std::move(handler); }
    void ShowEditor();

    // ---- Platform texts ----------------------------------------------------
    // Registers the standard dialog and button texts (27 registrations).
    void RegisterResStrings();
    // Looks the text up under "rsc" + name (adding it when missing) and
    // records the key for the resource.
    void RegisterResString(const QString& name, const TResString& resource);
    // The dictionary key registered for a platform text; empty when none.
    QString RegisteredKey(const char* context, const char* source) const;
    int RegisteredCount() const { return static_cast<int>(m_resStrings.size()); }
    // On: the platform's texts (standard buttons, ...) come from the
    // dictionary through an application translator. Needs the application
    // object.
    void SetResourceHook(bool on);
    bool ResourceHook() const { return m_hookOn; }

private:
    struct TRegistered {
        QString key;
        TResString resource;
    };
    class THook;
    struct TDataModules;
    struct TEntryIndex;

    // Row of the entry whose "ident" equals key without regard to case
    // (the first one in table order), -1 when none: through an index of the
    // keys, rebuilt when the table's change stamp moves.
    int FindEntryRow(const TMemTable& table, int identField, const QString& key);
    TEntryIndex& EntryIndex(const TMemTable& table, int identField);

    TMemTable* m_dictionary = nullptr;
    int m_language = 0;
    bool m_overwrite = false;
    bool m_translateEveryDataSet = true;
    bool m_hookOn = false;
    QString m_path;
    QStringList m_languages;
    std::vector<std::unique_ptr<TTranslaterExtension>> m_extensions;
    std::vector<TRegistered> m_resStrings;
    std::unique_ptr<TDataModules> m_dataModules;
    TFormsTranslator m_formsTranslator;
    TEditorHandler m_editorHandler;
    std::unique_ptr<THook> m_hook;
    // Entries a look-up appended, by lower-case key, with the text they got:
    // until someone translates them, each caller keeps its own text.
    QHash<QString, QString> m_appended;
    std::unique_ptr<TEntryIndex> m_entryIndex;
};
