// The glazing search.
#include "ufmSearchGlazing.h"
#include "model/ui/uGuiScreenFit.h"

#include "ufmGlazings.h"
#include "uNumericEdit.h"

#include "libraries/uGlazings.h"
#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace {

// Every cell is read-only and selectable. Number cells align right so the figures line up.
QTableWidgetItem* Cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// All four figure columns go through the same FormatNumber call, so they read alike.
QString Number(double v) { return FormatNumber(v, 3); }

} // namespace

TfmSearchGlazing::TfmSearchGlazing(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSearchGlazing"));
    setWindowTitle(QStringLiteral("Recherche d'un vitrage ou capteur"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    auto* laFilter = new QLabel(QStringLiteral("Filtre"), this);
    laFilter->setObjectName(QStringLiteral("la__Filter"));
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    auto* laSupplier = new QLabel(QStringLiteral("Fournisseur"), this);
    laSupplier->setObjectName(QStringLiteral("la__Supplier"));
    cbFilter = new QComboBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    // The three type boxes start checked (see below), which shows every type until Prepare applies
    // a mask.
    ck__GlazingsTGLZ1 = new QCheckBox(QStringLiteral("Vitrage"), this);
    ck__GlazingsTGLZ1->setObjectName(QStringLiteral("ck__GlazingsTGLZ1"));
    ck__GlazingsTGLZ2 = new QCheckBox(QStringLiteral("Isol. Trans."), this);
    ck__GlazingsTGLZ2->setObjectName(QStringLiteral("ck__GlazingsTGLZ2"));
    ck__GlazingsTGLZ4 = new QCheckBox(QStringLiteral("Capteur"), this);
    ck__GlazingsTGLZ4->setObjectName(QStringLiteral("ck__GlazingsTGLZ4"));
    // Hidden: its text only feeds the first entry of the supplier list in Prepare, so translating
    // the form also translates that entry.
    la__AllSupplier = new QLabel(QStringLiteral("Tous les fournisseurs"), this);
    la__AllSupplier->setObjectName(QStringLiteral("la__AllSupplier"));
    la__AllSupplier->hide();
    // Hidden for the same reason; its text becomes the unknown-supplier entry.
    la__unknownSupplier = new QLabel(QStringLiteral("Fournisseur inconnu"), this);
    la__unknownSupplier->setObjectName(QStringLiteral("la__unknownSupplier"));
    la__unknownSupplier->hide();
    top->addWidget(laFilter);
    top->addWidget(edFilter, 1);
    top->addWidget(laSupplier);
    top->addWidget(cbFilter, 1);
    for (QCheckBox* ck : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4}) {
        ck->setChecked(true);
        top->addWidget(ck);
        connect(ck, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    }

    // The column count comes from the Column enum, and SetHeaderLabels must follow the enum's
    // order.
    grInfo = new QTableWidget(0, colCount, this);
    // A name cut short keeps its end, where an entry kept apart at a merge
    // names the file it came from.
    grInfo->setTextElideMode(Qt::ElideMiddle);
    grInfo->setObjectName(QStringLiteral("grInfo"));
    SetHeaderLabels();
    grInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    grInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    grInfo->verticalHeader()->hide();
    // The figures and marks as wide as they read; the name takes the rest,
    // and in a narrow window the list scrolls across.
    grInfo->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The supplier column alone keeps a width the user can drag, starting at 150 pixels.
    grInfo->horizontalHeader()->setSectionResizeMode(colSupplier, QHeaderView::Interactive);
    grInfo->setColumnWidth(colSupplier, 150);
    StretchColumn(grInfo, colName, grInfo->fontMetrics().averageCharWidth() * 20);
    grInfo->setWordWrap(false);
    outer->addWidget(grInfo, 1);

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    bottom->addStretch();
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    connect(bb__Ok, &QPushButton::clicked, this, [this] { bb__OkClick(); });
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on any row acts as OK on that row.
    connect(grInfo, &QTableWidget::cellDoubleClicked, this, [this] { bb__OkClick(); });
    // Typing, a supplier change or a type box each rebuild the filter. ApplyFilter ignores these
    // signals until Prepare has filled the table.
    connect(edFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(cbFilter, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    ResizeWithinScreen(this, QSize(1040, 480));
}

// The labels go in Column order: supplier, name, U, Gp, Gg, light transmission, the three type
// marks, then the norm. Reordering the enum means reordering this list.
void TfmSearchGlazing::SetHeaderLabels()
{
    // Column titles through the dictionary; the symbols read alike in
    // every language.
    using window_texts::KeyText;
    grInfo->setHorizontalHeaderLabels({KeyText("Supplier", QStringLiteral("Fabricant")),
                                       KeyText("fld_Name", QStringLiteral("Nom")), QStringLiteral("U"),
                                       QStringLiteral("Gp"), QStringLiteral("Gg"),
                                       KeyText("GlazingHeadTLum", QStringLiteral("T lum.")),
                                       KeyText("GlazingsTGLZ1", QStringLiteral("Vitrage")),
                                       KeyText("GlazingsTGLZ2", QStringLiteral("Isol. trans.")),
                                       KeyText("GlazingsTGLZ4", QStringLiteral("Capteur")),
                                       KeyText("fld_Norme", QStringLiteral("Norme"))});
}

// The language number is not used; the labels are simply read again through the dictionary.
void TfmSearchGlazing::AfterTranslate(int) { SetHeaderLabels(); }

// The form lives on the stack, so it is freed on return. It is translated before Prepare, so the
// supplier entries copied from the hidden labels come out in the current language. OK pressed with
// no visible current row also returns nullptr.
TGlazing* TfmSearchGlazing::Execute(TGlazingList& list, TGlazing* current, int typeMask)
{
    TfmSearchGlazing form;
    if (Core() && Core()->Translater())
        TGuiTranslater(*Core()->Translater()).TranslateForm(&form);
    form.Prepare(list, current, typeMask);
    return form.exec() == QDialog::Accepted ? form.ChosenGlazing() : nullptr;
}

// m_filterActive stays false until the rows and the supplier list are in place, so the ApplyFilter
// calls that setChecked and the combo trigger meanwhile do nothing.
void TfmSearchGlazing::Prepare(TGlazingList& list, TGlazing* current, int typeMask)
{
    m_filterActive = false;
    m_chosen = nullptr;
    edFilter->clear();
    // A mask of 0 lists every type and leaves the boxes free. Otherwise the boxes show the mask
    // and are locked: gtWindow | gtCollector checks Vitrage and Capteur, unchecks Isol. Trans.,
    // and none of the three can be changed.
    if (typeMask != 0) {
        ck__GlazingsTGLZ1->setChecked((typeMask & gtWindow) != 0);
        ck__GlazingsTGLZ2->setChecked((typeMask & gtTranslucentInsulation) != 0);
        ck__GlazingsTGLZ4->setChecked((typeMask & gtCollector) != 0);
        for (QCheckBox* ck : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4})
            ck->setEnabled(false);
    }

    // With sorting on, a row moves as soon as a sortable cell is set, so the later setItem calls
    // for the same row index would land on another row. Sorting is turned back on once every row
    // is complete.
    grInfo->setEnabled(false);
    grInfo->setSortingEnabled(false);
    grInfo->setRowCount(0);
    std::set<QString> suppliers;
    bool unknown = false;
    const int language = list.CurrentLanguage();
    for (int i = 0; i < list.Count(); ++i) {
        TGlazing* g = list.Glazing(i);
        // A glazing that shares no bit with a nonzero mask is not listed at all, rather than
        // hidden.
        if (typeMask != 0 && (g->Type & typeMask) == 0)
            continue;
        const int row = grInfo->rowCount();
        grInfo->insertRow(row);
        const QString norm = GlazingNormText(list, g->idNorme);
        auto* name = Cell(g->GetName(language));
        // The glazing's address rides in the name cell, which is the cell every lookup reads; this
        // is how a row finds its glazing after sorting. The list must outlive the table's use of
        // these pointers.
        name->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(g)));
        grInfo->setItem(row, colName, name);
        grInfo->setItem(row, colSupplier, Cell(g->Supplier));
        grInfo->setItem(row, colU, Cell(Number(g->U), true));
        grInfo->setItem(row, colGg, Cell(Number(g->Gg), true));
        grInfo->setItem(row, colGp, Cell(Number(g->Gp), true));
        grInfo->setItem(row, colTLum, Cell(Number(g->TLum), true));
        grInfo->setItem(row, colTGLZ1, Cell((g->Type & gtWindow) ? QStringLiteral("✓") : QString()));
        grInfo->setItem(row, colTGLZ2, Cell((g->Type & gtTranslucentInsulation) ? QStringLiteral("✓") : QString()));
        grInfo->setItem(row, colTGLZ4, Cell((g->Type & gtCollector) ? QStringLiteral("✓") : QString()));
        grInfo->setItem(row, colNorme, Cell(norm));
        // An empty supplier only sets the unknown flag. std::set keeps the other names sorted and
        // once each.
        if (g->Supplier.isEmpty())
            unknown = true;
        else
            suppliers.insert(g->Supplier);
    }
    grInfo->setEnabled(true);

    {
        // No index change reaches ApplyFilter while the list is rebuilt.
        const QSignalBlocker block(cbFilter);
        cbFilter->clear();
        // Item data tells the kinds apart: 0 for all suppliers, 1 for unknown, 2 for a named one.
        // Suppliers B, A and an empty one give All (0), Unknown (1), A (2), B (2).
        cbFilter->addItem(la__AllSupplier->text(), 0);
        if (unknown)
            cbFilter->addItem(la__unknownSupplier->text(), 1);
        for (const QString& s : suppliers)
            cbFilter->addItem(s, 2);
        cbFilter->setCurrentIndex(0);
    }

    // Until OK is pressed, ChosenGlazing returns the caller's glazing.
    m_chosen = current;
    m_filterActive = true;
    grInfo->setSortingEnabled(true);
    grInfo->sortByColumn(colName, Qt::AscendingOrder);
    // At this point the type boxes are the only filter, since the text was cleared and the
    // supplier list is on its first entry.
    ApplyFilter();
    if (current) {
        // Rows are searched after sorting, by the stored address. A current glazing that is not in
        // the table selects nothing.
        for (int row = 0; row < grInfo->rowCount(); ++row) {
            if (reinterpret_cast<TGlazing*>(grInfo->item(row, colName)->data(Qt::UserRole).value<quintptr>()) == current) {
                grInfo->setCurrentCell(row, colName);
                break;
            }
        }
    }
}

// The expression is built only for FilterExpression. Row visibility is decided separately, from
// the cell texts below, with the same three tests.
void TfmSearchGlazing::ApplyFilter()
{
    if (!m_filterActive)
        return;
    QStringList clauses;
    const bool t1 = ck__GlazingsTGLZ1->isChecked(), t2 = ck__GlazingsTGLZ2->isChecked(),
               t4 = ck__GlazingsTGLZ4->isChecked();
    // With all three boxes checked the type test is skipped. Each ' OR ' join loses its first
    // three characters, so Vitrage and Capteur checked give '( TGLZ1<>0 OR TGLZ4<>0)', with a
    // space after the bracket.
    if (!(t1 && t2 && t4)) {
        QString types;
        if (t1)
            types += QStringLiteral(" OR TGLZ1<>0");
        if (t2)
            types += QStringLiteral(" OR TGLZ2<>0");
        if (t4)
            types += QStringLiteral(" OR TGLZ4<>0");
        clauses << QStringLiteral("(") + types.mid(3) + QStringLiteral(")");
    }
    // Index 0 means all suppliers and adds no test. For any other entry, its data tells whether it
    // is the unknown entry.
    const int kind = cbFilter->currentData().toInt();
    const QString supplier = cbFilter->currentText();
    if (cbFilter->currentIndex() > 0) {
        if (kind == 1)
            clauses << QStringLiteral("supplier=''");
        else
            clauses << QStringLiteral("supplier='") + QString(supplier).replace(QLatin1Char('\''), QStringLiteral("''"))
                           + QStringLiteral("'");
    }
    // Single quotes are doubled in both texts: supplier d'Or gives supplier='d''Or', and the name
    // text low gives (name LIKE '*low**').
    const QString text = edFilter->text();
    if (!text.isEmpty())
        clauses << QStringLiteral("(name LIKE '*") + QString(text).replace(QLatin1Char('\''), QStringLiteral("''"))
                       + QStringLiteral("**')");
    // The clauses are joined with ' and '. With no test at all, m_filter is empty.
    m_filter = clauses.join(QStringLiteral(" and "));

    // The rows the expression keeps. No type box checked keeps no row.
    for (int row = 0; row < grInfo->rowCount(); ++row) {
        bool visible = true;
        if (!(t1 && t2 && t4)) {
            // A row shows if any checked type has its mark, a non-empty cell, in that row.
            visible = (t1 && !grInfo->item(row, colTGLZ1)->text().isEmpty())
                || (t2 && !grInfo->item(row, colTGLZ2)->text().isEmpty())
                || (t4 && !grInfo->item(row, colTGLZ4)->text().isEmpty());
        }
        // The unknown entry matches rows with an empty supplier. A named entry needs the exact
        // text, case included.
        if (visible && cbFilter->currentIndex() > 0)
            visible = grInfo->item(row, colSupplier)->text() == (kind == 1 ? QString() : supplier);
        // The name test is a case-insensitive substring match: low finds Low-E.
        if (visible && !text.isEmpty())
            visible = grInfo->item(row, colName)->text().contains(text, Qt::CaseInsensitive);
        grInfo->setRowHidden(row, !visible);
    }
}

// A hidden current row counts as none, so filtering away the selected row makes OK choose nothing.
TGlazing* TfmSearchGlazing::CurrentGlazing() const
{
    const int row = grInfo->currentRow();
    if (row < 0 || grInfo->isRowHidden(row) || !grInfo->item(row, colName))
        return nullptr;
    return reinterpret_cast<TGlazing*>(grInfo->item(row, colName)->data(Qt::UserRole).value<quintptr>());
}

// This accepts even when no glazing is chosen; Execute then returns nullptr.
void TfmSearchGlazing::bb__OkClick()
{
    m_chosen = CurrentGlazing();
    accept();
}
