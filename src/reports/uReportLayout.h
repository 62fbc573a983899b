#pragma once
// Report layouts: the pages of the proof forms are described by small XML
// files beside the program (folder "reports"), one per report part. This unit
// reads them, translates their keyed texts and turns one layout plus the
// report tables into rich text (the HTML subset that the page renderer of the
// window library lays out on A4 pages).
//
// Layout file:
//   <report name="frSIA380" datasets="dfInformationSheet dfZoneArea ...">
//     <title name="Memo__Key__">text</title>        a part title
//     <heading name="...">text</heading>             a section heading
//     <text name="..." if="cond" style="bold|small|note|verdict">text</text>
//     <rich name="...">rich text</rich>              translated as rich text
//     <fields dataset="ds" if="cond">                label / value / unit rows
//       <field name="..." label="text" value="[ds.field|1]" unit="m2" if="cond"/>
//     </fields>
//     <table dataset="ds" master="ds2" link="idField" hide-empty="1" if="cond"
//            group="field=value">
//       <column name="..." head="text" unit="m2" field="f" value="[..]"
//               dataset="ds3" decimals="1" width="12" align="left|right|center"
//               total="sum | wmean:f | qh:f" when="cond" else="text"/>
//                      when: the cell of a record is printed only when the
//                      condition holds for that record, else the text of
//                      else (blank without it)
//       <total name="...">Total</total>              label of a totals row
//       <row name="..." label="text" fields="f1 f2 .." decimals="1"/>
//                      with rows: each record gives one line per row, its
//                      label then the listed fields (a record shown across)
//     </table>
//     <band dataset="ds" master="ds2" link="idField">...</band>  per record
//     <keep>headings, texts, rich texts, fields</keep>  kept together on one
//                      page (its fields as lines of text, not as a table)
//     <pagebreak/>
//   </report>
// A column with its own dataset shows that dataset's record at the same
// position as the table's record (tables of one row per zone side by side).
// A table with a group starts a group at each record that meets the group
// condition and closes each group with its own totals row, in place of one
// totals row over all records.
// Totals are formed from the unrounded figures of a dataset
// (TReportData::AddExact; a table whose rows hold their figures unrounded is
// its own), so that a total is the rounded sum of the unrounded figures, not
// the sum of the rounded ones. A total without them, or whose figures do not
// stand row for row beside the rows, is left blank and named among the
// unresolved names. The building's heating demand (total "qh:f", weighted
// by the field f) is formed from the rows as printed, by
// BuildingHeatingDemand, as every page and window gives it. A total that
// cannot be formed (a row holds no number) prints NotFormedMark.
//
// Headings, titles and bold texts are kept on the page of what follows them
// (the page layout reads their heading level); so is every text of a keep
// block but its last (the page layout reads the block state
// ReportKeepWithNextState), so that the block stands on one page.
// Texts may hold variables in brackets: [ds.field], [ds."24"], with "|d" for
// d decimals ([ds.SRE|1]) or "|x" for a check box; [Name] for a report
// variable (ApplicationName, GlobalJustification, ...); [DATE] and [TIME].
// Inside a band or a table row the dataset's current record is that row;
// elsewhere it is the dataset's first record. A detail (master + link) shows
// the records whose link field equals the master's current one.
// A condition is "ds.field" (set, not zero, not empty), "!ds.field",
// "ds.field=value", "ds" (the dataset has records), "Name" (the report
// variable holds a text) or "ds.a<=ds.b|d" (a at most b, both rounded to d
// decimals as printed; either side may be a number written out; neither it
// nor its negation holds when a figure is missing); "c1 and c2" holds when
// both hold. A name holds its dictionary key between "__" (the key
// "RPT_" + key, see TTranslaterForFastReport); a node without key keeps its
// text.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class TMemTable;
class TTranslaterExtension;

// The block state (QTextBlock::userState) of a text kept with what follows it.
constexpr int ReportKeepWithNextState = 1;

// The shares of the page width (per cent) of the columns of a fields table:
// label, value (set right) and unit. The page layout gives a label that its
// share would break more of the value's share, where the values leave it.
constexpr int FieldLabelShare = 58;
constexpr int FieldValueShare = 30;
constexpr int FieldUnitShare = 12;

// The rich text of a page break of a layout (<pagebreak/>): an empty
// paragraph after which the next page begins.
QString ReportPageBreakHtml();

struct TReportNode {
    enum class TKind { Title, Heading, Text, Rich, Fields, Field, Table, Column, Total, Row, Band, PageBreak, Keep };
    TKind Kind = TKind::Text;
    QString Name;
    QString Text;       // title, heading, text, rich, total; the label of a field; a column head
    QString Dataset;
    QString Master;
    QString Link;
    QString Field;
    QString Value;
    QString Unit;
    QString Condition;
    QString Style;
    QString Align;
    QString TotalKind;  // "", "sum", "wmean:field", "qh:field"
    QString Group;      // table: the condition that starts a group of records
    QString When;       // column: the condition on each record under which its cell is printed
    QString Else;       // column: what its cell prints when the condition of When does not hold
    int Decimals = -1;
    double Width = 0;
    bool HideEmpty = false;
    std::vector<TReportNode> Children;
};

class TReportLayout {
public:
    QString Name;
    QStringList Datasets;
    std::vector<TReportNode> Nodes;

    // Reads a layout; EFormatError naming the file and line on a bad file.
    static TReportLayout Load(const QString& fileName);
    static TReportLayout Parse(const QByteArray& xml, const QString& source);

    // Every keyed text through the extension (key from the node's name);
    // a rich text is asked with the rich-text flag and, when the dictionary
    // answers rich text (RTF), converted to the page's rich text.
    void Translate(TTranslaterExtension& extension);
    // Calls f for every node, depth first.
    void ForEachNode(const std::function<void(TReportNode&)>& f);
};

// The folder of the layout files beside the program.
QString ReportLayoutDir();

// What a layout reads: datasets by name and the report variables.
class TReportData {
public:
    void AddDataset(const QString& name, const TMemTable* table);
    const TMemTable* Dataset(const QString& name) const;
    // The unrounded figures of a dataset: a table of the same columns and
    // rows whose totals the pages print in place of sums of rounded rows.
    void AddExact(const QString& name, const TMemTable* table);
    const TMemTable* Exact(const QString& name) const;
    // The dataset name of a table of the data (lower case), empty if none.
    QString NameOf(const TMemTable* table) const;
    // name=value lines, as TdmReport3SIA380::ReportVariables holds them.
    void SetVariables(const QStringList& lines) { m_variables = lines; }
    bool Variable(const QString& name, QString& value) const;
    // The date and time printed on the pages (fixed by tests).
    QString Date;
    QString Time;

private:
    std::map<QString, const TMemTable*> m_datasets;   // by lower-case name
    std::map<QString, const TMemTable*> m_exact;      // by lower-case name
    QStringList m_variables;
};

// The outcome of a verdict's text, from its last colon followed by a blank
// to the end or to a page reference in parentheses after it ("chauffage :
// non respectée (page 6)": ": non respectée"), when it holds no more than
// four words; {-1, -1} where the text gives no outcome of a few words.
std::pair<qsizetype, qsizetype> VerdictOutcome(const QString& verdict);

// How a figure that cannot be formed (not a number, infinite or past any a
// building has, IsBuildingFigure: a row of a damaged file) is shown on the pages and in the result windows, in place
// of any number.
QString NotFormedMark();

// A number as the pages show it: "." decimals whatever the locale, no
// grouping; decimals < 0 gives the shortest text of the value;
// NotFormedMark for a figure that is no number.
QString ReportNumber(double value, int decimals);

// Turns a layout and its data into rich text. Variables that name nothing are
// left as they are and listed in unresolved.
QString RenderLayoutHtml(const TReportLayout& layout, const TReportData& data,
                         QStringList* unresolved = nullptr);

// Numeric character references (&#951; or &#x3B7;) of a text as the
// characters: the dictionary is single-byte text, the pages are not.
QString DecodeCharacterReferences(const QString& text);

// Plain paragraphs of an RTF text as rich text: paragraphs, bold, italic,
// underline, \'hh (Windows-1252) and \uN characters; other control words
// and the destinations ({\*..}, font and colour tables) are left out.
QString RtfToHtml(const QString& rtf);
