// The picker of the distribution efficiency.
#include "ufmDistribuzione.h"

// Set only while a modal run is in progress; nullptr otherwise.
TfmDistribuzione* fmDistribuzione = nullptr;

namespace {
TfmEfficiencyPicker::TTable DistributionTable()
{
    TfmEfficiencyPicker::TTable t;
    t.ColumnHeadings = {QStringLiteral("Volume (m3)"), QStringLiteral("A"), QStringLiteral("B"),
                        QStringLiteral("C")};
    t.RowHeadings = {QStringLiteral("1,000"), QStringLiteral("5,000"), QStringLiteral("10,000"),
                     QStringLiteral("15,000"), QStringLiteral("20,000")};
    // One inner list per row heading, in the same order, with one value each for columns A, B and
    // C; the three notes describe those column letters.
    t.Tags = {{94, 93, 96}, {94, 93, 96}, {95, 92, 97}, {95, 90, 97}, {96, 87, 98}};
    t.Notes = {QStringLiteral("A: montanti in traccia nei paramenti interni, isolati"),
               QStringLiteral("B: montanti in traccia nei paramenti esterni, isolati"),
               QStringLiteral("C: montanti correnti all'interno dell'edificio, isolati")};
    return t;
}
} // namespace

TfmDistribuzione::TfmDistribuzione(QWidget* parent)
    : TfmEfficiencyPicker(QStringLiteral("fmDistribuzione"), QStringLiteral("Rendimento di distribuzione"), 490,
                          360, DistributionTable(), true, parent)
{
}
