/*
 * Translates program texts through a dictionary table whose rows hold a key (ident), a change date
 * (maj), an origin (CreateInfo), an RTF flag and one txtN text per language. A look-up finds its
 * row through a folded-key index, which is rebuilt whenever the table, the key field or the change
 * stamp differ. It answers with the language text or a key[code] mark, and appends an unknown key
 * with the caller's text as txt0. Each translator sits in a process-wide list from construction to
 * destruction, and the Qt hook asks that list for registered platform texts. TranslateAll walks
 * the registered data modules, setting m_path as the origin of new entries.
 */
#include "uTranslater.h"

#include "uErrors.h"
#include "uMemTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTranslator>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Fields are found by these names. A table without ident makes every look-up answer its default,
// and other missing fields are left out of new rows.
const char* const kIdent = "ident";
const char* const kMaj = "maj";
const char* const kCreateInfo = "CreateInfo";
const char* const kIsRTF = "isRTF";

// Every translator alive, in order of creation.
std::vector<TTranslater*>& Translators()
{
    // Function-local, so the list exists before the first translator is built. The hook and
    // LoadResStringTranslated ask translators in this order.
    static std::vector<TTranslater*> list;
    return list;
}

// Row of the entry whose key equals key without regard to case; -1 when
// none. Every row counts, also those that a filter of the dictionary editor
// hides, so that a key is never added twice.
int FindEntry(const TMemTable& table, int identField, const QString& key)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        const Variant& v = table.value(row, identField);
        // Rows whose key is null or not text never match.
        if (v.type() == Variant::Type::Text && v.textValue().compare(key, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

// The key as QString::compare(..., Qt::CaseInsensitive) sees it: every
// UTF-16 unit case-folded, a low surrogate that follows a high one standing
// for the whole code point. Two texts compare equal without regard to case
// exactly when their folded keys are equal.
std::u32string FoldedKey(QStringView text)
{
    std::u32string folded;
    folded.reserve(static_cast<size_t>(text.size()));
    char32_t last = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        char32_t ucs4 = unit;
        // A high surrogate is first pushed folded on its own. The low unit after it is then
        // replaced by the whole folded code point, so a pair still yields two elements.
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            ucs4 = QChar::surrogateToUcs4(static_cast<char16_t>(last), unit);
        last = unit;
        folded.push_back(QChar::toCaseFolded(ucs4));
    }
    return folded;
}

QString MissingMark(const QString& key, const QString& brackets, const QString& code)
{
    // For example, key "btn", brackets "[]" and code "2" give btn[2]. A one-character bracket text
    // gives only the opening mark, and an empty one runs key and code together.
    const QString open = brackets.size() > 0 ? QString(brackets.at(0)) : QString();
    const QString close = brackets.size() > 1 ? QString(brackets.at(1)) : QString();
    return key + open + code + close;
}

} // namespace

QString ComponentKey(const QString& componentName)
{
    // For example, "Save__cmd_save__1" and "Save__cmd_save" both give "cmd_save", and a name
    // without "__" gives an empty key.
    const QLatin1String sep("__");
    const int start = componentName.indexOf(sep);
    if (start < 0)
        return QString();
    const int from = start + 2;
    const int end = componentName.indexOf(sep, from);
    return end < 0 ? componentName.mid(from) : componentName.mid(from, end - from);
}

// ---------------------------------------------------------------------------
// The application translator through which Qt's own texts reach the dictionary.

class TTranslater::THook : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Reports itself as never empty, although it loads no file and answers only through the
    // translators.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // The dictionary is not shared with other threads.
        if (!context || !sourceText || QThread::currentThread() != thread())
            return QString();
        // An empty answer lets Qt try its other translators and finally keep its source text. Here
        // the first translator that registered the pair answers, even when its dictionary holds no
        // text for it.
        for (TTranslater* tr : Translators()) {
            const QString key = tr->RegisteredKey(context, sourceText);
            if (!key.isEmpty())
                return tr->TranslateResource(key);
        }
        return QString();
    }
};

QString LoadResStringTranslated(const char* context, const char* source)
{
    if (context && source) {
        for (TTranslater* tr : Translators()) {
            const QString key = tr->RegisteredKey(context, source);
            if (!key.isEmpty()) {
                const QString text = tr->TranslateResource(key);
                // An empty translation falls back to the source text, and a null source gives an
                // empty string.
                return text.isEmpty() ? QString::fromUtf8(source) : text;
            }
        }
    }
    return QString::fromUtf8(source ? source : "");
}

// ---------------------------------------------------------------------------

struct TTranslater::TDataModules {
    // QPointer turns a freed module into null, which TranslateAll and RemoveDataModule test for.
    std::vector<QPointer<QObject>> list;
};

// The first row of every folded key of the dictionary, for the table and
// field it was built from at the table's change stamp.
struct TTranslater::TEntryIndex {
    // Names the table and field the map was built for. A different table, field or change stamp
    // makes EntryIndex rebuild it.
    const TMemTable* table = nullptr;
    quint64 stamp = 0;
    int identField = -1;
    std::unordered_map<std::u32string, int> firstRow;
};

TTranslater::TTranslater(TMemTable* dictionary, int language, bool overwrite)
    : m_dictionary(dictionary), m_language(language), m_overwrite(overwrite),
      m_dataModules(std::make_unique<TDataModules>()), m_entryIndex(std::make_unique<TEntryIndex>())
{
    // Registration first appends any missing rsc entries to the dictionary with their source
    // texts; only then does the translator join the list.
    RegisterResStrings();
    Translators().push_back(this);
}

TTranslater::~TTranslater()
{
    auto& list = Translators();
    // Leaving the list before the hook is destroyed keeps later look-ups through the list from
    // reaching this translator.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_hook.reset();   // leaves the application's translators
}

// ---- Look-up ---------------------------------------------------------------

namespace {

bool IsForeignText(TMemTable& table, int row, const QString& key, const QString& text, const QString& brackets)
{
    // A text that already is a missing mark of this key, key then opening bracket through closing
    // bracket, counts as foreign.
    if (brackets.size() == 2 && text.startsWith(key + brackets.at(0), Qt::CaseInsensitive)
        && text.endsWith(brackets.at(1)))
        return true;
    // Then the texts of txt1 upward are compared, stopping at the first number without a field.
    // txt0 is never compared.
    for (int language = 1;; ++language) {
        const int field = table.fieldIndex(QStringLiteral("txt") + QString::number(language));
        if (field < 0)
            return false;
        if (table.asText(row, field) == text)
            return true;
    }
}

} // namespace

TTranslater::TEntryIndex& TTranslater::EntryIndex(const TMemTable& table, int identField)
{
    TEntryIndex& index = *m_entryIndex;
    // The cached index is reused only while table, key field and change stamp all match; otherwise
    // it is built again from every row.
    if (index.table == &table && index.stamp == table.changeStamp() && index.identField == identField)
        return index;
    index.firstRow.clear();
    index.table = &table;
    index.stamp = table.changeStamp();
    index.identField = identField;
    index.firstRow.reserve(static_cast<size_t>(table.rowCount()));
    for (int row = 0; row < table.rowCount(); ++row) {
        const Variant& v = table.value(row, identField);
        // try_emplace keeps the first row of keys that fold alike, which is the same row a linear
        // FindEntry returns.
        if (v.type() == Variant::Type::Text)
            index.firstRow.try_emplace(FoldedKey(v.textValue()), row);   // the first row wins
    }
    return index;
}

int TTranslater::FindEntryRow(const TMemTable& table, int identField, const QString& key)
{
    const TEntryIndex& index = EntryIndex(table, identField);
    const auto it = index.firstRow.find(FoldedKey(key));
    if (it == index.firstRow.end())
        return -1;
    const Variant& v = table.value(it->second, identField);
    // A hash hit is confirmed with the same case-insensitive compare. If that compare disagrees,
    // the linear scan decides.
    if (v.type() == Variant::Type::Text && v.textValue().compare(key, Qt::CaseInsensitive) == 0)
        return it->second;
    return FindEntry(table, identField, key);   // the comparison is the judge
}

void TTranslater::LookupCore(const QString& key, const QString& defaultText, QString& result,
                             const QString& brackets, bool& isRTF, int language,
                             const QString& origin)
{
    // The default stands as the answer on each return below that does not replace it.
    result = defaultText;
    if (!m_dictionary)
        return;
    TMemTable& table = *m_dictionary;
    const int identField = table.fieldIndex(QLatin1String(kIdent));
    if (identField < 0)
        return;

    int row = FindEntryRow(table, identField, key);
    // Overwriting replaces an entry by the text given in the code; without a
    // default there is nothing to replace it with, and the entry stays.
    if (row >= 0 && m_overwrite && !defaultText.isEmpty()) {
        // The entry is then appended anew with the current date, this origin and txt0 only, so its
        // texts in other languages are not kept.
        table.deleteRow(row);
        row = -1;
    }

    if (row >= 0) {
        const int rtfField = table.fieldIndex(QLatin1String(kIsRTF));
        // isRTF is an output for a found entry, and an input, stored in the new row, when the key
        // is appended.
        try {
            isRTF = rtfField >= 0 && table.asBool(row, rtfField);
        } catch (const EHelvora&) {
            isRTF = false;      // a flag that is no Boolean in the file
        }
        const int textField = table.fieldIndex(QStringLiteral("txt") + QString::number(language));
        const QString text = textField >= 0 ? table.asText(row, textField) : QString();
        // For example, key "btn" with an empty text in the asked language gives btn followed by
        // that language's code in brackets.
        result = text.isEmpty() ? MissingMark(key, brackets, LanguageCode(language)) : text;
        // A key that the dictionary lacked holds the first caller's text only:
        // another caller keeps its own text, unless what it shows is a word
        // of another language (a mark of a missing translation or a text of
        // the entry).
        if (language == 0 && !defaultText.isEmpty() && !m_appended.isEmpty()) {
            // m_appended holds, by lower-cased key, the default text this translator appended. For
            // example, caller A appended k with "Save". Caller B asking for k with "Store", while
            // txt0 still reads "Save", gets "Store" unless "Store" is a mark of k or the text of
            // another language.
            const auto appended = m_appended.constFind(key.toLower());
            if (appended != m_appended.cend() && *appended == text
                && !IsForeignText(table, row, key, defaultText, brackets))
                result = defaultText;
        }
        return;
    }

    if (defaultText.isEmpty())
        return;
    // Every field starts Null, and put fills only the fields the table has.
    std::vector<Variant> values(static_cast<size_t>(table.fieldCount()), Variant::Null());
    auto put = [&](const char* name, const Variant& v) {
        const int f = table.fieldIndex(QLatin1String(name));
        if (f >= 0)
            values[static_cast<size_t>(f)] = v;
    };
    put(kIdent, Variant(key));
    // maj records the current time in the table's day count.
    put(kMaj, Variant(TMemTable::DateTimeToDays(QDateTime::currentDateTime())));
    put(kCreateInfo, Variant(origin));
    put(kIsRTF, Variant(isRTF ? 1 : 0));
    put("txt0", Variant(defaultText));
    try {
        // An index that was right before the new last row stays right with it.
        const bool indexed = m_entryIndex->table == &table && m_entryIndex->stamp == table.changeStamp()
                             && m_entryIndex->identField == identField;
        // appendRow changes the stamp, so the index must be checked for currency before the
        // append. The new row is then added to the map and the stamp copied, which spares a
        // rebuild.
        const int added = table.appendRow(values);
        if (indexed) {
            const Variant& v = table.value(added, identField);
            if (v.type() == Variant::Type::Text)
                m_entryIndex->firstRow.try_emplace(FoldedKey(v.textValue()), added);
            m_entryIndex->stamp = table.changeStamp();
        }
        // Recorded only after a successful append, so a refused entry never takes part in the
        // m_appended check.
        m_appended.insert(key.toLower(), defaultText);
    } catch (const EHelvora&) {
        // a dictionary that refuses the entry still answers the look-up
    }
    // For language 0 the answer stays the default just stored as txt0. Other languages have no
    // text yet and show the mark.
    if (language != 0)
        result = MissingMark(key, brackets, LanguageCode(language));
}

void TTranslater::Lookup(const QString& key, const QString& defaultText, QString& result,
                         bool& isRTF, const QString& origin)
{
    // Plain look-ups mark missing texts with square brackets and use the translator's current
    // language.
    LookupCore(key, defaultText, result, QStringLiteral("[]"), isRTF, m_language, origin);
}

void TTranslater::TranslateManual(const QString& key, const QString& defaultText, QString& result,
                                  bool& isRTF, const QString& caller)
{
    // An empty key answers empty and leaves the dictionary untouched.
    if (key.isEmpty()) {
        result.clear();
        return;
    }
    // Manual keys carry the manual_ prefix, and their new entries record the caller as origin.
    Lookup(QStringLiteral("manual_") + key, defaultText, result, isRTF,
           QStringLiteral("Manual call from ") + caller);
}

void TTranslater::TranslateKey(const QString& key, const QString& defaultText, QString& result,
                               bool& isRTF, const QString& origin)
{
    if (key.isEmpty()) {
        result.clear();
        return;
    }
    Lookup(key, defaultText, result, isRTF, origin);
}

void TTranslater::TranslateResource(const QString& key, QString& result)
{
    if (key.isEmpty()) {
        result.clear();
        return;
    }
    bool isRTF = false;
    // With no default, an unknown key is not appended and the answer is empty. A known key with no
    // text in the language gives the mark.
    Lookup(key, QString(), result, isRTF, QString());
}

QString TTranslater::TranslateResource(const QString& key)
{
    QString result;
    TranslateResource(key, result);
    return result;
}

// ---- Dictionary fields -------------------------------------------------------

QString TTranslater::TextField(int language) const
{
    if (!m_dictionary)
        return QString();
    const int f = m_dictionary->fieldIndex(QStringLiteral("txt") + QString::number(language));
    // Gives the name as the field definition spells it, or empty without a dictionary or such a
    // field.
    return f < 0 ? QString() : m_dictionary->fieldDef(f).name;
}

QString TTranslater::DictionaryField(int which) const
{
    // which 0 to 3 selects ident, maj, CreateInfo and isRTF. Any other value, or no dictionary,
    // gives empty.
    static const char* const names[] = {kIdent, kMaj, kCreateInfo, kIsRTF};
    if (!m_dictionary || which < 0 || which > 3)
        return QString();
    const int f = m_dictionary->fieldIndex(QLatin1String(names[which]));
    return f < 0 ? QString() : m_dictionary->fieldDef(f).name;
}

// ---- Languages ---------------------------------------------------------------

QString TTranslater::LanguageCode(int index) const
{
    // Entries read code=name, and an entry without '=' is its own code. An index outside the list
    // gives its number as text, so 5 gives "5".
    if (index < 0 || index >= m_languages.size())
        return QString::number(index);
    const QString& entry = m_languages.at(index);
    const int eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? entry : entry.left(eq);
}

QString TTranslater::LanguageName(int index) const
{
    if (index < 0 || index >= m_languages.size())
        return QString::number(index);
    const QString code = LanguageCode(index);
    // The name comes from the first entry spelling the same code with '='. An entry without '='
    // has a name only if another entry spells its code that way.
    for (const QString& entry : m_languages) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq >= 0 && entry.left(eq) == code)
            return entry.mid(eq + 1);
    }
    return QString();
}

// ---- Components --------------------------------------------------------------

void TTranslater::CallTranslateHook(QObject* object, const char* method)
{
    if (!object || !method)
        return;
    // The object must declare an invokable method of that name taking one int, such as
    // BeforeTranslate(int). Without one nothing is called; with one it receives the current
    // language.
    const QByteArray signature = QByteArray(method) + "(int)";
    if (object->metaObject()->indexOfMethod(signature.constData()) < 0)
        return;
    try {
        // Exceptions thrown by the hook are swallowed and translation carries on.
        QMetaObject::invokeMethod(object, method, Qt::DirectConnection, Q_ARG(int, m_language));
    } catch (...) {
    }
}

void TTranslater::TranslateDataModule(QObject* dataModule)
{
    if (!dataModule)
        return;
    // Order: BeforeTranslate, every child component at any depth, the module's tables, then
    // AfterTranslate with m_path cleared.
    CallTranslateHook(dataModule, "BeforeTranslate");
    if (m_dictionary) {
        const QString name = dataModule->objectName();
        const QList<QObject*> components = dataModule->findChildren<QObject*>();
        for (QObject* component : components) {
            // m_path reads module.component while that component runs, and extensions write it as
            // the origin of entries they add.
            m_path = name + QLatin1Char('.') + component->objectName();
            try {
                // A component whose name has no "__" part is still offered, with an empty key. A
                // failure skips only that component.
                TranslateByExtension(component, ComponentKey(component->objectName()));
            } catch (...) {
            }
        }
        TranslateTablesOf(dataModule, name);
    }
    m_path.clear();
    CallTranslateHook(dataModule, "AfterTranslate");
}

void TTranslater::TranslateTablesOf(QObject* owner, const QString& ownerName)
{
    // Tables are translated only for modules that implement TTranslatableTables.
    auto* holder = dynamic_cast<TTranslatableTables*>(owner);
    if (!holder || !m_dictionary)
        return;
    for (TMemTable* table : holder->TablesToTranslate()) {
        if (!table)
            continue;
        // A table whose name has no "__" key is skipped unless m_translateEveryDataSet is set.
        if (ComponentKey(table->name()).isEmpty() && !m_translateEveryDataSet)
            continue;
        m_path = ownerName + QLatin1Char('.') + table->name();
        try {
            TranslateDataSet(*table);
        } catch (...) {
        }
    }
}

void TTranslater::TranslateDataSet(TMemTable& table)
{
    for (int f = 0; f < table.fieldCount(); ++f)
        TranslateField(table, f);
}

void TTranslater::TranslateField(TMemTable& table, int field)
{
    const TFieldDef& def = table.fieldDef(field);
    QString label;
    bool isRTF = false;
    // Labels live under fld_ plus the field name, with the current label as default, so an unknown
    // field is appended to the dictionary with that label.
    Lookup(QStringLiteral("fld_") + def.name, def.displayLabel, label, isRTF, m_path);
    // The label is set only when the look-up changed it.
    if (label != def.displayLabel)
        table.setDisplayLabel(field, label);
}

// ---- Extensions --------------------------------------------------------------

void TTranslater::AddExtension(std::unique_ptr<TTranslaterExtension> extension)
{
    // A null extension is ignored. Extensions are asked in the order they were added.
    if (extension)
        m_extensions.push_back(std::move(extension));
}

bool TTranslater::TranslateByExtension(QObject* component, const QString& key)
{
    // The first extension that handles the component ends the search; if none does, the result is
    // false.
    for (const auto& ext : m_extensions)
        if (ext->HandlesComponent(component, key))
            return true;
    return false;
}

// ---- Retranslation -----------------------------------------------------------

void TTranslater::AddDataModule(QObject* dataModule)
{
    if (!dataModule)
        return;
    // A module already listed is not added again.
    for (const auto& p : m_dataModules->list)
        if (p == dataModule)
            return;
    m_dataModules->list.emplace_back(dataModule);
}

void TTranslater::RemoveDataModule(QObject* dataModule)
{
    auto& list = m_dataModules->list;
    // Also drops every listed module that has been freed meanwhile.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const QPointer<QObject>& p) { return p.isNull() || p == dataModule; }),
               list.end());
}

void TTranslater::TranslateAll()
{
    // Forms come first, through the handler set from outside, then the data modules.
    if (m_formsTranslator)
        m_formsTranslator(*this);
    // A module may be freed while another one is translated.
    const std::vector<QPointer<QObject>> modules = m_dataModules->list;
    for (const auto& module : modules)
        if (module)
            TranslateDataModule(module.data());
}

void TTranslater::ShowEditor()
{
    // Without an editor handler nothing happens.
    if (m_editorHandler)
        m_editorHandler(*this);
}

// ---- Platform texts ----------------------------------------------------------

void TTranslater::RegisterResStrings()
{
    // Qt asks for the captions of its standard buttons under "QPlatformTheme";
    // the titles and texts that only the program's message dialogs use stand
    // under "MsgDlg".
    static const struct {
        const char* name;
        TResString resource;
    } texts[] = {
        // message dialogs
        {"OK", {"QPlatformTheme", "OK"}},
        {"Cancel", {"QPlatformTheme", "Cancel"}},
        {"Yes", {"QPlatformTheme", "&Yes"}},
        {"Warning", {"MsgDlg", "Warning"}},
        {"Error", {"MsgDlg", "Error"}},
        {"Information", {"MsgDlg", "Information"}},
        {"Confirm", {"MsgDlg", "Confirm"}},
        {"No", {"QPlatformTheme", "&No"}},
        {"Help", {"QPlatformTheme", "Help"}},
        {"Nohelpavailable", {"MsgDlg", "No help available"}},
        {"HelpHelp", {"MsgDlg", "Help"}},
        {"Abort", {"QPlatformTheme", "Abort"}},
        {"Retry", {"QPlatformTheme", "Retry"}},
        {"All", {"MsgDlg", "&All"}},
        {"NoToAll", {"QPlatformTheme", "N&o to All"}},
        {"YesToAll", {"QPlatformTheme", "Yes to &All"}},
        // standard buttons
        {"OK", {"QPlatformTheme", "OK"}},
        {"Cancel", {"QPlatformTheme", "Cancel"}},
        {"No", {"QPlatformTheme", "&No"}},
        {"Yes", {"QPlatformTheme", "&Yes"}},
        {"Help", {"QPlatformTheme", "Help"}},
        {"Ignore", {"QPlatformTheme", "Ignore"}},
        {"Abort", {"QPlatformTheme", "Abort"}},
        {"Retry", {"QPlatformTheme", "Retry"}},
        {"All", {"MsgDlg", "&All"}},
        {"Close", {"QPlatformTheme", "Close"}},
        {"Open", {"QPlatformTheme", "Open"}},
    };
    // Each text is keyed rsc plus its name. A pair listed twice is registered twice, and
    // RegisteredKey answers with the first.
    for (const auto& t : texts)
        RegisterResString(QString::fromLatin1(t.name), t.resource);
}

void TTranslater::RegisterResString(const QString& name, const TResString& resource)
{
    const QString key = QStringLiteral("rsc") + name;
    QString text;
    bool isRTF = false;
    // Called for its side effect: a missing rsc entry is appended with the Qt source text,
    // mnemonic '&' included, as txt0. The result is discarded.
    TranslateKey(key, QString::fromUtf8(resource.source ? resource.source : ""), text, isRTF, QString());
    m_resStrings.push_back({key, resource});
}

QString TTranslater::RegisteredKey(const char* context, const char* source) const
{
    // Exact, case-sensitive compare of context and source, where the first registration wins.
    for (const TRegistered& r : m_resStrings)
        if (r.resource.context && r.resource.source && std::strcmp(r.resource.context, context) == 0
            && std::strcmp(r.resource.source, source) == 0)
            return r.key;
    return QString();
}

void TTranslater::SetResourceHook(bool on)
{
    // Setting the current state again does nothing, so the hook is never installed twice.
    if (on == m_hookOn)
        return;
    m_hookOn = on;
    if (on) {
        m_hook = std::make_unique<THook>();
        // From here on Qt's translate calls reach THook.
        QCoreApplication::installTranslator(m_hook.get());
    } else {
        // Destroying the hook also removes it from the application's translators.
        m_hook.reset();
    }
}

// ---------------------------------------------------------------------------

TTranslaterExtension::TTranslaterExtension(TTranslater* translator, const QString& prefix)
    : m_translator(translator), m_prefix(prefix)
{
}

TTranslaterExtension::~TTranslaterExtension() = default;

void TTranslaterExtension::Translate(const QString& key, const QString& defaultText,
                                     QString& result, bool& isRTF, const QString& info)
{
    // An extension without a translator answers with its default.
    if (!m_translator) {
        result = defaultText;
        return;
    }
    // The key gets the extension's prefix and missing texts get its own brackets. New entries get
    // an origin of class name, current path and info.
    m_translator->LookupCore(m_prefix + key, defaultText, result, m_brackets, isRTF,
                             m_translator->Language(),
                             ClassName() + QLatin1String(" : ") + m_translator->Path()
                                 + QLatin1Char(' ') + info);
}

QString TTranslaterExtension::KeyFromName(const QString& name) const
{
    return ComponentKey(name);
}

bool TTranslaterExtension::HandlesComponent(QObject* component, const QString& key)
{
    Q_UNUSED(component);
    Q_UNUSED(key);
    // The base claims no component, so TranslateByExtension moves on to the next extension.
    return false;
}

QString TTranslaterExtension::ClassName() const
{
    // This name starts the origin that Translate writes for new entries.
    return QStringLiteral("TTranslaterExtension");
}
