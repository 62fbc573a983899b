// The SBEM result file reader and the result tables it fills.
#include "uSBEMSimReader.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uElement.h"
#include "uHelpers.h"
#include "uMemTable.h"
#include "uSBEMCustom.h"

#include <QFileInfo>

#include <initializer_list>
#include <vector>

// The header title of each section kind, by kind index. A header belongs to a kind when its title
// begins with that text, compared without case. SectionKind starts at srkInternalGains, so entries
// before it are never compared.
const char* const SBEMResultSections[SBEMResultSectionCount] = {
    "",
    "",
    "LD-I Details of Internal heat production for zone",
    "LD-C Details of Cooling demand for zone",
    "LD-H Details of Heating demand for zone",
    "HVAC Energy consumption by End Uses (MJ/m2)",
    "HVAC Energy demand by End Uses (MJ/m2)",
    "HVAC Energy consumption by Fuel Type (MJ/m2)",
    "Energy consumption by Fuel Type (MJ/m2)",
    "Energy consumption by End Uses (MJ/m2)",
    "KG CO2 Displaced.",
    "RENEWABLES.",
};

// By kind index, the size of the matrix ReadMatrix fills. A section with fewer rows is reported as
// short and dropped. Longer lines are cut to the column count, and shorter ones are padded with
// empty cells.
const TSBEMSectionSize SBEMResultSectionSizes[SBEMResultSectionCount] = {
    {0, 0}, {0, 0}, {14, 6}, {15, 12}, {15, 11}, {14, 7}, {14, 7}, {15, 13}, {15, 16}, {15, 10}, {2, 5}, {2, 5},
};

namespace {

// A line is a section header when it begins with this, without case. The rest of the line is the
// title and, after the first ":", an element name.
const QString kHeader = QStringLiteral("REPORT- ");
// Matrix rows 2 to 13 hold the twelve months, and row 14 holds the annual total.
constexpr int kFirstMonthRow = 2;
constexpr int kTotalRow = 14;

bool IsHeader(const QString& line)
{
    return line.left(kHeader.size()).compare(kHeader, Qt::CaseInsensitive) == 0;
}

bool IsPerElement(int kind)
{
    // Kinds from srkInternalGains to srkHVACFuelType belong to the zone or system named in the
    // header; other kinds belong to the building.
    return kind >= srkInternalGains && kind <= srkHVACFuelType;
}

// The kind whose title starts the header title; 0 when none.
int SectionKind(const QString& title)
{
    // The first match in index order wins, so a title that begins with two entries takes the lower
    // kind.
    for (int kind = srkInternalGains; kind < SBEMResultSectionCount; ++kind) {
        const QString start = QString::fromLatin1(SBEMResultSections[kind]);
        if (title.left(start.size()).compare(start, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return 0;
}

QString Cell(const TAAString& matrix, int row, int col)
{
    // A row or column out of range gives an empty string instead of failing.
    if (row < 0 || row >= matrix.size())
        return QString();
    const QStringList& cells = matrix.at(row);
    return col >= 0 && col < cells.size() ? cells.at(col) : QString();
}

double Number(const TAAString& matrix, int row, int col)
{
    double x = 0;
    // A cell that does not read counts as 0. LoadFromFile has already dropped sections whose
    // loader-read cells do not read.
    return TryTextToFloat(Cell(matrix, row, col), x) ? x : 0.0;
}

// The first cell that a loader takes as a figure and that does not read as
// a number; row -1 when every such cell reads.
struct TUnreadCell {
    int Row = -1;
    int Col = -1;
};

// The rows and columns checked are exactly those the kind's loader reads. Cooling and heating are
// checked on rows 2 to 14, HVAC end uses on the month rows 2 to 13 only, and the three total kinds
// on row 14 only. Column 0 (the month text) is never checked. The result is 0-based; the message
// adds 1.
TUnreadCell FirstUnreadFigure(int kind, const TAAString& matrix)
{
    QList<int> cols;
    int first = kFirstMonthRow;
    int last = kTotalRow;
    switch (kind) {
    case srkCooling: cols = {1, 2, 3, 4, 5, 6, 7, 9, 11}; break;
    case srkHeating: cols = {1, 2, 3, 4, 5, 6, 8, 9}; break;
    case srkHVACEndUses: cols = {1, 2, 3, 4, 5, 6}; last = kTotalRow - 1; break;
    case srkHVACFuelType: cols = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; first = kTotalRow; break;
    case srkFuelType: cols = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15}; first = kTotalRow; break;
    case srkEndUses: cols = {1, 2, 3, 4, 5, 6, 8, 9}; first = kTotalRow; break;
    default: return {};   // read, but no table takes its figures
    }
    for (int row = first; row <= last; ++row)
        for (int col : cols) {
            double x = 0;
            if (!TryTextToFloat(Cell(matrix, row, col), x))
                return {row, col};
        }
    return {};
}

// A field that takes the number of a column.
struct TColumn {
    const char* Field;
    int Col;
};

void SetColumns(TMemTable& table, int row, const TAAString& matrix, int matrixRow,
                std::initializer_list<TColumn> columns)
{
    // Each field gets the number in column Col of matrixRow, or 0 when that cell does not read.
    for (const TColumn& c : columns)
        table.setFloat(row, QLatin1StringView(c.Field), Number(matrix, matrixRow, c.Col));
}

int ElementRef(const TElement* element)
{
    // The serial is the number the ElemRef fields and the run's UnreadSections hold, so rows of
    // different tables can be tied to one element.
    return static_cast<int>(element->Serial());
}

struct TFieldSpec {
    const char* Name;
    TFieldType Type;
};

constexpr TFieldType S = TFieldType::String;
constexpr TFieldType I = TFieldType::Integer;
constexpr TFieldType F = TFieldType::Float;

// HVACByFuelType and TotalFuelTypes share this list, so both have the same twelve fuel fields in
// the same order. Names such as "DuelFuel" stand as written.
const std::initializer_list<TFieldSpec> kFuelFields = {
    {"NatGas", F}, {"LPG", F}, {"BioGas", F}, {"Oil", F}, {"Coal", F}, {"Anthracite", F},
    {"Smokeless", F}, {"DuelFuel", F}, {"Biomass", F}, {"GridSupElec", F}, {"WasteHeat", F}, {"All", F},
};

// Gives the table these fields (kept when it has them already) and no rows.
void DefineFields(TMemTable& table, const std::vector<TFieldSpec>& fields)
{
    // Existing fields are kept only when names and types match in order; sizes and labels are not
    // compared.
    bool same = table.fieldCount() == int(fields.size());
    for (std::size_t i = 0; same && i < fields.size(); ++i) {
        const TFieldDef& def = table.fields().at(i);
        same = def.name == QLatin1StringView(fields[i].Name) && def.type == fields[i].Type;
    }
    if (!same) {
        std::vector<TFieldDef> defs;
        for (const TFieldSpec& f : fields) {
            TFieldDef def;
            def.name = QString::fromLatin1(f.Name);
            def.type = f.Type;
            // String fields get size 100 and other types 0; the label is the field name.
            def.size = f.Type == TFieldType::String ? 100 : 0;
            def.displayLabel = def.name;
            defs.push_back(def);
        }
        table.setFields(defs);
    }
    // The filter and rows are always cleared, so each loader starts from an empty table even when
    // its fields are kept.
    table.clearFilter();
    table.clearRows();
}

} // namespace

void DefineSBEMResultTable(TMemTable& table, TSBEMResultTable kind)
{
    // Every per-zone and per-system table starts with ElemRef. The two total tables have no
    // element fields, and their loaders add at most one row.
    std::vector<TFieldSpec> f;
    switch (kind) {
    case TSBEMResultTable::ZoneList:
        f = {{"ElemRef", I}, {"ZoneName", S}};
        break;
    case TSBEMResultTable::ZoneHeatingMonths:
        f = {{"ElemRef", I}, {"ZoneName", S}, {"Months", S}, {"iMonths", I}, {"Qi", F}, {"Qsunt", F},
             {"Qsunnt", F}, {"Qtr", F}, {"Qvent", F}, {"Qinf", F}, {"Qgain", F}, {"Qdem", F}};
        break;
    case TSBEMResultTable::SankeyHeating:
        f = {{"ElemRef", I}, {"ZoneName", S}, {"Qi", F}, {"Qsunt", F}, {"Qsunnt", F}, {"Qtr", F},
             {"Qvent", F}, {"Qinf", F}, {"Qgain", F}, {"Qdem", F}, {"Qsun", F}, {"qRejets", F}};
        break;
    case TSBEMResultTable::ZoneCoolingMonths:
        f = {{"ElemRef", I}, {"ZoneName", S}, {"Months", S}, {"iMonths", I}, {"Qi", F}, {"Qsunt", F},
             {"Qsunnt", F}, {"Qtr", F}, {"Qvent", F}, {"Qgain", F}, {"Qinf", F}, {"Qloss", F}, {"Qdem", F}};
        break;
    case TSBEMResultTable::SankeyCooling:
        f = {{"ElemRef", I}, {"ZoneName", S}, {"Qi", F}, {"Qsunt", F}, {"Qsunnt", F}, {"Qtr", F},
             {"Qvent", F}, {"Qinf", F}, {"Qgain", F}, {"Qloss", F}, {"Qdem", F}, {"Qsun", F}, {"qRejets", F}};
        break;
    case TSBEMResultTable::HVACList:
        f = {{"ElemRef", I}, {"HVACName", S}};
        break;
    case TSBEMResultTable::HVACEndUses:
        f = {{"ElemRef", I}, {"FakeLabel", S}, {"FakeX", F}, {"HVACName", S}, {"Months", S}, {"iMonths", I},
             {"Heating", F}, {"Cooling", F}, {"AuxEnergy", F}, {"Equipment", F}, {"Lighting", F}, {"All", F}};
        break;
    case TSBEMResultTable::HVACByFuelType:
        f = {{"ElemRef", I}, {"FakeLabel", S}, {"HVACName", S}};
        // The twelve fuel fields follow ElemRef, FakeLabel and HVACName.
        f.insert(f.end(), kFuelFields.begin(), kFuelFields.end());
        break;
    case TSBEMResultTable::TotalEndUses:
        f = {{"Heating", F}, {"Cooling", F}, {"AuxEnergy", F}, {"Lighting", F}, {"DHW", F}, {"All", F},
             {"Equipment", F}, {"EquipmentALL", F}};
        break;
    case TSBEMResultTable::TotalFuelTypes:
        // The twelve fuel fields come first, followed by the two displaced fields that
        // LoadTotalFuelTypes reads from columns 14 and 15.
        f.assign(kFuelFields.begin(), kFuelFields.end());
        f.push_back({"Displaced", F});
        f.push_back({"AllDisplaced", F});
        break;
    }
    DefineFields(table, f);
}

// ---- Reading ----------------------------------------------------------------------------

void TSBEMSimReader::Clear()
{
    // Resets everything an earlier LoadFromFile set, so one reader can load several files in turn.
    m_fileName.clear();
    for (int kind = 0; kind < SBEMResultSectionCount; ++kind) {
        m_sections[kind].clear();
        m_building[kind].clear();
    }
    m_messages.clear();
    m_unread.clear();
    m_unreadSections.clear();
}


const TElemAAString& TSBEMSimReader::Sections(int kind) const
{
    static const TElemAAString none;
    // A kind out of range gets a static empty list instead of an out-of-bounds index; the same
    // holds in BuildingMatrix.
    return kind >= 0 && kind < SBEMResultSectionCount ? m_sections[kind] : none;
}

const TAAString& TSBEMSimReader::BuildingMatrix(int kind) const
{
    static const TAAString none;
    return kind >= 0 && kind < SBEMResultSectionCount ? m_building[kind] : none;
}

// Fills the matrix from the lines after a header; index is left on the next
// header (or past the end). Returns the number of rows read.
int TSBEMSimReader::ReadMatrix(const QStringList& lines, int& index, TAAString& matrix, int kind) const
{
    // kind must index SBEMResultSectionSizes. LoadFromFile only passes nonzero kinds found by
    // SectionKind.
    const TSBEMSectionSize size = SBEMResultSectionSizes[kind];
    matrix.clear();
    // Stops once Rows rows are filled. Any lines left before the next header go back to
    // LoadFromFile's loop, which skips lines that are not headers.
    while (matrix.size() < size.Rows && index < lines.size()) {
        const QString& line = lines.at(index);
        // The next header is not consumed, so LoadFromFile reads it as a new section.
        if (IsHeader(line))
            break;
        ++index;
        // Separator lines starting with ten dashes, and blank lines, are consumed without counting
        // as rows.
        if (line.startsWith(QStringLiteral("----------")) || TrimBlanks(line).isEmpty())
            continue;
        // Split on every comma. With 6 columns, "Jan, 1.5, 2" gives "Jan", "1.5", "2" and three
        // empty cells.
        QStringList cells = line.split(QLatin1Char(','));
        if (cells.size() > size.Cols)
            cells = cells.mid(0, size.Cols);
        for (QString& cell : cells)
            cell = cell.trimmed();
        while (cells.size() < size.Cols)
            cells.append(QString());
        matrix.append(cells);
    }
    return int(matrix.size());
}

bool TSBEMSimReader::LoadFromFile(const QString& inputPath, TElement* building)
{
    Clear();
    const QFileInfo input(inputPath);
    // The result file sits beside the input, with ".sim" in place of the last suffix, the same
    // name TSBEMRun::OutputPath builds.
    m_fileName = input.path() + QLatin1Char('/') + input.completeBaseName() + QStringLiteral(".sim");
    // A missing or unreadable file goes both to the messages and to the unread list. The reader is
    // then left empty, so every loader yields an empty table.
    if (!QFileInfo::exists(m_fileName)) {
        m_messages.append(TSBEMDataReaderCustom::Text("SBEMSimNotFound", "SBEM result file not found at %1", {m_fileName}));
        m_unread.append(m_messages.last());
        return false;
    }
    QStringList lines;
    QString error;
    if (!ReadCp1252Lines(m_fileName, lines, &error)) {
        m_messages.append(error.isEmpty() ? TSBEMDataReaderCustom::Text("SBEMSimCannotRead", "Cannot read %1", {m_fileName})
                                          : error);
        m_unread.append(m_messages.last());
        return false;
    }
    // With no building given, the open project's building is used when a core exists. With
    // neither, every per-element section is skipped as having no element.
    if (!building && Core())
        building = Core()->Building();

    bool complete = true;
    int index = 0;
    while (index < lines.size()) {
        const QString line = lines.at(index++);
        if (!IsHeader(line))
            continue;
        // index has already moved past the header, so it equals the header's 1-based line number.
        const int headerLine = index;  // 1-based number of the header line
        const QString rest = line.mid(kHeader.size());
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        // The split is at the first colon. "LD-H Details of Heating demand for zone: Zone A" gives
        // that title and the name "Zone A"; with no colon the name is empty.
        const QString title = (colon >= 0 ? rest.left(colon) : rest).trimmed();
        const QString name = colon >= 0 ? rest.mid(colon + 1).trimmed() : QString();
        const int kind = SectionKind(title);
        if (kind == 0)
            continue;  // a section this program does not read
        const TSBEMSectionSize size = SBEMResultSectionSizes[kind];
        TAAString matrix;
        // The matrix is read before the element check, so the lines of a skipped section are
        // consumed either way.
        const int rows = ReadMatrix(lines, index, matrix, kind);
        TElement* element = nullptr;
        if (IsPerElement(kind)) {
            element = building && !name.isEmpty() ? building->FindByName(name, false) : nullptr;
            if (!element) {
                // A section without a matching element only goes to the messages. It is not
                // counted as unread and does not make the result false.
                m_messages.append(TSBEMDataReaderCustom::Text(
                    "SBEMSimNoElement", "%1, line %2: no element named “%3” in the building, section skipped",
                    {m_fileName, QString::number(headerLine), name}));
                continue;
            }
        }
        // A section whose figures cannot all be read is left out whole: the
        // tables show what was read or nothing.
        QString unread;
        // A section with fewer rows than its size lacks the rows its loader reads, so the whole
        // section is dropped.
        if (rows < size.Rows) {
            unread = TSBEMDataReaderCustom::Text(
                "SBEMSimShortSection", "%1, line %2: section “%3” has %4 of its %5 lines, its figures are not shown",
                {m_fileName, QString::number(headerLine), TrimBlanks(rest), QString::number(rows),
                 QString::number(size.Rows)});
        } else if (const TUnreadCell cell = FirstUnreadFigure(kind, matrix); cell.Row >= 0) {
            unread = TSBEMDataReaderCustom::Text("SBEMSimBadFigure",
                                                 "%1, line %2: section “%3” holds “%4” in row %5, column %6, where "
                                                 "a figure is expected, its figures are not shown",
                                                 {m_fileName, QString::number(headerLine), TrimBlanks(rest),
                                                  Cell(matrix, cell.Row, cell.Col), QString::number(cell.Row + 1),
                                                  QString::number(cell.Col + 1)});
        }
        // A dropped section makes the result false and goes to both message lists. A zone or
        // system section is also recorded with its element, so the window can show the message in
        // place of its figures.
        if (!unread.isEmpty()) {
            complete = false;
            m_messages.append(unread);
            m_unread.append(unread);
            if (element)
                m_unreadSections.append({kind, element, unread});
            continue;
        }
        // Per-element sections are appended, so an element named twice gets two entries. A
        // building section replaces the stored matrix, so the last one of a kind wins.
        if (element)
            m_sections[kind].append(TAAElem{element, matrix});
        else
            m_building[kind] = matrix;
    }
    return complete;
}

// ---- Loaders ----------------------------------------------------------------------------

bool TSBEMSimReader::LoadZoneList(TMemTable& table) const
{
    DefineSBEMResultTable(table, TSBEMResultTable::ZoneList);
    // Lists the zones that have a heating section, one row per section in file order.
    for (const TAAElem& section : m_sections[srkHeating]) {
        const int row = table.appendRow();
        table.setInt(row, "ElemRef", ElementRef(section.Element));
        table.setText(row, "ZoneName", section.Element->Name());
    }
    return true;
}

namespace {

// The twelve monthly rows of a zone section and its annual row; returns the
// annual row.
int AppendZoneSection(TMemTable& months, TMemTable& sankey, const TAAElem& section,
                      std::initializer_list<TColumn> columns)
{
    const TAAString& m = section.Matrix;
    const int ref = ElementRef(section.Element);
    for (int month = 1; month <= 12; ++month) {
        // Month 1 reads matrix row 2, and month 12 reads row 13; iMonths runs 1 to 12, and column
        // 0 gives the Months text.
        const int matrixRow = kFirstMonthRow + month - 1;
        const int row = months.appendRow();
        months.setInt(row, "ElemRef", ref);
        months.setText(row, "ZoneName", section.Element->Name());
        months.setText(row, "Months", Cell(m, matrixRow, 0));
        months.setInt(row, "iMonths", month);
        SetColumns(months, row, m, matrixRow, columns);
    }
    const int row = sankey.appendRow();
    sankey.setInt(row, "ElemRef", ref);
    sankey.setText(row, "ZoneName", section.Element->Name());
    // The annual row 14 goes to the Sankey table with the same column mapping as the months.
    SetColumns(sankey, row, m, kTotalRow, columns);
    // For example, Qsunt 10 and Qsunnt 5 give Qsun 15; the heating loader then uses Qsun for
    // qRejets.
    sankey.setFloat(row, "Qsun", sankey.asFloat(row, "Qsunt") + sankey.asFloat(row, "Qsunnt"));
    return row;
}

} // namespace

bool TSBEMSimReader::LoadZoneHeating(TMemTable& months, TMemTable& sankey) const
{
    DefineSBEMResultTable(months, TSBEMResultTable::ZoneHeatingMonths);
    DefineSBEMResultTable(sankey, TSBEMResultTable::SankeyHeating);
    for (const TAAElem& section : m_sections[srkHeating]) {
        // Column 7 of a heating section is not read.
        const int row = AppendZoneSection(months, sankey, section,
                                          {{"Qi", 1}, {"Qsunt", 2}, {"Qsunnt", 3}, {"Qtr", 4},
                                           {"Qvent", 5}, {"Qinf", 6}, {"Qgain", 8}, {"Qdem", 9}});
        // qRejets = Qsun + Qi + Qdem − Qtr − Qvent: with 15, 20, 30, 40 and 10 this gives 15 + 20
        // + 30 − 40 − 10 = 15.
        sankey.setFloat(row, "qRejets", sankey.asFloat(row, "Qsun") + sankey.asFloat(row, "Qi")
                                            + sankey.asFloat(row, "Qdem") - sankey.asFloat(row, "Qtr")
                                            - sankey.asFloat(row, "Qvent"));
    }
    return true;
}

bool TSBEMSimReader::LoadZoneCooling(TMemTable& months, TMemTable& sankey) const
{
    DefineSBEMResultTable(months, TSBEMResultTable::ZoneCoolingMonths);
    DefineSBEMResultTable(sankey, TSBEMResultTable::SankeyCooling);
    // The cooling flow shows no rejected part: qRejets stays empty.
    for (const TAAElem& section : m_sections[srkCooling])
        AppendZoneSection(months, sankey, section,
                          {{"Qi", 1}, {"Qsunt", 2}, {"Qsunnt", 3}, {"Qgain", 4}, {"Qtr", 5},
                           {"Qvent", 6}, {"Qinf", 7}, {"Qloss", 9}, {"Qdem", 11}});
    return true;
}

bool TSBEMSimReader::LoadHVACList(TMemTable& table) const
{
    DefineSBEMResultTable(table, TSBEMResultTable::HVACList);
    // Lists the systems that have a fuel-type section, one row per section in file order.
    for (const TAAElem& section : m_sections[srkHVACFuelType]) {
        const int row = table.appendRow();
        table.setInt(row, "ElemRef", ElementRef(section.Element));
        table.setText(row, "HVACName", section.Element->Name());
    }
    return true;
}

bool TSBEMSimReader::LoadHVACEndUses(TMemTable& table) const
{
    DefineSBEMResultTable(table, TSBEMResultTable::HVACEndUses);
    for (const TAAElem& section : m_sections[srkHVACEndUses]) {
        // Here iMonths runs 0 to 11, for matrix rows 2 to 13. FakeX is set to 0, and FakeLabel is
        // left unset.
        for (int month = 0; month < 12; ++month) {
            const int matrixRow = kFirstMonthRow + month;
            const int row = table.appendRow();
            table.setInt(row, "ElemRef", ElementRef(section.Element));
            table.setFloat(row, "FakeX", 0);
            table.setText(row, "HVACName", section.Element->Name());
            table.setText(row, "Months", Cell(section.Matrix, matrixRow, 0));
            table.setInt(row, "iMonths", month);
            SetColumns(table, row, section.Matrix, matrixRow,
                       {{"Heating", 1}, {"Cooling", 2}, {"AuxEnergy", 3}, {"Equipment", 4}, {"Lighting", 5}, {"All", 6}});
        }
    }
    return true;
}

namespace {
const std::initializer_list<TColumn> kFuelColumns = {
    {"NatGas", 1}, {"LPG", 2},       {"BioGas", 3},   {"Oil", 4},          {"Coal", 5},        {"Anthracite", 6},
    {"Smokeless", 7}, {"DuelFuel", 8}, {"Biomass", 9}, {"GridSupElec", 10}, {"WasteHeat", 11}, {"All", 12}};
}

bool TSBEMSimReader::LoadHVACByFuelType(TMemTable& table) const
{
    DefineSBEMResultTable(table, TSBEMResultTable::HVACByFuelType);
    for (const TAAElem& section : m_sections[srkHVACFuelType]) {
        const int row = table.appendRow();
        table.setInt(row, "ElemRef", ElementRef(section.Element));
        table.setText(row, "HVACName", section.Element->Name());
        // One row per system, taken from its annual row 14; column 13 is not read.
        SetColumns(table, row, section.Matrix, kTotalRow, kFuelColumns);
    }
    return true;
}

bool TSBEMSimReader::LoadTotalEndUses(TMemTable& table) const
{
    DefineSBEMResultTable(table, TSBEMResultTable::TotalEndUses);
    const TAAString& m = m_building[srkEndUses];
    // Without a building end-use section the table has no rows; otherwise it has one row from row
    // 14. Column 7 is not read.
    if (!m.isEmpty()) {
        const int row = table.appendRow();
        SetColumns(table, row, m, kTotalRow,
                   {{"Heating", 1}, {"Cooling", 2}, {"AuxEnergy", 3}, {"Lighting", 4}, {"DHW", 5}, {"All", 6},
                    {"Equipment", 8}, {"EquipmentALL", 9}});
    }
    return true;
}

bool TSBEMSimReader::LoadTotalFuelTypes(TMemTable& table) const
{
    DefineSBEMResultTable(table, TSBEMResultTable::TotalFuelTypes);
    const TAAString& m = m_building[srkFuelType];
    if (!m.isEmpty()) {
        const int row = table.appendRow();
        // Fuel columns 1 to 12 first, then the displaced figures from columns 14 and 15; column 13
        // is not read.
        SetColumns(table, row, m, kTotalRow, kFuelColumns);
        SetColumns(table, row, m, kTotalRow, {{"Displaced", 14}, {"AllDisplaced", 15}});
    }
    return true;
}
