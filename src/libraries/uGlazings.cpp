/*
 * Keeps the library of glazings (names per language, the figures U, Gg, Gp and TLum, type bits,
 * norm, supplier) that windows and collectors name by identity, and moves it between three places:
 * the tabular glazing files, the glazing sub-blocks of a project file, and the user's file
 * "customs.GL3". TGlazingList owns each glazing through a vector of (identity, pointer) entries,
 * and every method that changes the entries calls CalculationInputsChanged first. LoadFromFile
 * takes rows from a file, skipping and telling those without an identity, with a repeated one or
 * lacking a figure. A project read runs BeginProjectRead, then ReadBlock per glazing block, then
 * EndProjectRead, which stores the new glazings in the user's file or takes them all back out;
 * ForgetProject later drops what a project brought. SaveUserGlazing and RemoveUserGlazing hold a
 * lock on the user's file, load it whole and change only the record of one identity before saving.
 */
#include "uGlazings.h"

#include "uCalculationInputs.h"

#include "uCoreServices.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "uMemTable.h"
#include "uProgramDir.h"
#include "uTableFileRecords.h"
#include "uTranslater.h"
#include "uFileErrors.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cmath>
#include <initializer_list>

namespace {

// Passed as the unit name with every message sent to the trace callback.
const QString kUnit = QStringLiteral("uGlazings");
// IsUserFile compares only the file name part with this, case-insensitively, so any folder's
// "CUSTOMS.gl3" counts as a user's file.
const QString kUserFile = QStringLiteral("customs.GL3");
// Read from the program's GLZ folder only for its field definitions, when the user's file does not
// exist yet.
const QString kMainFile = QStringLiteral("glazings.GL3");

// Fields of a glazing file (the display names come between uqid and Gg).
const QString fUqid = QStringLiteral("uqid");
const QString fGg = QStringLiteral("Gg");
const QString fGp = QStringLiteral("Gp");
// The file's name for the heat transfer figure, which project blocks and the captions call "Kie"
// and TGlazing holds in U.
const QString fU = QStringLiteral("U");
const QString fTLum = QStringLiteral("TLum");
const QString fGlzType = QStringLiteral("GlzType");
const QString fSrcType = QStringLiteral("srcType");
const QString fIdNorme = QStringLiteral("idNorme");
const QString fSupplier = QStringLiteral("Supplier");
const QString fNorme = QStringLiteral("Norme");

// One name field per language code, e.g. "fr" gives "display-fr"; both the glazing files and the
// project sub-blocks use this spelling.
QString DisplayField(const QString& code)
{
    return QStringLiteral("display-") + code;
}

// An EHelvora gives its own message; any other exception gives its what() text read in the local
// 8-bit encoding.
QString ErrorText(const std::exception& e)
{
    if (const auto* helvora = dynamic_cast<const EHelvora*>(&e))
        return helvora->message();
    return QString::fromLocal8Bit(e.what());
}

// The identity without its braces.
QString StripBraces(const QString& id)
{
    // Trimmed before the braces are looked at, and at most one brace is taken from each end: "
    // {ab} " gives "ab", and "ab" stays "ab".
    QString s = id.trimmed();
    if (s.startsWith(u'{'))
        s.remove(0, 1);
    if (s.endsWith(u'}'))
        s.chop(1);
    return s;
}

// The text is trimmed first and the default covers anything that is not an integer: " 3 " gives 3,
// "" and "3.5" give def.
int IntDef(const QString& s, int def)
{
    bool ok = false;
    const int n = TrimBlanks(s).toInt(&ok);
    return ok ? n : def;
}

// First word of a trimmed line (up to a tab or a space), and the rest.
QString FirstWord(const QString& line, QString& rest)
{
    rest = line;
    return NextToken(rest, QStringLiteral("\t "));
}

// The case-insensitive equality used for field names, keys, block words and glazing names
// throughout.
bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lets AppendTableRow fill a table that defines only some of the glazing fields; values for
// undefined fields are dropped without error.
void SetIfField(TMemTable& table, int row, const QString& field, const Variant& value)
{
    if (table.hasField(field))
        table.setValue(row, field, value);
}

// The figure field of a glazing file's row that the file defines but the
// row gives no value for; empty when the row gives every figure it defines.
QString MissingFigureField(const TMemTable& table, int row)
{
    // Checked in the order U, Gg, Gp, TLum and the first Null one is returned; a figure field the
    // file does not define never counts as missing.
    for (const QString& field : {fU, fGg, fGp, fTLum}) {
        const int index = table.fieldIndex(field);
        if (index >= 0 && table.isNull(row, index))
            return field;
    }
    return QString();
}

// The rows of a user's file that lack a figure are kept as written: a store
// or a delete of their identity passes them by.
void KeepRowsLackingAFigure(TTableFileRecords& file)
{
    // Called after each Load and before the record is put or removed, in both SaveUserGlazing and
    // RemoveUserGlazing.
    for (int row = 0; row < file.Table().rowCount(); ++row)
        if (!MissingFigureField(file.Table(), row).isEmpty())
            file.Keep(row);
}

// A function-local static, so one handler is shared by every list; it stays empty until
// SetSelectHandler is called.
TGlazingList::TSelectHandler& SelectHandler()
{
    static TGlazingList::TSelectHandler handler;
    return handler;
}

} // namespace

// ---- TGlazing -----------------------------------------------------------------

TGlazing::TGlazing(TGlazingList* owner)
    : m_owner(owner)
{
    // With an owner there is one name slot per language code of the owner; without one, four
    // slots.
    const int count = owner ? owner->LanguageCount() : 4;
    for (int i = 0; i < count; ++i)
        Names << QString();
}

QString TGlazing::NewUqID()
{
    // The identity carries braces in memory; the files hold it bare (StripBraces on storing) and
    // LoadFromFile puts the braces back.
    return u'{' + NewGuidText() + u'}';
}

QString TGlazing::GetName(int languageIndex) const
{
    // An index outside the name slots gives an empty name rather than an error.
    return languageIndex >= 0 && languageIndex < Names.size() ? Names[languageIndex] : QString();
}

// Used by MatchSbemGlazing, where one name from the SBEM file serves every language.
void TGlazing::SetAllNames(const QString& name)
{
    for (QString& n : Names)
        n = name;
}

// The given name is trimmed but the stored names are compared as they are, ignoring case, in every
// language.
bool TGlazing::HasName(const QString& name) const
{
    const QString trimmed = TrimBlanks(name);
    return std::any_of(Names.begin(), Names.end(),
                       [&trimmed](const QString& n) { return Same(n, trimmed); });
}

// An empty prefix is refused here, because every name starts with it and MatchSbemGlazing would
// then see a prefix match on every glazing.
bool TGlazing::HasNamePrefix(const QString& prefix) const
{
    if (prefix.isEmpty())
        return false;
    return std::any_of(Names.begin(), Names.end(), [&prefix](const QString& n) {
        return n.startsWith(prefix, Qt::CaseInsensitive);
    });
}

// Writes the sub-block that CreateFromBlock reads back: BEGIN with the identity, one display line
// per language, the figures Gg, Gp, Kie, TLum, then Type, SrcType, idNorme, Supplier and END. U is
// written under the project key "Kie".
void TGlazing::WriteBlock(TBlockWriter& file, const QHash<QString, QString>& texts, const QSet<QString>& omitted) const
{
    file.WriteLine(QStringLiteral("  BEGIN ") + OneLine(uqID));
    // Without an owner the language index stands as the code, e.g. "display-0", the same
    // convention CreateFromBlock uses when it reads without an owner.
    const int languages = m_owner ? m_owner->LanguageCount() : int(Names.size());
    for (int i = 0; i < languages; ++i) {
        const QString code = m_owner ? m_owner->LanguageCode(i) : QString::number(i);
        file.WriteLine(QStringLiteral("    ") + DisplayField(code) + u'=' + OneLine(GetName(i)));
    }
    const std::pair<const char*, double> figures[] = {{"Gg", Gg}, {"Gp", Gp}, {"Kie", U}, {"TLum", TLum}};
    for (const auto& [key, value] : figures) {
        // texts and omitted are keyed by the upper-case project key: "Kie" is looked up as "KIE".
        // A text found there is written instead of the number; an omitted key gets no line at all.
        const QString upper = QString::fromLatin1(key).toUpper();
        if (omitted.contains(upper))
            continue;
        file.WriteLine(QStringLiteral("    ") + QLatin1String(key) + u'='
                       + (texts.contains(upper) ? OneLine(texts.value(upper)) : FloatValueText(Variant(value))));
    }
    file.WriteLine(QStringLiteral("    Type=") + QString::number(Type));
    file.WriteLine(QStringLiteral("    SrcType=") + QString::number(SrcType));
    file.WriteLine(QStringLiteral("    idNorme=") + QString::number(idNorme));
    file.WriteLine(QStringLiteral("    Supplier=") + OneLine(Supplier));
    file.WriteLine(QStringLiteral("  END"));
}

namespace {
// The limit a glazing's figure given by a project lies beyond ("> 0",
// ">= 0", "<= 1"), empty when a glazing can have it. A collector cover's U
// and g are the intercept and slope of its efficiency curve: any finite
// figure (the shipped flat collector has U 0).
QString GlazingValueBeyondLimit(const QString& key, double v, int type)
{
    // A cover counts as a curve only when the collector bit is set and neither the window nor the
    // translucent insulation bit is: type gtCollector frees Kie and Gg, type gtCollector|gtWindow
    // keeps the usual limits.
    const bool curve = (type & gtCollector) && !(type & (gtWindow | gtTranslucentInsulation));
    if (curve && (key.compare(QLatin1String("Kie"), Qt::CaseInsensitive) == 0
                  || key.compare(QLatin1String("Gg"), Qt::CaseInsensitive) == 0))
        return QString();
    // Kie must be above 0, so 0 gives "> 0"; every other figure, and a curve's Gp and TLum, must
    // lie in [0, 1], so 1.2 gives "<= 1". A NaN passes every comparison here, which is why the
    // callers test finiteness first.
    if (key.compare(QLatin1String("Kie"), Qt::CaseInsensitive) == 0)
        return v > 0 ? QString() : QStringLiteral("> 0");
    if (v < 0)
        return QStringLiteral(">= 0");
    if (v > 1)
        return QStringLiteral("<= 1");
    return QString();
}

struct GlazingCaptionDef {
    const char* Field;        // the project file's key
    const char* CaptionKey;   // the editor's caption, dictionary key
    const char* Caption;      // its French text
};
// The order Kie, Gg, Gp, TLum is relied upon: ValueKeys lists the keys in it, and ValueText and
// ImpossibleFigureText pair index i with U, Gg, Gp, TLum.
constexpr GlazingCaptionDef kGlazingCaptions[] = {
    {"Kie", "U", "U\u00a0: coefficient de transmission thermique [W/(m²·K)]"},
    {"Gg", "Gg", "Gg\u00a0: transmission énergétique globale"},
    {"Gp", "Gp", "Gp\u00a0: transmission énergétique perpendiculaire"},
    {"TLum", "TLum", "TLum\u00a0: coefficient de transmission lumineuse"},
};
} // namespace

// Built once from the caption table, so the keys are the project file's spellings ("Kie", not
// "U").
const QStringList& TGlazing::ValueKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const GlazingCaptionDef& d : kGlazingCaptions)
            list.append(QLatin1String(d.Field));
        return list;
    }();
    return keys;
}

QString TGlazing::ValueText(const QString& field) const
{
    // Parallel to kGlazingCaptions; reordering one without the other would give a figure under
    // another figure's key. The file name "U" matches no key and gives an empty text.
    const double* figures[] = {&U, &Gg, &Gp, &TLum};
    for (int i = 0; i < 4; ++i)
        if (field.compare(QLatin1String(kGlazingCaptions[i].Field), Qt::CaseInsensitive) == 0)
            return FloatValueText(Variant(*figures[i]));
    return QString();
}

QString TGlazing::ValueBeyondLimit(const QString& field, double value, int type)
{
    return GlazingValueBeyondLimit(field, value, type);
}

// Gives the refusal for the first figure, in ValueKeys order, that a glazing cannot have, or an
// empty text when all are possible. A non-finite figure is refused with "> 0" whatever its key;
// e.g. a window with Gg 1.5 gives the Gg caption, "1.5" and "<= 1".
QString TGlazing::ImpossibleFigureText() const
{
    const double figures[] = {U, Gg, Gp, TLum};   // in the order of ValueKeys
    for (int i = 0; i < ValueKeys().size(); ++i) {
        const QString& key = ValueKeys().at(i);
        const double v = figures[i];
        const QString limit = std::isfinite(v) ? GlazingValueBeyondLimit(key, v, Type) : QStringLiteral("> 0");
        if (limit.isEmpty())
            continue;
        // The arguments are, in order, the glazing's name in the current language, the figure's
        // caption, its value and the limit it breaks.
        const QString french = QStringLiteral(u"«\u00a0%1\u00a0» n'est pas enregistré\u00a0: «\u00a0%2\u00a0» = %3"
                                              u"\u00a0; la valeur doit être %4");
        const TCoreServices* core = Core();
        return FormatText(core ? core->Translate(QStringLiteral("GlazingFigureRefused"), french) : french,
                          {Variant(GetName(m_owner ? m_owner->CurrentLanguage() : 0)), Variant(ValueCaption(key)),
                           Variant(FloatValueText(Variant(v))), Variant(limit)});
    }
    return QString();
}

// Matched on the project key, ignoring case; a field with no caption comes back as it was given,
// which is why LoadFromFile turns "U" into "Kie" before asking.
QString TGlazing::ValueCaption(const QString& field)
{
    const TCoreServices* core = Core();
    for (const GlazingCaptionDef& d : kGlazingCaptions)
        if (field.compare(QLatin1String(d.Field), Qt::CaseInsensitive) == 0) {
            const QString french = QString::fromUtf8(d.Caption);
            return core ? core->TranslateKey(QLatin1String(d.CaptionKey), french) : french;
        }
    return field;
}

// The caption is filled even when the identity is unknown; true only when the glazing is found and
// the field is one of the four figure keys. PutInPlace reports a glazing whose figures stand in
// for values a project did not give readably.
bool TGlazingList::EntryValue(const QString& id, const QString& field, TLibraryEntryValue& value) const
{
    value.Caption = TGlazing::ValueCaption(field);
    const TGlazing* g = FindGlazing(id);
    if (!g)
        return false;
    value.Name = g->GetName(CurrentLanguage());
    value.Value = g->ValueText(field);
    value.InRun = value.Value;
    value.PutInPlace = g->HoldsUnreadValue;
    return !value.Value.isEmpty();
}

// Reads the lines after a BEGIN up to its END, keeping every key and value in file order. The
// first line of a key is the one used, and places gets, per upper-case key, where that first line
// was. figures receives the raw text of each figure key the block gives, so a caller can tell an
// absent figure from one that reads as 0.
std::unique_ptr<TGlazing> TGlazing::CreateFromBlock(TGlazingList* owner, TBlockReader& file,
                                                    const QString& uqID, QHash<QString, QString>* figures,
                                                    QHash<QString, QString>* places)
{
    QList<std::pair<QString, QString>> values;
    bool ended = false;
    while (!file.AtEnd()) {
        const QString line = TrimBlanks(file.ReadLine());
        QString rest;
        // END is recognised before the line is checked, so a bare END always closes the block.
        if (Same(FirstWord(line, rest), QStringLiteral("END"))) {
            ended = true;
            break;
        }
        // A line that is not a key=value line goes to RaiseLineInBlock together with the block's
        // BEGIN line.
        if (!IsBlockValueLine(line))
            RaiseLineInBlock(file, line, TrimBlanks(QStringLiteral("BEGIN ") + uqID));
        QString key;
        QString value;
        // A line that does not split into key and value adds nothing to the glazing.
        if (SplitKeyValue(line, key, value)) {
            values.append({key, value});
            if (places && !places->contains(key.toUpper()))
                places->insert(key.toUpper(), file.Where());
        }
    }
    // The reader reached the end of the file without meeting END.
    if (!ended)
        RaiseBlockNotEnded(file);
    // found separates a key the block does not give from one given with an empty value; text drops
    // that difference.
    auto find = [&values](const QString& key, bool& found) -> QString {
        for (const auto& kv : values)
            if (Same(kv.first, key)) {
                found = true;
                return kv.second;
            }
        found = false;
        return QString();
    };
    auto text = [&find](const QString& key) {
        bool found = false;
        return find(key, found);
    };

    auto glazing = std::make_unique<TGlazing>(owner);
    glazing->uqID = uqID;
    // The name of each language comes from its display key, e.g. "display-de"; a language the
    // block does not name stays empty until filled below.
    for (int i = 0; i < glazing->Names.size(); ++i) {
        const QString code = owner ? owner->LanguageCode(i) : QString::number(i);
        glazing->Names[i] = text(DisplayField(code));
    }
    // An empty name takes the first name given, in language order.
    const auto given = std::find_if(glazing->Names.begin(), glazing->Names.end(),
                                    [](const QString& n) { return !n.isEmpty(); });
    if (given != glazing->Names.end()) {
        const QString first = *given;
        for (QString& n : glazing->Names)
            if (n.isEmpty())
                n = first;
    }
    // Stored under the ValueKeys spelling, so "Kie" rather than "U", with the text exactly as the
    // block gives it.
    if (figures)
        for (const QString& key : ValueKeys()) {
            bool found = false;
            const QString given = find(key, found);
            if (found)
                figures->insert(key, given);
        }
    // An absent or unreadable figure becomes 0 here; ReadBlock uses the figures map to tell those
    // cases from a written 0. Keys match case-insensitively, so "gg" finds a "Gg" line.
    glazing->Gg = TextToFloatDef(text(QStringLiteral("gg")), 0);
    glazing->Gp = TextToFloatDef(text(QStringLiteral("Gp")), 0);
    glazing->U = TextToFloatDef(text(QStringLiteral("Kie")), 0);
    glazing->TLum = TextToFloatDef(text(QStringLiteral("TLum")), 0);
    glazing->Type = IntDef(text(QStringLiteral("Type")), 0);
    glazing->idNorme = IntDef(text(QStringLiteral("idNorme")), 0);
    glazing->Supplier = text(QStringLiteral("Supplier"));
    // The block's own SrcType line is not read: a glazing taken from a project is always marked as
    // coming from one.
    glazing->SrcType = gsProject;
    return glazing;
}

// ---- TGlazingList ---------------------------------------------------------------

TGlazingList::TGlazingList(TTranslater* translator, TTraceCallback trace,
                           TTranslateCallback translate)
    : m_translator(translator)
    , m_trace(std::move(trace))
    , m_translate(std::move(translate))
    , m_folder(ProgramFile(QStringLiteral("GLZ")) + u'/')
{
    // Translator entries may read "code=name"; the part before "=" is trimmed and kept, so
    // "de=Deutsch" gives "de". Without a translator, or when it lists none, the four fixed codes
    // are used.
    if (m_translator)
        for (const QString& entry : m_translator->Languages()) {
            const qsizetype eq = entry.indexOf(u'=');
            m_languageCodes << (eq < 0 ? entry : entry.left(eq)).trimmed();
        }
    if (m_languageCodes.isEmpty())
        m_languageCodes = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"),
                           QStringLiteral("it")};
}

TGlazingList::~TGlazingList() = default;

// Raises EHelvora with the index for anything outside 0..Count()-1.
void TGlazingList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EHelvora(QStringLiteral("List index out of bounds (") + QString::number(index)
                       + u')');
}

TGlazing* TGlazingList::Glazing(int index) const
{
    CheckIndex(index);
    // The list keeps ownership; the pointer stays valid until its entry is deleted, cleared or
    // removed by a project.
    return m_items[size_t(index)].glazing.get();
}

QString TGlazingList::NoIdentityFieldText() const
{
    return Translate(QStringLiteral("GlazingFileNoIdentity"), QStringLiteral("Le champ «\u00a0uqid\u00a0» manque"));
}

// Looks at the file's field definitions, so it answers also for a file with no rows.
bool TGlazingList::HasIdentityField(const TTableFileRecords& file)
{
    return std::any_of(file.Fields().begin(), file.Fields().end(),
                       [](const TFieldDef& f) { return Same(f.name, fUqid); });
}

// A linear search in list order, returning the first entry with that identity.
int TGlazingList::IndexOf(const QString& uqID) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameIdentity(m_items[size_t(i)].id, uqID))
            return i;
    return -1;
}

// No identity check is made here: LoadFromFile tests IndexOf before adding, and the project paths
// look the identity up first. Returns the index of the new last entry.
int TGlazingList::AddObject(const QString& uqID, std::unique_ptr<TGlazing> glazing)
{
    CalculationInputsChanged();
    m_items.push_back({uqID, std::move(glazing)});
    return Count() - 1;
}

// CalculationInputsChanged runs even when glazing or change is null. Clearing HoldsUnreadValue
// makes UserFileHolds and ForgetProject treat the glazing as the user's from now on.
void TGlazingList::ChangeGlazing(TGlazing* glazing, const std::function<void(TGlazing&)>& change)
{
    CalculationInputsChanged();   // windows read their glazing live
    if (glazing && change) {
        change(*glazing);
        glazing->HoldsUnreadValue = false;   // the user's figures now
    }
}

// The change notice is given before the index is checked, so it is given also when CheckIndex
// raises.
void TGlazingList::Delete(int index)
{
    CalculationInputsChanged();
    CheckIndex(index);
    m_items.erase(m_items.begin() + index);
}

void TGlazingList::Clear()
{
    CalculationInputsChanged();
    m_items.clear();
}

// Orders by identity text, not by name; the sort is stable, so identities equal but for case keep
// their order.
void TGlazingList::Sort()
{
    CalculationInputsChanged();
    std::stable_sort(m_items.begin(), m_items.end(), [](const TEntry& a, const TEntry& b) {
        return a.id.compare(b.id, Qt::CaseInsensitive) < 0;
    });
}

// A blank text finds nothing. The identity is tried first; otherwise the first glazing in list
// order showing the text as a name in any language is returned.
TGlazing* TGlazingList::FindGlazing(const QString& idOrName) const
{
    const QString text = TrimBlanks(idOrName);
    if (text.isEmpty())
        return nullptr;
    const int index = IndexOf(text);
    if (index >= 0)
        return m_items[size_t(index)].glazing.get();
    for (const TEntry& entry : m_items)
        if (entry.glazing->HasName(text))
            return entry.glazing.get();
    return nullptr;
}

// An index beyond the known codes gives its number, matching the convention of an owner-less
// glazing.
QString TGlazingList::LanguageCode(int index) const
{
    return index >= 0 && index < m_languageCodes.size() ? m_languageCodes[index]
                                                        : QString::number(index);
}

// A translator language outside the list's codes falls back to the first language.
int TGlazingList::CurrentLanguage() const
{
    const int language = m_translator ? m_translator->Language() : 0;
    return language >= 0 && language < LanguageCount() ? language : 0;
}

// The list's own callback comes first, then the core services, then the French text.
QString TGlazingList::Translate(const QString& key, const QString& frenchDefault) const
{
    if (m_translate)
        return m_translate(key, frenchDefault);
    if (const TCoreServices* core = Core())
        return core->Translate(key, frenchDefault);
    return frenchDefault;
}

void TGlazingList::Trace(const QString& message) const
{
    if (m_trace)
        m_trace(kUnit, message);
}

// Norms are kept as "id=name" lines; with AddNorm(1, "EN673") then AddNorm(1, "Autre") the list
// keeps "1=EN673".
void TGlazingList::AddNorm(int idNorme, const QString& name)
{
    // A norm is named by the first row that gives it a name.
    if (name.isEmpty())
        return;
    const QString prefix = QString::number(idNorme) + u'=';
    for (const QString& line : m_norms)
        if (line.startsWith(prefix))
            return;
    m_norms << prefix + name;
}

// The "=" in the prefix keeps id 1 from matching a line for id 11; an id never named gives "unk".
QString TGlazingList::GetNormName(int idNorme) const
{
    const QString prefix = QString::number(idNorme) + u'=';
    for (const QString& line : m_norms)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QStringLiteral("unk");
}

// Ids 0 to 2 have built-in captions translated under "Glz_Norme_0" to "Glz_Norme_2"; other ids
// show the stored name, and "unk" shows nothing.
QString TGlazingList::NormCaption(int idNorme, const QString& normName)
{
    if (idNorme >= 0 && idNorme <= 2) {
        static const char* const french[] = {"Autres normes", "EN673/EN410", "EN673/DIN67507"};
        const QString key = QStringLiteral("Glz_Norme_%1").arg(idNorme);
        const QString fallback = QString::fromUtf8(french[idNorme]);
        return Core() ? Core()->TranslateKey(key, fallback) : fallback;
    }
    return normName == QLatin1String("unk") ? QString() : normName;
}

// Returns true only when the file read, no row had a fault and every row became a glazing; rows
// are still taken when it returns false, except in the early failures below, which take none.
bool TGlazingList::LoadFromFile(const QString& fileName, QStringList* errors)
{
    CalculationInputsChanged();
    auto report = [&](const QString& reason) {
        const QString message = FormatText(
            Translate(QStringLiteral("GlazingReadError"),
                      QStringLiteral("Erreur de lecture sur le fichier de vitrages «\u00a0%s\u00a0»\u00a0: %s")),
            {Variant(fileName), Variant(reason)});
        Trace(message);
        if (errors)
            *errors << message;
    };
    // Row by row: a row that cannot be taken whole is told (file, line,
    // field) and left out, and the file keeps it as written.
    TTableFileRecords records;
    // Tells a format error raised by Load itself, whose message already names its line, from one
    // raised by the checks after it, which gets the read error wrapping.
    bool loaded = false;
    try {
        records.Load(fileName);
        loaded = true;
        // A file that does not exist gives the ordinary file-not-found message, reported like any
        // other read error.
        if (!records.Exists())
            throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, ENOENT));
        if (!records.Table().hasField(fUqid))
            throw EFormatError(NoIdentityFieldText());
    } catch (const EFormatError& e) {
        if (loaded) {
            report(ErrorText(e));
        } else {
            // Field definitions that do not read: told as they are, at
            // their line, in the user's language.
            Trace(e.message());
            if (errors)
                *errors << e.message();
        }
        return false;
    } catch (const std::exception& e) {
        report(ErrorText(e));
        return false;
    }
    // Messages show the path with the platform's separators.
    const QString shown = QDir::toNativeSeparators(fileName);
    // A figure named by its caption in the glazing window (the file's "U"
    // is the project file's "Kie").
    const auto caption = [](const QString& field) {
        return Same(field, fUqid) ? IdentityCaption()
                                  : TGlazing::ValueCaption(Same(field, fU) ? QStringLiteral("Kie") : field);
    };
    for (const TTableRowFault& fault : records.Faults()) {
        const QString message = TableRowFaultText(fault, shown, caption(fault.Field));
        Trace(message);
        if (errors)
            *errors << message;
    }
    const TMemTable& table = records.Table();
    // The column of each language's name field, or -1 when the file lacks it, in which case that
    // name stays empty.
    std::vector<int> nameFields;
    for (int i = 0; i < LanguageCount(); ++i)
        nameFields.push_back(table.fieldIndex(DisplayField(LanguageCode(i))));
    // A field the file does not define reads as 0 or an empty text, so files with fewer fields
    // still load.
    auto real = [&table](int row, const QString& field) {
        return table.hasField(field) ? table.asFloat(row, field) : 0.0;
    };
    auto integer = [&table](int row, const QString& field) {
        return table.hasField(field) ? table.asInt(row, field) : 0;
    };
    auto text = [&table](int row, const QString& field) {
        return table.hasField(field) ? table.asText(row, field) : QString();
    };

    // Row faults from the loading already make the result false before any row is looked at.
    bool result = records.Faults().empty();
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString bare = TrimBlanks(table.asText(row, fUqid));
        // The file holds bare identities; the list holds them in braces, e.g. "abc" becomes
        // "{abc}".
        const QString id = u'{' + bare + u'}';
        // An identity already in the list, from this file or one loaded before, keeps its first
        // glazing; the later row is skipped.
        if (bare.isEmpty() || IndexOf(id) >= 0) {
            result = false;   // a row without identity, or a repeated one
            // Told in the user's file, which the user may mend.
            if (IsUserFile(fileName) && errors) {
                const QString place = RecordLinePlace(shown, records.RowLine(row), IdentityCaption());
                const TGlazing* held = bare.isEmpty() ? nullptr : FindGlazing(id);
                *errors << (bare.isEmpty() ? TableRowFaultText({TTableRowFault::TKind::Value, records.RowLine(row), fUqid, QString()}, shown, IdentityCaption())
                            : held && held->Standard() ? RecordShippedText(place, bare)
                                                       : RecordTwiceText(place, bare));
            }
            continue;
        }
        // A row that gives no value for a figure a glazing needs is no
        // glazing: told at its line, and kept as written.
        if (const QString lacking = MissingFigureField(table, row); !lacking.isEmpty()) {
            result = false;
            const QString message =
                core_texts::Tr("GlazingRowMissing",
                               QStringLiteral(u"%1\u00a0: la valeur manque\u00a0; l'entrée n'est pas prise dans la "
                                              u"bibliothèque et le fichier la garde telle qu'elle est écrite"))
                    .arg(RecordLinePlace(shown, records.RowLine(row), caption(lacking)));
            Trace(message);
            if (errors)
                *errors << message;
            continue;
        }
        auto glazing = std::make_unique<TGlazing>(this);
        glazing->uqID = id;
        // Every file other than the user's one counts as a shipped library file.
        glazing->StandardFileEntry = !IsUserFile(fileName);
        try {
            // Names are read only from the name fields the file defines.
            for (int i = 0; i < LanguageCount(); ++i)
                if (nameFields[size_t(i)] >= 0)
                    glazing->Names[i] = table.asText(row, nameFields[size_t(i)]);
            // A conversion error in any of these fields drops the whole row, names included.
            glazing->Gg = real(row, fGg);
            glazing->Gp = real(row, fGp);
            glazing->U = real(row, fU);
            glazing->TLum = real(row, fTLum);
            glazing->Type = integer(row, fGlzType);
            glazing->SrcType = integer(row, fSrcType);
            glazing->idNorme = integer(row, fIdNorme);
            glazing->Supplier = text(row, fSupplier);
        } catch (const std::exception& e) {
            // A value that does not convert (a text in a field read as a
            // number): the row is left out.
            report(core_texts::Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2")).arg(bare, ErrorText(e)));
            result = false;
            continue;
        }
        // The norm name is recorded only for rows that became glazings, and the first such row
        // naming an id wins.
        AddNorm(glazing->idNorme, text(row, fNorme));
        AddObject(id, std::move(glazing));
    }
    Trace(QStringLiteral("Loaded ") + fileName);
    return result;
}

bool TGlazingList::IsUserFile(const QString& fileName)
{
    return QFileInfo(fileName).fileName().compare(kUserFile, Qt::CaseInsensitive) == 0;
}

// Stores one glazing in the user's file, creating the file and its folder when needed. Returns
// false with a message in error when the lock, the load, the file's fields or the save fail; the
// list itself is not changed.
bool TGlazingList::SaveUserGlazing(const TGlazing& glazing, QString* error)
{
    CalculationInputsChanged();
    const QString fileName = UserFolder() + kUserFile;
    // A failed store leaves the file as it was: a glazing it held stays
    // held, with the values it had (StoreNewGlazing marks a new one).
    auto fail = [&](const QString& reason) {
        if (error)
            *error = FormatText(
                Translate(QStringLiteral("GlazingSaveError"),
                          QStringLiteral("Le vitrage n'a pas pu être enregistré dans le fichier "
                                         "«\u00a0%s\u00a0»\u00a0: %s")),
                {Variant(fileName), Variant(reason)});
        return false;
    };

    // The file is read first, and only this glazing's record changes in
    // it: what another run stored meanwhile, and the rows this run could not
    // take, stay as written. The lock beside it keeps another run from
    // writing between the reading and the writing.
    const TUserFileLock lock(fileName);
    // Without the lock nothing is read or written.
    if (!lock.Held())
        return fail(lock.Refusal());
    TTableFileRecords file;
    try {
        file.Load(fileName);
    } catch (const std::exception& e) {
        return fail(ErrorText(e));
    }
    // A file whose rows have no identity is not the program's to change:
    // it stays as written, and was told at start.
    if (file.Exists() && !HasIdentityField(file))
        return fail(NoIdentityFieldText());
    KeepRowsLackingAFigure(file);
    // A new file starts with the main library's field definitions; if that file does not read, it
    // starts with none and every field is added below.
    if (!file.Exists()) {
        // Only the field definitions of the main library file are taken.
        std::vector<TFieldDef> fields;
        try {
            TMemTable main;
            main.loadFromFile(m_folder + kMainFile);
            fields = main.fields();
        } catch (const std::exception&) {
            fields.clear();
        }
        file.SetFields(fields);
    }

    try {
        // Fields that the file lacks are added (existing rows get Null).
        auto need = [&file](const QString& name, TFieldType type, int size = 0) {
            for (const TFieldDef& f : file.Fields())
                if (Same(f.name, name))
                    return;
            file.AddField(name, type, size);
        };
        need(fUqid, TFieldType::String, 50);
        for (int i = 0; i < LanguageCount(); ++i)
            need(DisplayField(LanguageCode(i)), TFieldType::String, 255);
        need(fGg, TFieldType::Float);
        need(fGp, TFieldType::Float);
        need(fU, TFieldType::Float);
        need(fTLum, TFieldType::Float);
        need(fGlzType, TFieldType::Integer);
        need(fSrcType, TFieldType::Integer);
        need(fIdNorme, TFieldType::Integer);
        need(fSupplier, TFieldType::String, 50);
        need(fNorme, TFieldType::String, 50);

        // The glazing's row as the file holds it, for the fields the glazing
        // does not give.
        const QString bare = StripBraces(glazing.uqID);
        TMemTable table;
        table.setFields(file.Fields());
        const int row = table.appendRow();
        const TMemTable& held = file.Table();
        for (int r = 0; r < held.rowCount(); ++r) {
            if (!Same(TrimBlanks(held.asText(r, fUqid)), bare))
                continue;
            for (int f = 0; f < held.fieldCount(); ++f)
                table.setValue(row, held.fieldDef(f).name, held.value(r, f));
            break;
        }
        // The identity is stored without braces, as LoadFromFile expects.
        table.setText(row, fUqid, bare);
        for (int i = 0; i < LanguageCount(); ++i)
            table.setText(row, DisplayField(LanguageCode(i)), glazing.GetName(i));
        table.setFloat(row, fGg, glazing.Gg);
        table.setFloat(row, fGp, glazing.Gp);
        table.setFloat(row, fU, glazing.U);
        table.setFloat(row, fTLum, glazing.TLum);
        table.setInt(row, fGlzType, glazing.Type);
        table.setInt(row, fSrcType, glazing.SrcType);
        table.setInt(row, fIdNorme, glazing.idNorme);
        table.setText(row, fSupplier, glazing.Supplier);
        // The record goes into the file under its bare identity.
        file.Put(fUqid, bare, file.RecordOf(table, row));

        if (!QDir().mkpath(UserFolder()))
            return fail(QStringLiteral(u"Le dossier «\u00a0%1\u00a0» n'a pas pu être créé").arg(UserFolder()));
        QString error;
        // As in RemoveUserGlazing, FileRead is called on the lock between the last change to the
        // records and the Save.
        lock.FileRead();
        if (!file.Save(&error))
            return fail(error);
    } catch (const std::exception& e) {
        return fail(ErrorText(e));
    }
    // A later successful store clears the failure StoreNewGlazing recorded, so UserFileHolds can
    // answer true again.
    m_unstored.remove(glazing.uqID.toUpper());
    return true;
}

// Removes one identity's record from the user's file; the list is not touched. A missing file
// counts as success, since there is nothing to remove.
bool TGlazingList::RemoveUserGlazing(const QString& uqID, QString* error)
{
    const QString fileName = UserFolder() + kUserFile;
    if (!QFileInfo::exists(fileName))
        return true;
    const TUserFileLock lock(fileName);
    if (!lock.Held()) {
        if (error)
            *error = lock.Refusal();
        return false;
    }
    TTableFileRecords file;
    QString failure;
    try {
        file.Load(fileName);
        if (!HasIdentityField(file))
            throw EFormatError(NoIdentityFieldText());
        KeepRowsLackingAFigure(file);
        // The identity is matched bare, as the file holds it.
        file.Remove(fUqid, StripBraces(uqID));
        lock.FileRead();
        if (file.Save(&failure))
            return true;
    } catch (const std::exception& e) {
        failure = ErrorText(e);
    }
    if (error)
        *error = failure;
    return false;
}

// Used where a failure must not stop the caller: a failed store is remembered in m_unstored by
// upper-case identity, and its message goes to errors when given, otherwise to the trace.
void TGlazingList::StoreNewGlazing(const TGlazing& glazing, QStringList* errors)
{
    CalculationInputsChanged();
    QString error;
    if (SaveUserGlazing(glazing, &error))
        return;
    m_unstored.insert(glazing.uqID.toUpper());
    if (errors)
        errors->append(error);
    else
        Trace(error);
}

// True only for a user glazing whose figures are all its own and whose last store did not fail.
bool TGlazingList::UserFileHolds(const TGlazing* glazing) const
{
    return glazing && !glazing->Standard() && !glazing->HoldsUnreadValue && !m_unstored.contains(glazing->uqID.toUpper());
}

// Reads a project's GLAZINGS block, one BEGIN sub-block per glazing, adding the glazings the
// library does not hold and noting where the file's figures differ from the library's. Called
// outside a project read it opens one itself and closes it, keeping the glazings on success and
// taking them back out when anything raises.
void TGlazingList::ReadBlock(TBlockReader& file, TMemTable* table, QStringList* copies)
{
    CalculationInputsChanged();
    const bool own = !m_reading;
    if (own)
        BeginProjectRead();
    bool appended = false;
    bool ended = false;
    try {
    while (!file.AtEnd()) {
        const QString line = TrimBlanks(file.ReadLine());
        QString rest;
        const QString word = FirstWord(line, rest);
        if (Same(word, QStringLiteral("END"))) {
            ended = true;
            break;
        }
        // Lines between sub-blocks that are key=value lines are passed over; any other line goes
        // to RaiseDamagedLine.
        if (!Same(word, QStringLiteral("BEGIN"))) {
            if (!IsBlockValueLine(line))
                RaiseDamagedLine(file);
            continue;
        }
        // The file goes on with its next block: this one has no END.
        if (IsProjectBlockLine(line))
            RaiseLineInBlock(file, line, QStringLiteral("BEGIN GLAZINGS"));
        // The identity is whatever follows BEGIN, trimmed, with or without braces as written.
        const QString id = TrimBlanks(rest);
        const QString where = file.Where();
        QHash<QString, QString> figures;
        QHash<QString, QString> places;
        std::unique_ptr<TGlazing> glazing = TGlazing::CreateFromBlock(this, file, id, &figures, &places);
        // The library copy wins, told figure by figure; a sub-block without
        // identity is no entry: told where it begins, and dropped.
        if (id.isEmpty()) {
            if (TCoreServices* core = Core()) {
                const QString name = glazing->GetName(CurrentLanguage());
                core->AddWarning(Translate(QStringLiteral("GlazingBlockNoIdentity"),
                                           QStringLiteral(u"Vitrage «\u00a0%1\u00a0»\u00a0: sa ligne BEGIN ne donne "
                                                          u"pas d'identité\u00a0; il n'est pas pris dans la "
                                                          u"bibliothèque et aucune fenêtre ne peut le nommer"))
                                     .arg(name)
                                 + where);
            }
            continue;
        }
        const TGlazing* held = FindGlazing(id);
        // The open project's glazing with a figure put in place serves the
        // open project alone: a merged file's is kept apart from it.
        const bool apart = held && m_merging && held->HoldsUnreadValue;
        if (apart) {
            // Named with the merged file, wherever it is met. A copy an
            // earlier merge kept apart alike serves the file's elements:
            // nothing enters, nothing is told. (Only a copy whose every
            // figure read, within its limit.)
            const bool whole = std::none_of(TGlazing::ValueKeys().begin(), TGlazing::ValueKeys().end(), [&](const QString& key) {
                double v = 0;
                return figures.contains(key)
                       && (!TryTextToFloat(TrimBlanks(figures.value(key)), v) || !std::isfinite(v)
                           || !GlazingValueBeyondLimit(key, v, glazing->Type).isEmpty());
            });
            const QString given = glazing->GetName(CurrentLanguage());
            // An earlier copy kept apart with the same names and figures takes the file's identity
            // instead, and the glazing just read is discarded.
            if (const TGlazing* copy = NameKeptApart(*glazing, file.FileName(), whole)) {
                m_renamed.insert(id.toUpper(), copy->uqID);
                continue;
            }
            // A new identity keeps the copy apart from the held glazing; m_renamed maps the file's
            // upper-case identity to it so the file's elements can be redirected.
            glazing->uqID = TGlazing::NewUqID();
            m_renamed.insert(id.toUpper(), glazing->uqID);
            if (whole)
                m_keptApart.insert(glazing->uqID.toUpper());
            if (TCoreServices* core = Core())
                core->AddWarning(MergedEntryApartText(given, glazing->GetName(CurrentLanguage()), file.FileName(),
                                                      glazing->uqID));
            // From here the copy is handled as a glazing the library does not hold.
            held = nullptr;
        }
        // The library is named only when a glazing is held: the standard or the user's library, by
        // where the held glazing came from.
        const QString library = !held ? QString() : QLatin1String(held->Standard() ? llStandard : llUser);
        const QString name = glazing->GetName(CurrentLanguage());
        // Told by the name the check list gives it.
        const QString told = LibraryEntryName(held ? held->GetName(CurrentLanguage()) : QString(), name,
                                              held ? held->uqID : glazing->uqID);
        // Values that did not read are told alike whatever library holds
        // the entry; those of the open project's glazing name the library
        // whose glazing is used, as they are not the open project's text.
        const bool openUse = held && std::find(m_openUses.begin(), m_openUses.end(), held) != m_openUses.end();
        // Each note appends eight texts: how, the glazing kind, the identity, the library (left
        // blank for an unread figure unless the glazing is in open use), the name, the key, the
        // file's text and the other text.
        const auto note = [&](const char* how, const QString& key, const QString& fileText, const QString& other) {
            if (copies)
                *copies << QLatin1String(how) << QLatin1String(lkGlazing) << (held ? held->uqID : glazing->uqID)
                        << (QLatin1String(how) != QLatin1String(lhUnread) || openUse ? library : QString()) << name
                        << key << fileText << other;
        };
        // A figure that does not read is told at once, where the file gives
        // it, with the figure taken in its place: the library's, else 0.
        bool unread = false;
        for (const QString& key : TGlazing::ValueKeys()) {
            // The block gives no line for this figure; its place in the warning is the block's
            // BEGIN line.
            if (!figures.contains(key)) {
                // A figure the sub-block gives no line for is named at the
                // block: the library's is used, else the glazing holds 0 in
                // its place and waits for the user's figure, out of the
                // user's file.
                const QString used = held ? held->ValueText(key) : QString();
                if (TCoreServices* core = Core())
                    core->AddWarning(LibraryValueMissingText(told, TGlazing::ValueCaption(key), used) + where);
                if (held) {
                    note(lhCopy, key, QString(), used);
                } else {
                    unread = true;
                    note(lhMissing, key, QString(), QString());
                }
                continue;
            }
            const QString given = TrimBlanks(figures.value(key));
            double v = 0;
            // The text the project ends up with: the held glazing's figure, or 0 when the glazing
            // is new.
            const QString used = held ? held->ValueText(key) : FloatValueText(Variant(0.0));
            const bool reads = TryTextToFloat(given, v) && std::isfinite(v);
            // Limits are checked only for a new glazing: a held glazing's library figures are used
            // whatever the file gives.
            const QString limit = reads && !held ? GlazingValueBeyondLimit(key, v, glazing->Type) : QString();
            if (!limit.isEmpty()) {
                // A figure no glazing has is held as the file gives it and
                // named at its block; the project waits for its correction.
                unread = true;
                const QString value = glazing->ValueText(key);
                if (TCoreServices* core = Core())
                    core->AddWarning(LibraryValueLimitText(told, TGlazing::ValueCaption(key), value, limit)
                                     + places.value(key.toUpper()));
                note(lhLimit, key, value, limit);
            } else if (!reads) {
                unread = true;
                if (TCoreServices* core = Core())
                    core->AddWarning(LibraryValueUnreadText(told, given, TGlazing::ValueCaption(key), key, used)
                                     + places.value(key.toUpper()));
                note(lhUnread, key, given, used);
            } else if (held && FloatValueText(Variant(v)) != used) {
                note(lhCopy, key, FloatValueText(Variant(v)), used);
            }
        }
        // A held glazing is used as the library has it; the block's glazing is dropped.
        if (held)
            continue;
        // A glazing with a figure that did not read stays out of the user's
        // file; the others are stored once the whole project has read.
        glazing->HoldsUnreadValue = unread || apart;
        TGlazing* added = glazing.get();
        AddObject(added->uqID, std::move(glazing));
        // Remembered so that EndProjectRead can store these glazings or take them back out.
        m_readAdded.push_back(added);
        if (table) {
            // Mask 255 takes any glazing with a type bit in the low eight bits; a glazing of Type
            // 0 gets no row.
            AppendTableRow(*table, 255, added);
            appended = true;
        }
    }
    if (!ended)
        RaiseBlockNotEnded(file);
    } catch (...) {
        if (own)
            EndProjectRead(false, table);
        throw;
    }
    // The table is re-sorted only when this read added a row to it.
    if (appended && table->hasField(QStringLiteral("Name")))
        table->sortOn(QStringLiteral("Name"));
    if (own)
        EndProjectRead(true, table);
}

// Finds names for a merged copy: tries the names MergedEntryApartName gives for number 1, 2, and
// so on, and takes the first set that no glazing shows in the same language. Before that, an alike
// copy with exactly those names, still flagged, kept apart earlier and equal in every figure, is
// returned in place of renaming.
const TGlazing* TGlazingList::NameKeptApart(TGlazing& fresh, const QString& fileName, bool alike)
{
    const QStringList given = fresh.Names;
    // Exact equality of the doubles and of the other fields; the names are compared by the caller.
    const auto same = [&fresh](const TGlazing& copy) {
        return copy.Gg == fresh.Gg && copy.Gp == fresh.Gp && copy.U == fresh.U && copy.TLum == fresh.TLum
               && copy.Type == fresh.Type && copy.SrcType == fresh.SrcType && copy.idNorme == fresh.idNorme
               && copy.Supplier == fresh.Supplier;
    };
    for (int number = 1;; ++number) {
        QStringList names = given;
        for (QString& name : names)
            name = MergedEntryApartName(name, fileName, number);
        // Another glazing that shows one of these names in its language.
        bool shown = false;
        for (const TEntry& entry : m_items) {
            const TGlazing& other = *entry.glazing;
            bool clash = false;
            // Names are compared language by language, ignoring case; an empty name never clashes,
            // and a language the other glazing lacks reads as empty.
            for (qsizetype i = 0; !clash && i < names.size(); ++i)
                clash = !names.at(i).isEmpty() && names.at(i).compare(other.Names.value(i), Qt::CaseInsensitive) == 0;
            if (!clash)
                continue;
            if (alike && other.Names == names && other.HoldsUnreadValue && m_keptApart.contains(other.uqID.toUpper())
                && same(other))
                return &other;
            shown = true;
        }
        if (!shown) {
            fresh.Names = names;
            return nullptr;
        }
    }
}

// Identities of glazings in open use are turned into pointers now; an identity not in the list is
// dropped. m_keptApart and m_projectBrought are not cleared, so they outlive a single read.
void TGlazingList::BeginProjectRead(bool merge, const QStringList& openUses)
{
    m_reading = true;
    m_merging = merge;
    m_openUses.clear();
    for (const QString& id : openUses)
        if (const TGlazing* g = FindGlazing(id))
            m_openUses.push_back(g);
    m_readAdded.clear();
    m_renamed.clear();
}

// Closes a project read. When the project read, each glazing it added without a put-in-place
// figure is stored in file order and marked as brought by the project, and the result is false.
// When it did not, every glazing it added leaves the list and the table, and the result says
// whether any left; outside a read the result is false.
bool TGlazingList::EndProjectRead(bool read, TMemTable* table, QStringList* errors)
{
    if (!m_reading)
        return false;
    m_reading = false;
    m_merging = false;
    m_openUses.clear();
    // A moved-from vector is valid but of unspecified contents; the clear leaves it empty for the
    // next read.
    const std::vector<const TGlazing*> added = std::move(m_readAdded);
    m_readAdded.clear();
    if (read) {
        // In the order the file gives them.
        for (const TGlazing* glazing : added)
            if (!glazing->HoldsUnreadValue) {
                StoreNewGlazing(*glazing, errors);
                m_projectBrought.insert(glazing->uqID.toUpper());
            }
        return false;
    }
    return RemoveWhere([&added](const TGlazing* g) { return std::find(added.begin(), added.end(), g) != added.end(); },
                       table);
}

// Drops the glazings the closed project brought that the user's file does not hold, and every
// glazing with a put-in-place figure; returns whether any left. Must be called when the project is
// closed.
bool TGlazingList::ForgetProject(TMemTable* table)
{
    // A glazing a project brought that "customs.GL3" did not take leaves
    // with it, as a figure put in place does: the next project meets the
    // library as the file holds it.
    const QSet<QString> brought = std::move(m_projectBrought);
    m_projectBrought.clear();
    // The copies kept apart at its merges leave with it.
    m_keptApart.clear();
    return RemoveWhere(
        [this, &brought](const TGlazing* g) {
            return g->HoldsUnreadValue || (brought.contains(g->uqID.toUpper()) && !UserFileHolds(g));
        },
        table);
}

// Walks backwards so that deleting an entry never shifts one still to be visited. Every table row
// pointing to a leaving glazing is deleted before the glazing itself, so no row keeps a dangling
// object.
bool TGlazingList::RemoveWhere(const std::function<bool(const TGlazing*)>& leaves, TMemTable* table)
{
    bool left = false;
    for (int i = Count() - 1; i >= 0; --i) {
        const TGlazing* glazing = m_items[size_t(i)].glazing.get();
        if (!leaves(glazing))
            continue;
        if (table)
            for (int row = table->findRowObject(glazing); row >= 0; row = table->findRowObject(glazing))
                table->deleteRow(row);
        Delete(i);
        left = true;
    }
    return left;
}

// ---- Glazing table ----------------------------------------------------------------

void TGlazingList::DefineGlazingTable(TMemTable& table)
{
    // The fields match the names AppendTableRow writes; the Type_GLZ fields hold the masked type
    // bit, the TGLZ fields 0 or 1.
    table.setFields({
        {QStringLiteral("Name"), TFieldType::String, 255, false, {}},
        {QStringLiteral("U"), TFieldType::Float, 0, false, {}},
        {QStringLiteral("Gg"), TFieldType::Float, 0, false, {}},
        {QStringLiteral("Gp"), TFieldType::Float, 0, false, {}},
        {QStringLiteral("TLum"), TFieldType::Float, 0, false, {}},
        {QStringLiteral("Type_GLZ1"), TFieldType::Integer, 0, false, {}},
        {QStringLiteral("Type_GLZ2"), TFieldType::Integer, 0, false, {}},
        {QStringLiteral("Type_GLZ4"), TFieldType::Integer, 0, false, {}},
        {QStringLiteral("SrcType"), TFieldType::Integer, 0, false, {}},
        {QStringLiteral("uqId"), TFieldType::String, 50, false, {}},
        {QStringLiteral("ObjRef"), TFieldType::Integer, 0, false, {}},
        {QStringLiteral("Locked"), TFieldType::Boolean, 0, false, {}},
        {QStringLiteral("idNorme"), TFieldType::Integer, 0, false, {}},
        {QStringLiteral("TGLZ1"), TFieldType::Boolean, 0, false, {}},
        {QStringLiteral("TGLZ2"), TFieldType::Boolean, 0, false, {}},
        {QStringLiteral("TGLZ4"), TFieldType::Boolean, 0, false, {}},
        {QStringLiteral("Supplier"), TFieldType::String, 50, false, {}},
        {QStringLiteral("Norme"), TFieldType::String, 50, false, {}},
    });
}

TGlazing* TGlazingList::RowGlazing(const TMemTable& table, int row)
{
    // Any row object of such a table is a glazing set by AppendTableRow; a row without one gives
    // null.
    return static_cast<TGlazing*>(table.rowObject(row));
}

// Appends one row for a glazing that has a type bit in typeMask; its row object is the glazing,
// which RemoveWhere and RefreshTableNames use to find the row again.
void TGlazingList::AppendTableRow(TMemTable& table, int typeMask, TGlazing* glazing) const
{
    if (!glazing || (glazing->Type & typeMask) == 0)
        return;
    const int row = table.appendRow();
    table.setRowObject(row, glazing);
    const int type = glazing->Type;
    SetIfField(table, row, QStringLiteral("Name"), glazing->GetName(CurrentLanguage()));
    SetIfField(table, row, QStringLiteral("U"), glazing->U);
    SetIfField(table, row, QStringLiteral("Gg"), glazing->Gg);
    SetIfField(table, row, QStringLiteral("Gp"), glazing->Gp);
    SetIfField(table, row, QStringLiteral("TLum"), glazing->TLum);
    // The bit itself is stored, so a window's Type_GLZ1 holds gtWindow's value while TGLZ1 holds
    // 1.
    SetIfField(table, row, QStringLiteral("Type_GLZ1"), type & gtWindow);
    SetIfField(table, row, QStringLiteral("Type_GLZ2"), type & gtTranslucentInsulation);
    SetIfField(table, row, QStringLiteral("Type_GLZ4"), type & gtCollector);
    SetIfField(table, row, QStringLiteral("SrcType"), glazing->SrcType);
    SetIfField(table, row, QStringLiteral("uqId"), glazing->uqID);
    SetIfField(table, row, QStringLiteral("ObjRef"), 1);
    // Shipped glazings are shown locked.
    SetIfField(table, row, QStringLiteral("Locked"), glazing->Standard() ? 1 : 0);
    SetIfField(table, row, QStringLiteral("idNorme"), glazing->idNorme);
    SetIfField(table, row, QStringLiteral("TGLZ1"), (type & gtWindow) ? 1 : 0);
    SetIfField(table, row, QStringLiteral("TGLZ2"), (type & gtTranslucentInsulation) ? 1 : 0);
    SetIfField(table, row, QStringLiteral("TGLZ4"), (type & gtCollector) ? 1 : 0);
    SetIfField(table, row, QStringLiteral("Supplier"), glazing->Supplier);
    SetIfField(table, row, QStringLiteral("Norme"), GetNormName(glazing->idNorme));
}

// Rebuilds every row from the list in list order, then orders them by name when the table has a
// Name field.
void TGlazingList::FillTable(TMemTable& table, int typeMask) const
{
    table.clearRows();
    for (const TEntry& entry : m_items)
        AppendTableRow(table, typeMask, entry.glazing.get());
    if (table.hasField(QStringLiteral("Name")))
        table.sortOn(QStringLiteral("Name"));
}

void TGlazingList::RefreshTableNames(TMemTable& table) const
{
    if (!table.hasField(QStringLiteral("ObjRef")) || !table.hasField(QStringLiteral("Name")))
        return;
    // Only the Name field is rewritten, in the current language; rows without a glazing object are
    // left alone.
    const int language = CurrentLanguage();
    for (int row = 0; row < table.rowCount(); ++row)
        if (const TGlazing* glazing = RowGlazing(table, row))
            table.setText(row, QStringLiteral("Name"), glazing->GetName(language));
    // The rows keep the order and the filter the table had: renaming does
    // not re-sort a view the user sorted otherwise.
}

// ---- Search and SBEM ---------------------------------------------------------------

void TGlazingList::SetSelectHandler(TSelectHandler handler)
{
    SelectHandler() = std::move(handler);
}

TGlazing* TGlazingList::SelectGlazing(TGlazing* current, int typeMask)
{
    const TSelectHandler& handler = SelectHandler();
    // Without a handler no glazing is chosen and null is returned.
    return handler ? handler(*this, current, typeMask) : nullptr;
}

// Finds a glazing for a window of an SBEM file, or makes one. Figures are compared at three
// decimals, and only glazings with a name starting with the SBEM name, in any language, are
// candidates; Gp is not compared.
TGlazing* TGlazingList::MatchSbemGlazing(const QString& name, TMemTable* table, double U,
                                         double g, double TLum)
{
    QString newName = TrimBlanks(name);
    if (newName.isEmpty())
        return nullptr;
    const double u3 = RoundDecimals(U, 3);
    const double g3 = RoundDecimals(g, 3);
    const double t3 = RoundDecimals(TLum, 3);

    bool prefixSeen = false;
    for (const TEntry& entry : m_items) {
        const TGlazing& candidate = *entry.glazing;
        if (!candidate.HasNamePrefix(newName))
            continue;
        prefixSeen = true;
        if (RoundDecimals(candidate.U, 3) == u3 && RoundDecimals(candidate.Gg, 3) == g3
            && RoundDecimals(candidate.TLum, 3) == t3)
            return entry.glazing.get();
    }
    // A name taken by a non-matching glazing gets the lowest free number: with "Double" and
    // "Double 1" present the new glazing is "Double 2". FindGlazing matches whole names or
    // identities only.
    if (prefixSeen) {
        int n = 1;
        while (FindGlazing(newName + u' ' + QString::number(n)))
            ++n;
        newName += u' ' + QString::number(n);
    }

    auto glazing = std::make_unique<TGlazing>(this);
    glazing->SrcType = gsProject;
    glazing->uqID = TGlazing::NewUqID();
    glazing->Gg = g3;
    // Gp is derived from g: g 0.45 gives 0.5.
    glazing->Gp = RoundDecimals(g3 / 0.9, 3);
    glazing->U = u3;
    glazing->TLum = t3;
    glazing->Type = gtWindow;
    glazing->idNorme = 0;
    glazing->Supplier = QStringLiteral("SBEM File");
    glazing->SetAllNames(newName);

    // Stored before it enters the list; a failed store is remembered in m_unstored and goes to the
    // trace, as no error list is given.
    StoreNewGlazing(*glazing);
    TGlazing* added = glazing.get();
    AddObject(added->uqID, std::move(glazing));
    if (table) {
        // The new glazing is a window, so mask 255 always gives it a row.
        AppendTableRow(*table, 255, added);
        if (table->hasField(QStringLiteral("Name")))
            table->sortOn(QStringLiteral("Name"));
    }
    return added;
}
