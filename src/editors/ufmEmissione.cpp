// The picker of the emission efficiency.
#include "ufmEmissione.h"

// Starts null; this file never assigns it.
TfmEmissione* fmEmissione = nullptr;

namespace {
// Builds the picker's table: two column headings and five rows. Each Tags entry pairs by position
// with the row heading at the same index, so reordering one list without the other mismatches
// them.
TfmEfficiencyPicker::TTable EmissionTable()
{
    TfmEfficiencyPicker::TTable t;
    t.ColumnHeadings = {QStringLiteral("Terminale di erogazione"), QStringLiteral("Rendimento")};
    t.RowHeadings = {QStringLiteral("Termoconvettori"), QStringLiteral("Ventilconvettori"),
                     QStringLiteral("Radiatori"), QStringLiteral("Pannelli radianti isolati dalle strutture"),
                     QStringLiteral("Pannelli radianti annegati nelle strutture")};
    t.Tags = {{99}, {98}, {96}, {97}, {95}};
    return t;
}
} // namespace

// Hands the shared efficiency picker this window's object name, caption, its 518 by 253 size, the
// emission table and a true flag.
TfmEmissione::TfmEmissione(QWidget* parent)
    : TfmEfficiencyPicker(QStringLiteral("fmEmissione"), QStringLiteral("Rendimento di emissione"), 518, 253,
                          EmissionTable(), true, parent)
{
}
