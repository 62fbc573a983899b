/*
 * Converts between RTF text and a QTextDocument for the editor, covering the subset its writer
 * produces. TLexer turns the text into tokens; RtfToDocument keeps a stack of TState so braces
 * scope the character format and the destination, fills the font and colour tables, and inserts
 * text in runs of equal format. DocumentToRtf writes each fragment as its own group of font, size,
 * colour and style words, then puts in front the font and colour tables it gathered. Text not
 * starting with {\rtf is treated as plain text by the check and by the reader.
 */
#include "uGuiRtfText.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The control words the editor writes (and a few that only describe the
// document as a whole).
const QSet<QString>& KnownWords()
{
    // RtfIsEditable accepts only these words; the reader acts on some of them and skips the rest,
    // such as deff or lang.
    static const QSet<QString> words{
        QStringLiteral("rtf"),   QStringLiteral("ansi"),    QStringLiteral("ansicpg"), QStringLiteral("deff"),
        QStringLiteral("deflang"), QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("f"),
        QStringLiteral("fnil"),  QStringLiteral("fswiss"),  QStringLiteral("froman"),  QStringLiteral("fmodern"),
        QStringLiteral("fcharset"), QStringLiteral("red"),  QStringLiteral("green"),   QStringLiteral("blue"),
        QStringLiteral("uc"),    QStringLiteral("u"),       QStringLiteral("pard"),    QStringLiteral("plain"),
        QStringLiteral("par"),   QStringLiteral("line"),    QStringLiteral("tab"),     QStringLiteral("b"),
        QStringLiteral("i"),     QStringLiteral("ul"),      QStringLiteral("ulnone"),  QStringLiteral("super"),
        QStringLiteral("sub"),   QStringLiteral("nosupersub"), QStringLiteral("ql"),   QStringLiteral("qc"),
        QStringLiteral("qr"),    QStringLiteral("fs"),      QStringLiteral("cf"),      QStringLiteral("lang"),
        QStringLiteral("viewkind")};
    return words;
}

// Where plain characters go: into the text or into one of the tables.
enum class TDestination { Text, FontTable, ColourTable };

// Saved on { and restored on }, so a group's format and destination end with the group.
struct TState {
    TDestination Destination = TDestination::Text;
    QTextCharFormat Format;
    int Font = -1;
};

// One token of the RTF text.
struct TToken {
    // Word carries Name and an optional Param; Symbol carries the character after the backslash,
    // with the hex code in Param for \'; End also results from a backslash at the end of the text.
    enum Kind { Open, Close, Word, Symbol, Char, End } K = End;
    QString Name;
    bool HasParam = false;
    int Param = 0;
    QChar C;
};

class TLexer {
public:
    explicit TLexer(const QString& text) : m_text(text) {}

    TToken Next()
    {
        TToken t;
        while (m_pos < m_text.size() && (m_text[m_pos] == u'\r' || m_text[m_pos] == u'\n'))
            ++m_pos;
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text[m_pos++];
        if (c == u'{') {
            t.K = TToken::Open;
        } else if (c == u'}') {
            t.K = TToken::Close;
        } else if (c != u'\\') {
            t.K = TToken::Char;
            t.C = c;
        } else if (m_pos < m_text.size() && m_text[m_pos].isLetter() && m_text[m_pos].unicode() < 128) {
            t.K = TToken::Word;
            while (m_pos < m_text.size() && m_text[m_pos].isLetter() && m_text[m_pos].unicode() < 128)
                t.Name += m_text[m_pos++];
            // The parameter is an optional minus and digits; a lone minus is not one, so the
            // position goes back. "\fs24 x" gives fs with 24, and the space after it is eaten as
            // the delimiter; "\b-x" gives b without a parameter and '-' as the next Char.
            const qsizetype start = m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == u'-')
                ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
            if (m_pos > start && !(m_pos == start + 1 && m_text[start] == u'-')) {
                t.HasParam = true;
                t.Param = m_text.mid(start, m_pos - start).toInt();
            } else {
                m_pos = start;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == u' ')
                ++m_pos;
        } else if (m_pos < m_text.size()) {
            t.K = TToken::Symbol;
            t.C = m_text[m_pos++];
            // \'hh: two hex digits follow; "\'a0" gives Param 160, and digits that do not read
            // give '?'.
            if (t.C == u'\'' && m_pos + 1 < m_text.size() + 1) {
                bool ok = false;
                const int code = m_text.mid(m_pos, 2).toInt(&ok, 16);
                m_pos += 2;
                t.Param = ok ? code : u'?';
            }
        }
        return t;
    }

private:
    // Refers to the caller's string, which must outlive the lexer.
    const QString& m_text;
    qsizetype m_pos = 0;
};

QChar Cp1252Char(int code)
{
    // The code is one byte decoded as Windows-1252; a byte that yields nothing becomes '?'.
    const char byte = static_cast<char>(code);
    QStringDecoder decoder("windows-1252");
    const QString s = decoder(QByteArrayView(&byte, 1));
    return s.isEmpty() ? QChar(u'?') : s.front();
}

bool IsRtf(const QString& text)
{
    // Leading whitespace before {\rtf is ignored.
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

} // namespace

bool RtfIsEditable(const QString& rtf)
{
    // Plain text is always editable; RTF stops being so at the first control word outside
    // KnownWords or the first \* symbol.
    if (!IsRtf(rtf))
        return true;
    TLexer lexer(rtf);
    for (TToken t = lexer.Next(); t.K != TToken::End; t = lexer.Next()) {
        if (t.K == TToken::Word && !KnownWords().contains(t.Name))
            return false;
        if (t.K == TToken::Symbol && t.C == u'*')
            return false;
    }
    return true;
}

void RtfToDocument(const QString& rtf, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    if (!IsRtf(rtf)) {
        cursor.insertText(rtf);
        return;
    }
    QStringList fonts;
    QList<QColor> colours;
    QString pendingName;
    int fontIndex = -1;
    int red = 0, green = 0, blue = 0;
    bool firstParagraph = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    int skipAfterUnicode = 0;
    int unicodeSkip = 1;

    QList<TState> stack;
    TState state;
    TLexer lexer(rtf);
    // Text is gathered while its format stays the same and inserted in one
    // piece, inside one edit block without undo: the document is laid out
    // once, not after every character (which made long paragraphs quadratic).
    QString pending;
    QTextCharFormat pendingFormat;
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        cursor.insertText(pending, pendingFormat);
        pending.clear();
    };
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    cursor.beginEditBlock();
    // Flushes first so the buffered text keeps the block it was read under, then sets the current
    // block's alignment and remembers it for later \par blocks.
    const auto setAlignment = [&](Qt::Alignment a) {
        flush();
        alignment = a;
        QTextBlockFormat block = cursor.blockFormat();
        block.setAlignment(a);
        cursor.setBlockFormat(block);
    };
    const auto insert = [&](const QString& text) {
        // In the font table a name gathers until ';' and is stored at the index the last \fN gave,
        // with the list padded by empty names: "{\f2 Mono;}" as the first entry gives {"", "",
        // "Mono"}.
        if (state.Destination == TDestination::FontTable) {
            for (QChar c : text) {
                if (c == u';') {
                    while (fonts.size() <= fontIndex)
                        fonts.append(QString());
                    if (fontIndex >= 0)
                        fonts[fontIndex] = pendingName.trimmed();
                    pendingName.clear();
                } else {
                    pendingName += c;
                }
            }
            return;
        }
        // Each ';' in the colour table appends the colour built from the last red, green and blue
        // values and resets them, so the leading ';' of "{\colortbl ;" makes entry 0 black.
        if (state.Destination == TDestination::ColourTable) {
            for (QChar c : text)
                if (c == u';') {
                    colours.append(QColor(red, green, blue));
                    red = green = blue = 0;
                }
            return;
        }
        // A change of format ends the current run; text of equal format keeps growing one buffer.
        if (!pending.isEmpty() && pendingFormat != state.Format)
            flush();
        pendingFormat = state.Format;
        pending += text;
    };
    for (TToken t = lexer.Next(); t.K != TToken::End; t = lexer.Next()) {
        // Any token other than a plain character or \'hh ends the skipping, even when fewer
        // fallback characters came.
        if (skipAfterUnicode > 0 && (t.K == TToken::Char || (t.K == TToken::Symbol && t.C == u'\''))) {
            --skipAfterUnicode;
            continue;
        }
        skipAfterUnicode = 0;
        switch (t.K) {
        case TToken::Open:
            stack.append(state);
            break;
        case TToken::Close:
            // A surplus closing brace is ignored.
            if (!stack.isEmpty())
                state = stack.takeLast();
            break;
        case TToken::Char:
            insert(QString(t.C));
            break;
        case TToken::Symbol:
            if (t.C == u'\'')
                insert(QString(Cp1252Char(t.Param)));
            else if (t.C == u'~')
                insert(QString(QChar(0xA0)));
            else if (t.C == u'\\' || t.C == u'{' || t.C == u'}')
                insert(QString(t.C));
            break;
        case TToken::Word: {
            const QString& w = t.Name;
            // No parameter or a nonzero one turns a toggle on: \b and \b1 set bold, and \b0 clears
            // it.
            const bool on = !t.HasParam || t.Param != 0;
            if (w == QLatin1String("fonttbl")) {
                state.Destination = TDestination::FontTable;
            } else if (w == QLatin1String("colortbl")) {
                state.Destination = TDestination::ColourTable;
            } else if (w == QLatin1String("f")) {
                // Without a parameter Param is 0. Inside the font table \fN sets the slot of the
                // name that follows; in the text it records the number and sets the family when
                // the table has that entry.
                if (state.Destination == TDestination::FontTable)
                    fontIndex = t.Param;
                else
                    state.Font = t.Param;
                if (state.Destination == TDestination::Text && t.Param >= 0 && t.Param < fonts.size())
                    state.Format.setFontFamilies({fonts.at(t.Param)});
            } else if (w == QLatin1String("red")) {
                red = t.Param;
            } else if (w == QLatin1String("green")) {
                green = t.Param;
            } else if (w == QLatin1String("blue")) {
                blue = t.Param;
            } else if (w == QLatin1String("b")) {
                state.Format.setFontWeight(on ? QFont::Bold : QFont::Normal);
            } else if (w == QLatin1String("i")) {
                state.Format.setFontItalic(on);
            } else if (w == QLatin1String("ul")) {
                state.Format.setFontUnderline(on);
            } else if (w == QLatin1String("ulnone")) {
                state.Format.setFontUnderline(false);
            } else if (w == QLatin1String("super")) {
                state.Format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            } else if (w == QLatin1String("sub")) {
                state.Format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            } else if (w == QLatin1String("nosupersub")) {
                state.Format.setVerticalAlignment(QTextCharFormat::AlignNormal);
            } else if (w == QLatin1String("fs")) {
                // Sizes are in half points: \fs24 gives 12 points, and zero or negative sizes are
                // ignored.
                if (t.Param > 0)
                    state.Format.setFontPointSize(t.Param / 2.0);
            } else if (w == QLatin1String("cf")) {
                // Entry 0 of the table is the automatic colour.
                if (t.Param > 0 && t.Param < colours.size())
                    state.Format.setForeground(colours.at(t.Param));
                else
                    state.Format.clearForeground();
            } else if (w == QLatin1String("plain")) {
                // Resets the character format only; the paragraph alignment stays.
                state.Format = QTextCharFormat();
            } else if (w == QLatin1String("pard")) {
                setAlignment(Qt::AlignLeft);
            } else if (w == QLatin1String("ql")) {
                setAlignment(Qt::AlignLeft);
            } else if (w == QLatin1String("qc")) {
                setAlignment(Qt::AlignHCenter);
            } else if (w == QLatin1String("qr")) {
                setAlignment(Qt::AlignRight);
            } else if (w == QLatin1String("par")) {
                // Only in the text: flushes, then starts a block with the current alignment and
                // format; a \par inside a table is ignored.
                if (state.Destination == TDestination::Text) {
                    flush();
                    QTextBlockFormat block;
                    block.setAlignment(alignment);
                    cursor.insertBlock(block, state.Format);
                    firstParagraph = false;
                }
            } else if (w == QLatin1String("line")) {
                insert(QString(QChar::LineSeparator));
            } else if (w == QLatin1String("tab")) {
                insert(QStringLiteral("\t"));
            } else if (w == QLatin1String("uc")) {
                unicodeSkip = t.Param;
            } else if (w == QLatin1String("u")) {
                // Values above 32767 arrive as negative numbers (see Escaped), so -1 becomes
                // 65535.
                insert(QString(QChar(static_cast<char16_t>(t.Param < 0 ? t.Param + 65536 : t.Param))));
                skipAfterUnicode = unicodeSkip;
            }
            break;
        }
        default:
            break;
        }
    }
    flush();
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    Q_UNUSED(firstParagraph);
    // The writer ends the last paragraph with \par: no empty block after it.
    QTextBlock last = document.lastBlock();
    // Only a trailing empty block after at least one other is removed; deleting the previous
    // character from the end removes the separator before it.
    if (last.isValid() && last.text().isEmpty() && document.blockCount() > 1) {
        QTextCursor tail(&document);
        tail.movePosition(QTextCursor::End);
        tail.deletePreviousChar();
    }
}

namespace {

QString Escaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (c == QChar::LineSeparator) {
            out += QStringLiteral("\\line ");
        } else if (u >= 32 && u < 128) {
            out += c;
        } else {
            QStringEncoder encoder("windows-1252");
            const QByteArray bytes = encoder(QString(c));
            const QString back = QStringDecoder("windows-1252")(bytes);
            if (!encoder.hasError() && bytes.size() == 1 && back == QString(c))
                out += QStringLiteral("\\'%1").arg(static_cast<uchar>(bytes.at(0)), 2, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
        }
    }
    return out;
}

} // namespace

QString DocumentToRtf(const QTextDocument& document)
{
    QStringList fonts;
    QList<QColor> colours;
    QString body;
    // The default family takes slot 0, the \deff0 of the header; other families are added in the
    // order fragments first use them.
    const QString defaultFamily = document.defaultFont().family();
    fonts.append(defaultFamily);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment a = block.blockFormat().alignment();
        body += QStringLiteral("\\pard");
        // Alignments other than centre and right are written as \ql.
        body += (a & Qt::AlignHCenter) ? QStringLiteral("\\qc") : (a & Qt::AlignRight) ? QStringLiteral("\\qr")
                                                                                        : QStringLiteral("\\ql");
        body += u' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // Each fragment is a group, so its format words end with it and never carry over to
            // the next fragment.
            QString codes = QStringLiteral("{");
            const QStringList families = f.fontFamilies().toStringList();
            const QString family = families.isEmpty() ? defaultFamily : families.first();
            qsizetype font = fonts.indexOf(family);
            if (font < 0) {
                fonts.append(family);
                font = fonts.size() - 1;
            }
            codes += QStringLiteral("\\f%1").arg(font);
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
                codes += QStringLiteral("\\fs%1").arg(qRound(f.fontPointSize() * 2));
            if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor c = f.foreground().color();
                qsizetype index = colours.indexOf(c);
                if (index < 0) {
                    colours.append(c);
                    index = colours.size() - 1;
                }
                // Indices start at 1 because the table written below begins with an empty entry,
                // the automatic colour.
                codes += QStringLiteral("\\cf%1").arg(index + 1);
            }
            if (f.fontWeight() >= QFont::Bold)
                codes += QStringLiteral("\\b");
            if (f.fontItalic())
                codes += QStringLiteral("\\i");
            if (f.fontUnderline())
                codes += QStringLiteral("\\ul");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                codes += QStringLiteral("\\super");
            else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                codes += QStringLiteral("\\sub");
            body += codes + u' ' + Escaped(fragment.text()) + u'}';
        }
        // Each block ends with \par, so the reader's final empty block is the one it removes.
        body += QStringLiteral("\\par\r\n");
    }
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        head += QStringLiteral("{\\f%1\\fnil %2;}").arg(QString::number(i), Escaped(fonts.at(i)));
    head += u'}';
    if (!colours.isEmpty()) {
        head += QStringLiteral("{\\colortbl ;");
        for (const QColor& c : colours)
            head += QStringLiteral("\\red%1\\green%2\\blue%3;")
                        .arg(QString::number(c.red()), QString::number(c.green()), QString::number(c.blue()));
        head += u'}';
    }
    return head + QStringLiteral("\r\n") + body + u'}';
}
