#pragma once
// TdmTessin: the report data of the Ticino energy declaration, added to a
// SIA 380/1 justification (calculation type 1) when its report option is on.
// One table, kbmTessinSheet, holds one row: the kind of works, the building
// categories of the heated zones, the altitude and the building's Ticino form
// (check boxes as booleans, texts and figures as entered).
#include <QList>
#include <QString>

#include <memory>

class IReportServices;
class TElemBuilding;
class TElement;
class TMemTable;

class TdmTessin {
public:
    // Creates the table, empty. Raises EHelvora "Invalid use of udmTessin"
    // when no project is open in the data module.
    explicit TdmTessin(IReportServices& dm);
    ~TdmTessin();
    TdmTessin(const TdmTessin&) = delete;
    TdmTessin& operator=(const TdmTessin&) = delete;

    // kbmTessinSheet (the one table; name letter case ignored); EHelvora for
    // another name.
    TMemTable& Table(const QString& name = QStringLiteral("kbmTessinSheet")) const;
    void ClearTables();

    // Appends the sheet's row. zones: the building's heated zones, whose use
    // categories are listed in their order, each followed by " - ".
    void FillSheet(const QList<TElement*>& zones);

private:
    TElemBuilding* m_building = nullptr;
    std::unique_ptr<TMemTable> m_table;
};
