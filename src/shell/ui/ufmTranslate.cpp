/*
 * Shows the dictionary in a modal grid where entries are added, changed, deleted and cleared of
 * duplicates. TDicoModel reads the rows the browser currently shows, after filter and sort, and
 * maps each grid position to a table row. TfmTranslate drives the browser from toolbar actions,
 * reloads the model after each change and then makes the same table row current again. Editing
 * goes through the replaceable m_edit callback, and only an accepted edit is posted. The window's
 * geometry is saved when it closes and restored the next time it opens, and the browser's filter
 * is cleared however the window ends.
 */
#include "ufmTranslate.h"
#include "model/ui/uGuiScreenFit.h"

#include "shell/uShellSettings.h"
#include "ufmTransEditText.h"
#include "uErrors.h"
#include "uMemTable.h"
#include "uTranslater.h"
#include "model/ui/uGuiTranslater.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

// The shown entries of the dictionary, one column per field.
class TDicoModel : public QAbstractTableModel {
public:
    // The row list is read here, so a view attached right after construction already has rows.
    explicit TDicoModel(TDicoBrowser& browser, QObject* parent) : QAbstractTableModel(parent), m_browser(browser)
    {
        Reload();
    }
    void Reload()
    {
        // The reset makes attached views drop every index and row count they hold. The list is
        // copied between begin and end, so no view reads it half-changed.
        beginResetModel();
        m_rows = m_browser.Rows();
        endResetModel();
    }
    // Maps a grid position to a table row. Any position outside the list, such as -1 from an
    // invalid index, gives -1.
    int TableRow(int position) const
    {
        return position >= 0 && position < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(position)] : -1;
    }
    // Reverse of TableRow, by a linear search. Gives -1 when the table row is not shown, for
    // example when it is filtered out or deleted.
    int Position(int tableRow) const
    {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == tableRow)
                return static_cast<int>(i);
        return -1;
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: only the invisible root has rows and columns.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_browser.Table().fieldCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        // The grid cell shows one line. For example "a\r\nb" first becomes "a\r b" when the line
        // feed turns into a space, then "a b" when the carriage return is removed. The tooltip
        // keeps the text unchanged.
        const QString text = m_browser.Table().asText(TableRow(index.row()), index.column());
        // one line in the grid; the whole text in the tip
        return role == Qt::DisplayRole ? QString(text).replace(QChar(u'\n'), QChar(u' ')).remove(QChar(u'\r')) : text;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical heads and other roles go to the base class. A horizontal head is, in this
        // order, the head given by SetHeads, the field's display label, or the field's name.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        const TFieldDef& def = m_browser.Table().fieldDef(section);
        const auto head = m_heads.find(def.name);
        if (head != m_heads.end())
            return head->second;
        return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
    }
    // The heads shown for fields, by field name.
    void SetHeads(std::map<QString, QString> heads)
    {
        m_heads = std::move(heads);
        // headerDataChanged needs a valid range, so nothing is signalled when the table has no
        // fields.
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

private:
    TDicoBrowser& m_browser;
    // Table rows in display order; an index into this vector is a grid position.
    std::vector<int> m_rows;
    std::map<QString, QString> m_heads;
};

namespace {
// Key prefix under which the window's geometry is stored in the settings.
const QString kSettingsGroup = QStringLiteral("forms/TfmTranslate/");

// A text of the window in the translator's language.
QString Tr(TTranslater* translator, const char* key, const char* french)
{
    return TranslatedText(translator, key, french, QStringLiteral("fmTranslate"));
}

} // namespace

TfmTranslate::TfmTranslate(TMemTable& dictionary, TTranslater* translator, QWidget* parent)
    : QDialog(parent), m_browser(dictionary), m_translator(translator)
{
    setObjectName(QStringLiteral("fmTranslate"));
    setWindowTitle(QStringLiteral("Traductions"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // An empty hint makes the tooltip repeat the action's text.
    auto action = [&](const QString& name, const QString& text, const QString& hint) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint.isEmpty() ? text : hint);
        return a;
    };
    tbClose = action(QStringLiteral("tbClose"), QStringLiteral("Close"), QStringLiteral("Close and update"));
    tbCancel = action(QStringLiteral("tbCancel"), QStringLiteral("Cancel"), {});
    tbOk = action(QStringLiteral("tbOk"), QStringLiteral("Ok"), {});
    // Cancel and OK are created but stay hidden.
    tbCancel->setVisible(false);
    tbOk->setVisible(false);
    tbAdd = action(QStringLiteral("tbAdd"), QStringLiteral("Add"), {});
    tbDelete = action(QStringLiteral("tbDelete"), QStringLiteral("Delete"), QStringLiteral("Delete current row"));
    tbEdit = action(QStringLiteral("tbEdit"), QStringLiteral("&Edit"), QStringLiteral("Edit current row"));
    tbDeleteFullDuplicate = action(QStringLiteral("tbDeleteFullDuplicate"), QStringLiteral("Effacer les doublons"),
                                   QStringLiteral("Delete full duplicate"));
    tsFindNextDuplicate = action(QStringLiteral("tsFindNextDuplicate"), QStringLiteral("Find next duplicate"), {});
    edFilter = new QLineEdit(bar);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    bar->addWidget(edFilter);
    layout->addWidget(bar);

    m_model = new TDicoModel(m_browser, this);
    grinfo = new QTableView(this);
    grinfo->setObjectName(QStringLiteral("grinfo"));
    grinfo->setModel(m_model);
    grinfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    grinfo->setSelectionMode(QAbstractItemView::SingleSelection);
    grinfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grinfo->horizontalHeader()->setSectionsClickable(true);
    grinfo->horizontalHeader()->setSortIndicatorShown(true);
    // Each row is one text line high plus a small margin, because a cell shows its text on one
    // line.
    grinfo->verticalHeader()->setDefaultSectionSize(grinfo->fontMetrics().height() + 6);
    layout->addWidget(grinfo, 1);
    // The texts of the languages share the width the other columns leave,
    // each wide enough to be read: in a narrow window the list scrolls across.
    QList<int> texts;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (IsTextColumn(c))
            texts << c;
    // Each language column gets about 18 average characters. For example, 7 px characters give 126
    // px.
    const int textWidth = grinfo->fontMetrics().averageCharWidth() * 18;
    StretchColumns(grinfo, texts, textWidth);

    connect(tbClose, &QAction::triggered, this, &TfmTranslate::tbCloseClick);
    connect(tbAdd, &QAction::triggered, this, &TfmTranslate::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TfmTranslate::tbEditClick);
    connect(tbDelete, &QAction::triggered, this, &TfmTranslate::tbDeleteClick);
    connect(tbDeleteFullDuplicate, &QAction::triggered, this, &TfmTranslate::tbDeleteFullDuplicateClick);
    connect(tsFindNextDuplicate, &QAction::triggered, this, &TfmTranslate::tsFindNextDuplicateClick);
    // The current table row is read before the filter changes the shown rows. Refresh makes it
    // current again if it is still shown; otherwise the first row becomes current.
    connect(edFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int row = CurrentRow();
        m_browser.SetFilter(text);
        Refresh(row);
    });
    connect(grinfo, &QTableView::doubleClicked, this, [this] { tbEditClick(); });
    connect(grinfo->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmTranslate::TitleClick);

    m_ask = [this](const QString& text) {
        // Only Yes counts as consent. Any other way of closing the box answers false.
        return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    m_inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    m_edit = [this](TDicoEntry& entry) {
        // A modal editor for each entry; the result is whether the user accepted it.
        TfmTransEditText editor(entry, m_translator, this);
        return editor.exec() == QDialog::Accepted;
    };

    // Without a translator, AfterTranslate is called directly, so the commands and heads still get
    // their French texts.
    if (m_translator)
        TGuiTranslater(*m_translator).TranslateForm(this);
    else
        AfterTranslate(0);

    // Every column where the screen has room for them all.
    int columns = grinfo->verticalHeader()->sizeHint().width() + 2 * grinfo->frameWidth()
        + grinfo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grinfo);
    // The width needed starts with the vertical header, both frames and a scroll bar. Each text
    // column then adds textWidth and every other column adds its current size.
    for (int c = 0; c < m_model->columnCount(); ++c)
        columns += IsTextColumn(c) ? textWidth : grinfo->horizontalHeader()->sectionSize(c);
    const QMargins margins = layout->contentsMargins();
    // The window is at least 900 px wide and 560 px high. For example, 1000 px of columns with 9
    // px margins on each side asks for 1018 px.
    ResizeWithinScreen(this, QSize(std::max(900, columns + margins.left() + margins.right()), 560));
    if (auto settings = OpenSettings()) {
        const QByteArray geometry = settings->value(kSettingsGroup + QStringLiteral("geometry")).toByteArray();
        // A saved geometry replaces the computed size. When none is stored, as on the first
        // opening, the computed size stays.
        if (!geometry.isEmpty())
            restoreGeometry(geometry);
    }

    // Entries are listed by key, the first one current.
    TitleClick(m_browser.Table().fieldIndex(QStringLiteral("ident")));
}

// Sets every command's text and tooltip, the filter's placeholder and the grid heads, each falling
// back to its French text when there is no translation. An empty hint makes the tooltip repeat the
// text.
void TfmTranslate::AfterTranslate(int /*language*/)
{
    TTranslater* t = m_translator;
    const struct {
        QAction* action;
        QString text;
        QString hint;
    } actions[] = {
        {tbClose, Tr(t, "DicoClose", "Fermer"), Tr(t, "DicoCloseHint", "Fermer et mettre à jour")},
        {tbCancel, Tr(t, "DicoCancel", "Annuler"), QString()},
        {tbOk, Tr(t, "DicoOk", "Ok"), QString()},
        {tbAdd, Tr(t, "DicoAdd", "Ajouter"), QString()},
        {tbDelete, Tr(t, "DicoDelete", "Effacer"), Tr(t, "DicoDeleteHint", "Effacer la ligne courante")},
        {tbEdit, Tr(t, "DicoEdit", "&Modifier"), Tr(t, "DicoEditHint", "Modifier la ligne courante")},
        {tbDeleteFullDuplicate, Tr(t, "DicoDeleteDuplicates", "Effacer les doublons"),
         Tr(t, "DicoDeleteDuplicatesHint", "Effacer les doublons complets")},
        {tsFindNextDuplicate, Tr(t, "DicoNextDuplicate", "Doublon suivant"), QString()},
    };
    for (const auto& a : actions) {
        a.action->setText(a.text);
        a.action->setToolTip(a.hint.isEmpty() ? a.text : a.hint);
    }
    edFilter->setPlaceholderText(Tr(t, "DicoFilter", "Filtre"));
    // Heads are matched by field name, so a field not listed here keeps its display label or its
    // name.
    m_model->SetHeads({{QStringLiteral("ident"), Tr(t, "DicoKey", "Clé")},
                       {QStringLiteral("maj"), Tr(t, "DicoChanged", "Modifié le")},
                       {QStringLiteral("CreateInfo"), Tr(t, "DicoOrigin", "Origine")},
                       {QStringLiteral("isRTF"), Tr(t, "DicoRTF", "Texte enrichi")},
                       {QStringLiteral("txt0"), Tr(t, "DicoFrench", "Français")},
                       {QStringLiteral("txt1"), Tr(t, "DicoGerman", "Allemand")},
                       {QStringLiteral("txt2"), Tr(t, "DicoEnglish", "Anglais")},
                       {QStringLiteral("txt3"), Tr(t, "DicoItalian", "Italien")}});
    // Every head whole; the texts of the languages share the rest of the
    // width (see the constructor).
    QHeaderView* head = grinfo->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!IsTextColumn(c)) {
            head->setSectionResizeMode(c, QHeaderView::Interactive);
            // Each non-text column is made wide enough for its translated head. Taking the larger
            // of the current size and the hint never narrows a column.
            head->resizeSection(c, std::max(head->sectionSize(c), head->sectionSizeHint(c)));
        }
}

TfmTranslate::~TfmTranslate()
{
    // The filter is cleared here as well, as done and Close do.
    m_browser.ClearFilter();
}

bool TfmTranslate::IsTextColumn(int column) const
{
    // Language columns are the fields whose names start with "txt", for example txt0 to txt3.
    return m_browser.Table().fieldDef(column).name.startsWith(QLatin1String("txt"));
}

// An invalid current index has row -1, which TableRow turns into -1.
int TfmTranslate::CurrentRow() const { return m_model->TableRow(grinfo->currentIndex().row()); }

void TfmTranslate::SetCurrentPosition(int position)
{
    // A position out of range clears the current index. This covers -1 and any position when the
    // list is empty.
    if (position < 0 || position >= m_model->rowCount()) {
        grinfo->setCurrentIndex({});
        return;
    }
    // Keeps the current column, or the first column when there is none, and scrolls the row into
    // view.
    const int column = std::max(grinfo->currentIndex().column(), 0);
    grinfo->setCurrentIndex(m_model->index(position, column));
    grinfo->scrollTo(grinfo->currentIndex());
}

void TfmTranslate::Refresh(int selectRow)
{
    // Reloads the model and then makes selectRow current. A row that is no longer shown, or -1,
    // selects the first position.
    m_model->Reload();
    const int position = m_model->Position(selectRow);
    SetCurrentPosition(position >= 0 ? position : 0);
}

void TfmTranslate::EditEntry(TDicoEntry& entry)
{
    if (!m_edit || !m_edit(entry))
        return;   // cancelled: nothing changes, a new entry is not added
    try {
        // Post returns the table row the entry ended in, and Refresh makes that row current. An
        // error thrown by Post is shown, and the grid is not reloaded.
        const int row = m_browser.Post(entry);
        Refresh(row);
    } catch (const EHelvora& e) {
        if (m_inform)
            m_inform(e.message());
    }
}

void TfmTranslate::tbAddClick()
{
    // The new entry reaches the table only if the editor is accepted.
    TDicoEntry entry = m_browser.BeginAppend();
    EditEntry(entry);
}

void TfmTranslate::tbEditClick()
{
    const int row = CurrentRow();
    // Nothing is edited when there is no current row.
    if (row < 0)
        return;
    TDicoEntry entry = m_browser.BeginEdit(row);
    EditEntry(entry);
}

void TfmTranslate::tbDeleteClick()
{
    const int row = CurrentRow();
    if (row < 0 || !m_ask || !m_ask(QStringLiteral("Do you really want to delete this translation?")))
        return;
    // The grid position is kept, so the next row takes the deleted row's place. Deleting the last
    // row moves to the new last row; an empty list gives -1, which clears the current index.
    const int position = grinfo->currentIndex().row();
    m_browser.DeleteEntry(row);
    m_model->Reload();
    SetCurrentPosition(std::min(position, m_model->rowCount() - 1));
}

void TfmTranslate::tbDeleteFullDuplicateClick()
{
    if (m_ask && !m_ask(QStringLiteral("Are you sure that you want to delete all duplicates?")))
        return;
    const int count = m_browser.DeleteFullDuplicates();
    m_model->Reload();
    // The old current row may be gone, so the first position becomes current. The number of
    // deleted entries is then shown.
    SetCurrentPosition(0);
    if (m_inform)
        m_inform(QStringLiteral("deleted: ") + QString::number(count));
}

void TfmTranslate::tsFindNextDuplicateClick()
{
    // The search starts at the current position, or at 0 when there is none. The position found is
    // made current; a position outside the list clears the current index.
    SetCurrentPosition(m_browser.FindNextDuplicate(std::max(grinfo->currentIndex().row(), 0)));
}

void TfmTranslate::TitleClick(int column)
{
    // A negative column does nothing.
    if (column < 0)
        return;
    // a second click on the same title turns the order round
    m_sortDescending = column == m_sortColumn ? !m_sortDescending : false;
    m_sortColumn = column;
    // The current table row is read before sorting, so it stays current after the rows move.
    const int row = CurrentRow();
    m_browser.SortBy(column, m_sortDescending);
    grinfo->horizontalHeader()->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_model->Reload();
    const int position = m_model->Position(row);
    SetCurrentPosition(position >= 0 ? position : 0);
}

void TfmTranslate::tbCloseClick()
{
    m_browser.ClearFilter();
    accept();
}

void TfmTranslate::done(int result)
{
    // Every way of closing passes through here. The filter is cleared and the geometry saved
    // before the dialog ends.
    m_browser.ClearFilter();
    if (auto settings = OpenSettings())
        settings->setValue(kSettingsGroup + QStringLiteral("geometry"), saveGeometry());
    QDialog::done(result);
}

void TfmTranslate::ShowEditor(TTranslater& translator, QWidget* parent)
{
    // Nothing is shown when the translator has no dictionary.
    if (!translator.Dictionary())
        return;
    TfmTranslate browser(*translator.Dictionary(), &translator, parent);
    browser.exec();
}

void InstallDictionaryEditor(TTranslater& translator)
{
    // The handler passes no parent, so the browser opens with no parent window.
    translator.SetEditorHandler([](TTranslater& t) { TfmTranslate::ShowEditor(t); });
}
