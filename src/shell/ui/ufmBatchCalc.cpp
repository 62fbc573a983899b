/*
 * Shows a batch calculation run by the TBatchCalc runner: a list with one row per entry (a
 * coloured state dot, the norm and, once a run has ended, the result) above a read-only log. The
 * runner reports back through two callbacks set in the constructor. Log lines are appended to
 * meInfo, and entry changes go to EntryChanged, which updates the row and pumps the event loop.
 * ShowBatchCalc fixes the order of calls: FormCreate, whose refusal deletes the window, then
 * LoadList, then show. Close and Escape are refused while the runner is running or the Close
 * button is hidden.
 */
#include "ufmBatchCalc.h"

#include "shell/udmHelvora.h"
#include "reports/udmReport3SIA380.h"
#include "model/ui/uGuiTranslater.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The row's state index is kept in the first column's item data under this role, above
// Qt::UserRole, so ImageIndex reads it back as a number.
constexpr int ImageRole = Qt::UserRole + 1;

// The small images of the list: a dot in the colour of the state.
QIcon StateIcon(int image)
{
    // Index 0 grey for waiting, 1 blue for running, 2 green for done, 3 red for failed.
    static const QColor colours[4] = {QColor(160, 160, 160), QColor(0, 0, 255), QColor(0, 160, 0),
                                      QColor(220, 0, 0)};
    QPixmap pixmap(16, 16);
    // A transparent fill leaves only the dot visible on the 16x16 image.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Out-of-range indexes take the nearest colour: 7 draws red, -1 draws grey.
    painter.setBrush(colours[std::clamp(image, 0, 3)]);
    // A 10-pixel dot centred in the 16-pixel square, with 3 pixels of margin on each side.
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    return QIcon(pixmap);
}

} // namespace

TfmBatchCalc::TfmBatchCalc(TdmHelvora& dm, QWidget* parent) : QDialog(parent), m_dm(dm), m_batch(dm)
{
    setObjectName(QStringLiteral("fmBatchCalc"));
    setWindowTitle(QStringLiteral("Calcul par lots"));
    // The window is built before the form is translated, so the translation sees every widget with
    // its object name.
    BuildWindow();
    TGuiTranslater(dm.Translator()).TranslateForm(this);
    // Both callbacks capture this and use widgets made by BuildWindow, so they are set only after
    // it has run.
    m_batch.SetLogFunction([this](const QString& line) { meInfo->appendPlainText(line); });
    m_batch.SetEntryFunction([this](int entry) { EntryChanged(entry); });
}

TfmBatchCalc::~TfmBatchCalc() = default;

void TfmBatchCalc::BuildWindow()
{
    auto* layout = new QVBoxLayout(this);
    laListFile = new QLabel(this);
    laListFile->setObjectName(QStringLiteral("laListFile"));
    laListFile->setWordWrap(true);
    laListFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(laListFile);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    lvFiles = new QTreeWidget(m_splitter);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setColumnCount(4);
    lvFiles->setHeaderLabels({QStringLiteral("filename"), QStringLiteral("norm"), QStringLiteral("NormValue"),
                              QStringLiteral("result")});
    QHeaderView* header = lvFiles->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(colFileName, QHeaderView::Stretch);
    // A minimum of 0 lets the NormValue column be zero wide; it stays hidden but still holds each
    // entry's IndexText.
    header->setMinimumSectionSize(0);
    lvFiles->setColumnWidth(colNorm, 75);
    lvFiles->setColumnWidth(colNormValue, 0);
    lvFiles->setColumnHidden(colNormValue, true);
    // The results' column appears when a run has ended.
    lvFiles->setColumnWidth(colResult, 0);
    lvFiles->setColumnHidden(colResult, true);
    // Each resize of the viewport re-fits the result column through eventFilter.
    lvFiles->viewport()->installEventFilter(this);
    meInfo = new QPlainTextEdit(m_splitter);
    meInfo->setObjectName(QStringLiteral("meInfo"));
    meInfo->setReadOnly(true);
    layout->addWidget(m_splitter, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    bbGo = new QPushButton(QStringLiteral("&Lancer"), this);
    bbGo->setObjectName(QStringLiteral("bbGo"));
    bbStop = new QPushButton(QStringLiteral("&Arrêter"), this);
    bbStop->setObjectName(QStringLiteral("bbStop"));
    bbClose = new QPushButton(QStringLiteral("&Fermer"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // With autoDefault off, Enter does not press whichever of these buttons has focus.
    for (QPushButton* b : {bbGo, bbStop, bbClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    bbStop->setVisible(false);
    connect(bbGo, &QPushButton::clicked, this, [this] { bbGoClick(); });
    connect(bbStop, &QPushButton::clicked, this, [this] { bbStopClick(); });
    // Close goes through close(), so closeEvent decides whether the window may close.
    connect(bbClose, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(buttons);
    resize(760, 540);
}

bool TfmBatchCalc::FormCreate()
{
    meInfo->clear();
    // Prepare's answer decides whether ShowBatchCalc keeps the window or deletes it.
    return m_batch.Prepare();
}

void TfmBatchCalc::LoadList()
{
    // The rows are rebuilt from scratch, so row i matches entry i; EntryChanged and AfterTranslate
    // rely on this.
    lvFiles->clear();
    m_batch.LoadList();
    // Set before ShowListFile, so an empty list is reported as naming no project only after a load
    // has been tried.
    m_listLoaded = true;
    const QList<TBatchEntry>& entries = m_batch.Entries();
    for (int i = 0; i < entries.size(); ++i) {
        const TBatchEntry& e = entries.at(i);
        auto* item = new QTreeWidgetItem(lvFiles);
        item->setText(colFileName, e.FileName);
        item->setText(colNorm, NormShown(e));
        item->setText(colNormValue, e.IndexText);
        // Every row starts as waiting, image 0, until the runner reports on it.
        item->setData(colFileName, ImageRole, 0);
        item->setIcon(colFileName, StateIcon(0));
    }
    FitNormColumn();
    ShowListFile();
}

QString TfmBatchCalc::NormShown(const TBatchEntry& entry) const
{
    // The calculation in the user's language: the type of the line, or the
    // project's own, named once the run has read it.
    if (!entry.IsValid())
        return QString();   // the result says why the line cannot run
    // Index wins over RunType. Index 2 shows type 2 whatever RunType is; Index -1 with RunType 4
    // shows type 4; both negative fall through to the project-type text.
    const int type = entry.Index >= 0 ? entry.Index : entry.RunType;
    if (type >= 0)
        return CalcTypeCaption(type);
    return m_dm.Translate(QStringLiteral("BatchProjectType"), QStringLiteral("Type de calcul du projet"));
}

void TfmBatchCalc::FitResultColumn()
{
    // Nothing to fit until a run has shown the result column.
    if (lvFiles->isColumnHidden(colResult))
        return;
    constexpr int narrowest = 150;
    QHeaderView* header = lvFiles->header();
    // The file-name column must be Interactive for setColumnWidth to hold; the results stretch
    // into whatever is left.
    header->setSectionResizeMode(colFileName, QHeaderView::Interactive);
    header->setSectionResizeMode(colResult, QHeaderView::Stretch);
    const int room = lvFiles->viewport()->width() - lvFiles->columnWidth(colNorm);
    // (the view's hint: the widest name of the column)
    const int widest = static_cast<const QAbstractItemView*>(lvFiles)->sizeHintForColumn(colFileName);
    // Example: viewport 700 and norm 100 give room 600. max(450, 300) is 450, so widest names of
    // 200 get 200 and the results stretch to 400. In a room of 200 the names get up to max(50,
    // 100) = 100, leaving the results less than 150.
    const int files = std::min(widest, std::max(room - narrowest, room / 2));
    // Clamped at 0 for a viewport narrower than the norm column.
    lvFiles->setColumnWidth(colFileName, std::max(files, 0));
}

bool TfmBatchCalc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvFiles->viewport() && event->type() == QEvent::Resize)
        FitResultColumn();
    return QDialog::eventFilter(watched, event);
}

void TfmBatchCalc::FitNormColumn()
{
    lvFiles->resizeColumnToContents(colNorm);
    // As wide as its contents, but never below the 75 pixels it was built with.
    lvFiles->setColumnWidth(colNorm, std::max(lvFiles->columnWidth(colNorm), 75));
}

void TfmBatchCalc::ShowListFile()
{
    const QString file = TBatchCalc::ListFileName();
    // Native separators are for display only; the existence test uses the path as returned.
    const QString shown = QDir::toNativeSeparators(file);
    QString text;
    if (!QFileInfo::exists(file))
        text = m_dm.Translate(QStringLiteral("BatchNoList"),
                              QStringLiteral(u"Pas de liste de projets\u00a0: le fichier %1 n'existe pas. Créez-le avec une "
                                             u"ligne par projet\u00a0: le type de calcul (vide pour celui du projet), "
                                             u"«\u00a0;\u00a0», puis le nom du fichier du projet."))
                   .arg(shown);
    else if (m_listLoaded && m_batch.Entries().isEmpty())
        text = m_dm.Translate(QStringLiteral("BatchEmptyList"),
                              QStringLiteral("La liste de projets %1 ne nomme aucun projet."))
                   .arg(shown);
    else
        text = m_dm.Translate(QStringLiteral("BatchListFile"), QStringLiteral(u"Liste de projets\u00a0: %1")).arg(shown);
    laListFile->setText(text);
}

void TfmBatchCalc::AfterTranslate(int /*language*/)
{
    TdmHelvora& dm = m_dm;
    // NormValue keeps its fixed head since the column is never shown.
    lvFiles->setHeaderLabels({dm.Translate(QStringLiteral("BatchFile"), QStringLiteral("Projet")),
                              dm.Translate(QStringLiteral("BatchNorm"), QStringLiteral("Norme")),
                              QStringLiteral("NormValue"),
                              dm.Translate(QStringLiteral("BatchResult"), QStringLiteral("Résultat"))});
    bbGo->setText(dm.Translate(QStringLiteral("BatchGo"), QStringLiteral("&Lancer")));
    bbStop->setText(dm.Translate(QStringLiteral("BatchStop"), QStringLiteral("&Arrêter")));
    bbClose->setText(dm.Translate(QStringLiteral("BatchClose"), QStringLiteral("&Fermer")));
    const QList<TBatchEntry>& entries = m_batch.Entries();
    // Bounded by both counts, since entries and rows can differ when the list has not been loaded
    // into the view.
    for (int i = 0; i < entries.size() && i < lvFiles->topLevelItemCount(); ++i) {
        lvFiles->topLevelItem(i)->setText(colNorm, NormShown(entries.at(i)));
        // Finished rows are redone because the text for a done entry follows the language.
        if (entries.at(i).State == TBatchEntry::bsDone || entries.at(i).State == TBatchEntry::bsFailed)
            ShowResult(lvFiles->topLevelItem(i), entries.at(i));
    }
    if (!entries.isEmpty())
        FitNormColumn();
    ShowListFile();
    // The runner's lines of the log follow the language too.
    if (!m_batch.Running()) {
        const QStringList lines = m_batch.LogLines();
        // Reset only when the text differs, so an unchanged log keeps its scroll position.
        if (meInfo->toPlainText() != lines.join(u'\n')) {
            meInfo->setPlainText(lines.join(u'\n'));
            meInfo->moveCursor(QTextCursor::End);   // the last lines in view, as the run left them
        }
    }
}

QString TfmBatchCalc::ResultShown(const TBatchEntry& entry) const
{
    // A done entry shows the common done text; any other shows the runner's own Result text.
    return entry.State == TBatchEntry::bsDone ? BatchDoneText() : entry.Result;
}

void TfmBatchCalc::ShowResult(QTreeWidgetItem* item, const TBatchEntry& entry)
{
    // The column is narrow: a result cut short is read whole in its tooltip,
    // as a paragraph so that a long refusal wraps within the screen.
    const QString text = ResultShown(entry);
    item->setText(colResult, text);
    // The text is escaped so that < or & show literally, and the <p> wrapper makes the tooltip
    // rich text, which wraps.
    item->setToolTip(colResult, QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"));
}

void TfmBatchCalc::ShowRunButtons(bool running)
{
    bbStop->setVisible(running);
    bbGo->setVisible(!running);
    bbClose->setVisible(!running);
}

void TfmBatchCalc::bbGoClick()
{
    // A second start while a run is going on is ignored.
    if (m_batch.Running())
        return;
    ShowRunButtons(true);
    // The buttons are switched back right after Run returns, so the result column is shown and
    // fitted as the run ends.
    m_batch.Run();
    lvFiles->setColumnHidden(colResult, false);
    FitResultColumn();
    lvFiles->viewport()->update();
    ShowRunButtons(false);
}

void TfmBatchCalc::bbStopClick()
{
    // Only asks the runner to stop; the buttons change back when Run returns in bbGoClick.
    m_batch.RequestStop();
}

void TfmBatchCalc::Log(const QString& text)
{
    // The line goes into the runner's log, which AfterTranslate reloads into meInfo when no run is
    // going on.
    m_batch.Log(text);
}

void TfmBatchCalc::EntryChanged(int entry)
{
    QTreeWidgetItem* item = lvFiles->topLevelItem(entry);
    // No row for the index, for example when the list view is not filled, so nothing is updated.
    if (!item)
        return;
    const TBatchEntry& e = m_batch.Entries().at(entry);
    // The state's numeric value is used directly as the image index, 0 to 3.
    const int image = static_cast<int>(e.State);
    item->setData(colFileName, ImageRole, image);
    item->setIcon(colFileName, StateIcon(image));
    if (e.State == TBatchEntry::bsRunning) {
        // The running row is selected and scrolled into view, so the list follows the run.
        lvFiles->setCurrentItem(item);
        lvFiles->scrollToItem(item);
    } else if (e.State == TBatchEntry::bsDone || e.State == TBatchEntry::bsFailed) {
        ShowResult(item, e);
        // The norm may change once the run has read the project's own calculation type (see
        // NormShown).
        item->setText(colNorm, NormShown(e));
        FitNormColumn();
    }
    // Lets the window repaint and a click on Stop be handled between entries.
    QCoreApplication::processEvents();
}

int TfmBatchCalc::ImageIndex(int row) const
{
    const QTreeWidgetItem* item = lvFiles->topLevelItem(row);
    // -1 for a row that does not exist.
    return item ? item->data(colFileName, ImageRole).toInt() : -1;
}

void TfmBatchCalc::closeEvent(QCloseEvent* event)
{
    // A hidden Close button means a run is going on, so the close is refused.
    if (!bbClose->isHidden() && !m_batch.Running())
        event->accept();
    else
        event->ignore();
}

void TfmBatchCalc::reject()
{
    // Escape closes like the Close button, never during a run.
    if (!bbClose->isHidden() && !m_batch.Running())
        QDialog::reject();
}

TfmBatchCalc* ShowBatchCalc(TdmHelvora& dm, QWidget* parent)
{
    auto* window = new TfmBatchCalc(dm, parent);
    // The user kept the open project: the window is freed by hand and the caller gets null.
    if (!window->FormCreate()) {
        delete window;
        return nullptr;
    }
    // Set only after the check, so just the shown window deletes itself on close.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->LoadList();
    // Modal: between two projects of a run, no command of another window may
    // close or replace the project the runner works on.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}
