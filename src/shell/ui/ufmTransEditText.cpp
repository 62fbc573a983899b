#include "ufmTransEditText.h"

#include "uTranslater.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfmTransEditText::TfmTransEditText(TDicoEntry& entry, TTranslater* translator, QWidget* parent)
    : QDialog(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("fmTransEditText"));
    setWindowTitle(entry.ident + QStringLiteral(" (") + entry.createInfo + u')');
    auto* layout = new QVBoxLayout(this);

    // The key can be typed only for a new entry.
    edIdent = new QLineEdit(entry.ident, this);
    edIdent->setObjectName(QStringLiteral("edIdent"));
    edIdent->setReadOnly(entry.row >= 0);
    edIdent->setPlaceholderText(QStringLiteral("ident"));
    layout->addWidget(edIdent);

    paTop = new QWidget(this);
    paTop->setObjectName(QStringLiteral("paTop"));
    auto* top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    tblCopyFirst = new QToolButton(paTop);
    tblCopyFirst->setObjectName(QStringLiteral("tblCopyFirst"));
    tblCopyFirst->setText(QStringLiteral("tblCopyFirst"));
    top->addWidget(tblCopyFirst);
    top->addStretch();
    paTop->setVisible(entry.isRTF);
    layout->addWidget(paTop);

    pcTexts = new QTabWidget(this);
    pcTexts->setObjectName(QStringLiteral("pcTexts"));
    const QString prefix = entry.isRTF ? QStringLiteral("reTxt") : QStringLiteral("meTxt");
    for (int i = 0; i < entry.texts.size(); ++i) {
        auto* page = new QWidget(pcTexts);
        page->setObjectName(QStringLiteral("tsTxt") + QString::number(i));
        auto* pl = new QVBoxLayout(page);
        auto* ed = new QPlainTextEdit(page);
        ed->setObjectName(prefix + QString::number(i));
        ed->setLineWrapMode(QPlainTextEdit::NoWrap);
        ed->setTabChangesFocus(false);
        ed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ed->setPlainText(entry.texts[i]);
        pl->addWidget(ed);
        m_editors.push_back(ed);
        pcTexts->addTab(page, translator ? translator->LanguageName(i) : QString::number(i));
    }
    layout->addWidget(pcTexts, 1);
    connect(tblCopyFirst, &QToolButton::clicked, this, [this] {
        const int current = pcTexts->currentIndex();
        if (current > 0 && !m_editors.empty())
            m_editors[static_cast<size_t>(current)]->setPlainText(m_editors.front()->toPlainText());
    });

    laMAj = new QLabel(entry.maj.isValid() ? entry.maj.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString(), this);
    laMAj->setObjectName(QStringLiteral("laMAj"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(laMAj);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { StoreAndAccept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    resize(640, 420);
    if (!m_editors.empty()) {
        pcTexts->setCurrentIndex(0);
        if (entry.row >= 0)
            m_editors.front()->setFocus();
    }
}

QPlainTextEdit* TfmTransEditText::TextEditor(int language) const
{
    return language >= 0 && language < static_cast<int>(m_editors.size()) ? m_editors[static_cast<size_t>(language)]
                                                                          : nullptr;
}

bool TfmTransEditText::StoreAndAccept()
{
    const QString ident = edIdent->text().trimmed();
    if (ident.isEmpty()) {
        // no entry without a key: the key field asks for it
        edIdent->setFocus();
        return false;
    }
    m_entry.ident = ident;
    for (size_t i = 0; i < m_editors.size(); ++i)
        m_entry.texts[static_cast<int>(i)] = StoredEntryText(m_entry.isRTF, m_editors[i]->toPlainText());
    accept();
    return true;
}
