/*
 * Reading and writing numbers and lists in the program's fixed text format, plus helpers for text
 * tokens, escaping, version text and reading files. FloatToText writes a real with at most 15
 * significant digits: ShortFloatText lays it out directly, and otherwise Qt's general format is
 * tidied by TidyExponent and checked by reading it back with ParseFixed. ParseFixed checks the
 * text's form, tries the exact short path of ParseShortDecimal, and only then uses Qt's own
 * reading. FloatToFileText builds on FloatToText so that saved values read back exactly. The
 * Variant helpers choose between this file text and the locale text of LocaleFloatText. The only
 * shared state is constant tables that are local to their functions.
 */
#include "uHelpers.h"

#include "uFileErrors.h"

#include <QFile>
#include <QLocale>
#include <QUuid>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Only the ten ASCII digits count; QChar::isDigit would also accept digits of other scripts, which
// the file format does not allow.
bool IsAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Turns the exponent of Qt's "G" output ("1E-07", "1.5E+17") into the file
// form ("1E-7", "1.5E17").
QString TidyExponent(const QString& text)
{
    const qsizetype e = text.indexOf(u'E');
    // Text without an E, such as "0.5" or "NAN", is returned as it stands.
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    bool negative = false;
    if (exponent.startsWith(u'+'))
        exponent.remove(0, 1);
    else if (exponent.startsWith(u'-')) {
        negative = true;
        exponent.remove(0, 1);
    }
    // Leading zeros go, but one digit always stays, so "1E+00" becomes "1E0".
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
}

// A number of at most 15 digits without exponent, already checked to be of
// the file format (s[begin, end): sign, digits, "." and digits): its digits
// make an integer below 2^53 and its scale a power of ten below 10^23, both
// exact doubles, so one division gives the correctly rounded value, the same
// as the full reading. False for any other text.
bool ParseShortDecimal(const QString& s, qsizetype begin, qsizetype end, double& out)
{
    // Sixteen entries are enough: decimals never exceeds digits, and digits is at most 15, so the
    // index runs from 0 to 15.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const QChar* p = s.constData() + begin;
    const QChar* const last = s.constData() + end;
    bool negative = false;
    if (p < last && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    std::int64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; p < last; ++p) {
        const char16_t c = p->unicode();
        if (c == u'.') {
            point = true;
            continue;
        }
        // The 16th digit fails before it is added, so mantissa stays below 10^15 and cannot
        // overflow. An 'e' or 'E' also fails here, which sends the caller on to the full reading.
        if (c < u'0' || c > u'9' || ++digits > 15)
            return false;   // an exponent, or too many digits
        mantissa = mantissa * 10 + (c - u'0');
        if (point)
            ++decimals;
    }
    // "-12.50" gives mantissa 1250 and decimals 2, so 1250 / 100 = 12.5, negated to -12.5. "5."
    // gives decimals 0 and divides by 1.
    const double v = static_cast<double>(mantissa) / kPowers[decimals];
    out = negative ? -v : v;
    return true;
}

// The text FloatToText gives for x, written to buf (its length returned),
// when the shortest text that reads back as x has at most 15 significant
// digits: rounding x to 15 digits then gives those same digits. The layout
// is that of the general format with 15 digits: fixed for a decimal exponent
// from -5 to 14, else mantissa and exponent ("1.5E-7", "2E17"). 0 for any
// other x (then the general formatting runs).
int ShortFloatText(double x, char* buf)
{
    const double a = std::fabs(x);
    // The negated range test also turns away NaN (every comparison with it is false), infinities,
    // zero and subnormal values; all of these take the general path.
    if (!(a >= 1e-300 && a <= 1e300))
        return 0;
    char sci[40];
    // Without a precision, to_chars in scientific form writes the shortest digits that read back
    // as exactly a.
    const std::to_chars_result r =
        std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific);
    if (r.ec != std::errc())
        return 0;
    // "d.ddde+xx" or "de-xx": the digits, then the exponent.
    char digits[20];
    int n = 0;
    const char* p = sci;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        // A 16th significant digit means the shortest text is longer than 15 digits, so the
        // general formatting has to decide.
        if (n == 15)
            return 0;
        digits[n++] = *p;
    }
    if (p == r.ptr)
        return 0;
    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    int exponent = 0;
    for (; p < r.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    // Trailing zeros of the mantissa are dropped, but one digit always stays.
    while (n > 1 && digits[n - 1] == '0')
        --n;

    char* out = buf;
    if (x < 0)
        *out++ = '-';
    // Exponent form is used outside -4..14: 1.5e-7 has digits "15" and exponent -7, giving
    // "1.5E-7"; 2e17 gives "2E17".
    if (exponent < -4 || exponent >= 15) {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            for (int i = 1; i < n; ++i)
                *out++ = digits[i];
        }
        *out++ = 'E';
        if (exponent < 0) {
            *out++ = '-';
            exponent = -exponent;
        }
        // The exponent is at most 300 here, so three digits fill e. They are produced from the
        // last digit up and then written back in reverse.
        char e[4];
        int k = 0;
        do {
            e[k++] = static_cast<char>('0' + exponent % 10);
            exponent /= 10;
        } while (exponent > 0);
        while (k > 0)
            *out++ = e[--k];
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        // For 0.00012 the exponent is -4: this loop writes zeros for -1, -2 and -3, and then "12"
        // follows, giving "0.00012".
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        for (int i = 0; i < n; ++i)
            *out++ = digits[i];
    } else {
        // For 1234.5 the digits are "12345" with exponent 3, and the point goes before index 4.
        // For 1e14 the result is "1" followed by 14 zeros with no point, because i stops at 14
        // before it can reach exponent + 1.
        for (int i = 0; i <= exponent || i < n; ++i) {
            if (i == exponent + 1)
                *out++ = '.';
            *out++ = i < n ? digits[i] : '0';
        }
    }
    return static_cast<int>(out - buf);
}

// Reads a number of the file format: optional spaces, sign, digits with "."
// as decimal point, optional exponent, optional spaces. No "inf" or "nan", no
// thousands separators, nothing of the user's locale.
bool ParseFixed(const QString& s, double& out)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Only the space character is trimmed; a tab or line break left in the text fails the check at
    // the end.
    while (begin < end && s[begin] == u' ')
        ++begin;
    while (end > begin && s[end - 1] == u' ')
        --end;
    qsizetype i = begin;
    if (i < end && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < end && IsAsciiDigit(s[i])) { ++i; ++digits; }
    if (i < end && s[i] == u'.') {
        ++i;
        while (i < end && IsAsciiDigit(s[i])) { ++i; ++digits; }
    }
    // Digits count on both sides of the point, so ".5" and "5." are accepted but a lone "." is
    // not.
    if (digits == 0)
        return false;
    if (i < end && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < end && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < end && IsAsciiDigit(s[i])) { ++i; ++expDigits; }
        // An exponent needs at least one digit: "1e" and "1e+" are rejected.
        if (expDigits == 0)
            return false;
    }
    // Any other character left over, such as a comma, a second point or a letter, rejects the
    // whole text.
    if (i != end)
        return false;
    if (ParseShortDecimal(s, begin, end, out))
        return true;
    bool ok = false;
    const double v = s.mid(begin, end - begin).toDouble(&ok); // "C" format, locale-free
    if (!ok) {
        // Qt reports an underflow as a failure with the value 0: a magnitude
        // below the smallest real is read as 0. An overflow stays an error.
        if (v != 0.0 || std::isinf(v))
            return false;
    }
    // A successful reading can still give infinity, so that case is rejected here as well.
    if (!std::isfinite(v))
        return false;
    out = v;
    return true;
}

// The text of a real in the user's locale: the fixed format with the locale's
// decimal point (no thousands separators).
QString LocaleFloatText(double x)
{
    // Only the point is swapped, so "1.5E-7" becomes "1,5E-7" in a locale whose decimal point is a
    // comma.
    QString t = FloatToText(x);
    const QLocale locale;
    const QString point = locale.decimalPoint();
    if (point != QStringLiteral("."))
        t.replace(u'.', point);
    return t;
}

QString ElementError(int index)
{
    // The index is the one JoinArrayItems passes, counting from 0.
    return QStringLiteral("List element ") + QString::number(index)
        + QStringLiteral(" is not a number");
}

} // namespace

// ---- Rounding and version -------------------------------------------------

double RoundDecimals(double value, double digits)
{
    // The powers of ten up to 1e22 are exact doubles, and pow returns them
    // exactly: the table gives the same factor without the call.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Only whole numbers from 0 to 22 use the table; negative or fractional digit counts go to
    // pow.
    const bool tabled = digits >= 0 && digits <= 22 && digits == static_cast<int>(digits);
    const double f = tabled ? kPowers[static_cast<int>(digits)] : std::pow(10.0, digits);
    const double sign = value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0);
    // Halves round away from zero: 1.25 with 1 digit gives 12.5 + 0.5 = 13, then 1.3; -1.25 gives
    // -12.5 - 0.5 = -13, then -1.3. Zero has sign 0 and stays 0.
    return std::trunc(value * f + 0.5 * sign) / f;
}

QString FormatText(const QString& format, const QList<Variant>& arguments)
{
    QString out;
    // Typed markers take arguments in order, counted by next. The markers %1 to %9 pick an
    // argument by position and leave next alone.
    int next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format[i];
        // A '%' that is the last character is copied as it is.
        if (ch != QLatin1Char('%') || i + 1 >= n) {
            out += ch;
            continue;
        }
        if (format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[-][width][.precision]type
        qsizetype j = i + 1;
        bool left = false;
        if (j < n && format[j] == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        int width = 0;
        while (j < n && format[j].isDigit())
            width = width * 10 + format[j++].digitValue();
        int precision = -1;
        if (j < n && format[j] == QLatin1Char('.')) {
            ++j;
            precision = 0;
            while (j < n && format[j].isDigit())
                precision = precision * 10 + format[j++].digitValue();
        }
        const QChar type = j < n ? format[j].toLower() : QChar();
        const bool typed = type == u's' || type == u'd' || type == u'f' || type == u'n' || type == u'g'
                           || type == u'e' || type == u'x';
        const QChar digit = format[i + 1];
        // "%2 of %1" with the arguments "a" and "b" gives "b of a". "%1s" is instead a typed
        // marker with width 1, and "%12" gives the first argument followed by a plain "2".
        if (!typed && digit >= u'1' && digit <= u'9') {
            // %1 ... %9: that argument, wherever the marker stands.
            const int at = digit.unicode() - u'1';
            if (at < arguments.size())
                out += arguments.at(at).toText();
            else
                out += format.mid(i, 2);
            ++i;
            continue;
        }
        // A marker cut off by the end of the format, such as a trailing "%-3" or "%.2", is copied
        // as it stands.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        // When the arguments run out, a default Variant is formatted in their place.
        const Variant arg = next < arguments.size() ? arguments.at(next) : Variant();
        QString text;
        switch (type.unicode()) {
        case u's': text = arg.toText(); if (precision >= 0) text = text.left(precision); break;
        case u'd': text = QString::number(arg.toInt()); break;
        // 'f' and 'n' give the same text, with 2 decimals unless a precision is given. 'g' and 'e'
        // default to 15, and 'x' writes upper-case hexadecimal.
        case u'f': text = QString::number(arg.toReal(), 'f', precision < 0 ? 2 : precision); break;
        case u'n': text = QString::number(arg.toReal(), 'f', precision < 0 ? 2 : precision); break;
        case u'g': text = QString::number(arg.toReal(), 'g', precision < 0 ? 15 : precision); break;
        case u'e': text = QString::number(arg.toReal(), 'e', precision < 0 ? 15 : precision); break;
        case u'x': text = QString::number(arg.toInt(), 16).toUpper(); break;
        default:
            // An unknown type letter copies the marker up to and including that character and uses
            // no argument.
            out += format.mid(i, j - i + 1);
            i = j;
            continue;
        }
        // next moves on only after a typed marker has been formatted.
        ++next;
        // Width pads with spaces, on the right when '-' is given: "%5d" with 42 gives "   42" and
        // "%-5d" gives "42   ". Longer text is never cut.
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
        i = j;
    }
    return out;
}

QString RoundedText(double value, double digits)
{
    // 1.25 with 1 digit gives "1,3" in a locale whose decimal point is a comma.
    return LocaleFloatText(RoundDecimals(value, digits));
}

QString ProgramName() { return QStringLiteral("Helvora"); }

QString ProgramNameVersion()
{
    int major = 0, minor = 0, build = 0;
    GetProgramVersion(major, minor, build);
    // Only major and minor appear here; the build number is left out.
    return ProgramName() + u' ' + QString::number(major) + u'.' + QString::number(minor);
}

QString ProgramVersionText()
{
    int major = 0, minor = 0, build = 0;
    GetProgramVersion(major, minor, build);
    // Major 1, minor 2 and build 34 give "1.2 (build 34)".
    return QString::number(major) + u'.' + QString::number(minor) + QStringLiteral(" (build ")
        + QString::number(build) + u')';
}

void GetProgramVersion(int& major, int& minor, int& build)
{
    major = HELVORA_VERSION_MAJOR;
    minor = HELVORA_VERSION_MINOR;
    build = HELVORA_VERSION_BUILD;
}

// ---- Text and tokens ------------------------------------------------------

int LastPos(const QString& sub, const QString& s)
{
    // Gives the 1-based position of the last occurrence, or 0 when there is none or sub is empty:
    // "a" in "banana" is last found at index 5, which gives 6.
    if (sub.isEmpty())
        return 0;
    qsizetype found = -1;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = s.indexOf(sub, from);
        if (p < 0)
            break;
        found = p;
        // "aa" in "aaa" gives 1: after the match at 0 the search continues from index 2 and finds
        // nothing more.
        from = p + sub.size(); // occurrences do not overlap
    }
    return static_cast<int>(found + 1);
}

QString SafeFileName(const QString& s)
{
    static const QString bad = QStringLiteral(":*\\/?<>\"");
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        // Line breaks, tabs, escapes and the other control characters have
        // no place in a file name: they are dropped.
        if (c.category() == QChar::Other_Control)
            continue;
        // "a/b:c" becomes "a_b_c".
        r += bad.contains(c) ? QChar(u'_') : c;
    }
    return r;
}

bool AllCharsIn(const QString& s, const QString& chars, bool caseSensitive)
{
    // Both texts are upper-cased for a case-insensitive test. An empty s always gives true.
    const QString text = caseSensitive ? s : s.toUpper();
    const QString set = caseSensitive ? chars : chars.toUpper();
    for (QChar c : text)
        if (!set.contains(c))
            return false;
    return true;
}

void SplitNameIndex(const QString& name, QString& base, int& index)
{
    base = name;
    index = 0;
    // The last dot decides: "part.12" gives "part" and 12, and "a.2.3" gives "a.2" and 3. "part."
    // and "part.1a" keep the whole name with index 0.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return;
    const QString suffix = name.mid(dot + 1);
    if (suffix.isEmpty())
        return;
    qint64 value = 0;
    for (QChar c : suffix) {
        if (!IsAsciiDigit(c))
            return;
        value = value * 10 + (c.unicode() - u'0');
        // The check runs after each digit, so value stays within qint64: it is at most ten times
        // the int maximum plus 9.
        if (value > std::numeric_limits<int>::max())
            return; // too long for an index: the whole name is the base
    }
    base = name.left(dot);
    index = static_cast<int>(value);
}

QString TrimBlanksLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimBlanksRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return s.left(n);
}

QString TrimBlanks(const QString& s)
{
    // What counts as blank is decided by IsBlank, on both ends.
    return TrimBlanksLeft(TrimBlanksRight(s));
}

QString PadText(const QString& s, int width)
{
    // A width at or below the length, negative included, returns s unchanged; the text is never
    // cut.
    if (s.size() >= width)
        return s;
    return s + QString(width - s.size(), u' ');
}

QString PadRight(const QString& s, int width)
{
    return PadText(s, width);
}

QString Dequote(const QString& s)
{
    if (s.isEmpty())
        return QString();
    // The first character serves as the quote, whatever it is. A doubled quote gives one, and the
    // first single quote ends the text, so "'it''s' rest" gives "it's". Without a closing quote
    // the rest is taken.
    const QChar quote = s[0];
    QString r;
    qsizetype i = 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                r += quote;
                i += 2;
                continue;
            }
            break;
        }
        r += s[i];
        ++i;
    }
    return r;
}

QString NextToken(QString& s, const QString& delimiters)
{
    // Only the first delimiter ends the token, and it is removed along with the token, so two
    // delimiters in a row give an empty token: "ab,cd" gives "ab" and leaves "cd".
    qsizetype p = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (delimiters.contains(s[i])) {
            p = i;
            break;
        }
    if (p < 0) {
        QString token = s;
        s.clear();
        return token;
    }
    QString token = s.left(p);
    s.remove(0, p + 1);
    return token;
}

QString ExtractWord(QString& s, const QString& firstChars, const QString& nextChars)
{
    if (s.isEmpty())
        return QString();
    // An unwanted first character is dropped and "" returned, so repeated calls step over such
    // characters one at a time.
    if (!firstChars.contains(s[0])) {
        s.remove(0, 1);
        return QString();
    }
    qsizetype i = 1;
    while (i < s.size() && nextChars.contains(s[i]))
        ++i;
    QString word = s.left(i);
    // "abc+d" gives "abc" and leaves "d". qMin keeps the count within s when the word runs to the
    // end.
    s.remove(0, qMin(i + 1, s.size())); // the character that ended the word goes too
    return word;
}

QString ExtractIdentifier(QString& s)
{
    // ASCII letters and underscore may start an identifier; digits may follow.
    static const QString first =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_");
    static const QString next = first + QStringLiteral("0123456789");
    return ExtractWord(s, first, next);
}

QString OneLine(QString s)
{
    // CR LF is replaced first, so the pair becomes one space rather than two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

bool SplitKeyValue(const QString& line, QString& key, QString& value)
{
    // The first '=' splits the line: "a = b=c" gives key "a" and value "b=c". Without any '=' both
    // are cleared and false is returned.
    const qsizetype p = line.indexOf(u'=');
    if (p < 0) {
        key.clear();
        value.clear();
        return false;
    }
    key = TrimBlanks(line.left(p));
    value = TrimBlanks(line.mid(p + 1));
    return true;
}

int HexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // A character that is not hex gives 0, the same as '0', so callers test it first, as
    // UnescapeText does with isHex.
    return 0;
}

// ---- Fixed-format numbers -------------------------------------------------

QString FloatToText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // -0.0 compares equal to 0.0, so both give "0" without a sign.
    if (x == 0.0)
        return QStringLiteral("0"); // negative zero included
    char fast[32];
    if (const int n = ShortFloatText(x, fast); n > 0)
        return QString::fromLatin1(fast, n);
    // Qt's general format with 15 digits, with its exponent brought to the file form.
    const QString text = TidyExponent(QString::number(x, 'G', 15));
    // Next to the largest number, 15 digits round up past it and would not
    // read back: there the shortest text that reads back exactly is taken.
    double back = 0.0;
    if (ParseFixed(text, back) && std::isfinite(back))
        return text;
    return TidyExponent(QString::number(x, 'G', QLocale::FloatingPointShortest));
}

namespace {
// FloatToText for a value a file keeps: when 15 digits do not read back as x,
// the shortest text that does ("0.12339999999999999"), so that a saved and
// reopened project computes with the very numbers it held.
QString FloatToFileText(double x)
{
    // 0.1 + 0.2 needs 17 digits: FloatToText gives "0.3", which reads back as a different double,
    // so the shortest form "0.30000000000000004" is written instead.
    const QString text = FloatToText(x);
    double back = 0.0;
    // NAN and INF texts are returned as they are, since they are not read back as numbers.
    if (!std::isfinite(x) || (ParseFixed(text, back) && back == x))
        return text;
    return TidyExponent(QString::number(x, 'G', QLocale::FloatingPointShortest));
}

} // namespace

double TextToFloat(const QString& s)
{
    double x = 0.0;
    if (!ParseFixed(s, x))
        throw EConvertError(QStringLiteral("'") + s + QStringLiteral("' is not a valid number"));
    return x;
}

bool TryTextToFloat(const QString& s, double& x)
{
    // On false, x keeps the value it had, since ParseFixed writes out only on success.
    return ParseFixed(s, x);
}

double TextToFloatDef(const QString& s, double def)
{
    double x = 0.0;
    return ParseFixed(s, x) ? x : def;
}

// ---- Variant values -------------------------------------------------------

Variant IfThenVar(bool condition, const Variant& whenTrue, const Variant& whenFalse)
{
    // Both whenTrue and whenFalse are evaluated by the caller before the choice, as with any
    // function arguments.
    return condition ? whenTrue : whenFalse;
}

double VarToFloatDef(const Variant& v, double def)
{
    bool ok = false;
    const double x = v.toReal(&ok);
    // def is returned whenever the Variant reports that the conversion failed.
    return ok ? x : def;
}

int VarToIntDef(const Variant& v, int def)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : def;
}

QString VarToTextDef(const Variant& v, const QString& def)
{
    // Reals get the fixed file form of FloatToText, with "." as the point and at most 15 digits.
    if (v.type() == Variant::Type::Real)
        return FloatToText(v.realValue());
    bool ok = false;
    const QString t = v.toText(&ok);
    return ok ? t : def;
}

Variant VarIntArrayDef(const Variant& v, const Variant& def)
{
    // def is returned when v.isEmpty() is true; any other v comes back unchanged, whether it is an
    // array or not.
    return v.isEmpty() ? def : v;
}

Variant VarTextArrayDef(const Variant& v, const Variant& def)
{
    return VarIntArrayDef(v, def);
}

QString FloatValueText(const Variant& v)
{
    bool ok = false;
    const double x = v.toReal(&ok);
    // A value that does not convert gives ""; others use FloatToFileText so that they read back
    // exactly.
    return ok ? FloatToFileText(x) : QString();
}

QString IntValueText(const Variant& v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? QString::number(n) : QString();
}

QString StringValueText(const Variant& v)
{
    // Reals use FloatToFileText here too, so a saved real reads back as the same double.
    if (v.type() == Variant::Type::Real)
        return FloatToFileText(v.realValue());
    bool ok = false;
    const QString t = v.toText(&ok);
    return ok ? t : QString();
}

namespace {

// The items of an array value, each converted by read and written by write,
// joined by the separator; a non-array gives "". An item that does not convert
// raises EConvertError naming it.
template <typename Read, typename Write>
QString JoinArrayItems(const Variant& v, QChar separator, Read read, Write write)
{
    // A value that is not an array gives "".
    if (!v.isArray())
        return QString();
    QStringList parts;
    for (int i = 0; i < v.count(); ++i) {
        bool ok = false;
        const auto x = read(v.at(i), &ok);
        // The first item that fails stops the join with its 0-based index, so no partial text is
        // ever returned.
        if (!ok)
            throw EConvertError(ElementError(i));
        parts << write(x);
    }
    return parts.join(separator);
}

// Plain functions give the template readers of the same shape for both item types.
double ReadReal(const Variant& item, bool* ok) { return item.toReal(ok); }
int ReadInt(const Variant& item, bool* ok) { return item.toInt(ok); }

} // namespace

QString FloatArrayText(const Variant& v)
{
    return JoinArrayItems(v, u',', ReadReal, [](double x) { return FloatToFileText(x); });
}

QString FloatArrayLocaleText(const Variant& v)
{
    // A colon separates the items, since the locale's decimal point may itself be a comma.
    return JoinArrayItems(v, u':', ReadReal, [](double x) { return LocaleFloatText(x); });
}

QString IntArrayText(const Variant& v)
{
    return JoinArrayItems(v, u',', ReadInt, [](int n) { return QString::number(n); });
}

QString TextArrayText(const Variant& v)
{
    if (!v.isArray())
        return QString();
    QStringList parts;
    for (int i = 0; i < v.count(); ++i) {
        // A null or nested-array element makes the whole result "".
        if (v.at(i).isNull() || v.at(i).isArray())
            return QString(); // an element without text spoils the whole list
        const QString t = StringValueText(v.at(i));
        // Empty texts are left out, so ["a", "", "b"] gives "a,b".
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(u',');
}

QStringList SplitCommaText(const QString& s, bool nulEnds)
{
    QStringList items;
    // A character 0 ends the list, as it ends a text of the file readers.
    const qsizetype nul = nulEnds ? s.indexOf(QChar(0)) : -1;
    const qsizetype n = nul < 0 ? s.size() : nul;
    // Outside quotes a character 0 that does not end the list separates as
    // a blank does.
    auto isSeparatorBlank = [nulEnds](QChar c) { return c.unicode() <= 32 && (c.unicode() >= 1 || !nulEnds); };
    qsizetype i = 0;
    while (i < n && isSeparatorBlank(s[i]))
        ++i;
    while (i < n) {
        QString item;
        // Inside quotes a doubled quote gives one, and a missing closing quote takes everything up
        // to the end. An unquoted item ends at a comma or at any code up to 32.
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i; // closing quote
                    break;
                }
                item += s[i];
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < n && s[i].unicode() > 32 && s[i] != u',')
                ++i;
            item = s.mid(start, i - start);
        }
        items << item;
        while (i < n && isSeparatorBlank(s[i]))
            ++i;
        // `a, "b,c" ,` gives "a", "b,c" and "", and "a,,b" gives "a", "" and "b". An empty text
        // gives an empty list.
        if (i < n && s[i] == u',') {
            if (i + 1 == n)
                items << QString(); // a comma at the very end: a last empty item
            ++i;
            while (i < n && isSeparatorBlank(s[i]))
                ++i;
        }
    }
    return items;
}

Variant CommaTextToFloatArray(const QString& s)
{
    const QStringList items = SplitCommaText(TrimBlanks(s));
    // An empty text gives the one-element array [0]. An item that is not a number becomes 0, so
    // "1, x, 2.5" gives [1, 0, 2.5].
    if (items.isEmpty())
        return Variant(std::vector<Variant>{Variant(0)});
    std::vector<Variant> values;
    values.reserve(static_cast<size_t>(items.size()));
    for (const QString& item : items)
        values.emplace_back(TextToFloatDef(TrimBlanks(item), 0.0));
    return Variant(std::move(values));
}

Variant CommaTextToIntArray(const QString& s)
{
    const QStringList items = SplitCommaText(TrimBlanks(s));
    if (items.isEmpty())
        return Variant(std::vector<Variant>{Variant(0)});
    std::vector<Variant> values;
    values.reserve(static_cast<size_t>(items.size()));
    for (const QString& item : items) {
        bool ok = false;
        // Base 10 only, so "0x10" and "1.5" both give 0.
        const int n = TrimBlanks(item).toInt(&ok, 10);
        values.emplace_back(ok ? n : 0);
    }
    return Variant(std::move(values));
}

Variant CommaTextToTextArray(const QString& s)
{
    const QStringList items = SplitCommaText(TrimBlanks(s));
    if (items.isEmpty())
        return Variant(std::vector<Variant>{Variant(QString())});
    std::vector<Variant> values;
    values.reserve(static_cast<size_t>(items.size()));
    for (const QString& item : items)
        values.emplace_back(TrimBlanks(item));
    return Variant(std::move(values));
}

Variant ParseTextList(const QString& s)
{
    return CommaTextToTextArray(s);
}

// ---- Real arrays ----------------------------------------------------------

bool SameFloatRange(const double* a, const double* b, int first, int last)
{
    // The range is inclusive; first > last gives true, and a NaN in range gives false because it
    // never equals itself.
    for (int i = first; i <= last; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void ParseFloatArray(double* values, int count, QString text, double def)
{
    static const QString delimiters = QStringLiteral("\t ,");
    for (int i = 0; i < count; ++i) {
        const QString token = TrimBlanks(NextToken(text, delimiters));
        double x = 0.0;
        // A cell whose token is empty or not a number gets def. This includes cells after the text
        // runs out, where NextToken returns "".
        values[i] = TryTextToFloat(token, x) ? x : def;
    }
    // Items beyond the last cell are ignored.
}

QString FloatArrayToText(const double* values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << FloatToText(values[i]);
    return parts.join(u',');
}

// ---- Escaping of property values -----------------------------------------

QString EscapeText(const QString& s, QChar escapeChar, const QString& literalSet)
{
    static const char hex[] = "0123456789ABCDEF";
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Characters in literalSet pass through first, even control characters or escapeChar
        // itself.
        if (literalSet.contains(c)) {
            r += c;
            continue;
        }
        switch (u) {
        case 8: r += escapeChar; r += u'b'; continue;
        case 9: r += escapeChar; r += u't'; continue;
        case 10: r += escapeChar; r += u'n'; continue;
        case 12: r += escapeChar; r += u'f'; continue;
        case 13: r += escapeChar; r += u'r'; continue;
        default: break;
        }
        // Other control characters, the double quote, apostrophe, comma, semicolon and DEL become
        // x plus two upper-case hex digits: with '\\', "a,b" becomes "a\x2Cb". Characters above
        // 127 stay as they are.
        if (u < 32 || u == 34 || u == 39 || u == 44 || u == 59 || u == 127) {
            r += escapeChar;
            r += u'x';
            r += QChar(hex[(u >> 4) & 0xF]);
            r += QChar(hex[u & 0xF]);
        } else if (c == escapeChar) {
            // The escape character is doubled, so UnescapeText can tell it from the start of a
            // sequence.
            r += escapeChar;
            r += escapeChar;
        } else {
            r += c;
        }
    }
    return r;
}

QString UnescapeText(const QString& s, QChar escapeChar)
{
    auto isHex = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    };
    auto isOctal = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'7'; };

    QString r;
    r.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        // An escape character that ends the text is kept as it is.
        if (c != escapeChar || i + 1 == n) {
            r += c;
            ++i;
            continue;
        }
        const QChar next = s[i + 1];
        switch (next.unicode()) {
        case u'b': r += QChar(8); i += 2; continue;
        case u't': r += QChar(9); i += 2; continue;
        case u'n': r += QChar(10); i += 2; continue;
        case u'f': r += QChar(12); i += 2; continue;
        case u'r': r += QChar(13); i += 2; continue;
        default: break;
        }
        // "\x2C" gives ",". Both hex digits must lie inside the text; otherwise the last branch
        // keeps the escape character.
        if (next == u'x' && i + 3 < n && isHex(s[i + 2]) && isHex(s[i + 3])) {
            r += QChar(char16_t(HexDigitValue(s[i + 2]) * 16 + HexDigitValue(s[i + 3])));
            i += 4;
        } else if (next == u'u' && i + 5 < n && isHex(s[i + 2]) && isHex(s[i + 3]) && isHex(s[i + 4])
                   && isHex(s[i + 5])) {
            int v = 0;
            for (qsizetype k = i + 2; k < i + 6; ++k)
                v = v * 16 + HexDigitValue(s[k]);
            r += QChar(char16_t(v));
            i += 6;
        } else if (isOctal(next) && i + 3 < n && isOctal(s[i + 2]) && isOctal(s[i + 3])) {
            // Three octal digits are taken modulo 256, so "\777", which is 511, gives 255.
            const int v = (next.unicode() - u'0') * 64 + (s[i + 2].unicode() - u'0') * 8
                + (s[i + 3].unicode() - u'0');
            r += QChar(char16_t(v % 256));
            i += 4;
        } else if (next == escapeChar) {
            // A doubled escape character gives one.
            r += escapeChar;
            i += 2;
        } else {
            // Not an escape sequence: keep the escape character, go on after it.
            r += c;
            ++i;
        }
    }
    return r;
}

// ---- Other services -------------------------------------------------------

QString NewGuidText()
{
    // The result has 36 characters, hex groups joined by hyphens, in upper case and without
    // braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray ReadFileText(const QString& fileName, qint64 maxLen)
{
    QFile file(fileName);
    // errno is cleared so that the number passed on belongs to this failure, or is 0 when the
    // system set none.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    // A positive maxLen reads at most that many bytes and ignores the rest of the file; 0 or less
    // reads the whole file.
    QByteArray bytes = maxLen > 0 ? file.read(maxLen) : file.readAll();
    // A read error raises the same kind of message as a failed open.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    return bytes;
}
