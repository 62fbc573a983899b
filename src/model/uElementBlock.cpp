// The element block of project and model files: value texts, escaping,
// writing, reading (with guid repair) and the legacy keys.
#include "uElement.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uModels.h"
#include "uPropertyCaption.h"

#include <algorithm>
#include <array>

namespace {
const QString kLiteralSet = QStringLiteral(",;");
constexpr QChar kEscape = QLatin1Char('%');
constexpr int kKeyWidth = 17;
constexpr int kMaxDepth = 200;
constexpr char kLinkToRestoreKey[] = "elem_adj_restore";
constexpr char kInheritedForRestoreKey[] = "elem_adj_restore_inherited";
} // namespace

const THV4AgainstValue HV4AgainstValues[18] = {
    {"_ext", 0},     {"_Ter", 10},     {"_Ter_m2", 10},  {"_ Ter_p2", 10}, {"_ter_pl", 10},
    {"_Nch", 20},    {"_Cbl", 21},     {"_Cbl_ni", 22},  {"_Cbl_pi", 23},  {"_Cbl_is", 24},
    {"_Ser", 0},     {"_Cav", 25},     {"_Chf", 0},      {"_Zne", 30},     {"_Z_serre", 30},
    {"_Z_dbl_p", 30}, {"_Z_nch", 30},  {"_Bat", 40},
};

// ---- Value texts ------------------------------------------------------------------

void TElement::ParseValue(int index, const QString& text)
{
    CalculationInputsChanged();
    if (index < 0 || index >= PropertyCount())
        return;
    TDrelProperty& cell = Cell(index);
    const Variant& def = PropertyInfo(index).Default;
    if (m_model && text == QLatin1String(".")) {
        cell.Inherited = true;
        cell.Value = Variant::Null();
        return;
    }
    cell.Inherited = false;
    switch (cell.Kind) {
    case pkText:
        cell.Value = (m_model && text == QLatin1String("..")) ? QStringLiteral(".") : text;
        break;
    case pkInt: {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok, 10);
        cell.Value = ok ? Variant(v) : def;
        break;
    }
    case pkReal: {
        double v = 0;
        cell.Value = TryTextToFloat(text, v) ? Variant(v) : def;
        break;
    }
    case pkRealList: cell.Value = CommaTextToFloatArray(text); break;
    case pkIntList: cell.Value = CommaTextToIntArray(text); break;
    case pkTextList: cell.Value = ParseTextList(text); break;
    }
}

QString TElement::ValueToText(int index) const
{
    if (index < 0 || index >= PropertyCount())
        return QString();
    const TDrelProperty& cell = Cell(index);
    if (m_model && cell.Inherited)
        return QStringLiteral(".");
    switch (cell.Kind) {
    case pkText: {
        const QString s = StringValueText(cell.Value);
        return (m_model && s == QLatin1String(".")) ? QStringLiteral("..") : s;
    }
    case pkInt: return IntValueText(cell.Value);
    case pkReal: return FloatValueText(cell.Value);
    case pkRealList: return FloatArrayText(cell.Value);
    case pkIntList: return IntArrayText(cell.Value);
    case pkTextList: return TextArrayText(cell.Value);
    }
    return QString();
}

// ---- Writing ---------------------------------------------------------------------------

namespace {

// True when the value is written as it is: no control character, no quote,
// no DEL, no escape character, no character without a Windows-1252 byte, and
// no space at either end (the reader trims the blanks around a value).
bool IsPlainValue(const QString& value)
{
    if (value.startsWith(u' ') || value.endsWith(u' '))
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 32 || u == u'"' || u == u'\'' || u == 127 || u == kEscape.unicode()
            || (u >= 128 && !IsCp1252Char(u)))
            return false;
    }
    return true;
}

// Each UTF-16 unit without a Windows-1252 byte as "%u" and four upper-case
// hexadecimal digits, which UnescapeText reads back: the file's bytes keep
// every text (a name never holds such a character, see ElementNameText).
QString EscapedBeyondCodePage(const QString& escaped)
{
    if (IsCp1252Text(escaped))
        return escaped;
    static const char hex[] = "0123456789ABCDEF";
    QString r;
    r.reserve(escaped.size() + 16);
    for (const QChar c : escaped) {
        const char16_t u = c.unicode();
        if (IsCp1252Char(u)) {
            r += c;
            continue;
        }
        r += kEscape;
        r += u'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            r += QLatin1Char(hex[(u >> shift) & 0xF]);
    }
    return r;
}

// The value escaped for the file. A space at either end is written as
// "%x20": the reader, which trims the blanks around a value, then reads what
// was written (a tab is escaped anyway).
QString EscapedValue(const QString& value)
{
    QString escaped = EscapedBeyondCodePage(EscapeText(value, kEscape, kLiteralSet));
    static const QString space = QStringLiteral("%x20");
    if (escaped.endsWith(u' '))
        escaped.replace(escaped.size() - 1, 1, space);
    if (escaped.startsWith(u' '))
        escaped.replace(0, 1, space);
    return escaped;
}

} // namespace

void TElement::WriteKeyValue(TBlockWriter& file, const QString& key, const QString& indent,
                             const QString& valueText) const
{
    // indent, the key padded to its column, "= ", the escaped value: the
    // most frequent line of a project file, written without a text of its own.
    static const QString spaces(kKeyWidth, QLatin1Char(' '));
    const qsizetype pad = key.size() < kKeyWidth ? kKeyWidth - key.size() : 0;
    const QStringView padding = QStringView(spaces).first(pad);
    if (IsPlainValue(valueText))
        file.WriteLineParts(indent, key, padding, QLatin1String("= "), valueText);
    else
        file.WriteLineParts(indent, key, padding, QLatin1String("= "), EscapedValue(valueText));
}

void TElement::WriteBlock(TBlockWriter& file, int depth, bool inTrash)
{
    const QString indent(2 * depth, QLatin1Char(' '));
    QString first = indent + QStringLiteral("BEGIN ")
                    + UpperAscii(QString::fromLatin1(ElementInfo(ElementType()).Keyword));
    if (m_model)
        first += QStringLiteral(" = ") + m_model->Name();
    file.WriteLine(first);
    const QString keyIndent = indent + QStringLiteral("  ");
    WriteKeyValue(file, QStringLiteral("guid"), keyIndent, m_guid);
    WriteKeyValue(file, QStringLiteral("status"), keyIndent,
                  inTrash ? QStringLiteral("-1") : QStringLiteral("0"));
    WriteKeyValue(file, QStringLiteral("WindowState"), keyIndent,
                  m_editor ? QStringLiteral("1") : QStringLiteral("-1"));
    WriteKeyValue(file, QStringLiteral("Name"), keyIndent, m_name);
    // Where a restore puts an element of the trash back among its siblings.
    // Older readers pass the key over.
    if (inTrash)
        WriteKeyValue(file, QStringLiteral("restore_place"), keyIndent, QString::number(SiblingPlace()));
    // The link a trash cut, of an element in the tree: a restore after the
    // project is read again gives it back. Older readers pass the key over.
    // (An element within the trash names it as its link, "elem_adj".)
    if (!m_link && m_linkToRestore && !WithinTrash())
        WriteKeyValue(file, QString::fromLatin1(kLinkToRestoreKey), keyIndent, m_linkToRestore->Name());
    // The values that stand own only while the link waits: they inherit
    // again at the restore.
    if (m_linkToRestore && m_model && !m_inheritedForRestore.isEmpty()) {
        QStringList keys;
        for (int i : std::as_const(m_inheritedForRestore))
            keys.append(PropertyInfo(i).Key);
        WriteKeyValue(file, QString::fromLatin1(kInheritedForRestoreKey), keyIndent, keys.join(u','));
    }
    // Only an element with values an import put in place carries the line.
    for (const QStringList& check : m_importChecks)
        WriteKeyValue(file, QStringLiteral("ImportCheck"), keyIndent, ImportCheckText(check));
    WriteHeader(keyIndent, file);
    WriteProperties(keyIndent, file);
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->WriteBlock(file, depth + 1, false);
    const QList<TElement*> trash = m_trash;
    for (TElement* c : trash)
        c->WriteBlock(file, depth + 1, true);
    file.WriteLine(indent + QStringLiteral("END"));
    file.ElementWritten(this);
}

void TElement::WriteHeader(const QString&, TBlockWriter&) {}

void TElement::WriteProperties(const QString& indent, TBlockWriter& file)
{
    // Every property of the class's table, in table order.
    for (int i = 0; i < PropertyCount(); ++i)
        WriteKeyValue(file, PropertyInfo(i).Key, indent, ValueToText(i));
}

// ---- Reading ---------------------------------------------------------------------------

TElement* TElement::CreateFromFile(const TElementClass& cls, TElement* parent, TBlockReader& file,
                                   TElement* model)
{
    TElement* e = cls.Make();
    try {
        e->InitInstance(parent);
        const bool bind = model && e->AcceptsModel(model);
        if (model && !bind) {
            if (TCoreServices* core = Core()) {
                QString text = core->Translate(
                    QStringLiteral("wrongModelKind"),
                    QStringLiteral(u"Le modèle «\u00a0%s\u00a0» n'est pas du type de l'élément lu\u00a0: il est ignoré"));
                text.replace(QStringLiteral("%s"), model->Name());
                core->AddWarning(text + file.Where());
            }
        }
        if (bind) {
            e->m_model = model;
            model->m_instances.append(e);
        }
        e->InitProperties(bind);
        e->InitData(bind);
        e->ReadBlockLines(file, true);
        e->OrderSiblingsByPlacesRead();

        TCoreServices* core = Core();
        if (e->m_guid.isEmpty() || (core && core->RegisteredGuid(e->m_guid)))
            e->m_guid = NewGuidText();
        if (core)
            core->RegisterGuid(e->m_guid, e);
        e->AfterLoad(false);
        e->m_modified = false;
    } catch (...) {
        delete e;   // leaves its parent, its model and the guid registry
        throw;
    }
    return e;
}

TElement* TElement::CreateModelFromFile(const TElementClass& cls, TBlockReader& file)
{
    TElement* e = cls.Make();
    try {
        e->InitInstance(nullptr);
        e->m_isModel = true;
        e->InitProperties(false);
        e->InitData(false);
        e->ReadBlockLines(file, false);
        if (e->m_guid.isEmpty())
            e->m_guid = NewGuidText();
        e->AfterLoad(true);
        e->m_modified = false;
    } catch (...) {
        delete e;
        throw;
    }
    return e;
}

namespace {

// The text without the blanks (tab and space) at either end, as TrimBlanks.
QStringView TrimmedBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    return s.sliced(begin, end - begin);
}

// True when the text is the upper-case ASCII word once its ASCII letters are
// in upper case (the comparison of UpperAscii).
bool IsWordUpperAscii(QStringView text, QLatin1String word)
{
    if (text.size() != word.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        if (c != word[i].unicode())
            return false;
    }
    return true;
}

// The key of a "key = value" line as a text. The few keys of a file repeat
// on every element: the text of each is made once and shared.
QString KeyText(QStringView key)
{
    if (key.isEmpty())
        return key.toString();
    thread_local std::array<QString, 512> keys;
    QString& slot = keys[QuickTextHash(key) & (keys.size() - 1)];
    if (slot.isNull() || slot != key)
        slot = key.toString();
    return slot;
}

// Properties().IndexOf(key) as it answered last for the same table and key:
// a file holds a few keys, each on many elements of the same classes, and
// the tables of the classes do not change while the program runs.
int PropertyIndexOf(const TPropertyTable& table, const QString& key)
{
    struct Entry {
        const TPropertyTable* Table = nullptr;
        QString Key;
        int Index = -1;
    };
    thread_local std::array<Entry, 1024> entries;
    const std::size_t tableHash = reinterpret_cast<quintptr>(&table) >> 4;
    Entry& e = entries[(QuickTextHash(key) ^ tableHash ^ (tableHash >> 10)) & (entries.size() - 1)];
    if (e.Table != &table || e.Key != key || e.Key.isNull() != key.isNull())
        e = Entry{&table, key, table.IndexOf(key)};
    return e.Index;
}

// True when a value text of a number kind reads as a number (an empty text
// gives the default, an empty list item 0), or when the kind is no
// number. A text that does not read takes the fallback of the file format:
// the default of a number, 0 for an item of a list.
bool NumberTextReads(TPropertyKind kind, const QString& text)
{
    const auto readsAsInt = [](const QString& t) {
        bool ok = false;
        (void)t.toInt(&ok, 10);
        return ok;
    };
    const auto readsAsReal = [](const QString& t) {
        double x = 0;
        return TryTextToFloat(t, x);
    };
    switch (kind) {
    case pkInt: return text.trimmed().isEmpty() || readsAsInt(text.trimmed());
    case pkReal: return text.trimmed().isEmpty() || readsAsReal(text);
    case pkRealList:
    case pkIntList: {
        // A control character inside separates items or ends the list: no
        // list the program writes holds one.
        for (const QChar c : text)
            if ((c.unicode() < 32 && c != u'\t') || c.unicode() == 127)
                return false;
        for (const QString& item : SplitCommaText(TrimBlanks(text))) {
            const QString t = TrimBlanks(item);
            if (!t.isEmpty() && !(kind == pkRealList ? readsAsReal(t) : readsAsInt(t)))
                return false;
        }
        return true;
    }
    case pkText:
    case pkTextList: return true;
    }
    return true;
}

} // namespace

bool TElement::WarnUnreadableNumber(const QString& key, const QString& text, const TBlockReader& file)
{
    const int index = PropertyIndexOf(Properties(), key);
    if (index < 0)
        return false;
    const TDrelProperty& cell = Cell(index);
    // "." marks a value inherited from a model: without its model (one the
    // file does not hold) it takes the default, as the format says.
    if (text == QLatin1String(".") || NumberTextReads(cell.Kind, text))
        return false;
    // The text as the file would hold it: its control bytes made visible.
    const QString shown = EscapeText(text, kEscape, kLiteralSet);
    const QString used = ValueToText(index);
    // The value put in place waits on the check list for the user: one mark
    // of the element for all its values, each key once (the last text read).
    const QString cellKey = PropertyInfo(index).Key;
    auto mark = std::find_if(m_importChecks.begin(), m_importChecks.end(), [](const QStringList& check) {
        return check.first() == QLatin1String(ikUnreadable);
    });
    if (mark == m_importChecks.end()) {
        m_importChecks.append(QStringList{QLatin1String(ikUnreadable)});
        mark = m_importChecks.end() - 1;
    }
    for (qsizetype i = 1; i + 2 < mark->size(); i += 3)
        if (mark->at(i) == cellKey) {
            mark->remove(i, 3);
            break;
        }
    *mark << cellKey << shown << used;
    TCoreServices* core = Core();
    if (!core)
        return true;
    // Named as its field is captioned (even where the caption reads as the
    // key, as Cm2), the file's key beside it.
    const QString caption = PropertyCaption(*this, index);
    if (!HasPropertyCaption(*this, cellKey))
        core->AddWarning(FormatText(core->Translate(QStringLiteral("DamagedNumber"),
                                                    QStringLiteral(u"%s\u00a0: la valeur «\u00a0%s\u00a0» de %s n'est "
                                                                   u"pas un nombre lisible\u00a0; elle est lue comme %s")),
                                    {Variant(m_name), Variant(shown), Variant(key), Variant(used)})
                         + file.Where());
    else
        core->AddWarning(FormatText(core->Translate(QStringLiteral("DamagedNumberNamed"),
                                                    QStringLiteral(u"%1\u00a0: la valeur «\u00a0%2\u00a0» de "
                                                                   u"«\u00a0%3\u00a0» (%4 dans le fichier) n'est pas "
                                                                   u"un nombre lisible\u00a0; elle est lue comme %5")),
                                    {Variant(m_name), Variant(shown), Variant(caption), Variant(key),
                                     Variant(ValueTextInCaptionUnit(*this, cellKey, used))})
                         + file.Where());
    return true;
}

void TElement::WarnNameMade(const QString& read, const TBlockReader& file) const
{
    TCoreServices* core = Core();
    if (!core)
        return;
    // The name as the file holds it: its control characters made visible.
    core->AddWarning(FormatText(core->Translate(QStringLiteral("NameReadWithoutBlanks"),
                                                QStringLiteral(u"Le nom «\u00a0%s\u00a0» est lu «\u00a0%s\u00a0»\u00a0: un nom ne commence ni "
                                                               u"ne finit par un blanc et ne contient pas de saut de ligne")),
                                {Variant(EscapedValue(read)), Variant(m_name)})
                     + file.Where());
}

void TElement::WarnDamagedImportCheck(const QString& text, const TBlockReader& file) const
{
    if (TCoreServices* core = Core())
        core->AddWarning(FormatText(core->Translate(QStringLiteral("DamagedImportCheck"),
                                                    QStringLiteral(u"%s\u00a0: la ligne ImportCheck «\u00a0%s\u00a0» n'est pas lisible\u00a0; "
                                                                   u"elle est gardée telle quelle et l'élément reste "
                                                                   u"sur la liste de contrôle")),
                                    {Variant(m_name), Variant(EscapeText(text, kEscape, kLiteralSet))})
                         + file.Where());
}

TElement* TElement::ReadChildBlock(TBlockReader& file, QStringView rest)
{
    QString text = rest.toString();
    const QString keyword = TrimBlanks(NextToken(text, QStringLiteral("=")));
    const QString modelName = TrimBlanks(text);
    // The model of that name that the same file brought, else the list's (a
    // merged instance keeps the model of its own file, whatever name the
    // list gave it).
    TElement* model = modelName.isEmpty() ? nullptr : file.ModelReadAs(modelName);
    if (!model && !modelName.isEmpty())
        if (TCoreServices* core = Core())
            if (TModelElement* entry = core->Models().FindByName(modelName))
                model = entry->Model();
    const TElementClass* cls = ElementClassOfKeyword(keyword);
    if (!cls)
        throw EFormatError(UnknownElementMessage(keyword) + file.Where());
    int depth = 0;
    for (const TElement* e = this; e; e = e->m_parent)
        ++depth;
    if (depth >= kMaxDepth)   // no project nests so deep: a damaged file
    {
        QString text = QStringLiteral(u"Blocs imbriqués trop profondément");
        if (const TCoreServices* core = Core())
            text = core->Translate(QStringLiteral("BlocksTooDeep"), text);
        throw EFormatError(text + file.Where());
    }
    return CreateFromFile(*cls, this, file, model);
}

void TElement::ReadBlockLines(TBlockReader& file, bool acceptChildren)
{
    while (!file.AtEnd()) {
        // A view of the line: it is valid until the next line is read.
        const QStringView line = TrimmedBlanks(file.ReadLineView());
        qsizetype blank = 0;
        while (blank < line.size() && !IsBlank(line[blank]))
            ++blank;
        const QStringView token = line.first(blank);
        if (IsWordUpperAscii(token, QLatin1String("END")))
            return;
        if (acceptChildren && IsWordUpperAscii(token, QLatin1String("BEGIN"))) {
            ReadChildBlock(file, blank < line.size() ? line.sliced(blank + 1) : QStringView());
            continue;
        }
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)   // neither BEGIN, END nor "key = value"
            RaiseDamagedLine(file);
        const QString key = KeyText(TrimmedBlanks(line.first(equals)));
        const QStringView valueView = TrimmedBlanks(line.sliced(equals + 1));
        QString value = valueView.toString();
        if (file.FileVersion() >= 2 && valueView.contains(kEscape))
            value = UnescapeText(value, kEscape);
        const qsizetype marks = m_importChecks.size();
        if (ReadProperty(key, value)) {
            const bool unreadable = WarnUnreadableNumber(key, value, file);
            if (PutInPlaceOnRead(key, file) || unreadable)
                file.NoteValuePutInPlace();
            if (m_importChecks.size() > marks && m_importChecks.last().first() == QLatin1String(ikDamaged))
                WarnDamagedImportCheck(m_importChecks.last().at(1), file);
            if (SameTextAscii(key, QStringLiteral("NAME"))) {
                file.NoteNameRead(this, value);
                if (m_name != value)
                    WarnNameMade(value, file);
            }
        }
    }
    // The stream ended before the block's END line: the file is cut.
    RaiseBlockNotEnded(file);
}

bool TElement::ReadProperty(const QString& key, const QString& value)
{
    CalculationInputsChanged();
    if (SameTextAscii(key, QStringLiteral("NAME"))) {
        m_name = ElementNameText(value);
        return true;
    }
    if (SameTextAscii(key, QLatin1String(kLinkToRestoreKey))) {
        if (!m_linksRead)
            m_linksRead = std::make_unique<TLinkNamesRead>();
        m_linksRead->Restore.append(value);
        return true;
    }
    if (SameTextAscii(key, QStringLiteral("restore_place"))) {
        bool ok = false;
        const qint64 place = TrimBlanks(value).toLongLong(&ok);
        if (!m_linksRead)
            m_linksRead = std::make_unique<TLinkNamesRead>();
        m_linksRead->Place = ok && place >= 0 ? place : -1;
        return true;
    }
    if (SameTextAscii(key, QLatin1String(kInheritedForRestoreKey))) {
        if (!m_linksRead)
            m_linksRead = std::make_unique<TLinkNamesRead>();
        m_linksRead->RestoreInherited = value;
        return true;
    }
    if (SameTextAscii(key, QStringLiteral("guid"))) {
        m_guid = value;
        return true;
    }
    if (SameTextAscii(key, QStringLiteral("ImportCheck"))) {
        AddImportCheckText(value);
        return true;
    }
    if (SameTextAscii(key, QStringLiteral("STATUS"))) {
        if (TrimBlanks(value) != QLatin1String("0"))
            MoveToTrash();
        return true;
    }
    if (ReadLegacyProperty(key, value))
        return true;
    const int index = PropertyIndexOf(Properties(), key);
    if (index < 0)
        return false;
    ParseValue(index, value);
    return true;
}

void TElement::TakeInheritedForRestoreRead()
{
    if (!m_linksRead)
        return;
    const QString keys = std::exchange(m_linksRead->RestoreInherited, QString());
    if (!m_linkToRestore || !m_model)
        return;
    m_inheritedForRestore.clear();
    for (const QString& key : SplitCommaText(keys))
        if (const int index = PropertyIndex(TrimBlanks(key)); index >= 0 && !m_inheritedForRestore.contains(index))
            m_inheritedForRestore.append(index);
}

bool TElement::ReadLegacyProperty(const QString&, const QString&)
{
    return false;
}

bool TElement::PutInPlaceOnRead(const QString&, const TBlockReader&)
{
    return false;
}

void TElement::NoteLinkNameRead(const QString& name, bool firstWins)
{
    if (!m_linksRead)
        m_linksRead = std::make_unique<TLinkNamesRead>();
    if (firstWins && m_linksRead->HasLink)
        return;
    m_linksRead->Link = name;
    m_linksRead->HasLink = true;
}

QString TElement::TakeLinkNameRead(bool* given)
{
    if (given)
        *given = m_linksRead && m_linksRead->HasLink;
    if (!m_linksRead)
        return QString();
    m_linksRead->HasLink = false;
    return std::exchange(m_linksRead->Link, QString());
}

bool TElement::ReadLegacyAgainst(int kindIndex, int subKindIndex, const QString& key,
                                 const QString& value)
{
    if (LowerAscii(key) != QLatin1String("against"))
        return false;
    const QString v = LowerAscii(value).trimmed();
    int code = 0;
    for (const THV4AgainstValue& row : HV4AgainstValues) {
        if (LowerAscii(QString::fromLatin1(row.Text)).trimmed() == v) {
            code = row.Code;
            break;
        }
    }
    ParseValue(kindIndex, QString::number(code / 10));
    ParseValue(subKindIndex, QString::number(code % 10));
    return true;
}

bool TElement::ReadLegacyPeriod(int firstIndex, int lastIndex, const QString& key,
                                const QString& value)
{
    if (LowerAscii(key) != QLatin1String("periode"))
        return false;
    const QString v = value.trimmed();
    if (v.isEmpty())
        return true;
    const qsizetype comma = v.indexOf(QLatin1Char(','));
    if (comma < 0) {
        ParseValue(firstIndex, v);
        return true;
    }
    ParseValue(firstIndex, v.left(comma).trimmed());
    const QString last = v.mid(comma + 1).trimmed();
    if (!last.isEmpty())
        ParseValue(lastIndex, last);
    return true;
}
