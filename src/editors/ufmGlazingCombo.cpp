// The glazing selector of the window-like editors.
#include "ufmGlazingCombo.h"
#include "uNumericEdit.h"

#include "ufmGlazings.h"

#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"

#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"

#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <vector>

// Fill, Search and the default library function all reach the glazings through this, and each of
// them stops without listing or choosing anything when it returns nullptr.
TGlazingList* EditorGlazingLibrary()
{
    // The items hold the library read-only; the editors may add to it.
    return const_cast<TGlazingList*>(ItemGlazingLibrary());
}

// A mask of 0 lists every glazing. Otherwise a glazing is listed when its Type shares at least one
// bit with the mask. Column 0 of the four-column model is the text the combo shows; columns 1 to 3
// only fill the drop-down's table.
TGlazingCombo::TGlazingCombo(int typeMask, QWidget* parent) : QComboBox(parent), m_mask(typeMask)
{
    // The drop-down lists name, U, Gg and Gp in columns under their heads.
    auto* rows = new QStandardItemModel(0, 4, this);
    rows->setHorizontalHeaderLabels(ColumnHeads());
    setModel(rows);
    auto* list = new QTreeView(this);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    setView(list);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(48);   // a glazing name reads whole
    // activated comes only from a user's pick, so the programmatic selections in Fill and
    // SetGlazing never report a choice.
    connect(this, &QComboBox::activated, this, [this] { emit glazingChosen(Glazing()); });
}

QStringList TGlazingCombo::ColumnHeads()
{
    using window_texts::KeyText;
    return {KeyText("fld_Name", QStringLiteral("Nom")), KeyText("GlazingHeadU", QStringLiteral("U [W/(m²·K)]")),
            KeyText("GlazingHeadGg", QStringLiteral("Gg")), KeyText("GlazingHeadGp", QStringLiteral("Gp"))};
}

// Each column is first sized to its contents, then the list gets at least their sum plus the
// vertical scroll bar, so no column is cut when the popup opens.
void TGlazingCombo::showPopup()
{
    // Wide enough for every column.
    auto* list = static_cast<QTreeView*>(view());
    int width = 0;
    for (int c = 0; c < 4; ++c) {
        list->resizeColumnToContents(c);
        width += list->columnWidth(c);
    }
    list->setMinimumWidth(width + list->verticalScrollBar()->sizeHint().width() + 4);
    QComboBox::showPopup();
}

void TGlazingCombo::Fill()
{
    // Blocking signals keeps the clearing and the refilling from emitting index changes to the
    // editors.
    const QSignalBlocker block(this);
    auto* table = static_cast<QStandardItemModel*>(model());
    table->removeRows(0, table->rowCount());
    table->setHorizontalHeaderLabels(ColumnHeads());
    // Row 0 holds 0 as its data, so Glazing() reads nullptr for it and SetGlazing(nullptr) finds
    // it. Without a library this empty item is all the combo holds.
    addItem(QString(), QVariant::fromValue<quintptr>(0));
    TGlazingList* library = EditorGlazingLibrary();
    if (!library)
        return;
    const int language = library->CurrentLanguage();
    std::vector<std::pair<QString, TGlazing*>> rows;
    for (int i = 0; i < library->Count(); ++i) {
        TGlazing* g = library->Glazing(i);
        if (m_mask == 0 || (g->Type & m_mask) != 0)
            rows.emplace_back(g->GetName(language), g);
    }
    // A stable sort keeps library order among equal names; the locale-aware compare puts accented
    // names where a reader expects them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto& [name, g] : rows) {
        addItem(name, QVariant::fromValue(reinterpret_cast<quintptr>(g)));
        // addItem has just appended the row, so count() - 1 is its index. The U, Gg and Gp cells
        // go into that same model row, beside the name in column 0.
        const int row = count() - 1;
        setItemData(row, QStringLiteral("U %1 W/(m²·K)   Gg %2   Gp %3")
                                 .arg(QString::number(g->U), QString::number(g->Gg), QString::number(g->Gp)),
                    Qt::ToolTipRole);
        int column = 1;
        for (double value : {g->U, g->Gg, g->Gp}) {
            // 'g' with 4 significant digits, e.g. a U of 1.23456 shows as 1.235 and 0.5 as 0.5.
            auto* cell = new QStandardItem(NumberLocale().toString(value, 'g', 4));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cell->setEditable(false);
            table->setItem(row, column++, cell);
        }
    }
}

void TGlazingCombo::SetGlazing(TGlazing* glazing)
{
    const QSignalBlocker block(this);
    const int index = findData(QVariant::fromValue(reinterpret_cast<quintptr>(glazing)));
    // A glazing not listed (filtered out by the mask, or gone from the library) falls back to the
    // empty item at index 0.
    setCurrentIndex(index >= 0 ? index : 0);
}

TGlazing* TGlazingCombo::Glazing() const
{
    // The index is -1 only before the first Fill, when the combo holds no item at all.
    if (currentIndex() < 0)
        return nullptr;
    return reinterpret_cast<TGlazing*>(currentData().value<quintptr>());
}

TGlazingCombo::EditFunction& TGlazingCombo::EditGlazings()
{
    // A function-local static that is returned by reference, so assigning through EditGlazings()
    // replaces it for every combo. The default opens the library window modally.
    static EditFunction function = [](TGlazing* current, int typeMask) -> TGlazing* {
        TGlazingList* library = EditorGlazingLibrary();
        return library ? TfmGlazings::EditGlazings(*library, current, typeMask) : nullptr;
    };
    return function;
}

void TGlazingCombo::ShowLibrary()
{
    const EditFunction& edit = EditGlazings();
    // An emptied function leaves the button without effect.
    if (edit)
        Take(edit(Glazing(), m_mask));
}

void TGlazingCombo::Search()
{
    if (TGlazingList* library = EditorGlazingLibrary())
        Take(library->SelectGlazing(Glazing(), m_mask));
}

void TGlazingCombo::Take(TGlazing* glazing)
{
    // A glazing outside the combo's types is ignored before anything is refilled, so the current
    // selection stays as it was.
    if (!glazing || (m_mask != 0 && (glazing->Type & m_mask) == 0))
        return;
    // The glazing shown before: the library closed on it is no choice, and
    // leaves the element (and the project) as it was.
    const TGlazing* before = Glazing();
    Fill();     // the library may have new or renamed glazings
    SetGlazing(glazing);
    // The signal fires only when the glazing really got selected after the refill and differs from
    // the one shown before. Closing the library on the glazing already shown therefore reports
    // nothing.
    if (Glazing() == glazing && glazing != before)
        emit glazingChosen(glazing);
}
