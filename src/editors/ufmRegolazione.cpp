// The picker of the regulation efficiency.
#include "ufmRegolazione.h"

TfmRegolazione* fmRegolazione = nullptr;

namespace {
// Builds the grid of regulation systems by emitter type. Tags[r][c] belongs to RowHeadings[r] and
// to ColumnHeadings[c + 1], because the first heading stands over the row headings.
TfmEfficiencyPicker::TTable RegulationTable()
{
    TfmEfficiencyPicker::TTable t;
    t.ColumnHeadings = {QStringLiteral("Sistema di regolazione"), QStringLiteral("Radiatori, convettori"),
                        QStringLiteral("Pannelli radianti isolati"), QStringLiteral("Pannelli radianti annegati")};
    t.RowHeadings = {QStringLiteral("Regolazione manuale, termostato caldaia"),
                     QStringLiteral("Climatica centralizzata, regolatore climatico"),
                     QStringLiteral("Per singolo ambiente senza pre-regolazione, on-off"),
                     QStringLiteral("Per singolo ambiente senza pre-regolazione, modulante"),
                     QStringLiteral("Per singolo ambiente con pre-regolazione, on-off"),
                     QStringLiteral("Per singolo ambiente con pre-regolazione, modulante"),
                     QStringLiteral("Di zona senza pre-regolazione, on-off"),
                     QStringLiteral("Di zona senza pre-regolazione, modulante"),
                     QStringLiteral("Di zona con pre-regolazione, on-off"),
                     QStringLiteral("Di zona con pre-regolazione, modulante")};
    // Ten rows of three, one per row heading and emitter column. In every row the value falls from
    // radiators to insulated panels to embedded panels, e.g. 84, 82, 78.
    t.Tags = {{84, 82, 78}, {88, 86, 82}, {94, 92, 88}, {97, 95, 91}, {97, 95, 93},
              {99, 98, 96}, {93, 91, 87}, {96, 95, 91}, {96, 94, 92}, {98, 97, 95}};
    // Unlike the production table, no Printed texts are set here.
    return t;
}
} // namespace

// Hands the table to the shared picker, together with this window's object name and title.
TfmRegolazione::TfmRegolazione(QWidget* parent)
    : TfmEfficiencyPicker(QStringLiteral("fmRegolazione"), QStringLiteral("Rendimenti di regolazione"), 650, 325,
                          RegulationTable(), true, parent)
{
}
