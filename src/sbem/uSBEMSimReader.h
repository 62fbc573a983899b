#pragma once
// The SBEM result file (".sim" beside the input file): its report sections
// are read into text matrices, then the loaders fill the result tables of the
// SBEM data module from them.
//
// The file is a sequence of sections. A section starts with a header line
// "REPORT- <title>" or "REPORT- <title>: <element name>"; the lines that
// follow, up to the next header, are its rows: comma-separated items, lines
// of dashes and blank lines skipped. Only the titles of SBEMResultSections
// are read; a per-zone or per-HVAC section is kept only when the building
// holds an element of that name.
#include <QList>
#include <QString>
#include <QStringList>

class TElement;
class TMemTable;

// Section kinds: indexes into SBEMResultSections.
enum TSBEMResultKind {
    srkInternalGains = 2,    // LD-I, per zone
    srkCooling = 3,          // LD-C, per zone
    srkHeating = 4,          // LD-H, per zone
    srkHVACEndUses = 5,      // per HVAC system
    srkHVACDemand = 6,       // per HVAC system
    srkHVACFuelType = 7,     // per HVAC system
    srkFuelType = 8,         // building
    srkEndUses = 9,          // building
    srkCO2Displaced = 10,    // building
    srkRenewables = 11       // building
};

constexpr int SBEMResultSectionCount = 12;
// The section titles (the start of a header's title), the first two empty.
extern const char* const SBEMResultSections[SBEMResultSectionCount];
// Rows and columns of each kind's matrix.
struct TSBEMSectionSize {
    int Rows;
    int Cols;
};
extern const TSBEMSectionSize SBEMResultSectionSizes[SBEMResultSectionCount];

// A matrix: rows of column texts.
using TAAString = QList<QStringList>;
// The element a section names, with its matrix.
struct TAAElem {
    TElement* Element = nullptr;
    TAAString Matrix;
};
using TElemAAString = QList<TAAElem>;

class TSBEMSimReader {
public:
    TSBEMSimReader() = default;

    // Reads the result file of an input file (the input path with the
    // extension ".sim"). The element names of the sections are looked up in
    // building (the open project's building when null). False when the file
    // does not exist or cannot be read, or when a kept section has fewer rows
    // than its kind; what was read stays, and Messages tells what was wrong.
    bool LoadFromFile(const QString& inputPath, TElement* building = nullptr);

    // Each loader gives its table the fields of its kind (when it does not
    // have them), empties it and fills it from the sections read. Numbers are
    // read with "." as decimal separator; anything that is not a number is 0.
    bool LoadZoneList(TMemTable& table) const;
    bool LoadZoneHeating(TMemTable& months, TMemTable& sankey) const;
    bool LoadZoneCooling(TMemTable& months, TMemTable& sankey) const;
    bool LoadHVACList(TMemTable& table) const;
    bool LoadHVACEndUses(TMemTable& table) const;
    bool LoadHVACByFuelType(TMemTable& table) const;
    bool LoadTotalEndUses(TMemTable& table) const;
    bool LoadTotalFuelTypes(TMemTable& table) const;

    void Clear();

    const QString& FileName() const { return m_fileName; }
    // The sections of a per-element kind (2-7), in file order.
    const TElemAAString& Sections(int kind) const;
    // The matrix of a building kind (8-11): the last such section; empty when
    // the file has none.
    const TAAString& BuildingMatrix(int kind) const;
    // Problems met while reading, each naming the file and line.
    const QStringList& Messages() const { return m_messages; }
    // Those of them that left figures unread: the file missing or unreadable,
    // a section cut short or holding text where a figure the tables take
    // stands. Such a section is not kept, so that no table shows a figure
    // that was not read.
    const QStringList& Unread() const { return m_unread; }
    // The sections of a per-element kind (2-7) left unread, with the element
    // they name and their message: a section left unread is no section of
    // zeros, and its element's figures are said to be unread.
    struct TUnreadSection {
        int Kind = 0;
        const TElement* Element = nullptr;
        QString Message;
    };
    const QList<TUnreadSection>& UnreadSections() const { return m_unreadSections; }

private:
    int ReadMatrix(const QStringList& lines, int& index, TAAString& matrix, int kind) const;

    QString m_fileName;
    TElemAAString m_sections[SBEMResultSectionCount];
    TAAString m_building[SBEMResultSectionCount];
    QStringList m_messages;
    QStringList m_unread;
    QList<TUnreadSection> m_unreadSections;
};

// The structures of the result tables, as the loaders give them.
enum class TSBEMResultTable {
    ZoneList, ZoneHeatingMonths, SankeyHeating, ZoneCoolingMonths, SankeyCooling,
    HVACList, HVACEndUses, HVACByFuelType, TotalEndUses, TotalFuelTypes
};
void DefineSBEMResultTable(TMemTable& table, TSBEMResultTable kind);
