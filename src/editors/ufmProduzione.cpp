// The picker of the production efficiency.
#include "ufmProduzione.h"

TfmProduzione* fmProduzione = nullptr;

namespace {
// Builds the grid the picker shows: Tags[r][c] belongs to RowHeadings[r] and to ColumnHeadings[c +
// 1], because the first column heading stands over the row headings.
TfmEfficiencyPicker::TTable ProductionTable()
{
    TfmEfficiencyPicker::TTable t;
    // The first heading names the two ratios, one per line. Each of the six others gives one value
    // of each ratio, on the same two lines.
    t.ColumnHeadings = {QStringLiteral("Pn/Pmedia\nPns/Pn"), QStringLiteral("3.5\n1.0"), QStringLiteral("3.9\n1.1"),
                        QStringLiteral("4.3\n1.2"), QStringLiteral("4.7\n1.3"), QStringLiteral("5\n1.4"),
                        QStringLiteral("5.4\n1.5")};
    // The first four rows are above 35 kW and the last three below, in the same order as the rows
    // of Tags.
    t.RowHeadings = {QStringLiteral("Pn > 35 kW, Caldaia a condensazione"),
                     QStringLiteral("Pn > 35 kW, Caldaia standard"),
                     QStringLiteral("Pn > 35 kW, Caldaia standard efficiente"),
                     QStringLiteral("Pn > 35 kW, Caldaia a temperatura scorrevole"),
                     QStringLiteral("Pn < 35 kW, Caldaia standard efficiente"),
                     QStringLiteral("Pn < 35 kW, Caldaia a temperatura scorrevole"),
                     QStringLiteral("Pn < 35 kW, Caldaia standard")};
    // Seven rows of six, matching the seven row headings and the six value columns. The condensing
    // row is the only one above 100.
    t.Tags = {{105, 105, 105, 106, 106, 106},
              {79, 78, 77, 77, 76, 75},
              {93, 92, 92, 92, 92, 91},
              {92, 93, 94, 94, 94, 95},
              {91, 91, 91, 90, 90, 89},
              {91, 91, 92, 92, 92, 92},
              {78, 77, 76, 76, 75, 74}};
    // The table prints three decimals in two cells; their hot spots hold the
    // whole per cent.
    t.Printed = {{}, {QString(), QString(), QStringLiteral("0.775"), QString(), QStringLiteral("0.765")},
                 {}, {}, {}, {}, {}};
    return t;
}
} // namespace

// Hands the table built above to the shared picker, together with this window's object name and
// title.
TfmProduzione::TfmProduzione(QWidget* parent)
    : TfmEfficiencyPicker(QStringLiteral("fmProduzione"), QStringLiteral("Rendimenti di produzione medi stagionali"),
                          652, 295, ProductionTable(), false, parent)
{
}
