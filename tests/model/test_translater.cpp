/*
 * Tests the dictionary-driven translator against an in-memory table laid out like the dictionary
 * file. It covers key look-ups per language, the entries added for keys met with a French text,
 * the case-insensitive key index and how it keeps up with edits of the table, extensions with
 * their own prefix and markers, data modules, and the platform's own texts. Each test builds a
 * fresh Dico and a TTranslater holding a pointer to its table. AddLanguages fills the language
 * list; the index into that list is what SetLanguage takes and what picks the txtN field answered.
 */
#include "uTranslater.h"
#include "uMemTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// A small dictionary with the fields of "dico.kbm".
struct Dico {
    TMemTable table{QStringLiteral("taDico")};

    // Fields are added in the order the row vectors of add() rely on: ident, maj, CreateInfo,
    // isRTF, then txt0 to txt3, one text field per language index 0 to 3.
    Dico()
    {
        table.addField("ident", TFieldType::String, 50, true);
        table.addField("maj", TFieldType::DateTime);
        table.addField("CreateInfo", TFieldType::String, 255);
        table.addField("isRTF", TFieldType::Boolean);
        for (int i = 0; i < 4; ++i)
            table.addField(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
        // manual_Element serves TranslateManual's prefix, El_Cons lacks the English text (index 2)
        // so a marked key can show, Percent checks that place markers pass through untouched, and
        // RichText is the only row with isRTF set.
        add("manual_Element", {QString::fromUtf8("Élément"), "Element", "Element", ""});
        add("El_Cons", {"Consommation", "Verbrauch", "", "Consumo"});
        add("Percent", {"100 % de %1 %s", "100 % von %1 %s", "", ""});
        add("RichText", {"{\\rtf1 a}", "{\\rtf1 b}", "", ""}, true);
    }
    // Appends one row with maj null and CreateInfo "test"; texts must hold at least four entries,
    // since indices 0 to 3 are read without a check.
    void add(const QString& key, const QStringList& texts, bool rtf = false)
    {
        table.appendRow({Variant(key), Variant::Null(), Variant(QStringLiteral("test")),
                         Variant(rtf ? 1 : 0), Variant(texts[0]), Variant(texts[1]),
                         Variant(texts[2]), Variant(texts[3])});
    }
    // Row of the first case-insensitive match, below zero when the key is absent, which the
    // ASSERT_GE checks rely on.
    int find(const QString& key) const
    {
        return table.locate("ident", Variant(key), TMemTable::CaseInsensitive);
    }
    // Counts every row whose key matches ignoring case, where find stops at the first; used to
    // prove a look-up added no duplicate.
    int count(const QString& key) const
    {
        return static_cast<int>(table.rowsWhere([&](const TMemTable& t, int r) {
            return t.asText(r, "ident").compare(key, Qt::CaseInsensitive) == 0;
        }).size());
    }
};

// Each entry is "code=name"; the order gives the language indices fr 0, de 1, en 2, it 3.
void AddLanguages(TTranslater& tr)
{
    tr.Languages() << QString::fromUtf8("fr=Français") << "de=Deutsch" << "en=English" << "it=Italian";
}

// Sets the language on every call, so one translator serves several languages in a test; the isRTF
// output is dropped and "origin" becomes the CreateInfo of any row the look-up adds.
QString Look(TTranslater& tr, const QString& key, const QString& def, int language)
{
    tr.SetLanguage(language);
    QString result;
    bool isRTF = false;
    tr.Lookup(key, def, result, isRTF, QStringLiteral("origin"));
    return result;
}

} // namespace

// The key is the text between the first double underscore and the next one: "me__FileOpen__2"
// gives "FileOpen", "co____x" gives nothing because nothing lies between the two pairs, and
// "la_Single_" gives nothing since single underscores do not count.
TEST(Translater, ComponentKey)
{
    const struct { const char* name; const char* key; } cases[] = {
        {"la__El_Cons", "El_Cons"},
        {"me__FileOpen__2", "FileOpen"},
        {"Label1", ""},
        {"__Key", "Key"},
        {"co____x", ""},
        {"la_Single_", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComponentKey(QString::fromLatin1(c.name)), QString::fromLatin1(c.key)) << c.name;
}

// Each case gets its own Dico and translator, so a row added by one case cannot be found by
// another.
TEST(Translater, LookupCases)
{
    const struct {
        const char* key;
        const char* def;
        int language;
        QString expected;
        bool present;        // the key is in the dictionary afterwards
    } cases[] = {
        // found without regard to case
        {"MANUAL_ELEMENT", "x", 1, "Element", true},
        {"manual_element", "x", 0, QString::fromUtf8("Élément"), true},
        // found, empty text in that language: the key marked with the code
        {"El_Cons", "Consommation", 2, "El_Cons[en]", true},
        {"manual_Element", "x", 3, "manual_Element[it]", true},
        // a text with percent signs and place markers comes back as it is
        {"Percent", "", 1, "100 % von %1 %s", true},
        // missing, with a French default
        {"New_fr", "Nouveau", 0, "Nouveau", true},
        {"New_de", "Nouveau", 1, "New_de[de]", true},
        // missing, without default: empty and nothing added
        {"Nothing", "", 0, "", false},
        {"Nothing", "", 2, "", false},
    };
    for (const auto& c : cases) {
        Dico d;
        // Built with language 0 and overwrite off; Look switches the language per case.
        TTranslater tr(&d.table, 0, false);
        AddLanguages(tr);
        // A marked key takes its code from the language list: El_Cons has an empty txt2, so
        // language 2 answers "El_Cons" plus "[en]".
        EXPECT_EQ(Look(tr, c.key, c.def, c.language), c.expected) << c.key << " " << c.language;
        // A missing key with a French default is added whatever the current language; one without
        // a default is not.
        EXPECT_EQ(d.count(c.key), c.present ? 1 : 0) << c.key;
    }
}

// The key index answers what a scan of the table with the case-insensitive
// comparison answers: the first row whose key compares equal, also for
// letters whose case folding is not a plain lower-casing.
TEST(Translater, KeyIndexFindsTheFirstRowThatComparesEqual)
{
    // The keys pair letters whose upper, lower and folded forms differ, and include lone
    // surrogates, so an index built on plain lower-casing would answer some probes wrongly.
    const QStringList keys = {
        u"Stra\u00DFe"_qs, u"STRASSE"_qs, u"strasse"_qs, u"\u212Aelvin"_qs /* Kelvin sign */, u"kelvin"_qs,
        u"\u017Fun"_qs /* long s */, u"Sun"_qs, u"\u0130stanbul"_qs, u"istanbul"_qs, u"\u0131stanbul"_qs,
        u"\u03A3\u03BF\u03C6\u03CC\u03C2"_qs, u"\u03C3\u03BF\u03C6\u03CC\u03C3"_qs, u"\u01C5x"_qs,
        u"\u01C4x"_qs, u"\u13A0\u13A1"_qs /* Cherokee */, u"\uAB70\uAB71"_qs, u"\U00010400a"_qs /* Deseret */,
        u"\U00010428A"_qs, QString(QChar(0xD801)) + u'x' /* lone surrogates */, QString(QChar(0xDC00)), u"Month1"_qs, u"MONTH1"_qs,
        u"\u00C9l\u00E9ment"_qs, u"\u00E9L\u00C9MENT"_qs,
    };
    // Each key is probed in its own spelling and in upper, lower and folded forms; the extra
    // probes are a near miss of "Month1", two spellings of the sharp s, and the empty string.
    QStringList probes = keys;
    for (const QString& k : keys)
        probes << k.toUpper() << k.toLower() << k.toCaseFolded();
    probes << u"month10"_qs << u"Stra\u1E9Ee"_qs /* capital sharp s */ << u"STRA\u00DFE"_qs << QString();

    Dico d;
    // The sample rows are dropped so only these keys remain; row i holds "row i" in txt0, so the
    // answer names the row that matched.
    d.table.clearRows();
    for (int i = 0; i < keys.size(); ++i)
        d.add(keys[i], {QStringLiteral("row %1").arg(i), "", "", ""});
    TTranslater tr(&d.table, 0, false);
    AddLanguages(tr);
    const int rows = d.table.rowCount();
    for (const QString& probe : probes) {
        QString expected;   // a key not in the dictionary, without default: empty
        // The expected answer comes from a scan in row order that stops at the first row comparing
        // equal, the rule the index must reproduce; a miss with an empty default answers empty.
        for (int i = 0; i < keys.size() && expected.isEmpty(); ++i)
            if (keys[i].compare(probe, Qt::CaseInsensitive) == 0)
                expected = QStringLiteral("row %1").arg(i);
        // The probe is printed as hex of its UTF-8 so surrogates and invisible letters stay
        // readable in a failure.
        EXPECT_EQ(Look(tr, probe, QString(), 0), expected) << qPrintable(probe.toUtf8().toHex());
    }
    // Every probe has an empty default, so no miss may add a row.
    EXPECT_EQ(d.table.rowCount(), rows);   // nothing added

    // Every character of the basic plane folds into the class of letters that
    // compare equal to it.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        // Surrogate code units are skipped; they are no characters on their own.
        if (QChar::isSurrogate(c))
            continue;
        const QString one = QString(QChar(static_cast<char16_t>(c)));
        const char32_t f = QChar::toCaseFolded(c);
        // Folding may give a character beyond the basic plane, which needs two UTF-16 units, so
        // that case is built with fromUcs4.
        const QString folded = f <= 0xFFFF ? QString(QChar(static_cast<char16_t>(f)))
                                           : QString::fromUcs4(std::u32string(1, f).data(), 1);
        // ASSERT stops at the first character that breaks the rule and prints its code point as a
        // number.
        ASSERT_EQ(one.compare(folded, Qt::CaseInsensitive), 0) << static_cast<unsigned>(c);
    }
}

// The index follows every change of the dictionary: rows added (also before
// a row that answered), edited, deleted, sorted, read again, a table put in
// its place; the language only chooses the text.
TEST(Translater, KeyIndexFollowsTheDictionary)
{
    Dico d;
    TTranslater tr(&d.table, 0, false);
    AddLanguages(tr);
    // Languages 0 and 1 answer from the same row: the index finds the row, the language only picks
    // the field.
    EXPECT_EQ(Look(tr, "el_cons", "", 0), "Consommation");
    EXPECT_EQ(Look(tr, "EL_CONS", "", 1), "Verbrauch");

    // Five values: key, maj, CreateInfo, isRTF and txt0, put at row 0 ahead of the row that
    // answered so far.
    d.table.insertRow(0, {Variant(QStringLiteral("El_CONS")), Variant::Null(), Variant::Null(),
                          Variant(0), Variant(QStringLiteral("Avant"))});
    EXPECT_EQ(Look(tr, "el_cons", "", 0), "Avant");           // the first row wins
    // With the inserted row gone, the original row answers again.
    d.table.deleteRow(0);
    EXPECT_EQ(Look(tr, "el_cons", "", 0), "Consommation");

    const int row = d.find("El_Cons");
    // After the key is renamed the old key misses and, with an empty default, nothing is added;
    // the new key answers at once.
    d.table.setText(row, "ident", QStringLiteral("Renamed"));
    EXPECT_EQ(Look(tr, "el_cons", "", 0), "");
    EXPECT_EQ(Look(tr, "RENAMED", "", 0), "Consommation");
    // An edited text field is answered on the next look-up.
    d.table.setText(row, "txt0", QStringLiteral("Autre texte"));
    EXPECT_EQ(Look(tr, "renamed", "", 0), "Autre texte");

    // Two rows now match "renamed" ignoring case; after the sort the one that comes first answers.
    d.add("renamed", {"Second", "", "", ""});
    d.table.sortOn(QStringLiteral("txt0"), true);            // "Second" before "Autre texte"
    EXPECT_EQ(Look(tr, "Renamed", "", 0), "Second");

    // A key the look-up adds is found at once, in any case.
    EXPECT_EQ(Look(tr, "Added_Key", QStringLiteral("Ajout"), 0), "Ajout");
    // Found but without German text: the key is marked in the caller's spelling.
    EXPECT_EQ(Look(tr, "ADDED_KEY", "", 1), "ADDED_KEY[de]");
    EXPECT_EQ(d.count("added_key"), 1);

    // The snapshot holds the renamed row and the added key, taken before the table is replaced.
    const QByteArray saved = d.table.toStream();
    Dico other;
    // The translator keeps its pointer to d.table, so the copied content must be seen: the added
    // key misses and El_Cons answers again.
    d.table = other.table;                                     // another dictionary in its place
    EXPECT_EQ(Look(tr, "added_key", "", 0), "");
    EXPECT_EQ(Look(tr, "el_cons", "", 1), "Verbrauch");
    // Reading the snapshot back restores Added_Key and the rename, so el_cons misses again.
    d.table.fromStream(saved, QStringLiteral("saved"));
    EXPECT_EQ(Look(tr, "added_key", "", 0), "Ajout");
    EXPECT_EQ(Look(tr, "el_cons", "", 0), "");
    // With no rows every key misses.
    d.table.clearRows();
    EXPECT_EQ(Look(tr, "added_key", "", 0), "");
}

TEST(Translater, NewEntryHoldsFrenchTextAndOrigin)
{
    Dico d;
    // Language 1, so the added entry answers its key marked with "de".
    TTranslater tr(&d.table, 1, false);
    AddLanguages(tr);
    // The lower bound is a second early so that a stamp taken within the same second still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QString result;
    // isRTF goes in as true; the added row stores that flag, as checked below.
    bool isRTF = true;
    tr.TranslateKey("Cat_items_2", QString::fromUtf8("Écoles"), result, isRTF, "fmZone.co__Cat.items[2]");
    EXPECT_EQ(result, "Cat_items_2[de]");
    const int row = d.find("Cat_items_2");
    ASSERT_GE(row, 0);
    // The French default becomes txt0 while the other languages stay null, not empty strings.
    EXPECT_EQ(d.table.asText(row, "txt0"), QString::fromUtf8("Écoles"));
    EXPECT_TRUE(d.table.isNull(row, "txt1"));
    EXPECT_EQ(d.table.asText(row, "CreateInfo"), "fmZone.co__Cat.items[2]");
    EXPECT_TRUE(d.table.asBool(row, "isRTF"));
    EXPECT_GE(d.table.asDateTime(row, "maj"), before);

    // Met again: found, not added a second time; a French user sees the text,
    // and a caller with another text keeps its own until the entry is
    // translated.
    EXPECT_EQ(Look(tr, "CAT_ITEMS_2", QString::fromUtf8("Écoles"), 1), "CAT_ITEMS_2[de]");
    // For a French user: a default equal to the entry answers the entry, a different default
    // answers itself, and an empty default answers the entry.
    EXPECT_EQ(Look(tr, "Cat_items_2", QString::fromUtf8("Écoles"), 0), QString::fromUtf8("Écoles"));
    EXPECT_EQ(Look(tr, "Cat_items_2", "other", 0), "other");
    EXPECT_EQ(Look(tr, "Cat_items_2", "", 0), QString::fromUtf8("Écoles"));
    // All look-ups found the row added above; none added another.
    EXPECT_EQ(d.count("Cat_items_2"), 1);
    // Once txt0 differs from the text the entry was added with, the entry answers even against the
    // caller's default.
    d.table.setText(row, "txt0", "Instituts");
    EXPECT_EQ(Look(tr, "Cat_items_2", "other", 0), "Instituts");
}

TEST(Translater, RichTextFlagComesFromTheEntry)
{
    Dico d;
    // No language list is set; found texts need no code.
    TTranslater tr(&d.table, 1, false);
    QString result;
    bool isRTF = false;
    // isRTF is an output taken from the entry: true for RichText, then false for El_Cons although
    // it came in true.
    tr.Lookup("RichText", "", result, isRTF, "");
    EXPECT_TRUE(isRTF);
    EXPECT_EQ(result, "{\\rtf1 b}");
    tr.Lookup("El_Cons", "", result, isRTF, "");
    EXPECT_FALSE(isRTF);
}

TEST(Translater, ManualKeyAndResource)
{
    Dico d;
    TTranslater tr(&d.table, 1, false);
    AddLanguages(tr);
    // result starts as "stale" so each check shows the call wrote it, including with an empty key.
    QString result = "stale";
    bool isRTF = false;
    // The "manual_" prefix is put before the key, so "Element" finds manual_Element.
    tr.TranslateManual("Element", "x", result, isRTF, "uElement");
    EXPECT_EQ(result, "Element");

    // A missing manual key is added with CreateInfo "Manual call from " plus the origin.
    tr.TranslateManual("staErrNoZone", QString::fromUtf8("Pas de zone"), result, isRTF, "uElement");
    EXPECT_EQ(result, "manual_staErrNoZone[de]");
    const int row = d.find("manual_staErrNoZone");
    ASSERT_GE(row, 0);
    EXPECT_EQ(d.table.asText(row, "CreateInfo"), "Manual call from uElement");

    const int rows = d.table.rowCount();
    result = "stale";
    // An empty key clears the result and adds no row although a default is given, for both calls.
    tr.TranslateManual("", "Texte", result, isRTF, "x");
    EXPECT_TRUE(result.isEmpty());
    result = "stale";
    tr.TranslateKey("", "Texte", result, isRTF, "x");
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(d.table.rowCount(), rows);

    // Answers in the current language with no default: found gives the text, missing gives empty
    // and adds nothing.
    EXPECT_EQ(tr.TranslateResource("El_Cons"), "Verbrauch");
    EXPECT_EQ(tr.TranslateResource("fld_Mu_Min"), "");
    EXPECT_EQ(d.table.rowCount(), rows);
}

TEST(Translater, Languages)
{
    // The language list needs no dictionary.
    TTranslater tr(nullptr, 0, false);
    AddLanguages(tr);
    EXPECT_EQ(tr.LanguageCode(0), "fr");
    EXPECT_EQ(tr.LanguageCode(1), "de");
    EXPECT_EQ(tr.LanguageName(1), "Deutsch");
    EXPECT_EQ(tr.LanguageName(0), QString::fromUtf8("Français"));
    // An index past the list or negative answers the index as decimal text, for code and name
    // alike.
    EXPECT_EQ(tr.LanguageCode(4), "4");
    EXPECT_EQ(tr.LanguageName(4), "4");
    EXPECT_EQ(tr.LanguageCode(-1), "-1");
}

TEST(Translater, DictionaryFields)
{
    Dico d;
    TTranslater tr(&d.table, 0, false);
    // txtN while the table has it; index 4 is past txt3 and gives empty.
    EXPECT_EQ(tr.TextField(2), "txt2");
    EXPECT_EQ(tr.TextField(4), "");
    EXPECT_EQ(tr.DictionaryField(TTranslater::dfIdent), "ident");
    EXPECT_EQ(tr.DictionaryField(TTranslater::dfIsRTF), "isRTF");
    // Index 4 is past the enum's fields and gives empty; without a table every name is empty.
    EXPECT_EQ(tr.DictionaryField(4), "");
    TTranslater none(nullptr, 0, false);
    EXPECT_EQ(none.DictionaryField(0), "");
    EXPECT_EQ(none.TextField(0), "");
}

TEST(Translater, UnusualDictionaries)
{
    // Without a dictionary every look-up answers its default.
    TTranslater none(nullptr, 2, false);
    // Without a table the default is answered even for a language with no list entry.
    EXPECT_EQ(Look(none, "El_Cons", "Consommation", 2), "Consommation");

    // A language without a text field answers the marked key, without error.
    Dico d;
    TTranslater tr(&d.table, 0, false);
    AddLanguages(tr);
    // Language 5 has no list entry and no txt5, so the mark holds the number, as LanguageCode
    // does.
    EXPECT_EQ(Look(tr, "El_Cons", "Consommation", 5), "El_Cons[5]");

    // An entry hidden by a filter (the dictionary editor's) is not added twice.
    d.table.setFilter([](const TMemTable& t, int r) { return t.asText(r, "ident") != "El_Cons"; });
    EXPECT_EQ(Look(tr, "El_Cons", "Consommation", 1), "Verbrauch");
    EXPECT_EQ(d.count("El_Cons"), 1);
}

TEST(Translater, OverwriteReplacesEntriesThatHaveADefault)
{
    Dico d;
    // The third argument turns on replacing entries.
    TTranslater tr(&d.table, 1, true);
    AddLanguages(tr);
    // The code's French text replaces the entry; the new entry is untranslated.
    EXPECT_EQ(Look(tr, "El_Cons", "Consommation totale", 1), "El_Cons[de]");
    ASSERT_EQ(d.count("El_Cons"), 1);
    const int row = d.find("El_Cons");
    EXPECT_EQ(d.table.asText(row, "txt0"), "Consommation totale");
    // Without a default there is nothing to replace it with: the entry stays.
    EXPECT_EQ(Look(tr, "manual_Element", "", 2), "Element");
    EXPECT_EQ(d.count("manual_Element"), 1);
}

namespace {

// Two quote characters wrap the language code of marked keys instead of brackets; HandlesComponent
// logs name, key and current path of each component offered and claims only rp__Taken.
class QuoteExtension : public TTranslaterExtension {
public:
    QuoteExtension(TTranslater* tr, const QString& prefix) : TTranslaterExtension(tr, prefix)
    {
        m_brackets = QStringLiteral("\"\"");
    }
    bool HandlesComponent(QObject* component, const QString& key) override
    {
        // The path is read during the call to show where the translator stands while walking the
        // module.
        seen << component->objectName() + "|" + key + "|" + m_translator->Path();
        return component->objectName() == "rp__Taken";
    }
    QString ClassName() const override { return "QuoteExtension"; }
    QStringList seen;
};

// Offers two tables, only one named with a key (ta__Layers), and two children for extensions; the
// Q_INVOKABLE hooks log the language the translator passes before and after its work.
class DataModule : public QObject, public TTranslatableTables {
    Q_OBJECT
public:
    DataModule()
    {
        setObjectName("dmReport");
        for (TMemTable* t : {&keyed, &plain}) {
            t->addField("Thickness", TFieldType::Float);
            t->addField("matName", TFieldType::String, 100);
        }
        keyed.setName("ta__Layers");
        plain.setName("taPlain");
        (new QObject(this))->setObjectName("rp__Taken");
        (new QObject(this))->setObjectName("rpOther");
    }
    // Tables are returned by pointer, so the module must outlive the translation.
    std::vector<TMemTable*> TablesToTranslate() override { return {&keyed, &plain}; }
    Q_INVOKABLE void BeforeTranslate(int language) { calls << QStringLiteral("before %1").arg(language); }
    Q_INVOKABLE void AfterTranslate(int language) { calls << QStringLiteral("after %1").arg(language); }

    TMemTable keyed, plain;
    QStringList calls;
};

} // namespace

TEST(Translater, ExtensionLooksUpWithPrefixAndBrackets)
{
    Dico d;
    d.add("RPT_Title", {"Titre", "Titel", "", ""});
    // Language 2: RPT_Title has no English text, so its key is marked.
    TTranslater tr(&d.table, 2, false);
    AddLanguages(tr);
    QuoteExtension ext(&tr, "RPT_");
    // The path set here goes into CreateInfo of rows the extension adds, as "ClassName : path
    // origin".
    tr.SetPath("dmReport.frReport");
    QString result;
    bool isRTF = false;
    ext.Translate("Title", "Titre", result, isRTF, "memo");
    EXPECT_EQ(result, "RPT_Title\"en\"");
    ext.Translate("Sum", "Somme", result, isRTF, "memo");
    EXPECT_EQ(result, "RPT_Sum\"en\"");
    const int row = d.find("RPT_Sum");
    ASSERT_GE(row, 0);
    EXPECT_EQ(d.table.asText(row, "CreateInfo"), "QuoteExtension : dmReport.frReport memo");
    // Same rule as ComponentKey.
    EXPECT_EQ(ext.KeyFromName("mm__Total"), "Total");

    // Without a translator the default comes back unchanged.
    QuoteExtension alone(nullptr, "RPT_");
    alone.Translate("Title", "Titre", result, isRTF, "");
    EXPECT_EQ(result, "Titre");
}

TEST(Translater, DataModuleTablesAndExtensions)
{
    Dico d;
    d.add("fld_Thickness", {"Epaisseur", "Dicke", "", ""});
    TTranslater tr(&d.table, 1, false);
    AddLanguages(tr);
    // Off: only tables whose name holds a key are translated.
    tr.SetTranslateEveryDataSet(false);
    auto ext = std::make_unique<QuoteExtension>(&tr, "RPT_");
    QuoteExtension* seen = ext.get();
    tr.AddExtension(std::move(ext));
    // A null extension is ignored.
    tr.AddExtension(nullptr);
    EXPECT_EQ(tr.ExtensionCount(), 1);

    DataModule dm;
    // The hooks run once each around the work; each child is offered with its ComponentKey (empty
    // for rpOther) and the path module.child, which is cleared afterwards.
    tr.TranslateDataModule(&dm);
    EXPECT_EQ(dm.calls, QStringList({"before 1", "after 1"}));
    EXPECT_EQ(seen->seen, QStringList({"rp__Taken|Taken|dmReport.rp__Taken", "rpOther||dmReport.rpOther"}));
    EXPECT_TRUE(tr.Path().isEmpty());

    // Only the table whose name holds a key; a missing label is added.
    EXPECT_EQ(dm.keyed.fieldDef("Thickness").displayLabel, "Dicke");
    EXPECT_EQ(dm.keyed.fieldDef("matName").displayLabel, "fld_matName[de]");
    EXPECT_EQ(dm.plain.fieldDef("Thickness").displayLabel, "Thickness");
    const int row = d.find("fld_matName");
    ASSERT_GE(row, 0);
    EXPECT_EQ(d.table.asText(row, "txt0"), "matName");
    EXPECT_EQ(d.table.asText(row, "CreateInfo"), "dmReport.ta__Layers");

    // With the flag on (the default) every table is translated.
    tr.SetTranslateEveryDataSet(true);
    tr.TranslateDataModule(&dm);
    // With the flag on, the table without a key gets its labels too.
    EXPECT_EQ(dm.plain.fieldDef("Thickness").displayLabel, "Dicke");
}

TEST(Translater, TranslateAllReachesWindowsThenLivingModules)
{
    Dico d;
    TTranslater tr(&d.table, 2, false);
    QStringList order;
    // The callback gets the translator and records its language.
    tr.SetFormsTranslator([&](TTranslater& t) { order << QStringLiteral("forms %1").arg(t.Language()); });
    DataModule kept;
    auto* freed = new DataModule;
    tr.AddDataModule(&kept);
    // Added twice, yet translated once: one before/after pair is logged.
    tr.AddDataModule(&kept);
    tr.AddDataModule(freed);
    // Destroyed before TranslateAll; only kept is expected to be reached.
    delete freed;
    tr.TranslateAll();
    EXPECT_EQ(order, QStringList({"forms 2"}));
    EXPECT_EQ(kept.calls, QStringList({"before 2", "after 2"}));
    // After removal a second TranslateAll leaves kept.calls at two.
    tr.RemoveDataModule(&kept);
    tr.TranslateAll();
    EXPECT_EQ(kept.calls.size(), 2);
}

TEST(Translater, PlatformTextsComeFromTheDictionary)
{
    Dico d;
    // rscCancel exists beforehand with all four texts, so construction finds it instead of adding
    // it.
    d.add("rscCancel", {"Annuler", "Abbrechen", "Cancel", "Annulla"});
    {
        // The block ends the translator's life, so the checks after it see the platform without
        // it.
        TTranslater tr(&d.table, 1, false);
        AddLanguages(tr);
        // Construction registers 27 platform texts; names met twice share one entry.
        EXPECT_EQ(tr.RegisteredCount(), 27);
        // Names met twice share one entry, added with the platform's text.
        EXPECT_EQ(d.count("rscOK"), 1);
        // A registered name missing from the dictionary is added with the platform's text as
        // French.
        EXPECT_EQ(d.table.asText(d.find("rscYesToAll"), "txt0"), "Yes to &All");
        EXPECT_EQ(tr.RegisteredKey("QPlatformTheme", "Cancel"), "rscCancel");

        // A registered context and text answer the current language; another context answers the
        // source text.
        EXPECT_EQ(LoadResStringTranslated("QPlatformTheme", "Cancel"), "Abbrechen");
        EXPECT_EQ(LoadResStringTranslated("Other", "Cancel"), "Cancel");
        // translate is untouched until SetResourceHook(true).
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
        tr.SetResourceHook(true);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
        // Registered but not yet translated: the marked key.
        EXPECT_EQ(QCoreApplication::translate("MsgDlg", "Warning"), "rscWarning[de]");
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Discard"), "Discard");
    }
    // The translator has gone: the platform's own text again.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(LoadResStringTranslated("QPlatformTheme", "Cancel"), "Cancel");
}

#include "test_translater.moc"
