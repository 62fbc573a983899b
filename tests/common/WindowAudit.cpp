#include "WindowAudit.h"

#include "uMemTable.h"
#include "uTranslater.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

namespace testsupport {
namespace {

// The text as a user reads it: no shortcut marks, one space between words.
QString Shown(QString text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text.at(i);
    }
    out = out.simplified();
    // "Projet:" and "Projet :" read as the caption "Projet".
    while (out.endsWith(u':') || out.endsWith(u' '))
        out.chop(1);
    return out;
}

// A dictionary text as it shows: rich text as its plain text.
QString ShownEntry(const QString& text)
{
    if (Qt::mightBeRichText(text))
        return Shown(QTextDocumentFragment::fromHtml(text).toPlainText());
    return Shown(text);
}

QString Quoted(const QString& text)
{
    QString t = text;
    t.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return u'"' + t + u'"';
}

// The dictionary in the translator's language, and every text of the others.
struct TDictionaryView {
    QHash<QString, QString> byKey;   // lower-case key -> shown text of the language
    QSet<QString> current;           // shown texts of the language
    QSet<QString> other;             // shown texts of the other languages
    QSet<QString> keys;              // keys as written
    // Texts with blanks to fill ("Le fichier \"%1\" ..."): what a message
    // built from them reads like.
    QList<QRegularExpression> currentPatterns;
    QList<QRegularExpression> otherPatterns;
    QString code;                    // the language's code ("fr")
    bool loaded = false;

    // Blanks in a text of words: a text that is mostly blanks ("%1 %2")
    // would match anything.
    static bool HasBlanks(const QString& text)
    {
        if (!Blank().match(text).hasMatch())
            return false;
        QString words = text;
        words.remove(Blank());
        int letters = 0;
        for (const QChar c : words)
            letters += c.isLetter() ? 1 : 0;
        return letters >= 8;
    }
    static const QRegularExpression& Blank()
    {
        static const QRegularExpression blank(QStringLiteral("%[0-9s]"));
        return blank;
    }
    static QRegularExpression Pattern(const QString& text)
    {
        QStringList parts;
        for (const QString& part : text.split(Blank()))
            parts << QRegularExpression::escape(part);
        return QRegularExpression(u'^' + parts.join(QStringLiteral(".+")) + u'$',
                                  QRegularExpression::DotMatchesEverythingOption);
    }

    explicit TDictionaryView(const TTranslater& tr)
    {
        const TMemTable* table = tr.Dictionary();
        if (!table)
            return;
        const int ident = table->fieldIndex(tr.DictionaryField(TTranslater::dfIdent));
        if (ident < 0)
            return;
        QList<int> languages;
        for (int l = 0;; ++l) {
            const QString field = tr.TextField(l);
            if (field.isEmpty() || table->fieldIndex(field) < 0)
                break;
            languages << table->fieldIndex(field);
        }
        const int mine = tr.Language();
        if (mine < 0 || mine >= languages.size())
            return;
        loaded = true;
        code = tr.LanguageCode(mine);
        for (int r = 0; r < table->rowCount(); ++r) {
            const QString key = table->asText(r, ident);
            keys.insert(key);
            for (int l = 0; l < languages.size(); ++l) {
                const QString text = ShownEntry(table->asText(r, languages[l]));
                if (text.isEmpty())
                    continue;
                if (l == mine) {
                    if (!byKey.contains(key.toLower()))
                        byKey.insert(key.toLower(), text);
                    current.insert(text);
                    if (HasBlanks(text))
                        currentPatterns << Pattern(text);
                } else {
                    other.insert(text);
                    if (HasBlanks(text))
                        otherPatterns << Pattern(text);
                }
            }
        }
    }
};

const QRegularExpression& MissingKeyMark()
{
    static const QRegularExpression re(QStringLiteral("\\w\\[(fr|de|en|it|\\d)\\]"));
    return re;
}

bool TokenLooksLikeIdentifier(const QString& token)
{
    static const QRegularExpression camel(QStringLiteral("^[a-z]{2,}[A-Z]+[a-z]"));
    static const QRegularExpression pascal(QStringLiteral("^[A-Z][a-z]+[A-Z][a-z]+"));
    static const QRegularExpression underscore(QStringLiteral("[A-Za-z0-9]_[A-Za-z0-9]"));
    if (token.contains(QLatin1String("__")))
        return true;
    return camel.match(token).hasMatch() || pascal.match(token).hasMatch()
        || underscore.match(token).hasMatch();
}

QString Where(const QWidget* window, const QObject* o)
{
    QString name = o->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(o->metaObject()->className());
        for (const QObject* p = o->parent(); p && p != window; p = p->parent())
            if (!p->objectName().isEmpty()) {
                name = p->objectName() + u'>' + name;
                break;
            }
    }
    return window->objectName() + u'.' + name;
}

bool InsideOf(const QWidget* w, const QWidget* window, bool (*test)(const QWidget*))
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (test(p))
            return true;
    return false;
}

// Parts of a compound control (the field of a spin box, the arrows of a tab
// row, the cells of a grid) are looked at through the control itself.
bool IsCompound(const QWidget* p)
{
    return qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
        || qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractItemView*>(p);
}

bool IsNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[-+\\x{2212}]?\\d[\\d' ]*([.,]\\d+)?$"));
    return number.match(text.trimmed()).hasMatch();
}

bool IsMarker(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("(^|\\s)-1([.,]0+)?(\\s|$)|#{2,}"));
    return marker.match(text).hasMatch();
}

bool IsRightAligned(Qt::Alignment a) { return a & (Qt::AlignRight | Qt::AlignTrailing); }

class TAuditor {
public:
    TAuditor(QWidget* window, const TTranslater& tr, const TAuditOptions& options)
        : m_window(window), m_dico(tr), m_options(options)
    {
        for (const QString& t : options.allowedTexts)
            m_allowed.insert(Shown(t));
    }

    QStringList Run()
    {
        if (!m_dico.loaded)
            m_findings << QStringLiteral("text: no dictionary in the translator's language");
        CheckTitle();
        CheckOpeningSize();
        LookAtEverythingVisible();
        if (m_options.visitTabs)
            VisitTabs(m_window);
        m_findings.removeDuplicates();
        return m_findings;
    }

private:
    // A finding; one on a component the test accepts (for its texts) is
    // left out unless it is about where the window stands, which no text
    // excuses.
    void Add(const QString& kind, const QObject* o, const QString& what, bool acceptable = true)
    {
        if (acceptable && o && m_options.allowedObjects.contains(o->objectName()))
            return;
        m_findings << kind + QStringLiteral(": ") + Where(m_window, o) + QStringLiteral(": ") + what;
    }

    bool Allowed(const QString& shown) const
    {
        if (shown.isEmpty() || m_allowed.contains(shown))
            return true;
        static const QRegularExpression noWords(QStringLiteral("^[^A-Za-z\\x{00C0}-\\x{024F}]*$"));
        return noWords.match(shown).hasMatch();   // numbers, signs, bare symbols
    }

    // A caption, title or head: right for its key, in the language, no identifier.
    void CheckText(const QObject* o, const QString& raw, const QString& key, bool caption = true)
    {
        const QString shown = Shown(raw);
        if (Allowed(shown))
            return;
        if (MissingKeyMark().match(shown).hasMatch()) {
            Add(QStringLiteral("text"), o, Quoted(shown) + QStringLiteral(" is a key without text"));
            return;
        }
        if (!key.isEmpty() && m_dico.byKey.contains(key.toLower())) {
            const QString want = m_dico.byKey.value(key.toLower());
            if (shown != want)
                Add(QStringLiteral("text"), o,
                    Quoted(shown) + QStringLiteral(" is not the text of key ") + key + QStringLiteral(" ")
                        + Quoted(want));
            return;
        }
        if (LooksLikeIdentifier(shown) && !m_dico.current.contains(shown)) {
            Add(QStringLiteral("text"), o, Quoted(shown) + QStringLiteral(" looks like an identifier"));
            return;
        }
        if (NamesFileOfOtherLanguage(shown))
            Add(QStringLiteral("text"), o, Quoted(shown) + QStringLiteral(" names a file of another language"));
        if (m_dico.current.contains(shown) || Matches(m_dico.currentPatterns, shown))
            return;
        if (m_dico.other.contains(shown) || m_dico.keys.contains(shown) || Matches(m_dico.otherPatterns, shown))
            Add(QStringLiteral("text"), o, Quoted(shown) + QStringLiteral(" is not in the window's language"));
        else if (caption && m_options.strictCaptions)
            Add(QStringLiteral("text"), o, Quoted(shown) + QStringLiteral(" has no key and is no text of the dictionary"));
    }

    static bool Matches(const QList<QRegularExpression>& patterns, const QString& text)
    {
        for (const QRegularExpression& p : patterns)
            if (p.match(text).hasMatch())
                return true;
        return false;
    }

    // The program's files of a language carry its code: "…It.xls",
    // "…ItCopy.xls", "index.it.html".
    bool NamesFileOfOtherLanguage(const QString& text) const
    {
        static const QRegularExpression file(
            QStringLiteral("\\w(Fr|De|En|It)(Copy)?\\.(xls|xlsx|ods|xlt)\\b|\\.(fr|de|en|it)\\.html?\\b"));
        for (auto it = file.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString code = (m.captured(1).isEmpty() ? m.captured(4) : m.captured(1)).toLower();
            if (!m_dico.code.isEmpty() && code != m_dico.code)
                return true;
        }
        return false;
    }

    // Data shown in a field or cell: only a missing-key mark or a marker.
    void CheckValue(const QObject* o, const QString& raw, const QString& where)
    {
        const QString shown = raw.simplified();
        if (shown.isEmpty() || m_allowed.contains(shown))
            return;
        if (MissingKeyMark().match(shown).hasMatch())
            Add(QStringLiteral("text"), o, where + Quoted(shown) + QStringLiteral(" is a key without text"));
        if (IsMarker(shown))
            Add(QStringLiteral("marker"), o, where + Quoted(shown));
    }

    // The title of an editor is its element's place in the tree, so it is
    // only checked for identifiers and other languages. It must fit the
    // window's title bar, beside the window's picture and its buttons: a
    // window manager shortens a longer title ("Liste … ments").
    void CheckTitle()
    {
        const QString title = m_window->windowTitle();
        CheckText(m_window, title, QString(), false);
        // A title that shows data (an element's place in the tree) may be
        // as long as the data.
        if (!m_window->isWindow() || title.isEmpty() || m_window->windowFlags().testFlag(Qt::FramelessWindowHint)
            || m_allowed.contains(Shown(title)))
            return;
        // The title in the bold face of title bars, beside the window's
        // picture and three buttons of the bar's height.
        const int bar = TitleBarHeight();
        const int need = QFontMetrics(TitleFont()).horizontalAdvance(title) + 4 * bar + 16;
        const int width = m_window->frameGeometry().width();
        if (width < need)
            Add(QStringLiteral("cut"), m_window,
                QStringLiteral("the title ") + Quoted(title)
                    + QStringLiteral(" needs a window of %1 px, it is %2").arg(need).arg(width));
    }

    static QFont TitleFont()
    {
        QFont font = QApplication::font();
        font.setBold(true);
        return font;
    }

    // A window manager's title bar: the title in the bold face of title bars.
    int TitleBarHeight() const
    {
        return std::max(m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_window),
                        QFontMetrics(TitleFont()).height() + 8);
    }

    void LookAtEverythingVisible()
    {
        const QList<QWidget*> all = m_window->findChildren<QWidget*>();
        for (QWidget* w : all) {
            // Qt's parts are Qt's, the text of a message box aside.
            const bool message = w->objectName() == QLatin1String("qt_msgbox_label")
                || w->objectName() == QLatin1String("qt_msgbox_informativelabel");
            if (!w->isVisible() || w->isWindow() || (w->objectName().startsWith(QLatin1String("qt_")) && !message))
                continue;
            const bool part = InsideOf(w, m_window, IsCompound);
            if (part)
                continue;
            LookAt(w);
        }
    }

    void LookAt(QWidget* w)
    {
        const QString key = ComponentKey(w->objectName());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || l->objectName().startsWith(QLatin1String("im")))
                return;
            QString text = l->text();
            if (l->textFormat() == Qt::RichText
                || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                text = QTextDocumentFragment::fromHtml(text).toPlainText();
            // A label that shows a value rather than a caption has no key.
            if (key.isEmpty() && (IsNumber(text) || IsMarker(text.simplified())))
                CheckValue(l, text, QString());
            else
                CheckText(l, text, key);
            if (l->width() < l->minimumSizeHint().width() - 1
                || (!l->wordWrap() && l->height() < l->minimumSizeHint().height() - 1)
                || (l->wordWrap() && l->heightForWidth(l->width()) > l->height() + 1))
                Add(QStringLiteral("cut"), l, Quoted(Shown(text)) + Size(l, l->minimumSizeHint()));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A tool button that shows its picture only shows no text.
            auto* tool = qobject_cast<QToolButton*>(b);
            const bool pictureOnly = tool && !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
            // A choice without words or picture needs a label that names it.
            if (b->text().isEmpty() && b->icon().isNull() && (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b))
                && !HasVisibleBuddy(b))
                Add(QStringLiteral("missing"), b, QStringLiteral("a choice without a label"));
            // A button that shows a picture or a sign ("+", "...") says in
            // its hint what it does.
            static const QRegularExpression word(QStringLiteral("[A-Za-z\\x{00C0}-\\x{024F}]{2,}"));
            const bool wordless = pictureOnly || (!b->text().isEmpty() && !word.match(b->text()).hasMatch())
                || (b->text().isEmpty() && !b->icon().isNull()) || (tool && tool->arrowType() != Qt::NoArrow);
            if (wordless && !qobject_cast<QRadioButton*>(b) && !qobject_cast<QCheckBox*>(b)
                && b->toolTip().trimmed().isEmpty())
                Add(QStringLiteral("missing"), b, QStringLiteral("a button without words and without a hint"));
            if (!b->text().isEmpty() && !pictureOnly) {
                const bool item = key.isEmpty() && qobject_cast<QRadioButton*>(b) && b->parentWidget()
                    && !ComponentKey(b->parentWidget()->objectName()).isEmpty();
                CheckText(b, b->text(), item ? QString() : key);
                int need = b->sizeHint().width();
                if (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b))
                    need = b->fontMetrics().horizontalAdvance(Shown(b->text())) + 6
                        + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
                if (b->width() < need - 1 || b->height() < b->fontMetrics().height())
                    Add(QStringLiteral("cut"), b, Quoted(Shown(b->text())) + Size(b, QSize(need, 0)));
                // A choice that is read by scrolling sideways is cut too.
                const int room = RoomAcross(b);
                if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && need > room + 1)
                    Add(QStringLiteral("cut"), b,
                        Quoted(Shown(b->text())) + QStringLiteral(" needs %1 px, the window shows %2").arg(need).arg(room));
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty()) {
                CheckText(g, g->title(), key);
                const int need = g->fontMetrics().horizontalAdvance(Shown(g->title())) + 12
                    + (g->isCheckable() ? 20 : 0);
                if (g->width() < need)
                    Add(QStringLiteral("cut"), g, Quoted(Shown(g->title())) + Size(g, QSize(need, 0)));
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            LookAtTabs(tabs);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            LookAtField(e);
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            CheckValue(s, s->text(), QString());
            if (m_options.checkNumberAlignment && IsNumber(s->text()) && !IsRightAligned(s->alignment()))
                Add(QStringLiteral("align"), s, Quoted(s->text()) + QStringLiteral(" is not right-aligned"));
            if (auto* field = s->findChild<QLineEdit*>())
                LookAtFieldWidth(s, field);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            LookAtCombo(c);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            LookAtGrid(v);
        } else if (auto* area = qobject_cast<QScrollArea*>(w)) {
            CheckScrollBars(area);
        }
        if (IsControl(w))
            CheckInSight(w);
        if (!w->toolTip().isEmpty())
            CheckHint(w, w->toolTip(), key.isEmpty() ? QString() : key + QStringLiteral("_hint"));
        if (auto* bar = qobject_cast<QStatusBar*>(w); bar && !bar->currentMessage().isEmpty())
            CheckWords(bar, bar->currentMessage(), QStringLiteral("the status text "));
    }

    // A hint: the text of its key when the control has one (or of a key the
    // control shows under another calculation type), else words of the
    // dictionary in the language.
    void CheckHint(QWidget* w, const QString& raw, const QString& key)
    {
        if (!key.isEmpty() && m_dico.byKey.contains(key.toLower())) {
            const QString shown = Plain(raw);
            const QString want = m_dico.byKey.value(key.toLower());
            // A text with blanks is filled with figures of the window.
            const auto reads = [&shown](const QString& text) {
                return shown == text
                    || (TDictionaryView::HasBlanks(text) && TDictionaryView::Pattern(text).match(shown).hasMatch());
            };
            bool other = false;
            for (const QString& k : m_options.otherHintKeys.values(key))
                other = other || reads(m_dico.byKey.value(k.toLower()));
            if (!reads(want) && !other)
                Add(QStringLiteral("text"), w,
                    QStringLiteral("the hint ") + Quoted(shown) + QStringLiteral(" is not the text of key ") + key
                        + u' ' + Quoted(want));
            return;
        }
        CheckWords(w, raw, QStringLiteral("the hint "));
    }

    static QString Plain(const QString& raw)
    {
        return ShownEntry(raw);
    }

    // A text of several lines (a hint, a status text): the whole, else each
    // line, must be a text of the dictionary in the language; data shown
    // in it (names, figures) is allowed by the caller.
    void CheckWords(QWidget* w, const QString& raw, const QString& what)
    {
        const QString whole = Plain(raw);
        if (Allowed(whole) || m_dico.current.contains(whole) || Matches(m_dico.currentPatterns, whole))
            return;
        QString text = raw;
        if (Qt::mightBeRichText(text))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        QStringList strange;
        QStringList foreign;
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
            const QString shown = Shown(line);
            if (Allowed(shown) || m_dico.current.contains(shown) || Matches(m_dico.currentPatterns, shown))
                continue;
            // An address the hint leads to is data, in every language.
            static const QRegularExpression address(QStringLiteral("^(https?|ftp|mailto):\\S+$"));
            if (address.match(line.trimmed()).hasMatch())
                continue;
            if (MissingKeyMark().match(shown).hasMatch() || (LooksLikeIdentifier(shown) && !m_dico.current.contains(shown)))
                strange << shown;
            else if (m_dico.other.contains(shown) || Matches(m_dico.otherPatterns, shown))
                foreign << shown;
            else if (m_options.strictCaptions)
                strange << shown;
        }
        if (!foreign.isEmpty())
            Add(QStringLiteral("text"), w,
                what + Quoted(foreign.join(u'\n')) + QStringLiteral(" is not in the window's language"));
        if (!strange.isEmpty())
            Add(QStringLiteral("text"), w,
                what + Quoted(strange.join(u'\n')) + QStringLiteral(" has no key and is no text of the dictionary"));
    }

    // The width a control can be seen in: that of the scroll area it lies
    // in, else the window's.
    int RoomAcross(const QWidget* w) const
    {
        for (const QWidget* p = w->parentWidget(); p && p != m_window; p = p->parentWidget())
            if (auto* area = p->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
                area && area->viewport() == p)
                return area->viewport()->width();
        return m_window->width();
    }

    static bool Names(const QLabel* l)
    {
        return l && l->isVisible() && (!l->text().isEmpty() || !l->pixmap().isNull());
    }

    // The grid of layouts that holds the control, with its place in it.
    static QGridLayout* GridOf(QLayout* layout, const QWidget* w, int& row, int& column)
    {
        if (!layout)
            return nullptr;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            const int index = grid->indexOf(w);
            if (index >= 0) {
                int rowSpan = 0;
                int columnSpan = 0;
                grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                return grid;
            }
        }
        for (int i = 0; i < layout->count(); ++i)
            if (QGridLayout* grid = GridOf(layout->itemAt(i)->layout(), w, row, column))
                return grid;
        return nullptr;
    }

    // A label of the window that names the control: its buddy, or the head
    // of its row (first column) or of its column (first row) in a grid of
    // choices, a head that names no other control.
    bool HasVisibleBuddy(const QWidget* w) const
    {
        for (const QLabel* l : m_window->findChildren<QLabel*>())
            if (l->buddy() == w && Names(l))
                return true;
        int row = -1;
        int column = -1;
        QGridLayout* grid = w->parentWidget() ? GridOf(w->parentWidget()->layout(), w, row, column) : nullptr;
        if (!grid)
            return false;
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            const auto* head = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
            if (((r == row && c == 0) || (c == column && r == 0)) && Names(head) && !head->buddy())
                return true;
        }
        return false;
    }

    static QString Size(const QWidget* w, const QSize& need)
    {
        return QStringLiteral(" in %1x%2 (needs %3x%4)")
            .arg(w->width())
            .arg(w->height())
            .arg(need.width())
            .arg(need.height());
    }

    void LookAtTabs(QTabWidget* tabs)
    {
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                CheckText(tabs->widget(i), tabs->tabText(i), ComponentKey(tabs->widget(i)->objectName()));
        bool arrows = false;
        for (QToolButton* t : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            arrows = arrows || t->isVisible();
        int room = tabs->width();
        for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
            if (QWidget* c = tabs->cornerWidget(corner); c && c->isVisible())
                room -= c->width();
        if (arrows || bar->sizeHint().width() > room)
            Add(QStringLiteral("cut"), tabs,
                QStringLiteral("the tab row needs %1 px in %2").arg(bar->sizeHint().width()).arg(room));
    }

    void LookAtFieldWidth(QWidget* owner, QLineEdit* e)
    {
        const QString text = e->displayText();
        if (text.isEmpty())
            return;
        const QMargins m = e->textMargins();
        const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const int room = e->width() - 2 * frame - m.left() - m.right() - 4;
        const int need = e->fontMetrics().horizontalAdvance(text);
        if (need > room)
            Add(QStringLiteral("cut"), owner,
                Quoted(text) + QStringLiteral(" needs %1 px, the field shows %2").arg(need).arg(room));
    }

    void LookAtField(QLineEdit* e)
    {
        CheckValue(e, e->displayText(), QString());
        LookAtFieldWidth(e, e);
        if (m_options.checkNumberAlignment && IsNumber(e->displayText()) && !IsRightAligned(e->alignment()))
            Add(QStringLiteral("align"), e, Quoted(e->displayText()) + QStringLiteral(" is not right-aligned"));
    }

    void LookAtCombo(QComboBox* c)
    {
        const QString text = c->currentText();
        CheckValue(c, text, QString());
        if (text.isEmpty())
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        opt.currentText = text;
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const int icon = c->itemIcon(c->currentIndex()).isNull() ? 0 : c->iconSize().width() + 4;
        const int need = c->fontMetrics().horizontalAdvance(text) + icon;
        if (need > field.width() + 1)
            Add(QStringLiteral("cut"), c,
                Quoted(text) + QStringLiteral(" needs %1 px, the box shows %2").arg(need).arg(field.width()));
    }

    void LookAtGrid(QAbstractItemView* v)
    {
        QAbstractItemModel* model = v->model();
        if (!model)
            return;
        QHeaderView* head = nullptr;
        if (auto* table = qobject_cast<QTableView*>(v))
            head = table->horizontalHeader();
        else if (auto* tree = qobject_cast<QTreeView*>(v))
            head = tree->header();
        QList<int> columns;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!head || !head->isSectionHidden(c))
                columns << c;
        if (head && head->isVisible()) {
            const int margin = head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
            const int viewport = head->viewport()->width();
            for (int c : columns) {
                const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                const QString at = QStringLiteral(" column %1").arg(c);
                if (!text.isEmpty()) {
                    CheckText(v, text, QString());
                    int need = 0;
                    for (const QString& line : text.split(u'\n'))
                        need = std::max(need, head->fontMetrics().horizontalAdvance(line));
                    need += 2 * margin;
                    if (head->sectionSize(c) < need - 1)
                        Add(QStringLiteral("cut"), v,
                            Quoted(text) + at + QStringLiteral(" is %1 px wide, its head needs %2")
                                                    .arg(head->sectionSize(c))
                                                    .arg(need));
                }
                if (head->sectionSize(c) <= 0)
                    Add(QStringLiteral("hidden"), v, Quoted(text) + at + QStringLiteral(" has no width"));
                else if (head->sectionPosition(c) + head->sectionSize(c) > viewport + 1 && !ScrollsAcross(v))
                    Add(QStringLiteral("hidden"), v,
                        Quoted(text) + at + QStringLiteral(" lies beyond the right edge (%1 > %2)")
                                                .arg(head->sectionPosition(c) + head->sectionSize(c))
                                                .arg(viewport));
            }
        }
        const int rows = std::min(model->rowCount(), 200);
        for (int r = 0; r < rows; ++r)
            for (int c : columns) {
                const QModelIndex i = model->index(r, c);
                const QString text = i.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const QString at = QStringLiteral("cell %1,%2 ").arg(r).arg(c);
                CheckValue(v, text, at);
                if (m_options.checkNumberAlignment && IsNumber(text)) {
                    const QVariant a = i.data(Qt::TextAlignmentRole);
                    if (!a.isValid() || !IsRightAligned(Qt::Alignment(a.toInt())))
                        Add(QStringLiteral("align"), v, at + Quoted(text) + QStringLiteral(" is not right-aligned"));
                }
            }
    }

    static bool IsControl(const QWidget* w)
    {
        if (auto* l = qobject_cast<const QLabel*>(w))
            return !l->text().isEmpty() || !l->pixmap().isNull();
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
            || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractItemView*>(w)
            || qobject_cast<const QTabWidget*>(w) || qobject_cast<const QTextEdit*>(w)
            || qobject_cast<const QPlainTextEdit*>(w);
    }

    // The part of the control that the window shows: its rectangle cut by
    // every widget around it up to the window.
    void CheckInSight(QWidget* w)
    {
        if (w->width() <= 0 || w->height() <= 0) {
            Add(QStringLiteral("hidden"), w, QStringLiteral("has no room"));
            return;
        }
        QRect seen = w->rect();
        QPoint offset(0, 0);
        const QWidget* child = w;
        // On a screen smaller than a laptop's, a window as large as the
        // screen shows the rest by scrolling down; its own buttons stay in
        // view, and nothing is to be read by scrolling sideways.
        bool scrollsDown = false;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            offset += child->pos();
            auto* area = p->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
            if (area && area->viewport() == p && FillsTheScreen() && !LaptopScreen() && !OwnButton(w))
                scrollsDown = true;
            QRect clip = p->rect();
            if (scrollsDown)
                clip = QRect(clip.left(), -QWIDGETSIZE_MAX / 2, clip.width(), QWIDGETSIZE_MAX);
            seen = seen.translated(child->pos()).intersected(clip);
            if (p == m_window || seen.isEmpty())
                break;
            child = p;
        }
        const QRect whole = w->rect().translated(offset);
        if (seen.width() < whole.width() - 1 || seen.height() < whole.height() - 1)
            Add(QStringLiteral("hidden"), w,
                QStringLiteral("%1x%2 at %3,%4, of which %5x%6 can be seen")
                    .arg(whole.width())
                    .arg(whole.height())
                    .arg(whole.x())
                    .arg(whole.y())
                    .arg(std::max(0, seen.width()))
                    .arg(std::max(0, seen.height())));
    }

    // On a screen smaller than a laptop's, a grid of a window as wide as the
    // screen shows its further columns by scrolling across.
    bool ScrollsAcross(const QAbstractItemView* v) const
    {
        const QScreen* screen = m_window->screen();
        return screen && !LaptopScreen() && v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
            && WholeSize().width() >= screen->availableGeometry().width() - 16;
    }

    // A screen at least as large as a common laptop's (1366 x 768): every
    // window opens whole there.
    bool LaptopScreen() const
    {
        const QScreen* screen = m_window->screen();
        if (!screen)
            return false;
        const QSize room = screen->availableGeometry().size();
        return room.width() >= 1366 && room.height() >= 768;
    }

    // The buttons that act on the window as a whole: they must be in view
    // on any screen.
    static bool OwnButton(const QWidget* w)
    {
        static const QStringList own{QStringLiteral("ok"),   QStringLiteral("cancel"), QStringLiteral("close"),
                                     QStringLiteral("load"), QStringLiteral("save"),   QStringLiteral("clear")};
        return qobject_cast<const QPushButton*>(w) && own.contains(ComponentKey(w->objectName()).toLower());
    }

    // The window with its frame as a window manager draws it: the frame the
    // window system reports, and at least the title bar and border that the
    // program keeps room for while the window is not framed yet.
    QRect WholeFrame() const
    {
        const QRect frame = m_window->frameGeometry();
        const QRect inside = m_window->geometry();
        const bool titled = !m_window->windowFlags().testFlag(Qt::FramelessWindowHint)
            && m_window->windowType() != Qt::Popup && m_window->windowType() != Qt::ToolTip
            && m_window->windowType() != Qt::SplashScreen;
        // The room the program keeps: a title bar in the bold face of title
        // bars with room around it, a border beside and a handle below.
        const QMargins least = titled ? QMargins(2, std::max(TitleBarHeight(), QFontMetrics(TitleFont()).height() + 12), 2, 4)
                                      : QMargins();
        const QMargins reported(inside.left() - frame.left(), inside.top() - frame.top(),
                                frame.right() - inside.right(), frame.bottom() - inside.bottom());
        return inside.marginsAdded(QMargins(std::max(least.left(), reported.left()), std::max(least.top(), reported.top()),
                                            std::max(least.right(), reported.right()),
                                            std::max(least.bottom(), reported.bottom())));
    }
    QSize WholeSize() const { return WholeFrame().size(); }

    // The window, frame and all, within the screen's available area. A
    // window manager draws a title bar above the window and a border around
    // it; the window system reports the frame only once the manager has
    // framed the window (the offscreen platform a thin border only), so the
    // frame is judged at least as large: a window that fills the screen
    // with its inside has its title bar off the screen, where it cannot be
    // moved.
    void CheckOpeningSize()
    {
        const QScreen* screen = m_window->screen();
        if (!screen || !m_window->isWindow())
            return;
        const QRect room = screen->availableGeometry();
        const QRect frame = WholeFrame();
        const QSize whole = frame.size();
        if (whole.width() > room.width() || whole.height() > room.height())
            Add(QStringLiteral("hidden"), m_window,
                QStringLiteral("the window opens %1x%2 with its frame and title bar on a screen of %3x%4")
                    .arg(whole.width())
                    .arg(whole.height())
                    .arg(room.width())
                    .arg(room.height()),
                false);
        else if (!room.contains(frame))
            Add(QStringLiteral("hidden"), m_window,
                QStringLiteral("the window's frame %1x%2 at %3,%4 stands out of the screen's area %5x%6 at %7,%8")
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(room.width())
                    .arg(room.height())
                    .arg(room.x())
                    .arg(room.y()),
                false);
    }

    // Reading sideways is never asked of a user, whatever the screen: a
    // horizontal scroll bar, or a content wider than the area with its bar
    // switched off, is a finding. A vertical bar is accepted on a screen
    // smaller than a laptop's.
    void CheckScrollBars(const QScrollArea* area)
    {
        const bool wider = area->widget() && area->widget()->isVisible()
            && area->widget()->width() > area->viewport()->width() + 1;
        const bool across = area->horizontalScrollBar()->isVisible() || wider;
        const bool down = area->verticalScrollBar()->isVisible();
        if (!across && !down)
            return;
        if (LaptopScreen() || across)
            Add(QStringLiteral("scroll"), area,
                QStringLiteral("opens with a %1 scroll bar (%2x%3 shown of %4x%5)")
                    .arg(across ? (down ? QStringLiteral("horizontal and a vertical") : QStringLiteral("horizontal"))
                                : QStringLiteral("vertical"))
                    .arg(area->viewport()->width())
                    .arg(area->viewport()->height())
                    .arg(area->widget() ? area->widget()->width() : 0)
                    .arg(area->widget() ? area->widget()->height() : 0));
    }

    bool FillsTheScreen() const
    {
        const QScreen* screen = m_window->screen();
        if (!screen)
            return false;
        // As large as the screen leaves a window, frame and title bar aside.
        const QRect room = screen->availableGeometry();
        const QSize whole = WholeSize();
        return whole.width() >= room.width() - 16 || whole.height() >= room.height() - 16;
    }

    // Each page of each tab row in turn, the pages inside pages too.
    void VisitTabs(QWidget* scope)
    {
        QList<QTabWidget*> rows;
        for (QTabWidget* t : scope->findChildren<QTabWidget*>())
            if (t->isVisible() && !t->isWindow())
                rows << t;
        for (QTabWidget* t : rows) {
            // Rows inside another row of this scope are reached through it.
            bool nested = false;
            for (QWidget* p = t->parentWidget(); p && p != scope; p = p->parentWidget())
                if (qobject_cast<QTabWidget*>(p))
                    nested = true;
            if (nested)
                continue;
            QPointer<QTabWidget> guard(t);
            const int was = t->currentIndex();
            for (int i = 0; guard && i < t->count(); ++i) {
                if (i == was || !t->isTabVisible(i) || !t->isTabEnabled(i))
                    continue;
                t->setCurrentIndex(i);
                QApplication::processEvents();
                LookAtEverythingVisible();
                if (QWidget* page = t->widget(i))
                    VisitTabs(page);
            }
            if (guard) {
                t->setCurrentIndex(was);
                QApplication::processEvents();
                if (QWidget* page = t->currentWidget())
                    VisitTabs(page);
            }
        }
    }

    QWidget* m_window;
    TDictionaryView m_dico;
    const TAuditOptions& m_options;
    QSet<QString> m_allowed;
    QStringList m_findings;
};

} // namespace

bool LooksLikeIdentifier(const QString& text)
{
    if (MissingKeyMark().match(text).hasMatch())
        return true;
    static const QRegularExpression fileLike(QStringLiteral("[/\\\\@]|\\.\\w{2,4}$"));
    for (QString token : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        static const QRegularExpression ends(QStringLiteral("^[\\(\\[\"'«]+|[\\)\\]\"'»:;,.!?]+$"));
        // A path, an address or a file name, quoted or not.
        if (fileLike.match(token).hasMatch() || fileLike.match(QString(token).remove(ends)).hasMatch())
            continue;
        token.remove(ends);
        if (TokenLooksLikeIdentifier(token))
            return true;
    }
    return false;
}

QStringList AuditWindow(QWidget* window, const TTranslater& translator, const TAuditOptions& options)
{
    if (!window)
        return {QStringLiteral("no window")};
    return TAuditor(window, translator, options).Run();
}

} // namespace testsupport
