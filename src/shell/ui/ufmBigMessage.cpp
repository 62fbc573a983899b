#include "ufmBigMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>

TfmBigMessage::TfmBigMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmBigMessage"));
    setWindowTitle(QStringLiteral("Attention"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    meInfo = new QPlainTextEdit(this);
    meInfo->setObjectName(QStringLiteral("meInfo"));
    meInfo->setReadOnly(true);
    meInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    meInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meInfo->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* find = new QAction(QStringLiteral("Che&rcher..."), meInfo);
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(find, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, windowTitle(), QString(), QLineEdit::Normal, QString(), &ok);
        if (ok && !text.isEmpty())
            FindNext(text);
    });
    auto* copy = new QAction(QStringLiteral("&Copier..."), meInfo);
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    connect(copy, &QAction::triggered, this, &TfmBigMessage::CopySelection);
    meInfo->addAction(find);
    meInfo->addAction(copy);
    layout->addWidget(meInfo, 1);
    paButtons = new QWidget(this);
    paButtons->setObjectName(QStringLiteral("paButtons"));
    paButtons->setFixedHeight(41);
    layout->addWidget(paButtons);
    auto* status = new QStatusBar(this);
    layout->addWidget(status);
    resize(640, 480);
}

void TfmBigMessage::Prepare(const QString& caption, const QString& text, const QStringList& buttons,
                            int defaultIndex, int cancelIndex)
{
    setWindowTitle(caption);
    meInfo->setPlainText(text);
    meInfo->moveCursor(QTextCursor::Start);
    qDeleteAll(Buttons);
    Buttons.clear();
    m_cancelIndex = cancelIndex;

    QList<int> widths;
    int minimum = 0;
    for (const QString& b : buttons) {
        const int w = qMax(56, fontMetrics().horizontalAdvance(QString(b).remove(u'&')));
        widths << w;
        minimum += w + 16;
    }
    setMinimumWidth(minimum + (width() - paButtons->width()));
    const int panelWidth = qMax(paButtons->width(), minimum);
    int x = panelWidth;
    for (int i = 0; i < buttons.size(); ++i) {
        const int w = widths.at(i);
        x -= 8 + w + 8;
        auto* button = new QPushButton(buttons.at(i), paButtons);
        button->setGeometry(x, 8, w + 8, button->sizeHint().height());
        button->setProperty("Tag", i);
        button->setAutoDefault(false);
        button->setDefault(i == defaultIndex);
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_result = i;
            accept();
        });
        Buttons << button;
    }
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
        if (m_cancelIndex >= 0 && m_cancelIndex < Buttons.size())
            Buttons.at(m_cancelIndex)->click();
        event->accept();
        return;
    }
    // Enter presses the default button only.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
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
    const int from = current.hasSelection() ? current.selectionEnd() : 0;
    const int at = meInfo->toPlainText().indexOf(text, from, Qt::CaseSensitive);
    if (at < 0)
        return false;
    QTextCursor found(meInfo->document());
    found.setPosition(at);
    found.setPosition(at + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    meInfo->setTextCursor(found);
    meInfo->setFocus();
    return true;
}

void TfmBigMessage::CopySelection()
{
    QApplication::clipboard()->setText(meInfo->textCursor().selectedText().replace(QChar(0x2029), u'\n'));
}
