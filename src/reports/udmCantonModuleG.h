#pragma once
// TdmCantonModuleG: the report data of the eastern cantons' annex G, added
// to a SIA 380/1 justification (calculation type 1) when its report option is
// on. One table, kbmE1EastCantons, holds one row taken from the building's
// annex G data: building number, observations, explanations, the share of
// electric heating, the ventilation's electricity needs, the renewable
// contribution and the building's city.
#include <QString>

#include <memory>

class IReportServices;
class TElemBuilding;
class TMemTable;

class TdmCantonModuleG {
public:
    // Creates the table, empty. Raises EHelvora "Invalid use of
    // udmCantonModuleG" when no project is open in the data module.
    explicit TdmCantonModuleG(IReportServices& dm);
    ~TdmCantonModuleG();
    TdmCantonModuleG(const TdmCantonModuleG&) = delete;
    TdmCantonModuleG& operator=(const TdmCantonModuleG&) = delete;

    // kbmE1EastCantons (the one table; name letter case ignored); EHelvora
    // for another name.
    TMemTable& Table(const QString& name = QStringLiteral("kbmE1EastCantons")) const;
    void ClearTables();

    // Appends the sheet's row.
    void FillSheet();

private:
    TElemBuilding* m_building = nullptr;
    std::unique_ptr<TMemTable> m_table;
};
