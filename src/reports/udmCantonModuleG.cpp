/*
 * Builds the single-table report data of annex G. The constructor binds the project's building and
 * lays out the table's columns. ClearTables empties the rows, and FillSheet appends the building's
 * one row.
 */
#include "udmCantonModuleG.h"

#include "uCoreServices.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMemTable.h"

TdmCantonModuleG::TdmCantonModuleG(IReportServices& dm)
    : m_table(std::make_unique<TMemTable>(QStringLiteral("kbmE1EastCantons")))
{
    m_building = dm.ProjectBuilding();
    if (!m_building)
        throw EHelvora(QStringLiteral("Invalid use of udmCantonModuleG"));
    // A single field-definition header, in the form name:Type[:width], gives the columns in the
    // order that FillSheet writes its values.
    m_table->fromStream("BuildNb:String:50,BuildObser:Memo,BuildExpla:Memo,ElectricHeat:Float,"
                        "VentElectr:Float,Renewable:Float,Comune:String:50\r\n",
                        m_table->name());
}

TdmCantonModuleG::~TdmCantonModuleG() = default;

TMemTable& TdmCantonModuleG::Table(const QString& name) const
{
    // The name is compared without regard to letter case, so any spelling of kbmE1EastCantons
    // finds the table.
    if (name.compare(m_table->name(), Qt::CaseInsensitive) != 0)
        throw EHelvora(QStringLiteral("The annex G report has no table \"%1\"").arg(name));
    return *m_table;
}

void TdmCantonModuleG::ClearTables() { m_table->clearRows(); }

void TdmCantonModuleG::FillSheet()
{
    // Each call appends another row, so ClearTables must run first for the sheet to hold exactly
    // one row.
    const TElemBuilding& b = *m_building;
    // The share of direct electric heating in per cent, as the editor shows
    // it (the building holds the fraction).
    m_table->appendRow({Variant(b.GetBuildingNb()), Variant(b.GetBuildingObservations()),
                        Variant(b.GetBuildingExplanations()), Variant(b.GetElectricHeatingPourc() * 100),
                        Variant(b.GetVentilationElectricNeeds()),
                        Variant(b.GetRenewableContribution()), Variant(b.GetbatCity())});
}
