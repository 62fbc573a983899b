/*
 * Reads an XML report layout into a tree of TReportNode and renders that tree as HTML against a
 * TReportData of named in-memory tables, report variables, a date and a time. TReportLayout::Parse
 * walks the XML through ReadNode, which maps each tag with KindsByTag and checks each child with
 * Allowed, throwing EFormatError with the source and line on the first fault. TRenderer then walks
 * the nodes. Conditions decide what prints, bands and tables move a per-dataset current row
 * through TRowScope, and bracketed references in texts are filled from those current records.
 * Names that resolve to nothing go into the caller's unresolved list, and table totals are taken
 * from unrounded companion tables when these line up row for row. Free helpers format figures and
 * turn translated texts (character references, a small RTF subset) into HTML.
 */
#include "uReportLayout.h"
#include "model/uFileErrors.h"
#include "model/uBuildingFigures.h"
#include "model/uCoreServices.h"

#include "uCodepage.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "uProgramDir.h"
#include "uTranslater.h"

#include <cerrno>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

// Tag lookup is by exact QString key, so it is case-sensitive: "Table" is an unknown element. The
// map is a function-local static, built once on first use.
const std::map<QString, TReportNode::TKind>& KindsByTag()
{
    static const std::map<QString, TReportNode::TKind> kinds = {
        {QStringLiteral("title"), TReportNode::TKind::Title},   {QStringLiteral("heading"), TReportNode::TKind::Heading},
        {QStringLiteral("text"), TReportNode::TKind::Text},     {QStringLiteral("rich"), TReportNode::TKind::Rich},
        {QStringLiteral("fields"), TReportNode::TKind::Fields}, {QStringLiteral("field"), TReportNode::TKind::Field},
        {QStringLiteral("table"), TReportNode::TKind::Table},   {QStringLiteral("column"), TReportNode::TKind::Column},
        {QStringLiteral("total"), TReportNode::TKind::Total},   {QStringLiteral("band"), TReportNode::TKind::Band},
        {QStringLiteral("row"), TReportNode::TKind::Row},       {QStringLiteral("keep"), TReportNode::TKind::Keep},
        {QStringLiteral("pagebreak"), TReportNode::TKind::PageBreak},
    };
    return kinds;
}

// Which children a node may hold.
bool Allowed(TReportNode::TKind parent, TReportNode::TKind child)
{
    // Only Fields, Table, Keep and Band take children. Every other kind is a leaf, so any element
    // nested in it fails at the caller. Band accepts every kind except the four that belong inside
    // Fields or Table, nested bands, tables, keeps and page breaks included. Rich never reaches
    // this check, because ReadNode copies its inner markup as text.
    switch (parent) {
    case TReportNode::TKind::Fields:
        return child == TReportNode::TKind::Field;
    case TReportNode::TKind::Table:
        return child == TReportNode::TKind::Column || child == TReportNode::TKind::Total || child == TReportNode::TKind::Row;
    case TReportNode::TKind::Keep:
        return child == TReportNode::TKind::Heading || child == TReportNode::TKind::Text
               || child == TReportNode::TKind::Rich || child == TReportNode::TKind::Fields;
    case TReportNode::TKind::Band:
        return child != TReportNode::TKind::Field && child != TReportNode::TKind::Column && child != TReportNode::TKind::Total
               && child != TReportNode::TKind::Row;
    default:
        return false;
    }
}

[[noreturn]] void Fail(const QString& source, const QXmlStreamReader& xml, const QString& what)
{
    throw EFormatError(QStringLiteral("%1, line %2: %3").arg(source, QString::number(xml.lineNumber()), what));
}

// A layout's text as one line: its line breaks and runs of blanks become one
// blank, its ends lose them. A no-break space is the layout's own choice (the
// French colon and semicolon, a figure and its unit) and stays as written.
QString CollapseBlanks(const QString& text)
{
    // Only ASCII blanks are in the class, so U+00A0 never matches and survives. After the replace,
    // at most one blank can remain at each end, so a single remove and a single chop are enough: "
    // a\n  b " becomes " a b " and then "a b".
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f\\v]+"));
    QString line = text;
    line.replace(blanks, QStringLiteral(" "));
    if (line.startsWith(QLatin1Char(' ')))
        line.remove(0, 1);
    if (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

// Expects the reader on the element's start tag and leaves it on the matching end tag, recursing
// for child elements. Every attribute is read for every kind, and an absent one becomes an empty
// string.
TReportNode ReadNode(QXmlStreamReader& xml, const QString& source)
{
    const auto kind = KindsByTag().find(xml.name().toString());
    if (kind == KindsByTag().end())
        Fail(source, xml, QStringLiteral("unknown element <%1>").arg(xml.name()));
    TReportNode node;
    node.Kind = kind->second;
    const QXmlStreamAttributes a = xml.attributes();
    auto attr = [&](const char* name) { return a.value(QLatin1String(name)).toString(); };
    node.Name = attr("name");
    node.Dataset = attr("dataset");
    node.Master = attr("master");
    node.Link = attr("link");
    node.Field = attr("field");
    node.Value = attr("value");
    node.Unit = attr("unit");
    node.Condition = attr("if");
    node.Style = attr("style");
    node.Align = attr("align");
    node.TotalKind = attr("total");
    node.Group = attr("group");
    node.When = attr("when");
    node.Else = attr("else");
    // Only the exact value "1" turns HideEmpty on; "true" or "yes" leave it off.
    node.HideEmpty = attr("hide-empty") == QLatin1String("1");
    // When present, decimals must parse as a whole number from 0 to 6: "2.5", "-1" or "7" throw.
    // When absent, Decimals keeps the value the node was built with.
    if (a.hasAttribute(QLatin1String("decimals"))) {
        bool ok = false;
        node.Decimals = attr("decimals").toInt(&ok);
        if (!ok || node.Decimals < 0 || node.Decimals > 6)
            Fail(source, xml, QStringLiteral("bad decimals"));
    }
    // Any positive number is accepted. TableNode uses it only as a relative share of the table
    // width, so widths 2 and 1 give the same split as 20 and 10.
    if (a.hasAttribute(QLatin1String("width"))) {
        bool ok = false;
        node.Width = attr("width").toDouble(&ok);
        if (!ok || node.Width <= 0)
            Fail(source, xml, QStringLiteral("bad width"));
    }
    // For these kinds the visible text comes from an attribute rather than element content. Row
    // reuses Field for a space-separated list of field names, which AcrossRows splits.
    if (node.Kind == TReportNode::TKind::Field)
        node.Text = attr("label");
    else if (node.Kind == TReportNode::TKind::Column)
        node.Text = attr("head");
    else if (node.Kind == TReportNode::TKind::Row) {
        node.Text = attr("label");
        node.Field = attr("fields");
    }
    // In effect only Table and Band must name a dataset: the second test cancels the Fields term,
    // so a Fields without a dataset passes.
    if ((node.Kind == TReportNode::TKind::Table || node.Kind == TReportNode::TKind::Band || node.Kind == TReportNode::TKind::Fields)
        && node.Dataset.isEmpty() && node.Kind != TReportNode::TKind::Fields)
        Fail(source, xml, QStringLiteral("<%1> without dataset").arg(xml.name()));
    // A master needs a link field, because Rows matches detail records to the master record on
    // that field.
    if (!node.Master.isEmpty() && node.Link.isEmpty())
        Fail(source, xml, QStringLiteral("master without link"));

    // Character data is gathered for every kind, including text between child elements, but it is
    // kept only for the kinds tested after the loop.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        // The first end tag met is this element's own, because each child's content is consumed by
        // the recursive ReadNode or by readElementText.
        if (xml.isEndElement())
            break;
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            // Inner markup is rebuilt from the tag name alone. Its attributes are dropped, and its
            // content is taken as the text of all its descendants without their tags, so
            // <b>x<i>y</i></b> becomes <b>xy</b>.
            if (node.Kind == TReportNode::TKind::Rich) {
                // Rich text keeps its markup as written.
                text += QLatin1Char('<') + xml.name().toString() + QLatin1Char('>');
                // readElementText leaves the reader on the inner element's end tag, so xml.name()
                // still gives that element's name for the closing tag.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                text += QLatin1String("</") + xml.name().toString() + QLatin1Char('>');
                continue;
            }
            TReportNode child = ReadNode(xml, source);
            // A child is checked only after it has been read whole, so errors inside a forbidden
            // child are reported before the child itself is refused.
            if (!Allowed(node.Kind, child.Kind))
                Fail(source, xml, QStringLiteral("element not allowed here"));
            node.Children.push_back(std::move(child));
        }
    }
    // A malformed or truncated document stops the loop with atEnd true, and this check turns that
    // condition into an EFormatError instead of a quietly short node.
    if (xml.hasError())
        Fail(source, xml, xml.errorString());
    // Only these kinds keep element text, and it is collapsed to one line. Text set later by
    // Translate is not collapsed and can still contain newlines.
    if (node.Kind == TReportNode::TKind::Title || node.Kind == TReportNode::TKind::Heading || node.Kind == TReportNode::TKind::Text
        || node.Kind == TReportNode::TKind::Rich || node.Kind == TReportNode::TKind::Total)
        node.Text = CollapseBlanks(text);
    return node;
}

QString Escape(const QString& s) { return s.toHtmlEscaped(); }

// A figure with the sign that compares it and the unit that follows it
// ("≤ 10 W/m²", "-0.5 m"): the blanks between them no-break spaces.
QString FiguresBound(QString text)
{
    static const QRegularExpression signAndFigure(QStringLiteral(u"([\u2264\u2265<>=]) (?=[-\\d])"));
    text.replace(signAndFigure, QStringLiteral(u"\\1\u00a0"));
    static const QRegularExpression figureAndUnit(QStringLiteral(
        u"(\\d) (?=(?:[kMG]?(?:Wh|W|J)|m|°C|K|%)(?:[\u00b2\u00b3/\u00b7)\\],;:. ]|$))"));
    text.replace(figureAndUnit, QStringLiteral(u"\\1\u00a0"));
    return text;
}

// A layout's text with what reads as one stay on one line: a word joined by
// a slash ("Ath/AE": a word joiner, which prints nothing, after the slash),
// a page reference and the word before it ("page [PAGE:part]"), a formula
// in parentheses ("(75 + 3 log10 Pn) %": its blanks and the one before its
// unit no-break spaces), and a figure with its sign and unit (FiguresBound).
QString KeptTogether(QString text)
{
    constexpr QChar noBreak(0x00A0);
    text = FiguresBound(text);
    for (qsizetype at = text.indexOf(QLatin1Char('/')); at > 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('/'), at + 1))
        if (text[at - 1].isLetterOrNumber() && text[at + 1].isLetterOrNumber())
            text.insert(at + 1, QChar(0x2060));
    // Binds a page reference to the word before it ("page [PAGE:part]") before any references are
    // expanded.
    text.replace(QStringLiteral(" [PAGE:"), QString(noBreak) + QStringLiteral("[PAGE:"));
    // The matching close is found by counting depth from the opening parenthesis. An unbalanced
    // group ends the whole scan, leaving later groups untouched. Only a group containing "digit +
    // digit" counts as a formula, as in "(75 + 3 log10 Pn) %". Its blanks, and the blank before a
    // following " %", become U+00A0. Jumping open to close skips groups nested inside a formula,
    // while a group that is not a formula lets the scan look inside it.
    for (qsizetype open = text.indexOf(QLatin1Char('(')); open >= 0; open = text.indexOf(QLatin1Char('('), open + 1)) {
        qsizetype close = open;
        for (int depth = 0; close < text.size(); ++close) {
            depth += text[close] == QLatin1Char('(') ? 1 : text[close] == QLatin1Char(')') ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (close >= text.size())
            break;
        static const QRegularExpression formula(QStringLiteral("\\d \\+ \\d"));
        const QString inside = text.mid(open, close - open + 1);
        if (!formula.match(inside).hasMatch())
            continue;
        for (qsizetype i = open; i < close; ++i)
            if (text[i] == QLatin1Char(' '))
                text[i] = noBreak;
        if (text.mid(close + 1, 2) == QLatin1String(" %"))
            text[close + 1] = noBreak;
        open = close;
    }
    return text;
}

// ---- Rendering ----------------------------------------------------------------------------

// The current record of a dataset while a band or table runs over it; the
// record of an outer band over the same dataset comes back afterwards.
class TRowScope {
public:
    // Remembers whether the dataset already had a current row and which one it was. The destructor
    // puts that row back or removes the key, so an inner band over the same dataset hands the
    // outer band its record back, and after the outermost scope CurrentRow falls back to the first
    // row. Copying is deleted, because two restores from one saved state would overwrite each
    // other.
    TRowScope(std::map<QString, int>& current, const QString& key) : m_current(current), m_key(key)
    {
        const auto it = m_current.find(key);
        m_had = it != m_current.end();
        if (m_had)
            m_old = it->second;
    }
    ~TRowScope()
    {
        if (m_had)
            m_current[m_key] = m_old;
        else
            m_current.erase(m_key);
    }
    TRowScope(const TRowScope&) = delete;
    TRowScope& operator=(const TRowScope&) = delete;
    // The key is stored as the caller gave it. Callers pass the lower-cased dataset name so that
    // CurrentRow's lower-cased lookup finds it.
    void Set(int row) { m_current[m_key] = row; }

private:
    std::map<QString, int>& m_current;
    QString m_key;
    bool m_had = false;
    int m_old = 0;
};

// Created fresh for each RenderLayoutHtml call. It holds a reference to the data and an optional
// list for unresolved names, and carries two pieces of state through one render: the current row
// of each dataset, and cached answers about unrounded tables.
class TRenderer {
public:
    TRenderer(const TReportData& data, QStringList* unresolved) : m_data(data), m_unresolved(unresolved) {}

    QString Render(const std::vector<TReportNode>& nodes)
    {
        QString html;
        for (const TReportNode& n : nodes)
            html += Node(n);
        return html;
    }

private:
    struct TCursor {
        const TMemTable* table = nullptr;
        int row = -1;
    };

    // Looks up a dataset and records its name as unresolved when it is missing. CurrentRow,
    // FieldText and AlignOf call m_data.Dataset directly and so report nothing.
    const TMemTable* Table(const QString& dataset)
    {
        const TMemTable* t = m_data.Dataset(dataset);
        if (!t) {
            Unresolved(dataset);
            return nullptr;
        }
        return t;
    }

    // Each name is listed at most once. A null list means unresolved names are not collected.
    void Unresolved(const QString& name)
    {
        if (m_unresolved && !m_unresolved->contains(name))
            m_unresolved->append(name);
    }

    // The current record of a dataset: the row of the innermost band or
    // table over it, else its first row (-1 when it is empty).
    int CurrentRow(const QString& dataset) const
    {
        // Keys are lower-cased here and in TReportData, so dataset names match regardless of case.
        const auto it = m_current.find(dataset.toLower());
        if (it != m_current.end())
            return it->second;
        const TMemTable* t = m_data.Dataset(dataset);
        return t && t->rowCount() > 0 ? 0 : -1;
    }

    // Returns nullopt when the dataset or field is unknown, which makes Expand report the
    // reference and print it as written. With no current record or a null value, format "x" prints
    // an empty box (U+2610) and any other format prints nothing.
    std::optional<QString> FieldText(const QString& dataset, const QString& field, const QString& format)
    {
        const TMemTable* t = m_data.Dataset(dataset);
        if (!t || !t->hasField(field))
            return std::nullopt;
        const int row = CurrentRow(dataset);
        if (row < 0 || t->isNull(row, field))
            return format == QLatin1String("x") ? std::optional<QString>(QStringLiteral("\u2610")) : QString();
        return ValueText(*t, row, field, format);
    }

    // Format "x" forces a box from asBool whatever the field type: U+2612 for true, U+2610 for
    // false. For Float fields, a numeric format gives the decimals, and anything else gives -1,
    // which makes ReportNumber print up to 15 significant digits. Graphic and Blob fields print
    // nothing.
    static QString ValueText(const TMemTable& t, int row, const QString& field, const QString& format)
    {
        const TFieldType type = t.fieldDef(field).type;
        if (format == QLatin1String("x") || type == TFieldType::Boolean)
            return t.asBool(row, field) ? QStringLiteral("\u2612") : QStringLiteral("\u2610");
        if (type == TFieldType::Float) {
            bool ok = false;
            const int decimals = format.toInt(&ok);
            return ReportNumber(t.asFloat(row, field), ok ? decimals : -1);
        }
        if (type == TFieldType::Graphic || type == TFieldType::Blob)
            return QString();
        // A figure kept as text (the degree days declared) printed with the
        // decimals asked, like every other figure.
        bool asked = false;
        const int decimals = format.toInt(&asked);
        bool number = false;
        // Text and other field types are tried as numbers after a comma becomes a point, so
        // "2500,5" with format "0" is printed through ReportNumber(2500.5, 0) and comes out as a
        // whole number rounded half away from zero. Without a format, or when the text does not
        // parse, the stored text is returned as it is, untrimmed.
        const double value = QString(t.asText(row, field).trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
        if (asked && number)
            return ReportNumber(value, decimals);
        return t.asText(row, field);
    }

    // One bracketed reference; nullopt when it names nothing.
    std::optional<QString> Reference(const QString& inner)
    {
        // Accepts a name, then optionally a field after a point (quoted with any characters except
        // a quote, or a plain word), then optionally "|" and one format character, a digit or "x".
        // For example, "Zones.Area|1" means field Area of Zones with 1 decimal, and 'Zones."Net
        // area"' names a field with a blank in it.
        static const QRegularExpression shape(
            QStringLiteral(R"re(^([A-Za-z_][A-Za-z0-9_]*)(?:\.(?:"([^"]+)"|([A-Za-z0-9_]+)))?(?:\|([0-9x]))?$)re"));
        // Brackets around anything but a name ("[m2]", "[MJ/m") are text.
        static const QRegularExpression named(QStringLiteral(R"re(^[A-Za-z_][A-Za-z0-9_]*(\.|\||$))re"));
        // Only the start is tested: a name followed by a point, a bar or the end. Inner text that
        // fails this test, such as "MJ/m" where a slash follows the name, is returned in its
        // brackets as plain text and never reported.
        if (!named.match(inner).hasMatch())
            return QString(QLatin1Char('[') + inner + QLatin1Char(']'));
        const QRegularExpressionMatch m = shape.match(inner);
        // Text that starts like a reference but does not fit the full shape, such as "a.b|z",
        // counts as unresolved.
        if (!m.hasMatch())
            return std::nullopt;
        const QString first = m.captured(1);
        const QString field = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
        const QString format = m.captured(4);
        if (!field.isEmpty())
            return FieldText(first, field, format);
        // DATE and TIME match only in upper case. Any other name without a field is looked up as a
        // report variable, and a dataset name alone, such as "[Zones]", therefore resolves only if
        // a variable has that name.
        if (first == QLatin1String("DATE"))
            return m_data.Date;
        if (first == QLatin1String("TIME"))
            return m_data.Time;
        QString value;
        if (m_data.Variable(first, value))
            return value;
        return std::nullopt;
    }

public:
    // The text with its references replaced; escaped unless rich.
    QString Expand(const QString& layoutText, bool rich)
    {
        // KeptTogether works on the layout's own text before references are replaced, so
        // substituted values get none of its no-break handling. Each "[" is paired with the next
        // "]". A "[" with no "]" after it ends the scan, and the rest is copied as text.
        // Substituted values are always escaped, even in rich mode, where only the layout's own
        // text passes through unescaped.
        const QString text = KeptTogether(layoutText);
        QString out;
        int pos = 0;
        while (pos < text.size()) {
            const int open = text.indexOf(QLatin1Char('['), pos);
            const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
            if (open < 0 || close < 0) {
                out += rich ? text.mid(pos) : Escape(text.mid(pos));
                break;
            }
            out += rich ? text.mid(pos, open - pos) : Escape(text.mid(pos, open - pos));
            const QString inner = text.mid(open + 1, close - open - 1);
            const std::optional<QString> value = Reference(inner);
            if (value) {
                out += Escape(*value);
            } else {
                Unresolved(inner);
                out += Escape(text.mid(open, close - open + 1));
            }
            pos = close + 1;
        }
        return out;
    }

    // A unit in brackets; a unit that brings its own brackets (the energy
    // unit of the information sheet) is shown as it comes.
    // A unit in its brackets, on one line: no line breaks after its slashes
    // (a word joiner, which prints nothing, follows each).
    QString UnitText(const QString& unit)
    {
        QString text = Expand(unit, false).replace(QStringLiteral("/\u2060"), QStringLiteral("/"));
        text.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
        return text.startsWith(QLatin1Char('[')) ? text : QLatin1Char('[') + text + QLatin1Char(']');
    }

private:
    // Splitting on "or" first makes "and" bind tighter: "a and b or c" is read as (a and b) or c.
    // Both words need whitespace around them. A leading "!" negates a single term only. A term has
    // one of three forms: "x<=y" as a comparison, "name=value" as an equality, or a bare name. An
    // empty condition holds.
    bool Condition(const QString& condition)
    {
        if (condition.isEmpty())
            return true;
        // "a or b": one part holds ("and" binds closer).
        static const QRegularExpression disjunction(QStringLiteral("\\s+or\\s+"));
        if (condition.contains(disjunction)) {
            for (const QString& part : condition.split(disjunction, Qt::SkipEmptyParts))
                if (Condition(part))
                    return true;
            return false;
        }
        // "a and b": every part holds.
        static const QRegularExpression conjunction(QStringLiteral("\\s+and\\s+"));
        if (condition.contains(conjunction)) {
            for (const QString& part : condition.split(conjunction, Qt::SkipEmptyParts))
                if (!Condition(part))
                    return false;
            return true;
        }
        QString c = condition.trimmed();
        const bool negate = c.startsWith(QLatin1Char('!'));
        if (negate)
            c = c.mid(1);
        // A "<=" at position 0 is not taken as a comparison. When Compare has no answer, the term
        // is false whether or not it is negated.
        if (const int le = c.indexOf(QLatin1String("<=")); le > 0) {
            const std::optional<bool> holds = Compare(c.left(le), c.mid(le + 2));
            return holds && (negate ? !*holds : *holds);
        }
        QString expected;
        const int eq = c.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            expected = c.mid(eq + 1);
            c = c.left(eq);
        }
        const int dot = c.indexOf(QLatin1Char('.'));
        bool truth = false;
        QString variable;
        // A bare name counts as a variable only when no dataset has that name, so datasets win. A
        // variable is true when its value holds more than blanks. A dataset is true when it has
        // records, and Table reports it when it is missing.
        if (dot < 0 && eq < 0 && !m_data.Dataset(c) && m_data.Variable(c, variable)) {
            // A report variable: true when it holds a text.
            truth = !variable.trimmed().isEmpty();
        } else if (dot < 0) {
            // A dataset alone: true when it has records.
            const TMemTable* t = Table(c);
            truth = t && t->rowCount() > 0;
        } else {
            const QString dataset = c.left(dot);
            QString field = c.mid(dot + 1);
            field.remove(QLatin1Char('"'));
            const TMemTable* t = Table(dataset);
            const int row = CurrentRow(dataset);
            // An unknown field is reported as "dataset.field" and leaves the term false. A missing
            // dataset, no current record or a null value also leave it false, so "!ds.f" holds for
            // a null field.
            if (t && !t->hasField(field))
                Unresolved(c);
            else if (t && row >= 0 && !t->isNull(row, field)) {
                const TFieldType type = t->fieldDef(field).type;
                if (eq >= 0) {
                    // Numeric fields compare as doubles, so "ds.Count=2" holds for a stored 2.0.
                    // Other fields compare their text exactly and case-sensitively.
                    truth = type == TFieldType::Float || type == TFieldType::Integer || type == TFieldType::AutoInc
                                ? t->asFloat(row, field) == expected.toDouble()
                                : t->asText(row, field) == expected;
                } else if (type == TFieldType::Float || type == TFieldType::Integer
                           || type == TFieldType::AutoInc || type == TFieldType::Boolean) {
                    // Booleans are read as numbers here, so any nonzero value is true. Text is
                    // true when it holds more than blanks.
                    truth = t->asFloat(row, field) != 0;
                } else {
                    truth = !t->asText(row, field).trimmed().isEmpty();
                }
            }
        }
        return negate ? !truth : truth;
    }

    // The number a reference "ds.field" holds in its current record, or a
    // number written out ("10").
    std::optional<double> Number(const QString& reference)
    {
        // A written number such as "10" or " 10.5 " is taken first. Otherwise the text before the
        // first point is the dataset and the rest is the field, with quotes removed. A missing
        // dataset, no current record, a null value or a non-finite value all give nullopt, and
        // only an unknown field is reported.
        bool literal = false;
        const double value = reference.trimmed().toDouble(&literal);
        if (literal)
            return value;
        const int dot = reference.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return std::nullopt;
        const QString dataset = reference.left(dot).trimmed();
        const QString field = reference.mid(dot + 1).remove(QLatin1Char('"')).trimmed();
        const TMemTable* t = Table(dataset);
        if (t && !t->hasField(field)) {
            Unresolved(reference);
            return std::nullopt;
        }
        const int row = CurrentRow(dataset);
        if (!t || row < 0 || t->isNull(row, field) || !std::isfinite(t->asFloat(row, field)))
            return std::nullopt;   // missing, or not formed
        return t->asFloat(row, field);
    }

    // "ds.a<=ds.b|d": a at most b, both as the pages show them with d
    // decimals; no answer when a figure is missing (neither the condition
    // nor its negation holds).
    std::optional<bool> Compare(const QString& left, QString right)
    {
        // A "|d" suffix on the right side rounds both sides to d decimals through ReportNumber
        // before comparing. For example, "a<=b|1" with 10.04 and 10.0 holds, because both print as
        // 10.0, although 10.04 exceeds 10.0. Values that IsBuildingFigure rejects give no answer.
        int decimals = -1;
        if (const int bar = right.indexOf(QLatin1Char('|')); bar > 0) {
            decimals = right.mid(bar + 1).toInt();
            right = right.left(bar);
        }
        std::optional<double> a = Number(left);
        std::optional<double> b = Number(right);
        // A figure not formed is no side of a verdict.
        if (!a || !b || !IsBuildingFigure(*a) || !IsBuildingFigure(*b))
            return std::nullopt;
        if (decimals >= 0) {
            a = ReportNumber(*a, decimals).toDouble();
            b = ReportNumber(*b, decimals).toDouble();
        }
        return *a <= *b;
    }

    // The rows of a band or table: all, or those of its master's record.
    std::vector<int> Rows(const TReportNode& n)
    {
        // Without a master, every row is returned in order. With a master, each row's link value
        // is compared by asInt with the link value of the master's current record, and a null on
        // either side never matches: master record ZoneId=7 selects the rows whose ZoneId is 7. A
        // missing master or link field is reported as "master.link" and gives no rows, as does an
        // empty master.
        std::vector<int> rows;
        const TMemTable* t = Table(n.Dataset);
        if (!t)
            return rows;
        const TMemTable* master = n.Master.isEmpty() ? nullptr : Table(n.Master);
        if (!n.Master.isEmpty() && (!master || !master->hasField(n.Link) || !t->hasField(n.Link))) {
            Unresolved(n.Master + QLatin1Char('.') + n.Link);
            return rows;
        }
        const int masterRow = master ? CurrentRow(n.Master) : -1;
        if (master && masterRow < 0)
            return rows;
        for (int r = 0; r < t->rowCount(); ++r) {
            if (master) {
                if (t->isNull(r, n.Link) || master->isNull(masterRow, n.Link)
                    || t->asInt(r, n.Link) != master->asInt(masterRow, n.Link))
                    continue;
            }
            rows.push_back(r);
        }
        return rows;
    }

    QString Node(const TReportNode& n)
    {
        // The node's "if" condition gates every kind before rendering. Field, Column, Total and
        // Row fall to the default and render nothing here, because their parents render them
        // directly.
        if (!Condition(n.Condition))
            return QString();
        switch (n.Kind) {
        case TReportNode::TKind::Title:
            return QStringLiteral("<h1 style=\"font-size:15pt; margin-top:0px; margin-bottom:6px\">%1</h1>")
                .arg(Expand(n.Text, false));
        case TReportNode::TKind::Heading:
            return QStringLiteral("<h2 style=\"font-size:11pt; margin-top:12px; margin-bottom:4px\">%1</h2>")
                .arg(Expand(n.Text, false));
        case TReportNode::TKind::Text:
            return TextNode(n);
        case TReportNode::TKind::Rich:
            return QStringLiteral("<p style=\"margin-top:4px; margin-bottom:4px\">%1</p>").arg(Expand(n.Text, true));
        case TReportNode::TKind::Fields:
            return FieldsNode(n);
        case TReportNode::TKind::Table:
            return TableNode(n);
        case TReportNode::TKind::Band:
            return BandNode(n);
        case TReportNode::TKind::Keep:
            return KeepNode(n);
        case TReportNode::TKind::PageBreak:
            return ReportPageBreakHtml();
        default:
            return QString();
        }
    }

    // The texts of a block kept on one page: every text printed but the last
    // carries the block state that keeps it with what follows. Its fields
    // (a declaration's boxes) stand as lines of text, label, value and unit,
    // so that they are kept with it too.
    QString KeepNode(const TReportNode& n)
    {
        // Fields children are rendered as paragraphs through FieldLines rather than as a table, so
        // each line can carry the keep state. FieldLines checks its own condition, since it
        // bypasses Node. The state is inserted right after the first style attribute of every part
        // except the last. With three parts, the first two are marked and the block ends after the
        // third. A part with no style attribute gets no state.
        QStringList parts;
        for (const TReportNode& c : n.Children) {
            if (c.Kind == TReportNode::TKind::Fields) {
                parts << FieldLines(c);
                continue;
            }
            const QString html = Node(c);
            if (!html.isEmpty())
                parts << html;
        }
        parts.removeAll(QString());
        const QString style = QStringLiteral("style=\"");
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const qsizetype at = parts[i].indexOf(style);
            if (at >= 0)
                parts[i].insert(at + style.size(), QStringLiteral("-qt-user-state:%1; ").arg(ReportKeepWithNextState));
        }
        return parts.join(QString());
    }

    QString TextNode(const TReportNode& n)
    {
        // Newlines reach this point only in text set by Translate, because parsing collapses them.
        // Any style other than those tested falls through to the plain paragraph.
        const QString body = Expand(n.Text, false).replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        if (n.Style == QLatin1String("bold"))   // a heading of what follows: kept with it
            return QStringLiteral("<h3 style=\"font-size:9pt; margin-top:3px; margin-bottom:3px\">%1</h3>").arg(body);
        if (n.Style == QLatin1String("small") || n.Style == QLatin1String("note"))
            return QStringLiteral("<p style=\"font-size:7.5pt; margin-top:2px; margin-bottom:2px\">%1</p>").arg(body);
        if (n.Style == QLatin1String("verdict")) {
            // The outcome stays on the line of the requirement it answers:
            // the blanks after the verdict's last colon do not break (an
            // outcome of a few words; a reason given at length breaks).
            QString verdict = body;
            // VerdictOutcome works on the escaped body. For "Requirement met: yes" it returns the
            // colon and the end of the text, and the blank after the colon and every blank up to
            // the end become U+00A0. When more than four words follow the colon, nothing is
            // changed and the outcome may wrap.
            const auto [colon, end] = VerdictOutcome(verdict);
            if (colon > 0)
                for (qsizetype i = colon + 1; i < end; ++i)
                    if (verdict[i] == QLatin1Char(' '))
                        verdict[i] = QChar(0x00A0);
            return QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"6\" "
                                  "style=\"border-collapse:collapse; margin-top:8px; margin-bottom:8px\">"
                                  "<tr><td bgcolor=\"#eef3f8\" align=\"center\"><b style=\"font-size:11pt\">%1</b>"
                                  "</td></tr></table>")
                .arg(verdict);
        }
        return QStringLiteral("<p style=\"margin-top:3px; margin-bottom:3px\">%1</p>").arg(body);
    }

    // Fields as paragraphs, one a field: its label, its value in bold, its unit.
    QStringList FieldLines(const TReportNode& n)
    {
        QStringList lines;
        if (!Condition(n.Condition) || (!n.Dataset.isEmpty() && !Table(n.Dataset)))
            return lines;
        for (const TReportNode& f : n.Children) {
            if (!Condition(f.Condition))
                continue;
            // A box or figure stands on the line of its label's last word,
            // its unit beside it.
            QString line = Expand(f.Text, false) + QStringLiteral("&nbsp;&nbsp;&nbsp;<b>") + FieldValue(f)
                           + QStringLiteral("</b>");
            if (!f.Unit.isEmpty())
                line += QChar(0x00A0) + UnitText(f.Unit);
            lines << QStringLiteral("<p style=\"margin-top:2px; margin-bottom:2px\">%1</p>").arg(line);
        }
        return lines;
    }

    // The value of a field; a unit stands beside a figure, or beside the
    // mark of a figure not formed where the data hold none.
    QString FieldValue(const TReportNode& f)
    {
        // The value comes from expanding the field's value text, so it is normally one or more
        // references. An empty result beside a unit becomes the en dash, so a unit never stands
        // alone. Without a unit, an empty value stays empty.
        const QString value = Expand(f.Value, false).trimmed();
        return value.isEmpty() && !f.Unit.isEmpty() ? NotFormedMark() : value;
    }

    // Chained arg calls each fill the lowest placeholder still left, so the three shares fill %1
    // to %3 first. The texts then go into %4 to %6 in a single call, so a "%" inside a label or
    // value is not read as a placeholder. When every field's condition fails, no table is printed
    // at all.
    QString FieldsNode(const TReportNode& n)
    {
        if (!n.Dataset.isEmpty() && !Table(n.Dataset))
            return QString();
        QString rows;
        for (const TReportNode& f : n.Children) {
            if (!Condition(f.Condition))
                continue;
            rows += QStringLiteral("<tr><td width=\"%1%\">%4</td><td width=\"%2%\" align=\"right\"><b>%5</b></td>"
                                   "<td width=\"%3%\">%6</td></tr>")
                        .arg(FieldLabelShare)
                        .arg(FieldValueShare)
                        .arg(FieldUnitShare)
                        .arg(Expand(f.Text, false), FieldValue(f),
                             f.Unit.isEmpty() ? QString() : UnitText(f.Unit));
        }
        if (rows.isEmpty())
            return QString();
        return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                              "style=\"margin-top:2px; margin-bottom:6px\">%1</table>")
            .arg(rows);
    }

    // The table a column reads: its own dataset (the record at the same
    // position) or the table's.
    const TMemTable* ColumnTable(const TReportNode& c, const TMemTable& t)
    {
        // A column with its own dataset reads the same row index from that dataset, so the two
        // tables must run parallel. A missing dataset gives nullptr and is reported by Table.
        return c.Dataset.isEmpty() ? &t : Table(c.Dataset);
    }

    // The checks run in order. A false When prints the expanded Else text. A value text is
    // expanded against the current records, and Decimals does not apply to it. Otherwise the field
    // is read. A row past the end of the column's table, or a null value, prints nothing. A figure
    // is formatted with Decimals, then FiguresBound binds it to its sign and unit, and finally it
    // is escaped.
    QString Cell(const TReportNode& c, const TMemTable& table, int row)
    {
        if (!c.When.isEmpty() && !Condition(c.When))
            return Expand(c.Else, false);
        if (!c.Value.isEmpty())
            return Expand(c.Value, false);
        if (c.Field.isEmpty())
            return QString();
        const TMemTable* t = ColumnTable(c, table);
        if (!t)
            return QString();
        if (!t->hasField(c.Field)) {
            Unresolved(t->name() + QLatin1Char('.') + c.Field);
            return QString();
        }
        if (row >= t->rowCount() || t->isNull(row, c.Field))
            return QString();
        return Escape(FiguresBound(ValueText(*t, row, c.Field, c.Decimals >= 0 ? QString::number(c.Decimals) : QString())));
    }

    // An explicit align wins. Otherwise Float, Integer and AutoInc fields align right, Boolean
    // fields centre, and everything else aligns left. Header and body cells both call this, so a
    // header lines up with its column.
    QString AlignOf(const TReportNode& c, const TMemTable& table)
    {
        if (!c.Align.isEmpty())
            return c.Align;
        const TMemTable* t = c.Dataset.isEmpty() ? &table : m_data.Dataset(c.Dataset);
        if (t && !c.Field.isEmpty() && t->hasField(c.Field)) {
            const TFieldType type = t->fieldDef(c.Field).type;
            if (type == TFieldType::Float || type == TFieldType::Integer || type == TFieldType::AutoInc)
                return QStringLiteral("right");
            if (type == TFieldType::Boolean)
                return QStringLiteral("center");
        }
        return QStringLiteral("left");
    }

    // With hide-empty, a table without rows disappears. Otherwise it still prints its header. Row
    // children switch the body to the across layout, the last Total child is the one used, and
    // columns are kept only if their condition holds. That check runs once, before this table's
    // scope is set, so it sees the records of enclosing bands. An unset width counts as 10: widths
    // 30, unset and unset give 60.0%, 20.0% and 20.0%.
    QString TableNode(const TReportNode& n)
    {
        const TMemTable* t = Table(n.Dataset);
        if (!t)
            return QString();
        const std::vector<int> rows = Rows(n);
        if (rows.empty() && n.HideEmpty)
            return QString();
        std::vector<const TReportNode*> columns;
        std::vector<const TReportNode*> lines;
        const TReportNode* total = nullptr;
        double widthSum = 0;
        for (const TReportNode& c : n.Children) {
            if (c.Kind == TReportNode::TKind::Row) {
                lines.push_back(&c);
            } else if (c.Kind == TReportNode::TKind::Total) {
                total = &c;
            } else if (Condition(c.Condition)) {
                columns.push_back(&c);
                widthSum += c.Width > 0 ? c.Width : 10;
            }
        }
        QString html = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                                      "style=\"border-collapse:collapse; border-color:#808080; font-size:7.5pt; "
                                      "margin-top:2px; margin-bottom:8px\"><thead><tr>");
        for (const TReportNode* c : columns) {
            const double w = (c->Width > 0 ? c->Width : 10) * 100.0 / widthSum;
            QString head = Expand(c->Text, false);
            if (!c->Unit.isEmpty())
                head += QLatin1String("<br/>") + UnitText(c->Unit);
            html += QStringLiteral("<th width=\"%1%\" bgcolor=\"#e4e8ec\" align=\"%2\">%3</th>")
                        .arg(QString::number(w, 'f', 1), AlignOf(*c, *t), head);
        }
        html += QLatin1String("</tr></thead>");
        // The scope key is lower-cased to match CurrentRow. The scope is set before Cell,
        // Condition and the group test run, so they read the current record.
        TRowScope scope(m_current, n.Dataset.toLower());
        std::vector<int> group;   // the records since the last group start
        for (int r : rows) {
            scope.Set(r);
            // The group attribute is appended to "dataset." and tested as a condition, so it may
            // carry "=value". Each record where it holds starts a new group and first closes the
            // previous group with a totals row. With flags at rows 0 and 3 of five rows, a total
            // follows rows 0 to 2, and another follows rows 3 and 4 after the loop.
            if (!n.Group.isEmpty() && Condition(n.Dataset + QLatin1Char('.') + n.Group)) {
                if (total && !group.empty())
                    html += TotalRow(*total, columns, *t, group);
                group.clear();
            }
            group.push_back(r);
            // With Row children, each record is printed as one line per Row node, and the column
            // cells are not printed. The header still shows the columns.
            if (!lines.empty()) {
                html += AcrossRows(lines, *t, r);
                continue;
            }
            html += QLatin1String("<tr>");
            for (const TReportNode* c : columns)
                html += QStringLiteral("<td align=\"%1\">%2</td>").arg(AlignOf(*c, *t), Cell(*c, *t, r));
            html += QLatin1String("</tr>");
        }
        // Without grouping, the final total covers every row. With grouping, it covers only the
        // last group. No rows means no totals row.
        if (total && !group.empty())
            html += TotalRow(*total, columns, *t, n.Group.isEmpty() ? rows : group);
        html += QLatin1String("</table>");
        return html;
    }

    // A record shown across: one line per row node, its label, then its fields.
    QString AcrossRows(const std::vector<const TReportNode*>& lines, const TMemTable& t, int row)
    {
        // Prints one table row per Row node whose condition holds: the expanded label, then one
        // right-aligned cell for each listed field. An unknown field is reported and leaves an
        // empty cell, and a null value also leaves the cell empty.
        QString html;
        for (const TReportNode* line : lines) {
            if (!Condition(line->Condition))
                continue;
            html += QStringLiteral("<tr><td>%1</td>").arg(Expand(line->Text, false));
            for (const QString& field : line->Field.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                QString cell;
                if (!t.hasField(field))
                    Unresolved(t.name() + QLatin1Char('.') + field);
                else if (!t.isNull(row, field))
                    cell = Escape(ValueText(t, row, field,
                                            line->Decimals >= 0 ? QString::number(line->Decimals) : QString()));
                html += QStringLiteral("<td align=\"right\">%1</td>").arg(cell);
            }
            html += QLatin1String("</tr>");
        }
        return html;
    }

    // The unrounded figures behind the rows of a table: nullptr, and the
    // fault among the unresolved names, when the data holds none or when
    // they do not stand row for row beside the rows shown (another count,
    // another name, code or number in a row). Each table and field is
    // checked once: the check reads every row, and a table with a total per
    // group asks again for each group.
    const TMemTable* ExactOf(const TMemTable& shown, const QString& field)
    {
        // Answers are cached by table pointer and field name, because FindExact reads every row
        // and a grouped table asks again for each group. A cached fault is passed to Unresolved on
        // every call, and that list keeps one copy.
        const auto key = std::make_pair(&shown, field);
        auto found = m_exact.find(key);
        if (found == m_exact.end())
            found = m_exact.emplace(key, FindExact(shown, field)).first;
        if (!found->second.fault.isEmpty())
            Unresolved(found->second.fault);
        return found->second.table;
    }

    struct TExact {
        const TMemTable* table = nullptr;
        QString fault;   // why there is none
    };

    // The unrounded table is the one registered by AddExact under the shown table's dataset name.
    // When that table is the shown table itself, it is used without a check. Otherwise the two
    // tables must have the same row count, and every field of the shown table that is neither
    // Float nor binary must have equal values in each row. Float fields are left out of the check
    // because rounding is where the two tables differ.
    TExact FindExact(const TMemTable& shown, const QString& field) const
    {
        const QString dataset = DatasetOf(shown);
        const QString what = dataset + QLatin1Char('.') + field + QStringLiteral(" total: ");
        const TMemTable* exact = m_data.Exact(dataset);
        if (!exact)
            return {nullptr, what + QStringLiteral("no unrounded figures")};
        if (!exact->hasField(field))
            return {nullptr, what + QStringLiteral("the unrounded figures lack the field")};
        if (exact == &shown)
            return {exact, QString()};
        bool aligned = exact->rowCount() == shown.rowCount();
        for (int r = 0; aligned && r < shown.rowCount(); ++r)
            for (const TFieldDef& f : shown.fields()) {
                if (f.type == TFieldType::Float || f.isBinary())
                    continue;
                if (!exact->hasField(f.name) || exact->value(r, f.name) != shown.value(r, f.name)) {
                    aligned = false;
                    break;
                }
            }
        if (!aligned)
            return {nullptr, what + QStringLiteral("the unrounded figures do not stand beside the rows")};
        return {exact, QString()};
    }

    // A totals row: each total from the unrounded figures of the rows, so
    // that it is the rounded sum of the figures, not the sum of the rounded
    // rows. A total that cannot be formed so is left blank (and named among
    // the unresolved), never formed from the rounded rows.
    QString TotalRow(const TReportNode& total, const std::vector<const TReportNode*>& columns,
                     const TMemTable& t, const std::vector<int>& rows)
    {
        // The total kind is "sum", "wmean:weightfield" or "qh:weightfield". The first column
        // without a total gets the Total label, and later ones stay blank. For "wmean:Area", areas
        // 10 and 30 with values 2 and 4 give (20 + 120) / 40 = 3.5. When the weights sum to zero,
        // the cell is blank. A "qh:" total passes each row's printed (weight, value) pair to
        // BuildingHeatingDemand and skips null values.
        QString html = QLatin1String("<tr>");
        bool labelDone = false;
        for (const TReportNode* c : columns) {
            QString cell;
            const bool sum = c->TotalKind == QLatin1String("sum");
            const bool mean = c->TotalKind.startsWith(QLatin1String("wmean:"));
            const bool demand = c->TotalKind.startsWith(QLatin1String("qh:"));
            const TMemTable* shown = ColumnTable(*c, t);
            if (demand && shown && shown->hasField(c->Field)) {
                // The building's heating demand from the rows as printed.
                const QString weight = c->TotalKind.mid(3);
                if (!shown->hasField(weight)) {
                    Unresolved(DatasetOf(*shown) + QLatin1Char('.') + weight);
                } else {
                    std::vector<std::pair<double, double>> printed;
                    for (int r : rows)
                        if (r < shown->rowCount() && !shown->isNull(r, c->Field))
                            printed.emplace_back(shown->asFloat(r, weight), shown->asFloat(r, c->Field));
                    cell = ReportNumber(BuildingHeatingDemand(printed), c->Decimals);
                }
            } else if ((sum || mean) && shown && shown->hasField(c->Field)) {
                const QString weight = mean ? c->TotalKind.mid(6) : QString();
                const TMemTable* values = ExactOf(*shown, c->Field);
                // A mean whose weight field is missing from the unrounded table is reported and
                // left blank.
                if (values && mean && !values->hasField(weight)) {
                    Unresolved(DatasetOf(*shown) + QLatin1Char('.') + weight);
                    values = nullptr;
                }
                // In sum and mean, a row past the end of the unrounded table or a null value
                // counts as 0, so a null weight adds nothing. The lambda is only called after
                // values has been checked.
                auto value = [&](int r, const QString& field) {
                    return r < values->rowCount() && !values->isNull(r, field) ? values->asFloat(r, field) : 0.0;
                };
                if (values && sum) {
                    double s = 0;
                    for (int r : rows)
                        s += value(r, c->Field);
                    cell = ReportNumber(s, c->Decimals);
                } else if (values) {
                    double s = 0, weights = 0;
                    for (int r : rows) {
                        const double w = value(r, weight);
                        s += w * value(r, c->Field);
                        weights += w;
                    }
                    cell = weights != 0 ? ReportNumber(s / weights, c->Decimals) : QString();
                }
            } else if (!labelDone) {
                cell = Expand(total.Text, false);
                labelDone = true;
            }
            html += QStringLiteral("<td align=\"%1\" bgcolor=\"#f2f4f6\"><b>%2</b></td>").arg(AlignOf(*c, t), cell);
        }
        return html + QLatin1String("</tr>");
    }

    // Renders all children once per record, with the band's dataset set to that record, so nested
    // bands and tables see it through CurrentRow. Rows is evaluated before the first Set, so a
    // master lookup still sees the outer records. A band without records renders nothing.
    QString BandNode(const TReportNode& n)
    {
        QString html;
        TRowScope scope(m_current, n.Dataset.toLower());
        for (int r : Rows(n)) {
            scope.Set(r);
            html += Render(n.Children);
        }
        return html;
    }

    // The dataset name under which the data holds a table.
    QString DatasetOf(const TMemTable& table) const { return m_data.NameOf(&table); }

    // Only a reference to the data is held, so the data must outlive the renderer. m_unresolved
    // may be null.
    const TReportData& m_data;
    QStringList* m_unresolved;
    std::map<QString, int> m_current;   // current row by lower-case dataset name
    std::map<std::pair<const TMemTable*, QString>, TExact> m_exact;   // ExactOf's answers
};

}  // namespace

// ---- Layout ---------------------------------------------------------------------------------

QString ReportPageBreakHtml()
{
    // The paragraph holds a no-break space at 1pt, so the break has a nearly invisible block to
    // sit on.
    return QStringLiteral("<p style=\"page-break-after:always; margin:0px; font-size:1pt\">&nbsp;</p>");
}

// Skips everything before the first start element, which must be <report>. Its name and its
// blank-separated datasets are read. Each child is then read with ReadNode, and Field, Column,
// Total and Row are refused at top level. Reading stops at the </report> end tag, and every fault
// throws EFormatError.
TReportLayout TReportLayout::Parse(const QByteArray& bytes, const QString& source)
{
    QXmlStreamReader xml(bytes);
    TReportLayout layout;
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (xml.hasError() || xml.name() != QLatin1String("report"))
        Fail(source, xml, QStringLiteral("not a report layout"));
    layout.Name = xml.attributes().value(QLatin1String("name")).toString();
    layout.Datasets = xml.attributes().value(QLatin1String("datasets")).toString().split(
        QLatin1Char(' '), Qt::SkipEmptyParts);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            break;
        if (xml.isStartElement()) {
            TReportNode node = ReadNode(xml, source);
            if (node.Kind == TReportNode::TKind::Field || node.Kind == TReportNode::TKind::Column
                || node.Kind == TReportNode::TKind::Total || node.Kind == TReportNode::TKind::Row)
                Fail(source, xml, QStringLiteral("element not allowed here"));
            layout.Nodes.push_back(std::move(node));
        }
    }
    if (xml.hasError())
        Fail(source, xml, xml.errorString());
    return layout;
}

// When the file cannot be opened, the error message is built from FileFailureMessage and errno.
// The file name serves as the source in parse error messages.
TReportLayout TReportLayout::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFormatError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    return Parse(file.readAll(), fileName);
}

// The walk is pre-order and depth-first: each node is passed to f before its children, and f gets
// a mutable reference. Children that f replaces are the ones then visited. A std::function is
// needed so that the lambda can call itself.
void TReportLayout::ForEachNode(const std::function<void(TReportNode&)>& f)
{
    std::function<void(std::vector<TReportNode>&)> walk = [&](std::vector<TReportNode>& nodes) {
        for (TReportNode& n : nodes) {
            f(n);
            walk(n.Children);
        }
    };
    walk(Nodes);
}

// Nodes whose name gives no key are left untouched. The translation key is looked up with the
// layout name and node name as context. A rich result equal to the current text is kept as it is.
// A rich result that starts with "{\rtf", while isRTF is set, is converted by RtfToHtml. Any other
// rich result is decoded and then escaped, so it shows as plain text. Plain text is only decoded,
// because Expand escapes it later.
void TReportLayout::Translate(TTranslaterExtension& extension)
{
    ForEachNode([&](TReportNode& n) {
        const QString key = extension.KeyFromName(n.Name);
        if (key.isEmpty())
            return;
        const bool rich = n.Kind == TReportNode::TKind::Rich;
        bool isRTF = rich;
        QString result;
        extension.Translate(key, n.Text, result, isRTF, Name + QLatin1Char('.') + n.Name);
        if (rich && result == n.Text)
            return;   // the layout's own rich text
        if (rich && isRTF && result.trimmed().startsWith(QLatin1String("{\\rtf")))
            n.Text = RtfToHtml(result);
        else if (rich)
            n.Text = DecodeCharacterReferences(result).toHtmlEscaped();
        else
            n.Text = DecodeCharacterReferences(result);
    });
}

// Resolves the "reports" directory through ProgramFile.
QString ReportLayoutDir() { return ProgramFile(QStringLiteral("reports")); }

// ---- Data -----------------------------------------------------------------------------------

void TReportData::AddDataset(const QString& name, const TMemTable* table)
{
    // Names are stored lower-cased, so lookups ignore case, and adding a name again replaces its
    // table. Only the pointer is stored, so the table must stay alive while reports render.
    m_datasets[name.toLower()] = table;
}

const TMemTable* TReportData::Dataset(const QString& name) const
{
    const auto it = m_datasets.find(name.toLower());
    return it == m_datasets.end() ? nullptr : it->second;
}

// Unrounded tables sit in a separate map under the same lower-cased dataset names, where FindExact
// looks for them.
void TReportData::AddExact(const QString& name, const TMemTable* table) { m_exact[name.toLower()] = table; }

const TMemTable* TReportData::Exact(const QString& name) const
{
    const auto it = m_exact.find(name.toLower());
    return it == m_exact.end() ? nullptr : it->second;
}

// A linear search by pointer identity. It returns the stored lower-cased name, or an empty string
// when the table is not found.
QString TReportData::NameOf(const TMemTable* table) const
{
    for (const auto& [name, t] : m_datasets)
        if (t == table)
            return name;
    return QString();
}

// Variables are "name=value" lines. The name matches case-insensitively and the first match wins.
// The value is everything after the first "=", untrimmed, so "Title=Villa=A" gives "Villa=A". A
// line that starts with "=" never matches.
bool TReportData::Variable(const QString& name, QString& value) const
{
    for (const QString& line : m_variables) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            value = line.mid(eq + 1);
            return true;
        }
    }
    return false;
}

// Returns the outcome's range: from the last colon followed by a blank or no-break space, to the
// first blank-and-"(" after it, or else to the end of the text. For "Requirement: met (see page
// 3)" the range covers " met". A colon at index 0, no such colon, or more than four words in the
// range give (-1, -1).
std::pair<qsizetype, qsizetype> VerdictOutcome(const QString& verdict)
{
    static const QRegularExpression colon(QStringLiteral(u":[ \u00a0]"));
    static const QRegularExpression blanks(QStringLiteral(u"[ \u00a0]+"));
    static const QRegularExpression reference(QStringLiteral(u"[ \u00a0]\\("));
    const qsizetype at = verdict.lastIndexOf(colon);
    if (at <= 0)
        return {-1, -1};
    qsizetype end = verdict.indexOf(reference, at);
    if (end < 0)
        end = verdict.size();
    if (verdict.mid(at + 1, end - at - 1).split(blanks, Qt::SkipEmptyParts).size() > 4)
        return {-1, -1};
    return {at, end};
}

QString NotFormedMark()
{
    // An en dash, used for figures that cannot be shown and for empty values beside a unit.
    return QStringLiteral("\u2013");
}

QString ReportNumber(double value, int decimals)
{
    // A figure past any a building has is none: never hundreds of digits.
    if (!IsBuildingFigure(value))
        return NotFormedMark();
    // A figure rejected by IsBuildingFigure prints as the en dash. With decimals, the rounded
    // value is printed in fixed notation. For example, -0.04 with 1 decimal would read "-0.0" and
    // is printed as "0.0".
    if (decimals >= 0) {
        // Rounded half away from zero as every figure of the program is
        // rounded before it is shown, so that a figure formed here (a total,
        // a mean) prints as a row rounded beforehand would: a lone zone's
        // 390.15 is 390.2 in its row and in the total alike.
        const QString s = QString::number(RoundDecimals(value, decimals), 'f', decimals);
        // No "-0.0": a value that rounds to zero is shown unsigned.
        return s.toDouble() == 0 ? QString::number(0.0, 'f', decimals) : s;
    }
    // Without decimals, 0 and -0.0 both print "0". Other values get up to 15 significant digits,
    // so 0.1 + 0.2 prints "0.3".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString RenderLayoutHtml(const TReportLayout& layout, const TReportData& data, QStringList* unresolved)
{
    // A fresh renderer for each call means row scopes and cached unrounded answers never carry
    // over between renders. Unresolved names are appended to the caller's list, which is not
    // cleared.
    TRenderer renderer(data, unresolved);
    return renderer.Render(layout.Nodes);
}

QString DecodeCharacterReferences(const QString& text)
{
    // Text without "&#" is returned as it is.
    if (!text.contains(QLatin1String("&#")))
        return text;
    // Decimal references may have up to 7 digits and hexadecimal ones up to 6. Named entities such
    // as "&amp;" are not touched.
    static const QRegularExpression reference(QStringLiteral("&#(?:([0-9]{1,7})|[xX]([0-9A-Fa-f]{1,6}));"));
    QString out;
    qsizetype pos = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        // "&#233;" gives é and "&#x41;" gives A. Control characters below 0x20, 0x7F, surrogates
        // and values above 0x10FFFF are copied as written, so "&#9;" stays.
        const uint code = m.capturedLength(1) > 0 ? m.captured(1).toUInt(&ok, 10) : m.captured(2).toUInt(&ok, 16);
        out += text.mid(pos, m.capturedStart() - pos);
        // Control characters and what is no character stay as written.
        if (ok && code >= 0x20 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) && code != 0x7F)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        else
            out += m.captured(0);
        pos = m.capturedEnd();
    }
    return out + text.mid(pos);
}

// ---- RTF ------------------------------------------------------------------------------------

QString RtfToHtml(const QString& rtf)
{
    // A minimal RTF reader. depth counts open groups, and skipDepth marks a group being discarded
    // until its closing brace. Text outside every group is dropped. Bold, italic and underline are
    // tracked so that each change opens or closes one HTML tag.
    QString out;
    int depth = 0;
    int skipDepth = -1;
    bool bold = false, italic = false, underline = false;
    auto setStyle = [&](bool& flag, bool on, const char* tag) {
        if (flag == on)
            return;
        flag = on;
        out += on ? QStringLiteral("<%1>").arg(QLatin1String(tag)) : QStringLiteral("</%1>").arg(QLatin1String(tag));
    };
    for (int i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == u'{') {
            ++depth;
            // A group that opens with "{\*" is an ignorable destination, and all of it is skipped.
            if (skipDepth < 0 && i + 2 < rtf.size() && rtf[i + 1] == u'\\' && rtf[i + 2] == u'*')
                skipDepth = depth;
            continue;
        }
        if (c == u'}') {
            // The skip ends only at the brace that closes the skipped group itself, so braces
            // nested inside it do not end it.
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c == u'\\') {
            if (i + 1 >= rtf.size())
                break;
            const QChar n = rtf[i + 1];
            // An escaped backslash or brace prints the character itself, HTML-escaped.
            if (n == u'\\' || n == u'{' || n == u'}') {
                if (skipDepth < 0)
                    out += QString(n).toHtmlEscaped();
                ++i;
                continue;
            }
            if (n == u'\'') {
                bool ok = false;
                // "\'hh" is one byte in code page 1252, decoded with DecodeCp1252. Adding 3 skips
                // the quote and the two hex digits, and the loop's increment then moves past the
                // last of them.
                const int code = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (ok && skipDepth < 0)
                    out += DecodeCp1252(QByteArray(1, static_cast<char>(code))).toHtmlEscaped();
                i += 3;
                continue;
            }
            // A control word is a run of letters, then an optional "-" or digit starting the
            // parameter, then more digits. A single blank after it is the delimiter and is
            // consumed. For example, "\b0 x" gives word "b", parameter "0", and the x follows
            // straight after.
            int j = i + 1;
            while (j < rtf.size() && rtf[j].isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < rtf.size() && (rtf[k] == u'-' || rtf[k].isDigit()))
                ++k;
            while (k < rtf.size() && rtf[k].isDigit())
                ++k;
            const QString param = rtf.mid(j, k - j);
            if (k < rtf.size() && rtf[k] == u' ')
                ++k;
            i = k - 1;
            if (word.isEmpty()) {
                // A control symbol with no letters, such as "\~", prints nothing. Setting i to j
                // makes the loop continue after the symbol character.
                i = j;   // a control symbol such as "\~"
                continue;
            }
            // These tables are skipped from the depth where the word appears, so a whole
            // "{\fonttbl ...}" group is dropped.
            if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl")
                || word == QLatin1String("stylesheet") || word == QLatin1String("info"))
                if (skipDepth < 0)
                    skipDepth = depth;
            if (skipDepth >= 0)
                continue;
            if (word == QLatin1String("par") || word == QLatin1String("line"))
                out += QLatin1String("<br/>");
            else if (word == QLatin1String("tab"))
                out += QLatin1Char(' ');
            else if (word == QLatin1String("b"))
                setStyle(bold, param != QLatin1String("0"), "b");
            else if (word == QLatin1String("i"))
                setStyle(italic, param != QLatin1String("0"), "i");
            else if (word == QLatin1String("ul"))
                setStyle(underline, true, "u");
            else if (word == QLatin1String("ulnone"))
                setStyle(underline, false, "u");
            else if (word == QLatin1String("plain")) {
                setStyle(bold, false, "b");
                setStyle(italic, false, "i");
                setStyle(underline, false, "u");
            } else if (word == QLatin1String("u")) {
                // The signed parameter is taken as one UTF-16 unit, so a negative value wraps
                // through the char16_t cast. A single "?" right after it is treated as the
                // substitute character and dropped.
                out += QString(QChar(static_cast<char16_t>(param.toInt()))).toHtmlEscaped();
                if (i + 1 < rtf.size() && rtf[i + 1] == u'?')
                    ++i;
            }
            continue;
        }
        // Plain characters print only inside a group and outside skipped ones, HTML-escaped.
        if (skipDepth < 0 && depth > 0)
            out += QString(c).toHtmlEscaped();
    }
    // Styles still open at the end are closed so that every tag opened is also closed.
    setStyle(bold, false, "b");
    setStyle(italic, false, "i");
    setStyle(underline, false, "u");
    // The trailing line breaks that a final "\par" leaves behind are removed.
    while (out.endsWith(QLatin1String("<br/>")))
        out.chop(5);
    return out;
}
