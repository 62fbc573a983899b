/*
 * Builds the Ticino report sheet: one in-memory table, kbmTessinSheet, whose columns come from
 * kColumns and which gets one row per FillSheet call. The constructor takes the project building
 * from the report services and defines the columns from a header text that SheetColumns builds.
 * ClearTables empties the rows and Table returns the table by its name. FillSheet reads each
 * column's value from the building property named by its key, or computes it from the building and
 * the zones passed in.
 */
#include "udmTessin.h"

#include "uCoreServices.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"

#include <QStringList>

namespace {

// What a column of the sheet shows: a check box of the form (the property is
// 1), a figure, a text, or one of the values computed by FillSheet.
enum TColumnSource : unsigned char { csBox, csFigure, csText, csComputed };

// The name is the table's column name; for a computed column its first letter also picks the
// column type in IsBoolean.
struct TColumn {
    const char* name;
    TColumnSource source;
    const char* key;   // the building property; for csComputed what it shows
};

// The 62 columns in table order.
const TColumn kColumns[] = {
    {"bNouveau", csComputed, "new"},
    {"bTrafor", csComputed, "transformation"},
    {"sCatEdificio", csComputed, "categories"},
    {"bMinergie", csBox, "TI_MinergieBox"},
    {"fAltitude", csFigure, "Altitude"},
    {"sMinergie", csText, "TI_MinergieText"},
    {"bart6", csBox, "TI_Art6Box"},
    {"sArt6", csText, "TI_Art6Text"},
    {"bArt7", csBox, "TI_Art7Box"},
    {"sArt7", csText, "TI_Art7Text"},
    {"bArt8", csBox, "TI_Art8Box"},
    {"sArt8", csText, "TI_Art8Text"},
    {"sOsservazioni", csText, "TI_Osservazioni"},
    {"bA", csComputed, "1"},
    {"bB", csComputed, "2"},
    {"bC", csComputed, "3"},
    {"cD", csComputed, "4"},
    {"bE", csComputed, "5"},
    {"bF", csComputed, "6"},
    {"bG", csComputed, "7"},
    {"bH", csComputed, "8"},
    {"sAltraSoluzione", csText, "TI_AltraSoluzione"},
    {"bE1", csBox, "TI_E1Box"},
    {"sE1", csText, "TI_E1text"},
    {"bE2", csBox, "TI_E2Box"},
    {"sE2", csText, "TI_E2Text"},
    {"bE3", csBox, "TI_E3Box"},
    {"sE3", csText, "TI_E3Text"},
    {"fE3Est", csFigure, "TI_E3Est"},
    {"fE3funz", csFigure, "TI_E3funz"},
    {"SE3rec", csText, "TI_E3Rec"},
    {"bE4", csBox, "TI_E4Box"},
    {"fE4Box", csFigure, "TI_E4Pot"},
    {"sE4", csText, "TI_E4Text"},
    {"bE5", csBox, "TI_E5Box"},
    {"fE5Pot1", csFigure, "TI_E5Pot1"},
    {"fE5Pot2", csFigure, "TI_E5Pot2"},
    {"sE5", csText, "TI_E5Text"},
    {"bE6", csBox, "TI_E6Box"},
    {"fE6Fabb", csFigure, "TI_E6Fabb"},
    {"fE6Lim", csFigure, "TI_E6Lim"},
    {"fE6SRE", csFigure, "TI_E6SRE"},
    {"bE7", csBox, "TI_E7Box"},
    {"sE7", csText, "TI_E7Text"},
    {"bE8", csBox, "TI_E8Box"},
    {"sE8", csText, "TI_E8Text"},
    {"bE9", csBox, "TI_E9Box"},
    {"sE9", csText, "TI_E9Text"},
    {"bE10-0", csBox, "TI_E10Box"},
    {"bE10-1", csBox, "TI_E10Box2"},
    {"bE10-2", csBox, "TI_E10Box3"},
    {"fE10Num", csFigure, "TI_E10Num"},
    {"sE10", csText, "TI_E10Text"},
    {"bE11", csBox, "TI_E11Box"},
    {"fE11Pot", csFigure, "TI_E11Pot"},
    {"sE11", csText, "TI_E11Text"},
    {"bER3801", csBox, "TI_ER3801"},
    {"bER3804", csBox, "TI_ER3804"},
    {"bERRin", csBox, "TI_ERRin"},
    {"bERProv", csBox, "TI_ERProv"},
    {"bERElec", csBox, "TI_ERElec"},
    {"sEOsserAlleg", csText, "TI_OsserAlleg"},
};

// Among the computed columns only sCatEdificio starts with 's', so every other computed column
// (bNouveau, bTrafor, bA..bH and also cD) is a Boolean 0/1 column.
bool IsBoolean(const TColumn& c)
{
    return c.source == csBox || (c.source == csComputed && c.name[0] != 's');
}

// Gives one header line of "name:type" cells joined by commas and ended by CRLF, e.g.
// "bNouveau:Boolean,...,fAltitude:Float,sMinergie:String,..."; only sCatEdificio carries the extra
// suffix, as "sCatEdificio:String:100".
QByteArray SheetColumns()
{
    QByteArrayList cells;
    for (const TColumn& c : kColumns) {
        QByteArray type = IsBoolean(c) ? "Boolean" : c.source == csFigure ? "Float" : "String";
        if (qstrcmp(c.name, "sCatEdificio") == 0)
            type += ":100";
        cells << QByteArray(c.name) + ':' + type;
    }
    return cells.join(',') + "\r\n";
}

}  // namespace

// The table object exists before the check, but its columns are defined only once a building is
// known.
TdmTessin::TdmTessin(IReportServices& dm) : m_table(std::make_unique<TMemTable>(QStringLiteral("kbmTessinSheet")))
{
    m_building = dm.ProjectBuilding();
    if (!m_building)
        throw EHelvora(QStringLiteral("Invalid use of udmTessin"));
    m_table->fromStream(SheetColumns(), m_table->name());
}

TdmTessin::~TdmTessin() = default;

// The single table is the only name accepted; "KBMTESSINSHEET" matches too, any other name throws.
TMemTable& TdmTessin::Table(const QString& name) const
{
    if (name.compare(m_table->name(), Qt::CaseInsensitive) != 0)
        throw EHelvora(QStringLiteral("The Ticino report has no table \"%1\"").arg(name));
    return *m_table;
}

void TdmTessin::ClearTables() { m_table->clearRows(); }

// A building with Cat_Trv 1 counts as new (bNouveau 1, bTrafor 0); any other value marks a
// transformation (bNouveau 0, bTrafor 1). Elements that are not heated zones add nothing to the
// categories.
void TdmTessin::FillSheet(const QList<TElement*>& zones)
{
    const TElemBuilding& b = *m_building;
    const bool isNew = b.GetCat_Trv() == 1;
    QString categories;
    for (TElement* z : zones)
        if (auto* zone = dynamic_cast<TElemZoneHeated*>(z))
            categories += QString::number(zone->GetCat_Building()) + QStringLiteral(" - ");
    // The chosen requirement is compared with the keys "1".."8" of bA..bH, so at most one of them
    // is 1.
    const int requirement = b.GetTI_Esigenze();

    std::vector<Variant> row;
    row.reserve(std::size(kColumns));
    for (const TColumn& c : kColumns) {
        const QString key = QLatin1String(c.key);
        switch (c.source) {
        case csBox:
            // Only a property equal to exactly 1 ticks the box; 0, 2 or a missing value all give
            // 0.
            row.push_back(Variant(b.GetInt(b.PropertyIndex(key), 0) == 1 ? 1 : 0));
            break;
        case csFigure:
            row.push_back(Variant(b.GetFloat(b.PropertyIndex(key), 0)));
            break;
        case csText:
            row.push_back(Variant(b.GetText(b.PropertyIndex(key))));
            break;
        case csComputed:
            // Categories end with the separator, e.g. two zones of classes 1 and 4 give "1 - 4 -
            // ".
            if (key == QLatin1String("new"))
                row.push_back(Variant(isNew ? 1 : 0));
            else if (key == QLatin1String("transformation"))
                row.push_back(Variant(isNew ? 0 : 1));
            else if (key == QLatin1String("categories"))
                row.push_back(Variant(categories));
            else   // the requirement chosen, 1..8 for bA..bH
                row.push_back(Variant(requirement == key.toInt() ? 1 : 0));
            // With requirement 3 only bC is 1; a requirement outside 1..8 leaves all eight at 0.
            break;
        }
    }
    // Cells are pushed in kColumns order, the same order SheetColumns used for the columns, so
    // each value lands in its own column.
    m_table->appendRow(row);
}
