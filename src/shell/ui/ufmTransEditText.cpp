/*
 * Edits one dictionary entry in a dialog: a key field and one tab per language text. On each tab,
 * m_editors and m_richEditors are parallel vectors, and exactly one of them is non-null at each
 * index. A rich editor is used when the entry is RTF and RtfIsEditable accepts the text; otherwise
 * a plain editor is used. The format bar above the tabs acts on the rich editor of the current
 * tab, and UpdateFormatBar keeps its buttons in step with the cursor and the current tab. On OK,
 * StoreAndAccept writes the key and every language text back into the referenced entry. A rich
 * text the user left unchanged is returned as originally stored, found by comparing against
 * m_loaded.
 */
#include "ufmTransEditText.h"

#include "uGuiRtfText.h"
#include "uTranslater.h"
#include "model/ui/uGuiTranslater.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A text of the window in the translator's language.
QString Tr(TTranslater* translator, const char* key, const char* french)
{
    // The window name is passed as context, and the French text is the fallback.
    return TranslatedText(translator, key, french, QStringLiteral("fmTransEditText"));
}

} // namespace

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
    edIdent->setPlaceholderText(Tr(translator, "DicoKey", "Clé"));
    layout->addWidget(edIdent);

    paTop = new QWidget(this);
    paTop->setObjectName(QStringLiteral("paTop"));
    auto* top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    tblCopyFirst = new QToolButton(paTop);
    tblCopyFirst->setObjectName(QStringLiteral("tblCopyFirst"));
    tblCopyFirst->setText(Tr(translator, "DicoCopyFirst", "Copier la 1re langue"));
    top->addWidget(tblCopyFirst);
    // This must come before the setText calls below, because BuildFormatBar creates tbCopy, tbCut,
    // tbPaste and tbUndo and adds them to paTop's row layout.
    BuildFormatBar(paTop);
    tbCopy->setText(Tr(translator, "DicoCopy", "&Copier"));
    tbCut->setText(Tr(translator, "DicoCut", "Co&uper"));
    tbPaste->setText(Tr(translator, "DicoPaste", "Co&ller"));
    tbUndo->setText(Tr(translator, "DicoUndo", "&Annuler la frappe"));
    top->addStretch();
    // For a plain entry the bar is hidden but still exists, because UpdateFormatBar still reads
    // and toggles its widgets.
    paTop->setVisible(entry.isRTF);
    layout->addWidget(paTop);

    pcTexts = new QTabWidget(this);
    pcTexts->setObjectName(QStringLiteral("pcTexts"));
    const QString prefix = entry.isRTF ? QStringLiteral("reTxt") : QStringLiteral("meTxt");
    // There is one slot per language. Only rich tabs fill their slot; plain tabs leave it empty
    // and never read it.
    m_loaded.resize(static_cast<size_t>(entry.texts.size()));
    for (int i = 0; i < entry.texts.size(); ++i) {
        auto* page = new QWidget(pcTexts);
        page->setObjectName(QStringLiteral("tsTxt") + QString::number(i));
        auto* pl = new QVBoxLayout(page);
        const QString text = entry.texts[i];
        // An RTF entry whose text RtfIsEditable rejects gets a plain editor showing the raw text.
        // So one entry can mix rich and plain tabs.
        if (entry.isRTF && RtfIsEditable(text)) {
            auto* rich = new QTextEdit(page);
            rich->setObjectName(prefix + QString::number(i));
            rich->setAcceptRichText(false);   // pasted text takes the editor's formats
            rich->setLineWrapMode(QTextEdit::NoWrap);
            rich->setTabChangesFocus(false);
            rich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            RtfToDocument(text, *rich->document());
            // Loading the text must not be undoable; otherwise Undo could empty the editor back to
            // a blank document.
            rich->document()->clearUndoRedoStacks();
            // The snapshot is taken from the loaded document, not from the raw text. LanguageText
            // then compares regenerated RTF with regenerated RTF, so differences caused only by
            // the load and regeneration do not count as an edit.
            m_loaded[static_cast<size_t>(i)] = DocumentToRtf(*rich->document());
            connect(rich, &QTextEdit::cursorPositionChanged, this, [this] { UpdateFormatBar(); });
            connect(rich, &QTextEdit::currentCharFormatChanged, this, [this] { UpdateFormatBar(); });
            pl->addWidget(rich);
            // A null entry keeps both vectors aligned, so index i means language i in each of
            // them.
            m_editors.push_back(nullptr);
            m_richEditors.push_back(rich);
        } else {
            auto* ed = new QPlainTextEdit(page);
            ed->setObjectName(prefix + QString::number(i));
            ed->setLineWrapMode(QPlainTextEdit::NoWrap);
            ed->setTabChangesFocus(false);
            ed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            ed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            ed->setPlainText(text);
            pl->addWidget(ed);
            m_editors.push_back(ed);
            m_richEditors.push_back(nullptr);
        }
        // The tab label is the translator's language name, or just the index when there is no
        // translator.
        pcTexts->addTab(page, translator ? translator->LanguageName(i) : QString::number(i));
    }
    layout->addWidget(pcTexts, 1);
    connect(tblCopyFirst, &QToolButton::clicked, this, [this] {
        const int current = pcTexts->currentIndex();
        // Nothing is copied on the first tab or when there are no tabs.
        if (current <= 0 || m_editors.empty())
            return;
        const auto at = static_cast<size_t>(current);
        if (QTextEdit* rich = m_richEditors[at]) {
            // The first language's document, formats and all.
            if (m_richEditors.front())
                rich->setDocument(m_richEditors.front()->document()->clone(rich));
            else
                RtfToDocument(m_editors.front()->toPlainText(), *rich->document());
        } else {
            // For a rich first language, LanguageText(0) gives the stored RTF if it is unchanged,
            // or else newly generated RTF, and that text lands here as plain text.
            m_editors[at]->setPlainText(LanguageText(0));
        }
    });
    connect(pcTexts, &QTabWidget::currentChanged, this, [this] { UpdateFormatBar(); });

    // The update time is shown as day.month.year hours:minutes:seconds; an invalid time leaves the
    // label blank.
    laMAj = new QLabel(entry.maj.isValid() ? entry.maj.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString(), this);
    laMAj->setObjectName(QStringLiteral("laMAj"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(laMAj);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    // OK goes through StoreAndAccept, which keeps the dialog open when the key is empty.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { StoreAndAccept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    resize(640, 420);
    if (!m_editors.empty()) {
        pcTexts->setCurrentIndex(0);
        // Only an existing entry puts focus in the first language's editor; a new entry leaves the
        // first editor unfocused.
        if (entry.row >= 0) {
            if (m_editors.front())
                m_editors.front()->setFocus();
            else
                m_richEditors.front()->setFocus();
        }
    }
    // This syncs the bar with tab 0, or disables it when that tab is plain or there are no tabs.
    UpdateFormatBar();
}

QPlainTextEdit* TfmTransEditText::TextEditor(int language) const
{
    // The result is null both for an out-of-range index and for a tab that holds a rich editor.
    return language >= 0 && language < static_cast<int>(m_editors.size()) ? m_editors[static_cast<size_t>(language)]
                                                                          : nullptr;
}

QTextEdit* TfmTransEditText::RichEditor(int language) const
{
    return language >= 0 && language < static_cast<int>(m_richEditors.size())
               ? m_richEditors[static_cast<size_t>(language)]
               : nullptr;
}

QString TfmTransEditText::LanguageText(int language) const
{
    if (QTextEdit* rich = RichEditor(language)) {
        // Unchanged: the stored text as it stands.
        const QString now = DocumentToRtf(*rich->document());
        // For example, opening an RTF text and pressing OK without edits returns the stored text
        // exactly, not regenerated RTF.
        return now == m_loaded[static_cast<size_t>(language)] ? m_entry.texts.value(language) : now;
    }
    QPlainTextEdit* plain = TextEditor(language);
    // An out-of-range language gives an empty string.
    return plain ? plain->toPlainText() : QString();
}

QTextEdit* TfmTransEditText::CurrentRich() const
{
    // With no tabs, currentIndex is -1, so the result is null.
    return RichEditor(pcTexts->currentIndex());
}

void TfmTransEditText::BuildFormatBar(QWidget* bar)
{
    // The caller must already have given the bar a horizontal box layout, because the cast is not
    // checked.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    const auto button = [&](QToolButton*& b, const char* name, const QString& text, bool checkable) {
        b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    // Each style button shows its letter in its own style. The font is reset to the dialog font
    // before each one, so the styles do not add up.
    QFont f = font();
    button(tbBold, "tbBold", QStringLiteral("B"), true);
    f.setBold(true);
    tbBold->setFont(f);
    f = font();
    button(tbItalic, "tbItalic", QStringLiteral("I"), true);
    f.setItalic(true);
    tbItalic->setFont(f);
    f = font();
    button(tbUnderline, "tbUnderline", QStringLiteral("U"), true);
    f.setUnderline(true);
    tbUnderline->setFont(f);
    button(tbAlignLeft, "tbAlignLeft", QStringLiteral("\u2261\u2190"), true);
    button(tbAlignCenter, "tbAlignCenter", QStringLiteral("\u2261"), true);
    tbAlignCenter->setProperty("Tag", 2);
    button(tbAlignRight, "tbAlignRight", QStringLiteral("\u2192\u2261"), true);
    tbAlignRight->setProperty("Tag", 1);
    button(tbSuperscript, "tbSuperscript", QStringLiteral("x\u00B2"), true);
    button(tbSubscript, "tbSubscript", QStringLiteral("x\u2082"), true);
    cbFontName = new QFontComboBox(bar);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    row->addWidget(cbFontName);
    cbFontSize = new QComboBox(bar);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setEditable(true);
    // These are preset sizes; the box is editable, so any size can be typed.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        cbFontSize->addItem(QString::number(size));
    row->addWidget(cbFontSize);
    button(tbFontColor, "tbFontColor", QStringLiteral("A"), false);
    button(tbCopy, "tbCopy", QStringLiteral("&Copy"), false);
    button(tbCut, "tbCut", QStringLiteral("Cu&t"), false);
    button(tbPaste, "tbPaste", QStringLiteral("&Paste"), false);
    button(tbUndo, "tbUndo", QStringLiteral("&Undo"), false);

    // clicked passes the button's new checked state, so unchecking sets the normal weight again.
    connect(tbBold, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        MergeFormat(f);
    });
    connect(tbItalic, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        MergeFormat(f);
    });
    connect(tbUnderline, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        MergeFormat(f);
    });
    // Alignment applies to the cursor's paragraphs. The bar is refreshed because the three
    // alignment buttons are not exclusive, and UpdateFormatBar is what leaves only one of them
    // checked.
    const auto align = [this](Qt::Alignment a) {
        if (QTextEdit* e = CurrentRich()) {
            e->setAlignment(a);
            UpdateFormatBar();
        }
    };
    connect(tbAlignLeft, &QToolButton::clicked, this, [align] { align(Qt::AlignLeft); });
    connect(tbAlignCenter, &QToolButton::clicked, this, [align] { align(Qt::AlignHCenter); });
    connect(tbAlignRight, &QToolButton::clicked, this, [align] { align(Qt::AlignRight); });
    // Superscript and subscript share one vertical alignment, so turning one on replaces the
    // other, and the refresh unchecks the other button.
    connect(tbSuperscript, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
        MergeFormat(f);
    });
    connect(tbSubscript, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
        MergeFormat(f);
    });
    connect(cbFontName, &QFontComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        MergeFormat(f);
    });
    // Typed text that is not a number, or a size of zero or less (for example "abc" or "0"), is
    // ignored.
    connect(cbFontSize, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (!ok || size <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        MergeFormat(f);
    });
    connect(tbFontColor, &QToolButton::clicked, this, [this] {
        QTextEdit* e = CurrentRich();
        if (!e)
            return;
        // The picker starts at the current text colour; cancelling gives an invalid colour, and
        // nothing changes.
        const QColor c = QColorDialog::getColor(e->textColor(), this);
        if (c.isValid())
            SetSelectionColor(c);
    });
    connect(tbCopy, &QToolButton::clicked, this, [this] {
        if (QTextEdit* e = CurrentRich())
            e->copy();
    });
    connect(tbCut, &QToolButton::clicked, this, [this] {
        if (QTextEdit* e = CurrentRich())
            e->cut();
    });
    connect(tbPaste, &QToolButton::clicked, this, [this] {
        if (QTextEdit* e = CurrentRich())
            e->paste();
    });
    connect(tbUndo, &QToolButton::clicked, this, [this] {
        if (QTextEdit* e = CurrentRich())
            e->undo();
    });
}

void TfmTransEditText::SetSelectionColor(const QColor& color)
{
    QTextCharFormat f;
    f.setForeground(color);
    MergeFormat(f);
}

void TfmTransEditText::MergeFormat(const QTextCharFormat& format)
{
    QTextEdit* e = CurrentRich();
    if (!e)
        return;
    QTextCursor cursor = e->textCursor();
    // Without a selection, the word under the cursor is formatted. The cursor is a copy, so the
    // visible selection is not changed.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // This also sets the format for the next typed text, including when the cursor is not on a
    // word.
    e->mergeCurrentCharFormat(format);
    UpdateFormatBar();
}

void TfmTransEditText::UpdateFormatBar()
{
    QTextEdit* e = CurrentRich();
    // findChildren searches recursively, so every bar widget except the copy-first button is
    // enabled only while a rich tab is current.
    for (QWidget* w : paTop->findChildren<QWidget*>())
        if (w != tblCopyFirst)
            w->setEnabled(e != nullptr);
    if (!e)
        return;
    const QTextCharFormat f = e->currentCharFormat();
    // Any weight from Bold upward, for example Black, shows as checked.
    tbBold->setChecked(f.fontWeight() >= QFont::Bold);
    tbItalic->setChecked(f.fontItalic());
    tbUnderline->setChecked(f.fontUnderline());
    tbSuperscript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    tbSubscript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    // The font of the text at the cursor (the choice boxes react only to the
    // user).
    const QFont shown = f.font();
    cbFontName->setCurrentFont(shown);
    // Fonts sized in pixels report a point size of -1, and in that case the size box keeps its
    // previous text.
    if (shown.pointSizeF() > 0)
        cbFontSize->setCurrentText(QString::number(shown.pointSizeF()));
    const Qt::Alignment a = e->alignment();
    tbAlignCenter->setChecked(a & Qt::AlignHCenter);
    tbAlignRight->setChecked(a & Qt::AlignRight);
    // Left is checked whenever neither the centre nor the right bit is set, which also covers
    // justified paragraphs.
    tbAlignLeft->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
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
    // Each language is converted by StoredEntryText according to the entry's RTF flag and written
    // at the same index. Tabs with unchanged rich text pass on the original stored text.
    for (size_t i = 0; i < m_editors.size(); ++i)
        m_entry.texts[static_cast<int>(i)] = StoredEntryText(m_entry.isRTF, LanguageText(static_cast<int>(i)));
    accept();
    return true;
}
