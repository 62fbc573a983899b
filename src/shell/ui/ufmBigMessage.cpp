/*
 * Shows long text in a resizable dialog with a row of buttons named by the caller, right-aligned.
 * The text is read-only and fixed-pitch, with Find and Copy in its context menu. Prepare replaces
 * text and buttons each time, so one window can be reused; Execute runs it modally and returns the
 * index stored by the clicked button's lambda, or -1. The size and place are read from the
 * settings in the constructor and written back in done. Escape and Enter are handled in
 * keyPressEvent rather than by QDialog's defaults.
 */
#include "ufmBigMessage.h"
#include "model/ui/uGuiScreenFit.h"

#include "shell/udmHelvora.h"
#include "model/ui/uGuiTranslater.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSettings>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "shell/uShellSettings.h"

#include <memory>

namespace {
// Where the window's size and place are kept between runs.
constexpr const char* kGeometryKey = "forms/TfmBigMessage/geometry";
} // namespace

TfmBigMessage::TfmBigMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmBigMessage"));
    setWindowTitle(QStringLiteral("Attention"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    meInfo = new QPlainTextEdit(this);
    meInfo->setObjectName(QStringLiteral("meInfo"));
    meInfo->setReadOnly(true);
    // A fixed-pitch font keeps the columns of file texts lined up.
    meInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    meInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The context menu holds only the actions added to meInfo below, Find and Copy.
    meInfo->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* find = new QAction(QStringLiteral("Che&rcher..."), meInfo);
    find->setObjectName(QStringLiteral("me__BigMessageFind"));
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(find, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, windowTitle(), QString(), QLineEdit::Normal, QString(), &ok);
        // A cancelled or empty entry starts no search.
        if (ok && !text.isEmpty())
            FindNext(text);
    });
    auto* copy = new QAction(QStringLiteral("&Copier..."), meInfo);
    copy->setObjectName(QStringLiteral("me__BigMessageCopy"));
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    // Ctrl+C runs CopySelection, which turns the editor's paragraph separators into newlines.
    connect(copy, &QAction::triggered, this, &TfmBigMessage::CopySelection);
    meInfo->addAction(find);
    meInfo->addAction(copy);
    layout->addWidget(meInfo, 1);
    meInfo->setMinimumWidth(0);
    paButtons = new QWidget(this);
    paButtons->setObjectName(QStringLiteral("paButtons"));
    paButtons->setFixedHeight(41);
    // The buttons keep to the right edge, 8 pixels apart and from the edge,
    // whatever the width of the window.
    m_buttonRow = new QHBoxLayout(paButtons);
    m_buttonRow->setContentsMargins(0, 8, 8, 0);
    m_buttonRow->setSpacing(8);
    m_buttonRow->setAlignment(Qt::AlignTop);
    m_buttonRow->addStretch(1);
    layout->addWidget(paButtons);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    layout->addWidget(status);
    if (TdmHelvora* dm = TdmHelvora::Instance())
        TGuiTranslater(dm->Translator()).TranslateForm(this);
    resize(640, 480);
    // The size and place of the last showing.
    if (std::unique_ptr<QSettings> settings = OpenSettings()) {
        const QByteArray geometry = settings->value(QLatin1String(kGeometryKey)).toByteArray();
        // Nothing stored yet, as on the first showing, keeps the 640x480 size set above.
        if (!geometry.isEmpty())
            restoreGeometry(geometry);
    }
    // Whole on the screen, frame and title bar included, however it was left.
    ResizeWithinScreen(this, size());
}

void TfmBigMessage::done(int result)
{
    // Reached by accept and reject alike, so the size and place are kept however the window
    // closes.
    if (std::unique_ptr<QSettings> settings = OpenSettings())
        settings->setValue(QLatin1String(kGeometryKey), saveGeometry());
    QDialog::done(result);
}

void TfmBigMessage::Prepare(const QString& caption, const QString& text, const QStringList& buttons,
                            int defaultIndex, int cancelIndex)
{
    setWindowTitle(caption);
    meInfo->setPlainText(text);
    meInfo->moveCursor(QTextCursor::Start);
    // The buttons of an earlier Prepare are deleted before the new ones are made.
    qDeleteAll(Buttons);
    Buttons.clear();
    m_cancelIndex = cancelIndex;

    // Each button is its text's width (at least 56) + 8; the window is at
    // least as wide as the buttons with their gaps.
    int minimum = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        // The width is measured without the mnemonic '&'. If "&OK" measures 20, w is 56, the
        // button is 64 wide, and the minimum grows by 72: the button plus its 8-pixel gap.
        const int w = qMax(56, fontMetrics().horizontalAdvance(QString(buttons.at(i)).remove(u'&')));
        minimum += w + 16;
        auto* button = new QPushButton(buttons.at(i), paButtons);
        button->setFixedWidth(w + 8);
        button->setProperty("Tag", i);
        button->setAutoDefault(false);
        button->setDefault(i == defaultIndex);
        // Each lambda keeps its own index and stores it before accept, so Execute returns it.
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_result = i;
            accept();
        });
        // After the stretch, before the buttons placed so far: the first
        // button ends rightmost.
        m_buttonRow->insertWidget(1, button);
        Buttons << button;
    }
    setMinimumWidth(minimum);
    // Reset last, so a window closed without a button returns -1.
    m_result = -1;
}

int TfmBigMessage::Execute(const QString& caption, const QString& text, const QStringList& buttons,
                           int defaultIndex, int cancelIndex)
{
    Prepare(caption, text, buttons, defaultIndex, cancelIndex);
    exec();
    return m_result;
}

void TfmBigMessage::keyPressEvent(QKeyEvent* event)
{
    // Escape presses the cancel button, or does nothing when there is none.
    if (event->key() == Qt::Key_Escape) {
        // A cancel index of -1, or any index past the buttons, means none. The key is accepted
        // either way, so Escape never closes the window by itself.
        if (m_cancelIndex >= 0 && m_cancelIndex < Buttons.size())
            Buttons.at(m_cancelIndex)->click();
        event->accept();
        return;
    }
    // Enter presses the default button only.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The first default button is pressed; with none, Enter does nothing.
        for (QPushButton* b : Buttons)
            if (b->isDefault()) {
                b->click();
                break;
            }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfmBigMessage::FindNext(const QString& text)
{
    const QTextCursor current = meInfo->textCursor();
    // Starts after the selection, so repeated searches move on to the next match. With no
    // selection it starts at the top, not at the cursor, and it does not wrap around.
    const int from = current.hasSelection() ? current.selectionEnd() : 0;
    const int at = meInfo->toPlainText().indexOf(text, from, Qt::CaseSensitive);
    if (at < 0)
        return false;
    QTextCursor found(meInfo->document());
    found.setPosition(at);
    // The match is selected from its start to its end.
    found.setPosition(at + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    meInfo->setTextCursor(found);
    meInfo->setFocus();
    return true;
}

void TfmBigMessage::CopySelection()
{
    // selectedText marks line breaks with U+2029, replaced here by \n for the clipboard.
    QApplication::clipboard()->setText(meInfo->textCursor().selectedText().replace(QChar(0x2029), u'\n'));
}
