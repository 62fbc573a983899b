// The per-layer result grid of the wall-layer editor.
#include "ufmMaterialsResult.h"
#include "model/ui/uGuiScreenFit.h"
#include "ufmElement.h"

#include "uNumericEdit.h"

#include "uCoreServices.h"
#include "uMemTable.h"
#include "model/ui/uGuiTranslater.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

TfmMaterialsResult::TfmMaterialsResult(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmMaterialsResult"));
    setWindowTitle(QStringLiteral("Table des résultats pour chaque couches"));
    auto* layout = new QVBoxLayout(this);
    grResults = new QTableWidget(0, 4, this);
    grResults->setObjectName(QStringLiteral("grResults"));
    using window_texts::KeyText;
    grResults->setHorizontalHeaderLabels({KeyText("fld_Name", QStringLiteral("Nom")),
                                          KeyText("MatResHeadTemp", QStringLiteral("Température [°C]")),
                                          KeyText("MatResHeadPH2O", QStringLiteral("Pression de vapeur [Pa]")),
                                          KeyText("MatResHeadPSat", QStringLiteral("Pression de saturation [Pa]"))});
    grResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column as wide as it reads.
    grResults->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grResults->setWordWrap(false);
    layout->addWidget(grResults);
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    connect(bb__Ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(bb__Ok);
    ResizeWithinScreen(this, QSize(820, 340));
    OpenInFreeArea(this);
}

void TfmMaterialsResult::ShowTable(const TMemTable& table)
{
    static const char* const fields[4] = {"Name", "Temp", "PH2O", "PSat"};
    grResults->setRowCount(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            const QString field = QLatin1String(fields[c]);
            const QString text = c == 0 ? table.asText(r, field) : FormatNumber(table.asFloat(r, field), 2);
            auto* item = new QTableWidgetItem(text);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grResults->setItem(r, c, item);
        }
    // The window opens as large as its table, every column and row in view,
    // within the screen.
    grResults->resizeColumnsToContents();
    const int bar = grResults->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grResults);
    const int frame = 2 * grResults->frameWidth();
    const QSize grid(grResults->verticalHeader()->sizeHint().width() + grResults->horizontalHeader()->length() + frame
                          + bar,
                      grResults->horizontalHeader()->sizeHint().height() + grResults->verticalHeader()->length()
                          + frame + bar);
    const QMargins around = layout()->contentsMargins();
    const QSize whole(grid.width() + around.left() + around.right(),
                      grid.height() + around.top() + around.bottom() + layout()->spacing()
                          + bb__Ok->sizeHint().height());
    ResizeWithinScreen(this, whole.expandedTo(QSize(820, 340)));
}
